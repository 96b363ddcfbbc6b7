/*
 * Builds the assistant's menu from one registry reply in a single pass. The directory is required
 * and is read first; the optional parts are then added to the menu, and a missing one leaves its
 * member empty.
 */
#include "final_records/final_ask_menu.h"

#include "final_records/records_json.h"

#include <nlohmann/json.hpp>

namespace {

// A value of the wrong type counts as absent here, so it leaves its part of the menu empty instead
// of failing the parse.
const Json* mapOrNull(const Json& reply, const char* key) {
  const auto it = reply.find(key);
  return it != reply.end() && it->is_object() ? &*it : nullptr;
}

}  // namespace

FinalAskMenu FinalAskMenu::parse(const Json& reply) {
  using namespace records_json;
  requireObject(reply, "question list");
  const auto dir = reply.find("directory");
  if (dir == reply.end()) fail(QStringLiteral("\"directory\" is missing"));
  FinalAskMenu menu{std::nullopt, {}, {}, {}, FinalQuestionShelf::fromJson(*dir)};
  menu.askable = optionalTexts(reply, "ai_askable");
  if (const Json* needs = mapOrNull(reply, "ai_ask_needs")) {
    for (auto it = needs->begin(); it != needs->end(); ++it)
      menu.needs.insert(json::toQString(it.key()), json::textForm(it.value()));
  }
  if (const Json* descriptions = mapOrNull(reply, "ai_ask_descriptions")) {
    for (auto it = descriptions->begin(); it != descriptions->end(); ++it) {
      // A malformed description or door is skipped when it is not a map, and its neighbours are
      // still read.
      if (!it.value().is_object()) continue;
      FinalAskDescription d;
      d.meaning = json::textOf(it.value(), "meaning");
      if (const Json* ex = json::array(it.value(), "examples"))
        for (const Json& e : *ex) d.examples.append(json::textForm(e));
      menu.descriptions.insert(json::toQString(it.key()), std::move(d));
    }
  }
  if (const Json* doors = json::array(reply, "ai_ask_drill_doors")) {
    for (const Json& door : *doors)
      if (door.is_object()) menu.drillDoors.append(FinalRowDrillDoor::fromJson(door));
  }
  return menu;
}
