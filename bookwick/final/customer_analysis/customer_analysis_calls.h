#pragma once
// The reads and openings the analysis page and its parts reach through their host, each an object the host
// makes and the parts share. A part given none reads (or opens) nothing.
#include "core/json.h"

#include <memory>
#include <qcoro/qcorotask.h>

// A read: the request map in, the reply out (a report, a drill's rows, a traded-margin answer).
class CustomerAnalysisRead {
 public:
  virtual ~CustomerAnalysisRead() = default;
  virtual QCoro::Task<Json> read(Json request) const = 0;
};
using CustomerAnalysisReadPtr = std::shared_ptr<const CustomerAnalysisRead>;

// One voucher opened by its request; completes when done.
class CustomerAnalysisVoucherOpening {
 public:
  virtual ~CustomerAnalysisVoucherOpening() = default;
  virtual QCoro::Task<void> open(Json request) const = 0;
};
using CustomerAnalysisVoucherOpeningPtr = std::shared_ptr<const CustomerAnalysisVoucherOpening>;

// The whole analysis read again on the period a report's reply echoes.
class CustomerAnalysisPeriodReload {
 public:
  virtual ~CustomerAnalysisPeriodReload() = default;
  virtual QCoro::Task<void> reload(Json echo) const = 0;
};
using CustomerAnalysisPeriodReloadPtr = std::shared_ptr<const CustomerAnalysisPeriodReload>;
