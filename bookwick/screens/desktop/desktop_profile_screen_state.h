#pragma once
// The desktop "Profile" page: the signed-in user, the selected workspace and its team, the user's
// workspaces, each company's business type, and signing out. It loads the user, the members, the
// workspaces and the companies side by side when it starts, reloads the companies whenever the company
// list or a company's type changes, and redraws whenever another workspace is selected. Texts and tones
// are decided here; the view lays them out.
#include "desktop_profile_services.h"
#include "desktop_pill.h"
#include "kits/desktop/d_table_column.h"
#include "kits/workspace/ws_choice.h"
#include "models/user.h"
#include "kits/base/keyed_list_model.h"
#include "kits/base/screen_state.h"

#include <QColor>
#include <QHash>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <optional>
#include <vector>

// One member in the team table; the e-mail is the key.
struct ProfileMemberRow {
  QString email;
  QString initial;
  QString handle;
  QString role;
  QString status;
  QColor statusFill;
  QColor statusInk;
  bool menuMark = false;
  bool operator==(const ProfileMemberRow&) const = default;
};

// One of the first companies in the business-type card.
struct ProfileCompanyRow {
  QString guid;
  QString name;
  QString typeLabel;  // the type's label, or "Set type"
  bool typeSet = false;
  QColor chipFill;
  QColor chipInk;
  bool operator==(const ProfileCompanyRow&) const = default;
};

// One of the user's workspaces; the current one takes no taps.
struct ProfileWorkspaceRow {
  QString accountId;
  QString name;
  QString meta;
  bool current = false;
  bool operator==(const ProfileWorkspaceRow&) const = default;
};

// One line of the account-and-security card; its label is its key.
struct ProfileSecurityRow {
  QString icon;
  QString label;
  QString value;
  QString trailing;
  QColor trailingColor;
  bool operator==(const ProfileSecurityRow&) const = default;
};

// One fact under the hero card's name; its label is its key.
struct ProfileFact {
  QString label;
  QString value;
  bool operator==(const ProfileFact&) const = default;
};

class DesktopProfileScreenState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  // The widths the view lays out at, which choose its columns.
  // Each has its own signal: the cards' widths follow the columns, and the team card's width must not
  // stir the page's other bindings.
  Q_PROPERTY(qreal pageWidth READ pageWidth WRITE setPageWidth NOTIFY pageWidthChanged)
  Q_PROPERTY(qreal teamWidth READ teamWidth WRITE setTeamWidth NOTIFY teamWidthChanged)
  Q_PROPERTY(bool twoColumns READ twoColumns NOTIFY pageWidthChanged)
  // Hero card.
  Q_PROPERTY(QString initials READ initials NOTIFY heroChanged)
  Q_PROPERTY(QString displayName READ displayName NOTIFY heroChanged)
  Q_PROPERTY(QString email READ email NOTIFY heroChanged)
  Q_PROPERTY(DesktopPill verifiedPill READ verifiedPill NOTIFY heroChanged)
  Q_PROPERTY(DesktopPill rolePill READ rolePill NOTIFY heroChanged)
  Q_PROPERTY(KeyedListModelBase* facts READ factsModel CONSTANT)
  // Current-workspace card.
  Q_PROPERTY(QString workspaceName READ workspaceName NOTIFY workspaceChanged)
  Q_PROPERTY(QString workspaceCreated READ workspaceCreated NOTIFY workspaceChanged)
  Q_PROPERTY(QStringList accessClauses READ accessClauses NOTIFY workspaceChanged)
  Q_PROPERTY(QString accessNote READ accessNote NOTIFY workspaceChanged)
  Q_PROPERTY(bool showsWorkspaceSettings READ showsWorkspaceSettings NOTIFY workspaceChanged)
  // Team card.
  Q_PROPERTY(bool showsTeam READ showsTeam NOTIFY teamChanged)
  Q_PROPERTY(TeamMode teamMode READ teamMode NOTIFY teamChanged)
  Q_PROPERTY(QString teamError READ teamError NOTIFY teamChanged)
  // Member, (Email from a card 820 wide,) Role, Status.
  Q_PROPERTY(KeyedListModelBase* teamColumns READ teamColumnsModel CONSTANT)
  Q_PROPERTY(KeyedListModelBase* memberRows READ memberRows CONSTANT)
  // Account-and-security card: {icon, label, value, trailing, trailingColor}.
  Q_PROPERTY(KeyedListModelBase* securityRows READ securityRowsModel CONSTANT)
  // Business-type card.
  Q_PROPERTY(bool showsTypes READ showsTypes NOTIFY typesChanged)
  Q_PROPERTY(DesktopPill typesPill READ typesPill NOTIFY typesChanged)
  Q_PROPERTY(bool noCompanies READ noCompanies NOTIFY typesChanged)
  Q_PROPERTY(KeyedListModelBase* companyRows READ companyRows CONSTANT)
  // Workspaces card.
  Q_PROPERTY(QString workspaceCount READ workspaceCount NOTIFY workspacesChanged)
  Q_PROPERTY(QString workspacesNote READ workspacesNote NOTIFY workspacesChanged)
  Q_PROPERTY(KeyedListModelBase* workspaceRows READ workspaceRows CONSTANT)
  Q_PROPERTY(bool signingOut READ signingOut NOTIFY workspacesChanged)

 public:
  // What the team card shows: its read running, its failure, no members, or the table.
  enum class TeamMode { Loading, Error, Empty, Table };
  Q_ENUM(TeamMode)

  // The business-type card lists this many companies; its count covers them all.
  static constexpr int kTypeRows = 5;

  explicit DesktopProfileScreenState(QObject* parent = nullptr);

  void setServices(DesktopProfileServicesPtr services);
  DesktopProfileServices& services();

  qreal pageWidth() const { return pageWidth_; }
  void setPageWidth(qreal width);
  qreal teamWidth() const { return teamWidth_; }
  void setTeamWidth(qreal width);
  bool twoColumns() const;
  bool teamWide() const;

  QString initials() const;
  QString displayName() const;
  QString email() const;
  DesktopPill verifiedPill() const;
  DesktopPill rolePill() const;
  std::vector<ProfileFact> facts() const;
  KeyedListModel<ProfileFact>* factsModel() const { return factsModel_; }
  QString workspaceName() const;
  QString workspaceCreated() const;
  QStringList accessClauses() const;
  QString accessNote() const;
  bool showsWorkspaceSettings() const;
  bool showsTeam() const;
  TeamMode teamMode() const;
  QString teamError() const { return membersError_.value_or(QString()); }
  std::vector<DTableColumn> teamColumns() const;
  KeyedListModel<DTableColumn>* teamColumnsModel() const { return teamColumns_; }
  KeyedListModel<ProfileMemberRow>* memberRows() const { return memberRows_; }
  std::vector<ProfileSecurityRow> securityRows() const;
  KeyedListModel<ProfileSecurityRow>* securityRowsModel() const { return securityRowsModel_; }
  bool showsTypes() const;
  DesktopPill typesPill() const;
  bool noCompanies() const { return companies_.isEmpty(); }
  KeyedListModel<ProfileCompanyRow>* companyRows() const { return companyRows_; }
  QString workspaceCount() const;
  QString workspacesNote() const;
  KeyedListModel<ProfileWorkspaceRow>* workspaceRows() const { return workspaceRows_; }
  bool signingOut() const { return signingOut_; }

  // What the loads hold, for tests.
  const std::optional<User>& user() const { return user_; }
  bool membersLoaded() const { return membersLoaded_; }
  bool workspacesLoaded() const { return workspacesLoaded_; }
  bool companiesLoaded() const { return companiesLoaded_; }
  int companyCount() const { return companies_.size(); }
  const std::vector<AccountMembership>& workspaces() const { return workspaces_; }
  const QHash<QString, std::optional<CompanyType>>& companyTypes() const { return types_; }
  // The company reads started so far.
  int companyLoads() const { return companyLoads_; }

  // Starts the four loads side by side and follows the company list and the company types.
  Q_INVOKABLE void start();
  Q_INVOKABLE void retryMembers();
  // "Invite member" and the workspace card's menu button: the team page.
  Q_INVOKABLE void openTeam();
  Q_INVOKABLE void switchWorkspace();
  Q_INVOKABLE void pickType(const QString& companyGuid);
  Q_INVOKABLE void chooseWorkspace(const QString& accountId);
  Q_INVOKABLE void signOut();

  QCoro::Task<void> loadUser();
  QCoro::Task<void> loadMembers();
  QCoro::Task<void> loadWorkspaces();
  QCoro::Task<void> loadCompanies();
  QCoro::Task<void> pickTypeFlow(QString companyGuid);
  QCoro::Task<void> chooseWorkspaceFlow(QString accountId);
  QCoro::Task<void> signOutFlow();

 Q_SIGNALS:
  // Something moved: the cards whose values read otherwise are told (tell()).
  void changed();
  // One signal per card: the hero, the workspace, the team, the business types, the user's workspaces.
  void heroChanged();
  void workspaceChanged();
  void teamChanged();
  void typesChanged();
  void workspacesChanged();
  void pageWidthChanged();
  void teamWidthChanged();

 private:
  std::optional<AccountMembership> membership() const;
  void rebuild();
  void tell();
  void rebuildMembers();
  void rebuildCompanies();
  void rebuildWorkspaces();
  DesktopPill pill(const QString& label, const QString& tone, const QString& icon = {}) const;

  DesktopProfileServicesPtr services_;
  bool started_ = false;
  qreal pageWidth_ = 0;
  qreal teamWidth_ = 0;
  KeyedListModel<DTableColumn>* teamColumns_ = DTableColumn::model(this);

  std::optional<User> user_;
  std::vector<AccountMember> members_;
  bool membersLoaded_ = false;
  std::optional<QString> membersError_;
  std::vector<AccountMembership> workspaces_;
  bool workspacesLoaded_ = false;
  struct Company {
    QString guid;
    QString name;
  };
  QList<Company> companies_;
  QHash<QString, std::optional<CompanyType>> types_;
  bool companiesLoaded_ = false;
  int companyLoads_ = 0;
  bool signingOut_ = false;

  KeyedListModel<ProfileMemberRow>* memberRows_;
  KeyedListModel<ProfileCompanyRow>* companyRows_;
  KeyedListModel<ProfileWorkspaceRow>* workspaceRows_;
  KeyedListModel<ProfileSecurityRow>* securityRowsModel_ = nullptr;
  KeyedListModel<ProfileFact>* factsModel_ = nullptr;
  // The business-type dialog's choices, filled when it first opens.
  KeyedListModel<WsChoice>* businessTypes_;
  QVariantList toldHero_, toldWorkspace_, toldTeam_, toldTypes_, toldWorkspaces_;
};
