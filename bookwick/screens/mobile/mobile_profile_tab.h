#pragma once
// The phone's profile tab: who is signed in, the verification reminder, the active company and each
// company's business type, the workspace card with its actions, the actions card (font size, sample
// company, deleting a company's cloud data, signed-in devices, logout) and the account cards. It loads the
// user, the membership and the companies (from the cloud when it opens), publishes the company list and
// the selection app-wide, and runs every action; the view lays out what it decides.
#include "models/user.h"
#include "kits/base/keyed_list_model.h"
#include "kits/base/notify_groups.h"
#include "kits/base/screen_state.h"
#include "screens/mobile/mobile_profile_services.h"
#include "screens/mobile/mobile_profile_texts.h"

#include <QColor>
#include <QHash>
#include <QPointer>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <nlohmann/json.hpp>  // the company rows are held by value
#include <optional>
#include <vector>

// One company of the business-type card; its GUID is its key.
struct ProfileTypeRow {
  QString guid;
  QString name;
  QString typeLabel;
  bool typeSet = false;
  bool tappable = false;
  bool operator==(const ProfileTypeRow&) const = default;
};

class MobileProfileTabState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool pageLoading READ pageLoading NOTIFY userChanged)
  Q_PROPERTY(bool tabVisible READ tabVisible WRITE setTabVisible NOTIFY tabVisibleChanged)
  // Profile card and banner.
  Q_PROPERTY(QString initials READ initials NOTIFY userChanged)
  Q_PROPERTY(QString displayName READ displayName NOTIFY userChanged)
  Q_PROPERTY(QString email READ email NOTIFY userChanged)
  Q_PROPERTY(bool verified READ verified NOTIFY userChanged)
  Q_PROPERTY(QString pillText READ pillText NOTIFY userChanged)
  Q_PROPERTY(QColor pillColor READ pillColor NOTIFY userChanged)
  Q_PROPERTY(bool showsBanner READ showsBanner NOTIFY userChanged)
  Q_PROPERTY(bool demoViewer READ demoViewer NOTIFY userChanged)
  // Actions card: {key, label, subtitle, icon, color, labelColor, enabled, loading, tappable}.
  Q_PROPERTY(KeyedListModelBase* actionRows READ actionRows CONSTANT)
  // Company card.
  Q_PROPERTY(bool noCompanies READ noCompanies NOTIFY companyChanged)
  Q_PROPERTY(QString noCompaniesText READ noCompaniesText NOTIFY companyChanged)
  Q_PROPERTY(QString companyName READ companyName NOTIFY companyChanged)
  Q_PROPERTY(QString companyAddress READ companyAddress NOTIFY companyChanged)
  // Business-type card: rows {guid, name, typeLabel, typeSet, tappable}.
  Q_PROPERTY(bool hasTypeable READ hasTypeable NOTIFY companyChanged)
  Q_PROPERTY(bool typesExpanded READ typesExpanded NOTIFY companyChanged)
  Q_PROPERTY(bool typesLoading READ typesLoading NOTIFY companyChanged)
  Q_PROPERTY(QString typesPillText READ typesPillText NOTIFY companyChanged)
  Q_PROPERTY(QColor typesPillColor READ typesPillColor NOTIFY companyChanged)
  Q_PROPERTY(KeyedListModelBase* typeRows READ typeRowsModel CONSTANT)
  // Workspace card.
  Q_PROPERTY(QString workspaceName READ workspaceName NOTIFY workspaceChanged)
  Q_PROPERTY(QString workspaceRoleLine READ workspaceRoleLine NOTIFY workspaceChanged)
  Q_PROPERTY(QString workspaceAccessLine READ workspaceAccessLine NOTIFY workspaceChanged)
  Q_PROPERTY(bool renaming READ renaming NOTIFY workspaceChanged)
  Q_PROPERTY(QString version READ version CONSTANT)
  // The notice on screen: its text, whether it reports an error, and a serial that restarts it.
  Q_PROPERTY(QString notice READ notice NOTIFY noticeChanged)
  Q_PROPERTY(bool noticeError READ noticeError NOTIFY noticeChanged)
  Q_PROPERTY(bool noticePlain READ noticePlain NOTIFY noticeChanged)
  Q_PROPERTY(int noticeSerial READ noticeSerial NOTIFY noticeChanged)
  Q_PROPERTY(QColor noticeColor READ noticeColor NOTIFY noticeChanged)

 public:
  static inline const QString kVersion = QStringLiteral("v1.0.4");

  explicit MobileProfileTabState(QObject* parent = nullptr);
  ~MobileProfileTabState() override;
  void setServices(MobileProfileServicesPtr services);
  MobileProfileServices& services() const { return *services_; }

  bool pageLoading() const { return pageLoading_; }
  bool tabVisible() const { return tabVisible_; }
  void setTabVisible(bool visible);
  QString initials() const;
  QString displayName() const;
  QString email() const;
  bool verified() const { return user_ && user_->isVerified; }
  QString pillText() const;
  QColor pillColor() const;
  bool showsBanner() const { return user_ && !user_->isVerified; }
  bool demoViewer() const;
  KeyedListModel<profile_tab::ActionRow>* actionRows() const { return actionRows_; }
  std::vector<profile_tab::ActionRow> actions() const;
  bool noCompanies() const { return rows_.isEmpty(); }
  QString noCompaniesText() const;
  QString companyName() const;
  QString companyAddress() const;
  bool hasTypeable() const { return !typeable().isEmpty(); }
  bool typesExpanded() const { return typesExpanded_; }
  bool typesLoading() const { return typesLoading_; }
  QString typesPillText() const;
  QColor typesPillColor() const;
  std::vector<ProfileTypeRow> typeRows() const;
  KeyedListModel<ProfileTypeRow>* typeRowsModel() const { return typeRowsModel_; }
  QString workspaceName() const;
  QString workspaceRoleLine() const;
  QString workspaceAccessLine() const;
  bool renaming() const { return renaming_; }
  QString version() const { return kVersion; }
  QString notice() const { return notice_; }
  bool noticeError() const { return noticeError_; }
  bool noticePlain() const { return noticePlain_; }
  int noticeSerial() const { return noticeSerial_; }
  QColor noticeColor() const;

  // What the tab holds, for tests.
  const std::optional<User>& user() const { return user_; }
  const std::optional<AccountMembership>& membership() const { return membership_; }
  std::optional<AccountMembership> shownMembership() const;
  int workspaceCount() const { return workspaceCount_; }
  const QList<Json>& companyRows() const { return rows_; }
  QString selectedGuid() const { return selectedGuid_; }
  const std::optional<QString>& listError() const { return listError_; }
  const QHash<QString, std::optional<CompanyType>>& companyTypes() const { return types_; }
  bool deleting() const { return deleting_; }
  bool typesPending() const { return typesPending_; }
  // The rows the picker and the business-type card work on: all but the sample companies.
  QList<Json> typeable() const;

  Q_INVOKABLE void start();
  Q_INVOKABLE void tapAction(const QString& key);
  Q_INVOKABLE void verifyEmail();
  Q_INVOKABLE void openCompanyPicker();
  Q_INVOKABLE void toggleTypes();
  Q_INVOKABLE void pickType(const QString& guid);
  Q_INVOKABLE void openWorkspaceActions();
  Q_INVOKABLE void openDeleteAccount();
  Q_INVOKABLE void companiesFetched();
  Q_INVOKABLE void dismissNotice();

  QCoro::Task<void> loadData();
  QCoro::Task<void> loadAccount();
  QCoro::Task<void> loadCompanies(bool refreshFromCloud = false);
  QCoro::Task<void> loadCompanyTypes();
  QCoro::Task<void> handleLogout();
  QCoro::Task<void> deleteCompanyData();
  QCoro::Task<void> openDemoPicker();
  QCoro::Task<void> showFontSizePicker();
  QCoro::Task<void> showCompanyPicker();
  QCoro::Task<void> selectCompany(Json row);
  QCoro::Task<void> pickBusinessType(QString guid, QString name, std::optional<CompanyType> current);
  QCoro::Task<void> showWorkspaceActionsSheet();
  QCoro::Task<void> switchAccount();
  QCoro::Task<void> renameWorkspace(AccountMembership m);
  QCoro::Task<void> manageAccount();
  QCoro::Task<void> deleteWorkspace(AccountMembership m);
  // The danger dialog: true only when confirmed.
  QCoro::Task<bool> showDangerDialog(QString message, QString confirmLabel, QString title);
  void showSnack(const QString& message, bool error);

  // The picker's two actions are registered under these names (the navigator hands pages plain values).
  static inline const QString kPickerChosen = QStringLiteral("mobileProfile.chosen");
  static inline const QString kPickerSignOut = QStringLiteral("mobileProfile.signOut");

 Q_SIGNALS:
  void changed();
  // The signed-in user's card.
  void userChanged();
  // The company card and its voucher types.
  void companyChanged();
  // The workspace card.
  void workspaceChanged();
  void noticeChanged();
  void tabVisibleChanged();

 private:
  void loadCompanyTypesIfShown();
  void showPlain(const QString& message);
  void publishCompanies(const QList<Json>& rows);
  QCoro::Task<void> openPicker(std::vector<AccountMembership> list, QString error);
  static QString text(const Json& row, const char* key);

  MobileProfileServicesPtr services_;
  bool started_ = false;
  bool pageLoading_ = true;
  bool tabVisible_ = true;
  std::optional<User> user_;
  std::optional<AccountMembership> membership_;
  int workspaceCount_ = 0;
  QList<Json> rows_;
  std::optional<Json> selectedRow_;
  QString selectedGuid_;
  std::optional<QString> listError_;
  bool deleting_ = false;
  bool renaming_ = false;
  bool typesPending_ = false;
  QHash<QString, std::optional<CompanyType>> types_;
  bool typesLoading_ = true;
  bool typesExpanded_ = false;
  QString notice_;
  bool noticeError_ = false;
  bool noticePlain_ = false;
  int noticeSerial_ = 0;
  KeyedListModel<ProfileTypeRow>* typeRowsModel_ = nullptr;
  KeyedListModel<profile_tab::ActionRow>* actionRows_ = nullptr;
  NotifyGroups groups_{&MobileProfileTabState::userChanged, &MobileProfileTabState::companyChanged,
                       &MobileProfileTabState::workspaceChanged};
};
