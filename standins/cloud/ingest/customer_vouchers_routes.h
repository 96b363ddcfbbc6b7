#pragma once
// One customer's ledger and vouchers over the rows a sync stored, read through the books model:
// - "getFinalCustomerVouchersLedger" ("customer.vouchers.ledger"): the opening (the ledger's opening plus its
//   counting lines before from_date) and closing balances signed the Tally way (debit negative), one row per
//   counting voucher with a line on the ledger in the period, its debit, credit and running balance in date
//   then voucher order, narrowed by query, kind (the base type) and month and ordered by sort; paged by an
//   opaque continuation of offset and books fingerprint; `export_all` every row oldest first, whole;
//   `load_balance_movement` the ledger story's views;
// - "getFinalCustomerVouchers" ("customer.vouchers"): the same rows without balances, pages of activity_limit;
// - "getFinalCustomerVouchersVoucher": whether one voucher lies in the selection at the current books;
// - the subjects of "sales.items.top_for_customer": every party of sales vouchers, cash and bank marked.
// A company outside the caller's workspace, or a ledger not of the company, is refused; the request's
// selections and controls are echoed exactly.
#include "core/json.h"
#include "standins/cloud/route_file.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

struct pg_conn;

namespace cloud_standin {

class CloudStandin;
struct IngestCloud;

// The ledger periods lately read, each kept while the books and the ledger's lines are as read: a later
// page reads only its own rows. None: each call reads its period afresh.
struct CustomerLedgerPeriods;
Json customerVouchersLedger(pg_conn* conn, const Json& request, CustomerLedgerPeriods* periods = nullptr);
Json customerVouchers(pg_conn* conn, const Json& request, CustomerLedgerPeriods* periods = nullptr);
Json customerVouchersVoucher(pg_conn* conn, const Json& request, CustomerLedgerPeriods* periods = nullptr);
// The books version the customer calls page from: any sync that adds or alters a voucher changes it.
std::string customerBooksFingerprint(pg_conn* conn, const std::string& company);
// {"rows": [{customer, ledger_guid, company_guid, customer_kind}]}: "cash_bank" for a party under cash or bank.
Json salesPartySubjects(pg_conn* conn, const std::string& company);
// "sales.pending_orders" (getFinalBusinessQuestion) and its drill by order: each sales-order line's quantity
// less the sales lines naming that order, valued at the order rate, as on `as_on`; lines without rate or due
// date as `unavailable_order_lines`; a later same-item sale of the party naming no order as a possible
// unlinked sale.
Json pendingSalesOrders(pg_conn* conn, const Json& request);
Json pendingSalesOrderLines(pg_conn* conn, const Json& request);
// The party's sales-order lines dated `from` to `asOn` with something still to supply as on `asOn`, oldest order
// first: the order's key, number and day, the line's due day as recorded (may be empty), item, pending quantity
// text, unit and value at the order rate (none without a rate).
struct PendingOrderLine {
  std::string order, number, date, due, item, quantity, unit;
  std::optional<double> value;
};
std::vector<PendingOrderLine> pendingOrderLines(pg_conn* conn, const std::string& company, const std::string& ledgerGuid,
                                                const std::string& from, const std::string& asOn);

void registerCustomerVouchersRoutes(CloudStandin& standin, std::shared_ptr<IngestCloud> cloud);

// This file's routes as one of the stand-in's route files (route_file.h).
void wireCustomerVouchersRouteFile(CloudStandin& standin, CloudRoutes& routes);
inline const RouteFileEntry kCustomerVouchersRouteFile{{"customer_vouchers", 250, true, &wireCustomerVouchersRouteFile}};

}  // namespace cloud_standin
