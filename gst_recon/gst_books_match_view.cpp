/*
 * Converts the reconciliation view between JSON and GstBooksMatchView in both directions, and
 * derives month keys from dates. Reading goes top to bottom through the map: containers are
 * checked for shape and the first bad one ends the whole read with an exception, while scalars go
 * through lenient readers. Writing produces the same keys, so a new field has to be added to both
 * directions. The statement lines are the one part where reader and writer share a table, which
 * pairs each key with its member.
 */
#include "gst_recon/gst_books_match_view.h"

#include "core/errors.h"
#include "gst_recon/gst_bvp_row_wire.h"

#include <array>

namespace gst_recon {

namespace {

// Being noreturn lets the helpers below dereference right after their check, and lets enumNamed
// end without a return value.
[[noreturn]] void refuse(const QString& message) { throw FormatError(message); }

// A number truncated toward zero; else its text form read as a whole number, 0 when it is not one.
qint64 viewInteger(const Json* value) {
  if (value)
    if (const auto n = wire::truncated(*value)) return *n;
  // Text is stricter than a number: "12.7" gives 0 because toLongLong takes no fraction, and
  // digits beyond the 64-bit range give 0 as well.
  const QString t = wire::text(value);
  bool ok = false;
  const qint64 n = t.toLongLong(&ok);
  // Only a sign and digits: " 12" or "1e3" are not whole numbers here.
  if (!ok || t.isEmpty() || t.trimmed() != t) return 0;
  return n;
}

// Absent and wrongly typed are refused alike, with the caller's message; an empty list passes. The
// result refers into obj, so it must not outlive it.
const Json& listAt(const Json& obj, const char* key, const QString& message) {
  const Json* v = wire::at(obj, key);
  if (!v || !v->is_array()) refuse(message);
  return *v;
}

// Same contract as listAt, for objects: an empty object passes, and the reference lives only as
// long as obj.
const Json& objectAt(const Json& obj, const char* key, const QString& message) {
  const Json* v = wire::at(obj, key);
  if (!v || !v->is_object()) refuse(message);
  return *v;
}

// A list that may be absent or null (empty then); each element's text form.
QStringList texts(const Json* value, const char* what) {
  QStringList out;
  if (!value || value->is_null()) return out;
  if (!value->is_array()) refuse(QStringLiteral("view: %1 is not a list").arg(QLatin1String(what)));
  for (const auto& e : *value) out << json::textForm(e);
  return out;
}

// Finds the enum value whose wireName equals the text. toJson writes through the same wireName, so
// what it writes is read back to the same value. There is no fallback value: an unknown name fails
// the whole view.
template <typename E, size_t N>
E enumNamed(const std::array<E, N>& values, const Json* raw, const char* key) {
  // Plain equality with the name: a value that is not a text never matches.
  if (raw && raw->is_string()) {
    // get_ref throws on anything but a string, so the is_string test has to come first.
    const QString name = json::toQString(raw->get_ref<const std::string&>());
    for (E v : values)
      if (wireName(v) == name) return v;
  }
  // An absent key is reported like a null one, for example: view: unknown severity "null".
  refuse(QStringLiteral("view: unknown ") + QLatin1String(key) + u' ' + u'"' +
         (raw ? json::textForm(*raw) : QStringLiteral("null")) + u'"');
}

// Position i here names the member at position i in linesOf. Swapping two entries in only one of
// them would still compile, and would move figures to the wrong statement line.
constexpr std::array<const char*, 12> kLineKeys{"books",     "addNib",      "addNibOffHeadline", "addExcess",
                                                "addNotClaimed", "lessNrg", "lessShort",         "total",
                                                "portal",    "addImports",  "portalAll",         "difference"};

// The twelve lines in wire order, writable or not as the statement is.
template <typename S>
auto linesOf(S& s) {
  // The pointers refer into s and must not outlive it. With a const statement they become pointers
  // to const, which lets toJson use the same list as readStatement.
  return std::array{&s.books,     &s.addNib, &s.addNibOffHeadline, &s.addExcess,  &s.addNotClaimed, &s.lessNrg,
                    &s.lessShort, &s.total,  &s.portal,            &s.addImports, &s.portalAll,     &s.difference};
}

// Fills a local statement through the pointers from linesOf. All twelve lines must be present as
// objects, even those with nothing to report, whereas the counts and flags after them are read as
// lenient scalars.
GstReconciliationStatement readStatement(const Json& obj) {
  GstReconciliationStatement s;
  const auto lines = linesOf(s);
  for (size_t i = 0; i < kLineKeys.size(); ++i) {
    const Json* line = wire::at(obj, kLineKeys[i]);
    if (!line || !line->is_object()) refuse(QStringLiteral("view: a statement line is not an object"));
    GstStmtLine& out = *lines[i];
    // Absent or null heads leave the optional empty, which is kept distinct from three heads of 0.
    // Any other value that is not an object is refused.
    if (const Json* heads = wire::at(*line, "heads"); heads && !heads->is_null()) {
      if (!heads->is_object()) refuse(QStringLiteral("view: heads is not an object"));
      GstHeads h;
      h.igst = wire::amount(wire::at(*heads, "igst"));
      h.cgst = wire::amount(wire::at(*heads, "cgst"));
      h.sgst = wire::amount(wire::at(*heads, "sgst"));
      out.heads = h;
    }
    out.total = wire::amount(wire::at(*line, "total"));
  }
  s.nibHeadlineCount = viewInteger(wire::at(obj, "nibHeadlineCount"));
  s.nibOffHeadlineCount = viewInteger(wire::at(obj, "nibOffHeadlineCount"));
  s.nibUnnamed = viewInteger(wire::at(obj, "nibUnnamed"));
  s.nibUnnamedReverseCharge = viewInteger(wire::at(obj, "nibUnnamedReverseCharge"));
  s.differsUnresolved = viewInteger(wire::at(obj, "differsUnresolved"));
  s.importCount = viewInteger(wire::at(obj, "importCount"));
  s.importsNotRead = wire::flag(wire::at(obj, "importsNotRead"));
  s.headsStated = wire::flag(wire::at(obj, "headsStated"));
  s.withheldWhy = wire::text(wire::at(obj, "withheldWhy"));
  return s;
}

// Expects an object, which both callers ensure through objectAt, because it.key() throws on an
// array iterator.
QMap<QString, GstUncomparedCount> readUncompared(const Json& obj) {
  QMap<QString, GstUncomparedCount> out;
  for (auto it = obj.begin(); it != obj.end(); ++it) {
    GstUncomparedCount c;
    // A null entry keeps its key with zero counts instead of being dropped. It is therefore
    // written back by uncomparedJson as an object with docs 0 and tax 0, not as null.
    if (!it.value().is_null()) {
      if (!it.value().is_object()) refuse(QStringLiteral("view: an uncompared entry is not an object"));
      c.docs = viewInteger(wire::at(it.value(), "docs"));
      c.tax = wire::amount(wire::at(it.value(), "tax"));
    }
    out.insert(json::toQString(it.key()), c);
  }
  return out;
}

// Copies the elements, so the result does not depend on the list it came from. Only their being
// objects is checked; their members are carried along unread.
std::vector<Json> objects(const Json& list, const QString& message) {
  std::vector<Json> out;
  out.reserve(list.size());
  for (const auto& e : list) {
    if (!e.is_object()) refuse(message);
    out.push_back(e);
  }
  return out;
}

Json textList(const QStringList& items) {
  // Started as an array so that no items gives [] and not null, which listAt would refuse when the
  // view is read again.
  Json out = Json::array();
  for (const auto& t : items) out.push_back(json::toStd(t));
  return out;
}

Json uncomparedJson(const QMap<QString, GstUncomparedCount>& map) {
  // An empty map must likewise come out as {}, since fromJson demands an object for both
  // uncompared maps.
  Json out = Json::object();
  for (auto it = map.cbegin(); it != map.cend(); ++it)
    out[json::toStd(it.key())] = Json{{"docs", it->docs}, {"tax", it->tax}};
  return out;
}

}  // namespace

// Works on a local view, so a throw part way leaves the caller with no half-filled result. The
// order of the statements decides which message is seen: with both months and statement malformed,
// the one about months is raised.
GstBooksMatchView GstBooksMatchView::fromJson(const Json& map) {
  GstBooksMatchView v;
  v.booksCount = viewInteger(wire::at(map, "booksCount"));
  v.portalCount = viewInteger(wire::at(map, "portalCount"));
  v.skippedNoKey = viewInteger(wire::at(map, "skippedNoKey"));
  // The key is required even when there is nothing to list, unlike the lists read by texts(),
  // which may be left out.
  for (const auto& m : listAt(map, "unsyncedMonths", QStringLiteral("view: \"unsyncedMonths\" is not a list")))
    v.unsyncedMonths << json::textForm(m);
  v.staleNotInBooks = viewInteger(wire::at(map, "staleNotInBooks"));
  for (const auto& m : listAt(map, "months", QStringLiteral("view: \"months\" is not a list"))) {
    if (!m.is_object()) refuse(QStringLiteral("view: a month is not an object"));
    GstMonthSummary month;
    // No default: an absent key reads as the text "null", as a null does.
    const Json* key = wire::at(m, "yyyymm");
    month.yyyymm = key ? json::textForm(*key) : QStringLiteral("null");
    month.booksTax = wire::amount(wire::at(m, "booksTax"));
    month.portalTax = wire::amount(wire::at(m, "portalTax"));
    month.booksDocs = viewInteger(wire::at(m, "booksDocs"));
    month.portalDocs = viewInteger(wire::at(m, "portalDocs"));
    month.unsynced = wire::flag(wire::at(m, "unsynced"));
    v.months.push_back(month);
  }
  v.statement = readStatement(objectAt(map, "statement", QStringLiteral("view: the statement is not an object")));
  // Note and identity rows, with their totals, stay raw JSON, so members this code knows nothing
  // about survive a round trip through toJson.
  v.noteRecon = objects(listAt(map, "noteRecon", QStringLiteral("view: \"noteRecon\" is not a list")),
                        QStringLiteral("view: a note row is not an object"));
  v.noteReconTotals = objectAt(map, "noteReconTotals", QStringLiteral("view: the note totals is not an object"));
  v.identity = objects(listAt(map, "identity", QStringLiteral("view: \"identity\" is not a list")),
                       QStringLiteral("view: an identity row is not an object"));
  v.identityTotals = objectAt(map, "identityTotals", QStringLiteral("view: the identity totals is not an object"));
  for (const auto& n : listAt(map, "universeNotes", QStringLiteral("view: \"universeNotes\" is not a list"))) {
    if (!n.is_object()) refuse(QStringLiteral("view: a universe note is not an object"));
    // Braced initialisers are evaluated left to right, so a bad signal is reported before a bad
    // severity, and both before a bad list of types.
    GstBooksFinding f{enumNamed(kAllGstBooksSignals, wire::at(n, "signal"), "signal"),
                      enumNamed(kAllGstBooksSeverities, wire::at(n, "severity"), "severity"),
                      wire::text(wire::at(n, "headline")), wire::text(wire::at(n, "detail")), texts(wire::at(n, "types"), "types")};
    v.universeNotes.push_back(std::move(f));
  }
  v.booksNoPurchaseWhy = wire::text(wire::at(map, "booksNoPurchaseWhy"));
  v.portalNoDocumentsWhy = wire::text(wire::at(map, "portalNoDocumentsWhy"));
  v.booksTaxHeadsWhy = wire::text(wire::at(map, "booksTaxHeadsWhy"));
  v.uncomparedByKind = readUncompared(objectAt(map, "uncomparedByKind", QStringLiteral("view: by kind is not an object")));
  v.uncomparedByDocType =
      readUncompared(objectAt(map, "uncomparedByDocType", QStringLiteral("view: by doc type is not an object")));
  for (const auto& f : listAt(map, "dataQuality", QStringLiteral("view: \"dataQuality\" is not a list"))) {
    if (!f.is_object()) refuse(QStringLiteral("view: a data-quality finding is not an object"));
    // The severity stays free text here, so an unfamiliar word is kept, whereas in a universe note
    // it would be refused.
    v.dataQuality.push_back({wire::text(wire::at(f, "code")), wire::text(wire::at(f, "severity")), wire::text(wire::at(f, "headline")),
                             wire::text(wire::at(f, "why")), texts(wire::at(f, "rows"), "rows")});
  }
  return v;
}

// Writes every list and object even when it is empty, because fromJson refuses the view if one of
// them is absent.
Json GstBooksMatchView::toJson() const {
  Json out = Json::object();
  out["booksCount"] = booksCount;
  out["portalCount"] = portalCount;
  out["skippedNoKey"] = skippedNoKey;
  out["unsyncedMonths"] = textList(unsyncedMonths);
  out["staleNotInBooks"] = staleNotInBooks;
  Json months_ = Json::array();
  for (const auto& m : months)
    months_.push_back(Json{{"yyyymm", json::toStd(m.yyyymm)}, {"booksTax", m.booksTax}, {"portalTax", m.portalTax},
                           {"booksDocs", m.booksDocs}, {"portalDocs", m.portalDocs}, {"unsynced", m.unsynced}});
  out["months"] = std::move(months_);
  Json s = Json::object();
  const auto lines = linesOf(statement);
  for (size_t i = 0; i < kLineKeys.size(); ++i) {
    const GstStmtLine& line = *lines[i];
    // A line without heads gets an explicit null, which readStatement turns back into an empty
    // optional.
    Json heads = nullptr;
    if (line.heads) heads = Json{{"igst", line.heads->igst}, {"cgst", line.heads->cgst}, {"sgst", line.heads->sgst}};
    s[kLineKeys[i]] = Json{{"heads", std::move(heads)}, {"total", line.total}};
  }
  s["nibHeadlineCount"] = statement.nibHeadlineCount;
  s["nibOffHeadlineCount"] = statement.nibOffHeadlineCount;
  s["nibUnnamed"] = statement.nibUnnamed;
  s["nibUnnamedReverseCharge"] = statement.nibUnnamedReverseCharge;
  s["differsUnresolved"] = statement.differsUnresolved;
  s["importCount"] = statement.importCount;
  s["importsNotRead"] = statement.importsNotRead;
  s["headsStated"] = statement.headsStated;
  s["withheldWhy"] = json::toStd(statement.withheldWhy);
  out["statement"] = std::move(s);
  // The parentheses turn the vector itself into the JSON array; braces could be taken as a list
  // holding one element.
  out["noteRecon"] = Json(noteRecon);
  out["noteReconTotals"] = noteReconTotals;
  out["identity"] = Json(identity);
  out["identityTotals"] = identityTotals;
  Json notes = Json::array();
  for (const auto& n : universeNotes)
    notes.push_back(Json{{"signal", json::toStd(wireName(n.signal))}, {"severity", json::toStd(wireName(n.severity))},
                         {"headline", json::toStd(n.headline)}, {"detail", json::toStd(n.detail)},
                         {"types", textList(n.types)}});
  out["universeNotes"] = std::move(notes);
  out["booksNoPurchaseWhy"] = json::toStd(booksNoPurchaseWhy);
  out["portalNoDocumentsWhy"] = json::toStd(portalNoDocumentsWhy);
  out["booksTaxHeadsWhy"] = json::toStd(booksTaxHeadsWhy);
  out["uncomparedByKind"] = uncomparedJson(uncomparedByKind);
  out["uncomparedByDocType"] = uncomparedJson(uncomparedByDocType);
  Json findings = Json::array();
  for (const auto& f : dataQuality)
    findings.push_back(Json{{"code", json::toStd(f.code)}, {"severity", json::toStd(f.severity)},
                            {"headline", json::toStd(f.headline)}, {"why", json::toStd(f.why)},
                            {"rows", textList(f.rows)}});
  out["dataQuality"] = std::move(findings);
  return out;
}

// Tries the three layouts in turn on the trimmed text. Only the digits and dashes are checked, not
// the calendar: "20241301" gives "202413".
std::optional<QString> gstYyyymm(const QString& date) {
  const QString t = date.trimmed();
  auto digits = [&](qsizetype from, qsizetype count) {
    // The length is tested first so that t[i] stays in range; a short text simply does not match.
    if (t.size() < from + count) return false;
    for (qsizetype i = from; i < from + count; ++i)
      if (t[i] < u'0' || t[i] > u'9') return false;
    return true;
  };
  // Whatever follows the eight digits is ignored: "20240405T1030" gives "202404".
  if (digits(0, 8)) return t.left(6);
  // The length must be exactly 10, so a time after the date is not accepted in this layout.
  // "05-04-2024" takes 2024 from position 6 and 04 from position 3, giving "202404".
  if (t.size() == 10 && digits(0, 2) && t[2] == u'-' && digits(3, 2) && t[5] == u'-' && digits(6, 4))
    return t.mid(6, 4) + t.mid(3, 2);
  // Needs no day: "2024-04" and "2024-04-05" both give "202404". The size test must stay ahead of
  // t[4], which would otherwise be read past the end of a text such as "2024".
  if (digits(0, 4) && t.size() >= 7 && t[4] == u'-' && digits(5, 2)) return t.left(4) + t.mid(5, 2);
  return std::nullopt;
}

}  // namespace gst_recon
