#pragma once
// Resolves the names a voucher-prompt reading asks for against the selected company's masters, as the
// prompt screen offers them: status text, choices and the one selection of an exact match.
#include "entity_search/voucher_entities/voucher_entity_index.h"
#include "models/voucher_masters.h"

#include <QString>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

struct VoucherPromptChoice {
  QString guid;
  QString name;
  std::shared_ptr<const Json> fields;
};

struct VoucherPromptMatches {
  QString status;  // "resolved", "choose", "missing" or "stale"
  std::vector<VoucherPromptChoice> choices;
  std::optional<VoucherPromptChoice> selected;
  QString message;
};

class VoucherPromptMasterResolver {
 public:
  inline static const QString kChooseKind = QStringLiteral("Choose a ledger, item or voucher type.");
  inline static const QString kOtherCompany = QStringLiteral("Choose the company again before entering.");

  // Fails with a FormatError (another company's masters, a list that is none, a master that is no object)
  // or an ArgumentError (masters that do not fit together); no partial resolver is left.
  static VoucherPromptMasterResolver fromMasters(const QString& companyGuid, const VoucherMasters& masters);

  // Completes without waiting for anything. `kindName` is a VoucherEntityKind name exactly.
  QCoro::Task<VoucherPromptMatches> resolve(QString companyGuid, QString kindName, QString typed) const;
  // The same, at once.
  VoucherPromptMatches match(const QString& companyGuid, const QString& kindName, const QString& typed) const;

  const voucher_entities::VoucherEntityIndex& index() const { return *index_; }

 private:
  explicit VoucherPromptMasterResolver(std::shared_ptr<const voucher_entities::VoucherEntityIndex> index)
      : index_(std::move(index)) {}
  std::shared_ptr<const voucher_entities::VoucherEntityIndex> index_;
};
