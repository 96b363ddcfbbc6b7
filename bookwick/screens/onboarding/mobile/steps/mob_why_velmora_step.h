#pragma once
// The reasons-for-joining step: six fixed reasons, any number picked, held on the device when the step is
// left (an empty list for "Skip") and sent after the first sign-in. Reasons held from a visit in the last
// 30 days come back picked unless the person has already picked something.
#include "kits/base/keyed_list_model.h"
#include "kits/base/screen_state.h"

#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

class MobileOnboardingFlowState;

// The step's calls; the program's own hold the reasons on the device through JoinReasonsService, and a
// test derives and overrides what it substitutes.
class MobWhyVelmoraServices {
 public:
  MobWhyVelmoraServices() = default;
  virtual ~MobWhyVelmoraServices() = default;
  MobWhyVelmoraServices(const MobWhyVelmoraServices&) = delete;
  MobWhyVelmoraServices& operator=(const MobWhyVelmoraServices&) = delete;

  virtual QCoro::Task<std::optional<QStringList>> pending();
  virtual QCoro::Task<void> rememberOnDevice(QStringList ids);
};

using MobWhyVelmoraServicesPtr = std::shared_ptr<MobWhyVelmoraServices>;

struct JoinReason {
  QString id;
  QString icon;
  QString title;
  QString subtitle;
  bool picked = false;
  bool operator==(const JoinReason&) const = default;
};

namespace mob_why_velmora {
// The six reasons, in the order they are held and sent.
const std::vector<JoinReason>& reasons();
// The key of a reason's option: "why-velmora-" + id.
QString optionKey(const QString& id);
}  // namespace mob_why_velmora

class MobWhyVelmoraStepState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QObject* flow READ flowObject WRITE setFlow NOTIFY flowChanged)
  Q_PROPERTY(KeyedListModelBase* reasons READ reasonsModel CONSTANT)
  Q_PROPERTY(QString continueLabel READ continueLabel NOTIFY changed)
  Q_PROPERTY(bool canContinue READ canContinue NOTIFY changed)
  Q_PROPERTY(bool saving READ saving NOTIFY changed)
  Q_PROPERTY(bool canGoBack READ canGoBack NOTIFY changed)

 public:
  explicit MobWhyVelmoraStepState(QObject* parent = nullptr);
  void setServices(MobWhyVelmoraServicesPtr services) { services_ = std::move(services); }
  QObject* flowObject() const;
  // Takes the flow's services for this step too.
  void setFlow(QObject* flow);

  // Shows the step and asks, without waiting, for the reasons held before.
  Q_INVOKABLE void start();
  QCoro::Task<void> prePick();

  KeyedListModelBase* reasonsModel() const { return model_; }
  // The picked ids in the reasons' order.
  QStringList picked() const;
  QString continueLabel() const;
  bool canContinue() const { return !picked_.isEmpty() && !saving_; }
  bool saving() const { return saving_; }
  bool canGoBack() const;

  Q_INVOKABLE void toggle(const QString& id);
  Q_INVOKABLE void continueWithPicks();
  Q_INVOKABLE void skip();
  Q_INVOKABLE void back();
  QCoro::Task<void> leave(QStringList ids);

 Q_SIGNALS:
  void flowChanged();
  void changed();

 private:
  void refresh();

  MobWhyVelmoraServicesPtr services_ = std::make_shared<MobWhyVelmoraServices>();
  QPointer<MobileOnboardingFlowState> flow_;
  KeyedListModel<JoinReason>* model_;
  QSet<QString> picked_;
  bool saving_ = false;
};
