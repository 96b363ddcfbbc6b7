#pragma once
// Turns the two prepared halves of one year into the comparison's rows: one per keyed books entry, one per
// pair made without a GSTIN and one per portal document of the year that no voucher claimed.
#include "gst_recon/gst_books_side.h"
#include "gst_recon/gst_bvp_row.h"
#include "gst_recon/gst_portal_doc.h"
#include "gst_recon/gst_tiered_matcher.h"

#include <QMap>
#include <QSet>
#include <functional>
#include <optional>
#include <vector>

namespace gst_recon {

struct GstJoinResult {
  std::optional<QString> explained;
  QMap<int, int> missingByPortal;  // portal position -> index into rows
  std::vector<std::pair<int, int>> noGstinPairs;  // position in noGstin -> portal position, pairing order
  QSet<int> pairedPortal;
  std::vector<GstMatchPair> pairs;
  std::vector<GstBvpRow> rows;
  GstMatcherTierStats tierStats;
};

using GstExplainCallback = std::function<std::optional<QString>(std::vector<GstBvpRow>& rows)>;

// True when the books tax and the portal tax disagree in a way that matters.
bool gstTaxDisagrees(bool reverseCharge, double booksGst, double cess, double portalTax);

GstJoinResult gstJoinBooksAndPortal(const QString& fyStart, int count, const GstExplainCallback& explain,
                                    const std::vector<GstBookRow>& noGstin, const std::vector<GstDocPtr>& portalDocs,
                                    const std::vector<GstBooksEntry>& withSupplierGstin);

}  // namespace gst_recon
