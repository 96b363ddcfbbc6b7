#pragma once
// How the export builders fail: a state error carries a whole sentence for the caller to word; a wire form
// that does not read fails as a type error (an element of the wrong kind) or a range error (a bucket index).
#include "core/errors.h"

class ExportStateError : public VelmoraError {
 public:
  using VelmoraError::VelmoraError;
};

class ExportTypeError : public VelmoraError {
 public:
  using VelmoraError::VelmoraError;
};

class ExportRangeError : public VelmoraError {
 public:
  using VelmoraError::VelmoraError;
};
