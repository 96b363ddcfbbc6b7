/*
 * Ties the wizard's screen id to its QML page, its title and a state factory that receives the
 * services, after the question bank's screen ids have been declared.
 */
#include "screens/home/add_voucher_wizard/add_voucher_wizard_screens.h"

#include "final/question_bank/question_bank_screen_ids.h"
#include "kits/base/screen_registry.h"

void registerAddVoucherWizardScreens(AddVoucherWizardServicesPtr services) {
  declareQuestionBankScreenIds();
  ScreenRegistry::registerScreen(ScreenIds::addVoucherWizard,
                                 QUrl(QStringLiteral("qrc:/Velmora/AddVoucherWizard/AddVoucherWizardScreen.qml")),
                                 QStringLiteral("Add Voucher"),
                                 ScreenRegistry::givingServices<AddVoucherWizardScreenState>(std::move(services)));
}
