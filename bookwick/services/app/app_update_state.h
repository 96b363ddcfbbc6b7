#pragma once
// Where an offered update stands, as the update banner shows it.
#include "services/app/update_manifest.h"

#include <QString>
#include <optional>

enum class UpdatePhase { idle, available, downloading, installing, failed };

struct AppUpdateState {
  UpdatePhase phase = UpdatePhase::idle;
  std::optional<UpdateManifest> manifest;
  std::optional<double> progress;  // 0..1 while downloading
  std::optional<QString> message;  // the sentence shown with failed
  bool lastAttemptFailed = false;

  // Keeps manifest and lastAttemptFailed; message and progress become none unless given.
  AppUpdateState copyWith(UpdatePhase p, std::optional<QString> msg = std::nullopt,
                          std::optional<double> prog = std::nullopt) const {
    AppUpdateState s = *this;
    s.phase = p;
    s.message = std::move(msg);
    s.progress = prog;
    return s;
  }
  bool operator==(const AppUpdateState&) const = default;
};
