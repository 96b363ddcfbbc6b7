// End to end: the medium books synced into the cloud stand-in, the stock dashboard read through the
// process's cloud client. On the books' last day the headline is the net of the books' closings, each row
// its item's value, the full list every item; items below zero have no share and the note counts them,
// shares stay within 100 %; a quantity sort in "Nos" lists only Nos items; the selling rows are the year's
// item sales less Credit Notes.
#include "core/errors.h"
#include "core/reply_check.h"
#include "kits/qb/answer_view.h"
#include "kits/qb/final_question_api.h"
#include "kits/qb/qb_widgets.h"
#include "kits/qb/stock_dashboard_api.h"
#include "kits/qb/stock_usage_api.h"
#include "kits/qb/low_stock_api.h"
#include "services/api/api_client.h"
#include "standins/cloud/ingest/stock_money_answer.h"
#include "tests/home_figures/home_books_cloud.h"

#include <QRegularExpression>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <numeric>

namespace stock_dashboard_books_test {

namespace sb = sample_books;
using home_books_cloud::books;
using home_books_cloud::moneyPaise;
using home_books_cloud::qs;

class StockDashboardBooks : public home_books_cloud::HomeBooksCloud {
 protected:
  StockDashboardApi::Ask ask(const char* sort, bool all = false, std::optional<QString> unit = std::nullopt) const {
    const sb::Books& b = books();
    const QDate last = home_books_cloud::day(b.company.endingAt);
    StockDashboardApi::Ask a;
    a.companyGuid = company;
    a.fromDate = qs(home_books_cloud::ymd(QDate(last.month() >= 4 ? last.year() : last.year() - 1, 4, 1)));
    a.toDate = qs(b.company.endingAt);
    a.sort = QString::fromLatin1(sort);
    a.all = all;
    a.unit = std::move(unit);
    a.asOnDate = qs(b.company.endingAt);
    return a;
  }
  Json read(const StockDashboardApi::Ask& a) { return run(StockDashboardApi().read(a)); }
};

TEST_F(StockDashboardBooks, StockDashboardMatchesBooks) {
  const sb::Books& b = books();
  sync();
  const std::vector<sb::ItemClosing> closings = sb::stockClosings(b, b.company.endingAt);
  std::map<std::string, size_t> index;
  sb::Paise net = 0, belowValue = 0;
  std::int64_t below = 0;
  for (size_t i = 0; i < closings.size(); ++i) {
    index[b.stockItems[i].guid] = i;
    net += closings[i].value;
    if (closings[i].quantity < 0) {
      ++below;
      belowValue += closings[i].value;
    }
  }
  ASSERT_GT(below, 0) << "the books hold items below zero";

  // The dashboard: the headline the net of the closings, ten rows by value, each the item's own.
  const Json top = read(ask("high_value"));
  EXPECT_EQ(moneyPaise(top["stock_headline"]["exact_decimal"]["value"]), net);
  const Json& stock = top["stock"];
  EXPECT_EQ(moneyPaise(stock["exact_decimal"]["total_value"]), net);
  EXPECT_EQ(stock["total_item_count"], std::int64_t(b.stockItems.size()));
  ASSERT_EQ(stock["rows"].size(), 10u);
  sb::Paise previous = std::numeric_limits<sb::Paise>::max();
  for (const Json& row : stock["rows"]) {
    const size_t i = index.at(row["item_guid"].get<std::string>());
    SCOPED_TRACE(b.stockItems[i].name);
    EXPECT_EQ(moneyPaise(row["exact_decimal"]["value"]), closings[i].value);
    EXPECT_EQ(row["exact_decimal"]["quantity"], sb::quantityText(closings[i].quantity));
    EXPECT_LE(closings[i].value, previous);
    previous = closings[i].value;
  }
  EXPECT_EQ(json::textAt(stock, "negative_note"),
            QString::number(below) + QStringLiteral(" items are below zero stock (") + qs(cloud_standin::indianRupees(belowValue)) +
                QStringLiteral("): more sold than bought. The total is net of them; the shares leave them out."));

  // The full list: every item, the lowest first; no share for an item at or below zero, the shares within 100 %.
  const Json full = read(ask("low_value", true));
  const Json& rows = full["stock"]["rows"];
  ASSERT_EQ(rows.size(), b.stockItems.size());
  double shares = 0;
  previous = std::numeric_limits<sb::Paise>::min();
  for (const Json& row : rows) {
    const size_t i = index.at(row["item_guid"].get<std::string>());
    SCOPED_TRACE(b.stockItems[i].name);
    EXPECT_EQ(moneyPaise(row["exact_decimal"]["value"]), closings[i].value);
    EXPECT_GE(closings[i].value, previous);
    previous = closings[i].value;
    if (closings[i].value <= 0) {
      EXPECT_FALSE(row.contains("share_percent"));
    } else {
      ASSERT_TRUE(row["share_percent"].is_number());
      EXPECT_LE(row["share_percent"].get<double>(), 100.0);
      shares += row["share_percent"].get<double>();
    }
    EXPECT_EQ(row.contains("value_note"), closings[i].quantity < 0);
  }
  EXPECT_NEAR(shares, 100.0, 0.01 * double(rows.size()));
  EXPECT_LE(full["stock"]["concentration"]["share_percent"].get<double>(), 100.0);

  // By quantity in "Nos": only Nos items, the most first; without a unit the most common unit is chosen.
  const Json nos = read(ask("high_qty", false, QStringLiteral("Nos")));
  EXPECT_EQ(nos["stock"]["selected_unit"], "Nos");
  ASSERT_FALSE(nos["stock"]["rows"].empty());
  double more = std::numeric_limits<double>::infinity();
  for (const Json& row : nos["stock"]["rows"]) {
    const size_t i = index.at(row["item_guid"].get<std::string>());
    EXPECT_EQ(b.stockItems[i].baseUnits, "Nos");
    EXPECT_LE(double(closings[i].quantity), more);
    more = double(closings[i].quantity);
  }
  std::map<std::string, int> unitCount;
  for (const sb::StockItem& i : b.stockItems) ++unitCount[i.baseUnits];
  const Json anyUnit = read(ask("low_qty"));
  const std::string chosen = anyUnit["stock"]["selected_unit"].get<std::string>();
  EXPECT_EQ(chosen, anyUnit["stock"]["available_units"][0].get<std::string>());
  for (const auto& [u, n] : unitCount) EXPECT_LE(n, unitCount[chosen]) << u;

  // The selling rows: the year's item-line sales less Credit Notes, highest first, five shown.
  const StockDashboardApi::Ask selling = ask("high_selling");
  std::map<std::string, sb::Paise> sales;
  for (const sb::Voucher& v : b.vouchers) {
    if (v.isCancelled || v.isOptional || v.isDeleted || qs(v.date) < selling.fromDate || qs(v.date) > selling.toDate) continue;
    if (v.kind != sb::VoucherKind::Sales && v.kind != sb::VoucherKind::CreditNote) continue;
    for (const sb::StockLine& l : v.stockLines) sales[l.itemName] += (v.kind == sb::VoucherKind::CreditNote ? -1 : 1) * std::llabs(l.amount);
  }
  const Json sold = read(selling);
  ASSERT_EQ(sold["sales"]["rows"].size(), sales.size());
  EXPECT_EQ(sold["sales"]["initial_rows"], 5);
  double higher = std::numeric_limits<double>::infinity();
  for (const Json& row : sold["sales"]["rows"]) {
    const std::string name = row["name"].get<std::string>();
    SCOPED_TRACE(name);
    EXPECT_EQ(std::llround(row["value"].get<double>() * 100), sales[name]);
    EXPECT_EQ(b.stockItems[index.at(row["item_key"].get<std::string>())].name, name);
    EXPECT_LE(row["value"].get<double>(), higher);
    higher = row["value"].get<double>();
  }
  // A selling row's bills: the question drill of "sales.items.top_by_value" for its item, the period's sales
  // bills and Credit Notes holding the item, adding up to the row.
  const Json& firstSold = sold["sales"]["rows"][0];
  const Json drill = run(ApiClient::instance().rpc(
      QStringLiteral("getFinalQuestionDrill"),
      Json{{"questionId", "sales.items.top_by_value"}, {"companyGuid", json::toStd(company)}, {"fromDate", json::toStd(selling.fromDate)},
           {"toDate", json::toStd(selling.toDate)}, {"identity", firstSold["item_key"]}, {"drillKind", "row"},
           {"selections", sold["sales"]["selections"]}}));
  std::set<std::string> billsOfItem, drilled;
  const std::string soldName = firstSold["name"].get<std::string>();
  for (const sb::Voucher& v : b.vouchers) {
    if (v.isCancelled || v.isOptional || v.isDeleted || qs(v.date) < selling.fromDate || qs(v.date) > selling.toDate) continue;
    if (v.kind != sb::VoucherKind::Sales && v.kind != sb::VoucherKind::CreditNote) continue;
    for (const sb::StockLine& l : v.stockLines)
      if (l.itemName == soldName) billsOfItem.insert(v.guid);
  }
  ASSERT_TRUE(drill["rows"].is_array()) << drill.dump().substr(0, 400);
  sb::Paise drilledTotal = 0;
  for (const Json& r : drill["rows"]) {
    drilled.insert(r["voucher_guid"].get<std::string>());
    drilledTotal += r["value"].is_number() ? std::llround(r["value"].get<double>() * 100) : moneyPaise(r["value"]);
  }
  EXPECT_EQ(drilled, billsOfItem);
  EXPECT_EQ(drilledTotal, std::llround(firstSold["value"].get<double>() * 100));
  const Json lowest = read(ask("low_selling"));
  EXPECT_EQ(lowest["sales"]["rows"].front()["item_key"], sold["sales"]["rows"].back()["item_key"]);
  EXPECT_EQ(lowest["sales"]["selections"]["order"], "lowest");

  // A day before the books: the stand-in's own sentence, as the dashboard shows it.
  StockDashboardApi::Ask early = ask("high_value");
  early.asOnDate = qs(home_books_cloud::ymd(home_books_cloud::day(b.company.startingFrom).addDays(-1)));
  try {
    read(early);
    ADD_FAILURE() << "answered a day before the books";
  } catch (const ApiException& e) {
    EXPECT_EQ(e.code(), QStringLiteral("STOCK_DATE_OUTSIDE_BOOKS"));
  }
}

// The stand-in's misbehaviour on demand, each refused by the read with its sentence.
// "What is my closing stock?" and the Stock screen give each item one share: of the stock above zero, an
// item below zero holding none; the answer's line names it a share of closing stock.
TEST_F(StockDashboardBooks, ClosingStockSharesAgreeWithTheStockScreen) {
  const sb::Books& b = books();
  sync();
  const Json screen = read(ask("high_value", true));
  std::map<std::string, std::optional<double>> screenShare;
  for (const Json& row : screen["stock"]["rows"]) {
    const auto it = row.find("share_percent");
    screenShare[row["item_guid"].get<std::string>()] =
        it != row.end() && it->is_number() ? std::optional<double>(it->get<double>()) : std::nullopt;
  }
  const FinalQuestionAnswer a = run(FinalQuestionApi().answer({company, qs(b.company.startingFrom), QStringLiteral("stock.closing"),
                                                              qs(b.company.endingAt), nullptr, false}));
  ASSERT_TRUE(a.answer());
  const AnswerView view(a, 0);
  int negative = 0, compared = 0;
  double sum = 0;
  for (const auto& row : a.rows()) {
    const std::string guid = (*row)["stock_item_guid"].get<std::string>();
    ASSERT_TRUE(screenShare.count(guid)) << guid;
    const auto pct = row->find("contribution_pct");
    const std::optional<double> share =
        pct != row->end() && pct->is_number() ? std::optional<double>(pct->get<double>()) : std::nullopt;
    EXPECT_EQ(share.has_value(), screenShare[guid].has_value()) << (*row)["name"];
    if (share && screenShare[guid]) {
      EXPECT_NEAR(*share, *screenShare[guid], 0.011) << (*row)["name"];
      EXPECT_EQ(view.rowShare(*row), QbMoney::share(*share) + QStringLiteral(" of closing stock"));
      sum += *share;
      ++compared;
    }
    negative += (*row)["value"].get<double>() < 0;
  }
  EXPECT_GT(negative, 0) << "the books hold items below zero";
  EXPECT_GT(compared, 0);
  EXPECT_NEAR(sum, 100.0, 0.5);
}

TEST_F(StockDashboardBooks, StandInFaultsRefused) {
  sync();
  const auto refusal = [&](const StockDashboardApi::Ask& a) -> QString {
    try {
      read(a);
    } catch (const FormatError& e) {
      return e.userMessage();
    }
    return QStringLiteral("accepted");
  };
  cloud_standin::StockDashboardSwitches& sw = cloud->stockDashboard;
  EXPECT_EQ(refusal(ask("high_selling")), QStringLiteral("accepted"));
  sw.echoOtherSort = "low_value";
  EXPECT_EQ(refusal(ask("high_value")), StockDashboardApi::kScope);
  sw = {};
  sw.duplicateItemGuid = true;
  EXPECT_EQ(refusal(ask("high_value")), StockDashboardApi::kItem);
  sw = {};
  sw.fullListOneShort = true;
  EXPECT_EQ(refusal(ask("high_value", true)), StockDashboardApi::kFullList);
  sw = {};
  // A unit none of the items carries: against the unit asked the scope fails first, else the units.
  sw.selectOtherUnit = "Gross";
  EXPECT_EQ(refusal(ask("high_qty", false, QStringLiteral("Nos"))), StockDashboardApi::kScope);
  EXPECT_EQ(refusal(ask("high_qty")), StockDashboardApi::kUnits);
  sw = {};
  sw.initialRowsAsReal = true;
  EXPECT_EQ(refusal(ask("low_selling")), StockDashboardApi::kSalesScope);
  sw = {};
  // The usage read's misbehaviour: a count of 3.0, the stock of another day.
  const StockDashboardApi::Ask period = ask("high_value");
  const StockUsageApi::Ask usage{company, period.fromDate, period.toDate, QStringLiteral("fast"), QStringLiteral("kg")};
  const auto usageRefusal = [&]() -> QString {
    try {
      run(StockUsageApi().read(usage));
    } catch (const FormatError& e) {
      return e.userMessage();
    }
    return QStringLiteral("accepted");
  };
  EXPECT_EQ(usageRefusal(), QStringLiteral("accepted"));
  sw.usageCountAsReal = true;
  EXPECT_EQ(usageRefusal(), StockUsageApi::kCounts);
  sw = {};
  sw.usageOtherAsOn = true;
  EXPECT_EQ(usageRefusal(), StockUsageApi::kSelection);
  sw = {};
}

// Each stock call checks its fields before it asks who holds the company, and reads only for the workspace
// that holds it.
TEST_F(StockDashboardBooks, StockCallsCheckTheirFieldsThenTheWorkspace) {
  sync();
  const StockDashboardApi::Ask a = ask("high_value");
  const std::string co = json::toStd(company), from = json::toStd(a.fromDate), to = json::toStd(a.toDate);
  const std::vector<std::pair<const char*, Json>> calls = {
      {"getFinalLowStock", Json{{"tab", "low"}, {"sort", "ascending"}}},
      {"getFinalLowStockMovement", Json{{"itemGuid", "any-item"}}},
      {"getFinalStockUsage", Json{{"mode", "fast"}}},
      {"getFinalStockDashboard", Json{{"sort", "high_value"}, {"all", false}, {"asOnDate", to}}},
  };
  session.accountId = QStringLiteral("ws-2");
  for (const auto& [name, fields] : calls) {
    Json body = fields;
    body["companyGuid"] = co;
    body["fromDate"] = from;
    body["toDate"] = to;
    const ApiException other = api_test::apiFailure(ApiClient::instance().rpc(QString::fromLatin1(name), body));
    EXPECT_EQ(other.statusCode(), 403) << name;
    EXPECT_EQ(other.code(), QStringLiteral("company_not_in_workspace")) << name;
    body["fromDate"] = to;
    body["toDate"] = from;
    const ApiException reversed = api_test::apiFailure(ApiClient::instance().rpc(QString::fromLatin1(name), body));
    EXPECT_EQ(reversed.statusCode(), 400) << name;
    EXPECT_EQ(reversed.message(), QStringLiteral("fromDate must not be after toDate.")) << name;
  }
}

// The usage of the year's kg items: each item's recorded usage is its outward sales lines (Credit Notes and
// the stock journals' transfers are none), per day of the window as an exact fraction in lowest terms, its
// active days and months, its biggest day's share; the units and the items without a unit as the books hold
// them; without a unit no rows.
TEST_F(StockDashboardBooks, UsageMatchesBooks) {
  const sb::Books& b = books();
  sync();
  const StockDashboardApi::Ask period = ask("high_value");
  StockUsageApi::Ask a{company, period.fromDate, period.toDate, QStringLiteral("fast"), std::nullopt};
  const Json unchosen = run(StockUsageApi().read(a));
  EXPECT_TRUE(unchosen["rows"].empty());
  std::map<std::string, std::int64_t> unitCount;
  for (const sb::StockItem& i : b.stockItems) ++unitCount[i.baseUnits];
  for (const Json& u : unchosen["units"]) EXPECT_EQ(u["item_count"], unitCount[u["unit"].get<std::string>()]) << u["unit"];
  EXPECT_EQ(unchosen["units"].size(), unitCount.size() - unitCount.count(""));
  ASSERT_TRUE(unitCount.count("kg"));

  struct Used {
    std::int64_t positive = 0, reversal = 0;
    std::map<std::string, std::int64_t> byDay;
  };
  std::map<std::string, Used> used;
  for (const sb::Voucher& v : b.vouchers) {
    if (v.isCancelled || v.isOptional || v.isDeleted || qs(v.date) < a.fromDate || qs(v.date) > a.toDate || v.kind != sb::VoucherKind::Sales)
      continue;
    std::map<std::string, std::int64_t> out;
    for (const sb::StockLine& l : v.stockLines) (l.isDeemedPositive ? used[l.itemName].reversal : out[l.itemName]) += std::llabs(l.actualQty);
    for (const auto& [name, q] : out) {
      used[name].positive += q;
      if (q > 0) used[name].byDay[v.date] += q;
    }
  }
  const QDate from = home_books_cloud::day(json::toStd(a.fromDate)), to = home_books_cloud::day(json::toStd(a.toDate));
  const std::int64_t days = from.daysTo(to) + 1;
  std::int64_t moving = 0, idle = 0;
  for (const sb::StockItem& i : b.stockItems)
    if (i.baseUnits == "kg") (used[i.name].positive > 0 ? moving : idle) += 1;
  ASSERT_GT(moving, 1) << "the books sell kg items in the year";
  for (const char* mode : {"fast", "slow", "none"}) {
    SCOPED_TRACE(mode);
    a.mode = QString::fromLatin1(mode);
    a.unit = QStringLiteral("kg");
    const Json reply = run(StockUsageApi().read(a));
    EXPECT_EQ(reply["counts"]["moving"], moving);
    EXPECT_EQ(reply["counts"]["none"], idle);
    ASSERT_EQ(reply["rows"].size(), size_t(std::string(mode) == "none" ? idle : moving));
    std::int64_t previous = std::string(mode) == "slow" ? 0 : std::numeric_limits<std::int64_t>::max();
    int withoutStock = 0;
    for (const Json& row : reply["rows"]) {
      const std::string name = row["name"].get<std::string>();
      SCOPED_TRACE(name);
      // The days-left pill adds " left" to a label with a day count, so such a label is the count alone.
      if (row["cover_days"].is_number()) {
        static const QRegularExpression kDayCount(QStringLiteral("^\\d+ days?$"));
        EXPECT_TRUE(kDayCount.match(QString::fromStdString(row["cover_label"].get<std::string>())).hasMatch()) << row["cover_label"];
        withoutStock += row["cover_days"] == 0;
      }
      const Used& u = used[name];
      EXPECT_EQ(row["exact_decimal"]["positive_usage_quantity"], sb::quantityText(u.positive));
      EXPECT_EQ(row["exact_decimal"]["reversal_quantity"], sb::quantityText(u.reversal));
      EXPECT_EQ(row["active_days"], std::int64_t(u.byDay.size()));
      EXPECT_EQ(row["window_days"], days);
      const Json& f = row["positive_usage_per_day"]["exact_fraction"];
      const std::int64_t n = std::stoll(f["numerator"].get<std::string>()), d = std::stoll(f["denominator"].get<std::string>());
      EXPECT_EQ(n * days * 1000, u.positive * d) << "the daily rate is the window's usage over its days";
      EXPECT_EQ(std::gcd(n, d), n == 0 ? d : 1) << "in lowest terms";
      if (std::string(mode) == "fast") EXPECT_LE(u.positive, previous);
      if (std::string(mode) == "slow") EXPECT_GE(u.positive, previous);
      previous = u.positive;
      if (u.positive > 0) {
        std::int64_t biggest = 0;
        for (const auto& [day, q] : u.byDay) biggest = std::max(biggest, q);
        const Json& share = row["largest_day_fraction"]["exact_fraction"];
        EXPECT_EQ(std::stoll(share["numerator"].get<std::string>()) * u.positive, biggest * std::stoll(share["denominator"].get<std::string>()));
      }
    }
    if (std::string(mode) != "none") EXPECT_GT(withoutStock, 0) << "the books sell kg items into negative stock";
  }
}

// The low-stock list over the last quarter: the nil and negative views are exactly the books' items at and
// below zero on the last day, the views' counts add to every item, and each item running low has stock
// above zero lasting under 30 days at the quarter's sales per day.
TEST_F(StockDashboardBooks, LowStockMatchesBooks) {
  const sb::Books& b = books();
  sync();
  const QString to = qs(b.company.endingAt);
  const QDate last = home_books_cloud::day(b.company.endingAt);
  const QString from = qs(home_books_cloud::ymd(last.addMonths(-3).addDays(1)));
  const std::vector<sb::ItemClosing> closings = sb::stockClosings(b, b.company.endingAt);
  std::set<std::string> nil, negative;
  std::map<std::string, size_t> index;
  for (size_t i = 0; i < closings.size(); ++i) {
    index[b.stockItems[i].guid] = i;
    if (closings[i].quantity == 0) nil.insert(b.stockItems[i].guid);
    if (closings[i].quantity < 0) negative.insert(b.stockItems[i].guid);
  }
  ASSERT_FALSE(negative.empty());
  std::map<std::string, std::int64_t> sold;
  for (const sb::Voucher& v : b.vouchers)
    if (!v.isCancelled && !v.isOptional && !v.isDeleted && qs(v.date) >= from && qs(v.date) <= to && v.kind == sb::VoucherKind::Sales)
      for (const sb::StockLine& l : v.stockLines)
        if (!l.isDeemedPositive) sold[l.itemName] += std::llabs(l.actualQty);
  const std::int64_t days = home_books_cloud::day(json::toStd(from)).daysTo(last) + 1;
  const LowStockApi api;
  std::int64_t counted = 0;
  for (const char* tab : {"low", "nil", "negative"}) {
    SCOPED_TRACE(tab);
    const Json reply = run(api.read(company, from, to, QString::fromLatin1(tab), QStringLiteral("ascending")));
    std::set<std::string> got;
    double soonest = 0;
    for (const Json& row : reply["rows"]) {
      got.insert(row["guid"].get<std::string>());
      const size_t i = index.at(row["guid"].get<std::string>());
      EXPECT_EQ(row["on_hand"], sb::quantityText(closings[i].quantity));
      if (std::string(tab) == "low") {
        const double perDay = double(sold[b.stockItems[i].name]) / 1000.0 / double(days);
        ASSERT_GT(perDay, 0);
        const double cover = double(closings[i].quantity) / 1000.0 / perDay;
        EXPECT_GT(closings[i].quantity, 0);
        EXPECT_LT(cover, 30.0);
        EXPECT_NEAR(row["cover_days"].get<double>(), cover, 0.051);
        EXPECT_GE(cover, soonest - 1e-9) << "soonest first";
        soonest = cover;
      }
    }
    if (std::string(tab) == "low") EXPECT_GT(got.size(), 1u) << "the books hold items running low";
    if (std::string(tab) == "nil") EXPECT_EQ(got, nil);
    if (std::string(tab) == "negative") EXPECT_EQ(got, negative);
    EXPECT_EQ(reply["counts"][tab], std::int64_t(got.size()));
    counted += std::int64_t(got.size());
    if (std::string(tab) == "negative") {
      EXPECT_EQ(counted + reply["counts"]["other"].get<std::int64_t>(), std::int64_t(b.stockItems.size()));
      EXPECT_EQ(reply["counts"]["total"], std::int64_t(b.stockItems.size()));
    }
  }
  // The busiest item's movement: one month a month of the quarter, each closing the next opening and its
  // opening plus what came in less what went out, every line of the books behind it, the last closing the
  // books' own; the top customer the party with the largest net sales of the item, with its bills.
  std::map<std::string, int> lineCount;
  for (const sb::Voucher& v : b.vouchers)
    if (!v.isCancelled && !v.isOptional && !v.isDeleted && qs(v.date) >= from && qs(v.date) <= to)
      for (const sb::StockLine& l : v.stockLines) ++lineCount[l.itemName];
  const auto busiest = std::max_element(lineCount.begin(), lineCount.end(), [](const auto& x, const auto& y) { return x.second < y.second; });
  const auto item = std::find_if(b.stockItems.begin(), b.stockItems.end(), [&](const sb::StockItem& i) { return i.name == busiest->first; });
  ASSERT_NE(item, b.stockItems.end());
  const Json moved = run(api.movement(company, from, qs(item->guid), to));
  const Json& months = moved["movement"]["months"];
  ASSERT_EQ(months.size(), 3u);
  const auto milli = [](const Json& v) { return std::llround(std::stod(v.get<std::string>()) * 1000); };
  std::int64_t lines = 0;
  for (size_t k = 0; k < months.size(); ++k) {
    const Json& m = months[k];
    SCOPED_TRACE(m["month"].get<std::string>());
    ASSERT_EQ(m["quantities_available"], true);
    const Json& q = m["exact_decimal"];
    EXPECT_EQ(milli(q["opening_quantity"]) + milli(q["inward_quantity"]) - milli(q["outward_quantity"]), milli(q["closing_quantity"]));
    if (k + 1 < months.size()) EXPECT_EQ(q["closing_quantity"], months[k + 1]["exact_decimal"]["opening_quantity"]);
    std::int64_t in = 0, out = 0, count = 0;
    for (const sb::Voucher& v : b.vouchers)
      if (!v.isCancelled && !v.isOptional && !v.isDeleted && v.date >= m["from_date"].get<std::string>() && v.date <= m["to_date"].get<std::string>())
        for (const sb::StockLine& l : v.stockLines)
          if (l.itemName == item->name) {
            ++count;
            (l.isDeemedPositive ? in : out) += std::llabs(l.actualQty);
          }
    EXPECT_EQ(milli(q["inward_quantity"]), in);
    EXPECT_EQ(milli(q["outward_quantity"]), out);
    EXPECT_EQ(std::int64_t(m["closing_rows"].size()), count);
    lines += count;
  }
  EXPECT_EQ(lines, busiest->second);
  EXPECT_EQ(months.back()["exact_decimal"]["closing_quantity"], sb::quantityText(closings[index.at(item->guid)].quantity));
  std::map<std::string, std::int64_t> byParty;
  for (const sb::Voucher& v : b.vouchers)
    if (!v.isCancelled && !v.isOptional && !v.isDeleted && qs(v.date) >= from && qs(v.date) <= to &&
        (v.kind == sb::VoucherKind::Sales || v.kind == sb::VoucherKind::CreditNote))
      for (const sb::StockLine& l : v.stockLines)
        if (l.itemName == item->name) byParty[v.partyLedgerName] += (v.kind == sb::VoucherKind::CreditNote ? -1 : 1) * std::llabs(l.amount);
  const auto topParty = std::max_element(byParty.begin(), byParty.end(), [](const auto& x, const auto& y) { return x.second < y.second; });
  ASSERT_NE(topParty, byParty.end());
  const Json& top = moved["customer"]["top"];
  EXPECT_EQ(top["customer"], topParty->first);
  EXPECT_EQ(moneyPaise(top["value"]), topParty->second);
  EXPECT_FALSE(moved["customer"]["bills"].empty());
  cloud->stockDashboard.evidenceOutsideMonth = true;
  EXPECT_THROW(run(api.movement(company, from, qs(item->guid), to)), FormatError);
  cloud->stockDashboard = {};

  // Descending turns the order round; the stand-in's other sort is refused.
  const Json up = run(api.read(company, from, to, QStringLiteral("negative"), QStringLiteral("ascending")));
  const Json down = run(api.read(company, from, to, QStringLiteral("negative"), QStringLiteral("descending")));
  ASSERT_EQ(up["rows"].size(), down["rows"].size());
  EXPECT_EQ(up["rows"].front()["guid"], down["rows"].back()["guid"]);
  cloud->stockDashboard.lowStockOtherSort = true;
  EXPECT_THROW(run(api.read(company, from, to, QStringLiteral("low"), QStringLiteral("ascending"))), FormatError);
  cloud->stockDashboard = {};
}

}  // namespace stock_dashboard_books_test
