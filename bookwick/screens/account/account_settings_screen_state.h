#pragma once
// "Team & roles": the members of the selected workspace as the viewer may see and change them. The
// rules live in TeamRows; this state loads the members, runs the invite, edit, resend, copy and remove
// flows against the cloud, and turns the rules into what the page shows.
#include "models/account_model.h"
#include "kits/workspace/ws_segment.h"
#include "screens/account/member_access_host.h"
#include "kits/base/keyed_list_model.h"
#include "kits/base/screen_state.h"

#include <QStringList>
#include <QVariantList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class AccountService;

// A member as the list shows them: chips are {label, fill, ink}, menu entries {label, action, icon,
// destructive}; the e-mail is the row's key.
struct TeamMemberRow {
  QString email;
  QVariantList chips;
  QString meta;
  QVariantList menu;
  bool tappable = false;
  bool notice = false;
  QString trailing;
  bool operator==(const TeamMemberRow&) const = default;
};
using TeamMemberModel = KeyedListModel<TeamMemberRow>;

// What the team screen calls outside itself; each member's own body is the program's own (over the
// account service, with the system clipboard), and a test derives and overrides what it substitutes.
class AccountSettingsServices {
 public:
  // Over the signed-in account service.
  AccountSettingsServices() = default;
  // Over `service` (which must outlive the screen).
  explicit AccountSettingsServices(AccountService& service) : accounts_(&service) {}
  virtual ~AccountSettingsServices() = default;
  AccountSettingsServices(const AccountSettingsServices&) = delete;
  AccountSettingsServices& operator=(const AccountSettingsServices&) = delete;

  virtual QCoro::Task<std::optional<AccountMembership>> viewer();
  virtual QCoro::Task<std::vector<AccountMember>> listMembers();
  virtual QString restrictionMessage(const QString& action) const;
  virtual QCoro::Task<std::optional<AccountMember>> inviteMember(QString email, QString role,
                                                                 AccountMembership::Permissions permissions);
  virtual QCoro::Task<std::optional<AccountMember>> resendInvitation(QString email);
  virtual QCoro::Task<void> removeMember(QString email);
  virtual void copyText(const QString& text);

 private:
  AccountService& accounts() const;

  AccountService* accounts_ = nullptr;  // none: AccountService::instance()
};

using AccountSettingsServicesPtr = std::shared_ptr<AccountSettingsServices>;

// One role the team page explains; its label is its key.
struct RoleGuideRow {
  QString label;
  QString icon;
  QString description;
  bool operator==(const RoleGuideRow&) const = default;
};

class AccountSettingsScreenState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool hasWorkspace READ hasWorkspace NOTIFY frameChanged)
  Q_PROPERTY(bool mayManage READ mayManage NOTIFY frameChanged)
  Q_PROPERTY(bool busy READ busy NOTIFY frameChanged)
  Q_PROPERTY(QString identity READ identity NOTIFY frameChanged)
  Q_PROPERTY(QString eyebrow READ eyebrow NOTIFY frameChanged)
  Q_PROPERTY(QString restriction READ restriction NOTIFY frameChanged)
  Q_PROPERTY(KeyedListModelBase* segments READ segmentsModel CONSTANT)
  Q_PROPERTY(QAbstractItemModel* memberRows READ memberRows CONSTANT)
  // The members section, or in its place the progress of the first load (a reload keeps the list shown,
  // so its rows and an open row menu stay).
  Q_PROPERTY(bool showsMembers READ showsMembers NOTIFY listChanged)
  Q_PROPERTY(bool showsProgress READ showsProgress NOTIFY listChanged)
  // Nobody to list: the empty card shows instead.
  Q_PROPERTY(bool listsNobody READ listsNobody NOTIFY listChanged)
  Q_PROPERTY(QString search READ search WRITE setSearch NOTIFY listChanged)
  Q_PROPERTY(int filter READ filter WRITE setFilter NOTIFY listChanged)
  Q_PROPERTY(bool hasMembers READ hasMembers NOTIFY listChanged)
  Q_PROPERTY(bool anyMenu READ anyMenu NOTIFY listChanged)
  // The view's phone layout is in use: the texts below follow it.
  Q_PROPERTY(bool narrow READ narrow WRITE setNarrow NOTIFY frameChanged)
  Q_PROPERTY(QString title READ title NOTIFY frameChanged)
  Q_PROPERTY(QString subtitle READ subtitle NOTIFY frameChanged)
  Q_PROPERTY(QString heading READ heading NOTIFY listChanged)
  Q_PROPERTY(QString headingTrailing READ headingTrailing NOTIFY listChanged)
  Q_PROPERTY(QString actionLabel READ actionLabel NOTIFY frameChanged)
  Q_PROPERTY(QString messageTitle READ messageTitle NOTIFY frameChanged)
  Q_PROPERTY(QString messageBody READ messageBody NOTIFY frameChanged)
  Q_PROPERTY(QString emptyTitle READ emptyTitle NOTIFY listChanged)
  Q_PROPERTY(QString emptyBody READ emptyBody NOTIFY listChanged)
  Q_PROPERTY(KeyedListModelBase* roleGuide READ roleGuideModel CONSTANT)
  Q_PROPERTY(QString roleGuideSubtitle READ roleGuideSubtitle CONSTANT)
  Q_PROPERTY(QString snackText READ snackText NOTIFY snackChanged)
  Q_PROPERTY(bool snackError READ snackError NOTIFY snackChanged)

 public:
  // The one role the dialog offers on this screen.
  static std::vector<WsChoice> offeredRoles();

  explicit AccountSettingsScreenState(QObject* parent = nullptr);

  // Everything the screen calls outside itself; the shared AccountService's until given others. Its
  // dialogs open through the dialog host (ScreenState::dialogs()).
  void setServices(AccountSettingsServicesPtr services) { services_ = std::move(services); }
  AccountSettingsServices& services() const { return *services_; }
  bool hasWorkspace() const { return viewer_.has_value(); }
  bool mayManage() const { return viewer_ && viewer_->canManageMembers(); }
  bool busy() const { return busy_; }
  QString identity() const { return viewer_ ? viewer_->userEmail : QString(); }
  QString eyebrow() const;
  QString restriction() const;
  // Everyone, Active, Invited with their counts.
  const KeyedListModel<WsSegment>& segments() const { return *segments_; }
  KeyedListModelBase* segmentsModel() const { return segments_; }
  TeamMemberModel* memberRows() const { return rows_; }
  bool showsMembers() const { return mayManage() && !(loading() && !listed_); }
  bool showsProgress() const { return mayManage() && loading() && !listed_; }
  bool listsNobody() const { return rows_->count() == 0; }
  QString search() const { return search_; }
  void setSearch(const QString& text);
  int filter() const { return filter_; }
  void setFilter(int index);
  bool hasMembers() const { return !members_.empty(); }
  bool anyMenu() const;
  std::vector<RoleGuideRow> roleGuide() const;
  KeyedListModel<RoleGuideRow>* roleGuideModel() const { return roleGuideModel_; }
  QString roleGuideSubtitle() const;
  QString snackText() const { return snackText_; }
  bool snackError() const { return snackError_; }
  bool narrow() const { return narrow_; }
  void setNarrow(bool narrow);
  QString title() const;
  QString subtitle() const;
  QString heading() const;
  // Beside the heading when wide, while some row has a menu.
  QString headingTrailing() const;
  // The main action's label; none while it is not offered (narrow, it waits for the list).
  QString actionLabel() const;
  // The card shown in place of the list without a workspace or to a viewer who may not manage.
  QString messageTitle() const;
  QString messageBody() const;
  // The card shown when the list shows no one: nobody invited yet, or nobody matches.
  QString emptyTitle() const;
  QString emptyBody() const;

  Q_INVOKABLE void start();
  // "Invite member".
  Q_INVOKABLE void invite();
  // A row's menu entry, tap or notice button: "edit", "resend", "remove" or "copy" for the member.
  Q_INVOKABLE void act(const QString& email, const QString& action);

  // The flows themselves, awaited by tests; each does nothing while another change runs.
  QCoro::Task<void> inviteFlow();
  QCoro::Task<void> editFlow(QString email);
  QCoro::Task<void> resendFlow(QString email);
  QCoro::Task<void> removeFlow(QString email);
  void copyInvite(const QString& email);
  QCoro::Task<void> load();

 Q_SIGNALS:
  // Something moved: the parts whose values read otherwise are told (tell()).
  void changed();
  // The page's frame: who looks, what they may do, the titles and the message card.
  void frameChanged();
  // The list's toolbar, heading and empty card.
  void listChanged();
  void snackChanged();

 protected:
  // A failed read keeps the list it showed and says why in the snack: the fetch gives the sentence as
  // {"failure": ...}, never a failed status.
  QCoro::Task<Json> fetch() override;
  bool acceptReply(const Json& reply) override;
  void statusSettled() override;

 private:
  QCoro::Task<void> save(MemberAccessResult result, bool editing);
  // The screen busy while `call` (a callable giving a QCoro::Task<std::optional<AccountMember>>) runs and the
  // list loaded again after it; `notice` words the outcome from what the call returned, and a failure shows
  // as an error about `whileDoing`.
  template <typename Call>
  QCoro::Task<void> callThenReload(Call call, QString whileDoing,
                                   std::function<QString(const std::optional<AccountMember>&)> notice);
  std::optional<AccountMember> memberNamed(const QString& email) const;
  QString workspaceName() const;
  void setBusy(bool busy);
  void inform(const QString& text) { snack(text, false); }
  void fail(const QString& text) { snack(text, true); }
  void snack(const QString& text, bool error);
  void reportUnsentInvites() const;
  // The list model takes the rows the members, the search, the filter and the theme give now.
  void refreshRows();
  void tell();

  AccountSettingsServicesPtr services_;
  std::optional<AccountMembership> viewer_;
  std::vector<AccountMember> members_;
  // A member list was loaded for this screen.
  bool listed_ = false;
  // What the running read found, kept for its reply check, and the outcome the settled status tells.
  std::vector<AccountMember> readMembers_;
  bool readListed_ = false;
  std::optional<QString> settledFailure_;
  bool settledRead_ = false;
  TeamMemberModel* rows_;
  QString search_;
  int filter_ = 0;
  bool narrow_ = false;
  bool busy_ = false;
  QString snackText_;
  bool snackError_ = false;
  KeyedListModel<RoleGuideRow>* roleGuideModel_ = nullptr;
  KeyedListModel<WsSegment>* segments_;
  QVariantList toldFrame_, toldList_;
};
