#pragma once
// The phone-voucher inbox page, registered for the sync page's "Pending Vouchers" row.
#include "screens/home/voucher_inbox/voucher_inbox_services.h"

void registerVoucherInboxScreens(VoucherInboxServicesPtr services = std::make_shared<VoucherInboxServices>());
