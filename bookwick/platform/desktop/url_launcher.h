#pragma once
// Opening a web address in the user's default browser.
#include "core/errors.h"

#include <QUrl>
#include <qcoro/qcorotask.h>

// The platform refused the launch; `code` is its own ("CANCELED" when the user cancelled).
class UrlLaunchError : public VelmoraError {
 public:
  UrlLaunchError(QString code, QString message) : VelmoraError(std::move(message)), code_(std::move(code)) {}
  const QString& code() const { return code_; }

 private:
  QString code_;
};

class UrlLauncher {
 public:
  virtual ~UrlLauncher() = default;
  // True when a browser took the address.
  virtual QCoro::Task<bool> open(QUrl url) = 0;

  static UrlLauncher& instance();
  static void setInstance(UrlLauncher* launcher);  // caller keeps ownership; nullptr restores the desktop one
};

class DesktopUrlLauncher final : public UrlLauncher {
 public:
  QCoro::Task<bool> open(QUrl url) override;
};
