#pragma once
// What the openers of the profit pages hand a screen, read in one place: companyGuid, companyName, fromYmd,
// toYmd, the optional earlier period previousFromYmd and previousToYmd, wording, and call (a CallRoutePtr or a
// FinalQuestionApi; none: the cloud), so a page opened from another reads the way its first page does.
#include "core/call_route.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <functional>
#include <qcoro/qcorotask.h>

struct UniversalVoucherRequest;
struct VoucherDrilldownOptions;

// What the profit pages call outside themselves; a test passes its own.
struct ProfitServices {
  std::function<void(const QString& id, const QVariantMap& properties)> open;
  // A notice shown for 4 seconds.
  std::function<void(const QString& text)> snack;
  std::function<QCoro::Task<void>(QPointer<QObject> context, UniversalVoucherRequest request, VoucherDrilldownOptions options)>
      voucher;
  static ProfitServices defaults();
};

namespace profit_inputs {

struct Inputs {
  QString companyGuid{}, companyName{}, fromYmd{}, toYmd{}, previousFromYmd{}, previousToYmd{}, wording{};
  CallRoutePtr route{};
};

CallRoutePtr routeOf(const QVariant& call);
// A page opened without its period (a walk through every screen) answers for the financial year to today.
Inputs read(const QVariantMap& properties);
// The properties that open a page with these inputs.
QVariantMap properties(const Inputs& in);

}  // namespace profit_inputs
