// The offline voucher prompt parser: figures, dates, references and kinds read from sentences as tables
// (the mends among them as cases of their own), then the masters' matching, ranking, defaults and draft.
#include "core/clock.h"
#include "models/voucher_masters.h"
#include "services/voucher_prompt_parser/voucher_prompt_parser.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace prompt_parser_test {

using Ledger = VoucherPromptLedger;

Ledger ledger(const char* guid, const char* name, const char* parent, const char* root = "", const char* path = nullptr) {
  return {QString::fromLatin1(guid), QString::fromUtf8(name), QString::fromLatin1(parent), QString::fromLatin1(root),
          QString::fromLatin1(path ? path : parent)};
}

class ParserFigureCases : public ::testing::Test {
 protected:
  ParserFigureCases() { Clock::setInstance(&clock); }
  ~ParserFigureCases() override { Clock::setInstance(nullptr); }
  QDate today() const { return clock.nowUtc().toLocalTime().date(); }
  FakeClock clock{QDateTime(QDate(2025, 3, 15), QTime(6, 0), Qt::UTC)};
  const VoucherPromptParser bare{{}, {}, {}, {}};
};

std::string opt(const std::optional<double>& v) { return v ? QString::number(*v, 'g', 12).toStdString() : "none"; }

TEST_F(ParserFigureCases, Figures) {
  const struct {
    const char* sentence;
    const char* amount;
    const char* rate;
    double quantity;
  } cases[] = {
      {"paid rs 500 and rs 2,000", "2000", "none", 1},
      {"Rs. 1.5 lakh to Ravi", "150000", "none", 1},
      {"\u20B92cr loan", "20000000", "none", 1},
      {"5k to a supplier", "5000", "none", 1},
      {"goods worth 7500", "7500", "none", 1},
      {"rs 0 and 5k", "none", "none", 1},  // the first pattern matched; the later ones are not tried
      {"10 pcs at 50", "none", "none", 10},
      {"qty 2 lakh", "200000", "none", 200000},  // the amount reads "2 lakh" too
      {"2.5 kg sugar", "none", "none", 1},
      {"10 pcs @ 450", "none", "none", 10},  // "@" does not survive: no rate
      {"10 pcs rate 450", "4500", "450", 10},
      {"short 5 items", "5", "5", 1},      // "rt" inside "short"
      {"price 99 for tiles", "99", "99", 1},
      {"3 units 40 price", "120", "40", 3},
      {"rs 2,000 for 4 nos rate 100", "400", "100", 4},  // rate times quantity replaces the amount read
      {"2 k pcs", "2000", "none", 2000},
      // The point between two digits survives in the figures.
      {"rate 12.5", "12.5", "12.5", 1},
      {"10.5 pcs rate 2", "21", "2", 10.5},
      {"sold 10.5 pcs of tile", "none", "none", 10.5},
  };
  for (const auto& c : cases) {
    const VoucherPromptDraft d = bare.parse(QString::fromUtf8(c.sentence));
    EXPECT_EQ(opt(d.amount), c.amount) << c.sentence;
    EXPECT_EQ(opt(d.rate), c.rate) << c.sentence;
    EXPECT_DOUBLE_EQ(d.quantity, c.quantity) << c.sentence;
  }
}

TEST_F(ParserFigureCases, DatesAndReferences) {
  const QDate t = today();
  const struct {
    const char* sentence;
    std::optional<QDate> date;
  } dates[] = {
      {"paid yesterday on 5/3/2024", t.addDays(-1)},
      {"Received TODAY", t},
      {"pay tomorrow", t.addDays(1)},
      {"bill of 5/3/2024", QDate(2024, 3, 5)},
      {"on 05-03-24", QDate(2024, 3, 5)},
      {"on 7.4", QDate(t.year(), 4, 7)},
      {"on 31/02/2024", std::nullopt},
      {"on 31/02/2024 or 1/3/2024", std::nullopt},  // only the first match is tried
      {"13/13", std::nullopt},
      {"5.5 lakh received", std::nullopt},  // an amount, not 5 May
      {"2.5k paid", std::nullopt},
      {"5.5 kg", QDate(t.year(), 5, 5)},
  };
  for (const auto& c : dates) EXPECT_EQ(bare.parse(QString::fromLatin1(c.sentence)).date, c.date) << c.sentence;

  const struct {
    const char* sentence;
    std::optional<const char*> reference;
  } refs[] = {
      {"chq no. 004512 received", "004512"},
      {"invoice # INV/23-24/7", "INV/23-24/7"},
      {"Ref: AB-12", "AB-12"},
      {"bill231 sold", "231"},
      {"billed to Ravi", std::nullopt},  // "billed" names no reference
      {"referral fee", std::nullopt},
      {"PO 77", "77"},
      {"report 5", std::nullopt},
      {"paid cash", std::nullopt},
  };
  for (const auto& c : refs) {
    const auto r = bare.parse(QString::fromLatin1(c.sentence)).reference;
    EXPECT_EQ(r, c.reference ? std::optional<QString>(QString::fromLatin1(*c.reference)) : std::nullopt) << c.sentence;
  }
}

TEST_F(ParserFigureCases, KindsByTheRuleTable) {
  const struct {
    const char* sentence;
    std::optional<const char*> kind;
  } cases[] = {
      {"received goods from a supplier", "Receipt Note"}, {"sales return from Ravi", "Credit Note"},
      {"purchase order to Mehta", "Purchase Order"},      {"sold tiles", "Sales"},
      {"repay the loan", "Payment"},                       {"forgot it", "Receipt"},
      {"present", "Payment"},                              {"Mehta & Sons", std::nullopt},
      {"becha maal", "Sales"},                             {"bank transfer to HDFC", "Contra"},
  };
  for (const auto& c : cases) {
    const auto k = bare.parse(QString::fromLatin1(c.sentence)).primaryType;
    EXPECT_EQ(k, c.kind ? std::optional<QString>(QString::fromLatin1(*c.kind)) : std::nullopt) << c.sentence;
  }
  const VoucherPromptDraft empty = bare.parse(QStringLiteral(" ?!.,-- "));
  EXPECT_FALSE(empty.hasAnySignal());
  EXPECT_DOUBLE_EQ(empty.quantity, 1);
  EXPECT_TRUE(bare.parse(QStringLiteral("rs 5")).hasAnySignal());
  EXPECT_FALSE(bare.parse(QStringLiteral("hello there")).hasAnySignal());
}

// Masters of a small trading company.
VoucherPromptParser company(std::vector<VoucherPromptGodown> godowns = {{QStringLiteral("GD1"), QStringLiteral("Main Location")}}) {
  std::vector<VoucherPromptVoucherType> types = {
      {QStringLiteral("VT-S"), QStringLiteral("Sales"), QStringLiteral("Sales")},
      {QStringLiteral("VT-R2"), QStringLiteral("Counter Receipt Entry"), QStringLiteral("Receipt")},
      {QStringLiteral("VT-R"), QStringLiteral("Receipt"), QStringLiteral("Receipt")},
      {QStringLiteral("VT-P"), QStringLiteral("Payment"), QStringLiteral("Payment")},
      {QStringLiteral("VT-J"), QStringLiteral("Journal"), QStringLiteral("Journal")},
  };
  std::vector<Ledger> ledgers = {
      ledger("L-RAVI", "Ravi Traders", "Sundry Debtors", "Current Assets", "Sundry Debtors > Current Assets"),
      ledger("L-MEHTA", "Mehta & Sons", "Sundry Creditors", "Current Liabilities", "Sundry Creditors > Current Liabilities"),
      ledger("L-HDFC", "HDFC Bank", "Bank Accounts", "Bank Accounts"),
      ledger("L-CASH", "Cash", "Cash-in-Hand", "Cash-in-Hand"),
      ledger("L-SALES", "Sales Account", "Sales Accounts", "Sales Accounts"),
      ledger("L-FRT", "Freight Charges", "Sales Accounts", "Sales Accounts"),
      ledger("L-RENT", "Office Rent", "Indirect Expenses", "Indirect Expenses"),
  };
  std::vector<VoucherPromptStockItem> items = {{QStringLiteral("S-T"), QStringLiteral("Tile")},
                                               {QStringLiteral("S-TB"), QStringLiteral("Tile Blue")},
                                               {QStringLiteral("S-G"), QStringLiteral("Grout")}};
  return VoucherPromptParser(std::move(types), std::move(ledgers), std::move(items), std::move(godowns));
}

std::vector<std::string> guids(const std::vector<VoucherPromptCandidate>& list) {
  std::vector<std::string> out;
  for (const auto& c : list) out.push_back(c.guid.toStdString());
  return out;
}

TEST_F(ParserFigureCases, TheDraftOverTheMasters) {
  const VoucherPromptParser p = company();
  const VoucherPromptDraft sale = p.parse(QStringLiteral("sold tile blue 10 pcs rate 450 to ravi traders today bill no 231"));
  EXPECT_EQ(sale.primaryType, QStringLiteral("Sales"));
  EXPECT_EQ(sale.voucherTypeGuid, QStringLiteral("VT-S"));
  EXPECT_EQ(sale.partyLedgerGuid, QStringLiteral("L-RAVI"));
  EXPECT_FALSE(sale.counterLedgerGuid);
  EXPECT_TRUE(sale.counterLedgerOptions.empty());
  ASSERT_GE(sale.stockItemOptions.size(), 2u);
  EXPECT_EQ(sale.stockItemOptions[0].guid, QStringLiteral("S-TB"));  // Tile Blue before Tile
  EXPECT_EQ(sale.stockItemGuid, QStringLiteral("S-TB"));
  EXPECT_EQ(sale.lineLedgerGuid, QStringLiteral("L-SALES"));  // Sales Account (0) before Freight Charges (9)
  EXPECT_EQ(sale.godownGuid, QStringLiteral("GD1"));            // the only godown, named or not
  EXPECT_EQ(sale.godownOptions.at(0).subtitle, QStringLiteral("Only godown"));
  EXPECT_EQ(opt(sale.amount), "4500");
  EXPECT_EQ(sale.date, today());
  EXPECT_EQ(sale.reference, QStringLiteral("231"));

  const VoucherPromptParser two = company({{QStringLiteral("GD1"), QStringLiteral("Main Location")},
                                           {QStringLiteral("GD2"), QStringLiteral("Back Store")}});
  EXPECT_FALSE(two.parse(QStringLiteral("sold tile to ravi")).godownGuid);
  EXPECT_EQ(two.parse(QStringLiteral("sold tile from back store")).godownGuid, QStringLiteral("GD2"));

  // A payment: the party among ledgers that are not cash or bank, the counter the cash-or-bank one named.
  const VoucherPromptDraft pay = p.parse(QStringLiteral("paid mehta sons 5000 by hdfc bank"));
  EXPECT_EQ(pay.primaryType, QStringLiteral("Payment"));
  EXPECT_EQ(pay.partyLedgerGuid, QStringLiteral("L-MEHTA"));
  EXPECT_EQ(pay.counterLedgerGuid, QStringLiteral("L-HDFC"));
  for (const auto& c : pay.partyOptions) EXPECT_NE(c.guid, QStringLiteral("L-HDFC"));
  EXPECT_TRUE(pay.stockItemOptions.empty());
  EXPECT_FALSE(pay.lineLedgerGuid);
  // No cash or bank ledger named: the default prefers one whose text holds "cash".
  const VoucherPromptDraft got = p.parse(QStringLiteral("received 12500 from ravi traders"));
  EXPECT_EQ(got.counterLedgerGuid, QStringLiteral("L-CASH"));
  EXPECT_EQ(guids(got.counterLedgerOptions).at(0), "L-CASH");
  // The keyword type takes the voucher type named as its primary type before a weaker match.
  EXPECT_EQ(got.voucherTypeGuid, QStringLiteral("VT-R"));
  EXPECT_EQ(guids(got.voucherTypeOptions), (std::vector<std::string>{"VT-R2", "VT-R"}));
  // A type named in full scores 0.92 or more and wins.
  EXPECT_EQ(p.parse(QStringLiteral("counter receipt entry received from ravi")).voucherTypeGuid, QStringLiteral("VT-R2"));
  // Under a Journal rule the counter is ranked among ledgers that are not cash or bank.
  const VoucherPromptDraft jv = p.parse(QStringLiteral("journal office rent to mehta sons"));
  EXPECT_EQ(jv.primaryType, QStringLiteral("Journal"));
  for (const auto& c : jv.counterLedgerOptions) EXPECT_TRUE(c.guid != QStringLiteral("L-CASH") && c.guid != QStringLiteral("L-HDFC"));
  EXPECT_FALSE(jv.counterLedgerOptions.empty());
}

// Types whose names share a word ("cash") that any money sentence may hold.
TEST_F(ParserFigureCases, AKeywordKindKeepsTheTypeOfThatKind) {
  const VoucherPromptParser p(
      {{QStringLiteral("VT-CR"), QStringLiteral("Cash Receipt"), QStringLiteral("Receipt")},
       {QStringLiteral("VT-CP"), QStringLiteral("Cash Payment"), QStringLiteral("Payment")},
       {QStringLiteral("VT-CS"), QStringLiteral("Cash Sale"), QStringLiteral("Sales")}},
      {ledger("L-KIRAN", "Kiran Supplies", "Sundry Creditors", "Current Liabilities"), ledger("L-CASH", "Cash", "Cash-in-Hand", "Cash-in-Hand")},
      {}, {});
  const struct {
    const char* sentence;
    const char* kind;
    const char* type;
  } cases[] = {
      {"paid kiran supplies 700 by cash", "Payment", "VT-CP"},
      {"received 5000 from kiran supplies in cash", "Receipt", "VT-CR"},
      {"sold to kiran supplies for cash", "Sales", "VT-CS"},
      {"cash payment to kiran supplies rs 700", "Payment", "VT-CP"},
  };
  for (const auto& c : cases) {
    const VoucherPromptDraft d = p.parse(QString::fromLatin1(c.sentence));
    EXPECT_EQ(d.primaryType, QString::fromLatin1(c.kind)) << c.sentence;
    EXPECT_EQ(d.voucherTypeGuid, QString::fromLatin1(c.type)) << c.sentence;
  }
}

TEST_F(ParserFigureCases, HintsPicksAndFallbacks) {
  // "from sales" with only Freight Outward under Sales Accounts: no hint.
  const VoucherPromptParser freight({}, {ledger("L-FO", "Freight Outward", "Sales Accounts", "Sales Accounts"),
                                         ledger("L-R", "Ravi", "Sundry Debtors", "Current Assets", "Sundry Debtors > Current Assets")},
                                    {}, {});
  const VoucherPromptDraft noHint = freight.parse(QStringLiteral("sold from sales to ravi"));
  for (const auto& c : noHint.lineLedgerOptions) EXPECT_LT(c.score, 0.96) << c.name.toStdString();
  EXPECT_EQ(noHint.lineLedgerGuid, QStringLiteral("L-FO"));  // the default, at 0.68
  const VoucherPromptDraft hinted = company().parse(QStringLiteral("sold from sales to ravi"));
  EXPECT_EQ(hinted.lineLedgerOptions.at(0).guid, QStringLiteral("L-SALES"));
  EXPECT_DOUBLE_EQ(hinted.lineLedgerOptions.at(0).score, 0.96);

  // Picks: "Ravi Kumar" scores 0.80 against "ravi kumr" ... built so that the gap decides.
  const auto partyPick = [](std::vector<Ledger> ledgers, const char* sentence) {
    const VoucherPromptParser p({}, std::move(ledgers), {}, {});
    const VoucherPromptDraft d = p.parse(QString::fromLatin1(sentence));
    std::vector<double> scores;
    for (const auto& c : d.partyOptions) scores.push_back(c.score);
    return std::make_pair(d.partyLedgerGuid, scores);
  };
  // One token of two strong: 0.56 + 0.06 = 0.62 < 0.70, and not alone: no pick.
  const auto [weak, weakScores] = partyPick({ledger("A", "Ravi Kapoor", "Sundry Debtors"), ledger("B", "Ravi Mehra", "Sundry Debtors")},
                                            "pay ravi");
  EXPECT_FALSE(weak);
  // A single candidate at 0.62 (at least 0.55) is picked.
  const auto [single, singleScores] = partyPick({ledger("A", "Ravi Kapoor", "Sundry Debtors")}, "pay ravi");
  EXPECT_EQ(single, QStringLiteral("A"));
  ASSERT_FALSE(singleScores.empty());
  EXPECT_NEAR(singleScores[0], 0.62, 1e-9);

  // Twenty fallback parties at 0.35 when the sentence names none of them.
  std::vector<Ledger> many;
  for (int i = 0; i < 30; ++i)
    many.push_back({QStringLiteral("P%1").arg(i), QStringLiteral("Party %1").arg(i), QStringLiteral("Sundry Debtors"), {}, {}});
  const VoucherPromptParser crowd({}, many, {}, {});
  const VoucherPromptDraft none = crowd.parse(QStringLiteral("sold goods to someone"));
  ASSERT_EQ(none.partyOptions.size(), 20u);
  for (size_t i = 0; i < 20; ++i) {
    EXPECT_EQ(none.partyOptions[i].guid, QStringLiteral("P%1").arg(i));
    EXPECT_DOUBLE_EQ(none.partyOptions[i].score, 0.35);
  }
  EXPECT_FALSE(none.partyLedgerGuid);
}

// The pick's gap: token similarities of ten-letter words are 1 - distance / 10, so a name "zeta <word>"
// scores 0.5 + 0.34 x the word's similarity against "zeta abcdefghix".
TEST_F(ParserFigureCases, PickGaps) {
  const auto parse = [](std::vector<Ledger> ledgers) {
    return VoucherPromptParser({}, std::move(ledgers), {}, {}).parse(QStringLiteral("pay zeta abcdefghix"));
  };
  // 0.806 and 0.704: the gap is below 0.12, no pick.
  const VoucherPromptDraft close = parse({ledger("A", "zeta abcdefghij", "Sundry Debtors"), ledger("B", "zeta abcdefwxyz", "Sundry Debtors")});
  ASSERT_EQ(close.partyOptions.size(), 2u);
  EXPECT_NEAR(close.partyOptions[0].score, 0.806, 1e-9);
  EXPECT_NEAR(close.partyOptions[1].score, 0.704, 1e-9);
  EXPECT_FALSE(close.partyLedgerGuid);
  // 0.806 and 0.67: the gap is 0.136, the first is picked.
  const VoucherPromptDraft apart = parse({ledger("B", "zeta abcdewxyzq", "Sundry Debtors"), ledger("A", "zeta abcdefghij", "Sundry Debtors")});
  ASSERT_EQ(apart.partyOptions.size(), 2u);
  EXPECT_NEAR(apart.partyOptions[1].score, 0.67, 1e-9);
  EXPECT_EQ(apart.partyLedgerGuid, QStringLiteral("A"));
  // Below 0.70 nothing is picked beside another candidate, however wide the gap.
  const VoucherPromptDraft low = parse({ledger("B", "zeta abcdewxyzq", "Sundry Debtors"), ledger("C", "zeta qqqqqqqqqq", "Sundry Debtors")});
  ASSERT_EQ(low.partyOptions.size(), 2u);
  EXPECT_NEAR(low.partyOptions[1].score, 0.62, 1e-9);
  EXPECT_FALSE(low.partyLedgerGuid);
}

TEST_F(ParserFigureCases, FromMastersWalksTheGroups) {
  const VoucherMasters m = VoucherMasters::fromJson(
      {{"voucher_types", Json::array({{{"voucher_type_guid", "VT"}, {"name", "Receipt"}, {"parent", "Receipt"}},
                                      {{"voucher_type_guid", "VT-P"}, {"name", "Payment"}, {"parent", ""}},
                                      {{"voucher_type_guid", "VT-B"}, {"name", "Bank Payment"}, {"parent", "Payment"}}})},
       {"groups", Json::array({{{"name", "Debtors North"}, {"parent", "Sundry Debtors"}},
                               {{"name", "Sundry Debtors"}, {"parent", "Current Assets"}},
                               {{"name", "Current Assets"}, {"parent", ""}},
                               {{"name", "Loop A"}, {"parent", "Loop B"}},
                               {{"name", "Loop B"}, {"parent", "Loop A"}}})},
       {"ledgers", Json::array({{{"ledger_guid", "L1"}, {"name", "Ravi"}, {"parent", "Debtors North"}},
                                {{"ledger_guid", "L2"}, {"name", "Gone"}, {"parent", "Sundry Debtors"}, {"is_deleted", true}},
                                {{"ledger_guid", "L3"}, {"name", "Looped"}, {"parent", "Loop A"}}})},
       {"stock_items", Json::array({{{"stock_item_guid", "S1"}, {"name", "Tile"}}})}});
  const VoucherPromptParser p = VoucherPromptParser::fromMasters(m);
  ASSERT_EQ(p.ledgers().size(), 2u);
  EXPECT_EQ(p.ledgers()[0].rootGroup, QStringLiteral("Current Assets"));
  EXPECT_EQ(p.ledgers()[0].groupPath, QStringLiteral("Debtors North > Sundry Debtors > Current Assets"));
  EXPECT_EQ(p.ledgers()[1].groupPath.count(QStringLiteral(" > ")), 39);  // the loop stops at 40 steps
  EXPECT_EQ(p.parse(QStringLiteral("received from ravi")).partyLedgerGuid, QStringLiteral("L1"));
  // A predefined type has no parent: it stands for its own primary type.
  const VoucherPromptDraft paid = p.parse(QStringLiteral("paid ravi 500"));
  EXPECT_EQ(guids(paid.voucherTypeOptions), (std::vector<std::string>{"VT-P", "VT-B"}));
  EXPECT_EQ(paid.voucherTypeGuid, QStringLiteral("VT-P"));
}

}  // namespace prompt_parser_test
