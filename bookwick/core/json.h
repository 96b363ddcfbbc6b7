#pragma once
// The project's JSON: nlohmann's values over members kept in key order (json_members.h), telling 5 from
// 5.0 and holding full int64, all of which wire replies rely on. Readers here are strict about kinds: a
// reply that sends "5" where a number belongs is a bad reply, not a number.
// Only the declarations: a file that reads or builds values includes <nlohmann/json.hpp> itself.
#include "core/json_members.h"

#include <nlohmann/json_fwd.hpp>

#include <QByteArray>
#include <QString>
#include <optional>
#include <string>
#include <string_view>

using Json = nlohmann::basic_json<json_members::Members>;

namespace json {

enum class Field { Absent, Null, Present };

// Absent key, key holding null, or key holding a value. A non-object counts as having no keys.
Field field(const Json& obj, std::string_view key);
inline bool has(const Json& obj, std::string_view key) { return field(obj, key) == Field::Present; }

// Typed readers: nullopt when absent, null, or of another kind.
std::optional<QString> string(const Json& obj, std::string_view key);
std::optional<qint64> integer(const Json& obj, std::string_view key);  // JSON integers only: 5.0 is not one
std::optional<double> number(const Json& obj, std::string_view key);   // integer or real
std::optional<double> real(const Json& obj, std::string_view key);     // reals only: 5 is not one
std::optional<bool> boolean(const Json& obj, std::string_view key);
// Texts for display and keys: "" when absent or null (and, for trimmedString, when of another kind).
QString textOf(const Json& obj, std::string_view key);         // the member's textForm
QString trimmedString(const Json& obj, std::string_view key);  // a string member, trimmed
const Json* object(const Json& obj, std::string_view key);  // nullptr unless an object
const Json* array(const Json& obj, std::string_view key);   // nullptr unless an array

// Same rules on a bare value.
std::optional<QString> asString(const Json& v);
std::optional<qint64> asInteger(const Json& v);
std::optional<double> asNumber(const Json& v);
std::optional<bool> asBool(const Json& v);

QString toQString(const std::string& s);
std::string toStd(const QString& s);
Json fromQString(const QString& s);

// A value's text form as values print in the app: 5, 5.0, 0.1, 1e+21, true, null, the text itself for a
// string, and compact JSON for arrays and maps.
QString textForm(const Json& v);
// A double's text form alone (integral doubles keep ".0").
QString doubleText(double d);

// Equality as the app's values compare: the integer 5 equals the real 5.0, text never equals a number,
// maps compare key by key whatever their order, lists element by element.
bool equals(const Json& a, const Json& b);

// Nesting deeper than this is refused by the readers: values are walked recursively elsewhere.
inline constexpr int kMaxDepth = 512;

// Parses a whole document (a leading byte-order mark is read past) in time linear in its size; throws
// FormatError (with the user sentence given) on anything malformed or nested deeper than kMaxDepth.
Json parse(QByteArrayView bytes, const QString& userSentence = QStringLiteral("The reply could not be read."));
// Compact serialisation.
QByteArray dump(const Json& v);

}  // namespace json
