#pragma once
// The books as a fixture's first full sync of a process left them in the cloud stand-in, kept and put back
// for the later cases that sync the same books from the same empty start, instead of uploading them again
// (the uploads, their reference linking and the server's work on them were most of those cases' time).
//
// Kept: every row of the four ingest tables (with their ids and the id sequence), the completion and lease
// times moved by the time since the copy, the planner's statistics (renewed where the sync renewed
// them), and what the sync leaves outside PostgreSQL: the ingest route's request count and timings, the
// session's workspace reads, the sync service's schema assurance and the diagnostic lines the sync wrote.
// Not kept: the stand-in's log of the uploads themselves and the upload service's memory of the user-field
// stubs it sent (a later upload of the same fields sends their stubs again, which stores the same rows).
//
// A case that only read the books leaves its tables as they were put back: the next case's fixture sets
// them aside under other names (clearTables) and a sync of the same books takes them back, which is far
// cheaper than copying the rows in again. Any write to them (every statement that changes the rows draws
// from ingest_rows_writes), a change of the company, schema or lease rows, or another fixture's dropping
// them, and they are dropped instead, the next case getting a fresh copy.
// VELMORA_TEST_SYNC_ONCE=0 makes every case sync for real.
#include "core/clock.h"
#include "core/log.h"
#include "platform/preferences_store.h"
#include "services/api/cloud_session.h"
#include "services/sync/aws_sync_service.h"
#include "services/tally/tally_service.h"
#include "services/tally/tally_xml_parser.h"
#include "standins/cloud/ingest/ingest_routes.h"
#include "standins/pg/pg_cluster.h"
#include "standins/sample_books/sample_books.h"
#include "standins/tally/tally_parse_render.h"
#include "tests/support/test_support.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QStringList>
#include <QVariant>
#include <chrono>
#include <vector>
#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <utility>
#include <ostream>
#include <stdexcept>
#include <string>

namespace synced_books {

// The ingest tables as the store makes them, in the order they are put back.
inline const QStringList& tables() {
  static const QStringList t{QStringLiteral("ingest_rows"), QStringLiteral("ingest_companies"),
                             QStringLiteral("ingest_schemas"), QStringLiteral("ingest_leases")};
  return t;
}

// What one sync left, besides the rows kept in the copy tables.
struct Kept {
  QString prefix;  // the copy tables are <prefix>ingest_rows, ...
  QString rowColumns;  // ingest_rows' written columns (the rest are computed from them)
  QString idSequence, idLast, idCalled;
  QString savedAt;  // the server's time when the copy was taken
  bool vacuumed = false;
  bool analyzed = false;  // the store renewed the statistics on the way
  int served = 0;
  std::map<std::string, cloud_standin::IngestCloud::Timing> timings;
  int accountReads = 0;
  bool schemaEnsured = false;
  QStringList lines;
};

// Where a sync runs and what it touches.
struct Place {
  PgCluster& pg;
  cloud_standin::IngestCloud& cloud;
  AwsSyncService& service;
  FakeCloudSession& session;
  QString company;
};

inline bool enabled() {
  const char* v = std::getenv("VELMORA_TEST_SYNC_ONCE");
  return !(v && std::string(v) == "0");
}

inline QString one(PgCluster& pg, const QString& sql) {
  const PgCluster::Result r = pg.query(sql);
  if (r.failed) throw std::runtime_error("PostgreSQL failed " + sql.toStdString() + ": " + r.error.toStdString());
  return r.rows.empty() || r.rows[0].empty() ? QString() : r.rows[0][0].value_or(QString());
}

inline QString literal(const QString& s) { return QLatin1Char('\'') + QString(s).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\''); }

// Nothing stored and nothing asked yet: the state every fixture starts its cases from. A copy is only
// taken from, and only put back into, this state.
inline bool untouched(const Place& at) {
  for (const auto& [path, n] : at.cloud.failNext)
    if (n > 0) return false;
  if (at.cloud.served != 0 || !at.cloud.timings.empty() || at.cloud.firstSyncComplete) return false;
  if (at.service.schemaEnsured(at.company) || at.service.holdsSyncLease()) return false;
  return one(at.pg, QStringLiteral("SELECT (SELECT count(*) FROM ingest_rows) + (SELECT count(*) FROM ingest_companies)"
                                   " + (SELECT count(*) FROM ingest_schemas) + (SELECT count(*) FROM ingest_leases)")) ==
         QStringLiteral("0");
}

inline std::map<std::string, Kept>& kept() {
  static std::map<std::string, Kept> k;
  return k;
}

// The tables as they stand when they are what a sync of `key` left, and the set put aside for the next
// case; `fingerprint` tells whether anything was written to them since.
struct Standing {
  std::string key;
  QString fingerprint;
  QString at;  // the server's time when they were last what a sync leaves
};
inline std::optional<Standing>& live() {
  static std::optional<Standing> s;
  return s;
}
inline std::map<std::string, Standing>& parked() {
  static std::map<std::string, Standing> p;
  return p;
}
// How the process's syncs went: run for real, copied back in, taken back from the set put aside.
struct Counts {
  int synced = 0, copied = 0, takenBack = 0;
};
inline Counts& counts() {
  static Counts c;
  return c;
}

// What changes with any write to the tables: the write counter, the row id sequence, the table's identity
// and the company, schema and lease rows.
inline QString fingerprint(PgCluster& pg) {
  const PgCluster::Result r = pg.query(QStringLiteral(
      "SELECT (SELECT last_value || ':' || is_called FROM ingest_rows_writes) || '/' ||"
      " (SELECT last_value || ':' || is_called FROM ingest_rows_id_seq) || '/' || 'ingest_rows'::regclass::oid || '/' ||"
      " (SELECT md5(coalesce(string_agg(to_jsonb(t)::text, E'\\n' ORDER BY to_jsonb(t)::text), '')) FROM ingest_companies t) ||"
      " (SELECT md5(coalesce(string_agg(to_jsonb(t)::text, E'\\n' ORDER BY to_jsonb(t)::text), '')) FROM ingest_schemas t) ||"
      " (SELECT md5(coalesce(string_agg(to_jsonb(t)::text, E'\\n' ORDER BY to_jsonb(t)::text), '')) FROM ingest_leases t)"));
  return r.failed || r.rows.empty() ? QString() : r.rows[0][0].value_or(QString());
}

// The statements that rename the four tables, their indexes and the row id sequence from one prefix to
// another ("" for the store's own names).
inline QString renaming(PgCluster& pg, const QString& from, const QString& to) {
  QStringList sql;
  for (const QString& t : tables()) {
    const PgCluster::Result ix = pg.query(QStringLiteral("SELECT indexname FROM pg_indexes WHERE schemaname = 'public'"
                                                         " AND tablename = '%1%2'").arg(from, t));
    for (const auto& row : ix.rows) {
      const QString name = row[0].value_or(QString());
      sql << QStringLiteral("ALTER INDEX %1 RENAME TO %2%3").arg(name, to, name.mid(from.size()));
    }
    sql << QStringLiteral("ALTER TABLE %1%2 RENAME TO %3%2").arg(from, t, to);
  }
  sql << QStringLiteral("ALTER SEQUENCE %1ingest_rows_id_seq RENAME TO %2ingest_rows_id_seq").arg(from, to);
  return sql.join(QStringLiteral("; "));
}

inline QString parkedPrefix(const Kept& k) { return QStringLiteral("aside_") + k.prefix; }
inline void dropParked(PgCluster& pg, const QString& prefix) {
  pg.exec(QStringLiteral("DROP TABLE IF EXISTS %1ingest_rows, %1ingest_companies, %1ingest_schemas, %1ingest_leases").arg(prefix));
}

// What a fixture does before it makes its store: the tables go, unless they are untouched since a sync
// (or a copy) left them, in which case they are set aside for the next sync of the same books.
inline void clearTables(PgCluster& pg) {
  std::optional<Standing> standing = std::exchange(live(), std::nullopt);
  if (standing && fingerprint(pg) == standing->fingerprint) {
    const QString prefix = parkedPrefix(kept().at(standing->key));
    if (parked().erase(standing->key)) dropParked(pg, prefix);
    pg.exec(renaming(pg, QString(), prefix));
    parked()[standing->key] = *standing;
  }
  pg.exec(QStringLiteral("DROP TABLE IF EXISTS ingest_rows, ingest_companies, ingest_schemas, ingest_leases"));
}

// Takes the copy of what the sync just left.
inline Kept keep(const Place& at, const QString& prefix, bool vacuumed, int accountReads, QStringList lines) {
  Kept k;
  k.prefix = prefix;
  k.vacuumed = vacuumed;
  k.rowColumns = one(at.pg, QStringLiteral("SELECT string_agg(quote_ident(attname), ', ' ORDER BY attnum) FROM pg_attribute"
                                           " WHERE attrelid = 'ingest_rows'::regclass AND attnum > 0 AND NOT attisdropped"
                                           " AND attgenerated = ''"));
  k.idSequence = one(at.pg, QStringLiteral("SELECT pg_get_serial_sequence('ingest_rows', 'id')"));
  const PgCluster::Result seq = at.pg.query(QStringLiteral("SELECT last_value::text, is_called::text FROM %1").arg(k.idSequence));
  if (seq.failed || seq.rows.empty()) throw std::runtime_error("cannot read the row id sequence");
  k.idLast = *seq.rows[0][0];
  k.idCalled = *seq.rows[0][1];
  for (const QString& t : tables()) {
    const QString columns = t == QStringLiteral("ingest_rows") ? k.rowColumns : QStringLiteral("*");
    at.pg.exec(QStringLiteral("DROP TABLE IF EXISTS %1%2; CREATE UNLOGGED TABLE %1%2 AS SELECT %3 FROM %2")
                   .arg(prefix, t, columns));
  }
  k.analyzed = one(at.pg, QStringLiteral("SELECT EXISTS (SELECT 1 FROM pg_statistic WHERE starelid = 'ingest_rows'::regclass)"))
               == QStringLiteral("t");
  k.savedAt = one(at.pg, QStringLiteral("SELECT now()::text"));
  k.served = at.cloud.served;
  k.timings = at.cloud.timings;
  k.accountReads = accountReads;
  k.schemaEnsured = at.service.schemaEnsured(at.company);
  k.lines = std::move(lines);
  return k;
}

// Puts the copy back into the untouched store. `leaveOut`: a table not put back (for the check that a
// missing table is noticed).
inline void copyBack(const Place& at, const Kept& k, const QString& leaveOut) {
  // One statement list: the server runs it as one transaction.
  QStringList sql;
  for (const QString& t : tables()) {
    if (t == leaveOut) continue;
    if (t == QStringLiteral("ingest_rows"))
      sql << QStringLiteral("INSERT INTO ingest_rows (%1) SELECT %1 FROM %2ingest_rows ORDER BY id").arg(k.rowColumns, k.prefix);
    else
      sql << QStringLiteral("INSERT INTO %2 SELECT * FROM %1%2").arg(k.prefix, t);
  }
  sql << QStringLiteral("SELECT setval(%1, %2, %3)").arg(literal(k.idSequence), k.idLast, k.idCalled);
  // As if the sync had just ended: its times are moved by the time since the copy.
  const QString since = QStringLiteral("(now() - %1::timestamptz)").arg(literal(k.savedAt));
  sql << QStringLiteral("UPDATE ingest_companies SET first_complete_at = first_complete_at + %1,"
                        " last_complete_at = last_complete_at + %1")
             .arg(since)
      << QStringLiteral("UPDATE ingest_leases SET expires_at = expires_at + %1").arg(since);
  at.pg.exec(sql.join(QStringLiteral("; ")));
  // A sync that ended "complete" renewed the statistics; one that did not left them to the store's own
  // renewals (a small sample), when its uploads were large enough for one.
  if (k.vacuumed)
    at.pg.exec(QStringLiteral("VACUUM (ANALYZE) ingest_rows"));
  else if (k.analyzed)
    at.pg.exec(QStringLiteral("SET default_statistics_target = 10; ANALYZE ingest_rows; RESET default_statistics_target"));
}

inline void restore(const Place& at, const std::string& key, const Kept& k, const QString& leaveOut = QString()) {
  const auto aside = leaveOut.isEmpty() ? parked().find(key) : parked().end();
  if (aside != parked().end()) {
    // The set put aside replaces the store's new empty tables; its times move by the time since it was
    // last what a sync leaves, and the write counter moves as any restore's writes move it.
    const QString since = QStringLiteral("(now() - %1::timestamptz)").arg(literal(aside->second.at));
    at.pg.exec(QStringLiteral("DROP TABLE ingest_rows, ingest_companies, ingest_schemas, ingest_leases; %1;"
                              " UPDATE ingest_companies SET first_complete_at = first_complete_at + %2,"
                              " last_complete_at = last_complete_at + %2;"
                              " UPDATE ingest_leases SET expires_at = expires_at + %2; SELECT nextval('ingest_rows_writes')")
                   .arg(renaming(at.pg, parkedPrefix(k), QString()), since));
    parked().erase(aside);
    ++counts().takenBack;
  } else {
    copyBack(at, k, leaveOut);
    ++counts().copied;
  }
  const int reads = at.session.accountReads;
  if (k.schemaEnsured) testing_support::run(at.service.apiEnsureSchema(at.company));
  at.cloud.served = k.served;
  at.cloud.timings = k.timings;
  at.session.accountReads = reads + k.accountReads;
  for (const QString& line : k.lines) vlog::print(line);
  if (leaveOut.isEmpty()) live() = Standing{key, fingerprint(at.pg), one(at.pg, QStringLiteral("SELECT now()::text"))};
}

enum class Mode {
  Once,     // the copy when there is one, else a real sync that is kept
  Fresh,    // a real sync, kept in place of any copy
  Restore,  // the copy; fails when there is none
};

// The company's models as Tally gives them, sent to the cloud: what a sync's company step does first.
inline void connectCompany(TallyService& tally, AwsSyncService& service, const QString& companyName) {
  using testing_support::run;
  const auto detail = TallyXmlParser::parseCompanyDetail(run(tally.getCompanyDetail(companyName)));
  EXPECT_TRUE(detail);
  if (detail)
    run(service.syncCompanyModels({detail->company}, QStringLiteral("ws-1"), QStringLiteral("Workspace"),
                                  QStringLiteral("me@example.com")));
}

// The books' masters (groups, voucher types, ledgers) as a sync sends them.
inline void sendMasters(AwsSyncService& service, const sample_books::Books& books) {
  using testing_support::run;
  const QString co = QString::fromStdString(books.company.guid);
  run(service.syncGroupModels(TallyXmlParser::parseGroups(QString::fromStdString(tally_render::groups(books)), co), co));
  run(service.syncVoucherTypeModels(TallyXmlParser::parseVoucherTypes(QString::fromStdString(tally_render::voucherTypes(books))), co));
  run(service.syncLedgerModels(TallyXmlParser::parseLedgers(QString::fromStdString(tally_render::ledgers(books))), co));
}

// Every voucher of the books in batches of 150, then their references resolved.
inline void sendVouchers(AwsSyncService& service, const sample_books::Books& books) {
  using testing_support::run;
  const QString co = QString::fromStdString(books.company.guid);
  for (const std::string& batch : tally_render::voucherBatches(books, 150))
    run(service.syncVoucherModels(TallyXmlParser::parseVouchers(QString::fromStdString(batch)), co));
  run(service.resolveForeignKeys(co));
}

// A name for books by what a sync of them sends (masters, stock items, vouchers): books that differ in any
// of it, as a case's changed copy does, never share a kept copy.
inline std::string sentKey(const sample_books::Books& books) {
  QCryptographicHash h(QCryptographicHash::Sha1);
  for (const std::string& part : {tally_render::groups(books), tally_render::voucherTypes(books),
                                  tally_render::ledgers(books), tally_render::stockItems(books)})
    h.addData(QByteArrayView(part.data(), qsizetype(part.size())));
  for (const std::string& batch : tally_render::voucherBatches(books, 150))
    h.addData(QByteArrayView(batch.data(), qsizetype(batch.size())));
  return "the books sent as " + h.result().toHex().toStdString();
}

// The books' masters, then every voucher, as a sync sends them.
inline void sendMastersAndVouchers(AwsSyncService& service, const sample_books::Books& books) {
  sendMasters(service, books);
  sendVouchers(service, books);
}

// The books' name with who sent them and the store's lease: a copy is only put back under all of them.
inline std::string keyOf(const Place& at, const std::string& key) {
  return key + '\n' + at.session.device.toStdString() + '\n' + at.session.accountId.value_or(QString()).toStdString() +
         '\n' + std::to_string(at.cloud.store ? at.cloud.store->leaseSeconds() : 0);
}

// Runs `sync` (which uploads the books `key` names into the untouched store), or puts back what it left.
// `vacuumed`: the sync ends with a "complete" state (the store then vacuums).
inline void syncOnce(const Place& at, const std::string& key, bool vacuumed, const std::function<void()>& sync,
                     Mode mode = Mode::Once, const QString& leaveOut = QString()) {
  if (mode == Mode::Once && !enabled()) {
    sync();
    return;
  }
  const bool clean = untouched(at);
  const std::string fullKey = keyOf(at, key);
  const auto it = kept().find(fullKey);
  if (mode == Mode::Restore || (mode == Mode::Once && clean && it != kept().end())) {
    if (!clean || it == kept().end()) throw std::logic_error("no copy of these books to put back");
    restore(at, fullKey, it->second, leaveOut);
    return;
  }
  if (!clean) {
    sync();
    return;
  }
  const int readsBefore = at.session.accountReads;
  vlog::Capture capture;
  sync();
  ++counts().synced;
  const QString prefix = it != kept().end() ? it->second.prefix : QStringLiteral("synced%1_").arg(kept().size());
  if (parked().erase(fullKey)) dropParked(at.pg, parkedPrefix(kept().at(fullKey)));
  kept()[fullKey] = keep(at, prefix, vacuumed, at.session.accountReads - readsBefore, capture.lines());
  live() = Standing{fullKey, fingerprint(at.pg), kept()[fullKey].savedAt};
}

// What a test compares between a synced and a restored store: every stored row and table, the times
// (as whether they are recent), the id sequence, and what the stand-in and the session counted.
struct State {
  QStringList tables;
  QString idSequence;
  QString recentTimes;
  int served = 0;
  std::map<std::string, std::int64_t> counts;
  int accountReads = 0;
  bool schemaEnsured = false;
  bool operator==(const State&) const = default;
};

inline void PrintTo(const State& s, std::ostream* os) {
  *os << "tables " << s.tables.join(QStringLiteral(" ")).toStdString() << ", ids " << s.idSequence.toStdString()
      << ", times " << s.recentTimes.toStdString() << ", served " << s.served << ", account reads " << s.accountReads
      << ", schema " << s.schemaEnsured << ", requests";
  for (const auto& [path, n] : s.counts) *os << ' ' << path << '=' << n;
}

inline State stateOf(const Place& at) {
  State s;
  s.tables << one(at.pg, QStringLiteral("SELECT count(*) || ':' || md5(coalesce(string_agg(id || '|' || tbl || '|' ||"
                                        " coalesce(scope, '-') || '|' || coalesce(key, '-') || '|' || row::text, E'\\n'"
                                        " ORDER BY id), '')) FROM ingest_rows"));
  for (const char* t : {"ingest_companies", "ingest_schemas", "ingest_leases"})
    s.tables << one(at.pg, QStringLiteral("SELECT count(*) || ':' || md5(coalesce(string_agg((to_jsonb(t) - 'first_complete_at'"
                                          " - 'last_complete_at' - 'expires_at')::text, E'\\n' ORDER BY to_jsonb(t)::text), ''))"
                                          " FROM %1 t")
                                   .arg(QLatin1String(t)));
  s.idSequence = one(at.pg, QStringLiteral("SELECT last_value || ':' || is_called FROM %1")
                                .arg(one(at.pg, QStringLiteral("SELECT pg_get_serial_sequence('ingest_rows', 'id')"))));
  s.recentTimes = one(at.pg, QStringLiteral("SELECT coalesce(string_agg(company_guid || ':' || coalesce((first_complete_at > now() -"
                                            " interval '1 minute')::text, '-') || ':' || coalesce((last_complete_at > now() - interval"
                                            " '1 minute')::text, '-'),"
                                            " ',' ORDER BY company_guid), '') FROM ingest_companies"));
  s.served = at.cloud.served;
  for (const auto& [path, t] : at.cloud.timings) s.counts[path] = t.count;
  s.accountReads = at.session.accountReads;
  s.schemaEnsured = at.service.schemaEnsured(at.company);
  return s;
}

// The local side of a full sync through the sync service, kept beside the cloud's copy: the preferences
// it set (its row index, last sync time, month check), the files it left under the given folders (the
// sync log and its run marks; a database among them is copied as a file, which is only sound while it
// is closed, so one left open beside its journal is refused), and the fake clock's sleeps, replayed so
// the clock stands where the sync left it and lists the same sleeps.
struct Local {
  PreferencesStore& prefs;
  FakeClock& clock;
  QStringList folders;
  QStringList where;  // preferences that only say where a stand-in listens: not kept, not put back
};

// The local side at one moment; files and folders named "<folder's index>/<path inside it>".
struct LocalState {
  QMap<QString, QVariant> prefs;
  std::map<QString, QByteArray> files;
  QStringList dirs;
  QDateTime now;
  std::chrono::nanoseconds monotonic{0};
  std::vector<std::chrono::milliseconds> sleeps;
  bool operator==(const LocalState&) const = default;
};

inline void PrintTo(const LocalState& s, std::ostream* os) {
  *os << "prefs";
  for (auto it = s.prefs.cbegin(); it != s.prefs.cend(); ++it)
    *os << ' ' << it.key().toStdString() << '=' << it.value().toString().toStdString();
  *os << ", files";
  for (const auto& [path, text] : s.files)
    *os << ' ' << path.toStdString() << ':' << QCryptographicHash::hash(text, QCryptographicHash::Md5).toHex().toStdString();
  *os << ", folders " << s.dirs.join(QLatin1Char(' ')).toStdString() << ", now " << s.now.toString(Qt::ISODateWithMs).toStdString()
      << ", sleeps " << s.sleeps.size();
}

inline LocalState localStateOf(const Local& local) {
  LocalState s;
  for (const QString& key : local.prefs.keys())
    if (!local.where.contains(key)) s.prefs[key] = local.prefs.value(key).value_or(QVariant());
  for (qsizetype i = 0; i < local.folders.size(); ++i) {
    const QDir root(local.folders[i]);
    QDirIterator it(local.folders[i], QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QFileInfo info = it.nextFileInfo();
      const QString name = QString::number(i) + QLatin1Char('/') + root.relativeFilePath(info.filePath());
      if (info.isDir()) {
        s.dirs << name;
        continue;
      }
      QFile f(info.filePath());
      if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error("cannot read " + info.filePath().toStdString());
      s.files[name] = f.readAll();
    }
  }
  s.dirs.sort();
  s.now = local.clock.nowUtc();
  s.monotonic = local.clock.monotonic();
  s.sleeps = local.clock.sleeps();
  return s;
}

// What the local side must be for a copy to be put back: part of the copy's key.
inline std::string localKey(const LocalState& s) {
  QCryptographicHash h(QCryptographicHash::Sha1);
  for (auto it = s.prefs.cbegin(); it != s.prefs.cend(); ++it)
    h.addData((it.key() + QLatin1Char('=') + QString::fromLatin1(it.value().typeName()) + QLatin1Char(':') +
               it.value().toString() + QLatin1Char('\n')).toUtf8());
  for (const auto& [path, text] : s.files) {
    h.addData((path + QLatin1Char('\n')).toUtf8());
    h.addData(QCryptographicHash::hash(text, QCryptographicHash::Sha1));
  }
  h.addData(s.dirs.join(QLatin1Char('\n')).toUtf8());
  h.addData(s.now.toString(Qt::ISODateWithMs).toUtf8());
  h.addData(QByteArray::number(qint64(s.monotonic.count())));
  for (const auto d : s.sleeps) h.addData(QByteArray::number(qint64(d.count())) + ',');
  return h.result().toHex().toStdString();
}

inline std::map<std::string, LocalState>& keptLocal() {
  static std::map<std::string, LocalState> k;
  return k;
}

inline bool isDatabase(const QByteArray& text) { return text.startsWith(QByteArrayLiteral("SQLite format 3")); }

// The local side as the sync left it, taken just after it.
inline LocalState keepLocal(const Local& local) {
  LocalState s = localStateOf(local);
  for (const auto& [path, text] : s.files)
    if (isDatabase(text))
      for (const char* tail : {"-wal", "-journal"})
        if (s.files.count(path + QLatin1String(tail)))
          throw std::logic_error("a database the sync left open cannot be kept as a file: " + path.toStdString());
  return s;
}

// Puts the local side back as `after` has it, from the state the sync started from. `leaveOut` ("prefs",
// "files" or "clock"): a part not put back, for the check that a missing part is noticed.
inline void restoreLocal(const Local& local, const LocalState& after, const QString& leaveOut = QString()) {
  if (leaveOut != QLatin1String("prefs")) {
    for (const QString& key : local.prefs.keys())
      if (!after.prefs.contains(key) && !local.where.contains(key)) local.prefs.remove(key);
    for (auto it = after.prefs.cbegin(); it != after.prefs.cend(); ++it)
      if (local.prefs.value(it.key()) != std::optional<QVariant>(it.value())) local.prefs.setValue(it.key(), it.value());
  }
  if (leaveOut != QLatin1String("files")) {
    const auto pathOf = [&](const QString& name) {
      const qsizetype slash = name.indexOf(QLatin1Char('/'));
      return QDir(local.folders.at(name.left(slash).toInt())).filePath(name.mid(slash + 1));
    };
    const LocalState now = localStateOf(local);
    for (const auto& [name, text] : now.files)
      if (!after.files.count(name)) QFile::remove(pathOf(name));
    for (const QString& name : after.dirs) QDir().mkpath(pathOf(name));
    for (const auto& [name, text] : after.files) {
      const auto was = now.files.find(name);
      if (was != now.files.end() && was->second == text) continue;
      QFile f(pathOf(name));
      if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(text) != text.size())
        throw std::runtime_error("cannot write " + f.fileName().toStdString());
    }
  }
  if (leaveOut != QLatin1String("clock")) {
    const std::vector<std::chrono::milliseconds>& before = local.clock.sleeps();
    const std::vector<std::chrono::milliseconds> replay(after.sleeps.begin() + qsizetype(std::min(before.size(), after.sleeps.size())),
                                                        after.sleeps.end());
    for (const auto d : replay) testing_support::run(local.clock.sleep(d));
    if (local.clock.nowUtc() != after.now) local.clock.setNow(after.now);
  }
  if (leaveOut.isEmpty() && localStateOf(local) != after)
    throw std::logic_error("the local side put back is not what the sync left");
}

// A full sync through the sync service: syncOnce over the cloud, and the local side kept and put back with
// it. The copy is keyed by `key`, who sent it and the local side the sync starts from. `sync` returns the
// sync's failure, if any (a failed sync is not kept; its failure is returned).
inline std::optional<QString> syncKept(const Place& at, const Local& local, const std::string& key, bool vacuumed,
                                       const std::function<std::optional<QString>()>& sync, Mode mode = Mode::Once,
                                       const QString& leaveOutLocal = QString()) {
  if (mode == Mode::Once && !enabled()) return sync();
  const std::string fullKey = key + "\nlocal " + localKey(localStateOf(local));
  const Counts was = counts();
  std::optional<QString> failure;
  std::optional<LocalState> after;
  struct Failed {};
  try {
    syncOnce(at, fullKey, vacuumed, [&] {
      failure = sync();
      if (failure) throw Failed{};
      after = keepLocal(local);
    }, mode);
  } catch (const Failed&) {
    return failure;
  }
  const std::string kept = keyOf(at, fullKey);
  if (counts().synced > was.synced)
    keptLocal()[kept] = *after;
  else if (counts().copied + counts().takenBack > was.copied + was.takenBack)
    restoreLocal(local, keptLocal().at(kept), leaveOutLocal);
  return std::nullopt;
}

}  // namespace synced_books
