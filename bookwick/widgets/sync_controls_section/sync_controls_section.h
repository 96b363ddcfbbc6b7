#pragma once
// The sync controls of the desktop sync page: which sync the selected company needs (full, resume, restart,
// incremental) and running it with live progress, why Tally is not ready and a check again, the clean-up
// of vouchers deleted in Tally, the auto-sync switch and interval, and the set-up guide. The section has no
// layout of its own: SyncControlsSection.qml hands its parts (SyncControlsParts) to the page's builder.
#include "sync_controls_services.h"
#include "kits/base/keyed_list_model.h"
#include "kits/base/notify_groups.h"
#include "kits/base/screen_state.h"

#include <QColor>
#include <QList>
#include <QMetaObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <qcoro/qcorotask.h>

namespace sync_controls {

inline constexpr QRgb kBlue = 0xFF1A6FD8;
inline constexpr QRgb kRed = 0xFFE53935;
inline constexpr QRgb kAmber = 0xFFC97A0A;

enum class SyncAction { Full, Resume, Incremental, Restart };

// One offered sync: what its button shows and what it runs.
struct SyncCard {
  QString icon;
  QString title;
  QString subtitle;
  QRgb color = kBlue;
  SyncAction action = SyncAction::Full;
  bool operator==(const SyncCard&) const = default;
};

// The syncs offered for the cloud's state of the company, in order (the first is the primary one).
QList<SyncCard> syncCards(const std::optional<QString>& syncProcess, bool deviceChanged);
// "1 minute" for 1, else the number and " minutes".
QString minutesLabel(int minutes);
int clampMinutes(int minutes);
// The fraction as a whole percentage: "0%" .. "100%" (clamped).
QString percentText(double fraction);
// What a clean-up that removed `deleted` vouchers says.
QString cleanUpMessage(int deleted);

struct AutoSyncFacts {
  bool canSyncData = false;
  bool sampleActive = false;
  bool enabled = false;
  int minutes = 10;
  std::optional<QString> syncProcess;
  QString restriction;  // the role's sentence for "use Auto Sync"
};
QString autoSyncStatusText(const AutoSyncFacts& facts);

// The custom interval as typed: the minutes, or the sentence that keeps the dialog open.
struct CustomMinutes {
  std::optional<int> minutes;
  QString error;
};
CustomMinutes readCustomMinutes(const QString& text);

// The status tag's look for a preflight status code.
struct StatusTagLook {
  QString icon;
  QRgb ink = kRed;
  QRgb ground = 0xFFFDECEA;
};
StatusTagLook statusTagLook(TallySyncPreflightCode code);

}  // namespace sync_controls

// The custom auto-sync interval dialog's form: the digits typed and the error shown under the field.
class CustomAutoSyncForm : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString text READ text WRITE setText NOTIFY changed)
  Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
 public:
  using QObject::QObject;
  QString text() const { return text_; }
  void setText(const QString& text);
  QString errorText() const { return error_; }
  // Checks what was typed: the minutes when they may be saved (the dialog then closes with them), else
  // none with the error shown.
  Q_INVOKABLE QVariant submit();

 Q_SIGNALS:
  void changed();

 private:
  QString text_;
  QString error_;
};

// One sync button; `index` is its card's place, what pressSync takes.
struct SyncButtonRow {
  int index = 0;
  QString title;
  QString subtitle;
  QString icon;
  QColor color;
  bool danger = false;
  bool primary = false;
  bool locked = false;
  bool enabled = false;
  bool busy = false;
  bool operator==(const SyncButtonRow&) const = default;
};

class SyncControlsSectionState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  // Told by group, each only when one of its values moved (`changed` says that something may have).
  Q_PROPERTY(bool canSync READ canSync NOTIFY syncChanged)
  Q_PROPERTY(bool syncing READ syncing NOTIFY syncChanged)
  Q_PROPERTY(QString lockedReason READ syncLockedReason NOTIFY syncChanged)
  // The card's sync buttons (the role "card" is a button's index).
  Q_PROPERTY(KeyedListModelBase* syncButtons READ syncButtonsModel CONSTANT)
  Q_PROPERTY(bool hasProgress READ hasProgress NOTIFY progressChanged)
  Q_PROPERTY(QString progressTitle READ progressTitle NOTIFY progressChanged)
  Q_PROPERTY(QString progressStage READ progressStage NOTIFY progressChanged)
  Q_PROPERTY(double progressFraction READ progressFraction NOTIFY progressChanged)
  Q_PROPERTY(QString progressPercent READ progressPercent NOTIFY progressChanged)
  Q_PROPERTY(bool hasStatus READ hasStatus NOTIFY tallyStatusChanged)
  Q_PROPERTY(QString statusTitle READ statusTitle NOTIFY tallyStatusChanged)
  Q_PROPERTY(QString statusMessage READ statusMessage NOTIFY tallyStatusChanged)
  Q_PROPERTY(QString statusIcon READ statusIcon NOTIFY tallyStatusChanged)
  Q_PROPERTY(QColor statusInk READ statusInk NOTIFY tallyStatusChanged)
  Q_PROPERTY(QColor statusGround READ statusGround NOTIFY tallyStatusChanged)
  Q_PROPERTY(QString cleanUpSubtitle READ cleanUpSubtitle NOTIFY syncChanged)
  // The red of "Restart Full Sync" and "Clean Up", and its pale ground for an icon chip.
  Q_PROPERTY(QColor danger READ danger CONSTANT)
  Q_PROPERTY(QColor dangerTint READ dangerTint CONSTANT)
  Q_PROPERTY(bool autoSyncOn READ autoSyncOn NOTIFY autoSyncChanged)
  Q_PROPERTY(int autoSyncMinutes READ autoSyncMinutes NOTIFY autoSyncChanged)
  Q_PROPERTY(bool autoSyncToggleAvailable READ autoSyncToggleAvailable NOTIFY autoSyncChanged)
  Q_PROPERTY(bool autoSyncChangeable READ autoSyncChangeable NOTIFY autoSyncChanged)
  Q_PROPERTY(QString autoSyncStatusText READ autoSyncStatusText NOTIFY autoSyncChanged)

 public:
  explicit SyncControlsSectionState(QObject* parent = nullptr);
  ~SyncControlsSectionState() override;
  void setServices(SyncControlsServicesPtr services);

  bool canSync() const;
  bool syncing() const { return syncing_; }
  QString syncLockedReason() const;
  QList<sync_controls::SyncCard> syncCards() const;
  QList<SyncButtonRow> syncButtons() const;
  KeyedListModelBase* syncButtonsModel() const { return syncButtons_; }
  bool hasProgress() const { return progress_.has_value(); }
  QString progressTitle() const;
  QString progressStage() const;
  double progressFraction() const { return progress_ ? progress_->fraction : 0.0; }
  QString progressPercent() const { return sync_controls::percentText(progressFraction()); }
  bool hasStatus() const;
  QString statusTitle() const;
  QString statusMessage() const;
  QString statusIcon() const;
  QColor statusInk() const;
  QColor statusGround() const;
  QString cleanUpSubtitle() const;
  static QColor danger() { return QColor::fromRgba(sync_controls::kRed); }
  static QColor dangerTint() { return QColor::fromRgba(0x24E53935); }
  // The red as text: darker on the light surface, lighter on the dark one, so it reads at 4.5:1.
  Q_INVOKABLE QColor dangerInkFor(bool dark) const { return QColor::fromRgba(dark ? 0xFFFF8A80 : 0xFFC62828); }
  bool autoSyncOn() const;
  int autoSyncMinutes() const;
  bool autoSyncToggleAvailable() const;
  bool autoSyncChangeable() const;
  QString autoSyncStatusText() const;
  const std::optional<QString>& syncProcess() const { return syncProcess_; }
  bool deviceChanged() const { return deviceChanged_; }

  // The view's start: shown, the listeners, the cloud state and auto-sync's settings read without waiting.
  Q_INVOKABLE void start();
  // The view's presses; each does nothing while it may not run.
  Q_INVOKABLE void pressSync(int index);
  Q_INVOKABLE void pressCleanUp();
  Q_INVOKABLE void checkTallyAgain();
  Q_INVOKABLE void openSetupGuide();
  Q_INVOKABLE void toggleAutoSync(bool on);
  Q_INVOKABLE void changeAutoSyncInterval(const QVariant& minutes);

  // The flows, public so that a test awaits them.
  QCoro::Task<void> loadState();
  QCoro::Task<void> runAction(sync_controls::SyncAction action);
  QCoro::Task<void> syncAllData();
  QCoro::Task<void> resumeSync();
  QCoro::Task<void> syncIncrementalData();
  QCoro::Task<void> restartFullSync();
  QCoro::Task<void> removeDeletedVoucherData();
  QCoro::Task<void> checkTallyAgainFlow();
  QCoro::Task<void> toggleAutoSyncFlow(bool on);
  QCoro::Task<void> changeAutoSyncIntervalFlow(std::optional<int> minutes);
  QCoro::Task<void> saveAutoSyncInterval(int minutes);
  QCoro::Task<void> promptCustomAutoSyncInterval();
  QCoro::Task<void> openSetupGuideFlow();

 Q_SIGNALS:
  void syncChanged();
  void progressChanged();
  void tallyStatusChanged();
  void autoSyncChanged();
  void changed();

 private:
  struct Progress {
    QString title;
    QString stage;
    double fraction = 0.0;
  };
  static void errorSnackIfShown(QPointer<ScreenState> self, SyncControlsSectionState* me, const QString& text);
  // `action(progress)` gives the run's task.
  template <typename Action>
  QCoro::Task<void> runSync(Action action, QString successMessage, QString title, QString initialStage,
                            std::function<std::optional<QString>()> refusal = {},
                            std::function<std::optional<QString>()> successMsgBuilder = {});
  void follow();
  void snack(const QString& text);
  void showErrorSnack(const QString& text);
  bool sampleActive() const;
  bool canSyncData() const;
  QString restriction(const QString& action) const;

  SyncControlsServicesPtr services_;
  bool syncing_ = false;
  std::optional<Progress> progress_;
  std::optional<QString> syncProcess_;
  bool deviceChanged_ = false;
  bool started_ = false;
  quint64 stateLoads_ = 0;
  QList<QMetaObject::Connection> follows_;
  KeyedListModel<SyncButtonRow>* syncButtons_;
  NotifyGroups groups_{&SyncControlsSectionState::syncChanged, &SyncControlsSectionState::progressChanged,
                       &SyncControlsSectionState::tallyStatusChanged, &SyncControlsSectionState::autoSyncChanged};
};
