// Memberships: the role x permission table, reading odd JSON, the round trip and the meta lines.
#include "core/clock.h"
#include "models/account_model.h"
#include "tests/support/qt_print.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace account_model_test {

// Builds the membership through fromJson so that the permission map passes the same reading as
// stored data. Keys not listed are absent from the JSON and read as false: custom({"sync_data"})
// ends with one true key and five false ones.
AccountMembership custom(std::initializer_list<const char*> granted) {
  Json perms = Json::object();
  for (const char* k : granted) perms[k] = true;
  return AccountMembership::fromJson(Json{{"account_id", "ws-1"}, {"role", "custom"}, {"permissions", perms}});
}

// Sets the role alone, as the fourth constructor argument, and passes no permission map. What a
// named role may do in the table therefore has to come from its name.
AccountMembership role(const char* r) { return AccountMembership({}, {}, {}, QString::fromLatin1(r)); }

// Each row holds a membership and the whole set of answers expected of it, so a changed rule shows
// up in flags and wording together. The last two rows are roles the model doesn't know: "Owner"
// with a capital gets none of the owner's rights, yet keeps its text as the label, while an empty
// role is labelled "Member".
TEST(AccountMembership, RolePermissionTable) {
  // sync, review, members, companies, workspace, delete, viewBooks, readOnly; label; summary; access line
  struct Row {
    AccountMembership m;
    // Filled by position with 0 and 1, so the order here must match the columns of every row.
    // Swapping two names would still compile and test the wrong answers.
    bool sync, review, members, companies, workspace, del, viewBooks, readOnly;
    const char* label;
    const char* summary;
    const char* line;
  };
  const Row rows[] = {
      {role("owner"), 1, 1, 1, 1, 1, 1, 1, 0, "Owner", "Full access: team, company data, sync, and review.",
       "Fetch data · Review · Manage team · Manage company data · Manage workspace · Delete workspace"},
      {role("admin"), 1, 1, 1, 1, 1, 0, 1, 0, "Admin", "Can manage team, manage company data, sync, and review.",
       "Fetch data · Review · Manage team · Manage company data · Manage workspace"},
      {role("auditor"), 0, 1, 0, 0, 0, 0, 1, 0, "Auditor", "Can view data and do audit review work.", "Review"},
      {role("data_operator"), 1, 0, 0, 1, 0, 0, 0, 0, "Data Operator",
       "Fetches Tally data, uploads it, and can delete company data. Sees no reports.",
       "Fetch data · Manage company data"},
      {role("viewer"), 0, 0, 0, 0, 0, 0, 1, 1, "Viewer", "Can only view reports and company data.", "View only"},
      {custom({}), 0, 0, 0, 0, 0, 0, 1, 1, "Custom", "Custom access: view only.", "View only"},
      {custom({"sync_data"}), 1, 0, 0, 0, 0, 0, 0, 0, "Custom", "Custom access: Fetch data.", "Fetch data"},
      {custom({"sync_data", "review_data"}), 1, 1, 0, 0, 0, 0, 1, 0, "Custom", "Custom access: Fetch data · Review.",
       "Fetch data · Review"},
      {custom({"manage_team", "delete_workspace"}), 0, 0, 1, 0, 0, 1, 1, 0, "Custom",
       "Custom access: Manage team · Delete workspace.", "Manage team · Delete workspace"},
      {role("Owner"), 0, 0, 0, 0, 0, 0, 1, 0, "Owner", "Member access in this account.", "Limited access"},
      {role(""), 0, 0, 0, 0, 0, 0, 1, 0, "Member", "Member access in this account.", "Limited access"},
  };
  for (const Row& r : rows) {
    // Several rows share the role "custom", so the dumped permissions are added to tell which one
    // failed.
    const std::string at = r.m.role.toStdString() + " " + r.m.toJson()["permissions"].dump();
    EXPECT_EQ(r.m.canSyncData(), r.sync) << at;
    EXPECT_EQ(r.m.canReview(), r.review) << at;
    EXPECT_EQ(r.m.canManageMembers(), r.members) << at;
    EXPECT_EQ(r.m.canManageCompanies(), r.companies) << at;
    EXPECT_EQ(r.m.canManageWorkspace(), r.workspace) << at;
    EXPECT_EQ(r.m.canDeleteWorkspace(), r.del) << at;
    // Viewing the books is no permission key of its own. It is refused to data_operator and to a
    // custom role with sync_data alone, but adding review_data to that custom role brings it back.
    EXPECT_EQ(r.m.canViewBooks(), r.viewBooks) << at;
    // Read-only is more than having no rights: viewer and an empty custom role are read-only,
    // while an unknown role has no rights either and still answers false.
    EXPECT_EQ(r.m.isReadOnly(), r.readOnly) << at;
    EXPECT_EQ(r.m.roleLabel(), QString::fromUtf8(r.label)) << at;
    EXPECT_EQ(r.m.roleSummary(), QString::fromUtf8(r.summary)) << at;
    // The texts hold a middle dot, which is two bytes in UTF-8; fromLatin1 would turn it into two
    // characters and the comparison would fail.
    EXPECT_EQ(r.m.simpleAccessLine(), QString::fromUtf8(r.line)) << at;
  }
  // A permission map counts only for the custom role.
  const AccountMembership viewerWithMap = AccountMembership::fromJson(
      Json{{"role", "viewer"}, {"permissions", {{"sync_data", true}, {"manage_team", true}}}});
  EXPECT_FALSE(viewerWithMap.canSyncData());
  EXPECT_FALSE(viewerWithMap.canManageMembers());
}

// Checks the named roles' grants as a list of six values, where position carries the meaning.
TEST(AccountMembership, PermissionsForNamedRoles) {
  // Drops the keys and keeps the values in iteration order, which is why the key order is pinned
  // separately at the end of this test.
  auto values = [](const QString& r) {
    std::vector<bool> out;
    for (const auto& [k, v] : permissionsForNamedRole(r)) out.push_back(v);
    return out;
  };
  EXPECT_EQ(values("owner"), (std::vector<bool>{1, 1, 1, 1, 1, 1}));
  EXPECT_EQ(values("admin"), (std::vector<bool>{1, 1, 1, 1, 1, 0}));
  EXPECT_EQ(values("data_operator"), (std::vector<bool>{1, 0, 0, 1, 0, 0}));
  // Neither "custom" nor an unknown name grants anything here, but both still yield all six keys.
  // A custom role's real grants come from its own map.
  EXPECT_EQ(values("custom"), (std::vector<bool>{0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(values("boss"), (std::vector<bool>{0, 0, 0, 0, 0, 0}));
  QStringList keys;
  for (const auto& [k, v] : permissionsForNamedRole("owner")) keys << k;
  EXPECT_EQ(keys, (QStringList{"sync_data", "review_data", "manage_team", "manage_company_data", "manage_workspace",
                               "delete_workspace"}));
}

TEST(AccountMembership, ReadsOddJson) {
  // Returns the stored map itself instead of asking the can... methods, since those couldn't tell
  // an empty map from six false keys.
  auto perms = [](Json v) {
    const AccountMembership m = AccountMembership::fromJson(Json{{"role", "custom"}, {"permissions", v}});
    Json out = Json::object();
    for (const auto& [k, g] : m.permissions) out[k.toStdString()] = g;
    return out;
  };
  const Json allFalse = {{"sync_data", false},   {"review_data", false},      {"manage_team", false},
                         {"manage_company_data", false}, {"manage_workspace", false}, {"delete_workspace", false}};
  Json syncOnly = allFalse;
  syncOnly["sync_data"] = true;
  // The unknown key "other" is dropped and the five known keys not named are filled in as false.
  EXPECT_EQ(perms("{\"sync_data\": true, \"other\": true}"), syncOnly) << "text of an object reads like the object";
  // Text that doesn't parse, a value that isn't an object and blank text leave the map empty,
  // without the six false keys.
  EXPECT_EQ(perms("{\"sync_data\": tru"), Json::object());
  EXPECT_EQ(perms(Json::array({"sync_data"})), Json::object());
  EXPECT_EQ(perms("   "), Json::object());
  // Only a JSON true grants a right; the text "true", the number 1 and null all read as false.
  EXPECT_EQ(perms(Json{{"sync_data", "true"}, {"review_data", 1}, {"manage_team", nullptr}}), allFalse);

  struct CountCase {
    Json in;
    std::optional<qint64> out;
  };
  // Fractions are cut toward zero, so -3.9 gives -3 where rounding down would give -4. Text is
  // trimmed and parsed, and 1e300, far beyond qint64, gives no count instead of an overflowed one.
  for (const auto& c : std::initializer_list<CountCase>{{"12", 12},
                                                        {3.9, 3},
                                                        {-3.9, -3},
                                                        {"twelve", std::nullopt},
                                                        {Json(), std::nullopt},
                                                        {7, 7},
                                                        {" 8 ", 8},
                                                        {1e300, std::nullopt}})
    EXPECT_EQ(AccountMembership::fromJson(Json{{"company_count", c.in}}).companyCount, c.out) << c.in.dump();

  // An unreadable date leaves the optional empty, so callers needn't check for an invalid
  // QDateTime inside it.
  for (const char* t : {"", "not a date", "   "})
    EXPECT_FALSE(AccountMembership::fromJson(Json{{"created_at", t}}).createdAt) << t;
  // Numbers and booleans in text fields are taken as their text. Missing fields differ: status
  // becomes empty, while the invitation status falls back to "not_sent".
  const auto m = AccountMembership::fromJson(Json{{"account_id", 42}, {"role", true}, {"created_at", "2025-01-05T10:00:00Z"}});
  EXPECT_EQ(m.accountId, "42");
  EXPECT_EQ(m.role, "true");
  EXPECT_EQ(m.status, "");
  EXPECT_EQ(m.invitationEmailStatus, "not_sent");
  EXPECT_EQ(m.createdAt, QDateTime(QDate(2025, 1, 5), QTime(10, 0), Qt::UTC));
}

TEST(AccountMembership, JsonRoundTrip) {
  const Json in = {{"account_id", "ws-1"},
                   {"account_name", "Sharma Traders"},
                   {"user_email", "owner@example.com"},
                   {"role", "custom"},
                   {"status", "active"},
                   {"permissions", {{"review_data", true}}},
                   {"invitation_email_status", "sent"},
                   {"invitation_email_sent_at", "2025-01-06"},
                   {"created_at", "2025-01-05T10:00:00Z"},
                   {"company_count", 2}};
  const AccountMembership m = AccountMembership::fromJson(in);
  const Json out = m.toJson();
  std::vector<std::string> keys;
  for (auto it = out.begin(); it != out.end(); ++it) keys.push_back(it.key());
  // Compared as a list, so toJson must keep this order; sorted keys would put company_count third.
  EXPECT_EQ(keys, (std::vector<std::string>{"account_id", "account_name", "user_email", "role", "status",
                                            "permissions", "invitation_email_status", "invitation_email_sent_at",
                                            "invitation_email_error", "created_at", "company_count"}));
  // Milliseconds are added on writing, so the output differs from the input text. The round trip
  // is therefore checked between the first output and the second.
  EXPECT_EQ(out["created_at"], "2025-01-05T10:00:00.000Z");
  EXPECT_TRUE(out["invitation_email_error"].is_null());
  const AccountMembership back = AccountMembership::fromJson(out);
  EXPECT_EQ(back.toJson(), out);
  EXPECT_EQ(back.accessClauses(), m.accessClauses());
  EXPECT_EQ(back.createdAt, m.createdAt);

  const AccountMembership bare = AccountMembership::fromJson(Json{{"account_id", "ws-2"}, {"role", "viewer"}});
  const Json bareOut = bare.toJson();
  // Unset values are written as null, not left out, and null must read back as unset.
  EXPECT_TRUE(bareOut["created_at"].is_null());
  EXPECT_TRUE(bareOut["company_count"].is_null());
  EXPECT_FALSE(AccountMembership::fromJson(bareOut).createdAt);
  EXPECT_EQ(AccountMembership::fromJson(bareOut).permissions.size(), 6u) << "the empty map comes back as six false keys";
}

// A member has its own type, but its label and summary must match the data_operator row of the
// membership table. The unknown key "extra" is ignored.
TEST(AccountMember, ReadsItsKeysAndDescribesItsRole) {
  const AccountMember m = AccountMember::fromJson(
      Json{{"account_id", "ws-1"}, {"user_email", "clerk@example.com"}, {"role", "data_operator"}, {"extra", 1}});
  EXPECT_EQ(m.invitationEmailStatus, "not_sent");
  EXPECT_FALSE(m.invitationEmailError);
  EXPECT_EQ(m.roleLabel(), "Data Operator");
  EXPECT_EQ(m.roleSummary(), "Fetches Tally data, uploads it, and can delete company data. Sees no reports.");
}

TEST(WsMeta, ClausesDatesAndLines) {
  // Fixes "now" at noon UTC on 20 March 2025, so the relative days don't depend on when the test
  // runs. The clock is declared before its scope object and so outlives it.
  FakeClock clock(QDateTime(QDate(2025, 3, 20), QTime(12, 0), Qt::UTC));
  ScopedClock scoped(clock);
  EXPECT_EQ(WsMeta::accessClause(" Can only view reports and company data. "),
            "Can only view reports and company data");
  EXPECT_EQ(WsMeta::accessClause("Custom access: Fetch data · Review."), "Custom access: Fetch data · Review");
  // Sentence ends and bars both become the dot separator, and the final full stop is dropped.
  EXPECT_EQ(WsMeta::accessClause("A. B | C."), "A · B · C");

  const QDateTime now = clock.nowUtc();
  EXPECT_EQ(WsMeta::relativeDay(now.addSecs(3600)), "today");
  // A time in the future, even a full day ahead, reads as today.
  EXPECT_EQ(WsMeta::relativeDay(now.addDays(1)), "today");
  EXPECT_EQ(WsMeta::relativeDay(now.addDays(-1)), "yesterday");
  EXPECT_EQ(WsMeta::relativeDay(now.addDays(-6)), "6 days ago");
  // Counting in days stops at six; from the seventh the date is shown. The expected text is
  // computed, because the calendar day can depend on the local time zone.
  EXPECT_EQ(WsMeta::relativeDay(now.addDays(-7)), WsMeta::shortDate(now.addDays(-7)));

  // Noon in local time keeps the printed day the same in whatever zone the test runs.
  const QDateTime jan5(QDate(2025, 1, 5), QTime(12, 0), Qt::LocalTime);
  const QDateTime mar12(QDate(2025, 3, 12), QTime(12, 0), Qt::LocalTime);
  EXPECT_EQ(WsMeta::shortDate(jan5), "5 Jan 2025");
  // With no last opening the creation date stands in, and the closing clause about syncing takes
  // the place of the access text.
  EXPECT_EQ(WsMeta::line("Full access", 0, jan5, std::nullopt, true, false),
            "No companies yet · Created 5 Jan 2025 · Nothing synced from Tally");
  EXPECT_EQ(WsMeta::line("Can only view reports and company data", 3, std::nullopt, mar12, false, false),
            "3 companies · Last opened 12 Mar 2025 · Can only view reports and company data");
  // An unknown count is left out, unlike zero, which reads "No companies yet". The creation date
  // passed here isn't shown either.
  EXPECT_EQ(WsMeta::line("Review", std::nullopt, jan5, std::nullopt, false, false), "Review");
  // The last opening wins over the creation date, and a count of one takes the singular.
  EXPECT_EQ(WsMeta::line("Full access", 1, jan5, now.addDays(-1), true, true),
            "1 company · Last opened yesterday · Full access");
}

}  // namespace account_model_test
