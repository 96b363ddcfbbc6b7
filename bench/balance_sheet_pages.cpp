// The loan page and the full ledger it opens, offscreen at 390x844 over scripted replies held in memory (the
// reply's figures do not matter here, only their size):
//   (a) the loan page, a reply to its first frame: a two-year snapshot (731 daily points) against a one-month
//       one (30); goal: at most twice the one-month one;
//   (b) the full ledger the loan page opens (the cash and bank page in full-ledger mode over the loan reader),
//       "Load more" of 50 entries at the 50th page, reply to next frame; goal: under 16 ms.
//   (c) the deposits page of a generated company's group of 1,000 member ledgers, reply to first frame, against a
//       10-member group's; goal: at most twice;
//   (d) its debit list opened, "Load more" tap to next frame; goal: under 16 ms;
//   (e) the page's parent rebuilding it with an equal scope and the same reader; goal: under 1 ms and no read.
// A frame here is the window polished and drawn by grabbing it (which also reads its pixels back).
// Last run (two runs, 7 a figure, the machine shared with other helpers' builds and tests): (a) two years
// min 15.6 / median 16.3 and 17.3 ms against a month's 13.8 / 15.5 and 14.0 ms, 1.05 and 1.23 times, met;
// (b) "Load more" at 2,800 rows held min 1.0 / median 11.2 and 12.9 ms, met.
// Deposits, on the final code (two runs, 7 a figure, two journey tests running beside it): (c) 1,000 members min
// 11.4 / median 12.1 and 10.8 / 11.5 ms against 10 members' 6.6 / 7.2 and 6.3 / 6.5 ms, 1.68 and 1.75 times, met;
// (d) "Load more" min 4.8 / median 14.7 and 4.3 / 14.9 ms (8.1 and 7.3 by median on a quieter machine), met;
// (e) a rebuild 0.0010 and 0.0011 ms by median, no read, met.
//   bench_balance_sheet_pages   (VELMORA_BENCH_RUNS: runs per figure, 7 by default)
#include <nlohmann/json.hpp>

#include "bench_books.h"
#include "bench_app.h"
#include "bench_kit.h"
#include "frame_clock.h"
#include "bench_page_view.h"
#include "final/ledger_snapshot/advances_snapshot_api.h"
#include "final/ledger_snapshot/loan_ledger_api.h"
#include "final/ledger_snapshot/screen/investment_snapshot_screen_state.h"
#include "final/ledger_snapshot/screen/cash_bank_ledger_screen_state.h"
#include "final/ledger_snapshot/screen/ledger_snapshot_screens.h"
#include "final/ledger_snapshot/screen/loan_ledger_screen_state.h"
#include "kits/report/views/onb_motion.h"

#include <QDate>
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

using namespace bench_kit;
using namespace Qt::StringLiterals;

const QString kCompany = u"co-1"_s, kLedger = u"led-1"_s;

using bench_books::ymd;

Json loanSnapshot(const Json& selections) {
  const QDate first = QDate::fromString(QString::fromStdString(selections["from_date"].get<std::string>()), u"yyyyMMdd"_s);
  const QDate last = QDate::fromString(QString::fromStdString(selections["to_date"].get<std::string>()), u"yyyyMMdd"_s);
  const qint64 days = std::max<qint64>(1, first.daysTo(last));
  Json daily = Json::array();
  for (qint64 i = 0; i <= first.daysTo(last); ++i) {
    const double f = double(i) / double(days);
    daily.push_back({{"amount", std::to_string(1000000 - i * 1000) + ".00"}, {"x_fraction", f}, {"y_fraction", f / 2},
                     {"date", ymd(first.addDays(i))}});
  }
  Json activity = Json::array();
  for (int i = 0; i < 10; ++i)
    activity.push_back({{"amount", "-21000.00"}, {"voucher_date", ymd(last.addDays(-i))}, {"voucher_guid", "v-" + std::to_string(i)},
                        {"label", "Taken off the loan"}, {"voucher_type", "Payment"}, {"voucher_number", std::to_string(i)}});
  Json r = {{"page_id", "ledger.loan.snapshot"}, {"selections", selections}, {"state", "available"},
            {"identity", {{"company_guid", "co-1"}, {"ledger_guid", "led-1"}, {"ledger_name", "Term Loan - HDFC Bank"},
                          {"kind", "loan"}, {"root_group", "Secured Loans"}}},
            {"balances", {{"opening", {{"amount", "1000000.00"}, {"display_amount", "1000000.00"}, {"direction", "Cr"}}},
                          {"closing", {{"amount", "270000.00"}, {"display_amount", "270000.00"}, {"direction", "Cr"}}}}},
            {"movement", {{"additions", Json::array()},
                          {"deductions", Json::array({{{"key", "Bank Accounts"}, {"label", "Bank Accounts"}, {"amount", "730000.00"},
                                                       {"ledgers", Json::array({{{"ledger_name", "HDFC Bank"}, {"amount", "730000.00"}}})},
                                                       {"party_month_groups", Json::array()}}})}}},
            {"presentation", {{"closing_label", "Payable in books"}, {"balance_side_label", "Credit balance"},
                              {"period_change", {{"label", "Change in period"}, {"amount", "-730000.00"}}}}},
            {"latest_activity", std::move(activity)},
            {"field_info", {{"opening", "Before the first day."}}},
            {"data_fingerprint", "fp"}};
  r["chart"] = {{"points", daily}, {"daily_points", daily},
                {"ticks", Json::array({{{"amount", "1000000.00"}, {"y_fraction", 0}}, {{"amount", "0"}, {"y_fraction", 1}}})},
                {"maximum", {{"amount", "1000000.00"}, {"intervals", Json::array({{{"from_date", ymd(first)}, {"to_date", ymd(first)}}})}}}};
  return r;
}

// Fifty entries a page from the continuation's offset, of 5,000.
Json loanLedgerPage(const Json& params) {
  const std::int64_t total = 5000;
  std::int64_t offset = 0;
  if (params.contains("continuation")) offset = params["continuation"]["offset"].get<std::int64_t>();
  const QDate first(2023, 4, 1);
  Json rows = Json::array();
  for (std::int64_t i = offset; i < std::min(total, offset + 50); ++i)
    rows.push_back({{"company_guid", "co-1"}, {"ledger_guid", "led-1"}, {"voucher_guid", "v-" + std::to_string(i)},
                    {"date", ymd(first.addDays(i / 8))},
                    {"voucher_details", {{"voucher_type", "Payment"}, {"voucher_number", std::to_string(i)}}},
                    {"counter_ledger_names", Json::array({"HDFC Bank A/c"})}, {"debit", "100.00"}, {"credit", "0.00"},
                    {"running_balance", {{"amount", "1000.00"}, {"display_amount", "1000.00"}, {"direction", "Cr"}}}});
  const std::int64_t end = std::min(total, offset + 50);
  Json selections = params;
  selections.erase("continuation");
  return {{"page_id", "ledger.loan.ledger"}, {"selections", selections}, {"state", "available"},
          {"identity", {{"company_guid", "co-1"}, {"ledger_guid", "led-1"}, {"ledger_name", "Term Loan"}, {"kind", "loan"}}},
          {"ledger", {{"company_guid", "co-1"}, {"ledger_guid", "led-1"},
                      {"opening", {{"amount", "1000.00"}, {"display_amount", "1000.00"}, {"direction", "Cr"}}},
                      {"closing", {{"amount", "1000.00"}, {"display_amount", "1000.00"}, {"direction", "Cr"}}}}},
          {"field_info", {{"opening", "o"}, {"closing", "c"}, {"running_balance", "r"}}},
          {"entries", {{"company_guid", "co-1"}, {"ledger_guid", "led-1"}, {"rows", std::move(rows)},
                       {"explanations", {{"rows.debit", "d"}, {"rows.credit", "c"}}}, {"total_count", total}, {"offset", offset},
                       {"continuation", end < total ? Json{{"offset", end}, {"data_fingerprint", "fp"}} : Json()},
                       {"data_fingerprint", "fp"}}}};
}

// A deposits group of `members` ledgers: every seventh nil, every fifth of the rest on the credit side.
Json depositsGroup(const Json& selections, int members) {
  auto bal = [](std::int64_t paise) {
    const std::string a = std::to_string(std::llabs(paise) / 100) + ".00";
    return Json{{"amount", paise < 0 ? "-" + a : a}, {"display_amount", a}, {"direction", paise < 0 ? Json("Dr") : paise > 0 ? Json("Cr") : Json()},
                {"balance_label", paise < 0 ? "Debit balance" : paise > 0 ? "Credit balance" : "Nil balance"}};
  };
  Json active = Json::array(), nil = Json::array(), list = Json::array();
  std::int64_t total = 0;
  for (int i = 0; i < members; ++i) {
    const std::int64_t paise = i % 7 == 0 ? 0 : (i % 5 == 0 ? 1 : -1) * (100000 + i * 1000) * 100;
    total += paise;
    Json row{{"ledger_guid", "dep-" + std::to_string(i)}, {"ledger_name", "Deposit " + std::to_string(i)}, {"closing", bal(paise)}};
    list.push_back(row);
    (paise == 0 ? nil : active).push_back(std::move(row));
  }
  const Json empty = {{"amount", "0.00"}, {"rows", Json::array()}, {"groups", Json::array()}};
  return {{"selections", selections}, {"state", "available"},
          {"identity", {{"company_guid", "co-1"}, {"kind", "deposits"}, {"scope", "group"}, {"group_name", "Deposits (Asset)"}}},
          {"balances", {{"opening", bal(total)}, {"closing", bal(total)}, {"debit_closing", "1.00"}, {"credit_closing", "1.00"}}},
          {"display_balances", {{"opening", bal(total)}, {"closing", bal(total)}}},
          {"data_fingerprint", "fp"}, {"balance_position", "Net receivable"},
          {"movement", {{"additions", empty}, {"reductions", empty}}},
          {"member_count", members}, {"members", std::move(list)}, {"active_members", std::move(active)}, {"nil_members", std::move(nil)},
          {"show_balance_split", true},
          {"chart", {{"points", Json::array()}, {"daily_points", Json::array()}, {"ticks", Json::array()}}}};
}

struct Scripted {
  int members = 10, reads = 0;
  QElapsedTimer arrived;
  CallRoutePtr route = makeCallRoute([this](QString name, Json params) -> QCoro::Task<Json> {
    ++reads;
    Json reply = name == u"getFinalDepositsSnapshot"_s ? depositsGroup(params, members)
                 : name == u"getFinalLoanLedger"_s     ? loanLedgerPage(params)
                                                       : loanSnapshot(params);
    arrived.start();
    co_return reply;
  });
};

struct View : bench_kit::PageView {
  QObject* state = screenState();
  View(QQmlEngine& engine, const QString& qml, const QVariantMap& props)
      : PageView(engine, QUrl(u"qrc:/Velmora/Final/LedgerSnapshot/"_s + qml), props) {}
};

}  // namespace

int main(int argc, char** argv) {
  bench_kit::PageApp app(argc, argv);
  OnbMotion::setAnimationsOff(true);
  registerLedgerSnapshotScreens();
  const int runs = bench_kit::runsAsked(7);
  QQmlEngine engine;
  engine.addImportPath(u"qrc:/"_s);
  Scripted scripted;
  const auto api = std::make_shared<const LoanLedgerApi>(scripted.route);

  auto props = [&](const QString& from, const QString& to, bool full) {
    QVariantMap p{{u"companyGuid"_s, kCompany}, {u"ledgerGuid"_s, kLedger}, {u"fromDate"_s, from}, {u"toDate"_s, to},
                  {u"companyName"_s, u"Sahyadri Traders"_s}, {u"ledgerName"_s, u"Term Loan"_s}};
    // The full ledger is the cash and bank page holding the loan's reader, as the loan page opens it.
    if (full) {
      p.insert(u"fullLedger"_s, true);
      p.insert(u"ledgerApi"_s, QVariant::fromValue(std::shared_ptr<const CashBankLedgerApi>(api)));
    } else {
      p.insert(u"ledgerApi"_s, QVariant::fromValue(api));
    }
    return p;
  };
  auto firstFrames = [&](const QString& from, const QString& to) {
    std::vector<double> out;
    for (int i = 0; i <= runs; ++i) {
      View view(engine, u"LoanLedgerScreen.qml"_s, props(from, to, false));
      auto* s = qobject_cast<LoanLedgerScreenState*>(view.state);
      spinUntil([&] { return s->available() || s->failed(); });
      if (!s->available()) {
        std::fprintf(stderr, "the loan snapshot failed\n");
        std::exit(1);
      }
      view.frame();
      if (i > 0) out.push_back(msSince(scripted.arrived));  // the first run warms the engine's caches
    }
    return out;
  };
  const std::vector<double> month = firstFrames(u"20250301"_s, u"20250331"_s);
  const std::vector<double> twoYears = firstFrames(u"20230401"_s, u"20250331"_s);
  const double m = median(month), y = median(twoYears);
  std::printf("(a) loan page, reply to first frame: two years (731 daily points) min %.1f / median %.1f ms; one month (31) "
              "min %.1f / median %.1f ms; %.2f times, goal at most 2: %s\n",
              *std::min_element(twoYears.begin(), twoYears.end()), y, *std::min_element(month.begin(), month.end()), m,
              m > 0 ? y / m : 0.0, verdict(y <= 2 * m));

  View ledger(engine, u"CashBankLedgerScreen.qml"_s, props(u"20230401"_s, u"20250331"_s, true));
  auto* ls = qobject_cast<CashBankLedgerScreenState*>(ledger.state);
  spinUntil([&] { return ls->status() == ScreenState::Status::Loaded || ls->status() == ScreenState::Status::Failed; });
  if (ls->status() != ScreenState::Status::Loaded) {
    std::fprintf(stderr, "the loan's full ledger failed: %s\n", qPrintable(ls->failedText()));
    return 1;
  }
  int pages = 1;
  while (pages < 49 && ls->canLoadMore()) {
    ls->loadMoreTapped();
    spinUntil([&] { return !ls->loadingMore(); });
    ++pages;
  }
  ledger.frame();
  std::vector<double> more;
  for (int i = 0; i < runs && ls->canLoadMore(); ++i) {
    ls->loadMoreTapped();
    spinUntil([&] { return !ls->loadingMore(); });
    ledger.frame();
    more.push_back(msSince(scripted.arrived));
  }
  if (more.empty()) {
    std::fprintf(stderr, "the full ledger offered no further page\n");
    return 1;
  }
  std::printf("(b) the loan's full ledger, \"Load more\" of 50 at %zu rows held: min %.1f / median %.1f ms, goal under 16 ms: %s\n",
              ls->voucherRows().size(), *std::min_element(more.begin(), more.end()), median(more), verdict(median(more) < 16));

  // The deposits group.
  const QVariantMap deposits{{u"companyGuid"_s, kCompany}, {u"fromDate"_s, u"20240401"_s}, {u"toDate"_s, u"20250331"_s},
                             {u"companyName"_s, u"Sahyadri Traders"_s}, {u"apiClass"_s, u"DepositsSnapshotApi"_s},
                             {u"rpc"_s, QVariant::fromValue(scripted.route)}};
  auto groupFrames = [&](int members) {
    scripted.members = members;
    std::vector<double> out;
    for (int i = 0; i <= runs; ++i) {
      View view(engine, u"DepositsSnapshotScreen.qml"_s, deposits);
      auto* s = qobject_cast<InvestmentSnapshotScreenState*>(view.state);
      spinUntil([&] { return s->status() != ScreenState::Status::Loading; });
      if (!s->available()) {
        std::fprintf(stderr, "the deposits group failed: %s\n", qPrintable(s->errorText()));
        std::exit(1);
      }
      view.frame();
      if (i > 0) out.push_back(msSince(scripted.arrived));
    }
    return out;
  };
  const std::vector<double> ten = groupFrames(10), thousand = groupFrames(1000);
  const double t = median(ten), k = median(thousand);
  std::printf("(c) deposits group, reply to first frame: 1,000 members min %.1f / median %.1f ms; 10 members min %.1f / median %.1f ms; "
              "%.2f times, goal at most 2: %s\n",
              *std::min_element(thousand.begin(), thousand.end()), k, *std::min_element(ten.begin(), ten.end()), t, t > 0 ? k / t : 0.0,
              verdict(k <= 2 * t));

  View page(engine, u"DepositsSnapshotScreen.qml"_s, deposits);
  auto* dp = qobject_cast<InvestmentSnapshotScreenState*>(page.state);
  spinUntil([&] { return dp->status() != ScreenState::Status::Loading; });
  dp->debitLedgers()->toggle();
  page.frame();
  std::vector<double> taps;
  QElapsedTimer tapped;
  for (int i = 0; i < runs * 3 && dp->debitLedgers()->hasMore(); ++i) {
    tapped.start();
    dp->debitLedgers()->loadMore();
    page.frame();
    taps.push_back(msSince(tapped));
  }
  std::printf("(d) its debit list, \"Load more\" tap to next frame (%d rows shown at the end): min %.2f / median %.2f ms, goal under 16 ms: %s\n",
              dp->debitLedgers()->shown(), *std::min_element(taps.begin(), taps.end()), median(taps), verdict(median(taps) < 16));

  // The parent rebuilds the page with an equal scope and the same reader: nothing is read.
  std::vector<double> rebuilds;
  const int readsBefore = scripted.reads;
  QVariantMap again = deposits;
  for (int i = 0; i < runs * 10; ++i) {
    QElapsedTimer rebuilt;
    rebuilt.start();
    dp->open(again);
    rebuilds.push_back(double(rebuilt.nsecsElapsed()) / 1e6);
  }
  const bool noRead = scripted.reads == readsBefore && dp->available();
  std::printf("(e) a parent rebuild, equal scope and the same reader: min %.4f / median %.4f ms, %d reads; goal under 1 ms and no read: %s\n",
              *std::min_element(rebuilds.begin(), rebuilds.end()), median(rebuilds), scripted.reads - readsBefore,
              verdict(median(rebuilds) < 1 && noRead));
  return 0;
}
