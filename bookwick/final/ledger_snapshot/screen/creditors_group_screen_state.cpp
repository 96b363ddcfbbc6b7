/*
 * Backs two linked pages: a group of ledgers shown in collapsible sections as on a date, and the
 * months of one ledger picked from it. Both run the same path: open reads the property map,
 * openWith stores the inputs and starts a reload, fetch drops the held reply, and acceptReply
 * keeps the new one and rebuilds the list rows. Text getters and taps work from that held reply,
 * so they give blanks or do nothing until it arrives. The first page hands its api object to the
 * second, and a tapped month is opened from rows already in the reply.
 */
#include "final/ledger_snapshot/screen/creditors_group_screen_state.h"

#include "core/log.h"
#include "core/reply_check.h"
#include "final/home/home_screen_ids.h"
#include "final/ledger_snapshot/screen/ledger_figures.h"
#include "final/ledger_snapshot/screen/ledger_snapshot_screen_ids.h"
#include "final/stories/ledger_party_month_drill.h"
#include "final/stories/stories_screen_ids.h"
#include "kits/base/font_scale_notifier.h"
#include "kits/final_shared/final_as_on_picker.h"
#include "kits/final_shared/final_date_control.h"
#include "kits/qb/qb_widgets.h"
#include "kits/report/onb_fmt.h"
#include "services/drilldown_data/voucher_detail_models.h"

#include <QPointer>
#include <cmath>
#include <nlohmann/json.hpp>

namespace {

const QString kCreditorsGroupLog = QStringLiteral("[CREDITORS GROUP] ");
const Json& creditorsGroupAt(const Json& map, const char* key) { return json::member(map, key); }

// The hero figure: compact when the text reads as a number, else 0.
QString compactOrZero(const Json& v) {
  bool ok = false;
  const double d = json::text(v).toDouble(&ok);
  return QbMoney::compact(ok && std::isfinite(d) ? d : 0);
}

}  // namespace

namespace creditors_group {

// Both limits are inclusive: scale 1.3 at width 260 is side by side, width 259 is not, and a scale
// above 1.3 is refused at any width.
bool rowSideBySide(double textScale, double width) { return textScale <= 1.3 && width >= 260; }

// Gives nullopt when the date is unchanged, so the caller can skip a read. The dates are compared
// as text, which follows calendar order only for fixed-width, year-first dates. With a scope of
// 20240401 to 20240630, picking 20240531 moves just the end; picking 20240315 pulls the start back
// too, giving 20240315 to 20240315, so the start never passes the end.
std::optional<CreditorsGroupScope> asOnMoved(const CreditorsGroupScope& scope, const QString& picked) {
  if (picked == scope.toDate) return std::nullopt;
  CreditorsGroupScope next = scope;
  next.toDate = picked;
  next.fromDate = picked < scope.fromDate ? picked : scope.fromDate;
  return next;
}

}  // namespace creditors_group

// A row's identity is its key, and the prefixes set in rebuild keep a section's header and its
// "Load more" row apart although both carry the same section key. The kind goes out as a plain
// int.
CreditorsGroupScreenState::CreditorsGroupScreenState(QObject* parent)
    : LedgerSnapshotState(parent),
      lines_(new KeyedListModel<CreditorLine>(
          {{"lineKey", &CreditorLine::key},
           {"kind", [](const CreditorLine& r) { return int(r.kind); }},
           {"label", &CreditorLine::label},
           {"amountText", &CreditorLine::amountText},
           {"action", &CreditorLine::action},
           {"open", &CreditorLine::open}},
          [](const CreditorLine& r) { return r.key; }, this)) {
  setLogPrefix(kCreditorsGroupLog);
}

void CreditorsGroupScreenState::open(const QVariantMap& p) {
  CreditorsGroupScope scope;
  scope.companyGuid = p.value(QStringLiteral("companyGuid")).toString();
  scope.fromDate = ledger_figures::firstText(p, {"fromDate", "fromYmd"});
  scope.toDate = ledger_figures::firstText(p, {"toDate", "toYmd", "asOnYmd"});
  auto api = p.value(QStringLiteral("groupApi")).value<std::shared_ptr<const CreditorsGroupApi>>();
  // openWith compares api objects by pointer, so a new object over an unchanged route would count
  // as a different api. Keeping the held one while its route is the same avoids that.
  if (!api) {
    const CallRoutePtr route = ledger_figures::routeFrom(p);
    api = api_ && api_->rpc() == route ? api_ : std::make_shared<const CreditorsGroupApi>(route);
  }
  openWith(std::move(scope), p.value(QStringLiteral("companyName")).toString(), std::move(api));
}

void CreditorsGroupScreenState::openWith(CreditorsGroupScope scope, QString companyName,
                                         std::shared_ptr<const CreditorsGroupApi> api) {
  // Filled in before the comparison below, so api_ is never set to null and fetch can call it
  // without a check.
  if (!api) api = std::make_shared<const CreditorsGroupApi>();
  // Compared by identity: every new page object is a new scope, so it reads again; the open sections stay.
  if (!pageReload_.takes(false, api == api_)) return;
  // The inputs must be in place before reload starts, because fetch takes its api and scope from
  // these members.
  scope_ = std::move(scope);
  companyName_ = std::move(companyName);
  api_ = std::move(api);
  setShown(true);
  Q_EMIT inputsChanged();
  launchAndLog(reload(), kCreditorsGroupLog);
}

// Clearing the reply and rebuilding empties the list and blanks the figures while the read runs.
// Row counts fall back to the first 5, but open_ is left alone, so expanded sections are expanded
// again when the reply lands.
QCoro::Task<Json> CreditorsGroupScreenState::fetch() {
  reply_.reset();
  shown_.clear();
  rebuild();
  // Local copies keep this read on one api and one scope, and keep the api alive, even if openWith
  // or a date pick replaces the members while the coroutine is suspended.
  const auto api = api_;
  const CreditorsGroupScope scope = scope_;
  auto reading = api->load(scope);
  co_return co_await std::move(reading);
}

// The reply has to be stored before rebuild, which reads its sections from reply_.
bool CreditorsGroupScreenState::acceptReply(const Json& reply) {
  reply_ = std::make_shared<const Json>(reply);
  rebuild();
  return true;
}

QString CreditorsGroupScreenState::asOnText() const { return QStringLiteral("As on ") + OnbFmt::date(std::optional(scope_.toDate)); }
QString CreditorsGroupScreenState::headline() const { return reply_ ? json::text(creditorsGroupAt(*reply_, "headline_label")) : QString(); }
// Empty text means no reply is held; a reply whose amount is not a number shows a compact 0
// instead.
QString CreditorsGroupScreenState::closingCompact() const {
  return reply_ ? compactOrZero(creditorsGroupAt(creditorsGroupAt(*reply_, "closing"), "display_amount")) : QString();
}
QString CreditorsGroupScreenState::closingExact() const {
  return reply_ ? ledger_figures::exact(creditorsGroupAt(creditorsGroupAt(*reply_, "closing"), "display_amount")) : QString();
}
QString CreditorsGroupScreenState::creditTotal() const { return reply_ ? ledger_figures::exact(creditorsGroupAt(*reply_, "credit_balances")) : QString(); }
QString CreditorsGroupScreenState::debitTotal() const { return reply_ ? ledger_figures::exact(creditorsGroupAt(*reply_, "debit_balances")) : QString(); }

bool CreditorsGroupScreenState::rowSideBySide(double width) const {
  return creditors_group::rowSideBySide(FontScaleNotifier::instance().scale(), width);
}

// Flattens the sections into one list: a header, then for an open section its first n rows, then
// "Load more" if some are left. An open section of 12 rows first gives 7 lines (header, 5 rows,
// "Load more"); after one press n is 15, so it gives 13 lines and no "Load more". Without a reply
// the list is set empty.
void CreditorsGroupScreenState::rebuild() {
  std::vector<CreditorLine> out;
  if (reply_)
    for (const Json& section : creditorsGroupAt(*reply_, "sections")) {
      const QString key = json::text(creditorsGroupAt(section, "key"));
      const bool open = open_.contains(key);
      // The action field holds what a tap needs: the section key on headers and "Load more" rows,
      // the ledger guid on creditor rows. The count in the label is the reply's own ledger_count,
      // not the number of rows sent.
      out.push_back({QStringLiteral("creditors-section-") + key, CreditorLines::Header,
                     json::valueText(creditorsGroupAt(section, "label")) + QStringLiteral(" \u00B7 ") + json::textForm(creditorsGroupAt(section, "ledger_count")),
                     {}, key, open});
      if (!open) continue;
      const Json& rows = creditorsGroupAt(section, "rows");
      const std::size_t n = std::size_t(shown_.value(key, 5));
      // Only the shown rows are made.
      for (std::size_t i = 0; i < rows.size() && i < n; ++i) {
        const Json& row = rows[i];
        const QString guid = json::text(creditorsGroupAt(row, "ledger_guid"));
        out.push_back({QStringLiteral("creditor-") + guid, CreditorLines::Creditor, json::text(creditorsGroupAt(row, "ledger_name")),
                       ledger_figures::exact(creditorsGroupAt(creditorsGroupAt(row, "closing"), "display_amount")), guid, false});
      }
      // Strictly greater, so a section with exactly n rows gets no "Load more" line.
      if (rows.size() > n)
        out.push_back({QStringLiteral("creditors-more-") + key, CreditorLines::More, QStringLiteral("Load more"), {}, key, false});
    }
  lines_->setRows(std::move(out));
  Q_EMIT figuresChanged();
}

// remove returns true when the key was there, so one test covers both directions. shown_ is not
// touched: a section closed and reopened shows as many rows as before, with no new read.
void CreditorsGroupScreenState::toggleSection(const QString& key) {
  if (!open_.remove(key)) open_.insert(key);
  rebuild();
}

void CreditorsGroupScreenState::loadMore(const QString& key) {
  // The fallback 5 must match the one in rebuild, or the first press would add the wrong number of
  // rows. The limit goes 5, 15, 25 and may pass the section's size, since rebuild also stops at
  // the last row.
  shown_[key] = shown_.value(key, 5) + 10;
  rebuild();
}

void CreditorsGroupScreenState::changeDate() { launchAndLog(pickDate(), kCreditorsGroupLog); }

QCoro::Task<void> CreditorsGroupScreenState::pickDate() {
  // The page can be destroyed while the picker is open, so after the await members are reached
  // only through self, once it is checked.
  QPointer<CreditorsGroupScreenState> self(this);
  auto picking = picker_->pick(dialogs(), scope_.toDate);
  const std::optional<QString> picked = co_await std::move(picking);
  if (!self || !self->isShown() || !picked) co_return;
  // Works from the scope as it stands after the dialog closes, not as it was when the dialog
  // opened.
  const std::optional<CreditorsGroupScope> next = creditors_group::asOnMoved(self->scope_, *picked);
  if (!next) co_return;
  self->scope_ = *next;
  Q_EMIT self->inputsChanged();
  co_await self->reload();
}

// Searches the whole reply, including closed sections and rows not yet shown, and opens the first
// match. An unknown guid does nothing. The ledger's name is taken from the reply, so the caller
// passes just the guid.
void CreditorsGroupScreenState::openCreditor(const QString& ledgerGuid) {
  if (!reply_) return;
  for (const Json& section : creditorsGroupAt(*reply_, "sections"))
    for (const Json& row : creditorsGroupAt(section, "rows"))
      if (json::textIs(row, "ledger_guid", ledgerGuid)) {
        services_->open(ScreenIds::creditorMonths,
                       {{QStringLiteral("companyGuid"), scope_.companyGuid},
                        {QStringLiteral("fromDate"), scope_.fromDate},
                        {QStringLiteral("toDate"), scope_.toDate},
                        {QStringLiteral("companyName"), companyName_},
                        {QStringLiteral("ledgerGuid"), ledgerGuid},
                        {QStringLiteral("ledgerName"), json::text(creditorsGroupAt(row, "ledger_name"))},
                        {QStringLiteral("creditorsApi"), QVariant::fromValue(api_)}});
        return;
      }
}

// rowIndex is the month's position in the reply, which is the index openMonth expects.
CreditorMonthsScreenState::CreditorMonthsScreenState(QObject* parent)
    : LedgerSnapshotState(parent),
      months_(new KeyedListModel<CreditorMonthRow>(
          {{"rowKey", &CreditorMonthRow::key},
           {"label", &CreditorMonthRow::label},
           {"debitText", &CreditorMonthRow::debitText},
           {"creditText", &CreditorMonthRow::creditText},
           {"rowIndex", &CreditorMonthRow::index}},
          [](const CreditorMonthRow& r) { return r.key; }, this)) {
  setLogPrefix(kCreditorsGroupLog);
}

void CreditorMonthsScreenState::open(const QVariantMap& p) {
  CreditorsGroupScope scope;
  scope.companyGuid = p.value(QStringLiteral("companyGuid")).toString();
  scope.fromDate = ledger_figures::firstText(p, {"fromDate", "fromYmd"});
  scope.toDate = ledger_figures::firstText(p, {"toDate", "toYmd"});
  // The variant must hold exactly this shared_ptr type, as openCreditor stores it; otherwise value
  // gives null and an api is built from the route instead.
  auto api = p.value(QStringLiteral("creditorsApi")).value<std::shared_ptr<const CreditorsGroupApi>>();
  if (!api) api = std::make_shared<const CreditorsGroupApi>(ledger_figures::routeFrom(p));
  openWith(std::move(scope), p.value(QStringLiteral("companyName")).toString(), p.value(QStringLiteral("ledgerGuid")).toString(),
           p.value(QStringLiteral("ledgerName")).toString(), std::move(api));
}

void CreditorMonthsScreenState::openWith(CreditorsGroupScope scope, QString companyName, QString ledgerGuid, QString ledgerName,
                                         std::shared_ptr<const CreditorsGroupApi> api) {
  // The arguments are not compared with the held ones here. When pageReload_ declines, they are
  // dropped and the page keeps its current inputs and period.
  if (!pageReload_.takes(true)) return;
  scope_ = std::move(scope);
  companyName_ = std::move(companyName);
  ledgerGuid_ = std::move(ledgerGuid);
  ledgerName_ = std::move(ledgerName);
  api_ = api ? std::move(api) : std::make_shared<const CreditorsGroupApi>();
  setShown(true);
  Q_EMIT inputsChanged();
  launchAndLog(reload(), kCreditorsGroupLog);
}

// With the reply dropped first, the month list is empty and openMonth returns early until the new
// period's figures are in.
QCoro::Task<Json> CreditorMonthsScreenState::fetch() {
  reply_.reset();
  rebuild();
  const auto api = api_;
  const CreditorsGroupScope scope = scope_;
  auto reading = api->months(scope, ledgerGuid_);
  co_return co_await std::move(reading);
}

bool CreditorMonthsScreenState::acceptReply(const Json& reply) {
  reply_ = std::make_shared<const Json>(reply);
  rebuild();
  return true;
}

// An unchanged period starts no read. The scope is this page's own copy, so a new period here
// leaves the dates of the page that opened it as they were.
void CreditorMonthsScreenState::applyPeriod(const QVariantMap& period) {
  const FinalDateSelection s = finalSelectionFromMap(period);
  if (s.fromYmd == scope_.fromDate && s.toYmd == scope_.toDate) return;
  scope_.fromDate = s.fromYmd;
  scope_.toDate = s.toYmd;
  Q_EMIT inputsChanged();
  launchAndLog(reload(), kCreditorsGroupLog);
}

FinalDateSelection CreditorMonthsScreenState::periodSelection() const {
  return FinalDateSelection{.fromYmd = scope_.fromDate, .toYmd = scope_.toDate};
}

// Any direction other than "Cr" or "Dr", a missing one included, reads as "No balance"; before a
// reply the label is empty.
QString CreditorMonthsScreenState::balanceLabel() const {
  if (!reply_) return {};
  const Json& d = creditorsGroupAt(creditorsGroupAt(*reply_, "closing"), "direction");
  return json::textIs(d, QStringLiteral("Cr"))   ? QStringLiteral("Credit balance")
         : json::textIs(d, QStringLiteral("Dr")) ? QStringLiteral("Debit balance")
                                                 : QStringLiteral("No balance");
}
QString CreditorMonthsScreenState::closingCompact() const {
  return reply_ ? compactOrZero(creditorsGroupAt(creditorsGroupAt(*reply_, "closing"), "display_amount")) : QString();
}
QString CreditorMonthsScreenState::closingExact() const {
  return reply_ ? ledger_figures::exact(creditorsGroupAt(creditorsGroupAt(*reply_, "closing"), "display_amount")) : QString();
}

void CreditorMonthsScreenState::rebuild() {
  std::vector<CreditorMonthRow> out;
  if (reply_) {
    // Counts months in reply order. openMonth uses this number on the same array, so filtering or
    // sorting rows here without adjusting it would open a different month.
    int i = 0;
    for (const Json& m : creditorsGroupAt(*reply_, "months"))
      out.push_back({QStringLiteral("creditor-month-") + json::textForm(creditorsGroupAt(m, "key")), json::valueText(creditorsGroupAt(m, "label")),
                     ledger_figures::exact(creditorsGroupAt(m, "debit")), ledger_figures::exact(creditorsGroupAt(m, "credit")), i++});
  }
  months_->setRows(std::move(out));
  Q_EMIT figuresChanged();
}

namespace {
// One month's vouchers from the reply held, each opened over the months page while it is there.
class CreditorMonthVouchers final : public LedgerPartyMonthSource {
 public:
  CreditorMonthVouchers(Json rows, CashBankLedgerServicesPtr services, QString company, QString companyName, QObject* page)
      : rows_(std::move(rows)), services_(std::move(services)), company_(std::move(company)), companyName_(std::move(companyName)),
        page_(page) {}
  QCoro::Task<Json> rows() const override { co_return Json(rows_); }  // a copy: co_return moves
  QCoro::Task<void> openVoucher(Json row) const override {
    // Once the months page is gone this does nothing, as the voucher is opened with that page as
    // its context.
    const QPointer<QObject> page = page_;
    if (!page) co_return;
    auto opening = services_->openVoucher(page.data(), {company_, companyName_, json::text(creditorsGroupAt(row, "voucher_guid"))}, {});
    co_await std::move(opening);
  }

 private:
  // An own copy, so an open drill keeps its vouchers when the months page reloads and drops its
  // reply.
  Json rows_;
  CashBankLedgerServicesPtr services_;
  QString company_, companyName_;
  QPointer<QObject> page_;
};
}  // namespace

void CreditorMonthsScreenState::openMonth(int index) {
  if (!reply_) return;
  const Json& months = creditorsGroupAt(*reply_, "months");
  // The negative test comes before the cast, which would turn -1 into a huge unsigned value.
  if (index < 0 || std::size_t(index) >= months.size()) return;
  const Json& month = months[std::size_t(index)];
  // The vouchers come from the reply held: no new call.
  const Json rows = CreditorsGroupApi::rows(creditorsGroupAt(month, "rows"));
  LedgerPartyMonthInputs in;
  in.companyName = companyName_;
  in.ledgerName = ledgerName_;
  in.fromDate = scope_.fromDate;
  in.toDate = scope_.toDate;
  in.movementLabel = QStringLiteral("Vouchers");
  in.drillLevel = 2;
  in.monthLabel = json::valueText(creditorsGroupAt(month, "label"));
  in.source = std::make_shared<const CreditorMonthVouchers>(rows, services_, scope_.companyGuid, companyName_, this);
  // Captures the services by value rather than this page, so a deeper drill can still be pushed
  // after the page is destroyed.
  in.push = [services = services_](std::shared_ptr<const LedgerPartyMonthInputs> next) {
    services->open(ScreenIds::ledgerPartyMonthDrill, {{QStringLiteral("inputs"), QVariant::fromValue(std::move(next))}});
  };
  // The inputs are moved into a shared const object last, after all fields are set; they can't be
  // changed through it afterwards.
  services_->open(ScreenIds::ledgerPartyMonthDrill,
                 {{QStringLiteral("inputs"), QVariant::fromValue(std::make_shared<const LedgerPartyMonthInputs>(std::move(in)))}});
}
