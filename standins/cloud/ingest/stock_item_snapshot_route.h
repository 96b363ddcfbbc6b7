#pragma once
// "getFinalStockSnapshot" whole and as its sections "rates" and "month": one item as on a day, from the rows a
// sync stored, by read-only SQL with bound parameters. The movement runs month by month from the books' first
// month (at most 24 months back) to the day: inward is purchases and sales returns, sold is sales, other outward
// purchase returns; a voucher of any other kind moves the item only by its net (a godown transfer nets to
// nothing). Opening and closing quantities follow from the item's opening batches and every line before.
// Stock journals that turn materials into other items are production: an item made in one is "Finished goods"
// (its list names the materials used), else one used in one is "Raw material" (its list names what was made, and
// what it gave counts as consumed), else "Traded"; the kind looks at the financial year to the day. A journal
// that takes one item out and brings the same quantity of another in is a rename, never production. The rates
// come from the bill lines: the latest purchase and sale, the period's averages (amounts over quantities) and
// the last 30 days' sale average. The production answer holds both sides of the year to the day. The section
// "locations" is answered by stockSnapshot (stock_margin_routes), whose locations the whole answer carries.
#include "core/json.h"

#include <atomic>
#include <string>

struct pg_conn;

namespace cloud_standin {

// Faults only a server shows, for the reader's tests.
struct StockItemSnapshotSwitches {
  bool otherAsOnDate = false;     // the context names the day after the one asked
  bool offsetAsText = false;      // the batches echo their offset as text
  bool syncMovesEachRead = false;  // each reply after the first carries a later sync time
  bool extraSectionKey = false;   // a section reply carries one key more
};

// A stand-in passes its own switches (IngestCloud::stockItemSnapshot) and its count of the replies since the
// sync began moving (`stockItemSnapshotReads`).
Json stockItemSnapshot(pg_conn* conn, const Json& request, const StockItemSnapshotSwitches& sw = {},
                       std::atomic<int>* movingReads = nullptr);
// Refuses (STOCK_DATE_OUTSIDE_BOOKS, a sentence naming the books' first day) an as-on date before the books.
void stockDateInBooks(pg_conn* conn, const std::string& company, const std::string& asOn);

}  // namespace cloud_standin
