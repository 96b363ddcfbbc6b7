/*
 * Reads one customer's payment speed, refuses an answer that does not match what was asked, and
 * turns the kept answer into texts, bill tiles and the properties of further pages. setInputs
 * starts a reload: fetch drops the old reply and sends the request, acceptReply runs checkReply
 * before it stores anything, and statusSettled rebuilds the tiles and tells the view. The
 * reply-based getters derive their values from that one stored reply and fall back to defaults
 * while there is none. A voucher opens in two steps, a probe of the customer's voucher list for a
 * fingerprint and then the opening itself, over a route with a second source. The picker flows
 * test that the page is still shown after their wait, before they touch its members.
 */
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

namespace {

const QString kPaymentSpeedOpenFailed = QStringLiteral("Could not open this voucher. Try again.");
const QString kDash = QStringLiteral("—");

// Exact equality of two values as sent; absent equals only absent.
bool same(const Json* a, const Json* b) {
  // Two missing values match and a single missing one does not. Past this point the comparison is
  // by JSON value, so the text "5" differs from the number 5.
  if (!a || !b) return !a && !b;
  return *a == *b;
}
// A missing value never matches, not even against empty text, so a reply that leaves out an id is
// refused by the checks built on this.
bool sameText(const Json* a, const QString& text) {
  const Json t = json::toStd(text);
  return a && *a == t;
}
[[noreturn]] void paymentSpeedRefuse(const QString& text) { throw FormatError(text); }

Json scopeMap(const CustomerSnapshotScope& s) { return s.selections(); }

// Wraps another route and passes calls through unchanged, except that a voucher read answered with
// not_in_selection is tried again through the receivables report and its drill. The retry is built
// from the scope and guid given at construction, so one instance serves one voucher.
class VoucherRoute final : public CallRoute {
 public:
  VoucherRoute(CallRoutePtr inner, CustomerSnapshotScope scope, QString guid)
      : inner_(std::move(inner)), scope_(std::move(scope)), guid_(std::move(guid)) {}
  QCoro::Task<Json> call(QString name, Json params) const override {
    const bool check = name == u"getFinalCustomerVouchersVoucher";
    // The params are moved away here, which is why the steps below build their own requests from
    // scope_ instead of reusing them.
    auto job = inner_->call(name, std::move(params));
    Json reply = co_await std::move(job);
    // Any other call, and a voucher read with any other state or none, returns its first reply
    // untouched.
    if (!check || !(json::string(reply, "state") == u"not_in_selection"_qs)) co_return reply;
    const Json sel = scope_.selections();
    Json ask = sel;
    ask["report_id"] = "B4";
    ask["status"] = "all";
    // Only the report id, state, fingerprint and echoed selections of this reply are used, so one
    // row is enough.
    ask["limit"] = 1;
    auto b4job = inner_->call(QStringLiteral("getFinalReceivablesReport"), ask);
    const Json b4 = co_await std::move(b4job);
    const std::optional<QString> fingerprint = payment_speed::clean(json::find(b4, "data_fingerprint"));
    const QString state = json::valueText(json::member(b4, "state"));
    // The report must name itself, carry a fingerprint and be available or partial before its
    // bills are drilled into.
    bool fits = sameText(json::find(b4, "report_id"), u"B4"_qs) && fingerprint && (state == u"available" || state == u"partial");
    const Json echoed = payment_speed::map(json::find(b4, "selections"));
    // Each key of the scope has to come back with an equal value, and the loop ends at the first
    // that does not. Keys the report adds on its own are not looked at.
    for (auto it = sel.begin(); fits && it != sel.end(); ++it) fits = same(&it.value(), json::find(echoed, it.key().c_str()));
    // The throw also guards the dereference of fingerprint below, since a missing fingerprint
    // makes fits false.
    if (!fits) paymentSpeedRefuse(QStringLiteral("Bill source could not be verified"));
    Json drill = sel;
    drill["report_from_date"] = json::toStd(scope_.fromDate);
    drill["report_id"] = "B4";
    drill["voucher_guid"] = json::toStd(guid_);
    // Sends along the fingerprint of the report just checked, so the drill is asked about that
    // same state of the data.
    drill["payment_status_fingerprint"] = json::toStd(*fingerprint);
    drill["original_only"] = true;
    auto drillJob = inner_->call(QStringLiteral("getFinalReceivablesDrill"), drill);
    co_return co_await std::move(drillJob);
  }

 private:
  CallRoutePtr inner_;
  CustomerSnapshotScope scope_;
  QString guid_;
};

// Indexed by month number minus one. Fixed English names keep the dates the same under every
// system locale.
const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

}  // namespace

namespace payment_speed {

std::optional<QString> clean(const Json* value) { return customer_readers::clean(value); }
std::optional<double> number(const Json* value) { return customer_readers::number(value); }

// Numbers are rounded, but text must already be a whole number: the number 2.5 gives 3, while the
// text "2.5" gives nullopt and " 3 " gives 3.
std::optional<qint64> integer(const Json* value) {
  if (!value || value->is_null()) return std::nullopt;
  if (value->is_number()) {
    const double d = value->get<double>();
    // Tested before the cast below, because converting NaN or infinity to an integer is undefined
    // in C++.
    if (!std::isfinite(d)) return std::nullopt;
    return qint64(std::round(d));  // halves away from zero
  }
  bool ok = false;
  const qint64 n = json::valueText(*value).trimmed().toLongLong(&ok);
  return ok ? std::optional<qint64>(n) : std::nullopt;
}

// Anything but an object becomes an empty object, so lookups can be chained through missing levels
// without a test at each one. The result is a copy; mapIn is the variant that reads in place.
Json map(const Json* value) { return value && value->is_object() ? *value : Json::object(); }

// An item that is not an object becomes an empty object instead of being dropped, so [{"a":1}, 5]
// still gives two entries and counts taken from the result match the array.
std::vector<Json> maps(const Json* value) {
  std::vector<Json> out;
  if (value && value->is_array())
    for (const Json& item : *value) out.push_back(item.is_object() ? item : Json::object());
  return out;
}

// Expects eight ASCII digits, year first: "20240305" prints as "5 Mar 2024", or as "5 Mar" in the
// short form. Missing, malformed and impossible dates print as a dash, which chooseDateFlow uses
// as its test for a usable date.
QString date(const Json* value, bool shortForm) {
  const QString t = clean(value).value_or(QString());
  if (t.size() != 8 || !std::all_of(t.begin(), t.end(), [](QChar c) { return c.isDigit() && c.unicode() < 128; }))
    return kDash;
  // A day that does not exist prints as unknown, not as the day it would roll over to.
  const QDate d(t.left(4).toInt(), t.mid(4, 2).toInt(), t.right(2).toInt());
  // QDate does not roll over, so "20240231" is invalid here, and the month index below stays
  // within 0 to 11.
  if (!d.isValid()) return kDash;
  QString out = QString::number(d.day()) + u' ' + QString::fromLatin1(kMonths[d.month() - 1]);
  if (!shortForm) out += u' ' + QString::number(d.year());
  return out;
}

// The year is left out of the first date when both share it: 20240105 to 20240320 gives "5 Jan –
// 20 Mar 2024", while 20231220 to 20240110 prints both years. If either end is missing the whole
// range is one dash.
QString range(const Json& group) {
  const std::optional<QString> from = clean(json::find(group, "from_date")), to = clean(json::find(group, "to_date"));
  if (!from || !to) return kDash;
  const Json f = json::toStd(*from), t = json::toStd(*to);
  return date(&f, from->left(4) == to->left(4)) + QStringLiteral(" – ") + date(&t);
}

// Shows two decimals unless both are zero after rounding: 12 gives "12", 12.5 gives "12.50" and
// 12.004 gives "12".
QString paymentDays(const Json* value) {
  const std::optional<double> n = number(value);
  if (!n || !std::isfinite(*n)) return kDash;
  QString t = QString::number(*n, 'f', 2);
  // Removes the point together with both zeros, three characters in all.
  if (t.endsWith(u".00")) t.chop(3);
  return t;
}

// A reference wins over the voucher number unless it is blank or starts with "ENTRY:". A row with
// reference "ENTRY:9" and voucher number 17 is therefore labelled "Sales bill 17".
QString paymentBillLabel(const Json& row) {
  const QString reference = json::valueText(json::member(row, "reference")).trimmed();
  if (!reference.isEmpty() && !reference.startsWith(u"ENTRY:")) return reference;
  const QString number = json::valueText(json::member(row, "voucher_number")).trimmed();
  return number.isEmpty() ? QStringLiteral("Sales bill") : QStringLiteral("Sales bill ") + number;
}

// showGroup gives this key to each tile and openBill computes it again to find the row, so both
// must keep using this one function. A row without a voucher guid, with reference R1 and bill date
// 20240401, gets "opening-R1-20240401".
QString rowKey(const Json& row) {
  if (const std::optional<QString> guid = clean(json::find(row, "voucher_guid"))) return *guid;
  QString day;
  // The first usable date in this order is taken. With none of them the key simply ends in a dash.
  for (const char* k : {"bill_date", "date", "origin_date"})
    if (const std::optional<QString> d = clean(json::find(row, k))) {
      day = *d;
      break;
    }
  return QStringLiteral("opening-") + json::valueText(json::member(row, "reference")) + u'-' + day;
}

// Prefers the voucher number and falls back to the reference, the reverse of paymentBillLabel.
// References starting with "ENTRY:" are passed over here as well.
QString voucherNumber(const Json& row) {
  if (const std::optional<QString> n = clean(json::find(row, "voucher_number"))) return *n;
  if (const std::optional<QString> r = clean(json::find(row, "reference")); r && !r->startsWith(u"ENTRY:")) return *r;
  return QStringLiteral("· number not recorded");
}

namespace {
// Has to be a lasting object, because mapIn returns a reference to it and checkRows passes it on
// in place of a malformed row.
const Json kEmpty = Json::object();
// The map under a key, read in place; an empty map for anything else.
const Json& mapIn(const Json& m, const char* key) {
  // The returned reference points into m or at kEmpty, so it must not be kept longer than m.
  const Json* v = json::find(m, key);
  return v && v->is_object() ? *v : kEmpty;
}
// A bill row's scope and journey: the screen's company and customer, the answer's cut, the row's own bill.
// Read in place: the check runs over every bill of the answer.
void checkRow(const Json& row, const Json& company, const Json& ledger, const Json* cut) {
  const Json& vs = mapIn(row, "voucher_scope");
  // A row without a voucher_scope reads as an empty map and is refused, since company and ledger
  // are real values. When the reply has no as_on, cut is null and the row must have no to_date
  // either.
  if (!same(json::find(vs, "company_guid"), &company) || !same(json::find(vs, "ledger_guid"), &ledger) || !same(json::find(vs, "to_date"), cut))
    paymentSpeedRefuse(QStringLiteral("Bill belongs to another scope"));
  const Json& j = mapIn(row, "journey");
  // A journey is optional; openBill sends a row without one to the plain bill page. One that is
  // present must fit the row fully.
  if (j.empty()) return;
  // The voucher guid and bill date are compared with the row itself, so another bill's journey is
  // refused even within the same customer. Two absent values count as equal here.
  if (!same(json::find(j, "company_guid"), &company) || !same(json::find(j, "ledger_guid"), &ledger) ||
      !same(json::find(j, "voucher_guid"), json::find(row, "voucher_guid")) || !same(json::find(j, "invoice_date_ymd"), json::find(row, "bill_date")))
    paymentSpeedRefuse(QStringLiteral("Journey belongs to another bill"));
}
void checkRows(const Json* rows, const Json& company, const Json& ledger, const Json* cut) {
  if (!rows || !rows->is_array()) return;
  // An entry that is not an object is checked as an empty row, and so makes the whole answer fail
  // instead of being skipped.
  for (const Json& row : *rows) checkRow(row.is_object() ? row : kEmpty, company, ledger, cut);
}
}  // namespace

// Returns quietly when everything fits and throws at the first mismatch. acceptReply calls it
// before storing the reply, so the pages opened from this screen are given rows that have passed
// these checks.
void checkReply(const Json& reply, const Asked& asked) {
  const Json sel = map(json::find(reply, "selections"));
  if (!sameText(json::find(reply, "page_id"), u"customer.payment_speed"_qs) ||
      !sameText(json::find(reply, "question_id"), u"customer.payment_speed"_qs) ||
      !sameText(json::find(sel, "company_guid"), asked.companyGuid) || !sameText(json::find(sel, "ledger_guid"), asked.ledgerGuid))
    paymentSpeedRefuse(QStringLiteral("Payment speed belongs to another customer"));
  // The echoed request is compared only when the reply carries one; a missing or empty map passes.
  if (const Json rs = map(json::find(reply, "request_selections")); !rs.empty())
    if (!sameText(json::find(rs, "from_date"), asked.fromDate) || !sameText(json::find(rs, "to_date"), asked.toYmd))
      paymentSpeedRefuse(QStringLiteral("Payment speed belongs to another date"));
  const std::optional<QString> asOn = clean(json::find(reply, "as_on"));
  // Days written year first compare correctly as text. With 20240331 asked, an as_on of 20240328
  // passes if the selection's to_date is also 20240328, while 20240401 is refused. The answer may
  // thus stop earlier than asked, but never later.
  if (asOn && (*asOn > asked.toYmd || !sameText(json::find(sel, "to_date"), *asOn)))
    paymentSpeedRefuse(QStringLiteral("Payment date is outside the selected cut"));
  // Applies only when a size was asked for and the state is available. A first read without a size
  // accepts whatever size comes back, and an available reply lacking a readable size is refused
  // once one was asked.
  if (asked.sampleSize && sameText(json::find(reply, "state"), u"available"_qs) && integer(json::find(reply, "sample_size")) != asked.sampleSize)
    paymentSpeedRefuse(QStringLiteral("Payment speed belongs to another sample"));
  // Converted once here, because the same values are compared with each bill row below.
  const Json company = json::toStd(asked.companyGuid), ledger = json::toStd(asked.ledgerGuid);
  const Json cut = asOn ? Json(json::toStd(*asOn)) : Json();
  for (const char* g : {"earlier", "recent"}) checkRows(json::find(mapIn(reply, g), "invoices"), company, ledger, asOn ? &cut : nullptr);
  // The overdue bills open journeys and vouchers too: they are held to the same customer and cut.
  checkRows(json::find(mapIn(reply, "overdue"), "bills"), company, ledger, asOn ? &cut : nullptr);
}

// Takes the end date from as_on, not from the date asked, so pages opened with this scope cover
// the same days as the answer on screen. Nullopt means that the reply does not name this customer,
// lacks a date or fails validation.
std::optional<CustomerSnapshotScope> historyScope(const Json& reply, const QString& companyGuid, const QString& ledgerGuid) {
  const Json sel = map(json::find(reply, "selections"));
  const std::optional<QString> from = clean(json::find(sel, "from_date")), to = clean(json::find(reply, "as_on"));
  if (!from || !to || !sameText(json::find(sel, "company_guid"), companyGuid) || !sameText(json::find(sel, "ledger_guid"), ledgerGuid) ||
      !sameText(json::find(sel, "to_date"), *to))
    return std::nullopt;
  return payment_speed_parts::validScope(companyGuid, ledgerGuid, *from, *to);
}

// Tells whether a row's journey may be used under a scope, answering false where checkRow would
// throw. It also looks at the journey's own voucher_scope, which checkRow does not read.
bool journeyFits(const Json& row, const std::optional<CustomerSnapshotScope>& scope) {
  const Json j = map(json::find(row, "journey"));
  if (j.empty() || !scope || !sameText(json::find(j, "company_guid"), scope->companyGuid) ||
      !sameText(json::find(j, "ledger_guid"), scope->ledgerGuid) || !same(json::find(j, "voucher_guid"), json::find(row, "voucher_guid")))
    return false;
  const Json vs = map(json::find(j, "voucher_scope"));
  const Json sel = scope->selections();
  // Every key of the scope must be present with an equal value; further keys in the journey's
  // scope do not matter.
  for (auto it = sel.begin(); it != sel.end(); ++it)
    if (!same(&it.value(), json::find(vs, it.key().c_str()))) return false;
  return true;
}

// Derives all wording of the balance and overdue block from the reply alone, without touching
// screen state, so overdue() and openOverdueBills can each call it and agree.
OverdueTexts overdueTexts(const Json& reply) {
  OverdueTexts t;
  const Json o = map(json::find(reply, "overdue"));
  const std::optional<double> closing = number(json::find(reply, "closing_balance")), amount = number(json::find(o, "amount")),
                              basisDays = number(json::find(o, "basis_days"));
  const std::optional<QString> basisLabel = clean(json::find(o, "basis_label"));
  const QString state = json::valueText(json::member(o, "state"));
  const Json* rawAmount = json::find(o, "amount");
  // Only an absent or null amount counts as missing. Zero is a real answer, worded as nothing
  // overdue and not as unknown.
  const bool noAmount = !rawAmount || rawAmount->is_null();
  // A balance of -1500 is a credit. Zero and an unknown balance both keep the outstanding label,
  // and the caption below tells those two apart.
  t.closingLabel = closing && *closing < 0 ? QStringLiteral("Credit balance") : QStringLiteral("Closing outstanding");
  t.closingCompact = QbMoney::compact(closing);
  t.closingExact = QbMoney::exact(closing);
  t.closingCaption = !closing ? QStringLiteral("Closing balance unavailable")
                              : QStringLiteral("As on ") + date(json::find(reply, "as_on")) + QStringLiteral(" · Includes GST");
  t.overdueCompact = QbMoney::compact(amount);
  t.overdueExact = QbMoney::exact(amount);
  // The day count is added only behind a label; basis days without a label produce no text.
  const QString basisLine = !basisLabel ? QString()
                            : !basisDays ? *basisLabel
                                         : *basisLabel + QStringLiteral(" · ") + QbQty::format(basisDays) + QStringLiteral(" days");
  const bool zero = amount && *amount == 0;
  // The order of these cases matters: an unavailable state wins even when an amount of 0 is sent,
  // so an unknown is not reported as nothing overdue.
  if (state == u"unavailable" || noAmount) {
    const std::optional<QString> reason = clean(json::find(o, "reason"));
    t.overdueCaption = reason ? json::valueText(json::member(o, "reason")) : QStringLiteral("Due date or payment habit unavailable.");
  } else if (zero) {
    // With a partial state some bills could not be judged, so zero means only that no overdue
    // amount is confirmed.
    t.overdueCaption = state == u"partial" ? QStringLiteral("No confirmed overdue amount") : QStringLiteral("Nothing overdue at this date");
  } else {
    t.overdueCaption = basisLabel ? basisLine : QStringLiteral("Due dates first; otherwise payment habit");
  }
  // When there is an amount to show, the caption above already carries the basis line, so it gets
  // its own field only for a zero amount or an unavailable state.
  if (basisLabel && (zero || state == u"unavailable")) t.overdueBasis = basisLine;
  if (!basisLabel) t.overdueRule = QStringLiteral("Recorded due dates first; otherwise payment history");
  if (state == u"partial") t.partial = QStringLiteral("Some open bills have no usable due date or payment habit.");
  if (const std::optional<double> u = number(json::find(o, "unassessed_amount")); u && *u > 0)
    t.unassessed = QStringLiteral("Due status unavailable for ") + QbMoney::exact(u);
  const size_t k = maps(json::find(o, "bills")).size();
  // Counts the bills listed, not the amount: one bill gives "Show 1 overdue bill", none gives
  // "Show 0 overdue bills".
  t.supportTitle = !amount ? QStringLiteral("Overdue bill details")
                           : QStringLiteral("Show %1 overdue %2").arg(k).arg(k == 1 ? u"bill"_qs : u"bills"_qs);
  t.emptyText = noAmount ? QStringLiteral("Overdue bills could not be verified.") : QStringLiteral("No overdue bills at this date.");
  return t;
}

}  // namespace payment_speed

namespace ps = payment_speed;

CallRoutePtr paymentSpeedVoucherRoute(CallRoutePtr rpc, CustomerSnapshotScope scope, QString voucherGuid) {
  return std::make_shared<VoucherRoute>(std::move(rpc), std::move(scope), std::move(voucherGuid));
}

QCoro::Task<std::optional<QVariantMap>> PaymentSpeedServices::pickCustomer(QString companyGuid, QString companyName,
                                                                           CallRoutePtr rpc) {
  return pickCustomerOver(ScreenIds::customerPicker, std::move(companyGuid), std::move(companyName), std::move(rpc));
}

QCoro::Task<std::optional<QString>> PaymentSpeedServices::chooseDate(DialogHost* host, QString date) {
  auto job = showFinalAsOnDateSelector(host, date);
  co_return co_await std::move(job);
}

void PaymentSpeedServices::open(QString id, QVariantMap p) { Navigator::instance().open(id, p); }

void PaymentSpeedServices::information(DialogHost* host, QString title, QString basis, Json fields, QString footer) {
  // The sheet takes its arguments in another order than this method: the title goes last, and an
  // empty object stands before the fields.
  launchAndLog(showQbInformation(host, basis, Json::object(), fields, footer, title),
               payment_speed_parts::kPaymentSpeedLog);
}

QCoro::Task<void> PaymentSpeedServices::openVoucher(QPointer<QObject> context, CustomerSnapshotScope scope,
                                                    QString companyName, QString guid, Json request, CallRoutePtr rpc,
                                                    std::function<bool()> canPresent) {
  auto job = openCustomerVoucher(std::move(context), std::move(scope), std::move(companyName), std::move(guid),
                                 std::move(request), std::move(rpc), std::move(canPresent));
  co_await std::move(job);
}

void PaymentSpeedServices::notice(QObject* context, QString text) {
  MessageHelper::show(context, MessageHelper::Kind::Error, text, std::chrono::milliseconds(4000));
}

// Opens the voucher behind a bill row or journey event in two steps: a small read of the
// customer's voucher list for its fingerprint, then the opening with that fingerprint attached.
// The parameters are taken by value because the coroutine goes on after its caller has returned.
QCoro::Task<void> openPaymentSpeedVoucher(QPointer<ScreenState> view, Json row, QString companyName,
                                          QString companyGuid, QString ledgerGuid, CallRoutePtr rpc,
                                          PaymentSpeedServicesPtr services) {
  const std::optional<QString> guid = ps::clean(json::find(row, "voucher_guid"));
  // A bill row names its scope; an event of its journey carries the request that opens it instead.
  Json vs = ps::map(json::find(row, "voucher_scope"));
  if (vs.empty()) vs = ps::map(json::find(row, "voucher_request"));
  // A row without a guid, a scope or a route has nothing to open, so the call ends without a
  // message.
  if (!guid || vs.empty() || !rpc) co_return;
  // Unusable scope data also ends quietly; only failures from the probe onward reach the user as a
  // notice.
  const std::optional<CustomerSnapshotScope> scope = payment_speed_parts::scopeFromMap(vs);
  if (!scope) co_return;
  // The row alone cannot say whose voucher it is: another customer's row opens nothing here.
  if (scope->companyGuid != companyGuid || scope->ledgerGuid != ledgerGuid) {
    vlog::print(payment_speed_parts::kPaymentSpeedLog + QStringLiteral("voucher not opened: the row names another customer"));
    co_return;
  }
  try {
    // Asks for a single entry because only the page id and the entries' fingerprint are read from
    // the reply.
    Json probe = scope->selections();
    probe["query"] = "";
    probe["kind"] = "all";
    probe["sort"] = "newest";
    probe["activity_limit"] = 1;
    auto job = rpc->call(QStringLiteral("getFinalCustomerVouchers"), probe);
    const Json reply = co_await std::move(job);
    const Json entries = ps::map(json::find(ps::map(json::find(reply, "sections")), "entries"));
    const std::optional<QString> fingerprint = ps::clean(json::find(entries, "data_fingerprint"));
    // The throw lands in the catch below, so a wrong page or a missing fingerprint is logged and
    // shown like a failed call.
    if (!sameText(json::find(reply, "page_id"), u"customer.vouchers"_qs) || !fingerprint)
      paymentSpeedRefuse(QStringLiteral("Voucher is outside report scope"));
    // The page may have been closed while the probe was under way, and view.data() would then be
    // null.
    if (!ScreenState::stillShown(view)) co_return;
    // Query, kind and sort repeat the probe's values, because the parent fingerprint came back for
    // exactly that list. Change them in both places together.
    Json request = scope->selections();
    request["query"] = "";
    request["kind"] = "all";
    request["sort"] = "newest";
    request["voucher_guid"] = json::toStd(*guid);
    request["parent_data_fingerprint"] = json::toStd(*fingerprint);
    // The scope and guid go both to the opening and to the route around rpc, so the fallback asks
    // about the same voucher. The lambda holds the weak pointer, letting the opening ask again
    // later whether the page is still there.
    auto open = services->openVoucher(QPointer<QObject>(view.data()), *scope, companyName, *guid, request,
                                      paymentSpeedVoucherRoute(rpc, *scope, *guid),
                                      [view] { return ScreenState::stillShown(view); });
    co_await std::move(open);
  } catch (const std::exception& e) {
    vlog::print(payment_speed_parts::kPaymentSpeedLog + QStringLiteral("voucher not opened: ") + QString::fromUtf8(e.what()));
    // The failure is logged in any case, but the notice needs a page that is still shown.
    if (ScreenState::stillShown(view)) services->notice(view.data(), kPaymentSpeedOpenFailed);
  }
}

// ---- the screen ------------------------------------------------------------------------------------------

CustomerPaymentSpeedState::CustomerPaymentSpeedState(QObject* parent)
    : ScreenState(parent),
      bills_(new KeyedListModel<PaymentSpeedBillTile>({{"key", &PaymentSpeedBillTile::key},
                                                       {"label", &PaymentSpeedBillTile::label},
                                                       {"days", &PaymentSpeedBillTile::days},
                                                       {"dateText", &PaymentSpeedBillTile::dateText},
                                                       {"amount", &PaymentSpeedBillTile::amount}},
                                                      [](const PaymentSpeedBillTile& t) { return t.key; }, this)) {
  setLogPrefix(payment_speed_parts::kPaymentSpeedLog);
}

void CustomerPaymentSpeedState::open(const QVariantMap& p) {
  // Takes the first non-empty value among the names given, so with both fromDate and fromYmd
  // present fromDate wins and fromYmd only fills in for it.
  const auto text = [&p](std::initializer_list<const char*> keys) {
    for (const char* k : keys)
      if (const QString v = p.value(QString::fromLatin1(k)).toString(); !v.isEmpty()) return v;
    return QString();
  };
  Inputs in;
  in.companyGuid = text({"companyGuid"});
  in.companyName = text({"companyName"});
  in.fromDate = text({"fromDate", "fromYmd"});
  in.toDate = text({"toDate", "toYmd"});
  in.ledgerGuid = text({"ledgerGuid"});
  in.customerName = text({"customerName", "customer"});
  in.rpc = customerChainRoute(p);
  in.changeView = p.value(u"changeView"_qs).toBool();
  if (const QVariant s = p.value(u"sampleSize"_qs); s.isValid() && !s.isNull()) {
    bool ok = false;
    const qint64 n = s.toLongLong(&ok);
    // A value that is not a whole number leaves the size unset, and the request then goes out
    // without one.
    if (ok) in.sampleSize = n;
  }
  const QString group = text({"initialGroup", "view"});
  // Without a group in the map, the default of Inputs stays in place.
  if (!group.isEmpty()) in.initialGroup = group;
  setInputs(std::move(in));
}

// Resets the page to new inputs and starts the read. The customer, end date, sample size and group
// are copied out of in_ because the user can change them later, while company, start date and
// route keep being read from in_.
void CustomerPaymentSpeedState::setInputs(Inputs in) {
  in_ = std::move(in);
  if (!in_.rpc) in_.rpc = cloudRoute();
  ledgerGuid_ = in_.ledgerGuid.trimmed();
  customerName_ = in_.customerName.trimmed();
  toYmd_ = in_.toDate;
  sampleSize_ = in_.sampleSize;
  selected_ = in_.initialGroup;
  // Dropped before the view is told, so the previous customer's figures do not appear under the
  // new name.
  reply_.reset();
  // Must come before the reload and any picker flow, since those test whether the page is shown
  // before they act.
  setShown(true);
  notify_.tell(this);
  // A blank ledger starts no read; phase() reports NoCustomer until one has been picked.
  if (!ledgerGuid_.isEmpty()) launchAndLog(reload(), payment_speed_parts::kPaymentSpeedLog);
}

void CustomerPaymentSpeedState::close() {
  // Stops the running read first. A flow still waiting on a picker tests stillShown when it
  // resumes.
  cancel();
  setShown(false);
}

Json CustomerPaymentSpeedState::request() const {
  Json q{{"company_guid", json::toStd(in_.companyGuid)},
         {"ledger_guid", json::toStd(ledgerGuid_)},
         {"from_date", json::toStd(in_.fromDate)},
         {"to_date", json::toStd(toYmd_)}};
  // Left out while unknown, so that the service chooses the size; acceptReply then adopts the one
  // it used.
  if (sampleSize_) q["sample_size"] = *sampleSize_;
  return q;
}

QCoro::Task<Json> CustomerPaymentSpeedState::fetch() {
  // From here until acceptReply there is no reply, so the getters show defaults and applySample
  // ignores input during a read.
  reply_.reset();
  asked_ = request();
  notify_.tell(this);
  // The local copy keeps the route alive across the wait even if setInputs replaces in_.rpc in the
  // meantime.
  const CallRoutePtr route = in_.rpc;
  auto job = route->call(QStringLiteral("getFinalCustomerPaymentSpeed"), asked_);
  co_return co_await std::move(job);
}

bool CustomerPaymentSpeedState::acceptReply(const Json& reply) {
  // Throws on a mismatch, before any member is changed, so a refused answer leaves neither a reply
  // nor a customer name behind.
  ps::checkReply(reply, {in_.companyGuid, ledgerGuid_, in_.fromDate, toYmd_, sampleSize_});
  reply_ = reply;
  if (json::find(reply, "customer"))
    customerName_ = json::valueText(json::member(reply, "customer")).trimmed();
  // Keeps the size the answer used, so a later change of date asks for that size again and
  // checkReply holds the new answer to it.
  if (const std::optional<qint64> n = ps::integer(json::find(reply, "sample_size"))) sampleSize_ = n;
  return true;
}

void CustomerPaymentSpeedState::statusSettled() {
  // The tiles are rebuilt before the view is told, so both change together. Without a reply
  // shownGroup is empty, and this clears the old tiles.
  showGroup();
  notify_.tell(this);
}

// Sorts the base status and the stored reply into what the page shows. A missing customer comes
// first, because no read has been started then whatever the status says.
CustomerPaymentSpeedState::Phase CustomerPaymentSpeedState::phase() const {
  if (ledgerGuid_.isEmpty()) return Phase::NoCustomer;
  // Idle without a reply means nothing was asked yet; a running read is Loading whether or not a
  // reply is held.
  if (status() == Status::Loading || status() == Status::Idle) return reply_ || status() == Status::Loading ? Phase::Loading : Phase::Nothing;
  if (status() == Status::Failed) return Phase::Failed;
  if (!reply_) return Phase::Nothing;
  // Any state other than available, partial included, counts as Unavailable.
  return sameText(json::find(*reply_, "state"), u"available"_qs) ? Phase::Available : Phase::Unavailable;
}

QString CustomerPaymentSpeedState::title() const {
  return in_.changeView ? QStringLiteral("How their payments changed") : QStringLiteral("Payment speed & habit");
}

PaymentSpeedIdentity CustomerPaymentSpeedState::identity() const {
  const Json r = reply_ ? *reply_ : Json::object();
  const std::optional<qint64> n = ps::integer(json::find(r, "sample_size"));
  // The size is shown once for each group: 5 gives "5 + 5 bills", and an unknown size is shown as
  // 3.
  const QString count = QString::number(n.value_or(3));
  return {QStringLiteral("As on · ") + json::valueText(json::member(r, "as_on_note")), ps::date(json::find(r, "as_on")),
          count + QStringLiteral(" + ") + count + QStringLiteral(" bills"),
          ps::integer(json::find(r, "sample_max")).value_or(0) >= 3};
}

QString CustomerPaymentSpeedState::reasonText() const {
  const std::optional<QString> reason = reply_ ? ps::clean(json::find(*reply_, "reason")) : std::nullopt;
  // clean only decides whether there is a reason; the text shown is the value as sent.
  return reason ? json::valueText(json::member(*reply_, "reason")) : QStringLiteral("This report is unavailable.");
}

// The overdue part does not depend on payment speed being available: an overdue object in the
// reply is enough to show it.
bool CustomerPaymentSpeedState::overdueShown() const {
  if (!reply_) return false;
  if (sameText(json::find(*reply_, "state"), u"available"_qs)) return true;
  const Json* o = json::find(*reply_, "overdue");
  return o && o->is_object();
}

PaymentSpeedOverdue CustomerPaymentSpeedState::overdue() const {
  if (!reply_) return {};
  const ps::OverdueTexts t = ps::overdueTexts(*reply_);
  // The values are matched to the fields by position, and nearly all are strings, so a changed
  // order would compile and show texts in the wrong places.
  return {t.closingLabel,  t.closingCompact, t.closingExact, t.closingCaption, t.overdueCompact, t.overdueExact,
          t.overdueCaption, t.overdueBasis,  t.overdueRule,  t.partial,        t.unassessed,     t.supportTitle};
}

// Nullopt here makes openBalanceBills and openLedger do nothing, and leaves the scope out of the
// overdue page's properties.
std::optional<CustomerSnapshotScope> CustomerPaymentSpeedState::scope() const {
  if (!reply_) return std::nullopt;
  return ps::historyScope(*reply_, in_.companyGuid, ledgerGuid_);
}

Json CustomerPaymentSpeedState::shownGroup() const {
  if (!reply_) return Json::object();
  // Any group name other than "earlier" selects the recent bills, so an unknown name still shows a
  // group.
  return ps::map(json::find(*reply_, selected_ == u"earlier" ? "earlier" : "recent"));
}

PaymentSpeedGroup CustomerPaymentSpeedState::group() const {
  const Json g = shownGroup();
  const std::optional<qint64> n = reply_ ? ps::integer(json::find(*reply_, "sample_size")) : std::nullopt;
  // Without a usable sample size the chips count the bills each group holds.
  const auto count = [&](const char* key) {
    // Both chips show the same number when the size is known, for example "Earlier 3" and "Recent
    // 3".
    if (n) return QString::number(*n);
    return QString::number(reply_ ? ps::maps(json::find(ps::map(json::find(*reply_, key)), "invoices")).size() : 0);
  };
  return {QStringLiteral("Earlier ") + count("earlier"), QStringLiteral("Recent ") + count("recent"), selected_ == u"earlier",
          QbQty::format(ps::number(json::find(g, "median_days"))) + QStringLiteral(" days"), ps::range(g)};
}

void CustomerPaymentSpeedState::showGroup() {
  std::vector<PaymentSpeedBillTile> tiles;
  for (const Json& row : ps::maps(json::find(shownGroup(), "invoices"))) {
    PaymentSpeedBillTile t;
    t.key = ps::rowKey(row);
    t.label = ps::paymentBillLabel(row);
    // A bill without usable days still gets a tile, reading "— days".
    t.days = ps::paymentDays(json::find(row, "weighted_days")) + QStringLiteral(" days");
    t.dateText = ps::date(json::find(row, "bill_date"));
    t.amount = QbMoney::exact(ps::number(json::find(row, "original_amount")));
    tiles.push_back(std::move(t));
  }
  bills_->setRows(std::move(tiles));
}

// Both groups are in the reply already, so switching only rebuilds the tiles and needs no new
// read. Choosing the group that is already shown does nothing.
void CustomerPaymentSpeedState::chooseGroup(const QString& group) {
  if (group == selected_) return;
  selected_ = group;
  showGroup();
  Q_EMIT groupChanged();
}

QVariant CustomerPaymentSpeedState::answerValue() const {
  return reply_ ? QVariant(json::toQString(reply_->dump())) : QVariant();
}

// Gives the limits and start value of the sample chooser. With a minimum of 3, a maximum of 10 and
// a size of 12 it starts at 10. A missing minimum counts as 3, and a missing maximum as the
// minimum, which sets the last field to false because there is nothing to choose.
PaymentSpeedSampleSheet CustomerPaymentSpeedState::sampleSheet() const {
  if (!reply_) return {};
  const qint64 min = ps::integer(json::find(*reply_, "sample_min")).value_or(3);
  const qint64 max = ps::integer(json::find(*reply_, "sample_max")).value_or(min);
  // Has to come before the clamp, as std::clamp is undefined when the lower bound is above the
  // upper one.
  if (max < min) return {};
  const qint64 value = std::clamp(ps::integer(json::find(*reply_, "sample_size")).value_or(min), min, max);
  return {true, int(min), int(max), int(value), min != max};
}

void CustomerPaymentSpeedState::applySample(int value) {
  // Ignored on a closed page, during a read and for the size already in use, so a repeated tap
  // does not read again.
  if (!isShown() || !reply_ || (sampleSize_ && *sampleSize_ == value)) return;
  sampleSize_ = value;
  launchAndLog(reload(), payment_speed_parts::kPaymentSpeedLog);
}

void CustomerPaymentSpeedState::startPicking() {
  // Only a page without a customer opens the picker by itself, and not while one is already open.
  if (ledgerGuid_.isEmpty() && !picking_) chooseCustomer();
}

void CustomerPaymentSpeedState::chooseCustomer() { launchAndLog(chooseCustomerFlow(), payment_speed_parts::kPaymentSpeedLog); }

QCoro::Task<void> CustomerPaymentSpeedState::chooseCustomerFlow() {
  // Set while the picker is open, so a second tap cannot open another one over it.
  if (picking_) co_return;
  QPointer<ScreenState> self(this);
  auto* me = this;
  picking_ = true;
  auto job = services_->pickCustomer(in_.companyGuid, in_.companyName, in_.rpc);
  const std::optional<QVariantMap> row = co_await std::move(job);
  // The page may be gone after the wait, so the weak pointer is tested before any member is
  // reached through me.
  if (!ScreenState::stillShown(self)) co_return;
  me->picking_ = false;
  if (!row) co_return;
  const QString guid = row->value(u"ledger_guid"_qs).toString().trimmed();
  if (guid.isEmpty()) co_return;
  me->ledgerGuid_ = guid;
  me->customerName_ = row->value(u"customer"_qs).toString().trimmed();
  // The old size belonged to the previous customer. Without it the next request leaves the choice
  // to the service, and checkReply has no size to insist on.
  me->sampleSize_.reset();
  // Tells the view about the new name before the read begins.
  me->notify_.tell(me);
  auto read = me->reload();
  co_await std::move(read);
}

void CustomerPaymentSpeedState::chooseDate() { launchAndLog(chooseDateFlow(), payment_speed_parts::kPaymentSpeedLog); }

QCoro::Task<void> CustomerPaymentSpeedState::chooseDateFlow() {
  const Json cut = json::toStd(toYmd_);
  if (ps::date(&cut) == kDash) co_return;  // a cut the selector cannot start from
  QPointer<ScreenState> self(this);
  auto* me = this;
  auto job = services_->chooseDate(dialogs(), toYmd_);
  const std::optional<QString> picked = co_await std::move(job);
  // A cancelled picker or the same date again starts no read.
  if (!ScreenState::stillShown(self) || !picked || *picked == me->toYmd_) co_return;
  // The sample size is kept on purpose of the request: the new date is read with the size last
  // used.
  me->toYmd_ = *picked;
  auto read = me->reload();
  co_await std::move(read);
}

// Describes the page as it stands now, with the picked customer, date, size and group instead of
// the original inputs. The keys are those that open() reads, because openPaymentHistory opens this
// same screen with changeView set.
QVariantMap CustomerPaymentSpeedState::historyProperties() const {
  QVariantMap p{{u"companyGuid"_qs, in_.companyGuid},
                {u"companyName"_qs, in_.companyName},
                {u"fromDate"_qs, in_.fromDate},
                {u"toDate"_qs, toYmd_},
                {u"ledgerGuid"_qs, ledgerGuid_},
                {u"customerName"_qs, customerName_},
                {u"rpc"_qs, customerRouteValue(in_.rpc)},
                {u"changeView"_qs, true},
                {u"initialGroup"_qs, selected_}};
  if (sampleSize_) p.insert(u"sampleSize"_qs, *sampleSize_);
  return p;
}

void CustomerPaymentSpeedState::openPaymentHistory() {
  services_->open(ScreenIds::customerPaymentSpeed, historyProperties());
}

void CustomerPaymentSpeedState::openBill(const QString& key) {
  // Searches only the group on screen, and a key found there opens at most one page.
  for (const Json& row : ps::maps(json::find(shownGroup(), "invoices"))) {
    if (ps::rowKey(row) != key) continue;
    const Json j = ps::map(json::find(row, "journey"));
    if (j.empty()) {
      // Without a journey the plain bill page gets the row alone.
      services_->open(ScreenIds::paymentSpeedBill, {{u"row"_qs, json::toQString(row.dump())}});
      return;
    }
    // Equal to the reply's as_on whenever the reply has one, as checkRow compared the two.
    const QString asOn = json::valueText(json::member(ps::map(json::find(row, "voucher_scope")), "to_date"));
    QVariantMap p = payment_speed_parts::journeyProperties(j, std::nullopt, in_.companyName, asOn,
                                      payment_speed_parts::openerFor(QPointer<ScreenState>(this), in_.companyName, in_.companyGuid, ledgerGuid_,
                                                in_.rpc, services_));
    services_->open(ScreenIds::billJourney, p);
    return;
  }
}

void CustomerPaymentSpeedState::openBalanceBills(const QString& status) {
  const std::optional<CustomerSnapshotScope> s = scope();
  if (!s) return;
  services_->open(ScreenIds::customerPaymentStatus, {{u"companyGuid"_qs, s->companyGuid},
                                                     {u"ledgerGuid"_qs, s->ledgerGuid},
                                                     {u"fromYmd"_qs, s->fromDate},
                                                     {u"toYmd"_qs, s->toDate},
                                                     {u"companyName"_qs, in_.companyName},
                                                     {u"customerName"_qs, customerName_},
                                                     {u"rpc"_qs, customerRouteValue(in_.rpc)},
                                                     {u"status"_qs, status.isEmpty() ? u"open"_qs : status}});
}

void CustomerPaymentSpeedState::openLedger() {
  const std::optional<CustomerSnapshotScope> s = scope();
  // Without a verified scope there are no trustworthy dates to pass on, so nothing opens.
  if (!s) return;
  services_->open(ScreenIds::customerDetailedLedger, {{u"companyGuid"_qs, s->companyGuid},
                                                      {u"ledgerGuid"_qs, s->ledgerGuid},
                                                      {u"fromYmd"_qs, s->fromDate},
                                                      {u"toYmd"_qs, s->toDate},
                                                      {u"companyName"_qs, in_.companyName},
                                                      {u"customerName"_qs, customerName_},
                                                      {u"rpc"_qs, customerRouteValue(in_.rpc)}});
}

void CustomerPaymentSpeedState::openOverdueBills() {
  if (!reply_) return;
  const Json o = ps::map(json::find(*reply_, "overdue"));
  Json rows = Json::array();
  // The loop moves rows out of the temporary copy that maps returns, so the stored reply stays
  // whole.
  for (Json& r : ps::maps(json::find(o, "bills"))) rows.push_back(std::move(r));
  QVariantMap p{{u"title"_qs, u"Overdue bills"_qs},
                {u"companyName"_qs, in_.companyName},
                {u"companyGuid"_qs, in_.companyGuid},
                {u"ledgerGuid"_qs, ledgerGuid_},
                {u"emptyText"_qs, ps::overdueTexts(*reply_).emptyText},
                {u"rows"_qs, json::toQString(rows.dump())},
                {u"rpc"_qs, customerRouteValue(in_.rpc)}};
  // The scope is optional here, unlike in openLedger: the bills are listed even when none can be
  // built.
  if (const std::optional<CustomerSnapshotScope> s = scope()) p.insert(u"scope"_qs, json::toQString(scopeMap(*s).dump()));
  services_->open(ScreenIds::paymentSpeedOverdueBills, p);
}

void CustomerPaymentSpeedState::openInformation() {
  if (!reply_) return;
  const Json& r = *reply_;
  const QString s = json::valueText(json::member(r, "sample_size"));
  QString basis;
  if (sameText(json::find(r, "state"), u"available"_qs))
    basis = QStringLiteral("Latest ") + s + QStringLiteral(" bills with usable payment history compared with the ") + s +
            QStringLiteral(" immediately before them.");
  else
    basis = ps::clean(json::find(r, "reason")) ? json::valueText(json::member(r, "reason")) : QStringLiteral("Payment history is unavailable.");
  QString footer = QStringLiteral("As on ") + ps::date(json::find(r, "as_on")) + u'.';
  // The sentence on the least change appears only when the reply carries a threshold; 7 gives "at
  // least 7 days".
  if (const Json* t = json::find(r, "threshold_days"))
    footer += QStringLiteral(" A change needs at least ") + json::valueText(*t) + QStringLiteral(" days for this customer.");
  Json fields = Json::object();
  const Json info = ps::map(json::find(r, "field_info"));
  // Wraps each explanation in the shape handed to the sheet: {"median_days": "text"} becomes
  // {"median_days": {"info": "text"}}.
  for (auto it = info.begin(); it != info.end(); ++it) fields[it.key()] = Json{{"info", it.value()}};
  services_->information(dialogs(), QStringLiteral("Payment speed & habit"), basis, fields, footer);
}

void CustomerPaymentSpeedState::openOverdueInformation() {
  if (!reply_) return;
  Json fields = Json::object();
  // Reads the explanations inside the overdue object, separate from the top-level ones that
  // openInformation uses.
  const Json info = ps::map(json::find(ps::map(json::find(*reply_, "overdue")), "field_info"));
  for (auto it = info.begin(); it != info.end(); ++it) fields[it.key()] = Json{{"info", it.value()}};
  services_->information(dialogs(), QStringLiteral("Overdue basis"), QStringLiteral("Due dates and payment history"),
                         fields, QStringLiteral("As on ") + ps::date(json::find(*reply_, "as_on")));
}

void CustomerPaymentSpeedState::openConcernInformation() {
  if (!reply_) return;
  // A short-lived card state is built only for its wording, so this sheet takes its texts from the
  // same code as the card. It ends with this call, which is fine because information takes its
  // arguments by value.
  CustomerPaymentSpeedConcernState card;
  card.setAnswer(*reply_);
  services_->information(dialogs(), card.informationTitle(), card.informationBasis(), card.informationFields(),
                         card.informationFooter());
}

// ---- the bill detail -------------------------------------------------------------------------------------

// ---- the overdue bills -----------------------------------------------------------------------------------

