// Prints what the generated books hold: `sample_books_summary [small|medium|large] [seed]`.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "standins/sample_books/sample_books.h"

// Checks the size name before anything is generated, then makes the books once and prints both
// from them and from the sums that totals() takes over them. Exit code 2 means an unknown size
// name, 0 a printed summary.
int main(int argc, char** argv) {
  using namespace sample_books;
  const std::string sizeText = argc > 1 ? argv[1] : "small";
  const auto size = sizeFromName(sizeText);
  if (!size) {
    std::fprintf(stderr, "usage: %s [small|medium|large] [seed]\n", argv[0]);
    return 2;
  }
  // Without a second argument the seed is 1. Base 10 is given outright, so "010" is read as 10 and
  // not as octal 8.
  const std::uint64_t seed = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1;
  const Books b = generate(seed, *size);
  const Totals t = totals(b);
  std::printf("company       %s  (%s)  GSTIN %s\n", b.company.name.c_str(), b.company.guid.c_str(),
              b.company.gstin.c_str());
  std::printf("years         %s .. %s\n", b.company.startingFrom.c_str(), b.company.endingAt.c_str());
  // The casts make each count match %lld, whatever integer type its field has.
  std::printf("groups        %lld\nledgers       %lld  (opening bills %lld, contacts %lld)\n", (long long)t.groups,
              (long long)t.ledgers, (long long)t.openingBills, (long long)t.contacts);
  std::printf("stock groups  %lld\nunits         %lld\ngodowns       %lld\nstock items   %lld\n",
              (long long)t.stockGroups, (long long)t.units, (long long)t.godowns, (long long)t.stockItems);
  std::printf("voucher types %lld\nvouchers      %lld\n", (long long)t.voucherTypes, (long long)t.vouchers);
  // k serves as enum value and as array index at once, so vouchersByKind must be ordered by enum
  // value, and a tenth kind would show up only with a higher bound.
  for (int k = 0; k < 9; ++k)
    std::printf("  %-14s %lld\n", voucherKindName(static_cast<VoucherKind>(k)), (long long)t.vouchersByKind[k]);
  std::printf("ledger lines  %lld  debit %s  credit %s\n", (long long)t.ledgerLines, rupees(t.voucherDebitSum).c_str(),
              rupees(t.voucherCreditSum).c_str());
  std::printf("stock lines   %lld  amount %s  qty %s\n", (long long)t.stockLines, rupees(t.stockLineAmountSum).c_str(),
              quantityText(t.stockLineQtySum).c_str());
  std::printf("batch lines   %lld  amount %s\n", (long long)t.batchLines, rupees(t.batchAmountSum).c_str());
  std::printf("bills         %lld  amount %s\n", (long long)t.voucherBills, rupees(t.billAmountSum).c_str());
  std::printf("udf values    %lld on vouchers, %lld on masters\n", (long long)t.udfValues,
              (long long)t.masterUdfValues);
  std::printf("openings      ledgers %s  stock %s\n", rupees(t.ledgerOpeningSum).c_str(),
              rupees(t.itemOpeningValueSum).c_str());
  std::printf("last alter id %lld\n", (long long)b.lastAlterId);
  return 0;
}
