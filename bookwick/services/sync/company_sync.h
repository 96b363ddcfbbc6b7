#pragma once
// Registers the companies open in Tally: reads Tally's list and each company's details, stores them in
// the app database, connects them to the selected workspace in the cloud and uploads each connected
// company's addresses and registrations. A company another workspace holds is reported apart.
#include "models/account_model.h"
#include "models/data_model.h"
#include "services/api/sync_failure.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <optional>
#include <qcoro/qcorotask.h>

struct CompanySyncResult {
  int listed = 0;
  int synced = 0;
  // In the order met: a company name (or name + " (details)") and the failure's text.
  QList<std::pair<QString, QString>> failed;
  QList<std::pair<QString, SyncFailure>> claimed;
  // "CompanySyncResult(listed: 3, synced: 1, failed: [A], claimed: [B])"
  QString text() const;
};

// What the run needs from outside; each left empty is the program's own.
struct CompanySyncDeps {
  std::function<QCoro::Task<AccountMembership>()> accessGate;
  std::function<QCoro::Task<void>()> tallyReachable;
  std::function<QCoro::Task<QList<CompanyListEntry>>()> companyList;
  std::function<QCoro::Task<std::optional<CompanyDetail>>(QString name)> companyDetail;
  std::function<QCoro::Task<void>(QList<Company>)> saveCompanies;
  std::function<QCoro::Task<std::optional<QString>>()> userEmail;
  std::function<QCoro::Task<std::map<QString, SyncFailure>>(QList<Company>, QString accountId, QString accountName,
                                                             std::optional<QString> email)>
      registerCompanies;
  // Remembers, for the workspace, the companies the cloud refused as another's and those it took.
  std::function<QCoro::Task<void>(QString accountId, QStringList claimed, QStringList accepted)> noteClaimed;
  std::function<QCoro::Task<void>(Json rows, QString guid)> uploadAddresses;
  std::function<QCoro::Task<void>(Json rows, QString guid)> uploadRegistrations;
};

class CompanySync {
 public:
  explicit CompanySync(CompanySyncDeps deps = {});
  QCoro::Task<CompanySyncResult> syncCompany();

 private:
  CompanySyncDeps deps_;
};

class AccountService;
// A run started from a screen: its gate asks the same workspace service as the screen's own button.
QCoro::Task<CompanySyncResult> syncCompaniesOver(AccountService* accounts);
