#pragma once
// One master or voucher found by the home search, as far as the assistant reads it. Its identity is the
// company, the kind and the entity id together.
#include <QString>
#include <QStringList>
#include <optional>

struct FinalHomeSearchRow {
  QString companyGuid;
  QString kind;  // "ledger", "item", "group", "stock_group", "godown", "voucher" or "narration"
  QString entityGuid;
  QString label;
  QStringList aliases;
  std::optional<QString> voucherFamily;  // "Sales" and the like, for vouchers
  bool isCustomer = false;
};
