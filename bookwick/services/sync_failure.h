#pragma once
// The failure the sync engine raises when a sync may not or cannot run: a machine code
// ("no_workspace_selected", "role_restricted", "company_claimed", ...), a technical detail for the log,
// and the finished sentence a user sees.
#include "core/errors.h"

#include <QString>

class SyncFailure : public VelmoraError {
 public:
  SyncFailure(QString code, QString detail, QString userSentence)
      : VelmoraError(std::move(userSentence)), code_(std::move(code)), detail_(std::move(detail)) {}
  const QString& code() const noexcept { return code_; }
  const QString& detail() const noexcept { return detail_; }

 private:
  QString code_;
  QString detail_;
};
