#pragma once
// The one road by which a customer screen opens a voucher it listed for one customer and period: the server
// confirms the voucher (getFinalCustomerVouchersVoucher) before anything is shown; a sales bill then opens on
// the sales-bill page, any other voucher in the universal drilldown, each reading through the caller's route.
#include "core/call_route.h"
#include "core/json.h"
#include "final_records/customer_snapshot_scope.h"
#include "final_records/customer_snapshot_section.h"
#include "kits/voucher_door/voucher_door.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <qcoro/qcorotask.h>

// The two pages a confirmed voucher opens on; each completes when its page closes. The members' own bodies
// open the sales-bill page by its screen id and the drilldown through the voucher door; tests derive and
// record them.
class CustomerVoucherPages {
 public:
  CustomerVoucherPages() = default;
  virtual ~CustomerVoucherPages() = default;
  CustomerVoucherPages(const CustomerVoucherPages&) = delete;
  CustomerVoucherPages& operator=(const CustomerVoucherPages&) = delete;

  virtual QCoro::Task<void> salesBill(SalesBillSnapshotScope scope, QString companyName, SalesBillLoader loader);
  virtual QCoro::Task<void> drilldown(QPointer<QObject> context, UniversalVoucherRequest request,
                                      VoucherDrilldownOptions options);
  static std::shared_ptr<CustomerVoucherPages> defaults();
};
using CustomerVoucherPagesPtr = std::shared_ptr<CustomerVoucherPages>;

inline const QString kVoucherNotVerified = QStringLiteral("Voucher could not be verified");
inline const QString kVoucherIdentityMismatch = QStringLiteral("Voucher identity does not match");

// `context`: the calling screen (a ScreenState, or any object of its page). Completes once the opened page
// closed, at once when nothing opened. A failed call passes to the caller; a reply that does not confirm the
// voucher raises FormatError "Voucher could not be verified"; a caller gone or no longer wanting it
// (`canPresent` false) gets nothing and no error.
QCoro::Task<void> openCustomerVoucher(QPointer<QObject> context, CustomerSnapshotScope scope, QString companyName,
                                      QString voucherGuid, Json request, CallRoutePtr rpc,
                                      std::function<bool()> canPresent,
                                      CustomerVoucherPagesPtr pages = CustomerVoucherPages::defaults());

// The drilldown's loader: getVoucherDetail {companyGuid, voucherGuid} through `rpc`; a reply whose voucher
// names another company or voucher raises FormatError "Voucher identity does not match".
VoucherDetailLoader customerVoucherDetailLoader(CallRoutePtr rpc);
