/*
 * Leaves the build it is given untouched: the function bodies are empty.
 */
#include "widgets/universal_drilldown/voucher/voucher_detail_build.h"

void buildLedgerLines(VoucherBuild&) {}

void buildItems(VoucherBuild&) {}

void buildTaxBreakupAndSummary(VoucherBuild&) {}

