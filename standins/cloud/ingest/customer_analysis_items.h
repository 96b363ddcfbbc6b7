#pragma once
// The item side of one customer's sales analysis, over the inventory lines of the customer's counting sales and
// credit notes: I1 (each item's net sales change), I2 (quantities by unit), I5 (credit notes by item) and I6
// (why net sales moved: for each item and unit a quantity effect at the earlier rate and a price effect at the
// later quantity, new and lost goods, goods that cannot be compared, and what the bills carry beyond their
// items; the bridge from the earlier total to the later one sums to the paisa). The drills behind them: I6's
// bills with the goods that moved them, one goods line's bills, and S6's credit notes with their item lines.
#include "core/json.h"

#include <memory>
#include <string>

struct pg_conn;

namespace customer_analysis_items {

struct ItemScope {
  std::string company, ledgerName, from, to, compareFrom, compareTo;
  std::string salesLedgers;  // the ledgers under Sales Accounts, as a text[] literal
};

// The customer's bills over both periods with their goods lines: read once, shared by the item reports of
// one analysis.
struct ItemBills;
std::shared_ptr<const ItemBills> readItemBills(pg_conn* conn, const ItemScope& s);

struct ItemSwitches {
  bool numbersAsText = false;  // figures of the item reports sent as numeric text
  bool otherDrillKey = false;  // a credit-note drill echoes the other period's key
};

// The paise of the credit notes dated `from` to `to` that carry no goods line (a value-only adjustment).
std::int64_t creditNotesWithoutItemLines(const ItemBills& bills, const std::string& from, const std::string& to);

bool isItemReport(const std::string& id);
// I1, I2, I5 or I6 for the request's item (`item_key`, `unit`; else the largest mover) and presentation.
// `bills`: the scope's bills read already; none reads them.
Json itemReport(pg_conn* conn, const std::string& id, const ItemScope& s, const Json& request, const Json& selections,
                const ItemSwitches& sw = {}, const ItemBills* bills = nullptr);
// Whether the drill key is one answered here: "movement_bills", "movement_item:<item>|<unit>",
// "item:<item>", "credit_notes:current" or "credit_notes:comparison".
bool isItemDrill(const std::string& key);
Json itemDrill(pg_conn* conn, const ItemScope& s, const std::string& key, const Json& selections,
               const ItemSwitches& sw = {});

}  // namespace customer_analysis_items
