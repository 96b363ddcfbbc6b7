#pragma once
// Where the stock answers reach beyond their own page: the next page on the navigator, a voucher through the
// voucher door, the as-on day picker. One object for the folder's screens, held by shared pointer; a test
// derives and overrides what it scripts.
#include "core/call_route.h"
#include "kits/qb/stock_movement_api.h"
#include "services/drilldown_data/voucher_detail_models.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class DialogHost;

class StockPageDoors {
 public:
  StockPageDoors() = default;
  virtual ~StockPageDoors() = default;
  StockPageDoors(const StockPageDoors&) = delete;
  StockPageDoors& operator=(const StockPageDoors&) = delete;

  // The next page over this one; completes with what that page gave back once it closed.
  virtual QCoro::Task<QVariant> push(QString id, QVariantMap properties);
  // A ranked item's voucher: the voucher and its snapshot page read over the screen's own call.
  virtual QCoro::Task<void> openItemVoucher(QObject* context, UniversalVoucherRequest request, CallRoutePtr call);
  // A movement entry's voucher (its check call has passed): read in full through the movement API.
  virtual QCoro::Task<void> openMovementVoucher(QObject* context, UniversalVoucherRequest request, CallRoutePtr rpc,
                                                StockMovementApi api);
  // The as-on picker titled `title`, with the periods through `route` when the opener asked for that.
  virtual QCoro::Task<std::optional<QString>> pickAsOn(DialogHost* host, QString date, QString title, bool periodsThroughCall,
                                                       CallRoutePtr route);
};

using StockPageDoorsPtr = std::shared_ptr<StockPageDoors>;
