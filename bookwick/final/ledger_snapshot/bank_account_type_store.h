#pragma once
// This device's choice of reading one bank ledger as a CC/OD account ("cc") or as an ordinary bank account
// ("bank"); no choice follows Tally's grouping. The choice is bound to the signed-in user, the workspace, the
// company and the ledger; the user's e-mail goes into the key only as its SHA-256, never in clear.
#include "final_records/customer_snapshot_scope.h"

#include <QString>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class PreferencesStore;

class BankAccountTypeStore {
 public:
  // Who is signed in and the workspace selected: the secure storage's; a test derives.
  class Identity {
   public:
    Identity() = default;
    virtual ~Identity() = default;
    Identity(const Identity&) = delete;
    Identity& operator=(const Identity&) = delete;

    virtual QCoro::Task<std::optional<QString>> email() const;
    virtual QCoro::Task<std::optional<QString>> workspace() const;
  };
  // The process preferences store and the secure storage's identity unless given.
  explicit BankAccountTypeStore(PreferencesStore* preferences = nullptr, std::shared_ptr<const Identity> identity = nullptr);

  static inline const QString kKeyPrefix = QStringLiteral("bank_account_view.v1:");

  // The key of the scope's ledger, or none when signed out or no workspace is selected.
  QCoro::Task<std::optional<QString>> identity(CustomerSnapshotScope scope) const;
  // "cc", "bank" or none; FormatError "Account type could not be read." for anything else stored.
  QCoro::Task<std::optional<QString>> read(QString key) const;
  // Stores "cc" or "bank", or removes the choice for none; ArgumentError "account type" for another text,
  // RefusalError "Account type was not saved." when the store does not keep what was written.
  QCoro::Task<void> write(QString key, std::optional<QString> value) const;

 private:
  PreferencesStore& preferences() const;
  PreferencesStore* preferences_;
  std::shared_ptr<const Identity> identity_;
};
