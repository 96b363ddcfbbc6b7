#pragma once
// Tally's "Import Data" requests against generated books: vouchers (either view) and masters (ledgers,
// stock items). As Tally, an import is all or nothing: the first fault refuses it with a LINEERROR and
// ERRORS 1 and nothing is kept; otherwise each object joins the books with a GUID of the books' shape and
// the next master and alteration ids, so lists, closings and the next sync read it.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>

#include "standins/sample_books/sample_books.h"

namespace tally_standin {

struct ImportRequest {
  QString company;     // SVCURRENTCOMPANY
  QString reportName;  // "Vouchers", "All Masters"
};

// The company and report of an import request; none for any other request.
std::optional<ImportRequest> importRequestOf(const QByteArray& body);

// Tally's reply to an import: the RESPONSE counts, with a LINEERROR first when refused.
struct ImportCounts {
  int created = 0;
  int errors = 0;
  std::int64_t lastVoucherId = 0;
  std::int64_t lastMasterId = 0;
  QString lineError;
};
QByteArray importResponse(const ImportCounts& counts);

struct ImportOutcome {
  QByteArray reply;
  bool changed = false;  // something joined the books
};

// Applies the request to the books. `nextMasterId` is the company's master-id counter (0: not yet worked
// out from the books).
ImportOutcome importInto(sample_books::Books& books, std::int64_t& nextMasterId, const QByteArray& body);

}  // namespace tally_standin
