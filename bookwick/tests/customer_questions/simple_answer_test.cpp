// The one-figure customer answer: the presentation it refuses, the card's values by money role, date basis
// and section state, its explanation sheet and doors, and each simple answer drawn offscreen in every look.
#include "final/customer_questions/simple_customer_answer_screen.h"
#include "final/sales_bill/sales_bill_screen_ids.h"
#include "kits/base/app_brightness.h"
#include "kits/base/font_scale_notifier.h"
#include "kits/qb/qb_widgets.h"
#include "kits/report/onb_fmt.h"
#include "tests/support/page_checks.h"
#include "tests/support/shown_item.h"
#include "tests/support/qml_harness.h"
#include "tests/support/test_support.h"
#include "tests/support/text_contrast.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace simple_answer_test {

using testing_support::run;

const char* const kCo = "c0a1b2c3-0000-4000-8000-00000000c0de";

// A snapshot reply whose focused section holds the figure, with its presentation.
Json snapshotReply(const Json& p, const std::string& focusSection, const char* role, const char* basis) {
  // The selections echo the request, so the reply names the same company, ledger and dates that
  // were asked for.
  Json sel{{"company_guid", p["company_guid"]}, {"ledger_guid", p["ledger_guid"]}, {"from_date", p["from_date"]}, {"to_date", p["to_date"]}};
  // The amount is text, which keeps both decimals: as a JSON number, -125000.50 would come back as
  // -125000.5.
  Json section{{"state", "available"}, {"amount", "-125000.50"}, {"direction", "Dr"}, {"note", "3 bills open"},
               {"field_info", {{"amount", "The ledger's closing balance."}}}};
  // The presentation names fields of the section and does not hold their values: hero_field
  // "amount" leads to the section's "-125000.50", and direction_field to its "Dr".
  Json presentation{{"hero_field", "amount"}, {"information_field", "field_info"}, {"direction_field", "direction"},
                    {"metadata_field", "note"}, {"simple_answer", {{"basis", "Ledger closing balance"}, {"money_role", role}, {"date_basis", basis}}}};
  // The same key must stand under both sections and presentation.sections, or the figure and its
  // presentation would not meet. The doubled braces around a single key and value make a JSON
  // object; with one pair, nlohmann would build a two-element array.
  return Json{{"page_id", "customer.snapshot"}, {"selections", sel},
              {"sections", {{"identity", {{"state", "available"}, {"name", "Ravi Traders"}}}, {focusSection, section}}},
              {"presentation", {{"sections", {{focusSection, presentation}}}}}};
}

// Keeps what a screen sent out, in order, for the tests to read. Every Services made from it
// writes to the same two lists, so records from several opens in one test add up.
struct Recorded {
  std::vector<std::pair<QString, QVariantMap>> pushed;
  std::vector<std::pair<QString, Json>> information;  // basis, explanations
  // Records the pages pushed and the sheets shown; the other outside calls do nothing.
  class Services : public CustomerQuestionServices {
   public:
    explicit Services(Recorded* to) : to_(to) {}
    QCoro::Task<std::optional<QString>> pickAsOn(DialogHost*, QString, QString, CallRoutePtr) override {
      co_return std::nullopt;
    }
    QCoro::Task<void> information(DialogHost*, QString basis, Json info, QString, QString) override {
      to_->information.emplace_back(basis, info);
      co_return;
    }
    // Returns without waiting for any page, so a test can run a push to its end and check the
    // record on the next line.
    QCoro::Task<QVariant> push(QString id, QVariantMap p) override {
      to_->pushed.emplace_back(id, p);
      co_return QVariant();
    }
    QCoro::Task<void> note(DialogHost*, QString, QString) override { co_return; }
    QCoro::Task<void> voucher(QPointer<QObject>, UniversalVoucherRequest, VoucherDrilldownOptions) override {
      co_return;
    }

   private:
    Recorded* to_;
  };
  CustomerQuestionServicesPtr services() { return std::make_shared<Services>(this); }
};

// Holds one screen state wired to a scripted route and to recorded outside calls. A test calls
// open() first, then reads the state; a second open() in the same test reuses that state with a
// new reply.
class SimpleAnswer : public ::testing::Test {
 protected:
  // Builds the good reply, lets bend change it, and waits until the state has loaded or failed. An
  // ASSERT here leaves only this helper and not the test that called it, so tests that depend on a
  // load check the status again themselves.
  void open(const char* focus, std::function<void(Json&)> bend = {}, const char* role = "exact_ledger", const char* basis = "as_on") {
    // The focus and the reply's section key differ in one case: "sales" reads the section
    // "net_sales", while "closing" is its own key.
    const std::string section = QString::fromLatin1(focus) == u"sales" ? "net_sales" : focus;
    // The values are captured by copy because the route is kept after open() returns. Each open
    // makes a new route, the one input that differs between the opens of
    // PartialAndUnavailableSections, where each must show its own reply.
    route = makeCallRoute([=, this](QString, Json p) -> QCoro::Task<Json> {
      ++calls;
      Json r = snapshotReply(p, section, role, basis);
      if (bend) bend(r);
      co_return r;
    });
    state.setServices(recorded.services());
    state.open({{QStringLiteral("listingId"), QStringLiteral("customer.closing")}, {QStringLiteral("wording"), QStringLiteral("What does Ravi owe?")},
                {QStringLiteral("focus"), QString::fromLatin1(focus)}, {QStringLiteral("companyGuid"), QString::fromLatin1(kCo)},
                {QStringLiteral("ledgerGuid"), QStringLiteral("led-1")}, {QStringLiteral("fromYmd"), QStringLiteral("20240401")},
                {QStringLiteral("toYmd"), QStringLiteral("20250331")}, {QStringLiteral("customer"), QStringLiteral("Ravi Traders")},
                {QStringLiteral("call"), QVariant::fromValue(route)}});
    // Failed ends the wait too, so a refused reply shows up at once instead of after five seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return state.status() == ScreenState::Status::Loaded || state.status() == ScreenState::Status::Failed; }, 5000));
  }
  // Counts the requests over all opens of a test, so a check for "no new read" compares it with an
  // earlier value.
  int calls = 0;
  CallRoutePtr route;
  // Declared before state, so it is destroyed after it: the services given to the state point into
  // this object.
  Recorded recorded;
  SimpleCustomerAnswerScreenState state;
};

// Each case spoils one thing in a reply that would otherwise load, so a failure can be laid to
// that one change. The cases use their own states and routes, not the fixture's.
TEST_F(SimpleAnswer, PresentationsItCannotUseFail) {
  struct Case {
    const char* name;
    std::function<void(Json&)> bend;
  };
  // The written return type matters: without it the lambda would return a copy, and the bends
  // would leave the reply as it was.
  const auto pres = [](Json& r) -> Json& { return r["presentation"]["sections"]["closing"]; };
  const std::vector<Case> cases = {
      {"empty hero_field", [&](Json& r) { pres(r)["hero_field"] = ""; }},
      {"empty basis", [&](Json& r) { pres(r)["simple_answer"]["basis"] = ""; }},
      {"a role outside the two", [&](Json& r) { pres(r)["simple_answer"]["money_role"] = "estimate"; }},
      {"a basis outside the two", [&](Json& r) { pres(r)["simple_answer"]["date_basis"] = "month"; }},
      {"no presentation", [](Json& r) { r.erase("presentation"); }},
      {"a figure that is a word", [](Json& r) { r["sections"]["closing"]["amount"] = "plenty"; }},
  };
  // A fresh state for each case keeps the Failed status of one case from passing for the result of
  // the next.
  for (const Case& c : cases) {
    SimpleCustomerAnswerScreenState s;
    const CallRoutePtr r = makeCallRoute([&](QString, Json p) -> QCoro::Task<Json> {
      Json reply = snapshotReply(p, "closing", "exact_ledger", "as_on");
      c.bend(reply);
      co_return reply;
    });
    s.open({{QStringLiteral("listingId"), QStringLiteral("customer.closing")}, {QStringLiteral("focus"), QStringLiteral("closing")},
            {QStringLiteral("companyGuid"), QString::fromLatin1(kCo)}, {QStringLiteral("ledgerGuid"), QStringLiteral("led-1")},
            {QStringLiteral("fromYmd"), QStringLiteral("20240401")}, {QStringLiteral("toYmd"), QStringLiteral("20250331")},
            {QStringLiteral("call"), QVariant::fromValue(r)}});
    // Waiting for Loaded as well means a reply accepted by mistake ends the wait, and the check
    // below then names the case.
    ASSERT_TRUE(QTest::qWaitFor([&] { return s.status() == ScreenState::Status::Failed || s.status() == ScreenState::Status::Loaded; }, 5000));
    EXPECT_EQ(s.status(), ScreenState::Status::Failed) << c.name;
    EXPECT_EQ(s.errorText(), "This answer could not be read. Please try again.") << c.name;
  }
}

// The role "exact_ledger" gives the full amount, and the basis "as_on" gives a line with the end
// date alone: 20250331 appears in it and 20240401 does not.
TEST_F(SimpleAnswer, ExactLedgerAsOn) {
  open("closing");
  ASSERT_EQ(state.status(), ScreenState::Status::Loaded);
  EXPECT_TRUE(state.ready());
  EXPECT_TRUE(state.exact());
  EXPECT_EQ(state.exactAmount(), QbMoney::exactText(Json("-125000.50")));
  EXPECT_EQ(state.direction(), "Dr");
  EXPECT_EQ(state.metadata(), "3 bills open");
  EXPECT_EQ(state.basis(), QStringLiteral("As on ") + OnbFmt::date(QStringLiteral("20250331")) + QStringLiteral(" · Ledger closing balance"));
  // The explanations go to the sheet with each text as its entry's info.
  ASSERT_TRUE(state.hasExplanations());
  // The flow has to run to its end before the recorded sheets are counted.
  run(state.aboutFlow());
  ASSERT_EQ(recorded.information.size(), 1u);
  EXPECT_EQ(recorded.information[0].second, (Json{{"amount", {{"info", "The ledger's closing balance."}}}}));
  // The entries open the focused snapshot, the snapshot its whole page, both through this screen's call.
  run(state.pushSnapshot(true));
  run(state.pushSnapshot(false));
  ASSERT_EQ(recorded.pushed.size(), 2u);
  EXPECT_EQ(recorded.pushed[0].first, ScreenIds::customerSnapshot);
  EXPECT_EQ(recorded.pushed[0].second.value(QStringLiteral("focusKey")).toString(), "closing");
  // The whole page is asked for by leaving focusKey out, not by sending it empty, so the test
  // looks for the key itself.
  EXPECT_FALSE(recorded.pushed[1].second.contains(QStringLiteral("focusKey")));
  EXPECT_EQ(recorded.pushed[1].second.value(QStringLiteral("call")).value<CallRoutePtr>(), route);
  // The same inputs again read nothing.
  const int before = calls;
  // The wording and the customer name are left out this time and still no read follows; the focus,
  // company, ledger, dates and route are as before.
  state.open({{QStringLiteral("listingId"), QStringLiteral("customer.closing")}, {QStringLiteral("focus"), QStringLiteral("closing")},
              {QStringLiteral("companyGuid"), QString::fromLatin1(kCo)}, {QStringLiteral("ledgerGuid"), QStringLiteral("led-1")},
              {QStringLiteral("fromYmd"), QStringLiteral("20240401")}, {QStringLiteral("toYmd"), QStringLiteral("20250331")},
              {QStringLiteral("call"), QVariant::fromValue(route)}});
  // A read started by mistake gets time to reach the counter; checking at once could miss it.
  QTest::qWait(20);
  EXPECT_EQ(calls, before);
}

// The empty bend is an empty std::function, which open() skips. With "summary" the figure is the
// compact form of the number -125000.5, and with "period" the line gives both dates, as "from to
// to".
TEST_F(SimpleAnswer, SummaryForAPeriod) {
  open("sales", {}, "summary", "period");
  ASSERT_EQ(state.status(), ScreenState::Status::Loaded);
  EXPECT_FALSE(state.exact());
  EXPECT_EQ(state.compactAmount(), QbMoney::compact(-125000.5));
  EXPECT_EQ(state.basis(), OnbFmt::date(QStringLiteral("20240401")) + QStringLiteral(" to ") + OnbFmt::date(QStringLiteral("20250331")) +
                               QStringLiteral(" · Ledger closing balance"));
}

// Three replies in turn on one state show which reason wins and what counts as a figure.
TEST_F(SimpleAnswer, PartialAndUnavailableSections) {
  // The amount is still in this reply, so it is the state "partial" that withholds the figure, not
  // a missing value.
  open("closing", [](Json& r) {
    r["sections"]["closing"]["state"] = "partial";
    r["sections"]["closing"]["reason"] = "Some bills are still syncing.";
  });
  EXPECT_FALSE(state.ready());
  EXPECT_FALSE(state.hasFigure());
  EXPECT_EQ(state.missingText(), "Some bills are still syncing.");
  state.proof();
  // Gives a push time to arrive before the list is found empty.
  QTest::qWait(20);
  EXPECT_TRUE(recorded.pushed.empty()) << "no entries behind a partial figure";
  // An unavailable identity gives its own reason, even when the section has one.
  open("closing", [](Json& r) {
    // Only the identity is unavailable here; the section stays "available" with its amount, and
    // the identity's reason is still the one shown.
    r["sections"]["identity"] = {{"state", "unavailable"}, {"reason", "This customer is not in the synced books."}};
    r["sections"]["closing"]["reason"] = "ignored";
  });
  EXPECT_EQ(state.missingText(), "This customer is not in the synced books.");
  // A ready answer without its figure says so, and still gives the reason under the basis.
  open("closing", [](Json& r) {
    // Readiness follows the section's state and the figure follows the amount, so without an
    // amount the answer is ready but has no figure. A missing amount therefore loads, unlike the
    // amount "plenty" in the refused cases.
    r["sections"]["closing"].erase("amount");
    r["sections"]["closing"]["reason"] = "No entries yet.";
    r["sections"]["closing"]["field_info"] = Json::object();
  });
  EXPECT_TRUE(state.ready());
  EXPECT_FALSE(state.hasFigure());
  EXPECT_EQ(state.missingText(), "No entries yet.");
  EXPECT_EQ(state.reason(), "No entries yet.");
  EXPECT_FALSE(state.hasExplanations()) << "an empty map, no info button";
}

// ---- the pages drawn ---------------------------------------------------------------------------------------

QQuickItem* findIn(QQuickItem* under, const QString& name) { return firstNamed(under, name); }

// Draws three answers in two brightnesses, two font scales and two window sizes, 24 pictures in
// all, and checks each one.
TEST(SimpleAnswerPages, DrawnInEveryLook) {
  struct Answer {
    const char* focus;
    const char* section;
    const char* role;
    const char* basis;
    const char* shot;
  };
  for (const Answer& a : {Answer{"closing", "closing", "exact_ledger", "as_on", "simple_closing"},
                          Answer{"receipts", "receipts", "summary", "period", "simple_receipts"},
                          Answer{"sales", "net_sales", "summary", "period", "simple_net_sales"}}) {
    // The answer is captured by copy, and its route serves all eight looks, each of which loads a
    // new page.
    const CallRoutePtr route = makeCallRoute([a](QString, Json p) -> QCoro::Task<Json> { co_return snapshotReply(p, a.section, a.role, a.basis); });
    for (const bool dark : {false, true})
      for (const double scale : {1.0, 1.3})
        for (const QSize size : {QSize(390, 844), QSize(1280, 800)}) {
          // Brightness and scale are set before the page is loaded, so it is built in the look
          // being checked.
          AppBrightness::instance().set(dark ? AppBrightness::Brightness::Dark : AppBrightness::Brightness::Light);
          run(FontScaleNotifier::instance().setScale(scale));
          // The scale is written without its point, so the closing answer at 1.3 in the dark on
          // the small window is "simple_closing_390x844_13_dark".
          const QString name = QStringLiteral("%1_%2x%3_%4_%5").arg(QLatin1String(a.shot)).arg(size.width()).arg(size.height())
                                   .arg(scale == 1.0 ? 10 : 13).arg(dark ? QStringLiteral("dark") : QStringLiteral("light"));
          QmlHarness h;
          h.stepAnimations();
          // The page takes the focus as answerFocus, while the state's own open() takes it as
          // focus.
          QObject* root = h.load(QUrl(QStringLiteral("qrc:/Velmora/Final/CustomerQuestions/SimpleCustomerAnswerScreen.qml")),
                                 {{"listingId", "customer.closing"}, {"wording", "What is this customer's balance?"}, {"answerFocus", a.focus},
                                  {"companyGuid", kCo}, {"ledgerGuid", "led-1"}, {"fromYmd", "20240401"}, {"toYmd", "20250331"},
                                  {"companyName", "Sahyadri Trading"}, {"customer", "Ravi Traders"}, {"call", QVariant::fromValue(route)}},
                                 size);
          ASSERT_TRUE(root) << h.warnings().join('\n').toStdString();
          // The item may not exist yet on the first tries, so the pointer is tested before its
          // visibility.
          ASSERT_TRUE(h.settleUntil([&] {
            QQuickItem* r = findIn(h.window()->contentItem(), QStringLiteral("simpleAnswerSnapshot"));
            return r && r->isVisible();
          })) << name.toStdString();
          // The layout settles before the picture is saved and the text is checked, so both see
          // the final positions.
          h.settleLayout();
          h.savePng(name);
          expectReadableAndQuiet(h, name);
        }
  }
  // Both settings are shared by the whole process, so they go back to light and 1.0 for the tests
  // that run afterwards.
  AppBrightness::instance().set(AppBrightness::Brightness::Light);
  run(FontScaleNotifier::instance().setScale(1.0));
}

}  // namespace simple_answer_test
