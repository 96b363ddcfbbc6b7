/*
 * Rewrites a copy of the text in three regular-expression passes, putting the captured characters
 * back and changing just what joins them.
 */
#include "kits/base/text_keep.h"

#include <QRegularExpression>

namespace text_keep {

QString together(const QString& text) {
  static const QRegularExpression account(QStringLiteral("\\b([Aa])/([Cc])\\b"));
  static const QRegularExpression day(QStringLiteral("\\b(\\d{1,2})-(\\p{L}{3}|\\d{2})-(\\d{2,4})\\b"));
  static const QRegularExpression unit(QStringLiteral("(\\d) (K|L|Cr|Lakh|Crore)\\b"));
  QString out = text;
  out.replace(account, QStringLiteral("\\1") + kWordJoiner + u'/' + kWordJoiner + QStringLiteral("\\2"));
  out.replace(day, QStringLiteral("\\1") + kNoBreakHyphen + QStringLiteral("\\2") + kNoBreakHyphen + QStringLiteral("\\3"));
  // One digit before the space is enough: "46.73 K" matches at "3 K".
  out.replace(unit, QStringLiteral("\\1") + kNoBreakSpace + QStringLiteral("\\2"));
  return out;
}

}  // namespace text_keep
