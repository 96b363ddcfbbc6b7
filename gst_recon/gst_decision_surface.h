#pragma once
// The decision surface: turns the bills still missing in the books into portal rows, marks second filings
// and note supersessions, runs the case families in their fixed order and returns one ordered,
// de-duplicated list of case rows.
#include "core/json.h"
#include "gst_recon/gst_apply_corrections.h"
#include "gst_recon/gst_bvp_row.h"
#include "gst_recon/gst_candidate_pool.h"
#include "gst_recon/gst_case_rows.h"
#include "gst_recon/gst_portal_doc.h"

#include <QMap>
#include <QSet>
#include <QString>
#include <cstddef>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace gst_recon {

// Rows read where they are held, through pointers into lists held elsewhere, so a family is given the rows
// it reads without a copy of each. Reads as a list of rows.
class GstRowView {
 public:
  using Refs = std::vector<const Json*>;
  class iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = Json;
    using difference_type = std::ptrdiff_t;
    using pointer = const Json*;
    using reference = const Json&;
    iterator() = default;
    explicit iterator(Refs::const_iterator at) : at_(at) {}
    const Json& operator*() const { return **at_; }
    const Json* operator->() const { return *at_; }
    iterator& operator++() {
      ++at_;
      return *this;
    }
    iterator operator++(int) {
      iterator was = *this;
      ++at_;
      return was;
    }
    bool operator==(const iterator& o) const { return at_ == o.at_; }

   private:
    Refs::const_iterator at_;
  };
  explicit GstRowView(const Refs& refs) : refs_(&refs) {}
  size_t size() const { return refs_->size(); }
  bool empty() const { return refs_->empty(); }
  const Json& operator[](size_t i) const { return *(*refs_)[i]; }
  iterator begin() const { return iterator(refs_->cbegin()); }
  iterator end() const { return iterator(refs_->cend()); }

 private:
  const Refs* refs_;
};
// Pointers to every row of a list, in its order.
std::vector<const Json*> gstRowRefs(const std::vector<Json>& rows);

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
// The same families over rows read in place.
std::vector<Json> gstInformationCasesAt(const std::vector<const Json*>& portalRows,
                                        const std::vector<Json>& matchedRows);
// What the dedupe writes into a case that shares a bill or voucher with another.
inline constexpr const char* kGstAmbiguousConfidence = "Ambiguous";
inline constexpr const char* kGstAmbiguousProposal = "Review alternatives - do not confirm both";
// Single-voucher cases held as their parts until they are wanted as rows: each bill's and voucher's texts
// once, shared by all its cases (a large year raises tens of thousands, most from a few vouchers), and
// each case's own texts. A row reads as crCaseAt and the family write it.
class GstSingleCases {
 public:
  struct Case {
    int bill, voucher;  // positions in bills and vouchers
    int score;
    std::optional<int> runnerUp;
    int margin;
    const char* confidence;
    std::string id, reason, groups, contradictions;
  };
  std::vector<CrCasePortalSide> bills;
  std::vector<CrCaseBookSide> vouchers;
  std::vector<Case> cases;

  size_t size() const { return cases.size(); }
  void forEach(const std::function<void(const Json&)>& fn) const;
  // Appends every case, in the order made, and lets the parts go.
  void unpackInto(std::vector<Json>& out);
  // Case i's row, its texts moved out; an ambiguous one as the dedupe marks it.
  Json takeRow(size_t i, bool ambiguous);

 private:
  static Json row(const CrCaseBookSide& book, const CrCasePortalSide& bill, Case c, bool ambiguous = false);
};
// Returns the bills' keys.
QSet<QString> gstSingleVoucherCasesAt(const std::vector<Json>& portalRows, const std::vector<const Json*>& bookRows,
                                      GstSingleCases& into);
std::vector<Json> gstManyPortalsOneBookCasesAt(const std::vector<Json>& portalRows,
                                               const std::vector<const Json*>& bookRows);
std::vector<Json> gstCrossSupplierCasesAt(const std::vector<Json>& portalRows,
                                          const std::vector<const Json*>& bookRows);
// Cases read one at a time, in no particular order, wherever they are held.
using GstCaseList = std::function<void(const std::function<void(const Json&)>&)>;
std::vector<Json> gstGstOnlyPostingCasesAt(const std::vector<Json>& portalRows, const GstCaseList& earlierCases,
                                           const std::vector<const Json*>& bookRows);
std::vector<Json> gstPaymentEvidenceCasesAt(const std::vector<Json>& portalRows, const QSet<QString>& singleVoucherKeys,
                                            const std::vector<const Json*>& bookRows);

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
// The same over bills read in place.
std::vector<GstDuplicateFiling> gstDuplicateFilingAt(const std::vector<const Json*>& actions, size_t twinCount,
                                                     const std::function<void(size_t, GstTwinFields&)>& fieldsAt,
                                                     const std::function<Json(size_t)>& twinAt);
// A matched row's fields as its gstMatchedRow map gives them to s() and n().
void gstMatchedRowTwinFields(const GstBvpRow& row, GstTwinFields& f);
std::vector<GstNoteEvidence> gstNoteSupersession(const std::vector<Json>& portalRows, const std::vector<Json>& matchedRows,
                                                 const std::vector<Json>& notes);
QString nsIso(const QString& text);

}  // namespace gst_recon
