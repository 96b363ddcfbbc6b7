#pragma once
// The failure the sync engine raises when a sync may not or cannot run: a machine code
// ("no_workspace_selected", "role_restricted", "company_claimed", ...), a technical detail for the log,
// the finished sentence a user sees, and for a company another workspace holds, that claim.
#include "core/errors.h"
#include "services/api/user_messages.h"

#include <QString>
#include <optional>

class SyncFailure : public VelmoraError {
 public:
  SyncFailure(QString code, QString detail, QString userSentence, std::optional<CompanyClaimInfo> claim = std::nullopt)
      : VelmoraError(std::move(userSentence)),
        code_(std::move(code)),
        detail_(std::move(detail)),
        claim_(std::move(claim)) {}
  const QString& code() const noexcept { return code_; }
  const QString& detail() const noexcept { return detail_; }
  const std::optional<CompanyClaimInfo>& claim() const noexcept { return claim_; }
  // "SyncFailure(<code>): <detail>"
  QString text() const { return QStringLiteral("SyncFailure(%1): %2").arg(code_, detail_); }

 private:
  QString code_;
  QString detail_;
  std::optional<CompanyClaimInfo> claim_;
};
