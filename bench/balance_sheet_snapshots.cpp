// The balance-sheet snapshots at scale. The large sample books go into the cloud stand-in as a sync sends
// them; then:
//   (a) each route asked through its reader and checked (the duties-tax ledger and group, Sundry Creditors and
//       one creditor's months, the three families' groups, the Fixed Assets group); goal: under 1 s each;
//   (b) the duties-tax snapshot of the busiest output GST ledger (unpaged, every entry with its party, month
//       and voucher rows): its check; goal: under 2 µs a row;
//   (c) the tax ledger page, reply to first frame, that snapshot against a 10-entry ledger's; goal: at most twice;
//   (d) the Sundry Creditors page, reply to first frame, the whole group against a 5-creditor one; goal: at most
//       twice; and "Load more" of its credit section, tap to next frame; goal: under 16 ms.
// Offscreen at 390x844; a frame is the window polished and drawn by grabbing it. The Fixed Assets group check's
// linearity is bench_balance_sheet_ledgers (c).
// Last runs (large books, 100,067 vouchers, the sync marked complete as a real one is, which vacuums; the machine
// shared at load 8 to 12; 5 reads a route, 5 a figure; four runs):
//   (a) duties-tax ledger 650 to 760 ms by median (max 743 to 825), met: its totals and days come from its postings
//       rather than two more reads of the period's lines, and its rows are built member by member (it was 1.4 s;
//       2.5 to 3.0 s before the sync was marked complete here). Every other route 16 to 128 ms by median, met.
//   (b) 68,661 rows, 0.069 µs a row by median (4.7 ms; the entries and the three groups checked at once), met; 0.120
//       to 0.148 µs checked in one walk.
//   (c) 9.7 / 10.1 ms against 6.6 / 6.8 ms, 1.47 times, met (2.04 to 2.29 times while the check was one walk).
//   (d) 300 creditors 10.2 to 11.5 ms against 5 at 9.2 to 10.0 ms, 1.11 to 1.15 times, met; "Load more" 8.2 ms, met.
// Then (the same books and sync, three runs of five reads a route at load 10 to 13; a route's slowest read is its
// first after the sync): duties-tax ledger 509 / 530 / 662, 504 / 535 / 585 and 430 / 475 / 594 ms (min /
// median / max), the Fixed Assets group 12 / 15 / 20, 12 / 14 / 16 and 14 / 16 / 16 ms, every other route under
// 135 ms: met. With the check's parts taken in turn by the page's thread and seven kept helpers (three runs at
// load 10 to 12): (b) 1.11 / 1.11 / 0.86 ms by median, met; (c) 6.1 / 6.3 / 6.2 ms against 3.3 / 3.2 / 3.5 ms,
// 1.85 / 1.98 / 1.80 times, met, if narrowly (a part to each of fifteen threads gave 1.85 / 3.10 / 2.30 times,
// and three helpers 2.54 / 2.12 / 2.13, NOT met: on a loaded machine a helper not yet run held its whole share);
// (d) 1.11 to 1.14 times and "Load more" 3.9 to 4.3 ms by median, met.
//   bench_balance_sheet_snapshots   (VELMORA_BENCH_RUNS: runs per figure, 5 by default; VELMORA_BENCH_ROUTE_RUNS:
//   runs per route in (a), the same by default; VELMORA_BENCH_ROUTE: the routes named with it alone; VELMORA_BENCH_BOOKS)
#include <nlohmann/json.hpp>

#include "bench_books.h"
#include "bench_app.h"
#include "bench_kit.h"
#include "frame_clock.h"
#include "bench_page_view.h"
#include "core/reply_check.h"
#include "final/ledger_snapshot/advances_snapshot_api.h"
#include "final/ledger_snapshot/duties_tax_snapshot_api.h"
#include "final/ledger_snapshot/fixed_asset_group_api.h"
#include "final/ledger_snapshot/ledger_group_snapshot_api.h"
#include "final/ledger_snapshot/screen/creditors_group_screen_state.h"
#include "final/ledger_snapshot/screen/duties_tax_snapshot_screen_state.h"
#include "final/ledger_snapshot/screen/ledger_snapshot_screens.h"
#include "kits/report/views/onb_motion.h"
#include "standins/cloud/ingest/books_model.h"
#include "standins/cloud/ingest/ingest_store.h"
#include "standins/cloud/ingest/ledger_snapshot_routes.h"
#include "standins/cloud/ingest/stored_rows.h"
#include "tests/customer_ledger/customer_books_cloud.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQuickTest/quicktest.h>
#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

namespace {

using namespace customer_books_cloud;
using namespace Qt::StringLiterals;
using namespace bench_kit;

struct Cloud final : CustomerBooksCloud {
  Cloud() : CustomerBooksCloud({"ledger_snapshots", "receivables_questions"}) {}
  void TestBody() override {}
};

bool underGroup(const sb::Books& books, std::string group, const std::string& root) {
  for (int depth = 0; depth < 64 && !group.empty(); ++depth) {
    if (group == root) return true;
    std::string up;
    for (const sb::Group& g : books.groups)
      if (g.name == group) up = g.parent;
    group = up;
  }
  return false;
}

// Replies held in memory, handed to the page as they were read.
struct Scripted {
  QElapsedTimer arrived;
  std::map<QString, Json> replies;
  CallRoutePtr route = makeCallRoute([this](QString name, Json) -> QCoro::Task<Json> {
    Json reply = replies.at(name);
    arrived.start();
    co_return std::move(reply);  // handed over, not copied after the clock started
  });
};

struct View : bench_kit::PageView {
  QObject* state = screenState();
  View(QQmlEngine& engine, const QString& qml, const QVariantMap& props)
      : PageView(engine, QUrl(u"qrc:/Velmora/Final/LedgerSnapshot/"_s + qml), props) {}
};

// The rows the duties-tax check walks: the ledger's entries and every party, month and voucher row.
std::size_t dutiesRows(const Json& reply) {
  std::size_t n = reply["ledger_entries"].size();
  for (const char* kind : {"all", "credits", "debits"})
    for (const Json& party : reply["groups"][kind]) {
      ++n;
      for (const Json& month : party["months"]) n += 1 + month["rows"].size();
    }
  return n;
}

// The same reply cut to its first `keep` entries and the groups that hold them.
Json dutiesCut(Json reply, std::size_t keep) {
  reply["ledger_entries"] = Json(reply["ledger_entries"].begin(), reply["ledger_entries"].begin() + std::min(keep, reply["ledger_entries"].size()));
  for (const char* kind : {"all", "credits", "debits"}) {
    Json parties = Json::array();
    std::size_t left = keep;
    for (Json party : reply["groups"][kind]) {
      if (!left) break;
      Json months = Json::array();
      for (Json month : party["months"]) {
        if (!left) break;
        if (month["rows"].size() > left) month["rows"] = Json(month["rows"].begin(), month["rows"].begin() + left);
        left -= month["rows"].size();
        months.push_back(std::move(month));
      }
      party["months"] = std::move(months);
      parties.push_back(std::move(party));
    }
    reply["groups"][kind] = std::move(parties);
  }
  return reply;
}

Json creditorsCut(Json reply, std::size_t keep) {
  std::size_t total = 0;
  for (Json& section : reply["sections"]) {
    if (section["rows"].size() > keep) section["rows"] = Json(section["rows"].begin(), section["rows"].begin() + keep);
    section["ledger_count"] = section["rows"].size();
    total += section["rows"].size();
    keep -= std::min(keep, section["rows"].size());
  }
  reply["ledger_count"] = total;
  return reply;
}

}  // namespace

int main(int argc, char** argv) {
  bench_kit::PageApp app(argc, argv);
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  OnbMotion::setAnimationsOff(true);
  registerLedgerSnapshotScreens();
  const auto [runs, size] = bench_kit::asked(5);
  const QElapsedTimer total = bench_kit::startedTimer();
  auto cloud = std::make_unique<Cloud>();
  // A real sync ends by marking the company complete, which vacuums: the reads go by the indexes after that.
  const sb::Books books = bench_books::uploadCompleted(*cloud, size);
  bench_books::saySynced(size, total, books);
  const QString from = qs(books.company.startingFrom);
  const QString to = QString::number(from.left(4).toInt() + 1) + u"0331"_s;

  // The busiest output GST ledger: the most lines in the year.
  std::map<std::string, std::size_t> lines;
  for (const sb::Voucher& v : books.vouchers)
    for (const sb::LedgerLine& e : v.ledgerLines) ++lines[e.ledgerName];
  std::string busiest, busiestName;
  std::size_t most = 0;
  for (const sb::Ledger& l : books.ledgers)
    if (underGroup(books, l.parent, "Duties & Taxes") && QString::fromStdString(l.name).contains(u"Output"_s) && lines[l.name] > most) {
      most = lines[l.name];
      busiest = l.guid;
      busiestName = l.name;
    }
  std::string creditor;
  for (const sb::Ledger& l : books.ledgers)
    if (underGroup(books, l.parent, "Sundry Creditors") && (creditor.empty() || lines[l.name] > lines[creditor])) creditor = l.guid;

  // Where a read's time goes on the stand-in: the books version, the group chains, the ledgers with their groups.
  {
    pg_conn* conn = cloud->store->connection();
    const std::string c = cloud->company.toStdString();
    const auto version = msOfRuns(runs, [&] { (void)cloud_standin::booksVersion(conn, c); });
    const auto chains = msOfRuns(runs, [&] { books_model::Books model(conn, c); });
    const auto ledgers = msOfRuns(runs, [&] { (void)stored_rows::textRows(conn, "SELECT ledger_guid, name, parent FROM books_ledgers($1)", {c}); });
    std::printf("    the stand-in's pieces: books version %.1f / %.1f ms, group chains %.1f / %.1f ms, ledgers %.1f / %.1f ms (min / median)\n",
                version.min, version.median, chains.min, chains.median, ledgers.min, ledgers.median);
    if (qEnvironmentVariableIsSet("VELMORA_BENCH_PIECES_ONLY")) return 0;
  }

  // (a) The routes.
  const DutiesTaxSnapshotScope dutiesScope{cloud->company, qs(busiest), from, to};
  DutiesTaxGroupScope taxGroup;
  CreditorsGroupScope creditors;
  FixedAssetGroupScope assets{cloud->company, from, to};
  static_cast<FixedAssetGroupScope&>(taxGroup) = assets;
  static_cast<FixedAssetGroupScope&>(creditors) = assets;
  Json dutiesReply, creditorsReply;
  struct Route {
    const char* name;
    std::function<void()> read;
  };
  const std::vector<Route> routes = {
      {"getFinalDutiesTaxSnapshot (busiest output GST)", [&] { dutiesReply = testing_support::run(DutiesTaxSnapshotApi().load(dutiesScope)); }},
      {"getFinalDutiesTaxGroupSnapshot", [&] { (void)testing_support::run(DutiesTaxGroupApi().load(taxGroup)); }},
      {"getFinalCreditorsGroupSnapshot", [&] { creditorsReply = testing_support::run(CreditorsGroupApi().load(creditors)); }},
      {"getFinalCreditorMonths (busiest creditor)", [&] { (void)testing_support::run(CreditorsGroupApi().months(creditors, qs(creditor))); }},
      {"getFinalAdvancesSnapshot (group)", [&] { (void)testing_support::run(AdvancesSnapshotApi().load({cloud->company, from, to, std::nullopt})); }},
      {"getFinalInvestmentSnapshot (group)", [&] { (void)testing_support::run(InvestmentSnapshotApi().load({cloud->company, from, to, std::nullopt})); }},
      {"getFinalDepositsSnapshot (group)", [&] { (void)testing_support::run(DepositsSnapshotApi().load({cloud->company, from, to, std::nullopt})); }},
      {"getFinalFixedAssetGroupSnapshot", [&] { (void)testing_support::run(FixedAssetGroupApi().load(assets)); }},
  };
  const int routeRuns = qEnvironmentVariableIsSet("VELMORA_BENCH_ROUTE_RUNS")
                            ? std::max(1, qEnvironmentVariableIntValue("VELMORA_BENCH_ROUTE_RUNS"))
                            : runs;
  std::printf("\n(a) the routes over %s to %s, read and checked, min / median / max of %d (goal < 1 s each)\n", qPrintable(from),
              qPrintable(to), routeRuns);
  // VELMORA_BENCH_ROUTE: only the routes whose name holds it, and nothing after (a).
  const QString only = qEnvironmentVariable("VELMORA_BENCH_ROUTE");
  for (const Route& r : routes) {
    if (!only.isEmpty() && !QString::fromUtf8(r.name).contains(only)) continue;
    const auto f = msOfRuns(routeRuns, r.read);
    std::printf("    %-48s %8.1f / %8.1f / %8.1f ms: %s\n", r.name, f.min, f.median, f.max, verdict(f.max < 1000));
  }

  if (!only.isEmpty()) return 0;

  // (b) The busiest ledger's check.
  const std::size_t rows = dutiesRows(dutiesReply);
  const auto check = msOfRuns(std::max(runs, 5), [&] { DutiesTaxSnapshotApi::validate(dutiesReply, dutiesScope); });
  const double perRow = check.median * 1000.0 / double(std::max<std::size_t>(1, rows));
  std::printf("\n(b) %s: %zu entries, %zu rows checked in min %.2f / median %.2f ms, %.3f µs a row by median "
              "(%.3f by min; goal < 2): %s\n",
              busiestName.c_str(), dutiesReply["ledger_entries"].size(), rows, check.min, check.median, perRow,
              check.min * 1000.0 / double(std::max<std::size_t>(1, rows)), verdict(perRow < 2));

  QQmlEngine engine;
  engine.addImportPath(u"qrc:/"_s);
  // (c) The tax ledger page: the busiest ledger against a 10-entry one.
  Scripted scripted;
  const auto taxFrames = [&](const Json& reply) {
    scripted.replies[DutiesTaxSnapshotApi::kCallName] = reply;
    std::vector<double> out;
    for (int i = 0; i <= runs; ++i) {
      View view(engine, u"DutiesTaxSnapshotScreen.qml"_s,
                {{u"companyGuid"_s, cloud->company}, {u"ledgerGuid"_s, qs(busiest)}, {u"fromDate"_s, from}, {u"toDate"_s, to},
                 {u"companyName"_s, u"Sahyadri Traders"_s}, {u"ledgerName"_s, qs(busiestName)},
                 {u"dutiesApi"_s, QVariant::fromValue(std::make_shared<const DutiesTaxSnapshotApi>(scripted.route))}});
      auto* s = qobject_cast<DutiesTaxSnapshotScreenState*>(view.state);
      spinUntil([&] { return s->available() || s->status() == ScreenState::Status::Failed; });
      if (!s->available()) {
        std::fprintf(stderr, "the tax ledger page failed\n");
        std::exit(1);
      }
      view.frame();
      if (i > 0) out.push_back(msSince(scripted.arrived));  // the first run warms the engine's caches
    }
    return out;
  };
  const std::vector<double> bigTax = taxFrames(dutiesReply), smallTax = taxFrames(dutiesCut(dutiesReply, 10));
  const double bt = median(bigTax), st = median(smallTax);
  std::printf("\n(c) tax ledger page, reply to first frame: %zu entries min %.1f / median %.1f ms; 10 entries min %.1f / median "
              "%.1f ms; %.2f times (goal at most 2): %s\n",
              dutiesReply["ledger_entries"].size(), *std::min_element(bigTax.begin(), bigTax.end()), bt,
              *std::min_element(smallTax.begin(), smallTax.end()), st, st > 0 ? bt / st : 0.0, verdict(bt <= 2 * st));

  // (d) The Sundry Creditors page.
  const auto creditorFrames = [&](const Json& reply) {
    scripted.replies[CreditorsGroupApi::kCallName] = reply;
    std::vector<double> out;
    for (int i = 0; i <= runs; ++i) {
      View view(engine, u"CreditorsGroupSnapshotScreen.qml"_s,
                {{u"companyGuid"_s, cloud->company}, {u"fromDate"_s, from}, {u"toDate"_s, to}, {u"companyName"_s, u"Sahyadri Traders"_s},
                 {u"groupApi"_s, QVariant::fromValue(std::make_shared<const CreditorsGroupApi>(scripted.route))}});
      auto* s = qobject_cast<CreditorsGroupScreenState*>(view.state);
      spinUntil([&] { return s->shownReply() || s->status() == ScreenState::Status::Failed; });
      if (!s->shownReply()) {
        std::fprintf(stderr, "the creditors page failed\n");
        std::exit(1);
      }
      view.frame();
      if (i > 0) out.push_back(msSince(scripted.arrived));
    }
    return out;
  };
  const std::vector<double> bigCr = creditorFrames(creditorsReply), smallCr = creditorFrames(creditorsCut(creditorsReply, 5));
  const double bc = median(bigCr), sc = median(smallCr);
  std::printf("(d) creditors page, reply to first frame: %s creditors min %.1f / median %.1f ms; 5 creditors min %.1f / median "
              "%.1f ms; %.2f times (goal at most 2): %s\n",
              qPrintable(json::textForm(creditorsReply["ledger_count"])), *std::min_element(bigCr.begin(), bigCr.end()), bc,
              *std::min_element(smallCr.begin(), smallCr.end()), sc, sc > 0 ? bc / sc : 0.0, verdict(bc <= 2 * sc));
  scripted.replies[CreditorsGroupApi::kCallName] = creditorsReply;
  View view(engine, u"CreditorsGroupSnapshotScreen.qml"_s,
            {{u"companyGuid"_s, cloud->company}, {u"fromDate"_s, from}, {u"toDate"_s, to}, {u"companyName"_s, u"Sahyadri Traders"_s},
             {u"groupApi"_s, QVariant::fromValue(std::make_shared<const CreditorsGroupApi>(scripted.route))}});
  auto* s = qobject_cast<CreditorsGroupScreenState*>(view.state);
  spinUntil([&] { return s->shownReply(); });
  view.frame();
  std::vector<double> more;
  for (int i = 0; i < runs * 2; ++i) {
    QElapsedTimer t;
    t.start();
    s->loadMore(u"credit"_s);
    view.frame();
    more.push_back(msSince(t));
  }
  const auto m = minMedianMaxOf(more);
  std::printf("    \"Load more\" of the credit section, tap to next frame: min %.1f / median %.1f / max %.1f ms (goal < 16 ms by "
              "median): %s\n",
              m.min, m.median, m.max, verdict(m.median < 16));
  std::printf("\ntotal %.1f s\n", total.nsecsElapsed() / 1e9);
  return 0;
}
