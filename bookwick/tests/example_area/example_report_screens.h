#pragma once
// The example area's report: its ids (the ledger movement and the vouchers page named for later), its page and
// its question destination ("example_ledger_movement": the picked ledger's movement over the asked period).
#include <QString>

inline const QString kLedgerMovementDestination = QStringLiteral("example_ledger_movement");

void registerExampleReportScreens();
