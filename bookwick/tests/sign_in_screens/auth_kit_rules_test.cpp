// The sign-in kit's rules without a view: what the code input keeps and reports, how its boxes are drawn,
// the page frame's box and the notice strip's colours.
#include "screens/auth/auth_band_tone.h"
#include "screens/auth/auth_code_input.h"
#include "screens/auth/auth_ui.h"
#include "kits/base/app_colors.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

// Every code the input reported, in order.
struct Reported {
  // The lambda holds this object's address, so a Reported must stay where it was built and still
  // exist whenever the input reports. Passing the input as context ends the connection when the
  // input is destroyed.
  explicit Reported(AuthCodeInput& input) {
    QObject::connect(&input, &AuthCodeInput::completed, &input, [this](const QString& code) { codes << code; });
  }
  QStringList codes;
};

// Each inner list is one scenario played in order on its own input. edit() stands for the user and
// setText() for the program, and only the first is expected to report: "654321" set by the program
// leaves the list of reports empty.
TEST(AuthCodeInputTest, KeepsDigitsOnlyCutsAtSixAndReportsOnlyAUserEditThatCompletesTheCode) {
  struct Step {
    // May be empty: the failure message adds the label of the scenario's first step, so the row
    // can still be found.
    const char* what;
    // Type hands edit() the whole text of the field, not one key, so "12" after "1" means a second
    // digit was added and "12345" after six digits means one was deleted.
    enum { Type, Program, Disable, Enable } kind;
    QString input;
    QString text;          // the text held afterwards
    QStringList reported;  // every code reported so far
  };
  const QString six = QStringLiteral("123456");
  const std::vector<std::vector<Step>> cases = {
      {{"typed one by one", Step::Type, "1", "1", {}},
       {"", Step::Type, "12", "12", {}},
       {"", Step::Type, "12345", "12345", {}},
       {"the sixth digit completes", Step::Type, six, six, {six}},
       {"a seventh digit changes nothing", Step::Type, "1234567", six, {six}}},
      {{"a pasted code with a dash and spaces", Step::Type, "12-34 56", six, {six}}},
      {{"a paste longer than six keeps the first six", Step::Type, " 98 76 54 32 10", "987654", {"987654"}}},
      {{"full", Step::Type, six, six, {six}},
       {"one deleted", Step::Type, "12345", "12345", {six}},
       {"retyped: reported again", Step::Type, six, six, {six, six}}},
      {{"disabled", Step::Disable, {}, {}, {}},
       {"takes nothing", Step::Type, six, "", {}},
       {"enabled again", Step::Enable, {}, {}, {}},
       {"takes it", Step::Type, six, six, {six}}},
      {{"set by the program", Step::Program, "654321", "654321", {}},
       {"cleared by the program", Step::Program, "", "", {}}},
      {{"letters and other scripts' digits are not digits", Step::Type, QStringLiteral("ab١٢٣٤٥٦"), "", {}}},
  };
  for (const auto& steps : cases) {
    AuthCodeInput input;
    Reported reported(input);
    for (const Step& step : steps) {
      switch (step.kind) {
        case Step::Type: input.edit(step.input); break;
        case Step::Program: input.setText(step.input); break;
        // continue goes on to the next step and skips both checks below, so the text and reported
        // columns of the Disable and Enable rows are not read.
        case Step::Disable: input.setEnabled(false); continue;
        case Step::Enable: input.setEnabled(true); continue;
      }
      EXPECT_EQ(input.text(), step.text) << step.what << " / " << steps.front().what;
      // The whole list is compared, so an early, extra or repeated report fails. "1234567" after
      // "123456" leaves one entry because the kept text did not change, while going back to
      // "12345" and then to "123456" adds a second.
      EXPECT_EQ(reported.codes, step.reported) << step.what << " / " << steps.front().what;
    }
  }
}

TEST(AuthCodeInputTest, TheActiveBoxWalksWithTheDigitsAndStaysOnTheLastWhenFull) {
  struct Case {
    QString text;
    bool focused;
    // Equals the number of digits typed, held at the last index: five digits give box 5, and six
    // would give 6, past the end, so it stays 5.
    int active;  // -1: none
  };
  const Case cases[] = {
      {"", true, 0}, {"1", true, 1}, {"12345", true, 5}, {"123456", true, 5}, {"123456", false, -1}, {"12", false, -1},
  };
  for (const Case& c : cases) {
    const auto boxes = AuthCodeInput::boxStates(c.text, c.focused);
    for (int i = 0; i < AuthCodeInput::kLength; ++i) {
      // The loop index runs from 0, so a row with -1 demands that no box is active, even when some
      // are filled.
      EXPECT_EQ(boxes[i].active, i == c.active) << c.text.toStdString() << " box " << i;
      EXPECT_EQ(boxes[i].filled, i < c.text.size()) << c.text.toStdString() << " box " << i;
      EXPECT_EQ(boxes[i].digit, i < c.text.size() ? QString(c.text.at(i)) : QString()) << c.text.toStdString();
    }
  }
  // What the view binds to follows the focus and the text.
  AuthCodeInput input;
  // Focus is set before the text and both must reach the model: two digits put the highlight on
  // box 2, and without focus no box would have it.
  input.setFocused(true);
  input.edit(QStringLiteral("12"));
  const KeyedListModel<AuthCodeInput::Box>* boxes = input.boxes();
  // Stops the test on a wrong count, before at() is called with an index the list may not have.
  ASSERT_EQ(boxes->count(), 6);
  EXPECT_TRUE(boxes->at(2).active);
  EXPECT_EQ(boxes->at(1).digit, QStringLiteral("2"));
}

TEST(AuthCodeInputTest, ValidatesOnlyWhenAskedWithTheCurrentText) {
  AuthCodeInput input;
  QStringList seen;
  // A returned text is the refusal to show and nullopt means accepted. The text is recorded before
  // it is judged, so seen also counts the calls.
  input.setValidator([&](const QString& text) -> std::optional<QString> {
    seen << text;
    if (text.size() < 6) return QStringLiteral("Enter the 6-digit code");
    return std::nullopt;
  });
  input.edit(QStringLiteral("123"));
  EXPECT_TRUE(seen.isEmpty());
  // validate() does two things, both checked here: it returns the verdict and leaves the
  // validator's text in errorText().
  EXPECT_FALSE(input.validate());
  EXPECT_EQ(input.errorText(), QStringLiteral("Enter the 6-digit code"));
  input.edit(QStringLiteral("123456"));
  EXPECT_TRUE(input.validate());
  // A passing check must clear the message that the refused "123" left behind.
  EXPECT_EQ(input.errorText(), QString());
  EXPECT_EQ(seen, (QStringList{"123", "123456"}));
}

// The width is content plus 48 but no more than the window, the height is the window's up to 880,
// and what is left over is split evenly on both sides.
TEST(AuthUiTest, TheShellBoxIsContentPlus48WideAtMost880HighAndCentred) {
  struct Case {
    double w, h, content;
    QRectF box;
  };
  // In the first row 440 + 48 = 488, x = (2000 - 488) / 2 = 756 and y = (1200 - 880) / 2 = 160. In
  // the last, 460 + 48 = 508 does not fit in 500, so the box takes the full width at x = 0, and y
  // = (900 - 880) / 2 = 10.
  const Case cases[] = {
      {2000, 1200, 440, QRectF(756, 160, 488, 880)},
      {390, 844, 440, QRectF(0, 0, 390, 844)},
      {1280, 800, 480, QRectF(376, 0, 528, 800)},
      {500, 900, 460, QRectF(0, 10, 500, 880)},
  };
  for (const Case& c : cases)
    EXPECT_EQ(AuthUi::shellBox(c.w, c.h, c.content), c.box) << c.w << "x" << c.h << " content " << c.content;
}

TEST(AuthUiTest, BandTonesCarryTheirColoursAndTheirTextReadsOnTheirFill) {
  struct Case {
    int tone;
    QColor fillLight;
    QColor iconLight;
    QColor textLight;
  };
  // The Warning and Danger fills are taken from AppColors, so they must follow the app's shared
  // amber and red, while the other colours are fixed numbers.
  const Case cases[] = {
      {AuthBandTone::Info, QColor(0xEB, 0xF5, 0xFF), QColor(0x1A, 0x6F, 0xD8), QColor(0x1F, 0x5F, 0xA8)},
      {AuthBandTone::Warning, AppColors::iconBgAmberFor(false), QColor(0xF5, 0x9E, 0x0B), QColor(0x92, 0x40, 0x0E)},
      {AuthBandTone::Danger, AppColors::iconBgRedFor(false), QColor(0xEF, 0x44, 0x44), QColor(0x99, 0x1B, 0x1B)},
  };
  for (const Case& c : cases) {
    const QVariantMap light = AuthUi::band(c.tone, false);
    EXPECT_EQ(light.value("fill").value<QColor>(), c.fillLight) << c.tone;
    EXPECT_EQ(light.value("icon").value<QColor>(), c.iconLight) << c.tone;
    EXPECT_EQ(light.value("text").value<QColor>(), c.textLight) << c.tone;
    const QVariantMap dark = AuthUi::band(c.tone, true);
    // Dark: every tone's text is one grey.
    EXPECT_EQ(dark.value("text").value<QColor>(), AppColors::textBodyFor(true)) << c.tone;
    for (const QVariantMap& look : {light, dark}) {
      const QColor fill = look.value("fill").value<QColor>();
      // 4.5 is the WCAG AA contrast for normal text; the icon is held to a lower limit of 2.0.
      EXPECT_GE(AppColors::contrast(look.value("text").value<QColor>(), fill), 4.5) << c.tone;
      EXPECT_GE(AppColors::contrast(look.value("icon").value<QColor>(), fill), 2.0) << c.tone;
    }
  }
  EXPECT_EQ(AuthUi::band(AuthBandTone::Info, true).value("fill").value<QColor>(), QColor(0x1E, 0x3A, 0x5F));
}

TEST(AuthUiTest, OutlinesAndLinksFollowTheirStateAndReadInBothThemes) {
  for (const bool dark : {false, true}) {
    // With the second argument true the border is the danger colour whatever the first one says;
    // the first makes a difference only while the second is false.
    EXPECT_EQ(AuthUi::fieldBorder(true, true, dark), AuthUi::danger());
    EXPECT_EQ(AuthUi::fieldBorder(false, true, dark), AuthUi::danger());
    EXPECT_NE(AuthUi::fieldBorder(true, false, dark), AuthUi::fieldBorder(false, false, dark));
    const QColor surface = AppColors::surfaceFor(dark);
    const QColor page = AppColors::backgroundFor(dark);
    // The flag picks the background the link is measured against: true is checked on the surface
    // colour, false on the page's.
    EXPECT_GE(AppColors::contrast(AuthUi::linkColor(true, dark), surface), 4.5) << dark;
    EXPECT_GE(AppColors::contrast(AuthUi::linkColor(false, dark), page), 4.5) << dark;
    EXPECT_GE(AppColors::contrast(AuthUi::dangerInkFor(dark), page), 4.5) << dark;
    EXPECT_GE(AppColors::contrast(AuthUi::mutedFor(dark), surface), 4.5) << dark;
    EXPECT_NE(AuthUi::linkColor(true, dark), AuthUi::linkColor(false, dark));
  }
  EXPECT_EQ(AuthUi::fieldBorder(true, false, false), QColor(0x1A, 0x6F, 0xD8));
}

}  // namespace
