// The desktop add-voucher wizard over the large sample books' masters (getVoucherMasters' reply): the load
// from the reply to a classified, ready state (goal: under 100 ms), a keystroke in the ledger search sheet over
// every ledger to its laid-out list (goal: under 16 ms at the slowest), and the footer's totals of a payment
// of 100 ledger lines, worked out on every read (goal: under 1 ms). For an invoice: a keystroke in the item
// dialog's search over every stock item to its laid-out list (goal: under 16 ms), the taxes step of 100 item
// lines and 10 charges with its GST table and totals made again (goal: under 2 ms), and a prompt fill from the
// typed line to the filled steps (goal: under 50 ms).
#include <benchmark/benchmark.h>

#include "bench/large_books_masters.h"
#include "frame_clock.h"
#include "screens/home/add_voucher_wizard/add_voucher_wizard_screen_state.h"
#include "screens/home/add_voucher_wizard/wizard_item_dialog.h"
#include "screens/home/add_voucher_wizard/wizard_search_sheet.h"
#include "tests/support/test_support.h"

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
#include <memory>

Q_IMPORT_QML_PLUGIN(VelmoraPlugin)
Q_IMPORT_QML_PLUGIN(Velmora_AddVoucherWizardPlugin)

namespace {

// The selected company and the large books' masters as the cloud's masters call answers; no local row. The
// reply is copied when the services are made (outside the timed load), so the load times the parse, not a copy.
class FromTheReply final : public AddVoucherWizardServices {
 public:
  FromTheReply() : FromTheReply(std::make_shared<std::optional<Json>>(bench_masters::largeMastersReply())) {}
  QCoro::Task<std::optional<QString>> selectedCompanyGuid() override { co_return QStringLiteral("c1"); }
  QCoro::Task<std::optional<Json>> localCompany(QString) override { co_return std::nullopt; }

 private:
  explicit FromTheReply(std::shared_ptr<std::optional<Json>> reply)
      : AddVoucherWizardServices(makeCallRoute([reply](QString, Json) -> QCoro::Task<Json> {
          if (!*reply) co_return Json(bench_masters::largeMastersReply());
          Json r = std::move(**reply);
          reply->reset();
          co_return r;
        })) {}
};

AddVoucherWizardServicesPtr fromTheReply() { return std::make_shared<FromTheReply>(); }

std::unique_ptr<AddVoucherWizardScreenState> loadedWizard() {
  auto state = std::make_unique<AddVoucherWizardScreenState>();
  state->setServices(fromTheReply());
  state->setShown(true);
  testing_support::run(state->loadMasters());
  if (!state->ready()) {
    std::fprintf(stderr, "the wizard did not load: %s\n", qPrintable(state->errorText()));
    std::exit(1);
  }
  return state;
}

double loadMs = 1e18;
void BM_MastersLoadAndClassification(benchmark::State& s) {
  QElapsedTimer t;
  for (auto _ : s) {
    s.PauseTiming();
    auto state = std::make_unique<AddVoucherWizardScreenState>();
    state->setServices(fromTheReply());
    state->setShown(true);
    s.ResumeTiming();
    t.start();
    testing_support::run(state->loadMasters());
    const QStringList categories = state->categories();
    benchmark::DoNotOptimize(categories);
    loadMs = std::min(loadMs, t.nsecsElapsed() / 1e6);
    if (!state->ready()) s.SkipWithError("not loaded");
  }
  s.counters["ledgers"] = double(bench_masters::largeMasters().ledgers.size());
  s.counters["items"] = double(bench_masters::largeMasters().stockItems.size());
}
BENCHMARK(BM_MastersLoadAndClassification)->Unit(benchmark::kMillisecond)->Iterations(20);

// The wizard's search sheet over every ledger, open on a desktop-sized window.
struct SheetWindow {
  QQmlEngine engine;
  std::unique_ptr<QObject> window;
  std::unique_ptr<QObject> sheet;
  WizardSearchSheet* model = nullptr;

  SheetWindow() {
    engine.addImportPath(QStringLiteral("qrc:/"));
    QQmlComponent w(&engine);
    w.setData("import QtQuick\nimport QtQuick.Controls\nApplicationWindow { width: 1280; height: 800; visible: true }",
              QUrl());
    window.reset(w.create());
    if (!window) fail(w.errorString());
    auto state = loadedWizard();
    QList<SheetItem> items;
    for (const auto& l : state->ledgers()) items.append({l.name, l.parent});
    QQmlComponent c(&engine, QUrl(QStringLiteral("qrc:/Velmora/AddVoucherWizard/SearchSheet.qml")));
    QObject* made = c.beginCreate(engine.rootContext());
    if (!made) fail(c.errorString());
    model = new WizardSearchSheet(QStringLiteral("Debit ledger"), std::move(items), made);
    made->setProperty("model", QVariant::fromValue(static_cast<QObject*>(model)));
    c.completeCreate();
    made->setProperty("parent", QVariant::fromValue(quick()->contentItem()));
    QMetaObject::invokeMethod(made, "open");
    sheet.reset(made);
    bench_frame::drawNow(quick());
  }
  [[noreturn]] static void fail(const QString& why) {
    std::fprintf(stderr, "%s\n", qPrintable(why));
    std::exit(1);
  }
  QQuickWindow* quick() const { return qobject_cast<QQuickWindow*>(window.get()); }
};

double slowestKeyMs = 0, slowestFilterMs = 0, medianKeyMs = 0;
int sheetRows = 0;
void BM_SearchSheetKeystroke(benchmark::State& s) {
  SheetWindow w;
  sheetRows = int(w.model->listedRows().size());
  // Typed and taken back letter by letter, so a key both narrows and widens the list.
  const QString typed = QStringLiteral("sundry cre");
  std::vector<double> keys;
  int n = 0;
  QElapsedTimer t;
  for (auto _ : s) {
    n = (n + 1) % (2 * typed.size());
    const int length = n <= typed.size() ? n : 2 * typed.size() - n;
    t.start();
    w.model->setQuery(typed.left(length));
    slowestFilterMs = std::max(slowestFilterMs, t.nsecsElapsed() / 1e6);
    // Until the list is laid out again, without the fixed waits of qWaitForPolish.
    do QCoreApplication::processEvents(QEventLoop::AllEvents);
    while (QQuickTest::qIsPolishScheduled(w.quick()));
    const double ms = t.nsecsElapsed() / 1e6;
    slowestKeyMs = std::max(slowestKeyMs, ms);
    keys.push_back(ms);
  }
  std::sort(keys.begin(), keys.end());
  medianKeyMs = keys.empty() ? 0 : keys[keys.size() / 2];
  s.counters["rows"] = sheetRows;
}
BENCHMARK(BM_SearchSheetKeystroke)->Unit(benchmark::kMillisecond)->Iterations(100);

// A payment of 50 debit and 50 credit lines over the books' ledgers.
std::unique_ptr<AddVoucherWizardScreenState> paymentOf100Lines() {
  auto state = loadedWizard();
  for (const auto& t : state->voucherTypes())
    if (t.name == QLatin1String("Payment")) state->applyVoucherType(t);
  const auto& ledgers = state->ledgers();
  state->editDraft([&](voucher_draft::VoucherDraft& d) {
    d.entries.clear();
    for (int i = 0; i < 100; ++i) {
      auto e = voucher_draft::EntryModel::onSide(i % 2 == 0);
      e.ledgerGuid = ledgers[i % ledgers.size()].ledgerGuid;
      e.amountText = QString::number(100 + i / 2) + QStringLiteral(".25");
      d.entries.append(e);
    }
  });
  return state;
}

double footerMs = 1e18;
void BM_FooterTotalsOf100Lines(benchmark::State& s) {
  auto state = paymentOf100Lines();
  QElapsedTimer t;
  for (auto _ : s) {
    t.start();
    const std::vector<WizardFigureRow> figures = state->footerFigureList();
    benchmark::DoNotOptimize(figures);
    footerMs = std::min(footerMs, t.nsecsElapsed() / 1e6);
  }
}
BENCHMARK(BM_FooterTotalsOf100Lines)->Unit(benchmark::kMicrosecond);

// One typed amount: the state's every list follows it (cards, footer, rail, review).
double amountKeyMs = 1e18;
void BM_AmountTypedOn100Lines(benchmark::State& s) {
  auto state = paymentOf100Lines();
  int n = 0;
  QElapsedTimer t;
  for (auto _ : s) {
    t.start();
    state->setEntryAmount(n % 100, QString::number(200 + n % 7));
    amountKeyMs = std::min(amountKeyMs, t.nsecsElapsed() / 1e6);
    ++n;
  }
}
BENCHMARK(BM_AmountTypedOn100Lines)->Unit(benchmark::kMicrosecond);

// The item dialog over every stock item, open on a desktop-sized window.
struct ItemDialogWindow {
  QQmlEngine engine;
  std::unique_ptr<QObject> window;
  std::unique_ptr<AddVoucherWizardScreenState> state = loadedWizard();
  std::unique_ptr<QObject> dialog;
  WizardItemDialog* model = nullptr;

  ItemDialogWindow() {
    engine.addImportPath(QStringLiteral("qrc:/"));
    QQmlComponent w(&engine);
    w.setData("import QtQuick\nimport QtQuick.Controls\nApplicationWindow { width: 1280; height: 800; visible: true }",
              QUrl());
    window.reset(w.create());
    if (!window) SheetWindow::fail(w.errorString());
    model = new WizardItemDialog(state.get(), std::nullopt);
    QQmlComponent c(&engine, QUrl(QStringLiteral("qrc:/Velmora/AddVoucherWizard/ItemLineDialog.qml")));
    QObject* made = c.beginCreate(engine.rootContext());
    if (!made) SheetWindow::fail(c.errorString());
    made->setProperty("model", QVariant::fromValue(static_cast<QObject*>(model)));
    c.completeCreate();
    made->setProperty("parent", QVariant::fromValue(quick()->contentItem()));
    QMetaObject::invokeMethod(made, "open");
    dialog.reset(made);
    bench_frame::drawNow(quick());
  }
  ~ItemDialogWindow() { dialog.reset(); }
  QQuickWindow* quick() const { return qobject_cast<QQuickWindow*>(window.get()); }
};

double slowestItemKeyMs = 0, medianItemKeyMs = 0;
int stockRows = 0;
void BM_ItemDialogKeystroke(benchmark::State& s) {
  ItemDialogWindow w;
  stockRows = int(w.model->listedRows().size());
  // A name's first word typed and taken back letter by letter.
  const QString typed = w.state->stockItems().isEmpty() ? QStringLiteral("item")
                                                        : w.state->stockItems().first().name.section(u' ', 0, 0).toLower();
  std::vector<double> keys;
  int n = 0;
  QElapsedTimer t;
  for (auto _ : s) {
    n = (n + 1) % (2 * typed.size());
    const int length = n <= typed.size() ? n : 2 * typed.size() - n;
    t.start();
    w.model->setSearch(typed.left(length));
    do QCoreApplication::processEvents(QEventLoop::AllEvents);
    while (QQuickTest::qIsPolishScheduled(w.quick()));
    const double ms = t.nsecsElapsed() / 1e6;
    slowestItemKeyMs = std::max(slowestItemKeyMs, ms);
    keys.push_back(ms);
  }
  std::sort(keys.begin(), keys.end());
  medianItemKeyMs = keys.empty() ? 0 : keys[keys.size() / 2];
  s.counters["items"] = stockRows;
}
BENCHMARK(BM_ItemDialogKeystroke)->Unit(benchmark::kMillisecond)->Iterations(100);

// A sale of 100 item lines over the books' stock and 10 charges, half of them taxable.
double taxesMs = 1e18;
void BM_TaxesStepOf100LinesAnd10Charges(benchmark::State& s) {
  auto state = loadedWizard();
  for (const auto& t : state->voucherTypes())
    if (t.primaryType == QLatin1String("Sales")) {
      state->applyVoucherType(t);
      break;
    }
  const auto& stock = state->stockItems();
  state->editDraft([&](voucher_draft::VoucherDraft& d) {
    for (int i = 0; i < 100; ++i) {
      const auto& item = stock[i % stock.size()];
      voucher_draft::ItemLine l;
      l.stockItemGuid = item.stockItemGuid;
      l.name = item.name;
      l.cgstRate = item.cgstRate;
      l.sgstRate = item.sgstRate;
      l.igstRate = item.igstRate;
      l.quantity = 1 + i % 7;
      l.rate = 50 + i;
      d.items.append(l);
    }
    for (int i = 0; i < 10; ++i) {
      voucher_draft::ChargeLine c;
      c.amount = 10 + i;
      c.inGstBase = i % 2 == 0;
      c.isDebit = i == 9;
      d.charges.append(c);
    }
  });
  QElapsedTimer t;
  for (auto _ : s) {
    t.start();
    const auto rows = state->gstRowList();
    const QStringList total = state->gstTotalCells();
    const auto footer = state->footerFigureList();
    const auto charges = state->chargeRowList();
    benchmark::DoNotOptimize(rows);
    benchmark::DoNotOptimize(total);
    benchmark::DoNotOptimize(footer);
    benchmark::DoNotOptimize(charges);
    taxesMs = std::min(taxesMs, t.nsecsElapsed() / 1e6);
  }
}
BENCHMARK(BM_TaxesStepOf100LinesAnd10Charges)->Unit(benchmark::kMicrosecond);

// One typed sale naming a customer and an item of the books, read and filled into the steps.
double promptMs = 1e18;
void BM_PromptFill(benchmark::State& s) {
  auto state = loadedWizard();
  QString party;
  for (const auto& l : state->ledgers())
    if (party.isEmpty() && l.parent == QLatin1String("Sundry Debtors")) party = l.name;
  const QString item = state->stockItems().isEmpty() ? QString() : state->stockItems().first().name;
  state->setPromptText(QStringLiteral("sold 12 pcs %1 to %2 rate 450 bill no 77").arg(item.toLower(), party.toLower()));
  QElapsedTimer t;
  for (auto _ : s) {
    t.start();
    state->runPromptFill();
    promptMs = std::min(promptMs, t.nsecsElapsed() / 1e6);
  }
  if (state->draft().items.isEmpty()) s.SkipWithError("the fill found no item");
}
BENCHMARK(BM_PromptFill)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // The offscreen platform holds every update request 5 ms before drawing; a screen draws at its next frame.
  if (!qEnvironmentVariableIsSet("QT_QPA_UPDATE_IDLE_TIME")) qputenv("QT_QPA_UPDATE_IDLE_TIME", "0");
  QGuiApplication app(argc, argv);
  testing_support::TempHome home;
  std::printf("desktop add-voucher wizard over the large books: %zu ledgers, %zu stock items\n",
              bench_masters::largeMasters().ledgers.size(), bench_masters::largeMasters().stockItems.size());
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::printf("masters load and classification %.1f ms (goal 100); ledger sheet keystroke over %d rows to its "
              "laid-out list %.2f ms at the slowest, %.2f ms the median, its filter and model %.2f ms at the slowest "
              "(goal 16); footer totals of 100 ledger lines %.3f ms a read (goal 1); a typed amount with every list "
              "following %.3f ms\n",
              loadMs, sheetRows, slowestKeyMs, medianKeyMs, slowestFilterMs, footerMs, amountKeyMs);
  std::printf("item dialog keystroke over %d stock items to its laid-out list %.2f ms at the slowest, %.2f ms the "
              "median (goal 16); taxes step of 100 item lines and 10 charges, GST table and totals %.3f ms (goal 2); "
              "prompt fill from the typed line to the filled steps %.2f ms (goal 50)\n",
              stockRows, slowestItemKeyMs, medianItemKeyMs, taxesMs, promptMs);
  return 0;
}
