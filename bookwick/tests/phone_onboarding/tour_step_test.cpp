// The welcome tour: which pages show (and their dots), where "Next", "Skip" and "Sign in" lead, the card
// band by the screen's height, and the tour and its seven sample cards at phone and desktop sizes.
#include "tests/support/animations_done.h"
#include "screens/onboarding/mobile/steps/mob_tour_step.h"
#include "tests/phone_onboarding/phone_flow_fixture.h"

#include <QQmlComponent>
#include <QQmlProperty>
#include <algorithm>

namespace tour_step_test {

using namespace phone_onboarding;

// The tour is tested from its rules upwards: the mob_tour functions decide from plain values which
// pages show, how high the card band is and where "Next" leads, then MobTourStepState is driven
// without a view, and TourPageTest opens the step in the flow and taps or drags it as a user
// would. There the state's index, the pager's scroll position and the active dot are read
// separately, because the three have to move together. TourCardTest loads the cards one by one
// without the flow. Page lists are compared by their card names, which cardsOf extracts in order.
QStringList cardsOf(const std::vector<TourPage>& pages) {
  QStringList out;
  for (const TourPage& p : pages) out << p.card;
  return out;
}

TEST(TourRulesTest, FivePagesShowAndTheWriteAndGstPagesNever) {
  ASSERT_EQ(mob_tour::pages().size(), 7u);
  const auto shown = mob_tour::shown(mob_tour::pages());
  // shown() keeps the order of the full list and drops the pages that carry a hiddenReason, here
  // two of the seven.
  EXPECT_EQ(cardsOf(shown), (QStringList{"sync", "modules", "ask", "cashFlow", "privacy"}));
  EXPECT_EQ(shown.front().title, "All your books\nin one place.");
  EXPECT_EQ(shown.back().title, "Your data stays\nyours.");
  for (const TourPage& p : mob_tour::pages())
    EXPECT_EQ(p.hiddenReason.has_value(), p.card == "writeToTally" || p.card == "gstPortal") << p.card.toStdString();
}

TEST(TourRulesTest, TheCardBandTakesWhatTheCopyLeavesWithinZeroAnd410) {
  struct Case {
    double available, band;
  } const cases[] = {{0, 0}, {150, 0}, {201.05, 0}, {301.05, 100}, {611.05, 410}, {2000, 410}};
  for (const auto& c : cases) EXPECT_NEAR(mob_tour::bandFor(c.available), c.band, 1e-9) << c.available;
}

TEST(TourRulesTest, NextAnimatesOnThePhonePagesAtOnceWhenWideAndLeavesOnTheLast) {
  using mob_tour::Next;
  // The arguments are the index, the number of shown pages and whether the layout is wide. Being
  // on the last page is decided before the width: (4, 5, true) leaves the tour although it is
  // wide, and a tour of one page leaves from index 0.
  EXPECT_EQ(mob_tour::next(0, 5, false), Next::AnimateToNext);
  EXPECT_EQ(mob_tour::next(3, 5, false), Next::AnimateToNext);
  EXPECT_EQ(mob_tour::next(3, 5, true), Next::Advance);
  EXPECT_EQ(mob_tour::next(4, 5, false), Next::ToWhyVelmora);
  EXPECT_EQ(mob_tour::next(4, 5, true), Next::ToWhyVelmora);
  EXPECT_EQ(mob_tour::next(0, 1, false), Next::ToWhyVelmora);
}

TEST(TourStateTest, AHiddenReasonMovesGetStartedToTheNewLastPage) {
  std::vector<TourPage> pages = mob_tour::pages();
  // Index 6 is the privacy page, the last of the full list, so hiding it moves the end of the tour
  // to cashFlow.
  pages[6].hiddenReason = QStringLiteral("Not this season.");
  MobTourStepState tour;
  // The list has to be set before start(), which fixes the pages for the life of the state.
  tour.setPageList(pages);
  tour.start();
  EXPECT_EQ(tour.visiblePages(), 4);
  EXPECT_EQ(cardsOf(tour.shownPages()), (QStringList{"sync", "modules", "ask", "cashFlow"}));
  // The index counts the shown pages and not the seven of the full list, so with four shown the
  // last one is 3.
  tour.setIndex(2);
  EXPECT_EQ(tour.ctaLabel(), "Next");
  tour.setIndex(3);
  EXPECT_EQ(tour.ctaLabel(), "Get started");
  tour.setIndex(9);
  EXPECT_EQ(tour.index(), 3) << "never past the last shown page";
  tour.setIndex(-2);
  EXPECT_EQ(tour.index(), 0);
  // Fixed once started.
  tour.setPageList(mob_tour::pages());
  EXPECT_EQ(tour.visiblePages(), 4);

  // With every page hidden the tour still has one.
  for (TourPage& p : pages) p.hiddenReason = QStringLiteral("x");
  MobTourStepState empty;
  // All pages are hidden here, so shown() has nothing to offer; a count of 1 keeps index 0 valid
  // and makes it the last page, hence its label.
  empty.setPageList(pages);
  empty.start();
  EXPECT_EQ(empty.visiblePages(), 1);
  EXPECT_EQ(empty.ctaLabel(), "Get started");
}

TEST(TourSamplesTest, GstinsAreWellFormedWithTheirStateCodes) {
  EXPECT_EQ(MobTourSamples::gstinCheck(QStringLiteral("27AAPFU0939F1Z")), QChar('V'));  // a published example
  // Lower case is not folded and 13 characters are not enough: both give no check character
  // instead of a wrong one.
  EXPECT_EQ(MobTourSamples::gstinCheck(QStringLiteral("27aapfu0939f1z")), std::nullopt);
  EXPECT_EQ(MobTourSamples::gstinCheck(QStringLiteral("27AAPFU0939F1")), std::nullopt);
  const QStringList gstins = MobTourSamples::gstins();
  ASSERT_EQ(gstins.size(), 3);
  // \z matches at the very end only, whereas $ would also accept a trailing newline.
  const QRegularExpression form(QStringLiteral("^[0-9]{2}[A-Z]{5}[0-9]{4}[A-Z][1-9A-Z]Z[0-9A-Z]\\z"));
  const char* states[] = {"27", "24", "24"};
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(form.match(gstins[i]).hasMatch()) << gstins[i].toStdString();
    EXPECT_TRUE(gstins[i].startsWith(QLatin1String(states[i])));
    // The check character is computed afresh from the first 14 characters and has to equal the
    // fifteenth, at index 14.
    EXPECT_EQ(MobTourSamples::gstinCheck(gstins[i].left(14)), gstins[i].at(14));
  }
  EXPECT_EQ(MobTourSamples::companies().value(0), "Test Co Ltd");
}

class TourPageTest : public PhoneFlowTest {
 protected:
  // Looked up on each call, because returning to the tour makes a new state; a pointer kept across
  // steps would be stale. The result can be null while another step is shown.
  MobTourStepState* tour() const { return stepState<MobTourStepState>(); }
  // Counts visible dots only, so a dot that exists but is hidden does not pass for a page.
  int dots() const {
    int n = 0;
    for (auto* d : itemsNamed(page(), QStringLiteral("tourDot"))) n += d->isVisible() ? 1 : 0;
    return n;
  }
  // Gives the index property of the first active dot, or -1 when none is active, which matches no
  // page.
  int activeDot() const {
    for (auto* dot : itemsNamed(page(), QStringLiteral("tourDot")))
      if (dot->property("active").toBool()) return dot->property("index").toInt();
    return -1;
  }
  QString cta() const { return textNamed(page(), QStringLiteral("mobButtonLabel")); }
  // Null in the two-panel layout, which has no pager.
  QQuickItem* pager() const { return named(QStringLiteral("tourPager")); }
  // The page the pager shows, by its scroll position.
  int pagerPage() const {
    // A list view's origin can move away from 0, so it is subtracted before dividing by the page
    // width: an offset of 780 at a width of 390 is page 2. Rounding gives the nearest page while
    // the view is between two.
    QQuickItem* p = pager();
    return qRound((p->property("contentX").toReal() - p->property("originX").toReal()) / p->width());
  }
  // Works on any page but the last, where "Next" leaves the tour and the index never grows. A
  // failed wait returns from this helper alone and the calling test goes on.
  void tapNext() {
    const int before = tour()->index();
    tapItem(named(QStringLiteral("tour-cta")));
    ASSERT_TRUE(waitFor([&] { return tour()->index() == before + 1; })) << "from page " << before;
  }
};

TEST_F(TourPageTest, FiveDotsNextOnTheFirstFourGetStartedOnTheFifthThenTheReasons) {
  MobileOnboardingFlowState* flow = openFlow(QStringLiteral("tour"));
  ASSERT_NE(flow, nullptr);
  ASSERT_NE(tour(), nullptr);
  EXPECT_EQ(dots(), 5);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(cta(), "Next") << i;
    EXPECT_EQ(activeDot(), i);
    tapNext();
    // The index alone could advance while the view stays put, so the scroll position is checked as
    // well.
    EXPECT_EQ(pagerPage(), i + 1) << "the pager went on with the index";
  }
  EXPECT_EQ(cta(), "Get started");
  EXPECT_EQ(activeDot(), 4);
  EXPECT_EQ(textNamed(page(), QStringLiteral("tourTitle")).isEmpty(), false);
  // More than one page's title can exist at a time in the pager, so each one found is checked.
  for (auto* title : itemsNamed(page(), QStringLiteral("tourTitle")))
    EXPECT_FALSE(title->property("text").toString().contains(QLatin1String("Tally."))) << "the write-to-Tally page";
  tapItem(named(QStringLiteral("tour-cta")));
  ASSERT_TRUE(waitFor([&] { return flow->currentStep() == MobStep::WhyVelmora; }));
  flow->back();
  // The flow's step and the step's view are both waited for, since the next line reads the new
  // state.
  ASSERT_TRUE(waitFor([&] { return flow->currentStep() == MobStep::Tour && tour(); }));
  EXPECT_EQ(tour()->index(), 0) << "a new tour starts on its first page";
}

TEST_F(TourPageTest, ASwipeMovesTheDotAndTheLastPageSaysGetStartedWithoutATap) {
  MobileOnboardingFlowState* flow = openFlow(QStringLiteral("tour"));
  ASSERT_NE(flow, nullptr);
  QQuickItem* p = pager();
  ASSERT_NE(p, nullptr);
  // A drag to the left from the middle of the page.
  const QPointF from = sceneRect(p).center();
  QTest::mousePress(harness->window(), Qt::LeftButton, {}, from.toPoint());
  // The drag adds up to 12 × 22 = 264 pixels, well past half of a page 390 wide. Small steps 16 ms
  // apart let the pager recognise a drag, which one jump might not.
  for (int step = 1; step <= 12; ++step) {
    QTest::mouseMove(harness->window(), (from - QPointF(step * 22, 0)).toPoint(), 16);
  }
  QTest::mouseRelease(harness->window(), Qt::LeftButton, {}, (from - QPointF(12 * 22, 0)).toPoint(), 16);
  ASSERT_TRUE(waitFor([&] { return tour()->index() == 1; }));
  EXPECT_EQ(activeDot(), 1);
  EXPECT_EQ(cta(), "Next");
  // The pager settled on the last page (as a swipe does): the label changes without a tap.
  QMetaObject::invokeMethod(tour(), "setIndex", Q_ARG(int, 4));
  harness->settle();
  EXPECT_EQ(cta(), "Get started");
  EXPECT_EQ(activeDot(), 4);
  // Reaching the last page does not leave the tour; that still takes a tap.
  EXPECT_EQ(flow->currentStep(), MobStep::Tour);
}

TEST_F(TourPageTest, SkipOpensTheReasonsAndSignInTheSignInStep) {
  struct Case {
    const char* control;
    MobStep::Value to;
  } const cases[] = {{"tourSkip", MobStep::WhyVelmora}, {"tourSignInLine", MobStep::SignIn}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.control);
    // Opening the flow again for each case starts a new history, so the second case does not see
    // the steps of the first.
    MobileOnboardingFlowState* flow = openFlow(QStringLiteral("tour"));
    ASSERT_NE(flow, nullptr);
    QQuickItem* control = named(QString::fromLatin1(c.control));
    ASSERT_NE(control, nullptr);
    // The sign-in line's link sits at its end.
    if (QString::fromLatin1(c.control) == QLatin1String("tourSignInLine"))
      control = itemsNamed(control, QStringLiteral("mobLinkLineLink")).value(0);
    ASSERT_NE(control, nullptr);
    tapItem(control);
    ASSERT_TRUE(waitFor([&] { return flow->currentStep() == c.to; }));
    // The history holds the steps left behind and not the current one, so "back" from either
    // target leads to the tour.
    EXPECT_EQ(flow->history(), std::vector<MobStep::Value>{MobStep::Tour});
  }
}

TEST_F(TourPageTest, TheBandIsZeroOnAVeryShortScreenAnd410OnATallOne) {
  ASSERT_NE(openFlow(QStringLiteral("tour")), nullptr);
  struct Case {
    QSize size;
    double band;
  } const cases[] = {{QSize(360, 330), 0}, {QSize(390, 844), 410}, {QSize(390, 1100), 410}};
  // The ordinary phone height already reaches the cap of 410, and the taller screen shows that the
  // band grows no further.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size.height());
    resize(c.size);
    QQuickItem* p = pager();
    EXPECT_NEAR(p->property("band").toReal(), c.band, 0.01);
    QQuickItem* band = nullptr;
    // The pager may keep neighbouring pages alive with bands of their own; the one that overlaps
    // the pager's rectangle is the page on screen.
    for (auto* b : itemsNamed(page(), QStringLiteral("tourCardBand")))
      if (sceneRect(b).intersects(sceneRect(p))) band = b;
    ASSERT_NE(band, nullptr);
    QQuickItem* card = band->childItems().value(0);
    ASSERT_NE(card, nullptr);
    // The band is a minimum height for its item: at 0 the item still grows to the card's height,
    // so the card is not squeezed and the page scrolls instead.
    EXPECT_NEAR(band->height(), qMax(c.band, card->height()), 0.5);
    EXPECT_NEAR(sceneRect(card).bottom(), sceneRect(band).bottom(), 0.5) << "the card sits at the band's bottom";
    // On the short screen the page scrolls.
    QQuickItem* scroll = p->property("currentItem").value<QQuickItem*>();
    ASSERT_NE(scroll, nullptr);
    if (c.band == 0) EXPECT_GT(scroll->property("contentHeight").toReal(), scroll->height());
  }
}

// Each shown page at phone and desktop sizes and both text scales: card, title and text inside the page,
// the footer pinned, its divider only while the page runs on below.
TEST_F(TourPageTest, EveryPageAtPhoneAndDesktopSizesAndLargeText) {
  for (const QSize size : {QSize(390, 844), QSize(360, 640), QSize(1280, 800)})
    for (const double scale : {1.0, 1.3}) {
      LookScope look(false, scale);
      // Opened anew for each size and scale, so the tour starts on page 0 and i stays in step with
      // its index.
      ASSERT_NE(openFlow(QStringLiteral("tour")), nullptr);
      resize(size);
      for (int i = 0; i < 5; ++i) {
        const std::string where = std::to_string(size.width()) + "x" + std::to_string(size.height()) + " @" +
                                  std::to_string(scale) + " page " + std::to_string(i);
        if (i > 0) tapNext();
        // The layout has to be final before the rectangles below are measured.
        harness->settleLayout();
        // The page itself and not the pager: the text bounds and the divider depend on the body
        // that scrolls.
        QQuickItem* scroll = pager()->property("currentItem").value<QQuickItem*>();
        ASSERT_NE(scroll, nullptr) << where;
        const QRectF pageRect = sceneRect(scroll);
        // Across the page: everything within its width (vertically it scrolls).
        expectTextsInside(scroll, QRectF(pageRect.left(), -1e6, pageRect.width(), 2e6), where);
        expectStepFits(where);
        expectDividerFollowsBody(scroll, where);
        EXPECT_FALSE(harness->savePng(QStringLiteral("tour_page%1_%2x%3%4")
                                          .arg(i + 1)
                                          .arg(size.width())
                                          .arg(size.height())
                                          .arg(scale > 1 ? "_x1.3" : ""))
                         .isEmpty());
      }
    }
}

// Under a web frame of the large class: card and copy side by side, "Next" pages at once; back to the
// phone class, the pager opens on the same page.
TEST_F(TourPageTest, UnderALargeWebFrameTwoPanelsPageAtOnceAndThePagerTakesOverOnThatPage) {
  ASSERT_NE(openFlow(QStringLiteral("tour")), nullptr);
  resize(QSize(1280, 800));
  QQuickItem* loader = named(QStringLiteral("mobStepLoader"));
  QQuickItem* tourView = named(QStringLiteral("mobTourStep"));
  ASSERT_TRUE(loader && tourView);
  QQmlComponent frameComponent(&harness->engine());
  frameComponent.setData("import QtQuick\nimport Velmora.Onboarding\nMobWebFrame { anchors.fill: parent }", QUrl());
  // The parent is passed as an initial property because the frame's anchors refer to it as soon as
  // it is created.
  auto* frame = qobject_cast<QQuickItem*>(frameComponent.createWithInitialProperties({{"parent", QVariant::fromValue(loader)}}));
  ASSERT_NE(frame, nullptr) << frameComponent.errorString().toStdString();
  frame->setParent(loader);  // a visual parent does not delete its children
  // The frame now sits between the loader and the tour's view, so the view is inside it as it
  // would be under a real frame.
  tourView->setParentItem(frame);
  harness->settle();
  // The window is 1280 wide, yet the layout stays narrow: the class of the frame decides, not the
  // window's width.
  EXPECT_FALSE(tour()->wide()) << "a frame of the phone class keeps the phone layout";

  frame->setProperty("layout", 2);  // MobWebFrame.Large
  harness->settle();
  harness->settleLayout();
  ASSERT_TRUE(tour()->wide());
  EXPECT_EQ(named(QStringLiteral("tourPager")), nullptr);
  EXPECT_EQ(named(QStringLiteral("mobStepFooter")), nullptr) << "no step scaffold";
  QQuickItem* card = named(QStringLiteral("tourWideCard"));
  QQuickItem* copy = named(QStringLiteral("tourWideCopy"));
  ASSERT_TRUE(card && copy);
  // The row adds up to the window: 22 + 684 for the card + 72 + 480 for the copy + 22 = 1280, so
  // the card spans 22 to 706 and the copy 778 to 1258.
  EXPECT_DOUBLE_EQ(copy->width(), 480);
  EXPECT_NEAR(sceneRect(copy).left() - sceneRect(card).right(), 72, 0.5);
  EXPECT_NEAR(sceneRect(card).left(), 22, 0.5);
  EXPECT_NEAR(sceneRect(copy).right(), 1280 - 22, 0.5);
  EXPECT_EQ(textNamed(copy, QStringLiteral("tourTitle")), "All your books\nin one place.");
  EXPECT_FALSE(harness->savePng(QStringLiteral("tour_two_panel_1280x800")).isEmpty());

  tapItem(named(QStringLiteral("tour-cta")));
  // Read straight after the tap and without tapNext(), whose wait would let an animated change
  // pass too.
  EXPECT_EQ(tour()->index(), 1) << "paged at once, no animation to wait for";
  harness->settle();
  EXPECT_EQ(activeDot(), 1);
  // The same copy item is asked again, so its text has to change in place when the page does.
  EXPECT_EQ(textNamed(copy, QStringLiteral("tourTitle")), "All the info you need,\nneatly organised.");
  tapItem(named(QStringLiteral("tour-cta")));
  EXPECT_EQ(tour()->index(), 2);

  frame->setProperty("layout", 0);  // MobWebFrame.Phone
  animations_done::settle(*harness);
  harness->settleLayout();
  ASSERT_FALSE(tour()->wide());
  ASSERT_NE(pager(), nullptr);
  // The pager is created anew with this layout and has to scroll to the index the state kept,
  // which may take a few frames.
  EXPECT_TRUE(waitFor([&] { return pagerPage() == 2; })) << "the pager starts on the page the panels showed";
  EXPECT_EQ(activeDot(), 2);
  EXPECT_EQ(cta(), "Next");
}

// The seven cards, also the two whose pages the tour leaves out, each on its own.
class TourCardTest : public ::testing::Test {
 protected:
  // The card test resets the harness after each card, so one is still here only when an assertion
  // ended the test early; its warnings then help to explain the failure.
  void TearDown() override {
    if (harness) EXPECT_TRUE(harness->warnings().isEmpty()) << harness->warnings().join('\n').toStdString();
  }
  // Declared before the harness and therefore destroyed after it, so the home is still there while
  // the harness shuts down.
  testing_support::TempHome home;
  std::unique_ptr<QmlHarness> harness;
};

TEST_F(TourCardTest, EachCardDrawsWithinItselfAtEveryWidthAndTextScale) {
  const QStringList cards{"sync", "modules", "ask", "cashFlow", "writeToTally", "gstPortal", "privacy"};
  for (const int width : {390, 360, 1280})
    for (const double scale : {1.0, 1.3}) {
      LookScope look(false, scale);
      for (const QString& card : cards) {
        const std::string where = card.toStdString() + " " + std::to_string(width) + " @" + std::to_string(scale);
        // A new harness per card keeps the warnings of one card out of the next one's check.
        harness = std::make_unique<QmlHarness>();
        harness->stepAnimations();
        QObject* root = harness->load(QUrl::fromLocalFile(QStringLiteral(VELMORA_PHONE_ONBOARDING_TEST_DIR
                                                                          "/TourCardGallery.qml")),
                                      {{QStringLiteral("card"), card}}, QSize(width, 760));
        ASSERT_NE(root, nullptr) << where;
        harness->settleLayout();
        QQuickItem* drawn = itemsNamed(root, QStringLiteral("tourCard-") + card).value(0);
        ASSERT_NE(drawn, nullptr) << where;
        const QRectF cardRect = sceneRect(drawn);
        // Guards against a card that loads but stays empty, which would pass the text checks
        // below.
        EXPECT_GT(cardRect.height(), 120) << where;
        EXPECT_NEAR(cardRect.width(), width - 40, 0.5) << where;
        // Texts keep 17 pixels from each edge of the card: in a window 390 wide the card is 350
        // and its texts have 316.
        expectTextsInside(drawn, cardRect.adjusted(17, 17, -17, -17), where);
        // Nothing in it takes a tap: pictures only.
        std::function<void(QQuickItem*)> noTaps = [&](QQuickItem* item) {
          // The check covers the whole item tree by class name, so an input area deep inside a
          // card is found as well.
          EXPECT_FALSE(item->inherits("QQuickMouseArea") || item->inherits("QQuickTapHandler")) << where;
          for (QQuickItem* child : item->childItems()) noTaps(child);
        };
        noTaps(drawn);
        if (card == QLatin1String("privacy")) {
          auto rows = itemsNamed(drawn, QStringLiteral("privacyCompany"));
          // Sorted by position on screen, because the order in which items are found need not be
          // the order from top to bottom.
          std::sort(rows.begin(), rows.end(), [](QQuickItem* a, QQuickItem* b) { return sceneRect(a).y() < sceneRect(b).y(); });
          QStringList names;
          for (auto* n : rows) names << n->property("text").toString();
          EXPECT_EQ(names, MobTourSamples::companies()) << "the sync card's companies, in order";
          QQuickItem* longest = rows.value(2);
          ASSERT_NE(longest, nullptr);
          // At the phone widths the third company's name is too long and gets cut. At 1280 nothing
          // is claimed about cutting, but the name still has to stay on one line.
          if (width < 400) EXPECT_TRUE(longest->property("truncated").toBool()) << where << ": cut on one line";
          EXPECT_EQ(longest->property("lineCount").toInt(), 1);
        }
        EXPECT_FALSE(harness->savePng(QStringLiteral("tour_card_%1_%2%3").arg(card).arg(width).arg(scale > 1 ? "_x1.3" : ""))
                         .isEmpty());
        // Settles once more so that warnings raised late are counted before the harness goes.
        harness->settle();
        EXPECT_TRUE(harness->warnings().isEmpty()) << where << harness->warnings().join('\n').toStdString();
        harness.reset();
      }
    }
}

}  // namespace tour_step_test
