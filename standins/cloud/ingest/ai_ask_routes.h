#pragma once
// The assistant's translation and neighbour calls, answered from the stand-in's own state:
// - "aiAskTranslate": each masked template looked up in a dictionary per language (template to
//   translation, markers kept); a template the dictionary lacks gets null;
// - "getAiAskNeighbours": for each asked question in the table whose groups hold no voucher line in the
//   window while its neighbour's groups do, an offer of the neighbour (lines read by SQL from the synced rows).
// Switches try the client against a server that misbehaves; delays and failures come from the fault queue.
#include "core/json.h"
#include "standins/cloud/route_file.h"

#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

struct pg_conn;

namespace cloud_standin {

class CloudStandin;
struct IngestCloud;

struct AiAskNeighbourRow {
  std::string question;
  std::vector<std::string> groups;  // the account groups the question reads
  std::string neighbour;
  std::vector<std::string> neighbourGroups;
  std::string side;
  bool opensInstead = false;
};

struct AiAskCloudState {
  // language code -> template -> translation
  std::map<std::string, std::map<std::string, std::string>> dictionary;
  // One "income_vs_sales" and one "purchase_vs_expenses" row.
  std::vector<AiAskNeighbourRow> neighbours = defaultNeighbours();

  bool configured = true;       // false: the server holds no translating model
  bool oneEntryShort = false;   // the reply's list lacks its last entry
  bool numberForText = false;   // the first entry is a number
  bool swapNameMarkers = false; // the first two N markers of every translation change places
  bool devanagariDigit = false; // every translation ends in a Devanagari digit outside a marker

  static std::vector<AiAskNeighbourRow> defaultNeighbours();
};

// The reply data of one admitted request.
Json aiAskTranslateReply(const AiAskCloudState& state, const Json& request);
Json aiAskNeighboursReply(const AiAskCloudState& state, pg_conn* conn, const Json& request);

// `state` must outlive the stand-in. Translation needs a signed-in user; neighbours a member of the workspace
// holding the company.
void registerAiAskRoutes(CloudStandin& standin, std::shared_ptr<IngestCloud> cloud, AiAskCloudState& state);

// This file's routes as one of the stand-in's route files (route_file.h).
void wireAiAskRouteFile(CloudStandin& standin, CloudRoutes& routes);
inline const RouteFileEntry kAiAskRouteFile{{"ai_ask", 480, true, &wireAiAskRouteFile}};

}  // namespace cloud_standin
