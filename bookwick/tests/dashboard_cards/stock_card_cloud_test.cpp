// The stock card end to end: its two reads through the shared cloud client to the stand-in, answered from
// the item closings in PostgreSQL: the headline is the sum of the closings at cost, the rows the three
// items of highest value; a day after a closing moves it by the stock lines since; another company's
// echo and a queued failure end in the error state.
#include "tests/sql_lab/stock_shelf_cloud.h"
#include "kits/qb/qb_widgets.h"
#include "widgets/dashboard_cards/dashboard_money_cards_state.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <gtest/gtest.h>
#include <cmath>

namespace stock_card_cloud_test {

using namespace stock_shelf_cloud;

class StockCardCloud : public ::testing::Test {
 protected:
  void SetUp() override {
    shelf.putShelf();
    card.setOpen({});
    card.setShown(true);
  }
  // Waits for the card's read to end (both calls answered by the stand-in).
  void showOn(const char* day, int token) {
    const int before = card.requests();
    card.setInputs(kCompany, QString::fromLatin1(day), "Shelf Traders", "20250401", "20260331", token);
    ASSERT_GT(card.requests(), before);
    QEventLoop loop;
    for (int i = 0; i < 1000 && card.status() == ScreenState::Status::Loading; ++i) {
      QTimer::singleShot(5, &loop, &QEventLoop::quit);
      loop.exec();
    }
  }
  StockShelfCloud shelf;
  StockMoneyCardState card;
};

TEST_F(StockCardCloud, HeadlineIsTheSumOfTheClosingsAndRowsTheThreeLargest) {
  showOn("20260331", 1);
  ASSERT_EQ(card.status(), ScreenState::Status::Loaded) << card.lastError().toStdString();
  const QString exact = QStringLiteral("%1.%2").arg(kMarchTotalPaise / 100).arg(kMarchTotalPaise % 100, 2, 10, QChar('0'));
  EXPECT_TRUE(card.heroCaption().startsWith(QbMoney::exactText(exact))) << card.heroCaption().toStdString();
  EXPECT_EQ(card.badge(), "12 items");
  // The three of highest value, by their value at cost.
  std::vector<std::pair<double, QString>> byValue;
  for (const ShelfItem& i : shelfItems()) byValue.emplace_back(i.quantity * i.rate, QString::fromLatin1(i.name));
  std::sort(byValue.begin(), byValue.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  const QList<MoneyCardRow> rows = card.rows();
  ASSERT_EQ(rows.size(), 3);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(rows[k].name, byValue[size_t(k)].second) << k;
  const double share = (byValue[0].first + byValue[1].first) / (kMarchTotalPaise / 100.0) * 100;
  EXPECT_EQ(card.note(), "The two largest items hold " + QString::number(share, 'f', 1) + "% of the closing value.");
}

TEST_F(StockCardCloud, AMidMonthDayMovesTheClosingByTheStockLinesSince) {
  // After the March closing: 1,000 Cardamom packets in and 20 bags of rice out; a cancelled voucher and
  // one after the day move nothing.
  Json vouchers = Json::array(), lines = Json::array();
  const auto voucher = [&](const char* guid, const char* day, bool cancelled, const char* item, const char* qty, bool in) {
    vouchers.push_back({{"voucher_guid", guid}, {"date", day}, {"voucher_type", in ? "Purchase" : "Sales"}, {"is_cancelled", cancelled}});
    lines.push_back({{"voucher_guid", guid}, {"stock_item_name", item}, {"actual_qty", qty}, {"is_deemed_positive", in}});
  };
  voucher("v-in", "20260405", false, "Cardamom 50 g", " 1,000 pkt", true);
  voucher("v-out", "20260410", false, "Basmati Rice 25 kg", "20 bag", false);
  voucher("v-cancelled", "20260412", true, "Sunflower Oil 15 L", "500 tin", true);
  voucher("v-later", "20260420", false, "Toor Dal 30 kg", "100 bag", true);
  IngestApi api(shelf.cloud.client.get());
  testing_support::run(api.ingest(QStringLiteral("vouchers"), vouchers, kCompany));
  testing_support::run(api.ingest(QStringLiteral("voucher_inventory_entries"), lines, kCompany));

  showOn("20260415", 1);
  ASSERT_EQ(card.status(), ScreenState::Status::Loaded) << card.lastError().toStdString();
  const std::int64_t total = kMarchTotalPaise + 1000 * 15525 - 20 * 185000;
  const QString exact = QStringLiteral("%1.%2").arg(total / 100).arg(total % 100, 2, 10, QChar('0'));
  EXPECT_TRUE(card.heroCaption().startsWith(QbMoney::exactText(exact))) << card.heroCaption().toStdString();
  EXPECT_EQ(card.badge(), "12 items");
  const QList<MoneyCardRow> rows = card.rows();
  ASSERT_EQ(rows.size(), 3);
  EXPECT_EQ(rows[0].name, "Basmati Rice 25 kg");
  EXPECT_EQ(rows[0].note, "100 bag");
  EXPECT_EQ(rows[0].value, QbMoney::exactText(QStringLiteral("185000.00")));
  EXPECT_EQ(rows[1].name, "Sunflower Oil 15 L");
  EXPECT_EQ(rows[2].name, "Cardamom 50 g");
  EXPECT_EQ(rows[2].value, QbMoney::exactText(QStringLiteral("157113.00")));
}

TEST_F(StockCardCloud, ADayBeforeAnyClosingIsEmpty) {
  showOn("20260115", 1);
  EXPECT_EQ(card.status(), ScreenState::Status::Empty);
  EXPECT_EQ(card.message(), "No stock on hand on this date.");
}

TEST_F(StockCardCloud, AnotherCompanysEchoAndAFailureShowTheErrorAndRetryRecovers) {
  shelf.ingest->stockItemsEchoCompany = "09df4d5c-3a96-4b91-8eb3-f3c72c46a287";
  showOn("20260331", 1);
  EXPECT_EQ(card.status(), ScreenState::Status::Failed);
  EXPECT_EQ(card.lastError(), "Stock answer changed selection");
  shelf.ingest->stockItemsEchoCompany.clear();
  shelf.cloud.standin.queueFault(QStringLiteral("getFinalStockHeadline"), {standin_http::Fault::Html502});
  showOn("20260331", 2);
  EXPECT_EQ(card.status(), ScreenState::Status::Failed);
  card.retry();
  QEventLoop loop;
  for (int i = 0; i < 1000 && card.status() != ScreenState::Status::Loaded; ++i) {
    QTimer::singleShot(5, &loop, &QEventLoop::quit);
    loop.exec();
  }
  EXPECT_EQ(card.status(), ScreenState::Status::Loaded);
}

}  // namespace stock_card_cloud_test
