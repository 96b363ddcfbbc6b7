// The phone detail screens over the large books synced into the cloud stand-in, program time:
//   (a) the stock CSV of every item as on the books' last day: the export reply, as it leaves the route, read
//       into rows and written as the CSV's bytes; goal: under 300 ms;
//   (b) the metric report PDF: the metric screen's five cards captured offscreen at 390x844 and the PDF made
//       from them, "Share as PDF" to the document's bytes; goal: under 2 s;
//   (c) the metric screen of each metric, offscreen at 390x844, from its replies handed back at once to the
//       first frame with all its rows (the value card, both charts, the heads and the top list; for sales its
//       late comparison too), over the books' first year (stock as on its last day); the replies are recorded
//       from the stand-in with each size of books synced, then held by a gate until the page has drawn its
//       first frame (one of 256 KB or more made on a pooled thread, as the cloud client parses it there), small
//       and large in turn; goal: the large books' figure at most twice the small books';
//   (d) "Show more" on the large books' year of receipt parties (every party a row) to the frame (the main
//       thread's share; the software-drawn end beside it); goal: under 16 ms.
// Last run (shared machine, load about 7, medians of 7), large books (100,067 vouchers, 400 items, synced in
// 89 s) against small (48 vouchers): (a) 400 rows, 0.7 ms from the reply (38.4 ms with the stand-in's answer),
// met; (b) 68.0 ms from the tap, the PDF itself 15.3 ms, met; (c) sales 1.04 times, purchase 1.11, profit
// 1.04, receivable 1.06, payable 1.04, receipts 24.8 against 15.2 ms (1,198 parties) 1.63, payments 17.8
// against 14.4 ms (309 parties) 1.23, gst 1.05, stock 1.03: met; (d) median 1.87 ms, worst 5.16 ms: met.
//   bench_phone_details   (VELMORA_BENCH_RUNS: runs per figure, 5 by default; VELMORA_BENCH_BOOKS)
#include <nlohmann/json.hpp>

#include "app_state/app_state.h"
#include "bench_books.h"
#include "bench_cloud.h"
#include "bench_kit.h"
#include "frame_clock.h"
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
#include <QThreadPool>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <qcoro/qcorosignal.h>

#include <cstdio>
#include <functional>
#include <future>
#include <map>
#include <set>
#include <memory>

namespace {

using namespace home_books_cloud;
using namespace Qt::StringLiterals;
using namespace bench_kit;

using Cloud = bench_cloud::SyncedCloud<HomeBooksCloud>;

// Holds a page's replies until the bench hands them over; the calls made after that are answered at once.
class Gate : public QObject {
  Q_OBJECT
 public:
  bool isOpen = false;
  void open() {
    isOpen = true;
    Q_EMIT opened();
  }
 Q_SIGNALS:
  void opened();
};

// The replies of one size of books, by call and parameters, recorded from the stand-in; a reply refused or
// failed is kept as its message and thrown again.
struct Recorded {
  struct Reply {
    Json value;
    QString error;
    size_t bytes = 0;  // its text's length
  };
  std::map<std::string, Reply> replies;
  QStringList failures;
  std::set<std::string>* asking = nullptr;  // the calls of the screen being recorded
  static std::string key(const QString& name, const Json& params) { return name.toStdString() + ' ' + params.dump(); }

  CallRoutePtr recorder(const CallRoutePtr& cloud) {
    return makeCallRoute([this, cloud](QString name, Json params) -> QCoro::Task<Json> {
      const std::string k = key(name, params);
      if (asking) asking->insert(k);
      if (const auto it = replies.find(k); it == replies.end()) {
        Reply r;
        try {
          r.value = co_await cloud->call(name, std::move(params));
          r.bytes = r.value.dump().size();
        } catch (const std::exception& e) {
          r.error = QString::fromUtf8(e.what());
          failures << name + u": "_s + r.error;
        }
        replies[k] = std::move(r);
      }
      const Reply& r = replies[k];
      if (!r.error.isEmpty()) throw std::runtime_error(r.error.toStdString());
      co_return r.value;
    });
  }
};

// One page's replies, copied before the clock starts and moved out as a parsed reply would be; all handed back
// when the gate opens.
struct Replay {
  Gate gate;
  std::map<std::string, Recorded::Reply> ready;
  int misses = 0;
  // The replies of the calls `keys`, one screen's.
  Replay(const Recorded& r, const std::set<std::string>& keys) {
    // A reply of 256 KB or more made on a pooled thread, as the cloud client parses one there: its rows then
    // live in that thread's heap.
    for (const std::string& k : keys) {
      const Recorded::Reply& reply = r.replies.at(k);
      if (reply.bytes < 256 * 1024) {
        ready[k] = reply;
        continue;
      }
      // Waited for with a promise: a QFuture's wait would run the copy here when no pooled thread has taken it.
      Recorded::Reply* slot = &ready[k];
      std::promise<void> copied;
      QThreadPool::globalInstance()->start([slot, &reply, &copied] {
        *slot = reply;
        copied.set_value();
      });
      copied.get_future().wait();
    }
  }
  CallRoutePtr route() {
    return makeCallRoute([this](QString name, Json params) -> QCoro::Task<Json> {
      const std::string k = Recorded::key(name, params);
      if (!gate.isOpen) co_await qCoro(&gate, &Gate::opened);
      const auto it = ready.find(k);
      if (it == ready.end()) {
        ++misses;
        throw std::runtime_error("not recorded: " + k);
      }
      if (!it->second.error.isEmpty()) throw std::runtime_error(it->second.error.toStdString());
      co_return std::move(it->second.value);
    });
  }
};

const QString kComparisonLoading = u"last year loading…"_s;

// Every row in: the first load over, and for sales its late comparison landed with the top list.
bool allRowsIn(MetricDetailScreenState* s) {
  if (s->firstLoad()) return false;
  return s->metric() != ReportMetric::sales || (s->comparisonLine().toString() != kComparisonLoading && s->topCount() > 0);
}

// One size of books: its company, the moment its screens open at, the first year, and every reply.
struct Sample {
  AppCompany company;
  QDateTime now;
  QString fromYmd, toYmd;
  size_t vouchers = 0;
  Recorded recorded;
  std::map<ReportMetric, std::set<std::string>> asked;  // each metric screen's calls
  Replay replay(ReportMetric m) const { return Replay(recorded, asked.at(m)); }
};

struct Shown {
  double ms = -1;
  int topRows = 0, chartPoints = 0, comboPoints = 0, heads = 0;
  bool withheld = false, failed = false;
  QString exact, comparison;
};

// The metric screen's outside: a fixed clock, pushes kept in `pushed` (when given) and done at once, notices
// dropped when `quiet` (else the program's own).
class BenchMetricServices final : public MetricDetailServices {
 public:
  BenchMetricServices(CallRoutePtr call, QDateTime now, QVariantMap* pushed, bool quiet)
      : MetricDetailServices(std::move(call)), now_(std::move(now)), pushed_(pushed), quiet_(quiet) {}
  QDateTime now() override { return now_; }
  QCoro::Task<void> push(QString, QVariantMap args) override {
    if (pushed_) *pushed_ = args;
    co_return;
  }
  void notice(QObject* context, QString text) override {
    if (!quiet_) MetricDetailServices::notice(context, std::move(text));
  }

 private:
  QDateTime now_;
  QVariantMap* pushed_;
  bool quiet_;
};

// The metric screen made over `services` in `window`, with `properties` set before it completes; none when its
// QML does not load.
struct MetricPage {
  MetricDetailScreenState* state = nullptr;
  std::unique_ptr<QQuickItem> root;
};
MetricPage makeMetricPage(QQmlEngine& engine, QQuickWindow& window, const MetricDetailServicesPtr& services,
                          const QVariantMap& properties) {
  QQmlComponent component(&engine, QUrl(u"qrc:/Velmora/Mobile/MetricDetailScreen.qml"_s));
  QObject* made = component.beginCreate(engine.rootContext());
  if (!made) {
    std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
    return {};
  }
  for (auto it = properties.begin(); it != properties.end(); ++it) made->setProperty(it.key().toUtf8().constData(), it.value());
  MetricPage page;
  page.state = qobject_cast<MetricDetailScreenState*>(made->property("screenState").value<QObject*>());
  page.state->setServices(services);
  component.completeCreate();
  page.root.reset(qobject_cast<QQuickItem*>(made));
  page.root->setParentItem(window.contentItem());
  page.root->setSize(QSizeF(390, 844));
  window.show();
  return page;
}

// Opens the metric screen over `route`, lets it draw its waiting frame, then (with `gate`) hands back every reply
// at once and times it to the first frame with all rows. Without a gate the replies flow as they come.
Shown openMetric(QQmlEngine& engine, const Sample& sample, ReportMetric metric, const CallRoutePtr& route, Gate* gate,
                 const std::function<void(QQuickWindow&, QQuickItem&)>& then = {}) {
  AppState::setSelectedCompany(sample.company);
  const auto services = std::make_shared<BenchMetricServices>(route, sample.now, nullptr, true);
  QQuickWindow window;
  window.resize(390, 844);
  QVariantMap properties{{u"metric"_s, reportMetricId(metric)}};
  if (metric != ReportMetric::stock) {
    properties.insert(u"filter"_s, u"custom"_s);
    properties.insert(u"fromYmd"_s, sample.fromYmd);
    properties.insert(u"toYmd"_s, sample.toYmd);
  }
  MetricPage page = makeMetricPage(engine, window, services, properties);
  if (!page.state) std::exit(1);
  MetricDetailScreenState* state = page.state;
  std::unique_ptr<QQuickItem>& root = page.root;
  Shown shown;
  if (gate) {
    bench_frame::drawNow(&window);
    QElapsedTimer t;
    t.start();
    gate->open();
    spinUntil([&] { return allRowsIn(state) || state->failed(); }, 30000);
    bench_frame::drawNow(&window);
    shown.ms = msSince(t);
  } else {
    spinUntil([&] { return allRowsIn(state) || state->failed(); });
  }
  shown.failed = state->failed() || !allRowsIn(state);
  shown.topRows = state->topCount();
  shown.chartPoints = state->chartPoints()->rowCount();
  shown.comboPoints = state->comboPoints()->rowCount();
  shown.heads = state->heads()->rowCount();
  shown.withheld = state->withheld();
  shown.exact = state->exactLine().toString();
  shown.comparison = state->comparisonLine().toString();
  if (then && !shown.failed) then(window, *root);
  return shown;
}

// As a user opens one page after another: what a page left to free on a pooled thread is freed before the next
// opens.
void settleBetweenRuns() {
  QElapsedTimer t;
  t.start();
  spinUntil([&] { return t.elapsed() > 100; });
  QThreadPool::globalInstance()->waitForDone();
}

const ReportMetric kMetrics[] = {ReportMetric::sales,    ReportMetric::purchase, ReportMetric::profit,
                                 ReportMetric::receivable, ReportMetric::payable,  ReportMetric::receipts,
                                 ReportMetric::payments, ReportMetric::gst,      ReportMetric::stock};

// The metrics the books answer: their figure, chart and top list must be on screen, not "NA".
bool answered(ReportMetric m) {
  return m == ReportMetric::sales || m == ReportMetric::purchase || m == ReportMetric::receipts || m == ReportMetric::payments ||
         m == ReportMetric::stock;
}

// Records every metric screen's replies over the synced books, and checks the screens showed the books.
void record(QQmlEngine& engine, const sb::Books& books, const CallRoutePtr& cloud, Sample& out) {
  out.company.companyGuid = qs(books.company.guid);
  out.company.companyName = qs(books.company.name);
  const QDate first = day(books.company.startingFrom);
  out.fromYmd = first.toString(u"yyyyMMdd"_s);
  out.toYmd = first.addYears(1).addDays(-1).toString(u"yyyyMMdd"_s);
  out.now = QDateTime(first.addYears(1).addDays(-1), QTime(12, 0));
  out.vouchers = books.vouchers.size();
  const CallRoutePtr route = out.recorded.recorder(cloud);
  for (const ReportMetric m : kMetrics) {
    out.recorded.asking = &out.asked[m];
    const Shown s = openMetric(engine, out, m, route, nullptr);
    const bool whole = !s.failed && s.comboPoints > 0 && s.heads > 0 &&
                       (!answered(m) || (!s.withheld && s.topRows > 0 && s.chartPoints > 0));
    if (!whole) {
      std::fprintf(stderr, "the %s books' %s screen did not show them (failed %d, withheld %d, %d top rows, %d chart points, %d combo points, %d heads)\n",
                   sb::sizeName(books.size), qPrintable(reportMetricId(m)), int(s.failed), int(s.withheld), s.topRows, s.chartPoints,
                   s.comboPoints, s.heads);
      for (const QString& f : out.recorded.failures) std::fprintf(stderr, "  %s\n", qPrintable(f));
      std::exit(1);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  bench_kit::offscreenUnlessSet();
  bench_frame::zeroUpdateIdleTime();
  QGuiApplication app(argc, argv);
  OnbMotion::setAnimationsOff(true);
  const auto [runs, size] = bench_kit::asked(5);
  auto [cloud, books] = bench_books::putIntoNewCloud<Cloud>(size, true);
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
    const QDateTime now(day(books.company.endingAt), QTime(12, 0));
    const auto services = std::make_shared<BenchMetricServices>(nullptr, now, &pushed, false);
    QQuickWindow window;
    window.resize(390, 844);
    MetricPage page = makeMetricPage(engine, window, services, {{u"metric"_s, u"stock"_s}});
    if (!page.state) return 1;
    MetricDetailScreenState* state = page.state;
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
  // (c) Each metric screen from its replies to the first frame with all rows, large books against small.
  bool allMet = csv < 300 && pdf < 2000;
  Sample large, small;
  record(engine, books, clientRoute(*cloud->client), large);
  cloud.reset();
  {
    // The small books alone in a fresh stand-in, synced as the large ones were.
    auto smallCloud = std::make_unique<Cloud>();
    const sb::Books smallBooks = sb::generate(1, sb::Size::Small);
    smallCloud->put(smallBooks);
    record(engine, smallBooks, clientRoute(*smallCloud->client), small);
  }
  for (const ReportMetric m : kMetrics) {
    // Small and large in turn, so a change in the machine's load falls on both.
    const auto once = [&](const Sample& sample, Shown& last) {
      Replay replay = sample.replay(m);
      last = openMetric(engine, sample, m, replay.route(), &replay.gate);
      if (last.failed || replay.misses) {
        std::fprintf(stderr, "the %s screen did not load from its recorded replies (%d not recorded)\n", qPrintable(reportMetricId(m)),
                     replay.misses);
        std::exit(1);
      }
      settleBetweenRuns();
      return last.ms;
    };
    Shown s, l;
    std::vector<double> sv, lv;
    for (int i = 0; i < runs + 1; ++i) {
      const double a = once(small, s), b = once(large, l);
      if (i > 0) sv.push_back(a), lv.push_back(b);  // the first run makes the page's types
    }
    const double sm = median(sv), lm = median(lv);
    const bool met = lm <= 2 * sm;
    allMet = allMet && met;
    std::printf("(c) %-10s large %6.1f ms (%2d top rows, %2d chart points) against small %6.1f ms (%2d, %2d): %.2f times; goal at most 2: %s\n",
                qPrintable(reportMetricId(m)), lm, l.topRows, l.chartPoints, sm, s.topRows, s.chartPoints, lm / sm, verdict(met));
  }

  // (d) "Show more" on the year's receipts of the large books: five more parties to the frame.
  {
    std::vector<double> ready, drawn;
    int parties = 0;
    for (int i = 0; i < runs; ++i) {
      Replay replay = large.replay(ReportMetric::receipts);
      const Shown s = openMetric(engine, large, ReportMetric::receipts, replay.route(), &replay.gate, [&](QQuickWindow& w, QQuickItem& page) {
        auto* more = page.findChild<QObject*>(u"metric-show-more"_s);
        if (!more) {
          std::fprintf(stderr, "the receipts screen has no Show more\n");
          std::exit(1);
        }
        bench_frame::FrameClock clock(&w);
        clock.settle();
        for (int tap = 0; tap < 4; ++tap) {
          const bench_frame::StepTime t = clock.time([&] { QMetaObject::invokeMethod(more, "clicked"); });
          ready.push_back(t.readyMs);
          drawn.push_back(t.drawnMs);
        }
      });
      parties = s.topRows;
      settleBetweenRuns();
    }
    const double m = median(ready), worst = *std::max_element(ready.begin(), ready.end());
    allMet = allMet && m < 16;
    std::printf("(d) Show more over %d receipt parties: median %.2f ms, worst %.2f ms (drawn %.2f ms); goal under 16 ms: %s\n", parties, m,
                worst, median(drawn), verdict(m < 16));
  }
  AppState::setSelectedCompany(std::nullopt);
  return allMet ? 0 : 1;
}

#include "phone_details.moc"
