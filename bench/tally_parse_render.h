#pragma once
// Tally-shaped reply XML for generated books, for the parse benchmark, the readers' round-trip test and
// the fuzz corpus. It writes what the readers take from Tally's replies, with Tally's habits: &#4; blank
// marks, signed amounts with grouping commas, quantities with units, UDF: tags.
#include <cstddef>
#include <string>

#include "standins/sample_books/sample_books.h"

namespace tally_render {

// The reply to one voucher batch request: vouchers [from, to) of the books.
std::string voucherBatch(const sample_books::Books& books, std::size_t from, std::size_t to);
std::string groups(const sample_books::Books& books);
std::string ledgers(const sample_books::Books& books);
std::string stockItems(const sample_books::Books& books);
std::string units(const sample_books::Books& books);
std::string godowns(const sample_books::Books& books);
std::string voucherTypes(const sample_books::Books& books);

// Indian grouping of a paise amount, with a leading minus for a negative one: -1,25,000.50.
std::string groupedAmount(sample_books::Paise amount);

}  // namespace tally_render
