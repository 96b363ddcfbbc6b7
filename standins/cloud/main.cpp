// Serves the cloud stand-in on 127.0.0.1 until stopped.
#include "standins/cloud/cloud_standin.h"
#include "standins/cloud/ingest/cloud_routes.h"
#include "standins/cloud/ingest/ingest_store.h"
#include "standins/cloud/workspace_routes.h"
#include "standins/pg/pg_cluster.h"

#include <libpq-fe.h>
#include <algorithm>
#include <QSocketNotifier>
#include <csignal>
#include <memory>
#include <sys/socket.h>
#include <unistd.h>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <optional>
#include "core/clock.h"
#include "standins/gst_engine/gst_portal_books.h"
#include "standins/sample_books/sample_books.h"
#include <cstdio>

namespace {

// "CALL=KIND[:MS][xN]": N faults (default 1) of one kind for one call ("*": any call), MS the delay of slow.
bool queueFaults(cloud_standin::CloudStandin& standin, const QString& faultText) {
  // The kind is matched lazily so that a trailing xN is not swallowed by it: "*=slow:250x3" gives
  // the call "*", the kind slow, 250 and 3, and "*=slowx3" still splits into slow and 3. The digit
  // limits keep both numbers within an int, at most 999999999 and 999999.
  static const QRegularExpression shape(
      QRegularExpression::anchoredPattern(QStringLiteral("([^=]+)=([A-Za-z0-9]+?)(?::([0-9]{1,9}))?(?:x([0-9]{1,6}))?")));
  const QRegularExpressionMatch m = shape.match(faultText);
  if (!m.hasMatch()) return false;
  // Nothing is queued until the whole text has been read, so a text that is refused leaves the
  // queue as it was.
  const auto kind = cloud_standin::faultNamed(m.captured(2));
  if (!kind) return false;
  const int delayMs = m.captured(3).isEmpty() ? 0 : m.captured(3).toInt();
  const int count = m.captured(4).isEmpty() ? 1 : m.captured(4).toInt();
  // "x0" fits the pattern above and is refused here.
  if (count < 1) return false;
  // Each queued entry stands for one request, so x3 queues three equal entries.
  for (int i = 0; i < count; ++i) standin.queueFault(m.captured(1), {*kind, delayMs});
  return true;
}

using gst_engine_standin::PortalBooks;

// What one --gst-books text asks for. The initial values hold for the parts that are left out: "7"
// gives seed 7, the small size and an empty upTo.
struct GstPortalBooksChoice {
  std::uint64_t seed = 1;
  sample_books::Size size = sample_books::Size::Small;
  std::string upTo;  // yyyyMMdd; empty: the unmoved books
};

// "SEED[:SIZE[:UPTO]]", UPTO "today" (the India day) or yyyyMMdd.
std::optional<GstPortalBooksChoice> gstPortalBooks(const QString& text) {
  // Splitting an empty text still gives one empty part, so parts[0] exists and the number test
  // below refuses it.
  const QStringList parts = text.split(QLatin1Char(':'));
  if (parts.size() > 3) return std::nullopt;
  GstPortalBooksChoice choice;
  bool ok = false;
  choice.seed = parts[0].toULongLong(&ok);
  if (!ok) return std::nullopt;
  if (parts.size() > 1) {
    const auto size = sample_books::sizeFromName(parts[1].toStdString());
    if (!size) return std::nullopt;
    choice.size = *size;
  }
  if (parts.size() > 2) {
    // The word today is turned into a date here, once, at start. A process that runs past midnight
    // keeps the day it started with.
    const QDate day = parts[2] == QLatin1String("today") ? Clock::instance().indiaToday()
                                                          : QDate::fromString(parts[2], QStringLiteral("yyyyMMdd"));
    // The length test holds a written date to eight characters, besides the test that it exists:
    // "20240229" passes and "20240230" does not. The word today has five characters and is exempt.
    if (!day.isValid() || (parts[2] != QLatin1String("today") && parts[2].size() != 8)) return std::nullopt;
    choice.upTo = day.toString(QStringLiteral("yyyyMMdd")).toStdString();
  }
  return choice;
}

// At file scope because a signal handler receives no pointer of ours. Both ends are -1 until
// quitOnSignals opens the pair; the handler writes to end 1 and the event loop watches end 0.
int signalPipe[2] = {-1, -1};
// Runs in signal context, where Qt calls are not allowed but write is. It therefore sends one byte
// and leaves the quitting to the event loop. The result is dropped because a handler has nowhere
// to report it.
void onSignal(int) {
  const char c = 1;
  [[maybe_unused]] const auto n = ::write(signalPipe[1], &c, 1);
}

// The ingest database: a server named by a connection text, else a private one kept in `dir`.
struct IngestDatabase {
  // Set when the private server is used; it then also owns the connection that the store works on.
  std::unique_ptr<PgCluster> cluster;
  // Set when a connection text was given, and closed by the destructor. With a private server it
  // stays null, so that server's connection is not closed twice.
  pg_conn* own = nullptr;
  std::unique_ptr<cloud_standin::IngestStore> store;
  ~IngestDatabase() {
    // The store works on the connection, so it goes before PQfinish. The cluster goes last, as
    // members are destroyed after this body has run.
    store.reset();
    if (own) PQfinish(own);
  }
};

std::unique_ptr<IngestDatabase> openIngest(const QString& conninfo, const QString& dir) {
  auto db = std::make_unique<IngestDatabase>();
  pg_conn* conn = nullptr;
  if (!conninfo.isEmpty()) {
    // Kept in db before the status is looked at: libpq returns an object for a failed connection
    // too, and the throw below then frees it through the destructor.
    db->own = PQconnectdb(conninfo.toUtf8().constData());
    if (PQstatus(db->own) != CONNECTION_OK)
      throw std::runtime_error(std::string("cannot connect: ") + PQerrorMessage(db->own));
    conn = db->own;
  } else {
    // The folder matters in this branch alone; a connection text makes it unused.
    db->cluster = std::make_unique<PgCluster>(dir.toStdString());
    conn = db->cluster->connection();
  }
  db->store = std::make_unique<cloud_standin::IngestStore>(conn);
  return db;
}

// The certificate and key to serve TLS with, or nullopt (said on stderr) when either cannot be read.
std::optional<QSslConfiguration> servingTls(const QString& certFile, const QString& keyFile) {
  // Both files are opened in one test, so the message names both and either can be the one that
  // failed.
  QFile cert(certFile), key(keyFile);
  if (!cert.open(QIODevice::ReadOnly) || !key.open(QIODevice::ReadOnly)) {
    std::fprintf(stderr, "cloud stand-in: cannot read %s or %s\n", qPrintable(certFile), qPrintable(keyFile));
    return std::nullopt;
  }
  // Reads every certificate in the file, so intermediates can follow the server's own certificate.
  // The order of the file is kept, and the server's own has to come first.
  const QList<QSslCertificate> chain = QSslCertificate::fromData(cert.readAll(), QSsl::Pem);
  const QByteArray keyPem = key.readAll();
  // QSslKey must be told the algorithm beforehand and is null when the text does not fit it, so
  // RSA is tried and then EC. No passphrase is passed, which is why the key has to be unencrypted.
  QSslKey privateKey(keyPem, QSsl::Rsa, QSsl::Pem);
  if (privateKey.isNull()) privateKey = QSslKey(keyPem, QSsl::Ec, QSsl::Pem);
  if (chain.isEmpty() || privateKey.isNull()) {
    std::fprintf(stderr, "cloud stand-in: %s holds no PEM certificate or %s no RSA or EC key\n", qPrintable(certFile),
                 qPrintable(keyFile));
    return std::nullopt;
  }
  QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
  tls.setLocalCertificateChain(chain);
  tls.setPrivateKey(privateKey);
  // On the serving side this means that clients are not asked for a certificate of their own.
  tls.setPeerVerifyMode(QSslSocket::VerifyNone);
  return tls;
}

// The stand-in's command line.
struct StandinOptions {
  QCommandLineOption portOption{QStringLiteral("port"), QStringLiteral("Port on 127.0.0.1 (0: any free one)."),
                              QStringLiteral("port"), QStringLiteral("0")};
  QCommandLineOption fixturesOption{QStringLiteral("fixtures"), QStringLiteral("Folder of reply fixtures."),
                                  QStringLiteral("dir"), cloud_standin::CloudStandin::defaultFixturesDir()};
  // The kinds in the help text come from faultNames(), as do those in the error message of
  // applyStandinOptions, so the two lists cannot drift apart.
  QCommandLineOption faultOption{
    QStringLiteral("fault"),
    QStringLiteral("Queue faults: CALL=KIND[:MS][xN] gives the next N requests to CALL (\"*\": any call) the fault "
                   "KIND, one of %1; MS is the delay of slow. Repeat the switch to queue more.")
        .arg(cloud_standin::faultNames().join(QStringLiteral(", "))),
    QStringLiteral("faultText")};
  QCommandLineOption holdOption{QStringLiteral("hold-streams"),
                              QStringLiteral("Streamed lines marked to wait are held until the process ends.")};
  QCommandLineOption pgDirOption{QStringLiteral("pg-dir"),
                               QStringLiteral("Data folder of the private PostgreSQL server that holds ingested rows "
                                              "(made on first start)."),
                               QStringLiteral("dir")};
  // Has no default, so an empty value lets openIngestFor go on to the environment variable and
  // then to the private server.
  QCommandLineOption pgConnOption{QStringLiteral("pg-conninfo"),
                                QStringLiteral("libpq connection text of a PostgreSQL server to ingest into instead "
                                               "(also VELMORA_CLOUD_PG_CONNINFO)."),
                                QStringLiteral("text")};
  QCommandLineOption tokenOption{QStringLiteral("token"),
                               QStringLiteral("A fixed bearer token of one user, TOKEN=EMAIL, accepted besides the "
                                              "user pool's (for a caller that does not sign in). Repeatable."),
                               QStringLiteral("token=email")};
  QCommandLineOption recordOption{QStringLiteral("record"),
                                QStringLiteral("Append every request to this file: a line \"METHOD PATH BYTES\", "
                                               "then the body and a newline."),
                                QStringLiteral("file")};
  QCommandLineOption statsOption{QStringLiteral("stats"),
                               QStringLiteral("On exit, write per ingest path the requests answered and the "
                                              "seconds spent on them, as JSON, to this file."),
                               QStringLiteral("file")};
  QCommandLineOption periodDayOption{QStringLiteral("period-day"),
                                   QStringLiteral("The day (yyyyMMdd) the ready periods and as-on dates are counted from; default "
                                                  "today in India."),
                                   QStringLiteral("yyyyMMdd")};
  QCommandLineOption dropQuickOption{QStringLiteral("drop-quick-period"),
                                   QStringLiteral("Leave this named quick period (thism, lastm, lastq, fy, lastfy, "
                                                  "lastcy, d30, c3, c6, c12) out of every periods reply. "
                                                  "Repeatable."),
                                   QStringLiteral("key")};
  QCommandLineOption breakEchoOption{QStringLiteral("break-period-echo"),
                                   QStringLiteral("Periods replies name another mode and hold no selection.")};
  QCommandLineOption breakAsOnEchoOption{QStringLiteral("break-as-on-echo"),
                                       QStringLiteral("As-on replies for a period end echo another year than "
                                                      "asked.")};
  // The default named in this text is not set here: openIngestFor writes the cap only when the
  // switch is given, so a change of the default has to be made in both places.
  QCommandLineOption stockCapOption{QStringLiteral("stock-export-cap"),
                                  QStringLiteral("The most items one stock export answers (default 50000); a longer "
                                                 "list is answered with has_more."),
                                  QStringLiteral("rows")};
  QCommandLineOption smsCodeOption{QStringLiteral("gst-sms-code"),
                                 QStringLiteral("The code the GST portal \"sends\" by SMS for a phone download "
                                                "(also VELMORA_CLOUD_GST_SMS_CODE)."),
                                 QStringLiteral("code"), QStringLiteral("123456")};
  QCommandLineOption gstBooksOption{QStringLiteral("gst-books"),
                                  QStringLiteral("The sample books the GST portal's documents are made from, "
                                                 "SEED[:SIZE[:UPTO]] with UPTO today or yyyyMMdd, as the Tally "
                                                 "stand-in serves them (default 1:small:today). A company of other "
                                                 "books finds nothing on the portal."),
                                  QStringLiteral("books"), QStringLiteral("1:small:today")};
  QCommandLineOption tlsCertOption{QStringLiteral("tls-cert"),
                                 QStringLiteral("Serve over TLS (https) with this PEM certificate (with --tls-key)."),
                                 QStringLiteral("file")};
  QCommandLineOption tlsKeyOption{QStringLiteral("tls-key"),
                                QStringLiteral("The PEM private key (RSA or EC, unencrypted) of --tls-cert."),
                                QStringLiteral("file")};

  // A new option has to be added here as well as declared above. A switch the parser does not know
  // makes process() end the program with an error.
  void addTo(QCommandLineParser& parser) const {
    parser.addOption(portOption);
    parser.addOption(fixturesOption);
    parser.addOption(faultOption);
    parser.addOption(holdOption);
    parser.addOption(pgDirOption);
    parser.addOption(pgConnOption);
    parser.addOption(periodDayOption);
    parser.addOption(breakAsOnEchoOption);
    parser.addOption(dropQuickOption);
    parser.addOption(breakEchoOption);
    parser.addOption(tokenOption);
    parser.addOption(recordOption);
    parser.addOption(statsOption);
    parser.addOption(stockCapOption);
    parser.addOption(smsCodeOption);
    parser.addOption(gstBooksOption);
    parser.addOption(tlsCertOption);
    parser.addOption(tlsKeyOption);
  }
};

// The switches that shape the stand-in's own answers: the periods' day and faults, the fixed tokens, the
// request record and the queued faults. False (with the reason written) for a switch that cannot be read.
bool applyStandinOptions(cloud_standin::CloudStandin& standin, const QCommandLineParser& parser, const StandinOptions& o,
                         std::unique_ptr<QFile>& record) {
  standin.setHoldStreams(parser.isSet(o.holdOption));
  if (parser.isSet(o.periodDayOption)) {
    const QDate day = QDate::fromString(parser.value(o.periodDayOption), QStringLiteral("yyyyMMdd"));
    // As for the books' date, a real day and exactly eight characters are both required.
    if (!day.isValid() || parser.value(o.periodDayOption).size() != 8) {
      std::fprintf(stderr, "cloud stand-in: bad --period-day \"%s\" (yyyyMMdd)\n", qPrintable(parser.value(o.periodDayOption)));
      return false;
    }
    standin.periods().day = day;
  }
  // Without the switch the list is empty, and nothing is dropped.
  standin.periods().droppedQuick = parser.values(o.dropQuickOption);
  standin.periods().breakEcho = parser.isSet(o.breakEchoOption);
  standin.periods().breakAsOnEcho = parser.isSet(o.breakAsOnEchoOption);
  // Nobody reads the requests of a stand-in in its own process: keeping them would only grow its memory.
  standin.setKeepRequests(false);
  for (const QString& token : parser.values(o.tokenOption)) {
    const qsizetype eq = token.indexOf(QLatin1Char('='));
    // Splits at the first "=". For "T=E" eq is 1 and both halves hold text; "T=" is refused as 2
    // >= 2, "=E" as eq is 0, and a text without "=" as eq is -1. A further "=" falls into the
    // right half.
    if (eq < 1 || eq + 1 >= token.size()) {
      std::fprintf(stderr, "cloud stand-in: bad --token \"%s\" (TOKEN=EMAIL)\n", qPrintable(token));
      return false;
    }
    standin.addToken(token.left(eq).toUtf8(), token.mid(eq + 1));
  }
  if (parser.isSet(o.recordOption)) {
    // The file belongs to the caller through record, while the sink below holds a plain pointer to
    // it. record must stay set for as long as requests can arrive.
    record = std::make_unique<QFile>(parser.value(o.recordOption));
    // Append keeps what earlier runs have written to the same file.
    if (!record->open(QIODevice::WriteOnly | QIODevice::Append)) {
      std::fprintf(stderr, "cloud stand-in: cannot write %s\n", qPrintable(record->fileName()));
      return false;
    }
    standin.setRequestSink([file = record.get()](const cloud_standin::RecordedRequest& r) {
      // The byte count lets a reader find the end of a body that itself holds newlines: a body of
      // 5 bytes gives "POST /x 5", then those 5 bytes, then one newline that is not counted.
      file->write(r.method + ' ' + r.path + ' ' + QByteArray::number(r.body.size()) + '\n');
      file->write(r.body);
      file->write("\n");
    });
  }
  // Faults are queued in the order in which the switches were given.
  for (const QString& faultText : parser.values(o.faultOption)) {
    if (!queueFaults(standin, faultText)) {
      std::fprintf(stderr, "cloud stand-in: bad --fault \"%s\" (CALL=KIND[:MS][xN], KIND one of %s)\n",
                   qPrintable(faultText), qPrintable(cloud_standin::faultNames().join(QStringLiteral(", "))));
      return false;
    }
  }
  return true;
}

// The phone downloads' SMS code and the sample books the GST portal's documents are made from. False (with the
// reason written) for books that cannot be read.
bool wireGstPortal(cloud_standin::CloudRoutes& routes, const QCommandLineParser& parser, const StandinOptions& o) {
  // A switch on the command line wins over the environment variable, and that over the option's
  // default, which parser.value returns when the switch is absent.
  routes.gstPhone->otp = (parser.isSet(o.smsCodeOption) || qEnvironmentVariableIsEmpty("VELMORA_CLOUD_GST_SMS_CODE")
                              ? parser.value(o.smsCodeOption)
                              : qEnvironmentVariable("VELMORA_CLOUD_GST_SMS_CODE"))
                             .toStdString();
  // As the code, the books may come from the environment (a test that starts the stand-in as `make run` does).
  const auto portalBooks = gstPortalBooks(parser.isSet(o.gstBooksOption) || qEnvironmentVariableIsEmpty("VELMORA_CLOUD_GST_BOOKS")
                                              ? parser.value(o.gstBooksOption)
                                              : qEnvironmentVariable("VELMORA_CLOUD_GST_BOOKS"));
  if (!portalBooks) {
    std::fprintf(stderr, "cloud stand-in: bad --gst-books \"%s\" (SEED[:SIZE[:today|yyyyMMdd]])\n",
                 qPrintable(parser.value(o.gstBooksOption)));
    return false;
  }
  // Made on the first ask, once: the books are generated only when a phone download reaches the portal.
  struct MadePortal {
    // The choice is parsed before the server starts, so a bad text stops the start, while the
    // costly part waits for the first ask.
    GstPortalBooksChoice choice;
    std::shared_ptr<const PortalBooks> portal;
    std::string guid;
  };
  // std::function needs a callable that can be copied. The shared pointer makes every copy use the
  // same MadePortal, so the books are not generated again for each copy, and it lets the lambda
  // fill in the portal without being mutable.
  routes.gstPhone->portalOf = [made = std::make_shared<MadePortal>(MadePortal{*portalBooks, {}, {}})](
                                  const std::string& company) -> std::shared_ptr<const PortalBooks> {
    // Even an ask for an unknown company generates the books, because the guid to compare with is
    // known only after that.
    if (!made->portal) {
      const GstPortalBooksChoice& choice = made->choice;
      const sample_books::Books books = choice.upTo.empty() ? sample_books::generate(choice.seed, choice.size)
                                                          : sample_books::generateUpTo(choice.seed, choice.size, choice.upTo);
      // Copied out because books is local to this block, while the guid is needed at every later
      // ask.
      made->guid = books.company.guid;
      made->portal = std::make_shared<const PortalBooks>(
          gst_engine_standin::makePortalBooks(books, static_cast<unsigned>(choice.seed)));
    }
    // The company must match the generated books exactly; for another one the caller gets a null
    // portal.
    return company == made->guid ? made->portal : nullptr;
  };
  return true;
}

// The figures answered from fixtures are a workspace's books: only its members read them.
void gateFixtureCalls(cloud_standin::CloudStandin& standin, const std::shared_ptr<cloud_standin::WorkspaceBook>& workspaces) {
  // An empty result lets the call go on to its fixture; a pair is the status and body of the
  // refusal. The lambda shares ownership of the book, so the book lives as long as the gate.
  standin.setCallGate([workspaces](const cloud_standin::RecordedRequest& r) -> std::optional<std::pair<int, Json>> {
    auto refused = cloud_standin::refuseUnlessMember(*workspaces, r, cloud_standin::WorkspaceRight::Read);
    // Asked only after the membership check has passed, so a caller outside the workspace gets
    // that refusal and learns nothing about the company.
    if (!refused) refused = cloud_standin::refuseUnlessCompanyHere(*workspaces, r);
    if (!refused) return std::nullopt;
    return std::pair{refused->status, refused->envelope};
  });
}

// SIGTERM and SIGINT end the event loop, so the private server is shut down with us.
void quitOnSignals(QCoreApplication& app) {
  // If the pair cannot be made, the handlers are not installed and both signals keep their default
  // effect of ending the process at once.
  if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) == 0) {
    // The notifier is a child of app, which deletes it. The byte is not read back, as the first
    // activation already ends the loop.
    auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, &QCoreApplication::quit);
    // Installed after the pair and the notifier exist, so the handler cannot write to a descriptor
    // that is still -1.
    std::signal(SIGTERM, onSignal);
    std::signal(SIGINT, onSignal);
  }
}

// The ingest database (a private server in a data folder, or the one a connection text names) and the books'
// hooks the other route files read; none when PostgreSQL cannot be reached.
std::unique_ptr<IngestDatabase> openIngestFor(cloud_standin::CloudRoutes& routes, const QCommandLineParser& parser,
                                              const StandinOptions& o) {
  // The switch wins over the environment. When both are empty, openIngest starts the private
  // server.
  QString conninfo = parser.value(o.pgConnOption);
  if (conninfo.isEmpty()) conninfo = qEnvironmentVariable("VELMORA_CLOUD_PG_CONNINFO");
  QString pgDir = parser.value(o.pgDirOption);
  // VELMORA_HOME=/x gives /x/cloud-pg. The fallback carries the user id so that two users on one
  // machine get separate folders, since PostgreSQL does not start on a data folder that another
  // user owns.
  if (pgDir.isEmpty())
    pgDir = qEnvironmentVariableIsEmpty("VELMORA_HOME")
                ? QStringLiteral("/tmp/velmora-cloud-pg-%1").arg(::getuid())
                : qEnvironmentVariable("VELMORA_HOME") + QStringLiteral("/cloud-pg");
  std::unique_ptr<IngestDatabase> ingestDb;
  // Neither pointer is tested for null, nor is routes.deletion below, so all three must be in
  // place before this call.
  const std::shared_ptr<cloud_standin::IngestCloud> ingest = routes.ingest;
  const std::shared_ptr<cloud_standin::WorkspaceBook> workspaces = routes.workspaces;
  try {
    // Throws before the first hook is set. After a failure ingestDb is null and ingest->store is
    // untouched, which is what main tests to choose the routes.
    ingestDb = openIngest(conninfo, pgDir);
    // A plain pointer: the store still belongs to ingestDb, which the caller must keep until the
    // last request has been answered.
    ingest->store = ingestDb->store.get();
    ingest->workspaces = workspaces;
    ingest->firstSyncComplete = cloud_standin::firstSyncAnnouncer(routes.appServices, workspaces);
    // A negative number is raised to 0, and so is a text that is not a number, as toLongLong gives
    // 0 for it. Without the switch the cap is left alone.
    if (parser.isSet(o.stockCapOption)) ingest->stockExportCap = std::max<qint64>(0, parser.value(o.stockCapOption).toLongLong());
    // A company's calls answer only the workspace that holds its books.
    workspaces->companyHolder = [store = ingestDb->store.get()](const std::string& guid) { return store->holderOf(guid); };
    routes.deletion->companyCount = [store = ingestDb->store.get()](const std::string& ws) { return store->companiesHeldBy(ws); };
    workspaces->companyCount = [store = ingestDb->store.get()](const std::string& ws) { return store->companiesHeldBy(ws); };
    routes.deletion->deleteBooks = [store = ingestDb->store.get()](const std::string& ws) { store->deleteCompaniesOf(ws); };
    // A connection text may hold a password, so the line says that one was used and does not print
    // it.
    std::printf("cloud stand-in: ingest into PostgreSQL (%s)\n",
                qPrintable(conninfo.isEmpty() ? pgDir : QStringLiteral("connection setting")));
  } catch (const std::exception& e) {
    // A failure here is not fatal: main goes on to serve the routes that do not read the books.
    std::fprintf(stderr, "cloud stand-in: ingest is off, PostgreSQL could not be reached: %s\n", e.what());
  }
  return ingestDb;
}

// Per ingest path, the requests answered and the seconds spent on them, as JSON.
void writeIngestStats(const cloud_standin::IngestCloud& ingest, const QString& file) {
  // Starts as an object so that a run without timings writes {} and not null.
  Json stats = Json::object();
  for (const auto& [path, t] : ingest.timings) stats[path] =
        Json{{"count", t.count}, {"seconds", t.seconds}, {"receiving", t.receiving}, {"around", t.around}};
  QFile out(file);
  // Replaces the file of an earlier run. A file that cannot be opened is passed over in silence,
  // and the exit code does not change.
  if (out.open(QIODevice::WriteOnly | QIODevice::Truncate)) out.write(QByteArray::fromStdString(stats.dump()));
}

}  // namespace

int main(int argc, char** argv) {
  // Has to exist before parser.process reads its arguments and before the signal notifier is made.
  QCoreApplication app(argc, argv);
  QCommandLineParser parser;
  // The figures come from the constants of CloudStandin, so the help follows a change of the
  // limits. The division drops a remainder, so a limit that is no whole KiB or MiB would show too
  // low.
  parser.setApplicationDescription(
      QStringLiteral("Cloud service stand-in. A request head may hold at most %1 KiB and a body at most %2 MiB: a "
                     "larger head is answered 431, a larger body 413, and the connection is closed.")
          .arg(cloud_standin::CloudStandin::kMaxHeadBytes / 1024)
          .arg(cloud_standin::CloudStandin::kMaxBodyBytes / (1024 * 1024)));
  parser.addHelpOption();
  const StandinOptions o;
  o.addTo(parser);
  // Ends the process itself for --help and for an unknown switch, so the lines below see a command
  // line that parsed.
  parser.process(app);
  std::optional<QSslConfiguration> tls;
  // True when exactly one of the two is given. Bad switches end with 2, and a port that cannot be
  // opened ends with 1.
  if (parser.isSet(o.tlsCertOption) != parser.isSet(o.tlsKeyOption)) {
    std::fprintf(stderr, "cloud stand-in: --tls-cert and --tls-key go together\n");
    return 2;
  }
  if (parser.isSet(o.tlsCertOption)) {
    tls = servingTls(parser.value(o.tlsCertOption), parser.value(o.tlsKeyOption));
    if (!tls) return 2;
  }

  cloud_standin::CloudStandin standin(parser.value(o.fixturesOption));
  std::unique_ptr<QFile> record;
  if (!applyStandinOptions(standin, parser, o, record)) return 2;
  // Every route file, with the state its routes share; the workspace book first, which the gate below and the
  // ingest glue read.
  cloud_standin::CloudRoutes routes;
  routes.userPool = std::make_unique<cloud_standin::UserPool>();
  routes.userPool->setEcho(true);
  // Wired alone and ahead of the rest, because routes.workspaces is read right below and by
  // openIngestFor.
  cloud_standin::wireRoutes(standin, routes, {"workspaces"});
  if (!wireGstPortal(routes, parser, o)) return 2;
  const std::shared_ptr<cloud_standin::WorkspaceBook> workspaces = routes.workspaces;
  gateFixtureCalls(standin, workspaces);
  // Comes before the database is opened: a signal during a slow first start then leaves its byte
  // in the socket, and the event loop quits as soon as it runs, so the private server still gets
  // its orderly end.
  quitOnSignals(app);
  std::unique_ptr<IngestDatabase> ingestDb = openIngestFor(routes, parser, o);
  const std::shared_ptr<cloud_standin::IngestCloud> ingest = routes.ingest;
  // Every route; without a database, none of those over the synced books. The assistant's dictionary stays
  // empty (every text stays English); no statement call is scripted, so each is answered "not_on_device" and
  // the app asks the server.
  std::vector<std::string> files;
  // Runs after openIngestFor, because ingest->store tells whether a file that reads the books can
  // be served.
  for (const std::string& f : cloud_standin::routeFileNames())
    if (ingest->store || !cloud_standin::readsBooks(f)) files.push_back(f);
  cloud_standin::wireRoutes(standin, routes, files);
  const quint16 port = quint16(parser.value(o.portOption).toUInt());
  // Listening starts after all routes are added, so the first request already finds the full set.
  if (tls ? !standin.listenTls(*tls, port) : !standin.listen(port)) {
    std::fprintf(stderr, "cloud stand-in: cannot listen on port %s\n", qPrintable(parser.value(o.portOption)));
    return 1;
  }
  std::printf("cloud stand-in on %s\n", qPrintable(standin.baseUrl()));
  // Output to a pipe is held in a buffer. Without the flush, a program that starts this one and
  // waits for the line above would not see it while the loop runs.
  std::fflush(stdout);
  const int rc = app.exec();
  // Done after the loop has ended, when no further request can add to the file.
  if (record) record->flush();
  // Without a store no ingest route was timed, so no file is written even when the switch is
  // given.
  if (parser.isSet(o.statsOption) && ingest->store) writeIngestStats(*ingest, parser.value(o.statsOption));
  // The route hooks hold plain pointers into this database, so it goes after the loop has ended
  // and the stats are written. The reset closes the store first and then the connection or the
  // private server.
  ingestDb.reset();
  return rc;
}
