#pragma once
// The phone home dashboard's four boxes: which business archetype a company is, the reads behind the boxes
// (HomeBoxReads, stateless, and DashboardHomeLoaders, the route the dashboard is given), each reply turned
// into a box figure, the four boxes the page draws, and the cash-and-bank period read that the key-metric
// tiles and the home cash card share once per company, window and refresh generation.
#include "core/call_route.h"
#include "core/json.h"
#include "kits/home/home_boxes.h"
#include "final_records/final_question_answer.h"
#include "models/company_archetype.h"
#include "models/metric_meta.h"
#include "models/report_metric.h"

#include <QDate>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

class CachedApiClient;

// One home box as the page draws it.
struct DashboardMetricData {
  QString icon;       // SVG text, 24 by 24, stroked in one colour
  quint32 color = 0;  // ARGB tint, the dark one while the app is dark
  QString title;
  QString value;                  // the figure as shown, or "NA"
  QString unit;                   // "Cr", "L", "K" or empty
  std::optional<QDate> asOnDate;  // balance boxes only
  std::optional<MetricMeta> meta;
  bool failed = false;
  std::optional<ReportMetric> target;  // what a tap opens; none opens nothing
  std::optional<QString> info;         // the stock box's information line
  bool unavailable = false;
  QString id;

  // For QML: icon, color (a QColor), title, value, unit, asOnDate ("yyyyMMdd" or ""), meta (a map with "id",
  // "label", "info", "includes", "excludes", "gstBasis", "timeBasis", "basis", "caveats", or empty), failed,
  // target (reportMetricId or ""), info ("" for none), unavailable, id.
  QVariantMap toMap() const;
};

// The reads of the four goods boxes. Keeps no state: the phone's metric screens make their own.
class HomeBoxReads {
 public:
  // With a route every read goes through it; without, through the cloud client (sales and receivables
  // through the answer cache).
  explicit HomeBoxReads(CallRoutePtr rpc = nullptr) : rpc_(std::move(rpc)) {}

  // The sales summary map of the period (FinalSalesDashboardApi.summary of salesSelection).
  QCoro::Task<Json> sales(QString companyGuid, QDate from, QDate to, std::optional<QString> syncRevision) const;
  // companyGuid, fromDate, toDate, compareFromDate, compareToDate (a year earlier, 29 Feb to 28 Feb) and
  // syncRevision only when given; dates as yyyyMMdd.
  static Json salesSelection(const QString& companyGuid, const QDate& from, const QDate& to,
                             const std::optional<QString>& syncRevision);
  // The purchase overview ("purchase.overview", empty search), checked against its scope.
  QCoro::Task<Json> purchase(QString companyGuid, QDate from, QDate to) const;
  // The net receivable on the day.
  QCoro::Task<double> receivables(QString companyGuid, QDate asOn, std::optional<QString> syncRevision) const;
  // The stock headline map on the day.
  QCoro::Task<Json> stock(QString companyGuid, QDate asOn) const;

 private:
  CallRoutePtr rpc_;
};

// The dashboard's own reads: the route the screen is given as `loaders`. Tests pass a subclass or a
// route; the program's is `standard()`, which calls the cloud.
class DashboardHomeLoaders {
 public:
  explicit DashboardHomeLoaders(CallRoutePtr rpc = nullptr) : rpc_(std::move(rpc)) {}
  virtual ~DashboardHomeLoaders() = default;

  // The shared default: every call to the cloud client.
  static std::shared_ptr<const DashboardHomeLoaders> standard();

  // "cash_bank.period_summary.v1" over all money; FormatError "Cash and bank summary changed scope." for a
  // reply to another request.
  virtual QCoro::Task<Json> loadCashPeriod(QString companyGuid, QDate from, QDate to) const;
  // The sales-income overview ("sales_income.overview").
  virtual QCoro::Task<Json> loadRevenue(QString companyGuid, QDate from, QDate to) const;
  // The generic answer of "expenses.money_went".
  virtual QCoro::Task<FinalQuestionAnswer> loadExpenses(QString companyGuid, QDate from, QDate to) const;
  // The profit statement ("getFinalProfit").
  virtual QCoro::Task<Json> loadProfit(QString companyGuid, QDate from, QDate to) const;

 protected:
  CallRoutePtr route() const { return rpc_; }

 private:
  CallRoutePtr rpc_;
};

using DashboardHomeLoadersPtr = std::shared_ptr<const DashboardHomeLoaders>;

namespace dashboard_home_boxes {

// The archetype from the books' figures of a profit answer: goods without an answer, without a "figures"
// map or when no figure counts.
CompanyArchetype archetypeFromProfit(const Json* profitAnswer);
// The archetype of a recorded type.
std::optional<CompanyArchetype> archetypeOfType(CompanyType type);
// The recorded type first (`typeRead()`: the company's recorded type, CompanyTypeResolver::resolve of it);
// without one the profit answer decides (`profitOnce()`: the profit answer of the running load, read at most
// once, none when its read failed; awaited only then).
template <typename ProfitOnce, typename TypeRead>
QCoro::Task<CompanyArchetype> resolveArchetype(ProfitOnce profitOnce, TypeRead typeRead) {
  auto typeJob = typeRead();
  const std::optional<CompanyType> type = co_await std::move(typeJob);
  if (const std::optional<CompanyArchetype> recorded = type ? archetypeOfType(*type) : std::nullopt) co_return *recorded;
  auto profitJob = profitOnce();
  const std::optional<Json> profit = co_await std::move(profitJob);
  co_return archetypeFromProfit(profit ? &*profit : nullptr);
}

// The services boxes' figures.
HomeBoxFigure revenueFigure(const Json* reply, bool failed);
// completeTotal of the answer for the company; unavailable when there is none.
HomeBoxFigure operatingCostFigure(const FinalQuestionAnswer* answer, bool failed, const QString& companyGuid);
HomeBoxFigure netProfitFigure(const Json* reply, bool failed);

// The box metas made from the replies (none: the metric table's entry for the box's id).
std::optional<MetricMeta> purchaseMeta(const Json* purchaseReply);
// None for an answer whose basis line is empty; HomeBoxTypeError when its question has no basis-line text.
std::optional<MetricMeta> operatingCostMeta(const FinalQuestionAnswer& expenses);

// One read as it settled: its value, or failed. Held by pointer so that this header needs no JSON.
template <typename T>
struct SettledRead {
  std::shared_ptr<const T> value;
  bool failed = true;
  static SettledRead of(T v) { return {std::make_shared<const T>(std::move(v)), false}; }
  static SettledRead failure() { return {nullptr, true}; }
  const T* get() const { return value.get(); }
};

// The settled reads of one load. The services reads stay failed for the other archetypes.
struct HomeBoxReplies {
  SettledRead<Json> sales, purchase, stock;
  SettledRead<double> receivables;
  SettledRead<Json> revenue;
  SettledRead<FinalQuestionAnswer> expenses;
  SettledRead<Json> profit;
};

// What boxesFor draws from.
struct HomeBoxInputs {
  CompanyArchetype archetype = CompanyArchetype::goods;
  HomeBoxFigure stock, profit, operatingCost;
  std::optional<MetricMeta> operatingCostMeta;
  HomeBoxFigure purchase;
  std::optional<MetricMeta> purchaseMeta;
  HomeBoxFigure receivables;
  QDate receivablesAsOn;  // the load's `to`
  HomeBoxFigure revenue, sales;
  QDate stockAsOn;
  std::optional<QString> stockInfo;
};

// Every figure and meta of a load. Throws (HomeBoxTypeError, FormatError) for a reply that breaks a box
// rule: the stock value, or a services company's expenses answer without a basis-line text; then no box
// list is drawn from this load.
HomeBoxInputs inputsFrom(CompanyArchetype archetype, const HomeBoxReplies& replies, const QString& companyGuid,
                         const QDate& to, const QDate& stockAsOn);

// The four boxes, tinted for `dark`.
std::vector<DashboardMetricData> boxesFor(const HomeBoxInputs& in, bool dark);
// The same for the app's brightness now.
std::vector<DashboardMetricData> boxesFor(const HomeBoxInputs& in);

// One box's value and unit: "NA" and "" for an unavailable figure, else the compact amount ("-" before a
// negative) and its unit; a figure without a number reads 0.
std::pair<QString, QString> boxValue(const HomeBoxFigure& figure);

}  // namespace dashboard_home_boxes

class HomeProfitOnce;

// The profit answer of one load: read at the first ask and shared by every later one, so the archetype
// and the net-profit box make one "getFinalProfit" between them. Copies share the read.
class HomeProfitRead {
 public:
  HomeProfitRead(DashboardHomeLoadersPtr loaders, QString companyGuid, QDate from, QDate to);

  // The answer, or the read's failure for every asker.
  QCoro::Task<Json> get() const;
  // For resolveArchetype: the answer, none when the read failed.
  HomeProfitOnce once() const;
  // Whether the read has started (it starts at most once).
  bool started() const;

 private:
  struct State;
  std::shared_ptr<State> s_;
};

// A profit read's answer, none when it failed; a call of its own holds the read, so the caller may go first.
class HomeProfitOnce {
 public:
  explicit HomeProfitOnce(HomeProfitRead read) : read_(std::move(read)) {}
  QCoro::Task<std::optional<Json>> operator()() const;

 private:
  HomeProfitRead read_;
};

// The cash-and-bank period read shared by the receipts and payments tiles and the home cash card: one call
// per (company, from, to, refresh generation) while pending or after it succeeded. A failure is dropped from
// the memo (unless a newer read replaced it), so the next ask reads again. Copies share one memo.
class HomeCashPeriodMemo {
 public:
  HomeCashPeriodMemo();

  // The period summary of the window (from and to already clamped by the caller).
  QCoro::Task<Json> read(DashboardHomeLoadersPtr loaders, QString companyGuid, QDate from, QDate to,
                         int refreshGeneration) const;
  // Forget what is held (a pending read still ends for its waiters).
  void clear() const;
  // Calls started through this memo (for tests and diagnostics).
  int started() const;

 private:
  struct State;
  std::shared_ptr<State> s_;
};
