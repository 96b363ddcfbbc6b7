#pragma once
// Where a group stands in the sample books' tree, for tests that count what lies under a group themselves.
#include "standins/sample_books/sample_books.h"

#include <algorithm>
#include <map>
#include <string>

namespace sample_books_groups {

// Whether `group` is `wanted` or lies under it, by name or by Tally's reserved name; 64 steps up at most.
inline bool underGroup(const sample_books::Books& books, std::string group, const std::string& wanted) {
  for (int step = 0; step < 64 && !group.empty(); ++step) {
    if (group == wanted) return true;
    const auto it = std::find_if(books.groups.begin(), books.groups.end(),
                                 [&](const sample_books::Group& g) { return g.name == group; });
    if (it == books.groups.end()) return false;
    if (it->reservedName == wanted) return true;
    group = it->parent;
  }
  return false;
}

// Whether `group` is `top` or lies under it by name alone (the last group of a name wins); 64 steps up at most.
inline bool underByName(const sample_books::Books& books, std::string group, const std::string& top) {
  for (int depth = 0; depth < 64 && !group.empty(); ++depth) {
    if (group == top) return true;
    std::string up;
    for (const sample_books::Group& g : books.groups)
      if (g.name == group) up = g.parent;
    group = up;
  }
  return false;
}

// Each ledger's root among the three cash and bank groups (Cash-in-Hand, Bank Accounts, Bank OD A/c), by
// name or reserved name; ledgers under none of them are left out.
inline std::map<std::string, std::string> moneyRoots(const sample_books::Books& books) {
  std::map<std::string, const sample_books::Group*> groups;
  for (const sample_books::Group& g : books.groups) groups[g.name] = &g;
  std::map<std::string, std::string> out;
  for (const sample_books::Ledger& l : books.ledgers) {
    std::string g = l.parent;
    for (int step = 0; step < 64 && !g.empty(); ++step) {
      const auto it = groups.find(g);
      const std::string reserved = it == groups.end() ? std::string() : it->second->reservedName;
      if (g == "Cash-in-Hand" || g == "Bank Accounts" || g == "Bank OD A/c") break;
      if (reserved == "Cash-in-Hand" || reserved == "Bank Accounts" || reserved == "Bank OD A/c") {
        g = reserved;
        break;
      }
      g = it == groups.end() ? std::string() : it->second->parent;
    }
    if (g == "Cash-in-Hand" || g == "Bank Accounts" || g == "Bank OD A/c") out[l.name] = g;
  }
  return out;
}

}  // namespace sample_books_groups
