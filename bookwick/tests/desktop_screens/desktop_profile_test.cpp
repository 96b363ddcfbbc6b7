// The desktop profile page's data against the cloud stand-in (workspaces, members, company types) and an
// app database in a temporary home: who it says is signed in, the team's statuses, what a data operator
// is shown, the business-type count, choosing a type, switching workspace, and the loads that fail.
#include "core/value_notifier.h"
#include "database/database_helper.h"
#include "platform/secure_store.h"
#include "screens/desktop/desktop_profile_screen_state.h"
#include "screens/desktop/desktop_profile_texts.h"
#include "services/sync/company_type_resolver.h"
#include "standins/cloud/company_routes.h"
#include "tests/desktop_screens/profile_fixture.h"
#include "tests/support/qt_print.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace desktop_profile_test {

using namespace Qt::StringLiterals;
using testing_support::run;

// ---- the words ----

TEST(ProfileTexts, InitialsAndDisplayNameFromTheNameElseTheEmailElseNothing) {
  // A name made only of spaces counts as empty, so the e-mail's part before the @ is used. "  asha
  // kumari  rao " gives "AK": the first two words supply the letters and the third is ignored. The
  // display name drops only the outer spaces and keeps the runs inside. With neither name nor
  // e-mail the fallbacks are "U" and "Signed in". The last row begins with a character that takes
  // two UTF-16 units, which must be taken whole; half of it would be an unpaired surrogate.
  const struct {
    const char* name;
    const char* email;
    QString initials;
    QString display;
  } cases[] = {
      {"  asha   kumari  rao ", "asha@rao.in", u"AK"_s, u"asha   kumari  rao"_s},
      {"Ravi", "", u"R"_s, u"Ravi"_s},
      {"", "ravi@patil.in", u"R"_s, u"ravi"_s},
      {"   ", "meena@example.com", u"M"_s, u"meena"_s},
      {"", "", u"U"_s, u"Signed in"_s},
      {"\xF0\x9F\x99\x82 Smile Traders", "", u"\U0001F642S"_s, u"\U0001F642 Smile Traders"_s},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The names are UTF-8 bytes, so the four bytes of the emoji have to decode to one character
    // before the comparison.
    const QString name = QString::fromUtf8(c.name);
    const QString email = QString::fromUtf8(c.email);
    EXPECT_EQ(profile_texts::initials(name, email), c.initials);
    EXPECT_EQ(profile_texts::displayName(name, email), c.display);
  }
}

TEST(ProfileTexts, LastLoginReadsTodayYesterdayDaysAgoThenTheDate) {
  // A fixed time at 18:00 UTC keeps the expected dates stable. Whole 24-hour spans are counted,
  // not calendar days: 23 h 59 min earlier is 18:01 on 14 April and still reads "Today", while a
  // full 24 hours reads "Yesterday". Six days and one hour is still six whole days; at seven the
  // wording changes to the date.
  const QDateTime now(QDate(2026, 4, 15), QTime(18, 0), Qt::UTC);
  const struct {
    std::optional<QDateTime> at;
    QString text;
  } cases[] = {
      {std::nullopt, u"—"_s},
      {now.addSecs(-10 * 3600), u"Today"_s},
      {now.addSecs(-(24 * 3600 - 60)), u"Today"_s},  // not yet a whole day
      {now.addDays(-1), u"Yesterday"_s},
      {now.addDays(-3), u"3 days ago"_s},
      {now.addDays(-6).addSecs(-3600), u"6 days ago"_s},
      {now.addDays(-7), u"08-Apr-2026"_s},
      {now.addDays(-400), u"11-Mar-2025"_s},
      {now.addDays(3), u"18-Apr-2026"_s},  // a clock running ahead gives the date, not "-3 days ago"
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.at ? c.at->toString(Qt::ISODate).toStdString() : "none");
    EXPECT_EQ(profile_texts::relativeDay(c.at, now), c.text);
  }
}

TEST(ProfileTexts, AFailedInvitationEmailWinsOverTheStatus) {
  // Builds a member with just the two fields the status is worked out from; everything else keeps
  // its default.
  const auto member = [](const char* status, const char* mail) {
    AccountMember m;
    m.status = QString::fromLatin1(status);
    m.invitationEmailStatus = QString::fromLatin1(mail);
    return m;
  };
  // The failed e-mail is decided first, so even an active member reads "Invite not sent". After
  // that "PENDING" shows that letter case does not matter and that pending reads the same as
  // invited. An unlisted status such as "suspended" is shown capitalised in green, and an empty
  // one reads "Active".
  const struct {
    AccountMember member;
    profile_texts::Pill pill;
  } cases[] = {
      {member("invited", "failed"), {u"Invite not sent"_s, u"amber"_s}},
      {member("active", "failed"), {u"Invite not sent"_s, u"amber"_s}},
      {member("invited", "sent"), {u"Invited"_s, u"amber"_s}},
      {member("PENDING", "not_sent"), {u"Invited"_s, u"amber"_s}},
      {member("active", "sent"), {u"Active"_s, u"green"_s}},
      {member("suspended", "sent"), {u"Suspended"_s, u"green"_s}},
      {member("", "not_sent"), {u"Active"_s, u"green"_s}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE((c.member.status + u"/"_s + c.member.invitationEmailStatus).toStdString());
    // Compares the whole pill, so a right label in the wrong colour fails too.
    EXPECT_EQ(profile_texts::memberStatus(c.member), c.pill);
  }
  EXPECT_EQ(profile_texts::memberInitial(u"clerk@example.com"_s), u"C"_s);
  EXPECT_EQ(profile_texts::memberInitial(QString()), u"U"_s);
  EXPECT_EQ(profile_texts::memberHandle(u"clerk@example.com"_s), u"clerk"_s);
}

// ---- the page's loads against the stand-in ----

using ProfileTest = ProfileFixture;

TEST_F(ProfileTest, TheOwnersPageSaysWhoIsSignedInAndWhenTheyLastSignedIn) {
  selectWorkspace("ws-1");
  // Taken from the fixture's clock, because the third case expects a fixed date: seven days back
  // must land on 08-Apr-2026.
  const QDateTime now = clock.nowUtc();
  for (const auto& [lastLogin, text] : std::vector<std::pair<QDateTime, QString>>{
           {now.addSecs(-2 * 3600), u"Today"_s}, {now.addDays(-3), u"3 days ago"_s}, {now.addDays(-7), u"08-Apr-2026"_s}}) {
    SCOPED_TRACE(text.toStdString());
    // The record is stored before the page opens, and a new page is opened for each case, so each
    // one loads the login time just written.
    storeUser(u"  Asha   Kumari Rao "_s, lastLogin);
    auto page = open();
    EXPECT_EQ(page->initials(), u"AK"_s);
    EXPECT_EQ(page->displayName(), u"Asha   Kumari Rao"_s);
    EXPECT_EQ(page->email(), u"owner@example.com"_s);
    EXPECT_EQ(page->verifiedPill().label, u"Verified"_s);
    EXPECT_EQ(page->rolePill().label, u"Owner"_s);
    // The facts are compared in display order. The second is the only one that changes between
    // cases, and "0 books" holds because no companies were added.
    EXPECT_EQ(factValues(*page), (QStringList{u"05-Jan-2025"_s, text, u"Owner"_s, u"0 books"_s}));
  }
}

TEST_F(ProfileTest, NoUserRecordAndNoWorkspaceGiveTheBareFallbacks) {
  // Removes the stored user; as no workspace is selected either, nothing is left to supply an
  // e-mail or a role.
  prefs.remove(u"user_data"_s);
  auto page = open();
  EXPECT_EQ(page->initials(), u"U"_s);
  EXPECT_EQ(page->displayName(), u"Signed in"_s);
  EXPECT_EQ(page->verifiedPill().label, u"Unverified"_s);
  EXPECT_TRUE(page->rolePill().label.isEmpty());
  EXPECT_EQ(page->securityRowsModel()->at(0).value, u"—"_s);
  EXPECT_EQ(page->workspaceName(), u"No workspace selected"_s);
  EXPECT_EQ(page->accessNote(), u"Choose a workspace to see what it allows"_s);
  EXPECT_EQ(factValues(*page).at(2), u"—"_s);
  EXPECT_FALSE(page->showsTeam());
  EXPECT_TRUE(page->showsTypes());
}

TEST_F(ProfileTest, ADamagedUserRecordIsLeftUnreadAndTheRestLoads) {
  selectWorkspace("ws-1");
  // The JSON breaks off after a key, so it cannot be parsed at all. The e-mail it does contain
  // must not be picked out of it.
  prefs.setValue(u"user_data"_s, u"{\"email\": \"owner@example.com\", \"full_name\": "_s);
  addCompanies("ws-1", 1, 1);
  auto page = open();
  EXPECT_FALSE(page->user().has_value());
  // The e-mail then comes from the membership.
  EXPECT_EQ(page->displayName(), u"owner"_s);
  EXPECT_TRUE(page->membersLoaded());
  EXPECT_TRUE(page->workspacesLoaded());
  EXPECT_EQ(page->workspaces().size(), 2u);
  EXPECT_TRUE(page->companiesLoaded());
  EXPECT_EQ(page->companyCount(), 1);
}

TEST_F(ProfileTest, TheTeamTableShowsSentFailedAndPendingInvitations) {
  selectWorkspace("ws-1");
  book->inviteEmailStatus = "failed";
  book->inviteEmailError = "The mail server refused the message.";
  run(service->inviteMember(u"late@example.com"_s, u"viewer"_s));
  book->inviteEmailStatus = "sent";
  run(service->inviteMember(u"new@example.com"_s, u"auditor"_s));
  auto page = open();
  EXPECT_TRUE(page->showsTeam());
  EXPECT_EQ(page->teamMode(), DesktopProfileScreenState::TeamMode::Table);
  QStringList seen;
  // One string per row checks initial, handle, role and status together, and the list also fixes
  // the order: existing members first, then invitations as they were made.
  for (const ProfileMemberRow& r : page->memberRows()->rows())
    seen << r.initial + u" "_s + r.handle + u" "_s + r.role + u" "_s + r.status;
  EXPECT_EQ(seen, (QStringList{u"O owner Owner Active"_s, u"C clerk Data Operator Active"_s,
                               u"L late Viewer Invite not sent"_s, u"N new Auditor Invited"_s}));
  for (const ProfileMemberRow& r : page->memberRows()->rows()) EXPECT_TRUE(r.menuMark);

  // The e-mail column only on a card 820 wide; the page's two columns from 1180.
  const auto columns = [&] {
    // Reads the columns anew on each call, since they depend on the last width set. A width of -1
    // means the column has no fixed width: below 820 that is Member, from 820 on it is Status.
    QStringList out;
    for (const DTableColumn& c : page->teamColumns()) out << c.label + u":"_s + QString::number(c.fixedWidth);
    return out;
  };
  // 819 and 820 are the two sides of the limit, which itself belongs to the wide layout; 1179 and
  // 1180 below do the same for the page.
  page->setTeamWidth(819);
  EXPECT_EQ(columns(), (QStringList{u"Member:-1"_s, u"Role:150"_s, u"Status:140"_s}));
  page->setTeamWidth(820);
  EXPECT_EQ(columns(), (QStringList{u"Member:280"_s, u"Email:280"_s, u"Role:150"_s, u"Status:-1"_s}));
  page->setPageWidth(1179);
  EXPECT_FALSE(page->twoColumns());
  page->setPageWidth(1180);
  EXPECT_TRUE(page->twoColumns());
}

TEST_F(ProfileTest, ADataOperatorSeesNeitherTheTeamNorTheTypesButTheCompaniesAreCounted) {
  addWorkspaceAs("ws-3", "Mehta Stores", "data_operator");
  selectWorkspace("ws-3");
  addCompanies("ws-3", 3, 0);
  auto page = open();
  EXPECT_FALSE(page->showsTeam());
  EXPECT_FALSE(page->showsTypes());
  EXPECT_FALSE(page->showsWorkspaceSettings());
  EXPECT_EQ(page->rolePill().label, u"Data Operator"_s);
  // The book count does not depend on the hidden types card: the three companies are still loaded
  // and counted.
  EXPECT_EQ(factValues(*page).at(3), u"3 books"_s);
  EXPECT_TRUE(page->companiesLoaded());
  EXPECT_EQ(standin.countFor("/v1/rpc/getCompanyType"), 0) << "no types are read for someone who sees no books";
  EXPECT_EQ(page->accessClauses(), (QStringList{u"Fetch data"_s, u"Manage company data"_s}));
}

TEST_F(ProfileTest, SixCompaniesWithTwoUntypedReadTwoNotSetAndListFive) {
  selectWorkspace("ws-1");
  // Six companies, of which the first four get a type. The labels repeat after three, so Company 4
  // reads "Trading / Distribution".
  addCompanies("ws-1", 6, 4);
  auto page = open();
  // The pill counts over all six companies, not just the five listed; Company 1, the oldest, is
  // the one left out.
  EXPECT_EQ(page->typesPill().label, u"2 not set"_s);
  const auto& rows = page->companyRows()->rows();
  ASSERT_EQ(rows.size(), 5u);
  QStringList labels;
  for (const auto& r : rows) labels << r.name + u": "_s + r.typeLabel;
  // Newest first: companies 6 and 5 have no type.
  EXPECT_EQ(labels, (QStringList{u"Company 6: Set type"_s, u"Company 5: Set type"_s,
                                 u"Company 4: Trading / Distribution"_s, u"Company 3: Services / Professional"_s,
                                 u"Company 2: SME Manufacturing"_s}));
  EXPECT_EQ(factValues(*page).at(3), u"6 books"_s);
}

TEST_F(ProfileTest, ChoosingATypeReachesTheCloudAndReloadsTheListOnce) {
  selectWorkspace("ws-1");
  addCompanies("ws-1", 2, 0);
  auto page = open();
  ASSERT_EQ(page->typesPill().label, u"2 not set"_s);
  QVariantMap asked;
  // Stands in for the user: it keeps what the dialog was given and answers with a type, so the
  // flow runs on without a window.
  dialogs.answerDialog = [&](const ModalRequest& request) -> std::optional<QVariant> {
    asked = request.properties;
    return QVariant(u"type_2"_s);
  };
  // Taken before the flow, so the check below catches a second reload as well as a missing one.
  const int loads = page->companyLoads();
  run(page->pickTypeFlow(guid(2)));
  settle();
  EXPECT_EQ(asked.value(u"title"_s), u"Company 2"_s);
  QStringList offered;
  // The choices travel as a QObject pointer inside the properties, so the cast back to the model
  // also proves their type.
  const auto* choices = dynamic_cast<KeyedListModel<WsChoice>*>(asked.value(u"choices"_s).value<QObject*>());
  ASSERT_NE(choices, nullptr);
  for (const WsChoice& c : choices->rows()) offered << c.title;
  EXPECT_EQ(offered, (QStringList{u"Trading / Distribution"_s, u"SME Manufacturing"_s, u"Services / Professional"_s}));
  EXPECT_EQ(companies->types.value(u"ws-1\x1f"_s + guid(2)), u"type_2"_s);
  EXPECT_EQ(page->companyLoads(), loads + 1);
  EXPECT_EQ(page->typesPill().label, u"1 not set"_s);
  EXPECT_EQ(page->companyRows()->rows().at(0).typeLabel, u"SME Manufacturing"_s);

  // Closing the dialog without a choice changes nothing.
  dialogs.answerDialog = [](const ModalRequest&) { return std::optional<QVariant>(); };
  // Counted after the first choice has been written, so only a write caused by the cancelled
  // dialog would change it.
  const int writes = standin.countFor("/v1/rpc/setCompanyType");
  run(page->pickTypeFlow(guid(1)));
  settle();
  EXPECT_EQ(standin.countFor("/v1/rpc/setCompanyType"), writes);
  EXPECT_EQ(page->companyLoads(), loads + 1);
}

TEST_F(ProfileTest, ACompanyListChangeElsewhereReloadsTheCompanies) {
  selectWorkspace("ws-1");
  auto page = open();
  EXPECT_EQ(page->companyCount(), 0);
  addCompanies("ws-1", 2, 2);
  // Tells the page that the company list changed; the two companies were added after it had loaded
  // with none.
  SecureStorage::bumpCompaniesListVersion();
  settle();
  EXPECT_EQ(page->companyCount(), 2);
  EXPECT_EQ(page->typesPill().label, u"All set"_s);
  // A closed page no longer follows.
  page->setShown(false);
  // Taken after the page is hidden, so the comparison covers only what the next change notice sets
  // off.
  const int loads = page->companyLoads();
  SecureStorage::bumpCompaniesListVersion();
  settle();
  EXPECT_EQ(page->companyLoads(), loads);
}

TEST_F(ProfileTest, AnotherWorkspaceRowSelectsItAndReloadsTheTeamAndCompanies) {
  selectWorkspace("ws-1");
  // One company is stored for ws-2, yet its row below reads "3 books": the rows show the counts
  // from the workspace list, while companyCount() counts the companies loaded for the selected
  // workspace.
  addCompanies("ws-2", 1, 0);
  auto page = open();
  ASSERT_EQ(page->workspaceRows()->rows().size(), 2u);
  EXPECT_TRUE(page->workspaceRows()->rows().at(0).current);
  EXPECT_EQ(page->workspaceRows()->rows().at(0).meta, u"2 books  ·  Owner"_s);
  EXPECT_EQ(page->workspaceRows()->rows().at(1).meta, u"3 books  ·  Viewer"_s);
  EXPECT_EQ(page->workspaceCount(), u"2"_s);

  // The current row takes no choice.
  const int lists = standin.countFor("/v1/rpc/listAccountMembers");
  run(page->chooseWorkspaceFlow(u"ws-1"_s));
  // Choosing the current workspace must not fetch the members again.
  EXPECT_EQ(standin.countFor("/v1/rpc/listAccountMembers"), lists);

  // The flow changes the shared selection and then reloads what hangs on it: members once, and
  // companies from none to one. The role there is Viewer, so the team is hidden.
  run(page->chooseWorkspaceFlow(u"ws-2"_s));
  EXPECT_EQ(service->selectedAccount()->accountId, u"ws-2"_s);
  EXPECT_EQ(standin.countFor("/v1/rpc/listAccountMembers"), lists + 1);
  EXPECT_EQ(page->workspaceName(), u"Client Books"_s);
  EXPECT_EQ(page->companyCount(), 1);
  EXPECT_FALSE(page->showsTeam());
  EXPECT_TRUE(page->workspaceRows()->rows().at(1).current);
  EXPECT_FALSE(page->workspaceRows()->rows().at(0).current);
  EXPECT_EQ(standin.countFor("/v1/rpc/listMyAccounts"), accountLists) << "the list itself is not read again";
}

TEST_F(ProfileTest, FailedReadsShowTheirNotesAndTryAgainRecovers) {
  selectWorkspace("ws-1");
  // Both faults are queued before the page opens so that its first reads meet them. A fault is
  // used up by one request, which lets the later retry succeed.
  standin.queueFault(u"listAccountMembers"_s, {cloud_standin::Fault::Html502});
  standin.queueFault(u"listMyAccounts"_s, {cloud_standin::Fault::Html502});
  auto page = open();
  EXPECT_EQ(page->teamMode(), DesktopProfileScreenState::TeamMode::Error);
  EXPECT_EQ(page->teamError(), u"Couldn’t load the team. Something went wrong on the server, not on this device. "
                               u"Please try again in a moment."_s);
  // The two failures show differently: the team goes into an error mode, while the workspace list
  // counts as loaded but empty, with a note.
  EXPECT_TRUE(page->workspacesLoaded());
  EXPECT_TRUE(page->workspaces().empty());
  EXPECT_EQ(page->workspacesNote(), u"No workspaces could be listed right now."_s);
  EXPECT_EQ(page->workspaceCount(), u"0"_s);

  // Only the members are read again; success must bring back the table and also clear the old
  // error text.
  run(page->loadMembers());
  EXPECT_EQ(page->teamMode(), DesktopProfileScreenState::TeamMode::Table);
  EXPECT_TRUE(page->teamError().isEmpty());
}

}  // namespace desktop_profile_test
