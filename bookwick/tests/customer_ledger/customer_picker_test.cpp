// The customer picker over a scripted subjects call: a list fails whole for one foreign or company-less row,
// cash and bank ledgers and blank GUIDs are never listed, and the search matches in any case and anywhere.
#include "final/customer_analysis/ledger/customer_picker.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace customer_picker_test {

using testing_support::run;

// A null company leaves the company_guid key out, which is how a row without a company is made. An
// empty ledger still writes ledger_guid as a blank string, so a test for a missing ledger key has
// to erase it afterwards.
Json party(const char* name, const char* ledger, const char* company = "co-1", const char* kind = "customer") {
  Json r{{"customer", name}, {"ledger_guid", ledger}, {"customer_kind", kind}};
  if (company) r["company_guid"] = company;
  return r;
}

QStringList names(const CustomerPickerState& p) {
  QStringList out;
  for (const CustomerPickerRow& r : p.shown()) out << r.name;
  return out;
}

// The route captures this harness by address and reads reply when a call arrives, not when the
// route is made. Set reply before open(); changing it later changes what the next read gets.
struct Picker {
  Json reply;
  std::vector<Json> asked;
  CustomerPickerState state;
  void open() {
    state.open(u"co-1"_qs, u"Sahyadri"_qs, makeCallRoute([this](QString name, Json q) -> QCoro::Task<Json> {
                 EXPECT_EQ(name, u"getFinalQuestionSubjects"_qs);
                 // The question is recorded before the answer is given, so asked counts the reads
                 // even when the list then fails.
                 asked.push_back(q);
                 co_return Json(reply);
               }),
               false);
    // The scripted call answers at once: the read has settled when open() returns.
    QCoreApplication::processEvents();
  }
};

TEST(CustomerPickerCases, OneForeignRowFailsTheWholeList) {
  // Each reply holds an acceptable Apex row or breaks the shape itself, so a picker that merely
  // dropped the bad row would still show Apex and fail the test. The blank reason counts as a
  // reason.
  const std::vector<std::pair<const char*, Json>> failing = {
      {"another company", Json{{"rows", {party("Apex", "l-1"), party("Other", "l-9", "co-2")}}}},
      {"no company", Json{{"rows", {party("Apex", "l-1"), party("Lost", "l-8", nullptr)}}}},
      {"a reason", Json{{"rows", {party("Apex", "l-1")}}, {"unavailable_reason", ""}}},
      {"rows not a list", Json{{"rows", "Apex"}}},
      {"a non-map item is an empty map: no company", Json{{"rows", {party("Apex", "l-1"), 7}}}},
  };
  for (const auto& [name, reply] : failing) {
    SCOPED_TRACE(name);
    Picker p;
    p.reply = reply;
    p.open();
    EXPECT_TRUE(p.state.failed());
    EXPECT_TRUE(p.state.shown().empty());
  }
  Picker ok;
  // An explicit null reason is the counterpart of the blank one above: null means that the list is
  // available.
  ok.reply = Json{{"rows", {party("Apex", "l-1")}}, {"unavailable_reason", nullptr}};
  ok.open();
  EXPECT_FALSE(ok.state.failed());
  ASSERT_EQ(ok.asked.size(), 1u);
  EXPECT_EQ(ok.asked[0], (Json{{"questionId", "sales.items.top_for_customer"}, {"companyGuid", "co-1"}}));
}

TEST(CustomerPickerCases, CashBankAndBlankLedgersAreNeverListedAndTheSearchMatchesAnywhere) {
  Picker p;
  p.reply = Json{{"rows",
                  {party("Apex Traders", "l-1"), party("Cash", "l-2", "co-1", "cash_bank"), party("No Ledger", ""),
                   party("Bharat Steel", "l-3"), party("Metro Apex", "l-4")}}};
  // "No Ledger" has a blank GUID and this row has no GUID key at all; both must be left out
  // without failing the list.
  Json missing = party("Missing", "l-5");
  missing.erase("ledger_guid");
  p.reply["rows"].push_back(missing);
  p.open();
  EXPECT_EQ(names(p.state), (QStringList{u"Apex Traders"_qs, u"Bharat Steel"_qs, u"Metro Apex"_qs}));
  EXPECT_EQ(p.state.rowAt(0).value(u"ledger_guid"_qs).toString(), u"l-1"_qs) << "the server's row comes back whole";
  EXPECT_EQ(p.state.rowAt(0).value(u"customer_kind"_qs).toString(), u"customer"_qs);
  // The typed text is not trimmed, so a space counts: " apex" is found inside "Metro Apex" but not
  // at the start of "Apex Traders", and "apex " the other way round.
  const std::vector<std::pair<QString, QStringList>> searches = {
      {u"APEX"_qs, {u"Apex Traders"_qs, u"Metro Apex"_qs}},
      {u"apex"_qs, {u"Apex Traders"_qs, u"Metro Apex"_qs}},
      {u"eel"_qs, {u"Bharat Steel"_qs}},
      {u" apex"_qs, {u"Metro Apex"_qs}},
      {u"apex "_qs, {u"Apex Traders"_qs}},
      {u"zzz"_qs, {}},
      {u""_qs, {u"Apex Traders"_qs, u"Bharat Steel"_qs, u"Metro Apex"_qs}},
  };
  for (const auto& [typed, wanted] : searches) {
    // Each search filters the whole list and not the previous result: after "zzz" leaves nothing,
    // the blank search brings all three names back.
    p.state.searchEdited(typed);
    EXPECT_EQ(names(p.state), wanted) << typed.toStdString();
  }
}

TEST(CustomerPickerCases, TryAgainReadsAgainAfterAFailure) {
  Picker p;
  p.reply = Json{{"rows", {party("Other", "l-9", "co-2")}}};
  p.open();
  ASSERT_TRUE(p.state.failed());
  // The state still holds the route from open(), and that route now answers with this good reply.
  p.reply = Json{{"rows", {party("Apex", "l-1")}}};
  run(p.state.reload());
  EXPECT_FALSE(p.state.failed());
  EXPECT_EQ(names(p.state), QStringList{u"Apex"_qs});
}

}  // namespace customer_picker_test
