// The due-date journey page drawn offscreen: a recorded and an estimated journey, the explanation sheet,
// the references list of a voucher with two, and a journey for another day; screenshots in every look.
#include "core/errors.h"
#include "final/stories/bill_journey_screen.h"
#include "kits/qb/cash_bank_history.h"
#include "final/stories/ledger_party_month_drill.h"
#include "kits/base/app_brightness.h"
#include "kits/base/font_scale_notifier.h"
#include "tests/final_stories/story_look.h"
#include "tests/support/look_grid.h"
#include "tests/support/qml_harness.h"
#include "tests/support/shown_item.h"
#include "tests/support/text_contrast.h"
#include "tests/support/test_support.h"
#include "tests/final_stories/scripted_drill_source.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <cmath>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace journey_screen_view_test {

using testing_support::run;

// The dates agree with one another and must be changed together. 31 January 2025 plus 30 days is 2
// March, lateness starts on 3 March, and by the as_on day, 10 March, the bill is 8 days late. The
// other fixtures copy this object, so an edit here also reaches the estimated journey, the
// reference lookup and the paid bills.
Json recordedJourney() {
  return Json{{"as_on", "20250310"}, {"basis", "customerTerms"}, {"status", "overdue"}, {"status_label", "Late by 8 days"},
              {"source_label", "Customer credit terms"}, {"clock_start_date", "20250131"}, {"clock_start_label", "Bill date"},
              {"bill_date", "20250131"}, {"due_date", "20250302"}, {"due_date_label", "Due date"}, {"overdue_from", "20250303"},
              {"overdue_from_label", "Late from"}, {"due_now_from", "20250224"}, {"due_now_to", "20250302"}, {"late_days", 8},
              {"terms", "30 Days"}, {"selection_reason", "The bill records no credit terms; the customer's ledger gives 30 Days."},
              {"reason", "It is due 30 days after the bill date, on 2 March 2025."}, {"reference_label", "SB/24-25/0412"},
              {"voucher_number", "SB/24-25/0412"}, {"voucher_date", "20250131"}, {"lookup_request", nullptr}};
}

// Starts from the recorded journey and overrides only what an estimate changes, so keys such as
// due_date, terms and late_days keep their recorded values. With as_on at 26 February and the due
// date still 2 March, four days remain, as the status label says.
Json estimatedJourney() {
  Json j = recordedJourney();
  j["basis"] = "ownHabit";
  j["status"] = "due_now";
  j["status_label"] = "Due in 4 days";
  j["as_on"] = "20250226";
  j["source_label"] = "This party's payment habit";
  j["habit_days"] = 30;
  j["history"] = {{"line", "Paid 4 bills in full, usually in 25 days."}, {"sample_count", 4}, {"window_days", 365},
                  {"invoices", Json::array({{{"reference", "KHT/1"}, {"bill_date", "20240601"}, {"weighted_days", 8.0}},
                                            {{"reference", "KHT/2"}, {"bill_date", "20240721"}, {"weighted_days", 15.5}}})}};
  // Both habit page tests take this object out as their request. Its as_on repeats the journey's
  // own, and has to move with it.
  j["history_request"] = {{"company_guid", "co"}, {"ledger_guid", "led"}, {"as_on", "20250226"}, {"party_role", "customer"},
                          {"basis", "ownHabit"}, {"history_sample_fingerprint", "ab12"}, {"habit_days", 30}};
  return j;
}

// Brightness and text scale live in process-wide singletons, so whatever look a test ends on would
// carry over into the next one. The destructor puts both back to light and 1.0, and it runs even
// when a failed ASSERT has left the test early.
class JourneyScreenView : public ::testing::Test {
 protected:
  ~JourneyScreenView() override {
    AppBrightness::instance().set(AppBrightness::Brightness::Light);
    run(FontScaleNotifier::instance().setScale(1.0));
  }
  // The journey travels as JSON text and the day is passed beside it, which lets a test give the
  // page a day that differs from the journey's as_on. Layout is settled before returning, so
  // callers can look items up at once. They must check the result for null first.
  QObject* load(QmlHarness& h, const Json& journey, const QString& asOn, QSize size, CallRoutePtr call = nullptr,
                const QString& voucher = QStringLiteral("v-1")) {
    QVariantMap p{{QStringLiteral("journey"), json::toQString(journey.dump())},
                  {QStringLiteral("companyName"), QStringLiteral("Sahyadri Trading & Co.")},
                  {QStringLiteral("party"), QStringLiteral("Mehta Hardware")},
                  {QStringLiteral("reference"), QStringLiteral("SB/24-25/0412")},
                  {QStringLiteral("asOn"), asOn},
                  {QStringLiteral("amount"), QStringLiteral("14040.5")},
                  {QStringLiteral("companyGuid"), QStringLiteral("co")},
                  {QStringLiteral("voucherGuid"), voucher}};
    // Without a route the property is not set at all, so the page keeps its own default instead of
    // being given a null pointer.
    if (call) p.insert(QStringLiteral("call"), QVariant::fromValue(call));
    QObject* root = h.load(QUrl(QStringLiteral("qrc:/Velmora/Final/Stories/BillDueDateJourneyScreen.qml")), p, size);
    h.settleLayout();
    return root;
  }
  // The party's payment habit page over `request`, its bills read through `evidence`.
  QObject* loadHabits(QmlHarness& h, const Json& request, CallRoutePtr evidence, QSize size) {
    // Unlike load, this returns before the layout is settled; callers call settleLayout themselves
    // before looking for items.
    return h.load(QUrl(QStringLiteral("qrc:/Velmora/Final/Stories/BillHabitHistoryScreen.qml")),
                  {{QStringLiteral("request"), json::toQString(request.dump())},
                   {QStringLiteral("companyName"), QStringLiteral("Sahyadri Trading & Co.")},
                   {QStringLiteral("party"), QStringLiteral("Kaveri Habit Traders")},
                   {QStringLiteral("call"), QVariant::fromValue(evidence)}},
                  size);
  }
  // Gives null when no match is found, which is how the tests state that something is absent from
  // the page. The search starts at the window's content item on every call, so it reflects the
  // page as it is now.
  QQuickItem* shown(QmlHarness& h, const QString& name) { return firstShownDepthFirst(h.window()->contentItem(), name); }
};

TEST_F(JourneyScreenView, RecordedEstimatedAndAnotherDay) {
  QmlHarness h;
  h.stepAnimations();
  // The page is told 11 March while the journey was worked out for 10 March. That single day is
  // enough for the page to hold back the bill and the explanation and show a reason in their
  // place.
  ASSERT_TRUE(load(h, recordedJourney(), QStringLiteral("20250311"), QSize(390, 844)));
  EXPECT_TRUE(shown(h, QStringLiteral("due-journey-reason")));  // a day off: not shown
  EXPECT_FALSE(shown(h, QStringLiteral("due-journey-why")));
  EXPECT_FALSE(shown(h, QStringLiteral("due-journey-bill")));
  // Errors in QML bindings come out as warnings and do not make the load fail, so an empty list is
  // checked as well. The joined text is printed when the check fails.
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();

  // A second harness gives the matching day its own window and its own list of warnings, so
  // nothing from the first page can satisfy or spoil these checks.
  QmlHarness r;
  r.stepAnimations();
  ASSERT_TRUE(load(r, recordedJourney(), QStringLiteral("20250310"), QSize(390, 844)));
  for (const char* key : {"due-journey-bill", "due-journey-due", "due-journey-overdue", "due-journey-report", "due-journey-why",
                          "due-journey-voucher", "due-journey-status"})
    EXPECT_TRUE(shown(r, QString::fromUtf8(key))) << key;
  // A recorded journey carries neither history nor history_request. The estimated one has both,
  // and the screenshots test expects this same item there.
  EXPECT_FALSE(shown(r, QStringLiteral("due-journey-paid-bills")));
  EXPECT_TRUE(r.warnings().isEmpty()) << r.warnings().join('\n').toStdString();
}

TEST_F(JourneyScreenView, Screenshots) {
  Json twoRefs = recordedJourney();
  // A filled lookup_request, null in the plain fixture, goes with a route to answer it. The
  // voucher_guid is the one load passes by default and as_on is the day given to the page; keep
  // the three in step.
  twoRefs["lookup_request"] = {{"company_guid", "co"}, {"ledger_guid", "led"}, {"as_on", "20250310"},
                               {"party_role", "customer"}, {"voucher_guid", "v-1"}};
  // The reply hands the request back as its scope, so it fits whatever the page asked. The lambda
  // captures nothing, and its parameters are taken by value, so they live in the coroutine's own
  // frame.
  const CallRoutePtr lookup = makeCallRoute([](QString, Json params) -> QCoro::Task<Json> {
    Json element{{"label", "SB/9-A"}, {"reference", "SB/9-A"}, {"amount_remaining", 5000}, {"due_date_journey", recordedJourney()}};
    // A copy of the first element with another label and amount. One amount is a number and the
    // other a string, so the page has to read both forms.
    Json second = element;
    second["label"] = "SB/9-B";
    second["amount_remaining"] = "2500.75";
    co_return Json{{"question_id", "bill.due_date_journeys"}, {"scope", params}, {"state", "available"},
                   {"journeys", Json::array({element, second})}};
  });
  for (const auto& [size, scale, dark] : lookGrid()) {
    // The look is chosen before a harness exists, so each page is built in it from the start. The
    // returned text ends every file name and keeps one look's pictures from overwriting another's.
    const QString look = story_look::useLook(size, scale, dark);
    {
      QmlHarness h;
      h.stepAnimations();
      ASSERT_TRUE(load(h, recordedJourney(), QStringLiteral("20250310"), size));
      EXPECT_FALSE(h.savePng(QStringLiteral("journey_recorded_") + look).isEmpty());
      // Looked up with find and not with shown, because the sheet has not been opened yet.
      QObject* sheet = h.find(QStringLiteral("due-journey-why-sheet"));
      ASSERT_TRUE(sheet);
      QMetaObject::invokeMethod(sheet, "open");
      h.settleLayout();
      // Opening the sheet takes time beyond the layout pass; without this wait the picture could
      // catch it partly open.
      h.settle(250);
      EXPECT_FALSE(h.savePng(QStringLiteral("journey_why_") + look).isEmpty());
      EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
    }
    {
      QmlHarness h;
      h.stepAnimations();
      // The day has to be 26 February here, since that is the estimated journey's as_on. With the
      // recorded day, 10 March, the page would hold the journey back as in the first test. No
      // route is passed and the voucher is empty.
      ASSERT_TRUE(load(h, estimatedJourney(), QStringLiteral("20250226"), size, nullptr, QString()));
      EXPECT_TRUE(shown(h, QStringLiteral("due-journey-paid-bills")));
      EXPECT_FALSE(h.savePng(QStringLiteral("journey_estimated_") + look).isEmpty());
      EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
    }
    {
      QmlHarness h;
      h.stepAnimations();
      // The only block that passes a route: the list of references comes from its reply, not from
      // the journey the page was loaded with.
      ASSERT_TRUE(load(h, twoRefs, QStringLiteral("20250310"), size, lookup));
      EXPECT_TRUE(shown(h, QStringLiteral("due-journey-reference-1")));
      EXPECT_FALSE(h.savePng(QStringLiteral("journey_references_") + look).isEmpty());
      EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
    }
  }
}

// The paid bills page with the first bill open, in every look.
TEST_F(JourneyScreenView, HabitPageWithABillOpen) {
  // Copied into a value of its own. A reference would dangle, because the journey it is taken from
  // is a temporary that ends with this statement.
  const Json request = estimatedJourney()["history_request"];
  const CallRoutePtr evidence = makeCallRoute([](QString, Json params) -> QCoro::Task<Json> {
    Json invoices = Json::array();
    // Two bills differ in kind from the rest: the second has a reference unlike its voucher
    // number, and the third is not fully paid, with 100 remaining. The two payments add up to the
    // original amount, for the first bill 3000 + 9345.5 = 12345.5, and 1 June to 11 July gives the
    // 40 counted days. The second payment did not name the bill.
    for (int i = 0; i < 12; ++i)
      invoices.push_back({{"company_guid", "co"}, {"ledger_guid", "led"}, {"bill_date", "20240601"}, {"original_amount", 12345.5 + i},
                          {"reference", i == 1 ? "ENTRY:9" : "KHT/" + std::to_string(i + 1)}, {"voucher_number", "KHT/" + std::to_string(i + 1)},
                          {"party_name", "Kaveri Habit Traders"}, {"learning_date", "20240711"}, {"fully_paid", i != 2},
                          {"remaining_amount", i == 2 ? 100 : 0}, {"counted_days", 40}, {"weighted_days", 32.5},
                          {"voucher_guid", "v"}, {"due_date_journey", recordedJourney()},
                          {"payments", Json::array({{{"company_guid", "co"}, {"date", "20240603"}, {"amount", 3000}, {"kind", "Receipt"},
                                                     {"voucher_number", "RC/1"}, {"named_the_bill", true}, {"voucher_guid", "p"}},
                                                    {{"company_guid", "co"}, {"date", "20240711"}, {"amount", 9345.5 + i}, {"kind", "Receipt"},
                                                     {"voucher_number", "RC/2"}, {"named_the_bill", false}, {"voucher_guid", ""}}})}});
    // The summary has to match the bills built above: sample_count is the loop's 12, and the
    // window ends on the request's as_on, 26 February 2025, 365 days after its start.
    co_return Json{{"question_id", "bill.payment_habit_evidence"}, {"scope", params}, {"state", "available"},
                   {"history", {{"habit_days", 30}, {"invoices", invoices}, {"sample_count", 12}, {"source_label", "This party's payment habit"},
                                {"line", "Paid 12 bills in full, usually in 30 days."}, {"middle_days", 30}, {"cap_days", 180},
                                {"uncapped_days", 30.5}, {"window_days", 365}, {"from", "20240227"}, {"to", "20250226"}}}};
  });
  for (const auto& [size, scale, dark] : lookGrid()) {
    AppBrightness::instance().set(dark ? AppBrightness::Brightness::Dark : AppBrightness::Brightness::Light);
    run(FontScaleNotifier::instance().setScale(scale));
    QmlHarness h;
    h.stepAnimations();
    ASSERT_TRUE(loadHabits(h, request, evidence, size));
    h.settleLayout();
    QQuickItem* first = shown(h, QStringLiteral("habit-bill-0"));
    ASSERT_TRUE(first);
    // Twelve bills are enough for the page to offer this item; a much shorter list in the fixture
    // could make it go away.
    EXPECT_TRUE(shown(h, QStringLiteral("habit-show-more")));
    // The name must match the property in the QML. For an unknown name setProperty merely adds a
    // dynamic property, and the picture would then quietly show the bill closed.
    first->setProperty("opened", true);
    h.settleLayout();
    // Every scale other than 1.0 is named s13, so a third scale in the grid would overwrite
    // pictures until the name tells them apart.
    EXPECT_FALSE(h.savePng(QStringLiteral("habit_history_%1x%2_%3_%4").arg(size.width()).arg(size.height())
                               .arg(scale == 1.0 ? u"s10" : u"s13").arg(dark ? u"dark" : u"light")).isEmpty());
    EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
  }
}

// A failed read's "Try again", pressed on the page, reads once more and the bills replace the note.
TEST_F(JourneyScreenView, HabitPageTryAgainPressed) {
  const Json request = estimatedJourney()["history_request"];
  // Declared ahead of the harness because the route holds it by reference: locals are destroyed in
  // reverse order, so the page goes first and the counter is still there for any read it makes.
  int calls = 0;
  const CallRoutePtr evidence = makeCallRoute([&calls](QString, Json params) -> QCoro::Task<Json> {
    // Thrown inside a coroutine, the error is kept in the task and reaches the page when it awaits
    // the reply, as a failed read would. Only the first call fails; the next one gets the bill.
    if (++calls == 1) throw TransportError(TransportError::Kind::ConnectionRefused, QStringLiteral("offline"));
    // Carries far fewer keys than the bills in the test above, with no journey and an empty list
    // of payments, and the page must still draw it without a warning.
    const Json bill{{"company_guid", "co"}, {"ledger_guid", "led"}, {"bill_date", "20240601"}, {"original_amount", 500}, {"reference", "KHT/1"},
                    {"voucher_guid", "v"}, {"payments", Json::array()}};
    co_return Json{{"question_id", "bill.payment_habit_evidence"}, {"scope", params}, {"state", "available"},
                   {"history", {{"habit_days", 30}, {"invoices", Json::array({bill})}, {"sample_count", 1}}}};
  });
  QmlHarness h;
  h.stepAnimations();
  ASSERT_TRUE(loadHabits(h, request, evidence, QSize(390, 844)));
  h.settleLayout();
  QQuickItem* retry = shown(h, QStringLiteral("habit-retry"));
  ASSERT_TRUE(retry);
  EXPECT_FALSE(shown(h, QStringLiteral("habit-bill-0")));
  // Under a hovering pointer the action takes the page's fill; beside its text it was the page's colour.
  const QPoint edge = retry->mapToScene(QPointF(4, retry->height() / 2)).toPoint();
  // Sampled 4 pixels in from the left edge at half height, clear of the text, and before the
  // pointer moves. Taken later, it would already hold the fill it is compared with.
  const QColor before = h.window()->grabWindow().pixelColor(edge);
  QTest::mouseMove(h.window(), retry->mapToScene(QPointF(retry->width() / 2, retry->height() / 2)).toPoint());
  h.settle(50);
  EXPECT_NE(h.window()->grabWindow().pixelColor(edge), before) << "the hover fill";
  QTest::mouseClick(h.window(), Qt::LeftButton, {}, retry->mapToScene(QPointF(retry->width() / 2, retry->height() / 2)).toPoint());
  // The new read finishes asynchronously, so the page is given time until the bill appears instead
  // of being checked straight after the click.
  EXPECT_TRUE(h.settleUntil([&] { return shown(h, QStringLiteral("habit-bill-0")) != nullptr; }));
  // Exactly two: the failed read and the one the press started. A higher count would mean that a
  // single press reads more than once.
  EXPECT_EQ(calls, 2);
  EXPECT_FALSE(shown(h, QStringLiteral("habit-retry")));
  EXPECT_FALSE(shown(h, QStringLiteral("habit-note")));
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
}

// Both strips of the cash and bank history, five dates with one fraction that is not a number, and the
// third pair's sheet: labels above their amounts at 300 wide, beside them at 400.
TEST_F(JourneyScreenView, CashBankHistoryStrips) {
  Json rows = Json::array();
  // Each position tests one case. The second balance is a full bar, the fourth is zero, and the
  // fifth credit is not a number. The third pair, 0.7 and 0.35, is the one clicked. The checks
  // below name bars by date, from 28 January to 28 May, so reordering these values means changing
  // those names.
  const double held[] = {0.4, 1.0, 0.7, 0.0, 0.55}, credit[] = {0.1, 0.0, 0.35, 1.0, std::nan("")};
  for (int i = 0; i < 5; ++i)
    rows.push_back({{"date", "2025" + std::string("0") + std::to_string(i + 1) + "28"}, {"balance_amount", 100000 * held[i] + 1234.5},
                    {"credit_amount", 20000 * (i + 1)}, {"balance_fraction", held[i]}, {"credit_fraction", credit[i]}});
  // The rows are handed over as a Json value and never written out as text. Dumping would turn the
  // NaN into null, and the case of a fraction that is not a number would be lost.
  const StoryValue shared = std::make_shared<const Json>(rows);
  for (const int width : {300, 400, 1280})
    for (const bool compact : {true, false})
      for (const bool dark : {false, true}) {
        AppBrightness::instance().set(dark ? AppBrightness::Brightness::Dark : AppBrightness::Brightness::Light);
        // Declared before the harness so that it is destroyed after it: the page is bound to this
        // state and must not outlive it.
        CashBankBalanceHistoryState s;
        s.setRows(shared, compact);
        QmlHarness h;
        h.stepAnimations();
        // The host page is read from the source folder, not from the resources. The folder macro
        // must expand to a string literal, since it is joined to the file name at compile time.
        ASSERT_TRUE(h.load(QUrl::fromLocalFile(QStringLiteral(VELMORA_STORIES_TEST_DIR "/HistoryHost.qml")),
                           {{QStringLiteral("historyState"), QVariant::fromValue(static_cast<QObject*>(&s))}}, QSize(width, 600)));
        h.settleLayout();
        QQuickItem* third = shown(h, QStringLiteral("history-20250328"));
        ASSERT_TRUE(third);
        EXPECT_FALSE(shown(h, QStringLiteral("credit-bar-20250528")));  // not a number: no bar
        EXPECT_FALSE(shown(h, QStringLiteral("balance-bar-20250428")));  // 0: the middle line alone
        QQuickItem* full = shown(h, QStringLiteral("balance-bar-20250228"));
        ASSERT_TRUE(full);
        // A fraction of 1.0 fills the whole height for a bar, 55, in both the compact and the full
        // strip. The width is checked only for the full strip, where the bar is 6 narrower than
        // its column.
        EXPECT_DOUBLE_EQ(full->height(), 55);
        if (!compact) EXPECT_DOUBLE_EQ(full->width(), third->width() - 6);
        const QPointF at = third->mapToScene(QPointF(third->width() / 2, 20));
        QTest::mouseClick(h.window(), Qt::LeftButton, {}, at.toPoint());
        h.settleLayout();
        h.settle(250);
        QObject* date = h.find(QStringLiteral("history-detail-date"));
        ASSERT_TRUE(date);
        EXPECT_EQ(date->property("text").toString(), QStringLiteral("28-Mar-2025"));
        EXPECT_FALSE(h.savePng(QStringLiteral("cash_bank_history_%1_%2_%3").arg(width).arg(compact ? u"compact" : u"full").arg(dark ? u"dark" : u"light")).isEmpty());
        EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
      }
}

// The drill's party and voucher pages, in every size and text scale, both brightnesses (drawn light).
TEST_F(JourneyScreenView, PartyMonthDrillPages) {
  // Amounts are 12500.5 times 1, 2, 3 and 4, which add up to 125005, the credit given for the
  // month and for the first party. Change the loop and those totals must follow.
  Json vouchers = Json::array();
  for (int i = 0; i < 4; ++i)
    vouchers.push_back({{"key", "v" + std::to_string(i)}, {"voucher_guid", "g"}, {"signed_amount", 12500.5 * (i + 1)},
                        {"voucher_date", "2024041" + std::to_string(i)}, {"voucher_type", "Receipt"}, {"voucher_number", "RC/" + std::to_string(i)},
                        {"counter_ledger_names", Json::array({"Mehta Hardware", "TDS Receivable"})}});
  Json month{{"key", "m"}, {"label", "Apr 2024"}, {"voucher_count", 4}, {"credit", 125005}, {"debit", 0}, {"rows", vouchers}};
  Json parties = Json::array({{{"key", "p1"}, {"label", "Mehta Hardware"}, {"voucher_count", 12}, {"credit", 125005}, {"debit", 2500},
                               {"months", Json::array({month})}},
                              {{"key", "p2"}, {"label", "Kaveri Habit Traders"}, {"voucher_count", 1}, {"credit", 0}, {"debit", 880}}});
  for (const QSize size : {QSize(390, 844), QSize(1280, 800)})
    for (const double scale : {1.0, 1.3})
      for (const bool dark : {false, true})
        for (const int level : {0, 2}) {
          AppBrightness::instance().set(dark ? AppBrightness::Brightness::Dark : AppBrightness::Brightness::Light);
          run(FontScaleNotifier::instance().setScale(scale));
          auto in = std::make_shared<LedgerPartyMonthInputs>();
          in->companyName = QStringLiteral("Sahyadri Trading & Co.");
          in->ledgerName = QStringLiteral("HDFC Bank A/c 50100012345");
          in->fromDate = QStringLiteral("20240401");
          in->toDate = QStringLiteral("20250331");
          in->movementLabel = QStringLiteral("Receipts");
          in->drillLevel = level;
          in->groupLabel = level ? QStringLiteral("Mehta Hardware") : QString();
          in->monthLabel = level ? QStringLiteral("Apr 2024") : QString();
          const Json rows = level ? vouchers : parties;
          in->source = drillRows(rows);
          QmlHarness h;
          h.stepAnimations();
          // The cast to a pointer to const matters: QVariant records the exact type it is given,
          // and a shared pointer to non-const inputs would be a different type from the one named
          // here.
          ASSERT_TRUE(h.load(QUrl(QStringLiteral("qrc:/Velmora/Final/Stories/LedgerPartyMonthDrill.qml")),
                             {{QStringLiteral("inputs"), QVariant::fromValue(std::shared_ptr<const LedgerPartyMonthInputs>(in))}}, size));
          h.settleLayout();
          EXPECT_TRUE(shown(h, level ? QStringLiteral("ledger-party-row-v0") : QStringLiteral("ledger-party-row-p1")));
          EXPECT_FALSE(h.savePng(QStringLiteral("party_month_drill_level%1_%2x%3_%4_%5").arg(level).arg(size.width()).arg(size.height())
                                     .arg(scale == 1.0 ? u"s10" : u"s13").arg(dark ? u"dark" : u"light")).isEmpty());
          const text_contrast::Report contrast = text_contrast::measure(h.window());
          // Guards the next check, since a report that measured no text would have no faults
          // either.
          EXPECT_GT(contrast.measured, 0);
          EXPECT_TRUE(contrast.faults.empty()) << contrast.describe().join('\n').toStdString();
          EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
        }
}

}  // namespace journey_screen_view_test
