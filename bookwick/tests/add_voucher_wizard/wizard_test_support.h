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

inline AddVoucherWizardServices scripted(std::shared_ptr<Script> script) {
  AddVoucherWizardServices s;
  s.selectedCompanyGuid = [script]() -> QCoro::Task<std::optional<QString>> {
    co_return std::optional<QString>(script->companyGuid);
  };
  s.fetchMasters = [script](QString) -> QCoro::Task<VoucherMasters> {
    ++script->fetches;
    if (script->cloudFailure) std::rethrow_exception(script->cloudFailure);
    co_return VoucherMasters::fromJson(script->masters);
  };
  s.localCompany = [script](QString) -> QCoro::Task<std::optional<Json>> {
    co_return std::optional<Json>(script->localRow);
  };
  // The company Tally holds under the name is the script's.
  s.checkTallyCompany = [](TargetCompany) -> QCoro::Task<WriteTargetCheck> {
    co_return WriteTargetCheck{WriteTargetCheck::Verdict::same, {}};
  };
  return s;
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
