// The sales-bill call and its reply check: the stand-in builds the reply from the vouchers a sync stored
// (party line, breakup with TDS, items cut to the limit, the recorded particulars), answers "unavailable"
// outside the dates asked and bends its reply on demand; the check refuses each kind of unfit reply with its
// sentence, and the call sends what it should.
#include "core/errors.h"
#include "kits/qb/final_question_api.h"
#include "kits/qb/sales_bill_snapshot_api.h"
#include "tests/sales_bill/sales_bill_cloud.h"

#include <QElapsedTimer>
#include <functional>
#include <gtest/gtest.h>

namespace sales_bill_snapshot_api_test {

using namespace sales_bill_cloud;

// The voucher id is the company id with a suffix. The two are compared as whole strings, and the
// checks in the first half need no stored books, only the reply built below.
const QString kCompany = QStringLiteral("c0ffee00-0000-4a5b-8c6d-0123456789ab");
const QString kVoucher = QStringLiteral("c0ffee00-0000-4a5b-8c6d-0123456789ab-00000042");

// Both ends of the range are the same day, so a reply fits only when its from_date and to_date
// both echo that day.
SalesBillSnapshotScope scopeOf(QDate day) { return {kCompany, kVoucher, day, day}; }

// A reply that fits scopeOf(2024-04-15): three of twelve items.
Json fittingReply() {
  // Each row repeats the company and voucher ids because the check ties every item to the request
  // by itself, not through the bill. Entry ids are text: "1", "2", "3".
  Json rows = Json::array();
  for (int i = 1; i <= 3; ++i)
    rows.push_back({{"company_guid", json::toStd(kCompany)},
                    {"voucher_guid", json::toStd(kVoucher)},
                    {"inventory_entry_id", std::to_string(i)},
                    {"item_amount", 1000.0}});
  // The figures agree with one another: 3 rows, shown_count 3, total_count 12, so has_more is true
  // and next_limit has to be there. Keep them in step when editing, since each case below relies
  // on its own change being the only thing wrong.
  return Json{{"page_id", "sales.bill_snapshot"},
              {"selections",
               {{"company_guid", json::toStd(kCompany)},
                {"voucher_guid", json::toStd(kVoucher)},
                {"from_date", "20240415"},
                {"to_date", "20240415"}}},
              {"state", "available"},
              {"sections",
               {{"bill", {{"company_guid", json::toStd(kCompany)}, {"voucher_guid", json::toStd(kVoucher)},
                          {"bill_summary", {{"final_total", 14040.0}}}}},
                {"items", {{"rows", rows}, {"has_inventory", true}, {"has_more", true}, {"total_count", 12},
                           {"shown_count", 3}, {"next_limit", 10}}}}}};
}

// The sentence validate ends with, or "" when it passes.
QString verdict(const Json& reply) {
  // Only FormatError is turned into a sentence. Any other exception leaves this function and fails
  // the test, so a crash inside the check cannot pass for a refusal.
  try {
    SalesBillSnapshotApi::validate(reply, scopeOf(QDate(2024, 4, 15)));
    return {};
  } catch (const FormatError& e) {
    return e.userMessage();
  }
}

// One row of the table: change edits a fitting reply in place, and sentence is what verdict must
// then return.
struct CheckCase {
  const char* name;
  std::function<void(Json&)> change;
  const char* sentence;  // "" passes
};

TEST(SalesBillCheck, EachUnfitReplyFailsWithItsSentence) {
  const char* mismatch = "Bill reply does not match its request";
  const char* incomplete = "Bill reply is incomplete";
  const char* detail = "Bill reply has incomplete detail";
  const char* outside = "Bill item is outside its request";
  // The item of another voucher has kVoucher with "0" appended, so a comparison of the leading
  // part alone would let it through. Error and unavailable replies pass without sections; an
  // available one needs both bill and items. Counts must be JSON integers, so 3.0 and "3" both get
  // the detail sentence.
  const CheckCase cases[] = {
      {"fits", [](Json&) {}, ""},
      {"dashed echo date", [](Json& r) { r["selections"]["from_date"] = "2024-04-15"; }, mismatch},
      {"echo date as a number", [](Json& r) { r["selections"]["to_date"] = 20240415; }, mismatch},
      {"another page", [](Json& r) { r["page_id"] = "sales.latest_bill"; }, mismatch},
      {"no selections", [](Json& r) { r.erase("selections"); }, mismatch},
      {"an unknown state", [](Json& r) { r["state"] = "ready"; }, mismatch},
      {"error without sections", [](Json& r) { r["state"] = "error"; r.erase("sections"); }, ""},
      {"unavailable without sections", [](Json& r) { r["state"] = "unavailable"; r.erase("sections"); }, ""},
      {"no sections.items", [](Json& r) { r["sections"].erase("items"); }, incomplete},
      {"bill not an object", [](Json& r) { r["sections"]["bill"] = Json::array(); }, incomplete},
      {"has_more without next_limit", [](Json& r) { r["sections"]["items"].erase("next_limit"); }, detail},
      {"no more, no next_limit",
       [](Json& r) {
         // next_limit is required only while has_more is true. The case before this one drops the
         // key and leaves has_more set, which fails; here both change and the reply passes.
         r["sections"]["items"]["has_more"] = false;
         r["sections"]["items"].erase("next_limit");
       },
       ""},
      {"total_count 3.0", [](Json& r) { r["sections"]["items"]["total_count"] = 3.0; }, detail},
      {"shown_count as text", [](Json& r) { r["sections"]["items"]["shown_count"] = "3"; }, detail},
      {"bill of another voucher", [](Json& r) { r["sections"]["bill"]["voucher_guid"] = "x"; }, detail},
      {"no bill_summary", [](Json& r) { r["sections"]["bill"].erase("bill_summary"); }, detail},
      {"rows missing on a bill without stock",
       [](Json& r) {
         // A bill without stock still has to carry rows, as an empty array; leaving the key out is
         // refused even though there is nothing to list.
         r["sections"]["items"]["has_inventory"] = false;
         r["sections"]["items"].erase("rows");
       },
       detail},
      {"an item of another voucher",
       [](Json& r) { r["sections"]["items"]["rows"][1]["voucher_guid"] = json::toStd(kVoucher + QStringLiteral("0")); },
       outside},
      {"a null entry id", [](Json& r) { r["sections"]["items"]["rows"][2]["inventory_entry_id"] = nullptr; }, outside},
      {"an item that is no object", [](Json& r) { r["sections"]["items"]["rows"][0] = 7; }, outside},
  };
  for (const CheckCase& c : cases) {
    // Built anew for each case, because change edits the reply in place and one case's damage
    // would otherwise carry into the next.
    Json reply = fittingReply();
    c.change(reply);
    EXPECT_EQ(verdict(reply), QString::fromUtf8(c.sentence)) << c.name;
  }
}

TEST(SalesBillCheck, ScopesCompareByTheirFourValues) {
  const SalesBillSnapshotScope a = scopeOf(QDate(2024, 4, 15));
  EXPECT_TRUE(a.sameAs(scopeOf(QDate(2024, 4, 15))));
  SalesBillSnapshotScope b = a;
  // Only one end of the range moves, so sameAs has to compare toDate and not just the start.
  b.toDate = QDate(2024, 4, 16);
  EXPECT_FALSE(a.sameAs(b));
  // Back to an equal copy first, so that the voucher id is the only difference in the next
  // comparison.
  b = a;
  b.voucherGuid += QLatin1Char('1');
  EXPECT_FALSE(a.sameAs(b));
  // Compared as text, so key names, their order and the undashed dates are all fixed. These are
  // the snake_case names the reply echoes under selections; the call's own arguments use
  // camelCase.
  EXPECT_EQ(json::dump(a.selections()),
            QByteArray(R"({"company_guid":")") + kCompany.toUtf8() + R"(","voucher_guid":")" + kVoucher.toUtf8() +
                R"(","from_date":"20240415","to_date":"20240415"})");
  // The year is not padded: 9 March 987 gives seven characters, "9870309", with month and day
  // still two digits each.
  EXPECT_EQ(salesBillYmd(QDate(987, 3, 9)), QStringLiteral("9870309"));
}

TEST(SalesBillCheck, TheCallSendsItsMapInOrderWithThreeItemsUnlessAsked) {
  QList<QPair<QString, Json>> sent;
  // The route writes into sent by reference, so sent is declared before the api and outlives it.
  // Name and args are taken by value, which keeps them alive inside the coroutine.
  SalesBillSnapshotApi api(makeCallRoute([&](QString name, Json args) -> QCoro::Task<Json> {
    sent.append({name, args});
    co_return fittingReply();
  }));
  const Json reply = testing_support::run(api.load(scopeOf(QDate(2024, 4, 15))));
  EXPECT_EQ(json::string(reply, "state"), QStringLiteral("available"));
  // The first load names no limit and must send 3; this one passes 10 and must send that number
  // unchanged.
  testing_support::run(api.load(scopeOf(QDate(2024, 4, 15)), 10));
  ASSERT_EQ(sent.size(), 2);
  EXPECT_EQ(sent[0].first, QStringLiteral("getFinalSalesBillSnapshot"));
  EXPECT_EQ(json::dump(sent[0].second),
            QByteArray(R"({"companyGuid":")") + kCompany.toUtf8() + R"(","voucherGuid":")" + kVoucher.toUtf8() +
                R"(","fromDate":"20240415","toDate":"20240415","itemLimit":3})");
  EXPECT_EQ(sent[1].second["itemLimit"], 10);

  // A reply that is no object, and one for another day, fail the load.
  SalesBillSnapshotApi list(makeCallRoute([](QString, Json) -> QCoro::Task<Json> { co_return Json::array(); }));
  EXPECT_THROW(testing_support::run(list.load(scopeOf(QDate(2024, 4, 15)))), FormatError);
  // This api's route answers with the 15 April reply whatever is asked, so a request for the 16th
  // fails on the echoed dates.
  EXPECT_THROW(testing_support::run(api.load(scopeOf(QDate(2024, 4, 16)))), FormatError);
}

TEST(SalesBillCheck, AQuestionApiReadsTheBillThroughItsOwnRoute) {
  QStringList names;
  auto question = std::make_shared<const FinalQuestionApi>(makeCallRoute([&](QString name, Json args) -> QCoro::Task<Json> {
    // A missing itemLimit would be recorded as ":-1", so the comparison below also catches a call
    // that sends no limit.
    names << name + QLatin1Char(':') + QString::number(args.value("itemLimit", -1));
    co_return fittingReply();
  }));
  const Json reply = testing_support::run(salesBillSnapshot(question, scopeOf(QDate(2024, 4, 15))));
  EXPECT_EQ(json::string(reply, "state"), QStringLiteral("available"));
  // The loader shares the question api's route, so its call lands in the same list, with the limit
  // it was given.
  const SalesBillLoader loader = salesBillLoaderOver(question);
  testing_support::run(loader->load(scopeOf(QDate(2024, 4, 15)), 10));
  EXPECT_EQ(names, (QStringList{"getFinalSalesBillSnapshot:3", "getFinalSalesBillSnapshot:10"}));

  // A dashboard's API that answers its screens' calls itself still reads the bill on its own road.
  class ScreensElsewhere : public FinalQuestionApi {
   public:
    using FinalQuestionApi::FinalQuestionApi;
    // Throws on purpose: if the bill were read through customerRpc, the load below would fail with
    // this refusal.
    QCoro::Task<Json> customerRpc(QString, Json) const override { throw RefusalError(QStringLiteral("screens only")); }
  };
  names.clear();
  // Built over the same route as question, so the recorder above sees its call. The list was
  // cleared first, leaving exactly one entry to expect.
  auto dashboard = std::make_shared<const ScreensElsewhere>(question->requestRoute());
  testing_support::run(salesBillSnapshot(dashboard, scopeOf(QDate(2024, 4, 15))));
  EXPECT_EQ(names, (QStringList{"getFinalSalesBillSnapshot:3"}));
}

// ---- the stand-in --------------------------------------------------------------------------------------

class SalesBillStandin : public SalesBillCloud {
 protected:
  // The cases compare replies with these names, and an empty one would make such a comparison
  // meaningless. A failed ASSERT here keeps the case's body from running.
  void SetUp() override {
    uploadBills();
    ASSERT_FALSE(customer.isEmpty());
    ASSERT_FALSE(salesLedger.isEmpty());
  }
  SalesBillSnapshotScope scope(const QString& voucher) const { return {company, voucher, billDay, billDay}; }
  // Through the client's own call and check.
  Json load(const QString& voucher, int limit = 3) {
    // The api object is a temporary that lives until the end of the full expression, so it is
    // still there while run waits for the load.
    return run(SalesBillSnapshotApi().load(scope(voucher), limit));
  }
  QString loadFailure(const QString& voucher) {
    try {
      load(voucher);
      return {};
    } catch (const VelmoraError& e) {
      return e.userMessage();
    }
  }
};

TEST_F(SalesBillStandin, ABillIsItsPartyLineWithTheOtherLinesAsBreakupAndItsItemsCutToTheLimit) {
  const Json reply = load(kTdsBill());
  EXPECT_EQ(reply["selections"]["from_date"], json::toStd(billDay.toString(QStringLiteral("yyyyMMdd"))));
  const Json& bill = reply["sections"]["bill"];
  EXPECT_EQ(bill["voucher_root"], "Sales");
  EXPECT_EQ(bill["voucher_number"], "SB/24-25/0412");
  const Json& s = bill["bill_summary"];
  EXPECT_EQ(s["final_total"], kTdsTotal);
  // ASSERT rather than EXPECT, because the next lines index into the array and must not run when
  // it is short.
  ASSERT_EQ(s["lines"].size(), 3u);
  EXPECT_EQ(s["lines"][0]["ledger"], json::toStd(salesLedger));
  EXPECT_EQ(s["lines"][0]["amount"], 12000.0);
  EXPECT_EQ(s["lines"][0]["effect"], "add");
  EXPECT_EQ(s["show_before_tds_tcs"], true);
  // The total before withholding is 14160; the 120 of TDS is kept out of the three breakup lines
  // and listed on its own with the effect "less".
  EXPECT_EQ(s["total_before_tds_tcs"], 14160.0);
  ASSERT_EQ(s["withholding_lines"].size(), 1u);
  EXPECT_EQ(s["withholding_lines"][0]["ledger"], "TDS Receivable");
  EXPECT_EQ(s["withholding_lines"][0]["amount"], 120.0);
  EXPECT_EQ(s["withholding_lines"][0]["effect"], "less");
  EXPECT_EQ(s["withholding_lines"][0]["withholding"]["kind"], "TDS");

  EXPECT_EQ(bill["counterparty_kind"], "customer");
  EXPECT_EQ(bill["billing"]["name"], json::toStd(customer));
  EXPECT_EQ(bill["billing"]["ledger_guid"], json::toStd(customerGuid));
  EXPECT_EQ(bill["billing"]["customer_kind"], "customer");
  // The ledger's address lines read as one text.
  std::string address;
  // Builds the expected text from the ledger's last mailing entry, joining its lines with a comma
  // and a space: "A" and "B" become "A, B".
  for (const sb::Ledger& l : smallBooks().ledgers)
    if (qs(l.name) == customer && !l.mailingDetails.empty())
      for (const std::string& line : l.mailingDetails.back().addressLines) address += (address.empty() ? "" : ", ") + line;
  // Without this, a ledger lacking an address would match an empty address in the reply and prove
  // nothing.
  ASSERT_FALSE(address.empty());
  EXPECT_EQ(bill["billing"]["address"], address);
  EXPECT_EQ(bill["has_named_consignee"], true);
  EXPECT_EQ(bill["consignee"]["place"], "Bhiwandi");
  EXPECT_EQ(bill["recorded_voucher"]["reference"], "PO-778");
  EXPECT_EQ(bill["recorded_voucher"]["is_eway_bill_applicable"], "1");
  EXPECT_EQ(bill["recorded_voucher"]["is_delivery_same_consignee"], nullptr);
  ASSERT_EQ(bill["batch_allocations"].size(), 1u);
  EXPECT_EQ(bill["batch_allocations"][0]["batch_name"], "LOT-24A");
  ASSERT_EQ(bill["bill_references"].size(), 1u);
  EXPECT_EQ(bill["bill_references"][0]["bill_credit_period"], "30 Days");
  ASSERT_EQ(bill["extra_fields"].size(), 1u);
  EXPECT_EQ(bill["extra_fields"][0]["udf_value"], "Shree Logistics");
  // The unsplit entries number five: the party line, the three breakup lines and the one
  // withholding line.
  EXPECT_EQ(bill["original_ledger_entries"].size(), 5u);

  const Json& items = reply["sections"]["items"];
  EXPECT_EQ(items["rows"].size(), 3u);
  EXPECT_EQ(items["rows"][2]["stock_item_name"], "Item line 03");
  EXPECT_EQ(items["rows"][2]["item_amount"], 1000.0);
  EXPECT_EQ(items["total_count"], 12);
  EXPECT_EQ(items["shown_count"], 3);
  EXPECT_EQ(items["has_more"], true);
  EXPECT_EQ(items["next_limit"], 10);

  // Asking for more gives more, up to every line.
  const Json ten = load(kTdsBill(), 10);
  EXPECT_EQ(ten["sections"]["items"]["rows"].size(), 10u);
  // The suggested limit is capped at the item count: after 3 it is 10, after 10 it is 12, and at
  // 12 the key is gone.
  EXPECT_EQ(ten["sections"]["items"]["next_limit"], 12);
  const Json all = load(kTdsBill(), 12);
  EXPECT_EQ(all["sections"]["items"]["rows"].size(), 12u);
  EXPECT_EQ(all["sections"]["items"]["has_more"], false);
  EXPECT_FALSE(all["sections"]["items"].contains("next_limit"));
}

TEST_F(SalesBillStandin, ACreditNoteAndABillWithoutStockReadTheirOwnWay) {
  const Json note = load(kCreditNote());
  EXPECT_EQ(note["sections"]["bill"]["voucher_root"], "Credit Note");
  EXPECT_EQ(note["sections"]["bill"]["bill_summary"]["final_total"], 5900.0);
  EXPECT_EQ(note["sections"]["bill"]["bill_summary"]["lines"][0]["amount"], 5000.0);
  // A credit note's amounts read as positive and as "add", just like a sale's; voucher_root is
  // what tells the two apart.
  EXPECT_EQ(note["sections"]["bill"]["bill_summary"]["lines"][0]["effect"], "add");
  EXPECT_EQ(note["sections"]["items"]["rows"][0]["item_amount"], 5000.0);
  EXPECT_EQ(note["sections"]["bill"]["bill_summary"]["show_before_tds_tcs"], false);

  const Json plain = load(kNoStock());
  const Json& items = plain["sections"]["items"];
  EXPECT_EQ(items["has_inventory"], false);
  EXPECT_EQ(items["rows"], Json::array());
  EXPECT_EQ(items["total_count"], 0);
  EXPECT_EQ(items["has_more"], false);
  // Gathers the particulars that are neither null nor empty text, then compares the whole set, so
  // a value turning up in an unexpected field fails as well.
  Json present = Json::object();
  for (const auto& [k, v] : plain["sections"]["bill"]["recorded_voucher"].items())
    if (!v.is_null() && !(v.is_string() && v.get<std::string>().empty())) present[k] = v;
  EXPECT_EQ(present, (Json{{"is_eway_bill_applicable", "1"}}));
}

TEST_F(SalesBillStandin, OutsideItsDatesOrNotABillTheReplyIsUnavailable) {
  const auto state = [&](const QString& voucher, QDate from, QDate to) {
    // A missing state becomes an empty string, which matches neither expected word. An unavailable
    // reply passes the check, so these loads return instead of throwing.
    return json::string(run(SalesBillSnapshotApi().load({company, voucher, from, to})), "state").value_or(QString());
  };
  const QString unavailable = QStringLiteral("unavailable");
  EXPECT_EQ(state(kTdsBill(), billDay.addDays(1), billDay.addDays(30)), unavailable);
  EXPECT_EQ(state(kTdsBill(), billDay.addDays(-30), billDay.addDays(-1)), unavailable);
  // The end date is inclusive: a range closing on the bill's day finds it, while the one above,
  // closing a day earlier, does not.
  EXPECT_EQ(state(kTdsBill(), billDay.addDays(-30), billDay), QStringLiteral("available"));
  // The last two ask for the bill's own day, so it is the voucher, not the range, that has to make
  // the reply unavailable.
  EXPECT_EQ(state(kReceipt(), billDay, billDay), unavailable);
  EXPECT_EQ(state(guid("b1119999"), billDay, billDay), unavailable);
}

TEST_F(SalesBillStandin, EachSwitchBendsTheReplyTheCheckRefuses) {
  struct Bend {
    // A pointer to the switch's member, so the loop can reset all switches and then set just this
    // one for each row.
    bool cloud_standin::SalesBillSwitches::*flag;
    const char* sentence;
  };
  const Bend bends[] = {
      {&cloud_standin::SalesBillSwitches::dashedEchoDate, "Bill reply does not match its request"},
      {&cloud_standin::SalesBillSwitches::realTotalCount, "Bill reply has incomplete detail"},
      {&cloud_standin::SalesBillSwitches::foreignItem, "Bill item is outside its request"},
  };
  for (const Bend& b : bends) {
    *switches = {};
    (*switches).*(b.flag) = true;
    EXPECT_EQ(loadFailure(kTdsBill()), QString::fromUtf8(b.sentence));
  }
  *switches = {};
  // This looks only at the form of the amount in the reply; it states no sentence from the check.
  switches->amountAsText = true;
  EXPECT_TRUE(snapshot(kTdsBill())["sections"]["bill"]["bill_summary"]["final_total"].is_string());
  *switches = {};
  switches->stateError = true;
  const Json error = load(kTdsBill());
  EXPECT_EQ(error["state"], "error");
  EXPECT_FALSE(error.contains("sections"));
}

TEST_F(SalesBillStandin, FaultsFromTheQueueReachTheCaller) {
  // A queued fault is spent on one call: this load meets the 502 page, and the later one gets the
  // slow answer and still succeeds.
  standin.queueFault(QStringLiteral("getFinalSalesBillSnapshot"), {cloud_standin::Fault::Html502});
  EXPECT_THROW(load(kTdsBill()), VelmoraError);
  standin.queueFault(QStringLiteral("getFinalSalesBillSnapshot"), {cloud_standin::Fault::Slow, 300});
  QElapsedTimer t;
  t.start();
  EXPECT_EQ(load(kTdsBill())["state"], "available");
  // Only a lower bound is checked, so a busy machine cannot fail the case by being slower.
  EXPECT_GE(t.elapsed(), 300);
}

TEST_F(SalesBillStandin, AnotherWorkspacesCompanyIsRefused) {
  // Switched after SetUp has stored the bills, so the company belongs to the earlier account. The
  // load must throw; an "unavailable" reply would not satisfy this.
  session.accountId = QStringLiteral("ws-2");
  EXPECT_THROW(load(kTdsBill()), VelmoraError);
}

}  // namespace sales_bill_snapshot_api_test
