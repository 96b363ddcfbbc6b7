#pragma once
// Changes the stock books tests make to the sample books, and the godown closings they save.
#include "core/json.h"
#include "standins/sample_books/sample_books.h"

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace stock_books_edits {

// A stock line shaped on `shape`: `qty` of `item` in its base unit at its cost rate, in one plain batch, in
// (a negative amount, as the books keep it) or out.
inline sample_books::StockLine plainLine(const sample_books::StockLine& shape, const sample_books::StockItem& item,
                                         sample_books::Milli qty, bool in) {
  sample_books::StockLine s = shape;
  s.itemName = item.name;
  s.unit = item.baseUnits;
  s.altUnit.clear();
  s.altQty = 0;
  s.actualQty = s.billedQty = qty;
  s.rate = item.costRate;
  s.amount = (in ? -1 : 1) * (qty * item.costRate + 500) / 1000;
  s.isDeemedPositive = in;
  sample_books::BatchLine batch = shape.batches[0];
  batch.batchName = "Primary Batch";
  batch.destinationGodownName.clear();
  batch.mfgDate.clear();
  batch.expiryDate.clear();
  batch.actualQty = batch.billedQty = qty;
  batch.amount = s.amount;
  batch.rate = item.costRate;
  s.batches = {batch};
  return s;
}

// The books' closing of every item in every godown and batch on `asOn`, as the closings upload sends them.
inline void addGodownClosings(Json& rows, const sample_books::Books& b, const std::string& asOn) {
  const std::vector<sample_books::ItemClosing> closings = sample_books::stockClosings(b, asOn);
  for (size_t i = 0; i < closings.size(); ++i)
    for (const sample_books::GodownBatchClosing& g : closings[i].byGodownBatch)
      rows.push_back({{"stock_item_name", b.stockItems[i].name}, {"godown_name", g.godownName}, {"batch_name", g.batchName},
                      {"quantity", double(g.quantity) / 1000.0}, {"rate", double(closings[i].rate) / 100.0},
                      {"amount", double(g.amount) / 100.0}, {"as_on_date", asOn}});
}

}  // namespace stock_books_edits
