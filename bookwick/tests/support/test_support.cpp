#include "tests/support/test_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QUuid>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <malloc.h>

namespace testing_support {

namespace {

qint64 statusKb(const char* field) {
  QFile f(QStringLiteral("/proc/self/status"));
  if (!f.open(QIODevice::ReadOnly)) return -1;
  const QByteArray name = QByteArray(field) + ':';
  for (const QByteArray& line : f.readAll().split('\n'))
    if (line.startsWith(name)) return line.mid(name.size()).trimmed().split(' ').value(0).toLongLong();
  return -1;
}

}  // namespace

int runTestMain(int argc, char** argv, MakeTestApp makeApp) {
  QTemporaryDir home(QDir::tempPath() + QStringLiteral("/velmora-test-XXXXXX"));
  qputenv("VELMORA_HOME", home.path().toUtf8());
  const std::unique_ptr<QCoreApplication> app = makeApp(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("Velmora"));
  QCoreApplication::setOrganizationName(QStringLiteral("Velmora"));
  ::testing::InitGoogleMock(&argc, argv);
  return RUN_ALL_TESTS();
}

bool pumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() >= limit.count()) return done();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    if (!done()) QThread::msleep(1);
  }
  return true;
}

int threadCount() { return int(statusKb("Threads")); }
qint64 residentKb() {
  malloc_trim(0);
  return statusKb("VmRSS");
}
qint64 peakResidentKb() { return statusKb("VmHWM"); }

void resetPeakResident() {
  QFile f(QStringLiteral("/proc/self/clear_refs"));
  if (f.open(QIODevice::WriteOnly)) f.write("5");
}

QString outputDir(const QString& sub) {
  QString base = qEnvironmentVariable("VELMORA_TEST_OUTPUT");
  if (base.isEmpty()) base = QDir::tempPath() + QStringLiteral("/velmora-test-output");
  const QString dir = sub.isEmpty() ? base : base + QLatin1Char('/') + sub;
  QDir().mkpath(dir);
  return dir;
}

TempHome::TempHome()
    : path_(QDir::tempPath() + QStringLiteral("/velmora-home-") + QUuid::createUuid().toString(QUuid::WithoutBraces)),
      previous_(qgetenv("VELMORA_HOME")),
      hadPrevious_(qEnvironmentVariableIsSet("VELMORA_HOME")) {
  QDir().mkpath(path_);
  qputenv("VELMORA_HOME", path_.toUtf8());
}

TempHome::~TempHome() {
  QDir(path_).removeRecursively();
  if (hadPrevious_)
    qputenv("VELMORA_HOME", previous_);
  else
    qunsetenv("VELMORA_HOME");
}

}  // namespace testing_support
