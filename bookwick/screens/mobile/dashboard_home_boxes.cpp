#include "screens/mobile/dashboard_home_boxes.h"

#include "core/errors.h"

#include <nlohmann/json.hpp>

QVariantMap DashboardMetricData::toMap() const { return {}; }

QCoro::Task<Json> HomeBoxReads::sales(QString, QDate, QDate, std::optional<QString>) const {
  throw FormatError(QStringLiteral("Not built yet"));
  co_return Json();
}
Json HomeBoxReads::salesSelection(const QString&, const QDate&, const QDate&, const std::optional<QString>&) {
  return Json::object();
}
QCoro::Task<Json> HomeBoxReads::purchase(QString, QDate, QDate) const {
  throw FormatError(QStringLiteral("Not built yet"));
  co_return Json();
}
QCoro::Task<double> HomeBoxReads::receivables(QString, QDate, std::optional<QString>) const {
  throw FormatError(QStringLiteral("Not built yet"));
  co_return 0.0;
}
QCoro::Task<Json> HomeBoxReads::stock(QString, QDate) const {
  throw FormatError(QStringLiteral("Not built yet"));
  co_return Json();
}

std::shared_ptr<const DashboardHomeLoaders> DashboardHomeLoaders::standard() {
  static const auto loaders = std::make_shared<const DashboardHomeLoaders>();
  return loaders;
}
QCoro::Task<Json> DashboardHomeLoaders::loadCashPeriod(QString, QDate, QDate) const {
  throw FormatError(QStringLiteral("Not built yet"));
  co_return Json();
}
QCoro::Task<Json> DashboardHomeLoaders::loadRevenue(QString, QDate, QDate) const {
  throw FormatError(QStringLiteral("Not built yet"));
  co_return Json();
}
QCoro::Task<FinalQuestionAnswer> DashboardHomeLoaders::loadExpenses(QString, QDate, QDate) const {
  throw FormatError(QStringLiteral("Not built yet"));
  co_return FinalQuestionAnswer::fromReply(Json());
}
QCoro::Task<Json> DashboardHomeLoaders::loadProfit(QString, QDate, QDate) const {
  throw FormatError(QStringLiteral("Not built yet"));
  co_return Json();
}

namespace dashboard_home_boxes {

CompanyArchetype archetypeFromProfit(const Json*) { return CompanyArchetype::goods; }
QCoro::Task<CompanyArchetype> resolveArchetype(ProfitOnce, CompanyTypeRead) { co_return CompanyArchetype::goods; }
HomeBoxFigure revenueFigure(const Json*, bool) { return HomeBoxFigure::failedFigure(); }
HomeBoxFigure operatingCostFigure(const FinalQuestionAnswer*, bool, const QString&) { return HomeBoxFigure::failedFigure(); }
HomeBoxFigure netProfitFigure(const Json*, bool) { return HomeBoxFigure::failedFigure(); }
std::optional<MetricMeta> purchaseMeta(const Json*) { return std::nullopt; }
std::optional<MetricMeta> operatingCostMeta(const FinalQuestionAnswer&) { return std::nullopt; }
HomeBoxInputs inputsFrom(CompanyArchetype archetype, const HomeBoxReplies&, const QString&, const QDate& to,
                         const QDate& stockAsOn) {
  HomeBoxInputs in;
  in.archetype = archetype;
  in.receivablesAsOn = to;
  in.stockAsOn = stockAsOn;
  return in;
}
std::vector<DashboardMetricData> boxesFor(const HomeBoxInputs&, bool) { return {}; }
std::vector<DashboardMetricData> boxesFor(const HomeBoxInputs& in) { return boxesFor(in, false); }
std::pair<QString, QString> boxValue(const HomeBoxFigure&) { return {}; }

}  // namespace dashboard_home_boxes

struct HomeCashPeriodMemo::State {
  int started = 0;
};
HomeCashPeriodMemo::HomeCashPeriodMemo() : s_(std::make_shared<State>()) {}
QCoro::Task<Json> HomeCashPeriodMemo::read(DashboardHomeLoadersPtr loaders, QString companyGuid, QDate from, QDate to,
                                           int) const {
  ++s_->started;
  co_return co_await loaders->loadCashPeriod(companyGuid, from, to);
}
void HomeCashPeriodMemo::clear() const {}
int HomeCashPeriodMemo::started() const { return s_->started; }
