#pragma once
// A company's GST ledger set-up: the split laid over the decisions on file, what the engine may settle by
// itself (and must save), and the questions a person has to answer before any GST figure rests on it.
#include "gst_recon/gst_ledger_split.h"

#include <QHash>
#include <QStringList>
#include <vector>

namespace gst_recon {

enum class GstSetupGate { notApplicable, ready, blocked };
enum class GstSetupAsk { paidOrDeducted, whichHead, nameOnly, newlyAppeared };

struct GstSetupQuestion {
  GstSetupAsk ask = GstSetupAsk::nameOnly;
  GstLedgerOutcome outcome;
};

struct GstSetupLedger {
  GstLedgerOutcome outcome;
  bool byUser = false;
  bool counts = false;
  GstTaxHead head = GstTaxHead::none;
};

using GstLedgerDecisions = QHash<QString, GstLedgerDecisionRecord>;  // by ledger GUID

struct GstLedgerSetup {
  GstSetupGate gate = GstSetupGate::notApplicable;
  std::vector<GstSetupQuestion> questions;
  std::vector<GstSetupLedger> ledgers;  // accepted, excluded, exceptions; ledgers without GUID left out
  std::vector<GstLedgerDecisionInput> toSave;
  int settledByApp = 0;
  int settledByUser = 0;

  // GUIDs of the ledgers that count under `head`, each once, ascending.
  QStringList guidsFor(GstTaxHead head) const;
};

GstLedgerSetup gstBuildSetup(const GstLedgerSplit& split, const GstLedgerDecisions& stored);

}  // namespace gst_recon
