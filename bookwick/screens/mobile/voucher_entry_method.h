#pragma once
// The phone's new-voucher entry: asks how the voucher is to be made (the add-voucher sheet) and opens the
// matching screen over the page that asked, or in its place.
#include <QPointer>
#include <QString>
#include <QVariant>
#include <optional>
#include <qcoro/qcorotask.h>

class DialogHost;
class QQuickItem;

enum class VoucherEntryMethod { ai, manual, readBill };

QString voucherEntryMethodText(VoucherEntryMethod method);

// The sheet's answer as a method; none when it was closed without a choice.
QCoro::Task<std::optional<VoucherEntryMethod>> showVoucherEntryMethod(DialogHost& host);

// The screen id and properties a method opens.
struct VoucherEntryTarget {
  QString screenId;
  QVariantMap properties;
};
VoucherEntryTarget voucherEntryTarget(VoucherEntryMethod method);

// Shows the sheet over `caller` and opens the chosen screen: pushed and awaited, or in the caller's place
// when `replace`. Nothing opens when the sheet closes without a choice or the caller went meanwhile.
QCoro::Task<QVariant> openMobileVoucherEntry(QPointer<QQuickItem> caller, bool replace = false);
