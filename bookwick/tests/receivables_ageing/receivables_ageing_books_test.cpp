// End to end over the medium sample books uploaded as a sync sends them: the debtors ageing answer ties to
// the books' own ledger closings to the paisa, its bands add up to its open bills for the company and for one
// debtor, a band's bills add up to the band and open their voucher, both matchings give the same net, the
// program's checks accept every reply, and another workspace's company is refused.
#include "final/receivables/ageing_reply.h"
#include "core/service_code_error.h"
#include "services/api/cloud_route.h"
#include "tests/customer_ledger/customer_books_cloud.h"

#include <gtest/gtest.h>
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
  for (int depth = 0; depth < 64 && !group.empty(); ++depth) {
    if (group == "Sundry Debtors") return true;
    std::string up;
    for (const sb::Group& g : books.groups)
      if (g.name == group) up = g.parent;
    group = up;
  }
  return false;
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
  std::int64_t onAccountSum = 0;
  for (const Json& row : customers["bills"]["export_rows"]) onAccountSum += paise(row["amount"]);
  EXPECT_EQ(onAccountSum, paise(byRefs["answer"]["totals"]["band_amounts"]["On Account"]));

  // Edges of the caller's and the bill-date clock band the same bills: the keys follow, the sums still tie.
  ageing_reply::AgeingSelection edged = s;
  edged.clock = QStringLiteral("bill_date");
  edged.edges = std::vector<std::int64_t>{45};
  const Json byEdges = ask(ageing_reply::request(edged));
  EXPECT_NO_THROW(ageing_reply::validateReply(byEdges, {edged, {}, {}, true}));
  EXPECT_EQ(byEdges["answer"]["totals"]["bands"], Json::array({"0-45", "46+", "Date not recorded", "On Account"}));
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

}  // namespace receivables_ageing_books_test
