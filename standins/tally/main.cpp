// Serves generated books as a Tally would, until stopped:
// tally_standin [--port N] [--seed S] [--size small] [--up-to today|yyyyMMdd] [--fault KIND[xN]]
//               [--http-status S] [--trickle-gap MS] [--short-by N] [--company NAME ...]
#include <QCommandLineParser>
#include <QCoreApplication>
#include <cstdio>

#include "core/clock.h"
#include "standins/tally/tally_standin.h"

// Reads and checks the whole command line first, then builds the books, applies the fault
// settings, starts listening and hands over to the event loop. Exit code 2 stands for a bad
// argument and 1 for a port that cannot be listened on; otherwise the event loop's own code is
// returned.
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
  cli.addOption({QStringLiteral("up-to"),
                 QStringLiteral("Move the books by whole years so they run up to this day: yyyyMMdd, or \"today\" "
                                "(the India day of the clock). Without it: the books of 2023-24 and 2024-25."),
                 QStringLiteral("day")});
  cli.addOption({QStringLiteral("fault"),
                 QStringLiteral("Misbehave: KIND[xN] gives the next N requests (all, without xN) the fault KIND, one of "
                                "%1.")
                     .arg(tally_standin::faultNames().join(QStringLiteral(", "))),
                 QStringLiteral("kind")});
  cli.addOption({QStringLiteral("http-status"), QStringLiteral("The status of the http-status fault."),
                 QStringLiteral("status"), QStringLiteral("500")});
  cli.addOption({QStringLiteral("trickle-gap"), QStringLiteral("Milliseconds between the pieces of a trickle reply."),
                 QStringLiteral("ms"), QStringLiteral("100")});
  cli.addOption({QStringLiteral("short-by"),
                 QStringLiteral("How many vouchers a short-list reply leaves out. The voucher-list faults (short-list, "
                                "blank-guid, odd-guid) go to voucher lists only; other requests pass untouched."),
                 QStringLiteral("n"), QStringLiteral("1")});
  cli.addOption({QStringLiteral("company"),
                 QStringLiteral("Serve a company of this name, open, with books of its own (the seed plus its place); "
                                "repeat for several. Without it: the one generated company."),
                 QStringLiteral("name")});
  // process() ends the program itself on --help or an unknown option, so the code below deals only
  // with options declared above.
  cli.process(app);

  const auto size = sample_books::sizeFromName(cli.value(QStringLiteral("size")).toStdString());
  bool portOk = false;
  bool seedOk = false;
  const uint port = cli.value(QStringLiteral("port")).toUInt(&portOk);
  const quint64 seed = cli.value(QStringLiteral("seed")).toULongLong(&seedOk);
  // Port 0 passes, as it asks for a free port. The upper limit keeps the later cast to quint16
  // from changing the number: 65536 would turn into 0.
  if (!size || !portOk || port > 65535 || !seedOk) {
    std::fprintf(stderr, "tally_standin: bad --port, --seed or --size\n");
    return 2;
  }
  std::optional<tally_standin::Fault> fault;
  // -1 stands for no count, and is what setFault gets when the kind comes without xN.
  int faultCount = -1;
  if (cli.isSet(QStringLiteral("fault"))) {
    const QString faultText = cli.value(QStringLiteral("fault"));
    // The last x splits off a count only if a digit follows it, so a kind with an x in its own
    // name stays whole. In "odd-guidx3" the x is at index 8 and a digit follows: the kind is
    // "odd-guid" and the count 3.
    const qsizetype x = faultText.lastIndexOf(QLatin1Char('x'));
    bool countOk = true;
    const bool counted = x > 0 && x + 1 < faultText.size() && faultText.at(x + 1).isDigit();
    if (counted) faultCount = faultText.mid(x + 1).toInt(&countOk, 10);
    fault = tally_standin::faultNamed(counted ? faultText.left(x) : faultText);
    // A count must be a whole number of at least 1: "x0" fails the last test, and "x3y" fails
    // because toInt cannot read "3y".
    if (!fault || !countOk || (counted && faultCount < 1)) {
      std::fprintf(stderr, "tally_standin: bad --fault \"%s\" (KIND[xN], KIND one of %s)\n", qPrintable(faultText),
                   qPrintable(tally_standin::faultNames().join(QStringLiteral(", "))));
      return 2;
    }
  }
  bool statusOk = false;
  bool gapOk = false;
  const int httpStatus = cli.value(QStringLiteral("http-status")).toInt(&statusOk, 10);
  const int trickleGap = cli.value(QStringLiteral("trickle-gap")).toInt(&gapOk, 10);
  bool shortOk = false;
  const int shortBy = cli.value(QStringLiteral("short-by")).toInt(&shortOk, 10);
  // These three are checked even when no fault is asked for; their defaults pass.
  if (!statusOk || httpStatus < 100 || httpStatus > 599 || !gapOk || trickleGap < 0 || !shortOk || shortBy < 1) {
    std::fprintf(stderr, "tally_standin: bad --http-status, --trickle-gap or --short-by\n");
    return 2;
  }
  // Stays empty without --up-to, and the lambda below takes empty to mean books left at their own
  // years.
  std::string upTo;
  if (cli.isSet(QStringLiteral("up-to"))) {
    const QString text = cli.value(QStringLiteral("up-to"));
    const QDate day = text == QLatin1String("today") ? Clock::instance().indiaToday()
                                                     : QDate::fromString(text, QStringLiteral("yyyyMMdd"));
    // Besides being a real date, a typed day must be exactly eight characters long.
    if (!day.isValid() || (text != QLatin1String("today") && text.size() != 8)) {
      std::fprintf(stderr, "tally_standin: bad --up-to \"%s\" (today or yyyyMMdd)\n", qPrintable(text));
      return 2;
    }
    upTo = day.toString(QStringLiteral("yyyyMMdd")).toStdString();
  }
  const QStringList names = cli.values(QStringLiteral("company"));
  auto generated = [&](quint64 booksSeed) {
    return upTo.empty() ? sample_books::generate(booksSeed, *size) : sample_books::generateUpTo(booksSeed, *size, upTo);
  };
  // The first name goes to the constructor and the rest are added one by one, each with the seed
  // plus its place: seed 5 and three names give seeds 5, 6 and 7.
  tally_standin::TallyStandin standin(names.isEmpty()
                                          ? generated(seed)
                                          : tally_standin::booksNamed(seed, names[0].toStdString(), *size, upTo));
  for (qsizetype i = 1; i < names.size(); ++i)
    standin.addCompany(
        tally_standin::booksNamed(seed + static_cast<quint64>(i), names[i].toStdString(), *size, upTo));
  // The fault settings are made before start(), so the very first request already meets them.
  if (fault) standin.setFault(*fault, faultCount, httpStatus);
  standin.setTrickleGap(trickleGap);
  standin.setShortBy(shortBy);
  if (!standin.start(static_cast<quint16>(port))) {
    std::fprintf(stderr, "tally_standin: cannot listen on 127.0.0.1:%u\n", port);
    return 1;
  }
  // Comes after start(), because with port 0 the real port is settled only once listening has
  // begun.
  for (const QString& name : standin.openCompanies())
    std::printf("tally_standin: company \"%s\" (%zu vouchers, %s to %s) at %s\n", qPrintable(name),
                standin.booksOf(name)->vouchers.size(), standin.booksOf(name)->vouchers.front().date.c_str(),
                standin.booksOf(name)->vouchers.back().date.c_str(), qPrintable(standin.url()));
  // Output to a pipe is buffered and exec() does not return while serving, so without the flush a
  // program waiting for these lines would not get them.
  std::fflush(stdout);
  return app.exec();
}
