/*
 * Matches a company's financial year of books against the portal documents of a register reply and
 * returns one JSON reply. All inputs are gathered first: voucher pages, bill references and the
 * type census come from gst_books_rows by direct call, and the register's documents are split into
 * invoices and others. The match engine then runs once, and its outcome is turned into rows,
 * counts, a view and decision cases. An outcome that fails its own check takes an early return.
 */
#include "standins/cloud/ingest/gst_phone_reconciliation.h"

#include "gst_recon/gst_book_row.h"
#include "gst_recon/gst_books_match_view.h"
#include "gst_recon/gst_bvp_row_wire.h"
#include "gst_recon/gst_portal_doc.h"
#include "gst_recon/gst_portal_side.h"
#include "services/gst/gst_books_match_stages.h"
#include "standins/cloud/ingest/gst_books_routes.h"

#include <cmath>
#include <nlohmann/json.hpp>

namespace gst_phone_recon_rows {

using gst_recon::GstDocPtr;

// Both page sizes have to equal the limits in the SQL behind universe and billReferences. A larger
// value here would end the loop after the first page; a smaller one would read rows twice.
constexpr int kUniversePage = 1000;
constexpr int kBillPage = 2000;
// Bounds both paging loops: at most 200,000 vouchers and 400,000 bill allocations are read.
constexpr int kMaxPages = 200;

QString s(const Json& o, const char* k) { return json::textOf(o, k); }
qint64 count(const Json& o, const char* k) {
  const auto it = o.find(k);
  return it != o.end() && it->is_number() ? it->get<qint64>() : 0;
}
const Json& rowsOf(const Json& reply) {
  // Static, so that the returned reference stays valid when the reply has no list.
  static const Json empty = Json::array();
  const auto it = reply.find("rows");
  return it != reply.end() && it->is_array() ? *it : empty;
}

Json caseRow(const GstDecisionCase& c) {
  Json o{{"candidateId", json::toStd(c.candidateId)},
         {"kind", json::toStd(c.title)},
         {"portalSupplier", json::toStd(c.portal.supplier)},
         {"portalGstin", json::toStd(c.portal.gstin)},
         {"portalInvoiceNo", json::toStd(c.portal.invoiceNo)},
         {"portalDate", json::toStd(c.portal.date)},
         {"portalFiledValue", c.portal.filedValue},
         {"portalGst", c.portal.gst},
         {"amendedFrom", c.amendedFrom}};
  // Only the first candidate is shown. Without one, the five books keys are left out of the object
  // rather than sent empty.
  if (!c.candidates.empty()) {
    const auto& v = c.candidates.front();
    o["voucherType"] = json::toStd(v.voucherType);
    o["voucherNumber"] = json::toStd(v.voucherNumber);
    o["booksParty"] = json::toStd(v.party);
    o["bookDate"] = json::toStd(v.date);
    o["booksValue"] = v.value;
  }
  return o;
}

}  // namespace gst_phone_recon_rows

namespace cloud_standin {

using namespace gst_phone_recon_rows;

Json gstPhoneReconciliation(pg_conn* conn, const std::string& companyGuid, const std::string& fy,
                            const Json& registerReply) {
  // The first four characters give the starting year: "2025-26" covers 2025-04-01 to 2026-03-31.
  // std::stoi throws if they do not start with a number.
  const int start = std::stoi(fy.substr(0, 4));
  const std::string from = std::to_string(start) + "-04-01", to = std::to_string(start + 1) + "-03-31";
  Json period{{"companyGuid", companyGuid}, {"fromDate", from}, {"toDate", to}, {"taxBasis", "names"}};

  GstBooksMatchInputs in;
  in.fy = QString::fromStdString(fy);
  // A short page ends the loop: 2,300 vouchers take offsets 0, 1000 and 2000. Exactly 2,000 also
  // need a third read, which comes back empty.
  for (int page = 0; page < kMaxPages; ++page) {
    Json body = period;
    body["offset"] = page * kUniversePage;
    const Json reply = gst_books_rows::universe(conn, body);
    // The flag beside each row marks tax heads that do not sum to its tax; the row is read all the same.
    for (const Json& r : rowsOf(reply)) in.books.push_back(gst_recon::gstBookRowFromMap(r).second);
    if (rowsOf(reply).size() < size_t(kUniversePage)) break;
  }
  for (int page = 0; page < kMaxPages; ++page) {
    Json body = period;
    body["offset"] = page * kBillPage;
    const Json reply = gst_books_rows::billReferences(conn, body);
    for (const Json& r : rowsOf(reply)) {
      const QString guid = s(r, "vg"), bill = s(r, "bn").trimmed();
      if (guid.isEmpty() || bill.isEmpty()) continue;
      // A voucher's bills may be spread over two pages, so names join the list already held; one
      // repeated on the voucher is kept once.
      QStringList& names = in.billRefs[guid];
      if (!names.contains(bill)) names << bill;
    }
    if (rowsOf(reply).size() < size_t(kBillPage)) break;
  }
  // Named: a range-for over rowsOf(<a temporary>) would walk rows already freed.
  const Json census = gst_books_rows::census(conn, period);
  // The fields are filled by position, with with_input_gst ahead of with_gstin; the counts share a
  // type, so a swap would compile unnoticed.
  for (const Json& r : rowsOf(census))
    in.census.push_back({s(r, "name"), s(r, "parent"), s(r, "reserved_name"), count(r, "vouchers"),
                         count(r, "with_input_gst"), count(r, "with_gstin")});

  QMap<QString, gst_recon::GstUncomparedCount> byKind, byType;
  std::vector<GstDocPtr> year;
  for (const Json& d : registerReply.at("documents"))
    if (d.is_object()) year.push_back(gst_recon::GstDoc::make(d));
  gst_recon::GstYearDocuments split = gst_recon::gstSplitYearDocuments(year);
  in.yearInvoices = std::move(split.invoices);
  for (GstDocPtr& doc : split.others) {
    const QString type = doc->docType();
    auto& k = byKind[doc->docTypeLabel()];
    ++k.docs;
    // Absolute values keep opposite signs from cancelling: notes of 180 and -180 add up to 360.
    k.tax += std::fabs(doc->totalTax());
    auto& t = byType[type];
    ++t.docs;
    t.tax += std::fabs(doc->totalTax());
    // Has to come before the next push, which moves doc away.
    in.portalNotes.push_back(doc->map());
    in.yearOthers.push_back(std::move(doc));
  }
  // A register that yields no document at all counts as not read.
  in.registerRead = !in.yearInvoices.empty() || !in.yearOthers.empty();

  const GstBooksMatchOutcome out = GstBooksMatchStages().run(in);
  // The engine's own consistency check: a run that fails it is sent without rows, saying why.
  if (out.consistencyFailure)
    return Json{{"rows", Json::array()},
                {"published", Json::object()},
                {"selfCheck", {{"passed", false}, {"reason", json::toStd(*out.consistencyFailure)}}},
                {"taxBasis", "names"},
                {"registerBuiltAt", registerReply.value("registerBuiltAt", "")}};

  gst_recon::GstBooksMatchView view;
  view.booksCount = out.booksCount;
  view.portalCount = out.portalCount;
  view.skippedNoKey = out.skippedNoKey;
  view.unsyncedMonths = out.unsyncedMonths;
  view.staleNotInBooks = out.staleNotInBooks;
  view.months = out.months;
  view.statement = out.statement;
  view.noteRecon = out.noteRecon;
  view.noteReconTotals = out.noteReconTotals;
  view.identity = out.identity;
  view.identityTotals = out.identityTotals;
  view.universeNotes = out.universeNotes;
  view.booksNoPurchaseWhy = out.booksNoPurchaseWhy;
  view.portalNoDocumentsWhy = out.portalNoDocumentsWhy;
  view.booksTaxHeadsWhy = out.booksTaxHeadsWhy;
  view.uncomparedByKind = byKind;
  view.uncomparedByDocType = byType;
  view.dataQuality = out.dataQuality;

  Json rows = Json::array();
  // Counts only rows that have a published state, so the sum can be below the number of rows, and
  // a state without rows has no key.
  std::map<std::string, qint64> published;
  for (const auto& r : out.rows) {
    rows.push_back(gst_recon::gstBvpRowToJson(r));
    if (r.published()) ++published[json::toStd(gst_recon::wireName(*r.published()))];
  }
  Json publishedJson = Json::object();
  for (const auto& [k, v] : published) publishedJson[k] = v;
  Json cases = Json::array();
  for (const auto& c : out.cases) cases.push_back(caseRow(c));
  // Only this reply has view and decisionCases; the failure reply leaves them out, so a reader has
  // to look at selfCheck first.
  return Json{{"rows", std::move(rows)},
              {"published", std::move(publishedJson)},
              {"view", view.toJson()},
              {"decisionCases", std::move(cases)},
              {"taxBasis", "names"},
              {"registerBuiltAt", registerReply.value("registerBuiltAt", "")},
              {"booksTaxHeadsRefused", 0},
              {"selfCheck", {{"passed", true}, {"reason", ""}}}};
}

}  // namespace cloud_standin
