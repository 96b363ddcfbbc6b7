// The GST engine stand-in as a program: started like the engine, it reads its port, address, state paths and
// per-launch secret from the environment and prints its log lines to standard output.
#include "standins/gst_engine/gst_engine_standin.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  auto config = gst_engine_standin::Config::fromEnvironment(env);
  // Its starter hands the secret over on standard input, where no other program can read it.
  if (env.value(QLatin1String(gst_engine_standin::kSecretOnStdinVariable)) == QLatin1String("1")) {
    char line[1024] = {};
    config.secret = std::fgets(line, sizeof line, stdin) ? QByteArray(line).trimmed() : QByteArray();
  }
  gst_engine_standin::GstEngineStandin standin(config);
  standin.setLogSink([](const QString& line) {
    std::fprintf(stdout, "%s\n", line.toUtf8().constData());
    std::fflush(stdout);
  });
  if (config.secret.isEmpty())
    std::fprintf(stderr, "No %s in the environment: every request will be refused.\n", gst_engine_standin::kSecretVariable);
  if (!standin.listen()) {
    std::fprintf(stderr, "Could not listen on %s:%u\n", config.host.toUtf8().constData(), unsigned(config.port));
    return 1;
  }
  std::fprintf(stdout, "GST engine stand-in listening on %s\n", standin.baseUrl().toUtf8().constData());
  std::fflush(stdout);
  return app.exec();
}
