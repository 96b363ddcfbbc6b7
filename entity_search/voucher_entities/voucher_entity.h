#pragma once
// The masters a voucher may name (ledgers, stock items, voucher types, godowns, groups, units) as one
// company's records, and what a lookup of a typed name gives.
#include "core/json.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

namespace voucher_entities {

enum class VoucherEntityKind { ledger, stockItem, voucherType, godown, group, unit };
inline constexpr VoucherEntityKind kAllKinds[] = {VoucherEntityKind::ledger,      VoucherEntityKind::stockItem,
                                                  VoucherEntityKind::voucherType, VoucherEntityKind::godown,
                                                  VoucherEntityKind::group,       VoucherEntityKind::unit};
// "ledger", "stockItem", ...: the names callers pass as text.
QString kindName(VoucherEntityKind kind);
// "VoucherEntityKind.ledger", ...
QString kindText(VoucherEntityKind kind);
// The kind named exactly; none for any other text.
std::optional<VoucherEntityKind> kindNamed(const QString& name);

enum class VoucherResolutionStatus { resolved, choose, missing, stale };
QString statusName(VoucherResolutionStatus status);
QString statusText(VoucherResolutionStatus status);

class VoucherEntity {
 public:
  VoucherEntity(QString companyGuid, QString guid, VoucherEntityKind kind, QString name, QStringList aliases,
                std::shared_ptr<const Json> fields);
  const QString& companyGuid() const { return companyGuid_; }
  const QString& guid() const { return guid_; }
  VoucherEntityKind kind() const { return kind_; }
  const QString& name() const { return name_; }
  const QStringList& aliases() const { return aliases_; }
  // The master's whole row as the reply gave it.
  const Json& fields() const { return *fields_; }
  // company GUID "/" kind name "/" GUID
  QString identity() const;

 private:
  QString companyGuid_;
  QString guid_;
  VoucherEntityKind kind_;
  QString name_;
  QStringList aliases_;
  std::shared_ptr<const Json> fields_;
};

struct VoucherEntityResolution {
  VoucherResolutionStatus status = VoucherResolutionStatus::missing;
  std::vector<VoucherEntity> candidates;
  QString message;
  // The one candidate of a resolved lookup.
  std::optional<VoucherEntity> selected() const;
};

}  // namespace voucher_entities
