#pragma once
// Carries a new user's password in memory from the sign-up to the sign-in that follows it: never stored,
// taken once, and dropped after 30 minutes or when the sign-up flow ends.
#include <QDateTime>
#include <QString>
#include <optional>

class SignupPasswordHandoff {
 public:
  SignupPasswordHandoff() = delete;
  static void hold(const QString& email, const QString& password);
  // The held password for that e-mail when at most 30 minutes old; the hold is emptied in every case.
  static std::optional<QString> take(const QString& email);
  // Drops whatever is held (the sign-up flow ended).
  static void clear();
  static bool holding();
};
