#pragma once
// The whole wizard page as the screen registry opens it, over a script of books.
#include "final/question_bank/question_bank_screen_ids.h"
#include "kits/base/screen_registry.h"
#include "screens/home/add_voucher_wizard/add_voucher_wizard_screens.h"
#include "tests/add_voucher_wizard/wizard_test_support.h"
#include "tests/support/qml_harness.h"

#include <QSize>
#include <functional>
#include <gtest/gtest.h>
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

// At each look (traced by its tag), the page over `masters` drawn in a fresh harness, its state ready, handed
// to `check`.
inline void atEachWizardLook(const Json& masters,
                             const std::function<void(QmlHarness&, AddVoucherWizardScreenState*, const WizardLook&)>& check) {
  for (const WizardLook& look : wizardLooks()) {
    SCOPED_TRACE(look.tag.toStdString());
    useWizardLook(look.dark, look.scale);
    registerWizardOver(masters);
    QmlHarness h;
    QObject* root = loadWizardPage(h, look.size);
    ASSERT_NE(root, nullptr) << h.warnings().join('\n').toStdString();
    auto* state = qobject_cast<AddVoucherWizardScreenState*>(root->property("screenState").value<QObject*>());
    ASSERT_NE(state, nullptr);
    ASSERT_TRUE(h.settleUntil([&] { return state->ready(); }));
    check(h, state, look);
  }
}

}  // namespace wizard_test
