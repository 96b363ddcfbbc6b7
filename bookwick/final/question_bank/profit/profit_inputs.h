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
#include <memory>
#include <qcoro/qcorotask.h>

struct UniversalVoucherRequest;
struct VoucherDrilldownOptions;

// What the profit pages call outside themselves; a test derives.
class ProfitServices {
 public:
  ProfitServices() = default;
  virtual ~ProfitServices() = default;
  ProfitServices(const ProfitServices&) = delete;
  ProfitServices& operator=(const ProfitServices&) = delete;

  virtual void open(const QString& id, const QVariantMap& properties);
  // A notice shown for 4 seconds.
  virtual void snack(const QString& text);
  virtual QCoro::Task<void> voucher(QPointer<QObject> context, UniversalVoucherRequest request, VoucherDrilldownOptions options);
};

using ProfitServicesPtr = std::shared_ptr<ProfitServices>;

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
// The same company and main period through the same call: a page opened again with them keeps its answer.
bool sameRead(const Inputs& a, const Inputs& b);

}  // namespace profit_inputs
