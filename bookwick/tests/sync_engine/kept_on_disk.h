#pragma once
// A full sync that several test processes start from the same place, run for real by the first of them and
// put back from disk by the others: the cases it only sets up run in processes of their own, side by side,
// and each one syncing the books again was most of their time.
//
// The first process takes a lock, syncs, and writes beside it the four ingest tables (binary COPY), the row
// id sequence, what the sync left outside PostgreSQL (the ingest route's counts, the session's workspace reads,
// the schema assurance, the diagnostic lines) and the local side (synced_books' LocalState). The others wait
// on the lock and copy it all back in. A copy is keyed by the test binary (path, size and time), the books'
// name, and the cloud's and the local side's state before the sync; once put back, every table, sequence and
// count is checked against what the sync left, and a difference fails the case.
// VELMORA_TEST_SYNC_ONCE=0, or no VELMORA_TEST_OUTPUT, makes every case sync for real.
#include "tests/sales_bill/synced_books.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <fcntl.h>
#include <libpq-fe.h>
#include <sstream>
#include <sys/file.h>
#include <unistd.h>

namespace kept_on_disk {

using synced_books::Local;
using synced_books::one;
using synced_books::Place;

// Every table, the row ids and the counts a sync changes, as text. Not the count of writes to the rows: it
// runs on through a process's cases, and a copy put back moves it on by its own writes.
inline QString stateText(const Place& at) {
  std::ostringstream os;
  synced_books::PrintTo(synced_books::stateOf(at), &os);
  return QString::fromStdString(os.str());
}

// A table's written columns (the rest are computed from them).
inline QString columnsOf(PgCluster& pg, const QString& table) {
  return one(pg, QStringLiteral("SELECT string_agg(quote_ident(attname), ', ' ORDER BY attnum) FROM pg_attribute"
                                " WHERE attrelid = '%1'::regclass AND attnum > 0 AND NOT attisdropped AND attgenerated = ''")
                     .arg(table));
}

inline void expectStatus(pg_conn* c, PGresult* r, ExecStatusType want, const QString& what) {
  const bool ok = PQresultStatus(r) == want;
  PQclear(r);
  if (!ok) throw std::runtime_error(what.toStdString() + ": " + PQerrorMessage(c));
}
// Ends a COPY: its result, then nothing more.
inline void finishCopy(pg_conn* c, const QString& what) {
  expectStatus(c, PQgetResult(c), PGRES_COMMAND_OK, what);
  while (PGresult* extra = PQgetResult(c)) PQclear(extra);
}

inline void copyOut(pg_conn* c, const QString& table, const QString& columns, const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) throw std::runtime_error("cannot write " + path.toStdString());
  const QString sql = QStringLiteral("COPY %1 (%2) TO STDOUT (FORMAT binary)").arg(table, columns);
  expectStatus(c, PQexec(c, sql.toUtf8().constData()), PGRES_COPY_OUT, sql);
  char* buf = nullptr;
  int n;
  while ((n = PQgetCopyData(c, &buf, 0)) > 0) {
    const bool written = f.write(buf, n) == n;
    PQfreemem(buf);
    if (!written) throw std::runtime_error("cannot write " + path.toStdString());
  }
  if (n == -2) throw std::runtime_error(sql.toStdString() + ": " + PQerrorMessage(c));
  finishCopy(c, sql);
}

inline void copyIn(pg_conn* c, const QString& table, const QString& columns, const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error("cannot read " + path.toStdString());
  const QString sql = QStringLiteral("COPY %1 (%2) FROM STDIN (FORMAT binary)").arg(table, columns);
  expectStatus(c, PQexec(c, sql.toUtf8().constData()), PGRES_COPY_IN, sql);
  while (!f.atEnd()) {
    const QByteArray chunk = f.read(1 << 20);
    if (PQputCopyData(c, chunk.constData(), int(chunk.size())) != 1)
      throw std::runtime_error(sql.toStdString() + ": " + PQerrorMessage(c));
  }
  if (PQputCopyEnd(c, nullptr) != 1) throw std::runtime_error(sql.toStdString() + ": " + PQerrorMessage(c));
  finishCopy(c, sql);
}

// Held for the life of the object: a process syncing the books makes the others wait for its copy.
class Lock {
 public:
  explicit Lock(const QString& path) : fd_(::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT, 0644)) {
    if (fd_ < 0 || ::flock(fd_, LOCK_EX) != 0) throw std::runtime_error("cannot lock " + path.toStdString());
  }
  ~Lock() { ::close(fd_); }
  Lock(const Lock&) = delete;
  Lock& operator=(const Lock&) = delete;

 private:
  int fd_;
};

// The folder of this binary's copies; the copies of its earlier builds are removed when a new one is written.
inline QString binaryFolder(const QString& root) {
  const QFileInfo self(QCoreApplication::applicationFilePath());
  const QByteArray id = (self.absoluteFilePath() + QLatin1Char('\n') + QString::number(self.size()) + QLatin1Char('\n') +
                         QString::number(self.lastModified().toMSecsSinceEpoch())).toUtf8();
  return root + QLatin1Char('/') + self.fileName() + QLatin1Char('/') +
         QString::fromLatin1(QCryptographicHash::hash(id, QCryptographicHash::Sha1).toHex().left(16));
}

// What is written beside the tables.
struct Meta {
  QString savedAt;
  QStringList columns;  // per table of synced_books::tables()
  QString idSequence, idLast, idCalled;
  int served = 0;
  std::map<std::string, cloud_standin::IngestCloud::Timing> timings;
  int accountReads = 0;
  bool schemaEnsured = false;
  QStringList lines;
  synced_books::LocalState local;
  QString after;  // stateText once the sync ended
};

inline QDataStream& operator<<(QDataStream& s, const Meta& m) {
  s << m.savedAt << m.columns << m.idSequence << m.idLast << m.idCalled << qint32(m.served) << quint32(m.timings.size());
  for (const auto& [path, t] : m.timings)
    s << QByteArray::fromStdString(path) << qint64(t.count) << t.seconds << t.receiving << t.around;
  s << qint32(m.accountReads) << m.schemaEnsured << m.lines << m.local.prefs << quint32(m.local.files.size());
  for (const auto& [name, text] : m.local.files) s << name << text;
  s << m.local.dirs << m.local.now << qint64(m.local.monotonic.count()) << quint32(m.local.sleeps.size());
  for (const auto d : m.local.sleeps) s << qint64(d.count());
  return s << m.after;
}

inline QDataStream& operator>>(QDataStream& s, Meta& m) {
  qint32 served = 0, reads = 0;
  quint32 n = 0;
  s >> m.savedAt >> m.columns >> m.idSequence >> m.idLast >> m.idCalled >> served >> n;
  m.served = served;
  for (quint32 i = 0; i < n; ++i) {
    QByteArray path;
    qint64 count = 0;
    cloud_standin::IngestCloud::Timing t;
    s >> path >> count >> t.seconds >> t.receiving >> t.around;
    t.count = count;
    m.timings[path.toStdString()] = t;
  }
  s >> reads >> m.schemaEnsured >> m.lines >> m.local.prefs >> n;
  m.accountReads = reads;
  for (quint32 i = 0; i < n; ++i) {
    QString name;
    QByteArray text;
    s >> name >> text;
    m.local.files[name] = text;
  }
  qint64 monotonic = 0;
  s >> m.local.dirs >> m.local.now >> monotonic >> n;
  m.local.monotonic = std::chrono::nanoseconds(monotonic);
  for (quint32 i = 0; i < n; ++i) {
    qint64 d = 0;
    s >> d;
    m.local.sleeps.push_back(std::chrono::milliseconds(d));
  }
  return s >> m.after;
}

// Writes what the sync just left into `folder`.
inline void save(const Place& at, const Local& local, const QString& folder, int accountReadsBefore, QStringList lines) {
  Meta m;
  m.local = synced_books::keepLocal(local);
  m.savedAt = one(at.pg, QStringLiteral("SELECT now()::text"));
  for (const QString& t : synced_books::tables()) {
    m.columns << columnsOf(at.pg, t);
    copyOut(at.pg.connection(), t, m.columns.back(), folder + QLatin1Char('/') + t);
  }
  m.idSequence = one(at.pg, QStringLiteral("SELECT pg_get_serial_sequence('ingest_rows', 'id')"));
  m.idLast = one(at.pg, QStringLiteral("SELECT last_value::text FROM %1").arg(m.idSequence));
  m.idCalled = one(at.pg, QStringLiteral("SELECT is_called::text FROM %1").arg(m.idSequence));
  m.served = at.cloud.served;
  m.timings = at.cloud.timings;
  m.accountReads = at.session.accountReads - accountReadsBefore;
  m.schemaEnsured = at.service.schemaEnsured(at.company);
  m.lines = std::move(lines);
  m.after = stateText(at);
  QFile f(folder + QStringLiteral("/meta"));
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) throw std::runtime_error("cannot write " + f.fileName().toStdString());
  QDataStream s(&f);
  s << m;
  if (s.status() != QDataStream::Ok || !f.flush()) throw std::runtime_error("cannot write " + f.fileName().toStdString());
}

// Puts the copy in `folder` back over the state the sync started from.
inline void restore(const Place& at, const Local& local, const QString& folder) {
  QFile f(folder + QStringLiteral("/meta"));
  if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error("cannot read " + f.fileName().toStdString());
  Meta m;
  QDataStream s(&f);
  s >> m;
  if (s.status() != QDataStream::Ok) throw std::runtime_error("cannot read " + f.fileName().toStdString());

  const int accountReads = at.session.accountReads;
  pg_conn* c = at.pg.connection();
  at.pg.exec(QStringLiteral("BEGIN; TRUNCATE ingest_rows, ingest_companies, ingest_schemas, ingest_leases"));
  for (qsizetype i = 0; i < synced_books::tables().size(); ++i) {
    const QString& t = synced_books::tables()[i];
    copyIn(c, t, m.columns[i], folder + QLatin1Char('/') + t);
  }
  // As if the sync had just ended: its times are moved by the time since the copy.
  const QString since = QStringLiteral("(now() - %1::timestamptz)").arg(synced_books::literal(m.savedAt));
  at.pg.exec(QStringLiteral("SELECT setval(%1, %2, %3);"
                            " UPDATE ingest_companies SET first_complete_at = first_complete_at + %4,"
                            " last_complete_at = last_complete_at + %4;"
                            " UPDATE ingest_leases SET expires_at = expires_at + %4; COMMIT")
                 .arg(synced_books::literal(m.idSequence), m.idLast, m.idCalled, since));
  // What the store does after a completed sync.
  at.cloud.store->afterCompletedSync();
  if (m.schemaEnsured && !at.service.schemaEnsured(at.company))
    testing_support::run(at.service.apiEnsureSchema(at.company));
  at.cloud.served = m.served;
  at.cloud.timings = m.timings;
  at.session.accountReads = accountReads + m.accountReads;
  for (const QString& line : m.lines) vlog::print(line);
  synced_books::restoreLocal(local, m.local);
  if (synced_books::localStateOf(local) != m.local) throw std::logic_error("the local side put back is not what the sync left");
  const QString now = stateText(at);
  if (now != m.after)
    throw std::logic_error("the books put back are not what the sync left:\n  put back: " + now.toStdString() +
                           "\n  synced:   " + m.after.toStdString());
}

// Runs `sync` (a full sync of the books `key` names from the state the case stands in), or puts back the
// copy the first process to run it from the same state kept. A failed sync is not kept; its failure is
// returned.
inline std::optional<QString> fullSync(const Place& at, const Local& local, const std::string& key,
                                       const std::function<std::optional<QString>()>& sync) {
  const QString output = qEnvironmentVariable("VELMORA_TEST_OUTPUT");
  if (!synced_books::enabled() || output.isEmpty()) return sync();
  const QByteArray start = (QString::fromStdString(synced_books::keyOf(at, key)) + QLatin1Char('\n') + stateText(at) +
                            QLatin1Char('\n') + QString::fromStdString(synced_books::localKey(synced_books::localStateOf(local))))
                               .toUtf8();
  const QString mine = binaryFolder(output + QStringLiteral("/kept-syncs"));
  const QString folder = mine + QLatin1Char('/') +
                         QString::fromLatin1(QCryptographicHash::hash(start, QCryptographicHash::Sha1).toHex());
  if (!QDir().mkpath(mine)) throw std::runtime_error("cannot make " + mine.toStdString());
  Lock lock(folder + QStringLiteral(".lock"));
  {
    // What the copy starts from, for telling apart two copies that were meant to be one.
    QFile f(folder + QStringLiteral(".start"));
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(start);
  }
  if (QFileInfo::exists(folder + QStringLiteral("/meta"))) {
    restore(at, local, folder);
    return std::nullopt;
  }
  const int readsBefore = at.session.accountReads;
  vlog::Capture capture;
  if (auto failure = sync()) return failure;
  // Written aside and renamed into place, so a copy is whole or absent.
  const QString aside = folder + QStringLiteral(".new");
  QDir(aside).removeRecursively();
  if (!QDir().mkpath(aside)) throw std::runtime_error("cannot make " + aside.toStdString());
  save(at, local, aside, readsBefore, capture.lines());
  QDir(folder).removeRecursively();
  if (!QDir().rename(aside, folder)) throw std::runtime_error("cannot rename " + aside.toStdString());
  // The copies of this binary's earlier builds.
  QDir parent(QFileInfo(mine).absolutePath());
  for (const QString& other : parent.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
    if (parent.filePath(other) != mine) QDir(parent.filePath(other)).removeRecursively();
  return std::nullopt;
}

}  // namespace kept_on_disk
