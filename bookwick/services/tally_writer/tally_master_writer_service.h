#pragma once
// Makes sure one ledger or stock item exists in a Tally company before a voucher that uses it is written:
// looked up by name, created by an import when Tally lacks it, and looked up again for its GUID.
#include "services/tally_writer/tally_writer_post.h"
#include "services/voucher_queue/voucher_queue_payload.h"

#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

namespace tally_writer {

using voucher_queue::QueueNewMaster;

// The two successes first; callers treat any later outcome as a failure.
enum class MasterOutcome { alreadyInTally, created, refused, unreachable };
// "MasterOutcome." and the value's name.
QString masterOutcomeText(MasterOutcome outcome);

struct MasterResult {
  MasterOutcome outcome = MasterOutcome::refused;
  std::optional<QString> tallyGuid;  // for the two successes
  std::optional<QString> message;    // for refused and unreachable
};

class TallyMasterWriterService {
 public:
  explicit TallyMasterWriterService(TallyWriterOptions options = {});

  // Never fails for an unreachable Tally or a refusing reply: those are outcomes.
  QCoro::Task<MasterResult> ensure(QString companyName, QueueNewMaster master);
  // The master's GUID in Tally, or none. An unreachable Tally throws TallyMasterUnreachable.
  QCoro::Task<std::optional<QString>> find(QString companyName, QueueNewMaster master);

  // Throw RefusalError for a name or company XML cannot carry.
  static QString buildFindXml(const QString& companyName, const QueueNewMaster& master);
  static QString buildCreateXml(const QString& companyName, const QueueNewMaster& master);
  static std::optional<QString> parseFound(const QString& reply, const QueueNewMaster& master);
  // None when the import succeeded, else the reason.
  static std::optional<QString> parseImportReply(const QString& reply);

  const QString& endpoint() const { return post_.endpoint(); }

 private:
  QCoro::Task<QString> postText(QString request);

  TallyWriterPost post_;
};

}  // namespace tally_writer
