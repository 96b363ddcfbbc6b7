// The party-balance preview read from the server's "partyBalance" object: every unusable value is none.
#include "core/errors.h"
#include "services/voucher_understanding/voucher_party_balance.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace party_balance_test {

Json ok(Json extra = Json::object()) {
  Json d = {{"before", {{"display", "1,200.00"}, {"direction", "Dr"}, {"meaning", "owes you"}}}};
  for (auto it = extra.begin(); it != extra.end(); ++it) d[it.key()] = it.value();
  return d;
}

TEST(PartyBalanceCases, WhatIsNoBalance) {
  const struct {
    const char* what;
    Json value;
  } none[] = {
      {"not an object", Json::array()},
      {"no state and no before, even with lines", {{"lines", Json::array({{{"key", "before"}, {"text", "Now"}}})}}},
      {"before without display", {{"before", {{"direction", "Dr"}}}}},
      {"before with a null display", {{"before", {{"display", nullptr}}}}},
      {"state other than disputed", {{"state", "fine"}}},
  };
  for (const auto& c : none) EXPECT_EQ(VoucherPartyBalance::fromJson(c.value), std::nullopt) << c.what;
  const Json strict[] = {
      ok({{"basis", 1}}), ok({{"savedAsOn", 20250301}}), ok({{"reason", true}}), ok({{"syncedLine", 1}}),
      ok({{"checkedAgainstSavedAsOn", 20250228}}), ok({{"unsynced", 2}}), ok({{"lines", "x"}}),
      ok({{"after", {{"display", "1"}, {"direction", 1}}}}), ok({{"before", {{"display", "1"}, {"meaning", false}}}}),
  };
  for (const Json& s : strict) EXPECT_THROW(VoucherPartyBalance::fromJson(s), FormatError) << s.dump();
}

TEST(PartyBalanceCases, DisputedWithoutBefore) {
  const auto b = VoucherPartyBalance::fromJson({{"state", "disputed"},
                                                {"after", {{"display", "5"}}},
                                                {"entryPosts", true},
                                                {"reason", "Tally and the synced books differ."},
                                                {"disputed", {{"saved_tally", "1000.00"}, {"entries", 950.5}, {"gone", nullptr}, {"saved_missing", false}}}});
  ASSERT_TRUE(b);
  EXPECT_TRUE(b->disputed);
  EXPECT_FALSE(b->before);
  EXPECT_FALSE(b->after);
  EXPECT_FALSE(b->entryPosts);
  EXPECT_EQ(b->reason, QStringLiteral("Tally and the synced books differ."));
  const std::vector<std::pair<QString, QString>> figures = {{QStringLiteral("saved_tally"), QStringLiteral("1000.00")},
                                                            {QStringLiteral("entries"), QStringLiteral("950.5")},
                                                            {QStringLiteral("saved_missing"), QStringLiteral("false")}};
  EXPECT_EQ(b->disputedFigures, figures);
}

TEST(PartyBalanceCases, FieldsAsTheyCome) {
  const auto b = VoucherPartyBalance::fromJson(ok({{"group", "Sundry Debtors"},
                                                   {"before", {{"display", 0}}},
                                                   {"after", {{"display", "-12500.00"}, {"direction", "Cr"}}},
                                                   {"basis", "ledger_closing_as_on"},
                                                   {"entryPosts", "false"},
                                                   {"lines", Json::array({{{"key", "before"}, {"text", " Now "}, {"figure", " 1 "}},
                                                                          {{"text", "  "}},
                                                                          {{"text", "No key"}, {"figure", "  "}},
                                                                          "x",
                                                                          {{"key", 3}, {"text", 4}}})},
                                                   {"unsynced", {{"count", 2.9}, {"entries", {{"display", "300.00"}}}}},
                                                   {"syncedAt", "2025-03-15T10:30:00+05:30"},
                                                   {"information", {{"before", "From the books."}, {"n", 5}}}}));
  ASSERT_TRUE(b);
  EXPECT_EQ(b->before->display, QStringLiteral("0"));
  EXPECT_EQ(b->before->direction, std::nullopt);
  EXPECT_EQ(b->after->direction, QStringLiteral("Cr"));
  EXPECT_TRUE(b->entryPosts);  // only the boolean false says it does not post
  ASSERT_EQ(b->lines.size(), 2u);
  EXPECT_EQ(b->lines[0].text, QStringLiteral("Now"));
  EXPECT_EQ(b->lines[0].figure, QStringLiteral("1"));
  EXPECT_EQ(b->lines[1].key, QString());
  EXPECT_EQ(b->lines[1].figure, std::nullopt);
  EXPECT_EQ(b->unsyncedCount, 2);
  EXPECT_EQ(b->unsyncedEntries->display, QStringLiteral("300.00"));
  ASSERT_TRUE(b->syncedAt);
  EXPECT_EQ(b->syncedAt->timeSpec(), Qt::UTC);
  EXPECT_EQ(*b->syncedAt, QDateTime(QDate(2025, 3, 15), QTime(5, 0), Qt::UTC));
  ASSERT_EQ(b->information.size(), 1u);
  EXPECT_FALSE(b->creditor());

  EXPECT_FALSE(VoucherPartyBalance::fromJson(ok({{"entryPosts", false}}))->entryPosts);
  EXPECT_TRUE(VoucherPartyBalance::fromJson(ok())->entryPosts);
  EXPECT_EQ(VoucherPartyBalance::fromJson(ok({{"unsynced", {{"count", "2"}}}}))->unsyncedCount, std::nullopt);
  EXPECT_EQ(VoucherPartyBalance::fromJson(ok({{"syncedAt", "yesterday"}}))->syncedAt, std::nullopt);
  EXPECT_EQ(VoucherPartyBalance::fromJson(ok())->syncedAt, std::nullopt);
  for (const char* g : {"Sundry Creditors ", "sundry creditors", ""})
    EXPECT_FALSE(VoucherPartyBalance::fromJson(ok({{"group", g}}))->creditor()) << g;
  EXPECT_TRUE(VoucherPartyBalance::fromJson(ok({{"group", "Sundry Creditors"}}))->creditor());
}

}  // namespace party_balance_test
