#pragma once
// The phone step that invites the person using the Tally PC into the workspace as a Data Operator, tells
// whether each invitation e-mail went out, and shares the connector's set-up steps with them.
#include "mob_step_services.h"
#include "kits/base/keyed_list_model.h"
#include "kits/base/screen_state.h"

#include <QColor>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

class MobileOnboardingFlowState;

// True when `email`, trimmed and lower-cased, is not empty and equals one of the candidates treated alike.
bool isOwnEmail(const QString& email, const std::vector<std::optional<QString>>& candidates);

// Whether a typed address looks like an e-mail: an at sign and a dot, not led by the at sign nor ended by
// the dot.
bool inviteEmailLooksValid(const QString& text);

// One invited person as listed; the e-mail is the key.
struct MobInvitedRow {
  QString email;
  QString line;
  bool operator==(const MobInvitedRow&) const = default;
};

// The card under the invite form: what happens next, toned by how far the emails got.
struct MobHandoverCard {
  Q_GADGET
  QML_VALUE_TYPE(mobHandoverCard)
  Q_PROPERTY(QString tone MEMBER tone)
  Q_PROPERTY(QString icon MEMBER icon)
  Q_PROPERTY(QString text MEMBER text)
  Q_PROPERTY(QColor fill MEMBER fill)
  Q_PROPERTY(QColor edge MEMBER edge)
  Q_PROPERTY(QColor ink MEMBER ink)

 public:
  QString tone;  // "info", "success" or "warning"
  QString icon, text;
  QColor fill, edge, ink;
  bool operator==(const MobHandoverCard&) const = default;
};

// The one role an invite gives, as its card shows it.
struct MobInviteRole {
  Q_GADGET
  QML_VALUE_TYPE(mobInviteRole)
  Q_PROPERTY(QString value MEMBER value)
  Q_PROPERTY(QString label MEMBER label)
  Q_PROPERTY(QString description MEMBER description)
  Q_PROPERTY(QString icon MEMBER icon)
  Q_PROPERTY(bool selected MEMBER selected)

 public:
  QString value, label, description, icon;
  bool selected = false;
  bool operator==(const MobInviteRole&) const = default;
};

class MobInviteTeamStepState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY changed)
  Q_PROPERTY(bool emailLooksValid READ emailLooksValid NOTIFY changed)
  Q_PROPERTY(bool busy READ busy NOTIFY changed)
  Q_PROPERTY(bool formShown READ formShown NOTIFY changed)
  Q_PROPERTY(bool adding READ adding NOTIFY changed)
  Q_PROPERTY(bool hasInvited READ hasInvited NOTIFY changed)
  Q_PROPERTY(QString subtitle READ subtitle NOTIFY changed)
  Q_PROPERTY(QString error READ error NOTIFY changed)
  Q_PROPERTY(QString success READ success NOTIFY changed)
  Q_PROPERTY(KeyedListModelBase* invitedRows READ invitedRowsModel CONSTANT)
  Q_PROPERTY(MobHandoverCard handover READ handover NOTIFY changed)
  Q_PROPERTY(QString sendLabel READ sendLabel NOTIFY changed)
  Q_PROPERTY(MobInviteRole role READ role CONSTANT)

 public:
  // Delivery of an invited e-mail as this visit of the step knows it.
  enum class Delivery { Sent, NotSent, Unknown };

  explicit MobInviteTeamStepState(QObject* parent = nullptr);
  void setServices(MobStepServicesPtr services) { services_ = std::move(services); }

  Q_INVOKABLE void start(QObject* flow);
  Q_INVOKABLE void back();
  Q_INVOKABLE void invite();
  Q_INVOKABLE void selectRole(const QString& value);
  Q_INVOKABLE void addAnother();
  Q_INVOKABLE void cancelAdding();
  Q_INVOKABLE void next();
  Q_INVOKABLE void uploadMyself();
  Q_INVOKABLE void shareSteps();

  QCoro::Task<void> inviteFlow();
  QCoro::Task<void> shareFlow();

  QString email() const { return email_; }
  void setEmail(const QString& text);
  bool emailLooksValid() const { return inviteEmailLooksValid(email_); }
  bool busy() const { return busy_; }
  bool formShown() const { return invited().isEmpty() || adding_; }
  bool adding() const { return adding_; }
  bool hasInvited() const { return !invited().isEmpty(); }
  QString subtitle() const;
  QString error() const { return error_; }
  QString success() const { return success_; }
  // {email, line} per invited e-mail, in invite order.
  std::vector<MobInvitedRow> invitedRows() const;
  KeyedListModel<MobInvitedRow>* invitedRowsModel() const { return invitedRowsModel_; }
  // The hand-over card: {tone: "info" | "success" | "warning", icon, text}.
  MobHandoverCard handover() const;
  QString sendLabel() const;
  MobInviteRole role() const;
  Delivery delivery(const QString& email) const;

 Q_SIGNALS:
  void changed();

 private:
  QStringList invited() const;

  MobStepServicesPtr services_ = registeredMobStepServices();
  QPointer<MobileOnboardingFlowState> flow_;
  QString email_;
  QHash<QString, QString> roles_;
  QHash<QString, bool> sent_;
  QString roleValue_ = QStringLiteral("data_operator");
  bool adding_ = false;
  bool busy_ = false;
  QString error_;
  QString success_;
  KeyedListModel<MobInvitedRow>* invitedRowsModel_ = nullptr;
};
