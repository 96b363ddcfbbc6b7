#pragma once
// The office PC's side of phone vouchers: the company's queue fetched into the local inbox, the company
// masters from the cloud (kept while the service lives), the resolve of a queued voucher into the voucher
// Tally imports (names in place of GUIDs), and the write run: claim, new masters, resolve, post, record.
#include "models/voucher_masters.h"
#include "services/tally_setup/tally_company_preflight_service.h"
#include "services/tally_writer/tally_voucher_records.h"
#include "services/voucher_inbox/inbox_voucher_view.h"
#include "services/voucher_inbox/local_voucher_inbox_service.h"
#include "services/voucher_inbox/new_masters_step.h"

#include <QHash>
#include <QString>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <set>
#include <utility>
#include <vector>

namespace tally_writer {
class TallyVoucherWriterService;
class TallyMasterWriterService;
}  // namespace tally_writer

namespace voucher_inbox {

// A complete voucher for Tally, or the one sentence that says what is missing. `passing`: the sentence is
// about a failure that may clear by itself (the cloud unreachable), so the voucher waits rather than fails.
struct ResolvedVoucher {
  std::optional<tally_writer::SalesVoucherPayload> voucher;
  std::optional<QString> error;
  bool passing = false;

  static ResolvedVoucher ok(tally_writer::SalesVoucherPayload v) { return {std::move(v), std::nullopt, false}; }
  static ResolvedVoucher failed(QString sentence, bool passing = false) {
    return {std::nullopt, std::move(sentence), passing};
  }
};

// A failure that may clear by itself: no connection, a time-out, a server's 5xx.
bool isPassingFailure(const std::exception& e);

// What writing vouchers came to; every single write is exactly one of the shapes below.
struct WriteResult {
  int posted = 0;
  int failed = 0;
  int notWritten = 0;  // left for a later run, with the next two
  int heldElsewhere = 0;
  int cloudUnreachable = 0;
  int queueUnavailable = 0;

  WriteResult operator+(const WriteResult& o) const;
  WriteResult& operator+=(const WriteResult& o) { return *this = *this + o; }
  bool operator==(const WriteResult&) const = default;

  static WriteResult written() { return {1, 0, 0, 0, 0, 0}; }
  static WriteResult failedOne() { return {0, 1, 0, 0, 0, 0}; }
  static WriteResult deferred() { return {0, 0, 1, 0, 0, 0}; }
  static WriteResult leftAlone() { return {0, 0, 0, 1, 0, 0}; }
  static WriteResult unconfirmed() { return {0, 0, 1, 0, 1, 0}; }
  static WriteResult noClaimCall() { return {0, 0, 1, 0, 0, 1}; }
};

struct WriteProgress {
  int position = 0;  // 1 for the first voucher of a run
  int total = 0;
  QString remoteId;
};

struct FetchResult {
  bool ok = false;
  int newCount = 0;
  std::optional<QString> error;
  bool ownOnly = false;  // the cloud had no company-wide list: only the user's own vouchers
  int unreadable = 0;    // queue rows whose payload this PC cannot read, left out

  static FetchResult succeeded(bool ownOnly, int count, int unreadable = 0) {
    return {true, count, std::nullopt, ownOnly, unreadable};
  }
  static FetchResult failedWith(QString text) { return {false, 0, std::move(text), false, 0}; }
};

class MobileVoucherInboxService {
 public:
  using MastersFetch = std::function<QCoro::Task<VoucherMasters>(QString companyGuid)>;
  using PcIdFetch = std::function<QCoro::Task<QString>()>;
  using ProgressFn = std::function<void(const WriteProgress&)>;

  // What the service works with; each one left empty is the program's own.
  struct Deps {
    voucher_queue::CloudVoucherQueueService* queue = nullptr;
    LocalVoucherInboxService* store = nullptr;
    std::shared_ptr<tally_writer::TallyVoucherWriterService> voucherWriter;  // the configured Tally address
    std::shared_ptr<tally_writer::TallyMasterWriterService> masterWriter;
    // Asks Tally which company it holds under a name before anything is written; default: the voucher
    // writer's Tally, by the writer's transport.
    std::shared_ptr<TallyCompanyPreflightService> tallyCompanies;
    MastersFetch fetchMasters;  // the cloud's getVoucherMasters
    PcIdFetch thisPcId;         // CloudVoucherQueueService::thisPcId
  };

  explicit MobileVoucherInboxService(Deps deps);
  // Only the masters fetch given (the resolve on its own).
  explicit MobileVoucherInboxService(MastersFetch fetchMasters = {});
  ~MobileVoucherInboxService();
  MobileVoucherInboxService(MobileVoucherInboxService&&) noexcept;

  QCoro::Task<FetchResult> fetchNew(QString companyGuid, QString userEmail);
  // The companies of the vouchers writable here with their Tally names, each once.
  QCoro::Task<QList<TargetCompany>> pendingTargetCompanies(QString companyGuid);
  // Every voucher this PC may write, oldest fetched first; none allowed: every company.
  QCoro::Task<WriteResult> writePending(std::optional<std::set<QString>> allowedCompanies, QString companyGuid,
                                        ProgressFn progress = {});
  // That voucher now, taking it over from another PC.
  QCoro::Task<WriteResult> writeOne(QString remoteId);

  // Makes the masters of the voucher without claiming or writing it.
  QCoro::Task<NewMastersOutcome> createMastersNow(QString remoteId);
  QCoro::Task<std::vector<InboxNewMaster>> listNewMasters(QString companyGuid, std::optional<QString> thisPc);

  // The company's masters, fetched at the first ask and kept; a failed fetch keeps nothing and is raised.
  QCoro::Task<VoucherMasters> mastersFor(QString companyGuid);
  // Resolves the row's payload against its company's masters and the masters just made for it. A GUID
  // the kept masters lack makes one fresh fetch first, so a master synced since they were kept is found.
  QCoro::Task<ResolvedVoucher> resolve(LocalInboxVoucher row, MadeMasters made = {});

  static bool looksLikeGstTaxLedger(const QString& ledgerName);

 private:
  enum class Claim { taken, onlyHere, notHere, unknown, unavailable };

  QCoro::Task<QString> pcId();
  QCoro::Task<std::vector<std::pair<LocalInboxVoucher, InboxState>>> withStates(QString companyGuid,
                                                                                std::optional<QString> me);
  QCoro::Task<std::vector<LocalInboxVoucher>> writableHere(QString companyGuid);
  QCoro::Task<WriteResult> writeRow(LocalInboxVoucher row, QString me, bool takeOver);
  QCoro::Task<Claim> claim(const LocalInboxVoucher& row, QString me, bool takeOver);
  QCoro::Task<void> release(const LocalInboxVoucher& row);
  QCoro::Task<void> markBothFailed(QString remoteId, QString companyGuid, QString message, bool tellCloud);
  QCoro::Task<void> tellCloudWhatThisPcWrote(QString companyGuid);
  QCoro::Task<NewMastersOutcome> makeNewMasters(const LocalInboxVoucher& row);
  QCoro::Task<WriteTargetCheck> checkTallyCompany(const LocalInboxVoucher& row, const QString& companyName);

  voucher_queue::CloudVoucherQueueService& queue() const;
  LocalVoucherInboxService& store() const;

  Deps deps_;
  std::unique_ptr<NewMastersStep> newMasters_;
  QHash<QString, VoucherMasters> masters_;
};

bool isTransientReason(const QString& reason);
// The lines written before each post.
QStringList debugDumpBeforePost(const LocalInboxVoucher& row, const tally_writer::SalesVoucherPayload& voucher);

}  // namespace voucher_inbox
