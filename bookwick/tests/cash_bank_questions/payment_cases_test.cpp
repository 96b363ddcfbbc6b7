// The payments and receipts answers: the biggest payments' checks, modes and wording; the expected
// receipts, receipt sources and repeated payments reads with their checks as tables; the payment-purpose
// back steps.
#include "final/question_bank/cash_bank/biggest_payments_screen.h"
#include "final/question_bank/cash_bank/money_coming_in_screen.h"
#include "final/question_bank/cash_bank/payment_purpose_navigation.h"
#include "final/question_bank/cash_bank/receipt_sources_screen.h"
#include "final/question_bank/cash_bank/repeated_payments_screen.h"
#include "core/errors.h"
#include "core/reply_check.h"
#include "kits/final_shared/final_date_control.h"
#include "kits/qb/qb_widgets.h"
#include "kits/report/onb_fmt.h"
#include "kits/voucher_door/voucher_door.h"
#include "services/drilldown_data/voucher_detail_service.h"
#include "tests/support/format_refusal.h"
#include "tests/support/shown_item.h"
#include "tests/cash_bank_questions/cash_bank_question_fixtures.h"
#include "tests/support/qml_harness.h"
#include "tests/support/test_support.h"
#include "kits/base/app_brightness.h"
#include "kits/base/font_scale_notifier.h"

#include <QQuickItem>
#include <QQuickWindow>

#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace payment_cases_test {

using namespace cash_bank_question_fixtures;
using namespace Qt::StringLiterals;

// ---- biggest payments --------------------------------------------------------------------------------------

Json paymentRow(int rank, const char* amount, const char* fraction, const char* date = "20240405") {
  // The rank also drives the voucher's identity: rank 1 gives guid v-1 and number 41, rank 3 gives
  // v-3 and 43. Tests use this to tell from a recorded guid which row was opened.
  return Json{{"rank", rank},           {"payee_name", "SHREE GANESH TRADERS"}, {"amount", amount},
              {"bar_fraction", fraction}, {"date", date},                      {"company_guid", kCompany},
              {"voucher_guid", "v-" + std::to_string(rank)}, {"voucher_type", "Payment"}, {"voucher_number", std::to_string(40 + rank)},
              {"account_names", Json::array({"HDFC BANK CURRENT", "cash"})}, {"context_note", "Paid for April"}};
}
Json biggestReply(const char* id = "cash_bank.biggest_payments.v1", int count = 8) {
  // Rank 1 is 125000.50 with a full bar; every other row is 1000.00 with half a bar, so the
  // largest payment can't be confused with the rest.
  Json rows = Json::array();
  for (int i = 1; i <= count; ++i) rows.push_back(paymentRow(i, i == 1 ? "125000.50" : "1000.00", i == 1 ? "1" : "0.5"));
  Json next = Json::array();
  // The next rows are ranks 2 to 6 at most. A count of 8 gives five of them, a count of 3 gives
  // two, and a count of 0 or 1 gives none.
  for (int i = 1; i < count && i < 6; ++i) next.push_back(rows[size_t(i)]);
  // The selections match biggestRequest field by field, since the reply check compares the two.
  // One field_info text appears twice on purpose, so that the information test has a duplicate to
  // drop.
  Json r{{"question_id", id},
         {"selections", {{"company_guid", kCompany}, {"from_date", "20240401"}, {"to_date", "20250331"}, {"money_scope", "all"}}},
         {"tags", {{"basis", "external_money_out"}}},
         {"field_info", {{"amount", "Money out."}, {"rank", "Largest first."}, {"again", "Money out."}}},
         {"state", "available"},
         {"count", count},
         {"rows", rows},
         {"next_rows", next}};
  // An empty reply has no largest key at all. The check accepts that for a count of 0 and refuses
  // it for a count of 3.
  if (count > 0) r["largest"] = rows[0];
  return r;
}
Json biggestRequest(const char* id = "cash_bank.biggest_payments.v1") {
  // Both the parameters given to validate and the exact request the screen is expected to send.
  // Its text is compared whole, so an added or reordered key fails the screen test.
  return Json{{"report_id", id}, {"company_guid", kCompany}, {"from_date", "20240401"}, {"to_date", "20250331"}, {"money_scope", "all"}};
}

// Each case changes one thing in a good reply and names the sentence validate must refuse it with;
// an empty sentence means the reply is accepted. The four sentences separate a changed scope, a
// broken ranking, bad voucher evidence and a missing largest payment.
TEST(BiggestCases, ReplyChecks) {
  const QString scope = QStringLiteral("Payment answer changed its scope."), ranking = QStringLiteral("Payment ranking is incomplete."),
                evidence = QStringLiteral("Payment voucher evidence is incomplete."), largest = QStringLiteral("Largest payment is missing.");
  using Case = ReplyCase;
  // The edges are tested from both sides. A bar fraction of 1 passes while 1.2 and -0.1 do not.
  // The period is 20240401 to 20250331, so 20240331 and 20250401 each miss it by one day. Amounts
  // may be text or numbers but must be above zero, while count and rank must not be text. An
  // unavailable reply needs no count or rows.
  const std::vector<Case> cases = {
      {"as sent", [](Json&) {}, {}},
      {"partial", [](Json& r) { r["state"] = "partial"; }, scope},
      {"another id", [](Json& r) { r["question_id"] = "cash_bank.biggest_receipts.v1"; }, scope},
      {"a day off", [](Json& r) { r["selections"]["to_date"] = "20250330"; }, scope},
      {"another scope", [](Json& r) { r["selections"]["money_scope"] = "bank"; }, scope},
      {"no field info", [](Json& r) { r.erase("field_info"); }, scope},
      {"unavailable needs nothing more", [](Json& r) { r = Json{{"question_id", r["question_id"]}, {"selections", r["selections"]}, {"tags", r["tags"]}, {"field_info", r["field_info"]}, {"state", "unavailable"}}; }, {}},
      {"count as text", [](Json& r) { r["count"] = "8"; }, ranking},
      {"no next rows", [](Json& r) { r.erase("next_rows"); }, ranking},
      {"count 0 without largest", [](Json& r) { r["count"] = 0; r["rows"] = Json::array(); r["next_rows"] = Json::array(); r.erase("largest"); }, {}},
      {"count 3 without largest", [](Json& r) { r["count"] = 3; r.erase("largest"); }, largest},
      {"an amount of 0", [](Json& r) { r["rows"][2]["amount"] = "0"; }, evidence},
      {"a negative amount", [](Json& r) { r["next_rows"][0]["amount"] = -5; }, evidence},
      {"1250.50 as text", [](Json& r) { r["rows"][2]["amount"] = "1250.50"; }, {}},
      {"an amount as a number", [](Json& r) { r["rows"][2]["amount"] = 1250.5; }, {}},
      {"fraction 1.2", [](Json& r) { r["rows"][3]["bar_fraction"] = 1.2; }, evidence},
      {"fraction -0.1", [](Json& r) { r["next_rows"][1]["bar_fraction"] = "-0.1"; }, evidence},
      {"fraction exactly 1", [](Json& r) { r["rows"][3]["bar_fraction"] = 1; }, {}},
      {"a date of seven characters", [](Json& r) { r["rows"][1]["date"] = "2024045"; }, evidence},
      {"a date a day before the period", [](Json& r) { r["rows"][1]["date"] = "20240331"; }, evidence},
      {"a date a day after it", [](Json& r) { r["rows"][1]["date"] = "20250401"; }, evidence},
      {"a rank as text", [](Json& r) { r["rows"][4]["rank"] = "5"; }, evidence},
      {"an empty voucher guid", [](Json& r) { r["rows"][4]["voucher_guid"] = ""; }, evidence},
      {"accounts not a list", [](Json& r) { r["rows"][4]["account_names"] = "HDFC"; }, evidence},
      {"a foreign largest", [](Json& r) { r["largest"]["company_guid"] = "another"; }, evidence},
      {"a row not a map", [](Json& r) { r["rows"][1] = "row"; }, evidence},
  };
  for (const Case& c : cases) {
    // A fresh reply for each case keeps one case's change from reaching the next.
    Json r = biggestReply();
    c.change(r);
    EXPECT_EQ(formatRefusalOf([&] { biggest_payments::validate(r, biggestRequest()); }), c.sentence) << c.name;
  }
}

TEST(BiggestCases, Wording) {
  EXPECT_EQ(biggest_payments::date(QStringLiteral("20240405")), "5 Apr 2024");
  EXPECT_EQ(biggest_payments::date(QStringLiteral("20241225")), "25 Dec 2024");
  // Rank 1 gives voucher number 41, hence the reference Payment 41. The row without a voucher type
  // below falls back to the number alone.
  const Json row = paymentRow(1, "1", "1");
  EXPECT_EQ(biggest_payments::reference(row), "Payment 41");
  EXPECT_EQ(biggest_payments::reference(Json{{"voucher_number", "7"}}), "7");
  EXPECT_EQ(biggest_payments::accounts(row), OnbLedgerName::displayCase(QStringLiteral("HDFC BANK CURRENT")) + QStringLiteral(" · ") + OnbLedgerName::displayCase(QStringLiteral("cash")));
  // A number sent as text is read, while text that is no number and a null both give no value
  // instead of zero, so callers can tell a missing amount from a real 0.
  EXPECT_EQ(biggest_payments::number(Json("1250.50")), 1250.5);
  EXPECT_EQ(biggest_payments::number(Json("abc")), std::nullopt);
  EXPECT_EQ(biggest_payments::number(Json()), std::nullopt);
  // Each distinct paragraph once, first seen first; no answer: the basis line.
  const Json reply = biggestReply();
  EXPECT_EQ(biggest_payments::information(&reply, QStringLiteral("Basis.")), "Money out.\n\nLargest first.");
  EXPECT_EQ(biggest_payments::information(nullptr, QStringLiteral("Basis.")), "Basis.");
  // The saved place is clamped between 0 and the largest offset the list now allows: 900 of 300
  // becomes 300, -4 becomes 0, and 120 stays.
  EXPECT_EQ(biggest_payments::restoredOffset(900, 300), 300);
  EXPECT_EQ(biggest_payments::restoredOffset(-4, 300), 0);
  EXPECT_EQ(biggest_payments::restoredOffset(120, 300), 120);
}

// Keeps one reply, one scripted route and the records of opened vouchers and exits for each test.
// A test changes the answer member and then retries, and the next read sees the change.
class BiggestScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    // The lambda reads the answer member when it is called, not when it is set up. It copies it
    // and puts in the dates just asked for, so a change of period passes the scope check without
    // each test rewriting the selections.
    rpc.answer = [this](const QString&, const Json& p) {
      Json r = answer;
      r["selections"]["from_date"] = p["from_date"];
      r["selections"]["to_date"] = p["to_date"];
      return r;
    };
  }
  BiggestPaymentsScreenState::Inputs inputs(const char* id = "cash_bank.biggest_payments.v1") {
    return {QString::fromLatin1(id), QStringLiteral("The largest payments."), QString::fromLatin1(kCompany),
            QStringLiteral("sahyadri trading"), QStringLiteral("20240401"), QStringLiteral("20250331"), route};
  }
  // The vouchers opened and the times the screen left, kept on the fixture.
  class Recorded : public BiggestPaymentsServices {
   public:
    // Holds a plain reference to the fixture, so a screen state that keeps these services must not
    // outlive the test.
    explicit Recorded(BiggestScreen& f) : f_(f) {}
    // Records the guid and finishes at once, with nothing awaited, so a test can check the
    // vouchers right after the tap.
    QCoro::Task<void> openVoucher(QPointer<QObject>, UniversalVoucherRequest r, VoucherDrilldownOptions) override {
      f_.vouchers.push_back(r.voucherGuid);
      co_return;
    }
    void leave() override { ++f_.left; }

   private:
    BiggestScreen& f_;
  };
  // Sets the services and the shown flag. The tests call it before open, so the first read already
  // runs on a wired and visible screen.
  void wire(BiggestPaymentsScreenState& s) {
    s.setServices(std::make_shared<Recorded>(*this));
    s.setShown(true);
  }
  Json answer = biggestReply();
  ScriptedRoute rpc;
  // Members are initialised in the order they are declared, so the route has to stay below the rpc
  // it is taken from.
  CallRoutePtr route = rpc.route();
  std::vector<QString> vouchers;
  int left = 0;
};

// Walks one screen state through its whole life, so later steps depend on earlier ones: the number
// of calls, the current mode and the saved offset all carry on from block to block.
TEST_F(BiggestScreen, ModesPeriodsAndVouchers) {
  BiggestPaymentsScreenState s;
  wire(s);
  s.open(inputs());
  ASSERT_TRUE(settled(s));
  ASSERT_EQ(rpc.calls.size(), 1u);
  EXPECT_EQ(rpc.calls[0].first, "getFinalBusinessQuestion");
  EXPECT_EQ(json::dump(rpc.calls[0].second), json::dump(biggestRequest()));
  EXPECT_EQ(s.body(), BiggestPaymentsScreenState::Body::Answer);
  EXPECT_EQ(s.title(), "Biggest payments");
  EXPECT_EQ(s.heading(), "Next largest");
  EXPECT_EQ(s.allLabel(), "Open all 8 payments");
  const BiggestPaymentsHero hero = s.hero();
  EXPECT_EQ(hero.title, "Largest payment");
  EXPECT_EQ(hero.exact, QbMoney::exactText(QStringLiteral("125000.50")));
  EXPECT_EQ(hero.line, "5 Apr 2024 · Payment 41");
  EXPECT_EQ(hero.through, QStringLiteral("Through ") + biggest_payments::accounts(paymentRow(1, "1", "1")));
  // The summary lists next_rows, not rows, so it starts at rank 2 and holds five entries while the
  // hero shows rank 1.
  ASSERT_EQ(s.rowList().size(), 5u);
  EXPECT_EQ(s.rowList()[0].key, "rank-2");
  EXPECT_EQ(s.rowList()[0].fraction, 0.5);
  EXPECT_EQ(s.rowList()[0].amount, QbMoney::exactText(QStringLiteral("1000.00")));

  // Every row and the hero open their own voucher.
  s.openHero();
  // The index counts the rows on show. In the summary, index 1 is rank 3, hence voucher v-3.
  s.openRow(1);
  EXPECT_EQ(vouchers, (std::vector<QString>{QStringLiteral("v-1"), QStringLiteral("v-3")}));

  // All rows, then back to the saved place; back again leaves.
  s.openAll(420);
  EXPECT_EQ(s.mode(), BiggestPaymentsScreenState::Mode::All);
  EXPECT_EQ(s.title(), "All payments");
  EXPECT_EQ(s.heading(), "8 payments · largest first");
  EXPECT_FALSE(s.hero().shown);
  EXPECT_EQ(s.rowList().size(), 8u);
  EXPECT_EQ(s.rowList()[0].key, "rank-1");
  EXPECT_TRUE(s.takeBack());
  EXPECT_EQ(s.mode(), BiggestPaymentsScreenState::Mode::Summary);
  EXPECT_EQ(s.restoredOffset(1000), 420);
  EXPECT_EQ(s.restoredOffset(200), 200);  // clamped when the list is now shorter
  EXPECT_EQ(left, 0);
  // In the summary there is no inner level left, so takeBack returns false and leaves nothing by
  // itself. Only back, called next, reaches the leave service, and the count of 1 shows that
  // takeBack did not call it too.
  EXPECT_FALSE(s.takeBack());
  s.back();
  EXPECT_EQ(left, 1);

  // The same dates read nothing; others read and keep the mode.
  s.openAll(0);
  FinalDateSelection same;
  same.fromYmd = QStringLiteral("20240401");
  same.toYmd = QStringLiteral("20250331");
  same.label = QStringLiteral("This year");
  // Only the label differs from the selection in use. The label must be taken over although the
  // dates cause no read.
  s.change(same);
  EXPECT_EQ(rpc.calls.size(), 1u);
  EXPECT_EQ(s.selection().label, "This year");
  FinalDateSelection q1 = same;
  q1.toYmd = QStringLiteral("20240630");
  s.change(q1);
  ASSERT_TRUE(settled(s));
  EXPECT_EQ(rpc.calls.size(), 2u);
  EXPECT_EQ(rpc.calls[1].second["to_date"], "20240630");
  EXPECT_EQ(s.mode(), BiggestPaymentsScreenState::Mode::All);

  // New inputs: the custom range of the new dates, the summary and a read.
  auto in = inputs();
  // Opening again with other dates is treated as a new question, unlike a change of period: the
  // mode falls back to the summary and the selection gets the label Custom range.
  in.fromYmd = QStringLiteral("20230401");
  s.open(in);
  ASSERT_TRUE(settled(s));
  EXPECT_EQ(rpc.calls.size(), 3u);
  EXPECT_EQ(s.mode(), BiggestPaymentsScreenState::Mode::Summary);
  EXPECT_EQ(s.selection().label, "Custom range");
  EXPECT_EQ(s.selection().fromYmd, "20230401");

  // A failed check: the error card, the texts not shown.
  answer["rows"][0]["bar_fraction"] = 1.2;
  s.retry();
  ASSERT_TRUE(settled(s));
  EXPECT_EQ(s.body(), BiggestPaymentsScreenState::Body::Failed);
  EXPECT_EQ(s.bodyText(), "Couldn’t load payments. Please try again.");
  EXPECT_TRUE(s.rowList().empty() || s.body() == BiggestPaymentsScreenState::Body::Failed);
}

TEST_F(BiggestScreen, ReceiptsWordingAndEmptyStates) {
  // The reply has to carry the receipts id as well, because the check compares it with the id the
  // screen was opened with.
  answer = biggestReply("cash_bank.biggest_receipts.v1");
  BiggestPaymentsScreenState s;
  wire(s);
  s.open(inputs("cash_bank.biggest_receipts.v1"));
  ASSERT_TRUE(settled(s));
  EXPECT_TRUE(s.receipts());
  EXPECT_EQ(s.title(), "Biggest receipts");
  EXPECT_EQ(s.hero().title, "Largest receipt");
  EXPECT_EQ(s.allLabel(), "Open all 8 receipts");
  EXPECT_EQ(s.infoTitle(), "About biggest receipts");
  s.info();
  EXPECT_TRUE(s.infoOpen());
  EXPECT_EQ(s.infoText(), "Money out.\n\nLargest first.");
  s.closeInfo();
  EXPECT_FALSE(s.infoOpen());

  // A count of 0 is a valid answer and gives the empty body with its own sentence, not the failed
  // one.
  answer = biggestReply("cash_bank.biggest_receipts.v1", 0);
  s.retry();
  ASSERT_TRUE(settled(s));
  EXPECT_EQ(s.body(), BiggestPaymentsScreenState::Body::Empty);
  EXPECT_EQ(s.bodyText(), "No external receipts in this period.");

  // The new object takes its selections from the old answer, which is still whole while the right
  // side is being built. With field_info as a list the reply is refused even though its state is
  // unavailable.
  answer = Json{{"question_id", "cash_bank.biggest_receipts.v1"}, {"selections", answer["selections"]}, {"tags", Json::object()},
                {"field_info", Json::array()}, {"state", "unavailable"}};
  s.retry();
  ASSERT_TRUE(settled(s));
  EXPECT_EQ(s.status(), ScreenState::Status::Failed);  // field_info a list
  answer["field_info"] = Json::object();
  s.retry();
  ASSERT_TRUE(settled(s));
  EXPECT_EQ(s.body(), BiggestPaymentsScreenState::Body::Unavailable);
  EXPECT_EQ(s.bodyText(), "Some receipt vouchers need checking before the biggest receipts can be shown.");
  // A reason in the reply replaces the built-in sentence about vouchers that need checking.
  answer["reason"] = "Books are still syncing.";
  s.retry();
  ASSERT_TRUE(settled(s));
  EXPECT_EQ(s.bodyText(), "Books are still syncing.");
  // Any other id: the payments wording.
  BiggestPaymentsScreenState other;
  wire(other);
  // The wording is checked straight after open without waiting for the read, since it must follow
  // from the id alone.
  other.open(inputs("cash_bank.any.v1"));
  EXPECT_FALSE(other.receipts());
  EXPECT_EQ(other.noun(), "payment");
}

// Loads the real page for two themes, two font scales and two window sizes. Payments are drawn in
// all eight combinations, receipts only in the light theme at width 390, once per scale, which
// makes ten pages. Each saves pictures and then checks scrolling, the step back and the
// information sheet.
TEST_F(BiggestScreen, PageDrawnInBothModes) {
  const QUrl view(QStringLiteral("qrc:/Velmora/Final/CashBankQuestions/BiggestPaymentsScreen.qml"));
  answer = biggestReply("cash_bank.biggest_payments.v1", 12);
  for (auto& r : answer["rows"]) r["payee_name"] = "SHREE GANESH TRADERS AND DISTRIBUTORS PRIVATE LIMITED";
  // The longer name was put only into rows. The next rows and the largest payment are separate
  // copies in the Json, so they are built again from the changed rows.
  answer["next_rows"] = Json::array();
  for (size_t i = 1; i < 6; ++i) answer["next_rows"].push_back(answer["rows"][i]);
  answer["largest"] = answer["rows"][0];
  answer["coverage_note"] = "Two vouchers of March are still being checked.";
  for (const bool dark : {false, true})
    for (const double scale : {1.0, 1.3})
      for (const QSize size : {QSize(390, 844), QSize(1280, 800)})
        for (const char* id : {"cash_bank.biggest_payments.v1", "cash_bank.biggest_receipts.v1"}) {
          const bool receipts = std::string(id) == "cash_bank.biggest_receipts.v1";
          if (receipts && (dark || size.width() != 390)) continue;
          // The answer must name the listing being opened, or the reply check would refuse it and
          // the hero would never appear.
          answer["question_id"] = id;
          // Theme and font scale are app-wide, so they are set before the page loads and put back
          // after the loops.
          applyLook(dark, scale);
          QmlHarness h;
          h.stepAnimations();
          ASSERT_TRUE(h.load(view,
                             {{QStringLiteral("listingId"), QString::fromLatin1(id)}, {QStringLiteral("basisLine"), QStringLiteral("Basis.")},
                              {QStringLiteral("companyGuid"), kCompany}, {QStringLiteral("companyName"), QStringLiteral("SAHYADRI TRADING & CO.")},
                              {QStringLiteral("fromYmd"), QStringLiteral("20240401")}, {QStringLiteral("toYmd"), QStringLiteral("20250331")},
                              {QStringLiteral("call"), QVariant::fromValue(route)}},
                             size))
              << h.warnings().join('\n').toStdString();
          const auto find = [&](const char* name) { return firstShownNamed(h.window()->contentItem(), QString::fromLatin1(name)); };
          ASSERT_TRUE(h.settleUntil([&] { return find("hero") != nullptr; }));
          // The summary ends at rank 6, so finding rank 7 would mean that the full list is on
          // show.
          EXPECT_TRUE(find("rank-2") && !find("rank-7"));
          EXPECT_TRUE(find("biggestCoverage"));
          const QString tag = QStringLiteral("%1x%2_%3_%4").arg(size.width()).arg(size.height()).arg(scale == 1.0 ? 10 : 13)
                                  .arg(dark ? QStringLiteral("dark") : QStringLiteral("light"));
          const QString kind = receipts ? QStringLiteral("biggest_receipts_") : QStringLiteral("biggest_payments_");
          h.savePng(kind + tag);
          auto* flick = find("biggest-list");
          ASSERT_TRUE(flick);
          // Measures from the list's origin. A list view can move originY as it lays out its
          // items, so contentY alone does not say how far the user has scrolled.
          const auto offset = [&] { return flick->property("contentY").toDouble() - flick->property("originY").toDouble(); };
          flick->setProperty("contentY", flick->property("originY").toDouble() + 120);
          h.settleLayout();
          QQuickItem* all = find("all");
          ASSERT_TRUE(all);
          // Emits the control's signal directly instead of clicking, so the step does not depend
          // on where the button lies after the scroll.
          QMetaObject::invokeMethod(all, "tapped");
          ASSERT_TRUE(h.settleUntil([&] { return find("rank-1") != nullptr && !find("hero"); }));
          h.settleLayout();
          // The full list starts at its top instead of taking over the summary's 120.
          EXPECT_EQ(offset(), 0);
          h.savePng(kind + QStringLiteral("all_") + tag);
          // Back: the summary at the place it was left.
          QQuickItem* back = find("back");
          ASSERT_TRUE(back);
          // The click needs window coordinates, so a point 24 by 24 inside the button is mapped to
          // the scene first.
          QTest::mouseClick(h.window(), Qt::LeftButton, {}, back->mapToScene(QPointF(24, 24)).toPoint());
          ASSERT_TRUE(h.settleUntil([&] { return find("hero") != nullptr; }));
          h.settleLayout();
          // One pixel of tolerance allows for rounding when the offset of 120 is restored.
          EXPECT_NEAR(offset(), 120, 1);
          // The information sheet.
          QQuickItem* info = find("info");
          ASSERT_TRUE(info);
          QTest::mouseClick(h.window(), Qt::LeftButton, {}, info->mapToScene(QPointF(24, 24)).toPoint());
          h.settleLayout();
          if (size.width() == 390) h.savePng(kind + QStringLiteral("info_") + tag);
          EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
        }
  // Both settings belong to shared instances that live on after the test, so later tests would
  // otherwise start dark or with larger text.
  AppBrightness::instance().set(AppBrightness::Brightness::Light);
  testing_support::run(FontScaleNotifier::instance().setScale(1.0));
}

// A failed read draws its sentence and the retry under it in both themes; pressing it reads again and the
// answer takes the card's place.
TEST_F(BiggestScreen, FailedPageReadsAgainFromItsRetry) {
  const QUrl view(QStringLiteral("qrc:/Velmora/Final/CashBankQuestions/BiggestPaymentsScreen.qml"));
  for (const bool dark : {false, true}) {
    answer = biggestReply();
    answer["rows"][0]["bar_fraction"] = 1.2;  // fails the reply check
    AppBrightness::instance().set(dark ? AppBrightness::Brightness::Dark : AppBrightness::Brightness::Light);
    QmlHarness h;
    h.stepAnimations();
    ASSERT_TRUE(h.load(view,
                       {{QStringLiteral("listingId"), QStringLiteral("cash_bank.biggest_payments.v1")},
                        {QStringLiteral("companyGuid"), kCompany}, {QStringLiteral("companyName"), QStringLiteral("SAHYADRI TRADING & CO.")},
                        {QStringLiteral("fromYmd"), QStringLiteral("20240401")}, {QStringLiteral("toYmd"), QStringLiteral("20250331")},
                        {QStringLiteral("call"), QVariant::fromValue(route)}},
                       QSize(390, 844)))
        << h.warnings().join('\n').toStdString();
    const auto find = [&](const char* name) { return firstShownNamed(h.window()->contentItem(), QString::fromLatin1(name)); };
    ASSERT_TRUE(h.settleUntil([&] { return find("retry") != nullptr; }));
    EXPECT_TRUE(find("biggestFailed") && !find("hero"));
    h.settleLayout();
    h.savePng(dark ? QStringLiteral("biggest_failed_dark") : QStringLiteral("biggest_failed_light"));
    // The count is taken before the press, so the check below proves that one press makes exactly
    // one new read, whatever the page read while loading.
    const size_t before = rpc.calls.size();
    // The good reply goes in before the click. The route reads the answer during the retry, so
    // setting it later could let the same failure come back.
    answer = biggestReply();
    QQuickItem* retry = find("retry");
    QTest::mouseClick(h.window(), Qt::LeftButton, {}, retry->mapToScene(QPointF(retry->width() / 2, retry->height() / 2)).toPoint());
    ASSERT_TRUE(h.settleUntil([&] { return find("hero") != nullptr; }));
    EXPECT_EQ(rpc.calls.size(), before + 1);
    EXPECT_FALSE(find("biggestFailed"));
    EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
  }
  AppBrightness::instance().set(AppBrightness::Brightness::Light);
}

// ---- expected receipts -------------------------------------------------------------------------------------

Json expected(const char* key = "next_7", const char* to = "20250421") {
  // The day is 20250415 and both ends of a window count: next_7 runs to 20250421, which is seven
  // days, and next_30 to 20250514, which is thirty. Starting on as_on is the rule the picker
  // checks later.
  return Json{{"question_id", "bank.expected_receipts.v1"},
              {"selections", {{"company_guid", kCompany}, {"period_key", key}, {"as_on", "20250415"}, {"from_date", "20250415"}, {"to_date", to}, {"days", 7}}},
              {"totals", {{"coming_in", "100.00"}, {"owed", "300.00"}}},
              {"sections", Json::array({Json{{"key", "due_now"}, {"label", "Due now"}, {"amount", "100.00"}, {"parties", Json::array()}}})},
              {"period_options", Json::array({Json{{"key", "next_30"}, {"label", "Next 30 days"}, {"from_date", "20250415"}, {"to_date", "20250514"}}})}};
}

// First checks validate through a table, then drives one screen through reading, showing more rows
// and picking periods, and a second one with a fixed end day.
TEST(ExpectedReceiptsRead, ChecksPeriodsAndShownRows) {
  const QString mismatch = QStringLiteral("Money coming in scope mismatch");
  const QString company = QString::fromLatin1(kCompany);
  // The optional last day is the one the caller asked for. Without a value validate does not
  // compare to_date at all, which is why 20991231 passes under next_7 while a custom period must
  // match to the day.
  struct Case {
    const char* name;
    std::function<void(Json&)> change;
    QString key;
    std::optional<QString> to;
    QString sentence;
  };
  const std::vector<Case> cases = {
      {"as sent", [](Json&) {}, QStringLiteral("next_7"), std::nullopt, {}},
      {"another period key echoed", [](Json& r) { r["selections"]["period_key"] = "next_30"; }, QStringLiteral("next_7"), std::nullopt, mismatch},
      {"any to_date without one set", [](Json& r) { r["selections"]["to_date"] = "20991231"; }, QStringLiteral("next_7"), std::nullopt, {}},
      {"the custom to_date as sent", [](Json& r) { r["selections"]["period_key"] = "custom"; r["selections"]["to_date"] = "20250501"; }, QStringLiteral("custom"), QStringLiteral("20250501"), {}},
      {"another custom to_date", [](Json& r) { r["selections"]["period_key"] = "custom"; r["selections"]["to_date"] = "20250502"; }, QStringLiteral("custom"), QStringLiteral("20250501"), mismatch},
      {"no period options", [](Json& r) { r.erase("period_options"); }, QStringLiteral("next_7"), std::nullopt, mismatch},
      {"totals as a list", [](Json& r) { r["totals"] = Json::array(); }, QStringLiteral("next_7"), std::nullopt, mismatch},
      {"sections a map", [](Json& r) { r["sections"] = Json::object(); }, QStringLiteral("next_7"), std::nullopt, mismatch},
      {"another company", [](Json& r) { r["selections"]["company_guid"] = "x"; }, QStringLiteral("next_7"), std::nullopt, mismatch},
      {"another question", [](Json& r) { r["question_id"] = "bank.x"; }, QStringLiteral("next_7"), std::nullopt, mismatch},
  };
  for (const Case& c : cases) {
    Json r = expected();
    c.change(r);
    EXPECT_EQ(formatRefusalOf([&] { money_coming_in::validate(r, company, c.key, c.to); }), c.sentence) << c.name;
  }

  // The screen: a first read of "next_7", shown rows emptied by every accepted read, the picker's rules.
  ScriptedRoute rpc;
  Json answer = expected();
  // Echoes the period key, and the last day only when one was sent, so each pick gets a reply that
  // passes the scope check. The answer is captured by reference and may be changed between reads.
  rpc.answer = [&](const QString&, const Json& p) {
    Json r = answer;
    r["selections"]["period_key"] = p["period_key"];
    if (p.contains("to_date")) r["selections"]["to_date"] = p["to_date"];
    return r;
  };
  MoneyComingInScreenState s;
  s.setShown(true);
  s.open(company, QStringLiteral("Sahyadri"), rpc.route());
  ASSERT_TRUE(settled(s));
  EXPECT_EQ(s.status(), ScreenState::Status::Loaded);
  // Compared as text, so the key order counts. It also shows that a quick period sends no to_date.
  EXPECT_EQ(json::dump(rpc.calls[0].second), R"({"report_id":"bank.expected_receipts.v1","company_guid":"c0a1b2c3-0000-4000-8000-00000000c0de","period_key":"next_7"})");
  EXPECT_EQ(s.shownRows(QStringLiteral("due_now")), 5);
  // A section starts with 5 rows and each request for more adds 10, giving 15. The retry that
  // follows brings it back to 5.
  s.loadMore(QStringLiteral("due_now"));
  EXPECT_EQ(s.shownRows(QStringLiteral("due_now")), 15);
  s.retry();
  ASSERT_TRUE(settled(s));
  EXPECT_EQ(s.shownRows(QStringLiteral("due_now")), 5);
  // A window that does not start today only says so.
  FinalDateSelection late;
  late.fromYmd = QStringLiteral("20250416");
  late.toYmd = QStringLiteral("20250430");
  // The window starts on 20250416, a day after the reply's as_on. It is turned down with a
  // message, and the calls stay at 2: the first read and the retry.
  s.pick(late);
  EXPECT_EQ(s.snack(), MoneyComingInScreenState::kStartToday);
  EXPECT_EQ(rpc.calls.size(), 2u);
  // A quick option by its key; dates of our own as "custom" to their last day.
  FinalDateSelection next30;
  next30.fromYmd = QStringLiteral("20250415");
  next30.toYmd = QStringLiteral("20250514");
  next30.key = QStringLiteral("next_30");
  // The selection carries a key, so the key alone is sent and the server works out the dates. The
  // next pick has none and goes out as custom with its last day.
  s.pick(next30);
  ASSERT_TRUE(settled(s));
  EXPECT_EQ(rpc.calls.back().second["period_key"], "next_30");
  EXPECT_FALSE(rpc.calls.back().second.contains("to_date"));
  FinalDateSelection own;
  own.fromYmd = QStringLiteral("20250415");
  own.toYmd = QStringLiteral("20250520");
  s.pick(own);
  ASSERT_TRUE(settled(s));
  EXPECT_EQ(rpc.calls.back().second["period_key"], "custom");
  EXPECT_EQ(rpc.calls.back().second["to_date"], "20250520");
  const size_t reads = rpc.calls.size();
  // Picking the period already in use must not read again.
  s.pick(own);
  EXPECT_EQ(rpc.calls.size(), reads);
  // The opener's end day: "custom" from the first read; an update reads only for another company.
  MoneyComingInScreenState custom;
  custom.setShown(true);
  custom.open(company, QStringLiteral("Sahyadri"), rpc.route(), QStringLiteral("20250601"));
  ASSERT_TRUE(settled(custom));
  EXPECT_EQ(rpc.calls.back().second["period_key"], "custom");
  EXPECT_EQ(rpc.calls.back().second["to_date"], "20250601");
  const size_t before = rpc.calls.size();
  // Only the display name differs and no end day is given; neither is a reason to read.
  custom.open(company, QStringLiteral("Renamed"), rpc.route());
  EXPECT_EQ(rpc.calls.size(), before);
}

TEST(ExpectedReceiptsRead, SetApartSectionsAndTieLine) {
  const QString company = QString::fromLatin1(kCompany);
  ScriptedRoute rpc;
  const auto section = [](const char* key, const char* label, const char* amount) {
    return Json{{"key", key}, {"label", label}, {"amount", amount}, {"parties", Json::array()}};
  };
  Json answer = expected();
  // The four real amounts below make up the owed total: 1000 + 2000 - 500 + 2500 = 5000. With
  // advances at zero, the tie line has no closing sentence about them.
  answer["totals"] = {{"coming_in", "3000.00"}, {"owed", "5000.00"}, {"advances", "0.00"}, {"net_in_tally", "5000.00"}};
  // The set holds one example of each edge: zero, negative, under half a paisa, unreadable and a
  // repeated key. Only stuck and unbilled should be set apart; the order asserted below differs
  // from the order sent here.
  answer["sections"] = Json::array({section("due_now", "Due now", "1000.00"), section("next", "Due soon", "2000.00"),
                                    section("overdue", "Already overdue", "0.00"), section("unbilled", "Balance without bills", "-500.00"),
                                    section("stuck", "Stuck money", "2500.00"), section("small", "Small leftovers", "0.004"),
                                    section("later", "Due later", "abc"), section("stuck", "Stuck twice", "9.00")});
  rpc.answer = [&](const QString&, const Json&) { return answer; };
  MoneyComingInScreenState s;
  s.setShown(true);
  s.open(company, QStringLiteral("Sahyadri"), rpc.route());
  ASSERT_TRUE(settled(s));
  ASSERT_EQ(s.status(), ScreenState::Status::Loaded);
  // The fixed order, the first section of a key, a negative amount qualifying, a leftover under half a paisa
  // and an unreadable amount not; a key the answer lacks is an empty section.
  EXPECT_EQ(s.apartKeys(), (QStringList{u"stuck"_s, u"unbilled"_s}));
  EXPECT_EQ(json::textAt(s.section(u"stuck"_s), "label"), u"Stuck money"_s);
  EXPECT_TRUE(s.section(u"paid_out"_s)["parties"].empty());
  // The reply's own labels, Due soon and Due later, are replaced by wording built from to_date:
  // 20250421 is a Monday, hence Mon 21 Apr.
  EXPECT_EQ(s.label(u"next"_s), u"Due by Mon 21 Apr"_s);
  EXPECT_EQ(s.label(u"later"_s), u"Due after Mon 21 Apr"_s);
  // The line follows the order of the reply and leaves out zero, tiny and unreadable amounts.
  // Unlike the lookup by key, it does name both sections with the key stuck, so the second one
  // appears with its ₹9.
  EXPECT_EQ(s.tieLine(), u"Adds up to the ₹5 K owed by customers with a debit balance (₹5,000.00): Due now ₹1 K + Due by Mon 21 Apr ₹2 K"
                         u" + Balance without bills -₹500 + Stuck money ₹2.50 K + Stuck twice ₹9."_s);
  // Advances above zero add the closing sentence: 5000 owed less 1200 held gives the net of 3800.
  answer["totals"]["advances"] = "1200.00";
  answer["totals"]["net_in_tally"] = "3800.00";
  s.retry();
  ASSERT_TRUE(settled(s));
  EXPECT_TRUE(s.tieLine().endsWith(u" Advances held ₹1.20 K; net ₹3.80 K, as in Tally."_s)) << s.tieLine().toStdString();
}

// ---- receipt sources ---------------------------------------------------------------------------------------

Json voucher(const char* guid) {
  return Json{{"guid", guid}, {"number", "R1"}, {"date", "20240410"}, {"type", "Receipt"}, {"amount", "10.00"}, {"whole_voucher_money_received", "10.00"}};
}
Json month(const char* label) {
  return Json{{"label", label}, {"amount", "10.00"}, {"voucher_count", 1}, {"vouchers", Json::array({voucher("v1")})}};
}
Json ledger(const char* guid, const char* name, Json months) {
  // The months are taken by value and moved in, so callers can build the nested list in place
  // without another copy.
  return Json{{"guid", guid}, {"name", name}, {"group", "Sundry Debtors"}, {"amount", "20.00"}, {"months", std::move(months)}};
}
Json sources(const char* from = "20240401", const char* to = "20240630") {
  // The category amounts, 30 and 10, make the total of 40, and their weights of 750 and 250 make
  // 1000. The ledger amounts do not add up to their category, 20 and 20 under 30, yet this reply
  // is accepted, so validate does not compare the levels. The adjustments stand outside the
  // categories and have no weight.
  return Json{{"question_id", "cash_bank.receipt_sources.v1"},
              {"selections", {{"company_guid", kCompany}, {"from_date", from}, {"to_date", to}}},
              {"tags", Json::object()},
              {"field_info", Json::object()},
              {"state", "available"},
              {"total", "40.00"},
              {"categories", Json::array({Json{{"id", "customers"}, {"label", "Customers"}, {"amount", "30.00"}, {"chart_weight", 750},
                                               {"ledgers", Json::array({ledger("g-a", "Alpha", Json::array({month("April 2024"), month("May 2024")})),
                                                                        ledger("g-b", "Beta", Json::array({month("June 2024")}))})}},
                                          Json{{"id", "other"}, {"label", "Other"}, {"amount", "10.00"}, {"chart_weight", 250},
                                               {"ledgers", Json::array({ledger("g-c", "Gamma", Json::array({month("April 2024")}))})}}})},
              {"adjustments", {{"id", "adjustments"}, {"label", "Deductions"}, {"amount", "-1.00"}, {"show", true}, {"ledgers", Json::array()}}}};
}

TEST(ReceiptSourcesRead, ChecksAsATable) {
  FinalDateSelection asked;
  asked.fromYmd = QStringLiteral("20240401");
  asked.toYmd = QStringLiteral("20240630");
  const QString id = QStringLiteral("cash_bank.receipt_sources.v1"), company = QString::fromLatin1(kCompany);
  using Case = ReplyCase;
  // The checks reach every level: scope, total, source, ledger, month and voucher, each with its
  // own sentence. A chart weight must be a whole number of zero or more, and amounts must be text,
  // so the number 10 is refused. An unavailable reply needs neither total nor categories.
  const std::vector<Case> cases = {
      {"as sent", [](Json&) {}, {}},
      {"an unknown state", [](Json& r) { r["state"] = "partial"; }, QStringLiteral("Receipt answer changed scope.")},
      {"unavailable without total", [](Json& r) { r["state"] = "unavailable"; r.erase("total"); r.erase("categories"); }, {}},
      {"no categories", [](Json& r) { r.erase("categories"); }, QStringLiteral("Missing receipt total.")},
      {"a total that does not read", [](Json& r) { r["total"] = "forty"; }, QStringLiteral("Missing receipt total.")},
      {"a weight of 2.5", [](Json& r) { r["categories"][0]["chart_weight"] = 2.5; }, QStringLiteral("Missing chart weight.")},
      {"a weight of -1", [](Json& r) { r["categories"][1]["chart_weight"] = -1; }, QStringLiteral("Missing chart weight.")},
      {"adjustments without a weight", [](Json&) {}, {}},
      {"an empty voucher guid", [](Json& r) { r["categories"][0]["ledgers"][0]["months"][0]["vouchers"][0]["guid"] = ""; }, QStringLiteral("Missing voucher.")},
      {"no vouchers", [](Json& r) { r["categories"][0]["ledgers"][0]["months"][1].erase("vouchers"); }, QStringLiteral("Missing month.")},
      {"a ledger without a guid", [](Json& r) { r["categories"][1]["ledgers"][0].erase("guid"); }, QStringLiteral("Missing ledger.")},
      {"a source amount as a number", [](Json& r) { r["categories"][1]["amount"] = 10; }, QStringLiteral("Missing receipt amount.")},
      {"a source without label", [](Json& r) { r["adjustments"].erase("label"); }, QStringLiteral("Missing source.")},
      {"a day off", [](Json& r) { r["selections"]["to_date"] = "20240629"; }, QStringLiteral("Receipt answer changed scope.")},
  };
  for (const Case& c : cases) {
    Json r = sources();
    c.change(r);
    EXPECT_EQ(formatRefusalOf([&] { receipt_sources::validate(r, id, company, asked); }), c.sentence) << c.name;
  }
  Json notMap = sources();
  notMap["categories"][0]["ledgers"][0] = "ledger";
  // Only asks that a ledger which is no map is refused, without fixing the sentence.
  EXPECT_FALSE(formatRefusalOf([&] { receipt_sources::validate(notMap, id, company, asked); }).isEmpty());
}

TEST(ReceiptSourcesRead, TrailAcrossReads) {
  // The reply is shared because restored trail levels point into it. The references taken from it
  // below are good for as long as this pointer lives.
  const auto shared = std::make_shared<const Json>(sources());
  const Json& reply = *shared;
  const Json& customers = reply["categories"][0];
  const Json& alpha = customers["ledgers"][0];
  // Found again: the three levels as the new reply has them.
  auto r = receipt_sources::restoreTrail(shared, {customers, alpha, alpha["months"][1]});
  ASSERT_EQ(r.trail.size(), 3u);
  EXPECT_EQ((*r.trail[2])["label"], "May 2024");
  EXPECT_FALSE(r.notice);
  // A month gone: the ledger level and the notice.
  r = receipt_sources::restoreTrail(shared, {customers, alpha, month("March 2024")});
  // The March level has no match under Alpha, so the trail is cut to its two found levels instead
  // of being dropped, and the notice says why.
  ASSERT_EQ(r.trail.size(), 2u);
  EXPECT_EQ((*r.trail[1])["guid"], "g-a");
  EXPECT_EQ(r.notice, receipt_sources::kMonthGone);
  // Found levels point into the reply; they are not copies.
  r = receipt_sources::restoreTrail(shared, {customers, alpha});
  // Comparing addresses proves it: an equal copy would pass a comparison of values but not this
  // one.
  EXPECT_EQ(r.trail[1].get(), &alpha);
  // A source gone: two levels without activity.
  r = receipt_sources::restoreTrail(shared, {Json{{"id", "loans_capital"}, {"label", "Loans"}}, alpha, alpha["months"][0]});
  // Three levels go in and two come out. The month is dropped, while the source and the ledger
  // stay as stand-alone levels flagged as having no activity. The ledger keeps the name Alpha
  // although it exists under another source.
  ASSERT_EQ(r.trail.size(), 2u);
  EXPECT_EQ((*r.trail[0])["_no_activity"], true);
  EXPECT_EQ((*r.trail[1])["_no_activity"], true);
  EXPECT_EQ((*r.trail[1])["name"], "Alpha");
  // The extra sources are found too.
  r = receipt_sources::restoreTrail(shared, {Json{{"id", "adjustments"}}});
  ASSERT_EQ(r.trail.size(), 1u);
  EXPECT_EQ((*r.trail[0])["label"], "Deductions");
  // A saved level keeps only what is needed to find and name it again. Months and amounts are left
  // out, so old figures can't return with a restored trail.
  EXPECT_EQ(json::dump(receipt_sources::savedLevel(alpha)), R"({"guid":"g-a","name":"Alpha"})");

  // The screen: a period change keeps the trail, a failure keeps it saved for the retry, new inputs drop it.
  ScriptedRoute rpc;
  bool fail = false;
  rpc.answer = [&](const QString&, const Json& p) {
    if (fail) throw std::runtime_error("offline");
    Json out = sources();
    out["selections"]["from_date"] = p["from_date"];
    out["selections"]["to_date"] = p["to_date"];
    // Any read that ends on 20240531 loses May from Alpha, which sits at index 1. That produces
    // the missing month for the change of period below.
    if (p["to_date"] == "20240531") out["categories"][0]["ledgers"][0]["months"].erase(1);  // May gone
    return out;
  };
  ReceiptSourcesScreenState s;
  s.setShown(true);
  s.open({QStringLiteral("cash_bank.receipt_sources.v1"), QString::fromLatin1(kCompany), QStringLiteral("Sahyadri"),
          QStringLiteral("20240401"), QStringLiteral("20240630"), rpc.route()});
  ASSERT_TRUE(settled(s));
  ASSERT_EQ(s.status(), ScreenState::Status::Loaded);
  const Json& got = (*s.reply())["categories"][0];
  // Each call passes the scroll offset of the level being left, so the three offsets belong to the
  // list of sources, the ledgers and the months.
  s.openLevel(got, 120);
  s.openLevel(got["ledgers"][0], 40);
  s.openLevel(got["ledgers"][0]["months"][1], 0);
  EXPECT_EQ(s.offsets(), (std::vector<double>{120, 40, 0}));
  FinalDateSelection may;
  may.fromYmd = QStringLiteral("20240401");
  may.toYmd = QStringLiteral("20240531");
  s.change(may);
  ASSERT_TRUE(settled(s));
  // The May level could not be found, so the depth falls from 3 to 2. The old offsets belonged to
  // other content and are reset to 0, and the saved trail is empty once it has been used.
  ASSERT_EQ(s.depth(), 2);
  EXPECT_EQ(s.notice(), receipt_sources::kMonthGone);
  EXPECT_EQ(s.offsets(), (std::vector<double>{0, 0}));
  EXPECT_TRUE(s.savedTrail().empty());
  // Back clears the notice and gives the offset the level was opened from.
  EXPECT_EQ(s.back(), 0.0);
  EXPECT_EQ(s.notice(), "");
  s.openLevel((*s.reply())["categories"][0]["ledgers"][1], 75);
  EXPECT_EQ(s.back(), 75.0);
  // Leaves the trail two levels deep, Customers and Beta, before the read that is made to fail.
  s.openLevel((*s.reply())["categories"][0]["ledgers"][1], 10);
  // A failed read keeps the trail saved; the retry rebuilds it from the saved keys.
  fail = true;
  s.retry();
  ASSERT_TRUE(settled(s));
  EXPECT_EQ(s.status(), ScreenState::Status::Failed);
  // The trail on show is empty after a failure, since its levels belong to a reply, while the
  // saved keys wait for the next good read. The second saved level has no months, so it can't be
  // shown by mistake as data.
  EXPECT_EQ(s.depth(), 0);
  ASSERT_EQ(s.savedTrail().size(), 2u);
  EXPECT_FALSE(s.savedTrail()[1].contains("months"));
  fail = false;
  s.retry();
  ASSERT_TRUE(settled(s));
  ASSERT_EQ(s.depth(), 2);
  EXPECT_EQ((*s.trail()[1])["name"], "Beta");
  // The months are back, which shows that the level comes from the new reply and not from the
  // saved keys.
  EXPECT_TRUE(s.trail()[1]->contains("months"));
  // New inputs read without the trail.
  s.open({QStringLiteral("cash_bank.receipt_sources.v1"), QString::fromLatin1(kCompany), QStringLiteral("Sahyadri"),
          QStringLiteral("20240401"), QStringLiteral("20240930"), rpc.route()});
  ASSERT_TRUE(settled(s));
  EXPECT_EQ(s.depth(), 0);
  EXPECT_TRUE(s.savedTrail().empty());
}

// ---- repeated payments -------------------------------------------------------------------------------------

Json repeatedTags() { return Json{{"basis", "same_day_repeats"}, {"compares", Json::array({"payment_amount", "ledger_amount"})}}; }
Json payVoucher(const char* guid, const char* date = "20240510") {
  // Company, ledger and default date match the case built below, because each voucher is checked
  // against its case. The bank flag is false, so no bank allocation state is needed.
  return Json{{"voucher_guid", guid}, {"voucher_type", "Payment"}, {"voucher_number", "P1"}, {"date", date}, {"amount", "500.00"},
              {"amount_differs_from_bank", false}, {"company_guid", kCompany}, {"ledger_guid", "g-s"},
              {"money_accounts", Json::array({Json{{"ledger_guid", "g-bank"}, {"ledger_name", "HDFC"}}})}};
}
Json repeated() {
  // The counts have to agree with the lists: two payments, one receipt and, in the reply, one
  // case. The payments total is 2 times 500.00. The receipt note is required only because there is
  // a receipt.
  Json c{{"case_id", "c1"}, {"ledger_guid", "g-s"}, {"ledger_name", "Supplier"}, {"reason_label", "Same amount"}, {"review_note", "Check."},
         {"date", "20240510"}, {"company_guid", kCompany}, {"amount_each", "500.00"}, {"payments_total", "1000.00"},
         {"amount_label", "Payment amount"}, {"payment_count", 2}, {"payments", Json::array({payVoucher("p1"), payVoucher("p2")})},
         {"receipt_count", 1}, {"receipts", Json::array({payVoucher("r1")})}, {"receipt_note", "Money came in too."}};
  return Json{{"question_id", "cash_bank.repeated_payments.v1"},
              {"selections", {{"company_guid", kCompany}, {"from_date", "20240401"}, {"to_date", "20240531"}}},
              {"tags", repeatedTags()},
              {"field_info", Json::object()},
              {"state", "available"},
              {"case_count", 1},
              {"cases", Json::array({c})},
              {"unallocated_vouchers", 0},
              {"unallocated", "0.00"},
              {"unusual", {{"state", "unassessed"}, {"message", "Not assessed."}}}};
}

TEST(RepeatedPaymentsRead, EverySentence) {
  // Used twice: as the request validate compares with, and as the exact text the screen must send
  // at the end.
  const Json request{{"report_id", "cash_bank.repeated_payments.v1"}, {"company_guid", kCompany}, {"from_date", "20240401"}, {"to_date", "20240531"}};
  FinalDateSelection period;
  period.fromYmd = QStringLiteral("20240401");
  period.toYmd = QStringLiteral("20240531");
  const Json tags = repeatedTags();
  const QString scope = QStringLiteral("Payment answer changed scope."), exact = QStringLiteral("Missing exact payment amount."),
                evidence = QStringLiteral("Incomplete payment evidence.");
  // With noTags set, validate gets a null pointer instead of the expected tags. That is refused as
  // a scope change, so a question without tags can't skip the comparison.
  struct Case {
    const char* name;
    std::function<void(Json&)> change;
    QString sentence;
    bool noTags = false;
  };
  // Amounts must be plain decimal text: -15.5 passes, while 1,200.00 and the number 0 do not. When
  // two rules are broken, the order of checks decides the sentence: with a count of 3 and an
  // amount of 5,00, the voucher's amount is reported before the incomplete list. A voucher number
  // may be empty but not absent.
  const std::vector<Case> cases = {
      {"as sent", [](Json&) {}, {}},
      {"error alone", [](Json& r) { r = Json{{"question_id", r["question_id"]}, {"selections", r["selections"]}, {"tags", r["tags"]}, {"field_info", r["field_info"]}, {"state", "error"}}; }, {}},
      {"another state", [](Json& r) { r["state"] = "done"; }, scope},
      {"tags reordered", [](Json& r) { std::reverse(r["tags"]["compares"].begin(), r["tags"]["compares"].end()); }, scope},
      {"tags absent", [](Json& r) { r.erase("tags"); }, scope},
      {"a question without tags", [](Json&) {}, scope, true},
      {"unallocated as a number", [](Json& r) { r["unallocated"] = 0; }, exact},
      {"unallocated 1,200.00", [](Json& r) { r["unallocated"] = "1,200.00"; }, exact},
      {"unallocated -15.5", [](Json& r) { r["unallocated"] = "-15.5"; }, {}},
      {"no unusual", [](Json& r) { r.erase("unusual"); }, QStringLiteral("Incomplete payment answer.")},
      {"case count off", [](Json& r) { r["case_count"] = 2; }, QStringLiteral("Incomplete payment case list.")},
      {"unusual assessed", [](Json& r) { r["unusual"]["state"] = "assessed"; }, QStringLiteral("Unapproved unusual-payment answer.")},
      {"unusual without message", [](Json& r) { r["unusual"]["message"] = " "; }, evidence},
      {"a blank review note", [](Json& r) { r["cases"][0]["review_note"] = ""; }, evidence},
      {"a case date not a day", [](Json& r) { r["cases"][0]["date"] = "20240231"; }, QStringLiteral("Invalid period dates.")},
      {"a case of another company", [](Json& r) { r["cases"][0]["company_guid"] = "x"; }, QStringLiteral("Payment case changed company.")},
      {"amount each as a number", [](Json& r) { r["cases"][0]["amount_each"] = 500; }, exact},
      {"another amount basis", [](Json& r) { r["cases"][0]["amount_label"] = "Amount"; }, QStringLiteral("Missing ledger/payment amount basis.")},
      {"payment count 1", [](Json& r) { r["cases"][0]["payment_count"] = 1; }, QStringLiteral("Missing payment count.")},
      {"3 with two payments", [](Json& r) { r["cases"][0]["payment_count"] = 3; }, QStringLiteral("Incomplete original payment list.")},
      {"3 with two payments, vouchers first", [](Json& r) { r["cases"][0]["payment_count"] = 3; r["cases"][0]["payments"][1]["amount"] = "5,00"; }, exact},
      {"an empty voucher number", [](Json& r) { r["cases"][0]["payments"][0]["voucher_number"] = ""; }, {}},
      {"a missing voucher number", [](Json& r) { r["cases"][0]["payments"][0].erase("voucher_number"); }, QStringLiteral("Missing recorded voucher number.")},
      {"a payment off the case's day", [](Json& r) { r["cases"][0]["payments"][1]["date"] = "20240511"; }, QStringLiteral("Original voucher changed case scope.")},
      {"a case outside the period", [](Json& r) {
         // The case, its payments and its receipt move to 20240601 together, so they still agree
         // on the day. Only the end of the period, 20240531, is broken, and its own sentence is
         // the one reported.
         r["cases"][0]["date"] = "20240601";
         for (Json& v : r["cases"][0]["payments"]) v["date"] = "20240601";
         for (Json& v : r["cases"][0]["receipts"]) v["date"] = "20240601";
       }, QStringLiteral("Payment voucher changed period.")},
      {"bank differs without a state", [](Json& r) { r["cases"][0]["payments"][0]["amount_differs_from_bank"] = true; }, QStringLiteral("Missing bank allocation state.")},
      {"bank differs, unavailable", [](Json& r) { r["cases"][0]["payments"][0]["amount_differs_from_bank"] = true; r["cases"][0]["payments"][0]["bank_paid_state"] = "unavailable"; }, {}},
      {"\"true\" as text", [](Json& r) { r["cases"][0]["payments"][0]["amount_differs_from_bank"] = "true"; }, {}},
      {"a money account without a name", [](Json& r) { r["cases"][0]["payments"][0]["money_accounts"][0]["ledger_name"] = ""; }, evidence},
      {"receipts without a note", [](Json& r) { r["cases"][0].erase("receipt_note"); }, evidence},
      {"no receipts need no note", [](Json& r) { r["cases"][0].erase("receipt_note"); r["cases"][0]["receipts"] = Json::array(); r["cases"][0]["receipt_count"] = 0; }, {}},
      {"receipt count off", [](Json& r) { r["cases"][0]["receipt_count"] = 2; }, QStringLiteral("Incomplete receipt context.")},
  };
  for (const Case& c : cases) {
    Json r = repeated();
    c.change(r);
    EXPECT_EQ(formatRefusalOf([&] { repeated_payments::validate(r, request, c.noTags ? nullptr : &tags, period); }), c.sentence) << c.name;
  }

  // The screen forgets its reply at every read and shows three cases at first.
  ScriptedRoute rpc;
  Json answer = repeated();
  rpc.answer = [&](const QString&, const Json&) { return answer; };
  RepeatedPaymentsScreenState s;
  s.setShown(true);
  s.open({QStringLiteral("cash_bank.repeated_payments.v1"), QString::fromLatin1(kCompany), QStringLiteral("Sahyadri"),
          QStringLiteral("20240401"), QStringLiteral("20240531"), std::make_shared<const Json>(tags), rpc.route()});
  ASSERT_TRUE(settled(s));
  EXPECT_EQ(s.status(), ScreenState::Status::Loaded);
  EXPECT_EQ(json::dump(rpc.calls[0].second), json::dump(request));
  // Cases are shown three at a time, so one press goes from 3 to 6 even though this reply holds a
  // single case.
  s.showMoreCases();
  EXPECT_EQ(s.shownCases(), 6);
  answer["unusual"]["state"] = "assessed";
  s.retry();
  ASSERT_TRUE(settled(s));
  EXPECT_EQ(s.status(), ScreenState::Status::Failed);
  EXPECT_EQ(s.errorText(), "Payments could not load. Retry");
  // The previous reply was good, yet it is not kept on show after the failed read, and the number
  // of shown cases returns to 3.
  EXPECT_FALSE(s.reply());
  EXPECT_EQ(s.shownCases(), 3);
}

// ---- payment purpose back steps ----------------------------------------------------------------------------

TEST(PaymentPurposeBack, SequencesEndAtTheTop) {
  using Step = PaymentPurposeStep;
  const Json month = Json{{"month", "202404"}};
  // With a single month there is no month list to return to, so back goes from the month straight
  // past it to the ledger list. With several months, clearing the month is a step of its own.
  const Json severalMonths = Json{{"single_month", false}}, oneMonth = Json{{"single_month", true}};
  const Json card = Json{{"card_activity", Json::object()}};
  struct Case {
    const char* name;
    const char* question;
    std::function<void(PaymentPurposeDrill&)> set;
    std::vector<Step> steps;
  };
  // Sets the guid, the name and the row together, as a chosen ledger has all three.
  const auto ledger = [](PaymentPurposeDrill& d) {
    d.ledgerGuid = QStringLiteral("g-rent");
    d.ledgerName = QStringLiteral("Rent");
    d.ledgerRow = Json{{"ledger_guid", "g-rent"}};
  };
  // The longest walk is the card activity: the extra detail page goes first, then the month, then
  // the ledger, then the screen. In the last case three things are open at once and close as
  // party, day, reconciliation. A detail that is still loading already counts as a level of its
  // own.
  const std::vector<Case> cases = {
      {"nothing chosen", "cash_bank.payment_purpose.v1", [](PaymentPurposeDrill&) {}, {Step::Leave}},
      {"a month of several", "cash_bank.payment_purpose.v1", [&](PaymentPurposeDrill& d) { d.mainReply = severalMonths; ledger(d); d.month = month; },
       {Step::ClearMonth, Step::ClearLedger, Step::Leave}},
      {"a single month", "cash_bank.payment_purpose.v1", [&](PaymentPurposeDrill& d) { d.mainReply = oneMonth; ledger(d); d.month = month; },
       {Step::ClearLedger, Step::Leave}},
      {"detail still loading", "cash_bank.payment_purpose.v1", [&](PaymentPurposeDrill& d) { ledger(d); d.detailLoading = true; },
       {Step::ClearDetail, Step::ClearLedger, Step::Leave}},
      {"card activity with a month", "cash_bank.cash_spent.v1",
       [&](PaymentPurposeDrill& d) { d.mainReply = severalMonths; ledger(d); d.month = month; d.detail = card; d.detailPages = {Json::object()}; },
       {Step::PopDetailPage, Step::ClearCardMonth, Step::ClearCardLedger, Step::Leave}},
      {"a day's party", "cash_bank.cash_spent.v1",
       [&](PaymentPurposeDrill& d) { d.openDay = Json{{"date", "20240405"}}; d.dayParty = Json{{"name", "X"}}; d.reconciliationOpen = true; },
       {Step::ClearParty, Step::CloseDay, Step::CloseReconciliation, Step::Leave}},
  };
  for (const Case& c : cases) {
    // Every case gets a new navigation, so nothing is left over from the one before.
    PaymentPurposeNavigation nav(QString::fromLatin1(c.question), nullptr);
    int tops = 0, leaves = 0;
    nav.top = [&] { ++tops; };
    nav.leave = [&] { ++leaves; };
    c.set(nav.drill());
    std::vector<Step> walked;
    // Makes exactly as many steps as are listed. The single leave checked below then shows that
    // the walk neither left early nor stopped short.
    for (size_t i = 0; i < c.steps.size(); ++i) walked.push_back(nav.back());
    EXPECT_EQ(walked, c.steps) << c.name;
    EXPECT_EQ(tops, int(c.steps.size())) << c.name;  // every step shows its level from the top
    EXPECT_EQ(leaves, 1) << c.name;
    EXPECT_TRUE(nav.drill().ledgerGuid.isEmpty() && !nav.drill().month && !nav.drill().detail && !nav.drill().openDay) << c.name;
  }
  // The card-activity back skips the ledger's payment details.
  PaymentPurposeNavigation cash(kCashSpentQuestion, nullptr);
  EXPECT_TRUE(cash.cashSpent());
  // No main reply has been read yet, so the month counts as not single.
  EXPECT_FALSE(cash.singleMonth());
  EXPECT_TRUE(payment_purpose::leavesDirectly(cash.drill()));
  // Even an empty object counts as an open day: what matters is that a value is set, not what it
  // holds.
  cash.drill().openDay = Json::object();
  EXPECT_FALSE(payment_purpose::leavesDirectly(cash.drill()));

  // A detail reply that comes after the back step is dropped.
  PaymentPurposeNavigation nav(QStringLiteral("cash_bank.payment_purpose.v1"), nullptr);
  ledger(nav.drill());
  // beginDetail returns a token for this load, and acceptDetail takes a reply only with the token
  // still in force. The back step in between ends it, so the late reply is refused and can't
  // reopen a level the user has left.
  const int token = nav.beginDetail();
  EXPECT_EQ(nav.back(), Step::ClearDetail);
  EXPECT_FALSE(nav.acceptDetail(token, Json{{"rows", Json::array()}}));
  EXPECT_FALSE(nav.drill().detail);
  // A new load gets a working token, so the earlier refusal does not block the next detail.
  const int again = nav.beginDetail();
  EXPECT_TRUE(nav.acceptDetail(again, Json{{"rows", Json::array()}}));
  EXPECT_TRUE(nav.drill().detail);
  EXPECT_EQ(PaymentPurposeNavigation::name(QStringLiteral("RENT A/C")), OnbLedgerName::displayCase(QStringLiteral("RENT A/C")));
  // As with the payments above, text that is no number gives no value rather than zero.
  EXPECT_EQ(PaymentPurposeNavigation::number(Json("12")), 12.0);
  EXPECT_EQ(PaymentPurposeNavigation::number(Json("x")), std::nullopt);
}

}  // namespace payment_cases_test
