#pragma once
// One notification the cloud keeps for the signed-in user.
#include "core/json.h"

#include <QDateTime>
#include <QString>
#include <optional>

struct AppNotification {
  qint64 id = 0;
  QString kind;
  QString title;
  QString body;
  QString companyGuid;
  bool read = false;
  std::optional<QDateTime> createdAt;

  // None when the item has no readable id.
  static std::optional<AppNotification> fromJson(const Json& obj);
  AppNotification asRead() const {
    AppNotification n = *this;
    n.read = true;
    return n;
  }
};
