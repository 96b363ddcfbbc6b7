// The vouchers of the sample books and the later edits to them.
#include "standins/sample_books/sample_books_generator.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>
#include <set>
#include <stdexcept>
#include <utility>

namespace sample_books::generation {

std::string Generator::nextNumber(const std::string& type, std::int64_t day) {
  const std::string key = type + "|" + fyLabel(day);
  const std::int64_t n = ++numbers_[key];
  const VoucherType* vt = nullptr;
  for (const VoucherType& t : b_.voucherTypes)
    if (t.name == type) vt = &t;
  // Finds the prefix or suffix in force on the day. The last entry in list order dated on or
  // before it wins, so the lists must run from oldest to newest: with entries from 1 April and 1
  // October, a September voucher takes the first. If none is that early the result is empty.
  auto current = [&](const std::vector<DatedName>& list) {
    std::string out;
    const std::string d = ymd(day);
    for (const DatedName& e : list)
      if (e.date <= d) out = e.name;
    return out;
  };
  if (vt && vt->numberingMethod == "Manual") return "";
  return vt ? current(vt->prefixes) + std::to_string(n) + current(vt->suffixes) : std::to_string(n);
}

// Spreads one stock line over one or two batches whose quantities and amounts add up exactly to
// qty and amount. The amount comes in with the caller's sign and the parts keep it, so the same
// code serves goods going in and out.
std::vector<BatchLine> Generator::batchesFor(std::size_t item, Milli qty, Paise amount, Paise rate, std::int64_t day,
                                             bool inward, bool withOrder) {
  const ItemInfo& info = itemInfo_[item];
  std::vector<BatchLine> out;
  // Quantities are in thousandths, so a line needs at least 4 units to be split. The size test
  // comes first, which means smaller lines take no draw from rng_. Adding, dropping or reordering
  // draws here changes what is generated afterwards from the same seed.
  const int parts = qty >= 4000 && rng_.chance(25) ? 2 : 1;
  Milli qLeft = qty;
  Paise aLeft = amount;
  for (int p = 0; p < parts; ++p) {
    BatchLine bl;
    bl.godownName = godownNames_[static_cast<std::size_t>(rng_.range(0, 2))];
    if (info.batchwise) {
      // A new batch with its own dates can start only on the first part of incoming goods. Other
      // parts pick one of the item's known names and leave the dates blank.
      if (inward && p == 0 && rng_.chance(50)) {
        bl.batchName = "B" + ymd(day).substr(2, 4) + "-" + pad(static_cast<std::int64_t>(item), 3);
        bl.mfgDate = ymd(day - rng_.range(5, 40));
        bl.expiryDate = ymd(day + 365);
      } else {
        bl.batchName = rng_.pick(info.batchNames);
      }
    } else {
      bl.batchName = "Primary Batch";
    }
    // The first of two parts takes half the quantity, cut down to whole units, and a proportional
    // share of the amount; the last part takes whatever is left, so no rounding is lost. For qty
    // 5000 and amount 10001 the parts are 2000 with 4000, then 3000 with 6001.
    const Milli q = p + 1 == parts ? qLeft : (qty / 2000) * 1000;
    const Paise a = p + 1 == parts ? aLeft : amount * q / qty;
    bl.actualQty = bl.billedQty = q;
    bl.amount = a;
    // Some batches keep a rate of 0 while their amount still holds the value, so the amount is the
    // figure to rely on.
    bl.rate = rng_.chance(70) ? rate : 0;
    qLeft -= q;
    aLeft -= a;
    if (withOrder && rng_.chance(30)) {
      bl.orderNo = "SO/" + pad(rng_.range(1, 9999), 4);
      bl.orderDueDate = dMonYy(day + rng_.range(0, 20));
    }
    if (rng_.chance(5)) bl.trackingNumber = "DN/" + pad(rng_.range(1, 9999), 4);
    if (rng_.chance(4)) bl.udfs.push_back({"LOTREMARK", "Lot Remark", 1501, {"Checked"}});
    out.push_back(std::move(bl));
  }
  return out;
}

// Builds all four goods vouchers from two flags: outward says which way the goods move, isReturn
// whether they go back. A sale is (true, false), a purchase (false, false), a credit note (false,
// true) and a debit note (true, true). The caller must have set the date and voucher number, which
// the bill reference copies, and the party needs at least one mailing address and one GST
// registration, since the last of each is read.
void Generator::invoice(Voucher& v, std::size_t party, bool outward, std::int64_t day, bool isReturn) {
  const Ledger& p = b_.ledgers[party];
  const bool local = p.priorStateName == "Maharashtra";
  v.partyLedgerName = p.name;
  v.partyGstin = p.partyGstin;
  v.partyPincode = p.mailingDetails.back().pincode;
  v.stateName = p.priorStateName;
  v.placeOfSupply = outward ? p.priorStateName : "Maharashtra";
  v.countryOfResidence = "India";
  v.gstRegistrationType = p.gstRegistrations.back().registrationType;
  v.isInvoice = true;
  v.persistedView = "Invoice Voucher View";
  const bool sale = outward != isReturn;  // sales and credit notes use the sales ledgers
  const std::string side = sale ? "Sales" : "Purchase";
  const int lines = static_cast<int>(rng_.range(1, size_ == Size::Small ? 3 : 4));
  // Stock lines that share an account are merged here into one ledger line, and the map's ordering
  // puts the accounts in name order.
  std::map<std::string, Paise> byLedger;
  Paise tax = 0;
  for (int i = 0; i < lines; ++i) {
    const std::size_t item = static_cast<std::size_t>(rng_.range(0, std::int64_t(b_.stockItems.size()) - 1));
    const StockItem& it = b_.stockItems[item];
    const ItemInfo& info = itemInfo_[item];
    StockLine s;
    s.itemName = it.name;
    s.unit = it.baseUnits;
    Milli qty = rng_.range(1, 40) * 1000;
    if (it.baseUnits == "kg" || it.baseUnits == "Mtr") qty += rng_.range(0, 3) * 250;
    if (!it.additionalUnits.empty()) qty = rng_.range(1, 10) * it.denominator;  // whole boxes
    if (keepsAccounts_) {
      // Stock stays on hand as a shop keeps it: a bill buys in bulk and makes up any shortfall, and a sale
      // sells no more than is left when some is.
      const Milli step = !it.additionalUnits.empty()                     ? it.denominator
                         : it.baseUnits == "kg" || it.baseUnits == "Mtr" ? 250
                                                                         : 1000;
      // A reference, so the change below is kept for later vouchers and for a later line of this
      // bill that draws the same item. The figure covers the item as a whole, not a single godown,
      // and may fall below zero.
      Milli& held = onHand_[item];
      // A purchase doubles the drawn quantity and adds the shortfall rounded up to a whole step.
      // With 2500 short, a step of 1000 and 3000 drawn, it buys 6000 + 3000 = 9000, leaving 6500
      // on hand.
      if (!outward && !isReturn) qty = qty * 2 + (held < 0 ? (-held + step - 1) / step * step : 0);
      // A sale is cut to the whole steps on hand: with 2600 held and a step of 250, a draw of 5000
      // becomes 2500. If less than one step is left the draw stands and the stock goes negative,
      // which a later purchase makes good.
      if (outward && !isReturn && held > 0 && qty > held && held / step * step > 0) qty = held / step * step;
      held += outward ? -qty : qty;
    }
    if (!it.additionalUnits.empty()) {
      s.altUnit = it.additionalUnits;
      // Dividing first loses nothing, because the quantity is a multiple of the denominator by
      // now: the draw, the doubling, the shortfall and the cut above all work in that step.
      s.altQty = qty / it.denominator * it.conversion;
    }
    s.actualQty = s.billedQty = qty;
    s.rate = sale ? it.saleRate : it.costRate;
    Paise gross = valueOf(qty, s.rate);
    if (sale && rng_.chance(15)) {
      // Five per cent off, given on the sales side only, so a credit note can carry a discount
      // too. Tax is worked out on the net amount after it.
      s.discount = gross / 20;
      v.hasDiscounts = true;
    }
    const Paise net = gross - s.discount;
    // Credits are positive and debits negative throughout these vouchers, so goods going out are a
    // credit and goods coming in a debit.
    s.amount = outward ? net : -net;
    s.isDeemedPositive = !outward;
    s.hsnCode = it.hsnHistory.back().hsnCode;
    s.hsnDescription = it.hsnHistory.back().description;
    s.accountingLedger = info.gstBp == 0 ? side + " - Exempt"
                         : local         ? side + " - GST Local"
                                         : side + " - GST Interstate";
    // Incoming goods, credit notes included, may open a new batch; order details are asked for on
    // sales alone. This has to follow the stock adjustment, since the batches must add up to the
    // final quantity and amount.
    s.batches = batchesFor(item, qty, s.amount, s.rate, day, !outward, outward && !isReturn);
    if (i == 0 && rng_.chance(10)) s.udfs.push_back({"COLOUR", "Colour", 1601, {"Red", "Blue"}});
    byLedger[s.accountingLedger] += net;
    // The rate is in hundredths of a per cent, and the tax is cut to a whole paisa line by line: a
    // net of 12345 at 1800 gives 2222.
    tax += net * info.gstBp / 10000;
    v.stockLines.push_back(std::move(s));
  }
  // Sign of the party: a sale (or purchase return) puts the party in debit.
  const Paise dir = outward ? 1 : -1;  // sign of the income/stock side
  Paise taxable = 0;
  std::vector<LedgerLine> rest;
  for (const auto& [ledger, amt] : byLedger) {
    rest.push_back(line(ledger, dir * amt));
    taxable += amt;
  }
  const std::string taxSide = sale ? "Output " : "Input ";
  if (tax > 0) {
    if (local) {
      // The second half takes the odd paisa, so the two add up to the tax: 2223 splits into 1111
      // and 1112.
      const Paise half = tax / 2;
      rest.push_back(line(taxSide + "CGST", dir * half));
      rest.push_back(line(taxSide + "SGST", dir * (tax - half)));
    } else {
      rest.push_back(line(taxSide + "IGST", dir * tax));
    }
  }
  Paise total = taxable + tax;
  // Rounds to the nearest rupee, with exactly 50 paise going up. A total of 123456 becomes 123500
  // with 44 posted to Round Off; 123449 becomes 123400 with -49. Without that line the voucher
  // would not balance.
  const Paise rounded = (total + 50) / 100 * 100;
  if (rounded != total) {
    rest.push_back(line("Round Off", dir * (rounded - total)));
    total = rounded;
  }
  // The party takes the whole total with the opposite sign to the other lines, which brings the
  // ledger lines to zero. It is placed first in the voucher, which is why the others wait in rest.
  LedgerLine pl = line(p.name, -dir * total, true);
  BillRef bill;
  bill.amount = pl.amount;
  if (isReturn) {
    // A return is set against the party's newest bill on the matching side, so goods going back to
    // a supplier look among the purchase bills. Searching from the end finds the newest, as bills
    // are added in the order they are made. With no bill to match, the amount goes on account.
    auto& open = outward ? purchaseBills_ : salesBills_;
    const OpenBill* match = nullptr;
    for (auto it = open.rbegin(); it != open.rend(); ++it)
      if (it->ledger == party) {
        match = &*it;
        break;
      }
    if (match) {
      bill.name = match->name;
      bill.billType = "Agst Ref";
      bill.billDate = match->date;
    } else {
      bill.billType = "On Account";
    }
  } else {
    // A manually numbered voucher has an empty number, so its reference stands in as the bill
    // name. The bill joins the open list with the rounded total, for settlement, returns and
    // discounts to find later.
    bill.name = v.voucherNumber.empty() ? v.reference : v.voucherNumber;
    bill.billType = "New Ref";
    bill.billDate = v.date;
    bill.creditPeriod = p.billCreditPeriod;
    (outward ? salesBills_ : purchaseBills_).push_back({party, bill.name, v.date, total});
  }
  pl.bills.push_back(bill);
  v.ledgerLines.push_back(std::move(pl));
  for (LedgerLine& l : rest) v.ledgerLines.push_back(std::move(l));
  // The limit is 50,000 rupees in paise, tested on the rounded total with tax.
  if (!isReturn && total >= 5000000) {
    v.isEwayBillApplicable = true;
    // Now and then an extra entry with the opposite flag and no address goes in first, so the
    // entry with the full details is the last in the list.
    if (rng_.chance(20)) {
      v.ewayBills.push_back({pad(rng_.range(100000, 999999), 6) + pad(rng_.range(100000, 999999), 6), v.date, true,
                             b_.company.gstin, b_.company.pincode, ""});
    }
    v.ewayBills.push_back({pad(rng_.range(100000, 999999), 6) + pad(rng_.range(100000, 999999), 6), v.date, false,
                           outward ? b_.company.gstin : p.partyGstin,
                           outward ? b_.company.pincode : p.mailingDetails.back().pincode,
                           p.mailingDetails.back().addressLines.back()});
  }
  if (outward && !isReturn) {
    v.consigneeMailingName = p.name;
    v.consigneePincode = v.partyPincode;
    v.consigneeGstin = p.partyGstin;
    v.consigneeStateName = p.priorStateName;
    v.dispatchFromName = b_.company.name;
    v.dispatchFromPincode = b_.company.pincode;
    v.dispatchFromPlace = "Pune";
    v.dispatchFromStateName = "Maharashtra";
    v.isDeliverySameAsConsignee = true;
    v.isDispatchSameAsConsignor = true;
    if (rng_.chance(20)) v.udfs.push_back({"VEHICLENO", "Vehicle No", 1001, {"MH12AB" + pad(rng_.range(0, 9999), 4)}});
  }
}

// Chooses the ledger that pays or receives the money and moves the running balance to match. The
// change is positive for money in and negative for money out. useBank is read and also written, so
// callers must look at it after the call to decide on bank details. When accounts aren't kept, no
// balance is tested or moved.
std::string Generator::cashMoney(bool& useBank, Paise change) {
  if (!keepsAccounts_) return useBank ? "HDFC Bank A/c 50100012345" : "Cash";
  // A payment larger than the cash in the till moves to the bank. This must come before the cash
  // branch, or the till would go below zero.
  if (!useBank && change < 0 && -change > cashHeld_) useBank = true;
  if (!useBank) {
    cashHeld_ += change;
    return "Cash";
  }
  // A payment the bank can't cover goes wholly to the overdraft, and a receipt no larger than the
  // overdraft pays it down. With 40000 in the bank, paying 50000 leaves the bank alone and brings
  // the overdraft to 50000; a receipt of 30000 then cuts it to 20000, while one of 60000 would go
  // to the bank.
  if ((change < 0 && -change > bankHeld_) || (change > 0 && change <= odUsed_)) {
    odUsed_ -= change;
    return "State Bank of India CC";
  }
  bankHeld_ += change;
  return "HDFC Bank A/c 50100012345";
}

// Makes the receipt or payment that follows the invoices. It settles a recent open bill where it
// can, and otherwise books an amount on account or an advance with a party picked at random. A
// quarter of payments are plain expenses instead, with no party and no bill.
void Generator::settlement(Voucher& v, bool receipt, std::int64_t day) {
  auto& open = receipt ? salesBills_ : purchaseBills_;
  const auto& parties = receipt ? customers_idx_ : suppliers_idx_;
  bool useBank = rng_.chance(75);
  v.persistedView = "Accounting Voucher View";
  if (!receipt && rng_.chance(25)) {
    // An expense paid straight away.
    static const std::vector<std::string> heads = {"Shop Rent", "Electricity Charges", "Telephone & Internet",
                                                   "Freight Inward"};
    const Paise amt = rng_.range(500, 40000) * 100;
    // Called before the bank details are filled in, because it may switch useBank from cash to
    // bank.
    const std::string money = cashMoney(useBank, -amt);
    v.ledgerLines.push_back(line(rng_.pick(heads), -amt));
    LedgerLine m = line(money, amt);
    if (useBank) m.bank = BankDetail{pad(rng_.range(100000, 999999), 6), ymd(day), "NEFT"};
    v.ledgerLines.push_back(std::move(m));
    v.narration = "Paid for " + v.ledgerLines[0].ledgerName;
    return;
  }
  std::size_t party;
  BillRef bill;
  Paise amt;
  if (!open.empty() && rng_.chance(85)) {
    // Picks among the newest 30 open bills, so old ones can stay unpaid: with 100 open the index
    // runs from 70 to 99.
    const std::size_t k = static_cast<std::size_t>(
        rng_.range(std::max<std::int64_t>(0, std::int64_t(open.size()) - 30), std::int64_t(open.size()) - 1));
    OpenBill& ob = open[k];
    party = ob.ledger;
    // Most bills are paid in full; the rest get half in whole rupees, but at least one rupee. An
    // outstanding 12345 gives 12345 / 200 = 61, so 6100 is paid and 6245 stays open.
    amt = rng_.chance(70) ? ob.outstanding : std::max<Paise>(100, ob.outstanding / 200 * 100);
    bill.name = ob.name;
    bill.billType = "Agst Ref";
    bill.billDate = ob.date;
    ob.outstanding -= amt;
    // The one-rupee minimum can take a tiny balance below zero, hence the test for zero or less.
    // Name, date and party were copied out beforehand, since ob no longer refers to this bill once
    // it is erased.
    if (ob.outstanding <= 0) open.erase(open.begin() + static_cast<std::ptrdiff_t>(k));
  } else {
    party = rng_.pick(parties);
    amt = rng_.range(10, 5000) * 100;
    bill.billType = rng_.chance(50) ? "On Account" : "Advance";
    if (bill.billType == "Advance") {
      // This voucher isn't in the list yet, so the count plus one is its own place and gives
      // advances distinct names.
      bill.name = "ADV/" + pad(static_cast<std::int64_t>(b_.vouchers.size()) + 1, 5);
      bill.billDate = ymd(day);
    }
  }
  // A receipt credits the party and debits the money ledger; a payment does the reverse. The money
  // line below uses the negated sign, so the two cancel.
  const Paise sign = receipt ? 1 : -1;  // party side
  const std::string money = cashMoney(useBank, sign * amt);
  LedgerLine pl = line(b_.ledgers[party].name, sign * amt, true);
  bill.amount = pl.amount;
  pl.bills.push_back(bill);
  LedgerLine m = line(money, -sign * amt);
  if (useBank) {
    static const std::array<const char*, 3> kinds = {"Cheque", "NEFT", "UPI"};
    m.bank = BankDetail{pad(rng_.range(100000, 999999), 6), ymd(day - rng_.range(0, 3)), rng_.pick(kinds)};
  }
  // Either way the debit line comes first: the money on a receipt, the party on a payment.
  if (receipt) {
    v.ledgerLines.push_back(std::move(m));
    v.ledgerLines.push_back(std::move(pl));
  } else {
    v.ledgerLines.push_back(std::move(pl));
    v.ledgerLines.push_back(std::move(m));
  }
  v.partyLedgerName = b_.ledgers[party].name;
  v.narration = (receipt ? "Received from " : "Paid to ") + b_.ledgers[party].name;
}

// Fills in the fields common to the nine kinds, lets invoice or settlement or the case itself add
// the lines, then appends the voucher. Calls should come in date order, because open bills, stock
// and money balances carry over from one voucher to the next.
void Generator::makeVoucher(VoucherKind kind, std::int64_t day) {
  Voucher v;
  v.guid = guid();
  v.masterId = masterId_;
  v.alterId = nextAlter();
  // The day counts in millions and the position in the list fills the digits below, so keys grow
  // with the date. The third day with 57 vouchers already made gives 3000057. The remainder keeps
  // a long list from spilling into the next day's range.
  v.voucherKey = (day - firstDay_ + 1) * 1000000 + static_cast<std::int64_t>(b_.vouchers.size() % 1000000);
  v.voucherRetainKey = static_cast<std::int64_t>(b_.vouchers.size()) + 1;
  v.kind = kind;
  v.voucherType = voucherKindName(kind);
  // Must be settled before the number is drawn, so that counter sales run in a series of their
  // own.
  if (kind == VoucherKind::Sales && rng_.chance(20)) v.voucherType = "Counter Sale";
  v.date = ymd(day);
  v.effectiveDate = v.date;
  v.voucherNumberSeries = "Default";
  v.voucherNumber = nextNumber(v.voucherType, day);
  v.isDeemedPositive = kind == VoucherKind::Sales || kind == VoucherKind::DebitNote || kind == VoucherKind::Contra ||
                       kind == VoucherKind::Payment;
  switch (kind) {
    case VoucherKind::Sales:
      invoice(v, rng_.pick(customers_idx_), true, day, false);
      break;
    case VoucherKind::Purchase:
      v.reference = "SUP/" + pad(rng_.range(1, 99999), 5);
      v.voucherNumber = v.reference;  // numbered by hand: the supplier's bill number
      invoice(v, rng_.pick(suppliers_idx_), false, day, false);
      break;
    case VoucherKind::CreditNote:
      invoice(v, rng_.pick(customers_idx_), false, day, true);
      v.narration = "Goods returned";
      break;
    case VoucherKind::DebitNote:
      invoice(v, rng_.pick(suppliers_idx_), true, day, true);
      v.narration = "Returned to supplier";
      break;
    case VoucherKind::Receipt:
      settlement(v, true, day);
      break;
    case VoucherKind::Payment:
      settlement(v, false, day);
      break;
    case VoucherKind::Contra: {
      v.persistedView = "Accounting Voucher View";
      Paise amt = rng_.range(50, 2000) * 10000;
      // Only money the till holds can go to the bank, and only money the bank holds can come out.
      const bool chosen = rng_.chance(60);
      // The drawn direction is kept if its source can pay and reversed if only the other side can.
      // Wanting to deposit 500000 with 120000 in cash and 900000 in the bank turns into a
      // withdrawal. If neither side can pay, it is a deposit, cut down on the next line.
      const bool deposit = !keepsAccounts_ ? chosen : chosen ? amt <= cashHeld_ || amt > bankHeld_ : amt > bankHeld_;
      // Cuts the deposit to the cash there is, in whole hundreds of rupees: 1234567 held allows
      // 1230000. An empty till gives an amount of 0.
      if (keepsAccounts_ && deposit && amt > cashHeld_) amt = std::max<Paise>(0, cashHeld_) / 10000 * 10000;
      cashHeld_ += deposit ? -amt : amt;
      bankHeld_ += deposit ? amt : -amt;
      LedgerLine bank = line("HDFC Bank A/c 50100012345", deposit ? -amt : amt);
      bank.bank = BankDetail{"", ymd(day), deposit ? "Cash Deposit" : "Cash Withdrawal"};
      v.ledgerLines.push_back(std::move(bank));
      v.ledgerLines.push_back(line("Cash", deposit ? amt : -amt));
      v.narration = deposit ? "Cash deposited" : "Cash withdrawn";
      break;
    }
    case VoucherKind::Journal: {
      v.persistedView = "Accounting Voucher View";
      if (rng_.chance(50) && !salesBills_.empty()) {
        OpenBill& ob = salesBills_.back();
        // About two per cent of the newest open bill, and at least one rupee: 1234567 outstanding
        // gives 12345 * 2 = 24690. Taking it off the bill means a later receipt in full asks for
        // only the remainder.
        const Paise amt = std::max<Paise>(100, ob.outstanding / 100 * 2);
        LedgerLine d = line("Discount Allowed", -amt);
        d.udfs.push_back({"COSTHEAD", "Cost Head", 1701, {"Trade Discount"}});
        v.ledgerLines.push_back(std::move(d));
        LedgerLine c = line(b_.ledgers[ob.ledger].name, amt, true);
        c.bills.push_back({ob.name, "Agst Ref", ob.date, "", amt});
        v.ledgerLines.push_back(std::move(c));
        v.partyLedgerName = b_.ledgers[ob.ledger].name;
        ob.outstanding -= amt;
        v.narration = "Cash discount on " + ob.name;
      } else {
        const Paise amt = rng_.range(15000, 60000) * 100;
        v.ledgerLines.push_back(line("Salary", -amt));
        v.ledgerLines.push_back(line("Salary Payable", amt));
        v.narration = "Salary for the month";
      }
      break;
    }
    // A transfer between godowns is one line out and one line in for the same item at cost.
    // onHand_ is left alone, because the total stock doesn't change.
    case VoucherKind::StockJournal: {
      v.persistedView = "Accounting Voucher View";
      const std::size_t item = static_cast<std::size_t>(rng_.range(0, std::int64_t(b_.stockItems.size()) - 1));
      const StockItem& it = b_.stockItems[item];
      const Milli qty = rng_.range(1, 20) * 1000;
      const Paise amt = valueOf(qty, it.costRate);
      StockLine out;
      out.itemName = it.name;
      out.unit = it.baseUnits;
      out.actualQty = out.billedQty = qty;
      out.rate = it.costRate;
      out.amount = amt;
      out.isDeemedPositive = false;
      out.batches = batchesFor(item, qty, amt, it.costRate, day, false, false);
      // Copied after the batches are drawn, so both sides list the same batches with the same
      // quantities and the loop can pair them by index.
      StockLine in = out;
      in.amount = -amt;
      in.isDeemedPositive = true;
      for (std::size_t k = 0; k < out.batches.size(); ++k) {
        BatchLine& src = out.batches[k];
        BatchLine& dst = in.batches[k];
        src.udfs.clear();
        dst.udfs.clear();
        dst.amount = -src.amount;
        // Goods from the warehouse go to the shop counter and goods from anywhere else go to the
        // warehouse, so the two ends of a transfer differ.
        dst.godownName = src.godownName == "Bhiwandi Warehouse" ? "Shop Counter" : "Bhiwandi Warehouse";
        src.destinationGodownName = dst.godownName;
        dst.orderNo.clear();
        dst.orderDueDate.clear();
      }
      v.stockLines.push_back(std::move(out));
      v.stockLines.push_back(std::move(in));
      v.narration = "Stock transfer";
      break;
    }
  }
  if (rng_.chance(3)) v.udfs.push_back({"APPROVEDBY", "Approved By", 1002, {"Owner"}});
  b_.vouchers.push_back(std::move(v));
}

// Draws the dates and the kinds for the whole run, then makes the vouchers one by one in that
// order. Opening stock is added to onHand_ first, since invoice measures sales and shortfalls
// against it.
void Generator::makeVouchers() {
  for (std::size_t i = 0; i < b_.stockItems.size(); ++i)
    for (const OpeningBatch& ob : b_.stockItems[i].openingBatches) onHand_[i] += ob.quantity;
  // The weights must add up to 100 to match the draw of 0 to 99 below; with a smaller sum some
  // draws would match no kind.
  static const std::array<std::pair<VoucherKind, int>, 9> mix = {{{VoucherKind::Sales, 35},
                                                                  {VoucherKind::Purchase, 15},
                                                                  {VoucherKind::Receipt, 15},
                                                                  {VoucherKind::Payment, 12},
                                                                  {VoucherKind::Journal, 5},
                                                                  {VoucherKind::Contra, 5},
                                                                  {VoucherKind::CreditNote, 4},
                                                                  {VoucherKind::DebitNote, 3},
                                                                  {VoucherKind::StockJournal, 6}}};
  // Days first, so the books come out in date order.
  std::vector<std::int64_t> days(static_cast<std::size_t>(vouchers_));
  for (auto& d : days) d = rng_.range(firstDay_, lastDay_);
  std::sort(days.begin(), days.end());
  // Books that run up to a given day hold a voucher on it, however early in its year it falls.
  if (lastDayCap_ && !days.empty()) days.back() = *lastDayCap_;
  // One of every kind early on, so even the small books hold each kind.
  std::vector<VoucherKind> kinds(static_cast<std::size_t>(vouchers_));
  for (std::size_t i = 0; i < kinds.size(); ++i) {
    // The fixed start puts a purchase and two sales ahead of the receipt, payment and credit note,
    // so those can find open bills.
    if (i < 9) {
      static const std::array<VoucherKind, 9> first = {
          VoucherKind::Purchase, VoucherKind::Sales,      VoucherKind::Sales,
          VoucherKind::Receipt,  VoucherKind::Payment,    VoucherKind::Contra,
          VoucherKind::Journal,  VoucherKind::CreditNote, VoucherKind::StockJournal};
      kinds[i] = first[i];
      continue;
    }
    std::int64_t r = rng_.range(0, 99);
    // Walks down the weights, taking off each one passed. A draw of 52 passes Sales (35, leaving
    // 17) and Purchase (15, leaving 2), then lands on Receipt.
    for (const auto& [k, w] : mix) {
      if (r < w) {
        kinds[i] = k;
        break;
      }
      r -= w;
    }
  }
  // The debit note is the kind missing from the fixed nine, so it takes the tenth place, or the
  // last when there are fewer than ten. At least one voucher is required, as the size less one is
  // used as an index.
  kinds[std::min<std::size_t>(kinds.size() - 1, 9)] = VoucherKind::DebitNote;
  b_.vouchers.reserve(kinds.size());
  for (std::size_t i = 0; i < kinds.size(); ++i) makeVoucher(kinds[i], days[i]);
}

// Adds a bank account that starts overdrawn, with an interest charge each month and one refund,
// then merges these vouchers into the existing ones by date.
void Generator::makeOverdrawnBank() {
  // A generator of its own, derived from the same seed, so these amounts take no draws from rng_
  // and leave the sequence used for the other vouchers as it was.
  Rng extra(seed_ ^ 0x0d5a11e7c0ffee01ULL);
  const Paise overdraft = extra.range(300000, 600000) * 100;
  const std::string bank = "Kotak Bank A/c 8812004567";
  Ledger& account = addLedger(bank, "Bank Accounts");
  account.openingBalance = overdraft;  // a credit: the bank is owed
  account.ifscCode = "KKBK0000456";
  account.bankAccountHolderName = b_.company.name;
  // An equal debit against the overdraft's credit, so the opening balances this method adds cancel
  // out.
  addLedger("Kotak Fixed Deposit", "Deposits (Asset)").openingBalance = -overdraft;
  addLedger("Bank Interest Paid", "Indirect Expenses");
  const std::size_t before = b_.vouchers.size();
  auto voucher = [&](VoucherKind kind, std::int64_t day, Paise interest, const std::string& narration) {
    Voucher v;
    v.guid = guid();
    v.masterId = masterId_;
    v.alterId = nextAlter();
    // The 900000 offset keeps these keys apart from makeVoucher's on the same day, so long as
    // there are fewer than 900000 of those. The other additions use 950000 and 970000 for the same
    // reason.
    v.voucherKey = (day - firstDay_ + 1) * 1000000 + 900000 + static_cast<std::int64_t>(b_.vouchers.size() - before);
    v.voucherRetainKey = static_cast<std::int64_t>(b_.vouchers.size()) + 1;
    v.kind = kind;
    v.voucherType = voucherKindName(kind);
    v.date = v.effectiveDate = ymd(day);
    v.voucherNumberSeries = "Default";
    v.voucherNumber = nextNumber(v.voucherType, day);
    v.isDeemedPositive = kind == VoucherKind::Payment;
    v.persistedView = "Accounting Voucher View";
    // interest > 0 is a charge: the expense in debit, the bank owed more.
    LedgerLine money = line(bank, interest);
    money.bank = BankDetail{"", ymd(day), interest > 0 ? "Interest Debit" : "Interest Refund"};
    v.ledgerLines.push_back(line("Bank Interest Paid", -interest));
    v.ledgerLines.push_back(std::move(money));
    v.narration = narration;
    b_.vouchers.push_back(std::move(v));
  };
  int y = 0, m = 0, d = 0;
  civilFromDays(firstDay_, y, m, d);
  for (int month = 0;; ++month) {
    // Counts months on from the first one and carries into the next year: from April, month 9
    // gives 12 / 12 = 1 year on and 12 % 12 + 1 = January. The 28th exists in every month.
    const std::int64_t day = daysFromCivil(y + (m - 1 + month) / 12, unsigned((m - 1 + month) % 12 + 1), 28);
    if (day > lastDay_) break;
    const Paise charge = extra.range(3000, 6000) * 100;
    voucher(VoucherKind::Payment, day, charge, "Overdraft interest for the month");
    // The fifth month of the second year: an excess charged earlier comes back.
    if (month == 16)
      voucher(VoucherKind::Receipt, day - 3, -(charge + extra.range(5000, 9000) * 100), "Excess interest refunded");
  }
  // Stable, so vouchers of one day stay in the order they were made. Keys and numbers given
  // earlier are not reassigned.
  std::stable_sort(b_.vouchers.begin(), b_.vouchers.end(),
                   [](const Voucher& a, const Voucher& b) { return a.date < b.date; });
}

// Adds a term loan, computers and the proprietor's own money, with amounts from a separate
// generator. Most of what this leaves in the current account is drawn out at the end, so that
// account's balance hardly moves.
void Generator::makeLoanAssetsCapital() {
  Rng extra(seed_ ^ 0x7e3a10a5c0a1b2c3ULL);
  const std::string bank = "HDFC Bank A/c 50100012345", loan = "Term Loan - HDFC Bank";
  const std::string interest = "Interest on Term Loan", asset = "Computers", depreciation = "Depreciation";
  const std::string capital = "Proprietor's Capital";
  addLedger(loan, "Secured Loans");
  addLedger(interest, "Indirect Expenses");
  addLedger(asset, "Fixed Assets");
  addLedger(depreciation, "Indirect Expenses");
  const std::size_t before = b_.vouchers.size();
  // What these vouchers leave in the current account, and the last day they touch it.
  Paise banked_ = 0;
  std::int64_t lastBankDay = firstDay_;
  // Drops anything dated after the books end, so the plans below can be written for two full years
  // whatever the length of the books. The bank lines are added up before the lines are moved away;
  // a debit is negative, so subtracting it raises banked_.
  auto voucher = [&](VoucherKind kind, std::int64_t day, std::vector<LedgerLine> lines, const std::string& narration) {
    if (day > lastDay_) return;
    for (const LedgerLine& l : lines)
      if (l.ledgerName == bank) {
        banked_ -= l.amount;
        lastBankDay = std::max(lastBankDay, day);
      }
    addAccountingVoucher(kind, day, std::move(lines), narration, 950000, before);
  };
  auto banked = [&](Paise amount, const char* how, std::int64_t day) {
    return bankLine(bank, amount, how, day, extra);
  };
  auto dayOf = [&](int month, unsigned dom) { return monthDay(month, dom); };

  // The loan: received in the first year's third month, repaid from the month after, each instalment part
  // principal, part interest on what is still owed.
  const Paise principal = extra.range(15, 30) * 100000 * 100;
  voucher(VoucherKind::Receipt, dayOf(2, 10), {banked(-principal, "NEFT", dayOf(2, 10)), line(loan, principal)},
          "Term loan disbursed");
  Paise owed = principal;
  // A forty-eighth of the loan in whole rupees. For 160000000 paise that is 3333300, which leaves
  // 1600 over after 48 instalments; the smaller of owed and instalment then makes the last one
  // exact.
  const Paise instalmentPrincipal = principal / 48 / 100 * 100;
  for (int month = 3; owed > 0; ++month) {
    const std::int64_t day = dayOf(month, 5);
    if (day > lastDay_) break;
    const Paise part = std::min(owed, instalmentPrincipal);
    // Worked out before owed is reduced, so interest runs on the balance before this instalment.
    // With 150000000 owed it is 1500000, plus up to 99 rupees.
    const Paise charge = owed / 100 * 1 / 100 * 100 + extra.range(0, 99) * 100;  // about 1% a month
    owed -= part;
    voucher(VoucherKind::Payment, day, {line(loan, -part), line(interest, -charge), banked(part + charge, "NEFT", day)},
            "Term loan instalment");
  }

  // Computers: one bought on credit each year, one sold in the second, depreciation each 31 March.
  Paise held = 0;
  for (int year = 0; year < 2; ++year) {
    const std::int64_t day = dayOf(12 * year + 4 + static_cast<int>(extra.range(0, 2)), 12);
    const Paise cost = extra.range(40, 90) * 1000 * 100;
    const Ledger& supplier = b_.ledgers[suppliers_idx_[static_cast<std::size_t>(year) % suppliers_idx_.size()]];
    LedgerLine owedTo = line(supplier.name, cost, true);
    if (supplier.isBillwiseOn)
      owedTo.bills.push_back(
          {"CMP/" + fy(2023 + year) + "/" + std::to_string(year + 1), "New Ref", ymd(day), "", cost});
    voucher(VoucherKind::Journal, day, {line(asset, -cost), std::move(owedTo)}, "Computers bought");
    // Follows the same date test as the voucher lambda, so held counts only purchases that were
    // really posted. The sale and the depreciation below do likewise.
    if (day <= lastDay_) held += cost;
    if (year == 1) {
      const std::int64_t sold = dayOf(12 + 8, 20);
      // Never more than the computers are carried at, so the asset account can't go below zero.
      const Paise price = std::min(held, extra.range(10, 25) * 1000 * 100);
      voucher(VoucherKind::Receipt, sold, {banked(-price, "NEFT", sold), line(asset, price)}, "Old computer sold");
      if (sold <= lastDay_) held -= price;
    }
    const std::int64_t march = dayOf(12 * year + 11, 31);
    // Taken in whole rupees after the year's purchase and sale: 6000000 held gives 900000. The
    // second year works on what the first left.
    const Paise writtenOff = held / 100 * 15 / 100 * 100;  // fifteen per cent of what is held
    if (writtenOff > 0)
      voucher(VoucherKind::Journal, march, {line(depreciation, -writtenOff), line(asset, writtenOff)},
              "Depreciation on computers");
    if (march <= lastDay_) held -= writtenOff;
  }

  // The proprietor: money brought in early in each year, some drawn later.
  for (int year = 0; year < 2; ++year) {
    const std::int64_t in = dayOf(12 * year + 1, 15), out = dayOf(12 * year + 9, 25);
    const Paise brought = extra.range(2, 6) * 100000 * 100, drawn = extra.range(5, 15) * 10000 * 100;
    voucher(VoucherKind::Receipt, in, {banked(-brought, "NEFT", in), line(capital, brought)}, "Capital introduced");
    voucher(VoucherKind::Payment, out, {line(capital, -drawn), banked(drawn, "NEFT", out)}, "Drawings");
  }
  // The proprietor draws what the loan and capital left in the current account on its last such day, so
  // the account ends within a few hundred rupees of where the trading alone leaves it (the pages that
  // show it keep their figures' size).
  const Paise left = banked_ - std::min<Paise>(banked_, extra.range(1, 9) * 100 * 100);
  if (left > 0)
    voucher(VoucherKind::Payment, lastBankDay, {line(capital, -left), banked(left, "NEFT", lastBankDay)}, "Drawings");
  std::stable_sort(b_.vouchers.begin(), b_.vouchers.end(),
                   [](const Voucher& a, const Voucher& b) { return a.date < b.date; });
}

// Appends a voucher made of ready ledger lines. It checks neither their sum nor the date, so
// callers must pass lines that cancel out and days within the books, and must sort the list
// afterwards. before is the list's size when the caller began, so the key count starts at keyBase.
void Generator::addAccountingVoucher(VoucherKind kind, std::int64_t day, std::vector<LedgerLine> lines,
                                     const std::string& narration, std::int64_t keyBase, std::size_t before) {
  Voucher v;
  v.guid = guid();
  v.masterId = masterId_;
  v.alterId = nextAlter();
  v.voucherKey = (day - firstDay_ + 1) * 1000000 + keyBase + static_cast<std::int64_t>(b_.vouchers.size() - before);
  v.voucherRetainKey = static_cast<std::int64_t>(b_.vouchers.size()) + 1;
  v.kind = kind;
  v.voucherType = voucherKindName(kind);
  v.date = v.effectiveDate = ymd(day);
  v.voucherNumberSeries = "Default";
  v.voucherNumber = nextNumber(v.voucherType, day);
  v.isDeemedPositive = kind == VoucherKind::Payment;
  v.persistedView = "Accounting Voucher View";
  v.ledgerLines = std::move(lines);
  v.narration = narration;
  b_.vouchers.push_back(std::move(v));
}

// Adds deposits given and taken and a fund investment over two years, with the same date filter
// and bank tally as makeLoanAssetsCapital. It posts to the capital ledger without adding it, so
// that method, which does, should run first.
void Generator::makeDepositsAndInvestment() {
  Rng extra(seed_ ^ 0x3c6ef372fe94f82bULL);
  const std::string bank = "HDFC Bank A/c 50100012345", capital = "Proprietor's Capital";
  const std::string fd = "Fixed Deposit - HDFC Bank", power = "Electricity Deposit",
                    security = "Security Deposit Received";
  const std::string fund = "Liquid Mutual Fund", interest = "Interest on Deposits";
  addLedger(fd, "Deposits (Asset)");
  addLedger(power, "Deposits (Asset)");
  addLedger(security, "Deposits (Asset)");
  addLedger(fund, "Investments");
  addLedger(interest, "Indirect Incomes");
  const std::size_t before = b_.vouchers.size();
  Paise left = 0;  // what these vouchers leave in the current account
  std::int64_t lastBankDay = firstDay_;
  auto voucher = [&](VoucherKind kind, std::int64_t day, std::vector<LedgerLine> lines, const std::string& narration) {
    if (day > lastDay_) return;
    for (const LedgerLine& l : lines)
      if (l.ledgerName == bank) {
        left -= l.amount;
        lastBankDay = std::max(lastBankDay, day);
      }
    addAccountingVoucher(kind, day, std::move(lines), narration, 970000, before);
  };
  auto banked = [&](Paise amount, const char* how, std::int64_t day) {
    return bankLine(bank, amount, how, day, extra);
  };
  auto dayOf = [&](int month, unsigned dom) { return monthDay(month, dom); };
  const Paise placed = extra.range(2, 5) * 100000 * 100, paid = extra.range(15, 40) * 1000 * 100;
  const Paise bought = extra.range(1, 3) * 100000 * 100, held = extra.range(20, 80) * 10000 * 100;
  const Paise redeemed = bought / 100 * 40 / 100 * 100;
  // Brings in exactly what the fixed deposit, the electricity deposit and the fund will cost, so
  // the current account is funded before those payments go out.
  voucher(VoucherKind::Receipt, dayOf(1, 19),
          {banked(-(placed + paid + bought), "NEFT", dayOf(1, 19)), line(capital, placed + paid + bought)},
          "Capital introduced");
  voucher(VoucherKind::Payment, dayOf(1, 20), {line(fd, -placed), banked(placed, "Transfer", dayOf(1, 20))},
          "Fixed deposit placed");
  voucher(VoucherKind::Payment, dayOf(3, 8), {line(power, -paid), banked(paid, "NEFT", dayOf(3, 8))},
          "Electricity deposit paid");
  voucher(VoucherKind::Payment, dayOf(4, 12), {line(fund, -bought), banked(bought, "NEFT", dayOf(4, 12))},
          "Liquid fund units bought");
  voucher(VoucherKind::Receipt, dayOf(5, 2), {banked(-held, "NEFT", dayOf(5, 2)), line(security, held)},
          "Security deposit received");
  // Interest accrued on the deposit each 31 March: about seven per cent a year, for the months it was held.
  for (int year = 0; year < 2; ++year) {
    const int months = year == 0 ? 10 : 12;
    // Simple interest on the original deposit, in whole rupees; ten months in the first year, as
    // it was placed late in the second month. For 20000000 that is 200000 * 7 * 10 / 1200 = 11666
    // rupees, then 14000 for a full year. No bank line is involved, so left is unaffected.
    const Paise accrued = placed / 100 * 7 * months / 1200 * 100;
    voucher(VoucherKind::Journal, dayOf(12 * year + 11, 31), {line(fd, -accrued), line(interest, accrued)},
            "Interest accrued on fixed deposit");
  }
  voucher(VoucherKind::Receipt, dayOf(12 + 6, 15), {banked(-paid, "NEFT", dayOf(12 + 6, 15)), line(power, paid)},
          "Electricity deposit refunded");
  voucher(VoucherKind::Receipt, dayOf(12 + 9, 18), {banked(-redeemed, "NEFT", dayOf(12 + 9, 18)), line(fund, redeemed)},
          "Liquid fund units redeemed");
  // Draws out everything these vouchers left, on the last day they touched the bank, so together
  // they leave the current account's closing balance unchanged.
  if (left > 0)
    voucher(VoucherKind::Payment, lastBankDay, {line(capital, -left), banked(left, "NEFT", lastBankDay)}, "Drawings");
  std::stable_sort(b_.vouchers.begin(), b_.vouchers.end(),
                   [](const Voucher& a, const Voucher& b) { return a.date < b.date; });
}

// Gives a random few ledgers, stock items, groups and vouchers a fresh alterId, as if edited after
// entry; nothing else in them changes. It should run once the lists are complete, since objects
// added later would be passed over.
void Generator::alterSome() {
  auto touch = [&](auto& list, int percent) {
    for (auto& obj : list)
      if (rng_.chance(percent)) obj.alterId = nextAlter();
  };
  touch(b_.ledgers, 5);
  touch(b_.stockItems, 5);
  touch(b_.groups, 3);
  touch(b_.vouchers, 2);
  // The company takes its number last, after those handed to the objects it holds.
  b_.company.alterId = nextAlter();
}
}  // namespace sample_books::generation
