/*
 * Turns prepared wordings into the ordered matches of one call, using scratch storage leased from
 * the thread. The query is prepared first, then the wordings, either from a kept list with its
 * index or into the call's arena. Exact matches and qualifier siblings are settled over the whole
 * list before the loop, because both affect how a single candidate is judged. Each candidate then
 * yields at most one match, and the matches are sorted, cut to the limit and sorted again for
 * ties. Positions in wordings, prepared and the matches all refer to the same flat list.
 */
#include "entity_search/ranking.h"

#include <algorithm>

#include "entity_search/entity_search_text_preparation.h"
#include "entity_search/phonetic_rules.h"
#include "entity_search/prepared_text.h"
#include "entity_search/text_arena.h"
#include "entity_search/text_ops.h"
#include "entity_search/word_tables.h"

namespace entity_search::detail {

namespace {

bool isPhoneticTier(EntitySearchTier t) {
  return t == EntitySearchTier::phonetic || t == EntitySearchTier::phoneticQualifierSibling;
}

}  // namespace

namespace {

thread_local std::unique_ptr<RankingScratch> threadScratch;
// Both variables belong to the thread, so a lease has to end on the thread that took it.
thread_local bool threadScratchInUse = false;

// Past these sizes a thread gives its scratch back rather than keep it for the next call.
constexpr std::size_t kKeepArenaBytes = std::size_t(64) << 20;
// The limits are 64 MiB of arena and 2,097,152 prepared entries; a scratch exactly at a limit is
// kept.
constexpr std::size_t kKeepWordings = std::size_t(1) << 21;

}  // namespace

ScratchLease::ScratchLease() {
  // A ranking started while another holds the thread's scratch, for instance from inside the
  // candidate range being walked, gets its own, so the outer call's lists stay intact.
  if (threadScratchInUse) {
    own_ = std::make_unique<RankingScratch>();
    scratch_ = own_.get();
    return;
  }
  if (!threadScratch) threadScratch = std::make_unique<RankingScratch>();
  // Set after the allocation, so a throw there does not leave the scratch marked as taken.
  threadScratchInUse = true;
  scratch_ = threadScratch.get();
}

ScratchLease::~ScratchLease() {
  // A lease with its own scratch must not clear the flag, which still belongs to the outer lease.
  if (own_) return;
  RankingScratch& s = *scratch_;
  if (s.arena.heldBytes() > kKeepArenaBytes || s.prepared.capacity() > kKeepWordings) {
    threadScratch.reset();
  } else {
    s.arena.reset();
    s.matches.clear();
  }
  threadScratchInUse = false;
}

void rankWordings(const QString& query, RankingScratch& scratch, std::optional<int> limit,
                  EntitySearchTextPreparation* preparation) {
  scratch.arena.reset();
  std::vector<RankedWording>& matches = scratch.matches;
  matches.clear();
  std::vector<PreparedText>& preparedHere = scratch.prepared;
  const std::span<const QString* const> wordings = scratch.wordings;
  const std::span<const WordingRange> candidates = scratch.ranges;

  const QString* queryText = &query;
  PreparationAccess::prepareAll(preparation, std::span<const QString* const>(&queryText, 1), scratch.arena,
                                preparedHere, scratch.preparation, TokenLookups{});
  // Copied because preparedHere is reused for the wordings. Its views stay good as the arena is
  // not reset again during the call.
  const PreparedText q = preparedHere.front();
  if (q.compact.isEmpty() || meaningfulLength(query) < 2) return;

  std::uint32_t queryGroups = 0;
  // Groups become bits, so 0 and 3 give 9; -1 has to be skipped, and group numbers must stay below
  // 32.
  for (const SearchToken& t : q.tokens)
    if (t.phonetic >= 0) queryGroups |= 1u << t.phonetic;
  const SpellingMask spellings = phoneticSpellingMask(queryGroups);
  // A list ranked through this cache before is already prepared whole, with its index; otherwise each
  // wording is prepared for this call, with only the lookups this query can use. While the cache is
  // still preparing this list on a worker, it does not take this call's texts as well.
  std::shared_ptr<const KeptList> kept;
  bool listBeingKept = false;
  if (preparation)
    kept = PreparationAccess::keptList(*preparation, wordings, scratch.keys, &listBeingKept);
  std::span<const PreparedText> prepared;
  if (kept) {
    prepared = PreparationAccess::views(*kept);
  } else {
    PreparationAccess::prepareAll(listBeingKept ? nullptr : preparation, wordings, scratch.arena, preparedHere,
                                  scratch.preparation, TokenLookups{false, queryGroups != 0, false, &spellings});
    prepared = preparedHere;
  }
  const QueryContext context(q);
  std::optional<QueryScreen> screen;
  if (kept) screen.emplace(PreparationAccess::index(*kept), q, context.trigrams(), scratch.wordTests);
  bool exactSomewhere = false;
  if (screen) {
    const auto same = PreparationAccess::index(*kept).sameCompactWordings(q.compact);
    // An equal compact form is not enough: "hard ware" and "hardware" share one but differ in
    // their spaces.
    exactSomewhere = std::any_of(same.begin(), same.end(), [&](std::uint32_t k) { return sameWashed(prepared[k], q); });
  } else {
    // Equal washed texts have equal character sets (0 when not worked out).
    exactSomewhere = std::any_of(prepared.begin(), prepared.end(), [&](const PreparedText& w) {
      return (w.characters == q.characters || !w.characters || !q.characters) && sameWashed(w, q);
    });
  }
  const std::vector<SiblingEntry> siblings =
      qualifierSiblingWordings(q.tokens, candidates, prepared, exactSomewhere, screen ? &*screen : nullptr);

  for (std::size_t c = 0; c < candidates.size(); ++c) {
    std::optional<RankedWording> best;
    std::optional<std::size_t> phonetic;
    for (std::size_t k = candidates[c].begin; k < candidates[c].end; ++k) {
      // A kept list's screen turns most wordings away before their prepared text is read.
      WordingScreen screened;
      if (screen && !screen->mayMatter(k, screened)) continue;
      const WordingScreen* ws = screen ? &screened : nullptr;
      const PreparedText& w = prepared[k];
      if (context.hasPhoneticToken() && (!ws || ws->maySpellAlike()) &&
          hasControlledPhoneticRelation(q.tokens, w.tokens) && !hasExactOrderedPrefix(q.tokens, w.tokens)) {
        // A spelling variant is never scored as a typo; it may stand as the candidate's phonetic match.
        if (!phonetic && isSafePhoneticChoice(q.tokens, w.tokens)) phonetic = k;
        // Skipped even when it is no safe choice, so such a wording gets no score at all.
        continue;
      }
      const auto scored = entitySearchScore(context, w, ws);
      if (!scored) continue;
      // On equal scores the lower tier value wins; if that ties too, the earlier wording stays,
      // and a name comes before its aliases.
      if (!best || scored->score > best->score || (scored->score == best->score && scored->tier < best->tier))
        best = RankedWording{c, scored->score, scored->tier, k};
    }
    // A phonetic match counts only if nothing else of this candidate scored and no wording equals
    // the query. Its 0.8 lies just below the 0.81 of siblings.
    if (!best && !exactSomewhere && phonetic) best = RankedWording{c, 0.8, EntitySearchTier::phonetic, *phonetic};
    if (!siblings.empty() && siblings[c].wording >= 0) {
      const SiblingEntry& entry = siblings[c];
      const EntitySearchTier tier =
          entry.controlledVariant ? EntitySearchTier::phoneticQualifierSibling : EntitySearchTier::qualifierSibling;
      // A best of 0.9 keeps its score and wording and only changes tier; one of 0.6 is replaced by
      // the sibling's wording at 0.81.
      if (best && best->score >= 0.81)
        best->tier = tier;
      else
        best = RankedWording{c, 0.81, tier, std::size_t(entry.wording)};
    }
    if (best) matches.push_back(*best);
  }

  auto fullOrder = [](const RankedWording& a, const RankedWording& b) {
    if (a.score != b.score) return a.score > b.score;
    // Each candidate has at most one match, so this order has no ties and the unstable sorts give
    // a repeatable result.
    return a.candidate < b.candidate;
  };
  // Read before the cut, as the last step needs to know whether the limit removed the phonetic
  // matches.
  const bool phoneticAnywhere =
      std::any_of(matches.begin(), matches.end(), [](const RankedWording& m) { return isPhoneticTier(m.tier); });
  std::size_t keep = matches.size();
  if (limit) keep = std::min(keep, std::size_t(std::max(*limit, 0)));
  if (keep < matches.size()) {
    std::partial_sort(matches.begin(), matches.begin() + std::ptrdiff_t(keep), matches.end(), fullOrder);
    matches.resize(keep);
  } else {
    std::sort(matches.begin(), matches.end(), fullOrder);
  }

  // Between equal scores, a wording that starts with the query's first word comes first.
  const QStringView firstQueryToken = q.tokens.front().text;
  auto leadsWithQuery = [&](const RankedWording& m) {
    const auto& tokens = prepared[m.wording].tokens;
    return !tokens.empty() && sameText(tokens.front().text, firstQueryToken);
  };
  // Runs after the cut, so it reorders the kept matches without changing which ones are kept.
  std::stable_sort(matches.begin(), matches.end(), [&](const RankedWording& a, const RankedWording& b) {
    if (a.score != b.score) return a.score > b.score;
    const bool la = leadsWithQuery(a), lb = leadsWithQuery(b);
    if (la != lb) return la;
    return a.candidate < b.candidate;
  });

  // If the limit cut off every phonetic match, the first remaining one carries the tier that tells
  // the caller so.
  if (limit && phoneticAnywhere && !matches.empty() &&
      std::none_of(matches.begin(), matches.end(), [](const RankedWording& m) { return isPhoneticTier(m.tier); }))
    matches.front().tier = EntitySearchTier::phoneticCollision;
}

}  // namespace entity_search::detail
