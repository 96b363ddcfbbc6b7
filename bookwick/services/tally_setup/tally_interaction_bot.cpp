/*
 * Runs constant PowerShell texts through PowerShell::run and reads back either a marker word (OK,
 * FAIL, SENT, NOFOCUS) or a bare value such as a process id or a path. Script failures end as
 * false or an empty optional, while readLines throws and readServerConfig turns that into an empty
 * configuration. The keyboard route looks up one process id, brings that process to the front and
 * passes the same id along with each keystroke, pausing in between so the screens can follow. Its
 * verdict comes from reading tally.ini afterwards, with the port as a fallback, not from whether
 * the keys arrived.
 */
#include "services/tally_setup/tally_interaction_bot.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QUrl>

#include "core/clock.h"
#include "core/errors.h"
#include "core/log.h"
#include "platform/host_folders.h"
#include "platform/port_probe.h"
#include "platform/power_shell.h"
#include "services/tally_setup/tally_ini_text.h"
#include "utils/app_config.h"

using namespace std::chrono_literals;

QString toString(TallyBotStep step) { return QStringLiteral("TallyBotStep.") + stepName(step); }

QString stepName(TallyBotStep step) {
  // There is no default branch, so a compiler with switch warnings on points out a step that was
  // added to the enum but not here.
  switch (step) {
    case TallyBotStep::focusTally:
      return QStringLiteral("focusTally");
    case TallyBotStep::openSettings:
      return QStringLiteral("openSettings");
    case TallyBotStep::configurePort:
      return QStringLiteral("configurePort");
    case TallyBotStep::saveSettings:
      return QStringLiteral("saveSettings");
    case TallyBotStep::verify:
      return QStringLiteral("verify");
  }
  return {};
}

namespace {

// The start of a pipeline that callers finish: " | ForEach-Object ..." adds a stage, while "
// -ExpandProperty Path" becomes one more parameter of the closing Select-Object, so that part must
// stay last. PowerShell's -eq ignores case, so "Tally" matches too.
const QString kTallyProcesses = QStringLiteral(
    "Get-Process | Where-Object { $_.ProcessName -eq \"tally\" -or $_.ProcessName -eq \"tallyprime\" } | "
    "Select-Object -First 1");

// Opens every script that acts on Tally's window: the process id comes from the environment and must still
// be a Tally process; Test-TallyInFront tells whether the window in front belongs to that very process
// (a window title can be carried by any program, a process id cannot).
const QString kWindowPrologue = QStringLiteral(
    "$id = 0; if (-not [int]::TryParse($env:VELMORA_TALLY_PID, [ref]$id)) { Write-Output \"NOFOCUS\"; exit 0 }; "
    "$t = Get-Process -Id $id -ErrorAction SilentlyContinue; "
    "if ($null -eq $t -or ($t.ProcessName -ne \"tally\" -and $t.ProcessName -ne \"tallyprime\")) "
    "{ Write-Output \"NOFOCUS\"; exit 0 }; "
    "Add-Type -AssemblyName System.Windows.Forms; "
    "Add-Type -Namespace VelmoraWin -Name Foreground -MemberDefinition '"
    "[DllImport(\"user32.dll\")] public static extern IntPtr GetForegroundWindow(); "
    "[DllImport(\"user32.dll\")] public static extern uint GetWindowThreadProcessId(IntPtr hWnd, out uint pid);'; "
    "function Test-TallyInFront { $fg = [uint32]0; "
    "[void][VelmoraWin.Foreground]::GetWindowThreadProcessId([VelmoraWin.Foreground]::GetForegroundWindow(), "
    "[ref]$fg); return ($fg -eq $id) }; "
    "$w = New-Object -ComObject WScript.Shell; [void]$w.AppActivate($id); ");

// What AppActivate returns is thrown away; after 200 ms the foreground check alone decides. "OK"
// occurs in neither FAIL nor NOFOCUS, which lets focusTallyProcess simply search the output for
// it.
const QString kFocusScript =
    kWindowPrologue + QStringLiteral(
                          "Start-Sleep -Milliseconds 200; if (Test-TallyInFront) { Write-Output \"OK\" } else "
                          "{ Write-Output \"FAIL\" }");

// SendKeys types into whichever window is in front, so the check must stay directly before
// SendWait. The keys are read in SendKeys notation: "{F1}" is a key, "^a" is Ctrl+A and "+" holds
// Shift.
const QString kSendKeysScript =
    kWindowPrologue + QStringLiteral(
                          "Start-Sleep -Milliseconds 300; if (-not (Test-TallyInFront)) { Write-Output \"NOFOCUS\"; "
                          "exit 0 }; [System.Windows.Forms.SendKeys]::SendWait($env:VELMORA_TALLY_KEYS); "
                          "Write-Output \"SENT\"");

// Home followed by Shift+End selects the field's text, and Ctrl+V replaces it. The window is
// checked again after the second wait because another one may have come forward meanwhile. Going
// through the clipboard keeps characters such as + or { in the text from being read as SendKeys
// codes.
const QString kPasteScript =
    kWindowPrologue + QStringLiteral(
                          "Set-Clipboard -Value $env:VELMORA_TALLY_TEXT; Start-Sleep -Milliseconds 350; "
                          "if (-not (Test-TallyInFront)) { Write-Output \"NOFOCUS\"; exit 0 }; "
                          "[System.Windows.Forms.SendKeys]::SendWait('{HOME}+{END}'); Start-Sleep -Milliseconds 180; "
                          "if (-not (Test-TallyInFront)) { Write-Output \"NOFOCUS\"; exit 0 }; "
                          "[System.Windows.Forms.SendKeys]::SendWait('^v'); Write-Output \"SENT\"");

const QString kScreenshotScript = QStringLiteral(
    "Add-Type -AssemblyName System.Windows.Forms\n"
    "Add-Type -AssemblyName System.Drawing\n"
    "\n"
    "$screen = [System.Windows.Forms.Screen]::PrimaryScreen\n"
    "$bounds = $screen.Bounds\n"
    "$bitmap = New-Object System.Drawing.Bitmap($bounds.Width, $bounds.Height)\n"
    "$graphics = [System.Drawing.Graphics]::FromImage($bitmap)\n"
    "$graphics.CopyFromScreen($bounds.Location, [System.Drawing.Point]::Empty, $bounds.Size)\n"
    "$bitmap.Save($env:VELMORA_TALLY_PATH, [System.Drawing.Imaging.ImageFormat]::Png)\n"
    "$graphics.Dispose()\n"
    "$bitmap.Dispose()\n"
    "Write-Output \"OK\"\n");

// Trimming removes the line break Write-Output adds, so the probes can take an empty result as
// "nothing found". Exceptions from PowerShell pass through to the caller.
QCoro::Task<QString> runScript(QString script, QMap<QString, QString> env = QMap<QString, QString>()) {
  co_return (co_await PowerShell::run(std::move(script), std::move(env))).trimmed();
}

QCoro::Task<void> pause(std::chrono::milliseconds d) { co_await Clock::instance().sleep(d); }

// Runs a script that types into Tally's window (process `pid`, `value` in the variable `var`): true once it
// reports SENT; false when the window could not be focused or the script failed (`failure` starts the log line).
QCoro::Task<bool> typeIntoTally(QString script, qint64 pid, QString var, QString value, QString failure) {
  try {
    QMap<QString, QString> env;
    env.insert(TallyInteractionBot::kPidVar, QString::number(pid));
    env.insert(var, value);
    const QString out = co_await runScript(std::move(script), env);
    if (out.contains(QLatin1String("NOFOCUS"))) {
      vlog::print(QStringLiteral("SendKeys skipped: Tally window could not be focused"));
      co_return false;
    }
    // Output with neither marker also counts as not sent, but leaves no log line.
    co_return out.contains(QLatin1String("SENT"));
  } catch (const std::exception& e) {
    vlog::print(failure + errorText(e));
    co_return false;
  }
}

// The folder part of a Windows or POSIX path and the separator it uses.
std::pair<QString, QChar> splitFolder(const QString& path) {
  // lastIndexOf gives -1 for a separator that is absent, so the larger index is the last separator
  // of either kind. For "C:\Tally\tally.exe" that is 8 against -1, giving "C:\Tally" and a
  // backslash. A bare file name gives an empty folder, which tallyIniFile does not search.
  const qsizetype back = path.lastIndexOf(QLatin1Char('\\'));
  const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
  const qsizetype at = std::max(back, slash);
  if (at < 0) return {QString(), QLatin1Char('\\')};
  return {path.left(at), path.at(at)};
}

}  // namespace

bool TallyInteractionBot::isAutomationAvailable() { return PowerShell::isAvailable(); }

QCoro::Task<bool> TallyInteractionBot::isTallyProcessRunning() {
  try {
    const QString out = co_await runScript(kTallyProcesses + QStringLiteral(" | ForEach-Object { $_.ProcessName }"));
    co_return !out.isEmpty();
  } catch (...) {
    co_return false;
  }
}

QCoro::Task<std::optional<qint64>> TallyInteractionBot::tallyProcessId() {
  try {
    const QString out = co_await runScript(kTallyProcesses + QStringLiteral(" | ForEach-Object { $_.Id }"));
    bool ok = false;
    // Only the first line counts, and empty or non-numeric output leaves ok false, so the caller
    // gets none instead of process 0.
    const qint64 pid = out.section(QLatin1Char('\n'), 0, 0).trimmed().toLongLong(&ok);
    if (ok && pid > 0) co_return pid;
  } catch (...) {
  }
  co_return std::nullopt;
}

QCoro::Task<std::optional<QString>> TallyInteractionBot::runningTallyExePath() {
  try {
    // Windows may give no path for a process this user may not inspect. The result is then none,
    // and tallyIniFile goes on to the program folders.
    const QString out = co_await runScript(kTallyProcesses + QStringLiteral(" -ExpandProperty Path"));
    if (!out.isEmpty()) co_return out;
  } catch (...) {
  }
  co_return std::nullopt;
}

QCoro::Task<std::optional<QString>> TallyInteractionBot::getTallyWindowTitle() {
  try {
    // The title filter comes before "-First 1", so a Tally process without a titled window cannot
    // hide one that has it. With several processes the title may therefore belong to another one
    // than tallyProcessId returns.
    const QString out = co_await runScript(QStringLiteral(
        "Get-Process | Where-Object { ($_.ProcessName -eq \"tally\" -or $_.ProcessName -eq \"tallyprime\") -and "
        "$_.MainWindowTitle -ne \"\" } | Select-Object -First 1 -ExpandProperty MainWindowTitle"));
    if (!out.isEmpty()) co_return out;
  } catch (...) {
  }
  co_return std::nullopt;
}

TallyInteractionBot::PortAddress TallyInteractionBot::tallyPortAddress() {
  // The port the syncs reach Tally on, so the check and the syncs never disagree.
  const QUrl url(AppConfig::tallyUrl().trimmed());
  if (!url.isValid() || url.host().isEmpty()) return {QStringLiteral("localhost"), 9000};
  const int fallback = url.scheme() == QLatin1String("https") ? 443 : 80;
  return {url.host(), quint16(url.port(fallback))};
}

QCoro::Task<bool> TallyInteractionBot::isTallyPortOpen() {
  const PortAddress at = tallyPortAddress();
  co_return co_await PortProbe::instance().canConnect(at.host, at.port, 3s);
}

QCoro::Task<bool> TallyInteractionBot::focusTallyProcess(qint64 pid) {
  try {
    QMap<QString, QString> env;
    env.insert(kPidVar, QString::number(pid));
    const QString out = co_await runScript(kFocusScript, env);
    co_return out.contains(QLatin1String("OK"));
  } catch (const std::exception& e) {
    vlog::print(QStringLiteral("Focus Tally failed: ") + errorText(e));
    co_return false;
  }
}

QCoro::Task<bool> TallyInteractionBot::focusTallyWindow() {
  const std::optional<qint64> pid = co_await tallyProcessId();
  if (!pid) co_return false;
  co_return co_await focusTallyProcess(*pid);
}

QCoro::Task<bool> TallyInteractionBot::sendKeysToTallyProcess(qint64 pid, QString keys) {
  // True means the script reported the keys as sent, not that Tally did anything with them.
  return typeIntoTally(kSendKeysScript, pid, kKeysVar, std::move(keys), QStringLiteral("SendKeys failed: "));
}

QCoro::Task<bool> TallyInteractionBot::sendKeysToTally(QString keys) {
  const std::optional<qint64> pid = co_await tallyProcessId();
  if (!pid) {
    vlog::print(QStringLiteral("SendKeys skipped: Tally window could not be focused"));
    co_return false;
  }
  co_return co_await sendKeysToTallyProcess(*pid, std::move(keys));
}

QCoro::Task<bool> TallyInteractionBot::selectAllAndPaste(qint64 pid, QString text) {
  return typeIntoTally(kPasteScript, pid, kTextVar, std::move(text), QStringLiteral("Select-all + paste failed: "));
}

QCoro::Task<std::optional<QString>> TallyInteractionBot::captureScreenshot(QString name) {
  try {
    const qint64 ms = Clock::instance().nowUtc().toMSecsSinceEpoch();
    const QString temp = HostFolders::instance().tempFolder();
    // The separator follows the style of the folder itself, so the path works for Windows and
    // POSIX hosts alike.
    const QChar sep = temp.contains(QLatin1Char('\\')) ? QLatin1Char('\\') : QLatin1Char('/');
    const QString path = temp + sep + QStringLiteral("tally_%1_%2.png").arg(name).arg(ms);
    QMap<QString, QString> env;
    env.insert(kPathVar, path);
    const QString out = co_await runScript(kScreenshotScript, env);
    // A failed .NET call need not stop a PowerShell script, so "OK" alone does not prove the
    // picture was saved; the file must exist as well.
    if (out.contains(QLatin1String("OK")) && QFileInfo::exists(path)) co_return path;
  } catch (const std::exception& e) {
    vlog::print(QStringLiteral("Screenshot failed: ") + errorText(e));
  }
  co_return std::nullopt;
}

QStringList TallyInteractionBot::readLines(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) throw FormatError(file.errorString());
  const QByteArray bytes = file.readAll();
  // readAll returns whatever it got, so a read that broke off would look like a shorter file. The
  // error state is checked before anything is decoded.
  if (file.error() != QFileDevice::NoError) throw FormatError(file.errorString());
  // Strict: a file whose encoding cannot be told is unreadable, so it is never written back from a
  // damaged copy.
  QString why;
  std::optional<TallyIniText> text = TallyIniText::decode(bytes, &why);
  if (!text) throw FormatError(QStringLiteral("the file's encoding could not be told: ") + why);
  return text->lines;
}

QCoro::Task<std::optional<QString>> TallyInteractionBot::tallyIniFile() {
  // The file beside the running program comes first, as it belongs to the installation in use.
  // Without a running Tally, a readable path or a file there, the search moves on to the program
  // folders.
  if (const std::optional<QString> exe = co_await runningTallyExePath()) {
    const auto [folder, sep] = splitFolder(*exe);
    const QString path = folder + sep + QStringLiteral("tally.ini");
    if (!folder.isEmpty() && QFileInfo(path).isFile()) co_return path;
  }
  for (const QString& root : HostFolders::instance().programFilesRoots()) {
    const QDir dir(root);
    if (!dir.exists()) continue;
    // Direct entries only; an unreadable root lists nothing and is passed over.
    const QFileInfoList entries = dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    // Entries come sorted by name and the first folder holding a tally.ini wins, so "Tally.ERP9"
    // is tried before "TallyPrime".
    for (const QFileInfo& entry : entries) {
      if (!entry.fileName().toLower().startsWith(QLatin1String("tally"))) continue;
      const QString path =
          QDir::toNativeSeparators(QDir(entry.absoluteFilePath()).filePath(QStringLiteral("tally.ini")));
      if (QFileInfo(path).isFile()) co_return path;
    }
  }
  co_return std::nullopt;
}

QCoro::Task<TallyServerConfig> TallyInteractionBot::readServerConfig() {
  const std::optional<QString> path = co_await tallyIniFile();
  // A missing file and an unreadable one give the same result, all three settings empty, and
  // fullSetup then falls back on the port.
  if (!path) co_return TallyServerConfig{};
  try {
    co_return TallyServerConfig::parse(readLines(*path));
  } catch (const std::exception& e) {
    vlog::print(QStringLiteral("tally.ini read failed: ") + errorText(e));
    co_return TallyServerConfig{};
  }
}

QCoro::Task<bool> TallyInteractionBot::runFullSetup() {
  if (!isAutomationAvailable()) {
    vlog::print(QStringLiteral("TallyInteractionBot error: ") + kNotAvailable);
    co_return false;
  }
  // The list lives here and not in fullSetup, so that pictures taken before an exception are still
  // known and removed below.
  QStringList screenshots;
  bool done = false;
  try {
    done = co_await fullSetup(screenshots);
  } catch (const std::exception& e) {
    vlog::print(QStringLiteral("TallyInteractionBot error: ") + errorText(e));
    done = false;
  }
  // The pictures show the whole screen: they do not outlive the route.
  for (const QString& shot : screenshots) QFile::remove(shot);
  co_return done;
}

QCoro::Task<void> TallyInteractionBot::shootInto(QStringList& screenshots, TallyBotStep step) {
  if (const std::optional<QString> path = co_await captureScreenshot(stepName(step))) screenshots.append(*path);
}

QCoro::Task<void> TallyInteractionBot::sendThenWait(qint64 pid, QString keys, std::chrono::milliseconds after) {
  // The result is dropped on purpose, and the wait runs even when nothing was typed.
  co_await sendKeysToTallyProcess(pid, std::move(keys));
  co_await pause(after);
}

QCoro::Task<bool> TallyInteractionBot::fullSetup(QStringList& screenshots) {
  // The id is looked up once for the whole route; if that process ends midway, later keys are
  // skipped instead of going to another Tally.
  const std::optional<qint64> pid = co_await tallyProcessId();
  if (!pid) co_return false;
  auto focusing = focusTallyProcess(*pid);
  if (!co_await std::move(focusing)) co_return false;
  // A key that cannot be delivered does not stop the route: the final reading decides.
  const qint64 tally = *pid;

  co_await pause(800ms);
  co_await shootInto(screenshots, TallyBotStep::focusTally);

  // F1 -> Settings -> Connectivity.
  co_await sendThenWait(tally, QStringLiteral("{F1}"), 1000ms);
  co_await sendThenWait(tally, QStringLiteral("s"), 600ms);
  co_await sendThenWait(tally, QStringLiteral("n"), 1200ms);
  co_await shootInto(screenshots, TallyBotStep::openSettings);

  // "TallyPrime acts as" Both, "Enable ODBC" Yes, "Port" 9000: clear each field and type the value.
  co_await sendThenWait(tally, QStringLiteral("{ENTER}"), 1000ms);
  static const QStringList kValues = {QStringLiteral("Both"), QStringLiteral("Yes"), QStringLiteral("9000")};
  for (const QString& value : kValues) {
    QStringList keys;  // (no braced lists in coroutines: GCC 12 mis-lowers them)
    // End, then Shift+Home, selects the old value, Delete clears it and Enter leaves the field.
    // The values contain no SendKeys codes, so they are typed as they stand. With the script's own
    // 300 ms, a field takes at least 5 x (300 + 250) + 600 = 3350 ms.
    keys << QStringLiteral("{END}") << QStringLiteral("+{HOME}") << QStringLiteral("{DEL}") << value
         << QStringLiteral("{ENTER}");
    for (const QString& k : keys) co_await sendThenWait(tally, k, 250ms);
    co_await pause(600ms);
  }
  co_await pause(500ms);
  co_await shootInto(screenshots, TallyBotStep::configurePort);

  // In Tally, Ctrl+A accepts the current screen and does not select text. The pauses grow towards
  // the end to leave time for saving.
  co_await sendThenWait(tally, QStringLiteral("^a"), 800ms);
  co_await sendThenWait(tally, QStringLiteral("^a"), 1500ms);
  co_await sendThenWait(tally, QStringLiteral("Y"), 3000ms);
  co_await shootInto(screenshots, TallyBotStep::saveSettings);

  bool portAnswered = false;
  // Stops at the first connection. Ten rounds of a 2 s pause and a try of up to 3 s make about 50
  // s at worst.
  for (int i = 0; i < 10 && !portAnswered; ++i) {
    co_await pause(2000ms);
    // The route has just set Tally on this PC to port 9000: that is the port to try.
    portAnswered = co_await PortProbe::instance().canConnect(QStringLiteral("localhost"), 9000, 3s);
  }
  // The file outranks the port. A ready configuration succeeds even if nothing answered, and a
  // known but different one, say "Server" on 9000, fails even if the port did. Only when "Client
  // Server" could not be read does the port decide.
  const TallyServerConfig config = co_await readServerConfig();
  if (config.isReady()) co_return true;
  if (!config.actsAs) co_return portAnswered;
  co_return false;
}
