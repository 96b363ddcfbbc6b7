#pragma once
// What the phone-voucher inbox page calls outside itself. `open` makes one inbox service for the page at
// its first use (the page keeps it, and its masters cache, while it lives); the rest read the stored
// selection, the signed-in user, the local inbox, the names, Tally's company list and the preflight sheet.
#include "services/tally_setup/tally_company_preflight_service.h"
#include "services/voucher_inbox/mobile_voucher_inbox_service.h"
#include "services/voucher_queue/voucher_numbering.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>
#include <set>
#include <vector>

class DialogHost;
class TextNotifier;
struct PreflightOutcome;

// One inbox service's operations.
struct InboxOps {
  std::function<QCoro::Task<QString>()> thisPcId;
  std::function<QCoro::Task<voucher_inbox::FetchResult>(QString companyGuid, QString email)> fetchNew;
  std::function<QCoro::Task<QList<TargetCompany>>(QString companyGuid)> pendingTargets;
  std::function<QCoro::Task<voucher_inbox::WriteResult>(std::optional<std::set<QString>> allowed, QString companyGuid,
                                                        voucher_inbox::MobileVoucherInboxService::ProgressFn progress)>
      writePending;
  std::function<QCoro::Task<voucher_inbox::WriteResult>(QString remoteId)> writeOne;
  std::function<QCoro::Task<voucher_inbox::NewMastersOutcome>(QString remoteId)> createMastersNow;
  std::function<QCoro::Task<std::vector<voucher_inbox::InboxNewMaster>>(QString companyGuid, std::optional<QString> pc)>
      listNewMasters;

  static InboxOps over(std::shared_ptr<voucher_inbox::MobileVoucherInboxService> service);
};

struct VoucherInboxServices {
  std::function<InboxOps()> open;
  std::function<QCoro::Task<std::optional<QString>>()> selectedCompanyGuid;
  TextNotifier* companyChanges = nullptr;  // none: SecureStorage::selectedCompanyGuidNotifier()
  std::function<QCoro::Task<std::optional<QString>>(QString companyGuid)> companyName;
  std::function<QCoro::Task<std::optional<QString>>()> userEmail;
  std::function<QCoro::Task<std::vector<voucher_inbox::LocalInboxVoucher>>(QString companyGuid)> listRows;
  std::function<QCoro::Task<voucher_queue::InboxNameBook>(QStringList companyGuids)> loadNames;
  TallyCompanyPreflightService::Factory preflight;  // for the configured Tally address
  std::function<QCoro::Task<std::optional<PreflightOutcome>>(DialogHost*, QList<TargetCompany> loaded,
                                                             QList<TargetCompany> missing)>
      preflightSheet;
  std::function<void(const QString& text, bool error)> snack;

  static VoucherInboxServices defaults();
};
