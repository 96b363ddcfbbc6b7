// End to end, the medium books synced into the cloud stand-in and read through the metric detail screen: the
// closing stock on its card is the books' own stock closings, receipts and payments are the books' money in
// and out of cash and bank over the year, and the stock CSV's rows are the export page's table and add up to
// the closing stock.
#include "app_state/app_state.h"
#include "screens/mobile/export_screens.h"
#include "screens/mobile/metric_detail_screen.h"
#include "screens/mobile/mobile_screen_ids.h"
#include "services/api/cloud_route.h"
#include "tests/home_figures/home_books_cloud.h"
#include "tests/support/qml_harness.h"

#include <QQuickItem>
#include <gtest/gtest.h>

namespace phone_details_metric_books_test {

using namespace home_books_cloud;

// Each ledger's root among the three cash and bank groups.
std::map<std::string, std::string> moneyRoots(const sb::Books& b) {
  std::map<std::string, const sb::Group*> groups;
  for (const sb::Group& g : b.groups) groups[g.name] = &g;
  std::map<std::string, std::string> out;
  const auto isRoot = [](const std::string& n) { return n == "Cash-in-Hand" || n == "Bank Accounts" || n == "Bank OD A/c"; };
  for (const sb::Ledger& l : b.ledgers) {
    std::string g = l.parent;
    for (int step = 0; step < 64 && !g.empty() && !isRoot(g); ++step) {
      const auto it = groups.find(g);
      if (it == groups.end()) break;
      if (isRoot(it->second->reservedName)) {
        g = it->second->reservedName;
        break;
      }
      g = it->second->parent;
    }
    if (isRoot(g)) out[l.name] = g;
  }
  return out;
}

// "₹12,34,567.89" or "-₹5.00" in paise.
sb::Paise shownPaise(QString text) {
  text.remove(QChar(0x20B9)).remove(u',');
  return std::llround(text.toDouble() * 100);
}

// The rows of a CSV after its title, empty line and header, cells unquoted.
std::vector<QStringList> csvRows(const QByteArray& bytes) {
  std::vector<QStringList> rows;
  QStringList row;
  QString cell;
  bool quoted = false;
  const QString text = QString::fromUtf8(bytes);
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (quoted) {
      if (c == u'"' && i + 1 < text.size() && text[i + 1] == u'"') cell += c, ++i;
      else if (c == u'"') quoted = false;
      else cell += c;
    } else if (c == u'"') {
      quoted = true;
    } else if (c == u',') {
      row << cell, cell.clear();
    } else if (c == u'\n') {
      row << cell, cell.clear();
      rows.push_back(row), row.clear();
    } else {
      cell += c;
    }
  }
  return {rows.begin() + std::min<size_t>(3, rows.size()), rows.end()};
}

// The client's route at the books' moment; the push kept, any notice a failure.
class BooksMetricServices final : public MetricDetailServices {
 public:
  BooksMetricServices(CallRoutePtr call, QDateTime now, QString& pushedId, QVariantMap& pushed)
      : MetricDetailServices(std::move(call)), now_(now), pushedId_(pushedId), pushed_(pushed) {}
  QDateTime now() override { return now_; }
  QCoro::Task<void> push(QString id, QVariantMap args) override {
    pushedId_ = id;
    pushed_ = args;
    co_return;
  }
  void notice(QObject*, QString text) override { ADD_FAILURE() << text.toStdString(); }

 private:
  QDateTime now_;
  QString& pushedId_;
  QVariantMap& pushed_;
};

class MetricBooks : public HomeBooksCloud {
 public:
  void TestBody() override {}

  void check() {
    const sb::Books& b = books();
    sync();
    const std::string from = b.company.startingFrom;
    const std::string to = ymd(day(from).addYears(1).addDays(-1));
    ASSERT_GE(b.company.endingAt, to);
    AppCompany c;
    c.companyGuid = company;
    c.companyName = qs(b.company.name);
    AppState::setSelectedCompany(c);
    const QDateTime now(day(to), QTime(12, 0));
    const auto open = [&](ReportMetric metric, std::optional<DateRangeFilter> range) {
      auto st = std::make_unique<MetricDetailScreenState>();
      st->setServices(std::make_shared<BooksMetricServices>(clientRoute(*client), now, pushedId, pushed));
      st->setShown(true);
      st->start(metric, range);
      EXPECT_TRUE(testing_support::pumpUntil([&] { return !st->firstLoad(); }, std::chrono::seconds(60)));
      EXPECT_FALSE(st->failed()) << reportMetricId(metric).toStdString();
      return st;
    };

    // The closing stock as on the year's last day.
    auto stock = open(ReportMetric::stock, std::nullopt);
    EXPECT_EQ(stock->loadedTo(), qs(to));
    const sb::Paise closing = stockValue(to);
    ASSERT_GT(closing, 0);
    EXPECT_EQ(shownPaise(stock->exactLine().toString()), closing) << stock->exactLine().toString().toStdString();

    // Receipts and payments over the year: outside money into and out of every cash and bank account.
    const std::map<std::string, std::string> roots = moneyRoots(b);
    sb::Paise in = 0, out = 0;
    for (const sb::Voucher& v : b.vouchers) {
      if (v.isCancelled || v.isDeleted || v.isOptional || v.date < from || v.date > to) continue;
      sb::Paise scope = 0;
      for (const sb::LedgerLine& l : v.ledgerLines)
        if (roots.count(l.ledgerName)) scope += l.amount;
      (scope < 0 ? in : out) += std::llabs(scope);
    }
    ASSERT_GT(in, 0);
    ASSERT_GT(out, 0);
    const DateRangeFilter year = DateRangeFilter::custom(day(from).startOfDay(), day(to).startOfDay());
    auto receipts = open(ReportMetric::receipts, year);
    EXPECT_EQ(shownPaise(receipts->exactLine().toString()), in);
    EXPECT_GT(receipts->topCount(), 0);
    auto payments = open(ReportMetric::payments, year);
    EXPECT_EQ(std::llabs(shownPaise(payments->exactLine().toString())), out);

    // The stock CSV: its rows are the export page's table, and its values add up to the closing stock.
    testing_support::run(stock->excelExport());
    ASSERT_EQ(pushedId, ScreenIds::metricExcelExport);
    const QByteArray bytes = pushed["bytes"].toByteArray();
    const std::vector<QStringList> rows = csvRows(bytes);
    ASSERT_FALSE(rows.empty());
    sb::Paise sum = 0;
    for (const QStringList& r : rows) sum += shownPaise(r.value(1));
    EXPECT_EQ(sum, closing);
    QmlHarness harness;
    harness.stepAnimations();
    QObject* page = harness.load(QUrl(QStringLiteral("qrc:/Velmora/Mobile/ExcelExportScreen.qml")), pushed, QSize(390, 844));
    ASSERT_TRUE(page);
    harness.settleLayout();
    auto* st = qobject_cast<ExcelExportScreenState*>(page->property("screenState").value<QObject*>());
    auto* model = st->rowsModel();
    ASSERT_EQ(model->rowCount(), int(rows.size()));
    const int cells = model->roleNames().key("cells");
    for (int i = 0; i < model->rowCount(); ++i)
      EXPECT_EQ(model->data(model->index(i), cells).toStringList(), rows[size_t(i)]) << i;
    harness.savePng(QStringLiteral("excel_export_books_stock_390x844"));
    EXPECT_TRUE(harness.warnings().isEmpty()) << harness.warnings().join('\n').toStdString();
    AppState::setSelectedCompany(std::nullopt);
  }

  QString pushedId;
  QVariantMap pushed;
};

}  // namespace phone_details_metric_books_test

TEST(PhoneDetailsMatchBooks, TheMetricScreenShowsTheBooksStockAndMoneyAndItsCsvIsTheTable) {
  phone_details_metric_books_test::MetricBooks books;
  books.check();
}
