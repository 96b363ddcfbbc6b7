// The team screen's rules over loaded members: filters and counts, chips, meta lines, row menus by
// who is looking, the invite message and the stricter e-mail check.
#include "screens/account/team_rows.h"
#include "tests/support/qt_print.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace team_rows_test {

// Tests TeamRows as plain functions over values, with no screen, cloud or event loop. Members are
// built through AccountMember::fromJson, so the rules meet them as read from JSON, and viewerAs
// supplies the person looking, whose role decides the menus. One shared team runs through the
// tests, with small lists or single members made where a rule needs another case.
AccountMember member(const char* email, const char* role, const char* status, Json extra = Json::object()) {
  Json j{{"user_email", email}, {"role", role}, {"status", status}};
  // Keys in extra replace those set above and new ones are added, which is how the mail status and
  // permissions get in.
  j.update(extra);
  return AccountMember::fromJson(j);
}

AccountMembership viewerAs(const char* role) {
  return AccountMembership(QStringLiteral("ws-1"), QStringLiteral("Sharma Traders"), QStringLiteral("Me@Example.com"),
                           QString::fromLatin1(role));
}

// The tests pick members by position, so keep the order: the viewer, a second active owner, a
// clerk, a pending invite with capitals in its address, and an admin who may delete the workspace.
// Four active and one pending give the counts 5, 4 and 1.
const std::vector<AccountMember> kTeam = {
    member("me@example.com", "owner", "active"),
    member("co@example.com", "owner", "active"),
    member("clerk@example.com", "data_operator", "active"),
    member("Late@Example.com", "data_operator", "pending", {{"invitation_email_status", "failed"}}),
    member("boss@example.com", "admin", "active", {{"permissions", {{"delete_workspace", true}}}}),
};

QStringList emails(const std::vector<AccountMember>& list) {
  QStringList out;
  for (const auto& m : list) out << m.userEmail;
  return out;
}

TEST(TeamRowsTest, FiltersSearchAndCounts) {
  const auto owner = viewerAs("owner");
  // Without a viewer nobody is listed, however full the team is.
  EXPECT_TRUE(TeamRows::listed(kTeam, std::nullopt, {}, 0).empty());
  EXPECT_EQ(TeamRows::listed(kTeam, owner, QStringLiteral("   "), 0).size(), 5u);
  EXPECT_FALSE(TeamRows::filtering(QStringLiteral("   "), 0));
  // The search is trimmed and ignores case, yet the address comes back as it was written.
  EXPECT_EQ(emails(TeamRows::listed(kTeam, owner, QStringLiteral(" LATE "), 0)), QStringList{"Late@Example.com"});
  EXPECT_EQ(emails(TeamRows::listed(kTeam, owner, {}, TeamRows::Invited)), QStringList{"Late@Example.com"});
  EXPECT_EQ(TeamRows::listed(kTeam, owner, {}, TeamRows::Active).size(), 4u);
  // Search and filter must both match: the clerk is found by name but is active, not invited.
  EXPECT_TRUE(TeamRows::listed(kTeam, owner, QStringLiteral("clerk"), TeamRows::Invited).empty());
  EXPECT_EQ(TeamRows::segmentCounts(kTeam), (std::vector<int>{5, 4, 1}));
}

TEST(TeamRowsTest, ChipsAndMetaLines) {
  const auto admin = viewerAs("admin");
  EXPECT_EQ(TeamRows::chips(kTeam[0], admin), (QStringList{"Owner", "You"}));
  EXPECT_EQ(TeamRows::chips(kTeam[3], admin), (QStringList{"Data Operator", "Invite pending"}));
  EXPECT_EQ(TeamRows::chips(kTeam[4], admin), (QStringList{"Admin", "Can delete workspace"}));
  EXPECT_EQ(TeamRows::metaLine(kTeam[3]),
            QString::fromUtf8("Invited · Becomes a Data Operator the moment they sign in"));
  // A sent mail adds a third part to the line, while kTeam[3], whose mail failed, stops after two.
  // The admin role also needs "an" where the operator has "a".
  const auto sent = member("x@example.com", "admin", "pending", {{"invitation_email_status", "sent"}});
  EXPECT_EQ(TeamRows::metaLine(sent),
            QString::fromUtf8("Invited · Becomes an Admin the moment they sign in · Invite email sent"));
  EXPECT_FALSE(TeamRows::metaLine(kTeam[2]).endsWith(QLatin1Char('.')));
}

TEST(TeamRowsTest, MenusByWhoIsLooking) {
  const auto owner = viewerAs("owner");
  const auto admin = viewerAs("admin");
  EXPECT_TRUE(TeamRows::menu(kTeam[0], owner, kTeam).isEmpty()) << "own row";
  EXPECT_EQ(TeamRows::menu(kTeam[1], owner, kTeam), QStringList{"Remove from workspace"}) << "two active owners";
  // The same owner as above, but now the only active one in the list passed as the third argument,
  // so removal is no longer offered.
  const std::vector<AccountMember> oneOwner = {kTeam[1], kTeam[2]};
  EXPECT_TRUE(TeamRows::menu(kTeam[1], owner, oneOwner).isEmpty()) << "the last active owner stays";
  EXPECT_TRUE(TeamRows::menu(kTeam[1], admin, kTeam).isEmpty()) << "a non-owner never removes an owner";
  EXPECT_EQ(TeamRows::menu(kTeam[3], owner, kTeam),
            (QStringList{"Send the invite email again", "Change what they may do", "Remove from workspace"}));
  EXPECT_EQ(TeamRows::menu(kTeam[4], admin, kTeam), QStringList{"Remove from workspace"})
      << "an admin cannot change one who may delete the workspace";
  // offersEdit has to agree with the menu: for this admin's row the answer turns on who is
  // looking.
  EXPECT_FALSE(TeamRows::offersEdit(kTeam[4], admin));
  EXPECT_TRUE(TeamRows::offersEdit(kTeam[4], owner));
}

TEST(TeamRowsTest, InviteMessageAndEmailCheck) {
  // An empty workspace name falls back to "this workspace", and the address keeps its capitals.
  EXPECT_EQ(TeamRows::inviteMessage({}, kTeam[3]),
            QString::fromUtf8("You have been invited to this workspace on Velmora.\nSign in with Late@Example.com — "
                              "the invite will be waiting for you as a Data Operator."));
  EXPECT_TRUE(TeamRows::inviteMessage(QStringLiteral("W"), kTeam[1]).endsWith("as an Owner."));
  // The refused ones have a space, no dot after the @, a dot at the very end, nothing before the
  // @, or two of them. The trailing newline is its own case because a pattern ending in $ can let
  // it through.
  const struct {
    const char* text;
    bool ok;
  } cases[] = {{"a@b.c", true},   {"a b@c.d", false}, {"a@b", false},      {"a@b.c\n", false},
               {"@b.c", false},   {"a@@b.c", false},  {"a@b.c.d", true},   {"a@b.", false}};
  for (const auto& c : cases) EXPECT_EQ(TeamRows::validEmail(QString::fromLatin1(c.text)), c.ok) << c.text;
}

}  // namespace team_rows_test
