#pragma once
// A wizard state over scripted masters: the settings store's company, the cloud's reply, the local row.
#include "models/voucher_masters.h"
#include "screens/home/add_voucher_wizard/add_voucher_wizard_screen_state.h"
#include "tests/support/test_support.h"

#include <nlohmann/json.hpp>

#include <memory>

namespace wizard_test {

struct Script {
  std::optional<QString> companyGuid = QStringLiteral("c1");
  Json masters = Json::object();
  std::optional<Json> localRow;
  std::exception_ptr cloudFailure;
  int fetches = 0;
};

// The script's company, local row and masters (as the cloud's masters call answers); the company Tally
// holds under the name is the script's.
class ScriptedWizardServices : public AddVoucherWizardServices {
 public:
  explicit ScriptedWizardServices(std::shared_ptr<Script> script)
      : AddVoucherWizardServices(makeCallRoute([script](QString, Json) -> QCoro::Task<Json> {
          ++script->fetches;
          if (script->cloudFailure) std::rethrow_exception(script->cloudFailure);
          co_return Json(script->masters);
        })),
        script_(std::move(script)) {}
  QCoro::Task<std::optional<QString>> selectedCompanyGuid() override {
    co_return std::optional<QString>(script_->companyGuid);
  }
  QCoro::Task<std::optional<Json>> localCompany(QString) override { co_return std::optional<Json>(script_->localRow); }
  QCoro::Task<WriteTargetCheck> checkTallyCompany(TargetCompany) override {
    co_return WriteTargetCheck{WriteTargetCheck::Verdict::same, {}};
  }

 private:
  std::shared_ptr<Script> script_;
};

inline AddVoucherWizardServicesPtr scripted(std::shared_ptr<Script> script) {
  return std::make_shared<ScriptedWizardServices>(std::move(script));
}

// Loaded, shown state over `script`.
inline std::unique_ptr<AddVoucherWizardScreenState> loaded(const std::shared_ptr<Script>& script) {
  auto state = std::make_unique<AddVoucherWizardScreenState>();
  state->setServices(scripted(script));
  state->setShown(true);
  testing_support::run(state->loadMasters());
  return state;
}

}  // namespace wizard_test
