#pragma once
// The findings of one customer's analysis beyond its sales reports, read from the same synced rows as the
// position, bill and margin answers so the hub and those screens never disagree: the ageing of the open bills
// at to_date, the overdue movement and concentration position, the payment speed, the traded margin's presence,
// the recent sales orders still to supply, and "customer.rankings": every customer ranked by net sales, receipts and overdue, the asking one marked.
#include "core/json.h"

#include <string>

struct pg_conn;

namespace cloud_standin {

struct FindingScope {
  std::string company, ledgerGuid, ledgerName, from, to;
  std::string salesLedgers;  // the ledgers under Sales Accounts, as a text[] literal
  Json selections;           // the analysis selections, echoed into every finding
};

// Each finding is a report map ({id, title, selections, ...}); a finding the figures do not support is left out.
Json ageingFinding(pg_conn* conn, const FindingScope& s);
Json rankingsFinding(pg_conn* conn, const FindingScope& s);
// "customer.recent_sales_orders": what the customer's sales orders of the 30 days to to_date still wait for, as
// on to_date, larger values first; none when nothing is pending.
Json recentOrdersFinding(pg_conn* conn, const FindingScope& s);
// The routine findings that lean on the other answers: overdue movement, concentration, payment speed and the
// traded margin, in that order; one that fails to read is left out.
Json routineFindings(pg_conn* conn, const FindingScope& s);

}  // namespace cloud_standin
