#pragma once
// What the reader tests share: a request for one step over a window, a named entity, and a reader's outcome
// as one text so a table of replies can say "read" or the failure it expects.
#include "ai_ask/compose/compose_answer.h"
#include "core/errors.h"

#include <QString>

namespace compose_read_cases {

using compose::ComposeEntities;
using compose::ComposeEntity;
using compose::ComposeRequest;

inline ComposeRequest request(const char* id, ComposeEntities names = {}, const char* from = "20250401",
                              const char* to = "20250630") {
  return ComposeRequest({std::move(names), QString::fromLatin1(id), QStringLiteral("C1"), QString::fromLatin1(from),
                         QString::fromLatin1(to)});
}

inline ComposeEntities named(const char* kind, const char* guid, const char* name = "Name") {
  return {{QString::fromLatin1(kind),
           ComposeEntity({QString::fromLatin1(kind), QString::fromLatin1(guid), QString::fromUtf8(name)})}};
}

// Throws: the error's text (an argument error marked as one); reads: "read".
template <typename F>
QString failure(F&& f) {
  try {
    f();
  } catch (const FormatError& e) {
    return e.userMessage();
  } catch (const ArgumentError& e) {
    return QStringLiteral("argument: ") + e.userMessage();
  }
  return QStringLiteral("read");
}

}  // namespace compose_read_cases
