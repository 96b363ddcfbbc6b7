#pragma once
// The money decks' cloud reads: the outflow loader (the runway deck's four weeks) and the burn loader (the
// spending deck from the payment-purpose and cash-spent answers), each installed over a call function.
// Called with no function, a wiring sets the plain entry (the cloud client's rpc); with one, it adds a
// wiring that lasts until the returned handle is released.
#include "kits/report/onb_burn_snapshot.h"
#include "kits/report/onb_deck_hosts.h"
#include "kits/report/onb_period.h"
#include "kits/report/onb_remote_db.h"
#include "kits/report/onb_runway_snapshot.h"

#include <QDate>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

// The outflow read: loadOnbOutflow through the route it was made over; a test derives.
class OnbOutflowLoader {
 public:
  explicit OnbOutflowLoader(CallRoutePtr rpc) : rpc_(std::move(rpc)) {}
  virtual ~OnbOutflowLoader() = default;
  OnbOutflowLoader(const OnbOutflowLoader&) = delete;
  OnbOutflowLoader& operator=(const OnbOutflowLoader&) = delete;

  virtual QCoro::Task<OnbRunwaySnapshot> load(QString companyGuid, int days);

 private:
  CallRoutePtr rpc_;
};
using OnbOutflowLoaderPtr = std::shared_ptr<OnbOutflowLoader>;

// The burn read: loadOnbBurn through the route it was made over; a test derives.
class OnbBurnLoader {
 public:
  explicit OnbBurnLoader(CallRoutePtr rpc) : rpc_(std::move(rpc)) {}
  virtual ~OnbBurnLoader() = default;
  OnbBurnLoader(const OnbBurnLoader&) = delete;
  OnbBurnLoader& operator=(const OnbBurnLoader&) = delete;

  virtual QCoro::Task<OnbBurnSnapshot> load(QString companyGuid, OnbPeriod period, QString booksEndYmd);

 private:
  CallRoutePtr rpc_;
};
using OnbBurnLoaderPtr = std::shared_ptr<OnbBurnLoader>;

class OnbRunwayHost {
 public:
  OnbRunwayHost() = delete;
  static constexpr int kDays = 28;
  static OnbHostSlot<OnbOutflowLoaderPtr>& outflow();
  static OnbHostSlot<OnbBurnLoaderPtr>& burn();
  // The outflow loader's read for the company over 28 days; none while no loader is installed.
  static std::optional<QCoro::Task<OnbRunwaySnapshot>> take(QString companyGuid);
  static std::optional<OnbBurnLoaderPtr> burnLoader() { return burn().current(); }
};

// "getOnbOutflow" for the company, the days and the device's local date today (on the installed clock).
QCoro::Task<OnbRunwaySnapshot> loadOnbOutflow(CallRoutePtr rpc, QString companyGuid, int days);
// The two cloud answers read into the spending deck's snapshot; fails with "Payment answer changed its
// scope" (FormatError) or the answer's reason (OnbStateError).
QCoro::Task<OnbBurnSnapshot> loadOnbBurn(CallRoutePtr rpc, QString booksEndYmd, QString companyGuid, OnbPeriod period);
// A money value: the value's text read as a decimal number; 0 when absent or not a number.
double onbMoneyValue(const Json& map, std::string_view key);

// The plain entries: the outflow loader and, through wireOnbBurnAnswers, the burn loader over the cloud
// route.
void wireOnbRunway();
void wireOnbBurnAnswers();
// The same over `rpc`, served until the handle is released (a null `rpc` sets the plain entries and gives an
// empty handle).
OnbHostWiring wireOnbRunway(CallRoutePtr rpc);
OnbHostWiring wireOnbBurnAnswers(CallRoutePtr rpc);
