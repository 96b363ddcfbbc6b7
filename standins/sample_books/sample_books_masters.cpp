// The masters of the sample books: company, groups, units, godowns, stock and ledgers.
#include "standins/sample_books/sample_books_generator.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>
#include <set>
#include <stdexcept>
#include <utility>

namespace sample_books::generation {

// Builds the master records of the sample books, from the company down to its voucher types, and
// stores them in b_. Records made through stamp() take the next master and alteration ids, so the
// order of creation fixes their numbering. Varied values come from the shared rng_, so adding,
// dropping or moving one draw changes what the same seed yields afterwards. The steps lean on each
// other: stock items need the godown names, and makeLedgers needs the finished stock items to work
// out the capital. Opening balances are signed, debit negative and credit positive.
void Generator::makeCompany() {
  Company& c = b_.company;
  c.guid = companyGuid_;
  c.name = "Sahyadri Trading & Co.";
  c.formalName = "Sahyadri Trading & Company";
  // The company is not passed through stamp(), because masterId_ already starts at 1 for it. The
  // first stamped group therefore gets master id 2, while the alteration counter is advanced here
  // in the usual way.
  c.masterId = 1;
  c.alterId = nextAlter();
  c.startingFrom = on(2023, 4, 1);
  // This is the end of the second financial year even when lastDayCap_ is given; the cap only sets
  // lastDay_ in run().
  c.endingAt = on(2025, 3, 31);
  c.booksFrom = on(2023, 4, 1);
  c.auditedUpto = on(2024, 3, 31);
  c.addressLines = {"Shop 4, Laxmi Market", "Tilak Road", "Pune"};
  c.pincode = "411030";
  c.stateName = "Maharashtra";
  c.countryName = "India";
  c.phoneNumber = "020-24450011";
  c.email = "accounts@sahyadri-trading.example";
  c.adminEmail = "owner@sahyadri-trading.example";
  c.website = "www.sahyadri-trading.example";
  c.incomeTaxNumber = makePan(rng_, 'F');
  c.tan = "PNES" + pad(rng_.range(10000, 99999), 5) + "D";
  c.cin = "";
  // The PAN must be drawn first, because the GSTIN embeds it: 2 characters of state code, 10 of
  // PAN and "1Z" make the 14 that gstCheck reads, and its check character makes 15.
  c.gstin = makeGstin("27", c.incomeTaxNumber);
  c.gstRegistrationType = "Regular";
  c.gstApplicableFrom = on(2023, 4, 1);
  c.currencyName = "\u20b9";
  c.ewayBillApplicableType = "Applicable";
  c.ewayBillInterstateThreshold = 5000000;
  CompanyExtraAddress godownAddr;
  godownAddr.addressName = "Bhiwandi Warehouse";
  godownAddr.mailingName = "Sahyadri Trading & Co. (Warehouse)";
  godownAddr.addressLines = {"Gala 12, Rahnal Village", "Bhiwandi"};
  godownAddr.pincode = "421302";
  godownAddr.phoneNumber = "02522-260011";
  godownAddr.mobileNumber = "9822000011";
  godownAddr.countryIsdCode = "+91";
  CompanyExtraAddress branch;
  branch.addressName = "Nashik Branch";
  branch.mailingName = "Sahyadri Trading & Co.";
  branch.addressLines = {"12 College Road", "Nashik"};
  branch.pincode = "422005";
  branch.email = "nashik@sahyadri-trading.example";
  branch.countryIsdCode = "+91";
  c.extraAddresses = {godownAddr, branch};
  c.udyamNumber = "UDYAM-MH-26-" + pad(rng_.range(0, 9999999), 7);
  c.msmeFromDate = on(2023, 4, 1);
  c.enterpriseType = "Micro";
  c.msmeActivityType = "Trading";
  c.b2cThresholdFromDate = on(2023, 4, 1);
  c.b2cThresholdRupees = 250000;
}

void Generator::addGroup(const std::string& name, const std::string& parent, bool revenue, bool grossProfit, bool debit,
                         bool reserved) {
  Group g;
  stamp(g);
  g.name = name;
  g.parent = parent;
  // An empty reserved name marks a group the company added itself; a predefined group repeats its
  // own name here.
  g.reservedName = reserved ? name : "";
  g.isRevenue = revenue;
  g.affectsGrossProfit = grossProfit;
  g.isDeemedPositive = debit;
  g.isAddable = parent.empty() || reserved;
  g.isSubledger = false;
  // Only the group's own name and its direct parent are compared, so a group two levels below
  // Sundry Debtors would not be marked billwise.
  g.isBillwiseOn = name == "Sundry Debtors" || name == "Sundry Creditors" || parent == "Sundry Debtors" ||
                   parent == "Sundry Creditors";
  // The size is read before the push, so positions run 10, 20, 30 in order of creation.
  g.sortPosition = static_cast<int>(b_.groups.size() + 1) * 10;
  g.aliases = {name};
  b_.groups.push_back(std::move(g));
}

void Generator::makeGroups() {
  // The three flags after the parent are revenue, gross profit and debit nature. Primary groups
  // have an empty parent and come first, so a parent exists before the groups that name it.
  addGroup("Capital Account", "", false, false, false);
  addGroup("Loans (Liability)", "", false, false, false);
  addGroup("Current Liabilities", "", false, false, false);
  addGroup("Fixed Assets", "", false, false, true);
  addGroup("Investments", "", false, false, true);
  addGroup("Current Assets", "", false, false, true);
  addGroup("Branch / Divisions", "", false, false, false);
  addGroup("Suspense A/c", "", false, false, false);
  addGroup("Sales Accounts", "", true, true, false);
  addGroup("Purchase Accounts", "", true, true, true);
  addGroup("Direct Incomes", "", true, true, false);
  addGroup("Direct Expenses", "", true, true, true);
  // The indirect groups are revenue but stay out of gross profit, unlike the sales, purchase and
  // direct groups above.
  addGroup("Indirect Incomes", "", true, false, false);
  addGroup("Indirect Expenses", "", true, false, true);
  addGroup("Reserves & Surplus", "Capital Account", false, false, false);
  addGroup("Bank OD A/c", "Loans (Liability)", false, false, false);
  addGroup("Secured Loans", "Loans (Liability)", false, false, false);
  addGroup("Unsecured Loans", "Loans (Liability)", false, false, false);
  addGroup("Duties & Taxes", "Current Liabilities", false, false, false);
  addGroup("Provisions", "Current Liabilities", false, false, false);
  addGroup("Sundry Creditors", "Current Liabilities", false, false, false);
  addGroup("Stock-in-Hand", "Current Assets", false, false, true);
  addGroup("Deposits (Asset)", "Current Assets", false, false, true);
  addGroup("Loans & Advances (Asset)", "Current Assets", false, false, true);
  addGroup("Sundry Debtors", "Current Assets", false, false, true);
  addGroup("Cash-in-Hand", "Current Assets", false, false, true);
  addGroup("Bank Accounts", "Current Assets", false, false, true);
  // The last argument turns off `reserved`, which leaves the reserved name empty and, as these
  // groups have a parent, makes isAddable false.
  addGroup("Debtors - Pune", "Sundry Debtors", false, false, true, false);
  addGroup("Debtors - Outstation", "Sundry Debtors", false, false, true, false);
  addGroup("Creditors - Local", "Sundry Creditors", false, false, false, false);
  // Counting back three from the end finds "Debtors - Pune" only while exactly two groups are
  // added after it. The reference points into the vector, so no group may be added while it is in
  // use.
  Group& pune = b_.groups[b_.groups.size() - 3];
  pune.aliases.push_back("Pune Debtors");
  pune.aliases.push_back("\u092a\u0941\u0923\u0947 \u0926\u0947\u0928\u0926\u093e\u0930");  // Marathi alias
  pune.udfs.push_back({"REGIONCODE", "Region Code", 1101, {"PN-01"}});
}

void Generator::makeUnits() {
  // addUnit writes a history with a single entry, which the assignment below replaces with two.
  // gstRepUom keeps the code passed here, the same as the later entry.
  addUnit("Nos", "Numbers", "PCS-PIECES", 0);
  // Nos was reported as NOS until the company switched to PCS in the second year.
  b_.units.back().uqcHistory = {{on(2023, 4, 1), "NOS-NUMBERS"}, {on(2024, 4, 1), "PCS-PIECES"}};
  addUnit("kg", "Kilograms", "KGS-KILOGRAMS", 3);
  addUnit("Ltr", "Litres", "LTR-LITRES", 2);
  addUnit("Mtr", "Metres", "MTR-METERS", 2);
  addUnit("Box", "Boxes", "BOX-BOX", 0);
  // A compound unit fills other fields than addUnit does, so it is stamped and pushed by hand.
  Unit c;
  stamp(c);
  c.name = "Box of 12 Nos";
  c.isSimpleUnit = false;
  c.baseUnits = "Box";
  c.additionalUnits = "Nos";
  // Held in thousandths like quantities: 12000 means 12 Nos to one Box.
  c.conversion = 12000;
  b_.units.push_back(std::move(c));
}

void Generator::makeStockGroups() {
  // Each parent stands before its children, and the ids follow this order.
  const std::vector<std::pair<std::string, std::string>> groups = {
      {"Textiles", ""}, {"Cotton Fabrics", "Textiles"}, {"Electricals", ""},
      {"Grocery", ""},  {"Pulses & Grains", "Grocery"}, {"Hardware", ""}};
  for (const auto& [name, parent] : groups) {
    StockGroup g;
    stamp(g);
    g.name = name;
    g.parent = parent;
    g.costingMethod = "Avg. Cost";
    g.valuationMethod = "Avg. Price";
    // These two groups hold the templates that are batchwise, so the group flag agrees with the
    // flag on the items.
    g.isBatchWiseOn = name == "Grocery" || name == "Pulses & Grains";
    g.isPerishableOn = g.isBatchWiseOn;
    g.baseUnits = name == "Grocery" || name == "Pulses & Grains" ? "kg" : "";
    b_.stockGroups.push_back(std::move(g));
  }
}

void Generator::makeStockItems() {
  // Costs are in paise per base unit and conversions in thousandths: the shirting's 18000 is 180
  // rupees a metre, the bulb's 12000 is 12 Nos to a Box.
  static const std::array<ItemTemplate, 10> templates = {{
      {"Cotton Shirting 58in", "Cotton Fabrics", "Mtr", "", 0, 18000, "5208", "Woven fabrics of cotton", 500, false},
      {"Polyester Saree", "Textiles", "Nos", "", 0, 65000, "5407", "Woven fabrics of synthetic yarn", 500, false},
      {"LED Bulb 9W", "Electricals", "Nos", "Box", 12000, 8500, "8539", "Electric filament lamps", 1800, false},
      {"Ceiling Fan 1200mm", "Electricals", "Nos", "", 0, 145000, "8414", "Fans", 1800, false},
      {"Toor Dal", "Pulses & Grains", "kg", "", 0, 11500, "0713", "Dried leguminous vegetables", 0, true},
      {"Basmati Rice", "Pulses & Grains", "kg", "", 0, 9000, "1006", "Rice", 500, true},
      {"Groundnut Oil", "Grocery", "Ltr", "", 0, 19500, "1508", "Groundnut oil", 500, true},
      {"PVC Pipe 1in", "Hardware", "Nos", "", 0, 32000, "3917", "Tubes, pipes and hoses of plastics", 1800, false},
      {"Door Hinge 4in", "Hardware", "Nos", "Box", 12000, 4500, "8302", "Base metal mountings", 1800, false},
      {"Copper Wire 1.5 sqmm", "Electricals", "Mtr", "", 0, 2400, "8544", "Insulated wire", 1800, false},
  }};
  static const std::array<const char*, 8> grades = {"",         " Grade A", " Grade B",        " Premium",
                                                    " Economy", " (Bulk)",  " Export Quality", " Mini"};
  for (int i = 0; i < items_; ++i) {
    const ItemTemplate& t = templates[static_cast<std::size_t>(i) % templates.size()];
    // Items cycle through the ten templates, and the variant counts the completed rounds. Item 23
    // takes template 3, the ceiling fan, as variant 2, which is " Grade B". Small books have 8
    // items and so never reach the last two templates.
    const std::size_t variant = static_cast<std::size_t>(i) / templates.size();
    StockItem it;
    stamp(it);
    // Names stay distinct once the eight grades run out, because a round number is added. Variant
    // 9 gives grade 9 % 8 = 1 and number 9 / 8 + 1 = 2, as in "Cotton Shirting 58in Grade A 2".
    it.name = std::string(t.name) + grades[variant % grades.size()] +
              (variant >= grades.size() ? " " + std::to_string(variant / grades.size() + 1) : "");
    it.parent = t.group;
    it.category = variant % 2 ? "Regular" : "";
    it.description = std::string(t.hsnDesc);
    it.baseUnits = t.unit;
    it.additionalUnits = t.alt;
    // A conversion of zero means no alternate unit, and both fields then keep their defaults.
    if (t.conversion) {
      it.denominator = t.conversion;  // 12 Nos
      it.conversion = 1000;           // = 1 Box
    }
    it.gstApplicable = "Applicable";
    it.gstTypeOfSupply = "Goods";
    it.costingMethod = "Avg. Cost";
    it.valuationMethod = "Avg. Price";
    it.isBatchwiseOn = t.batchwise;
    it.isPerishableOn = t.batchwise;
    // Each variant costs 500 paise more than the one before it: shirting variant 3 is 18000 + 1500
    // = 19500.
    it.costRate = t.cost + static_cast<Paise>(variant) * 500;
    // The markup is a fifth of cost plus 0 to 1000 paise in steps of 50, so the sale rate stays
    // above cost. A cost of 18000 sells at 21600 to 22600.
    it.saleRate = it.costRate + it.costRate / 5 + rng_.range(0, 20) * 50;
    if (i % 3 == 0) it.mailingNames = {it.name, it.name + " (Retail)"};
    it.hsnHistory.push_back({on(2023, 4, 1), t.hsn, t.hsnDesc, "Specify Details Here"});
    // Items 1, 5, 9 and so on get a longer code from the second year, such as "5407" becoming
    // "540710". The first entry stays, so the history runs oldest first.
    if (i % 4 == 1)
      it.hsnHistory.push_back({on(2024, 4, 1), std::string(t.hsn) + "10", t.hsnDesc, "Specify Details Here"});
    // CGST and SGST each carry half the rate and IGST the whole, so 1800 basis points become 900 +
    // 900 or 1800. A rate of zero is recorded as exempt, with zero rates still listed.
    auto gstEntry = [&](const std::string& from, int bp) {
      GstEntry g;
      g.applicableFrom = from;
      g.taxability = bp == 0 ? "Exempt" : "Taxable";
      g.stateName = "Any";
      g.rates = {{"CGST", "Based on Value", bp / 2},
                 {"SGST/UTGST", "Based on Value", bp / 2},
                 {"IGST", "Based on Value", bp},
                 {"Cess", "Based on Value", 0}};
      return g;
    };
    ItemInfo info;
    info.gstBp = t.gstBp;
    if (t.gstBp == 1800 && i % 5 == 2) {
      // Rate cut in the second year.
      it.gstHistory.push_back(gstEntry(on(2023, 4, 1), 1800));
      it.gstHistory.push_back(gstEntry(on(2024, 4, 1), 1200));
      // The info keeps just the latest rate; the 1800 of the first year is found only in
      // gstHistory.
      info.gstBp = 1200;
    } else {
      it.gstHistory.push_back(gstEntry(on(2023, 4, 1), t.gstBp));
    }
    // The MRP is 20% above the sale rate and is set only for items counted in Nos. Multiplying
    // before dividing means only the final result is truncated.
    if (std::string(t.unit) == "Nos") it.mrpHistory.push_back({on(2023, 4, 1), "Any", it.saleRate * 12 / 10});
    info.batchwise = t.batchwise;
    // Opening stock.
    const int batches = t.batchwise ? static_cast<int>(rng_.range(1, 3)) : 1;
    for (int bi = 0; bi < batches; ++bi) {
      OpeningBatch ob;
      // The range covers the first two of the three godown names, so the Shop Counter gets no
      // opening stock. makeGodowns must have filled the list by now.
      ob.godownName = godownNames_[static_cast<std::size_t>(rng_.range(0, 1))];
      if (t.batchwise) {
        ob.batchName = "B2303-" + pad(i, 3) + "-" + std::to_string(bi + 1);
        ob.mfdOn = ymd(firstDay_ - rng_.range(10, 90));
        // Only batchwise items record batch names, so this list stays empty for items kept in the
        // "Primary Batch".
        info.batchNames.push_back(ob.batchName);
      } else {
        ob.batchName = "Primary Batch";
      }
      // Quantities are in thousandths: 20 to 200 whole units, with an extra half for kg items. A
      // draw of 20 for Toor Dal gives 20500, or 20.5 kg, worth 20500 * 11500 / 1000 = 235750
      // paise.
      ob.quantity = rng_.range(20, 200) * 1000 + (std::string(t.unit) == "kg" ? 500 : 0);
      ob.rate = it.costRate;
      ob.value = valueOf(ob.quantity, ob.rate);
      // The item totals are summed from the batches, so the two agree. makeLedgers later takes
      // openingValue into the capital figure.
      it.openingQty += ob.quantity;
      it.openingValue += ob.value;
      it.openingBatches.push_back(std::move(ob));
    }
    if (i == 1) it.udfs.push_back({"FABRICCOLOUR", "Fabric Colour", 1201, {"Maroon", "Navy Blue"}});
    b_.stockItems.push_back(std::move(it));
    // itemInfo_ runs parallel to b_.stockItems, with the same index for the same item, so the two
    // pushes must stay paired and in step.
    itemInfo_.push_back(std::move(info));
  }
}

// Returns a reference into b_.ledgers, which the next addLedger may invalidate by growing the
// vector. Callers finish with one ledger before they add another.
Ledger& Generator::addLedger(const std::string& name, const std::string& parent) {
  Ledger l;
  stamp(l);
  l.name = name;
  l.parent = parent;
  l.currencyName = "\u20b9";
  l.sortPosition = static_cast<int>(b_.ledgers.size() + 1) * 10;
  l.aliases = {name};
  // The index is taken before the push, when the size is still the new ledger's position. A
  // repeated name would overwrite the entry and hide the earlier ledger from lookups by name,
  // which is why uniquePartyName checks this map.
  ledgerIndex_[name] = b_.ledgers.size();
  b_.ledgers.push_back(std::move(l));
  return b_.ledgers.back();
}

// Spreads variety over the parties by two means: remainders of `n` decide the fixed patterns, such
// as who is unregistered or has moved, and rng_ fills in the details. Customers pass their index
// and suppliers their index plus 1000. The ledger must already have its name, which is copied into
// the mailing details.
void Generator::fillParty(Ledger& l, const State& st, bool customer, int n) {
  const std::string city = st.cities[static_cast<std::size_t>(rng_.range(0, 2))];
  const std::string pin = std::string(st.pinPrefix) + pad(rng_.range(1000, 9999), 4);
  l.isBillwiseOn = true;
  l.isCreditDaysChkOn = customer;
  l.billCreditPeriod = customer ? "30 Days" : "45 Days";
  // The limit carries the debit sign, as a customer's balance does. The draw happens only for
  // customers, so a supplier uses one draw fewer here.
  l.creditLimit = customer ? -rng_.range(1, 20) * 5000000 : 0;
  l.countryOfResidence = "India";
  l.priorStateName = st.name;
  // One party in seven is unregistered, for example customers 3 and 10. It still has a PAN, but
  // its GSTIN stays empty here and in the registration entry below.
  const bool registered = n % 7 != 3;
  const std::string pan = makePan(rng_, n % 3 ? 'F' : 'P');
  l.incomeTaxNumber = pan;
  if (registered) l.partyGstin = makeGstin(st.code, pan);
  l.email = "accounts" + std::to_string(n) + "@party.example";
  l.ledgerMobile = "98" + pad(rng_.range(0, 99999999), 8);
  l.ledgerContact = n % 2 ? "Mr. Patil" : "";
  l.ledgerCountryIsdCode = "+91";
  MailingDetail md;
  md.applicableFrom = on(2023, 4, 1);
  md.mailingName = l.name;
  md.addressLines = {"Shop " + std::to_string(rng_.range(1, 99)) + ", Market Yard", city};
  md.state = st.name;
  md.country = "India";
  md.pincode = pin;
  l.mailingDetails.push_back(md);
  // The first address was pushed as a copy, so changing `md` leaves it intact. The second entry
  // keeps the same mailing name, state and country, and also has a blank line in the middle of its
  // address.
  if (n % 5 == 1) {
    // Moved premises in the second year.
    md.applicableFrom = on(2024, 6, 1);
    md.addressLines = {"Plot " + std::to_string(rng_.range(1, 300)) + ", MIDC", "", city};
    md.pincode = std::string(st.pinPrefix) + pad(rng_.range(1000, 9999), 4);
    l.mailingDetails.push_back(md);
  }
  GstRegistration gr;
  gr.applicableFrom = on(2023, 4, 1);
  gr.registrationType = registered ? "Regular" : "Unregistered/Consumer";
  gr.placeOfSupply = st.name;
  gr.gstin = l.partyGstin;
  l.gstRegistrations.push_back(gr);
  const int contacts = static_cast<int>(rng_.range(0, 2));
  for (int c = 0; c < contacts; ++c) {
    Contact ct;
    ct.name = c == 0 ? "Ramesh" : "Accounts Desk";
    ct.phoneNumber = "9" + pad(rng_.range(0, 999999999), 9);
    ct.countryIsdCode = "+91";
    ct.isDefaultWhatsappNum = c == 0;
    l.contacts.push_back(ct);
  }
  // Only the third customer matches, since supplier numbers start at 1000.
  if (n == 2) l.contacts.push_back({"", "020-2445" + pad(n, 4), "+91", false});  // a phone without a name
  // Opening bills from the year before the books.
  const int bills = static_cast<int>(rng_.range(0, 3));
  for (int k = 0; k < bills; ++k) {
    OpeningBill ob;
    // Multiplying by 10 leaves room for up to three bills per party, so numbers do not collide:
    // customer 12 has 121 to 123, written "OB/22-23/0121" and on. `pad` does not cut longer
    // numbers, so supplier 1000 starts at "SUP-10001".
    ob.name = (customer ? "OB/22-23/" : "SUP-") + pad(n * 10 + k + 1, 4);
    ob.billDate = ymd(firstDay_ - rng_.range(5, 120));
    const Paise amt = rng_.range(500, 80000) * 100;
    ob.openingBalance = customer ? -amt : amt;
    ob.creditPeriod = l.billCreditPeriod;
    // The ledger's opening balance is exactly the sum of its bills, and zero when none were drawn.
    // Customers owe, so theirs are negative; suppliers' are positive.
    l.openingBalance += ob.openingBalance;
    l.openingBills.push_back(ob);
  }
  if (n % 4 == 0) l.udfs.push_back({"SALESMAN", "Salesman", 1301, {n % 8 ? "Suresh" : "Anil"}});
}

// Creates the fixed ledgers first, then the customers and suppliers, and leaves the capital for
// last because it balances all the others. It also starts the running cash, bank and cash-credit
// balances and records where each party sits in b_.ledgers.
void Generator::makeLedgers() {
  Ledger& cash = addLedger("Cash", "Cash-in-Hand");
  cash.openingBalance = -rng_.range(10000, 90000) * 100;
  // The sign is flipped because the running balance counts money held as positive while the
  // ledger's debit is negative. It has to start from the same figure as the ledger.
  cashHeld_ = -cash.openingBalance;
  Ledger& bank = addLedger("HDFC Bank A/c 50100012345", "Bank Accounts");
  bank.openingBalance = -rng_.range(200000, 900000) * 100;
  bankHeld_ = -bank.openingBalance;
  bank.ifscCode = "HDFC0000123";
  bank.swiftCode = "HDFCINBB";
  bank.bankAccountHolderName = "Sahyadri Trading & Co.";
  bank.udfs.push_back({"BRANCHCODE", "Branch Code", 1401, {"0123"}});
  Ledger& od = addLedger("State Bank of India CC", "Bank OD A/c");
  od.openingBalance = rng_.range(100000, 500000) * 100;
  // No flip here: the account's credit balance is already positive, and so is money owed in
  // odUsed_.
  odUsed_ = od.openingBalance;
  od.ifscCode = "SBIN0001234";
  addLedger("Profit & Loss A/c", "");
  b_.ledgers.back().narration = "Tally's own ledger";
  // Its opening balance stays zero until the end of this method, so it adds nothing to the sum it
  // is worked out from.
  addLedger("Proprietor's Capital", "Capital Account");
  addLedger("Furniture & Fixtures", "Fixed Assets").openingBalance = -rng_.range(50000, 200000) * 100;
  struct Tax {
    const char* name;
    const char* head;
  };
  // The duty heads are spelled as in the items' GST rates, so a tax ledger and a rate can be
  // matched by head.
  for (const Tax& t : {Tax{"Output CGST", "CGST"}, Tax{"Output SGST", "SGST/UTGST"}, Tax{"Output IGST", "IGST"},
                       Tax{"Input CGST", "CGST"}, Tax{"Input SGST", "SGST/UTGST"}, Tax{"Input IGST", "IGST"}}) {
    Ledger& l = addLedger(t.name, "Duties & Taxes");
    l.taxType = "GST";
    l.gstDutyHead = t.head;
    l.gstType = "Not Applicable";
  }
  for (const char* n : {"Sales - GST Local", "Sales - GST Interstate", "Sales - Exempt"}) {
    Ledger& l = addLedger(n, "Sales Accounts");
    l.isGstApplicable = true;
    l.affectsStock = true;
    l.gstNatureOfSupply = "Goods";
    l.taxClassificationName = "";
  }
  for (const char* n : {"Purchase - GST Local", "Purchase - GST Interstate", "Purchase - Exempt"}) {
    Ledger& l = addLedger(n, "Purchase Accounts");
    l.isGstApplicable = true;
    l.affectsStock = true;
    l.gstNatureOfSupply = "Goods";
  }
  addLedger("Freight Inward", "Direct Expenses");
  for (const char* n :
       {"Shop Rent", "Electricity Charges", "Salary", "Telephone & Internet", "Discount Allowed", "Round Off"}) {
    addLedger(n, "Indirect Expenses");
  }
  addLedger("Interest Received", "Indirect Incomes");
  addLedger("Salary Payable", "Provisions");

  static const std::vector<std::string> first = {
      "Shree",   "Sai",   "Jai Ambe", "Om",   "Balaji", "Mahalaxmi", "Ganesh",   "Krishna",  "Siddhivinayak", "Navkar",
      "Sunrise", "Omkar", "Patel",    "Shah", "Mehta",  "Joshi",     "Kulkarni", "Deshmukh", "Agarwal",       "Gupta"};
  static const std::vector<std::string> second = {"Traders",      "Enterprises",       "Agencies", "Stores",
                                                  "Distributors", "Sales Corporation", "Retail",   "& Sons",
                                                  "Brothers",     "Marketing"};
  for (int n = 0; n < customers_; ++n) {
    // Customers 5, 11, 17 and so on come from one of the other four states, and only they use a
    // draw for it. The rest are in Maharashtra, the company's own state.
    const State& st = n % 6 == 5 ? kStates[static_cast<std::size_t>(rng_.range(1, 4))] : kStates[0];
    std::string name;
    // The first two names are fixed and use no draws: one holds an ampersand and angle brackets,
    // the other is in Devanagari script.
    if (n == 0)
      name = "Sharma & Sons <Retail>";
    else if (n == 1)
      name = "\u0936\u094d\u0930\u0940 \u0917\u0923\u0947\u0936 \u091f\u094d\u0930\u0947\u0921\u0930\u094d\u0938";
    else
      name = uniquePartyName(first, second, st);
    // The state name is compared as a std::string because two `const char*` values would compare
    // addresses, not text. In Maharashtra every third customer goes under "Debtors - Pune",
    // whichever city fillParty then draws.
    Ledger& l = addLedger(name, st.name == std::string("Maharashtra") ? (n % 3 ? "Sundry Debtors" : "Debtors - Pune")
                                                                      : "Debtors - Outstation");
    fillParty(l, st, true, n);
    // The new ledger is the last one, as fillParty adds none, so its index is the size less one.
    customers_idx_.push_back(b_.ledgers.size() - 1);
  }
  for (int n = 0; n < suppliers_; ++n) {
    const State& st = n % 3 == 2 ? kStates[1] : kStates[0];
    // Customers are already in ledgerIndex_, so a supplier cannot be given a customer's name.
    Ledger& l = addLedger(uniquePartyName(first, second, st), n % 2 ? "Sundry Creditors" : "Creditors - Local");
    fillParty(l, st, false, n + 1000);
    suppliers_idx_.push_back(b_.ledgers.size() - 1);
  }
  // Capital balances the opening trial balance: stock on hand counts as a debit.
  Paise sum = 0;
  for (const Ledger& l : b_.ledgers) sum += l.openingBalance;
  Paise stock = 0;
  for (const StockItem& it : b_.stockItems) stock += it.openingValue;
  // Ledgers, capital and stock must net to zero, with stock as a debit: sum + capital - stock = 0.
  // If the ledgers sum to -300 and stock is 500, capital is 500 + 300 = 800 in credit.
  b_.ledgers[ledgerIndex_.at("Proprietor's Capital")].openingBalance = stock - sum;
}

VoucherType& Generator::addType(const std::string& name, const std::string& parent, bool debit, bool stock,
                                bool active) {
  VoucherType t;
  stamp(t);
  t.name = name;
  t.parent = parent;
  // Only a type without a parent counts as predefined; "Counter Sale", under Sales, has no
  // reserved name.
  t.reservedName = parent.empty() ? name : "";
  t.numberingMethod = "Automatic";
  t.isDeemedPositive = debit;
  t.affectsStock = stock;
  t.isActive = active;
  b_.voucherTypes.push_back(std::move(t));
  // As with addLedger, the reference holds only until the next type is added.
  return b_.voucherTypes.back();
}

void Generator::makeVoucherTypes() {
  for (VoucherKind k :
       {VoucherKind::Sales, VoucherKind::Purchase, VoucherKind::Receipt, VoucherKind::Payment, VoucherKind::Journal,
        VoucherKind::Contra, VoucherKind::CreditNote, VoucherKind::DebitNote, VoucherKind::StockJournal}) {
    const bool debit =
        k == VoucherKind::Sales || k == VoucherKind::Payment || k == VoucherKind::DebitNote || k == VoucherKind::Contra;
    const bool stock = k == VoucherKind::Sales || k == VoucherKind::Purchase || k == VoucherKind::CreditNote ||
                       k == VoucherKind::DebitNote || k == VoucherKind::StockJournal;
    VoucherType& t = addType(voucherKindName(k), "", debit, stock);
    t.isTaxInvoice = k == VoucherKind::Sales;
    t.preventDuplicates = k == VoucherKind::Sales || k == VoucherKind::CreditNote;
    if (k == VoucherKind::Sales) {
      t.prefixes = {{on(2023, 4, 1), "INV/"}};
      // The suffix needs one entry per financial year because it contains the year label: "/23-24"
      // and then "/24-25" in the unmoved books.
      t.suffixes = {{on(2023, 4, 1), "/" + fy(2023)}, {on(2024, 4, 1), "/" + fy(2024)}};
      t.restarts = {{on(2023, 4, 1), "Yearly"}};
      t.printAfterSave = true;
    } else if (k == VoucherKind::CreditNote) {
      t.prefixes = {{on(2023, 4, 1), "CN/"}};
      t.restarts = {{on(2023, 4, 1), "Yearly"}};
    }
    // Overrides the "Automatic" that addType sets for every type.
    if (k == VoucherKind::Purchase) t.numberingMethod = "Manual";
  }
  VoucherType& counter = addType("Counter Sale", "Sales", true, true);
  // Here the year label sits in the prefix, as in "CS/23-24/", so it is the prefix that gets a
  // second entry.
  counter.prefixes = {{on(2023, 4, 1), "CS/" + fy(2023) + "/"}, {on(2024, 4, 1), "CS/" + fy(2024) + "/"}};
  counter.restarts = {{on(2023, 4, 1), "Yearly"}};
  counter.isTaxInvoice = true;
  for (const char* n :
       {"Delivery Note", "Receipt Note", "Sales Order", "Purchase Order", "Physical Stock", "Reversing Journal"}) {
    // All of these affect stock except the Reversing Journal. `n` is wrapped in a std::string so
    // that the text is compared and not the pointer.
    addType(n, "", false, std::string(n) != "Reversing Journal");
  }
  // The last argument makes this the one type created inactive.
  VoucherType& memo = addType("Memorandum", "", false, false, false);
  memo.isOptional = true;
}
}  // namespace sample_books::generation
