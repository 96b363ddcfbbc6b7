// The phone detail screens' exports over the large books synced into the cloud stand-in, program time:
//   (a) the stock CSV of every item as on the books' last day: the export reply, as it leaves the route, read
//       into rows and written as the CSV's bytes; goal: under 300 ms;
//   (b) the metric report PDF: the metric screen's five cards captured offscreen at 390x844 and the PDF made
//       from them, "Share as PDF" to the document's bytes; goal: under 2 s.
// Last run (shared machine under load, medians of 5), large books (100,067 vouchers, 400 items, synced in about
// 95 s): (a) 400 rows, 0.8 ms from the reply (39.6 ms with the stand-in's answer), met; (b) 59.3 ms from the
// tap, the PDF itself 13.7 ms, met.
//   (c) the metric detail screen (sales, its late comparison included, and stock) from its replies to the first
//       frame with all its rows, offscreen at 390x844, over the books' first year (stock as on its last day):
//       the replies recorded from the stand-in over each size of
//       books, then handed back at once; goal: large books at most twice the small books'.
//   bench_phone_details   (VELMORA_BENCH_RUNS: runs per figure, 5 by default; VELMORA_BENCH_BOOKS)
#include <nlohmann/json.hpp>

#include "app_state/app_state.h"
#include "bench_kit.h"
#include "frame_clock.h"
#include "core/call_route.h"
#include "services/api/cloud_route.h"
#include "kits/report/views/onb_motion.h"
#include "models/data_model.h"
#include "models/date_range_filter.h"
#include "models/report_value.h"
#include "screens/mobile/analytics_sources.h"
#include "screens/mobile/export_screens.h"
#include "screens/mobile/metric_detail_screen.h"
#include "services/documents/pdf_export_service.h"
#include "tests/home_figures/home_books_cloud.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <cstdio>
#include <memory>

namespace {

using namespace home_books_cloud;
using namespace Qt::StringLiterals;
using namespace bench_kit;

struct Cloud final : HomeBooksCloud {
  void TestBody() override {}
  void put(const sb::Books& b) { syncBooks(b); }
};

// One screen's replies, by call and parameters, recorded from the stand-in.
struct Recorded {
  std::map<std::string, Json> replies;
  int misses = 0;
  static std::string key(const QString& name, const Json& params) { return name.toStdString() + ' ' + params.dump(); }
  CallRoutePtr recorder() {
    const CallRoutePtr cloud = cloudRoute();
    return makeCallRoute([this, cloud](QString name, Json params) -> QCoro::Task<Json> {
      const std::string k = key(name, params);
      Json reply = co_await cloud->call(std::move(name), std::move(params));
      replies[k] = reply;
      co_return reply;
    });
  }
  CallRoutePtr replay() {
    return makeCallRoute([this](QString name, Json params) -> QCoro::Task<Json> {
      const auto it = replies.find(key(name, params));
      if (it == replies.end()) {
        ++misses;
        throw std::runtime_error("not recorded: " + name.toStdString());
      }
      co_return it->second;
    });
  }
};

const QString kComparisonLoading = u"last year loading…"_s;

// Every row in: the first load over, and for sales its late comparison landed with the top list.
bool allRowsIn(MetricDetailScreenState* s, const QString& metric) {
  if (s->firstLoad()) return false;
  return metric != u"sales"_s || (s->comparisonLine().toString() != kComparisonLoading && s->topCount() > 0);
}

// Opens the metric screen over `route` and times it to its first frame with all rows.
// Sales over the books' first year, stock as on its last day.
double metricToFrame(QQmlEngine& engine, const QString& metric, const QDateTime& now, const CallRoutePtr& route, int* topCount,
                     const QString& fromYmd, const QString& toYmd) {
  MetricDetailServices services = MetricDetailServices::defaults();
  services.call = route;
  services.now = [now] { return now; };
  services.push = [](QString, QVariantMap) -> QCoro::Task<void> { co_return; };
  QElapsedTimer t;
  t.start();
  QQuickWindow window;
  window.resize(390, 844);
  QQmlComponent component(&engine, QUrl(u"qrc:/Velmora/Mobile/MetricDetailScreen.qml"_s));
  QObject* made = component.beginCreate(engine.rootContext());
  if (!made) {
    std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
    std::exit(1);
  }
  made->setProperty("metric", metric);
  if (metric == u"sales"_s) {
    made->setProperty("filter", u"custom"_s);
    made->setProperty("fromYmd", fromYmd);
    made->setProperty("toYmd", toYmd);
  }
  auto* state = qobject_cast<MetricDetailScreenState*>(made->property("screenState").value<QObject*>());
  state->setServices(services);
  component.completeCreate();
  std::unique_ptr<QQuickItem> root(qobject_cast<QQuickItem*>(made));
  root->setParentItem(window.contentItem());
  root->setSize(QSizeF(390, 844));
  window.show();
  spinUntil([&] { return allRowsIn(state, metric); }, 60000);
  bench_frame::drawNow(&window);
  const double ms = msSince(t);
  if (state->failed() || !allRowsIn(state, metric)) {
    std::fprintf(stderr, "the %s screen did not load (failed %d, loading %d, comparison \"%s\", %d top rows)\n", qPrintable(metric),
                 int(state->failed()), int(state->firstLoad()), qPrintable(state->comparisonLine().toString()), state->topCount());
    std::exit(1);
  }
  if (topCount) *topCount = state->topCount();
  return ms;
}

// One size of books: the company, the moment the screen opens at, and each metric's recorded replies.
struct Sample {
  AppCompany company;
  QDateTime now;
  QString fromYmd, toYmd;
  std::map<QString, std::unique_ptr<Recorded>> replies;
  size_t vouchers = 0;
};

const QStringList kTimedMetrics{u"sales"_s, u"stock"_s};

void record(QQmlEngine& engine, const sb::Books& books, Sample& out) {
  out.company.companyGuid = qs(books.company.guid);
  out.company.companyName = qs(books.company.name);
  const QDate first = day(books.company.startingFrom);
  out.fromYmd = first.toString(u"yyyyMMdd"_s);
  out.toYmd = first.addYears(1).addDays(-1).toString(u"yyyyMMdd"_s);
  out.now = QDateTime(first.addYears(1).addDays(-1), QTime(12, 0));
  out.vouchers = books.vouchers.size();
  AppState::setSelectedCompany(out.company);
  for (const QString& m : kTimedMetrics) {
    auto r = std::make_unique<Recorded>();
    metricToFrame(engine, m, out.now, r->recorder(), nullptr, out.fromYmd, out.toYmd);
    out.replies[m] = std::move(r);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  OnbMotion::setAnimationsOff(true);
  const int runs = std::max(1, qEnvironmentVariableIsSet("VELMORA_BENCH_RUNS") ? qEnvironmentVariableIntValue("VELMORA_BENCH_RUNS") : 5);
  const sb::Size size = sb::sizeFromName(qEnvironmentVariable("VELMORA_BENCH_BOOKS", u"large"_s).toStdString()).value_or(sb::Size::Large);

  QElapsedTimer total;
  total.start();
  auto cloud = std::make_unique<Cloud>();
  const sb::Books books = sb::generate(1, size);
  cloud->put(books);
  std::printf("%s books synced into the stand-in in %.1f s (%zu vouchers, %zu items)\n", sb::sizeName(size),
              total.nsecsElapsed() / 1e9, books.vouchers.size(), books.stockItems.size());
  const QString company = qs(books.company.guid);
  const QString asOn = qs(books.company.endingAt);

  // (a) The stock CSV.
  std::vector<double> csvMs, wholeMs;
  size_t rowCount = 0, byteCount = 0;
  for (int i = 0; i < runs; ++i) {
    TimedRoute timed;
    QElapsedTimer whole;
    whole.start();
    const AnalyticsSources sources(timed.route);
    const std::vector<AnalyticsRow> items = testing_support::run(sources.stockItems(asOn, company, std::nullopt));
    std::vector<QStringList> rows;
    rows.reserve(items.size());
    for (const AnalyticsRow& r : items) rows.push_back({r.name, analytics_read::sentText(r.exactAmount)});
    const QByteArray bytes = ExcelExportScreen::csvBytes({u"Item"_s, u"Closing value (₹)"_s}, rows,
                                                         u"Stock items - "_s + qs(books.company.name));
    csvMs.push_back(msSince(timed.arrived));
    wholeMs.push_back(msSince(whole));
    rowCount = rows.size();
    byteCount = size_t(bytes.size());
  }
  const double csv = median(csvMs);
  std::printf("(a) stock CSV, %zu rows, %zu bytes: %.1f ms from the reply (with the stand-in's answer %.1f ms); goal 300 ms: %s\n",
              rowCount, byteCount, csv, median(wholeMs), verdict(csv < 300));

  // (b) The metric report PDF from the screen's captured cards.
  AppCompany c;
  c.companyGuid = company;
  c.companyName = qs(books.company.name);
  AppState::setSelectedCompany(c);
  QQmlEngine engine;
  engine.addImportPath(u"qrc:/"_s);
  std::vector<double> pdfMs, makeMs;
  for (int i = 0; i < runs; ++i) {
    QVariantMap pushed;
    MetricDetailServices services = MetricDetailServices::defaults();
    const QDateTime now(day(books.company.endingAt), QTime(12, 0));
    services.now = [now] { return now; };
    services.push = [&pushed](QString, QVariantMap args) -> QCoro::Task<void> {
      pushed = args;
      co_return;
    };
    QQuickWindow window;
    window.resize(390, 844);
    QQmlComponent component(&engine, QUrl(u"qrc:/Velmora/Mobile/MetricDetailScreen.qml"_s));
    QObject* made = component.beginCreate(engine.rootContext());
    if (!made) {
      std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
      return 1;
    }
    made->setProperty("metric", u"stock"_s);
    auto* state = qobject_cast<MetricDetailScreenState*>(made->property("screenState").value<QObject*>());
    state->setServices(services);
    component.completeCreate();
    std::unique_ptr<QQuickItem> root(qobject_cast<QQuickItem*>(made));
    root->setParentItem(window.contentItem());
    root->setSize(QSizeF(390, 844));
    window.show();
    spinUntil([&] { return !state->firstLoad(); });
    QElapsedTimer t;
    t.start();
    state->openPdfExport();
    spinUntil([&] { return !pushed.isEmpty(); }, 30000);
    QList<QByteArray> images;
    for (const QVariant& v : pushed.value(u"images"_s).toList()) images << v.toByteArray();
    QElapsedTimer m;
    m.start();
    Company co;
    co.companyName = c.companyName;
    const ReportValue value{state->value()};
    const QByteArray pdf = testing_support::run(PdfExportService::generateReportPdf(
        images, co, DateRangeFilter::custom(state->period().start(), state->period().end()), ReportMetric::stock, value));
    makeMs.push_back(msSince(m));
    pdfMs.push_back(msSince(t));
    if (pdf.isEmpty() || images.size() != 5) {
      std::fprintf(stderr, "the report was not made (%lld images)\n", static_cast<long long>(images.size()));
      return 1;
    }
  }
  const double pdf = median(pdfMs);
  std::printf("(b) metric PDF, five cards: %.1f ms from the tap (the PDF itself %.1f ms); goal 2000 ms: %s\n", pdf,
              median(makeMs), verdict(pdf < 2000));

  // (c) The metric screen from its replies to the first frame with all rows, large books against small.
  bench_frame::zeroUpdateIdleTime();
  Sample large, small;
  record(engine, books, large);
  {
    // The small books beside the large in the same stand-in, as another company.
    const sb::Books smallBooks = sb::generate(2, sb::Size::Small);
    if (smallBooks.company.guid == books.company.guid) {
      std::fprintf(stderr, "the small books share the large books' company\n");
      return 1;
    }
    cloud->put(smallBooks);
    record(engine, smallBooks, small);
  }
  cloud.reset();
  bool allMet = pdf < 2000 && csv < 300;
  for (const QString& m : kTimedMetrics) {
    const auto timed = [&](Sample& sample, int* rows) {
      AppState::setSelectedCompany(sample.company);
      std::vector<double> v;
      for (int i = 0; i < runs; ++i) v.push_back(metricToFrame(engine, m, sample.now, sample.replies[m]->replay(), rows, sample.fromYmd, sample.toYmd));
      if (sample.replies[m]->misses) {
        std::fprintf(stderr, "the %s screen asked for a reply not recorded\n", qPrintable(m));
        std::exit(1);
      }
      return v;
    };
    int smallRows = 0, largeRows = 0;
    const std::vector<double> s = timed(small, &smallRows), l = timed(large, &largeRows);
    const double sm = median(s), lm = median(l);
    const bool met = lm <= 2 * sm;
    allMet = allMet && met;
    std::printf("(c) metric screen %s to first frame with all rows (%d top rows each): large (%zu vouchers) median %.1f ms, min %.1f ms"
                " against small (%zu vouchers) median %.1f ms, min %.1f ms: %.2f times; goal at most 2 times: %s\n",
                qPrintable(m), largeRows, large.vouchers, lm, *std::min_element(l.begin(), l.end()), small.vouchers, sm,
                *std::min_element(s.begin(), s.end()), lm / sm, verdict(met));
  }
  AppState::setSelectedCompany(std::nullopt);
  return allMet ? 0 : 1;
}
