#pragma once
// The ageing's company bill books, kept with a connection while the stored rows stay as they were read.
#include "standins/cloud/ingest/bill_book.h"

#include <memory>
#include <string>

struct pg_conn;

namespace receivables_ageing_books {

// The company's book on the day for the method, read or kept.
std::shared_ptr<const cloud_standin::BillBook> companyBook(pg_conn* conn, const std::string& company, const std::string& asOn,
                                                           bool fifo);
// `book` kept as the company's book on the day, read at the rows' `mark`.
void keepBook(pg_conn* conn, const std::string& company, const std::string& asOn, bool fifo,
              std::shared_ptr<const cloud_standin::BillBook> book, const std::string& mark);

}  // namespace receivables_ageing_books
