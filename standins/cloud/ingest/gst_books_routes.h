#pragma once
// The books side of the books-vs-portal review over the synced rows: the year's purchase-side vouchers with
// their values and input tax ("getGstBooksUniverse", pages of 1,000), their bill references
// ("getGstBillReferences", pages of 2,000), the vouchers per voucher type ("getGstVoucherTypeCensus") and
// the purchases list ("getPurchasesList"). Read-only SQL with bound parameters; ISO dates checked; the
// company gate of every read over the books.
#include <memory>

namespace cloud_standin {

class CloudStandin;
struct IngestCloud;

void registerGstBooksRoutes(CloudStandin& standin, std::shared_ptr<IngestCloud> cloud);

}  // namespace cloud_standin
