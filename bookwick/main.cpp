// Start-up: the console filter, the TLS roots and the configuration come first, then the window.
#include "app_info.h"
#include "core/async.h"
#include "screens/theme/app_theme.h"
#include "services/auth_service.h"
#include "services/cognito_auth_tokens.h"
#include "services/firebase_bootstrap.h"
#include "services/tls_trust.h"
#include "utils/app_config.h"
#include "utils/data_source_log.h"

#include <QApplication>
#include <QQmlApplicationEngine>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(VelmoraPlugin)

namespace {
QCoro::Task<void> prepare() {
  co_await TlsTrust::install();
  co_await AppConfig::load();
  co_await FirebaseBootstrap::init();
  // Sign-in: a failure here leaves the program signed out, never stopped.
  try {
    co_await AuthService::init();
  } catch (const std::exception&) {
  }
  AuthTokens::setDefaultSource(std::make_shared<CognitoAuthTokens>());
}
}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Velmora"));
  QApplication::setOrganizationName(QStringLiteral("Velmora"));
  QApplication::setApplicationDisplayName(QStringLiteral("Velmora"));

  // VELMORA_VERBOSE=1 lets every diagnostic line through, for development.
  if (qEnvironmentVariable("VELMORA_VERBOSE") != QLatin1String("1")) DataSourceLog::installConsoleFilter();

  const QStringList args = QApplication::arguments();
  AppInfo::setPhone(args.contains(QStringLiteral("--phone")));

  waitForTask(prepare());
  AppTheme::loadPreferences();
  AppTheme::checkFonts();

  QQmlApplicationEngine engine;
  engine.addImportPath(QStringLiteral("qrc:/"));
  QObject::connect(
      &engine, &QQmlApplicationEngine::objectCreationFailed, &app, [] { QCoreApplication::exit(1); },
      Qt::QueuedConnection);
  engine.load(QUrl(QStringLiteral("qrc:/Velmora/Main.qml")));
  if (engine.rootObjects().isEmpty()) return 1;
  return app.exec();
}
