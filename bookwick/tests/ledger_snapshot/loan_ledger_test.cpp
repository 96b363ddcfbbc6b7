// The loan ledger's replies: the snapshot with its movement, chart and latest entries, the full ledger that
// the cash and bank page pages through, and the loan's own voucher check.
#include "final/ledger_snapshot/loan_ledger_api.h"
#include "tests/ledger_snapshot/ledger_snapshot_fixtures.h"

#include <limits>

namespace loan_ledger_test {

using namespace ledger_fixtures;
using testing_support::run;

// The scope that the requests in this file start from. Its company, ledger and dates are written
// out again as literals in the replies below, so a value changed here has to be changed there too,
// or good replies are refused as mismatches.
CustomerSnapshotScope quarter() { return {"co-1", "led-1", "20240401", "20240630"}; }

// A reply that load accepts as it stands, so a refusal after one edit comes from that edit. The
// figures agree: 500000 owed less 20000 repaid leaves 480000, and heights are shares of the 500000
// maximum, so 490000 stands at 0.98 and 480000 at 0.96. The first and last daily points fall on
// the two ends of the period, and the null amount under additions is a valid value.
Json snapshot() {
  return parse(R"({
    "page_id": "ledger.loan.snapshot",
    "selections": {"company_guid": "co-1", "ledger_guid": "led-1", "from_date": "20240401", "to_date": "20240630"},
    "state": "available",
    "identity": {"company_guid": "co-1", "ledger_guid": "led-1", "ledger_name": "Term Loan - HDFC Bank", "kind": "loan",
                 "root_group": "Secured Loans"},
    "balances": {"opening": {"amount": "-500000.00", "display_amount": "500000.00", "direction": "Cr"},
                 "closing": {"amount": "-480000.00", "display_amount": "480000.00", "direction": "Cr"}},
    "movement": {
      "additions": [{"label": "Bank Accounts", "key": "bank", "amount": null, "ledgers": [], "party_month_groups": []}],
      "deductions": [{"label": "Bank Accounts", "key": "bank", "amount": "20000.00",
                      "ledgers": [{"ledger_name": "HDFC Current", "amount": "20000.00"}], "party_month_groups": []}]},
    "chart": {
      "points": [{"amount": "500000.00", "x_fraction": 0, "y_fraction": 1, "date": "20240401"},
                 {"amount": "480000.00", "x_fraction": 1, "y_fraction": 0.96, "date": "20240630"}],
      "daily_points": [{"amount": "500000.00", "x_fraction": 0, "y_fraction": 1, "date": "20240401"},
                       {"amount": "490000.00", "x_fraction": 0.5, "y_fraction": 0.98, "date": "20240515"},
                       {"amount": "480000.00", "x_fraction": 1, "y_fraction": 0.96, "date": "20240630"}],
      "ticks": [{"amount": "0", "y_fraction": 0}, {"amount": "500000", "y_fraction": 1}],
      "maximum": {"amount": "500000.00", "intervals": [{"from_date": "20240401", "to_date": "20240504"},
                                                       {"from_date": "20240601", "to_date": "20240601"}]}},
    "presentation": {"closing_label": "Payable in books", "balance_side_label": "Credit balance",
                     "period_change": {"label": "Repaid", "amount": "20000.00"}},
    "latest_activity": [{"amount": "10000.00", "voucher_date": "20240605", "voucher_guid": "v9", "label": "EMI",
                         "kind": "payment"}],
    "field_info": {"Closing": "The balance on the last day."},
    "data_fingerprint": "fp-1"
  })");
}

// Answers the request with the given reply whatever was asked, so the outcome rests on how that
// reply is judged. The result is the sentence load failed with, or an empty string when the reply
// was accepted.
QString failure(const Json& reply, const CustomerSnapshotScope& sc = quarter(), bool full = false) {
  Script s{[reply](const QString&, const Json&) { return reply; }};
  return failureOf(LoanLedgerApi(s.route()).load(sc, full));
}

TEST(LoanReplyChecks, SnapshotCases) {
  struct Case {
    const char* pointer;
    Json value;
    const char* sentence;
  };
  const char* noMatch = "Loan reply does not match selection.";
  const char* details = "Loan details unavailable.";
  const char* figure = "Ledger figure unavailable.";
  const char* chart = "Loan chart unavailable.";
  // This sentence is for daily points that are an empty list, repeat a day or miss an end of the
  // period; the next one is for a single date that falls outside the period or is not a text.
  const char* dates = "Loan chart dates changed.";
  const char* date = "Loan date changed.";
  // Fractions run from 0 to 1 with both ends allowed. The first point may share x = 1 with the
  // second, so x need not rise. Daily points may be absent or null, yet an empty list fails. For a
  // highest-balance interval the period is checked before the order: an end of 20240331 lies
  // outside the period and gets the date sentence, while 20240602 to 20240601 lies inside it and
  // fails for running backwards.
  const std::vector<Case> cases = {
      {"", Json(), ""},
      {"/state", "changed", noMatch},
      {"/state", "<absent>", noMatch},
      {"/page_id", "ledger.loan.ledger", noMatch},
      {"/identity/kind", "bank", "Loan identity changed."},
      {"/identity/ledger_guid", "led-2", "Loan identity changed."},
      {"/balances/opening/display_amount", "5,00,000", figure},
      {"/balances/closing/direction", "Credit", "Ledger direction unavailable."},
      // Movement rows.
      {"/movement/deductions/0/amount", Json(5), figure},
      {"/movement/deductions/0/key", Json(), "Loan movement unavailable."},
      {"/movement/additions/0/ledgers", "<absent>", details},
      {"/movement/additions/0/ledgers", parse(R"(["HDFC"])"), details},
      {"/movement/deductions/0/ledgers/0/ledger_name", Json(2), "Loan supporting ledger unavailable."},
      {"/movement/deductions/0/ledgers/0/amount", "20000.", figure},
      {"/movement/deductions", Json::object(), details},
      // Fractions.
      {"/chart/points/0/x_fraction", Json(1), ""},
      {"/chart/points/0/x_fraction", Json(1.0), ""},
      {"/chart/points/0/x_fraction", Json(1.0001), chart},
      {"/chart/points/0/x_fraction", Json(-0.1), chart},
      {"/chart/points/0/x_fraction", Json(std::numeric_limits<double>::quiet_NaN()), chart},
      {"/chart/points/0/y_fraction", "0.5", chart},
      {"/chart/ticks/1/y_fraction", Json(2), chart},
      // Daily points.
      {"/chart/daily_points", "<absent>", ""},
      {"/chart/daily_points", Json(), ""},
      {"/chart/daily_points", Json::array(), dates},
      {"/chart/daily_points/1/date", "20240401", dates},
      {"/chart/daily_points/0/date", "20240402", dates},
      {"/chart/daily_points/2/date", "20240629", dates},
      {"/chart/daily_points/1/date", "20240701", date},
      {"/chart/points/1/date", "20240331", date},
      {"/chart/points/1/date", Json(20240501), date},
      {"/chart/daily_points/1/date", "20240230", date},  // outside the period before it is no day
      {"/chart/points", "<absent>", details},
      // The highest balance.
      {"/chart/maximum/amount", Json(), figure},
      {"/chart/maximum/intervals/0/to_date", "20240331", date},
      {"/chart/maximum/intervals/1/from_date", "20240602", "Loan highest balance dates changed."},
      {"/chart/maximum/intervals", "<absent>", details},
      // Presentation.
      {"/presentation/closing_label", "Payable", "Loan balance meaning unavailable."},
      {"/presentation/balance_side_label", "<absent>", ""},
      {"/presentation/balance_side_label", "credit balance", "Loan balance side unavailable."},
      {"/presentation/balance_side_label", "Nil balance", ""},
      // Latest activity: the figure, then the date, then the row's own texts.
      {"/latest_activity", Json::array(), ""},
      {"/latest_activity/0/amount", "<absent>", figure},
      {"/latest_activity/0/voucher_date", Json(), date},
      {"/latest_activity/0/voucher_guid", "", "Loan activity unavailable."},
      {"/latest_activity/0/label", Json(), "Loan activity unavailable."},
      {"/data_fingerprint", "", "Loan provenance unavailable."},
  };
  for (const Case& c : cases) {
    // An empty pointer marks the unedited row. It skips the edit because an empty JSON pointer
    // names the whole document, not a member of it.
    const Json reply = *c.pointer ? with(snapshot(), c.pointer, c.value) : snapshot();
    // JSON has no NaN, so dump() prints that row's value as null in a failure message.
    EXPECT_EQ(failure(reply), QString::fromUtf8(c.sentence)) << c.pointer << " " << c.value.dump();
  }
  // Where one row fails two checks, the earlier check names it.
  Json both = snapshot();
  both["latest_activity"][0].erase("amount");
  both["latest_activity"][0]["voucher_guid"] = "";
  EXPECT_EQ(failure(both), QString::fromUtf8(figure));
  Json dateAndLabel = snapshot();
  dateAndLabel["latest_activity"][0]["voucher_date"] = 5;
  dateAndLabel["latest_activity"][0].erase("label");
  EXPECT_EQ(failure(dateAndLabel), QString::fromUtf8(date));
  // 30 February inside a period that holds it.
  Json feb = with(snapshot(), "/chart/points/1/date", "20240230");
  // The period has to open in February in the reply and in the scope alike. With a start of
  // 20240401 the date 20240230 would be stopped as outside the period, and the calendar check
  // would not be reached.
  feb["selections"]["from_date"] = "20240201";
  // The daily points begin on 20240401, which is no longer the first day of the period, so leaving
  // them in would break a rule of their own.
  feb["chart"].erase("daily_points");
  EXPECT_EQ(failure(feb, quarter().withDates("20240201", "20240630")), QStringLiteral("Select a customer and a valid period."));
}

TEST(LoanReplyChecks, UnavailableComparisonAndFullLedger) {
  // An unavailable reply needs only its page id, state and selections: load hands it back whole
  // and does not fail on the identity, balances and chart it lacks. An unknown state such as
  // "changed" is refused instead.
  const Json gone = parse(R"({"page_id": "ledger.loan.snapshot", "state": "unavailable",
      "selections": {"company_guid": "co-1", "ledger_guid": "led-1", "from_date": "20240401", "to_date": "20240630"}})");
  Script s{[gone](const QString&, const Json&) { return gone; }};
  EXPECT_EQ(run(LoanLedgerApi(s.route()).load(quarter())), gone);

  // A comparison the scope carries must come back.
  CustomerSnapshotScope compared = quarter();
  compared.compareFromDate = QStringLiteral("20230401");
  compared.compareToDate = QStringLiteral("20230630");
  Json echoed = snapshot();
  echoed["selections"]["compare_from_date"] = "20230401";
  echoed["selections"]["compare_to_date"] = "20230630";
  EXPECT_EQ(failure(echoed, compared), QString());
  // Dropping one of the two comparison dates is enough for a refusal, even though the other still
  // agrees with the scope.
  echoed["selections"].erase("compare_from_date");
  EXPECT_EQ(failure(echoed, compared), QStringLiteral("Loan reply does not match selection."));

  // The full ledger needs no chart, balances or fingerprint here: the cash and bank page checks its entries.
  Json full = parse(R"({"page_id": "ledger.loan.ledger", "state": "available",
      "selections": {"company_guid": "co-1", "ledger_guid": "led-1", "from_date": "20240401", "to_date": "20240630"},
      "identity": {"company_guid": "co-1", "ledger_guid": "led-1", "ledger_name": "Loan", "kind": "loan"}})");
  Script pages{[full](const QString&, const Json&) { return full; }};
  const Json more = {{"offset", 50}, {"data_fingerprint", "fp-1"}};
  EXPECT_EQ(run(LoanLedgerApi(pages.route()).load(quarter(), true, more)), full);
  // The flag passed to load picks this call and also the page id the reply has to carry: below,
  // the same reply is refused when the flag is false.
  EXPECT_EQ((*pages.sent)[0].name, QStringLiteral("getFinalLoanLedger"));
  EXPECT_EQ((*pages.sent)[0].params["continuation"], more);
  EXPECT_EQ(failure(full, quarter(), false), QStringLiteral("Loan reply does not match selection."));
  EXPECT_EQ(failure(with(full, "/identity/kind", "cash"), quarter(), true), QStringLiteral("Loan identity changed."));
}

TEST(LoanReplyChecks, VoucherCheck) {
  // The voucher reply has its own shape: company, ledger and period stand at the top level, and
  // the row names its company and ledger again. An edit to the row alone is refused, so the top
  // level does not vouch for it.
  const Json good = parse(R"({"company_guid": "co-1", "ledger_guid": "led-1", "period_from": "20240401",
      "period_to": "20240630", "exact_voucher_guid": "v9", "state": "available",
      "rows": [{"voucher_guid": "v9", "company_guid": "co-1", "ledger_guid": "led-1"}]})");
  // Each call tests both directions: what was sent, and, through the returned sentence, how the
  // reply was judged. The request does not depend on the reply, so the same expectations hold for
  // refused replies.
  const auto check = [](const Json& reply) {
    Script s{[reply](const QString&, const Json&) { return reply; }};
    const QString sentence = failureOf(LoanLedgerApi(s.route()).verifyVoucher(quarter(), "v9", "fp-1"));
    EXPECT_EQ((*s.sent)[0].name, QStringLiteral("getFinalLoanLedgerVoucher"));
    // Comparing the whole object, not single keys, also catches a parameter too many.
    Json want = quarter().selections();
    want["voucher_guid"] = "v9";
    want["parent_data_fingerprint"] = "fp-1";
    EXPECT_EQ((*s.sent)[0].params, want);
    return sentence;
  };
  const char* changed = "Loan voucher selection changed.";
  EXPECT_EQ(check(good), QString());
  Json two = good;
  // A second row is refused even as an exact copy of the first, so matching guids are not enough:
  // the number of rows counts too.
  two["rows"].push_back(two["rows"][0]);
  EXPECT_EQ(check(two), QString::fromUtf8(changed));
  EXPECT_EQ(check(with(good, "/exact_voucher_guid", "v8")), QString::fromUtf8(changed));
  EXPECT_EQ(check(with(good, "/rows/0/ledger_guid", "led-2")), QString::fromUtf8(changed));
  EXPECT_EQ(check(with(good, "/period_to", "20240629")), QString::fromUtf8(changed));
  EXPECT_EQ(check(with(good, "/rows", Json())), QStringLiteral("Loan details unavailable."));
  // A malformed rows list names itself before any other mismatch.
  EXPECT_EQ(check(with(with(good, "/rows", parse("[1]")), "/state", "unavailable")), QStringLiteral("Loan details unavailable."));
}

}  // namespace loan_ledger_test
