// The figures of a voucher: ledger lines with their sides and the balance check, item lines with batch facts
// and taxes, the tax breakup that reconciles items with the voucher amount, and the summary strip. Tally's sign
// throughout: negative is a debit.
#include "services/exporters/invoice_amount_words.h"
#include "services/drilldown_data/voucher_detail_build.h"

#include <QHash>
#include <QSet>
#include <cmath>

namespace voucher_lines {

using S = VoucherDetailService;

using voucher_reply::val;
using voucher_reply::str;

// The 0.01 tolerance keeps the rounding noise of summed doubles from marking a voucher as
// unbalanced. Two empty sides also count as balanced.
bool balancedSums(const VoucherBuild& b) { return std::fabs(b.debitSum - b.creditSum) <= 0.01; }
double totalTax(const VoucherBuild& b) { return b.cgstSum + b.sgstSum + b.igstSum + b.cessSum; }

// Fills the debit and credit sums and the first value of the voucher amount, which the later steps
// rely on. The sums are added to, not reset, so it may run only once per build.
void ledgerLines(VoucherBuild& b) {
  VoucherDetail& out = b.detail;
  for (const Json* e : b.ledgerEntries) {
    const Json& amount = val(*e, "amount");
    const double a = S::d(amount);
    const bool finite = std::isfinite(a);
    VoucherLedgerLine line;
    // An amount within 0.005 of zero gets no side and enters neither sum. An unreadable one is
    // read as 0 and lands here too.
    if (finite && a <= -0.005) {
      line.side = QStringLiteral("Dr");
      b.debitSum += -a;
    } else if (finite && a >= 0.005) {
      line.side = QStringLiteral("Cr");
      b.creditSum += a;
    }
    line.ledgerName = str(*e, "ledger_name");
    // The sign is dropped because the side already tells it. An unreadable amount leaves the text
    // unset rather than showing a false 0.00.
    if (finite && !S::unreadable(amount)) line.amount = S::inr(std::fabs(a));
    // Masters are looked up by the flattened name, so a line break inside the voucher's ledger
    // name does not lose the group.
    if (const Json* master = b.masterFor(S::flatName(line.ledgerName)))
      line.group = S::emptyNull(str(*master, "parent"));
    out.ledgerLines.append(line);
  }
  // The larger side stands for the voucher until settleVoucherAmount takes a round-off out of it.
  b.voucherAmount = std::max(b.debitSum, b.creditSum);
  if (!out.ledgerLines.isEmpty()) {
    out.debitTotal = S::inr(b.debitSum);
    out.creditTotal = S::inr(b.creditSum);
    const double gap = std::fabs(b.debitSum - b.creditSum);
    out.balanced = gap <= 0.01;
    if (gap > 0.01) out.difference = S::inr(gap);
  }
}

// Matches anywhere in the name and in any case, as in "Round Off" or "ROUNDING A/C".
bool namesRounding(const QString& ledgerName) { return ledgerName.contains(QLatin1String("round"), Qt::CaseInsensitive); }

// A round-off booked on the party's side (a bill rounded down) swells that side's sum past what the party
// owes; the voucher amount is then the other side less it, as the party line and the invoice say.
void settleVoucherAmount(VoucherBuild& b) {
  // Sales and tax of 118.36 in credit against a party debit of 118.00 and a round-off debit of
  // 0.36 give sums of 118.36 each; the 0.36 comes off and 118.00 remains. Without a party amount,
  // or with unequal sides, the larger side is kept as it is.
  if (b.partyAmount && std::fabs(*b.partyAmount) >= 0.005 && balancedSums(b)) {
    const bool partyDebited = *b.partyAmount < 0;
    double rounding = 0;
    for (const Json* e : b.ledgerEntries) {
      const QString name = str(*e, "ledger_name");
      // The party's own ledger is skipped even when its name contains "round", or the whole bill
      // would be taken for a rounding.
      if (name == b.partyAmountLedger || !namesRounding(name)) continue;
      const double a = S::d(val(*e, "amount"));
      if (std::isfinite(a) && std::fabs(a) >= 0.005 && (a < 0) == partyDebited) rounding += std::fabs(a);
    }
    // The upper bound keeps the voucher amount above zero.
    if (rounding > 0 && rounding < b.voucherAmount) b.voucherAmount -= rounding;
  }
  // Must follow the adjustment above, so that the words agree with the figure shown.
  if (b.voucherAmount >= 0.005) b.detail.amountInWords = InvoiceAmountWords::sentence(b.voucherAmount);
}

// Date texts by their raw text: a large voucher's batches repeat a handful of dates.
using DateTexts = QHash<QString, QString>;

QString cachedDate(DateTexts& cache, const Json& obj, const char* key) {
  const QString raw = str(obj, key);
  if (raw.isEmpty()) return QString();
  const auto it = cache.constFind(raw);
  if (it != cache.cend()) return *it;
  QString t = S::dMY(raw);
  // The dash for an unreadable date becomes an empty text, so callers leave the part out. That
  // result is cached as well, and the same bad text is not parsed again.
  if (t == QStringLiteral("—")) t.clear();
  cache.insert(raw, t);
  return t;
}

// "Godown Main · Batch B7 · 5 Nos · exp 31-Mar-2026": what one batch allocation adds to its line.
QString describeBatch(const Json& batch, const QString& lineQty, DateTexts& dates) {
  QStringList parts;
  const QString godown = str(batch, "godown_name");
  if (!godown.isEmpty()) parts << QStringLiteral("Godown ") + godown;
  const QString destination = str(batch, "destination_godown_name");
  // A destination equal to the source godown is no transfer and is left out.
  if (!destination.isEmpty() && destination.compare(godown, Qt::CaseInsensitive) != 0)
    parts << QStringLiteral("to ") + destination;
  const QString batchName = str(batch, "batch_name");
  if (!batchName.isEmpty() && batchName.compare(QLatin1String("primary batch"), Qt::CaseInsensitive) != 0)
    parts << QStringLiteral("Batch ") + batchName;
  const QString billed = str(batch, "billed_qty");
  // A batch quantity is worth showing only when it differs from the line's own, which stands
  // beside it already. The actual quantity is in turn compared with the batch's billed one.
  if (!billed.isEmpty() && billed != lineQty) parts << billed;
  const QString actual = str(batch, "actual_qty");
  if (!actual.isEmpty() && actual != billed) parts << QStringLiteral("of ") + actual + QStringLiteral(" actual");
  const auto dated = [&](const char* word, const char* key) {
    const QString d = cachedDate(dates, batch, key);
    if (!d.isEmpty()) parts << QLatin1String(word) + d;
  };
  dated("made ", "mfg_date");
  dated("exp ", "expiry_date");
  // Uses clean() because control characters around "Not Applicable" would otherwise defeat the
  // comparison and let the placeholder through as a number.
  const auto reference = [&](const char* word, const char* key) {
    const QString r = S::clean(val(batch, key));
    if (!r.isEmpty() && r.toLower() != QLatin1String("not applicable")) parts << QLatin1String(word) + r;
  };
  reference("challan ", "tracking_number");
  reference("ord ", "order_number");
  dated("due ", "order_due_date");
  return parts.join(QStringLiteral(" · "));
}

// "10%" or "12.50%". `discount_percent` is a rate; `discount` is the amount taken off the line, so its rate
// is worked out of the line's gross (the amount billed plus the discount).
std::optional<QString> discountText(const Json& entry) {
  // Rounds to two decimals first, then drops rates that are nothing or 100 and above. 12.5 gives
  // "12.50%", while 10.001 rounds to a whole number and gives "10%".
  const auto shown = [](double percent) -> std::optional<QString> {
    const double v = std::round(percent * 100.0) / 100.0;
    if (std::fabs(v) <= 0.005 || std::fabs(v) >= 100) return std::nullopt;
    const bool whole = v == std::floor(v);
    return QString::number(v, 'f', whole ? 0 : 2) + QLatin1Char('%');
  };
  // A stated rate wins, and `discount` is not consulted even if that rate turns out not to be
  // showable.
  const double percent = S::d(val(entry, "discount_percent"));
  if (std::isfinite(percent) && std::fabs(percent) > 0.005) return shown(percent);
  const double amount = S::d(val(entry, "discount"));
  if (!std::isfinite(amount) || std::fabs(amount) <= 0.005) return std::nullopt;
  // An amount of 900 with 100 taken off has a gross of 1,000, hence "10%".
  const double gross = std::fabs(S::d(val(entry, "amount"))) + std::fabs(amount);
  if (!std::isfinite(gross) || gross <= 0.005) return std::nullopt;
  return shown(std::fabs(amount) / gross * 100.0);
}

void items(VoucherBuild& b) {
  VoucherDetail& out = b.detail;
  if (b.inventoryEntries.empty()) return;

  // Signs matter only when the lines disagree. Lines of 1,000 and -200 keep them and total 800;
  // when all are negative they are shown as plain positive values.
  bool anyPositive = false, anyNegative = false;
  for (const Json* e : b.inventoryEntries) {
    const double a = S::d(val(*e, "amount"));
    anyPositive = anyPositive || a > 0.005;
    anyNegative = anyNegative || a < -0.005;
  }
  out.itemsSigned = anyPositive && anyNegative;

  // One pass over the batches and the lines: a large voucher must not scan every batch for every line.
  QHash<QString, QList<const Json*>> batchesByItem;
  for (const Json* batch : b.batchAllocations) batchesByItem[str(*batch, "stock_item_name")].append(batch);
  QHash<QString, int> linesByItem;
  for (const Json* e : b.inventoryEntries) ++linesByItem[str(*e, "stock_item_name")];

  // A static empty list, so that the reference taken below can bind to it for items without
  // batches and no list is copied.
  static const QList<const Json*> kNoBatches;
  QSet<QString> rates;
  DateTexts dates;
  out.items.reserve(static_cast<qsizetype>(b.inventoryEntries.size()));
  for (const Json* e : b.inventoryEntries) {
    const Json& entry = *e;
    const double raw = S::d(val(entry, "amount"));
    const double value = out.itemsSigned ? raw : std::fabs(raw);

    // Collects the distinct rates in order of appearance; the tax breakup prints a rate only when
    // there is exactly one.
    const QString rate = str(entry, "gst_rate");
    if (!rate.isEmpty() && !rates.contains(rate)) {
      rates.insert(rate);
      b.gstRates << rate;
    }
    // One amount that is not finite would spoil the whole sum, so it is left out here and among
    // the taxes below.
    if (std::isfinite(value)) b.taxableSum += value;
    const double cgst = S::d(val(entry, "cgst_amount"));
    const double sgst = S::d(val(entry, "sgst_amount"));
    const double igst = S::d(val(entry, "igst_amount"));
    const double cess = S::d(val(entry, "cess_amount"));
    const std::pair<double*, double> adds[] = {{&b.cgstSum, cgst}, {&b.sgstSum, sgst}, {&b.igstSum, igst}, {&b.cessSum, cess}};
    for (const auto& [sum, tax] : adds)
      if (std::isfinite(tax)) *sum += tax;

    VoucherItem item;
    item.name = str(entry, "stock_item_name");
    const QString billed = str(entry, "billed_qty");
    const QString actual = str(entry, "actual_qty");
    const QString lineQty = S::first({billed, actual});
    item.qty = S::emptyNull(lineQty);
    // Compares the digits alone, so a different spelling of the unit raises no note. Billed "10
    // Nos" with actual "12 Nos" gives "of 12 Nos actual".
    if (!billed.isEmpty() && !actual.isEmpty() && S::digitsOf(billed) != S::digitsOf(actual))
      item.actualQtyNote = QStringLiteral("of ") + actual + QStringLiteral(" actual");

    const auto found = batchesByItem.constFind(item.name);
    const QList<const Json*>& batches = found == batchesByItem.cend() ? kNoBatches : *found;
    QString detail;
    // Batches are tied to lines by item name only. A single batch fits every line of its item, but
    // several batches can be assigned only when the item has one line; otherwise no detail is
    // given, since nothing tells which batch belongs where.
    if (batches.size() == 1) {
      detail = describeBatch(*batches.first(), lineQty, dates);
    } else if (batches.size() >= 2 && linesByItem.value(item.name) == 1) {
      QStringList described;
      for (const Json* batch : batches) {
        const QString d = describeBatch(*batch, lineQty, dates);
        if (!d.isEmpty()) described << d;
      }
      // The count covers only batches that had something to say, as in "from 2: Godown Main · 3
      // Nos; Godown East · 2 Nos".
      if (described.size() == 1)
        detail = described.first();
      else if (described.size() > 1)
        detail = QStringLiteral("from %1: ").arg(described.size()) + described.join(QStringLiteral("; "));
    }
    item.detail = S::emptyNull(detail);

    item.hsnDescription = S::emptyNull(str(entry, "hsn_description"));
    item.hsnCode = S::emptyNull(str(entry, "hsn_code"));
    item.unit = S::emptyNull(str(entry, "unit"));
    item.rate = S::emptyNull(str(entry, "rate"));
    item.amount = S::inr(value);
    item.discount = discountText(entry);
    const std::pair<const char*, double> taxes[] = {{"CGST", cgst}, {"SGST", sgst}, {"IGST", igst}, {"Cess", cess}};
    for (const auto& [label, tax] : taxes)
      if (std::fabs(tax) > 0.005) item.taxes.append(VoucherInfoRow{QLatin1String(label), S::inr(std::fabs(tax)), true});
    out.items.append(std::move(item));
  }
  const qsizetype n = out.items.size();
  out.itemCountText = n == 1 ? QStringLiteral("1 line") : QString::number(n) + QStringLiteral(" lines");
  // This total is before tax; it is the same sum that opens the tax breakup.
  out.itemsTotal = S::inr(b.taxableSum);
}

// Runs after the ledger lines and the items, whose sums it reads, and settles the voucher amount
// before anything compares against it.
void taxBreakupAndSummary(VoucherBuild& b) {
  settleVoucherAmount(b);
  VoucherDetail& out = b.detail;
  const double tax = totalTax(b);
  // Unreadable lines count as zero in the sums, so neither they nor unequal sides allow a
  // remainder to be explained. The breakup then shows just the taxable value and the taxes.
  const bool sound = b.unreadableLines == 0 && balancedSums(b);
  if (!out.items.isEmpty() && std::fabs(tax) > 0.005) {
    b.taxBreakupMade = true;
    double running = 0;
    // Each row also adds to `running`, so the closing figure is always the sum of the rows above
    // it. A bare rate "18" becomes "18%".
    const auto row = [&](const QString& label, double value, std::optional<QString> rate = std::nullopt,
                         bool subtotal = false, bool total = false) {
      if (rate && !rate->endsWith(QLatin1Char('%'))) *rate += QLatin1Char('%');
      out.taxLines.append(VoucherTaxLine{label, rate, S::inr(value), subtotal, total});
      running += value;
    };
    row(QStringLiteral("Taxable Value"), b.taxableSum,
        b.gstRates.size() == 1 ? std::optional<QString>(b.gstRates.first()) : std::nullopt, true);
    const std::pair<const char*, double> sums[] = {
        {"CGST", b.cgstSum}, {"SGST", b.sgstSum}, {"IGST", b.igstSum}, {"Cess", b.cessSum}};
    for (const auto& [label, sum] : sums)
      if (std::fabs(sum) > 0.005) row(QLatin1String(label), sum);
    if (sound) {
      if (b.voucherAmount > 0.005) {
        // Whatever the items and taxes do not explain. Items of 100.00 and tax of 18.36 in a
        // voucher of 118.00 leave -0.36, printed as (0.36).
        const double rest = b.voucherAmount - (b.taxableSum + tax);
        if (std::fabs(rest) > 0.005) row(QStringLiteral("Other ledgers & round-off"), rest);
      }
      // Positive when the party's line is larger than the voucher amount, negative when smaller,
      // so the rows end at what the party's account carries.
      const double partyGap = b.partyAmount ? std::fabs(*b.partyAmount) - b.voucherAmount : 0;
      if (std::fabs(partyGap) > 0.005) row(QStringLiteral("On the party side"), partyGap);
    }
    // The label changes only when the party row has moved the sum away from the voucher amount:
    // 118.00 with a party line of 90.00 closes as "BILLED TO PARTY" at 90.00. The closing line is
    // appended directly, as going through `row` would add the total to itself.
    const bool billedToParty = sound && b.voucherAmount > 0.005 && std::fabs(running - b.voucherAmount) > 0.005;
    out.taxLines.append(VoucherTaxLine{billedToParty ? QStringLiteral("BILLED TO PARTY") : QStringLiteral("TOTAL"),
                                       std::nullopt, S::inr(running), false, true});
  }

  if (b.taxBreakupMade) {
    out.summary.append(VoucherSummaryCell{QStringLiteral("Taxable Value"), S::inr(b.taxableSum)});
    out.summary.append(VoucherSummaryCell{QStringLiteral("GST"), S::inr(tax)});
  }
  if (auto bills = billsSummaryCell(b)) out.summary.append(*bills);
  if (b.partyAmount) {
    const double party = std::fabs(*b.partyAmount);
    // Shown only when it differs from the voucher amount, which has its own cell below.
    if (party > 0.005 && std::fabs(party - b.voucherAmount) > 0.005)
      out.summary.append(VoucherSummaryCell{QStringLiteral("Party account"), S::inr(party)});
  }
  if (b.voucherAmount > 0.005) {
    out.summary.append(VoucherSummaryCell{
        isMoneyMovementKind(b.kind) ? QStringLiteral("Amount (₹)") : QStringLiteral("Total (₹)"),
        S::inr(b.voucherAmount), true});
  }
}

}  // namespace voucher_lines

// Ledger lines come first and the breakup last, because it needs the sums of both other steps.
void buildLedgerLines(VoucherBuild& b) { voucher_lines::ledgerLines(b); }
void buildItems(VoucherBuild& b) { voucher_lines::items(b); }
void buildTaxBreakupAndSummary(VoucherBuild& b) { voucher_lines::taxBreakupAndSummary(b); }
