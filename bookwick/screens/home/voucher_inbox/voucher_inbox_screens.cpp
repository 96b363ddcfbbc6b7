/*
 * Registers the phone-voucher page under its screen id, with its QML address, its title and the
 * services its state object is given; the ids are declared first because the registration names
 * one of them.
 */
#include "screens/home/voucher_inbox/voucher_inbox_screens.h"

#include "screens/desktop/desktop_screen_ids.h"
#include "screens/home/voucher_inbox/voucher_inbox_screen_state.h"
#include "kits/base/screen_registry.h"

#include <QUrl>

void registerVoucherInboxScreens(VoucherInboxServicesPtr services) {
  declareDesktopScreenIds();
  ScreenRegistry::registerScreen(ScreenIds::mobileVoucherInbox,
                                 QUrl(QStringLiteral("qrc:/Velmora/VoucherInbox/MobileVoucherInboxScreen.qml")),
                                 QStringLiteral("Mobile vouchers"),
                                 ScreenRegistry::givingServices<MobileVoucherInboxScreenState>(std::move(services)));
}
