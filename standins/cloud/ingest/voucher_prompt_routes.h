#pragma once
// The voucher prompt's calls over the rows a sync stored, each behind the company gate:
// - "getVoucherMasters": the synced voucher types, ledgers, groups, stock items, godowns and units, and the
//   highest alteration id among them as the revision;
// - "understandVoucherPrompt": a reading of the words over those masters by the offline parser, "ready"
//   with a payload and a balanced review, or "ask" with one mandatory question per missing role; answers
//   by question id fill roles; no language model is called;
// - "voucherPromptPartyBalance": the party's balance on the day sent, opening plus its counting entries,
//   and after the payload's entries for it, checked against Tally's saved closing of the last month end,
//   with this company's prompt-queued vouchers of the party not yet posted counted from the queue rows;
// - "getScanAliases": the aliases this stand-in holds per company (tests put them in).
#include "core/json.h"
#include "standins/cloud/route_file.h"

#include <map>
#include <set>
#include <vector>
#include <memory>
#include <string>

namespace cloud_standin {

class CloudStandin;
struct IngestCloud;

struct VoucherPromptMastersMemo;

struct VoucherPromptCloudState {
  // "getScanAliases" answers {"aliases": this list} for the company (an empty list for one not here).
  std::map<std::string, Json> scanAliases;
  // Ways to make the readings misbehave.
  std::string replyCompany;       // the understanding names this company instead
  bool fractionalModelCalls = false;  // "modelCalls" 1.5
  bool partyBalanceList = false;  // "partyBalance" is a list
  // Companies whose balance replies carry lines worded here (keys before, after, entry, synced, noAfter).
  std::set<std::string> balanceLines;
  bool readingCheck = false;      // every finished reading asks for its fields to be checked first
  // Each reading asked for: its "text" and whether the model was allowed ("allowAi", true unless refused).
  std::vector<Json> understandLog;
  // Call name -> that many 500 "internal" refusals to come (delays and other faults: the fault queue).
  std::map<std::string, int> failNext;
  // The masters a reading last read per company, with their parser, kept while none of their rows changed.
  std::shared_ptr<VoucherPromptMastersMemo> mastersMemo;
};

void registerVoucherPromptRoutes(CloudStandin& standin, std::shared_ptr<IngestCloud> cloud,
                                 std::shared_ptr<VoucherPromptCloudState> state);

// This file's routes as one of the stand-in's route files (route_file.h).
void wireVoucherPromptRouteFile(CloudStandin& standin, CloudRoutes& routes);
inline const RouteFileEntry kVoucherPromptRouteFile{{"voucher_prompt", 500, true, &wireVoucherPromptRouteFile}};

}  // namespace cloud_standin
