// The phone add-voucher wizard over the large sample books' masters in the shape getVoucherMasters gives
// them: the reply mapped to the wizard's rows (goal: under 5 us per ledger), the ledger pick sheet over every
// ledger drawn from its opening to its first frame (goal: at most twice the 10-ledger case) and a keystroke
// in its search to the laid-out, drawn list (goal: under 16 ms), the same keystroke in the item line sheet over
// every stock item (goal: under 16 ms), the totals strip of a 200-line invoice after one change (goal: under
// 1 ms), the queued-voucher payload of that invoice (goal: under 2 ms), and the pending list: its first frame
// with 100 cards (goal: at most twice 10) and a silent reload of the same rows (goal: no card rebuilt).
#include <benchmark/benchmark.h>

#include "bench/large_books_masters.h"
#include "frame_clock.h"
#include "models/voucher_masters.h"
#include "screens/mobile/mobile_add_voucher_wizard_screen.h"
#include "screens/mobile/mobile_pending_vouchers_screen.h"
#include "services/voucher_queue/cloud_voucher_queue_service.h"
#include "screens/mobile/wizard_item_sheet.h"
#include "screens/mobile/wizard_pick_list.h"
#include "services/voucher_draft/draft_payload.h"
#include "services/voucher_draft/voucher_draft.h"
#include "standins/sample_books/sample_books.h"
#include "tests/support/test_support.h"

#include <nlohmann/json.hpp>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtPlugin>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest/quicktest.h>
#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>

// Pulls the statically linked QML modules into the program. They register themselves through these
// plugins, and the views below are loaded from qrc:/Velmora/Mobile by the engine, with no C++ call
// that names them.
Q_IMPORT_QML_PLUGIN(VelmoraPlugin)
Q_IMPORT_QML_PLUGIN(Velmora_MobilePlugin)

namespace {

namespace sb = sample_books;
namespace vd = voucher_draft;

// main asks for the masters before any case runs, to print their counts, so whatever making them
// costs falls outside the timings.
const VoucherMasters& masters() { return bench_masters::largeMasters(); }

// Stays 0 when its case is filtered out on the command line; the verdict in main therefore asks
// for more than 0 as well as less than 5.
double perLedgerUs = 0;
void BM_MastersToRows(benchmark::State& s) {
  const VoucherMasters& m = masters();
  QElapsedTimer t;
  // In nanoseconds, and larger than any real pass, so the first pass replaces it. The least of the
  // passes is kept because other work on the machine can only add time.
  double best = 1e18;
  for (auto _ : s) {
    t.start();
    vd::MappedMasters mapped = vd::mapMasters(m);
    benchmark::DoNotOptimize(mapped);
    // The clock is read while the mapped rows are still alive, so freeing them is in the library's
    // own figure but not in this one.
    best = std::min(best, double(t.nsecsElapsed()));
  }
  // Nanoseconds to microseconds, then shared over the ledgers: 20,000,000 ns over 10,000 ledgers
  // is 20,000 us, or 2 us each. The library may call this function several times while it looks
  // for an iteration count, and the last call's figure stands.
  perLedgerUs = best / 1000.0 / double(m.ledgers.size());
  s.counters["ledgers"] = double(m.ledgers.size());
}
BENCHMARK(BM_MastersToRows)->Unit(benchmark::kMillisecond);

// A pick sheet over an ApplicationWindow the size of a phone.
struct SheetWindow {
  // Declared before the window, so that on destruction the window goes first and never outlives
  // the engine that made it.
  QQmlEngine engine;
  std::unique_ptr<QObject> window;
  // Every ledger as a pick row, mapped once here so that no sheet timing includes the mapping.
  std::vector<WizardPickItem> all;

  SheetWindow() {
    engine.addImportPath(QStringLiteral("qrc:/"));
    QQmlComponent c(&engine);
    c.setData("import QtQuick\nimport QtQuick.Controls\nApplicationWindow { width: 390; height: 844; visible: true }",
              QUrl());
    window.reset(c.create());
    if (!window) {
      std::fprintf(stderr, "%s\n", qPrintable(c.errorString()));
      std::exit(1);
    }
    for (const auto& l : vd::mapMasters(masters()).ledgers) all.push_back({l.name, l.parent});
    // Lets the window finish its own first layout, so that it is not charged to the first sheet
    // opened.
    QQuickTest::qWaitForPolish(qobject_cast<QQuickWindow*>(window.get()));
  }
  QQuickWindow* quick() const { return qobject_cast<QQuickWindow*>(window.get()); }

  // From the list made to the sheet's first drawn frame; the sheet stays open and is returned.
  std::unique_ptr<QObject> open(std::vector<WizardPickItem> items, WizardPickList** listOut = nullptr) {
    QQmlComponent c(&engine, QUrl(QStringLiteral("qrc:/Velmora/Mobile/WizardPickSheet.qml")));
    // Creation is split in two so that the sheet already has its list when completeCreate runs its
    // completion handlers.
    QObject* sheet = c.beginCreate(engine.rootContext());
    if (!sheet) {
      std::fprintf(stderr, "%s\n", qPrintable(c.errorString()));
      std::exit(1);
    }
    // The sheet is the list's parent and deletes it. A pointer handed out through listOut is
    // therefore good only while the caller keeps the returned sheet.
    auto* list = new WizardPickList(QStringLiteral("Debit ledger"), std::move(items), sheet);
    sheet->setProperty("pickList", QVariant::fromValue(list));
    c.completeCreate();
    // The sheet is held as a plain QObject, so its parent is set by property name and its open
    // method is called by name. The parent comes first, since it is what places the sheet in this
    // window.
    sheet->setProperty("parent", QVariant::fromValue(quick()->contentItem()));
    QMetaObject::invokeMethod(sheet, "open");
    // Drawn before returning, so that a caller's clock stopped after this call includes the first
    // frame.
    bench_frame::drawNow(quick());
    if (listOut) *listOut = list;
    return std::unique_ptr<QObject>(sheet);
  }
};

// Made at the first call, which must come after main has made the QGuiApplication, and shared by
// the sheet and pending list cases. It is never deleted, so no engine or window is torn down after
// the application object has gone.
SheetWindow& sheetWindow() {
  static SheetWindow* w = new SheetWindow();
  return *w;
}

// The least-of figures start at 1e18 and the slowest-of figures at 0, so the first measurement
// replaces either. Those starting values also tell main that a case did not run.
double firstFrameAllMs = 1e18, firstFrameTenMs = 1e18, slowestKeyMs = 0, slowestFilterMs = 0;
std::vector<double> keyMs;

void BM_PickSheetFirstFrame(benchmark::State& s) {
  SheetWindow& w = sheetWindow();
  // The argument picks the case: 0 opens the sheet over the first ten ledgers, 1 over all of them.
  // The masters must hold at least ten.
  const bool everyLedger = s.range(0) != 0;
  QElapsedTimer t;
  for (auto _ : s) {
    // Copied before the clock starts and then moved into the sheet, so the cost of copying
    // thousands of rows does not count against the larger case.
    std::vector<WizardPickItem> items = everyLedger ? w.all : std::vector<WizardPickItem>(w.all.begin(), w.all.begin() + 10);
    t.start();
    auto sheet = w.open(std::move(items));
    const double ms = t.nsecsElapsed() / 1e6;
    (everyLedger ? firstFrameAllMs : firstFrameTenMs) = std::min(everyLedger ? firstFrameAllMs : firstFrameTenMs, ms);
    // Closing the sheet is kept out of the library's figure, and its leftover events are run here
    // so that they do not land in the next opening.
    s.PauseTiming();
    sheet.reset();
    QCoreApplication::processEvents();
    s.ResumeTiming();
  }
}
BENCHMARK(BM_PickSheetFirstFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(15);

void BM_PickSheetKeystroke(benchmark::State& s) {
  SheetWindow& w = sheetWindow();
  WizardPickList* list = nullptr;
  // One sheet stays open for all the keystrokes. It owns the list, so it has to live until the
  // loop ends.
  auto sheet = w.open(w.all, &list);
  const QString typed = QStringLiteral("sundry tra");
  int n = 0;
  QElapsedTimer t;
  for (auto _ : s) {
    // Steps through 1 to 10 letters and then 0, so each pass changes the search text. The step
    // back to 0 clears the search and brings the full list back; 60 passes make five such rounds
    // of 11 and five keystrokes more.
    n = (n + 1) % (typed.size() + 1);
    t.start();
    list->setSearch(typed.left(n));
    // Taken as soon as setSearch returns, so it covers the filter and the model's signals but not
    // the layout that follows.
    slowestFilterMs = std::max(slowestFilterMs, t.nsecsElapsed() / 1e6);
    // Until the list is laid out again, without the fixed waits of qWaitForPolish.
    do QCoreApplication::processEvents(QEventLoop::AllEvents);
    while (QQuickTest::qIsPolishScheduled(w.quick()));
    // Read on the same clock, so it includes the filter time above. The loop before it runs the
    // events at least once, then again for as long as the window still has a polish scheduled.
    const double ms = t.nsecsElapsed() / 1e6;
    slowestKeyMs = std::max(slowestKeyMs, ms);
    // Each time is kept for the median, which is only printed; the goal is judged on the slowest.
    keyMs.push_back(ms);
  }
}
BENCHMARK(BM_PickSheetKeystroke)->Unit(benchmark::kMillisecond)->Iterations(60);

// The item line sheet over every stock item: a keystroke in its search to the laid-out list.
double slowestItemKeyMs = 0;
std::vector<double> itemKeyMs;
void BM_ItemSheetKeystroke(benchmark::State& s) {
  SheetWindow& w = sheetWindow();
  vd::VoucherDraft draft;
  const vd::MappedMasters mapped = vd::mapMasters(masters());
  // Only the stock items and godowns are filled in; the rest of the draft keeps its defaults.
  draft.stockItems = mapped.stockItems;
  draft.godowns = mapped.godowns;
  QQmlComponent c(&w.engine, QUrl(QStringLiteral("qrc:/Velmora/Mobile/WizardItemSheet.qml")));
  QObject* sheet = c.beginCreate(w.engine.rootContext());
  if (!sheet) {
    std::fprintf(stderr, "%s\n", qPrintable(c.errorString()));
    std::exit(1);
  }
  // A child of the sheet, deleted with it. The draft is declared earlier and the sheet is deleted
  // before this function returns, so the draft outlives the state.
  auto* state = new WizardItemSheetState(draft, std::nullopt, sheet);
  sheet->setProperty("sheetState", QVariant::fromValue(state));
  c.completeCreate();
  sheet->setProperty("parent", QVariant::fromValue(w.quick()->contentItem()));
  QMetaObject::invokeMethod(sheet, "open");
  bench_frame::drawNow(w.quick());
  const QString typed = QStringLiteral("item 1");
  int n = 0;
  QElapsedTimer t;
  for (auto _ : s) {
    // The same cycle as for the pick sheet, here over six letters: 1 to 6, then 0 for the whole
    // list again.
    n = (n + 1) % (typed.size() + 1);
    t.start();
    state->stockList()->setSearch(typed.left(n));
    do QCoreApplication::processEvents(QEventLoop::AllEvents);
    while (QQuickTest::qIsPolishScheduled(w.quick()));
    const double ms = t.nsecsElapsed() / 1e6;
    slowestItemKeyMs = std::max(slowestItemKeyMs, ms);
    itemKeyMs.push_back(ms);
  }
  s.counters["items"] = double(draft.stockItems.size());
  // beginCreate gave an object with no owner, so it is deleted by hand, and its leftover events
  // are run before the next case starts.
  delete sheet;
  QCoreApplication::processEvents();
}
BENCHMARK(BM_ItemSheetKeystroke)->Unit(benchmark::kMillisecond)->Iterations(60);

double stripMs = 0;
void BM_TotalsStripOf200Lines(benchmark::State& s) {
  // The screen's state alone, with no view made for it, so the case times the figures and not any
  // drawing.
  MobileAddVoucherWizardScreenState wizard;
  vd::VoucherDraft& d = wizard.editDraft();
  d.companyState = QStringLiteral("Maharashtra");
  d.placeOfSupply = QStringLiteral("Maharashtra");
  for (int i = 0; i < 200; ++i) {
    vd::ItemLine line;
    line.stockItemGuid = QStringLiteral("item-%1").arg(i);
    line.quantity = 1 + i % 7;
    line.rate = 100 + i;
    line.cgstRate = line.sgstRate = (i % 3 == 0) ? 9 : 2.5;
    line.igstRate = line.cgstRate * 2;
    line.gstKnown = true;
    d.items.append(line);
  }
  // Three charges of 50, 100 and 150, whose two flags are true and false, both false, and both
  // true.
  for (int i = 0; i < 3; ++i) d.charges.append(vd::ChargeLine{std::nullopt, 50.0 * (i + 1), i != 1, i == 2});
  int n = 0;
  QElapsedTimer t;
  double best = 1e18;
  for (auto _ : s) {
    t.start();
    wizard.editDraft().items[n % 200].quantity += 1;
    wizard.refresh();
    const QStringList values = wizard.stripValues();
    benchmark::DoNotOptimize(values);
    best = std::min(best, t.nsecsElapsed() / 1e6);
    ++n;
  }
  stripMs = best;
}
BENCHMARK(BM_TotalsStripOf200Lines)->Unit(benchmark::kMicrosecond);

double payloadMs = 0;

// The queued-voucher payload of a 200-line invoice, built and written as the text the queue carries.
void BM_PayloadOf200Lines(benchmark::State& s) {
  vd::VoucherDraft d;
  vd::VoucherTypeRow sales;
  sales.name = sales.primaryType = QStringLiteral("Sales");
  sales.voucherTypeGuid = QStringLiteral("vt-sales");
  d.voucherType = sales;
  d.companyState = d.placeOfSupply = QStringLiteral("Maharashtra");
  // A ledger row with nothing but its guid set; the other fields keep their defaults.
  const auto ledger = [](const char* guid) {
    vd::LedgerRow l;
    l.ledgerGuid = QString::fromLatin1(guid);
    return l;
  };
  d.partyLedger = ledger("party");
  // Reaches into the party ledger just assigned, so it has to stay after that assignment.
  d.partyLedger->isBillWise = true;
  d.salesLedger = ledger("sales");
  d.cgstLedger = ledger("cgst");
  d.sgstLedger = ledger("sgst");
  d.roundOffLedger = ledger("round");
  for (int i = 0; i < 200; ++i) {
    vd::ItemLine line;
    line.stockItemGuid = QStringLiteral("item-%1").arg(i);
    line.godownGuid = QStringLiteral("main");
    line.unit = QStringLiteral("Nos");
    line.quantity = 1 + i % 7;
    line.rate = 100.25 + i;
    line.cgstRate = line.sgstRate = (i % 3 == 0) ? 9 : 2.5;
    line.gstKnown = true;
    d.items.append(line);
  }
  // Worked out once, outside the loop, so the timing covers building the payload and writing its
  // text but not the invoice's sums.
  const vd::DraftFigures figures = vd::computeFigures(d);
  vd::QueueTexts texts;
  texts.date = QDate(2025, 4, 5);
  texts.remoteId = QStringLiteral("3f2a9c1e-77b0-4d1a-9e55-0123456789ab");
  QElapsedTimer t;
  double best = 1e18;
  for (auto _ : s) {
    t.start();
    const vd::QueuePayloadOutcome out = vd::buildInvoicePayload(d, figures, texts);
    const QByteArray text = out.payload ? out.payload->toJsonText() : QByteArray();
    benchmark::DoNotOptimize(text);
    best = std::min(best, t.nsecsElapsed() / 1e6);
  }
  payloadMs = best;
}
BENCHMARK(BM_PayloadOf200Lines)->Unit(benchmark::kMicrosecond);

// The pending list: its first frame with 100 cards against 10, and a silent reload that brings the same rows.
double pendingFirst100Ms = 1e18, pendingFirst10Ms = 1e18, silentReloadMs = 1e18;
// The signal count starts at -1 because 0 is the goal, and a case that did not run must not look
// like one that met it. pendingLists counts each queue listing in the whole run, so a case has to
// take a difference.
int silentReloadSignals = -1, pendingLists = 0, silentReloads = 0;

// Rows take the six statuses in turn, so short and long lists have nearly the same mix: 100 rows
// are 16 full rounds plus one more each of queued, held, posting and posted.
std::vector<voucher_queue::PendingVoucherRow> pendingRows(int n) {
  static const char* statuses[] = {"queued", "held", "posting", "posted", "failed", "cancelled"};
  std::vector<voucher_queue::PendingVoucherRow> rows;
  for (int i = 0; i < n; ++i) {
    voucher_queue::PendingVoucherRow r;
    // Padded to four digits, as in r-0007, and different for each row.
    r.remoteId = QStringLiteral("r-%1").arg(i, 4, 10, QLatin1Char('0'));
    r.companyGuid = QStringLiteral("co-1");
    r.status = QString::fromLatin1(statuses[i % 6]);
    r.payload.date = QStringLiteral("20250405");
    r.payload.narration = QStringLiteral("Counter sale %1, two cartons and a box").arg(i);
    // One debit and one credit of the same amount, so each voucher balances.
    for (const bool debit : {true, false}) {
      voucher_queue::QueueEntry e;
      e.ledgerGuid = QStringLiteral("l");
      e.isDebit = debit;
      e.amount = 1180 + i;
      r.payload.entries.push_back(e);
    }
    // Only a posted row carries a Tally voucher id and only a failed row an error text: row 3 gets
    // 4003, and row 4 gets the message.
    if (r.status == QLatin1String("posted")) r.tallyVoucherId = QString::number(4000 + i);
    if (r.status == QLatin1String("failed")) r.errorMessage = QStringLiteral("Ledger 'Cash' does not exist");
    rows.push_back(std::move(r));
  }
  return rows;
}

struct PendingPage {
  std::unique_ptr<QObject> page;
  // Borrowed from the page, so it must not be used once the page is reset.
  MobilePendingVouchersScreenState* state = nullptr;
};

// The signed-in user, `rows` as the user's queue (counted), and no cancel or discard.
class BenchPendingServices final : public PendingVouchersServices {
 public:
  explicit BenchPendingServices(std::vector<voucher_queue::PendingVoucherRow> rows) : rows_(std::move(rows)) {}
  QCoro::Task<std::optional<QString>> storedUser() override {
    co_return QStringLiteral(R"({"user_id":42,"email":"asha@example.in","full_name":"Asha","is_verified":true,"created_at":"2026-01-01T00:00:00Z"})");
  }
  QCoro::Task<std::vector<voucher_queue::PendingVoucherRow>> listForUser(QString) override {
    // Lets the silent reload case show that its ticks really listed the queue again.
    ++pendingLists;
    // A copy: `co_return rows_` would move the held rows out, and every later reload would bring none.
    std::vector<voucher_queue::PendingVoucherRow> rows = rows_;
    co_return rows;
  }
  QCoro::Task<bool> cancelQueued(QString, QString, QString) override { co_return false; }
  QCoro::Task<bool> discardHeld(QString, QString) override { co_return false; }

 private:
  std::vector<voucher_queue::PendingVoucherRow> rows_;
};

// From the page made to its first drawn frame with every card of `rows`.
PendingPage openPending(const std::vector<voucher_queue::PendingVoucherRow>& rows, double* ms) {
  SheetWindow& w = sheetWindow();
  // Copies the rows before the clock starts, so the copy is not part of the first frame.
  auto services = std::make_shared<BenchPendingServices>(rows);
  QElapsedTimer t;
  t.start();
  QQmlComponent c(&w.engine, QUrl(QStringLiteral("qrc:/Velmora/Mobile/MobilePendingVouchersScreen.qml")));
  QObject* page = c.beginCreate(w.engine.rootContext());
  if (!page) {
    std::fprintf(stderr, "%s\n", qPrintable(c.errorString()));
    std::exit(1);
  }
  auto* state = qvariant_cast<MobilePendingVouchersScreenState*>(page->property("screenState"));
  // Set before completeCreate, so that a load begun on completion already asks these services.
  state->setServices(std::move(services));
  auto* item = qobject_cast<QQuickItem*>(page);
  item->setParentItem(w.quick()->contentItem());
  // The page is a plain item put into the window's content, which does not size it, so it is given
  // the window's size here.
  item->setSize(w.quick()->size());
  c.completeCreate();
  while (state->loading() || state->cardRows().size() != rows.size()) QCoreApplication::processEvents();
  // Reached only when loading has ended and the card count equals the row count. Not loading is no
  // proof by itself, since it would also hold before a load had begun.
  bench_frame::drawNow(w.quick());
  *ms = double(t.nsecsElapsed()) / 1e6;
  return {std::unique_ptr<QObject>(page), state};
}

void BM_PendingListFirstFrame(benchmark::State& s) {
  const int n = int(s.range(0));
  const auto rows = pendingRows(n);
  for (auto _ : s) {
    double ms = 0;
    PendingPage p = openPending(rows, &ms);
    (n == 100 ? pendingFirst100Ms : pendingFirst10Ms) = std::min(n == 100 ? pendingFirst100Ms : pendingFirst10Ms, ms);
    // The library takes seconds, so 25 ms is passed as 0.025. With manual time, making the rows
    // and removing the page stay out of its figure.
    s.SetIterationTime(ms / 1e3);
    p.page.reset();
    // main never enters the application's event loop, so deferred deletions are asked for by type
    // here, before the next page is made.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}
BENCHMARK(BM_PendingListFirstFrame)->Arg(10)->Arg(100)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(7);

void BM_PendingListSilentReload(benchmark::State& s) {
  const auto rows = pendingRows(100);
  double ignored = 0;
  PendingPage p = openPending(rows, &ignored);
  int changes = 0;
  // The signals are connected only after the page has been filled, so the first load's rows are
  // not counted as changes.
  QAbstractItemModel* model = p.state->cards();
  const auto count = [&changes] { ++changes; };
  QObject::connect(model, &QAbstractItemModel::rowsInserted, count);
  QObject::connect(model, &QAbstractItemModel::rowsRemoved, count);
  QObject::connect(model, &QAbstractItemModel::dataChanged, count);
  QObject::connect(model, &QAbstractItemModel::modelReset, count);
  QObject::connect(model, &QAbstractItemModel::layoutChanged, count);
  // Opening this page, and any case before it, has already listed the queue; only the listings
  // after this point belong to the reloads.
  const int listsBefore = pendingLists;
  for (auto _ : s) {
    QElapsedTimer t;
    t.start();
    p.state->tick();
    while (p.state->loading()) QCoreApplication::processEvents();
    // One more pass for what the end of the load may have queued, so that a late model signal is
    // counted and its effect drawn within the timing.
    QCoreApplication::processEvents();
    bench_frame::drawNow(sheetWindow().quick());
    silentReloadMs = std::min(silentReloadMs, double(t.nsecsElapsed()) / 1e6);
  }
  // Read before the page is removed, so signals from its teardown do not count. The connected
  // lambda refers to a local, so the page also has to go before this function returns.
  silentReloadSignals = changes;
  silentReloads = pendingLists - listsBefore;
  p.page.reset();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
BENCHMARK(BM_PendingListSilentReload)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

int main(int argc, char** argv) {
  // The platform is chosen when the QGuiApplication is made, so both variables must be set before
  // it. A value already in the environment is kept.
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // The offscreen platform holds every update request 5 ms before drawing, which a keystroke's figure would
  // otherwise count as its own; a device draws at its next frame instead.
  if (!qEnvironmentVariableIsSet("QT_QPA_UPDATE_IDLE_TIME")) qputenv("QT_QPA_UPDATE_IDLE_TIME", "0");
  QGuiApplication app(argc, argv);
  testing_support::TempHome home;
  std::printf("voucher wizard over the large books: %zu ledgers, %zu voucher types\n", masters().ledgers.size(),
              masters().voucherTypes.size());
  benchmark::Initialize(&argc, argv);
  // The cases leave their figures in the variables above, and the summary below is worked out from
  // those rather than from the library's own report.
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::sort(keyMs.begin(), keyMs.end());
  // For an even count this is the upper of the two middle times: of 60 sorted times, the 31st.
  const double medianKeyMs = keyMs.empty() ? 0 : keyMs[keyMs.size() / 2];
  std::sort(itemKeyMs.begin(), itemKeyMs.end());
  const double medianItemKeyMs = itemKeyMs.empty() ? 0 : itemKeyMs[itemKeyMs.size() / 2];
  // A figure whose case did not run is not met: no keystroke timed leaves its slowest at 0.
  const bool keysTimed = !keyMs.empty(), itemKeysTimed = !itemKeyMs.empty();
  const auto verdictOf = [](bool met) { return met ? "met" : "NOT met"; };
  std::printf("masters to rows %.2f us per ledger (goal 5, %s); pick sheet first frame %.1f ms over every ledger, %.1f ms "
              "over 10 (goal at most twice, %s); search keystroke to its laid-out list %.2f ms at the slowest, %.2f ms the "
              "median, its filter and model %.2f ms at the slowest (goal 16, %s); totals strip of 200 lines %.3f ms a change "
              "(goal 1, %s); payload of 200 lines %.3f ms (goal 2, %s)\n",
              perLedgerUs, verdictOf(perLedgerUs > 0 && perLedgerUs < 5), firstFrameAllMs, firstFrameTenMs,
              verdictOf(firstFrameAllMs < 1e17 && firstFrameAllMs <= 2 * firstFrameTenMs), slowestKeyMs, medianKeyMs, slowestFilterMs,
              verdictOf(keysTimed && slowestKeyMs < 16), stripMs, verdictOf(stripMs > 0 && stripMs < 1), payloadMs,
              verdictOf(payloadMs > 0 && payloadMs < 2));
  std::printf("item sheet keystroke over every stock item to its laid-out list %.2f ms at the slowest, %.2f ms the "
              "median (goal 16, %s)\n",
              slowestItemKeyMs, medianItemKeyMs, verdictOf(itemKeysTimed && slowestItemKeyMs < 16));
  // A reload verdict needs both no signals and at least one listing; without the second, ticks
  // that loaded nothing would pass.
  std::printf("pending list first frame %.1f ms with 100 cards, %.1f ms with 10: x%.2f (goal at most x2, %s); a silent "
              "reload of the same 100 rows %.2f ms, %d model signals over %d reloads (goal 0 cards rebuilt, %s)\n",
              pendingFirst100Ms, pendingFirst10Ms, pendingFirst100Ms / pendingFirst10Ms,
              pendingFirst100Ms <= 2 * pendingFirst10Ms ? "met" : "NOT met", silentReloadMs, silentReloadSignals,
              silentReloads, silentReloadSignals == 0 && silentReloads > 0 ? "met" : "NOT met");
  // A goal not met shows only in the printed text and leaves the exit code at 0; a view that
  // cannot be created ends the program with 1.
  return 0;
}
