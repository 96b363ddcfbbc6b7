#pragma once
// What the overdue movement and the buying and payment trend share around choosing their customer: the picker
// page they open, the row it hands back, and the width and text scale their layouts switch on.
#include "core/call_route.h"

#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class ScreenState;

namespace customer_position {

// The customer picker pushed through the navigator, over the chain's route; the chosen row, or none.
QCoro::Task<std::optional<QVariantMap>> pickCustomerOnNavigator(QString companyGuid, QString companyName,
                                                                CallRoutePtr rpc);

// Awaits the picker opened as `picking`; a row with a ledger GUID that comes back while `screen` is still shown
// hands its GUID and customer name, trimmed, to `chosen`. A dismissed picker, or a row without a GUID, changes
// nothing.
QCoro::Task<void> chooseCustomer(QPointer<ScreenState> screen, QCoro::Task<std::optional<QVariantMap>> picking,
                                 std::function<void(QString ledgerGuid, QString customerName)> chosen);

// The width and text scale a screen lays out by; a setter says whether the value changed.
struct LayoutInputs {
  double width = 390, textScale = 1;
  bool setWidth(double w);
  bool setTextScale(double s);
};

}  // namespace customer_position
