/*
 * Puts three server settings into tally.ini and reports how that went as one outcome with a log
 * text and a user text. configure() drives the rest: it finds the file, returns early if the
 * settings are already there, checks that it can be written and decoded, gets Tally out of the
 * folder, copies the file, rewrites it and reads it back. Process questions go to PowerShell
 * scripts built on one shared query, while file work goes through TallyIniText so that encoding
 * and line ends survive. The order matters: the file is rewritten only after the wait for Tally
 * has ended, because a closing Tally may write it too. Helpers either throw, and configure() turns
 * that into an outcome, or log the failure and return a cautious value.
 */
#include "services/tally_setup/tally_config_writer.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include "core/clock.h"
#include "core/errors.h"
#include "core/log.h"
#include "platform/power_shell.h"
#include "platform/process_runner.h"
#include "services/tally_setup/tally_ini_text.h"
#include "services/tally_setup/tally_interaction_bot.h"

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

using namespace std::chrono_literals;

// The enum value is the index into the table, so the names must stand in the enum's order:
// configured is 1 and gives "TallyConfigOutcome.configured". A new outcome needs its name at the
// same position here, or later names shift and the last value reads past the table.
QString toString(TallyConfigOutcome outcome) {
  static const char* const names[] = {"alreadyConfigured", "configured",   "iniNotFound", "notWritable",
                                      "tallyStillOpen",    "verifyFailed", "writeFailed"};
  return QStringLiteral("TallyConfigOutcome.") + QLatin1String(names[static_cast<int>(outcome)]);
}

// Indexed by enum value like the outcome names above, so both lists must change together: writing
// is 3 and gives "TallyConfigStep.writing".
QString toString(TallyConfigStep step) {
  static const char* const names[] = {"checking", "waitingForClose", "needsManualClose", "writing", "verifying"};
  return QStringLiteral("TallyConfigStep.") + QLatin1String(names[static_cast<int>(step)]);
}

namespace {

// One wanted setting: the key it is recognised by and the complete line that takes its place.
struct Setting {
  const char* key;  // lower-cased
  const char* line;
};
// applySettings() counts to a literal 3 in its key loop, its completeness test and its missing-key
// loop, so a fourth entry here needs all three changed. The order here is also the order in which
// missing lines are added.
constexpr Setting kSettings[] = {
    {"client server", "Client Server=Both"},
    {"enable odbc server", "Enable ODBC Server=Yes"},
    {"serverport", "ServerPort=9000"},
};

// Tally processes whose executable lies under the folder; one whose path cannot be read (it runs
// elevated) counts as running from it. The folder reaches the script only through the environment.
const QString kScopedQuery = QStringLiteral(
    "Get-Process -Name tally,tallyprime -ErrorAction SilentlyContinue | Where-Object { $p = $null; "
    "try { $p = $_.MainModule.FileName } catch { }; ($null -eq $p) -or $p.StartsWith($env:VELMORA_TALLY_FOLDER) }");

// The variable name used here must be the one kScopedQuery reads through $env:. Passing the path
// this way means that quotes, spaces or a $ in a folder name cannot change the script's text.
QMap<QString, QString> folderEnv(const QString& folder) {
  QMap<QString, QString> env;
  env.insert(TallyInteractionBot::kFolderVar, folder);
  return env;
}

QCoro::Task<bool> isRunningFrom(QString folder) {
  try {
    // The query is cut to the first match and prints its process id, so any non-blank output means
    // yes. The id itself is not used.
    const QString out = co_await PowerShell::run(
        kScopedQuery + QStringLiteral(" | Select-Object -First 1 | ForEach-Object { $_.Id }"), folderEnv(folder));
    co_return !out.trimmed().isEmpty();
  } catch (const ProcessError& e) {
    vlog::print(QStringLiteral("[TALLYCFG] running check failed: ") + errorText(e));
    // Without PowerShell no Tally can be seen at all (it is not Windows): nothing to wait for.
    co_return e.kind() != ProcessError::Kind::NotAvailable;
  } catch (const std::exception& e) {
    // Fail safe: unsure means running, so the file is not written under a live Tally.
    vlog::print(QStringLiteral("[TALLYCFG] running check failed: ") + errorText(e));
    co_return true;
  }
}

// Tells whether Tally can be asked to close at all. The path of each matching process is read once
// more, and one unreadable path is enough for a yes. If the check itself fails the answer is no,
// so configure() still tries the polite close and then waits as usual.
QCoro::Task<bool> isElevatedTally(QString folder) {
  try {
    const QString out = co_await PowerShell::run(
        kScopedQuery + QStringLiteral(" | ForEach-Object { $p = $null; try { $p = $_.MainModule.FileName } catch "
                                      "{ }; if ($null -eq $p) { Write-Output \"ELEVATED\" } }"),
        folderEnv(folder));
    co_return out.contains(QLatin1String("ELEVATED"));
  } catch (const std::exception& e) {
    vlog::print(QStringLiteral("[TALLYCFG] elevation check failed: ") + errorText(e));
    co_return false;
  }
}

// Only asks: CloseMainWindow posts a close message, and Tally may answer with a question or stay
// open. With several matching processes the last one listed is brought to the front. A failure is
// just logged, because waitForTallyToExit() decides whether the close worked.
QCoro::Task<void> requestTallyClose(QString folder) {
  try {
    // Brings the very process asked to close to the front (by id), so the user sees its quit question.
    co_await PowerShell::run(kScopedQuery + QStringLiteral(" | ForEach-Object { $_.CloseMainWindow() | Out-Null; "
                                                           "$last = $_.Id }; if ($last) { Add-Type -AssemblyName "
                                                           "System.Windows.Forms; $w = New-Object -ComObject "
                                                           "WScript.Shell; $w.AppActivate($last) | Out-Null }"),
                             folderEnv(folder));
  } catch (const std::exception& e) {
    vlog::print(QStringLiteral("[TALLYCFG] close request failed: ") + errorText(e));
  }
}

// Polls every 700 ms on the installed clock until no Tally runs from the folder or the time is up; one
// last look at the deadline.
QCoro::Task<bool> waitForTallyToExit(QString folder, std::chrono::milliseconds timeout) {
  // The deadline is on the monotonic clock, so a change of the PC's time neither shortens nor
  // stretches the wait.
  const auto deadline = Clock::instance().monotonic() + timeout;
  while (Clock::instance().monotonic() < deadline) {
    auto running = isRunningFrom(folder);
    if (!co_await std::move(running)) co_return true;
    co_await Clock::instance().sleep(700ms);
  }
  // The last sleep can run past the deadline, and Tally may have closed during it, so one more
  // check is made. With a timeout of zero the loop is skipped and this is the only check.
  co_return !co_await isRunningFrom(folder);
}

// The callback is optional; calling an empty std::function would throw, so it is tested first.
void report(const TallyConfigWriter::StepCallback& onStep, TallyConfigStep step) {
  if (onStep) onStep(step);
}

// Used for the first look only. A failure becomes nullopt, which configure() treats as a file
// without lines, so the stricter readIni() gets to give the reason.
std::optional<QStringList> readLinesLogged(const QString& path) {
  try {
    return TallyInteractionBot::readLines(path);
  } catch (const std::exception& e) {
    vlog::print(QStringLiteral("[TALLYCFG] read %1 failed: %2").arg(path, errorText(e)));
    return std::nullopt;
  }
}

// The file as text; throws FormatError when it cannot be read or its encoding cannot be told.
struct IniFile {
  // The raw bytes are kept beside the decoded text so that readBack() can compare the file byte
  // for byte, including its mark and line ends.
  QByteArray bytes;
  TallyIniText text;
};
IniFile readIni(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) throw FormatError(file.errorString());
  IniFile out;
  out.bytes = file.readAll();
  // readAll() returns whatever it got even when reading broke off, so the error state is checked;
  // otherwise a shortened file could be edited and written back as if it were whole.
  if (file.error() != QFileDevice::NoError) throw FormatError(file.errorString());
  QString why;
  std::optional<TallyIniText> text = TallyIniText::decode(out.bytes, &why);
  if (!text) throw FormatError(QStringLiteral("its encoding could not be told (%1), so nothing was changed").arg(why));
  out.text = std::move(*text);
  return out;
}

// Declared ahead because writeSettings() calls it before its definition below.
void writeText(const QString& path, const QByteArray& bytes);

// Rewrites the file with the settings, in its own encoding and line ends; gives the bytes written.
QByteArray writeSettings(const QString& path) {
  const IniFile file = readIni(path);
  // Starts from a copy of the decoded file so that encoding and line end carry over; just the
  // lines and the final line end are replaced. An empty file becomes four lines: the [TALLY]
  // header and the three settings.
  TallyIniText edited = file.text;
  edited.lines = TallyConfigWriter::applySettings(file.text.lines);
  edited.endsWithLineEnd = true;
  const QByteArray bytes = edited.encode();
  writeText(path, bytes);
  return bytes;
}

// The settings the file now holds, and whether it holds exactly `written`.
std::pair<bool, TallyServerConfig> readBack(const QString& path, const QByteArray& written) {
  try {
    const IniFile back = readIni(path);
    return {back.bytes == written, TallyServerConfig::parse(back.text.lines)};
  } catch (const std::exception& e) {
    // A failed read gives false with a default config, which configure() reports as verifyFailed
    // rather than as a success.
    vlog::print(QStringLiteral("[TALLYCFG] read %1 failed: %2").arg(path, errorText(e)));
    return {false, TallyServerConfig{}};
  }
}

bool isWritable(const QString& path) {
  // Append mode asks for write access without emptying the file, so the probe leaves its content
  // as it is.
  QFile file(path);
  if (!file.open(QIODevice::Append)) {
    vlog::print(QStringLiteral("[TALLYCFG] %1 not writable: %2").arg(path, file.errorString()));
    return false;
  }
  file.close();
  return true;
}

// Gives 17 digits in local time, from year down to milliseconds, so backups sort by name in order
// of time and two runs in the same second still get different names.
QString backupSuffix() {
  const QDateTime local = Clock::instance().nowUtc().toLocalTime();
  // ISO-8601 digits with milliseconds (the clock keeps no microseconds).
  return local.toString(QStringLiteral("yyyyMMddHHmmsszzz"));
}

// Replaces the whole content, and turns each failed stage into a FormatError, even plain I/O
// errors. A short write counts as a failure, and so does an error that shows up on flush or close.
// On Unix, fsync asks the system to push the data to disk before the file is closed.
void writeText(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) throw FormatError(file.errorString());
  if (file.write(bytes) != bytes.size() || !file.flush()) throw FormatError(file.errorString());
#ifdef Q_OS_UNIX
  ::fsync(file.handle());
#endif
  file.close();
  if (file.error() != QFileDevice::NoError) throw FormatError(file.errorString());
}

// Shortens the many returns in configure(). Config and backup stay empty unless the caller has
// them, so early outcomes carry neither.
TallyConfigResult result(TallyConfigOutcome outcome, QString detail, QString message,
                         std::optional<TallyServerConfig> config = std::nullopt,
                         std::optional<QString> backup = std::nullopt) {
  return TallyConfigResult{outcome, std::move(detail), std::move(message), std::move(config), std::move(backup)};
}

}  // namespace

QStringList TallyConfigWriter::applySettings(const QStringList& lines) {
  QStringList out;
  // Room for the worst case: three missing settings and a new section header.
  out.reserve(lines.size() + 4);
  QSet<int> seen;
  for (const QString& line : lines) {
    const QString trimmed = line.trimmed();
    // Only a line with '=' that does not start with ';' can match. "; ServerPort=9001" is kept as
    // it is, while "serverport = 9001" has the key "serverport" and becomes "ServerPort=9000".
    const qsizetype eq = trimmed.indexOf(QLatin1Char('='));
    int which = -1;
    if (!trimmed.startsWith(QLatin1Char(';')) && eq >= 0) {
      const QString key = trimmed.left(eq).trimmed().toLower();
      for (int i = 0; i < 3; ++i)
        if (key == QLatin1String(kSettings[i].key)) which = i;
    }
    if (which >= 0) {
      // Replaces the complete line, with its old value, spacing and letter case. Repeated keys are
      // each replaced, so no older value is left behind, and the set still counts them once.
      out.append(QLatin1String(kSettings[which].line));
      seen.insert(which);
    } else {
      out.append(line);
    }
  }
  if (seen.size() == 3) return out;
  QStringList missing;
  for (int i = 0; i < 3; ++i)
    if (!seen.contains(i)) missing.append(QLatin1String(kSettings[i].line));
  // Missing settings go right under the first [TALLY] header, whatever its letter case. With the
  // header at index 0 and two settings missing, they land at 1 and 2 and the old lines move down.
  // Returning at once keeps a second such header from getting them too.
  for (qsizetype i = 0; i < out.size(); ++i) {
    if (out[i].trimmed().toLower() == QLatin1String("[tally]")) {
      for (qsizetype j = 0; j < missing.size(); ++j) out.insert(i + 1 + j, missing[j]);
      return out;
    }
  }
  // Without a section header one is added at the end, followed by the missing settings, so the
  // existing lines keep their places.
  out.append(QStringLiteral("[TALLY]"));
  out.append(missing);
  return out;
}

QCoro::Task<TallyConfigResult> TallyConfigWriter::configure(StepCallback onStep,
                                                            std::chrono::milliseconds closeTimeout) {
  report(onStep, TallyConfigStep::checking);
  const std::optional<QString> found = co_await TallyInteractionBot::tallyIniFile();
  if (!found) {
    co_return result(TallyConfigOutcome::iniNotFound, QStringLiteral("tallyIniFile() found no tally.ini"),
                     QStringLiteral("Velmora could not find where Tally is installed on this computer. Open Tally, "
                                    "then try again."));
  }
  const QString path = *found;
  // An unreadable file reads as not yet set up; the checks below decide what happens to it.
  const TallyServerConfig before = TallyServerConfig::parse(readLinesLogged(path).value_or(QStringList()));
  // Tested before write access, so a file that is already right counts as a success even where it
  // cannot be changed.
  if (before.isReady()) {
    co_return result(TallyConfigOutcome::alreadyConfigured,
                     QStringLiteral("tally.ini at %1 already reads %2").arg(path, before.detailText()),
                     QStringLiteral("Tally is already set up for Velmora. Nothing to change."), before);
  }
  if (!isWritable(path)) {
    co_return result(TallyConfigOutcome::notWritable, QStringLiteral("no write access to %1").arg(path),
                     QStringLiteral("Velmora does not have permission to change Tally\u2019s settings on this "
                                    "computer. Ask whoever manages this PC to run Velmora once as administrator."));
  }

  const QString writeFailedMessage =
      QStringLiteral("Velmora could not save the change to Tally\u2019s settings. Nothing was altered.");
  // A file that cannot be written back as it came is left alone before Tally is asked to close.
  try {
    // The decoded result is dropped; the call is made for its exception, so a file in an unknown
    // encoding never costs the user a closed Tally.
    readIni(path);
  } catch (const std::exception& e) {
    co_return result(TallyConfigOutcome::writeFailed,
                     QStringLiteral("write to %1 refused: FormatError: %2").arg(path, errorText(e)),
                     writeFailedMessage);
  }

  // Takes the folder up to the last separator of either kind: "C:\Tally\tally.ini" gives
  // "C:\Tally". Process paths are compared with this prefix.
  const qsizetype cut = std::max(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')));
  const QString folder = cut < 0 ? QString() : path.left(cut);
  auto running = isRunningFrom(folder);
  // When nothing runs from the folder, the close request and the wait are both skipped and writing
  // starts at once.
  if (co_await std::move(running)) {
    const bool elevated = co_await isElevatedTally(folder);
    // Windows does not let a program with lower rights send a close message to an elevated window,
    // so here the user is asked to do it. Both ways share the same wait.
    if (elevated) {
      report(onStep, TallyConfigStep::needsManualClose);
    } else {
      report(onStep, TallyConfigStep::waitingForClose);
      co_await requestTallyClose(folder);
    }
    const bool closed = co_await waitForTallyToExit(folder, closeTimeout);
    // Giving up here comes before the backup and the write, so the file still holds what it held.
    // The log text shows whole seconds: 90000 ms reads as 90.
    if (!closed) {
      co_return result(
          TallyConfigOutcome::tallyStillOpen,
          QStringLiteral("Tally under %1 still running after %2s (elevated=%3)")
              .arg(folder)
              .arg(std::chrono::duration_cast<std::chrono::seconds>(closeTimeout).count())
              .arg(elevated ? QStringLiteral("true") : QStringLiteral("false")),
          elevated ? QStringLiteral("Tally is running as administrator, so Velmora cannot close it. Close Tally "
                                    "yourself, then press this again.")
                   : QStringLiteral("Tally is still open. Switch to Tally and answer its \u201CQuit?\u201D question "
                                    "with Yes, then press this again."));
    }
  }

  report(onStep, TallyConfigStep::writing);
  std::optional<QString> backup = path + QStringLiteral(".velmora-backup-") + backupSuffix();
  // QFile::copy() does not overwrite an existing file, so an earlier backup is kept. A failed copy
  // does not stop the write; backup is cleared so that the result does not name a file that was
  // never made.
  if (!QFile::copy(path, *backup)) {
    vlog::print(QStringLiteral("[TALLYCFG] backup failed: could not copy %1 to %2").arg(path, *backup));
    backup.reset();
  }
  // Read again: a Tally that closed may have written the file on its way out.
  QByteArray written;
  try {
    // On failure the backup path still goes into the result, so the copy can be found.
    written = writeSettings(path);
  } catch (const std::exception& e) {
    co_return result(TallyConfigOutcome::writeFailed,
                     QStringLiteral("write to %1 threw: FormatError: %2").arg(path, errorText(e)), writeFailedMessage,
                     std::nullopt, backup);
  }

  report(onStep, TallyConfigStep::verifying);
  // Configured only when the file now holds exactly what was written and reads as ready.
  const auto [asWritten, after] = readBack(path, written);
  // Both tests are needed. If another program rewrote the file in between, the bytes differ even
  // though the settings may read well; if the bytes match, the parsed settings must still count as
  // ready.
  if (asWritten && after.isReady()) {
    co_return result(TallyConfigOutcome::configured,
                     QStringLiteral("tally.ini at %1 now reads %2").arg(path, after.detailText()),
                     QStringLiteral("Saved. Open Tally again and the checks below will turn green."), after, backup);
  }
  co_return result(TallyConfigOutcome::verifyFailed,
                   QStringLiteral("after write tally.ini reads %1").arg(after.detailText()),
                   QStringLiteral("Velmora saved the setting but it did not stay. Make sure Tally is fully closed, "
                                  "then press this again."),
                   after, backup);
}
