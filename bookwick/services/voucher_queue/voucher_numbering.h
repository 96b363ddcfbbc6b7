#pragma once
// The names the inbox shows in place of GUIDs, one company's or several companies' at once, and the rule
// both wizards apply to a voucher type's numbering method.
#include "models/voucher_masters.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

namespace voucher_queue {

struct InboxCompanyNames {
  std::optional<QString> companyName;
  QHash<QString, QString> voucherTypeNames;
  QHash<QString, QString> ledgerNames;
  QHash<QString, QString> stockItemNames;
  QHash<QString, QString> stockItemUnits;

  static InboxCompanyNames fromMasters(const VoucherMasters& masters);
};

class InboxNameBook {
 public:
  using Fetch = std::function<QCoro::Task<VoucherMasters>(QString companyGuid)>;

  // Fetches every named company at once (blank and repeated GUIDs once or not at all); a company whose
  // fetch fails is left out with a diagnostic line. Never fails. No `fetch`: the cloud's getVoucherMasters.
  static QCoro::Task<InboxNameBook> load(QStringList companyGuids, Fetch fetch = {});

  // The names of one company; nullptr when the book has none for it.
  const InboxCompanyNames* operator[](const QString& companyGuid) const;
  int size() const { return int(companies_.size()); }

 private:
  QHash<QString, InboxCompanyNames> companies_;
};

// "Manual" and "Automatic (Manual Override)", in any case and spacing around, need a number typed.
bool voucherNumberRequired(const std::optional<QString>& numberingMethod);
QString voucherNumberHint(const std::optional<QString>& numberingMethod);

}  // namespace voucher_queue
