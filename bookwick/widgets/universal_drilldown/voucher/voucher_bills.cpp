/*
 * Both builders leave the voucher build they are given unchanged.
 */
#include "widgets/universal_drilldown/voucher/voucher_detail_build.h"

void buildBillWiseBlock(VoucherBuild&) {}

void buildBillStatus(VoucherBuild&) {}

