// The latest-day answers' reply check as one table over its sentences, and the supplier list's.
#include "core/errors.h"
#include "kits/ledger_day/latest_ledger_day_api.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>

namespace ledger_day_checks_test {

using testing_support::run;
using K = LatestLedgerDayKind;

// The same ids and dates are written out as literals in entry(), available() and the expected
// request, so a change here must be made there too, or good replies are refused as mismatches.
const LatestLedgerDayScope kScope{QStringLiteral("co-1"), QStringLiteral("led-1"), QStringLiteral("20250331")};

// The amount's key depends on the kind, so it is asked of the API. The table below edits it by
// name: party_amount for a receipt, signed_amount for an entry.
Json entry(K kind) {
  Json e{{"company_guid", "co-1"}, {"ledger_guid", "led-1"}, {"date", "20250330"}, {"voucher_guid", "v-1"}};
  e[LatestLedgerDayApi::amountFieldOf(kind)] = "1500.00";
  return e;
}

// Builds a reply that passes unedited for each kind, so its values have to agree: 20250330 is one
// day before the as-on 20250331, entry_count is the length of entries, and the entry carries the
// reply's own date.
Json available(K kind) {
  Json r{{"page_id", "ledger.latest_day"},
         {"question_id", json::toStd(LatestLedgerDayApi::questionOf(kind))},
         {"company_guid", "co-1"},
         {"ledger_guid", "led-1"},
         {"as_on", "20250331"},
         {"state", "available"},
         {"tags", {{"entity", "x"}, {"variable", "x"}, {"answer", "x"}, {"date_basis", "x"}}},
         {"date", "20250330"},
         {"days_before_as_on", 1},
         {"entry_count", 1},
         {"entries", Json::array({entry(kind)})}};
  // Only receipts and payments need a day total, and it is text rather than a number.
  if (kind != K::entry) r["day_total"] = "1500.00";
  return r;
}

// Turns an answer into a reply without one by removing the answer's fields. The entries become an
// empty list instead of being removed, because entries that are not a list count as a mismatch.
// Erasing day_total does nothing for the entry kind, which has none.
Json unanswered(K kind, const char* state) {
  Json r = available(kind);
  for (const char* k : {"date", "days_before_as_on", "entry_count", "day_total"}) r.erase(k);
  r["state"] = state;
  r["entries"] = Json::array();
  r["reason"] = "No receipt on or before this date.";
  return r;
}

// Each case starts from a reply that would pass and spoils one thing, so the sentence that comes
// back can be tied to that edit. Where a case edits several fields, the others are changed to keep
// the rest of the reply consistent.
TEST(LedgerDayChecks, EveryRefusalHasItsSentence) {
  // The sentences are compared in full with userMessage(), so a change of wording in the check has
  // to be repeated here.
  const char* kMismatch = "Latest day reply does not match.";
  const char* kTags = "Latest day reply has no tags.";
  const char* kUnanswered = "An unanswered reply is incomplete.";
  const char* kIncomplete = "Latest day answer is incomplete.";
  const char* kVoucher = "A voucher of that day does not match.";
  const char* kAmount = "A voucher amount is not a number.";
  const char* kTotal = "The day total is missing.";
  using Edit = std::function<void(Json&)>;
  struct Case {
    const char* name;
    K kind;
    Json base;
    Edit edit;
    const char* refusal;  // nullptr: accepted
  } cases[] = {
      {"available receipt", K::receipt, available(K::receipt), [](Json&) {}, nullptr},
      {"another as-on", K::receipt, available(K::receipt), [](Json& r) { r["as_on"] = "20250330"; }, kMismatch},
      {"another ledger", K::entry, available(K::entry), [](Json& r) { r["ledger_guid"] = "led-2"; }, kMismatch},
      {"another company", K::payment, available(K::payment), [](Json& r) { r["company_guid"] = "co-2"; }, kMismatch},
      {"another kind's question", K::receipt, available(K::receipt),
       [](Json& r) { r["question_id"] = "supplier.last_payment"; }, kMismatch},
      {"another as-on when unavailable", K::receipt, unanswered(K::receipt, "unavailable"),
       [](Json& r) { r["as_on"] = "20250101"; }, kMismatch},
      {"a state outside the five", K::entry, available(K::entry), [](Json& r) { r["state"] = "partial"; }, kMismatch},
      {"entries not a list", K::entry, available(K::entry), [](Json& r) { r["entries"] = Json::object(); }, kMismatch},
      {"unavailable without tags", K::receipt, unanswered(K::receipt, "unavailable"), [](Json& r) { r.erase("tags"); }, nullptr},
      {"no_entry without tags", K::receipt, unanswered(K::receipt, "no_entry"), [](Json& r) { r.erase("tags"); }, kTags},
      {"tags lacking date_basis", K::entry, available(K::entry), [](Json& r) { r["tags"].erase("date_basis"); }, kTags},
      {"no_money with a reason", K::receipt, unanswered(K::receipt, "no_money"), [](Json&) {}, nullptr},
      {"not_party with entries", K::receipt, unanswered(K::receipt, "not_party"),
       [](Json& r) { r["entries"] = Json::array({entry(K::receipt)}); }, kUnanswered},
      {"a blank reason", K::payment, unanswered(K::payment, "no_entry"), [](Json& r) { r["reason"] = "   "; }, kUnanswered},
      {"no reason at all", K::payment, unanswered(K::payment, "no_entry"), [](Json& r) { r.erase("reason"); }, kUnanswered},
      {"the as-on day itself, 0 days", K::entry, available(K::entry),
       [](Json& r) {
         // The three values move together: with the as-on day itself the distance is 0, and the
         // entry must carry the same day, or it would be refused as a voucher of another day.
         r["date"] = "20250331";
         r["days_before_as_on"] = 0;
         r["entries"][0]["date"] = "20250331";
       },
       nullptr},
      {"a day after the as-on", K::entry, available(K::entry),
       [](Json& r) {
         r["date"] = "20250401";
         // The entry moves with the reply's date, so the refusal comes from the day being later
         // than the as-on and not from an entry of a different day.
         r["entries"][0]["date"] = "20250401";
       },
       kIncomplete},
      {"negative days", K::entry, available(K::entry), [](Json& r) { r["days_before_as_on"] = -1; }, kIncomplete},
      {"days as text", K::entry, available(K::entry), [](Json& r) { r["days_before_as_on"] = "1"; }, kIncomplete},
      {"no entries", K::entry, available(K::entry),
       [](Json& r) {
         r["entries"] = Json::array();
         // The count is set to 0 to match the empty list, which leaves the emptiness itself as the
         // reason for the refusal.
         r["entry_count"] = 0;
       },
       kIncomplete},
      {"entry_count off", K::entry, available(K::entry), [](Json& r) { r["entry_count"] = 2; }, kIncomplete},
      {"entry_count as text", K::entry, available(K::entry), [](Json& r) { r["entry_count"] = "1"; }, kIncomplete},
      {"a seven-digit date", K::entry, available(K::entry), [](Json& r) { r["date"] = "2025033"; }, kIncomplete},
      {"missing voucher_guid", K::entry, available(K::entry), [](Json& r) { r["entries"][0].erase("voucher_guid"); }, kVoucher},
      {"an entry of another day", K::entry, available(K::entry), [](Json& r) { r["entries"][0]["date"] = "20250329"; }, kVoucher},
      {"an entry not a map", K::entry, available(K::entry), [](Json& r) { r["entries"][0] = "v-1"; }, kVoucher},
      {"a number amount", K::receipt, available(K::receipt), [](Json& r) { r["entries"][0]["party_amount"] = 1500; }, kAmount},
      {"an amount padded with blanks", K::receipt, available(K::receipt),
       [](Json& r) { r["entries"][0]["party_amount"] = "  1500.50 "; }, nullptr},
      {"an amount of words", K::entry, available(K::entry), [](Json& r) { r["entries"][0]["signed_amount"] = "12 lakh"; }, kAmount},
      {"a negative signed amount", K::entry, available(K::entry), [](Json& r) { r["entries"][0]["signed_amount"] = "-20.5"; }, nullptr},
      {"entry needs no day_total", K::entry, available(K::entry), [](Json&) {}, nullptr},
      {"receipt without day_total", K::receipt, available(K::receipt), [](Json& r) { r.erase("day_total"); }, kTotal},
      {"payment with a numeric day_total", K::payment, available(K::payment), [](Json& r) { r["day_total"] = 1500; }, kTotal},
      {"day_total with blanks", K::payment, available(K::payment), [](Json& r) { r["day_total"] = " 1500 "; }, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The edit works on a copy, as the cases are read through a const reference.
    Json reply = c.base;
    c.edit(reply);
    try {
      // validate() reports by throwing, so reaching the next line means the reply was accepted,
      // which is right only for a case with a null refusal.
      LatestLedgerDayApi::validate(reply, c.kind, kScope);
      EXPECT_EQ(c.refusal, nullptr) << "accepted";
    } catch (const FormatError& e) {
      // An unexpected refusal ends the whole test here, because ASSERT returns from it, and the
      // cases further down are not run.
      ASSERT_NE(c.refusal, nullptr) << e.what();
      EXPECT_EQ(e.userMessage(), QString::fromUtf8(c.refusal));
    }
  }
}

// For each kind the route records the call and hands back a valid reply, which must come out of
// load() unchanged.
TEST(LedgerDayChecks, LoadSendsTheKindsCallAndGivesTheCheckedReply) {
  for (K kind : {K::entry, K::receipt, K::payment}) {
    QString name;
    Json sent;
    const Json reply = available(kind);
    const LatestLedgerDayApi api(makeCallRoute([&](QString n, Json p) -> QCoro::Task<Json> {
      name = n;
      sent = p;
      co_return reply;
    }));
    EXPECT_EQ(run(api.load(kind, kScope)), reply);
    EXPECT_EQ(name, LatestLedgerDayApi::callOf(kind));
    // Exactly three keys are sent, in snake_case, unlike the camelCase keys of the voucher read.
    EXPECT_EQ(sent, (Json{{"company_guid", "co-1"}, {"ledger_guid", "led-1"}, {"as_on", "20250331"}}));
  }
  // The loop compares the name sent with callOf() itself, so it would accept any name the two
  // share. This line ties one of them to fixed text.
  EXPECT_EQ(LatestLedgerDayApi::callOf(K::receipt), QStringLiteral("getFinalCustomerLastReceipt"));
  const LatestLedgerDayApi listReply(makeCallRoute([](QString, Json) -> QCoro::Task<Json> { co_return Json::array(); }));
  // A reply that is a list and not a map is refused as a FormatError, the same type the field
  // checks use.
  EXPECT_THROW(run(listReply.load(K::entry, kScope)), FormatError);
}

TEST(LedgerDayChecks, SupplierListKeepsMapRowsAndRefusesAnotherCompany) {
  // Runs suppliers() over one scripted reply. The expectations sit inside the route, so the
  // request is checked for the refused lists as well as the accepted one.
  const auto list = [](Json reply) {
    const LatestLedgerDayApi api(makeCallRoute([reply](QString n, Json p) -> QCoro::Task<Json> {
      EXPECT_EQ(n, QStringLiteral("getFinalSupplierChoices"));
      EXPECT_EQ(p, (Json{{"company_guid", "co-1"}}));
      co_return reply;
    }));
    return run(api.suppliers(QStringLiteral("co-1")));
  };
  const Json a{{"company_guid", "co-1"}, {"ledger_guid", "s-1"}, {"supplier", "ACME TRADERS"}};
  const Json b{{"company_guid", "co-1"}, {"ledger_guid", "s-2"}, {"supplier", "Bharat Steel"}};
  // The 7 and the "text" are dropped without an error, and the two map rows keep their order. A
  // row that is a map but has a wrong id is not dropped: it refuses the whole list, as the cases
  // below show.
  const std::vector<Json> rows = list(Json{{"company_guid", "co-1"}, {"rows", Json::array({a, 7, "text", b})}});
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0], a);
  EXPECT_EQ(rows[1], b);
  const auto refusal = [&](Json reply) {
    try {
      // The rows are not needed here, only whether the call throws.
      list(std::move(reply));
    } catch (const FormatError& e) {
      return e.userMessage();
    }
    // An accepted list gives an empty string, which equals neither sentence, so a refusal that
    // fails to happen makes the comparison fail.
    return QString();
  };
  Json emptyGuid = b;
  // The company still matches in this row, yet an empty ledger id gets the same sentence, and the
  // good row before it does not save the list.
  emptyGuid["ledger_guid"] = "";
  EXPECT_EQ(refusal(Json{{"company_guid", "co-1"}, {"rows", Json::array({a, emptyGuid})}}),
            QStringLiteral("Supplier belongs to another company."));
  Json other = b;
  other["company_guid"] = "co-2";
  EXPECT_EQ(refusal(Json{{"company_guid", "co-1"}, {"rows", Json::array({other})}}),
            QStringLiteral("Supplier belongs to another company."));
  // The list's own company is compared even when there are no rows that could show the difference.
  EXPECT_EQ(refusal(Json{{"company_guid", "co-2"}, {"rows", Json::array()}}), QStringLiteral("Supplier list does not match."));
  // Rows that are a map, even an empty one, are not taken for an empty list.
  EXPECT_EQ(refusal(Json{{"company_guid", "co-1"}, {"rows", Json::object()}}), QStringLiteral("Supplier list does not match."));
}

}  // namespace ledger_day_checks_test
