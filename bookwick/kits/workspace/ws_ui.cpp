/*
 * Decides the kit's colours and monograms from the arguments passed in, with no state of its own.
 * Colour rules pick from AppColors by the dark flag. For a monogram, initials() cuts the letters
 * through leadingCharacters(), while monogramTint() picks the colours through tintIndex(), so
 * letters and tint are worked out independently from the name.
 */
#include "kits/workspace/ws_ui.h"

#include "kits/base/app_colors.h"

#include <QRegularExpression>

QColor WsUi::softFill(bool dark) { return AppColors::wsSoftFillFor(dark); }
QColor WsUi::softBorder(bool dark) { return AppColors::wsSoftBorderFor(dark); }
QColor WsUi::flagFill(bool dark) { return AppColors::wsFlagFillFor(dark); }
QColor WsUi::flagText(bool dark) { return AppColors::wsFlagTextFor(dark); }
QColor WsUi::accentInk(bool dark) { return AppColors::brandInkFor(dark); }
QColor WsUi::menuRed(bool dark) { return AppColors::lateInkFor(dark); }

QColor WsUi::buttonLabel(const QColor& fill) {
  const QColor white(Qt::white), ink(0xFF121218u);
  // On equal contrast white wins.
  return AppColors::contrast(white, fill) >= AppColors::contrast(ink, fill) ? white : ink;
}

std::pair<QColor, QColor> WsUi::chipTint(const QString& tone, bool dark) {
  if (tone == QLatin1String("owner")) return {softFill(dark), accentInk(dark)};
  if (tone == QLatin1String("role"))
    return {AppColors::iconBgPurpleFor(dark), AppColors::wsVioletInkFor(dark)};
  if (tone == QLatin1String("pending")) return {flagFill(dark), flagText(dark)};
  if (tone == QLatin1String("danger")) return {AppColors::iconBgRedFor(dark), AppColors::dangerFgFor(dark)};
  return {AppColors::pillBgFor(dark), AppColors::textSecondaryFor(dark)};
}

QString WsUi::leadingCharacters(const QString& text, int n) {
  int units = 0;
  // Each step moves past one character: two units for a surrogate pair, one otherwise, including a
  // lone surrogate. An n beyond the text's length yields the whole text.
  for (int i = 0; i < n && units < text.size(); ++i)
    units += units + 1 < text.size() && text.at(units).isHighSurrogate() && text.at(units + 1).isLowSurrogate() ? 2 : 1;
  return text.left(units);
}

QString WsUi::initials(const QString& name) {
  // A name holding an @ gives one letter, however many words it has.
  if (name.contains(QLatin1Char('@'))) {
    const QString t = name.trimmed();
    return t.isEmpty() ? QStringLiteral("?") : leadingCharacters(t, 1).toUpper();
  }
  static const QRegularExpression space(QStringLiteral("\\s+"));
  const QStringList pieces = name.trimmed().split(space, Qt::SkipEmptyParts);
  if (pieces.isEmpty()) return QStringLiteral("?");
  // Words past the second are ignored: "north star books" gives "NS", while the single word
  // "books" gives "BO".
  if (pieces.size() >= 2) return (leadingCharacters(pieces[0], 1) + leadingCharacters(pieces[1], 1)).toUpper();
  return leadingCharacters(pieces[0], 2).toUpper();
}

int WsUi::tintIndex(const QString& name) {
  quint32 hash = 0;
  // The 64-bit product cannot overflow, and the modulus keeps the hash below 2^31. For "ab": 97,
  // then 97 * 31 + 98 = 3105, and 3105 % 3 gives tint 0.
  for (const QChar c : name) hash = quint32((quint64(hash) * 31u + c.unicode()) % 0x80000000u);
  return int(hash % 3u);
}

std::pair<QColor, QColor> WsUi::monogramTint(const QString& name, bool muted, bool dark) {
  if (muted) return {AppColors::pillBgFor(dark), AppColors::textSecondaryFor(dark)};
  switch (tintIndex(name)) {
    // Inks a step deeper (light) or paler (dark) than the hue itself, so the initials read at 4.5:1.
    case 0:
      return {AppColors::wsSoftFillFor(dark), accentInk(dark)};
    case 1:
      return {AppColors::wsVioletTintFor(dark), AppColors::wsVioletInkFor(dark)};
    default:
      return {AppColors::wsGreenTintFor(dark), AppColors::wsGreenInkFor(dark)};
  }
}

QString WsUi::workspaceGlyph(const QString& icon) {
  if (icon == QStringLiteral("edit")) return QString::fromUtf8("✎");
  if (icon == QStringLiteral("group")) return QStringLiteral("person-add");
  if (icon == QStringLiteral("briefcase")) return QString::fromUtf8("⌂");
  // Names without a special case pass through unchanged.
  return icon;
}
