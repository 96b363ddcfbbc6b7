#pragma once
// The reply layer of one cash or bank ledger over a period: the snapshot (with its CC/OD block), the full
// ledger page by page, the receipts or payments by party and month, the CC/OD activity pages, the clue
// whether the ledger looks like an overdraft, and the check of one voucher before it opens. Every reply is
// refused (a FormatError with a fixed sentence) unless it answers exactly what was asked. Figures stay
// decimal text. The class keeps nothing but its route; the other ledger Apis derive from it.
#include "core/call_route.h"
#include "core/errors.h"
#include "core/json.h"
#include "final_records/customer_snapshot_scope.h"

#include <QString>
#include <optional>
#include <string>
#include <qcoro/qcorotask.h>

struct UniversalVoucherRequest;
struct VoucherDetail;

// An activity page said the ledger's activity moved on: the view asks for a fresh snapshot.
class BankCcActivityChanged : public VelmoraError {
 public:
  BankCcActivityChanged() : VelmoraError(QStringLiteral("Refresh this snapshot before loading more entries.")) {}
};

class CashBankLedgerApi {
 public:
  explicit CashBankLedgerApi(CallRoutePtr rpc = nullptr) : rpc_(std::move(rpc)) {}
  virtual ~CashBankLedgerApi() = default;

  // The route given, or null (each call then takes the cloud client at the moment of the call).
  const CallRoutePtr& rpc() const { return rpc_; }

  // A decimal text ("-12.50"), given back as text; anything else is "Ledger figure unavailable.".
  static QString decimal(const Json& value);
  // The same check without the text.
  static void checkDecimal(const Json& value);
  // amount and display_amount decimals, direction none, "Dr" or "Cr".
  static void validateBalance(const Json& value);
  // A copy of a map; an empty map for anything else.
  static Json ledgerMap(const Json& value);

  // The ledger's page: the snapshot, or with fullLedger one page of its vouchers. A subclass reads its own.
  virtual QCoro::Task<Json> load(CustomerSnapshotScope scope, bool fullLedger = false, Json continuation = {}) const;
  // The page's one way to read: with a type (and not the full ledger) the CC/OD-aware snapshot, else load.
  QCoro::Task<Json> loadWithAccountType(CustomerSnapshotScope scope, std::optional<QString> accountType,
                                        Json continuation, bool fullLedger) const;
  static void validate(const Json& reply, const CustomerSnapshotScope& scope, bool fullLedger);

  // Completes when the voucher belongs to the page; "Voucher selection changed." otherwise.
  virtual QCoro::Task<void> verifyVoucher(CustomerSnapshotScope scope, QString voucherGuid,
                                          QString parentDataFingerprint) const;
  // The voucher's detail (getVoucherDetail), for the universal voucher drill.
  QCoro::Task<std::optional<VoucherDetail>> loadVoucher(UniversalVoucherRequest request) const;
  // "receipts" or "payments" by party and month.
  QCoro::Task<Json> cashMovementGroups(CustomerSnapshotScope scope, QString side) const;

  // CC/OD.
  QCoro::Task<Json> bankAccountTypeClue(CustomerSnapshotScope scope) const;
  QCoro::Task<Json> loadBankCcActivity(CustomerSnapshotScope scope, Json continuation,
                                       std::optional<QString> accountType) const;
  QCoro::Task<void> verifyBankCcVoucher(CustomerSnapshotScope scope, QString voucherGuid, QString parentDataFingerprint,
                                        std::optional<QString> accountType) const;
  static void validateBankCc(const Json& reply, const CustomerSnapshotScope& scope);
  static void validateBankCcActivity(const Json& rows, const CustomerSnapshotScope& scope);
  static void validateBankCcContinuation(const Json& continuation, const CustomerSnapshotScope& scope,
                                         const QString& dataFingerprint, qint64 shown, qint64 total);

 protected:
  // The cash-bank read with every option: the snapshot (with a type and continuation) or the full ledger.
  QCoro::Task<Json> loadCashBank(CustomerSnapshotScope scope, std::optional<QString> accountType, Json continuation,
                                 bool fullLedger) const;
  QCoro::Task<void> verifyVoucherThrough(CustomerSnapshotScope scope, QString voucherGuid, QString parentDataFingerprint,
                                         QString callName, std::optional<QString> accountType) const;
  // The reply of `name`, which must be a map.
  QCoro::Task<Json> send(QString name, Json params) const;

 private:
  CallRoutePtr rpc_;
};

namespace ledger_checks {
// Throws FormatError with the sentence.
[[noreturn]] void refuse(const char* sentence);
// The member, or null.
const Json& at(const Json& map, const char* key);
bool nonEmptyText(const Json& value);
// Every entry of `selections` echoed with an equal value (of the same kind) in the reply's selections.
bool echoes(const Json& reply, const Json& selections);
// A non-negative JSON integer (2.0 is none).
bool wholeNumber(const Json& value);
// A finite number from 0 to 1.
bool fraction(const Json& value);
// yyyyMMdd naming a real day.
bool realDay(const std::string& ymd);
// The reply of `name` through `rpc` (none: the cloud), which must be a map.
QCoro::Task<Json> send(CallRoutePtr rpc, QString name, Json params);
// The request for one entry's voucher: the page's `selections`, the entry's voucher and entry ids, and the
// fingerprint of the page it was read from.
Json voucherRequest(Json selections, const Json& entry, const QString& parentDataFingerprint);
}  // namespace ledger_checks
