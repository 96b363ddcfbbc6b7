/*
 * Asks how a voucher is to be made, maps the sheet's answer to a method and the method to a
 * screen, then pushes that screen or puts it in the caller's place. The wait for the sheet sits in
 * the middle, so the caller is checked both before and after it.
 */
#include "screens/mobile/voucher_entry_method.h"

#include "kits/base/dialog_host.h"
#include "kits/base/navigator.h"
#include "screens/bill_entry/bill_entry_screen_ids.h"
#include "screens/mobile/mobile_screen_ids.h"
#include "widgets/add_voucher_chooser/add_voucher_chooser.h"

#include <QQuickItem>
#include <memory>

QString voucherEntryMethodText(VoucherEntryMethod method) {
  switch (method) {
    case VoucherEntryMethod::ai: return QStringLiteral("VoucherEntryMethod.ai");
    case VoucherEntryMethod::manual: return QStringLiteral("VoucherEntryMethod.manual");
    case VoucherEntryMethod::readBill: return QStringLiteral("VoucherEntryMethod.readBill");
  }
  return {};
}

QCoro::Task<std::optional<VoucherEntryMethod>> showVoucherEntryMethod(DialogHost& host) {
  const std::optional<AddVoucherWay> way = co_await showAddVoucherChooser(host);
  if (!way) co_return std::nullopt;
  switch (*way) {
    case AddVoucherWay::readBill: co_return VoucherEntryMethod::readBill;
    case AddVoucherWay::byHand: co_return VoucherEntryMethod::manual;
    case AddVoucherWay::ai: co_return VoucherEntryMethod::ai;
  }
  co_return std::nullopt;
}

VoucherEntryTarget voucherEntryTarget(VoucherEntryMethod method) {
  if (method == VoucherEntryMethod::readBill) return {ScreenIds::billEntry, {}};
  // Typing by hand and AI share the wizard and differ in one property: ai gives startWithPrompt
  // true, manual gives false.
  return {ScreenIds::mobileAddVoucherWizard,
          {{QStringLiteral("startWithPrompt"), method == VoucherEntryMethod::ai}}};
}

QCoro::Task<QVariant> openMobileVoucherEntry(QPointer<QQuickItem> caller, bool replace) {
  if (!caller) co_return QVariant();
  // The sheet is drawn over the caller's page and goes with it; the host lives only while it is asked.
  auto host = std::make_unique<PageDialogHost>();
  host->setPage(caller);
  const std::optional<VoucherEntryMethod> method = co_await showVoucherEntryMethod(*host);
  // While the sheet was open the caller may have been destroyed or covered by another page; going
  // on would push over, or replace, a page that did not ask.
  if (!method || !caller || Navigator::instance().currentPage() != caller.data()) co_return QVariant();
  const VoucherEntryTarget target = voucherEntryTarget(*method);
  if (replace) {
    Navigator::instance().replace(target.screenId, target.properties);
    // A replaced caller has no result to wait for, so the answer is an empty value.
    co_return QVariant();
  }
  co_return co_await Navigator::instance().push(target.screenId, target.properties);
}
