#include "widgets/universal_drilldown/drilldown_screens.h"

#include "core/call_route.h"
#include "screens/kit/navigator.h"
#include "screens/kit/screen_ids.h"
#include "screens/kit/screen_registry.h"
#include "widgets/universal_drilldown/voucher/voucher_drilldown_entry.h"

#include <QPointer>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

// The screen that opened the door: its state when it has one (its shown flag is the caller's), else its page.
QPointer<QObject> callerOfTopPage() {
  QObject* page = Navigator::instance().currentPage();
  if (!page) return {};
  if (auto* state = page->property("screenState").value<QObject*>()) return state;
  return page;
}

QCoro::Task<QVariant> openVoucherDoor(QVariantMap p) {
  UniversalVoucherRequest request{p.value(u"companyGuid"_s).toString(), p.value(u"companyName"_s).toString(),
                                  p.value(u"voucherGuid"_s).toString()};
  VoucherDrilldownOptions options;
  options.originalEvidenceOnly = p.value(u"originalEvidenceOnly"_s).toBool();
  const QVariant call = p.value(u"call"_s);
  if (call.canConvert<CallRoutePtr>()) options.snapshotRpc = call.value<CallRoutePtr>();
  auto job = showUniversalVoucherDrilldown(callerOfTopPage(), request, options);
  co_await std::move(job);
  co_return QVariant();
}

}  // namespace

void registerDrilldownScreens() {
  ScreenRegistry::registerDoor(ScreenIds::universalVoucherDrilldown, u"Voucher"_s, openVoucherDoor);
  ScreenRegistry::registerScreen(ScreenIds::ledgerVoucherPresentation,
                                 QUrl(u"qrc:/Velmora/Drilldown/LedgerVoucherPresentation.qml"_s), u"Voucher"_s);
}
