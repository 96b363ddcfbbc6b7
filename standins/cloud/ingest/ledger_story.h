#pragma once
// A ledger's story over a period, from the synced rows: the opening and closing balance, the voucher-wise
// view (months, then lines), the ledger-wise view (counter-ledgers, then lines) and the balance chart (daily
// closings as fractions of the plot, its ticks, the highest balance with the days it held). Report routes
// embed the maps; amounts are signed as the books keep them (debit negative).
#include "core/json.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct pg_conn;

namespace cloud_standin {

// {"opening", "closing", "story_views": {"ledger", "voucher", "basis", "total_movement", "navigation_info"},
//  "chart": {"points", "daily_points", "ticks", "maximum"}}. IngestRefusalError (400) for dates that are not
// yyyyMMdd or a period that ends before it starts.
Json ledgerStory(pg_conn* conn, const std::string& company, const std::string& ledgerName, const std::string& fromYmd,
                 const std::string& toYmd);

// The story's "chart" alone, from the opening and each day's net in date order (days within the period), for
// a route that needs no story views.
Json ledgerStoryChart(const std::string& fromYmd, const std::string& toYmd, std::int64_t opening,
                      const std::vector<std::pair<std::string, std::int64_t>>& dayNets);

// One side of the ledger's movement over the period ("debit" or "credit" lines as the books keep them) by
// party: the other ledger of each voucher, its months, then the vouchers. Each level carries the side's
// total under its own key with "has_debit"/"has_credit"; a voucher row its amount as a positive figure after
// "Dr " or "Cr ", and every other ledger of its voucher. Parties largest first, months and vouchers by date.
// IngestRefusalError (400) as ledgerStory, and for another side.
Json ledgerPartyMonths(pg_conn* conn, const std::string& company, const std::string& ledgerName, const std::string& fromYmd,
                       const std::string& toYmd, const std::string& side);
// The same as the JSON text a reply splices in whole.
std::string ledgerPartyMonthsText(pg_conn* conn, const std::string& company, const std::string& ledgerName,
                                  const std::string& fromYmd, const std::string& toYmd, const std::string& side);

// `text` as a JSON string (valid UTF-8 kept as it is), and paise as rupees with two decimals, onto `out`.
void appendJsonText(std::string& out, std::string_view text);
void appendRupees(std::string& out, std::int64_t paise);

}  // namespace cloud_standin
