// Serves the cloud stand-in on 127.0.0.1 until stopped.
#include "standins/cloud/app_services_routes.h"
#include "standins/cloud/cloud_standin.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral("Cloud service stand-in"));
  parser.addHelpOption();
  QCommandLineOption portOption(QStringLiteral("port"), QStringLiteral("Port on 127.0.0.1 (0: any free one)."),
                                QStringLiteral("port"), QStringLiteral("0"));
  QCommandLineOption fixturesOption(QStringLiteral("fixtures"), QStringLiteral("Folder of reply fixtures."),
                                    QStringLiteral("dir"), cloud_standin::CloudStandin::defaultFixturesDir());
  parser.addOption(portOption);
  parser.addOption(fixturesOption);
  parser.process(app);

  cloud_standin::CloudStandin standin(parser.value(fixturesOption));
  standin.setHoldStreams(false);
  cloud_standin::AppServicesCloud appServices;
  cloud_standin::registerAppServiceRoutes(standin, appServices);
  if (!standin.listen(quint16(parser.value(portOption).toUInt()))) {
    std::fprintf(stderr, "cloud stand-in: cannot listen on port %s\n", qPrintable(parser.value(portOption)));
    return 1;
  }
  std::printf("cloud stand-in on %s\n", qPrintable(standin.baseUrl()));
  std::fflush(stdout);
  return app.exec();
}
