/*
 * Turns the engine's register reply into a GstRegister and answers the getters of its summary,
 * diagnostics and unparsed-section views. Validation happens up front, in fromJson and the view
 * constructors, which throw FormatError; the getters then look keys up in a map that no longer
 * changes and fall back to zero, an empty text or an empty list. Copies of a view share one map
 * through a shared pointer to const Json. A key that a getter reads as a count has to be checked
 * in the constructor too, or a value of the wrong kind would read as 0 instead of refusing the
 * reply.
 */
#include "gst_recon/gst_register.h"

#include "core/errors.h"

#include <cmath>
#include <limits>

namespace gst_recon {

namespace {
// Null counts as absent: the engine writes null where it has nothing.
const Json* find(const Json& map, std::string_view key) {
  const auto it = map.find(key);
  return it == map.end() || it->is_null() ? nullptr : &*it;
}

// Returns the error rather than throwing it, so the throw stays visible at the caller. The text is
// read as Latin-1.
FormatError unreadable(const char* what) {
  return FormatError(QStringLiteral("The portal register could not be read: %1.").arg(QLatin1String(what)));
}

void requireObject(const Json& map, const char* what) {
  if (!map.is_object()) throw unreadable(what);
}

// A count, when present, must be a whole number: 2.5 or "3" refuse the read.
void checkCount(const Json& map, std::string_view key) {
  const Json* v = find(map, key);
  if (v && !json::asInteger(*v))
    throw FormatError(QStringLiteral("The portal register could not be read: its %1 is not a whole number.")
                          .arg(QString::fromUtf8(key.data(), qsizetype(key.size()))));
}

void checkBlock(const Json& map, std::string_view key) {
  const Json* v = find(map, key);
  if (v && !v->is_object())
    throw FormatError(QStringLiteral("The portal register could not be read: its %1 is not a record.")
                          .arg(QString::fromUtf8(key.data(), qsizetype(key.size()))));
}

// The fallback to 0 serves absent and null keys; the constructors and fromJson have already
// refused counts of the wrong kind.
qint64 countAt(const Json& map, std::string_view key) {
  const Json* v = find(map, key);
  return v ? json::asInteger(*v).value_or(0) : 0;
}

// Amounts are more lenient than counts: a text such as "12.5" reads as 0.0 here and does not
// refuse the reply.
double amountAt(const Json& map, std::string_view key) {
  const Json* v = find(map, key);
  return v && v->is_number() ? v->get<double>() : 0.0;
}

// Toward zero, held inside 64 bits however large the number.
qint64 truncated(const Json& v) {
  // The value must be a number, since get<double>() below throws on other kinds; both callers test
  // is_number() first.
  if (const auto i = json::asInteger(v)) return *i;
  if (v.is_number_unsigned()) return std::numeric_limits<qint64>::max();
  // 2.9 becomes 2 and -2.9 becomes -2.
  const double x = std::trunc(v.get<double>());
  // The largest qint64 is about 9.223e18, so the bound sits just inside it and the cast below
  // stays in range; converting a double outside the range would be undefined.
  if (x >= 9.2e18) return std::numeric_limits<qint64>::max();
  if (x <= -9.2e18) return std::numeric_limits<qint64>::min();
  return qint64(x);
}

QStringList texts(const Json& map, std::string_view key) {
  QStringList out;
  const Json* v = find(map, key);
  if (!v || !v->is_array()) return out;
  out.reserve(qsizetype(v->size()));
  for (const auto& e : *v) out << json::textForm(e);
  return out;
}

// total() hands out a reference, so its fallback must outlive the call; a function-local static
// does.
const Json& emptyObject() {
  static const Json empty = Json::object();
  return empty;
}

// These are the keys the summary's getters pass to integer(), so a new count getter needs its key
// here. collapsedDuplicates stays out because a value that is not a number means -1 there, not a
// failed read.
constexpr std::string_view kSummaryCounts[] = {"suppliers", "itcBlocked", "supplier3BNotFiled",
                                               "amendments", "reverseCharge", "superseded"};
constexpr std::string_view kDiagnosticCounts[] = {"recordsWithUnknownRecipient", "unreadableFiles",
                                                  "totalJsonFiles"};
}  // namespace

// ---- summary

GstRegisterSummary::GstRegisterSummary(Json map) {
  requireObject(map, "its summary is not a record");
  for (const auto key : {"total", "netTotal", "supersededTotal", "collapsedDuplicatesTotal"}) checkBlock(map, key);
  for (const auto key : kSummaryCounts) checkCount(map, key);
  // checkBlock has already run on "total", so whatever find returns here is an object.
  if (const Json* total = find(map, "total")) checkCount(*total, "count");
  // The move comes last because the checks above still read map. The default argument is an empty
  // object, so a default-made view also has a map to look up in.
  map_ = std::make_shared<const Json>(std::move(map));
}

const Json& GstRegisterSummary::total() const {
  const Json* v = find(*map_, "total");
  return v ? *v : emptyObject();
}

double GstRegisterSummary::t(std::string_view key) const { return amountAt(total(), key); }
// The fallback is for the whole block, not for one key: with a netTotal of {"igst": 5}, netCgst()
// is 0 even when the plain total has a cgst.
double GstRegisterSummary::n(std::string_view key) const {
  const Json* v = find(*map_, "netTotal");
  return v && v->is_object() ? amountAt(*v, key) : t(key);
}
qint64 GstRegisterSummary::integer(std::string_view key) const { return countAt(*map_, key); }
qint64 GstRegisterSummary::count() const { return countAt(total(), "count"); }

double GstRegisterSummary::supersededTax() const {
  const Json* v = find(*map_, "supersededTotal");
  return v ? amountAt(*v, "totalTax") : 0.0;
}

qint64 GstRegisterSummary::collapsedDuplicates() const {
  const Json* v = find(*map_, "collapsedDuplicates");
  return v && v->is_number() ? truncated(*v) : -1;
}

double GstRegisterSummary::collapsedDuplicatesTax() const {
  const Json* v = find(*map_, "collapsedDuplicatesTotal");
  return v ? amountAt(*v, "totalTax") : 0.0;
}

// ---- unparsed section

GstUnparsedSection::GstUnparsedSection(Json map) {
  requireObject(map, "an unparsed section is not a record");
  checkCount(map, "records");
  map_ = std::make_shared<const Json>(std::move(map));
}

QString GstUnparsedSection::section() const {
  const Json* v = find(*map_, "section");
  return v ? json::textForm(*v) : QString();
}

qint64 GstUnparsedSection::records() const { return countAt(*map_, "records"); }

// Case is ignored, so "TDS" and "tds" are both excluded. A record without a section gives an empty
// text and counts as credit.
bool GstUnparsedSection::isCreditThatBelongsHere() const {
  const QString s = section().toLower();
  return s != QLatin1String("tds") && s != QLatin1String("tdsa") && s != QLatin1String("tcs");
}

// ---- diagnostics

GstRegisterDiagnostics::GstRegisterDiagnostics(Json map) {
  requireObject(map, "its diagnostics are not a record");
  for (const auto key : kDiagnosticCounts) checkCount(map, key);
  // Makes the same check as GstUnparsedSection's constructor, so unparsedSections() can build its
  // views later without throwing. Both places pass over a value that is not a list and elements
  // that are not objects.
  if (const Json* list = find(map, "unparsedSections"); list && list->is_array())
    for (const auto& e : *list)
      if (e.is_object()) checkCount(e, "records");
  map_ = std::make_shared<const Json>(std::move(map));
}

qint64 GstRegisterDiagnostics::integer(std::string_view key) const { return countAt(*map_, key); }

// Repeated GSTINs and their order are kept; only blank ones are dropped.
QStringList GstRegisterDiagnostics::recipientGstins() const {
  QStringList out;
  for (const QString& t : texts(*map_, "recipientGstins"))
    if (const QString g = t.trimmed().toUpper(); !g.isEmpty()) out << g;
  return out;
}

// Only a JSON true counts: 1 or "true" reads as false.
bool GstRegisterDiagnostics::mixedRecipientGstins() const {
  const Json* v = find(*map_, "mixedRecipientGstins");
  return v && v->is_boolean() && v->get<bool>();
}

std::vector<GstUnparsedSection> GstRegisterDiagnostics::unparsedSections() const {
  std::vector<GstUnparsedSection> out;
  const Json* list = find(*map_, "unparsedSections");
  if (!list || !list->is_array()) return out;
  for (const auto& e : *list)
    if (e.is_object()) out.emplace_back(e);  // checked when this view was made
  return out;
}

QStringList GstRegisterDiagnostics::unreadableFileList() const { return texts(*map_, "unreadableFileList"); }

// A form whose value is not a number stays in the map with 0 files. The map is rebuilt on each
// call.
QMap<QString, qint64> GstRegisterDiagnostics::filesByForm() const {
  QMap<QString, qint64> out;
  const Json* v = find(*map_, "filesByForm");
  if (!v || !v->is_object()) return out;
  for (const auto& [key, value] : v->items()) out.insert(json::toQString(key), value.is_number() ? truncated(value) : 0);
  return out;
}

QStringList GstRegisterDiagnostics::companiesWithData() const {
  QStringList out;
  for (const QString& t : texts(*map_, "companiesWithData"))
    if (!t.startsWith(QLatin1Char('.'))) out << t;
  return out;
}

// ---- the reply

GstRegister GstRegister::fromJson(const Json& reply) {
  requireObject(reply, "it is not a record");
  GstRegister r;
  r.rows = gstRegisterDocs(reply);
  if (const Json* years = find(reply, "financialYears")) {
    if (!years->is_array()) throw unreadable("its financial years are not a list");
    for (const auto& e : *years) r.financialYears << json::textForm(e);
  }
  // "limit" is checked with the others although GstRegister has no field for it, so a bad one
  // still refuses the reply.
  for (const auto key : {"totalRecords", "matched", "offset", "limit"}) checkCount(reply, key);
  r.totalRecords = countAt(reply, "totalRecords");
  r.matched = countAt(reply, "matched");
  r.offset = countAt(reply, "offset");
  // Checking first makes the error name the key. A null or absent block passes and leaves the
  // default, empty view in place.
  checkBlock(reply, "summary");
  checkBlock(reply, "diagnostics");
  if (const Json* v = find(reply, "summary")) r.summary = GstRegisterSummary(*v);
  if (const Json* v = find(reply, "diagnostics")) r.diagnostics = GstRegisterDiagnostics(*v);
  return r;
}

}  // namespace gst_recon
