#include "standins/cloud/stock_question_listings.h"

#include <nlohmann/json.hpp>

namespace cloud_standin {

Json stockQuestionListings() {
  const auto listing = [](const char* id, const char* wording, const char* family, const char* basis, const char* destination) {
    Json q{{"id", id}, {"wording", wording}, {"family", family}, {"basis_line", basis}, {"state", "live"}};
    if (destination) q["destination"] = destination;
    return q;
  };
  return Json::array(
      {listing("stock.all_item_summary.v1", "What is the stock of every item?", "Stock",
               "Each item's opening, inward, outward and closing quantity, with its closing value at cost.", "stock_all_item_summary"),
       listing("stock.item_movement.v1", "How did this item's stock move?", "Stock",
               "One item's purchases, sales, transfers and adjustments in the period, month by month.", "stock_item_movement"),
       listing("stock.item_summary.v1", "What is this item's stock summary?", "Stock",
               "One item's closing quantity and value at cost, with the vouchers that moved it.", "stock_item_summary"),
       listing("stock.fastest_moving.v1", "Which items are selling fastest?", "Items",
               "Quantity sold less recorded Credit Note quantities, ranked within one unit.", "stock_fastest_moving"),
       listing("stock.slowest_moving.v1", "Which items are selling slowest?", "Items",
               "Quantity sold less recorded Credit Note quantities, least first, within one unit.", "stock_slowest_moving"),
       listing("stock.most_returned.v1", "Which items came back most?", "Items",
               "Recorded quantities on outside parties' Credit Notes, within one unit.", "stock_most_returned"),
       listing("sales.items.active_without_sales", "Which items had no sales?", "Items",
               "Current stock items that no sales line of the period names.", nullptr)});
}

}  // namespace cloud_standin
