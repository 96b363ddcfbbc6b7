#pragma once
// Masked translation templates: every figure, date, name and Dr/Cr side of an answer text is cut out and
// replaced by a numbered marker (U+27E6, a kind letter, an index, U+27E7) before the text goes to the
// translating model; the reply is checked strictly and the values are put back. Pure text functions.
#include <QString>
#include <QStringList>
#include <optional>

namespace ai_ask {

struct AiAskMasked {
  QString templateText;
  QStringList values;  // value i belongs to the marker of index i
  bool sendable() const;
  bool hasWords() const;
};

AiAskMasked aiAskMask(const QString& text, const QStringList& names = {});
// The translation with the values put back, or none when it has a template problem.
std::optional<QString> aiAskUnmask(const AiAskMasked& masked, const QString& translation);
std::optional<QString> aiAskTemplateProblem(const QString& templateText, const QString& translation);
std::optional<QString> aiAskScriptProblem(const QString& language, const QString& translation);
std::optional<QString> aiAskSourceProblem(const QString& templateText);

// The sources of every pattern masking and checking use, for the oracle that runs them in JavaScript too.
QStringList aiAskMaskPatternSources();

// Trimmed as JavaScript trims (its white space and line terminators).
QString aiAskJsTrim(const QString& text);
// JavaScript's white space and line terminators, what \s and trim() know.
bool aiAskIsJsSpace(char16_t c);

}  // namespace ai_ask
