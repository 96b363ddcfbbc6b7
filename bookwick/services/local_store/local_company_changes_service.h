#pragma once
// The mark that names what a copy holds: "v" + books version + "@" + the download run that filled it.
#include <QString>
#include <optional>

class SqliteDb;

class LocalCompanyChangesService {
 public:
  LocalCompanyChangesService() = delete;
  // Nothing without a version or while changes wait to be taken in. A version that is not a number fails.
  static std::optional<QString> copyMarkOf(SqliteDb& database);
};
