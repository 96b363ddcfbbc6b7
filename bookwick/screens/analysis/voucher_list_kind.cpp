#include "screens/analysis/voucher_list_kind.h"

#include "models/voucher_kind.h"

namespace {
VoucherListKind of(const VoucherKind& k) { return {k.name, k.title, k.totalLabel, k.icon, k.color, k.side}; }
}  // namespace

std::optional<VoucherListKind> voucherListKind(const QVariant& given) {
  const QString name =
      given.typeId() == QMetaType::QVariantMap ? given.toMap().value(QStringLiteral("name")).toString() : given.toString();
  // The eight kinds are constant: the record is always the one of its name.
  if (const VoucherKind* k = VoucherKind::byName(name)) return of(*k);
  return std::nullopt;
}

QVariantMap voucherListKindMap(const QString& name) {
  const VoucherKind* k = VoucherKind::byName(name);
  return k ? k->toMap() : QVariantMap();
}
