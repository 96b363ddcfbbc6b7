/*
 * Works out which recorded row a typed name means. Rows are filtered, counted once per identity
 * and ranked by entity search; a clear winner is chosen, and otherwise the ranked rows are offered
 * as options. aiAskResolveName drives this, starting with the name as typed and falling back on
 * full names found in the question, spelling variants and a zero read as the letter o.
 * AiAskNameCache lets these repeated rankings share prepared texts and, for longer lists, the
 * counted and washed rows.
 */
#include "ai_ask/ai_ask_names.h"

#include "ai_ask/ai_ask_pattern.h"
#include "ai_ask/ai_ask_words.h"
#include "entity_search/clear_winner.h"
#include "entity_search/entity_search_text.h"
#include "entity_search/rank_entity_search.h"

#include <QSet>
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace ai_ask {
namespace {

using entity_search::EntitySearchCandidate;
using entity_search::EntitySearchMatch;
using entity_search::EntitySearchTier;
using entity_search::EntitySearchTextPreparation;

// `kind` is what the caller asks for and `section` is where the search looks. Two kinds may share
// a section: "customer" is the ledger section narrowed to customer rows.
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

// The separator keeps fields from running together: "ab" with "c" and "a" with "bc" give different
// strings.
QString identity(const FinalHomeSearchRow& r) { return r.companyGuid + u'\x1f' + r.kind + u'\x1f' + r.entityGuid; }

QString why(EntitySearchTier tier, double score) {
  switch (tier) {
    case EntitySearchTier::exact: return QStringLiteral("same recorded name or alias");
    case EntitySearchTier::compact:
      // 0.97 parts a full name written differently from a mere beginning of one. aiAskResolveName
      // uses the same limit to pick the rows of a mention.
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
  // Reached for a value outside the listed tiers.
  return QStringLiteral("looks close; please choose");
}

// The hash of identity(r) without building it: the three fields with the separator between them.
std::size_t identityHash(const FinalHomeSearchRow& r) {
  // Equal identity() strings must hash alike, even when a field holds the separator itself;
  // feeding the same units in the same order ensures that.
  std::uint64_t h = 0x9e3779b97f4a7c15ull;
  auto feed = [&h](QStringView s) {
    for (const QChar c : s) h = (h ^ c.unicode()) * 0x100000001b3ull;
  };
  feed(r.companyGuid);
  h = (h ^ 0x1f) * 0x100000001b3ull;
  feed(r.kind);
  h = (h ^ 0x1f) * 0x100000001b3ull;
  feed(r.entityGuid);
  // The table index comes from the low bits, so higher bits are folded down into them.
  return std::size_t(h ^ (h >> 29));
}

bool sameIdentity(const FinalHomeSearchRow& a, const FinalHomeSearchRow& b) {
  if (a.entityGuid == b.entityGuid && a.kind == b.kind && a.companyGuid == b.companyGuid) return true;
  // Both joined strings hold two separators, so different total lengths already prove them
  // different and the strings need not be built.
  if (a.companyGuid.size() + a.kind.size() + a.entityGuid.size() !=
      b.companyGuid.size() + b.kind.size() + b.entityGuid.size())
    return false;
  return identity(a) == identity(b);  // only a field holding the separator gets this far
}

// Blank after trimming: nothing but white space (most names fail at their first character).
bool blank(const QString& s) {
  return std::all_of(s.begin(), s.end(), [](QChar c) { return c.isSpace(); });
}

// The rows that count, in order (not blank, and the first of each identity), as entity-search candidates.
struct Counted {
  std::vector<const FinalHomeSearchRow*> rows;  // into the list they were counted from
  std::vector<EntitySearchCandidate<std::size_t>> candidates;
};

Counted countRows(const QList<FinalHomeSearchRow>& rows) {
  Counted out;
  out.rows.reserve(std::size_t(rows.size()));
  // A power of two at least twice the row count, so a mask can replace the modulo and probing
  // always meets an empty slot. 100 rows give 256.
  std::size_t width = 16;
  while (width < std::size_t(rows.size()) * 2) width *= 2;
  struct Slot {
    std::size_t hash;
    std::int32_t row = -1;  // into out.rows
  };
  std::vector<Slot> table(width);  // open addressing
  for (const FinalHomeSearchRow& r : rows) {
    if (blank(r.entityGuid) || blank(r.label)) continue;
    const std::size_t h = identityHash(r);
    std::size_t s = h & (width - 1);
    bool again = false;
    // Steps to the next slot, wrapping at the end, until an empty one (row below 0) or the same
    // identity turns up. The stored hash is compared first to avoid most string comparisons.
    for (; table[s].row >= 0; s = (s + 1) & (width - 1))
      if (table[s].hash == h && sameIdentity(*out.rows[std::size_t(table[s].row)], r)) {
        again = true;
        break;
      }
    if (again) continue;
    table[s] = {h, std::int32_t(out.rows.size())};
    // Points at the caller's element, not a copy, so the list must outlive the result.
    out.rows.push_back(&r);
  }
  out.candidates.reserve(out.rows.size());
  for (std::size_t i = 0; i < out.rows.size(); ++i)
    out.candidates.push_back({i, out.rows[i]->label, out.rows[i]->aliases});
  return out;
}

// Every recorded name of every row (label, then aliases, row by row) washed, with the first word of
// each hashed: a name can stand whole in a question only when its first word is one of the question's.
struct WashedNames {
  QString chars;
  std::vector<qsizetype> begins{0};      // name i is chars[begins[i], begins[i + 1])
  std::vector<const QString*> recorded;  // into the rows
  std::vector<std::uint32_t> firstWords;

  std::size_t size() const { return recorded.size(); }
  QStringView washed(std::size_t i) const { return QStringView(chars).sliced(begins[i], begins[i + 1] - begins[i]); }
};

// A filter and no more: two words may share a hash, so a hit is confirmed by comparing the text
// itself.
std::uint32_t firstWordHash(QStringView washed) {
  const qsizetype space = washed.indexOf(u' ');
  return std::uint32_t(qHash(space < 0 ? washed : washed.first(space)));
}

WashedNames washNames(const QList<FinalHomeSearchRow>& rows) {
  WashedNames out;
  // Each call adds one entry to every array, which keeps them in step; `begins` stays one longer
  // because it starts with 0. The recorded name is kept by address, so it has to be a string
  // inside the rows.
  auto add = [&](const QString& name) {
    const QString w = aiAskWash(name);
    out.chars += w;
    out.begins.push_back(out.chars.size());
    out.recorded.push_back(&name);
    out.firstWords.push_back(firstWordHash(w));
  };
  for (const FinalHomeSearchRow& r : rows) {
    add(r.label);
    for (const QString& a : r.aliases) add(a);
  }
  // Kept for as long as the list is: no room to spare.
  out.chars.squeeze();
  out.begins.shrink_to_fit();
  out.recorded.shrink_to_fit();
  out.firstWords.shrink_to_fit();
  return out;
}

}  // namespace

// One list of rows as a cache keeps it: a copy held, so while it lives a list with the same elements
// pointer and size is this list unchanged. Each part is worked out when first asked for.
struct KeptRows {
  // The shared copy keeps the element buffer alive, so its address cannot be reused by another
  // list, and a writer elsewhere detaches to a new buffer. It must not be changed after the list
  // is kept, since both parts point into it.
  QList<FinalHomeSearchRow> rows;
  std::once_flag countedOnce, washedOnce;
  Counted counted;
  WashedNames washed;
  std::atomic<std::int64_t> bytes{0};  // of the parts worked out so far

  const Counted& countedRows() {
    // Concurrent callers wait for the first one and then read the finished part. If the work
    // throws, the next caller tries again.
    std::call_once(countedOnce, [&] {
      counted = countRows(rows);
      // Measures the vectors' own buffers, not the text their elements refer to. The total is
      // atomic because keptBytes() may read it while a part is being worked out.
      bytes += std::int64_t(counted.rows.capacity() * sizeof(const FinalHomeSearchRow*) +
                            counted.candidates.capacity() * sizeof(EntitySearchCandidate<std::size_t>));
    });
    return counted;
  }
  const WashedNames& washedNames() {
    std::call_once(washedOnce, [&] {
      washed = washNames(rows);
      bytes += std::int64_t(washed.chars.capacity() * sizeof(QChar) + washed.begins.capacity() * sizeof(qsizetype) +
                            washed.recorded.capacity() * sizeof(const QString*) +
                            washed.firstWords.capacity() * sizeof(std::uint32_t));
    });
    return washed;
  }

  bool holds(const QList<FinalHomeSearchRow>& other) const {
    // Compares the address and size, not the contents: an equal list in another buffer is treated
    // as a different one.
    return rows.constData() == other.constData() && rows.size() == other.size();
  }
};

struct AiAskNameCache::Impl {
  // Below this a list costs more to recognise and keep than to count and wash again.
  static constexpr qsizetype kSmallList = 64;
  static constexpr std::size_t kMaxLists = 2;

  entity_search::EntitySearchTextPreparation texts;
  // Guards `lists`. Counting and washing happen after listFor() has returned, so a long list does
  // not hold up other callers here.
  std::mutex mutex;
  std::vector<std::shared_ptr<KeptRows>> lists;  // least recently asked first

  // Returns null for a list under 64 rows, and the caller then works without a kept list.
  // Otherwise the result is an existing entry or a new one whose parts are still to be worked out.
  std::shared_ptr<KeptRows> listFor(const QList<FinalHomeSearchRow>& rows) {
    if (rows.size() < kSmallList) return nullptr;
    std::lock_guard lock(mutex);
    for (auto it = lists.begin(); it != lists.end(); ++it)
      if ((*it)->holds(rows)) {
        // Moves the hit to the back and leaves the others in order, so the front remains the one
        // asked for longest ago.
        std::rotate(it, it + 1, lists.end());
        return lists.back();
      }
    // An evicted list lives on for any caller still holding its pointer.
    if (lists.size() == kMaxLists) lists.erase(lists.begin());
    auto kept = std::make_shared<KeptRows>();
    kept->rows = rows;
    lists.push_back(kept);
    return kept;
  }
};

AiAskNameCache::AiAskNameCache() : d(std::make_unique<Impl>()) {}
AiAskNameCache::~AiAskNameCache() = default;
entity_search::EntitySearchTextPreparation& AiAskNameCache::texts() { return d->texts; }

int AiAskNameCache::keptLists() const {
  std::lock_guard lock(d->mutex);
  return int(d->lists.size());
}

std::int64_t AiAskNameCache::keptBytes() const {
  std::lock_guard lock(d->mutex);
  std::int64_t total = 0;
  // A list adds 0 until one of its parts is first asked for.
  for (const auto& l : d->lists) total += l->bytes;
  return total;
}

namespace {

// The rows entity search matches to the name, best first, each row counted once.
struct Matches {
  // Its type is erased because the owner may be a Counted made for this one ranking or a KeptRows
  // from the cache.
  std::shared_ptr<const void> keep;  // what counted lives in
  const Counted* counted = nullptr;
  std::vector<EntitySearchMatch<std::size_t>> ranked;
  const FinalHomeSearchRow& row(std::size_t i) const { return *counted->rows[i]; }
};

Matches rank(const QString& name, std::shared_ptr<const void> keep, const Counted& counted,
             EntitySearchTextPreparation* texts) {
  Matches m{std::move(keep), &counted, {}};
  m.ranked = entity_search::rankEntitySearch(name, counted.candidates, {.preparation = texts});
  return m;
}

Matches matches(const QString& name, const QList<FinalHomeSearchRow>& rows, EntitySearchTextPreparation* texts) {
  auto own = std::make_shared<Counted>(countRows(rows));
  // Taken before the call: argument order is not fixed, so reading *own beside std::move(own)
  // could meet an emptied pointer.
  const Counted& counted = *own;
  return rank(name, std::move(own), counted, texts);
}

Matches matches(const QString& name, const QList<FinalHomeSearchRow>& rows, AiAskNameCache* cache) {
  // The cast selects the overload above, which counts the rows afresh.
  if (!cache) return matches(name, rows, static_cast<EntitySearchTextPreparation*>(nullptr));
  const std::shared_ptr<KeptRows> kept = cache->impl().listFor(rows);
  // A short list is counted again, but the prepared texts are still shared through the cache.
  if (!kept) return matches(name, rows, &cache->texts());
  const Counted& counted = kept->countedRows();
  // Passing `kept` along keeps the rows alive even if another lookup evicts the list meanwhile.
  return rank(name, kept, counted, &cache->texts());
}

QList<AiAskNameScore> scoresOf(const Matches& m) {
  QList<AiAskNameScore> out;
  // The row is copied, so the scores stay valid after the matches and their owner are gone.
  for (const auto& x : m.ranked) out.append({m.row(x.value), x.score, why(x.tier, x.score)});
  return out;
}

template <typename Cache>
AiAskNameDecision decide(const QString& name, const QList<FinalHomeSearchRow>& rows, bool hasMore, Cache* cache) {
  const Matches m = matches(name, rows, cache);
  AiAskNameDecision d;
  d.scores = scoresOf(m);
  // With more rows left unfetched, one of them might fit as well or better, so no winner is
  // declared.
  if (!hasMore && entity_search::hasClearEntitySearchWinner(m.ranked, name, true)) {
    d.best = d.scores.first();
    d.needsChoice = false;
  }
  return d;
}

AiAskName chosen(const FinalHomeSearchRow& row) { return AiAskName{row, {}, {}, false}; }

// Options and scores run in the same order. An empty list gives a name with nothing chosen and
// nothing to choose from.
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
  // Ranking a list of one applies the same tiers and scores as a full ranking. A row that entity
  // search does not match at all gets score 0.
  const QList<FinalHomeSearchRow> one{row};
  const Matches m = matches(name, one, cache);
  if (m.ranked.empty()) return {row, 0, QStringLiteral("not close")};
  return {row, m.ranked.front().score, why(m.ranked.front().tier, m.ranked.front().score)};
}

AiAskNameDecision decideAiAskName(const QString& name, const QList<FinalHomeSearchRow>& rows, bool hasMore,
                                  EntitySearchTextPreparation* cache) {
  return decide(name, rows, hasMore, cache);
}

QList<AiAskNameScore> aiAskRankNames(const QString& name, const QList<FinalHomeSearchRow>& rows,
                                     AiAskNameCache* cache) {
  return scoresOf(matches(name, rows, cache));
}

AiAskNameDecision decideAiAskName(const QString& name, const QList<FinalHomeSearchRow>& rows, bool hasMore,
                                  AiAskNameCache* cache) {
  return decide(name, rows, hasMore, cache);
}

namespace {

QStringList mentionsIn(const QString& question, const WashedNames& names) {
  // The outer spaces let the first and last words be tested like any other. " balance of ravi
  // traders " has starts at 1, 9, 12 and 17; "ravi traders" fits at 12 because the unit at 12 + 12
  // = 24 is a space.
  const QString padded = u' ' + aiAskWash(question) + u' ';
  // Where a name may begin (just after a space) and the hash of the word there.
  std::vector<qsizetype> starts;
  std::vector<std::uint32_t> words;
  for (qsizetype p = 1; p < padded.size(); ++p)
    if (padded[p - 1] == u' ') {
      starts.push_back(p);
      words.push_back(firstWordHash(QStringView(padded).sliced(p)));
    }
  auto standsWhole = [&](QStringView w) {
    for (const qsizetype p : starts)
      if (p + w.size() < padded.size() && padded[p + w.size()] == u' ' && QStringView(padded).sliced(p, w.size()) == w)
        return true;
    return false;
  };
  QStringList washed, recorded;
  QSet<QString> seen;
  for (std::size_t i = 0; i < names.size(); ++i) {
    // Cheap test first: most names drop out here without any text comparison.
    if (std::find(words.begin(), words.end(), names.firstWords[i]) == words.end()) continue;
    const QStringView w = names.washed(i);
    // A name that washes to nothing has no word to find, so it is passed over.
    if (w.isEmpty() || !standsWhole(w)) continue;
    const QString text = w.toString();
    // Names that wash alike count as one mention, given in the first recorded spelling. This also
    // prevents two equal texts from cancelling each other below.
    if (seen.contains(text)) continue;
    seen.insert(text);
    washed.append(text);
    recorded.append(*names.recorded[i]);
  }
  // A name found inside a longer one found is the longer one's part, not a mention of its own.
  QStringList out;
  for (qsizetype i = 0; i < washed.size(); ++i) {
    bool inside = false;
    // Spaces around both sides make this a test of whole words: "ravi" is inside "ravi traders"
    // but not inside "ravindra stores". It compares the texts and not their positions, so the
    // shorter name goes even if the question also has it elsewhere.
    for (qsizetype j = 0; j < washed.size() && !inside; ++j)
      if (j != i && (u' ' + washed[j] + u' ').contains(u' ' + washed[i] + u' ')) inside = true;
    if (!inside) out.append(recorded[i]);
  }
  return out;
}

}  // namespace

QStringList aiAskFullNameMentions(const QString& question, const QList<FinalHomeSearchRow>& rows,
                                  AiAskNameCache* cache) {
  const std::shared_ptr<KeptRows> kept = cache ? cache->impl().listFor(rows) : nullptr;
  // The freshly washed names are a temporary that lasts until mentionsIn returns; the result holds
  // copies of the recorded names.
  if (!kept) return mentionsIn(question, washNames(rows));
  return mentionsIn(question, kept->washedNames());
}

// Other spellings worth a search, at most three, in order of preference. "Ravi and Sons" gives
// "Ravi & Sons" and "Ravi and Son".
QStringList aiAskNameVariants(const QString& raw) {
  const QString name = ecmaTrim(raw);
  QStringList candidates;
  static const EcmaRegex andWord(QStringLiteral("\\band\\b"), {true, false});
  if (andWord.test(name)) {
    QString t = name;
    const QList<EcmaMatch> ms = andWord.matchAll(name);
    // Replaced from the back, since each replacement shortens the text and would shift the
    // positions of matches after it.
    for (auto it = ms.rbegin(); it != ms.rend(); ++it) t.replace(it->start, it->end - it->start, QStringLiteral("&"));
    candidates << t;
  }
  if (name.contains(u'&')) candidates << QString(name).replace(u'&', QStringLiteral("and"));
  QStringList words = ecmaWords(name);
  if (!words.isEmpty()) {
    QString last = words.last();
    const bool digits = std::all_of(last.begin(), last.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    // Words of up to three units and plain numbers are left alone, where a plural would make
    // little sense.
    if (last.size() > 3 && !digits) {
      // Switches between singular and plural: "Supplies" to "Supply", "Supply" to "Supplies",
      // "Traders" to "Trader". The "ies" test has to precede the "s" test, or "Supplies" would
      // become "Supplie".
      if (last.toLower().endsWith(u"ies")) last = last.left(last.size() - 3) + u'y';
      else if (last.endsWith(u'y')) last = last.left(last.size() - 1) + QStringLiteral("ies");
      else if (last.endsWith(u's')) last.chop(1);
      else last += u's';
      words.last() = last;
      candidates << words.join(u' ');
    }
  }
  const QString lower = name.toLower();
  // Drops the prefix up to the first space, so "M/s Ravi Traders" is also tried as "Ravi Traders".
  if (lower.startsWith(u"m/s ") || lower.startsWith(u"ms ")) candidates << name.mid(name.indexOf(u' ') + 1);
  QStringList out;
  for (const QString& c : candidates) {
    const QString t = collapsed(c);
    // A variant that differs from the name in case alone would repeat a search already made.
    if (t.isEmpty() || t.compare(name, Qt::CaseInsensitive) == 0) continue;
    bool again = false;
    for (const QString& o : out)
      if (o.compare(t, Qt::CaseInsensitive) == 0) again = true;
    if (!again) out << t;
  }
  return out.mid(0, 3);
}

// Reads a zero as the letter o where a letter follows and the zero starts a word or comes after a
// letter: "0m" becomes "om" and "R0yal" becomes "Royal". In "10mm" the zero follows a digit and
// stays. With no such zero the result is none.
std::optional<QString> aiAskZeroAsO(const QString& name) {
  QString out = name;
  bool changed = false;
  for (qsizetype i = 0; i < name.size(); ++i) {
    if (name[i] != u'0' || i + 1 >= name.size() || !isAsciiLetter(name[i + 1])) continue;
    const bool startsWord = i == 0 || !isWordUnit(name[i - 1]);
    const bool betweenLetters = i > 0 && isAsciiLetter(name[i - 1]);
    if (startsWord || betweenLetters) {
      // Neighbours are read from `name`, not from `out`, so one replacement does not influence the
      // next.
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

// Ends with one chosen row, with options to pick from, or with neither. Arguments are taken by
// value because the coroutine outlasts the call that starts it. An error in the first search
// reaches the caller; errors in the later searches are swallowed, since the rows already found can
// still answer.
QCoro::Task<AiAskName> aiAskResolveName(AiAskSearch search, QString kind, QString name, QString companyId,
                                        std::optional<QString> question) {
  const NameKind* k = kindOf(kind);
  // An unknown kind gives an empty name without any search.
  if (!k) co_return AiAskName{};
  const QString section = QString::fromLatin1(k->section);
  // One preparation cache for the whole resolution: the same rows are ranked several times.
  auto cache = std::make_unique<AiAskNameCache>();
  QList<FinalHomeSearchRow> rows;
  bool more = false;
  // Results of several searches pile up in `rows`; a row found twice is counted once when ranked.
  // Once a search reports more rows than it returned, `more` stays set and blocks a clear winner
  // in the later decisions that are given it.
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
  // Padding both sides limits this to whole words. Without a question the name counts as present;
  // a name the question does not contain is not chosen on its own strength.
  const bool inQuestion = !question || (u' ' + aiAskWash(*question) + u' ').contains(washedName);
  {
    const AiAskNameDecision d = decide(name, rows, more, cache.get());
    if (inQuestion && d.best) co_return chosen(d.best->row);
  }
  if (question && !more) {
    const QStringList mentions = aiAskFullNameMentions(*question, rows, cache.get());
    // Exactly one recorded name stands whole in the question, so it decides in place of `name`:
    // with "Ravi" given and "balance of Ravi Traders" asked, the row for "Ravi Traders" is taken.
    if (mentions.size() == 1) {
      const AiAskNameDecision d = decide(mentions.first(), rows, false, cache.get());
      if (d.best) co_return chosen(d.best->row);
    }
  }
  // Searching with the full question can bring in rows that the short name missed. It is skipped
  // when both texts are the same, as that search has been made.
  if (question && ecmaTrim(*question) != ecmaTrim(name)) {
    try {
      keep(co_await search(section, *question));
    } catch (...) {
    }
    const QStringList mentions = aiAskFullNameMentions(*question, rows, cache.get());
    // Several full names leave the choice to the user. Each mention contributes its rows scoring
    // 0.97 or more, and a row reached through two mentions is listed once.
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
  // The spelling the rows are ranked against later. It becomes the variant that found them,
  // because the original spelling found nothing.
  QString probe = name;
  // Variants are searched in turn until one brings rows that pass the filter. A failed search
  // moves on to the next variant.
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
  // The name is not in the question and no full mention settled it, so the found rows are offered
  // and none is chosen.
  if (!inQuestion) {
    AiAskName n;
    n.options = rows;
    n.scores = aiAskRankNames(name, rows, cache.get());
    co_return n;
  }
  const AiAskNameDecision d = decide(probe, rows, more, cache.get());
  const auto zero = aiAskZeroAsO(name);
  // The zero reading is tried when there is no clear winner and no score reaches 0.6, so a name
  // that truly holds a zero keeps its own matches.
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
          // Rows of the zero reading come first, then the earlier rows not among them, scored
          // against the name as typed. Even a clear winner is offered and not chosen, because the
          // spelling was altered to reach it.
          QList<AiAskNameScore> scores = z.scores;
          QSet<QString> ids;
          for (const AiAskNameScore& s : z.scores) ids.insert(identity(s.row));
          for (const FinalHomeSearchRow& r : rows)
            if (!ids.contains(identity(r))) scores.append(aiAskScoreName(name, r, &cache->texts()));
          co_return asking(scores);
        }
      } catch (...) {
      }
    }
  }
  // Without a zero to reread, or with at least one ranked row, the ordinary decision stands.
  if (!zero || !d.scores.isEmpty()) {
    if (d.best) co_return chosen(d.best->row);
    co_return asking(d.scores);
  }
  // The name holds such a zero and nothing was ranked. The rows found are still offered, each
  // scored on its own, so a poor match shows as "not close" and does not vanish.
  QList<AiAskNameScore> scores;
  for (const FinalHomeSearchRow& r : rows) scores.append(aiAskScoreName(name, r, &cache->texts()));
  co_return asking(scores);
}

// Pulls the typed name out of a question with the pattern for its kind; group 1 of the match is
// the name. An unknown kind, no match, an empty rest or words that SpanNotAName matches all give
// none.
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
  // Trimmed again after the cut, since removing the marks can leave a space at the end.
  if (const auto marks = aiAskPattern(AiAskPatternId::SpanTrailingMarks).execAt(span, 0)) span = ecmaTrim(span.left(marks->start));
  if (span.isEmpty() || aiAskPattern(AiAskPatternId::SpanNotAName).test(span)) return std::nullopt;
  return span;
}

}  // namespace ai_ask
