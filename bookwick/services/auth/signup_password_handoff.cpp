/*
 * Holds at most one password at a time in a process-wide slot: hold replaces it, and take and
 * clear empty it through wipe, which overwrites the characters before letting go.
 */
#include "services/auth/signup_password_handoff.h"

#include "core/clock.h"
#include "utils/secure_storage.h"

namespace {
struct Held {
  QString email;
  QString password;
  QDateTime at;
};
std::optional<Held> g_held;

void wipe() {
  if (g_held) g_held->password.fill(QLatin1Char('\0'));
  g_held.reset();
}
}  // namespace

void SignupPasswordHandoff::hold(const QString& email, const QString& password) {
  wipe();
  const QString e = SecureStorage::normalizeUserIdentifier(email);
  // Empty input still drops the earlier hold.
  if (e.isEmpty() || password.isEmpty()) return;
  g_held = Held{e, password, Clock::instance().nowUtc()};
}

std::optional<QString> SignupPasswordHandoff::take(const QString& email) {
  if (!g_held) return std::nullopt;
  std::optional<QString> out;
  // Both addresses are normalised before comparing. The limit is 1,800,000 ms, inclusive. The
  // result gets its own characters, since wipe overwrites the held ones.
  if (g_held->email == SecureStorage::normalizeUserIdentifier(email) &&
      g_held->at.msecsTo(Clock::instance().nowUtc()) <= 30 * 60 * 1000)
    out = QString(g_held->password.constData(), g_held->password.size());
  wipe();
  return out;
}

void SignupPasswordHandoff::clear() { wipe(); }
bool SignupPasswordHandoff::holding() { return g_held.has_value(); }
