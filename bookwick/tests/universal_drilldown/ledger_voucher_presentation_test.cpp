// The ledger-centred page of a voucher: its words, signs, dividers and light palette in either theme.
#include "kits/report_theme/onb_theme.h"
#include "kits/report/views/onb_kit.h"
#include "tests/account_screens/kit_taps.h"
#include "tests/support/qml_harness.h"
#include "tests/support/text_contrast.h"
#include "widgets/universal_drilldown/voucher/ledger_voucher_presentation.h"

#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using P = LedgerVoucherPresentationState;

namespace {

// An invalid direction leaves the key out altogether, which is not the same as an empty text. The
// entry_id is the name with "-1" added, so ids are distinct only while the names differ.
QVariantMap entry(const QString& name, const QString& amount, const QVariant& direction, bool selected) {
  QVariantMap e{{u"entry_id"_s, name + u"-1"_s}, {u"ledger_name"_s, name}, {u"amount"_s, amount},
                {u"selected"_s, selected}};
  if (direction.isValid()) e.insert(u"direction"_s, direction);
  return e;
}

// A balanced purchase in which debits are negative and the credit positive: 48,500 + 4,365 =
// 52,865. The "selected" map repeats the name, amount and direction of the first entry, so the two
// must be changed together; one test compares the headline amount with that row.
QVariantMap presentation(int entries = 3) {
  // Rows are dropped from the end, so the selected entry stays first: with 1 only Furniture &
  // Fixtures is left, and a count above 3 still gives three rows.
  QVariantList list{entry(u"Furniture & Fixtures"_s, u"-48500.00"_s, u"Dr"_s, true),
                    entry(u"Input CGST 9%"_s, u"-4365.00"_s, u"Dr"_s, false),
                    entry(u"Mehra Timber Works, Kirti Nagar"_s, u"52865.00"_s, u"Cr"_s, false)};
  while (list.size() > entries) list.removeLast();
  return {{u"voucher_date"_s, u"20250912"_s},
          {u"voucher_type"_s, u"Purchase"_s},
          {u"voucher_number"_s, u"PUR/118"_s},
          {u"voucher_guid"_s, u"g-118"_s},
          {u"selected"_s, QVariantMap{{u"ledger_name"_s, u"Furniture & Fixtures"_s},
                                      {u"amount"_s, u"-48500.00"_s},
                                      {u"direction"_s, u"Dr"_s}}},
          {u"entries"_s, list}};
}

TEST(LedgerVoucherPresentationTexts, SideWordsAndLines) {
  // The side is matched exactly: only "Cr" and "Dr" name one. Lower case "cr", an empty text, a
  // number and a missing key all read as Nil.
  const struct {
    QVariant direction;
    const char16_t* line;
  } cases[] = {{u"Cr"_s, u"Credit to this ledger"}, {u"Dr"_s, u"Debit to this ledger"},
               {QVariant(), u"Nil to this ledger"},  {u"cr"_s, u"Nil to this ledger"},
               {u""_s, u"Nil to this ledger"},       {QVariant(1), u"Nil to this ledger"}};
  for (const auto& c : cases) {
    QVariantMap p = presentation();
    // This is a copy of the nested map, so an edit reaches the presentation only through the
    // insert further down.
    QVariantMap sel = p.value(u"selected"_s).toMap();
    // An invalid direction stands for a missing key, so the key is removed rather than set to an
    // empty value.
    if (c.direction.isValid()) sel.insert(u"direction"_s, c.direction);
    else sel.remove(u"direction"_s);
    p.insert(u"selected"_s, sel);
    P s;
    s.setPresentation(p);
    EXPECT_EQ(s.sideLine(), QString::fromUtf16(c.line)) << c.direction.toString().toStdString();
  }
}

TEST(LedgerVoucherPresentationTexts, HeadLinesMinusAndEntries) {
  P s;
  const QVariantMap given = presentation();
  s.setPresentation(given);
  // The date arrives as year, month and day without separators: 20250912 reads 12-Sep-2025.
  EXPECT_EQ(s.dateText(), u"12-Sep-2025"_s);
  EXPECT_EQ(s.typeAndNumber(), u"Purchase · PUR/118"_s);
  EXPECT_EQ(s.postedTo(), u"Amount posted to Furniture & Fixtures"_s);
  // The minus must be the very first character, ahead of anything else the amount text may carry.
  // The next check looks only for the grouped digits, so it leaves the decimals open.
  EXPECT_TRUE(s.amountText().startsWith(u'-')) << s.amountText().toStdString();
  EXPECT_TRUE(s.amountText().contains(u"48,500"_s)) << s.amountText().toStdString();
  const auto& rows = s.entryRows();
  // An assertion rather than an expectation, because the lines below index rows up to 2.
  ASSERT_EQ(rows.size(), 3u);
  const PresentationEntry &first = rows[0], &last = rows[2];
  EXPECT_TRUE(first.amount.startsWith(u'-'));
  // The selected entry and the headline carry the same amount, so both must come out in the same
  // format, sign included.
  EXPECT_EQ(first.amount, s.amountText());
  EXPECT_FALSE(last.amount.startsWith(u'-'));
  EXPECT_EQ(first.side, u"Debit"_s);
  EXPECT_EQ(last.side, u"Credit"_s);
  EXPECT_TRUE(first.selected);
  EXPECT_FALSE(rows[1].selected);
  EXPECT_EQ(s.presentation(), given);  // read, never changed
}

TEST(LedgerMovementPairRule, InlineUpToScale13AndFromWidth260) {
  // Both limits are inclusive and both must hold: 1.3 passes and 1.31 fails even at a width of
  // 400, while 260 passes and 259.9 fails at normal scale.
  const struct {
    double scale, width;
    bool inline_;
  } cases[] = {{1.0, 260, true}, {1.0, 259.9, false}, {1.3, 400, true}, {1.31, 400, false}, {0.85, 1000, true}};
  for (const auto& c : cases) EXPECT_EQ(OnbKit::movementPairSideBySide(c.scale, c.width), c.inline_) << c.scale << " " << c.width;
}

// Visible items named `name`, in the visual tree (Repeater rows have no QObject parent).
void collect(QQuickItem* at, const QString& name, QList<QQuickItem*>& out) {
  // An item is appended before its children are searched, and siblings follow childItems order;
  // callers that index the result rely on this. isVisible also takes in hidden ancestors, so an
  // item inside a hidden parent is left out.
  if (!at) return;
  if (at->objectName() == name && at->isVisible()) out.append(at);
  for (QQuickItem* c : at->childItems()) collect(c, name, out);
}

QList<QQuickItem*> visibleNamed(QmlHarness& h, const QString& name) {
  QList<QQuickItem*> out;
  collect(h.window()->contentItem(), name, out);
  return out;
}

// The presentation is handed over as an initial property, and the layout is settled before the
// page is returned. Callers check the pointer before reading from it.
QObject* loadPage(QmlHarness& h, const QVariantMap& p, QSize size) {
  QObject* root = h.load(QUrl(u"qrc:/Velmora/Drilldown/LedgerVoucherPresentation.qml"_s),
                         {{u"presentation"_s, p}}, size);
  h.settleLayout();
  return root;
}

TEST(LedgerVoucherPresentationView, DividersBetweenEntriesOnlyAndTintOnTheSelected) {
  // One entry must show no divider and three must show two, so a divider before the first row or
  // after the last breaks the count.
  for (const int n : {1, 3}) {
    QmlHarness h;
    h.stepAnimations();
    ASSERT_NE(loadPage(h, presentation(n), QSize(390, 844)), nullptr);
    EXPECT_EQ(visibleNamed(h, u"presentationDivider"_s).size(), n - 1) << n;
    const QList<QQuickItem*> rows = visibleNamed(h, u"presentationEntry"_s);
    ASSERT_EQ(rows.size(), n);
    // Row 0 is the selected entry for either count, since the fixture trims from the end.
    EXPECT_EQ(rows[0]->property("color").value<QColor>(), QColor::fromRgba(0xFFF2F6FC));
    // Only the alpha is compared, because a fully transparent colour may hold any red, green and
    // blue.
    for (int i = 1; i < n; ++i) EXPECT_EQ(rows[i]->property("color").value<QColor>().alpha(), 0) << i;
    EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join(u'\n').toStdString();
  }
}

TEST(LedgerVoucherPresentationView, LightUnderTheDarkTheme) {
  for (const bool dark : {false, true})
    for (const double scale : {1.0, 1.3})
      for (const QSize size : {QSize(390, 844), QSize(1280, 800)}) {
        // Declared before the harness, so the theme and text scale are set when the page loads and
        // are released only after the harness is destroyed.
        LookScope look(dark, scale);
        QmlHarness h;
        h.stepAnimations();
        QObject* root = loadPage(h, presentation(), size);
        ASSERT_NE(root, nullptr);
        // The expected colours come from the light palette on the dark passes too; a page that
        // followed the theme would fail there.
        EXPECT_EQ(root->property("color").value<QColor>(), QColor::fromRgba(OnbTheme::light().page));
        const QList<QQuickItem*> cards = visibleNamed(h, u"presentationPosting"_s);
        ASSERT_EQ(cards.size(), 1);
        EXPECT_EQ(cards[0]->property("color").value<QColor>(), QColor::fromRgba(OnbTheme::light().card));
        // The page's pixels are light: the window's background colour shows nowhere.
        const QImage shot = h.window()->grabWindow();
        ASSERT_FALSE(shot.isNull());
        // The sample is taken at mid-width, four pixels above the bottom edge, so a page that
        // stopped short of the window's height would show the background here.
        EXPECT_GT(QColor(shot.pixel(shot.width() / 2, shot.height() - 4)).lightness(), 200);
        const auto contrast = text_contrast::measure(h.window());
        EXPECT_TRUE(contrast.faults.empty()) << contrast.describe().join(u'\n').toStdString();
        // An empty fault list proves nothing if no text was found, so at least one measurement is
        // required.
        EXPECT_GT(contrast.measured, 0);
        // Theme, size and scale all go into the name, so the eight passes write eight different
        // pictures, such as ledger_voucher_presentation_dark_390x844_x1.3; normal scale adds no
        // suffix.
        EXPECT_FALSE(h.savePng(QStringLiteral("ledger_voucher_presentation_%1_%2x%3%4")
                                   .arg(dark ? u"dark"_s : u"light"_s)
                                   .arg(size.width())
                                   .arg(size.height())
                                   .arg(scale > 1 ? u"_x1.3"_s : QString()))
                         .isEmpty());
        EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join(u'\n').toStdString();
      }
}

}  // namespace
