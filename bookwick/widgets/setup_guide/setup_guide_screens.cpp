/*
 * Installs, as the shared SetupGuideDoor, an object whose open() forwards to the set-up guide
 * dialog and builds the guide's services from the account service passed in each call.
 */
#include "widgets/setup_guide/setup_guide_screens.h"

#include "kits/company/setup_guide_door.h"
#include "widgets/setup_guide/setup_guide_dialog.h"

namespace {
class SetupGuideDialogDoor final : public SetupGuideDoor {
 public:
  QCoro::Task<void> open(DialogHost* host, std::function<void()> onCompaniesChanged, AccountService& accounts) override {
    return showSetupGuideDialog(host, std::move(onCompaniesChanged), SetupGuideServices::over(accounts));
  }
};
}  // namespace

void registerSetupGuideScreens() { setSetupGuideDoor(std::make_shared<SetupGuideDialogDoor>()); }
