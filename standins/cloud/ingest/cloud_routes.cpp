#include "standins/cloud/ingest/cloud_routes.h"

// Every route file's header (cloud_routes.h holds most): each enters its file wherever this one is linked.
#include "standins/cloud/ingest/purchase_question_routes.h"
#include "standins/cloud/ingest/read_query_route.h"
#include "standins/cloud/ingest/outflow_route.h"

#include "standins/cloud/cloud_standin.h"
#include "standins/cloud/company_routes.h"
#include "standins/cloud/deck_answer_routes.h"
#include "standins/cloud/device_routes.h"
#include "standins/cloud/gst_papers_routes.h"
#include "standins/cloud/ingest/customer_analysis_routes.h"
#include "standins/cloud/ingest/customer_vouchers_routes.h"
#include "standins/cloud/ingest/final_master_routes.h"
#include "standins/cloud/ingest/gst_books_routes.h"
#include "standins/cloud/ingest/home_activity_routes.h"
#include "standins/cloud/ingest/home_money_routes.h"
#include "standins/cloud/ingest/ledger_questions.h"
#include "standins/cloud/ingest/ledger_snapshot_routes.h"
#include "standins/cloud/ingest/money_question_routes.h"
#include "standins/cloud/ingest/payables_pages_routes.h"
#include "standins/cloud/ingest/supplier_questions_routes.h"
#include "standins/cloud/ingest/profit_routes.h"
#include "standins/cloud/ingest/purchase_dashboard_routes.h"
#include "standins/cloud/ingest/purchase_places_routes.h"
#include "standins/cloud/ingest/sales_dashboard_routes.h"
#include "standins/cloud/ingest/stock_margin_routes.h"
#include "standins/cloud/workspace_routes.h"

#include <algorithm>
#include <optional>
#include <stdexcept>

namespace cloud_standin {

// The program's stand-in answers the assistant by its own rules; a test that scripts a question still gets
// its script.
CloudRoutes::CloudRoutes() { appServices.askRules = true; }
CloudRoutes::~CloudRoutes() = default;

namespace {

// The receivables questions' file is entered here rather than from its own header.
void wireReceivablesQuestionsRouteFile(CloudStandin& s, CloudRoutes& r) {
  registerReceivablesQuestionRoutes(s, r.ingest, r.receivablesQuestions);
}
const RouteFileEntry kReceivablesQuestionsRouteFile{{"receivables_questions", 420, true, &wireReceivablesQuestionsRouteFile}};

// An entry must carry one of the two functions: `wireAccount` is called untested when `wire` is
// unset, and `wire` wins if both are set.
void wireFile(const RouteFile& f, CloudStandin& standin, CloudRoutes& routes) {
  if (f.wire) f.wire(standin, routes);
  else f.wireAccount(standin, routes);
}

// Exact, case-sensitive match; the first entry of that name wins, and the caller gets a copy of
// it.
std::optional<RouteFile> fileNamed(const std::string& name) {
  for (const RouteFile& f : routeFiles())
    if (name == f.name) return f;
  return std::nullopt;
}

}  // namespace

const std::vector<std::string>& routeFileNames() {
  // Built once, on the first call, so a route file entered after that would not show here.
  static const std::vector<std::string> names = [] {
    std::vector<std::string> out;
    for (const RouteFile& f : routeFiles()) out.push_back(f.name);
    return out;
  }();
  return names;
}

// An unknown name gives false here, where `wireRoutes` throws.
bool readsBooks(const std::string& file) {
  const std::optional<RouteFile> f = fileNamed(file);
  return f && f->readsBooks;
}

void wireRoutes(CloudStandin& standin, CloudRoutes& routes, const std::vector<std::string>& files) {
  for (const std::string& name : files)
    if (!fileNamed(name)) throw std::invalid_argument("no cloud route file is named " + name);
  const bool every = files.empty();
  const std::optional<RouteFile> workspaces = fileNamed("workspaces");
  // The walk follows the table, not `files`: asking for {"ingest", "user_pool"} still wires
  // "user_pool" first, and repeating a name changes nothing.
  for (const RouteFile& f : routeFiles()) {
    if (!every && std::find(files.begin(), files.end(), f.name) == files.end()) continue;
    const std::string name = f.name;
    // Tested again for each file, so a book the caller set beforehand keeps this from running.
    // Naming only "user_pool" or "devices" does not bring the workspaces in.
    if (!routes.workspaces && name != "user_pool" && name != "devices" && workspaces) wireFile(*workspaces, standin, routes);
    wireFile(f, standin, routes);
  }
}

}  // namespace cloud_standin
