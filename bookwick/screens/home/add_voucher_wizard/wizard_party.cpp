// The party step of an invoice: whom it is for, what the ledger master brings along, the buyer and consignee
// texts and the bill-wise reference.
#include "screens/home/add_voucher_wizard/add_voucher_wizard_screen_state.h"
#include "screens/home/add_voucher_wizard/wizard_classification.h"
#include "screens/home/add_voucher_wizard/wizard_search_sheet.h"
#include "services/gst/gst_filing.h"

namespace {

// Counts blank text as missing: "  " gives nothing. Text with content comes back as it is, with
// its outer spaces.
std::optional<QString> filled(const std::optional<QString>& text) {
  if (!text || text->trimmed().isEmpty()) return std::nullopt;
  return text;
}

QString orDash(const std::optional<QString>& text) { return filled(text).value_or(QStringLiteral("—")); }

}  // namespace

const QStringList& AddVoucherWizardScreenState::gstRegistrationTypes() {
  static const QStringList types = {"Regular", "Composition", "Consumer", "Unregistered", "Unknown"};
  return types;
}

// pickEntryBillTypeTask writes out the same four strings for the ledger lines, so a change to this
// list has to be made there as well.
const QStringList& AddVoucherWizardScreenState::billReferenceTypes() {
  static const QStringList types = {"New Ref", "Agst Ref", "On Account", "Advance"};
  return types;
}

// The chosen string is stored in the draft as it stands and goes into the payload.
// applyPartyLedger can also put a ledger's mailing state there, so the draft may hold a place that
// is not in this list.
const QStringList& AddVoucherWizardScreenState::placesOfSupply() {
  static const QStringList places = {
      "Andhra Pradesh", "Arunachal Pradesh", "Assam", "Bihar", "Chhattisgarh", "Goa", "Gujarat", "Haryana",
      "Himachal Pradesh", "Jharkhand", "Karnataka", "Kerala", "Madhya Pradesh", "Maharashtra", "Manipur",
      "Meghalaya", "Mizoram", "Nagaland", "Odisha", "Punjab", "Rajasthan", "Sikkim", "Tamil Nadu", "Telangana",
      "Tripura", "Uttar Pradesh", "Uttarakhand", "West Bengal", "Andaman and Nicobar Islands", "Chandigarh",
      "Dadra and Nagar Haveli and Daman and Diu", "Delhi", "Jammu and Kashmir", "Ladakh", "Lakshadweep",
      "Puducherry"};
  return places;
}

QString AddVoucherWizardScreenState::partyCaption() const {
  return QStringLiteral("Party ledger  ·  ") +
         (isSalesType() ? QStringLiteral("Sundry Debtors") : QStringLiteral("Sundry Creditors"));
}

QString AddVoucherWizardScreenState::partyText() const {
  return draft_.partyLedger ? draft_.partyLedger->name : QStringLiteral("Select ledger");
}

QString AddVoucherWizardScreenState::placeText() const {
  return filled(draft_.placeOfSupply).value_or(QStringLiteral("Not set"));
}

// Uses the same test as placeText, so the muted look and "Not set" appear together, also for a
// place made of spaces.
bool AddVoucherWizardScreenState::placeMuted() const { return !filled(draft_.placeOfSupply); }

QString AddVoucherWizardScreenState::partyCardTitle() const {
  return draft_.partyLedger ? draft_.partyLedger->name : QStringLiteral("No party selected");
}

// The ledger's own registration type wins; gstRegType_ shows only when there is no party or its
// type is blank.
QString AddVoucherWizardScreenState::partyRegBadge() const {
  const auto own = draft_.partyLedger ? filled(draft_.partyLedger->gstRegistrationType) : std::nullopt;
  return own.value_or(gstRegType_).toUpper();
}

QString AddVoucherWizardScreenState::partyGstinText() const {
  return draft_.partyLedger ? orDash(draft_.partyLedger->gstin) : QStringLiteral("—");
}

QString AddVoucherWizardScreenState::partyStateText() const {
  return draft_.partyLedger ? orDash(draft_.partyLedger->mailingState) : QStringLiteral("—");
}

QString AddVoucherWizardScreenState::partyGroupText() const {
  return draft_.partyLedger ? orDash(draft_.partyLedger->parent) : QStringLiteral("—");
}

QString AddVoucherWizardScreenState::billWiseNote() const {
  return partyBillWise() ? QStringLiteral("This ledger is bill-wise in Tally — a reference is mandatory")
                         : QStringLiteral("This ledger is not bill-wise — no reference is sent");
}

// Takes over a chosen party and what its master record brings: buyer and consignee texts, place of
// supply, registration type and bill reference. Both the picker and the prompt fill come through
// here, so the two leave the same state behind.
void AddVoucherWizardScreenState::applyPartyLedger(const LedgerRow& row) {
  editDraft([&](Draft& d) {
    d.partyLedger = row;
    partyTexts_.buyerName = filled(row.mailingName).value_or(row.name);
    partyTexts_.buyerAddress = add_voucher_wizard::cleanAddressString(row.mailingAddress).value_or(QString());
    // Must follow the buyer texts, because the consignee is derived from them. With the flag off,
    // the consignee texts stay as they were.
    if (consigneeSameAsBuyer_) {
      const voucher_draft::ShipToLines ship = voucher_draft::shipToSameAsBill(partyTexts_.buyerName, partyTexts_.buyerAddress, row);
      partyTexts_.consigneeName = ship.name;
      partyTexts_.consigneeAddress = ship.address;
      partyTexts_.consigneeGstin = ship.gstin;
    }
    // Three outcomes: an overseas party clears the place, a home party with a mailing state sets
    // it, and a home party without one leaves the earlier place standing.
    if (gst_filing::isOverseasParty(row.mailingCountry))
      d.placeOfSupply.reset();
    else if (const auto state = filled(row.mailingState))
      d.placeOfSupply = state;
    gstRegType_ = filled(row.gstRegistrationType).value_or(QStringLiteral("Regular"));
    // The suggested reference is renewed with each bill-wise party until the user edits the name;
    // setBillRefNameText sets the flag that stops this.
    if (row.isBillWise && !billRefNameEdited_) d.billName = defaultBillRefName();
  });
  Q_EMIT billingChanged();
}

QCoro::Task<void> AddVoucherWizardScreenState::pickPartyLedger() {
  QPointer<ScreenState> self(this);
  auto* me = this;
  // Holds copies of the rows, so the picked index still refers to the list that was shown even if
  // draft_.ledgers changes while the sheet is open.
  QList<LedgerRow> offered;
  for (const auto& l : draft_.ledgers)
    if (isInvoicePartyLedger(l)) offered.append(l);
  QList<SheetItem> items;
  // One item per offered ledger in the same order; the index that comes back from the sheet relies
  // on this.
  for (const auto& l : offered) {
    QString subtitle = l.parent;
    if (l.isBillWise) subtitle += QStringLiteral(" · bill-wise");
    if (const auto gstin = filled(l.gstin)) subtitle += QStringLiteral(" · ") + *gstin;
    items.append({l.name, subtitle});
  }
  auto job = showSearchSheet(std::move(items), QStringLiteral("Party ledger"));
  const std::optional<int> picked = co_await std::move(job);
  // Besides a closed screen and a dismissed sheet, this rejects an index past the end before it is
  // used.
  if (!ScreenState::stillShown(self) || !picked || *picked >= offered.size()) co_return;
  me->applyPartyLedger(offered[*picked]);
}

// The pick overrides the place the party brought. Choosing a party afterwards can replace or clear
// it again, as applyPartyLedger decides.
QCoro::Task<void> AddVoucherWizardScreenState::pickPlaceOfSupply() {
  QPointer<ScreenState> self(this);
  auto* me = this;
  auto job = pickFromStrings(QStringLiteral("Place of supply"), placesOfSupply());
  const std::optional<QString> picked = co_await std::move(job);
  if (!ScreenState::stillShown(self) || !picked) co_return;
  me->editDraft([&](Draft& d) { d.placeOfSupply = *picked; });
}

QCoro::Task<void> AddVoucherWizardScreenState::pickGstRegType() {
  QPointer<ScreenState> self(this);
  auto* me = this;
  auto job = pickFromStrings(QStringLiteral("GST registration type"), gstRegistrationTypes());
  const std::optional<QString> picked = co_await std::move(job);
  if (!ScreenState::stillShown(self) || !picked) co_return;
  // The type is kept outside the draft, so the edit changes a member of the screen and leaves its
  // Draft argument unused.
  me->editDraft([&](Draft&) { me->gstRegType_ = *picked; });
}

// The typed texts are kept without a redraw of the step: the box being typed in holds them already.
void AddVoucherWizardScreenState::setBuyerNameText(const QString& text) {
  // Text equal to what is kept emits nothing, so writing the same value back ends here. The four
  // setters below keep the same rule.
  if (partyTexts_.buyerName == text) return;
  partyTexts_.buyerName = text;
  Q_EMIT billingChanged();
}

void AddVoucherWizardScreenState::setBuyerAddressText(const QString& text) {
  if (partyTexts_.buyerAddress == text) return;
  partyTexts_.buyerAddress = text;
  Q_EMIT billingChanged();
}

void AddVoucherWizardScreenState::setConsigneeNameText(const QString& text) {
  if (partyTexts_.consigneeName == text) return;
  partyTexts_.consigneeName = text;
  Q_EMIT billingChanged();
}

void AddVoucherWizardScreenState::setConsigneeAddressText(const QString& text) {
  if (partyTexts_.consigneeAddress == text) return;
  partyTexts_.consigneeAddress = text;
  Q_EMIT billingChanged();
}

void AddVoucherWizardScreenState::setConsigneeGstinText(const QString& text) {
  if (partyTexts_.consigneeGstin == text) return;
  partyTexts_.consigneeGstin = text;
  Q_EMIT billingChanged();
}

// Switching on copies the buyer into the consignee texts at once. Switching off leaves those texts
// in place as a starting point. With no party yet only the flag is kept, and applyPartyLedger does
// the copying when one is chosen.
void AddVoucherWizardScreenState::setConsigneeSameAsBuyer(bool same) {
  if (same && draft_.partyLedger) {
    const voucher_draft::ShipToLines ship =
        voucher_draft::shipToSameAsBill(partyTexts_.buyerName, partyTexts_.buyerAddress, *draft_.partyLedger);
    partyTexts_.consigneeName = ship.name;
    partyTexts_.consigneeAddress = ship.address;
    partyTexts_.consigneeGstin = ship.gstin;
  }
  consigneeSameAsBuyer_ = same;
  Q_EMIT billingChanged();
}

void AddVoucherWizardScreenState::setBillRefType(const QString& type) {
  if (draft_.billType == type) return;
  editDraft([&](Draft& d) { d.billType = type; });
}

void AddVoucherWizardScreenState::setBillRefNameText(const QString& text) {
  // Set before the comparison, so even confirming the suggested name counts as the user's own and
  // a later party no longer replaces it.
  billRefNameEdited_ = true;
  if (draft_.billName == text) return;
  editDraft([&](Draft& d) { d.billName = text; });
}
