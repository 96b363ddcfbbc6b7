#pragma once
// The books as the routes read them: a ledger's group chain up to its primary group and that group's nature,
// a voucher type's chain up to its base (reserved) type, and a voucher's class. It is worked out once, in SQL
// functions of the ingest database (books_group_chains, books_ledgers, books_voucher_type_chains,
// books_voucher_types, books_vouchers: each takes a company's GUID), and every route reads it from there, so
// two routes cannot disagree about one ledger. The walks follow the whole tree, however deep; a loop in it
// is found by the walk, and a company whose group tree or voucher types loop is refused with a sentence
// rather than answered with a figure that could be wrong.
#include "core/json.h"

#include <map>
#include <string>
#include <vector>

struct pg_conn;

namespace books_model {

// Creates (or replaces) the functions; the ingest store does it when it opens its tables.
void ensureFunctions(pg_conn* conn);

// The readers of the stored rows, made with the functions (books_model_readers.cpp). Every route reads the
// rows through them, each a set of rows of the table's columns (type books_stored_row) the planner inlines:
//   books_stored(company, table)            every row of a table, as stored (lines, closings, the rows a read
//                                           shows as deleted or cancelled);
//   books_masters(company, table)           the masters (ledgers, stock items, godowns, units ...) Tally has
//                                           not deleted, the flag read as books_flag reads one;
//   books_counting_vouchers(company[, from_day, to_day])
//                                           the vouchers that count (books_vouchers' counts, by the kept day),
//                                           every day or those dated from_day to to_day;
//   books_voucher_days(company)             (first_day, last_day) of the counting vouchers;
//   books_row_by_id(id)                     one stored row, for a field the kept columns do not hold;
//   books_stored_mark(company, table)       a text that changes whenever the table's rows of the company do.
void ensureReaders(pg_conn* conn);

// Whether the voucher row `row` (an SQL jsonb expression) counts in the books: neither cancelled, optional nor
// deleted, each flag read as books_flag reads one. books_vouchers' `counts` is this; so is the store's kept
// `voucher_day` (the day of a counting voucher, NULL otherwise), which the indexed reads go by.
std::string countsSql(const std::string& row);

// One step up a chain: a group (or voucher type) by name, with its reserved name; `inBooks` false for a
// name a row names as its parent that is no group of the books (Tally's "Primary", or one not uploaded).
struct Link {
  std::string name;
  std::string reserved;
  bool inBooks = false;
};

// A voucher's class by its base type.
enum class VoucherClass { Sales, Purchase, Receipt, Payment, CreditNote, DebitNote, Other };
VoucherClass classOf(const std::string& baseType);

// The chains of one company, read in one query each. Throws cloud_standin::IngestRefusalError (422,
// "books_loop") when the group tree or the voucher types loop: "The group tree of <company> has a loop at
// <group>." or "The voucher types of <company> have a loop at <type>.".
class Books {
 public:
  Books(pg_conn* conn, const std::string& company);

  // From the named group up to the top, the group itself first. A name no group of the books holds is a
  // chain of that name alone.
  const std::vector<Link>& chain(const std::string& group) const;
  // Whether the group is, or sits below, the one named (by its name or its reserved name).
  bool under(const std::string& group, const std::string& wanted) const;
  // The first of `wanted` met going up from the group (by name or reserved name); empty when none is.
  std::string firstOf(const std::string& group, const std::vector<std::string>& wanted) const;
  // The top group of the books above the group (the group itself when it is one); empty when none is known.
  std::string primaryGroup(const std::string& group) const;
  // The primary group's nature: "Assets", "Liabilities", "Income" or "Expenses"; empty when none is known.
  std::string nature(const std::string& group) const;
  // Whether the primary group is a revenue (profit and loss) group.
  bool revenue(const std::string& group) const;
  // The group's GUID as stored (of the last row stored under its name); empty for a name no group holds.
  std::string groupGuid(const std::string& group) const;
  // Every group of the books by name, with its GUID (empty when its row gives none).
  const std::map<std::string, std::string>& groupGuids() const { return guids_; }

  // From the named voucher type up to the first with a reserved name (or as far as the types go), as stored.
  std::vector<const Json*> typeChain(const std::string& type) const;
  // The reserved type the type descends from; when none, the last name reached going up.
  std::string baseType(const std::string& type) const;
  VoucherClass voucherClass(const std::string& type) const { return classOf(baseType(type)); }
  // Every voucher type of the books to its base type.
  std::map<std::string, std::string> baseTypes() const;

 private:
  struct Top {
    std::string primary, nature;
    bool revenue = false;
  };
  struct TypeChain {
    std::vector<Json> rows;
    std::string base;
  };
  std::map<std::string, std::vector<Link>> chains_;
  std::map<std::string, std::string> guids_;
  std::map<std::string, Top> tops_;
  std::map<std::string, TypeChain> types_;
  mutable std::map<std::string, std::vector<Link>> lone_;
};

// A ledger as the books read it: by name, the first row stored under it that is not deleted in Tally (the
// flag read as books_flag reads one).
struct LedgerRow {
  std::string name, guid, parent;
};
// The company's ledgers in name order.
std::vector<LedgerRow> ledgerRows(pg_conn* conn, const std::string& company);

// Refuses (as Books does) a company whose group tree loops; for the reads that go down the tree in SQL.
void refuseGroupLoop(pg_conn* conn, const std::string& company);

// The company's name as its upload gave it (its GUID when none did), for the sentences.
std::string companyName(pg_conn* conn, const std::string& company);

}  // namespace books_model
