#pragma once
// "Delete account": what will go (the cloud's preview), the user's proof of who they are, then the server
// data, the login and this device's copy of the account, in that order, ending on the sign-in screen. Once
// the server data is gone the screen only finishes removing the login, without asking again.
#include "kits/base/one_signal_screen_state.h"
#include "services/auth/account_deletion_service.h"

#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

// What the screen calls outside itself; each member's own body is the program's own (over the account
// deletion service), and a test derives and overrides what it substitutes.
class DeleteAccountServices {
 public:
  // Over a service of the screen's own, on the process's cloud client, made at its first use.
  DeleteAccountServices() = default;
  explicit DeleteAccountServices(std::shared_ptr<AccountDeletionService> service) : service_(std::move(service)) {}
  virtual ~DeleteAccountServices() = default;
  DeleteAccountServices(const DeleteAccountServices&) = delete;
  DeleteAccountServices& operator=(const DeleteAccountServices&) = delete;

  virtual QCoro::Task<AccountDeletionPreview> preview();
  virtual QCoro::Task<std::optional<QString>> federatedProvider();
  virtual QCoro::Task<QString> reauthenticate(QString password);
  virtual QCoro::Task<void> deleteServerData();
  virtual QCoro::Task<void> deleteLogin(QString accessToken);
  virtual QCoro::Task<void> wipeDevice();
  // Where the screen ends: the sign-in screen as the only page, with a notice shown for `shownFor`.
  virtual void endOnLogin(QString notice, bool error, std::chrono::milliseconds shownFor);

 private:
  AccountDeletionService& service();

  std::shared_ptr<AccountDeletionService> service_;
};

using DeleteAccountServicesPtr = std::shared_ptr<DeleteAccountServices>;

class DeleteAccountScreenState : public OneSignalScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool loaded READ loaded NOTIFY changed)
  Q_PROPERTY(QStringList previewLines READ previewLines NOTIFY changed)
  // A password user types it again; a browser user signs in once more instead.
  Q_PROPERTY(bool asksPassword READ asksPassword NOTIFY changed)
  Q_PROPERTY(QString browserText READ browserText NOTIFY changed)
  Q_PROPERTY(bool serverDeleted READ serverDeleted NOTIFY changed)
  Q_PROPERTY(QString deletedText READ deletedText CONSTANT)
  Q_PROPERTY(QString understoodText READ understoodText NOTIFY changed)
  Q_PROPERTY(bool understood READ understood WRITE setUnderstood NOTIFY changed)
  Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY changed)
  Q_PROPERTY(bool deleting READ deleting NOTIFY changed)
  Q_PROPERTY(QString deletionError READ deletionError NOTIFY changed)
  Q_PROPERTY(bool canDelete READ canDelete NOTIFY changed)
  Q_PROPERTY(QString buttonLabel READ buttonLabel NOTIFY changed)

 public:
  static inline const QString kDeleted = QStringLiteral("Your account has been deleted.");
  static constexpr std::chrono::milliseconds kDeletedShownFor{4000};

  explicit DeleteAccountScreenState(QObject* parent = nullptr);

  void setServices(DeleteAccountServicesPtr services) { services_ = std::move(services); }

  // One line per thing the deletion removes or leaves.
  static QStringList linesOf(const AccountDeletionPreview& preview);

  bool loaded() const { return preview_.has_value(); }
  QStringList previewLines() const { return preview_ ? linesOf(*preview_) : QStringList(); }
  bool asksPassword() const { return !provider_ && !serverDeleted_; }
  QString browserText() const;
  bool serverDeleted() const { return serverDeleted_; }
  QString understoodText() const;
  // Once the server deleted the data but removing the login here failed.
  static QString deletedText() { return QStringLiteral("Your data has been deleted. Tap Try again to finish removing your login."); }
  bool understood() const { return understood_; }
  void setUnderstood(bool on);
  QString password() const { return password_; }
  void setPassword(const QString& text);
  bool deleting() const { return deleting_; }
  QString deletionError() const { return deletionError_; }
  bool canDelete() const;
  QString buttonLabel() const;

  Q_INVOKABLE void start();
  Q_INVOKABLE void reload();
  Q_INVOKABLE void confirm();

  QCoro::Task<void> load();
  QCoro::Task<void> deleteFlow();

 protected:
  QCoro::Task<Json> fetch() override;
  bool acceptReply(const Json& reply) override;
  QString failureText(const std::exception& error) override;

 private:
  void setDeleting(bool on);

  DeleteAccountServicesPtr services_ = std::make_shared<DeleteAccountServices>();
  std::optional<AccountDeletionPreview> preview_;
  std::optional<QString> provider_;
  // What the running read found, kept for its reply check.
  std::optional<QString> readProvider_;
  std::optional<AccountDeletionPreview> readPreview_;
  QString password_;
  bool understood_ = false;
  bool deleting_ = false;
  QString deletionError_;
  // Kept between attempts: after the server data is gone, a retry only removes the login and wipes.
  QString accessToken_;
  bool serverDeleted_ = false;
};
