#pragma once
// The phone step that settles the workspace: pick one (or name the first), answer pending invitations, and
// say who uploads the books from the Tally PC. Continue opens the workspace and leaves the step: into the
// app when it already holds a real company, else to the invitation or the connector step.
#include "mob_step_services.h"
#include "kits/base/keyed_list_model.h"
#include "kits/base/notify_groups.h"
#include "kits/base/one_signal_screen_state.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

class MobileOnboardingFlowState;

// The rows the workspace list shows: all of them when `showAll` or when there are 2 or fewer; else the
// selected one first, then the first other one.
std::vector<AccountMembership> visibleWorkspaceRows(const std::vector<AccountMembership>& accounts,
                                                    const std::optional<QString>& selectedId, bool showAll);

// Leaves the step for the companies the workspace holds: with a real (non-sample) company, makes sure one
// is selected and finishes the flow; without one, goes to the invitation step when someone else uploads,
// else to the connector step.
QCoro::Task<void> continueMobileWorkspaceSetup(QStringList companyGuids, MobileOnboardingFlowState* flow,
                                               bool someoneElseUploads, std::optional<QString> selectedCompanyGuid,
                                               MobStepServicesPtr services);

// Whether every word of the two uploader options' titles and hints fits on one line in half of
// `availableWidth` at `textScale`; when not, the tiles are stacked.
bool uploaderTilesSideBySide(double availableWidth, double textScale);

// One workspace row; the account is its key.
struct MobWorkspaceRow {
  QString accountId;
  QString name;
  QString role;
  QString access;
  bool selected = false;
  bool operator==(const MobWorkspaceRow&) const = default;
};

// One pending invitation; the account is its key.
struct MobInvitationRow {
  QString accountId;
  QString title;
  QString summary;
  bool operator==(const MobInvitationRow&) const = default;
};

// One uploader tile; its value is its key. `label` is what assistive technology reads for it.
struct MobUploaderOptionRow {
  int value = 0;
  QString icon;
  QString title;
  QString hint;
  QString headline;
  bool chosen = false;
  QString label;
  bool operator==(const MobUploaderOptionRow&) const = default;
};

// The card of the chosen uploader answer: its lead, headline and detail.
struct MobUploaderDetail {
  Q_GADGET
  QML_VALUE_TYPE(mobUploaderDetail)
  Q_PROPERTY(QString lead MEMBER lead)
  Q_PROPERTY(QString headline MEMBER headline)
  Q_PROPERTY(QString detail MEMBER detail)

 public:
  QString lead, headline, detail;
  bool operator==(const MobUploaderDetail&) const = default;
};

class MobWorkspaceStepState : public OneSignalScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool busy READ busy NOTIFY listChanged)
  Q_PROPERTY(bool loadingList READ loadingList NOTIFY listChanged)
  Q_PROPERTY(QString error READ error NOTIFY listChanged)
  Q_PROPERTY(bool sessionExpired READ sessionExpired NOTIFY listChanged)
  Q_PROPERTY(bool hasWorkspaces READ hasWorkspaces NOTIFY listChanged)
  Q_PROPERTY(QString heading READ heading NOTIFY listChanged)
  Q_PROPERTY(KeyedListModelBase* rows READ rowsModel CONSTANT)
  Q_PROPERTY(bool hasMore READ hasMore NOTIFY listChanged)
  Q_PROPERTY(QString moreLabel READ moreLabel NOTIFY listChanged)
  Q_PROPERTY(bool showAll READ showAll NOTIFY listChanged)
  Q_PROPERTY(KeyedListModelBase* invitations READ invitationsModel CONSTANT)
  Q_PROPERTY(QString name READ name WRITE setName NOTIFY formChanged)
  Q_PROPERTY(bool canContinue READ canContinue NOTIFY formChanged)
  Q_PROPERTY(int uploader READ uploaderValue NOTIFY formChanged)
  Q_PROPERTY(KeyedListModelBase* options READ optionsModel CONSTANT)
  Q_PROPERTY(MobUploaderDetail detail READ detail NOTIFY formChanged)
  Q_PROPERTY(QString footerLabel READ footerLabel NOTIFY formChanged)
  Q_PROPERTY(double layoutWidth READ layoutWidth WRITE setLayoutWidth NOTIFY layoutChanged)
  Q_PROPERTY(double textScale READ textScale WRITE setTextScale NOTIFY layoutChanged)
  Q_PROPERTY(bool sideBySide READ sideBySide NOTIFY layoutChanged)

 public:
  explicit MobWorkspaceStepState(QObject* parent = nullptr);
  void setServices(MobStepServicesPtr services) { services_ = std::move(services); }

  Q_INVOKABLE void start(QObject* flow);
  Q_INVOKABLE void back();
  Q_INVOKABLE void selectRow(const QString& accountId);
  Q_INVOKABLE void toggleMore();
  Q_INVOKABLE void setUploader(int value);
  Q_INVOKABLE void accept(const QString& accountId);
  Q_INVOKABLE void decline(const QString& accountId);
  Q_INVOKABLE void proceed();
  Q_INVOKABLE void signInAgain();

  QCoro::Task<void> load();
  QCoro::Task<void> acceptFlow(QString accountId);
  QCoro::Task<void> declineFlow(QString accountId);
  QCoro::Task<void> continueFlow();
  QCoro::Task<void> signInAgainFlow();

  bool busy() const { return busy_; }
  bool loadingList() const { return status() == Status::Idle || status() == Status::Loading; }
  QString error() const { return error_; }
  bool sessionExpired() const { return sessionExpired_; }
  bool hasWorkspaces() const { return !accounts_.empty(); }
  QString heading() const;
  // {accountId, name, role, access, selected} of the rows shown.
  std::vector<MobWorkspaceRow> rows() const;
  KeyedListModel<MobWorkspaceRow>* rowsModel() const { return rowsModel_; }
  bool hasMore() const { return accounts_.size() > 2; }
  QString moreLabel() const;
  bool showAll() const { return showAll_; }
  // {accountId, title, summary} per pending invitation.
  std::vector<MobInvitationRow> invitations() const;
  KeyedListModel<MobInvitationRow>* invitationsModel() const { return invitationsModel_; }
  QString name() const { return name_; }
  void setName(const QString& text);
  bool canContinue() const;
  int uploaderValue() const { return uploader_; }
  // The two answers as {value, icon, title, hint, headline, chosen, label}.
  std::vector<MobUploaderOptionRow> options() const;
  KeyedListModel<MobUploaderOptionRow>* optionsModel() const { return optionsModel_; }
  // The chosen answer's card.
  MobUploaderDetail detail() const;
  QString footerLabel() const;
  double layoutWidth() const { return layoutWidth_; }
  void setLayoutWidth(double width);
  double textScale() const { return textScale_; }
  void setTextScale(double scale);
  bool sideBySide() const { return sideBySide_; }
  std::optional<QString> selectedId() const { return selectedId_; }

 Q_SIGNALS:
  // The workspaces read and the list's lines.
  void listChanged();
  // The new workspace's name and who uploads, and the detail.
  void formChanged();
  // The width and text scale the step lays out at.
  void layoutChanged();

 private:
  std::optional<AccountMembership> selected() const;
  void failWith(const std::exception_ptr& failure, const QString& action);
  // Answers an invitation through `call`, busy meanwhile: a failure says it could not `action`; else the
  // workspaces are read again. Whether the answer went through with the step still shown.
  template <typename Call>
  QCoro::Task<bool> answerInvitation(Call call, QString action);
  // The workspace list is the step's read: the accounts, then the invitations (a failed listing shows none).
  QCoro::Task<Json> fetch() override;
  bool acceptReply(const Json& reply) override;
  QString failureText(const std::exception& error) override;
  void relayout();

  MobStepServicesPtr services_ = registeredMobStepServices();
  QPointer<MobileOnboardingFlowState> flow_;
  std::vector<AccountMembership> accounts_;
  std::vector<AccountMembership> invitations_;
  std::optional<QString> selectedId_;
  bool showAll_ = false;
  int uploader_ = 0;
  QString name_ = QStringLiteral("Main workspace");
  std::optional<std::pair<std::vector<AccountMembership>, std::vector<AccountMembership>>> listRead_;
  bool busy_ = false;
  QString error_;
  bool sessionExpired_ = false;
  double layoutWidth_ = 0;
  double textScale_ = 1.0;
  bool sideBySide_ = true;
  KeyedListModel<MobWorkspaceRow>* rowsModel_ = nullptr;
  KeyedListModel<MobInvitationRow>* invitationsModel_ = nullptr;
  KeyedListModel<MobUploaderOptionRow>* optionsModel_ = nullptr;
  NotifyGroups groups_{&MobWorkspaceStepState::listChanged, &MobWorkspaceStepState::formChanged,
                       &MobWorkspaceStepState::layoutChanged};
};
