// The voucher view offscreen: the card or the sheet by window size and across a resize, closing by Escape
// and by a tap outside, paging keys on the shared scroll, the fade, and screenshots of four vouchers.
#include "tests/account_screens/kit_taps.h"
#include "tests/support/qml_harness.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/scripted_save_dialog.h"
#include "tests/support/shown_item.h"
#include "tests/support/test_support.h"
#include "tests/support/text_contrast.h"
#include "kits/base/dialog_host.h"
#include "kits/base/host_save_file_dialog.h"
#include "widgets/universal_drilldown/voucher/universal_voucher_modal.h"

#include <QTemporaryDir>

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace voucher_view_screen_test {

const QUrl kView(QStringLiteral("qrc:/Velmora/Drilldown/UniversalVoucherModal.qml"));

QString u(const char* s) { return QString::fromUtf8(s); }

VoucherLedgerLine line(const char* side, const char* name, const char* amount) {
  return VoucherLedgerLine{u(side), u(name), u(amount), std::nullopt};
}

VoucherDetail gstSalesInvoice() {
  VoucherDetail d;
  d.kind = VoucherKind::salesInvoice;
  d.voucherNumber = u("SI/2025-26/0142");
  d.customTypeName = u("GST Sales");
  d.chips = {{u("Round-off"), VoucherTone::neutral}};
  d.companyName = u("Sharma Traders Pvt Ltd");
  d.idFields = {{u("Date"), u("5 Apr 2025")}, {u("Ref"), u("PO-7781")}, {u("Effective"), u("5 Apr 2025")}};
  d.summary = {{u("Taxable (₹)"), u("42,372.88")}, {u("GST (₹)"), u("7,627.12")}, {u("Round-off (₹)"), u("0.00")},
               {u("Total (₹)"), u("50,000.00"), true}};
  d.amountInWords = u("Indian Rupee Fifty Thousand Only");
  d.parties = {VoucherParty{u("Bill To · Buyer"), u("Mehta Hardware & Sons"), u("12 MG Road · Pune · 411001"),
                            {{u("GSTIN"), u("27AABCM1234F1Z5")}, {u("State"), u("Maharashtra")}}}};
  d.items = {VoucherItem{u("Steel hinge 4in"), std::nullopt, u("8302"), u("Main godown · Batch B-12"), u("120 nos"),
                         std::nullopt, u("nos"), u("250.00"), std::nullopt, u("30,000.00")},
             VoucherItem{u("Door closer"), std::nullopt, u("8302"), std::nullopt, u("10 nos"), std::nullopt, u("nos"),
                         u("1,237.29"), std::nullopt, u("12,372.88")}};
  d.taxLines = {{u("Taxable Value"), std::nullopt, u("42,372.88"), true},
                {u("CGST"), u("9%"), u("3,813.56")},
                {u("SGST"), u("9%"), u("3,813.56")},
                {u("Round Off"), std::nullopt, u("0.00")},
                {u("TOTAL"), std::nullopt, u("50,000.00"), false, true}};
  d.ledgerLines = {line("Dr", "Mehta Hardware & Sons", "50,000.00"), line("Cr", "Sales GST 18%", "42,372.88"),
                   line("Cr", "Output CGST", "3,813.56"), line("Cr", "Output SGST", "3,813.56")};
  d.debitTotal = u("50,000.00");
  d.creditTotal = u("50,000.00");
  d.balanced = true;
  d.infoBlocks = {{u("GST & transport"), {{u("Place of supply"), u("Maharashtra")}, {u("Vehicle"), u("MH12AB1234"), true}}},
                  {u("Bill-wise details"), {{u("SI/0142"), u("New Ref · 50,000.00"), false, true}}},
                  {u("Bill status"), {}, u("Unpaid — due on 5 May 2025.")}};
  d.narration = u("Being goods sold as per order PO-7781.");
  d.sourceNote = u("Figures are read from the synced books as Tally last sent them.");
  d.auditTrail = u("Entered by Admin · 5 Apr 2025 10:42");
  d.voucherGuid = u("g-si");
  return d;
}

VoucherDetail unbalancedJournal() {
  VoucherDetail d;
  d.kind = VoucherKind::journal;
  d.voucherNumber = u("JV-88");
  d.chips = {{u("Unbalanced"), VoucherTone::danger}};
  d.idFields = {{u("Date"), u("31 Mar 2025")}};
  d.summary = {{u("Debit (₹)"), u("1,000.00")}, {u("Credit (₹)"), u("990.00")}, {u("Difference (₹)"), u("10.00")}};
  d.ledgerLines = {line("Dr", "Depreciation", "1,000.00"), line("Cr", "Furniture & Fixtures", "990.00")};
  d.debitTotal = u("1,000.00");
  d.creditTotal = u("990.00");
  d.balanced = false;
  d.difference = u("10.00");
  d.narration = u("Depreciation for the year.");
  d.sourceNote = u("Figures are read from the synced books.");
  d.auditTrail = u("Entered by Accounts");
  return d;
}

VoucherDetail cancelledReceipt() {
  VoucherDetail d;
  d.kind = VoucherKind::receipt;
  d.voucherNumber = u("RC-19");
  d.chips = {{u("Cancelled"), VoucherTone::danger}};
  d.reason = VoucherReasonCallout{u("Cancelled"), u("This receipt was cancelled in Tally. It stays in the day book "
                                                  "but moves no money and settles no bill.")};
  d.parties = {VoucherParty{u("Received From"), u("Kapoor Electricals")}};
  d.idFields = {{u("Date"), u("12 Jun 2025")}};
  d.summary = {{u("Amount (₹)"), u("0.00"), true}};
  d.ledgerLines = {line("Dr", "HDFC Bank", "0.00"), line("Cr", "Kapoor Electricals", "0.00")};
  d.infoBlocks = {{u("Money movement"), {{u("Mode"), u("Cheque")}, {u("Instrument"), u("004512"), true}}}};
  d.sourceNote = u("Figures are read from the synced books.");
  d.auditTrail = u("Cancelled by Admin");
  return d;
}

VoucherDetail stockJournalWithBatches() {
  VoucherDetail d;
  d.kind = VoucherKind::stockJournal;
  d.voucherNumber = u("SJ-4");
  d.idFields = {{u("Date"), u("2 May 2025")}};
  d.summary = {{u("Consumed (₹)"), u("8,400.00")}, {u("Produced (₹)"), u("8,400.00")}};
  for (int i = 0; i < 6; ++i)
    d.items << VoucherItem{u("Copper wire 2.5 sq mm"), std::nullopt, std::nullopt,
                           QStringLiteral("Godown %1 · Batch CW-%2 · Mfg 1 Apr 2025").arg(i % 2 + 1).arg(100 + i),
                           u("14 kg"), std::nullopt, u("kg"), u("100.00"), std::nullopt, u("1,400.00")};
  d.itemsTotal = u("8,400.00");
  d.narration = u("Transfer of wire between godowns for the Pune order.");
  d.sourceNote = u("Figures are read from the synced books.");
  d.auditTrail = u("Entered by Stores");
  return d;
}

struct Opened {
  QObject* root = nullptr;
  UniversalVoucherModalState* state = nullptr;
};

Opened open(QmlHarness& h, const VoucherDetail& d, QSize size) {
  Opened o;
  o.root = h.load(kView, {}, size, [&](QObject* s) {
    auto* st = qobject_cast<UniversalVoucherModalState*>(s);
    if (st) st->setDetail(d, u("cg"), u("Sharma Traders"));
  });
  if (o.root) o.state = o.root->property("viewState").value<UniversalVoucherModalState*>();
  h.settleLayout();
  return o;
}

// By name through the visual tree: rows made by repeaters and lists have no QObject parent to find them by.
QQuickItem* visual(QmlHarness& h, const QString& name) {
  return firstNamed(h.window() ? h.window()->contentItem() : nullptr, name);
}

bool shown(QmlHarness& h, const char* name) {
  QQuickItem* item = visual(h, u(name));
  return item && item->isVisible();
}

// The view made over a shown window of its own (1280 by 800) the way an open makes it: over the window
// first, the voucher given later.
struct MadeOverWindow {
  explicit MadeOverWindow(QmlHarness& h) : component(&h.engine(), kView) {
    window.resize(1280, 800);
    window.show();
    exposed = QTest::qWaitForWindowExposed(&window);
    made.reset(component.beginCreate(h.engine().rootContext()));
    if (!made) return;
    qobject_cast<QQuickItem*>(made.get())->setParentItem(window.contentItem());
    component.completeCreate();
    state = made->property("viewState").value<UniversalVoucherModalState*>();
  }
  // Shown, made and holding its state.
  bool ready() const { return exposed && made && state; }
  QQuickItem* find(const char* name) { return firstNamed(window.contentItem(), u(name)); }

  QQuickWindow window;
  QQmlComponent component;
  std::unique_ptr<QObject> made;
  UniversalVoucherModalState* state = nullptr;
  bool exposed = false;
};

TEST(VoucherViewScreen, HostBySizeAndAcrossAResize) {
  struct Case {
    QSize size;
    bool card;
  };
  for (const Case& c : {Case{{719, 1000}, false}, Case{{720, 499}, false}, Case{{720, 500}, true}}) {
    QmlHarness h;
    h.stepAnimations();
    Opened o = open(h, gstSalesInvoice(), c.size);
    ASSERT_TRUE(o.state) << h.warnings().join('\n').toStdString();
    EXPECT_EQ(shown(h, "voucher-card"), c.card) << c.size.width() << "x" << c.size.height();
    EXPECT_EQ(shown(h, "voucher-sheet-host"), !c.card) << c.size.width() << "x" << c.size.height();
  }
  QmlHarness h;
  h.stepAnimations();
  open(h, gstSalesInvoice(), {390, 844});
  ASSERT_TRUE(shown(h, "voucher-sheet-host"));
  h.window()->resize(1280, 800);
  h.settleLayout();
  EXPECT_TRUE(shown(h, "voucher-card"));
  EXPECT_FALSE(visual(h, u("voucher-sheet-host")));
  h.window()->resize(700, 800);
  h.settleLayout();
  EXPECT_TRUE(shown(h, "voucher-sheet-host"));
}

// Made before it has a parent to size it (so at 0 by 0), the view makes no body it would throw away: neither
// card nor sheet until its size is known, then only the one that fits.
TEST(VoucherViewScreen, NoBodyBeforeTheViewHasItsSize) {
  QmlHarness h;
  h.stepAnimations();
  QQmlComponent component(&h.engine(), kView);
  std::unique_ptr<QObject> made(component.beginCreate(h.engine().rootContext()));
  ASSERT_TRUE(made) << component.errorString().toStdString();
  auto* state = made->property("viewState").value<UniversalVoucherModalState*>();
  ASSERT_TRUE(state);
  state->setDetail(gstSalesInvoice(), u("cg"), u("Sharma Traders"));
  component.completeCreate();
  auto* view = qobject_cast<QQuickItem*>(made.get());
  ASSERT_TRUE(view);
  EXPECT_FALSE(made->findChild<QObject*>(u("voucher-sheet-host")));
  EXPECT_FALSE(made->findChild<QObject*>(u("voucher-card")));
  EXPECT_FALSE(view->property("scroller").value<QObject*>());

  auto* host = made->findChild<QObject*>(u("voucher-host"));
  ASSERT_TRUE(host);
  QSignalSpy bodies(host, SIGNAL(loaded()));
  QQuickWindow window;
  window.resize(1280, 800);
  view->setParentItem(window.contentItem());
  window.show();
  EXPECT_TRUE(QTest::qWaitFor([&] { return made->findChild<QObject*>(u("voucher-card")) != nullptr; }, 10000));
  EXPECT_FALSE(made->findChild<QObject*>(u("voucher-sheet-host")));
  // The card alone: no sheet made on the way and thrown away.
  EXPECT_EQ(bodies.count(), 1);
  made.reset();
}

// An open makes the view over its window, then gives it the voucher: no body until the voucher is there,
// then the card once, already showing that voucher's lines.
TEST(VoucherViewScreen, NoBodyBeforeTheVoucherThenOneCard) {
  QmlHarness h;
  h.stepAnimations();
  MadeOverWindow v(h);
  ASSERT_TRUE(v.ready()) << v.component.errorString().toStdString();
  EXPECT_TRUE(v.state->useCard());
  EXPECT_FALSE(v.made->findChild<QObject*>(u("voucher-card")));
  auto* host = v.made->findChild<QObject*>(u("voucher-host"));
  ASSERT_TRUE(host);
  QSignalSpy bodies(host, SIGNAL(loaded()));
  v.state->setDetail(gstSalesInvoice(), u("cg"), u("Sharma Traders"));
  ASSERT_TRUE(v.made->findChild<QObject*>(u("voucher-card")));
  EXPECT_EQ(bodies.count(), 1);
  EXPECT_TRUE(v.find("vch:items:row:0"));
  v.state->setDetail(cancelledReceipt(), u("cg"), u("Sharma Traders"));
  EXPECT_EQ(bodies.count(), 1);  // a later voucher updates the card it has
  v.made.reset();
}

// The card's first frame: a card that fits shows all of it at once; a long one shows what is in sight and
// makes its footer just after that frame, so the open never waits on it.
TEST(VoucherViewScreen, TheFirstFrameHoldsWhatItShowsAndTheRestFollows) {
  VoucherDetail tall = gstSalesInvoice();
  for (int i = 0; i < 4; ++i) tall.items << tall.items.front();
  struct Case {
    const char* what;
    VoucherDetail detail;
    bool footAtFirstFrame;
  };
  for (const Case& c : {Case{"fits", unbalancedJournal(), true}, Case{"scrolls", tall, false}}) {
    SCOPED_TRACE(c.what);
    QmlHarness h;
    h.stepAnimations();
    MadeOverWindow v(h);
    ASSERT_TRUE(v.ready()) << v.component.errorString().toStdString();
    bool framed = false, masthead = false, foot = false, caveat = false;
    QObject::connect(&v.window, &QQuickWindow::frameSwapped, &v.window, [&] {
      if (framed) return;
      framed = true;
      masthead = v.find("voucher-masthead");
      foot = v.find("vch:accounting:total");
      caveat = v.find("voucher-caveat-header");
    }, Qt::DirectConnection);
    v.state->setDetail(c.detail, u("cg"), u("Sharma Traders"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return framed; }, 10000));
    EXPECT_TRUE(masthead);
    EXPECT_EQ(foot, c.footAtFirstFrame);
    EXPECT_EQ(caveat, c.footAtFirstFrame);
    EXPECT_TRUE(QTest::qWaitFor([&] { return v.find("vch:accounting:total") && v.find("voucher-caveat-header"); }, 10000));
    v.made.reset();
  }
}

TEST(VoucherViewScreen, ClosingByEscapeOrATapOutsideButNotOnTheCard) {
  QmlHarness h;
  h.stepAnimations();
  Opened o = open(h, cancelledReceipt(), {1280, 800});
  ASSERT_TRUE(o.state);
  EXPECT_EQ(o.state->routeName(), u("Receipt, RC-19, Cancelled, Kapoor Electricals, Amount 0.00 rupees"));
  QSignalSpy answered(o.root, SIGNAL(answered()));
  QTest::mouseClick(h.window(), Qt::LeftButton, {}, QPoint(640, 400));  // on the card
  h.settle();
  EXPECT_EQ(answered.count(), 0);
  QTest::keyClick(h.window(), Qt::Key_Escape);
  h.settle();
  EXPECT_EQ(answered.count(), 1);
  EXPECT_FALSE(o.state->isShown());

  QmlHarness h2;
  h2.stepAnimations();
  Opened o2 = open(h2, cancelledReceipt(), {1280, 800});
  QSignalSpy answered2(o2.root, SIGNAL(answered()));
  QTest::mouseClick(h2.window(), Qt::LeftButton, {}, QPoint(8, 8));  // outside the card
  h2.settle();
  EXPECT_EQ(answered2.count(), 1);

  // Below a short card: the card's list reaches no further than the card for a tap.
  QmlHarness h3;
  h3.stepAnimations();
  VoucherDetail small;
  small.kind = VoucherKind::journal;
  small.voucherNumber = u("JV-1");
  Opened o3 = open(h3, small, {1280, 800});
  auto* card = visual(h3, u("voucher-card"));
  ASSERT_TRUE(card);
  const QRectF box = card->mapRectToScene(QRectF(0, 0, card->width(), card->height()));
  ASSERT_LT(box.bottom() + 40, 800);
  QSignalSpy answered3(o3.root, SIGNAL(answered()));
  QTest::mouseClick(h3.window(), Qt::LeftButton, {}, QPoint(640, int(box.bottom()) + 20));
  h3.settle();
  EXPECT_EQ(answered3.count(), 1);
}

// The body's scroll position measured from its top (a list's origin sits above its first row).
double offsetOf(QObject* body) { return body->property("contentY").toDouble() - body->property("originY").toDouble(); }

TEST(VoucherViewScreen, PagingKeysMoveTheBodyAndTheFadeFollows) {
  QmlHarness h;
  open(h, gstSalesInvoice(), {1280, 500});  // a short card: the body scrolls
  auto* body = h.find(u("voucher-body"));
  ASSERT_TRUE(body);
  const double viewport = body->property("height").toDouble();
  ASSERT_GT(body->property("contentHeight").toDouble() - viewport, 0.85 * viewport + 20);
  EXPECT_TRUE(shown(h, "voucher-scroll-fade"));
  QTest::keyClick(h.window(), Qt::Key_End);
  h.settle();
  // At the end the list knows every row's height: the maximum is read again.
  const double max = body->property("contentHeight").toDouble() - viewport;
  EXPECT_DOUBLE_EQ(offsetOf(body), max);
  EXPECT_FALSE(shown(h, "voucher-scroll-fade"));
  QTest::keyClick(h.window(), Qt::Key_PageUp);
  h.settle();
  EXPECT_NEAR(offsetOf(body), max - 0.85 * viewport, 1e-6);
  QTest::keyClick(h.window(), Qt::Key_Home);
  h.settle();
  EXPECT_DOUBLE_EQ(offsetOf(body), 0);
  QTest::keyClick(h.window(), Qt::Key_PageUp);
  h.settle();
  EXPECT_DOUBLE_EQ(offsetOf(body), 0);
  QTest::keyClick(h.window(), Qt::Key_PageDown);
  h.settle();
  EXPECT_NEAR(offsetOf(body), 0.85 * viewport, 1e-6);

  QmlHarness fits;
  fits.stepAnimations();
  open(fits, unbalancedJournal(), {1280, 800});
  EXPECT_FALSE(shown(fits, "voucher-scroll-fade"));
}

// A voucher of 400 item lines and 400 ledger entries: the card makes the rows in sight, not every row;
// End reaches the last entry and the totals, Home the first line again, and the rows keep their order.
TEST(VoucherViewScreen, LongVouchersMakeOnlyTheRowsInSight) {
  VoucherDetail d = gstSalesInvoice();
  const VoucherItem first = d.items.front();
  d.items.clear();
  d.ledgerLines.clear();
  for (int i = 0; i < 400; ++i) {
    VoucherItem item = first;
    item.name = QStringLiteral("Steel hinge %1").arg(i + 1);
    d.items << item;
    d.ledgerLines << line(i % 2 ? "Cr" : "Dr", "Sales GST 18%", "125.00");
  }
  QmlHarness h;
  h.stepAnimations();
  Opened o = open(h, d, {1280, 800});
  ASSERT_TRUE(o.state) << h.warnings().join('\n').toStdString();
  auto rowsMade = [&](const char* prefix) {
    int n = 0;
    for (int i = 0; i < 400; ++i) n += visual(h, QString::fromUtf8(prefix) + QString::number(i)) != nullptr;
    return n;
  };
  EXPECT_TRUE(visual(h, u("vch:items:row:0")));
  EXPECT_FALSE(visual(h, u("vch:items:row:399")));
  EXPECT_LT(rowsMade("vch:items:row:"), 60);
  EXPECT_EQ(rowsMade("vch:accounting:row:"), 0);
  QTest::keyClick(h.window(), Qt::Key_End);
  h.settleLayout();
  QQuickItem* last = visual(h, u("vch:accounting:row:399"));
  ASSERT_TRUE(last);
  QQuickItem* total = visual(h, u("vch:accounting:total"));
  ASSERT_TRUE(total && total->isVisible());
  EXPECT_GT(total->mapToScene({0, 0}).y(), last->mapToScene({0, 0}).y());
  EXPECT_FALSE(visual(h, u("vch:items:row:0")));
  EXPECT_LT(rowsMade("vch:accounting:row:"), 60);
  QQuickItem* before = visual(h, u("vch:accounting:row:398"));
  ASSERT_TRUE(before);
  EXPECT_LT(before->mapToScene({0, 0}).y(), last->mapToScene({0, 0}).y());
  QTest::keyClick(h.window(), Qt::Key_Home);
  h.settleLayout();
  EXPECT_TRUE(visual(h, u("vch:items:row:0")));
  EXPECT_TRUE(visual(h, u("voucher-summary-strip")));
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
}

TEST(VoucherViewScreen, MastheadStripAndSectionsOfAnInvoice) {
  QmlHarness h;
  h.stepAnimations();
  Opened o = open(h, gstSalesInvoice(), {1280, 800});
  ASSERT_TRUE(o.state);
  EXPECT_TRUE(shown(h, "voucher-summary-strip"));
  EXPECT_TRUE(shown(h, "voucher-parties"));  // the masthead party has an address and ids
  EXPECT_TRUE(shown(h, "voucher-info-blocks"));
  EXPECT_FALSE(shown(h, "voucher-reason-callout"));
  EXPECT_EQ(o.state->strip().cells.size(), 3);
  EXPECT_EQ(o.state->masthead().headlineValue, u("50,000.00"));
}

// The phone host holds the phone voucher sheet over the view's detail: its kind word, its pills run the
// view's actions (documents that give none, so the view says so inside the sheet), its ledger rows
// reach the ledger door with this company and financial year, and the paging keys move the sheet's list.
TEST(VoucherViewScreen, ThePhoneHostHoldsTheVoucherSheet) {
  QmlHarness h;
  h.stepAnimations();
  std::vector<UniversalLedgerRequest> ledgers;
  struct NoDocuments : VoucherDocuments {
    QCoro::Task<std::optional<VlPdfDoc>> voucherPdf(QString, QString, VoucherDetail) override { co_return std::nullopt; }
  } none;
  VoucherViewServices services;
  services.documents = &none;
  services.openLedger = [&](const UniversalLedgerRequest& r) { ledgers.push_back(r); };
  QObject* root = h.load(kView, {}, {390, 844}, [&](QObject* s) {
    auto* st = qobject_cast<UniversalVoucherModalState*>(s);
    if (!st) return;
    st->setServices(services);
    st->setDetail(stockJournalWithBatches(), u("cg"), u("Sharma Traders"));
  });
  ASSERT_TRUE(root) << h.warnings().join('\n').toStdString();
  h.settleLayout();
  auto* state = root->property("viewState").value<UniversalVoucherModalState*>();
  ASSERT_TRUE(state);
  auto* list = qobject_cast<QQuickItem*>(h.find(u("voucher-sheet")));
  ASSERT_TRUE(list && list->isVisible());
  EXPECT_FALSE(h.find(u("voucher-card")));
  EXPECT_EQ(h.find(u("voucherSheetKind"))->property("text").toString(), u("Stock journal"));
  EXPECT_EQ(state->sheet()->narrationText(), u("Transfer of wire between godowns for the Pune order."));

  QQuickItem* pill = visual(h, u("voucherSheetPill"));
  ASSERT_TRUE(pill);
  tapItem(pill);
  for (int i = 0; i < 50 && h.find(u("voucher-notice-text"))->property("text").toString() != UniversalVoucherModalState::kNoDocument; ++i)
    h.settle(10);
  EXPECT_EQ(h.find(u("voucher-notice-text"))->property("text").toString(), UniversalVoucherModalState::kNoDocument);

  state->sheet()->openLedger(u("Stock in hand"));
  ASSERT_EQ(ledgers.size(), 1u);
  EXPECT_EQ(ledgers[0].companyGuid, u("cg"));
  EXPECT_EQ(ledgers[0].companyName, u("Sharma Traders"));
  EXPECT_EQ(ledgers[0].ledgerName, u("Stock in hand"));
  EXPECT_EQ(ledgers[0].sourceLabel, u("Voucher"));
  EXPECT_FALSE(ledgers[0].movementLedger);
  EXPECT_EQ(ledgers[0].period.toYmd, UniversalVoucherModalState::fyToToday().toYmd);

  // A short window: the sheet's list scrolls, and End and Home move it.
  h.window()->resize(390, 240);
  h.settleLayout();
  const double max = list->property("contentHeight").toDouble() - list->height();
  ASSERT_GT(max, 0);
  QTest::keyClick(h.window(), Qt::Key_End);
  h.settle();
  EXPECT_DOUBLE_EQ(list->property("contentY").toDouble(), max);
  QTest::keyClick(h.window(), Qt::Key_Home);
  h.settle();
  EXPECT_DOUBLE_EQ(list->property("contentY").toDouble(), 0);
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();

  // The sheet's own close button closes the view.
  QSignalSpy answered(root, SIGNAL(answered()));
  QQuickItem* close = visual(h, u("voucherSheetClose"));
  ASSERT_TRUE(close);
  tapItem(close);
  h.settle();
  EXPECT_EQ(answered.count(), 1);
}

// The four vouchers on the desktop card and the phone sheet, light and dark, text scale 1.0 and 1.3, with
// the contrast of every text measured.
TEST(VoucherViewScreen, Screenshots) {
  const struct {
    const char* name;
    VoucherDetail detail;
  } vouchers[] = {{"sales_invoice", gstSalesInvoice()},
                  {"unbalanced_journal", unbalancedJournal()},
                  {"cancelled_receipt", cancelledReceipt()},
                  {"stock_journal", stockJournalWithBatches()}};
  for (const auto& v : vouchers)
    for (const bool dark : {false, true})
      for (const double scale : {1.0, 1.3})
        for (const QSize size : {QSize(1280, 800), QSize(390, 844)}) {
          LookScope look(dark, scale);
          QmlHarness h;
          h.stepAnimations();
          Opened o = open(h, v.detail, size);
          ASSERT_TRUE(o.state) << h.warnings().join('\n').toStdString();
          h.settle(100);
          const auto contrast = text_contrast::measure(h.window());
          EXPECT_TRUE(contrast.faults.empty()) << v.name << (dark ? " dark " : " light ") << scale << "\n"
                                               << contrast.describe().join('\n').toStdString();
          EXPECT_GT(contrast.measured, 0);
          EXPECT_FALSE(h.savePng(QStringLiteral("voucher_%1_%2_%3_x%4")
                                     .arg(v.name, size.width() < 720 ? "phone" : "desktop", dark ? "dark" : "light")
                                     .arg(scale))
                           .isEmpty());
        }
}

// The save's two notices on the card and the sheet, light and dark, text scale 1.0 and 1.3: the saved one on
// green with its path, the failed one in the card's own colours, each fitting the window and readable.
TEST(VoucherViewScreen, SaveNoticesScreenshots) {
  struct Documents : VoucherDocuments {
    QCoro::Task<std::optional<VlPdfDoc>> voucherPdf(QString, QString, VoucherDetail) override {
      co_return VlPdfDoc{QByteArray("%PDF-1.4 x"), u("Receipt_R-9.pdf")};
    }
  } documents;
  QTemporaryDir dir;
  const QString savedPath = dir.filePath(u("Receipt_R-9.pdf"));
  for (const bool dark : {false, true})
    for (const double scale : {1.0, 1.3})
      for (const QSize size : {QSize(1280, 800), QSize(390, 844)})
        for (const bool fails : {false, true}) {
          SCOPED_TRACE(QStringLiteral("%1 %2 %3x%4 %5").arg(dark).arg(scale).arg(size.width()).arg(size.height()).arg(fails).toStdString());
          LookScope look(dark, scale);
          ScriptedSaveDialog saveDialog;
          saveDialog.answer = [&](const SaveFileRequest&) {
            return std::optional<QString>(fails ? u("/no/such/folder/Receipt_R-9.pdf") : savedPath);
          };
          QmlHarness h;
          h.stepAnimations();
          VoucherViewServices services;
          services.documents = &documents;
          QObject* root = h.load(kView, {}, size, [&](QObject* st) {
            auto* state = qobject_cast<UniversalVoucherModalState*>(st);
            if (!state) return;
            state->setServices(services);
            state->setDetail(cancelledReceipt(), u("cg"), u("Sharma Traders"));
          });
          ASSERT_TRUE(root) << h.warnings().join('\n').toStdString();
          h.settleLayout();
          auto* state = root->property("viewState").value<UniversalVoucherModalState*>();
          ASSERT_TRUE(state);
          state->runAction(int(VoucherActionKind::save));
          const QString expected = fails ? u("Couldn’t save the file. Please try again.") : u("Saved · ") + savedPath;
          QObject* text = h.find(u("voucher-notice-text"));
          ASSERT_TRUE(text);
          ASSERT_TRUE(h.settleUntil([&] { return text->property("text").toString() == expected; }))
              << text->property("text").toString().toStdString();
          h.settle(100);
          auto* notice = qobject_cast<QQuickItem*>(text->parent());
          ASSERT_TRUE(notice && notice->isVisible());
          EXPECT_EQ(notice->property("color").value<QColor>() == QColor(u("#16A34A")), !fails);
          // Within the window, and the text wraps rather than running out of its notice.
          const QRectF box = notice->mapRectToScene(QRectF(0, 0, notice->width(), notice->height()));
          EXPECT_GE(box.left(), 0);
          EXPECT_LE(box.right(), size.width());
          auto* label = qobject_cast<QQuickItem*>(text);
          EXPECT_LE(label->property("paintedWidth").toDouble(), label->width() + 0.5);
          EXPECT_LE(label->property("paintedHeight").toDouble(), notice->height() + 0.5);
          const auto contrast = text_contrast::measure(h.window());
          EXPECT_TRUE(contrast.faults.empty()) << contrast.describe().join('\n').toStdString();
          EXPECT_FALSE(h.savePng(QStringLiteral("save_notice_%1_%2_%3_x%4")
                                     .arg(fails ? "failed" : "saved", size.width() < 720 ? "phone" : "desktop",
                                          dark ? "dark" : "light")
                                     .arg(scale))
                           .isEmpty());
          EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
        }
}

// The program's save dialog: what it asks the dialog host for, how it reads the answer, and its view opening.
TEST(VoucherViewScreen, TheProgramsSaveDialog) {
  ScriptedDialogs host;
  HostSaveFileDialog dialog(&host);
  host.answerDialog = [](const ModalRequest&) { return std::optional<QVariant>(u("file:///tmp/out/report.pdf")); };
  EXPECT_EQ(testing_support::run(dialog.choosePath(SaveFileRequest{u("Save report.pdf"), u("report.pdf"), u("pdf")})),
            std::optional<QString>(u("/tmp/out/report.pdf")));
  ASSERT_EQ(host.opened.size(), 1);
  EXPECT_EQ(host.opened[0].view, HostSaveFileDialog::kView);
  EXPECT_EQ(host.opened[0].properties.value(u("title")).toString(), u("Save report.pdf"));
  EXPECT_EQ(host.opened[0].properties.value(u("fileName")).toString(), u("report.pdf"));
  EXPECT_EQ(host.opened[0].properties.value(u("extension")).toString(), u("pdf"));
  EXPECT_FALSE(host.opened[0].properties.value(u("anyType")).toBool());
  host.answerDialog = [](const ModalRequest&) { return std::optional<QVariant>(u("")); };
  EXPECT_EQ(testing_support::run(dialog.choosePath(SaveFileRequest{u("Save notes"), u("notes"), std::nullopt})), std::nullopt);
  EXPECT_TRUE(host.opened[1].properties.value(u("anyType")).toBool());
  host.answerDialog = [](const ModalRequest&) { return std::optional<QVariant>(); };
  EXPECT_EQ(testing_support::run(dialog.choosePath(SaveFileRequest{})), std::nullopt);
  // No host to open on: asking fails, never a false answer.
  HostSaveFileDialog orphan(nullptr);
  EXPECT_THROW(testing_support::run(orphan.choosePath(SaveFileRequest{})), SaveDialogMissingError);

  // The view loads and opens its dialog without a warning.
  QmlHarness h;
  h.stepAnimations();
  QObject* view = h.load(HostSaveFileDialog::kView,
                         {{u("title"), u("Save report.pdf")}, {u("fileName"), u("report.pdf")}, {u("extension"), u("pdf")},
                          {u("anyType"), false}},
                         QSize(390, 844));
  ASSERT_TRUE(view) << h.warnings().join('\n').toStdString();
  view->setProperty("visible", true);
  h.settle(300);
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
}
}  // namespace voucher_view_screen_test
