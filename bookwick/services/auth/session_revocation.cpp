/*
 * Turns a token from a refused call into a key for its sign-in and starts the handler unless that
 * key was dealt with before. report is the entry point: it checks the shared state, records the
 * key and launches runHandler, which lowers the reporting flag at the end. The state lives for the
 * whole process and has no lock.
 */
#include "services/auth/session_revocation.h"

#include "core/errors.h"
#include "core/json.h"
#include "core/log.h"
#include "services/api/cloud_session.h"

#include <nlohmann/json.hpp>

namespace {

struct RevocationState {
  SessionRevocation::Handler handler;
  bool reporting = false;
  // Keys from signInOf, kept until the process ends.
  QSet<QString> handled;
};

RevocationState& revocationState() {
  static RevocationState s;
  return s;
}

QCoro::Task<void> runHandler() {
  // Works on a copy, so installing another handler during the run does not destroy the one being
  // awaited.
  const SessionRevocation::Handler handler = revocationState().handler;
  try {
    co_await handler();
  } catch (const std::exception& e) {
    vlog::print(QStringLiteral("SessionRevocation: sign-out failed (") + errorText(e) + QLatin1Char(')'));
  }
  // Lowered after a failure too, so other sign-ins can still be reported. The failed one keeps its
  // key in handled and is not tried again.
  revocationState().reporting = false;
}

QString claimText(const Json& claims, const char* key) {
  if (json::field(claims, key) != json::Field::Present) return QString();
  return json::textForm(claims.at(key));
}

}  // namespace

void SessionRevocation::setOnSignedOutElsewhere(Handler handler) { revocationState().handler = std::move(handler); }

bool SessionRevocation::hasHandler() { return bool(revocationState().handler); }

bool SessionRevocation::isSignedOutReply(int status, const QByteArray& body) {
  return CloudSession::isSignedOutReply(status, body);
}

QString SessionRevocation::signInOf(const std::optional<QString>& token) {
  const QStringList parts = token.value_or(QString()).split(QLatin1Char('.'));
  if (parts.size() != 3) return QString();
  // Base64 needs a length divisible by four, and tokens leave the padding out: 10 characters get
  // two equals signs.
  QByteArray payload = parts[1].toLatin1();
  while (payload.size() % 4 != 0) payload.append('=');
  const auto decoded =
      QByteArray::fromBase64Encoding(payload, QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
  if (!decoded) return QString();
  try {
    const Json claims = json::parse(*decoded);
    if (!claims.is_object()) return QString();
    // Preferred because refreshed tokens of one sign-in share it. Otherwise the user and sign-in
    // time serve, such as "at:u1:1700000000".
    const QString jti = claimText(claims, "origin_jti");
    if (!jti.isEmpty()) return QStringLiteral("jti:") + jti;
    const QString authTime = claimText(claims, "auth_time");
    if (!authTime.isEmpty()) return QStringLiteral("at:") + claimText(claims, "sub") + QLatin1Char(':') + authTime;
  } catch (const std::exception&) {
  }
  return QString();
}

void SessionRevocation::report(const std::optional<QString>& token) {
  RevocationState& s = revocationState();
  // Without a handler the key is not recorded, so a report after one is installed still runs it.
  if (s.reporting || !s.handler) return;
  const QString key = signInOf(token);
  // A token without a key cannot be remembered; it starts the handler each time none is running.
  if (!key.isEmpty()) {
    if (s.handled.contains(key)) return;
    s.handled.insert(key);
  }
  // Must be set before the call: the coroutine starts at once and may finish before it returns,
  // and setting the flag afterwards would leave it raised for good.
  s.reporting = true;
  runHandler();
}

bool SessionRevocation::reporting() { return revocationState().reporting; }
