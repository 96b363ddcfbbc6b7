#pragma once
// The stock deck's own calls, answered from what a sync left in PostgreSQL by the stock headline's reading of
// an item's stock on a day:
// - "getPostingBooksEnd": the company's last counting voucher date as `booksEndDate`;
// - "getFinalStockItemPosition": for the period, each item in stock on its last day with its opening, in,
//   out and closing quantity, its value at cost and its days of cover, with the register's totals and counts,
//   pages of `pageSize` by `sort`.
#include <memory>
#include <string>

namespace cloud_standin {

class CloudStandin;
struct IngestCloud;

// Misbehaviour on demand, for the deck's refusals (its patience: delays from the fault queue, queued under the
// call's name).
struct StockDeckSwitches {
  std::string echoOtherToDate;  // the item answer echoes this `to_date`
  std::string booksEnd;         // given as `booksEndDate` instead of the books' own ("20250230", say)
  std::string withoutFigure;    // the item answer's register leaves out this figure ("total_value", say)
};

void registerStockDeckRoutes(CloudStandin& standin, std::shared_ptr<IngestCloud> cloud,
                             std::shared_ptr<StockDeckSwitches> switches = nullptr);

}  // namespace cloud_standin
