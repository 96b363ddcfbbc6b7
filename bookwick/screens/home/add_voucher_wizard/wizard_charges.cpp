// The taxes step of an invoice: the supply banner, the GST table by rate, and the extra charges below it.
#include "screens/home/add_voucher_wizard/add_voucher_wizard_screen_state.h"
#include "screens/home/add_voucher_wizard/wizard_classification.h"
#include "kits/base/keyed_list_model.h"

#include <algorithm>

using namespace voucher_draft;

namespace {

const QString kDash = QStringLiteral("—");

QString chargesOrDash(const std::optional<QString>& text) {
  return text && !text->trimmed().isEmpty() ? *text : kDash;
}

}  // namespace

// Creates both table models with this state as their parent. Rows are identified by their key, so
// a charge's key must stay with it when its index changes.
void AddVoucherWizardScreenState::makeTaxRows() {
  using C = ChargeTableRow;
  chargeRows_ = new KeyedListModel<C>(
      {{"rowKey", &C::key},         {"index", &C::index},           {"ledgerText", &C::ledgerText},
       {"effectText", &C::effectText}, {"tagText", &C::tagText},     {"amountText", &C::amountText},
       {"ledgerMuted", &C::ledgerMuted}, {"ledgerBad", &C::ledgerBad}, {"inGstBase", &C::inGstBase},
       {"flagged", &C::flagged},     {"odd", &C::odd}},
      [](const C& r) { return r.key; }, this);
  using G = GstTableRow;
  gstRows_ = new KeyedListModel<G>(
      {{"rowKey", &G::key},        {"rateText", &G::rateText}, {"taxableText", &G::taxableText},
       {"cgstText", &G::cgstText}, {"sgstText", &G::sgstText}, {"igstText", &G::igstText},
       {"lineTotalText", &G::lineTotalText}, {"odd", &G::odd}},
      [](const G& r) { return r.key; }, this);
}

// Rebuilds both lists in full from the draft. The null checks allow a call before the models have
// been made.
void AddVoucherWizardScreenState::refreshTaxRows() {
  if (chargeRows_) chargeRows_->setRows(chargeRowList());
  if (gstRows_) gstRows_->setRows(gstRowList());
}

KeyedListModelBase* AddVoucherWizardScreenState::chargeRows() const { return chargeRows_; }
KeyedListModelBase* AddVoucherWizardScreenState::gstRows() const { return gstRows_; }

// ---- the banner and the GST table ----

QString AddVoucherWizardScreenState::taxBannerTitle() const {
  return isIntraState() ? QStringLiteral("Intra-state supply — CGST + SGST apply")
                        : QStringLiteral("Inter-state supply — IGST applies");
}

QString AddVoucherWizardScreenState::taxBannerDetail() const {
  return QStringLiteral("Company state ") + chargesOrDash(draft_.companyState) + QStringLiteral("  →  place of supply ") +
         chargesOrDash(draft_.placeOfSupply) + QStringLiteral(". ") +
         (isIntraState() ? QStringLiteral("IGST is switched off") : QStringLiteral("CGST and SGST are switched off")) +
         QStringLiteral(" for this voucher.");
}

// Turns the tax buckets of the current figures into one row per bucket, lowest rate first. The
// sort works on a local copy, and buckets of equal rate keep their order.
std::vector<GstTableRow> AddVoucherWizardScreenState::gstRowList() const {
  const DraftFigures f = figures();
  QList<TaxBucket> buckets = f.buckets;
  std::stable_sort(buckets.begin(), buckets.end(), [](const TaxBucket& a, const TaxBucket& b) { return a.rate < b.rate; });
  std::vector<GstTableRow> rows;
  for (int i = 0; i < buckets.size(); ++i) {
    const TaxBucket& b = buckets[i];
    // The rate is a percentage, and within a state CGST and SGST take half each. For 1000 taxable
    // at 18, half is 90 and whole is 180, so the line total is 1180 in either case.
    const double half = b.taxable * b.rate / 200, whole = b.taxable * b.rate / 100;
    GstTableRow r;
    // Seventeen significant digits tell any two different doubles apart, so rates that look alike
    // once formatted still get different keys.
    r.key = QString::number(b.rate, 'g', 17);
    r.rateText = rateText(b.rate);
    r.taxableText = money(b.taxable);
    r.cgstText = r.sgstText = f.intraState ? money(half) : kDash;
    r.igstText = f.intraState ? kDash : money(whole);
    r.lineTotalText = money(b.taxable + whole);
    r.odd = i % 2 == 1;
    rows.push_back(std::move(r));
  }
  return rows;
}

// The cells follow the order of the row texts: label, taxable, CGST, SGST, IGST, total. The sums
// come from the figures, not from adding up the rows, and the tax that doesn't apply shows a dash
// as it does there.
QStringList AddVoucherWizardScreenState::gstTotalCells() const {
  const DraftFigures f = figures();
  return {QStringLiteral("Total"), money(f.taxableTotal), f.intraState ? money(f.cgstTotal) : kDash,
          f.intraState ? money(f.sgstTotal) : kDash, f.intraState ? kDash : money(f.igstTotal),
          money(f.taxableTotal + f.gstTotal)};
}

// ---- extra charges ----

std::vector<ChargeTableRow> AddVoucherWizardScreenState::chargeRowList() const {
  const bool sales = isSalesType();
  std::vector<ChargeTableRow> rows;
  for (int i = 0; i < draft_.charges.size(); ++i) {
    const ChargeLine& c = draft_.charges[i];
    // Prefix of the flag names for this charge, such as "charge:0:ledger". It is built from the
    // position, unlike the row key below, which belongs to the charge itself.
    const QString key = QStringLiteral("charge:%1:").arg(i);
    ChargeTableRow r;
    // value() yields an empty entry when the texts are shorter than the charges, where indexing
    // would run past the end.
    r.key = chargeTexts_.value(i).key;
    r.index = i;
    r.ledgerText = c.ledger ? c.ledger->name : QStringLiteral("Select ledger");
    r.ledgerMuted = !c.ledger;
    r.ledgerBad = bad(key + "ledger");
    r.effectText = c.isDebit == sales ? QStringLiteral("Reduces invoice (Dr)") : QStringLiteral("Adds to invoice (Cr)");
    r.inGstBase = c.inGstBase;
    r.tagText = c.inGstBase ? QStringLiteral("IN GST BASE") : QStringLiteral("OUTSIDE GST");
    r.amountText = chargeAmountText(i);
    // A fault in either field marks the whole row, while ledgerBad marks the ledger cell alone.
    r.flagged = r.ledgerBad || bad(key + "amount");
    r.odd = i % 2 == 1;
    rows.push_back(std::move(r));
  }
  return rows;
}

// Text kept from typing wins over the stored number, so the field is not reformatted under the
// user. Without such text, 12.5 shows as "12.50" and zero shows as empty.
QString AddVoucherWizardScreenState::chargeAmountText(int index) const {
  if (index < 0 || index >= draft_.charges.size()) return {};
  if (index < chargeTexts_.size()) return chargeTexts_[index].first;
  const double amount = draft_.charges[index].amount;
  return amount > 0 ? QString::number(amount, 'f', 2) : QString();
}

// The income or expense groups depend on the voucher's side; taxes, current assets and current
// liabilities are allowed on both.
bool AddVoucherWizardScreenState::isChargeLedgerAllowed(const LedgerRow& ledger) const {
  QStringList groups = isSalesType() ? QStringList{"Direct Incomes", "Indirect Incomes"}
                                     : QStringList{"Direct Expenses", "Indirect Expenses"};
  groups << "Duties & Taxes" << "Current Assets" << "Current Liabilities";
  return add_voucher_wizard::ledgerInAnyReservedGroup(ledger, groups);
}

// Adds an empty charge and opens the ledger sheet for it at once. The charge stays in the draft if
// the sheet is closed without a choice.
void AddVoucherWizardScreenState::addChargeLine() {
  syncLineTexts();
  ChargeLine line;
  // Credit on a sale and debit otherwise, so a new charge starts as one that adds to the invoice.
  line.isDebit = !isSalesType();
  line.inGstBase = true;
  line.amount = 0;
  // The text entry goes in before the draft edit, so the two lists match by index when the edit
  // takes effect.
  chargeTexts_.append({newLineKey(), QString(), QString()});
  editDraft([&](Draft& d) { d.charges.append(line); });
  launchAndLog(pickChargeLedger(int(draft_.charges.size()) - 1), QStringLiteral("[wizard] "));
}

QCoro::Task<void> AddVoucherWizardScreenState::pickChargeLedger(int index) {
  if (index < 0 || index >= draft_.charges.size()) co_return;
  syncLineTexts();
  // The key is taken before the wait because an index can go stale: if charge 0 is removed while
  // the sheet for charge 1 is open, the choice must land on index 0. If the charge itself is
  // removed, no key matches and the choice is dropped.
  const QString key = chargeTexts_[index].key;
  auto job = pickLedgerInto([this](const LedgerRow& l) { return isChargeLedgerAllowed(l); },
                            [this, key](const LedgerRow& l) {
                              // The charge may have moved or gone while the sheet was open.
                              for (int i = 0; i < chargeTexts_.size(); ++i)
                                if (chargeTexts_[i].key == key) editDraft([&](Draft& d) { d.charges[i].ledger = l; });
                            },
                            QStringLiteral("Charge ledger"));
  co_await std::move(job);
}

void AddVoucherWizardScreenState::flipChargeEffect(int index) {
  if (index < 0 || index >= draft_.charges.size()) return;
  editDraft([index](Draft& d) { d.charges[index].isDebit = !d.charges[index].isDebit; });
}

void AddVoucherWizardScreenState::flipChargeGstBase(int index) {
  if (index < 0 || index >= draft_.charges.size()) return;
  editDraft([index](Draft& d) { d.charges[index].inGstBase = !d.charges[index].inGstBase; });
}

// Returns the filtered text, even for an index out of range, so the caller can put back into the
// field exactly what was kept.
QString AddVoucherWizardScreenState::setChargeAmount(int index, const QString& typed) {
  const QString kept = numericFilter(typed);
  if (index < 0 || index >= draft_.charges.size()) return kept;
  syncLineTexts();
  // The text is stored before the draft changes, because chargeAmountText reads it first and would
  // otherwise give the old one to a refresh caused by the edit.
  chargeTexts_[index].first = kept;
  editDraft([&](Draft& d) { d.charges[index].amount = readNumber(kept); });
  return kept;
}

// Drops the text and the charge at the same index so the lists stay paired: removing 1 of three
// moves charge 2 to index 1 together with its text and key. All charge flags are cleared,
// including those of earlier charges.
void AddVoucherWizardScreenState::removeChargeLine(int index) {
  if (index < 0 || index >= draft_.charges.size()) return;
  syncLineTexts();
  chargeTexts_.removeAt(index);
  editDraft([index](Draft& d) {
    d.charges.removeAt(index);
    // The flags of later charges named their old places.
    d.flaggedFields.removeIf([](const QString& k) { return k.startsWith(QLatin1String("charge:")); });
  });
}
