#pragma once
// "getFinalBusinessQuestionExport" for "receivables.collection_priority": read-only SQL over the bill book
// as on `as_on`, one row per Sundry Debtors ledger with its open bills and every figure the chase list reads.
// A bill's chase due date is its recorded due date (the bill's credit period "billTerms", else the ledger's
// "customerTerms"), else the bill date plus the customer's own habit (the middle paying days of his bills
// paid in full, three at least: "ownHabit"), else the books' ("bookHabit"), else none ("unassessed": no
// date, or terms that do not read). A Tally due date is due now from 3 days before it to the date; an
// estimate from 3 before to 10 after; overdue after, late days counted from the window's end. Small
// leftovers (a rupee or less, or a few rupees left of a bill mostly paid), stuck money (nothing younger
// than twice his habit or 180 days and no sale or payment in that time) and money paid out to a customer
// are kept apart. A company outside the caller's workspace is refused by the company read route.
#include "core/json.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>

struct pg_conn;
namespace stored_rows {
class HeldRows;
}

namespace cloud_standin {

class BillBook;

struct CollectionPrioritySwitches {
  bool matchCountOffByOne = false;   // match_count one more than export_rows
  bool otherAsOn = false;            // selections echo the day before as_on
  bool billWithoutLeftoverKind = false;  // the first listed bill has no leftover_kind
  bool previewWithoutTotals = false;     // chase_summary without its totals
};

// The reply's JSON text (what the route sends), and the same read back as JSON. `dayBook`: the company's bill
// book on the day (money on account set against the oldest bills), when the caller reads it beside; the
// due-date journeys are made from it. `namedDayBook`: the same book with only money naming a bill settling
// it, when the caller reads that beside too; the debtors' bills are taken from it. `everyVoucher`: every
// counting voucher of the company whatever its day, as BillBook::readBothWaysAtOnce hands them on, when the
// caller reads them beside (none given, or none read: read here).
std::string collectionPriorityText(pg_conn* conn, const Json& request, const CollectionPrioritySwitches& switches = {},
                                   const std::function<std::shared_ptr<const BillBook>()>& dayBook = {},
                                   const std::function<std::shared_ptr<const BillBook>()>& namedDayBook = {},
                                   const std::function<std::shared_ptr<const stored_rows::HeldRows>()>& everyVoucher = {});
// The same text when it is at most `longest` bytes; none when it is longer, given up as soon as the rows
// made so far pass that (a caller that keeps no longer answer is spared the rest of the work).
std::optional<std::string> collectionPriorityTextUpTo(
    pg_conn* conn, const Json& request, std::size_t longest, const CollectionPrioritySwitches& switches = {},
    const std::function<std::shared_ptr<const BillBook>()>& dayBook = {},
    const std::function<std::shared_ptr<const BillBook>()>& namedDayBook = {},
    const std::function<std::shared_ptr<const stored_rows::HeldRows>()>& everyVoucher = {});
Json collectionPriority(pg_conn* conn, const Json& request, const CollectionPrioritySwitches& switches = {});

}  // namespace cloud_standin
