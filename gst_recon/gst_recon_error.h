#pragma once
// A fault inside the engine itself (an explainer that handed out a voucher twice, a case row without its
// keys, evidence that points past its list). The run that raised it reports its rows as not reconciled.
#include "core/errors.h"

namespace gst_recon {

class GstReconInternalError : public VelmoraError {
 public:
  using VelmoraError::VelmoraError;
};

}  // namespace gst_recon
