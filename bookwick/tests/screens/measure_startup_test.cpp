// The program itself with --measure-startup: one line, then it ends, on each kind of display at hand.
#include "tests/support/process_tree.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace measure_startup_test {

struct Outcome {
  bool finished = false;
  int exitCode = -1;
  QStringList startupLines;
  QStringList screenLines;  // the first screen's, after the window's first frame
  QString output;
  QString errors;
};

Outcome measure(const QString& program, const QStringList& arguments, const QString& platform) {
  QTemporaryDir home;
  // Under xvfb-run the program is a grandchild: a time-out ends the whole tree, Xvfb with it.
  testing_support::ProcessTree tree;
  QProcess& p = tree.process();
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("VELMORA_HOME"), home.path());
  // In a checked build: the program quits on its first frame by design, while its start-up tasks (the
  // session check, the update check's first pause, a notice's timer) still wait; what they hold is not lost
  // memory, so the leak report is off for this one child.
  const QString asan = env.value(QStringLiteral("ASAN_OPTIONS"));
  if (!asan.isEmpty()) env.insert(QStringLiteral("ASAN_OPTIONS"), asan + QStringLiteral(":detect_leaks=0"));
  if (platform.isEmpty()) {
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
  } else {
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
  }
  p.setProcessEnvironment(env);
  tree.start(program, arguments);
  Outcome out;
  out.finished = tree.group() > 0 && (p.state() == QProcess::NotRunning || p.waitForFinished(60'000));
  tree.stop();
  out.exitCode = p.exitCode();
  out.errors = QString::fromLocal8Bit(p.readAllStandardError());
  out.output = QString::fromLocal8Bit(p.readAllStandardOutput()) + out.errors;
  for (const QString& line : out.output.split(QLatin1Char('\n'))) {
    if (line.startsWith(QLatin1String("startup: first frame of "))) out.startupLines << line;
    if (line.startsWith(QLatin1String("startup: first screen "))) {
      // Only after the window's first frame.
      if (out.startupLines.isEmpty()) out.screenLines << QStringLiteral("(before the first frame) ") + line;
      else out.screenLines << line;
    }
  }
  return out;
}

TEST(MeasureStartup, PrintsOneLineAndEnds) {
  const QString app = QStringLiteral(VELMORA_APP_BINARY);
  struct Display {
    const char* name;
    QString program;
    QStringList arguments;
    QString platform;
  };
  QList<Display> displays = {{"offscreen", app, {QStringLiteral("--measure-startup")}, QStringLiteral("offscreen")}};
  // A real X display with its own render loop, where the line used to come two or three times.
  const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("xvfb-run"));
  if (!xvfb.isEmpty())
    displays.append({"X display", xvfb, {QStringLiteral("-a"), app, QStringLiteral("--measure-startup")}, QString()});
  for (const Display& d : displays) {
    for (int run = 0; run < 3; ++run) {
      const Outcome o = measure(d.program, d.arguments, d.platform);
      ASSERT_TRUE(o.finished) << d.name << " never ended:\n" << o.output.toStdString();
      EXPECT_EQ(o.exitCode, 0) << d.name << "\n" << o.output.toStdString();
      EXPECT_EQ(o.startupLines.size(), 1) << d.name << " run " << run << ":\n" << o.output.toStdString();
      // The window's first frame first, then the splash drawn in it.
      ASSERT_EQ(o.screenLines.size(), 1) << d.name << " run " << run << ":\n" << o.output.toStdString();
      EXPECT_TRUE(o.screenLines.constFirst().startsWith(QLatin1String("startup: first screen splash drawn after ")))
          << d.name << " run " << run << ":\n" << o.output.toStdString();
    }
  }
}

// The window is up before any of the program is loaded: the launcher alone, without the program library
// beside it, still draws its first frame, then says what it could not load.
TEST(MeasureStartup, ShowsTheWindowBeforeTheProgramLoads) {
  QTemporaryDir alone;
  const QString launcher = alone.filePath(QStringLiteral("velmora"));
  ASSERT_TRUE(QFile::copy(QStringLiteral(VELMORA_APP_BINARY), launcher));
  const Outcome o = measure(launcher, {QStringLiteral("--measure-startup")}, QStringLiteral("offscreen"));
  ASSERT_TRUE(o.finished) << o.output.toStdString();
  EXPECT_EQ(o.startupLines.size(), 1) << o.output.toStdString();
  EXPECT_TRUE(o.screenLines.isEmpty()) << o.output.toStdString();
  EXPECT_EQ(o.exitCode, 1);
  EXPECT_TRUE(o.errors.contains(QStringLiteral("could not load"))) << o.errors.toStdString();
}

}  // namespace measure_startup_test
