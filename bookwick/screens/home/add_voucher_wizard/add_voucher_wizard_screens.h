#pragma once
// The desktop add-voucher wizard on its screen id, with the services its state calls outside itself.
#include "screens/home/add_voucher_wizard/add_voucher_wizard_screen_state.h"

void registerAddVoucherWizardScreens(AddVoucherWizardServicesPtr services = std::make_shared<AddVoucherWizardServices>());
