// The sync progress strip: its sentence and tone for every state of the published background-sync status,
// and the strip itself following the one shared service, from nothing shown to running, its outcome and
// its dismissal.
#include "services/sync/background_sync_service.h"
#include "tests/account_screens/kit_taps.h"
#include "tests/account_screens/screen_items.h"
#include "tests/support/qml_harness.h"
#include "kits/sync_strip/sync_progress_strip.h"
#include "kits/base/app_colors.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <gtest/gtest.h>
#include <cmath>

namespace sync_strip_test {

// Checks the strip at two levels: syncStripTone and syncStripLine on hand-built statuses like the
// one made here, then the loaded QML item driven by the shared service. The view tests report a
// start, progress and an end to the service, let the harness settle, and read text, colour and
// geometry back from named items. The service is a single shared object, so what one test leaves
// behind would reach the next, and the fixture resets it on both sides. Progress is a fraction
// from 0 to 1, not a number out of 100.
BackgroundSyncStatus running(const QString& name, double fraction) {
  BackgroundSyncStatus s;
  s.running = true;
  s.companyName = name;
  s.percent = fraction;
  return s;
}

// The cases sit on both sides of the boundaries at 0.15, 0.45 and 0.75: 0.149 still reads as
// getting ready, while 0.15 already reads as bringing the data across.
TEST(SyncStripLine, RunningPhaseFollowsOnlyTheFractionAndEachBoundaryTakesTheLaterPhase) {
  struct Case {
    double fraction;
    const char* phase;
  } const cases[] = {
      {0.0, "Getting your books ready\u2026"},  {0.14, "Getting your books ready\u2026"},
      {0.149, "Getting your books ready\u2026"}, {0.15, "Bringing your data across\u2026"},
      {0.44, "Bringing your data across\u2026"}, {0.45, "Organising the records\u2026"},
      {0.7499, "Organising the records\u2026"},  {0.75, "Almost there\u2026"},
      {0.95, "Finishing up\u2026"},              {1.0, "Finishing up\u2026"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fraction);
    // The phases hold an ellipsis outside ASCII, so they are decoded as UTF-8; reading them as
    // Latin-1 would turn it into several characters.
    const QString phase = QString::fromUtf8(c.phase);
    // Blanks around the name are trimmed before it goes into the sentence.
    EXPECT_EQ(syncStripLine(running(QStringLiteral("  Shree Traders "), c.fraction), false, false),
              QStringLiteral("Syncing Shree Traders \u2014 ") + phase);
    // A name of blanks alone counts as no name, and the sentence drops it together with its space.
    EXPECT_EQ(syncStripLine(running(QStringLiteral("   "), c.fraction), false, false),
              QStringLiteral("Syncing \u2014 ") + phase);
  }
}

// An error outranks the running flag, running and completed pick the other two tones, and a status
// with none of them has no tone at all.
TEST(SyncStripLine, ToneAndSentenceOfEveryOutcome) {
  BackgroundSyncStatus failedNamed = running(QStringLiteral(" Shree Traders"), 0.4);
  failedNamed.running = false;
  failedNamed.error = QStringLiteral("Couldn\u2019t sync your data. Tally stopped answering.");
  // Copied after the error is set, so the pair differs in the name alone.
  BackgroundSyncStatus failedBare = failedNamed;
  failedBare.companyName.clear();
  BackgroundSyncStatus doneNamed = running(QStringLiteral("Shree Traders  "), 1.0);
  doneNamed.running = false;
  doneNamed.completed = true;
  BackgroundSyncStatus doneBare = doneNamed;
  // One blank instead of an empty string: the name has to be trimmed before it is tested for being
  // empty.
  doneBare.companyName = QStringLiteral(" ");
  // A failure that arrives while a flag still says running reads as the failure.
  BackgroundSyncStatus failedRunning = running(QStringLiteral("A"), 0.2);
  failedRunning.error = QStringLiteral("Stopped.");

  struct Case {
    const char* name;
    BackgroundSyncStatus status;
    std::optional<SyncStripTone> tone;
    const char* line;
  } const cases[] = {
      {"before any sync", BackgroundSyncStatus{}, std::nullopt, ""},
      {"failed, named", failedNamed, SyncStripTone::Failed,
       "Sync stopped for Shree Traders \u2014 Couldn\u2019t sync your data. Tally stopped answering."},
      {"failed, no name", failedBare, SyncStripTone::Failed,
       "Sync stopped \u2014 Couldn\u2019t sync your data. Tally stopped answering."},
      {"failed while flagged running", failedRunning, SyncStripTone::Failed, "Sync stopped for A \u2014 Stopped."},
      {"done, named", doneNamed, SyncStripTone::Done, "Shree Traders is up to date"},
      {"done, no name", doneBare, SyncStripTone::Done, "Sync finished"},
      {"running", running(QStringLiteral("B"), 0.5), SyncStripTone::Running, "Syncing B \u2014 Organising the records\u2026"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto tone = syncStripTone(c.status);
    // Comparing the optionals also covers the status without a tone, where both sides must be
    // empty.
    EXPECT_EQ(tone, c.tone);
    // Without a tone there is no sentence to ask for, so the empty line of that case is not
    // compared.
    if (!tone) continue;
    // The two flags are failed and done, in that order; with both false the function words the
    // running sentence, as in the phase test above.
    EXPECT_EQ(syncStripLine(c.status, tone == SyncStripTone::Failed, tone == SyncStripTone::Done),
              QString::fromUtf8(c.line));
  }
  // The colours are written as 0xAARRGGBB, so the leading FF is full opacity. A failure uses the
  // same red for its marks and its sentence.
  EXPECT_EQ(syncStripLook(SyncStripTone::Failed).accent, QColor::fromRgba(0xFFEF4444u));
  EXPECT_EQ(syncStripLook(SyncStripTone::Failed).lineInk, QColor::fromRgba(0xFFEF4444u));
  EXPECT_EQ(syncStripLook(SyncStripTone::Done).background, QColor::fromRgba(0xFFE7F7EEu));
  EXPECT_EQ(syncStripLook(SyncStripTone::Running).lineInk, QColor::fromRgba(0xFF0E3F86u));
}

const QUrl kStrip(QStringLiteral("qrc:/Velmora/SyncStrip/SyncProgressStrip.qml"));

// The shared service starts each test with nothing to report.
class SyncStripView : public ::testing::Test {
 protected:
  void SetUp() override { reset(); }
  void TearDown() override { reset(); }
  // The order matters: a dismissal has no effect while a sync runs, so a running one is ended
  // first. That end leaves an outcome behind, which acknowledge() then clears.
  static void reset() {
    BackgroundSyncService& s = BackgroundSyncService::instance();
    if (s.isRunning()) s.reportExternalEnd();
    s.acknowledge();
  }
  // A reference to the one shared object, so what a test reports here is what the loaded strip
  // shows.
  BackgroundSyncService& service = BackgroundSyncService::instance();
};

// One strip stays loaded through the whole sequence, so each step also checks that it updates in
// place: hidden, running at 14% and 75%, done, closed, failed, then running again. settle() comes
// before each round of reads so that bindings and layout have caught up with the service.
TEST_F(SyncStripView, FollowsTheSharedServiceFromNothingToRunningToItsOutcomeAndAway) {
  QmlHarness h;
  // (The harness sizes the root to its window: the strip's own height is its implicit height.)
  QObject* root = h.load(kStrip, {}, QSize(1000, 200));
  ASSERT_NE(root, nullptr) << h.warnings().join('\n').toStdString();
  auto* strip = qobject_cast<QQuickItem*>(root);
  strip->setWidth(1000);
  h.settle();
  EXPECT_FALSE(strip->isVisible());
  // The implicit height is what a surrounding layout would reserve, so it is checked besides
  // visibility: a hidden item can still report a height.
  EXPECT_EQ(strip->implicitHeight(), 0) << "no strip and no empty space before any sync";

  service.reportExternalStart(QStringLiteral("Shree Traders"), QStringLiteral("g-1"));
  service.reportExternalProgress(0.14);
  h.settle();
  EXPECT_TRUE(strip->isVisible());
  EXPECT_GT(strip->implicitHeight(), 0);
  EXPECT_EQ(textNamed(root, QStringLiteral("syncStripLine")),
            QStringLiteral("Syncing Shree Traders \u2014 Getting your books ready\u2026"));
  EXPECT_EQ(textNamed(root, QStringLiteral("syncStripPercent")), QStringLiteral("14%"));
  EXPECT_TRUE(visibleNamed(root, QStringLiteral("syncStripSpinner")));
  EXPECT_FALSE(visibleNamed(root, QStringLiteral("syncStripClose")));
  QQuickItem* bar = itemsNamed(root, QStringLiteral("syncStripBar")).value(0);
  // value(0) gives a null pointer when nothing has that name, so a missing item stops at the
  // assertion below and is never dereferenced.
  QQuickItem* fill = itemsNamed(root, QStringLiteral("syncStripBarFill")).value(0);
  ASSERT_TRUE(bar && fill);
  EXPECT_TRUE(bar->isVisible());
  // The fill is a share of the track's own width, here 0.14 of it, with half a pixel allowed for
  // rounding.
  EXPECT_NEAR(fill->width(), 0.14 * bar->width(), 0.5);
  EXPECT_EQ(root->property("color").value<QColor>(), QColor::fromRgba(0xFFE8F1FDu));

  // There is no close control while it runs, and dismissing then does nothing.
  QMetaObject::invokeMethod(root->property("stripState").value<QObject*>(), "acknowledge");
  h.settle();
  EXPECT_TRUE(strip->isVisible());

  service.reportExternalProgress(0.75);
  h.settle();
  EXPECT_EQ(textNamed(root, QStringLiteral("syncStripLine")), QStringLiteral("Syncing Shree Traders \u2014 Almost there\u2026"));
  EXPECT_EQ(textNamed(root, QStringLiteral("syncStripPercent")), QStringLiteral("75%"));

  // An end without a text means success; the same call with a text, further down, is a failure.
  service.reportExternalEnd();
  h.settle();
  EXPECT_EQ(textNamed(root, QStringLiteral("syncStripLine")), QStringLiteral("Shree Traders is up to date"));
  EXPECT_EQ(root->property("color").value<QColor>(), QColor::fromRgba(0xFFE7F7EEu));
  EXPECT_FALSE(visibleNamed(root, QStringLiteral("syncStripBar")));
  EXPECT_FALSE(visibleNamed(root, QStringLiteral("syncStripPercent")));
  // An assertion and not an expectation, because the next step taps this control.
  ASSERT_TRUE(visibleNamed(root, QStringLiteral("syncStripClose")));
  tapItem(itemsNamed(root, QStringLiteral("syncStripCloseTap")).value(0));
  h.settle();
  EXPECT_FALSE(strip->isVisible());
  EXPECT_EQ(strip->implicitHeight(), 0);
  EXPECT_FALSE(syncStripTone(service.status()).has_value()) << "the close control acknowledged the outcome";

  // A failure without a name, in red, with its close control and no bar; a new sync replaces it at once.
  service.reportExternalStart(QString(), QString());
  // With no company name the sentence loses its "for" part, and the reported text follows the dash
  // unchanged.
  service.reportExternalEnd(QStringLiteral("Couldn\u2019t sync your data. The cloud did not answer."));
  h.settle();
  EXPECT_EQ(textNamed(root, QStringLiteral("syncStripLine")),
            QStringLiteral("Sync stopped \u2014 Couldn\u2019t sync your data. The cloud did not answer."));
  EXPECT_EQ(itemsNamed(root, QStringLiteral("syncStripLine")).value(0)->property("color").value<QColor>(),
            QColor::fromRgba(0xFFEF4444u));
  EXPECT_EQ(itemsNamed(root, QStringLiteral("syncStripIcon")).value(0)->property("name").toString(),
            QStringLiteral("error-outline"));
  EXPECT_TRUE(visibleNamed(root, QStringLiteral("syncStripClose")));
  EXPECT_FALSE(visibleNamed(root, QStringLiteral("syncStripBar")));
  // The failure is not acknowledged first: a new start alone has to clear the error, and with no
  // progress reported yet the sentence is back at the first phase.
  service.reportExternalStart(QStringLiteral("Beta"), QStringLiteral("g-2"));
  h.settle();
  EXPECT_EQ(textNamed(root, QStringLiteral("syncStripLine")), QStringLiteral("Syncing Beta \u2014 Getting your books ready\u2026"));
}

// The three tones at the desktop widths and both text scales: one line, nothing cut but the sentence's own
// ellipsis, the trailing percentage or close control inside the strip and clear of the sentence.
TEST_F(SyncStripView, ThreeTonesAtDesktopWidthsAndLargeText) {
  // A name this long makes the sentence compete with the trailing item for room, most of all at
  // width 1000 with the larger text.
  const QString longName = QStringLiteral("Shree Ganesh Trading Company of Western India Private Limited");
  // 3 tones by 2 widths by 2 text scales make 12 rounds, each with a harness and a strip of its
  // own.
  for (const char* tone : {"running", "done", "failed"})
    for (const int width : {1000, 1440})
      for (const double scale : {1.0, 1.3}) {
        SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(QLatin1String(tone)).arg(width).arg(scale).toStdString());
        // The fixture resets once per test, not once per round, and the round before has left a
        // running sync or an outcome in the shared service.
        reset();
        service.reportExternalStart(longName, QStringLiteral("g-9"));
        service.reportExternalProgress(0.45);
        // Each tone grows from the same start and progress: no end leaves it running, an end
        // without a text makes it done, and an end with one makes it failed.
        if (QLatin1String(tone) == QLatin1String("done")) service.reportExternalEnd();
        if (QLatin1String(tone) == QLatin1String("failed"))
          service.reportExternalEnd(QStringLiteral("Couldn\u2019t sync your data. Tally stopped answering."));
        // Set before the strip is loaded, so it is laid out at this text scale from the start.
        LookScope look(false, scale);
        QmlHarness h;
        QObject* root = h.load(kStrip, {{QStringLiteral("width"), width}}, QSize(width, 80));
        ASSERT_NE(root, nullptr) << h.warnings().join('\n').toStdString();
        h.settle();
        auto* strip = qobject_cast<QQuickItem*>(root);
        // The window as high as the strip, so the picture shows the strip as it sits.
        h.window()->resize(width, int(std::ceil(strip->implicitHeight())));
        // The resize can lay the strip out again, so it settles once more before any position is
        // read.
        h.settle();
        EXPECT_EQ(root->property("stripState").value<QObject*>()->property("tone").toString(), QLatin1String(tone));
        QQuickItem* line = itemsNamed(root, QStringLiteral("syncStripLine")).value(0);
        // The item at the right end depends on the tone: the percentage while running, the close
        // control for both outcomes.
        QQuickItem* trail = itemsNamed(root, QLatin1String(QLatin1String(tone) == QLatin1String("running")
                                                               ? "syncStripPercent"
                                                               : "syncStripClose")).value(0);
        ASSERT_TRUE(line && trail);
        // Scene coordinates put items with different parents into one frame, so their edges can be
        // compared directly.
        const QRectF s = sceneRect(strip);
        EXPECT_TRUE(s.contains(sceneRect(line)));
        EXPECT_TRUE(s.contains(sceneRect(trail)));
        EXPECT_LT(sceneRect(line).right(), sceneRect(trail).left());
        // This catches wrapping; a sentence shortened with an ellipsis is still one line and
        // passes.
        EXPECT_EQ(line->property("lineCount").toInt(), 1);
        // The name carries tone, width and a suffix for the larger text, so rounds do not
        // overwrite each other's picture: running at 1000 and 1.3 gives
        // sync_strip_running_1000_x1.3.
        h.savePng(QStringLiteral("sync_strip_%1_%2%3").arg(QLatin1String(tone)).arg(width).arg(scale > 1 ? "_x1.3" : ""));
      }
}

// In the dark theme each tone is a dark band, its sentence and marks legible on it and its bar's track no
// white line; the strip follows a change of theme while it is shown.
TEST_F(SyncStripView, EachToneIsADarkBandInTheDarkTheme) {
  for (const char* tone : {"running", "done", "failed"}) {
    SCOPED_TRACE(tone);
    reset();
    service.reportExternalStart(QStringLiteral("Shree Traders"), QStringLiteral("g-1"));
    service.reportExternalProgress(0.45);
    if (QLatin1String(tone) == QLatin1String("done")) service.reportExternalEnd();
    if (QLatin1String(tone) == QLatin1String("failed")) service.reportExternalEnd(QStringLiteral("Tally stopped answering."));
    QmlHarness h;
    QObject* root = h.load(kStrip, {{QStringLiteral("width"), 1000}}, QSize(1000, 80));
    ASSERT_NE(root, nullptr) << h.warnings().join('\n').toStdString();
    h.settle();
    // Read before the theme changes. The strip is already loaded, so a different band afterwards
    // shows that it follows the change without being created again.
    const QColor lightBand = root->property("color").value<QColor>();
    LookScope look(true, 1.3);
    h.settle();
    const QColor band = root->property("color").value<QColor>();
    EXPECT_NE(band, lightBand);
    // QColor lightness runs from 0 to 255, so a value under 80 lies within about the darkest
    // third.
    EXPECT_LT(band.lightness(), 80) << band.name().toStdString();
    QQuickItem* line = itemsNamed(root, QStringLiteral("syncStripLine")).value(0);
    ASSERT_TRUE(line);
    // The sentence is held to a higher contrast than the accent below, since running text is
    // harder to make out than a mark.
    EXPECT_GE(AppColors::contrast(line->property("color").value<QColor>(), band), 4.5);
    const QObject* state = root->property("stripState").value<QObject*>();
    EXPECT_GE(AppColors::contrast(state->property("accent").value<QColor>(), band), 3.0);
    // Taken from the state object and not from the bar, so it can be checked for done and failed
    // too, where no bar is shown.
    EXPECT_LT(state->property("track").value<QColor>().lightness(), 128);
    h.savePng(QStringLiteral("sync_strip_%1_dark").arg(QLatin1String(tone)));
  }
}

}  // namespace sync_strip_test
