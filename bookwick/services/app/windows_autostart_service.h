#pragma once
// Keeps the autostart entry pointing at the running executable. It never creates an entry from nothing
// nor deletes one: an absent entry stays absent.
#include <QString>
#include <qcoro/qcorotask.h>

class WindowsAutostartService {
 public:
  static WindowsAutostartService& instance();

  // A double quote, the executable's full path, a double quote, a blank, "--background".
  static QString commandFor(const QString& executable);
  QCoro::Task<void> reconcile();
  QCoro::Task<bool> enable();

  // The running executable (tests point it elsewhere).
  QString executable() const;
  void setExecutable(QString path) { executable_ = std::move(path); }

 private:
  QString executable_;
};
