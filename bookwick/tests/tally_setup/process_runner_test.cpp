// The real process runner and port probe on this system.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/port_probe.h"
#include "platform/power_shell.h"
#include "platform/process_runner.h"
#include "platform/system_programs.h"
#include "tally_setup_support.h"

namespace process_runner_test {

using namespace std::chrono_literals;

ProcessResult sh(const QString& script, QMap<QString, QString> env = {}, std::chrono::milliseconds timeout = 10s) {
  QProcessRunner runner;
  return runTask(runner.run(ProcessRequest{QStringLiteral("sh"), {QStringLiteral("-c"), script}, env, timeout}));
}

TEST(ProcessRunner, ValuesTravelInTheEnvironmentUntouched) {
  const QString evil = QStringLiteral("x'; Remove-Item C:\\ -Recurse; '\u2019$(calc) `id` \"q\"");
  const ProcessResult r = sh(QStringLiteral("printf '%s' \"$VELMORA_VALUE\"; exit 3"), {{"VELMORA_VALUE", evil}});
  EXPECT_EQ(QString::fromUtf8(r.standardOutput), evil);
  EXPECT_EQ(r.exitCode, 3);
}

TEST(ProcessRunner, OutputIsBoundedAndOverrunsAreKilled) {
  const ProcessResult big = sh(QStringLiteral("head -c 3000000 /dev/zero"));
  EXPECT_EQ(big.standardOutput.size(), 1048576) << "one MiB of output is kept, the rest dropped";
  try {
    sh(QStringLiteral("sleep 5"), {}, 200ms);
    ADD_FAILURE() << "no time-out";
  } catch (const ProcessError& e) {
    EXPECT_EQ(e.kind(), ProcessError::Kind::TimedOut);
  }
  QProcessRunner runner;
  try {
    runTask(runner.run(ProcessRequest{QStringLiteral("velmora-no-such-program"), {}, {}, 1s}));
    ADD_FAILURE() << "ran a missing program";
  } catch (const ProcessError& e) {
    EXPECT_EQ(e.kind(), ProcessError::Kind::NotAvailable);
  }
}

TEST(ProcessRunner, WithoutPowerShellTheSystemSaysSo) {
  if (!QStandardPaths::findExecutable(QStringLiteral("powershell")).isEmpty()) GTEST_SKIP() << "PowerShell present";
  EXPECT_FALSE(PowerShell::isAvailable());
  try {
    runTask(PowerShell::run(QStringLiteral("Get-Process")));
    ADD_FAILURE() << "no failure";
  } catch (const ProcessError& e) {
    EXPECT_EQ(e.kind(), ProcessError::Kind::NotAvailable);
    EXPECT_EQ(e.userMessage(), QStringLiteral("PowerShell is not available on this system."));
  }
}

TEST(SystemPrograms, WindowsToolsComeFromTheSystemFolder) {
  struct Case {
    const char* root;
    const char* relative;
    const char* path;
  };
  const Case cases[] = {
      {"C:\\Windows", "System32\\reg.exe", "C:\\Windows\\System32\\reg.exe"},
      {"D:\\WINNT\\", "System32\\reg.exe", "D:\\WINNT\\System32\\reg.exe"},
      {"C:/Windows/", "System32/WindowsPowerShell/v1.0/powershell.exe",
       "C:\\Windows\\System32\\WindowsPowerShell\\v1.0\\powershell.exe"},
      // Not an absolute drive path: the default folder, never a path relative to where the program runs.
      {"", "System32\\reg.exe", "C:\\Windows\\System32\\reg.exe"},
      {"Windows", "System32\\reg.exe", "C:\\Windows\\System32\\reg.exe"},
      {"C:", "System32\\reg.exe", "C:\\Windows\\System32\\reg.exe"},
      {"\\\\host\\share", "System32\\reg.exe", "C:\\Windows\\System32\\reg.exe"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SystemPrograms::windowsPath(QString::fromLatin1(c.root), QString::fromLatin1(c.relative)),
              QString::fromLatin1(c.path))
        << c.root;

  const QByteArray savedRoot = qgetenv("SystemRoot"), savedWindir = qgetenv("windir");
  qunsetenv("SystemRoot");
  qputenv("windir", "E:\\Win");
  EXPECT_EQ(SystemPrograms::reg(), QStringLiteral("E:\\Win\\System32\\reg.exe"));
  qputenv("SystemRoot", "F:\\Sys");
  EXPECT_EQ(SystemPrograms::powerShell(), QStringLiteral("F:\\Sys\\System32\\WindowsPowerShell\\v1.0\\powershell.exe"));
  EXPECT_EQ(PowerShell::program(), SystemPrograms::powerShell());
  savedRoot.isNull() ? qunsetenv("SystemRoot") : qputenv("SystemRoot", savedRoot);
  savedWindir.isNull() ? qunsetenv("windir") : qputenv("windir", savedWindir);
}

TEST(SystemPrograms, ASameNamedProgramOnTheSearchPathIsNeverStarted) {
  // A folder the search reaches first (the working folder, on Windows) holding its own "powershell".
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString marker = folder.path() + QStringLiteral("/ran");
  for (const char* name : {"powershell", "powershell.exe", "reg", "reg.exe"}) {
    QFile fake(folder.path() + QLatin1Char('/') + QLatin1String(name));
    ASSERT_TRUE(fake.open(QIODevice::WriteOnly));
    fake.write(QStringLiteral("#!/bin/sh\ntouch '%1'\n").arg(marker).toUtf8());
    fake.close();
    fake.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }
  const QByteArray savedPath = qgetenv("PATH");
  qputenv("PATH", folder.path().toUtf8() + ':' + savedPath);
  const QString savedDir = QDir::currentPath();
  QDir::setCurrent(folder.path());
  const bool available = PowerShell::isAvailable();
  try {
    runTask(PowerShell::run(QStringLiteral("Get-Process")));
  } catch (const ProcessError&) {
  }
  QDir::setCurrent(savedDir);
  qputenv("PATH", savedPath);
  EXPECT_FALSE(QFile::exists(marker)) << "the program in the searched folder ran";
#ifndef Q_OS_WIN
  EXPECT_FALSE(available);
#endif
}

TEST(PortProbe, AListeningPortOpensAClosedOneDoesNot) {
  QTcpServer server;
  ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
  TcpPortProbe probe;
  EXPECT_TRUE(runTask(probe.canConnect(QStringLiteral("127.0.0.1"), server.serverPort(), 3s)));
  const quint16 port = server.serverPort();
  server.close();
  QElapsedTimer t;
  t.start();
  EXPECT_FALSE(runTask(probe.canConnect(QStringLiteral("127.0.0.1"), port, 3s)));
  EXPECT_LT(t.elapsed(), 1500) << "a refusal is an answer; it does not wait out the time-out";
}

}  // namespace process_runner_test
