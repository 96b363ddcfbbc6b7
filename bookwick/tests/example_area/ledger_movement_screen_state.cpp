/*
 * Runs the report page from its opening properties to its display texts. Opening stores the
 * request and route and starts the base's reload, which uses canFetch, fetch and acceptReply; the
 * texts are then built from the accepted figures and stay empty until there are some.
 */
#include "tests/example_area/ledger_movement_screen_state.h"

#include "utils/amount_formatter.h"

#include <nlohmann/json.hpp>

namespace {
QString rupees(std::int64_t paise) { return AmountFormatter::currencyIndian(double(paise) / 100.0); }
}  // namespace

LedgerMovementScreenState::LedgerMovementScreenState(QObject* parent) : ScreenState(parent) {
  setLogPrefix(QStringLiteral("[EXAMPLE] "));
}

void LedgerMovementScreenState::open(const QVariantMap& p) {
  openWith({p.value(QStringLiteral("companyGuid")).toString(), p.value(QStringLiteral("ledgerName")).toString(),
            p.value(QStringLiteral("fromYmd")).toString(), p.value(QStringLiteral("toYmd")).toString()},
           p.value(QStringLiteral("call")).value<CallRoutePtr>());
}

// The request, the route and the cleared figures must be in place before the reload starts, since
// it reads them. Clearing also keeps the last ledger's figures from showing under the new title.
void LedgerMovementScreenState::openWith(LedgerMovementRequest request, CallRoutePtr call) {
  request_ = std::move(request);
  api_ = LedgerMovementApi(std::move(call));
  movement_.reset();
  setShown(true);
  launchAndLog(reload(), QStringLiteral("[EXAMPLE] "));
}

// All four fields are needed: the reply is checked against each of them.
bool LedgerMovementScreenState::canFetch() const {
  return !request_.companyGuid.isEmpty() && !request_.ledgerName.isEmpty() && !request_.fromYmd.isEmpty() &&
         !request_.toYmd.isEmpty();
}

QCoro::Task<Json> LedgerMovementScreenState::fetch() {
  const LedgerMovementApi api = api_;  // a copy: the state may go while the call runs
  co_return co_await api.read(request_);
}

// A refused reply throws before the assignment, so movement_ is not touched by it. A valid reply
// without vouchers is stored but returns false, which shows the page as Empty.
bool LedgerMovementScreenState::acceptReply(const Json& reply) {
  movement_ = LedgerMovementApi::check(reply, request_);
  return movement_->vouchers > 0;
}

QString LedgerMovementScreenState::title() const {
  return request_.ledgerName.isEmpty() ? QStringLiteral("Ledger movement") : request_.ledgerName;
}

QString LedgerMovementScreenState::netText() const { return movement_ ? rupees(movement_->netPaise) : QString(); }
QString LedgerMovementScreenState::debitText() const { return movement_ ? rupees(movement_->debitPaise) : QString(); }
QString LedgerMovementScreenState::creditText() const {
  return movement_ ? rupees(movement_->creditPaise) : QString();
}

QString LedgerMovementScreenState::vouchersText() const {
  if (!movement_) return {};
  return movement_->vouchers == 1 ? QStringLiteral("1 voucher") : QStringLiteral("%1 vouchers").arg(movement_->vouchers);
}

// Without a ledger name, title() puts "Ledger movement" in the sentence.
QString LedgerMovementScreenState::emptyText() const {
  return QStringLiteral("No voucher touched %1 in this period.").arg(title());
}
