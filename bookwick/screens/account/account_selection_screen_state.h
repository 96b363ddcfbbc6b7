#pragma once
// The workspace picker: loads the user's workspaces and invitations, keeps the workspace saved on the
// device to fall back on, and decides which of its states the page shows. Texts are made here.
#include "models/account_model.h"
#include "screens/kit/screen_state.h"

#include <QVariantList>
#include <QVariantMap>
#include <functional>
#include <optional>
#include <vector>

struct AccountSelectionServices {
  template <typename T>
  using Call = std::function<QCoro::Task<T>()>;
  Call<std::vector<AccountMembership>> loadAccounts;
  Call<std::vector<AccountMembership>> listInvitations;
  // The service's selection, else the one stored on the device.
  Call<std::optional<AccountMembership>> savedMembership;
  static AccountSelectionServices defaults();
};

class AccountSelectionScreenState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
  Q_PROPERTY(QVariantList invitations READ invitations NOTIFY changed)
  Q_PROPERTY(QVariantMap resume READ resume NOTIFY changed)
  Q_PROPERTY(QVariantMap saved READ saved NOTIFY changed)
  Q_PROPERTY(bool hasWorkspaces READ hasWorkspaces NOTIFY changed)
  Q_PROPERTY(QString heading READ heading NOTIFY changed)
  Q_PROPERTY(QString invitationError READ invitationError NOTIFY changed)

 public:
  static void setServices(AccountSelectionServices services);
  static AccountSelectionServices& services();

  explicit AccountSelectionScreenState(QObject* parent = nullptr);

  QVariantList rows() const;
  QVariantList invitations() const;
  QVariantMap resume() const;
  QVariantMap saved() const;
  bool hasWorkspaces() const { return !workspaces_.empty(); }
  QString heading() const;
  QString invitationError() const { return invitationError_; }

  Q_INVOKABLE void start();
  Q_INVOKABLE void retry();

  // The workspace shown on top: the saved one when it is in the list.
  std::optional<AccountMembership> resumeMembership() const;

 Q_SIGNALS:
  void changed();

 private:
  QCoro::Task<void> fullLoad();
  static QVariantMap rowOf(const AccountMembership& m);

  std::vector<AccountMembership> workspaces_;
  std::vector<AccountMembership> invitations_;
  std::optional<AccountMembership> saved_;
  QString invitationError_;
};
