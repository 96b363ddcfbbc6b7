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

using VoucherDetailLoadFunction = std::function<QCoro::Task<std::optional<VoucherDetail>>(UniversalVoucherRequest)>;
using VoucherDetailLoader = std::shared_ptr<const VoucherDetailLoadFunction>;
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
using VoucherSnapshotLoadFunction = std::function<QCoro::Task<Json>(QVariantMap scope)>;
using VoucherSnapshotLoader = std::shared_ptr<const VoucherSnapshotLoadFunction>;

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
