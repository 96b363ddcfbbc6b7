/*
 * Turns one company's masters, read from JSON, into an index that answers a typed name with one
 * master, a choice of several or none. fromMasters flattens the JSON rows into entities with
 * cleaned aliases; the constructor checks them and files them by identity, kind and key. resolve
 * tries the key map first and turns to the ranked search when no key matches, so an approximate
 * match is not reported as resolved. The maps and search candidates hold positions in entities_,
 * so that vector must keep its order once built.
 */
#include "entity_search/voucher_entities/voucher_entity_index.h"

#include "core/errors.h"
#include "core/reply_check.h"
#include "entity_search/entity_search_text.h"
#include "entity_search/rank_entity_search.h"

#include <nlohmann/json.hpp>

#include <set>
#include <string>

namespace voucher_entities {

namespace {

using entity_search::EntitySearchCandidate;

// Alias texts holding JSON nested deeper than this are taken as plain text.
constexpr int kMaxAliasDepth = 64;

struct ListKey {
  const char* list;
  VoucherEntityKind kind;
  const char* guidField;
};
// The list name is both the key looked up in the masters map and the word put into the FormatError
// text.
const ListKey kLists[] = {
    {"ledgers", VoucherEntityKind::ledger, "ledger_guid"},
    {"stock_items", VoucherEntityKind::stockItem, "stock_item_guid"},
    {"voucher_types", VoucherEntityKind::voucherType, "voucher_type_guid"},
    {"godowns", VoucherEntityKind::godown, "godown_guid"},
    {"groups", VoucherEntityKind::group, "group_guid"},
    {"units", VoucherEntityKind::unit, "unit_guid"},
};

// Brackets outside strings nest no deeper than the bound.
bool shallowEnough(const std::string& s) {
  int depth = 0;
  bool inString = false;
  for (size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (inString) {
      // Steps over the escaped character, so an escaped quote does not end the string and the
      // brackets after it still count as text.
      if (c == '\\')
        ++i;
      else if (c == '"')
        inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      // With the bound at 64, the 64th open bracket passes and the 65th refuses the text before it
      // reaches the parser.
      if (++depth > kMaxAliasDepth) return false;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return true;
}

// The alias fields' values, walked with a stack of their own: lists element by element, maps by their
// "name" and "names", texts that hold a JSON list or map decoded in their place.
void collect(const Json& start, QStringList& out, std::set<QString>& seen) {
  // Holds a copy, so the moves below empty the copy and leave the row intact for the entity that
  // keeps it whole.
  std::vector<Json> stack{start};
  while (!stack.empty()) {
    Json v = std::move(stack.back());
    stack.pop_back();
    if (v.is_string()) {
      const QString t = json::toQString(v.get_ref<const std::string&>()).trimmed();
      if (t.startsWith(QLatin1Char('[')) || t.startsWith(QLatin1Char('{'))) {
        const std::string raw = json::toStd(t);
        if (shallowEnough(raw)) {
          // Parsing without exceptions yields a discarded value for bad JSON, so a name such as
          // "[Old] Stores" fails here and is kept as a plain alias.
          Json decoded = Json::parse(raw, nullptr, false);
          if (decoded.is_array() || decoded.is_object()) {
            // The contents replace the text, and strings among them pass through this same branch,
            // so JSON wrapped in JSON text is unwrapped too.
            stack.push_back(std::move(decoded));
            continue;
          }
        }
      }
      if (!t.isEmpty() && seen.insert(t).second) out << t;
    } else if (v.is_array()) {
      // Pushed last to first, so the first element is popped first and the aliases keep their
      // recorded order.
      for (auto it = v.rbegin(); it != v.rend(); ++it) stack.push_back(std::move(*it));
    } else if (v.is_object()) {
      // Pushed ahead of "name" so that "name" comes off the stack first.
      if (v.contains("names")) stack.push_back(std::move(v["names"]));
      if (v.contains("name")) stack.push_back(std::move(v["name"]));
    }
  }
}

// Gives an empty text when json::present finds nothing. For a guid or a name the constructor then
// throws, so one incomplete row refuses the whole load.
QString asText(const Json& row, const char* key) {
  const Json* v = json::present(row, key);
  return v ? json::valueText(*v) : QString();
}

}  // namespace

// Held through a pointer, so the const resolve can still let the ranked search fill the cache.
// Each candidate's value is a position in entities_, which resolve maps back to the entity.
struct VoucherEntityIndex::Search {
  entity_search::EntitySearchTextPreparation cache;
  std::map<VoucherEntityKind, std::vector<EntitySearchCandidate<size_t>>> candidates;
};

VoucherEntityIndex::VoucherEntityIndex(QString companyGuid, std::vector<VoucherEntity> entities, QString revision)
    : companyGuid_(std::move(companyGuid)), revision_(std::move(revision)), search_(std::make_unique<Search>()) {
  if (companyGuid_.trimmed().isEmpty() || revision_.trimmed().isEmpty())
    throw ArgumentError(QStringLiteral("Company and master revision are required."));
  entities_.reserve(entities.size());
  for (VoucherEntity& e : entities) {
    // The company guid is compared untrimmed and case-sensitively; a difference in outer spaces is
    // enough to refuse the load.
    if (e.companyGuid() != companyGuid_ || e.guid().trimmed().isEmpty() || e.name().trimmed().isEmpty())
      throw ArgumentError(QStringLiteral("A master has a missing or different company identity."));
    const size_t at = entities_.size();
    // The identity must be read before the entity is moved from below.
    if (!byIdentity_.emplace(e.identity(), at).second)
      throw ArgumentError(QStringLiteral("Master identity appears more than once."));
    entities_.push_back(std::move(e));
    const VoucherEntity& entity = entities_.back();
    byKind_[entity.kind()].push_back(at);
    search_->candidates[entity.kind()].push_back({at, entity.name(), entity.aliases()});
    std::set<QString> texts;
    QStringList wordings{entity.name()};
    wordings << entity.aliases();
    for (const QString& w : wordings) {
      if (!texts.insert(w).second) continue;
      std::vector<size_t>& list = byKey_[key(entity.kind(), w)];
      bool there = false;
      // Two wordings of one entity can share a key, such as "Ram Stores" and "RAM  STORES".
      // Without this check the entity would be listed twice and resolve would ask for a choice
      // between it and itself.
      for (size_t i : list) there = there || entities_[i].identity() == entity.identity();
      if (!there) list.push_back(at);
    }
  }
}

// Defaulted here, where Search is complete, because unique_ptr cannot delete an incomplete type.
VoucherEntityIndex::~VoucherEntityIndex() = default;

std::unique_ptr<VoucherEntityIndex> VoucherEntityIndex::fromMasters(const QString& companyGuid, const Json& masters,
                                                                    const QString& revision) {
  std::vector<VoucherEntity> entities;
  for (const ListKey& l : kLists) {
    const Json* list = json::present(masters, l.list);
    if (!list) continue;
    if (!list->is_array()) throw FormatError(QString::fromLatin1(l.list) + QStringLiteral(" must be a list."));
    for (const Json& row : *list) {
      if (!row.is_object()) throw FormatError(QStringLiteral("A master must be an object."));
      const Json& deleted = json::member(row, "is_deleted");
      // Deleted rows leave before their guid, name and company are looked at, so an incomplete
      // deleted row does not refuse the load.
      if (json::equals(deleted, Json(1)) || json::equals(deleted, Json(true))) continue;
      // A row without a company guid takes the caller's. One naming another company is passed on,
      // and the constructor throws for it.
      const QString company = json::present(row, "company_guid") ? asText(row, "company_guid") : companyGuid;
      QStringList aliases;
      std::set<QString> seen;
      // One seen set serves all these fields and the mailing name, so a text found in two of them
      // is kept once, at its first place.
      for (const char* field : {"aliases", "stored_aliases", "language_names", "mailing_names"})
        if (row.contains(field)) collect(row[field], aliases, seen);
      if (const Json& mailing = json::member(row, "mailing_name"); mailing.is_string()) {
        const QString t = json::toQString(mailing.get_ref<const std::string&>()).trimmed();
        if (!t.isEmpty() && seen.insert(t).second) aliases << t;
      }
      entities.emplace_back(company, asText(row, l.guidField), l.kind, asText(row, "name"), std::move(aliases),
                            std::make_shared<const Json>(row));
    }
  }
  return std::make_unique<VoucherEntityIndex>(companyGuid, std::move(entities), revision);
}

// Splitting before washing keeps each "&" as a boundary: "A & B" gives the kind and two parts, "A
// B" the kind and one. The leading kind keeps a ledger and a group of the same name apart.
QString VoucherEntityIndex::key(VoucherEntityKind kind, const QString& text) {
  Json parts = Json::array({json::toStd(kindName(kind))});
  for (const QString& part : text.split(QLatin1Char('&')))
    parts.push_back(json::toStd(entity_search::washEntitySearchText(part)));
  return QString::fromUtf8(json::dump(parts));
}

VoucherEntityResolution VoucherEntityIndex::resolve(const QString& typed, VoucherEntityKind kind,
                                                    const QString& companyGuid) const {
  VoucherEntityResolution r;
  if (companyGuid != companyGuid_) {
    r.status = VoucherResolutionStatus::stale;
    r.message = kStale;
    return r;
  }
  if (const auto it = byKey_.find(key(kind, typed)); it != byKey_.end() && !it->second.empty()) {
    for (size_t i : it->second) r.candidates.push_back(entities_[i]);
    // Masters sharing the key are all returned for the choice, without the limit of 20 that the
    // ranked search has.
    r.status = r.candidates.size() == 1 ? VoucherResolutionStatus::resolved : VoucherResolutionStatus::choose;
    r.message = r.candidates.size() == 1 ? kExact : kSeveral;
    return r;
  }
  const auto c = search_->candidates.find(kind);
  if (c != search_->candidates.end()) {
    const auto matches = entity_search::rankEntitySearch(typed, c->second, {.limit = 20, .preparation = &search_->cache});
    for (const auto& m : matches) r.candidates.push_back(entities_[m.value]);
  }
  // Even a single ranked match is offered as a choice, since a similar spelling may belong to
  // another master.
  r.status = r.candidates.empty() ? VoucherResolutionStatus::missing : VoucherResolutionStatus::choose;
  r.message = r.candidates.empty() ? kMissing : kFuzzy;
  return r;
}

std::vector<VoucherEntity> VoucherEntityIndex::entities(VoucherEntityKind kind) const {
  std::vector<VoucherEntity> out;
  if (const auto it = byKind_.find(kind); it != byKind_.end())
    for (size_t i : it->second) out.push_back(entities_[i]);
  return out;
}

}  // namespace voucher_entities
