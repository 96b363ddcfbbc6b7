// The phone detail screens' exports over the large books synced into the cloud stand-in, program time:
//   (a) the stock CSV of every item as on the books' last day: the export reply, as it leaves the route, read
//       into rows and written as the CSV's bytes; goal: under 300 ms;
//   (b) the metric report PDF: the metric screen's five cards captured offscreen at 390x844 and the PDF made
//       from them, "Share as PDF" to the document's bytes; goal: under 2 s.
// Last run (shared machine under load, medians of 5), large books (100,067 vouchers, 400 items, synced in about
// 95 s): (a) 400 rows, 0.8 ms from the reply (39.6 ms with the stand-in's answer), met; (b) 59.3 ms from the
// tap, the PDF itself 13.7 ms, met.
//   bench_phone_details   (VELMORA_BENCH_RUNS: runs per figure, 5 by default; VELMORA_BENCH_BOOKS)
#include <nlohmann/json.hpp>

#include "app_state/app_state.h"
#include "bench_kit.h"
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
  AppState::setSelectedCompany(std::nullopt);
  return 0;
}
