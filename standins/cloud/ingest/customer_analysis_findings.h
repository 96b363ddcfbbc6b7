#pragma once
// The findings of one customer's analysis beyond its sales reports, read from the same synced rows as the
// position, bill and margin answers so the hub and those screens never disagree: the ageing of the open bills
// at to_date, the overdue movement and concentration position, the payment speed, the traded margin's presence,
// the recent sales orders still to supply, and "customer.rankings": every customer ranked by net sales, receipts and overdue, the asking one marked.
#include "core/json.h"
#include "standins/cloud/ingest/customer_position_routes.h"

#include <functional>
#include <future>
#include <string>
#include <vector>

struct pg_conn;
namespace stored_rows {
class SideConnections;
}

namespace cloud_standin {

struct FindingScope {
  std::string company, ledgerGuid, ledgerName, from, to;
  std::string salesLedgers;  // the ledgers under Sales Accounts, as a text[] literal
  Json selections;           // the analysis selections, echoed into every finding
  // The counting sales of a stretch holding the period, each placed in it or not (inFirst: from to to), when
  // the caller reads them for itself anyway: the rankings' net sales, and the concentration's when the period
  // starts the financial year, are then summed from them instead of read again.
  std::shared_future<std::vector<VoucherSales>> periodSales;
};

// The findings of a whole analysis beyond its sales reports, in the order its reply lists them: the routine
// findings that lean on the other answers (overdue movement, concentration, payment speed, the traded margin;
// one that fails to read is left out), the ageing of the open bills at to_date, the recent sales orders still to
// supply, and "customer.rankings". Each finding is a report map ({id, title, selections, ...}); a finding the
// figures do not support is left out. The company-wide reads (the concentration's, the debtors' bill book
// and the rankings' sales and receipts) and the payment speed's go at once over side connections of `side`
// while `conn` reads the customer's own; `beside`, work of the caller's run on `conn` meanwhile.
Json analysisFindings(pg_conn* conn, const FindingScope& s, stored_rows::SideConnections* side,
                      const std::function<void()>& beside = {});

}  // namespace cloud_standin
