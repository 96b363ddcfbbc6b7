/*
 * Resolves dotted paths inside one shared, immutable JSON map and turns what it finds into typed
 * values. Lookups go through at(), and the typed readers differ in how they treat a value of the
 * wrong type: text, flag and section fall back quietly, while number and rows throw. Nested views
 * point into the same tree instead of copying it.
 */
#include "final_records/customer_snapshot_section.h"

#include "core/errors.h"

#include <cmath>
#include <nlohmann/json.hpp>

namespace {
// Stands in for a null or non-map input, so map_ is never null after construction and at() can
// dereference it unchecked.
const std::shared_ptr<const Json>& emptyMap() {
  static const std::shared_ptr<const Json> empty = std::make_shared<const Json>(Json::object());
  return empty;
}
}  // namespace

std::optional<double> customerNumber(const Json& v) {
  if (v.is_number()) {
    const double d = v.get<double>();
    return std::isfinite(d) ? std::optional<double>(d) : std::nullopt;
  }
  if (!v.is_string()) return std::nullopt;
  bool ok = false;
  const double d = QString::fromStdString(v.get<std::string>()).trimmed().toDouble(&ok);
  return ok && std::isfinite(d) ? std::optional<double>(d) : std::nullopt;
}

CustomerSnapshotSection::CustomerSnapshotSection() : map_(emptyMap()) {}
CustomerSnapshotSection::CustomerSnapshotSection(Json map)
    : map_(map.is_object() ? std::make_shared<const Json>(std::move(map)) : emptyMap()) {}
CustomerSnapshotSection::CustomerSnapshotSection(std::shared_ptr<const Json> map)
    : map_(map && map->is_object() ? std::move(map) : emptyMap()) {}

// With {"a":{"b":5}}, "a.b" yields the 5 and "a.b.c" yields null, since 5 is not a map. The
// pointer belongs to map_ and must not outlive it.
const Json* CustomerSnapshotSection::at(const QString& path) const {
  const Json* cur = map_.get();
  for (const QString& step : path.split(u'.')) {
    if (!cur->is_object()) return nullptr;
    const auto it = cur->find(json::toStd(step));
    if (it == cur->end()) return nullptr;
    cur = &*it;
  }
  return cur;
}

QString CustomerSnapshotSection::text(const QString& path, const QString& fallback) const {
  const Json* v = at(path);
  return v && v->is_string() ? QString::fromStdString(v->get<std::string>()) : fallback;
}

std::optional<double> CustomerSnapshotSection::number(const QString& path) const {
  const Json* v = at(path);
  if (!v || v->is_null()) return std::nullopt;
  const std::optional<double> n = customerNumber(*v);
  if (!n) throw FormatError(QStringLiteral("A recorded figure could not be read."));
  return n;
}

bool CustomerSnapshotSection::flag(const QString& path) const {
  const Json* v = at(path);
  return v && v->is_boolean() && v->get<bool>();
}

std::vector<CustomerSnapshotSection> CustomerSnapshotSection::rows(const QString& path) const {
  const Json* v = at(path);
  std::vector<CustomerSnapshotSection> out;
  if (!v) return out;
  if (!v->is_array()) throw FormatError(QStringLiteral("The report rows could not be read."));
  out.reserve(v->size());
  for (const Json& item : *v) {
    if (!item.is_object()) throw FormatError(QStringLiteral("The report rows could not be read."));
    // A row shares the reply it is part of.
    out.emplace_back(std::shared_ptr<const Json>(map_, &item));
  }
  return out;
}

CustomerSnapshotSection CustomerSnapshotSection::section(const QString& path) const {
  const Json* v = at(path);
  // The aliasing shared_ptr points at the nested map but owns the whole tree.
  return v && v->is_object() ? CustomerSnapshotSection(std::shared_ptr<const Json>(map_, v)) : CustomerSnapshotSection();
}

bool CustomerSnapshotSection::available() const {
  const Json* s = at(QStringLiteral("state"));
  if (!s || !s->is_string()) s = at(QStringLiteral("data_state"));
  if (!s || !s->is_string()) return false;
  const std::string t = s->get<std::string>();
  return t == "available" || t == "ready" || t == "partial" || t == "no_activity" || t == "zero";
}
