#pragma once
// Readers the engine's reply records share. Null stands for absent throughout: the engine writes null where
// it has nothing.
#include "core/errors.h"
#include "core/json.h"

#include <QString>
#include <QStringList>
#include <nlohmann/json.hpp>

namespace gst_engine::read {

inline const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

inline FormatError unreadable() { return FormatError(QStringLiteral("The GST engine's reply could not be read.")); }

inline const Json* find(const Json& j, std::string_view key) {
  const auto it = j.find(key);
  return it == j.end() || it->is_null() ? nullptr : &*it;
}

inline void requireObject(const Json& j) {
  if (!j.is_object()) throw unreadable();
}

inline QString text(const Json& j, std::string_view key) {
  const Json* v = find(j, key);
  return v ? json::textForm(*v) : QString();
}

inline bool isTrue(const Json& j, std::string_view key) {
  const Json* v = find(j, key);
  return v && v->is_boolean() && v->get<bool>();
}

// A whole number when present; anything else refuses the reply.
inline void checkWhole(const Json& j, std::string_view key) {
  const Json* v = find(j, key);
  if (v && !json::asInteger(*v)) throw unreadable();
}

inline qint64 wholeAt(const Json& j, std::string_view key) {
  const Json* v = find(j, key);
  return v ? json::asInteger(*v).value_or(0) : 0;
}

inline qint64 count(const Json& j, std::string_view key) {
  checkWhole(j, key);
  return wholeAt(j, key);
}

inline double amount(const Json* v) { return v && v->is_number() ? v->get<double>() : 0.0; }
inline double amountAt(const Json& j, std::string_view key) { return amount(find(j, key)); }

// The text form of each element; a present value that is not a list refuses the reply.
inline QStringList texts(const Json& j, std::string_view key) {
  QStringList out;
  const Json* v = find(j, key);
  if (!v) return out;
  if (!v->is_array()) throw unreadable();
  for (const auto& e : *v) out << json::textForm(e);
  return out;
}

}  // namespace gst_engine::read
