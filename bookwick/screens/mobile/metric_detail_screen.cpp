/*
 * Drives the metric detail page, from the arguments it is opened with to the figures, charts,
 * lists and exports. start() sets the metric, company and period, then loadData() runs reload();
 * fetch() reads through loadFromSources(), which gathers everything in one Figures that store()
 * copies into the members and list models before it signals. Each load carries a request token,
 * checked after the awaits, so an answer to an older request or for a closed page is dropped. For
 * sales, last year's comparison may follow in a second, smaller update. The PDF export is a
 * conversation with the view: openPdfExport() asks for card images, addCapturedCard() collects
 * them, and cardsCaptured() or captureFailed() ends it.
 */
#include "screens/mobile/metric_detail_screen.h"

#include "app_state/app_date_range.h"
#include "app_state/app_state.h"
#include "core/async.h"
#include "core/clock.h"
#include "core/errors.h"
#include "core/log.h"
#include "core/shared_outcome.h"
#include "kits/base/app_brightness.h"
#include "kits/base/message_helper.h"
#include "kits/base/navigator.h"
#include "kits/final_shared/final_as_on_picker.h"
#include "kits/final_shared/final_date_api.h"
#include "kits/final_shared/final_date_control.h"
#include "kits/qb/qb_widgets.h"
#include "kits/report/chart_time_axis.h"
#include "kits/report/onb_period.h"
#include "screens/mobile/analytics_sources.h"
#include "screens/mobile/export_screens.h"
#include "screens/mobile/mobile_screen_ids.h"
#include "services/api/user_messages.h"
#include "widgets/charts/report_chart_state.h"

#include <nlohmann/json.hpp>

#include <QBuffer>
#include <QImage>
#include <QJSValue>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <QPointer>

using namespace metric_detail;

namespace {

QString metricDetailYmd(const QDate& d) { return d.toString(QStringLiteral("yyyyMMdd")); }
// Text that does not fit the pattern, or is empty, gives an invalid date, so callers test
// isValid() before using it.
QDate fromYmd(const QString& s) { return QDate::fromString(s, QStringLiteral("yyyyMMdd")); }
QString dmy(const QDate& d) { return d.toString(QStringLiteral("dd-MM-yyyy")); }

// Makes a read optional: a failure is logged and becomes none, so the rest of the page can go on.
// Reads awaited without this wrapper fail the whole load. When T is itself an optional the result
// is nested, the outer none meaning the read failed and the inner one that the answer held
// nothing; callers flatten it with value_or(std::nullopt).
template <typename T>
QCoro::Task<std::optional<T>> orNone(QCoro::Task<T> task) {
  try {
    co_return std::optional<T>(co_await std::move(task));
  } catch (const std::exception& e) {
    vlog::print(QStringLiteral("MetricDetail · a side read failed · ") + ::errorText(e));
  }
  co_return std::nullopt;
}

// A value that was not sent goes in as a JSON null, the same way salesView treats a missing exact
// value.
QString exactOf(const AnalyticsSent& v) { return QbMoney::exactText(v ? *v : Json(nullptr)); }

// The time basis is a period unless the caller says otherwise, which only the stock figures do.
// The includes, excludes and caveats keep their defaults.
AnalyticsServerMeta makeMeta(const QString& id, const QString& label, const QString& info, const QString& basis,
                               TimeBasis time = TimeBasis::periodFlow) {
  AnalyticsServerMeta m;
  m.id = id;
  m.label = label;
  m.info = info;
  m.basis = basis;
  m.gstBasis = GstBasis::notApplicable;
  m.timeBasis = time;
  return m;
}

QString metricDetailCountText(double n) { return QString::number(n, 'g', 15); }

// A company date: an ISO day when it holds "-", else yyyyMMdd from its first eight; none otherwise.
std::optional<QDate> companyDate(const std::optional<QString>& text) {
  // Used for the earliest day of the stock picker, where none means trying the next source.
  if (!text) return std::nullopt;
  const QString t = text->trimmed();
  if (t.contains(u'-')) {
    // Only the first ten characters count, so "2024-04-01T00:00:00" gives 1 April 2024.
    const QDate d = QDate::fromString(t.left(10), Qt::ISODate);
    return d.isValid() ? std::optional<QDate>(d) : std::nullopt;
  }
  if (t.size() < 8) return std::nullopt;
  bool y = false, m = false, d = false;
  // "20240401" splits into 2024, 04 and 01. Each part reports whether it was a number, so text of
  // the right length but with letters is refused below.
  const int year = t.left(4).toInt(&y), month = t.mid(4, 2).toInt(&m), day = t.mid(6, 2).toInt(&d);
  if (!y || !m || !d) return std::nullopt;
  // Three good numbers can still name a day that does not exist, such as 20230230, which isValid()
  // turns into none.
  const QDate date(year, month, day);
  return date.isValid() ? std::optional<QDate>(date) : std::nullopt;
}

// The export rows, read afresh when "Share as Excel" asks.
QCoro::Task<std::vector<QStringList>> purchaseExportRows(AnalyticsSources sources, QString guid, QString from, QString to) {
  // The company id sits between the two dates, and all three are strings, so swapping them would
  // still compile. A failure is not caught here; it travels to excelExport(), which tells the
  // user.
  auto job = sources.purchaseItems(from, guid, to, true);
  const auto items = co_await std::move(job);
  std::vector<QStringList> rows;
  // The cells follow the headers set in purchaseFigures(): item, lines, value. A missing count
  // gives an empty cell, where the page's list says "NA".
  for (const AnalyticsRow& r : items)
    rows.push_back({r.name, r.count ? metricDetailCountText(*r.count) : QString(), analytics_read::sentText(r.exactAmount)});
  co_return rows;
}

QCoro::Task<std::vector<QStringList>> stockExportRows(AnalyticsSources sources, QString guid, QString asOn) {
  // Passes no third argument value where stockFigures() passes 10, so the export does not depend
  // on the short list the page shows.
  auto job = sources.stockItems(asOn, guid, std::nullopt);
  const auto items = co_await std::move(job);
  std::vector<QStringList> rows;
  for (const AnalyticsRow& r : items) rows.push_back({r.name, analytics_read::sentText(r.exactAmount)});
  co_return rows;
}

// Taking the rows by value puts a copy in the coroutine's own frame, so the task does not refer
// back to the object that made it.
QCoro::Task<std::vector<QStringList>> givenRows(std::vector<QStringList> rows) { co_return rows; }

// The purchased items over the period, read afresh.
class MetricPurchaseExportRows final : public ExportRowsSource {
 public:
  // Keeps its own copies of the company and dates, so a later export reads the period the shown
  // figures came from.
  MetricPurchaseExportRows(AnalyticsSources sources, QString guid, QString from, QString to)
      : sources_(std::move(sources)), guid_(std::move(guid)), from_(std::move(from)), to_(std::move(to)) {}
  // The members are passed by value, so the running task holds copies and does not point into this
  // object.
  QCoro::Task<std::vector<QStringList>> rows() const override { return purchaseExportRows(sources_, guid_, from_, to_); }

 private:
  AnalyticsSources sources_;
  QString guid_, from_, to_;
};

// The stock items as on the day, read afresh.
class MetricStockExportRows final : public ExportRowsSource {
 public:
  MetricStockExportRows(AnalyticsSources sources, QString guid, QString asOn)
      : sources_(std::move(sources)), guid_(std::move(guid)), asOn_(std::move(asOn)) {}
  // As with the purchases, each call starts a new read and the task owns copies of what it needs.
  QCoro::Task<std::vector<QStringList>> rows() const override { return stockExportRows(sources_, guid_, asOn_); }

 private:
  AnalyticsSources sources_;
  QString guid_, asOn_;
};

// Rows the page already holds.
class MetricGivenExportRows final : public ExportRowsSource {
 public:
  // For lists that were already loaded whole with the page, so exporting them needs no second
  // read.
  explicit MetricGivenExportRows(std::vector<QStringList> rows) : rows_(std::move(rows)) {}
  QCoro::Task<std::vector<QStringList>> rows() const override { return givenRows(rows_); }

 private:
  std::vector<QStringList> rows_;
};

}  // namespace

// Everything one load produces. It is filled in the coroutine's frame across many awaits and
// reaches the members only through store(), so a load that fails or is overtaken leaves the
// earlier figures as they were.
struct MetricDetailScreenState::Figures {
  ReportValue value;
  bool withheld = true;
  std::optional<QString> exact, comparison;
  // Stays unset for the metrics that have no read of their own, and metaMap() then gives an
  // invalid variant.
  std::optional<AnalyticsServerMeta> meta;
  ReportChartData chart;
  // None when either headline is missing or the two share no month with values; store() turns that
  // into an empty chart and a flag.
  std::optional<SalesPurchaseChartData> combo;
  std::optional<std::vector<AnalyticsProfitHead>> heads;
  std::vector<TopRow> top;
  QString topTitle;
  // Set for purchases and stock, and for receipts and payments when the parties could be read.
  // Without it excelExport() only shows a notice.
  std::optional<ExportTable> exportTable;
};

// Days are counted in local time. At 20:00 UTC on 31 March a clock set to UTC+5:30 already shows 1
// April, which starts a new financial year in fyStart().
QDateTime MetricDetailServices::now() { return Clock::instance().nowUtc().toLocalTime(); }

// The dates go in as yyyyMMdd, and pickStockDate() reads the answer in the same form; none means
// no day was chosen.
QCoro::Task<std::optional<QString>> MetricDetailServices::chooseAsOn(DialogHost* host, QString date, QString earliest,
                                                                     QString latest) {
  FinalAsOnOptions options;
  options.earliestYmd = earliest;
  options.latestYmd = latest;
  auto job = showFinalAsOnDateSelector(host, date, options);
  co_return co_await std::move(job);
}

QCoro::Task<void> MetricDetailServices::push(QString id, QVariantMap p) {
  auto job = Navigator::instance().push(std::move(id), std::move(p));
  co_await std::move(job);
}

void MetricDetailServices::notice(QObject* context, QString text) {
  MessageHelper::show(context, MessageHelper::Kind::Info, text, std::chrono::milliseconds(4000));
}

// The list models are made once and later loads only refill them with setRows(). The quoted role
// names are what a view binds to, and some differ from their fields: barColor and ringColor read
// `colour`, and isPositive reads `positive`. The last function of each model gives the row's key,
// which storeLists() has to keep unique.
MetricDetailScreenState::MetricDetailScreenState(QObject* parent)
    : ScreenState(parent),
      chartPoints_(ReportChartState::pointModel(this)),
      chartLegend_(ReportChartState::legendModel(this)),
      comboPoints_(SalesPurchaseComboState::pointModel(this)),
      heads_(new KeyedListModel<MetricHeadRow>({{"label", &MetricHeadRow::label},
                                                {"amountText", &MetricHeadRow::amountText},
                                                {"fraction", &MetricHeadRow::fraction},
                                                {"barColor", &MetricHeadRow::colour}},
                                               [](const MetricHeadRow& r) { return r.key; }, this)),
      margins_(new KeyedListModel<MetricMarginRow>({{"label", &MetricMarginRow::label},
                                                    {"percentText", &MetricMarginRow::percentText},
                                                    {"fraction", &MetricMarginRow::fraction},
                                                    {"ringColor", &MetricMarginRow::colour},
                                                    {"na", &MetricMarginRow::na}},
                                                   [](const MetricMarginRow& r) { return r.key; }, this)),
      topRows_(new KeyedListModel<MetricTopRow>({{"rank", &MetricTopRow::rank},
                                                 {"name", &MetricTopRow::name},
                                                 {"units", &MetricTopRow::units},
                                                 {"value", &MetricTopRow::value},
                                                 {"change", &MetricTopRow::change},
                                                 {"isPositive", &MetricTopRow::positive},
                                                 {"showDivider", &MetricTopRow::showDivider}},
                                                [](const MetricTopRow& r) { return r.key; }, this)) {
  setLogPrefix(QStringLiteral("MetricDetail · "));
}

// Cuts the link before the members are destroyed; QObject's own destructor would do it only after
// that.
MetricDetailScreenState::~MetricDetailScreenState() { QObject::disconnect(rangeLink_); }

QDateTime MetricDetailScreenState::now() const { return services_->now(); }

// Turns navigation arguments into a metric and an optional period. A metric id that is not known
// opens sales.
void MetricDetailScreenState::open(const QVariantMap& a) {
  const auto metric = reportMetricFromId(a.value(QStringLiteral("metric")).toString());
  std::optional<DateRangeFilter> initial;
  const QDate from = fromYmd(a.value(QStringLiteral("fromYmd")).toString());
  const QDate to = fromYmd(a.value(QStringLiteral("toYmd")).toString());
  // The dates count only when the filter is "custom" and both can be read; otherwise start() picks
  // the period itself.
  if (a.value(QStringLiteral("filter")).toString() == QLatin1String("custom") && from.isValid() && to.isValid())
    initial = DateRangeFilter::custom(from.startOfDay(), to.startOfDay());
  start(metric.value_or(ReportMetric::sales), initial);
}

void MetricDetailScreenState::start(ReportMetric metric, std::optional<DateRangeFilter> initialRange) {
  metric_ = metric;
  // Dropping the old link first keeps a second start() from leaving two, which would run the slot
  // twice for each change.
  QObject::disconnect(rangeLink_);
  rangeLink_ = connect(&AppDateRange::notifier(), &AppDateRangeNotifier::changed, this,
                       &MetricDetailScreenState::onAppDateRangeChanged);
  company_ = AppState::selectedCompany();
  // The reads are all made by company id, so a company without one is treated as no company, and
  // fetch() then asks for nothing.
  if (company_ && company_->companyGuid.isEmpty()) company_.reset();
  // Remembered because a page opened on its own period must not follow later changes of the app's
  // range.
  hasInitialRange_ = initialRange.has_value();
  const QDateTime moment = now();
  if (initialRange) {
    period_ = *initialRange;
  } else if (metric == ReportMetric::stock) {
    // Stock is a balance on a day, so the end is the day that matters and the start is only the 1
    // April before it. On 10 June 2024 this gives 1 April 2024 until now.
    period_ = DateRangeFilter::custom(fyStart(moment.date()).startOfDay(), moment);
  } else {
    const DateRange r = AppDateRange::value();
    period_ = DateRangeFilter::custom(r.start.startOfDay(), r.end.startOfDay());
  }
  // An empty chart that already has the chosen type. chart() always adds a title and one legend
  // entry, so both are cleared until real figures arrive.
  chart_ = metric_detail::chart({}, QString(), chartType_, metric_);
  chart_.title.clear();
  chart_.legend.clear();
  // Sent before the load starts, so the view picks up the new metric, period and empty chart while
  // it waits.
  Q_EMIT frameChanged();
  Q_EMIT figuresChanged();
  Q_EMIT chartChanged();
  launchAndLog(loadData(), QStringLiteral("MetricDetail · "));
}

// Loads the same metric and period again; fetch() works out the days anew, so a range that ends
// today moves on with the clock.
void MetricDetailScreenState::retry() { launchAndLog(loadData(), QStringLiteral("MetricDetail · ")); }

QCoro::Task<void> MetricDetailScreenState::loadData() { co_await reload(); }

// Without a company there is nothing to ask: {"noCompany": true}, shown as the empty page.
QCoro::Task<Json> MetricDetailScreenState::fetch() {
  if (!company_) co_return Json{{"noCompany", true}};
  // Taken before the first await, so it names this request even if a newer one starts while the
  // reads are running.
  const quint64 token = currentRequest();
  // The days actually read can differ from the chosen period, since a future end is cut to today.
  const auto [from, to] = loadDates(period_, now());
  loadFrom_ = metricDetailYmd(from);
  loadTo_ = metricDetailYmd(to);
  auto job = loadFromSources(token, company_->companyGuid, metric_, loadFrom_, loadTo_);
  co_await std::move(job);
  // The figures were already stored by loadFromSources(), so the reply is an empty object;
  // acceptReply() only looks for the "noCompany" mark.
  co_return Json::object();
}

// Without a company, store() never runs, so the value card gets its dash and its hint here.
// Returning false marks the reply as having nothing to show.
bool MetricDetailScreenState::acceptReply(const Json& reply) {
  if (!reply.contains("noCompany")) return true;
  value_ = ReportValue{QStringLiteral("—"), QString(), noCompanyText(), QString(), true};
  return false;
}

// Receives what the required reads throw, such as a missing sales or purchase answer. The text
// returned is never empty.
QString MetricDetailScreenState::failureText(const std::exception& e) {
  QString failure = ::errorText(e);
  if (failure.isEmpty()) failure = QStringLiteral("unknown error");
  vlog::print(QStringLiteral("MetricDetail · ") + reportMetricId(metric_) + QStringLiteral(" read failed · ") + failure);
  return failure;
}

void MetricDetailScreenState::statusSettled() {
  if (status() == Status::Loading) {
    // The first load stays quiet here because start() has already signalled; later loads do
    // announce that they are loading.
    if (firstEnded_) Q_EMIT frameChanged();
    return;
  }
  firstEnded_ = true;
  Q_EMIT frameChanged();
  // The empty page's value was set in acceptReply(), which sends no signal of its own.
  if (status() == Status::Empty) Q_EMIT figuresChanged();
}

namespace {
// A headline's information and basis lines, each standing in for the other when it is missing.
std::pair<QString, QString> metricFillInfo(const AnalyticsHeadline& h) {
  // With only a basis, both lines show the basis; "NA" appears only when the two are missing
  // together.
  return std::pair{h.info.value_or(h.basis.value_or(QStringLiteral("NA"))), h.basis.value_or(h.info.value_or(QStringLiteral("NA")))};
}
}  // namespace

QCoro::Task<void> MetricDetailScreenState::loadFromSources(quint64 token, QString guid, ReportMetric metric, QString from,
                                                           QString to) {
  // The page can be destroyed during any await below, so it is checked through this pointer before
  // a member is touched again.
  QPointer<MetricDetailScreenState> self(this);
  const AnalyticsSources sources(services_->call());
  const std::optional<QString> revision = company_ ? company_->lastSyncedAt : std::nullopt;
  const MetricStyle& style = metricStyle(metric);
  const ReportChartType type = chartType_;
  // Sales, purchases and profit heads are read for every metric, since the combined chart and the
  // profit cards do not depend on which one is open. SharedOutcome lets an answer be taken twice:
  // the sales or purchase case uses its headline first, and the combined chart takes it again
  // below without another read.
  auto salesRead = SharedOutcome<std::optional<AnalyticsHeadline>>::start(orNone(sources.sales(from, guid, revision, to)));
  auto purchaseRead = SharedOutcome<std::optional<AnalyticsHeadline>>::start(orNone(sources.purchase(from, guid, to)));
  // Nested optionals: the outer one is none when the read failed, the inner one when the answer
  // had no heads.
  auto headsRead = SharedOutcome<std::optional<std::optional<std::vector<AnalyticsProfitHead>>>>::start(
      orNone(sources.profitHeads(from, guid, to)));

  Figures f;
  f.topTitle = defaultTopTitle(metric);
  // Stays invalid unless the sales headline came without the comparison; valid() at the end
  // decides whether a second update is needed.
  SharedOutcome<std::optional<AnalyticsSalesCompared>> pendingComparison;
  AnalyticsHeadline usedHeadline;

  switch (metric) {
    case ReportMetric::sales: {
      // Started before the headline is awaited, so the two reads can overlap and a slow comparison
      // does not hold the main figure back.
      auto comparison = SharedOutcome<std::optional<AnalyticsSalesCompared>>::start(
          orNone(sources.salesCompared(from, guid, revision, to)));
      auto headJob = salesRead.get();
      const std::optional<AnalyticsHeadline> headline = co_await std::move(headJob);
      std::optional<AnalyticsSalesCompared> awaited;
      // If the headline failed, the comparison's own headline can stand in for it, so only in this
      // case does the page wait for the comparison.
      if (!headline) {
        auto compJob = comparison.get();
        awaited = co_await std::move(compJob);
        if (awaited) usedHeadline = awaited->headline;
      } else {
        usedHeadline = *headline;
        pendingComparison = comparison;
      }
      // The load fails only when both reads gave nothing; either one is enough to show a sales
      // figure.
      if (!headline && !awaited) throw FormatError(QStringLiteral("Sales answer did not load"));
      // When the headline came by itself the view has no top rows yet and says that last year is
      // loading; the second update replaces both.
      const SalesView v = salesView(usedHeadline, awaited ? &*awaited : nullptr, QStringLiteral("last year loading…"));
      f.value = v.value;
      f.withheld = v.withheld;
      f.exact = v.exactText;
      f.comparison = v.comparisonLine;
      f.top = v.topRows;
      f.topTitle = v.topTitle;
      const auto [info, basis] = metricFillInfo(usedHeadline);
      // The id names the read that really supplied the figure, so it differs when the comparison
      // stood in for the headline.
      f.meta = makeMeta(awaited ? QStringLiteral("sales.dashboard") : QStringLiteral("sales.dashboard.summary"),
                          QStringLiteral("Sales"), info, basis);
      f.chart = metric_detail::chart(points(usedHeadline.points), QStringLiteral("Sales Trend"), type, metric);
      break;
    }
    case ReportMetric::purchase: {
      auto headJob = purchaseRead.get();
      // `f` is passed by reference. It lives in this coroutine's frame, which stays in place while
      // the inner task is awaited.
      co_await purchaseFigures(f, co_await std::move(headJob), sources, guid, from, to, type, metric);
      break;
    }
    case ReportMetric::receipts:
    case ReportMetric::payments: {
      co_await cashFigures(f, sources, guid, from, to, type, metric, style.title);
      break;
    }
    case ReportMetric::stock: {
      co_await stockFigures(f, sources, guid, to, type, metric);
      break;
    }
    // These metrics have no headline read here: the card shows "NA" with an empty chart, while the
    // combined chart and the profit heads below are still filled.
    case ReportMetric::profit:
    case ReportMetric::receivable:
    case ReportMetric::payable:
    case ReportMetric::gst:
      f.withheld = true;
      f.value = naValue(style.title);
      f.chart = metric_detail::chart({}, style.title, type, metric);
      break;
  }

  // For sales this takes the answer already used above; for the other metrics it is the first time
  // it is needed.
  auto salesJob = salesRead.get();
  const std::optional<AnalyticsHeadline> salesHeadline = co_await std::move(salesJob);
  auto purchaseJob = purchaseRead.get();
  const std::optional<AnalyticsHeadline> purchaseHeadline = co_await std::move(purchaseJob);
  if (salesHeadline && purchaseHeadline) f.combo = metric_detail::combo(salesHeadline->points, purchaseHeadline->points);
  auto headsJob = headsRead.get();
  // A failed read and an answer without heads both end as none, which gives empty head and margin
  // lists.
  f.heads = (co_await std::move(headsJob)).value_or(std::nullopt);
  // The last await is over, so this is the point to find out whether the page is gone or a newer
  // request has replaced this one. Nothing of the page is written before it.
  if (!ScreenState::stillShown(QPointer<ScreenState>(self.data()), token)) co_return;
  store(std::move(f));

  // The main figures are already on the page, so fetch() can finish now; what follows runs as its
  // own task with the same token.
  if (metric != ReportMetric::sales || !pendingComparison.valid()) co_return;
  // The comparison came after the rest: last year's line and the top list follow when it lands.
  launchAndLog(
      [](QPointer<MetricDetailScreenState> self, quint64 token, SharedOutcome<std::optional<AnalyticsSalesCompared>> pending,
         AnalyticsSources sources, QString guid, std::optional<QString> revision, QString from, QString to,
         AnalyticsHeadline used) -> QCoro::Task<void> {
        // The lambda captures nothing and gets its state as arguments. A coroutine copies its
        // parameters into its frame, while captures would stay in the lambda object, a temporary
        // that is gone before the first await resumes.
        auto compJob = pending.get();
        const std::optional<AnalyticsSalesCompared> comparison = co_await std::move(compJob);
        std::optional<AnalyticsSalesItems> items;
        // Without a comparison there are no rows for the top list either, so the items are read
        // separately; if that fails too, the list stays empty.
        if (!comparison) {
          auto itemsJob = orNone(sources.salesItems(from, guid, revision, to));
          items = co_await std::move(itemsJob);
        }
        // Checked again because more awaits have passed: the page may have closed or moved to
        // another period since the first store.
        if (!self || !self->isCurrent(token)) co_return;
        // When the comparison came, its own headline is used, so the figure, the percentage and
        // last year's amount all belong to one answer. Otherwise the headline already shown is
        // kept.
        const SalesView v = salesView(comparison ? comparison->headline : used, comparison ? &*comparison : nullptr,
                                      QStringLiteral("Last year could not be read."), items ? &*items : nullptr);
        // Only the value card and the top list change. The charts, the information lines and the
        // export table stay as the first store left them, so chartChanged is not sent.
        self->value_ = v.value;
        self->withheld_ = v.withheld;
        self->exact_ = v.exactText;
        self->comparison_ = v.comparisonLine;
        self->top_ = v.topRows;
        self->topTitle_ = v.topTitle;
        self->storeLists();
        Q_EMIT self->figuresChanged();
      }(self, token, pendingComparison, sources, guid, revision, from, to, usedHeadline),
      QStringLiteral("MetricDetail · "));
}

// Net purchase with its change, trend and top items.
QCoro::Task<void> MetricDetailScreenState::purchaseFigures(Figures& f, std::optional<AnalyticsHeadline> h, AnalyticsSources sources,
                                                           QString guid, QString from, QString to, ReportChartType type,
                                                           ReportMetric metric) {
  // The headline is the one answer this page cannot do without; the percentage and the items below
  // are optional.
  if (!h) throw FormatError(QStringLiteral("Purchase answer did not load"));
  f.withheld = !h->value;
  auto pctJob = orNone(sources.purchaseChangePct(from, guid, to));
  // A failed read and an answer without a percentage look the same here, and the card then shows
  // no change text.
  const std::optional<double> pct = (co_await std::move(pctJob)).value_or(std::nullopt);
  f.value = f.withheld ? naValue(QStringLiteral("Net Purchase")) : metric_detail::value(*h->value, QStringLiteral("Net Purchase"), pct);
  if (!f.withheld) f.exact = exactOf(h->exactValue);
  const auto [info, basis] = metricFillInfo(*h);
  f.meta = makeMeta(QStringLiteral("purchase.overview"), QStringLiteral("Net Purchase"), info, basis);
  f.chart = metric_detail::chart(points(h->points), QStringLiteral("Purchase Trend"), type, metric);
  auto itemsJob = orNone(sources.purchaseItems(from, guid, to));
  const auto items = co_await std::move(itemsJob);
  if (items)
    for (size_t i = 0; i < items->size() && i < 10; ++i) {
      const AnalyticsRow& r = (*items)[i];
      // No change text is passed, so row() shows "NA" in that column.
      f.top.push_back(row(r, int(i), r.count ? metricDetailCountText(*r.count) + QStringLiteral(" lines") : QStringLiteral("NA")));
    }
  // Only the recipe for the table is stored: no rows are read until an export is asked for. The
  // headers must stay in the order in which purchaseExportRows() fills its cells.
  f.exportTable = ExportTable{QStringLiteral("Purchased items"), QStringLiteral("purchased_items"),
                              {QStringLiteral("Item"), QStringLiteral("Lines"), QStringLiteral("Value (₹)")},
                              std::make_shared<const MetricPurchaseExportRows>(sources, guid, from, to)};
}

// Money received or paid with its monthly trend and top parties.
QCoro::Task<void> MetricDetailScreenState::cashFigures(Figures& f, AnalyticsSources sources, QString guid, QString from, QString to,
                                                       ReportChartType type, ReportMetric metric, QString title) {
  // Receipts and payments share one read and one path; this flag picks the side for the total, the
  // months, the texts and the parties.
  const bool in = metric == ReportMetric::receipts;
  auto periodJob = sources.cashPeriod(from, guid, to);
  // Awaited without orNone, so a failure here fails the load.
  const AnalyticsCashPeriod p = co_await std::move(periodJob);
  // Refers into `p`, which lives in this frame until the function ends.
  const AnalyticsSent& total = in ? p.moneyIn : p.moneyOut;
  const std::optional<double> amount = analytics_read::num(total.get());
  // An answer marked unavailable is withheld even if it carries a number.
  f.withheld = p.unavailable || !amount;
  f.value = f.withheld ? naValue(title) : metric_detail::value(*amount, title);
  if (!f.withheld) f.exact = exactOf(total);
  const QString info = (in ? p.moneyInInfo : p.moneyOutInfo).value_or(QStringLiteral("NA"));
  // This answer has one text for each side, so it serves as both the information and the basis.
  f.meta = makeMeta(QStringLiteral("cash_bank.period_summary.v1"), title, info, info);
  std::vector<ChartDataPoint> pts;
  for (const AnalyticsCashMonth& m : p.months) {
    const std::optional<double> side = in ? m.moneyIn : m.moneyOut;
    // Months that are unavailable, or have no amount on this side, are skipped so that they do not
    // look like months with zero.
    if (m.available && side) pts.push_back({chartMonthLabel(m.month), *side});
  }
  f.chart = metric_detail::chart(std::move(pts), title + QStringLiteral(" Trend"), type, metric);
  f.topTitle = in ? QStringLiteral("Top Receipt Parties") : QStringLiteral("Top Payment Parties");
  auto partiesJob = orNone(sources.cashParties(from, guid, in, to));
  const auto parties = co_await std::move(partiesJob);
  // If the parties could not be read, the list stays empty and no export table is set, but the
  // total and the trend are still shown.
  if (parties) {
    std::vector<QStringList> rows;
    for (size_t i = 0; i < parties->size(); ++i) {
      const AnalyticsRow& r = (*parties)[i];
      // An empty string is a given value, unlike none, so the units column is blank and does not
      // say "NA".
      f.top.push_back(row(r, int(i), QString()));
      rows.push_back({r.name, analytics_read::sentText(r.exactAmount)});
    }
    // The export uses the same parties as the list, so the rows are moved into it and not read
    // again.
    f.exportTable = ExportTable{in ? QStringLiteral("Top Receipt Parties") : QStringLiteral("Top Payment Parties"),
                                in ? QStringLiteral("receipt_parties") : QStringLiteral("payment_parties"),
                                {QStringLiteral("Party"), QStringLiteral("Amount (₹)")},
                                std::make_shared<const MetricGivenExportRows>(std::move(rows))};
  }
}

// Closing stock with its top items.
QCoro::Task<void> MetricDetailScreenState::stockFigures(Figures& f, AnalyticsSources sources, QString guid, QString to,
                                                        ReportChartType type, ReportMetric metric) {
  // Closing stock is read for a single day, the end of the period; the start plays no part.
  auto headJob = sources.stockHeadline(to, guid);
  const AnalyticsHeadline h = co_await std::move(headJob);
  f.withheld = !h.value;
  f.value = f.withheld ? naValue(QStringLiteral("Closing Stock")) : metric_detail::value(*h.value, QStringLiteral("Closing Stock"));
  if (!f.withheld) f.exact = exactOf(h.exactValue);
  const QString info = h.info.value_or(QStringLiteral("NA"));
  // Marked as a figure on a day, where the other metrics cover a period.
  f.meta = makeMeta(QStringLiteral("stock.headline.v1"), QStringLiteral("Closing Stock"), info, info, TimeBasis::asOn);
  // Optional, unlike the headline above: without the items the closing value still shows, with an
  // empty chart and list.
  auto itemsJob = orNone(sources.stockItems(to, guid, 10));
  const auto items = co_await std::move(itemsJob);
  std::vector<ChartDataPoint> pts;
  if (items)
    for (size_t i = 0; i < items->size(); ++i) {
      const AnalyticsRow& r = (*items)[i];
      // An item without an amount has no place in the chart but keeps its row in the list, where
      // the value reads "NA".
      if (r.amount) pts.push_back({r.name, *r.amount});
      f.top.push_back(row(r, int(i), QString()));
    }
  f.chart = metric_detail::chart(std::move(pts), QStringLiteral("Closing Stock by Item"), type, metric);
  f.exportTable = ExportTable{QStringLiteral("Stock items"), QStringLiteral("stock_items"),
                              {QStringLiteral("Item"), QStringLiteral("Closing value (₹)")},
                              std::make_shared<const MetricStockExportRows>(sources, guid, to)};
}

// The single place where a finished load becomes visible. Members are set first, then the models,
// and the signals go last, so a listener that reads back sees one complete set of figures.
void MetricDetailScreenState::store(Figures f) {
  value_ = f.value;
  withheld_ = f.withheld;
  exact_ = f.exact;
  comparison_ = f.comparison;
  meta_ = f.meta;
  chart_ = f.chart;
  comboEmpty_ = !f.combo;
  // Always holds a chart, titled but without points when there is none, so the model below can be
  // filled without a test; comboEmpty_ keeps the difference.
  combo_ = f.combo ? f.combo : std::optional<SalesPurchaseChartData>(SalesPurchaseChartData{QStringLiteral("Sales vs Purchase"), {}});
  profitHeads_ = f.heads;
  top_ = f.top;
  topTitle_ = f.topTitle;
  exportTable_ = f.exportTable;
  chartPoints_->setRows(chart_.points);
  chartLegend_->setRows(chart_.legend);
  comboPoints_->setRows(combo_->points);
  // Has to come after profitHeads_ and top_ are set, since it builds its rows from them.
  storeLists();
  Q_EMIT figuresChanged();
  Q_EMIT chartChanged();
}

// Called by store() and again by the later sales update, so it works only from members and
// replaces all three lists whole.
void MetricDetailScreenState::storeLists() {
  std::vector<MetricHeadRow> heads;
  // The position is added to the head to form the key, as in "net_profit4", which keeps keys
  // distinct if a head is sent twice.
  for (const HeadBar& b : headBars(profitHeads_))
    heads.push_back({b.head + QString::number(heads.size()), b.label, b.amountText, b.fraction, QColor::fromRgba(b.colour)});
  heads_->setRows(std::move(heads));
  std::vector<MetricMarginRow> margins;
  for (const MarginRing& m : marginRings(profitHeads_))
    margins.push_back({m.label + QString::number(margins.size()), m.label, m.percentText, m.fraction, QColor::fromRgba(m.colour), m.na});
  margins_->setRows(std::move(margins));
  std::vector<MetricTopRow> rows;
  for (size_t i = 0; i < top_.size(); ++i) {
    const TopRow& t = top_[i];
    // Keys look like "0|Rice", so two items of the same name stay apart. The divider is left off
    // the last row: with three rows, index 2 gives 3 < 3, which is false.
    rows.push_back({QString::number(i) + u'|' + t.name, t.rank, t.name, t.units, t.value, t.change, t.positive,
                    i + 1 < top_.size()});
  }
  topRows_->setRows(std::move(rows));
  Q_EMIT listsChanged();
}

void MetricDetailScreenState::onDateRangeChanged(const DateRangeFilter& p) {
  // The same period again causes no read. applyPeriod() counts on this, because its change can
  // arrive here twice.
  if (p.start() == period_.start() && p.end() == period_.end() && p.type() == period_.type()) return;
  period_ = p;
  Q_EMIT frameChanged();
  Q_EMIT figuresChanged();
  launchAndLog(loadData(), QStringLiteral("MetricDetail · "));
}

// Follows the app's shared range only while the page is shown. Stock keeps its own day, and a page
// opened with a period keeps that period.
void MetricDetailScreenState::onAppDateRangeChanged() {
  if (!isShown() || metric_ == ReportMetric::stock || hasInitialRange_) return;
  const DateRange r = AppDateRange::value();
  onDateRangeChanged(DateRangeFilter::custom(r.start.startOfDay(), r.end.startOfDay()));
}

void MetricDetailScreenState::applyPeriod(const QVariantMap& selection) {
  // The whole selection is kept, not just its dates, so that periodSelection() can hand it back as
  // it was chosen.
  lastApplied_ = selection;
  const FinalDateSelection s = finalSelectionFromMap(selection);
  const std::optional<QDate> from = onbParseTypedDate(s.fromYmd), to = onbParseTypedDate(s.toYmd);
  // If either date cannot be read, the page keeps its period and the app's range is left alone.
  if (!from || !to) return;
  // Setting the shared range can call back into onAppDateRangeChanged(). The direct call below is
  // still needed, since that slot ignores pages opened with their own period; when both arrive,
  // the second finds the period unchanged and returns.
  AppDateRange::set(*from, *to);
  onDateRangeChanged(DateRangeFilter::custom(from->startOfDay(), to->startOfDay()));
}

void MetricDetailScreenState::openStockDatePicker() { launchAndLog(pickStockDate(), QStringLiteral("MetricDetail · ")); }

QCoro::Task<void> MetricDetailScreenState::pickStockDate() {
  QPointer<ScreenState> self(this);
  // Used when the company gives no readable date. The start of its books is tried first, then its
  // starting date.
  QDate earliest(2000, 1, 1);
  if (company_) {
    if (const auto d = companyDate(company_->booksFrom)) earliest = *d;
    else if (const auto s = companyDate(company_->startingFrom)) earliest = *s;
  }
  const QDate latest(2100, 1, 1);
  QDate shown = period_.end().date();
  // The picker must not open on a day before its own lower limit.
  if (shown < earliest) shown = earliest;
  const MetricDetailServicesPtr services = services_;  // kept for the await: new services may replace it
  auto job = services->chooseAsOn(dialogs(), metricDetailYmd(shown), metricDetailYmd(earliest), metricDetailYmd(latest));
  const std::optional<QString> picked = co_await std::move(job);
  // None means the picker was closed without a choice. The page is checked before period_ is read,
  // because it may have gone while the picker was open.
  if (!picked || !ScreenState::stillShown(self)) co_return;
  const QDate day = fromYmd(*picked);
  if (!day.isValid() || day.startOfDay() == period_.end()) co_return;
  // The start moves along with the day: picking 15 February 2025 gives 1 April 2024 to 15 February
  // 2025.
  onDateRangeChanged(DateRangeFilter::custom(fyStart(day).startOfDay(), day.startOfDay()));
}

// Only the way the points are drawn changes, so nothing is read again. The PDF export also passes
// this type to the view.
void MetricDetailScreenState::setChartType(int type) {
  chartType_ = reportChartTypeAt(type);
  chart_.type = chartType_;
  Q_EMIT chartChanged();
}

void MetricDetailScreenState::openExcelExport() { launchAndLog(excelExport(), QStringLiteral("MetricDetail · ")); }

QCoro::Task<void> MetricDetailScreenState::excelExport() {
  QPointer<ScreenState> self(this);
  if (!company_) {
    services_->notice(this, QStringLiteral("No company selected. Please select a company first."));
    co_return;
  }
  const QString name = company_->companyName.isEmpty() ? QStringLiteral("Company") : company_->companyName;
  // Also the case until a first load has stored its figures, and always for sales, which sets no
  // table.
  if (!exportTable_) {
    services_->notice(this, QStringLiteral("Excel for ") + metricStyle(metric_).title + QStringLiteral(": NA"));
    co_return;
  }
  exporting_ = true;
  Q_EMIT frameChanged();
  // A copy, because a load that ends during the await may replace exportTable_. It shares
  // ownership of the row source, which therefore lives as long as the read.
  const ExportTable table = *exportTable_;
  const MetricDetailServicesPtr services = services_;
  std::exception_ptr failure;
  std::vector<QStringList> rows;
  // The exception is kept and dealt with after the block, so success and failure both pass the
  // check that the page is still shown and the reset of the exporting flag.
  try {
    auto job = table.rows();
    rows = co_await std::move(job);
  } catch (...) {
    failure = std::current_exception();
  }
  // No member may be used before this: the read can outlast the page.
  if (!ScreenState::stillShown(self)) co_return;
  exporting_ = false;
  Q_EMIT frameChanged();
  if (failure) {
    services_->notice(this, UserMessages::friendly(failure, QStringLiteral("generate the Excel")));
    co_return;
  }
  // Navigation arguments are variants, so each row is wrapped in one. The same rows also go into
  // the file's bytes just below, so the table shown and the file agree.
  QVariantList cells;
  for (const QStringList& r : rows) cells << QVariant(r);
  const QVariantMap args{{QStringLiteral("companyName"), name},
                         {QStringLiteral("fileName"), csvFileName(name, table.fileStem)},
                         {QStringLiteral("bytes"), ExcelExportScreen::csvBytes(table.headers, rows, table.title + QStringLiteral(" - ") + name)},
                         {QStringLiteral("fromYmd"), metricDetailYmd(period_.start().date())},
                         {QStringLiteral("toYmd"), metricDetailYmd(period_.end().date())},
                         {QStringLiteral("tableTitle"), table.title},
                         {QStringLiteral("headers"), table.headers},
                         {QStringLiteral("rows"), cells}};
  auto pushing = services->push(ScreenIds::metricExcelExport, args);
  co_await std::move(pushing);
}

void MetricDetailScreenState::openPdfExport() {
  // No report for a made-up company: without one there is nothing true to print.
  if (!company_) {
    services_->notice(this, QStringLiteral("No company selected. Please select a company first."));
    return;
  }
  // A second request while an export is running is ignored, so the cards of two captures cannot
  // mix.
  if (exporting_) return;
  exporting_ = true;
  // Cards are appended as they arrive, so the list has to be empty before the view is asked for
  // new ones.
  captured_.clear();
  Q_EMIT frameChanged();
  // The work now passes to the view. exporting_ stays set until cardsCaptured() or captureFailed()
  // is called.
  Q_EMIT captureRequested(int(chartType_));
}

void MetricDetailScreenState::addCapturedCard(const QVariant& given) {
  // A card that arrives after the capture has ended is dropped.
  if (!exporting_) return;
  // A value that comes from QML script can be wrapped in a QJSValue, and the checks below need the
  // type inside it.
  const QVariant v = given.metaType() == QMetaType::fromType<QJSValue>() ? given.value<QJSValue>().toVariant() : given;
  // Bytes are taken as an already encoded card and get no white frame.
  if (v.metaType() == QMetaType::fromType<QByteArray>()) {
    captured_ << v.toByteArray();
    return;
  }
  // The card with 5 points of white above and below, as the report prints it.
  const QImage card = v.value<QImage>();
  // Points become pixels through the image's pixel ratio: at 2 the margin is 10 pixels, so a card
  // 100 pixels high gets a frame of 120.
  const int pad = int(std::lround(5 * std::max<qreal>(1, card.devicePixelRatio())));
  QImage framed(card.width(), card.height() + 2 * pad, QImage::Format_ARGB32);
  framed.fill(Qt::white);
  if (!card.isNull()) {
    QPainter painter(&framed);
    painter.drawImage(QPoint(0, pad), card);
  }
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (card.isNull() || !framed.save(&buffer, "PNG")) {
    vlog::print(QStringLiteral("MetricDetail · a card image could not be encoded · ") + QString::fromLatin1(v.typeName()));
    // A save that failed part way may have written something, so the bytes are emptied to mark the
    // card as failed.
    bytes.clear();
  }
  // A failed card is added too, as an empty entry; cardsCaptured() looks for those and then
  // refuses the whole report.
  captured_ << bytes;
}

void MetricDetailScreenState::cardsCaptured() {
  if (!exporting_ || !isShown()) return;
  if (std::any_of(captured_.begin(), captured_.end(), [](const QByteArray& b) { return b.isEmpty(); })) {
    captured_.clear();
    // exporting_ must still be set here, because captureFailed() returns at once without it and
    // the user would see no notice. That is why the flag is cleared only further down on the good
    // path.
    captureFailed(QStringLiteral("The report cards could not be drawn."));
    return;
  }
  exporting_ = false;
  Q_EMIT frameChanged();
  QVariantList pngs;
  for (const QByteArray& b : captured_) pngs << b;
  // The images now live in `pngs`; the member is emptied so that it does not hold them until the
  // next export.
  captured_.clear();
  const QVariantMap args{{QStringLiteral("companyName"), company_ ? company_->companyName : QString()},
                         {QStringLiteral("metric"), reportMetricId(metric_)},
                         {QStringLiteral("value"), valueMap()},
                         {QStringLiteral("fromYmd"), metricDetailYmd(period_.start().date())},
                         {QStringLiteral("toYmd"), metricDetailYmd(period_.end().date())},
                         {QStringLiteral("images"), pngs}};
  launchAndLog(services_->push(ScreenIds::metricPdfExport, args), QStringLiteral("MetricDetail · "));
}

// Ends a capture that the view or cardsCaptured() gave up on. With no capture running it does
// nothing, so a repeated call shows no second notice.
void MetricDetailScreenState::captureFailed(const QString& why) {
  if (!exporting_ || !isShown()) return;
  exporting_ = false;
  Q_EMIT frameChanged();
  // The reason is wrapped in an error object because friendly() is given errors, here by the
  // address of a local that lives through the call.
  const VelmoraError error(why);
  services_->notice(this, UserMessages::friendly(&error, QStringLiteral("capture this screen")));
}

QString MetricDetailScreenState::title() const { return metricStyle(metric_).title; }

QString MetricDetailScreenState::closingText() const { return QStringLiteral("Closing: ") + dmy(period_.end().date()); }

// Gives back the selection the user applied as long as it still matches the period's dates, so
// details beyond the two dates are not lost. Once the period has changed in another way, a
// selection is built from the dates alone.
FinalDateSelection MetricDetailScreenState::periodSelection() const {
  const QString from = metricDetailYmd(period_.start().date()), to = metricDetailYmd(period_.end().date());
  if (lastApplied_ && lastApplied_->value(QStringLiteral("fromYmd")).toString() == from &&
      lastApplied_->value(QStringLiteral("toYmd")).toString() == to)
    return finalSelectionFromMap(*lastApplied_);
  return FinalDateSelection::fromDateTimes(period_.start().date(), period_.end().date());
}

QString MetricDetailScreenState::noCompanyText() const {
  return company_ ? QString() : QStringLiteral("Pick a company to see its figures.");
}

MetricValueView MetricDetailScreenState::valueView() const {
  return {value_.value, value_.unitLabel, value_.subtitle, value_.change, value_.isPositive};
}

// The same five fields as valueView(), as a map that can travel in the PDF page's arguments.
QVariantMap MetricDetailScreenState::valueMap() const {
  return {{QStringLiteral("value"), value_.value},
          {QStringLiteral("unitLabel"), value_.unitLabel},
          {QStringLiteral("subtitle"), value_.subtitle},
          {QStringLiteral("change"), value_.change},
          {QStringLiteral("isPositive"), value_.isPositive}};
}

// name() gives the colour without its alpha, so 0xFF2D8BE0 becomes "#2d8be0". Both placeholders
// are filled by one arg() call, so the icon's own text is not searched for placeholders again.
QString MetricDetailScreenState::iconSvg() const {
  const MetricStyle& s = metricStyle(metric_);
  return QStringLiteral(
             "<svg xmlns='http://www.w3.org/2000/svg' width='24' height='24' viewBox='0 0 24 24' fill='none' "
             "stroke='%1' stroke-width='2' stroke-linecap='round' stroke-linejoin='round'>%2</svg>")
      .arg(QColor::fromRgba(s.iconColour).name(), s.iconSvg);
}

// Reads the brightness on each call, so the view has to ask again after the theme changes.
QColor MetricDetailScreenState::iconBackground() const { return iconBgColor(metric_, AppBrightness::instance().dark()); }

// An unset text becomes an invalid variant, which QML sees as undefined, so the view can tell it
// from an empty line.
QVariant MetricDetailScreenState::exactLine() const { return exact_ ? QVariant(*exact_) : QVariant(); }
QVariant MetricDetailScreenState::comparisonLine() const { return comparison_ ? QVariant(*comparison_) : QVariant(); }

QVariant MetricDetailScreenState::metaMap() const {
  if (!meta_) return QVariant();
  return QVariantMap{{QStringLiteral("id"), meta_->id},
                     {QStringLiteral("label"), meta_->label},
                     {QStringLiteral("info"), meta_->info},
                     {QStringLiteral("includes"), meta_->includes},
                     {QStringLiteral("excludes"), meta_->excludes},
                     {QStringLiteral("gstBasis"), QStringLiteral("notApplicable")},
                     {QStringLiteral("timeBasis"), meta_->timeBasis == TimeBasis::asOn ? QStringLiteral("asOn") : QStringLiteral("periodFlow")},
                     {QStringLiteral("basis"), meta_->basis},
                     {QStringLiteral("caveats"), meta_->caveats}};
}

QString MetricDetailScreenState::fromText() const { return dmy(period_.start().date()); }
QString MetricDetailScreenState::toText() const { return dmy(period_.end().date()); }

QString MetricDetailScreenState::emptyChartText() const {
  // Tells a figure that was held back apart from a period that simply has no points.
  return withheld_ ? QStringLiteral("NA") : QStringLiteral("No data for selected period");
}

// A loaded chart has exactly one legend entry, but start() clears the legend, so the first entry
// is read only when it exists.
QString MetricDetailScreenState::legendLabel() const { return chart_.legend.empty() ? QString() : chart_.legend.front().label; }
QColor MetricDetailScreenState::legendColor() const {
  return chart_.legend.empty() ? QColor() : chart_.legend.front().colour;
}
