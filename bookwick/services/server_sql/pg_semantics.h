#pragma once
// The run record of on-device SQL: one per batch of statements, shared by the registered functions,
// the collations, the aggregates and the row guard. Every operation here gives PostgreSQL's answer for
// its input or refuses; it never approximates.
#include "core/errors.h"

#include <QByteArray>
#include <QString>
#include <gmpxx.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

class Clock;

// A value as SQLite hands it over: null, a 64-bit integer, a double, a text or bytes.
using PgValue = std::variant<std::monostate, qint64, double, QString, QByteArray>;
// A number the statement compares sums with.
using PgNumber = std::variant<qint64, double>;

inline bool pgIsNull(const PgValue& v) { return std::holds_alternative<std::monostate>(v); }

// A value's text as refusal sentences and the pattern operations show it: integers in decimal,
// doubles in PostgreSQL's float8 form, bytes as PostgreSQL prints bytea.
QString pgValueText(const PgValue& v);

// The refusal: thrown inside an SQLite callback it fails the statement with its sentence.
class PgSemanticsRefused : public RefusalError {
 public:
  explicit PgSemanticsRefused(const QString& sentence) : RefusalError(sentence) {}
  const QString& sentence() const noexcept { return userMessage(); }
  QString toString() const { return QStringLiteral("PgSemanticsRefused: ") + sentence(); }
};

// The exact decimal form of a finite double: digits × 10^-scale.
struct PgDecimal {
  mpz_class digits;
  int scale = 0;
};

// The decimal form of a double, as sums and ROUND read it. Refuses non-finite values.
PgDecimal decimalOf(double x);
// The canonical decimal text of (digits, scale) and the double nearest to it.
QString decimalText(const mpz_class& digits, int scale);
double decimalToDouble(const mpz_class& digits, int scale);
// Shortest round-trip digits of a finite non-zero double (no sign, no leading or trailing zeros) and the
// decimal exponent of the first digit.
struct PgShortest {
  std::string digits;
  int exponent = 0;
  bool negative = false;
};
PgShortest shortestDigits(double x);

class PgSemantics {
 public:
  // `clock` defaults to the process clock when the statement clock starts.
  explicit PgSemantics(const Clock* clock = nullptr) : clockSource_(clock) {}
  ~PgSemantics();
  PgSemantics(const PgSemantics&) = delete;
  PgSemantics& operator=(const PgSemantics&) = delete;

  std::optional<QString> divergenceNote;
  std::optional<QString> failingFunctionNote;
  std::vector<PgNumber> boundaries;
  bool aggregatesInAnyOrder = false;

  // Records a divergence note; the first note of a run wins.
  void noteDivergence(const QString& note);

  // The statement clock. Starting it makes this the run of the calling thread (see checkpoint).
  void startClock(std::chrono::microseconds budget);
  // Set by the caller that waits for the run: once true, the run counts as past its budget.
  void setStopFlag(const std::atomic<bool>* stop) { stop_ = stop; }
  // Work inside one function call (a long LIKE, a search, a parse) calls this every few thousand steps:
  // it refuses with the time-limit sentence when the calling thread's run is past its budget. No run, no check.
  static void checkpoint();
  bool late();
  void tick();
  // Reads the clock now (no tick count): whether the run is past its budget. Notes it as late() does.
  bool lateNow();
  bool clockStarted() const { return started_; }
  std::int64_t ticks() const { return ticks_; }

  // The last refusal text: one per worker thread, cleared when a run starts.
  static QString lastRefusal();
  static void clearLastRefusal();
  // Clears what a worker keeps between calls (the last refusal text and the pattern caches).
  static void beginWorkerRun();
  // Stores the sentence as the last refusal text, then throws.
  [[noreturn]] static void refuse(const QString& sentence);

  // PostgreSQL's text order (the PG_EN collation). Missing values sort last. Never throws.
  int compare(const std::optional<QString>& a, const std::optional<QString>& b);
  int compare(const QString& a, const QString& b);
  // The same order over UTF-8 bytes, as the collation receives them.
  int compareUtf8(const char* a, int na, const char* b, int nb);

  // Bodies of the scalar replacements.
  PgValue text(const PgValue& x);
  PgValue length(const PgValue& s);
  PgValue substr(const PgValue& s, const PgValue& n, const std::optional<PgValue>& k);
  PgValue fold(const PgValue& s, bool upper);
  PgValue round(const PgValue& x);
  PgValue round(const PgValue& x, const PgValue& n);
  PgValue int8(const PgValue& x);
  PgValue float8(const PgValue& x);
  // GREATEST (greatest = true) or LEAST: the index of the chosen argument, or nullopt for null.
  std::optional<std::size_t> extreme(const std::vector<PgValue>& values, bool greatest);
  PgValue one(const PgValue& n);

  // Pattern matching (PostgreSQL regular expressions and LIKE). Caches live per worker thread.
  static PgValue regex(const PgValue& pattern, const PgValue& subject, bool insensitive = false);
  static PgValue regexSubstr(const PgValue& subject, const PgValue& pattern);
  // The result is refused past kMaxReplaceResult code units; `run`, when given, ticks its clock per match.
  static constexpr qsizetype kMaxReplaceResult = 10'000'000;
  static PgValue regexpReplace(const PgValue& subject, const PgValue& pattern, const PgValue& replacement,
                               const PgValue& flags = PgValue(QString()), PgSemantics* run = nullptr);
  static PgValue like(const PgValue& pattern, const PgValue& subject,
                      const PgValue& escape = PgValue(QStringLiteral("\\")), bool insensitive = false);
  // Whether the device may match this subject with this pattern.
  static bool regexSubjectOk(const QString& subject, const QString& pattern);
  // The engine's form of a PostgreSQL pattern (refuses what the device cannot match exactly).
  static QString translatePattern(const QString& pattern);
  // How many patterns the current worker has compiled and kept.
  static std::size_t cachedPatternCount();

 private:
  int compareUnits(const char16_t* a, int na, const char16_t* b, int nb);
  const Clock* clockSource_;
  const Clock* clock_ = nullptr;
  std::chrono::nanoseconds clockStart_{0};
  std::chrono::microseconds budget_{0};
  std::int64_t ticks_ = 0;
  bool started_ = false;
  bool late_ = false;
  const std::atomic<bool>* stop_ = nullptr;
};

// The first occurrence of `needle` in `hay` at or after `from` that `accept` takes as a start, or -1. Linear
// however the two texts repeat themselves (Knuth-Morris-Pratt), and it checks the run's budget as it goes.
template <class C, class Accept>
qsizetype pgFind(const C* hay, qsizetype n, const C* needle, qsizetype m, qsizetype from, Accept accept) {
  if (m == 0) return from <= n ? from : -1;
  if (m > n - from) return -1;
  std::vector<qsizetype> fail(static_cast<std::size_t>(m), 0);
  for (qsizetype i = 1, k = 0; i < m; ++i) {
    while (k > 0 && needle[i] != needle[k]) k = fail[std::size_t(k - 1)];
    if (needle[i] == needle[k]) ++k;
    fail[std::size_t(i)] = k;
    if ((i & 0xFFFF) == 0) PgSemantics::checkpoint();
  }
  for (qsizetype i = from, k = 0; i < n; ++i) {
    while (k > 0 && hay[i] != needle[k]) k = fail[std::size_t(k - 1)];
    if (hay[i] == needle[k]) ++k;
    if (k == m) {
      if (accept(i - m + 1)) return i - m + 1;
      k = fail[std::size_t(k - 1)];
    }
    if ((i & 0xFFFF) == 0) PgSemantics::checkpoint();
  }
  return -1;
}

template <class C>
qsizetype pgFind(const C* hay, qsizetype n, const C* needle, qsizetype m, qsizetype from = 0) {
  return pgFind(hay, n, needle, m, from, [](qsizetype) { return true; });
}

inline qsizetype pgFind(const QString& hay, const QString& needle, qsizetype from = 0) {
  return pgFind(hay.utf16(), hay.size(), needle.utf16(), needle.size(), from);
}

// The running state of one exact sum (one aggregate group or window frame).
class ExactSum {
 public:
  // Adds (or, for a row leaving a window frame, removes) one input. Null is ignored.
  void add(const PgValue& x, bool remove = false);
  void addDouble(double x, bool remove = false);
  void addSmallInteger(qint64 n, bool remove = false);
  // Null for no input, an integer for integers only, otherwise a double.
  PgValue value(PgSemantics& semantics) const;
  bool onBoundary(const PgNumber& b) const;
  // A money-like double (|x| < 10^11 at 0, 2 or 4 places) as `units` at `places`: the inputs addDouble
  // keeps in machine words.
  static bool smallDouble(double x, std::int64_t& units, int& places);
  // Adds `inputs` inputs at once whose total is `digits` at `inScale` places, some of them doubles or
  // fractions: the same total and places as adding them one by one.
  void addTotal(const mpz_class& digits, int inScale, std::int64_t inputs, bool doubles, bool fractions);

  std::int64_t count = 0;
  bool sawDouble = false;
  bool sawFraction = false;
  mpz_class total;
  int scale = 0;

 private:
  void addDigits(const mpz_class& digits, int inScale, bool remove);
  void addSmall(std::int64_t c, int inScale, bool remove);
};
