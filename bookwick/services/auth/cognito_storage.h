#pragma once
// Where the user-pool client keeps its tokens and last user: the OS credential store. A value an older
// version left in the preferences store is moved over on first read.
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

class CognitoStorage {
 public:
  virtual ~CognitoStorage() = default;
  virtual QCoro::Task<std::optional<QString>> getItem(QString key);
  virtual QCoro::Task<void> setItem(QString key, QString value);
  virtual QCoro::Task<void> removeItem(QString key);
};
