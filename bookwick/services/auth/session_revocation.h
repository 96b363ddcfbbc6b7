#pragma once
// Recognises the cloud's reply that this device's sign-in was ended from elsewhere, and runs the
// registered handler (sign out, back to the sign-in screen) once per sign-in, never two at a time.
#include <QByteArray>
#include <QSet>
#include <QString>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class SessionRevocation {
 public:
  SessionRevocation() = delete;
  using Handler = std::function<QCoro::Task<void>()>;

  // Empty at launch; start-up installs its revoked-device handler.
  static void setOnSignedOutElsewhere(Handler handler);
  static bool hasHandler();
  // 401 with a JSON body whose error.code is "session_revoked".
  static bool isSignedOutReply(int status, const QByteArray& body);
  // "jti:<origin_jti>", else "at:<sub>:<auth_time>", from the token's claims; empty when unreadable.
  static QString signInOf(const std::optional<QString>& token);
  // May start the handler; returns at once.
  static void report(const std::optional<QString>& token);
  // Whether the handler is running.
  static bool reporting();
};
