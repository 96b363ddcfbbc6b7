#pragma once
// Looks at and drives the running Tally from outside, through PowerShell: is it running, where is it
// installed, what is its window called, does Tally's configured port answer; brings its window to the front and types
// into it. Keys go only to the Tally process found by the probe, and only while its window is in front.
// Every value a script needs travels in an environment variable; the script texts are constants.
#include <QString>
#include <QStringList>
#include <chrono>
#include <optional>
#include <qcoro/qcorotask.h>

#include "services/tally_setup/tally_server_config.h"

enum class TallyBotStep { focusTally, openSettings, configurePort, saveSettings, verify };
// "TallyBotStep.<name>"
QString toString(TallyBotStep step);
// The bare name ("focusTally"), used in screenshot file names.
QString stepName(TallyBotStep step);

class TallyInteractionBot {
 public:
  // Environment variables through which values reach the scripts.
  static inline const QString kPidVar = QStringLiteral("VELMORA_TALLY_PID");
  static inline const QString kKeysVar = QStringLiteral("VELMORA_TALLY_KEYS");
  static inline const QString kTextVar = QStringLiteral("VELMORA_TALLY_TEXT");
  static inline const QString kPathVar = QStringLiteral("VELMORA_TALLY_PATH");
  static inline const QString kFolderVar = QStringLiteral("VELMORA_TALLY_FOLDER");

  // Whether this system can run the automation at all (it needs PowerShell).
  static bool isAutomationAvailable();
  static inline const QString kNotAvailable =
      QStringLiteral("Tally automation is not available on this system: it needs Windows PowerShell.");

  // Probes. None of them throws.
  static QCoro::Task<bool> isTallyProcessRunning();
  // The process id of the running Tally (the first tally or tallyprime process), or none.
  static QCoro::Task<std::optional<qint64>> tallyProcessId();
  static QCoro::Task<std::optional<QString>> getTallyWindowTitle();
  // The host and port of the configured Tally address (`config.tally_url`); localhost:9000 when it names no
  // host.
  struct PortAddress {
    QString host;
    quint16 port = 9000;
  };
  static PortAddress tallyPortAddress();
  // Whether the configured address takes a connection within 3 seconds.
  static QCoro::Task<bool> isTallyPortOpen();

  // Window control. Both act on the running Tally process's own window: another window that merely
  // carries Tally's title is never activated or typed into.
  static QCoro::Task<bool> focusTallyWindow();
  static QCoro::Task<bool> sendKeysToTally(QString keys);
  // The same for a given Tally process (the one a route found at its start).
  static QCoro::Task<bool> focusTallyProcess(qint64 pid);
  static QCoro::Task<bool> sendKeysToTallyProcess(qint64 pid, QString keys);
  // Puts the text on the clipboard, selects the field's text in Tally and pastes over it.
  static QCoro::Task<bool> selectAllAndPaste(qint64 pid, QString text);
  // Saves the primary screen as a picture in the temporary folder; gives its path. The caller deletes it.
  static QCoro::Task<std::optional<QString>> captureScreenshot(QString name);

  // tally.ini.
  static QCoro::Task<std::optional<QString>> tallyIniFile();
  static QCoro::Task<TallyServerConfig> readServerConfig();
  static TallyServerConfig parseServerConfig(const QStringList& lines) { return TallyServerConfig::parse(lines); }
  // The lines of a settings file in UTF-8 or UTF-16 (CR LF, LF or CR line ends); throws FormatError when it
  // cannot be read or its encoding cannot be told.
  static QStringList readLines(const QString& path);

  // The keyboard route: switches Tally to serve on port 9000 through its settings screens. True when
  // tally.ini then reads as set up (or, without a tally.ini, when port 9000 answers).
  QCoro::Task<bool> runFullSetup();

 private:
  static QCoro::Task<std::optional<QString>> runningTallyExePath();
  QCoro::Task<bool> fullSetup(QStringList& screenshots);
  static QCoro::Task<void> shootInto(QStringList& screenshots, TallyBotStep step);
  static QCoro::Task<void> sendThenWait(qint64 pid, QString keys, std::chrono::milliseconds after);
};
