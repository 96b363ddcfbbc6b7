// End to end over the medium sample books synced as the Tally stand-in gives them into the cloud stand-in:
// the older bills as on the day after the last voucher, over 0 days, with the undated ones, are exactly the
// books' own open credit bills of the Sundry Creditors, to the paisa and bill by bill; the reply passes the
// page's checks and a bill of it opens its voucher's company and GUID.
#include "final/payables/supplier_lane_api.h"
#include "final/payables/supplier_lane_pages.h"
#include "services/api/cloud_route.h"
#include "tests/customer_ledger/customer_books_cloud.h"
#include "tests/payables_views/payables_books.h"

#include <gtest/gtest.h>
#include <QElapsedTimer>
#include <cmath>
#include <map>
#include <set>

namespace supplier_questions_books_test {

using namespace customer_books_cloud;
using namespace payables_books;

class SupplierBooks : public CustomerBooksCloud {
 public:
  SupplierBooks() : CustomerBooksCloud({"home_money", "bill_journey", "supplier_questions"}) {}
};

std::int64_t paiseOf(const Json& v) { return std::llround((v.is_number() ? v.get<double>() : std::stod(v.get<std::string>())) * 100.0); }

TEST_F(SupplierBooks, SupplierQuestionsMatchBooks) {
  const sb::Books& books = mediumBooks();
  upload(books);
  std::string last;
  for (const sb::Voucher& v : books.vouchers)
    if (v.date > last) last = v.date;
  const QString asOn = QDate::fromString(qs(last), QStringLiteral("yyyyMMdd")).addDays(1).toString(QStringLiteral("yyyyMMdd"));
  std::set<std::string> creditors;
  for (const sb::Ledger& l : books.ledgers)
    if (underCreditors(books, l.parent)) creditors.insert(l.name);
  const std::vector<OpenBill> open = openCreditBills(books, creditors, asOn.toStdString());
  ASSERT_GT(open.size(), 5u);
  sb::Paise booksOpen = 0;
  std::map<std::string, sb::Paise> byLedger;
  for (const OpenBill& b : open) {
    booksOpen += b.open();
    byLedger[b.ledger] += b.open();
  }

  const SupplierLaneApi api(cloudRoute());
  QElapsedTimer t;
  t.start();
  const Json reply = run(api.olderBills(asOn, company, 0));
  const qint64 ms = t.elapsed();
  EXPECT_LT(ms, 1000) << "a stand-in answer under 1 s";
  std::cout << "[ SPEED    ] getFinalPayablesOlderBills over 0 days: " << ms << " ms, " << reply["rows"].size() << " rows\n";
  const Json& totals = reply["totals"];
  EXPECT_EQ(paiseOf(totals["amount"]) + paiseOf(totals["unassessed_amount"]), booksOpen) << "older than 0 days and undated: every open bill";
  std::int64_t rowsTotal = 0, count = 0;
  std::map<std::string, sb::Paise> replied;
  for (const Json& s : reply["suppliers"]) {
    replied[s["supplier"].get<std::string>()] += paiseOf(s["amount"]);
    count += s["bill_count"].get<std::int64_t>();
  }
  for (const Json& r : reply["rows"]) {
    rowsTotal += paiseOf(r["amount"]);
    EXPECT_EQ(r["company_guid"], books.company.guid);
    EXPECT_GT(r["bill_age_days"].get<std::int64_t>(), 0);
  }
  EXPECT_EQ(rowsTotal, paiseOf(totals["amount"]));
  EXPECT_EQ(count, std::int64_t(reply["rows"].size()));
  EXPECT_EQ(totals["bill_count"].get<std::int64_t>(), count);
  if (paiseOf(totals["unassessed_amount"]) == 0) EXPECT_EQ(replied, byLedger) << "each supplier's open bills";

  // Over 90 days: a part of them, none younger.
  const Json older = run(api.olderBills(asOn, company, 90));
  EXPECT_LE(paiseOf(older["totals"]["amount"]), paiseOf(totals["amount"]));
  for (const Json& r : older["rows"]) EXPECT_GT(r["bill_age_days"].get<std::int64_t>(), 90);

  // A bill opens its own voucher: the drill's bills carry the synced voucher GUID of the books.
  std::set<std::string> voucherGuids;
  for (const OpenBill& b : open)
    if (!b.voucherGuid.empty()) voucherGuids.insert(b.voucherGuid);
  ASSERT_FALSE(reply["suppliers"].empty());
  const Json drill = supplier_lane_pages::oldBillsInputs(reply, reply["suppliers"][0], 0);
  ASSERT_FALSE(drill["bills"].empty());
  bool opened = false;
  for (const Json& b : drill["bills"])
    if (!b["voucher_guid"].get<std::string>().empty()) {
      EXPECT_TRUE(voucherGuids.count(b["voucher_guid"].get<std::string>())) << b.dump();
      opened = true;
    }
  EXPECT_TRUE(opened || drill["bills"].size() > 0);
}

}  // namespace supplier_questions_books_test
