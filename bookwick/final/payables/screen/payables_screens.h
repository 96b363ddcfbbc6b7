#pragma once
// The payables area on its screen ids: the pushed pages of the payables views.
#include "final/payables/screen/payables_page_state.h"

void registerPayablesScreens(PayablesServicesPtr services = std::make_shared<PayablesServices>());
