#pragma once
// PostgreSQL's jsonb on the device: a value model, a reader that refuses what PostgreSQL refuses, and the
// canonical text in which PostgreSQL prints jsonb (keys shorter-first then by UTF-8 bytes, ", " and ": "
// separators, numbers as canonical numerics). Nothing here recurses over the depth of a value.
#include "services/server_sql/pg_numeric.h"

#include <QString>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

struct JValue;
using JPtr = std::shared_ptr<const JValue>;

struct JValue {
  enum class Kind : std::uint8_t { Obj, Arr, Str, Num, Bool, Null };
  Kind kind = Kind::Null;
  bool boolean = false;
  // A number written without a fraction or an exponent (what a JSON integer element is).
  bool integral = false;
  // Str: the text. Num: the literal as written.
  QString str;
  PgNum num;
  // Obj: members in jsonb key order, keys unique.
  std::vector<std::pair<QString, JPtr>> members;
  // Arr: elements in order.
  std::vector<JPtr> elements;

  bool isObj() const { return kind == Kind::Obj; }
  bool isArr() const { return kind == Kind::Arr; }
};

class PgJsonb {
 public:
  // Values nested deeper than this are refused (PostgreSQL itself stops at its stack limit).
  static constexpr int kMaxDepth = 1000;
  // A value takes some hundred bytes a node on the device: past these sizes the reader refuses rather than
  // exhaust memory (PostgreSQL's own jsonb limit is 256 MB).
  static constexpr qsizetype kMaxChars = 32'000'000;
  static constexpr qsizetype kMaxNodes = 1'000'000;

  // Refuses "invalid input syntax for type json" on a syntax error; a string the JSON rules reject fails
  // the statement without a refusal.
  static JPtr parse(const QString& text);
  // The same through the worker's one-entry cache (for the functions that only read a value).
  static JPtr parseCached(const QString& text);
  static QString text(const JValue& v);
  // Appends `v` as JSON text: as `text` writes it, or, `compact`, with no spaces and numbers as written.
  static void write(QString& out, const JValue& v, bool compact);
  static QString quote(const QString& s);
  static int keyCompare(const QString& a, const QString& b);
  static JPtr concat(const JPtr& a, const JPtr& b);
  static QString typeOf(const JValue& v);
  static const JValue* field(const JValue& v, const QString& key);
  static std::optional<QString> asText(const JValue* v);
  // An object from members in any order (a later duplicate key wins), in jsonb key order.
  static JPtr object(std::vector<std::pair<QString, JPtr>> members);
  static JPtr array(std::vector<JPtr> elements);
  static JPtr string(const QString& s);
  // The double of a number's literal, correctly rounded (infinite beyond the double range).
  static double numberAsDouble(const JValue& v);
};
