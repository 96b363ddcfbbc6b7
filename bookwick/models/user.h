#pragma once
// The signed-in user record the sign-in screens keep in the settings store.
#include "core/json.h"

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <optional>

class User {
 public:
  std::int64_t userId = 0;
  QString email;
  QString fullName;
  std::optional<QString> phone;
  bool isVerified = false;
  QDateTime createdAt;
  std::optional<QDateTime> lastLogin;

  // The user id made from a user's `sub`: a 30-bit string hash, never 0.
  static std::int64_t idFor(const QString& text);

  // FormatError when a required key is missing or holds another type.
  static User fromJson(const Json& json);
  Json toJson() const;
};
