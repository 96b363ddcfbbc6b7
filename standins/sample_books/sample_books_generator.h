#pragma once
// The generator behind the sample books, shared by the files that build its parts: the masters in
// sample_books_masters.cpp, the vouchers in sample_books_vouchers.cpp.

#include "standins/sample_books/sample_books.h"

#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace sample_books::generation {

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

inline std::string hex(std::uint64_t value, int digits) {
  static const char* d = "0123456789abcdef";
  std::string out(static_cast<std::size_t>(digits), '0');
  for (int i = digits - 1; i >= 0; --i) {
    out[static_cast<std::size_t>(i)] = d[value & 0xf];
    value >>= 4;
  }
  return out;
}

inline std::string pad(std::int64_t v, int width) {
  std::string s = std::to_string(v);
  while (static_cast<int>(s.size()) < width) s.insert(s.begin(), '0');
  return s;
}

// ---- dates as day numbers (days since 1970-01-01) -----------------------

inline std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

inline void civilFromDays(std::int64_t z, int& y, int& m, int& d) {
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

inline std::string ymd(std::int64_t day) {
  int y, m, d;
  civilFromDays(day, y, m, d);
  return pad(y, 4) + pad(m, 2) + pad(d, 2);
}

// Tally's d-Mon-yy form, used for order due dates.
inline std::string dMonYy(std::int64_t day) {
  static const char* names[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  int y, m, d;
  civilFromDays(day, y, m, d);
  return std::to_string(d) + "-" + names[m - 1] + "-" + pad(y % 100, 2);
}

// The financial year a day falls in, as "23-24".
inline std::string fyLabel(std::int64_t day) {
  int y, m, d;
  civilFromDays(day, y, m, d);
  const int start = m >= 4 ? y : y - 1;
  return pad(start % 100, 2) + "-" + pad((start + 1) % 100, 2);
}

inline Paise valueOf(Milli qty, Paise rate) {
  // qty is in thousandths; round half away from zero to the paisa.
  const __int128 p = static_cast<__int128>(qty) * rate;
  const __int128 q = p >= 0 ? (p + 500) / 1000 : (p - 500) / 1000;
  return static_cast<Paise>(q);
}

// ---- GSTIN ---------------------------------------------------------------

inline const std::string kGstChars = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";

inline char gstCheck(const std::string& first14) {
  int sum = 0;
  for (std::size_t i = 0; i < 14; ++i) {
    const int v = static_cast<int>(kGstChars.find(first14[i]));
    const int product = v * ((i % 2) ? 2 : 1);
    sum += product / 36 + product % 36;
  }
  return kGstChars[static_cast<std::size_t>((36 - sum % 36) % 36)];
}

inline std::string makePan(Rng& rng, char holderType) {
  std::string pan;
  for (int i = 0; i < 3; ++i) pan += static_cast<char>('A' + rng.range(0, 25));
  pan += holderType;  // P person, F firm, C company
  pan += static_cast<char>('A' + rng.range(0, 25));
  pan += pad(rng.range(0, 9999), 4);
  pan += static_cast<char>('A' + rng.range(0, 25));
  return pan;
}

inline std::string makeGstin(const std::string& stateCode, const std::string& pan) {
  std::string g = stateCode + pan + "1Z";
  return g + gstCheck(g);
}

struct State {
  const char* name;
  const char* code;
  const char* pinPrefix;
  std::array<const char*, 3> cities;
};
inline const std::array<State, 5> kStates = {{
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
  void makeCompany();

  // -- groups
  void addGroup(const std::string& name, const std::string& parent, bool revenue, bool grossProfit, bool debit,
                bool reserved = true);

  void makeGroups();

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

  void makeUnits();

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

  void makeStockGroups();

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

  void makeStockItems();

  // -- ledgers
  Ledger& addLedger(const std::string& name, const std::string& parent);

  std::string uniquePartyName(const std::vector<std::string>& first, const std::vector<std::string>& second,
                              const State& st) {
    for (int attempt = 0;; ++attempt) {
      std::string name = rng_.pick(first) + " " + rng_.pick(second);
      if (attempt > 3) name += ", " + std::string(st.cities[static_cast<std::size_t>(rng_.range(0, 2))]);
      if (attempt > 8) name += " " + std::to_string(attempt);
      if (!ledgerIndex_.count(name)) return name;
    }
  }

  void fillParty(Ledger& l, const State& st, bool customer, int n);

  void makeLedgers();

  // -- voucher types
  VoucherType& addType(const std::string& name, const std::string& parent, bool debit, bool stock, bool active = true);

  void makeVoucherTypes();

  // -- vouchers
  std::string nextNumber(const std::string& type, std::int64_t day);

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
                                    bool inward, bool withOrder);

  // Sales-like and purchase-like invoice lines. `outward` is true for sales and debit notes.
  void invoice(Voucher& v, std::size_t party, bool outward, std::int64_t day, bool isReturn);

  // The money ledger of a receipt (`change` > 0) or payment (`change` < 0). Cash when chosen and, for a
  // payment, only when the till holds it; else the bank, and the cash-credit account when the bank cannot
  // cover a payment. Receipts by bank pay the cash credit down first. So neither the till nor the current
  // account ever stands in credit.
  std::string cashMoney(bool& useBank, Paise change);

  // A payment or receipt settling a bill (or on account).
  void settlement(Voucher& v, bool receipt, std::int64_t day);

  void makeVoucher(VoucherKind kind, std::int64_t day);

  void makeVouchers();

  // A second bank under "Bank Accounts" that stands overdrawn all through (an overdraft against a fixed
  // deposit, read as a plain bank by its group), charged interest each month, and one month in which the bank
  // refunds more interest than it charged, so its expense ledger has a net credit month. Made last, from its
  // own random stream, so every earlier master and voucher keeps its id and amounts.
  void makeOverdrawnBank();

  // A term loan, a computers asset and the proprietor's money, from a stream of their own so that every
  // voucher made before keeps its content: the loan comes into the current account in the first year and is
  // repaid monthly (principal and interest), a computer is bought on credit each year and one sold in the
  // second, each 31 March writes depreciation off it, and capital is brought in and drawn on.
  void makeLoanAssetsCapital();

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
  void addAccountingVoucher(VoucherKind kind, std::int64_t day, std::vector<LedgerLine> lines,
                            const std::string& narration, std::int64_t keyBase, std::size_t before);

  // Deposits and an investment, from a stream of their own so that every voucher made before keeps its content:
  // a fixed deposit placed from the current account in the first year, its interest accrued each 31 March; an
  // electricity deposit paid in the first year and refunded in the second (nil at the end); a security deposit
  // received (a credit balance under Deposits (Asset)); and a liquid fund bought and partly redeemed. The
  // proprietor brings in what these take out of the current account and draws what they leave in it on their last
  // day there, so it ends where it did without them.
  void makeDepositsAndInvestment();

  // Later edits: a few masters and vouchers get a fresh alteration id.
  void alterSome();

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
  Paise cashHeld_ = 0;                   // the Cash ledger's balance so far, money held positive
  Paise bankHeld_ = 0;                   // the current account's, money held positive
  Paise odUsed_ = 0;                     // the cash-credit account's, money owed positive
  std::map<std::size_t, Milli> onHand_;  // each stock item's quantity so far, from its opening batches
  std::map<std::string, std::int64_t> numbers_;
};

}  // namespace sample_books::generation
