#pragma once
// PostgreSQL patterns on the device: a PostgreSQL regular expression is translated into the engine's
// syntax (PCRE2, 16-bit, ECMAScript meaning on UTF-16 code units) and refused wherever the two could
// differ; LIKE is matched by our own code on UTF-16 code units.
#include "services/server_sql/pg_semantics.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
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

// A compiled LIKE pattern: literal code units, one-unit and any-run wildcards. The pattern is read as runs of
// literals and one-unit wildcards between any-run wildcards: the first run must start the subject, the last
// must end it and each run between is taken where it first occurs after the one before (the leftmost place
// never loses a match). Runs of literals only are found in linear time; every search checks the run's
// budget as it goes.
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
  // A run of literals and one-unit wildcards between two any-run wildcards.
  struct Run {
    qsizetype begin;
    qsizetype size;
    bool hasOne;
    std::vector<qsizetype> fail;  // literal runs only: the failure function of the search
  };
  template <class C>
  char16_t unitAt(const C* s, qsizetype i) const {
    char16_t c = static_cast<char16_t>(s[i]);
    if (insensitive_ && c >= 'A' && c <= 'Z') c = char16_t(c + 32);
    return c;
  }
  template <class C>
  bool fitsAt(const Run& r, const C* s, qsizetype at) const;
  template <class C>
  qsizetype find(const Run& r, const C* s, qsizetype from, qsizetype end) const;

  std::vector<Tok> toks_;
  std::vector<Run> runs_;
  bool anyWildcard_ = false;
  bool leadingAny_ = false;
  bool trailingAny_ = false;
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
  bool escapesByBackslash() const { return backslash_; }

 private:
  // A case-sensitive pattern of ASCII literals and any-run wildcards, as bytes: on an ASCII subject its
  // runs are found with the C library's substring search.
  struct AsciiRuns {
    std::vector<std::string> runs;
    bool leadingAny = false;
    bool trailingAny = false;
    bool anyWildcard = false;
    bool matches(const char* s, std::size_t n) const;
  };
  static std::optional<AsciiRuns> asciiRunsOf(const QString& pattern, const QString& escape, bool insensitive);

  PgLikeMatcher matcher_;
  QString escape_;
  bool insensitive_;
  bool backslash_;
  std::optional<AsciiRuns> ascii_;
};

template <class C>
bool PgLikeMatcher::fitsAt(const Run& r, const C* s, qsizetype at) const {
  for (qsizetype k = 0; k < r.size; ++k) {
    const Tok& t = toks_[std::size_t(r.begin + k)];
    if (t.kind == Lit && t.unit != unitAt(s, at + k)) return false;
  }
  return true;
}

template <class C>
qsizetype PgLikeMatcher::find(const Run& r, const C* s, qsizetype from, qsizetype end) const {
  if (r.size > end - from) return -1;
  if (!r.hasOne) {
    for (qsizetype i = from, k = 0; i < end; ++i) {
      const char16_t c = unitAt(s, i);
      while (k > 0 && toks_[std::size_t(r.begin + k)].unit != c) k = r.fail[std::size_t(k - 1)];
      if (toks_[std::size_t(r.begin + k)].unit == c) ++k;
      if (k == r.size) return i - r.size + 1;
      if ((i & 0xFFFF) == 0) PgSemantics::checkpoint();
    }
    return -1;
  }
  qsizetype work = 0;
  for (qsizetype at = from; at + r.size <= end; ++at) {
    if (fitsAt(r, s, at)) return at;
    work += r.size;
    if (work > 0xFFFF) {
      work = 0;
      PgSemantics::checkpoint();
    }
  }
  return -1;
}

template <class C>
bool PgLikeMatcher::matchUnits(const C* s, qsizetype n) const {
  if (!anyWildcard_) return runs_.empty() ? n == 0 : (runs_[0].size == n && fitsAt(runs_[0], s, 0));
  qsizetype from = 0, end = n;
  std::size_t first = 0, last = runs_.size();
  if (!leadingAny_) {
    const Run& r = runs_.front();
    if (r.size > n || !fitsAt(r, s, 0)) return false;
    from = r.size;
    first = 1;
  }
  if (!trailingAny_) {
    const Run& r = runs_.back();
    if (r.size > end - from || !fitsAt(r, s, n - r.size)) return false;
    end = n - r.size;
    --last;
  }
  for (std::size_t k = first; k < last; ++k) {
    const qsizetype at = find(runs_[k], s, from, end);
    if (at < 0) return false;
    from = at + runs_[k].size;
  }
  return true;
}
