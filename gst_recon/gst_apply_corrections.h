#pragma once
// The correction pipeline: runs the explainers in their fixed order over what the join left open,
// settles rows in place (the first sentence wins), and returns the rows it created and the pool.
#include "core/json.h"
#include "gst_recon/gst_books_side.h"
#include "gst_recon/gst_bvp_row.h"
#include "gst_recon/gst_candidate_pool.h"
#include "gst_recon/gst_portal_doc.h"
#include "gst_recon/gst_tiered_matcher.h"

#include <QHash>
#include <QMap>
#include <QStringList>
#include <functional>
#include <vector>

namespace gst_recon {

using GstAmendedDownFrom = std::function<double(const GstDoc&)>;

struct GstCorrectionsResult {
  std::vector<GstBvpRow> createdRows;
  GstCandidatePool pool;
  // Rows of `rows` withdrawn with no sentence: carried here so a screen can show them, not only logged.
  std::vector<int> withdrawnWithoutReason;
  QString closingLine;  // the console line, empty when none was written
};

// missingByPortal maps a document's position in docs to the index of its row in rows (the join's form).
// Throws GstReconInternalError when an explainer hands out a pool voucher twice.
GstCorrectionsResult gstApplyCorrections(const GstAmendedDownFrom& amendedDownFrom, const std::vector<GstBookRow>& booksUniverse,
                                         const QString& fyStart, const QMap<int, int>& missingByPortal,
                                         const std::vector<GstBookRow>& noGstin, const std::vector<std::pair<int, int>>& noGstinPairs,
                                         std::vector<GstBvpRow>& rows, const std::vector<GstMatchPair>& pairs,
                                         const std::vector<GstDocPtr>& docs, const QHash<QString, QStringList>& billRefs,
                                         const std::vector<Json>& notes, const std::vector<GstBooksEntry>& withSupplierGstin,
                                         GstMatcherTierStats* stats = nullptr);

}  // namespace gst_recon
