// The Qb answer views and the two sheets, offscreen: bars, taps, the layouts that switch with width and
// text scale, what the hero leaves out, "Share CSV", and the screenshots of a gallery and both sheets.
#include "kits/qb/qb_sheets.h"
#include "platform/share_sheet.h"
#include "kits/base/dialog_host.h"
#include "tests/account_screens/kit_taps.h"
#include "tests/support/qml_harness.h"
#include "tests/support/recording_share_sheet.h"
#include "tests/support/text_contrast.h"
#include "tests/support/tooltip_probe.h"

#include <nlohmann/json.hpp>

#include <QDir>
#include <QFile>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace qb_views_test {

// The directory macro has to expand to a string literal, because it is joined to the file name at
// compile time inside QStringLiteral.
const QUrl kGallery = QUrl::fromLocalFile(QStringLiteral(VELMORA_QUESTION_BANK_TEST_DIR "/QbGallery.qml"));

// Walks the visual tree breadth first, starting with root itself, so shallower items come before
// deeper ones and siblings keep their child order; tests that index the result rely on this.
// isVisible() is the effective state, so an item under a hidden parent is left out too. root must
// not be null.
QList<QQuickItem*> named(QQuickItem* root, const QString& name, bool visibleOnly = true) {
  QList<QQuickItem*> out;
  QList<QQuickItem*> stack{root};
  while (!stack.isEmpty()) {
    // Taking from the front while children are appended at the back makes this list a queue, which
    // gives the breadth-first order.
    QQuickItem* item = stack.takeFirst();
    if (item->objectName() == name && (!visibleOnly || item->isVisible())) out << item;
    stack << item->childItems();
  }
  return out;
}
// An empty result gives nullptr, so comparing with nullptr means "absent or hidden". When calls
// are nested, the outer item has to exist, since named() reads its root at once.
QQuickItem* one(QQuickItem* root, const QString& name) { return named(root, name).value(0); }
QQuickItem* content(QmlHarness& h) { return h.window()->contentItem(); }

// A few lines of QML over the kit, in a page-coloured rectangle.
class Snippet {
 public:
  Snippet() { harness.stepAnimations(); }
  // The body lands inside the root Rectangle: properties it declares belong to that root, so QML
  // reaches them as host.x and the test through root()->property(). Each load writes a new file,
  // Snippet1.qml, then Snippet2.qml, because the QML engine caches components by URL. Returns
  // nullptr when the file can't be opened.
  QObject* load(const QString& body, QSize size = QSize(700, 900)) {
    QFile f(dir_.filePath(u"Snippet%1.qml"_s.arg(++count_)));
    if (!f.open(QIODevice::WriteOnly)) return nullptr;
    f.write(("import QtQuick\nimport Velmora\nimport Velmora.Report\nimport Velmora.Final.QuestionBank\n"
             "Rectangle { id: host; color: AppColors.page\n" + body + "\n}\n")
                .toUtf8());
    // Closing flushes the text to disk before the engine reads the file.
    f.close();
    return harness.load(QUrl::fromLocalFile(f.fileName()), {}, size);
  }
  QmlHarness harness;

 private:
  QTemporaryDir dir_;
  int count_ = 0;
};

// Builds the screenshot name, which also labels failures: "qb_gallery", dark, 390 wide and scale
// 1.3 give "qb_gallery_dark_390_x1.3", and scale 1.0 adds no suffix. The suffix is fixed text, so
// it fits the scales 1.0 and 1.3 that the callers pass. The height is not part of the name.
QString lookName(const char* what, bool dark, QSize size, double scale) {
  return u"%1_%2_%3%4"_s.arg(QString::fromLatin1(what), dark ? u"dark"_s : u"light"_s)
      .arg(size.width())
      .arg(scale > 1 ? u"_x1.3"_s : QString());
}

TEST(QbViews, RankedRowBarsCompareInThousandths) {
  Snippet s;
  ASSERT_NE(s.load(uR"(
    Column {
      width: 400
      QbRankedRow { objectName: "full"; name: "A"; valueText: "1"; fraction: 1 }
      QbRankedRow { objectName: "none"; name: "B"; valueText: "2"; fraction: 0 }
      QbRankedRow { objectName: "over"; name: "C"; valueText: "3"; fraction: 1.7 }
      QbRankedRow { objectName: "third"; name: "D"; valueText: "4"; fraction: 0.3333; expense: true }
    })"_s),
            nullptr)
      << s.harness.warnings().join('\n').toStdString();
  QmlHarness& h = s.harness;
  // Both lookups start from the named row, as the bars of the four rows share one object name. A
  // bar that is hidden comes back as nullptr, just like one that was not created.
  const auto bar = [&](const char* row) { return one(one(content(h), QString::fromLatin1(row)), u"qbRankedRowBar"_s); };
  const auto track = [&](const char* row) {
    return one(one(content(h), QString::fromLatin1(row)), u"qbRankedRowTrack"_s);
  };
  const double width = track("full")->width();
  // Of the 400 wide row, 54 are kept free beside the track, which leaves 346. The bar widths below
  // are measured against this.
  EXPECT_EQ(width, 400 - 32 - 22);
  EXPECT_DOUBLE_EQ(bar("full")->width(), width);
  EXPECT_EQ(bar("none"), nullptr);  // no filled part at all
  // A fraction above 1 is held at the full track, so 1.7 doesn't draw past its end.
  EXPECT_DOUBLE_EQ(bar("over")->width(), width);
  // The fraction is cut to whole thousandths before it is scaled: 0.3333 becomes 333, and 346 *
  // 333 / 1000 is 115.218. Scaling 0.3333 directly would give 115.3218, which this comparison
  // tells apart.
  EXPECT_DOUBLE_EQ(bar("third")->width(), width * 333 / 1000);
  // The expense flag alone turns the bar red; the rows without it keep the green checked next.
  EXPECT_EQ(bar("third")->property("color").value<QColor>(), QColor(0xEF, 0x44, 0x44));
  EXPECT_EQ(bar("full")->property("color").value<QColor>(), QColor(0x16, 0xA3, 0x4A));
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
}

TEST(QbViews, RankedRowTapsOnlyWithAnActionAndMovesItsValueForLargeText) {
  // The two scales stand on either side of the switch to the large-text layout, which the gallery
  // test shows is not yet reached at 1.3.
  for (const double scale : {1.0, 1.4}) {
    // Declared before the snippet, so the look is in place when the QML is loaded and lasts until
    // the harness is gone.
    LookScope look(false, scale);
    Snippet s;
    ASSERT_NE(s.load(uR"(
      property int taps: 0
      Column {
        width: 390
        QbRankedRow { objectName: "plain"; rank: 1; name: "SHARMA TRADERS"; valueText: "₹4.12 L"; fraction: 0.5 }
        QbRankedRow { objectName: "tappable"; rank: 2; name: "Patil"; valueText: "₹2.00 L"; fraction: 0.25;
                      detail: "4 open bills"; tappable: true; onTapped: host.taps += 1 }
      })"_s),
              nullptr)
        << s.harness.warnings().join('\n').toStdString();
    QmlHarness& h = s.harness;
    auto* plain = one(content(h), u"plain"_s);
    auto* tappable = one(content(h), u"tappable"_s);
    EXPECT_EQ(one(plain, u"qbRankedRowChevron"_s), nullptr);
    EXPECT_EQ(one(plain, u"qbRankedRowTap"_s), nullptr);
    EXPECT_NE(one(tappable, u"qbRankedRowChevron"_s), nullptr);
    // A name written all in capitals is shown recased.
    EXPECT_EQ(one(plain, u"qbRankedRowName"_s)->property("text").toString(), u"Sharma Traders"_s);
    // Both rows sit in one column and only the second raises the counter, so the 0 after this tap
    // also shows that it did not reach the neighbouring row. It has to come before the tap that
    // raises the count to 1.
    tapItem(plain);
    h.settle(20);
    EXPECT_EQ(h.root()->property("taps").toInt(), 0);
    tapItem(tappable);
    h.settle(20);
    EXPECT_EQ(h.root()->property("taps").toInt(), 1);

    // With large text the value stands on its own line under the name, at the right edge.
    auto* inlineValue = one(plain, u"qbRankedRowValue"_s);
    auto* lineValue = one(plain, u"qbRankedRowValueLine"_s);
    auto* name = one(plain, u"qbRankedRowName"_s);
    // Exactly one of the two value items may be showing. The other counts as absent through one()
    // even if it exists but is hidden.
    if (scale > 1.3) {
      EXPECT_EQ(inlineValue, nullptr);
      ASSERT_NE(lineValue, nullptr);
      EXPECT_GE(sceneRect(lineValue).top(), sceneRect(name).bottom() - 0.5);
      // The right edge of the item's rectangle says nothing about where the text stands inside it,
      // so the alignment is checked along with the edge.
      EXPECT_EQ(lineValue->property("horizontalAlignment").toInt(), int(Qt::AlignRight));
      EXPECT_NEAR(sceneRect(lineValue).right(), sceneRect(plain).right() - 16, 0.5);
    } else {
      EXPECT_EQ(lineValue, nullptr);
      ASSERT_NE(inlineValue, nullptr);
      // The name has to end at least 10 before the value; the half pixel allows for rounding in
      // the layout.
      EXPECT_LE(sceneRect(name).right(), sceneRect(inlineValue).left() - 10 + 0.5);
      EXPECT_NEAR(sceneRect(inlineValue).right(), sceneRect(plain).right() - 16, 0.5);
      // The tappable row's value stops short of its chevron.
      EXPECT_LE(sceneRect(one(tappable, u"qbRankedRowValue"_s)).right(),
                sceneRect(one(tappable, u"qbRankedRowChevron"_s)).left() - 2 + 0.5);
    }
    EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
  }
}

// The widths 419 and 420 pin the switch to the exact pixel: one less than 420 still stacks the
// trailing item under the title.
TEST(QbViews, ListCardPutsTrailingBesideTheTitleFrom420Wide) {
  Snippet s;
  ASSERT_NE(s.load(uR"(
    Column {
      spacing: 10
      QbListCard { objectName: "narrow"; width: 419; title: "Top items"
                   trailing: Rectangle { objectName: "chip"; implicitWidth: 60; implicitHeight: 24 }
                   QbNote { text: "Row" } }
      QbListCard { objectName: "wide"; width: 420; title: "Top items"
                   trailing: Rectangle { objectName: "chip"; implicitWidth: 60; implicitHeight: 24 }
                   QbNote { text: "Row" } }
      QbListCard { objectName: "footed"; width: 420; title: "Top items"
                   footer: VButton { role: VButton.Footer; text: "Show more"; active: false; tapName: "qbFooterTap" }
                   QbNote { objectName: "lastRow"; text: "Row" } }
    })"_s),
            nullptr)
      << s.harness.warnings().join('\n').toStdString();
  QmlHarness& h = s.harness;
  for (const auto& [card, stacked] : {std::pair{"narrow", true}, std::pair{"wide", false}}) {
    // The cards repeat the same object names inside, so each lookup starts from its own card and
    // not from the page.
    auto* c = one(content(h), QString::fromLatin1(card));
    const QRectF title = sceneRect(one(c, u"qbListCardTitle"_s));
    const QRectF chip = sceneRect(one(c, u"chip"_s));
    if (stacked) {
      EXPECT_GE(chip.top(), title.bottom() + 8 - 0.5) << card;
      EXPECT_NEAR(chip.left(), title.left(), 0.5);
    } else {
      // Beside the title means that the chip starts above the title's lower edge, ends 16 inside
      // the card and leaves the title a gap of at least 8.
      EXPECT_LT(chip.top(), title.bottom()) << card;
      EXPECT_NEAR(chip.right(), sceneRect(c).right() - 16, 0.5);
      EXPECT_LE(title.right(), chip.left() - 8 + 0.5);
    }
    // No footer: one divider, and the card ends with its last row.
    EXPECT_EQ(named(c, u"qbListCardDivider"_s).size(), 1);
  }
  auto* footed = one(content(h), u"footed"_s);
  // The footer brings a second divider, next to the one every card here has.
  EXPECT_EQ(named(footed, u"qbListCardDivider"_s).size(), 2);
  // A footer button without an action is disabled.
  EXPECT_FALSE(one(footed, u"qbFooterTap"_s)->isEnabled());
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
}

// The bare hero omits exact and note and passes an empty list of lines, so both a property left
// unset and an empty list have to remove their part.
TEST(QbViews, HeroLeavesOutWhatItIsNotGivenAndDrawsPaiseSmaller) {
  Snippet s;
  ASSERT_NE(s.load(uR"(
    Column {
      width: 390
      QbHero { objectName: "bare"; family: "Payables"; wording: "What do we owe?"; figure: "₹2.50 L"
               basisLine: "Open purchase bills"; period: "As on 31-Mar-2025"; lines: [] }
      QbHero { objectName: "full"; family: "Payables"; wording: "What do we owe?"; figure: "₹2.50 L"
               exact: "₹2,50,000.50"; basisLine: "Open purchase bills"; period: "As on 31-Mar-2025"
               lines: ["Due this week ₹50,000.00", "Overdue <b> ₹1,000.25"]; note: "Includes advances." }
    })"_s),
            nullptr)
      << s.harness.warnings().join('\n').toStdString();
  QmlHarness& h = s.harness;
  auto* bare = one(content(h), u"bare"_s);
  auto* full = one(content(h), u"full"_s);
  for (const char* part : {"qbHeroLines", "qbHeroExact", "qbHeroNote"}) {
    EXPECT_EQ(one(bare, QString::fromLatin1(part)), nullptr) << part;
    EXPECT_NE(one(full, QString::fromLatin1(part)), nullptr) << part;
  }
  // The capitals are in the text itself and not merely a font setting, since the property is what
  // is compared.
  EXPECT_EQ(one(bare, u"qbHeroFamily"_s)->property("text").toString(), u"PAYABLES"_s);
  EXPECT_EQ(one(bare, u"qbHeroFigure"_s)->property("font").value<QFont>().pixelSize(), 34);
  const auto lines = named(full, u"qbHeroLine"_s);
  ASSERT_EQ(lines.size(), 2);
  // The second line is the one that holds both markup and paise, so it shows the escaping and the
  // smaller paise in the same string.
  const QString markup = one(lines[1], u"qbExactText"_s)->property("text").toString();
  // The <b> in the line comes out as literal characters, and only ".25" goes into the span. The
  // font size is left open here and checked to the pixel for the exact amount below.
  EXPECT_TRUE(markup.startsWith(u"Overdue &lt;b&gt; ₹1,000<span style=\"font-size:"_s)) << markup.toStdString();
  EXPECT_TRUE(markup.endsWith(u"px\">.25</span>"_s)) << markup.toStdString();
  auto* exact = one(full, u"qbHeroExact"_s);
  // The outer item keeps the plain amount as it was given; the markup exists only on the text item
  // inside it.
  EXPECT_EQ(exact->property("text").toString(), u"₹2,50,000.50"_s);
  const QString exactMarkup = one(exact, u"qbExactText"_s)->property("text").toString();
  const int px = one(exact, u"qbExactText"_s)->property("font").value<QFont>().pixelSize();
  // The paise are drawn at 0.7 of the amount's pixel size, rounded to a whole pixel: a 20 px
  // amount would get 14 px paise.
  EXPECT_EQ(exactMarkup, u"₹2,50,000<span style=\"font-size:%1px\">.50</span>"_s.arg(qRound(px * 0.7)));
  // The bare hero is shorter by the parts it leaves out.
  EXPECT_LT(bare->height(), full->height() - 60);
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
}

// The exact amount draws rich text of its own making: an amount holding markup shows it as written, and
// an image in it is never fetched.
TEST(QbExactAmountView, EscapesWhatItEmbeds) {
  ImageFetchProbe probe;
  // If the probe were not listening, the missing request at the end would prove nothing.
  ASSERT_TRUE(probe.listening());
  // The paise at the end give the amount its usual shape, with the foreign markup in the part
  // before them.
  const QString amount = probe.markup(u"₹1,000"_s) + u".50"_s;
  Snippet s;
  QObject* root = s.load(u"property string amount: \"\"\nQbExactAmount { objectName: \"amount\"; width: 600; text: host.amount }"_s);
  ASSERT_NE(root, nullptr) << s.harness.warnings().join('\n').toStdString();
  // The amount is set from C++ and not written into the QML source, where its quotes would end the
  // string literal.
  root->setProperty("amount", amount);
  s.harness.settle(80);
  QQuickItem* text = one(one(content(s.harness), u"amount"_s), u"qbExactText"_s);
  ASSERT_NE(text, nullptr);
  const QString markup = text->property("text").toString();
  EXPECT_FALSE(markup.contains(u"<img"_s)) << markup.toStdString();
  EXPECT_FALSE(markup.contains(u"<b>"_s)) << markup.toStdString();
  // The escaped tag has to be there, so text that was simply dropped would fail as well.
  EXPECT_TRUE(markup.contains(u"&lt;img src=&quot;http://127.0.0.1:"_s)) << markup.toStdString();
  // An image is fetched asynchronously, so the test allows time for a request instead of looking
  // just once.
  EXPECT_FALSE(probe.askedWithin(1500));
  EXPECT_TRUE(s.harness.warnings().isEmpty()) << s.harness.warnings().join('\n').toStdString();
}

// Every text of the page lies inside the window's width and no two texts of a row overlap.
void expectNothingCut(QQuickItem* root, const std::string& look) {
  const double right = root->window()->width();
  QList<QQuickItem*> stack{root};
  while (!stack.isEmpty()) {
    QQuickItem* item = stack.takeFirst();
    // The children are queued before the skip below, so texts inside items that are not texts
    // themselves are still reached.
    stack << item->childItems();
    // The class is matched by name through the meta-object, which takes in types derived from Text
    // but not TextEdit, a class of its own.
    if (!item->isVisible() || !item->inherits("QQuickText")) continue;
    const QRectF r = sceneRect(item);
    EXPECT_LE(r.right(), right + 0.5) << look << " " << item->property("text").toString().toStdString();
    // A text can paint past its own item while that item still lies inside the window, so the
    // content width is compared separately.
    EXPECT_LE(item->property("contentWidth").toDouble(), item->width() + 1)
        << look << " " << item->property("text").toString().toStdString();
    EXPECT_FALSE(item->property("truncated").toBool()) << look << " " << item->property("text").toString().toStdString();
  }
}

// Scrolls `flick` so that `item` stands near the top of the window, and gives the item.
QQuickItem* scrolledTo(QmlHarness& h, QQuickItem* flick, QQuickItem* item) {
  // The position is taken relative to the flickable's content and not the scene, so it doesn't
  // depend on how far the page is already scrolled.
  const double inContent = item->mapToItem(flick->property("contentItem").value<QQuickItem*>(), QPointF(0, 0)).y();
  // The lower limit of 0 covers content shorter than the view; std::clamp needs its upper bound to
  // be no less than its lower one.
  const double most = std::max(0.0, flick->property("contentHeight").toDouble() - flick->height());
  // Setting contentY directly can go past the end, hence the clamp. With content 1200 high in a
  // view of 844 the most is 356, so an item at 1000 asks for 960 and gets 356, standing lower in
  // the window than 40.
  flick->setProperty("contentY", std::clamp(inContent - 40, 0.0, most));
  h.settle(30);
  return item;
}

TEST(QbViews, GalleryAtEveryLook) {
  for (const bool dark : {false, true})
    for (const QSize size : {QSize(390, 844), QSize(1280, 800)})
      for (const double scale : {1.0, 1.3}) {
        LookScope look(dark, scale);
        QmlHarness h;
        h.stepAnimations();
        QObject* root = h.load(kGallery, {}, size);
        ASSERT_NE(root, nullptr) << h.warnings().join('\n').toStdString();
        h.settleLayout();
        const std::string name = lookName("qb_gallery", dark, size, scale).toStdString();
        auto* list = one(content(h), u"qbGalleryList"_s);
        // Rows come in child order, and the checks below address them by index.
        const auto rows = named(list, u"qbRankedRow"_s);
        ASSERT_EQ(rows.size(), 5) << name;
        for (auto* row : rows) {
          auto* value = one(row, u"qbRankedRowValue"_s);
          ASSERT_NE(value, nullptr) << name;  // 1.3 is not yet large text
          EXPECT_LE(sceneRect(one(row, u"qbRankedRowName"_s)).right(), sceneRect(value).left() - 10 + 0.5) << name;
        }
        EXPECT_EQ(named(rows[0], u"qbRankedRowChevron"_s).size(), 1);
        EXPECT_EQ(named(rows[2], u"qbRankedRowChevron"_s).size(), 0);
        // The long all-capital name is recased and wraps inside its column on a phone.
        EXPECT_EQ(one(rows[0], u"qbRankedRowName"_s)->property("text").toString(),
                  u"Sharma Trading Company Private Limited"_s);
        EXPECT_EQ(one(content(h), u"qbGallerySummary"_s)->childItems().value(0)->property("text").toString(),
                  u"-₹2.50 L"_s);
        expectNothingCut(content(h), name);
        // An empty list of faults would also result from measuring nothing, so the number of texts
        // measured is checked first.
        const auto contrast = text_contrast::measure(h.window());
        EXPECT_GT(contrast.measured, 10) << name;
        EXPECT_TRUE(contrast.faults.empty()) << name << " " << contrast.describe().join('\n').toStdString();
        EXPECT_FALSE(h.savePng(QString::fromStdString(name)).isEmpty());
        // The footer loads more; a tappable row reports its tap.
        auto* scroll = one(content(h), u"qbGalleryScroll"_s);
        // These taps come after the geometry checks and the first screenshot, because they scroll
        // the page and change its state.
        tapItem(scrolledTo(h, scroll, one(content(h), u"qbGalleryLoadMore"_s)));
        // The row was looked up before the footer was tapped, so this relies on the gallery
        // keeping its existing rows when more are loaded.
        tapItem(scrolledTo(h, scroll, rows[1]));
        h.settle(30);
        // Checked after both taps, the exact count and the single name also show that neither tap
        // set off the other's action.
        EXPECT_EQ(root->property("loads").toInt(), 1) << name;
        EXPECT_EQ(root->property("tapped").toStringList(), QStringList{u"Patil Hardware & Sons"_s}) << name;
        // The rest of the page, scrolled to its end.
        scroll->setProperty("contentY", std::max(0.0, scroll->property("contentHeight").toDouble() - size.height()));
        h.settle(30);
        EXPECT_FALSE(h.savePng(QString::fromStdString(name) + u"_end"_s).isEmpty());
        EXPECT_TRUE(h.warnings().isEmpty()) << name << h.warnings().join('\n').toStdString();
      }
}

// The dialog host is a member, so it outlives the harness that each look creates in the test body,
// and openPage() points it at the new page every time.
class QbSheetTest : public ::testing::Test {
 protected:
  // Returns nullptr when the gallery fails to load or its root is not an item. The host is given
  // that result as well, so callers assert on it before they show a sheet.
  QQuickItem* openPage(QmlHarness& h, QSize size) {
    auto* root = qobject_cast<QQuickItem*>(h.load(kGallery, {}, size));
    host.setPage(root);
    return root;
  }
  template <typename T>
  bool waitUntil(QmlHarness& h, const T& done) {
    return h.settleUntil(done, 2000);
  }
  // The instance is global while the share sheets set by a test are its locals, so the pointer is
  // cleared before another test can use it.
  void TearDown() override { ShareSheet::setInstance(nullptr); }
  PageDialogHost host;
};

// The rupee sign needs more than one byte in UTF-8, the rows are parted by CR LF with none after
// the last, and one cell starts with an apostrophe before its formula. Any change of encoding,
// line ends or quoting on the way to the file would show.
const QString kCsv = u"\"ledger\",\"amount\"\r\n\"Sharma ₹ Traders\",\"-1234.5\"\r\n\"'=SUM(A1:A9)\",\"10\""_s;

TEST_F(QbSheetTest, ExportSheetSharesTheCsvAsAUtf8FileAndStaysOpen) {
  RecordingShareSheet recorder;
  for (const bool dark : {false, true})
    for (const QSize size : {QSize(390, 844), QSize(1280, 800)})
      for (const double scale : {1.0, 1.3}) {
        LookScope look(dark, scale);
        QmlHarness h;
        h.stepAnimations();
        ASSERT_NE(openPage(h, size), nullptr);
        ShareSheet::setInstance(&recorder);
        // The recorder lives through all eight looks, so it is emptied for each one; otherwise the
        // wait for exactly one file could not succeed from the second look on.
        recorder.files.clear();
        bool closed = false;
        // The coroutine reaches its captures through this lambda object, so the lambda is kept as
        // a named local that outlives the task. A lambda called as a temporary would leave the
        // coroutine with dangling captures once it suspends.
        auto flow = [&]() -> QCoro::Task<void> {
          co_await showQbExport(&host, kCsv, u"Top customers — 01-Apr-2024 to 31-Mar-2025"_s);
          // Reached only when the awaited call has finished, so the flag tells whether the sheet
          // has ended for its caller.
          closed = true;
        };
        auto task = flow();
        ASSERT_TRUE(waitUntil(h, [&] { return one(content(h), u"qb-export-data"_s) != nullptr; }));
        h.settleLayout();
        h.settleStill();
        const std::string name = lookName("qb_export_sheet", dark, size, scale).toStdString();
        // The sheet is found through the object tree as a plain QObject, as only its properties
        // are read; the items it draws are found through the window's visual tree.
        auto* sheet = h.root()->findChild<QObject*>(u"qbExportSheet"_s);
        ASSERT_NE(sheet, nullptr);
        auto* data = one(content(h), u"qb-export-data"_s);
        // The text view keeps lines, not their CR LF ends; the shared file keeps the bytes exactly.
        EXPECT_EQ(data->property("text").toString().toStdString(), QString(kCsv).replace(u"\r\n"_s, u"\n"_s).toStdString());
        EXPECT_TRUE(data->property("selectByMouse").toBool());
        // The sheet takes 80% of the window's height.
        EXPECT_NEAR(sheet->property("height").toDouble(), size.height() * 0.8 + 22, 2) << name;
        EXPECT_FALSE(h.savePng(QString::fromStdString(name)).isEmpty());

        tapItem(one(content(h), u"qbExportShareTap"_s));
        ASSERT_TRUE(waitUntil(h, [&] { return recorder.files.size() == 1; }));
        // toUtf8() writes no byte order mark, so the file must not start with one either.
        EXPECT_EQ(recorder.files[0].bytes, kCsv.toUtf8());
        EXPECT_EQ(recorder.files[0].mimeType, u"text/csv"_s);
        EXPECT_EQ(recorder.files[0].subject, u"Top customers — 01-Apr-2024 to 31-Mar-2025"_s);
        EXPECT_TRUE(sheet->property("opened").toBool());
        // The sheet is open and its coroutine still waiting, so sharing does not count as closing.
        EXPECT_FALSE(closed);

        // Where the system has no share sheet, the sheet says so and stays.
        DesktopShareSheet desktop;
        ShareSheet::setInstance(&desktop);
        tapItem(one(content(h), u"qbExportShareTap"_s));
        ASSERT_TRUE(waitUntil(h, [&] { return one(content(h), u"qbExportNotice"_s) != nullptr; }));
        EXPECT_EQ(one(content(h), u"qbExportNotice"_s)->property("text").toString(), DesktopShareSheet::kNotAvailable);
        EXPECT_TRUE(sheet->property("opened").toBool());
        // The recorder is put back because the desktop sheet is a local of this pass and goes away
        // at its end.
        ShareSheet::setInstance(&recorder);

        EXPECT_EQ(one(content(h), u"qbExportTitle"_s)->property("text").toString(),
                  u"Top customers — 01-Apr-2024 to 31-Mar-2025"_s);
        // Both sheets use this object name for their close button, so the search is narrowed to
        // this sheet's header.
        tapItem(one(one(content(h), u"qbExportHeader"_s), u"info-sheet-close"_s));
        ASSERT_TRUE(waitUntil(h, [&] { return closed; }));
        EXPECT_TRUE(h.warnings().isEmpty()) << name << h.warnings().join('\n').toStdString();
      }
}

TEST_F(QbSheetTest, InformationSheetShowsTheBasisAndAParagraphPerShownField) {
  const Json answer = Json::parse(R"({"net_value": 1200.5, "bills": 14, "party_guid": "g-1"})");
  // The entry for party_guid has a text and a value in the answer, yet must give no paragraph. The
  // entry for bills has no scope or availability, which tests the shorter form.
  const Json info = Json::parse(R"({
      "net_value": {"info": "Sales less credit notes, before tax.", "scope": "Only vouchers of sales types are counted.",
                    "availability": "Available once the books are synced."},
      "bills": {"info": "Sales bills raised in the period."},
      "party_guid": {"info": "Never shown"}})");
  for (const bool dark : {false, true})
    for (const QSize size : {QSize(390, 844), QSize(1280, 800)})
      for (const double scale : {1.0, 1.3}) {
        LookScope look(dark, scale);
        QmlHarness h;
        h.stepAnimations();
        ASSERT_NE(openPage(h, size), nullptr);
        bool closed = false;
        auto flow = [&]() -> QCoro::Task<void> {
          // The call stays suspended until the sheet is closed, so the checks below run while it
          // is open; see the flag set after it.
          co_await showQbInformation(&host, u"Net sales of every customer"_s, answer, info,
                                     u"01-Apr-2024 to 31-Mar-2025"_s, u"About this answer"_s);
          closed = true;
        };
        auto task = flow();
        ASSERT_TRUE(waitUntil(h, [&] { return one(content(h), u"qbInformationTitle"_s) != nullptr; }));
        h.settleLayout();
        h.settleStill();
        const std::string name = lookName("qb_information_sheet", dark, size, scale).toStdString();
        EXPECT_EQ(one(content(h), u"qbInformationTitle"_s)->property("text").toString(), u"About this answer"_s);
        QStringList paragraphs;
        for (auto* p : named(content(h), u"qbInformationParagraph"_s)) paragraphs << p->property("text").toString();
        // The first paragraph joins the basis and the period. Each field then gives its info, its
        // value as in the JSON, its scope and its availability on separate lines, and parts that
        // are missing leave no blank line: bills is just its info and 14.
        EXPECT_EQ(paragraphs,
                  (QStringList{u"Net sales of every customer\n01-Apr-2024 to 31-Mar-2025"_s,
                               u"Sales less credit notes, before tax.\n1200.5\nOnly vouchers of sales types are "
                               u"counted.\nAvailable once the books are synced."_s,
                               u"Sales bills raised in the period.\n14"_s}))
            << name;
        // The walk starts at the window's content, so it covers the gallery page behind the sheet
        // as well as the sheet.
        expectNothingCut(content(h), name);
        EXPECT_FALSE(h.savePng(QString::fromStdString(name)).isEmpty());
        auto* header = one(content(h), u"qbInformationHeader"_s);
        tapItem(one(header, u"info-sheet-close"_s));
        ASSERT_TRUE(waitUntil(h, [&] { return closed; })) << name;
        EXPECT_TRUE(h.warnings().isEmpty()) << name << h.warnings().join('\n').toStdString();
      }
}

}  // namespace qb_views_test
