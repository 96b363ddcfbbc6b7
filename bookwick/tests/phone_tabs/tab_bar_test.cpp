/*
 * Checks the phone shell's tab bar: the order of its slots, the raised Ask button, what taps do,
 * how labels shrink, and the room pages leave for the floating buttons. The slot and rise rules
 * are tested as plain functions, and the message for a missing company needs no window either. The
 * other tests open the shell through TabBarFixture, find items by objectName and compare their
 * scene rectangles, where y grows downwards. They select the company before opening the shell,
 * since it decides whether the Ask button is there. Loops over theme, text scale and phone size
 * set theme and scale first, then open the shell again for each round.
 */
#include "app_state/app_date_range.h"
#include "app_state/app_state.h"
#include "kits/base/navigator.h"
#include "screens/shell/shell_screen_ids.h"
#include "screens/shell/app_shell_state.h"
#include "screens/shell/ai_ask_home_door.h"
#include "tab_bar_fixture.h"
#include "widgets/bottom_tab_row/bottom_tab_row.h"
#include "kits/base/message_helper.h"

#include <QQuickItem>
#include <QQuickWindow>

namespace tab_bar_test {

TEST(RaisedTabBarSlots, TheAskSlotGoesAfterHalfTheTabsAndRisesOnlyWithAButton) {
  // A marker standing among the tab indices, not an index itself. With Ask it comes after tabs / 2
  // rounded down: 3 tabs put one tab before it, and 1 tab puts none, so Ask leads.
  constexpr int A = RaisedTabBar::kAskSlot;
  const struct {
    int tabs;
    bool ask;
    QList<int> order;
  } cases[] = {
      {4, true, {0, 1, A, 2, 3}},  // Home, Analytics, Ask, Reports, Profile
      {3, true, {0, A, 1, 2}},
      {2, true, {0, A, 1}},
      {1, true, {A, 0}},
      {0, true, {A}},
      {4, false, {0, 1, 2, 3}},
      {0, false, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(RaisedTabBar::slotsFor(c.tabs, c.ask), c.order) << c.tabs << " tabs, ask " << c.ask;
  EXPECT_EQ(RaisedTabBar::riseFor(true), 15);
  EXPECT_EQ(RaisedTabBar::riseFor(false), 0);
  EXPECT_EQ(AppShellState::riseFor(true), RaisedTabBar::riseFor(true)) << "the shell and the bar share one rise";
}

class TabBarTest : public TabBarFixture {
 protected:
  // The bar's slots left to right, by the objectName of what each holds.
  QStringList slotOrder() {
    // Pairing each centre x with its name lets the sort give the order seen on screen, whatever
    // order the names are looked up in. Slots that are not shown are skipped, so the same helper
    // serves the bar with and without Ask.
    QList<QPair<qreal, QString>> found;
    for (const char* name : {"phoneTab_Home", "phoneTab_Analytics", "phoneTab_Reports", "phoneTab_Profile", "askLabelSlot"}) {
      if (QObject* o = find(QString::fromLatin1(name))) found.append({sceneRect(o).center().x(), QString::fromLatin1(name)});
    }
    std::sort(found.begin(), found.end());
    QStringList order;
    for (const auto& f : found) order << f.second;
    return order;
  }
};

TEST_F(TabBarTest, WithACompanyTheAskButtonSitsInTheMiddleAndRisesFifteenAboveTheBar) {
  selectCompany(QStringLiteral("guid-7"), QStringLiteral("Shree Traders"));
  ASSERT_NE(openPhoneShell(), nullptr);
  EXPECT_EQ(slotOrder(), (QStringList{"phoneTab_Home", "phoneTab_Analytics", "askLabelSlot", "phoneTab_Reports",
                                      "phoneTab_Profile"}));
  const QRectF bar = sceneRect(find(QStringLiteral("phoneTabBar")));
  const QRectF disc = sceneRect(find(QStringLiteral("askVelmoraTabButton")));
  EXPECT_EQ(disc.width(), 52);
  // A smaller y is higher up, so a positive difference means the disc's top lies above the bar's.
  // The 15 is the same rise that riseFor(true) gives.
  EXPECT_DOUBLE_EQ(bar.top() - disc.top(), 15) << "the disc stands 15 above the bar";
  EXPECT_DOUBLE_EQ(disc.center().x(), bar.center().x());
  // 844 is the default height of openPhoneShell, so the bar ends exactly at the window's foot.
  EXPECT_DOUBLE_EQ(bar.bottom(), 844);
  // The pages end at the bar proper, so only the raised part of the disc lies over them.
  EXPECT_DOUBLE_EQ(sceneRect(find(QStringLiteral("phoneContent"))).bottom(), bar.top());
  // The Ask label lines up with the tab labels.
  EXPECT_NEAR(sceneRect(find(QStringLiteral("askLabel"))).bottom(),
              sceneRect(find(QStringLiteral("bottomTabLabel"), find(QStringLiteral("phoneTab_Home")))).bottom(), 1.5);
  EXPECT_GE(sceneRect(find(QStringLiteral("askLabel"))).top(), disc.bottom()) << "the label shows below the disc";
  EXPECT_EQ(find(QStringLiteral("askVelmoraTabButton"))->property("ringColor").value<QColor>(), QColor(Qt::white));
}

TEST_F(TabBarTest, WithoutACompanyTheBarHoldsFourTabsAndDoesNotRise) {
  ASSERT_NE(openPhoneShell(), nullptr);
  EXPECT_EQ(slotOrder(), (QStringList{"phoneTab_Home", "phoneTab_Analytics", "phoneTab_Reports", "phoneTab_Profile"}));
  EXPECT_EQ(find(QStringLiteral("askVelmoraTabButton")), nullptr);
  EXPECT_EQ(shellState()->rise(), 0);
  const QRectF bar = sceneRect(find(QStringLiteral("phoneTabBar")));
  EXPECT_DOUBLE_EQ(sceneRect(find(QStringLiteral("raisedTabBar"))).top(), bar.top()) << "no room above the bar";
  // Slot i of four has its centre at (2i + 1) eighths of the bar. At 390 wide that is 48.75,
  // 146.25, 243.75 and 341.25.
  for (const char* tab : {"phoneTab_Home", "phoneTab_Analytics", "phoneTab_Reports", "phoneTab_Profile"})
    EXPECT_NEAR(sceneRect(find(QString::fromLatin1(tab))).center().x() - bar.left(),
                bar.width() / 8 * (2 * slotOrder().indexOf(QString::fromLatin1(tab)) + 1), 0.5)
        << tab << " is centred in its quarter";
  // These rounds check that the Ask slot stays away under each theme, text scale and size, and
  // save a picture of each.
  for (bool dark : {false, true}) {
    for (double scale : {1.0, 1.3}) {
      for (QSize size : {QSize(390, 844), QSize(360, 640)}) {
        setDark(dark);
        setTextScale(scale);
        ASSERT_NE(openPhoneShell(size), nullptr);
        EXPECT_EQ(find(QStringLiteral("askLabelSlot")), nullptr);
        harness->savePng(QStringLiteral("tab_bar_noask_%1x%2_%3_%4")
                             .arg(size.width()).arg(size.height())
                             .arg(scale == 1.0 ? "100" : "130", dark ? "dark" : "light"));
      }
    }
  }
}

TEST_F(TabBarTest, TapsReachTheShellAndTheSelectedTabCountsAgain) {
  selectCompany(QStringLiteral("guid-7"), QStringLiteral("Shree Traders"));
  ASSERT_NE(openPhoneShell(), nullptr);
  AppShellState* state = shellState();
  ASSERT_NE(state, nullptr);
  click(find(QStringLiteral("phoneTab_Reports")));
  // Tab indices leave the Ask slot out: Reports is 2 although it stands fourth in the bar when Ask
  // is shown.
  EXPECT_EQ(state->currentTab(), 2);
  EXPECT_TRUE(find(QStringLiteral("phoneTab_Reports"))->property("selected").toBool());
  EXPECT_FALSE(find(QStringLiteral("phoneTab_Home"))->property("selected").toBool());
  click(find(QStringLiteral("phoneTab_Reports")));
  EXPECT_EQ(state->tapsOn(2), 2) << "the selected tab tapped again calls the handler again";
  click(find(QStringLiteral("phoneTab_Profile")));
  EXPECT_EQ(state->currentTab(), 3);
  // The slot's padding takes the tap too, not only the icon and label.
  QObject* home = find(QStringLiteral("phoneTab_Home"));
  // The point is in the slot's own coordinates, close to its top left corner.
  click(home, QPointF(3, 3));
  EXPECT_EQ(state->currentTab(), 0);
  // Home was already showing when the shell opened, but that is not counted as a tap; the corner
  // tap is the first.
  EXPECT_EQ(state->tapsOn(0), 1);
}

TEST_F(TabBarTest, TheAskLabelActsAsTheDiscAndOpensTheAssistantForTheCompanyAndRange) {
  selectCompany(QStringLiteral("guid-7"), QStringLiteral("Shree Traders"));
  // The range is process-wide and has to be in place before the taps, as the assistant's
  // properties carry it in yyyyMMdd form. The fixture does not reset it, so the end of this test
  // does.
  AppDateRange::set(QDate(2025, 4, 1), QDate(2025, 9, 30));
  ASSERT_NE(openPhoneShell(), nullptr);
  const QVariantMap expected{{QStringLiteral("companyGuid"), QStringLiteral("guid-7")},
                             {QStringLiteral("companyName"), QStringLiteral("Shree Traders")},
                             {QStringLiteral("fromYmd"), QStringLiteral("20250401")},
                             {QStringLiteral("toYmd"), QStringLiteral("20250930")}};
  for (const char* what : {"askLabelSlot", "askVelmoraTabButton"}) {
    SCOPED_TRACE(what);
    click(find(QString::fromLatin1(what)));
    ASSERT_TRUE(waitFor([] { return Navigator::instance().currentId() == ScreenIds::assistant; }));
    EXPECT_EQ(Navigator::instance().currentProperties(), expected);
    // The shell is one page and the assistant the second. If a tap were handled by both the label
    // and the disc, the depth would be 3.
    EXPECT_EQ(Navigator::instance().depth(), 2) << "one tap opens one page";
    // The next control is looked up on the current page, so the shell has to be back on top and
    // settled before the loop goes on.
    Navigator::instance().back();
    ASSERT_TRUE(waitFor([] { return Navigator::instance().currentId() == ScreenIds::appShell; }));
    harness->settle();
  }
  // The disc is round: its box's corner is not the button.
  click(find(QStringLiteral("askVelmoraTabButton")), QPointF(2, 2));
  // In the 52 wide box the centre is at 26,26, so the point 2,2 lies about 33.9 away from it,
  // outside the radius of 26.
  EXPECT_EQ(Navigator::instance().currentId(), ScreenIds::appShell);
  AppDateRange::setRange(AppDateRange::defaultRange());
}

TEST(AiAskHomeDoor, WithNoCompanyItSaysSelectACompanyFirstForFourSeconds) {
  // This test has no fixture behind it, so it clears the selection and the queue itself. A message
  // left over from another test would break the count of 1 below.
  AppState::setSelectedCompany(std::nullopt);
  MessageHelper::instance().clear();
  EXPECT_FALSE(aiAskHomeOpeningNow());
  openAiAskFromHome(nullptr);
  ASSERT_EQ(MessageHelper::instance().queue().size(), 1);
  EXPECT_EQ(MessageHelper::instance().message(), QStringLiteral("Select a company first"));
  EXPECT_EQ(MessageHelper::instance().queue().first().shownFor, std::chrono::milliseconds(4000));
  MessageHelper::instance().clear();
}

TEST_F(TabBarTest, AtThreeSixtyWideAndScaleOnePointThreeLabelsShrinkAndNeverWrap) {
  selectCompany(QStringLiteral("guid-7"), QStringLiteral("Shree Traders"));
  for (bool dark : {false, true}) {
    for (double scale : {1.0, 1.3}) {
      for (QSize size : {QSize(390, 844), QSize(360, 640)}) {
        // The picture's name also serves as the trace, so a failed round names the picture to look
        // at, such as tab_bar_ask_360x640_130_dark.
        const QString shot = QStringLiteral("tab_bar_ask_%1x%2_%3_%4")
                                 .arg(size.width()).arg(size.height())
                                 .arg(scale == 1.0 ? "100" : "130", dark ? "dark" : "light");
        SCOPED_TRACE(shot.toStdString());
        setDark(dark);
        setTextScale(scale);
        ASSERT_NE(openPhoneShell(size), nullptr);
        // Four tabs and Ask make five equal shares: 72 at 360 wide, 78 at 390. The half unit
        // allowed below absorbs rounding in the layout.
        const double share = size.width() / 5.0;
        QList<QQuickItem*> labels;
        // The tab labels all carry the same objectName, so each is looked up under its own tab.
        // One that is not found goes in as null and is caught by the assertion in the next loop.
        for (const char* tab : {"phoneTab_Home", "phoneTab_Analytics", "phoneTab_Reports", "phoneTab_Profile"})
          labels << qobject_cast<QQuickItem*>(find(QStringLiteral("bottomTabLabel"), find(QString::fromLatin1(tab))));
        labels << qobject_cast<QQuickItem*>(find(QStringLiteral("askLabel")));
        for (QQuickItem* label : labels) {
          ASSERT_NE(label, nullptr);
          EXPECT_EQ(label->property("lineCount").toInt(), 1) << label->property("text").toString().toStdString();
          const QRectF r = sceneRect(label);
          EXPECT_LE(r.width(), share + 0.5) << label->property("text").toString().toStdString() << " fits its share";
          EXPECT_GE(r.left(), 0);
          EXPECT_LE(r.right(), size.width());
        }
        // The narrow phone with large text is the case where the Ask slot's natural width exceeds
        // what it gets. Comparing with implicitWidth shows that shrinking really takes place,
        // which the checks above would not tell from a label that simply fits.
        if (size.width() == 360 && scale == 1.3) {
          auto* askSlot = qobject_cast<QQuickItem*>(find(QStringLiteral("askLabelSlot")));
          EXPECT_LT(sceneRect(askSlot).width(), askSlot->implicitWidth() - 1) << "the long label shrinks with its slot";
        }
        harness->savePng(shot);
      }
    }
  }
}

TEST_F(TabBarTest, TheFloatingButtonsSitLevelWithTheBarClearOfTheDisc) {
  selectCompany(QStringLiteral("guid-7"), QStringLiteral("Shree Traders"));
  for (double scale : {1.0, 1.3}) {
    setTextScale(scale);
    ASSERT_NE(openPhoneShell(QSize(360, 640)), nullptr);
    const QRectF fab = sceneRect(find(QStringLiteral("addVoucherFab")));
    const QRectF bar = sceneRect(find(QStringLiteral("phoneTabBar")));
    const QRectF disc = sceneRect(find(QStringLiteral("askVelmoraTabButton")));
    // A missing button would give an empty rectangle, which intersects nothing and ends at 0, so
    // most checks below would pass without it.
    ASSERT_FALSE(fab.isEmpty());
    EXPECT_LE(fab.bottom(), bar.top());
    // As the disc rises 15 above the bar, a gap of 16 leaves the button's foot 1 above the disc's
    // top.
    EXPECT_DOUBLE_EQ(fab.bottom(), bar.top() - 16) << "level with the bar proper, not lifted over the disc's bump";
    EXPECT_FALSE(fab.intersects(disc));
    EXPECT_LE(fab.right(), 360);
  }
}

// What a page shows inside its scroller's view: tappable controls and texts, as scene rectangles.
QRectF sceneRectOf(QQuickItem* item) { return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())); }

// Walks the content breadth first, starting at contentItem, so parts attached to the scroller
// outside its content are not listed. An item without an objectName is listed under its parent's,
// which keeps failure messages readable.
QList<QPair<QString, QRectF>> shownControls(QQuickItem* flick) {
  const QRectF view = sceneRectOf(flick);
  QList<QPair<QString, QRectF>> out;
  QList<QQuickItem*> todo{flick->property("contentItem").value<QQuickItem*>()};
  while (!todo.isEmpty()) {
    QQuickItem* item = todo.takeFirst();
    // Skips the whole branch, as children of a hidden or fully transparent item are not seen
    // either.
    if (!item || !item->isVisible() || item->opacity() == 0) continue;
    const QRectF r = sceneRectOf(item);
    // Looking the signal up by signature finds tappable items of whatever type, with no cast to a
    // known class.
    const bool control = item->metaObject()->indexOfSignal("tapped()") >= 0;
    const bool text = item->inherits("QQuickText") && !item->property("text").toString().trimmed().isEmpty();
    if ((control || text) && r.width() > 0 && r.height() > 0 && r.intersects(view))
      out.append({item->objectName().isEmpty() && item->parentItem() ? item->parentItem()->objectName() : item->objectName(), r});
    // Children are queued even when the item itself was not listed: a plain container, or one
    // without a size, can still hold controls in view.
    todo.append(item->childItems());
  }
  return out;
}

// The floating buttons cover the foot of a tab page: scrolled to its end, every control and text of Home (with
// "+ Add Voucher" under WhatsApp) and of Reports (WhatsApp alone) sits clear of the buttons, the lowest one 16
// above them, at both text sizes and on a small and a tall phone.
TEST_F(TabBarTest, PagesScrollTheirLastRowsClearOfTheFloatingButtons) {
  selectCompany(QStringLiteral("guid-7"), QStringLiteral("Shree Traders"));
  for (const QSize size : {QSize(360, 640), QSize(390, 844)})
    for (const double scale : {1.0, 1.3}) {
      SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height() << " at " << scale);
      setTextScale(scale);
      ASSERT_NE(openPhoneShell(size), nullptr);
      // ownButton names the floating button a tab has besides WhatsApp; null means it has none.
      const struct {
        int tab;
        const char* scroller;
        const char* ownButton;
      } pages[] = {{0, "dash-scroll", "addVoucherFab"}, {2, "reportsScroller", nullptr}};
      for (const auto& page : pages) {
        SCOPED_TRACE(page.scroller);
        shellState()->onBottomNavTapped(page.tab);
        // The content height read below is that of the new tab, so the page has to be laid out
        // before the scroll position is worked out.
        harness->settle(200);
        auto* flick = qobject_cast<QQuickItem*>(find(QString::fromLatin1(page.scroller)));
        ASSERT_TRUE(flick);
        // The end of the content is originY + contentHeight - height: content 1500 tall in a view
        // of 500 with origin 0 scrolls to 1000. Setting contentY directly jumps there without a
        // flick.
        flick->setProperty("contentY", flick->property("contentHeight").toDouble() - flick->height() +
                                           flick->property("originY").toDouble());
        harness->settle(100);
        QList<QRectF> buttons{sceneRect(find(QStringLiteral("wa-support-fab")))};
        if (page.ownButton) buttons << sceneRect(find(QString::fromLatin1(page.ownButton)));
        // Starts above any real coordinate, so the first button replaces it. With two buttons the
        // upper one's top counts, since that is what the last row has to clear.
        qreal buttonsTop = 1e9;
        for (const QRectF& b : buttons) {
          ASSERT_FALSE(b.isEmpty()) << "a floating button is not shown";
          buttonsTop = std::min(buttonsTop, b.top());
        }
        const auto shown = shownControls(flick);
        // Without this, a page that showed nothing would leave lowest at 0 and pass the checks
        // below.
        ASSERT_FALSE(shown.isEmpty());
        qreal lowest = 0;
        for (const auto& [name, r] : shown) {
          lowest = std::max(lowest, r.bottom());
          for (const QRectF& b : buttons) EXPECT_FALSE(r.intersects(b)) << name.toStdString() << " under a floating button";
        }
        EXPECT_LE(lowest, buttonsTop - 16) << "the last row ends " << buttonsTop - lowest << " above the buttons";
        // The 32 matches a gap of 16 between the buttons and the bar plus the 16 kept clear above
        // them. A button column 56 tall would need 88.
        EXPECT_DOUBLE_EQ(shellState()->floatingRoom(), sceneRect(find(QStringLiteral("phoneFloatingButtons"))).height() + 32);
        harness->savePng(QStringLiteral("phone_tab%1_end_%2x%3%4")
                             .arg(page.tab)
                             .arg(size.width())
                             .arg(size.height())
                             .arg(scale > 1 ? QStringLiteral("_x1.3") : QString()));
      }
    }
}

}  // namespace tab_bar_test
