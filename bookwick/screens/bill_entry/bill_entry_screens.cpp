/*
 * Registers the bill-entry page under its id, which is declared first; no services are handed to
 * its state object.
 */
#include "screens/bill_entry/bill_entry_screens.h"

#include "screens/bill_entry/bill_entry_screen_ids.h"
#include "kits/base/screen_registry.h"

#include <QUrl>

void registerBillEntryScreens() {
  declareBillEntryScreenIds();
  ScreenRegistry::registerScreen(ScreenIds::billEntry, QUrl(QStringLiteral("qrc:/Velmora/BillEntry/BillEntryWebScreen.qml")),
                                 QStringLiteral("Read a bill"));
}
