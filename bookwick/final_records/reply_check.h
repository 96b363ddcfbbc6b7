#pragma once
// Checks of an answer or drill reply as it arrives: every member the screens will read is looked at once,
// so drawing never meets a value of the wrong kind. A failure names the reply and what was wrong.
#include "core/json.h"

#include <QString>
#include <QStringView>

namespace records_json {

// The member at a dotted key path ("hero.value"): one map deeper per step; null as soon as a step is not
// a map or the key is absent.
const Json* readPath(const Json& map, QStringView path);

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
  // A list whose every element is text; a list of maps.
  void texts(const Json& list, const char* key) const;
  void maps(const Json& list, const char* key) const;
  // A value read for a figure: a JSON number, or absent (nullptr) or null.
  void numberOrAbsent(const Json* v, const QString& what) const;

 private:
  QString sentence_;
};

}  // namespace records_json
