// The collections reply refused for each fault a server could send, and the read's reloads: the chosen
// customer found again or kept as a substitute, an older reply dropped, the back gesture closing a customer.
#include "final/receivables/collections_reply.h"
#include "core/errors.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>
#include <chrono>
#include <functional>
#include <nlohmann/json.hpp>
#include <qcoro/qcorotimer.h>

namespace collections_reply_test {

using namespace collections_reply;

// Checks the validation of a collections reply and the read that loads, reloads and holds it. The
// first tests take one well-formed reply, spoil it in a single place and compare the refusal
// sentence with the expected one. The later tests give a CollectionsRead a scripted route that
// hands out replies in call order, so the order of entries in a script must follow the order of
// loads in the test. A load goes through the route into the same validation, and its outcome is
// read back through the reply, the error, the chosen customer and a counter of change notices.
const Period kPeriod{QStringLiteral("C1"), QStringLiteral("20250401"), QStringLiteral("20260331")};

// Builds one customer's part of one voucher. The amount is taken as text, so shares reach the
// validation as strings such as "100.00", while L2's row in the good reply carries the plain
// number 150; both forms have to be accepted.
Json share(const std::string& ledger, const std::string& voucher, const std::string& date, const char* amount) {
  return {{"company_guid", "C1"}, {"voucher_guid", voucher}, {"ledger_guid", ledger}, {"date", date},
          {"state", "available"}, {"received_amount", amount}, {"voucher_number", "R-" + voucher}, {"voucher_type", "Receipt"}};
}

// Two customers; V2 is shared by both, L1's share of it and of V1 make his 300.
Json goodReply() {
  // The figures agree with each other: V1 gives L1 100 and V2 gives him 200, L2 has 150 of V2, and
  // 300 + 150 is the answer's 450. V1 is dated on the first day of the period and V2 on the last,
  // so the unchanged reply also shows that both end days count as inside. Cases below rely on
  // these positions, for example voucher 1, share 1 being L2's part of V2.
  return Json{{"page_id", "receivables.customer_collections"}, {"company_guid", "C1"}, {"from_date", "20250401"},
              {"to_date", "20260331"}, {"months", Json::array()},
              {"answer",
               {{"selections", {{"company_guid", "C1"}}},
                {"state", "available"}, {"amount", "450.00"},
                {"current", {{"from", "20250401"}, {"to", "20260331"}}},
                {"export_rows",
                 {{{"company_guid", "C1"}, {"ledger_guid", "L1"}, {"customer_name", "Asha Traders"}, {"state", "available"},
                   {"amount", "300.00"},
                   {"current", {{"from", "20250401"}, {"to", "20260331"}, {"voucher_guids", {"V1", "V2"}}}}},
                  {{"company_guid", "C1"}, {"ledger_guid", "L2"}, {"customer_name", "Bala Stores"}, {"state", "available"},
                   {"amount", 150},
                   {"current", {{"from", "20250401"}, {"to", "20260331"}, {"voucher_guids", {"V2"}}}}}}},
                {"evidence_vouchers",
                 {{{"company_guid", "C1"}, {"voucher_guid", "V1"},
                   {"customer_occurrences", {share("L1", "V1", "20250401", "100.00")}}},
                  {{"company_guid", "C1"}, {"voucher_guid", "V2"},
                   {"customer_occurrences", {share("L1", "V2", "20260331", "200.00"), share("L2", "V2", "20260331", "150")}}}}},
                {"customer_count", 2}}}};
}

// Turns the outcome of a validation into text that can be compared: the sentence of a FormatError,
// or a null QString when nothing was thrown, which Qt treats as equal to an empty one. Another
// kind of exception is not caught here and fails the running test.
QString refusal(const Json& reply) {
  try {
    CollectionsReply::validate(reply, kPeriod);
  } catch (const FormatError& e) {
    return e.userMessage();
  }
  return {};
}

// One row of the fault table: a label for the failure message, an edit applied to a good reply,
// and the sentence the edited reply must be refused with.
struct Case {
  const char* name;
  std::function<void(Json&)> change;
  const char* sentence;  // "" when the reply passes
};

// Runs the table. Every entry changes one thing, or two that belong together, so the sentence can
// be traced to that change.
TEST(CollectionsReplyCases, EachFaultIsRefusedWithItsSentence) {
  // The explicit Json& return type matters: with a deduced type the lambda would return a copy,
  // and the edits made through occ would never reach the reply.
  const auto occ = [](Json& r, int v, int o) -> Json& { return r["answer"]["evidence_vouchers"][v]["customer_occurrences"][o]; };
  // The entries that pass mark the limits of the rules: a null selected month counts as none, an
  // empty row list is accepted although the evidence still holds shares, and an unavailable amount
  // may be absent. For the dates, 20250331 and 20260401 lie one day outside the period on either
  // side and are refused.
  const std::vector<Case> cases{
      {"as sent", [](Json&) {}, ""},
      {"selected month", [](Json& r) { r["selected_month"] = "202504"; }, "Collections scope does not match"},
      {"selected month null", [](Json& r) { r["selected_month"] = nullptr; }, ""},
      {"another page", [](Json& r) { r["page_id"] = "receivables.ageing"; }, "Collections scope does not match"},
      {"another company", [](Json& r) { r["company_guid"] = "C2"; }, "Collections scope does not match"},
      {"another to date", [](Json& r) { r["to_date"] = "20260330"; }, "Collections scope does not match"},
      {"selections of another company", [](Json& r) { r["answer"]["selections"]["company_guid"] = "C2"; },
       "Collections scope does not match"},
      {"no months", [](Json& r) { r.erase("months"); }, "Collections scope does not match"},
      {"no evidence", [](Json& r) { r["answer"].erase("evidence_vouchers"); }, "Collections scope does not match"},
      {"rows not a list", [](Json& r) { r["answer"]["export_rows"] = Json::object(); }, "Collections scope does not match"},
      {"no rows", [](Json& r) { r["answer"]["export_rows"] = Json::array(); }, ""},
      {"answer state missing", [](Json& r) { r["answer"].erase("state"); }, "Collections availability is missing"},
      {"answer NaN", [](Json& r) { r["answer"]["amount"] = "NaN"; }, "Available collections amount is missing"},
      {"answer not a number", [](Json& r) { r["answer"]["amount"] = "four"; }, "Available collections amount is missing"},
      {"answer amount null", [](Json& r) { r["answer"]["amount"] = nullptr; }, "Available collections amount is missing"},
      {"unavailable without amount",
       [](Json& r) {
         // The state is changed together with the amount, because an amount is demanded of an
         // available answer: the null amount in the case above is refused while the state still
         // says available.
         r["answer"]["state"] = "unavailable";
         r["answer"].erase("amount");
       },
       ""},
      {"answer period off", [](Json& r) { r["answer"]["current"]["from"] = "20250402"; }, "Collection period does not match"},
      {"row of another company", [](Json& r) { r["answer"]["export_rows"][1]["company_guid"] = "C2"; },
       "Customer identity is missing"},
      {"row without ledger", [](Json& r) { r["answer"]["export_rows"][1]["ledger_guid"] = nullptr; },
       "Customer identity is missing"},
      {"row without receipt list", [](Json& r) { r["answer"]["export_rows"][0]["current"].erase("voucher_guids"); },
       "Customer identity is missing"},
      {"row of another period", [](Json& r) { r["answer"]["export_rows"][0]["current"]["to"] = "20260330"; },
       "Customer identity is missing"},
      {"row state odd", [](Json& r) { r["answer"]["export_rows"][1]["state"] = "pending"; },
       "Collections availability is missing"},
      {"unavailable row without amount",
       [](Json& r) {
         // The same pairing one level down: a row marked unavailable may lack its amount, while
         // the answer around it stays available with its own.
         r["answer"]["export_rows"][1]["state"] = "unavailable";
         r["answer"]["export_rows"][1].erase("amount");
       },
       ""},
      {"a receipt twice", [&](Json& r) { r["answer"]["evidence_vouchers"][1]["customer_occurrences"].push_back(occ(r, 1, 1)); },
       "Receipt evidence does not match"},
      {"a share under another voucher", [&](Json& r) { occ(r, 0, 0)["voucher_guid"] = "V9"; }, "Receipt evidence does not match"},
      {"a share of another company", [&](Json& r) { occ(r, 0, 0)["company_guid"] = "C2"; }, "Receipt evidence does not match"},
      {"a receipt missing", [](Json& r) { r["answer"]["export_rows"][1]["current"]["voucher_guids"].push_back("V7"); },
       "Receipt evidence does not match"},
      {"a day before", [&](Json& r) { occ(r, 0, 0)["date"] = "20250331"; }, "Receipt evidence does not match"},
      {"a day after", [&](Json& r) { occ(r, 1, 1)["date"] = "20260401"; }, "Receipt evidence does not match"},
      {"a share NaN", [&](Json& r) { occ(r, 1, 1)["received_amount"] = "NaN"; }, "Available collections amount is missing"},
      {"a share without state", [&](Json& r) { occ(r, 1, 1).erase("state"); }, "Collections availability is missing"},
  };
  for (const Case& c : cases) {
    // A fresh reply for each case, so that one fault can't carry over into the next.
    Json reply = goodReply();
    c.change(reply);
    EXPECT_EQ(refusal(reply), QString::fromUtf8(c.sentence)) << c.name;
  }
}

// Looks up the result of a successful validation by ledger. The entries are pointers to shares,
// hence the dereference before a field is read.
TEST(CollectionsReplyCases, ReceiptsAreIndexedByLedger) {
  const CollectionsReply r = CollectionsReply::validate(goodReply(), kPeriod);
  ASSERT_EQ(r.receipts(QStringLiteral("L1")).size(), 2u);
  // L1's shares come in the order of the evidence, V1 and then V2, so index 1 is his 200.00 of V2
  // and not the 150 that L2 has of the same voucher.
  EXPECT_EQ((*r.receipts(QStringLiteral("L1"))[1])["received_amount"], "200.00");
  // L2's share of V2 is his alone: L1's is not listed under him.
  ASSERT_EQ(r.receipts(QStringLiteral("L2")).size(), 1u);
  EXPECT_EQ((*r.receipts(QStringLiteral("L2"))[0])["received_amount"], "150");
  // An unknown ledger gives an empty list, so a caller can loop over it without asking first.
  EXPECT_TRUE(r.receipts(QStringLiteral("L9")).empty());
  // The row lookup returns a pointer that can be null, so it is asserted before the next line
  // dereferences it.
  ASSERT_NE(r.row(QStringLiteral("L2")), nullptr);
  EXPECT_EQ((*r.row(QStringLiteral("L2")))["customer_name"], "Bala Stores");
}

// The lenient readers give an empty value for the wrong type: map turns a list into an empty
// object, and maps keeps the two objects out of four mixed entries. number reads text and plain
// numbers alike, and has no value for null or empty text, so a missing amount can't be mistaken
// for zero.
TEST(CollectionsReplyCases, ReadersAndAmounts) {
  EXPECT_EQ(map(Json::array()), Json::object());
  EXPECT_EQ(maps(Json{{{"a", 1}}, 5, "x", {{"b", 2}}}).size(), 2u);
  EXPECT_TRUE(maps(Json::object()).empty());
  EXPECT_EQ(number(Json("12.50")), 12.5);
  EXPECT_EQ(number(Json(7)), 7.0);
  EXPECT_FALSE(number(Json(nullptr)));
  EXPECT_FALSE(number(Json("")));
}

// A route whose replies are given per call, each after its own delay.
struct Script {
  std::vector<std::pair<int, Json>> replies;  // delay in ms, reply (a string reply is thrown as an error)
  std::vector<Json> asked;
  // The lambda keeps a pointer to this Script, so the Script must outlive the route and every call
  // still waiting in it.
  CallRoutePtr route() {
    return makeCallRoute([this](QString name, Json params) -> QCoro::Task<Json> {
      EXPECT_EQ(name, kCallName);
      // The request is recorded before the reply is picked, so the length of asked doubles as the
      // call counter: the first call makes it 1 and takes replies[0].
      asked.push_back(params);
      // The pair is copied, so it stays valid across the sleep even if replies grows meanwhile. A
      // call beyond the script makes at() throw std::out_of_range.
      const auto [delay, reply] = replies.at(asked.size() - 1);
      // With a delay of 0 the call finishes without suspending.
      if (delay > 0) co_await QCoro::sleepFor(std::chrono::milliseconds(delay));
      if (reply.is_string()) throw FormatError(QString::fromStdString(reply.get<std::string>()));
      co_return reply;
    });
  }
};

// Moves the good reply to another period, with every date in it changed to match, and can leave
// out L1's row. Without L1 the evidence still holds his shares and the answer still says 450.00;
// the reload test expects such a reply to be accepted.
Json periodReply(const std::string& from, const std::string& to, bool withL1) {
  Json r = goodReply();
  r["from_date"] = from;
  r["to_date"] = to;
  r["answer"]["current"] = {{"from", from}, {"to", to}};
  Json rows = Json::array();
  // Each row is copied, so the edits go into the new list and the original rows stay as they were
  // until they are replaced.
  for (Json row : r["answer"]["export_rows"]) {
    if (!withL1 && row["ledger_guid"] == "L1") continue;
    row["current"]["from"] = from;
    row["current"]["to"] = to;
    rows.push_back(row);
  }
  r["answer"]["export_rows"] = rows;
  // All shares are dated on the last day of the new period. Left at 20250401, V1 would fall before
  // a period starting on 20260101 and the reply would be refused.
  for (Json& v : r["answer"]["evidence_vouchers"])
    for (Json& o : v["customer_occurrences"]) o["date"] = to;
  return r;
}

// Follows one chosen customer through four loads: found, absent, failed and found again.
TEST(CollectionsReplyCases, ReloadKeepsTheCustomerOrASubstitute) {
  Script script;
  script.replies = {{0, periodReply("20250401", "20260331", true)},
                    {0, periodReply("20260101", "20260131", false)},
                    {0, "The books changed while loading. Please try again."},
                    {0, periodReply("20250401", "20260331", true)}};
  int changes = 0;
  CollectionsRead read(QStringLiteral("C1"), QStringLiteral("20250401"), QStringLiteral("20260331"), script.route(),
                       [&] { ++changes; });
  testing_support::run(read.load());
  ASSERT_TRUE(read.reply());
  EXPECT_EQ(script.asked.at(0), Json({{"company_guid", "C1"}, {"from_date", "20250401"}, {"to_date", "20260331"}}));
  read.choose(QStringLiteral("L1"));
  // Set away from its usual value to show that a change of period puts it back to 5.
  read.receiptsShown = 7;
  ASSERT_TRUE(read.customer());

  // A month without his receipts: he stays open as a substitute row over the new period.
  testing_support::run(read.setPeriod(QStringLiteral("20260101"), QStringLiteral("20260131")));
  ASSERT_TRUE(read.reply());
  EXPECT_TRUE(read.customerMissing());
  EXPECT_EQ(read.receiptsShown, 5);
  ASSERT_TRUE(read.customer());
  EXPECT_EQ((*read.customer())["ledger_guid"], "L1");
  EXPECT_EQ((*read.customer())["customer_name"], "Asha Traders");
  // The substitute row has the new dates and no voucher list; its name comes from the row he had
  // before.
  EXPECT_EQ((*read.customer())["current"], Json({{"from", "20260101"}, {"to", "20260131"}}));

  // The same period asks nothing.
  const int before = changes;
  testing_support::run(read.setPeriod(QStringLiteral("20260101"), QStringLiteral("20260131")));
  EXPECT_EQ(script.asked.size(), 2u);
  EXPECT_EQ(changes, before);

  // A failed load holds no reply and keeps the customer; the next finds his row again.
  testing_support::run(read.setPeriod(QStringLiteral("20250401"), QStringLiteral("20260331")));
  EXPECT_TRUE(read.failed());
  EXPECT_FALSE(read.reply());
  EXPECT_TRUE(read.customer());
  EXPECT_EQ(read.error(), QStringLiteral("The books changed while loading. Please try again."));
  // The failed load had already moved the read to the full year, so a plain load asks for that
  // year again and the fourth reply matches it.
  testing_support::run(read.load());
  EXPECT_FALSE(read.failed());
  EXPECT_FALSE(read.customerMissing());
  EXPECT_EQ((*read.customer())["amount"], "300.00");

  // Back closes the customer first, then lets the screen go.
  EXPECT_FALSE(read.back());
  EXPECT_FALSE(read.customer());
  EXPECT_TRUE(read.back());
}

// L1's share of V1 is sent twice. The refusal has to end up in the read as a failed state with the
// validation's own sentence, and the refused reply must not be held.
TEST(CollectionsReplyCases, ARefusedReplyShowsTheFailure) {
  Json twice = goodReply();
  twice["answer"]["evidence_vouchers"][0]["customer_occurrences"].push_back(
      twice["answer"]["evidence_vouchers"][0]["customer_occurrences"][0]);
  Script script;
  script.replies = {{0, twice}};
  CollectionsRead read(kPeriod.companyGuid, kPeriod.fromDate, kPeriod.toDate, script.route());
  testing_support::run(read.load());
  EXPECT_TRUE(read.failed());
  EXPECT_FALSE(read.reply());
  EXPECT_EQ(read.error(), QStringLiteral("Receipt evidence does not match"));
}

// Starts two loads whose replies arrive in the opposite order, then destroys a read while its load
// is waiting.
TEST(CollectionsReplyCases, AnOlderReplyIsDropped) {
  Script script;
  script.replies = {{80, periodReply("20250401", "20260331", true)}, {0, periodReply("20260101", "20260131", true)}};
  int changes = 0;
  CollectionsRead read(kPeriod.companyGuid, kPeriod.fromDate, kPeriod.toDate, script.route(), [&] { ++changes; });
  // A QCoro task starts running when it is called, so this load takes the first scripted reply and
  // its 80 ms delay before setPeriod asks for the second.
  QCoro::Task<> slow = read.load();
  testing_support::run(read.setPeriod(QStringLiteral("20260101"), QStringLiteral("20260131")));
  // Counted once the newer reply is in, so any later increase could only come from the slow one.
  const int settled = changes;
  testing_support::run(std::move(slow));
  EXPECT_EQ(changes, settled) << "the older reply changed the state";
  ASSERT_TRUE(read.reply());
  EXPECT_EQ(read.reply()->reply()["to_date"], "20260131");

  // Disposed while loading: the reply arrives to nothing.
  script.replies.push_back({60, periodReply("20250401", "20260331", true)});
  // Held by a pointer so that the read can be destroyed while its load is still waiting; the task
  // is kept separately in late.
  auto gone = std::make_unique<CollectionsRead>(kPeriod.companyGuid, kPeriod.fromDate, kPeriod.toDate, script.route(),
                                                [&] { ++changes; });
  QCoro::Task<> late = gone->load();
  // Taken after the load has started, so a notice sent at its start is not counted against the
  // disposal.
  const int atDispose = changes;
  gone.reset();
  testing_support::run(std::move(late));
  EXPECT_EQ(changes, atDispose);
}

}  // namespace collections_reply_test
