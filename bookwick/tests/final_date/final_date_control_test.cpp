// The period button and the quick period strip against the cloud stand-in: the shortcuts and their limit
// messages, late replies, the remembered key, the narrow layout, the strip's failed load and its centring,
// and a host page drawn for a person in both themes, at phone and desktop size and two text scales.
#include "kits/final_shared/final_date_control.h"
#include "kits/final_shared/final_date_selector.h"
#include "kits/final_shared/final_quick_period_strip.h"
#include "kits/base/app_brightness.h"
#include "kits/base/font_scale_notifier.h"
#include "services/api/api_cache.h"
#include "services/api/api_client.h"
#include "standins/cloud/cloud_standin.h"
#include "tests/support/answering_period_picker.h"
#include "tests/final_date/periods_cloud.h"
#include "tests/support/cloud_client_stores.h"
#include "tests/support/qml_harness.h"
#include "tests/support/qt_print.h"
#include "tests/support/test_support.h"
#include "tests/support/text_contrast.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QThread>
#include <functional>
#include <gtest/gtest.h>

namespace final_date_control_test {

using testing_support::run;

// An empty literal gives an empty QString, which compares equal to QString(), so a case table can
// write "" for no message or no limit and still be compared directly.
QString s(const char* t) { return QString::fromUtf8(t); }

// Sets the four fields the tests compare and leaves the others of FinalDateSelection at their
// defaults. The label plays no part in whether two periods count as the same, so most callers can
// leave it out.
FinalDateSelection period(const char* from, const char* to, const char* key, const char* label = "Custom range") {
  FinalDateSelection p;
  p.fromYmd = s(from);
  p.toYmd = s(to);
  p.key = s(key);
  p.label = s(label);
  return p;
}

// Runs the event loop in short slices until the condition holds, so replies and QML bindings can
// progress on this thread. The condition is tested before the clock: one that is already true
// returns without handling events, and one that turns true in the last slice still counts. A false
// result means about ms milliseconds went by, and callers assert on it before using what they
// waited for.
bool waitUntil(const std::function<bool()>& done, int ms = 3000) {
  QElapsedTimer t;
  t.start();
  while (!done()) {
    if (t.elapsed() > ms) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(2);
  }
  return true;
}

// A client of the stand-in, its day 10 June 2024, and what a screen sees of the button.
class PeriodControls : public ::testing::Test, protected CloudClientStores, protected PeriodsCloud {
 protected:
  // Bases are built in the order they are declared, so CloudClientStores is complete before
  // PeriodsCloud's constructor runs with home.path(). The body then connects the control by hand:
  // the service to ask, the callback that records what a screen would be told, and the shown
  // state.
  PeriodControls() : PeriodsCloud(home.path(), QDate(2024, 6, 10)) {
    // Each test its own India day, so the shared period service asks the stand-in afresh.
    static int day = 0;
    // The static counter lives across tests: the first runs on 1 January 2030, the next on 2
    // January, and so on. 06:00 UTC is 11:30 in India, so the India date equals the UTC date
    // written here. This clock is separate from the 10 June 2024 given to PeriodsCloud, from which
    // the expected periods follow.
    clock.setNow(QDateTime(QDate(2030, 1, 1).addDays(day++), QTime(6, 0), Qt::UTC));
    ApiClient::setInstance(client.get());
    control.setApi(api.get());
    control.setOnChanged([this](const FinalDateSelection& p) { told.push_back(p); });
    control.setShown(true);
  }
  // The destructor body runs before the base classes are destroyed, so the global pointer is
  // cleared while the client it refers to still exists. The next test's constructor sets it again.
  ~PeriodControls() override { ApiClient::setInstance(nullptr); }
  int calls() const { return standin.countFor("/v1/rpc/getFinalDatePeriods"); }

  FinalDateControlState control;
  std::vector<FinalDateSelection> told;
};

// With 10 June 2024 as today, "fy" is 20240401 to 20250331 and "lastfy" is 20230401 to 20240331.
// Each case sets the limits, runs one shortcut to its end and expects either a message or one
// period handed on, never both.
TEST_F(PeriodControls, ShortcutsAndTheirLimits) {
  struct Case {
    const char* shortcut;
    const char* earliest;
    const char* latest;
    const char* message;   // empty: applied
  };
  // Limits are inclusive: "lastfy" starting on 20230401 passes an earliest day of 20230401, and
  // "fy" ending on 20250331 passes a latest day of 20250331. In the last case both ends break a
  // limit, as 20240401 is before 20240402 and 20250331 is after 20240601, and just the start is
  // reported.
  const Case cases[] = {
      {"lastfy", "20240401", "", "That period starts before 01-Apr-2024. Use Change to choose dates."},
      {"lastfy", "20230401", "", ""},
      {"fy", "", "20241231", "That period runs past 31-Dec-2024. Use Change to choose dates."},
      {"fy", "", "20250331", ""},
      // The start is checked first.
      {"fy", "20240402", "20240601", "That period starts before 02-Apr-2024. Use Change to choose dates."},
  };
  for (const Case& c : cases) {
    told.clear();
    // Each pass begins from a period whose dates differ from both shortcuts. If the shown dates
    // already matched the shortcut, only the highlight would move, and told would stay empty even
    // for an accepted one.
    control.setSelection(period("20240512", "20240610", "d30", "Last 30 days"));
    control.setEarliestYmd(s(c.earliest));
    control.setLatestYmd(s(c.latest));
    run(control.shortcutFlow(s(c.shortcut)));
    EXPECT_FALSE(control.busy());
    EXPECT_EQ(control.message(), s(c.message)) << c.shortcut << " " << c.earliest << " " << c.latest;
    if (*c.message) {
      EXPECT_TRUE(told.empty()) << "a refused shortcut tells the screen nothing";
    } else {
      // An assertion and not an expectation, because the next lines index told[0] and must not run
      // on an empty vector.
      ASSERT_EQ(told.size(), 1u) << c.shortcut;
      EXPECT_EQ(told[0].key, s(c.shortcut));
      EXPECT_EQ(told[0].fromYmd, s(c.shortcut) == QLatin1String("fy") ? s("20240401") : s("20230401"));
    }
  }
  EXPECT_EQ(calls(), 1) << "every shortcut reads the one default periods request of the day";
}

TEST_F(PeriodControls, OnlyTheLastOfTwoQuickTapsApplies) {
  control.setSelection(period("20240512", "20240610", "d30", "Last 30 days"));
  // The fault is queued before the first tap, so the request that tap starts is held for 400 ms
  // and the second tap is made while it is still open.
  standin.queueFault(s("getFinalDatePeriods"), {cloud_standin::Fault::Slow, 400});
  // A QCoro task starts running when it is called, not when it is awaited. The first flow has
  // therefore reached its wait, and set busy, before the next line looks.
  auto first = control.shortcutFlow(s("lastfy"));
  EXPECT_TRUE(control.busy());
  auto second = control.shortcutFlow(s("fy"));
  // Both flows are run to their end before the checks. Stopping after one could miss a second
  // period handed on late, and an unfinished flow would still be working with the control.
  run(std::move(first));
  run(std::move(second));
  ASSERT_EQ(told.size(), 1u) << "the first tap's reply came under an older token";
  EXPECT_EQ(told[0].key, s("fy"));
  EXPECT_EQ(told[0].fromYmd, s("20240401"));
  EXPECT_FALSE(control.busy());
  EXPECT_EQ(control.message(), QString());

  // A Change tap while a shortcut loads owns the button from then on: the late shortcut does nothing.
  api = std::make_unique<FinalDateApi>(makeCallRoute([this](QString name, Json args) { return client->rpc(name, args); }));
  // A new service has no periods loaded, so the next shortcut must send a request and meets the
  // slow reply; the former one would answer at once. Replacing it destroyed the object the control
  // pointed to, so the control needs the new pointer before any further flow.
  control.setApi(api.get());
  told.clear();
  // Finishes at once with no value, which is how a picker closed without a choice answers.
  // pickFlow then returns while the slow shortcut is still waiting.
  struct DismissedOpener final : FinalDatePickerOpener {
    QCoro::Task<std::optional<FinalDateSelection>> open(DialogHost*, FinalDatePickerInputs) override { co_return std::nullopt; }
  };
  control.setOpener(std::make_shared<DismissedOpener>());
  standin.queueFault(s("getFinalDatePeriods"), {cloud_standin::Fault::Slow, 300});
  auto late = control.shortcutFlow(s("lastfy"));
  run(control.pickFlow(false));
  EXPECT_FALSE(control.busy()) << "Change ends the busy state at once";
  // The late reply has to arrive before told is checked. Otherwise the vector would be empty just
  // because nothing had come back yet.
  run(std::move(late));
  EXPECT_TRUE(told.empty());
  EXPECT_FALSE(control.busy());
}

// The control keeps the key it highlights apart from the selection the screen passes in. The
// custom period here has exactly the dates of "lastfy", so the shortcut changes currentKey and
// leaves the period as it was.
TEST_F(PeriodControls, SameDatesMoveOnlyTheHighlightUntilTheScreenPassesAnotherPeriod) {
  const FinalDateSelection custom = period("20230401", "20240331", "custom");
  control.setSelection(custom);
  EXPECT_FALSE(control.moreSelected()) << "a custom period highlights no shortcut";
  run(control.shortcutFlow(s("lastfy")));
  EXPECT_TRUE(told.empty()) << "the same dates under another name are not a new period";
  EXPECT_EQ(control.currentKey(), s("lastfy"));
  EXPECT_TRUE(control.lastFySelected());

  control.setSelection(custom);
  EXPECT_TRUE(control.lastFySelected()) << "the same period again keeps the remembered key";
  FinalDateSelection relabelled = custom;
  relabelled.label = s("My year");
  control.setSelection(relabelled);
  EXPECT_TRUE(control.lastFySelected()) << "only the dates and the key count";

  // The dates are unchanged and only the key goes from "custom" to "c12", which is enough to drop
  // the remembered "lastfy". A key that belongs to neither shortcut lights More periods, whereas
  // "custom" lights nothing.
  control.setSelection(period("20230401", "20240331", "c12"));
  EXPECT_EQ(control.currentKey(), s("c12")) << "another key forgets the remembered one";
  EXPECT_TRUE(control.moreSelected());
  // Puts "lastfy" back as the remembered key, so that the next selection shows it being dropped
  // because of new dates.
  run(control.shortcutFlow(s("lastfy")));
  control.setSelection(period("20240401", "20240610", "custom"));
  EXPECT_EQ(control.currentKey(), s("custom")) << "new dates forget it too";
}

TEST_F(PeriodControls, FailedLoadsAndThePicker) {
  control.setSelection(period("20240401", "20250331", "fy", "This FY"));
  standin.queueFault(s("getFinalDatePeriods"), {cloud_standin::Fault::Html502});
  run(control.shortcutFlow(s("lastfy")));
  EXPECT_EQ(control.message(), s("Periods could not load. Use Change to enter dates."));
  EXPECT_FALSE(control.busy());

  // The load succeeds this time, but the reply has no "lastfy" entry. The new service below makes
  // the control read this altered reply, and the user sees the same message as for a failed load.
  standin.periods().droppedQuick = {s("lastfy")};
  api = std::make_unique<FinalDateApi>(makeCallRoute([this](QString name, Json args) { return client->rpc(name, args); }));
  control.setApi(api.get());
  run(control.shortcutFlow(s("lastfy")));
  EXPECT_EQ(control.message(), s("Periods could not load. Use Change to enter dates.")) << "no such quick period";

  // Change and More periods open the picker with the button's period, service and limits.
  std::vector<FinalDatePickerInputs> opened;
  std::optional<FinalDateSelection> answer = period("20240101", "20240331", "lastq", "Last quarter");
  // The picker is given both the answer and the list that records its inputs. Later steps assign
  // to answer instead of installing another opener, and the picker replies with the value it holds
  // at that opening.
  control.setOpener(std::make_shared<AnsweringPeriodPicker>(answer, &opened));
  control.setEarliestYmd(s("20200401"));
  run(control.pickFlow(false));
  EXPECT_EQ(control.message(), QString()) << "Change clears the message";
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].initial.key, s("fy"));
  EXPECT_EQ(opened[0].api, api.get());
  EXPECT_EQ(opened[0].earliestYmd, std::optional<QString>(s("20200401")));
  // No latest day was set on this control, and the picker receives that as an absent value, not as
  // an empty string.
  EXPECT_FALSE(opened[0].latestYmd);
  EXPECT_FALSE(opened[0].openMorePeriods);
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0].key, s("lastq"));

  // The "lastq" answer was handed to the callback, but this test never passes it back through
  // setSelection, so the control still shows 20240401 to 20250331. The new answer has those same
  // dates, so told keeps its one entry and the key alone moves.
  answer = period("20240401", "20250331", "custom");
  run(control.pickFlow(true));
  EXPECT_TRUE(opened.back().openMorePeriods);
  EXPECT_EQ(told.size(), 1u) << "the picker's same dates only move the highlight";
  EXPECT_EQ(control.currentKey(), s("custom"));

  answer.reset();
  run(control.pickFlow(false));
  EXPECT_EQ(told.size(), 1u) << "a dismissed picker changes nothing";
}

// The strip has no service set here and so uses the shared FinalDateApi::instance(), unlike the
// fixture's button with its own api. Its moreFlow always asks for the picker's page of more
// periods.
TEST_F(PeriodControls, TheStripsMorePeriodsOpensThePickerOnItsMorePage) {
  FinalQuickPeriodStripState strip;
  std::vector<FinalDateSelection> stripTold;
  strip.setOnChanged([&](const FinalDateSelection& p) { stripTold.push_back(p); });
  strip.setSelection(period("20240601", "20240610", "thism", "This month"));
  std::vector<FinalDatePickerInputs> opened;
  std::optional<FinalDateSelection> answer = period("20230601", "20240531", "c12", "Last 12 months");
  strip.setOpener(std::make_shared<AnsweringPeriodPicker>(answer, &opened));
  strip.setShown(true);
  run(strip.moreFlow());
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_TRUE(opened[0].openMorePeriods);
  EXPECT_EQ(opened[0].api, &FinalDateApi::instance());
  EXPECT_EQ(opened[0].initial.key, s("thism"));
  ASSERT_EQ(stripTold.size(), 1u);
  EXPECT_EQ(stripTold[0].key, s("c12"));

  // A strip that went while the picker was open hands nothing on.
  strip.setShown(false);
  // The picker still answers with the same "c12" period as before, so the unchanged count comes
  // from the strip being hidden and not from a missing answer.
  run(strip.moreFlow());
  EXPECT_EQ(stripTold.size(), 1u);
}

TEST(PeriodButtonLayout, NarrowByWidthAndTextSize) {
  struct Case {
    double width;
    double scale;
    bool narrow;
  };
  // Either cause is enough. At normal text size the switch lies between 279 and 280, where 280 is
  // already wide. At 600 wide, a scale of 19/14, about 1.357, is still wide while 1.36 is narrow.
  const Case cases[] = {{279, 1.0, true}, {280, 1.0, false}, {600, 19.0 / 14, false}, {600, 1.36, true}};
  for (const Case& c : cases) EXPECT_EQ(finalDateControlNarrow(c.width, c.scale), c.narrow) << c.width << " " << c.scale;

  // The chip is centred and held to the scroll range, so the first and last end flush.
  EXPECT_DOUBLE_EQ(finalStripCentreOffset(400, 100, 300, 0, 900), 300);
  // The offset is the chip's middle minus half the viewport, held between the two scroll ends. 400
  // + 50 - 150 gives 300 and is used as it is; 16 + 40 - 150 gives -94 and becomes 0; 1100 + 45 -
  // 150 gives 995 and becomes 900.
  EXPECT_DOUBLE_EQ(finalStripCentreOffset(16, 80, 300, 0, 900), 0);
  EXPECT_DOUBLE_EQ(finalStripCentreOffset(1100, 90, 300, 0, 900), 900);
  // The upper end, -20, lies below the lower end, 0, as happens when the row is shorter than its
  // viewport. The lower end must win, or the row would be pushed out of place.
  EXPECT_DOUBLE_EQ(finalStripCentreOffset(100, 90, 300, 0, -20), 0) << "a row that cannot scroll stays put";
}

// The host page: the strip reads through the shared period service, the buttons through theirs.
class PeriodHostPage : public PeriodControls {
 protected:
  QObject* load(QSize size, QVariantMap props = {}) {
    const QUrl url = QUrl::fromLocalFile(s(VELMORA_FINAL_DATE_TEST_DIR "/PeriodHostPage.qml"));
    // Inserting into the map replaces an existing entry, so a "period" passed by a caller is
    // overwritten. Every page loaded here starts on this financial year, and tests change it
    // afterwards with setPeriod.
    props.insert(s("period"), finalSelectionToMap(period("20240401", "20250331", "fy", "This FY")));
    h.stepAnimations();
    return h.load(url, props, size);
  }
  // Searched through the drawn items too: a repeater's chips are not the page's children.
  QQuickItem* item(const char* name) const {
    // Searches level by level from the root, so the match nearest the page wins when a name occurs
    // twice. Hidden items are found too, and null means no item has the name.
    QList<QQuickItem*> stack{qobject_cast<QQuickItem*>(h.root())};
    while (!stack.isEmpty()) {
      QQuickItem* i = stack.takeFirst();
      if (i->objectName() == QLatin1String(name)) return i;
      stack << i->childItems();
    }
    return nullptr;
  }
  FinalQuickPeriodStripState* stripState() const {
    return qobject_cast<FinalQuickPeriodStripState*>(h.find(s("hostStrip"))->property("stripState").value<QObject*>());
  }
  FinalDateControlState* controlState(const char* name) const {
    return qobject_cast<FinalDateControlState*>(h.find(s(name))->property("controlState").value<QObject*>());
  }
  double contentX() const { return item("final-quick-strip")->property("contentX").toDouble(); }
  // Looks for a drawn chip instead of asking the strip's state for its choices, because the tests
  // that wait on it go on to measure or read the items themselves.
  bool chipsIn() const { return item("final-quick-strip-thism") != nullptr; }
  void setPeriod(const FinalDateSelection& p) { h.root()->setProperty("period", finalSelectionToMap(p)); }
  // The chip's left and right edges in the strip's viewport.
  std::pair<double, double> onScreen(const char* chip) const {
    QQuickItem* c = item(chip);
    // Mapping into the strip, and not into its scrolled content, takes the scroll position into
    // account. A chip at 100 in the row reads as 60 once contentX is 40.
    const QPointF at = c->mapToItem(item("final-quick-strip"), QPointF(0, 0));
    return {at.x(), at.x() + c->width()};
  }

  QmlHarness h;
};

TEST_F(PeriodHostPage, TheButtonLaysItsDatesOnTwoLinesUnder280Inside) {
  load(QSize(700, 600));
  QQuickItem* control = item("hostControl");
  // With 8 px taken at each side, 296 leaves 280 inside and gives one line, while 295 leaves 279
  // and gives two. This is the same boundary finalDateControlNarrow has at normal text size.
  for (const auto& [outer, lines] : {std::pair{296.0, 1}, std::pair{295.0, 2}}) {
    control->setWidth(outer);  // 8 px inside at each side
    h.settle();
    // Looked up again after each resize, so no pointer from the previous layout is used.
    QQuickItem* range = item("final-date-applied");
    ASSERT_NE(range, nullptr);
    EXPECT_EQ(range->property("lineCount").toInt(), lines) << outer;
    EXPECT_EQ(range->property("truncated").toBool(), false) << outer << " text " << range->width() << " of " << range->property("implicitWidth").toDouble() << " change " << item("final-date-change")->width();
    EXPECT_NE(item("final-date-change"), nullptr);
  }
}

TEST_F(PeriodHostPage, AFailedLoadLeavesOnlyMorePeriodsAndNoMessage) {
  // Queued before the page loads, since loading is what starts the requests.
  standin.queueFault(s("getFinalDatePeriods"), {cloud_standin::Fault::Html502});
  standin.queueFault(s("getFinalDatePeriods"), {cloud_standin::Fault::Html502});
  load(QSize(390, 700));
  // Both queued failures must have been used before the page is judged. The settling time after
  // the second request lets its failure reach the items.
  ASSERT_TRUE(waitUntil([&] { return calls() >= 2; }));
  h.settle(200);
  EXPECT_EQ(stripState()->choices().size(), 0u);
  EXPECT_FALSE(chipsIn());
  ASSERT_NE(item("final-quick-strip-more"), nullptr);
  EXPECT_TRUE(item("final-quick-strip-more")->isVisible());
  EXPECT_EQ(controlState("hostControl")->message(), QString());
  QList<QQuickItem*> stack{qobject_cast<QQuickItem*>(h.root())};
  while (!stack.isEmpty()) {
    QQuickItem* i = stack.takeFirst();
    stack << i->childItems();
    // Visits every visible item with a text property, wherever it sits on the page, so an error
    // line outside the strip would be caught as well.
    if (i->isVisible() && i->property("text").isValid())
      EXPECT_FALSE(i->property("text").toString().contains(s("could not"))) << i->property("text").toString().toStdString();
  }
}

TEST_F(PeriodHostPage, ThePickedChipIsCentredAndTheEndsSitFlush) {
  load(QSize(390, 700), {{s("stripInset"), 0}});
  ASSERT_TRUE(waitUntil([&] { return chipsIn(); }));
  h.settle(100);
  // This FY sits in the middle of the row: centred.
  const auto [left, right] = onScreen("final-quick-strip-fy");
  // The viewport is 390 wide with no inset, so the middle of the chip should lie at 195, within
  // one pixel.
  EXPECT_NEAR((left + right) / 2, 390 / 2.0, 1.0) << "contentX " << contentX();

  setPeriod(period("20240601", "20240610", "thism", "This month"));
  h.settle(100);
  EXPECT_DOUBLE_EQ(contentX(), 0) << "the first chip ends flush at the start";

  setPeriod(period("20240512", "20240610", "d30", "Last 30 days"));
  h.settle(100);
  QQuickItem* strip = item("final-quick-strip");
  const double maxX = strip->property("contentWidth").toDouble() - strip->width();
  // Makes sure the row really is wider than the strip. Without an overflow, the check for the far
  // end would show nothing about scrolling.
  ASSERT_GT(maxX, 0);
  EXPECT_DOUBLE_EQ(contentX(), maxX) << "the last chips end flush at the end";

  // The same dates under another key leave the row where the user put it.
  strip->setProperty("contentX", 40.0);
  // Only the key changes here. Had the strip scrolled for it, contentX would have left the 40 set
  // by hand.
  setPeriod(period("20240512", "20240610", "custom"));
  h.settle(100);
  EXPECT_DOUBLE_EQ(contentX(), 40.0);
  EXPECT_TRUE(item("final-quick-strip-d30")->property("picked").toBool()) << "picked by its dates alone";
}

// A chip is picked only when both its dates are the period's: one shared date is not enough.
TEST_F(PeriodHostPage, AChipSharingOnlyOneDateIsNotPicked) {
  load(QSize(390, 700), {{s("stripInset"), 0}});
  ASSERT_TRUE(waitUntil([&] { return chipsIn(); }));
  setPeriod(period("20240512", "20240610", "custom"));
  h.settle(50);
  ASSERT_TRUE(item("final-quick-strip-d30")->property("picked").toBool()) << "the chip's own dates";
  // Shows first that the index can find this chip, so the -1 expected below means it is no longer
  // picked and not that it was never there.
  const int d30 = stripState()->pickedIndex();
  ASSERT_GE(d30, 0);
  // The first pair keeps the start and ends a day early; the second keeps the end and starts a day
  // late. Both still carry the key "d30", so a matching key does not pick the chip either.
  for (const auto& [from, to] : {std::pair{"20240512", "20240609"}, std::pair{"20240513", "20240610"}}) {
    SCOPED_TRACE(std::string(from) + "-" + to);
    setPeriod(period(from, to, "d30", "Last 30 days"));
    h.settle(50);
    EXPECT_EQ(stripState()->pickedIndex(), -1);
    for (const FinalStripChip& chip : stripState()->chipRows()) EXPECT_FALSE(chip.picked) << chip.chipName.toStdString();
    EXPECT_FALSE(item("final-quick-strip-d30")->property("picked").toBool());
  }
}

// The shortcut matching the shown period reads as selected, whichever way the period came: the screen's own
// default (a custom period), the sheet's financial years, or the shortcut itself; another quick period of the
// same dates keeps its own highlight.
TEST_F(PeriodHostPage, ThisFyReadsSelectedWhileThisFyIsShown) {
  load(QSize(390, 700));
  FinalDateControlState* c = controlState("hostControl");
  const auto ink = [&](const char* button) {
    // Takes the colour of the first text item directly inside the button. The class is matched by
    // name because QQuickText is not a public C++ type.
    for (QQuickItem* child : item(button)->childItems())
      if (child->inherits("QQuickText")) return child->property("color").value<QColor>();
    return QColor();
  };
  struct Case {
    const char* from;
    const char* to;
    const char* key;
    bool thisFy, lastFy;
  };
  // The last case ends one day before the financial year does, so neither shortcut may light up
  // although its start matches.
  const Case cases[] = {
      {"20240401", "20250331", "custom", true, false},
      {"20240401", "20250331", "years-2025", true, false},
      {"20230401", "20240331", "years-2024", false, true},
      {"20240401", "20250331", "fy", true, false},
      {"20240401", "20250330", "custom", false, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.key) + " " + k.from + "-" + k.to);
    setPeriod(period(k.from, k.to, k.key));
    EXPECT_TRUE(waitUntil([&] { return c->thisFySelected() == k.thisFy && c->lastFySelected() == k.lastFy; }))
        << c->thisFySelected() << c->lastFySelected();
    h.settle(20);
    // The colours must be equal exactly when the two flags are. With this FY selected the flags
    // differ, so the inks must differ; in the last case both are false, so both buttons must share
    // one ink.
    EXPECT_EQ(ink("final-date-bar-fy") == ink("final-date-bar-lastfy"), k.thisFy == k.lastFy)
        << "the selected shortcut is drawn apart from the other";
    EXPECT_FALSE(c->moreSelected() && (k.thisFy || k.lastFy)) << "one highlight, not two";
  }
  // For a person to look at: this FY from the sheet, at the largest text size in both themes.
  setPeriod(period("20240401", "20250331", "years-2025"));
  for (const bool dark : {false, true}) {
    AppBrightness::instance().set(dark ? AppBrightness::Brightness::Dark : AppBrightness::Brightness::Light);
    run(FontScaleNotifier::instance().setScale(1.3));
    h.settleLayout();
    h.settleStill();
    EXPECT_TRUE(c->thisFySelected());
    h.savePng(s("final_date_this_fy_from_the_sheet_%1").arg(dark ? s("dark") : s("light")));
  }
  // Brightness and text scale belong to the whole process, so they are put back for the tests that
  // follow.
  AppBrightness::instance().set(AppBrightness::Brightness::Light);
  run(FontScaleNotifier::instance().setScale(1.0));
}

TEST_F(PeriodHostPage, NewDatesWhileTheChipsLoadScrollOnceTheyArrive) {
  standin.queueFault(s("getFinalDatePeriods"), {cloud_standin::Fault::Slow, 500});
  load(QSize(390, 700), {{s("stripInset"), 0}});
  // The period changes while there is no chip to scroll to. The strip has to act on it later, when
  // the row is built.
  setPeriod(period("20230401", "20240331", "lastfy", "Last FY"));
  h.settle(50);
  EXPECT_FALSE(chipsIn()) << "the chips are still loading";
  EXPECT_DOUBLE_EQ(contentX(), 0);
  ASSERT_TRUE(waitUntil([&] { return chipsIn(); }));
  h.settle(100);
  const auto [left, right] = onScreen("final-quick-strip-lastfy");
  EXPECT_NEAR((left + right) / 2, 390 / 2.0, 1.0);
  // Confirms that the row really scrolled, as it stood at 0 while the chips were loading.
  EXPECT_GT(contentX(), 0);

  // A chip's tap hands its period to the page.
  QQuickItem* lastm = item("final-quick-strip-lastm");
  ASSERT_NE(lastm, nullptr);
  // Index 1 is the "lastm" chip. The tap is made on the strip's state and not with the mouse, so
  // this checks how the choice travels to the page. The earlier setPeriod call wrote the property
  // directly and did not add to changes, hence the count of 1.
  stripState()->tapChip(1);
  EXPECT_EQ(h.root()->property("period").toMap().value(s("key")).toString(), s("lastm"));
  EXPECT_EQ(h.root()->property("changes").toInt(), 1);
}

// The doors open the real picker over the page: Cancel changes nothing, Apply hands the page its choice.
TEST_F(PeriodHostPage, TheDoorsOpenThePicker) {
  load(QSize(1280, 800));
  ASSERT_TRUE(waitUntil([&] { return chipsIn(); }));
  // Starts from the window's content and not from the page's root, since the picker opens over the
  // page. Only visible items count, so a picker page that is kept but hidden reads as closed.
  const auto inWindow = [&](const char* name) -> QQuickItem* {
    QList<QQuickItem*> stack{h.window()->contentItem()};
    while (!stack.isEmpty()) {
      QQuickItem* i = stack.takeFirst();
      if (i->objectName() == QLatin1String(name) && i->isVisible()) return i;
      stack << i->childItems();
    }
    return nullptr;
  };
  // Clicks the middle of the item in window coordinates. The assertion leaves just this lambda: a
  // null item is recorded as a failure and the test continues with its next line.
  const auto tap = [&](QQuickItem* i) {
    ASSERT_NE(i, nullptr);
    QTest::mouseClick(h.window(), Qt::LeftButton, Qt::NoModifier,
                      i->mapToScene(QPointF(i->width() / 2, i->height() / 2)).toPoint());
  };

  tap(inWindow("final-date-bar-more"));
  ASSERT_TRUE(waitUntil([&] { return inWindow("final-date-page-more") != nullptr; })) << "More periods opens on its page";
  tap(inWindow("final-date-cancel"));
  ASSERT_TRUE(waitUntil([&] { return inWindow("final-date-page-more") == nullptr; }));
  EXPECT_EQ(h.root()->property("changes").toInt(), 0) << "Cancel returns nothing";

  tap(inWindow("final-date-change"));
  ASSERT_TRUE(waitUntil([&] { return inWindow("final-date-page-main") != nullptr; })) << "Change opens on the main page";
  tap(inWindow("final-date-cancel"));
  ASSERT_TRUE(waitUntil([&] { return inWindow("final-date-page-main") == nullptr; }));

  tap(inWindow("final-quick-strip-more"));
  ASSERT_TRUE(waitUntil([&] { return inWindow("final-date-option-3") != nullptr; }));
  tap(inWindow("final-date-option-3"));
  h.settle(100);
  tap(inWindow("final-date-apply"));
  // The choice comes back only after the picker has finished, so the test waits for the counter.
  // Reaching exactly 1 also shows that the two cancelled openings added nothing.
  ASSERT_TRUE(waitUntil([&] { return h.root()->property("changes").toInt() == 1; }));
  const QVariantMap chosen = h.root()->property("period").toMap();
  // With today at 10 June 2024, three months counted with the current one are April, May and June,
  // which gives 20240401 to 20240610.
  EXPECT_EQ(chosen.value(s("fromYmd")).toString(), s("20240401")) << "this month and the two before it";
  EXPECT_EQ(chosen.value(s("toYmd")).toString(), s("20240610"));
}

TEST_F(PeriodHostPage, DrawnForAPerson) {
  // Two themes, two text scales and two sizes give eight pictures. Theme and scale are set before
  // each page is built.
  for (const bool dark : {false, true})
    for (const double scale : {1.0, 1.3})
      for (const QSize size : {QSize(390, 844), QSize(1280, 800)}) {
        AppBrightness::instance().set(dark ? AppBrightness::Brightness::Dark : AppBrightness::Brightness::Light);
        run(FontScaleNotifier::instance().setScale(scale));
        // Each combination gets its own harness, so no scroll position, message or layout carries
        // over from the previous picture. The fixture's h stays without a page in this test.
        QmlHarness page;
        page.stepAnimations();
        const QUrl url = QUrl::fromLocalFile(s(VELMORA_FINAL_DATE_TEST_DIR "/PeriodHostPage.qml"));
        QObject* root = page.load(url,
                                  {{s("period"), finalSelectionToMap(period("20240512", "20240610", "d30", "Last 30 days"))},
                                   {s("earliestYmd"), s("20240401")}},
                                  size);
        ASSERT_TRUE(waitUntil([&] {
          auto* st = qobject_cast<FinalQuickPeriodStripState*>(page.find(s("hostStrip"))->property("stripState").value<QObject*>());
          return !st->choices().empty();
        }));
        // Both buttons show the limit message of "Last FY".
        for (const char* name : {"hostControl", "hostNarrowControl"}) {
          auto* state = qobject_cast<FinalDateControlState*>(page.find(s(name))->property("controlState").value<QObject*>());
          // Gives the page's button the fixture's service. "Last FY" starts on 20230401, before
          // the page's earliest day of 20240401, so the shortcut is refused and its message stays
          // up for the picture.
          state->setApi(api.get());
          run(state->shortcutFlow(s("lastfy")));
          EXPECT_EQ(state->message(), s("That period starts before 01-Apr-2024. Use Change to choose dates."));
        }
        // Refused shortcuts must not reach the page, so the period drawn is still the 30 days it
        // was loaded with.
        EXPECT_EQ(root->property("changes").toInt(), 0);
        page.settle(300);
        const QString name = QStringLiteral("final_date_controls_%1x%2_%3_%4")
                                 .arg(size.width())
                                 .arg(size.height())
                                 .arg(dark ? s("dark") : s("light"))
                                 .arg(scale == 1.0 ? s("1_0") : s("1_3"));
        EXPECT_FALSE(page.savePng(name).isEmpty());
        // Each contrast fault is added as a failure of its own under the picture's name, for
        // example final_date_controls_390x844_dark_1_3, and the remaining combinations are still
        // drawn.
        for (const QString& fault : text_contrast::measure(page.window()).describe())
          ADD_FAILURE() << name.toStdString() << ": " << fault.toStdString();
      }
  AppBrightness::instance().set(AppBrightness::Brightness::Light);
  run(FontScaleNotifier::instance().setScale(1.0));
}

// A period reaches QML as a value whose fields read by name, and a control's input takes that value, a map of
// one from a page not yet on the value, or nothing (no comparison).
TEST(PeriodValue, ControlsTakeAPeriodAMapOrNone) {
  const FinalDateSelection fy = period("20240401", "20250331", "fy", "This FY");
  QQmlEngine engine;
  // Wrapped as a script value, the period can be read from JavaScript by field name, as a QML
  // binding would read it.
  engine.globalObject().setProperty(s("fy"), engine.toScriptValue(QVariant::fromValue(fy)));
  EXPECT_EQ(engine.evaluate(s("fy.label + ' ' + fy.fromYmd + ' ' + fy.chosen")).toString(), s("This FY 20240401 true"));
  EXPECT_EQ(engine.evaluate(s("fy.includesFuture")).toBool(), false);

  FinalDateControlState control;
  // Setting by property name goes through Qt's meta-object, as QML does, and so covers the
  // conversion from QVariant that a direct setSelection call would skip.
  control.setProperty("selection", QVariant::fromValue(fy));
  EXPECT_EQ(control.selection(), fy);
  EXPECT_EQ(control.property("selection").value<FinalDateSelection>(), fy);
  const FinalDateSelection q1 = period("20240401", "20240630", "q1", "Q1");
  // The map carries four fields, yet the result equals q1, so fields missing from a map take their
  // default values.
  control.setProperty("selection", QVariantMap{{s("fromYmd"), q1.fromYmd}, {s("toYmd"), q1.toYmd},
                                               {s("key"), q1.key}, {s("label"), q1.label}});
  EXPECT_EQ(control.selection(), q1);

  EXPECT_EQ(finalSelectionFromValue(QVariant::fromValue(fy)), fy);
  // An empty map and a period that was not chosen both mean no period, so callers test one
  // optional and need not know which form a page used.
  EXPECT_EQ(finalSelectionFromValue(QVariantMap()), std::nullopt);
  EXPECT_EQ(finalSelectionFromValue(QVariant::fromValue(FinalDateSelection::none())), std::nullopt);
  // Two dates are enough for a period; the key and label may be missing. The fallback turns a
  // failed conversion into a failed comparison instead of reading an empty optional.
  EXPECT_EQ(finalSelectionFromValue(engine.evaluate(s("({ fromYmd: '20240701', toYmd: '20240930' })")).toVariant())
                .value_or(FinalDateSelection::none()).toYmd, s("20240930"));
  EXPECT_TRUE(FinalDateSelection::none().label.isEmpty());
  EXPECT_FALSE(FinalDateSelection::none().chosen());
}

}  // namespace final_date_control_test
