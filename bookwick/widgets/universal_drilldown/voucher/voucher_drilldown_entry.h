#pragma once
// The one door every screen opens a voucher through: loads its detail (one load in the whole program at a
// time, a wait veil after 150 ms), then opens the voucher's own snapshot page, the caller's ledger-centred
// presentation or the voucher view.
#include "core/call_route.h"
#include "core/json.h"
#include "kits/qb/sales_bill_snapshot_api.h"
#include "services/drilldown_data/voucher_detail_models.h"

#include <QObject>
#include <QPointer>
#include <QVariantMap>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

using VoucherDetailLoadFunction = std::function<QCoro::Task<std::optional<VoucherDetail>>(UniversalVoucherRequest)>;
using VoucherDetailLoader = std::shared_ptr<const VoucherDetailLoadFunction>;
using LedgerPresentationLoadFunction = std::function<QCoro::Task<std::optional<QVariantMap>>()>;
using LedgerPresentationLoader = std::shared_ptr<const LedgerPresentationLoadFunction>;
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

// A load still running after this long (the cloud client's read time-out) is given up.
inline constexpr std::chrono::milliseconds kVoucherLoadGiveUp{60000};
inline constexpr std::chrono::milliseconds kVoucherVeilAfter{150};

// `context`: the calling screen (a ScreenState, or any object of its page); its still-shown check stands for
// the screen being there. Completes when what it opened closes, at once when nothing opened.
QCoro::Task<void> showUniversalVoucherDrilldown(QPointer<QObject> context, UniversalVoucherRequest request,
                                                VoucherDrilldownOptions options = {});
// True while a voucher load is between its start and its release.
bool voucherDrilldownBusy();

// Opens the voucher view over the caller (the registry's voucherView) and completes when it closes.
QCoro::Task<void> showVoucherModal(QPointer<QObject> context, VoucherDetail detail, QString companyGuid,
                                   QString companyName);

// A snapshot page's default loader: the page's call through `rpc`, else the shared cloud client.
VoucherSnapshotLoader voucherSnapshotLoader(QString callName, CallRoutePtr rpc);

inline const QString kVoucherNotInBooks =
    QStringLiteral("This voucher is not in the synced books — re-sync from Tally and try again.");
inline const QString kVoucherDateUnavailable = QStringLiteral("This voucher’s booking date is unavailable.");
