// The reads behind the closing, party-balance and buying-and-payments answers: what each sends, and which
// replies each refuses with which sentence.
#include "core/errors.h"
#include "final/customer_questions/customer_buying_payments_api.h"
#include "final/customer_questions/ledger_closing_question.h"
#include "final/customer_questions/party_balance_api.h"
#include "tests/support/format_refusal.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>

namespace ledger_question_reads_test {

using testing_support::run;
using Edit = std::function<void(Json&)>;

// The last call's name and params are written through the raw pointers, so whatever they point at
// must outlive the route. Each call overwrites the earlier one. The reply is held in the lambda
// and returned unchanged however often the route is called.
CallRoutePtr replying(Json reply, QString* name = nullptr, Json* sent = nullptr) {
  return makeCallRoute([reply, name, sent](QString n, Json p) -> QCoro::Task<Json> {
    if (name) *name = n;
    if (sent) *sent = p;
    co_return reply;
  });
}

// ---- the ledger closing ----------------------------------------------------------------------------------

LedgerClosingAsk asOnAsk() {
  // The last two fields are the start of a period and its measure. Left empty, they make this an
  // as-on question, whose request carries three keys: company, ledger and as_on.
  return {QStringLiteral("co-1"), QStringLiteral("led-1"), QStringLiteral("20250331"), QStringLiteral("ledger.closing_as_on"),
          std::nullopt, std::nullopt};
}
// With a start and a measure set, the third field becomes the end of the period: it goes out as
// to_date, where the as-on question sends the same field as as_on.
LedgerClosingAsk periodAsk() {
  return {QStringLiteral("co-1"), QStringLiteral("led-1"), QStringLiteral("20250331"), QStringLiteral("ledger.period_debit"),
          QStringLiteral("20240401"), QStringLiteral("debit")};
}

// The question id and selections are taken from the ask, so an untouched reply passes for both
// kinds of question and a case fails only through its own edit. The identity is fixed, so the ask
// must be for co-1 and led-1.
Json closingReply(const LedgerClosingAsk& ask) {
  return Json{{"question_id", json::toStd(ask.questionId)},
              {"selections", ask.request()},
              {"state", "available"},
              {"amount", "-1500.00"},
              {"display_amount", "1500.00"},
              {"direction", "Dr"},
              {"identity", {{"company_guid", "co-1"}, {"ledger_guid", "led-1"}, {"ledger_name", "Ravi"}, {"kind", "customer"}}},
              {"basis_line", "Opening and every line."},
              {"balance_label", "Closing balance"},
              {"snapshot", {{"available", true}, {"kind", "customer"}}},
              {"full_ledger", {{"available", true}, {"kind", "customer"}}},
              {"detail_from", "20240401"}};
}

TEST(LedgerClosingReads, RequestsCarryExactlyTheirKeys) {
  // Both loads write to these two variables, so each pair of expectations has to come before the
  // next load replaces the values.
  QString name;
  Json sent;
  run(ledger_closing::load(replying(closingReply(asOnAsk()), &name, &sent), asOnAsk()));
  EXPECT_EQ(name, QStringLiteral("getFinalLedgerClosingQuestion"));
  // Comparing the dumped text holds the request to its key order as well as its keys. Sorted keys
  // would put as_on first, so Json has to keep the order of insertion here.
  EXPECT_EQ(sent.dump(), R"({"company_guid":"co-1","ledger_guid":"led-1","as_on":"20250331"})");
  run(ledger_closing::load(replying(closingReply(periodAsk()), &name, &sent), periodAsk()));
  EXPECT_EQ(name, QStringLiteral("getFinalLedgerPeriodQuestion"));
  EXPECT_EQ(sent.dump(),
            R"({"company_guid":"co-1","ledger_guid":"led-1","from_date":"20240401","to_date":"20250331","measure":"debit"})");
}

TEST(LedgerClosingReads, RefusalsAndTheirSentences) {
  const char* kSelection = "The ledger answer changed its selection.";
  const char* kIncomplete = "The ledger answer is incomplete.";
  const char* kKind = "The ledger snapshot changed its kind.";
  const char* kScope = "Select a customer and a valid period.";
  struct Case {
    const char* name;
    // Chooses which ask the reply is built from and checked against: true for the period from
    // 20240401 to 20250331, false for the single date.
    bool period;
    Edit edit;
    // Null means the reply must pass. Otherwise the whole sentence must match, so a reply refused
    // by a different rule also fails the case.
    const char* refusal;
  } cases[] = {
      {"as given", false, [](Json&) {}, nullptr},
      {"period as given", true, [](Json&) {}, nullptr},
      {"selections lack measure", true, [](Json& r) { r["selections"].erase("measure"); }, kSelection},
      {"another question id", false, [](Json& r) { r["question_id"] = "ledger.period_net"; }, kSelection},
      {"selections not a map", false, [](Json& r) { r["selections"] = "co-1"; }, kSelection},
      {"state partial", false, [](Json& r) { r["state"] = "partial"; }, kSelection},
      {"unavailable passes unchecked", false,
       [](Json& r) {
         // The new object is complete before it replaces r, so the old selections can still be
         // read on the right. Amount, identity and labels are gone and the snapshot has no kind,
         // yet the reply passes: once the question and selections match, unavailable ends the
         // checks.
         r = Json{{"question_id", "ledger.closing_as_on"}, {"selections", r["selections"]}, {"state", "unavailable"},
                  {"snapshot", {{"available", true}}}};
       },
       nullptr},
      {"a number amount", false, [](Json& r) { r["amount"] = -1500; }, "Ledger figure unavailable."},
      {"grouped display", false, [](Json& r) { r["display_amount"] = "1,500.00"; }, "Ledger figure unavailable."},
      {"direction Debit", false, [](Json& r) { r["direction"] = "Debit"; }, "Ledger direction unavailable."},
      {"no direction", false, [](Json& r) { r.erase("direction"); }, nullptr},
      {"identity of another ledger", false, [](Json& r) { r["identity"]["ledger_guid"] = "led-2"; }, kIncomplete},
      {"identity kind unknown", false, [](Json& r) { r["identity"]["kind"] = "bank"; }, kIncomplete},
      {"no balance label", false, [](Json& r) { r.erase("balance_label"); }, kIncomplete},
      {"cash-bank snapshot for a customer", false, [](Json& r) { r["snapshot"]["kind"] = "cash_bank"; }, kKind},
      {"full ledger for a supplier", false,
       [](Json& r) {
         // The identity and the full ledger both say supplier and the snapshot is switched off, so
         // no two kinds disagree. What is refused is an available full ledger on a supplier.
         r["identity"]["kind"] = "supplier";
         r["snapshot"]["available"] = false;
         r["full_ledger"]["kind"] = "supplier";
       },
       kKind},
      {"snapshot marked 1, not true", false,
       [](Json& r) {
         // Only a real true opens the door. With the number 1 the snapshot counts as closed, so
         // its cash_bank kind is not held against the customer identity, though the same mismatch
         // with true is refused above.
         r["snapshot"]["available"] = 1;
         r["snapshot"]["kind"] = "cash_bank";
       },
       nullptr},
      {"available door without detail_from", false, [](Json& r) { r.erase("detail_from"); }, kScope},
      {"detail_from after the date", false, [](Json& r) { r["detail_from"] = "20250401"; }, kScope},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const LedgerClosingAsk ask = c.period ? periodAsk() : asOnAsk();
    // A fresh reply for each case keeps one edit from leaking into the next.
    Json reply = closingReply(ask);
    c.edit(reply);
    // The check runs directly on the reply, with no route involved. A reply that passes gives an
    // empty string, which is what the null refusal is compared with.
    const QString got = formatRefusalOf([&] { ledger_closing::check(reply, ask); });
    EXPECT_EQ(got, c.refusal ? QString::fromUtf8(c.refusal) : QString());
  }
}

TEST(LedgerClosingReads, AStartAfterTheEndFailsBeforeAnyCall) {
  LedgerClosingAsk ask = periodAsk();
  // One day after the end date 20250331, the smallest step that makes the period run backwards.
  ask.fromDate = QStringLiteral("20250401");
  bool called = false;
  // The flag shows that the dates are compared before the route is used. Without it, a refusal of
  // the empty reply could be mistaken for a refusal of the period.
  const CallRoutePtr route = makeCallRoute([&called](QString, Json) -> QCoro::Task<Json> {
    called = true;
    co_return Json::object();
  });
  EXPECT_EQ(formatRefusalOf([&] { run(ledger_closing::load(route, ask)); }), QStringLiteral("Select a customer and a valid period."));
  EXPECT_FALSE(called);
  ask.fromDate = ask.date;  // one day is a period too
  EXPECT_EQ(formatRefusalOf([&] { run(ledger_closing::load(replying(closingReply(ask)), ask)); }), QString());
}

// ---- party balances --------------------------------------------------------------------------------------

const PartyBalanceScope kPayable{QStringLiteral("co-1"), QStringLiteral("20250331"), QStringLiteral("party.biggest_balance"),
                                 QStringLiteral("payable")};
// The scope still holds a side, but the request for this question leaves it out, as the expected
// text in RequestAndEnvelope shows.
const PartyBalanceScope kDebitCreditors{QStringLiteral("co-1"), QStringLiteral("20250331"),
                                        QStringLiteral("creditor.debit_balances"), QStringLiteral("payable")};

// All the keys a row is expected to have. The guid doubles as the name, and taking away the amount
// or changing the company in one row is enough to refuse the whole reply.
Json partyRow(const char* guid) {
  return Json{{"company_guid", "co-1"}, {"ledger_guid", guid}, {"ledger_name", guid}, {"display_amount", "10.00"},
              {"amount", "10.00"}, {"direction", "Cr"}};
}

// The selections repeat the request of the scope passed in, so building the reply from another
// scope is how a case gets a changed selection.
Json balances(const PartyBalanceScope& s) {
  return Json{{"selections", s.request()}, {"state", "available"}, {"rows", Json::array({partyRow("a"), partyRow("b")})}};
}

TEST(PartyBalanceReads, RequestAndEnvelope) {
  EXPECT_EQ(kPayable.request().dump(), R"({"company_guid":"co-1","as_on":"20250331","question_id":"party.biggest_balance","side":"payable"})");
  EXPECT_EQ(kDebitCreditors.request().dump(), R"({"company_guid":"co-1","as_on":"20250331","question_id":"creditor.debit_balances"})");
  struct Case {
    const char* name;
    PartyBalanceScope scope;
    // A whole reply and not an edit, because some cases wrap the balances in result or replace
    // everything around them.
    Json reply;
    const char* refusal;
  } cases[] = {
      {"plain", kPayable, balances(kPayable), nullptr},
      {"wrapped in result", kPayable, Json{{"ok", true}, {"result", balances(kPayable)}}, nullptr},
      {"result null reads the reply", kPayable, [] { Json r = balances(kPayable); r["result"] = nullptr; return r; }(), nullptr},
      {"ok false", kPayable, Json{{"ok", false}, {"result", balances(kPayable)}}, "Balance unavailable"},
      {"another side", kPayable, balances({kPayable.companyGuid, kPayable.asOn, kPayable.questionId, QStringLiteral("receivable")}),
       "Balance selection changed"},
      {"debit creditors need no side", kDebitCreditors, balances(kDebitCreditors), nullptr},
      {"another day, even unavailable", kPayable,
       Json{{"selections", {{"company_guid", "co-1"}, {"as_on", "20250330"}, {"question_id", "party.biggest_balance"},
                            {"side", "payable"}}},
            {"state", "unavailable"}},
       "Balance selection changed"},
      {"a row without amount", kPayable,
       [] { Json r = balances(kPayable); r["rows"][1].erase("amount"); return r; }(), "Balance identity is incomplete"},
      {"a row of another company", kPayable,
       [] { Json r = balances(kPayable); r["rows"][0]["company_guid"] = "co-2"; return r; }(), "Balance identity is incomplete"},
      {"a row not a map", kPayable, [] { Json r = balances(kPayable); r["rows"][0] = 3; return r; }(), "Balance identity is incomplete"},
      {"no rows passes", kPayable, [] { Json r = balances(kPayable); r.erase("rows"); return r; }(), nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QString name;
    Json sent;
    const PartyBalanceApi api(replying(c.reply, &name, &sent));
    const QString got = formatRefusalOf([&] { run(api.load(c.scope)); });
    EXPECT_EQ(got, c.refusal ? QString::fromUtf8(c.refusal) : QString());
    // Checked for refused cases too: the refusals concern the reply, so the request must already
    // have gone out in its proper form.
    EXPECT_EQ(name, QStringLiteral("getFinalPartyBalanceQuestion"));
    EXPECT_EQ(sent, c.scope.request());
  }
}

TEST(PartyBalanceReads, EvidenceHeldToItsLedger) {
  // Runs one evidence read with an edited reply and returns the refusal, empty when it passes. The
  // edit comes after the reply is complete, so it can change or remove any part.
  const auto evidence = [](Edit edit) {
    Json sel = kPayable.request();
    // Evidence repeats the balance request with the ledger added. This one extra key ties the
    // answer to the party that was opened.
    sel["ledger_guid"] = "led-1";
    Json r{{"selections", sel}, {"state", "available"}, {"parent_row", {{"company_guid", "co-1"}, {"ledger_guid", "led-1"}}}};
    edit(r);
    Json sent;
    const PartyBalanceApi api(replying(r, nullptr, &sent));
    const QString got = formatRefusalOf([&] { run(api.evidence(kPayable, QStringLiteral("led-1"))); });
    EXPECT_EQ(sent["ledger_guid"], "led-1");
    return got;
  };
  EXPECT_EQ(evidence([](Json&) {}), QString());
  EXPECT_EQ(evidence([](Json& r) { r["selections"]["ledger_guid"] = "led-2"; }), QStringLiteral("Balance evidence selection changed"));
  // The selections are still right here and only the row names another ledger, so the two places
  // are checked separately and have their own sentences.
  EXPECT_EQ(evidence([](Json& r) { r["parent_row"]["ledger_guid"] = "led-2"; }), QStringLiteral("Balance evidence identity changed"));
  EXPECT_EQ(evidence([](Json& r) { r.erase("parent_row"); }), QStringLiteral("Balance evidence identity changed"));
  // The missing row that was refused just above is accepted once the state is unavailable, since
  // there is then no evidence to belong to a ledger.
  EXPECT_EQ(evidence([](Json& r) { r.erase("parent_row"); r["state"] = "unavailable"; }), QString());
}

// ---- buying and payments ---------------------------------------------------------------------------------

Json activity(const char* day = "20250331") {
  // The closing and the bills each get their own copy of these selections, so a case can move the
  // day of the bills and leave the closing's day right.
  const Json sel{{"company_guid", "co-1"}, {"ledger_guid", "c-1"}, {"to_date", day}};
  // The sale names the customer under customer_ledger_guid, while the receipt and the bill rows
  // use ledger_guid. Every section repeats the same day, which is what the scope cases break one
  // at a time.
  return Json{{"question_id", "customer.buying_payment_activity"},
              {"company_guid", "co-1"},
              {"ledger_guid", "c-1"},
              {"as_on_date", day},
              {"tags", {{"entity", 1}, {"variable", 1}, {"answer", 1}, {"date_basis", 1}}},
              {"state", "available"},
              {"last_sale", {{"company_guid", "co-1"}, {"customer_ledger_guid", "c-1"}, {"as_on", day}}},
              {"last_receipt", {{"company_guid", "co-1"}, {"ledger_guid", "c-1"}, {"as_on", day}}},
              {"closing", {{"state", "available"}, {"display_amount", "100.00"}, {"selections", sel}}},
              {"bills",
               {{"selections", sel},
                {"rows", Json::array({{{"company_guid", "co-1"}, {"ledger_guid", "c-1"}}})},
                {"paging", {{"offset", 0}, {"limit", 10}}}}}};
}

TEST(BuyingPaymentReads, RefusalsAndTheirSentences) {
  const char* kScope = "Customer activity reply changed its scope.";
  struct Case {
    const char* name;
    Edit edit;
    // The day sent with the request. Without one, the reply's own day is accepted if it is eight
    // digits, and the sections are then held to that day.
    std::optional<QString> asOn;
    // The offset asked for. The reply always says 0, so asking for 10 is refused with no edit at
    // all.
    qint64 offset;
    const char* refusal;
  } cases[] = {
      {"as given", [](Json&) {}, QStringLiteral("20250331"), 0, nullptr},
      {"no as-on sent takes the reply's", [](Json&) {}, std::nullopt, 0, nullptr},
      {"unavailable with nothing else",
       [](Json& r) {
         // Removes the four sections but keeps the customer, day and tags, which are still checked
         // when the answer is unavailable.
         for (const char* k : {"last_sale", "last_receipt", "closing", "bills"}) r.erase(k);
         r["state"] = "unavailable";
       },
       std::nullopt, 0, nullptr},
      {"as-on not eight digits", [](Json& r) { r["as_on_date"] = "2025-03-31"; }, std::nullopt, 0, kScope},
      {"as-on other than sent", [](Json& r) { r["as_on_date"] = "20250330"; }, QStringLiteral("20250331"), 0, kScope},
      {"tags without date_basis", [](Json& r) { r["tags"].erase("date_basis"); }, std::nullopt, 0, kScope},
      {"another customer", [](Json& r) { r["ledger_guid"] = "c-2"; }, std::nullopt, 0, kScope},
      {"closing not a map", [](Json& r) { r["closing"] = "100"; }, std::nullopt, 0, "Customer activity reply is incomplete."},
      {"sale of another day", [](Json& r) { r["last_sale"]["as_on"] = "20250330"; }, std::nullopt, 0,
       "Activity dates or customer changed."},
      {"bills of another day", [](Json& r) { r["bills"]["selections"]["to_date"] = "20250330"; }, std::nullopt, 0,
       "Balance or bill scope changed."},
      {"closing amount words", [](Json& r) { r["closing"]["display_amount"] = "lots"; }, std::nullopt, 0,
       "Closing amount is unavailable."},
      {"rows not a list", [](Json& r) { r["bills"]["rows"] = Json::object(); }, std::nullopt, 0, "Bill details are incomplete."},
      {"another page offset", [](Json&) {}, std::nullopt, 10, "Bill page changed."},
      {"a page of 20", [](Json& r) { r["bills"]["paging"]["limit"] = 20; }, std::nullopt, 0, "Bill page changed."},
      {"a bill of another customer", [](Json& r) { r["bills"]["rows"][0]["ledger_guid"] = "c-2"; }, std::nullopt, 0,
       "Bill belongs to another customer."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Json reply = activity();
    c.edit(reply);
    Json sent;
    const CustomerBuyingPaymentsApi api(replying(reply, nullptr, &sent));
    const QString got = formatRefusalOf([&] { run(api.load(c.asOn, QStringLiteral("co-1"), QStringLiteral("c-1"), c.offset)); });
    EXPECT_EQ(got, c.refusal ? QString::fromUtf8(c.refusal) : QString());
    // A missing day must leave the key out altogether; a null under as_on_date would fail here.
    EXPECT_EQ(sent.contains("as_on_date"), c.asOn.has_value());
    EXPECT_EQ(sent["offset"], c.offset);
  }
}

TEST(BuyingPaymentReads, MoreBillsFollowTheFlagElseTheNextOffset) {
  // A true or false in has_more decides alone, so false wins over a next_offset of 10. The text
  // "yes" is not a flag, so next_offset decides and there is more. With neither key there is
  // nothing more.
  struct Case {
    Json paging;
    bool more;
  } cases[] = {
      {Json{{"has_more", false}, {"next_offset", 10}}, false},
      {Json{{"has_more", true}}, true},
      {Json{{"next_offset", 10}}, true},
      {Json{{"has_more", "yes"}, {"next_offset", 10}}, true},
      {Json::object(), false},
  };
  for (const Case& c : cases) {
    Json r = activity();
    r["bills"]["paging"] = c.paging;
    EXPECT_EQ(CustomerBuyingPaymentsApi::hasMore(r), c.more) << c.paging.dump();
  }
}

}  // namespace ledger_question_reads_test
