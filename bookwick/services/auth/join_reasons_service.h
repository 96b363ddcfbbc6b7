#pragma once
// The reasons for joining ticked during onboarding, held on the device until the first sign-in sends them.
#include <QString>
#include <QStringList>
#include <chrono>
#include <optional>
#include <qcoro/qcorotask.h>

class ApiClient;

class JoinReasonsService {
 public:
  JoinReasonsService() = delete;
  static inline const QString kPendingKey = QStringLiteral("pending_join_reasons");
  // The known reason ids, in their fixed order.
  static const QStringList& knownReasons();

  static void setClient(ApiClient* client);  // nullptr: its own client with the ID-token source
  // How long a sign-in waits for the reasons to be taken before it keeps them for the next one. Tests
  // shorten it to check the giving up without waiting the whole limit.
  static constexpr std::chrono::milliseconds kSendTimeout{8000};
  static std::chrono::milliseconds sendTimeout();
  static void setSendTimeout(std::chrono::milliseconds timeout);

  static QCoro::Task<void> rememberOnDevice(QStringList reasons);
  static QCoro::Task<std::optional<QStringList>> pending();
  static QCoro::Task<void> sendPendingAfterSignIn();
  static QCoro::Task<void> forget();
};
