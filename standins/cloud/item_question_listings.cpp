/*
 * Builds a fresh JSON array of question rows about items, godowns and stock cover from constant
 * text at each call, with one local helper that gives every row the same base keys.
 */
#include "standins/cloud/item_question_listings.h"

#include <nlohmann/json.hpp>

namespace cloud_standin {

Json itemQuestionListings() {
  const auto listing = [](const char* id, const char* wording, const char* family, const char* basis, const char* destination,
                          const char* focus = nullptr) {
    // The braces become an object because each inner list is a pair that starts with a string. One
    // entry of another shape would turn the whole into an array, and the string index below would
    // then throw.
    Json q{{"id", id}, {"wording", wording}, {"family", family}, {"basis_line", basis}, {"state", "live"}, {"destination", destination}};
    // A row without a focus lacks the key altogether instead of holding null: item.last_sale
    // carries last_sale here, while item.rate_range ends with the six keys above.
    if (focus) q["focus"] = focus;
    return q;
  };
  // The rows keep the order written here.
  return Json::array(
      {listing("item.last_sale", "What was the last sale of this item?", "Item snapshot",
               "Latest recorded Sales bill on or before the selected date", "built_item_last_sale", "last_sale"),
       listing("item.last_purchase", "What was the last purchase of this item?", "Item snapshot",
               "Latest recorded Purchase bill on or before the selected date", "built_item_last_purchase", "last_purchase"),
       listing("item.rate_range", "At what rates did this item sell?", "Item snapshot",
               "The lowest, highest and average selling rate of the item's Sales lines in the period.", "built_item_rate_range"),
       listing("item.sales_summary", "How did this item sell?", "Item snapshot",
               "Value and quantity sold net of Credit Notes, with its bills, buyers and months.", "built_item_sales_summary"),
       listing("stock.traded_margin", "What margin did this item make?", "Traded margin",
               "Sales value of a traded item less the cost of the goods sold.", "traded_item_margin"),
       listing("stock.godown_snapshot.stock", "What stock does this godown hold?", "Godown snapshot",
               "Each item's quantity and value in the godown on the day, at cost.", "built_godown_snapshot"),
       listing("stock.low_stock.v1", "Which items are low or out of stock?", "Stock",
               "Stock cover from recorded usage, with movement and open orders.", "stock_low_stock"),
       listing("stock.usage_ranking.v1", "Which items are used fastest?", "Stock",
               "Highest recorded usage per day, within a unit, with stock cover.", "stock_usage_ranking")});
}

}  // namespace cloud_standin
