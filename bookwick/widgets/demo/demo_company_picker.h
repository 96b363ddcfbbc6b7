#pragma once
// The sample-company picker: each sample with its readiness on the server, opening one, and leaving demo
// mode. The sheet closes with true only once a sample is really open (or demo mode was left).
#include "kits/base/keyed_list_model.h"
#include "kits/base/screen_state.h"
#include "widgets/demo/demo_views_services.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

class DialogHost;

namespace demo_picker {
// A tile's voucher count: the number below 1000, then thousands with one decimal below 10000, none above.
QString compactCount(qint64 count);
// The amber strip's sentence while some samples are still being prepared.
QString preparingText(const DemoStatus& status);
inline const QString kNotOpened = QStringLiteral("Sample books can’t be opened in this app yet.");
}  // namespace demo_picker

// One sample company's tile.
struct DemoCompanyTile {
  QString guid;
  QString segment;
  QString name;
  QString summary;
  QStringList stats;
  bool ready = false;
  bool open = false;
  bool opening = false;
  bool tappable = false;
  QString accessibleName;
  bool operator==(const DemoCompanyTile&) const = default;
};

class DemoCompanyPickerState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString intro READ intro CONSTANT)
  Q_PROPERTY(bool preparingVisible READ preparingVisible NOTIFY changed)
  Q_PROPERTY(QString preparingText READ preparingText NOTIFY changed)
  Q_PROPERTY(KeyedListModelBase* tiles READ tilesModel CONSTANT)
  Q_PROPERTY(bool exitVisible READ exitVisible NOTIFY changed)
  Q_PROPERTY(bool leaving READ leaving NOTIFY changed)
  Q_PROPERTY(QString noticeText READ noticeText NOTIFY changed)
  Q_PROPERTY(bool statusLoading READ statusLoading NOTIFY changed)

 public:
  static inline const QString kView = QStringLiteral("qrc:/Velmora/Demo/DemoCompanyPicker.qml");
  // How long after asking for the samples the status is read once more.
  static constexpr std::chrono::milliseconds kSecondRead{6000};

  explicit DemoCompanyPickerState(QObject* parent = nullptr);

  void setServices(DemoViewsServicesPtr services);

  QString intro() const;
  bool preparingVisible() const { return !statusLoading_ && !status_.allReady(); }
  QString preparingText() const { return demo_picker::preparingText(status_); }
  QList<DemoCompanyTile> tiles() const;
  KeyedListModelBase* tilesModel() const { return tiles_; }
  bool exitVisible() const;
  bool leaving() const { return leaving_; }
  QString noticeText() const { return notice_; }
  bool statusLoading() const { return statusLoading_; }
  const DemoStatus& status() const { return status_; }
  QString openingGuid() const { return opening_; }

  Q_INVOKABLE void start();
  Q_INVOKABLE void refresh();
  Q_INVOKABLE void select(const QString& companyGuid);
  Q_INVOKABLE void leave();
  // The sheet went (closed however): every wait that ends after this stops without touching it.
  Q_INVOKABLE void closed() { setShown(false); }

  QCoro::Task<void> refreshStatus();
  QCoro::Task<void> selectFlow(QString companyGuid);
  QCoro::Task<void> leaveFlow();

 Q_SIGNALS:
  void changed();
  // The sheet closes with this answer.
  void closeWith(bool opened);

 private:
  DemoModePort& demoMode() const;
  void setNotice(const QString& text);

  DemoViewsServicesPtr services_;
  DemoStatus status_;
  bool statusLoading_ = true;
  QString opening_;
  bool leaving_ = false;
  bool selecting_ = false;
  QString notice_;
  KeyedListModel<DemoCompanyTile>* tiles_;
};

// Opens the picker as a sheet over the host's page: true when it closed after opening or leaving a sample.
QCoro::Task<bool> showDemoCompanyPicker(DialogHost* host);

// The "Show sample books" button's part: opens the picker and says when a sample was opened or left.
class DemoPickerOpenerState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
 public:
  using ScreenState::ScreenState;
  Q_INVOKABLE void show();
  QCoro::Task<bool> showFlow();
 Q_SIGNALS:
  void picked();

 private:
  QCoro::Task<void> showAndTell();
};
