#include "final/ledger_snapshot/screen/ledger_snapshot_screens.h"

#include "final/home/cash_bank/cash_bank_screen_ids.h"
#include "kits/base/screen_registry.h"

#include <QUrl>

void registerLedgerSnapshotScreens(CashBankLedgerServices services) {
  declareCashBankScreenIds();
  ScreenRegistry::registerScreen(ScreenIds::cashBankLedgerSnapshot,
                                 QUrl(QStringLiteral("qrc:/Velmora/Final/LedgerSnapshot/CashBankLedgerScreen.qml")),
                                 QStringLiteral("Cash and bank ledger"),
                                 ScreenRegistry::givingServices<CashBankLedgerScreenState>(std::move(services)));
}
