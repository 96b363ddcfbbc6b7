/*
 * Loads one ledger's reply for a period and turns it into display text, a chart and two row
 * models. A new page, a retry or a changed period goes through load(), which drops the held reply,
 * empties the rows and reads again; acceptOwnedReply() then stores the result and rebuild()
 * refills the models. Getters read straight from that stored reply, so they turn empty or fall
 * back when it is absent or not available. Taps on movements and vouchers reuse the reply's
 * fingerprint, so that a voucher is checked against the figures on screen before it opens.
 */
#include "final/ledger_snapshot/screen/loan_ledger_screen_state.h"

#include "core/clock.h"
#include "core/reply_check.h"
#include "final/home/cash_bank/cash_bank_screen_ids.h"
#include "final/ledger_snapshot/screen/ledger_figures.h"
#include "final/stories/ledger_party_month_drill.h"
#include "final/stories/stories_screen_ids.h"
#include "kits/final_shared/final_date_control.h"
#include "kits/report/onb_fmt.h"

#include <nlohmann/json.hpp>

namespace {

const QString kLog = QStringLiteral("[LOAN] ");
const Json& part(const Json& map, const char* key) { return json::member(map, key); }
// Anything but a string, null and numbers included, becomes an empty text, so callers can test
// isEmpty() instead of the JSON type.
QString textOr(const Json& v) { return v.is_string() ? json::text(v) : QString(); }
// The dash for none, else the signed exact rupees.
QString amountText(const Json& v) { return v.is_null() ? QStringLiteral("\u2014") : ledger_figures::exact(v); }
QString dateText(const Json& v) { return v.is_string() ? OnbFmt::fullDate(std::optional(json::text(v))) : QString(); }

// Both voucher routes, the latest entries and the movement drill, build their options here, so
// details and snapshot calls go through the reader the page itself used.
VoucherDrilldownOptions drillOptions(const std::shared_ptr<const LoanLedgerApi>& api, std::function<bool()> canPresent) {
  VoucherDrilldownOptions o;
  o.canPresent = std::move(canPresent);
  o.load = voucherDetailsOf(api);
  o.snapshotRpc = api->rpc();
  return o;
}

}  // namespace

LoanLedgerScreenState::LoanLedgerScreenState(QObject* parent)
    : LedgerSnapshotState(parent),
      chart_(new LedgerBalanceChartState(this)),
      movement_(new KeyedListModel<LoanMovementRow>(
          {{"rowKey", &LoanMovementRow::key},
           {"side", &LoanMovementRow::side},
           {"label", &LoanMovementRow::label},
           {"amountText", &LoanMovementRow::amountText},
           {"heading", &LoanMovementRow::heading},
           {"tappable", &LoanMovementRow::tappable},
           {"rowIndex", &LoanMovementRow::index}},
          [](const LoanMovementRow& r) { return r.key; }, this)),
      activity_(new KeyedListModel<LoanActivityRow>(
          {{"rowKey", &LoanActivityRow::key},
           {"voucherGuid", &LoanActivityRow::voucherGuid},
           {"label", &LoanActivityRow::label},
           {"amountText", &LoanActivityRow::amountText},
           {"dateText", &LoanActivityRow::dateText},
           {"voucherText", &LoanActivityRow::voucherText},
           {"ledgerName", &LoanActivityRow::ledgerName},
           {"narration", &LoanActivityRow::narration}},
          [](const LoanActivityRow& r) { return r.key; }, this)) {
  setLogPrefix(kLog);
}

// Dates and the ledger name may come under either of two keys, as different callers name them
// differently.
void LoanLedgerScreenState::open(const QVariantMap& p) {
  CustomerSnapshotScope scope{p.value(QStringLiteral("companyGuid")).toString(), p.value(QStringLiteral("ledgerGuid")).toString(),
                              ledger_figures::firstText(p, {"fromDate", "fromYmd"}), ledger_figures::firstText(p, {"toDate", "toYmd"})};
  auto api = p.value(QStringLiteral("ledgerApi")).value<std::shared_ptr<const LoanLedgerApi>>();
  if (!api) {
    // The same call is the same reader: a rebuild over it keeps the page as it is.
    const CallRoutePtr route = ledger_figures::routeFrom(p);
    // openWith() compares readers by pointer, so a fresh object over the same call would count as
    // a new reader. Keeping api_ when its rpc equals the route makes that comparison hold.
    api = api_ && api_->rpc() == route ? api_ : std::make_shared<const LoanLedgerApi>(route);
  }
  openWith(std::move(scope), p.value(QStringLiteral("companyName")).toString(), ledger_figures::firstText(p, {"ledgerName", "label"}),
           std::move(api));
}

void LoanLedgerScreenState::openWith(CustomerSnapshotScope scope, QString companyName, QString ledgerName,
                                     std::shared_ptr<const LoanLedgerApi> api) {
  // The comparison uses the scope last handed in, not scope_, which applyPeriod() may have changed
  // since. Opened for April and switched to May by the user, the page is still recognised when its
  // caller passes April again, and May stays.
  if (!pageReload_.takes(pageReload_.sameScope(givenScope_, scope), api == api_)) return;
  givenScope_ = scope;
  scope_ = std::move(scope);
  companyName_ = std::move(companyName);
  ledgerName_ = std::move(ledgerName);
  // A null reader is replaced by a default one, so the rest of the page can use api_ without a
  // null test.
  api_ = api ? std::move(api) : std::make_shared<const LoanLedgerApi>();
  // Set before the read starts, because the voucher paths refuse to present anything over a page
  // that is not shown.
  setShown(true);
  Q_EMIT inputsChanged();
  launchAndLog(load(), kLog);
}

void LoanLedgerScreenState::end() { cancel(); }

void LoanLedgerScreenState::retry() { launchAndLog(load(), kLog); }

// The old reply goes before the wait, so figures of the previous period never stand under the new
// dates. Clearing openingVoucher_ here also frees the page from a voucher opening that the new
// read overtakes, since that opening only resets the flag while its own request is current.
QCoro::Task<void> LoanLedgerScreenState::load() {
  openingVoucher_ = false;
  reply_.reset();
  rebuild();
  Q_EMIT flowChanged();
  co_await reload();
}

QCoro::Task<Json> LoanLedgerScreenState::fetch() {
  // The local copy keeps this reader alive through the wait, even if openWith() puts another in
  // api_ meanwhile.
  const auto api = api_;
  co_return co_await api->load(scope_);
}

bool LoanLedgerScreenState::acceptOwnedReply(Json& reply) {
  // The state has to be read before the move on the next line empties the reply. An unavailable
  // reply is stored as well, because unavailableText() takes its reason from there.
  const bool available = json::textIs(reply, "state", QStringLiteral("available"));
  reply_ = std::make_shared<const Json>(std::move(reply));
  rebuild();
  return available;
}

// Without an available reply both lists stay empty, and setting them clears the rows on screen.
// The chart is only set from an available reply.
void LoanLedgerScreenState::rebuild() {
  std::vector<LoanMovementRow> movement;
  std::vector<LoanActivityRow> activity;
  if (available()) {
    const Json& m = part(*reply_, "movement");
    for (const char* side : {"additions", "deductions"}) {
      const QString s = QString::fromLatin1(side);
      LoanMovementRow heading;
      heading.key = QStringLiteral("loan-movement-heading-") + s;
      heading.side = s;
      heading.label = s == QStringLiteral("additions") ? QStringLiteral("Add") : QStringLiteral("Less");
      heading.heading = true;
      // The heading goes in even when its side has no rows, so "Add" and "Less" both appear with
      // any available reply.
      movement.push_back(heading);
      int at = 0;
      for (const Json& row : part(m, side)) {
        LoanMovementRow r;
        r.key = QStringLiteral("loan-movement-") + s + QLatin1Char('-') + json::textAt(row, "key");
        r.side = s;
        r.label = json::textAt(row, "label");
        r.amountText = amountText(part(row, "amount"));
        r.tappable = !part(row, "amount").is_null();
        // Counts within one side and skips headings, so it differs from the model position. With
        // two additions and one deduction the model holds heading, 0, 1, heading, 0: the deduction
        // is model row 4 but index 0 in its own array.
        r.index = at++;
        movement.push_back(std::move(r));
      }
    }
    for (const Json& row : part(*reply_, "latest_activity")) {
      LoanActivityRow r;
      r.voucherGuid = json::textAt(row, "voucher_guid");
      // The kind is part of the key so that one voucher listed under two kinds gives two distinct
      // rows.
      r.key = QStringLiteral("loan-activity-") + r.voucherGuid + QLatin1Char('-') + textOr(part(row, "kind"));
      r.label = json::textAt(row, "label");
      r.amountText = amountText(part(row, "amount"));
      r.dateText = dateText(part(row, "voucher_date"));
      // Empty parts are left out before joining, so a voucher with a number but no type shows the
      // number alone, without a stray dot.
      QStringList voucher;
      for (const char* key : {"voucher_type", "voucher_number"})
        if (const QString t = textOr(part(row, key)); !t.isEmpty()) voucher << t;
      r.voucherText = voucher.join(QStringLiteral(" \u00B7 "));
      r.ledgerName = textOr(part(row, "ledger_name"));
      r.narration = textOr(part(row, "narration"));
      activity.push_back(std::move(r));
    }
    chart_->setChart(LedgerStoryGroupings::fromJson(CashBankLedgerApi::ledgerMap(part(*reply_, "chart"))), true,
                     [](const Json& v) { return ledger_figures::compact(v); });
  }
  movement_->setRows(std::move(movement));
  activity_->setRows(std::move(activity));
}

// What the page shows.

QString LoanLedgerScreenState::ledgerName() const {
  // The name in the reply wins over the one passed in, which serves while loading or when the
  // reply carries none.
  const Json& name = reply_ ? part(part(*reply_, "identity"), "ledger_name") : Json();
  return name.is_string() ? json::text(name) : ledgerName_;
}

QString LoanLedgerScreenState::rootGroup() const { return reply_ ? textOr(part(part(*reply_, "identity"), "root_group")) : QString(); }

FinalDateSelection LoanLedgerScreenState::periodSelection() const {
  FinalDateSelection s;
  s.fromYmd = scope_.fromDate;
  s.toYmd = scope_.toDate;
  return s;
}

bool LoanLedgerScreenState::available() const { return reply_ && json::textIs(*reply_, "state", QStringLiteral("available")); }

QString LoanLedgerScreenState::unavailableText() const {
  // Empty while there is no reply at all, so loading and a failed read are not presented as
  // unavailable figures.
  if (!reply_ || available()) return {};
  const QString reason = textOr(part(*reply_, "reason"));
  return reason.isEmpty() ? QStringLiteral("Loan figures unavailable.") : reason;
}

QString LoanLedgerScreenState::closingLabel() const {
  return available() ? json::textAt(part(*reply_, "presentation"), "closing_label") : QString();
}
QString LoanLedgerScreenState::closingCompact() const {
  // The closing headline uses display_amount, while closingAmount() uses the plain amount field of
  // the same balance.
  return available() ? ledger_figures::compact(part(part(part(*reply_, "balances"), "closing"), "display_amount")) : QString();
}
QString LoanLedgerScreenState::closingDisplayExact() const {
  return available() ? ledger_figures::exact(part(part(part(*reply_, "balances"), "closing"), "display_amount")) : QString();
}
QString LoanLedgerScreenState::balanceSideLabel() const {
  return available() ? textOr(part(part(*reply_, "presentation"), "balance_side_label")) : QString();
}
QString LoanLedgerScreenState::asOnText() const {
  return QStringLiteral("As on ") + OnbFmt::fullDate(std::optional(scope_.toDate));
}
QString LoanLedgerScreenState::changeLabel() const {
  if (!available()) return {};
  const Json& change = part(part(*reply_, "presentation"), "period_change");
  // Label and amount stand or fall together: a null amount hides the label too, and changeAmount()
  // returns nothing when the label is empty. The dash for a missing amount therefore never appears
  // here.
  return !part(change, "amount").is_null() && part(change, "label").is_string() ? json::text(part(change, "label")) : QString();
}
QString LoanLedgerScreenState::changeAmount() const {
  if (changeLabel().isEmpty()) return {};
  return amountText(part(part(part(*reply_, "presentation"), "period_change"), "amount"));
}
QString LoanLedgerScreenState::openingAmount() const {
  return available() ? amountText(part(part(part(*reply_, "balances"), "opening"), "amount")) : QString();
}
QString LoanLedgerScreenState::closingAmount() const {
  return available() ? amountText(part(part(part(*reply_, "balances"), "closing"), "amount")) : QString();
}

QStringList LoanLedgerScreenState::aboutLines() const {
  QStringList out;
  if (!available()) return out;
  const Json& info = part(*reply_, "field_info");
  // Only the texts are shown; field names are dropped, and values that are not strings are
  // skipped.
  if (info.is_object())
    for (const auto& [key, value] : info.items())
      if (value.is_string()) out << json::text(value);
  return out;
}

// What the page does.

void LoanLedgerScreenState::applyPeriod(const QVariantMap& period) {
  const FinalDateSelection s = finalSelectionFromMap(period);
  if (s.fromYmd == scope_.fromDate && s.toYmd == scope_.toDate) return;
  // Only scope_ changes. givenScope_ keeps what the caller passed, which is what lets openWith()
  // recognise a repeated call after a period was picked.
  scope_ = CustomerSnapshotScope{scope_.companyGuid, scope_.ledgerGuid, s.fromYmd, s.toYmd};
  Q_EMIT inputsChanged();
  launchAndLog(load(), kLog);
}

void LoanLedgerScreenState::openFullLedger() {
  services_->open(
      ScreenIds::cashBankLedgerSnapshot,
      ledger_figures::fullLedgerProperties(scope_, companyName_, ledgerName(),
                                           QVariant::fromValue(std::shared_ptr<const CashBankLedgerApi>(api_))));
}

namespace {
// A movement's party-month groups from the reply held; a voucher checked against the reply's fingerprint
// before it opens over the page still shown.
class LoanMovementDrill final : public LedgerPartyMonthSource {
 public:
  // Everything is held by value, apart from the guarded page pointer. If the page later moves to
  // another period, this drill still checks vouchers with the scope and fingerprint its groups
  // came from.
  LoanMovementDrill(Json groups, std::shared_ptr<const LoanLedgerApi> api, CustomerSnapshotScope scope, QString fingerprint,
                    QString companyName, QPointer<LoanLedgerScreenState> page, CashBankLedgerServicesPtr services)
      : groups_(std::move(groups)), api_(std::move(api)), scope_(std::move(scope)), fingerprint_(std::move(fingerprint)),
        companyName_(std::move(companyName)), page_(std::move(page)), services_(std::move(services)) {}
  // Needs no request, as the groups were already part of the page's reply.
  QCoro::Task<Json> rows() const override { co_return LoanLedgerApi::rows(groups_); }
  QCoro::Task<void> openVoucher(Json row) const override {
    const auto api = api_;
    const QPointer<LoanLedgerScreenState> self = page_;
    const QString guid = json::textAt(row, "voucher_guid");
    auto checking = api->verifyVoucher(scope_, guid, fingerprint_);
    co_await std::move(checking);
    // The page may have been destroyed or left during the check. An exception from the check is
    // not caught here and reaches whoever awaits this task.
    if (!self || !self->isShown()) co_return;
    auto opening = services_->openVoucher(self.data(), {scope_.companyGuid, companyName_, guid},
                                          drillOptions(api, [self] { return self && self->isShown(); }));
    co_await std::move(opening);
  }

 private:
  Json groups_;
  std::shared_ptr<const LoanLedgerApi> api_;
  CustomerSnapshotScope scope_;
  QString fingerprint_, companyName_;
  QPointer<LoanLedgerScreenState> page_;
  CashBankLedgerServicesPtr services_;
};
}  // namespace

void LoanLedgerScreenState::openMovement(int index) {
  // The index comes from QML, so it is checked against the current rows, which a reload may have
  // emptied since the tap.
  if (index < 0 || std::size_t(index) >= movement_->rows().size() || !available()) return;
  const LoanMovementRow& r = movement_->rows()[std::size_t(index)];
  if (r.heading || !r.tappable) return;
  // The row's side and its index within that side lead back to the source entry: model row 4 in
  // the example of rebuild() reads movement.deductions[0]. The groups are copied, because the next
  // load() releases the reply.
  const Json groups = part(part(part(*reply_, "movement"), json::toStd(r.side).c_str())[std::size_t(r.index)], "party_month_groups");
  const auto api = api_;
  const CustomerSnapshotScope scope = scope_;
  const QString fingerprint = json::textAt(*reply_, "data_fingerprint");
  const QString companyName = companyName_;
  QPointer<LoanLedgerScreenState> self(this);
  const CashBankLedgerServicesPtr services = services_;
  LedgerPartyMonthInputs in;
  in.companyName = companyName_;
  in.ledgerName = json::textAt(part(*reply_, "identity"), "ledger_name");
  in.fromDate = scope.fromDate;
  in.toDate = scope.toDate;
  in.movementLabel = r.label;
  in.source = std::make_shared<const LoanMovementDrill>(groups, api, scope, fingerprint, companyName, self, services);
  // Captures the services rather than the page, so deeper drill pages can still be pushed after
  // this page is gone.
  in.push = [services = services_](std::shared_ptr<const LedgerPartyMonthInputs> next) {
    services->open(ScreenIds::ledgerPartyMonthDrill, {{QStringLiteral("inputs"), QVariant::fromValue(std::move(next))}});
  };
  services_->open(ScreenIds::ledgerPartyMonthDrill,
                 {{QStringLiteral("inputs"), QVariant::fromValue(std::make_shared<const LedgerPartyMonthInputs>(std::move(in)))}});
}

void LoanLedgerScreenState::openVoucherTapped(const QString& voucherGuid) { launchAndLog(openVoucher(voucherGuid), kLog); }

QCoro::Task<void> LoanLedgerScreenState::openVoucher(QString voucherGuid) {
  // A second tap while one voucher is opening does nothing, nor does a tap without a settled
  // reply. With no fingerprint there is nothing to check the voucher against, so it is not opened.
  if (openingVoucher_ || loading() || failed() || !reply_) co_return;
  const QString fingerprint = textOr(part(*reply_, "data_fingerprint"));
  if (fingerprint.isEmpty()) co_return;
  // Remembers which read the tap belongs to; once another has replaced it, the voucher, the
  // message and the flag reset below are all skipped.
  const quint64 token = currentRequest();
  openingVoucher_ = true;
  Q_EMIT flowChanged();
  QPointer<LoanLedgerScreenState> self(this);
  auto* me = this;
  const auto api = api_;
  const CustomerSnapshotScope scope = scope_;
  const CashBankLedgerServicesPtr services = services_;
  // The guarded pointer is tested first, since me may dangle after a wait and must not be touched
  // once self is null.
  const auto current = [&] { return self && me->isCurrent(token); };
  try {
    auto checking = api->verifyVoucher(scope, voucherGuid, fingerprint);
    co_await std::move(checking);
    if (current()) {
      auto opening = services->openVoucher(self.data(), {scope.companyGuid, me->companyName_, voucherGuid},
                                           drillOptions(api, [self] { return self && self->isShown(); }));
      co_await std::move(opening);
    }
  } catch (const std::exception&) {
    if (current()) me->showSnack(QStringLiteral("This voucher could not be opened. Refresh the ledger and try again."));
  }
  if (current()) {
    me->openingVoucher_ = false;
    Q_EMIT me->flowChanged();
  }
}

void LoanLedgerScreenState::showSnack(const QString& text) {
  snack_ = text;
  // Each message takes a new number, and a timer clears only its own. With one message at 0 s and
  // another at 3 s, the first timer wakes at 4 s, finds number 2 instead of 1 and leaves the text;
  // the second clears it at 7 s.
  const int number = ++snackNumber_;
  Q_EMIT flowChanged();
  QPointer<LoanLedgerScreenState> self(this);
  // Page and number are passed as parameters, not captured, because a coroutine keeps its
  // parameters in its own frame while a lambda's captures die with the temporary lambda.
  launchAndLog([](QPointer<LoanLedgerScreenState> s, int n) -> QCoro::Task<void> {
    co_await Clock::instance().sleep(std::chrono::seconds(4));
    if (!s || s->snackNumber_ != n) co_return;
    s->snack_.clear();
    Q_EMIT s->flowChanged();
  }(self, number), kLog);
}
