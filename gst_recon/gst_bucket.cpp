/*
 * Turns the shared enum values into their wire and text names, and reads two of the enums back. A
 * value's position in its enum is the index into the matching name table, so each table must list
 * its names in the enum's declaration order. The readers search the kAll lists by wire name, so
 * writing and reading rest on the same tables.
 */
#include "gst_recon/gst_bucket.h"

namespace gst_recon {

namespace {
// N is deduced from the table, so the bound follows its length. MatchKind::pan is the ninth
// enumerator, so its index 8 gives "pan"; a value past the end gives an empty string instead of a
// read outside the table.
template <typename E, size_t N>
QString nameIn(E v, const char* const (&names)[N]) {
  const auto i = static_cast<size_t>(v);
  return i < N ? QString::fromLatin1(names[i]) : QString();
}
const char* const kBucket[] = {"missingInPortal", "amountDiffers", "missingInBooks", "matched"};
const char* const kMatch[] = {"exact",       "number",  "shortNumber", "rebound",         "valueSameDay",
                              "valueWindow", "taxDate", "nearValue",   "pan",             "wrongGstinByDoc",
                              "wrongGstinByValueDate"};
const char* const kNoGstin[] = {"byBillNumber", "byValueDate"};
const char* const kBasis[] = {"acceptedGuids", "ledgerNames"};
const char* const kKind[] = {"purchase", "sales", "journal", "payment", "creditNote", "debitNote", "otherStock", "unknown"};
const char* const kSeverity[] = {"note", "warning", "refusal"};
const char* const kSignal[] = {"booksEmpty",        "noPurchaseVouchers", "noPurchaseVoucherType",  "unrecognisedBillBearingType",
                               "thinAgainstPortal", "portalEmpty",        "thinPortalAgainstBooks", "classifiedByNameOnly"};
}  // namespace

QString wireName(GstBucket v) { return nameIn(v, kBucket); }
QString wireName(MatchKind v) { return nameIn(v, kMatch); }
QString wireName(NoGstinKind v) { return nameIn(v, kNoGstin); }
QString wireName(GstTaxSqlBasis v) { return nameIn(v, kBasis); }
QString wireName(GstVoucherKind v) { return nameIn(v, kKind); }
QString wireName(GstBooksSeverity v) { return nameIn(v, kSeverity); }
QString wireName(GstBooksSignal v) { return nameIn(v, kSignal); }

QString textForm(GstBucket v) { return QStringLiteral("GstBucket.") + wireName(v); }
QString textForm(MatchKind v) { return QStringLiteral("MatchKind.") + wireName(v); }
QString textForm(NoGstinKind v) { return QStringLiteral("NoGstinKind.") + wireName(v); }
QString textForm(GstTaxSqlBasis v) { return QStringLiteral("GstTaxSqlBasis.") + wireName(v); }
QString textForm(GstVoucherKind v) { return QStringLiteral("GstVoucherKind.") + wireName(v); }
QString textForm(GstBooksSeverity v) { return QStringLiteral("GstBooksSeverity.") + wireName(v); }
QString textForm(GstBooksSignal v) { return QStringLiteral("GstBooksSignal.") + wireName(v); }

// The comparison is exact and case-sensitive: "matched" is found, "Matched" is not.
std::optional<GstBucket> gstBucketFromWire(const QString& name) {
  for (auto v : kAllGstBuckets)
    if (wireName(v) == name) return v;
  return std::nullopt;
}

// A new enumerator needs an entry in kAllMatchKinds as well as in the name table, or wireName
// could write a name that this search never finds.
std::optional<MatchKind> matchKindFromWire(const QString& name) {
  for (auto v : kAllMatchKinds)
    if (wireName(v) == name) return v;
  return std::nullopt;
}

}  // namespace gst_recon
