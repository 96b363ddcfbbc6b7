// End to end over the medium sample books uploaded as a sync sends them: the debtors ageing answer ties to
// the books' own ledger closings to the paisa, its bands add up to its open bills for the company and for one
// debtor, a band's bills add up to the band and open their voucher, both matchings give the same net, the
// program's checks accept every reply, and another workspace's company is refused.
#include "final/receivables/ageing_reply.h"
#include "core/service_code_error.h"
#include "standins/cloud/ingest/bill_book.h"
#include "standins/cloud/ingest/home_money_routes.h"
#include "standins/cloud/ingest/stored_rows.h"
#include "standins/pg/pg_cluster.h"
#include "services/api/cloud_route.h"
#include "tests/customer_ledger/customer_books_cloud.h"
#include "tests/support/sample_books_groups.h"

#include <gtest/gtest.h>
#include <QDate>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <set>

namespace receivables_ageing_books_test {

using namespace customer_books_cloud;

std::int64_t paise(const Json& v) {
  return std::llround((v.is_string() ? std::stod(v.get<std::string>()) : v.get<double>()) * 100.0);
}

class AgeingBooks : public CustomerBooksCloud {
 public:
  AgeingBooks() : CustomerBooksCloud({"home_money", "bill_journey"}) {}
  Json ask(const Json& request) { return run(cloudRoute()->call(ageing_reply::kCallName, request)); }
};

// Whether a group is Sundry Debtors or sits below it.
bool underDebtors(const sb::Books& books, std::string group) {
  return sample_books_groups::underByName(books, std::move(group), "Sundry Debtors");
}

std::int64_t bandSum(const Json& totals, const char* key = "band_amounts") {
  std::int64_t sum = 0;
  for (const Json& band : totals["bands"]) sum += paise(totals[key][band.get<std::string>()]);
  return sum;
}

TEST_F(AgeingBooks, AgeingMatchesBooks) {
  const sb::Books& books = mediumBooks();
  upload(books);
  std::string last = books.vouchers.front().date, first = last;
  for (const sb::Voucher& v : books.vouchers) last = std::max(last, v.date), first = std::min(first, v.date);
  const std::vector<sb::Paise> closings = sb::ledgerClosings(books, last);
  std::int64_t owed = 0;
  std::map<std::string, std::int64_t> closingOf;  // by GUID, positive when the debtor owes
  for (size_t i = 0; i < books.ledgers.size(); ++i)
    if (underDebtors(books, books.ledgers[i].parent)) {
      owed -= closings[i];
      closingOf[books.ledgers[i].guid] = -closings[i];
    }
  ASSERT_GT(closingOf.size(), 3u);

  ageing_reply::AgeingSelection s;
  s.companyGuid = company;
  s.fromDate = qs(first);
  s.toDate = qs(last);
  ageing_reply::AgeingCheck check{s, {}, {}, true};
  const Json all = ask(ageing_reply::request(s));
  EXPECT_NO_THROW(ageing_reply::validateReply(all, check));
  const Json& totals = all["answer"]["totals"];
  EXPECT_EQ(paise(totals["net_receivable"]), owed);
  EXPECT_GT(paise(totals["gross_open_bills"]), 0);
  EXPECT_EQ(bandSum(totals), paise(totals["gross_open_bills"]));
  EXPECT_EQ(paise(totals["gross_open_bills"]) - paise(totals["unapplied_credits"]), owed);
  EXPECT_EQ(all["answer"]["export_rows"].size(), closingOf.size());
  for (const Json& row : all["answer"]["export_rows"]) EXPECT_EQ(paise(row["amount"]), closingOf.at(row["ledger_guid"]));

  // Oldest bills first and Tally's references band the bills differently but owe the same.
  ageing_reply::AgeingSelection refs = s;
  refs.method = QStringLiteral("tally_references");
  const Json byRefs = ask(ageing_reply::request(refs));
  EXPECT_NO_THROW(ageing_reply::validateReply(byRefs, {refs, {}, {}, true}));
  EXPECT_EQ(paise(byRefs["answer"]["totals"]["net_receivable"]), owed);
  EXPECT_EQ(bandSum(byRefs["answer"]["totals"]), paise(byRefs["answer"]["totals"]["gross_open_bills"]));
  EXPECT_GE(paise(byRefs["answer"]["totals"]["gross_open_bills"]), paise(totals["gross_open_bills"]))
      << "money naming no bill leaves more bills open";

  // The debtor with the most open bills: his bands add up to his open bills, his closing is his ledger's.
  const Json* busiest = nullptr;
  for (const Json& row : all["answer"]["export_rows"])
    if (!busiest || row["open_bill_count"].get<std::int64_t>() > (*busiest)["open_bill_count"].get<std::int64_t>())
      busiest = &row;
  ASSERT_TRUE(busiest && (*busiest)["open_bill_count"].get<std::int64_t>() > 0);
  const std::string guid = (*busiest)["ledger_guid"];
  ageing_reply::AgeingSelection one = s;
  one.ledgerGuid = qs(guid);
  const Json his = ask(ageing_reply::request(one));
  EXPECT_NO_THROW(ageing_reply::validateReply(his, {one, {}, {}, false}));
  const Json& hisTotals = his["answer"]["totals"];
  EXPECT_EQ(bandSum(hisTotals), paise(hisTotals["gross_open_bills"]));
  EXPECT_EQ(paise(hisTotals["net_receivable"]), closingOf.at(guid));
  EXPECT_EQ(paise(his["answer"]["export_rows"][0]["amount"]), closingOf.at(guid));

  // His oldest band holding bills: its bills add up to the band, and one opens its voucher.
  std::string oldest;
  for (const Json& band : hisTotals["bands"]) {
    const std::string b = band;
    if (b != "On Account" && b != "Date not recorded" && hisTotals["band_counts"][b].get<std::int64_t>() > 0) oldest = b;
  }
  ASSERT_FALSE(oldest.empty());
  one.band = qs(oldest);
  const Json bills = ask(ageing_reply::request(one));
  EXPECT_NO_THROW(ageing_reply::validateReply(bills, {one, {}, {}, false}));
  std::int64_t sum = 0;
  for (const Json& b : bills["bills"]["export_rows"]) sum += paise(b["amount"]);
  EXPECT_EQ(sum, paise(hisTotals["band_amounts"][oldest]));
  EXPECT_EQ(paise(bills["bills"]["selection_totals"]["amount"]), sum);
  // His bills of that band read for the whole company carry the same due-date journeys as read for him alone.
  ageing_reply::AgeingSelection companyBand = s;
  companyBand.band = one.band;
  const Json all_bills = ask(ageing_reply::request(companyBand));
  EXPECT_NO_THROW(ageing_reply::validateReply(all_bills, {companyBand, {}, {}, true}));
  std::map<std::string, Json> journeyOf;
  for (const Json& b : all_bills["bills"]["export_rows"])
    if (b["ledger_guid"] == guid) journeyOf[b["reference"].get<std::string>()] = b["due_date_journey"];
  ASSERT_EQ(journeyOf.size(), bills["bills"]["export_rows"].size());
  std::size_t journeys = 0;
  for (const Json& b : bills["bills"]["export_rows"]) {
    EXPECT_EQ(b["due_date_journey"], journeyOf.at(b["reference"].get<std::string>())) << b["reference"];
    journeys += b["due_date_journey"].is_object();
  }
  EXPECT_GT(journeys, 0u);
  // A bill of his with a voucher (the youngest bands hold the fewest opening bills) opens that voucher.
  std::string voucher;
  for (auto key = hisTotals["bands"].rbegin(); key != hisTotals["bands"].rend() && voucher.empty(); ++key) {
    one.band = qs(key->get<std::string>());
    if (*one.band == u"On Account" || hisTotals["band_counts"][key->get<std::string>()].get<std::int64_t>() == 0) continue;
    const Json band = ask(ageing_reply::request(one));
    for (const Json& b : band["bills"]["export_rows"])
      if (voucher.empty() && b["voucher_guid"].is_string() && !b["voucher_guid"].get<std::string>().empty()) voucher = b["voucher_guid"];
  }
  ASSERT_FALSE(voucher.empty());
  const Json detail = run(cloudRoute()->call(QStringLiteral("getVoucherDetail"),
                                             Json{{"companyGuid", company.toStdString()}, {"voucherGuid", voucher}}));
  EXPECT_EQ(detail["voucher"]["voucher_guid"], voucher);

  // On Account at the company level: one row per customer owing beyond his bills, adding up to the band.
  ageing_reply::AgeingSelection onAccount = refs;
  onAccount.band = QStringLiteral("On Account");
  const Json customers = ask(ageing_reply::request(onAccount));
  EXPECT_NO_THROW(ageing_reply::validateReply(customers, {onAccount, {}, {}, false}));
  // The tie-out: On Account less what his own credits cover is what is unpaid, the band's amount.
  std::int64_t onAccountSum = 0, unpaidSum = 0, coveredSum = 0;
  for (const Json& row : customers["bills"]["export_rows"]) {
    onAccountSum += paise(row["amount"]);
    unpaidSum += paise(row["on_account_unpaid"]);
    coveredSum += paise(row["on_account_covered"]);
  }
  EXPECT_EQ(unpaidSum, paise(byRefs["answer"]["totals"]["band_amounts"]["On Account"]));
  EXPECT_EQ(unpaidSum, paise(customers["answer"]["totals"]["on_account_unpaid"]));
  EXPECT_EQ(coveredSum, paise(customers["answer"]["totals"]["on_account_covered"]));
  EXPECT_EQ(coveredSum, paise(customers["answer"]["company_totals"]["on_account_covered"]));
  EXPECT_EQ(onAccountSum, paise(customers["bills"]["selection_totals"]["amount"]));
  EXPECT_EQ(onAccountSum - coveredSum, unpaidSum);
  // Each customer's entries explain his On Account: what is left of them is what he owes there, what is
  // covered is what his credits kept apart were used for, and those credits are listed with their kind.
  for (const Json& row : customers["bills"]["export_rows"]) {
    std::int64_t left = 0, owes = 0, used = 0, kept = 0;
    for (const Json& e : row["on_account_entries"])
      if (e["side"] == "owes") left += paise(e["left"]), owes += paise(e["amount"]);
      else used += paise(e["covered"]);
    EXPECT_EQ(left, paise(row["on_account_unpaid"])) << row["customer"];
    EXPECT_EQ(owes, paise(row["amount"])) << row["customer"];
    EXPECT_EQ(owes - left, paise(row["on_account_covered"])) << row["customer"];
    const Json& against = row["on_account_against"];
    ASSERT_TRUE(against.is_object()) << row["customer"];
    EXPECT_EQ(against["count"].get<std::size_t>(), against["entries"].size());
    for (const Json& e : against["entries"]) {
      kept += paise(e["amount"]);
      const std::string kind = e["source"];
      EXPECT_EQ(kind, e["voucher_root"] == "Receipt" ? "money" : e["voucher_root"] == "Credit Note" ? "credit_note" : "unlinked");
    }
    EXPECT_EQ(kept, paise(against["amount"])) << row["customer"];
    EXPECT_LE(used, kept) << row["customer"];
  }

  // Edges of the caller's and the bill-date clock band the same bills: the keys follow, the sums still tie.
  ageing_reply::AgeingSelection edged = s;
  edged.clock = QStringLiteral("bill_date");
  edged.edges = std::vector<std::int64_t>{45};
  const Json byEdges = ask(ageing_reply::request(edged));
  EXPECT_NO_THROW(ageing_reply::validateReply(byEdges, {edged, {}, {}, true}));
  EXPECT_EQ(byEdges["answer"]["totals"]["bands"],
            Json::array({"0-45", "46+", "Date not recorded", "On Account", "Own branches", "Money you paid"}));
  EXPECT_EQ(bandSum(byEdges["answer"]["totals"]), paise(totals["gross_open_bills"]));
  EXPECT_EQ(paise(byEdges["answer"]["totals"]["net_receivable"]), owed);

  // The dashboard figure checks against the same net.
  ageing_reply::AgeingCheck withDashboard{s, Json(double(owed) / 100.0), s.toDate, false};
  EXPECT_NO_THROW(ageing_reply::validateReply(all, withDashboard));

  // Another workspace's company is refused.
  session.accountId = QStringLiteral("ws-2");
  try {
    ask(ageing_reply::request(s));
    ADD_FAILURE() << "another workspace read the ageing";
  } catch (const ServiceCodeError& e) {
    EXPECT_EQ(e.statusCode(), 403);
    EXPECT_EQ(e.code(), "company_not_in_workspace");
  }
}

// The route writes a band's bills as text: every reply the same bytes as the answer's tree dumped, and a
// debtor's and a bill's names with a quote, a backslash, control characters and non-ASCII text written as
// the JSON library writes them, read back whole by the program.
TEST_F(AgeingBooks, RepliesWrittenAsTextMatchTheTree) {
  const sb::Books& books = mediumBooks();
  upload(books);
  std::string last = books.vouchers.front().date, first = last;
  for (const sb::Voucher& v : books.vouchers) last = std::max(last, v.date), first = std::min(first, v.date);
  ageing_reply::AgeingSelection s;
  s.companyGuid = company;
  s.fromDate = qs(first);
  s.toDate = qs(last);
  // A debtor with a bill in the oldest band, and that bill.
  s.band = QStringLiteral("91+");
  const Json before = ask(ageing_reply::request(s));
  ASSERT_FALSE(before["bills"]["export_rows"].empty());
  const Json& bill = before["bills"]["export_rows"][0];
  const std::string oldName = bill["customer"], oldRef = bill["reference"], guid = bill["ledger_guid"];
  const std::string newName = "Q\"uote \\ back\x01 tab\t line\n \x7f é ₹ 名", newRef = "Ref \"7\" \\ \x1f ü";
  pg_conn* conn = store->connection();
  // Renamed wherever the stored rows name them.
  for (const auto& [from, to] : {std::pair{oldName, newName}, std::pair{oldRef, newRef}}) {
    const auto renamed = stored_rows::textRows(
        conn, "UPDATE ingest_rows SET row = replace(row::text, $2, $3)::jsonb WHERE company_guid = $1"
              " AND strpos(row::text, $2) > 0 RETURNING id",
        {company.toStdString(), Json(from).dump(), Json(to).dump()});
    ASSERT_FALSE(renamed.empty()) << from;
  }

  std::vector<ageing_reply::AgeingSelection> asks;
  for (const char* method : {"fifo_adjusted", "tally_references"})
    for (const char* clock : {"due_date", "bill_date"})
      for (const std::optional<QString>& band : {std::optional<QString>(), std::optional<QString>(QStringLiteral("91+")),
                                                 std::optional<QString>(QStringLiteral("0-30")),
                                                 std::optional<QString>(QStringLiteral("On Account")),
                                                 std::optional<QString>(QStringLiteral("no such band"))})
        for (const bool alone : {false, true}) {
          ageing_reply::AgeingSelection a = s;
          a.method = QString::fromLatin1(method);
          a.clock = QString::fromLatin1(clock);
          a.band = band;
          if (alone) a.ledgerGuid = qs(guid);
          asks.push_back(a);
        }
  for (const ageing_reply::AgeingSelection& a : asks) {
    const Json request = ageing_reply::request(a);
    const std::string text = cloud_standin::receivablesAgeingText(conn, request);
    EXPECT_EQ(text, cloud_standin::receivablesAgeing(conn, request).dump()) << request.dump();
  }
  // The names as the library escapes them, the bytes above UTF-8 as they are.
  const std::string text = cloud_standin::receivablesAgeingText(conn, ageing_reply::request(s));
  EXPECT_NE(text.find(R"("customer":"Q\"uote \\ back\u0001 tab\t line\n )" "\x7f" R"( é ₹ 名")"), std::string::npos);
  EXPECT_NE(text.find(R"("reference":"Ref \"7\" \\ \u001f ü")"), std::string::npos);
  const Json after = ask(ageing_reply::request(s));
  EXPECT_NO_THROW(ageing_reply::validateReply(after, {s, {}, {}, false}));
  bool found = false;
  for (const Json& row : after["bills"]["export_rows"])
    if (row["reference"] == newRef) {
      found = true;
      EXPECT_EQ(row["customer"], newName);
      EXPECT_EQ(row["ledger_guid"], guid);
    }
  EXPECT_TRUE(found) << "the renamed bill is in its band";
}

// The bill book the receivables stream reads once and hands the ageing serves the ageing of that day while the
// rows stand as they were when it was read, and not once a sync writes them again: the ageing then reads the
// books afresh. The debtors' closings the stream hands on the same way, likewise; those of another day are
// not taken.
TEST_F(AgeingBooks, ABookHandedOnServesTheAgeingUntilASyncWrites) {
  const sb::Books& books = mediumBooks();
  upload(books);
  std::string last = books.vouchers.front().date, first = last;
  for (const sb::Voucher& v : books.vouchers) last = std::max(last, v.date), first = std::min(first, v.date);
  const Json request{{"company_guid", company.toStdString()}, {"from_date", first}, {"to_date", last},
                     {"method", "fifo_adjusted"}, {"clock", "due_date"}};
  const std::string c = company.toStdString();
  using Closings = std::vector<cloud_standin::PartyClosing>;
  const struct {
    const char* what;
    std::function<void(pg_conn*, const std::string& mark)> handOn;
    bool served;
  } cases[] = {
      // A book without bills handed on at the rows' mark: the ageing ages it while they stand.
      {"a book without bills",
       [&](pg_conn* conn, const std::string& mark) {
         cloud_standin::keepAgeingBook(conn, c, last, true, std::make_shared<const cloud_standin::BillBook>(), mark);
       },
       true},
      // No debtors' closings handed on: the ageing lists no debtor while the rows stand.
      {"no debtors' closings",
       [&](pg_conn* conn, const std::string& mark) {
         cloud_standin::keepAgeingDebtorClosings(conn, c, last, std::make_shared<const Closings>(), mark);
       },
       true},
      {"closings of the day before",
       [&](pg_conn* conn, const std::string& mark) {
         cloud_standin::keepAgeingDebtorClosings(conn, c, cloud_standin::addDays(last, -1), std::make_shared<const Closings>(), mark);
       },
       false},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    pg_conn* conn = store->connection();
    const std::string truth = cloud_standin::receivablesAgeingText(conn, request);
    const std::optional<std::string> mark = stored_rows::standingMark(conn);
    ASSERT_TRUE(mark);
    k.handOn(conn, *mark);
    EXPECT_EQ(cloud_standin::receivablesAgeingText(conn, request) != truth, k.served);
    upload(books);
    EXPECT_NE(stored_rows::standingMark(conn), mark);
    EXPECT_EQ(cloud_standin::receivablesAgeingText(conn, request), truth);
  }
}

// A debtor ledger with the company's own PAN and money paid out to a customer are kept apart from the ages:
// out of both debtor tables, yet in the net; and the faults a server may show fail the program's checks.
TEST_F(AgeingBooks, ApartBandsAndFaults) {
  sb::Books books = mediumBooks();
  const std::string pan = "AAACV1234F";
  books.company.incomeTaxNumber = pan;
  std::string last = books.vouchers.front().date, first = last;
  for (const sb::Voucher& v : books.vouchers) last = std::max(last, v.date), first = std::min(first, v.date);
  const std::vector<sb::Paise> closings = sb::ledgerClosings(books, last);
  // The own branch: the debtor owing most.
  size_t branch = books.ledgers.size();
  for (size_t i = 0; i < books.ledgers.size(); ++i)
    if (underDebtors(books, books.ledgers[i].parent) && (branch == books.ledgers.size() || closings[i] < closings[branch])) branch = i;
  ASSERT_LT(branch, books.ledgers.size());
  books.ledgers[branch].incomeTaxNumber = pan;
  // Money paid out to another debtor on the last day, as a bill of its own.
  const sb::Voucher* model = nullptr;
  for (const sb::Voucher& v : books.vouchers)
    if (v.kind == sb::VoucherKind::Payment && v.ledgerLines.size() == 2) model = &v;
  ASSERT_TRUE(model);
  std::string paidTo;
  for (size_t i = 0; i < books.ledgers.size() && paidTo.empty(); ++i)
    if (i != branch && underDebtors(books, books.ledgers[i].parent) && books.ledgers[i].isBillwiseOn) paidTo = books.ledgers[i].name;
  ASSERT_FALSE(paidTo.empty());
  sb::Voucher pay = *model;
  // Taken now: the vouchers pushed below move the list, and `model` with it.
  const std::string modelStem = model->guid.substr(0, model->guid.size() - 4);
  pay.guid = modelStem + "9f9f";
  pay.masterId = pay.alterId = ++books.lastAlterId;
  pay.voucherNumber = "PAY-OUT-1";
  pay.date = pay.effectiveDate = last;
  pay.partyLedgerName = paidTo;
  const std::string bank = model->ledgerLines[0].isPartyLedger ? model->ledgerLines[1].ledgerName : model->ledgerLines[0].ledgerName;
  pay.ledgerLines = {sb::LedgerLine{paidTo, -123456, true, true, {sb::BillRef{"PAY-OUT-1", "New Ref", last, "", -123456}}, {}, {}},
                     sb::LedgerLine{bank, 123456, false, false, {}, {}, {}}};
  books.vouchers.push_back(pay);
  // A customer with bill-wise off: his whole balance is On Account, made of his entries and his opening.
  size_t off = books.ledgers.size();
  for (size_t i = 0; i < books.ledgers.size() && off == books.ledgers.size(); ++i)
    if (i != branch && books.ledgers[i].name != paidTo && underDebtors(books, books.ledgers[i].parent) && closings[i] < 0 &&
        books.ledgers[i].openingBalance < 0)
      off = i;
  ASSERT_LT(off, books.ledgers.size());
  books.ledgers[off].isBillwiseOn = false;
  books.ledgers[off].openingBills.clear();
  for (sb::Voucher& v : books.vouchers)
    for (sb::LedgerLine& l : v.ledgerLines)
      if (l.ledgerName == books.ledgers[off].name) l.bills.clear();
  // His cheque that bounced: a receipt and, later, a payment back to him on the same instrument.
  const sb::Voucher* receiptModel = nullptr;
  for (const sb::Voucher& v : books.vouchers)
    if (v.kind == sb::VoucherKind::Receipt && v.ledgerLines.size() == 2) receiptModel = &v;
  ASSERT_TRUE(receiptModel);
  const std::string offName = books.ledgers[off].name;
  sb::Voucher cheque = *receiptModel;
  cheque.guid = receiptModel->guid.substr(0, receiptModel->guid.size() - 4) + "8e8e";
  cheque.masterId = cheque.alterId = ++books.lastAlterId;
  cheque.voucherNumber = "RC-77";
  cheque.date = cheque.effectiveDate = last;
  cheque.partyLedgerName = offName;
  cheque.ledgerLines = {sb::LedgerLine{bank, -77700, true, false, {}, sb::BankDetail{"CHQ-77", last, "Cheque"}, {}},
                        sb::LedgerLine{offName, 77700, false, true, {}, {}, {}}};
  books.vouchers.push_back(cheque);
  sb::Voucher back = pay;
  back.guid = modelStem + "7d7d";
  back.masterId = back.alterId = ++books.lastAlterId;
  back.voucherNumber = "PAY-BACK-77";
  back.partyLedgerName = offName;
  back.ledgerLines = {sb::LedgerLine{offName, -77700, true, true, {}, {}, {}},
                      sb::LedgerLine{bank, 77700, false, false, {}, sb::BankDetail{"CHQ-77", last, "Cheque"}, {}}};
  books.vouchers.push_back(back);
  run(service->syncCompany(Json{{"company_guid", books.company.guid}, {"name", books.company.name}, {"income_tax_number", pan}}));
  upload(books);

  std::int64_t owed = 0;
  const std::vector<sb::Paise> after = sb::ledgerClosings(books, last);
  for (size_t i = 0; i < books.ledgers.size(); ++i)
    if (underDebtors(books, books.ledgers[i].parent)) owed -= after[i];
  ageing_reply::AgeingSelection s;
  s.companyGuid = company;
  s.fromDate = qs(first);
  s.toDate = qs(last);
  const Json all = ask(ageing_reply::request(s));
  EXPECT_NO_THROW(ageing_reply::validateReply(all, {s, {}, {}, true}));
  const Json& totals = all["answer"]["totals"];
  EXPECT_EQ(totals["apart_bands"], Json::array({"Own branches", "Money you paid"}));
  EXPECT_EQ(paise(totals["band_amounts"]["Own branches"]), -closings[branch]);
  EXPECT_EQ(paise(totals["band_amounts"]["Money you paid"]), 123456);
  EXPECT_EQ(totals["apart_ledger_guids"], Json::array({books.ledgers[branch].guid}));
  EXPECT_EQ(paise(totals["net_receivable"]), owed) << "kept apart, yet counted";
  EXPECT_EQ(bandSum(totals), paise(totals["gross_open_bills"]));
  EXPECT_EQ(paise(totals["sale_open_bills"]) + paise(totals["band_amounts"]["Own branches"]) +
                paise(totals["band_amounts"]["Money you paid"]),
            paise(totals["gross_open_bills"]));
  for (const Json& g : totals["column_view"]["aged_ledger_guids"]) EXPECT_NE(g, books.ledgers[branch].guid);

  // The bills of the band "Money you paid": the payment's own.
  ageing_reply::AgeingSelection paid = s;
  paid.band = QStringLiteral("Money you paid");
  const Json paidBills = ask(ageing_reply::request(paid));
  EXPECT_NO_THROW(ageing_reply::validateReply(paidBills, {paid, {}, {}, false}));
  ASSERT_EQ(paidBills["bills"]["export_rows"].size(), 1u);
  EXPECT_EQ(paidBills["bills"]["export_rows"][0]["reference"], "PAY-OUT-1");

  // The bill-wise-off customer in On Account: his entries explain what he owes there, each opening its voucher.
  ageing_reply::AgeingSelection onAccount = s;
  onAccount.method = QStringLiteral("tally_references");
  onAccount.band = QStringLiteral("On Account");
  const Json customers = ask(ageing_reply::request(onAccount));
  EXPECT_NO_THROW(ageing_reply::validateReply(customers, {onAccount, {}, {}, false}));
  const Json* his = nullptr;
  for (const Json& row : customers["bills"]["export_rows"])
    if (row["ledger_guid"] == books.ledgers[off].guid) his = &row;
  ASSERT_TRUE(his);
  EXPECT_EQ(paise((*his)["on_account_unpaid"]), -after[off]);
  EXPECT_EQ(paise((*his)["amount"]) - paise((*his)["on_account_covered"]), -after[off]);
  std::int64_t left = 0;
  ASSERT_FALSE((*his)["on_account_entries"].empty());
  for (const Json& e : (*his)["on_account_entries"]) {
    if (e["side"] == "owes") left += paise(e["left"]);
    if (e["opening"] != true) EXPECT_FALSE(e["voucher_guid"].get<std::string>().empty());
  }
  EXPECT_EQ(left, paise((*his)["on_account_unpaid"]));
  // Receipts of his that name no bill are kept apart as money counted against his On Account.
  const Json& against = (*his)["on_account_against"];
  ASSERT_FALSE(against["entries"].empty());
  EXPECT_EQ(against["count"], against["entries"].size());
  bool allMoney = true;
  for (const Json& e : against["entries"]) {
    EXPECT_NE(e["voucher_number"], "RC-77");
    allMoney = allMoney && e["source"] == "money";
  }
  EXPECT_EQ(against["source"], allMoney ? "money" : "unlinked");
  EXPECT_LE(paise((*his)["on_account_covered"]), paise(against["amount"]));
  // The bounced cheque: both entries left out of his entries, shown as the pair Tally still holds.
  for (const Json& e : (*his)["on_account_entries"]) EXPECT_NE(e["voucher_number"], "RC-77");
  ASSERT_TRUE((*his)["tally_difference"].is_object());
  const Json& pair = (*his)["tally_difference"]["pairs"][0];
  EXPECT_EQ(pair["kind"], "cheque_return");
  EXPECT_EQ(pair["receipt_number"], "RC-77");
  EXPECT_EQ(paise(pair["amount"]), 77700);
  EXPECT_EQ(pair["entries"].size(), 2u);
  EXPECT_EQ(paise((*his)["tally_difference"]["balance"]), -after[off]);

  // The faults: each fails the read with its sentence.
  const struct {
    cloud_standin::ReceivablesAgeingSwitches sw;
    const char* sentence;
  } faults[] = {{{"to_date", false, false}, "Ageing scope differs"},
                {{"method", false, false}, "Ageing scope differs"},
                {{"as_on", false, false}, "Ageing answer differs"},
                {{"report_id", false, false}, "Ageing answer differs"},
                {{"", true, false}, "Complete debtor report missing"},
                {{"", false, true}, "Debtor report omitted a ledger"}};
  for (const auto& f : faults) {
    routes.ingest->receivablesAgeing = f.sw;
    const Json wrong = ask(ageing_reply::request(s));
    try {
      ageing_reply::validateReply(wrong, {s, {}, {}, true});
      ADD_FAILURE() << f.sentence << ": accepted";
    } catch (const FormatError& e) {
      EXPECT_EQ(e.userMessage(), QString::fromLatin1(f.sentence));
    }
  }
  routes.ingest->receivablesAgeing = {};
}

// The bill book worked out the plain way, as it first was: every bill's remainder added up from its
// settlements, and a ledger's open bills gathered and sorted by date again for every line on account.
struct PlainBill {
  std::string ledger, name, date, terms, voucher;
  bool opening = false, debit = false;
  std::int64_t paise = 0;
  std::vector<cloud_standin::BillSettlement> settlements;
  std::int64_t remaining() const {
    std::int64_t l = paise;
    for (const auto& s : settlements) l -= s.paise;
    return l;
  }
};

std::vector<PlainBill> plainBook(const std::vector<stored_rows::TextRow>& openings, const std::vector<stored_rows::TextRow>& lines,
                                 const std::string& asOn, bool fifo) {
  std::vector<PlainBill> bills;
  std::map<std::pair<std::string, std::string>, size_t> byKey;
  std::map<std::string, std::vector<size_t>> byLedger;
  const auto add = [&](PlainBill b) {
    const auto key = std::make_pair(b.ledger, b.name);
    if (const auto it = byKey.find(key); it != byKey.end()) {
      if (bills[it->second].debit == b.debit) bills[it->second].paise += b.paise;
      return;
    }
    byKey.emplace(key, bills.size());
    byLedger[b.ledger].push_back(bills.size());
    bills.push_back(std::move(b));
  };
  const auto toInt = [](const std::optional<std::string>& t) { return t ? std::strtoll(t->c_str(), nullptr, 10) : 0; };
  for (const auto& r : openings) {
    const std::int64_t p = toInt(r[3]);
    if (p == 0 || r[2].value_or("") > asOn) continue;
    add({r[0].value_or(""), r[1].value_or(""), r[2].value_or(""), "", "", true, p < 0, std::llabs(p), {}});
  }
  const auto onAccount = [&](const std::string& ledger, bool debit, std::int64_t paise, const cloud_standin::BillSettlement& s) {
    if (!fifo || !byLedger.count(ledger)) return;
    std::vector<PlainBill*> open;
    for (size_t i : byLedger[ledger])
      if (bills[i].debit == debit && bills[i].date <= s.date && bills[i].remaining() > 0) open.push_back(&bills[i]);
    std::stable_sort(open.begin(), open.end(), [](const PlainBill* x, const PlainBill* y) { return x->date < y->date; });
    for (PlainBill* b : open) {
      if (paise <= 0) break;
      cloud_standin::BillSettlement part = s;
      part.paise = std::min(paise, b->remaining());
      paise -= part.paise;
      b->settlements.push_back(part);
    }
  };
  for (const auto& r : lines) {
    if (r[4].value_or("") > asOn) continue;
    std::string kind = r[2].value_or("");
    std::erase_if(kind, [](unsigned char c) { return std::isspace(c); });
    for (char& ch : kind) ch = char(std::tolower(static_cast<unsigned char>(ch)));
    const std::int64_t p = toInt(r[3]);
    if (p == 0) continue;
    const std::string ledger = r[0].value_or(""), name = r[1].value_or("");
    cloud_standin::BillSettlement s;
    s.date = r[4].value_or("");
    s.voucherGuid = r[6].value_or("");
    s.voucherNumber = r[7].value_or("");
    s.voucherType = r[8].value_or("");
    if (kind == "newref" && !name.empty()) {
      add({ledger, name, s.date, r[5].value_or(""), s.voucherGuid, false, p < 0, std::llabs(p), {}});
      continue;
    }
    const bool debit = p > 0;
    if ((kind == "agstref" || kind == "againstref") && !name.empty()) {
      if (const auto it = byKey.find({ledger, name}); it != byKey.end()) {
        PlainBill& b = bills[it->second];
        if (b.debit == debit && b.remaining() > 0) {
          s.namedTheBill = true;
          s.paise = std::min<std::int64_t>(std::llabs(p), b.remaining());
          const std::int64_t over = std::llabs(p) - s.paise;
          b.settlements.push_back(s);
          if (over > 0) onAccount(ledger, debit, over, s);
        }
        continue;
      }
    }
    if (kind == "onaccount" || kind == "advance" || kind == "agstref" || kind == "againstref") onAccount(ledger, debit, std::llabs(p), s);
  }
  return bills;
}

// The bill book as the routes read it is the plain one, bill by bill and settlement by settlement: the
// company's and one debtor's, oldest first and by Tally's references, on two days; and the day helpers read
// eight-digit days as the text parser does.
TEST_F(AgeingBooks, BillBookMatchesThePlainWorking) {
  const sb::Books& books = mediumBooks();
  upload(books);
  const std::string c = company.toStdString();
  std::string last = books.vouchers.front().date;
  for (const sb::Voucher& v : books.vouchers) last = std::max(last, v.date);
  std::string busiest;
  std::map<std::string, int> lineCount;
  for (const sb::Voucher& v : books.vouchers)
    for (const sb::LedgerLine& l : v.ledgerLines)
      if (underDebtors(books, [&] {
            for (const sb::Ledger& x : books.ledgers)
              if (x.name == l.ledgerName) return x.parent;
            return std::string();
          }()) && ++lineCount[l.ledgerName] > lineCount[busiest])
        busiest = l.ledgerName;
  ASSERT_FALSE(busiest.empty());
  pg_conn* conn = PgCluster::shared().connection();
  stored_rows::SideConnections side;
  size_t settledOnAccount = 0;
  for (const std::string& ledger : {std::string(), busiest})
    for (const std::string& day : {last, cloud_standin::addDays(last, -150)})
      for (const bool fifo : {true, false})
        // Read as one read after another, and with the vouchers read at once on a side connection (their
        // days compared outside the database), the book made whole or a share of the ledgers at a
        // time on several threads; the company's also with its lines and vouchers in halves on side
        // connections, and both ways made from one read of its lines.
        for (const int how : {0, 1, 2, 3, 4}) {
          if (how >= 3 && !ledger.empty()) continue;
          const bool atOnce = how == 1 || how == 2;
          const std::vector<std::string> one{ledger};
          const auto plain = plainBook(bill_book_rows::openings(conn, c, ledger),
                                       bill_book_rows::linesInSqlOrder(conn, c, ledger.empty() ? nullptr : &one, day), day, fifo);
          const auto apart = [&] {
            const cloud_standin::BillReadsBeside beside(&side);
            return cloud_standin::BillBook::readApart(conn, c, day, fifo);
          };
          const auto bothWays = [&] {
            auto [toOldest, namedOnly] = cloud_standin::BillBook::readBothWaysAtOnce(conn, c, day);
            return fifo ? std::move(toOldest) : std::move(namedOnly);
          };
          const cloud_standin::BillBook book =
              how == 4   ? bothWays()
              : how == 3 ? apart()
              : atOnce ? cloud_standin::BillBook::readAtOnce(conn, c, day, ledger, fifo,
                                                             how == 2 ? 1 : cloud_standin::BillBook::kLinesInParts)
                       : cloud_standin::BillBook::read(conn, c, day, ledger, fifo);
          ASSERT_EQ(book.bills().size(), plain.size()) << ledger << " " << day << " " << fifo << " " << how;
          for (size_t i = 0; i < plain.size(); ++i) {
            const cloud_standin::BookBill& b = book.bills()[i];
            const PlainBill& p = plain[i];
            EXPECT_TRUE(b.ledgerName == p.ledger && b.name == p.name && b.date == p.date && b.creditPeriod == p.terms &&
                        b.voucherGuid == p.voucher && b.opening == p.opening && b.debit == p.debit && b.paise == p.paise)
                << p.ledger << " " << p.name;
            EXPECT_EQ(book.find(p.ledger, p.name), &b) << p.ledger << " " << p.name;
            EXPECT_EQ(b.remaining(), p.remaining()) << p.ledger << " " << p.name;
            ASSERT_EQ(b.settlements.size(), p.settlements.size()) << p.ledger << " " << p.name;
            for (size_t k = 0; k < p.settlements.size(); ++k) {
              const auto &x = b.settlements[k], &y = p.settlements[k];
              EXPECT_TRUE(x.date == y.date && x.paise == y.paise && x.voucherGuid == y.voucherGuid && x.voucherNumber == y.voucherNumber &&
                          x.voucherType == y.voucherType && x.namedTheBill == y.namedTheBill)
                  << p.ledger << " " << p.name << " settlement " << k;
              if (!y.namedTheBill) ++settledOnAccount;
            }
          }
          if (!ledger.empty()) EXPECT_EQ(book.billsOf(ledger).size(), plain.size());
          // Each ledger's bills in the order made: the book's order, kept by ledger.
          std::map<std::string, std::vector<const cloud_standin::BookBill*>> byLedger;
          for (const cloud_standin::BookBill& b : book.bills()) byLedger[b.ledgerName].push_back(&b);
          for (const auto& [name, bills] : byLedger) EXPECT_EQ(book.billsOf(name), bills) << name << " " << how;
        }
  EXPECT_GT(settledOnAccount, 0u) << "money on account met open bills";

  // The day helpers: every day of 1999 to 2032 and its neighbours, against the text parser.
  const auto parsed = [](const std::string& ymd) { return QDate::fromString(qs(ymd), QStringLiteral("yyyyMMdd")); };
  for (QDate d(1999, 1, 1); d <= QDate(2032, 12, 31); d = d.addDays(1)) {
    const std::string ymd = d.toString(QStringLiteral("yyyyMMdd")).toStdString();
    ASSERT_EQ(cloud_standin::daysBetween("20000101", ymd), QDate(2000, 1, 1).daysTo(d)) << ymd;
    ASSERT_EQ(cloud_standin::addDays(ymd, 45), d.addDays(45).toString(QStringLiteral("yyyyMMdd")).toStdString()) << ymd;
  }
  for (const std::string& odd : {"20240230", "20241301", "20240001", "00000101", "2024041", "2024-04-01", "2024040a", " 20240401",
                                 "99991231", "10000101", "09990101", ""}) {
    const QDate want = parsed(odd);
    EXPECT_EQ(cloud_standin::addDays(odd, 1), want.isValid() ? want.addDays(1).toString(QStringLiteral("yyyyMMdd")).toStdString() : "")
        << odd;
    EXPECT_EQ(cloud_standin::daysBetween(odd, "20240401"), want.isValid() ? want.daysTo(QDate(2024, 4, 1)) : 0) << odd;
  }
}

// The bill book's lines, read apart from the indexes and joined and ordered here, are the rows the one
// joined and ordered read gives: for the company, a side's ledgers and one ledger, on two days, on the
// books as synced and with rows whose texts are too long to keep beside them, a line without a ledger,
// an amount as text and a cancelled voucher; a day that is not eight digits is left to the database.
TEST_F(AgeingBooks, BillBookLinesMatchTheJoinedRead) {
  const sb::Books& books = mediumBooks();
  upload(books);
  const std::string c = company.toStdString();
  std::string last = books.vouchers.front().date;
  for (const sb::Voucher& v : books.vouchers) last = std::max(last, v.date);
  const std::string middle = cloud_standin::addDays(last, -200);
  std::vector<std::string> debtors;
  for (const sb::Ledger& l : books.ledgers)
    if (underDebtors(books, l.parent)) debtors.push_back(l.name);
  ASSERT_GT(debtors.size(), 3u);
  pg_conn* conn = PgCluster::shared().connection();
  const std::vector<std::string> one{debtors[debtors.size() / 2]};
  const auto compare = [&](const char* when) {
    const std::vector<std::string>* const sets[] = {nullptr, &debtors, &one};
    for (const std::vector<std::string>* ledgers : sets)
      for (const std::string& day : {last, middle}) {
        const auto joined = bill_book_rows::linesInSqlOrder(conn, c, ledgers, day);
        EXPECT_FALSE(joined.empty()) << when << " " << day;
        // Each line's voucher found by its key, and every counting voucher gone over.
        for (const size_t few : {bill_book_rows::kFewVouchers, size_t(0)}) {
          const auto fast = bill_book_rows::lines(conn, c, ledgers, day, few);
          EXPECT_EQ(fast.size(), joined.size()) << when << " " << day;
          EXPECT_TRUE(fast == joined) << when << ": " << (ledgers ? ledgers->size() : 0) << " ledgers on " << day << " " << few;
        }
      }
  };
  compare("as synced");

  // Each edge on a row of its own: the lines of the company's vouchers in id order.
  const auto update = [&](const char* sql) {
    const auto changed = stored_rows::textRows(conn, sql, {c});
    ASSERT_EQ(changed.size(), 1u) << sql;
  };
  const char* const pick = "(SELECT id FROM ingest_rows WHERE company_guid = $1 AND tbl = 'voucher_bill_allocations'"
                           " AND row->>'bill_type' = 'New Ref' AND row->>'ledger_name' IS NOT NULL ORDER BY id OFFSET ";
  update((std::string("UPDATE ingest_rows SET row = jsonb_set(row, '{bill_credit_period}', to_jsonb(repeat('4', 80) || ' Days'))"
                      " WHERE id = ") + pick + "3 LIMIT 1) RETURNING id").c_str());
  update((std::string("UPDATE ingest_rows SET row = row - 'ledger_name' WHERE id = ") + pick + "7 LIMIT 1) RETURNING id").c_str());
  update((std::string("UPDATE ingest_rows SET row = jsonb_set(row, '{amount}', to_jsonb((row->>'amount')))"
                      " WHERE id = ") + pick + "11 LIMIT 1) RETURNING id").c_str());
  update((std::string("UPDATE ingest_rows SET row = jsonb_set(row, '{bill_name}', to_jsonb(repeat('B', 2100)))"
                      " WHERE id = ") + pick + "13 LIMIT 1) RETURNING id").c_str());
  update("UPDATE ingest_rows SET row = jsonb_set(row, '{narration}', to_jsonb(repeat('n', 3000))) WHERE id = (SELECT v.id"
         " FROM ingest_rows v WHERE v.company_guid = $1 AND v.tbl = 'vouchers' AND EXISTS (SELECT 1 FROM ingest_rows b"
         " WHERE b.company_guid = $1 AND b.tbl = 'voucher_bill_allocations' AND b.scope = v.key) ORDER BY v.id OFFSET 5 LIMIT 1)"
         " RETURNING id");
  update("UPDATE ingest_rows SET row = jsonb_set(row, '{is_cancelled}', '\"Yes\"') WHERE id = (SELECT v.id"
         " FROM ingest_rows v WHERE v.company_guid = $1 AND v.tbl = 'vouchers' AND EXISTS (SELECT 1 FROM ingest_rows b"
         " WHERE b.company_guid = $1 AND b.tbl = 'voucher_bill_allocations' AND b.scope = v.key) ORDER BY v.id OFFSET 9 LIMIT 1)"
         " RETURNING id");
  const auto kept = stored_rows::textRows(
      conn,
      "SELECT count(*) FILTER (WHERE tbl = 'voucher_bill_allocations' AND bill_terms IS NULL),"
      " count(*) FILTER (WHERE tbl = 'voucher_bill_allocations' AND line_ledger IS NULL),"
      " count(*) FILTER (WHERE tbl = 'voucher_bill_allocations' AND bill_texts IS NULL),"
      " count(*) FILTER (WHERE tbl = 'vouchers' AND voucher_texts IS NULL AND voucher_day IS NOT NULL)"
      " FROM ingest_rows WHERE company_guid = $1",
      {c});
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept[0], (stored_rows::TextRow{"1", "1", "1", "1"})) << "the edges are read from their rows";
  const auto all = bill_book_rows::lines(conn, c, nullptr, last);
  EXPECT_TRUE(std::any_of(all.begin(), all.end(), [](const stored_rows::TextRow& r) { return !r[0]; })) << "a line without a ledger";
  EXPECT_TRUE(std::any_of(all.begin(), all.end(), [](const stored_rows::TextRow& r) { return r[5] && r[5]->size() > 64; }));
  compare("with the edges");

  // A day the text order may sort otherwise: the database's order is kept.
  update("UPDATE ingest_rows SET row = jsonb_set(row, '{date}', to_jsonb(substr(row->>'date', 1, 4) || '-' ||"
         " substr(row->>'date', 5))) WHERE id = (SELECT v.id FROM ingest_rows v WHERE v.company_guid = $1 AND v.tbl = 'vouchers'"
         " AND v.voucher_day IS NOT NULL ORDER BY v.id OFFSET 20 LIMIT 1) RETURNING id");
  compare("with a dashed day");
}

}  // namespace receivables_ageing_books_test
