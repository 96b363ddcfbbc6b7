#pragma once
// The cloud's ingest paths (/v1/ingest/<table>, company, ensureSchema, ops/<op>) and the sync-state call,
// answered from PostgreSQL. Writes need the sync right in the caller's workspace (the "x-account-id"
// header, looked up in the workspace book), whatever the client checked.
#include "core/json.h"

#include <map>
#include <memory>
#include <string>

namespace cloud_standin {

class CloudStandin;
class IngestStore;
struct WorkspaceBook;

struct IngestCloud {
  IngestStore* store = nullptr;                 // borrowed
  std::shared_ptr<WorkspaceBook> workspaces;    // who may write
  std::map<std::string, int> failNext;          // path after /v1/ingest/ -> that many 500 replies to come
  int served = 0;                               // ingest requests answered (any outcome)
};

void registerIngestRoutes(CloudStandin& standin, std::shared_ptr<IngestCloud> cloud);

}  // namespace cloud_standin
