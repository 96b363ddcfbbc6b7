// The cash and bank and the expense ledger pages at scale, offscreen at 390x844. The large sample books go into
// the cloud stand-in as a sync sends them; then:
//   (a) the busiest bank's full ledger, a page's reply to its first frame, against the same ledger cut to a
//       period of 10 vouchers; goal: at most twice the 10-voucher one;
//   (b) its "Load more" at the 50th page (or its last, when it has fewer), reply to next frame; goal: < 16 ms;
//   (c) the same two for the entries of the expense ledger with the most;
//   (d) each snapshot route, asked and checked; goal: under 1 s each;
//   (e) the reply checks per row (a full-ledger page, an entries page); goal: under 2 us a row.
// A frame here is the window polished and drawn by grabbing it (which also reads its pixels back).
// Last run (large books, 3 runs a figure, twice, the machine shared with other helpers at load 10): State Bank
// of India CC, 17,655 vouchers; Round Off 52,105 entries:
//   (a) 18.0 ms against 17.9 ms for 14 vouchers, 1.0 times, met (the full ledger is a list that makes only the
//   cards in sight); (b) "Load more" at 4,900 rows held 12.4 to 12.9 ms, met (only the new hundred is added,
//   repeats found in a held set); (c) entries 18.6 ms, met, their "Load more" at 4,900 rows 12.9 ms, met;
//   (d) the snapshot routes 80 to 667 ms, met; getFinalExpenseLedgerGroups min / median / max 726 / 789 / 869 ms
//   and 704 / 716 / 925 ms, met (it carries every entry of the side, 26,431 debits for Round Off, 12 MB: the
//   text is written straight into the envelope, the side's lines read off the indexes, each voucher's other
//   ledgers looked up one voucher at a time); the entries' first page 426 to 530 ms, met (the count rides on
//   the page's own read); (e) 0.02 us and 0.26 to 1.2 us a row, met.
// Groups before that: 1,357 to 1,966 ms (SQL 620 ms, the JSON tree built 330 ms, dumped 91 ms and freed 110 ms,
// the client's parse 55 ms); the entries' first page 796 to 1,170 ms (two reads of the lines).
// Before: (a) 5.5 times, (b) 142 ms, (c) 236 ms, (d) 1.7 to 4.5 s, (e) 8.85 us a row for the entries.
//   bench_ledger_snapshots   (VELMORA_BENCH_RUNS: runs per figure, 5 by default; VELMORA_BENCH_BOOKS)
#include <nlohmann/json.hpp>

#include "bench_books.h"
#include "bench_cloud.h"
#include "bench_app.h"
#include "bench_kit.h"
#include "frame_clock.h"
#include "bench_page_view.h"
#include "core/reply_check.h"
#include "final/ledger_snapshot/cash_bank_ledger_api.h"
#include "final/ledger_snapshot/expense_ledger_api.h"
#include "final/ledger_snapshot/screen/cash_bank_ledger_screen_state.h"
#include "final/ledger_snapshot/screen/expense_ledger_screen_state.h"
#include "final/ledger_snapshot/screen/ledger_snapshot_screens.h"
#include "kits/report/views/onb_motion.h"
#include "services/api/cloud_route.h"
#include "tests/customer_ledger/customer_books_cloud.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQuickTest/quicktest.h>
#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace {

using namespace customer_books_cloud;
using namespace Qt::StringLiterals;

struct Cloud final : bench_cloud::WiredCloud<CustomerBooksCloud> {
  Cloud() : WiredCloud({"ledger_snapshots"}) {}
};

using namespace bench_kit;

struct View : bench_kit::PageView {
  QObject* state = screenState();
  View(QQmlEngine& engine, const QString& qml, const QVariantMap& props)
      : PageView(engine, QUrl(u"qrc:/Velmora/Final/LedgerSnapshot/"_s + qml), props) {}
};

bool counts(const sb::Voucher& v) { return bench_books::counts(v); }

}  // namespace

int main(int argc, char** argv) {
  bench_kit::PageApp app(argc, argv);
  OnbMotion::setAnimationsOff(true);
  registerLedgerSnapshotScreens();
  const auto [runs, size] = bench_kit::asked(5);

  auto [cloud, books] = bench_books::sentToNewCloud<Cloud>(size, bench_books::uploadCompleted<Cloud>);

  // Each ledger's counting vouchers, in date order.
  std::map<std::string, std::vector<std::string>> dates;
  for (const sb::Voucher& v : books.vouchers)
    if (counts(v)) {
      std::set<std::string> seen;
      for (const sb::LedgerLine& l : v.ledgerLines)
        if (seen.insert(l.ledgerName).second) dates[l.ledgerName].push_back(v.date);
    }
  for (auto& [_, d] : dates) std::sort(d.begin(), d.end());
  auto busiestUnder = [&](std::initializer_list<const char*> parents, bool contains) {
    const sb::Ledger* best = nullptr;
    for (const sb::Ledger& l : books.ledgers) {
      bool under = false;
      for (const char* p : parents) under = under || (contains ? l.parent.find(p) != std::string::npos : l.parent == p);
      if (under && (!best || dates[l.name].size() > dates[best->name].size())) best = &l;
    }
    return best;
  };
  const sb::Ledger* bank = busiestUnder({"Bank Accounts", "Bank OD A/c"}, false);
  const sb::Ledger* expense = busiestUnder({"Expenses"}, true);
  const sb::Ledger* od = busiestUnder({"Bank OD A/c"}, false);
  if (!bank || !expense) {
    std::fprintf(stderr, "the books hold no bank or no expense ledger\n");
    return 1;
  }
  const QString from = qs(books.company.startingFrom), to = qs(books.company.endingAt);
  const std::vector<std::string>& bankDates = dates[bank->name];
  // The same bank over the period of its first 10 vouchers (a day holding more than one may add a few).
  const QString tenTo = qs(bankDates[std::min<size_t>(9, bankDates.size() - 1)]);
  size_t tenCount = 0;
  for (const std::string& d : bankDates) tenCount += qs(d) <= tenTo;
  std::printf("busiest bank: %s (%s), %zu vouchers over %s to %s; its first %zu to %s; busiest expense ledger: %s (%s), "
              "%zu vouchers\n",
              bank->name.c_str(), bank->parent.c_str(), bankDates.size(), qPrintable(from), qPrintable(to), tenCount,
              qPrintable(tenTo), expense->name.c_str(), expense->parent.c_str(), dates[expense->name].size());

  const CustomerSnapshotScope bankScope{cloud->company, qs(bank->guid), from, to};
  const CustomerSnapshotScope expenseScope{cloud->company, qs(expense->guid), from, to};
  QQmlEngine engine;
  engine.addImportPath(u"qrc:/"_s);
  TimedRoute timed;
  const auto api = std::make_shared<const CashBankLedgerApi>(timed.route);
  const auto expenseApi = std::make_shared<const ExpenseLedgerApi>(timed.route);

  // (a) and (b): the full ledger.
  auto ledgerProps = [&](const QString& toYmd) {
    return QVariantMap{{u"companyGuid"_s, cloud->company}, {u"ledgerGuid"_s, bankScope.ledgerGuid},
                       {u"fromDate"_s, from}, {u"toDate"_s, toYmd}, {u"companyName"_s, qs(books.company.name)},
                       {u"ledgerName"_s, qs(bank->name)}, {u"fullLedger"_s, true},
                       {u"rpc"_s, QVariant::fromValue(timed.route)}};
  };
  auto cashState = [](View& v) { return qobject_cast<CashBankLedgerScreenState*>(v.state); };
  auto firstFrames = [&](const QString& toYmd, double* cold) {
    std::vector<double> out;
    for (int i = 0; i <= runs; ++i) {
      View view(engine, u"CashBankLedgerScreen.qml"_s, ledgerProps(toYmd));
      CashBankLedgerScreenState* s = cashState(view);
      spinUntil([&] { return s->status() == ScreenState::Status::Loaded || s->status() == ScreenState::Status::Failed; });
      if (s->status() != ScreenState::Status::Loaded) {
        std::string why;
        try {
          const Json pg = testing_support::run(api->load(bankScope.withDates(from, toYmd), true));
          Json shown = pg;
          while (shown["entries"]["rows"].size() > 2) shown["entries"]["rows"].erase(2);
          std::fprintf(stderr, "%s\n", shown.dump().c_str());
        } catch (const std::exception& e) {
          why = e.what();
        }
        std::fprintf(stderr, "the full ledger failed: %s (%s)\n", qPrintable(s->failedText()), why.c_str());
        std::exit(1);
      }
      view.frame();
      if (i == 0 && cold)
        *cold = msSince(timed.arrived);
      else if (i > 0)
        out.push_back(msSince(timed.arrived));
    }
    return median(out);
  };
  double cold = 0;
  const double tenFirst = firstFrames(tenTo, &cold);
  const double bigFirst = firstFrames(to, nullptr);

  View ledger(engine, u"CashBankLedgerScreen.qml"_s, ledgerProps(to));
  CashBankLedgerScreenState* ls = cashState(ledger);
  spinUntil([&] { return ls->status() == ScreenState::Status::Loaded; });
  int pages = 1;
  while (pages < 49 && ls->canLoadMore()) {
    ls->loadMoreTapped();
    spinUntil([&] { return !ls->loadingMore(); });
    ++pages;
  }
  ledger.frame();
  std::vector<double> more;
  const size_t heldBefore = ls->voucherRows().size();
  for (int i = 0; i < runs && ls->canLoadMore(); ++i) {
    ls->loadMoreTapped();
    spinUntil([&] { return !ls->loadingMore(); });
    ledger.frame();
    more.push_back(msSince(timed.arrived));
    ++pages;
  }
  const size_t heldAfter = ls->voucherRows().size();

  // (c) The expense ledger's entries.
  const Json expenseSnap = testing_support::run(expenseApi->load(expenseScope));
  const QString fingerprint = json::textAt(expenseSnap, "data_fingerprint");
  auto entriesProps = [&] {
    return QVariantMap{{u"companyGuid"_s, cloud->company}, {u"ledgerGuid"_s, expenseScope.ledgerGuid},
                       {u"fromDate"_s, from}, {u"toDate"_s, to}, {u"companyName"_s, qs(books.company.name)},
                       {u"ledgerName"_s, qs(expense->name)}, {u"parentFingerprint"_s, fingerprint},
                       {u"side"_s, u"all"_s}, {u"ledgerApi"_s, QVariant::fromValue(expenseApi)}};
  };
  auto entryState = [](View& v) { return qobject_cast<ExpenseLedgerEntriesScreenState*>(v.state); };
  std::vector<double> entryFirst;
  for (int i = 0; i <= runs; ++i) {
    View view(engine, u"ExpenseLedgerEntriesScreen.qml"_s, entriesProps());
    ExpenseLedgerEntriesScreenState* s = entryState(view);
    spinUntil([&] { return s->status() == ScreenState::Status::Loaded || s->status() == ScreenState::Status::Failed; });
    if (s->showsFailure()) {
      std::fprintf(stderr, "the entries failed: %s\n", qPrintable(s->failureText()));
      return 1;
    }
    view.frame();
    if (i) entryFirst.push_back(msSince(timed.arrived));
  }
  View entries(engine, u"ExpenseLedgerEntriesScreen.qml"_s, entriesProps());
  ExpenseLedgerEntriesScreenState* es = entryState(entries);
  spinUntil([&] { return es->status() == ScreenState::Status::Loaded; });
  int entryPages = 1;
  while (entryPages < 49 && es->showsMore()) {
    es->loadMoreTapped();
    spinUntil([&] { return es->moreEnabled(); });
    ++entryPages;
  }
  entries.frame();
  const size_t entriesBefore = es->rowList().size();
  std::vector<double> entryMore;
  for (int i = 0; i < runs && es->showsMore(); ++i) {
    es->loadMoreTapped();
    spinUntil([&] { return es->moreEnabled(); });
    entries.frame();
    entryMore.push_back(msSince(timed.arrived));
    ++entryPages;
  }
  const size_t entriesAfter = es->rowList().size();

  // (d) Each snapshot route through its Api, the reply checked.
  struct RouteTime {
    const char* name;
    double min, median, max;
  };
  std::vector<RouteTime> routes;
  auto timeRoute = [&](const char* name, const std::function<void()>& call) {
    const bench_kit::MinMedianMaxMs t = bench_kit::msOfRuns(runs, call);
    routes.push_back({name, t.min, t.median, t.max});
  };
  timeRoute("getFinalCashBankLedgerSnapshot (busiest bank)", [&] { (void)testing_support::run(api->load(bankScope)); });
  if (od) {
    const CustomerSnapshotScope odScope{cloud->company, qs(od->guid), from, to};
    timeRoute("getFinalCashBankLedgerSnapshot with its CC/OD block (busiest OD)",
              [&] { (void)testing_support::run(api->load(odScope)); });
    timeRoute("getFinalBankAccountTypeClue (busiest OD)", [&] { (void)testing_support::run(api->bankAccountTypeClue(odScope)); });
  }
  timeRoute("getFinalCashBankLedger (first page)", [&] { (void)testing_support::run(api->load(bankScope, true)); });
  timeRoute("getFinalCashBankMovementGroups (payments)",
            [&] { (void)testing_support::run(api->cashMovementGroups(bankScope, u"payments"_s)); });
  timeRoute("getFinalExpenseLedgerSnapshot", [&] { (void)testing_support::run(expenseApi->load(expenseScope)); });
  timeRoute("getFinalExpenseLedgerGroups (debit)",
            [&] { (void)testing_support::run(expenseApi->movementGroups(expenseScope, fingerprint, u"debit"_s)); });
  timeRoute("getFinalExpenseLedgerEntries (first page)",
            [&] { (void)testing_support::run(expenseApi->entries(expenseScope, fingerprint, std::nullopt, u"all"_s)); });

  // (e) The checks alone: each Api over a route that gives back a reply in hand, less what that route costs
  // by itself (handing back a copy of the reply).
  auto perRowUs = [&](const char* name, const Json& reply, size_t rows, const std::function<void(CallRoutePtr)>& check) {
    const CallRoutePtr canned = makeCallRoute([&reply, name](QString asked, Json) -> QCoro::Task<Json> {
      if (asked != QLatin1String(name)) throw std::runtime_error("unexpected route");
      co_return reply;
    });
    const int reps = 50;
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < reps; ++i) (void)testing_support::run(canned->call(QString::fromLatin1(name), Json::object()));
    const double routeNs = double(t.nsecsElapsed());
    t.restart();
    for (int i = 0; i < reps; ++i) check(canned);
    return std::max(0.0, double(t.nsecsElapsed()) - routeNs) / 1e3 / reps / double(std::max<size_t>(1, rows));
  };
  const Json ledgerPage = testing_support::run(cloud->client->rpc(u"getFinalCashBankLedger"_s, [&] {
    Json p = bankScope.selections();
    return p;
  }()));
  const size_t ledgerRows = ledgerPage["entries"]["rows"].size();
  const double ledgerCheckUs = perRowUs("getFinalCashBankLedger", ledgerPage, ledgerRows, [&](CallRoutePtr r) {
    (void)testing_support::run(CashBankLedgerApi(r).load(bankScope, true));
  });
  Json entryAsk = expenseScope.selections();
  entryAsk.update(Json{{"parent_data_fingerprint", fingerprint.toStdString()}, {"side", "all"}, {"offset", 0}});
  const Json entryPage = testing_support::run(cloud->client->rpc(u"getFinalExpenseLedgerEntries"_s, entryAsk));
  const size_t entryRows = entryPage["rows"].size();
  const double entryCheckUs = perRowUs("getFinalExpenseLedgerEntries", entryPage, entryRows, [&](CallRoutePtr r) {
    (void)testing_support::run(ExpenseLedgerApi(r).entries(expenseScope, fingerprint, std::nullopt, u"all"_s));
  });

  const double moreMs = median(more), entryMoreMs = median(entryMore), entryFirstMs = median(entryFirst);
  std::printf("\n(a) the busiest bank's full ledger (%zu vouchers), reply to first frame: %.2f ms against %.2f ms for "
              "%zu vouchers (%.2f times; goal at most 2): %s  (the first ever, with the QML compiled: %.1f ms)\n",
              bankDates.size(), bigFirst, tenFirst, tenCount, bigFirst / std::max(1e-9, tenFirst),
              verdict(bigFirst <= 2 * tenFirst), cold);
  std::printf("(b) its \"Load more\" up to page %d (%zu rows held, to %zu), reply to next frame: %.2f ms (goal < 16 ms): %s%s\n",
              pages, heldBefore, heldAfter, moreMs, verdict(!more.empty() && moreMs < 16 && pages >= 50),
              pages < 50 ? "  (the ledger has fewer than 50 pages)" : "");
  std::printf("(c) the expense ledger's entries, reply to first frame: %.2f ms (goal at most 2 times the 10-voucher "
              "ledger's %.2f ms): %s\n",
              entryFirstMs, tenFirst, verdict(entryFirstMs <= 2 * tenFirst));
  std::printf("    its \"Load more\" up to page %d (%zu rows held, to %zu), reply to next frame: %.2f ms (goal < 16 ms): %s%s\n",
              entryPages, entriesBefore, entriesAfter, entryMoreMs,
              verdict(!entryMore.empty() && entryMoreMs < 16 && entryPages >= 50),
              entryPages < 50 ? "  (the ledger has fewer than 50 pages)" : "");
  std::printf("(d) each snapshot route, asked and checked, min / median / max of %d runs (goal < 1 s, on the slowest):\n", runs);
  for (const RouteTime& r : routes)
    std::printf("    %-66s %7.1f / %7.1f / %7.1f ms: %s\n", r.name, r.min, r.median, r.max, verdict(r.max < 1000));
  std::printf("(e) checks per row: a full-ledger page of %zu rows %.3f us, an entries page of %zu rows %.3f us "
              "(goal < 2 us): %s, %s\n",
              ledgerRows, ledgerCheckUs, entryRows, entryCheckUs, verdict(ledgerCheckUs < 2),
              verdict(entryCheckUs < 2));
  return 0;
}
