// The phone ledger sheet drawn offscreen over a statement the statement service read from the cloud stand-in
// (the medium books synced into it). The fixture stands in for the ledger dialog: it records every action the
// sheet asks for and answers the period segments by building the sheet again, as the dialog will.
#include "standins/cloud/ingest/drilldown_routes.h"
#include "tests/account_screens/kit_taps.h"
#include "tests/sales_bill/sales_bill_cloud.h"
#include "tests/support/qml_harness.h"
#include "tests/support/qt_print.h"
#include "kits/report/views/onb_motion.h"
#include "widgets/universal_drilldown/ledger_sheet_mobile.h"
#include "tests/support/item_depth_first.h"

#include <QQuickItem>
#include <QSignalSpy>
#include <gtest/gtest.h>
#include <map>

namespace ledger_sheet_view_test {

using namespace sales_bill_cloud;
using namespace Qt::StringLiterals;

// The books are generated on the first call and shared by reference afterwards, so the fixture,
// which is built again for each test, pays for them once per process. Callers get a const
// reference and cannot change what later tests see.
const sb::Books& books() {
  static const sb::Books b = sb::generate(11, sb::Size::Medium);
  return b;
}

// The bank ledger: the ledger with the most lines in the medium books.
const char* const kBank = "HDFC Bank A/c 50100012345";

void collectPrefix(QQuickItem* at, const QString& prefix, QList<QQuickItem*>& out) {
  if (!at) return;
  if (at->objectName().startsWith(prefix) && at->isVisible()) out << at;
  for (QQuickItem* c : at->childItems()) collectPrefix(c, prefix, out);
}

class LedgerSheetHost : public SalesBillCloud {
 public:
  // The constructor prepares the cloud and the callbacks but loads no statement. A test calls
  // show() first, so the state has something to draw, and then load(). The drilldown routes are
  // registered before anything asks for a statement.
  LedgerSheetHost() {
    cloud_standin::registerDrilldownRoutes(standin, cloud, std::make_shared<cloud_standin::DrilldownSwitches>());
    uploadSameBooks(books(), false);
    ledgerName = QString::fromLatin1(kBank);
    first = QDate::fromString(qs(books().company.startingFrom), u"yyyyMMdd"_s);
    state.setOnOpenVoucher([this](QString g) { actions << u"voucher "_s + g; });
    state.setOnOpenLedgerByName([this](QString n) { actions << u"ledger "_s + n; });
    state.setOnShare([this] { actions << u"share"_s; });
    state.setOnChangePeriod([this] { actions << u"choose dates"_s; });
    // Recent hands the statement already held in shown back to the state with the recent flag set,
    // so no service call is made. The two year segments go through show() and load a new
    // statement.
    state.setOnRecent([this] {
      actions << u"recent"_s;
      state.setSheet(shown, true, false, std::nullopt);
    });
    state.setOnThisYear([this] {
      actions << u"this year"_s;
      show(year(0), false, u"This year"_s);
    });
    state.setOnLastYear([this] {
      actions << u"last year"_s;
      show(year(1), false, u"Last year"_s);
    });
  }

  // Both ends of the period count, so the last day is one day before the same date a year later.
  // With books starting on 20240401, year(0) gives 20240401 to 20250331 and year(1) gives 20250401
  // to 20260331. A negative count gives a year before the books begin.
  UniversalDrilldownPeriod year(int years) const {
    const QDate from = first.addYears(years);
    return {from.toString(u"yyyyMMdd"_s), from.addYears(1).addDays(-1).toString(u"yyyyMMdd"_s)};
  }
  // Through the statement service, as the dialog loads it.
  void show(const UniversalDrilldownPeriod& period, bool recent, std::optional<QString> label) {
    // No ledger GUID is set, so the ledger is found by its name alone.
    UniversalLedgerRequest r;
    r.companyGuid = company;
    r.companyName = u"Sahyadri Trading & Co."_s;
    r.ledgerName = ledgerName;
    r.period = period;
    // run() drives the load to its end before the temporary service goes away, so the state
    // already holds the new statement when show() returns. The shared pointer lets the same
    // statement be given to the state again later without another load.
    shown = std::make_shared<const UniversalLedgerStatement>(run(UniversalDrilldownService().loadLedgerStatement(r)));
    state.setSheet(shown, recent, false, std::move(label));
  }

  QQuickItem* load(QSize size = QSize(390, 844)) {
    // The sheet receives a pointer to the fixture's state, which is why later setSheet() calls
    // reach the loaded tree without loading it again. The cast gives null when nothing usable was
    // loaded, so tests assert on the result before they look for items.
    auto* root = qobject_cast<QQuickItem*>(h.load(QUrl(u"qrc:/Velmora/Drilldown/LedgerSheetMobile.qml"_s),
                                                  {{u"sheetState"_s, QVariant::fromValue(&state)}}, size));
    h.settleLayout();
    return root;
  }
  QQuickItem* root() { return qobject_cast<QQuickItem*>(h.root()); }
  QQuickItem* item(const QString& name) { return firstNamedDepthFirst(root(), name); }
  QQuickItem* list() { return item(u"ledger-sheet"_s); }
  // Popups (the menu, the story) live in the window's overlay, outside the sheet's own tree.
  QQuickItem* any(const QString& name) { return root() ? firstNamedDepthFirst(root()->window()->contentItem(), name) : nullptr; }
  QObject* story() { return root()->property("story").value<QObject*>(); }
  bool storyOpen() { return story()->property("opened").toBool(); }
  // The entry is looked up only after the first tap has been made and the layout has settled,
  // because it belongs to the menu that this tap opens.
  void openMenu(const QString& entry) {
    tap(item(u"ledger-sheet-more"_s));
    tap(any(u"ledger-menu-"_s + entry));
  }
  // Entry rows that exist as items, and those of them whose area meets the view.
  std::pair<int, int> builtAndSeen() {
    QQuickItem* l = list();
    // Rows are children of the list's content item, so their y is in the same coordinates as
    // contentY. With contentY 500 and a view 600 high, the view covers 500 to 1100, and a row at
    // 460 that is 50 high ends at 510 and counts as seen.
    const QQuickItem* content = l->property("contentItem").value<QQuickItem*>();
    const double top = l->property("contentY").toDouble(), bottom = top + l->height();
    int built = 0, seen = 0;
    for (const QQuickItem* c : content->childItems()) {
      // Only direct children are looked at, so the amount and side texts, whose names share this
      // prefix, are not counted as rows from inside a row. Invisible items are left out of both
      // counts.
      if (!c->objectName().startsWith(u"ledger-row-"_s) || !c->isVisible()) continue;
      ++built;
      if (c->y() <= bottom && c->y() + c->height() >= top) ++seen;
    }
    return {built, seen};
  }
  void tap(QQuickItem* target) {
    // A missing item is reported as a failure instead of being tapped. The assertion returns from
    // this helper only, so the calling test carries on with its next line.
    ASSERT_NE(target, nullptr);
    tapItem(target);
    h.settleLayout();
  }
  // This is the number of entries the list's model offers, not the number of row items that exist;
  // builtAndSeen() counts those.
  int count() { return list()->property("count").toInt(); }
  void toStart() {
    // The list's methods are called by name through the meta-object, so no C++ list type is
    // needed. The layout has to settle before rows at the new position can be looked up or tapped.
    QMetaObject::invokeMethod(list(), "positionViewAtBeginning");
    h.settleLayout();
  }
  void toEnd() {
    QMetaObject::invokeMethod(list(), "positionViewAtEnd");
    h.settleLayout();
  }
  void showRow(int index) {
    QMetaObject::invokeMethod(list(), "positionViewAtIndex", Q_ARG(int, index), Q_ARG(int, 3 /* ListView.Center */));
    h.settleLayout();
  }

  QString ledgerName;
  QDate first;
  QStringList actions;
  // Holds the latest statement from show() and is null before the first call. The Recent callback
  // passes it on, so a test must have called show() before that segment is tapped.
  std::shared_ptr<const UniversalLedgerStatement> shown;
  // Declared before the harness, so it is destroyed after it: the QML tree that holds a pointer to
  // this state goes first.
  LedgerSheetMobileState state;
  QmlHarness h;
};

TEST_F(LedgerSheetHost, SegmentsRowsAndFootRecordTheirActions) {
  show(year(0), false, u"This year"_s);
  // The later steps open five recent entries and then ten, so the statement has to hold clearly
  // more than that. A thin ledger stops the test here with a clear message.
  ASSERT_GT(shown->voucherCount(), 40) << "the bank of the medium books has too few lines";
  ASSERT_NE(load(), nullptr);
  EXPECT_EQ(item(u"ledger-sheet-name"_s)->property("text").toString(), ledgerName);
  EXPECT_EQ(item(u"ledger-sheet-label"_s)->property("text").toString(), state.headline());
  EXPECT_EQ(item(u"ledger-sheet-figure"_s)->property("text").toString(), state.bigFigure());
  EXPECT_TRUE(item(u"ledger-opening"_s)->isVisible());

  tap(item(u"ledger-period-Recent"_s));
  EXPECT_EQ(actions.last(), u"recent"_s);
  EXPECT_EQ(count(), 5);
  EXPECT_FALSE(item(u"ledger-opening"_s)->isVisible());
  EXPECT_TRUE(item(u"ledger-recent-heading"_s)->isVisible());
  // The newest entry first.
  const LedgerSheetEntry newest = state.model().at(0);
  QQuickItem* amount = item(u"ledger-row-amount-"_s + newest.guid);
  ASSERT_NE(amount, nullptr);
  EXPECT_EQ(amount->property("text").toString(), newest.amount);
  EXPECT_EQ(item(u"ledger-row-side-"_s + newest.guid)->property("text").toString(), newest.side);

  // The button that loads more sits below the entries, so the list goes to its end before the
  // button is looked up. One tap takes the list from 5 entries to 10.
  toEnd();
  tap(item(u"ledger-sheet-load-more"_s));
  EXPECT_EQ(count(), 10);

  showRow(9);
  tap(item(u"ledger-row-amount-"_s + state.model().at(9).guid));
  EXPECT_EQ(actions.last(), u"voucher "_s + state.model().at(9).guid);
  // Rows off the screen have no items, so the list returns to the start before the newest row is
  // looked up again.
  toStart();
  // The name text has the same object name in each row, so the search starts inside the one row
  // wanted. Rows are named by the entry's key, while their amount and side texts are named by its
  // voucher GUID.
  QQuickItem* name = firstNamedDepthFirst(item(u"ledger-row-"_s + newest.key), u"ledger-row-name"_s);
  ASSERT_NE(name, nullptr);
  tap(name);
  EXPECT_EQ(actions.last(), u"ledger "_s + newest.ledgerName);

  toStart();
  tap(item(u"ledger-period-Last year"_s));
  EXPECT_EQ(actions.last(), u"last year"_s);
  EXPECT_EQ(count(), state.model().size());
  EXPECT_EQ(item(u"ledger-sheet-period"_s)->property("text").toString(), state.periodText());
  tap(item(u"ledger-period-Choose dates"_s));
  EXPECT_EQ(actions.last(), u"choose dates"_s);

  toEnd();
  tap(item(u"ledger-action-Download PDF"_s));
  tap(item(u"ledger-action-Share ledger"_s));
  // Both buttons end in the same share callback, so two taps leave two equal records.
  EXPECT_EQ(actions.mid(actions.size() - 2), (QStringList{u"share"_s, u"share"_s}));
  EXPECT_TRUE(item(u"ledger-closing"_s)->isVisible());
  // Checked last, so that QML warnings from any step above fail the test.
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join(u'\n').toStdString();
}

TEST_F(LedgerSheetHost, BackAndEscapeLeave) {
  show(year(0), true, std::nullopt);
  QQuickItem* sheet = load();
  ASSERT_NE(sheet, nullptr);
  // The signal belongs to the QML sheet, which has no C++ class here to take a member pointer
  // from, so it is connected by its text signature.
  QSignalSpy back(sheet, SIGNAL(backRequested()));
  tap(item(u"ledger-sheet-back"_s));
  EXPECT_EQ(back.count(), 1);
  // Key events go to the item with focus, so the sheet takes it before Escape is sent. The count
  // then goes from 1 to 2, which shows that the key raises the same signal as the button.
  sheet->forceActiveFocus();
  pressKey(sheet->window(), Qt::Key_Escape);
  EXPECT_EQ(back.count(), 2);
  EXPECT_TRUE(actions.isEmpty());
}

TEST_F(LedgerSheetHost, StoryFromTheMenuNarrowsAndOpens) {
  // With animations on, scrolling to a section and closing the story take time, which is why the
  // steps below wait for a condition instead of checking at once.
  OnbMotion::setAnimationsOff(false);
  show(year(0), true, std::nullopt);
  ASSERT_NE(load(), nullptr);
  // Copied before a month is chosen, to show at the end that clearing the month brings back
  // exactly these entries.
  const std::vector<LedgerSheetEntry> recent = state.model().rows();

  // The disabled entry cannot be chosen: the menu stays, no story opens.
  tap(item(u"ledger-sheet-more"_s));
  QQuickItem* synced = any(u"ledger-menu-"_s + state.booksSynced());
  ASSERT_NE(synced, nullptr);
  EXPECT_FALSE(synced->isEnabled());
  tap(synced);
  EXPECT_FALSE(state.openStoryFigures());
  EXPECT_TRUE(actions.isEmpty());
  tap(any(u"ledger-menu-Months"_s));
  ASSERT_TRUE(state.openStoryFigures());
  EXPECT_TRUE(storyOpen());
  // Scrolled to the months heading over 220 ms.
  QQuickItem* flick = any(u"ledger-story-list"_s);
  ASSERT_NE(flick, nullptr);
  // Both halves are needed. Before the scroll starts the list is also not moving, so that test
  // alone would pass at once with contentY still 0.
  EXPECT_TRUE(QTest::qWaitFor([&] { return flick->property("contentY").toDouble() > 0 && !flick->property("moving").toBool(); }));
  const LedgerStory figures = *state.openStoryFigures();
  // The second month is the one chosen below, so two must exist before it is indexed.
  ASSERT_GE(figures.months.size(), 2);
  const QString month = figures.months[1].monthKey;
  tap(any(u"ledger-story-month-"_s + month));
  EXPECT_TRUE(QTest::qWaitFor([&] { return !storyOpen(); }));
  EXPECT_EQ(state.monthFilterText(), month);
  EXPECT_TRUE(item(u"ledger-month-chip"_s)->isVisible());
  // An empty GUID equals a default QString, so this fails for any entry that has no voucher behind
  // it.
  for (const LedgerSheetEntry& e : state.model().rows()) EXPECT_NE(e.guid, QString());

  // Opened again on a month in Recent mode, the story still covers the whole statement.
  openMenu(u"Biggest"_s);
  ASSERT_TRUE(QTest::qWaitFor([&] { return storyOpen(); }));
  EXPECT_EQ(*state.openStoryFigures(), figures);
  QQuickItem* big = any(u"ledger-story-big-0"_s);
  ASSERT_NE(big, nullptr);
  // The window is 844 high, and the item may exist while it is still below the edge. Waiting until
  // its top is above 800 in scene coordinates, with the list at rest, puts the tap on the item.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !flick->property("moving").toBool() && big->mapToScene(QPointF(0, 0)).y() < 800; }));
  tap(big);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !storyOpen(); }));
  EXPECT_EQ(actions.last(), u"voucher "_s + figures.biggest[0].voucherGuid.value_or(QString()));

  tap(item(u"ledger-month-chip"_s));
  EXPECT_EQ(state.monthFilterText(), QString());
  EXPECT_TRUE(state.model().rows() == recent);
  EXPECT_EQ(actions, QStringList{actions.value(0)});  // only the voucher: no tap went through the menu
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join(u'\n').toStdString();
}

TEST_F(LedgerSheetHost, OnlyRowsOnScreenAreBuilt) {
  // The period runs from the first day of the first year to the last day of the second, which
  // gives enough entries for row 120 to lie well inside the list.
  show({year(0).fromYmd, year(1).toYmd}, false, std::nullopt);
  ASSERT_NE(load(), nullptr);
  ASSERT_GT(count(), 200);
  auto [built, seen] = builtAndSeen();
  EXPECT_GT(seen, 3);
  // Equal counts mean that no row is kept beyond the edges of the view. The check is repeated
  // after each jump, where rows left over from the previous position would make the built count
  // larger.
  EXPECT_EQ(built, seen);
  showRow(120);
  std::tie(built, seen) = builtAndSeen();
  EXPECT_EQ(built, seen);
  toEnd();
  std::tie(built, seen) = builtAndSeen();
  EXPECT_GT(seen, 3);
  EXPECT_EQ(built, seen);  // the first row is not kept as a current item
  EXPECT_TRUE(item(u"ledger-closing"_s)->isVisible());
  // Recent mode of the same statement: five rows.
  state.setSheet(shown, true, false, std::nullopt);
  h.settleLayout();
  EXPECT_EQ(count(), 5);
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join(u'\n').toStdString();
}

TEST_F(LedgerSheetHost, EmptyPeriodStillTotals) {
  // Three years before the books start there are no vouchers. The opening and closing lines are
  // not entries of the list, so its count is 0 while the closing and the totals are still drawn.
  show(year(-3), false, std::nullopt);
  ASSERT_NE(load(), nullptr);
  EXPECT_EQ(count(), 0);
  EXPECT_TRUE(item(u"ledger-sheet-empty"_s)->isVisible());
  EXPECT_TRUE(item(u"ledger-totals"_s)->isVisible());
  EXPECT_TRUE(item(u"ledger-closing"_s)->isVisible());
}

// Recent, a year and a month, and the story at each section, at phone size in both themes and scales.
TEST_F(LedgerSheetHost, Shots) {
  show(year(0), false, u"This year"_s);
  // One loaded statement serves all the pictures; keeping it here lets each look switch between
  // Recent and the year without another call.
  const auto yearStatement = shown;
  for (const bool dark : {false, true})
    for (const double scale : {1.0, 1.3}) {
      // Theme and scale are set before the sheet is loaded into a harness of its own. The tail
      // keeps the picture names apart: dark at 1.3 ends in dark_x1.3, light at 1.0 in light.
      LookScope look(dark, scale);
      const QString tail = (dark ? u"dark"_s : u"light"_s) + (scale > 1 ? u"_x1.3"_s : QString());
      state.setSheet(yearStatement, true, false, std::nullopt);
      QmlHarness shots;
      shots.stepAnimations();
      auto* sheet = qobject_cast<QQuickItem*>(shots.load(QUrl(u"qrc:/Velmora/Drilldown/LedgerSheetMobile.qml"_s),
                                                         {{u"sheetState"_s, QVariant::fromValue(&state)}}, QSize(390, 844)));
      ASSERT_NE(sheet, nullptr);
      shots.settleLayout();
      EXPECT_FALSE(shots.savePng(u"ledger_sheet_recent_390x844_"_s + tail).isEmpty());
      state.setSheet(yearStatement, false, false, u"This year"_s);
      shots.settleLayout();
      EXPECT_FALSE(shots.savePng(u"ledger_sheet_year_390x844_"_s + tail).isEmpty());
      QQuickItem* list = firstNamedDepthFirst(sheet, u"ledger-sheet"_s);
      QMetaObject::invokeMethod(list, "positionViewAtEnd");
      shots.settleLayout();
      EXPECT_FALSE(shots.savePng(u"ledger_sheet_year_end_390x844_"_s + tail).isEmpty());
      state.openStory(0);
      // The story is opened first because its figures are read through openStoryFigures().
      // value(0) gives an empty month key when there are no months, where indexing would be out of
      // range.
      const QString month = state.openStoryFigures()->months.value(0).monthKey;
      for (int section : {0, 1, 2}) {
        state.openStory(section);
        auto* flick = firstNamedDepthFirst(sheet->window()->contentItem(), u"ledger-story-list"_s);
        ASSERT_NE(flick, nullptr);
        QTest::qWaitFor([&] { return !flick->property("moving").toBool(); });
        shots.settleLayout();
        EXPECT_FALSE(shots.savePng(u"ledger_story_%1_390x844_"_s.arg(section) + tail).isEmpty());
      }
      // The story lies over the sheet, so it is closed before the picture of the chosen month is
      // taken.
      QMetaObject::invokeMethod(sheet->property("story").value<QObject*>(), "close");
      state.chooseMonth(month);
      QMetaObject::invokeMethod(list, "positionViewAtBeginning");
      shots.settleLayout();
      EXPECT_FALSE(shots.savePng(u"ledger_sheet_month_390x844_"_s + tail).isEmpty());
      EXPECT_FALSE(sheet->property("stackEntries").toBool());  // 15 at 1.3 is 19.5, not above 22
      EXPECT_TRUE(shots.warnings().isEmpty()) << shots.warnings().join(u'\n').toStdString();
    }
  // Past the reader's threshold (15 drawn above 22) the amount goes under the entry's texts.
  LookScope large(false, 1.6);
  state.setSheet(yearStatement, true, false, std::nullopt);
  QmlHarness shots;
  shots.stepAnimations();
  auto* sheet = qobject_cast<QQuickItem*>(shots.load(QUrl(u"qrc:/Velmora/Drilldown/LedgerSheetMobile.qml"_s),
                                                     {{u"sheetState"_s, QVariant::fromValue(&state)}}, QSize(390, 844)));
  ASSERT_NE(sheet, nullptr);
  shots.settleLayout();
  EXPECT_TRUE(sheet->property("stackEntries").toBool());
  const LedgerSheetEntry newest = state.model().at(0);
  QQuickItem* amount = firstNamedDepthFirst(sheet, u"ledger-row-amount-"_s + newest.guid);
  QQuickItem* name = firstNamedDepthFirst(firstNamedDepthFirst(sheet, u"ledger-row-"_s + newest.key), u"ledger-row-name"_s);
  ASSERT_TRUE(amount && name);
  // The rectangles are compared in scene coordinates, so it does not matter which parents the two
  // texts have inside the row.
  EXPECT_GE(sceneRect(amount).top(), sceneRect(name).bottom());
  EXPECT_FALSE(shots.savePng(u"ledger_sheet_recent_390x844_light_x1.6"_s).isEmpty());
  EXPECT_TRUE(shots.warnings().isEmpty()) << shots.warnings().join(u'\n').toStdString();
}

}  // namespace ledger_sheet_view_test
