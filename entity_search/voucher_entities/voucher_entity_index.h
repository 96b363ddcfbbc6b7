#pragma once
// One company's voucher masters, found by a typed name: first by the exact key of a recorded name or alias
// (case, spacing and punctuation between the same words do not matter), then by the ranked entity search.
// Built once per load of the masters; only its search cache fills afterwards.
#include "entity_search/voucher_entities/voucher_entity.h"

#include <QString>
#include <map>
#include <memory>
#include <vector>

namespace entity_search {
class EntitySearchTextPreparation;
}

namespace voucher_entities {

class VoucherEntityIndex {
 public:
  inline static const QString kExact = QStringLiteral("Exact recorded name or alias.");
  inline static const QString kSeveral = QStringLiteral("More than one master has this name. Choose the intended one.");
  inline static const QString kMissing = QStringLiteral("No matching master in this company.");
  inline static const QString kFuzzy = QStringLiteral("Possible spelling or abbreviated name. Confirm the master.");
  inline static const QString kStale = QStringLiteral("The company or its masters changed. Read the masters again.");

  // Throws ArgumentError: "Company and master revision are required.", "A master has a missing or different
  // company identity." or "Master identity appears more than once.".
  VoucherEntityIndex(QString companyGuid, std::vector<VoucherEntity> entities, QString revision);
  ~VoucherEntityIndex();
  VoucherEntityIndex(const VoucherEntityIndex&) = delete;
  VoucherEntityIndex& operator=(const VoucherEntityIndex&) = delete;

  // From the masters map ("ledgers", "stock_items", ...). Throws FormatError ("<list key> must be a list.",
  // "A master must be an object.") or the constructor's ArgumentErrors.
  static std::unique_ptr<VoucherEntityIndex> fromMasters(const QString& companyGuid, const Json& masters,
                                                         const QString& revision);

  const QString& companyGuid() const { return companyGuid_; }
  const QString& revision() const { return revision_; }

  VoucherEntityResolution resolve(const QString& typed, VoucherEntityKind kind, const QString& companyGuid) const;
  std::vector<VoucherEntity> entities(VoucherEntityKind kind) const;

  // The exact-match key: the kind name and the washed parts of the text between "&"s, as a compact JSON list.
  static QString key(VoucherEntityKind kind, const QString& text);

 private:
  struct Search;
  QString companyGuid_;
  QString revision_;
  std::vector<VoucherEntity> entities_;  // in the order given
  std::map<QString, size_t> byIdentity_;
  std::map<VoucherEntityKind, std::vector<size_t>> byKind_;
  std::map<QString, std::vector<size_t>> byKey_;
  std::unique_ptr<Search> search_;
};

}  // namespace voucher_entities
