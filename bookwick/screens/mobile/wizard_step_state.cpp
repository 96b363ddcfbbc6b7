/*
 * Relays the wizard's change signal to a step, which rebuilds before it tells its own listeners;
 * the constructor itself does not call rebuild().
 */
#include "screens/mobile/wizard_step_state.h"

#include "screens/mobile/mobile_add_voucher_wizard_screen.h"
#include "services/voucher_draft/draft_text.h"

WizardStepState::WizardStepState(MobileAddVoucherWizardScreenState* wizard) : QObject(wizard), wizard_(wizard) {
  connect(wizard, &MobileAddVoucherWizardScreenState::changed, this, [this] {
    rebuild();
    emit changed();
  });
}

QString WizardStepState::numericText(const QString& typed) { return voucher_draft::numericFilter(typed); }
