// The wizard's figures: nothing is kept, each read works them out from the voucher as it stands, so a figure
// always agrees with the inputs.
#include "screens/home/add_voucher_wizard/add_voucher_wizard_screen_state.h"

bool AddVoucherWizardScreenState::isSalesType() const { return voucher_draft::isSalesType(draft_); }

bool AddVoucherWizardScreenState::isInventoryMode() const { return voucher_draft::isInventoryMode(draft_); }

bool AddVoucherWizardScreenState::invoicePostsStock() const { return voucher_draft::invoicePostsStock(draft_); }

bool AddVoucherWizardScreenState::isIntraState() const { return voucher_draft::isIntraState(draft_); }

voucher_draft::DraftFigures AddVoucherWizardScreenState::figures() const { return voucher_draft::computeFigures(draft_); }
