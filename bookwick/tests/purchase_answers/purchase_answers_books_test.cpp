// The purchase answers over the cloud stand-in with the medium books synced into it, against the books' own
// figures: an item's purchase-rate page opened from the Question Bank once the item is picked, each month's
// rate its purchase value over its quantity, a month's page listing exactly its bills, one bill opening the
// books' voucher; and the stand-in's rate misbehaviours refused by the page.
#include "final/purchase/screen/purchase_rate_trend_screen.h"
#include "final/purchase/screen/purchase_screens.h"
#include "final/question_bank/built_question_destination.h"
#include "final/question_bank/question_bank_screen_ids.h"
#include "kits/base/screen_registry.h"
#include "kits/qb/final_question_api.h"
#include "services/drilldown_data/voucher_detail_models.h"
#include "tests/home_figures/home_books_cloud.h"

#include <QTest>
#include <gtest/gtest.h>

#include <map>
#include <set>

namespace purchase_answers_books_test {

using namespace home_books_cloud;
using namespace Qt::StringLiterals;

struct MonthFigures {
  sb::Paise value = 0;
  double quantity = 0;
  std::set<std::string> bills;
};

class PurchaseAnswersBooks : public HomeBooksCloud {
 protected:
  PurchaseAnswersBooks() { cloud_standin::wireRoutes(standin, routes, {"drilldown"}); }

  std::pair<QString, QVariantMap> openFromBank(const char* destination, const std::string& from, const std::string& to,
                                               const FinalHomeSearchRow& item) {
    FinalQuestionListing::Details d;
    d.destination = QString::fromLatin1(destination);
    QObject caller;
    BuiltQuestionArgs args{&caller, std::make_shared<FinalQuestionApi>(), company, QStringLiteral("Sample"), qs(from), qs(to),
                           FinalQuestionListing(u"purchase.items.rate_trend"_s, u"How did this item's purchase rate move?"_s,
                                                u"item"_s, QString(), d)};
    args.preselectedEntity = item;
    std::pair<QString, QVariantMap> target;
    run(openBuiltQuestion(std::move(args), [&](QString id, QVariantMap props) -> QCoro::Task<QVariant> {
      target = {id, props};
      co_return QVariant();
    }));
    return target;
  }
  PurchaseQuestionServices services() {
    PurchaseQuestionServices s;
    s.voucher = [this](QPointer<QObject>, UniversalVoucherRequest r, VoucherDrilldownOptions o) -> QCoro::Task<void> {
      auto job = (*o.load)(r);
      opened.push_back(co_await std::move(job));
    };
    s.push = [this](QString id, QVariantMap p) -> QCoro::Task<QVariant> {
      pages.emplace_back(id, p);
      co_return QVariant();
    };
    return s;
  }
  static bool settle(const ScreenState& s) {
    return QTest::qWaitFor([&] { return s.status() != ScreenState::Status::Loading && s.status() != ScreenState::Status::Idle; }, 30000);
  }

  // Each stock item's purchase-bill lines by month: value before GST, quantity and the bills.
  std::map<std::string, std::map<std::string, MonthFigures>> itemMonths(const std::string& from, const std::string& to) {
    std::set<std::string> purchaseLedgers;
    for (const auto& [name, root] : rootsOf(books()))
      if (root == "Purchase Accounts") purchaseLedgers.insert(name);
    std::map<std::string, std::map<std::string, MonthFigures>> out;
    for (const sb::Voucher& v : books().vouchers) {
      if (v.isCancelled || v.isDeleted || v.isOptional || v.date < from || v.date > to || v.kind != sb::VoucherKind::Purchase) continue;
      bool onPurchase = false;
      for (const sb::LedgerLine& l : v.ledgerLines) onPurchase = onPurchase || purchaseLedgers.count(l.ledgerName);
      if (!onPurchase) continue;
      for (const sb::StockLine& s : v.stockLines) {
        MonthFigures& m = out[s.itemName][v.date.substr(0, 6)];
        m.value -= s.amount;
        m.quantity += double(s.actualQty) / 1000.0;
        m.bills.insert(v.guid);
      }
    }
    return out;
  }

  std::vector<std::optional<VoucherDetail>> opened;
  std::vector<std::pair<QString, QVariantMap>> pages;
};

TEST_F(PurchaseAnswersBooks, ItemRatePageMatchesBooks) {
  sync();
  registerPurchaseScreens();
  const std::string fy = books().company.startingFrom, fyEnd = ymd(day(fy).addYears(1).addDays(-1));
  const auto figures = itemMonths(fy, fyEnd);
  // The item bought in the most months.
  const sb::StockItem* item = nullptr;
  size_t most = 0;
  for (const sb::StockItem& i : books().stockItems)
    if (const auto it = figures.find(i.name); it != figures.end() && it->second.size() > most) {
      most = it->second.size();
      item = &i;
    }
  ASSERT_TRUE(item);
  ASSERT_GE(most, 2u);
  const std::map<std::string, MonthFigures>& months = figures.at(item->name);

  FinalHomeSearchRow row;
  row.companyGuid = company;
  row.kind = u"item"_s;
  row.entityGuid = qs(item->guid);
  row.label = qs(item->name);
  const auto [id, inputs] = openFromBank("built_purchase_rate_trend", fy, fyEnd, row);
  ASSERT_EQ(id, ScreenIds::purchaseRateTrend);
  EXPECT_TRUE(ScreenRegistry::viewFor(id).has_value());
  PurchaseRateTrendScreenState page;
  page.setServices(services());
  page.open(inputs);
  ASSERT_TRUE(settle(page));
  ASSERT_EQ(page.status(), ScreenState::Status::Loaded) << page.errorText().toStdString();
  EXPECT_EQ(page.itemName(), qs(item->name));

  // Each month's rate is its purchase value over its quantity; a month without purchases has none.
  const Json& series = page.reply()->at("series");
  ASSERT_EQ(series.size(), 12u);
  int busiest = -1;
  size_t busiestBills = 0;
  for (size_t i = 0; i < series.size(); ++i) {
    const Json& m = series[i];
    const auto it = months.find(m["month"].get<std::string>());
    if (it == months.end()) {
      EXPECT_TRUE(m["rate"].is_null()) << m["month"];
      EXPECT_EQ(m["bill_count"], 0);
      continue;
    }
    ASSERT_TRUE(m["rate"].is_string()) << m["month"];
    EXPECT_NEAR(std::stod(m["rate"].get<std::string>()), double(it->second.value) / 100.0 / it->second.quantity, 0.005) << m["month"];
    EXPECT_EQ(m["bill_count"].get<size_t>(), it->second.bills.size());
    EXPECT_EQ(moneyPaise(m["purchase_value"]), it->second.value);
    if (it->second.bills.size() > busiestBills) {
      busiestBills = it->second.bills.size();
      busiest = int(i);
    }
  }
  EXPECT_EQ(page.reply()->at("comparison")["state"], "available");

  // The busiest month's page lists exactly its bills, and one opens the books' voucher.
  ASSERT_GE(busiest, 0);
  page.openMonth(busiest);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !pages.empty(); }, 2000));
  EXPECT_EQ(pages[0].first, u"purchaseRateMonthBills"_s);
  PurchaseRateMonthBillsState month;
  month.setServices(services());
  month.open(pages[0].second);
  std::set<std::string> shown;
  for (const QVariant& b : month.page().value(u"bills"_s).toList())
    shown.insert(b.toMap().value(u"key"_s).toString().mid(QStringLiteral("purchase-rate-voucher-").size()).toStdString());
  EXPECT_EQ(shown, months.at(series[size_t(busiest)]["month"].get<std::string>()).bills);
  month.openBill(0);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !opened.empty() && !month.opening(); }, 30000));
  ASSERT_TRUE(opened[0].has_value());
  EXPECT_EQ(month.error(), QString());

  // A month reaching before the period, or a bill dated outside its month, fails the page with its retry.
  for (bool* sw : {&switches->purchase.rateMonthOutside, &switches->purchase.rateBillOutside}) {
    *sw = true;
    page.retry();
    ASSERT_TRUE(settle(page));
    EXPECT_EQ(page.status(), ScreenState::Status::Failed);
    EXPECT_EQ(page.errorText(), u"Purchase rates could not be read."_s);
    EXPECT_FALSE(page.hasAnswer());
    *sw = false;
  }
  page.retry();
  ASSERT_TRUE(settle(page));
  EXPECT_EQ(page.status(), ScreenState::Status::Loaded);
}

}  // namespace purchase_answers_books_test
