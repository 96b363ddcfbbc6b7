// The profile tab's words and choices as tables: initials, the font-size label, the actions card in each
// kind of session, the company card's empty sentence, the business-type pill and the workspace sheet by role.
#include "screens/mobile/mobile_profile_texts.h"
#include "services/sync/company_type_resolver.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace profile_tab_rules_test {

using namespace Qt::StringLiterals;
using namespace profile_tab;

// Checks the functions that turn the tab's state into words, colours and rows, without a tab, a
// cloud or a database: values go in and a finished row, pill, sheet or sentence comes out. Many
// cases are tables or whole-list comparisons, so the order of rows counts as much as their text.
// `labels` and the sheet test's `rowsOf` reduce rows to strings for those comparisons, while
// icons, colours and taps are checked on single rows by index.
QStringList labels(const std::vector<ActionRow>& rows) {
  QStringList out;
  for (const auto& r : rows) out << r.label;
  return out;
}

TEST(ProfileTabRules, Initials) {
  // The first letters of the first two words are upper-cased. Tabs and line breaks split words as
  // spaces do, one word gives one letter, and a blank, empty or absent name gives "U".
  const struct {
    std::optional<QString> name;
    QString want;
  } cases[] = {
      {u"  asha   rao  "_s, u"AR"_s},     {u"asha\t\nmadhavi  rao"_s, u"AM"_s}, {u"Asha"_s, u"A"_s},
      {u"   "_s, u"U"_s},                 {u""_s, u"U"_s},                       {std::nullopt, u"U"_s},
      {u"élan vital"_s, u"ÉV"_s},
  };
  for (const auto& c : cases) EXPECT_EQ(initials(c.name), c.want) << c.name.value_or(u"<none>"_s).toStdString();
}

TEST(ProfileTabRules, FontLabelIsTheFirstScaleWithinOneHundredth) {
  // The distance to a known scale decides. 1.1401 is 0.0099 from 1.15 and reads "Large", and 0.855
  // is 0.005 from 0.85 and reads "Small". 1.2 is 0.05 from 1.15, so nothing matches and it falls
  // back to "Default".
  const struct {
    double scale;
    const char* label;
  } cases[] = {{0.85, "Small"}, {0.8550, "Small"}, {1.0, "Default"}, {1.15, "Large"}, {1.1401, "Large"},
               {1.3, "Extra Large"}, {1.2, "Default"}, {2.0, "Default"}, {1.011, "Default"}};
  for (const auto& c : cases) EXPECT_EQ(fontLabel(c.scale), QLatin1String(c.label)) << c.scale;
  // With no user loaded there is no verify row, so the font row comes first.
  EXPECT_EQ(labels(actionRows({.fontScale = 1.15})).value(0), u"Font Size  ·  Large"_s);
}

TEST(ProfileTabRules, ActionsCardBySession) {
  // An unverified user: "Verify Email" first.
  EXPECT_EQ(labels(actionRows({.userLoaded = true, .verified = false})),
            (QStringList{u"Verify Email"_s, u"Font Size  ·  Default"_s, u"Try Demo Company"_s, u"Delete Company Data"_s,
                         u"Signed-in devices"_s, u"Logout"_s}));
  // A verified user, and no user loaded at all: no verify row.
  const QStringList verified{u"Font Size  ·  Default"_s, u"Try Demo Company"_s, u"Delete Company Data"_s,
                             u"Signed-in devices"_s, u"Logout"_s};
  EXPECT_EQ(labels(actionRows({.userLoaded = true, .verified = true})), verified);
  // An absent user must not be treated as unverified: there is no address to verify, so the list
  // equals a verified user's.
  EXPECT_EQ(labels(actionRows({})), verified);
  // The demo viewer: font size, sample company and logout (verify first when unverified).
  EXPECT_EQ(labels(actionRows({.userLoaded = true, .verified = true, .demoViewer = true})),
            (QStringList{u"Font Size  ·  Default"_s, u"Try Demo Company"_s, u"Logout"_s}));
  // The verify row does not depend on the kind of session, so it leads here too, while the delete
  // and devices rows stay out.
  EXPECT_EQ(labels(actionRows({.userLoaded = true, .verified = false, .demoViewer = true})),
            (QStringList{u"Verify Email"_s, u"Font Size  ·  Default"_s, u"Try Demo Company"_s, u"Logout"_s}));

  // A sample open: the sample row names its kind and the delete row is locked grey.
  const auto sample = actionRows({.userLoaded = true, .verified = true, .openSampleSegment = u"SME Manufacturing"_s});
  // For a verified user index 0 is the font row, 1 the sample row and 2 the delete row. A verify
  // row would shift them all by one.
  EXPECT_EQ(sample[1].label, u"Demo · SME Manufacturing"_s);
  EXPECT_EQ(sample[1].color, QColor::fromRgba(kSampleAmber));
  EXPECT_EQ(sample[2].label, u"Delete Company Data · not for samples"_s);
  EXPECT_FALSE(sample[2].tappable);
  EXPECT_EQ(sample[2].icon, u"lock"_s);
  EXPECT_EQ(sample[2].labelColor, QColor::fromRgba(kGrey));

  // Deleting: a progress circle in place of the mark, taps ignored; only the delete row and Logout are red.
  const auto deleting = actionRows({.userLoaded = true, .verified = true, .deleting = true});
  EXPECT_TRUE(deleting[2].loading);
  EXPECT_FALSE(deleting[2].tappable);
  // An invalid colour means that the row sets none of its own. The check runs both ways: the two
  // named rows must have a label colour and the others must not.
  for (const auto& r : deleting)
    EXPECT_EQ(r.labelColor.isValid(), r.key == u"profile-delete-company-data"_s || r.key == u"profile-logout"_s)
        << r.key.toStdString();
}

TEST(ProfileTabRules, CompanyCardEmptySentence) {
  // With no error text, the flag alone chooses between two sentences: one tells the user to
  // refresh or sync, the other says whose sync the phone is waiting for.
  EXPECT_EQ(noCompaniesText(std::nullopt, true),
            u"No companies found in this workspace. Refresh from cloud or sync from Tally on Windows."_s);
  EXPECT_EQ(noCompaniesText(std::nullopt, false),
            u"No companies found in this workspace. Mobile loads companies from cloud after an Owner, Admin, or Data "
            "Operator syncs Tally data."_s);
  // An error text is returned as it is and wins over the flag, so a failed read is not presented
  // as an empty workspace.
  EXPECT_EQ(noCompaniesText(u"Couldn’t load companies from cloud."_s, true), u"Couldn’t load companies from cloud."_s);
}

TEST(ProfileTabRules, TypesPill) {
  const QStringList three{u"a"_s, u"b"_s, u"c"_s};
  // A company counts as not set in two ways: "b" is present with no type, and "c" is missing from
  // the map. Together they make the "2 not set" below.
  QHash<QString, std::optional<CompanyType>> types{{u"a"_s, CompanyType::services}, {u"b"_s, std::nullopt}};
  // The last argument says that types are still loading. The pill stays empty then, so a count
  // that is about to change is not shown.
  EXPECT_EQ(typesPill(three, types, true), Pill{});
  EXPECT_EQ(typesPill(three, types, false), (Pill{u"2 not set"_s, QColor::fromRgba(kAmber)}));
  types[u"b"_s] = CompanyType::trading;
  types[u"c"_s] = CompanyType::manufacturing;
  types[u"gone"_s] = std::nullopt;  // a company that left the list is not counted
  // The map now holds four entries but the pill says 3, because the counting goes over the company
  // list and not over the map.
  EXPECT_EQ(typesPill(three, types, false), (Pill{u"3 set"_s, QColor::fromRgba(kGreen)}));
}

TEST(ProfileTabRules, Sentences) {
  // The name goes into the sentence unchanged, with its ampersand as typed and not escaped.
  EXPECT_EQ(deleteCompanyMessage(u"Sharma & Sons"_s),
            u"This permanently deletes all cloud data for \"Sharma & Sons\". This cannot be undone — you can re-sync it "
            "from Tally later."_s);
  EXPECT_EQ(deletedNotice(u"Sharma & Sons"_s), u"\"Sharma & Sons\" data deleted from cloud."_s);
  // The last argument says whether the cloud stored the type. When it did not, the sentence adds
  // "on this device".
  EXPECT_EQ(typeSetNotice(u"Acme"_s, CompanyType::manufacturing, true), u"Acme is set to SME Manufacturing."_s);
  EXPECT_EQ(typeSetNotice(u"Acme"_s, CompanyType::manufacturing, false),
            u"Acme is set to SME Manufacturing on this device."_s);
}

// Builds the membership through fromJson(), so the role and permissions are read from JSON and not
// set by hand. Permissions default to an empty object, which leaves the role alone to decide.
AccountMembership member(const char* role, Json permissions = Json::object()) {
  return AccountMembership::fromJson(Json{{"account_id", "ws-1"},
                                          {"account_name", "Rao Traders"},
                                          {"user_email", "owner@example.com"},
                                          {"role", role},
                                          {"status", "active"},
                                          {"permissions", permissions}});
}

TEST(ProfileTabRules, WorkspaceSheetByRole) {
  // Writes a disabled row as its key plus " (locked)", so one list comparison covers which rows
  // exist, their order and whether they can be used.
  const auto rowsOf = [](const WorkspaceSheet& s) {
    QStringList out;
    for (const auto& r : s.rows) out << r.key + (r.enabled ? QString() : u" (locked)"_s);
    return out;
  };
  const QString sw = u"workspace-switch"_s, rn = u"workspace-rename"_s, tm = u"workspace-team"_s,
                del = u"workspace-delete"_s;
  // Rename and team stay on the sheet and are locked without the right, but delete is left out
  // altogether. It needs the right, from the owner role or "delete_workspace", and more than one
  // workspace: an owner of one has no delete row and an owner of two has.
  const struct {
    const char* what;
    AccountMembership m;
    int workspaces;
    QStringList want;
  } cases[] = {
      {"owner of one", member("owner"), 1, {sw, rn, tm}},
      {"owner of two", member("owner"), 2, {sw, rn, tm, del}},
      {"admin of two", member("admin"), 2, {sw, rn, tm}},
      {"custom with delete_workspace", member("custom", {{"delete_workspace", true}}), 2,
       {sw, rn + u" (locked)"_s, tm + u" (locked)"_s, del}},
      {"custom with manage_workspace", member("custom", {{"manage_workspace", true}}), 2,
       {sw, rn, tm + u" (locked)"_s}},
      {"viewer of three", member("viewer"), 3, {sw, rn + u" (locked)"_s, tm + u" (locked)"_s}},
  };
  for (const auto& c : cases) EXPECT_EQ(rowsOf(workspaceSheet(c.m, c.workspaces)), c.want) << c.what;

  const WorkspaceSheet viewer = workspaceSheet(member("viewer"), 3);
  EXPECT_EQ(viewer.rows[1].subtitle, u"Only Owner or Admin can rename this workspace."_s);
  EXPECT_EQ(viewer.rows[2].subtitle, u"Only Owner or Admin can manage team access."_s);
  EXPECT_EQ(viewer.rows[1].color, QColor::fromRgba(kGrey));
  // Two workspaces are passed because the delete row at index 3 does not exist for an owner of
  // just one.
  const WorkspaceSheet owner = workspaceSheet(member("owner"), 2);
  EXPECT_EQ(owner.heading, u"Rao Traders"_s);
  EXPECT_EQ(owner.rows[3].subtitle, u"Delete this workspace and its companies' cloud data."_s);
  EXPECT_EQ(owner.rows[3].labelColor, QColor::fromRgba(kDanger));

  // Without a membership the workspace count makes no difference: even with 4, switching is the
  // one row left.
  const WorkspaceSheet none = workspaceSheet(std::nullopt, 4);
  EXPECT_EQ(none.heading, u"Workspace"_s);
  EXPECT_EQ(none.subheading, u"No workspace selected."_s);
  EXPECT_EQ(rowsOf(none), QStringList{sw});
  EXPECT_EQ(workspaceCard(std::nullopt),
            (WorkspaceCard{u"No workspace selected"_s, u"Choose or create a workspace to continue."_s, QString()}));
}

}  // namespace profile_tab_rules_test
