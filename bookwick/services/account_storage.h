#pragma once
// What the workspace service keeps on the device: the selected workspace id and membership, the
// selected company, and when each workspace was last opened. The settings store answers it; until that
// lands, the preferences-backed one below keeps the same keys.
#include <QDateTime>
#include <QMap>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

class AccountStorage {
 public:
  virtual ~AccountStorage() = default;
  virtual QCoro::Task<std::optional<QString>> getSelectedAccountId() = 0;
  virtual QCoro::Task<std::optional<QString>> getSelectedAccountData() = 0;
  virtual QCoro::Task<void> saveSelectedAccount(QString accountId, QString membershipJson) = 0;
  // Removes the selected id, membership and company.
  virtual QCoro::Task<void> clearSelectedAccount() = 0;
  virtual QCoro::Task<void> saveCompanyGuid(QString guid) = 0;
  virtual QCoro::Task<void> markWorkspaceOpened(QString accountId) = 0;
  virtual QMap<QString, QDateTime> getWorkspaceOpenedAt() = 0;
};

class PreferencesAccountStorage final : public AccountStorage {
 public:
  static inline const QString kSelectedId = QStringLiteral("selected_account_id");
  static inline const QString kSelectedData = QStringLiteral("selected_account_data");
  static inline const QString kCompanyGuid = QStringLiteral("selected_company_guid");
  static inline const QString kOpenedAt = QStringLiteral("workspace_opened_at");

  QCoro::Task<std::optional<QString>> getSelectedAccountId() override;
  QCoro::Task<std::optional<QString>> getSelectedAccountData() override;
  QCoro::Task<void> saveSelectedAccount(QString accountId, QString membershipJson) override;
  QCoro::Task<void> clearSelectedAccount() override;
  QCoro::Task<void> saveCompanyGuid(QString guid) override;
  QCoro::Task<void> markWorkspaceOpened(QString accountId) override;
  QMap<QString, QDateTime> getWorkspaceOpenedAt() override;
};
