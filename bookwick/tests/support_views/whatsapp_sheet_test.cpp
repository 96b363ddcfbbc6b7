// The WhatsApp button and sheet offscreen: the button and its room hang on the number, the sheet words the
// message from the ticks, "Send on WhatsApp" opens the chat, a refused or throwing launch copies the number,
// and every other way of closing opens and copies nothing.
#include "core/log.h"
#include "platform/preferences_store.h"
#include "tests/account_screens/kit_taps.h"
#include "tests/support_views/support_views_fixture.h"
#include "utils/app_config.h"
#include "kits/base/message_helper.h"
#include "widgets/support/whatsapp_support_sheet.h"

#include <QUrlQuery>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace support_views_fixture;

namespace whatsapp_sheet_test {

// Loads the stacked buttons in an offscreen window and works the support sheet by taps and keys,
// as a user would. The number goes into the preferences before the QML loads, the sheet is opened
// by its button, and the result is read from the recording launcher, the clipboard and the notice
// queue. These three outlive a single round of a loop, so each test resets the ones it checks.
// Launching and closing take time, so the tests wait for a condition before they compare.
const QString kNumber = u"+91 98765 43210"_s;
// The caller's button is a plain rectangle 140 by 48, so the sizes and gaps measured below come
// from known numbers.
const QString kStack = uR"(
  WhatsAppFabAbove {
    objectName: "stack"
    anchors.right: parent.right
    anchors.rightMargin: 16
    y: 600
    Rectangle { objectName: "ownFab"; width: 140; height: 48; radius: 24; color: AppColors.brand }
  })"_s;

class WhatsAppSheet : public ::testing::Test {
 protected:
  // The notices live in one shared instance, so they are cleared on both sides of a test: nothing
  // comes in from an earlier one or leaks into the next.
  void SetUp() override { MessageHelper::instance().clear(); }
  void TearDown() override { MessageHelper::instance().clear(); }
  // Loads the stacked buttons with the number set to `number` (in the look's preferences).
  QQuickItem* load(Snippet& s, const QString& number, QSize size = QSize(390, 844)) {
    // The setting must be written before the QML loads and while the test's `LookScope` is alive,
    // since that scope owns these preferences. Each test therefore creates its `LookScope` first.
    PreferencesStore::instance().setValue(AppConfig::kSupportWhatsAppKey, number);
    auto* root = qobject_cast<QQuickItem*>(s.load(kStack, size));
    s.harness.settleLayout();
    return root;
  }
  // Taps the button and waits for the sheet.
  QObject* openSheet(QmlHarness& h) {
    tapItem(inSight(h, item(h, u"wa-support-fab"_s)));
    // The sheet's items exist only once it has opened. If they do not appear in time the null
    // result lets the caller's assertion stop the test.
    if (!waitUntil(h, [&] { return item(h, u"wa-support-send"_s) != nullptr; })) return nullptr;
    // Lets the opening slide finish, so that later taps hit items that have stopped moving.
    h.settle(350);
    return h.root()->findChild<QObject*>(u"wa-support-sheet"_s);
  }
  // Declared before `scoped`, which installs it, so it is still there when the scope takes it out
  // again.
  RecordingLauncher launcher;
  ScopedLauncher scoped{launcher};
};

TEST_F(WhatsAppSheet, ABlankNumberLeavesOnlyTheCallersButtonAndNoRoom) {
  for (const QString& number : {u""_s, u"   "_s}) {
    LookScope look(false, 1.0);
    Snippet s;
    ASSERT_NE(load(s, number), nullptr) << s.harness.warnings().join('\n').toStdString();
    QmlHarness& h = s.harness;
    auto* stack = item(h, u"stack"_s);
    EXPECT_EQ(item(h, u"wa-support-fab"_s), nullptr);
    // The height is that of the caller's button alone: without a number not even the gap of 12
    // remains.
    EXPECT_EQ(stack->height(), 48);
    EXPECT_EQ(stack->property("fab").value<QObject*>()->property("screenState").value<QObject*>()->property(
                  "extraBottomRoom").toDouble(),
              0);
  }
  LookScope look(false, 1.0);
  Snippet s;
  ASSERT_NE(load(s, kNumber), nullptr);
  QmlHarness& h = s.harness;
  auto* fab = item(h, u"wa-support-fab"_s);
  auto* own = item(h, u"ownFab"_s);
  ASSERT_NE(fab, nullptr);
  EXPECT_EQ(fab->width(), 56);
  // The button's 56, the gap of 12 and the caller's 48 make 116.
  EXPECT_EQ(item(h, u"stack"_s)->height(), 56 + 12 + 48);
  // Trailing-aligned, above the caller's button with a gap of 12.
  EXPECT_EQ(sceneRect(fab).right(), sceneRect(own).right());
  EXPECT_EQ(sceneRect(own).top() - sceneRect(fab).bottom(), 12);
  // The extra room is what the support button adds, 56 + 12 = 68; the caller's own 48 is not part
  // of it.
  EXPECT_EQ(fab->property("screenState").value<QObject*>()->property("extraBottomRoom").toDouble(), 68);
}

TEST_F(WhatsAppSheet, TicksMakeTheMessageAndSendOpensTheChatWithIt) {
  // Two themes, two window sizes and two text scales give eight rounds, each with a window of its
  // own.
  for (const bool dark : {false, true})
    for (const QSize size : {QSize(390, 844), QSize(1280, 800)})
      for (const double scale : {1.0, 1.3}) {
        LookScope look(dark, scale);
        Snippet s;
        ASSERT_NE(load(s, kNumber, size), nullptr) << s.harness.warnings().join('\n').toStdString();
        QmlHarness& h = s.harness;
        // The launcher serves all rounds. With a link left from the round before, the wait for one
        // opened link would be met before the tap on send.
        launcher.opened.clear();
        QObject* sheet = openSheet(h);
        ASSERT_NE(sheet, nullptr);
        auto* send = item(h, u"wa-support-send"_s);
        auto* message = item(h, u"wa-support-message"_s);
        // With nothing ticked there is no message: send is inactive and the field shows its
        // placeholder in italics.
        EXPECT_FALSE(send->property("active").toBool());
        EXPECT_EQ(message->property("text").toString(), WhatsAppSupportSheetState::kPlaceholder);
        EXPECT_TRUE(message->property("font").value<QFont>().italic());
        EXPECT_EQ(item(h, u"wa-support-number"_s)->property("text").toString(), u"Opens WhatsApp · "_s + kNumber);
        EXPECT_EQ(named(content(h), u"wa-support-option-sync"_s).size(), 1);
        EXPECT_NE(item(h, u"wa-support-scroll"_s), nullptr);
        EXPECT_NE(item(h, u"wa-support-close"_s), nullptr);
        // The sheet keeps within 90 % of the window's height.
        EXPECT_LE(sheet->property("height").toDouble(), size.height() * 0.9 + 1);
        expectShot(h.savePng(lookName(u"wa_support_sheet_empty"_s, dark, size, scale)));

        // A tap on a disabled send does nothing.
        tapItem(inSight(h, send));
        h.settle(50);
        EXPECT_TRUE(sheet->property("opened").toBool());

        // Ticked in the reverse of the list's order, so the message below proves that the list
        // decides and not the taps.
        tapItem(inSight(h, item(h, u"wa-support-option-account"_s)));
        tapItem(inSight(h, item(h, u"wa-support-option-sync"_s)));
        h.settle(200);
        const QString expected = *WhatsAppSupport::messageFor({u"sync"_s, u"account"_s});
        EXPECT_EQ(message->property("text").toString(), expected);
        EXPECT_TRUE(message->property("text").toString().indexOf(u"syncing"_s) <
                    message->property("text").toString().indexOf(u"account, login"_s));
        EXPECT_TRUE(send->property("active").toBool());
        expectShot(h.savePng(lookName(u"wa_support_sheet_ticked"_s, dark, size, scale)));
        // Unticking the last one disables send again.
        tapItem(inSight(h, item(h, u"wa-support-option-account"_s)));
        tapItem(inSight(h, item(h, u"wa-support-option-sync"_s)));
        h.settle(50);
        EXPECT_FALSE(send->property("active").toBool());
        // "other" alone gives the single sentence, which is also short enough to compare as a
        // whole link after sending.
        tapItem(inSight(h, item(h, u"wa-support-option-other"_s)));
        h.settle(50);
        EXPECT_EQ(message->property("text").toString(), u"Hi Velmora, I need help with the Velmora app"_s);

        // A marker on the clipboard: if it is still there after the launch, nothing was copied.
        setClipboard(u"before"_s);
        tapItem(inSight(h, send));
        // The link is opened some time after the tap, so its arrival is waited for.
        ASSERT_TRUE(waitUntil(h, [&] { return launcher.opened.size() == 1; }));
        EXPECT_EQ(launcher.opened[0].toString(QUrl::FullyEncoded),
                  u"https://wa.me/919876543210?text=Hi%20Velmora%2C%20I%20need%20help%20with%20the%20Velmora%20app"_s);
        EXPECT_EQ(clipboardText(), u"before"_s);
        EXPECT_FALSE(MessageHelper::instance().showing());
      }
}

TEST_F(WhatsAppSheet, ARefusedOrThrowingLaunchCopiesTheNumberAsWritten) {
  // Refuse makes the launcher return false and Throw makes it raise an error. Both must end in the
  // same copy and the same notice.
  for (const auto answer : {RecordingLauncher::Answer::Refuse, RecordingLauncher::Answer::Throw}) {
    LookScope look(false, 1.0);
    Snippet s;
    // The space in front of the stored number must not reach the clipboard: the wait below
    // compares with the trimmed `kNumber`.
    ASSERT_NE(load(s, u" +91 98765 43210"_s), nullptr);
    QmlHarness& h = s.harness;
    launcher.answer = answer;
    launcher.opened.clear();
    MessageHelper::instance().clear();
    // An older notice is already showing when the launch fails, so the check of the first entry
    // shows that the new one does not queue behind it.
    MessageHelper::showInfo(nullptr, u"An older notice"_s);
    setClipboard(u"before"_s);
    vlog::Capture log;
    ASSERT_NE(openSheet(h), nullptr);
    tapItem(inSight(h, item(h, u"wa-support-option-figures"_s)));
    h.settle(50);
    tapItem(inSight(h, item(h, u"wa-support-send"_s)));
    ASSERT_TRUE(waitUntil(h, [&] { return clipboardText() == kNumber; })) << clipboardText().toStdString();
    // The link was tried once, with the full message, before the number was copied.
    EXPECT_EQ(launcher.opened.size(), 1);
    EXPECT_EQ(QUrlQuery(launcher.opened[0]).queryItemValue(u"text"_s, QUrl::FullyDecoded),
              *WhatsAppSupport::messageFor({u"figures"_s}));
    const auto& notices = MessageHelper::instance().queue();
    ASSERT_FALSE(notices.isEmpty());
    EXPECT_EQ(notices.first().message, u"Could not open WhatsApp — number copied"_s);
    EXPECT_EQ(notices.first().shownFor, std::chrono::milliseconds(4000));
    // Only the thrown error is logged. A plain refusal gives the user the same notice but no log
    // line, so the two sides are equal in both rounds.
    EXPECT_EQ(log.contains(u"[WhatsApp] could not open https://wa.me/919876543210?text="_s),
              answer == RecordingLauncher::Answer::Throw);
    if (answer == RecordingLauncher::Answer::Throw) expectShot(h.savePng(u"wa_support_not_opened_light_390x844"_s));
  }
}

TEST_F(WhatsAppSheet, ClosingAnyOtherWayOpensAndCopiesNothing) {
  enum class Way { CloseButton, Escape, TapOutside };
  for (const Way way : {Way::CloseButton, Way::Escape, Way::TapOutside}) {
    LookScope look(false, 1.0);
    Snippet s;
    // The wide window leaves free space around the sheet, so the tap at (20, 20) falls outside it.
    ASSERT_NE(load(s, kNumber, QSize(1280, 800)), nullptr);
    QmlHarness& h = s.harness;
    launcher.opened.clear();
    setClipboard(u"before"_s);
    QObject* sheet = openSheet(h);
    ASSERT_NE(sheet, nullptr);
    // With one tick send is active and a message is ready, so the test shows that closing discards
    // a message that could have been sent.
    tapItem(inSight(h, item(h, u"wa-support-option-sync"_s)));
    h.settle(50);
    switch (way) {
      case Way::CloseButton:
        tapItem(inSight(h, item(h, u"wa-support-close"_s)));
        break;
      case Way::Escape:
        pressKey(h.window(), Qt::Key_Escape);
        break;
      case Way::TapOutside:
        tapAt(h.window(), QPointF(20, 20));
        break;
    }
    ASSERT_TRUE(waitUntil(h, [&] { return item(h, u"wa-support-send"_s) == nullptr; })) << int(way);
    // Waits a little longer, so that a launch or copy started by the closing would show up before
    // the checks.
    h.settle(100);
    EXPECT_TRUE(launcher.opened.isEmpty()) << int(way);
    EXPECT_EQ(clipboardText(), u"before"_s);
    EXPECT_FALSE(MessageHelper::instance().showing());
    // The sheet opens afresh, nothing ticked.
    ASSERT_NE(openSheet(h), nullptr);
    // The ticks belong to one opening of the sheet: the earlier tick on sync is gone and send is
    // inactive again.
    EXPECT_FALSE(item(h, u"wa-support-send"_s)->property("active").toBool());
  }
}

}  // namespace whatsapp_sheet_test
