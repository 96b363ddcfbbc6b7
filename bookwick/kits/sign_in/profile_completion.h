#pragma once
// After every sign-in, and for a session restored at start-up: the user's cloud profile is read and, when
// a name, mobile or company name is missing, the complete-profile screen asks for exactly those. A false
// answer means the user backed out; every caller then signs out.
#include "services/auth/user_profile_service.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>
#include <qcoro/qcorotask.h>

class ScreenState;

// What the complete-profile screen is opened with, from the profile read and what the sign-in knew.
struct ProfileCompletionPage {
  QString email;
  QString method;
  QStringList missing;  // "fullName", "companyName", "phone": the fields shown, in the screen's order
  QString initialName;
  QString initialPhone;
  QString initialCompany;
  QVariantMap properties() const;
};
ProfileCompletionPage profileCompletionPage(const QString& email, const QString& method,
                                            const QSet<ProfileField>& missing, const std::optional<UserProfile>& profile,
                                            const std::optional<QString>& knownName,
                                            const std::optional<QString>& knownPhone);

// `screen`: the screen asking; the complete-profile screen opens only while it is shown (none: no check).
QCoro::Task<bool> completeProfileAfterSignIn(ScreenState* screen, QString email, std::optional<QString> knownName,
                                             QString method, std::optional<QString> knownPhone = std::nullopt);
QCoro::Task<bool> completeProfileForSavedSession(ScreenState* screen);
