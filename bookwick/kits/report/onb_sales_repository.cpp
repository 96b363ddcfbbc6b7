/*
 * Fetches sales figures through the company's database and builds the cache keys they are kept
 * under. Each load makes one selection, sends it, and checks the reply against that same selection
 * before reading it. The contribution has two sources: the dashboard answer is tried first and a
 * dedicated call follows if that fails.
 */
#include "kits/report/onb_sales_repository.h"

#include "core/errors.h"

#include <nlohmann/json.hpp>

OnbSalesRepository::OnbSalesRepository(std::shared_ptr<OnbRemoteDb> db, QObject* parent)
    : QObject(parent), db_(std::move(db)) {}

QString OnbSalesRepository::preloadPrefix(const QString& companyGuid) { return QStringLiteral("sales:") + companyGuid; }

// Gives sales:G:from:to for the default kind of the day and sales:G:kind:from:to for others. It
// must keep the same form as preloadKeyForPeriod, or a read stored under one would not be found
// under the other.
QString OnbSalesRepository::preloadKey(const QString& companyGuid, OnbPeriodKind kind, const QDate& today) {
  const OnbPeriod p = OnbPeriod::build(kind, today);
  QString key = preloadPrefix(companyGuid);
  if (kind != OnbPeriod::defaultKind(today)) key += u':' + kindName(kind);
  return key + u':' + p.from + u':' + p.to;
}

QString OnbSalesRepository::preloadKeyForPeriod(const QString& companyGuid, const OnbPeriod& period, const QDate& today) {
  // The ":range:" part keeps a custom period apart from a named kind that happens to cover the
  // same dates.
  if (period.kind == OnbPeriodKind::custom)
    return preloadPrefix(companyGuid) + QStringLiteral(":range:") + period.from + u':' + period.to;
  QString key = preloadPrefix(companyGuid);
  if (period.kind != OnbPeriod::defaultKind(today)) key += u':' + kindName(period.kind);
  return key + u':' + period.from + u':' + period.to;
}

QString OnbSalesRepository::contributionPreloadKeyForPeriod(const QString& companyGuid, const OnbPeriod& period,
                                                            const QDate& today) {
  return preloadKeyForPeriod(companyGuid, period, today) + QStringLiteral(":contribution");
}

QString OnbSalesRepository::topRowsPreloadKeyForPeriod(const QString& companyGuid, const OnbPeriod& period,
                                                       const QDate& today) {
  return preloadKeyForPeriod(companyGuid, period, today) + QStringLiteral(":top");
}

QCoro::Task<OnbSalesSnapshot> OnbSalesRepository::loadTopRows(QString companyGuid, OnbPeriod period, int rows) const {
  // The cloud is asked for at least one row, but keepTopRows gets the raw number: with rows at 0,
  // one is requested and none is kept.
  const Json selection = onbSalesSelection(companyGuid, period, std::max(1, rows));
  // The coroutine holds its own pointer to the database, and nothing after the wait touches a
  // member, so the repository may go away while the answer is on its way.
  auto db = db_;
  auto asking = db->longAnswer(QStringLiteral("getFinalSalesDashboard"), selection);
  const Json reply = co_await std::move(asking);
  OnbSalesSnapshot s = onbReadSalesSnapshot(reply, selection, period, false);
  s.keepTopRows(rows);
  co_return s;
}

// The period is used twice: to build the selection and, in the reader, to fill in effective dates
// the reply leaves out.
QCoro::Task<OnbSalesSnapshot> OnbSalesRepository::load(QString companyGuid, bool compare, OnbPeriod period) const {
  const Json selection = onbSalesSelection(companyGuid, period);
  auto db = db_;
  auto asking = db->longAnswer(QStringLiteral("getFinalSalesDashboard"), selection);
  const Json reply = co_await std::move(asking);
  co_return onbReadSalesSnapshot(reply, selection, period, compare);
}

namespace {

// The dashboard's contribution with its reason; fails when last year is still being worked out.
QCoro::Task<OnbSalesContribution> dashboardContribution(std::shared_ptr<OnbRemoteDb> db, Json selection) {
  auto asking = db->longAnswer(QStringLiteral("getFinalSalesDashboard"), selection);
  const Json reply = co_await std::move(asking);
  onbCheckSalesScope(reply, "sales.dashboard", selection);
  const Json* summary = json::object(reply, "summary");
  // Throwing here sends loadContribution on to its second call. A missing flag counts as not
  // pending.
  if (summary && json::boolean(*summary, "comparison_pending") == true)
    throw FormatError(QStringLiteral("Sales comparison did not arrive"));
  QString reason = summary ? json::string(*summary, "comparison_reason").value_or(QString()) : QString();
  if (reason.isEmpty()) reason = QStringLiteral("Last year is not available.");
  const Json* contribution = json::object(reply, "contribution");
  // Without a contribution map an empty one is read, giving no rows and no comparison, but still
  // the reason.
  co_return onbReadSalesContribution(contribution ? *contribution : Json::object(), std::move(reason));
}

}  // namespace

// The company comes from the database, while load and loadTopRows take it as an argument.
QCoro::Task<OnbSalesContribution> OnbSalesRepository::loadContribution(OnbPeriod period) const {
  auto db = db_;
  const Json selection = onbSalesSelection(db->companyGuid(), period);
  try {
    auto first = dashboardContribution(db, selection);
    // The second call stands after the try block because co_await is not allowed inside a catch
    // handler. Its own failure goes to the caller.
    co_return co_await std::move(first);
  } catch (const std::exception&) {
    // Read again through the contribution call below.
  }
  auto asking = db->longAnswer(QStringLiteral("getFinalSalesContribution"), selection);
  const Json reply = co_await std::move(asking);
  // The page id differs from the dashboard's, so one answer cannot pass for the other.
  onbCheckSalesScope(reply, "sales.dashboard.contribution", selection);
  const Json* contribution = json::object(reply, "contribution");
  co_return onbReadSalesContribution(contribution ? *contribution : Json::object(),
                                     QStringLiteral("Last year could not be read."));
}
