// End to end over the medium sample books synced into the cloud stand-in: the outstanding screen's payables
// and receivables totals are the Sundry Creditors' and Sundry Debtors' own closings on the as-on date, and
// their ageing bands add up to those totals through the tie; the receivables page's owing and credit lists
// are the debtors' closings, ledger by ledger.
#include "screens/mobile/outstanding_detail_screen.h"
#include "screens/mobile/receivables_overview_screen.h"
#include "tests/support/sample_books_groups.h"
#include "tests/customer_ledger/customer_books_cloud.h"

#include <QTest>
#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <set>

namespace phone_details_owing_books_test {

using namespace customer_books_cloud;

struct OwingBooks : CustomerBooksCloud {
  OwingBooks() : CustomerBooksCloud({"home_money"}) {}
  void TestBody() override {}
};

std::int64_t paise(double rupees) { return std::llround(rupees * 100.0); }
std::int64_t paise(const AnalyticsSent& v) {
  if (!v || v->is_null()) return 0;
  return v->is_number() ? paise(v->get<double>()) : paise(analytics_read::sentText(v).toDouble());
}

constexpr auto under = sample_books_groups::underByName;

// Per ledger GUID, the closing of every ledger under `top` on `on` (Tally's sign: a debit below zero).
std::map<std::string, sb::Paise> closingsUnder(const sb::Books& books, const std::string& top, const std::string& on) {
  const std::vector<sb::Paise> closings = sb::ledgerClosings(books, on);
  std::map<std::string, sb::Paise> out;
  for (size_t i = 0; i < books.ledgers.size(); ++i)
    if (under(books, books.ledgers[i].parent, top)) out[books.ledgers[i].guid] = closings[i];
  return out;
}

void settle(OutstandingDetailScreenState& s) {
  for (int i = 0; i < 3000 && (s.firstLoad() || s.refreshing()); ++i) QTest::qWait(5);
}

std::int64_t bandsSum(const OutstandingDetailScreenState& s) {
  std::int64_t sum = 0;
  for (const AnalyticsBand& b : s.bands()) sum += paise(b.amount.value_or(0));
  return sum;
}

TEST(PhoneDetailsMatchBooks, OutstandingTotalsAndTheReceivablesPageAreTheBooksClosings) {
  OwingBooks cloud;
  const sb::Books& books = mediumBooks();
  cloud.upload(books);
  std::string last = books.vouchers.front().date;
  for (const sb::Voucher& v : books.vouchers) last = std::max(last, v.date);
  const QDate asOn = QDate::fromString(qs(last), QStringLiteral("yyyyMMdd"));
  const QDate from(asOn.month() > 3 ? asOn.year() : asOn.year() - 1, 4, 1);

  const auto creditors = closingsUnder(books, "Sundry Creditors", last);
  const auto debtors = closingsUnder(books, "Sundry Debtors", last);
  std::int64_t owedToSuppliers = 0, advancesToSuppliers = 0, netDebtors = 0;
  std::map<std::string, std::int64_t> owes, inCredit;
  for (const auto& [guid, c] : creditors) (c > 0 ? owedToSuppliers : advancesToSuppliers) += std::llabs(c);
  for (const auto& [guid, c] : debtors) {
    netDebtors -= c;
    if (c < 0) owes[guid] = -c;
    else if (c > 0) inCredit[guid] = c;
  }
  ASSERT_GT(owedToSuppliers, 0);
  ASSERT_GT(owes.size(), 3u);

  // The synced company over the books' period.
  class BooksOutstandingServices final : public OutstandingDetailServices {
   public:
    BooksOutstandingServices(QString company, QDate from, QDate to) : company_(std::move(company)), from_(from), to_(to) {}
    std::optional<std::pair<QString, QString>> company() override { return std::pair{company_, QStringLiteral("Sample")}; }
    std::pair<QDate, QDate> range() override { return std::pair{from_, to_}; }

   private:
    QString company_;
    QDate from_, to_;
  };
  const auto servicesFor = [&] { return std::make_shared<BooksOutstandingServices>(cloud.company, from, asOn); };

  // Payables: what is owed to suppliers in credit; the bands add up to the open bills, which less what was
  // paid on account is the net, which with the advances paid is the total.
  OutstandingDetailScreenState payables;
  payables.setServices(servicesFor());
  payables.open({{QStringLiteral("metric"), QStringLiteral("payable")}});
  settle(payables);
  ASSERT_FALSE(payables.totalMissing());
  EXPECT_EQ(paise(*payables.total()), owedToSuppliers);
  ASSERT_FALSE(payables.bandsMissing());
  ASSERT_TRUE(payables.tieShown());
  std::int64_t rowsSum = 0;
  for (const AnalyticsRow& r : payables.rows()) rowsSum += paise(r.amount.value_or(0));
  EXPECT_EQ(rowsSum, owedToSuppliers);
  const AnalyticsAgeingTie& pTie = *payables.ageingTie();
  EXPECT_EQ(bandsSum(payables), paise(pTie.grossOpenBills)) << "the bands add up to the open bills";
  EXPECT_EQ(paise(pTie.grossOpenBills) - paise(pTie.unapplied) - paise(pTie.difference), paise(pTie.net));
  EXPECT_EQ(paise(pTie.net) + paise(pTie.supplierOverpaidTotal), paise(pTie.totalOwed));
  EXPECT_EQ(paise(pTie.totalOwed), owedToSuppliers);
  EXPECT_EQ(paise(pTie.supplierOverpaidTotal), advancesToSuppliers);
  EXPECT_GT(bandsSum(payables), 0);

  // Receivables: the net of every debtor's closing; R2's bands less what was received on account is that net.
  OutstandingDetailScreenState receivables;
  receivables.setServices(servicesFor());
  receivables.open({{QStringLiteral("metric"), QStringLiteral("receivable")}});
  settle(receivables);
  ASSERT_FALSE(receivables.totalMissing());
  EXPECT_EQ(paise(*receivables.total()), netDebtors);
  ASSERT_FALSE(receivables.bandsMissing());
  ASSERT_TRUE(receivables.ageingTie());
  const AnalyticsAgeingTie& rTie = *receivables.ageingTie();
  EXPECT_GT(bandsSum(receivables), 0);
  EXPECT_EQ(bandsSum(receivables), paise(rTie.grossOpenBills)) << "the bands add up to the open bills";
  EXPECT_EQ(paise(rTie.grossOpenBills) - paise(rTie.unapplied) - paise(rTie.difference), paise(rTie.net));
  EXPECT_EQ(paise(rTie.net), netDebtors) << "R2's net is the debtors' closings";

  // The receivables page: the owing and credit lists are the debtors' closings, and its totals theirs.
  ReceivablesOverviewScreenState page;
  page.setServices(std::make_shared<ReceivablesOverviewServices>());
  page.open({{QStringLiteral("companyGuid"), cloud.company}, {QStringLiteral("companyName"), QStringLiteral("Sample")},
             {QStringLiteral("fromYmd"), from.toString(QStringLiteral("yyyyMMdd"))}, {QStringLiteral("toYmd"), qs(last)}});
  for (int i = 0; i < 3000 && page.loading(); ++i) QTest::qWait(5);
  ASSERT_TRUE(page.overview()) << page.errorText().toStdString();
  std::map<std::string, std::int64_t> shownOwing, shownCredit;
  for (const ReceivablesParty& p : page.overview()->owing) shownOwing[p.ledgerGuid.toStdString()] = paise(p.amount);
  for (const ReceivablesParty& p : page.overview()->inCredit) shownCredit[p.ledgerGuid.toStdString()] = -paise(p.amount);
  EXPECT_EQ(shownOwing, owes);
  EXPECT_EQ(shownCredit, inCredit);
  EXPECT_EQ(paise(page.overview()->netReceivable), netDebtors);
  EXPECT_EQ(paise(*receivables.total()), paise(page.overview()->netReceivable)) << "the outstanding screen and the page agree";
}

}  // namespace phone_details_owing_books_test
