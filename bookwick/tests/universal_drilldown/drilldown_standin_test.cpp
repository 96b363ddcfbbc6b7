// The cloud stand-in's voucher and ledger calls over the medium books synced as a sync sends them: the
// statement's lines, opening and closing are the books' own, a voucher's detail is its rows with the bills
// that settled it, the master names its groups, `limit` pages, and each switch and queued fault bends the
// reply as it says.
#include "standins/cloud/ingest/drilldown_routes.h"
#include "standins/cloud/ingest/final_master_routes.h"
#include "tests/sales_bill/sales_bill_cloud.h"
#include "tests/universal_drilldown/drilldown_books.h"
#include "tests/universal_drilldown/tally_ledger_report.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>
#include <map>
#include <set>

namespace drilldown_standin_test {

using namespace drilldown_books;
using namespace sales_bill_cloud;

std::string dayBefore(const std::string& ymd) {
  return json::toStd(QDate::fromString(qs(ymd), QStringLiteral("yyyyMMdd")).addDays(-1).toString(QStringLiteral("yyyyMMdd")));
}

struct Line {
  std::string voucher;
  sb::Paise amount = 0;
  bool operator==(const Line&) const = default;
};

// The books' own lines on a ledger in a period, in date order.
std::vector<Line> booksLines(const sb::Books& books, const std::string& ledger, const std::string& from, const std::string& to) {
  std::vector<Line> out;
  for (const sb::Voucher& v : books.vouchers)
    if (counts(v) && v.date >= from && v.date <= to)
      for (const sb::LedgerLine& l : v.ledgerLines)
        if (l.ledgerName == ledger) out.push_back({v.guid, l.amount});
  return out;
}

sb::Paise closingOf(const sb::Books& books, const std::string& ledger, const std::string& ymd) {
  const std::vector<sb::Paise> all = sb::ledgerClosings(books, ymd);
  for (size_t i = 0; i < books.ledgers.size(); ++i)
    if (books.ledgers[i].name == ledger) return all[i];
  ADD_FAILURE() << "no ledger " << ledger;
  return 0;
}

sb::Paise paiseOf(const Json& v) { return std::llround(v.get<double>() * 100.0); }

class DrilldownStandin : public SalesBillCloud {
 public:
  DrilldownStandin() {
    cloud_standin::wireRoutes(standin, routes, {"final_masters", "drilldown"});
    const sb::Books& books = mediumBooks();
    uploadBooks(books, "the medium books of seed 11", false);
    const std::string first = books.company.startingFrom;
    years = {{first, json::toStd(QDate::fromString(qs(first), QStringLiteral("yyyyMMdd")).addYears(1).addDays(-1).toString(QStringLiteral("yyyyMMdd")))},
             {json::toStd(QDate::fromString(qs(first), QStringLiteral("yyyyMMdd")).addYears(1).toString(QStringLiteral("yyyyMMdd"))),
              books.company.endingAt}};
  }

  Json call(const char* name, Json args) { return run(client->rpc(QString::fromUtf8(name), std::move(args))); }
  Json lines(const std::string& ledger, const std::string& from, const std::string& to, std::optional<int> limit = {}) {
    Json args{{"companyGuid", json::toStd(company)}, {"ledgerName", ledger}, {"fromDate", from}, {"toDate", to}};
    if (limit) args["limit"] = *limit;
    return call("getLedgerVouchers", std::move(args));
  }
  Json opening(const std::string& ledger, const std::string& from) {
    return call("getLedgerOpeningBalance", Json{{"companyGuid", json::toStd(company)}, {"ledgerName", ledger}, {"fromDate", from}});
  }
  Json detail(const std::string& voucher) {
    return call("getVoucherDetail", Json{{"companyGuid", json::toStd(company)}, {"voucherGuid", voucher}});
  }

  std::shared_ptr<cloud_standin::DrilldownSwitches> switches = routes.drilldown;
  std::vector<std::pair<std::string, std::string>> years;
};

// For a customer, a supplier, the bank, a sales ledger and a tax ledger over both years: the opening is the
// one of Tally's own ledger report, the lines are the books' lines with their sides, and the opening plus
// the lines is the report's closing.
TEST_F(DrilldownStandin, LedgerLinesOpeningAndClosingAreTheBooks) {
  const sb::Books& books = mediumBooks();
  const std::vector<std::string> ledgers = {busiestUnder(books, "Sundry Debtors"), busiestUnder(books, "Sundry Creditors"),
                                            "HDFC Bank A/c 50100012345", "Sales - GST Local", "Output CGST"};
  std::set<std::string> kinds;
  for (const std::string& ledger : ledgers)
    for (const auto& [from, to] : years) {
      SCOPED_TRACE(ledger + " " + from);
      const Json o = opening(ledger, from);
      // As Tally's own ledger report opens and closes it: a sales ledger at zero in the second year.
      const tally_ledger_report::Report tally = tally_ledger_report::of(books, ledger, from, to);
      EXPECT_EQ(paiseOf(o["opening"]), tally.opening);
      EXPECT_EQ(o["ledgerName"], ledger);  // the request echoed
      const Json reply = lines(ledger, from, to);
      ASSERT_TRUE(reply["vouchers"].is_array());
      EXPECT_FALSE(reply.contains("has_more"));
      const std::vector<Line> want = booksLines(books, ledger, from, to);
      ASSERT_GT(want.size(), 3u);
      std::vector<Line> got;
      sb::Paise sum = 0;
      std::string lastDate;
      for (const Json& l : reply["vouchers"]) {
        const sb::Paise amount = paiseOf(l["amount"]);
        got.push_back({l["voucher_guid"], amount});
        sum += amount;
        EXPECT_EQ(paiseOf(l["debit"]), amount < 0 ? -amount : 0);
        EXPECT_EQ(paiseOf(l["credit"]), amount > 0 ? amount : 0);
        EXPECT_GE(l["date"].get<std::string>(), lastDate);
        lastDate = l["date"];
        EXPECT_NE(l["particulars"], "");
        EXPECT_NE(l["particulars"], ledger);
        kinds.insert(l["voucher_kind"]);
      }
      EXPECT_EQ(got, want);
      EXPECT_EQ(paiseOf(o["opening"]) + sum, tally.closing);
    }
  // The reserved type behind each voucher's own type, in lower case ("Counter Sale" is a sales voucher).
  for (const char* k : {"sales", "receipt", "payment", "purchase"}) EXPECT_TRUE(kinds.count(k)) << k;
  for (const std::string& k : kinds) EXPECT_NE(k, "counter sale");
}

// One line's details: date, number, type, narration and the first ledger on the other side.
TEST_F(DrilldownStandin, ALineCarriesItsVoucherAndTheOtherSide) {
  const sb::Books& books = mediumBooks();
  const std::string bank = "HDFC Bank A/c 50100012345";
  const auto v = std::find_if(books.vouchers.begin(), books.vouchers.end(), [&](const sb::Voucher& x) {
    return counts(x) && x.kind == sb::VoucherKind::Receipt && x.ledgerLines.size() == 2 && x.ledgerLines[0].ledgerName == bank;
  });
  ASSERT_NE(v, books.vouchers.end());
  const Json reply = lines(bank, v->date, v->date);
  const auto line = std::find_if(reply["vouchers"].begin(), reply["vouchers"].end(),
                                 [&](const Json& l) { return l["voucher_guid"] == v->guid; });
  ASSERT_NE(line, reply["vouchers"].end());
  EXPECT_EQ((*line)["date"], v->date);
  EXPECT_EQ((*line)["voucher_number"], v->voucherNumber);
  EXPECT_EQ((*line)["voucher_type"], v->voucherType);
  EXPECT_EQ((*line)["narration"], v->narration);
  EXPECT_EQ((*line)["voucher_kind"], "receipt");
  EXPECT_EQ((*line)["particulars"], v->ledgerLines[1].ledgerName);
  EXPECT_EQ((*line)["particulars"], v->partyLedgerName);
}

// With `limit`: the first lines of the whole list, `has_more` and a larger `next_limit`; a limit that is not a
// whole number from 1 up is refused.
TEST_F(DrilldownStandin, LimitCutsTheLinesAndSaysWhatIsLeft) {
  const auto& [from, to] = years[0];
  const std::string bank = "HDFC Bank A/c 50100012345";
  const Json all = lines(bank, from, to);
  const size_t total = all["vouchers"].size();
  ASSERT_GT(total, 20u);
  const Json five = lines(bank, from, to, 5);
  ASSERT_EQ(five["vouchers"].size(), 5u);
  for (size_t i = 0; i < 5; ++i) EXPECT_EQ(five["vouchers"][i], all["vouchers"][i]);
  EXPECT_EQ(five["has_more"], true);
  EXPECT_EQ(five["next_limit"], 10);
  EXPECT_EQ(five["limit"], 5);
  const Json rest = lines(bank, from, to, int(total));
  EXPECT_EQ(rest["vouchers"], all["vouchers"]);
  EXPECT_EQ(rest["has_more"], false);
  EXPECT_TRUE(rest["next_limit"].is_null());

  for (const Json& bad : {Json(0), Json(-3), Json(2.5), Json("ten")}) {
    Json args{{"companyGuid", json::toStd(company)}, {"ledgerName", bank}, {"fromDate", from}, {"toDate", to}, {"limit", bad}};
    const ApiException e = api_test::apiFailure(client->rpc(QStringLiteral("getLedgerVouchers"), args));
    EXPECT_EQ(e.code(), QStringLiteral("invalid_request")) << bad.dump();
  }
  const ApiException e = api_test::apiFailure(client->rpc(
      QStringLiteral("getLedgerVouchers"),
      Json{{"companyGuid", json::toStd(company)}, {"ledgerName", bank}, {"fromDate", "2024-04-01"}, {"toDate", to}}));
  EXPECT_EQ(e.code(), QStringLiteral("invalid_request"));
}

// The master by GUID or by name: the groups from the top down to the ledger's, the reserved names among them;
// an unknown ledger, or none asked for, is null.
TEST_F(DrilldownStandin, MasterNamesItsGroupsFromTheTop) {
  const sb::Books& books = mediumBooks();
  const std::string customer = busiestUnder(books, "Sundry Debtors");
  const auto ledger = std::find_if(books.ledgers.begin(), books.ledgers.end(), [&](const sb::Ledger& l) { return l.name == customer; });
  for (const Json& ask : {Json{{"ledgerGuid", ledger->guid}}, Json{{"ledgerName", customer}}}) {
    Json args = ask;
    args["companyGuid"] = json::toStd(company);
    const Json m = call("getLedgerMaster", args);
    ASSERT_TRUE(m["ledger"].is_object()) << ask.dump();
    EXPECT_EQ(m["ledger"]["name"], customer);
    EXPECT_EQ(m["ledger"]["party_gstin"], ledger->partyGstin);
    EXPECT_EQ(m["groupPath"], (Json{"Current Assets", "Sundry Debtors"}));  // Tally's root is no group
    EXPECT_EQ(m["groupKinds"], (Json{"Current Assets", "Sundry Debtors"}));
    EXPECT_TRUE(m["company"].is_object());
  }
  const Json tax = call("getLedgerMaster", Json{{"companyGuid", json::toStd(company)}, {"ledgerName", "Output CGST"}});
  EXPECT_EQ(tax["groupPath"].back(), "Duties & Taxes");
  EXPECT_EQ(tax["groupPath"].front(), "Current Liabilities");
  for (const Json& ask : {Json{{"ledgerName", "No Such Ledger"}}, Json{{"ledgerGuid", "00000000-0000-0000-0000-000000000000-00000000"}},
                          Json::object()}) {
    Json args = ask;
    args["companyGuid"] = json::toStd(company);
    const Json m = call("getLedgerMaster", args);
    EXPECT_TRUE(m["ledger"].is_null()) << ask.dump();
    EXPECT_EQ(m["groupPath"], Json::array());
  }
}

// A ledger Tally deleted has no master and is not among the ledgers the pickers list; a live one is, with its
// group as the subtitle.
TEST_F(DrilldownStandin, ADeletedLedgerIsNoLongerThere) {
  Ledger gone, kept;
  gone.guid = company + QStringLiteral("-0000fe01");
  gone.name = QStringLiteral("Old Bank Charges");
  gone.parent = QStringLiteral("Indirect Expenses");
  gone.isDeleted = true;
  kept.guid = company + QStringLiteral("-0000fe02");
  kept.name = QStringLiteral("New Bank Charges");
  kept.parent = QStringLiteral("Indirect Expenses");
  run(service->syncLedgerModels({gone, kept}, company));
  EXPECT_TRUE(call("getLedgerMaster", Json{{"companyGuid", json::toStd(company)}, {"ledgerName", "Old Bank Charges"}})["ledger"].is_null());
  EXPECT_EQ(call("getLedgerMaster", Json{{"companyGuid", json::toStd(company)}, {"ledgerName", "New Bank Charges"}})["ledger"]["name"],
            "New Bank Charges");
  const Json listed = call("listFinalMasters", Json{{"companyGuid", json::toStd(company)}, {"kind", "ledger"}});
  std::map<std::string, std::string> subtitles;
  for (const Json& r : listed["rows"]) subtitles[r["label"]] = r["subtitle"];
  EXPECT_FALSE(subtitles.count("Old Bank Charges"));
  EXPECT_EQ(subtitles["New Bank Charges"], "Indirect Expenses");
  EXPECT_EQ(subtitles["HDFC Bank A/c 50100012345"], "Bank Accounts");
}

// The first sales invoice whose New Ref bill a later receipt settles, and that receipt.
std::pair<const sb::Voucher*, const sb::Voucher*> settledInvoice(const sb::Books& books) {
  std::map<std::pair<std::string, std::string>, const sb::Voucher*> raised;
  for (const sb::Voucher& v : books.vouchers) {
    if (!counts(v)) continue;
    for (const sb::LedgerLine& l : v.ledgerLines)
      for (const sb::BillRef& b : l.bills) {
        if (b.billType == "New Ref" && v.kind == sb::VoucherKind::Sales && !v.stockLines.empty())
          raised.try_emplace({l.ledgerName, b.name}, &v);
        if (b.billType == "Agst Ref" && v.kind == sb::VoucherKind::Receipt)
          if (const auto it = raised.find({l.ledgerName, b.name}); it != raised.end()) return {it->second, &v};
      }
  }
  return {nullptr, nullptr};
}

// A voucher's detail: its rows in voucher order with flags as 1 or 0, the receipt that settled its bill, its
// type's chain, the masters of its ledgers; a voucher the company lacks is "voucher_not_found".
TEST_F(DrilldownStandin, DetailIsTheVouchersRowsWithItsSettlements) {
  const sb::Books& books = mediumBooks();
  const auto [invoice, receipt] = settledInvoice(books);
  ASSERT_TRUE(invoice && receipt);
  const Json d = detail(invoice->guid);
  EXPECT_EQ(d["voucher"]["voucher_guid"], invoice->guid);
  EXPECT_EQ(d["voucher"]["company_guid"], json::toStd(company));
  EXPECT_EQ(d["voucher"]["is_invoice"], 1);
  EXPECT_EQ(d["voucher"]["is_cancelled"], 0);
  EXPECT_EQ(d["voucher"]["voucher_number"], invoice->voucherNumber);
  EXPECT_EQ(d["voucherGuid"], invoice->guid);
  ASSERT_EQ(d["ledgerEntries"].size(), invoice->ledgerLines.size());
  for (size_t i = 0; i < invoice->ledgerLines.size(); ++i) {
    EXPECT_EQ(d["ledgerEntries"][i]["ledger_name"], invoice->ledgerLines[i].ledgerName);
    EXPECT_EQ(paiseOf(d["ledgerEntries"][i]["amount"]), invoice->ledgerLines[i].amount);
    EXPECT_EQ(d["ledgerEntries"][i]["is_party_ledger"], invoice->ledgerLines[i].isPartyLedger ? 1 : 0);
    EXPECT_TRUE(d["ledgerMasters"].contains(invoice->ledgerLines[i].ledgerName));
  }
  EXPECT_FALSE(d.contains("partyLedger"));  // the party is among the masters
  ASSERT_EQ(d["inventoryEntries"].size(), invoice->stockLines.size());
  size_t batches = 0;
  for (size_t i = 0; i < invoice->stockLines.size(); ++i) {
    EXPECT_EQ(d["inventoryEntries"][i]["stock_item_name"], invoice->stockLines[i].itemName);
    EXPECT_EQ(paiseOf(d["inventoryEntries"][i]["amount"]), invoice->stockLines[i].amount);
    batches += invoice->stockLines[i].batches.size();
  }
  EXPECT_EQ(d["batchAllocations"].size(), batches);
  size_t bills = 0;
  for (const sb::LedgerLine& l : invoice->ledgerLines) bills += l.bills.size();
  EXPECT_EQ(d["billAllocations"].size(), bills);

  bool found = false;
  for (const Json& s : d["billSettlements"])
    if (s["voucher_number"] == receipt->voucherNumber && s["date"] == receipt->date) found = true;
  EXPECT_TRUE(found) << d["billSettlements"].dump();

  ASSERT_FALSE(d["voucherTypes"].empty());
  EXPECT_EQ(d["voucherTypes"].front()["name"], invoice->voucherType);
  EXPECT_EQ(d["voucherTypes"].back()["reserved_name"], "Sales");
  const std::string party = invoice->partyLedgerName;
  const auto pl = std::find_if(books.ledgers.begin(), books.ledgers.end(), [&](const sb::Ledger& l) { return l.name == party; });
  EXPECT_EQ(d["ledgerMasters"][party]["parent"], pl->parent);

  for (const auto& [co, guid] : {std::pair{json::toStd(company), std::string("00000000-0000-0000-0000-000000000000-0000dead")},
                                 std::pair{std::string("another-company"), invoice->guid}}) {
    const ApiException e = api_test::apiFailure(
        client->rpc(QStringLiteral("getVoucherDetail"), Json{{"companyGuid", co}, {"voucherGuid", guid}}));
    EXPECT_EQ(e.code(), QStringLiteral("voucher_not_found"));
  }
}

LedgerEntry entry(const std::string& ledger, double amount, bool party = false) {
  LedgerEntry e;
  e.ledgerName = qs(ledger);
  e.amount = amount;
  e.isPartyLedger = party;
  e.isDeemedPositive = amount < 0;
  return e;
}

// Cancelled, deleted and optional receipts into the bank open with their flag but count in no statement and
// no opening; a custom type's chain reaches Sales.
TEST_F(DrilldownStandin, VouchersOutOfTheBooksOpenButCountNowhere) {
  const sb::Books& books = mediumBooks();
  const std::string bank = "HDFC Bank A/c 50100012345", customer = busiestUnder(books, "Sundry Debtors");
  const std::string day = json::toStd(QDate::fromString(qs(years[1].first), QStringLiteral("yyyyMMdd")).addDays(9).toString(QStringLiteral("yyyyMMdd")));
  const Json before = lines(bank, day, day)["vouchers"], beforeCustomer = lines(customer, day, day)["vouchers"];
  QList<Voucher> extra;
  for (int i = 0; i < 3; ++i) {
    Voucher v;
    v.voucherGuid = company + QStringLiteral("-0000ff0%1").arg(i);
    v.date = qs(day);
    v.voucherType = QStringLiteral("Receipt");
    v.voucherNumber = QStringLiteral("OUT/%1").arg(i);
    v.partyLedgerName = qs(customer);
    v.isCancelled = i == 0;
    v.isDeleted = i == 1;
    v.isOptional = i == 2;
    v.ledgerEntries << entry(bank, -(1000.0 + i)) << entry(customer, 1000.0 + i, true);
    extra << v;
  }
  run(service->syncVoucherModels(extra, company));
  const char* flags[] = {"is_cancelled", "is_deleted", "is_optional"};
  for (int i = 0; i < 3; ++i) EXPECT_EQ(detail(json::toStd(extra[i].voucherGuid))["voucher"][flags[i]], 1) << flags[i];
  EXPECT_EQ(lines(bank, day, day)["vouchers"], before);
  EXPECT_EQ(lines(customer, day, day)["vouchers"], beforeCustomer);
  for (const std::string& ledger : {bank, customer}) {
    const std::string next = json::toStd(QDate::fromString(qs(day), QStringLiteral("yyyyMMdd")).addDays(1).toString(QStringLiteral("yyyyMMdd")));
    EXPECT_EQ(paiseOf(opening(ledger, next)["opening"]), closingOf(books, ledger, day)) << ledger;
  }

  const auto counter = std::find_if(books.vouchers.begin(), books.vouchers.end(),
                                    [](const sb::Voucher& v) { return v.voucherType == "Counter Sale"; });
  ASSERT_NE(counter, books.vouchers.end());
  const Json types = detail(counter->guid)["voucherTypes"];
  ASSERT_EQ(types.size(), 2u);
  EXPECT_EQ(types[0]["name"], "Counter Sale");
  EXPECT_EQ(types[0]["reserved_name"], "");
  EXPECT_EQ(types[0]["parent_guid"], types[1]["voucher_type_guid"]);
  EXPECT_EQ(types[1]["reserved_name"], "Sales");
}

// Each switch bends its replies; with none set the replies are whole again.
TEST_F(DrilldownStandin, SwitchesBendTheReplies) {
  const sb::Books& books = mediumBooks();
  const auto [invoice, receipt] = settledInvoice(books);
  ASSERT_TRUE(invoice);
  const auto& [from, to] = years[0];
  const std::string bank = "HDFC Bank A/c 50100012345";
  const Json plain = lines(bank, from, to, 3);

  switches->otherVoucherEcho = true;
  EXPECT_NE(detail(invoice->guid)["voucher"]["voucher_guid"], invoice->guid);
  *switches = {};

  switches->echoesLeftOut = true;
  const Json bare = detail(invoice->guid);
  EXPECT_FALSE(bare["voucher"].contains("voucher_guid"));
  EXPECT_FALSE(bare["voucher"].contains("company_guid"));
  EXPECT_FALSE(bare.contains("voucherGuid"));
  EXPECT_FALSE(opening(bank, from).contains("ledgerName"));
  *switches = {};

  switches->amountsAsText = true;
  const Json text = lines(bank, from, to, 3);
  for (size_t i = 0; i < 3; ++i)
    for (const char* k : {"amount", "debit", "credit"}) {
      ASSERT_TRUE(text["vouchers"][i][k].is_string());
      QString t = qs(text["vouchers"][i][k].get<std::string>());
      EXPECT_EQ(std::llround(t.remove(QLatin1Char(',')).toDouble() * 100), paiseOf(plain["vouchers"][i][k]));
    }
  const Json o = opening(bank, years[1].first);
  ASSERT_TRUE(o["opening"].is_string());
  QString openingText = qs(o["opening"].get<std::string>());
  EXPECT_TRUE(openingText.contains(QLatin1Char(','))) << o.dump();
  EXPECT_EQ(std::llround(openingText.remove(QLatin1Char(',')).toDouble() * 100), closingOf(books, bank, dayBefore(years[1].first)));
  EXPECT_TRUE(detail(invoice->guid)["ledgerEntries"][0]["amount"].is_string());
  *switches = {};

  switches->vouchersAsMap = true;
  const Json map = lines(bank, from, to, 3);
  ASSERT_TRUE(map["vouchers"].is_object());
  EXPECT_EQ(map["vouchers"]["2"], plain["vouchers"][2]);
  *switches = {};

  switches->strayElements = true;
  const Json stray = lines(bank, from, to, 3);
  ASSERT_EQ(stray["vouchers"].size(), 5u);
  EXPECT_TRUE(stray["vouchers"].front().is_number());
  EXPECT_TRUE(stray["vouchers"].back().is_string());
  const Json d = detail(invoice->guid);
  EXPECT_EQ(d["ledgerEntries"].size(), invoice->ledgerLines.size() + 2);
  EXPECT_EQ(d["inventoryEntries"].size(), invoice->stockLines.size() + 2);
  *switches = {};

  EXPECT_EQ(lines(bank, from, to, 3), plain);
}

// Faults queued for a call: Slow only delays the same reply; Html502 ends the call with the client's error.
TEST_F(DrilldownStandin, QueuedFaultsDelayOrFailTheCall) {
  const auto& [from, to] = years[0];
  const std::string bank = "HDFC Bank A/c 50100012345";
  const Json plain = lines(bank, from, to, 4);
  standin.queueFault(QStringLiteral("getLedgerVouchers"), {cloud_standin::Fault::Slow, 400});
  QElapsedTimer timer;
  timer.start();
  EXPECT_EQ(lines(bank, from, to, 4), plain);
  EXPECT_GE(timer.elapsed(), 390);

  standin.queueFault(QStringLiteral("getLedgerMaster"), {cloud_standin::Fault::Html502});
  const ApiException e = api_test::apiFailure(
      client->rpc(QStringLiteral("getLedgerMaster"), Json{{"companyGuid", json::toStd(company)}, {"ledgerName", bank}}));
  EXPECT_EQ(e.statusCode(), 502);
}

// Every call passes the company read gate: a body that is not an object is refused before the books are
// asked, and a company that another workspace holds is not read.
TEST_F(DrilldownStandin, TheReadGateRefusesABadBodyAndAnotherWorkspace) {
  for (const char* name : {"getVoucherDetail", "getLedgerMaster", "getLedgerOpeningBalance", "getLedgerVouchers", "getCompanyMeta"}) {
    const ApiException bad = api_test::apiFailure(client->rpc(QString::fromUtf8(name), Json::array({json::toStd(company)})));
    EXPECT_EQ(bad.statusCode(), 400) << name;
    EXPECT_EQ(bad.code(), QStringLiteral("invalid_request")) << name;
    EXPECT_EQ(bad.message(), QStringLiteral("The request must be a JSON object.")) << name;
  }
  session.accountId = QStringLiteral("ws-2");
  const ApiException other = api_test::apiFailure(client->rpc(QStringLiteral("getCompanyMeta"), Json{{"companyGuid", json::toStd(company)}}));
  EXPECT_EQ(other.statusCode(), 403);
  EXPECT_EQ(other.code(), QStringLiteral("company_not_in_workspace"));
}

}  // namespace drilldown_standin_test
