// The review kit's row card, amount and filter chip: what a row card says for each kind of row (as a table),
// and the three views drawn offscreen, tapped and pictured in both brightnesses and text scales.
#include "gst_recon/gst_bvp_row.h"
#include "kits/base/app_brightness.h"
#include "kits/base/font_scale_notifier.h"
#include "screens/gst/phone/bvp_phone_kit.h"
#include "screens/gst/phone/gst_phone_screens.h"
#include "services/gst/gst_review_repository.h"
#include "tests/support/qml_snippet_host.h"
#include "tests/support/qt_print.h"
#include "tests/support/scoped_look.h"
#include "tests/support/test_support.h"

#include <QJSValue>
#include <QQmlEngine>
#include <QQuickItem>
#include <QSignalSpy>
#include <gtest/gtest.h>

// Placed outside the test namespace because googletest finds PrintTo by argument-dependent lookup,
// and it uses the same printer for the elements of a vector. A failed comparison of pills then
// shows, say, {+2, tone N} in place of raw bytes.
void PrintTo(const BvpPhonePillData& p, std::ostream* os) {
  *os << '{' << p.label.toStdString() << ", tone " << int(p.tone) << (p.purple ? ", purple" : "") << '}';
}

namespace bvp_phone_kit_test {

using gst_recon::GstBucket;
using gst_recon::GstBvpRow;
using gst_recon::MatchKind;
using testing_support::run;

using Look = scoped_look::ScopedLook;

// Builds a row still in its bucket, filling in a GSTIN and a supplier where the case gave none.
// The bucket goes in twice, in the init and as the second argument; the withdrawn case passes
// std::nullopt there and so cannot use this helper.
GstBvpRow row(GstBucket bucket, GstBvpRow::Init init = {}) {
  init.bucket = bucket;
  // isNull(), not isEmpty(): a field the case never set gets the default, while one set to "" or
  // to blanks is kept. The cases without a GSTIN and without a supplier depend on that difference.
  if (init.gstin.isNull()) init.gstin = QStringLiteral("27AAAAA1111A1Z1");
  if (init.supplier.isNull()) init.supplier = QStringLiteral("Zeta Traders");
  return GstBvpRow::fromWire(std::move(init), bucket, QString());
}

// One row of each kind a list shows: matched, missing in the books, missing in the portal in an unsynced
// month, a mismatch with three chips, a row without a supplier, and one a correction withdrew.
struct CardCase {
  // The input and the expected words stand side by side. The expected texts are UTF-8 bytes, so
  // they go through QString::fromUtf8 before they are compared; the rupee sign, the dash and the
  // middle dot are not ASCII.
  const char* name;
  GstBvpRow row;
  GstReviewStatus status;
  // Set for an unsynced month. In the table it brings the purple "not synced" pill and the "~"
  // before the books figure.
  std::optional<QString> month;
  const char* title;
  const char* statusWords;
  // GSTIN, invoice number and date joined by middle dots. A part the row lacks is left out
  // together with its dot, so a row with none of the three expects an empty string.
  const char* meta;
  std::vector<BvpPhonePillData> pills;
  // A dash means the row's bucket has no such side; "₹ 0.00" means the side exists but no value
  // was given. The withdrawn row shows both: books "₹ 0.00", portal "—".
  const char* books;
  const char* portal;
};

// The order is part of the contract. The tests below pick rows by position (0 matched, 1 not in
// books, 2 unsynced, 3 three chips, 4 no supplier, 5 no GSTIN, 6 withdrawn), and the QML selects
// index 1. Add a new case at the end, or renumber those uses.
std::vector<CardCase> cardCases() {
  GstBvpRow::Init matched;
  matched.invoiceNo = "INV-7";
  // The dates come in three spellings on purpose of coverage: 20240501 here, then 03-06-2024 and
  // 2025-03-10 below. They are expected as 1 May 2024, 3 Jun 2024 and 10 Mar 2025.
  matched.date = "20240501";
  matched.booksValue = 118000;
  matched.portalValue = 118000;
  matched.narration = "  Steel rods for May  ";
  GstBvpRow::Init notInBooks;
  notInBooks.portalInvoiceNo = "P-99";
  // Ambiguous between day first and month first; the expected "3 Jun 2024" pins it to day first.
  notInBooks.portalDate = "03-06-2024";
  notInBooks.portalValue = 5900;
  GstBvpRow::Init notInPortal;
  notInPortal.invoiceNo = "B-12";
  notInPortal.date = "2025-03-10";
  // Pins the Indian grouping, three digits and then pairs, and the padding to two decimals:
  // 1234567.5 becomes 12,34,567.50.
  notInPortal.booksValue = 1234567.5;
  GstBvpRow::Init threeChips;
  threeChips.invoiceNo = "INV-8";
  // Three flags make three chips, but the card expects two pills: the amended one in the warning
  // tone and a neutral "+2" for the remaining two. No date is set, so the meta line ends at the
  // invoice number.
  threeChips.amended = true;
  threeChips.duplicate = true;
  threeChips.journalEntry = true;
  threeChips.booksValue = 1000;
  threeChips.portalValue = 1200;
  GstBvpRow::Init noSupplier;
  // Blanks are not null, so row() leaves them alone. The card has to treat them as no name and use
  // the GSTIN as its title.
  noSupplier.supplier = "   ";
  noSupplier.invoiceNo = "X-1";
  GstBvpRow::Init noGstin;
  // Empty but not null, which stops row() from putting the default GSTIN back. With no invoice
  // number or date either, the meta line has nothing to show.
  noGstin.gstin = "";
  noGstin.supplier = "Cash Purchases";
  GstBvpRow withdrawn =
      GstBvpRow::fromWire([] { GstBvpRow::Init i; i.bucket = GstBucket::missingInPortal; i.gstin = "27AAAAA1111A1Z1";
                               // The init still carries the missingInPortal bucket while the
                               // argument after it is std::nullopt. The card takes its dash on the
                               // portal side from this row although it no longer sits in a bucket.
                               i.supplier = "Zeta Traders"; i.invoiceNo = "B-13"; return i; }(),
                          std::nullopt, QStringLiteral("  Paid in cash, no bill expected.  "));
  return {
      {"matched", row(GstBucket::matched, matched), GstReviewStatus::pending, std::nullopt, "Zeta Traders", "",
       "27AAAAA1111A1Z1  ·  INV-7  ·  1 May 2024", {}, "₹ 1,18,000.00", "₹ 1,18,000.00"},
      {"not in books", row(GstBucket::missingInBooks, notInBooks), GstReviewStatus::chasing, std::nullopt,
       "Zeta Traders", "With the supplier", "27AAAAA1111A1Z1  ·  P-99  ·  3 Jun 2024",
       {{"supplier never booked", BvpTone::neutral, false}}, "—", "₹ 5,900.00"},
      {"not in portal, unsynced", row(GstBucket::missingInPortal, notInPortal), GstReviewStatus::rejected,
       QStringLiteral("Mar 2025"), "Zeta Traders", "To fix", "27AAAAA1111A1Z1  ·  B-12  ·  10 Mar 2025",
       {{"Mar 2025 not synced", BvpTone::neutral, true}}, "~₹ 12,34,567.50", "—"},
      {"three chips", row(GstBucket::amountDiffers, threeChips), GstReviewStatus::accepted, std::nullopt,
       "Zeta Traders", "Explained", "27AAAAA1111A1Z1  ·  INV-8",
       {{"amended by supplier", BvpTone::warning, false}, {"+2", BvpTone::neutral, false}}, "₹ 1,000.00", "₹ 1,200.00"},
      {"no supplier", row(GstBucket::matched, noSupplier), GstReviewStatus::pending, std::nullopt,
       "27AAAAA1111A1Z1", "", "27AAAAA1111A1Z1  ·  X-1", {}, "₹ 0.00", "₹ 0.00"},
      {"no gstin, nothing else", row(GstBucket::matched, noGstin), GstReviewStatus::pending, std::nullopt,
       "Cash Purchases", "", "", {}, "₹ 0.00", "₹ 0.00"},
      {"withdrawn", withdrawn, GstReviewStatus::pending, std::nullopt, "Zeta Traders", "",
       "27AAAAA1111A1Z1  ·  B-13", {}, "₹ 0.00", "—"},
  };
}

// Checks the plain data step with no QML involved: row, status and month go in, finished texts
// come out. KitViews feeds the same cases to the views, so a failure in both tests points at this
// step and a failure there alone points at the drawing.
TEST(PhoneReviewKitRowCard, WhatEachKindOfRowSays) {
  for (const auto& c : cardCases()) {
    SCOPED_TRACE(c.name);
    const BvpPhoneRowCardData d = bvpPhoneRowCard(c.row, c.status, c.month);
    EXPECT_EQ(d.title, QString::fromUtf8(c.title));
    EXPECT_EQ(d.statusWords, QString::fromUtf8(c.statusWords));
    // A pending row expects no status words, so there is no tone worth comparing.
    if (c.status != GstReviewStatus::pending) EXPECT_EQ(d.statusTone, bvpPhoneStatusTone(c.status));
    EXPECT_EQ(d.meta, QString::fromUtf8(c.meta));
    EXPECT_EQ(d.pills, c.pills);
    EXPECT_EQ(d.books, QString::fromUtf8(c.books));
    EXPECT_EQ(d.portal, QString::fromUtf8(c.portal));
  }
  // The narration trimmed; a withdrawn row's reason trimmed; neither on an ordinary row.
  const auto cases = cardCases();
  // An empty month argument is passed here even where the case has one; narration and settled are
  // the fields being read.
  EXPECT_EQ(bvpPhoneRowCard(cases[0].row, GstReviewStatus::pending, {}).narration, "Steel rods for May");
  EXPECT_EQ(bvpPhoneRowCard(cases[6].row, GstReviewStatus::pending, {}).settled, "Paid in cash, no bill expected.");
  EXPECT_EQ(bvpPhoneRowCard(cases[1].row, GstReviewStatus::pending, {}).settled, "");
}

// The cards of the table in a column, one selected; the amount on both edges; filter chips active and not.
constexpr const char* kViews = R"(
Flickable {
    anchors.fill: parent
    contentHeight: col.height + 32
    Column {
        id: col
        objectName: "col"
        x: 16; y: 16
        width: parent.width - 32
        spacing: 10
        Flow {
            width: parent.width
            spacing: 8
            BvpPhoneFilterChip { objectName: "chipActive"; icon: "tune"; label: "To fix"; active: true }
            BvpPhoneFilterChip { objectName: "chipIdle"; icon: "search"; label: "All suppliers" }
            BvpPhoneFilterChip { objectName: "chipLong"; label: "Every month of the year from April to March, all of them" }
        }
        Item {
            width: parent.width
            height: Math.max(left.height, right.height)
            BvpPhoneAmount { id: left; objectName: "amountStart"; width: parent.width / 2; label: "Books"; value: "₹ 1,18,000.00" }
            BvpPhoneAmount { id: right; objectName: "amountEnd"; x: parent.width / 2; width: parent.width / 2; label: "Portal"; value: "₹ 12,34,56,789.00"; alignEnd: true }
        }
        Repeater {
            objectName: "cards"
            model: 0
            delegate: BvpPhoneRowCard { required property var modelData; required property int index; card: modelData; selected: index === 1 }
        }
    }
}
)";

// Shares the path from the case table to drawn cards. The snippet loads with an empty Repeater,
// load() then hands it the card maps, and the delegates are built from those. Each test makes its
// own host, so window size and look can differ.
class KitViews : public ::testing::Test {
 protected:
  // Runs before a test body creates its host, because the snippet imports Velmora.GstPhone and
  // uses its types as soon as it loads. Googletest builds a new fixture for each test, so this
  // call is repeated within one process.
  KitViews() { registerGstPhoneScreens(); }

  // Sends each case through the same bvpPhoneRowCard call as the table test and then turns it into
  // a map, which QML can read as modelData.
  QVariantList cards() const {
    QVariantList out;
    for (const auto& c : cardCases()) out.push_back(bvpPhoneRowCardMap(bvpPhoneRowCard(c.row, c.status, c.month)));
    return out;
  }
  // Returns null when the snippet does not load or the Repeater is not found. Callers assert on
  // the result and print the host's warnings, which is where a QML error shows up.
  QObject* load(QmlSnippetHost& host) {
    QObject* root = host.load(QString::fromUtf8(kViews));
    if (!root) return nullptr;
    auto* repeater = root->findChild<QObject*>(QStringLiteral("cards"));
    if (!repeater) return nullptr;
    // Replaces the model of 0. A list model gives one delegate per entry, in list order, with the
    // entry as modelData.
    repeater->setProperty("model", cards());
    // The new delegates need a layout pass before their sizes, positions and visibility can be
    // trusted by the checks.
    host.harness.settleLayout();
    return root;
  }
};

TEST_F(KitViews, RowCardsDrawTheirTextsAndAnswerTapAndLongPress) {
  // Nothing scrolls the Flickable in this test, so a card that is tapped has to lie within these
  // 1900 pixels.
  QmlSnippetHost host({QStringLiteral("Velmora.GstPhone")}, QStringLiteral("AppColors.background"), QSize(390, 1900));
  ASSERT_NE(load(host), nullptr) << host.harness.warnings().join('\n').toStdString();
  const QList<QQuickItem*> rows = host.all(QStringLiteral("bvp-phone-row-card"));
  // An assertion, not an expectation, since the fixed indexes below would run past the end of a
  // shorter list.
  ASSERT_EQ(rows.size(), int(cardCases().size()));
  // Titles, the state pill only when looked at, and the tick only on the selected card.
  EXPECT_EQ(host.named(rows[2], "bvp-phone-row-title")->property("text").toString(), "Zeta Traders");
  EXPECT_EQ(host.named(rows[4], "bvp-phone-row-title")->property("text").toString(), "27AAAAA1111A1Z1");
  // The pill is looked up and found even when it is not shown; being hidden is the state under
  // test. isVisible() also counts hidden parents, so it answers whether the item can really be
  // seen.
  EXPECT_FALSE(host.named(rows[0], "bvp-phone-row-status")->isVisible());
  EXPECT_EQ(host.named(rows[2], "bvp-phone-row-status")->property("label").toString(), "To fix");
  EXPECT_TRUE(host.named(rows[2], "bvp-phone-row-status")->isVisible());
  // Row 1 is the selected one because the delegate sets selected to index === 1.
  EXPECT_TRUE(host.named(rows[1], "bvp-phone-row-selected")->isVisible());
  EXPECT_FALSE(host.named(rows[0], "bvp-phone-row-selected")->isVisible());
  // The unsynced month's purple pill; three chips shown as the first and "+2"; no pill row without any.
  QStringList pills;
  // The search is limited to rows[3], as the other cards have pills of the same name.
  for (auto* p : host.all(QStringLiteral("bvp-phone-row-pill"), rows[3])) pills << p->property("label").toString();
  EXPECT_EQ(pills, QStringList({"amended by supplier", "+2"}));
  auto* unsynced = host.named(rows[2], "bvp-phone-row-pill");
  ASSERT_NE(unsynced, nullptr);
  EXPECT_TRUE(unsynced->property("purple").toBool());
  // This is the container, named with a final s, and not a single pill. Hiding it keeps a card
  // without pills from holding an empty line.
  EXPECT_FALSE(host.named(rows[0], "bvp-phone-row-pills")->isVisible());
  EXPECT_FALSE(host.named(rows[5], "bvp-phone-row-meta")->isVisible());
  // Narration and the settled reason only where the row has them.
  EXPECT_TRUE(host.named(rows[0], "bvp-phone-row-narration")->isVisible());
  EXPECT_FALSE(host.named(rows[1], "bvp-phone-row-narration")->isVisible());
  EXPECT_TRUE(host.named(rows[6], "bvp-phone-row-settled")->isVisible());
  // The two amounts: "—" on the missing side, "~" on an unsynced month's figure, the portal at the end.
  auto value = [&](QQuickItem* card, const char* side) {
    // Two lookups, because both amounts of a card contain a text with the same name. The side has
    // to be found first and its value inside it.
    return host.named(host.named(card, side), "bvp-phone-amount-value")->property("text").toString();
  };
  EXPECT_EQ(value(rows[1], "bvp-phone-row-books"), "—");
  EXPECT_EQ(value(rows[2], "bvp-phone-row-books"), "~₹ 12,34,567.50");
  EXPECT_EQ(value(rows[2], "bvp-phone-row-portal"), "—");
  EXPECT_EQ(host.named(host.named(rows[0], "bvp-phone-row-portal"), "bvp-phone-amount-value")
                ->property("horizontalAlignment").toInt(), int(Qt::AlignRight));

  // A tap sends tapped(), a long press longPressed() and no tap.
  QSignalSpy taps(rows[0], SIGNAL(tapped()));
  // The SIGNAL form finds the signal by name at run time. QQuickItem itself declares no tapped()
  // or longPressed(), so a member pointer could not be used here.
  QSignalSpy holds(rows[0], SIGNAL(longPressed()));
  QSignalSpy otherTaps(rows[3], SIGNAL(tapped()));
  host.tap(rows[0]);
  EXPECT_EQ(taps.count(), 1);
  EXPECT_EQ(holds.count(), 0);
  // The centre of the card in scene coordinates, which is what the window expects when it is sent
  // a mouse event directly.
  const QPointF at = rows[0]->mapToScene(QPointF(rows[0]->width() / 2, rows[0]->height() / 2));
  QMouseEvent press(QEvent::MouseButtonPress, at, at, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(host.harness.window(), &press);
  // The press is held while the event loop runs for 1200 ms, longer than Qt's default
  // press-and-hold interval of 800 ms. Releasing sooner would make this an ordinary tap.
  host.harness.settle(1200);
  QMouseEvent release(QEvent::MouseButtonRelease, at, at, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(host.harness.window(), &release);
  host.harness.settleLayout();
  EXPECT_EQ(holds.count(), 1);
  // Still 1 from the tap before, so releasing after the hold added none.
  EXPECT_EQ(taps.count(), 1);
  host.tap(rows[3]);
  EXPECT_EQ(otherTaps.count(), 1);
  EXPECT_EQ(taps.count(), 1);
  EXPECT_TRUE(host.harness.warnings().isEmpty()) << host.harness.warnings().join('\n').toStdString();
}

TEST_F(KitViews, AmountAndFilterChip) {
  QmlSnippetHost host({QStringLiteral("Velmora.GstPhone")}, QStringLiteral("AppColors.background"), QSize(390, 844));
  ASSERT_NE(load(host), nullptr) << host.harness.warnings().join('\n').toStdString();
  auto* active = host.one("chipActive");
  auto* idle = host.one("chipIdle");
  auto* longChip = host.one("chipLong");
  // Stops here if a chip was not found, because the pointers are dereferenced from the next check
  // on.
  ASSERT_TRUE(active && idle && longChip);
  // Active takes the selected pair, inactive the card colour and a grey outline.
  BvpPhoneTones tones;
  EXPECT_EQ(active->property("color").value<QColor>(), tones.selectedFill());
  EXPECT_EQ(active->property("ink").value<QColor>(), tones.selectedInk());
  // The idle chip is only required to differ from the selected pair; its exact colours are not
  // fixed here.
  EXPECT_NE(idle->property("color").value<QColor>(), tones.selectedFill());
  EXPECT_NE(idle->property("ink").value<QColor>(), tones.selectedInk());
  // This chip sets no icon in the snippet, so its icon item must take no part in the drawing.
  EXPECT_FALSE(host.named(longChip, "bvp-phone-filter-chip-icon")->isVisible());
  // A long label is cut inside the row instead of running past it.
  EXPECT_LE(longChip->width(), host.one("col")->width() + 0.5);
  // A tap on a chip taking taps sends tapped(); on one that does not, nothing happens and nothing warns.
  active->setProperty("tapActive", true);
  QSignalSpy activeTaps(active, SIGNAL(tapped()));
  QSignalSpy idleTaps(idle, SIGNAL(tapped()));
  host.tap(active);
  host.tap(idle);
  EXPECT_EQ(activeTaps.count(), 1);
  EXPECT_EQ(idleTaps.count(), 0);
  // The amount: both texts at the trailing edge when asked.
  auto* end = host.one("amountEnd");
  EXPECT_EQ(host.named(end, "bvp-phone-amount-label")->property("horizontalAlignment").toInt(), int(Qt::AlignRight));
  EXPECT_EQ(host.named(host.one("amountStart"), "bvp-phone-amount-value")->property("horizontalAlignment").toInt(),
            int(Qt::AlignLeft));
  EXPECT_TRUE(host.harness.warnings().isEmpty()) << host.harness.warnings().join('\n').toStdString();
}

TEST_F(KitViews, Pictured) {
  struct Shot {
    const char* name;
    bool dark;
    double scale;
    QSize size;
  };
  // Four shots pair each brightness with each text scale once. Each width sees two of the pairs:
  // the phone light at 1.0 and dark at 1.3, the desktop the other two.
  for (const Shot& shot : {Shot{"phone_light_100", false, 1.0, {390, 1500}}, Shot{"phone_dark_130", true, 1.3, {390, 1800}},
                           Shot{"desktop_light_130", false, 1.3, {1280, 1500}}, Shot{"desktop_dark_100", true, 1.0, {1280, 1300}}}) {
    // Declared before the host, so it is destroyed after it and the look stays in force for as
    // long as the views exist.
    Look look(shot.dark, shot.scale);
    QmlSnippetHost host({QStringLiteral("Velmora.GstPhone")}, QStringLiteral("AppColors.background"), shot.size);
    ASSERT_NE(load(host), nullptr) << host.harness.warnings().join('\n').toStdString();
    // Every card's texts stay inside the card.
    for (auto* card : host.all(QStringLiteral("bvp-phone-row-card")))
      for (const char* part : {"bvp-phone-row-title", "bvp-phone-row-meta", "bvp-phone-row-books", "bvp-phone-row-portal"}) {
        auto* item = host.named(card, part);
        // The parts may sit inside nested items, where their own x says nothing about the card.
        // Mapping the whole rectangle into card coordinates makes both edges comparable with 0 and
        // the card's width.
        const QRectF r = item->mapRectToItem(card, QRectF(0, 0, item->width(), item->height()));
        EXPECT_GE(r.left(), 0) << shot.name << part;
        EXPECT_LE(r.right(), card->width() + 0.5) << shot.name << part;
      }
    // A figure is never broken over two lines: two that do not fit side by side stack instead.
    for (auto* card : host.all(QStringLiteral("bvp-phone-row-card")))
      for (auto* value : host.all(QStringLiteral("bvp-phone-amount-value"), card))
        EXPECT_EQ(value->property("lineCount").toInt(), 1) << shot.name << value->property("text").toString().toStdString();
    // The picture is written after the layout checks, which do not stop the test, so a shot that
    // fails them can still be looked at.
    host.harness.savePng(QStringLiteral("bvp_phone_kit_views_%1").arg(shot.name));
    EXPECT_TRUE(host.harness.warnings().isEmpty()) << shot.name << host.harness.warnings().join('\n').toStdString();
  }
}

}  // namespace bvp_phone_kit_test
