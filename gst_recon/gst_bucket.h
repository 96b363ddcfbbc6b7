#pragma once
// The small enumerations the engine's records share. Wire forms are the value names alone; text forms
// are "Type.value". Lists of all values keep declaration order, which callers rely on.
#include <QString>
#include <array>
#include <optional>

namespace gst_recon {

enum class GstBucket { missingInPortal, amountDiffers, missingInBooks, matched };
enum class MatchKind {
  exact,
  number,
  shortNumber,
  rebound,
  valueSameDay,
  valueWindow,
  taxDate,
  nearValue,
  pan,
  wrongGstinByDoc,
  wrongGstinByValueDate
};
enum class NoGstinKind { byBillNumber, byValueDate };
enum class GstTaxSqlBasis { acceptedGuids, ledgerNames };
enum class GstVoucherKind { purchase, sales, journal, payment, creditNote, debitNote, otherStock, unknown };
enum class GstBooksSeverity { note, warning, refusal };
enum class GstBooksSignal {
  booksEmpty,
  noPurchaseVouchers,
  noPurchaseVoucherType,
  unrecognisedBillBearingType,
  thinAgainstPortal,
  portalEmpty,
  thinPortalAgainstBooks,
  classifiedByNameOnly
};

inline constexpr std::array kAllGstBuckets{GstBucket::missingInPortal, GstBucket::amountDiffers,
                                           GstBucket::missingInBooks, GstBucket::matched};
inline constexpr std::array kAllMatchKinds{
    MatchKind::exact,        MatchKind::number,      MatchKind::shortNumber,     MatchKind::rebound,
    MatchKind::valueSameDay, MatchKind::valueWindow, MatchKind::taxDate,         MatchKind::nearValue,
    MatchKind::pan,          MatchKind::wrongGstinByDoc, MatchKind::wrongGstinByValueDate};
inline constexpr std::array kAllGstBooksSeverities{GstBooksSeverity::note, GstBooksSeverity::warning,
                                                   GstBooksSeverity::refusal};
inline constexpr std::array kAllGstBooksSignals{
    GstBooksSignal::booksEmpty,          GstBooksSignal::noPurchaseVouchers,
    GstBooksSignal::noPurchaseVoucherType, GstBooksSignal::unrecognisedBillBearingType,
    GstBooksSignal::thinAgainstPortal,   GstBooksSignal::portalEmpty,
    GstBooksSignal::thinPortalAgainstBooks, GstBooksSignal::classifiedByNameOnly};

// Wire names (the value's name alone).
QString wireName(GstBucket v);
QString wireName(MatchKind v);
QString wireName(NoGstinKind v);
QString wireName(GstTaxSqlBasis v);
QString wireName(GstVoucherKind v);
QString wireName(GstBooksSeverity v);
QString wireName(GstBooksSignal v);

// Text forms ("GstBucket.matched").
QString textForm(GstBucket v);
QString textForm(MatchKind v);
QString textForm(NoGstinKind v);
QString textForm(GstTaxSqlBasis v);
QString textForm(GstVoucherKind v);
QString textForm(GstBooksSeverity v);
QString textForm(GstBooksSignal v);

// Reading a wire name back: an unknown name is refused (nullopt), never guessed.
std::optional<GstBucket> gstBucketFromWire(const QString& name);
std::optional<MatchKind> matchKindFromWire(const QString& name);

}  // namespace gst_recon
