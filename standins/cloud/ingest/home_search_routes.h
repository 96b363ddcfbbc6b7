#pragma once
// Switches of the stand-in's home search, for trying the client against a server that misbehaves:
// categories answered as not searched (with their reason) and a reply that echoes another query.
#include <map>
#include <string>

namespace cloud_standin {

struct HomeSearchSwitches {
  std::map<std::string, std::string> unavailable;  // category key -> reason
  bool brokenEcho = false;
};

// The result sets one stand-in keeps for later pages (IngestCloud::homeSearchKept; its switches are `homeSearch`).
struct HomeSearchKept;

}  // namespace cloud_standin
