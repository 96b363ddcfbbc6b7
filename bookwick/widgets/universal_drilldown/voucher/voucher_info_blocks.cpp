/*
 * Leaves the build it is given untouched: the function bodies are empty.
 */
#include "widgets/universal_drilldown/voucher/voucher_detail_build.h"

void buildMovementAndGstBlocks(VoucherBuild&) {}

void buildCostAndBankBlocks(VoucherBuild&) {}

void buildIdFields(VoucherBuild&) {}

