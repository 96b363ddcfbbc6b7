// A test fixture's cloud stand-in run outside a test by a bench: the route files it names wired beside the
// fixture's own, and a call asked straight of its client.
#pragma once

#include <nlohmann/json.hpp>

#include "core/json.h"
#include "standins/cloud/ingest/cloud_routes.h"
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
  Json ask(const char* name, const Json& args) {
    return testing_support::run(this->client->rpc(QString::fromLatin1(name), args));
  }
};

}  // namespace bench_cloud
