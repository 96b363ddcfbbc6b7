#pragma once
// "runReadQuery": one read-only SQL statement over a company's synced books. The server does not take the
// client's word that a statement only reads: it runs as a role that may only SELECT from a schema of views
// named as the program's own tables, each showing only the request's company (a company of the caller's
// workspace), in a READ ONLY transaction, one statement with its "?" values bound as parameters, stopped
// after 10 seconds, and refused whole past 50,000 rows or 32 MB of values. Functions that only wait (the
// sleeps) are refused: the stand-in serves one call at a time, so a read that waits holds every other call.
#include <cstdint>
#include "standins/cloud/route_file.h"
#include <memory>
#include <string>

namespace cloud_standin {

class CloudStandin;
struct IngestCloud;

inline constexpr std::int64_t kReadQueryRowCap = 50000;
// The reply's size, counted as its values and column names, row by row as they are read.
inline constexpr std::int64_t kReadQueryByteCap = 32LL * 1024 * 1024;

// The SQL with each "?" outside quoted texts, quoted names and comments numbered as $1, $2, ...; `count` is
// how many there were. `statements` is how many statements the text holds (a ";" followed by more text
// counts another).
struct NumberedSql {
  std::string sql;
  int count = 0;
  int statements = 1;
  std::string firstWord;  // upper-cased
};
NumberedSql numberReadMarks(const std::string& sql);

void registerReadQueryRoute(CloudStandin& standin, std::shared_ptr<IngestCloud> cloud);

// This file's routes as one of the stand-in's route files (route_file.h).
void wireReadQueryRouteFile(CloudStandin& standin, CloudRoutes& routes);
inline const RouteFileEntry kReadQueryRouteFile{{"read_query", 130, true, &wireReadQueryRouteFile}};

}  // namespace cloud_standin
