#pragma once
// What the phone-voucher inbox page calls outside itself. `open` makes one inbox service for the page at
// its first use (the page keeps it, and its masters cache, while it lives); the rest read the stored
// selection, the signed-in user, the local inbox, the names, Tally's company list and the preflight sheet.
#include "services/tally_setup/tally_company_preflight_service.h"
#include "services/voucher_inbox/mobile_voucher_inbox_service.h"
#include "services/voucher_queue/voucher_numbering.h"

#include <QList>
#include <QString>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <set>
#include <vector>

class DialogHost;
class TextNotifier;
struct PreflightOutcome;

// One inbox service's operations; each member's own body calls the service, held by the call while it
// waits (the page may close and drop its operations meanwhile). A test derives and overrides them all.
class InboxOps {
 public:
  explicit InboxOps(std::shared_ptr<voucher_inbox::MobileVoucherInboxService> service) : service_(std::move(service)) {}
  virtual ~InboxOps() = default;
  InboxOps(const InboxOps&) = delete;
  InboxOps& operator=(const InboxOps&) = delete;

  virtual QCoro::Task<QString> thisPcId();
  virtual QCoro::Task<voucher_inbox::FetchResult> fetchNew(QString companyGuid, QString email);
  virtual QCoro::Task<QList<TargetCompany>> pendingTargets(QString companyGuid);
  virtual QCoro::Task<voucher_inbox::WriteResult> writePending(
      std::optional<std::set<QString>> allowed, QString companyGuid,
      voucher_inbox::MobileVoucherInboxService::ProgressFn progress);
  virtual QCoro::Task<voucher_inbox::WriteResult> writeOne(QString remoteId);
  virtual QCoro::Task<voucher_inbox::NewMastersOutcome> createMastersNow(QString remoteId);
  virtual QCoro::Task<std::vector<voucher_inbox::InboxNewMaster>> listNewMasters(QString companyGuid,
                                                                                 std::optional<QString> pc);

 private:
  std::shared_ptr<voucher_inbox::MobileVoucherInboxService> service_;
};

using InboxOpsPtr = std::shared_ptr<InboxOps>;

// What the page calls outside itself; each member's own body is the program's own, and a test derives and
// overrides what it substitutes.
class VoucherInboxServices {
 public:
  VoucherInboxServices() = default;
  virtual ~VoucherInboxServices() = default;
  VoucherInboxServices(const VoucherInboxServices&) = delete;
  VoucherInboxServices& operator=(const VoucherInboxServices&) = delete;

  // A new inbox service for the page.
  virtual InboxOpsPtr open();
  virtual QCoro::Task<std::optional<QString>> selectedCompanyGuid();
  // Tells of a new selected company: SecureStorage::selectedCompanyGuidNotifier().
  virtual TextNotifier& companyChanges();
  virtual QCoro::Task<std::optional<QString>> companyName(QString companyGuid);
  virtual QCoro::Task<std::optional<QString>> userEmail();
  virtual QCoro::Task<std::vector<voucher_inbox::LocalInboxVoucher>> listRows(QString companyGuid);
  virtual QCoro::Task<voucher_queue::InboxNameBook> loadNames(QStringList companyGuids);
  // The Tally check for the configured Tally address.
  virtual std::unique_ptr<TallyCompanyPreflightService> preflight(const QString& tallyUrl);
  virtual QCoro::Task<std::optional<PreflightOutcome>> preflightSheet(DialogHost* host, QList<TargetCompany> loaded,
                                                                      QList<TargetCompany> missing);
  virtual void snack(const QString& text, bool error);
};

using VoucherInboxServicesPtr = std::shared_ptr<VoucherInboxServices>;
