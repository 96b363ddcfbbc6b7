/*
 * Turns kinds and statuses into text and text into kinds, builds an entity's identity, and hands
 * out the candidate of a resolved lookup. The prefixed texts and the identity are built on the
 * short names, so changing a table entry changes them too.
 */
#include "entity_search/voucher_entities/voucher_entity.h"

namespace voucher_entities {

namespace {
// Indexed by enum value, so the order must follow VoucherEntityKind: stockItem is 1 and reads the
// second entry.
const char* const kKindNames[] = {"ledger", "stockItem", "voucherType", "godown", "group", "unit"};
const char* const kStatusNames[] = {"resolved", "choose", "missing", "stale"};
}  // namespace

QString kindName(VoucherEntityKind kind) { return QString::fromLatin1(kKindNames[int(kind)]); }
QString kindText(VoucherEntityKind kind) { return QStringLiteral("VoucherEntityKind.") + kindName(kind); }

std::optional<VoucherEntityKind> kindNamed(const QString& name) {
  for (VoucherEntityKind k : kAllKinds)
    if (name == QLatin1String(kKindNames[int(k)])) return k;
  return std::nullopt;
}

QString statusName(VoucherResolutionStatus status) { return QString::fromLatin1(kStatusNames[int(status)]); }
QString statusText(VoucherResolutionStatus status) {
  return QStringLiteral("VoucherResolutionStatus.") + statusName(status);
}

VoucherEntity::VoucherEntity(QString companyGuid, QString guid, VoucherEntityKind kind, QString name,
                             QStringList aliases, std::shared_ptr<const Json> fields)
    : companyGuid_(std::move(companyGuid)),
      guid_(std::move(guid)),
      kind_(kind),
      name_(std::move(name)),
      aliases_(std::move(aliases)),
      fields_(std::move(fields)) {}

QString VoucherEntity::identity() const { return companyGuid_ + QLatin1Char('/') + kindName(kind_) + QLatin1Char('/') + guid_; }

std::optional<VoucherEntity> VoucherEntityResolution::selected() const {
  // The status alone is not enough: a resolved result holding no candidate or two still selects
  // none, so front() is never called on an empty list.
  if (status != VoucherResolutionStatus::resolved || candidates.size() != 1) return std::nullopt;
  return candidates.front();
}

}  // namespace voucher_entities
