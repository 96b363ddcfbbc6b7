#pragma once
// The drilldown's pages in the registry: the voucher door (universalVoucherDrilldown runs the entry over the
// screen that opened it) and the ledger-centred voucher page.
void registerDrilldownScreens();
