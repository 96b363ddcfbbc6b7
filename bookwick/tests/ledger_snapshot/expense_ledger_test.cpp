// The expense ledger's replies: the snapshot with its month bars, the movement groups and the entries a
// hundred at a time, each refused unless it answers the request sent.
#include "final/ledger_snapshot/expense_ledger_api.h"
#include "tests/ledger_snapshot/ledger_snapshot_fixtures.h"

namespace expense_ledger_test {

using namespace ledger_fixtures;
using testing_support::run;

// April to June 2024, the same period that snapshot() echoes. The two must change together, or
// each case fails on its selections first.
CustomerSnapshotScope quarter() { return {"co-1", "led-1", "20240401", "20240630"}; }

// The valid reply that each case breaks in one place. It mixes the accepted forms of a figure on
// purpose: whole and decimal text, a negative, and a plain JSON number. The group name is left out
// and the voucher count is 0, neither of which is a reason to refuse.
Json snapshot() {
  return parse(R"({
    "page_id": "ledger.expense.snapshot",
    "selections": {"company_guid": "co-1", "ledger_guid": "led-1", "from_date": "20240401", "to_date": "20240630"},
    "state": "available",
    "identity": {"company_guid": "co-1", "ledger_guid": "led-1", "ledger_name": "Shop Rent", "kind": "expense"},
    "summary": {"net_expense": "1250", "expense_debit": "-12.5", "expense_credit": 12.5, "has_credits": false,
                "voucher_count": 0, "line_count": 3},
    "chart": {"min": "0", "max": "1250", "zero_fraction": 1},
    "data_fingerprint": "v1",
    "months": [
      {"month": "202404", "net_expense": "1250", "y_fraction": 0, "zero_fraction": 1, "height_fraction": 1},
      {"month": "202405", "net_expense": "0", "y_fraction": 1, "zero_fraction": 1, "height_fraction": 0},
      {"month": "202406", "net_expense": "0", "y_fraction": 1, "zero_fraction": 1, "height_fraction": 0}]
  })");
}

// Runs one load against a fixed reply and returns the sentence it was refused with, or an empty
// string when it was accepted.
QString snapshotFailure(const Json& reply) {
  Script s{[reply](const QString&, const Json&) { return reply; }};
  return failureOf(ExpenseLedgerApi(s.route()).load(quarter()));
}

TEST(ExpenseReplyCases, SnapshotChecks) {
  struct Case {
    // A JSON pointer to the one value replaced; a number in it is an index, so /months/2/month is
    // June.
    const char* pointer;
    Json value;
    // The expected refusal, where an empty text means the reply must pass.
    const char* sentence;
  };
  const char* noMatch = "Expense reply does not match selection.";
  const char* chart = "Expense chart unavailable.";
  const char* month = "Expense month changed.";
  // Fractions run from 0 to 1 with both ends allowed: 0 passes, 1.0001 and -0.5 don't, nor does
  // "0.5" as text. Counts must be integers, so 3.0 is refused although it is whole. Figures need
  // digits on both sides of a point and take no exponent or currency sign. Months must lie inside
  // the period, exist and not repeat: 202403 and 202407 are just outside, 202413 is no month, and
  // 202405 in June's place is a duplicate.
  const std::vector<Case> cases = {
      {"/page_id", "ledger.expense.entries", noMatch},
      {"/state", "ready", noMatch},
      {"/selections", "all", noMatch},
      {"/identity/kind", "bank", "Expense ledger identity changed."},
      {"/identity/ledger_name", "", ""},
      {"/summary", "<absent>", "Expense summary unavailable."},
      {"/chart", "<absent>", "Ledger figure unavailable."},
      {"/chart/zero_fraction", Json(0), ""},
      {"/chart/zero_fraction", Json(1.0001), chart},
      {"/chart/zero_fraction", Json(-0.5), chart},
      {"/chart/zero_fraction", "0.5", chart},
      {"/summary/voucher_count", Json(-1), "Expense count unavailable."},
      {"/summary/line_count", Json(3.0), "Expense count unavailable."},
      {"/summary/net_expense", "1.", "Ledger figure unavailable."},
      {"/summary/net_expense", ".5", "Ledger figure unavailable."},
      {"/summary/net_expense", "1e3", "Ledger figure unavailable."},
      {"/summary/net_expense", "₹1250", "Ledger figure unavailable."},
      {"/data_fingerprint", "", "Expense evidence unavailable."},
      {"/months", Json::array(), ""},
      {"/months", parse("[1]"), "Expense details unavailable."},
      {"/months/0/month", "202403", month},
      {"/months/2/month", "202407", month},
      {"/months/1/month", "202413", month},
      {"/months/1/month", "2024-05", month},
      {"/months/2/month", "202405", month},
      {"/months/1/height_fraction", "<absent>", chart},
  };
  // Each case starts from a new snapshot(), so one change never carries over into the next.
  for (const Case& c : cases)
    EXPECT_EQ(snapshotFailure(with(snapshot(), c.pointer, c.value)), QString::fromUtf8(c.sentence)) << c.pointer;

  // These two states are answers, not failures, so the reply passes without the figures that an
  // available one must bring.
  for (const char* state : {"unavailable", "changed"}) {
    Json bare = snapshot();
    bare["state"] = state;
    for (const char* key : {"identity", "summary", "chart", "months"}) bare.erase(key);
    EXPECT_EQ(snapshotFailure(bare), QString()) << state;
  }
  // The months of a period inside two months: its first and last month only.
  Script s{[](const QString&, const Json&) {
    // The echoed dates have to follow the request. Removing index 2 leaves April and May, the two
    // months that 15 April to 10 May touches; June would now be outside the period.
    Json r = with(snapshot(), "/selections/from_date", "20240415");
    r["selections"]["to_date"] = "20240510";
    r["months"].erase(2);
    return r;
  }};
  EXPECT_EQ(failureOf(ExpenseLedgerApi(s.route()).load({"co-1", "led-1", "20240415", "20240510"})), QString());
  // What is sent must be the scope's own selections, since the reply is compared with them.
  EXPECT_EQ((*s.sent)[0].params, quarter().withDates("20240415", "20240510").selections());
}

// One entry for each voucher, with a guid made from i, so rows differ unless a test makes them
// equal. The default date lies inside quarter(). The two amounts are given once as text and once
// as a number, and both forms are accepted.
Json entryRow(int i, const char* date = "20240405") {
  return {{"company_guid", "co-1"}, {"ledger_guid", "led-1"}, {"voucher_guid", "v" + std::to_string(i)},
          {"entry_id", "1"}, {"voucher_number", std::to_string(i)}, {"voucher_type", "Payment"},
          {"booking_date", date}, {"counter_ledger_names", {"Cash"}}, {"amount_prefix", "+"},
          {"amount", "10.00"}, {"effect_amount", 10}};
}

// A page of `total` entries in all, answered as the request asked.
Json entriesPage(const Json& request, std::int64_t total) {
  // The index passed on is the position in the whole list: the page at offset 200 starts with
  // v200, which the repeated-voucher case below relies on.
  return ledger_fixtures::expenseEntriesPage(request, total, [](std::int64_t i) { return entryRow(int(i)); });
}

// Offsets go up in steps of a hundred, and 250 entries give pages of 100, 100 and 50.
TEST(ExpenseReplyCases, EntriesArePagedByAHundred) {
  Script s{[](const QString&, const Json& p) { return entriesPage(p, 250); }};
  const ExpenseLedgerApi api(s.route());
  std::vector<std::size_t> sizes;
  for (qint64 offset : {0, 100, 200})
    sizes.push_back(run(api.entries(quarter(), "v1", std::nullopt, "all", offset))["rows"].size());
  EXPECT_EQ(sizes, (std::vector<std::size_t>{100, 100, 50}));
  EXPECT_EQ((*s.sent)[2].params["offset"], Json(200));
  // The offset has to travel as a JSON integer, not as text or a decimal.
  EXPECT_TRUE((*s.sent)[2].params["offset"].is_number_integer());
  // Without a month the key is left out altogether instead of being sent as null.
  EXPECT_FALSE((*s.sent)[2].params.contains("month"));

  // Remembers the count so that the three bad requests can be shown to stop before the route: 50
  // is not a multiple of a hundred, -100 is one but is negative, and "both" is not a known side.
  const std::size_t sent = s.sent->size();
  EXPECT_EQ(failureOf(api.entries(quarter(), "v1", std::nullopt, "all", 50)), QStringLiteral("Expense entry page unavailable."));
  EXPECT_EQ(failureOf(api.entries(quarter(), "v1", std::nullopt, "all", -100)), QStringLiteral("Expense entry page unavailable."));
  EXPECT_EQ(failureOf(api.entries(quarter(), "v1", std::nullopt, "both", 0)), QStringLiteral("Choose expense entries."));
  EXPECT_EQ(s.sent->size(), sent);

  Script none{[](const QString&, const Json& p) { return entriesPage(p, 0); }};
  // No offset is given, so this is the first page. A total of 0 is a valid answer with no rows,
  // not a failure.
  const Json empty = run(ExpenseLedgerApi(none.route()).entries(quarter(), "v1", QStringLiteral("202405"), "debit"));
  EXPECT_EQ(empty["rows"].size(), 0u);
  EXPECT_EQ((*none.sent)[0].params["month"], "202405");
}

TEST(ExpenseReplyCases, EntryPagesAndRowsThatDoNotFit) {
  struct Case {
    const char* pointer;
    Json value;
    const char* sentence;
  };
  const char* page = "Expense entry page changed.";
  const char* row = "Expense entry selection changed.";
  // The request is for offset 200 of 250, the last page, with rows v200 to v249. A next offset,
  // more to come, a total of 150 or offset 0 each contradict that. A fingerprint other than v1, or
  // a filter month nobody asked for, means the snapshot is out of date. In row 1, v200 repeats row
  // 0, and 20240701 is one day past the period. The minus prefix must be the sign U+2212, as the
  // ASCII hyphen is refused.
  const std::vector<Case> cases = {
      {"/next_offset", Json(100), page},  // the last page has no next one
      {"/total_count", Json(150), page},
      {"/has_more", Json(true), page},
      {"/offset", Json(0), page},
      {"/data_fingerprint", "v2", "Refresh the expense snapshot before opening entries."},
      {"/filter/month", "202405", "Refresh the expense snapshot before opening entries."},
      {"/rows/1/voucher_guid", "v200", row},
      {"/rows/1/entry_id", "", row},
      {"/rows/1/amount_prefix", "-", row},
      {"/rows/1/amount_prefix", "\xE2\x88\x92", ""},
      {"/rows/1/booking_date", "20240701", row},
      {"/rows/1/counter_ledger_names", parse("[1]"), row},
      {"/rows/1/ledger_guid", "led-2", row},
      {"/rows/1/amount", "10,00", "Ledger figure unavailable."},
      {"/rows", "x", "Expense details unavailable."},
  };
  for (const Case& c : cases) {
    // The page is built from the actual request and then broken, so the changed value is the one
    // thing wrong with it. Capturing c by reference works because the script ends with the loop
    // pass.
    Script s{[&c](const QString&, const Json& p) { return with(entriesPage(p, 250), c.pointer, c.value); }};
    EXPECT_EQ(failureOf(ExpenseLedgerApi(s.route()).entries(quarter(), "v1", std::nullopt, "all", 200)),
              QString::fromUtf8(c.sentence))
        << c.pointer;
  }
  // Two entries of one voucher pass; the same entry twice does not.
  const auto twoRows = [](Json second) {
    Script s{[second](const QString&, const Json& p) {
      Json r = entriesPage(p, 2);
      r["rows"][1] = second;
      return r;
    }};
    return failureOf(ExpenseLedgerApi(s.route()).entries(quarter(), "v1", std::nullopt, "all"));
  };
  EXPECT_EQ(twoRows(with(entryRow(0), "/entry_id", "2")), QString());
  EXPECT_EQ(twoRows(entryRow(0)), QString::fromUtf8(row));
  // 31 February is eight digits inside the period, and no day.
  Script feb{[](const QString&, const Json& p) {
    Json r = entriesPage(p, 1);
    r["rows"][0]["booking_date"] = "20240231";
    return r;
  }};
  EXPECT_EQ(failureOf(ExpenseLedgerApi(feb.route()).entries({"co-1", "led-1", "20240201", "20240331"}, "v1", std::nullopt, "all")),
            QStringLiteral("Select a customer and a valid period."));
  // Unavailable pages come back as they are.
  Script gone{[](const QString&, const Json& p) {
    // No rows, total or fingerprint are sent, and still nothing is thrown. The caller must look at
    // the state before it reads the rows.
    return Json{{"page_id", "ledger.expense.entries"}, {"state", "changed"}, {"selections", p}};
  }};
  EXPECT_EQ(failureOf(ExpenseLedgerApi(gone.route()).entries(quarter(), "v1", std::nullopt, "all")), QString());
}

// The helper builds a valid reply for the debit side, lets the case change it and returns the
// refusal, empty if there is none.
TEST(ExpenseReplyCases, MovementGroups) {
  const auto groups = [](const std::function<void(Json&)>& change) {
    Script s{[change](const QString&, const Json& p) {
      Json r = Json{{"state", "available"}, {"data_fingerprint", "v1"}, {"filter", {{"side", p["side"]}}},
                    {"selections", p}, {"groups", Json::array({Json{{"label", "Landlord"}}})}};
      change(r);
      return r;
    }};
    return failureOf(ExpenseLedgerApi(s.route()).movementGroups(quarter(), "v1", "debit"));
  };
  EXPECT_EQ(groups([](Json&) {}), QString());
  // Unlike the snapshot and the entries, the groups treat "changed" as a failure, so the caller
  // gets a sentence and not a reply to inspect.
  EXPECT_EQ(groups([](Json& r) { r["state"] = "changed"; }), QStringLiteral("The book changed. Reload the snapshot."));
  // No month was asked for, so a reply filtered to one answers a different question.
  EXPECT_EQ(groups([](Json& r) { r["filter"]["month"] = "202404"; }), QStringLiteral("The book changed. Reload the snapshot."));
  EXPECT_EQ(groups([](Json& r) { r["groups"] = Json::array({1}); }), QStringLiteral("Expense details unavailable."));

  // "all" is a valid side for entries but not for groups. It is refused before the call, as the
  // empty sent list shows, so the reply scripted here plays no part.
  Script s{[](const QString&, const Json&) { return Json::object(); }};
  EXPECT_EQ(failureOf(ExpenseLedgerApi(s.route()).movementGroups(quarter(), "v1", "all")),
            QStringLiteral("Choose debit or credit entries."));
  EXPECT_TRUE(s.sent->empty());
}

}  // namespace expense_ledger_test
