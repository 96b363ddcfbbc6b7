/*
 * Ties the shell's assistant id to its QML page, title and state type, declaring the shell ids
 * before the registration uses one and moving the services into it.
 */
#include "final/ai_ask/ai_ask_screens.h"

#include "final/ai_ask/ai_ask_screen_state.h"
#include "kits/base/screen_registry.h"
#include "screens/shell/shell_screen_ids.h"

void registerAiAskScreens(AiAskScreenServicesPtr services) {
  declareShellScreenIds();
  ScreenRegistry::registerScreen(ScreenIds::assistant, QUrl(QStringLiteral("qrc:/Velmora/Final/AiAsk/AiAskScreen.qml")),
                                 QStringLiteral("Ask Velmora"),
                                 ScreenRegistry::givingServices<AiAskScreenState>(std::move(services)));
}
