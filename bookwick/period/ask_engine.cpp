/*
 * Turns the raw result of a model call into usable values: the reply text becomes a JSON object or
 * nothing, and the usage block becomes token counts. Those counts feed a dollar price, which the
 * label function converts to rupees. Bad input ends as zero or no value, not as an exception from
 * the parser.
 */
#include "period/ask_engine.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

namespace {

qint64 tokenCount(const Json& usage, const char* key) {
  if (json::field(usage, key) != json::Field::Present) return 0;
  const Json& v = usage[key];
  if (v.is_number()) {
    const double d = v.get<double>();
    // Magnitudes above 9e15 count as 0: up to there a double holds whole numbers exactly and the
    // rounded value fits qint64.
    if (!std::isfinite(d) || std::fabs(d) > 9e15) return 0;
    return qint64(std::llround(d));
  }
  if (v.is_string()) {
    bool ok = false;
    // Text must be a whole number once trimmed: " 120 " gives 120, "12.5" gives 0.
    const qint64 n = json::textForm(v).trimmed().toLongLong(&ok);
    return ok ? n : 0;
  }
  return 0;
}

}  // namespace

AskUsageMeta AskUsageMeta::fromUsage(const Json& usage, qint64 elapsedMs, const QString& model) {
  AskUsageMeta m;
  m.elapsedMs = elapsedMs;
  m.model = model;
  m.cacheHitPromptTokens = tokenCount(usage, "prompt_cache_hit_tokens");
  m.cacheMissPromptTokens = tokenCount(usage, "prompt_cache_miss_tokens");
  // Without a cache split the whole prompt is priced as uncached, the dearer of the two prompt
  // rates.
  if (m.cacheHitPromptTokens == 0 && m.cacheMissPromptTokens == 0)
    m.cacheMissPromptTokens = tokenCount(usage, "prompt_tokens");
  m.completionTokens = tokenCount(usage, "completion_tokens");
  return m;
}

std::optional<Json> askParseLlmJson(const QString& text) {
  QString t = text.trimmed();
  const QString fence = QStringLiteral("```");
  if (t.startsWith(fence)) {
    // Skips the three backticks, then a language tag such as "json" and the space after it. Prose
    // before a fence needs no such step, as the brace search below passes over it.
    qsizetype i = 3;
    while (i < t.size() && t[i].isLetter()) ++i;
    while (i < t.size() && t[i].isSpace()) ++i;
    t = t.mid(i);
    const qsizetype close = t.lastIndexOf(fence);
    if (close >= 0) t = t.left(close);
  }
  const qsizetype open = t.indexOf(QLatin1Char('{'));
  const qsizetype last = t.lastIndexOf(QLatin1Char('}'));
  // Also refuses "}{" and a lone brace, so the length passed to mid is at least 2.
  if (open < 0 || !(open < last)) return std::nullopt;
  try {
    const Json v = json::parse(t.mid(open, last - open + 1).toUtf8());
    if (!v.is_object()) return std::nullopt;
    return v;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

QString AskVelmoraCost::inrLabel(qint64 cached, qint64 uncached, qint64 completion) {
  AskUsageMeta u;
  u.cacheHitPromptTokens = cached;
  u.cacheMissPromptTokens = uncached;
  u.completionTokens = completion;
  // 1000 cached, 2000 uncached and 500 completion tokens cost 0.0004228 dollars, about 0.0376
  // rupees, shown with three decimals as ₹0.038.
  const double inr = askModelCostUsd(u) * 89.0;
  if (inr == 0) return QStringLiteral("₹0");
  const int decimals = std::fabs(inr) < 0.01 ? 4 : std::fabs(inr) < 1 ? 3 : 2;
  return QStringLiteral("₹") + QString::number(inr, 'f', decimals);
}

double askModelCostUsd(const AskUsageMeta& u) {
  // The rates are dollars per million tokens, hence the division at the end.
  return (double(u.cacheHitPromptTokens) * 0.0028 + double(u.cacheMissPromptTokens) * 0.14 +
          double(u.completionTokens) * 0.28) /
         1'000'000.0;
}
