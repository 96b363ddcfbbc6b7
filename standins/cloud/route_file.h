#pragma once
// The cloud stand-in's route files, each entered by its own header: its name, its place in the order every
// route is wired (a later file's route of the same path gives way to an earlier one's where a comment says so),
// whether it reads the synced books, and how it wires its routes with what the stand-in's routes share.
#include <string>
#include <vector>

namespace cloud_standin {

class CloudStandin;
struct CloudAccountRoutes;
struct CloudRoutes;

// A file wires with all the stand-in's routes keep (`wire`), or, needing no synced books, with what those
// files keep alone (`wireAccount`).
struct RouteFile {
  const char* name;
  int order;
  bool readsBooks;
  void (*wire)(CloudStandin& standin, CloudRoutes& routes) = nullptr;
  void (*wireAccount)(CloudStandin& standin, CloudAccountRoutes& routes) = nullptr;
};

// Enters a route file; each file's header holds one, beside the file's wiring.
struct RouteFileEntry {
  explicit RouteFileEntry(const RouteFile& file);
};

// Every file entered, in wiring order. Throws std::logic_error when two share a name or a place.
std::vector<RouteFile> routeFiles();

}  // namespace cloud_standin
