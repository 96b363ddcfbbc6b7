#pragma once
// The "bill" question of a receipt or payment for a bill-wise party: the party's open bills from the bill
// book, the plan the amount makes over them (the oldest first, or the user's picks and typed amounts), and,
// once the user settles, the Agst Ref allocations with an On Account rest.
#include "core/json.h"

#include <cstdint>
#include <string>
#include <vector>

struct pg_conn;

namespace cloud_standin {

struct OpenBill {
  std::string name;
  std::string date;     // yyyyMMdd
  std::string dueDate;  // yyyyMMdd by the credit period; empty without one
  std::int64_t paise = 0;    // the bill's amount
  std::int64_t pending = 0;  // what is still open on it
};

// The party's open bills on the day, oldest first; `debitBills` picks a customer's bills (what a receipt
// settles), else a supplier's.
std::vector<OpenBill> openBillsOf(pg_conn* conn, const std::string& company, const std::string& ledgerName,
                                  const std::string& asOnYmd, bool debitBills);

// The plan for `amountPaise` over the bills under the draft (the answer "bill.settlement" as parsed; not an
// object or without "mode" "manual": the automatic plan).
Json settlementPlan(const std::vector<OpenBill>& bills, std::int64_t amountPaise, const Json& draft,
                              bool receipt);

// On a ready reading of a receipt or payment for a bill-wise party with open bills: unless the answers
// settle it, the reading asks "bill" with the plan; settled with a valid plan, the party's entry carries the
// allocations. Nothing for a party without open bills.
void settleAgainstBills(pg_conn* conn, const std::string& company, const std::string& partyName, bool receipt,
                        std::int64_t amountPaise, const std::string& dateYmd, const Json& answers,
                        Json& out);

}  // namespace cloud_standin
