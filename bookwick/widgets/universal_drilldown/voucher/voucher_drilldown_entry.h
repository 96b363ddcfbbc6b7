#pragma once
// The one door every screen opens a voucher through: loads its detail (one load in the whole program at a
// time, a wait veil after 150 ms), then opens the voucher's own snapshot page, the caller's ledger-centred
// presentation or the voucher view.
#include "kits/voucher_door/voucher_door.h"

#include <QObject>
#include <QPointer>
#include <chrono>
#include <qcoro/qcorotask.h>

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
