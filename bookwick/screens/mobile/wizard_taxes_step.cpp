/*
 * Turns the wizard's draft and its computed figures into row lists for QML, and carries the user's
 * edits back into the draft. Edits go through editDraft() and end with refresh(); the rows are
 * never edited in place but remade by rebuild() when the wizard signals a change. Charge lines are
 * addressed by position, which shifts when a line is removed, so a parallel list of ids gives each
 * line a lasting identity. The ledger pickers are coroutines that wait for a choice and must
 * recheck the step, the screen and, for a charge, the line before they write.
 */
#include "screens/mobile/wizard_taxes_step.h"

#include "core/async.h"
#include "screens/mobile/mobile_add_voucher_wizard_screen.h"

#include <QPointer>
#include <algorithm>
#include <cmath>

namespace vd = voucher_draft;

namespace {

const QString kWizardTaxesLogPrefix = QStringLiteral("[VOUCHER_WIZARD] ");

}  // namespace

WizardTaxesStepState::WizardTaxesStepState(MobileAddVoucherWizardScreenState* wizard)
    : WizardStepState(wizard),
      buckets_(new KeyedListModel<WizardBucketRow>({{"bucketKey", &WizardBucketRow::key},
                                                    {"rate", &WizardBucketRow::rate},
                                                    {"taxable", &WizardBucketRow::taxable},
                                                    {"tax", &WizardBucketRow::tax}},
                                                   [](const WizardBucketRow& r) { return r.key; }, this)),
      charges_(new KeyedListModel<WizardChargeRow>({{"chargeKey", &WizardChargeRow::key},
                                                    {"position", &WizardChargeRow::position},
                                                    {"ledgerText", &WizardChargeRow::ledgerText},
                                                    {"ledgerMuted", &WizardChargeRow::ledgerMuted},
                                                    {"sideText", &WizardChargeRow::sideText},
                                                    {"gstText", &WizardChargeRow::gstText},
                                                    {"inGstBase", &WizardChargeRow::inGstBase},
                                                    {"amountText", &WizardChargeRow::amountText},
                                                    {"bad", &WizardChargeRow::bad}},
                                                   [](const WizardChargeRow& r) { return r.key; }, this)),
      ledgers_(new KeyedListModel<WizardTaxLedgerRow>({{"fieldKey", &WizardTaxLedgerRow::key},
                                                       {"label", &WizardTaxLedgerRow::label},
                                                       {"value", &WizardTaxLedgerRow::value},
                                                       {"muted", &WizardTaxLedgerRow::muted},
                                                       {"bad", &WizardTaxLedgerRow::bad}},
                                                      [](const WizardTaxLedgerRow& r) { return r.key; }, this)) {}

QString WizardTaxesStepState::supplyTitle() const {
  return wizard()->figures().intraState ? QStringLiteral("Intra-state supply — CGST + SGST")
                                        : QStringLiteral("Inter-state supply — IGST");
}

QString WizardTaxesStepState::supplyRoute() const {
  const vd::VoucherDraft& d = wizard()->draft();
  // A state that is unset, empty or only spaces shows as a dash, so the route keeps both its ends
  // around the arrow.
  const auto shown = [](const std::optional<QString>& s) {
    const QString t = s.value_or(QString()).trimmed();
    return t.isEmpty() ? QStringLiteral("—") : t;
  };
  return shown(d.companyState) + QStringLiteral(" → ") + shown(d.placeOfSupply);
}

QString WizardTaxesStepState::taxableText() const { return vd::money(wizard()->figures().taxableTotal); }
QString WizardTaxesStepState::gstLabel() const {
  return wizard()->figures().intraState ? QStringLiteral("CGST + SGST") : QStringLiteral("IGST");
}
QString WizardTaxesStepState::gstText() const { return vd::money(wizard()->figures().gstTotal); }
QString WizardTaxesStepState::totalText() const { return vd::money(wizard()->figures().roundedTotal); }
bool WizardTaxesStepState::applyRoundOff() const { return wizard()->draft().applyRoundOff; }
QString WizardTaxesStepState::roundOffText() const { return vd::money(wizard()->figures().roundOffDelta); }

QString WizardTaxesStepState::bucketRate(double rate) {
  const bool whole = rate == std::floor(rate);
  return QString::number(rate, 'f', whole ? 0 : 2) + QLatin1Char('%');
}

bool WizardTaxesStepState::isDutiesAndTaxes(const vd::LedgerRow& ledger) {
  return vd::inGroups(ledger, {QStringLiteral("Duties & Taxes")});
}

// The last three groups are accepted for both kinds of voucher. Only the first two follow the
// type: incomes for a sales-type draft, expenses for the rest.
bool WizardTaxesStepState::isChargeLedgerAllowed(const vd::VoucherDraft& d, const vd::LedgerRow& ledger) {
  if (vd::isSalesType(d))
    return vd::inGroups(ledger, {"Direct Incomes", "Indirect Incomes", "Duties & Taxes", "Current Assets",
                                 "Current Liabilities"});
  return vd::inGroups(ledger, {"Direct Expenses", "Indirect Expenses", "Duties & Taxes", "Current Assets",
                               "Current Liabilities"});
}

// Brings ids_ to the length of the draft's charges by adding or dropping at the end only. It
// cannot tell which line went, so whoever removes one from the middle must also remove its id.
// Numbers are not reused: with ids 1, 2, 3, removing the second line leaves 1, 3 and the next line
// gets 4.
void WizardTaxesStepState::syncIds() {
  const qsizetype n = wizard()->draft().charges.size();
  while (ids_.size() < n) ids_.append(nextId_++);
  while (ids_.size() > n) ids_.removeLast();
}

void WizardTaxesStepState::addChargeLine() {
  // Has to run before the append: the id added below then belongs to the new line, and both lists
  // grow by one.
  syncIds();
  vd::ChargeLine c;
  // rebuild() reads isDebit equal to the sales flag as a reduction, so the opposite value makes
  // the new line an addition for either type.
  c.isDebit = !vd::isSalesType(wizard()->draft());
  c.inGstBase = true;
  wizard()->editDraft().charges.append(c);
  ids_.append(nextId_++);
  wizard()->refresh();
  // The new line was appended, so it is the last position.
  pickChargeLedger(int(wizard()->draft().charges.size()) - 1);
}

void WizardTaxesStepState::removeCharge(int position) {
  if (position < 0 || position >= wizard()->draft().charges.size()) return;
  // Evens the lists first, so that the position checked against the charges is also valid in ids_.
  syncIds();
  wizard()->editDraft().charges.removeAt(position);
  // Must come before refresh(). If rebuild() found one id too many, syncIds() would drop the last
  // one, and the lines after the removed one would take over their neighbours' ids.
  ids_.removeAt(position);
  wizard()->refresh();
}

void WizardTaxesStepState::flipChargeSide(int position) {
  if (position < 0 || position >= wizard()->draft().charges.size()) return;
  auto& c = wizard()->editDraft().charges[position];
  c.isDebit = !c.isDebit;
  wizard()->refresh();
}

void WizardTaxesStepState::flipChargeGst(int position) {
  if (position < 0 || position >= wizard()->draft().charges.size()) return;
  auto& c = wizard()->editDraft().charges[position];
  c.inGstBase = !c.inGstBase;
  wizard()->refresh();
}

void WizardTaxesStepState::setChargeAmount(int position, const QString& text) {
  if (position < 0 || position >= wizard()->draft().charges.size()) return;
  const QString kept = vd::numericFilter(text);
  auto& c = wizard()->editDraft().charges[position];
  // Compares the filtered text, so a keystroke the filter drops causes no refresh: with "12.5"
  // stored, "12.5x" ends here.
  if (c.amountText == kept) return;
  c.amountText = kept;
  // The text is kept for showing back in the row and the number for the figures; both are set
  // together so that they agree.
  c.amount = vd::readNumber(kept);
  wizard()->refresh();
}

void WizardTaxesStepState::pickChargeLedger(int position) { launchAndLog(pickChargeLedgerFlow(position), kWizardTaxesLogPrefix); }

QCoro::Task<void> WizardTaxesStepState::pickChargeLedgerFlow(int position) {
  // The step can be destroyed while the sheet is open. After the wait, members are reached through
  // this pointer and not through `this`.
  QPointer<WizardTaxesStepState> self(this);
  if (position < 0 || position >= wizard()->draft().charges.size()) co_return;
  syncIds();
  // Remembers the line by id because its position may change during the wait. With ids 1, 2, 3 and
  // the picker opened at position 2, removing position 0 moves id 3 to position 1, and the ledger
  // is written there.
  const quint64 id = ids_.at(position);
  MobileAddVoucherWizardScreenState* w = wizard();
  auto pick = w->pickLedger(QStringLiteral("Charge ledger"),
                            [w](const vd::LedgerRow& l) { return isChargeLedgerAllowed(w->draft(), l); });
  const std::optional<vd::LedgerRow> ledger = co_await std::move(pick);
  // Leaves the draft alone when nothing was picked, the step is gone or the screen is no longer
  // shown. The order matters: self is tested before it is used to reach the wizard.
  if (!ledger || !self || !ScreenState::stillShown(QPointer<ScreenState>(self->wizard()))) co_return;
  // Evens the lists again, so that an index found in ids_ is also a valid index into the charges.
  self->syncIds();
  const qsizetype at = self->ids_.indexOf(id);
  if (at < 0) co_return;  // the line went while the sheet was open
  self->wizard()->editDraft().charges[at].ledger = *ledger;
  self->wizard()->refresh();
}

void WizardTaxesStepState::pickLedger(const QString& key) { launchAndLog(pickLedgerFlow(key), kWizardTaxesLogPrefix); }

QCoro::Task<void> WizardTaxesStepState::pickLedgerFlow(QString key) {
  QPointer<WizardTaxesStepState> self(this);
  MobileAddVoucherWizardScreenState* w = wizard();
  // Holds which ledger of the draft to set, so the branches below differ only in what they choose
  // and one write after the wait serves them all.
  std::optional<vd::LedgerRow> vd::VoucherDraft::*field = nullptr;
  QString title;
  std::function<bool(const vd::LedgerRow&)> filter;
  if (key == QLatin1String("salesLedger")) {
    field = &vd::VoucherDraft::salesLedger;
    title = vd::isSalesType(w->draft()) ? QStringLiteral("Sales ledger") : QStringLiteral("Purchase ledger");
    filter = [w](const vd::LedgerRow& l) { return vd::isInvoiceAccount(w->draft(), l); };
  } else if (key == QLatin1String("cgst") || key == QLatin1String("sgst") || key == QLatin1String("igst")) {
    field = key == QLatin1String("cgst")   ? &vd::VoucherDraft::cgstLedger
            : key == QLatin1String("sgst") ? &vd::VoucherDraft::sgstLedger
                                           : &vd::VoucherDraft::igstLedger;
    title = key.toUpper() + QStringLiteral(" ledger");
    filter = &isDutiesAndTaxes;
  } else if (key == QLatin1String("roundoff")) {
    // Sets no filter, so pickLedger() receives an empty function for this field.
    field = &vd::VoucherDraft::roundOffLedger;
    title = QStringLiteral("Round-off ledger");
  } else {
    // An unknown key stops here, before a picker opens and before the null member pointer could be
    // used.
    co_return;
  }
  auto pick = w->pickLedger(title, filter);
  const std::optional<vd::LedgerRow> ledger = co_await std::move(pick);
  // No search for a target is needed as with charges, since the member stays the same. A CGST
  // ledger picked while the supply turns inter-state is still stored, though its row is no longer
  // listed.
  if (!ledger || !self || !ScreenState::stillShown(QPointer<ScreenState>(self->wizard()))) co_return;
  self->wizard()->editDraft().*field = *ledger;
  self->wizard()->refresh();
}

void WizardTaxesStepState::setApplyRoundOff(bool on) {
  // Setting the value it already has ends here, without marking an edit or refreshing.
  if (on == applyRoundOff()) return;
  wizard()->editDraft().applyRoundOff = on;
  wizard()->refresh();
}

void WizardTaxesStepState::rebuild() {
  // The draft may have gained or lost charges elsewhere; the loop below needs an id for each of
  // them.
  syncIds();
  const vd::VoucherDraft& d = wizard()->draft();
  const vd::DraftFigures& f = wizard()->figures();

  // Sorts a copy, since the figures are read-only here; buckets of equal rate keep their order.
  QList<vd::TaxBucket> sorted = f.buckets;
  std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.rate < b.rate; });
  std::vector<WizardBucketRow> buckets;
  // The key is made from the rate itself, not from its rounded label. A taxable 1000 at 2.5 gives
  // the key "2.5", the label "2.50%" and a tax of 25.
  for (const auto& b : sorted)
    buckets.push_back({QString::number(b.rate, 'g', 12), bucketRate(b.rate), vd::money(b.taxable),
                       vd::money(b.taxable * b.rate / 100.0)});
  buckets_->setRows(std::move(buckets));

  const bool sales = vd::isSalesType(d);
  std::vector<WizardChargeRow> charges;
  for (int i = 0; i < d.charges.size(); ++i) {
    const vd::ChargeLine& c = d.charges.at(i);
    WizardChargeRow r;
    // Keyed by id, not by index, so a row stays the same row when an earlier line goes; only its
    // position changes, which the edit methods take.
    r.key = QString::number(ids_.at(i));
    r.position = i;
    r.ledgerText = c.ledger ? c.ledger->name : QStringLiteral("Select ledger");
    r.ledgerMuted = !c.ledger;
    r.sideText = c.isDebit == sales ? QStringLiteral("Reduces (Dr)") : QStringLiteral("Adds (Cr)");
    r.gstText = c.inGstBase ? QStringLiteral("IN GST BASE") : QStringLiteral("OUTSIDE GST");
    r.inGstBase = c.inGstBase;
    r.amountText = c.amountText;
    // Flags are named by the line's current index, such as "charge:0:amount"; a mark on either the
    // ledger or the amount marks the whole row.
    r.bad = wizard()->isFlagged(QStringLiteral("charge:%1:ledger").arg(i)) ||
            wizard()->isFlagged(QStringLiteral("charge:%1:amount").arg(i));
    charges.push_back(std::move(r));
  }
  charges_->setRows(std::move(charges));

  // The key has two uses: it looks up the flag here, and pickLedger() accepts the same string, so
  // a rename must be made in both places.
  const auto field = [this](const char* key, QString label, const std::optional<vd::LedgerRow>& ledger) {
    return WizardTaxLedgerRow{QString::fromLatin1(key), std::move(label),
                              ledger ? ledger->name : QStringLiteral("Select ledger"), !ledger.has_value(),
                              wizard()->isFlagged(QString::fromLatin1(key))};
  };
  std::vector<WizardTaxLedgerRow> ledgers;
  ledgers.push_back(field("salesLedger", sales ? QStringLiteral("Sales ledger") : QStringLiteral("Purchase ledger"),
                          d.salesLedger));
  // Only the rows for the present kind of supply are listed. The ledgers of the other kind stay in
  // the draft and show again if the supply changes back.
  if (f.intraState) {
    ledgers.push_back(field("cgst", QStringLiteral("CGST ledger"), d.cgstLedger));
    ledgers.push_back(field("sgst", QStringLiteral("SGST ledger"), d.sgstLedger));
  } else {
    ledgers.push_back(field("igst", QStringLiteral("IGST ledger"), d.igstLedger));
  }
  ledgers.push_back(field("roundoff", QStringLiteral("Round-off ledger"), d.roundOffLedger));
  ledgers_->setRows(std::move(ledgers));
}
