// The workspace kit's dialog, search and filter pieces, driven through real taps and keys on a gallery
// page; the gallery is saved light and dark, at two widths and large text, for a person to look at.
#include "tests/account_screens/kit_taps.h"
#include "tests/account_screens/screen_items.h"
#include "tests/support/qml_harness.h"

#include <QQuickWindow>
#include <gtest/gtest.h>

namespace ws_kit_views_test {

// Loads one gallery page per Gallery object, finds its pieces by object name and drives them with
// taps and keys. The page records each callback as a string in its "calls" property, and the tests
// compare that list in order, which works because each test starts from a freshly loaded page.
// Positions are compared as scene rectangles, so items with different parents can be measured
// against each other. When a Gallery goes out of scope, any QML warning gathered on the way fails
// the test.
const QUrl kGallery = QUrl::fromLocalFile(QStringLiteral(VELMORA_ACCOUNT_SCREENS_TEST_DIR "/WsKitGallery.qml"));

// The name has to be unique under root. A missing or repeated name is recorded as a failure
// without stopping the test: the caller then gets null for none, or the first of several.
QQuickItem* named(QObject* root, const QString& name) {
  const auto items = itemsNamed(root, name);
  EXPECT_EQ(items.size(), 1) << name.toStdString();
  return items.value(0);
}

QStringList calls(QObject* root) { return root->property("calls").toStringList(); }

struct Gallery {
  QmlHarness h;
  QObject* root = nullptr;
  explicit Gallery(int width = 1200) {
    h.stepAnimations();
    root = h.load(kGallery, {}, QSize(width, width < 1000 ? 2900 : 1500));  // one column at 700
    h.settle();
  }
  // The body runs before the member h is destroyed, so the warnings can still be read. It also
  // runs when an ASSERT leaves the test early.
  ~Gallery() { EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString(); }
  QQuickItem* at(const char* name) { return named(root, QString::fromLatin1(name)); }
};

TEST(WsKitGallery, LightAndDarkAtTwoWidthsAndLargeText) {
  for (const bool dark : {false, true})
    for (const int width : {700, 1200})
      for (const double scale : {1.0, 1.3}) {
        // Declared before the gallery, so the theme and text scale are in place while the page
        // loads and are undone only after it is gone.
        LookScope look(dark, scale);
        Gallery g(width);
        ASSERT_NE(g.root, nullptr);
        // Each of the eight combinations gets its own name, such as ws_kit_light_700 or
        // ws_kit_dark_1200_x1.3, so no picture replaces another.
        const QString name = QStringLiteral("ws_kit_%1_%2%3")
                                 .arg(dark ? QStringLiteral("dark") : QStringLiteral("light"))
                                 .arg(width)
                                 .arg(scale > 1 ? QStringLiteral("_x1.3") : QString());
        EXPECT_FALSE(g.h.savePng(name).isEmpty()) << name.toStdString();
      }
}

// Where the link and the two buttons go for each width, with and without a link.
TEST(WsDialogActionsTest, ArrangementFollowsTheWidthAndTheLink) {
  // The tag is the width, plus "-link" where there is a destructive link. At 400 the link alone
  // decides: with it the arrangement is "split", without it "row".
  struct Case {
    const char* tag;
    const char* arrangement;
  } const cases[] = {{"460-link", "row"}, {"400-link", "split"}, {"359-link", "stacked"},
                     {"400", "row"},      {"359", "stacked"}};
  // The expected arrangements are the same at both scales, so larger text must not move the width
  // limits.
  for (const double scale : {1.0, 1.3}) {
    LookScope look(false, scale);
    Gallery g;
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.tag) + (scale > 1 ? " x1.3" : ""));
      const QString tag = QString::fromLatin1(c.tag);
      // The temporary string behind qPrintable lives until the end of the full statement, long
      // enough for at() to copy the name.
      QQuickItem* actions = g.at(qPrintable("actions-" + tag));
      QQuickItem* confirm = g.at(qPrintable("confirm-" + tag));
      QQuickItem* cancel = g.at(qPrintable("cancel-" + tag));
      ASSERT_TRUE(actions && confirm && cancel);
      EXPECT_EQ(actions->property("arrangement").toString(), QString::fromLatin1(c.arrangement));
      const QRectF box = sceneRect(actions), ok = sceneRect(confirm), no = sceneRect(cancel);
      QRectF link;
      // Searched with itemsNamed because at() would record a failure where no link is expected.
      // With none found the loop doesn't run and the rectangle stays null, which is how the checks
      // below know there is no link.
      for (auto* item : itemsNamed(actions, QStringLiteral("ws-dialog-destructive-link"))) link = sceneRect(item);
      EXPECT_EQ(!link.isNull(), tag.endsWith("-link"));
      // Nothing spills out of the actions' own box, and nothing overlaps.
      for (const QRectF& r : {ok, no, link}) {
        // A null rectangle is never contained in another, so an absent link has to be skipped. The
        // box is grown by half a pixel on each side to allow for rounding.
        if (!r.isNull()) {
          EXPECT_TRUE(box.adjusted(-0.5, -0.5, 0.5, 0.5).contains(r));
        }
      }
      EXPECT_FALSE(ok.intersects(no));
      if (!link.isNull()) {
        EXPECT_FALSE(link.intersects(ok) || link.intersects(no));
      }
      const QString a = QString::fromLatin1(c.arrangement);
      if (a == "row" || a == "split") {
        EXPECT_NEAR(ok.right(), box.right(), 0.5);                // confirm at the end
        // If confirm starts at x = 300, cancel has to end at 290, give or take half a pixel.
        EXPECT_NEAR(no.right() + 10, ok.left(), 0.5);             // cancel just before it
        EXPECT_NEAR(no.center().y(), ok.center().y(), 0.5);       // on one line
        if (!link.isNull() && a == "row") {
          EXPECT_NEAR(link.center().y(), ok.center().y(), 0.5);
        }
        if (!link.isNull() && a == "split") {
          // The buttons share a centre line but may differ in height, so the gap of 8 is measured
          // from the higher top edge; y grows downwards, hence min.
          EXPECT_NEAR(link.bottom() + 8, std::min(ok.top(), no.top()), 0.5);
        }
        EXPECT_FALSE(confirm->property("large").toBool());
      } else {
        // Left edge and width together fix the right edge too. From the top the stack reads link,
        // gap of 10, confirm, gap of 4, cancel.
        EXPECT_NEAR(ok.left(), box.left(), 0.5);                  // full width
        EXPECT_NEAR(ok.width(), box.width(), 0.5);
        EXPECT_TRUE(confirm->property("large").toBool());
        EXPECT_NEAR(no.center().x(), box.center().x(), 0.5);      // cancel centred below
        EXPECT_NEAR(no.top(), ok.bottom() + 4, 0.5);
        if (!link.isNull()) {
          EXPECT_NEAR(link.bottom() + 10, ok.top(), 0.5);
        }
      }
    }
  }
}

TEST(WsDialogActionsTest, TapsReachTheirCallbacksAndAConfirmWithoutOneIsGreyAndDead) {
  Gallery g;
  tapItem(g.at("confirm-460-link"));
  tapItem(g.at("cancel-359"));
  // The link's object name carries no tag, so it is looked up inside its own actions. If it were
  // missing, nothing would be tapped and the comparison below would fail.
  for (auto* item : itemsNamed(g.at("actions-400-link"), QStringLiteral("ws-dialog-destructive-link"))) tapItem(item);
  EXPECT_EQ(calls(g.root), (QStringList{"confirm 460-link", "cancel 359", "remove 400-link"}));

  QQuickItem* dead = g.at("confirm-none");
  EXPECT_FALSE(dead->isEnabled());
  EXPECT_EQ(dead->property("color").value<QColor>(), QColor(0xFFF3F4F6u));  // quiet fill
  tapItem(dead);
  tapItem(dead);
  tapItem(g.at("cancel-none"));
  // Skips the three calls checked above. A call from the dead button would stand before "cancel
  // none", and that last entry shows that taps still arrive.
  EXPECT_EQ(calls(g.root).mid(3), QStringList{"cancel none"});
}

TEST(WsDialogFieldTest, EveryEditAndTheDoneKeyReportTheWholeText) {
  Gallery g;
  QQuickItem* input = g.at("field-input");
  tapItem(input);
  EXPECT_TRUE(input->hasActiveFocus());
  // Keys are sent to the window, not to the field, so the tap above must have given the field
  // focus first.
  typeText(g.h.window(), QStringLiteral("Ab"));
  pressKey(g.h.window(), Qt::Key_Return);
  EXPECT_EQ(calls(g.root), (QStringList{"changed A", "changed Ab", "submitted Ab"}));
}

TEST(WsSearchFieldTest, TheClearButtonShowsWithTextAndClearsToAnEmptyCall) {
  Gallery g;
  EXPECT_FALSE(visibleNamed(g.at("search-empty"), QStringLiteral("ws-search-clear")));
  QQuickItem* filled = g.at("search-filled");
  QQuickItem* clear = itemsNamed(filled, QStringLiteral("ws-search-clear")).value(0);
  ASSERT_NE(clear, nullptr);
  EXPECT_TRUE(clear->isVisible());
  tapItem(itemsNamed(filled, QStringLiteral("ws-search-input")).value(0));
  // The field already holds text, so one key reports "guptas" and not just "s".
  typeText(g.h.window(), QStringLiteral("s"));
  tapItem(clear);
  EXPECT_EQ(filled->property("text").toString(), QString());
  // The same item is asked again after the tap: the button is expected to hide, not to be removed.
  EXPECT_FALSE(clear->isVisible());
  // The brackets make a call with empty text show up as "search []".
  EXPECT_EQ(calls(g.root), (QStringList{"search [guptas]", "search []"}));
}

// The labels, counts and marks of one segmented control or pill row, by segment.
struct Drawn {
  QStringList counts;
  QList<bool> chosen;
};

// Reads segments 0, 1, 2 and so on until an index has no item, so the lists are as long as the
// unbroken run of indices. Comparing them with three expected values therefore checks the number
// of segments as well.
Drawn drawn(QQuickItem* control, const QString& prefix, const QString& countName) {
  Drawn d;
  for (int i = 0;; ++i) {
    const auto items = itemsNamed(control, prefix + QString::number(i));
    if (items.isEmpty()) break;
    d.chosen << items[0]->property("chosen").toBool();
    d.counts << itemsNamed(items[0], countName).value(0)->property("text").toString();
  }
  return d;
}

TEST(WsSegmentsTest, CountsSelectionAndRepeatTaps) {
  Gallery g;
  const Drawn seg = drawn(g.at("segmented"), QStringLiteral("ws-segment-"), QStringLiteral("ws-segment-count"));
  EXPECT_EQ(seg.counts, (QStringList{"12", "9", "0"}));
  EXPECT_EQ(seg.chosen, (QList<bool>{false, true, false}));
  const Drawn pills = drawn(g.at("pills-narrow"), QStringLiteral("ws-pill-"), QStringLiteral("ws-pill-count"));
  EXPECT_EQ(pills.counts, seg.counts);
  EXPECT_EQ(pills.chosen, seg.chosen);
  // An index beyond the list marks nothing.
  EXPECT_EQ(drawn(g.at("segmented-none"), QStringLiteral("ws-segment-"), QStringLiteral("ws-segment-count")).chosen,
            (QList<bool>{false, false, false}));
  EXPECT_EQ(drawn(g.at("pills-wide"), QStringLiteral("ws-pill-"), QStringLiteral("ws-pill-count")).chosen,
            (QList<bool>{false, false, false}));

  // Tapping the selected one calls again with the same index; the views never move the selection.
  tapItem(itemsNamed(g.at("segmented"), QStringLiteral("ws-segment-1")).value(0));
  tapItem(itemsNamed(g.at("segmented"), QStringLiteral("ws-segment-1")).value(0));
  tapItem(itemsNamed(g.at("segmented"), QStringLiteral("ws-segment-2")).value(0));
  tapItem(itemsNamed(g.at("pills-narrow"), QStringLiteral("ws-pill-1")).value(0));
  tapItem(itemsNamed(g.at("pills-narrow"), QStringLiteral("ws-pill-0")).value(0));
  EXPECT_EQ(calls(g.root), (QStringList{"segment 1", "segment 1", "segment 2", "pill 1", "pill 0"}));
  // Segment 2 was tapped last, yet the selection is still 1: the control reports the index and
  // leaves the change to its owner.
  EXPECT_EQ(g.at("segmented")->property("selected").toInt(), 1);
}

TEST(WsSegmentsTest, PillsWrapWhenTheRowIsTooNarrow) {
  Gallery g;
  auto top = [](QQuickItem* pills, int i) {
    return sceneRect(itemsNamed(pills, QStringLiteral("ws-pill-%1").arg(i)).value(0)).top();
  };
  QQuickItem* narrow = g.at("pills-narrow");
  QQuickItem* wide = g.at("pills-wide");
  // y grows downwards, so a greater top means a lower line.
  EXPECT_GT(top(narrow, 2), top(narrow, 0));  // 200 wide: the third pill starts a second line
  EXPECT_EQ(top(wide, 2), top(wide, 0));      // the full card width holds all three
  for (int i = 0; i < 3; ++i)
    EXPECT_LE(sceneRect(itemsNamed(narrow, QStringLiteral("ws-pill-%1").arg(i)).value(0)).right(),
              sceneRect(narrow).right() + 0.5);
  // A label longer than the row gives way; the count stays inside the pill.
  QQuickItem* longRow = g.at("pills-long");
  const QRectF pill = sceneRect(itemsNamed(longRow, QStringLiteral("ws-pill-0")).value(0));
  EXPECT_LE(pill.right(), sceneRect(longRow).right() + 0.5);
  // The count is measured against the pill's own right edge, with no rounding allowance.
  EXPECT_LE(sceneRect(itemsNamed(longRow, QStringLiteral("ws-pill-count")).value(0)).right(), pill.right());
}

TEST(WsMemberIdentityTest, TheBadgeNeedsAtLeast420OfWidth) {
  Gallery g;
  // The two boxes differ by one pixel and sit on either side of the limit, so 420 itself must show
  // the badge.
  EXPECT_FALSE(visibleNamed(g.at("identity-419"), QStringLiteral("ws-member-identity-badge")));
  EXPECT_TRUE(visibleNamed(g.at("identity-420"), QStringLiteral("ws-member-identity-badge")));
  // The e-mail gives way to the badge instead of running under it.
  QQuickItem* box = g.at("identity-420");
  const QRectF email = sceneRect(itemsNamed(box, QStringLiteral("ws-member-identity-email")).value(0));
  const QRectF badge = sceneRect(itemsNamed(box, QStringLiteral("ws-member-identity-badge")).value(0));
  EXPECT_LE(email.right(), badge.left());
  EXPECT_LE(badge.right(), sceneRect(box).right());
}

TEST(WsChoiceListTest, MarksOnlyTheSelectedValueAndReportsEveryTap) {
  Gallery g;
  // Reads the marks in a fixed order, admin then data_operator, so {true, false} means that admin
  // is chosen.
  auto chosen = [&](const char* list) {
    QList<bool> out;
    for (const char* v : {"admin", "data_operator"})
      out << itemsNamed(g.at(list), QStringLiteral("ws-choice-%1").arg(QLatin1String(v))).value(0)->property("chosen").toBool();
    return out;
  };
  EXPECT_EQ(chosen("choices"), (QList<bool>{true, false}));
  EXPECT_EQ(chosen("choices-none"), (QList<bool>{false, false}));
  tapItem(itemsNamed(g.at("choices"), QStringLiteral("ws-choice-admin")).value(0));
  tapItem(itemsNamed(g.at("choices"), QStringLiteral("ws-choice-data_operator")).value(0));
  EXPECT_EQ(calls(g.root), (QStringList{"choice admin", "choice data_operator"}));
  EXPECT_EQ(chosen("choices"), (QList<bool>{true, false}));  // the caller moves the choice, not the list
}

TEST(WsDisclosureTest, TheHeaderOpensAndClosesTheBody) {
  Gallery g;
  QQuickItem* disclosure = g.at("disclosure");
  QQuickItem* header = itemsNamed(disclosure, QStringLiteral("ws-disclosure-header")).value(0);
  // Taken before the first tap, so the last check can show that closing returns the card to
  // exactly this height, within half a pixel.
  const qreal closedHeight = disclosure->height();
  EXPECT_FALSE(visibleNamed(disclosure, QStringLiteral("ws-disclosure-line")));
  EXPECT_FALSE(visibleNamed(disclosure, QStringLiteral("disclosure-text")));
  EXPECT_NEAR(closedHeight, header->height(), 0.5);
  tapItem(header);
  // Opening needs time to finish; without the wait, visibility and height could be read halfway
  // through.
  g.h.settle();
  EXPECT_TRUE(visibleNamed(disclosure, QStringLiteral("ws-disclosure-line")));
  EXPECT_TRUE(visibleNamed(disclosure, QStringLiteral("disclosure-text")));
  // In a card whose bottom is at 200, the text has to end at 184.5 or higher.
  EXPECT_LE(sceneRect(itemsNamed(disclosure, QStringLiteral("disclosure-text")).value(0)).bottom(),
            sceneRect(disclosure).bottom() - 15.5);  // the body's bottom padding stays inside the card
  tapItem(header);
  g.h.settle();
  EXPECT_FALSE(visibleNamed(disclosure, QStringLiteral("ws-disclosure-line")));
  EXPECT_FALSE(visibleNamed(disclosure, QStringLiteral("disclosure-text")));
  EXPECT_NEAR(disclosure->height(), closedHeight, 0.5);
}

}  // namespace ws_kit_views_test
