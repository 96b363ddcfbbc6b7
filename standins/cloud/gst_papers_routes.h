#pragma once
// The cloud's GST working papers, held per selected workspace ("x-account-id") in the stand-in's own
// tables: review decisions by company, year and row key with their revisions and history, each company's
// Tally ledger snapshot (replaced whole) and its ledger decisions (a person's never replaced by the
// engine's). Reads need a member of the workspace, saves the right to sync (a viewer's are refused), and
// every call a company the workspace holds.
#include "core/json.h"
#include "standins/cloud/route_file.h"

#include <QHash>
#include <QString>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace cloud_standin {

class CloudStandin;
struct WorkspaceBook;

struct GstPapersBook {
  struct Company {
    std::map<std::string, Json> reviews;               // fy + "|" + row key -> record
    std::map<std::string, std::vector<Json>> history;  // the same key -> entries, oldest first
    Json snapshot = nullptr;
    std::map<std::string, Json> ledgerDecisions;  // ledger GUID -> record
  };
  std::map<std::string, std::map<std::string, Company>> byWorkspace;  // workspace -> company GUID -> papers
  // A row key every save refuses with this sentence (empty: none), as a server refuses a decision it cannot file.
  std::string refusedRowKey;
  std::string refusedSentence;
  // How many snapshot replacements were accepted (a refused one changes nothing).
  int snapshotsReplaced = 0;
};

std::shared_ptr<GstPapersBook> registerGstPapersRoutes(CloudStandin& standin, std::shared_ptr<WorkspaceBook> workspaces);

// This file's routes as one of the stand-in's route files (route_file.h).
void wireGstPapersRouteFile(CloudStandin& standin, CloudAccountRoutes& routes);
inline const RouteFileEntry kGstPapersRouteFile{{"gst_papers", 70, false, nullptr, &wireGstPapersRouteFile}};

}  // namespace cloud_standin
