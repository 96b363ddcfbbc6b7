#pragma once
// Opening a voucher from any area: the caller gives the request and its options here; the drilldown, which
// loads the voucher and draws its card or snapshot page, sets the door when it registers its screens.
#include "core/call_route.h"
#include "core/json.h"
#include "kits/qb/sales_bill_snapshot_api.h"
#include "services/drilldown_data/voucher_detail_models.h"

#include <QObject>
#include <QPointer>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

// A voucher's detail for the door to draw (none: not found), where the caller has a read of its own; each
// such area implements one.
class VoucherDetailSource {
 public:
  VoucherDetailSource() = default;
  virtual ~VoucherDetailSource() = default;
  VoucherDetailSource(const VoucherDetailSource&) = delete;
  VoucherDetailSource& operator=(const VoucherDetailSource&) = delete;

  virtual QCoro::Task<std::optional<VoucherDetail>> load(UniversalVoucherRequest request) const = 0;
};
using VoucherDetailLoader = std::shared_ptr<const VoucherDetailSource>;

// The detail through an area API's own loadVoucher.
template <typename Api>
class ApiVoucherDetails final : public VoucherDetailSource {
 public:
  explicit ApiVoucherDetails(std::shared_ptr<Api> api) : api_(std::move(api)) {}
  QCoro::Task<std::optional<VoucherDetail>> load(UniversalVoucherRequest request) const override {
    return api_->loadVoucher(std::move(request));
  }

 private:
  std::shared_ptr<Api> api_;
};
template <typename Api>
VoucherDetailLoader voucherDetailsOf(std::shared_ptr<Api> api) {
  return std::make_shared<const ApiVoucherDetails<Api>>(std::move(api));
}
// The detail from the books over `route` (none: the shared cloud client), voucher_not_found read as none.
VoucherDetailLoader voucherDetailsFromBooks(CallRoutePtr route);

// A ledger page's check of the tapped posting before its voucher shows: the posting as the page's read
// presents it (none: nothing to add); a failure stops the opening. Each ledger page implements its own.
class LedgerPresentationSource {
 public:
  LedgerPresentationSource() = default;
  virtual ~LedgerPresentationSource() = default;
  LedgerPresentationSource(const LedgerPresentationSource&) = delete;
  LedgerPresentationSource& operator=(const LedgerPresentationSource&) = delete;

  virtual QCoro::Task<std::optional<QVariantMap>> load() const = 0;
};
using LedgerPresentationLoader = std::shared_ptr<const LedgerPresentationSource>;
// A voucher snapshot page's loader: its scope (companyGuid, voucherGuid and, for a note, noteType) to the
// checked snapshot reply.
class VoucherSnapshotSource {
 public:
  VoucherSnapshotSource() = default;
  virtual ~VoucherSnapshotSource() = default;
  VoucherSnapshotSource(const VoucherSnapshotSource&) = delete;
  VoucherSnapshotSource& operator=(const VoucherSnapshotSource&) = delete;

  virtual QCoro::Task<Json> load(QVariantMap scope) const = 0;
};
using VoucherSnapshotLoader = std::shared_ptr<const VoucherSnapshotSource>;

Q_DECLARE_METATYPE(VoucherSnapshotLoader)
Q_DECLARE_METATYPE(VoucherDetail)

struct VoucherDrilldownOptions {
  // Asked before anything is shown; false means the calling screen has moved on.
  std::function<bool()> canPresent;
  VoucherDetailLoader load;
  // The caller's cloud call: for getVoucherDetail and the snapshot pages' loaders.
  CallRoutePtr snapshotRpc;
  LedgerPresentationLoader loadLedgerPresentation;
  // Always the voucher view, never a snapshot page.
  bool originalEvidenceOnly = false;
  SalesBillLoader loadSalesSnapshot;
  VoucherSnapshotLoader loadPurchaseSnapshot;
  VoucherSnapshotLoader loadPaymentSnapshot;
  VoucherSnapshotLoader loadReceiptSnapshot;
  VoucherSnapshotLoader loadJournalSnapshot;
  VoucherSnapshotLoader loadStockJournalSnapshot;
  VoucherSnapshotLoader loadContraSnapshot;
  VoucherSnapshotLoader loadCreditNoteSnapshot;
  VoucherSnapshotLoader loadDebitNoteSnapshot;
};

// Opens a voucher; the drilldown's own door is the one the program registers.
class VoucherDoor {
 public:
  VoucherDoor() = default;
  virtual ~VoucherDoor() = default;
  VoucherDoor(const VoucherDoor&) = delete;
  VoucherDoor& operator=(const VoucherDoor&) = delete;

  // `context`: the calling screen (a ScreenState, or any object of its page); completes when what it opened
  // closes.
  virtual QCoro::Task<void> open(QPointer<QObject> context, UniversalVoucherRequest request,
                                 VoucherDrilldownOptions options) = 0;
};
using VoucherDoorPtr = std::shared_ptr<VoucherDoor>;

// None (nullptr) takes the door away.
void setVoucherDoor(VoucherDoorPtr door);
// A door that opens through openVoucherThroughDoor, for a caller that holds a door it may substitute.
VoucherDoorPtr throughRegisteredVoucherDoor();
// Through the door once it is set; before that the voucher's screen id, so a program without the drilldown
// shows its "not built yet" page.
QCoro::Task<void> openVoucherThroughDoor(QPointer<QObject> context, UniversalVoucherRequest request,
                                         VoucherDrilldownOptions options = {});
