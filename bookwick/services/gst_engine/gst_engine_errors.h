#pragma once
// The two failures of the engine path. Both carry their sentence; gstUserMessage tells them apart by type.
#include "core/errors.h"

namespace gst_engine {

// An error the engine reported (its own text), or a reply that could not be read.
class GstEngineException : public VelmoraError {
 public:
  using VelmoraError::VelmoraError;
};

// The engine could not be started, found or reached; the message is a whole sentence.
class GstEngineStartException : public VelmoraError {
 public:
  using VelmoraError::VelmoraError;
};

}  // namespace gst_engine
