#pragma once
// The books half of one year's comparison: keyed entries for the matcher, journals and payments that only
// repeat or settle a primary bill (dropped, so a bill is never claimed twice), and rows without a key.
#include "gst_recon/gst_book_row.h"

#include <vector>

namespace gst_recon {

struct GstBooksEntry {
  QString docNo;
  bool fromRef = false;
  QString gstin;
  GstBookRow v;
};

struct GstBooksSide {
  qint64 journalDupes = 0;
  std::vector<GstBookRow> noGstin;
  qint64 noKey = 0;
  std::vector<GstBooksEntry> withSupplierGstin;
};

// Input rows = journalDupes + noKey + keyed entries, always.
GstBooksSide gstBooksSide(const std::vector<GstBookRow>& rows);

}  // namespace gst_recon
