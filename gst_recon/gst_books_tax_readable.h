#pragma once
// After the matching: when the books show input tax on inter-state bills but on none of the intra-state
// ones the portal taxes, one tax head was not read at all, and credit-not-claimed figures would be wrong.
#include <QString>
#include <vector>

namespace gst_recon {

struct GstMatchedPairTax {
  double booksGst = 0;
  bool portalInterState = false;
  double portalTax = 0;
};

// "" when the heads read normally, else the sentence that stops credit-not-claimed figures.
QString gstBooksTaxHeadsUnreadable(const std::vector<GstMatchedPairTax>& rows);

}  // namespace gst_recon
