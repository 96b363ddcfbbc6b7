/*
 * Finds the candidates that share the query's base name and differ in one trailing word. A first
 * pass collects witnesses, wordings that match the query without its last token, and stores each
 * distinct base under a hash of its canonical tokens. A second pass marks wordings with as many
 * tokens as the query whose tokens before the last equal a stored base. With a screen that covers
 * words, both passes visit only what the kept list's index hands over; otherwise they walk each
 * candidate's range. Without a witness the result is empty.
 */
#include "entity_search/qualifier_siblings.h"

#include <algorithm>
#include <unordered_map>

#include "entity_search/phonetic_rules.h"
#include "entity_search/text_ops.h"
#include "entity_search/word_tables.h"

namespace entity_search::detail {

namespace {

// The text is a view, so the prepared text it was taken from has to outlive the token.
struct CanonToken {
  QStringView text;
  bool numeric;
};

// Trailing corporate words in their canonical form, when what precedes them is business-anchored.
void canonicalTrailingCorporateTokens(Tokens tokens, std::vector<CanonToken>& out) {
  out.clear();
  const std::size_t b = corporateCoreLength(tokens);
  // With four tokens and a core of 2, tokens 2 and 3 take their canonical text, so two spellings
  // of one corporate word compare equal. Without business anchors in the first two, all four keep
  // their own text.
  const bool canonical = b < tokens.size() && hasCorporateBusinessAnchors(tokens.first(b));
  for (std::size_t k = 0; k < tokens.size(); ++k) {
    const SearchToken& t = tokens[k];
    out.push_back({canonical && k >= b ? corporateCanonicalText(t.corporate) : t.text, t.numeric});
  }
}

bool sameTexts(const std::vector<CanonToken>& a, const std::vector<CanonToken>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](const CanonToken& x, const CanonToken& y) { return sameText(x.text, y.text); });
}

// Leaves out numeric just as sameTexts does, so equal keys hash equally. Different keys can still
// collide, which is why findBase compares the texts as well.
std::size_t keyHash(const std::vector<CanonToken>& tokens) {
  std::size_t h = tokens.size();
  for (const CanonToken& t : tokens) h = h * 1000003u ^ std::size_t(hashText(t.text));
  return h;
}

// Edits between aligned core tokens; -1 when they do not align.
int alignedCoreTokenEdits(const CanonToken& a, const CanonToken& b) {
  if (a.numeric && b.numeric) return sameText(a.text, b.text) ? 0 : -1;
  if (a.numeric != b.numeric) return -1;
  // Zero edits does not mean equal texts: a prefix also lands here, so callers that need equality
  // test it separately.
  if (beginsWith(b.text, a.text)) return 0;
  const qsizetype len = a.text.size();
  // The allowance follows the length of a, the query's token: up to 3 units none, 4 to 7 one edit,
  // 8 or more two.
  const int allowed = len <= 3 ? -1 : len <= 7 ? 1 : 2;
  if (allowed < 0) return -1;
  const int d = boundedDamerauLevenshtein(a.text, b.text, allowed);
  if (d > allowed) return -1;
  const double longer = double(std::max(a.text.size(), b.text.size()));
  return 1.0 - double(d) / longer >= 0.7 ? d : -1;
}

struct WitnessBase {
  bool controlled;
  std::vector<CanonToken> canonical;
  Tokens tokens;
  std::size_t wording;  // flat position of the witness
};

}  // namespace

bool sameWitnessedBase(Tokens a, Tokens b) {
  if (a.size() != b.size()) return false;
  std::vector<CanonToken> ca, cb;
  canonicalTrailingCorporateTokens(a, ca);
  canonicalTrailingCorporateTokens(b, cb);
  return sameTexts(ca, cb);
}

bool isQualifierBaseWitness(Tokens query, Tokens wording) {
  if (wording.size() < 2 || query.size() != wording.size() + 1) return false;
  // The first word is never a trailing corporate word of a core long enough to be canonicalised, so
  // it can be checked before anything is built.
  if (alignedCoreTokenEdits({query[0].text, query[0].numeric}, {wording[0].text, wording[0].numeric}) < 0)
    return false;
  if (!numericAnchorsEqual(query, wording)) return false;
  // Kept per thread to reuse their capacity; the calls below clear them before filling.
  thread_local std::vector<CanonToken> a, b;
  canonicalTrailingCorporateTokens(query.first(wording.size()), a);
  canonicalTrailingCorporateTokens(wording, b);
  int total = 0;
  bool strong = false;
  int weak = 0, longSingle = 0;
  for (std::size_t i = 0; i < wording.size(); ++i) {
    const int e = alignedCoreTokenEdits(a[i], b[i]);
    if (e < 0) return false;
    total += e;
    // The allowance covers the whole wording: two words with one edit each pass, a third such word
    // fails.
    if (total > 2) return false;
    const SearchToken& raw = query[i];
    const bool same = sameText(a[i].text, b[i].text);
    // One unchanged ordinary word of at least 4 units is enough evidence. Corporate words do not
    // count, being shared by unrelated names.
    if (!raw.numeric && raw.corporate < 0 && same && a[i].text.size() >= 4) strong = true;
    if (same && (raw.numeric || a[i].text.size() < 4)) ++weak;
    if (!raw.numeric && e == 1 && std::max(raw.text.size(), wording[i].text.size()) >= 8) ++longSingle;
  }
  // Without a strong word, exactly one long word with a single edit needs an unchanged short word
  // or number beside it: "abc hardwaer pune" stands on "abc hardware", as "hardwaer" is one swap
  // away and "abc" is equal.
  return strong || (longSingle == 1 && weak >= 1);
}

std::vector<SiblingEntry> qualifierSiblingWordings(Tokens query, std::span<const WordingRange> candidates,
                                                   std::span<const PreparedText> wordings, bool exactSomewhere,
                                                   const QueryScreen* screen) {
  const std::size_t n = query.size();
  if (n < 3 || query.back().numeric) return {};
  auto eligible = [&](const PreparedText& w) {
    return !(exactSomewhere && hasAlignedControlledPhoneticSubstitution(query, w.tokens));
  };

  std::vector<SiblingEntry> entries;
  std::vector<WitnessBase> bases;
  // Holds positions rather than pointers, because bases may reallocate as it grows.
  std::unordered_multimap<std::size_t, std::size_t> byKey;  // key hash to bases
  std::vector<CanonToken> canonical;
  auto findBase = [&](const std::vector<CanonToken>& key) -> const WitnessBase* {
    const auto [from, to] = byKey.equal_range(keyHash(key));
    for (auto it = from; it != to; ++it)
      if (sameTexts(bases[it->second].canonical, key)) return &bases[it->second];
    return nullptr;
  };

  auto considerWitness = [&](std::size_t c, std::size_t k) {
    const PreparedText& w = wordings[k];
    if (w.tokens.size() + 1 != n || !eligible(w) || !isQualifierBaseWitness(query, w.tokens)) return;
    // When exactSomewhere is set, eligible has already turned such substitutions away, so this is
    // then false.
    const bool controlled = hasAlignedControlledPhoneticSubstitution(query, w.tokens);
    canonicalTrailingCorporateTokens(w.tokens, canonical);
    // The first witness of a base supplies its controlled flag; later ones add no base but still
    // mark their own candidate below.
    if (!findBase(canonical)) {
      byKey.emplace(keyHash(canonical), bases.size());
      bases.push_back({controlled, canonical, w.tokens, k});
    }
    // Sized with the first witness, so entries is filled whenever bases is, and considerSibling
    // may index it.
    if (entries.empty()) entries.resize(candidates.size());
    if (entries[c].wording < 0) entries[c] = {controlled, int(k)};
  };
  std::vector<QStringView> firstWords;  // of every witnessed base, filled below
  // True when wording k of candidate c is a sibling: the candidate's later wordings are not looked at.
  auto considerSibling = [&](std::size_t c, std::size_t k) {
    const PreparedText& v = wordings[k];
    if (v.tokens.size() != n || v.tokens.back().numeric) return false;
    const QStringView first = v.tokens.front().text;
    if (std::none_of(firstWords.begin(), firstWords.end(), [&](QStringView w) { return sameText(w, first); }))
      return false;
    if (!eligible(v)) return false;
    const Tokens base = v.tokens.first(n - 1);
    canonicalTrailingCorporateTokens(base, canonical);
    const WitnessBase* witness = findBase(canonical);
    if (!witness || !sameWitnessedBase(witness->tokens, base)) return false;
    // A candidate already marked as a witness keeps that wording.
    if (entries[c].wording < 0) entries[c] = {witness->controlled, int(k)};
    return true;
  };

  // A kept list's index hands over just the wordings each pass can use, in list order, so both passes
  // meet them as the plain walk over every wording would.
  if (screen && screen->screensWords()) {
    const ListIndex& index = screen->index();
    auto candidateOf = [&](std::size_t k) {
      // Needs ranges in ascending order: with ranges 0-3 and 3-5, position 3 lands past the second
      // range, and one step back gives candidate 1.
      const auto after = std::upper_bound(candidates.begin(), candidates.end(), k,
                                          [](std::size_t x, const WordingRange& r) { return x < r.begin; });
      return std::size_t(after - candidates.begin()) - 1;
    };
    thread_local std::vector<std::uint32_t> visit;
    screen->firstTokenAligned(n - 1, visit);
    for (const std::uint32_t k : visit) considerWitness(candidateOf(k), k);
    if (bases.empty()) return {};
    for (const WitnessBase& b : bases) firstWords.push_back(b.canonical.front().text);
    std::vector<std::uint32_t> words;
    for (const WitnessBase& b : bases) words.push_back(index.tokenWords()[index.brief(b.wording).firstWord]);
    std::sort(words.begin(), words.end());
    // Several bases can start with the same word; without this their wordings would be visited
    // twice.
    words.erase(std::unique(words.begin(), words.end()), words.end());
    visit.clear();
    for (const std::uint32_t v : words)
      for (const std::uint32_t k : index.firstWordWordings(v))
        if (index.tokenCount(k) == n) visit.push_back(k);
    // The wordings were gathered word by word. Sorting restores list order, which also keeps a
    // candidate's wordings together, as done remembers only one candidate.
    std::sort(visit.begin(), visit.end());
    std::size_t done = candidates.size();  // the candidate last found a sibling
    for (const std::uint32_t k : visit) {
      const std::size_t c = candidateOf(k);
      if (c != done && considerSibling(c, k)) done = c;
    }
    return entries;
  }

  // This pass has to finish before siblings are sought, since a base may be witnessed by a later
  // candidate.
  for (std::size_t c = 0; c < candidates.size(); ++c)
    for (std::size_t k = candidates[c].begin; k < candidates[c].end; ++k) considerWitness(c, k);
  if (bases.empty()) return {};
  // The first word of every witnessed base, to turn most wordings away before building their key.
  for (const WitnessBase& b : bases) firstWords.push_back(b.canonical.front().text);
  for (std::size_t c = 0; c < candidates.size(); ++c)
    for (std::size_t k = candidates[c].begin; k < candidates[c].end; ++k)
      if (considerSibling(c, k)) break;
  return entries;
}

}  // namespace entity_search::detail
