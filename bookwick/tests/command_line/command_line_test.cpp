// --full-sync and --clean-up run by the built program: each run ends with one of its codes and its last
// sentence reaches standard output even when that is a file.
#include "tests/support/process_tree.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>

namespace command_line_test {

using testing_support::ProcessTree;

struct Ended {
  bool finished = false;
  bool crashed = false;
  int exitCode = -1;
  QStringList lines;  // standard output, from its file
  QString errors;
};

// One run of the program with `arguments` in `home`, its standard output sent to a file.
Ended runProgram(const QString& home, const QStringList& arguments, const QMap<QString, QString>& extraEnv = {}) {
  ProcessTree tree;
  QProcess& p = tree.process();
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("VELMORA_HOME"), home);
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  env.remove(QStringLiteral("VELMORA_VERBOSE"));
  // A checked build's leak report would speak for the tasks still waiting when a run ends, not for losses.
  if (const QString asan = env.value(QStringLiteral("ASAN_OPTIONS")); !asan.isEmpty())
    env.insert(QStringLiteral("ASAN_OPTIONS"), asan + QStringLiteral(":detect_leaks=0"));
  for (auto it = extraEnv.cbegin(); it != extraEnv.cend(); ++it) env.insert(it.key(), it.value());
  p.setProcessEnvironment(env);
  const QString outFile = home + QStringLiteral("/stdout.txt");
  QFile::remove(outFile);
  p.setStandardOutputFile(outFile);
  tree.start(QStringLiteral(VELMORA_APP_BINARY), arguments);
  Ended e;
  e.finished = tree.group() > 0 && tree.waitForFinished(120'000);
  tree.stop();
  e.crashed = p.exitStatus() == QProcess::CrashExit;
  e.exitCode = p.exitCode();
  e.errors = QString::fromLocal8Bit(p.readAllStandardError());
  QFile out(outFile);
  if (out.open(QIODevice::ReadOnly))
    e.lines = QString::fromUtf8(out.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  return e;
}

// With an empty home neither run has a workspace: each ends failed, with the sentence that says so as
// its last line, every time (the crash at exit came in some runs only).
TEST(CommandLine, CommandLineRunsEndWithTheirCode) {
  struct Case {
    QStringList arguments;
    int code;
    QString lastLine;
  };
  const QList<Case> cases = {
      {{QStringLiteral("--full-sync")}, 1, QStringLiteral("Sync failed: Choose a workspace first, then try again.")},
      {{QStringLiteral("--full-sync"), QStringLiteral("--resume")}, 1,
       QStringLiteral("Sync failed: Choose a workspace first, then try again.")},
      {{QStringLiteral("--clean-up")}, 1, QStringLiteral("Clean-up failed: Choose a workspace first, then try again.")},
      {{QStringLiteral("--clean-up"), QStringLiteral("--confirm-removal"), QStringLiteral("0000")}, 1,
       QStringLiteral("Clean-up failed: Choose a workspace first, then try again.")},
  };
  for (int round = 0; round < 4; ++round) {
    for (const Case& c : cases) {
      QTemporaryDir home;
      const Ended e = runProgram(home.path(), c.arguments);
      const std::string what = c.arguments.join(QLatin1Char(' ')).toStdString() + " (round " +
                               std::to_string(round) + "):\n" + e.errors.toStdString();
      ASSERT_TRUE(e.finished) << what;
      EXPECT_FALSE(e.crashed) << what;
      EXPECT_EQ(e.exitCode, c.code) << what;
      ASSERT_FALSE(e.lines.isEmpty()) << what;
      EXPECT_EQ(e.lines.constLast(), c.lastLine) << what;
      EXPECT_FALSE(e.errors.contains(QStringLiteral("No TLS backend"))) << what;
    }
  }
}

// Asked for its usage, the program prints every flag it takes and ends at once, with nothing else started
// (no window, no home written), whatever else is on the line.
TEST(CommandLine, HelpPrintsTheFlagsAndEnds) {
  for (const QStringList& arguments : {QStringList{QStringLiteral("--help")}, QStringList{QStringLiteral("-h")},
                                       QStringList{QStringLiteral("--phone"), QStringLiteral("--help")}}) {
    QTemporaryDir home;
    const Ended e = runProgram(home.path(), arguments);
    const std::string what = arguments.join(u' ').toStdString();
    ASSERT_TRUE(e.finished) << what;
    EXPECT_EQ(e.exitCode, 0) << what;
    EXPECT_TRUE(e.lines.value(0).startsWith(QStringLiteral("Usage: velmora"))) << what;
    for (const char* flag : {"--phone", "--tray", "--background", "--measure-startup", "--full-sync", "--resume",
                             "--clean-up", "--confirm-removal", "--help"})
      EXPECT_TRUE(e.lines.join(u'\n').contains(QLatin1String(flag))) << what << " misses " << flag;
    EXPECT_EQ(QDir(home.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{QStringLiteral("stdout.txt")})
        << what;
  }
}

// A flag the program does not know ends the run at once with code 2 and names it, whatever else is on the
// line: a mistyped flag must not open the window or run a command without it. Qt's own options are not
// flags of the program's.
TEST(CommandLine, AnUnknownFlagIsNamedAndEndsTheRun) {
  struct Case {
    QStringList arguments;
    QString named;
  };
  const QList<Case> cases = {
      {{QStringLiteral("--bogus")}, QStringLiteral("--bogus")},
      {{QStringLiteral("--phone"), QStringLiteral("--Tray")}, QStringLiteral("--Tray")},
      {{QStringLiteral("--full-sync"), QStringLiteral("--resum")}, QStringLiteral("--resum")},
      {{QStringLiteral("--clean-up"), QStringLiteral("--confirm-removal"), QStringLiteral("0000"), QStringLiteral("1111")},
       QStringLiteral("1111")},
      {{QStringLiteral("-platform"), QStringLiteral("offscreen"), QStringLiteral("sync")}, QStringLiteral("sync")},
  };
  for (const Case& c : cases) {
    QTemporaryDir home;
    const Ended e = runProgram(home.path(), c.arguments);
    const std::string what = c.arguments.join(u' ').toStdString() + ":\n" + e.errors.toStdString();
    ASSERT_TRUE(e.finished) << what;
    EXPECT_EQ(e.exitCode, 2) << what;
    EXPECT_TRUE(e.errors.contains(QStringLiteral("unknown option ") + c.named + QLatin1Char('\n'))) << what;
    EXPECT_TRUE(e.errors.contains(QStringLiteral("--help"))) << what;
    EXPECT_EQ(QDir(home.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{QStringLiteral("stdout.txt")})
        << what;
  }
  // The code after --confirm-removal is its value, and Qt's own options are Qt's: neither is unknown.
  QTemporaryDir home;
  const Ended e = runProgram(home.path(), {QStringLiteral("-platform"), QStringLiteral("offscreen"), QStringLiteral("--clean-up"),
                                           QStringLiteral("--confirm-removal"), QStringLiteral("--bogus")});
  ASSERT_TRUE(e.finished);
  EXPECT_EQ(e.exitCode, 1) << e.errors.toStdString();
  EXPECT_EQ(e.lines.value(e.lines.size() - 1), QStringLiteral("Clean-up failed: Choose a workspace first, then try again."));
}

// A command-line run loads no views: the QML engine's import trace stays silent through it, while a run
// that opens the window imports the views' modules.
TEST(CommandLine, CommandRunsLoadNoViews) {
  const QMap<QString, QString> traced{{QStringLiteral("QML_IMPORT_TRACE"), QStringLiteral("1")},
                                      {QStringLiteral("VELMORA_VERBOSE"), QStringLiteral("1")}};
  const auto imports = [](const Ended& e) {
    return e.errors.count(QStringLiteral("qt.qml.import")) + e.lines.filter(QStringLiteral("qt.qml.import")).size();
  };
  {
    QTemporaryDir home;
    const Ended window = runProgram(home.path(), {QStringLiteral("--measure-startup")}, traced);
    ASSERT_TRUE(window.finished);
    EXPECT_GT(imports(window), 0) << "the trace shows no imports even where views load:\n"
                                  << window.errors.left(3000).toStdString();
  }
  for (const QStringList& arguments : {QStringList{QStringLiteral("--full-sync")}, QStringList{QStringLiteral("--clean-up")}}) {
    QTemporaryDir home;
    const Ended e = runProgram(home.path(), arguments, traced);
    ASSERT_TRUE(e.finished) << arguments.join(u' ').toStdString();
    EXPECT_EQ(e.exitCode, 1);
    EXPECT_EQ(imports(e), 0) << arguments.join(u' ').toStdString() << " loaded views:\n"
                             << e.errors.left(3000).toStdString();
  }
}

bool processGone(qint64 pid) {
  for (int i = 0; i < 200; ++i) {
    // A zombie still answers kill(0): read its state as well.
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (::kill(static_cast<pid_t>(pid), 0) != 0 || !stat.open(QIODevice::ReadOnly)) return true;
    const QByteArray s = stat.readAll();
    const qsizetype close = s.lastIndexOf(')');
    if (close > 0 && s.mid(close + 2, 1) == "Z") return true;
    QThread::msleep(10);
  }
  return false;
}

// A wrapper stopped on a time-out takes what it started with it, as xvfb-run's Xvfb and program must go.
TEST(ProcessTree, StopEndsWhatItsProgramStarted) {
  ProcessTree tree;
  tree.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("sleep 300 & echo $!; wait")});
  ASSERT_GT(tree.group(), 0);
  ASSERT_TRUE(tree.process().waitForReadyRead(10'000));
  const qint64 child = tree.process().readLine().trimmed().toLongLong();
  ASSERT_GT(child, 0);
  EXPECT_FALSE(tree.waitForFinished(200));
  tree.stop();
  EXPECT_TRUE(processGone(child)) << "the wrapper's child " << child << " still runs";
}

}  // namespace command_line_test
