// The small views around every page: the assistant's cost label, the update strip by phase (and "Later"
// through the update service), the empty state the unreadable-data screen is drawn with, a tap outside a
// focused field, and the sync-only phone screen.
#include "screens/home/ask_velmora/ask_velmora_cost.h"
#include "screens/mobile/sync_only_phone_screen.h"
#include "services/app/app_update_service.h"
#include "kits/base/app_brightness.h"
#include "kits/base/font_scale_notifier.h"
#include "tests/account_screens/kit_taps.h"
#include "tests/support/look_grid.h"
#include "tests/support/qml_harness.h"
#include "tests/support/shown_item.h"
#include "tests/support/test_support.h"
#include "widgets/app_wide_views/app_update_banner.h"

#include <QCoreApplication>
#include <qcoro/qcorotimer.h>
#include <QElapsedTimer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QFile>
#include <QTemporaryDir>
#include <QAccessible>
#include <gtest/gtest.h>

namespace small_views_test {

using testing_support::run;
using namespace Qt::StringLiterals;

// Two small host pages from the test folder. The sync-only screen below needs none: it is loaded
// as it is from the compiled-in resources.
const QUrl kSmallHost = QUrl::fromLocalFile(QStringLiteral(VELMORA_APP_WIDE_TEST_DIR "/SmallViewsHost.qml"));
const QUrl kEmptyHost = QUrl::fromLocalFile(QStringLiteral(VELMORA_APP_WIDE_TEST_DIR "/EmptyStateHost.qml"));
const QUrl kSyncOnly = QUrl(QStringLiteral("qrc:/Velmora/Mobile/SyncOnlyPhoneScreen.qml"));

// Processes events until the condition holds or the limit passes, and asks one last time at the
// end. A condition that already holds returns without waiting.
bool waitUntil(const std::function<bool()>& done, int ms = 5000) {
  QElapsedTimer t;
  t.start();
  while (!done() && t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  return done();
}

// Takes the harness as an argument because the tests here create their own, some of them many in a
// row.
QList<QQuickItem*> visibleNamed(QmlHarness& h, const QString& name) {
  return allShownNamed(h.window()->contentItem(), name);
}
// An item that is missing or hidden gives an empty text, so a comparison with a real text also
// fails when the item is not shown.
QString textOf(QmlHarness& h, const QString& name) {
  const auto items = visibleNamed(h, name);
  return items.isEmpty() ? QString() : items.first()->property("text").toString();
}

// Shows how the number of decimals follows the amount. 100 output tokens cost 0.002492 and read
// ₹0.0025; 1000 cost 0.02492 and read ₹0.025; 100000 cost 2.492 and read ₹2.49. Nothing used is a
// plain ₹0.
TEST(AskVelmoraCostLabel, Table) {
  const struct {
    std::int64_t cached, input, output;
    const char* label;
  } rows[] = {{0, 0, 0, "₹0"},          {0, 0, 100, "₹0.0025"},      {0, 0, 400, "₹0.0100"},
              {0, 0, 1000, "₹0.025"},   {0, 0, 100000, "₹2.49"},     {0, 1000000, 0, "₹12.46"},
              {1000000, 0, 0, "₹0.249"}};
  for (const auto& r : rows)
    EXPECT_EQ(AskVelmoraCost::inrLabel(r.cached, r.input, r.output), QString::fromUtf8(r.label))
        << r.cached << " " << r.input << " " << r.output;
  // The amount itself is not rounded, only the label is. 400 output tokens cost 0.009968, which
  // reads ₹0.0100 with four decimals: the precision is chosen before rounding brings the amount up
  // to 0.01.
  EXPECT_NEAR(AskVelmoraCost::inr(0, 0, 1000), 0.02492, 1e-12);
  EXPECT_NEAR(AskVelmoraCost::inr(0, 0, 400), 0.009968, 1e-12);
}

// A state in the given phase with a manifest for 1.0.5. Without notes the manifest's text is
// empty, which lets a test see the strip's own wording.
AppUpdateState stateFor(UpdatePhase phase, QString notes = {}) {
  AppUpdateState s;
  s.phase = phase;
  UpdateManifest m;
  m.version = QStringLiteral("1.0.5");
  m.notes = std::move(notes);
  s.manifest = m;
  return s;
}

// Checks the pure step from state to strip: title, message, buttons and progress for each phase,
// without a page.
TEST(UpdateBar, ByPhase) {
  using update_banner::barFor;
  EXPECT_FALSE(barFor(AppUpdateState()).shown);
  // A phase alone is not enough. Without a manifest there is no version to name, so the strip
  // stays hidden.
  AppUpdateState noManifest = stateFor(UpdatePhase::available);
  noManifest.manifest.reset();
  EXPECT_FALSE(barFor(noManifest).shown);

  // The notes become the message with the blanks around them trimmed.
  auto bar = barFor(stateFor(UpdatePhase::available, QStringLiteral("  Faster sync  ")));
  EXPECT_EQ(bar.title, QStringLiteral("Velmora 1.0.5 is available. Do you want to update?"));
  EXPECT_EQ(bar.message, QStringLiteral("Faster sync"));
  EXPECT_TRUE(bar.buttons);
  EXPECT_EQ(bar.primaryLabel, QStringLiteral("Update now"));

  // After a failed attempt the phase is still the available one; the flag alone changes the title.
  // With no notes to show, the message names the installed 1.0.4 and not the offered version.
  AppUpdateState tried = stateFor(UpdatePhase::available);
  tried.lastAttemptFailed = true;
  bar = barFor(tried);
  EXPECT_EQ(bar.title, QStringLiteral("The last update did not finish. Try again?"));
  EXPECT_EQ(bar.message, QStringLiteral("You have v1.0.4. It installs by itself — no setup to click through."));

  // No progress and a progress of 0.0 are different cases: the first shows no number and an
  // unknown bar, the second a known 0%. Percentages are rounded, so 0.375 reads 38% and 0.994
  // reads 99%.
  const struct {
    std::optional<double> progress;
    const char* title;
    bool known;
  } downloads[] = {{std::nullopt, "Downloading Velmora 1.0.5…", false},
                   {0.0, "Downloading Velmora 1.0.5… 0%", true},
                   {0.375, "Downloading Velmora 1.0.5… 38%", true},
                   {0.994, "Downloading Velmora 1.0.5… 99%", true},
                   {1.0, "Downloading Velmora 1.0.5… 100%", true}};
  for (const auto& d : downloads) {
    AppUpdateState s = stateFor(UpdatePhase::downloading);
    s.progress = d.progress;
    bar = barFor(s);
    EXPECT_EQ(bar.title, QString::fromUtf8(d.title));
    EXPECT_EQ(bar.message, QStringLiteral("You can keep working. Velmora restarts by itself when it is done."));
    EXPECT_FALSE(bar.buttons);
    EXPECT_TRUE(bar.progressShown);
    EXPECT_EQ(bar.progressKnown, d.known);
  }
  // Installing can be neither put off nor measured, so there are no buttons and no progress.
  bar = barFor(stateFor(UpdatePhase::installing));
  EXPECT_EQ(bar.title, QStringLiteral("Installing Velmora 1.0.5…"));
  EXPECT_EQ(bar.message, QStringLiteral("Velmora will close and open again in a moment."));
  EXPECT_FALSE(bar.buttons);
  EXPECT_FALSE(bar.progressShown);

  // The reason given to copyWith becomes the strip's message, while the manifest is carried over,
  // so the title can still name 1.0.5.
  AppUpdateState failed = stateFor(UpdatePhase::failed).copyWith(UpdatePhase::failed, AppUpdateService::kSyncRunning);
  bar = barFor(failed);
  EXPECT_TRUE(bar.failed);
  EXPECT_EQ(bar.title, QStringLiteral("Update to 1.0.5 did not complete"));
  EXPECT_EQ(bar.message, QStringLiteral("A sync is running. Update once it finishes."));
  EXPECT_EQ(bar.primaryLabel, QStringLiteral("Try again"));
  EXPECT_TRUE(bar.buttons);
}

class SmallViewsTest : public ::testing::Test {
 protected:
  // Must stay above the scoped preferences: those are built on this store and have to be destroyed
  // before it.
  MemoryPreferencesStore prefs;
  ScopedPreferences scopedPrefs{prefs};
};

// Shows each phase on a real page in each look, checks which parts are visible and where the page
// sits, and ends with a tap on "Later".
TEST_F(SmallViewsTest, TheUpdateStripPerPhaseAndLaterHidesIt) {
  AppUpdateService updater;  // unsupported in test runs: it never downloads
  QmlHarness h;
  h.stepAnimations();
  QObject* root = h.load(kSmallHost, {}, QSize(390, 844));
  ASSERT_NE(root, nullptr);
  // The bar is a property of the host page, and its state is a property of the bar.
  auto* state = root->property("banner").value<QObject*>()->property("bannerState").value<AppUpdateBannerState*>();
  ASSERT_NE(state, nullptr);
  state->setService(&updater);
  h.settle();
  EXPECT_TRUE(visibleNamed(h, u"appUpdateBar"_s).isEmpty()) << "idle: the page alone";

  AppUpdateState tried = stateFor(UpdatePhase::available);
  tried.lastAttemptFailed = true;
  AppUpdateState down = stateFor(UpdatePhase::downloading);
  down.progress = 0.375;
  const struct {
    const char* tag;
    AppUpdateState state;
    bool buttons;
  } phases[] = {{"available", stateFor(UpdatePhase::available, u"Faster sync and a new GST view"_s), true},
                {"tried", tried, true},
                {"downloading", down, false},
                {"installing", stateFor(UpdatePhase::installing), false},
                {"failed", stateFor(UpdatePhase::failed).copyWith(UpdatePhase::failed, AppUpdateService::kNoNetwork), true}};
  for (const auto& [dark, size, scale] : themeLooks()) {
    LookScope look(dark, scale);
    // One page is kept for all the looks, so the window and the root item are both given the new
    // size.
    h.window()->resize(size);
    if (auto* item = qobject_cast<QQuickItem*>(root)) item->setSize(size);
    for (const auto& p : phases) {
      SCOPED_TRACE(p.tag);
      // Puts the state straight into the strip. The service takes no part, so no phase has to be
      // reached by a real update.
      state->show(p.state);
      h.settle(150);
      ASSERT_EQ(visibleNamed(h, u"appUpdateBar"_s).size(), 1);
      // The wording is tested in the phase test above; here it matters that the text on screen is
      // the one worked out for this state.
      EXPECT_EQ(textOf(h, u"appUpdateTitle"_s), update_banner::barFor(p.state).title);
      EXPECT_EQ(!visibleNamed(h, u"appUpdateLater"_s).isEmpty(), p.buttons);
      EXPECT_EQ(!visibleNamed(h, u"appUpdateProgress"_s).isEmpty(), p.state.phase == UpdatePhase::downloading);
      // The page sits below the strip, never under it.
      const auto bar = visibleNamed(h, u"appUpdateBar"_s).first();
      const auto page = visibleNamed(h, u"appUpdateContent"_s).first();
      // Half a pixel of room for edges that land between whole pixels.
      EXPECT_GE(sceneRect(page).top(), sceneRect(bar).bottom() - 0.5);
      h.savePng(QStringLiteral("update_bar_%1_%2_%3x%4%5")
                    .arg(QString::fromLatin1(p.tag), dark ? u"dark"_s : u"light"_s)
                    .arg(size.width())
                    .arg(size.height())
                    .arg(scale > 1 ? u"_x1.3"_s : QString()));
    }
  }
  // "Later": the service forgets the offer for this run, and the strip goes.
  state->show(stateFor(UpdatePhase::available));
  h.settle();
  // The tap is the only thing that can take the strip away here, since the state shown just before
  // would otherwise stay.
  tapItem(visibleNamed(h, u"appUpdateLater"_s).first());
  EXPECT_TRUE(waitUntil([&] { return visibleNamed(h, u"appUpdateBar"_s).isEmpty(); }));
  EXPECT_EQ(updater.state().phase, UpdatePhase::idle);
}

// The bar over a pushed page: a long title wraps to a second line and the bar grows with it, at the phone's
// width and the largest text size, instead of being cut; longer still, it elides with the whole title as
// its accessible name.
TEST_F(SmallViewsTest, APageBarTitleWrapsRatherThanBeingCut) {
  // Holds the small host page written below. The folder is removed with this object, so it has to
  // live until the last load.
  QTemporaryDir dir;
  QFile f(dir.filePath(u"BarHost.qml"_s));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("import QtQuick\nimport Velmora\nRectangle {\n  color: AppColors.background\n  property string title\n"
          "  PageBar { objectName: \"bar\"; width: parent.width; title: parent.title }\n}\n");
  // Closed before the first load, so the whole text is on disk when the engine reads the file.
  f.close();
  const QString titles[] = {u"Bills behind payment habit"_s, u"Expenses and sales growth"_s, u"Sales"_s};
  for (const double scale : {1.0, 1.3})
    for (const bool dark : {false, true})
      for (const QSize size : {QSize(390, 200), QSize(1280, 200)}) {
        SCOPED_TRACE(testing::Message() << scale << (dark ? " dark " : " light ") << size.width());
        // Brightness and text scale are set on the app's shared objects here, so they stay as set
        // until the end of the test changes them back.
        AppBrightness::instance().set(dark ? AppBrightness::Brightness::Dark : AppBrightness::Brightness::Light);
        run(FontScaleNotifier::instance().setScale(scale));
        for (const QString& title : titles) {
          QmlHarness h;
          h.stepAnimations();
          ASSERT_NE(h.load(QUrl::fromLocalFile(f.fileName()), {{u"title"_s, title}}, size), nullptr);
          h.settleLayout();
          auto* bar = qobject_cast<QQuickItem*>(h.find(u"bar"_s));
          auto* text = qobject_cast<QQuickItem*>(h.find(u"pageBarTitle"_s));
          ASSERT_TRUE(bar && text);
          // Not cut and not spilling over: a title could pass the first check by wrapping to a
          // line that hangs out below the bar.
          EXPECT_FALSE(text->property("truncated").toBool()) << title.toStdString();
          EXPECT_LE(text->y() + text->height(), bar->height()) << title.toStdString() << ": inside the bar";
          // One picture for each look, of the first title only, while the checks run for all three
          // titles.
          if (title == titles[0])
            h.savePng(u"page_bar_%1_%2_%3"_s.arg(size.width()).arg(scale, 0, 'f', 1).arg(dark ? u"dark"_s : u"light"_s));
        }
      }
  // The loops end with dark colours and a scale of 1.3, and both still apply here, so the longest
  // title is tried at phone width with the largest text.
  QmlHarness h;
  h.stepAnimations();
  const QString longest = QString(u"Payments from customers that came after the due date of their bills, by customer"_s);
  ASSERT_NE(h.load(QUrl::fromLocalFile(f.fileName()), {{u"title"_s, longest}}, QSize(390, 200)), nullptr);
  h.settleLayout();
  auto* text = qobject_cast<QQuickItem*>(h.find(u"pageBarTitle"_s));
  ASSERT_NE(text, nullptr);
  // The title stops at two lines and elides the rest, so the full text must be available in
  // another way.
  EXPECT_EQ(text->property("lineCount").toInt(), 2);
  QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(text);
  ASSERT_NE(spoken, nullptr);
  EXPECT_EQ(spoken->text(QAccessible::Name), longest) << "the whole title stays reachable";
  // Puts the shared look back to light and normal size, so the tests that follow do not start with
  // this one's.
  AppBrightness::instance().set(AppBrightness::Brightness::Light);
  run(FontScaleNotifier::instance().setScale(1.0));
}

TEST_F(SmallViewsTest, ATapOutsideAFocusedFieldDropsItsFocusAndStillLands) {
  QmlHarness h;
  h.stepAnimations();
  QObject* root = h.load(kSmallHost, {}, QSize(390, 844));
  ASSERT_NE(root, nullptr);
  // An item has active focus only in an active window, so without this the focus checks could wait
  // in vain.
  h.window()->requestActivate();
  h.settle();
  QQuickItem* field = visibleNamed(h, u"probeField"_s).first();
  QQuickItem* button = visibleNamed(h, u"probeButton"_s).first();
  tapItem(field);
  ASSERT_TRUE(waitUntil([&] { return field->hasActiveFocus(); }));
  // A tap inside the field keeps it.
  tapAt(h.window(), field->mapToScene(QPointF(field->width() - 8, field->height() / 2)));
  h.settle();
  // The tap landed 8 pixels from the field's right edge, which still counts as inside.
  EXPECT_TRUE(field->hasActiveFocus());
  // A tap on the button: the button gets it, and the field's focus goes.
  tapItem(button);
  EXPECT_TRUE(waitUntil([&] { return !field->hasActiveFocus(); }));
  // Exactly one press: the tap that takes the focus away is neither swallowed nor delivered twice.
  EXPECT_EQ(root->property("pressed").toInt(), 1) << "the tap still reached its target";
  // A tap on empty page too.
  tapItem(field);
  ASSERT_TRUE(waitUntil([&] { return field->hasActiveFocus(); }));
  // A point low on the 390 by 844 page with no control under it, so nothing else there can take
  // the focus.
  tapAt(h.window(), QPointF(200, 700));
  EXPECT_TRUE(waitUntil([&] { return !field->hasActiveFocus(); }));
}

// Checks the empty state with its button and then, on the same page, after the action has been
// taken away.
TEST_F(SmallViewsTest, TheEmptyStateWithAndWithoutItsAction) {
  for (const QSize size : {QSize(390, 844), QSize(1280, 800)})
    for (const double scale : {1.0, 1.3}) {
      LookScope look(false, scale);
      QmlHarness h;
      h.stepAnimations();
      QObject* root = h.load(kEmptyHost, {}, size);
      ASSERT_NE(root, nullptr);
      h.settle();
      EXPECT_EQ(textOf(h, u"emptyStateTitle"_s), QStringLiteral("Local data is unreadable"));
      ASSERT_EQ(visibleNamed(h, u"emptyStateAction"_s).size(), 1);
      h.savePng(QStringLiteral("unreadable_data_%1x%2%3").arg(size.width()).arg(size.height()).arg(scale > 1 ? u"_x1.3"_s : QString()));
      tapItem(visibleNamed(h, u"emptyStateAction"_s).first());
      EXPECT_EQ(root->property("acted").toInt(), 1);
      // Switched off while the page is showing, so the button has to follow the property and not
      // just its value at loading.
      root->setProperty("withAction", false);
      h.settle();
      EXPECT_TRUE(visibleNamed(h, u"emptyStateAction"_s).isEmpty()) << "no action: no button";
    }
}

class SyncOnlyTest : public SmallViewsTest {
 protected:
  // The test's membership; the sign-out, the login and the picker counted.
  class CountingSyncOnlyServices final : public SyncOnlyPhoneServices {
   public:
    explicit CountingSyncOnlyServices(SyncOnlyTest& test) : test_(test) {}
    std::optional<AccountMembership> membership() override { return test_.membership; }
    // Counts first and waits afterwards, so the count shows that the sign-out has begun even while
    // it is still running. The 30 ms give a test time to change the screen in between.
    QCoro::Task<void> logout() override {
      ++test_.logouts;
      if (test_.slowLogout) co_await QCoro::sleepFor(std::chrono::milliseconds(30));
    }
    void openLogin() override { ++test_.logins; }
    void openWorkspacePicker() override { ++test_.pickers; }

   private:
    SyncOnlyTest& test_;
  };
  // The services are registered for the whole process, which is how a screen loaded from QML finds
  // them.
  SyncOnlyTest() : services(std::make_shared<CountingSyncOnlyServices>(*this)) { registerSyncOnlyPhoneServices(services); }
  // Taken out again because the services hold a reference to this test, which is about to go.
  ~SyncOnlyTest() override { registerSyncOnlyPhoneServices(nullptr); }

  SyncOnlyPhoneServicesPtr services;
  std::optional<AccountMembership> membership;
  int logouts = 0, logins = 0, pickers = 0;
  bool slowLogout = false;
};

TEST_F(SyncOnlyTest, KickerSignOutAndSwitch) {
  // The name is trimmed and put in capitals. No membership, or a name of blanks only, gives "THIS
  // WORKSPACE" instead of an empty start.
  EXPECT_EQ(sync_only_phone::kicker(std::nullopt), QStringLiteral("THIS WORKSPACE · YOU ARE DATA OPERATOR"));
  EXPECT_EQ(sync_only_phone::kicker(AccountMembership(u"ws-1"_s, u"  Sharma Traders "_s)),
            QStringLiteral("SHARMA TRADERS · YOU ARE DATA OPERATOR"));
  EXPECT_EQ(sync_only_phone::kicker(AccountMembership(u"ws-1"_s, u"   "_s)),
            QStringLiteral("THIS WORKSPACE · YOU ARE DATA OPERATOR"));

  // Set before any screen loads. The services read it from the test each time they are asked, so
  // it is not copied when they are made.
  membership = AccountMembership(u"ws-1"_s, u"Sharma Traders"_s, u"clerk@example.com"_s, u"data_operator"_s);
  for (const auto& [dark, size, scale] : themeLooks()) {
    LookScope look(dark, scale);
    QmlHarness h;
    h.stepAnimations();
    QObject* root = h.load(kSyncOnly, {}, size);
    ASSERT_NE(root, nullptr);
    h.settle(100);
    EXPECT_EQ(textOf(h, u"wsPageEyebrow"_s), QStringLiteral("SHARMA TRADERS · YOU ARE DATA OPERATOR"));
    EXPECT_EQ(textOf(h, u"wsPageTitle"_s), QStringLiteral("Your work is on the PC"));
    h.savePng(QStringLiteral("sync_only_phone_%1_%2x%3%4")
                  .arg(dark ? u"dark"_s : u"light"_s)
                  .arg(size.width())
                  .arg(size.height())
                  .arg(scale > 1 ? u"_x1.3"_s : QString()));
  }
  QmlHarness h;
  h.stepAnimations();
  QObject* root = h.load(kSyncOnly, {}, QSize(390, 844));
  ASSERT_NE(root, nullptr);
  h.settle(100);
  auto* state = root->property("screenState").value<SyncOnlyPhoneScreenState*>();
  EXPECT_EQ(state->kicker(), QStringLiteral("SHARMA TRADERS · YOU ARE DATA OPERATOR"));
  EXPECT_EQ(state->email(), QStringLiteral("clerk@example.com"));
  ASSERT_FALSE(visibleNamed(h, u"switchWorkspaceButton"_s).isEmpty());
  tapItem(visibleNamed(h, u"switchWorkspaceButton"_s).first());
  // The count rises within the tap, so no waiting is needed. Opening the login comes after the
  // sign-out, which is why the check below waits.
  EXPECT_EQ(pickers, 1);
  tapItem(visibleNamed(h, u"syncOnlySignOut"_s).first());
  EXPECT_TRUE(waitUntil([&] { return logins == 1; }));
  EXPECT_EQ(logouts, 1);

  // A screen closed while the sign-out ran does not move anything.
  slowLogout = true;
  // A screen state without a page, driven by hand, so that the moment it closes can be set
  // exactly.
  SyncOnlyPhoneScreenState gone;
  gone.setServices(services);
  gone.start();
  // A QCoro task starts at once and runs to its first wait. When this returns, the sign-out has
  // been counted and is inside its 30 ms pause.
  auto leaving = gone.signOutFlow();
  // The screen goes while the sign-out is pausing, and only then is the flow run to its end.
  gone.setShown(false);
  run(std::move(leaving));
  EXPECT_EQ(logouts, 2);
  // The second sign-out did happen, but the login count stays at the one from the page above: a
  // closed screen no longer navigates.
  EXPECT_EQ(logins, 1);
}

}  // namespace small_views_test
