#pragma once
// The strip at the top of every page while a newer version is offered, downloading, installing or failed:
// its words and buttons by phase, over the update service's state.
#include "services/app/app_update_state.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <functional>

namespace update_banner {

struct Bar {
  bool shown = false;
  bool failed = false;
  QString title;
  QString message;
  bool buttons = false;      // "Later" and the primary button
  QString primaryLabel;      // "Update now" or "Try again"
  bool progressShown = false;
  bool progressKnown = false;
  double progress = 0;
  bool operator==(const Bar&) const = default;
};

Bar barFor(const AppUpdateState& state);

}  // namespace update_banner

class AppUpdateService;

class AppUpdateBannerState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool shown READ shown NOTIFY changed)
  Q_PROPERTY(bool failed READ failed NOTIFY changed)
  Q_PROPERTY(QString title READ title NOTIFY changed)
  Q_PROPERTY(QString message READ message NOTIFY changed)
  Q_PROPERTY(bool buttons READ buttons NOTIFY changed)
  Q_PROPERTY(QString primaryLabel READ primaryLabel NOTIFY changed)
  Q_PROPERTY(bool progressShown READ progressShown NOTIFY changed)
  Q_PROPERTY(bool progressKnown READ progressKnown NOTIFY changed)
  Q_PROPERTY(double progress READ progress NOTIFY changed)
  Q_PROPERTY(QColor ground READ ground NOTIFY changed)
  Q_PROPERTY(QColor ink READ ink NOTIFY changed)

 public:
  explicit AppUpdateBannerState(QObject* parent = nullptr);

  // The service followed (the process one unless given).
  void setService(AppUpdateService* service);

  bool shown() const { return bar_.shown; }
  bool failed() const { return bar_.failed; }
  QString title() const { return bar_.title; }
  QString message() const { return bar_.message; }
  bool buttons() const { return bar_.buttons; }
  QString primaryLabel() const { return bar_.primaryLabel; }
  bool progressShown() const { return bar_.progressShown; }
  bool progressKnown() const { return bar_.progressKnown; }
  double progress() const { return bar_.progress; }
  QColor ground() const;
  QColor ink() const;
  const update_banner::Bar& bar() const { return bar_; }

  // Draws the bar for a state (the service's, at each change).
  void show(const AppUpdateState& state);

  // "Later": this version is not offered again in this run.
  Q_INVOKABLE void later();
  // "Update now" / "Try again": the service's install, which runs only a checked installer.
  Q_INVOKABLE void install();

 Q_SIGNALS:
  void changed();

 private:
  AppUpdateService& service() const;
  void follow();

  QPointer<AppUpdateService> service_;
  update_banner::Bar bar_;
};
