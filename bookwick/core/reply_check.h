#pragma once
// Readers for checking a reply's members, shared by every screen and service that reads cloud replies.
// Two kinds: lenient readers, where an absent or wrong-kind value is simply "not that", and ReplyCheck,
// whose readers fail with a sentence naming the reply and what was wrong. Only declarations here: the
// JSON value's definition stays out of this header.
#include "core/json.h"

#include <QDate>
#include <QString>
#include <QStringView>
#include <initializer_list>
#include <string_view>

namespace json {

// The member under `key`, or null when `map` is no map or has none.
const Json& member(const Json& map, std::string_view key);
// The member under `key`, or nullptr when `map` is no map or has none (a null member is found).
const Json* find(const Json& map, std::string_view key);
// The member under `key` unless absent or null; nullptr otherwise.
const Json* present(const Json& map, std::string_view key);
// The text of a string value; "" for any other kind (numbers are not printed).
QString text(const Json& v);
// text(member(map, key)).
QString textAt(const Json& map, std::string_view key);
// A value as it is shown: a text as itself, null as "", anything else in its text form (textForm).
QString valueText(const Json& v);
// A text equal to `expected`; any other kind is not.
bool textIs(const Json& v, const QString& expected);
bool textIs(const Json& map, std::string_view key, const QString& expected);
// A text that is one of `allowed`, byte for byte.
bool oneOf(const Json& v, std::initializer_list<const char*> allowed);

// The member at a dotted key path ("hero.value"): one map deeper per step; null as soon as a step is not
// a map or the key is absent.
const Json* readPath(const Json& map, QStringView path);

// Checks of a reply as it arrives: every member the screens will read is looked at once, so drawing never
// meets a value of the wrong kind. A failure is a FormatError naming the reply and what was wrong.
class ReplyCheck {
 public:
  // `sentence` opens the failure: "The answer could not be read" gives "The answer could not be read: <what>.".
  explicit ReplyCheck(QString sentence) : sentence_(std::move(sentence)) {}

  [[noreturn]] void fail(const QString& detail) const;

  // Required members (absent or null fails) and optional ones (absent or null gives nullptr).
  const Json& map(const Json& parent, const char* key) const;
  const Json* optionalMap(const Json& parent, const char* key) const;
  const Json& list(const Json& parent, const char* key) const;
  const Json* optionalList(const Json& parent, const char* key) const;
  QString text(const Json& parent, const char* key) const;
  const Json* optionalText(const Json& parent, const char* key) const;
  bool boolean(const Json& parent, const char* key) const;
  qint64 integer(const Json& parent, const char* key) const;  // JSON integers only: 3.0 is none
  double number(const Json& parent, const char* key) const;   // an integer or a real
  QDate date(const Json& parent, const char* key) const;      // a "yyyy-MM-dd" text naming a real day
  // A list whose every element is text; a list of maps.
  void texts(const Json& list, const char* key) const;
  void maps(const Json& list, const char* key) const;
  // A value read for a figure: a JSON number, or absent (nullptr) or null.
  void numberOrAbsent(const Json* v, const QString& what) const;

 private:
  QString sentence_;
};

}  // namespace json
