#pragma once
// Tally's "Import Data" requests against generated books: vouchers (either view) and masters (ledgers,
// stock items). As Tally, an import is all or nothing: the first fault refuses it with a LINEERROR and
// ERRORS 1 and nothing is kept; otherwise each object joins the books with a GUID of the books' shape and
// the next master and alteration ids, so lists, closings and the next sync read it.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>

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

// What an import needs to know of the books without walking every voucher: the next master id, the remote
// ids held (a voucher made in Tally answers to its GUID) and each type's count of vouchers. Made once when
// the books are served, and kept up by importInto.
struct ImportState {
  std::int64_t nextMasterId = 1;
  std::unordered_set<std::string> remoteIds;
  std::unordered_map<std::string, std::int64_t> vouchersOfType;

  // Also leaves room in the books for imported vouchers, so an import does not move every voucher.
  static ImportState of(sample_books::Books& books);
};

// Applies the request to the books.
ImportOutcome importInto(sample_books::Books& books, ImportState& state, const QByteArray& body);

}  // namespace tally_standin
