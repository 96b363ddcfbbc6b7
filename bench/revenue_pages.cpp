// The sales and income pages offscreen at 390x844 over scripted replies held in memory, the sizes of the large
// books' first quarter (4,816 Sales Accounts vouchers, 5,780 income entries):
//   (a) the Sales Accounts group ledger read to the end, twenty a page: each appended page, reply to frame;
//       goal: under 16 ms each; and its first frame against a 3-voucher group's; goal: at most twice;
//   (b) the sales group page with 366 daily bars against 12 monthly ones, reply to first frame; goal: at most
//       twice as slow;
//   (c) the income group's entries read to the end, fifty a page, each reply to frame; goal: under 16 ms each.
// A frame here is the window polished and drawn by grabbing it (which also reads its pixels back), with no
// waits of the test library's between.
// Last run (load 14 to 16, other engineers' builds beside): (a) first frame 4,816 against 3 vouchers median
// 13.2 against 7.4 ms, 1.79 times, met; appended pages min 0.5 / median 0.5 / max 1.4 ms, met; (b) 366 daily bars
// against 12, median 4.4 against 3.1 ms, 1.39 times, met; (c) appended pages min 0.7 / median 0.8 / max 2.3 ms,
// met. The earlier runs' 11 to 12 ms a page were the 10 ms naps of QQuickTest::qWaitForPolish before each grab.
//   bench_revenue_pages   (VELMORA_BENCH_RUNS: runs per first-frame figure, 7 by default)
#include <nlohmann/json.hpp>

#include "bench_books.h"
#include "bench_app.h"
#include "bench_kit.h"
#include "frame_clock.h"
#include "bench_page_view.h"
#include "final/ledger_snapshot/income_snapshot_api.h"
#include "final/ledger_snapshot/revenue_ledger_api.h"
#include "final/ledger_snapshot/screen/income_snapshot_screen_state.h"
#include "final/ledger_snapshot/screen/ledger_snapshot_screens.h"
#include "final/ledger_snapshot/screen/revenue_group_ledger_screen_state.h"
#include "final/ledger_snapshot/screen/revenue_snapshot_screen_state.h"
#include "kits/report/views/onb_motion.h"

#include <QDate>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQuickTest/quicktest.h>
#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

using namespace bench_kit;
using namespace Qt::StringLiterals;

using bench_books::ymd;

// A page of the group ledger of `total` vouchers over the asked period.
Json groupLedgerPage(const Json& p, int total) {
  const int offset = p.contains("continuation") ? p["continuation"]["offset"].get<int>() : 0;
  const int n = std::min(20, total - offset);
  Json rows = Json::array();
  const QDate first = QDate::fromString(QString::fromStdString(p["from_date"].get<std::string>()), u"yyyyMMdd"_s);
  for (int i = offset; i < offset + n; ++i)
    rows.push_back({{"company_guid", "co-1"}, {"voucher_guid", "v-" + std::to_string(i)}, {"date", ymd(first.addDays(i / 60))},
                    {"signed_amount", "1180.00"}, {"debit", "0.00"}, {"credit", "1180.00"},
                    {"voucher_details", {{"party_ledger_name", "Asha Traders " + std::to_string(i % 40)}, {"voucher_type", "Sales"},
                                         {"voucher_number", "S-" + std::to_string(i)}}}});
  const bool more = offset + n < total;
  return {{"page_id", "sales.group.ledger"}, {"selections", p},
          {"identity", {{"company_guid", "co-1"}, {"group_guid", "grp-1"}, {"kind", "sales_group"}}},
          {"entries", {{"company_guid", "co-1"}, {"period_from", p["from_date"]}, {"period_to", p["to_date"]}, {"ledger_guid", ""},
                       {"state", "available"}, {"data_fingerprint", "fp"}, {"debit_total", "0.00"},
                       {"credit_total", "5682880.00"}, {"signed_total", "5682880.00"},
                       {"selection", {{"customer_group_guids", {"grp-1"}}, {"all_ledgers", false}, {"customers_only", false}}},
                       {"total_vouchers", total}, {"rows", std::move(rows)},
                       {"continuation", more ? Json{{"offset", offset + n}, {"data_fingerprint", "fp"}} : Json()}}}};
}

// The sales group's snapshot with `points` bars.
Json groupSnapshot(const Json& p, int points) {
  Json chart = Json::array();
  const QDate first(2024, 4, 1);
  for (int i = 0; i < points; ++i) {
    const QDate d = points > 12 ? first.addDays(i) : first.addMonths(i);
    chart.push_back({{"key", points > 12 ? ymd(d) : d.toString(u"yyyy-MM"_s).toStdString()},
                     {"label", d.toString(points > 12 ? u"dd MMM"_s : u"MMM yyyy"_s).toStdString()},
                     {"value", std::to_string(1000 + (i * 7919) % 5000) + ".00"}});
  }
  Json labels = Json::object();
  for (const char* k : {"net_sales", "gross_sales", "returns", "gst", "other_invoice_adjustments", "invoice_value", "bills"}) labels[k] = k;
  return {{"page_id", "group.sales.snapshot"}, {"selections", p}, {"state", "available"},
          {"identity", {{"company_guid", "co-1"}, {"group_guid", "grp-1"}, {"kind", "sales_group"}, {"root_group", "Sales Accounts"},
                        {"group_name", "Sales Accounts"}}},
          {"summary", {{"net_sales", "900.00"}, {"gross_sales", "1000.00"}, {"returns", "100.00"}, {"gst", "162.00"},
                       {"other_invoice_adjustments", "0.00"}, {"invoice_value", "1062.00"}, {"bills", 3}, {"basis", "b"},
                       {"labels", labels}, {"chart", std::move(chart)}, {"chart_bucket", points > 12 ? "day" : "month"}}}};
}

Json incomeEntries(const Json& p, int total) {
  const std::int64_t offset = p["offset"].get<std::int64_t>();
  const std::int64_t n = std::min<std::int64_t>(50, total - offset);
  Json rows = Json::array();
  for (std::int64_t i = offset; i < offset + n; ++i)
    rows.push_back({{"key", "k-" + std::to_string(i)}, {"voucher_guid", "v-" + std::to_string(i)}, {"label", "Sales 18%"},
                    {"booking_date", "20240510"}, {"amount", "1180.00"}, {"counter_ledger_names", Json::array({"Asha Traders"})},
                    {"voucher_type", "Sales"}, {"voucher_number", std::to_string(i)}});
  Json selections = p;
  for (const char* k : {"limit", "offset", "question_id"}) selections.erase(k);
  Json r{{"question_id", "income.recent_entries"},
         {"question", {{"id", "income.recent_entries"}, {"destination", "built_income_question"},
                       {"tags", {{"entity", "ledger"}, {"variable", "income"}, {"answer", "entries"}, {"date_basis", "voucher_date"}}}}},
         {"selections", selections}, {"state", "available"}, {"field_info", Json::object()}, {"hero", {{"amount", "100.00"}}},
         {"rows", std::move(rows)}, {"row_count", total}, {"shown_count", offset + n}, {"has_more", offset + n < total},
         {"export", {{"columns", {"Date"}}}}};
  if (offset + n < total) r["next_offset"] = offset + n;
  return r;
}

struct Scripted {
  QElapsedTimer arrived;
  int vouchers = 4816, points = 366, entries = 5780;
  CallRoutePtr route = makeCallRoute([this](QString name, Json params) -> QCoro::Task<Json> {
    Json reply = name == u"getFinalSalesGroupLedger"_s   ? groupLedgerPage(params, vouchers)
                 : name == u"getFinalSalesGroupSnapshot"_s ? groupSnapshot(params, points)
                                                           : incomeEntries(params, entries);
    arrived.start();
    co_return reply;
  });
};

struct View : bench_kit::PageView {
  QObject* state = screenState();
  View(QQmlEngine& engine, const QString& qml, const QVariantMap& props)
      : PageView(engine, QUrl(u"qrc:/Velmora/Final/LedgerSnapshot/"_s + qml), props) {}
};

void report(const char* what, const std::vector<double>& ms, double goal) {
  const double mx = *std::max_element(ms.begin(), ms.end());
  std::printf("%s: %zu pages, min %.1f / median %.1f / max %.1f ms, goal each under %.0f ms: %s\n", what, ms.size(),
              *std::min_element(ms.begin(), ms.end()), median(ms), mx, goal, verdict(mx < goal));
}

}  // namespace

int main(int argc, char** argv) {
  bench_kit::PageApp app(argc, argv);
  OnbMotion::setAnimationsOff(true);
  registerLedgerSnapshotScreens();
  const int runs = bench_kit::runsAsked(7);
  QQmlEngine engine;
  engine.addImportPath(u"qrc:/"_s);
  Scripted scripted;
  const QVariantMap base{{u"companyGuid"_s, u"co-1"_s}, {u"groupGuid"_s, u"grp-1"_s}, {u"rootGroupGuid"_s, u"grp-1"_s},
                         {u"fromDate"_s, u"20240401"_s}, {u"toDate"_s, u"20240630"_s}, {u"companyName"_s, u"Sahyadri Traders"_s},
                         {u"groupName"_s, u"Sales Accounts"_s}, {u"ledgerName"_s, u"Sales Accounts"_s},
                         {u"rpc"_s, QVariant::fromValue(scripted.route)},
                         {u"incomeApi"_s, QVariant::fromValue(std::make_shared<const IncomeSnapshotApi>(scripted.route))}};

  // VELMORA_BENCH_ONLY=a, b or c runs that part alone.
  const QString only = qEnvironmentVariable("VELMORA_BENCH_ONLY");
  const auto runs_ = [&](const char* part) { return only.isEmpty() || only == QLatin1String(part); };
  if (runs_("a")) {
  // (a) The group ledger's first frame, 3 vouchers against the quarter's, then the quarter to the end.
  auto ledgerFirst = [&](int vouchers) {
    scripted.vouchers = vouchers;
    std::vector<double> out;
    for (int i = 0; i <= runs; ++i) {
      View view(engine, u"SalesGroupLedgerScreen.qml"_s, base);
      auto* s = qobject_cast<RevenueGroupLedgerScreenState*>(view.state);
      spinUntil([&] { return !s->firstLoading(); });
      view.frame();
      if (i > 0) out.push_back(msSince(scripted.arrived));
    }
    return out;
  };
  const std::vector<double> three = ledgerFirst(3), quarter = ledgerFirst(4816);
  std::printf("(a) group ledger, reply to first frame: 4,816 vouchers min %.1f / median %.1f ms; 3 vouchers min %.1f / median %.1f ms; "
              "%.2f times, goal at most 2: %s\n",
              *std::min_element(quarter.begin(), quarter.end()), median(quarter), *std::min_element(three.begin(), three.end()),
              median(three), median(quarter) / median(three), verdict(median(quarter) <= 2 * median(three)));
  {
    View view(engine, u"SalesGroupLedgerScreen.qml"_s, base);
    auto* s = qobject_cast<RevenueGroupLedgerScreenState*>(view.state);
    spinUntil([&] { return !s->firstLoading(); });
    view.frame();
    std::vector<double> pages;
    while (s->showsMore()) {
      s->loadMoreTapped();
      spinUntil([&] { return !s->loadingMore(); });
      view.frame();
      pages.push_back(msSince(scripted.arrived));
    }
    std::printf("    read to the end: %zu rows held\n", s->rowList().size());
    report("    each appended page, reply to frame", pages, 16);
  }

  }
  // (b) The sales group page: 366 daily bars against 12 monthly ones.
  if (runs_("b")) {
  auto snapshotFirst = [&](int points) {
    scripted.points = points;
    std::vector<double> out;
    for (int i = 0; i <= runs; ++i) {
      View view(engine, u"SalesSnapshotScreen.qml"_s, base);
      auto* s = qobject_cast<RevenueSnapshotScreenState*>(view.state);
      spinUntil([&] { return s->available() || s->status() == ScreenState::Status::Failed; });
      if (!s->available()) {
        std::fprintf(stderr, "the sales group snapshot failed\n");
        std::exit(1);
      }
      view.frame();
      if (i > 0) out.push_back(msSince(scripted.arrived));
    }
    return out;
  };
  const std::vector<double> months = snapshotFirst(12), days = snapshotFirst(366);
  std::printf("(b) sales group page, reply to first frame: 366 daily bars min %.1f / median %.1f ms; 12 monthly min %.1f / median "
              "%.1f ms; %.2f times, goal at most 2: %s\n",
              *std::min_element(days.begin(), days.end()), median(days), *std::min_element(months.begin(), months.end()),
              median(months), median(days) / median(months), verdict(median(days) <= 2 * median(months)));

  }
  // (c) The income group's entries to the end.
  if (runs_("c")) {
    View view(engine, u"IncomeSnapshotEntriesScreen.qml"_s, base);
    auto* s = qobject_cast<IncomeSnapshotEntriesScreenState*>(view.state);
    spinUntil([&] { return !s->firstLoading(); });
    view.frame();
    std::vector<double> pages;
    while (s->showsMore() && !s->failed()) {
      s->loadMoreTapped();
      spinUntil([&] { return !s->loadingMore(); });
      view.frame();
      pages.push_back(msSince(scripted.arrived));
    }
    std::printf("(c) income entries read to the end: %zu rows held%s\n", s->rowList().size(), s->failed() ? " (FAILED)" : "");
    report("    each appended page, reply to frame", pages, 16);
  }
  return 0;
}
