#pragma once
// The word fold of the local rules, and the white space of JavaScript's trim.
#include "final_records/final_question_listing.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <utility>

namespace ai_ask {

// The menu the local rules and the decoder read, in menu order.
using AiAskMenu = QList<FinalQuestionListing>;
// Names by kind, in the order they were given ("customer" -> "Ravi Traders").
using AiAskNames = QList<std::pair<QString, QString>>;

// Lower-case, every run of characters other than a-z and 0-9 replaced by one space, trimmed (or not).
QString aiAskFold(const QString& text, bool trim = true);
// The folded phrase, with a space at each end, inside the folded text with a space at each end.
bool aiAskStandsIn(const QString& phrase, const QString& text);
// True for the characters JavaScript's trim removes and its `\s` matches.
bool isEcmaSpace(QChar c);
QString ecmaTrim(const QString& text);
// Split at runs of white space, empty words dropped.
QStringList ecmaWords(const QString& text);
// The text items of a JSON list (other items skipped); empty when the value is no list.
QStringList jsonTexts(const Json* list);

}  // namespace ai_ask
