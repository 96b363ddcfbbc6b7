#pragma once
// One customer's position over the rows a sync stored, read through the books model and the bill book:
// - "getFinalCustomerOverdueMovement" ("customer.overdue_movement"): at from_date and at to_date, the
//   customer's bills open that day and past their late-from day by the journey builder (terms, else habit),
//   summed as the overdue position with its bills; the change between the two, the bills whose overdue part
//   moved with the settlements and additions between the dates, and the open exposure at each date split into
//   overdue, due now, not overdue, unassessed and small balances (an overdue bill with less than ₹100 left);
// - "getFinalCustomerConcentrationPosition" ("customer.concentration_position"): the customer's net sales
//   (sales less credit notes, before GST) over the company's for the financial year to to_date, and its debit
//   closing over every customer's debit closings on to_date;
// - "getFinalCustomerBuyingPaymentTrend" ("customer.buying_payment_trend"): month by month sales including
//   GST, cash and bank receipts and the month-end closing, each with the vouchers behind it, and the overdue
//   headline at to_date.
// A company outside the caller's workspace, or a ledger not of the company, is refused; the selections are
// echoed as asked.
#include "core/json.h"
#include "standins/cloud/route_file.h"

#include <array>
#include <functional>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct pg_conn;

namespace cloud_standin {

class CloudStandin;
struct IngestCloud;

// Bad replies on demand, one a screen's check.
struct CustomerPositionSwitches {
  bool otherToDate = false;     // selections.to_date a day later than asked
  bool missingSupport = false;  // no movement_bills / financial_year / months list
  bool otherLedger = false;     // selections.ledger_guid another ledger's
  bool billCountAsText = false;  // movement_bills.bill_count as text
  bool negativeLatest = false;  // current_position.amount below zero
};

Json customerOverdueMovement(pg_conn* conn, const Json& request, const CustomerPositionSwitches& switches = {});
Json customerConcentrationPosition(pg_conn* conn, const Json& request, const CustomerPositionSwitches& switches = {});
// The same with each party's net sales from the financial year's start to to_date (as partyNetSales reads
// them) from the caller's `yearSales`, asked for while the debtors' balances are read.
Json customerConcentrationPosition(pg_conn* conn, const Json& request, const CustomerPositionSwitches& switches,
                                   const std::function<std::map<std::string, std::int64_t>()>& yearSales);
Json customerBuyingPaymentTrend(pg_conn* conn, const Json& request, const CustomerPositionSwitches& switches = {});

// The counting sales and credit notes from `fromYmd` to `toYmd` with a line on a ledger of `salesLedgers` (a
// text[] literal), each with its party, day and net credit to those ledgers (before GST; 0 when its lines
// carry no amount), in no particular order.
// `within`: two stretches of days each voucher is placed in or not, as the database compares the days.
struct VoucherSales {
  std::string party;
  std::int64_t paise = 0;
  bool inFirst = false, inSecond = false;
};
std::vector<VoucherSales> stretchSales(pg_conn* conn, const std::string& company, const std::string& fromYmd,
                                       const std::string& toYmd, const std::string& salesLedgers,
                                       const std::array<std::string, 4>& within = {});
// Each party's net sales over those vouchers: a party with one has an entry.
std::map<std::string, std::int64_t> partyNetSales(pg_conn* conn, const std::string& company, const std::string& fromYmd,
                                                  const std::string& toYmd, const std::string& salesLedgers);

void registerCustomerPositionRoutes(CloudStandin& standin, std::shared_ptr<IngestCloud> cloud,
                                    std::shared_ptr<CustomerPositionSwitches> switches);

// This file's routes as one of the stand-in's route files (route_file.h).
void wireCustomerPositionRouteFile(CloudStandin& standin, CloudRoutes& routes);
inline const RouteFileEntry kCustomerPositionRouteFile{{"customer_position", 260, true, &wireCustomerPositionRouteFile}};

}  // namespace cloud_standin
