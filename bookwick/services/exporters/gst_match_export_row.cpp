/*
 * Turns the export's row and summary records into flat lists of plain values and back, so that one
 * thread can hand them to another and the reader can check what arrived. GstExportJob's thread
 * calls the toWire side, and gstExportWorker rebuilds the records with fromWire before building
 * the workbook. Reading checks the list's length first, then the kind of each element, and throws
 * rather than converting a wrong one. The rest gives the bucket and tag texts and converts moments
 * between microseconds and QDateTime.
 */
#include "services/exporters/gst_match_export_row.h"

#include "services/exporters/export_errors.h"

#include <cmath>

QString textForm(GstMatchBucket bucket) {
  switch (bucket) {
    case GstMatchBucket::matched: return QStringLiteral("GstMatchBucket.matched");
    case GstMatchBucket::amountDiffers: return QStringLiteral("GstMatchBucket.amountDiffers");
    case GstMatchBucket::notReportedGst: return QStringLiteral("GstMatchBucket.notReportedGst");
    case GstMatchBucket::notReportedNoGst: return QStringLiteral("GstMatchBucket.notReportedNoGst");
    case GstMatchBucket::notInBooks: return QStringLiteral("GstMatchBucket.notInBooks");
  }
  // Reached only by a value outside the enum, which gives an empty text. The switch has no
  // default, so a compiler that warns on unhandled enum values can point at a bucket added later.
  return {};
}

QString gstMatchBucketLabel(GstMatchBucket bucket) {
  switch (bucket) {
    case GstMatchBucket::matched: return QStringLiteral("Matched");
    case GstMatchBucket::amountDiffers: return QStringLiteral("Amount differs");
    case GstMatchBucket::notReportedGst: return QStringLiteral("Not reported (GST)");
    case GstMatchBucket::notReportedNoGst: return QStringLiteral("Not reported (no GST)");
    case GstMatchBucket::notInBooks: return QStringLiteral("Not in books");
  }
  return {};
}

// The first four tests are the ones notAFinding() makes, so a row that is not a finding shows its
// explanation first. noGstinInBooks, actionable and settledBecause add no tag.
QStringList GstMatchExportRow::tags() const {
  QStringList t;
  if (sameBillUnpaired) t << QStringLiteral("same bill, both lists");
  if (!foundInBooks.isEmpty()) t << QStringLiteral("found in books");
  if (settlementNotBill) t << QStringLiteral("payment, not a bill");
  if (reverseChargeOpen) t << QStringLiteral("reverse charge - check by hand");
  if (creditNotClaimed > 0) t << QStringLiteral("credit not claimed");  // false for NaN
  // An exact match on invoice number is left untagged; another tier is printed as its own text.
  if (!tier.isEmpty() && tier != u"exact invoice number") t << tier;
  if (journalEntry) t << QStringLiteral("journal entry");
  if (noGstInBooks) t << QStringLiteral("no GST in books");
  if (prevYear) t << QStringLiteral("previous year, filed late");
  if (negligible) t << QStringLiteral("negligible / cancelled");
  if (dupFiling) t << QStringLiteral("possible duplicate filing");
  if (inBooksTwice) t << QStringLiteral("in books twice");
  if (amended) t << QStringLiteral("amended by supplier");
  if (supplierFiled3B == u"Not filed") t << QStringLiteral("3B not filed");
  if (!notSyncedFor.isEmpty()) t << notSyncedFor + QStringLiteral(" not synced");
  return t;
}

namespace gst_export_wire {

// Bool is not in the list, so a flag standing where a number belongs is refused, although QVariant
// could convert it.
bool isInteger(const QVariant& v) {
  switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
      return true;
    default:
      return false;
  }
}

// For a text at position 10 of a row this reads "Export row wire field 10 (booksValue) is not a
// number."
[[noreturn]] void wrongKind(const char* record, int index, const char* field, const char* kind) {
  throw ExportTypeError(QStringLiteral("%1 wire field %2 (%3) is not %4.")
                            .arg(QLatin1String(record)).arg(index).arg(QLatin1String(field), QLatin1String(kind)));
}

// The kind is tested before converting because QVariant::toString would quietly turn a number into
// text and hide a shifted list. This reader and the three below index without a bounds check, so
// checkLength must run first.
QString textAt(const QVariantList& wire, int i, const char* record, const char* field) {
  if (wire[i].typeId() != QMetaType::QString) wrongKind(record, i, field, "a text");
  return wire[i].toString();
}
// Integers are accepted too: 100 sent as an integer reads as 100.0. NaN passes, since only the
// kind is tested.
double numberAt(const QVariantList& wire, int i, const char* record, const char* field) {
  const QVariant& v = wire[i];
  if (v.typeId() != QMetaType::Double && v.typeId() != QMetaType::Float && !isInteger(v)) wrongKind(record, i, field, "a number");
  return v.toDouble();
}
bool flagAt(const QVariantList& wire, int i, const char* record, const char* field) {
  if (wire[i].typeId() != QMetaType::Bool) wrongKind(record, i, field, "a boolean");
  return wire[i].toBool();
}
qint64 integerAt(const QVariantList& wire, int i, const char* record, const char* field) {
  if (!isInteger(wire[i])) wrongKind(record, i, field, "an integer");
  return wire[i].toLongLong();
}

void checkLength(const QVariantList& wire, int expected, const char* what, const char* type) {
  if (wire.size() == expected) return;
  throw ExportStateError(QStringLiteral("Export %1 wire format is %2 fields, expected %3 — a field was added to %4 without adding it to toWire/fromWire.")
                             .arg(QLatin1String(what)).arg(wire.size()).arg(expected).arg(QLatin1String(type)));
}

// Same value, NaN equal to NaN: a row read back is the row sent.
bool same(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

}  // namespace gst_export_wire

using namespace gst_export_wire;

QVariantList GstMatchExportRow::toWire() const {
  QVariantList wire;
  wire.reserve(kGstMatchExportFieldCount);
  gstForEachExportField(*this, [&](const char*, const auto& field) {
    using F = std::decay_t<decltype(field)>;
    // The bucket travels as a plain int, a kind integerAt accepts on the way back.
    if constexpr (std::is_same_v<F, GstMatchBucket>)
      wire << int(field);
    else
      wire << field;
  });
  return wire;
}

// Walks the same field list as toWire, so both sides share one order. The counter i must advance
// once per visited field, whatever its type.
GstMatchExportRow GstMatchExportRow::fromWire(const QVariantList& wire) {
  checkLength(wire, kGstMatchExportFieldCount, "row", "GstMatchExportRow");
  GstMatchExportRow row;
  int i = 0;
  gstForEachExportField(row, [&](const char* name, auto& field) {
    using F = std::decay_t<decltype(field)>;
    if constexpr (std::is_same_v<F, GstMatchBucket>) {
      const qint64 index = integerAt(wire, i, "Export row", name);
      // Checked before the cast, while the index is still 64 bits wide: 5 throws, 4 becomes
      // notInBooks.
      if (index < 0 || index >= kGstMatchBucketCount)
        throw ExportRangeError(QStringLiteral("Export row bucket index %1 is outside 0 to %2.").arg(index).arg(kGstMatchBucketCount - 1));
      field = GstMatchBucket(index);
    } else if constexpr (std::is_same_v<F, QString>) {
      field = textAt(wire, i, "Export row", name);
    } else if constexpr (std::is_same_v<F, double>) {
      field = numberAt(wire, i, "Export row", name);
    } else {
      // A field of a type not handled above stops the build here instead of being read as a flag.
      static_assert(std::is_same_v<F, bool>);
      field = flagAt(wire, i, "Export row", name);
    }
    ++i;
  });
  return row;
}

// Compares through the wire form, so a field missing from gstForEachExportField would not count
// towards equality.
bool GstMatchExportRow::operator==(const GstMatchExportRow& other) const {
  const QVariantList a = toWire(), b = other.toWire();
  for (qsizetype i = 0; i < a.size(); ++i) {
    const bool equal = a[i].typeId() == QMetaType::Double ? same(a[i].toDouble(), b[i].toDouble()) : a[i] == b[i];
    if (!equal) return false;
  }
  return true;
}

QDateTime gstLocalDateTime(GstExportMoment moment) {
  // Plain division rounds towards zero, which would move moments before 1970 forward. 1500 us
  // gives 1 ms; -1500 us gives -(2499 / 1000) = -2 ms.
  const qint64 us = moment.time_since_epoch().count();
  // Floor to milliseconds, negative moments included.
  const qint64 ms = us >= 0 ? us / 1000 : -((-us + 999) / 1000);
  return QDateTime::fromMSecsSinceEpoch(ms).toLocalTime();
}

// Starts from milliseconds, so the last three digits of the microsecond count are always zero.
GstExportMoment gstExportMoment(const QDateTime& moment) {
  return GstExportMoment(std::chrono::microseconds(moment.toMSecsSinceEpoch() * 1000));
}

// The order is written by hand here and again as indexes in fromWire, so a new field must go into
// both and into kGstMatchSummaryFieldCount. Two swapped fields of the same kind would pass every
// check.
QVariantList GstMatchExportSummary::toWire() const {
  return {companyName,
          companyGstin,
          portalFolder,
          portalGstins.join(u','),
          inputTaxBasis,
          financialYear,
          booksVouchers,
          portalDocuments,
          vouchersSkipped,
          syncCaveat,
          selfCheckPassed,
          selfCheckReason,
          generatedAt ? QVariant(qint64(generatedAt->time_since_epoch().count())) : QVariant::fromValue(nullptr)};
}

GstMatchExportSummary GstMatchExportSummary::fromWire(const QVariantList& wire) {
  checkLength(wire, kGstMatchSummaryFieldCount, "summary", "GstMatchExportSummary");
  const char* r = "Export summary";
  GstMatchExportSummary s;
  s.companyName = textAt(wire, 0, r, "companyName");
  s.companyGstin = textAt(wire, 1, r, "companyGstin");
  s.portalFolder = textAt(wire, 2, r, "portalFolder");
  // Splitting an empty text gives one empty piece, so dropping blanks lets an empty list come back
  // empty. "A, ,B" gives A and B; an entry holding a comma would come back as two.
  for (const QString& piece : textAt(wire, 3, r, "portalGstins").split(u',')) {
    const QString gstin = piece.trimmed();
    if (!gstin.isEmpty()) s.portalGstins << gstin;
  }
  s.inputTaxBasis = textAt(wire, 4, r, "inputTaxBasis");
  s.financialYear = textAt(wire, 5, r, "financialYear");
  s.booksVouchers = integerAt(wire, 6, r, "booksVouchers");
  s.portalDocuments = integerAt(wire, 7, r, "portalDocuments");
  s.vouchersSkipped = integerAt(wire, 8, r, "vouchersSkipped");
  s.syncCaveat = textAt(wire, 9, r, "syncCaveat");
  s.selfCheckPassed = flagAt(wire, 10, r, "selfCheckPassed");
  s.selfCheckReason = textAt(wire, 11, r, "selfCheckReason");
  const QVariant& at = wire[12];
  // Null means no moment was set, which is kept apart from 0, the epoch itself.
  if (at.isNull() || at.typeId() == QMetaType::Nullptr) {
    s.generatedAt = std::nullopt;
  } else {
    s.generatedAt = GstExportMoment(std::chrono::microseconds(integerAt(wire, 12, r, "generatedAt")));
  }
  return s;
}
