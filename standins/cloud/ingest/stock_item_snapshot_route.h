#pragma once
// "getFinalStockSnapshot" whole and as its sections "rates" and "month": one item as on a day, from the rows a
// sync stored, by read-only SQL with bound parameters. The movement runs month by month from the books' first
// month (at most 24 months back) to the day: inward is purchases and sales returns, sold is sales, other outward
// purchase returns; a voucher of any other kind moves the item only by its net (a godown transfer nets to
// nothing). Opening and closing quantities follow from the item's opening batches and every line before.
// The item's kind is "Traded"; its production lists are empty ("no_activity"). The section "locations" is
// answered by stockSnapshot (stock_margin_routes).
#include "core/json.h"

struct pg_conn;

namespace cloud_standin {

Json stockItemSnapshot(pg_conn* conn, const Json& request);

}  // namespace cloud_standin
