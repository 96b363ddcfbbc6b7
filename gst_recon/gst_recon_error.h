#pragma once
// A fault inside the engine itself (an explainer that handed out a voucher twice, a case row without its
// keys, evidence that points past its list). The run that raised it reports its rows as not reconciled.
#include "core/errors.h"

namespace gst_recon {

class GstReconInternalError : public VelmoraError {
 public:
  using VelmoraError::VelmoraError;
};

// An amount too large to be counted in whole paise (2^63 paise and beyond): the run is refused rather than
// letting every such amount fall on one key.
class GstAmountRangeError : public FormatError {
 public:
  explicit GstAmountRangeError(double amount);
};

// The nearest whole number (halves away from zero); throws GstAmountRangeError for NaN, an infinity or a
// value outside the 64-bit range. `rupees` is the amount named in the error.
qint64 gstCheckedWhole(double value, double rupees);

}  // namespace gst_recon
