/*
 * Lets the user choose the party ledger and fill in the billing, reference and ship-to fields, all
 * of which live in the wizard's draft. Getters read the draft directly and put placeholder text
 * where an optional value is missing. Plain text setters go through store(), which skips unchanged
 * values and otherwise writes and refreshes. The pickers are coroutines that write only if
 * something was picked and the step and wizard are still there after the wait.
 */
#include "screens/mobile/wizard_party_step.h"

#include "core/async.h"
#include "screens/mobile/mobile_add_voucher_wizard_screen.h"

#include <QPointer>

namespace vd = voucher_draft;

namespace {

const QString kWizardPartyLogPrefix = QStringLiteral("[VOUCHER_WIZARD] ");

// Stores a typed text in the record; the figures and marks follow.
void store(MobileAddVoucherWizardScreenState* w, QString vd::VoucherDraft::*field, const QString& text) {
  if (w->draft().*field == text) return;
  w->editDraft().*field = text;
  w->refresh();
}

}  // namespace

// Connects the step's general changed signal to the grouped ones the properties announce. No
// method here emits a group signal itself, so without this line the bindings would not hear of
// updates.
WizardPartyStepState::WizardPartyStepState(MobileAddVoucherWizardScreenState* wizard) : WizardStepState(wizard) {
  groups_.follow<WizardPartyStepState>(this, &WizardPartyStepState::changed);
}

// The voucher kind decides the group named in the label: sales types show debtors, and whatever
// else is in the draft shows creditors.
QString WizardPartyStepState::pickerLabel() const {
  return QStringLiteral("Party ledger  ·  ") +
         (vd::isSalesType(wizard()->draft()) ? QStringLiteral("Sundry Debtors") : QStringLiteral("Sundry Creditors"));
}

QString WizardPartyStepState::partyText() const {
  const auto& p = wizard()->draft().partyLedger;
  return p ? p->name : QStringLiteral("Select ledger");
}

bool WizardPartyStepState::hasParty() const { return wizard()->draft().partyLedger.has_value(); }
bool WizardPartyStepState::partyBad() const { return wizard()->isFlagged(QStringLiteral("party")); }
bool WizardPartyStepState::billWise() const {
  const auto& p = wizard()->draft().partyLedger;
  return p && p->isBillWise;
}

// The dash covers two cases, no party chosen and a party without a GSTIN. The party is tested
// first because the second test reads through it.
QString WizardPartyStepState::gstinText() const {
  const auto& p = wizard()->draft().partyLedger;
  return p && p->gstin ? *p->gstin : QStringLiteral("—");
}

QString WizardPartyStepState::stateText() const {
  const auto& p = wizard()->draft().partyLedger;
  return p && p->mailingState ? *p->mailingState : QStringLiteral("—");
}

// Unlike the GSTIN and the state, a missing party gives an empty text here, not a dash.
QString WizardPartyStepState::groupText() const {
  const auto& p = wizard()->draft().partyLedger;
  return p ? p->parent : QString();
}

QString WizardPartyStepState::buyerName() const { return wizard()->draft().buyerName; }
void WizardPartyStepState::setBuyerName(const QString& text) { store(wizard(), &vd::VoucherDraft::buyerName, text); }
QString WizardPartyStepState::buyerAddress() const { return wizard()->draft().buyerAddress; }
void WizardPartyStepState::setBuyerAddress(const QString& text) {
  store(wizard(), &vd::VoucherDraft::buyerAddress, text);
}

// The placeholder is display text only and is not stored, so placeMuted() tests the optional
// itself rather than comparing texts.
QString WizardPartyStepState::placeText() const {
  return wizard()->draft().placeOfSupply.value_or(QStringLiteral("Select state"));
}
bool WizardPartyStepState::placeMuted() const { return !wizard()->draft().placeOfSupply.has_value(); }
QString WizardPartyStepState::registrationType() const { return wizard()->draft().gstRegistrationType; }

QString WizardPartyStepState::billWiseLine() const {
  return billWise() ? QStringLiteral("This ledger is bill-wise in Tally — a reference is mandatory")
                    : QStringLiteral("This ledger is not bill-wise — no reference is sent");
}

QStringList WizardPartyStepState::billTypes() const { return vd::billTypes(); }
QString WizardPartyStepState::billType() const { return wizard()->draft().billType; }
QString WizardPartyStepState::billName() const { return wizard()->draft().billName; }

void WizardPartyStepState::setBillName(const QString& text) {
  // This check cannot be left to store(): by then the edited flag would already be set, and
  // writing back the same name would count as typing.
  if (text == wizard()->draft().billName) return;
  // Set before store(), because store() ends in refresh() and the refresh should already see the
  // name as edited.
  wizard()->editDraft().billNameEdited = true;
  store(wizard(), &vd::VoucherDraft::billName, text);
}

bool WizardPartyStepState::billNameBad() const { return wizard()->isFlagged(QStringLiteral("billName")); }
bool WizardPartyStepState::shipSame() const { return wizard()->draft().shipSameAsBill; }
QString WizardPartyStepState::consigneeName() const { return wizard()->draft().consigneeName; }
void WizardPartyStepState::setConsigneeName(const QString& text) {
  store(wizard(), &vd::VoucherDraft::consigneeName, text);
}
QString WizardPartyStepState::consigneeAddress() const { return wizard()->draft().consigneeAddress; }
void WizardPartyStepState::setConsigneeAddress(const QString& text) {
  store(wizard(), &vd::VoucherDraft::consigneeAddress, text);
}
QString WizardPartyStepState::consigneeGstin() const { return wizard()->draft().consigneeGstin; }
void WizardPartyStepState::setConsigneeGstin(const QString& text) {
  store(wizard(), &vd::VoucherDraft::consigneeGstin, text);
}

void WizardPartyStepState::setBillType(const QString& type) {
  // A type outside the known list is dropped silently, leaving the draft as it was.
  if (!vd::billTypes().contains(type)) return;
  store(wizard(), &vd::VoucherDraft::billType, type);
}

// Goes through the draft helper instead of setting the flag directly. There is no check for an
// unchanged value, so each call refreshes.
void WizardPartyStepState::setShipSame(bool on) {
  vd::setShipSameAsBill(wizard()->editDraft(), on);
  wizard()->refresh();
}

void WizardPartyStepState::pickParty() { launchAndLog(pickPartyFlow(), kWizardPartyLogPrefix); }
void WizardPartyStepState::pickPlace() { launchAndLog(pickPlaceFlow(), kWizardPartyLogPrefix); }
void WizardPartyStepState::pickRegistration() { launchAndLog(pickRegistrationFlow(), kWizardPartyLogPrefix); }

QCoro::Task<void> WizardPartyStepState::pickPartyFlow() {
  QPointer<WizardPartyStepState> self(this);
  MobileAddVoucherWizardScreenState* w = wizard();
  // Built side by side with the picker rows, since the picker answers with a row index. If the
  // ledgers are A, B, C and B is not an invoice party, index 1 means C here but B in the draft's
  // list. Being a copy, it also stays valid if the draft's ledgers change during the wait.
  QList<vd::LedgerRow> offered;
  std::vector<WizardPickItem> items;
  for (const auto& l : w->draft().ledgers) {
    if (!vd::isInvoiceParty(l)) continue;
    offered.append(l);
    items.push_back({l.name, MobileAddVoucherWizardScreenState::partySecondLine(l)});
  }
  auto pick = w->pickSheet(QStringLiteral("Party ledger"), std::move(items));
  const std::optional<int> chosen = co_await std::move(pick);
  if (!chosen || !self || !ScreenState::stillShown(QPointer<ScreenState>(self->wizard()))) co_return;
  // Fetched again after the checks, so the raw pointer taken before the wait is not relied on.
  w = self->wizard();
  // Applies the ledger as a whole through the helper, along with the voucher day as it stands now,
  // not as it was when the picker opened.
  vd::applyPartyLedger(w->editDraft(), offered.at(*chosen), w->voucherDay());
  w->refresh();
}

QCoro::Task<void> WizardPartyStepState::pickPlaceFlow() {
  QPointer<WizardPartyStepState> self(this);
  auto pick = wizard()->pickString(QStringLiteral("Place of supply"), vd::placesOfSupply());
  const std::optional<QString> place = co_await std::move(pick);
  if (!place || !self || !ScreenState::stillShown(QPointer<ScreenState>(self->wizard()))) co_return;
  // Written directly because the field is an optional, while store() takes plain text fields only.
  self->wizard()->editDraft().placeOfSupply = *place;
  self->wizard()->refresh();
}

QCoro::Task<void> WizardPartyStepState::pickRegistrationFlow() {
  QPointer<WizardPartyStepState> self(this);
  auto pick = wizard()->pickString(QStringLiteral("GST registration type"), vd::gstRegistrationTypes());
  const std::optional<QString> type = co_await std::move(pick);
  if (!type || !self || !ScreenState::stillShown(QPointer<ScreenState>(self->wizard()))) co_return;
  // Picking the type already set changes nothing, as store() returns before the refresh.
  store(self->wizard(), &vd::VoucherDraft::gstRegistrationType, *type);
}
