/*
 * Three function-local statics form a chain: the generated books, the JSON reply made from them,
 * and the masters parsed from that reply. Each is built on its first call, which pulls in the one
 * before it, and is then handed out by const reference, so callers share one copy.
 */
#pragma once
// The large sample books' masters in the shape the cloud's getVoucherMasters gives them after a sync, built
// once for the voucher wizards' benches.
#include "models/voucher_masters.h"
#include "standins/sample_books/sample_books.h"

#include <nlohmann/json.hpp>

#include <map>
#include <string>

namespace bench_masters {

inline const sample_books::Books& largeBooks() {
  static const sample_books::Books b = sample_books::generate(5, sample_books::Size::Large);
  return b;
}

// The reply itself.
inline const Json& largeMastersReply() {
  static const Json reply = [] {
    const sample_books::Books& b = largeBooks();
    std::map<std::string, std::string> groupGuid;
    // Filled in full before any row is written, since a group may be listed ahead of its parent.
    // If two groups share a name, the later guid wins.
    for (const auto& g : b.groups) groupGuid[g.name] = g.guid;
    Json reply = {{"company", {{"company_guid", b.company.guid}, {"company_name", b.company.name}, {"state", "Maharashtra"}}},
                  {"revision", "1"}};
    // Starting as arrays, a kind with no rows goes out as [] and not null.
    Json types = Json::array(), ledgers = Json::array(), groups = Json::array(), items = Json::array(),
         godowns = Json::array();
    for (const auto& t : b.voucherTypes)
      types.push_back({{"voucher_type_guid", t.guid}, {"name", t.name}, {"reserved_name", t.reservedName},
                       {"parent_name", t.parent}, {"numbering_method", t.numberingMethod}});
    for (const auto& g : b.groups) {
      Json row = {{"group_guid", g.guid}, {"name", g.name}, {"reserved_name", g.reservedName}};
      // A parent that names no group leaves parent_guid out of the row altogether.
      if (auto it = groupGuid.find(g.parent); it != groupGuid.end()) row["parent_guid"] = it->second;
      groups.push_back(std::move(row));
    }
    for (const auto& l : b.ledgers) {
      Json row = {{"ledger_guid", l.guid}, {"name", l.name}, {"parent", l.parent}, {"is_billwise_on", 0},
                  {"mailing_name", l.name}, {"mailing_state", "Maharashtra"}, {"mailing_country", "India"}};
      if (auto it = groupGuid.find(l.parent); it != groupGuid.end()) row["parent_guid"] = it->second;
      ledgers.push_back(std::move(row));
    }
    for (const auto& s : b.stockItems) items.push_back({{"stock_item_guid", s.guid}, {"name", s.name}, {"latest_cgst_rate", 9}});
    for (const auto& g : b.godowns) godowns.push_back({{"godown_guid", g.guid}, {"name", g.name}});
    reply["voucher_types"] = types;
    reply["ledgers"] = ledgers;
    reply["groups"] = groups;
    reply["stock_items"] = items;
    reply["godowns"] = godowns;
    return reply;
  }();
  return reply;
}

// The first call also pays for generating and parsing, so make it before starting a timer.
inline const VoucherMasters& largeMasters() {
  static const VoucherMasters m = VoucherMasters::fromJson(largeMastersReply());
  return m;
}

}  // namespace bench_masters
