/*
 * Gives a SQLite connection PostgreSQL's behaviour for numbers, text, dates, JSON and arrays,
 * through scalar functions and two collations. registerPgFunctions turns a table of entries into
 * SQLite functions that share one callback, fnCall. That callback checks 32-bit arguments, applies
 * the entry's null rule, tries a fast path if there is one, and otherwise converts the arguments
 * to PgValue and runs the body. Short type codes passed as text arguments tell the shared readers
 * and writers in PgFunctions which PostgreSQL type a value stands for. Where no exact answer can
 * be given, a refusal is thrown; fnCall records it in the shared PgSemantics, which must outlive
 * the registrations, and fails the statement.
 */
#include "services/server_sql/pg_functions.h"

#include "services/server_sql/pg_aggregates.h"
#include "services/server_sql/pg_regex.h"
#include "services/server_sql/pg_values.h"
#include "services/server_sql/register_pg_semantics.h"

#include <QRegularExpression>

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace {

// Being noreturn, it lets a function with a result end in a refusal without a return statement
// after it. That holds only while PgSemantics::refuse leaves by an exception.
[[noreturn]] void fnRefuse(const QString& s) { PgSemantics::refuse(s); }

// ---- exact order of numbers ----

int fnCompareIntDouble(qint64 i, double d) {
  // NaN sorts above every number, so the integer is the smaller side. It has to be settled before
  // the cast below, which is undefined for NaN.
  if (std::isnan(d)) return -1;
  // The constant is 2^63, one more than the largest qint64, so a double from there up exceeds any
  // i. The lower bound uses < because -2^63 itself is a qint64. Together the two tests keep the
  // cast to qint64 defined.
  if (d >= 9223372036854775808.0) return -1;
  if (d < -9223372036854775808.0) return 1;
  const double whole = std::trunc(d);
  const auto w = static_cast<qint64>(whole);
  if (i != w) return i < w ? -1 : 1;
  // With equal whole parts the fraction decides. 3 against 3.5 leaves 0.5 and gives -1; -3 against
  // -3.5 leaves -0.5 and gives 1.
  const double frac = d - whole;
  return frac > 0 ? -1 : (frac < 0 ? 1 : 0);
}

// Numbers in PostgreSQL's order: NaN above everything and equal to itself, -0.0 equal to 0.0 (as
// PostgreSQL compares doubles), integers exactly (not through a double, which would merge values past 2^53).
int fnCompareNumbers(const PgValue& a, const PgValue& b) {
  const auto* ia = std::get_if<qint64>(&a);
  const auto* ib = std::get_if<qint64>(&b);
  if (ia && ib) return *ia < *ib ? -1 : (*ia > *ib ? 1 : 0);
  if (ia) return fnCompareIntDouble(*ia, PgFunctions::f8(b));
  // Here only b is an integer, so the swapped call ends in the branch above and recurses no
  // further. The result is -1, 0 or 1, which makes the negation exact.
  if (ib) return -fnCompareNumbers(b, a);
  // f8 refuses NULL, text and blobs, so a value that is not a number ends in a refusal here and
  // not in some arbitrary order.
  const double x = PgFunctions::f8(a), y = PgFunctions::f8(b);
  if (std::isnan(x) || std::isnan(y)) return std::isnan(x) == std::isnan(y) ? 0 : (std::isnan(x) ? 1 : -1);
  return x < y ? -1 : (x > y ? 1 : 0);
}

// Orders by UTF-16 code units and not by code points: a character past U+FFFF is stored as
// surrogates from 0xD800 up and so sorts below U+E000. The result is clamped to -1, 0 or 1.
int fnCodeUnitOrder(const QString& a, const QString& b) {
  const int c = QString::compare(a, b, Qt::CaseSensitive);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// ---- the registration wrapper ----

enum class NullRule { Any, First, None };

// What a body receives. raw is SQLite's own argument array and is valid only during the call.
// Bodies index v without checking its size, relying on the argument count arityOf registered;
// those registered with -1 must look at the size themselves.
struct FnArgs {
  PgSemantics& sem;
  std::vector<PgValue> v;
  sqlite3_value** raw;
};

using FnBody = PgValue (*)(FnArgs&);
// Answers the common kinds of arguments straight from SQLite's values and gives true, or gives false
// (having set nothing) for the body to answer. It must answer exactly as the body would.
using FnFast = bool (*)(sqlite3_context*, int, sqlite3_value**);

// One registered function. Rows of the table carry a null sem; registerPgFunctions fills it in and
// gives SQLite a heap copy, which reaches fnCall as user data.
struct FnEntry {
  PgSemantics* sem;
  // Kept as a bare pointer, so it has to be a string literal or something else that lives as long
  // as the registration. It also starts the note left after a refusal.
  const char* name;
  // Any answers NULL as soon as one argument is NULL, First looks at argument 0 alone, and None
  // leaves NULLs to the body.
  NullRule rule;
  // A plain function pointer, so a lambda written in the table cannot capture anything.
  FnBody body;
  // Bit i set: argument i is one PostgreSQL takes as its 32-bit integer.
  unsigned int4Args = 0;
  // Null when there is no shortcut. fnCall runs it after the 32-bit check and the null rule, so it
  // can rely on both.
  FnFast fast = nullptr;
};

// Builds the mask from argument positions counted from 0: int4At({0, 2}) sets bits 0 and 2 and
// gives 5.
constexpr unsigned int4At(std::initializer_list<int> positions) {
  unsigned bits = 0;
  for (const int i : positions) bits |= 1u << i;
  return bits;
}

// A number past PostgreSQL's 32-bit integer where it takes one. PostgreSQL has no form of these functions for
// a wider integer, and an int4 expression that reached such a value failed before the call: there is no
// answer to give, whatever the other arguments are (NULL included).
void fnCheckInt4(sqlite3_value* v) {
  // Text and NULL go through unchecked. The jsonb functions take either an index or a text key in
  // the same position, and NULL is left to the null rule or the body.
  constexpr auto kMin = std::numeric_limits<std::int32_t>::min(), kMax = std::numeric_limits<std::int32_t>::max();
  bool out = false;
  if (sqlite3_value_type(v) == SQLITE_INTEGER) {
    const std::int64_t i = sqlite3_value_int64(v);
    out = i < kMin || i > kMax;
  } else if (sqlite3_value_type(v) == SQLITE_FLOAT) {
    // A whole double stands for an integer (the integer reader); a fraction is refused by that reader.
    const double d = sqlite3_value_double(v);
    // Written as a negated "inside the range" because NaN fails both comparisons and so counts as
    // out of range; testing for "outside" would let it pass.
    out = !(d >= double(kMin) && d <= double(kMax));
  }
  if (out) fnRefuse(QStringLiteral("integer out of range"));
}

// The entry point SQLite calls for each function in the table. The outer handler catches
// everything, since an exception must not unwind through SQLite's C frames; the inner one only
// adds a note for refusals. The 32-bit check comes before the null rule, so a number out of range
// refuses even beside a NULL argument.
void fnCall(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  auto* e = static_cast<FnEntry*>(sqlite3_user_data(ctx));
  try {
    try {
      e->sem->tick();
      int pos = 0;
      // Stops once no set bits are left, so an entry without 32-bit arguments skips the loop. For
      // a mask of 2, position 0 is passed over, position 1 is checked, and the shift then leaves
      // 0.
      for (unsigned bits = e->int4Args; bits != 0 && pos < argc; bits >>= 1, ++pos)
        if (bits & 1u) fnCheckInt4(argv[pos]);
      if (e->rule == NullRule::Any) {
        for (int i = 0; i < argc; ++i)
          if (sqlite3_value_type(argv[i]) == SQLITE_NULL) return sqlite3_result_null(ctx);
      } else if (e->rule == NullRule::First && argc > 0 && sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        return sqlite3_result_null(ctx);
      }
      // A fast path that gives true has already set the SQLite result. After false, the arguments
      // are converted and the body runs as if nothing had been tried.
      if (e->fast && e->fast(ctx, argc, argv)) return;
      FnArgs a{*e->sem, {}, argv};
      a.v.reserve(size_t(argc));
      for (int i = 0; i < argc; ++i) a.v.push_back(pgValueFromSqlite(argv[i]));
      pgResultToSqlite(ctx, e->body(a));
    } catch (const PgSemanticsRefused& r) {
      // Only the first refusal is noted, so a later one cannot hide the function that failed
      // first.
      if (!e->sem->failingFunctionNote)
        e->sem->failingFunctionNote = QString::fromUtf8(e->name) + QStringLiteral(": ") + r.sentence();
      // Passes the refusal on to the outer handler, which fails the statement. Exceptions of other
      // types go there directly and leave no note.
      throw;
    }
  } catch (...) {
    pgFailStatement(ctx);
  }
}

// ---- helpers of the scalar functions ----

PgValue numText(const PgNum& n) { return n.toString(); }
// SQLite has no boolean type, so a boolean travels as the integer 1 or 0.
PgValue boolValue(bool b) { return qint64(b ? 1 : 0); }

// Character counts in PostgreSQL are in code points, while QString counts UTF-16 units: a
// character past U+FFFF is one entry here but two in s.
std::vector<char32_t> codePoints(const QString& s) {
  const QList<uint> u = s.toUcs4();
  return std::vector<char32_t>(u.begin(), u.end());
}

// The caller must keep from + count within cps.size(); nothing is checked here.
QString fromCodePoints(const std::vector<char32_t>& cps, std::size_t from, std::size_t count) {
  return QString::fromUcs4(cps.data() + from, qsizetype(count));
}

// Just the six ASCII white space characters. QChar::isSpace would also take Unicode spaces such as
// U+00A0, which must not be trimmed or skipped here.
bool fnSpace(QChar c) {
  const char16_t u = c.unicode();
  return u == ' ' || u == '\t' || u == '\n' || u == '\r' || u == '\v' || u == '\f';
}

// For a text of nothing but white space the first loop runs b up to e, the second stops at once,
// and the result is empty.
QString fnTrim(const QString& s) {
  qsizetype b = 0, e = s.size();
  while (b < e && fnSpace(s[b])) ++b;
  while (e > b && fnSpace(s[e - 1])) --e;
  return s.mid(b, e - b);
}

// 7.5 mod 2 works at scale 1: 75 divided by 20 leaves 15, which is 1.5. With -7.5 the remainder is
// -15, so -1.5. Zero is refused first because GMP aborts the process on a zero divisor.
PgNum numMod(const PgNum& a, const PgNum& b) {
  if (b.value() == 0) fnRefuse(QStringLiteral("division by zero"));
  // Exact: the remainder of the truncating division at the larger scale, with the sign of a.
  const int s = std::max(a.scale(), b.scale());
  mpz_class r;
  mpz_tdiv_r(r.get_mpz_t(), a.at(s).value().get_mpz_t(), b.at(s).value().get_mpz_t());
  return PgNum(r, s);
}

// Whole months and days as PostgreSQL reads an interval: items of an optional sign, digits and a unit
// (mon, mons, month, months, day, days), each unit at most once. PostgreSQL rejects a unit given twice
// ("1 month 1 month") and reads a unit run into a sign or digits ("1 month+2 days") as one field it
// rejects; the device refuses those and every form it does not read.
struct MonthsDays {
  // A unit the text does not mention stays 0.
  std::int64_t months = 0;
  std::int64_t days = 0;
};

// Expects lower-case text, which dateAddInterval prepares; a capital letter would refuse. "1 month
// -2 days" gives months 1 and days -2. White space between the sign, the digits and the unit is
// optional, so "2days" reads too.
MonthsDays readInterval(const QString& iv) {
  const auto refuseIt = [&iv]() { fnRefuse(QStringLiteral("an interval the device does not read: ") + iv); };
  MonthsDays out;
  bool haveMonths = false, haveDays = false;
  const qsizetype n = iv.size();
  qsizetype i = 0;
  const auto skip = [&] {
    while (i < n && fnSpace(iv[i])) ++i;
  };
  // White space is skipped before each item and again after the last one, so trailing blanks end
  // the loop and do not start an empty item.
  for (skip(); i < n; skip()) {
    bool negative = false;
    if (iv[i] == u'+' || iv[i] == u'-') {
      negative = iv[i] == u'-';
      ++i;
      skip();
    }
    const qsizetype digits = i;
    std::int64_t count = 0;
    for (; i < n && iv[i] >= u'0' && iv[i] <= u'9'; ++i) {
      count = count * 10 + (iv[i].unicode() - '0');
      // Tested after each digit, so count cannot overflow however long the run of digits is. The
      // cap also keeps the month arithmetic in dateAddInterval far inside 64 bits.
      if (count > 100000000) refuseIt();
    }
    // No digit was read, as with a lone sign or a unit without a count.
    if (i == digits) refuseIt();
    skip();
    const qsizetype word = i;
    while (i < n && iv[i] >= u'a' && iv[i] <= u'z') ++i;
    // A unit has to end at white space or at the end of the text; this is where "1 month+2 days"
    // is turned down.
    if (i < n && !fnSpace(iv[i])) refuseIt();
    const QStringView unit = QStringView(iv).mid(word, i - word);
    const bool month = unit == u"mon" || unit == u"mons" || unit == u"month" || unit == u"months";
    const bool day = unit == u"day" || unit == u"days";
    // A count without a unit, such as "3", leaves unit empty, matches neither kind and refuses
    // here.
    if ((!month && !day) || (month && haveMonths) || (day && haveDays)) refuseIt();
    (month ? haveMonths : haveDays) = true;
    (month ? out.months : out.days) = negative ? -count : count;
  }
  // Reached without any unit only when the text is empty or blank, since each item that gets
  // through the loop sets one of the flags.
  if (!haveMonths && !haveDays) refuseIt();
  return out;
}

// Adds the months first, pulls the day back to the end of a shorter month, then adds the days and
// restores the time of day. 2024-01-31 plus "1 month 1 day" goes to February, is cut to the 29th,
// and ends on 2024-03-01. Adding the days first would give another date.
QString dateAddInterval(const QString& ts, const QString& interval) {
  const PgTimestamp t = PgTimestamp::parse(ts);
  // PostgreSQL folds only ASCII letters.
  QString iv = fnTrim(interval);
  for (QChar& c : iv)
    if (c >= u'A' && c <= u'Z') c = QChar(c.unicode() + 32);
  const auto [months, days] = readInterval(iv);
  // Counts months from January of year 0, so that a carry across years is plain division. For
  // January 2024 plus one month it is 24289, which is year 2024 and remainder 1, so February.
  const std::int64_t index = std::int64_t(t.year) * 12 + (t.month - 1) + months;
  // Rounds down for a negative index too, where C++ division would round towards zero: -1 gives
  // year -1 and month 12. That keeps month within 1 to 12 until the year is refused below.
  const std::int64_t year = index >= 0 ? index / 12 : -((-index + 11) / 12);
  const int month = int(index - year * 12) + 1;
  // Has to precede pgDate, so that only years 1 to 9999 are written as a date.
  if (year < 1 || year > 9999) fnRefuse(QStringLiteral("date/time field value out of range"));
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  const int monthDays = month == 2 && leap ? 29 : kDays[month - 1];
  const QString date = dateAddDays(pgDate(year, month, std::min(t.day, monthDays)), days);
  PgTimestamp out = PgTimestamp::parse(date);
  // The day arithmetic worked on the date alone, so the time fields come over from the parsed
  // input.
  out.hour = t.hour;
  out.minute = t.minute;
  out.second = t.second;
  out.microsecond = t.microsecond;
  return out.toPgText();
}

// Indexes count from 0, and negative ones from the end: with 3 elements, -1 picks the last and -4
// picks none. A null pointer means there is no such element, which differs from an element that is
// JSON null. arr must be an array.
JPtr jsonElemAt(const JPtr& arr, std::int64_t index) {
  const auto n = std::int64_t(arr->elements.size());
  if (index < 0) index += n;
  if (index < 0 || index >= n) return nullptr;
  return arr->elements[size_t(index)];
}

// A null v, meaning nothing was found, becomes SQL NULL in both forms. In the text form a value
// that was found can also give NULL, when asText has no text for it.
PgValue jsonResult(const JValue* v, bool asText) {
  if (asText) {
    const auto t = PgJsonb::asText(v);
    return t ? PgValue(*t) : PgValue();
  }
  return v ? PgValue(PgJsonb::text(*v)) : PgValue();
}

// An array index as PostgreSQL reads a path step: C's strtol in base 10 (leading white space, an optional
// sign, decimal digits, nothing after), within the 32-bit range; anything else picks no element.
std::optional<std::int64_t> pathIndex(const QString& step) {
  qsizetype i = 0;
  const qsizetype n = step.size();
  while (i < n && fnSpace(step[i])) ++i;
  bool negative = false;
  // At most one sign is taken; a second one reaches the digit loop and picks nothing.
  if (i < n && (step[i] == u'-' || step[i] == u'+')) negative = step[i++] == u'-';
  // Empty text, white space alone or a sign alone has no digits and is not an index.
  if (i >= n) return std::nullopt;
  std::int64_t v = 0;
  for (; i < n; ++i) {
    if (step[i] < u'0' || step[i] > u'9') return std::nullopt;
    v = v * 10 + (step[i].unicode() - '0');
    // Lets a magnitude of 2^31 through because the least 32-bit value needs it. "2147483648"
    // passes here and fails the range test below, while "-2147483648" passes both. Testing at each
    // digit also keeps v from overflowing.
    if (v > std::int64_t(INT32_MAX) + 1) return std::nullopt;
  }
  v = negative ? -v : v;
  if (v > INT32_MAX || v < INT32_MIN) return std::nullopt;
  return v;
}

// The steps of a path literal as PostgreSQL's text[] input reads a one-dimensional array: elements between
// braces separated by commas, white space around an element dropped, a backslash keeping the next
// character, an unquoted NULL a null step. What that input rejects ("{a,}", "{", text after the closing
// brace) and what the device does not read (quoted elements, nested braces, bounds) refuse.
std::vector<std::optional<QString>> pathSteps(const QString& path) {
  const auto malformed = [] { fnRefuse(QStringLiteral("a JSON path")); };
  std::vector<std::optional<QString>> steps;
  const qsizetype n = path.size();
  qsizetype i = 0;
  const auto skip = [&] {
    while (i < n && fnSpace(path[i])) ++i;
  };
  skip();
  if (i >= n || path[i] != u'{') malformed();
  ++i;
  skip();
  // "{}" is a path without steps, for which jsonbPathBody answers the whole document.
  if (i < n && path[i] == u'}') {
    ++i;
  } else {
    for (;;) {
      QString step;
      qsizetype kept = 0;  // the length without trailing white space that was not escaped
      // Set once any character of the step came after a backslash. Such a step is never taken for
      // an unquoted NULL: {\null} is the text "null".
      bool escaped = false;
      skip();
      while (i < n && path[i] != u',' && path[i] != u'}') {
        const QChar c = path[i];
        if (c == u'"') fnRefuse(QStringLiteral("a quoted JSON path step"));
        if (c == u'{') malformed();
        // The character after a backslash is taken as it stands, be it a comma, a brace or a
        // space, and kept moves past it so that the trimming below cannot remove it.
        if (c == u'\\') {
          if (++i >= n) malformed();
          escaped = true;
          step += path[i++];
          kept = step.size();
          continue;
        }
        step += c;
        ++i;
        // White space moves kept only when something else follows it, so inner blanks stay and
        // trailing ones go: "{a b }" gives the step "a b".
        if (!fnSpace(c)) kept = step.size();
      }
      // The text ended before a comma or a closing brace.
      if (i >= n) malformed();
      step.truncate(kept);
      if (step.isEmpty() && !escaped) malformed();
      if (!escaped && step.compare(QLatin1String("null"), Qt::CaseInsensitive) == 0)
        steps.emplace_back(std::nullopt);
      else
        steps.emplace_back(step);
      // After a comma the loop goes round again and demands another step, which is how "{a,}" ends
      // in a refusal.
      if (path[i++] == u'}') break;
    }
  }
  skip();
  if (i != n) malformed();
  return steps;
}

std::vector<FnEntry> scalarTable();

}  // namespace

// ---- readers ----

QString PgFunctions::kindName(const PgValue& v) {
  // The numbers are the positions of the alternatives in the PgValue variant, so a change to their
  // order has to be made here as well.
  switch (v.index()) {
    case 0: return QStringLiteral("null");
    case 1: return QStringLiteral("integer");
    case 2: return QStringLiteral("double");
    case 3: return QStringLiteral("text");
    default: return QStringLiteral("blob");
  }
}

// Takes text only. A number is not written out as text, since a value of the wrong kind means its
// PostgreSQL form is unknown here.
QString PgFunctions::text(const PgValue& v) {
  if (const auto* s = std::get_if<QString>(&v)) return *s;
  fnRefuse(QStringLiteral("a text of ") + kindName(v));
}

// Accepts a whole double as well: 3.0 reads as 3, while 3.5 refuses. The 9e15 limit lies just
// under 2^53, and below that each integer has a double of its own, so the cast cannot land on a
// neighbouring number.
qint64 PgFunctions::integer(const PgValue& v) {
  if (const auto* i = std::get_if<qint64>(&v)) return *i;
  if (const auto* d = std::get_if<double>(&v); d && std::isfinite(*d) && std::trunc(*d) == *d && std::fabs(*d) < 9e15)
    return static_cast<qint64>(*d);
  fnRefuse(QStringLiteral("an integer of ") + kindName(v));
}

// An integer past 2^53 may be rounded here, which is why fnCompareNumbers goes through f8 for an
// integer argument in no case.
double PgFunctions::f8(const PgValue& v) {
  if (const auto* d = std::get_if<double>(&v)) return *d;
  if (const auto* i = std::get_if<qint64>(&v)) return static_cast<double>(*i);
  fnRefuse(QStringLiteral("a double precision of ") + kindName(v));
}

// Reads integers and decimal text. A double is refused and not quietly converted; pg_f8_num and
// pg_num_in are the functions that accept one.
PgNum PgFunctions::num(const PgValue& v) {
  if (const auto* i = std::get_if<qint64>(&v)) return PgNum::fromInt(*i);
  if (const auto* s = std::get_if<QString>(&v)) return PgNum::parse(*s);
  fnRefuse(QStringLiteral("a numeric of ") + kindName(v));
}

// Arrays travel between functions as JSON text. The parsed tree comes from a cache and may be
// shared, so callers copy the element list before they change it, as arrAppendBody does.
JPtr PgFunctions::arr(const PgValue& v) {
  const QString t = text(v);
  JPtr parsed;
  try {
    parsed = PgJsonb::parseCached(t);
  } catch (const PgSemanticsRefused&) {
    // Not a refusal: the translation only passes array texts here.
    throw VelmoraError(QStringLiteral("malformed array text"));
  }
  // Valid JSON that is an object or a scalar is an ordinary refusal, unlike the malformed text
  // above.
  if (!parsed->isArr()) fnRefuse(QStringLiteral("an array that is not a list"));
  return parsed;
}

// Turns an array element into a value of the type the code names. A missing element and a JSON
// null both become SQL NULL. Codes b, f and i insist on the matching JSON kind, while others take
// the element as it is; a numeric, which toJsonElem stores as a string, therefore comes back as
// text.
PgValue PgFunctions::fromJsonElem(const JPtr& e, const QString& code) {
  if (!e || e->kind == JValue::Kind::Null) return {};
  if (code == QLatin1String("b")) {
    if (e->kind != JValue::Kind::Bool) fnRefuse(QStringLiteral("a boolean element"));
    return qint64(e->boolean ? 1 : 0);
  }
  if (code == QLatin1String("f")) {
    if (e->kind != JValue::Kind::Num) fnRefuse(QStringLiteral("a double element"));
    return PgJsonb::numberAsDouble(*e);
  }
  if (code == QLatin1String("i")) {
    if (e->kind != JValue::Kind::Num || !e->integral) fnRefuse(QStringLiteral("an integer element"));
    // An integer past 64 bits refuses under code i. Under a code without its own branch, the
    // switch below reads it as a double.
    const auto n = mpzToInt64(e->num.value());
    if (!n) fnRefuse(QStringLiteral("an integer element"));
    return qint64(*n);
  }
  switch (e->kind) {
    case JValue::Kind::Str: return e->str;
    case JValue::Kind::Num:
      if (e->integral) {
        if (const auto n = mpzToInt64(e->num.value())) return qint64(*n);
      }
      return PgJsonb::numberAsDouble(*e);
    case JValue::Kind::Bool: return qint64(e->boolean ? 1 : 0);
    default: return PgJsonb::text(*e);
  }
}

// Writes a double as a JSON number that cannot be mistaken for an integer: below 1e21 a whole
// value still gets ".0", so 150 becomes "150.0". JSON has no NaN or infinity, hence the refusal.
QString PgFunctions::doubleElementText(double d) {
  if (!std::isfinite(d)) fnRefuse(QStringLiteral("a double element"));
  // Zero is settled here with its sign, so that -0.0 survives being stored in an array.
  if (d == 0) return std::signbit(d) ? QStringLiteral("-0.0") : QStringLiteral("0.0");
  const PgShortest s = shortestDigits(d);
  const double mag = std::fabs(d);
  QString out = s.negative ? QStringLiteral("-") : QString();
  const QString digits = QString::fromStdString(s.digits);
  // Plain notation covers magnitudes from 1e-6 up to but not including 1e21. The digits "1234"
  // with exponent 1 give "12.34", and "15" with exponent 2 is padded with one zero to "150.0".
  if (mag >= 1e-6 && mag < 1e21) {
    const int e = s.exponent;
    if (e >= 0) {
      const int intLen = e + 1;
      if (digits.size() <= intLen)
        out += digits + QString(intLen - digits.size(), u'0') + QStringLiteral(".0");
      else
        out += digits.left(intLen) + u'.' + digits.mid(intLen);
    } else {
      // For the digit "5" with exponent -3 this writes two zeros after the point, giving "0.005".
      out += QStringLiteral("0.") + QString(-e - 1, u'0') + digits;
    }
    return out;
  }
  // Exponent form has one digit before the point, no point for a single digit, and a signed
  // exponent without padding: "1.5e+21", "5e-7".
  out += digits.left(1);
  if (digits.size() > 1) out += u'.' + digits.mid(1);
  out += s.exponent < 0 ? QStringLiteral("e-") : QStringLiteral("e+");
  out += QString::number(std::abs(s.exponent));
  return out;
}

// The counterpart of fromJsonElem. A numeric is stored as a JSON string, so that its scale
// survives and 1.50 does not become 1.5. For code f only the text is filled in and num is left
// alone, so such an element is for writing out, not for reading its number.
JPtr PgFunctions::toJsonElem(const PgValue& v, const QString& code) {
  auto e = std::make_shared<JValue>();
  if (pgIsNull(v)) return e;
  if (code == QLatin1String("b")) {
    e->kind = JValue::Kind::Bool;
    e->boolean = integer(v) != 0;
  } else if (code == QLatin1String("f")) {
    e->kind = JValue::Kind::Num;
    e->str = doubleElementText(f8(v));
  } else if (code == QLatin1String("i")) {
    e->kind = JValue::Kind::Num;
    e->integral = true;
    e->str = QString::number(integer(v));
    e->num = PgNum::fromInt(integer(v));
  } else if (code == QLatin1String("n")) {
    e->kind = JValue::Kind::Str;
    e->str = num(v).toString();
  } else {
    e->kind = JValue::Kind::Str;
    e->str = text(v);
  }
  return e;
}

// Callers must drop NULLs first, as arrToStringBody does, because the readers used here refuse
// them.
QString PgFunctions::elemText(const PgValue& v, const QString& code) {
  if (code == QLatin1String("f")) return pgValueText(f8(v));
  if (code == QLatin1String("n")) return num(v).toString();
  if (code == QLatin1String("i")) return QString::number(integer(v));
  // PostgreSQL writes a boolean element of array_to_string as t or f.
  if (code == QLatin1String("b")) return integer(v) != 0 ? QStringLiteral("t") : QStringLiteral("f");
  return text(v);
}

// Here NULL equals NULL and nothing else, so that pg_arr_remove can take out null elements. Where
// a NULL must not match, as in pg_arr_overlap, the caller tests for it beforehand.
bool PgFunctions::elemEquals(const PgValue& a, const PgValue& b, const QString& code) {
  if (pgIsNull(a) || pgIsNull(b)) return pgIsNull(a) && pgIsNull(b);
  // Compares by value and not by text, so 1.0 equals 1.00.
  if (code == QLatin1String("n")) return num(a).compareTo(num(b)) == 0;
  const bool na = std::holds_alternative<qint64>(a) || std::holds_alternative<double>(a);
  const bool nb = std::holds_alternative<qint64>(b) || std::holds_alternative<double>(b);
  if (code == QLatin1String("f") || code == QLatin1String("i")) {
    // Under a numeric code, a value of another kind is merely unequal and does not refuse.
    if (!na || !nb) return false;
    return fnCompareNumbers(a, b) == 0;
  }
  if (na && nb) {
    // Under the remaining codes NaN equals nothing, itself included; under f and i the comparison
    // above makes two NaNs equal.
    if (std::isnan(f8(a)) || std::isnan(f8(b))) return false;
    return fnCompareNumbers(a, b) == 0;
  }
  // Variants are equal only when they hold the same alternative, so the text "1" and the integer 1
  // differ.
  return a == b;
}

// The code picks the order: t goes through the text comparison of semantics, n compares numerics
// by value, and d compares date texts by code units. NULLs have to be left out by the caller,
// since the readers refuse them.
int PgFunctions::compareTyped(const PgValue& a, const PgValue& b, const QString& code, PgSemantics& semantics) {
  if (code == QLatin1String("t")) return semantics.compare(text(a), text(b));
  if (code == QLatin1String("n")) return num(a).compareTo(num(b));
  if (code == QLatin1String("i") || code == QLatin1String("f") || code == QLatin1String("r") ||
      code == QLatin1String("b")) {
    (void)f8(a);  // numbers only
    (void)f8(b);
    return fnCompareNumbers(a, b);
  }
  if (code == QLatin1String("d")) return fnCodeUnitOrder(text(a), text(b));
  if (code == QLatin1String("s"))
    return fnCodeUnitOrder(PgTimestamp::parse(text(a)).sortKey(), PgTimestamp::parse(text(b)).sortKey());
  fnRefuse(QStringLiteral("ordering values of type code ") + code);
}

// No pointer in the list may be null, because each is dereferenced; a null element is a JValue of
// kind Null.
QString PgFunctions::arrayText(const std::vector<JPtr>& elements) {
  // Compact JSON; containers inside an array are written compactly too, without recursion.
  QString out;
  out += u'[';
  for (std::size_t i = 0; i < elements.size(); ++i) {
    if (i > 0) out += u',';
    PgJsonb::write(out, *elements[i], true);
  }
  out += u']';
  return out;
}

// No result stands for SQL NULL, so that the caller can choose between NULL at the top and "null"
// inside an array. Code j passes its text on unchanged, taking it to be jsonb text already,
// whereas J parses it and writes it anew in jsonb's form.
std::optional<QString> PgFunctions::jsonbOf(const PgValue& v, const QString& code) {
  if (pgIsNull(v)) return std::nullopt;
  if (code == QLatin1String("i")) return QString::number(integer(v));
  if (code == QLatin1String("f")) return float8ExactText(f8(v));
  if (code == QLatin1String("n")) return num(v).toString();
  if (code == QLatin1String("t") || code == QLatin1String("d")) return PgJsonb::quote(text(v));
  if (code == QLatin1String("b")) return integer(v) != 0 ? QStringLiteral("true") : QStringLiteral("false");
  if (code == QLatin1String("s")) return PgJsonb::quote(PgTimestamp::parse(text(v)).toJsonText());
  if (code == QLatin1String("j")) return text(v);
  if (code == QLatin1String("J")) return PgJsonb::text(*PgJsonb::parse(text(v)));
  // The letter a followed by an element code is an array: "ai" over "[1,2]" gives "[1, 2]". One
  // level is all this handles, since the element code is a single letter and a lone a is not a
  // code.
  if (code.size() == 2 && code[0] == u'a') {
    const QString c = code.mid(1);
    QStringList parts;
    for (const JPtr& e : arr(v)->elements) parts << jsonbOf(fromJsonElem(e, c), c).value_or(QStringLiteral("null"));
    return u'[' + parts.join(QStringLiteral(", ")) + u']';
  }
  fnRefuse(QStringLiteral("JSONB of type code ") + code);
}

// Differs from jsonbOf in three ways: a double is written by pgValueText, code J keeps its text as
// given, and array elements are joined by a comma without a space. The other codes share jsonbOf's
// form.
std::optional<QString> PgFunctions::jsonOf(const PgValue& v, const QString& code) {
  if (pgIsNull(v)) return std::nullopt;
  if (code == QLatin1String("f")) return pgValueText(f8(v));
  if (code == QLatin1String("j") || code == QLatin1String("J")) return text(v);
  if (code.size() == 2 && code[0] == u'a') {
    const QString c = code.mid(1);
    QStringList parts;
    for (const JPtr& e : arr(v)->elements) parts << jsonOf(fromJsonElem(e, c), c).value_or(QStringLiteral("null"));
    return u'[' + parts.join(u',') + u']';
  }
  return jsonbOf(v, code);
}

namespace {

// ---- the collations ----

int collateNum(void* p, int na, const void* a, int nb, const void* b) noexcept {
  // The bytes come with a length and need not end in a zero byte, hence the explicit sizes below.
  auto* sem = static_cast<PgSemantics*>(p);
  const QString x = QString::fromUtf8(static_cast<const char*>(a), na);
  const QString y = QString::fromUtf8(static_cast<const char*>(b), nb);
  if (!sem->late()) {
    try {
      return PgNum::parse(x).compareTo(PgNum::parse(y));
    } catch (...) {
      sem->noteDivergence(QStringLiteral("a numeric that is not a number"));
    }
  }
  return fnCodeUnitOrder(x, y);
}

// Works like collateNum, but compares the sort keys of the parsed timestamps. Code unit order
// takes over when parsing fails or when late() is true.
int collateTs(void* p, int na, const void* a, int nb, const void* b) noexcept {
  auto* sem = static_cast<PgSemantics*>(p);
  const QString x = QString::fromUtf8(static_cast<const char*>(a), na);
  const QString y = QString::fromUtf8(static_cast<const char*>(b), nb);
  if (!sem->late()) {
    try {
      return fnCodeUnitOrder(PgTimestamp::parse(x).sortKey(), PgTimestamp::parse(y).sortKey());
    } catch (...) {
      sem->noteDivergence(QStringLiteral("a timestamp in an unknown form"));
    }
  }
  return fnCodeUnitOrder(x, y);
}

// ---- function bodies ----

#define FN(...) [](FnArgs & a) -> PgValue { __VA_ARGS__ }

// Argument 0 is the type code and the values follow. NULLs are passed over, and the answer is NULL
// only if no value is left. The comparisons are strict, so of equal values the earliest is
// returned, for instance 1.0 out of 1.0 and 1.00.
PgValue greatestOrLeast(FnArgs& a, bool greatest) {
  // Registered with a variable number of arguments, so SQLite itself does not prevent a call
  // without any.
  if (a.v.empty()) fnRefuse(greatest ? QStringLiteral("pg_greatest without its type code") : QStringLiteral("pg_least without its type code"));
  const QString code = PgFunctions::text(a.v[0]);
  std::optional<std::size_t> best;
  for (std::size_t i = 1; i < a.v.size(); ++i) {
    if (pgIsNull(a.v[i])) continue;
    if (!best) {
      best = i;
      continue;
    }
    const int c = PgFunctions::compareTyped(a.v[i], a.v[*best], code, a.sem);
    if (greatest ? c > 0 : c < 0) best = i;
  }
  return best ? a.v[*best] : PgValue();
}

// Serves both -> and ->>: a third argument of 1 asks for text. An integer picks an array element
// and gives NULL on anything that is not an array; other keys are read as text and looked up as a
// field.
PgValue jsonbGetBody(FnArgs& a) {
  const qint64 asText = PgFunctions::integer(a.v[2]);
  if (pgIsNull(a.v[0]) || pgIsNull(a.v[1])) return {};
  const JPtr j = PgJsonb::parseCached(PgFunctions::text(a.v[0]));
  const JValue* picked = nullptr;
  // Owns the element that picked points to, so the pointer stays good until the result is written.
  JPtr hold;
  if (const auto* i = std::get_if<qint64>(&a.v[1])) {
    if (j->isArr()) hold = jsonElemAt(j, *i), picked = hold.get();
  } else {
    picked = PgJsonb::field(*j, PgFunctions::text(a.v[1]));
  }
  return jsonResult(picked, asText == 1);
}

// Reads the whole path before the document, so a malformed path refuses whatever the document
// holds. On {"a":[5]} the path "{a,0}" first goes to the array and then to 5.
PgValue jsonbPathBody(FnArgs& a) {
  const qint64 asText = PgFunctions::integer(a.v[2]);
  if (pgIsNull(a.v[0]) || pgIsNull(a.v[1])) return {};
  const std::vector<std::optional<QString>> steps = pathSteps(PgFunctions::text(a.v[1]));
  // A null step gives NULL, as a chain of -> with a NULL key would.
  for (const auto& step : steps)
    if (!step) return {};
  const JPtr j = PgJsonb::parseCached(PgFunctions::text(a.v[0]));
  JPtr cur = j;
  for (const auto& step : steps) {
    JPtr next;
    // The kind of the current value decides how a step is read: "0" is an index in an array but a
    // key in an object.
    if (cur->isArr()) {
      if (const auto idx = pathIndex(*step)) next = jsonElemAt(cur, *idx);
    } else if (cur->isObj()) {
      for (const auto& [k, m] : cur->members)
        if (k == *step) next = m;
    }
    // A missing key, an index out of range and a scalar with steps still to go all end here as
    // NULL.
    if (!next) return {};
    cur = next;
  }
  return jsonResult(cur.get(), asText == 1);
}

// An integer removes an array element by position, and a text removes an object member or the
// matching strings of an array. When nothing matches, the result is the same value written back as
// jsonb text.
PgValue jsonbDeleteBody(FnArgs& a) {
  const JPtr j = PgJsonb::parse(PgFunctions::text(a.v[0]));
  if (const auto* k = std::get_if<qint64>(&a.v[1])) {
    if (!j->isArr()) fnRefuse(QStringLiteral("cannot delete from scalar or object using integer index"));
    std::int64_t idx = *k;
    const auto n = std::int64_t(j->elements.size());
    // Negative positions count from the end. One that is out of range on either side leaves the
    // array as it was.
    if (idx < 0) idx += n;
    std::vector<JPtr> out = j->elements;
    if (idx >= 0 && idx < n) out.erase(out.begin() + idx);
    return PgJsonb::text(*PgJsonb::array(std::move(out)));
  }
  const QString key = PgFunctions::text(a.v[1]);
  if (j->isObj()) {
    std::vector<std::pair<QString, JPtr>> m;
    for (const auto& member : j->members)
      if (member.first != key) m.push_back(member);
    return PgJsonb::text(*PgJsonb::object(std::move(m)));
  }
  // Only string elements can match: deleting "1" from [1, "1"] leaves [1].
  if (j->isArr()) {
    std::vector<JPtr> out;
    for (const JPtr& e : j->elements)
      if (!(e->kind == JValue::Kind::Str && e->str == key)) out.push_back(e);
    return PgJsonb::text(*PgJsonb::array(std::move(out)));
  }
  fnRefuse(QStringLiteral("cannot delete from scalar"));
}

// Values arrive as finished jsonb text, for instance from pg_to_jsonb, and are inserted without
// parsing. Keys are plain text and get quoted here.
PgValue jsonbObjBody(FnArgs& a) {
  if (a.v.size() % 2) fnRefuse(QStringLiteral("jsonb_build_object with an odd argument count"));
  std::vector<std::pair<QString, QString>> pairs;
  for (std::size_t i = 0; i < a.v.size(); i += 2) {
    if (pgIsNull(a.v[i])) fnRefuse(QStringLiteral("a JSON object key that is NULL"));
    const QString key = PgFunctions::text(a.v[i]);
    const QString value = pgIsNull(a.v[i + 1]) ? QStringLiteral("null") : PgFunctions::text(a.v[i + 1]);
    pairs.emplace_back(key, value);
  }
  // Key order, a later duplicate winning.
  std::vector<std::size_t> order(pairs.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  // The sort must be stable, since that keeps equal keys in argument order and lets the loop below
  // recognise the last one. Keys b, a, b with values 1, 2, 3 sort to a, b, b; the first b is
  // skipped, giving {"a": 2, "b": 3}.
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t x, std::size_t y) { return PgJsonb::keyCompare(pairs[x].first, pairs[y].first) < 0; });
  QString out = QStringLiteral("{");
  bool first = true;
  for (std::size_t k = 0; k < order.size(); ++k) {
    if (k + 1 < order.size() && pairs[order[k + 1]].first == pairs[order[k]].first) continue;
    if (!first) out += QLatin1String(", ");
    first = false;
    out += PgJsonb::quote(pairs[order[k]].first) + QLatin1String(": ") + pairs[order[k]].second;
  }
  return out + u'}';
}

// Unlike jsonbObjBody this keeps the argument order and repeated keys, as json does. A NULL key
// refuses in PgFunctions::text.
PgValue jsonObjBody(FnArgs& a) {
  if (a.v.size() % 2) fnRefuse(QStringLiteral("a JSON object with an odd argument count"));
  // PostgreSQL's json_build_object writes " : " between key and value and ", " between pairs.
  QString out = QStringLiteral("{");
  for (std::size_t i = 0; i < a.v.size(); i += 2) {
    if (i > 0) out += QLatin1String(", ");
    out += PgJsonb::quote(PgFunctions::text(a.v[i])) + QLatin1String(" : ") +
           (pgIsNull(a.v[i + 1]) ? QStringLiteral("null") : PgFunctions::text(a.v[i + 1]));
  }
  return out + u'}';
}

// The arguments are JSON texts already and are joined as they are; with none the result is "[]".
PgValue jsonbArrBody(FnArgs& a) {
  QStringList parts;
  for (const PgValue& v : a.v) parts << (pgIsNull(v) ? QStringLiteral("null") : PgFunctions::text(v));
  return u'[' + parts.join(QStringLiteral(", ")) + u']';
}

// Splitting "a,b" at "," finds the comma, stores "a", moves from to 2, finds nothing more and
// stores "b". Without a match the whole text is the only piece.
PgValue regexpSplitBody(FnArgs& a) {
  const QString s = PgFunctions::text(a.v[0]), p = PgFunctions::text(a.v[1]);
  const PgRegex& re = regExpOf(p);
  // The loop below depends on this test: a pattern that matches empty text could leave from where
  // it is and never finish.
  if (const auto empty = re.find(QString()); empty) fnRefuse(QStringLiteral("a split pattern that can match nothing"));
  if (!PgSemantics::regexSubjectOk(s, p)) fnRefuse(QStringLiteral("regexp_split_to_array on non-ASCII text"));
  std::vector<JPtr> pieces;
  qsizetype from = 0;
  for (;;) {
    a.sem.tick();
    const auto m = re.find(s, from);
    if (!m) break;
    // A pattern that cannot match empty text never gives an empty match.
    re.checkExtent(s, from, *m);
    // Checked before each piece is stored, so the list stops growing at the limit and does not use
    // up memory first.
    if (qsizetype(pieces.size()) >= PgJsonb::kMaxNodes)
      fnRefuse(QStringLiteral("regexp_split_to_array into more than %1 pieces").arg(PgJsonb::kMaxNodes));
    pieces.push_back(PgJsonb::string(s.mid(from, m->spans[0].first - from)));
    from = m->spans[0].second;
  }
  pieces.push_back(PgJsonb::string(s.mid(from)));
  return PgFunctions::arrayText(pieces);
}

// An integer is returned unchanged; anything else has to be text holding an optional sign and
// decimal digits.
PgValue inIntBody(FnArgs& a) {
  if (const auto* i = std::get_if<qint64>(&a.v[0])) return *i;
  const QString t = fnTrim(PgFunctions::text(a.v[0]));
  qsizetype i = 0;
  bool negative = false;
  if (i < t.size() && (t[i] == u'+' || t[i] == u'-')) negative = t[i++] == u'-';
  if (i >= t.size()) fnRefuse(QStringLiteral("invalid input syntax for type integer"));
  // 128 bits hold 2^63 and also ten times that, so the magnitude can be tested after each digit
  // without overflowing in between.
  unsigned __int128 mag = 0;
  for (; i < t.size(); ++i) {
    if (t[i] < u'0' || t[i] > u'9') fnRefuse(QStringLiteral("invalid input syntax for type integer"));
    mag = mag * 10 + (t[i].unicode() - '0');
    if (mag > ((unsigned __int128)(1) << 63))
      throw VelmoraError(QStringLiteral("value \"%1\" is out of range for type bigint").arg(t));
  }
  // A magnitude of 2^63 is allowed only with a minus sign, where it is the least bigint.
  if (!negative && mag == ((unsigned __int128)(1) << 63))
    throw VelmoraError(QStringLiteral("value \"%1\" is out of range for type bigint").arg(t));
  // Negated in 128 bits because 2^63 does not fit in a qint64; only the result is narrowed.
  return negative ? static_cast<qint64>(-static_cast<__int128>(mag)) : static_cast<qint64>(mag);
}

// Numbers pass straight through f8. For text the pattern admits decimal notation alone, so words
// such as "NaN" or "Infinity" refuse.
PgValue inF8Body(FnArgs& a) {
  if (!std::holds_alternative<QString>(a.v[0])) return PgFunctions::f8(a.v[0]);
  const QString t = fnTrim(PgFunctions::text(a.v[0]));
  static const QRegularExpression re(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
  if (!re.match(t).hasMatch()) fnRefuse(QStringLiteral("invalid input syntax for type double precision"));
  std::string s = t.toStdString();
  // std::from_chars does not accept a leading plus. The pattern has already made sure that s is
  // not empty.
  if (s[0] == '+') s.erase(0, 1);
  double d = 0;
  const auto res = std::from_chars(s.data(), s.data() + s.size(), d);
  // PostgreSQL fails a value that overflows the double range or underflows to zero.
  if (res.ec == std::errc::result_out_of_range)
    fnRefuse(QStringLiteral("\"%1\" is out of range for type double precision").arg(t));
  return d;
}

// Any integer other than 0 counts as true. Text must be one of the full spellings listed, in any
// case; a prefix such as "tr" refuses.
PgValue inBoolBody(FnArgs& a) {
  if (const auto* i = std::get_if<qint64>(&a.v[0])) return boolValue(*i != 0);
  const QString t = fnTrim(PgFunctions::text(a.v[0])).toLower();
  static const QStringList yes = {"t", "true", "y", "yes", "on", "1"}, no = {"f", "false", "n", "no", "off", "0"};
  if (yes.contains(t)) return qint64(1);
  if (no.contains(t)) return qint64(0);
  fnRefuse(QStringLiteral("invalid input syntax for type boolean"));
}

// Shared by pg_left and pg_right. For "abcde", left with 2 gives "ab" and with -2 takes 5 - 2 = 3
// and gives "abc"; right with 2 starts at 3 and gives "de". A count beyond the length gives the
// whole text.
PgValue leftRight(FnArgs& a, bool left) {
  const auto cps = codePoints(PgFunctions::text(a.v[0]));
  const qint64 n = PgFunctions::integer(a.v[1]);
  const auto len = std::int64_t(cps.size());
  // PostgreSQL negates the count of right() in 32 bits: the least one stays negative and drops nothing.
  if (!left && n == std::numeric_limits<std::int32_t>::min()) return fromCodePoints(cps, 0, cps.size());
  // A negative n drops -n code points from the other end; compared without negating n.
  const std::int64_t take = n >= 0 ? std::min<std::int64_t>(n, len) : (n <= -len ? 0 : len + n);
  return left ? fromCodePoints(cps, 0, size_t(take)) : fromCodePoints(cps, size_t(len - take), size_t(take));
}

PgValue makeDateBody(FnArgs& a) {
  const qint64 y = PgFunctions::integer(a.v[0]), m = PgFunctions::integer(a.v[1]), d = PgFunctions::integer(a.v[2]);
  // Rejects fields that could not be written as a date. A day the month does not have, such as 30
  // February, gets past this and is left to the checks below.
  if (y < 1 || y > 9999 || m < 1 || m > 12 || d < 1 || d > 31)
    fnRefuse(QStringLiteral("date/time field value out of range"));
  const QString text = pgDate(y, m, d);
  const PgYmd parts = dateParts(text);  // refuses an impossible date
  // Also catches an impossible day that came back as another date and was not refused.
  if (parts.day != d) fnRefuse(QStringLiteral("date/time field value out of range"));
  return text;
}

// Subscripts count from 1, and 0, negative or too large ones give NULL. Nothing counts from the
// end here, unlike in the jsonb functions.
PgValue arrGetBody(FnArgs& a) {
  const JPtr arr = PgFunctions::arr(a.v[0]);
  const qint64 i = PgFunctions::integer(a.v[1]);
  const QString code = PgFunctions::text(a.v[2]);
  if (i < 1 || i > qint64(arr->elements.size())) return {};
  return PgFunctions::fromJsonElem(arr->elements[size_t(i - 1)], code);
}

// A NULL bound means open on that side. With 3 elements, bounds 2 and 9 become 2 and 3 and give
// the last two.
PgValue arrSliceBody(FnArgs& a) {
  const JPtr arr = PgFunctions::arr(a.v[0]);
  const auto len = qint64(arr->elements.size());
  qint64 lo = pgIsNull(a.v[1]) ? 1 : PgFunctions::integer(a.v[1]);
  qint64 hi = pgIsNull(a.v[2]) ? len : PgFunctions::integer(a.v[2]);
  // Clamping keeps the iterators below inside the list. An empty array ends up with hi 0 and lo 1,
  // so the next test answers it.
  lo = std::max<qint64>(lo, 1);
  hi = std::min(hi, len);
  if (hi < lo) return QStringLiteral("[]");
  return PgFunctions::arrayText(std::vector<JPtr>(arr->elements.begin() + (lo - 1), arr->elements.begin() + hi));
}

// Registered without a null rule because a NULL array counts as empty and a NULL value is appended
// as a null element.
PgValue arrAppendBody(FnArgs& a) {
  const QString code = PgFunctions::text(a.v[2]);
  std::vector<JPtr> out;
  if (!pgIsNull(a.v[0])) out = PgFunctions::arr(a.v[0])->elements;
  out.push_back(PgFunctions::toJsonElem(a.v[1], code));
  return PgFunctions::arrayText(out);
}

// Elements are decoded only for the comparison; those kept go out as they were parsed. A NULL
// value to remove takes out the null elements.
PgValue arrRemoveBody(FnArgs& a) {
  const JPtr arr = PgFunctions::arr(a.v[0]);
  const QString code = PgFunctions::text(a.v[2]);
  std::vector<JPtr> out;
  for (const JPtr& e : arr->elements)
    if (!PgFunctions::elemEquals(PgFunctions::fromJsonElem(e, code), a.v[1], code)) out.push_back(e);
  return PgFunctions::arrayText(out);
}

// Compares each element on the right with those on the left until one pair is equal. Null elements
// match nothing, not even each other.
PgValue arrOverlapBody(FnArgs& a) {
  const QString code = PgFunctions::text(a.v[2]);
  std::vector<PgValue> left;
  for (const JPtr& e : PgFunctions::arr(a.v[0])->elements) left.push_back(PgFunctions::fromJsonElem(e, code));
  for (const JPtr& e : PgFunctions::arr(a.v[1])->elements) {
    const PgValue v = PgFunctions::fromJsonElem(e, code);
    if (pgIsNull(v)) continue;
    for (const PgValue& l : left) {
      if (!pgIsNull(l) && PgFunctions::elemEquals(l, v, code)) return qint64(1);
      // The work grows with the product of the two lengths, so each comparison that fails is
      // reported to tick and not just the call as a whole.
      a.sem.tick();
    }
  }
  return qint64(0);
}

// Null elements vanish together with their separator: a, null, b joined by "," gives "a,b".
PgValue arrToStringBody(FnArgs& a) {
  const JPtr arr = PgFunctions::arr(a.v[0]);
  const QString sep = PgFunctions::text(a.v[1]);
  const QString code = PgFunctions::text(a.v[2]);
  QStringList parts;
  for (const JPtr& e : arr->elements) {
    const PgValue v = PgFunctions::fromJsonElem(e, code);
    if (!pgIsNull(v)) parts << PgFunctions::elemText(v, code);
  }
  return parts.join(sep);
}

// Writes PostgreSQL's own text form of a text array. The elements have to be strings or null, and
// any other kind is an error that leaves no refusal note.
PgValue arrTextBody(FnArgs& a) {
  const JPtr arr = PgFunctions::arr(a.v[0]);
  std::vector<std::optional<QString>> elements;
  for (const JPtr& e : arr->elements) {
    if (e->kind == JValue::Kind::Null)
      elements.emplace_back(std::nullopt);
    else if (e->kind == JValue::Kind::Str)
      elements.emplace_back(e->str);
    else
      throw VelmoraError(QStringLiteral("an element of a text array that is not a string"));
  }
  return textArrayText(elements);
}

PgValue f8IntBody(FnArgs& a) {
  const double r = float8Rint(PgFunctions::f8(a.v[0]));
  // PostgreSQL's own bounds: [-2^63, 2^63).
  if (!std::isfinite(r) || r < -9223372036854775808.0 || r >= 9223372036854775808.0)
    fnRefuse(QStringLiteral("integer out of range"));
  // The cast is defined because the test above has excluded NaN, the infinities and 2^63, which is
  // the double next to the largest qint64.
  return static_cast<qint64>(r);
}

PgValue f8DivBody(FnArgs& a) {
  const double x = PgFunctions::f8(a.v[0]), y = PgFunctions::f8(a.v[1]);
  // Also true for -0.0, which compares equal to 0.
  if (y == 0) fnRefuse(QStringLiteral("division by zero"));
  const double r = x / y;
  // An infinite result is legitimate only if x was infinite already; from a finite x it means
  // overflow.
  if (std::isinf(r) && !std::isinf(x)) fnRefuse(QStringLiteral("value out of range: overflow"));
  // A zero result from an x that is not zero is an underflow, unless dividing by infinity made it
  // exact.
  if (r == 0 && x != 0 && !std::isinf(y)) fnRefuse(QStringLiteral("value out of range: underflow"));
  return r;
}

PgValue intDivBody(FnArgs& a) {
  const qint64 x = PgFunctions::integer(a.v[0]), y = PgFunctions::integer(a.v[1]);
  if (y == 0) fnRefuse(QStringLiteral("division by zero"));
  if (y == -1) {
    // The quotient would be 2^63, which does not fit, and the division itself would be undefined
    // behaviour.
    if (x == std::numeric_limits<qint64>::min()) fnRefuse(QStringLiteral("bigint out of range"));
    // The operands may be PostgreSQL integers or smallints, whose own least value has no negation in
    // its type; the device cannot tell the types apart, so it answers neither.
    if (x == std::numeric_limits<std::int32_t>::min()) fnRefuse(QStringLiteral("integer out of range"));
    if (x == std::numeric_limits<std::int16_t>::min()) fnRefuse(QStringLiteral("smallint out of range"));
    return -x;
  }
  // Both languages round towards zero, so -7 / 2 is -3.
  return x / y;
}

PgValue intModBody(FnArgs& a) {
  const qint64 x = PgFunctions::integer(a.v[0]), y = PgFunctions::integer(a.v[1]);
  if (y == 0) fnRefuse(QStringLiteral("division by zero"));
  // The remainder by -1 is 0 for any x. Answering here avoids the least qint64 % -1, which is
  // undefined although its result would be 0.
  if (y == -1) return qint64(0);
  // The remainder takes the sign of x: -7 % 3 is -1.
  return x % y;
}

// Applies numeric(precision, scale): rounds first, then checks the size, because rounding can add
// a digit. Only a NULL value gives NULL; a NULL modifier refuses in the integer reader.
PgValue numTypmodBody(FnArgs& a) {
  const PgNum v = PgFunctions::num(a.v[0]);
  const qint64 precision = PgFunctions::integer(a.v[1]), scale = PgFunctions::integer(a.v[2]);
  if (precision < 1 || precision > 1000 || scale < 0 || scale > precision)
    fnRefuse(QStringLiteral("a numeric type modifier the device does not read"));
  const PgNum r = v.round(scale);
  const auto digits = std::int64_t(r.value() == 0 ? 0 : mpz_class(::abs(r.value())).get_str(10).size());
  // Compares the digits before the decimal point. 999.999 as numeric(5,2) rounds to 1000.00, which
  // has 6 digits and so 4 before the point where 3 are allowed. Zero fits any modifier.
  if (r.value() != 0 && digits - scale > precision - scale) fnRefuse(QStringLiteral("numeric field overflow"));
  return r.toString();
}

// Unlike PgFunctions::num this takes a double, by way of its shortest decimal text, so 0.1 becomes
// 0.1 and not its long binary expansion.
PgValue numInBody(FnArgs& a) {
  if (const auto* d = std::get_if<double>(&a.v[0])) return PgNum::parse(PgFunctions::doubleElementText(*d)).toString();
  return PgFunctions::num(a.v[0]).toString();
}

// Gives its numbers as text, the form in which numerics travel here. The timestamp is parsed
// first, so a bad one refuses before an unknown field does.
PgValue extractBody(FnArgs& a) {
  const QString field = PgFunctions::text(a.v[0]);
  const PgTimestamp t = PgTimestamp::parse(PgFunctions::text(a.v[1]));
  const QString f = field.toLower();
  if (f == QLatin1String("year")) return QString::number(t.year);
  if (f == QLatin1String("month")) return QString::number(t.month);
  if (f == QLatin1String("day")) return QString::number(t.day);
  fnRefuse(QStringLiteral("EXTRACT(") + field + u')');
}

// ---- fast paths for building jsonb from plain values ----

// An ASCII text's bytes, or nothing: other text goes through QString, whose reading of bad UTF-8 the
// fast paths do not repeat.
std::optional<std::string_view> fnAscii(sqlite3_value* v) {
  // A value of another type gives nothing, NULL included, which sends the fast paths back to the
  // body. The view points into SQLite's memory and must not be kept past the call.
  if (sqlite3_value_type(v) != SQLITE_TEXT) return std::nullopt;
  // The text is asked for before its length, the order SQLite recommends, because reading the text
  // may convert the value.
  const auto* t = reinterpret_cast<const char*>(sqlite3_value_text(v));
  const int n = sqlite3_value_bytes(v);
  // A null pointer with a length above zero means that SQLite ran out of memory. For empty text
  // either pointer is fine, as the last line allows for both.
  if (!t && n > 0) throw std::bad_alloc();
  for (int i = 0; i < n; ++i)
    if (static_cast<unsigned char>(t[i]) >= 0x80) return std::nullopt;
  return std::string_view(t ? t : "", std::size_t(n));
}

// PgJsonb::quote over ASCII bytes.
void fnQuoteAscii(std::string& out, std::string_view s) {
  static const char kHex[] = "0123456789abcdef";
  out += '"';
  for (const char ch : s) {
    switch (ch) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\f': out += "\\f"; break;
      case '\r': out += "\\r"; break;
      default:
        if (static_cast<unsigned char>(ch) < 0x20) {
          out += "\\u00";
          out += kHex[(ch >> 4) & 0xf];
          out += kHex[ch & 0xf];
        } else {
          out += ch;
        }
    }
  }
  out += '"';
}

void fnResultText(sqlite3_context* ctx, const std::string& s) {
  // SQLITE_TRANSIENT makes SQLite copy the bytes before returning, since s belongs to the caller
  // and is soon destroyed.
  sqlite3_result_text64(ctx, s.data(), s.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

// to_jsonb of a text, an integer or a double (after the null rule).
bool toJsonbFast(sqlite3_context* ctx, int, sqlite3_value** argv) {
  // Array codes have two letters and go to the body, as does a NULL code.
  const auto code = fnAscii(argv[1]);
  if (!code || code->size() != 1) return false;
  const int type = sqlite3_value_type(argv[0]);
  switch ((*code)[0]) {
    case 't':
    case 'd': {
      const auto text = fnAscii(argv[0]);
      if (!text) return false;
      std::string out;
      out.reserve(text->size() + 2);
      fnQuoteAscii(out, *text);
      fnResultText(ctx, out);
      return true;
    }
    case 'i': {
      // A whole double under code i is valid too, but is left to the body and its integer reader.
      if (type != SQLITE_INTEGER) return false;
      // The longest value, -9223372036854775808, takes 20 characters, so to_chars cannot run out
      // of room.
      char buf[24];
      const auto r = std::to_chars(buf, buf + sizeof buf, sqlite3_value_int64(argv[0]));
      sqlite3_result_text(ctx, buf, int(r.ptr - buf), SQLITE_TRANSIENT);
      return true;
    }
    case 'f': {
      if (type != SQLITE_FLOAT) return false;
      // The same writer that jsonbOf uses for code f, so both ways give the same digits.
      const QByteArray u = float8ExactText(sqlite3_value_double(argv[0])).toUtf8();
      sqlite3_result_text(ctx, u.constData(), int(u.size()), SQLITE_TRANSIENT);
      return true;
    }
    default:
      return false;
  }
}

// jsonb_build_object over ASCII keys and ASCII jsonb texts or NULLs.
bool jsonbObjFast(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  // An odd count goes to the body, which refuses it. The limit of 64 arguments matches the 32
  // pairs the arrays below can hold.
  if (argc % 2 != 0 || argc > 64) return false;
  struct Pair {
    // Views into the SQLite arguments, which stay in place until the call returns, so nothing is
    // copied before the result is built.
    std::string_view key, value;
    bool null;
  };
  Pair pairs[32];
  const int n = argc / 2;
  for (int i = 0; i < n; ++i) {
    const auto key = fnAscii(argv[2 * i]);
    // A NULL key also comes out as nothing here and so meets its refusal in the body.
    if (!key) return false;
    sqlite3_value* v = argv[2 * i + 1];
    if (sqlite3_value_type(v) == SQLITE_NULL) {
      pairs[i] = {*key, {}, true};
      continue;
    }
    const auto value = fnAscii(v);
    if (!value) return false;
    pairs[i] = {*key, *value, false};
  }
  // jsonb's key order (shorter first, then by bytes), a later duplicate winning.
  int order[32];
  for (int i = 0; i < n; ++i) order[i] = i;
  // Has to agree with PgJsonb::keyCompare for ASCII keys, or the two ways would order members
  // differently. By length first, "b" comes before "aa".
  std::stable_sort(order, order + n, [&](int x, int y) {
    const std::string_view a = pairs[x].key, b = pairs[y].key;
    return a.size() != b.size() ? a.size() < b.size() : a < b;
  });
  std::string out = "{";
  bool first = true;
  for (int k = 0; k < n; ++k) {
    // Equal keys are neighbours after the sort and still in argument order, so skipping all but
    // the last keeps the latest value.
    if (k + 1 < n && pairs[order[k + 1]].key == pairs[order[k]].key) continue;
    if (!first) out += ", ";
    first = false;
    const Pair& p = pairs[order[k]];
    fnQuoteAscii(out, p.key);
    out += ": ";
    if (p.null)
      out += "null";
    else
      out += p.value;
  }
  out += '}';
  fnResultText(ctx, out);
  return true;
}

// A row gives the name, the null rule and the body, then optionally the mask of 32-bit arguments
// and the fast path. A new function that does not take exactly one argument also needs an entry in
// arityOf.
std::vector<FnEntry> scalarTable() {
  using R = NullRule;
  // Rows with R::None see NULLs themselves: the builders write them as null, and pg_greatest and
  // pg_least skip them. Of the guards, the tie and cut functions return their value normally and
  // only leave a divergence note, so the statement runs on; pg_tie_value(v, 2) answers v and notes
  // the tie. pg_zero_offset instead refuses any offset but 0 or NULL.
  return {
      // Numeric.
      {nullptr, "pg_num", R::Any, FN(return numText(PgFunctions::num(a.v[0]));)},
      {nullptr, "pg_num_in", R::Any, numInBody},
      {nullptr, "pg_num_f8", R::Any, FN(return PgFunctions::num(a.v[0]).toDouble();)},
      {nullptr, "pg_num_int", R::Any, FN(return qint64(PgFunctions::num(a.v[0]).toInt());)},
      {nullptr, "pg_num_abs", R::Any, FN(return numText(PgFunctions::num(a.v[0]).abs());)},
      {nullptr, "pg_num_neg", R::Any, FN(return numText(PgFunctions::num(a.v[0]).negate());)},
      {nullptr, "pg_num_sign", R::Any, FN(const int s = sgn(PgFunctions::num(a.v[0]).value());
                                          return QString::number(s < 0 ? -1 : (s > 0 ? 1 : 0));)},
      {nullptr, "pg_num_round", R::Any, FN(return numText(PgFunctions::num(a.v[0]).round(PgFunctions::integer(a.v[1])));),
       int4At({1})},
      {nullptr, "pg_num_trunc", R::Any, FN(return numText(PgFunctions::num(a.v[0]).trunc(PgFunctions::integer(a.v[1])));),
       int4At({1})},
      {nullptr, "pg_num_typmod", R::First, numTypmodBody},
      {nullptr, "pg_num_add", R::Any, FN(return numText(PgFunctions::num(a.v[0]) + PgFunctions::num(a.v[1]));)},
      {nullptr, "pg_num_sub", R::Any, FN(return numText(PgFunctions::num(a.v[0]) - PgFunctions::num(a.v[1]));)},
      {nullptr, "pg_num_mul", R::Any, FN(return numText(PgFunctions::num(a.v[0]) * PgFunctions::num(a.v[1]));)},
      {nullptr, "pg_num_div", R::Any, FN(return numText(PgFunctions::num(a.v[0]).divide(PgFunctions::num(a.v[1])));)},
      {nullptr, "pg_num_mod", R::Any, FN(return numText(numMod(PgFunctions::num(a.v[0]), PgFunctions::num(a.v[1])));)},
      // Double precision and integer.
      {nullptr, "pg_f8_text", R::Any, FN(return pgValueText(PgFunctions::f8(a.v[0]));)},
      {nullptr, "pg_f8_num", R::Any, FN(return numText(float8ToNumeric(PgFunctions::f8(a.v[0])));)},
      {nullptr, "pg_f8_int", R::Any, f8IntBody},
      {nullptr, "pg_f8_rint", R::Any, FN(return float8Rint(PgFunctions::f8(a.v[0]));)},
      {nullptr, "pg_f8_trunc", R::Any, FN(return std::trunc(PgFunctions::f8(a.v[0]));)},
      {nullptr, "pg_f8_sign", R::Any, FN(const double x = PgFunctions::f8(a.v[0]);
                                         return x > 0 ? 1.0 : (x < 0 ? -1.0 : x);)},
      {nullptr, "pg_f8_div", R::Any, f8DivBody},
      {nullptr, "pg_int_div", R::Any, intDivBody},
      {nullptr, "pg_int_mod", R::Any, intModBody},
      // Input casts.
      {nullptr, "pg_in_int", R::Any, inIntBody},
      {nullptr, "pg_in_f8", R::Any, inF8Body},
      {nullptr, "pg_in_text", R::Any, FN(if (const auto* i = std::get_if<qint64>(&a.v[0])) return QString::number(*i);
                                         return PgFunctions::text(a.v[0]);)},
      {nullptr, "pg_in_bool", R::Any, inBoolBody},
      // Text.
      {nullptr, "pg_split_part", R::Any, FN(return splitPart(PgFunctions::text(a.v[0]), PgFunctions::text(a.v[1]),
                                                             PgFunctions::integer(a.v[2]));),
       int4At({2})},
      {nullptr, "pg_strpos", R::Any, FN(return qint64(strpos(PgFunctions::text(a.v[0]), PgFunctions::text(a.v[1])));)},
      {nullptr, "pg_left", R::Any, FN(return leftRight(a, true);), int4At({1})},
      {nullptr, "pg_right", R::Any, FN(return leftRight(a, false);), int4At({1})},
      {nullptr, "pg_md5", R::Any, FN(return md5Hex(PgFunctions::text(a.v[0]));)},
      {nullptr, "pg_regexp_split", R::Any, regexpSplitBody},
      // Date and time.
      {nullptr, "pg_date_in", R::Any, FN(return dateIn(PgFunctions::text(a.v[0]));)},
      {nullptr, "pg_to_date", R::Any, FN(return toDate(PgFunctions::text(a.v[0]), PgFunctions::text(a.v[1]));)},
      {nullptr, "pg_to_char", R::Any, FN(return toChar(PgFunctions::text(a.v[0]), PgFunctions::text(a.v[1]));)},
      {nullptr, "pg_make_date", R::Any, makeDateBody, int4At({0, 1, 2})},
      {nullptr, "pg_date_add", R::Any, FN(return dateAddDays(PgFunctions::text(a.v[0]), PgFunctions::integer(a.v[1]));),
       int4At({1})},
      {nullptr, "pg_date_diff", R::Any, FN(return qint64(dateDiff(PgFunctions::text(a.v[0]), PgFunctions::text(a.v[1])));)},
      {nullptr, "pg_date_ts", R::Any, FN(return PgTimestamp::parse(PgFunctions::text(a.v[0])).toPgText();)},
      {nullptr, "pg_ts_in", R::Any, FN(return PgTimestamp::parse(PgFunctions::text(a.v[0])).toPgText();)},
      {nullptr, "pg_ts_text", R::Any, FN(return PgTimestamp::parse(PgFunctions::text(a.v[0])).toPgText();)},
      {nullptr, "pg_ts_date", R::Any, FN(return PgTimestamp::parse(PgFunctions::text(a.v[0])).datePart();)},
      {nullptr, "pg_date_add_interval", R::Any,
       FN(return dateAddInterval(PgFunctions::text(a.v[0]), PgFunctions::text(a.v[1]));)},
      {nullptr, "pg_extract", R::Any, extractBody},
      // jsonb and json.
      {nullptr, "pg_to_jsonb", R::First, FN(const auto r = PgFunctions::jsonbOf(a.v[0], PgFunctions::text(a.v[1]));
                                            return r ? PgValue(*r) : PgValue();), 0, toJsonbFast},
      {nullptr, "pg_to_json", R::First, FN(const auto r = PgFunctions::jsonOf(a.v[0], PgFunctions::text(a.v[1]));
                                           return r ? PgValue(*r) : PgValue();)},
      {nullptr, "pg_jsonb_in", R::Any, FN(return PgJsonb::text(*PgJsonb::parse(PgFunctions::text(a.v[0])));)},
      {nullptr, "pg_jsonb_obj", R::None, jsonbObjBody, 0, jsonbObjFast},
      {nullptr, "pg_json_obj", R::None, jsonObjBody},
      {nullptr, "pg_jsonb_arr", R::None, jsonbArrBody},
      {nullptr, "pg_jsonb_get", R::None, jsonbGetBody, int4At({1})},
      {nullptr, "pg_jsonb_path", R::None, jsonbPathBody},
      {nullptr, "pg_jsonb_typeof", R::Any, FN(return PgJsonb::typeOf(*PgJsonb::parseCached(PgFunctions::text(a.v[0])));)},
      {nullptr, "pg_jsonb_len", R::Any, FN(const JPtr j = PgJsonb::parseCached(PgFunctions::text(a.v[0]));
                                           if (!j->isArr()) fnRefuse(QStringLiteral("cannot get array length of a non-array"));
                                           return qint64(j->elements.size());)},
      {nullptr, "pg_jsonb_concat", R::Any, FN(return PgJsonb::text(*PgJsonb::concat(PgJsonb::parse(PgFunctions::text(a.v[0])),
                                                                                     PgJsonb::parse(PgFunctions::text(a.v[1]))));)},
      {nullptr, "pg_jsonb_delete", R::Any, jsonbDeleteBody, int4At({1})},
      {nullptr, "pg_jsonb_array", R::Any, FN(const QString t = PgFunctions::text(a.v[0]);
                                             if (!PgJsonb::parseCached(t)->isArr())
                                                 fnRefuse(QStringLiteral("cannot extract elements from a non-array"));
                                             return t;)},
      // Arrays.
      {nullptr, "pg_arr", R::None, FN(if (a.v.empty()) fnRefuse(QStringLiteral("pg_arr without its type code"));
                                      const QString code = PgFunctions::text(a.v[0]); std::vector<JPtr> e;
                                      for (std::size_t i = 1; i < a.v.size(); ++i) e.push_back(PgFunctions::toJsonElem(a.v[i], code));
                                      return PgFunctions::arrayText(e);)},
      {nullptr, "pg_arr_value", R::None, FN(return a.v[0];)},
      {nullptr, "pg_arr_get", R::Any, arrGetBody, int4At({1})},
      {nullptr, "pg_arr_slice", R::First, arrSliceBody, int4At({1, 2})},
      {nullptr, "pg_arr_append", R::None, arrAppendBody},
      {nullptr, "pg_arr_remove", R::First, arrRemoveBody},
      {nullptr, "pg_arr_overlap", R::Any, arrOverlapBody},
      {nullptr, "pg_arr_to_string", R::Any, arrToStringBody},
      {nullptr, "pg_arr_text", R::Any, arrTextBody},
      // Comparison.
      {nullptr, "pg_greatest", R::None, FN(return greatestOrLeast(a, true);)},
      {nullptr, "pg_least", R::None, FN(return greatestOrLeast(a, false);)},
      // Guards: constants that leave a note for the runner.
      {nullptr, "pg_tie_value", R::None, FN(const qint64 n = PgFunctions::integer(a.v[1]); if (n > 1) a.sem.noteDivergence(
                                                QStringLiteral("a window function over rows that tie on every ORDER BY term"));
                                            return a.v[0];)},
      {nullptr, "pg_tie_cut", R::None, FN(const qint64 x = PgFunctions::integer(a.v[0]), y = PgFunctions::integer(a.v[1]),
                                                       z = PgFunctions::integer(a.v[2]);
                                          const bool hasD = !pgIsNull(a.v[3]); const qint64 d = hasD ? PgFunctions::integer(a.v[3]) : 0;
                                          if ((hasD && y == z + d && y < x) || (z > 0 && y == z && y < x))
                                              a.sem.noteDivergence(QStringLiteral("a LIMIT that cuts through tied rows"));
                                          return qint64(1);)},
      {nullptr, "pg_cut_unordered", R::None, FN(const qint64 x = PgFunctions::integer(a.v[0]), y = PgFunctions::integer(a.v[1]);
                                                const bool hasC = !pgIsNull(a.v[2]); const qint64 c = hasC ? PgFunctions::integer(a.v[2]) : 0;
                                                if ((y == 0 && hasC && c < x) || (y > 0 && y < x))
                                                    a.sem.noteDivergence(QStringLiteral("a LIMIT on rows in no stated order"));
                                                return qint64(1);)},
      {nullptr, "pg_zero_offset", R::None, FN(if (pgIsNull(a.v[0]) || PgFunctions::integer(a.v[0]) == 0) return qint64(0);
                                              fnRefuse(QStringLiteral("a guard offset that is not zero"));)},
  };
}

// The argument count to register. -1 tells SQLite to accept any number, and such bodies check the
// count themselves where it matters.
int arityOf(const char* name) {
  static const std::pair<const char*, int> kArity[] = {
      {"pg_num_round", 2}, {"pg_num_trunc", 2}, {"pg_num_typmod", 3}, {"pg_num_add", 2}, {"pg_num_sub", 2},
      {"pg_num_mul", 2}, {"pg_num_div", 2}, {"pg_num_mod", 2}, {"pg_f8_div", 2}, {"pg_int_div", 2},
      {"pg_int_mod", 2}, {"pg_split_part", 3}, {"pg_strpos", 2}, {"pg_left", 2}, {"pg_right", 2},
      {"pg_regexp_split", 2}, {"pg_to_date", 2}, {"pg_to_char", 2}, {"pg_make_date", 3}, {"pg_date_add", 2},
      {"pg_date_diff", 2}, {"pg_date_add_interval", 2}, {"pg_extract", 2}, {"pg_to_jsonb", 2}, {"pg_to_json", 2},
      {"pg_jsonb_obj", -1}, {"pg_json_obj", -1}, {"pg_jsonb_arr", -1}, {"pg_jsonb_get", 3}, {"pg_jsonb_path", 3},
      {"pg_jsonb_concat", 2}, {"pg_jsonb_delete", 2}, {"pg_arr", -1}, {"pg_arr_value", 2}, {"pg_arr_get", 3},
      {"pg_arr_slice", 3}, {"pg_arr_append", 3}, {"pg_arr_remove", 3}, {"pg_arr_overlap", 3},
      {"pg_arr_to_string", 3}, {"pg_greatest", -1}, {"pg_least", -1}, {"pg_tie_value", 2}, {"pg_tie_cut", 4},
      {"pg_cut_unordered", 3}};
  for (const auto& [n, k] : kArity)
    if (std::strcmp(n, name) == 0) return k;
  // A name not listed takes one argument, so leaving out a longer function makes SQLite reject its
  // calls.
  return 1;
}

}  // namespace

// Installs the collations, the scalar functions and then the aggregates. semantics is stored by
// address, so it must outlive the use of the connection. The first failure throws, and what was
// installed before it stays installed.
void registerPgFunctions(sqlite3* db, PgSemantics& semantics) {
  const auto check = [db](int rc, const char* name) {
    if (rc != SQLITE_OK)
      throw PgRegistrationError(QStringLiteral("could not install %1: %2")
                                    .arg(QString::fromUtf8(name), QString::fromUtf8(sqlite3_errmsg(db))));
  };
  // No destructor is passed for the collations because semantics belongs to the caller.
  check(sqlite3_create_collation_v2(db, "PG_NUM", SQLITE_UTF8, &semantics, collateNum, nullptr), "PG_NUM");
  check(sqlite3_create_collation_v2(db, "PG_TS", SQLITE_UTF8, &semantics, collateTs, nullptr), "PG_TS");
  // Deterministic promises SQLite the same result for the same arguments, which lets it evaluate a
  // call with constant arguments just once. A body whose result depends on anything that changes
  // within a statement must not be added under this flag.
  constexpr int kFlags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
  for (FnEntry e : scalarTable()) {
    e.sem = &semantics;
    // Ownership passes to SQLite, which calls the deleter when the function is replaced or the
    // connection closes, and also when the registration fails. A delete before check throws would
    // therefore free the entry twice.
    auto* owned = new FnEntry(e);
    check(sqlite3_create_function_v2(db, e.name, arityOf(e.name), kFlags, owned, fnCall, nullptr, nullptr,
                                     [](void* p) { delete static_cast<FnEntry*>(p); }),
          e.name);
  }
  registerPgAggregates(db, semantics);
}
