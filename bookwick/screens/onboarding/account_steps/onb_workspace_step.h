#pragma once
// The wizard's workspace page: the signed-in user's workspaces to tick one, pending invitations to accept
// or decline, a new workspace through a small dialog, and "Continue", which selects the ticked one, loads
// the app state for it and moves on to Tally. When the cloud says the session expired, "Sign in again"
// signs out and starts a fresh wizard on its sign-in page.
#include "onb_account_step_services.h"
#include "kits/base/keyed_list_model.h"
#include "kits/base/screen_state.h"

#include <QColor>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

class OnboardingFlowState;

// One workspace row as drawn: ticked or not, and its colours by that.
struct OnbWorkspaceRow {
  QString accountId;
  QString name;
  QString role;
  QString access;
  bool ticked = false;
  QColor rowFill;
  QColor nameInk;
  QColor pillFill;
  QColor pillInk;
  bool operator==(const OnbWorkspaceRow&) const = default;
};

// One pending invitation card; the workspace is its key.
struct OnbInvitationRow {
  QString accountId;
  QString name;
  QString access;
  QString summary;
  bool operator==(const OnbInvitationRow&) const = default;
};

// The invitation card's colours on the desktop's light onboarding pages.
struct OnbInvitationLook {
  Q_GADGET
  QML_VALUE_TYPE(onbInvitationLook)
  Q_PROPERTY(QColor fill MEMBER fill)
  Q_PROPERTY(QColor border MEMBER border)
  Q_PROPERTY(QColor ink MEMBER ink)
  Q_PROPERTY(QColor accept MEMBER accept)

 public:
  QColor fill, border, ink, accept;
  bool operator==(const OnbInvitationLook&) const = default;
};

class OnbWorkspaceStepState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(KeyedListModelBase* rows READ rowsModel CONSTANT)
  Q_PROPERTY(KeyedListModelBase* invitations READ invitationModel CONSTANT)
  Q_PROPERTY(QString invitationHead READ invitationHead NOTIFY changed)
  Q_PROPERTY(bool busy READ busy NOTIFY changed)
  Q_PROPERTY(bool sessionExpired READ sessionExpired NOTIFY changed)
  Q_PROPERTY(QString selectedId READ selectedIdText NOTIFY changed)
  Q_PROPERTY(bool canContinue READ canContinue NOTIFY changed)
  Q_PROPERTY(bool hasWorkspaces READ hasWorkspaces NOTIFY changed)
  Q_PROPERTY(QString countBadge READ countBadge NOTIFY changed)
  Q_PROPERTY(bool countBadgeBlue READ hasWorkspaces NOTIFY changed)
  Q_PROPERTY(QString addLabel READ addLabel NOTIFY changed)
  Q_PROPERTY(OnbInvitationLook invitationLook READ invitationLook CONSTANT)

 public:
  explicit OnbWorkspaceStepState(QObject* parent = nullptr);
  void setServices(OnbAccountStepServicesPtr services) { services_ = std::move(services); }

  Q_INVOKABLE void start(QObject* flow);
  Q_INVOKABLE void tick(const QString& accountId);
  Q_INVOKABLE void accept(const QString& accountId);
  Q_INVOKABLE void decline(const QString& accountId);
  Q_INVOKABLE void createWorkspace();
  Q_INVOKABLE void continueOn();
  Q_INVOKABLE void signInAgain();
  Q_INVOKABLE void back();
  // A workspace name as it would be sent: trimmed ("" when nothing is left).
  Q_INVOKABLE QString workspaceName(const QString& typed) const { return typed.trimmed(); }

  // The flows, public so a test awaits them.
  QCoro::Task<void> load();
  QCoro::Task<void> acceptFlow(QString accountId);
  QCoro::Task<void> declineFlow(QString accountId);
  QCoro::Task<void> createFlow();
  QCoro::Task<void> continueFlow();
  QCoro::Task<void> signInAgainFlow();

  KeyedListModelBase* rowsModel() const { return rows_; }
  const std::vector<AccountMembership>& workspaces() const { return workspaces_; }
  const std::vector<AccountMembership>& invitations() const { return invitations_; }
  std::vector<OnbInvitationRow> invitationList() const;
  KeyedListModel<OnbInvitationRow>* invitationModel() const { return invitationRows_; }
  QString invitationHead() const;
  bool busy() const { return busy_; }
  bool sessionExpired() const { return sessionExpired_; }
  std::optional<QString> selectedId() const { return selectedId_; }
  QString selectedIdText() const { return selectedId_.value_or(QString()); }
  bool canContinue() const { return !busy_ && selected().has_value(); }
  bool hasWorkspaces() const { return !workspaces_.empty(); }
  QString countBadge() const { return QString::number(workspaces_.size()); }
  QString addLabel() const;
  // The invitation cards' amber and the accept button's green: fill, border, ink, accept.
  static OnbInvitationLook invitationLook();

 Q_SIGNALS:
  void changed();

 private:
  std::optional<AccountMembership> selected() const;
  void refreshRows();
  void setBusy(bool on);
  // The failure as the error box shows it; a 401 also offers "Sign in again".
  void showFailure(const std::exception& error, const QString& whileDoing);
  void clearFailure();

  OnbAccountStepServicesPtr services_;
  QPointer<OnboardingFlowState> flow_;
  bool started_ = false;
  KeyedListModel<OnbWorkspaceRow>* rows_;
  KeyedListModel<OnbInvitationRow>* invitationRows_;
  std::vector<AccountMembership> workspaces_;
  std::vector<AccountMembership> invitations_;
  std::optional<QString> selectedId_;
  bool busy_ = false;
  bool sessionExpired_ = false;
};
