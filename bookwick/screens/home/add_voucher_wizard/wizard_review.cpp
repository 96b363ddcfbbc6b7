// The review step: what each earlier step holds, the totals and the narration, read from the state.
#include "screens/home/add_voucher_wizard/add_voucher_wizard_screen_state.h"

namespace {

const QString kSep = QStringLiteral("   ·   ");

ReviewSection section(const char* number, const char* title, const QString& summary) {
  return {QString::fromLatin1(number), QString::fromUtf8(title), summary};
}

WizardFigureRow row(const QString& label, double value) { return {label, voucher_draft::money(value)}; }

}  // namespace

QString AddVoucherWizardScreenState::gstLabel() const {
  return isIntraState() ? QStringLiteral("CGST + SGST") : QStringLiteral("IGST");
}

std::vector<ReviewSection> AddVoucherWizardScreenState::reviewSectionList() const {
  using voucher_draft::money;
  const Draft& d = draft_;
  const QString typeName = d.voucherType ? d.voucherType->name : QStringLiteral("—");
  const QString ref = reference_.trimmed();
  const QString refPart = ref.isEmpty() ? QString() : QStringLiteral("   ·   Ref ") + ref;
  if (!isInventoryMode()) {
    QStringList lines;
    for (const auto& e : d.entries) {
      const auto ledger = ledgerForEntry(e);
      lines << (e.isDebit ? QStringLiteral("Dr") : QStringLiteral("Cr")) + QStringLiteral("  ") +
                   (ledger ? ledger->name : QStringLiteral("—")) + QStringLiteral("  ") +
                   money(voucher_draft::readNumber(e.amountText));
    }
    return {section("1", "Voucher basics", typeName + kSep + dateText() + refPart),
            section("2", "Ledger lines", lines.join(QLatin1Char('\n')))};
  }
  const QString number = d.voucherNumber.trimmed();
  const QString basics = typeName + kSep + dateText() + kSep +
                         (number.isEmpty() ? QStringLiteral("No. automatic") : QStringLiteral("No. ") + number) + refPart;

  QString party = (d.partyLedger ? d.partyLedger->name : QStringLiteral("—")) + kSep +
                  (d.partyLedger && d.partyLedger->gstin && !d.partyLedger->gstin->isEmpty() ? *d.partyLedger->gstin
                                                                                            : QStringLiteral("no GSTIN")) +
                  kSep + d.placeOfSupply.value_or(QStringLiteral("—"));
  if (d.partyLedger && d.partyLedger->isBillWise)
    party += QStringLiteral("   ·   Bill ref \"%1\" (%2)").arg(d.billName.trimmed(), d.billType);

  QString items;
  if (d.amountOnly) {
    items = QStringLiteral("Amount only — ") + money(d.directAmount) + QStringLiteral(" at ") +
            voucher_draft::rateText(effectiveDirectGstRate());
  } else if (!d.items.isEmpty()) {
    QStringList lines;
    for (const auto& l : d.items) {
      if (!l.stockItemGuid) continue;
      lines << l.name.value_or(QString()) + QStringLiteral("  ") + QString::number(l.quantity, 'f', 3) +
                   QLatin1Char(' ') + l.unit.value_or(QString()) + QStringLiteral(" @ ") + money(l.rate) +
                   QStringLiteral(" = ") + money(l.quantity * l.rate);
    }
    items = lines.join(QLatin1Char('\n'));
  } else {
    items = QStringLiteral("No items");
  }

  const voucher_draft::DraftFigures f = figures();
  QString taxes = gstLabel() + QStringLiteral(" on ") + money(f.taxableTotal) + QStringLiteral(" = ") + money(f.gstTotal);
  if (!d.charges.isEmpty()) taxes += kSep + QString::number(d.charges.size()) + QStringLiteral(" charge line(s)");
  taxes += QStringLiteral("   ·   Round off ") + money(f.roundOffDelta);

  return {section("1", "Voucher basics", basics), section("2", "Party & billing", party),
          section("3", "Items & amount", items), section("4", "Taxes & charges", taxes)};
}

QString AddVoucherWizardScreenState::reviewTotalLabel() const {
  return isInventoryMode() ? QStringLiteral("INVOICE TOTAL") : QStringLiteral("VOUCHER TOTAL");
}

QString AddVoucherWizardScreenState::reviewTotalText() const {
  return voucher_draft::money(isInventoryMode() ? roundedTotal() : drTotal());
}

std::vector<WizardFigureRow> AddVoucherWizardScreenState::reviewTotalList() const {
  const voucher_draft::DraftFigures f = figures();
  if (isInventoryMode())
    return {row(QStringLiteral("Taxable value"), f.taxableTotal), row(gstLabel(), f.gstTotal),
            row(QStringLiteral("Round off"), f.roundOffDelta)};
  return {row(QStringLiteral("Debit total"), f.drTotal), row(QStringLiteral("Credit total"), f.crTotal)};
}
