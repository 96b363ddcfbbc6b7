#pragma once
// Whatever went wrong as one sentence a proprietor can act on. Never a technical message, a stack, an
// SQL fragment or a provider's name: a cloud message is shown only when it passes the user-safe test.
#include "core/json.h"

#include <QString>
#include <exception>
#include <optional>

// The refusal to connect a Tally company that another workspace holds.
struct CompanyClaimInfo {
  std::optional<QString> workspaceName;
  std::optional<QString> ownerEmail;
  std::optional<QString> companyName;

  // None unless "reason" is exactly "company_claimed".
  static std::optional<CompanyClaimInfo> fromDetails(const Json& details);
};

class UserMessages {
 public:
  UserMessages() = delete;

  // The sentence for any error (none: no error object at all); with `whileDoing`, "Couldn’t <it>. ...".
  static QString friendly(const std::exception* error, const std::optional<QString>& whileDoing = std::nullopt);
  static QString friendly(const std::exception_ptr& error, const std::optional<QString>& whileDoing = std::nullopt);
  static QString noAccess(const QString& action, const std::optional<QString>& workspaceName,
                          const std::optional<QString>& nextStep = std::nullopt);
  static QString companyClaimed(const CompanyClaimInfo& info);
  // Trimmed, 1 to 200 characters, no run of three digits, none of the technical fragments.
  static bool isUserSafe(const QString& message);
};
