/*
 * Turns the phone's sales questions into places to go. A fixed table lists the doors of each
 * section; page builders split them into questions that open and labels shown as not available,
 * and doorDestination turns a tapped door plus the current scope into a screen id with its
 * properties. The scope, company and period, travels to an explore page as a plain map and is
 * rebuilt there by scopeFrom. Nothing here loads figures or keeps changing state.
 */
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

using PhoneSalesT = SalesExploreTarget;
using S = SalesExploreSection;

// Title sent with the movement report; the door's own shorter label is not passed on.
const QString kMovementTitle = QStringLiteral("Why did Sales move: quantity, average rate or goods sold?");
const QString kItemsChange = QStringLiteral("sales.items.change_vs_previous_period");

// The third argument is stored according to the target: as the question id for question, as the
// drill key for vouchers, and dropped for any other target. Labels go through fromUtf8 because
// several hold characters outside ASCII, such as the middle dot.
SalesExploreDoor door(const char* label, PhoneSalesT target, const char* idOrKey = "", bool previous = false, const char* order = "") {
  SalesExploreDoor d;
  d.label = QString::fromUtf8(label);
  d.target = target;
  if (target == PhoneSalesT::question) d.questionId = QString::fromUtf8(idOrKey);
  if (target == PhoneSalesT::vouchers) d.drillKey = QString::fromUtf8(idOrKey);
  d.withPrevious = previous;
  d.order = QString::fromUtf8(order);
  return d;
}

// Built on the first call and kept for the whole run, so references handed out by doorsOf stay
// valid. The order of the doors is the order in which sectionRows lists them. A door with target
// none has no destination and is kept for its label.
const std::map<S, std::vector<SalesExploreDoor>>& doorTable() {
  static const std::map<S, std::vector<SalesExploreDoor>> table = {
      {S::salesChangeDrivers, {door("Why did Sales change?", PhoneSalesT::movement)}},
      {S::performance,
       {door("Sales · selected period vs same dates last year", PhoneSalesT::comparison),
        door("Sales value breakdown (taxable + GST + TCS)", PhoneSalesT::summary),
        door("Average bill size · this month vs last", PhoneSalesT::none),
        door("Month-wise sales trend", PhoneSalesT::summary),
        door("Day-by-day sales this month", PhoneSalesT::none),
        door("Sales by voucher / bill", PhoneSalesT::vouchers, "invoice_value"),
        door("Sales by ledger", PhoneSalesT::ledgers),
        door("Your records · best day, biggest bill, best month", PhoneSalesT::none)}},
      {S::customers,
       {door("How did every customer’s sales change?", PhoneSalesT::customers),
        door("Which material customers declined the most?", PhoneSalesT::none),
        door("Which customers increased the most?", PhoneSalesT::none),
        door("Which customers stopped buying or became quiet?", PhoneSalesT::none),
        door("Compare selected customer(s) between any two periods.", PhoneSalesT::customerS1)}},
      {S::items,
       {door("Which items declined the most?", PhoneSalesT::question, "sales.items.change_vs_previous_period", true, "lowest"),
        door("Which traded items are losing margin despite steady prices?", PhoneSalesT::none),
        door("Items selling below buying rate", PhoneSalesT::none),
        door("Top items sold by value", PhoneSalesT::question, "sales.items.top_by_value"),
        door("Top items sold by quantity", PhoneSalesT::question, "sales.items.top_by_quantity"),
        door("Item sales · vs same period last year", PhoneSalesT::question, "sales.items.change_vs_previous_period", true),
        door("Is your selling rate rising or falling?", PhoneSalesT::none),
        door("Last rate for your top item · who and when", PhoneSalesT::none),
        door("Where you earn your spread · item-wise", PhoneSalesT::none)}},
      {S::markets,
       {door("Which places declined the most?", PhoneSalesT::none),
        door("Sales by state", PhoneSalesT::places),
        door("Sales by city", PhoneSalesT::places),
        door("Sales by area (pincode)", PhoneSalesT::none),
        door("Sales by GSTIN", PhoneSalesT::none),
        door("Place-wise sales · vs same period last year", PhoneSalesT::none)}},
      {S::returnsAndDiscounts,
       {door("Discounts and customer P&L adjustments", PhoneSalesT::none),
        door("What you gave away · credit notes & discounts", PhoneSalesT::none),
        door("Sales returns · summary", PhoneSalesT::vouchers, "returns"),
        door("Sales returns by item", PhoneSalesT::question, "sales.items.returns"),
        door("Sales returns by party", PhoneSalesT::none)}},
      {S::orders, {door("Overdue sales orders", PhoneSalesT::pendingOrders), door("Pending sales orders", PhoneSalesT::pendingOrders)}},
  };
  return table;
}

// Indexed by the enum's numeric value in both directions, so the order here must match the order
// of SalesExploreSection. A section added or moved there needs the same change here, or names
// resolve to the wrong section.
const char* const kSectionNames[] = {"salesChangeDrivers", "performance", "customers", "items",
                                     "markets",            "returnsAndDiscounts", "orders"};

// Text that is not a yyyyMMdd date gives an invalid QDate, which the callers pass on unchecked.
QDate phoneSalesDateOf(const QString& ymd) { return QDate::fromString(ymd, QStringLiteral("yyyyMMdd")); }

QVariantMap withCompany(const SalesPageScope& s) {
  return {{QStringLiteral("companyGuid"), s.companyGuid}, {QStringLiteral("companyName"), s.companyName}};
}
// Period as yyyyMMdd text under fromYmd and toYmd, while withDates gives the same period as QDate
// values under fromDate and toDate. Both the keys and the types differ, so swapping one for the
// other changes what the opened screen receives.
QVariantMap withTexts(const SalesPageScope& s) {
  QVariantMap m = withCompany(s);
  m.insert(QStringLiteral("fromYmd"), s.period.from);
  m.insert(QStringLiteral("toYmd"), s.period.to);
  return m;
}
QVariantMap withDates(const SalesPageScope& s) {
  QVariantMap m = withCompany(s);
  m.insert(QStringLiteral("fromDate"), phoneSalesDateOf(s.period.from));
  m.insert(QStringLiteral("toDate"), phoneSalesDateOf(s.period.to));
  return m;
}

SalesDestination movement(const SalesPageScope& s) {
  QVariantMap m = withTexts(s);
  m.insert(QStringLiteral("reportId"), QStringLiteral("sales.movement_drivers"));
  m.insert(QStringLiteral("title"), kMovementTitle);
  return {ScreenIds::businessQuestionBank, m};
}

// Sends the previous period and the order only when asked for, as JSON text under one property.
// For example, "Which items declined the most?" sends both previous dates and order "lowest",
// while "Top items sold by value" sends an empty object.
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

// Shared by the summary, ledgers and customers targets. The door's label goes along as the
// wording, so two doors on the same tab, such as the value breakdown and the month-wise trend,
// still differ in what they pass.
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

// The page travels as a text name beside the scope's four properties, the same four that scopeFrom
// reads back.
SalesDestination explorePage(const QString& page, const SalesPageScope& s) {
  QVariantMap m = scopeProperties(s);
  m.insert(QStringLiteral("page"), page);
  return {ScreenIds::phoneSalesExplore, m};
}

}  // namespace

// Exact, case-sensitive match; an unknown or empty name gives nullopt. For example, "items" is
// found at index 3 and becomes the section whose value is 3.
std::optional<SalesExploreSection> sectionNamed(const QString& name) {
  for (int i = 0; i < int(std::size(kSectionNames)); ++i)
    if (name == QLatin1String(kSectionNames[i])) return SalesExploreSection(i);
  return std::nullopt;
}

QString sectionName(SalesExploreSection s) { return QString::fromLatin1(kSectionNames[int(s)]); }

QString sectionTitle(SalesExploreSection s) {
  // No default case, so a compiler that checks enum switches can point out a section left without
  // a title.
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

// Uses at(), which throws std::out_of_range for a section with no entry, so each new section needs
// one in the table even if its list is empty.
const std::vector<SalesExploreDoor>& doorsOf(SalesExploreSection s) { return doorTable().at(s); }

// Gives nullopt for a door with target none, so the caller must check before navigating. Most
// cases pass on to a helper above; comparison, vouchers and pendingOrders build their properties
// in place.
std::optional<SalesDestination> doorDestination(const SalesExploreDoor& d, const SalesPageScope& s) {
  switch (d.target) {
    case PhoneSalesT::comparison: {
      QVariantMap m = withDates(s);
      m.insert(QStringLiteral("initialTab"), QStringLiteral("customers"));
      m.insert(QStringLiteral("compare"), true);
      // Comparison dates go as QDate values here, whereas question() sends the same two as text
      // inside its selections.
      m.insert(QStringLiteral("compareFromDate"), phoneSalesDateOf(s.period.compareFrom));
      m.insert(QStringLiteral("compareToDate"), phoneSalesDateOf(s.period.compareTo));
      return SalesDestination{ScreenIds::salesDashboard, m};
    }
    case PhoneSalesT::summary: return dashboardTab(QStringLiteral("summary"), d.label, s);
    case PhoneSalesT::ledgers: return dashboardTab(QStringLiteral("ledgers"), d.label, s);
    case PhoneSalesT::customers: return dashboardTab(QStringLiteral("customers"), d.label, s);
    case PhoneSalesT::vouchers: {
      // The drill takes company id and period as one JSON text instead of separate properties;
      // only the company name stays outside it. The drill key from the table, "invoice_value" or
      // "returns", tells the two voucher doors apart.
      const Json selection{{"companyGuid", json::toStd(s.companyGuid)},
                           {"fromDate", json::toStd(s.period.from)},
                           {"toDate", json::toStd(s.period.to)}};
      return SalesDestination{ScreenIds::salesDrill,
                              {{QStringLiteral("selection"), QString::fromUtf8(json::dump(selection))},
                               {QStringLiteral("kind"), QStringLiteral("all")},
                               {QStringLiteral("drillKey"), d.drillKey},
                               {QStringLiteral("companyName"), s.companyName}}};
    }
    case PhoneSalesT::question: return question(d.questionId, d.label, s, d.withPrevious, d.order);
    case PhoneSalesT::movement: return movement(s);
    case PhoneSalesT::customerS1: return customerS1(s);
    case PhoneSalesT::pendingOrders: {
      QVariantMap m = withTexts(s);
      m.insert(QStringLiteral("customer"), QString());
      m.insert(QStringLiteral("customerName"), QString());
      m.insert(QStringLiteral("ledgerGuid"), QString());
      return SalesDestination{ScreenIds::customerSalesOrders, m};
    }
    case PhoneSalesT::places: return places(s);
    case PhoneSalesT::none: return std::nullopt;
  }
  return std::nullopt;
}

// Where a section itself leads, as opposed to one of its doors. The change drivers go straight to
// the movement report and customers open the "directory" page; the rest open a page under their
// section name, so "customers" is not a page name produced here.
SalesDestination sectionOpening(SalesExploreSection section, const SalesPageScope& s) {
  switch (section) {
    case S::salesChangeDrivers: return movement(s);
    case S::customers: return explorePage(QStringLiteral("directory"), s);
    case S::markets: return explorePage(QStringLiteral("markets"), s);
    default: return explorePage(sectionName(section), s);
  }
}

// Splits the table's doors by target while keeping their order within each list. Performance, with
// eight doors, gives five questions and three labels not available.
SalesExplorePageRows sectionRows(SalesExploreSection section) {
  SalesExplorePageRows rows;
  rows.title = sectionTitle(section);
  for (const SalesExploreDoor& d : doorsOf(section)) {
    if (d.target == PhoneSalesT::none) rows.notAvailable << d.label;
    else rows.questions.push_back(d);
  }
  return rows;
}

// Written by hand and not read from the table, so a change to the markets doors there must be
// repeated here. The table's separate state and city doors lead to the same destination, and here
// they are one question.
SalesExplorePageRows marketsRows() {
  SalesExplorePageRows rows;
  rows.title = QStringLiteral("Markets");
  rows.questions.push_back(door("Sales by state, city and place", PhoneSalesT::places));
  rows.notAvailable = {QStringLiteral("Sales by area (pincode)"), QStringLiteral("Sales by GSTIN"),
                       QStringLiteral("Place-wise sales · vs same period last year"),
                       QStringLiteral("Which places declined the most?")};
  return rows;
}

// Also kept apart from the table: its labels repeat the customers section's and must be changed in
// both places. It turns the period card off and supplies view keys, which the other two builders
// leave at their defaults.
SalesExplorePageRows directoryRows() {
  SalesExplorePageRows rows;
  rows.title = QStringLiteral("Customer Sales Comparison");
  rows.periodCard = false;
  rows.questions = {door("How did every customer’s sales change?", PhoneSalesT::customers),
                    door("Compare selected customer(s) between any two periods.", PhoneSalesT::customerS1)};
  rows.viewKeys = {QStringLiteral("customer-sales-question-sales_24"), QStringLiteral("customer-sales-question-sales_29")};
  rows.notAvailable = {QStringLiteral("Which material customers declined the most?"),
                       QStringLiteral("Which customers increased the most?"),
                       QStringLiteral("Which customers stopped buying or became quiet?")};
  return rows;
}

// Only the items view carries a question id; customers and places leave it empty, so a caller must
// test it before opening a question.
const std::vector<SalesDeclineView>& declineViews() {
  static const std::vector<SalesDeclineView> views = {
      {QStringLiteral("customers"), QStringLiteral("Customers"), QStringLiteral("Which customers drove the Sales decline?"), {}},
      {QStringLiteral("items"), QStringLiteral("Items"), QStringLiteral("Which items declined the most?"), kItemsChange},
      {QStringLiteral("places"), QStringLiteral("Places"), QStringLiteral("Which places declined the most?"), {}},
  };
  return views;
}

// Leads to the same question, title, previous period and order as the first door of the items
// section, so the two should be changed together.
SalesDestination declineQuestion(const SalesPageScope& s) {
  return question(kItemsChange, QStringLiteral("Which items declined the most?"), s, true, QStringLiteral("lowest"));
}

// Carries only the start and end of the period. The comparison dates are not in the map, so
// scopeFrom gets them from whatever periodOf builds for that range.
QVariantMap scopeProperties(const SalesPageScope& s) {
  return {{QStringLiteral("companyGuid"), s.companyGuid}, {QStringLiteral("companyName"), s.companyName},
          {QStringLiteral("fromYmd"), s.period.from},     {QStringLiteral("toYmd"), s.period.to}};
}

// Counterpart of scopeProperties and bound to the same four keys. A missing key reads as an empty
// string, which for a date becomes an invalid QDate in periodOf.
SalesPageScope scopeFrom(const QVariantMap& p) {
  return {p.value(QStringLiteral("companyGuid")).toString(), p.value(QStringLiteral("companyName")).toString(),
          periodOf(p.value(QStringLiteral("fromYmd")).toString(), p.value(QStringLiteral("toYmd")).toString())};
}

OnbPeriod periodOf(const QString& fromYmd, const QString& toYmd) {
  return OnbPeriod::custom(phoneSalesDateOf(fromYmd), phoneSalesDateOf(toYmd));
}

}  // namespace phone_sales
