#pragma once
// The books side of the books-vs-portal review over the synced rows: the year's purchase-side vouchers with
// their values and input tax ("getGstBooksUniverse", pages of 1,000), their bill references
// ("getGstBillReferences", pages of 2,000), the vouchers per voucher type ("getGstVoucherTypeCensus") and
// the purchases list ("getPurchasesList"). Read-only SQL with bound parameters; ISO dates checked; the
// company gate of every read over the books.
#include "core/json.h"
#include "standins/cloud/route_file.h"

#include <memory>

struct pg_conn;

// The reads themselves, for the server's own reconciliation run over the same rows.
namespace gst_books_rows {
Json universe(pg_conn* conn, const Json& body);
Json billReferences(pg_conn* conn, const Json& body);
Json census(pg_conn* conn, const Json& body);
Json purchases(pg_conn* conn, const Json& body);
}  // namespace gst_books_rows

namespace cloud_standin {

class CloudStandin;
struct IngestCloud;

void registerGstBooksRoutes(CloudStandin& standin, std::shared_ptr<IngestCloud> cloud);

// This file's routes as one of the stand-in's route files (route_file.h).
void wireGstBooksRouteFile(CloudStandin& standin, CloudRoutes& routes);
inline const RouteFileEntry kGstBooksRouteFile{{"gst_books", 460, true, &wireGstBooksRouteFile}};

}  // namespace cloud_standin
