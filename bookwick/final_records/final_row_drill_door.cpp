/*
 * Reads a drill door from one flat map that supplies both the listing's four texts and the door's
 * own two. The stored destination is fixed here, and a "destination" or "state" in the map is
 * ignored, so the listing is callable.
 */
#include "final_records/final_row_drill_door.h"

#include "final_records/records_json.h"

#include <nlohmann/json.hpp>

FinalRowDrillDoor::FinalRowDrillDoor(FinalQuestionListing listing, QString parent, QString identityField)
    : listing_(std::move(listing)), parent_(std::move(parent)), identityField_(std::move(identityField)) {}

FinalRowDrillDoor FinalRowDrillDoor::fromJson(const Json& map) {
  using namespace records_json;
  requireObject(map, "drill door");
  FinalQuestionListing::Details d;
  d.destination = QStringLiteral("ai_row_drill");
  FinalQuestionListing listing(requiredText(map, "id"), requiredText(map, "wording"), requiredText(map, "family"),
                               requiredText(map, "basis_line"), std::move(d));
  return FinalRowDrillDoor(std::move(listing), requiredText(map, "parent"), requiredText(map, "identity_field"));
}
