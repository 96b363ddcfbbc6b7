#pragma once
// The workspace picker: loads the user's workspaces and invitations, keeps the workspace saved on the
// device to fall back on, and decides what the page shows: the one to resume, the searched and
// filtered rows with their chips, meta lines and menus, the invitations, and the notices of the
// actions. Texts and decisions are made here; the page only lays them out.
#include "entity_search/entity_search_text_preparation.h"
#include "models/account_model.h"
#include "screens/account/account_selection_services.h"
#include "screens/account/workspace_name_dialog_state.h"
#include "screens/account/workspace_picker_actions.h"
#include "kits/workspace/ws_segment.h"
#include "kits/base/keyed_list_model.h"
#include "kits/base/screen_state.h"

#include <QColor>
#include <QDateTime>
#include <QHash>
#include <QMap>
#include <QPointer>
#include <QVariantList>
#include <QVariantMap>
#include <memory>
#include <optional>
#include <vector>

// A workspace row of the list, as the page draws it.
struct WorkspaceListRow {
  QString accountId;
  QString name;
  QString subtitle;
  QVariantList chips;  // {label, fill, ink}
  QVariantList menu;   // {action, label, icon, destructive}
  bool muted = false;
  QString initials;
  QColor tintFill;
  QColor tintInk;
  QString roleLabel;
  bool owner = false;
  bool operator==(const WorkspaceListRow&) const = default;
};

// A pending invitation, as its card shows it.
struct InvitationListRow {
  QString accountId;
  QString name;
  QString roleLabel;
  QString meta;
  QString access;
  QString initials;
  bool operator==(const InvitationListRow&) const = default;
};

// A workspace card of the picker: the one to resume, or the one saved on the device (which has no menu).
// `shown` is false when there is none.
struct AccountWorkspaceCard {
  Q_GADGET
  QML_VALUE_TYPE(accountWorkspaceCard)
  Q_PROPERTY(bool shown MEMBER shown)
  Q_PROPERTY(QString id MEMBER id)
  Q_PROPERTY(QString name MEMBER name)
  Q_PROPERTY(QString roleLabel MEMBER roleLabel)
  Q_PROPERTY(QString meta MEMBER meta)
  Q_PROPERTY(QString access MEMBER access)
  Q_PROPERTY(QString initials MEMBER initials)
  Q_PROPERTY(QVariantList menu MEMBER menu)

 public:
  bool shown = false;
  QString id, name, roleLabel, meta, access, initials;
  QVariantList menu;  // the row menu's entries
  bool operator==(const AccountWorkspaceCard&) const = default;
};

class AccountSelectionScreenState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  // Keyed by workspace: a reload changes only the rows that changed.
  Q_PROPERTY(KeyedListModelBase* rows READ rowsModel CONSTANT)
  Q_PROPERTY(KeyedListModelBase* invitations READ invitationsModel CONSTANT)
  Q_PROPERTY(AccountWorkspaceCard resume READ resume NOTIFY changed)
  Q_PROPERTY(AccountWorkspaceCard saved READ saved NOTIFY changed)
  Q_PROPERTY(bool hasWorkspaces READ hasWorkspaces NOTIFY changed)
  Q_PROPERTY(QString heading READ heading NOTIFY listChanged)
  Q_PROPERTY(QString headingHint READ headingHint NOTIFY listChanged)
  Q_PROPERTY(QString noMatchTitle READ noMatchTitle NOTIFY listChanged)
  Q_PROPERTY(KeyedListModelBase* segments READ segmentsModel CONSTANT)
  // The same subsets under the phone's shorter labels.
  Q_PROPERTY(KeyedListModelBase* phoneSegments READ phoneSegmentsModel CONSTANT)
  Q_PROPERTY(QString search READ search WRITE setSearch NOTIFY listChanged)
  Q_PROPERTY(int filter READ filter WRITE setFilter NOTIFY listChanged)
  Q_PROPERTY(bool filtering READ filtering NOTIFY listChanged)
  Q_PROPERTY(QString invitationError READ invitationError NOTIFY changed)
  Q_PROPERTY(QString email READ email NOTIFY changed)
  Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
  Q_PROPERTY(bool offersSignOut READ offersSignOut NOTIFY changed)
  Q_PROPERTY(QString notice READ notice NOTIFY noticeChanged)
  Q_PROPERTY(NoticeKind noticeKind READ noticeKind NOTIFY noticeChanged)
  Q_PROPERTY(int noticeSerial READ noticeSerial NOTIFY noticeChanged)
  Q_PROPERTY(WorkspaceNameDialogState* nameDialog READ nameDialog CONSTANT)

 public:
  // The notice on show: none, a piece of news, or an error.
  enum class NoticeKind { None, Info, Error };
  Q_ENUM(NoticeKind)

  explicit AccountSelectionScreenState(QObject* parent = nullptr);
  ~AccountSelectionScreenState() override;

  // What the picker calls; given before start() (by the screen's registration, or a test).
  void setServices(AccountSelectionServicesPtr services);
  const AccountSelectionServicesPtr& services() const { return services_; }

  KeyedListModelBase* rowsModel() { return &rows_; }
  KeyedListModelBase* invitationsModel() { return &invitationRows_; }
  const KeyedListModel<WorkspaceListRow>& rows() const { return rows_; }
  const KeyedListModel<InvitationListRow>& invitations() const { return invitationRows_; }
  AccountWorkspaceCard resume() const;
  AccountWorkspaceCard saved() const;
  bool hasWorkspaces() const { return !workspaces_.empty(); }
  QString heading() const;
  QString headingHint() const;
  QString noMatchTitle() const;
  // All, Owned by me and Shared, counted over every workspace whatever the search.
  const KeyedListModel<WsSegment>& segments() const { return *segments_; }
  const KeyedListModel<WsSegment>& phoneSegments() const { return *phoneSegments_; }
  KeyedListModelBase* segmentsModel() const { return segments_; }
  KeyedListModelBase* phoneSegmentsModel() const { return phoneSegments_; }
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
  NoticeKind noticeKind() const { return noticeKind_; }
  int noticeSerial() const { return noticeSerial_; }
  WorkspaceNameDialogState* nameDialog() const { return nameDialog_; }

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

  WorkspacePickerActions& actions() { return *actions_; }
  std::optional<AccountMembership> workspace(const QString& accountId) const;
  std::optional<AccountMembership> invitation(const QString& accountId) const;
  std::optional<AccountMembership> resumeMembership() const { return resume_; }
  std::optional<AccountMembership> savedMembership() const { return saved_; }
  // The workspaces under the toolbar, in the order shown.
  const std::vector<AccountMembership>& listed() const { return listed_; }
  QCoro::Task<void> fullLoad();

 Q_SIGNALS:
  void changed();
  // The search or the filter moved: the list and what is said about it (cheaper than changed()).
  void listChanged();
  void busyChanged();
  void noticeChanged();

 protected:
  // Two reads on the machine: the whole list (workspaces and invitations), or only the invitations beside
  // workspaces the opener handed over.
  QCoro::Task<Json> fetch() override;
  bool acceptReply(const Json& reply) override;
  QString failureText(const std::exception& error) override;
  void statusSettled() override { update(); }

 private:
  QCoro::Task<void> sessionSnapshot();
  QCoro::Task<void> loadOpenedAt();
  QCoro::Task<void> invitationsOnly();
  void showNotice(const QString& text, NoticeKind kind);
  // Works out the listed rows and the lists again after any change, then tells the page.
  // Everything again: rows rebuilt, changed() and listChanged().
  void update();
  // The subsets and their counts from the workspaces as they are now.
  void countSegments();
  // Only the list again (search or filter moved): rows picked from those built, listChanged().
  void updateList();
  void pickRows();
  std::vector<AccountMembership> computeListed() const;
  std::optional<AccountMembership> computeResume() const;
  void launch(QCoro::Task<bool> action);
  std::optional<QDateTime> openedAt(const QString& accountId) const;
  // How many listed workspaces share each name key; counted once per list, not once per row.
  QHash<QString, int> nameCounts() const;
  QVariantList menuOf(const AccountMembership& m) const;
  WorkspaceListRow rowOf(const AccountMembership& m, const QHash<QString, int>& nameCounts, bool dark) const;
  AccountWorkspaceCard cardOf(const AccountMembership& m) const;

  std::vector<AccountMembership> workspaces_;
  std::vector<AccountMembership> invitations_;
  std::optional<AccountMembership> saved_;
  std::optional<QString> email_;
  QMap<QString, QDateTime> openedAt_;
  QString invitationError_;
  // The running read: which one, and what it found, kept for its reply check.
  bool invitesOnly_ = false, acceptedWhole_ = false;
  std::vector<AccountMembership> readAccounts_, readInvites_;
  QString readInviteError_;
  std::optional<QString> readFailure_;
  QString search_;
  int filter_ = 0;
  QString notice_;
  NoticeKind noticeKind_ = NoticeKind::None;
  int noticeSerial_ = 0;
  std::vector<AccountMembership> listed_;
  std::optional<AccountMembership> resume_;
  KeyedListModel<WorkspaceListRow> rows_;
  // Each workspace's row as last built, so a keystroke only picks rows; emptied by a full update.
  QHash<QString, WorkspaceListRow> builtRows_;
  // The names' washed texts, kept between keystrokes.
  mutable entity_search::EntitySearchTextPreparation searchTexts_;
  KeyedListModel<InvitationListRow> invitationRows_;
  KeyedListModel<WsSegment>* segments_;
  KeyedListModel<WsSegment>* phoneSegments_;
  AccountSelectionServicesPtr services_ = std::make_shared<AccountSelectionServices>();
  WorkspaceNameDialogState* nameDialog_ = nullptr;
  // What the actions ask of this screen.
  class PickerScreen;
  std::unique_ptr<WorkspacePickerActions> actions_;
};
