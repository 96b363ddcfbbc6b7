// The ledger-group, receivables and customer families: their readers over tables of replies, the group
// snapshot and customer snapshot clients' checks, and the three families as the registry holds them.
#include "final/ai_ask/compose/adapters/compose_app_registry.h"
#include "final/ai_ask/compose/adapters/compose_customer_adapters.h"
#include "final/ai_ask/compose/adapters/compose_ledger_group_adapters.h"
#include "final/ai_ask/compose/adapters/compose_receivables_adapters.h"
#include "final/customer_snapshot/customer_snapshot_api.h"
#include "final/ledger_snapshot/ledger_group_snapshot_api.h"
#include "final/receivables/debtors_group_api.h"
#include "tests/compose_adapters/compose_read_cases.h"
#include "tests/support/qt_print.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace compose_group_receivables_test {

using namespace compose;
using compose_read_cases::failure;
using compose_read_cases::request;
using testing_support::run;

// The one chosen customer, stored under the key "customer". The GUID L9 is the one the customer
// replies below echo, so a default call matches them.
ComposeEntities customer(const char* guid = "L9") { return compose_read_cases::named("customer", guid, "Asha"); }

using Reader = ComposeRead (*)(const ComposeRequest&, const Json&);

// One row of a table: a change to a good reply, the outcome expected and, when it is read, what to
// look at. Members left out keep their defaults, so most rows need just the first three.
struct Case {
  const char* name;
  // Gets its own copy of the table's reply, so a change cannot leak into the next case.
  std::function<void(Json&)> change;
  QString outcome;  // "read" or the failure
  // Runs only when the reader gave a read; for a case that expects a failure it would never be
  // called.
  std::function<void(const ComposeRead&)> check = {};
  // Empty means "use the table's names", so a case cannot ask for no names by leaving this empty.
  // The cases about a missing customer therefore pass an entity under another key, such as
  // "ledger" or "item".
  ComposeEntities names = {};
  const char* id = nullptr;  // the request's id when it is not the table's
};

// Feeds each case's changed reply straight to a reader, with no route or network in between. The
// outcome is the reader's message, or "read" when nothing was thrown.
void runCases(const char* id, Reader reader, const Json& base, const QList<Case>& cases, ComposeEntities names = {}) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Json reply = base;
    c.change(reply);
    // Stays empty when the reader throws, which keeps the check below from looking at a read that
    // was never made.
    std::optional<ComposeRead> got;
    const ComposeRequest r = request(c.id ? c.id : id, c.names.isEmpty() ? names : c.names);
    EXPECT_EQ(failure([&] { got = reader(r, reply); }), c.outcome);
    if (got && c.check) c.check(*got);
  }
}

// Leaves the reply as built, for the cases that check the good reply itself or change just the
// request.
const auto none = [](Json&) {};

// Unlike a map of plain numbers, this keeps a missing value apart from 0. The map sorts by key, so
// row order has to be checked on the rows themselves.
std::map<QString, std::optional<double>> rowsOf(const ComposeRead& r) {
  std::map<QString, std::optional<double>> out;
  for (const ComposeRow& row : r->rows) out[row->key] = row->value;
  return out;
}

// --- Ledger groups --------------------------------------------------------------------------------

const Json kWindow{{"company_guid", "C1"}, {"from_date", "20250401"}, {"to_date", "20250630"}};

Json debtorsReply() {
  // The echoed scope is the plain window plus a fixed ledger of "directory", which the request
  // body does not carry; the client test at the end of the file relies on that difference.
  Json sel = kWindow;
  sel["ledger_guid"] = "directory";
  // Amounts come both as text and as numbers, and the last entry of the rows is a bare string.
  // Rows of 1,000 and 500 meet the total of 1,500.
  return Json{{"selections", sel},
              {"state", "available"},
              {"totals", {{"total_owed", "1500.00"}}},
              {"debit_rows", Json::array({Json{{"ledger_guid", "L1"}, {"customer", "Asha"}, {"amount", "1000"}},
                                          Json{{"ledger_guid", "L2"}, {"customer", "Bala"}, {"amount", 500}}, "not a row"})}};
}

// The headline has to agree with its rows to within 0.01, and a row that cannot be read fails the
// whole answer instead of being skipped.
TEST(GroupReceivablesCustomerCases, DebtorsGroup) {
  runCases("customer.debtors.group_snapshot", &composeReadFromDebtorsGroup, debtorsReply(),
           {
               {"rows of 1,000 and 500 under 1,500", none, "read",
                [](const ComposeRead& r) {
                  // The state says ready because there is money owed; the same "available" reply
                  // with no rows and 0.00 reads as zero further down.
                  EXPECT_EQ(r->state, ComposeState::ready);
                  EXPECT_EQ(r->figure, 1500.0);
                  // A balance stands on one day, so the read is marked as such even though the
                  // reply also echoes a start date.
                  EXPECT_TRUE(r->asOn);
                  EXPECT_EQ(r->label, QStringLiteral("To receive from customers"));
                  // Two rows from three entries: the bare string is passed over without failing
                  // the reply.
                  ASSERT_EQ(r->rows.size(), 2);
                  EXPECT_EQ(r->rows[0]->label, QStringLiteral("Asha"));
                  EXPECT_EQ(r->basisLine,
                            QStringLiteral("Sundry Debtors in debit · including GST · customer credit balances kept apart"));
                }},
               {"1,500.005 is within 0.01", [](Json& j) { j["totals"]["total_owed"] = "1500.005"; }, "read"},
               {"exactly 0.01 apart, which doubles make more", [](Json& j) {
                  // The rows add up to 1500.30 against 1500.29. Held as doubles the gap can come
                  // out a hair over 0.01, so the reader's limit has to leave room for that.
                  j["debit_rows"][0]["amount"] = "1000.20";
                  j["debit_rows"][1]["amount"] = "500.10";
                  j["totals"]["total_owed"] = "1500.29";
                }, "read"},
               {"1,500.02 is not", [](Json& j) { j["totals"]["total_owed"] = "1500.02"; }, "rows do not add up to the headline"},
               {"+5 and 1e3 read", [](Json& j) {
                  // A leading plus and an exponent are accepted as numbers, giving 5 + 1000 =
                  // 1005. The next case shows that a comma between digits is not.
                  j["debit_rows"][0]["amount"] = "+5";
                  j["debit_rows"][1]["amount"] = "1e3";
                  j["totals"]["total_owed"] = 1005;
                }, "read"},
               {"1,234 does not", [](Json& j) { j["debit_rows"][0]["amount"] = "1,234"; }, "row figure unreadable"},
               {"no rows and nothing owed", [](Json& j) {
                  // Both the rows and the total must go, because an empty list beside a total that
                  // is not zero is a mismatch, as the case after this one shows.
                  j["debit_rows"] = Json::array();
                  j["totals"]["total_owed"] = "0.00";
                }, "read", [](const ComposeRead& r) {
                  EXPECT_EQ(r->state, ComposeState::zero);
                  EXPECT_TRUE(r->rows.isEmpty());
                }},
               {"no rows and 10 owed", [](Json& j) {
                  j["debit_rows"] = Json::array();
                  j["totals"]["total_owed"] = 10;
                }, "rows do not add up to the headline"},
               {"another date", [](Json& j) { j["selections"]["to_date"] = "2025-06-30"; }, "reply is for a different company or date"},
               {"unavailable with its reason", [](Json& j) {
                  // An unavailable reply still has its rows and total here; the state alone
                  // decides that they are not used.
                  j["state"] = "unavailable";
                  j["reason"] = "Sync running";
                }, "read", [](const ComposeRead& r) {
                  EXPECT_EQ(r->state, ComposeState::unavailable);
                  EXPECT_EQ(r->unavailableReason, QStringLiteral("Sync running"));
                  // Even without a figure the read keeps its kind, a balance on a day.
                  EXPECT_TRUE(r->asOn);
                }},
               {"no total", [](Json& j) { j["totals"].erase("total_owed"); }, "no total owed"},
               {"a row without a name", [](Json& j) { j["debit_rows"][1]["customer"] = " "; }, "customer has no name"},
               {"a row twice", [](Json& j) { j["debit_rows"][1]["ledger_guid"] = "L1"; }, "two rows share one key"},
           });
}

Json creditorsReply() {
  const auto row = [](const char* guid, const char* name, Json closing) {
    // Each row carries its closing as an unsigned amount and a side, and the sign is worked out by
    // the reader.
    return Json{{"ledger_guid", guid}, {"ledger_name", name}, {"closing", std::move(closing)}};
  };
  // The debit row is written "1,000.00" with a comma, which the reader refuses. Cases that need to
  // get past that row first rewrite it as "1000.00"; the others fail or finish before the rows
  // reach it.
  return Json{{"page_id", "group.creditors.snapshot"},
              {"selections", kWindow},
              {"credit_balances", "5000.00"},
              {"debit_balances", "1000.00"},
              {"sections", Json::array({Json{{"key", "credit"}, {"rows", {row("S1", "Asha Traders", {{"display_amount", "5000.00"}, {"direction", "Cr"}})}}},
                                        Json{{"key", "debit"}, {"rows", {row("S2", "Bala Mills", {{"display_amount", "1,000.00"}, {"direction", "Dr"}})}}},
                                        Json{{"key", "nil"}, {"rows", Json::array()}}})}};
}

// Suppliers are shown net: credit balances count plus, debit balances minus, and the three
// sections become one list of rows.
TEST(GroupReceivablesCustomerCases, CreditorsGroup) {
  // Puts a third supplier into the nil section with an amount but no side. Without a side the
  // amount has to be nothing: 0.004 passes and 5.00 does not.
  const auto nilRow = [](const char* shown) {
    return [shown](Json& j) {
      // Without this rewrite the debit row's comma would fail the case before the added row was
      // reached.
      j["sections"][1]["rows"][0]["closing"]["display_amount"] = "1000.00";
      j["sections"][2]["rows"].push_back({{"ledger_guid", "S3"}, {"ledger_name", "Chand"}, {"closing", {{"display_amount", shown}}}});
    };
  };
  runCases("group.creditors.snapshot", &composeReadFromCreditorsGroup, creditorsReply(),
           {
               {"1,000 written with a comma", none, "row figure unreadable"},
               {"1,000 Dr is -1000 under a net of 4,000", [](Json& j) { j["sections"][1]["rows"][0]["closing"]["display_amount"] = "1000.00"; },
                "read", [](const ComposeRead& r) {
                  // 5,000 of credit balances less 1,000 of debit balances.
                  EXPECT_EQ(r->figure, 4000.0);
                  EXPECT_EQ(r->state, ComposeState::ready);
                  EXPECT_TRUE(r->asOn);
                  // The debit supplier's row turns negative, so the rows 5,000 and -1,000 add up
                  // to the same 4,000 as the headline.
                  EXPECT_EQ(rowsOf(r), (std::map<QString, std::optional<double>>{{"S1", 5000.0}, {"S2", -1000.0}}));
                }},
               {"no side and 0.004 counts 0", nilRow("0.004"), "read",
                [](const ComposeRead& r) { EXPECT_EQ(rowsOf(r).at("S3"), 0.0); }},
               {"no side and 5.00 is unreadable", nilRow("5.00"), "row figure unreadable"},
               {"a side of DR is unreadable", [](Json& j) {
                  // The side is matched exactly: "Dr" is known and "DR" is not, even though the
                  // amount itself is readable.
                  j["sections"][1]["rows"][0]["closing"] = {{"display_amount", "1000.00"}, {"direction", "DR"}};
                }, "row figure unreadable"},
               {"one creditor in two sections", [](Json& j) {
                  // The comma goes first, otherwise the row would fail as unreadable and the
                  // repeated GUID would never be noticed.
                  j["sections"][1]["rows"][0]["closing"]["display_amount"] = "1000.00";
                  j["sections"][1]["rows"][0]["ledger_guid"] = "S1";
                }, "two rows share one key"},
               {"no debit balances", [](Json& j) { j["debit_balances"] = "n/a"; }, "read",
                [](const ComposeRead& r) {
                  // The two headline balances are looked at before the rows: this case still has
                  // the comma in its debit row and yet ends as unavailable instead of failing.
                  EXPECT_EQ(r->state, ComposeState::unavailable);
                  EXPECT_EQ(r->unavailableReason, QStringLiteral("Creditor balances are not available"));
                }},
               {"another page", [](Json& j) { j["page_id"] = "group.debtors.snapshot"; }, "reply is for a different company or date"},
               {"a creditor without identity", [](Json& j) { j["sections"][0]["rows"][0]["ledger_guid"] = ""; }, "creditor has no identity"},
           });
}

Json dutiesReply() {
  // The categories give 1,200 - 400 = 800 and 100 - 0 = 100, which add up to the closing of 900
  // Cr.
  return Json{{"page_id", "group.duties_tax.snapshot"},
              {"selections", kWindow},
              {"state", "available"},
              {"balances", {{"closing", {{"display_amount", "900.00"}, {"direction", "Cr"}}}}},
              {"categories", Json::array({Json{{"name", "GST"}, {"gross_credit_balances", "1200.00"}, {"gross_debit_balances", "400.00"}},
                                          Json{{"name", "TDS"}, {"gross_credit_balances", "100.00"}, {"gross_debit_balances", "0.00"}}})}};
}

// Tax payable counts plus and input balances count minus, both in the headline, through its side,
// and in each category, as credit less debit.
TEST(GroupReceivablesCustomerCases, DutiesTaxGroup) {
  runCases("group.duties_tax.snapshot", &composeReadFromDutiesTaxGroup, dutiesReply(),
           {
               {"payable less input by category", none, "read",
                [](const ComposeRead& r) {
                  EXPECT_EQ(r->figure, 900.0);
                  // A category's row is one net amount; its two gross balances are not listed
                  // apart.
                  EXPECT_EQ(rowsOf(r), (std::map<QString, std::optional<double>>{{"GST", 800.0}, {"TDS", 100.0}}));
                }},
               {"an input balance counts minus", [](Json& j) {
                  // The side and the categories must turn together to keep agreeing: GST becomes 0
                  // - 1,000 and TDS stays at 100, so the rows give -900, the same as 900 Dr.
                  j["balances"]["closing"]["direction"] = "Dr";
                  j["categories"][0]["gross_credit_balances"] = "0";
                  j["categories"][0]["gross_debit_balances"] = "1000.00";
                }, "read", [](const ComposeRead& r) { EXPECT_EQ(r->figure, -900.0); }},
               {"0.006 Cr is zero", [](Json& j) {
                  // 0.006 counts as nothing for this reader, while the customer sections further
                  // down treat 0.006 and 0.007 as real amounts. The categories are cut to match,
                  // so that the rows still agree with the closing.
                  j["balances"]["closing"]["display_amount"] = "0.006";
                  j["categories"] = Json::array({Json{{"name", "GST"}, {"gross_credit_balances", "0.006"}, {"gross_debit_balances", "0"}}});
                }, "read", [](const ComposeRead& r) { EXPECT_EQ(r->state, ComposeState::zero); }},
               {"a closing of 900 without a side", [](Json& j) { j["balances"]["closing"].erase("direction"); }, "closing balance unreadable"},
               {"unavailable before its page is looked at", [](Json& j) {
                  // Both are changed at once to show the order of the checks: with an unknown page
                  // the reply would fail, but the unavailable state is answered first.
                  j["state"] = "unavailable";
                  j["page_id"] = "something else";
                }, "read", [](const ComposeRead& r) {
                  // The reply gives no reason, so the reader supplies its own sentence.
                  EXPECT_EQ(r->unavailableReason, QStringLiteral("Duties & Taxes is not available"));
                }},
               {"another page", [](Json& j) { j["page_id"] = "group.capital.snapshot"; }, "not this question"},
               {"a category without a name", [](Json& j) { j["categories"][1]["name"] = nullptr; }, "category has no name"},
               {"a category without its input figure", [](Json& j) { j["categories"][1].erase("gross_debit_balances"); }, "row figure unreadable"},
               {"another company", [](Json& j) { j["selections"]["company_guid"] = "C2"; }, "reply is for a different company or date"},
           });
}

Json purposeReply(const char* id = "cash_bank.payment_purpose.v1") {
  // The question covers all the firm's money accounts, and the reply has to say so; one that names
  // a single money ledger is refused in a case below.
  Json sel = kWindow;
  sel["money_scope"] = "all";
  // The rows add up to 175.005 against a total of 175.00, close enough to pass. The second row's
  // label is blank on purpose, to show what is used in its place.
  return Json{{"question_id", id},
              {"selections", sel},
              {"state", "available"},
              {"total", "175.00"},
              {"purpose_rows", Json::array({Json{{"category", "rent"}, {"label", "Rent"}, {"amount", "100.00"}},
                                            Json{{"category", "salary"}, {"label", "  "}, {"amount", "50.00"}},
                                            Json{{"category", "fuel"}, {"label", "Fuel"}, {"amount", "25.005"}}})}};
}

// One reader serves two questions, so it has to check both that the request is one of them and
// that the reply answers the one asked.
TEST(GroupReceivablesCustomerCases, PaymentPurpose) {
  const auto threeRows = [](const char* total) {
    return [total](Json& j) {
      // These rows have no label and one is negative: 700 + 300 - 10 = 990. The total is given
      // apart, so the same rows can be set against a right and a wrong headline.
      j["purpose_rows"] = Json::array({Json{{"category", "a"}, {"amount", 700}}, Json{{"category", "b"}, {"amount", "300"}},
                                       Json{{"category", "c"}, {"amount", "-10"}}});
      j["total"] = total;
    };
  };
  runCases("cash_bank.payment_purpose.v1", &composeReadFromPaymentPurpose, purposeReply(),
           {
               {"100 + 50 + 25.005 against 175.00", none, "read",
                [](const ComposeRead& r) {
                  // Spending runs over a period, so unlike the balances above this is no figure on
                  // a day.
                  EXPECT_FALSE(r->asOn);
                  // The headline is the reply's own total, not the 175.005 that the rows add up
                  // to.
                  EXPECT_EQ(r->figure, 175.0);
                  ASSERT_EQ(r->rows.size(), 3);
                  // With a blank label the category's key is shown, so no row goes without a name.
                  EXPECT_EQ(r->rows[1]->label, QStringLiteral("salary"));
                  EXPECT_EQ(r->basisLine, QStringLiteral("All cash, bank and OD · internal transfers excluded"));
                }},
               {"against 175.02", [](Json& j) { j["total"] = "175.02"; }, "rows do not add up to the headline"},
               {"700 + 300 - 10 against 990", threeRows("990"), "read"},
               {"700 + 300 - 10 against 1,000", threeRows("1000"), "rows do not add up to the headline"},
               {"a row without its amount", [](Json& j) { j["purpose_rows"][2].erase("amount"); }, "row figure unreadable"},
               {"one bank account's view", [](Json& j) { j["selections"]["money_ledger_guid"] = "B1"; }, "reply is for a different selection"},
               {"the other purpose question", [](Json& j) { j["question_id"] = "cash_bank.cash_spent.v1"; }, "reply is for a different selection"},
               {"cash spent asked and answered", [](Json& j) { j["question_id"] = "cash_bank.cash_spent.v1"; }, "read",
                [](const ComposeRead& r) { EXPECT_EQ(r->label, QStringLiteral("Money spent, by purpose")); }, {}, "cash_bank.cash_spent.v1"},
               {"not a purpose question", none, "not a payment question", {}, {}, "cash_bank.paid.all.v1"},
               {"unavailable", [](Json& j) { j["state"] = "unavailable"; }, "read",
                [](const ComposeRead& r) { EXPECT_EQ(r->unavailableReason, QStringLiteral("Some vouchers are incomplete")); }},
           });
}

// --- Receivables ----------------------------------------------------------------------------------

Json r1Reply() {
  // The amount's member name is a parameter because the owing rows call it "amount" and the credit
  // rows "credit_amount".
  const auto row = [](const char* guid, const char* name, const char* key, Json amount) {
    return Json{{"ledger_guid", guid}, {"customer", name}, {"company_guid", "C1"}, {key, std::move(amount)}};
  };
  // One reply feeds two readers: the owing rows, 1,000 + 500 = 1,500 with a count of 2, and the
  // credit rows, 250.50 with a count of 1. A change to one half leaves the other half readable.
  return Json{{"answer",
               {{"report_id", "R1"},
                {"scope", {{"report_id", "R1"}, {"company_guid", "C1"}, {"as_on", "20250630"}}},
                {"state", "available"},
                {"company_totals",
                 {{"total_owed", 1500}, {"customers_owing", 2}, {"customer_credit_total", "250.50"}, {"customers_in_credit", 1},
                  {"customer_credit_rows", {row("L3", "Chand", "credit_amount", "250.50")}}}},
                {"export_rows", {row("L1", "Asha", "amount", 1000), row("L2", "Bala", "amount", "500.00")}}}}};
}

// Counts are held to the rows exactly, so a list cut short is refused even when each row in it is
// good.
TEST(GroupReceivablesCustomerCases, CustomersOweAndCreditBalances) {
  runCases("R1", &composeReadFromReceivablesOwing, r1Reply(),
           {
               {"two customers owing", none, "read",
                [](const ComposeRead& r) {
                  // The service says "available" and the reader turns that into ready or zero by
                  // the figure; a reply that itself says "ready" is refused below.
                  EXPECT_EQ(r->state, ComposeState::ready);
                  EXPECT_EQ(r->figure, 1500.0);
                  EXPECT_TRUE(r->asOn);
                  // One amount came as a number and the other as text, and both end up as plain
                  // numbers.
                  EXPECT_EQ(rowsOf(r), (std::map<QString, std::optional<double>>{{"L1", 1000.0}, {"L2", 500.0}}));
                  EXPECT_EQ(r->basisLine, QStringLiteral("Ledger closing balances, including GST"));
                }},
               {"an as-on with dashes", [](Json& j) { j["answer"]["scope"]["as_on"] = "2025-06-30"; }, "reply is for a different as-on date"},
               {"three counted beside two rows", [](Json& j) { j["answer"]["company_totals"]["customers_owing"] = 3; },
                "customer count does not match the rows"},
               {"the count as text", [](Json& j) { j["answer"]["company_totals"]["customers_owing"] = "2"; },
                "customer count does not match the rows"},
               {"none counted beside two rows", [](Json& j) { j["answer"]["company_totals"]["customers_owing"] = 0; },
                "customer count does not match the rows"},
               {"an amount of 0", [](Json& j) { j["answer"]["export_rows"][0]["amount"] = 0; }, "customer amount is not positive"},
               {"an amount of 1,234", [](Json& j) { j["answer"]["export_rows"][0]["amount"] = "1,234"; },
                "customer amount is not a readable amount"},
               {"available, 0.004 owed and nobody", [](Json& j) {
                  // The count and the rows are emptied too, so that the tiny total is what is
                  // tested: 0.004 is below a paisa and reads as zero although the state is
                  // "available".
                  j["answer"]["company_totals"]["total_owed"] = 0.004;
                  j["answer"]["company_totals"]["customers_owing"] = 0;
                  j["answer"]["export_rows"] = Json::array();
                }, "read", [](const ComposeRead& r) { EXPECT_EQ(r->state, ComposeState::zero); }},
               {"zero yet 10 owed", [](Json& j) {
                  // The state and the figure must not contradict each other; "zero" with 10 owed
                  // is refused rather than one of the two being believed.
                  j["answer"]["state"] = "zero";
                  j["answer"]["company_totals"]["total_owed"] = 10;
                }, "state says zero but the figure is not zero"},
               {"partial keeps its figure", [](Json& j) { j["answer"]["state"] = "partial"; }, "read",
                [](const ComposeRead& r) {
                  // A partial receivables answer is still shown with its figure. The customer
                  // sections below do the opposite and drop it.
                  EXPECT_EQ(r->state, ComposeState::partial);
                  EXPECT_EQ(r->figure, 1500.0);
                }},
               {"a state of ready", [](Json& j) { j["answer"]["state"] = "ready"; }, "receivables state is missing"},
               {"unavailable", [](Json& j) { j["answer"]["state"] = "unavailable"; }, "read",
                [](const ComposeRead& r) {
                  EXPECT_EQ(r->unavailableReason, QStringLiteral("Receivables are not available as on this date"));
                  // The day still matters when there is no figure, since the reason shown speaks
                  // of this date.
                  EXPECT_TRUE(r->asOn);
                }},
               {"another report", [](Json& j) { j["answer"]["scope"]["report_id"] = "R2"; }, "not the R1 answer"},
               {"another company's row", [](Json& j) { j["answer"]["export_rows"][1]["company_guid"] = "C2"; },
                "customer row is for another company"},
               {"a customer twice", [](Json& j) { j["answer"]["export_rows"][1]["ledger_guid"] = "L1"; }, "a customer appears twice"},
               {"a row without a name", [](Json& j) { j["answer"]["export_rows"][1].erase("customer"); }, "customer row has no identity"},
               {"a company padded with blanks still matches", [](Json& j) { j["answer"]["scope"]["company_guid"] = " C1 "; }, "read"},
           });
  // The same reply read for the other side: customers in credit, with their own total, count and
  // rows. The amounts are positive although the firm owes them.
  runCases("receivables.credit_balances", &composeReadFromCreditBalances, r1Reply(),
           {
               {"the credit rows, a two-decimal text", none, "read",
                [](const ComposeRead& r) {
                  // "250.50" as text gives 250.5, and it agrees with the single credit row.
                  EXPECT_EQ(r->figure, 250.5);
                  EXPECT_EQ(rowsOf(r), (std::map<QString, std::optional<double>>{{"L3", 250.5}}));
                  EXPECT_EQ(r->label, QStringLiteral("Customer credit balances"));
                }},
               {"in credit counted twice", [](Json& j) { j["answer"]["company_totals"]["customers_in_credit"] = 2; },
                "customer count does not match the rows"},
           });
}

Json ageingReply() {
  // The page and the answer inside it spell the same choice differently, "fifo_adjusted" outside
  // and "fifoAdjusted" inside, and each place has to use its own spelling. The bands give 100 +
  // 200 + 0 = 300, the total of the open bills.
  return Json{{"page_id", "receivables.ageing"},
              {"company_guid", "C1"},
              {"from_date", "20250401"},
              {"to_date", "20250630"},
              {"method", "fifo_adjusted"},
              {"clock", "due_date"},
              {"answer",
               {{"report_id", "R2"},
                {"scope", {{"company_guid", "C1"}, {"as_on", "20250630"}, {"method", "fifoAdjusted"}, {"clock", "dueDate"}}},
                {"state", "available"},
                {"totals",
                 {{"bands", {"Not due", "0-30", "31-60"}},
                  {"band_amounts", {{"Not due", 100}, {"0-30", "200.00"}, {"31-60", -0.0}}},
                  {"gross_open_bills", 300}}}}}};
}

// The reply repeats its scope at two levels, and both are checked before the bands are read. A
// chosen band or customer that was not asked for makes it another question's answer.
TEST(GroupReceivablesCustomerCases, Ageing) {
  runCases("R2", &composeReadFromAgeing, ageingReply(),
           {
               {"bands in order", none, "read",
                [](const ComposeRead& r) {
                  EXPECT_EQ(r->figure, 300.0);
                  ASSERT_EQ(r->rows.size(), 3);
                  // The rows follow the reply's list of bands, with "Not due" ahead of the ages.
                  // The amounts are looked up by band name, so each name in the list needs one.
                  EXPECT_EQ(r->rows[0]->key, QStringLiteral("Not due"));
                  EXPECT_EQ(r->rows[2]->key, QStringLiteral("31-60"));
                  // The amount was sent as -0.0, which compares equal to 0; an empty band keeps
                  // its row.
                  EXPECT_EQ(r->rows[2]->value, 0.0);
                }},
               {"an unasked customer", [](Json& j) { j["ledger_guid"] = "L9"; }, "ageing reply is for a different selection"},
               {"a band chosen", [](Json& j) { j["selected_band"] = "0-30"; }, "ageing reply is for a different selection"},
               {"fifo_adjusted in the answer scope", [](Json& j) { j["answer"]["scope"]["method"] = "fifo_adjusted"; },
                "ageing answer is for a different selection"},
               {"no answer scope", [](Json& j) { j["answer"].erase("scope"); }, "ageing scope is missing"},
               {"two bands alike once trimmed", [](Json& j) { j["answer"]["totals"]["bands"] = {"0-30", " 0-30 "}; },
                "ageing band is unreadable"},
               {"a blank band", [](Json& j) { j["answer"]["totals"]["bands"] = {"0-30", ""}; }, "ageing band is unreadable"},
               {"a band without its amount", [](Json& j) { j["answer"]["totals"]["band_amounts"].erase("31-60"); },
                "band 31-60 is not a readable amount"},
               {"no total", [](Json& j) { j["answer"]["totals"]["gross_open_bills"] = "three hundred"; },
                "open bills total is not a readable amount"},
           });
  // The same page for one customer. Its reply must name the customer, while the company-wide
  // question above fails when one is named.
  runCases("customer.ageing", &composeReadFromCustomerAgeing, ageingReply(),
           {
               {"the customer asked and echoed", [](Json& j) {
                  // The customer has to be echoed at both levels, on the page and in the answer's
                  // scope, where the member has another name.
                  j["ledger_guid"] = "L9";
                  j["answer"]["scope"]["selected_ledger_guid"] = "L9";
                }, "read", [](const ComposeRead& r) { EXPECT_EQ(r->id, QStringLiteral("customer.ageing")); }},
               {"the company's bills for a customer's question", none, "ageing reply is for a different selection"},
               {"no customer", none, "argument: customer was not resolved", {}, ComposeEntities{{QStringLiteral("ledger"), customer().first()}}},
           },
           customer());
}

Json collectionsReply() {
  // The reply and each of its rows repeat this period, and every copy has to match, so the good
  // reply builds them from one value.
  const Json current{{"from", "20250401"}, {"to", "20250630"}};
  // The second row is a refund of 20, so the total is 700 - 20 = 680 and not the 720 of sizes
  // alone.
  return Json{{"page_id", "receivables.customer_collections"},
              {"company_guid", "C1"},
              {"from_date", "20250401"},
              {"to_date", "20250630"},
              {"answer",
               {{"selections", {{"company_guid", "C1"}}},
                {"current", current},
                {"export_rows", Json::array({Json{{"ledger_guid", "L1"}, {"customer_name", "Asha"}, {"company_guid", "C1"},
                                                  {"current", current}, {"state", "available"}, {"amount", "700.00"}},
                                             Json{{"ledger_guid", "L2"}, {"customer_name", "Bala"}, {"company_guid", "C1"},
                                                  {"current", current}, {"state", "available"}, {"amount", -20}}})},
                {"metadata", {{"cash_meaning", "Into cash or bank"}}},
                {"state", "available"},
                {"amount", 680},
                {"customer_count", 2}}}};
}

// Three readers with different rules about the total: collections check the rows and a count, dues
// check the bills of one customer, and the follow-up list has no total.
TEST(GroupReceivablesCustomerCases, CollectionsDuesAndPriority) {
  runCases("R12", &composeReadFromCollections, collectionsReply(),
           {
               {"two customers, a refund kept", none, "read",
                [](const ComposeRead& r) {
                  // The negative row is part of the sum, so a refund lowers the total and still
                  // counts as one of the two customers.
                  EXPECT_EQ(r->figure, 680.0);
                  // Money collected belongs to a period, unlike the balances owed.
                  EXPECT_FALSE(r->asOn);
                  // The basis is taken from the reply's metadata, so the wording follows what the
                  // service says it counted.
                  EXPECT_EQ(r->basisLine, QStringLiteral("Into cash or bank"));
                  EXPECT_EQ(rowsOf(r).at("L2"), -20.0);
                }},
               {"no count", [](Json& j) { j["answer"].erase("customer_count"); }, "read"},
               {"a row unavailable", [](Json& j) { j["answer"]["export_rows"][0]["state"] = "unavailable"; },
                "a customer amount is unavailable but the total is stated"},
               {"a month chosen", [](Json& j) { j["selected_month"] = "202504"; }, "not the whole-period collections page"},
               {"a row of another period", [](Json& j) { j["answer"]["export_rows"][0]["current"]["to"] = "20250531"; },
                "customer row period does not match"},
               {"three counted", [](Json& j) { j["answer"]["customer_count"] = 3; }, "customer count does not match the rows"},
           });

  // Bills of 200 and 100 make the 300 due now. The second has just a voucher GUID, to show how a
  // bill without a reference is keyed and named.
  const Json dues{{"page_id", "customer.dues"},
                  {"selections", {{"company_guid", "C1"}, {"ledger_guid", "L9"}, {"as_on", "20250630"}, {"window_days", 7}}},
                  {"due_now", {{"state", "available"}, {"due_now_amount", "300.00"},
                               {"rows", Json::array({Json{{"voucher_guid", "V1"}, {"reference", "INV-1"}, {"voucher_number", "1"}, {"amount", 200}},
                                                     Json{{"voucher_guid", "V2"}, {"amount", "100.00"}}})}}}};
  // The window has to come back as the number 7; another length or the text "7" is treated as the
  // answer to another request.
  runCases("customer.dues", &composeReadFromCustomerDues, dues,
           {
               {"two bills", none, "read",
                [](const ComposeRead& r) {
                  ASSERT_EQ(r->rows.size(), 2);
                  // The key joins the voucher and the reference, so one voucher with several
                  // references can have a row for each.
                  EXPECT_EQ(r->rows[0]->key, QStringLiteral("V1|INV-1"));
                  // The separator stays when there is no reference, so the key keeps one form for
                  // every bill.
                  EXPECT_EQ(r->rows[1]->key, QStringLiteral("V2|"));
                  // With neither a reference nor a voucher number, the GUID is the only name left
                  // to show.
                  EXPECT_EQ(r->rows[1]->label, QStringLiteral("V2"));
                  EXPECT_EQ(r->figure, 300.0);
                }},
               {"one bill twice", [](Json& j) { j["due_now"]["rows"][1] = j["due_now"]["rows"][0]; }, "a due bill appears twice"},
               {"a week and a day", [](Json& j) { j["selections"]["window_days"] = 8; }, "dues reply is for a different selection"},
               {"the window as text", [](Json& j) { j["selections"]["window_days"] = "7"; }, "dues reply is for a different selection"},
               {"no customer", none, "argument: customer was not resolved", {}, ComposeEntities{{QStringLiteral("item"), customer().first()}}},
           },
           customer());

  // Each row names its company, and the reader checks it: a row from another company fails the
  // whole list.
  const auto row = [](const char* guid, const char* name, Json amount) {
    return Json{{"ledger_guid", guid}, {"customer", name}, {"company_guid", "C1"}, {"amount", std::move(amount)}};
  };
  // The basis is a blank string, so the reader's own sentence is expected, and the order
  // "mostMoney" is part of the echoed scope. No total is sent.
  const Json priority{{"question_id", "receivables.collection_priority"},
                      {"selections", {{"company_guid", "C1"}, {"as_on", "20250630"}, {"order", "mostMoney"}}},
                      {"basis_line", " "},
                      {"state", "available"},
                      {"export_rows", {row("L2", "Bala", "900.00"), row("L1", "Asha", 100)}},
                      {"match_count", 2}};
  // The list is complete or refused: the number matched has to equal the rows listed.
  runCases("receivables.collection_priority", &composeReadFromCollectionPriority, priority,
           {
               {"most money first, no figure", none, "read",
                [](const ComposeRead& r) {
                  // The rows add up to 1,000, but the reader gives no figure, because the reply
                  // states no total of its own.
                  EXPECT_FALSE(r->figure.has_value());
                  // Without a figure the rows decide the state: some customers make it ready and
                  // none make it zero.
                  EXPECT_EQ(r->state, ComposeState::ready);
                  ASSERT_EQ(r->rows.size(), 2);
                  // The reply's order is the answer, so the test looks at the first row itself and
                  // not at a sorted map.
                  EXPECT_EQ(r->rows[0]->key, QStringLiteral("L2"));
                  EXPECT_EQ(r->basisLine, QStringLiteral("Collection ladder: recorded terms, own habit, then book habit."));
                }},
               {"three matched, two listed", [](Json& j) { j["match_count"] = 3; }, "priority list is incomplete"},
               {"zero and nobody", [](Json& j) {
                  // The state, the rows and the count have to agree, so all three change together;
                  // "zero" with customers still listed fails in the next case but one.
                  j["state"] = "zero";
                  j["export_rows"] = Json::array();
                  j["match_count"] = 0;
                }, "read", [](const ComposeRead& r) {
                  // An empty list is zero by its state alone, and it still carries no figure.
                  EXPECT_EQ(r->state, ComposeState::zero);
                  EXPECT_FALSE(r->figure.has_value());
                }},
               {"zero with customers", [](Json& j) { j["state"] = "zero"; }, "state says zero but customers are listed"},
               {"another company's row", [](Json& j) { j["export_rows"][0]["company_guid"] = "C2"; }, "customer row has no identity"},
           });
}

// --- Customers ------------------------------------------------------------------------------------

Json snapshotReply() {
  // The page and the amount sections repeat this scope, and each copy is checked, so one
  // customer's section cannot pass inside another customer's page.
  const Json sel{{"company_guid", "C1"}, {"ledger_guid", "L9"}, {"from_date", "20250401"}, {"to_date", "20250630"}};
  // Each section names the basis of its amount. The readers compare it when it is there and accept
  // its absence.
  const auto section = [&](const char* basis, Json amount) {
    return Json{{"selections", sel}, {"company_guid", "C1"}, {"ledger_guid", "L9"}, {"state", "available"},
                {"basis", basis}, {"amount", std::move(amount)}};
  };
  // The amount is signed, with debit negative, and beside it stand the size without a sign and the
  // side. The three say the same thing three ways, and the reader holds them to each other.
  Json closing = section("ledger_closing_as_on", "-1500.00");
  closing["display_amount"] = "1500.00";
  closing["direction"] = "Dr";
  const Json scope{{"company_guid", "C1"}, {"ledger_guid", "L9"}, {"as_on", "20250630"}};
  // A copy of the scope, so the overdue part carries its own customer and day. They are checked
  // even when the scope beside it is left out.
  Json overdue = scope;
  // The label is padded with blanks to show that it is trimmed, and 0.004 lies below what counts
  // as money.
  overdue.update({{"state", "available"}, {"basis_label", " past the due date "}, {"amount", "0.004"}});
  // Just net sales has a presented basis; receipts get none here, so their reader falls back to
  // its own wording.
  return Json{{"page_id", "customer.snapshot"},
              {"selections", sel},
              {"sections",
               {{"identity", {{"state", "available"}}},
                {"net_sales", section("net_sales_excluding_gst", "12000.50")},
                {"receipts", section("cash_bank_received_excluding_internal_transfers", 7000)},
                {"closing", closing},
                {"receivables", {{"state", "available"}, {"scope", scope}, {"overdue", overdue}}}}},
              {"presentation", {{"sections", {{"net_sales", {{"simple_answer", {{"basis", "Before GST"}}}}}}}}}};
}

// Four questions read one snapshot reply, each from its own section. The scope and the customer's
// identity come first for all, then the section's own rules.
TEST(GroupReceivablesCustomerCases, CustomerSections) {
  const Json base = snapshotReply();
  runCases("customer.net_sales", &composeReadFromCustomerNetSales, base,
           {
               {"net sales with the presented basis", none, "read",
                [](const ComposeRead& r) {
                  EXPECT_EQ(r->figure, 12000.5);
                  // The wording under the presentation's simple answer is what is shown, not the
                  // section's basis code.
                  EXPECT_EQ(r->basisLine, QStringLiteral("Before GST"));
                  EXPECT_FALSE(r->asOn);
                  // A customer section is one figure, so there is nothing to list.
                  EXPECT_TRUE(r->rows.isEmpty());
                }},
               {"another basis", [](Json& j) { j["sections"]["net_sales"]["basis"] = "net_sales_including_gst"; },
                "net_sales carries a different basis"},
               {"no basis", [](Json& j) { j["sections"]["net_sales"].erase("basis"); }, "read"},
               {"another customer's section", [](Json& j) { j["sections"]["net_sales"]["ledger_guid"] = "L8"; },
                "section is for a different customer"},
               {"another customer", [](Json& j) { j["selections"]["ledger_guid"] = "L8"; }, "reply is for a different selection"},
               {"an unknown customer", [](Json& j) { j["sections"]["identity"] = {{"state", "unavailable"}}; }, "read",
                [](const ComposeRead& r) { EXPECT_EQ(r->unavailableReason, QStringLiteral("This customer could not be found")); }},
               {"no customer chosen", none, "argument: this question needs one chosen customer", {},
                ComposeEntities{{QStringLiteral("customer"), ComposeEntity({QStringLiteral("customer"), QStringLiteral(" "), QStringLiteral("x")})}}},
           },
           customer());
  runCases("customer.receipts", &composeReadFromCustomerReceipts, base,
           {
               {"receipts with the default basis", none, "read",
                [](const ComposeRead& r) {
                  // The amount is the number 7000 here, where net sales came as text; both forms
                  // are read.
                  EXPECT_EQ(r->figure, 7000.0);
                  EXPECT_EQ(r->basisLine, QStringLiteral("Cash/bank received · excludes TDS and non-cash settlements"));
                }},
               {"partial without a reason", [](Json& j) { j["sections"]["receipts"]["state"] = "partial"; }, "read",
                [](const ComposeRead& r) {
                  EXPECT_EQ(r->state, ComposeState::partial);
                  // A partly available section shows no figure at all, even though the reply holds
                  // 7,000. The reader names the section in its own reason, as none was sent.
                  EXPECT_FALSE(r->figure.has_value());
                  EXPECT_EQ(r->unavailableReason, QStringLiteral("Receipts is only partly available"));
                }},
               {"a state it does not know", [](Json& j) { j["sections"]["receipts"]["state"] = "stale"; }, "unknown state \"stale\""},
               {"0.007 is no zero here", [](Json& j) { j["sections"]["receipts"]["amount"] = "0.007"; }, "read",
                [](const ComposeRead& r) { EXPECT_EQ(r->state, ComposeState::ready); }},
           },
           customer());
  // Sets the signed amount, the unsigned size and the side together, so each case states all
  // three. The values are copied into the inner function because it runs later, from the case
  // table.
  const auto closing = [](Json amount, Json shown, Json side) {
    return [=](Json& j) {
      Json& c = j["sections"]["closing"];
      c["amount"] = amount;
      c["display_amount"] = shown;
      // A null side removes the member instead of storing null, so the case tests a reply without
      // one.
      if (side.is_null()) c.erase("direction");
      else c["direction"] = side;
    };
  };
  // Builds a check for the wanted figure and state, used for closing and overdue alike, since both
  // are balances on a day.
  const auto figure = [](double want, ComposeState state = ComposeState::ready) {
    return [=](const ComposeRead& r) {
      EXPECT_EQ(r->figure, want);
      EXPECT_EQ(r->state, state);
      EXPECT_TRUE(r->asOn);
    };
  };
  // The figure turns the reply's sign round: -1500 Dr becomes 1500 owed and 1500 Cr becomes -1500.
  // Without a side, a size of 0.004 is zero, while 0.01 is already a disagreement.
  runCases("customer.closing", &composeReadFromCustomerClosing, base,
           {
               {"-1500 Dr: the customer owes 1500", none, "read", [&](const ComposeRead& r) {
                  // `figure` returns a check, so it is called with the read straight away; the
                  // basis is then looked at beside it.
                  figure(1500.0)(r);
                  EXPECT_EQ(r->basisLine, QStringLiteral("Ledger closing balance · positive = customer owes (Dr), negative = credit balance (Cr)"));
                }},
               {"1500 Cr: a credit of 1500", closing("1500", "1500.00", "Cr"), "read", figure(-1500.0)},
               {"1500 Dr", closing("1500", "1500.00", "Dr"), "closing amount and direction disagree"},
               {"DR", closing("-1500", "1500.00", "DR"), "closing direction is unreadable"},
               {"no side and 0.004", closing(0, "0.004", nullptr), "read", figure(0.0, ComposeState::zero)},
               {"no side and 0.01", closing(0, "0.01", nullptr), "closing amount and direction disagree"},
               {"a negative size", closing("1500", "-1500", "Cr"), "closing direction is unreadable"},
               {"no size", closing("1500", nullptr, "Cr"), "read",
                [](const ComposeRead& r) { EXPECT_EQ(r->unavailableReason, QStringLiteral("Closing balance is not available as on this date")); }},
           },
           customer());
  // The receivables section is optional about its scope but not about the overdue part's own
  // customer and day, and a scope that is there has to match.
  runCases("customer.overdue", &composeReadFromCustomerOverdue, base,
           {
               {"0.004 overdue is zero", none, "read", [&](const ComposeRead& r) {
                  // 0.004 reads as a zero figure, and the next case shows 0.006 kept as it is, so
                  // the line lies between the two, near half a paisa.
                  figure(0.0, ComposeState::zero)(r);
                  // The padded label is trimmed and joined to a fixed beginning. A reason sent
                  // with blanks round it is passed on untouched in the last case.
                  EXPECT_EQ(r->basisLine, QStringLiteral("Overdue by collection timing · past the due date"));
                }},
               {"0.006 is not", [](Json& j) { j["sections"]["receivables"]["overdue"]["amount"] = 0.006; }, "read", figure(0.006)},
               {"no scope", [](Json& j) { j["sections"]["receivables"].erase("scope"); }, "read"},
               {"an overdue without its day", [](Json& j) { j["sections"]["receivables"]["overdue"].erase("as_on"); },
                "overdue is for a different date or customer"},
               {"a scope of another day", [](Json& j) { j["sections"]["receivables"]["scope"]["as_on"] = "20250629"; },
                "overdue is for a different date or customer"},
               {"overdue unavailable", [](Json& j) { j["sections"]["receivables"]["overdue"]["state"] = "error"; }, "read",
                [](const ComposeRead& r) {
                  // The state "error" is treated as unavailable with a fixed reason, so a fault in
                  // this part does not fail the whole read.
                  EXPECT_EQ(r->state, ComposeState::unavailable);
                  EXPECT_EQ(r->unavailableReason, QStringLiteral("Overdue is not available"));
                }},
               {"identity not found with a reason", [](Json& j) { j["sections"]["identity"] = {{"state", "unavailable"}, {"reason", " Gone "}}; },
                "read", [](const ComposeRead& r) { EXPECT_EQ(r->unavailableReason, QStringLiteral(" Gone ")); }},
           },
           customer());
}

// --- The snapshot clients -------------------------------------------------------------------------

// A route that records what it is sent and answers with `reply`.
struct Recorder {
  // Calls in the order they were made, each with its name and body, so a test can tell both what
  // was sent and that nothing was.
  QList<std::pair<QString, Json>> sent;
  Json reply;
  // The route keeps a pointer to this recorder, so the recorder has to outlive it and stay where
  // it is. `reply` is read at the time of the call, so changing it between calls changes the next
  // answer.
  CallRoutePtr route() {
    // The arguments are taken by value because this is a coroutine: its frame then owns them until
    // it ends.
    return makeCallRoute([this](QString name, Json params) -> QCoro::Task<Json> {
      sent.append({name, params});
      Json answer = reply;  // each call its own copy
      co_return answer;
    });
  }
};

// For the clients, which throw errors with a message for the user. It gives "read" when nothing is
// thrown, the same word the readers' tables use; another kind of exception passes through and
// fails the test.
template <typename F>
QString thrown(F&& f) {
  try {
    f();
  } catch (const VelmoraError& e) {
    return e.userMessage();
  }
  return QStringLiteral("read");
}

// The clients check in two places: the scope before a call is made and the reply after it. The
// recorder shows which side of the call a failure came from.
TEST(GroupReceivablesCustomerCases, SnapshotClientsCheckTheirReplies) {
  // The customer snapshot: the scope first, then the reply section by section.
  Recorder rec;
  const CustomerSnapshotScope scope{QStringLiteral("C1"), QStringLiteral("L9"), QStringLiteral("20250401"), QStringLiteral("20250630")};
  // A blank after the GUID is enough to be refused; the scope does not trim it.
  EXPECT_EQ(thrown([&] { CustomerSnapshotScope{QStringLiteral("C1 "), QStringLiteral("L9"), scope.fromDate, scope.toDate}.validate(); }),
            QStringLiteral("Select a customer and a valid period."));
  EXPECT_EQ(thrown([&] {
              CustomerSnapshotScope s = scope;
              // Only the start of the comparison is set, and half a period is not a valid one.
              s.compareFromDate = QStringLiteral("20250101");
              s.validate();
            }),
            QStringLiteral("Choose a valid comparison period."));
  // The scope is good here, so it is the limit of 0 rows that stops the call.
  EXPECT_EQ(thrown([&] { run(CustomerSnapshotApi(rec.route()).load(scope, 0)); }), QStringLiteral("Choose a valid number of rows."));
  // None of the refusals above reached the route.
  EXPECT_TRUE(rec.sent.isEmpty());
  rec.reply = snapshotReply();
  // Passes values other than a plain load would, so that the body below shows where each of them
  // goes.
  run(CustomerSnapshotApi(rec.route()).load(scope, 2, 2, false, false, QStringLiteral("closing")));
  ASSERT_EQ(rec.sent.size(), 1);
  EXPECT_EQ(rec.sent[0].first, QStringLiteral("getFinalCustomerSnapshot"));
  // The whole body is compared, so an extra member fails the test as much as a missing one.
  EXPECT_EQ(rec.sent[0].second, (Json{{"company_guid", "C1"}, {"ledger_guid", "L9"}, {"from_date", "20250401"}, {"to_date", "20250630"},
                                      {"activity_limit", 2}, {"item_limit", 2}, {"load_balance_movement", false},
                                      {"focus_question", "closing"}}));
  // `validate` needs no route, so each fault is put into a fresh good reply and checked directly,
  // against the scope used above.
  const auto snapshotFails = [&](std::function<void(Json&)> change) {
    Json reply = snapshotReply();
    change(reply);
    return thrown([&] { CustomerSnapshotApi::validate(reply, scope); });
  };
  EXPECT_EQ(snapshotFails([](Json& j) { j["page_id"] = "customer.other"; }), QStringLiteral("Customer reply does not match its request."));
  EXPECT_EQ(snapshotFails([](Json& j) { j["selections"].erase("to_date"); }), QStringLiteral("Customer reply does not match its request."));
  // A section has to be an object; a bare text in its place is refused before its figures are
  // looked at.
  EXPECT_EQ(snapshotFails([](Json& j) { j["sections"]["closing"] = "1500"; }), QStringLiteral("Customer reply has an unreadable section."));
  // The page's own period is still right here, so this shows that each section's period is checked
  // apart from it.
  EXPECT_EQ(snapshotFails([](Json& j) { j["sections"]["receipts"]["selections"]["to_date"] = "20250331"; }),
            QStringLiteral("Customer section has a different period."));
  EXPECT_EQ(snapshotFails([](Json& j) { j["sections"]["net_sales"]["ledger_guid"] = "L8"; }),
            QStringLiteral("Customer section belongs to another ledger."));

  // The debtors group: asked without the directory ledger, answered for it.
  Recorder debtors;
  debtors.reply = debtorsReply();
  // The client takes a customer scope, and "directory" fills the ledger's place when no single
  // customer is meant.
  const CustomerSnapshotScope directory{QStringLiteral("C1"), QStringLiteral("directory"), QStringLiteral("20250401"), QStringLiteral("20250630")};
  run(DebtorsGroupApi(debtors.route()).load(directory));
  ASSERT_EQ(debtors.sent.size(), 1);
  // The body has just the company and the dates, without the ledger, while the reply has to name
  // "directory" as its ledger.
  EXPECT_EQ(debtors.sent[0].second, kWindow);
  // Without the echoed ledger the reply no longer covers the scope and is refused, although
  // company and dates still match.
  debtors.reply["selections"].erase("ledger_guid");
  EXPECT_EQ(thrown([&] { run(DebtorsGroupApi(debtors.route()).load(directory)); }), QStringLiteral("Customer scope differs"));
  // Starts again from a good reply, so that the state is the one thing wrong in the next check.
  debtors.reply = debtorsReply();
  // "ready" is the word of the finished read, not of the service, so the client does not know it.
  debtors.reply["state"] = "ready";
  EXPECT_EQ(thrown([&] { run(DebtorsGroupApi(debtors.route()).load(directory)); }), QStringLiteral("Customer balances unavailable"));
}

// Fuller than the reply the creditors reader gets above: the client also checks the group's
// identity, the headline's meaning and the ledger counts. Its amounts have no commas, so it passes
// as built.
Json fullCreditors() {
  // A null side leaves the direction out, which is how a nil balance is written.
  const auto row = [](const char* guid, const char* amount, const char* shown, const char* side) {
    Json closing{{"amount", amount}, {"display_amount", shown}};
    if (side) closing["direction"] = side;
    return Json{{"ledger_guid", guid}, {"company_guid", "C1"}, {"ledger_name", guid}, {"closing", closing}};
  };
  // The parts agree with each other: 5,000 - 1,000 = 4,000 Cr, and one ledger in each of three
  // sections makes the count of 3. A case that changes one of them breaks that agreement.
  return Json{{"page_id", "group.creditors.snapshot"}, {"state", "available"}, {"selections", kWindow},
              {"identity", {{"company_guid", "C1"}, {"root_group", "Sundry Creditors"}}},
              {"closing", {{"amount", "4000.00"}, {"display_amount", "4000.00"}, {"direction", "Cr"}}},
              {"credit_balances", "5000.00"}, {"debit_balances", "1000.00"}, {"headline_label", "To pay"}, {"ledger_count", 3},
              {"sections", Json::array({Json{{"key", "credit"}, {"ledger_count", 1}, {"rows", {row("S1", "5000.00", "5000.00", "Cr")}}},
                                        Json{{"key", "debit"}, {"ledger_count", 1}, {"rows", {row("S2", "-1000.00", "1000.00", "Dr")}}},
                                        Json{{"key", "nil"}, {"ledger_count", 1}, {"rows", {row("S3", "0.00", "0.00", nullptr)}}}})}};
}

Json fullDuties() {
  // The side also sets the nil mark: a ledger without a direction is marked as nil, so the two
  // cannot disagree unless a case changes one of them.
  const auto ledger = [](const char* guid, const char* category, const char* shown, const char* side) {
    // The amount and the shown amount are the same text, which fits here because the sides used
    // are credit and nil.
    Json closing{{"amount", shown}, {"display_amount", shown}};
    if (side) closing["direction"] = side;
    return Json{{"ledger_guid", guid}, {"company_guid", "C1"}, {"ledger_name", guid}, {"category", category},
                {"opening", closing}, {"closing", closing}, {"is_nil_closing", side == nullptr}};
  };
  const Json balance{{"amount", "900.00"}, {"display_amount", "900.00"}, {"direction", "Cr"}};
  // The single category holds both ledgers, 900 and 0, so its gross credit, the group's gross
  // credit and the closing are all 900.00, and both counts are 2.
  return Json{{"page_id", "group.duties_tax.snapshot"}, {"state", "available"}, {"selections", kWindow},
              {"identity", {{"company_guid", "C1"}, {"kind", "duties_tax_group"}, {"root_group", "Duties & Taxes"}}}, {"data_fingerprint", "f1"},
              {"balances", {{"opening", balance}, {"closing", balance}}},
              {"gross_debit_balances", "0.00"}, {"gross_credit_balances", "900.00"},
              {"movement", {{"credits", "900.00"}, {"debits", "0.00"}}}, {"ledger_count", 2},
              {"categories", Json::array({Json{{"name", "GST"}, {"gross_debit_balances", "0.00"}, {"gross_credit_balances", "900.00"},
                                               {"ledger_count", 2}, {"ledgers", {ledger("G1", "GST", "900.00", "Cr"), ledger("G2", "GST", "0.00", nullptr)}}}})}};
}

TEST(GroupReceivablesCustomerCases, GroupSnapshotClientsCheckTheirReplies) {
  // The dates and the company are those of `kWindow`, which lets the loop compare each sent body
  // with it.
  CreditorsGroupScope creditors;
  creditors.companyGuid = QStringLiteral("C1");
  creditors.fromDate = QStringLiteral("20250401");
  creditors.toDate = QStringLiteral("20250630");
  DutiesTaxGroupScope duties;
  // Assigning through the shared base copies the company and dates in one step, so both scopes ask
  // for the same period.
  static_cast<FixedAssetGroupScope&>(duties) = creditors;
  // `duties` picks both the good reply to start from and the client to call, so one table can hold
  // the faults of the two groups.
  struct Check {
    const char* name;
    bool duties;
    std::function<void(Json&)> change;
    const char* outcome;
  };
  // Each fault changes a single thing in a full reply and expects its own message, so a check that
  // stopped working would show as a different outcome. The unavailable duties reply is the
  // exception: it is handed back with nothing but its state and scope.
  const Check checks[] = {
      {"creditors as sent", false, none, "read"},
      {"creditors of another day", false, [](Json& j) { j["selections"]["to_date"] = "20250629"; }, "Company or dates changed."},
      {"another group", false, [](Json& j) { j["identity"]["root_group"] = "Sundry Debtors"; }, "Creditor group identity changed."},
      {"no headline meaning", false, [](Json& j) { j.erase("headline_label"); }, "Balance meaning missing."},
      {"a section counted wrong", false, [](Json& j) { j["sections"][0]["ledger_count"] = 2; }, "Ledger count changed."},
      {"a creditor in two sections", false, [](Json& j) { j["sections"][2]["rows"][0]["ledger_guid"] = "S1"; }, "Creditor identity changed."},
      {"no nil section", false, [](Json& j) { j["sections"].erase(2); }, "Creditor population incomplete."},
      {"a section twice", false, [](Json& j) { j["sections"][2]["key"] = "credit"; }, "Balance section changed."},
      {"a debit balance as 1e3", false, [](Json& j) { j["debit_balances"] = "1e3"; }, "Ledger figure unavailable."},
      {"duties as sent", true, none, "read"},
      {"duties unavailable, handed back", true, [](Json& j) { j = Json{{"state", "unavailable"}, {"selections", kWindow}}; }, "read"},
      {"duties in another state", true, [](Json& j) { j["state"] = "zero"; }, "The company or dates changed."},
      {"no fingerprint", true, [](Json& j) { j["data_fingerprint"] = ""; }, "Duties & Taxes identity changed."},
      {"a side of DR", true, [](Json& j) { j["balances"]["closing"]["direction"] = "DR"; }, "Ledger direction unavailable."},
      {"GST twice", true, [](Json& j) { j["categories"].push_back(j["categories"][0]); }, "Tax categories changed."},
      {"a nil ledger not marked", true, [](Json& j) { j["categories"][0]["ledgers"][1]["is_nil_closing"] = false; },
       "Nil balance classification changed."},
      {"a ledger of another category", true, [](Json& j) { j["categories"][0]["ledgers"][1]["category"] = "TDS"; }, "Tax ledger identity changed."},
      {"three ledgers counted", true, [](Json& j) { j["ledger_count"] = 3; }, "Ledger population changed."},
  };
  for (const Check& c : checks) {
    SCOPED_TRACE(c.name);
    // Built anew for each case, since the changes erase and add members.
    Json reply = c.duties ? fullDuties() : fullCreditors();
    c.change(reply);
    // A new recorder for each case keeps the count of calls below at one.
    Recorder rec;
    rec.reply = reply;
    const QString got = c.duties ? thrown([&] { run(DutiesTaxGroupApi(rec.route()).load(duties)); })
                                 : thrown([&] { run(CreditorsGroupApi(rec.route()).load(creditors)); });
    EXPECT_EQ(got, QString::fromUtf8(c.outcome));
    // The client asks once even when the reply is refused; it does not try again by itself.
    ASSERT_EQ(rec.sent.size(), 1);
    EXPECT_EQ(rec.sent[0].second, kWindow);
  }
  Recorder rec;
  // 30 February has eight digits but is no date, so the scope is checked against the calendar and
  // not just for its form.
  creditors.toDate = QStringLiteral("20250230");
  EXPECT_EQ(thrown([&] { run(CreditorsGroupApi(rec.route()).load(creditors)); }), QStringLiteral("Choose a company and valid dates."));
  // The recorder is new, so an empty list means this call was stopped before sending.
  EXPECT_TRUE(rec.sent.isEmpty());
}

// --- The three families ---------------------------------------------------------------------------

TEST(AdapterTables, LedgerGroupReceivablesAndCustomerFamiliesInOrderWithTheirFlags) {
  // The expected flags of one adapter, in the order the family holds them. A null `needs` stands
  // for no names needed, and a null `lists` for rows that name no kind of entity.
  struct Row {
    const char* id;
    const char* label;
    bool acrossPeriods, listsRows, asOn, keepOrder;
    const char* needs;
    const char* lists;
  };
  // The positions matter as well as the flags: the checks further down pick adapters from the
  // families by index, and the registry check reuses these tables for its order.
  const Row customers[] = {
      {"customer.net_sales", "Net sales", true, false, false, false, "customer", nullptr},
      {"customer.receipts", "Receipts", true, false, false, false, "customer", nullptr},
      {"customer.closing", "Closing balance", true, false, true, false, "customer", nullptr},
      {"customer.overdue", "Overdue", true, false, true, false, "customer", nullptr},
  };
  // The two ageing questions share a label and are told apart by their id and by the customer that
  // one of them needs. They are also the two that keep their rows in the reply's order.
  const Row receivables[] = {
      {"R12", "Collections", true, true, false, false, nullptr, "customer"},
      {"R1", "Customers owe", true, true, true, false, nullptr, "customer"},
      {"receivables.credit_balances", "Customer credit balances", true, true, true, false, nullptr, nullptr},
      {"R2", "Open bills by age", true, true, true, true, nullptr, nullptr},
      {"customer.ageing", "Open bills by age", true, true, true, true, "customer", nullptr},
      {"customer.dues", "Customer dues now", false, true, true, false, "customer", nullptr},
      {"receivables.collection_priority", "Customers to follow up first", false, true, true, false, nullptr, nullptr},
  };
  // The two purpose questions are the ones here without the as-on flag, which agrees with their
  // reader's reads over a period.
  const Row groups[] = {
      {"customer.debtors.group_snapshot", "To receive from customers", true, true, true, false, nullptr, nullptr},
      {"group.creditors.snapshot", "Owed to suppliers (net)", true, true, true, false, nullptr, nullptr},
      {"group.duties_tax.snapshot", "Duties & Taxes net balance", true, true, true, false, nullptr, nullptr},
      {"cash_bank.payment_purpose.v1", "Money paid, by purpose", true, true, false, false, nullptr, nullptr},
      {"cash_bank.cash_spent.v1", "Money spent, by purpose", true, true, false, false, nullptr, nullptr},
  };
  Recorder rec;
  // The table is taken by reference so that its length is still known to `std::size`. A wrong
  // length leaves just this function, and the families after it are still checked.
  const auto expectFamily = [](const QList<ComposeAdapter>& family, const auto& table) {
    ASSERT_EQ(family.size(), qsizetype(std::size(table)));
    for (qsizetype i = 0; i < family.size(); ++i) {
      const ComposeAdapter& a = family[i];
      const Row& t = table[i];
      // Names the adapter in every failure below, as the checks themselves show just the flag's
      // value.
      SCOPED_TRACE(t.id);
      EXPECT_EQ(a.id, QString::fromLatin1(t.id));
      EXPECT_EQ(a.label, QString::fromUtf8(t.label));
      EXPECT_EQ(a.acrossPeriods, t.acrossPeriods);
      EXPECT_EQ(a.listsRows, t.listsRows);
      EXPECT_EQ(a.asOn, t.asOn);
      EXPECT_EQ(a.keepOrder, t.keepOrder);
      // No adapter of these three families sets one of these flags, so they have no column in the
      // tables.
      EXPECT_FALSE(a.generic || a.monthlySeries || a.magnitude);
      EXPECT_EQ(a.nameKinds, t.needs ? QSet<QString>{QString::fromLatin1(t.needs)} : QSet<QString>{});
      // An adapter that lists no entity kind has to hold no value at all; an empty text would not
      // be equal to it.
      EXPECT_EQ(a.lists, t.lists ? std::optional<QString>(QString::fromLatin1(t.lists)) : std::nullopt);
    }
  };
  // All three families get the recording route, so a call made while building them would be seen.
  const QList<ComposeAdapter> customerFamily = composeCustomerAdapters(rec.route());
  const QList<ComposeAdapter> receivablesFamily = composeReceivablesAdapters(rec.route());
  const QList<ComposeAdapter> groupFamily = composeLedgerGroupAdapters(rec.route());
  expectFamily(customerFamily, customers);
  expectFamily(receivablesFamily, receivables);
  expectFamily(groupFamily, groups);
  EXPECT_TRUE(rec.sent.isEmpty()) << "nothing is sent while the lists are built";

  // A missing customer fails before anything is sent.
  EXPECT_EQ(failure([&] { run(customerFamily[2].read(request("customer.closing"))); }),
            QStringLiteral("argument: this question needs one chosen customer"));
  // The receivables family words the same lack differently from the customer family, and each
  // wording is checked as it stands.
  EXPECT_EQ(failure([&] { run(receivablesFamily[4].read(request("customer.ageing"))); }),
            QStringLiteral("argument: customer was not resolved"));
  EXPECT_EQ(failure([&] { run(receivablesFamily[5].read(request("customer.dues"))); }),
            QStringLiteral("argument: customer was not resolved"));
  // The three failures above left no call behind them.
  EXPECT_TRUE(rec.sent.isEmpty());

  // Each read sends its body as the family writes it.
  const struct {
    // Points into the family lists above, which have to stay alive and unchanged while the table
    // is in use.
    const ComposeAdapter* adapter;
    ComposeEntities names;
    const char* call;
    // The whole body the service should get. Some calls use other member names for the company and
    // the day, so each is written out in full.
    Json body;
  } sends[] = {
      {&receivablesFamily[0], {}, "getFinalCustomerCollections", kWindow},
      {&receivablesFamily[1], {}, "getFinalReceivablesDashboard", {{"companyGuid", "C1"}, {"asOnDate", "20250630"}}},
      {&receivablesFamily[4], customer(), "getFinalReceivablesAgeing",
       {{"company_guid", "C1"}, {"from_date", "20250401"}, {"to_date", "20250630"}, {"method", "fifo_adjusted"}, {"clock", "due_date"}, {"ledger_guid", "L9"}}},
      {&receivablesFamily[5], customer(), "getFinalCustomerDues", {{"company_guid", "C1"}, {"ledger_guid", "L9"}, {"as_on", "20250630"}, {"window_days", 7}}},
      {&receivablesFamily[6], {}, "getFinalBusinessQuestionExport",
       {{"report_id", "receivables.collection_priority"}, {"company_guid", "C1"}, {"as_on", "20250630"}, {"order", "mostMoney"},
        {"offset", 0}, {"limit", 1}, {"search", ""}}},
      {&groupFamily[0], {}, "getFinalDebtorsGroup", kWindow},
      {&groupFamily[3], {}, "getFinalBusinessQuestion",
       {{"report_id", "cash_bank.payment_purpose.v1"}, {"company_guid", "C1"}, {"from_date", "20250401"}, {"to_date", "20250630"}, {"money_scope", "all"}}},
  };
  // Goes through real reads up to the call; what happens to the reply afterwards is tested by the
  // tables above.
  for (const auto& s : sends) {
    SCOPED_TRACE(s.call);
    // The recorder's reply was never filled in, so the read may well fail after its call. That
    // outcome is thrown away, and the list is emptied first so that it holds this adapter's call
    // alone.
    rec.sent.clear();
    (void)failure([&] { run(s.adapter->read(request(s.adapter->id.toLatin1().constData(), s.names))); });
    ASSERT_EQ(rec.sent.size(), 1);
    EXPECT_EQ(rec.sent[0].first, QString::fromLatin1(s.call));
    // An exact comparison, so a changed default such as the method, the clock, the window of 7
    // days or the order shows up here.
    EXPECT_EQ(rec.sent[0].second, s.body);
  }

  // In the registry: customers and receivables right after the default pair, the ledger groups just before
  // the purchases.
  const QList<QString> ids = composeAppRegistry(nullptr).ids();
  // Two default entries, four for customers and seven for receivables make 13, the least the
  // registry can hold for the slice below to be whole.
  ASSERT_GE(ids.size(), 13);
  QList<QString> front;
  for (const Row& r : customers) front << QString::fromLatin1(r.id);
  for (const Row& r : receivables) front << QString::fromLatin1(r.id);
  // The slice starts after the two default entries and compares ids in order, so a moved adapter
  // fails as well as a missing one.
  EXPECT_EQ(ids.mid(2, front.size()), front);
  const qsizetype purchases = ids.indexOf(QStringLiteral("purchase.overview"));
  // A missing purchases entry would give -1, which this refuses too. It also keeps the start of
  // the slice below from going negative.
  ASSERT_GT(purchases, qsizetype(std::size(groups)));
  QList<QString> before;
  for (const Row& r : groups) before << QString::fromLatin1(r.id);
  // Five places back from the purchases, so no other family may stand between the ledger groups
  // and them.
  EXPECT_EQ(ids.mid(purchases - before.size(), before.size()), before);
  // The sales items come before the whole ledger-group family, not just before the purchases.
  EXPECT_LT(ids.indexOf(QStringLiteral("sales.dashboard.items")), purchases - before.size());
}

}  // namespace compose_group_receivables_test
