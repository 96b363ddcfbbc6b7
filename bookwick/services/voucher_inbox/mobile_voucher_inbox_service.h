#pragma once
// The office PC's side of phone vouchers: the company masters from the cloud, kept while the service
// lives, and the resolve of a queued voucher into the voucher Tally imports (names in place of GUIDs).
#include "models/voucher_masters.h"
#include "services/tally_writer/tally_voucher_records.h"
#include "services/voucher_inbox/local_voucher_inbox_service.h"

#include <QHash>
#include <QString>
#include <exception>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

namespace voucher_inbox {

// ref -> the master of this voucher that was just made (or found) in Tally.
using MadeMasters = QHash<QString, voucher_queue::QueueNewMaster>;

// A complete voucher for Tally, or the one sentence that says what is missing. `passing`: the sentence is
// about a failure that may clear by itself (the cloud unreachable), so the voucher waits rather than fails.
struct ResolvedVoucher {
  std::optional<tally_writer::SalesVoucherPayload> voucher;
  std::optional<QString> error;
  bool passing = false;

  static ResolvedVoucher ok(tally_writer::SalesVoucherPayload v) { return {std::move(v), std::nullopt, false}; }
  static ResolvedVoucher failed(QString sentence, bool passing = false) {
    return {std::nullopt, std::move(sentence), passing};
  }
};

// A failure that may clear by itself: no connection, a time-out, a server's 5xx.
bool isPassingFailure(const std::exception& e);

class MobileVoucherInboxService {
 public:
  using MastersFetch = std::function<QCoro::Task<VoucherMasters>(QString companyGuid)>;

  // No fetch: the cloud's getVoucherMasters.
  explicit MobileVoucherInboxService(MastersFetch fetchMasters = {});

  // The company's masters, fetched at the first ask and kept; a failed fetch keeps nothing and is raised.
  QCoro::Task<VoucherMasters> mastersFor(QString companyGuid);
  // Resolves the row's payload against its company's masters and the masters just made for it. A GUID
  // the kept masters lack makes one fresh fetch first, so a master synced since they were kept is found.
  QCoro::Task<ResolvedVoucher> resolve(LocalInboxVoucher row, MadeMasters made = {});

  static bool looksLikeGstTaxLedger(const QString& ledgerName);

 private:
  MastersFetch fetch_;
  QHash<QString, VoucherMasters> masters_;
};

}  // namespace voucher_inbox
