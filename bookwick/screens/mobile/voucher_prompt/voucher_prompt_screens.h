#pragma once
// Registers the voucher prompt's view for the id the phone's add-voucher road names.
void registerVoucherPromptScreens();
