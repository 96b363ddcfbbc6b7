#pragma once
// The workspace picker: loads the user's workspaces and invitations, keeps the workspace saved on the
// device to fall back on, and decides what the page shows: the one to resume, the searched and
// filtered rows with their chips, meta lines and menus, the invitations, and the notices of the
// actions. Texts and decisions are made here; the page only lays them out.
#include "models/account_model.h"
#include "screens/account/account_selection_services.h"
#include "screens/account/workspace_name_dialog_state.h"
#include "screens/account/workspace_picker_actions.h"
#include "screens/kit/screen_state.h"

#include <QDateTime>
#include <QHash>
#include <QMap>
#include <QPointer>
#include <QQuickItem>
#include <QVariantList>
#include <QVariantMap>
#include <memory>
#include <optional>
#include <vector>


class AccountSelectionScreenState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
  Q_PROPERTY(QVariantList invitations READ invitations NOTIFY changed)
  Q_PROPERTY(QVariantMap resume READ resume NOTIFY changed)
  Q_PROPERTY(QVariantMap saved READ saved NOTIFY changed)
  Q_PROPERTY(bool hasWorkspaces READ hasWorkspaces NOTIFY changed)
  Q_PROPERTY(QString heading READ heading NOTIFY changed)
  Q_PROPERTY(QString headingHint READ headingHint NOTIFY changed)
  Q_PROPERTY(QString noMatchTitle READ noMatchTitle NOTIFY changed)
  Q_PROPERTY(QVariantList segments READ segments NOTIFY changed)
  Q_PROPERTY(QString search READ search WRITE setSearch NOTIFY changed)
  Q_PROPERTY(int filter READ filter WRITE setFilter NOTIFY changed)
  Q_PROPERTY(bool filtering READ filtering NOTIFY changed)
  Q_PROPERTY(QString invitationError READ invitationError NOTIFY changed)
  Q_PROPERTY(QString email READ email NOTIFY changed)
  Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
  Q_PROPERTY(bool offersSignOut READ offersSignOut NOTIFY changed)
  Q_PROPERTY(QString notice READ notice NOTIFY noticeChanged)
  Q_PROPERTY(QString noticeKind READ noticeKind NOTIFY noticeChanged)
  Q_PROPERTY(int noticeSerial READ noticeSerial NOTIFY noticeChanged)
  Q_PROPERTY(WorkspaceNameDialogState* nameDialog READ nameDialog CONSTANT)
  Q_PROPERTY(QQuickItem* view READ view WRITE setView NOTIFY changed)

 public:
  static void setServices(AccountSelectionServices services);
  static AccountSelectionServices& services();

  explicit AccountSelectionScreenState(QObject* parent = nullptr);
  ~AccountSelectionScreenState() override;

  QVariantList rows() const;
  QVariantList invitations() const;
  QVariantMap resume() const;
  QVariantMap saved() const;
  bool hasWorkspaces() const { return !workspaces_.empty(); }
  QString heading() const;
  QString headingHint() const;
  QString noMatchTitle() const;
  QVariantList segments() const;
  QString search() const { return search_; }
  void setSearch(const QString& text);
  int filter() const { return filter_; }
  void setFilter(int filter);
  bool filtering() const { return !search_.trimmed().isEmpty() || filter_ != 0; }
  QString invitationError() const { return invitationError_; }
  QString email() const { return email_.value_or(QString()); }
  bool busy() const { return actions_->busy(); }
  bool offersSignOut() const { return actions_->hasOnSignOut(); }
  QString notice() const { return notice_; }
  QString noticeKind() const { return noticeKind_; }
  int noticeSerial() const { return noticeSerial_; }
  WorkspaceNameDialogState* nameDialog() const { return nameDialog_; }
  QQuickItem* view() const { return view_; }
  void setView(QQuickItem* view);

  // `initialAccounts`: undefined when the caller loaded nothing, else a list of membership objects.
  Q_INVOKABLE void start(const QVariant& initialAccounts = {}, const QString& initialError = {});
  Q_INVOKABLE void retry();
  Q_INVOKABLE void selectWorkspace(const QString& accountId);
  Q_INVOKABLE void continueSaved();
  Q_INVOKABLE void createWorkspace();
  // A row menu's entry: "rename", "team" or "delete".
  Q_INVOKABLE void menuAction(const QString& accountId, const QString& action);
  Q_INVOKABLE void acceptInvitation(const QString& accountId);
  Q_INVOKABLE void declineInvitation(const QString& accountId);
  Q_INVOKABLE void signInAgain();
  Q_INVOKABLE void dismissNotice();

  // Callbacks a page can be opened with by name (the navigator hands a page plain values only).
  static void registerOnSelected(const QString& name, WorkspacePickerActions::OnSelected f);
  static void registerOnSignOut(const QString& name, WorkspacePickerActions::OnSignOut f);
  // Takes the registered callbacks of these names; an empty or unknown name gives none.
  Q_INVOKABLE void useCallbacks(const QString& onSelected, const QString& onSignOut);

  // The callers' callbacks; a picker opened without them offers no sign-in and moves nowhere.
  void setOnSelected(WorkspacePickerActions::OnSelected f);
  void setOnSignOut(WorkspacePickerActions::OnSignOut f);
  // Tests answer the dialogs and stand in for the team screen.
  void setConfirm(std::function<QCoro::Task<bool>(WsConfirm)> confirm) { confirm_ = std::move(confirm); }
  void setOpenTeam(std::function<QCoro::Task<void>()> open) { openTeam_ = std::move(open); }

  WorkspacePickerActions& actions() { return *actions_; }
  std::optional<AccountMembership> workspace(const QString& accountId) const;
  std::optional<AccountMembership> invitation(const QString& accountId) const;
  std::optional<AccountMembership> resumeMembership() const;
  std::optional<AccountMembership> savedMembership() const { return saved_; }
  // The workspaces under the toolbar, in the order shown.
  std::vector<AccountMembership> listed() const;
  QCoro::Task<void> fullLoad();

 Q_SIGNALS:
  void changed();
  void busyChanged();
  void noticeChanged();

 private:
  QCoro::Task<void> sessionSnapshot();
  QCoro::Task<void> loadOpenedAt();
  QCoro::Task<void> invitationsOnly();
  void showNotice(const QString& text, const QString& kind);
  void launch(QCoro::Task<bool> action);
  std::optional<QDateTime> openedAt(const QString& accountId) const;
  // How many listed workspaces share each name key; counted once per list, not once per row.
  QHash<QString, int> nameCounts() const;
  QVariantList menuOf(const AccountMembership& m) const;
  QVariantMap rowOf(const AccountMembership& m, const QHash<QString, int>& nameCounts) const;
  QVariantMap cardOf(const AccountMembership& m) const;

  std::vector<AccountMembership> workspaces_;
  std::vector<AccountMembership> invitations_;
  std::optional<AccountMembership> saved_;
  std::optional<QString> email_;
  QMap<QString, QDateTime> openedAt_;
  QString invitationError_;
  QString search_;
  int filter_ = 0;
  QString notice_;
  QString noticeKind_;
  int noticeSerial_ = 0;
  QPointer<QQuickItem> view_;
  WorkspaceNameDialogState* nameDialog_ = nullptr;
  std::function<QCoro::Task<bool>(WsConfirm)> confirm_;
  std::function<QCoro::Task<void>()> openTeam_;
  std::unique_ptr<WorkspacePickerActions> actions_;
};
