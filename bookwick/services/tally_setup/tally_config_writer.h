#pragma once
// Sets Tally to act as both client and server, with ODBC on and port 9000, by editing its tally.ini:
// only while no Tally runs from that folder, after a backup copy, and read back afterwards.
#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

#include "services/tally_setup/tally_server_config.h"

enum class TallyConfigOutcome {
  alreadyConfigured,
  configured,
  iniNotFound,
  notWritable,
  tallyStillOpen,
  verifyFailed,
  writeFailed
};
// "TallyConfigOutcome.<name>"
QString toString(TallyConfigOutcome outcome);

enum class TallyConfigStep { checking, waitingForClose, needsManualClose, writing, verifying };
// "TallyConfigStep.<name>"
QString toString(TallyConfigStep step);

struct TallyConfigResult {
  TallyConfigOutcome outcome = TallyConfigOutcome::iniNotFound;
  QString detail;   // for the log
  QString message;  // for the user
  std::optional<TallyServerConfig> config;
  std::optional<QString> backupPath;
};

class TallyConfigWriter {
 public:
  TallyConfigWriter() = delete;

  using StepCallback = std::function<void(TallyConfigStep)>;
  static constexpr std::chrono::milliseconds kDefaultCloseTimeout{std::chrono::seconds(90)};

  // Never throws: every condition ends in an outcome.
  static QCoro::Task<TallyConfigResult> configure(StepCallback onStep = {},
                                                  std::chrono::milliseconds closeTimeout = kDefaultCloseTimeout);
  // The file's lines with the three settings in place (commented lines untouched, missing keys added).
  static QStringList applySettings(const QStringList& lines);
};
