/*
 * Converts a reconciliation row between JSON and GstBvpRow. The helpers in the wire namespace
 * apply lenient rules to scalars, while enumByName and the object checks throw
 * GstWireFormatException. Reading fills an Init first, then checks the published bucket and the
 * note evidence, and builds the row only after those have passed. Writing uses the same key names,
 * so a field added on one side must be added on the other.
 */
#include "gst_recon/gst_bvp_row_wire.h"

#include <QStringList>
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

namespace gst_recon {

// The base class gets the prefixed text; message_ keeps the bare message for callers that want it
// without the prefix.
GstWireFormatException::GstWireFormatException(const QString& message)
    : FormatError(QStringLiteral("GstWireFormatException: ") + message), message_(message) {}

namespace wire {

double amount(const Json* value) {
  if (value && value->is_number()) return value->get<double>();
  bool ok = false;
  const double d = text(value).toDouble(&ok);
  return ok ? d : 0.0;
}

QString text(const Json* value) { return value && !value->is_null() ? json::textForm(*value) : QString(); }

// A key holding null still gives a pointer, to a null value, so callers can tell it from an absent
// key. The pointer refers into obj and must not outlive it.
const Json* at(const Json& obj, const char* key) {
  const auto it = obj.find(key);
  return it == obj.end() ? nullptr : &*it;
}

bool flag(const Json* value) { return value && value->is_boolean() && value->get<bool>(); }

std::optional<qint64> truncated(const Json& value) {
  if (value.is_number_integer()) return value.get<qint64>();
  if (value.is_number_unsigned()) {
    const auto u = value.get<quint64>();
    return u > quint64(std::numeric_limits<qint64>::max()) ? std::numeric_limits<qint64>::max() : qint64(u);
  }
  // Texts, booleans and null end here without a value, which rowInteger turns into 0.
  if (!value.is_number_float()) return std::nullopt;
  // Truncation goes toward zero, so 3.9 gives 3 and -2.7 gives -2.
  const double t = std::trunc(value.get<double>());
  if (std::isnan(t)) return 0;
  // Converting a double outside the 64-bit range is undefined, so the limits are tested before the
  // cast. The upper test includes 2^63 itself, which is one more than qint64 can hold; the lower
  // one excludes -2^63, which still fits.
  if (t >= 9223372036854775808.0) return std::numeric_limits<qint64>::max();
  if (t < -9223372036854775808.0) return std::numeric_limits<qint64>::min();
  return qint64(t);
}

}  // namespace wire

namespace {

// An integer as itself, another number truncated; a numeric text is no integer here.
qint64 rowInteger(const Json* value) { return value ? wire::truncated(*value).value_or(0) : 0; }

// An absent or null key arrives as an empty text, which matches no name, so it is refused just
// like an unknown one. The key goes into the message to show which field failed, together with the
// names that would have been accepted.
template <typename E, size_t N>
E enumByName(const std::array<E, N>& values, const Json* raw, const char* key) {
  const QString received = wire::text(raw);
  for (E v : values)
    if (wireName(v) == received) return v;
  QStringList names;
  for (E v : values) names << wireName(v);
  throw GstWireFormatException(
      QString::fromLatin1(key) + QStringLiteral(": \"") + received + QStringLiteral("\" is not one of ") +
      names.join(QStringLiteral(", ")) +
      QStringLiteral(". A newer server has sent a value this build does not know; refusing rather than defaulting, "
                     "because a defaulted evidence label is a sentence a CA signs."));
}

}  // namespace

// Missing texts become empty and a missing index becomes 0; the only refusals are for the evidence
// or its replacement not being an object.
GstNoteEvidence gstNoteEvidenceFromJson(const Json& evidence) {
  if (!evidence.is_object()) throw GstWireFormatException(QStringLiteral("noteEvidence: the value is not an object."));
  GstNoteEvidence e;
  const qint64 index = rowInteger(wire::at(evidence, "index"));
  // Clamping before the cast keeps an oversized index from wrapping: 5000000000 becomes
  // 2147483647.
  e.index = int(std::clamp<qint64>(index, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
  e.portalInvoiceNo = wire::text(wire::at(evidence, "portalInvoiceNo"));
  e.gstin = wire::text(wire::at(evidence, "gstin"));
  // Absent and null both leave the optional empty, so the writer's null reads back as no
  // replacement.
  if (const Json* r = wire::at(evidence, "replacement"); r && !r->is_null()) {
    if (!r->is_object()) throw GstWireFormatException(QStringLiteral("replacement: the value is not an object."));
    // The matched row is copied whole and not parsed, so the evidence stays valid after the input
    // document is gone.
    e.replacement = *r;
  }
  e.sentence = wire::text(wire::at(evidence, "sentence"));
  return e;
}

// Throws before any row exists if the bucket, match kind, published bucket or note evidence is
// unacceptable. The other fields fall back to empty, 0 or false, except booksGst.
GstBvpRow gstBvpRowFromJson(const Json& row) {
  if (!row.is_object()) throw GstWireFormatException(QStringLiteral("a row is not an object."));
  auto text = [&](const char* key) { return wire::text(wire::at(row, key)); };
  auto amount = [&](const char* key) { return wire::amount(wire::at(row, key)); };
  auto flag = [&](const char* key) { return wire::flag(wire::at(row, key)); };

  GstBvpRow::Init init;
  // This is the join's own bucket and has no fallback, even though Init carries a default for it.
  init.bucket = enumByName(kAllGstBuckets, wire::at(row, "bucket"), "bucket");
  init.gstin = text("gstin");
  init.supplier = text("supplier");
  init.invoiceNo = text("invoiceNo");
  init.date = text("date");
  init.booksValue = amount("booksValue");
  init.portalTaxable = amount("portalTaxable");
  init.portalTax = amount("portalTax");
  init.portalValue = amount("portalValue");
  init.supplierFiled3B = text("supplierFiled3B");
  init.matchKind = enumByName(kAllMatchKinds, wire::at(row, "matchKind"), "matchKind");
  init.duplicate = flag("duplicate");
  init.amended = flag("amended");
  init.noGstinInBooks = flag("noGstinInBooks");
  init.gstClaimed = flag("gstClaimed");
  init.journalEntry = flag("journalEntry");
  init.negligible = flag("negligible");
  init.prevYear = flag("prevYear");
  init.dupFiling = flag("dupFiling");
  init.voucherType = text("voucherType");
  init.voucherNumber = text("voucherNumber");
  init.narration = text("narration");
  init.portalInvoiceNo = text("portalInvoiceNo");
  init.portalDate = text("portalDate");
  init.portalSupplier = text("portalSupplier");
  init.portalGstin = text("portalGstin");
  init.portalInterState = flag("portalInterState");
  // An absent key gives -1, the same value Init uses by default, so it stays distinct from a
  // received 0. A key that is present but null goes through amount and gives 0.
  init.booksGst = wire::at(row, "booksGst") ? amount("booksGst") : -1.0;
  init.reverseCharge = flag("reverseCharge");
  init.itcAvailable = text("itcAvailable");
  init.itcNotAvailableReason = text("itcNotAvailableReason");
  init.supplierCancelledOn = text("supplierCancelledOn");
  init.invoicedAfterCancellation = flag("invoicedAfterCancellation");
  init.voucherGuid = text("voucherGuid");

  // Kept as a pointer rather than read through the text helper, which would give the same empty
  // text for an absent key and for null.
  const Json* publishedRaw = wire::at(row, "published");
  if (!publishedRaw)
    throw GstWireFormatException(QStringLiteral(
        "published: the key is absent. A withdrawn row carries `published: null`, so an absent key cannot be told "
        "from a withdrawal, and the difference is whether the client is accused of a bill or not."));
  std::optional<GstBucket> published;
  // Null leaves the optional empty, which makes withdrawn() true; anything else must be one of the
  // four bucket names.
  if (!publishedRaw->is_null()) published = enumByName(kAllGstBuckets, publishedRaw, "published");

  std::optional<GstNoteEvidence> evidence;
  if (const Json* e = wire::at(row, "noteEvidence"); e && !e->is_null()) {
    if (!e->is_object()) throw GstWireFormatException(QStringLiteral("noteEvidence: the value is not an object."));
    evidence = gstNoteEvidenceFromJson(*e);
  }

  // A row can arrive with bucket "missingInBooks" and published "matched"; fromWire keeps both, so
  // the join's decision survives next to the corrected one.
  GstBvpRow out = GstBvpRow::fromWire(std::move(init), published, text("correctionWhy"));
  // An empty link creates no Rare record, so a row without corrections stays small after a round
  // trip.
  out.setSupersededBy(text("supersededBy"));
  out.setSupersededByVoucher(text("supersededByVoucher"));
  out.setMergedFromVouchers(text("mergedFromVouchers"));
  out.setMergedIntoPortalInvoice(text("mergedIntoPortalInvoice"));
  out.sameBillUnpaired = flag("sameBillUnpaired");
  out.settlementNotBill = flag("settlementNotBill");
  out.reverseChargeOpen = flag("reverseChargeOpen");
  out.foundInBooks = text("foundInBooks");
  out.taxNotClaimed = amount("taxNotClaimed");
  // A count sent as text, such as "3", reads as 0 here, unlike the amounts, which accept numeric
  // text.
  out.supplierVouchersInBooks = rowInteger(wire::at(row, "supplierVouchersInBooks"));
  out.noteEvidence = std::move(evidence);
  return out;
}

// Writes every key on every row, including empty texts and the -1 of booksGst, so the reader does
// not have to fall back on its defaults.
Json gstBvpRowToJson(const GstBvpRow& r) {
  auto t = [](const QString& v) { return json::toStd(v); };
  Json o{{"bucket", t(wireName(r.bucket()))},
         {"gstin", t(r.gstin)},
         {"supplier", t(r.supplier)},
         {"invoiceNo", t(r.invoiceNo)},
         {"date", t(r.date)},
         {"booksValue", r.booksValue},
         {"portalTaxable", r.portalTaxable},
         {"portalTax", r.portalTax},
         {"portalValue", r.portalValue},
         {"supplierFiled3B", t(r.supplierFiled3B)},
         {"matchKind", t(wireName(r.matchKind))},
         {"duplicate", r.duplicate},
         {"amended", r.amended},
         {"noGstinInBooks", r.noGstinInBooks},
         {"gstClaimed", r.gstClaimed},
         {"journalEntry", r.journalEntry},
         {"negligible", r.negligible},
         {"prevYear", r.prevYear},
         {"dupFiling", r.dupFiling},
         {"voucherType", t(r.voucherType)},
         {"voucherNumber", t(r.voucherNumber)},
         {"narration", t(r.narration)},
         {"portalInvoiceNo", t(r.portalInvoiceNo)},
         {"portalDate", t(r.portalDate)},
         {"portalSupplier", t(r.portalSupplier)},
         {"portalGstin", t(r.portalGstin)},
         {"portalInterState", r.portalInterState},
         {"booksGst", r.booksGst},
         {"reverseCharge", r.reverseCharge},
         {"itcAvailable", t(r.itcAvailable)},
         {"itcNotAvailableReason", t(r.itcNotAvailableReason())},
         {"supplierCancelledOn", t(r.supplierCancelledOn())},
         {"invoicedAfterCancellation", r.invoicedAfterCancellation},
         {"voucherGuid", t(r.voucherGuid)}};
  // The null must be written for a withdrawn row, because gstBvpRowFromJson throws when the key is
  // missing. Both arms are wrapped in Json to give the conditional one common type.
  o["published"] = r.published() ? Json(t(wireName(*r.published()))) : Json(nullptr);
  o["correctionWhy"] = t(r.correctionWhy());
  o["supersededBy"] = t(r.supersededBy());
  o["supersededByVoucher"] = t(r.supersededByVoucher());
  o["mergedFromVouchers"] = t(r.mergedFromVouchers());
  o["mergedIntoPortalInvoice"] = t(r.mergedIntoPortalInvoice());
  o["sameBillUnpaired"] = r.sameBillUnpaired;
  o["settlementNotBill"] = r.settlementNotBill;
  o["reverseChargeOpen"] = r.reverseChargeOpen;
  o["foundInBooks"] = t(r.foundInBooks);
  o["taxNotClaimed"] = r.taxNotClaimed;
  o["supplierVouchersInBooks"] = r.supplierVouchersInBooks;
  if (r.noteEvidence) {
    const GstNoteEvidence& e = *r.noteEvidence;
    Json ev{{"index", e.index}, {"portalInvoiceNo", t(e.portalInvoiceNo)}, {"gstin", t(e.gstin)}, {"sentence", t(e.sentence)}};
    // The stored replacement goes out as it was received, since it was never parsed into a row.
    ev["replacement"] = e.replacement ? *e.replacement : Json(nullptr);
    o["noteEvidence"] = std::move(ev);
  } else {
    o["noteEvidence"] = nullptr;
  }
  return o;
}

}  // namespace gst_recon
