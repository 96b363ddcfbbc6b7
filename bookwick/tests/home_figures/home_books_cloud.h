#pragma once
// The medium books as the home figures' tests sync them into the cloud stand-in (a sub-group under Sales
// Accounts and one under Indirect Expenses, and a sales ledger moved under Direct Incomes, so nesting and
// the income heads count), the books' own sums those tests compare with, and the fixture that syncs them
// with the home figures' routes in place.
#include "standins/cloud/ingest/cash_bank_routes.h"
#include "standins/cloud/ingest/home_figures_routes.h"
#include "standins/cloud/ingest/question_answers.h"
#include "standins/cloud/ingest/sales_dashboard_routes.h"
#include "tests/sales_bill/sales_bill_cloud.h"

#include <algorithm>
#include <map>
#include <string>

namespace home_books_cloud {

using namespace sales_bill_cloud;

inline constexpr const char* kSalesRoot = "Sales Accounts";
inline constexpr const char* kRoots[] = {"Sales Accounts",  "Purchase Accounts", "Direct Incomes",
                                         "Direct Expenses", "Indirect Incomes",  "Indirect Expenses"};

inline sb::Group subGroup(const sb::Books& b, const std::string& name, const std::string& parent, std::int64_t id) {
  sb::Group g = b.groups.back();
  g.guid = b.company.guid + "-" + std::string(8 - std::to_string(id).size(), '0') + std::to_string(id);
  g.name = name;
  g.parent = parent;
  g.reservedName.clear();
  g.masterId = g.alterId = id;
  g.aliases = {name};
  g.udfs.clear();
  return g;
}

// The medium books with a ledger under a sub-group of Sales Accounts, two under one of Indirect Expenses and
// the interstate sales ledger under Direct Incomes.
inline const sb::Books& books() {
  static const sb::Books b = [] {
    sb::Books out = sb::generate(11, sb::Size::Medium);
    out.groups.push_back(subGroup(out, "Export Sales", "Sales Accounts", 900001));
    out.groups.push_back(subGroup(out, "Office Running", "Indirect Expenses", 900002));
    for (sb::Ledger& l : out.ledgers) {
      if (l.name == "Sales - Exempt") l.parent = "Export Sales";
      if (l.name == "Shop Rent" || l.name == "Electricity Charges") l.parent = "Office Running";
      if (l.name == "Sales - GST Interstate") l.parent = "Direct Incomes";
    }
    return out;
  }();
  return b;
}

// A money text ("-1234.5", "10.05") in paise, read digit by digit so no figure goes through a double.
inline sb::Paise moneyPaise(const Json& v) {
  const std::string s = v.get<std::string>();
  const bool negative = s[0] == '-';
  const std::string body = negative ? s.substr(1) : s;
  const size_t dot = body.find('.');
  sb::Paise p = std::stoll(body.substr(0, dot)) * 100;
  if (dot != std::string::npos) p += std::stoll((body.substr(dot + 1) + "00").substr(0, 2));
  return negative ? -p : p;
}

inline std::string ymd(const QDate& d) { return d.toString(QStringLiteral("yyyyMMdd")).toStdString(); }
inline QDate day(const std::string& s) { return QDate::fromString(qs(s), QStringLiteral("yyyyMMdd")); }

// The books' own sums over a period: per revenue root, per root and day, per ledger.
struct Expected {
  std::map<std::string, sb::Paise> root;  // Tally's sign: a credit up
  std::map<std::string, std::map<std::string, sb::Paise>> rootByDay;
  std::map<std::string, sb::Paise> ledger;
  std::map<std::string, std::int64_t> lines;  // per ledger
  std::map<std::string, std::string> rootOf;  // of the ledgers with lines
  sb::Paise net(const char* r) const {
    const auto it = root.find(r);
    return it == root.end() ? 0 : it->second;
  }
  sb::Paise between(const char* r, const std::string& from, const std::string& to) const {
    sb::Paise sum = 0;
    if (const auto it = rootByDay.find(r); it != rootByDay.end())
      for (const auto& [d, p] : it->second)
        if (d >= from && d <= to) sum += p;
    return sum;
  }
};

inline std::map<std::string, std::string> rootsOf(const sb::Books& b) {
  std::map<std::string, const sb::Group*> groups;
  for (const sb::Group& g : b.groups) groups[g.name] = &g;
  std::map<std::string, std::string> out;
  for (const sb::Ledger& l : b.ledgers) {
    std::string g = l.parent;
    for (int step = 0; step < 64 && !g.empty(); ++step) {
      const auto it = groups.find(g);
      const std::string reserved = it == groups.end() ? std::string() : it->second->reservedName;
      const auto isRoot = [](const std::string& n) {
        return std::find(std::begin(kRoots), std::end(kRoots), n) != std::end(kRoots);
      };
      if (isRoot(g) || isRoot(reserved)) {
        out[l.name] = isRoot(g) ? g : reserved;
        break;
      }
      g = it == groups.end() ? std::string() : it->second->parent;
    }
  }
  return out;
}

inline Expected expected(const std::string& from, const std::string& to) {
  static const std::map<std::string, std::string> roots = rootsOf(books());
  Expected e;
  for (const sb::Voucher& v : books().vouchers) {
    if (v.isCancelled || v.isDeleted || v.isOptional || v.date < from || v.date > to) continue;
    for (const sb::LedgerLine& l : v.ledgerLines) {
      const auto it = roots.find(l.ledgerName);
      if (it == roots.end()) continue;
      e.root[it->second] += l.amount;
      e.rootByDay[it->second][v.date] += l.amount;
      e.ledger[l.ledgerName] += l.amount;
      ++e.lines[l.ledgerName];
      e.rootOf[l.ledgerName] = it->second;
    }
  }
  return e;
}

inline sb::Paise stockValue(const std::string& on) {
  sb::Paise sum = 0;
  for (const sb::ItemClosing& c : sb::stockClosings(books(), on)) sum += c.value;
  return sum;
}

// The stand-in with the home figures' routes; sync() puts the books there as a sync leaves them.
class HomeBooksCloud : public SalesBillCloud {
 protected:
  HomeBooksCloud() {
    // The question catalogue is the sample one with the home figures' questions.
    cloud_standin::wireRoutes(standin, routes, {"sales_dashboard", "cash_bank", "question_answers", "home_figures", "purchase_questions"});
  }
  // The books as a sync leaves them, with the stock closings of every month end from the day before the books.
  // Put back from the process's first sync of them when the store is untouched (see synced_books.h).
  void sync(synced_books::Mode mode = synced_books::Mode::Once) {
    company = qs(books().company.guid);
    synced_books::syncOnce(place(), "the medium books for the home figures", true, [this] { syncBooks(books()); }, mode);
  }
  void syncBooks(const sb::Books& b) {
    company = qs(b.company.guid);
    uploadMasters(b);
    // The items too, so the stock rows carry their names and units as after a real sync.
    run(service->syncStockItemModels(TallyXmlParser::parseStockItems(qs(tally_render::stockItems(b))), company));
    uploadVouchers(b);
    QStringList guids;
    for (const sb::StockItem& i : b.stockItems) guids << qs(i.guid);
    QList<StockItemClosingData> closings;
    for (QDate d = day(b.company.startingFrom).addDays(-1); ymd(d) <= b.company.endingAt;
         d = QDate(d.year(), d.month(), 1).addMonths(2).addDays(-1)) {
      const std::vector<sb::ItemClosing> items = sb::stockClosings(b, ymd(d));
      for (size_t i = 0; i < items.size(); ++i)
        closings.append({guids[qsizetype(i)], double(items[i].rate) / 100.0, double(items[i].quantity) / 1000.0,
                         double(items[i].value) / 100.0, qs(ymd(d))});
    }
    run(service->syncStockItemClosingModels(guids, closings, company, std::nullopt));
    run(service->setCompanySyncProcess(company, QStringLiteral("complete")));
  }

  // The godown closings of every month end too, batch by batch, as a sync that reads the godowns leaves them
  // (the stock by godown then reads only the lines after the last month end).
  void syncGodownClosings(const sb::Books& b) {
    // One request per month end, as the sync sends its chunks: a year at once passes the request bound.
    for (QDate d = day(b.company.startingFrom).addDays(-1); ymd(d) <= b.company.endingAt;
         d = QDate(d.year(), d.month(), 1).addMonths(2).addDays(-1)) {
      Json rows = Json::array();
      const std::vector<sb::ItemClosing> items = sb::stockClosings(b, ymd(d));
      for (size_t i = 0; i < items.size(); ++i)
        for (const sb::GodownBatchClosing& g : items[i].byGodownBatch)
          rows.push_back(Json{{"stock_item_name", b.stockItems[i].name}, {"godown_name", g.godownName}, {"batch_name", g.batchName},
                              {"quantity", double(g.quantity) / 1000.0}, {"rate", double(items[i].rate) / 100.0},
                              {"amount", double(g.amount) / 100.0}, {"as_on_date", ymd(d)}});
      run(api->godownStockClosing(company, std::move(rows), std::nullopt));
    }
  }

  std::shared_ptr<cloud_standin::HomeFiguresSwitches> switches = routes.homeFigures;
};

}  // namespace home_books_cloud
