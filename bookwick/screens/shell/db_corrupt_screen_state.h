#pragma once
// The only screen of a start whose app database cannot be read: after the user confirms, it deletes the
// database file and its side files (nothing else) and starts the app again from the splash.
#include "kits/base/screen_state.h"

#include <QStringList>
#include <memory>

// What runs once the files are gone and before the splash shows (the rest of start-up).
class DbCorruptAfterReset {
 public:
  virtual ~DbCorruptAfterReset() = default;
  virtual QCoro::Task<void> run() = 0;
};

class DbCorruptScreenState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool confirming READ confirming NOTIFY changed)
  Q_PROPERTY(bool resetting READ resetting NOTIFY changed)

 public:
  static inline const QStringList kSuffixes{QString(), QStringLiteral("-wal"), QStringLiteral("-shm"),
                                            QStringLiteral("-journal")};
  // None: the splash follows the reset at once.
  static void setAfterReset(std::shared_ptr<DbCorruptAfterReset> step);

  explicit DbCorruptScreenState(QObject* parent = nullptr);
  bool confirming() const { return confirming_; }
  bool resetting() const { return resetting_; }

  Q_INVOKABLE void start() { setShown(true); }
  // "Reset local data" asks first; only the confirmation deletes.
  Q_INVOKABLE void requestReset();
  Q_INVOKABLE void cancelReset();
  Q_INVOKABLE void confirmReset();

  // Deletes the database file and its side files; gives the paths deleted. Throws on a failed delete.
  static QStringList deleteDatabaseFiles(const QString& databasePath);

 Q_SIGNALS:
  void changed();

 private:
  QCoro::Task<void> reset();
  bool confirming_ = false;
  bool resetting_ = false;
};
