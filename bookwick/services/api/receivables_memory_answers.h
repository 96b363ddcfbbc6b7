#pragma once
// The answers of the receivables dashboard's related reports, prepared by the server together with the
// dashboard, held in memory as JSON text for one company and one read epoch, at most 32 MiB of it.
#include "core/json.h"

#include <QString>
#include <optional>
#include <string>
#include <unordered_map>

class ReceivablesMemoryAnswers {
 public:
  static constexpr qint64 kSizeCap = 33'554'432;

  const std::optional<QString>& epoch() const { return epoch_; }
  const std::optional<QString>& companyGuid() const { return companyGuid_; }
  qint64 totalBytes() const { return totalBytes_; }
  qint64 generation() const { return generation_; }
  int size() const { return int(answers_.size()); }

  // A different epoch empties the memory first.
  void useEpoch(const QString& epoch);
  void clear();
  // A fresh copy of the held answer, or nullopt.
  std::optional<Json> lookup(const QString& method, const Json& arguments) const;
  bool contains(const QString& method, const Json& arguments) const;
  // Never fails: a wrong company, an unsupported read or a full memory stores nothing.
  void remember(const QString& method, const Json& arguments, const Json& answer);
  // Accept a whole preparation in place of what is held, or a chunk that adds to it. A refused one
  // throws FormatError and changes nothing.
  void seed(const Json& preparation, const Json& scope);
  void merge(const Json& preparation, const Json& scope);

  static bool supports(const QString& method, const Json& arguments);
  // The company an argument map names: `company_guid`, else `companyGuid`.
  static Json companyOf(const Json& arguments);
  // Deep copy with every map's keys in ascending UTF-16 order.
  static Json canonical(const Json& value);
  static std::string keyFor(const QString& method, const Json& arguments);

 private:
  void accept(const Json& preparation, const Json& scope, bool replace);

  std::optional<QString> epoch_;
  std::optional<QString> companyGuid_;
  std::unordered_map<std::string, std::string> answers_;
  qint64 totalBytes_ = 0;
  qint64 generation_ = 0;
};
