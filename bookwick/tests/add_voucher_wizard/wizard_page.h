#pragma once
// The whole wizard page as the screen registry opens it, over a script of books.
#include "final/question_bank/question_bank_screen_ids.h"
#include "kits/base/screen_registry.h"
#include "screens/home/add_voucher_wizard/add_voucher_wizard_screens.h"
#include "tests/add_voucher_wizard/wizard_test_support.h"
#include "tests/support/qml_harness.h"

#include <QSize>
#include <memory>

namespace wizard_test {

// The wizard's screens registered over a script that holds `masters`.
inline void registerWizardOver(Json masters) {
  auto script = std::make_shared<Script>();
  script->masters = std::move(masters);
  registerAddVoucherWizardScreens(scripted(script));
}

// The page drawn in `h` (animations stepped by hand) at `size`; null when it did not load.
inline QObject* loadWizardPage(QmlHarness& h, QSize size) {
  h.stepAnimations();
  const auto view = ScreenRegistry::viewFor(ScreenIds::addVoucherWizard);
  return view ? h.load(*view, {}, size, ScreenRegistry::setupFor(ScreenIds::addVoucherWizard)) : nullptr;
}

}  // namespace wizard_test
