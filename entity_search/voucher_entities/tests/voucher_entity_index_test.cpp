// The voucher entity index over small masters maps: exact keys, aliases of every shape, refusals, the
// ranking fallback and the company check.
#include "core/errors.h"
#include "entity_search/voucher_entities/voucher_entity_index.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace voucher_entity_index_test {

using namespace voucher_entities;

// index() builds its maps for this company, so a lookup passing another GUID comes back stale, as
// the CO-2 one does below.
const QString kCo = QStringLiteral("CO-1");

// Entries of extra are written after the two base keys, so an extra "name" or "ledger_guid" would
// replace the one passed in.
Json ledger(const char* guid, const char* name, Json extra = Json::object()) {
  Json row = {{"ledger_guid", guid}, {"name", name}};
  for (auto it = extra.begin(); it != extra.end(); ++it) row[it.key()] = it.value();
  return row;
}

// The revision is a fixed non-blank text because fromMasters refuses a blank one; tests of that
// refusal call fromMasters directly.
std::unique_ptr<VoucherEntityIndex> index(Json masters) { return VoucherEntityIndex::fromMasters(kCo, masters, QStringLiteral("r1")); }

// Keeps the order of the candidates, so comparing the result checks their order as well as their
// membership.
std::vector<std::string> guids(const VoucherEntityResolution& r) {
  std::vector<std::string> out;
  for (const VoucherEntity& e : r.candidates) out.push_back(e.guid().toStdString());
  return out;
}

// Gives the user message of an E thrown by f. An f that throws nothing yields "no failure", which
// matches none of the expected sentences, and an exception that is not an E passes through and
// fails the test.
template <typename E>
QString failure(const std::function<void()>& f) {
  try {
    f();
  } catch (const E& e) {
    return e.userMessage();
  }
  return QStringLiteral("no failure");
}

TEST(EntityIndexCases, ExactKeysAndSharedAliases) {
  // L1 and L2 share one alias through different fields, a real list and a list written as text. L5
  // to L7 try three spellings of is_deleted: the number 1 and true drop the row, while the text
  // "1" keeps it.
  const auto idx = index({{"ledgers", Json::array({ledger("L1", "Cash", {{"aliases", Json::array({"Cash Counter"})}}),
                                                   ledger("L2", "Petty Cash", {{"stored_aliases", "[\"Cash Counter\"]"}}),
                                                   ledger("L3", "Mehta & Sons"),
                                                   ledger("L4", "Ravi Traders"), ledger("L5", "Gone", {{"is_deleted", 1}}),
                                                   ledger("L6", "Gone Too", {{"is_deleted", true}}),
                                                   ledger("L7", "Kept", {{"is_deleted", "1"}})})}});
  const VoucherEntityResolution both = idx->resolve(QStringLiteral("cash counter"), VoucherEntityKind::ledger, kCo);
  EXPECT_EQ(both.status, VoucherResolutionStatus::choose);
  EXPECT_EQ(guids(both), (std::vector<std::string>{"L1", "L2"}));  // master order
  EXPECT_EQ(both.message, VoucherEntityIndex::kSeveral);
  // selected() needs a resolved status and exactly one candidate, and this lookup has neither.
  EXPECT_FALSE(both.selected());

  // Case, outer spaces, the spacing around "&" and the final dot do not change the key, so this
  // still counts as an exact match of "Mehta & Sons".
  const VoucherEntityResolution one = idx->resolve(QStringLiteral("  MEHTA &sons. "), VoucherEntityKind::ledger, kCo);
  EXPECT_EQ(one.status, VoucherResolutionStatus::resolved);
  EXPECT_EQ(one.message, VoucherEntityIndex::kExact);
  EXPECT_EQ(one.selected()->guid(), QStringLiteral("L3"));
  EXPECT_EQ(one.selected()->identity(), QStringLiteral("CO-1/ledger/L3"));

  // A moved "&" is another key: the ranking answers, and a fuzzy answer is never resolved.
  const VoucherEntityResolution moved = idx->resolve(QStringLiteral("Mehta Sons &"), VoucherEntityKind::ledger, kCo);
  EXPECT_EQ(moved.status, VoucherResolutionStatus::choose);
  EXPECT_EQ(moved.message, VoucherEntityIndex::kFuzzy);
  ASSERT_FALSE(moved.candidates.empty());
  EXPECT_EQ(moved.candidates[0].guid(), QStringLiteral("L3"));
  // One letter is missing from "traders". The right ledger comes first, yet the status stays
  // choose, so a near match is left for the user to confirm.
  const VoucherEntityResolution misspelt = idx->resolve(QStringLiteral("ravi tradrs"), VoucherEntityKind::ledger, kCo);
  EXPECT_EQ(misspelt.status, VoucherResolutionStatus::choose);
  ASSERT_FALSE(misspelt.candidates.empty());
  EXPECT_EQ(misspelt.candidates[0].guid(), QStringLiteral("L4"));

  // Only the deleted names are ruled out here. The ranking may still offer live ledgers for these
  // texts, so neither the status nor the count is checked.
  for (const char* deleted : {"Gone", "Gone Too"}) {
    const auto r = idx->resolve(QString::fromLatin1(deleted), VoucherEntityKind::ledger, kCo);
    for (const VoucherEntity& e : r.candidates) EXPECT_NE(e.name(), QString::fromLatin1(deleted));
  }
  EXPECT_EQ(idx->resolve(QStringLiteral("Kept"), VoucherEntityKind::ledger, kCo).status, VoucherResolutionStatus::resolved);
  // Seven rows less the deleted L5 and L6 leave five.
  EXPECT_EQ(idx->entities(VoucherEntityKind::ledger).size(), 5u);
  // The masters map has no godown list at all, which reads as an empty kind and not as an error.
  EXPECT_TRUE(idx->entities(VoucherEntityKind::godown).empty());
  const VoucherEntityResolution none = idx->resolve(QStringLiteral("zzqx"), VoucherEntityKind::ledger, kCo);
  EXPECT_EQ(none.status, VoucherResolutionStatus::missing);
  EXPECT_EQ(none.message, VoucherEntityIndex::kMissing);

  // "Cash" is the exact name of L1, so the company alone makes this lookup stale, and no candidate
  // of the other company is handed out.
  const VoucherEntityResolution stale = idx->resolve(QStringLiteral("Cash"), VoucherEntityKind::ledger, QStringLiteral("CO-2"));
  EXPECT_EQ(stale.status, VoucherResolutionStatus::stale);
  EXPECT_TRUE(stale.candidates.empty());
  EXPECT_EQ(stale.message, VoucherEntityIndex::kStale);
}

TEST(EntityIndexCases, AliasFieldsOfEveryShape) {
  // The expected aliases are compared as ordered lists. In a map "name" comes before "names", and
  // "names" may itself be a list written as text, which gives "Shop" and then "Deep". Text that
  // fails to decode, such as "[misc", is kept whole as one alias, while "{}" decodes to a map that
  // adds nothing.
  const struct {
    const char* what;
    Json row;
    QStringList aliases;
  } cases[] = {
      {"a JSON list in a text", ledger("A", "A", {{"aliases", " [\"One\", \"Two\"] "}}), {"One", "Two"}},
      {"a list of maps", ledger("A", "A", {{"language_names", Json::array({{{"name", "One"}, {"names", Json::array({"Two", "Three"})}}})}}),
       {"One", "Two", "Three"}},
      {"a map in a text", ledger("A", "A", {{"mailing_names", "{\"name\": \"Shop\", \"names\": \"[\\\"Deep\\\"]\"}"}}), {"Shop", "Deep"}},
      {"a text that does not decode", ledger("A", "A", {{"aliases", "[misc"}}), {"[misc"}},
      {"a decoded number", ledger("A", "A", {{"aliases", "[1"}, {"stored_aliases", "{}"}}), {"[1"}},
      {"numbers and nulls ignored", ledger("A", "A", {{"aliases", Json::array({1, nullptr, " x ", ""})}}), {"x"}},
      {"duplicates dropped, mailing name last", ledger("A", "A", {{"aliases", Json::array({"B", "C"})}, {"stored_aliases", "B"}, {"mailing_name", " C2 "}}),
       {"B", "C", "C2"}},
      {"a mailing name of spaces", ledger("A", "A", {{"mailing_name", "   "}}), {}},
  };
  for (const auto& c : cases) {
    const auto idx = index({{"ledgers", Json::array({c.row})}});
    EXPECT_EQ(idx->entities(VoucherEntityKind::ledger).at(0).aliases(), c.aliases) << c.what;
  }
  // An alias decoded from text is keyed like a name, so the added dot and the lower case still
  // resolve exactly.
  const auto idx = index({{"ledgers", Json::array({ledger("A", "A", {{"aliases", "[\"Shop No 5\"]"}})})}});
  EXPECT_EQ(idx->resolve(QStringLiteral("shop no. 5"), VoucherEntityKind::ledger, kCo).status, VoucherResolutionStatus::resolved);

  // Nesting past the bound is plain text; at the bound it decodes.
  const auto nested = [](int depth) {
    // nested(2) gives [["x"]]: depth counts the brackets around the one string.
    return std::string(size_t(depth), '[') + "\"x\"" + std::string(size_t(depth), ']');
  };
  // The two rows sit on either side of the bound: 65 levels stay as the raw text, and 64 levels
  // decode down to "x".
  const auto deep = index({{"ledgers", Json::array({ledger("A", "A", {{"aliases", nested(65)}}), ledger("B", "B", {{"aliases", nested(64)}})})}});
  EXPECT_EQ(deep->entities(VoucherEntityKind::ledger)[0].aliases(), QStringList{QString::fromStdString(nested(65))});
  EXPECT_EQ(deep->entities(VoucherEntityKind::ledger)[1].aliases(), QStringList{QStringLiteral("x")});
}

TEST(EntityIndexCases, KindsAndIdentities) {
  // The ledger and the stock item share both GUID and name, which is allowed because identities
  // are unique per kind. A null list counts as no list, and the numeric unit GUID 7 is read as the
  // text "7".
  const auto idx = index({{"ledgers", Json::array({ledger("G1", "Tiles")})},
                          {"stock_items", Json::array({{{"stock_item_guid", "G1"}, {"name", "Tiles"}, {"company_guid", "CO-1"}}})},
                          {"voucher_types", nullptr},
                          {"units", Json::array({{{"unit_guid", 7}, {"name", "Nos"}}})}});
  EXPECT_EQ(idx->resolve(QStringLiteral("tiles"), VoucherEntityKind::stockItem, kCo).selected()->identity(),
            QStringLiteral("CO-1/stockItem/G1"));
  EXPECT_EQ(idx->resolve(QStringLiteral("tiles"), VoucherEntityKind::ledger, kCo).selected()->kind(), VoucherEntityKind::ledger);
  EXPECT_EQ(idx->entities(VoucherEntityKind::unit).at(0).guid(), QStringLiteral("7"));
  EXPECT_EQ(kindText(VoucherEntityKind::stockItem), QStringLiteral("VoucherEntityKind.stockItem"));
  EXPECT_EQ(statusText(VoucherResolutionStatus::stale), QStringLiteral("VoucherResolutionStatus.stale"));
  EXPECT_EQ(kindNamed(QStringLiteral("stockItem")), VoucherEntityKind::stockItem);
  // The singular of the masters key "stock_items" is not a kind name; only the exact enum spelling
  // is accepted.
  EXPECT_EQ(kindNamed(QStringLiteral("stock_item")), std::nullopt);
  // The "&" splits the key into separate parts, while a plain space stays inside one part. The two
  // names therefore have different keys and cannot match each other exactly.
  EXPECT_EQ(VoucherEntityIndex::key(VoucherEntityKind::ledger, QStringLiteral("Mehta & Sons")),
            QStringLiteral("[\"ledger\",\"mehta\",\"sons\"]"));
  EXPECT_EQ(VoucherEntityIndex::key(VoucherEntityKind::ledger, QStringLiteral("Mehta Sons")),
            QStringLiteral("[\"ledger\",\"mehta sons\"]"));
}

TEST(EntityIndexCases, RefusalsCarryTheirSentences) {
  // The format flag picks the expected exception type: FormatError for masters of the wrong shape,
  // ArgumentError for well-formed rows whose identity is unusable. Even an empty object is refused
  // as a list.
  const struct {
    const char* what;
    Json masters;
    QString sentence;
    bool format;
  } cases[] = {
      {"ledgers not a list", {{"ledgers", "x"}}, QStringLiteral("ledgers must be a list."), true},
      {"units not a list", {{"units", Json::object()}}, QStringLiteral("units must be a list."), true},
      {"a master not an object", {{"godowns", Json::array({1})}}, QStringLiteral("A master must be an object."), true},
      {"one GUID twice in a kind", {{"ledgers", Json::array({ledger("L1", "A"), ledger("L1", "B")})}},
       QStringLiteral("Master identity appears more than once."), false},
      {"a blank GUID", {{"ledgers", Json::array({ledger(" ", "A")})}},
       QStringLiteral("A master has a missing or different company identity."), false},
      {"no name", {{"ledgers", Json::array({{{"ledger_guid", "L1"}}})}},
       QStringLiteral("A master has a missing or different company identity."), false},
      {"another company's row", {{"ledgers", Json::array({ledger("L1", "A", {{"company_guid", "CO-2"}})})}},
       QStringLiteral("A master has a missing or different company identity."), false},
  };
  for (const auto& c : cases) {
    const auto build = [&] { index(c.masters); };
    if (c.format)
      EXPECT_EQ(failure<FormatError>(build), c.sentence) << c.what;
    else
      EXPECT_EQ(failure<ArgumentError>(build), c.sentence) << c.what;
  }
  // The masters are empty in both calls, so only the company or the revision can cause the
  // refusal. A revision of one space counts as missing.
  EXPECT_EQ(failure<ArgumentError>([] { VoucherEntityIndex::fromMasters(kCo, Json::object(), QStringLiteral(" ")); }),
            QStringLiteral("Company and master revision are required."));
  EXPECT_EQ(failure<ArgumentError>([] { VoucherEntityIndex::fromMasters(QString(), Json::object(), QStringLiteral("r")); }),
            QStringLiteral("Company and master revision are required."));
}

}  // namespace voucher_entity_index_test
