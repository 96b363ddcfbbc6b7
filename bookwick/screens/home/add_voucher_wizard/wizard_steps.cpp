// The wizard's steps, what stops the user leaving one, and the review's pass-or-fail checks.
#include "core/clock.h"
#include "screens/home/add_voucher_wizard/add_voucher_wizard_screen_state.h"
#include "services/gst/gst_filing.h"
#include "services/voucher_queue/voucher_numbering.h"
#include "kits/base/message_helper.h"

#include <QLocale>
#include <cmath>

using voucher_draft::StepIssue;

namespace {

const WizardStepDef kBasics{"Voucher basics", "Type, date, number",
                            "Pick what kind of voucher this is. Everything after this adapts to that choice."};
const WizardStepDef kReview{"Review & post", "Check, then send to Tally",
                            "Last look before it lands in Tally. Every line below links back to the step it came from."};

// Missing fields in the order met, and at most one broken rule (a later one replaces an earlier one).
struct Findings {
  QStringList keys;
  QStringList labels;
  std::optional<QString> rule;
  void missing(const QString& key, const QString& label) {
    if (keys.contains(key)) return;
    keys.append(key);
    labels.append(label);
  }
};

bool blank(const QString& s) { return s.trimmed().isEmpty(); }

}  // namespace

QList<WizardStepDef> AddVoucherWizardScreenState::steps() const {
  if (isInventoryMode())
    return {kBasics,
            {"Party & billing", "Ledger, GSTIN, ship-to",
             "Who is this invoice for? Pick the ledger — GSTIN, address and bill reference come across from Tally."},
            {"Items & amount", "Stock lines or lump sum",
             "Add stock lines, or switch to amount-only for a service invoice. Rates and GST% prefill from the item "
             "master."},
            {"Taxes & charges", "GST, freight, round-off",
             "GST is computed from the item rates and the place of supply. Add freight or discount here — tick whether "
             "it enters the GST base."},
            kReview};
  return {kBasics, {"Ledger lines", "Debit and credit", "Enter the Dr and Cr lines. Totals must match before you can continue."},
          kReview};
}

std::optional<StepIssue> AddVoucherWizardScreenState::issueFor(int index) const {
  const Draft& d = draft_;
  Findings f;
  QStringList unitKeys;
  std::optional<QString> unitRule;
  if (index == 0) {
    if (!d.voucherType)
      f.missing("type", "Voucher type");
    else if (voucher_queue::voucherNumberRequired(d.voucherType->numberingMethod) && blank(d.voucherNumber))
      f.missing("vno", "Voucher no.");
    if (const auto day = voucher_draft::voucherDayProblem(d, date_.date())) f.rule = *day;
  } else if (isInventoryMode()) {
    if (index == 1) {
      if (!d.partyLedger) {
        f.missing("party", "Party ledger");
      } else {
        if (!isInvoicePartyLedger(*d.partyLedger))
          f.rule = QStringLiteral("Party ledger must be Debtor, Creditor, Branch, Cash or Bank.");
        if (d.partyLedger->isBillWise && d.billType != QLatin1String("On Account") && blank(d.billName))
          f.missing("billName", "Reference name");
      }
    } else if (index == 2) {
      if (d.amountOnly) {
        if (!(d.directAmount > 0)) f.missing("directAmount", "Amount");
      } else if (d.items.isEmpty()) {
        f.rule = QStringLiteral("Add at least one item — or switch to Amount only.");
      } else {
        for (int i = 0; i < d.items.size(); ++i) {
          const auto& line = d.items[i];
          const QString key = QStringLiteral("item:%1:").arg(i);
          const QString label = QStringLiteral("Line %1 — ").arg(i + 1);
          if (!line.stockItemGuid) f.missing(key + "stock", label + "Item");
          if (!(line.quantity > 0)) f.missing(key + "qty", label + "Qty");
          if (!(line.rate > 0)) f.missing(key + "rate", label + "Rate");
          if (!godownByGuid(line.godownGuid)) f.missing(key + "godown", label + "Godown");
          // A stock line without a unit cannot carry its quantity into Tally.
          if (line.stockItemGuid && blank(line.unit.value_or(QString()))) {
            unitKeys.append(key + "stock");
            if (!unitRule) unitRule = QStringLiteral("Line %1 — its item has no unit in Tally.").arg(i + 1);
          }
        }
      }
    } else if (index == 3) {
      const bool sales = isSalesType();
      if (!d.salesLedger) {
        f.missing("salesLedger", sales ? "Sales ledger" : "Purchase ledger");
      } else if (!isInvoiceAccountLedger(*d.salesLedger)) {
        if (sales)
          f.rule = QStringLiteral("Sales ledger must be under Sales Accounts.");
        else if (invoicePostsStock())
          f.rule = QStringLiteral("A purchase with stock items must use a ledger under Purchase Accounts.");
        else
          f.rule = QStringLiteral(
              "Purchase ledger must be under Purchase Accounts, Direct Expenses, Indirect Expenses or Fixed Assets.");
      }
      const voucher_draft::DraftFigures fig = figures();
      if (fig.gstTotal > 0 && fig.intraState) {
        if (!d.cgstLedger) f.missing("cgst", "CGST ledger");
        if (!d.sgstLedger) f.missing("sgst", "SGST ledger");
        if (d.cgstLedger && !isDutiesAndTaxesLedger(*d.cgstLedger))
          f.rule = QStringLiteral("CGST ledger must be under Duties & Taxes.");
        if (d.sgstLedger && !isDutiesAndTaxesLedger(*d.sgstLedger))
          f.rule = QStringLiteral("SGST ledger must be under Duties & Taxes.");
      } else if (fig.gstTotal > 0) {
        if (!d.igstLedger)
          f.missing("igst", "IGST ledger");
        else if (!isDutiesAndTaxesLedger(*d.igstLedger))
          f.rule = QStringLiteral("IGST ledger must be under Duties & Taxes.");
      }
      if (d.applyRoundOff && std::abs(fig.roundOffDelta) > 0.005 && !d.roundOffLedger)
        f.missing("roundoff", "Round-off ledger");
      for (int i = 0; i < d.charges.size(); ++i) {
        const QString key = QStringLiteral("charge:%1:").arg(i);
        const QString label = QStringLiteral("Charge %1 — ").arg(i + 1);
        if (!d.charges[i].ledger) f.missing(key + "ledger", label + "Ledger");
        if (!(d.charges[i].amount > 0)) f.missing(key + "amount", label + "Amount");
      }
    }
  } else if (index == 1) {
    bool anyDebit = false, anyCredit = false;
    for (const auto& e : d.entries) (e.isDebit ? anyDebit : anyCredit) = true;
    if (!anyDebit)
      f.rule = QStringLiteral("At least one Debit line is required.");
    else if (!anyCredit)
      f.rule = QStringLiteral("At least one Credit line is required.");
    for (int i = 0; i < d.entries.size(); ++i) {
      const auto& e = d.entries[i];
      const QString key = QStringLiteral("entry:%1:").arg(i);
      const QString label = QStringLiteral("Line %1 — ").arg(i + 1);
      const auto ledger = ledgerForEntry(e);
      if (!ledger)
        f.missing(key + "ledger", label + "Ledger");
      else if (!isGenericLedgerAllowedForEntry(*ledger, e.isDebit))
        f.rule = QStringLiteral("%1 ledger \"%2\" is not allowed for %3.")
                     .arg(e.isDebit ? "Debit" : "Credit", ledger->name,
                          d.voucherType ? d.voucherType->primaryType : QString());
      if (!(voucher_draft::readNumber(e.amountText) > 0)) f.missing(key + "amount", label + "Amount");
      if (ledger && ledger->isBillWise && e.billType != QLatin1String("On Account") && blank(e.billName))
        f.missing(key + "billName", label + "Bill reference name");
    }
    if (f.labels.isEmpty() && !f.rule && !isBalanced())
      f.rule = QStringLiteral("Debit and Credit totals must match — difference %1.")
                   .arg(voucher_draft::money(std::abs(drTotal() - crTotal())));
  }

  if (f.labels.isEmpty()) {
    if (!unitKeys.isEmpty()) return StepIssue{*unitRule, unitKeys};
    if (!f.rule) return std::nullopt;
    return StepIssue{*f.rule, {}};
  }
  QString message;
  if (f.labels.size() == 1) {
    message = f.labels.first() + QStringLiteral(" is required.");
  } else {
    message = QStringLiteral("Required: ") + f.labels.mid(0, 3).join(QStringLiteral(", "));
    if (f.labels.size() > 3) message += QStringLiteral(" +%1 more").arg(f.labels.size() - 3);
    message += QLatin1Char('.');
  }
  QStringList keys = f.keys;
  for (const QString& k : unitKeys)
    if (!keys.contains(k)) keys.append(k);
  return StepIssue{message, keys};
}

bool AddVoucherWizardScreenState::blockedBy(int index) {
  const auto issue = issueFor(index);
  if (!issue) return false;
  draft_.step = index;
  draft_.flaggedFields = issue->fieldKeys;
  Q_EMIT changed();
  MessageHelper::showFieldError(this, issue->message);
  return true;
}

void AddVoucherWizardScreenState::jumpTo(int index) {
  if (index == draft_.step) return;
  if (index > draft_.step)
    for (int i = draft_.step; i < index; ++i)
      if (blockedBy(i)) return;
  draft_.flaggedFields.clear();
  draft_.step = index;
  Q_EMIT changed();
}

void AddVoucherWizardScreenState::setDate(const QDateTime& date) {
  date_ = date;
  Q_EMIT changed();
}

QList<WizardCheck> AddVoucherWizardScreenState::preChecks() const {
  const Draft& d = draft_;
  QList<WizardCheck> out;
  if (isInventoryMode()) {
    const auto& party = d.partyLedger;
    if (party && gst_filing::isOverseasParty(party->mailingCountry)) {
      out.append({QStringLiteral("Party is outside India — no GSTIN needed"), true});
    } else if (party && party->gstin && party->gstin->size() == 15) {
      out.append({QStringLiteral("Party GSTIN valid — 15 characters"), true});
    } else {
      out.append({QStringLiteral("Party GSTIN missing or not 15 characters"), false});
    }
    if (party && party->isBillWise) {
      if (!blank(d.billName))
        out.append({QStringLiteral("Bill-wise reference set — %1 %2").arg(d.billType, d.billName.trimmed()), true});
      else
        out.append({QStringLiteral("Bill-wise reference name missing"), d.billType == QLatin1String("On Account")});
    }
    const voucher_draft::DraftFigures fig = figures();
    out.append({QStringLiteral("Item totals reconcile with ledger amounts"),
                std::abs(fig.subtotalItems - (fig.taxableTotal - fig.taxableCharges)) < 0.05});
    QStringList incomplete;
    for (const auto& line : d.items) {
      if (!line.stockItemGuid) continue;
      const double rate = fig.intraState ? line.cgstRate + line.sgstRate : line.igstRate;
      if (blank(line.hsn.value_or(QString())) || rate <= 0) incomplete.append(line.name.value_or(QStringLiteral("?")));
    }
    if (!incomplete.isEmpty())
      out.append({QStringLiteral("No HSN or GST rate in the item master: ") + incomplete.join(QStringLiteral(", ")) +
                      QStringLiteral(" — Tally will treat this invoice as GST-incomplete"),
                  false});
  } else {
    const bool balanced = isBalanced();
    out.append({balanced ? QStringLiteral("Debit and Credit totals match") : QStringLiteral("Debit and Credit totals do not match"),
                balanced});
  }
  const QDateTime now = Clock::instance().nowUtc();
  out.append({QStringLiteral("Voucher date ") + QLocale().toString(date_.date(), QStringLiteral("dd-MMM-yyyy")),
              !(date_ > now.addSecs(24 * 3600))});
  return out;
}
