/*
 * Each sample starts from the same base, which sets kind, number, date and upload text, then fills
 * only the parts of the detail that its voucher needs; the rest keep their defaults. Amounts are
 * ready texts, not numbers, so a sample has to make its own figures agree. The sales bill computes
 * its sums and turns them into text through money, while the receipt and the salary journal have
 * theirs written out. Nothing is shared between calls: each function returns a new value.
 */
#pragma once
// Vouchers for the phone sheet drawn: a GST sales bill of 25 items, a receipt settling bills by NEFT, a
// salary journal, a stock journal and a cancelled purchase bill.
#include "widgets/universal_drilldown/voucher/voucher_sheet_mobile.h"

#include <QString>
#include <cmath>
#include <utility>
#include <vector>

namespace sheet_samples {

using namespace Qt::StringLiterals;

// A money text as the detail service writes it: Indian groups, two decimals.
inline QString money(double x) {
  // Whole rupees and fraction are formatted apart, so that only the whole part is grouped. The
  // input is taken as zero or more, because floor moves a negative number away from zero.
  const QString whole = VoucherSheetMobileState::indianGroups(QString::number(std::floor(x), 'f', 0));
  // The fraction is written as "0.50" and mid(2) drops the "0.", so 11250.5 ends in ".50".
  return whole + u'.' + QString::number(x - std::floor(x), 'f', 2).mid(2);
}

inline VoucherLedgerLine ledger(const QString& side, const QString& name, const QString& amount, const QString& group) {
  return {side, name, amount, group};
}

// Date and upload text are constants, so a sheet made from a sample does not change with the day
// of the run.
inline VoucherDetail base(VoucherKind kind, const QString& number) {
  VoucherDetail d;
  d.kind = kind;
  d.voucherNumber = number;
  d.idFields = {{u"Date"_s, u"05-May-2024"_s}};
  d.auditTrail = u"Uploaded 5 May 2024, 6:40 pm"_s;
  return d;
}

inline VoucherDetail gstSalesBill() {
  VoucherDetail d = base(VoucherKind::salesInvoice, u"SB/1042"_s);
  VoucherParty p;
  p.name = u"Mehra Traders Private Limited, Karol Bagh"_s;
  p.state = u"Delhi"_s;
  p.placeOfSupply = u"Delhi"_s;
  p.gstin = u"07ABCDE1234F1Z5"_s;
  d.parties = {p};
  double sum = 0;
  // Quantities run from 10 to 34, 550 in all, so at 450.00 each the items add up to 2,47,500.00.
  // Sizes repeat after eight items, and the pattern number keeps the names distinct.
  for (int i = 0; i < 25; ++i) {
    VoucherItem it;
    it.name = u"Cotton Shirt : Size %1 Pattern %2"_s.arg(36 + i % 8).arg(i);
    it.qty = u"%1.000 Nos"_s.arg(10 + i);
    it.rate = u"450.00/Nos"_s;
    const double amount = (10 + i) * 450.0;
    it.amount = money(amount);
    // Items 0, 5, 10, 15 and 20 carry a discount text, so the list mixes lines with and without
    // one.
    if (i % 5 == 0) it.discount = u"5%"_s;
    sum += amount;
    d.items.append(it);
  }
  // Has to be set before the tax and ledger lines, which read it back with value().
  d.itemsTotal = money(sum);
  // 9% of 2,47,500 is 22,275, charged twice, which makes the bill 2,92,050.00.
  const double tax = sum * 0.09;
  d.taxLines = {{u"Taxable Value"_s, std::nullopt, d.itemsTotal.value(), true, false},
                {u"CGST"_s, u"9%"_s, money(tax)},
                {u"SGST"_s, u"9%"_s, money(tax)},
                {u"TOTAL"_s, std::nullopt, money(sum + 2 * tax), false, true}};
  // The debit to the party equals the three credits: 2,47,500 + 22,275 + 22,275.
  d.ledgerLines = {ledger(u"Dr"_s, p.name, money(sum + 2 * tax), u"Sundry Debtors"_s),
                   ledger(u"Cr"_s, u"Sales GST 18%"_s, d.itemsTotal.value(), u"Sales Accounts"_s),
                   ledger(u"Cr"_s, u"Output CGST 9%"_s, money(tax), u"Duties & Taxes"_s),
                   ledger(u"Cr"_s, u"Output SGST 9%"_s, money(tax), u"Duties & Taxes"_s)};
  d.debitTotal = d.creditTotal = money(sum + 2 * tax);
  d.summary = {{u"Total (₹)"_s, money(sum + 2 * tax), true}};
  d.chips = {{u"Due 04-Jun-2024"_s, VoucherTone::progress}};
  d.infoBlocks = {{u"Bill status"_s, {}, u"Unpaid; due 04-Jun-2024 on 30 days credit."_s}};
  d.narration = u"Summer stock as per order PO-778 of 28-Apr-2024."_s;
  return d;
}

inline VoucherDetail receiptSettlingBills() {
  VoucherDetail d = base(VoucherKind::receipt, u"RC/77"_s);
  d.ledgerLines = {ledger(u"Dr"_s, u"HDFC Bank Current A/c"_s, u"1,25,000.00"_s, u"Bank Accounts"_s),
                   ledger(u"Cr"_s, u"Mehra Traders"_s, u"1,00,000.00"_s, u"Sundry Debtors"_s),
                   ledger(u"Cr"_s, u"Gupta & Sons"_s, u"25,000.00"_s, u"Sundry Debtors"_s)};
  d.debitTotal = d.creditTotal = u"1,25,000.00"_s;
  d.summary = {{u"Amount (₹)"_s, u"1,25,000.00"_s, true}};
  // The bill rows add up to the ledger lines above: 60,000 + 32,000 + 8,000 not allocated is the
  // 1,00,000 of Mehra Traders, and INV-290 is the whole 25,000 of Gupta & Sons.
  d.infoBlocks = {
      {u"Bank / Instrument"_s, {{u"HDFC Bank Current A/c"_s, u"NEFT · UTR88AB12 · 05-May-2024"_s}}, std::nullopt},
      {u"Bill-wise Details"_s,
       {{u"INV-301"_s, u"Mehra Traders · Agst Ref · 60,000.00 Cr · dated 05-Apr-2024 · 30 Days credit"_s},
        {u"INV-322"_s, u"Mehra Traders · Agst Ref · 32,000.00 Cr · dated 18-Apr-2024 · 30 Days credit"_s},
        {u"INV-290"_s, u"Gupta & Sons · Agst Ref · 25,000.00 Cr · dated 20-Mar-2024"_s},
        {u"Not allocated · Mehra Traders"_s, u"8,000.00"_s}},
       std::nullopt}};
  d.narration = u"NEFT from Mehra Traders and Gupta & Sons against the April bills."_s;
  return d;
}

inline VoucherDetail salaryJournal() {
  VoucherDetail d = base(VoucherKind::journal, u"JV/12"_s);
  // The five debits make 3,30,000, the same as the two credits of 3,00,000 and 30,000; change one
  // amount and the totals and the summary must follow.
  const std::vector<std::pair<QString, QString>> debits{{u"Salaries"_s, u"2,40,000.00"_s},
                                                        {u"Employer PF"_s, u"28,800.00"_s},
                                                        {u"Staff Welfare"_s, u"12,500.00"_s},
                                                        {u"Bonus"_s, u"40,000.00"_s},
                                                        {u"Overtime"_s, u"8,700.00"_s}};
  for (const auto& [name, amount] : debits) d.ledgerLines.append(ledger(u"Dr"_s, name, amount, u"Indirect Expenses"_s));
  d.ledgerLines.append(ledger(u"Cr"_s, u"Salary Payable"_s, u"3,00,000.00"_s, u"Current Liabilities"_s));
  d.ledgerLines.append(ledger(u"Cr"_s, u"TDS on Salary"_s, u"30,000.00"_s, u"Duties & Taxes"_s));
  d.debitTotal = d.creditTotal = u"3,30,000.00"_s;
  d.summary = {{u"Amount (₹)"_s, u"3,30,000.00"_s, true}};
  d.narration = u"Salary for April 2024."_s;
  return d;
}

inline VoucherDetail stockJournal() {
  VoucherDetail d = base(VoucherKind::stockJournal, u"SJ/4"_s);
  const char16_t* inputs[] = {u"Cotton Yarn 40s", u"Dye Blue", u"Buttons", u"Thread", u"Labels"};
  for (int i = 0; i < 5; ++i) {
    VoucherItem it;
    // The array holds null-terminated UTF-16 literals, and fromUtf16 without a length reads up to
    // that terminator.
    it.name = QString::fromUtf16(inputs[i]);
    it.qty = u"%1 Kg"_s.arg(20 - i * 3);
    it.rate = u"120.00/Kg"_s;
    // Input amounts stand in brackets and without grouping: 20 Kg at 120 gives "(2400.00)". The
    // outputs below have plain amounts and no rate.
    it.amount = u"(%1.00)"_s.arg((20 - i * 3) * 120);
    d.items.append(it);
  }
  VoucherItem shirts;
  shirts.name = u"Cotton Shirt Blue"_s;
  shirts.qty = u"40 Nos"_s;
  shirts.amount = u"6,600.00"_s;
  VoucherItem seconds;
  seconds.name = u"Cotton Shirt Seconds"_s;
  seconds.qty = u"10 Nos"_s;
  seconds.amount = u"600.00"_s;
  d.items.append(shirts);
  d.items.append(seconds);
  return d;
}

// Has no items, ledger lines, totals or summary, so the sheet gets a voucher with little more than
// its chip and narration.
inline VoucherDetail cancelledPurchaseBill() {
  VoucherDetail d = base(VoucherKind::purchaseInvoice, u"PB/88"_s);
  d.chips = {{u"Cancelled"_s, VoucherTone::danger}};
  d.narration = u"Cancelled: supplier sent the wrong grade."_s;
  return d;
}

}  // namespace sheet_samples
