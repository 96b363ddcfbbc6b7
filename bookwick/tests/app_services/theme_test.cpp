// Theme: the stored font scale snaps to a preset, the theme mode reads only exact words, styles follow
// the brightness record and the font scale, and views rebind when the scale changes.
#include "platform/preferences_store.h"
#include "kits/base/app_brightness.h"
#include "kits/base/app_colors.h"
#include "kits/base/app_shadows.h"
#include "kits/base/app_theme.h"
#include "kits/base/app_typography.h"
#include "kits/base/font_scale_notifier.h"
#include "kits/base/theme_mode_notifier.h"
#include "tests/support/qml_harness.h"
#include "tests/support/test_support.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace theme_test {

using testing_support::run;

class ThemeTest : public ::testing::Test {
 protected:
  ~ThemeTest() override {
    run(FontScaleNotifier::instance().setScale(1.0));
    ThemeModeNotifier::instance().publish(ThemeModeNotifier::Mode::System);
    AppBrightness::instance().set(AppBrightness::Brightness::Light);
  }
  MemoryPreferencesStore prefs;
  ScopedPreferences scoped{prefs};
};

TEST_F(ThemeTest, StoredFontScaleSnapsToAPreset) {
  struct Row {
    std::optional<QVariant> stored;
    double expected;
  };
  const Row rows[] = {
      {std::nullopt, 1.0},
      {QVariant(1.149), 1.15},
      {QVariant(1.2), 1.0},
      {QVariant(0.85), 0.85},
      {QVariant(0.8401), 0.85},
      {QVariant(1.3), 1.3},
      {QVariant(QStringLiteral("1.3")), 1.3},  // the INI file keeps numbers as text
      {QVariant(QStringLiteral("large")), 1.0},
      {QVariant(QStringLiteral("nan")), 1.0},
      {QVariant(2.6), 1.0},
  };
  for (const Row& r : rows) {
    prefs.remove(FontScaleNotifier::kKey);
    if (r.stored) prefs.setValue(FontScaleNotifier::kKey, *r.stored);
    run(FontScaleNotifier::instance().setScale(0.5));  // something else first, so the load must publish
    if (r.stored)
      prefs.setValue(FontScaleNotifier::kKey, *r.stored);
    else
      prefs.remove(FontScaleNotifier::kKey);
    run(FontScaleNotifier::instance().load());
    EXPECT_DOUBLE_EQ(FontScaleNotifier::instance().scale(), r.expected)
        << (r.stored ? r.stored->toString().toStdString() : "absent");
  }
}

TEST_F(ThemeTest, SetScaleIsSeenBeforeItIsStoredAndSurvivesARestart) {
  bool storedWhenSeen = true;
  double seen = 0;
  auto c = QObject::connect(&FontScaleNotifier::instance(), &FontScaleNotifier::scaleChanged, [&] {
    seen = FontScaleNotifier::instance().scale();
    storedWhenSeen = prefs.contains(FontScaleNotifier::kKey);
  });
  run(FontScaleNotifier::instance().setScale(1.3));
  QObject::disconnect(c);
  EXPECT_DOUBLE_EQ(seen, 1.3);
  EXPECT_FALSE(storedWhenSeen);
  EXPECT_DOUBLE_EQ(prefs.value(FontScaleNotifier::kKey)->toDouble(), 1.3);
  run(FontScaleNotifier::instance().setScale(1.0));
  prefs.setValue(FontScaleNotifier::kKey, 1.3);
  run(FontScaleNotifier::instance().load());
  EXPECT_DOUBLE_EQ(FontScaleNotifier::instance().scale(), 1.3);
}

TEST_F(ThemeTest, ThemeModeReadsOnlyExactWords) {
  using M = ThemeModeNotifier::Mode;
  EXPECT_EQ(ThemeModeNotifier::fromStored(QStringLiteral("light")), M::Light);
  EXPECT_EQ(ThemeModeNotifier::fromStored(QStringLiteral("dark")), M::Dark);
  for (const char* s : {"Dark", "LIGHT", " dark", "system", ""})
    EXPECT_EQ(ThemeModeNotifier::fromStored(QString::fromLatin1(s)), M::System) << s;
  prefs.setValue(ThemeModeNotifier::kKey, QStringLiteral("dark"));
  run(ThemeModeNotifier::instance().load());
  EXPECT_EQ(ThemeModeNotifier::instance().mode(), M::Dark);
  AppBrightness::instance().syncBrightness();
  EXPECT_TRUE(AppBrightness::instance().dark());
  prefs.setValue(ThemeModeNotifier::kKey, QStringLiteral("Dark"));
  run(ThemeModeNotifier::instance().load());
  EXPECT_EQ(ThemeModeNotifier::instance().mode(), M::System);
}

TEST_F(ThemeTest, StylesFollowTheBrightnessRecord) {
  AppBrightness::instance().set(AppBrightness::Brightness::Light);
  ASSERT_EQ(AppShadows::card().size(), 1);
  EXPECT_EQ(AppShadows::card()[0].color.alpha(), 10);  // black at 4 %
  EXPECT_EQ(AppShadows::card()[0].offsetY, 2);
  EXPECT_EQ(AppShadows::card()[0].blur, 12);
  EXPECT_EQ(AppShadows::cardBorder().width, 0);
  EXPECT_EQ(AppShadows::pillActive()[0].color.alpha(), 20);  // black at 8 %
  EXPECT_EQ(AppColors::surface(), QColor(Qt::white));
  EXPECT_EQ(AppTypography::pageTitle().color, QColor(0x1A, 0x1A, 0x2E));
  EXPECT_EQ(AppTypography::chartSectionTitle().color, QColor(0x4A, 0x4A, 0x5A));

  AppBrightness::instance().set(AppBrightness::Brightness::Dark);
  EXPECT_TRUE(AppShadows::card().isEmpty()) << "no shadow at all on dark, not a transparent one";
  EXPECT_TRUE(AppShadows::pillActive().isEmpty());
  EXPECT_EQ(AppShadows::cardBorder().width, 0.5);
  EXPECT_EQ(AppShadows::cardBorder().color, QColor(0x2C, 0x2C, 0x3A));
  EXPECT_EQ(AppColors::surface(), QColor(0x1E, 0x1E, 0x2A));
  EXPECT_EQ(AppTypography::pageTitle().color, QColor(0xE8, 0xE8, 0xED));
  EXPECT_EQ(AppTypography::itemSubtitle().color, AppColors::textSecondaryFor(true));
  EXPECT_EQ(AppTheme::material(true).scaffoldBackground, QColor(0x12, 0x12, 0x18));
  EXPECT_EQ(AppTheme::material(false).outlinedButtonOutline, QColor(0xE5, 0xE7, 0xEB));
}

TEST_F(ThemeTest, TextStylesTable) {
  struct Row {
    TextStyle style;
    double size;
    int weight;
    double spacing;
    bool tabular;
  };
  const Row rows[] = {
      {AppTypography::pageTitle(), 18, 700, 0, false},       {AppTypography::cardTitle(), 15, 700, 0, false},
      {AppTypography::itemTitle(), 14, 600, 0, false},       {AppTypography::itemSubtitle(), 12, 400, 0, false},
      {AppTypography::cardLabel(), 11, 600, 0.8, false},     {AppTypography::cardValue(), 22, 700, -0.5, true},
      {AppTypography::cardUnit(), 13, 500, 0, true},         {AppTypography::pillInactive(), 12, 500, 0, false},
      {AppTypography::chartLegendValue(), 12, 600, 0, true}, {AppTypography::chartAxisLabel(), 10, 500, 0, true},
  };
  for (const Row& r : rows) {
    EXPECT_DOUBLE_EQ(r.style.size, r.size);
    EXPECT_EQ(r.style.weight, r.weight);
    EXPECT_DOUBLE_EQ(r.style.letterSpacing, r.spacing);
    EXPECT_EQ(r.style.tabular, r.tabular);
    EXPECT_EQ(r.style.font.family(), QStringLiteral("Inter"));
  }
  run(FontScaleNotifier::instance().setScale(1.3));
  EXPECT_DOUBLE_EQ(AppTypography::cardValue().size, 22 * 1.3);
}

// A colour or style that differs between the themes or the text scales but is declared CONSTANT leaves every
// binding to it on the first value it read.
TEST_F(ThemeTest, WhatChangesWithTheThemeOrScaleNotifies) {
  AppColors colors;
  AppTypography typography;
  for (QObject* palette : {static_cast<QObject*>(&colors), static_cast<QObject*>(&typography)}) {
    const QMetaObject* meta = palette->metaObject();
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
      const QMetaProperty p = meta->property(i);
      AppBrightness::instance().set(AppBrightness::Brightness::Light);
      run(FontScaleNotifier::instance().setScale(1.0));
      const QVariant plain = p.read(palette);
      AppBrightness::instance().set(AppBrightness::Brightness::Dark);
      const QVariant dark = p.read(palette);
      run(FontScaleNotifier::instance().setScale(1.3));
      const QVariant darkScaled = p.read(palette);
      const bool moves = plain != dark || dark != darkScaled;
      if (moves) EXPECT_TRUE(p.hasNotifySignal()) << meta->className() << "." << p.name() << " moves but is CONSTANT";
    }
  }
}

TEST_F(ThemeTest, ViewsRebindWhenTheScaleOrBrightnessChanges) {
  QTemporaryDir dir;
  QFile f(dir.filePath(QStringLiteral("Scaled.qml")));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(
      "import QtQuick\nimport Velmora\n"
      "Rectangle { width: 200; height: 100; color: AppColors.surface\n"
      "  VText { objectName: \"title\"; text: \"Sales\"; font: AppTypography.pageTitle.font;"
      " color: AppTypography.pageTitle.color }\n"
      "  Rectangle { objectName: \"card\"; border.width: AppShadows.cardBorder.width;"
      " property int shadows: AppShadows.card.count }\n}\n");
  f.close();
  QmlHarness harness;
  ASSERT_NE(harness.load(QUrl::fromLocalFile(f.fileName())), nullptr);
  QObject* title = harness.find(QStringLiteral("title"));
  QObject* card = harness.find(QStringLiteral("card"));
  ASSERT_TRUE(title && card);
  EXPECT_EQ(title->property("font").value<QFont>().pixelSize(), 18);
  EXPECT_EQ(card->property("shadows").toInt(), 1);
  run(FontScaleNotifier::instance().setScale(1.3));
  EXPECT_EQ(title->property("font").value<QFont>().pixelSize(), 23);
  AppBrightness::instance().set(AppBrightness::Brightness::Dark);
  EXPECT_EQ(title->property("color").value<QColor>(), QColor(0xE8, 0xE8, 0xED));
  EXPECT_EQ(harness.root()->property("color").value<QColor>(), QColor(0x1E, 0x1E, 0x2A));
  EXPECT_EQ(card->property("shadows").toInt(), 0);
}

}  // namespace theme_test
