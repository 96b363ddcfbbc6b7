// The payables pages at scale, over the large sample books synced into the cloud stand-in, on the last day of
// the books:
//   (a) the payment priority check (every row's bills over the list, the three timing views and the three side
//       groups) and the payments-due check (every entry of the five sections, the window past every payment
//       date), each per bill; goal: under 2 µs a bill;
//   (b) each stand-in answer (closing of the creditor with most open bills, priority, payments due, billing by
//       supplier over the year, the ITC review); goal: under 1 s each;
//   (c) drawn offscreen at 390x844 over the stand-in's reply held in hand, to the first frame: supplier billing by
//       supplier with every supplier against 10 suppliers, and the priority page over every creditor against 10
//       creditors; goal: at most twice;
//   (d) on the priority page over every creditor: "Show more" (the slowest of the presses that bring every row
//       into the list), a keystroke in the search and a band choice, each to its drawn frame; goal: under 16 ms.
// A frame here is the window polished and drawn by grabbing it.
// Last runs (shared machine, load average near 14 from other helpers' builds), large books up to 31-Mar-2025,
// 300 creditors, 8,973 open credit bills, 7 runs (the stand-in answers 3 each), two runs of the bench:
//   (a) priority 49,313 bills in 23.8 to 25.7 ms, 0.48 to 0.52 µs a bill, met; payments due 8,973 bills in 6.4 to
//       9.4 ms, 0.71 to 1.05 µs a bill, met;
//   (b) closing 96 / 146 ms, met; priority 1,114 (min 934) and 1,225 ms (min 963), NOT met (an earlier run gave
//       916, min 872: its bill book is some 0.2 s now, earlier 0.4 to 0.6 s; building its 49,313 bill maps
//       and the 20 MB reply's dump and read are the rest); payments due 487 / 474 ms, billing 774 / 648 ms,
//       ITC review 661 / 912 ms, met (earlier 1.10, 1.02 and 1.62 s, before the bill book read its lines off
//       covering indexes);
//   (c) billing 300 suppliers 25.3 / 24.1 ms against 10 suppliers 24.8 / 22.0 ms, 1.02 / 1.10 times, met;
//       priority 300 creditors 51.9 / 50.6 ms against 10 creditors 23.0 / 25.5 ms, 2.26 / 1.98 times: NOT met
//       in one run of two; one deep copy of that reply takes 134 to 143 ms;
//   (d) slowest "Show more" 15.0 / 15.1 ms, keystroke 14.1 / 14.3 ms, met; band choice 23.0 / 24.7 ms, NOT met.
// 3 Jan 2027: the priority check read each bill's members by a scan from the first and made QStrings of its
// GUIDs and amounts (16.3 ms for 49,313 bills; the page over 300 creditors 32.4 ms against 15.6 ms for ten, 2.08
// times). It now tries each key where the bill before held it and compares the texts as stored. Three runs:
// (a) the check 8.96 / 7.54 / 10.00 ms (0.15-0.20 µs a bill), met; (c) priority 26.4 / 24.6 / 25.5 ms against
// 14.3 / 13.0 / 13.9 ms, 1.84 / 1.90 / 1.83 times, met; billing 1.59 / 1.71 / 1.63 times, met; (b) and (d) met.
// 4 Jan 2027 (pinned to 3 cores, load average 8 to 23 from other helpers): (b) the priority answer was a tree of
// 49,313 bills (each creditor's row and bills copied into every list that shows them) written out whole, a 59 MB
// text: 1,407 / 1,513 / 1,590 ms (min / median / max of five runs' medians), NOT met. It is now written as text,
// each bill's once and spliced into each list: 743, 770, 797, 801, 810, 813, 823, 934 and 1,024 ms over nine runs
// (the last at load 23), met in eight. Most of what is left is the client reading the 59 MB. (c) the priority page
// 2.39 / 2.69 / 8.66 times over five runs: the check's 49,313 bills on one thread (17-23 ms), and each held
// route's own copy of the reply, freed by the engine at a collection inside whichever later page was timed
// (billing by supplier 262 and 286 ms in two runs). The check now reads its lists in parts on the threads there
// are (6-11 ms) and the routes share the bench's replies: 1.25, 1.34, 1.41, 1.60, 1.61 and 1.73 times over six
// runs (1.71, 1.90 and 1.91 with the check's lists a thread each), met; billing 1.25 to 1.54 times. (b) keeps
// each run's reply until its figure is taken: a page frees the reply it replaces on a worker.
//   bench_payables_pages   (VELMORA_BENCH_RUNS: runs per figure, 7 by default; VELMORA_BENCH_BOOKS)
#include <nlohmann/json.hpp>

#include "bench_app.h"
#include "made_page.h"
#include "bench_kit.h"
#include "frame_clock.h"
#include "core/errors.h"
#include "final/payables/itc_unpaid_review_api.h"
#include "final/payables/payments_due_api.h"
#include "final/payables/screen/payables_report_state.h"
#include "final/payables/screen/payables_screens.h"
#include "final/payables/supplier_billing_api.h"
#include "final/payables/supplier_closing_api.h"
#include "final/payables/supplier_due_now_api.h"
#include "kits/report/views/onb_motion.h"
#include "tests/customer_ledger/customer_books_cloud.h"
#include "tests/payables_views/payables_books.h"
#include "tests/support/test_support.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQuickTest/quicktest.h>
#include <cstdio>
#include <memory>

namespace {

using namespace Qt::StringLiterals;
using namespace bench_kit;
using namespace payables_books;

struct Cloud final : customer_books_cloud::CustomerBooksCloud {
  Cloud() : CustomerBooksCloud({"home_money", "bill_journey", "payables_pages"}) {}
  void TestBody() override {}
};

// A route that answers every call with the reply in hand, its echo taken from the request.
// The first call hands over a copy made before the page is timed, as a parsed reply is handed over; a later
// call (a retry, another date) copies. The reply in hand stays the bench's: the page's engine lets go of its
// route at a collection of its own choosing, and a route that owned a copy of a large reply would free it
// inside whichever later page was being timed.
CallRoutePtr heldRoute(std::shared_ptr<const Json> reply) {
  auto first = std::make_shared<std::optional<Json>>(*reply);
  return makeCallRoute([reply, first](QString, Json q) -> QCoro::Task<Json> {
    Json r = *first ? std::move(**first) : *reply;
    first->reset();
    if (r.contains("selections"))
      for (auto& [k, v] : q.items()) r["selections"][k] = v;
    co_return r;
  });
}

// One page drawn at 390x844 over a held reply: made, read, polished and grabbed.
class DrawnPage {
 public:
  DrawnPage(QQmlEngine& engine, const QString& qml, QVariantMap props) {
    QElapsedTimer t;
    t.start();
    QQmlComponent component(&engine, QUrl(u"qrc:/Velmora/Final/Payables/"_s + qml));
    made_.reset(component.createWithInitialProperties(props));
    bench_kit::exitUnlessMade(component, made_);
    root_ = qobject_cast<QQuickItem*>(made_.get());
    bench_kit::placeShown(root_, window_);
    spinUntil([this] { return !state()->loading(); });
    firstFrame = frame(t);
  }
  ~DrawnPage() { root_->setParentItem(nullptr); }
  PayablesReportState* state() const { return qobject_cast<PayablesReportState*>(root_->property("screenState").value<QObject*>()); }
  double frame(const QElapsedTimer& since) {
    QCoreApplication::processEvents();
    bench_frame::drawNow(&window_);
    return msSince(since);
  }
  template <class F>
  double step(F&& f) {
    QElapsedTimer t;
    t.start();
    f();
    return frame(t);
  }
  double firstFrame = 0;

 private:
  QQuickWindow window_;
  std::unique_ptr<QObject> made_;
  QQuickItem* root_ = nullptr;
};

size_t priorityBills(const Json& reply) {
  size_t n = 0;
  const auto section = [&](const Json& s) {
    for (const Json& row : s["export_rows"]) n += row.value("supporting_bills", Json::array()).size() + row.value("visible_bills", Json::array()).size();
  };
  section(reply);
  for (const char* v : {"dueNow", "overdue", "notYetDue"}) section(reply["timing_views"][v]);
  for (const char* g : {"old_balances", "unassessed_review", "salary_creditors"}) section(reply[g]);
  return n;
}

template <class F>
std::pair<double, double> timed(int runs, F&& f) {
  const bench_kit::MinMedianMaxMs t = bench_kit::msOfRuns(runs, f);
  return {t.min, t.median};
}

}  // namespace

int main(int argc, char** argv) {
  bench_kit::PageApp app(argc, argv);
  OnbMotion::setAnimationsOff(true);
  registerPayablesScreens();
  const auto [runs, size] = bench_kit::asked(7);
  const sb::Books books = sb::generate(1, size);
  std::string last = books.vouchers.front().date;
  for (const sb::Voucher& v : books.vouchers) last = std::max(last, v.date);
  const QString asOn = QString::fromStdString(last);
  const QString yearStart = QString::fromStdString(last.substr(4, 4) >= "0401" ? last.substr(0, 4) + "0401"
                                                                               : std::to_string(std::stoi(last.substr(0, 4)) - 1) + "0401");
  std::set<std::string> creditors;
  for (const sb::Ledger& l : books.ledgers)
    if (underCreditors(books, l.parent)) creditors.insert(l.name);
  const std::vector<OpenBill> open = openCreditBills(books, creditors, last);
  std::map<std::string, size_t> billsOf;
  for (const OpenBill& b : open) ++billsOf[b.ledger];
  std::string busiest;
  for (const auto& [name, n] : billsOf)
    if (busiest.empty() || n > billsOf[busiest]) busiest = name;
  std::string busiestGuid;
  for (const sb::Ledger& l : books.ledgers)
    if (l.name == busiest) busiestGuid = l.guid;
  std::printf("%s books up to %s: %zu creditors, %zu open credit bills; most with %s: %zu\n", sb::sizeName(size), last.c_str(),
              creditors.size(), open.size(), busiest.c_str(), billsOf[busiest]);

  QElapsedTimer synced;
  synced.start();
  auto cloud = std::make_unique<Cloud>();
  cloud->upload(books);
  testing_support::run(cloud->service->setCompanySyncProcess(cloud->company, u"complete"_s));
  std::printf("books synced into the stand-in in %.1f s\n", synced.nsecsElapsed() / 1e9);
  const QString co = cloud->company;

  // (b) Each stand-in answer, as the page's call makes it (its check included). Each run's reply is kept until the
  // figure is taken: a page frees the reply it replaces on a worker, so freeing the run before's inside a run would
  // time what the program does not do.
  Json priority, due, billing;
  std::vector<Json> kept;
  struct Answer {
    const char* name;
    std::function<Json()> call;
    Json* into = nullptr;  // where the last reply is wanted later
  };
  const std::vector<Answer> answers{
      {"closing", [&] { return testing_support::run(SupplierClosingApi(cloudRoute()).load(co, QString::fromStdString(busiestGuid), asOn)); }},
      {"priority", [&] { return testing_support::run(SupplierDueNowApi(cloudRoute()).load(co, asOn, std::nullopt, u"regular"_s)); }, &priority},
      {"payments due", [&] { return testing_support::run(PaymentsDueApi(cloudRoute()).load(asOn, co, asOn, std::nullopt, u"20991231"_s)); }, &due},
      {"billing", [&] { return testing_support::run(SupplierBillingApi(cloudRoute()).load(co, yearStart, std::nullopt, asOn)); }, &billing},
      {"ITC review", [&] { return testing_support::run(ItcUnpaidReviewApi(cloudRoute()).load(co, asOn, std::nullopt)); }},
  };
  bool allFast = true;
  for (const Answer& a : answers) {
    const int n = std::max(3, runs / 2);
    kept.reserve(size_t(n));
    const auto [min, med] = timed(n, [&] { kept.push_back(a.call()); });
    if (a.into) *a.into = std::move(kept.back());
    kept.clear();
    allFast = allFast && med < 1000;
    std::printf("(b) stand-in %s: %.0f ms (min %.0f) (goal under 1 s): %s\n", a.name, med, min, verdict(med < 1000));
  }
  std::printf("(b) every stand-in answer under 1 s: %s\n", verdict(allFast));

  // (a) The checks alone over the replies in hand.
  {
    const supplier_due_now::Request asked{co, asOn, std::nullopt, u"regular"_s};
    const size_t bills = priorityBills(priority);
    const auto [min, med] = timed(std::max(runs, 20), [&] { supplier_due_now::check(priority, asked); });
    std::printf("(a) priority check: %zu rows, %zu bills over seven sections: %.2f ms (min %.2f), %.3f µs a bill (goal under 2): %s\n",
                priority["export_rows"].size(), bills, med, min, med * 1000 / double(std::max<size_t>(1, bills)),
                verdict(med * 1000 / double(std::max<size_t>(1, bills)) < 2));
    const payments_due::Request window{asOn, co, asOn, std::nullopt, u"20991231"_s};
    size_t entries = 0;
    for (const char* k : payments_due::kSections)
      for (const Json& p : due["sections"][k]["parties"]) entries += p["entries"].size();
    const auto [dmin, dmed] = timed(std::max(runs, 20), [&] { payments_due::check(due, window); });
    std::printf("(a) payments-due check: %zu bills: %.2f ms (min %.2f), %.3f µs a bill (goal under 2): %s\n", entries, dmed, dmin,
                dmed * 1000 / double(std::max<size_t>(1, entries)), verdict(dmed * 1000 / double(std::max<size_t>(1, entries)) < 2));
  }

  // (c) Drawn over the replies in hand.
  QQmlEngine engine;
  engine.addImportPath(u"qrc:/"_s);
  const auto cut = [](Json reply, const char* list, size_t n) {
    Json& rows = reply[list];
    if (rows.size() > n) rows.erase(rows.begin() + std::ptrdiff_t(n), rows.end());
    if (reply.contains("match_count")) reply["match_count"] = rows.size();
    return reply;
  };
  using Held = std::shared_ptr<const Json>;
  const auto billingProps = [&](const Held& reply) {
    return QVariantMap{{u"companyGuid"_s, co}, {u"companyName"_s, u"Sahyadri"_s}, {u"fromYmd"_s, yearStart}, {u"toYmd"_s, asOn},
                       {u"rpc"_s, QVariant::fromValue(heldRoute(reply))}};
  };
  const auto priorityProps = [&](const Held& reply) {
    return QVariantMap{{u"companyGuid"_s, co}, {u"companyName"_s, u"Sahyadri"_s}, {u"asOn"_s, asOn},
                       {u"rpc"_s, QVariant::fromValue(heldRoute(reply))}};
  };
  const Held billingAll = std::make_shared<const Json>(billing);
  const Held billingTen = std::make_shared<const Json>(cut(billing, "supplier_rows", 10));
  { DrawnPage warm(engine, u"SupplierBillingScreen.qml"_s, billingProps(billingTen)); }
  // Ten creditors in every section of the list, as a company of ten creditors would have it.
  const auto tenCreditors = [&](Json reply) {
    reply = cut(std::move(reply), "export_rows", 10);
    for (const char* v : {"dueNow", "overdue", "notYetDue"}) reply["timing_views"][v] = cut(reply["timing_views"][v], "export_rows", 10);
    for (const char* g : {"old_balances", "unassessed_review", "salary_creditors"}) reply[g] = cut(reply[g], "export_rows", 10);
    return reply;
  };
  const Held priorityAll = std::make_shared<const Json>(priority);
  const Held priorityTen = std::make_shared<const Json>(tenCreditors(priority));
  { DrawnPage warm(engine, u"SupplierDueNowScreen.qml"_s, priorityProps(priorityTen)); }
  std::vector<double> billAll, billTen, prioAll, prioTen, mores, keys, bands;
  for (int i = 0; i < runs; ++i) {
    billAll.push_back(DrawnPage(engine, u"SupplierBillingScreen.qml"_s, billingProps(billingAll)).firstFrame);
    billTen.push_back(DrawnPage(engine, u"SupplierBillingScreen.qml"_s, billingProps(billingTen)).firstFrame);
    prioTen.push_back(DrawnPage(engine, u"SupplierDueNowScreen.qml"_s, priorityProps(priorityTen)).firstFrame);
    DrawnPage page(engine, u"SupplierDueNowScreen.qml"_s, priorityProps(priorityAll));
    prioAll.push_back(page.firstFrame);
    // Every creditor shown: "Show more" until none is left, each to its frame; the last puts every row in the list.
    double slowest = 0;
    while (page.state()->built().find(u"due-now-more"_s)) slowest = std::max(slowest, page.step([&] { page.state()->tap(u"due-now-more"_s); }));
    mores.push_back(slowest);
    keys.push_back(page.step([&] { page.state()->edit(u"due-now-search"_s, u"a"_s); }));
    page.step([&] { page.state()->edit(u"due-now-search"_s, QString()); });
    bands.push_back(page.step([&] { page.state()->tap(u"due-status-overdue"_s); }));
  }
  const auto ratio = [](const std::vector<double>& a, const std::vector<double>& b) { return median(a) / median(b); };
  std::printf("(c) billing by supplier, %zu suppliers %.1f ms (min %.1f) against 10 suppliers %.1f ms (min %.1f): %.2f times (goal at most 2): %s\n",
              billing["supplier_rows"].size(), median(billAll), *std::min_element(billAll.begin(), billAll.end()), median(billTen),
              *std::min_element(billTen.begin(), billTen.end()), ratio(billAll, billTen), verdict(ratio(billAll, billTen) <= 2));
  std::printf("(c) priority page over every one of %zu creditors %.1f ms (min %.1f) against 10 creditors %.1f ms (min %.1f): "
              "%.2f times (goal at most 2): %s\n",
              priority["export_rows"].size(), median(prioAll), *std::min_element(prioAll.begin(), prioAll.end()), median(prioTen),
              *std::min_element(prioTen.begin(), prioTen.end()), ratio(prioAll, prioTen), verdict(ratio(prioAll, prioTen) <= 2));
  // What one deep copy of the priority reply costs (the read hands the page a copy of what it came with).
  const auto [copyMin, copyMed] = timed(runs, [&] {
    const Json copy = priority;
    if (copy.size() != priority.size()) std::exit(3);
  });
  std::printf("(c) one copy of the priority reply: %.1f ms (min %.1f)\n", copyMed, copyMin);
  std::printf("(d) priority page: slowest \"Show more\" to every row %.1f ms (min %.1f), keystroke \"a\" %.1f ms (min %.1f), band choice %.1f ms (min %.1f) "
              "(goal under 16 each): %s\n",
              median(mores), *std::min_element(mores.begin(), mores.end()), median(keys), *std::min_element(keys.begin(), keys.end()),
              median(bands), *std::min_element(bands.begin(), bands.end()), verdict(median(mores) < 16 && median(keys) < 16 && median(bands) < 16));
  return 0;
}
