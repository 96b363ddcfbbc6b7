#pragma once
// "getOnbOutflow": the money expected to leave a company over the `days` after a day, from its synced rows.
// The day is the asked `today` held to the books' last voucher day. Lines:
// - "vendors": each open supplier bill (Sundry Creditors, credit bills, money naming the bill taken off)
//   due in the horizon: the bill's day plus its credit period, else plus the supplier's habit (the median
//   days its settled bills took), then `estimated`; at what is still open; a bill already past that day on
//   the horizon's first day, with `overdueSince` its due day;
// - "people" (ledgers under Indirect Expenses) and "locked" (under Loans (Liability) or Duties & Taxes):
//   a ledger paid from cash or bank in each of the three months before the day's month, at the median of
//   those months, on the median day of the month it was paid, once for each such day in the horizon;
// - "locked" lines with `askOwner` at 0 for the advance-tax days (15 Jun, 15 Sep, 15 Dec, 15 Mar) in it.
// Week totals are the lines of each week plus the supplier money no bill names (the median of those three
// months' payments to suppliers less what named a bill), spread evenly; `booksWrittenUp` false when the last
// 28 days hold under half the usual bank entries (the 28-day average of the 168 days before them).
// Every read binds its values; the company passes the same gate as every read of the synced books.
#include <memory>
#include "standins/cloud/route_file.h"

namespace cloud_standin {

class CloudStandin;
struct IngestCloud;

void registerOutflowRoute(CloudStandin& standin, std::shared_ptr<IngestCloud> cloud);

// This file's routes as one of the stand-in's route files (route_file.h).
void wireOutflowRouteFile(CloudStandin& standin, CloudRoutes& routes);
inline const RouteFileEntry kOutflowRouteFile{{"outflow", 330, true, &wireOutflowRouteFile}};

}  // namespace cloud_standin
