// The phone voucher sheet's frame: its money and date texts, which cards show, and the sheet drawn.
#include "tests/account_screens/kit_taps.h"
#include "tests/support/qml_harness.h"
#include "tests/universal_drilldown/voucher_sheet_samples.h"
#include "widgets/universal_drilldown/voucher/voucher_sheet_mobile.h"
#include "tests/support/item_depth_first.h"

#include <QDir>
#include <QQuickItem>
#include <gtest/gtest.h>
#include <cmath>

using namespace Qt::StringLiterals;
using S = VoucherSheetMobileState;

namespace {

// Checks the phone voucher sheet at three levels: the static text helpers of its state class, the
// state after `setDetail`, and the QML sheet drawn over that state. The view tests give a voucher
// to a state, load the sheet with a pointer to it, tap items found by object name, then read back
// visible rows, labels and callbacks. The last two tests repeat the drawing in light and dark at
// two text scales and save pictures. Expected negatives use U+2212, the true minus sign, not the
// keyboard hyphen.
const QString kMinus = QString(QChar(0x2212));

// The sign is dropped, and paise are printed only when they are not zero after rounding to two
// places: 999.996 carries over to ₹1,000, 12.004 falls to ₹12, 12.006 becomes ₹12.01. Grouping is
// the last three digits, then pairs. NaN reads as ₹0.
TEST(VoucherSheetTexts, InrIsTheMagnitudeInIndianGroups) {
  const struct {
    double x;
    const char16_t* want;
  } cases[] = {
      {-1234.5, u"₹1,234.50"},       {1234567, u"₹12,34,567"},      {100000.25, u"₹1,00,000.25"},
      {999.996, u"₹1,000"},          {0, u"₹0"},                    {999, u"₹999"},
      {12.004, u"₹12"},              {12.006, u"₹12.01"},           {123456789012.5, u"₹1,23,45,67,89,012.50"},
      {-0.4, u"₹0.40"},              {std::nan(""), u"₹0"},
  };
  for (const auto& c : cases) EXPECT_EQ(S::inr(c.x), QString::fromUtf16(c.want)) << c.x;
}

// Unlike `inr`, the sign survives: parentheses, a hyphen and U+2212 all end up as U+2212 in front
// of the rupee sign. A tail of .00 goes, .50 stays. An absent text and a null one both compare
// equal to an empty string.
TEST(VoucherSheetTexts, TidyNotesTheMinusOfParenthesesAndDashes) {
  const struct {
    std::optional<QString> in;
    QString want;
  } cases[] = {
      {u"(1,234.00)"_s, kMinus + u"₹1,234"_s},
      {u"12,500.50"_s, u"₹12,500.50"_s},
      {u"-75.00"_s, kMinus + u"₹75"_s},
      {kMinus + u"₹ 75.00"_s, kMinus + u"₹75"_s},
      {u"  ₹1,00,000.00 "_s, u"₹1,00,000"_s},
      {u"(₹5.50)"_s, kMinus + u"₹5.50"_s},
      {std::nullopt, QString()},
      {QString(), QString()},
  };
  for (const auto& c : cases) EXPECT_EQ(S::tidy(c.in), c.want) << c.in.value_or(u"<none>"_s).toStdString();
}

// Commas, the rupee sign and letters fall away before parsing, so "₹-75.5 Dr" leaves "-75.5". What
// is left may still not be a number, as with "1.2.3" or a lone "-", and that gives 0. The em dash
// used for a blank value is not taken as a minus.
TEST(VoucherSheetTexts, NumKeepsDigitsPointAndMinus) {
  const struct {
    std::optional<QString> in;
    double want;
  } cases[] = {
      {u"1,23,456.78"_s, 123456.78}, {u"—"_s, 0},        {std::nullopt, 0}, {u"₹-75.5 Dr"_s, -75.5},
      {u"1.2.3"_s, 0},                {u"abc"_s, 0},     {u"-"_s, 0},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(S::num(c.in), c.want) << c.in.value_or(u"<none>"_s).toStdString();
}

// The two helpers differ on purpose. `plainDate` takes the whole text as one date, so "Due
// 05-Apr-2025" comes back untouched, while "5-Apr-2025" and even "2025-04-05" lose their dashes.
// `plainDates` rewrites dates inside longer text, but wants a two-digit day standing on its own:
// "5-Apr-2025", "x05-Apr-2025" and "105-Apr-2025" stay as they are.
TEST(VoucherSheetTexts, PlainDateAndPlainDates) {
  const struct {
    QString in, plainDate, plainDates;
  } cases[] = {
      {u"05-Apr-2025"_s, u"5 Apr 2025"_s, u"5 Apr 2025"_s},
      {u"5-Apr-2025"_s, u"5 Apr 2025"_s, u"5-Apr-2025"_s},
      {u"—"_s, u"—"_s, u"—"_s},
      {u"Due 05-Apr-2025"_s, u"Due 05-Apr-2025"_s, u"Due 5 Apr 2025"_s},
      {u"Due 05-Apr-2025, paid 31-Mar-2026"_s, u"Due 05-Apr-2025, paid 31-Mar-2026"_s,
       u"Due 5 Apr 2025, paid 31 Mar 2026"_s},
      {u"x05-Apr-2025"_s, u"x05-Apr-2025"_s, u"x05-Apr-2025"_s},
      {u"105-Apr-2025"_s, u"105 Apr 2025"_s, u"105-Apr-2025"_s},
      {u"2025-04-05"_s, u"2025 04 05"_s, u"2025-04-05"_s},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(S::plainDate(c.in), c.plainDate) << c.in.toStdString();
    EXPECT_EQ(S::plainDates(c.in), c.plainDates) << c.in.toStdString();
  }
}

// The kind is a receipt either way; only the chip tells a cancelled voucher from a live one. The
// spaced number "RC / 12" is what the narration tests compare against.
VoucherDetail receipt(bool cancelled) {
  VoucherDetail d;
  d.kind = VoucherKind::receipt;
  d.reservedTypeName = u"Receipt"_s;
  d.voucherNumber = u"RC / 12"_s;
  d.idFields = {{u"Ref"_s, u"R-9"_s}, {u"Date"_s, u"09-Jan-2026"_s}};
  if (cancelled) d.chips = {{u"Cancelled"_s, VoucherTone::danger}};
  d.ledgerLines = {{}, {}};
  d.narration = u"Cheque 4471 from Mehra Traders against bills of December"_s;
  d.auditTrail = u"Uploaded 9 Jan 2026"_s;
  return d;
}

TEST(VoucherSheetFrame, KindWordCancelledAndMoney) {
  S s;
  VoucherDetail d = receipt(false);
  // The same state takes a second voucher further down, so `setDetail` has to replace what the
  // first one left.
  s.setDetail(d, d.auditTrail);
  EXPECT_EQ(s.kindWord(), u"Receipt"_s);
  EXPECT_FALSE(s.cancelled());
  EXPECT_TRUE(s.isMoney());
  EXPECT_EQ(s.date(), u"9 Jan 2026"_s);
  // The word sits in the second chip and with a neutral tone, so a check of the first chip alone,
  // or of the danger tone, would miss it.
  d.chips = {{u"Due 05-Apr-2025"_s, VoucherTone::progress}, {u"UNCANCELLED?"_s, VoucherTone::neutral}};
  s.setDetail(d, {});
  EXPECT_TRUE(s.cancelled());  // any letter case, anywhere in the label
  EXPECT_EQ(S::kindWord(VoucherKind::contra), u"Contra transfer"_s);
  EXPECT_EQ(S::kindWord(VoucherKind::salesInvoice), u"Sales bill"_s);
}

// The comparison ignores all white space, inside as well as around: "R C /1 2" and "RC / 12" both
// reduce to "RC/12". A narration that differs is shown with only its ends trimmed, so "RC / 13"
// keeps its inner spaces. Blank text gives no card at all, not an empty one.
TEST(VoucherSheetFrame, NarrationEqualToTheNumberGivesNoCard) {
  const struct {
    std::optional<QString> narration;
    std::optional<QString> card;
  } cases[] = {
      {u"RC / 12"_s, std::nullopt},
      {u"  RC/12 "_s, std::nullopt},
      {u"R C /1 2"_s, std::nullopt},
      {u"RC / 13"_s, u"RC / 13"_s},
      {u"   "_s, std::nullopt},
      {std::nullopt, std::nullopt},
      {u"  Paid in cash  "_s, u"Paid in cash"_s},
  };
  S s;
  for (const auto& c : cases) {
    VoucherDetail d = receipt(false);
    d.narration = c.narration;
    s.setDetail(d, {});
    EXPECT_EQ(s.narrationCard(), c.card) << c.narration.value_or(u"<none>"_s).toStdString();
  }
}

TEST(VoucherSheetFrame, CancelledReceiptOffersOnlyPdf) {
  S s;
  std::vector<VoucherActionKind> asked;
  // The handler is set once and has to outlive the second `setDetail` below, where the print tap
  // is still recorded.
  s.setOnAction([&](VoucherAction a) { asked.push_back(a.kind); });
  s.setDetail(receipt(true), {});
  ASSERT_EQ(s.sharePills().size(), 1);
  EXPECT_EQ(s.sharePills()[0].label, u"PDF"_s);
  // `tapAction` takes an index into `sharePills`, so the same index means another action once the
  // pills change: 0 is PDF here, but WhatsApp on the live receipt. The PDF pill asks for `save`.
  s.tapAction(0);
  s.tapAction(1);  // no second pill: nothing asked
  EXPECT_EQ(asked, std::vector<VoucherActionKind>{VoucherActionKind::save});

  s.setDetail(receipt(false), {});
  QStringList words;
  for (const VoucherSharePill& p : s.sharePills()) words << p.label;
  EXPECT_EQ(words, (QStringList{u"WhatsApp"_s, u"PDF"_s, u"Print"_s}));
  s.tapAction(2);
  EXPECT_EQ(asked.back(), VoucherActionKind::print);
}

TEST(VoucherSheetFrame, ReadMoreFrom161Characters) {
  // 160 characters is the longest text shown whole; the next one folds.
  EXPECT_FALSE(S::clampFolds(QString(160, u'a')));
  EXPECT_TRUE(S::clampFolds(QString(161, u'a')));
  // Counted in UTF-16 units: 80 rupee signs and one letter are 161 units.
  EXPECT_TRUE(S::clampFolds(QString(80, QChar(0x20B9)) + QString(81, u'a')));
  // The rupee sign is one UTF-16 unit, so 80 signs and 80 letters make 160 and do not fold.
  // Counted in UTF-8 bytes, at three a sign, the same text would be 320.
  EXPECT_FALSE(S::clampFolds(QString(80, QChar(0x20B9)) + QString(80, u'a')));
}

// The sheet drawn over a state: which cards show, the pills tap through, Read more unfolds.
class VoucherSheetView : public ::testing::Test {
 protected:
  // The voucher goes into the state before the QML loads, so the first bindings already see it.
  // The result is null when loading fails or the root is not an item, which is why callers assert
  // on it.
  QQuickItem* load(VoucherDetail d, QSize size = QSize(390, 844)) {
    state.setDetail(d, d.auditTrail);
    auto* root = qobject_cast<QQuickItem*>(h.load(QUrl(u"qrc:/Velmora/Drilldown/VoucherSheetMobile.qml"_s),
                                                  {{u"sheetState"_s, QVariant::fromValue(&state)}}, size));
    h.settleLayout();
    return root;
  }
  // Searches afresh on each call, so the answer matches the tree as it stands after the last tap.
  QQuickItem* item(const QString& name) { return firstNamedDepthFirst(qobject_cast<QQuickItem*>(h.root()), name); }
  // Visible items of a name under one card, in the visual tree.
  static void collect(QQuickItem* at, const QString& name, QList<QQuickItem*>& out) {
    // A hidden item ends its whole branch. A null start, which is what a card that was never built
    // gives, leaves the list empty, so an empty result means either no such card or nothing
    // visible in it.
    if (!at || !at->isVisible()) return;
    if (at->objectName() == name) out << at;
    // Goes through `childItems` because items made by a view's delegates are reached by visual
    // parent, not reliably by QObject parent. Parents come before children, in child order, so an
    // index into the result is stable.
    for (QQuickItem* c : at->childItems()) collect(c, name, out);
  }
  QList<QQuickItem*> under(const QString& card, const QString& name) {
    QList<QQuickItem*> out;
    collect(item(u"voucher-sheet-card-"_s + card), name, out);
    return out;
  }
  // Scrolls the sheet so `target` is on screen, then taps it.
  void tapShown(QQuickItem* target) {
    // Callers pass `value(0)` of a list, which is null when the list is empty. The assertion ends
    // only this helper; the calling test runs on to its own checks.
    ASSERT_NE(target, nullptr);
    QQuickItem* list = item(u"voucher-sheet"_s);
    // Measured against the content item, so the position does not depend on how far the list is
    // already scrolled.
    const QPointF inList = target->mapToItem(list->property("contentItem").value<QQuickItem*>(), QPointF(0, 0));
    // Puts the target 200 below the top of the list. At 950 down the content the list scrolls to
    // 750; at 120 the result would be negative, so it stays at 0.
    list->setProperty("contentY", std::max(0.0, inList.y() - 200));
    // The scroll has to take effect before the tap, which needs the target's new place on screen.
    h.settleLayout();
    tapItem(target);
    h.settleLayout();
  }
  // Declared before the harness so that it is destroyed after it: the loaded QML holds a raw
  // pointer to this state.
  S state;
  QmlHarness h;
};

TEST_F(VoucherSheetView, GoodsCardLoadsTenAndShowsLess) {
  ASSERT_NE(load(sheet_samples::gstSalesBill()), nullptr);
  EXPECT_EQ(h.find(u"voucher-sheet-title"_s)->property("text").toString(), u"Mehra Traders Private Limited, Karol Bagh"_s);
  // Compared with the state's own figure, so this checks that the sheet shows it, not how it is
  // formatted.
  EXPECT_EQ(h.find(u"voucher-sheet-figure"_s)->property("text").toString(), state.heroCard().figure);
  EXPECT_EQ(under(u"goods"_s, u"voucher-sheet-row"_s).size(), 3);
  EXPECT_TRUE(under(u"goods"_s, u"Show less"_s).isEmpty());
  tapShown(under(u"goods"_s, u"voucher-sheet-load-items"_s).value(0));
  // Three rows to begin with plus ten loaded. The state and the drawn rows are both checked, since
  // either could change without the other.
  EXPECT_EQ(state.goodsShown, 13);
  EXPECT_EQ(under(u"goods"_s, u"voucher-sheet-row"_s).size(), 13);
  tapShown(under(u"goods"_s, u"Show less"_s).value(0));
  EXPECT_EQ(under(u"goods"_s, u"voucher-sheet-row"_s).size(), 3);
  // A failing binding in QML only logs a warning and leaves the sheet standing, so the warnings
  // are checked as well as the items.
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join(u'\n').toStdString();
}

TEST_F(VoucherSheetView, JournalSidesOpenTogetherAndRowsOpenLedgers) {
  QStringList opened;
  state.setOnOpenLedger([&](QString name) { opened << name; });
  ASSERT_NE(load(sheet_samples::salaryJournal()), nullptr);
  EXPECT_EQ(under(u"debited"_s, u"voucher-sheet-row"_s).size(), 3);
  EXPECT_EQ(under(u"credited"_s, u"voucher-sheet-row"_s).size(), 2);
  tapShown(under(u"debited"_s, u"Load more"_s).value(0));
  EXPECT_EQ(under(u"debited"_s, u"voucher-sheet-row"_s).size(), 5);
  EXPECT_EQ(under(u"debited"_s, u"Show less"_s).size(), 1);
  // The rows are looked up again after the load, and the second credited row is tapped. The exact
  // list on the next line also shows that tapping "Load more" opened no ledger.
  tapShown(under(u"credited"_s, u"voucher-sheet-row"_s).value(1));
  EXPECT_EQ(opened, QStringList{u"TDS on Salary"_s});
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join(u'\n').toStdString();
}

TEST_F(VoucherSheetView, LedgerCardOpensFromItsHeader) {
  ASSERT_NE(load(sheet_samples::receiptSettlingBills()), nullptr);
  EXPECT_TRUE(under(u"ledger"_s, u"voucher-sheet-row"_s).isEmpty());
  tapShown(under(u"ledger"_s, u"voucher-sheet-ledger-toggle"_s).value(0));
  EXPECT_EQ(under(u"ledger"_s, u"voucher-sheet-row"_s).size(), 3);
  EXPECT_EQ(under(u"bills"_s, u"voucher-sheet-row"_s).size(), 3);
  // "Load more" is the button's object name and stays fixed, while the label carries the counts.
  // Three of four bills are showing, so both numbers are 1.
  EXPECT_EQ(under(u"bills"_s, u"Load more"_s).value(0)->property("label").toString(), u"Load 1 more · 1 left"_s);
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join(u'\n').toStdString();
}

TEST_F(VoucherSheetView, CancelledBillKeepsHeroNarrationAndPdf) {
  ASSERT_NE(load(sheet_samples::cancelledPurchaseBill()), nullptr);
  EXPECT_EQ(h.find(u"voucher-sheet-title"_s)->property("text").toString(), u"Cancelled purchase bill"_s);
  EXPECT_TRUE(item(u"voucher-sheet-cancelled"_s)->isVisible());
  // The figure is still in the tree, only hidden, whereas the ledger card is not built at all,
  // hence the null check on the next line.
  EXPECT_FALSE(item(u"voucher-sheet-figure"_s)->isVisible());
  EXPECT_EQ(item(u"voucher-sheet-card-ledger"_s), nullptr);
  EXPECT_TRUE(item(u"voucherSheetNarration"_s)->isVisible());
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join(u'\n').toStdString();
}

TEST_F(VoucherSheetView, CardsPillsAndReadMore) {
  VoucherDetail d = receipt(true);
  // 170 characters, past the 160 that are shown whole, so the toggle appears.
  d.narration = QString(170, u'n');
  std::vector<VoucherActionKind> asked;
  state.setOnAction([&](VoucherAction a) { asked.push_back(a.kind); });
  ASSERT_NE(load(d), nullptr);
  ASSERT_NE(h.find(u"voucher-sheet"_s), nullptr);
  EXPECT_EQ(h.find(u"voucherSheetKind"_s)->property("text").toString(), u"Receipt"_s);
  EXPECT_TRUE(item(u"voucherSheetNarration"_s)->isVisible());
  QQuickItem* toggle = item(u"clampedToggle"_s);
  ASSERT_TRUE(toggle && toggle->isVisible());
  EXPECT_EQ(toggle->property("label").toString(), u"Read more"_s);
  // Kept as a number, because the item's own height changes with the tap.
  const double folded = item(u"clampedText"_s)->height();
  tapItem(toggle);
  h.settle();
  EXPECT_EQ(toggle->property("label").toString(), u"Show less"_s);
  EXPECT_GT(item(u"clampedText"_s)->height(), folded);
  QQuickItem* pill = item(u"voucherSheetPill"_s);
  ASSERT_NE(pill, nullptr);
  tapItem(pill);
  // A cancelled receipt has a single pill, so the first one found is PDF. Exactly one entry also
  // proves that unfolding the text asked for nothing.
  EXPECT_EQ(asked, std::vector<VoucherActionKind>{VoucherActionKind::save});
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join(u'\n').toStdString();
}

TEST_F(VoucherSheetView, NoNarrationCardForTheNumber) {
  VoucherDetail d = receipt(false);
  // The number is "RC / 12"; without spaces the two are equal, so the narration and its toggle are
  // present but hidden.
  d.narration = u" RC/12 "_s;
  ASSERT_NE(load(d), nullptr);
  EXPECT_FALSE(item(u"voucherSheetNarration"_s)->isVisible());
  EXPECT_FALSE(item(u"clampedToggle"_s)->isVisible());
}

TEST(VoucherSheetShots, FrameInBothThemesAndScales) {
  for (const bool dark : {false, true})
    for (const double scale : {1.0, 1.3}) {
      // Made first in each pass, so the look is in force when the QML loads and is the last thing
      // to go, after the harness and the state.
      LookScope look(dark, scale);
      S state;
      VoucherDetail d = receipt(true);
      // 176 UTF-16 units, long enough to fold.
      d.narration = u"Cheque 4471 from Mehra Traders against the December bills, deposited at the Karol Bagh "
                    u"branch on the ninth; the bank's charges of ₹35 are booked separately in the next voucher."_s;
      state.setDetail(d, d.auditTrail);
      QmlHarness h;
      h.stepAnimations();
      ASSERT_NE(h.load(QUrl(u"qrc:/Velmora/Drilldown/VoucherSheetMobile.qml"_s),
                       {{u"sheetState"_s, QVariant::fromValue(&state)}}, QSize(390, 844)),
                nullptr);
      h.settleLayout();
      SCOPED_TRACE(std::string(dark ? "dark" : "light") + (scale > 1 ? " x1.3" : ""));
      // The cancelled receipt's frame: its kind, the cancelled mark in place of the figure, the long narration
      // folded with "Read more", the PDF pill, and every text inside the sheet's width without being cut.
      QQuickItem* root = qobject_cast<QQuickItem*>(h.root());
      // An item that is missing counts as not shown, just like a hidden one.
      const auto shown = [&](const QString& name) {
        QQuickItem* i = firstNamedDepthFirst(root, name);
        return i && i->isVisible();
      };
      EXPECT_EQ(h.find(u"voucherSheetKind"_s)->property("text").toString(), u"Receipt"_s);
      EXPECT_TRUE(shown(u"voucher-sheet-cancelled"_s));
      EXPECT_FALSE(shown(u"voucher-sheet-figure"_s));
      EXPECT_TRUE(shown(u"voucherSheetNarration"_s));
      ASSERT_TRUE(shown(u"clampedToggle"_s));
      EXPECT_EQ(firstNamedDepthFirst(root, u"clampedToggle"_s)->property("label").toString(), u"Read more"_s);
      EXPECT_TRUE(shown(u"voucherSheetPill"_s));
      std::vector<QQuickItem*> pending{root};
      while (!pending.empty()) {
        QQuickItem* item = pending.back();
        pending.pop_back();
        // Hidden and fully transparent items hide their children too, so the whole branch is
        // skipped.
        if (!item->isVisible() || item->opacity() == 0) continue;
        // Children are queued before the text check below, otherwise the walk would stop at the
        // first plain container.
        for (QQuickItem* child : item->childItems()) pending.push_back(child);
        const QString text = item->property("text").toString();
        // Tested by class name because Qt keeps the `QQuickText` header private; types derived
        // from it match as well.
        if (!item->inherits("QQuickText") || text.isEmpty()) continue;
        const QRectF r = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        // Half a pixel of slack on either side allows for fractional layout. Only the sides are
        // checked, as the sheet scrolls vertically.
        EXPECT_GE(r.left(), -0.5) << text.toStdString();
        EXPECT_LE(r.right(), 390.5) << text.toStdString();
        // Wrap mode 0 is no wrapping. A text that neither wraps nor elides can run past its own
        // box, so its drawn width is held to the item's width plus one pixel.
        if (item->property("elide").toInt() == Qt::ElideNone && item->property("wrapMode").toInt() == 0)
          EXPECT_LE(item->property("contentWidth").toReal(), item->width() + 1) << "cut: " << text.toStdString();
      }
      // Theme and scale are part of the name, so the four passes do not overwrite each other.
      EXPECT_FALSE(h.savePng(QStringLiteral("voucher_sheet_frame_%1_390x844%2")
                                 .arg(dark ? u"dark"_s : u"light"_s, scale > 1 ? u"_x1.3"_s : QString()))
                       .isEmpty());
      EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join(u'\n').toStdString();
    }
}

// Each sample voucher opened out (every list loaded, the ledger card open), page by page down the sheet.
TEST(VoucherSheetShots, CardsInBothThemesAndScales) {
  const std::pair<const char*, VoucherDetail> samples[] = {
      {"sales25", sheet_samples::gstSalesBill()},     {"receipt", sheet_samples::receiptSettlingBills()},
      {"journal", sheet_samples::salaryJournal()},    {"stock", sheet_samples::stockJournal()},
      {"cancelled", sheet_samples::cancelledPurchaseBill()}};
  for (const auto& [name, d] : samples)
    for (const bool dark : {false, true})
      for (const double scale : {1.0, 1.3}) {
        LookScope look(dark, scale);
        S state;
        // 13 is what one load gives from the first three goods rows. The fields are written
        // directly, so they come before `setDetail`.
        state.goodsShown = 13;
        state.ledgersOpen = true;
        state.stockOpen = true;
        state.setDetail(d, d.auditTrail);  // tells of the opened lists too
        QmlHarness h;
        h.stepAnimations();
        ASSERT_NE(h.load(QUrl(u"qrc:/Velmora/Drilldown/VoucherSheetMobile.qml"_s),
                         {{u"sheetState"_s, QVariant::fromValue(&state)}}, QSize(390, 844)),
                  nullptr);
        h.settleLayout();
        auto* list = qobject_cast<QQuickItem*>(h.find(u"voucher-sheet"_s));
        ASSERT_NE(list, nullptr);
        // The furthest scroll offset: content height less the visible height. It is negative when
        // everything fits, hence the clamp to 0 below.
        const double end = list->property("contentHeight").toDouble() - list->height();
        int page = 0;
        // Steps of 700 are less than the 844 window, so neighbouring pages can overlap. With an
        // end of 1000 the offsets are 0, 700 and 1000, the last one clamped from 1400.
        for (double y = 0;; y += 700, ++page) {
          list->setProperty("contentY", std::min(std::max(0.0, end), y));
          h.settleLayout();
          EXPECT_FALSE(h.savePng(QStringLiteral("voucher_sheet_%1_%2_390x844%3_p%4")
                                     .arg(QString::fromLatin1(name), dark ? u"dark"_s : u"light"_s,
                                          scale > 1 ? u"_x1.3"_s : QString())
                                     .arg(page))
                           .isEmpty());
          // Tested after the picture, so a sheet that fits still gets one page. The page limit
          // stops the run at seven pictures however long the sheet is.
          if (y >= end || page >= 6) break;
        }
        EXPECT_TRUE(h.warnings().isEmpty()) << name << ": " << h.warnings().join(u'\n').toStdString();
      }
}

}  // namespace
