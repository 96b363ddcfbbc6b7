/*
 * Prepares what is needed to open a screen or run a search from a question: company, date window
 * and scope for the screen, and a shortened text for the search. Home and detail openings both end
 * in an AiAskScreenOpening, whose properties() turns it into a map. The search helpers are
 * independent of that and work on the question text alone.
 */
#include "ai_ask/ai_ask_doors.h"

#include "period/ask_period.h"
#include "period/date_utils.h"

#include <QRegularExpression>
#include <algorithm>
#include <QSet>

namespace {

constexpr int kMaxSearchCodePoints = 120;

bool letterOrDigit(char32_t c) { return QChar::isLetter(c) || QChar::isDigit(c); }

QString ymd(const QDate& d) { return d.toString(QStringLiteral("yyyyMMdd")); }

// Compared with the output of cleaned(), so entries must be lower-case and free of punctuation.
const QSet<QString>& stopWords() {
  static const QSet<QString> words = [] {
    QSet<QString> out;
    for (const char* w : {"how",   "much",  "many",  "what",   "which", "who",  "whom",  "whose", "when",  "where",
                          "why",   "is",    "are",   "was",    "were",  "be",   "been",  "the",   "a",     "an",
                          "of",    "in",    "on",    "at",     "to",    "for",  "from",  "with",  "by",    "and",
                          "or",    "do",    "does",  "did",    "we",    "i",    "me",    "my",    "our",   "us",
                          "you",   "your",  "show",  "tell",   "give",  "list", "find",  "get",   "please", "have",
                          "has",   "all",   "any",   "there",  "than",  "more", "less",  "above", "below", "over",
                          "under", "this",  "that",  "these",  "those", "can",  "should", "will"})
      out.insert(QString::fromLatin1(w));
    return out;
  }();
  return words;
}

// Lower-cased, every character that is no letter or digit removed.
QString cleaned(const QString& word) {
  QString out;
  // Walks whole code points, since a letter outside the basic plane takes two QChars and would be
  // lost if tested one at a time.
  for (const uint u : word.toLower().toUcs4()) {
    const char32_t c = char32_t(u);
    if (letterOrDigit(c)) out.append(QString::fromUcs4(&c, 1));
  }
  return out;
}

}  // namespace

QVariantMap AiAskScreenOpening::properties() const {
  QVariantMap p{{QStringLiteral("companyGuid"), companyGuid},
                {QStringLiteral("companyName"), companyName},
                {QStringLiteral("fromYmd"), fromYmd},
                {QStringLiteral("toYmd"), toYmd}};
  // The key is left out for an empty scope instead of being passed as an empty string.
  if (!scopeId.isEmpty()) p.insert(QStringLiteral("scopeId"), scopeId);
  return p;
}

std::optional<AiAskScreenOpening> aiAskScreenForHome(const std::optional<AiAskCompanyRef>& demo,
                                                     const std::optional<AiAskCompanyRef>& selected,
                                                     const QDate& rangeStart, const QDate& rangeEnd) {
  // Falls back field by field: demo supplies a value only where selected is absent or has none. An
  // empty text in selected counts as a value, so an empty guid there ends in no opening.
  const auto pick = [&](std::optional<QString> AiAskCompanyRef::*field) -> std::optional<QString> {
    if (selected && (*selected).*field) return (*selected).*field;
    if (demo) return (*demo).*field;
    return std::nullopt;
  };
  const std::optional<QString> guid = pick(&AiAskCompanyRef::guid);
  const std::optional<QString> name = pick(&AiAskCompanyRef::name);
  if (!guid || guid->isEmpty() || !name) return std::nullopt;
  const auto [from, to] = DateUtils::homeAnswerWindow(rangeStart, rangeEnd);
  return AiAskScreenOpening{*guid, *name, ymd(from), ymd(to), {}};
}

// Comparing the texts orders them by date, because yyyyMMdd has a fixed width with the year first.
// A start after the end is replaced by the start of the financial year of toYmd.
std::pair<QString, QString> aiAskDetailWindow(const QString& fromYmd, const QString& toYmd) {
  if (fromYmd > toYmd) return {askFyStartOfYmd(toYmd), toYmd};
  return {fromYmd, toYmd};
}

AiAskScreenOpening aiAskScreenFromDetail(const QString& companyGuid, const QString& companyName,
                                         const QString& fromYmd, const QString& scopeId, const QString& toYmd) {
  const auto [from, to] = aiAskDetailWindow(fromYmd, toYmd);
  return {companyGuid, companyName, from, to, scopeId};
}

// The length is counted in code points after trimming: 120 pass and 121 do not. At least one
// letter or digit is required, so pure punctuation is refused.
bool aiAskCanSearch(const QString& question) {
  const auto points = question.trimmed().toUcs4();
  if (points.size() > kMaxSearchCodePoints) return false;
  return std::any_of(points.begin(), points.end(), [](uint c) { return letterOrDigit(char32_t(c)); });
}

// Words are judged in cleaned form but kept as typed: "Show the Rice-25 stock?" becomes "Rice-25
// stock?". A question made only of stop words gives an empty string, even where aiAskCanSearch
// returned true.
QString aiAskSearchTerms(const QString& question) {
  static const QRegularExpression space(QStringLiteral("\\s+"), QRegularExpression::UseUnicodePropertiesOption);
  QStringList kept;
  for (const QString& word : question.trimmed().split(space, Qt::SkipEmptyParts)) {
    const QString c = cleaned(word);
    if (!c.isEmpty() && !stopWords().contains(c)) kept.append(word);
  }
  return kept.join(QLatin1Char(' '));
}
