#include "standins/sample_books/sample_books.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>
#include <set>
#include <stdexcept>
#include <utility>

namespace sample_books {

namespace {

// splitmix64: tiny, fast, and the same on every platform (std distributions are not).
class Rng {
 public:
  explicit Rng(std::uint64_t seed) : state_(seed ^ 0x5bd1e995a3c4f1e7ULL) {}
  std::uint64_t next() {
    std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
  }
  // Uniform in [lo, hi].
  std::int64_t range(std::int64_t lo, std::int64_t hi) {
    return lo + static_cast<std::int64_t>(next() % static_cast<std::uint64_t>(hi - lo + 1));
  }
  bool chance(int percent) { return range(0, 99) < percent; }
  template <class T>
  const T& pick(const std::vector<T>& v) {
    return v[static_cast<std::size_t>(range(0, std::int64_t(v.size()) - 1))];
  }
  template <class T, std::size_t N>
  const T& pick(const std::array<T, N>& v) {
    return v[static_cast<std::size_t>(range(0, N - 1))];
  }

 private:
  std::uint64_t state_;
};

std::string hex(std::uint64_t value, int digits) {
  static const char* d = "0123456789abcdef";
  std::string out(static_cast<std::size_t>(digits), '0');
  for (int i = digits - 1; i >= 0; --i) {
    out[static_cast<std::size_t>(i)] = d[value & 0xf];
    value >>= 4;
  }
  return out;
}

std::string pad(std::int64_t v, int width) {
  std::string s = std::to_string(v);
  while (static_cast<int>(s.size()) < width) s.insert(s.begin(), '0');
  return s;
}

// ---- dates as day numbers (days since 1970-01-01) -----------------------

std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

void civilFromDays(std::int64_t z, int& y, int& m, int& d) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(yoe + era * 400 + (m <= 2));
}

std::string ymd(std::int64_t day) {
  int y, m, d;
  civilFromDays(day, y, m, d);
  return pad(y, 4) + pad(m, 2) + pad(d, 2);
}

// Tally's d-Mon-yy form, used for order due dates.
std::string dMonYy(std::int64_t day) {
  static const char* names[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  int y, m, d;
  civilFromDays(day, y, m, d);
  return std::to_string(d) + "-" + names[m - 1] + "-" + pad(y % 100, 2);
}

// The financial year a day falls in, as "23-24".
std::string fyLabel(std::int64_t day) {
  int y, m, d;
  civilFromDays(day, y, m, d);
  const int start = m >= 4 ? y : y - 1;
  return pad(start % 100, 2) + "-" + pad((start + 1) % 100, 2);
}

Paise valueOf(Milli qty, Paise rate) {
  // qty is in thousandths; round half away from zero to the paisa.
  const __int128 p = static_cast<__int128>(qty) * rate;
  const __int128 q = p >= 0 ? (p + 500) / 1000 : (p - 500) / 1000;
  return static_cast<Paise>(q);
}

// ---- GSTIN ---------------------------------------------------------------

const std::string kGstChars = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";

char gstCheck(const std::string& first14) {
  int sum = 0;
  for (std::size_t i = 0; i < 14; ++i) {
    const int v = static_cast<int>(kGstChars.find(first14[i]));
    const int product = v * ((i % 2) ? 2 : 1);
    sum += product / 36 + product % 36;
  }
  return kGstChars[static_cast<std::size_t>((36 - sum % 36) % 36)];
}

std::string makePan(Rng& rng, char holderType) {
  std::string pan;
  for (int i = 0; i < 3; ++i) pan += static_cast<char>('A' + rng.range(0, 25));
  pan += holderType;  // P person, F firm, C company
  pan += static_cast<char>('A' + rng.range(0, 25));
  pan += pad(rng.range(0, 9999), 4);
  pan += static_cast<char>('A' + rng.range(0, 25));
  return pan;
}

std::string makeGstin(const std::string& stateCode, const std::string& pan) {
  std::string g = stateCode + pan + "1Z";
  return g + gstCheck(g);
}

struct State {
  const char* name;
  const char* code;
  const char* pinPrefix;
  std::array<const char*, 3> cities;
};
const std::array<State, 5> kStates = {{
    {"Maharashtra", "27", "41", {"Pune", "Mumbai", "Nashik"}},
    {"Gujarat", "24", "38", {"Ahmedabad", "Surat", "Vadodara"}},
    {"Karnataka", "29", "56", {"Bengaluru", "Mysuru", "Hubballi"}},
    {"Tamil Nadu", "33", "60", {"Chennai", "Coimbatore", "Madurai"}},
    {"Delhi", "07", "11", {"New Delhi", "Dwarka", "Rohini"}},
}};

// ---- the generator -------------------------------------------------------

struct ItemInfo {
  int gstBp = 1800;  // current total GST rate in basis points
  bool batchwise = false;
  std::vector<std::string> batchNames;
};

struct OpenBill {
  std::size_t ledger;
  std::string name;
  std::string date;
  Paise outstanding;  // positive amount still open
};

class Generator {
 public:
  // `years` moves the whole books by that many years; `lastDay`, when given, is the last day a voucher may fall
  // on (within the second financial year).
  Generator(std::uint64_t seed, Size size, int years = 0, std::optional<std::int64_t> lastDay = std::nullopt)
      : rng_(seed), seed_(seed), size_(size), keepsAccounts_(size != Size::Small), years_(years), lastDayCap_(lastDay) {
    switch (size) {
      case Size::Small:
        customers_ = 10;
        suppliers_ = 5;
        items_ = 8;
        vouchers_ = 48;
        break;
      case Size::Medium:
        customers_ = 120;
        suppliers_ = 40;
        items_ = 60;
        vouchers_ = 3000;
        break;
      case Size::Large:
        customers_ = 1200;
        suppliers_ = 300;
        items_ = 400;
        vouchers_ = 100000;
        break;
    }
  }

  Books run() {
    b_.seed = seed_;
    b_.size = size_;
    companyGuid_ = hex(rng_.next() >> 32, 8) + "-" + hex(rng_.next() & 0xffff, 4) + "-4" + hex(rng_.next() & 0xfff, 3) +
                   "-" + hex(0x8000 | (rng_.next() & 0x3fff), 4) + "-" + hex(rng_.next() & 0xffffffffffffULL, 12);
    firstDay_ = daysFromCivil(2023 + years_, 4, 1);
    lastDay_ = lastDayCap_.value_or(daysFromCivil(2025 + years_, 3, 31));
    makeCompany();
    makeGroups();
    makeUnits();
    makeGodowns();
    makeStockGroups();
    makeStockItems();
    makeLedgers();
    makeVoucherTypes();
    makeVouchers();
    alterSome();
    if (keepsAccounts_) makeOverdrawnBank();
    if (keepsAccounts_) makeLoanAssetsCapital();
    if (keepsAccounts_) makeDepositsAndInvestment();
    b_.lastAlterId = alterId_;
    return std::move(b_);
  }

 private:
  // A fixed day of the books, named as it falls in the unmoved books.
  std::string on(int y, unsigned m, unsigned d) const { return ymd(daysFromCivil(y + years_, m, d)); }
  // The label ("23-24") of the financial year that starts on 1 April of `startYear` in the unmoved books.
  std::string fy(int startYear) const { return fyLabel(daysFromCivil(startYear + years_, 4, 1)); }

  std::string guid() {
    ++masterId_;
    return companyGuid_ + "-" + hex(static_cast<std::uint64_t>(masterId_), 8);
  }
  std::int64_t nextAlter() { return ++alterId_; }

  template <class T>
  void stamp(T& obj) {
    obj.guid = guid();
    obj.masterId = masterId_;
    obj.alterId = nextAlter();
  }

  // -- company
  void makeCompany() {
    Company& c = b_.company;
    c.guid = companyGuid_;
    c.name = "Sahyadri Trading & Co.";
    c.formalName = "Sahyadri Trading & Company";
    c.masterId = 1;
    c.alterId = nextAlter();
    c.startingFrom = on(2023, 4, 1);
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

  // -- groups
  void addGroup(const std::string& name, const std::string& parent, bool revenue, bool grossProfit, bool debit,
                bool reserved = true) {
    Group g;
    stamp(g);
    g.name = name;
    g.parent = parent;
    g.reservedName = reserved ? name : "";
    g.isRevenue = revenue;
    g.affectsGrossProfit = grossProfit;
    g.isDeemedPositive = debit;
    g.isAddable = parent.empty() || reserved;
    g.isSubledger = false;
    g.isBillwiseOn = name == "Sundry Debtors" || name == "Sundry Creditors" || parent == "Sundry Debtors" ||
                     parent == "Sundry Creditors";
    g.sortPosition = static_cast<int>(b_.groups.size() + 1) * 10;
    g.aliases = {name};
    b_.groups.push_back(std::move(g));
  }

  void makeGroups() {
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
    addGroup("Debtors - Pune", "Sundry Debtors", false, false, true, false);
    addGroup("Debtors - Outstation", "Sundry Debtors", false, false, true, false);
    addGroup("Creditors - Local", "Sundry Creditors", false, false, false, false);
    Group& pune = b_.groups[b_.groups.size() - 3];
    pune.aliases.push_back("Pune Debtors");
    pune.aliases.push_back("\u092a\u0941\u0923\u0947 \u0926\u0947\u0928\u0926\u093e\u0930");  // Marathi alias
    pune.udfs.push_back({"REGIONCODE", "Region Code", 1101, {"PN-01"}});
  }

  // -- units, godowns, stock groups, items
  void addUnit(const std::string& name, const std::string& formal, const std::string& uqc, int decimals) {
    Unit u;
    stamp(u);
    u.name = name;
    u.formalName = formal;
    u.decimalPlaces = decimals;
    u.gstRepUom = uqc;
    u.uqcHistory = {{on(2023, 4, 1), uqc}};
    b_.units.push_back(std::move(u));
  }

  void makeUnits() {
    addUnit("Nos", "Numbers", "PCS-PIECES", 0);
    // Nos was reported as NOS until the company switched to PCS in the second year.
    b_.units.back().uqcHistory = {{on(2023, 4, 1), "NOS-NUMBERS"}, {on(2024, 4, 1), "PCS-PIECES"}};
    addUnit("kg", "Kilograms", "KGS-KILOGRAMS", 3);
    addUnit("Ltr", "Litres", "LTR-LITRES", 2);
    addUnit("Mtr", "Metres", "MTR-METERS", 2);
    addUnit("Box", "Boxes", "BOX-BOX", 0);
    Unit c;
    stamp(c);
    c.name = "Box of 12 Nos";
    c.isSimpleUnit = false;
    c.baseUnits = "Box";
    c.additionalUnits = "Nos";
    c.conversion = 12000;
    b_.units.push_back(std::move(c));
  }

  void addGodown(const std::string& name, const std::string& parent, bool external) {
    Godown g;
    stamp(g);
    g.name = name;
    g.parent = parent;
    g.isExternal = external;
    g.isInternal = !external;
    b_.godowns.push_back(std::move(g));
  }

  void makeGodowns() {
    addGodown("Main Location", "", false);
    addGodown("Bhiwandi Warehouse", "", false);
    addGodown("Shop Counter", "Main Location", false);
    addGodown("Job Worker - Vapi", "", true);
    godownNames_ = {"Main Location", "Bhiwandi Warehouse", "Shop Counter"};
  }

  void makeStockGroups() {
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
      g.isBatchWiseOn = name == "Grocery" || name == "Pulses & Grains";
      g.isPerishableOn = g.isBatchWiseOn;
      g.baseUnits = name == "Grocery" || name == "Pulses & Grains" ? "kg" : "";
      b_.stockGroups.push_back(std::move(g));
    }
  }

  struct ItemTemplate {
    const char* name;
    const char* group;
    const char* unit;
    const char* alt;   // alternate unit, "" for none
    Milli conversion;  // base units per one alternate unit
    Paise cost;        // per base unit
    const char* hsn;
    const char* hsnDesc;
    int gstBp;
    bool batchwise;
  };

  void makeStockItems() {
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
      const std::size_t variant = static_cast<std::size_t>(i) / templates.size();
      StockItem it;
      stamp(it);
      it.name = std::string(t.name) + grades[variant % grades.size()] +
                (variant >= grades.size() ? " " + std::to_string(variant / grades.size() + 1) : "");
      it.parent = t.group;
      it.category = variant % 2 ? "Regular" : "";
      it.description = std::string(t.hsnDesc);
      it.baseUnits = t.unit;
      it.additionalUnits = t.alt;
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
      it.costRate = t.cost + static_cast<Paise>(variant) * 500;
      it.saleRate = it.costRate + it.costRate / 5 + rng_.range(0, 20) * 50;
      if (i % 3 == 0) it.mailingNames = {it.name, it.name + " (Retail)"};
      it.hsnHistory.push_back({on(2023, 4, 1), t.hsn, t.hsnDesc, "Specify Details Here"});
      if (i % 4 == 1)
        it.hsnHistory.push_back({on(2024, 4, 1), std::string(t.hsn) + "10", t.hsnDesc, "Specify Details Here"});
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
        info.gstBp = 1200;
      } else {
        it.gstHistory.push_back(gstEntry(on(2023, 4, 1), t.gstBp));
      }
      if (std::string(t.unit) == "Nos") it.mrpHistory.push_back({on(2023, 4, 1), "Any", it.saleRate * 12 / 10});
      info.batchwise = t.batchwise;
      // Opening stock.
      const int batches = t.batchwise ? static_cast<int>(rng_.range(1, 3)) : 1;
      for (int bi = 0; bi < batches; ++bi) {
        OpeningBatch ob;
        ob.godownName = godownNames_[static_cast<std::size_t>(rng_.range(0, 1))];
        if (t.batchwise) {
          ob.batchName = "B2303-" + pad(i, 3) + "-" + std::to_string(bi + 1);
          ob.mfdOn = ymd(firstDay_ - rng_.range(10, 90));
          info.batchNames.push_back(ob.batchName);
        } else {
          ob.batchName = "Primary Batch";
        }
        ob.quantity = rng_.range(20, 200) * 1000 + (std::string(t.unit) == "kg" ? 500 : 0);
        ob.rate = it.costRate;
        ob.value = valueOf(ob.quantity, ob.rate);
        it.openingQty += ob.quantity;
        it.openingValue += ob.value;
        it.openingBatches.push_back(std::move(ob));
      }
      if (i == 1) it.udfs.push_back({"FABRICCOLOUR", "Fabric Colour", 1201, {"Maroon", "Navy Blue"}});
      b_.stockItems.push_back(std::move(it));
      itemInfo_.push_back(std::move(info));
    }
  }

  // -- ledgers
  Ledger& addLedger(const std::string& name, const std::string& parent) {
    Ledger l;
    stamp(l);
    l.name = name;
    l.parent = parent;
    l.currencyName = "\u20b9";
    l.sortPosition = static_cast<int>(b_.ledgers.size() + 1) * 10;
    l.aliases = {name};
    ledgerIndex_[name] = b_.ledgers.size();
    b_.ledgers.push_back(std::move(l));
    return b_.ledgers.back();
  }

  std::string uniquePartyName(const std::vector<std::string>& first, const std::vector<std::string>& second,
                              const State& st) {
    for (int attempt = 0;; ++attempt) {
      std::string name = rng_.pick(first) + " " + rng_.pick(second);
      if (attempt > 3) name += ", " + std::string(st.cities[static_cast<std::size_t>(rng_.range(0, 2))]);
      if (attempt > 8) name += " " + std::to_string(attempt);
      if (!ledgerIndex_.count(name)) return name;
    }
  }

  void fillParty(Ledger& l, const State& st, bool customer, int n) {
    const std::string city = st.cities[static_cast<std::size_t>(rng_.range(0, 2))];
    const std::string pin = std::string(st.pinPrefix) + pad(rng_.range(1000, 9999), 4);
    l.isBillwiseOn = true;
    l.isCreditDaysChkOn = customer;
    l.billCreditPeriod = customer ? "30 Days" : "45 Days";
    l.creditLimit = customer ? -rng_.range(1, 20) * 5000000 : 0;
    l.countryOfResidence = "India";
    l.priorStateName = st.name;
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
    if (n == 2) l.contacts.push_back({"", "020-2445" + pad(n, 4), "+91", false});  // a phone without a name
    // Opening bills from the year before the books.
    const int bills = static_cast<int>(rng_.range(0, 3));
    for (int k = 0; k < bills; ++k) {
      OpeningBill ob;
      ob.name = (customer ? "OB/22-23/" : "SUP-") + pad(n * 10 + k + 1, 4);
      ob.billDate = ymd(firstDay_ - rng_.range(5, 120));
      const Paise amt = rng_.range(500, 80000) * 100;
      ob.openingBalance = customer ? -amt : amt;
      ob.creditPeriod = l.billCreditPeriod;
      l.openingBalance += ob.openingBalance;
      l.openingBills.push_back(ob);
    }
    if (n % 4 == 0) l.udfs.push_back({"SALESMAN", "Salesman", 1301, {n % 8 ? "Suresh" : "Anil"}});
  }

  void makeLedgers() {
    Ledger& cash = addLedger("Cash", "Cash-in-Hand");
    cash.openingBalance = -rng_.range(10000, 90000) * 100;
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
    odUsed_ = od.openingBalance;
    od.ifscCode = "SBIN0001234";
    addLedger("Profit & Loss A/c", "");
    b_.ledgers.back().narration = "Tally's own ledger";
    addLedger("Proprietor's Capital", "Capital Account");
    addLedger("Furniture & Fixtures", "Fixed Assets").openingBalance = -rng_.range(50000, 200000) * 100;
    struct Tax {
      const char* name;
      const char* head;
    };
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
        "Shree",   "Sai",           "Jai Ambe", "Om",       "Balaji",  "Mahalaxmi", "Ganesh",
        "Krishna", "Siddhivinayak", "Navkar",   "Sunrise",  "Omkar",   "Patel",     "Shah",
        "Mehta",   "Joshi",         "Kulkarni", "Deshmukh", "Agarwal", "Gupta"};
    static const std::vector<std::string> second = {"Traders",      "Enterprises",       "Agencies", "Stores",
                                                    "Distributors", "Sales Corporation", "Retail",   "& Sons",
                                                    "Brothers",     "Marketing"};
    for (int n = 0; n < customers_; ++n) {
      const State& st = n % 6 == 5 ? kStates[static_cast<std::size_t>(rng_.range(1, 4))] : kStates[0];
      std::string name;
      if (n == 0)
        name = "Sharma & Sons <Retail>";
      else if (n == 1)
        name = "\u0936\u094d\u0930\u0940 \u0917\u0923\u0947\u0936 \u091f\u094d\u0930\u0947\u0921\u0930\u094d\u0938";
      else
        name = uniquePartyName(first, second, st);
      Ledger& l = addLedger(name, st.name == std::string("Maharashtra") ? (n % 3 ? "Sundry Debtors" : "Debtors - Pune")
                                                                        : "Debtors - Outstation");
      fillParty(l, st, true, n);
      customers_idx_.push_back(b_.ledgers.size() - 1);
    }
    for (int n = 0; n < suppliers_; ++n) {
      const State& st = n % 3 == 2 ? kStates[1] : kStates[0];
      Ledger& l = addLedger(uniquePartyName(first, second, st), n % 2 ? "Sundry Creditors" : "Creditors - Local");
      fillParty(l, st, false, n + 1000);
      suppliers_idx_.push_back(b_.ledgers.size() - 1);
    }
    // Capital balances the opening trial balance: stock on hand counts as a debit.
    Paise sum = 0;
    for (const Ledger& l : b_.ledgers) sum += l.openingBalance;
    Paise stock = 0;
    for (const StockItem& it : b_.stockItems) stock += it.openingValue;
    b_.ledgers[ledgerIndex_.at("Proprietor's Capital")].openingBalance = stock - sum;
  }

  // -- voucher types
  VoucherType& addType(const std::string& name, const std::string& parent, bool debit, bool stock, bool active = true) {
    VoucherType t;
    stamp(t);
    t.name = name;
    t.parent = parent;
    t.reservedName = parent.empty() ? name : "";
    t.numberingMethod = "Automatic";
    t.isDeemedPositive = debit;
    t.affectsStock = stock;
    t.isActive = active;
    b_.voucherTypes.push_back(std::move(t));
    return b_.voucherTypes.back();
  }

  void makeVoucherTypes() {
    for (VoucherKind k :
         {VoucherKind::Sales, VoucherKind::Purchase, VoucherKind::Receipt, VoucherKind::Payment, VoucherKind::Journal,
          VoucherKind::Contra, VoucherKind::CreditNote, VoucherKind::DebitNote, VoucherKind::StockJournal}) {
      const bool debit = k == VoucherKind::Sales || k == VoucherKind::Payment || k == VoucherKind::DebitNote ||
                         k == VoucherKind::Contra;
      const bool stock = k == VoucherKind::Sales || k == VoucherKind::Purchase || k == VoucherKind::CreditNote ||
                         k == VoucherKind::DebitNote || k == VoucherKind::StockJournal;
      VoucherType& t = addType(voucherKindName(k), "", debit, stock);
      t.isTaxInvoice = k == VoucherKind::Sales;
      t.preventDuplicates = k == VoucherKind::Sales || k == VoucherKind::CreditNote;
      if (k == VoucherKind::Sales) {
        t.prefixes = {{on(2023, 4, 1), "INV/"}};
        t.suffixes = {{on(2023, 4, 1), "/" + fy(2023)}, {on(2024, 4, 1), "/" + fy(2024)}};
        t.restarts = {{on(2023, 4, 1), "Yearly"}};
        t.printAfterSave = true;
      } else if (k == VoucherKind::CreditNote) {
        t.prefixes = {{on(2023, 4, 1), "CN/"}};
        t.restarts = {{on(2023, 4, 1), "Yearly"}};
      }
      if (k == VoucherKind::Purchase) t.numberingMethod = "Manual";
    }
    VoucherType& counter = addType("Counter Sale", "Sales", true, true);
    counter.prefixes = {{on(2023, 4, 1), "CS/" + fy(2023) + "/"}, {on(2024, 4, 1), "CS/" + fy(2024) + "/"}};
    counter.restarts = {{on(2023, 4, 1), "Yearly"}};
    counter.isTaxInvoice = true;
    for (const char* n :
         {"Delivery Note", "Receipt Note", "Sales Order", "Purchase Order", "Physical Stock", "Reversing Journal"}) {
      addType(n, "", false, std::string(n) != "Reversing Journal");
    }
    VoucherType& memo = addType("Memorandum", "", false, false, false);
    memo.isOptional = true;
  }

  // -- vouchers
  std::string nextNumber(const std::string& type, std::int64_t day) {
    const std::string key = type + "|" + fyLabel(day);
    const std::int64_t n = ++numbers_[key];
    const VoucherType* vt = nullptr;
    for (const VoucherType& t : b_.voucherTypes)
      if (t.name == type) vt = &t;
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

  const Ledger& L(const std::string& name) const { return b_.ledgers[ledgerIndex_.at(name)]; }

  LedgerLine line(const std::string& ledger, Paise amount, bool party = false) {
    LedgerLine l;
    l.ledgerName = ledger;
    l.amount = amount;
    l.isDeemedPositive = amount < 0;
    l.isPartyLedger = party;
    return l;
  }

  std::vector<BatchLine> batchesFor(std::size_t item, Milli qty, Paise amount, Paise rate, std::int64_t day,
                                    bool inward, bool withOrder) {
    const ItemInfo& info = itemInfo_[item];
    std::vector<BatchLine> out;
    const int parts = qty >= 4000 && rng_.chance(25) ? 2 : 1;
    Milli qLeft = qty;
    Paise aLeft = amount;
    for (int p = 0; p < parts; ++p) {
      BatchLine bl;
      bl.godownName = godownNames_[static_cast<std::size_t>(rng_.range(0, 2))];
      if (info.batchwise) {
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
      const Milli q = p + 1 == parts ? qLeft : (qty / 2000) * 1000;
      const Paise a = p + 1 == parts ? aLeft : amount * q / qty;
      bl.actualQty = bl.billedQty = q;
      bl.amount = a;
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

  // Sales-like and purchase-like invoice lines. `outward` is true for sales and debit notes.
  void invoice(Voucher& v, std::size_t party, bool outward, std::int64_t day, bool isReturn) {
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
        const Milli step = !it.additionalUnits.empty() ? it.denominator
                           : it.baseUnits == "kg" || it.baseUnits == "Mtr" ? 250 : 1000;
        Milli& held = onHand_[item];
        if (!outward && !isReturn) qty = qty * 2 + (held < 0 ? (-held + step - 1) / step * step : 0);
        if (outward && !isReturn && held > 0 && qty > held && held / step * step > 0) qty = held / step * step;
        held += outward ? -qty : qty;
      }
      if (!it.additionalUnits.empty()) {
        s.altUnit = it.additionalUnits;
        s.altQty = qty / it.denominator * it.conversion;
      }
      s.actualQty = s.billedQty = qty;
      s.rate = sale ? it.saleRate : it.costRate;
      Paise gross = valueOf(qty, s.rate);
      if (sale && rng_.chance(15)) {
        s.discount = gross / 20;
        v.hasDiscounts = true;
      }
      const Paise net = gross - s.discount;
      s.amount = outward ? net : -net;
      s.isDeemedPositive = !outward;
      s.hsnCode = it.hsnHistory.back().hsnCode;
      s.hsnDescription = it.hsnHistory.back().description;
      s.accountingLedger = info.gstBp == 0 ? side + " - Exempt"
                           : local         ? side + " - GST Local"
                                           : side + " - GST Interstate";
      s.batches = batchesFor(item, qty, s.amount, s.rate, day, !outward, outward && !isReturn);
      if (i == 0 && rng_.chance(10)) s.udfs.push_back({"COLOUR", "Colour", 1601, {"Red", "Blue"}});
      byLedger[s.accountingLedger] += net;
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
        const Paise half = tax / 2;
        rest.push_back(line(taxSide + "CGST", dir * half));
        rest.push_back(line(taxSide + "SGST", dir * (tax - half)));
      } else {
        rest.push_back(line(taxSide + "IGST", dir * tax));
      }
    }
    Paise total = taxable + tax;
    const Paise rounded = (total + 50) / 100 * 100;
    if (rounded != total) {
      rest.push_back(line("Round Off", dir * (rounded - total)));
      total = rounded;
    }
    LedgerLine pl = line(p.name, -dir * total, true);
    BillRef bill;
    bill.amount = pl.amount;
    if (isReturn) {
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
      bill.name = v.voucherNumber.empty() ? v.reference : v.voucherNumber;
      bill.billType = "New Ref";
      bill.billDate = v.date;
      bill.creditPeriod = p.billCreditPeriod;
      (outward ? salesBills_ : purchaseBills_).push_back({party, bill.name, v.date, total});
    }
    pl.bills.push_back(bill);
    v.ledgerLines.push_back(std::move(pl));
    for (LedgerLine& l : rest) v.ledgerLines.push_back(std::move(l));
    if (!isReturn && total >= 5000000) {
      v.isEwayBillApplicable = true;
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
      if (rng_.chance(20))
        v.udfs.push_back({"VEHICLENO", "Vehicle No", 1001, {"MH12AB" + pad(rng_.range(0, 9999), 4)}});
    }
  }

  // The money ledger of a receipt (`change` > 0) or payment (`change` < 0). Cash when chosen and, for a
  // payment, only when the till holds it; else the bank, and the cash-credit account when the bank cannot
  // cover a payment. Receipts by bank pay the cash credit down first. So neither the till nor the current
  // account ever stands in credit.
  std::string cashMoney(bool& useBank, Paise change) {
    if (!keepsAccounts_) return useBank ? "HDFC Bank A/c 50100012345" : "Cash";
    if (!useBank && change < 0 && -change > cashHeld_) useBank = true;
    if (!useBank) {
      cashHeld_ += change;
      return "Cash";
    }
    if ((change < 0 && -change > bankHeld_) || (change > 0 && change <= odUsed_)) {
      odUsed_ -= change;
      return "State Bank of India CC";
    }
    bankHeld_ += change;
    return "HDFC Bank A/c 50100012345";
  }

  // A payment or receipt settling a bill (or on account).
  void settlement(Voucher& v, bool receipt, std::int64_t day) {
    auto& open = receipt ? salesBills_ : purchaseBills_;
    const auto& parties = receipt ? customers_idx_ : suppliers_idx_;
    bool useBank = rng_.chance(75);
    v.persistedView = "Accounting Voucher View";
    if (!receipt && rng_.chance(25)) {
      // An expense paid straight away.
      static const std::vector<std::string> heads = {"Shop Rent", "Electricity Charges", "Telephone & Internet",
                                                     "Freight Inward"};
      const Paise amt = rng_.range(500, 40000) * 100;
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
      const std::size_t k = static_cast<std::size_t>(
          rng_.range(std::max<std::int64_t>(0, std::int64_t(open.size()) - 30), std::int64_t(open.size()) - 1));
      OpenBill& ob = open[k];
      party = ob.ledger;
      amt = rng_.chance(70) ? ob.outstanding : std::max<Paise>(100, ob.outstanding / 200 * 100);
      bill.name = ob.name;
      bill.billType = "Agst Ref";
      bill.billDate = ob.date;
      ob.outstanding -= amt;
      if (ob.outstanding <= 0) open.erase(open.begin() + static_cast<std::ptrdiff_t>(k));
    } else {
      party = rng_.pick(parties);
      amt = rng_.range(10, 5000) * 100;
      bill.billType = rng_.chance(50) ? "On Account" : "Advance";
      if (bill.billType == "Advance") {
        bill.name = "ADV/" + pad(static_cast<std::int64_t>(b_.vouchers.size()) + 1, 5);
        bill.billDate = ymd(day);
      }
    }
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

  void makeVoucher(VoucherKind kind, std::int64_t day) {
    Voucher v;
    v.guid = guid();
    v.masterId = masterId_;
    v.alterId = nextAlter();
    v.voucherKey = (day - firstDay_ + 1) * 1000000 + static_cast<std::int64_t>(b_.vouchers.size() % 1000000);
    v.voucherRetainKey = static_cast<std::int64_t>(b_.vouchers.size()) + 1;
    v.kind = kind;
    v.voucherType = voucherKindName(kind);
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
        const bool deposit = !keepsAccounts_ ? chosen : chosen ? amt <= cashHeld_ || amt > bankHeld_ : amt > bankHeld_;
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
        StockLine in = out;
        in.amount = -amt;
        in.isDeemedPositive = true;
        for (std::size_t k = 0; k < out.batches.size(); ++k) {
          BatchLine& src = out.batches[k];
          BatchLine& dst = in.batches[k];
          src.udfs.clear();
          dst.udfs.clear();
          dst.amount = -src.amount;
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

  void makeVouchers() {
    for (std::size_t i = 0; i < b_.stockItems.size(); ++i)
      for (const OpeningBatch& ob : b_.stockItems[i].openingBatches) onHand_[i] += ob.quantity;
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
      if (i < 9) {
        static const std::array<VoucherKind, 9> first = {
            VoucherKind::Purchase, VoucherKind::Sales,      VoucherKind::Sales,
            VoucherKind::Receipt,  VoucherKind::Payment,    VoucherKind::Contra,
            VoucherKind::Journal,  VoucherKind::CreditNote, VoucherKind::StockJournal};
        kinds[i] = first[i];
        continue;
      }
      std::int64_t r = rng_.range(0, 99);
      for (const auto& [k, w] : mix) {
        if (r < w) {
          kinds[i] = k;
          break;
        }
        r -= w;
      }
    }
    kinds[std::min<std::size_t>(kinds.size() - 1, 9)] = VoucherKind::DebitNote;
    b_.vouchers.reserve(kinds.size());
    for (std::size_t i = 0; i < kinds.size(); ++i) makeVoucher(kinds[i], days[i]);
  }

  // A second bank under "Bank Accounts" that stands overdrawn all through (an overdraft against a fixed
  // deposit, read as a plain bank by its group), charged interest each month, and one month in which the bank
  // refunds more interest than it charged, so its expense ledger has a net credit month. Made last, from its
  // own random stream, so every earlier master and voucher keeps its id and amounts.
  void makeOverdrawnBank() {
    Rng extra(seed_ ^ 0x0d5a11e7c0ffee01ULL);
    const Paise overdraft = extra.range(300000, 600000) * 100;
    const std::string bank = "Kotak Bank A/c 8812004567";
    Ledger& account = addLedger(bank, "Bank Accounts");
    account.openingBalance = overdraft;  // a credit: the bank is owed
    account.ifscCode = "KKBK0000456";
    account.bankAccountHolderName = b_.company.name;
    addLedger("Kotak Fixed Deposit", "Deposits (Asset)").openingBalance = -overdraft;
    addLedger("Bank Interest Paid", "Indirect Expenses");
    const std::size_t before = b_.vouchers.size();
    auto voucher = [&](VoucherKind kind, std::int64_t day, Paise interest, const std::string& narration) {
      Voucher v;
      v.guid = guid();
      v.masterId = masterId_;
      v.alterId = nextAlter();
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
      const std::int64_t day = daysFromCivil(y + (m - 1 + month) / 12, unsigned((m - 1 + month) % 12 + 1), 28);
      if (day > lastDay_) break;
      const Paise charge = extra.range(3000, 6000) * 100;
      voucher(VoucherKind::Payment, day, charge, "Overdraft interest for the month");
      // The fifth month of the second year: an excess charged earlier comes back.
      if (month == 16) voucher(VoucherKind::Receipt, day - 3, -(charge + extra.range(5000, 9000) * 100), "Excess interest refunded");
    }
    std::stable_sort(b_.vouchers.begin(), b_.vouchers.end(), [](const Voucher& a, const Voucher& b) { return a.date < b.date; });
  }

  // A term loan, a computers asset and the proprietor's money, from a stream of their own so that every
  // voucher made before keeps its content: the loan comes into the current account in the first year and is
  // repaid monthly (principal and interest), a computer is bought on credit each year and one sold in the
  // second, each 31 March writes depreciation off it, and capital is brought in and drawn on.
  void makeLoanAssetsCapital() {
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
    auto voucher = [&](VoucherKind kind, std::int64_t day, std::vector<LedgerLine> lines, const std::string& narration) {
      if (day > lastDay_) return;
      for (const LedgerLine& l : lines)
        if (l.ledgerName == bank) {
          banked_ -= l.amount;
          lastBankDay = std::max(lastBankDay, day);
        }
      addAccountingVoucher(kind, day, std::move(lines), narration, 950000, before);
    };
    auto banked = [&](Paise amount, const char* how, std::int64_t day) { return bankLine(bank, amount, how, day, extra); };
    auto dayOf = [&](int month, unsigned dom) { return monthDay(month, dom); };

    // The loan: received in the first year's third month, repaid from the month after, each instalment part
    // principal, part interest on what is still owed.
    const Paise principal = extra.range(15, 30) * 100000 * 100;
    voucher(VoucherKind::Receipt, dayOf(2, 10), {banked(-principal, "NEFT", dayOf(2, 10)), line(loan, principal)},
            "Term loan disbursed");
    Paise owed = principal;
    const Paise instalmentPrincipal = principal / 48 / 100 * 100;
    for (int month = 3; owed > 0; ++month) {
      const std::int64_t day = dayOf(month, 5);
      if (day > lastDay_) break;
      const Paise part = std::min(owed, instalmentPrincipal);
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
      if (supplier.isBillwiseOn) owedTo.bills.push_back({"CMP/" + fy(2023 + year) + "/" + std::to_string(year + 1), "New Ref", ymd(day), "", cost});
      voucher(VoucherKind::Journal, day, {line(asset, -cost), std::move(owedTo)}, "Computers bought");
      if (day <= lastDay_) held += cost;
      if (year == 1) {
        const std::int64_t sold = dayOf(12 + 8, 20);
        const Paise price = std::min(held, extra.range(10, 25) * 1000 * 100);
        voucher(VoucherKind::Receipt, sold, {banked(-price, "NEFT", sold), line(asset, price)}, "Old computer sold");
        if (sold <= lastDay_) held -= price;
      }
      const std::int64_t march = dayOf(12 * year + 11, 31);
      const Paise writtenOff = held / 100 * 15 / 100 * 100;  // fifteen per cent of what is held
      if (writtenOff > 0) voucher(VoucherKind::Journal, march, {line(depreciation, -writtenOff), line(asset, writtenOff)},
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
    std::stable_sort(b_.vouchers.begin(), b_.vouchers.end(), [](const Voucher& a, const Voucher& b) { return a.date < b.date; });
  }

  // A line of the current account with its bank detail, the instrument number from the section's own stream.
  LedgerLine bankLine(const std::string& bank, Paise amount, const char* how, std::int64_t day, Rng& extra) {
    LedgerLine l = line(bank, amount);
    l.bank = BankDetail{pad(extra.range(100000, 999999), 6), ymd(day), how};
    return l;
  }

  // The day `dom` of the books' month `month` (0 the first).
  std::int64_t monthDay(int month, unsigned dom) const {
    int y = 0, m = 0, d = 0;
    civilFromDays(firstDay_, y, m, d);
    return daysFromCivil(y + (m - 1 + month) / 12, unsigned((m - 1 + month) % 12 + 1), dom);
  }

  // One accounting voucher of the sections made after the trading, keyed after that day's own vouchers:
  // `keyBase` keeps each section's keys apart, `before` is the voucher count when the section began.
  void addAccountingVoucher(VoucherKind kind, std::int64_t day, std::vector<LedgerLine> lines, const std::string& narration,
                            std::int64_t keyBase, std::size_t before) {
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

  // Deposits and an investment, from a stream of their own so that every voucher made before keeps its content:
  // a fixed deposit placed from the current account in the first year, its interest accrued each 31 March; an
  // electricity deposit paid in the first year and refunded in the second (nil at the end); a security deposit
  // received (a credit balance under Deposits (Asset)); and a liquid fund bought and partly redeemed. The
  // proprietor brings in what these take out of the current account and draws what they leave in it on their last
  // day there, so it ends where it did without them.
  void makeDepositsAndInvestment() {
    Rng extra(seed_ ^ 0x3c6ef372fe94f82bULL);
    const std::string bank = "HDFC Bank A/c 50100012345", capital = "Proprietor's Capital";
    const std::string fd = "Fixed Deposit - HDFC Bank", power = "Electricity Deposit", security = "Security Deposit Received";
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
    auto banked = [&](Paise amount, const char* how, std::int64_t day) { return bankLine(bank, amount, how, day, extra); };
    auto dayOf = [&](int month, unsigned dom) { return monthDay(month, dom); };
    const Paise placed = extra.range(2, 5) * 100000 * 100, paid = extra.range(15, 40) * 1000 * 100;
    const Paise bought = extra.range(1, 3) * 100000 * 100, held = extra.range(20, 80) * 10000 * 100;
    const Paise redeemed = bought / 100 * 40 / 100 * 100;
    voucher(VoucherKind::Receipt, dayOf(1, 19), {banked(-(placed + paid + bought), "NEFT", dayOf(1, 19)), line(capital, placed + paid + bought)},
            "Capital introduced");
    voucher(VoucherKind::Payment, dayOf(1, 20), {line(fd, -placed), banked(placed, "Transfer", dayOf(1, 20))}, "Fixed deposit placed");
    voucher(VoucherKind::Payment, dayOf(3, 8), {line(power, -paid), banked(paid, "NEFT", dayOf(3, 8))}, "Electricity deposit paid");
    voucher(VoucherKind::Payment, dayOf(4, 12), {line(fund, -bought), banked(bought, "NEFT", dayOf(4, 12))}, "Liquid fund units bought");
    voucher(VoucherKind::Receipt, dayOf(5, 2), {banked(-held, "NEFT", dayOf(5, 2)), line(security, held)}, "Security deposit received");
    // Interest accrued on the deposit each 31 March: about seven per cent a year, for the months it was held.
    for (int year = 0; year < 2; ++year) {
      const int months = year == 0 ? 10 : 12;
      const Paise accrued = placed / 100 * 7 * months / 1200 * 100;
      voucher(VoucherKind::Journal, dayOf(12 * year + 11, 31), {line(fd, -accrued), line(interest, accrued)}, "Interest accrued on fixed deposit");
    }
    voucher(VoucherKind::Receipt, dayOf(12 + 6, 15), {banked(-paid, "NEFT", dayOf(12 + 6, 15)), line(power, paid)}, "Electricity deposit refunded");
    voucher(VoucherKind::Receipt, dayOf(12 + 9, 18), {banked(-redeemed, "NEFT", dayOf(12 + 9, 18)), line(fund, redeemed)},
            "Liquid fund units redeemed");
    if (left > 0)
      voucher(VoucherKind::Payment, lastBankDay, {line(capital, -left), banked(left, "NEFT", lastBankDay)}, "Drawings");
    std::stable_sort(b_.vouchers.begin(), b_.vouchers.end(), [](const Voucher& a, const Voucher& b) { return a.date < b.date; });
  }

  // Later edits: a few masters and vouchers get a fresh alteration id.
  void alterSome() {
    auto touch = [&](auto& list, int percent) {
      for (auto& obj : list)
        if (rng_.chance(percent)) obj.alterId = nextAlter();
    };
    touch(b_.ledgers, 5);
    touch(b_.stockItems, 5);
    touch(b_.groups, 3);
    touch(b_.vouchers, 2);
    b_.company.alterId = nextAlter();
  }

  Rng rng_;
  std::uint64_t seed_;
  Size size_;
  Books b_;
  std::string companyGuid_;
  std::int64_t masterId_ = 1;  // 1 is the company
  std::int64_t alterId_ = 0;
  std::int64_t firstDay_ = 0, lastDay_ = 0;
  int customers_ = 0, suppliers_ = 0, items_ = 0, vouchers_ = 0;
  std::map<std::string, std::size_t> ledgerIndex_;
  std::vector<std::size_t> customers_idx_, suppliers_idx_;
  std::vector<std::string> godownNames_;
  std::vector<ItemInfo> itemInfo_;
  std::vector<OpenBill> salesBills_, purchaseBills_;
  // The small books stay as they always were (tests pin their vouchers); the larger ones keep stock, the till
  // and the current account from going below zero.
  bool keepsAccounts_ = false;
  int years_ = 0;
  std::optional<std::int64_t> lastDayCap_;
  Paise cashHeld_ = 0;  // the Cash ledger's balance so far, money held positive
  Paise bankHeld_ = 0;  // the current account's, money held positive
  Paise odUsed_ = 0;    // the cash-credit account's, money owed positive
  std::map<std::size_t, Milli> onHand_;  // each stock item's quantity so far, from its opening batches
  std::map<std::string, std::int64_t> numbers_;
};

bool counts(const Voucher& v) { return !v.isCancelled && !v.isDeleted && !v.isOptional; }

}  // namespace

std::optional<Size> sizeFromName(const std::string& name) {
  if (name == "small") return Size::Small;
  if (name == "medium") return Size::Medium;
  if (name == "large") return Size::Large;
  return std::nullopt;
}

const char* sizeName(Size size) {
  switch (size) {
    case Size::Small:
      return "small";
    case Size::Medium:
      return "medium";
    case Size::Large:
      return "large";
  }
  return "small";
}

const char* voucherKindName(VoucherKind kind) {
  switch (kind) {
    case VoucherKind::Sales:
      return "Sales";
    case VoucherKind::Purchase:
      return "Purchase";
    case VoucherKind::Receipt:
      return "Receipt";
    case VoucherKind::Payment:
      return "Payment";
    case VoucherKind::Journal:
      return "Journal";
    case VoucherKind::Contra:
      return "Contra";
    case VoucherKind::CreditNote:
      return "Credit Note";
    case VoucherKind::DebitNote:
      return "Debit Note";
    case VoucherKind::StockJournal:
      return "Stock Journal";
  }
  return "Journal";
}

Books generate(std::uint64_t seed, Size size) { return Generator(seed, size).run(); }

Books generateUpTo(std::uint64_t seed, Size size, const std::string& todayYmd) {
  const bool digits = todayYmd.size() == 8 && std::all_of(todayYmd.begin(), todayYmd.end(), [](char c) {
    return c >= '0' && c <= '9';
  });
  if (!digits) throw std::invalid_argument("generateUpTo: today must be yyyyMMdd, got \"" + todayYmd + "\"");
  const int y = std::stoi(todayYmd.substr(0, 4));
  const unsigned m = static_cast<unsigned>(std::stoi(todayYmd.substr(4, 2)));
  const unsigned d = static_cast<unsigned>(std::stoi(todayYmd.substr(6, 2)));
  const std::int64_t today = daysFromCivil(y, m, d);
  if (m < 1 || m > 12 || d < 1 || ymd(today) != todayYmd)
    throw std::invalid_argument("generateUpTo: no such day " + todayYmd);
  // The unmoved books' second financial year starts in 2024.
  const int secondYearStart = m >= 4 ? y : y - 1;
  return Generator(seed, size, secondYearStart - 2024, today).run();
}

Totals totals(const Books& b) {
  Totals t;
  t.groups = std::int64_t(b.groups.size());
  t.ledgers = std::int64_t(b.ledgers.size());
  t.stockGroups = std::int64_t(b.stockGroups.size());
  t.units = std::int64_t(b.units.size());
  t.godowns = std::int64_t(b.godowns.size());
  t.stockItems = std::int64_t(b.stockItems.size());
  t.voucherTypes = std::int64_t(b.voucherTypes.size());
  t.vouchers = std::int64_t(b.vouchers.size());
  auto udfCount = [](const std::vector<Udf>& list) {
    std::int64_t n = 0;
    for (const Udf& u : list) n += std::int64_t(u.values.size());
    return n;
  };
  for (const Group& g : b.groups) t.masterUdfValues += udfCount(g.udfs);
  for (const Ledger& l : b.ledgers) {
    t.ledgerOpeningSum += l.openingBalance;
    t.openingBills += std::int64_t(l.openingBills.size());
    t.contacts += std::int64_t(l.contacts.size());
    t.masterUdfValues += udfCount(l.udfs);
  }
  for (const StockItem& it : b.stockItems) {
    t.itemOpeningValueSum += it.openingValue;
    t.masterUdfValues += udfCount(it.udfs);
  }
  for (const Voucher& v : b.vouchers) {
    t.vouchersByKind[static_cast<int>(v.kind)] += 1;
    t.udfValues += udfCount(v.udfs);
    for (const LedgerLine& l : v.ledgerLines) {
      t.ledgerLines += 1;
      (l.amount < 0 ? t.voucherDebitSum : t.voucherCreditSum) += l.amount;
      t.voucherBills += std::int64_t(l.bills.size());
      for (const BillRef& r : l.bills) t.billAmountSum += r.amount;
      t.udfValues += udfCount(l.udfs);
    }
    for (const StockLine& s : v.stockLines) {
      t.stockLines += 1;
      t.stockLineAmountSum += s.amount;
      t.stockLineQtySum += s.actualQty;
      t.udfValues += udfCount(s.udfs);
      for (const BatchLine& bl : s.batches) {
        t.batchLines += 1;
        t.batchAmountSum += bl.amount;
        t.udfValues += udfCount(bl.udfs);
      }
    }
  }
  return t;
}

std::vector<Paise> ledgerClosings(const Books& b, const std::string& dateYmd) {
  std::map<std::string, std::size_t> index;
  std::vector<Paise> out(b.ledgers.size());
  for (std::size_t i = 0; i < b.ledgers.size(); ++i) {
    index[b.ledgers[i].name] = i;
    out[i] = b.ledgers[i].openingBalance;
  }
  for (const Voucher& v : b.vouchers) {
    if (v.date > dateYmd || !counts(v)) continue;
    for (const LedgerLine& l : v.ledgerLines) {
      auto it = index.find(l.ledgerName);
      if (it != index.end()) out[it->second] += l.amount;
    }
  }
  return out;
}

std::vector<Paise> tallyClosings(const Books& b, const std::string& dateYmd) {
  // 1 April of the date's financial year.
  const std::string year = dateYmd.substr(0, 4);
  const std::string yearStart =
      dateYmd.substr(4, 4) >= "0401" ? year + "0401" : std::to_string(std::stoi(year) - 1) + "0401";
  std::map<std::string, const Group*> groups;
  for (const Group& g : b.groups) groups[g.name] = &g;
  auto revenue = [&](const Ledger& l) {
    // The primary group's nature; a loop in the parents counts as a balance-sheet group.
    const Group* g = nullptr;
    std::string at = l.parent;
    for (std::size_t hops = 0; hops <= b.groups.size(); ++hops) {
      const auto it = groups.find(at);
      if (it == groups.end()) break;
      g = it->second;
      if (g->parent.empty()) return g->isRevenue;
      at = g->parent;
    }
    return false;
  };
  std::map<std::string, std::size_t> index;
  std::vector<Paise> out(b.ledgers.size());
  std::vector<bool> isRevenue(b.ledgers.size());
  std::optional<std::size_t> profitAndLoss;
  for (std::size_t i = 0; i < b.ledgers.size(); ++i) {
    index[b.ledgers[i].name] = i;
    isRevenue[i] = revenue(b.ledgers[i]);
    out[i] = isRevenue[i] ? 0 : b.ledgers[i].openingBalance;
    if (b.ledgers[i].name == "Profit & Loss A/c") profitAndLoss = i;
  }
  for (const Voucher& v : b.vouchers) {
    if (v.date > dateYmd || !counts(v)) continue;
    for (const LedgerLine& l : v.ledgerLines) {
      auto it = index.find(l.ledgerName);
      if (it == index.end()) continue;
      if (!isRevenue[it->second] || v.date >= yearStart) out[it->second] += l.amount;
      else if (profitAndLoss) out[*profitAndLoss] += l.amount;
    }
  }
  return out;
}

std::vector<ItemClosing> stockClosings(const Books& b, const std::string& dateYmd) {
  std::map<std::string, std::size_t> index;
  std::vector<std::map<std::pair<std::string, std::string>, Milli>> pos(b.stockItems.size());
  for (std::size_t i = 0; i < b.stockItems.size(); ++i) {
    index[b.stockItems[i].name] = i;
    for (const OpeningBatch& ob : b.stockItems[i].openingBatches) pos[i][{ob.godownName, ob.batchName}] += ob.quantity;
  }
  for (const Voucher& v : b.vouchers) {
    if (v.date > dateYmd || !counts(v)) continue;
    for (const StockLine& s : v.stockLines) {
      auto it = index.find(s.itemName);
      if (it == index.end()) continue;
      for (const BatchLine& bl : s.batches)
        pos[it->second][{bl.godownName, bl.batchName}] += s.isDeemedPositive ? bl.actualQty : -bl.actualQty;
    }
  }
  std::vector<ItemClosing> out(b.stockItems.size());
  for (std::size_t i = 0; i < out.size(); ++i) {
    ItemClosing& c = out[i];
    c.rate = b.stockItems[i].costRate;
    for (const auto& [key, qty] : pos[i]) {
      c.quantity += qty;
      if (qty == 0) continue;
      c.byGodownBatch.push_back({key.first, key.second, qty, valueOf(qty, c.rate)});
    }
    c.value = valueOf(c.quantity, c.rate);
  }
  return out;
}

std::string rupees(Paise amount) {
  const bool neg = amount < 0;
  const std::uint64_t a = neg ? static_cast<std::uint64_t>(-(amount + 1)) + 1 : static_cast<std::uint64_t>(amount);
  std::string s = std::to_string(a / 100) + "." + pad(static_cast<std::int64_t>(a % 100), 2);
  return neg ? "-" + s : s;
}

std::string quantityText(Milli q) {
  const bool neg = q < 0;
  const std::uint64_t a = neg ? static_cast<std::uint64_t>(-(q + 1)) + 1 : static_cast<std::uint64_t>(q);
  std::string s = std::to_string(a / 1000);
  std::string frac = pad(static_cast<std::int64_t>(a % 1000), 3);
  while (!frac.empty() && frac.back() == '0') frac.pop_back();
  if (!frac.empty()) s += "." + frac;
  return neg ? "-" + s : s;
}

}  // namespace sample_books
