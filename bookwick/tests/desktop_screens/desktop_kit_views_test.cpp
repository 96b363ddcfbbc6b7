// The desktop kit's views as drawn: a card's gaps, the buttons' busy and disabled looks and the taps they
// ignore, the switch that only reports, a pill's dot, a fact strip's rules, a stat row's ellipsis, a
// table's columns lining up, and the tones following the theme while a caller's colours stay. The gallery
// draws every view in light and dark, 1000 and 1440 wide, at text scale 1.0 and 1.3.
#include "kits/base/app_brightness.h"
#include "tests/account_screens/kit_taps.h"
#include "tests/support/qml_harness.h"
#include "tests/support/text_contrast.h"

#include <QFile>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace desktop_kit_views_test {

using namespace Qt::StringLiterals;

// Loads a few lines of QML using the kit inside a page-coloured host that counts taps (`taps`) and keeps
// what a switch reported (`reported`).
class KitHost {
 public:
  QObject* load(const QString& body, QSize size = QSize(700, 500)) {
    // Each load writes a file with a new name, Host1.qml, then Host2.qml, because the QML engine
    // keeps a compiled component by its address and could serve the earlier text again under the
    // same name.
    QFile f(dir_.filePath(u"Host%1.qml"_s.arg(++count_)));
    if (!f.open(QIODevice::WriteOnly)) return nullptr;
    // The body goes inside the host's own document, so it can reach the id host and call tap() and
    // report(). A report builds a new array instead of pushing into the old one, since a change
    // inside an array does not count as a change of the property.
    f.write(("import QtQuick\nimport Velmora\nimport Velmora.Account\nimport Velmora.DesktopWidgets\n"
             "Rectangle { id: host; color: AppColors.background\n"
             "  property int taps: 0\n  property var reported: []\n"
             "  function tap() { taps = taps + 1 }\n"
             "  function report(v) { reported = reported.concat([v]) }\n" +
             body + "\n}\n")
                .toUtf8());
    // Closed before the load, so that the whole text has reached the file the engine reads.
    f.close();
    // Stepping is switched on before the load, so that animations starting with the scene are
    // covered. The settles after it leave positions and sizes ready to be read.
    harness.stepAnimations();
    QObject* root = harness.load(QUrl::fromLocalFile(f.fileName()), {}, size);
    harness.settle(60);
    harness.settleLayout();
    return root;
  }
  // Null when no object has the name, or when the one found is not an item.
  QQuickItem* item(const QString& name) const { return qobject_cast<QQuickItem*>(harness.find(name)); }
  // Items named `name` under `under`, in drawing order.
  static QList<QQuickItem*> named(QQuickItem* under, const QString& name) {
    QList<QQuickItem*> out;
    // Depth first, a parent before its children, so the first hit is the one that one() returns. A
    // null start gives an empty list, and one() then gives null.
    const std::function<void(QQuickItem*)> walk = [&](QQuickItem* i) {
      if (i->objectName() == name) out << i;
      for (auto* c : i->childItems()) walk(c);
    };
    if (under) walk(under);
    return out;
  }
  static QQuickItem* one(QQuickItem* under, const QString& name) { return named(under, name).value(0); }
  int taps() const { return harness.root()->property("taps").toInt(); }
  QVariantList reported() const { return harness.root()->property("reported").toList(); }

  QmlHarness harness;

 private:
  QTemporaryDir dir_;
  int count_ = 0;
};

TEST(DesktopKitViewsTest, ACardShowsGapsOnlyBetweenItsShownChildren) {
  KitHost k;
  ASSERT_TRUE(k.load(uR"(
    Column {
      x: 20; y: 20; width: 400; spacing: 20
      DCard { objectName: "one"; width: 400; padding: 20; gap: 10
        Rectangle { objectName: "a"; width: 50; height: 30 } }
      DCard { objectName: "three"; width: 400; padding: ({ h: 24, v: 16 }); gap: 10
        Rectangle { objectName: "b"; width: 50; height: 30 }
        Rectangle { objectName: "hidden"; width: 50; height: 30; visible: false }
        DDivider { objectName: "rule" }
        Rectangle { objectName: "c"; width: 50; height: 40 } }
      DCard { objectName: "none"; width: 400 }
    })"_s));
  auto* one = k.item(u"one"_s);
  auto* three = k.item(u"three"_s);
  ASSERT_TRUE(one && three);
  EXPECT_EQ(KitHost::one(one, u"dCardColumn"_s)->property("gapCount").toInt(), 0);
  EXPECT_EQ(k.item(u"a"_s)->y(), 0);
  // The child's 30 with the padding of 20 above and below makes 70, with no gap added.
  EXPECT_EQ(one->height(), 30 + 2 * 20);
  // Three shown children: exactly two gaps; the hidden one takes none; the divider spans the card.
  EXPECT_EQ(KitHost::one(three, u"dCardColumn"_s)->property("gapCount").toInt(), 2);
  EXPECT_EQ(k.item(u"b"_s)->y(), 0);
  EXPECT_EQ(k.item(u"rule"_s)->y(), 30 + 10);
  EXPECT_EQ(k.item(u"c"_s)->y(), 30 + 10 + 1 + 10);
  // Padding 16, b 30, gap 10, rule 1, gap 10, c 40 and padding 16 make 123. Had the hidden child
  // left a gap behind, it would be 133.
  EXPECT_EQ(three->height(), 16 + 30 + 10 + 1 + 10 + 40 + 16);
  // The divider takes the inner width, 400 less 24 on either side, so 352, while b keeps its own
  // 50.
  EXPECT_EQ(k.item(u"rule"_s)->width(), 400 - 2 * 24);
  EXPECT_EQ(k.item(u"b"_s)->width(), 50);
  // Without children there is no gap either; the height is just the padding, above and below, that
  // a card has when none is given.
  EXPECT_EQ(k.item(u"none"_s)->height(), 40);
  // Showing the hidden child puts a third gap in.
  k.item(u"hidden"_s)->setVisible(true);
  k.harness.settle(30);
  k.harness.settleLayout();  // the card's column places its children in the layout pass
  EXPECT_EQ(KitHost::one(three, u"dCardColumn"_s)->property("gapCount").toInt(), 3);
  // The child now shown stands between b and the rule, at 30 + 10. Its height of 30 and one more
  // gap of 10 take the card from 123 to 163.
  EXPECT_EQ(k.item(u"hidden"_s)->y(), 40);
  EXPECT_EQ(three->height(), 16 + 30 + 10 + 30 + 10 + 1 + 10 + 40 + 16);
  EXPECT_TRUE(k.harness.warnings().isEmpty()) << k.harness.warnings().join('\n').toStdString();
}

TEST(DesktopKitViewsTest, APrimaryButtonBusyOrWithoutActionIsHalfTransparentAndIgnoresTaps) {
  KitHost k;
  ASSERT_TRUE(k.load(uR"(
    Column {
      x: 20; y: 20; spacing: 12
      VButton { role: VButton.Primary; look: DLooks.primary; objectName: "busy"; text: "Sync now"; iconName: "refresh"; onTapped: host.tap(); busy: true }
      VButton { role: VButton.Primary; look: DLooks.primary; objectName: "idle"; text: "Sync now"; iconName: "refresh"; onTapped: host.tap() }
      VButton { role: VButton.Primary; look: DLooks.primary; objectName: "noAction"; text: "Sync now"; iconName: "refresh"; active: false }
    })"_s));
  struct Case {
    const char* name;
    double alpha;
    bool spinner;
    // The tap counter runs on through the cases, so the button that answers comes last: a tap
    // wrongly taken by one of the first two would show as 1 where 0 is expected.
    int tapsAfter;
  } const cases[] = {{"busy", 0.5, true, 0}, {"noAction", 0.5, false, 0}, {"idle", 1.0, false, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto* button = k.item(QString::fromLatin1(c.name));
    ASSERT_TRUE(button);
    const QColor fill = KitHost::one(button, u"dPrimaryFace"_s)->property("color").value<QColor>();
    // The half transparency lies in the fill's alpha, and the tolerance covers its rounding: 128
    // of 255 is 0.502. The next check leaves the alpha byte out and expects the same blue in all
    // three states.
    EXPECT_NEAR(fill.alphaF(), c.alpha, 0.01);
    EXPECT_EQ(fill.rgb() & 0xFFFFFF, 0x1A6FD8u);
    EXPECT_EQ(KitHost::one(button, u"dButtonSpinner"_s)->isVisible(), c.spinner);
    // The spinner takes the icon's place, so one of the two is visible at a time, while the label
    // stays.
    EXPECT_EQ(KitHost::one(button, u"dButtonIcon"_s)->isVisible(), !c.spinner);
    EXPECT_EQ(KitHost::one(button, u"dButtonLabel"_s)->property("text").toString(), u"Sync now"_s);
    tapItem(button);
    k.harness.settle(20);
    EXPECT_EQ(k.taps(), c.tapsAfter);
  }
  EXPECT_TRUE(k.harness.warnings().isEmpty()) << k.harness.warnings().join('\n').toStdString();
}

TEST(DesktopKitViewsTest, AGhostButtonWithoutActionLooksEnabledButIgnoresTaps) {
  KitHost k;
  ASSERT_TRUE(k.load(uR"(
    Column {
      x: 20; y: 20; spacing: 12
      VButton { role: VButton.Secondary; look: DLooks.ghost; objectName: "none"; text: "Re-check"; iconName: "refresh"; active: false }
      VButton { role: VButton.Secondary; look: DLooks.ghost; objectName: "live"; text: "Re-check"; iconName: "refresh"; onTapped: host.tap() }
      VButton { role: VButton.Secondary; look: DLooks.ghost; objectName: "busy"; text: "Re-check"; iconName: "refresh"; onTapped: host.tap(); busy: true; color: AppColors.error }
    })"_s));
  auto* none = k.item(u"none"_s);
  auto* live = k.item(u"live"_s);
  auto* busy = k.item(u"busy"_s);
  // Nine comparisons, three parts by three properties, each against the live button and not a
  // fixed value, so the two must look alike whatever colours the theme has.
  for (const char* part : {"dGhostFace", "dButtonLabel", "dButtonIcon"})
    for (const char* prop : {"color", "opacity", "visible"})
      EXPECT_EQ(KitHost::one(none, QString::fromLatin1(part))->property(prop),
                KitHost::one(live, QString::fromLatin1(part))->property(prop))
          << part << "." << prop;
  // The border is a grouped property, reached as an object that holds the colour.
  EXPECT_EQ(KitHost::one(none, u"dGhostFace"_s)->property("border").value<QObject*>()->property("color"),
            KitHost::one(live, u"dGhostFace"_s)->property("border").value<QObject*>()->property("color"));
  EXPECT_EQ(none->opacity(), 1.0);
  // These two are tapped before the live button, and the count must still be 0. The tap on the
  // live one afterwards shows that taps are counted at all.
  tapItem(none);
  tapItem(busy);
  k.harness.settle(20);
  EXPECT_EQ(k.taps(), 0);
  // Busy: the ring in the content colour instead of the icon, the label stays.
  auto* ring = KitHost::one(busy, u"dButtonSpinner"_s);
  EXPECT_TRUE(ring->isVisible());
  // The button was given AppColors.error as its colour, and the ring must follow it.
  EXPECT_EQ(ring->property("color").value<QColor>(), QColor(0xD3, 0x2F, 0x2F));
  EXPECT_FALSE(KitHost::one(busy, u"dButtonIcon"_s)->isVisible());
  tapItem(live);
  k.harness.settle(20);
  EXPECT_EQ(k.taps(), 1);
  EXPECT_TRUE(k.harness.warnings().isEmpty()) << k.harness.warnings().join('\n').toStdString();
}

// The value flows one way, in from the caller, and a tap merely reports the opposite. A switch
// drawn on therefore reports false and stays on until the caller sets the value.
TEST(DesktopKitViewsTest, ASwitchReportsTheNegationAndMovesOnlyWhenTheCallerSaysSo) {
  KitHost k;
  ASSERT_TRUE(k.load(uR"(
    Column {
      x: 20; y: 20; spacing: 12
      DToggle { objectName: "on"; value: true; changeActive: true; onToggled: (v) => host.report(v) }
      DToggle { objectName: "off"; value: false; changeActive: true; onToggled: (v) => host.report(v) }
      DToggle { objectName: "mute"; value: true }
    })"_s));
  auto* on = k.item(u"on"_s);
  // The position before the tap is the mark for two checks: the same after the tap, smaller once
  // the value has changed.
  const double knobX = KitHost::one(on, u"dToggleKnob"_s)->x();
  tapItem(on);
  // Long enough for a slide to show, had one started.
  k.harness.settle(200);
  EXPECT_EQ(k.reported(), (QVariantList{false}));
  // Nothing moved: the caller did not draw it again.
  EXPECT_TRUE(on->property("value").toBool());
  EXPECT_EQ(KitHost::one(on, u"dToggleKnob"_s)->x(), knobX);
  EXPECT_EQ(KitHost::one(on, u"dToggleTrack"_s)->property("color").value<QColor>(), QColor(0x16, 0xA3, 0x4A));
  tapItem(k.item(u"off"_s));
  k.harness.settle(20);
  EXPECT_EQ(k.reported(), (QVariantList{false, true}));
  tapItem(k.item(u"mute"_s));
  k.harness.settle(20);
  // The switch without changeActive adds no report, so the two earlier ones are all there is.
  EXPECT_EQ(k.reported().size(), 2);
  // Drawn again with the new value, the knob slides to the left on the line tone.
  on->setProperty("value", false);
  k.harness.settle(300);
  EXPECT_LT(KitHost::one(on, u"dToggleKnob"_s)->x(), knobX);
  EXPECT_EQ(KitHost::one(on, u"dToggleTrack"_s)->property("color").value<QColor>(), QColor(0xE5, 0xE7, 0xEB));
  EXPECT_TRUE(k.harness.warnings().isEmpty()) << k.harness.warnings().join('\n').toStdString();
}

TEST(DesktopKitViewsTest, APillWithDotAndIconShowsOnlyTheDot) {
  KitHost k;
  ASSERT_TRUE(k.load(uR"(
    Row {
      x: 20; y: 20; spacing: 12
      DPill { objectName: "both"; label: "Connected"; dot: true; icon: "check"; background: "#DCFCE7"; foreground: "#166534" }
      DPill { objectName: "icon"; label: "Connected"; icon: "check"; background: "#DCFCE7"; foreground: "#166534" }
      DPill { objectName: "plain"; label: "Connected" }
    })"_s));
  struct Case {
    const char* name;
    // The first pill is given an icon name as well and must still hide the icon: the dot has
    // precedence, as in pillLead().
    bool dot, icon;
  } const cases[] = {{"both", true, false}, {"icon", false, true}, {"plain", false, false}};
  for (const auto& c : cases) {
    auto* pill = k.item(QString::fromLatin1(c.name));
    EXPECT_EQ(KitHost::one(pill, u"dPillDot"_s)->isVisible(), c.dot) << c.name;
    EXPECT_EQ(KitHost::one(pill, u"dPillIcon"_s)->isVisible(), c.icon) << c.name;
  }
  // The dot takes the pill's foreground, not a tone of the kit.
  EXPECT_EQ(KitHost::one(k.item(u"both"_s), u"dPillDot"_s)->property("color").value<QColor>(), QColor(0x16, 0x65, 0x34));
}

TEST(DesktopKitViewsTest, ActionRowsChipsAndLinksTakeTapsOnlyWithAnActionAndNotWhileBusy) {
  KitHost k;
  ASSERT_TRUE(k.load(uR"(
    Column {
      x: 20; y: 20; width: 500; spacing: 8
      DActionRow { objectName: "row"; width: 500; icon: "refresh"; title: "Clean up"; subtitle: "Remove vouchers deleted in Tally"; tint: AppColors.iconBgBlue; accent: AppColors.brandInk; tapActive: true; onTapped: host.tap(); chevron: true; bordered: true }
      DActionRow { objectName: "busyRow"; width: 500; icon: "refresh"; title: "Clean up"; subtitle: "Working"; tint: AppColors.iconBgBlue; accent: AppColors.brandInk; tapActive: true; onTapped: host.tap(); busy: true }
      DChip { objectName: "plainChip"; label: "5 min" }
      DChip { objectName: "liveChip"; label: "10 min"; dropdown: true; tapActive: true; onTapped: host.tap() }
      DTextLink { objectName: "link"; label: "Open set-up guide"; tapActive: true; onTapped: host.tap() }
    })"_s));
  auto* row = k.item(u"row"_s);
  // The bordered row has the larger radius, 12 against 11, as actionRowFrame() gives them.
  EXPECT_EQ(KitHost::one(row, u"dActionRowFace"_s)->property("radius").toDouble(), 12);
  EXPECT_TRUE(KitHost::one(row, u"dActionRowChevron"_s)->isVisible());
  auto* busyRow = k.item(u"busyRow"_s);
  EXPECT_EQ(KitHost::one(busyRow, u"dActionRowFace"_s)->property("radius").toDouble(), 11);
  // The spinner stands in for the whole icon chip, and the title stays.
  EXPECT_TRUE(KitHost::one(busyRow, u"dActionRowSpinner"_s)->isVisible());
  EXPECT_FALSE(KitHost::one(busyRow, u"dIconChip"_s)->isVisible());
  EXPECT_EQ(KitHost::one(busyRow, u"dActionRowTitle"_s)->property("text").toString(), u"Clean up"_s);
  // The busy row has a tap handler that must not be called; the plain chip has none, and its tap
  // area is not even visible.
  tapItem(busyRow);
  tapItem(k.item(u"plainChip"_s));
  k.harness.settle(20);
  EXPECT_EQ(k.taps(), 0);
  EXPECT_FALSE(KitHost::one(k.item(u"plainChip"_s), u"dChipTap"_s)->isVisible());
  EXPECT_TRUE(KitHost::one(k.item(u"liveChip"_s), u"dChipArrow"_s)->isVisible());
  tapItem(row);
  tapItem(k.item(u"liveChip"_s));
  tapItem(k.item(u"link"_s));
  k.harness.settle(20);
  EXPECT_EQ(k.taps(), 3);
  EXPECT_TRUE(k.harness.warnings().isEmpty()) << k.harness.warnings().join('\n').toStdString();
}

TEST(DesktopKitViewsTest, FactsStatsAndTableShareTheirWidth) {
  KitHost k;
  ASSERT_TRUE(k.load(uR"(
    Column {
      x: 20; y: 20; width: 600; spacing: 12
      DFactStrip { objectName: "single"; width: 600; facts: ListModel { ListElement { label: "Last sync"; value: "Today" } } }
      DFactStrip { objectName: "three"; width: 600
        facts: ListModel {
          ListElement { label: "Ledgers"; value: "412" }
          ListElement { label: "Vouchers"; value: "18,204" }
          ListElement { label: "Items"; value: "96" }
        }
      }
      DStatRow { objectName: "stat"; width: 260; icon: "building"; label: "Company"; value: "Sahyadri Trading and Distribution Company of Western Maharashtra" }
      DTableHead { objectName: "head"; width: 600
        columns: ListModel {
          ListElement { label: "WHEN"; fixedWidth: 140; align: Text.AlignLeft; cellWidth: -1 }
          ListElement { label: "WHAT"; fixedWidth: -1; align: Text.AlignLeft; cellWidth: -1 }
          ListElement { label: "ROWS"; fixedWidth: 80; align: Text.AlignRight; cellWidth: -1 }
          ListElement { label: "RESULT"; fixedWidth: -1; align: Text.AlignLeft; cellWidth: -1 }
        }
      }
      DTableRow { objectName: "line"; width: 600
        DCell { text: "Today 10:42"; cellWidth: 140 }
        DCell { text: "Full sync" }
        DCell { text: "18,204"; cellWidth: 80; align: Text.AlignRight }
        DCell { text: "Done"; weight: Font.DemiBold; color: AppColors.successFg } }
    })"_s));
  auto* single = k.item(u"single"_s);
  const auto rulesOne = KitHost::named(single, u"dFactRule"_s);
  // The rule is part of the fact, so a strip of one has it too, but hidden. The strip of three
  // shows it on the second and the third fact: two rules for the two boundaries, none for the
  // first.
  ASSERT_EQ(rulesOne.size(), 1);
  EXPECT_FALSE(rulesOne[0]->isVisible());
  const auto facts = KitHost::named(k.item(u"three"_s), u"dFact"_s);
  ASSERT_EQ(facts.size(), 3);
  QList<bool> ruled;
  for (auto* f : facts) {
    // Three facts share the 600 evenly.
    EXPECT_EQ(f->width(), 200);
    ruled << KitHost::one(f, u"dFactRule"_s)->isVisible();
  }
  EXPECT_EQ(ruled, (QList<bool>{false, true, true}));
  // The label stays whole, the value is cut on one line.
  auto* stat = k.item(u"stat"_s);
  auto* label = KitHost::one(stat, u"dStatLabel"_s);
  auto* value = KitHost::one(stat, u"dStatValue"_s);
  EXPECT_FALSE(label->property("truncated").toBool());
  // At least the width its text asks for: the label is not squeezed, and the long value gives way
  // instead.
  EXPECT_GE(label->width(), label->implicitWidth());
  EXPECT_TRUE(value->property("truncated").toBool());
  EXPECT_EQ(value->property("lineCount").toInt(), 1);
  // The row begins at 20 and is 260 wide, so the value must end by 280; half a pixel is allowed
  // for rounding.
  EXPECT_LE(value->mapToScene(QPointF(value->width(), 0)).x(), 20 + 260 + 0.5);
  // The row's cells stand under the heading's columns.
  const auto heads = KitHost::named(k.item(u"head"_s), u"dTableHeadLabel"_s);
  const auto cells = KitHost::named(k.item(u"line"_s), u"dCell"_s);
  ASSERT_EQ(heads.size(), 4);
  ASSERT_EQ(cells.size(), 4);
  // 140 and 80 are fixed, and the 380 left of 600 goes in halves to the two flexible columns, 190
  // each. The heading marks a flexible column with -1 while the row's cells leave cellWidth out,
  // and both must arrive at the same widths.
  const QList<double> widths{140, 190, 80, 190};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(heads[i]->width(), widths[i]) << i;
    EXPECT_EQ(cells[i]->width(), widths[i]) << i;
    // Columns of equal width could still be shifted against each other, so the left edges are
    // compared in scene coordinates.
    EXPECT_EQ(heads[i]->mapToScene(QPointF()).x(), cells[i]->mapToScene(QPointF()).x()) << i;
  }
  EXPECT_EQ(cells[3]->property("color").value<QColor>(), AppColors::successFgFor(false));
  EXPECT_TRUE(k.harness.warnings().isEmpty()) << k.harness.warnings().join('\n').toStdString();
}

TEST(DesktopKitViewsTest, HeadersLeaveRoomForATrailingViewOnlyWhenGiven) {
  KitHost k;
  ASSERT_TRUE(k.load(uR"(
    Column {
      x: 20; y: 20; width: 600; spacing: 12
      DPageHeader { objectName: "bare"; width: 600; title: "Sync Process"; subtitle: "Pull your books from Tally on this PC and keep the cloud copy current." }
      DPageHeader { objectName: "with"; width: 600; title: "Sync Process"; subtitle: "Pull your books."
        trailing: DPill { objectName: "guidePill"; label: "Set-up guide"; icon: "help" } }
      DCardHeader { objectName: "card"; width: 600; title: "SYNC HISTORY"; trailing: DChip { objectName: "cardChip"; label: "Last 20" } }
    })"_s));
  // Nothing trails here, so no gap is taken off and the title has all 600.
  EXPECT_EQ(KitHost::one(k.item(u"bare"_s), u"dPageTitle"_s)->width(), 600);
  auto* pill = k.item(u"guidePill"_s);
  ASSERT_TRUE(pill);
  EXPECT_EQ(pill->mapToScene(QPointF(pill->width(), 0)).x(), 20 + 600);
  // The pill's width is read from the item, since it depends on the font. The title gets what the
  // pill and a gap of 16 leave; the card header below keeps a gap of 12.
  EXPECT_EQ(KitHost::one(k.item(u"with"_s), u"dPageTitle"_s)->width(), 600 - 16 - pill->width());
  auto* chip = k.item(u"cardChip"_s);
  EXPECT_EQ(KitHost::one(k.item(u"card"_s), u"dCardTitle"_s)->width(), 600 - 12 - chip->width());
  EXPECT_TRUE(k.harness.warnings().isEmpty()) << k.harness.warnings().join('\n').toStdString();
}

TEST(DesktopKitViewsTest, SwitchingTheThemeChangesTheKitsTonesButNotTheCallersColours) {
  KitHost k;
  ASSERT_TRUE(k.load(uR"(
    Column {
      x: 20; y: 20; width: 400; spacing: 12
      DCard { objectName: "card"; width: 400; DSectionLabel { objectName: "label"; text: "DATA CONTROLS" } }
      DPill { objectName: "pill"; label: "Live"; background: "#DCFCE7"; foreground: "#166534" }
      DIconChip { objectName: "chip"; icon: "cloud"; background: "#DBEAFE"; iconColor: "#1D4ED8" }
    })"_s));
  // Looks the item up and reads its colour on each call, so a check after a switch sees the colour
  // of that moment.
  auto colour = [&](const char* name, const char* prop = "color") {
    return k.item(QString::fromLatin1(name))->property(prop).value<QColor>();
  };
  EXPECT_EQ(colour("card"), QColor(Qt::white));
  AppBrightness::instance().set(AppBrightness::Brightness::Dark);
  k.harness.settle(30);
  // The card and the label follow the theme, while the pill and the icon chip keep the very
  // colours written in the QML above.
  EXPECT_EQ(colour("card"), QColor(0x1E, 0x1E, 0x2A));
  EXPECT_EQ(colour("label"), AppColors::textSecondaryFor(true));
  EXPECT_EQ(colour("pill"), QColor(0xDC, 0xFC, 0xE7));
  EXPECT_EQ(colour("chip"), QColor(0xDB, 0xEA, 0xFE));
  EXPECT_EQ(KitHost::one(k.item(u"chip"_s), u"dIconChipIcon"_s)->property("color").value<QColor>(), QColor(0x1D, 0x4E, 0xD8));
  // Switched back both to see the tone return and to leave the shared brightness light for the
  // tests after this one.
  AppBrightness::instance().set(AppBrightness::Brightness::Light);
  k.harness.settle(30);
  EXPECT_EQ(colour("label"), AppColors::textSecondaryFor(false));
}

TEST(DesktopKitViewsTest, GalleryOfEveryViewLightAndDark) {
  const QUrl url = QUrl::fromLocalFile(QStringLiteral(VELMORA_DESKTOP_KIT_TEST_DIR "/DesktopKitGallery.qml"));
  // Two themes, two widths and two text scales make eight galleries, each with a harness of its
  // own.
  for (const bool dark : {false, true})
    for (const int width : {1000, 1440})
      for (const double scale : {1.0, 1.3}) {
        SCOPED_TRACE(testing::Message() << dark << " " << width << " " << scale);
        // Declared before the harness, so the look is still in force while the harness is
        // destroyed.
        LookScope look(dark, scale);
        QmlHarness h;
        h.stepAnimations();
        QObject* root = h.load(url, {}, QSize(width, 1000));
        ASSERT_NE(root, nullptr) << h.warnings().join('\n').toStdString();
        h.settle(300);
        auto* content = h.window()->contentItem();
        // Every view of the kit is on the page, and nothing reaches past the right edge.
        for (const char* view : {"dSectionLabel", "dCard", "dPill", "dGhostButton", "dPrimaryButton", "dIconChip",
                                 "dActionRow", "dStatRow", "dChip", "dToggle", "dPageHeader", "dCardHeader",
                                 "dTextLink", "dDivider", "dFact", "dFactStrip", "dTableHead", "dTableRow", "dCell",
                                 "dEmptyNote"}) {
          const auto found = KitHost::named(content, QString::fromLatin1(view));
          // An empty list would pass the edge check below without a single item looked at, so it
          // is a failure of its own.
          EXPECT_FALSE(found.isEmpty()) << view;
          // The right edge is taken in the scene, because an item's own x counts from its parent.
          // Half a pixel is allowed for fractional sizes.
          for (auto* item : found)
            EXPECT_LE(item->mapToScene(QPointF(item->width(), 0)).x(), width + 0.5) << view;
        }
        const auto report = text_contrast::measure(h.window());
        // A page without text would have no faults either; more than 20 measurements show that the
        // contrast check had something to work on.
        EXPECT_GT(report.measured, 20);
        EXPECT_TRUE(report.faults.empty()) << report.describe().join('\n').toStdString();
        // Dark, 1440 wide and at scale 1.3 this gives desktop_kit_dark_1440_x1.3; at scale 1.0 the
        // last part is empty.
        const QString name = u"desktop_kit_%1_%2%3"_s.arg(dark ? u"dark"_s : u"light"_s)
                                 .arg(width)
                                 .arg(scale > 1 ? u"_x1.3"_s : QString());
        EXPECT_FALSE(h.savePng(name).isEmpty());
        EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
      }
}

}  // namespace desktop_kit_views_test
