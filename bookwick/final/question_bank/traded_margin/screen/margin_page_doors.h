#pragma once
// Where the margin screens reach beyond their own page: the next page on the navigator and a voucher through
// the voucher door. Held by shared pointer; a test derives and overrides what it scripts.
#include "final/question_bank/traded_margin/traded_margin_api.h"
#include "kits/voucher_door/voucher_door.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <qcoro/qcorotask.h>

class MarginPageDoors {
 public:
  MarginPageDoors() = default;
  virtual ~MarginPageDoors() = default;
  MarginPageDoors(const MarginPageDoors&) = delete;
  MarginPageDoors& operator=(const MarginPageDoors&) = delete;

  // The next page over this one; completes with what that page gave back once it closed.
  virtual QCoro::Task<QVariant> push(QString id, QVariantMap properties);
  virtual QCoro::Task<void> openVoucher(QPointer<QObject> context, UniversalVoucherRequest request, VoucherDrilldownOptions options);
};

using MarginPageDoorsPtr = std::shared_ptr<MarginPageDoors>;

// A margin page's voucher in full through the margin read.
VoucherDetailLoader marginVoucherDetails(TradedMarginApi api);
// A margin voucher through `doors`, its detail through `api` over `route`, shown while `canPresent` holds.
QCoro::Task<void> openMarginVoucher(MarginPageDoorsPtr doors, QPointer<QObject> page, UniversalVoucherRequest request,
                                    TradedMarginApi api, CallRoutePtr route, std::function<bool()> canPresent);
// The notice of a margin voucher that could not be opened.
void showVoucherFailure(QObject* page);
