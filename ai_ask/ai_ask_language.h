#pragma once
// The language a question was typed in, told locally by script ranges and word lists: "en", "hi"
// (Devanagari), "gu" (Gujarati script), "hi-Latn" or "gu-Latn" (Hindi or Gujarati in Latin letters).
#include <QString>
#include <QStringList>

namespace ai_ask {

// names: entity names known for the question; they are taken out before words are counted.
QString aiAskLanguageOf(const QString& question, const QStringList& names = {});

// Every occurrence of each name (trimmed, at least 2 units, longest first, without regard to case)
// replaced by one space.
QString aiAskBlankNames(QString text, const QStringList& names);

}  // namespace ai_ask
