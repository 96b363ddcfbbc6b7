// The connector step: the set-up message and its link, the e-mail it names, copying the link, sharing the
// message, and the step's look at phone and desktop sizes.
#include "tests/support/animations_done.h"
#include "phone_step_fixture.h"
#include "screens/onboarding/mobile/account_steps/install_step.h"

#include "utils/secure_storage.h"

#include <QClipboard>

namespace install_step_test {

using testing_support::run;

// The workspace name carries a double blank inside and one at its end, and both must come back in
// step 4, so the name is quoted as given, neither trimmed nor simplified. The two addresses
// likewise pass through as one string.
TEST(ConnectorSetupMessageTest, TwelveLinesWithThreeEmptyOnesEndedByALineBreak) {
  // An empty preference store must be in place before the message is built, because the link
  // inside it depends on the connector host setting. The later call to connectorDownloadLink()
  // runs under the same store and so gives the same link.
  MemoryPreferencesStore prefs;
  ScopedPreferences scoped{prefs};
  const QString message = connectorSetupMessage(QStringLiteral("a@x.in, b@y.in"), QStringLiteral("Rao  Traders "));
  ASSERT_TRUE(message.endsWith(QLatin1Char('\n')));
  // The closing line break is cut off first. Splitting with it in place would yield a thirteenth,
  // empty entry and raise the count of empty lines to four.
  const QStringList lines = message.chopped(1).split(QLatin1Char('\n'));
  ASSERT_EQ(lines.size(), 12);
  // The exact count together with the three positions below also proves that the other nine lines
  // hold text.
  EXPECT_EQ(lines.count(QString()), 3);
  EXPECT_EQ(lines[1], QString());
  EXPECT_EQ(lines[8], QString());
  EXPECT_EQ(lines[10], QString());
  EXPECT_EQ(lines[0], "Velmora — set up the Tally connector on Windows");
  EXPECT_EQ(lines[3], connectorDownloadLink());
  EXPECT_EQ(lines[5], "3. Sign in with a@x.in, b@y.in.");
  EXPECT_EQ(lines[6], "4. Select the \"Rao  Traders \" workspace.");
  EXPECT_EQ(lines[11], "Once the sync finishes, the same books open in the Velmora phone app.");
}

// A usable host is trimmed and lower-cased, so "  Downloads.Example.com " becomes
// downloads.example.com. The scheme and the installer path stay the same whatever the setting
// holds.
TEST(ConnectorDownloadLinkTest, HttpsOnTheHostOfTheSettingWithTheInstallerPath) {
  struct Case {
    const char* host;  // nullptr: no setting
    const char* link;
  } const cases[] = {
      {nullptr, "https://www.velmora.in/downloads/Bookwick-Setup.exe"},
      {"downloads.example.com", "https://downloads.example.com/downloads/Bookwick-Setup.exe"},
      {"  Downloads.Example.com ", "https://downloads.example.com/downloads/Bookwick-Setup.exe"},
      // Only a bare host is taken: a path, a port, credentials or blanks inside fall back to the maker's.
      {"evil.example/x?y=", "https://www.velmora.in/downloads/Bookwick-Setup.exe"},
      {"evil.example:8080", "https://www.velmora.in/downloads/Bookwick-Setup.exe"},
      {"user@evil.example", "https://www.velmora.in/downloads/Bookwick-Setup.exe"},
      {"two words", "https://www.velmora.in/downloads/Bookwick-Setup.exe"},
      {"", "https://www.velmora.in/downloads/Bookwick-Setup.exe"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.host ? c.host : "(none)");
    // A new store for each row keeps the host of one row from reaching the next, which matters for
    // the rows that expect the default link.
    MemoryPreferencesStore prefs;
    ScopedPreferences scoped{prefs};
    // A null host leaves the key unset, while "" stores an empty value. They are separate cases
    // that must both end at the default link.
    if (c.host) prefs.setValue(kConnectorHostKey, QString::fromUtf8(c.host));
    EXPECT_EQ(connectorDownloadLink(), QString::fromUtf8(c.link));
  }
}

TEST(DesktopShareSheetTest, SaysPlainlyThatThisSystemCannotShare) {
  DesktopShareSheet sheet;
  // The sheet reports failure through its result: a text here is the reason the sharing did not
  // happen. The step later shows this same text as a notice.
  EXPECT_EQ(run(sheet.share(QStringLiteral("text"), QStringLiteral("subject"))),
            std::optional<QString>(QStringLiteral("Sharing is not available on this system.")));
}

class InstallStepTest : public PhoneStepFixture {};

TEST_F(InstallStepTest, TheStoredEmailLowerCasedInStepThreeAndTheSharedMessage) {
  // Saved with capitals, and before the flow opens, so that the step finds it and the lower-casing
  // can be seen in its texts.
  run(SecureStorage::saveUser(QStringLiteral(R"({"email":"Asha.Rao@Example.IN","name":"Asha"})")));
  ASSERT_NE(openFlow(QStringLiteral("workspace")), nullptr);
  flow()->setWorkspaceName(QStringLiteral("Rao Traders"));
  flow()->goTo(MobStep::InstallConnector);
  ASSERT_TRUE(settledOn(MobStep::InstallConnector));
  auto* state = step<MobInstallConnectorStepState>();
  ASSERT_NE(state, nullptr);
  // The address reaches the state some time after the step is shown. Reading the texts without
  // this wait could catch the wording for a missing e-mail.
  ASSERT_TRUE(waitFor([&] { return !state->email().isEmpty(); }));
  harness->settle();
  EXPECT_EQ(stepTitle(), "Windows connector");
  EXPECT_EQ(textOf(QStringLiteral("installStepDetail3")), "Use asha.rao@example.in — the same account as this phone.");
  EXPECT_EQ(textOf(QStringLiteral("installStepDetail4")),
            "Choose \"Rao Traders\" — whatever the connector syncs there is what this phone reads.");

  ASSERT_TRUE(click(QStringLiteral("installShare")));
  // The click only starts the sharing, so the test waits for the recorded entry before it reads
  // index 0.
  ASSERT_TRUE(waitFor([&] { return sheet.shared.size() == 1; }));
  EXPECT_EQ(sheet.shared[0].subject, "Install Velmora for Windows and sync Tally");
  // Built from the lower-cased address and the flow's workspace name; the wording itself is pinned
  // by the message test above.
  EXPECT_EQ(sheet.shared[0].text, connectorSetupMessage(QStringLiteral("asha.rao@example.in"), QStringLiteral("Rao Traders")));

  ASSERT_TRUE(click(QStringLiteral("installContinue")));
  ASSERT_TRUE(settledOn(MobStep::CompanyType));
}

TEST_F(InstallStepTest, WithNoStoredEmailTheTextsSayThisSameEmail) {
  ASSERT_NE(openFlow(QStringLiteral("installConnector")), nullptr);
  auto* state = step<MobInstallConnectorStepState>();
  ASSERT_NE(state, nullptr);
  // No address will arrive here, so there is no state change to wait for; settling is enough
  // before the text is read.
  animations_done::settle(*harness);
  EXPECT_EQ(textOf(QStringLiteral("installStepDetail3")), "Use this same email — the same account as this phone.");
  state->share();
  ASSERT_TRUE(waitFor([&] { return sheet.shared.size() == 1; }));
  // The line breaks on both sides make this match the whole third step, not a part of a longer
  // line.
  EXPECT_TRUE(sheet.shared[0].text.contains(QStringLiteral("\n3. Sign in with this same email.\n")));
}

TEST_F(InstallStepTest, CopyPutsExactlyTheLinkOnTheClipboardAndSaysSoForFourSeconds) {
  // Set before the flow opens, so the link shown and the link copied must both carry this host.
  prefs.setValue(kConnectorHostKey, QStringLiteral("get.example.org"));
  ASSERT_NE(openFlow(QStringLiteral("installConnector")), nullptr);
  // Other text goes onto the clipboard first, so a link left there earlier cannot make a copy that
  // does nothing look right.
  QGuiApplication::clipboard()->setText(QStringLiteral("something else"));
  ASSERT_TRUE(tap(QStringLiteral("installCopyLink")));
  harness->settle();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "https://get.example.org/downloads/Bookwick-Setup.exe");
  EXPECT_EQ(textOf(QStringLiteral("installLink")), "https://get.example.org/downloads/Bookwick-Setup.exe");
  const auto& queue = MessageHelper::instance().queue();
  ASSERT_EQ(queue.size(), 1);
  EXPECT_EQ(queue[0].message, "Download link copied");
  // Only the duration given to the notice is compared; the test does not wait four seconds.
  EXPECT_EQ(queue[0].shownFor, std::chrono::milliseconds(4000));
}

TEST_F(InstallStepTest, ASystemThatCannotShareSaysSo) {
  DesktopShareSheet desktop;
  // Takes the place of the sheet the other tests read from, so the refusal travels the real way
  // from the share button to the notice queue.
  ShareSheet::setInstance(&desktop);
  ASSERT_NE(openFlow(QStringLiteral("installConnector")), nullptr);
  ASSERT_TRUE(click(QStringLiteral("installShare")));
  ASSERT_TRUE(waitFor([] { return !MessageHelper::instance().queue().isEmpty(); }));
  EXPECT_EQ(MessageHelper::instance().queue()[0].message, "Sharing is not available on this system.");
}

TEST_F(InstallStepTest, Screens) {
  run(SecureStorage::saveUser(QStringLiteral(R"({"email":"asha.rao@example.in","name":"Asha"})")));
  ASSERT_NE(openFlow(QStringLiteral("installConnector")), nullptr);
  animations_done::settle(*harness);
  shootEverySize(QStringLiteral("phone_install"));
}

}  // namespace install_step_test
