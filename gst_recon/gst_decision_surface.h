#pragma once
// The decision surface: turns the bills still missing in the books into portal rows, marks second filings
// and note supersessions, runs the case families in their fixed order and returns one ordered,
// de-duplicated list of case rows.
#include "core/json.h"
#include "gst_recon/gst_apply_corrections.h"
#include "gst_recon/gst_bvp_row.h"
#include "gst_recon/gst_candidate_pool.h"
#include "gst_recon/gst_portal_doc.h"

#include <QMap>
#include <QSet>
#include <QString>
#include <functional>
#include <vector>

namespace gst_recon {

struct GstDecisionSurface {
  std::vector<Json> cases;
  QMap<QString, GstNoteEvidence> noteEvidenceByKey;
};

std::vector<Json> gstBooksNoteVoucherRows(const std::vector<GstBookRow>& rows);

// missingByPortal maps a document's position in docs to the index of its row in rows (the join's form).
// Throws GstReconInternalError for a case row without its keys or evidence pointing past its list.
GstDecisionSurface gstDecisionSurface(const GstAmendedDownFrom& amendedDownFrom, const std::vector<Json>& noteVoucherRows,
                                      const QString& fyStart, const QMap<int, int>& missingByPortal, const GstCandidatePool& pool,
                                      const std::vector<GstDocPtr>& docs, const std::vector<Json>& notes, std::vector<GstBvpRow>& rows,
                                      GstMatcherTierStats* stats = nullptr);

Json gstMatchedRow(const GstBvpRow& row);
std::vector<Json> gstDecisionCases(const std::vector<Json>& portalRows, const std::vector<Json>& noteVoucherRows,
                                   const std::vector<Json>& matchedRows, const std::vector<Json>& notes, const std::vector<Json>& poolRows,
                                   GstMatcherTierStats* stats = nullptr);
std::vector<Json> gstDedupeAndMarkAmbiguity(std::vector<Json> cases);

// Case families.
std::vector<Json> gstInformationCases(const std::vector<Json>& portalRows, const std::vector<Json>& matchedRows);
std::vector<Json> gstNoteCases(const std::vector<Json>& noteVoucherRows, const std::vector<Json>& notes);
Json gstNoteAsPortalRow(const Json& note);
struct GstSingleVoucherResult {
  std::vector<Json> cases;
  QSet<QString> portalKeys;
};
GstSingleVoucherResult gstSingleVoucherCases(const std::vector<Json>& portalRows, const std::vector<Json>& bookRows);
std::vector<Json> gstManyPortalsOneBookCases(const std::vector<Json>& portalRows, const std::vector<Json>& bookRows);
std::vector<Json> gstCrossSupplierCases(const std::vector<Json>& portalRows, const std::vector<Json>& bookRows);
std::vector<Json> gstGstOnlyPostingCases(const std::vector<Json>& portalRows, const std::vector<Json>& earlierCases,
                                         const std::vector<Json>& bookRows);
std::vector<Json> gstPaymentEvidenceCases(const std::vector<Json>& portalRows, const QSet<QString>& singleVoucherKeys,
                                          const std::vector<Json>& bookRows);

struct GstPairEvidence {
  QStringList contradictions;
  QStringList groups;
  bool hardConflict = false;
  QString reason;
  int score = 0;
};
std::optional<GstPairEvidence> crPairEvidence(const Json& portalRow, const Json& bookRow);
QStringList crBookReferenceValues(const Json& bookRow);

// Second filings and note supersession.
struct GstDuplicateFiling {
  int actionIndex = 0;
  Json twin;
};
std::vector<GstDuplicateFiling> gstDuplicateFiling(const std::vector<Json>& actions, const std::vector<Json>& twins);
// The same over twins made one at a time by twinAt(0 .. twinCount - 1), so the whole list is never held.
std::vector<GstDuplicateFiling> gstDuplicateFiling(const std::vector<Json>& actions, size_t twinCount,
                                                   const std::function<Json(size_t)>& twinAt);
// What a twin is read for, each field as s() or n() reads it from the twin's map.
struct GstTwinFields {
  QString portalDate, bookDate, gstin, portalInvoiceNo, booksInvoiceNo;
  double portalValue = 0, portalTax = 0;
};
// The same with each twin's fields given by fieldsAt (as twinAt(j)'s map holds them), so the map is made only
// for a tie between twins or the twin handed out.
std::vector<GstDuplicateFiling> gstDuplicateFiling(const std::vector<Json>& actions, size_t twinCount,
                                                   const std::function<void(size_t, GstTwinFields&)>& fieldsAt,
                                                   const std::function<Json(size_t)>& twinAt);
// A matched row's fields as its gstMatchedRow map gives them to s() and n().
void gstMatchedRowTwinFields(const GstBvpRow& row, GstTwinFields& f);
std::vector<GstNoteEvidence> gstNoteSupersession(const std::vector<Json>& portalRows, const std::vector<Json>& matchedRows,
                                                 const std::vector<Json>& notes);
QString nsIso(const QString& text);

}  // namespace gst_recon
