// The wizard drawn offscreen over scripted masters: loading and the error view, the dots and the step head,
// the pick sheet with its search, the ledger cards, the numeric field, the back key, and pictures of each
// at phone and desktop size, both text sizes and both themes, with every text's contrast measured.
#include "tests/voucher_wizard/wizard_screen_fixture.h"

#include "kits/base/app_colors.h"

namespace wizard_screen_test {

using namespace wizard_screen_fixture;

class PhoneWizardStepsOnScreen : public WizardScreen {};

TEST_F(PhoneWizardStepsOnScreen, DotsFollowTheTypeAndTheSheetPicksIt) {
  openWizard();
  EXPECT_EQ(textOf("wizardStepCounter"), QStringLiteral("STEP 1 OF 5"));
  for (int i = 0; i < 5; ++i) EXPECT_NE(item(QStringLiteral("wizardDot-%1").arg(i)), nullptr) << i;
  EXPECT_EQ(textOf("wizardDotLabel-4"), QStringLiteral("Review"));
  tap("type-box");
  ASSERT_TRUE(waitFor([&] { return item("wizardPickSearch") != nullptr; }));
  typeText(harness.window(), QStringLiteral("JOUR"));
  settled();
  ASSERT_NE(item("pick-row-4"), nullptr) << "Journal is the fifth type";
  EXPECT_EQ(item("pick-row-0"), nullptr);
  tap("pick-row-4");
  ASSERT_TRUE(waitFor([&] { return item("wizardPickSheet-title") == nullptr; }));
  EXPECT_EQ(textOf("wizardStepCounter"), QStringLiteral("STEP 1 OF 3"));
  EXPECT_EQ(item("wizardDot-3"), nullptr);
  EXPECT_EQ(textOf("wizardDotLabel-1"), QStringLiteral("Lines"));
  EXPECT_EQ(textOf("type-value"), QStringLiteral("Journal"));

  // Continue without the number a Manual type needs: the field is marked and the step stays.
  tap("wizardMain");
  EXPECT_EQ(textOf("wizardStepCounter"), QStringLiteral("STEP 1 OF 3"));
  EXPECT_TRUE(wizard()->vnoBad());
  EXPECT_EQ(item("vno-label")->property("color").value<QColor>(), AppColors::dangerFg());

  // Escape closes a sheet without a pick, then leaves the page.
  tap("type-box");
  ASSERT_TRUE(waitFor([&] { return item("wizardPickSearch") != nullptr; }));
  pressKey(harness.window(), Qt::Key_Escape);
  ASSERT_TRUE(waitFor([&] { return item("wizardPickSearch") == nullptr; }));
  EXPECT_EQ(textOf("type-value"), QStringLiteral("Journal"));
  tap("date-box");
  ASSERT_TRUE(waitFor([&] { return item("wizardDateGrid") != nullptr; }));
  settled();
  shoot(QStringLiteral("date_sheet"));
  expectContrast(QStringLiteral("date sheet"));
  const QDate today = QDate::currentDate();
  const auto day = [&](int d) {
    return item(QStringLiteral("wizardDay-%1-%2-%3").arg(today.year()).arg(today.month()).arg(d));
  };
  ASSERT_NE(day(1), nullptr);
  ASSERT_NE(day(15), nullptr);
  EXPECT_NE(sceneRect(day(1)).center(), sceneRect(day(15)).center()) << "the days are laid out apart";
  pressKey(harness.window(), Qt::Key_Escape);
  ASSERT_TRUE(waitFor([&] { return item("wizardDateGrid") == nullptr; }));
  EXPECT_EQ(wizard()->voucherDay(), today) << "a dismissed picker keeps the day";
  tap("date-box");
  ASSERT_TRUE(waitFor([&] { return item("wizardDateGrid") != nullptr; }));
  settled();
  tapItem(day(15));
  EXPECT_TRUE(waitFor([&] { return wizard()->voucherDay() == QDate(today.year(), today.month(), 15); }));
  EXPECT_EQ(item("wizardDateGrid"), nullptr);
  settled();
  pressKey(harness.window(), Qt::Key_Escape);
  ASSERT_TRUE(waitFor([] { return Navigator::instance().currentId() == ScreenIds::dashboard; }));
}

TEST_F(PhoneWizardStepsOnScreen, LoadingShowsOnlyASpinnerAndAFailedLoadNoBottomBar) {
  fetchDelayMs = 400;
  failures = {[] { throw HttpStatusError(500, QStringLiteral("The server failed.")); }};
  openWizard(false);
  ASSERT_TRUE(waitFor([&] { return item("wizardSpinner") != nullptr; }));
  EXPECT_EQ(item("wizardDotRail"), nullptr);
  EXPECT_EQ(item("wizardBottomBar"), nullptr);
  shoot("loading");
  ASSERT_TRUE(waitFor([&] { return item("wizardErrorView") != nullptr; }));
  EXPECT_EQ(item("wizardBottomBar"), nullptr);
  EXPECT_EQ(item("wizardSpinner"), nullptr);
  EXPECT_FALSE(textOf("wizardErrorText").isEmpty());
  shoot("error");
  expectContrast(QStringLiteral("error view"));
  fetchDelayMs = 0;
  tap("wizardRetry");
  ASSERT_TRUE(waitFor([&] { return item("wizardBottomBar") != nullptr; }));
  EXPECT_EQ(item("wizardErrorView"), nullptr);
}

TEST_F(PhoneWizardStepsOnScreen, LedgerCardsAndTheNumericField) {
  openWizard();
  wizard()->applyVoucherType(wizard()->draft().voucherTypes.at(2));  // Payment
  tap("wizardMain");
  ASSERT_NE(item("entry-card-1"), nullptr);
  EXPECT_EQ(item("entry-remove-0"), nullptr);
  tap("addDebitLine");
  ASSERT_NE(item("entry-card-2"), nullptr);
  EXPECT_NE(item("entry-remove-0"), nullptr);
  tap("entry:0:amount-input");
  typeText(harness.window(), QStringLiteral("1.2345"));
  settled();
  EXPECT_EQ(item("entry:0:amount-input")->property("text").toString(), QStringLiteral("1.234"));
  EXPECT_EQ(textOf("wizardStrip-0"), QStringLiteral("1.23"));
  tap("entry-remove-2");
  EXPECT_EQ(item("entry-card-2"), nullptr);
  EXPECT_EQ(item("entry-remove-0"), nullptr);
  tap("wizardBack");
  EXPECT_EQ(textOf("wizardStepCounter"), QStringLiteral("STEP 1 OF 3"));
}

TEST_F(PhoneWizardStepsOnScreen, EwayNoticeQueuesOnlyOnItsMainButton) {
  openWizard();
  EXPECT_EQ(ewayAnswer([&] { tap("wizardEwayBack"); }), std::optional<bool>(false));
  EXPECT_EQ(ewayAnswer([&] { pressKey(harness.window(), Qt::Key_Escape); }), std::optional<bool>(false));
  EXPECT_EQ(ewayAnswer([&] { tap("wizardEwayQueue"); }), std::optional<bool>(true));
  // The notice opens with the keys on Queue.
  EXPECT_EQ(ewayAnswer([&] { pressKey(harness.window(), Qt::Key_Return); }), std::optional<bool>(true));
  settled();
}

// Prompt-first: only a spinner, then the prompt over the wizard; the wizard goes when the prompt closes.
TEST_F(PhoneWizardStepsOnScreen, PromptFirstOpensThePromptAndClosesWithIt) {
  registerVoucherWizardScreen(services);
  Navigator::instance().open(ScreenIds::mobileAddVoucherWizard, {{"startWithPrompt", true}});
  ASSERT_TRUE(waitFor([] { return Navigator::instance().currentId() == ScreenIds::mobileVoucherPrompt; }));
  EXPECT_EQ(Navigator::instance().depth(), 3);
  Navigator::instance().back();
  ASSERT_TRUE(waitFor([] { return Navigator::instance().currentId() == ScreenIds::dashboard; }));
  EXPECT_EQ(Navigator::instance().depth(), 1);
}

// Prompt-first, while it still reads the books for its prompt: only a spinner under the page bar, whose back
// leaves the wizard, and no prompt opens over the page left.
TEST_F(PhoneWizardStepsOnScreen, PromptFirstWaitingKeepsItsWayBack) {
  fetchDelayMs = 400;
  registerVoucherWizardScreen(services);
  Navigator::instance().open(ScreenIds::mobileAddVoucherWizard, {{"startWithPrompt", true}});
  ASSERT_TRUE(waitFor([&] { return item("wizardSpinner") != nullptr; }));
  EXPECT_EQ(item("voucher.sayIt"), nullptr) << "a second prompt could open beside the one on its way";
  QQuickItem* back = item("backButton");
  ASSERT_NE(back, nullptr) << "no way back while the prompt is awaited";
  tapItem(back);
  ASSERT_TRUE(waitFor([] { return Navigator::instance().currentId() == ScreenIds::dashboard; }));
  waitFor([] { return false; }, 600);
  EXPECT_EQ(Navigator::instance().currentId(), ScreenIds::dashboard);
  EXPECT_EQ(Navigator::instance().depth(), 1);
}

// Pictures of the chooser's wizard at each stage, at phone and desktop size, both text sizes and themes.
TEST_F(PhoneWizardStepsOnScreen, StepsAndSheetsLook) {
  // A name long enough to take the bar's title onto two lines.
  masters.company["company_name"] = "Mahalaxmi Steel";
  for (const bool dark : {false, true}) {
    for (const double scale : {1.0, 1.3}) {
      for (const QSize size : {QSize(390, 844), QSize(1280, 800)}) {
        const QString tag = useLook(dark, scale, size);
        SCOPED_TRACE(tag.toStdString());
        settled();
        openWizard();
        shoot(QStringLiteral("basics_") + tag);
        expectContrast(QStringLiteral("basics ") + tag);
        if (size.width() < 600) {
          // The bar's title wraps short of "Say it" at its end.
          QQuickItem* title = item(QStringLiteral("pageBarTitle"));
          QQuickItem* sayIt = item(QStringLiteral("voucher.sayIt"));
          ASSERT_TRUE(title && sayIt);
          const QRectF drawn = title->mapRectToScene(
              QRectF(0, 0, std::min(title->width(), title->property("contentWidth").toDouble()), title->height()));
          EXPECT_LE(drawn.right(), sceneRect(sayIt).left()) << "the title runs into Say it";
          EXPECT_FALSE(title->property("truncated").toBool());
        }
        expectInside(QStringLiteral("basics ") + tag);
        {
          // The main button is the house blue with white words in both themes, never the pale text shade.
          QQuickItem* main = item(QStringLiteral("wizardMain"));
          ASSERT_TRUE(main);
          EXPECT_EQ(main->property("fill").value<QColor>(), AppColors::brand());
          EXPECT_EQ(main->property("color").value<QColor>(), QColor(Qt::white));
        }
        wizard()->applyVoucherType(wizard()->draft().voucherTypes.at(4));  // Journal, numbered by hand
        tap("wizardMain");
        shoot(QStringLiteral("basics_flagged_") + tag);
        expectContrast(QStringLiteral("flagged ") + tag);
        wizard()->setVoucherNumber(QStringLiteral("J-1"));
        tap("wizardMain");
        tap("addCreditLine");
        toTop();
        shoot(QStringLiteral("lines_") + tag);
        expectContrast(QStringLiteral("lines ") + tag);
        expectInside(QStringLiteral("lines ") + tag);
        EXPECT_EQ(ewayAnswer([&] { tap("wizardEwayBack"); }, QStringLiteral("eway_notice_") + tag), std::optional<bool>(false));
        settled();
        tap("entry:0:ledger-box");
        ASSERT_TRUE(waitFor([&] { return item("wizardPickSearch") != nullptr; }));
        typeText(harness.window(), QStringLiteral("rent"));
        settled();
        shoot(QStringLiteral("pick_sheet_") + tag);
        expectContrast(QStringLiteral("pick sheet ") + tag);
        typeText(harness.window(), QStringLiteral("zz"));
        settled();
        EXPECT_EQ(textOf("wizardPickNoMatch"), QStringLiteral("Nothing matches \"rentzz\"."));
        pressKey(harness.window(), Qt::Key_Escape);
        ASSERT_TRUE(waitFor([&] { return item("wizardPickSearch") == nullptr; }));
        settled();
        Navigator::instance().replaceAll(ScreenIds::dashboard);
        ASSERT_TRUE(waitFor([] { return Navigator::instance().currentId() == ScreenIds::dashboard; }));
        settled();
      }
    }
  }
}

}  // namespace wizard_screen_test
namespace wizard_screen_test {

// A keystroke the amount box strips ("12a" keeps "12") leaves the box showing its line: what the line holds
// later reaches it, and nothing typed stays behind in it.
TEST_F(PhoneWizardStepsOnScreen, AnAmountBoxFollowsItsLineAfterAStrippedKeystroke) {
  openWizard();
  wizard()->applyVoucherType(wizard()->draft().voucherTypes.at(2));  // Payment
  tap("wizardMain");
  tap("entry:0:amount-input");
  typeText(harness.window(), QStringLiteral("12a"));
  settled();
  EXPECT_EQ(item("entry:0:amount-input")->property("text").toString(), QStringLiteral("12"));
  EXPECT_EQ(wizard()->draft().entries[0].amountText, QStringLiteral("12"));
  wizard()->setEntryAmount(0, QStringLiteral("777"));
  settled();
  EXPECT_EQ(item("entry:0:amount-input")->property("text").toString(), QStringLiteral("777"));
  wizard()->setEntryAmount(0, QString());
  settled();
  EXPECT_EQ(item("entry:0:amount-input")->property("text").toString(), QString()) << "the stripped typing does not come back";
}

}  // namespace wizard_screen_test
