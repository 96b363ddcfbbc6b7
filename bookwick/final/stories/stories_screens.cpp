#include "final/stories/stories_screens.h"

#include "kits/base/navigator.h"
#include "final/stories/stories_screen_ids.h"
#include "kits/base/screen_registry.h"

#include <QJsonDocument>
#include <QUrl>

void registerStoriesScreens() {
  declareStoriesScreenIds();
  ScreenRegistry::registerScreen(ScreenIds::billDueDateJourney,
                                 QUrl(QStringLiteral("qrc:/Velmora/Final/Stories/BillDueDateJourneyScreen.qml")),
                                 QStringLiteral("Bill due date journey"));
  ScreenRegistry::registerScreen(ScreenIds::billHabitHistory,
                                 QUrl(QStringLiteral("qrc:/Velmora/Final/Stories/BillHabitHistoryScreen.qml")),
                                 QStringLiteral("Bills behind payment habit"));
  ScreenRegistry::registerScreen(ScreenIds::ledgerPartyMonthDrill,
                                 QUrl(QStringLiteral("qrc:/Velmora/Final/Stories/LedgerPartyMonthDrill.qml")),
                                 QStringLiteral("Ledger drill"));
  ScreenRegistry::registerScreen(ScreenIds::ledgerStorySheet, QUrl(QStringLiteral("qrc:/Velmora/Final/Stories/LedgerStorySheet.qml")),
                                 QStringLiteral("Ledger Story"));
}

void BillJourneyLinks::open(const QVariantMap& properties) const {
  QVariantMap p = properties;
  if (p.value(QStringLiteral("journey")).typeId() != QMetaType::QString)
    p.insert(QStringLiteral("journey"), QString::fromUtf8(QJsonDocument::fromVariant(p.value(QStringLiteral("journey"))).toJson(QJsonDocument::Compact)));
  Navigator::instance().open(ScreenIds::billDueDateJourney, p);
}
