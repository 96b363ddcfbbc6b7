// Payment attribution over a scripted books database that answers each statement kind from small tables:
// a supplier's head through the bills paid (15,000 against a freight bill beats 10,000 against a raw-material
// one), through its oldest bills after earlier debits, through its counterparts; 401 payees send two
// statements of a kind, none sends none; settlement ledgers by their history and by a card's name where a
// card sits; a card's payment split by its charges, and a supplier paid by card placed by its own bills.
#include "kits/report/onb_burn_repository.h"

#include "kits/report/onb_remote_db.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace burn_attribution_test {

using namespace Qt::StringLiterals;
using testing_support::run;

struct Books {
  // Rows each statement kind answers; a kind's statements counted.
  std::vector<Json> billPayments, openers, older, earlier, voucherHeads, counterparts, statistics;
  std::map<std::string, std::vector<Json>> chargesInWindow, chargesEver;  // by settlement ledger
  std::map<std::string, int> sent;

  std::shared_ptr<OnbRemoteDb> db() {
    auto route = makeCallRoute([this](QString, Json a) -> QCoro::Task<Json> {
      const std::string sql = a["sql"].get<std::string>();
      const auto has = [&](const char* s) { return sql.find(s) != std::string::npos; };
      const Json& args = a["args"];
      // Rows for the chunk's GUIDs only, as the server would filter them.
      std::set<std::string> chunk;
      for (size_t i = 1; i < args.size(); ++i)
        if (args[i].is_string()) chunk.insert(args[i].get<std::string>());
      const auto mine = [&](const std::vector<Json>& rows, const char* key) {
        Json out = Json::array();
        for (const Json& r : rows)
          if (!r.contains(key) || !r[key].is_string() || chunk.count(r[key].get<std::string>())) out.push_back(r);
        return out;
      };
      std::string kind;
      Json rows = Json::array();
      if (has("bill_type = 'Agst Ref'")) kind = "bills", rows = mine(billPayments, "lg");
      else if (has("bill_type = 'New Ref'")) kind = "openers", rows = mine(openers, "lg");
      else if (has("ORDER BY v.date")) kind = "older", rows = mine(older, "lg");
      else if (has("SUM(-c.amount) v")) kind = "earlier", rows = mine(earlier, "lg");
      else if (has("SELECT voucher_guid vg")) kind = "heads", rows = mine(voucherHeads, "vg");
      else if (has("v.voucher_type vt")) kind = "statistics", rows = mine(statistics, "cg");
      else if (has("SELECT c.ledger_guid cg, d.ledger_guid dg, d.amount a")) kind = "counterparts", rows = mine(counterparts, "cg");
      else if (has("SUM(-d.amount) v")) {
        const bool window = has("BETWEEN");
        kind = window ? "charges" : "chargesEver";
        for (const Json& r : (window ? chargesInWindow : chargesEver)[args[1].get<std::string>()]) rows.push_back(r);
      }
      ++sent[kind];
      co_return Json{{"rows", rows}};
    });
    return std::make_shared<OnbRemoteDb>(u"C1"_s, route, route);
  }
};

OnbBurnLed led(const char* name, const char* primary, QStringList keys = {}, const char* parentName = "") {
  OnbBurnLed l;
  l.name = QString::fromUtf8(name);
  l.primaryKey = QString::fromUtf8(primary);
  l.groupKeys = keys.isEmpty() ? QStringList{l.primaryKey} : keys;
  l.parentName = QString::fromUtf8(parentName);
  l.parentKey = l.groupKeys.front();
  l.parentGuid = u"g-"_s + l.parentKey;
  l.isCashOrBank = l.has(u"Bank Accounts"_s) || l.has(u"Cash-in-Hand"_s);
  return l;
}

std::shared_ptr<const OnbLedgerMap> chart() {
  auto m = std::make_shared<OnbLedgerMap>();
  const QStringList creditors{u"Sundry Creditors"_s, u"Current Liabilities"_s};
  m->put(u"S"_s, led("Steel Mart", "Current Liabilities", creditors));
  m->put(u"T"_s, led("Transport Co", "Current Liabilities", creditors));
  m->put(u"U"_s, led("Unbilled Co", "Current Liabilities", creditors));
  m->put(u"freight"_s, led("Freight Inward", "Direct Expenses"));
  m->put(u"raw"_s, led("Raw Material Purchase", "Purchase Accounts"));
  m->put(u"A"_s, led("Head A", "Direct Expenses"));
  m->put(u"B"_s, led("Head B", "Direct Expenses"));
  m->put(u"C"_s, led("Head C", "Direct Expenses"));
  m->put(u"bank"_s, led("HDFC Bank", "Current Assets", {u"Bank Accounts"_s, u"Current Assets"_s}));
  m->put(u"card"_s, led("Business Credit Card", "Current Liabilities"));
  m->put(u"fuel"_s, led("Fuel", "Indirect Expenses"));
  m->put(u"rent"_s, led("Shop Rent", "Indirect Expenses"));
  m->put(u"repairs"_s, led("Repairs", "Indirect Expenses"));
  m->put(u"visiting"_s, led("Visiting Card Printers", "Current Liabilities", creditors));
  m->put(u"charges"_s, led("Card Charges", "Indirect Expenses"));
  m->put(u"escrow"_s, led("Expense Payable", "Current Liabilities"));
  m->put(u"cardsGroup"_s, led("Amex Gold", "Current Liabilities", {u"Credit Cards"_s, u"Current Liabilities"_s}, "Credit Cards"));
  return m;
}

Json row(std::initializer_list<std::pair<const char*, Json>> cols) {
  Json r = Json::object();
  for (const auto& [k, v] : cols) r[k] = v;
  return r;
}

TEST(BurnAttributionCases, HeadsThroughBillsOldestBillsAndCounterparts) {
  Books b;
  // Steel Mart: 15,000 paid against a bill opened by a freight purchase, 10,000 against a raw-material one.
  b.billPayments = {row({{"lg", "S"}, {"bn", "B1"}, {"a", -15000}}), row({{"lg", "S"}, {"bn", "B2"}, {"a", -10000}}),
                    row({{"lg", "S"}, {"bn", "B2"}, {"a", 500}}), row({{"lg", "S"}, {"bn", ""}, {"a", -99999}}),
                    row({{"lg", "U"}, {"bn", "B9"}, {"a", -100}})};
  b.openers = {row({{"lg", "S"}, {"bn", "B1"}, {"vg", "V1"}}), row({{"lg", "S"}, {"bn", "B2"}, {"vg", "V2"}})};
  b.voucherHeads = {row({{"vg", "V1"}, {"lg", "freight"}, {"a", -9000}}), row({{"vg", "V1"}, {"lg", "bank"}, {"a", -90000}}),
                    row({{"vg", "V2"}, {"lg", "raw"}, {"a", -40000}}),   row({{"vg", "VA"}, {"lg", "A"}, {"a", -30000}}),
                    row({{"vg", "VB"}, {"lg", "B"}, {"a", -40000}}),     row({{"vg", "VC"}, {"lg", "C"}, {"a", -60000}})};
  // Transport Co: no bill payments; earlier debits 50,000 use up the first bill, then 45,000 paid: B 20,000,
  // C 25,000.
  b.older = {row({{"lg", "T"}, {"vg", "VA"}, {"d", "20240101"}, {"a", 30000}}),
             row({{"lg", "T"}, {"vg", "VB"}, {"d", "20240201"}, {"a", 40000}}),
             row({{"lg", "T"}, {"vg", "VC"}, {"d", "20240301"}, {"a", 60000}})};
  b.earlier = {row({{"lg", "T"}, {"v", 50000}})};
  // Unbilled Co: bill payments whose bill has no opener, so its counterparts decide; the repairs first.
  b.counterparts = {row({{"cg", "U"}, {"dg", "repairs"}, {"a", -500}}), row({{"cg", "U"}, {"dg", "fuel"}, {"a", -500}}),
                    row({{"cg", "U"}, {"dg", "U"}, {"a", -9000}}), row({{"cg", "U"}, {"dg", "bank"}, {"a", -9000}})};
  OnbBurnRepository repo(b.db());
  OnbAmounts paid;
  paid.add(u"S"_s, 25000);
  paid.add(u"T"_s, 45000);
  paid.add(u"U"_s, 100);
  const auto heads = run(repo.headsForPayments(u"C1"_s, u"20250301"_s, u"20250331"_s, {u"S"_s, u"T"_s, u"U"_s}, paid, chart()));
  EXPECT_EQ(heads.at(u"S"_s), u"freight"_s) << "the amounts paid against the bills weigh, not the bills";
  EXPECT_EQ(heads.at(u"T"_s), u"C"_s);
  EXPECT_EQ(heads.at(u"U"_s), u"repairs"_s) << "equal totals: the first met";
  EXPECT_EQ(b.sent["openers"], 1);
  EXPECT_EQ(b.sent["older"], 1);
  EXPECT_EQ(b.sent["heads"], 1) << "the voucher heads read once for openers and older bills together";
  EXPECT_EQ(b.sent["counterparts"], 1);

  // No payees: nothing sent.
  Books none;
  EXPECT_TRUE(run(OnbBurnRepository(none.db()).headsForPayments(u"C1"_s, u"20250301"_s, u"20250331"_s, {}, {}, chart())).empty());
  EXPECT_TRUE(none.sent.empty());
  // 401 payees: two statements of each kind sent, the parameters 400 and 1.
  Books many;
  std::vector<QString> payees;
  auto big = std::make_shared<OnbLedgerMap>(*chart());
  for (int i = 0; i < 401; ++i) payees.push_back(u"P%1"_s.arg(i));
  run(OnbBurnRepository(many.db()).headsForPayments(u"C1"_s, u"20250301"_s, u"20250331"_s, payees, {}, big));
  EXPECT_EQ(many.sent["bills"], 2);
  EXPECT_EQ(many.sent["older"], 2);
  EXPECT_EQ(many.sent["earlier"], 2);
  EXPECT_EQ(many.sent["counterparts"], 2);
  EXPECT_EQ(many.sent["openers"], 0) << "no payee had bill payments";
}

TEST(BurnAttributionCases, SettlementLedgersAndTheirLines) {
  Books b;
  // Expense Payable: credited in 5 journals against 3 expense ledgers: a settlement ledger. With 3 of the 5
  // purchases it is not.
  const auto journal = [](const char* vg, const char* dg, const char* vt) {
    return row({{"cg", "escrow"}, {"vg", vg}, {"dg", dg}, {"vt", vt}});
  };
  b.statistics = {journal("J1", "fuel", "Journal"), journal("J2", "rent", "Journal"), journal("J3", "repairs", "Journal"),
                  journal("J4", "fuel", "Journal"), journal("J5", "rent", "Journal")};
  OnbBurnRepository repo(b.db());
  const std::vector<QString> candidates{u"escrow"_s, u"card"_s, u"visiting"_s, u"charges"_s, u"cardsGroup"_s, u"bank"_s, u"S"_s};
  EXPECT_EQ(run(repo.settlementLedgers(u"C1"_s, candidates, chart())),
            (std::vector<QString>{u"escrow"_s, u"card"_s, u"cardsGroup"_s}))
      << "a supplier named for cards and an expense named for them are neither";
  b.statistics[0]["vt"] = "Purchase";
  b.statistics[1]["vt"] = "PURCHASE";
  b.statistics[2]["vt"] = "purchase";
  EXPECT_EQ(run(repo.settlementLedgers(u"C1"_s, {u"escrow"_s}, chart())), std::vector<QString>{});

  // The card paid 10,000, charged 3,000 to fuel and 7,000 to rent in the window: two lines, and it leaves
  // the paid ledgers.
  Books card;
  card.chargesInWindow["card"] = {row({{"dg", "fuel"}, {"v", 3000}}), row({{"dg", "rent"}, {"v", 7000}}),
                                  row({{"dg", "bank"}, {"v", 50}})};
  OnbAmounts creditors, direct;
  direct.add(u"card"_s, 10000);
  direct.add(u"fuel"_s, 200);
  const auto lines = run(OnbBurnRepository(card.db()).dissolveSettlement(u"C1"_s, u"20250301"_s, u"20250331"_s, creditors,
                                                                         direct, chart()));
  EXPECT_EQ(lines, (std::vector<OnbSettlementLine>{
                       {OnbBurnSectionId::operating, u"Fuel"_s, u"Business Credit Card (card)"_s, 3000},
                       {OnbBurnSectionId::operating, u"Shop Rent"_s, u"Business Credit Card (card)"_s, 7000}}));
  EXPECT_FALSE(direct.contains(u"card"_s));
  EXPECT_EQ(direct.value(u"fuel"_s), 200);
  EXPECT_EQ(card.sent["chargesEver"], 0);

  // No charges in the window: all time; none at all: one line under its own name.
  Books ever;
  ever.chargesEver["card"] = {row({{"dg", "fuel"}, {"v", 1}})};
  OnbAmounts c2, d2;
  d2.add(u"card"_s, 500);
  EXPECT_EQ(run(OnbBurnRepository(ever.db()).dissolveSettlement(u"C1"_s, u"20250301"_s, u"20250331"_s, c2, d2, chart())),
            (std::vector<OnbSettlementLine>{{OnbBurnSectionId::operating, u"Fuel"_s, u"Business Credit Card (card)"_s, 500}}));
  Books bare;
  OnbAmounts c3, d3;
  d3.add(u"card"_s, 500);
  EXPECT_EQ(run(OnbBurnRepository(bare.db()).dissolveSettlement(u"C1"_s, u"20250301"_s, u"20250331"_s, c3, d3, chart())),
            (std::vector<OnbSettlementLine>{
                {OnbBurnSectionId::operating, u"Business Credit Card"_s, u"Business Credit Card"_s, 500}}));

  // Suppliers charged on the card: one whose bills were purchases goes to Suppliers, one whose bill was a
  // repair goes under Repairs.
  Books suppliers;
  suppliers.chargesInWindow["card"] = {row({{"dg", "S"}, {"v", 6000}}), row({{"dg", "T"}, {"v", 4000}})};
  suppliers.billPayments = {row({{"lg", "S"}, {"bn", "B1"}, {"a", -6000}}), row({{"lg", "T"}, {"bn", "B7"}, {"a", -4000}})};
  suppliers.openers = {row({{"lg", "S"}, {"bn", "B1"}, {"vg", "V1"}}), row({{"lg", "T"}, {"bn", "B7"}, {"vg", "V7"}})};
  suppliers.voucherHeads = {row({{"vg", "V1"}, {"lg", "raw"}, {"a", -6000}}), row({{"vg", "V7"}, {"lg", "repairs"}, {"a", -4000}})};
  OnbAmounts c4, d4;
  c4.add(u"card"_s, 1000);
  EXPECT_EQ(run(OnbBurnRepository(suppliers.db()).dissolveSettlement(u"C1"_s, u"20250301"_s, u"20250331"_s, c4, d4, chart())),
            (std::vector<OnbSettlementLine>{
                {OnbBurnSectionId::operating, u"Suppliers"_s, u"Steel Mart \u00b7 Business Credit Card (card)"_s, 600},
                {OnbBurnSectionId::operating, u"Repairs"_s, u"Transport Co \u00b7 Business Credit Card (card)"_s, 400}}));
  EXPECT_TRUE(c4.order.empty());

  // Nothing paid to a settlement ledger: no line, nothing read past the test.
  Books quiet;
  OnbAmounts c5, d5;
  d5.add(u"fuel"_s, 100);
  EXPECT_TRUE(run(OnbBurnRepository(quiet.db()).dissolveSettlement(u"C1"_s, u"20250301"_s, u"20250331"_s, c5, d5, chart())).empty());
  EXPECT_EQ(quiet.sent["charges"], 0);
}

}  // namespace burn_attribution_test
