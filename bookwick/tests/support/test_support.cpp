#include "tests/support/test_support.h"

#include <QDir>
#include <QTemporaryDir>
#include <QUuid>

namespace testing_support {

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
