// The workspace kit's rules: initials, monogram tints, the phone/desktop switch and the app palette's
// named roles in both themes.
#include "kits/workspace/ws_ui.h"
#include "kits/base/app_brightness.h"
#include "kits/base/app_colors.h"
#include "tests/support/qt_print.h"

#include <gtest/gtest.h>

namespace ws_kit_test {

// Compares what WsUi and AppColors return with literal expected values. Colours pass through
// rgb(), which packs a QColor into one 0xAARRGGBB number, so alpha is compared as well and a
// mismatch prints as a plain number. The WsUi functions are told the theme by an argument, while
// the AppColors roles follow the brightness recorded in the shared AppBrightness instance. Only
// the last test writes that shared state, and it sets Light again when it is done.
QRgb rgb(const QColor& c) { return c.rgba(); }

TEST(WsUiInitials, Table) {
  // Several words give the first character of the first two, a single word gives its own first
  // two, an address gives one character, and blank input gives a question mark. Outer and repeated
  // spaces count for nothing.
  const struct {
    const char* name;
    const char* initials;
  } cases[] = {
      {"Sharma Traders", "ST"},
      {"  gupta   and sons ", "GA"},
      {"acme", "AC"},
      {"x", "X"},
      {"", "?"},
      {"   \t ", "?"},
      {" ravi@example.com", "R"},
      {"@", "@"},
      {"  @ ", "@"},
      {"Ünal  Öz", "ÜÖ"},
      {"one two three", "OT"},
      // Characters outside the basic plane are two code units each and stay whole.
      {"\U0001F600 Traders", "\U0001F600T"},
      {"\U0001D400\U0001D401cme", "\U0001D400\U0001D401"},
      {"\U0001F600", "\U0001F600"},
      {"\U0001F600@example.com", "\U0001F600"},
      {"\xD8\xB4\xD8\xB1\xD9\x83\xD8\xA9 \xD8\xA7\xD9\x84\xD9\x86\xD9\x88\xD8\xB1", "\xD8\xB4\xD8\xA7"},  // right to left
  };
  for (const auto& c : cases)
    EXPECT_EQ(WsUi::initials(QString::fromUtf8(c.name)), QString::fromUtf8(c.initials)) << c.name;
}

// The hash against a plain 64-bit oracle on names that overflow 31 bits many times.
TEST(WsUiMonogram, TintIndexFollowsTheHashOverUtf16Units) {
  // The null name never enters the hash loop, so its hash stays 0 and its index is 0.
  const QStringList names = {QString(), QStringLiteral("a"), QStringLiteral("Sharma Traders"),
                             QStringLiteral(" Sharma Traders"), QString::fromUtf8("गुप्ता ट्रेडर्स"),
                             QString::fromUtf8("😀 emoji books"), QString(200, QLatin1Char('z'))};
  for (const QString& n : names) {
    unsigned long long h = 0;
    // Reducing at each step keeps h below 2^31, so h * 31 plus a code unit can't overflow 64 bits.
    // The loop goes over QChar, so an emoji adds its two surrogates one after the other.
    for (const QChar c : n) h = (h * 31 + c.unicode()) % 2147483648ull;
    EXPECT_EQ(WsUi::tintIndex(n), int(h % 3)) << n.toStdString();
  }
  // "ab" hashes to 97 * 31 + 98 = 3105, index 0; with the leading space it is 33857, index 2.
  // Trimming first would make the two equal.
  EXPECT_NE(WsUi::tintIndex(QStringLiteral("ab")), WsUi::tintIndex(QStringLiteral(" ab")))
      << "the name is hashed as passed, not trimmed";
}

TEST(WsUiMonogram, TintTableInBothThemes) {
  // "a" hashes to 97 -> 1, "b" to 98 -> 2, "c" to 99 -> 0.
  const struct {
    const char* name;
    bool dark;
    QRgb fill, ink;
  } cases[] = {
      {"c", false, 0xFFE8F1FD, 0xFF1763D0}, {"a", false, 0xFFF1EBFE, 0xFF7C3AED}, {"b", false, 0xFFE7F7EE, 0xFF157A3B},
      {"c", true, 0xFF1E3A5F, 0xFF7CB8F5},  {"a", true, 0xFF2D2150, 0xFFA78BFA},  {"b", true, 0xFF1A4D32, 0xFF4ADE80},
  };
  for (const auto& c : cases) {
    const auto [fill, ink] = WsUi::monogramTint(QString::fromLatin1(c.name), false, c.dark);
    EXPECT_EQ(rgb(fill), c.fill) << c.name << " dark " << c.dark;
    EXPECT_EQ(rgb(ink), c.ink) << c.name << " dark " << c.dark;
  }
  // The same "a" gets fill 0xFFF1EBFE when not muted, so these four lines show that muting
  // overrides the name's tint.
  EXPECT_EQ(rgb(WsUi::monogramTint(QStringLiteral("a"), true, false).first), 0xFFF3F4F6u) << "muted: quiet fill";
  EXPECT_EQ(rgb(WsUi::monogramTint(QStringLiteral("a"), true, false).second), 0xFF646B79u);
  EXPECT_EQ(rgb(WsUi::monogramTint(QStringLiteral("a"), true, true).first), 0xFF252535u);
  EXPECT_EQ(rgb(WsUi::monogramTint(QStringLiteral("a"), true, true).second), 0xFF9494A4u);
}

TEST(WsUiLayout, PhoneBelow720) {
  // A width just under the limit must not be rounded up to 720, which already counts as desktop.
  EXPECT_TRUE(WsUi::isNarrow(719.9));
  EXPECT_TRUE(WsUi::isNarrow(0));
  EXPECT_FALSE(WsUi::isNarrow(720));
  EXPECT_FALSE(WsUi::isNarrow(1200));
}

TEST(WsUiPalette, KitColoursBorrowTheAppRolesWhenDark) {
  // Both soft fills equal the fills of tint 0 in the table above.
  EXPECT_EQ(rgb(WsUi::softFill(false)), 0xFFE8F1FDu);
  EXPECT_EQ(rgb(WsUi::softFill(true)), 0xFF1E3A5Fu);
  EXPECT_EQ(rgb(WsUi::softBorder(false)), 0xFFB9D5F6u);
  EXPECT_EQ(rgb(WsUi::softBorder(true)), 0xFF1E3A8Au);
  EXPECT_EQ(rgb(WsUi::flagText(false)), 0xFF8F5A00u);
  EXPECT_EQ(rgb(WsUi::flagText(true)), 0xFFFCD34Du);
  EXPECT_EQ(rgb(WsUi::flagFill(false)), 0xFFFEF3DCu);
  EXPECT_EQ(rgb(WsUi::flagFill(true)), 0xFF78350Fu);
}

TEST(AppColorRoles, LightUntilADarkThemeIsRecorded) {
  // Set outright, so the result doesn't depend on what an earlier test left recorded.
  AppBrightness::instance().set(AppBrightness::Brightness::Light);
  EXPECT_EQ(rgb(AppColors::textPrimary()), 0xFF1A1A2Eu);
  EXPECT_EQ(rgb(AppColors::background()), 0xFFF7F8FAu);
  EXPECT_EQ(rgb(AppColors::successFg()), 0xFF166534u);
  EXPECT_EQ(rgb(AppColors::dangerFg()), 0xFF991B1Bu);
  EXPECT_EQ(rgb(AppColors::iconBgPurple()), 0xFFF5F3FFu);
  AppBrightness::instance().set(AppBrightness::Brightness::Dark);
  EXPECT_EQ(rgb(AppColors::textPrimary()), 0xFFE8E8EDu);
  EXPECT_EQ(rgb(AppColors::background()), 0xFF121218u);
  EXPECT_EQ(rgb(AppColors::successBgSubtle()), 0xFF0A2813u);
  EXPECT_EQ(rgb(AppColors::chartGrid()), 0xFF2C2C3Au);
  EXPECT_EQ(rgb(AppColors::infoFg()), 0xFF93C5FDu);
  // A failed EXPECT doesn't leave the test, so this reset is reached even after a mismatch.
  AppBrightness::instance().set(AppBrightness::Brightness::Light);
}

}  // namespace ws_kit_test
