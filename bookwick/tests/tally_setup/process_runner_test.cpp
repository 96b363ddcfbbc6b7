// The real process runner and port probe on this system.
#include <QElapsedTimer>
#include <QStandardPaths>
#include <QTcpServer>
#include <gtest/gtest.h>

#include "platform/port_probe.h"
#include "platform/power_shell.h"
#include "platform/process_runner.h"
#include "tally_setup_support.h"

namespace {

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
  EXPECT_EQ(big.standardOutput.size(), ProcessRunner::kOutputLimit);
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

}  // namespace
