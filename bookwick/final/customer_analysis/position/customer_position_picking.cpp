/*
 * Opens the customer picker, passes a usable choice to a callback, and keeps the layout inputs
 * whose setters report a change.
 */
#include "final/customer_analysis/position/customer_position_picking.h"

#include "final/customer_analysis/kit/customer_route.h"
#include "final/question_bank/question_bank_screen_ids.h"
#include "kits/base/navigator.h"
#include "kits/base/screen_state.h"

namespace customer_position {

QCoro::Task<std::optional<QVariantMap>> pickCustomerOnNavigator(QString companyGuid, QString companyName,
                                                                CallRoutePtr rpc) {
  return pickCustomerOver(ScreenIds::customerPicker, std::move(companyGuid), std::move(companyName), std::move(rpc));
}

// The arguments are taken by value because they must outlive the suspension; the QPointer turns
// null if the screen is destroyed meanwhile.
QCoro::Task<void> chooseCustomer(QPointer<ScreenState> screen, QCoro::Task<std::optional<QVariantMap>> picking,
                                 std::function<void(QString ledgerGuid, QString customerName)> chosen) {
  const std::optional<QVariantMap> row = co_await std::move(picking);
  // Checked after the await, since the screen can go away while the picker is open.
  if (!row || !ScreenState::stillShown(screen)) co_return;
  const QString guid = row->value(QStringLiteral("ledger_guid")).toString().trimmed();
  if (guid.isEmpty()) co_return;
  chosen(guid, row->value(QStringLiteral("customer")).toString().trimmed());
}

bool LayoutInputs::setWidth(double w) {
  // Comparison is exact, so even a tiny difference counts as a change.
  if (w == width) return false;
  width = w;
  return true;
}

bool LayoutInputs::setTextScale(double s) {
  if (s == textScale) return false;
  textScale = s;
  return true;
}

}  // namespace customer_position
