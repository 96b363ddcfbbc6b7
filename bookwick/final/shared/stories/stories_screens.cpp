/*
 * Ties two screen ids to the QML page and the title they are registered with; it has to run before
 * either page is opened through the registry by its id.
 */
#include "final/shared/stories/stories_screens.h"

#include "screens/kit/screen_ids.h"
#include "screens/kit/screen_registry.h"

#include <QUrl>

void registerStoriesScreens() {
  ScreenRegistry::registerScreen(ScreenIds::billDueDateJourney,
                                 QUrl(QStringLiteral("qrc:/Velmora/Final/Stories/BillDueDateJourneyScreen.qml")),
                                 QStringLiteral("Bill due date journey"));
  ScreenRegistry::registerScreen(ScreenIds::billHabitHistory,
                                 QUrl(QStringLiteral("qrc:/Velmora/Final/Stories/BillHabitHistoryScreen.qml")),
                                 QStringLiteral("Bills behind payment habit"));
}
