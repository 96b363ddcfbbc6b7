#pragma once
// "getFinalStockItemClosing": one stock item's closing on a day, read as the stock headline reads it (the
// stored closing on or before the day, then the counting stock lines), with its godown split by the same
// reading over the godown closings and the vouchers' batch lines, each batch at the item's cost rate.
#include "core/json.h"

#include <memory>
#include <string>
#include <vector>

struct pg_conn;

namespace cloud_standin {

class CloudStandin;
struct IngestCloud;

// One godown's (or no godown's) share of an item on a day: quantity and value as exact decimal texts.
struct ItemGodownOn {
  std::string godownGuid, godownName;
  std::string quantity, value;
};
// By godown, largest value first, rows whose quantity reads zero left out.
std::vector<ItemGodownOn> itemGodownsOn(pg_conn* conn, const std::string& company, const std::string& item, const std::string& day);

void registerStockItemClosingRoute(CloudStandin& standin, std::shared_ptr<IngestCloud> cloud);

}  // namespace cloud_standin
