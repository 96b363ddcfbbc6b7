// The payment speed page's sheets: the bill detail and the voucher list, with its layout and the doors from its
// rows to the due-date journey and the voucher.
#include "final/customer_analysis/bills/customer_payment_speed_screen.h"
#include "final/customer_analysis/bills/customer_payment_speed_parts.h"
#include "core/errors.h"
#include "core/log.h"
#include "core/reply_check.h"
#include "final/customer_analysis/bills/customer_bills_screen_ids.h"
#include "final/customer_analysis/kit/customer_kit_screen_ids.h"
#include "final/customer_analysis/kit/customer_readers.h"
#include "final/customer_analysis/kit/customer_route.h"
#include "kits/voucher_door/customer_voucher_opening.h"
#include "final/question_bank/question_bank_screen_ids.h"
#include "kits/base/message_helper.h"
#include "kits/base/navigator.h"
#include "kits/base/page_action.h"
#include "kits/final_shared/final_as_on_picker.h"
#include "kits/qb/qb_sheets.h"
#include "kits/qb/qb_widgets.h"
#include "services/api/cloud_route.h"
#include <nlohmann/json.hpp>
#include <QDate>
#include <chrono>
#include <cmath>

namespace ps = payment_speed;

// When the "row" property yields no record, the sheet still opens, on an empty object, so the line
// builders below must cope with missing fields.
void PaymentSpeedBillDetailState::open(const QVariantMap& p) {
  setShown(true);
  setRow(bill_journey::billRecordOf(p.value(u"row"_qs)).value_or(Json::object()));
}

void PaymentSpeedBillDetailState::setRow(Json row) {
  row_ = std::move(row);
  Q_EMIT changed();
}

QString PaymentSpeedBillDetailState::daysLine() const {
  return ps::paymentDays(json::find(row_, "weighted_days")) + QStringLiteral(" days to pay");
}

// The date is read from the row's own voucher_scope, so it follows the row shown and not today's
// date.
QString PaymentSpeedBillDetailState::asOnLine() const {
  return QStringLiteral("As on ") + ps::date(json::find(ps::map(json::find(row_, "voucher_scope")), "to_date"));
}

// The strings are the role names the list delegates bind to, and the lambda gives the identity of
// an entry. That same key comes back through tap and openJourney, which look the source row up by
// it.
PaymentSpeedVoucherListState::PaymentSpeedVoucherListState(QObject* parent)
    : ScreenState(parent),
      entries_(new KeyedListModel<PaymentSpeedOverdueEntry>({{"key", &PaymentSpeedOverdueEntry::key},
                                                             {"title", &PaymentSpeedOverdueEntry::title},
                                                             {"caption", &PaymentSpeedOverdueEntry::caption},
                                                             {"amount", &PaymentSpeedOverdueEntry::amount},
                                                             {"basis", &PaymentSpeedOverdueEntry::basis},
                                                             {"dueLine", &PaymentSpeedOverdueEntry::dueLine},
                                                             {"overdueLine", &PaymentSpeedOverdueEntry::overdueLine},
                                                             {"unavailable", &PaymentSpeedOverdueEntry::unavailable},
                                                             {"journey", &PaymentSpeedOverdueEntry::journey},
                                                             {"tappable", &PaymentSpeedOverdueEntry::tappable},
                                                             {"dueJourney", &PaymentSpeedOverdueEntry::dueJourney}},
                                                            [](const PaymentSpeedOverdueEntry& e) { return e.key; }, this)) {
  setLogPrefix(payment_speed_parts::kPaymentSpeedLog);
}

// Unpacks the property map and hands everything to setInputs. Rows may arrive as a value
// billRecordOf can read or as JSON text; the text is tried only when the first reading gives
// nothing.
void PaymentSpeedVoucherListState::open(const QVariantMap& p) {
  std::vector<Json> rows;
  if (const std::optional<Json> list = bill_journey::billRecordOf(p.value(u"rows"_qs)); list) rows = ps::maps(&*list);
  else if (p.value(u"rows"_qs).typeId() == QMetaType::QString)
  {
    // The false argument turns parse exceptions off: malformed text gives a discarded value, which
    // goes on to ps::maps, instead of throwing out of open.
    const Json parsed = Json::parse(p.value(u"rows"_qs).toString().toStdString(), nullptr, false);
    rows = ps::maps(&parsed);
  }
  // Stays empty when no scope record is passed; journeyFits receives it in that state and decides
  // each row's journey with it.
  std::optional<CustomerSnapshotScope> scope;
  if (const std::optional<Json> s = bill_journey::billRecordOf(p.value(u"scope"_qs))) scope = payment_speed_parts::scopeFromMap(*s);
  setInputs(p.value(u"title"_qs).toString(), p.value(u"companyName"_qs).toString(), p.value(u"companyGuid"_qs).toString(),
            p.value(u"ledgerGuid"_qs).toString(), p.value(u"emptyText"_qs).toString(), std::move(rows), std::move(scope),
            customerChainRoute(p));
}

// Replaces the whole state of the sheet. The rebuild comes last because it reads rows_ and scope_,
// and a null route falls back to the cloud route.
void PaymentSpeedVoucherListState::setInputs(QString title, QString companyName, QString companyGuid, QString ledgerGuid,
                                             QString emptyText, std::vector<Json> rows,
                                             std::optional<CustomerSnapshotScope> scope, CallRoutePtr rpc) {
  title_ = std::move(title);
  companyName_ = std::move(companyName);
  companyGuid_ = std::move(companyGuid);
  ledgerGuid_ = std::move(ledgerGuid);
  emptyText_ = std::move(emptyText);
  rows_ = std::move(rows);
  scope_ = std::move(scope);
  rpc_ = rpc ? rpc : cloudRoute();
  setShown(true);
  rebuild();
}

// Signals only when the new width flips narrow(), so dragging a window does not lay the rows out
// again at each pixel. At normal text scale, 400 to 380 is silent, while 380 to 350 emits
// layoutChanged.
void PaymentSpeedVoucherListState::setLayoutWidth(double w) {
  if (w == layoutWidth_) return;
  const bool was = narrow();
  layoutWidth_ = w;
  if (was != narrow()) Q_EMIT layoutChanged();
}

// Either condition is enough. A width of exactly 360 is still wide, and the 1e-9 keeps a scale of
// 1.3 that carries rounding error from counting as larger than 1.3.
bool PaymentSpeedVoucherListState::narrow() const { return layoutWidth_ < 360 || textScale_ > 1.3 + 1e-9; }

void PaymentSpeedVoucherListState::setTextScale(double s) {
  if (s == textScale_) return;
  const bool was = narrow();
  textScale_ = s;
  if (was != narrow()) Q_EMIT layoutChanged();
}

// Built afresh on each call from the current company, ledger and route. The const_cast is needed
// because QPointer here wants a mutable ScreenState; the pointer turns null if this state is
// destroyed before the opener is used.
BillVoucherOpener PaymentSpeedVoucherListState::opener() const {
  return payment_speed_parts::openerFor(QPointer<ScreenState>(const_cast<PaymentSpeedVoucherListState*>(this)), companyName_, companyGuid_,
                   ledgerGuid_, rpc_, services_);
}

// Derives every display entry from rows_ and swaps the full list in at the end, so a change to
// rows_ or scope_ shows only after this runs.
void PaymentSpeedVoucherListState::rebuild() {
  std::vector<PaymentSpeedOverdueEntry> out;
  for (const Json& row : rows_) {
    PaymentSpeedOverdueEntry e;
    e.key = QStringLiteral("payment-speed-overdue-") + ps::rowKey(row);
    const Json* kind = json::find(row, "kind");
    QString title = kind && !kind->is_null() ? json::valueText(*kind) : QStringLiteral("Voucher");
    if (ps::clean(json::find(row, "source_kind"))) title += QStringLiteral(" · ") + json::valueText(json::member(row, "source_kind"));
    // The trim removes the space left behind when the voucher number is empty.
    e.title = (title + u' ' + ps::voucherNumber(row)).trimmed();
    QStringList caption{ps::date(json::find(row, "date"))};
    // Only an explicit false adds this caption; a missing or non-boolean flag says nothing about
    // how the payment was applied.
    if (const Json* named = json::find(row, "named_the_bill"); named && named->is_boolean() && !named->get<bool>())
      caption << QStringLiteral("Applied to oldest unpaid bill");
    const bool hasGuid = ps::clean(json::find(row, "voucher_guid")).has_value();
    if (!hasGuid) caption << QStringLiteral("Original voucher unavailable");
    e.caption = caption.join(QStringLiteral(" · "));
    e.amount = QbMoney::exact(ps::number(json::find(row, "amount")));
    if (ps::clean(json::find(row, "basis_label"))) e.basis = json::valueText(json::member(row, "basis_label"));
    if (ps::clean(json::find(row, "effective_due_date"))) {
      const QString basis = json::valueText(json::member(row, "basis"));
      // Only billTerms and customerTerms count as a recorded due date; any other basis, an empty
      // one included, is worded as an expected date.
      e.dueLine = (basis == u"billTerms" || basis == u"customerTerms" ? QStringLiteral("Recorded due date")
                                                                       : QStringLiteral("Expected payment date")) +
                  QStringLiteral(": ") + ps::date(json::find(row, "effective_due_date"));
    }
    if (ps::clean(json::find(row, "overdue_from_date"))) {
      e.overdueLine = QStringLiteral("Overdue from ") + ps::date(json::find(row, "overdue_from_date"));
      // A missing, zero or negative allowance leaves the date alone on the line.
      if (const std::optional<double> allow = ps::number(json::find(row, "due_now_allowance_days")); allow && *allow > 0)
        e.overdueLine += QStringLiteral(" · ") + QbQty::format(allow) + QStringLiteral(" days allowance");
    }
    // This is the same test tap and openJourney apply, so the text on a row agrees with what
    // tapping it does. Keep the three in step.
    e.journey = ps::journeyFits(row, scope_);
    if (!e.journey)
      e.unavailable = QStringLiteral("Bill journey unavailable. ") +
                      (hasGuid ? QStringLiteral("Tap to open the original voucher.") : QStringLiteral("Original voucher unavailable."));
    // A row without a fitting journey but with a voucher guid stays tappable and opens the
    // voucher; with neither, it is inert.
    e.tappable = e.journey || hasGuid;
    const Json dj = ps::map(json::find(row, "due_date_journey"));
    QString asOn = json::valueText(json::member(dj, "as_on"));
    // The journey's own as_on date wins; the end date of the row's voucher scope is used only when
    // that is empty.
    if (asOn.isEmpty()) asOn = json::valueText(json::member(ps::map(json::find(row, "voucher_scope")), "to_date"));
    const Json* amount = json::find(row, "amount");
    // The journey travels as JSON text and the amount as its plain value, not the formatted string
    // shown in the list. A missing amount becomes an empty string.
    e.dueJourney = {{u"journey"_qs, json::toQString(dj.dump())},
                    {u"party"_qs, json::valueText(json::member(row, "customer_name"))},
                    {u"reference"_qs, ps::voucherNumber(row)},
                    {u"asOn"_qs, asOn},
                    {u"amount"_qs, amount ? json::valueText(*amount) : QString()},
                    {u"hasVoucher"_qs, hasGuid}};
    out.push_back(std::move(e));
  }
  entries_->setRows(std::move(out));
  Q_EMIT changed();
}

// Rebuilds the key exactly as rebuild() does, so the prefix must change in both places. The first
// match wins if two rows share a key. The pointer refers into rows_ and is invalid once setInputs
// replaces them.
const Json* PaymentSpeedVoucherListState::rowOf(const QString& key) const {
  for (const Json& row : rows_)
    if (QStringLiteral("payment-speed-overdue-") + ps::rowKey(row) == key) return &row;
  return nullptr;
}

// The journey takes precedence: a row with both a fitting journey and a voucher guid opens the
// journey. An unknown key does nothing.
void PaymentSpeedVoucherListState::tap(const QString& key) {
  const Json* row = rowOf(key);
  if (!row) return;
  if (ps::journeyFits(*row, scope_)) {
    openJourney(key);
    return;
  }
  if (ps::clean(json::find(*row, "voucher_guid"))) launchAndLog(openVoucher(*row), payment_speed_parts::kPaymentSpeedLog);
}

// Checks the fit again because it can be called without going through tap. Reading scope_->toDate
// below relies on journeyFits refusing a row when there is no scope.
void PaymentSpeedVoucherListState::openJourney(const QString& key) {
  const Json* row = rowOf(key);
  if (!row || !ps::journeyFits(*row, scope_)) return;
  const Json* ref = json::find(*row, "journey_reference");
  std::optional<Json> reference;
  // A reference that is not an object is passed on as absent.
  if (ref && ref->is_object()) reference = *ref;
  services_->open(ScreenIds::billJourney,
                  payment_speed_parts::journeyProperties(ps::map(json::find(*row, "journey")), reference, companyName_,
                                                         scope_->toDate, opener()));
}

// Takes the row by value so that the coroutine owns its copy; a reference into rows_ would dangle
// if setInputs replaced the rows while the voucher was opening.
QCoro::Task<void> PaymentSpeedVoucherListState::openVoucher(Json row) {
  auto job = openPaymentSpeedVoucher(QPointer<ScreenState>(this), std::move(row), companyName_, companyGuid_, ledgerGuid_,
                                     rpc_, services_);
  co_await std::move(job);
}
