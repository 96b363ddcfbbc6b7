/*
 * Passes the views' calls to the plain text functions, treating an undefined or null extra as no
 * extra, so the footnote gets no trailing space.
 */
#include "kits/statement_sheet/statement_texts.h"

#include "kits/statement_sheet/statement_sheet.h"

QString StatementTexts::amount(double value) { return statementAmount(value); }
QString StatementTexts::tieSentence(const QString& tie, const QStringList& issues) {
  return statementTieSentence(tie, issues);
}
QString StatementTexts::footnoteText(const QVariant& extra) {
  if (extra.isNull() || !extra.isValid()) return statementFootnote(std::nullopt);
  return statementFootnote(extra.toString());
}
