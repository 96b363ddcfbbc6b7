// The company preflight sheet as drawn, opened through the dialog host over a bare page: a card in every
// state (waiting with its steps shown, loaded by the re-poll, failed, skipped, loading) against the Tally
// stand-in on a simulated Windows PC, in windows 1000 and 1440 wide, light and dark, at text scale 1.0 and
// 1.3; then the load ends, the rest are skipped and "Write to Tally" answers. Closing and dismissing too.
#include "core/clock.h"
#include "platform/preferences_store.h"
#include "kits/base/dialog_host.h"
#include "standins/tally/tally_standin.h"
#include "tests/account_screens/kit_taps.h"
#include "tests/account_screens/screen_items.h"
#include "tests/support/qml_harness.h"
#include "tests/support/simulated_windows.h"
#include "tests/support/test_support.h"
#include "tests/support/text_contrast.h"
#include "utils/app_config.h"
#include "preflight_support.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <algorithm>
#include <gtest/gtest.h>

namespace company_preflight_view_test {

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using preflight_test::ManualBeat;
using preflight_test::waitUntil;
using S = PreflightRowState;

const QUrl kHost = QUrl::fromLocalFile(QStringLiteral(VELMORA_DESKTOP_SCREENS_TEST_DIR "/DialogHost.qml"));
const QString kSahyadri = u"Sahyadri Trading & Co."_s;
// A target's index here is also its row in rowList() and, written as text, the id that skip() and
// runAutoLoad() take: "3" is Malabar Spices. The first name is long so that the two-line limit and
// the gap before the badge are put to use.
const QStringList kTargets = {u"Konkan Mills and Textile Processing Works of Ichalkaranji Private Limited"_s,
                              u"Patil Exports"_s, u"Deccan Agro"_s, u"Malabar Spices"_s, u"Nashik Grapes"_s};

class PreflightSheetView : public ::testing::Test, public SimulatedHost {
 protected:
  PreflightSheetView() : tally(tally_standin::booksNamed(71, kSahyadri.toStdString())) {
    // Every company gets a number of its own: 71 for Sahyadri, then 72 to 76 for the targets, so
    // Nashik at index 4 gets 76.
    for (int i = 0; i < kTargets.size(); ++i)
      tally.addCompany(tally_standin::booksNamed(72 + i, kTargets[i].toStdString()), false);
    EXPECT_TRUE(tally.start());
    prefs.setValue(AppConfig::kTallyUrlKey, tally.url());
    testing_support::run(AppConfig::load());
    windows.onKeys = [this](const QString& keys) {
      if (keys == u"{ENTER}"_s) tally.openCompany(windows.clipboard);
    };
  }
  ~PreflightSheetView() override {
    prefs.remove(AppConfig::kTallyUrlKey);
    testing_support::run(AppConfig::load());
  }
  // The name must be one the constructor added, because the books found for it are dereferenced
  // directly. The guid comes from those books, so it matches what Tally reports for the company.
  TargetCompany target(const QString& name) const {
    return {QString::fromStdString(tally.booksOf(name)->company.guid), name};
  }
  CompanyPreflightServices services() {
    CompanyPreflightServices s;
    // Keeps a plain pointer to the beat while the owner passed in becomes its Qt parent. The beat
    // therefore lives as long as that owner, and the pointer is good for no longer.
    s.makeBeat = [this](QObject* owner) { return beat = new ManualBeat(owner); };
    return s;
  }
  // Gives null until a sheet has asked for its beat, and also when the beat's parent is of another
  // type. Callers wait for the title first.
  CompanyPreflightSheetState* sheetState() const {
    return beat ? qobject_cast<CompanyPreflightSheetState*>(beat->parent()) : nullptr;
  }
  // The visible items of that name, top to bottom.
  static QList<QQuickItem*> shown(QQuickItem* root, const QString& name) {
    QList<QQuickItem*> out;
    for (QQuickItem* item : itemsNamed(root, name))
      if (item->isVisible()) out << item;
    // Sorting by the top edge makes value(0) the uppermost card's item and lets two lists, such as
    // names and badges, be paired by index.
    std::sort(out.begin(), out.end(),
              [](QQuickItem* a, QQuickItem* b) { return sceneRect(a).top() < sceneRect(b).top(); });
    return out;
  }
  static QStringList texts(QQuickItem* root, const QString& name) {
    QStringList out;
    for (QQuickItem* item : shown(root, name)) out << item->property("text").toString();
    return out;
  }
  // Nothing drawn outside the sheet, no name under its badge, the footer's text clear of its button.
  static void laidOut(QQuickItem* root) {
    // A failed ASSERT returns from this helper alone; the calling test carries on with its next
    // line.
    QList<QQuickItem*> panel = shown(root, u"bottomSheetPanel"_s);
    ASSERT_EQ(panel.size(), 1);
    // Half a pixel of slack on each side keeps fractional positions, which text scale 1.3 can
    // give, from counting as overflow.
    const QRectF sheet = sceneRect(panel[0]).adjusted(-0.5, -0.5, 0.5, 0.5);
    EXPECT_GE(sheet.top(), 0);
    EXPECT_LE(sheet.bottom(), root->height() + 0.5);
    for (const QString& name : {u"preflightTitle"_s, u"preflightSubtitle"_s, u"preflightClose"_s,
                                u"preflightFooterStatus"_s, u"preflightConfirm"_s})
      for (QQuickItem* item : shown(root, name))
        EXPECT_TRUE(sheet.contains(sceneRect(item))) << name.toStdString();
    // The cards scroll under the header and the footer, never past the sides.
    for (QQuickItem* card : shown(root, u"preflightCard"_s)) {
      EXPECT_GE(sceneRect(card).left(), sheet.left());
      EXPECT_LE(sceneRect(card).right(), sheet.right());
    }
    const QList<QQuickItem*> names = shown(root, u"preflightCompanyName"_s);
    const QList<QQuickItem*> badges = shown(root, u"preflightBadge"_s);
    // The loop below uses one index for both lists, so the counts must agree before it starts.
    ASSERT_EQ(names.size(), badges.size());
    for (int i = 0; i < names.size(); ++i) {
      // contentWidth is the width of the text as drawn, while the item itself may be wider. A name
      // starting at x 40 and drawn 300 wide ends at 340, so its badge must start at 339.5 or
      // later.
      EXPECT_LE(sceneRect(names[i]).left() + names[i]->property("contentWidth").toDouble(),
                sceneRect(badges[i]).left() + 0.5);
      EXPECT_LE(names[i]->property("lineCount").toInt(), 2);
    }
    for (QQuickItem* card : shown(root, u"preflightCard"_s)) {
      // Each part is measured against its own card and not the sheet, so a button that slid into
      // the neighbouring card is caught as well.
      const QRectF box = sceneRect(card).adjusted(-0.5, -0.5, 0.5, 0.5);
      for (const QString& name : {u"preflightLoad"_s, u"preflightSteps"_s, u"preflightSkip"_s, u"preflightMessage"_s,
                                  u"preflightStepText"_s, u"preflightBadge"_s})
        for (QQuickItem* item : itemsNamed(card, name))
          if (item->isVisible()) EXPECT_TRUE(box.contains(sceneRect(item))) << name.toStdString();
    }
    // This comparison has no slack: the status text must end at or before the button's left edge.
    const QRectF status = sceneRect(shown(root, u"preflightFooterStatus"_s).value(0));
    const QRectF confirm = sceneRect(shown(root, u"preflightConfirm"_s).value(0));
    EXPECT_LE(status.right(), confirm.left());
  }
  static void scrollBody(QmlHarness& h, QQuickItem* root, bool toEnd) {
    QQuickItem* body = shown(root, u"preflightBody"_s).value(0);
    ASSERT_NE(body, nullptr);
    // Sets the position directly instead of dragging. The lower bound matters when the content
    // fits: 300 of content in a body 420 high would give -120, and max() makes that 0.
    body->setProperty("contentY",
                      toEnd ? std::max(0.0, body->property("contentHeight").toDouble() - body->height()) : 0.0);
    h.settle(100);
  }

  // Members are built in this order and destroyed in reverse, so the store exists before
  // scopedPrefs refers to it and is still there when scopedPrefs goes.
  MemoryPreferencesStore prefs;
  ScopedPreferences scopedPrefs{prefs};
  tally_standin::TallyStandin tally;
  PageDialogHost host;
  ManualBeat* beat = nullptr;
};

TEST_F(PreflightSheetView, ACardInEveryStateInEveryLookThenWriteToTally) {
  for (const QSize size : {QSize(1000, 760), QSize(1440, 900)}) {
    for (const bool dark : {false, true}) {
      for (const double scale : {1.0, 1.3}) {
        SCOPED_TRACE(u"%1 %2 %3"_s.arg(size.width()).arg(dark ? "dark" : "light").arg(scale).toStdString());
        // The eight passes share one fixture, and each leaves Patil and Nashik open in Tally.
        // Without closing them here, the next pass would find them loaded from the start and its
        // count of waiting companies would be wrong.
        tally.closeAll();
        ASSERT_TRUE(tally.openCompany(kSahyadri));
        windows.typed.clear();
        runner.available = true;
        // The look is set before the harness loads the page and, being declared first, outlasts
        // it.
        LookScope look(dark, scale);
        QmlHarness h;
        h.stepAnimations();
        auto* root = qobject_cast<QQuickItem*>(h.load(kHost, {}, size));
        ASSERT_NE(root, nullptr);
        host.setPage(root);
        beat = nullptr;
        // The outer optional tells whether the sheet has answered at all; the inner one is the
        // answer, which is empty when the sheet was dismissed.
        std::optional<std::optional<PreflightOutcome>> answer;
        QList<TargetCompany> targets;
        for (const QString& name : kTargets) targets << target(name);
        // The coroutine reads its captures through the lambda object, so show has to stay alive
        // until task has finished.
        auto show = [&]() -> QCoro::Task<void> {
          auto sheet = showCompanyPreflightSheet(&host, {target(kSahyadri)}, targets, services());
          answer = co_await std::move(sheet);
        };
        auto task = show();
        QQuickItem* content = h.window()->contentItem();
        ASSERT_TRUE(waitUntil([&] { return visibleNamed(content, u"preflightTitle"_s); }));
        CompanyPreflightSheetState* state = sheetState();
        ASSERT_NE(state, nullptr);
        const QString suffix =
            u"%1_%2%3"_s.arg(dark ? "dark" : "light").arg(size.width()).arg(scale > 1 ? "_x1.3" : "");

        // Patil opened by hand and found on a beat; Deccan's load fails without automation; Malabar skipped;
        // the long-named one shows its steps; Nashik's load waits on its first pause.
        ASSERT_TRUE(tally.openCompany(kTargets[1]));
        // Opening Patil in Tally does not change its row by itself; the sheet learns of it from
        // the poll that this tick sets off.
        beat->tick();
        ASSERT_TRUE(waitUntil([&] { return state->rowList()[1].state == S::loaded; }));
        // Automation is off for Deccan's load alone. It is switched on again only after the row
        // has failed, and before Nashik's load needs it.
        runner.available = false;
        state->runAutoLoad(u"2"_s);
        ASSERT_TRUE(waitUntil([&] { return state->rowList()[2].state == S::failed; }));
        runner.available = true;
        state->skip(u"3"_s);
        // The uppermost steps button belongs to row 0, the long-named company, which the assertion
        // on showSteps confirms.
        tapItem(shown(content, u"preflightSteps"_s).value(0));
        h.settle(100);
        ASSERT_TRUE(state->rowList()[0].showSteps);
        FakeClock clock;
        // With auto-advance off, time stands still at the load's first pause, so Nashik's card
        // stays in its loading state for the whole inspection. The earlier loads ran before this
        // clock was put in place.
        clock.setAutoAdvance(false);
        ScopedClock scopedClock(clock);
        state->runAutoLoad(u"4"_s);
        ASSERT_TRUE(waitUntil([&] { return state->rowList()[4].message == u"Bringing Tally to the front…"_s; }));
        h.settle(200);

        EXPECT_EQ(textNamed(content, u"preflightSummaryText"_s), u"1 company already loaded: "_s + kSahyadri);
        EXPECT_EQ(textNamed(content, u"preflightCaption"_s),
                  u"Open these companies in Tally to post their vouchers:"_s);
        // Of five targets Patil is loaded and Malabar skipped. The long-named one, the failed
        // Deccan and the loading Nashik remain, so a failure still counts as waiting.
        EXPECT_EQ(textNamed(content, u"preflightFooterStatus"_s), u"Waiting on 3 companies…"_s);
        EXPECT_EQ(shown(content, u"preflightStepText"_s).size(), 4);
        // Nashik's load is running, so the sheet can be neither closed nor confirmed at this
        // point.
        EXPECT_FALSE(shown(content, u"preflightClose"_s).value(0)->isEnabled());
        EXPECT_FALSE(shown(content, u"preflightConfirmTap"_s).value(0)->isEnabled());
        laidOut(content);
        h.savePng(u"preflight_sheet_top_"_s + suffix);
        scrollBody(h, content, true);
        QStringList badges;
        // isVisible() stays true for a card scrolled out of view, so the badges of the upper cards
        // are in this list too. Nashik is the last row, hence the check on the end of the list.
        for (QQuickItem* pill : shown(content, u"preflightBadge"_s)) badges << pill->property("label").toString();
        EXPECT_TRUE(badges.endsWith(u"LOADING…"_s)) << badges.join(u", "_s).toStdString();
        for (const QString& b : {u"LOADED"_s, u"FAILED"_s, u"SKIPPED"_s})
          EXPECT_TRUE(badges.contains(b)) << b.toStdString();
        laidOut(content);
        h.savePng(u"preflight_sheet_end_"_s + suffix);
        for (const QString& fault : text_contrast::measure(h.window()).describe()) ADD_FAILURE() << fault.toStdString();
        // Escape does nothing while a load runs.
        pressKey(h.window(), Qt::Key_Escape);
        h.settle(100);
        EXPECT_TRUE(visibleNamed(content, u"preflightTitle"_s));

        // The load ends: Tally lists Nashik. The rest skipped, "Write to Tally" answers.
        clock.setAutoAdvance(true);
        clock.advance(600ms);
        ASSERT_TRUE(waitUntil([&] { return !state->busy(); }, 10000));
        EXPECT_EQ(state->rowList()[4].state, S::loaded);
        // The waiting row and the failed one are what still stands between the sheet and "Ready.";
        // a failed row can be skipped just as a waiting one can.
        state->skip(u"0"_s);
        state->skip(u"2"_s);
        h.settle(100);
        scrollBody(h, content, false);
        EXPECT_EQ(textNamed(content, u"preflightFooterStatus"_s), u"Ready."_s);
        tapItem(shown(content, u"preflightConfirmTap"_s).value(0));
        ASSERT_TRUE(waitUntil([&] { return answer.has_value(); }));
        ASSERT_TRUE(answer->has_value());
        // Companies to post come first: Sahyadri, loaded from the start, then rows 1 and 4. The
        // skipped ones follow in row order 0, 2, 3, although they were skipped in the order 3, 0,
        // 2. The last value is false because the sheet was confirmed, not cancelled.
        EXPECT_EQ(**answer, (PreflightOutcome{{target(kSahyadri).guid, targets[1].guid, targets[4].guid},
                                              {targets[0].guid, targets[2].guid, targets[3].guid},
                                              false}));
        EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
      }
    }
  }
}

TEST_F(PreflightSheetView, TheCloseButtonCancelsAndEscapeDismissesWithNoOutcome) {
  LookScope look(false, 1.0);
  for (const bool viaEscape : {false, true}) {
    SCOPED_TRACE(viaEscape ? "escape" : "close button");
    QmlHarness h;
    h.stepAnimations();
    auto* root = qobject_cast<QQuickItem*>(h.load(kHost, {}, QSize(1000, 760)));
    ASSERT_NE(root, nullptr);
    host.setPage(root);
    std::optional<std::optional<PreflightOutcome>> answer;
    auto show = [&]() -> QCoro::Task<void> {
      // With no company loaded beforehand the summary must be absent, and with a single target the
      // caption and the footer use the singular.
      auto sheet = showCompanyPreflightSheet(&host, {}, {target(kTargets[1])}, services());
      answer = co_await std::move(sheet);
    };
    auto task = show();
    QQuickItem* content = h.window()->contentItem();
    ASSERT_TRUE(waitUntil([&] { return visibleNamed(content, u"preflightTitle"_s); }));
    h.settle(100);
    EXPECT_EQ(textNamed(content, u"preflightCaption"_s), u"Open this company in Tally to post its vouchers:"_s);
    EXPECT_EQ(textNamed(content, u"preflightFooterStatus"_s), u"Waiting on 1 company…"_s);
    EXPECT_FALSE(visibleNamed(content, u"preflightSummary"_s));
    // A QPointer turns null if the beat is deleted with its sheet, so the checks below hold
    // whether the beat was destroyed or merely stopped.
    QPointer<ManualBeat> ticking = beat;
    if (viaEscape)
      pressKey(h.window(), Qt::Key_Escape);
    else
      tapItem(shown(content, u"preflightClose"_s).value(0));
    ASSERT_TRUE(waitUntil([&] { return answer.has_value(); }));
    // The two ways out differ for the caller: Escape gives no outcome at all, while the close
    // button gives an outcome with empty lists and the cancelled flag set.
    if (viaEscape)
      EXPECT_FALSE(answer->has_value());
    else
      EXPECT_EQ(*answer, std::optional<PreflightOutcome>(PreflightOutcome{{}, {}, true}));
    // The sheet's beat went with it: Tally is not asked again.
    EXPECT_TRUE(!ticking || !ticking->running);
    const int asked = tally.requestCount();
    // A stopped ManualBeat swallows the tick. One still running would pass it on, and the request
    // count would rise.
    if (ticking) ticking->tick();
    // 100 ms of the wall clock for a request that must not be made: a stepped settle ends once nothing moves.
    h.settleUntil([&] { return tally.requestCount() != asked; }, 100);
    EXPECT_EQ(tally.requestCount(), asked);
  }
}

}  // namespace company_preflight_view_test
