#pragma once
// Reply XML for generated books exactly as the Tally stand-in serves it, for the parse benchmark and the
// readers' round-trip test.
#include <cstddef>
#include <string>
#include <vector>

#include "standins/sample_books/sample_books.h"

namespace tally_render {

// The reply to one voucher batch request: vouchers [from, to) of the books.
std::string voucherBatch(const sample_books::Books& books, std::size_t from, std::size_t to);
// Every voucher of the books, in batches of `batchSize`.
std::vector<std::string> voucherBatches(const sample_books::Books& books, std::size_t batchSize);
std::string groups(const sample_books::Books& books);
std::string ledgers(const sample_books::Books& books);
std::string stockItems(const sample_books::Books& books);
std::string units(const sample_books::Books& books);
std::string godowns(const sample_books::Books& books);
std::string voucherTypes(const sample_books::Books& books);

}  // namespace tally_render
