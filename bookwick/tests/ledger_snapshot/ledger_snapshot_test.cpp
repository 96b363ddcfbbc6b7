// The cash and bank ledger's replies: the figure and balance checks every ledger snapshot uses, the
// snapshot, full ledger, voucher and movement checks, the CC/OD block with its activity pages, and the
// device's account-type choice.
#include "final/ledger_snapshot/bank_account_type_store.h"
#include "final/ledger_snapshot/cash_bank_ledger_api.h"
#include "platform/preferences_store.h"
#include "tests/ledger_snapshot/ledger_snapshot_fixtures.h"
#include "tests/ledger_snapshot/scripted_ledger_services.h"

#include <QCryptographicHash>

namespace ledger_snapshot_test {

using namespace ledger_fixtures;
using testing_support::run;

// The valid baseline the mutation tests start from. Its echo repeats scope(), its figures add up
// (1000.00 + 500 - 1249.50 = 250.50), and its bars include the end values 0 and 1. The text is
// parsed anew at a call, so a test may change its reply without touching the next one's.
Json snapshotReply() {
  return parse(R"({
    "page_id": "ledger.cash_bank.snapshot",
    "selections": {"company_guid": "co-1", "ledger_guid": "led-1", "from_date": "20240401", "to_date": "20250331"},
    "state": "available",
    "identity": {"company_guid": "co-1", "ledger_guid": "led-1", "kind": "bank", "ledger_name": "HDFC Bank",
                 "root_group": "Bank Accounts"},
    "balances": {
      "opening": {"amount": "1000.00", "display_amount": "1000.00", "direction": "Dr", "signed_cash_amount": "1000.00"},
      "closing": {"amount": "250.50", "display_amount": "250.50", "direction": null, "signed_cash_amount": "250.50"},
      "period_debit": "500", "period_credit": "1249.50"},
    "presentation": {"negative_caption": null,
                     "bar_fractions": {"opening": 0.8, "receipts": 0.4, "payments": 1, "closing": 0}},
    "data_fingerprint": "v1"
  })");
}

// A CC/OD block with seven activities, five shown.
Json ccBlock() {
  // The five rows shown, the count of 7 and the continuation's offset of 5 depend on one another:
  // two vouchers remain, so a continuation is due and it starts after the fifth. Change them
  // together. The rows also cover both forms of amount: a single figure, and for v2 a receipt and
  // payment pair. "lowest" has a label and no amount, which is accepted.
  return parse(R"({
    "hero_label": "Overdraft used", "hero_amount": "-5000", "data_fingerprint": "v1",
    "period_change": {"label": "Change in period", "amount": "-100"},
    "lowest": {"label": "Lowest"}, "highest": {"label": "Highest", "amount": "10"}, "relief": null,
    "receipt_breakdown": {"state": "partial", "rows": []},
    "payment_breakdown": {"state": "available", "rows": [{"label": "Suppliers", "amount": "300"}]},
    "chart": {"points": [{"date": "20240401", "amount": "1", "x_fraction": 0, "y_fraction": 1}],
              "daily_points": [{"date": "20250331", "amount": "-1", "x_fraction": 1, "y_fraction": 0.5}],
              "ticks": [{"amount": "0", "y_fraction": 0.25}]},
    "latest_activity": [
      {"company_guid": "co-1", "ledger_guid": "led-1", "voucher_guid": "v1", "label": "A", "date": "20250301", "amount": "1"},
      {"company_guid": "co-1", "ledger_guid": "led-1", "voucher_guid": "v2", "label": "B", "date": "20250201",
       "receipt_amount": "2", "payment_amount": "0"},
      {"company_guid": "co-1", "ledger_guid": "led-1", "voucher_guid": "v3", "label": "C", "date": "20250101", "amount": "3"},
      {"company_guid": "co-1", "ledger_guid": "led-1", "voucher_guid": "v4", "label": "D", "date": "20241201", "amount": "4"},
      {"company_guid": "co-1", "ledger_guid": "led-1", "voucher_guid": "v5", "label": "E", "date": "20241101", "amount": "5"}],
    "voucher_count": 7,
    "activity_continuation": {"offset": 5, "data_fingerprint": "v1", "company_guid": "co-1", "ledger_guid": "led-1",
                              "from_date": "20240401", "to_date": "20250331", "bank_account_type": null}
  })");
}

// The root group is changed along with the block because a block under "Bank Accounts" is refused
// when no account type was asked for. Under "Bank OD A/c" it is accepted without a choice.
Json odReply() {
  Json r = snapshotReply();
  r["identity"]["root_group"] = "Bank OD A/c";
  r["bank_cc"] = ccBlock();
  return r;
}

Json constantly(const Json& reply) { return reply; }

// Runs a reply through the real snapshot read, so both the fetch and the checks take part, and
// returns the refusal's sentence, or an empty string when it passes. The reply is captured by
// value, and the script stays alive until failureOf has run the task to its end.
QString snapshotFailure(const Json& reply, std::optional<QString> type = std::nullopt) {
  Script s{[reply](const QString&, const Json&) { return reply; }};
  CashBankLedgerApi api(s.route());
  return failureOf(api.loadWithAccountType(scope(), type, Json(), false));
}

TEST(LedgerFigureCases, FiguresAreDecimalTextsOnly) {
  struct Case {
    Json value;
    bool figure;
  };
  // A figure is text with an optional minus, digits, and a point only with digits on both sides.
  // JSON numbers are refused even when whole, so Json(1) fails where "1250" passes. Spaces and a
  // trailing newline are refused too, which a loose end-of-text match would let through.
  const std::vector<Case> cases = {
      {"0", true},      {"-12.50", true}, {"1250", true},  {"+1", false}, {"1,000", false}, {"1.", false},
      {".5", false},    {"1e5", false},   {" 1", false},   {"1 ", false}, {"", false},      {"1\n", false},
      {"₹1", false},    {Json(1), false}, {Json(1.5), false}, {Json(), false}, {"-", false},
  };
  for (const Case& c : cases) {
    // decimal reports a bad figure by throwing. failureOfCall turns a VelmoraError into its
    // sentence; an exception outside that type would escape and fail the test.
    const QString failure = failureOfCall([&] { CashBankLedgerApi::decimal(c.value); });
    EXPECT_EQ(failure, c.figure ? QString() : QStringLiteral("Ledger figure unavailable.")) << c.value.dump();
  }
  // The text is handed back without a trip through a number, which would drop the last zero and
  // give -12.5.
  EXPECT_EQ(CashBankLedgerApi::decimal("-12.50"), QStringLiteral("-12.50"));  // kept as written
}

// The day every entry row is checked on: a real calendar day in eight digits.
TEST(LedgerFigureCases, EntryDaysAreCalendarDays) {
  // The leap day passes in 2024 and fails in 2023. The other refusals are 31 April, month 13, day
  // 00, year 0000, seven and nine digits, and a letter O standing where a zero belongs.
  const std::vector<std::pair<const char*, bool>> cases = {
      {"20240101", true},  {"20240229", true},  {"20230229", false}, {"20240431", false}, {"20241301", false},
      {"20240100", false}, {"00000101", false}, {"2024010", false},  {"202401011", false}, {"2024O101", false},
      {"", false},         {"99991231", true}};
  for (const auto& [day, valid] : cases) EXPECT_EQ(isCustomerScopeDay(QString::fromLatin1(day)), valid) << day;
}

TEST(LedgerFigureCases, BalancesCheckFiguresBeforeTheDirection) {
  // Returns the sentence for one balance on its own, so the order of the checks shows in which
  // sentence comes back.
  const auto balanceFailure = [](const Json& v) { return failureOfCall([&] { CashBankLedgerApi::validateBalance(v); }); };
  EXPECT_EQ(balanceFailure(Json()), QStringLiteral("Ledger figure unavailable."));
  // Direction is case-sensitive: "dr" is refused, while "Cr" below passes, as does a balance with
  // no direction.
  EXPECT_EQ(balanceFailure(parse(R"({"amount": "1", "display_amount": "1", "direction": "dr"})")),
            QStringLiteral("Ledger direction unavailable."));
  // This balance has two faults, a numeric display_amount and a bad direction. The figure's
  // sentence wins, so both figures are checked before the direction is looked at.
  EXPECT_EQ(balanceFailure(parse(R"({"amount": "1", "display_amount": 1, "direction": "dr"})")),
            QStringLiteral("Ledger figure unavailable."));
  EXPECT_EQ(balanceFailure(parse(R"({"amount": "1", "display_amount": "1"})")), QString());
  EXPECT_EQ(balanceFailure(parse(R"({"amount": "1", "display_amount": "1", "direction": "Cr"})")), QString());

  // Null, an array and a plain text all come back as an empty object, so a caller can look up
  // members without first testing the type.
  for (const Json& v : {Json(), parse("[1]"), Json("x")}) EXPECT_EQ(CashBankLedgerApi::ledgerMap(v), Json::object());
  const Json original = parse(R"({"a": 1})");
  // The result is a separate copy: changing "a" to 2 in it leaves 1 in the original.
  Json copy = CashBankLedgerApi::ledgerMap(original);
  copy["a"] = 2;
  EXPECT_EQ(original["a"], 1);
}

TEST(CashBankReplyChecks, EverySentenceFromAMutatedSnapshot) {
  struct Case {
    const char* pointer;
    Json value;
    const char* sentence;
  };
  const char* noMatch = "Ledger reply does not match selection.";
  // Each row makes one change to a valid reply, and the last three must still pass. The echo is
  // compared by type as well as by digits, so the number 20240401 does not match the text
  // "20240401". Bar fractions run from 0 to 1 with both ends allowed: 1.0001 and -0.1 fail, 1
  // passes. Of the captions tried, "Overdraft used" is accepted and "Overdrawn" is not. An extra
  // selection does no harm.
  const std::vector<Case> cases = {
      {"/page_id", "ledger.cash_bank.ledger", noMatch},
      {"/selections/ledger_guid", "led-2", noMatch},
      {"/selections/from_date", Json(20240401), noMatch},
      {"/state", "partial", noMatch},
      {"/identity/ledger_guid", "led-2", "Ledger identity changed."},
      {"/identity/kind", "expense", "Ledger identity changed."},
      {"/identity/ledger_name", Json(), "Ledger identity changed."},
      {"/balances/opening", "<absent>", "Ledger figure unavailable."},
      {"/balances/closing/direction", "DR", "Ledger direction unavailable."},
      {"/balances/closing/signed_cash_amount", Json(250.5), "Ledger figure unavailable."},
      {"/balances/period_credit", "1,249.50", "Ledger figure unavailable."},
      {"/presentation/negative_caption", "Overdrawn", "Ledger balance meaning unavailable."},
      {"/presentation/bar_fractions/payments", Json(1.0001), "Ledger comparison unavailable."},
      {"/presentation/bar_fractions/opening", Json(-0.1), "Ledger comparison unavailable."},
      {"/presentation/bar_fractions/receipts", "0.5", "Ledger comparison unavailable."},
      {"/presentation", "<absent>", "Ledger comparison unavailable."},
      {"/selections/extra", "kept", ""},
      {"/presentation/negative_caption", "Overdraft used", ""},
      {"/presentation/bar_fractions/closing", Json(1), ""},
  };
  // The baseline is built again for each case, so one mutation cannot hide or cause the refusal of
  // the next.
  for (const Case& c : cases)
    EXPECT_EQ(snapshotFailure(with(snapshotReply(), c.pointer, c.value)), QString::fromUtf8(c.sentence)) << c.pointer;

  // An unavailable reply passes on its echo alone; the full ledger needs no balances.
  EXPECT_EQ(snapshotFailure(parse(R"({"page_id": "ledger.cash_bank.snapshot", "state": "unavailable", "identity": {},
      "selections": {"company_guid": "co-1", "ledger_guid": "led-1", "from_date": "20240401", "to_date": "20250331"}})")),
            QString());
  // The same reply is turned into a full ledger by its page id and checked with the last argument
  // true. Under a snapshot read that page id is refused, as the first case above shows.
  Json ledger = snapshotReply();
  ledger["page_id"] = "ledger.cash_bank.ledger";
  ledger.erase("balances");
  ledger.erase("presentation");
  EXPECT_EQ(failureOfCall([&] { CashBankLedgerApi::validate(ledger, scope(), true); }), QString());

  // A comparison asked must be echoed.
  CustomerSnapshotScope compared = scope();
  // The baseline echoes no comparison dates. Accepting it here would let figures fetched without a
  // comparison stand as the answer to a compared period.
  compared.compareFromDate = "20230401";
  compared.compareToDate = "20240331";
  EXPECT_EQ(failureOfCall([&] { CashBankLedgerApi::validate(snapshotReply(), compared, false); }), QString::fromUtf8(noMatch));
}

TEST(CashBankReplyChecks, TheAccountTypeMustMatchTheChoice) {
  struct Case {
    const char* root;
    std::optional<QString> asked;
    bool block;
    Json echoed;
    const char* sentence;
  };
  const char* mismatch = "Account type does not match your choice.";
  // Under "Bank Accounts" the choice decides: with none made a block is refused, "cc" needs both
  // the block and its echo, and "bank" needs its echo without a block. "Bank OD A/c" carries a
  // block with no choice made. A block under "Cash-in-Hand" is refused with a different sentence,
  // since that root is not a bank account at all.
  const std::vector<Case> cases = {
      {"Bank Accounts", std::nullopt, false, Json(), ""},
      {"Bank Accounts", std::nullopt, true, Json(), mismatch},
      {"Bank Accounts", QStringLiteral("cc"), false, "cc", mismatch},
      {"Bank Accounts", QStringLiteral("cc"), true, Json(), mismatch},
      {"Bank Accounts", QStringLiteral("cc"), true, "cc", ""},
      {"Bank Accounts", QStringLiteral("bank"), false, "bank", ""},
      {"Bank OD A/c", std::nullopt, true, Json(), ""},
      {"Cash-in-Hand", std::nullopt, true, Json(), "Overdraft reply is incomplete."},
  };
  for (const Case& c : cases) {
    Json r = snapshotReply();
    r["identity"]["root_group"] = c.root;
    if (c.block) r["bank_cc"] = ccBlock();
    // A null in the table leaves the echo out of the reply altogether instead of sending it as
    // null.
    if (!c.echoed.is_null()) r["bank_account_type"] = c.echoed;
    EXPECT_EQ(snapshotFailure(r, c.asked), QString::fromUtf8(c.sentence)) << c.root << " " << c.asked.value_or("-").toStdString();
  }
}

TEST(CashBankReplyChecks, RequestsCarryWhatEachReadNeeds) {
  // One script serves both reads, so it picks the page id by the call's name. The echoed type and
  // the block are there because the "cc" read would be refused without them, and run would then
  // throw before the requests could be examined.
  Script s{[](const QString& name, const Json&) {
    Json r = snapshotReply();
    if (name == QStringLiteral("getFinalCashBankLedger")) r["page_id"] = "ledger.cash_bank.ledger";
    r["bank_account_type"] = "cc";
    r["bank_cc"] = ccBlock();
    return r;
  }};
  CashBankLedgerApi api(s.route());
  const Json more = parse(R"({"offset": 100})");
  run(api.loadWithAccountType(scope(), QStringLiteral("cc"), more, false));
  run(api.loadWithAccountType(scope(), QStringLiteral("cc"), more, true));
  ASSERT_EQ(s.sent->size(), 2u);
  EXPECT_EQ((*s.sent)[0].name, QStringLiteral("getFinalCashBankLedgerSnapshot"));
  EXPECT_EQ((*s.sent)[0].params["bank_account_type"], "cc");
  EXPECT_FALSE((*s.sent)[0].params.contains("continuation"));  // a typed read starts at the top
  EXPECT_EQ((*s.sent)[1].name, QStringLiteral("getFinalCashBankLedger"));
  // The full ledger treats its arguments the other way round from the typed snapshot: the account
  // type is dropped and the continuation is sent on.
  EXPECT_FALSE((*s.sent)[1].params.contains("bank_account_type"));
  EXPECT_EQ((*s.sent)[1].params["continuation"], more);

  CustomerSnapshotScope bad = scope();
  // 31 February has eight digits but is no calendar day. The scope is checked before the call is
  // made, so the count of sent requests stays at 2.
  bad.toDate = "20250231";
  EXPECT_EQ(failureOf(api.load(bad)), QStringLiteral("Select a customer and a valid period."));
  EXPECT_EQ(s.sent->size(), 2u);
}

TEST(CashBankReplyChecks, VoucherChecksAndMovementGroups) {
  const Json good = parse(R"({"company_guid": "co-1", "ledger_guid": "led-1", "period_from": "20240401",
      "period_to": "20250331", "exact_voucher_guid": "v9", "state": "available",
      "rows": [{"voucher_guid": "v9", "company_guid": "co-1", "ledger_guid": "led-1"}]})");
  // Besides returning the sentence, this checks on each use that the voucher call was made and
  // that it carried the parent snapshot's fingerprint.
  const auto verify = [](const Json& reply) {
    Script s{[reply](const QString&, const Json&) { return reply; }};
    CashBankLedgerApi api(s.route());
    const QString failure = failureOf(api.verifyVoucher(scope(), QStringLiteral("v9"), QStringLiteral("fp")));
    EXPECT_EQ((*s.sent)[0].name, QStringLiteral("getFinalCashBankLedgerVoucher"));
    EXPECT_EQ((*s.sent)[0].params["parent_data_fingerprint"], "fp");
    return failure;
  };
  EXPECT_EQ(verify(good), QString());
  // Exactly one row is expected. A second copy of the right row is refused, even though both name
  // the voucher asked for.
  Json two = good;
  two["rows"].push_back(good["rows"][0]);
  EXPECT_EQ(verify(two), QStringLiteral("Voucher selection changed."));
  EXPECT_EQ(verify(with(good, "/rows/0/ledger_guid", "led-2")), QStringLiteral("Voucher selection changed."));
  // The reply's period must equal the scope's to the day: here it ends on 30 March where 31 March
  // was asked for.
  EXPECT_EQ(verify(with(good, "/period_to", "20250330")), QStringLiteral("Voucher selection changed."));

  // This script answers "receipts" whatever is asked. That makes the payments request further down
  // a mismatched reply without needing a second script.
  Script groups{[](const QString&, const Json&) {
    return parse(R"({"state": "available", "side": "receipts", "party_month_groups": [], "data_fingerprint": "v1",
        "selections": {"company_guid": "co-1", "ledger_guid": "led-1", "from_date": "20240401", "to_date": "20250331"}})");
  }};
  CashBankLedgerApi api(groups.route());
  // The side is case-sensitive and is checked before sending, which is why the next line finds
  // nothing sent.
  EXPECT_EQ(failureOf(api.cashMovementGroups(scope(), QStringLiteral("Receipts"))), QStringLiteral("Choose receipts or payments."));
  EXPECT_TRUE(groups.sent->empty());
  EXPECT_EQ(failureOf(api.cashMovementGroups(scope(), QStringLiteral("receipts"))), QString());
  EXPECT_EQ((*groups.sent)[0].params["side"], "receipts");
  EXPECT_EQ(failureOf(api.cashMovementGroups(scope(), QStringLiteral("payments"))),
            QStringLiteral("The movement selection changed."));
}

TEST(BankCcChecks, EverySentenceFromAMutatedBlock) {
  struct Case {
    const char* pointer;
    Json value;
    const char* sentence;
  };
  // The counts are traced against five rows shown of seven. A voucher_count of 4 is below the rows
  // shown, and 7.0 is refused for not being an integer. An offset of 4 does not follow five rows,
  // and a null continuation denies the two left. The day 20240331 falls just before the period and
  // 20250401 just after it. A row without "amount" needs both its receipt and payment figures.
  // Relief may be null, but once given it needs a label.
  const std::vector<Case> cases = {
      {"/bank_cc/data_fingerprint", "", "Overdraft reply is incomplete."},
      {"/bank_cc/hero_label", Json(3), "Overdraft reply is incomplete."},
      {"/bank_cc/hero_amount", "5,000", "Ledger figure unavailable."},
      {"/bank_cc/relief", parse(R"({"amount": "1"})"), "Overdraft context unavailable."},
      {"/bank_cc/lowest/amount", Json(1), "Ledger figure unavailable."},
      {"/bank_cc/payment_breakdown/rows", "<absent>", "Overdraft breakdown unavailable."},
      {"/bank_cc/receipt_breakdown/state", "ready", "Overdraft breakdown unavailable."},
      {"/bank_cc/payment_breakdown/rows/0/label", Json(), "Overdraft component unavailable."},
      {"/bank_cc/chart/ticks", Json::array(), "Daily balances unavailable."},
      {"/bank_cc/chart/points/0/y_fraction", Json(1.5), "Daily balance position unavailable."},
      {"/bank_cc/chart/points/0/date", "20240331", "Daily balance date changed."},
      {"/bank_cc/voucher_count", Json(4), "Activity page unavailable."},
      {"/bank_cc/voucher_count", Json(7.0), "Activity page unavailable."},
      {"/bank_cc/activity_continuation/offset", Json(4), "Activity continuation changed."},
      {"/bank_cc/activity_continuation", Json(), "Activity continuation changed."},
      {"/bank_cc/latest_activity/1/voucher_guid", "v1", "Activity scope changed."},
      {"/bank_cc/latest_activity/2/date", "20250401", "Activity scope changed."},
      {"/bank_cc/latest_activity/1/receipt_amount", "<absent>", "Ledger figure unavailable."},
      {"/bank_cc/latest_activity", "none", "Activity page unavailable."},
      {"/bank_cc/relief", parse(R"({"label": "Limit left"})"), ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(snapshotFailure(with(odReply(), c.pointer, c.value)), QString::fromUtf8(c.sentence)) << c.pointer;

  // Unpaged, any number of rows; paged with three activities in all, the value must be null.
  Json unpaged = odReply();
  // Removing the key differs from setting it to null: without the key the block counts as unpaged,
  // and with null it claims that nothing is left.
  unpaged["bank_cc"].erase("activity_continuation");
  // The sixth row copies the first under a new voucher id, because a repeated id would be refused.
  // Its date is later than the row before it, so this also shows that rows need not run in date
  // order.
  unpaged["bank_cc"]["latest_activity"].push_back(with(unpaged["bank_cc"]["latest_activity"][0], "/voucher_guid", "v6"));
  EXPECT_EQ(snapshotFailure(unpaged), QString());
  Json three = odReply();
  three["bank_cc"]["latest_activity"].erase(3);
  // The second erase uses the same index on purpose: once v4 is gone, v5 has moved into its place.
  // That leaves three rows.
  three["bank_cc"]["latest_activity"].erase(3);
  three["bank_cc"]["voucher_count"] = 3;
  EXPECT_EQ(snapshotFailure(with(three, "/bank_cc/activity_continuation", Json())), QString());
  // With three rows out of three nothing remains, so the old continuation at offset 5 is refused
  // and null is the accepted value.
  EXPECT_EQ(snapshotFailure(three), QStringLiteral("Activity continuation changed."));
}

// Offset, row count, total and continuation are set independently, so a test can build a page that
// contradicts itself. Voucher ids are numbered from the offset, so a page at 5 holds p5 to p9 and
// consecutive pages share none.
Json activityPage(std::int64_t offset, int rows, std::int64_t total, Json next) {
  Json page = parse(R"({"state": "available", "data_fingerprint": "v1",
      "selections": {"company_guid": "co-1", "ledger_guid": "led-1", "from_date": "20240401", "to_date": "20250331"}})");
  page["offset"] = offset;
  page["voucher_count"] = total;
  page["continuation"] = next;
  page["latest_activity"] = Json::array();
  for (int i = 0; i < rows; ++i)
    page["latest_activity"].push_back({{"company_guid", "co-1"}, {"ledger_guid", "led-1"},
                                       {"voucher_guid", "p" + std::to_string(offset + i)}, {"label", "x"},
                                       {"date", "20240501"}, {"amount", "1"}});
  return page;
}

// The account type is written even when it is null, so the member is present in the continuation
// either way.
Json continuationAt(std::int64_t offset, Json type = Json()) {
  Json c = parse(R"({"data_fingerprint": "v1", "company_guid": "co-1", "ledger_guid": "led-1",
                     "from_date": "20240401", "to_date": "20250331"})");
  c["offset"] = offset;
  c["bank_account_type"] = type;
  return c;
}

QString pageFailure(const Json& continuation, const Json& reply, std::optional<QString> type = std::nullopt) {
  Script s{[reply](const QString&, const Json&) { return reply; }};
  CashBankLedgerApi api(s.route());
  try {
    run(api.loadBankCcActivity(scope(), continuation, type));
    return {};
  } catch (const BankCcActivityChanged&) {
    // This handler stands ahead of the general one because C++ tries them in order. A changed
    // account is thus told apart from an ordinary refusal even if its type derives from
    // VelmoraError.
    return QStringLiteral("<changed>");
  } catch (const VelmoraError& e) {
    return e.userMessage();
  }
}

TEST(BankCcChecks, ActivityPagesFollowTheirContinuations) {
  const QString refresh = QStringLiteral("Refresh this snapshot before loading more entries.");
  // The next offset is the page's offset plus its rows: 5 + 5 = 10, with two of twelve left. On
  // the following page 10 + 2 reaches 12, so its continuation must be null. The three refusals
  // after that give a wrong next offset, an end declared too early, and a continuation past the
  // end.
  EXPECT_EQ(pageFailure(continuationAt(5), activityPage(5, 5, 12, continuationAt(10))), QString());
  EXPECT_EQ(pageFailure(continuationAt(10), activityPage(10, 2, 12, Json())), QString());
  EXPECT_EQ(pageFailure(continuationAt(5), activityPage(5, 5, 12, continuationAt(9))),
            QStringLiteral("Activity continuation changed."));
  EXPECT_EQ(pageFailure(continuationAt(5), activityPage(5, 5, 12, Json())), QStringLiteral("Activity continuation changed."));
  EXPECT_EQ(pageFailure(continuationAt(10), activityPage(10, 2, 12, continuationAt(12))),
            QStringLiteral("Activity continuation changed."));
  // Starting at 0 is refused even though the reply agrees with itself; the first activities come
  // with the snapshot. Offset 7 is refused as well, while 5 and 10 pass.
  EXPECT_EQ(pageFailure(continuationAt(0), activityPage(0, 5, 12, continuationAt(5))), refresh);
  EXPECT_EQ(pageFailure(continuationAt(7), activityPage(7, 5, 12, continuationAt(12))), refresh);
  // Two vouchers remain after offset 10, so a page with one row is short. It asks for a refresh,
  // as does the next case, where the reply's fingerprint no longer matches the one the
  // continuation was issued under.
  EXPECT_EQ(pageFailure(continuationAt(10), activityPage(10, 1, 12, Json())), refresh);
  EXPECT_EQ(pageFailure(continuationAt(5), with(activityPage(5, 5, 12, continuationAt(10)), "/data_fingerprint", "v2")), refresh);
  EXPECT_EQ(pageFailure(continuationAt(5), parse(R"({"state": "changed"})")), QStringLiteral("<changed>"));
  // The type must agree in three places: the argument, the continuation sent and the continuation
  // returned. Here the one sent has no type; two cases further down it is the returned one that
  // lost it.
  EXPECT_EQ(pageFailure(continuationAt(5), activityPage(5, 5, 12, continuationAt(10)), QStringLiteral("cc")),
            QStringLiteral("Account type changed."));
  EXPECT_EQ(pageFailure(continuationAt(5, "cc"), activityPage(5, 5, 12, continuationAt(10, "cc")), QStringLiteral("cc")),
            QString());
  EXPECT_EQ(pageFailure(continuationAt(5, "cc"), activityPage(5, 5, 12, continuationAt(10)), QStringLiteral("cc")),
            QStringLiteral("Account type changed."));

  Script s{[](const QString&, const Json&) { return activityPage(5, 5, 12, continuationAt(10, "cc")); }};
  CashBankLedgerApi api(s.route());
  run(api.loadBankCcActivity(scope(), continuationAt(5, "cc"), QStringLiteral("cc")));
  EXPECT_EQ((*s.sent)[0].name, QStringLiteral("getFinalBankCcActivityPage"));
  EXPECT_EQ((*s.sent)[0].params["continuation"], continuationAt(5, "cc"));
  EXPECT_EQ((*s.sent)[0].params["bank_account_type"], "cc");
}

TEST(BankCcChecks, TheClueAndTheCcVoucherCheck) {
  const Json clue = parse(R"({"state": "available", "suggest_cc": true, "basis": "daily_closing_selected_period",
      "selections": {"company_guid": "co-1", "ledger_guid": "led-1", "from_date": "20240401", "to_date": "20250331"}})");
  const auto clueFailure = [](const Json& reply) {
    Script s{[reply](const QString&, const Json&) { return reply; }};
    // The api is a temporary, which lives until the end of this full expression. failureOf runs
    // the task to completion within it, so the task does not outlast the api.
    return failureOf(CashBankLedgerApi(s.route()).bankAccountTypeClue(scope()));
  };
  EXPECT_EQ(clueFailure(clue), QString());
  // The text "true" is not taken for the boolean, and the basis must match to the letter, so a
  // clue worked out some other way is not used.
  EXPECT_EQ(clueFailure(with(clue, "/suggest_cc", "true")), QStringLiteral("Account history changed."));
  EXPECT_EQ(clueFailure(with(clue, "/basis", "daily_closing")), QStringLiteral("Account history changed."));

  // The empty reply makes the check fail, yet the request was recorded before the answer was
  // judged, so its name and account type can still be examined.
  Script s{[](const QString&, const Json&) { return Json::object(); }};
  CashBankLedgerApi api(s.route());
  EXPECT_EQ(failureOf(api.verifyBankCcVoucher(scope(), QStringLiteral("v1"), QStringLiteral("fp"), QStringLiteral("cc"))),
            QStringLiteral("Voucher selection changed."));
  EXPECT_EQ((*s.sent)[0].name, QStringLiteral("getFinalBankCcLedgerVoucher"));
  EXPECT_EQ((*s.sent)[0].params["bank_account_type"], "cc");
}

// A store that keeps nothing it is given.
class ForgetfulStore final : public PreferencesStore {
 public:
  std::optional<QVariant> value(const QString&) const override { return std::nullopt; }
  // Drops the value without reporting anything, so a writer can notice the loss by reading the
  // value back.
  void setValue(const QString&, const QVariant&) override {}
  void remove(const QString&) override {}
  QStringList keys() const override { return {}; }
};


TEST(BankCcChecks, TheAccountTypeStore) {
  MemoryPreferencesStore prefs;
  const BankAccountTypeStore store(&prefs, fixedIdentity(QStringLiteral("a@b.in"), QStringLiteral("ws-1")));
  const std::optional<QString> key = run(store.identity(scope()));
  // The key holds the SHA-256 of the email in hex, not the address itself. Workspace, company and
  // ledger follow it, so a choice belongs to one person's view of one ledger. Changing this layout
  // would leave choices already stored under the old key unread.
  const QString hashed = QString::fromLatin1(QCryptographicHash::hash("a@b.in", QCryptographicHash::Sha256).toHex());
  ASSERT_TRUE(key);
  EXPECT_EQ(*key, QStringLiteral("bank_account_view.v1:[\"%1\",\"ws-1\",\"co-1\",\"led-1\"]").arg(hashed));
  EXPECT_FALSE(key->contains(QStringLiteral("a@b.in")));

  // Without an email, with an empty one, or without a workspace there is no key. The choice is
  // then not tied to anyone, instead of being shared under a partial key.
  for (const auto& [email, ws] : {std::pair{std::optional<QString>(), std::optional<QString>(QStringLiteral("ws-1"))},
                                  std::pair{std::optional<QString>(QString()), std::optional<QString>(QStringLiteral("ws-1"))},
                                  std::pair{std::optional<QString>(QStringLiteral("a@b.in")), std::optional<QString>()}})
    EXPECT_FALSE(run(BankAccountTypeStore(&prefs, fixedIdentity(email, ws)).identity(scope())));

  EXPECT_FALSE(run(store.read(*key)));
  run(store.write(*key, QStringLiteral("cc")));
  EXPECT_EQ(run(store.read(*key)), QStringLiteral("cc"));
  // Writing no choice removes the entry, so a later read finds nothing instead of an empty value
  // it would have to interpret.
  run(store.write(*key, std::nullopt));
  EXPECT_FALSE(prefs.contains(*key));
  // Put in directly, past the store's own check, to stand for a damaged entry. The read fails
  // aloud on "CC" and does not treat it as "cc" or as no choice.
  prefs.setValue(*key, QStringLiteral("CC"));
  EXPECT_EQ(failureOf(store.read(*key)), QStringLiteral("Account type could not be read."));
  EXPECT_EQ(failureOf(store.write(*key, QStringLiteral("od"))), QStringLiteral("account type"));
  EXPECT_EQ(prefs.text(*key), QStringLiteral("CC"));  // nothing stored on a refused value

  ForgetfulStore forgetful;
  // setValue returns nothing, so the write has to confirm that the value arrived. With this store
  // it did not, and the caller is told so.
  EXPECT_EQ(failureOf(BankAccountTypeStore(&forgetful, fixedIdentity(QStringLiteral("a"), QStringLiteral("w")))
                          .write(*key, QStringLiteral("bank"))),
            QStringLiteral("Account type was not saved."));
}

}  // namespace ledger_snapshot_test
