// The receivables home at scale, offscreen at 390x844. The large sample books go into the cloud stand-in as a
// sync sends them, and the home's one streamed read is made on their last day:
//   (a) the balance part to the first frame of the hero and the customers card; goal: under 50 ms;
//   (b) the balances list with every debtor to its frame, against the 5-row list; goal: at most twice;
//   (c) a keystroke in the list's search to its next frame; goal: under 16 ms;
//   (d) a rebuild over the same answer: it lists and publishes nothing (checked, and timed);
//   (e) the largest answer the lent route gives from memory, and the stream's parts as they came (reported).
// A frame is the window polished and drawn by grabbing it (which also reads its pixels back).
// Last runs (shared machine, load average 8 to 18 from other helpers' builds), large books: 1,200 debtors, the
// balance part 490 KB; 5 and 7 runs, min / median:
//   (a) 40.5 / 41.3 ms and 41.5 / 45.7 ms, met (earlier 79 / 102 ms, while the part was copied eight times to be
//       checked and the lists copied the answer's rows); the part checked and the state made are 36 to 39 ms of it;
//   (b) 47.9 / 50.8 ms against 21.7 / 23.4 ms (2.17 times) and 54.6 / 62.8 against 24.7 / 26.1 ms (2.41 times),
//       NOT met (one run at 1.93 times; earlier 5.9 times, when every row was made: now only the rows in view
//       are, and an amount is worded only when its row is drawn); the rest is working out 1,200 rows' matches;
//   (c) 1.5 / 12.1 ms and 2.0 / 12.2 ms, met;
//   (d) 0.05 / 0.05 ms and 0.10 / 0.10 ms, no relist and no publication, met;
//   (e) the stand-in's balance part after 13 to 17 s (median 24 s: its R1 over the synced rows with each debtor's
//       oldest open bill), the two bundles 2 to 3 s after it, the whole read 26 / 28 s; the largest lent answer
//       (the collection priority, 19 MB) comes from memory in 118 to 122 ms.
// The first stream read after the sync (the books marked complete as a real sync does, the stand-in serving
// from its own thread). Before (3 Jan, load 9): the whole read 4.1 to 4.2 s every time, the later reads 3.7 s:
// the stand-in worked out the prepared reads one after another (collections 0.28 s, paying slower 0.38 s, the
// collection priority 0.30 s and its 19 MB tree parsed from its own text), and the client read the "complete"
// line (26 MB) in 0.9 s, as each long list in it had the rest of the text read in parts only to be dropped, then
// copied it twice and encoded each prepared answer three times. Since (3 Jan, evening; three runs at load 7 to
// 9): the prepared reads go side by side on side connections beside the balance part, each written as text
// once; the client reads the "complete" line in about 85 ms and moves what it holds. The first read's balance
// part 433 / 579 / 652 ms, goal under 1 s, met; the whole read 1,075 / 1,242 / 1,514 ms, goal under 1 s, NOT
// met; later reads 803 to 1,098 ms. Of a first read, the stand-in's slowest prepared read (collections over
// the books read afresh: 0.7 s, twice a later read's) ends at about 0.72 s; the client's part is some 0.4 s:
// the 24 and 26 MB lines read (80 ms each), their trees freed (about 75 ms each), the memories' texts written.
// Later (3 Jan, night) the collection priority's answer had grown to 38 MB (each bill with its due-date
// journey, past the memory's 32 MiB), the lines to 42 and 45 MB: the whole first read 1,424 / 1,544 / 2,130 ms
// (load 7 to 14), the client's part after the last answer some 0.85 s: the 38 MB answer written out three
// times only to be refused by the cap (0.35 s), the "complete" line read again (0.15 s), two trees of 40 MB
// freed (0.3 s); the stand-in made the line 2 and 3 while the socket waited, and read the bill book on the day
// three times at once (the journeys' one after another). Since: the client keeps the pieces until the
// "complete" line and takes from them each answer it repeats word for word (that line in about 3 ms), refuses
// an answer past the cap from a bound of its text without writing it, and frees the bundles aside; the
// stand-in sends each answer in slices of its own text and reads that bill book once. Three runs at load 14
// to 18: the first read's balance part 372 / 402 / 470 ms, met; the whole first read 1,004 / 1,089 / 1,148 ms,
// goal under 1 s, NOT met; later reads 815 to 1,093 ms. Of a first read the stand-in's slowest answer (the collection priority: its vouchers
// walked and its rows made on threads that wait on one another's memory under load) ends at 0.45 to 0.75 s;
// the client's part after it is some 0.3 s: the 42 MB line moved (50 ms), read (140 ms; read in parts it
// took longer, the parts' memory contended) and checked into both memories (60 ms).
// 4 Jan: the collection priority's answer (38 MB) is past the 32 MiB the program's memory of prepared answers holds
// in all, so the program read it twice (in its bundle and in the whole reply) only to drop it; the stand-in now
// leaves an answer past that size out of the stream (the chase list reads it on its own, as it did). The last
// bundle is 4.4 MB, the whole reply 7.1 MB. First reads after the sync, by load: 565 / 609 / 674 / 736 ms at 9 to
// 12, 905 / 932 / 963 ms at 11 to 20, 1,023 / 1,063 / 1,179 / 1,313 / 1,368 ms at 14 to 22: met only on a quieter
// machine, NOT met under load. What is left is the stand-in's balance part on the first read (its R1 over the synced
// rows: 749 ms against 418-505 ms on the later reads of the same run, at load 21); every prepared answer ends within
// 0.35 s of it. With the collection priority not worked out at all the first read at load 19 to 27 was 1,010 to
// 1,231 ms, so its work is not what holds the read.
// Later (4 Jan, afternoon) the first read's plans were taken with their buffers: the balance part's reads are the
// same plans as on later reads (the closings a hash join of the debtors' lines with the counting vouchers,
// 310 ms first against 200 to 415 ms later), but the first read's statements brought in some 26,000 pages and
// wrote out 21,000 dirty ones the sync left (the rows' table is unlogged, so no checkpoint writes them); later
// reads are all hits. The home's indexes read into the buffers at the sync's end (pg_prewarm, which writes the
// dirty pages out as it takes their buffers) gave, three runs each at load 10 to 14: balance part 845 / 861 /
// 895 ms against 887 / 930 / 964 ms, the whole read 1,357 / 1,396 / 1,505 ms against 1,324 / 1,365 / 1,458 ms,
// NOT met either way: not kept. The later reads of the same runs are 640 to 930 ms for the balance part: what
// holds the read is some seven reads over the whole books at once on three cores, not the cold buffers.
// 4 Jan, evening, on two cores of their own (benches pinned there, the stand-in's server with them), the first
// read alone (VELMORA_BENCH_RUNS=1, VELMORA_BENCH_STREAM_RUNS=1), five runs, min / median / max: before, balance
// part 1,316 / 1,561 / 1,588 ms, whole read 2,179 / 2,224 / 2,362 ms (load 6 to 12), both NOT met; three more
// at load 2 to 4: balance part 1,278 / 1,473 / 1,691 ms, whole read 1,732 / 1,935 / 2,181 ms. The sync's
// end already vacuums and analyses the rows' table: its visibility map is set (122,390 of 122,394 pages), so
// the dirty pages are the table's last ones the sync wrote, still in the buffers; the read writes out some
// 16,000 of them as it takes their buffers. With shared_buffers at 1 GB none are written on most first reads,
// and the whole read was the same (1,368 / 1,440 / 1,516 ms): not kept. The two cores were some 88% busy, most
// of it the stand-in reading the same rows several times at once: collections and paying slower each read the
// whole books (the lines, the vouchers, their numbers), paying slower and the collection priority's three parts
// each read the bill lines and the counting vouchers again beside the day book, and the balance part and both
// ageing reads each worked out the debtors' closings. Since, each is read once: the two answers share one read
// of the books (the shelf lends books being read to whoever asks meanwhile), the day book's one read of the
// lines makes both its books (money on account to the oldest bills, and left on account) for the balance part,
// the ageing, paying slower and the collection priority, and the closings are read once beside it and kept
// with the ageing's connections. After: balance part 709 / 758 / 851 ms, met; whole read 1,115 / 1,172 /
// 1,274 ms (load 3 to 6), goal under 1 s, NOT met. What is left is the CPU of the reads that remain: the books'
// 350,000 lines, four reads of the 100,000 counting vouchers in different shapes, and the answers made from
// them, on two cores.
// 4 Jan, late evening, the same two cores: the day book's read of every counting voucher (key, id, day, number,
// type) is handed on: the collection priority takes the vouchers' days and types from it, both ageing asks the
// Payment vouchers' keys (worked out once, kept with their connections), and the books of collections and
// paying slower their vouchers' numbers; only the books' own read of the days, types and parties is left
// (its index holds no numbers). Five runs each, min / median / max: before, balance part 769 / 811 / 888 ms,
// whole read 1,132 / 1,319 / 1,356 ms (load 5 to 8; two more later at load 6: 1,198 and 1,561 ms); after,
// balance part 570 / 606 / 630 ms, met; whole read 1,089 / 1,146 / 1,261 ms (load 4 to 6), goal under 1 s,
// NOT met. The last bundle (collections, paying slower, the collection priority) still ends 0.44 to 0.6 s after
// the balance part.
// 4 Jan, night, the same two cores (the whole run pinned to them): where the 0.4 to 0.6 s after the balance part
// went, each prepared read timed on the stand-in's threads. The cores were some 94% busy (the stand-in 62%, the
// database 24%). The collection priority (38 MB, past what the program keeps, so left out of the stream) still
// made every row (160 ms on three threads, each bill's due-date journey built as a tree and written out) and
// wrote its whole text (60 ms) before it was dropped; collections built its reply as a tree (80 ms), wrote it
// (50 ms) and freed it (35 ms); the books walked their 350,000 lines in their ledgers' order, each line looking
// its voucher up again (160 to 185 ms), only after waiting for the day book's vouchers. With the collection
// priority left out altogether the whole read was 725 to 754 ms. Since: the collection priority is asked with
// the length the stream keeps and gives up once its listed rows pass it, and writes its journeys as text and
// reads its debtors' lines and vouchers in place; collections writes its reply as text; the books read their
// lines a voucher at a time off the index by voucher (the one the sales and money figures read, now made with
// the receivables routes too) and walk them in 30 ms, before the lent numbers; the day book hands on its
// vouchers once its lines are in and the balance part's book before it makes the other. Five runs each, min /
// median / max: before, balance part 446 / 518 / 549 ms, whole read 936 / 1,005 / 1,148 ms (load 3 to 7), goal
// under 1 s, NOT met; after, balance part 451 / 510 / 565 ms, met; whole read 709 / 729 / 824 ms (load 3 to
// 5), goal under 1 s, met. Of a first read now the stream ends at some 0.65 s (the collection priority's
// rows last) and the client's part after it is some 80 ms.
//   bench_receivables_home   (VELMORA_BENCH_RUNS: runs per figure, 7 by default; VELMORA_BENCH_STREAM_RUNS: the
//   stream's, as many by default; VELMORA_BENCH_BOOKS)
#include <nlohmann/json.hpp>

#include "bench_books.h"
#include "bench_app.h"
#include "made_page.h"
#include "bench_kit.h"
#include "frame_clock.h"
#include "core/latch.h"
#include "final/receivables/chase/chase_screens.h"
#include "final/receivables/receivables_home_read.h"
#include "final/receivables/screens/receivables_dashboard_screen.h"
#include "kits/report/views/onb_motion.h"
#include "services/api/receivables_memory_answers.h"
#include "tests/customer_ledger/customer_books_cloud.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QThread>
#include <QtQuickTest/quicktest.h>
#include <cstdio>
#include <memory>

namespace {

using namespace customer_books_cloud;
using namespace bench_kit;
using namespace Qt::StringLiterals;

struct Cloud final : CustomerBooksCloud {
  Cloud() : CustomerBooksCloud({"receivables_questions", "home_money"}) {}
  void TestBody() override {}
};

double minOf(const std::vector<double>& v) { return v.empty() ? 0 : *std::min_element(v.begin(), v.end()); }

// The page over a held balance part: the stream gives it when `go` fires and never ends; every other read waits.
struct View {
  std::shared_ptr<Latch> go = std::make_shared<Latch>();
  std::shared_ptr<Latch> never = std::make_shared<Latch>();
  QElapsedTimer given;
  double stateMs = 0;  // the balance part checked and the page's state made, before the frame
  std::unique_ptr<QQuickWindow> window = std::make_unique<QQuickWindow>();
  std::unique_ptr<QQuickItem> root;

  // The home read's outside: a fixed epoch, no as-on day, and a streamed read that hands the balance part on
  // `go` and never finishes; the lent route's source never answers.
  class HomeServices final : public ReceivablesHomeServices {
   public:
    HomeServices(View* self, Json balance) : self_(self), balance_(std::move(balance)) {
      source = makeCallRoute([never = self->never](QString, Json) -> QCoro::Task<Json> {
        co_await waitFor(never);
        co_return Json::object();
      });
    }
    QString epoch() const override { return u"e1"_s; }
    QCoro::Task<std::optional<QString>> loadAsOn() override { co_return std::nullopt; }
    QCoro::Task<Json> prepare(Json, ChunkAction onBalance, ChunkAction) override {
      View* const self = self_;
      const Json balance = balance_;
      const auto go = self->go, never = self->never;
      co_await waitFor(go);
      self->given.start();
      onBalance(balance);
      self->stateMs = msSince(self->given);
      co_await waitFor(never);
      co_return balance;
    }

   private:
    View* self_;
    Json balance_;
  };

  static ReceivablesDashboardServicesPtr services(View* self, Json balance) {
    auto s = std::make_shared<ReceivablesDashboardServices>();
    s->home = std::make_shared<HomeServices>(self, std::move(balance));
    return s;
  }

  View(QQmlEngine& engine, const Json& balance, const QString& company, const QString& from, const QString& asOn) {
    QQmlComponent component(&engine, QUrl(u"qrc:/Velmora/Final/Receivables/ReceivablesDashboardScreen.qml"_s));
    QObject* made = component.beginCreate(engine.rootContext());
    bench_kit::exitUnlessMade(component, made);
    root.reset(qobject_cast<QQuickItem*>(made));
    // The state's services are given before the page completes, as the navigator gives them.
    state()->setServices(services(this, balance));
    component.setInitialProperties(made, {{u"companyGuid"_s, company}, {u"companyName"_s, u"Large Books"_s},
                                          {u"fromDate"_s, from}, {u"asOn"_s, asOn}});
    component.completeCreate();
    bench_kit::placeShown(root.get(), *window);
    frame();
  }
  // Kept, hidden: a page torn down by hand here (its slots' pages included) trips the teardown crash the
  // program's views are known for; the navigator tears pages down in the program.
  ~View() {
    never->fire();
    window->hide();
    (void)root.release();
    (void)window.release();
  }
  ReceivablesDashboardState* state() const {
    return qobject_cast<ReceivablesDashboardState*>(root->property("screenState").value<QObject*>());
  }
  void frame() {
    bench_frame::drawNow(window.get());
  }
};

// The home read over the cloud client's streamed read, as the program's, with the as-on day given; `prepareBy`
// wraps that read to time its parts.
class StreamServices final : public ReceivablesHomeServices {
 public:
  explicit StreamServices(QString asOn) : asOn_(std::move(asOn)) {}
  // A copy: co_return of the member itself would move it out.
  QCoro::Task<std::optional<QString>> loadAsOn() override { co_return std::optional<QString>(asOn_); }
  QCoro::Task<Json> prepare(Json args, ChunkAction balance, ChunkAction prepared) override {
    return prepareBy(std::move(args), std::move(balance), std::move(prepared));
  }
  std::function<QCoro::Task<Json>(Json, ChunkAction, ChunkAction)> prepareBy;

 private:
  QString asOn_;
};

}  // namespace

int main(int argc, char** argv) {
  bench_kit::PageApp app(argc, argv);
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  OnbMotion::setAnimationsOff(true);
  registerChaseScreens();
  const auto [runs, size] = bench_kit::asked(7);

  // A real sync ends by marking the company complete (which vacuums and counts the rows): the first stream
  // read below is the first read after such a sync.
  auto [cloud, books] = bench_books::sentToNewCloud<Cloud>(size, bench_books::uploadCompleted<Cloud>);
  // From here the stand-in serves on its own thread, as a server does beside the program: the stream's later
  // parts are worked out there while the program takes in the balance part (on one thread the next part's
  // seconds of reading held the balance part back from the program).
  QThread serving;
  serving.start();
  cloud->standin.moveToThread(&serving);
  std::string last = books.vouchers.front().date;
  for (const sb::Voucher& v : books.vouchers) last = std::max(last, v.date);
  const std::string fromYmd = last.substr(4) >= "0401" ? last.substr(0, 4) + "0401" : std::to_string(std::stoi(last.substr(0, 4)) - 1) + "0401";
  const QString company = cloud->company, from = qs(fromYmd), asOn = qs(last);

  // (e) The stream's parts as they come, over the stand-in.
  Json balance;
  std::vector<double> balanceMs, bundleMs, endMs;
  std::size_t bundles = 0, balanceBytes = 0;
  double largestLookupMs = 0;
  std::size_t largestBytes = 0;
  QString largestName;
  // The stream's runs apart, as on a loaded machine one read takes half a minute or more.
  const int streamRuns = std::max(1, qEnvironmentVariableIsSet("VELMORA_BENCH_STREAM_RUNS") ? qEnvironmentVariableIntValue("VELMORA_BENCH_STREAM_RUNS") : runs);
  for (int i = 0; i < streamRuns; ++i) {
    QElapsedTimer t;
    t.start();
    const auto s = std::make_shared<StreamServices>(asOn);
    s->prepareBy = [&](Json args, ReceivablesHomeServices::ChunkAction b, ReceivablesHomeServices::ChunkAction p) {
      return ApiClient::instance().prepareReceivables(
          std::move(args),
          [&, b](const Json& c) {
            balanceMs.push_back(msSince(t));
            balance = c;
            b(c);
          },
          [&, p](const Json& c) {
            bundleMs.push_back(msSince(t));
            ++bundles;
            p(c);
          });
    };
    ReceivablesHomeRead read(company, from, asOn, s);
    testing_support::run(read.load());
    endMs.push_back(msSince(t));
    if (read.failed() || read.partial()) std::fprintf(stderr, "the home read did not finish\n");
    if (i == 0) {
      // The largest answer the memory holds, as the lent route gives it.
      const Json period{{"company_guid", company.toStdString()}, {"from_date", fromYmd}, {"to_date", last}};
      const std::vector<std::pair<QString, Json>> asks{
          {u"getFinalCustomerCollections"_s, period},
          {u"getFinalCustomersPayingSlower"_s, period},
          {u"getFinalReceivablesAgeing"_s, Json{{"company_guid", company.toStdString()}, {"from_date", fromYmd}, {"to_date", last},
                                                {"method", "fifo_adjusted"}, {"clock", "due_date"}}},
          {u"getFinalBusinessQuestionExport"_s, Json{{"report_id", "receivables.collection_priority"}, {"company_guid", company.toStdString()},
                                                     {"as_on", last}, {"order", "mostMoney"}, {"offset", 0}, {"limit", 1}, {"search", ""}}}};
      for (const auto& [name, params] : asks) {
        QElapsedTimer l;
        l.start();
        const Json answer = testing_support::run(read.rpc()->call(name, params));
        const double ms = msSince(l);
        const std::size_t bytes = answer.dump().size();
        if (bytes > largestBytes) largestBytes = bytes, largestLookupMs = ms, largestName = name;
      }
    }
  }
  balanceBytes = balance.dump().size();
  const std::size_t debtors = balance["answer"]["export_rows"].size();
  // The first read after the sync is one a user waits on: its balance part and its whole read.
  if (!balanceMs.empty() && !endMs.empty())
    std::printf("(e) the first stream read after the sync: balance part %.1f ms (goal under 1 s): %s; whole read %.1f ms (goal under 1 s): %s\n",
                balanceMs.front(), verdict(balanceMs.front() < 1000), endMs.front(), verdict(endMs.front() < 1000));
  else
    return std::fprintf(stderr, "the stream gave no balance part\n"), 1;
  std::printf("(e) stream, %zu debtors, balance part %zu bytes: balance part min %.1f / median %.1f ms, %zu bundles (last at "
              "median %.1f ms), whole read min %.1f / median %.1f ms; largest lent answer %s, %zu bytes, from memory in %.2f ms\n",
              debtors, balanceBytes, minOf(balanceMs), median(balanceMs), bundles / std::size_t(streamRuns), median(bundleMs), minOf(endMs),
              median(endMs), qPrintable(largestName), largestBytes, largestLookupMs);

  // Kept to the end like the pages below: an engine destroyed under live pages re-runs their bindings against
  // its torn-down singletons and fills the output with their warnings.
  QQmlEngine& engine = *new QQmlEngine;
  engine.addImportPath(u"qrc:/"_s);
  // (a) The balance part to the first frame of the hero and the customers card.
  std::vector<double> heroMs, heroStateMs;
  for (int i = 0; i < runs + 1; ++i) {
    View v(engine, balance, company, from, asOn);
    v.go->fire();
    spinUntil([&] { return !v.state()->busy(); });
    v.frame();
    if (i > 0) heroMs.push_back(msSince(v.given)), heroStateMs.push_back(v.stateMs);  // the first made the QML types
  }
  std::printf("(a) balance part to the hero's first frame: min %.1f ms, median %.1f ms (goal under 50 ms): %s; of which the "
              "part checked and the state made min %.1f / median %.1f ms\n", minOf(heroMs), median(heroMs), verdict(median(heroMs) < 50),
              minOf(heroStateMs), median(heroStateMs));

  // (b) The list with every debtor against five rows; (c) a keystroke; (d) a rebuild over the same answer.
  View v(engine, balance, company, from, asOn);
  v.go->fire();
  spinUntil([&] { return !v.state()->busy(); });
  v.frame();
  ReceivablesDashboardState* s = v.state();
  const int all = int(balance["answer"]["export_rows"].size());
  std::vector<double> fiveMs, allMs, keyMs, rebuildMs, openMs, rowsMs, allFrameMs;
  for (int i = 0; i < runs; ++i) {
    QElapsedTimer t;
    t.start();
    s->showBalances(false, false, true);
    v.frame();
    fiveMs.push_back(msSince(t));
    s->takeBack();
    v.frame();
    t.start();
    s->showBalances(false, false, true);
    const double opened = msSince(t);
    s->read()->setRowsShown(all);
    const double listed = msSince(t);
    v.frame();
    allMs.push_back(msSince(t));
    openMs.push_back(opened), rowsMs.push_back(listed - opened), allFrameMs.push_back(allMs.back() - listed);
    s->takeBack();
    v.frame();
  }
  const double ratio = median(allMs) / std::max(0.001, median(fiveMs));
  std::printf("(b) balances list of %d debtors: min %.1f / median %.1f ms against 5 rows min %.1f / median %.1f ms: %.2f times "
              "(goal at most 2): %s\n", all, minOf(allMs), median(allMs), minOf(fiveMs), median(fiveMs), ratio, verdict(ratio <= 2));
  std::printf("    of which the list opened min %.1f / median %.1f ms, every row asked for min %.1f / median %.1f ms, the frame "
              "min %.1f / median %.1f ms\n", minOf(openMs), median(openMs), minOf(rowsMs), median(rowsMs), minOf(allFrameMs),
              median(allFrameMs));
  s->showBalances(false, false, true);
  v.frame();
  const QString typed = u"traders"_s;
  for (int i = 0; i < runs; ++i) {
    for (int k = 1; k <= typed.size(); ++k) {
      QElapsedTimer t;
      t.start();
      s->setSearch(typed.left(k));
      v.frame();
      keyMs.push_back(msSince(t));
    }
    s->setSearch({});
    v.frame();
  }
  std::printf("(c) keystroke: min %.1f ms, median %.1f ms (goal under 16 ms): %s\n", minOf(keyMs), median(keyMs), verdict(median(keyMs) < 16));
  s->takeBack();
  v.frame();
  QCoreApplication::processEvents();
  int published = 0;
  QObject::connect(s->feed(), &PartyAgeingFeedSource::changed, [&] { ++published; });
  const quint64 relists = s->relists();
  for (int i = 0; i < runs; ++i) {
    QElapsedTimer t;
    t.start();
    s->read()->setRowsShown(s->read()->rowsShown());  // a change that leaves the answer and the lists as they were
    QCoreApplication::processEvents();
    rebuildMs.push_back(msSince(t));
  }
  std::printf("(d) rebuild over the same answer: min %.3f / median %.3f ms, %llu relists, %d publications (goal: none): %s\n",
              minOf(rebuildMs), median(rebuildMs), (unsigned long long)(s->relists() - relists), published,
              verdict(s->relists() == relists && published == 0));
  serving.quit();
  serving.wait();
  return 0;
}
