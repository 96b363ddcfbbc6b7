#pragma once
// The server model's fallback, answered from a script instead of a model:
// - "llmVevoru11OctStatus": {"available": true}, unless the switch says no (false, or the text "true", which
//   a careful client must not take for yes);
// - "llmVevoru11Oct": the script's reply for the question (its status, title, columns, layout, headlineIndex,
//   message, suggestions, verdict, warning, forecast, bridge, not_included, ready, ...); an "answer" whose
//   script names a reading gets its rows by SQL over the synced rows (net sales by month, by customer largest
//   first, or the one figure), cut to 20 with `cut` and an opaque `more`;
// - "llmVevoru11OctMore": the rows of a handle so far and the next 20; a handle used already, unknown, or
//   asked with another row count than it handed out is stale and refused with a message.
// Both question calls need a member of the workspace holding the company; delays and failures come from the
// fault queue.
#include "core/json.h"
#include "standins/cloud/route_file.h"

#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

namespace cloud_standin {

class CloudStandin;
struct IngestCloud;

enum class LlmVevoruReading { None, NetSalesByMonth, NetSalesByCustomer, NetSalesFigure };

struct LlmVevoruScriptEntry {
  Json reply = Json::object();  // the reply's keys as the model would send them
  LlmVevoruReading reading = LlmVevoruReading::None;
};

struct LlmVevoruCloudState {
  enum class Availability { Yes, No, TextTrue };
  Availability availability = Availability::Yes;
  // Question (trimmed, as sent) -> its reply; a question the script lacks gets a "cannot".
  std::map<std::string, LlmVevoruScriptEntry> script = defaultScript();
  static constexpr int kPage = 20;

  struct Handle {
    std::string workspace, company, from, to;
    LlmVevoruReading reading = LlmVevoruReading::None;
    int shown = 0;
  };
  std::map<std::string, Handle> handles;  // live handles only: a used one is gone
  int nextHandle = 1;

  static std::map<std::string, LlmVevoruScriptEntry> defaultScript();
};

// `state` is shared with the caller (a test scripts it).
void registerLlmVevoruRoutes(CloudStandin& standin, std::shared_ptr<IngestCloud> cloud,
                             std::shared_ptr<LlmVevoruCloudState> state);

// This file's routes as one of the stand-in's route files (route_file.h).
void wireLlmVevoruRouteFile(CloudStandin& standin, CloudRoutes& routes);
inline const RouteFileEntry kLlmVevoruRouteFile{{"llm_vevoru", 510, true, &wireLlmVevoruRouteFile}};

}  // namespace cloud_standin
