/*
 * Reduces a menu to the listings whose declared defaults fit a profit question. The question is
 * lower-cased once and goes through two stages: listings that match on composite terms win
 * outright, and otherwise one metric is settled and the listings are filtered by metric, measure
 * and comparison. Both stages match terms through profitTermOccurs. None means the question is not
 * settled here, while an empty list means it was recognised but no listing fits.
 */
#include "ai_ask/profit_intent.h"

#include "ai_ask/ai_ask_pattern.h"

#include <nlohmann/json.hpp>

namespace ai_ask {
namespace {

using P = AiAskPatternId;

bool isAz(QChar c) { return c.unicode() >= u'a' && c.unicode() <= u'z'; }

bool anyOccurs(const QStringList& terms, const QString& text) {
  for (const QString& t : terms)
    if (profitTermOccurs(t, text)) return true;
  return false;
}

}  // namespace

// Goes on to the next hit when one is joined to a letter: for "net" in "netting net" the hit at 0
// is followed by "t", and the one at 8 passes. Only the term is lower-cased here, so the text must
// come in lower case.
bool profitTermOccurs(const QString& term, const QString& text) {
  const QString t = term.toLower();
  for (qsizetype at = text.indexOf(t); at >= 0; at = text.indexOf(t, at + 1)) {
    const bool before = at == 0 || !isAz(text.at(at - 1));
    const qsizetype end = at + t.size();
    const bool after = end == text.size() || !isAz(text.at(end));
    if (before && after) return true;
  }
  return false;
}

QString profitTermPattern(const QString& term) {
  return QStringLiteral("(^|[^a-z])") + ecmaEscape(term.toLower()) + QStringLiteral("([^a-z]|$)");
}

std::optional<QStringList> profitIntentIds(const AiAskMenu& menu, const QString& question) {
  const QString text = question.toLower();
  if (aiAskPattern(P::ProfitWhy).test(text) || aiAskPattern(P::ProfitEntity).test(text)) return std::nullopt;

  QStringList composite;
  for (const FinalQuestionListing& l : menu) {
    const Json* d = l.defaults();
    if (!d || !json::array(*d, "composite_aliases") || !json::array(*d, "intent_terms")) continue;
    if (anyOccurs(jsonTexts(json::array(*d, "composite_aliases")), text) &&
        anyOccurs(jsonTexts(json::array(*d, "intent_terms")), text) && !composite.contains(l.id()))
      composite.append(l.id());
  }
  // One composite match is enough to skip the metric stage.
  if (!composite.isEmpty()) return composite;

  QStringList metrics;
  for (const FinalQuestionListing& l : menu) {
    const Json* d = l.defaults();
    if (!d || !json::array(*d, "metric_aliases")) continue;
    const QString metric = json::textOf(*d, "metric");
    if (anyOccurs(jsonTexts(json::array(*d, "metric_aliases")), text) && !metrics.contains(metric))
      metrics.append(metric);
  }
  if (metrics.isEmpty()) return std::nullopt;
  // Two different metrics in one question give an empty list, not none. Listings that share a
  // metric count once.
  if (metrics.size() > 1) return QStringList{};

  const QString& m = metrics.first();
  const bool comparison = aiAskPattern(P::ProfitComparison).test(text);
  const bool percentage = text.contains(u'%') || aiAskPattern(P::ProfitPercentage).test(text);
  // "all" without a comparison asks for "both" even when a percent sign is present.
  const QString measure = m == u"all" && !comparison ? QStringLiteral("both")
                          : percentage               ? QStringLiteral("percentage")
                                                     : QStringLiteral("amount");
  QStringList ids;
  for (const FinalQuestionListing& l : menu) {
    const Json* d = l.defaults();
    if (!d || !json::array(*d, "metric_aliases")) continue;
    if (json::textOf(*d, "metric") != m || json::string(*d, "measure") != measure) continue;
    if (json::boolean(*d, "comparison") != comparison) continue;
    if (!ids.contains(l.id())) ids.append(l.id());
  }
  return ids;
}

}  // namespace ai_ask
