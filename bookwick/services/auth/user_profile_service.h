#pragma once
// The user's cloud profile (full name, mobile, company name): reading and saving it, the details typed at
// sign-up held on the device until the first sign-in saves them, and which fields a profile still lacks.
#include <QSet>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

class ApiClient;

struct UserProfile {
  QString fullName;
  QString phone;
  QString companyName;
};

// A read that reached the server; `profile` is absent while the server has none.
struct UserProfileFetch {
  std::optional<UserProfile> profile;
};

enum class ProfileField { fullName, phone, companyName };
QString profileFieldText(ProfileField f);  // "ProfileField.fullName", ...

class UserProfileService {
 public:
  UserProfileService() = delete;
  static inline const QString kPendingKey = QStringLiteral("pending_signup_profile");

  // The client the profile calls go through (its own, with the ID-token source, unless a test sets one).
  static void setClient(ApiClient* client);

  static QCoro::Task<std::optional<UserProfileFetch>> fetch();
  // nullopt when saved, else the sentence for the user.
  static QCoro::Task<std::optional<QString>> save(QString fullName, QString phone, QString companyName);
  static QCoro::Task<void> rememberSignupDetails(QString email, QString fullName, QString phone, QString companyName);
  static QCoro::Task<std::optional<UserProfile>> pendingSignupDetails(QString email);
  static QCoro::Task<void> savePendingAfterSignIn(QString email);
  static QCoro::Task<void> forgetSignupDetails();
};

QSet<ProfileField> missingProfileFields(const std::optional<UserProfile>& profile,
                                        const std::optional<QString>& providerName = std::nullopt,
                                        const std::optional<QString>& providerPhone = std::nullopt);
