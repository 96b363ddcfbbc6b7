// Serves generated books as a Tally would, until stopped: tally_standin [--port N] [--seed S] [--size small]
#include <QCommandLineParser>
#include <QCoreApplication>
#include <cstdio>

#include "standins/tally/tally_standin.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QCommandLineParser cli;
  cli.setApplicationDescription(QStringLiteral("Tally stand-in serving generated books on 127.0.0.1"));
  cli.addHelpOption();
  cli.addOption({QStringLiteral("port"), QStringLiteral("Port to listen on (0: any free port)."),
                 QStringLiteral("port"), QStringLiteral("9000")});
  cli.addOption(
      {QStringLiteral("seed"), QStringLiteral("Seed of the books."), QStringLiteral("seed"), QStringLiteral("1")});
  cli.addOption({QStringLiteral("size"), QStringLiteral("small, medium or large."), QStringLiteral("size"),
                 QStringLiteral("small")});
  cli.process(app);

  const auto size = sample_books::sizeFromName(cli.value(QStringLiteral("size")).toStdString());
  bool portOk = false;
  bool seedOk = false;
  const uint port = cli.value(QStringLiteral("port")).toUInt(&portOk);
  const quint64 seed = cli.value(QStringLiteral("seed")).toULongLong(&seedOk);
  if (!size || !portOk || port > 65535 || !seedOk) {
    std::fprintf(stderr, "tally_standin: bad --port, --seed or --size\n");
    return 2;
  }
  tally_standin::TallyStandin standin(sample_books::generate(seed, *size));
  if (!standin.start(static_cast<quint16>(port))) {
    std::fprintf(stderr, "tally_standin: cannot listen on 127.0.0.1:%u\n", port);
    return 1;
  }
  std::printf("tally_standin: company \"%s\" (%zu vouchers) at %s\n", standin.books().company.name.c_str(),
              standin.books().vouchers.size(), qPrintable(standin.url()));
  std::fflush(stdout);
  return app.exec();
}
