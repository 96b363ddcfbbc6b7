#pragma once
// What a reader says when it refuses a reply as malformed.
#include "core/errors.h"

#include <QString>

// The sentence a FormatError thrown by `f` carries; empty when `f` reads without one.
template <typename F>
QString formatRefusalOf(F&& f) {
  try {
    f();
  } catch (const FormatError& e) {
    return e.userMessage();
  }
  return {};
}
