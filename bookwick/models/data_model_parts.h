#pragma once
// The record columns' value makers their files share: a text, an optional text or number, a list, a list of
// parts, a flag.
#include "models/data_model.h"
#include "core/json.h"
#include <nlohmann/json.hpp>

namespace dm_parts {

inline Json dmText(const QString& s) { return json::fromQString(s); }

inline Json dmOpt(const OptText& s) { return s ? json::fromQString(*s) : Json(nullptr); }

inline Json dmOptReal(const OptReal& v) { return v ? Json(*v) : Json(nullptr); }

inline Json dmList(const QStringList& list) {
  Json a = Json::array();
  for (const QString& s : list) a.push_back(json::fromQString(s));
  return a;
}

template <class T>
Json dmParts(const QList<T>& list) {
  Json a = Json::array();
  for (const T& p : list) a.push_back(p.toJson());
  return a;
}
inline int dmFlag(bool b) { return b ? 1 : 0; }

}  // namespace dm_parts
