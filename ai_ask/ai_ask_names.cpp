#include "ai_ask/ai_ask_names.h"

#include "ai_ask/ai_ask_pattern.h"
#include "ai_ask/ai_ask_words.h"
#include "entity_search/clear_winner.h"
#include "entity_search/entity_search_text.h"
#include "entity_search/rank_entity_search.h"

#include <QSet>
#include <memory>
#include <vector>

namespace ai_ask {
namespace {

using entity_search::EntitySearchCandidate;
using entity_search::EntitySearchMatch;
using entity_search::EntitySearchTier;
using entity_search::EntitySearchTextPreparation;

struct NameKind {
  const char* kind;
  const char* section;
  bool customersOnly;
};
constexpr NameKind kKinds[] = {{"ledger", "ledger", false},   {"group", "group", false},
                               {"customer", "ledger", true},  {"item", "item", false},
                               {"stock_group", "stock_group", false}, {"godown", "godown", false},
                               {"sales_bill", "voucher", false}};

const NameKind* kindOf(const QString& kind) {
  for (const NameKind& k : kKinds)
    if (kind == QLatin1String(k.kind)) return &k;
  return nullptr;
}

QString identity(const FinalHomeSearchRow& r) { return r.companyGuid + u'\x1f' + r.kind + u'\x1f' + r.entityGuid; }

QString why(EntitySearchTier tier, double score) {
  switch (tier) {
    case EntitySearchTier::exact: return QStringLiteral("same recorded name or alias");
    case EntitySearchTier::compact:
      return score >= 0.97 ? QStringLiteral("same name, spacing or wording differs")
                           : QStringLiteral("the name starts with what you typed");
    case EntitySearchTier::tokenPrefix: return QStringLiteral("the name contains what you typed");
    case EntitySearchTier::tokenTypo: return QStringLiteral("spelled slightly differently");
    case EntitySearchTier::phonetic:
    case EntitySearchTier::phoneticQualifierSibling:
    case EntitySearchTier::phoneticCollision: return QStringLiteral("sounds similar; please choose");
    case EntitySearchTier::qualifierSibling: return QStringLiteral("similar name; please choose");
    case EntitySearchTier::phraseFallback: return QStringLiteral("looks close; please choose");
  }
  return QStringLiteral("looks close; please choose");
}

// The rows entity search matches to the name, best first, each row counted once.
struct Matches {
  std::vector<const FinalHomeSearchRow*> rows;  // into the caller's list, which outlives the Matches
  std::vector<EntitySearchMatch<std::size_t>> ranked;
};

Matches matches(const QString& name, const QList<FinalHomeSearchRow>& rows, EntitySearchTextPreparation* cache) {
  Matches m;
  std::vector<EntitySearchCandidate<std::size_t>> candidates;
  QSet<QString> seen;
  for (const FinalHomeSearchRow& r : rows) {
    if (r.entityGuid.trimmed().isEmpty() || r.label.trimmed().isEmpty()) continue;
    const QString id = identity(r);
    if (seen.contains(id)) continue;
    seen.insert(id);
    candidates.push_back({m.rows.size(), r.label, r.aliases});
    m.rows.push_back(&r);
  }
  m.ranked = entity_search::rankEntitySearch(name, candidates, {.preparation = cache});
  return m;
}

QList<AiAskNameScore> scoresOf(const Matches& m) {
  QList<AiAskNameScore> out;
  for (const auto& x : m.ranked) out.append({*m.rows[x.value], x.score, why(x.tier, x.score)});
  return out;
}

AiAskNameDecision decide(const QString& name, const QList<FinalHomeSearchRow>& rows, bool hasMore,
                         EntitySearchTextPreparation* cache) {
  const Matches m = matches(name, rows, cache);
  AiAskNameDecision d;
  d.scores = scoresOf(m);
  if (!hasMore && entity_search::hasClearEntitySearchWinner(m.ranked, name, true)) {
    d.best = d.scores.first();
    d.needsChoice = false;
  }
  return d;
}

AiAskName chosen(const FinalHomeSearchRow& row) { return AiAskName{row, {}, {}, false}; }

AiAskName asking(const QList<AiAskNameScore>& scores) {
  AiAskName n;
  for (const AiAskNameScore& s : scores) n.options.append(s.row);
  n.scores = scores;
  return n;
}

bool isAsciiLetter(QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
bool isWordUnit(QChar c) { return isAsciiLetter(c) || (c >= u'0' && c <= u'9') || c == u'_'; }

QString collapsed(const QString& text) { return ecmaWords(text).join(u' '); }

}  // namespace

QString aiAskWash(const QString& text) { return entity_search::washEntitySearchText(text); }

QList<AiAskNameScore> aiAskRankNames(const QString& name, const QList<FinalHomeSearchRow>& rows,
                                     EntitySearchTextPreparation* cache) {
  return scoresOf(matches(name, rows, cache));
}

AiAskNameScore aiAskScoreName(const QString& name, const FinalHomeSearchRow& row, EntitySearchTextPreparation* cache) {
  const QList<FinalHomeSearchRow> one{row};
  const Matches m = matches(name, one, cache);
  if (m.ranked.empty()) return {row, 0, QStringLiteral("not close")};
  return {row, m.ranked.front().score, why(m.ranked.front().tier, m.ranked.front().score)};
}

AiAskNameDecision decideAiAskName(const QString& name, const QList<FinalHomeSearchRow>& rows, bool hasMore,
                                  EntitySearchTextPreparation* cache) {
  return decide(name, rows, hasMore, cache);
}

QStringList aiAskFullNameMentions(const QString& question, const QList<FinalHomeSearchRow>& rows) {
  const QString padded = u' ' + aiAskWash(question) + u' ';
  QStringList washed, recorded;
  QSet<QString> seen;
  for (const FinalHomeSearchRow& r : rows) {
    auto consider = [&](const QString& name) {
      const QString w = aiAskWash(name);
      if (w.isEmpty() || seen.contains(w) || !padded.contains(u' ' + w + u' ')) return;
      seen.insert(w);
      washed.append(w);
      recorded.append(name);
    };
    consider(r.label);
    for (const QString& a : r.aliases) consider(a);
  }
  QStringList out;
  for (qsizetype i = 0; i < washed.size(); ++i) {
    bool inside = false;
    for (qsizetype j = 0; j < washed.size() && !inside; ++j)
      if (j != i && (u' ' + washed[j] + u' ').contains(u' ' + washed[i] + u' ')) inside = true;
    if (!inside) out.append(recorded[i]);
  }
  return out;
}

QStringList aiAskNameVariants(const QString& raw) {
  const QString name = ecmaTrim(raw);
  QStringList candidates;
  static const EcmaRegex andWord(QStringLiteral("\\band\\b"), {true, false});
  if (andWord.test(name)) {
    QString t = name;
    const QList<EcmaMatch> ms = andWord.matchAll(name);
    for (auto it = ms.rbegin(); it != ms.rend(); ++it) t.replace(it->start, it->end - it->start, QStringLiteral("&"));
    candidates << t;
  }
  if (name.contains(u'&')) candidates << QString(name).replace(u'&', QStringLiteral("and"));
  QStringList words = ecmaWords(name);
  if (!words.isEmpty()) {
    QString last = words.last();
    const bool digits = std::all_of(last.begin(), last.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    if (last.size() > 3 && !digits) {
      if (last.toLower().endsWith(u"ies")) last = last.left(last.size() - 3) + u'y';
      else if (last.endsWith(u'y')) last = last.left(last.size() - 1) + QStringLiteral("ies");
      else if (last.endsWith(u's')) last.chop(1);
      else last += u's';
      words.last() = last;
      candidates << words.join(u' ');
    }
  }
  const QString lower = name.toLower();
  if (lower.startsWith(u"m/s ") || lower.startsWith(u"ms ")) candidates << name.mid(name.indexOf(u' ') + 1);
  QStringList out;
  for (const QString& c : candidates) {
    const QString t = collapsed(c);
    if (t.isEmpty() || t.compare(name, Qt::CaseInsensitive) == 0) continue;
    bool again = false;
    for (const QString& o : out)
      if (o.compare(t, Qt::CaseInsensitive) == 0) again = true;
    if (!again) out << t;
  }
  return out.mid(0, 3);
}

std::optional<QString> aiAskZeroAsO(const QString& name) {
  QString out = name;
  bool changed = false;
  for (qsizetype i = 0; i < name.size(); ++i) {
    if (name[i] != u'0' || i + 1 >= name.size() || !isAsciiLetter(name[i + 1])) continue;
    const bool startsWord = i == 0 || !isWordUnit(name[i - 1]);
    const bool betweenLetters = i > 0 && isAsciiLetter(name[i - 1]);
    if (startsWord || betweenLetters) {
      out[i] = u'o';
      changed = true;
    }
  }
  if (!changed) return std::nullopt;
  return out;
}

QString aiAskNothingCloseNotice(const QString& kindWord, const QString& name) {
  return QStringLiteral("No ") + kindWord + QStringLiteral(" called \"") + name.trimmed() +
         QStringLiteral("\" in these books. Search or pick one below.");
}

QCoro::Task<AiAskName> aiAskResolveName(AiAskSearch search, QString kind, QString name, QString companyId,
                                        std::optional<QString> question) {
  const NameKind* k = kindOf(kind);
  if (!k) co_return AiAskName{};
  const QString section = QString::fromLatin1(k->section);
  // One preparation cache for the whole resolution: the same rows are ranked several times.
  auto cache = std::make_unique<EntitySearchTextPreparation>();
  QList<FinalHomeSearchRow> rows;
  bool more = false;
  auto keep = [&](const AiAskSearchReply& reply) {
    for (const FinalHomeSearchRow& r : reply.rows) {
      if (r.kind != section || r.entityGuid.trimmed().isEmpty() || r.companyGuid != companyId) continue;
      if (k->customersOnly && !r.isCustomer) continue;
      if (kind == u"sales_bill" && r.voucherFamily != QStringLiteral("Sales")) continue;
      rows.append(r);
    }
    if (reply.hasMore) more = true;
  };
  keep(co_await search(section, name));

  const QString washedName = u' ' + aiAskWash(name) + u' ';
  const bool inQuestion = !question || (u' ' + aiAskWash(*question) + u' ').contains(washedName);
  {
    const AiAskNameDecision d = decide(name, rows, more, cache.get());
    if (inQuestion && d.best) co_return chosen(d.best->row);
  }
  if (question && !more) {
    const QStringList mentions = aiAskFullNameMentions(*question, rows);
    if (mentions.size() == 1) {
      const AiAskNameDecision d = decide(mentions.first(), rows, false, cache.get());
      if (d.best) co_return chosen(d.best->row);
    }
  }
  if (question && ecmaTrim(*question) != ecmaTrim(name)) {
    try {
      keep(co_await search(section, *question));
    } catch (...) {
    }
    const QStringList mentions = aiAskFullNameMentions(*question, rows);
    if (mentions.size() >= 2) {
      QList<AiAskNameScore> taken;
      QSet<QString> ids;
      for (const QString& mention : mentions)
        for (const AiAskNameScore& s : aiAskRankNames(mention, rows, cache.get()))
          if (s.score >= 0.97 && !ids.contains(identity(s.row))) {
            ids.insert(identity(s.row));
            taken.append(s);
          }
      co_return asking(taken);
    }
    if (mentions.size() == 1) {
      const AiAskNameDecision d = decide(mentions.first(), rows, more, cache.get());
      if (d.best) co_return chosen(d.best->row);
      co_return asking(d.scores);
    }
  }
  QString probe = name;
  if (rows.isEmpty())
    for (const QString& variant : aiAskNameVariants(name)) {
      try {
        keep(co_await search(section, variant));
      } catch (...) {
        continue;
      }
      if (!rows.isEmpty()) {
        probe = variant;
        break;
      }
    }
  if (!inQuestion) {
    AiAskName n;
    n.options = rows;
    n.scores = aiAskRankNames(name, rows, cache.get());
    co_return n;
  }
  const AiAskNameDecision d = decide(probe, rows, more, cache.get());
  const auto zero = aiAskZeroAsO(name);
  if (zero && d.needsChoice) {
    bool close = false;
    for (const AiAskNameScore& s : d.scores)
      if (s.score >= 0.6) close = true;
    if (!close) {
      try {
        const AiAskSearchReply reply = co_await search(section, *zero);
        QList<FinalHomeSearchRow> found;
        for (const FinalHomeSearchRow& r : reply.rows)
          if (!k->customersOnly || r.isCustomer) found.append(r);
        const AiAskNameDecision z = decide(*zero, found, reply.hasMore, cache.get());
        bool reached = false;
        for (const AiAskNameScore& s : z.scores)
          if (s.score >= 0.6) reached = true;
        if (reached) {
          QList<AiAskNameScore> scores = z.scores;
          QSet<QString> ids;
          for (const AiAskNameScore& s : z.scores) ids.insert(identity(s.row));
          for (const FinalHomeSearchRow& r : rows)
            if (!ids.contains(identity(r))) scores.append(aiAskScoreName(name, r, cache.get()));
          co_return asking(scores);
        }
      } catch (...) {
      }
    }
  }
  if (!zero || !d.scores.isEmpty()) {
    if (d.best) co_return chosen(d.best->row);
    co_return asking(d.scores);
  }
  QList<AiAskNameScore> scores;
  for (const FinalHomeSearchRow& r : rows) scores.append(aiAskScoreName(name, r, cache.get()));
  co_return asking(scores);
}

std::optional<QString> aiAskTypedEntitySpan(const QString& question, const QString& kind) {
  AiAskPatternId id;
  if (kind == u"ledger") id = AiAskPatternId::SpanLedger;
  else if (kind == u"customer") id = AiAskPatternId::SpanCustomer;
  else if (kind == u"item") id = AiAskPatternId::SpanItem;
  else if (kind == u"group") id = AiAskPatternId::SpanGroup;
  else if (kind == u"stock_group") id = AiAskPatternId::SpanStockGroup;
  else if (kind == u"godown") id = AiAskPatternId::SpanGodown;
  else if (kind == u"sales_bill") id = AiAskPatternId::SpanSalesBill;
  else return std::nullopt;
  const auto m = aiAskPattern(id).exec(ecmaTrim(question));
  if (!m) return std::nullopt;
  QString span = ecmaTrim(*(*m)[1]);
  if (const auto marks = aiAskPattern(AiAskPatternId::SpanTrailingMarks).execAt(span, 0)) span = ecmaTrim(span.left(marks->start));
  if (span.isEmpty() || aiAskPattern(AiAskPatternId::SpanNotAName).test(span)) return std::nullopt;
  return span;
}

}  // namespace ai_ask
