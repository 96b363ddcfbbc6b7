/*
 * Splits the reply into one member per master list, and can regroup those members under the same
 * keys for the prompt reader.
 */
#include "models/voucher_masters.h"

#include "core/reply_check.h"

namespace {

const json::ReplyCheck& check() {
  static const json::ReplyCheck c(QStringLiteral("The company's masters could not be read"));
  return c;
}

// An absent list becomes an empty array, so callers can loop without a null test. The rows are
// checked before they are copied, and the copy does not depend on the reply staying alive.
Json rows(const Json& reply, const char* key) {
  const Json* list = check().optionalList(reply, key);
  if (!list) return Json::array();
  check().maps(*list, key);
  return *list;
}

}  // namespace

VoucherMasters VoucherMasters::fromJson(const Json& reply) {
  VoucherMasters m;
  // When no company object is found, the member keeps its default empty object.
  if (const Json* company = json::object(reply, "company")) m.company = *company;
  m.voucherTypes = rows(reply, "voucher_types");
  m.ledgers = rows(reply, "ledgers");
  m.groups = rows(reply, "groups");
  m.stockItems = rows(reply, "stock_items");
  m.godowns = rows(reply, "godowns");
  m.units = rows(reply, "units");
  if (const Json* revision = check().optionalText(reply, "revision"))
    m.revision = json::toQString(revision->get<std::string>());
  return m;
}

Json VoucherMasters::toPromptMasters() const {
  Json out = Json::object();
  out["company"] = company;
  out["voucher_types"] = voucherTypes;
  out["ledgers"] = ledgers;
  out["groups"] = groups;
  out["stock_items"] = stockItems;
  out["godowns"] = godowns;
  out["units"] = units;
  return out;
}
