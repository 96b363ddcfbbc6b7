#pragma once
// The medium books the master-list tests sync, and where a group stands in their tree.
#include "tests/sales_bill/sales_bill_cloud.h"

#include <algorithm>
#include <string>
#include <utility>

namespace qb_books {

using standin_books::mediumBooks;

// Whether `group` is `top` or lies under it (by name or reserved name), within 16 steps up the tree.
inline bool under(const sample_books::Books& books, std::string group, const std::string& top) {
  for (int step = 0; step < 16 && !group.empty(); ++step) {
    if (group == top) return true;
    const auto it = std::find_if(books.groups.begin(), books.groups.end(),
                                 [&](const sample_books::Group& g) { return g.name == group; });
    if (it == books.groups.end()) return false;
    if (it->reservedName == top) return true;
    group = it->parent;
  }
  return false;
}

// Whether `group` lies under "Sales Accounts" in the books' own tree.
inline bool underSales(const sample_books::Books& books, std::string group) { return under(books, std::move(group), "Sales Accounts"); }

// A sales voucher, credit note or debit note that the books count (not cancelled, deleted or optional).
inline bool salesFamily(const sample_books::Voucher& v) {
  return (v.kind == sample_books::VoucherKind::Sales || v.kind == sample_books::VoucherKind::CreditNote ||
          v.kind == sample_books::VoucherKind::DebitNote) &&
         !v.isCancelled && !v.isDeleted && !v.isOptional;
}

}  // namespace qb_books
