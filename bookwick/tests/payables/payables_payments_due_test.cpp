// The payments-due call: its request, and every sentence of its checks from mutated replies.
#include "core/errors.h"
#include "final/payables/payments_due_api.h"
#include "tests/support/reply_refusals.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace payables_payments_due_test {

namespace pd = payments_due;
using namespace Qt::Literals::StringLiterals;

// Builds a small payments-due reply that passes pd::check, spoils it in one place at a time and
// compares the sentence of the refusal, an empty one meaning the reply was taken. Entries nest in
// parties, parties in sections and sections in the reply, so a mutation can reach any level by its
// path. After the table come requests with a window and for one supplier, whose replies must echo
// what was asked, and then the text of the request itself.
Json entry(const std::string& ledger, const std::string& id) {
  return Json{{"company_guid", "co-1"}, {"ledger_guid", ledger}, {"entry_id", id}, {"amount", 500}, {"voucher_guid", "v-" + id},
              {"payment_date", "20240410"}, {"estimated", false}, {"transfer", false}, {"label", "Bill " + id}};
}
// The count is taken before the entries are moved away, as it would be zero afterwards. Each entry
// is worth 500, so two entries make an amount of 1000 and a count of 2.
Json party(const std::string& ledger, Json entries) {
  const size_t n = entries.size();
  return Json{{"company_guid", "co-1"}, {"ledger_guid", ledger}, {"supplier", "SUPPLIER " + ledger}, {"amount", 500.0 * double(n)},
              {"count", n}, {"entries", std::move(entries)}};
}
// The three amounts come as a whole number, a text and a decimal, so the untouched reply shows
// that each form is taken. Amount and count stay the same whatever parties are passed, even none,
// and the check accepts that.
Json section(Json parties) {
  return Json{{"amount", 1000}, {"recorded", "600.50"}, {"estimated", 399.5}, {"count", 2}, {"parties", std::move(parties)}, {"reason", ""}};
}
// Every key of pd::kSections is filled with an empty section first, since a missing one is
// refused; two then get parties. Entry id e1 stands in both of those, which is allowed, as ids
// must differ only within a section. No ledger_guid is echoed, as fits a request for all
// suppliers.
Json reply() {
  Json sections = Json::object();
  for (const char* key : pd::kSections) sections[key] = section(Json::array());
  sections["selected"] = section(Json::array({party("s1", Json::array({entry("s1", "e1"), entry("s1", "e2")}))}));
  sections["overdue"] = section(Json::array({party("s2", Json::array({entry("s2", "e1")}))}));
  return Json{{"question_id", "payables.payments_due"},
              {"selections", {{"company_guid", "co-1"}, {"as_on", "20240331"}, {"from_ymd", "20240331"}, {"to_ymd", "20240430"}}},
              {"state", "available"}, {"sections", sections}, {"quick_periods", Json::array()}};
}

// Empty when the check lets the reply through.
QString failure(const Json& r, const pd::Request& asked) {
  return refusalSentence([&] { pd::check(r, asked); });
}

TEST(PaymentsDueReplyChecks, EverySentenceFromAMutatedReply) {
  // The fields are the day, the company, the window's start, the supplier and the window's end;
  // here only the first two are asked.
  const pd::Request noWindow{u"20240331"_s, u"co-1"_s, std::nullopt, std::nullopt, std::nullopt};
  const char* kMatch = "Payment dates do not match the selection.";
  // A sentence, not to be mixed up with pd::kSections, the list of section keys that reply()
  // walks.
  const char* kSections = "Payment sections are missing.";
  const char* kAmounts = "Payment amounts are incomplete.";
  const char* kSupplier = "Supplier selection changed.";
  const char* kEvidence = "Payment evidence is incomplete.";
  // Each case has a name, one change and the sentence expected. With no supplier asked, his echo
  // may be absent or null but not empty text. With no window asked, the echoed dates may be any
  // text, even empty, but not null.
  const std::vector<ReplyMutation> cases{
      {"as it comes", [](Json&) {}, ""},
      {"another question", [](Json& r) { r["question_id"] = "payables.payment_priority"; }, kMatch},
      {"another company", [](Json& r) { r["selections"]["company_guid"] = "co-2"; }, kMatch},
      {"another as-on", [](Json& r) { r["selections"]["as_on"] = "20240330"; }, kMatch},
      {"a ledger echoed for all", [](Json& r) { r["selections"]["ledger_guid"] = "s1"; }, kMatch},
      {"an empty-text ledger echo for all", [](Json& r) { r["selections"]["ledger_guid"] = ""; }, kMatch},
      {"a null ledger echo", [](Json& r) { r["selections"]["ledger_guid"] = nullptr; }, ""},
      {"the window not text", [](Json& r) { r["selections"]["to_ymd"] = nullptr; }, kMatch},
      {"an empty window is text", [](Json& r) { r["selections"]["from_ymd"] = ""; }, ""},
      {"an unknown state", [](Json& r) { r["state"] = "error"; }, kMatch},
      {"unavailable without lists", [](Json& r) { r.erase("sections"); r["state"] = "unavailable"; }, ""},
      {"no sections", [](Json& r) { r.erase("sections"); }, kSections},
      {"no earlier section", [](Json& r) { r["sections"].erase("earlier"); }, kAmounts},
      {"a NaN amount", [](Json& r) { r["sections"]["unknown"]["amount"] = "NaN"; }, kAmounts},
      {"grouping commas", [](Json& r) { r["sections"]["selected"]["recorded"] = "1,000.00"; }, kAmounts},
      {"a count not whole", [](Json& r) { r["sections"]["overdue"]["count"] = 1.5; }, kAmounts},
      {"parties no list", [](Json& r) { r["sections"]["earlier"]["parties"] = Json::object(); }, kAmounts},
      {"a party of another company", [](Json& r) { r["sections"]["selected"]["parties"][0]["company_guid"] = "co-2"; }, kSupplier},
      {"a party without ledger", [](Json& r) { r["sections"]["selected"]["parties"][0]["ledger_guid"] = ""; }, kSupplier},
      {"count 3 with two entries", [](Json& r) { r["sections"]["selected"]["parties"][0]["count"] = 3; }, kSupplier},
      {"a party amount infinite", [](Json& r) { r["sections"]["overdue"]["parties"][0]["amount"] = "inf"; }, kSupplier},
      {"an entry of another supplier", [](Json& r) { r["sections"]["selected"]["parties"][0]["entries"][1]["ledger_guid"] = "s2"; }, kEvidence},
      {"an entry without amount", [](Json& r) { r["sections"]["overdue"]["parties"][0]["entries"][0].erase("amount"); }, kEvidence},
      {"an estimated flag as text", [](Json& r) { r["sections"]["selected"]["parties"][0]["entries"][0]["estimated"] = "true"; }, kEvidence},
      {"no payment date", [](Json& r) { r["sections"]["selected"]["parties"][0]["entries"][0].erase("payment_date"); }, kEvidence},
      {"an empty payment date", [](Json& r) { r["sections"]["selected"]["parties"][0]["entries"][0]["payment_date"] = ""; }, ""},
      {"a key twice in one section", [](Json& r) { r["sections"]["selected"]["parties"][0]["entries"][1]["entry_id"] = "e1"; }, kEvidence},
      {"a key twice across two suppliers of a section", [](Json& r) {
         // The added party is right in itself, its entry being its own; the only fault is id e2,
         // which s1 already holds in this section.
         r["sections"]["selected"]["parties"].push_back(party("s3", Json::array({entry("s3", "e2")})));
       }, kEvidence},
      {"a key in two sections", [](Json& r) { r["sections"]["overdue"]["parties"][0]["entries"][0]["entry_id"] = "e2"; }, ""},
      {"an empty entry id", [](Json& r) { r["sections"]["overdue"]["parties"][0]["entries"][0]["entry_id"] = ""; }, kEvidence},
  };
  // The reply is passed as a function, so a change made for one case need not reach the next.
  expectEachRefusal(cases, [] { return reply(); }, [&](const Json& r) { return failure(r, noWindow); });
  // A window sent must come back; one supplier asked: his echo, and every party his.
  const pd::Request window{u"20240331"_s, u"co-1"_s, u"20240401"_s, std::nullopt, u"20240430"_s};
  // The reply's window ends on 20240430 as asked but starts on 20240331 instead of 20240401; one
  // wrong end is enough.
  EXPECT_EQ(failure(reply(), window), QString::fromUtf8(kMatch)) << "the server's window is not the one asked";
  Json r = reply();
  r["selections"]["from_ymd"] = "20240401";
  EXPECT_EQ(failure(r, window), QString());
  const pd::Request his{u"20240331"_s, u"co-1"_s, std::nullopt, u"s1"_s, std::nullopt};
  r = reply();
  // With the echo put right the reply gets past the selection check, so the refusal comes from the
  // party of s2 in the overdue section.
  r["selections"]["ledger_guid"] = "s1";
  EXPECT_EQ(failure(r, his), QString::fromUtf8(kSupplier)) << "s2's party in his answer";
  // The request: keys in order, absent ones left out.
  EXPECT_EQ(pd::request(noWindow).dump(), R"({"company_guid":"co-1","as_on":"20240331"})");
  // Compared as text, so the order of the keys counts too. The supplier is written last, although
  // the request holds him before the window's end.
  const Json full = pd::request({u"20240331"_s, u"co-1"_s, u"20240401"_s, u"s1"_s, u"20240430"_s});
  EXPECT_EQ(full.dump(), R"({"company_guid":"co-1","as_on":"20240331","from_ymd":"20240401","to_ymd":"20240430","ledger_guid":"s1"})");
}

}  // namespace payables_payments_due_test
