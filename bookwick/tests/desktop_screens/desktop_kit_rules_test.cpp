// The desktop kit's rules: how a card spaces its children, which taps the buttons, rows, chips and the
// switch take and what they show while busy, a pill's lead, a table's widths, paddings and the tones of
// both themes.
#include "kits/desktop/desktop_ui.h"
#include "kits/base/app_brightness.h"
#include "kits/base/app_colors.h"

#include <QJSEngine>
#include <QJSValue>
#include <gtest/gtest.h>

namespace desktop_kit_rules_test {

using namespace desktop_ui;

// The views and gaps of spaced() as a compact text: "a|8|b".
QString layout(const QList<QString>& views, double gap) {
  QStringList out;
  // An entry is either a gap or a view, told apart by its type. A gap is written as a bare number,
  // so 12.0 becomes 12.
  for (const auto& e : spaced(views, gap)) {
    if (const auto* g = std::get_if<Gap>(&e)) {
      out << QString::number(g->height);
    } else {
      out << std::get<QString>(e);
    }
  }
  return out.join(u'|');
}

TEST(DesktopKitRulesTest, SpacedPutsOneGapBetweenEveryTwoNeighboursAndNoneAtTheEnds) {
  EXPECT_EQ(layout({}, 12), QString());
  EXPECT_EQ(layout({"a"}, 12), "a");
  EXPECT_EQ(spaced(QList<QString>{"a"}, 12).size(), 1);
  EXPECT_EQ(layout({"a", "b"}, 12), "a|12|b");
  EXPECT_EQ(layout({"a", "b", "c"}, 8), "a|8|b|8|c");
  // A gap of zero is still an entry of its own: three views make two gaps whatever the height.
  EXPECT_EQ(layout({"a", "b", "c"}, 0), "a|0|b|0|c");
}

TEST(DesktopKitRulesTest, ButtonsRowsChipsAndTheSwitchTakeTapsByActionAndBusy) {
  struct Case {
    bool action, busy;
    // In order: takes taps, busy, opacity. Taps need an action and no work under way, which leaves
    // the first row alone. The primary button drops to 0.5 whenever it takes no taps; the ghost
    // button stays at 1.0 in all four.
    ControlState primary, ghost;
  } const cases[] = {
      {true, false, {true, false, 1.0}, {true, false, 1.0}},
      {true, true, {false, true, 0.5}, {false, true, 1.0}},
      {false, false, {false, false, 0.5}, {false, false, 1.0}},
      {false, true, {false, true, 0.5}, {false, true, 1.0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "action " << c.action << " busy " << c.busy);
    EXPECT_EQ(primaryButton(c.action, c.busy), c.primary);
    EXPECT_EQ(ghostButton(c.action, c.busy), c.ghost);
    EXPECT_EQ(actionRow(c.action, c.busy), c.ghost);
  }
  EXPECT_TRUE(chipTakesTaps(true));
  EXPECT_FALSE(chipTakesTaps(false));
  // A tap gives the opposite of the shown value; with no one to answer there is nothing to report.
  EXPECT_EQ(toggleTap(true, true), std::optional<bool>(false));
  EXPECT_EQ(toggleTap(false, true), std::optional<bool>(true));
  EXPECT_EQ(toggleTap(true, false), std::nullopt);
  EXPECT_EQ(toggleTap(false, false), std::nullopt);
}

TEST(DesktopKitRulesTest, OnlyAFunctionCountsAsAnAction) {
  QJSEngine js;
  DesktopUi ui;
  // QML hands a callback over as a JavaScript value inside a variant. An invalid variant, a
  // JavaScript null, a string and a plain object must all count as no action.
  const QVariant fn = QVariant::fromValue(js.evaluate(QStringLiteral("(function() {})")));
  for (const QVariant& none : {QVariant(), QVariant::fromValue(QJSValue(QJSValue::NullValue)),
                               QVariant(QStringLiteral("tap")), QVariant::fromValue(js.evaluate("({})"))}) {
    SCOPED_TRACE(none.typeName() ? none.typeName() : "invalid");
    EXPECT_FALSE(ui.primaryButton(none, false).value("takesTaps").toBool());
  }
  EXPECT_TRUE(ui.primaryButton(fn, false).value("takesTaps").toBool());
}

// A switch that is answered reports the flip to the view; one that is not reports nothing and takes no taps.
TEST(DesktopKitRulesTest, ASwitchReportsTheFlipOnlyWhileAnswered) {
  DesktopUi ui;
  EXPECT_EQ(ui.toggleTap(true, true), QVariant(false));
  EXPECT_EQ(ui.toggleTap(false, true), QVariant(true));
  // No report comes as an invalid variant, which the view can tell from false.
  EXPECT_FALSE(ui.toggleTap(true, false).isValid());
  EXPECT_TRUE(ui.toggleTakesTaps(true));
  EXPECT_FALSE(ui.toggleTakesTaps(false));
}

TEST(DesktopKitRulesTest, APillWithADotShowsNoIcon) {
  EXPECT_EQ(pillLead(true, true), PillLead::Dot);
  EXPECT_EQ(pillLead(true, false), PillLead::Dot);
  EXPECT_EQ(pillLead(false, true), PillLead::Icon);
  EXPECT_EQ(pillLead(false, false), PillLead::None);
}

TEST(DesktopKitRulesTest, FramesAndHeaderGaps) {
  // The second number is the corner radius, 12 with a border and 11 without, as the views test
  // reads it from the drawn row.
  EXPECT_EQ(actionRowFrame(true), (RowFrame{1, 12, 14}));
  EXPECT_EQ(actionRowFrame(false), (RowFrame{0, 11, 13}));
  // 16 beside a page header's trailing view, 12 beside a card header's, and 0 where nothing
  // trails, so the title keeps the full width.
  EXPECT_EQ(trailingGap(true, true), 16);
  EXPECT_EQ(trailingGap(false, true), 12);
  EXPECT_EQ(trailingGap(true, false), 0);
  EXPECT_EQ(trailingGap(false, false), 0);
}

TEST(DesktopKitRulesTest, FixedColumnsKeepTheirWidthAndTheOthersShareWhatIsLeft) {
  using W = std::optional<double>;
  struct Case {
    const char* name;
    // An empty optional is a flexible column. In the mixed case 600 less 120 and 80 leaves 400, so
    // 200 for each of the two. Where the fixed columns need 700 of 500, the flexible one gets 0
    // instead of a negative width and the fixed ones do not shrink.
    QList<W> fixed;
    double total;
    QList<double> expected;
  } const cases[] = {
      {"all flexible", {W{}, W{}, W{}, W{}}, 400, {100, 100, 100, 100}},
      {"mixed", {W{120}, W{}, W{80}, W{}}, 600, {120, 200, 80, 200}},
      {"all fixed", {W{50}, W{70}}, 600, {50, 70}},
      {"fixed wider than the row", {W{300}, W{}, W{400}}, 500, {300, 0, 400}},
      {"none", {}, 300, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(columnWidths(c.fixed, c.total), c.expected);
  }
  // From QML: a number is fixed, anything else flexible.
  DesktopUi ui;
  // The first column alone is fixed, which leaves 300 for three. Were the text 80 taken for a
  // number, the result would be 100, 110, 80, 110.
  EXPECT_EQ(ui.columnWidths({QVariant(100), QVariant(), QVariant(QStringLiteral("80")), QVariant(-5)}, 400),
            (QVariantList{100.0, 100.0, 100.0, 100.0}));
}

TEST(DesktopKitRulesTest, PaddingsAsCallersGiveThem) {
  // The sides are left, top, right, bottom. The second argument steps in when the value is neither
  // a number nor a map; a side that a map does not name is 0, as the right one is with left 6 and
  // v 2.
  EXPECT_EQ(insets(QVariant(20), 5), (Insets{20, 20, 20, 20}));
  EXPECT_EQ(insets(QVariantMap{{"h", 16}, {"v", 10}}, 5), (Insets{16, 10, 16, 10}));
  EXPECT_EQ(insets(QVariantMap{{"left", 1}, {"top", 2}, {"right", 3}, {"bottom", 4}}, 5), (Insets{1, 2, 3, 4}));
  EXPECT_EQ(insets(QVariantMap{{"left", 6}, {"v", 2}}, 5), (Insets{6, 2, 0, 2}));
  EXPECT_EQ(insets(QVariant(), 5), (Insets{5, 5, 5, 5}));
  EXPECT_EQ(insets(QVariant(QStringLiteral("wide")), 5), (Insets{5, 5, 5, 5}));
}

TEST(DesktopKitRulesTest, TonesOfEachTheme) {
  struct Case {
    Tone tone;
    QRgb light, dark;
  } const cases[] = {
      {Tone::Text, 0xFF1A1A2E, 0xFFE8E8ED}, {Tone::Line, 0xFFE5E7EB, 0xFF2C2C3A},
      {Tone::Surface, 0xFFFFFFFF, 0xFF1E1E2A}, {Tone::Chip, 0xFFF3F4F6, 0xFF252535},
      {Tone::Accent, 0xFF1A6FD8, 0xFF1A6FD8}, {Tone::On, 0xFF16A34A, 0xFF16A34A},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(tone(c.tone, false).rgba(), c.light) << int(c.tone);
    EXPECT_EQ(tone(c.tone, true).rgba(), c.dark) << int(c.tone);
  }
  EXPECT_EQ(tone(Tone::Muted, false), AppColors::textSecondaryFor(false));
  EXPECT_EQ(tone(Tone::Muted, true), AppColors::textSecondaryFor(true));
  // Links and muted text read at 4.5:1 on the card in both themes.
  for (const bool dark : {false, true}) {
    EXPECT_GE(AppColors::contrast(tone(Tone::Link, dark), tone(Tone::Surface, dark)), 4.5) << dark;
    EXPECT_GE(AppColors::contrast(tone(Tone::Muted, dark), tone(Tone::Chip, dark)), 4.5) << dark;
  }
  // The singleton follows the app's brightness.
  DesktopUi ui;
  int changes = 0;
  QObject::connect(&ui, &DesktopUi::changed, [&] { ++changes; });
  // From a light start the two switches make two changes; more than one signal for a switch is
  // allowed. The brightness is shared by the process, so ending on light also leaves it light for
  // later tests.
  AppBrightness::instance().set(AppBrightness::Brightness::Dark);
  EXPECT_EQ(ui.surface().rgba(), 0xFF1E1E2Au);
  AppBrightness::instance().set(AppBrightness::Brightness::Light);
  EXPECT_EQ(ui.surface().rgba(), 0xFFFFFFFFu);
  EXPECT_GE(changes, 2);
}

}  // namespace desktop_kit_rules_test
