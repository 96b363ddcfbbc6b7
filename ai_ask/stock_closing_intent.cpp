/*
 * Recognises plain closing-stock questions by comparing them with a listing's own wording and
 * aliases. For the total, the folded question must equal a phrase or be that phrase followed by a
 * date tail; for one item, each alias becomes a pattern with a gap for the item name. Each check
 * first looks at the listing's id, and patterns for other kinds of question turn a question away
 * before its aliases are tried.
 */
#include "ai_ask/stock_closing_intent.h"

#include "ai_ask/ai_ask_pattern.h"
#include "ai_ask/ai_ask_suggest.h"

namespace ai_ask {
namespace {

using P = AiAskPatternId;

QString joinedWords(const QString& piece) {
  QStringList words = ecmaWords(piece);
  for (QString& w : words) w = ecmaEscape(w);
  return words.join(QStringLiteral("\\s+"));
}

}  // namespace

bool isStockClosingValueQuestion(const FinalQuestionListing& listing) { return listing.id() == u"stock.headline.v1"; }

bool isStockItemClosingQuestion(const FinalQuestionListing& listing) {
  return listing.id() == u"stock.item_closing.v1" || listing.id() == u"stock.snapshot.stock";
}

std::optional<QStringList> stockClosingIntentIds(const AiAskMenu& menu, const QString& question) {
  for (const FinalQuestionListing& l : menu)
    if (asksTotalClosingStock(l, question)) return QStringList{l.id()};
  return std::nullopt;
}

bool stockClosingAliasMatches(const FinalQuestionListing& listing, const QString& question) {
  if (!isStockClosingValueQuestion(listing)) return false;
  const QString q = aiAskFold(question);
  if (q == aiAskFold(listing.wording())) return true;
  for (const QString& alias : listing.aliases())
    if (q == aiAskFold(alias)) return true;
  return false;
}

bool asksTotalClosingStock(const FinalQuestionListing& listing, const QString& question) {
  if (!isStockClosingValueQuestion(listing)) return false;
  // The refusals come before the alias test, so a compound question or an unsupported phrase is
  // turned down even where an alias would match.
  if (aiAskPattern(P::StockCompound).test(question)) return false;
  for (const QString& phrase : listing.unsupportedPhrases())
    if (aiAskStandsIn(phrase, question)) return false;
  if (stockClosingAliasMatches(listing, question)) return true;
  const QString q = aiAskFold(question);
  QStringList phrases{listing.wording()};
  phrases += listing.aliases();
  for (const QString& phrase : phrases) {
    // The added space makes the phrase end at a word: with "closing stock" as the phrase, "closing
    // stock today" leaves "today" for the date pattern, while "closing stocks" does not match the
    // head.
    const QString head = aiAskFold(phrase) + u' ';
    if (q.startsWith(head) && aiAskPattern(P::StockDateTail).test(q.mid(head.size()))) return true;
  }
  return false;
}

const AiAskSuggestion* closingStockRescue(const QList<AiAskSuggestion>& shown) {
  const AiAskSuggestion* only = nullptr;
  int exact = 0;
  for (const AiAskSuggestion& s : shown)
    if (s.score == 1.0) {
      ++exact;
      only = &s;
    }
  if (exact != 1) return nullptr;
  const FinalQuestionListing& l = only->open.listing;
  return isStockClosingValueQuestion(l) || l.id() == QLatin1String("stock.item_closing.v1") ? only : nullptr;
}

std::optional<QString> itemClosingAliasPattern(const QString& alias) {
  const QStringList pieces = alias.split(QStringLiteral("<item>"));
  // Two pieces mean one placeholder. "closing stock of <item>" becomes in effect
  // ^closing\s+stock\s+of\s+(.+?)$, and an empty head or tail adds no space to match.
  if (pieces.size() != 2) return std::nullopt;
  const QString head = joinedWords(pieces[0]);
  const QString tail = joinedWords(pieces[1]);
  QString source = QStringLiteral("^") + head;
  if (!head.isEmpty()) source += QStringLiteral("\\s+");
  source += QStringLiteral("(.+?)");
  if (!tail.isEmpty()) source += QStringLiteral("\\s+");
  return source + tail + u'$';
}

bool asksItemClosingStock(const FinalQuestionListing& listing, const QString& question) {
  if (listing.id() != u"stock.item_closing.v1") return false;
  if (aiAskPattern(P::StockItemOther).test(question)) return false;
  QString text = ecmaTrim(question);
  // Question marks go before matching, since the pattern is anchored at the end and the item's gap
  // would otherwise take them in. The second trim removes space left before them.
  if (const auto m = aiAskPattern(P::PaymentTrailingQuestionMarks).exec(text)) text.chop((*m)[0]->size());
  text = ecmaTrim(text);
  for (const QString& alias : listing.aliases()) {
    const auto source = itemClosingAliasPattern(alias);
    if (source && EcmaRegex(*source, {true, true}).test(text)) return true;
  }
  return false;
}

}  // namespace ai_ask
