/*
 * Builds the prompt's text styles by taking the app's shared typography, swapping in a family list
 * that covers the Indian scripts, and colouring the result from the light report palette.
 * strong(), section() and body() each pass through script(), so the families are set in one place,
 * and the colour is laid on afterwards. familyFor() answers a different question, which single
 * family suits a text, by the Unicode script of its letters. Nothing here keeps state between
 * calls.
 */
#include "screens/mobile/voucher_prompt/prompt_theme.h"

#include "kits/base/app_typography.h"
#include "kits/report_theme/onb_theme.h"

#include <QChar>
#include <utility>

VoucherPromptTheme::VoucherPromptTheme(QObject* parent) : QObject(parent) {}

// The script table in familyFor() spells the same names again, so a family added here has to be
// added there too before a text can be matched to it.
QStringList VoucherPromptTheme::families() {
  return {QStringLiteral("Inter"),
          QStringLiteral("Noto Sans Devanagari"),
          QStringLiteral("Noto Sans Gujarati"),
          QStringLiteral("Noto Sans Tamil"),
          QStringLiteral("Noto Sans Bengali"),
          QStringLiteral("Noto Sans Kannada"),
          QStringLiteral("Noto Sans Telugu"),
          QStringLiteral("Noto Sans Malayalam"),
          QStringLiteral("Noto Sans Oriya"),
          QStringLiteral("Noto Sans Gurmukhi"),
          QStringLiteral("Noto Sans Arabic"),
          QStringLiteral("Noto Sans Ol Chiki"),
          QStringLiteral("Noto Sans Meetei Mayek")};
}

QString VoucherPromptTheme::familyFor(const QString& text) {
  static const std::pair<QChar::Script, const char*> scripts[] = {
      {QChar::Script_Devanagari, "Noto Sans Devanagari"}, {QChar::Script_Gujarati, "Noto Sans Gujarati"},
      {QChar::Script_Tamil, "Noto Sans Tamil"},           {QChar::Script_Bengali, "Noto Sans Bengali"},
      {QChar::Script_Kannada, "Noto Sans Kannada"},       {QChar::Script_Telugu, "Noto Sans Telugu"},
      {QChar::Script_Malayalam, "Noto Sans Malayalam"},   {QChar::Script_Oriya, "Noto Sans Oriya"},
      {QChar::Script_Gurmukhi, "Noto Sans Gurmukhi"},     {QChar::Script_Arabic, "Noto Sans Arabic"},
      {QChar::Script_OlChiki, "Noto Sans Ol Chiki"},      {QChar::Script_MeeteiMayek, "Noto Sans Meetei Mayek"}};
  for (qsizetype i = 0; i < text.size(); ++i) {
    // A surrogate pair is joined into one code point before its script is looked up. A high
    // surrogate at the very end has no partner and is looked up as it stands.
    const char32_t c = text[i].isHighSurrogate() && i + 1 < text.size() ? QChar::surrogateToUcs4(text[i], text[i + 1])
                                                                          : char32_t(text[i].unicode());
    const QChar::Script s = QChar::script(c);
    // Digits, spaces and punctuation are Common and combining marks are Inherited, so they decide
    // nothing: "12. राम" passes over the number and is settled by its first Devanagari letter.
    if (s == QChar::Script_Common || s == QChar::Script_Inherited) continue;
    for (const auto& [script, family] : scripts)
      if (script == s) return QLatin1String(family);
    // The first letter settles it, even when letters of a listed script follow.
    return QStringLiteral("Inter");
  }
  // Reached when the text is empty or holds no letter, such as "1,200".
  return QStringLiteral("Inter");
}

TextStyle VoucherPromptTheme::script(TextStyle style) {
  style.font.setFamilies(families());
  return style;
}

QColor VoucherPromptTheme::ink() { return QColor::fromRgba(OnbTheme::light().ink); }
QColor VoucherPromptTheme::bodyInk() { return QColor::fromRgba(OnbTheme::light().body); }

TextStyle VoucherPromptTheme::strong() {
  TextStyle s = script(AppTypography::companyName());
  s.color = ink();
  return s;
}

TextStyle VoucherPromptTheme::section() {
  TextStyle s = script(AppTypography::cardTitle());
  s.color = ink();
  return s;
}

TextStyle VoucherPromptTheme::body(const QColor& color) {
  TextStyle s = script(AppTypography::body());
  // The default argument is an invalid colour, which stands for the body ink.
  s.color = color.isValid() ? color : bodyInk();
  return s;
}
