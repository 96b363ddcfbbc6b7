/*
 * Builds a fixed JSON array of question listings, made anew on each call, so a caller may change
 * its copy freely. A small local builder gives every entry the same five text keys, with the state
 * fixed as "live". A destination is added only for the entries that name one.
 */
#include "standins/cloud/stock_question_listings.h"

#include <nlohmann/json.hpp>

namespace cloud_standin {

Json stockQuestionListings() {
  const auto listing = [](const char* id, const char* wording, const char* family, const char* basis, const char* destination) {
    // Each inner pair starts with a string, so nlohmann reads the braces as an object and not as
    // an array of arrays.
    Json q{{"id", id}, {"wording", wording}, {"family", family}, {"basis_line", basis}, {"state", "live"}};
    // A null destination leaves the key out altogether; it must not reach the JSON constructor,
    // which would read it as a C string. The last listing, "sales.items.active_without_sales", is
    // the one that takes this path.
    if (destination) q["destination"] = destination;
    return q;
  };
  // Destinations are written out because they can't be derived from the ids:
  // "stock.item_summary.v1" goes with "stock_item_summary", but "stock.item_closing.v1" goes with
  // "built_item_closing".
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
       listing("stock.money.godowns.v1", "Which godowns hold the most stock value?", "Stock",
               "Each godown's stock on the day at the item's cost rate, largest first.", "stock_money_godowns"),
       listing("stock.money.groups.v1", "Which stock groups hold the most stock value?", "Stock",
               "Items by their recorded stock group on the day, at cost, largest first.", "stock_money_groups"),
       listing("stock.money.items.v1", "Which items hold the most stock value?", "Stock",
               "Each item's stock on the day at its cost rate, largest first.", "stock_money_items"),
       listing("stock.closing_value.v1", "What is our closing stock worth?", "Stock",
               "The stock-in-hand value on the day, and how the books record it.", "stock_closing_value"),
       listing("stock.item_closing.v1", "How much of this item is in stock?", "Stock",
               "One item's closing quantity and value on the day, with its godowns.", "built_item_closing"),
       listing("sales.items.active_without_sales", "Which items had no sales?", "Items",
               "Current stock items that no sales line of the period names.", nullptr)});
}

}  // namespace cloud_standin
