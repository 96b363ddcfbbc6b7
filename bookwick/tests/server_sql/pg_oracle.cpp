#include "tests/server_sql/pg_oracle.h"

#include "services/local_store/copy_connection.h"
#include "services/server_sql/grouping_key.h"
#include "services/server_sql/pg_functions.h"
#include "services/server_sql/pg_values.h"
#include "services/server_sql/register_pg_semantics.h"
#include "standins/pg/pg_cluster.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

QString joinRows(const std::vector<std::vector<std::optional<QString>>>& rows) {
  QStringList out;
  for (const auto& row : rows) {
    QStringList cols;
    for (const auto& v : row) cols << (v ? *v : QStringLiteral("NULL"));
    out << cols.join(u',');
  }
  return out.join(u'|');
}

struct PgOutcome {
  bool failed = false;
  QString text;
  QString error;
};

PgOutcome pgRun(const QString& sql) {
  const PgCluster::Result r = PgCluster::shared().query(sql);
  return {r.failed, r.failed ? QString() : joinRows(r.rows), r.error};
}

void judge(const QString& label, const PgOutcome& pg, const DeviceOutcome& dev, const QString& refusal) {
  if (!refusal.isEmpty()) {
    EXPECT_TRUE(dev.failed && dev.error == refusal)
        << label.toStdString() << "\n  device must refuse with: " << refusal.toStdString()
        << "\n  device gave: " << (dev.failed ? "refusal " + dev.error.toStdString() : dev.text.toStdString())
        << "\n  PostgreSQL: " << (pg.failed ? "error " + pg.error.toStdString() : pg.text.toStdString());
    return;
  }
  if (pg.failed) {
    EXPECT_TRUE(dev.failed) << label.toStdString() << "\n  PostgreSQL errors (" << pg.error.toStdString()
                            << ") but the device answered " << dev.text.toStdString();
    return;
  }
  EXPECT_TRUE(!dev.failed && dev.text == pg.text)
      << label.toStdString() << "\n  PostgreSQL: " << pg.text.toStdString()
      << "\n  device: " << (dev.failed ? "refusal " + dev.error.toStdString() : dev.text.toStdString());
}

}  // namespace

DeviceDb::DeviceDb(bool anyGuard) {
  PgSemantics::beginWorkerRun();
  // Set up as the runner sets up a copy's connection: its file layer (sort runs in memory) and its sizes.
  if (sqlite3_open_v2(":memory:", &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, sqlitePrivateVfsName()) != SQLITE_OK)
    throw std::runtime_error("cannot open SQLite");
  applyCopyConnectionSettings(db_);
  registerPgSemantics(db_, semantics_, anyGuard);
  registerPgFunctions(db_, semantics_);
}

DeviceDb::~DeviceDb() { sqlite3_close(db_); }

void DeviceDb::exec(const QString& sql) {
  char* err = nullptr;
  if (sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, &err) != SQLITE_OK) {
    const std::string msg = err ? err : "?";
    sqlite3_free(err);
    throw std::runtime_error("SQLite set-up failed: " + msg);
  }
}

QString deviceText(sqlite3_stmt* stmt, int col) {
  switch (sqlite3_column_type(stmt, col)) {
    case SQLITE_NULL:
      return QStringLiteral("NULL");
    case SQLITE_INTEGER:
      return QString::number(sqlite3_column_int64(stmt, col));
    case SQLITE_FLOAT: {
      const double d = sqlite3_column_double(stmt, col);
      return std::isfinite(d) ? float8Text(d) : (d > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity"));
    }
    case SQLITE_TEXT:
      return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, col)),
                               sqlite3_column_bytes(stmt, col));
    default:
      return QStringLiteral("\\x") +
             QString::fromLatin1(
                 QByteArray(static_cast<const char*>(sqlite3_column_blob(stmt, col)), sqlite3_column_bytes(stmt, col))
                     .toHex());
  }
}

DeviceOutcome DeviceDb::run(const QString& sql) {
  DeviceOutcome out;
  sqlite3_stmt* stmt = nullptr;
  // As the runner runs it: a grouping's idle index walk read in the table's order, a grouping by one key.
  QByteArray u = sql.toUtf8();
  if (auto steered = sqlAsTheRunnerRunsIt(db_, u)) u = std::move(*steered);
  if (sqlite3_prepare_v2(db_, u.constData(), int(u.size()), &stmt, nullptr) != SQLITE_OK) {
    out.failed = true;
    out.error = QString::fromUtf8(sqlite3_errmsg(db_));
    return out;
  }
  QStringList rows;
  int rc = SQLITE_ROW;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    QStringList cols;
    for (int c = 0; c < sqlite3_column_count(stmt); ++c) cols << deviceText(stmt, c);
    rows << cols.join(u',');
  }
  if (rc != SQLITE_DONE) {
    out.failed = true;
    out.error = QString::fromUtf8(sqlite3_errmsg(db_));
  }
  sqlite3_finalize(stmt);
  if (!out.failed && semantics_.divergenceNote) {
    out.failed = true;
    out.error = *semantics_.divergenceNote;
  }
  out.text = rows.join(u'|');
  return out;
}

void expectSqlCases(const std::vector<SqlCase>& cases) {
  for (const SqlCase& c : cases) {
    DeviceDb device;
    const QString devSql = c.device.isEmpty() ? c.pg : c.device;
    const DeviceOutcome dev = device.run(devSql);
    if (dev.failed && !c.refusal.isEmpty() && !device.semantics().divergenceNote) {
      EXPECT_EQ(PgSemantics::lastRefusal().toStdString(), c.refusal.toStdString())
          << "the refusal was not kept as the last refusal text: " << devSql.toStdString();
    }
    judge(QStringLiteral("case: ") + c.pg + (c.device.isEmpty() ? QString() : QStringLiteral("  /  ") + c.device),
          pgRun(c.pg), dev, c.refusal);
  }
}

void expectCallCases(const std::vector<CallCase>& cases) {
  for (const CallCase& c : cases) {
    DeviceOutcome dev;
    try {
      dev.text = c.device();
    } catch (const PgSemanticsRefused& r) {
      dev.failed = true;
      dev.error = r.sentence();
    }
    judge(QStringLiteral("case: ") + c.pg, pgRun(c.pg), dev, c.refusal);
  }
}

QString pgText(const QString& sql) {
  const PgOutcome r = pgRun(sql);
  EXPECT_FALSE(r.failed) << sql.toStdString() << ": " << r.error.toStdString();
  return r.text;
}
