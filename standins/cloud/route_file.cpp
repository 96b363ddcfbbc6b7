/*
 * Collects route files as their entry objects are constructed and hands them out as a sorted copy,
 * refusing a set where a file wires both ways or neither, or two share a name or an order.
 */
#include "standins/cloud/route_file.h"

#include "standins/cloud/account_routes.h"

#include <algorithm>
#include <set>
#include <stdexcept>

namespace cloud_standin {

namespace {

// Filled while the program starts, before anything reads it.
std::vector<RouteFile>& enteredRouteFiles() {
  // Being local, the vector is built on first use, so an entry constructed in another source file
  // never finds it unbuilt.
  static std::vector<RouteFile> files;
  return files;
}

}  // namespace

CloudAccountRoutes::CloudAccountRoutes() = default;
CloudAccountRoutes::~CloudAccountRoutes() = default;

RouteFileEntry::RouteFileEntry(const RouteFile& file) { enteredRouteFiles().push_back(file); }

std::vector<RouteFile> routeFiles() {
  std::vector<RouteFile> files = enteredRouteFiles();
  std::sort(files.begin(), files.end(), [](const RouteFile& a, const RouteFile& b) { return a.order < b.order; });
  std::set<std::string> names;
  for (size_t i = 0; i < files.size(); ++i) {
    // Equal negations mean both pointers are null or both are set.
    if (!files[i].wire == !files[i].wireAccount)
      throw std::logic_error(std::string("cloud route file ") + files[i].name + " wires in none or both ways");
    if (!names.insert(files[i].name).second) throw std::logic_error(std::string("two cloud route files are named ") + files[i].name);
    // Sorting has put equal orders side by side, so comparing neighbours finds them.
    if (i > 0 && files[i].order == files[i - 1].order)
      throw std::logic_error(std::string("cloud route files ") + files[i - 1].name + " and " + files[i].name + " share a place");
  }
  return files;
}

}  // namespace cloud_standin
