#pragma once
// The pg_ family of functions that the server's translated SQL calls, with PostgreSQL's meaning for the
// value conventions below (numerics as canonical texts, booleans as 1/0, dates as texts, arrays as compact
// JSON array texts, jsonb as its canonical text), the PG_NUM and PG_TS collations, the guards and the
// aggregates. Every function gives PostgreSQL's answer or refuses.
#include "services/server_sql/pg_jsonb.h"
#include "services/server_sql/pg_semantics.h"

#include <QString>

struct sqlite3;

// Installs the collations, the scalar functions and the aggregates on one connection for one run, after
// registerPgSemantics. `semantics` must outlive the connection's use of them.
void registerPgFunctions(sqlite3* db, PgSemantics& semantics);

// The argument readers, element conversions and typed order the functions share (type codes: t text,
// n numeric, i integer, f double, r ordered number, b boolean, d date, s timestamp, j jsonb, J json,
// a<c> array of c).
class PgFunctions {
 public:
  static QString kindName(const PgValue& v);
  static QString text(const PgValue& v);
  static qint64 integer(const PgValue& v);
  static double f8(const PgValue& v);
  static PgNum num(const PgValue& v);
  // The elements of an array text.
  static JPtr arr(const PgValue& v);
  static PgValue fromJsonElem(const JPtr& e, const QString& code);
  static JPtr toJsonElem(const PgValue& v, const QString& code);
  static QString elemText(const PgValue& v, const QString& code);
  static bool elemEquals(const PgValue& a, const PgValue& b, const QString& code);
  static int compareTyped(const PgValue& a, const PgValue& b, const QString& code, PgSemantics& semantics);
  // The compact text of an array or element (no spaces; numbers as written).
  static QString arrayText(const std::vector<JPtr>& elements);
  // A double as an array element writes it: shortest round-trip, "2.0" for a whole number, exponent
  // notation below 1e-6 or from 1e21 ("1e+21", "1.5e-7").
  static QString doubleElementText(double d);
  static std::optional<QString> jsonbOf(const PgValue& v, const QString& code);
  static std::optional<QString> jsonOf(const PgValue& v, const QString& code);

  // Rows and characters one aggregate group may hold before it refuses (tests lower them).
  static inline qsizetype kMaxGroupRows = 5'000'000;
  static inline qsizetype kMaxGroupChars = 64'000'000;
};
