#pragma once
// A text prepared for comparison: its washed text, compact form and tokens, as views into storage owned
// by the cache or by the ranking call's arena. Tokens are runs of letters (with their marks) or runs of
// numbers of the lower-cased text; every token is a slice of the compact form.
#include <QStringView>
#include <cstdint>
#include <span>

namespace entity_search::detail {

class TextArena;

struct SearchToken {
  QStringView text;
  bool numeric = false;
  std::int8_t corporate = -1;  // canonical corporate word, or -1
  std::int8_t phonetic = -1;   // canonical spelling group, or -1
  bool spaceAfter = false;     // the washed text has a space between this token and the next
};

// The washed text is the tokens joined, with a space wherever spaceAfter says: comparisons of washed
// texts go through sameWashed and washedBeginsWith, which need only the compact form and the tokens, so a
// wording prepared for one call may leave washed empty.
struct PreparedText {
  QStringView washed;
  QStringView compact;
  std::span<const SearchToken> tokens;
  std::uint64_t characters = 0;  // characterSet of the compact form; 0 when not worked out
};

// Washed texts equal.
bool sameWashed(const PreparedText& a, const PreparedText& b);
// The wording's washed text begins with the query's.
bool washedBeginsWith(const PreparedText& wording, const PreparedText& query);

// Which word tables a preparation consults. A text kept by the cache gets everything; a wording prepared
// for one ranking only needs the corporate words it can end with (its trailing run, and the run before
// its last token) and spelling groups only when the query has one.
struct SpellingMask;
struct TokenLookups {
  bool allCorporate = true;
  bool phonetic = true;
  bool washed = true;  // build the washed text itself
  // When set, only tokens this mask lets through are looked up in the spelling table: the groups of
  // the query's words, the only ones a wording's tokens are ever compared with.
  const SpellingMask* phoneticOnly = nullptr;
};

// Builds the prepared form of raw in the arena. The cost is what the cache charges for keeping it:
// raw, washed, compact and token lengths in UTF-16 units.
// knownAscii: the caller has already seen that every unit is ASCII.
PreparedText prepareText(QStringView raw, TextArena& arena, std::int64_t* cost = nullptr,
                         TokenLookups lookups = {}, bool knownAscii = false);

// Letters and numbers in the raw text, counted by code point.
int meaningfulLength(QStringView raw);

}  // namespace entity_search::detail
