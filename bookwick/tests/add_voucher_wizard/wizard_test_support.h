#pragma once
// A wizard state over scripted masters: the settings store's company, the cloud's reply, the local row.
#include "kits/base/app_brightness.h"
#include "kits/base/font_scale_notifier.h"
#include "models/voucher_masters.h"
#include "screens/home/add_voucher_wizard/add_voucher_wizard_screen_state.h"
#include "tests/support/test_support.h"

#include <nlohmann/json.hpp>

#include <QSize>
#include <memory>
#include <vector>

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

struct WizardLook {
  bool dark;
  double scale;
  QSize size;
  QString tag;  // as 1280x800_light_x1.0
};

// Light then dark, text scale 1.0 then 1.3, the desktop then the phone size, the last changing fastest.
inline std::vector<WizardLook> wizardLooks() {
  std::vector<WizardLook> looks;
  for (bool dark : {false, true})
    for (double scale : {1.0, 1.3})
      for (QSize size : {QSize(1280, 800), QSize(390, 844)})
        looks.push_back({dark, scale, size,
                         QStringLiteral("%1x%2_%3_x%4").arg(size.width()).arg(size.height()).arg(dark ? "dark" : "light").arg(scale, 0, 'f', 1)});
  return looks;
}

// The app's brightness and text scale of a look.
inline void useWizardLook(bool dark, double scale) {
  AppBrightness::instance().set(dark ? AppBrightness::Brightness::Dark : AppBrightness::Brightness::Light);
  testing_support::run(FontScaleNotifier::instance().setScale(scale));
}

}  // namespace wizard_test
