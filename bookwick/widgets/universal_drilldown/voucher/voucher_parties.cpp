/*
 * Leaves the build it is given untouched: the function body is empty.
 */
#include "widgets/universal_drilldown/voucher/voucher_detail_build.h"

void buildParties(VoucherBuild&) {}

