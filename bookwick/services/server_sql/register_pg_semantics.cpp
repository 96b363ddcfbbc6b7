/*
 * Connects a SQLite connection to a PgSemantics object, so that operators, functions, a collation
 * and aggregates give PostgreSQL's results. registerPgSemantics passes the address of that object
 * as user data with most names, and callbacks that need it fetch it through regSem. A scalar call
 * turns its arguments into PgValue, asks PgSemantics and writes the result back, with faster paths
 * for plain text and integers. Aggregates keep their state per group through aggState and release
 * it in their final callback. A C++ exception raised under regGuarded ends as the statement's
 * error through pgFailStatement.
 */
#include "services/server_sql/register_pg_semantics.h"

#include "services/server_sql/sqlite_agg_state.h"

#include "services/server_sql/grouping_key.h"
#include "services/server_sql/hash_grouping.h"
#include "services/server_sql/pg_functions.h"
#include "services/server_sql/pg_regex.h"

#include <QSet>

#include <algorithm>
#include <cstring>
#include <new>

namespace {

// The cast is right only because registration stored a PgSemantics pointer as void*. A function
// registered with other user data must not call this.
PgSemantics& regSem(sqlite3_context* ctx) { return *static_cast<PgSemantics*>(sqlite3_user_data(ctx)); }

// Every callback runs its body here: no C++ exception may unwind through SQLite's C frames. A refusal
// becomes the statement's error with the refusal's sentence.
template <class F>
void regGuarded(sqlite3_context* ctx, F&& body) noexcept {
  // A return inside the body leaves only the body, so callbacks can return early after setting a
  // result.
  try {
    body();
  } catch (...) {
    // This must stay inside the handler, because pgFailStatement rethrows the current exception to
    // find out its type.
    pgFailStatement(ctx);
  }
}

PgValue regArg(sqlite3_value** argv, int i) { return pgValueFromSqlite(argv[i]); }

// The escape character of a LIKE without ESCAPE, held in two forms: as a value for
// PgSemantics::like and as text for PgPreparedLike. Both must name the same character, or the
// prepared and the general path would disagree.
const PgValue kRegBackslash = QStringLiteral("\\");
const QString kRegBackslashText = QStringLiteral("\\");


// State of BOOL_OR. An empty optional means that no non-null value has come yet, which ends as
// NULL rather than as false.
struct RegBoolOr {
  std::optional<bool> any;
};

// State of one STRING_AGG(DISTINCT) group. `values` holds the distinct texts in the order they
// were first met, `seen` finds repeats without a scan, and `chars` counts the UTF-16 units of the
// distinct texts, without separators.
struct RegJoined {
  std::optional<QString> separator;
  QStringList values;
  QSet<QString> seen;
  qsizetype chars = 0;
};

// State of the replaced sum, shared by its step, inverse, value and final callbacks.
struct RegSum {
  ExactSum sum;
};

// Turns a SQLite result code into an exception. The message is read at once, since a later call on
// the same connection may replace it.
void regCheck(sqlite3* db, int rc, const char* name) {
  if (rc != SQLITE_OK)
    throw PgRegistrationError(
        QStringLiteral("could not install %1: %2").arg(QString::fromUtf8(name), QString::fromUtf8(sqlite3_errmsg(db))));
}

using RegScalar = void (*)(sqlite3_context*, int, sqlite3_value**);

// LIKE (like(p, a [, e])) and ILIKE (written as glob(p, a)). The prepared pattern is kept with the
// pattern argument, so a statement that applies one pattern to many rows prepares it once.
template <bool Insensitive>
void regLike(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  regGuarded(ctx, [&] {
    // Only calls with nothing but text can use a prepared pattern. A NULL, a number or a blob goes
    // to PgSemantics::like, which decides what such a value means.
    const bool textArgs = sqlite3_value_type(argv[0]) == SQLITE_TEXT && sqlite3_value_type(argv[1]) == SQLITE_TEXT &&
                          (argc < 3 || sqlite3_value_type(argv[2]) == SQLITE_TEXT);
    if (!textArgs) {
      pgResultToSqlite(ctx, PgSemantics::like(regArg(argv, 0), regArg(argv, 1),
                                              argc > 2 ? regArg(argv, 2) : kRegBackslash, Insensitive));
      return;
    }
    // Slot 0 is the pattern argument: SQLite calls like(pattern, subject), with the pattern first,
    // for `subject LIKE pattern`. The result is null on the first row and whenever SQLite has
    // dropped the data.
    auto* prepared = static_cast<PgPreparedLike*>(sqlite3_get_auxdata(ctx, 0));
    // The usual call has no ESCAPE: its pattern, once prepared, is used as it is.
    if (argc < 3 && prepared && prepared->escapesByBackslash()) {
      // The subject is matched as UTF-8 where it lies, which spares a QString for each row. The
      // text is fetched before its byte count, so that the count belongs to the UTF-8 form.
      const char* subject = reinterpret_cast<const char*>(sqlite3_value_text(argv[1]));
      sqlite3_result_int64(ctx, prepared->matchUtf8(subject, sqlite3_value_bytes(argv[1])) ? 1 : 0);
      return;
    }
    const QString escape = argc > 2 ? std::get<QString>(regArg(argv, 2)) : kRegBackslashText;
    // A kept pattern is good only for the escape it was prepared with. With an ESCAPE taken from a
    // column, the text can differ between rows while the pattern stays the same, so the two are
    // compared here.
    if (!prepared || prepared->escape() != escape) {
      auto fresh = std::make_unique<PgPreparedLike>(std::get<QString>(regArg(argv, 0)), escape, Insensitive);
      prepared = fresh.get();
      // SQLite owns the object from here on and deletes it through the callback, possibly before
      // this call returns. The raw pointer from above must therefore not be used after this line.
      sqlite3_set_auxdata(ctx, 0, fresh.release(), [](void* p) { delete static_cast<PgPreparedLike*>(p); });
      // SQLite may drop the data at once (a pattern that changes per row): take it again, or prepare per call.
      prepared = static_cast<PgPreparedLike*>(sqlite3_get_auxdata(ctx, 0));
      // Nothing was kept, so this row is answered without a prepared pattern. The next row will
      // try to store one again.
      if (!prepared) {
        pgResultToSqlite(ctx, PgSemantics::like(regArg(argv, 0), regArg(argv, 1), escape, Insensitive));
        return;
      }
    }
    const char* subject = reinterpret_cast<const char*>(sqlite3_value_text(argv[1]));
    sqlite3_result_int64(ctx, prepared->matchUtf8(subject, sqlite3_value_bytes(argv[1])) ? 1 : 0);
  });
}

// SQLite's instr(X, Y) with its meaning unchanged (a 1-based position in characters of text, in bytes when
// both are blobs; 0 when absent; NULL for a NULL), found in linear time and within the run's budget: the
// engine's own search compares at every position and cannot be stopped.
void regInstr(sqlite3_context* ctx, int, sqlite3_value** argv) {
  regGuarded(ctx, [&] {
    const int th = sqlite3_value_type(argv[0]), tn = sqlite3_value_type(argv[1]);
    if (th == SQLITE_NULL || tn == SQLITE_NULL) return sqlite3_result_null(ctx);
    // For a number, asking for the bytes converts it to text first, so 123 has length 3.
    qsizetype nh = sqlite3_value_bytes(argv[0]), nn = sqlite3_value_bytes(argv[1]);
    // An empty needle is found at position 1, even in an empty haystack. NULLs were already
    // handled above, so they do not reach this.
    if (nn == 0) return sqlite3_result_int(ctx, 1);
    const unsigned char* h = nullptr;
    const unsigned char* needle = nullptr;
    // Owners of the copies made for a blob mixed with another type. They are declared out here
    // because h and needle point into them until the search is over.
    std::unique_ptr<sqlite3_value, void (*)(sqlite3_value*)> c1(nullptr, sqlite3_value_free), c2(nullptr, sqlite3_value_free);
    bool isText = true;
    if (th == SQLITE_BLOB && tn == SQLITE_BLOB) {
      h = static_cast<const unsigned char*>(sqlite3_value_blob(argv[0]));
      needle = static_cast<const unsigned char*>(sqlite3_value_blob(argv[1]));
      isText = false;
    } else if (th != SQLITE_BLOB && tn != SQLITE_BLOB) {
      h = sqlite3_value_text(argv[0]);
      needle = sqlite3_value_text(argv[1]);
    } else {
      // One side is a blob and the other is not, so both are read as text. The conversion is done
      // on duplicates, which leaves the type of the caller's arguments unchanged.
      c1.reset(sqlite3_value_dup(argv[0]));
      c2.reset(sqlite3_value_dup(argv[1]));
      if (!c1 || !c2) throw std::bad_alloc();
      h = sqlite3_value_text(c1.get());
      // The lengths taken earlier belong to the unconverted values, so both are read again after
      // the conversion.
      nh = sqlite3_value_bytes(c1.get());
      needle = sqlite3_value_text(c2.get());
      nn = sqlite3_value_bytes(c2.get());
    }
    // A null pointer is accepted only for an empty haystack. In the other cases it means that
    // SQLite had no memory for the text.
    if (!needle || (nh && !h)) throw std::bad_alloc();
    // Text is searched from character starts only, as the engine steps over continuation bytes.
    const auto start = [&](qsizetype at) { return !isText || at == 0 || (h[at] & 0xC0) != 0x80; };
    const qsizetype at = pgFind(h, nh, needle, nn, 0, start);
    qsizetype n = 0;
    // Turns the byte offset into a 1-based position by counting character starts. For "a" in "éa"
    // the offset is 2: byte 1 continues the é and is skipped, byte 2 is a start, so the result is
    // 2. For blobs each byte counts.
    if (at >= 0) {
      n = 1;
      for (qsizetype i = 1; i <= at; ++i)
        if (start(i)) ++n;
    }
    sqlite3_result_int64(ctx, n);
  });
}

// SQLite's replace(X, Y, Z) with its meaning unchanged (bytes of the texts, leftmost occurrences that do not
// overlap; an empty Y gives X), in linear time and within the run's budget.
void regReplace(sqlite3_context* ctx, int, sqlite3_value** argv) {
  regGuarded(ctx, [&] {
    const unsigned char* str = sqlite3_value_text(argv[0]);
    if (!str) return sqlite3_result_null(ctx);
    const qsizetype nstr = sqlite3_value_bytes(argv[0]);
    const unsigned char* pattern = sqlite3_value_text(argv[1]);
    if (!pattern) return sqlite3_result_null(ctx);
    // The test looks at the first byte alone, so a pattern that begins with a zero byte is treated
    // as empty too. It also keeps an empty pattern out of the loop below, where `from` would not
    // move past a match.
    if (pattern[0] == 0) return sqlite3_result_text(ctx, reinterpret_cast<const char*>(str), int(nstr), SQLITE_TRANSIENT);
    const qsizetype npattern = sqlite3_value_bytes(argv[1]);
    const unsigned char* rep = sqlite3_value_text(argv[2]);
    if (!rep) return sqlite3_result_null(ctx);
    const qsizetype nrep = sqlite3_value_bytes(argv[2]);
    // Passing -1 reads the connection's length limit without changing it.
    const qsizetype limit = sqlite3_limit(sqlite3_context_db_handle(ctx), SQLITE_LIMIT_LENGTH, -1);
    std::string out;
    qsizetype from = 0;
    // Each round copies the text before a match, then the replacement, and goes on behind the
    // match, so replaced text is not searched again. replace('aaa', 'aa', 'b') matches at 0,
    // continues at 2, finds nothing more and adds the last 'a', giving 'ba'.
    for (;;) {
      const qsizetype at = pgFind(str, nstr, pattern, npattern, from);
      if (at < 0) break;
      // The size is checked before appending, so `out` does not grow beyond the limit even when a
      // short pattern is replaced by a long text many times.
      if (qsizetype(out.size()) + (at - from) + nrep > limit) return sqlite3_result_error_toobig(ctx);
      out.append(reinterpret_cast<const char*>(str + from), std::size_t(at - from));
      out.append(reinterpret_cast<const char*>(rep), std::size_t(nrep));
      from = at + npattern;
    }
    if (qsizetype(out.size()) + (nstr - from) > limit) return sqlite3_result_error_toobig(ctx);
    out.append(reinterpret_cast<const char*>(str + from), std::size_t(nstr - from));
    sqlite3_result_text64(ctx, out.data(), out.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
  });
}

// DETERMINISTIC promises SQLite the same result for the same arguments, so it may evaluate a call
// with constant arguments just once. INNOCUOUS permits use from views and triggers when the schema
// is not trusted. A function that breaks either promise needs other flags.
constexpr int kRegFlags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;

}  // namespace

void pgFailStatement(sqlite3_context* ctx) noexcept {
  try {
    // Rethrows the exception now being handled, to sort it by type. Without an active exception
    // this would end the process. The first matching handler wins, so bad_alloc has to stand
    // before std::exception, its base class.
    throw;
  } catch (const PgSemanticsRefused& r) {
    const QByteArray u = r.sentence().toUtf8();
    sqlite3_result_error(ctx, u.constData(), int(u.size()));
  } catch (const std::bad_alloc&) {
    sqlite3_result_error_nomem(ctx);
  } catch (const VelmoraError& e) {
    const QByteArray u = e.userMessage().toUtf8();
    sqlite3_result_error(ctx, u.constData(), int(u.size()));
  } catch (const std::exception& e) {
    sqlite3_result_error(ctx, e.what(), -1);
  } catch (...) {
    sqlite3_result_error(ctx, "an unexpected failure in a registered function", -1);
  }
}

// The type is read before any conversion and decides which alternative is filled. Text and blobs
// are taken with their explicit length, so zero bytes inside them are kept. NULL becomes the empty
// alternative.
PgValue pgValueFromSqlite(sqlite3_value* v) {
  switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
      return qint64(sqlite3_value_int64(v));
    case SQLITE_FLOAT:
      return sqlite3_value_double(v);
    case SQLITE_TEXT: {
      // The text pointer is fetched first, so that the byte count on the next line is that of the
      // UTF-8 form.
      const auto* t = reinterpret_cast<const char*>(sqlite3_value_text(v));
      return QString::fromUtf8(t, sqlite3_value_bytes(v));
    }
    case SQLITE_BLOB: {
      const auto* b = static_cast<const char*>(sqlite3_value_blob(v));
      return QByteArray(b, sqlite3_value_bytes(v));
    }
    default:
      return {};
  }
}

// The type is chosen at compile time for each alternative. The last branch takes what remains, the
// byte array, so a new alternative in PgValue would land there unless it gets its own branch.
void pgResultToSqlite(sqlite3_context* ctx, const PgValue& v) {
  std::visit(
      [ctx](const auto& x) {
        using T = std::decay_t<decltype(x)>;
        if constexpr (std::is_same_v<T, std::monostate>)
          sqlite3_result_null(ctx);
        else if constexpr (std::is_same_v<T, qint64>)
          sqlite3_result_int64(ctx, x);
        else if constexpr (std::is_same_v<T, double>)
          sqlite3_result_double(ctx, x);
        else if constexpr (std::is_same_v<T, QString>) {
          // The UTF-8 copy dies at the end of this branch, which is why SQLite is told with
          // SQLITE_TRANSIENT to make its own.
          const QByteArray u = x.toUtf8();
          sqlite3_result_text(ctx, u.constData(), int(u.size()), SQLITE_TRANSIENT);
        } else
          sqlite3_result_blob(ctx, x.constData(), int(x.size()), SQLITE_TRANSIENT);
      },
      v);
}

namespace {

// One scalar function of the semantics, registered or failed with its name.
void pgScalar(sqlite3* db, void* sem, const char* name, int nArg, RegScalar fn) {
  // No destructor is passed for `sem`, so SQLite never frees it. Using the name and argument count
  // of a built-in function replaces that function on this connection only.
  regCheck(db, sqlite3_create_function_v2(db, name, nArg, kRegFlags, sem, fn, nullptr, nullptr, nullptr), name);
}

// The collation that orders text as the server does.
void registerPgCollation(sqlite3* db, void* sem) {
  regCheck(db,
           sqlite3_create_collation_v2(
               db, "PG_EN", SQLITE_UTF8, sem,
               [](void* p, int na, const void* a, int nb, const void* b) noexcept -> int {
                 try {
                   // The lengths are passed on because SQLite does not promise a terminating zero
                   // for collation input.
                   return static_cast<PgSemantics*>(p)->compareUtf8(static_cast<const char*>(a), na,
                                                                    static_cast<const char*>(b), nb);
                 } catch (...) {
                   // A collation never fails; fall back to the plain byte order.
                   const int c = std::memcmp(a, b, size_t(std::min(na, nb)));
                   // When the shared part is equal, the shorter text sorts first: "ab" against
                   // "abc" gives 2 - 3 = -1.
                   return c != 0 ? c : na - nb;
                 }
               },
               nullptr),
           "PG_EN");
}

// The scalar functions over text and numbers whose results must read as the server's.
void registerPgScalars(sqlite3* db, void* sem) {
  // These names override SQLite's own functions, so statements need no rewriting to reach them.
  // LIKE needs both argument counts, since its ESCAPE form calls the function with three.
  pgScalar(db, sem, "instr", 2, regInstr);
  pgScalar(db, sem, "replace", 3, regReplace);
  pgScalar(db, sem, "like", 2, regLike<false>);
  pgScalar(db, sem, "like", 3, regLike<false>);
  pgScalar(db, sem, "glob", 2, regLike<true>);
  // SQLite writes `subject REGEXP pattern` as regexp(pattern, subject) and does the same for
  // MATCH, so argument 0 is the pattern. The two operators differ here only in the last flag.
  pgScalar(db, sem, "regexp", 2, [](sqlite3_context* ctx, int, sqlite3_value** argv) {
    regGuarded(ctx, [&] { pgResultToSqlite(ctx, PgSemantics::regex(regArg(argv, 0), regArg(argv, 1), false)); });
  });
  pgScalar(db, sem, "match", 2, [](sqlite3_context* ctx, int, sqlite3_value** argv) {
    regGuarded(ctx, [&] { pgResultToSqlite(ctx, PgSemantics::regex(regArg(argv, 0), regArg(argv, 1), true)); });
  });
  // The -1 accepts any number of arguments. `extreme` gives the index of the winner, and the
  // original argument is returned by that index, so its storage type and exact value survive. No
  // winner gives NULL.
  pgScalar(db, sem, "greatest", -1, [](sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    regGuarded(ctx, [&] {
      std::vector<PgValue> values;
      for (int i = 0; i < argc; ++i) values.push_back(regArg(argv, i));
      const auto best = regSem(ctx).extreme(values, true);
      if (best)
        sqlite3_result_value(ctx, argv[*best]);
      else
        sqlite3_result_null(ctx);
    });
  });
  pgScalar(db, sem, "least", -1, [](sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    regGuarded(ctx, [&] {
      std::vector<PgValue> values;
      for (int i = 0; i < argc; ++i) values.push_back(regArg(argv, i));
      const auto best = regSem(ctx).extreme(values, false);
      if (best)
        sqlite3_result_value(ctx, argv[*best]);
      else
        sqlite3_result_null(ctx);
    });
  });
  pgScalar(db, sem, "pg_float8", 1, [](sqlite3_context* ctx, int, sqlite3_value** argv) {
    regGuarded(ctx, [&] { pgResultToSqlite(ctx, regSem(ctx).float8(regArg(argv, 0))); });
  });
  pgScalar(db, sem, "pg_int", 1, [](sqlite3_context* ctx, int, sqlite3_value** argv) {
    regGuarded(ctx, [&] { pgResultToSqlite(ctx, regSem(ctx).int8(regArg(argv, 0))); });
  });
  // A lambda without captures, so it converts to the plain function pointer SQLite wants and can
  // serve both argument counts.
  const RegScalar substrFn = [](sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    // ASCII text and 32-bit integer positions: characters are bytes, so cut the bytes themselves.
    if (sqlite3_value_type(argv[0]) == SQLITE_TEXT && sqlite3_value_type(argv[1]) == SQLITE_INTEGER &&
        (argc < 3 || sqlite3_value_type(argv[2]) == SQLITE_INTEGER)) {
      const auto* text = sqlite3_value_text(argv[0]);
      const std::int64_t len = sqlite3_value_bytes(argv[0]);
      const std::int64_t from = sqlite3_value_int64(argv[1]);
      const std::int64_t count = argc > 2 ? sqlite3_value_int64(argv[2]) : 0;
      // The 32-bit bounds keep the sums below far from 64-bit overflow. A negative count is not
      // decided here but left to PgSemantics::substr.
      const bool inRange = from >= INT32_MIN && from <= INT32_MAX && count >= 0 && count <= INT32_MAX;
      bool ascii = inRange;
      // One byte of 0x80 or more ends the scan and sends the call to the general path, where
      // characters and bytes may differ. The loop does not start when a position is out of range.
      for (std::int64_t i = 0; ascii && i < len; ++i) ascii = text[i] < 0x80;
      if (ascii) {
        // Positions are 1-based and `end` is exclusive. The count runs from the requested
        // position, even when that lies before the text: substr('hello', -1, 3) has start 1 and
        // end -1 + 3 = 2, so it gives 'h'. substr('hello', 2) has start 2 and end 6, which gives
        // 'ello'.
        const std::int64_t start = std::max<std::int64_t>(from, 1);
        std::int64_t end = len + 1;
        if (argc > 2 && count < end - from) end = from + count;
        // A start beyond the text or a count of 0 gives empty text, not NULL. The literal lives as
        // long as the program, so SQLite need not copy it.
        if (start >= end) return sqlite3_result_text(ctx, "", 0, SQLITE_STATIC);
        return sqlite3_result_text(ctx, reinterpret_cast<const char*>(text) + (start - 1), int(end - start),
                                   SQLITE_TRANSIENT);
      }
    }
    regGuarded(ctx, [&] {
      // An absent count stays an empty optional, which `substr` can tell apart from a count that
      // is given but NULL.
      std::optional<PgValue> k;
      if (argc > 2) k = regArg(argv, 2);
      pgResultToSqlite(ctx, regSem(ctx).substr(regArg(argv, 0), regArg(argv, 1), k));
    });
  };
  pgScalar(db, sem, "substr", 2, substrFn);
  pgScalar(db, sem, "substr", 3, substrFn);
  pgScalar(db, sem, "upper", 1, [](sqlite3_context* ctx, int, sqlite3_value** argv) {
    regGuarded(ctx, [&] { pgResultToSqlite(ctx, regSem(ctx).fold(regArg(argv, 0), true)); });
  });
  pgScalar(db, sem, "lower", 1, [](sqlite3_context* ctx, int, sqlite3_value** argv) {
    regGuarded(ctx, [&] { pgResultToSqlite(ctx, regSem(ctx).fold(regArg(argv, 0), false)); });
  });
  pgScalar(db, sem, "round", 1, [](sqlite3_context* ctx, int, sqlite3_value** argv) {
    regGuarded(ctx, [&] { pgResultToSqlite(ctx, regSem(ctx).round(regArg(argv, 0))); });
  });
  pgScalar(db, sem, "round", 2, [](sqlite3_context* ctx, int, sqlite3_value** argv) {
    regGuarded(ctx, [&] { pgResultToSqlite(ctx, regSem(ctx).round(regArg(argv, 0), regArg(argv, 1))); });
  });
}

// The exact sum (in place of the built-in one where any column may be guarded) and BOOL_OR.
void registerPgAggregates(sqlite3* db, void* sem, bool anyGuard) {
  if (anyGuard) {
    // Registered as a window function, so that sum(...) OVER keeps working. The four callbacks
    // below are, in order, step, final, value and inverse.
    regCheck(db,
             sqlite3_create_window_function(
                 db, "sum", 1, kRegFlags, sem,
                 [](sqlite3_context* ctx, int, sqlite3_value** argv) {
                   regGuarded(ctx, [&] {
                     ExactSum& sum = aggState<RegSum>(ctx, true)->sum;
                     switch (sqlite3_value_type(argv[0])) {
                       // A NULL adds nothing, but the state exists by now. A group of nothing but
                       // NULLs therefore reaches the final callback with a state, unlike a group
                       // without rows.
                       case SQLITE_NULL:
                         break;
                       case SQLITE_INTEGER:
                         sum.addSmallInteger(sqlite3_value_int64(argv[0]));
                         break;
                       case SQLITE_FLOAT:
                         sum.addDouble(sqlite3_value_double(argv[0]));
                         break;
                       // Text and blobs go through the general `add`, while the two number types
                       // above skip the detour through PgValue.
                       default:
                         sum.add(regArg(argv, 0));
                     }
                   });
                 },
                 [](sqlite3_context* ctx) {
                   regGuarded(ctx, [&] {
                     RegSum* s = aggState<RegSum>(ctx, false);
                     pgResultToSqlite(ctx, s ? s->sum.value(regSem(ctx)) : PgValue());
                   });
                   // This stands outside the guarded body, so the state is released even when
                   // computing the sum has failed.
                   aggFree<RegSum>(ctx);
                 },
                 [](sqlite3_context* ctx) {
                   // Gives the sum of the current window frame. The state is not released, because
                   // further rows may still enter or leave the frame.
                   regGuarded(ctx, [&] {
                     RegSum* s = aggState<RegSum>(ctx, false);
                     pgResultToSqlite(ctx, s ? s->sum.value(regSem(ctx)) : PgValue());
                   });
                 },
                 [](sqlite3_context* ctx, int, sqlite3_value** argv) {
                   // Takes a row that has left the frame back out of the sum; the `true` marks the
                   // removal. A two-row frame over 5, 7, 9 moves from 12 to 16 by adding 9 and
                   // removing 5.
                   regGuarded(ctx, [&] { aggState<RegSum>(ctx, true)->sum.add(regArg(argv, 0), true); });
                 },
                 nullptr),
             "sum");
  }

  regCheck(db,
           sqlite3_create_function_v2(
               db, "bool_or", 1, kRegFlags, sem, nullptr,
               [](sqlite3_context* ctx, int, sqlite3_value** argv) {
                 regGuarded(ctx, [&] {
                   RegBoolOr* s = aggState<RegBoolOr>(ctx, true);
                   const PgValue v = regArg(argv, 0);
                   // NULLs leave the state as it is, so they count neither as true nor as false.
                   if (pgIsNull(v)) return;
                   bool nonZero = false;
                   if (const auto* i = std::get_if<qint64>(&v))
                     nonZero = *i != 0;
                   else if (const auto* d = std::get_if<double>(&v))
                     nonZero = *d != 0;
                   else
                     PgSemantics::refuse(QStringLiteral("BOOL_OR of ") + pgValueText(v));
                   // The first non-null value turns the empty state into a definite one. The
                   // inputs 0, NULL, 2 lead to false, no change, then true, so the result is 1.
                   s->any = s->any.value_or(false) || nonZero;
                 });
               },
               [](sqlite3_context* ctx) {
                 regGuarded(ctx, [&] {
                   RegBoolOr* s = aggState<RegBoolOr>(ctx, false);
                   if (s && s->any)
                     sqlite3_result_int64(ctx, *s->any ? 1 : 0);
                   else
                     sqlite3_result_null(ctx);
                 });
                 aggFree<RegBoolOr>(ctx);
               },
               nullptr),
           "bool_or");
}

// The regular-expression and text conversions.
void registerPgTextFunctions(sqlite3* db, void* sem) {
  const RegScalar replaceFn = [](sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    regGuarded(ctx, [&] {
      // Without a fourth argument the flags are an empty text value, not a NULL one.
      pgResultToSqlite(ctx, PgSemantics::regexpReplace(regArg(argv, 0), regArg(argv, 1), regArg(argv, 2),
                                                       argc > 3 ? regArg(argv, 3) : PgValue(QString()), &regSem(ctx)));
    });
  };
  pgScalar(db, sem, "regexp_replace", 3, replaceFn);
  pgScalar(db, sem, "regexp_replace", 4, replaceFn);
  pgScalar(db, sem, "pg_regex_substr", 2, [](sqlite3_context* ctx, int, sqlite3_value** argv) {
    regGuarded(ctx, [&] { pgResultToSqlite(ctx, PgSemantics::regexSubstr(regArg(argv, 0), regArg(argv, 1))); });
  });
  pgScalar(db, sem, "length", 1, [](sqlite3_context* ctx, int, sqlite3_value** argv) {
    regGuarded(ctx, [&] { pgResultToSqlite(ctx, regSem(ctx).length(regArg(argv, 0))); });
  });
  pgScalar(db, sem, "pg_text", 1, [](sqlite3_context* ctx, int, sqlite3_value** argv) {
    regGuarded(ctx, [&] { pgResultToSqlite(ctx, regSem(ctx).text(regArg(argv, 0))); });
  });
  pgScalar(db, sem, "pg_one", 1, [](sqlite3_context* ctx, int, sqlite3_value** argv) {
    regGuarded(ctx, [&] { pgResultToSqlite(ctx, regSem(ctx).one(regArg(argv, 0))); });
  });
}

// STRING_AGG(DISTINCT ...) in the server's order, its group bounded.
void registerPgStringAgg(sqlite3* db, void* sem) {
  regCheck(db,
           sqlite3_create_function_v2(
               db, "pg_string_agg_distinct", 2, kRegFlags, sem, nullptr,
               [](sqlite3_context* ctx, int, sqlite3_value** argv) {
                 regGuarded(ctx, [&] {
                   RegJoined* s = aggState<RegJoined>(ctx, true);
                   const PgValue v = regArg(argv, 0);
                   // A row with a NULL value is skipped before its separator is looked at, so a
                   // NULL or different separator on such a row does not matter.
                   if (pgIsNull(v)) return;
                   const auto* text = std::get_if<QString>(&v);
                   if (!text) PgSemantics::refuse(QStringLiteral("STRING_AGG of a number"));
                   const PgValue sep = regArg(argv, 1);
                   const auto* sepText = std::get_if<QString>(&sep);
                   if (!sepText) PgSemantics::refuse(QStringLiteral("STRING_AGG separator"));
                   // The values are sorted only at the end, so a separator could not stay with its
                   // row. One separator must therefore hold for the whole group.
                   if (s->separator && *s->separator != *sepText)
                     PgSemantics::refuse(QStringLiteral("STRING_AGG with a changing separator"));
                   s->separator = *sepText;
                   if (!s->seen.contains(*text)) {
                     // The group is held whole until it is finished: bound it rather than exhaust memory.
                     s->chars += text->size();
                     // The new text is already in `chars` but not yet in `values`. Hence the
                     // different tests: a group may reach exactly either limit, and the next
                     // distinct text that exceeds one is refused. Repeated texts cost nothing.
                     if (s->values.size() >= PgFunctions::kMaxGroupRows || s->chars > PgFunctions::kMaxGroupChars)
                       PgSemantics::refuse(QStringLiteral("an aggregate group over %1 rows or %2 characters")
                                               .arg(PgFunctions::kMaxGroupRows)
                                               .arg(PgFunctions::kMaxGroupChars));
                     s->seen.insert(*text);
                     s->values.push_back(*text);
                   }
                 });
               },
               [](sqlite3_context* ctx) {
                 regGuarded(ctx, [&] {
                   RegJoined* s = aggState<RegJoined>(ctx, false);
                   if (!s || s->values.isEmpty()) {
                     sqlite3_result_null(ctx);
                     return;
                   }
                   PgSemantics& sem = regSem(ctx);
                   // Sorting happens here, under the semantics' own comparison. Texts that compare
                   // as equal but differ in content stay in the order they were first met.
                   std::stable_sort(s->values.begin(), s->values.end(),
                                    [&sem](const QString& a, const QString& b) { return sem.compare(a, b) < 0; });
                   // The separator is set before a value is stored, so it is present whenever the
                   // list is not empty. The rows 'b', 'a', 'b' with ',' give 'a,b'.
                   pgResultToSqlite(ctx, s->values.join(*s->separator));
                 });
                 aggFree<RegJoined>(ctx);
               },
               nullptr),
           "pg_string_agg_distinct");
}

}  // namespace

// Stops with PgRegistrationError at the first name that cannot be installed. Names installed
// before that stay on the connection.
void registerPgSemantics(sqlite3* db, PgSemantics& semantics, bool anyGuard) {
  void* sem = &semantics;
  registerPgCollation(db, sem);
  // The two grouping helpers report a SQLite result code instead of throwing, so regCheck turns it
  // into the same error as for the other names.
  regCheck(db, registerGroupingKey(db), "pg_group_key");
  regCheck(db, registerHashGrouping(db, semantics, anyGuard), "pg_hash_groups");
  registerPgScalars(db, sem);
  registerPgAggregates(db, sem, anyGuard);
  registerPgTextFunctions(db, sem);
  registerPgStringAgg(db, sem);
}
