#include "widgets/setup_guide/setup_guide_screens.h"

#include "kits/company/setup_guide_door.h"
#include "widgets/setup_guide/setup_guide_dialog.h"

void registerSetupGuideScreens() {
  setSetupGuideDoor([](DialogHost* host, std::function<void()> onCompaniesChanged, AccountService& accounts) {
    return showSetupGuideDialog(host, std::move(onCompaniesChanged), SetupGuideServices::over(accounts));
  });
}
