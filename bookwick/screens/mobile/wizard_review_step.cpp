/*
 * Sums up the draft for a last look before posting: totals, one summary row for each earlier step,
 * and a list of checks with a pass mark. Nearly everything branches on isInventoryMode(), since an
 * invoice has party, items and taxes while other vouchers have debit and credit lines. rebuild()
 * reads the draft and its computed figures and refills both models; preChecks() works from what it
 * is handed and changes nothing.
 */
#include "screens/mobile/wizard_review_step.h"

#include "core/clock.h"
#include "screens/mobile/mobile_add_voucher_wizard_screen.h"
#include "services/gst/gst_filing.h"

#include <QLocale>
#include <cmath>

namespace vd = voucher_draft;

namespace {

// Month names follow the application's default locale; in English, 5 March 2025 reads 05-Mar-2025.
QString dayText(const QDateTime& date) { return QLocale().toString(date.date(), QStringLiteral("dd-MMM-yyyy")); }

}  // namespace

WizardReviewStepState::WizardReviewStepState(MobileAddVoucherWizardScreenState* wizard)
    : WizardStepState(wizard),
      summary_(new KeyedListModel<WizardSummaryRow>({{"sectionKey", &WizardSummaryRow::key},
                                                     {"stepIndex", &WizardSummaryRow::step},
                                                     {"title", &WizardSummaryRow::title},
                                                     {"text", &WizardSummaryRow::text}},
                                                    [](const WizardSummaryRow& r) { return r.key; }, this)),
      checks_(new KeyedListModel<WizardCheckRow>({{"checkKey", &WizardCheckRow::key},
                                                  {"text", &WizardCheckRow::text},
                                                  {"passed", &WizardCheckRow::passed}},
                                                 [](const WizardCheckRow& r) { return r.key; }, this)) {}

QString WizardReviewStepState::totalCaption() const {
  return vd::isInventoryMode(wizard()->draft()) ? QStringLiteral("INVOICE TOTAL") : QStringLiteral("VOUCHER TOTAL");
}

// An invoice shows the total after rounding; any other voucher shows its debit side.
QString WizardReviewStepState::totalText() const {
  const vd::DraftFigures& f = wizard()->figures();
  return vd::money(vd::isInventoryMode(wizard()->draft()) ? f.roundedTotal : f.drTotal);
}

// Labels and values are paired by position, so this list and totalValues() need the same order and
// length in each mode: three for an invoice, two otherwise.
QStringList WizardReviewStepState::totalLabels() const {
  if (!vd::isInventoryMode(wizard()->draft())) return {QStringLiteral("Debit total"), QStringLiteral("Credit total")};
  return {QStringLiteral("Taxable value"),
          wizard()->figures().intraState ? QStringLiteral("CGST + SGST") : QStringLiteral("IGST"),
          QStringLiteral("Round off")};
}

QStringList WizardReviewStepState::totalValues() const {
  const vd::DraftFigures& f = wizard()->figures();
  if (!vd::isInventoryMode(wizard()->draft())) return {vd::money(f.drTotal), vd::money(f.crTotal)};
  return {vd::money(f.taxableTotal), vd::money(f.gstTotal), vd::money(f.roundOffDelta)};
}

QString WizardReviewStepState::narration() const { return wizard()->narration(); }
void WizardReviewStepState::setNarration(const QString& text) { wizard()->setNarration(text); }

// The current time is a parameter, so no clock is read in here. The checks only report: a failed
// one is a row with passed set to false.
std::vector<WizardCheckRow> WizardReviewStepState::preChecks(const vd::VoucherDraft& d, const vd::DraftFigures& f,
                                                             const QDateTime& voucherDate, const QDateTime& now) {
  std::vector<WizardCheckRow> out;
  if (vd::isInventoryMode(d)) {
    const auto& party = d.partyLedger;
    // Tested first so that a party abroad passes without a GSTIN. The next branch looks at the
    // length alone, and having no party at all ends in the failing one.
    if (party && gst_filing::isOverseasParty(party->mailingCountry))
      out.push_back({"gstin", QStringLiteral("Party is outside India — no GSTIN needed"), true});
    else if (party && party->gstin && party->gstin->size() == 15)
      out.push_back({"gstin", QStringLiteral("Party GSTIN valid — 15 characters"), true});
    else
      out.push_back({"gstin", QStringLiteral("Party GSTIN missing or not 15 characters"), false});
    // A party that is not bill-wise, or no party, gives no reference row at all.
    if (party && party->isBillWise) {
      const QString name = d.billName.trimmed();
      if (!name.isEmpty())
        out.push_back({"bill", QStringLiteral("Bill-wise reference set — %1 %2").arg(d.billType, name), true});
      else
        out.push_back({"bill", QStringLiteral("Bill-wise reference name missing"), d.billType == QLatin1String("On Account")});
    }
    QStringList incomplete;
    for (const auto& l : d.items) {
      // Lines with no stock item picked are left out of this check.
      if (!l.stockItemGuid) continue;
      const double rate = f.intraState ? l.cgstRate + l.sgstRate : l.igstRate;
      // A rate of 0 counts as incomplete, just like a missing HSN. Which rates are read depends on
      // the state: 9 + 9 passes within the state, while IGST alone counts outside it.
      if (l.hsn.value_or(QString()).trimmed().isEmpty() || !(rate > 0)) incomplete.append(l.name.value_or(QStringLiteral("?")));
    }
    // This row appears only when something is missing; there is no passing version of it.
    if (!incomplete.isEmpty())
      out.push_back({"hsn",
                     QStringLiteral("No HSN or GST rate in the item master: %1 — Tally will treat this invoice as GST-incomplete")
                         .arg(incomplete.join(QStringLiteral(", "))),
                     false});
  } else {
    // The tolerance absorbs floating-point noise: a difference of 0.004 still reads as a match,
    // 0.01 does not. It picks the wording only; the pass mark is the balanced flag from the
    // figures.
    const bool match = std::abs(f.drTotal - f.crTotal) < 0.005;
    out.push_back({"balance", match ? QStringLiteral("Debit and Credit totals match")
                                    : QStringLiteral("Debit and Credit totals do not match"),
                   f.balanced});
  }
  // Fails only when the date lies more than 24 hours ahead. With now at noon on the 10th, noon on
  // the 11th still passes and a minute later does not.
  out.push_back({"date", QStringLiteral("Voucher date ") + dayText(voucherDate), !(voucherDate > now.addSecs(24 * 3600))});
  return out;
}

void WizardReviewStepState::rebuild() {
  const vd::VoucherDraft& d = wizard()->draft();
  const vd::DraftFigures& f = wizard()->figures();
  const QString typeName = d.voucherType ? d.voucherType->name : QStringLiteral("—");
  const QString date = dayText(wizard()->voucherDate());
  std::vector<WizardSummaryRow> rows;
  if (vd::isInventoryMode(d)) {
    QString basics = typeName + QLatin1Char('\n') + date;
    if (const QString ref = wizard()->reference().trimmed(); !ref.isEmpty()) basics += QStringLiteral("  ·  Ref ") + ref;
    // The number after the key is the row's stepIndex. It follows the step order of the current
    // mode, so index 1 is the party here but the ledger lines in the other branch.
    rows.push_back({"basics", 0, QStringLiteral("Voucher basics"), basics});
    const auto& p = d.partyLedger;
    rows.push_back({"party", 1, QStringLiteral("Party & billing"),
                    (p ? p->name : QStringLiteral("—")) + QLatin1Char('\n') +
                        (p && p->gstin ? *p->gstin : QStringLiteral("no GSTIN")) + QStringLiteral("  ·  ") +
                        d.placeOfSupply.value_or(QStringLiteral("—"))});
    QString items;
    // Amount-only is tested before the item list, so lines still in the draft are not listed in
    // that mode.
    if (d.amountOnly) {
      items = QStringLiteral("Amount only — %1 at %2").arg(vd::money(d.directAmount), vd::rateText(f.effectiveDirectGstRate));
    } else if (d.items.isEmpty()) {
      items = QStringLiteral("No items");
    } else {
      QStringList lines;
      // Lines without a name are skipped. A named one with quantity 2.5 and rate 100 shows the
      // amount for 250.
      for (const auto& l : d.items)
        if (l.name)
          lines.append(QStringLiteral("%1  %2 × %3 = %4")
                           .arg(*l.name, vd::qtyText(l.quantity), QString::number(l.rate, 'f', 2),
                                vd::money(l.quantity * l.rate)));
      items = lines.join(QLatin1Char('\n'));
    }
    rows.push_back({"items", 2, QStringLiteral("Items & amount"), items});
    QString taxes = (f.intraState ? QStringLiteral("CGST + SGST") : QStringLiteral("IGST")) + QStringLiteral(" on ") +
                    vd::money(f.taxableTotal) + QStringLiteral(" = ") + vd::money(f.gstTotal);
    // Charges are only counted here, not listed by name or amount.
    if (!d.charges.isEmpty()) taxes += QStringLiteral("\n%1 charge line(s)").arg(d.charges.size());
    rows.push_back({"taxes", 3, QStringLiteral("Taxes & charges"), taxes});
  } else {
    rows.push_back({"basics", 0, QStringLiteral("Voucher basics"), typeName + QLatin1Char('\n') + date});
    QStringList lines;
    for (const auto& e : d.entries) {
      // Entries hold just the ledger's guid, so the name is looked up; if none is found, the line
      // stays in the list with a dash.
      const auto ledger = vd::ledgerByGuid(d, e.ledgerGuid);
      lines.append(QStringLiteral("%1  %2  %3")
                       .arg(e.isDebit ? QStringLiteral("Dr") : QStringLiteral("Cr"),
                            ledger ? ledger->name : QStringLiteral("—"), vd::money(vd::readNumber(e.amountText))));
    }
    rows.push_back({"lines", 1, QStringLiteral("Ledger lines"), lines.join(QLatin1Char('\n'))});
  }
  summary_->setRows(std::move(rows));
  checks_->setRows(preChecks(d, f, wizard()->voucherDate(), Clock::instance().nowUtc()));
}
