#pragma once
// PostgreSQL patterns on the device: a PostgreSQL regular expression is translated into the engine's
// syntax (PCRE2, 16-bit, ECMAScript meaning on UTF-16 code units) and refused wherever the two could
// differ; LIKE is matched by our own code on UTF-16 code units.
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

struct PgRegexMatch {
  // Start and end (code units) of the whole match and of each capturing group; -1 when a group took
  // no part.
  std::vector<std::pair<qsizetype, qsizetype>> spans;
};

// A compiled PostgreSQL pattern. Owned by the worker's cache; valid until the worker's next run.
class PgRegex {
 public:
  ~PgRegex();
  PgRegex(const PgRegex&) = delete;
  PgRegex& operator=(const PgRegex&) = delete;

  // The leftmost match at or after `from`, or none. Refuses when the engine gives up.
  std::optional<PgRegexMatch> find(const QString& subject, qsizetype from = 0) const;
  // Refuses when PostgreSQL could pick a different extent for this match (it takes the longest).
  void checkExtent(const QString& subject, qsizetype from, const PgRegexMatch& m) const;
  int groupCount() const { return groups_; }
  bool hasAlternation() const { return alternation_; }
  bool hasLazy() const { return lazy_; }
  bool hasQuantifiedGroup() const { return quantifiedGroup_; }

  static std::unique_ptr<PgRegex> compile(const QString& pattern, bool insensitive);

 private:
  PgRegex() = default;
  void* code_ = nullptr;  // pcre2_code_16
  int groups_ = 0;
  bool alternation_ = false;
  bool lazy_ = false;
  bool quantifiedGroup_ = false;
};

// The compiled case-sensitive expression of a PostgreSQL pattern, through the worker's cache; refuses a
// pattern that is not ASCII.
const PgRegex& regExpOf(const QString& pattern);

// A compiled LIKE pattern: literal code units, one-unit and any-run wildcards.
class PgLikeMatcher {
 public:
  PgLikeMatcher(const QString& pattern, const QString& escape, bool insensitive);
  bool matches(const QString& subject) const;
  bool hasOneWildcard() const { return hasOne_; }
  template <class C>
  bool matchUnits(const C* s, qsizetype n) const;

 private:
  enum Kind : std::uint8_t { Lit, One, Any };
  struct Tok {
    Kind kind;
    char16_t unit;
  };
  std::vector<Tok> toks_;
  bool insensitive_;
  bool hasOne_ = false;
};

// LIKE (or ILIKE) with a fixed pattern and escape, prepared once for many subjects. Construction
// refuses what LIKE refuses for the pattern and escape; matching refuses what it refuses for a subject.
class PgPreparedLike {
 public:
  PgPreparedLike(const QString& pattern, const QString& escape, bool insensitive);
  bool match(const QString& subject) const;
  // The same over SQLite's UTF-8 text, without building a QString for ASCII subjects.
  bool matchUtf8(const char* s, int n) const;
  const QString& escape() const { return escape_; }

 private:
  PgLikeMatcher matcher_;
  QString escape_;
  bool insensitive_;
};

template <class C>
bool PgLikeMatcher::matchUnits(const C* s, qsizetype n) const {
  const qsizetype m = static_cast<qsizetype>(toks_.size());
  qsizetype pi = 0, si = 0, starP = -1, starS = 0;
  while (si < n) {
    char16_t c = static_cast<char16_t>(s[si]);
    if (insensitive_ && c >= 'A' && c <= 'Z') c = char16_t(c + 32);
    if (pi < m && (toks_[pi].kind == One || (toks_[pi].kind == Lit && toks_[pi].unit == c))) {
      ++pi, ++si;
    } else if (pi < m && toks_[pi].kind == Any) {
      starP = pi++;
      starS = si;
    } else if (starP >= 0) {
      pi = starP + 1;
      si = ++starS;
    } else {
      return false;
    }
  }
  while (pi < m && toks_[pi].kind == Any) ++pi;
  return pi == m;
}
