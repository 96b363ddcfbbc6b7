// The voucher list and the profit and loss page from a reply in hand to the first frame with it drawn. The
// sample books (large by default) go into the cloud stand-in as a sync sends them; the Sales vouchers of both
// years and the profit and loss of the second year are read once through the stand-in. Then the program
// alone is timed, offscreen:
// - the Sales list of both years against 10 rows, reply to first frame (goal: at most twice), phone and wide;
// - the 10-row list made and drawn waiting for its reply, from the reply handed over to its first frame drawn
//   (the window grabbed; goal: under 16 ms), phone and wide;
// - each keystroke of a search (one letter, two letters, a voucher number), state and frame (goal: under
//   16 ms each, the slowest reported);
// - applying an amount filter (goal: under 16 ms);
// - the profit and loss page's reply to first frame, narrow and wide (goal: under 50 ms each).
//
// Last run (large books, 9 runs, load 13 to 15 on the shared machine): 34,926 Sales rows of both years; cards
// 80.5 ms (least 68.3) against 57.5 ms for 10 rows, ratio 1.40, and wide 83.6 ms against 58.7 ms, ratio 1.42
// (met); keystrokes "M" 5.3 ms, "Ma" 11.3 ms (the slowest, met), a voucher number 4.1 ms; the amount filter
// 11.7 ms (met); the profit and loss page, from the reply handed over to its first frame, 9.2 ms narrow and
// 5.8 ms wide (met; the page makes only the form that fits).
// 3 Jan 2027: the list's figures above held the harness's own settle after loading the page (50 ms of wall
// time, not the program's), so 10 rows read 55-58 ms and every ratio was diluted; the page is now timed from
// its making to its first frame alone. Three runs of 7 (load 6-7 on 15 shared cores): the 10 rows from the
// reply handed over to first frame, cards 3.9 / 4.1 / 4.4 ms median (max 6.7 / 7.0), wide 4.7 / 5.9 / 8.9 ms
// (max 7.4 / 7.5 / 12.3): met. Then, without the settle and with the reply's copy made before the page asks (run
// of 7, load 11): 10 rows 12.1 ms and wide 12.9 ms from the page's making, the whole list 44.6 and 46.2 ms: 3.69
// and 3.59 times, NOT met. Of the whole list's 40 ms, reading the 34,926 rows into the list's vouchers on four
// pooled threads takes 23 ms and the list's rows put in the model 5 ms.
// Then a list of 2,000 rows or more first shows its first 200 rows with its total, count and number column
// from every row's amount and number (read on the screen's thread, about 3 ms: handing them to pooled
// threads and back cost as much under load), the rest read on pooled threads and put in after the first
// frame; and a future awaited no longer hands back a copy of its result (every voucher, copied and freed on
// the screen's thread). Keystrokes are timed once the whole list is in: a search waits for it, as the first
// frame did before. Three runs of 9 (load 12-20): cards 34,926 rows 14.8 / 15.4 / 24.6 ms against 10 rows
// 11.8-12.9 ms, 1.24 / 1.30 / 1.90 times; wide 19.3 / 20.1 / 25.3 ms against 18.4-19.5 ms, 0.99 / 1.09 / 1.37
// times: met; slowest keystroke 7.1-7.6 ms, met. The pages' pictures (VELMORA_BENCH_PICTURES) byte for byte
// the same, the first frame's too.
//
//   bench_analysis_vouchers   (VELMORA_BENCH_RUNS: runs of each, 9 by default; VELMORA_BENCH_BOOKS)
#include <nlohmann/json.hpp>

#include "frame_clock.h"
#include "bench_app.h"
#include "bench_kit.h"
#include "bench_page_view.h"
#include "screen_pictures.h"
#include "app_state/app_date_range.h"
#include "kits/base/screen_registry.h"
#include "screens/analysis/voucher_list_kind.h"
#include "screens/analysis/analysis_screen_ids.h"
#include "screens/analysis/analysis_screens.h"
#include "screens/analysis/analysis_services.h"
#include "screens/analysis/profit_loss_screen_state.h"
#include "screens/analysis/voucher_list_screen_state.h"
#include "screens/mobile/mobile_screen_ids.h"
#include "services/api/api_client.h"
#include "standins/cloud/ingest/analysis_routes.h"
#include "tests/sales_bill/sales_bill_cloud.h"
#include "tests/support/qml_harness.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>
#include <qcoro/qcorosignal.h>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>
#include <set>

namespace {

using namespace sales_bill_cloud;
using namespace Qt::StringLiterals;

struct Cloud final : SalesBillCloud {
  Cloud() { cloud_standin::registerAnalysisRoutes(standin, cloud); }
  void TestBody() override {}
};

struct Figures {
  double least = 0, median = 0, most = 0;
};
Figures figuresOf(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  if (v.empty()) return {};
  return {v.front(), v[v.size() / 2], v.back()};
}

using bench_kit::waitFor;

using bench_kit::toFirstFrame;

}  // namespace

int main(int argc, char** argv) {
  bench_kit::PageApp app(argc, argv);
  const auto [runs, size] = bench_kit::asked(9);
  auto cloud = std::make_unique<Cloud>();
  const sb::Books books = sb::generate(1, size);
  cloud->uploadMasters(books);
  cloud->uploadVouchers(books);
  const std::string guid = books.company.guid;
  const QDate first = QDate::fromString(qs(books.company.startingFrom), u"yyyyMMdd"_s);
  const std::string from = first.toString(u"yyyyMMdd"_s).toStdString();
  const std::string to = first.addYears(2).addDays(-1).toString(u"yyyyMMdd"_s).toStdString();
  const std::string yearFrom = first.addYears(1).toString(u"yyyyMMdd"_s).toStdString();
  AppDateRange::set(first, first.addYears(2).addDays(-1));

  QElapsedTimer read;
  read.start();
  const Json all = testing_support::run(cloud->client->rpc(
      u"getVouchersOfType"_s, Json{{"companyGuid", guid}, {"voucherType", "Sales"}, {"fromDate", from}, {"toDate", to}, {"partySide", "D"}}));
  const double readMs = double(read.nsecsElapsed()) / 1e6;
  read.restart();
  const Json pnlReply = testing_support::run(cloud->client->rpc(
      u"getProfitLossDetailed"_s, Json{{"companyGuid", guid}, {"fromDate", yearFrom}, {"toDate", to}}));
  const double pnlReadMs = double(read.nsecsElapsed()) / 1e6;
  const size_t count = all["vouchers"].size();
  Json ten = Json{{"vouchers", Json::array()}};
  for (size_t i = 0; i < 10 && i < count; ++i) ten["vouchers"].push_back(all["vouchers"][i]);
  std::printf("books: %s; Sales vouchers %s..%s: %zu rows (stand-in read %.0f ms); profit and loss read %.0f ms\n",
              sb::sizeName(size), from.c_str(), to.c_str(), count, readMs, pnlReadMs);
  if (count < 10) return std::fprintf(stderr, "too few vouchers\n"), 1;

  const Json* answering = &all;
  // The profit and loss reply is held until the page is up in its loading state, so its figure starts when the
  // reply arrives, as it does from the network; so is the list's when `holdList` is set.
  QTimer release;
  release.setSingleShot(true);
  release.setInterval(0);
  bool holdList = false;
  qint64 listArrivedNs = -1;
  std::optional<Json> heldCopy;
  QElapsedTimer clock;
  clock.start();
  // The bench's company row; no screen views and no sample company, as when those were left unset.
  class BenchAnalysis final : public AnalysisServices {
   public:
    Json companyRow;
    QCoro::Task<std::optional<Json>> selectedCompany() override { co_return std::optional<Json>(companyRow); }
    void screenView(QString) override {}
    QCoro::Task<std::optional<QString>> writeSampleRow() override { co_return std::nullopt; }
  };
  const auto s = std::make_shared<BenchAnalysis>();
  s->companyRow = Json{{"company_guid", guid}, {"company_name", books.company.name}};
  s->route = makeCallRoute([&](QString name, Json) -> QCoro::Task<Json> {
    if (name == u"getVouchersOfType"_s) {
      if (holdList) co_await qCoro(&release, &QTimer::timeout);
      // The reply as it arrives, made before the page asks: its copy is the bench's, not the program's.
      Json copy = heldCopy ? std::move(*heldCopy) : Json(*answering);
      heldCopy.reset();
      listArrivedNs = clock.nsecsElapsed();
      co_return copy;
    }
    if (name == u"getProfitLossDetailed"_s) {
      co_await qCoro(&release, &QTimer::timeout);
      co_return Json(pnlReply);
    }
    co_return Json::object();
  });
  registerAnalysisScreensWith(s);

  // A voucher number from the middle of the list, and a customer's first letters.
  const QString number = QString::fromStdString(all["vouchers"][count / 2].value("voucher_number", ""));
  const QString party = QString::fromStdString(all["vouchers"][count / 2].value("party_names", ""));
  const QStringList keys{party.left(1), party.left(2), number};

  std::vector<double> allFrames, tenFrames, allWide, tenWide, filter;
  std::set<std::pair<size_t, int>> pictured;
  std::vector<std::vector<double>> keystrokes(size_t(keys.size()));
  const auto drawList = [&](const Json* reply, QSize at, bool search) -> double {
    answering = reply;
    heldCopy = *reply;
    QmlHarness h;
    h.loadWithoutSettling();
    VoucherListScreenState* state = nullptr;
    QElapsedTimer since;
    h.load(*ScreenRegistry::viewFor(ScreenIds::voucherList), {{u"voucherKind"_s, voucherListKindMap(u"Sales"_s)}}, at,
           [&](QObject* st) {
             state = qobject_cast<VoucherListScreenState*>(st);
             if (state) state->setServices(s);
             since.start();
           });
    if (!state || !h.window()) return -1;
    h.window()->show();
    const double ms = toFirstFrame(h.window(), since, [&] { return state->status() == ScreenState::Status::Loaded; });
    if (ms >= 0 && bench_pictures::wanted() && pictured.insert({reply->at("vouchers").size(), at.width()}).second) {
      const QString name = u"voucher-list-%1-%2"_s.arg(state->rowModel().count() > 10 ? u"all"_s : u"ten"_s).arg(at.width());
      bench_pictures::saveNow(h.window(), name + u"-first"_s);
      bench_pictures::save(h.window(), name);
      auto* root = qobject_cast<QQuickItem*>(h.root());
      bench_pictures::saveScrolled(h.window(), root, u"voucherList"_s, 0.5, name + u"-middle"_s);
      bench_pictures::saveScrolled(h.window(), root, u"voucherList"_s, 1.0, name + u"-end"_s);
    }
    if (!search || ms < 0) return ms;
    // A long list shows its first rows while the rest is read; a search waits for the rest (on the old
    // code the first frame did): the keystrokes are timed on the whole list.
    waitFor([&] { return !state->filling(); });
    for (int k = 0; k < keys.size(); ++k) {
      QElapsedTimer t;
      t.start();
      state->setSearch(keys[k]);
      keystrokes[size_t(k)].push_back(toFirstFrame(h.window(), t, [] { return true; }));
    }
    state->clearSearch();
    waitFor([] { return false; }, 20);
    QElapsedTimer t;
    t.start();
    state->applyFilter(u"10,000"_s, u"50,000"_s);
    filter.push_back(toFirstFrame(h.window(), t, [] { return true; }));
    return ms;
  };
  // The 10-row list made and drawn waiting for its reply, then the reply handed over: to its first frame.
  const auto replyToFrame = [&](QSize at) -> double {
    answering = &ten;
    heldCopy = ten;
    holdList = true;
    QmlHarness h;
    VoucherListScreenState* state = nullptr;
    h.load(*ScreenRegistry::viewFor(ScreenIds::voucherList), {{u"voucherKind"_s, voucherListKindMap(u"Sales"_s)}}, at,
           [&](QObject* st) {
             state = qobject_cast<VoucherListScreenState*>(st);
             if (state) state->setServices(s);
           });
    if (!state || !h.window()) return holdList = false, -1;
    h.window()->show();
    QElapsedTimer unused;
    toFirstFrame(h.window(), unused, [] { return true; });
    listArrivedNs = -1;
    release.start();
    waitFor([&] { return state->status() == ScreenState::Status::Loaded; });
    holdList = false;
    if (state->status() != ScreenState::Status::Loaded || listArrivedNs < 0) return -1;
    bench_frame::drawNow(h.window());
    return double(clock.nsecsElapsed() - listArrivedNs) / 1e6;
  };
  std::vector<double> tenReplyNarrow, tenReplyWide;
  for (int run = 0; run < runs; ++run) {
    tenReplyNarrow.push_back(replyToFrame(QSize(390, 844)));
    tenReplyWide.push_back(replyToFrame(QSize(1280, 800)));
    if (tenReplyNarrow.back() < 0 || tenReplyWide.back() < 0) return std::fprintf(stderr, "the 10-row list did not draw\n"), 1;
  }
  for (int run = 0; run < runs; ++run) {
    allFrames.push_back(drawList(&all, QSize(390, 844), true));
    tenFrames.push_back(drawList(&ten, QSize(390, 844), false));
    allWide.push_back(drawList(&all, QSize(1280, 800), false));
    tenWide.push_back(drawList(&ten, QSize(1280, 800), false));
  }

  std::vector<double> pnlNarrow, pnlWide;
  for (int run = 0; run < runs; ++run)
    for (QSize at : {QSize(390, 844), QSize(1280, 800)}) {
      QmlHarness h;
      ProfitLossScreenState* state = nullptr;
      QElapsedTimer since;
      h.load(*ScreenRegistry::viewFor(ScreenIds::profitLoss), {}, at, [&](QObject* st) {
        state = qobject_cast<ProfitLossScreenState*>(st);
        if (state) state->setServices(s);
      });
      if (!state || !h.window()) return std::fprintf(stderr, "the profit and loss page did not load\n"), 1;
      h.window()->show();
      // The page drawn waiting for its reply, then the reply handed over.
      toFirstFrame(h.window(), since, [] { return true; });
      since.start();
      release.start();
      (at.width() < 600 ? pnlNarrow : pnlWide).push_back(
          toFirstFrame(h.window(), since, [&] { return !state->loading() && state->hasReply(); }));
    }

  const auto ratioLine = [&](const char* form, const std::vector<double>& a, const std::vector<double>& b) {
    const Figures x = figuresOf(a), y = figuresOf(b);
    std::printf("Sales list %s, reply to first frame: %zu rows median %.2f ms (least %.2f), 10 rows median %.2f ms (least %.2f); "
                "ratio %.2f (goal <= 2): %s\n",
                form, count, x.median, x.least, y.median, y.least, x.median / y.median, x.median <= 2 * y.median ? "met" : "NOT met");
  };
  ratioLine("as cards (390x844)", allFrames, tenFrames);
  ratioLine("wide (1280x800)", allWide, tenWide);
  for (const auto& [form, v] : {std::pair{"as cards (390x844)", &tenReplyNarrow}, std::pair{"wide (1280x800)", &tenReplyWide}}) {
    const Figures f = figuresOf(*v);
    std::printf("Sales list %s, 10 rows from the reply handed over to first frame: %.2f / %.2f / %.2f ms (min / median / max of %zu; "
                "goal < 16): %s\n",
                form, f.least, f.median, f.most, v->size(), f.median < 16 ? "met" : "NOT met");
  }
  double slowest = 0;
  for (int k = 0; k < keys.size(); ++k) {
    const Figures f = figuresOf(keystrokes[size_t(k)]);
    slowest = std::max(slowest, f.median);
    std::printf("keystroke \"%s\": median %.2f ms, least %.2f, most %.2f\n", keys[k].toUtf8().constData(), f.median, f.least, f.most);
  }
  std::printf("slowest keystroke median %.2f ms (goal < 16): %s\n", slowest, slowest < 16 ? "met" : "NOT met");
  const Figures fl = figuresOf(filter);
  std::printf("amount filter applied: median %.2f ms, least %.2f (goal < 16): %s\n", fl.median, fl.least, fl.median < 16 ? "met" : "NOT met");
  const Figures pn = figuresOf(pnlNarrow), pw = figuresOf(pnlWide);
  std::printf("profit and loss, reply to first frame: narrow median %.2f ms (least %.2f), wide median %.2f ms (least %.2f) "
              "(goal < 50 each): %s\n",
              pn.median, pn.least, pw.median, pw.least, pn.median < 50 && pw.median < 50 ? "met" : "NOT met");
  return 0;
}
