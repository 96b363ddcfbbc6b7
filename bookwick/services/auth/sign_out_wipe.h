#pragma once
// What sign-out deletes of the account on this device, in a fixed order: the encrypted company copies,
// the GST engine's data, the captcha key, the app database's rows, the sync log, the account's saved
// settings and the in-memory company state. Every step runs even when an earlier one failed. Static only.
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <qcoro/qcorotask.h>

struct WipeStep {
  QString name;
  std::function<QCoro::Task<void>()> run;
};

class SignOutWipe {
 public:
  SignOutWipe() = delete;

  static QList<WipeStep> defaultSteps();
  // The names of the steps that failed, in step order. Never throws.
  static QCoro::Task<QStringList> run();
  static QCoro::Task<QStringList> run(QList<WipeStep> steps);

  // The services the first steps ask, installed by their owners at start-up.
  // Forgets every encrypted per-company copy and queued download; by default the copy downloader's. The step
  // then lists the copies in the app-support folder again and fails naming any still there.
  static void setForgetAllCopies(std::function<QCoro::Task<void>()> forgetAll);
  // Stops the GST engine and deletes its data, giving the entries still on disk; by default the engine's
  // data folder in the app-support folder is deleted.
  static void setDeleteGstPortalData(std::function<QCoro::Task<QStringList>()> deleteData);
  // Deletes the sync log; by default the file synctime.md in the app-support folder.
  static void setDeleteSyncLog(std::function<QCoro::Task<void>()> deleteLog);

  // Deletes a folder and gives the entries that survived (relative paths, sorted).
  static QStringList deleteFolder(const QString& path);
};
