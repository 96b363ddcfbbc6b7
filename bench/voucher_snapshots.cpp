// The voucher pages at scale. The sample books (large by default; VELMORA_BENCH_BOOKS=medium for a quick run)
// go into the cloud stand-in's PostgreSQL as a sync sends them. For each page's type, the voucher with the most
// lines (the counts printed):
//   - the stand-in's answer, call to reply data (goal: under 50 ms);
//   - the reply's arrival to the page's first frame: the page loaded offscreen in a 390x844 window and drawn
//     loading, its read held; the reply handed over, checked, turned into blocks and drawn (the window polished
//     and grabbed); the median of the runs (goal: at most twice that of a two-line voucher of the type);
//   - a redraw without change: the page drawn again, and given the same inputs again, builds no blocks and
//     tells its list of no change (goal: none);
// and the check of a stock journal of 1,000 item lines with 2,000 batches (goal: under 20 µs a line).
// The offscreen platform holds each redraw 5 ms unless QT_QPA_UPDATE_IDLE_TIME says otherwise; it is 0 here.
// Last runs (the large books, 15 cores shared with other builds; the largest voucher's lines against the small
// one's, first frames as medians of 15): contra 2 against 2 lines, 7.9 against 6.9 ms, x1.15; journal 3/2,
// 9.1/9.1 ms, x0.99; credit note 19/5, 13.7/10.6 ms, x1.29; debit note 18/5, 13.8/11.9 ms, x1.16; payment 3/2,
// 8.0/9.1 ms, x0.87; purchase 19/5, 16.5/10.3 ms, x1.60; receipt 3/3, 8.8/7.8 ms, x1.12; stock journal 6/4,
// 8.3/8.9 ms, x0.93: all met. The stand-in 5.6 to 8.8 ms; the redraw built nothing; the stock journal check
// 3.2 µs a line. Before each row's amount was laid out once (an entry row made it five times, a money row
// three), purchase took 20.0 against 14.3 ms (x1.40) on a quiet run and x2.08 on a loaded one.
// The two vouchers of a type are now taken in turn, run by run (they were timed in two blocks, one after the
// other, so a change of load between the blocks fell on one side: the credit note once read x2.16 on a loaded
// machine). Credit note, 19 lines against 5, three runs on two bench cores of the shared machine (min / median
// / max of the ratios): in blocks x1.14 / x1.15 / x1.17, in turn x1.25 / x1.26 / x1.41 (goal at most 2): met.
// Taken in turn, the larger page's first frame reads a little higher than in its own block.
//
//   bench_voucher_snapshots   (VELMORA_BENCH_RUNS: runs per figure, 15 by default)
#include "final/voucher_snapshots/voucher_snapshot_kind.h"
#include "bench_books.h"
#include "bench_kit.h"
#include "final/voucher_snapshots/stock_journal_voucher_api.h"
#include "final/voucher_snapshots/voucher_snapshot_screen_state.h"
#include "final/voucher_snapshots/voucher_snapshot_screens.h"
#include "standins/cloud/ingest/voucher_snapshots.h"
#include "tests/sales_bill/sales_bill_cloud.h"
#include "widgets/universal_drilldown/drilldown_screen_ids.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQuickTest/quicktest.h>
#include <qcoro/qcorosignal.h>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

using namespace sales_bill_cloud;

struct Cloud final : SalesBillCloud {
  void TestBody() override {}
};

double medianMs(int runs, const std::function<void()>& body) { return bench_kit::medianMsOf([&](int) { body(); }, runs); }

std::size_t linesOf(const sb::Voucher& v) {
  std::size_t n = v.ledgerLines.size() + v.stockLines.size();
  for (const sb::LedgerLine& l : v.ledgerLines) n += l.bills.size();
  for (const sb::StockLine& s : v.stockLines) n += s.batches.size();
  return n;
}

// A stock journal reply of `lines` item lines, half out and half in, each with two batches.
Json bigStockJournal(int lines) {
  const auto line = [](const std::string& id, const char* side) {
    return Json{{"id", id}, {"company_guid", "co"}, {"voucher_guid", "v"}, {"side", side}, {"absolute_amount", "400.00"},
                {"quantity", "2.500 kg"}, {"stock_item_guid", "item-" + id}, {"stock_item_name", "Copper wire " + id}};
  };
  Json r{{"page_id", "stock_journal.voucher_snapshot"},
         {"selections", {{"company_guid", "co"}, {"voucher_guid", "v"}}},
         {"state", "available"},
         {"header", {{"company_guid", "co"}, {"voucher_guid", "v"}, {"resolved_root", "Stock Journal"}, {"date", "20250401"}}}};
  for (const char* k : {"title", "pattern", "note", "about_amount", "entry_info", "batch_info"}) r[k] = k;
  Json inventory = Json::array(), inward = Json::array(), outward = Json::array(), batches = Json::array();
  for (int i = 0; i < lines; ++i) {
    const std::string id = "s" + std::to_string(i);
    const char* side = i % 2 ? "Inward" : "Outward";
    Json l = line(id, side);
    l["rate"] = "160.00/kg";
    l["places"] = Json::array({"Main Location"});
    l["batch_scope_note"] = "";
    Json own = Json::array();
    for (int b = 0; b < 2; ++b) {
      Json batch = line(id + "b" + std::to_string(b), side);
      batch["stock_item_guid"] = "item-" + id;
      batch["godown_name"] = "Main Location";
      batch["batch_name"] = "LOT";
      own.push_back(batch);
      batches.push_back(batch);
    }
    l["batches"] = own;
    l["batch_count"] = 2;
    inventory.push_back(l);
    (i % 2 ? inward : outward).push_back(l);
  }
  r["inventory_count"] = inventory.size();
  r["inward_count"] = inward.size();
  r["outward_count"] = outward.size();
  r["batch_count"] = batches.size();
  r["inventory"] = inventory;
  r["inward"] = inward;
  r["outward"] = outward;
  r["other_entries"] = Json::array();
  r["other_count"] = 0;
  r["batches"] = batches;
  r["unlinked_batches"] = Json::array();
  r["ledger"] = Json::array();
  r["ledger_count"] = 0;
  r["bills"] = Json::array();
  r["bill_count"] = 0;
  r["inward_value"] = "0.00";
  r["outward_value"] = "0.00";
  return r;
}


// Holds a page's read until the bench hands the reply over.
class Gate : public QObject {
  Q_OBJECT
 Q_SIGNALS:
  void opened();
};

// A type that counts the bodies it builds, for the redraw without change.
class CountingKind final : public VoucherSnapshotKind {
 public:
  explicit CountingKind(const VoucherSnapshotKind& k) : k_(k) {}
  mutable int bodies = 0;
  QString shellTitle(const VoucherScope& s) const override { return k_.shellTitle(s); }
  QString failureText(const VoucherScope& s) const override { return k_.failureText(s); }
  QString unavailableText() const override { return k_.unavailableText(); }
  QString aboutTooltip() const override { return k_.aboutTooltip(); }
  QString scrollKey(const Json& r) const override { return k_.scrollKey(r); }
  QCoro::Task<Json> load(CallRoutePtr route, VoucherScope scope) const override { return k_.load(std::move(route), std::move(scope)); }
  void checkScope(const VoucherScope& s) const override { k_.checkScope(s); }
  void validate(const Json& r, const VoucherScope& s) const override { k_.validate(r, s); }
  std::vector<voucher_snapshot::Block> body(const Json& r, const QString& c, const QStringList& o) const override {
    ++bodies;
    return k_.body(r, c, o);
  }
  VoucherSubPage entry(const Json& r, const QString& c, const QString& a, const VoucherScope& s) const override {
    return k_.entry(r, c, a, s);
  }
  VoucherSubPage about(const Json& r, const QString& c, const VoucherScope& s) const override { return k_.about(r, c, s); }

 private:
  const VoucherSnapshotKind& k_;
};

// A read that answers what `slot` holds once the gate opens.
class GatedSnapshot final : public VoucherSnapshotSource {
 public:
  GatedSnapshot(Gate* gate, std::shared_ptr<Json> slot) : gate_(gate), slot_(std::move(slot)) {}
  QCoro::Task<Json> load(QVariantMap) const override {
    co_await qCoro(gate_, &Gate::opened);
    co_return std::move(*slot_);
  }

 private:
  Gate* gate_;
  std::shared_ptr<Json> slot_;
};

// One page in a phone's window, its read held by a gate.
struct Page {
  QQuickWindow& window;
  std::unique_ptr<QQuickItem> item;
  VoucherSnapshotScreenState* state = nullptr;
  Gate gate;
  std::shared_ptr<Json> reply = std::make_shared<Json>();
  VoucherSnapshotLoader loader;

  Page(QQmlEngine& engine, QQuickWindow& w, const VoucherSnapshotKind* kind, const VoucherScope& scope) : window(w) {
    loader = std::make_shared<const GatedSnapshot>(&gate, reply);
    QQmlComponent c(&engine);
    c.setData("import QtQuick\nimport Velmora.Final.VoucherSnapshots\nVoucherSnapshotScreen { width: 390; height: 844 }\n",
              QUrl());
    QObject* made = c.beginCreate(engine.rootContext());
    if (!made) {
      std::fprintf(stderr, "%s\n", qPrintable(c.errorString()));
      std::exit(1);
    }
    state = qobject_cast<VoucherSnapshotScreenState*>(made->property("screenState").value<QObject*>());
    state->setKind(kind);
    c.setInitialProperties(made, {{QStringLiteral("companyGuid"), scope.companyGuid},
                                  {QStringLiteral("voucherGuid"), scope.voucherGuid},
                                  {QStringLiteral("noteType"), scope.noteType},
                                  {QStringLiteral("companyName"), QStringLiteral("Bench company")},
                                  {QStringLiteral("loader"), QVariant::fromValue(loader)}});
    c.completeCreate();
    item.reset(qobject_cast<QQuickItem*>(made));
    item->setParentItem(window.contentItem());
    frame();
  }
  ~Page() {
    item.reset();
    frame();
  }
  void frame() {
    do QCoreApplication::processEvents(QEventLoop::AllEvents);
    while (QQuickTest::qIsPolishScheduled(&window));
    (void)window.grabWindow();
  }
  // The reply handed to the page's read to its first frame drawn, in ms.
  double arrive(const Json& r) {
    *reply = r;
    QElapsedTimer t;
    t.start();
    Q_EMIT gate.opened();
    frame();
    const double ms = double(t.nsecsElapsed()) / 1e6;
    if (state->content() != VoucherSnapshotScreenState::Content::Available || state->blockList().empty()) {
      std::fprintf(stderr, "the page did not show the voucher (%d): %s\n", int(state->content()), qPrintable(state->messageText()));
      std::exit(1);
    }
    return ms;
  }
};

}  // namespace

int main(int argc, char** argv) {
  bench_kit::offscreenUnlessSet();
  if (!qEnvironmentVariableIsSet("QT_QPA_UPDATE_IDLE_TIME")) qputenv("QT_QPA_UPDATE_IDLE_TIME", "0");
  QGuiApplication app(argc, argv);
  const int runs = bench_kit::runsAsked(15);
  const bool medium = qgetenv("VELMORA_BENCH_BOOKS") == "medium";
  registerVoucherSnapshotScreens();
  QQmlEngine engine;
  engine.addImportPath(QStringLiteral("qrc:/"));
  QQuickWindow window;
  window.resize(390, 844);
  window.show();

  const QElapsedTimer total = bench_kit::startedTimer();
  Cloud cloud;
  const sb::Books books = sb::generate(1, medium ? sb::Size::Medium : sb::Size::Large);
  cloud.company = qs(books.company.guid);
  cloud.uploadMasters(books);
  cloud.uploadVouchers(books);
  // Statistics as a finished sync leaves them, so the first call is not timed on a cold plan.
  PgCluster::shared().exec(QStringLiteral("ANALYZE ingest_rows"));
  std::printf("%s books synced into the stand-in in %.1f s (%zu vouchers)\n", medium ? "medium" : "large",
              total.nsecsElapsed() / 1e9, books.vouchers.size());

  struct Type {
    sb::VoucherKind kind;
    const char* call;
    QString screenId;
    QString noteType;
  };
  const Type types[] = {
      {sb::VoucherKind::Contra, "getFinalContraVoucherSnapshot", ScreenIds::contraVoucherSnapshot, {}},
      {sb::VoucherKind::Journal, "getFinalJournalVoucherSnapshot", ScreenIds::journalVoucherSnapshot, {}},
      {sb::VoucherKind::CreditNote, "getFinalCreditNoteVoucherSnapshot", ScreenIds::noteVoucherSnapshot, QStringLiteral("Credit Note")},
      {sb::VoucherKind::DebitNote, "getFinalDebitNoteVoucherSnapshot", ScreenIds::noteVoucherSnapshot, QStringLiteral("Debit Note")},
      {sb::VoucherKind::Payment, "getFinalPaymentVoucherSnapshot", ScreenIds::paymentVoucherSnapshot, {}},
      {sb::VoucherKind::Purchase, "getFinalPurchaseVoucherSnapshot", ScreenIds::purchaseVoucherSnapshot, {}},
      {sb::VoucherKind::Receipt, "getFinalReceiptVoucherSnapshot", ScreenIds::receiptVoucherSnapshot, {}},
      {sb::VoucherKind::StockJournal, "getFinalStockJournalVoucherSnapshot", ScreenIds::stockJournalVoucherSnapshot, {}},
  };
  std::printf("\n%-38s %6s %10s %6s %11s %6s %11s %7s %s\n", "call (largest voucher)", "lines", "stand-in", "blocks",
              "1st frame", "small", "1st frame", "ratio", "goals");
  bool allMet = true;
  for (const Type& t : types) {
    const sb::Voucher* largest = nullptr;
    const sb::Voucher* small = nullptr;
    for (const sb::Voucher& v : books.vouchers) {
      if (v.kind != t.kind || v.isCancelled || v.isDeleted || v.isOptional) continue;
      if (!largest || linesOf(v) > linesOf(*largest)) largest = &v;
      // A two-line voucher when the type has one, else its smallest.
      const auto distance = [](const sb::Voucher& x) { return linesOf(x) >= 2 ? linesOf(x) - 2 : 100 + linesOf(x); };
      if (!small || distance(v) < distance(*small)) small = &v;
    }
    if (!largest) continue;
    const VoucherSnapshotKind* kind = voucherSnapshotKindFor(t.screenId);
    double frameMs[2] = {}, standinMs = 0;
    std::size_t blocks = 0;
    Json replies[2];
    VoucherScope scopes[2];
    for (int k = 0; k < 2; ++k) {
      const sb::Voucher& v = k == 0 ? *largest : *small;
      const Json request{{"companyGuid", books.company.guid}, {"voucherGuid", v.guid}};
      const double ms = medianMs(std::min(runs, 5), [&] { replies[k] = cloud_standin::voucherSnapshot(*cloud.store, t.call, request); });
      if (k == 0) standinMs = ms;
      scopes[k] = VoucherScope{cloud.company, qs(v.guid), t.noteType};
    }
    // The two vouchers' pages taken in turn, so that a change in the machine's load while they run weighs on
    // both sides of the ratio alike rather than on one of them.
    std::vector<double> each[2];
    for (int i = 0; i < runs; ++i)
      for (int k = 0; k < 2; ++k) {
        Page page(engine, window, kind, scopes[k]);
        each[k].push_back(page.arrive(replies[k]));
        if (k == 0) blocks = page.state->blockList().size();
      }
    for (int k = 0; k < 2; ++k) {
      std::sort(each[k].begin(), each[k].end());
      frameMs[k] = each[k][each[k].size() / 2];
    }
    const double ratio = frameMs[0] / frameMs[1];
    const bool met = standinMs < 50 && ratio <= 2;
    allMet = allMet && met;
    std::printf("%-38s %6zu %8.2f ms %6zu %8.2f ms %6zu %8.2f ms  x%.2f %s\n", t.call, linesOf(*largest), standinMs, blocks,
                frameMs[0], linesOf(*small), frameMs[1], ratio, met ? "met" : "NOT met");
  }

  // A redraw without change: the largest journal's page drawn again and given the same inputs again.
  {
    const sb::Voucher* largest = nullptr;
    for (const sb::Voucher& v : books.vouchers)
      if (v.kind == sb::VoucherKind::Journal && bench_books::counts(v) &&
          (!largest || linesOf(v) > linesOf(*largest)))
        largest = &v;
    if (largest) {
      const CountingKind kind(*voucherSnapshotKindFor(ScreenIds::journalVoucherSnapshot));
      const VoucherScope scope{cloud.company, qs(largest->guid), {}};
      const Json reply = cloud_standin::voucherSnapshot(
          *cloud.store, "getFinalJournalVoucherSnapshot", Json{{"companyGuid", books.company.guid}, {"voucherGuid", largest->guid}});
      Page page(engine, window, &kind, scope);
      page.arrive(reply);
      const int bodies = kind.bodies;
      int told = 0;
      QAbstractItemModel* model = page.state->blocks();
      QObject::connect(model, &QAbstractItemModel::modelReset, [&] { ++told; });
      QObject::connect(model, &QAbstractItemModel::layoutChanged, [&] { ++told; });
      QObject::connect(model, &QAbstractItemModel::dataChanged, [&] { ++told; });
      QObject::connect(model, &QAbstractItemModel::rowsInserted, [&] { ++told; });
      QObject::connect(model, &QAbstractItemModel::rowsRemoved, [&] { ++told; });
      QObject::connect(model, &QAbstractItemModel::rowsMoved, [&] { ++told; });
      for (int i = 0; i < 5; ++i) {
        page.item->update();
        window.contentItem()->update();
        QMetaObject::invokeMethod(page.item.get(), "reopen");
        page.state->setInputs(scope, QStringLiteral("Bench company"), page.loader);
        page.frame();
      }
      const bool met = kind.bodies == bodies && told == 0;
      allMet = allMet && met;
      std::printf("\nredraw without change, five times (journal of %zu lines): %d bodies built, %d list changes told "
                  "(goal: none): %s\n",
                  linesOf(*largest), kind.bodies - bodies, told, met ? "met" : "NOT met");
    }
  }

  const Json big = bigStockJournal(1000);
  const double checkMs = medianMs(runs, [&] { StockJournalVoucherApi::validate(big, {QStringLiteral("co"), QStringLiteral("v")}); });
  const std::size_t lines = big["inventory"].size() * 2 + big["batches"].size() * 2;
  const double perLine = checkMs * 1000.0 / double(lines);
  allMet = allMet && perLine < 20;
  std::printf("\nstock journal check, 1,000 item lines and 2,000 batches (%zu lines in all lists): %.2f ms, %.2f µs a line "
              "(goal < 20): %s\n",
              lines, checkMs, perLine, perLine < 20 ? "met" : "NOT met");
  return allMet ? 0 : 1;
}

#include "voucher_snapshots.moc"
