/*
 * Opens vouchers and ledgers as drilldowns over the screen that asked for them. A voucher can be
 * reached by a typed request through the VoucherDoor, where the caller names its context, or by
 * screen id through the registry, where the values come in a property map and the context is
 * looked up from the navigator. Both ways end in the same show function. registerDrilldownScreens
 * sets up all of these, along with two plain QML pages.
 */
#include "widgets/universal_drilldown/drilldown_screens.h"

#include "core/call_route.h"
#include "kits/base/navigator.h"
#include "widgets/universal_drilldown/drilldown_screen_ids.h"
#include "kits/base/screen_registry.h"
#include "kits/qb/final_question_api.h"
#include "widgets/universal_drilldown/universal_drilldown.h"
#include "widgets/universal_drilldown/voucher/voucher_drilldown_entry.h"

#include <QPointer>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

// The screen that opened the door: its state when it has one (its shown flag is the caller's), else its page.
QPointer<QObject> callerOfTopPage() {
  // A page without a screenState property yields a null pointer here, and the page itself is then
  // used. The result is a QPointer, so it turns null if that screen is destroyed while the
  // drilldown is open.
  QObject* page = Navigator::instance().currentPage();
  if (!page) return {};
  if (auto* state = page->property("screenState").value<QObject*>()) return state;
  return page;
}

class DrilldownVoucherDoor final : public VoucherDoor {
 public:
  QCoro::Task<void> open(QPointer<QObject> context, UniversalVoucherRequest request,
                         VoucherDrilldownOptions options) override {
    return showUniversalVoucherDrilldown(std::move(context), std::move(request), std::move(options));
  }
};

QCoro::Task<QVariant> openVoucherDoor(QVariantMap p) {
  // A key the map lacks reads as an empty text, and originalEvidenceOnly as false.
  UniversalVoucherRequest request{p.value(u"companyGuid"_s).toString(), p.value(u"companyName"_s).toString(),
                                  p.value(u"voucherGuid"_s).toString()};
  VoucherDrilldownOptions options;
  options.originalEvidenceOnly = p.value(u"originalEvidenceOnly"_s).toBool();
  const QVariant call = p.value(u"call"_s);
  // Without a usable route in the map, snapshotRpc keeps its default.
  if (call.canConvert<CallRoutePtr>()) options.snapshotRpc = call.value<CallRoutePtr>();
  // The caller is looked up before the drilldown is shown, while the asking screen is still the
  // current page.
  auto job = showUniversalVoucherDrilldown(callerOfTopPage(), request, options);
  co_await std::move(job);
  co_return QVariant();
}

// The ledger door: the dialog over the screen that opened it, through the caller's call when it gave one.
QCoro::Task<QVariant> openLedgerDoor(QVariantMap p) {
  const auto services = std::make_shared<LedgerDrilldownServices>();
  const QVariant call = p.value(u"call"_s);
  // The call may come as a question API, whose customer route is taken, or as a route itself. A
  // null API pointer leaves services->call at its default.
  if (call.canConvert<std::shared_ptr<const FinalQuestionApi>>()) {
    if (const auto api = call.value<std::shared_ptr<const FinalQuestionApi>>()) services->call = api->customerRoute();
  } else if (call.canConvert<CallRoutePtr>()) {
    services->call = call.value<CallRoutePtr>();
  }
  // Must follow the choice above: the PDF's letterhead and ledger look-ups then go by the same
  // route as the statement.
  services->pdf->call = services->call;
  auto job = showUniversalLedgerDrilldown(callerOfTopPage(), ledgerRequestFromProperties(p), nullptr, services);
  co_await std::move(job);
  co_return QVariant();
}

class DrilldownLedgerScreenDoor final : public ScreenRegistry::Door {
 public:
  QCoro::Task<QVariant> open(QVariantMap p) override { return openLedgerDoor(std::move(p)); }
};

class DrilldownVoucherScreenDoor final : public ScreenRegistry::Door {
 public:
  QCoro::Task<QVariant> open(QVariantMap p) override { return openVoucherDoor(std::move(p)); }
};

}  // namespace

// The snapshot voucher ids are declared here too, but this function registers no view for them.
void registerDrilldownScreens() {
  declareDrilldownScreenIds();
  setVoucherDoor(std::make_shared<DrilldownVoucherDoor>());
  ScreenRegistry::registerDoor(ScreenIds::universalLedgerDrilldown, u"Ledger"_s, std::make_shared<DrilldownLedgerScreenDoor>());
  ScreenRegistry::registerDoor(ScreenIds::universalVoucherDrilldown, u"Voucher"_s, std::make_shared<DrilldownVoucherScreenDoor>());
  ScreenRegistry::registerScreen(ScreenIds::voucherView, QUrl(u"qrc:/Velmora/Drilldown/VoucherViewScreen.qml"_s),
                                 u"Voucher"_s);
  ScreenRegistry::registerScreen(ScreenIds::ledgerVoucherPresentation,
                                 QUrl(u"qrc:/Velmora/Drilldown/LedgerVoucherPresentation.qml"_s), u"Voucher"_s);
}
