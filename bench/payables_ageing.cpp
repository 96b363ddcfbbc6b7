// The payables ageing at scale, over the large sample books' open credit bills on the last day of the books:
//   (a) the position check of the largest entries reply (every open bill under its supplier in one band);
//       goal: under 2 µs a row;
//   (b) the ageing columns' records over every creditor: a search keystroke ("a"), "Show 50 more" and a band step,
//       each as the records a rebuild needs (the build, and the layout measured through font metrics); goal:
//       under 16 ms each;
//   (c) the ageing page drawn offscreen at 390x844 over a summary reply in hand: the column-wise and row-wise
//       views' first frame with every creditor (searching "a") against 10 creditors'; goal: at most twice; and
//       in the column-wise view a keystroke, "Show 50 more" and a band step each to their drawn frame; goal: under
//       16 ms each;
//   (d) the books synced into the cloud stand-in as a sync sends them, then the stand-in's answer for the band
//       holding the most bills; goal: under 1 s (VELMORA_BENCH_CLOUD=0 leaves it out).
// A frame here is the window polished and drawn by grabbing it.
// Last run (shared machine, load average about 15 from other helpers' builds), large books up to 31-Mar-2025,
// 300 creditors, 8,973 open credit bills, 7 runs (two runs for the second figures):
//   (a) 900 rows in 0.22 ms, 0.25 µs a row, met;
//   (b) search "a" 4.4 ms, "Show 50 more" 1.5 ms, band step 0.8 ms, met;
//   (c) column-wise 47.0 / 43.5 ms against 34.7 / 30.7 ms, 1.36 / 1.42 times, met; row-wise 32.7 / 33.9 ms against
//       33.4 / 27.4 ms, 0.98 / 1.24 times, met; keystroke 11.4 ms (min 10.4) / 11.5 ms (min 9.4), met; "Show 50
//       more" 4.8 / 13.5 ms (min 4.2 / 4.4: some frames wait on the shared machine), band step 6.0 / 5.6 ms, met.
//       Earlier 15.7-17.3 ms for the keystroke, met only by a hair or NOT met: every build formatted every
//       creditor's cells again (and gave each cell its own tooltip popup); now the cells of a reply are made once
//       per unit with the table's first frame and a tooltip only while a cell is hovered. Before that 29-34 ms:
//       every build copied the reply's ageing section and the matrix laid out each new text with the font;
//   (d) (from the run before, not repeated with these changes) "91+" (7,787 bills, 300 suppliers) 752 ms (min 724), 785 ms (min 757) and 746 ms (min 687) over three
//       runs, met; the first summary 666-1,010 ms. Earlier 1,961 ms, NOT met: the closings joined every line of
//       the company with every voucher's jsonb, and the bill book read every ledger's bills (52,488, both sides);
//       now the creditors' lines and bill lines alone come off the indexes by ledger, their vouchers' days and
//       texts off the columns kept beside the rows (15,704 bills).
//   bench_payables_ageing   (VELMORA_BENCH_RUNS: runs per figure, 7 by default; VELMORA_BENCH_BOOKS)
#include <nlohmann/json.hpp>

#include "bench_app.h"
#include "made_page.h"
#include "bench_kit.h"
#include "frame_clock.h"
#include "final/payables/payables_api.h"
#include "final/payables/payables_columns.h"
#include "final/payables/screen/payables_ageing_screen_state.h"
#include "final/payables/screen/payables_screens.h"
#include "kits/report/views/onb_motion.h"
#include "services/api/cloud_route.h"
#include "standins/cloud/ingest/home_money_routes.h"
#include "tests/customer_ledger/customer_books_cloud.h"
#include "tests/payables_views/payables_books.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQuickTest/quicktest.h>
#include <memory>

#include <QElapsedTimer>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <cstdio>
#include <map>

namespace {

using namespace Qt::StringLiterals;
using namespace bench_kit;
using namespace payables_books;
namespace pc = payables_columns;

// The cloud stand-in with the payables position's routes, over PostgreSQL, as the books test has it.
struct Cloud final : customer_books_cloud::CustomerBooksCloud {
  Cloud() : CustomerBooksCloud({"home_money", "bill_journey"}) {}
  void TestBody() override {}
};

// The ageing page drawn offscreen at 390x844 over a summary reply already in hand (no call).
class DrawnPage {
 public:
  DrawnPage(QQmlEngine& engine, const Json& reply) {
    QQmlComponent component(&engine, QUrl(u"qrc:/Velmora/Final/Payables/PayablesAgeingScreen.qml"_s));
    made_.reset(component.createWithInitialProperties({{u"companyGuid"_s, u"co-1"_s}, {u"companyName"_s, u"Sahyadri"_s},
                                                       {u"asOn"_s, json::textOf(reply["scope"], "as_on")},
                                                       {u"initialAnswer"_s, QString::fromUtf8(json::dump(reply))}}));
    bench_kit::exitUnlessMade(component, made_);
    root_ = qobject_cast<QQuickItem*>(made_.get());
    bench_kit::placeShown(root_, window_);
    frame();
    state_ = qobject_cast<PayablesAgeingScreenState*>(root_->property("screenState").value<QObject*>());
  }
  ~DrawnPage() { root_->setParentItem(nullptr); }
  PayablesAgeingScreenState* state() const { return state_; }
  // The window laid out and drawn.
  void frame() {
    QCoreApplication::processEvents();
    bench_frame::drawNow(&window_);
  }
  // One change to its drawn frame, in ms.
  double time(const std::function<void()>& change) {
    QElapsedTimer t;
    t.start();
    change();
    frame();
    return msSince(t);
  }

 private:
  QQuickWindow window_;
  std::unique_ptr<QObject> made_;
  QQuickItem* root_ = nullptr;
  PayablesAgeingScreenState* state_ = nullptr;
};

// Text measured by font metrics at the kit's sizes.
class MetricsMeasure : public pc::TextMeasure {
 public:
  QSizeF measure(const QString& text, pc::Style style, double lineHeight, std::optional<double> maxWidth) const override {
    QFont f;
    f.setPixelSize(style == pc::Style::chart ? 12 : style == pc::Style::figure ? 16 : 14);
    const QFontMetricsF m(f);
    const QRectF r = m.boundingRect(QRectF(0, 0, maxWidth.value_or(1e6), 1e6), Qt::TextWordWrap, text);
    return {r.width(), r.height() * lineHeight};
  }
};

}  // namespace

int main(int argc, char** argv) {
  bench_kit::PageApp app(argc, argv);
  const auto [runs, size] = bench_kit::asked(7);
  const sb::Books books = sb::generate(1, size);
  std::string last = books.vouchers.front().date;
  for (const sb::Voucher& v : books.vouchers) last = std::max(last, v.date);
  std::set<std::string> creditors;
  std::map<std::string, std::string> guidOf;
  for (const sb::Ledger& l : books.ledgers)
    if (underCreditors(books, l.parent)) {
      creditors.insert(l.name);
      guidOf[l.name] = l.guid;
    }
  const std::vector<OpenBill> open = openCreditBills(books, creditors, last);
  std::printf("%s books up to %s: %zu creditors, %zu open credit bills\n", sb::sizeName(size), last.c_str(), creditors.size(), open.size());

  // (a) Every open bill in one band's supplier rows.
  std::map<std::string, Json> bySupplier;
  for (const OpenBill& b : open) {
    Json& s = bySupplier[b.ledger];
    if (s.is_null())
      s = Json{{"company_guid", "co-1"}, {"ledger_guid", guidOf[b.ledger]}, {"supplier", b.ledger}, {"bills", Json::array()},
               {"drill", {{"selected_ageing_band", "91+"}, {"ledger_guid", guidOf[b.ledger]}}}};
    s["bills"].push_back({{"company_guid", "co-1"}, {"ledger_guid", guidOf[b.ledger]}, {"amount", sb::rupees(b.open())}, {"bill_date", b.date}});
  }
  Json bandRows = Json::array(), exportRows = Json::array();
  for (auto& [name, s] : bySupplier) {
    bandRows.push_back(s);
    exportRows.push_back({{"company_guid", "co-1"}, {"ledger_guid", s["ledger_guid"]}, {"supplier", name}});
  }
  payables_api::PayablesRequest r;
  r.asOn = QString::fromStdString(last);
  r.companyGuid = u"co-1"_s;
  r.view = u"entries"_s;
  r.band = u"91+"_s;
  const Json reply{{"question_id", "payables.position"},
                   {"scope", {{"company_guid", "co-1"}, {"as_on", last}, {"view", "entries"}, {"band", "91+"}}},
                   {"state", "available"},
                   {"owed_rows", exportRows},
                   {"debit_rows", Json::array()},
                   {"position", {{"totals", {{"total_owed", 1}, {"supplier_overpaid_total", 0}}}}},
                   {"ageing", {{"export_rows", exportRows}}},
                   {"entries", {{"band_suppliers", bandRows}}}};
  const double rows = double(2 * exportRows.size() + bandRows.size());
  std::vector<double> checks;
  for (int i = 0; i < runs; ++i) {
    QElapsedTimer t;
    t.start();
    payables_api::check(reply, r);
    checks.push_back(msSince(t));
  }
  const double perRow = median(checks) * 1000.0 / rows;
  std::printf("(a) check of %.0f rows: %.3f ms, %.3f µs a row (goal under 2): %s\n", rows, median(checks), perRow, verdict(perRow < 2));

  // (b) The columns over every creditor with his open bills by band.
  pc::Inputs in;
  in.bandKeys = {u"0-30"_s, u"31-60"_s, u"61-90"_s, u"91+"_s};
  for (const QString& b : in.bandKeys) in.bandWords.insert(b, b + u" days"_s);
  std::map<std::string, Json> rowOf;
  for (const OpenBill& b : open) {
    Json& row = rowOf[b.ledger];
    if (row.is_null())
      row = Json{{"company_guid", "co-1"}, {"ledger_guid", guidOf[b.ledger]}, {"supplier", b.ledger}, {"amount", 0.0},
                 {"band_amounts", Json::object()}, {"band_counts", Json::object()}};
    const std::int64_t age = days(b.date, last);
    const std::string band = age <= 30 ? "0-30" : age <= 60 ? "31-60" : age <= 90 ? "61-90" : "91+";
    row["amount"] = row["amount"].get<double>() + double(b.open()) / 100.0;
    row["band_amounts"][band] = row["band_amounts"].value(band, 0.0) + double(b.open()) / 100.0;
    row["band_counts"][band] = row["band_counts"].value(band, 0) + 1;
  }
  for (auto& [name, row] : rowOf) in.agedRows.push_back(row);
  MetricsMeasure metrics;
  const pc::CachedMeasure measure(metrics);
  // The first frame measures every text; what is timed below is the rebuild after it.
  (void)pc::layout(390 - 32, in, pc::build(in, pc::State{}), false, measure);
  const auto step = [&](const std::function<void(pc::State&)>& change, const pc::State& from) {
    std::vector<double> v;
    for (int i = 0; i < runs; ++i) {
      pc::State s = from;
      QElapsedTimer t;
      t.start();
      change(s);
      const pc::Shown shown = pc::build(in, s);
      const pc::Geometry g = pc::layout(390 - 32, in, shown, s.fullRupees, measure);
      (void)g;
      v.push_back(msSince(t));
    }
    return median(v);
  };
  const double search = step([](pc::State& s) { s.search = u"a"_s; }, pc::State{});
  const double more = step([](pc::State& s) { pc::showMore(s); }, pc::State{});
  pc::State single;
  single.singleBand = true;
  const double band = step([&](pc::State& s) { pc::shift(s, 4, pc::Scroll{}, 1); }, single);
  std::printf("(b) %zu creditors: search \"a\" %.2f ms, \"Show 50 more\" %.2f ms, band step %.2f ms (goal under 16 each): %s\n",
              in.agedRows.size(), search, more, band, verdict(search < 16 && more < 16 && band < 16));

  // (c) The page drawn: each view's first frame over every creditor (searching "a") against 10 creditors', and a
  // keystroke, "Show 50 more" and a band step each to their drawn frame.
  OnbMotion::setAnimationsOff(true);
  registerPayablesScreens();
  QQmlEngine engine;
  engine.addImportPath(u"qrc:/"_s);
  const auto summary = [&](size_t n) {
    Json rows = Json::array(), guids = Json::array();
    Json bandAmounts = Json::object(), bandCounts = Json::object();
    double total = 0;
    for (const Json& row : in.agedRows) {
      if (rows.size() >= n) break;
      Json r = row;
      r["gross_open_bills"] = r["amount"];
      r["unapplied_payments"] = 0;
      r["ties"] = true;
      for (const auto& [b, a] : row["band_amounts"].items()) bandAmounts[b] = bandAmounts.value(b, 0.0) + a.get<double>();
      for (const auto& [b, c] : row["band_counts"].items()) bandCounts[b] = bandCounts.value(b, 0) + c.get<int>();
      total += row["amount"].get<double>();
      rows.push_back(r);
      guids.push_back(r["ledger_guid"]);
    }
    return Json{{"question_id", "payables.position"},
                {"scope", {{"company_guid", "co-1"}, {"as_on", last}, {"view", "summary"}}},
                {"state", "available"},
                {"position", {{"totals", {{"total_owed", total}, {"supplier_overpaid_total", 0}, {"net_payable", total}}}}},
                {"ageing", {{"state", "available"}, {"export_rows", rows},
                            {"totals", {{"bands", Json::array({"0-30", "31-60", "61-90", "91+"})}, {"band_amounts", bandAmounts},
                                        {"band_counts", bandCounts}, {"clock", "billDate"}, {"method", "fifoAdjusted"}, {"amount", total},
                                        {"gross_open_bills", total}, {"unapplied_payments", 0},
                                        {"column_view", {{"aged_ledger_guids", guids}, {"other_ledger_guids", Json::array()},
                                                         {"nil_ledger_guids", Json::array()}}}}}}}};
  };
  const Json ten = summary(10), every = summary(in.agedRows.size());
  { DrawnPage warm(engine, ten); }  // the engine's first compile is not a page's cost
  const auto firstFrame = [&](const Json& reply, const QString& chip, const QString& searchKey, const QString& query) {
    std::vector<double> v;
    for (int i = 0; i < runs; ++i) {
      DrawnPage page(engine, reply);
      if (!query.isEmpty()) page.state()->edit(searchKey, query);
      page.frame();
      v.push_back(page.time([&] { page.state()->tap(chip); }));
    }
    return median(v);
  };
  for (const auto& [chip, key, name] : {std::tuple{u"payables-ageing-view-columns"_s, u"payables-columns-search"_s, "column-wise"},
                                        std::tuple{u"payables-ageing-view-rows"_s, u"payables-details-search"_s, "row-wise"}}) {
    const double small = firstFrame(ten, chip, key, {});
    const double big = firstFrame(every, chip, key, u"a"_s);
    std::printf("(c) %s first frame: every creditor searching \"a\" %.1f ms against 10 creditors %.1f ms, %.2f times (goal at most 2): %s\n",
                name, big, small, big / small, verdict(big <= 2 * small));
  }
  std::vector<double> keys, mores, steps;
  for (int i = 0; i < runs; ++i) {
    DrawnPage page(engine, every);
    page.state()->tap(u"payables-ageing-view-columns"_s);
    page.frame();
    keys.push_back(page.time([&] { page.state()->edit(u"payables-columns-search"_s, u"a"_s); }));
    page.time([&] { page.state()->edit(u"payables-columns-search"_s, QString()); });
    mores.push_back(page.time([&] { page.state()->tap(u"payables-columns-more"_s); }));
    steps.push_back(page.time([&] { page.state()->tap(u"payables-columns-older"_s); }));
  }
  std::printf("(c) drawn, %zu creditors: keystroke \"a\" %.1f ms (min %.1f), \"Show 50 more\" %.1f ms (min %.1f), band step %.1f ms "
              "(min %.1f) (goal under 16 each): %s\n",
              in.agedRows.size(), median(keys), *std::min_element(keys.begin(), keys.end()), median(mores),
              *std::min_element(mores.begin(), mores.end()), median(steps), *std::min_element(steps.begin(), steps.end()),
              verdict(median(keys) < 16 && median(mores) < 16 && median(steps) < 16));

  // (d) The stand-in's largest band: the books synced as a sync sends them, then the entries of the band holding
  // the most bills, every supplier with his bills.
  if (qEnvironmentVariable("VELMORA_BENCH_CLOUD") == u"0"_s) return 0;
  QElapsedTimer synced;
  synced.start();
  auto cloud = std::make_unique<Cloud>();
  cloud->upload(books);
  testing_support::run(cloud->service->setCompanySyncProcess(cloud->company, u"complete"_s));
  std::printf("(d) books synced into the stand-in in %.1f s\n", synced.nsecsElapsed() / 1e9);
  payables_api::PayablesRequest ask;
  ask.asOn = QString::fromStdString(last);
  ask.companyGuid = cloud->company;
  QElapsedTimer summaryTime;
  summaryTime.start();
  const Json position = testing_support::run(PayablesApi(cloudRoute()).load(ask));
  std::printf("(d) the stand-in's summary: %.0f ms\n", msSince(summaryTime));
  const Json& counts = position["ageing"]["totals"]["band_counts"];
  std::string largest;
  for (const auto& [b, c] : counts.items())
    if (c.is_number() && (largest.empty() || c.get<double>() > counts[largest].get<double>())) largest = b;
  ask.view = u"entries"_s;
  ask.band = QString::fromStdString(largest);
  std::vector<double> answers;
  size_t suppliers = 0;
  for (int i = 0; i < runs; ++i) {
    QElapsedTimer t;
    t.start();
    const Json band = testing_support::run(PayablesApi(cloudRoute()).load(ask));
    answers.push_back(msSince(t));
    suppliers = band["entries"]["band_suppliers"].size();
  }
  std::printf("(d) the stand-in's largest band \"%s\" (%s bills, %zu suppliers): %.0f ms (min %.0f) (goal under 1 s): %s\n", largest.c_str(),
              json::textForm(counts[largest]).toUtf8().constData(), suppliers, median(answers),
              *std::min_element(answers.begin(), answers.end()), verdict(median(answers) < 1000));
  return 0;
}
