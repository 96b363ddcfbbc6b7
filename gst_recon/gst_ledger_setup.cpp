/*
 * Lays the fresh classification over the stored decisions and works out what counts, what to save
 * and what to ask. Each outcome goes through settle, where a user's stored decision wins over the
 * engine's, and the engine's own settlements pass to recordEngine, which queues only changes.
 * Nothing is written to the store here: the caller finds the records in toSave. One open question
 * is enough to block the gate.
 */
#include "gst_recon/gst_ledger_setup.h"

namespace gst_recon {

QStringList GstLedgerSetup::guidsFor(GstTaxHead head) const {
  QStringList out;
  for (const auto& l : ledgers)
    if (l.counts && l.head == head) out << l.outcome.record.guid;
  out.sort();
  out.removeDuplicates();
  return out;
}

GstLedgerSetup gstBuildSetup(const GstLedgerSplit& split, const GstLedgerDecisions& stored) {
  GstLedgerSetup setup;
  // With nothing on file, accepted ledgers are settled without asking; later, an accepted ledger
  // that has no record becomes a question.
  const bool firstLook = stored.isEmpty();

  auto recordEngine = [&](const GstLedgerOutcome& o, GstLedgerDecisionKind kind, GstTaxHead head) {
    const auto it = stored.constFind(o.record.guid);
    // An identical engine record is not queued again, so once stored, unchanged ledgers add
    // nothing to save; a new ledger name alone is enough to queue one.
    if (it != stored.constEnd() && it->decisionName == gstName(kind) && it->headName == gstName(head) &&
        it->decidedByName == gstName(GstLedgerDecidedBy::engine) && it->basis == gstName(o.basis) &&
        it->why == o.why && it->ledgerNameAtDecision == o.record.name)
      return;
    setup.toSave.push_back({o.record.guid, kind, head, o.basis, o.why, o.record.name});
  };

  auto settle = [&](const GstLedgerOutcome& o) {
    // Decisions are keyed by GUID, so without one there is nothing to look up or save under.
    if (o.record.guid.isEmpty()) return;
    const auto it = stored.constFind(o.record.guid);
    const GstLedgerDecisionRecord* on = it == stored.constEnd() ? nullptr : &*it;
    if (on && on->decidedBy() == GstLedgerDecidedBy::user) {
      // A user's record that cannot be read, or that accepts under none, still settles the ledger
      // but leaves it uncounted.
      const bool counts = on->understood() && on->decision() == GstLedgerDecisionKind::accepted &&
                          on->head() != GstTaxHead::none;
      setup.ledgers.push_back({o, true, counts, counts ? *on->head() : GstTaxHead::none});
      ++setup.settledByUser;
      return;
    }
    switch (o.decision) {
      case GstLedgerDecision::exception: {
        GstSetupAsk ask = GstSetupAsk::nameOnly;
        if (o.exception == GstLedgerExceptionKind::contradicted) ask = GstSetupAsk::paidOrDeducted;
        if (o.exception == GstLedgerExceptionKind::headNotStated) ask = GstSetupAsk::whichHead;
        setup.questions.push_back({ask, o});
        setup.ledgers.push_back({o, false, false, o.head});
        return;
      }
      case GstLedgerDecision::excluded:
        recordEngine(o, GstLedgerDecisionKind::excluded, GstTaxHead::none);
        setup.ledgers.push_back({o, false, false, GstTaxHead::none});
        ++setup.settledByApp;
        return;
      case GstLedgerDecision::accepted:
        if (on || firstLook) {
          recordEngine(o, GstLedgerDecisionKind::accepted, o.head);
          setup.ledgers.push_back({o, false, true, o.head});
          ++setup.settledByApp;
        } else {
          setup.questions.push_back({GstSetupAsk::newlyAppeared, o});
          setup.ledgers.push_back({o, false, false, o.head});
        }
        return;
    }
  };

  for (const auto& o : split.accepted) settle(o);
  for (const auto& o : split.excluded) settle(o);
  for (const auto& o : split.exceptions) settle(o);
  setup.gate = setup.questions.empty() ? GstSetupGate::ready : GstSetupGate::blocked;
  return setup;
}

}  // namespace gst_recon
