#pragma once
// Every GST ledger of a company's snapshot classified: accepted under a head, excluded, or an exception
// that only a person can settle.
#include "gst_recon/gst_group_index.h"
#include "gst_recon/gst_ledger_decision_types.h"

#include <optional>
#include <vector>

namespace gst_recon {

enum class GstLedgerDecision { accepted, excluded, exception };
enum class GstLedgerExceptionKind { contradicted, headNotStated, nameOnly };

struct GstLedgerOutcome {
  GstLedgerRecord record;
  GstLedgerDecision decision = GstLedgerDecision::excluded;
  GstTaxHead head = GstTaxHead::none;
  GstHeadBasis basis = GstHeadBasis::none;
  QString why;
  std::optional<GstLedgerExceptionKind> exception;
  // "<name> -> <decision>" and " (<head>)" unless the head is none.
  QString text() const;
};

struct GstLedgerSplit {
  std::vector<GstLedgerOutcome> accepted;
  std::vector<GstLedgerOutcome> excluded;
  std::vector<GstLedgerOutcome> exceptions;
};

// Ledgers with nothing GST about them (no tax type, duty head, Duties & Taxes or GST word) are left out.
GstLedgerSplit gstSplitLedgers(const GstGroupIndex& groups, const std::vector<GstLedgerRecord>& ledgers);

}  // namespace gst_recon
