#pragma once
// The batch question of a sale or purchase line of a batch-wise item: the batches the synced closings hold
// in each godown, the split the user sent (or one made over the batches in stock), its checks worded, and the
// key that confirms the split as read. Confirmed, the rows become the payload line's batch allocations.
#include "core/json.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct pg_conn;

namespace cloud_standin {

struct ShelfBatch {
  std::string name;
  std::string godownGuid, godownName;
  std::int64_t milli = 0;  // the closing quantity, in thousandths of the item's unit
};

struct BatchLineAsk {
  int index = 0;  // the item line, as its answer ids count it
  std::string stockGuid, name, unit;
  std::int64_t milli = 0;  // the line's quantity
  std::int64_t paise = 0;  // its value before GST
  bool outward = true;     // a sale takes from batches in stock; a purchase may name new ones
  std::string godownGuid;  // where a new row goes
};

// "12", "2.5", "0.125", "-3": the shortest exact text of a quantity in thousandths.
std::string quantityText(std::int64_t milli);
// A quantity typed as digits with at most three decimals, in thousandths; none for anything else.
std::optional<std::int64_t> quantityOf(const std::string& text);

// The plan of one line. `sent` is the list of row drafts the user's answer holds (null: none sent yet, the
// split is made over the shelf's batches, in name order). `godownOptions` are maps of guid and name.
Json batchPlan(const BatchLineAsk& line, const std::vector<ShelfBatch>& shelf, const Json& godownOptions,
               const Json& history, const Json& sent);

// The company's godowns as options (guid, name, and the same as value and label).
Json godownOptionsOf(pg_conn* conn, const std::string& company);
// The item's batches with stock by godown in the latest closing on or before the day; `asOn` gets its day.
std::vector<ShelfBatch> shelfOf(pg_conn* conn, const std::string& company, const std::string& itemName,
                                const std::string& dayYmd, const Json& godownOptions, std::string* asOn);
// Batches earlier vouchers of the item named, the latest use first: name, godown, usedDate.
Json batchHistoryOf(pg_conn* conn, const std::string& company, const std::string& itemName, const std::string& dayYmd);

// The stock master keeps batches ("is_batchwise_on" set, however it is spelt).
bool batchwiseFlag(const Json& stockRow);

// On a priced reading of a sale or purchase: a plan for every line of a batch-wise item; the first plan not
// confirmed by its key asks its question; confirmed plans put their rows into the line's payload entry.
struct BatchLineAt {
  BatchLineAsk ask;
  size_t inventoryAt = 0;  // the line's entry in the payload's inventory
};
void askBatches(pg_conn* conn, const std::string& company, const std::vector<BatchLineAt>& lines, const std::string& dayYmd,
                const Json& answers, Json& out, Json& questions);

}  // namespace cloud_standin
