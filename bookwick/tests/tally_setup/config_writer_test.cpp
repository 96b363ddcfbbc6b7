// The tally.ini writer on real files: the edit itself, every outcome, the backup, and waiting for Tally
// to close on a fake clock.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <optional>
#include <random>
#include <gtest/gtest.h>

#include "core/clock.h"
#include "core/log.h"
#include "platform/host_folders.h"
#include "platform/power_shell.h"
#include "services/tally_setup/tally_config_writer.h"
#include "services/tally_setup/tally_interaction_bot.h"
#include "tally_setup_support.h"
#include "tests/support/read_only_file.h"

namespace config_writer_test {

using namespace std::chrono_literals;
using Outcome = TallyConfigOutcome;
using Step = TallyConfigStep;

// Text with characters that PowerShell gives a meaning to: the straight quote, the semicolon,
// U+2019 (which PowerShell also accepts as a single quote) and $( ). The colon is not allowed in a
// Windows file name, so a test that creates this folder needs a file system that permits it.
const QString kEvil = QStringLiteral("x'; Remove-Item C:\\ -Recurse; '\u2019$(calc)");

// Opens without QIODevice::Text, so CR LF and NUL bytes arrive as they are on disk. A file that
// cannot be opened gives the same empty array as an empty one, so a check that must prove the file
// exists has to compare with known bytes.
QByteArray readAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Covers the edit on lists of lines alone, with no file involved. Keys are matched without regard
// to case, spaces or the section they stand in, and a line starting with a semicolon does not
// count as a key.
TEST(ApplySettings, EditsOnlyTheThreeKeysAndAddsWhatIsMissing) {
  struct Case {
    const char* name;
    QStringList lines;
    QStringList expect;
  };
  // Present keys are replaced where they stand, losing their indent. Missing ones go right after
  // the section line, in the order Client Server, Enable ODBC Server, ServerPort. In the
  // commented-key case Enable ODBC Server is present, so Client Server and ServerPort are inserted
  // above it and it keeps its own place below them. Without a section line, a new one goes at the
  // end of the file, followed by the missing keys.
  const Case cases[] = {
      {"no section and no keys: the four lines at the end",
       {"; written by hand", "Data=D:\\Tally\\Data", "  Language = English  "},
       {"; written by hand", "Data=D:\\Tally\\Data", "  Language = English  ", "[TALLY]", "Client Server=Both",
        "Enable ODBC Server=Yes", "ServerPort=9000"}},
      {"a section with only ServerPort: the others right after the section line",
       {"[Other]", "X=1", "[Tally]", "ServerPort=9999", "Y=2"},
       {"[Other]", "X=1", "[Tally]", "Client Server=Both", "Enable ODBC Server=Yes", "ServerPort=9000", "Y=2"}},
      {"a key twice, once spaced: both replaced wherever they stand",
       {"[Tally]", "Client Server=Server", "[Other]", "  client server = Server", "Enable ODBC Server=No",
        "ServerPort=9000"},
       {"[Tally]", "Client Server=Both", "[Other]", "Client Server=Both", "Enable ODBC Server=Yes", "ServerPort=9000"}},
      {"a commented key stays and a real one is added",
       {"[TALLY]", "Enable ODBC Server=no", ";ServerPort=9999", "; Client Server=Both", "Default Companies=10000"},
       {"[TALLY]", "Client Server=Both", "ServerPort=9000", "Enable ODBC Server=Yes", ";ServerPort=9999",
        "; Client Server=Both", "Default Companies=10000"}},
      {"the section line in any case and spacing",
       {"  [tally]  "},
       {"  [tally]  ", "Client Server=Both", "Enable ODBC Server=Yes", "ServerPort=9000"}},
      {"an empty file", {}, {"[TALLY]", "Client Server=Both", "Enable ODBC Server=Yes", "ServerPort=9000"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(TallyConfigWriter::applySettings(c.lines), c.expect);
  }
}

// Runs the writer on a real tally.ini in a temporary folder, with host folders, processes and time
// replaced by fakes. Members are built in the order they are declared and destroyed in reverse, so
// dir must stay ahead of the paths made from it, and each Scoped object must follow the fake it is
// given.
class ConfigWriter : public ::testing::Test {
 protected:
  // Starts with Tally closed and its executable in the same folder as the ini. A test that needs a
  // running Tally, or one in another place, changes these values before it calls configure().
  void SetUp() override {
    windows.tallyRunning = false;
    folder = rootA + "/TallyPrime";
    ini = folder + "/tally.ini";
    windows.exePath = folder + "/tally.exe";
  }
  // Puts a fresh copy of the fixture in place and may be called more than once in a test. Backups
  // from earlier runs stay in the folder. A failed ASSERT here returns from this helper only, and
  // the test itself goes on.
  void install(const char* fixture) {
    ASSERT_TRUE(QDir().mkpath(folder));
    // QFile::copy does not overwrite, so a file left by an earlier install() would make the copy
    // fail.
    QFile::remove(ini);
    ASSERT_TRUE(QFile::copy(QStringLiteral(VELMORA_TALLY_SETUP_FIXTURES "/") + QLatin1String(fixture), ini));
    // QFile::copy carries the source's permissions over, so a fixture checked out read-only would
    // give a read-only ini and the wrong outcome.
    QFile::setPermissions(ini, QFile::ReadOwner | QFile::WriteOwner);
  }
  // Runs the whole task to its end and records every reported step. The list is not cleared
  // between calls, so a test that checks steps after a second run must clear it first.
  TallyConfigResult configure(std::chrono::milliseconds closeTimeout = 90s) {
    return runTask(TallyConfigWriter::configure([this](Step s) { steps.append(s); }, closeTimeout));
  }
  // Returns bare file names, not paths, so a caller that wants to open or remove one must join it
  // to folder. A folder that does not exist gives an empty list.
  QStringList backups() const {
    return QDir(folder).entryList({QStringLiteral("tally.ini.velmora-backup-*")}, QDir::Files);
  }

  QTemporaryDir dir;
  QString rootA = dir.filePath("Program Files");
  FixedHostFolders folders{{rootA}, dir.path()};
  ScopedHostFolders scopedFolders{folders};
  FakeProcessRunner runner;
  ScopedProcessRunner scopedRunner{runner};
  SimulatedWindows windows{runner};
  // The 120 ms part is there to be seen in the backup's name: in a UTC time zone the stamp reads
  // 20260401063005120.
  FakeClock clock{QDateTime(QDate(2026, 4, 1), QTime(6, 30, 5, 120), Qt::UTC)};
  ScopedClock scopedClock{clock};
  QString folder;
  QString ini;
  QList<Step> steps;
};

TEST_F(ConfigWriter, AReadyFileIsLeftAlone) {
  install("ready.ini");
  const QByteArray before = readAll(ini);
  // Tally is open here, yet the steps below end at checking: the file is found ready before
  // anything is done about a running Tally, so no one is asked to close it.
  windows.tallyRunning = true;
  const TallyConfigResult r = configure();
  EXPECT_EQ(toString(r.outcome), QStringLiteral("TallyConfigOutcome.alreadyConfigured"));
  EXPECT_EQ(r.detail, QStringLiteral("tally.ini at %1 already reads Both/true/9000").arg(ini));
  EXPECT_EQ(r.message, QStringLiteral("Tally is already set up for Velmora. Nothing to change."));
  ASSERT_TRUE(r.config.has_value());
  EXPECT_TRUE(r.config->isReady());
  EXPECT_EQ(readAll(ini), before);
  EXPECT_TRUE(backups().isEmpty());
  EXPECT_EQ(steps, QList<Step>{Step::checking});
  EXPECT_TRUE(runner.runsOf(QStringLiteral("CloseMainWindow")).isEmpty());
}

TEST_F(ConfigWriter, ServerNoFileIsRewrittenWithABackupAndReadBack) {
  install("server_no_9000.ini");
  const QByteArray original = readAll(ini);
  const TallyConfigResult r = configure();
  EXPECT_EQ(r.outcome, Outcome::configured);
  EXPECT_EQ(r.detail, QStringLiteral("tally.ini at %1 now reads Both/true/9000").arg(ini));
  EXPECT_EQ(r.message, QStringLiteral("Saved. Open Tally again and the checks below will turn green."));
  // Tally is closed in this test, so the run goes from checking straight to writing, with no
  // waiting step between them.
  EXPECT_EQ(steps, (QList<Step>{Step::checking, Step::writing, Step::verifying}));
  // Every line kept, the two mode lines (one in another section, spaced) rewritten, CR LF throughout.
  EXPECT_EQ(readAll(ini),
            QByteArray("[Tally]\r\nData=C:\\Users\\Public\\TallyPrime\\data\r\nClient Server=Both\r\n"
                       "Enable ODBC Server=Yes\r\nServerPort=9000\r\n\r\n[Other]\r\nClient Server=Both\r\n"));
  ASSERT_TRUE(r.backupPath.has_value());
  // Worked out after the run, so it matches the backup's name only while the fake clock stands
  // still. The stamp uses local time, so the expected name follows the time zone of the machine.
  const QString stamp = clock.nowUtc().toLocalTime().toString(QStringLiteral("yyyyMMddHHmmsszzz"));
  EXPECT_EQ(*r.backupPath, ini + QStringLiteral(".velmora-backup-") + stamp);
  // The backup must hold the bytes from before the edit, so it has to be taken before the ini is
  // written.
  EXPECT_EQ(readAll(*r.backupPath), original);
}

TEST_F(ConfigWriter, CommentedKeysStayAndNoSectionGetsOne) {
  install("commented.ini");
  EXPECT_EQ(configure().outcome, Outcome::configured);
  EXPECT_EQ(readAll(ini), QByteArray("[TALLY]\r\nClient Server=Both\r\nServerPort=9000\r\nEnable ODBC Server=Yes\r\n"
                                     ";ServerPort=9999\r\n; Client Server=Both\r\nDefault Companies=10000\r\n"));
  // Replaces the ini only: the second run starts with the first run's backup still in the folder.
  install("no_section.ini");
  EXPECT_EQ(configure().outcome, Outcome::configured);
  EXPECT_TRUE(
      readAll(ini).endsWith("  Language = English  \r\n[TALLY]\r\nClient Server=Both\r\n"
                            "Enable ODBC Server=Yes\r\nServerPort=9000\r\n"));
}

// Writes one UTF-16 code unit after another as two bytes, without a byte order mark. U+00E9
// becomes E9 00 in little endian and 00 E9 in big endian. Nothing is validated, so a lone
// surrogate goes through unchanged, which one of the refused cases below depends on.
QByteArray utf16(const QString& text, bool littleEndian) {
  QByteArray out;
  for (const QChar c : text) {
    const char lo = char(c.unicode() & 0xFF);
    const char hi = char(c.unicode() >> 8);
    // The empty QByteArray in front makes each + append a byte. Written as lo + hi alone, the two
    // chars would be added as integers.
    out += littleEndian ? QByteArray{} + lo + hi : QByteArray{} + hi + lo;
  }
  return out;
}

// The file is written back in the encoding and with the line ends it came in; one whose encoding cannot
// be told is left exactly as it was, with no backup and no request to close Tally.
TEST_F(ConfigWriter, TheFileKeepsItsEncodingAndLineEnds) {
  const QString before = QStringLiteral("[Tally]%1Data=C:\\Donn\u00E9es%1Client Server=Client%1ServerPort=9999%1");
  const QString after =
      QStringLiteral("[Tally]%1Enable ODBC Server=Yes%1Data=C:\\Donn\u00E9es%1Client Server=Both%1ServerPort=9000%1");
  // The NULs stand at offsets 7, 8 and 11, on both odd and even positions, so they fit neither
  // byte order. It is an array and not a pointer so that sizeof gives the full length. The length
  // must be passed to QByteArray, which would otherwise stop at the first NUL, and the -1 drops
  // the terminator.
  static const char kNuls[] = "[Tally]\0\0\r\n\0ServerPort=9999\r\n";
  struct Case {
    const char* name;
    QByteArray file;
    std::optional<QByteArray> written;  // none: refused, the file unchanged
  };
  auto as = [](const QString& shape, const char* end) { return shape.arg(QLatin1String(end)); };
  const Case cases[] = {
      {"UTF-8, CR LF", as(before, "\r\n").toUtf8(), as(after, "\r\n").toUtf8()},
      {"UTF-8, LF", as(before, "\n").toUtf8(), as(after, "\n").toUtf8()},
      {"UTF-8, CR only", as(before, "\r").toUtf8(), as(after, "\r").toUtf8()},
      {"UTF-8 with a mark", "\xEF\xBB\xBF" + as(before, "\r\n").toUtf8(),
       "\xEF\xBB\xBF" + as(after, "\r\n").toUtf8()},
      {"UTF-16LE without a mark", utf16(as(before, "\r\n"), true), utf16(as(after, "\r\n"), true)},
      {"UTF-16LE with a mark, CR only", "\xFF\xFE" + utf16(as(before, "\r"), true),
       "\xFF\xFE" + utf16(as(after, "\r"), true)},
      {"UTF-16BE with a mark", "\xFE\xFF" + utf16(as(before, "\r\n"), false),
       "\xFE\xFF" + utf16(as(after, "\r\n"), false)},
      {"UTF-16BE without a mark, LF", utf16(as(before, "\n"), false), utf16(as(after, "\n"), false)},
      {"Latin-1", as(before, "\r\n").toLatin1(), std::nullopt},
      {"NUL bytes that settle no byte order", QByteArray(kNuls, sizeof kNuls - 1), std::nullopt},
      {"UTF-16LE with a lone surrogate", utf16(as(before, "\r\n") + QChar(0xD800), true), std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Needed for the folder and a writable file. The fixture's content is replaced at once by the
    // bytes of the case.
    install("client.ini");
    {
      // Kept in its own block so that the file is flushed and closed before the writer reads it.
      QFile f(ini);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
      f.write(c.file);
    }
    // Backups left by earlier cases would make the empty check for a refused file fail.
    for (const QString& b : backups()) QFile::remove(QDir(folder).filePath(b));
    // Tally is open and closes as soon as it is asked, so an accepted file can be written without
    // a wait. It must be opened again for each case because the handler closes it, and the counter
    // below is reset so that it speaks for this case alone.
    windows.tallyRunning = true;
    windows.onCloseRequest = [this] { windows.tallyRunning = false; };
    windows.closeRequests = 0;
    const TallyConfigResult r = configure();
    if (c.written) {
      EXPECT_EQ(r.outcome, Outcome::configured) << r.detail.toStdString();
      EXPECT_EQ(readAll(ini), *c.written);
      // Reads the result back through the bot's own reader, which shows that the written encoding
      // is one the program can read again, not merely that the bytes match.
      EXPECT_TRUE(TallyServerConfig::parse(TallyInteractionBot::readLines(ini)).isReady());
    } else {
      EXPECT_EQ(r.outcome, Outcome::writeFailed);
      EXPECT_TRUE(r.detail.contains(QLatin1String("encoding could not be told"))) << r.detail.toStdString();
      EXPECT_EQ(r.message, QStringLiteral("Velmora could not save the change to Tally\u2019s settings. Nothing was "
                                          "altered."));
      EXPECT_EQ(readAll(ini), c.file);
      EXPECT_TRUE(backups().isEmpty());
      EXPECT_EQ(windows.closeRequests, 0);
    }
  }
}

// install() is not called, so not even the Tally folder exists.
TEST_F(ConfigWriter, NoIniAnywhereIsIniNotFound) {
  const TallyConfigResult r = configure();
  EXPECT_EQ(r.outcome, Outcome::iniNotFound);
  EXPECT_EQ(r.detail, QStringLiteral("tallyIniFile() found no tally.ini"));
  EXPECT_EQ(r.message, QStringLiteral("Velmora could not find where Tally is installed on this computer. Open Tally, "
                                      "then try again."));
}

TEST_F(ConfigWriter, AReadOnlyFileIsNotWritableAndGetsNoBackup) {
  install("client.ini");
  const QByteArray before = readAll(ini);
  // Some accounts can write whatever the permissions say. There the outcome cannot be produced, so
  // the test is skipped rather than failed.
  if (!makeReadOnly(ini)) GTEST_SKIP() << "this account can write to any file";
  vlog::Capture log;
  const TallyConfigResult r = configure();
  // Clears the immutable attribute in case it was set, since a file that has it cannot be deleted
  // with the temporary folder. It runs before the checks, and its result is ignored because chattr
  // may not exist or may have nothing to clear.
  QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), ini});
  EXPECT_EQ(r.outcome, Outcome::notWritable);
  EXPECT_EQ(r.detail, QStringLiteral("no write access to %1").arg(ini));
  EXPECT_EQ(r.message, QStringLiteral("Velmora does not have permission to change Tally\u2019s settings on this "
                                      "computer. Ask whoever manages this PC to run Velmora once as administrator."));
  EXPECT_TRUE(log.contains(QStringLiteral("[TALLYCFG] %1 not writable: ").arg(ini)));
  EXPECT_TRUE(backups().isEmpty());
  EXPECT_EQ(readAll(ini), before);
}

// An elevated Tally gets no close request, but the writer still waits out the full time-out before
// it gives up, and nothing is written or backed up.
TEST_F(ConfigWriter, AnElevatedTallyIsNotAskedToCloseAndIsStillOpenAfterNinetySeconds) {
  install("client.ini");
  const QByteArray before = readAll(ini);
  windows.tallyRunning = true;
  windows.elevated = true;
  const auto start = clock.monotonic();
  const TallyConfigResult r = configure();
  EXPECT_EQ(toString(r.outcome), QStringLiteral("TallyConfigOutcome.tallyStillOpen"));
  EXPECT_GE(clock.monotonic() - start, 90s);
  // Leaves room for the last poll to overshoot. At 700 ms a poll, 128 polls make 89.6 s and the
  // 129th ends at 90.3 s.
  EXPECT_LT(clock.monotonic() - start, 91s);
  EXPECT_EQ(r.detail, QStringLiteral("Tally under %1 still running after 90s (elevated=true)").arg(folder));
  EXPECT_EQ(r.message, QStringLiteral("Tally is running as administrator, so Velmora cannot close it. Close Tally "
                                      "yourself, then press this again."));
  EXPECT_EQ(steps, (QList<Step>{Step::checking, Step::needsManualClose}));
  EXPECT_EQ(windows.closeRequests, 0);
  EXPECT_TRUE(runner.runsOf(QStringLiteral("CloseMainWindow")).isEmpty());
  EXPECT_EQ(readAll(ini), before);
  EXPECT_TRUE(backups().isEmpty());
}

TEST_F(ConfigWriter, ATallyThatAnswersQuitIsWaitedForThenTheFileIsWritten) {
  install("client.ini");
  windows.tallyRunning = true;
  // The user answers Tally's quit question: Tally is gone after four polls (2.8 s) on the fake clock.
  int polls = 0;
  // Context object for the connection below: when it is destroyed, the connection goes with it. It
  // is declared after polls, so it dies first and the lambda cannot run with a dangling reference.
  QObject guard;
  QObject::connect(&clock, &FakeClock::advanced, &guard, [&] {
    // The first condition keeps polls at zero until Tally has been asked to close, so any earlier
    // movement of the clock is not counted.
    if (windows.closeRequests > 0 && ++polls == 4) windows.tallyRunning = false;
  });
  const TallyConfigResult r = configure();
  // From here on nothing closes the fake Tally by itself, which the time-out half below relies on.
  QObject::disconnect(&clock, nullptr, &guard, nullptr);
  EXPECT_EQ(r.outcome, Outcome::configured);
  EXPECT_EQ(windows.closeRequests, 1);
  EXPECT_EQ(steps, (QList<Step>{Step::checking, Step::waitingForClose, Step::writing, Step::verifying}));
  EXPECT_TRUE(TallyServerConfig::parse(TallyInteractionBot::readLines(ini)).isReady());

  // Still open after the time-out, not elevated: the quit-question sentence.
  install("client.ini");
  steps.clear();
  windows.tallyRunning = true;
  // Without a handler a close request changes nothing, so Tally stays open and the 5 s run out.
  windows.onCloseRequest = {};
  const TallyConfigResult open = configure(5s);
  EXPECT_EQ(open.outcome, Outcome::tallyStillOpen);
  EXPECT_EQ(open.detail, QStringLiteral("Tally under %1 still running after 5s (elevated=false)").arg(folder));
  EXPECT_EQ(open.message, QStringLiteral("Tally is still open. Switch to Tally and answer its \u201CQuit?\u201D "
                                         "question with Yes, then press this again."));
}

TEST_F(ConfigWriter, ATallyRunningFromAnotherFolderIsNotWaitedFor) {
  install("client.ini");
  windows.tallyRunning = true;
  // Only the executable's folder differs from the other tests. The writer waits for a Tally that
  // runs from the folder of the ini it edits, so this one causes neither a request nor a single
  // sleep.
  windows.exePath = dir.filePath("D-drive/Tally/tally.exe");
  const TallyConfigResult r = configure();
  EXPECT_EQ(r.outcome, Outcome::configured);
  EXPECT_EQ(windows.closeRequests, 0);
  EXPECT_TRUE(clock.sleeps().empty());
}

TEST_F(ConfigWriter, AFolderNameBuiltToBreakOutReachesPowerShellOnlyAsData) {
  // Folder, ini and executable path must all change together and before install(), since SetUp()
  // has already filled them with the ordinary name.
  folder = rootA + "/Tally " + kEvil;
  ini = folder + "/tally.ini";
  windows.exePath = folder + "/tally.exe";
  install("client.ini");
  windows.tallyRunning = true;
  windows.onCloseRequest = [this] { windows.tallyRunning = false; };
  const TallyConfigResult r = configure();
  EXPECT_EQ(r.outcome, Outcome::configured);
  ASSERT_FALSE(runner.requests.isEmpty());
  int withFolder = 0;
  for (const ProcessRequest& req : runner.requests) {
    const QString script = scriptOf(req);
    EXPECT_FALSE(script.contains(QStringLiteral("Remove-Item"))) << script.toStdString();
    EXPECT_FALSE(script.contains(QStringLiteral("calc")));
    EXPECT_EQ(req.program, PowerShell::program());
    EXPECT_EQ(req.arguments.mid(0, 2), (QStringList{"-NoProfile", "-Command"}));
    // An exact comparison: the name has to arrive in the environment variable unaltered, with no
    // quoting or escaping added.
    if (req.environment.value(TallyInteractionBot::kFolderVar) == folder) ++withFolder;
  }
  EXPECT_GE(withFolder, 3);  // running, elevation and close checks
}

TEST_F(ConfigWriter, FailedChecksFailSafe) {
  install("client.ini");
  // A running check that cannot be run counts as running (and not elevated): the file is not written.
  FakeProcessRunner failing;
  failing.on(QString(), [](const ProcessRequest& r) -> ProcessResult {
    // Both the running check and the elevation check contain this text, so both throw. Other
    // scripts get a default result.
    if (scriptOf(r).contains(QLatin1String("MainModule.FileName")))
      throw ProcessError(ProcessError::Kind::Crashed, QStringLiteral("powershell crashed"));
    return ProcessResult{};
  });
  {
    ScopedProcessRunner scoped(failing);
    vlog::Capture log;
    const TallyConfigResult r = configure(3s);
    EXPECT_EQ(r.outcome, Outcome::tallyStillOpen);
    EXPECT_TRUE(log.contains(QStringLiteral("[TALLYCFG] running check failed: powershell crashed")));
    EXPECT_TRUE(log.contains(QStringLiteral("[TALLYCFG] elevation check failed: powershell crashed")));
    EXPECT_TRUE(backups().isEmpty());
  }
  // Without PowerShell at all no Tally can be seen, and the file is written.
  FakeProcessRunner none;
  // Unlike a check that crashes, a missing PowerShell counts as no Tally running. There is no new
  // install() because the first half left the ini unwritten. Had it been changed, the outcome here
  // would be alreadyConfigured.
  none.available = false;
  ScopedProcessRunner scoped(none);
  EXPECT_EQ(configure().outcome, Outcome::configured);
}

// Random files from a small alphabet of the lines tally.ini holds: whatever they say, the edit makes them
// ready, keeps every other line in order and is stable when applied again.
TEST(ApplySettings, RandomFilesAlwaysEndReadyWithOtherLinesKept) {
  // Holds near misses as well as real settings: a port above 65535, commented keys, an empty
  // value, a line with no key before the equals sign and one with no equals sign at all. Section
  // lines come in several spellings and may repeat within a file.
  const QStringList alphabet = {"[Tally]",
                                "[TALLY]",
                                "  [tally] ",
                                "[Other]",
                                "Client Server=Client",
                                " client server = Server ",
                                "CLIENT SERVER=",
                                "Enable ODBC Server=No",
                                "enable odbc server=yes",
                                "ServerPort=9999",
                                " serverport = 70000",
                                ";ServerPort=9000",
                                "; Client Server=Both",
                                "Data=C:\\Tally\\Data",
                                "User TDL=No",
                                "",
                                "  ",
                                "garbage line",
                                "=9000",
                                "Client Server Both"};
  // The seed is fixed and the numbers are reduced with %, not with a library distribution, whose
  // results may differ between standard libraries. A failing file therefore comes up again in the
  // same round on the next run.
  std::mt19937 rng(20260401);
  for (int round = 0; round < 2000; ++round) {
    QStringList lines;
    // Gives 0 to 11 lines, so the empty file is among the inputs.
    const int n = static_cast<int>(rng() % 12);
    for (int i = 0; i < n; ++i) lines << alphabet[static_cast<int>(rng() % alphabet.size())];
    const QStringList edited = TallyConfigWriter::applySettings(lines);
    ASSERT_TRUE(TallyServerConfig::parse(edited).isReady()) << lines.join('|').toStdString();
    // A second pass must find all it needs in its own output. An edit that inserted keys again
    // would make the file grow each time Velmora is used.
    ASSERT_EQ(TallyConfigWriter::applySettings(edited), edited) << lines.join('|').toStdString();
    // The lines that are not one of the three settings survive unchanged and in order.
    auto isSetting = [](const QString& l) {
      // Follows the same matching rules as the edit: " client server = Server " trims down to the
      // key "client server" and counts as a setting, while "=9000" has an empty key and must be
      // kept. If the matching in applySettings changes, this has to change with it.
      const QString t = l.trimmed();
      if (t.startsWith(';') || !t.contains('=')) return false;
      const QString key = t.left(t.indexOf('=')).trimmed().toLower();
      return key == "client server" || key == "enable odbc server" || key == "serverport";
    };
    QStringList keptIn;
    QStringList keptOut;
    // (an added "[TALLY]" header cannot be told from one already there: leave that line out on both sides)
    for (const QString& l : lines)
      if (!isSetting(l) && l != "[TALLY]") keptIn << l;
    for (const QString& l : edited)
      if (!isSetting(l) && l != "[TALLY]") keptOut << l;
    ASSERT_EQ(keptOut, keptIn) << lines.join('|').toStdString();
    // At most four lines can be new: one section line and three keys.
    ASSERT_LE(edited.size(), lines.size() + 4);
  }
}

}  // namespace config_writer_test
