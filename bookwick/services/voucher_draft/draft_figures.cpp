/*
 * Works out the totals of a voucher draft and answers the basic questions about its kind.
 * computeFigures starts from nothing on each call: it adds up items and charges, groups the
 * taxable value by rate, derives the tax, rounds the total, and separately balances the ledger
 * entries. The order matters, because charges are spread over the rate groups before tax is taken
 * from them.
 */
#include "services/gst/gst_filing.h"
#include "services/voucher_draft/voucher_draft.h"

#include "velmora_exact_decimal/exact_decimal.h"

#include <QRegularExpression>
#include <QSet>
#include <cmath>

namespace voucher_draft {

// The chosen voucher type decides; the draft's own text stands in only while no type is chosen.
QString primaryTypeOf(const VoucherDraft& d) { return d.voucherType ? d.voucherType->primaryType : d.voucherPrimary; }

bool isSalesType(const VoucherDraft& d) { return primaryTypeOf(d).toLower() == QLatin1String("sales"); }

bool isInventoryMode(const VoucherDraft& d) {
  const QString p = primaryTypeOf(d).toLower();
  return p == QLatin1String("sales") || p == QLatin1String("purchase");
}

// Steps are numbered from 0 in issueFor, so the last ones are 4 and 2.
int stepCount(const VoucherDraft& d) { return isInventoryMode(d) ? 5 : 3; }

// A draft entered by amount alone still posts stock if one of its lines names a stock item.
bool invoicePostsStock(const VoucherDraft& d) {
  if (!d.amountOnly) return true;
  for (const auto& line : d.items)
    if (line.stockItemGuid) return true;
  return false;
}

bool isIntraState(const VoucherDraft& d) {
  // An overseas party has no place of supply, and its supply is never within the company's state.
  if (d.partyLedger && gst_filing::isOverseasParty(d.partyLedger->mailingCountry)) return false;
  const QString home = d.companyState.value_or(QString()).trimmed().toLower();
  const QString supply = d.placeOfSupply.value_or(QString()).trimmed().toLower();
  // While either state is unknown the supply counts as local, so the tax is split into CGST and
  // SGST.
  if (home.isEmpty() || supply.isEmpty()) return true;
  return home == supply;
}

// Halves go away from zero: 100.5 gives 101 and -100.5 gives -101.
double roundRupees(double amount) { return std::round(amount); }

namespace {

bool isComplete(const ItemLine& line) { return line.stockItemGuid && line.quantity > 0 && line.rate > 0; }

double combinedRate(const ItemLine& line, bool intra) { return intra ? line.cgstRate + line.sgstRate : line.igstRate; }

// An amount text as an exact decimal; a text that is no plain decimal counts as zero.
LedgerMovementDecimal exactAmount(const QString& text) {
  static const QRegularExpression re(QStringLiteral("^([+-]?)(\\d*)(?:\\.(\\d*))?$"));
  const auto m = re.match(text.trimmed());
  // The pattern also matches an empty text, a lone sign and a lone point, so at least one digit is
  // required here.
  if (!m.hasMatch() || (m.captured(2).isEmpty() && m.captured(3).isEmpty())) return LedgerMovementDecimal::zero();
  // Rebuilds the number in one plain form: "+.5" becomes "0.5" and "5." becomes "5".
  QString plain = (m.captured(1) == QLatin1String("-") ? QStringLiteral("-") : QString()) +
                  (m.captured(2).isEmpty() ? QStringLiteral("0") : m.captured(2));
  if (!m.captured(3).isEmpty()) plain += QLatin1Char('.') + m.captured(3);
  try {
    return LedgerMovementDecimal(plain);
  } catch (const ExactDecimalError&) {
    return LedgerMovementDecimal::zero();
  }
}

}  // namespace

DraftFigures computeFigures(const VoucherDraft& d) {
  DraftFigures f;
  f.intraState = isIntraState(d);
  const bool sales = isSalesType(d);

  for (const auto& line : d.items) f.subtotalItems += line.quantity * line.rate;
  f.subtotalItems += d.directAmount;

  for (const auto& c : d.charges) {
    // On a sale a debit charge lowers the total, on a purchase a credit charge does. Such charges
    // stay out of the taxable value.
    if (c.isDebit == sales)
      f.reverseCharges += c.amount;
    else if (c.inGstBase)
      f.taxableCharges += c.amount;
    else
      f.nonTaxableCharges += c.amount;
  }

  if (d.directGstRate > 0) {
    f.effectiveDirectGstRate = d.directGstRate;
  } else {
    QList<double> rates;
    for (const auto& line : d.items) {
      if (!isComplete(line)) continue;
      const double r = combinedRate(line, f.intraState);
      if (r > 0 && !rates.contains(r)) rates.append(r);
    }
    // A single rate shared by the complete lines is taken over for the direct amount. With both 5
    // and 18 present there is no clear answer, so the rates read from the tax ledgers' names are
    // used.
    if (rates.size() == 1)
      f.effectiveDirectGstRate = rates.first();
    else if (f.intraState)
      f.effectiveDirectGstRate = (d.cgstLedger ? d.cgstLedger->gstRateFromName : 0) +
                                 (d.sgstLedger ? d.sgstLedger->gstRateFromName : 0);
    else
      f.effectiveDirectGstRate = d.igstLedger ? d.igstLedger->gstRateFromName : 0;
  }

  auto addToBucket = [&f](double rate, double value) {
    for (auto& b : f.buckets)
      if (b.rate == rate) {
        b.taxable += value;
        return;
      }
    f.buckets.append(TaxBucket{rate, value});
  };
  for (const auto& line : d.items)
    if (isComplete(line)) addToBucket(combinedRate(line, f.intraState), line.quantity * line.rate);
  if (d.directAmount > 0) addToBucket(f.effectiveDirectGstRate, d.directAmount);
  if (f.taxableCharges > 0 && !f.buckets.isEmpty()) {
    double base = 0;
    for (const auto& b : f.buckets) base += b.taxable;
    // Charges follow the value of each group: 100 over groups of 600 and 400 makes them 660 and
    // 440. The base is summed beforehand so that the shares do not shift during the loop.
    if (base > 0)
      for (auto& b : f.buckets) b.taxable += f.taxableCharges * (b.taxable / base);
  }

  for (const auto& b : f.buckets) {
    f.taxableTotal += b.taxable;
    // The rate is the combined one, hence the division by 200: 1000 at 18 gives 90 CGST and an
    // equal SGST, or 180 IGST.
    if (f.intraState)
      f.cgstTotal += (b.taxable * b.rate) / 200;
    else
      f.igstTotal += (b.taxable * b.rate) / 100;
  }
  f.sgstTotal = f.cgstTotal;
  f.gstTotal = f.intraState ? f.cgstTotal + f.sgstTotal : f.igstTotal;

  f.grossTotal = f.subtotalItems + f.taxableCharges + f.nonTaxableCharges + f.gstTotal - f.reverseCharges;
  f.roundedTotal = d.applyRoundOff ? roundRupees(f.grossTotal) : f.grossTotal;
  // Signed: 1180.40 rounds to 1180 and leaves -0.40.
  f.roundOffDelta = d.applyRoundOff ? f.roundedTotal - f.grossTotal : 0;

  // The ledger lines are summed exactly, so the balance test never turns on a binary fraction.
  LedgerMovementDecimal dr = LedgerMovementDecimal::zero(), cr = LedgerMovementDecimal::zero();
  for (const auto& e : d.entries) (e.isDebit ? dr : cr) = (e.isDebit ? dr : cr) + exactAmount(e.amountText);
  f.drTotal = dr.toDouble();
  f.crTotal = cr.toDouble();
  LedgerMovementDecimal diff = dr - cr;
  if (diff.sign() < 0) diff = -diff;
  // The limit is built from text, so it is exact like the sums it is compared with.
  f.balanced = diff < LedgerMovementDecimal("0.005");
  return f;
}

}  // namespace voucher_draft
