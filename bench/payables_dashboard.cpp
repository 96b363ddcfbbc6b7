// The payables dashboard and its list of one tab at scale, offscreen at 390x844, over a position made from the
// large sample books' creditor closings on the last day of the books (every creditor a row):
//   (a) the dashboard given the home card's answer, to its first frame; goal: under 100 ms;
//   (b) the full list of the owed tab with every creditor to its first frame against 10 creditors'; goal: at
//       most twice (only the rows in sight are made);
//   (c) a keystroke in the list's search over every creditor, the rows rebuilt; goal: under 16 ms.
// A frame here is the window polished and drawn by grabbing it.
// Last run (shared machine, load average about 20), large books up to 31-Mar-2025, 300 creditors owed, two runs:
//   (a) min 32.6 / 37.7 ms, median 33.7 / 40.3 ms, met;
//   (b) 26.4 ms against 16.2 ms (1.63 times), 29.3 ms against 17.0 ms (1.73 times), met;
//   (c) median 1.00 / 1.04 ms, met.
//   bench_payables_dashboard   (VELMORA_BENCH_RUNS: runs per figure, 7 by default; VELMORA_BENCH_BOOKS)
#include <nlohmann/json.hpp>

#include "bench_app.h"
#include "bench_kit.h"
#include "bench_page_view.h"
#include "frame_clock.h"
#include "core/call_route.h"
#include "final/payables/screen/payables_parties_state.h"
#include "final/payables/screen/payables_screens.h"
#include "kits/report/views/onb_motion.h"
#include "tests/payables_views/payables_books.h"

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

double firstFrame(QQmlEngine& engine, const QString& qml, const QVariantMap& properties) {
  return bench_kit::makeToFirstFrame(engine, QUrl(u"qrc:/Velmora/Final/Payables/"_s + qml), properties);
}

double medianFrame(QQmlEngine& engine, const QString& qml, const QVariantMap& properties, int runs) {
  std::vector<double> v;
  for (int i = 0; i < runs; ++i) v.push_back(firstFrame(engine, qml, properties));
  return median(v);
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
  const std::vector<sb::Paise> closings = sb::ledgerClosings(books, last);
  Json owed = Json::array(), debit = Json::array();
  sb::Paise total = 0, favour = 0;
  for (size_t i = 0; i < books.ledgers.size(); ++i) {
    const sb::Ledger& l = books.ledgers[i];
    if (!underCreditors(books, l.parent) || closings[i] == 0) continue;
    if (closings[i] > 0) {
      owed.push_back({{"company_guid", "co-1"}, {"ledger_guid", l.guid}, {"supplier", l.name}, {"amount", sb::rupees(closings[i])}});
      total += closings[i];
    } else {
      debit.push_back({{"company_guid", "co-1"}, {"ledger_guid", l.guid}, {"supplier", l.name}, {"overpaid_amount", sb::rupees(-closings[i])}});
      favour -= closings[i];
    }
  }
  const auto position = [&](const Json& rows) {
    return Json{{"question_id", "payables.position"},
                {"scope", {{"company_guid", "co-1"}, {"as_on", last}, {"view", "summary"}}},
                {"state", "available"},
                {"position", {{"totals", {{"total_owed", sb::rupees(total)}, {"supplier_overpaid_total", sb::rupees(favour)},
                                          {"suppliers_owed", rows.size()}, {"suppliers_overpaid", debit.size()}}}}},
                {"owed_rows", rows},
                {"debit_rows", debit},
                {"ageing", {{"state", "available"},
                            {"totals", {{"bands", Json::array({"Not due", "0-30", "31-60", "61-90", "91+"})},
                                        {"band_amounts", {{"Not due", 1}, {"0-30", 2}, {"31-60", 3}, {"61-90", 4}, {"91+", sb::rupees(total)}}},
                                        {"clock", "billDate"}, {"method_used", "fifoAdjusted"}}}}}};
  };
  const Json reply = position(owed);
  Json ten = Json::array();
  for (size_t i = 0; i < 10 && i < owed.size(); ++i) ten.push_back(owed[i]);
  std::printf("%s books up to %s: %zu creditors owed, %zu in our favour\n", sb::sizeName(size), last.c_str(), owed.size(), debit.size());

  // The embedded due-now card reads on its own; here it gets nothing back (the page's own frame is measured).
  const CallRoutePtr route = makeCallRoute([](QString, Json) -> QCoro::Task<Json> { throw std::runtime_error("not measured"); co_return Json(); });
  QQmlEngine engine;
  engine.addImportPath(u"qrc:/"_s);
  const QString text = QString::fromUtf8(json::dump(reply));
  const QVariantMap dash{{u"companyGuid"_s, u"co-1"_s}, {u"companyName"_s, u"Sahyadri"_s}, {u"asOn"_s, QString::fromStdString(last)},
                         {u"rpc"_s, QVariant::fromValue(route)}, {u"initialAnswer"_s, text}};
  firstFrame(engine, u"PayablesDashboardScreen.qml"_s, dash);  // the engine's first compile is not a page's cost
  std::vector<double> dashboard;
  for (int i = 0; i < runs; ++i) dashboard.push_back(firstFrame(engine, u"PayablesDashboardScreen.qml"_s, dash));
  std::printf("(a) PayablesDashboardScreen with the card's answer (%zu creditors): min %.1f ms, median %.1f ms, %s\n", owed.size(),
              *std::min_element(dashboard.begin(), dashboard.end()), median(dashboard), verdict(median(dashboard) < 100));

  const auto parties = [&](const Json& r) {
    return QVariantMap{{u"companyGuid"_s, u"co-1"_s}, {u"companyName"_s, u"Sahyadri"_s}, {u"asOn"_s, QString::fromStdString(last)},
                       {u"inFavour"_s, false}, {u"reply"_s, QString::fromUtf8(json::dump(r))}};
  };
  firstFrame(engine, u"PayablesPartiesScreen.qml"_s, parties(position(ten)));
  const double all = medianFrame(engine, u"PayablesPartiesScreen.qml"_s, parties(reply), runs);
  const double few = medianFrame(engine, u"PayablesPartiesScreen.qml"_s, parties(position(ten)), runs);
  std::printf("(b) PayablesPartiesScreen %zu creditors %.1f ms against 10 creditors %.1f ms: %.2f times, %s\n", owed.size(), all, few,
              all / few, verdict(all <= 2 * few));

  PayablesPartiesState state;
  state.open(parties(reply));
  std::vector<double> keys;
  const QString typed = u"mumbai"_s;
  for (int i = 0; i < std::max(runs, 20); ++i) {
    const QString now = typed.left(1 + i % typed.size());
    QElapsedTimer t;
    t.start();
    state.edit(u"payables-parties-search"_s, now);
    keys.push_back(msSince(t));
    state.edit(u"payables-parties-search"_s, QString());
  }
  std::printf("(c) a keystroke in the list's search over %zu creditors: min %.2f ms, median %.2f ms, %s\n", owed.size(),
              *std::min_element(keys.begin(), keys.end()), median(keys), verdict(median(keys) < 16));
  return 0;
}
