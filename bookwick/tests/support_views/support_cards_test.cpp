// The contact card and the legal link cards offscreen, as one table of settings and launches: which rows
// show, what each opens, what is copied and said when nothing opens.
#include "app_state/demo_viewer.h"
#include "core/log.h"
#include "platform/preferences_store.h"
#include "tests/account_screens/kit_taps.h"
#include "tests/support/text_contrast.h"
#include "tests/support_views/support_views_fixture.h"
#include "utils/app_config.h"
#include "kits/base/message_helper.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace support_views_fixture;

namespace support_cards_test {

// The column starts 16 in from the left and top and is 32 narrower than the view, so at 390 wide
// the section gets 358. The extra 32 in contentHeight leaves the same 16 below the last card when
// it is scrolled to the end.
const QString kSection = uR"(
  Flickable {
    anchors.fill: parent
    contentHeight: section.height + 32
    SupportLinksSection { id: section; x: 16; y: 16; width: parent.width - 32 }
  })"_s;

// Notices, preferences and the demo viewer flag belong to the whole process and outlive a test's
// window, so the fixture puts back the notices and the flag around each test, while load() writes
// the preferences afresh.
class SupportCards : public ::testing::Test {
 protected:
  void SetUp() override { MessageHelper::instance().clear(); }
  void TearDown() override {
    MessageHelper::instance().clear();
    // This runs even when an ASSERT leaves a test in the middle of the demo viewer case, so the
    // flag can't reach the next test.
    DemoViewer::setSignedIn(false);
  }
  // Stores the settings first and builds the QML after, so the section finds them from its first
  // binding. All three keys are written each time, so no case inherits a value from the one
  // before. Returns null when the root is not an item, which callers assert on.
  QQuickItem* load(Snippet& s, const QString& email, const QString& number, QSize size = QSize(390, 844)) {
    PreferencesStore::instance().setValue(AppConfig::kSupportEmailKey, email);
    PreferencesStore::instance().setValue(AppConfig::kSupportWhatsAppKey, number);
    PreferencesStore::instance().setValue(AppConfig::kWebsiteUrlKey, u"https://velmora.example/"_s);
    auto* root = qobject_cast<QQuickItem*>(s.load(kSection, size));
    s.harness.settleLayout();
    return root;
  }
  RecordingLauncher launcher;
  // Holds a reference to launcher, so it must stay declared after it: members are destroyed in
  // reverse order.
  ScopedLauncher scoped{launcher};
};

TEST_F(SupportCards, RowsFollowTheSettingsAndTheDemoViewer) {
  struct Case {
    const char* name;
    QString email;
    QString number;
    bool demoViewer;
    // The report row and the account link are separate flags because they part in one case: with
    // no e-mail and no number the whole card goes, report row included, yet the account link
    // stays. A demo viewer keeps the card but loses both.
    bool card, emailRow, whatsAppRow, dividerBeforeWhatsApp, reportRow, accountLink;
    QString shownEmail;
    QString shownNumber;
  } cases[] = {
      {"only e-mail", u"help@velmora.app"_s, u""_s, false, true, true, false, false, true, true, u"help@velmora.app"_s, {}},
      {"only number", u" "_s, u"+91 98765 43210"_s, false, true, false, true, false, true, true, {}, u"+91 98765 43210"_s},
      {"both", u"help@velmora.app"_s, u"+91 98765 43210"_s, false, true, true, true, true, true, true,
       u"help@velmora.app"_s, u"+91 98765 43210"_s},
      {"neither", u""_s, u"  "_s, false, false, false, false, false, false, true, {}, {}},
      {"demo viewer", u"help@velmora.app"_s, u"+91 98765 43210"_s, true, true, true, true, true, false, false,
       u"help@velmora.app"_s, u"+91 98765 43210"_s},
      {"blanks trimmed", u"  help@velmora.app \t"_s, u"  +91 98765 43210  "_s, false, true, true, true, true, true,
       true, u"help@velmora.app"_s, u"+91 98765 43210"_s},
  };
  for (const Case& c : cases) {
    LookScope look(false, 1.0);
    // Set before load(), so the section is built with the flag already in place.
    DemoViewer::setSignedIn(c.demoViewer);
    Snippet s;
    ASSERT_NE(load(s, c.email, c.number), nullptr) << s.harness.warnings().join('\n').toStdString();
    QmlHarness& h = s.harness;
    auto* card = one(content(h), u"contact-card"_s);
    EXPECT_EQ(card != nullptr, c.card) << c.name;
    // A card with nothing to offer stays in the item tree, so the lookup is repeated with false to
    // find it. It must have no height, or it would leave a gap above the legal links.
    if (!card) {
      auto* hidden = named(content(h), u"contact-card"_s, false).value(0);
      ASSERT_NE(hidden, nullptr);
      EXPECT_EQ(hidden->height(), 0) << c.name;
    }
    EXPECT_EQ(item(h, u"contact-email"_s) != nullptr, c.emailRow) << c.name;
    EXPECT_EQ(item(h, u"contact-whatsapp"_s) != nullptr, c.whatsAppRow) << c.name;
    EXPECT_EQ(item(h, u"contact-divider-whatsapp"_s) != nullptr, c.dividerBeforeWhatsApp) << c.name;
    EXPECT_EQ(item(h, u"contact-report-problem"_s) != nullptr, c.reportRow) << c.name;
    // Shares the report row's flag, unlike the WhatsApp divider, which is expected only when an
    // e-mail row stands above it.
    EXPECT_EQ(item(h, u"contact-divider-report"_s) != nullptr, c.reportRow) << c.name;
    EXPECT_EQ(item(h, u"legal-account"_s) != nullptr, c.accountLink) << c.name;
    EXPECT_NE(item(h, u"legal-privacy"_s), nullptr);
    EXPECT_NE(item(h, u"legal-terms"_s), nullptr);
    if (c.emailRow) EXPECT_EQ(item(h, u"contact-email-value"_s)->property("text").toString(), c.shownEmail) << c.name;
    if (c.whatsAppRow)
      EXPECT_EQ(item(h, u"contact-whatsapp-value"_s)->property("text").toString(), c.shownNumber) << c.name;
  }
}

// Both settings are stored with blanks at the ends, so each expected link and copy also proves the
// trimming. The number takes two forms: "+91 98765 43210" is copied as written, while its link
// keeps only the digits, 919876543210.
TEST_F(SupportCards, RowsOpenTheirLinksAndCopyTheTrimmedValueWhenNothingOpens) {
  struct Case {
    const char* name;
    const char* row;       // tapped row, or its copy button
    // The copy buttons run with Open, so an empty list of opened links shows they never asked the
    // launcher, not that it refused.
    RecordingLauncher::Answer answer;
    QString opened;        // the link handed to the launcher ("" when none)
    QString copied;        // the clipboard afterwards
    QString notice;        // the notice on screen ("" when none)
    std::chrono::milliseconds shownFor;
    // When this is empty the log is not checked at all.
    QString logged;        // a fragment of the diagnostic line ("" when none)
  } cases[] = {
      {"mail opens", "contact-email", RecordingLauncher::Answer::Open,
       u"mailto:help@velmora.app?subject=Velmora%20support"_s, u"before"_s, {}, {}, {}},
      {"no mail app", "contact-email", RecordingLauncher::Answer::Refuse,
       u"mailto:help@velmora.app?subject=Velmora%20support"_s, u"help@velmora.app"_s,
       u"No email app on this device — address copied"_s, MessageHelper::kShownFor, {}},
      {"WhatsApp throws", "contact-whatsapp", RecordingLauncher::Answer::Throw, u"https://wa.me/919876543210"_s,
       u"+91 98765 43210"_s, u"Could not open WhatsApp — number copied"_s, MessageHelper::kShownFor,
       u"[contact] could not open https://wa.me/919876543210: no application for this link"_s},
      {"copy the address", "contact-email-copy", RecordingLauncher::Answer::Open, {}, u"help@velmora.app"_s,
       u"Copied help@velmora.app"_s, MessageHelper::kShownFor, {}},
      {"copy the number", "contact-whatsapp-copy", RecordingLauncher::Answer::Open, {}, u"+91 98765 43210"_s,
       u"Copied +91 98765 43210"_s, MessageHelper::kShownFor, {}},
      {"privacy opens", "legal-privacy", RecordingLauncher::Answer::Open, u"https://velmora.example/privacy"_s,
       u"before"_s, {}, {}, {}},
      {"no browser", "legal-terms", RecordingLauncher::Answer::Refuse, u"https://velmora.example/terms"_s,
       u"https://velmora.example/terms"_s, u"Could not open the browser — link copied"_s, std::chrono::seconds(4), {}},
      {"browser throws", "legal-account", RecordingLauncher::Answer::Throw, u"https://velmora.example/account"_s,
       u"https://velmora.example/account"_s, u"Could not open the browser — link copied"_s, std::chrono::seconds(4),
       u"[legal] could not open https://velmora.example/account"_s},
  };
  for (const Case& c : cases) {
    LookScope look(false, 1.0);
    Snippet s;
    ASSERT_NE(load(s, u"  help@velmora.app "_s, u" +91 98765 43210 "_s), nullptr);
    QmlHarness& h = s.harness;
    launcher.answer = c.answer;
    // One launcher serves the whole table, so the links of the previous case are dropped before
    // the tap.
    launcher.opened.clear();
    MessageHelper::instance().clear();
    // This notice and the "before" on the clipboard are the marks a successful launch must leave
    // untouched.
    MessageHelper::showInfo(nullptr, u"An older notice"_s);
    setClipboard(u"before"_s);
    vlog::Capture log;
    auto* target = item(h, QString::fromLatin1(c.row));
    ASSERT_NE(target, nullptr) << c.name;
    tapItem(target);
    // Where the clipboard should still read "before", the wait below is met at once, so this pause
    // is what gives a wrong copy or notice time to appear.
    h.settle(100);
    ASSERT_TRUE(waitUntil(h, [&] { return clipboardText() == c.copied; })) << c.name << ": " << clipboardText().toStdString();
    // A link that is refused or throws still counts as one launch, so a second try would fail
    // here.
    EXPECT_EQ(launcher.opened.size(), c.opened.isEmpty() ? 0 : 1) << c.name;
    // EXPECT does not stop the test, so the second condition keeps a missed launch from indexing
    // an empty list.
    if (!c.opened.isEmpty() && !launcher.opened.isEmpty())
      EXPECT_EQ(launcher.opened[0].toString(QUrl::FullyEncoded), c.opened) << c.name;
    const auto& notices = MessageHelper::instance().queue();
    ASSERT_FALSE(notices.isEmpty());
    if (c.notice.isEmpty()) {
      EXPECT_EQ(notices.first().message, u"An older notice"_s) << c.name;
    } else {
      // The older notice is hidden for this one.
      EXPECT_EQ(notices.first().message, c.notice) << c.name;
      EXPECT_EQ(notices.first().shownFor, c.shownFor) << c.name;
      EXPECT_EQ(notices.size(), 1) << c.name;
    }
    if (!c.logged.isEmpty()) EXPECT_TRUE(log.contains(c.logged)) << c.name << ": " << log.lines().join('\n').toStdString();
  }
}

TEST_F(SupportCards, Screenshots) {
  for (const bool dark : {false, true})
    for (const QSize size : {QSize(390, 844), QSize(1280, 800)})
      for (const double scale : {1.0, 1.3}) {
        // Declared before the snippet, so the look outlasts the window drawn with it.
        LookScope look(dark, scale);
        Snippet s;
        ASSERT_NE(load(s, u"help@velmora.app"_s, u"+91 98765 43210"_s, size), nullptr)
            << s.harness.warnings().join('\n').toStdString();
        expectShot(s.harness.savePng(lookName(u"support_cards"_s, dark, size, scale)));
        const text_contrast::Report seen = text_contrast::measure(s.harness.window());
        // An empty list of faults proves nothing if no text was measured, so a minimum count comes
        // first.
        EXPECT_GT(seen.measured, 10);
        EXPECT_TRUE(seen.faults.empty()) << seen.describe().join('\n').toStdString();
      }
}

}  // namespace support_cards_test
