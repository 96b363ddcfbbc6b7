// On-device answers over an encrypted company copy: the copy of the large sample books (filled here), a
// dashboard's statements, the time to open the copy (the cipher's key derivation included) and to run the
// statements beside a plain copy under several page caches (both copies get the same settings), with the
// cipher library's own page code and with OpenSSL's, where the encrypted copy's extra time goes, and the
// cost of the statement exchange over 12 rounds.
//
//   bench_route_runner [--keep DIR] [--dump FILE]   prints one report; the goals are checked at the end. With
//                                     --keep the two copies stay in DIR and later runs reuse them; with --dump
//                                     the statement runner's rows of the dashboard and the exchange's answer
//                                     are written to FILE, to compare runs.
#include "bench_kit.h"
#include "core/async.h"
#include "services/local_store/copy_connection.h"
#include "services/local_store/copy_page_cipher.h"
#include "services/local_store/mobile_company_database.h"
#include "services/local_store/mobile_company_schema.h"
#include "database/sqlite/sqlite_db.h"
#include "platform/secure_store.h"
#include "services/server_sql/local_route_reader.h"
#include "services/server_sql/routes/local_route_runner.h"
#include "standins/cloud/local_route_routes.h"
#include "standins/sample_books/sample_books.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace {

QString isoDate(const std::string& ymd) {
  return QString::fromStdString(ymd.substr(0, 4) + "-" + ymd.substr(4, 2) + "-" + ymd.substr(6, 2));
}

void fill(SqliteDb& db, const sample_books::Books& books, const QString& guid) {
  createCompanyLocalSchema(db);
  SqliteTransaction tx(db);
  std::map<std::string, std::string> ledgerGuid;
  {
    auto st = db.prepare(QStringLiteral(
        "INSERT INTO ledgers(ledger_guid, company_guid, name, parent, opening_balance) VALUES (?, ?, ?, ?, ?)"));
    for (const auto& l : books.ledgers) {
      ledgerGuid[l.name] = l.guid;
      st.bindUtf8(1, l.guid).bindText(2, guid).bindUtf8(3, l.name).bindUtf8(4, l.parent);
      st.bindDouble(5, double(l.openingBalance) / 100.0);
      st.run();
      st.reset();
    }
  }
  auto v = db.prepare(QStringLiteral(
      "INSERT INTO vouchers(voucher_guid, company_guid, master_id, date, voucher_type, voucher_number, "
      "party_ledger_name, amount, narration) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"));
  auto e = db.prepare(QStringLiteral(
      "INSERT INTO voucher_ledger_entries(voucher_guid, company_guid, ledger_name, ledger_guid, amount, "
      "is_party_ledger, is_deemed_positive) VALUES (?, ?, ?, ?, ?, ?, ?)"));
  for (const auto& x : books.vouchers) {
    sample_books::Paise total = 0;
    for (const auto& line : x.ledgerLines)
      if (line.amount > 0) total += line.amount;
    v.bindUtf8(1, x.guid).bindText(2, guid).bindInt64(3, x.masterId).bindText(4, isoDate(x.date));
    v.bindUtf8(5, x.voucherType).bindUtf8(6, x.voucherNumber).bindUtf8(7, x.partyLedgerName);
    v.bindDouble(8, double(total) / 100.0).bindUtf8(9, x.narration);
    v.run();
    v.reset();
    for (const auto& line : x.ledgerLines) {
      e.bindUtf8(1, x.guid).bindText(2, guid).bindUtf8(3, line.ledgerName);
      e.bindUtf8(4, ledgerGuid[line.ledgerName]).bindDouble(5, double(line.amount) / 100.0);
      e.bindInt64(6, line.isPartyLedger ? 1 : 0).bindInt64(7, line.isDeemedPositive ? 1 : 0);
      e.run();
      e.reset();
    }
  }
  tx.commit();
  db.exec(QStringLiteral("ANALYZE"));
}

std::vector<LocalStatement> dashboard(const QString& guid) {
  const auto s = [&](const char* sql, std::vector<PgValue> binds) {
    return LocalStatement{QString::fromLatin1(sql), std::move(binds), std::nullopt};
  };
  const PgValue g(guid);
  return {
      s("SELECT count(*) AS n, sum(amount) AS total FROM vouchers WHERE company_guid = ? AND voucher_type = 'Sales' "
        "AND date BETWEEN ? AND ?",
        {g, PgValue(QStringLiteral("2024-04-01")), PgValue(QStringLiteral("2025-03-31"))}),
      s("SELECT substr(date, 1, 7) AS month, sum(amount) AS total, count(*) AS n FROM vouchers "
        "WHERE company_guid = ? AND voucher_type = 'Sales' GROUP BY month ORDER BY month",
        {g}),
      s("SELECT party_ledger_name AS party, sum(amount) AS total FROM vouchers WHERE company_guid = ? AND "
        "voucher_type = 'Sales' GROUP BY party ORDER BY total DESC, party LIMIT 10",
        {g}),
      s("SELECT l.parent AS grp, sum(e.amount) AS total, count(*) AS n FROM voucher_ledger_entries e "
        "JOIN ledgers l ON l.ledger_guid = e.ledger_guid WHERE e.company_guid = ? GROUP BY l.parent ORDER BY grp",
        {g}),
      s("SELECT voucher_type, count(*) AS n, sum(amount) AS total FROM vouchers WHERE company_guid = ? "
        "GROUP BY voucher_type ORDER BY voucher_type",
        {g}),
      s("SELECT voucher_number, date, amount FROM vouchers WHERE company_guid = ? "
        "ORDER BY date DESC, voucher_number DESC LIMIT 20",
        {g}),
      s("SELECT e.ledger_name, sum(e.amount) AS balance FROM voucher_ledger_entries e WHERE e.company_guid = ? "
        "AND e.is_party_ledger = 1 GROUP BY e.ledger_name HAVING sum(e.amount) < 0 ORDER BY balance LIMIT 25",
        {g}),
  };
}

using bench_kit::median;

// Runs the statements on an open connection, reading every column; gives milliseconds.
double runOpen(SqliteDb& db, const std::vector<LocalStatement>& statements, std::vector<double>* each = nullptr) {
  QElapsedTimer t, one;
  t.start();
  if (each) each->clear();
  for (const auto& s : statements) {
    one.start();
    auto st = db.prepare(s.sql);
    for (std::size_t i = 0; i < s.binds.size(); ++i) st.bindText(int(i + 1), std::get<QString>(s.binds[i]));
    while (st.step())
      for (int c = 0; c < st.columnCount(); ++c) (void)st.columnValue(c);
    if (each) each->push_back(double(one.nsecsElapsed()) / 1e6);
  }
  return double(t.nsecsElapsed()) / 1e6;
}

// One line per row, values in column order, doubles with all their digits.
void dumpRows(std::FILE* out, const LocalResult& result) {
  for (std::size_t i = 0; i < result.size(); ++i) {
    std::fprintf(out, "statement %zu: %zu rows\n", i + 1, result[i].size());
    for (const LocalRow& row : result[i]) {
      for (const auto& [name, value] : row) {
        std::fprintf(out, " %s=", qPrintable(name));
        if (const auto* n = std::get_if<qint64>(&value))
          std::fprintf(out, "%lld", static_cast<long long>(*n));
        else if (const auto* d = std::get_if<double>(&value))
          std::fprintf(out, "%.17g", *d);
        else if (const auto* t = std::get_if<QString>(&value))
          std::fprintf(out, "'%s'", t->toUtf8().constData());
        else if (const auto* b = std::get_if<QByteArray>(&value))
          std::fprintf(out, "x'%s'", b->toHex().constData());
        else
          std::fprintf(out, "NULL");
      }
      std::fprintf(out, "\n");
    }
  }
}

QCoro::Task<Json> inProcessCall(cloud_standin::LocalRouteCloud* cloud, std::vector<qint64>* sent, Json request) {
  // What the client does with a request: one compact encoding of the whole body.
  const QByteArray body = json::dump(request);
  sent->push_back(body.size());
  const auto reply = cloud->handle(request);
  co_return reply.second["data"];
}

}  // namespace


namespace {

// How a sample's connection is set up: the decrypted pages it may hold in bytes, as a copy connection
// holds them (0: SQLite's default cache of 2 MB and nothing kept), a memory map in bytes, whether one
// connection stays open across the samples, and whether the bytes go to SQLite's own cache alone with
// sorts held in memory by SQLite (how copy connections were set up before their files kept pages).
struct Setup {
  const char* name;
  std::int64_t cacheBytes = 0;
  std::int64_t mmapBytes = 0;
  bool warm = false;
  bool pagerOnly = false;
};

void prepareConnection(SqliteDb& db, const Setup& s) {
  if (s.pagerOnly)
    db.exec(QStringLiteral("PRAGMA cache_size = -%1; PRAGMA temp_store = MEMORY").arg(s.cacheBytes / 1024));
  else if (s.cacheBytes > 0)
    applyCopyConnectionSettings(db.handle(), s.cacheBytes);
  if (s.mmapBytes > 0) db.exec(QStringLiteral("PRAGMA mmap_size = %1").arg(s.mmapBytes));
}

// The plain copy goes through the same file layer as an encrypted one, so both get the same settings.
const SqliteDb::Options kPlainOptions = [] {
  SqliteDb::Options o;
  o.privateFiles = true;
  return o;
}();

struct Sampled {
  double enc = 0, plain = 0;
  std::vector<double> encPer, plainPer;  // per statement, of the median sample
};

// Median of `samples` runs, encrypted and plain interleaved so that load on the machine falls on both.
Sampled sample(const QString& encPath, const QString& plainPath, const QString& key,
               const std::vector<LocalStatement>& statements, const Setup& setup, int samples) {
  std::vector<double> enc, plain;
  std::vector<std::vector<double>> encPer, plainPer;
  std::optional<SqliteDb> warmEnc, warmPlain;
  if (setup.warm) {
    warmEnc.emplace(encPath, SqliteDb::Options{.key = key});
    warmPlain.emplace(plainPath, kPlainOptions);
    prepareConnection(*warmEnc, setup);
    prepareConnection(*warmPlain, setup);
    runOpen(*warmEnc, statements);
    runOpen(*warmPlain, statements);
  }
  for (int i = 0; i < samples; ++i) {
    std::vector<double> per;
    if (setup.warm) {
      enc.push_back(runOpen(*warmEnc, statements, &per));
      encPer.push_back(per);
      plain.push_back(runOpen(*warmPlain, statements, &per));
      plainPer.push_back(per);
      continue;
    }
    {
      SqliteDb db(encPath, SqliteDb::Options{.key = key});
      prepareConnection(db, setup);
      enc.push_back(runOpen(db, statements, &per));
      encPer.push_back(per);
    }
    {
      SqliteDb db(plainPath, kPlainOptions);
      prepareConnection(db, setup);
      plain.push_back(runOpen(db, statements, &per));
      plainPer.push_back(per);
    }
  }
  Sampled out;
  out.enc = median(enc);
  out.plain = median(plain);
  for (std::size_t s = 0; s < statements.size(); ++s) {
    std::vector<double> e, p;
    for (int i = 0; i < samples; ++i) e.push_back(encPer[size_t(i)][s]), p.push_back(plainPer[size_t(i)][s]);
    out.encPer.push_back(median(e));
    out.plainPer.push_back(median(p));
  }
  return out;
}

// Milliseconds to read every row of a table on a cold connection whose file keeps it all, and the pages read.
struct WholeRead {
  double ms = 0;
  std::int64_t pages = 0;
};

WholeRead readWhole(const QString& path, const std::optional<QString>& key, const QString& table) {
  SqliteDb db(path, SqliteDb::Options{.key = key, .privateFiles = true});
  applyCopyConnectionSettings(db.handle(), std::int64_t(1) << 30);
  QElapsedTimer t;
  t.start();
  auto st = db.prepare(QStringLiteral("SELECT count(amount) FROM %1").arg(table));
  st.step();
  return {double(t.nsecsElapsed()) / 1e6, sqliteKeptPages(db.handle()).misses};
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  // --keep DIR: keep the two copies in DIR and reuse them on the next run (for comparing settings).
  QString keepDir, dumpPath;
  for (int i = 1; i + 1 < argc; ++i) {
    if (QString::fromLatin1(argv[i]) == QLatin1String("--keep")) keepDir = QString::fromLocal8Bit(argv[i + 1]);
    if (QString::fromLatin1(argv[i]) == QLatin1String("--dump")) dumpPath = QString::fromLocal8Bit(argv[i + 1]);
  }
  QTemporaryDir tmp;
  const QString folder = keepDir.isEmpty() ? tmp.path() : keepDir;
  QDir().mkpath(folder);
  MemorySecureStore keys;
  ScopedSecureStore scoped(keys);
  const QString guid = QStringLiteral("LARGE-1");
  const QString encPath = QDir(folder).filePath(QStringLiteral("company_LARGE-1.db"));
  const QString plainPath = QDir(folder).filePath(QStringLiteral("plain.db"));
  const QString keyPath = QDir(folder).filePath(QStringLiteral("key.txt"));
  QString key;
  const bool reuse = !keepDir.isEmpty() && QFile::exists(encPath) && QFile::exists(plainPath) && QFile::exists(keyPath);
  QElapsedTimer t;
  if (reuse) {
    QFile f(keyPath);
    f.open(QIODevice::ReadOnly);
    key = QString::fromLatin1(f.readAll().trimmed());
    std::printf("books: the kept copies in %s\n", qPrintable(folder));
  } else {
    key = MobileCompanyDatabase::generateKey();
    t.start();
    const auto books = sample_books::generate(1, sample_books::Size::Large);
    std::printf("books: %zu vouchers, %zu ledgers (generated in %.0f ms)\n", books.vouchers.size(),
                books.ledgers.size(), double(t.elapsed()));
    QFile::remove(encPath);
    QFile::remove(plainPath);
    SqliteDb enc(encPath, SqliteDb::Options{.key = key});
    fill(enc, books, guid);
    SqliteDb plain(plainPath);
    fill(plain, books, guid);
    if (!keepDir.isEmpty()) {
      QFile f(keyPath);
      f.open(QIODevice::WriteOnly);
      f.write(key.toLatin1());
    }
  }
  waitForTask(keys.write(MobileCompanyDatabase::kKeyPrefix + guid, key));
  std::printf("copies: encrypted %.1f MB, plain %.1f MB\n", QFileInfo(encPath).size() / 1e6,
              QFileInfo(plainPath).size() / 1e6);

  // The dashboard on a cold connection per sample, under each setting; both copies get the same one. First
  // with the cipher library's own page code, then with OpenSSL's (what a copy connection uses).
  const auto statements = dashboard(guid);
  const std::int64_t deviceBytes = copyPageCacheBytes();
  const std::string deviceName = "device settings (" + std::to_string(deviceBytes >> 20) + " MB in all)";
  const Setup device{deviceName.c_str(), deviceBytes};
  const std::vector<Setup> librarySetups = {
      {"SQLite's default cache (2 MB)", 0},
      device,
      {"cache 256 MB (whole copy)", std::int64_t(256) << 20},
  };
  const std::vector<Setup> setups = {
      {"SQLite's default cache (2 MB)", 0},
      {"SQLite's cache 64 MB alone, sorts by SQLite", kCopyPageCacheBytes, 0, false, true},
      {"16 MB in all", std::int64_t(16) << 20},
      {"32 MB in all", std::int64_t(32) << 20},
      device,
      {"device settings + 256 MB memory map", deviceBytes, std::int64_t(256) << 20},
      {"256 MB in all (the whole copy)", std::int64_t(256) << 20},
      {"device settings, warm connection", deviceBytes, 0, true},
  };
  const auto runSetups = [&](const std::vector<Setup>& list) {
    Sampled atDevice;
    for (const Setup& s : list) {
      const Sampled r = sample(encPath, plainPath, key, statements, s, 5);
      std::printf("  %-36s encrypted %7.1f ms, plain %7.1f ms, ratio %.2fx\n", s.name, r.enc, r.plain,
                  r.enc / r.plain);
      if (std::string(s.name) == device.name) atDevice = r;
    }
    return atDevice;
  };
  // The cipher's own cost: every row of each big table read once, cold, into a cache that holds it all.
  // Gives the cipher's time per page read, in microseconds.
  const auto readTables = [&] {
    double extraMs = 0;
    std::int64_t pages = 0;
    for (const char* table : {"vouchers", "voucher_ledger_entries"}) {
      std::vector<double> e, p;
      std::int64_t n = 0;
      for (int i = 0; i < 5; ++i) {
        const WholeRead r = readWhole(encPath, key, QString::fromLatin1(table));
        e.push_back(r.ms);
        n = r.pages;
        p.push_back(readWhole(plainPath, std::nullopt, QString::fromLatin1(table)).ms);
      }
      std::printf("  %-24s encrypted %6.1f ms, plain %6.1f ms: %.1f ms more for %lld pages\n", table, median(e),
                  median(p), median(e) - median(p), static_cast<long long>(n));
      extraMs += median(e) - median(p);
      pages += n;
    }
    const double perPage = pages > 0 ? extraMs * 1000 / double(pages) : 0;
    std::printf("  the cipher: %.2f us a page\n", perPage);
    return perPage;
  };
  std::printf("\ndashboard, %zu statements, median of 5 (encrypted / plain), the cipher library's own page code:\n",
              statements.size());
  const Sampled libraryAtDevice = runSetups(librarySetups);
  std::printf("reading a whole table once (cold, median of 5), the library's page code:\n");
  readTables();

  installCopyPageCipher();
  std::printf("\nthe same with OpenSSL's page code (what a copy connection uses):\n");
  const Sampled atDevice = runSetups(setups);
  std::printf("\nper statement at the device settings (encrypted / plain ms):\n");
  for (std::size_t i = 0; i < statements.size(); ++i)
    std::printf("  %zu. %7.1f / %7.1f  %.2fx  %s\n", i + 1, atDevice.encPer[i], atDevice.plainPer[i],
                atDevice.encPer[i] / atDevice.plainPer[i], qPrintable(statements[i].sql.left(60)));
  // What the encrypted copy's file kept over one batch at the device settings.
  SqliteKeptPages kept;
  {
    SqliteDb db(encPath, SqliteDb::Options{.key = key});
    applyCopyConnectionSettings(db.handle(), deviceBytes);
    runOpen(db, statements);
    kept = sqliteKeptPages(db.handle());
    std::printf("  pages kept by the encrypted copy's file after the batch: %.1f MB, %lld reads from them, %lld through the "
                "cipher\n",
                double(kept.bytes) / 1048576.0, static_cast<long long>(kept.hits), static_cast<long long>(kept.misses));
  }
  std::printf("\nreading a whole table once (cold, median of 5), OpenSSL's page code:\n");
  const double cipherUs = readTables();
  std::printf("  so the batch's %lld pages through the cipher take about %.0f ms of the encrypted copy's %.0f ms more "
              "than the plain one's\n",
              static_cast<long long>(kept.misses), cipherUs * double(kept.misses) / 1000, atDevice.enc - atDevice.plain);

  // Preparing the seven statements on a fresh connection (the schema read included): what keeping
  // prepared statements between batches could save at most.
  {
    std::vector<double> e, p;
    for (int i = 0; i < 9; ++i) {
      for (const bool encrypted : {true, false}) {
        SqliteDb db(encrypted ? encPath : plainPath,
                    SqliteDb::Options{.key = encrypted ? std::optional<QString>(key) : std::nullopt,
                                      .privateFiles = true});
        applyCopyConnectionSettings(db.handle());
        t.restart();
        for (const auto& s : statements) (void)db.prepare(s.sql);
        (encrypted ? e : p).push_back(double(t.nsecsElapsed()) / 1e6);
      }
    }
    std::printf("\npreparing the %zu statements on a fresh connection: encrypted %.2f ms, plain %.2f ms (median of 9)\n",
                statements.size(), median(e), median(p));
  }

  // Opening: the key derivation, the proof read and the schema statements, as the store opens a copy.
  std::vector<double> encOpen, plainOpen;
  for (int i = 0; i < 9; ++i) {
    t.restart();
    auto db = waitForTask(MobileCompanyDatabase::open(guid, folder, SecureDatabaseKeyStore()));
    encOpen.push_back(double(t.nsecsElapsed()) / 1e6);
    t.restart();
    SqliteDb plain(plainPath);
    createCompanyLocalSchema(plain);
    plainOpen.push_back(double(t.nsecsElapsed()) / 1e6);
  }

  // The statement runner's whole batch (its own worker and connection, PostgreSQL semantics installed).
  std::vector<double> encBatch;
  LocalResult batchRows;
  for (int i = 0; i < 5; ++i) {
    t.restart();
    batchRows = runLocalStatements(encPath, key, statements);
    encBatch.push_back(double(t.nsecsElapsed()) / 1e6);
  }

  // The exchange over 12 rounds: each round resends every answered statement.
  cloud_standin::LocalRouteCloud cloud;
  cloud_standin::LocalRouteScript script;
  for (int r = 0; r < 11; ++r) {  // eleven batches, the twelfth request brings the answer
    Json round = Json::array();
    round.push_back(Json{{"sql", "SELECT voucher_number AS no, amount, date AS d FROM vouchers WHERE master_id % 11 = ? "
                                 "ORDER BY master_id LIMIT 2000"},
                         {"binds", Json::array({r})},
                         {"types", Json{{"no", "text"}, {"amount", "double"}, {"d", "date"}}}});
    script.rounds.push_back(round);
  }
  cloud.scripts.insert(QStringLiteral("getBig"), script);
  std::vector<qint64> sent;
  LocalRouteRunner runner(makeCallRoute([&](QString, Json request) { return inProcessCall(&cloud, &sent, std::move(request)); }),
                          std::make_shared<DeviceQueryKey>(),
                          [&](QString) -> QCoro::Task<std::optional<LocalCompanyFile>> {
                            co_return LocalCompanyFile{encPath, key};
                          });
  t.restart();
  const auto answer = waitForTask(runner.localAnswer(Json{{"companyGuid", json::toStd(guid)}},
                                                     LocalCompanyFile{encPath, key}, QStringLiteral("getBig")));
  const double exchangeMs = double(t.nsecsElapsed()) / 1e6;
  qint64 totalSent = 0;
  for (qint64 s : sent) totalSent += s;

  if (!dumpPath.isEmpty()) {
    std::FILE* out = std::fopen(qPrintable(dumpPath), "w");
    if (out) {
      dumpRows(out, batchRows);
      std::fprintf(out, "exchange answer: %s\n", answer.dump().c_str());
      std::fclose(out);
    }
  }
  const double openMs = median(encOpen);
  const double ratio = atDevice.enc / atDevice.plain;
  std::printf("\nopen (key derivation + proof + schema): encrypted %.1f ms, plain %.1f ms (median of %zu)\n", openMs,
              median(plainOpen), encOpen.size());
  std::printf("statement runner batch (fresh worker + open + run): encrypted %.1f ms\n", median(encBatch));
  std::printf("12-round exchange: %zu requests, %.1f MB sent in all (last request %.2f MB), %.0f ms, answer %s\n",
              sent.size(), totalSent / 1e6, sent.empty() ? 0.0 : sent.back() / 1e6, exchangeMs,
              answer.contains("answered") ? "complete" : "missing");
  std::printf("  bytes per round:");
  for (qint64 s : sent) std::printf(" %lld", static_cast<long long>(s));
  std::printf("\n\nat the device settings, the library's page code: %.2fx\n", libraryAtDevice.enc / libraryAtDevice.plain);
  std::printf("goal: encrypted within 1.3x of plain, %lld MB of pages in all: %.2fx -> %s\n",
              static_cast<long long>(deviceBytes >> 20), ratio, ratio <= 1.3 && deviceBytes <= kCopyPageCacheBytes ? "met" : "NOT met");
  std::printf("goal: opening under 100 ms: %.1f ms -> %s\n", openMs, openMs < 100 ? "met" : "NOT met");
  return 0;
}
