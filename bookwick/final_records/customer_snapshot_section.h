#pragma once
// A read-only view over one map of a customer reply: values by dotted path, texts, numbers, row lists and
// nested sections, and whether the section's state says it can be shown. Copies, nested sections and rows
// share the map they come from, so a value read from one stays valid while any of them is held.
#include "core/json.h"

#include <QString>
#include <memory>
#include <optional>
#include <vector>

class CustomerSnapshotSection {
 public:
  CustomerSnapshotSection();
  // Anything but a map counts as an empty one.
  explicit CustomerSnapshotSection(Json map);
  explicit CustomerSnapshotSection(std::shared_ptr<const Json> map);

  // The value at "a.b.c", or null as soon as a step is not a map or a key is absent.
  const Json* at(const QString& path) const;
  // The value when it is text, else the fallback; never trimmed.
  QString text(const QString& path, const QString& fallback = {}) const;
  // None when absent or null; a number, or text read as one; FormatError "A recorded figure could not be
  // read." for anything else or a value that is not finite.
  std::optional<double> number(const QString& path) const;
  // True only for the boolean true.
  bool flag(const QString& path) const;
  // Empty when absent; FormatError "The report rows could not be read." for a value that is not a list of maps.
  std::vector<CustomerSnapshotSection> rows(const QString& path) const;
  // The map at the path (empty when absent or not a map).
  CustomerSnapshotSection section(const QString& path) const;
  // The text at `state` (else at `data_state` when `state` is not text) is available, ready, partial,
  // no_activity or zero.
  bool available() const;
  // The server's sentence for a section it could not give, or empty.
  QString reason() const { return text(QStringLiteral("reason")); }

  const Json& map() const { return *map_; }

 private:
  std::shared_ptr<const Json> map_;
};

// A number or a text holding a finite number; none for anything else (the section readers' rule, lenient).
std::optional<double> customerNumber(const Json& value);
