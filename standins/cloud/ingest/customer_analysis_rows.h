#pragma once
// One customer's sales analysis rows: the scope a request reads, the customer's bills and sales in it, and the
// reports (S1 to S6) built from them.
#include "core/json.h"
#include "standins/cloud/ingest/bill_book.h"
#include "standins/cloud/ingest/books_model.h"
#include "standins/cloud/ingest/customer_analysis_items.h"
#include "standins/cloud/ingest/customer_analysis_routes.h"
#include "standins/cloud/ingest/customer_position_routes.h"
#include "standins/cloud/ingest/ingest_store.h"
#include "standins/cloud/ingest/revenue_flow.h"
#include "standins/cloud/ingest/stored_rows.h"

#include <libpq-fe.h>

#include <QDate>
#include <QString>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace customer_analysis_rows {

using cloud_standin::CustomerAnalysisSwitches;
using cloud_standin::IngestRefusalError;
using stored_rows::TextRow;
extern const char* const kLedgerSql;
extern const char* const kSalesLedgersSql;
extern const char* const kBillsSql;
extern const char* const kCollatedSql;
extern const char* const kCompanyBillsSql;
extern const char* const kCompanyBillSql;
extern const char* const kLedgersSql;
extern const char* const kInvoiceValuesSql;
extern const char* const kBookDaysSql;
extern const char* const kIndexesSql[];
extern const char* const kSixDates[];

struct Bill {
  std::string guid, date, number;
  bool creditNote = false;
  std::int64_t net = 0;
};

struct Scope {
  std::string company, ledgerGuid, ledgerName, from, to, compareFrom, compareTo, historyFrom, historyTo;
  std::string booksFrom, booksTo;
  std::string salesLedgers;  // the ledgers under Sales Accounts, as a text[] literal
  // S5's company sales of both periods (stretchSales over `shareStretch`) when the whole analysis reads them
  // beside, for its findings too.
  std::shared_future<std::vector<cloud_standin::VoucherSales>> shareSales;
};
std::pair<std::string, std::string> shareStretch(const Scope& s);
std::vector<cloud_standin::VoucherSales> shareSalesOf(pg_conn* conn, const Scope& s);
bool isYmd(const std::string& v);
std::string ymdOf(const Json& request, const char* key);
std::int64_t num(const std::optional<std::string>& v);
Json rupees(std::int64_t paise);
std::int64_t daysBetween(const std::string& a, const std::string& b);
std::string monthEnd(const std::string& yyyymm);
std::string shiftMonth(const std::string& yyyymm, int by);
std::string monthLabel(const std::string& yyyymm);
std::string dayLabel(const std::string& ymd);
Json periodControls(const Scope& s);
const Json* optionKeyed(const Json& controls, const std::string& grain, const std::string& key);
Scope readScope(pg_conn* conn, const Json& request);
void fillRanges(Scope& s, const Json& request);
std::vector<Bill> billsOf(pg_conn* conn, const Scope& s, const std::string& from, const std::string& to);

struct Sums {
  std::int64_t net = 0, gross = 0, credit = 0;
  int bills = 0, notes = 0;
};
Sums sumOf(const std::vector<Bill>& bills, const std::string& from, const std::string& to);
Json metric(const char* key, const char* label, Json value, const char* unit, const std::string& info = {});
Json pct(std::int64_t part, std::int64_t whole);
std::string periodText(const std::string& from, const std::string& to);
Json selectionsOf(const Json& request, const Scope& s, const CustomerAnalysisSwitches& sw);
Json s1(const Scope& s, const std::vector<Bill>& bills, const Json& sel);
Json monthly(const char* id, const Scope& s, const std::vector<Bill>& bills, const Json& sel);

// The customers ranked by a share's basis with the company's whole and this customer's part, now and in the
// comparison.
struct ShareFigures {
  std::vector<std::pair<std::string, std::int64_t>> ranked;
  std::int64_t whole = 0, part = 0, wholeBefore = 0, partBefore = 0;
};
ShareFigures outstandingShares(pg_conn* conn, const Scope& s);
ShareFigures salesShares(pg_conn* conn, const Scope& s);
Json s5(pg_conn* conn, const Scope& s, const std::string& basis, const Json& sel);
Json s6(const Scope& s, const std::vector<Bill>& bills, const Json& sel, std::pair<std::int64_t, std::int64_t> withoutLines);

// The buying days of a stretch: the days whose net sales are above nothing, in order, with that day's net sales
// and its sales bills.
struct BuyingDay {
  std::string date;
  std::int64_t net = 0;
  std::vector<const Bill*> sales;
};
std::vector<BuyingDay> buyingDays(const std::vector<Bill>& bills, const std::string& from, const std::string& to);
Json s3(const Scope& s, const std::vector<Bill>& bills, const Json& sel);
extern const char* const kBuilt[10];
bool built(const std::string& id);
customer_analysis_items::ItemScope itemScope(const Scope& s);
customer_analysis_items::ItemSwitches itemSwitches(const CustomerAnalysisSwitches& sw);

Json report(pg_conn* conn, const std::string& id, const Scope& s, const std::vector<Bill>& bills, const Json& sel,
            const std::string& basis, const Json& request = Json::object(), const CustomerAnalysisSwitches& sw = {},
            const customer_analysis_items::ItemBills* itemBills = nullptr);
std::vector<Bill> allBills(pg_conn* conn, const Scope& s);
std::string basisOf(const Json& request);
Json billRow(const Bill& b, const Scope& s);

}  // namespace customer_analysis_rows
