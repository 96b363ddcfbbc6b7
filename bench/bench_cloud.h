// A test fixture's cloud stand-in run outside a test by a bench: the route files it names wired beside the
// fixture's own, a call asked straight of its client; or books put in as the fixture's sync stores them.
#pragma once

#include <nlohmann/json.hpp>

#include "core/json.h"
#include "standins/cloud/ingest/cloud_routes.h"
#include "standins/sample_books/sample_books.h"
#include "tests/support/test_support.h"

#include <QString>
#include <string>
#include <vector>

namespace bench_cloud {

template <class Fixture>
struct WiredCloud : Fixture {
  explicit WiredCloud(const std::vector<std::string>& routeFiles) {
    cloud_standin::wireRoutes(this->standin, this->routes, routeFiles);
  }
  void TestBody() override {}
  Json ask(const char* name, const Json& args) { return ask(QString::fromLatin1(name), args); }
  Json ask(const QString& name, const Json& args) { return testing_support::run(this->client->rpc(name, args)); }
};

// A fixture's cloud the books are `put` into as its `syncBooks` sends them, with only its own routes or those
// of the files named (wireRoutes would take no names for every file).
template <class Fixture>
struct SyncedCloud : Fixture {
  SyncedCloud() = default;
  explicit SyncedCloud(const std::vector<std::string>& routeFiles) {
    cloud_standin::wireRoutes(this->standin, this->routes, routeFiles);
  }
  void TestBody() override {}
  void put(const sample_books::Books& b) { this->syncBooks(b); }
};

}  // namespace bench_cloud
