#pragma once
// Reading the engine's small records from JSON text, and whether a read refuses it.
#include "core/errors.h"
#include "core/json.h"

#include <functional>
#include <nlohmann/json.hpp>

namespace gst_record_reads {

inline Json j(const char* text) { return Json::parse(text); }

// True when f refuses its input as malformed.
inline bool fails(const std::function<void()>& f) {
  try {
    f();
  } catch (const FormatError&) {
    return true;
  }
  return false;
}

}  // namespace gst_record_reads
