#include "screens/mobile/phone_sales_doors.h"

#include "core/json.h"
#include "final/home/home_screen_ids.h"
#include "final/home/sales/sales_screen_ids.h"
#include "final/question_bank/question_bank_screen_ids.h"
#include "screens/mobile/mobile_screen_ids.h"

#include <QDate>
#include <map>

namespace phone_sales {
namespace {

using T = SalesExploreTarget;
using S = SalesExploreSection;

const QString kMovementTitle = QStringLiteral("Why did Sales move: quantity, average rate or goods sold?");
const QString kItemsChange = QStringLiteral("sales.items.change_vs_previous_period");

SalesExploreDoor door(const char* label, T target, const char* idOrKey = "", bool previous = false, const char* order = "") {
  SalesExploreDoor d;
  d.label = QString::fromUtf8(label);
  d.target = target;
  if (target == T::question) d.questionId = QString::fromUtf8(idOrKey);
  if (target == T::vouchers) d.drillKey = QString::fromUtf8(idOrKey);
  d.withPrevious = previous;
  d.order = QString::fromUtf8(order);
  return d;
}

const std::map<S, std::vector<SalesExploreDoor>>& doorTable() {
  static const std::map<S, std::vector<SalesExploreDoor>> table = {
      {S::salesChangeDrivers, {door("Why did Sales change?", T::movement)}},
      {S::performance,
       {door("Sales · selected period vs same dates last year", T::comparison),
        door("Sales value breakdown (taxable + GST + TCS)", T::summary),
        door("Average bill size · this month vs last", T::none),
        door("Month-wise sales trend", T::summary),
        door("Day-by-day sales this month", T::none),
        door("Sales by voucher / bill", T::vouchers, "invoice_value"),
        door("Sales by ledger", T::ledgers),
        door("Your records · best day, biggest bill, best month", T::none)}},
      {S::customers,
       {door("How did every customer’s sales change?", T::customers),
        door("Which material customers declined the most?", T::none),
        door("Which customers increased the most?", T::none),
        door("Which customers stopped buying or became quiet?", T::none),
        door("Compare selected customer(s) between any two periods.", T::customerS1)}},
      {S::items,
       {door("Which items declined the most?", T::question, "sales.items.change_vs_previous_period", true, "lowest"),
        door("Which traded items are losing margin despite steady prices?", T::none),
        door("Items selling below buying rate", T::none),
        door("Top items sold by value", T::question, "sales.items.top_by_value"),
        door("Top items sold by quantity", T::question, "sales.items.top_by_quantity"),
        door("Item sales · vs same period last year", T::question, "sales.items.change_vs_previous_period", true),
        door("Is your selling rate rising or falling?", T::none),
        door("Last rate for your top item · who and when", T::none),
        door("Where you earn your spread · item-wise", T::none)}},
      {S::markets,
       {door("Which places declined the most?", T::none),
        door("Sales by state", T::places),
        door("Sales by city", T::places),
        door("Sales by area (pincode)", T::none),
        door("Sales by GSTIN", T::none),
        door("Place-wise sales · vs same period last year", T::none)}},
      {S::returnsAndDiscounts,
       {door("Discounts and customer P&L adjustments", T::none),
        door("What you gave away · credit notes & discounts", T::none),
        door("Sales returns · summary", T::vouchers, "returns"),
        door("Sales returns by item", T::question, "sales.items.returns"),
        door("Sales returns by party", T::none)}},
      {S::orders, {door("Overdue sales orders", T::pendingOrders), door("Pending sales orders", T::pendingOrders)}},
  };
  return table;
}

const char* const kSectionNames[] = {"salesChangeDrivers", "performance", "customers", "items",
                                     "markets",            "returnsAndDiscounts", "orders"};

QDate dateOf(const QString& ymd) { return QDate::fromString(ymd, QStringLiteral("yyyyMMdd")); }

QVariantMap withCompany(const SalesPageScope& s) {
  return {{QStringLiteral("companyGuid"), s.companyGuid}, {QStringLiteral("companyName"), s.companyName}};
}
QVariantMap withTexts(const SalesPageScope& s) {
  QVariantMap m = withCompany(s);
  m.insert(QStringLiteral("fromYmd"), s.period.from);
  m.insert(QStringLiteral("toYmd"), s.period.to);
  return m;
}
QVariantMap withDates(const SalesPageScope& s) {
  QVariantMap m = withCompany(s);
  m.insert(QStringLiteral("fromDate"), dateOf(s.period.from));
  m.insert(QStringLiteral("toDate"), dateOf(s.period.to));
  return m;
}

SalesDestination movement(const SalesPageScope& s) {
  QVariantMap m = withTexts(s);
  m.insert(QStringLiteral("reportId"), QStringLiteral("sales.movement_drivers"));
  m.insert(QStringLiteral("title"), kMovementTitle);
  return {ScreenIds::businessQuestionBank, m};
}

SalesDestination question(const QString& id, const QString& title, const SalesPageScope& s, bool previous,
                          const QString& order) {
  Json selections = Json::object();
  if (previous) {
    selections["previous_from_date"] = json::toStd(s.period.compareFrom);
    selections["previous_to_date"] = json::toStd(s.period.compareTo);
  }
  if (!order.isEmpty()) selections["order"] = json::toStd(order);
  QVariantMap m = withTexts(s);
  m.insert(QStringLiteral("questionId"), id);
  m.insert(QStringLiteral("title"), title);
  m.insert(QStringLiteral("selections"), QString::fromUtf8(json::dump(selections)));
  return {ScreenIds::finalQuestionAnswer, m};
}

SalesDestination dashboardTab(const QString& tab, const QString& title, const SalesPageScope& s) {
  QVariantMap m = withDates(s);
  m.insert(QStringLiteral("tab"), tab);
  m.insert(QStringLiteral("wording"), title);
  return {ScreenIds::salesDashboardQuestion, m};
}

SalesDestination customerS1(const SalesPageScope& s) {
  QVariantMap m = withTexts(s);
  m.insert(QStringLiteral("reportId"), QStringLiteral("S1"));
  m.insert(QStringLiteral("title"), QStringLiteral("Sales Performance"));
  return {ScreenIds::customerSalesQuestion, m};
}

SalesDestination places(const SalesPageScope& s) {
  QVariantMap m = withDates(s);
  m.insert(QStringLiteral("embedded"), false);
  return {ScreenIds::salesGeography, m};
}

SalesDestination explorePage(const QString& page, const SalesPageScope& s) {
  QVariantMap m = scopeProperties(s);
  m.insert(QStringLiteral("page"), page);
  return {ScreenIds::phoneSalesExplore, m};
}

}  // namespace

std::optional<SalesExploreSection> sectionNamed(const QString& name) {
  for (int i = 0; i < int(std::size(kSectionNames)); ++i)
    if (name == QLatin1String(kSectionNames[i])) return SalesExploreSection(i);
  return std::nullopt;
}

QString sectionName(SalesExploreSection s) { return QString::fromLatin1(kSectionNames[int(s)]); }

QString sectionTitle(SalesExploreSection s) {
  switch (s) {
    case S::salesChangeDrivers: return QStringLiteral("Why did Sales change?");
    case S::performance: return QStringLiteral("Sales performance");
    case S::customers: return QStringLiteral("Customer Sales Comparison");
    case S::items: return QStringLiteral("Items & selling rates");
    case S::markets: return QStringLiteral("Markets");
    case S::returnsAndDiscounts: return QStringLiteral("Returns & discounts");
    case S::orders: return QStringLiteral("Orders to fulfil");
  }
  return {};
}

const std::vector<SalesExploreDoor>& doorsOf(SalesExploreSection s) { return doorTable().at(s); }

std::optional<SalesDestination> doorDestination(const SalesExploreDoor& d, const SalesPageScope& s) {
  switch (d.target) {
    case T::comparison: {
      QVariantMap m = withDates(s);
      m.insert(QStringLiteral("initialTab"), QStringLiteral("customers"));
      m.insert(QStringLiteral("compare"), true);
      m.insert(QStringLiteral("compareFromDate"), dateOf(s.period.compareFrom));
      m.insert(QStringLiteral("compareToDate"), dateOf(s.period.compareTo));
      return SalesDestination{ScreenIds::salesDashboard, m};
    }
    case T::summary: return dashboardTab(QStringLiteral("summary"), d.label, s);
    case T::ledgers: return dashboardTab(QStringLiteral("ledgers"), d.label, s);
    case T::customers: return dashboardTab(QStringLiteral("customers"), d.label, s);
    case T::vouchers: {
      const Json selection{{"companyGuid", json::toStd(s.companyGuid)},
                           {"fromDate", json::toStd(s.period.from)},
                           {"toDate", json::toStd(s.period.to)}};
      return SalesDestination{ScreenIds::salesDrill,
                              {{QStringLiteral("selection"), QString::fromUtf8(json::dump(selection))},
                               {QStringLiteral("kind"), QStringLiteral("all")},
                               {QStringLiteral("drillKey"), d.drillKey},
                               {QStringLiteral("companyName"), s.companyName}}};
    }
    case T::question: return question(d.questionId, d.label, s, d.withPrevious, d.order);
    case T::movement: return movement(s);
    case T::customerS1: return customerS1(s);
    case T::pendingOrders: {
      QVariantMap m = withTexts(s);
      m.insert(QStringLiteral("customer"), QString());
      m.insert(QStringLiteral("customerName"), QString());
      m.insert(QStringLiteral("ledgerGuid"), QString());
      return SalesDestination{ScreenIds::customerSalesOrders, m};
    }
    case T::places: return places(s);
    case T::none: return std::nullopt;
  }
  return std::nullopt;
}

SalesDestination sectionOpening(SalesExploreSection section, const SalesPageScope& s) {
  switch (section) {
    case S::salesChangeDrivers: return movement(s);
    case S::customers: return explorePage(QStringLiteral("directory"), s);
    case S::markets: return explorePage(QStringLiteral("markets"), s);
    default: return explorePage(sectionName(section), s);
  }
}

SalesExplorePageRows sectionRows(SalesExploreSection section) {
  SalesExplorePageRows rows;
  rows.title = sectionTitle(section);
  for (const SalesExploreDoor& d : doorsOf(section)) {
    if (d.target == T::none) rows.notAvailable << d.label;
    else rows.questions.push_back(d);
  }
  return rows;
}

SalesExplorePageRows marketsRows() {
  SalesExplorePageRows rows;
  rows.title = QStringLiteral("Markets");
  rows.questions.push_back(door("Sales by state, city and place", T::places));
  rows.notAvailable = {QStringLiteral("Sales by area (pincode)"), QStringLiteral("Sales by GSTIN"),
                       QStringLiteral("Place-wise sales · vs same period last year"),
                       QStringLiteral("Which places declined the most?")};
  return rows;
}

SalesExplorePageRows directoryRows() {
  SalesExplorePageRows rows;
  rows.title = QStringLiteral("Customer Sales Comparison");
  rows.periodCard = false;
  rows.questions = {door("How did every customer’s sales change?", T::customers),
                    door("Compare selected customer(s) between any two periods.", T::customerS1)};
  rows.viewKeys = {QStringLiteral("customer-sales-question-sales_24"), QStringLiteral("customer-sales-question-sales_29")};
  rows.notAvailable = {QStringLiteral("Which material customers declined the most?"),
                       QStringLiteral("Which customers increased the most?"),
                       QStringLiteral("Which customers stopped buying or became quiet?")};
  return rows;
}

const std::vector<SalesDeclineView>& declineViews() {
  static const std::vector<SalesDeclineView> views = {
      {QStringLiteral("customers"), QStringLiteral("Customers"), QStringLiteral("Which customers drove the Sales decline?"), {}},
      {QStringLiteral("items"), QStringLiteral("Items"), QStringLiteral("Which items declined the most?"), kItemsChange},
      {QStringLiteral("places"), QStringLiteral("Places"), QStringLiteral("Which places declined the most?"), {}},
  };
  return views;
}

SalesDestination declineQuestion(const SalesPageScope& s) {
  return question(kItemsChange, QStringLiteral("Which items declined the most?"), s, true, QStringLiteral("lowest"));
}

QVariantMap scopeProperties(const SalesPageScope& s) {
  return {{QStringLiteral("companyGuid"), s.companyGuid}, {QStringLiteral("companyName"), s.companyName},
          {QStringLiteral("fromYmd"), s.period.from},     {QStringLiteral("toYmd"), s.period.to}};
}

SalesPageScope scopeFrom(const QVariantMap& p) {
  return {p.value(QStringLiteral("companyGuid")).toString(), p.value(QStringLiteral("companyName")).toString(),
          periodOf(p.value(QStringLiteral("fromYmd")).toString(), p.value(QStringLiteral("toYmd")).toString())};
}

OnbPeriod periodOf(const QString& fromYmd, const QString& toYmd) {
  return OnbPeriod::custom(dateOf(fromYmd), dateOf(toYmd));
}

}  // namespace phone_sales
