#include "gst_recon/gst_portal_doc.h"

#include "core/errors.h"

#include <array>
#include <functional>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace gst_recon {

namespace {
const Json* find(const Json& map, std::string_view key) {
  const auto it = map.find(key);
  return it == map.end() ? nullptr : &*it;
}

// The named fields that have no read-once copy, in the order of GstDoc::ColdField.
constexpr std::array<std::string_view, 23> kColdKeys{
    "docType",
    "supplierNameSource",
    "supplierState",
    "supplyType",
    "placeOfSupply",
    "portCode",
    "section",
    "returnPeriodLabel",
    "financialYear",
    "originalDocNo",
    "originalDocDate",
    "supplierCancelledOn",
    "itcAvailable",
    "itcNotAvailableReason",
    "supplierFiledGstr3B",
    "supplierFilingPeriod",
    "supplierFiledGstr1On",
    "invoicedAfterCancellation",
    "seenIn2A",
    "seenIn2B",
    "seenInBoth",
    "cgst",
    "sgst"};

// A field's text as the base reader gives it: "" when absent or null.
QString textAt(const Json* v) {
  if (!v || v->is_null()) return QString();
  return json::textForm(*v);
}

// A register repeats the same few texts over many documents (a supplier's GSTIN and name, a day, a return
// period): the read-once copy of such a field shares the text an earlier document of this thread made from the
// same characters. A small table of the latest texts, so what it keeps stays bounded; two texts per place, so
// a large register's thousands of texts seldom push each other out and make copies of their own.
struct SharedTextSlot {
  std::string raw;
  QString text;
};
struct SharedTextPlace {
  std::array<SharedTextSlot, 2> ways;
  unsigned char latest = 0;
};

QString sharedTextAt(const Json* v) {
  if (!v || !v->is_string()) return textAt(v);
  constexpr size_t kPlaces = 4096;
  thread_local std::vector<SharedTextPlace> table(kPlaces);
  const std::string& raw = v->get_ref<const std::string&>();
  SharedTextPlace& place = table[std::hash<std::string_view>{}(raw) & (kPlaces - 1)];
  for (unsigned char k = 0; k < 2; ++k)
    if (!place.ways[k].text.isNull() && place.ways[k].raw == raw) {
      place.latest = k;
      return place.ways[k].text;
    }
  place.latest = place.latest ^ 1u;
  SharedTextSlot& slot = place.ways[place.latest];
  slot.text = textAt(v);
  slot.raw = raw;
  return slot.text;
}

int coldField(const std::string& key) {
  static const auto index = [] {
    std::unordered_map<std::string_view, int> m;
    for (size_t i = 0; i < kColdKeys.size(); ++i) m.emplace(kColdKeys[i], int(i));
    return m;
  }();
  const auto it = index.find(key);
  return it == index.end() ? -1 : it->second;
}
}  // namespace

GstDoc::GstDoc(Json map) {
  if (!map.is_object()) throw FormatError(QStringLiteral("A portal document could not be read."));
  // A map built key by key holds room for more keys than it has; the document keeps it for its whole life.
  map.get_ref<Json::object_t&>().shrink_to_fit();
  map_ = std::move(map);
  // The base readers, called directly: a derived copy's own are not in place yet and are not used.
  hot_.docNo = GstDoc::s("docNo");
  hot_.docDate = sharedTextAt(find(map_, "docDate"));
  hot_.supplierGstin = sharedTextAt(find(map_, "supplierGstin"));
  hot_.supplierName = sharedTextAt(find(map_, "supplierName"));
  hot_.source = sharedTextAt(find(map_, "source"));
  hot_.returnPeriod = sharedTextAt(find(map_, "returnPeriod"));
  hot_.docType = sharedTextAt(find(map_, "docType"));
  hot_.taxableValue = GstDoc::d("taxableValue");
  hot_.igst = GstDoc::d("igst");
  hot_.cgst = GstDoc::d("cgst");
  hot_.sgst = GstDoc::d("sgst");
  hot_.cess = GstDoc::d("cess");
  hot_.totalTax = GstDoc::d("totalTax");
  hot_.invoiceValue = GstDoc::d("invoiceValue");
  hot_.isAmendment = GstDoc::b("isAmendment");
  hot_.isSuperseded = GstDoc::b("isSuperseded");
  hot_.reverseCharge = GstDoc::b("reverseCharge");
  for (const auto& [key, value] : map_.items())
    if (const int field = coldField(key); field >= 0) present_ |= 1u << field;
}

std::vector<GstDocPtr> GstDoc::makeAll(size_t count, const std::function<Json(size_t)>& mapAt) {
  auto block = std::make_shared<std::vector<GstDoc>>();
  block->reserve(count);  // never moved: each pointer handed out points into it
  std::vector<GstDocPtr> out;
  out.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    block->emplace_back(mapAt(i));
    out.emplace_back(block, &block->back());
  }
  return out;
}

QString GstDoc::s(std::string_view key) const { return textAt(find(map_, key)); }

bool GstDoc::b(std::string_view key) const {
  const Json* v = find(map_, key);
  return v && v->is_boolean() && v->get<bool>();
}

double GstDoc::d(std::string_view key) const {
  const Json* v = find(map_, key);
  return v && v->is_number() ? v->get<double>() : 0.0;
}

QList<double> GstDoc::taxRates() const {
  QList<double> out;
  const Json* v = find(map_, "taxRates");
  if (!v || v->is_null()) return out;
  // Only this read fails on a malformed list, so one bad document does not refuse the whole register.
  if (!v->is_array())
    throw FormatError(QStringLiteral("The portal document %1 of %2 could not be read: its tax rates are not a list.")
                          .arg(docNo(), supplierName().isEmpty() ? supplierGstin() : supplierName()));
  for (const auto& e : *v)
    if (e.is_number()) out << e.get<double>();
  return out;
}

QString GstDoc::docTypeLabel() const {
  const QString t = docType();
  if (t == QLatin1String("INV")) return QStringLiteral("Invoice");
  if (t == QLatin1String("CN")) return QStringLiteral("Credit note");
  if (t == QLatin1String("DN")) return QStringLiteral("Debit note");
  if (t == QLatin1String("BOE")) return QStringLiteral("Import (BoE)");
  return t;
}

GstDocPtr GstDoc::carryOneSided(const GstDocPtr& kept, const GstDoc& other) {
  std::optional<Json> copy;
  for (const char* key : kGstCarriedKeys) {
    const QString mine = kept->s(key).trimmed();
    const QString theirs = other.s(key).trimmed();
    if (!mine.isEmpty() || theirs.isEmpty()) continue;
    if (!copy) copy = kept->map();
    const Json* raw = find(other.map(), key);
    // The other copy's own value; a carried copy's overlay has no raw value, so its text stands in.
    (*copy)[key] = raw && !raw->is_null() ? *raw : json::fromQString(other.s(key));
  }
  if (!copy) return kept;
  return GstDoc::make(std::move(*copy));
}

double gstPortalDocValue(const GstDoc& doc) {
  const double invoice = doc.invoiceValue();
  if (invoice > 0) return invoice;
  return doc.taxableValue() + doc.totalTax();
}

GstPortalDoc GstPortalDoc::from(const GstDoc& doc) {
  return GstPortalDoc{doc.supplierGstin(),    doc.docNo(),         doc.docDate(),
                      gstPortalDocValue(doc), doc.supplierName(),  doc.isAmendment(),
                      doc.totalTax(),         doc.supplierCancelledOn(), doc.itcAvailable()};
}

std::vector<GstDocPtr> gstRegisterDocs(const Json& reply) {
  std::vector<GstDocPtr> out;
  if (!reply.is_object()) throw FormatError(QStringLiteral("The portal register could not be read."));
  const Json* rows = find(reply, "rows");
  if (!rows || rows->is_null()) return out;
  if (!rows->is_array()) throw FormatError(QStringLiteral("The portal register could not be read."));
  return GstDoc::makeAll(rows->size(), [&](size_t i) {
    const Json& e = (*rows)[i];
    if (!e.is_object())
      throw FormatError(QStringLiteral("The portal register could not be read: its document %1 is not a record.")
                            .arg(i + 1));
    return e;
  });
}

}  // namespace gst_recon
