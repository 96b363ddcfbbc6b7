/*
 * Asks the Tally writer for a voucher's new masters one at a time and records each result under
 * the voucher's remote id and the master's ref. A run ends early on the first master that is
 * unreachable or refused; the outcome then holds only the reason, while states recorded for
 * earlier masters stay. A later run reads those states back to tell "created" from
 * "alreadyInTally".
 */
#include "services/voucher_inbox/new_masters_step.h"

#include "services/tally_writer/tally_master_writer_service.h"

namespace voucher_inbox {

using tally_writer::MasterOutcome;

QCoro::Task<void> LocalNewMasterStateStore::setState(QString remoteId, QString ref, NewMasterState state) {
  co_await store_.setNewMasterState(std::move(remoteId), std::move(ref), std::move(state));
}

QCoro::Task<QHash<QString, NewMasterState>> LocalNewMasterStateStore::statesFor(QString remoteId) {
  const NewMasterStates all = co_await store_.newMasterStates();
  // An unknown voucher gives an empty hash, so a first run finds no earlier states.
  co_return all.value(remoteId);
}

QCoro::Task<NewMastersOutcome> NewMastersStep::run(QString companyName,
                                                   std::vector<voucher_queue::QueueNewMaster> masters,
                                                   QString remoteId) {
  const QHash<QString, NewMasterState> before = co_await states_.statesFor(remoteId);
  NewMastersOutcome out;
  for (const auto& master : masters) {
    const tally_writer::MasterResult r = co_await writer_.ensure(companyName, master);
    if (r.outcome == MasterOutcome::unreachable) {
      // A new outcome is returned, not `out`, so `made` stays empty; this master's state is left
      // as it was.
      NewMastersOutcome stop;
      stop.stopReason = r.message.value_or(QStringLiteral("Tally could not be reached."));
      co_return stop;
    }
    if (r.outcome == MasterOutcome::refused) {
      const QString reason = r.message.value_or(QStringLiteral("Tally did not create it."));
      // Named first: a temporary inside a co_await expression is destroyed twice by this compiler.
      NewMasterState refusedState{QStringLiteral("refused"), std::nullopt, reason};
      co_await states_.setState(remoteId, master.ref, std::move(refusedState));
      NewMastersOutcome refused;
      refused.refusal = QStringLiteral("%1 \"%2\" could not be made in Tally: %3")
                            .arg(master.isLedger() ? QStringLiteral("New ledger") : QStringLiteral("New stock item"),
                                 master.name, reason);
      co_return refused;
    }
    // Once made by this PC a master stays "created", even when a later run finds it in Tally.
    const auto earlier = before.constFind(master.ref);
    // Run 1 creates a ledger, run 2 finds it: `earlier` says "created", so that status is written
    // again.
    const bool created = r.outcome == MasterOutcome::created ||
                         (earlier != before.constEnd() && earlier->status == QLatin1String("created"));
    NewMasterState readyState{created ? QStringLiteral("created") : QStringLiteral("alreadyInTally"), r.tallyGuid,
                              std::nullopt};
    co_await states_.setState(remoteId, master.ref, std::move(readyState));
    // A repeated ref is listed once in `order`, while `made` keeps the last master given for it.
    if (!out.made.contains(master.ref)) out.order.push_back(master.ref);
    out.made.insert(master.ref, master);
  }
  co_return out;
}

}  // namespace voucher_inbox
