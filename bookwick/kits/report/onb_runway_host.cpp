/*
 * Loads the figures for two money decks over a call function and keeps one slot per deck for the
 * loader in use. The wire functions fill the slots, take() starts whatever outflow loader is
 * current, and each loader hands its route to a free coroutine that makes the call and builds the
 * snapshot. The burn read joins two answers: payments give the total and its heads, cash spent
 * gives the daily cells. Both must echo the company and dates asked for before a figure is read. A
 * plain entry goes into a slot before a wiring is added on top.
 */
#include "kits/report/onb_runway_host.h"

#include "core/clock.h"
#include "services/api/cloud_route.h"

#include <QRegularExpression>
#include <cmath>
#include <exception>
#include <nlohmann/json.hpp>

namespace {

// Each id is sent as report_id and must come back as question_id, so checkEcho can tell the two
// answers apart.
const QString kPaymentPurpose = QStringLiteral("cash_bank.payment_purpose.v1");
const QString kCashSpent = QStringLiteral("cash_bank.cash_spent.v1");

// Amounts below half a paisa count as nothing.
bool atLeastHalfPaisa(double v) { return std::abs(v) >= 0.005; }

// Parameters are taken by value because the coroutine outlives the call that starts it; references
// to the caller's strings could dangle while it waits.
QCoro::Task<Json> ask(CallRoutePtr rpc, QString reportId, QString companyGuid, QString from, QString to) {
  Json args = Json::object();
  args["report_id"] = json::toStd(reportId);
  args["company_guid"] = json::toStd(companyGuid);
  args["from_date"] = json::toStd(from);
  args["to_date"] = json::toStd(to);
  args["money_scope"] = "all";
  auto call = rpc->call(QStringLiteral("getFinalBusinessQuestion"), std::move(args));
  co_return co_await std::move(call);
}

// A key that yields no text counts as different, even when the wanted text is empty.
bool textEquals(const Json& map, std::string_view key, const QString& want) {
  const auto v = json::string(map, key);
  return v && *v == want;
}

void checkEcho(const Json& reply, const QString& reportId, const QString& companyGuid, const OnbPeriod& period) {
  const Json* selections = reply.is_object() ? json::object(reply, "selections") : nullptr;
  // The object test stands first in both conditions, so nothing is looked up in a reply that is a
  // list, a text or null.
  const bool echoed = reply.is_object() && textEquals(reply, "question_id", reportId) && selections &&
                      textEquals(*selections, "company_guid", companyGuid) &&
                      textEquals(*selections, "from_date", period.from) && textEquals(*selections, "to_date", period.to);
  if (!echoed) throw FormatError(QStringLiteral("Payment answer changed its scope"));
}

QString nameOf(const Json& map, std::string_view key) { return json::textOf(map, key); }

// No purpose_rows gives an empty list, and entries that are not maps are passed over. A head's own
// amount is taken as sent, not summed from its lines. The fourth value is false here; loadOnbBurn
// sets it true for the unpaired money it adds.
std::vector<OnbBurnUnit> headsOf(const Json& reply) {
  std::vector<OnbBurnUnit> heads;
  const Json* rows = json::array(reply, "purpose_rows");
  if (!rows) return heads;
  for (const Json& row : *rows) {
    if (!row.is_object()) continue;
    OnbBurnUnit head{nameOf(row, "label"), onbMoneyValue(row, "amount"), {}, false, std::nullopt};
    if (const Json* lines = json::array(row, "rows"))
      for (const Json& line : *lines)
        if (line.is_object()) head.children.push_back({nameOf(line, "ledger_name"), onbMoneyValue(line, "amount"), {}, false, std::nullopt});
    heads.push_back(std::move(head));
  }
  return heads;
}

}  // namespace

double onbMoneyValue(const Json& map, std::string_view key) {
  if (!map.is_object() || json::field(map, key) != json::Field::Present) return 0;
  // The presence test above has to come first, since at() throws for a missing key.
  const Json& v = map.at(std::string(key));
  if (v.is_number()) {
    const double d = v.get<double>();
    return std::isfinite(d) ? d : 0;
  }
  if (!v.is_string()) return 0;  // true, a list or a map has no decimal reading
  static const QRegularExpression decimal(QStringLiteral(R"(\A[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?\z)"));
  const QString text = json::toQString(v.get<std::string>()).trimmed();
  if (!decimal.match(text).hasMatch()) return 0;
  bool ok = false;
  const double d = text.toDouble(&ok);
  // Text can fit the pattern and still be too large for a double, such as "1e999"; that gives 0
  // too.
  return ok && std::isfinite(d) ? d : 0;
}

// The route is copied into the coroutine, so this task does not depend on the loader staying
// alive. take() relies on that, as its own loader pointer is gone once it returns.
QCoro::Task<OnbRunwaySnapshot> OnbOutflowLoader::load(QString companyGuid, int days) {
  return loadOnbOutflow(rpc_, std::move(companyGuid), days);
}

// loadOnbBurn takes booksEndYmd before companyGuid, the reverse of this method. Both are QString,
// so swapping them would still compile.
QCoro::Task<OnbBurnSnapshot> OnbBurnLoader::load(QString companyGuid, OnbPeriod period, QString booksEndYmd) {
  return loadOnbBurn(rpc_, std::move(booksEndYmd), std::move(companyGuid), std::move(period));
}

// The slot is a function static, created at first use and kept to the end of the program; wiring
// handles hold a reference to it.
OnbHostSlot<OnbOutflowLoaderPtr>& OnbRunwayHost::outflow() {
  static OnbHostSlot<OnbOutflowLoaderPtr> s;
  return s;
}

OnbHostSlot<OnbBurnLoaderPtr>& OnbRunwayHost::burn() {
  static OnbHostSlot<OnbBurnLoaderPtr> s;
  return s;
}

std::optional<QCoro::Task<OnbRunwaySnapshot>> OnbRunwayHost::take(QString companyGuid) {
  const std::optional<OnbOutflowLoaderPtr> loader = outflow().current();
  // A slot with no entry and an entry holding a null pointer are treated alike.
  if (!loader || !*loader) return std::nullopt;
  return (*loader)->load(std::move(companyGuid), kDays);
}

QCoro::Task<OnbRunwaySnapshot> loadOnbOutflow(CallRoutePtr rpc, QString companyGuid, int days) {
  Json args = Json::object();
  args["companyGuid"] = json::toStd(companyGuid);
  args["days"] = days;
  // The day sent comes from the clock's indiaToday(), not from the system date, so a replaced
  // clock moves the window with it.
  args["today"] = json::toStd(onbYmd(Clock::instance().indiaToday()));
  auto call = rpc->call(QStringLiteral("getOnbOutflow"), std::move(args));
  const Json reply = co_await std::move(call);
  co_return OnbRunwaySnapshot::fromJson(reply);
}

// Checks run in a fixed order: failed calls, then scope, then the payment state, and only then are
// figures read. The daily cells are not reconciled with the payment total.
QCoro::Task<OnbBurnSnapshot> loadOnbBurn(CallRoutePtr rpc, QString booksEndYmd, QString companyGuid, OnbPeriod period) {
  // Both asked at once, both awaited; the first failure in this order is the load's.
  auto paymentsCall = ask(rpc, kPaymentPurpose, companyGuid, period.from, period.to);
  auto cashCall = ask(rpc, kCashSpent, companyGuid, period.from, period.to);
  Json payments, cash;
  // Holding the exception instead of throwing at once lets the second await finish before the load
  // ends.
  std::exception_ptr failure;
  try {
    payments = co_await std::move(paymentsCall);
  } catch (...) {
    failure = std::current_exception();
  }
  try {
    cash = co_await std::move(cashCall);
  } catch (...) {
    if (!failure) failure = std::current_exception();
  }
  if (failure) std::rethrow_exception(failure);

  checkEcho(payments, kPaymentPurpose, companyGuid, period);
  checkEcho(cash, kCashSpent, companyGuid, period);

  // A missing total is refused here because onbMoneyValue would turn it into 0, which would look
  // like a period without spending.
  if (json::string(payments, "state").value_or(QString()) != QLatin1String("available") || !json::has(payments, "total")) {
    const QString reason = json::has(payments, "reason") ? json::textOf(payments, "reason") : QString();
    throw OnbStateError(reason.isEmpty() ? QStringLiteral("Payments are unavailable.") : shownOutsideText(reason));
  }
  const double total = onbMoneyValue(payments, "total");

  std::vector<OnbBurnUnit> heads = headsOf(payments);
  const double unallocated = onbMoneyValue(payments, "unallocated");
  // The test is on the absolute value: 0.004 adds no head, while 0.005 and -20 do.
  if (atLeastHalfPaisa(unallocated))
    heads.push_back({QStringLiteral("Not paired to a ledger"), unallocated, {}, true, std::nullopt});

  // The two lists grow together, so running[i] is the cumulative figure for the day in cells[i].
  std::vector<OnbBurnCell> cells;
  std::vector<double> running;
  const Json* series = json::object(cash, "daily_series");
  // Only the word "unavailable" drops the series; a missing state lets it through. The payments
  // above are stricter and must say "available".
  if (series && json::string(*series, "state").value_or(QString()) != QLatin1String("unavailable")) {
    if (const Json* days = json::array(*series, "days"))
      for (const Json& day : *days) {
        if (!day.is_object()) continue;
        cells.push_back({json::textOf(day, "date"), onbMoneyValue(day, "amount")});
        running.push_back(onbMoneyValue(day, "cumulative"));
      }
  }

  OnbBurnSnapshot s;
  s.period = std::move(period);
  s.booksEndYmd = std::move(booksEndYmd);
  s.moneyOut = total;
  s.totalBurn = total;
  s.transfers = 0;
  // With no heads there is no section at all, though the total is still set above. The section
  // carries the answer's total, not the sum of its heads.
  if (!heads.empty())
    s.sections.push_back({OnbBurnSectionId::operating, QStringLiteral("Where it went"), total, std::move(heads)});
  // The size must be read before the next line moves the cells away.
  s.spanDays = qint64(cells.size());
  s.cells = std::move(cells);
  s.cellsAreDays = true;
  s.fromServer = true;
  s.noActivity = !atLeastHalfPaisa(total);
  s.cumulative = std::move(running);
  s.compared = false;
  co_return s;
}

namespace {

// The handle keeps a reference to the slot and the entry's id, so releasing it removes just that
// entry. The slot has to outlive the handle.
template <typename F>
OnbHostWiring addWiring(OnbHostSlot<F>& slot, F f) {
  const quint64 id = slot.add(std::move(f));
  return OnbHostWiring([&slot, id] { slot.remove(id); });
}

OnbOutflowLoaderPtr outflowOver(CallRoutePtr rpc) { return std::make_shared<OnbOutflowLoader>(std::move(rpc)); }

OnbBurnLoaderPtr burnOver(CallRoutePtr rpc) { return std::make_shared<OnbBurnLoader>(std::move(rpc)); }

}  // namespace

void wireOnbBurnAnswers() { OnbRunwayHost::burn().setPlain(burnOver(cloudRoute())); }

void wireOnbRunway() {
  OnbRunwayHost::outflow().setPlain(outflowOver(cloudRoute()));
  wireOnbBurnAnswers();
}

OnbHostWiring wireOnbBurnAnswers(CallRoutePtr rpc) {
  if (!rpc) {
    wireOnbBurnAnswers();
    // An empty handle: a plain entry has nothing to release.
    return {};
  }
  // The plain entry stays under every wiring, so the place ends on it however wirings come and go.
  if (!OnbRunwayHost::burn().hasPlain()) wireOnbBurnAnswers();
  return addWiring(OnbRunwayHost::burn(), burnOver(std::move(rpc)));
}

OnbHostWiring wireOnbRunway(CallRoutePtr rpc) {
  if (!rpc) {
    wireOnbRunway();
    return {};
  }
  if (!OnbRunwayHost::outflow().hasPlain()) OnbRunwayHost::outflow().setPlain(outflowOver(cloudRoute()));
  // The route is copied here because the burn wiring below still needs it and takes it by move.
  OnbHostWiring wiring = addWiring(OnbRunwayHost::outflow(), outflowOver(rpc));
  // Joining puts both entries under one handle, so the caller keeps and releases a single object.
  wiring.join(wireOnbBurnAnswers(std::move(rpc)));
  return wiring;
}
