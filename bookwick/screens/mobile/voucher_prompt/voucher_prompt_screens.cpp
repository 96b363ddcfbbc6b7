/*
 * Declares the mobile screen ids before using one of them to tie a QML page and its label to the
 * screen registry.
 */
#include "screens/mobile/voucher_prompt/voucher_prompt_screens.h"

#include "kits/base/screen_registry.h"
#include "screens/mobile/mobile_screen_ids.h"

#include <QUrl>

void registerVoucherPromptScreens() {
  declareMobileScreenIds();
  ScreenRegistry::registerScreen(ScreenIds::mobileVoucherPrompt,
                                 QUrl(QStringLiteral("qrc:/Velmora/VoucherPrompt/VoucherPromptScreen.qml")),
                                 QStringLiteral("AI entry"));
}
