// The wizard's page offscreen, registered on its screen id with scripted masters.
#include "screens/home/add_voucher_wizard/add_voucher_wizard_screens.h"
#include "screens/kit/screen_registry.h"
#include "final/question_bank/question_bank_screen_ids.h"
#include "tests/add_voucher_wizard/wizard_test_support.h"
#include "tests/support/qml_harness.h"

#include <QQuickItem>
#include <gtest/gtest.h>

namespace wizard_frame_test {

using namespace wizard_test;

struct Page {
  QmlHarness h;
  QObject* root = nullptr;
  AddVoucherWizardScreenState* state = nullptr;

  Page(const std::shared_ptr<Script>& script, QSize size = QSize(1280, 800)) {
    registerAddVoucherWizardScreens(scripted(script));
    const auto view = ScreenRegistry::viewFor(ScreenIds::addVoucherWizard);
    if (!view) return;
    root = h.load(*view, {}, size, ScreenRegistry::setupFor(ScreenIds::addVoucherWizard));
    if (!root) return;
    state = qobject_cast<AddVoucherWizardScreenState*>(root->property("screenState").value<QObject*>());
    h.settleUntil([this] { return state && !state->loading(); });
    h.settle();
  }
  QQuickItem* item(const char* name) const { return qobject_cast<QQuickItem*>(h.find(QString::fromLatin1(name))); }
};

TEST(WizardFrameCases, LoadFailureShowsItsSentenceAndRetryLoads) {
  auto script = std::make_shared<Script>();
  script->companyGuid = std::nullopt;
  Page page(script);
  ASSERT_NE(page.state, nullptr) << page.h.warnings().join('\n').toStdString();
  ASSERT_TRUE(page.item("wizardError")->isVisible());
  EXPECT_EQ(page.h.find("wizardErrorText")->property("text").toString(),
            "No company selected. Please pick a company in Settings first.");
  EXPECT_FALSE(page.item("wizardCompany")->isVisible());

  script->companyGuid = QStringLiteral("c1");
  script->masters = Json::parse(R"({"company": {"company_name": "Velmora Traders"}})");
  QMetaObject::invokeMethod(page.h.find("wizardRetry"), "clicked");
  page.h.settleUntil([&] { return page.state->ready(); });
  page.h.settle();
  EXPECT_FALSE(page.item("wizardError")->isVisible());
  EXPECT_TRUE(page.item("wizardCompany")->isVisible());
  EXPECT_EQ(page.h.find("wizardCompany")->property("text").toString(), "Velmora Traders");
  EXPECT_TRUE(page.h.warnings().isEmpty()) << page.h.warnings().join('\n').toStdString();
}

}  // namespace wizard_frame_test
