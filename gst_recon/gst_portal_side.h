#pragma once
// The portal half of one year's comparison: one document per supplier GSTIN and number, the preferred
// copy (not superseded, then GSTR-2B, then the latest return period, then the last met), with the
// supplier-status keys only the other copy had, and the highest value any copy showed.
#include "gst_recon/gst_portal_doc.h"

#include <QHash>
#include <vector>

namespace gst_recon {

struct GstPortalSide {
  std::vector<GstDocPtr> docs;  // the year's first, then the admitted ones of the following year
  int count = 0;                // how many of docs belong to the year itself
  QString fyStart;              // yyyymmdd
  QHash<QString, double> highestValue;  // the highest value shown by a key filed more than once

  // The earlier, higher value of a document that an amendment reduced, or 0.
  double amendedDownFrom(const GstDoc& doc) const;
};

// yearLabel: "2024-25". nextYearDocs: the following year's invoices when the register holds that year.
GstPortalSide gstPortalSide(const QString& yearLabel, const std::vector<GstDocPtr>& nextYearDocs,
                            const std::vector<GstDocPtr>& yearDocs);

// A year's register split for the comparison: the invoices (type empty or "INV") in order, and the other
// documents once per type, supplier GSTIN, number and date, a later copy taking the earlier one's place.
struct GstYearDocuments {
  std::vector<GstDocPtr> invoices;
  std::vector<GstDocPtr> others;
};
bool gstIsInvoiceDoc(const GstDoc& doc);
GstYearDocuments gstSplitYearDocuments(const std::vector<GstDocPtr>& yearDocs);

}  // namespace gst_recon
