/*
 * Ranks search terms by how often and how lately they were used. Each entry holds a score and the
 * time it was true, so fading is worked out on reading and nothing is rewritten as time passes.
 * Both record and top load the whole map and bring the scores to one common moment before
 * comparing them.
 */
#include "sql_lab/stock_search_history.h"

#include "core/clock.h"
#include "core/json.h"
#include "platform/preferences_store.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <vector>

namespace {

qint64 nowMs() { return Clock::instance().nowUtc().toMSecsSinceEpoch(); }

// A value that is not an object is skipped, but an s or t that is not a number discards the whole
// history. An absent s or t counts as 0.
QMap<QString, StockSearchHistory::Entry> decode(const QString& text) {
  QMap<QString, StockSearchHistory::Entry> out;
  Json doc;
  try {
    doc = json::parse(text.toUtf8());
  } catch (const std::exception&) {
    return {};
  }
  if (!doc.is_object()) return {};
  for (auto it = doc.begin(); it != doc.end(); ++it) {
    if (!it.value().is_object()) continue;
    const Json& v = it.value();
    StockSearchHistory::Entry e;
    for (const char* k : {"s", "t"}) {
      if (json::field(v, k) == json::Field::Absent) continue;
      if (!v[k].is_number()) return {};
    }
    e.s = json::number(v, "s").value_or(0);
    const double t = json::number(v, "t").value_or(0);
    // Converting a double outside the range of qint64 is undefined, so such times become 0, which
    // makes the entry fade to almost nothing.
    e.t = std::isfinite(t) && std::fabs(t) < 9e18 ? qint64(t) : 0;
    out.insert(json::toQString(it.key()), e);
  }
  return out;
}

}  // namespace

QString StockSearchHistory::key(const QString& companyGuid) {
  return QStringLiteral("sqllab.stock.search.v1.") + companyGuid;
}

double StockSearchHistory::decayed(qint64 t, qint64 now, double s) {
  // A time ahead of now, as after the clock is set back, would give a negative exponent and raise
  // the score.
  if (t >= now) return s;
  // A score of 4 is worth 2 after 30 days and 1 after 60.
  return s * std::pow(0.5, double(now - t) / double(kHalfLifeMs));
}

QCoro::Task<QMap<QString, StockSearchHistory::Entry>> StockSearchHistory::load(QString companyGuid) {
  const auto text = PreferencesStore::instance().text(key(companyGuid));
  if (!text || text->isEmpty()) co_return QMap<QString, Entry>();
  co_return decode(*text);
}

QCoro::Task<void> StockSearchHistory::record(QString companyGuid, QString term) {
  term = term.trimmed();
  if (companyGuid.isEmpty() || term.isEmpty()) co_return;
  const qint64 now = nowMs();
  QMap<QString, Entry> history = co_await load(companyGuid);
  const auto it = history.constFind(term);
  // The old score fades before the new point is added: 2 points from 30 days ago become 1 + 1 = 2.
  const double score = it == history.constEnd() ? 1.0 : 1.0 + decayed(it->t, now, it->s);
  history.insert(term, Entry{score, now});
  if (history.size() > kMaxTerms) {
    std::vector<std::pair<double, QString>> order;
    // Stored scores date from different times, so they are faded to now before the lowest are
    // removed.
    for (auto e = history.constBegin(); e != history.constEnd(); ++e)
      order.emplace_back(decayed(e->t, now, e->s), e.key());
    std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t i = 0; history.size() > kMaxTerms && i < order.size(); ++i) history.remove(order[i].second);
  }
  Json doc = Json::object();
  // Scores are written with their own times, not faded, or each save would fade them again.
  for (auto e = history.constBegin(); e != history.constEnd(); ++e)
    doc[json::toStd(e.key())] = Json{{"s", double(e->s)}, {"t", e->t}};
  PreferencesStore::instance().setValue(key(companyGuid), QString::fromUtf8(json::dump(doc)));
}

QCoro::Task<QStringList> StockSearchHistory::top(QString companyGuid) {
  if (companyGuid.isEmpty()) co_return QStringList();
  const qint64 now = nowMs();
  const QMap<QString, Entry> history = co_await load(companyGuid);
  std::vector<std::pair<double, QString>> order;
  for (auto e = history.constBegin(); e != history.constEnd(); ++e)
    order.emplace_back(decayed(e->t, now, e->s), e.key());
  std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) {
    // Equal scores fall back to the term, which keeps the offered order the same between calls.
    if (a.first != b.first) return a.first > b.first;
    return a.second < b.second;  // QString compares by UTF-16 code units
  });
  QStringList out;
  for (size_t i = 0; i < order.size() && out.size() < kOffered; ++i) out.append(order[i].second);
  co_return out;
}
