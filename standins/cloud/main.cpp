// Serves the cloud stand-in on 127.0.0.1 until stopped.
#include "standins/cloud/app_services_routes.h"
#include "standins/cloud/cloud_standin.h"
#include "standins/cloud/demo_routes.h"
#include "standins/cloud/workspace_routes.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QRegularExpression>
#include <cstdio>

namespace {

// "CALL=KIND[:MS][xN]": N faults (default 1) of one kind for one call ("*": any call), MS the delay of slow.
bool queueFaults(cloud_standin::CloudStandin& standin, const QString& spec) {
  static const QRegularExpression shape(
      QRegularExpression::anchoredPattern(QStringLiteral("([^=]+)=([A-Za-z0-9]+?)(?::([0-9]{1,9}))?(?:x([0-9]{1,6}))?")));
  const QRegularExpressionMatch m = shape.match(spec);
  if (!m.hasMatch()) return false;
  const auto kind = cloud_standin::faultNamed(m.captured(2));
  if (!kind) return false;
  const int delayMs = m.captured(3).isEmpty() ? 0 : m.captured(3).toInt();
  const int count = m.captured(4).isEmpty() ? 1 : m.captured(4).toInt();
  if (count < 1) return false;
  for (int i = 0; i < count; ++i) standin.queueFault(m.captured(1), {*kind, delayMs});
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral("Cloud service stand-in"));
  parser.addHelpOption();
  QCommandLineOption portOption(QStringLiteral("port"), QStringLiteral("Port on 127.0.0.1 (0: any free one)."),
                                QStringLiteral("port"), QStringLiteral("0"));
  QCommandLineOption fixturesOption(QStringLiteral("fixtures"), QStringLiteral("Folder of reply fixtures."),
                                    QStringLiteral("dir"), cloud_standin::CloudStandin::defaultFixturesDir());
  QCommandLineOption faultOption(
      QStringLiteral("fault"),
      QStringLiteral("Queue faults: CALL=KIND[:MS][xN] gives the next N requests to CALL (\"*\": any call) the fault "
                     "KIND, one of %1; MS is the delay of slow. Repeat the switch to queue more.")
          .arg(cloud_standin::faultNames().join(QStringLiteral(", "))),
      QStringLiteral("spec"));
  QCommandLineOption holdOption(QStringLiteral("hold-streams"),
                                QStringLiteral("Streamed lines marked to wait are held until the process ends."));
  parser.addOption(portOption);
  parser.addOption(fixturesOption);
  parser.addOption(faultOption);
  parser.addOption(holdOption);
  parser.process(app);

  cloud_standin::CloudStandin standin(parser.value(fixturesOption));
  standin.setHoldStreams(parser.isSet(holdOption));
  for (const QString& spec : parser.values(faultOption)) {
    if (!queueFaults(standin, spec)) {
      std::fprintf(stderr, "cloud stand-in: bad --fault \"%s\" (CALL=KIND[:MS][xN], KIND one of %s)\n",
                   qPrintable(spec), qPrintable(cloud_standin::faultNames().join(QStringLiteral(", "))));
      return 2;
    }
  }
  cloud_standin::AppServicesCloud appServices;
  cloud_standin::registerAppServiceRoutes(standin, appServices);
  cloud_standin::DemoCloud demo;
  cloud_standin::registerDemoRoutes(standin, demo);
  cloud_standin::registerWorkspaceRoutes(standin);
  if (!standin.listen(quint16(parser.value(portOption).toUInt()))) {
    std::fprintf(stderr, "cloud stand-in: cannot listen on port %s\n", qPrintable(parser.value(portOption)));
    return 1;
  }
  std::printf("cloud stand-in on %s\n", qPrintable(standin.baseUrl()));
  std::fflush(stdout);
  return app.exec();
}
