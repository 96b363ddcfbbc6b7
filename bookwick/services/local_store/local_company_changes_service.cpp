/*
 * Builds the text that names the state of a copy from up to three bookkeeping tables, each looked
 * up before it is read. The version decides whether there is a mark at all, a row in the pending
 * table withholds it, and the run's start time completes it: version 12 and start T give "v12@T".
 */
#include "services/local_store/local_company_changes_service.h"

#include "core/errors.h"
#include "database/sqlite/sqlite_db.h"

#include <cmath>
#include <sqlite3.h>

std::optional<QString> LocalCompanyChangesService::copyMarkOf(SqliteDb& database) {
  std::optional<qint64> version;
  if (database.tableExists(QStringLiteral("local_sync_state"))) {
    auto st = database.prepare(QStringLiteral("SELECT version FROM local_sync_state LIMIT 1"));
    if (st.step()) {
      const int type = st.columnType(0);
      if (type == SQLITE_INTEGER) {
        version = st.columnInt64(0);
      } else if (type == SQLITE_FLOAT) {
        const double d = std::trunc(st.columnDouble(0));
        // Casting a double beyond qint64's range is undefined, so the limit lies just under 2^63
        // (about 9.22e18). A stored 41.7 has become 41 by now.
        if (!std::isfinite(d) || std::fabs(d) >= 9.2e18)
          throw FormatError(QStringLiteral("The copy's version is not a whole number."));
        version = static_cast<qint64>(d);
      } else {
        // A row whose version is NULL ends here too; only a missing table or row counts as no
        // version.
        throw FormatError(QStringLiteral("The copy's version is not a number."));
      }
    }
  }
  if (!version) return std::nullopt;
  if (database.tableExists(QStringLiteral("local_catch_up_pending"))) {
    auto st = database.prepare(QStringLiteral("SELECT 1 FROM local_catch_up_pending LIMIT 1"));
    if (st.step()) return std::nullopt;
  }
  // Stays empty when the table, row or value is absent, which still gives a mark such as "v12@".
  QString started;
  if (database.tableExists(QStringLiteral("local_download_run"))) {
    auto st = database.prepare(QStringLiteral("SELECT started_at FROM local_download_run LIMIT 1"));
    if (st.step()) started = st.columnOptionalText(0).value_or(QString());
  }
  return QStringLiteral("v") + QString::number(*version) + QStringLiteral("@") + started;
}
