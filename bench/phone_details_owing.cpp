// The phone's outstanding screen and receivables page offscreen at 390x844, over replies made from the sample
// books' creditor and debtor closings on the last day of the books (every creditor and debtor a row):
//   (a) each screen from its replies to its first frame with all its rows, large books against small; goal: at
//       most twice;
//   (b) "See More" on the outstanding screen's value-wise list of every creditor, and "Load 10 more" on the
//       receivables page, to the frame; goal: under 16 ms;
//   (c) a keystroke in the debtor search over every debtor of the large books, to the frame; goal: under 16 ms.
// A frame here is the main thread's share (change, layout, scene graph sync); the software-drawn end is printed
// beside it.
// Last run (shared machine), large books 300 creditors owed and 1200 debtors against small 4 and 9, medians of 7:
//   (a) payables 20.0 against 19.0 ms (1.05 times), receivables 22.7 against 17.5 ms (1.30 times), the receivables
//       page 16.1 against 15.8 ms (1.02 times): met;
//   (b) See More 2.86 ms, Load 10 more 3.01 ms: met;
//   (c) 0.50 ms, worst 7.64 ms: met.
//   bench_phone_details_owing   (VELMORA_BENCH_RUNS: runs per figure, 7 by default)
#include <nlohmann/json.hpp>

#include "bench_app.h"
#include "made_page.h"
#include "bench_kit.h"
#include "frame_clock.h"
#include "core/call_route.h"
#include "kits/report/views/onb_motion.h"
#include "screens/mobile/mobile_screens.h"
#include "screens/mobile/outstanding_detail_screen.h"
#include "screens/mobile/receivables_overview_screen.h"
#include "standins/sample_books/sample_books.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <cstdio>
#include <memory>

namespace {

using namespace Qt::StringLiterals;
using namespace bench_kit;
namespace sb = sample_books;

bool under(const sb::Books& books, std::string group, const std::string& top) {
  for (int depth = 0; depth < 64 && !group.empty(); ++depth) {
    if (group == top) return true;
    std::string up;
    for (const sb::Group& g : books.groups)
      if (g.name == group) up = g.parent;
    group = up;
  }
  return false;
}

std::string rupees(sb::Paise p) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%s%lld.%02lld", p < 0 ? "-" : "", (long long)(std::llabs(p) / 100), (long long)(std::llabs(p) % 100));
  return buf;
}

// The replies of one company's books as on their last day.
struct Replies {
  Json creditors = Json::array(), debtors = Json::array(), credits = Json::array();
  sb::Paise owed = 0, net = 0, owing = 0, inCredit = 0;
  int debtorCount = 0;
  explicit Replies(const sb::Books& books) {
    std::string last = books.vouchers.front().date;
    for (const sb::Voucher& v : books.vouchers) last = std::max(last, v.date);
    const std::vector<sb::Paise> closings = sb::ledgerClosings(books, last);
    for (size_t i = 0; i < books.ledgers.size(); ++i) {
      const sb::Ledger& l = books.ledgers[i];
      const sb::Paise c = closings[i];
      if (under(books, l.parent, "Sundry Creditors") && c > 0) {
        owed += c;
        creditors.push_back({{"supplier", l.name}, {"company_guid", "CO"}, {"ledger_guid", l.guid}, {"amount", rupees(c)},
                             {"oldest_bill_date", last}, {"open_bill_count", 1}});
      }
      if (under(books, l.parent, "Sundry Debtors") && c != 0) {
        net -= c;
        ++debtorCount;
        if (c < 0) {
          owing -= c;
          debtors.push_back({{"company_guid", "CO"}, {"customer", l.name}, {"ledger_guid", l.guid}, {"amount", rupees(-c)},
                             {"habit_days", 10 + int(i % 30)}, {"habit_source", "own"}, {"oldest_bill_date", last}});
        } else {
          inCredit += c;
          credits.push_back({{"customer", l.name}, {"ledger_guid", l.guid}, {"credit_amount", rupees(c)}});
        }
      }
    }
  }
  Json answer(const QString& name, const Json& q) const {
    if (name == u"getFinalPayablesDashboard")
      return {{"question_id", "payables.position"},
              {"scope", {{"company_guid", q["company_guid"]}, {"as_on", q["as_on"]}, {"view", "summary"}, {"ageing_edges", q["ageing_edges"]}}},
              {"state", "available"},
              {"position", {{"totals", {{"total_owed", rupees(owed)}, {"supplier_overpaid_total", "0.00"}}}}},
              {"ageing", {{"totals", {{"bands", Json::array({"0-30"})}, {"band_amounts", {{"0-30", rupees(owed)}}},
                                      {"gross_open_bills", rupees(owed)}, {"unapplied_payments", "0.00"}, {"amount", rupees(owed)},
                                      {"difference", "0.00"}, {"parties_that_do_not_tie", 0}}}}},
              {"owed_rows", creditors}};
    if (name == u"getFinalReceivablesAgeing")
      return {{"page_id", "receivables.ageing"}, {"company_guid", q["company_guid"]}, {"to_date", q["to_date"]},
              {"answer", {{"report_id", "R2"}, {"totals", {{"bands", Json::array({"0-30"})}, {"band_amounts", {{"0-30", rupees(owing)}}},
                                                           {"gross_open_bills", rupees(owing)}, {"unapplied_credits", rupees(inCredit)},
                                                           {"net_receivable", rupees(net)}}}}}};
    return {{"answer",
             {{"report_id", "R1"}, {"state", "available"},
              {"scope", {{"company_guid", q["companyGuid"]}, {"as_on", q["asOnDate"]}}},
              {"export_rows", debtors},
              {"company_totals", {{"total_owed", rupees(owing)}, {"customer_credit_total", rupees(inCredit)}, {"net_receivable", rupees(net)},
                                  {"customers_owing", int(debtors.size())}, {"customers_in_credit", int(credits.size())},
                                  {"customer_credit_rows", credits}}}}}};
  }
};

struct Page {
  QQuickWindow window;
  std::unique_ptr<QObject> root;
  QObject* state = nullptr;
};

// Makes the page with `give` handing its state the scripted services before it completes, and times it to the
// first frame whose rows are all in (`ready`).
double openToFrame(QQmlEngine& engine, Page& page, const char* qml, const QVariantMap& properties,
                   const std::function<void(QObject*)>& give, const std::function<bool(QObject*)>& ready) {
  QElapsedTimer t;
  t.start();
  QQmlComponent component(&engine, QUrl(u"qrc:/Velmora/Mobile/"_s + QString::fromLatin1(qml)));
  QObject* made = component.beginCreate(engine.rootContext());
  bench_kit::exitUnlessMade(component, made);
  for (auto it = properties.begin(); it != properties.end(); ++it) made->setProperty(it.key().toUtf8().constData(), it.value());
  page.state = made->property("screenState").value<QObject*>();
  give(page.state);
  component.completeCreate();
  page.root.reset(made);
  auto* item = qobject_cast<QQuickItem*>(made);
  page.window.resize(390, 844);
  item->setParentItem(page.window.contentItem());
  item->setSize(QSizeF(390, 844));
  page.window.show();
  spinUntil([&] { return ready(page.state); }, 60000);
  bench_frame::drawNow(&page.window);
  return msSince(t);
}

// The outstanding screen's outside: the sample company over the sample year, its calls through `rpc`.
class SampleOutstandingServices final : public OutstandingDetailServices {
 public:
  explicit SampleOutstandingServices(CallRoutePtr rpc) : OutstandingDetailServices(std::move(rpc)) {}
  std::optional<std::pair<QString, QString>> company() override { return std::pair{u"CO"_s, u"Sample"_s}; }
  std::pair<QDate, QDate> range() override { return std::pair{QDate(2024, 4, 1), QDate(2025, 3, 31)}; }
};

}  // namespace

int main(int argc, char** argv) {
  bench_frame::zeroUpdateIdleTime();
  bench_kit::PageApp app(argc, argv);
  OnbMotion::setAnimationsOff(true);
  registerMobileScreens();
  const int runs = bench_kit::runsAsked(7);
  const Replies large(sb::generate(1, sb::Size::Large)), small(sb::generate(1, sb::Size::Small));
  std::printf("large books: %d creditors owed, %d debtors; small books: %d creditors, %d debtors\n", int(large.creditors.size()),
              large.debtorCount, int(small.creditors.size()), small.debtorCount);
  QQmlEngine engine;
  engine.addImportPath(QStringLiteral("qrc:/"));

  const auto outstanding = [&](const Replies& r, const char* metric, std::unique_ptr<Page>& keep) {
    std::vector<double> v;
    for (int i = 0; i < runs; ++i) {
      auto page = std::make_unique<Page>();
      v.push_back(openToFrame(engine, *page, "OutstandingDetailScreen.qml", {{u"metric"_s, QString::fromLatin1(metric)}},
                              [&](QObject* s) {
                                qobject_cast<OutstandingDetailScreenState*>(s)->setServices(std::make_shared<SampleOutstandingServices>(
                                    makeCallRoute([&r](QString name, Json q) -> QCoro::Task<Json> { co_return r.answer(name, q); })));
                              },
                              [](QObject* s) { return !qobject_cast<OutstandingDetailScreenState*>(s)->firstLoad(); }));
      keep = std::move(page);
    }
    return median(v);
  };
  const auto overview = [&](const Replies& r, std::unique_ptr<Page>& keep) {
    std::vector<double> v;
    for (int i = 0; i < runs; ++i) {
      auto page = std::make_unique<Page>();
      v.push_back(openToFrame(engine, *page, "ReceivablesOverviewScreen.qml",
                              {{u"companyGuid"_s, u"CO"_s}, {u"companyName"_s, u"Sample"_s}, {u"fromYmd"_s, u"20240401"_s}, {u"toYmd"_s, u"20250331"_s}},
                              [&](QObject* s) {
                                qobject_cast<ReceivablesOverviewScreenState*>(s)->setServices(std::make_shared<ReceivablesOverviewServices>(
                                    makeCallRoute([&r](QString name, Json q) -> QCoro::Task<Json> { co_return r.answer(name, q); })));
                              },
                              [](QObject* s) { return qobject_cast<ReceivablesOverviewScreenState*>(s)->overview().has_value(); }));
      keep = std::move(page);
    }
    return median(v);
  };

  bool allMet = true;
  std::unique_ptr<Page> scratch, payablesLarge, overviewLarge;
  for (const char* metric : {"payable", "receivable"}) {
    const double s = outstanding(small, metric, scratch);
    const double l = outstanding(large, metric, strcmp(metric, "payable") == 0 ? payablesLarge : scratch);
    const bool met = l <= 2 * s;
    allMet = allMet && met;
    std::printf("(a) outstanding %s to first frame: large %.1f ms against small %.1f ms (%.2f times): %s\n", metric, l, s, l / s, verdict(met));
  }
  {
    const double s = overview(small, scratch);
    const double l = overview(large, overviewLarge);
    const bool met = l <= 2 * s;
    allMet = allMet && met;
    std::printf("(a) receivables page to first frame: large %.1f ms against small %.1f ms (%.2f times): %s\n", l, s, l / s, verdict(met));
  }

  // (b) See More on every creditor, and back; Load 10 more.
  {
    auto* state = qobject_cast<OutstandingDetailScreenState*>(payablesLarge->state);
    bench_frame::FrameClock clock(&payablesLarge->window);
    // The value-wise list's link at the top of the window, as a user taps it: the rows it opens are in sight.
    QObject* list = payablesLarge->root->findChild<QObject*>(u"outstanding-page"_s);
    int more = -1;
    for (int i = 0; i < state->pageRows()->rowCount(); ++i)
      if (state->pageRows()->get(i).value(u"rowKey"_s).toString() == u"value:more"_s) more = i;
    if (!list || more < 0) {
      std::fprintf(stderr, "no value-wise link\n");
      return 1;
    }
    QMetaObject::invokeMethod(list, "positionViewAtIndex", Q_ARG(int, more - 3), Q_ARG(int, 1 /* ListView.Beginning */));
    clock.settle();
    std::vector<double> ready, drawn;
    for (int i = 0; i < runs; ++i) {
      const bench_frame::StepTime t = clock.time([&] { state->flipShowAll(u"value"_s); });
      ready.push_back(t.readyMs);
      drawn.push_back(t.drawnMs);
      clock.time([&] { state->flipShowAll(u"value"_s); });
    }
    const bool met = median(ready) < 16;
    allMet = allMet && met;
    std::printf("(b) See More over %d creditors: median %.2f ms (drawn %.2f ms): %s\n", int(state->parties().size()), median(ready),
                median(drawn), verdict(met));
  }
  {
    auto* state = qobject_cast<ReceivablesOverviewScreenState*>(overviewLarge->state);
    bench_frame::FrameClock clock(&overviewLarge->window);
    std::vector<double> ready, drawn;
    for (int i = 0; i < runs; ++i) {
      state->selectView(true);
      state->selectView(false);
      clock.settle();
      const bench_frame::StepTime t = clock.time([&] { state->loadMore(); });
      ready.push_back(t.readyMs);
      drawn.push_back(t.drawnMs);
    }
    const bool met = median(ready) < 16;
    allMet = allMet && met;
    std::printf("(b) Load 10 more: median %.2f ms (drawn %.2f ms): %s\n", median(ready), median(drawn), verdict(met));
  }

  // (c) A keystroke in the debtor search over every debtor.
  {
    auto* state = qobject_cast<ReceivablesOverviewScreenState*>(overviewLarge->state);
    bench_frame::FrameClock clock(&overviewLarge->window);
    const QStringList keys{u"s"_s, u"sh"_s, u"sha"_s, u"shar"_s, u"sharm"_s, u"sharma"_s, u"sharma "_s, u"sharma t"_s, u"sharma tr"_s};
    std::vector<double> ready, drawn;
    for (int i = 0; i < runs; ++i)
      for (const QString& k : keys) {
        const bench_frame::StepTime t = clock.time([&] { state->setQuery(k); });
        ready.push_back(t.readyMs);
        drawn.push_back(t.drawnMs);
      }
    state->clearQuery();
    const bool met = median(ready) < 16;
    allMet = allMet && met;
    std::printf("(c) debtor search keystroke over %d debtors: median %.2f ms, worst %.2f ms (drawn median %.2f ms): %s\n",
                state->overview()->debtorLedgerCount(), median(ready), *std::max_element(ready.begin(), ready.end()), median(drawn),
                verdict(met));
  }
  return allMet ? 0 : 1;
}
