// End to end, the medium books synced into the cloud stand-in and the phone's Home over them: over each
// financial year and one quarter, every home box and key-metric tile reads the compact text of the figure
// the books give by its own definition, and each trend point is the books' own; once through the program's
// reads, figure rules and box list, once through the Home tab's state; then the company typed as services
// at the stand-in shows its revenue, operating cost, net profit and receivables from the books.
#include "app_state/app_date_range.h"
#include "app_state/app_state.h"
#include "kits/report/onb_preload.h"
#include "screens/mobile/dashboard_home_boxes.h"
#include "screens/mobile/dashboard_kpi_tiles.h"
#include "screens/mobile/dashboard_screen_state.h"
#include "services/sync/background_sync_service.h"
#include "services/sync/company_type_resolver.h"
#include "standins/cloud/company_routes.h"
#include "standins/cloud/ingest/home_activity_routes.h"
#include "standins/cloud/ingest/stock_headline_routes.h"
#include "tests/home_figures/home_books_cloud.h"
#include "tests/support/qt_print.h"
#include "utils/amount_formatter.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cmath>
#include <gtest/gtest.h>
#include <map>

namespace home_matches_books_test {

using namespace home_books_cloud;
using namespace dashboard_home_boxes;

// The compact text a figure of `p` paise shows: 12.50 L, -3.2 K, 450.
QString shown(sb::Paise p) {
  const double rupees = double(p) / 100.0;
  const QMap<QString, QString> parts = AmountFormatter::format(rupees);
  const QString value = (rupees < 0 ? QStringLiteral("-") : QString()) + parts.value(QStringLiteral("value"));
  const QString unit = parts.value(QStringLiteral("unit"));
  return unit.isEmpty() ? value : value + u' ' + unit;
}

// Whether a ledger's parent chain reaches a group named, or reserved as, `root`.
bool under(const sb::Books& b, const sb::Ledger& l, const std::string& root) {
  std::map<std::string, const sb::Group*> groups;
  for (const sb::Group& g : b.groups) groups[g.name] = &g;
  std::string g = l.parent;
  for (int step = 0; step < 64 && !g.empty(); ++step) {
    const auto it = groups.find(g);
    if (g == root || (it != groups.end() && it->second->reservedName == root)) return true;
    g = it == groups.end() ? std::string() : it->second->parent;
  }
  return false;
}

// Each figure of a window as the books give it, in paise.
struct BooksFigures {
  sb::Paise netSales, netPurchase, closingStock, receivables, moneyIn, moneyOut;
  sb::Paise revenue, operatingCost, netProfit;
  std::map<std::string, sb::Paise> salesByMonth, purchaseByMonth;  // yyyyMM
  std::map<std::string, sb::Paise> salesByWeek;                    // the week's first day, yyyyMMdd
};

BooksFigures figuresOf(const std::string& from, const std::string& to) {
  const sb::Books& b = books();
  const Expected e = expected(from, to);
  BooksFigures f{};
  f.netSales = e.net(kSalesRoot);
  f.netPurchase = -e.net("Purchase Accounts");
  f.closingStock = stockValue(to);
  const std::vector<sb::Paise> closings = sb::ledgerClosings(b, to);
  for (size_t i = 0; i < b.ledgers.size(); ++i)
    if (under(b, b.ledgers[i], "Sundry Debtors")) f.receivables -= closings[i];  // owed to us: a debit, negative
  std::map<std::string, bool> money;
  for (const sb::Ledger& l : b.ledgers)
    money[l.name] = under(b, l, "Cash-in-Hand") || under(b, l, "Bank Accounts") || under(b, l, "Bank OD A/c");
  for (const sb::Voucher& v : b.vouchers) {
    if (v.isCancelled || v.isDeleted || v.isOptional || v.date < from || v.date > to) continue;
    // A transfer between two money ledgers nets to nothing.
    sb::Paise net = 0;
    for (const sb::LedgerLine& l : v.ledgerLines)
      if (money[l.ledgerName]) net += l.amount;
    if (net < 0) f.moneyIn += -net;
    if (net > 0) f.moneyOut += net;
  }
  f.revenue = e.net(kSalesRoot) + e.net("Direct Incomes");
  f.operatingCost = -(e.net("Direct Expenses") + e.net("Indirect Expenses"));
  f.netProfit = e.net(kSalesRoot) + e.net("Direct Incomes") + e.net("Indirect Incomes") + e.net("Purchase Accounts") +
                e.net("Direct Expenses") + e.net("Indirect Expenses") + f.closingStock -
                stockValue(ymd(day(from).addDays(-1)));
  for (const char* root : {kSalesRoot, "Purchase Accounts"}) {
    const auto it = e.rootByDay.find(root);
    if (it == e.rootByDay.end()) continue;
    for (const auto& [d, p] : it->second) {
      if (root == kSalesRoot) {
        f.salesByMonth[d.substr(0, 6)] += p;
        f.salesByWeek[ymd(day(from).addDays(day(from).daysTo(day(d)) / 7 * 7))] += p;
      } else {
        f.purchaseByMonth[d.substr(0, 6)] -= p;
      }
    }
  }
  return f;
}

sb::Paise paiseOf(const QVariant& v) { return std::llround(v.toDouble() * 100); }

QString boxText(const std::vector<DashboardMetricData>& boxes, const char* id) {
  for (const DashboardMetricData& m : boxes)
    if (m.id == QLatin1String(id)) {
      if (m.failed) return QStringLiteral("(failed)");
      return m.unit.isEmpty() ? m.value : m.value + u' ' + m.unit;
    }
  return QStringLiteral("(no box)");
}

QString tileText(const QList<KpiConfig>& tiles, const char* id) {
  for (const KpiConfig& t : tiles)
    if (t.metricId == QLatin1String(id)) return t.value;
  return QStringLiteral("(no tile)");
}

struct Window {
  std::string from, to;
  bool monthly;  // the sales chart by month, else by week
};

// What one look at Home holds, whichever way it was drawn.
struct Drawn {
  std::vector<DashboardMetricData> boxes;
  QList<KpiConfig> tiles;
  QVariantList salesTrend, purchaseTrend;
};

// The trend months as rows of the reads: {key or month, value}.
QVariantList mapsOf(const std::vector<TrendMonth>& months, const char* keyName) {
  QVariantList out;
  for (const TrendMonth& m : months)
    out << QVariantMap{{QString::fromLatin1(keyName), m.month}, {QStringLiteral("value"), m.value ? QVariant(*m.value) : QVariant()}};
  return out;
}

QVariantList rowsOf(const Json& list) {
  QVariantList out;
  for (const Json& row : list) {
    QVariantMap m;
    for (const char* k : {"key", "month"})
      if (row.contains(k)) m.insert(QString::fromLatin1(k), QString::fromStdString(row[k].get<std::string>()));
    const Json& v = row["value"];
    m.insert(QStringLiteral("value"), v.is_string() ? std::stod(v.get<std::string>()) : v.get<double>());
    out << m;
  }
  return out;
}

class HomeMatchesBooks : public HomeBooksCloud {
 protected:
  HomeMatchesBooks() {
    // The stock headline comes with the ingest file.
    cloud_standin::wireRoutes(standin, routes, {"companies", "home_activity"});
    // Well after the books end, so no window is cut to today.
    clock.setNow(QDateTime(QDate(2025, 6, 2), QTime(9, 0), Qt::UTC));
    OnbPreload::reset();
  }
  ~HomeMatchesBooks() override {
    AppState::setSelectedCompany(std::nullopt);
    AppState::setCompanies({});
    OnbPreload::reset();
    CompanyTypeResolver::invalidate(company);
  }

  template <typename Done>
  static bool waitUntil(Done done, int ms = 20000) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
      if (t.elapsed() > ms) return false;
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
  }
  // Until the stand-in has had no new request for a while: the warm-ups a load starts are done.
  void quiet() {
    qsizetype seen = -1;
    QElapsedTimer still;
    waitUntil([&] {
      if (standin.requests().size() != seen) {
        seen = standin.requests().size();
        still.start();
      }
      return still.elapsed() > 150;
    });
  }
  static bool tilesRead(const QList<KpiConfig>& tiles) {
    return !tiles.isEmpty() &&
           std::none_of(tiles.begin(), tiles.end(), [](const KpiConfig& t) { return t.value == u"--"; });
  }

  // The program's reads, the archetype, the figure rules and the box list, and the tiles, without the page.
  Drawn drawnByTheParts(const Window& w) {
    const QDate from = day(w.from), to = day(w.to);
    const HomeBoxReads reads;
    const DashboardHomeLoadersPtr loaders = DashboardHomeLoaders::standard();
    HomeBoxReplies r;
    r.sales = SettledRead<Json>::of(run(reads.sales(company, from, to, std::nullopt)));
    r.purchase = SettledRead<Json>::of(run(reads.purchase(company, from, to)));
    const QDate stockAsOn = home_boxes::homeStockAsOn(to);
    r.stock = SettledRead<Json>::of(run(reads.stock(company, stockAsOn)));
    r.receivables = SettledRead<double>::of(run(reads.receivables(company, to, std::nullopt)));
    const HomeProfitRead profit(loaders, company, from, to);
    const QString guid = company;
    const CompanyArchetype archetype =
        run(resolveArchetype(profit.once(), [guid] { return CompanyTypeResolver::resolve(guid); }));
    if (archetype == CompanyArchetype::services) {
      r.revenue = SettledRead<Json>::of(run(loaders->loadRevenue(company, from, to)));
      r.expenses = SettledRead<FinalQuestionAnswer>::of(run(loaders->loadExpenses(company, from, to)));
      r.profit = SettledRead<Json>::of(run(profit.get()));
    }
    Drawn out;
    out.boxes = boxesFor(inputsFrom(archetype, r, company, to, stockAsOn), false);
    out.salesTrend = rowsOf(r.sales.get()->at("summary").at("chart"));
    out.purchaseTrend = rowsOf(r.purchase.get()->at("trend").at("rows"));

    const HomeCashPeriodMemo memo;
    const QString co = company;
    // The company over the window, its cash period through the memo.
    class MemoTileSource final : public DashboardKpiTiles::Source {
     public:
      MemoTileSource(HomeCashPeriodMemo memo, DashboardHomeLoadersPtr loaders, QString co, QDate from, QDate to)
          : memo_(std::move(memo)), loaders_(std::move(loaders)), co_(std::move(co)), from_(from), to_(to) {}
      KpiTileScope scope() const override { return KpiTileScope{co_, from_, to_}; }
      QCoro::Task<Json> cashPeriod() const override { return memo_.read(loaders_, co_, from_, to_, 0); }

     private:
      HomeCashPeriodMemo memo_;
      DashboardHomeLoadersPtr loaders_;
      QString co_;
      QDate from_, to_;
    };
    DashboardKpiTiles tiles(std::make_shared<const MemoTileSource>(memo, loaders, co, from, to));
    run(tiles.loadKpiConfigs());
    EXPECT_TRUE(waitUntil([&] { return !tiles.kpiLoading() && tilesRead(tiles.kpiConfigs()); }));
    quiet();
    out.tiles = tiles.kpiConfigs();
    EXPECT_EQ(memo.started(), 1) << "receipts and payments share one period read";
    return out;
  }

  // The Home tab's state over the program's own services, shown and started as its page does.
  Drawn drawnByTheHomeTab(const Window& w) {
    AppCompany c;
    c.companyGuid = company;
    c.companyName = qs(books().company.name);
    c.startingFrom = qs(books().company.startingFrom);
    c.endingAt = qs(books().company.endingAt);
    AppState::setCompanies({c});
    AppState::setSelectedCompany(c);
    AppDateRange::setRange({day(w.from), day(w.to)});
    // The program's reads, this test's background sync, and nothing else of the device touched.
    class BooksHomeServices final : public DashboardScreenServices {
     public:
      explicit BooksHomeServices(BackgroundSyncService* sync) : DashboardScreenServices(Parts{{}, {}, {}, sync}) {}
      std::optional<DemoCompany> activeDemo() override { return std::nullopt; }
      QCoro::Task<std::optional<QDateTime>> lastSuccessfulSync() override { co_return std::nullopt; }
      QCoro::Task<void> saveCompanyGuid(QString) override { co_return; }
      void bumpCompaniesListVersion() override {}
      void open(const QString&, const QVariantMap&) override {}
      QCoro::Task<void> openDeck(QPointer<QObject>, AppCompany) override { co_return; }
    };
    const auto s = std::make_shared<BooksHomeServices>(&backgroundSync);
    Drawn out;
    {
      DashboardScreenState home;
      home.setServices(s);
      home.setShown(true);
      home.start();
      const bool loaded = waitUntil([&] {
        return home.boxesReady() && !home.boxesLoading() && !home.kpiLoading() && tilesRead(home.tiles().kpiConfigs());
      });
      EXPECT_TRUE(loaded) << "boxes " << home.metrics().size() << " loading " << home.boxesLoading();
      quiet();
      out.boxes = home.metrics();
      out.tiles = home.tiles().kpiConfigs();
      out.salesTrend = mapsOf(home.salesTrend(), "key");
      out.purchaseTrend = mapsOf(home.purchaseTrend(), "month");
      home.stop();
      home.setShown(false);
    }
    quiet();
    return out;
  }

  void expectTheBooks(const Drawn& d, const Window& w, bool services) {
    const BooksFigures f = figuresOf(w.from, w.to);
    ASSERT_EQ(d.boxes.size(), 4u);
    if (services) {
      EXPECT_EQ(boxText(d.boxes, "revenue"), shown(f.revenue));
      EXPECT_EQ(boxText(d.boxes, "operating_cost"), shown(f.operatingCost));
      EXPECT_EQ(boxText(d.boxes, "net_profit"), shown(f.netProfit));
    } else {
      EXPECT_EQ(boxText(d.boxes, "net_sales"), shown(f.netSales));
      EXPECT_EQ(boxText(d.boxes, "net_purchase"), shown(f.netPurchase));
      EXPECT_EQ(boxText(d.boxes, "closing_stock"), shown(f.closingStock));
    }
    EXPECT_EQ(boxText(d.boxes, "receivables"), shown(f.receivables));
    EXPECT_EQ(tileText(d.tiles, "receipts"), shown(f.moneyIn));
    EXPECT_EQ(tileText(d.tiles, "payments"), shown(f.moneyOut));
    EXPECT_EQ(tileText(d.tiles, "stock"), shown(f.closingStock));

    // Every month (or week) of the window once, each the books' own.
    const QDate from = day(w.from), to = day(w.to);
    const int months = (to.year() - from.year()) * 12 + to.month() - from.month() + 1;
    const auto books = [](const std::map<std::string, sb::Paise>& m, const std::string& k) {
      const auto it = m.find(k);
      return it == m.end() ? sb::Paise(0) : it->second;
    };
    ASSERT_EQ(d.salesTrend.size(), w.monthly ? months : (from.daysTo(to) + 7) / 7);
    for (qsizetype i = 0; i < d.salesTrend.size(); ++i) {
      const QVariantMap p = d.salesTrend[i].toMap();
      const std::string key = p.value(QStringLiteral("key")).toString().toStdString();
      EXPECT_EQ(key, w.monthly ? from.addMonths(int(i)).toString(u"yyyyMM").toStdString() : ymd(from.addDays(7 * i)));
      EXPECT_EQ(paiseOf(p.value(QStringLiteral("value"))), books(w.monthly ? f.salesByMonth : f.salesByWeek, key))
          << "sales " << key;
    }
    ASSERT_EQ(d.purchaseTrend.size(), months);
    for (qsizetype i = 0; i < d.purchaseTrend.size(); ++i) {
      const QVariantMap p = d.purchaseTrend[i].toMap();
      const std::string key = p.value(QStringLiteral("month")).toString().toStdString();
      EXPECT_EQ(key, from.addMonths(int(i)).toString(u"yyyyMM").toStdString());
      EXPECT_EQ(paiseOf(p.value(QStringLiteral("value"))), books(f.purchaseByMonth, key)) << "purchase " << key;
    }
  }

  BackgroundSyncService backgroundSync;
};

TEST_F(HomeMatchesBooks, EveryBoxTileAndTrendIsTheBooksOverEachYearAndAQuarter) {
  sync();
  const sb::Books& b = books();
  const std::string fy1 = b.company.startingFrom;
  const std::vector<Window> windows{{fy1, ymd(day(fy1).addYears(1).addDays(-1)), true},
                                    {ymd(day(fy1).addYears(1)), b.company.endingAt, true},
                                    {ymd(day(fy1).addMonths(3)), ymd(day(fy1).addMonths(6).addDays(-1)), false}};
  // The books carry stock, so without a recorded type the company is a trading one.
  for (const Window& w : windows) {
    SCOPED_TRACE(w.from + "-" + w.to);
    ASSERT_NE(figuresOf(w.from, w.to).receivables, 0);
    {
      SCOPED_TRACE("the parts");
      expectTheBooks(drawnByTheParts(w), w, false);
    }
    {
      SCOPED_TRACE("the Home tab");
      expectTheBooks(drawnByTheHomeTab(w), w, false);
    }
  }

  ASSERT_TRUE(run(CompanyTypeResolver::setType(company, CompanyType::services)));
  CompanyTypeResolver::invalidate(company);
  for (const Window& w : {windows[0], windows[2]}) {
    SCOPED_TRACE("services " + w.from + "-" + w.to);
    {
      SCOPED_TRACE("the parts");
      expectTheBooks(drawnByTheParts(w), w, true);
    }
    {
      SCOPED_TRACE("the Home tab");
      expectTheBooks(drawnByTheHomeTab(w), w, true);
    }
  }
}

}  // namespace home_matches_books_test
