#pragma once
// The ageing's company bill books, kept with a connection while the stored rows stay as they were read.
#include "standins/cloud/ingest/bill_book.h"
#include "standins/cloud/ingest/home_money_routes.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

struct pg_conn;

namespace receivables_ageing_books {

// The company's book on the day for the method, read or kept.
std::shared_ptr<const cloud_standin::BillBook> companyBook(pg_conn* conn, const std::string& company, const std::string& asOn,
                                                           bool fifo);
// `book` kept as the company's book on the day, read at the rows' `mark`.
void keepBook(pg_conn* conn, const std::string& company, const std::string& asOn, bool fifo,
              std::shared_ptr<const cloud_standin::BillBook> book, const std::string& mark);

// The company's debtors' closings on the day (as cloud_standin::partyClosings gives them for Sundry Debtors),
// kept with a connection the same way: none when none were kept at the rows' present mark.
std::shared_ptr<const std::vector<cloud_standin::PartyClosing>> keptDebtorClosings(pg_conn* conn, const std::string& company,
                                                                                  const std::string& asOn);
void keepDebtorClosings(pg_conn* conn, const std::string& company, const std::string& asOn,
                        std::shared_ptr<const std::vector<cloud_standin::PartyClosing>> closings, const std::string& mark);

// The keys of the company's Payment vouchers that count to the day, kept the same way: none when none were
// kept at the rows' present mark.
std::shared_ptr<const std::set<std::string>> keptPayments(pg_conn* conn, const std::string& company, const std::string& asOn);
void keepPayments(pg_conn* conn, const std::string& company, const std::string& asOn,
                  std::shared_ptr<const std::set<std::string>> payments, const std::string& mark);

}  // namespace receivables_ageing_books
