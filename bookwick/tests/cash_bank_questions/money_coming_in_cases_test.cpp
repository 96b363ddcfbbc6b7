// Money coming in: the cues, the bar and the layout rule as tables; the page's records over scripted
// answers (rows per section, set-apart sections, the summary's lines, the follow-up list, the picker's
// notices); the page offscreen with its set-apart list and dialog, photographed.
#include "final/question_bank/cash_bank/money_coming_in_screen.h"
#include "kits/base/app_brightness.h"
#include "kits/base/font_scale_notifier.h"
#include "kits/final_shared/final_date_selector.h"
#include "kits/qb/qb_widgets.h"
#include "kits/report/onb_fmt.h"
#include "tests/support/shown_item.h"
#include "tests/cash_bank_questions/cash_bank_question_fixtures.h"
#include "tests/support/qml_harness.h"
#include "tests/support/skip_ahead_clock.h"
#include "tests/support/test_support.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>

namespace money_coming_in_cases_test {

using namespace cash_bank_question_fixtures;
using namespace Qt::StringLiterals;

// Feeds bank answers built as JSON to the money-coming-in code at three depths: the plain
// functions for cues, bar and layout, the screen state, and the drawn QML page. Parties go into
// sections and sections into a whole answer. The fixture's route hands out its current answer
// whenever the screen reads, so a test edits that answer or sets the failure flag first and then
// retries, opens or picks a period. Reads finish later, so checks wait for the state to settle.
// Follow-up lists and picker openings are recorded on the fixture instead of being shown.
Json party(int i, const char* amount = "1000.00") {
  return Json{{"party", "SHREE GANESH TRADERS " + std::to_string(i)}, {"ledger_guid", "g-" + std::to_string(i)},
              {"amount", amount}, {"last_payment_date", "20250301"}, {"oldest_late_days", 12},
              {"earliest_expected_date", "20250418"}, {"basis", "habit"}, {"habit_days", 21}, {"bill_count", 3}};
}
Json parties(int count) {
  Json out = Json::array();
  for (int i = 0; i < count; ++i) out.push_back(party(i));
  return out;
}
Json section(const char* key, const char* label, const char* amount, Json ps = Json::array()) {
  return Json{{"key", key}, {"label", label}, {"amount", amount}, {"parties", std::move(ps)}};
}
// The figures agree with one another: 12000 due, 3000 next and 4000 overdue make the 19000 coming
// in, and 21500 owed less 500 advances makes the 21000 net. The section lists are chosen for their
// edges instead: twelve parties need paging, three do not, overdue has an amount but no parties,
// and the set-apart ones hold a positive, a negative and a zero amount. Both period options count
// the as-on day, 15 April, so next_7 ends on the 21st and next_30 on 14 May.
Json answerOf(const char* key = "next_7", const char* to = "20250421") {
  return Json{{"question_id", "bank.expected_receipts.v1"},
              {"selections", {{"company_guid", kCompany}, {"period_key", key}, {"as_on", "20250415"}, {"books_end", "20250331"},
                              {"from_date", "20250415"}, {"to_date", to}, {"days", 7}}},
              {"totals", {{"coming_in", "19000.00"}, {"customers", 15}, {"due_now", "12000.00"}, {"next", "3000.00"},
                          {"overdue", "4000.00"}, {"new_customers_amount", "2000.00"}, {"new_customers", 2},
                          {"company_usual_days", 30}, {"advances", "500.00"}, {"net_in_tally", "21000.00"}, {"owed", "21500.00"}}},
              {"sections", Json::array({section("due_now", "Due now", "12000.00", parties(12)), section("next", "Due soon", "3000.00", parties(3)),
                                        section("overdue", "Already overdue", "4000.00", Json::array()),
                                        section("stuck", "Stuck money", "2500.00", parties(2)),
                                        section("unbilled", "Balance without bills", "-250.00", parties(1)),
                                        section("small", "Small leftovers", "0.00", parties(1))})},
              {"period_options", Json::array({Json{{"key", "next_30"}, {"label", "Next 30 days"}, {"from_date", "20250415"}, {"to_date", "20250514"}},
                                              Json{{"key", "next_7"}, {"label", "Next 7 days"}, {"from_date", "20250415"}, {"to_date", "20250421"}}})}};
}

TEST(MoneyComingInCases, CuesByPartyAndSection) {
  // The company_habit cue takes its usual days from the totals; with the empty object it leaves
  // that part out. The table below keeps pointers to these two, so they must outlive it.
  const Json usual{{"company_usual_days", 30}};
  const Json none = Json::object();
  struct Case {
    const char* section;
    std::function<void(Json&)> change;
    const Json* totals;
    QString cue;
  };
  // A value that does not read changes its part of the cue instead of failing. A habit of 21.5, or
  // 21 given as text, is no whole number of days, so the wording falls back to the habit without a
  // count. A seven-character payment date reads as never paid, and an expected date with dashes in
  // it shows as a long dash. The due_now cue leaves out the expected day that next shows, and
  // stuck writes the month in full.
  const std::vector<Case> cases = {
      {"overdue", [](Json&) {}, &none, u"Oldest 12 days late · last paid 1 Mar 2025"_s},
      {"next", [](Json&) {}, &none, u"Expected Fri 18 Apr · Usually pays in 21 days · last paid 1 Mar 2025"_s},
      {"next", [](Json& p) { p["habit_days"] = 21.5; }, &none, u"Expected Fri 18 Apr · Expected from his paying habit · last paid 1 Mar 2025"_s},
      {"due_now", [](Json& p) { p["habit_days"] = "21"; }, &none, u"Expected from his paying habit · last paid 1 Mar 2025"_s},
      {"due_now", [](Json& p) { p.erase("habit_days"); p["last_payment_date"] = "2024085"; }, &none, u"Expected from his paying habit · never paid"_s},
      {"due_now", [](Json& p) { p.erase("last_payment_date"); p["basis"] = "tally_date"; }, &none, u"Due date written in Tally · never paid"_s},
      {"due_now", [](Json& p) { p["basis"] = "company_habit"; p["last_payment_date"] = "20240805"; }, &usual,
       u"No paying record yet · your customers' usual 30 days · last paid 5 Aug 2024"_s},
      {"due_now", [](Json& p) { p["basis"] = "company_habit"; }, &none, u"No paying record yet · last paid 1 Mar 2025"_s},
      {"next", [](Json& p) { p["earliest_expected_date"] = "2025-04-18"; }, &none, u"Expected — · Usually pays in 21 days · last paid 1 Mar 2025"_s},
      {"stuck", [](Json& p) { p["last_payment_date"] = ""; }, &none, u"No payment on record"_s},
      {"stuck", [](Json&) {}, &none, u"Last paid 1 March 2025"_s},
      {"paid_out", [](Json&) {}, &none, u"Money you paid them · not a sale"_s},
      {"own_branches", [](Json&) {}, &none, u"Your own branch"_s},
      {"later", [](Json&) {}, &none, u"Expected Fri 18 Apr"_s},
      {"small", [](Json&) {}, &none, u"Small leftover on a paid bill"_s},
      {"unbilled", [](Json&) {}, &none, u"Balance with no open bill behind it"_s},
      {"undated", [](Json&) {}, &none, u"3 bills"_s},
  };
  for (const Case& c : cases) {
    Json p = party(1);
    c.change(p);
    EXPECT_EQ(money_coming_in::cue(QString::fromLatin1(c.section), p, *c.totals), c.cue) << c.section << " " << c.cue.toStdString();
  }
}

TEST(MoneyComingInCases, BarWeightsAndLayoutRule) {
  // Weights in paise, at least 1, at most 2^40.
  EXPECT_EQ(money_coming_in::barWeight(0.006), 1);
  // Half a paisa rounds up: 12.345 rupees are 1234.5 paise and weigh 1235.
  EXPECT_EQ(money_coming_in::barWeight(12.345), 1235);
  EXPECT_EQ(money_coming_in::barWeight(1e15), 1099511627776LL);
  struct Case {
    Json totals;
    std::vector<std::pair<QString, qint64>> parts;
  };
  // Half a paisa gets no part, nor do smaller or negative amounts or text that is no number. So
  // 0.005 and 0.004 vanish while 0.006 stays, worth 0.6 paise and rounded up to 1. A JSON number
  // is read like text: 2 becomes 200 paise. The label of the next part is the one passed in; the
  // other two are fixed.
  const std::vector<Case> cases = {
      {{{"due_now", "100.00"}, {"next", "0.005"}, {"overdue", "-5.00"}}, {{u"Due now"_s, 10000}}},
      {{{"due_now", "0.004"}}, {}},
      {{{"due_now", "0.006"}, {"next", 2}, {"overdue", "abc"}}, {{u"Due now"_s, 1}, {u"Due by Mon 21 Apr"_s, 200}}},
      {{{"overdue", "4000.00"}}, {{u"Already overdue"_s, 400000}}},
  };
  for (const Case& c : cases) {
    std::vector<std::pair<QString, qint64>> got;
    for (const auto& p : money_coming_in::barParts(c.totals, u"Due by Mon 21 Apr"_s)) got.emplace_back(p.label, p.weight);
    EXPECT_EQ(got, c.parts) << json::dump(c.totals).toStdString();
  }
  EXPECT_EQ(money_coming_in::barParts(Json{{"overdue", "1"}}, u"x"_s)[0].tone, money_coming_in::Tone::Danger);
  // Stacked rows: large text or a narrow screen.
  EXPECT_FALSE(money_coming_in::stacked(1.0, 390));
  // Either cause is enough by itself: a width of 349 stacks at normal text size, and a scale of
  // 1.4 stacks even at 1280.
  EXPECT_TRUE(money_coming_in::stacked(1.0, 349));
  EXPECT_FALSE(money_coming_in::stacked(1.3, 390));  // 19.5 points
  EXPECT_TRUE(money_coming_in::stacked(1.4, 1280));
}

// Shares its name with the screen's own page record, so inside this namespace that record has to
// be written with leading colons. The route and the recorded services work on these members, so a
// test steers the screen by changing them between calls.
struct MoneyComingInPage : ::testing::Test {
  void SetUp() override {
    // The lambda looks at failNext and answer when a call comes in, so later edits reach the next
    // read. It echoes the period key, and the end date where the request names one. The company
    // and the other dates stay as the answer has them.
    rpc.answer = [this](const QString&, const Json& p) {
      if (failNext) throw std::runtime_error("offline");
      Json r = answer;
      r["selections"]["period_key"] = p["period_key"];
      if (p.contains("to_date")) r["selections"]["to_date"] = p["to_date"];
      return r;
    };
  }
  // The follow-up lists opened and the picker's openings, kept on the page; the picker gives `picked`.
  class Recorded : public MoneyComingInServices {
   public:
    explicit Recorded(MoneyComingInPage& page) : page_(page) {}
    void openChaseList(QVariantMap p) override { page_.chases.push_back(p); }
    // Finishes without suspending. The inputs are noted before the choice is returned, so an
    // opening counts even when picked is empty and no choice comes back.
    QCoro::Task<std::optional<FinalDateSelection>> pickPeriod(DialogHost*, FinalDatePickerInputs in) override {
      page_.pickerInputs.push_back(in);
      co_return page_.picked;
    }

   private:
    MoneyComingInPage& page_;
  };
  MoneyComingInServicesPtr services() { return std::make_shared<Recorded>(*this); }
  Json answer = answerOf();
  bool failNext = false;
  ScriptedRoute rpc;
  CallRoutePtr route = rpc.route();
  std::vector<QVariantMap> chases;
  std::vector<FinalDatePickerInputs> pickerInputs;
  std::optional<FinalDateSelection> picked;
};

// Gives an empty map when the section is not there. Its texts then read as empty and its flags as
// false, so a false flag by itself does not show that the section exists.
QVariantMap sectionOf(const MoneyComingInScreenState& s, const char* key) {
  for (const QVariant& v : s.sectionCards())
    if (v.toMap().value(u"key"_s) == QLatin1String(key)) return v.toMap();
  return {};
}

TEST_F(MoneyComingInPage, RecordsRowsAndLinks) {
  MoneyComingInScreenState s;
  s.setServices(services());
  s.setShown(true);
  s.open(QString::fromLatin1(kCompany), u"SAHYADRI TRADING"_s, route);
  ASSERT_TRUE(settled(s));
  // Twelve parties as 5, then 15 shown of 12, then 5 again after a new answer.
  QVariantMap due = sectionOf(s, "due_now");
  EXPECT_EQ(due.value(u"rows"_s).toList().size(), 5);
  EXPECT_EQ(due.value(u"showing"_s).toString(), u"Showing 5 of 12"_s);
  EXPECT_TRUE(due.value(u"more"_s).toBool());
  EXPECT_EQ(due.value(u"count"_s).toString(), u"12 · ₹12 K"_s);
  // Ten more are allowed, and the list's own length cuts 15 down to 12. The text reports the rows
  // really shown, and the flag for more drops once none are left.
  s.loadMore(u"due_now"_s);
  due = sectionOf(s, "due_now");
  EXPECT_EQ(due.value(u"rows"_s).toList().size(), 12);
  EXPECT_EQ(due.value(u"showing"_s).toString(), u"Showing 12 of 12"_s);
  EXPECT_FALSE(due.value(u"more"_s).toBool());
  s.retry();
  ASSERT_TRUE(settled(s));
  EXPECT_EQ(sectionOf(s, "due_now").value(u"showing"_s).toString(), u"Showing 5 of 12"_s);
  EXPECT_EQ(sectionOf(s, "next").value(u"showing"_s).toString(), u"Showing 3 of 3"_s);
  EXPECT_FALSE(sectionOf(s, "next").value(u"more"_s).toBool());
  // Empty goes by the list of parties, not by the amount: overdue holds 4000.00 here but nobody to
  // show.
  EXPECT_TRUE(sectionOf(s, "overdue").value(u"empty"_s).toBool());
  EXPECT_EQ(sectionOf(s, "next").value(u"label"_s).toString(), u"Due by Mon 21 Apr"_s);
  EXPECT_EQ(sectionOf(s, "next").value(u"explain"_s).toString(), u"Expected in the next 7 days. Ask before the date comes."_s);
  const QVariantMap row = sectionOf(s, "due_now").value(u"rows"_s).toList().at(0).toMap();
  // Section and ledger guid together make the key, so g-0 can stand in both due_now and next
  // without a clash. The drawn test finds rows by the same text.
  EXPECT_EQ(row.value(u"key"_s).toString(), u"money-coming-in-due_now-g-0"_s);
  EXPECT_EQ(row.value(u"name"_s).toString(), OnbLedgerName::displayCase(u"SHREE GANESH TRADERS 0"_s));
  EXPECT_FALSE(row.value(u"danger"_s).toBool());

  // The summary: advances, the books' end before as_on, the sentence with its new customers.
  const ::MoneyComingInPage page = s.page();
  EXPECT_EQ(page.window, u"Next 7 days"_s);
  EXPECT_EQ(page.windowDays, u"Tue 15 Apr to Mon 21 Apr"_s);
  EXPECT_EQ(page.company, OnbLedgerName::displayCase(u"SAHYADRI TRADING"_s) + u" · as on 15 April 2025"_s);
  EXPECT_EQ(page.advances, u"Advances held ₹500 · net ₹21 K, as in Tally"_s);
  EXPECT_EQ(page.booksEnd, u"Tally entries up to 31 March 2025"_s);
  EXPECT_EQ(page.sayDue + page.sayNext + page.sayOverdue + page.sayNew,
            u"₹12 K is due now and ₹3 K falls due by Mon 21 Apr. ₹4 K is already overdue. ₹2 K of it is from 2 customers with no paying "
            u"record yet, so their dates use your customers' usual 30 days."_s);
  // Set apart: the negative section listed, the zero one not; its page lists every party with its cues.
  QStringList apart;
  for (const QVariant& v : s.apartRows()) apart << v.toMap().value(u"text"_s).toString();
  // Small leftovers has a party, yet its amount of 0.00 keeps it out, while -250.00 is listed like
  // a positive amount. The number after the dot counts parties.
  EXPECT_EQ(apart, (QStringList{u"Stuck money · 2"_s, u"Balance without bills · 1"_s}));
  s.openApartList(u"stuck"_s);
  EXPECT_EQ(s.apartPage().title, u"Stuck money"_s);
  ASSERT_EQ(s.apartPage().rows.size(), 2);
  EXPECT_TRUE(s.apartPage().rows.at(0).toMap().value(u"danger"_s).toBool());
  // The first back closes the set-apart list and says so; with nothing open the second returns
  // false, so a caller can tell the two apart.
  EXPECT_TRUE(s.takeBack());
  EXPECT_FALSE(s.takeBack());

  // The follow-up list: all customers, or one, from 1 April of the as-on day's year; no call from paging.
  const size_t reads = rpc.calls.size();
  s.openCustomer(QString());
  s.openCustomer(u"g-3"_s);
  ASSERT_EQ(chases.size(), 2u);
  EXPECT_EQ(chases[0].value(u"fromYmd"_s).toString(), u"20250401"_s);
  EXPECT_EQ(chases[0].value(u"asOnYmd"_s).toString(), u"20250415"_s);
  // An empty guid means all customers, and the key is then left out of the parameters instead of
  // being passed empty.
  EXPECT_FALSE(chases[0].contains(u"ledgerGuid"_s));
  EXPECT_EQ(chases[1].value(u"ledgerGuid"_s).toString(), u"g-3"_s);
  EXPECT_EQ(rpc.calls.size(), reads);

  // Books' end equal to as_on, later, or not eight characters: no line. A counted section the answer lacks.
  for (const char* end : {"20250415", "20250416", "2025033"}) {
    answer["selections"]["books_end"] = end;
    answer["totals"]["advances"] = "0.005";
    s.retry();
    ASSERT_TRUE(settled(s));
    EXPECT_TRUE(s.page().booksEnd.isEmpty()) << end;
    EXPECT_TRUE(s.page().advances.isEmpty());
  }
  // Due now and overdue keep a card and a label of their own when the answer has no sections,
  // while the set-apart list just becomes empty.
  answer["sections"] = Json::array();
  s.retry();
  ASSERT_TRUE(settled(s));
  EXPECT_EQ(sectionOf(s, "due_now").value(u"label"_s).toString(), u"Due now"_s);
  EXPECT_EQ(sectionOf(s, "overdue").value(u"label"_s).toString(), u"Already overdue"_s);
  EXPECT_TRUE(s.apartRows().isEmpty());
}

TEST_F(MoneyComingInPage, PickerChoicesAndNotices) {
  SkipAheadClock clock;  // the notice's four seconds are jumped over
  ScopedClock scopedClock(clock);
  MoneyComingInScreenState s;
  s.setServices(services());
  s.setShown(true);
  s.open(QString::fromLatin1(kCompany), u"Sahyadri"_s, route);
  ASSERT_TRUE(settled(s));
  // The picker opens on the window shown, from as_on, with the answer's quick choices.
  picked.reset();
  testing_support::run(s.changePeriodFlow());
  ASSERT_EQ(pickerInputs.size(), 1u);
  EXPECT_EQ(pickerInputs[0].title, u"Money coming in"_s);
  EXPECT_EQ(pickerInputs[0].initial.label, u"Next 7 days"_s);
  EXPECT_EQ(pickerInputs[0].initial.toYmd, u"20250421"_s);
  EXPECT_EQ(pickerInputs[0].earliestYmd, u"20250415"_s);
  EXPECT_EQ(pickerInputs[0].earliestToYmd, u"20250415"_s);
  ASSERT_EQ(pickerInputs[0].additionalQuickPeriods.size(), 2u);
  const size_t reads = rpc.calls.size();
  // The same days read nothing; a choice's days send its key; other days "custom".
  FinalDateSelection choice;
  choice.fromYmd = u"20250415"_s;
  choice.toYmd = u"20250421"_s;
  picked = choice;
  testing_support::run(s.changePeriodFlow());
  EXPECT_EQ(rpc.calls.size(), reads);
  // 15 April to 14 May are exactly the days of the next_30 option, so the request names that key
  // and needs no end date.
  choice.toYmd = u"20250514"_s;
  picked = choice;
  testing_support::run(s.changePeriodFlow());
  ASSERT_TRUE(settled(s));
  ASSERT_EQ(rpc.calls.size(), reads + 1);
  EXPECT_EQ(rpc.calls.back().second["period_key"], "next_30");
  EXPECT_FALSE(rpc.calls.back().second.contains("to_date"));
  // An option that does not read keeps the picker shut and says so.
  answer["period_options"].push_back(Json{{"key", "bad"}, {"from_date", "20250415"}, {"to_date", "20250401"}});
  // The picker's choices come from the last answer read, so the added option counts from this read
  // on. It has no label, and it ends on 1 April, before its start on the 15th.
  s.retry();
  ASSERT_TRUE(settled(s));
  const size_t opened = pickerInputs.size();
  testing_support::run(s.changePeriodFlow());
  EXPECT_EQ(pickerInputs.size(), opened);
  EXPECT_EQ(s.snack(), MoneyComingInScreenState::kDatesNotOffered);
  // The two calls bracket the wait: nothing falls due within 3900 ms, but something does within
  // 4000. The text clears once the event loop has run, hence the further wait in real time.
  EXPECT_FALSE(clock.skipToNext(std::chrono::milliseconds(3900))) << "the notice stays four seconds";
  EXPECT_TRUE(clock.skipToNext(std::chrono::milliseconds(4000)));
  EXPECT_TRUE(QTest::qWaitFor([&] { return s.snack().isEmpty(); }, 6000));
  // A failed read: the page gives way to its retry; the window asked for stays.
  failNext = true;
  s.retry();
  ASSERT_TRUE(settled(s));
  EXPECT_TRUE(s.failed());
  // The window asked for is kept by the screen and not taken from an answer, so a failure leaves
  // next_30 in place and the next retry sends it again.
  EXPECT_EQ(s.periodKey(), u"next_30"_s);
  failNext = false;
  s.retry();
  ASSERT_TRUE(settled(s));
  EXPECT_EQ(rpc.calls.back().second["period_key"], "next_30");
  // A company change reads with the same window; a name or rpc change alone does not.
  const size_t before = rpc.calls.size();
  s.open(QString::fromLatin1(kCompany), u"Renamed"_s, rpc.route());
  EXPECT_EQ(rpc.calls.size(), before);
  // The route does not echo the company, so the answer gets the new guid by hand before the open
  // that reads it.
  answer["selections"]["company_guid"] = "other";
  s.open(u"other"_s, u"Other"_s, route);
  ASSERT_TRUE(settled(s));
  EXPECT_EQ(rpc.calls.size(), before + 1);
  EXPECT_EQ(rpc.calls.back().second["period_key"], "next_30");
}

TEST_F(MoneyComingInPage, PageDrawnWithItsListAndDialog) {
  const QUrl view(u"qrc:/Velmora/Final/CashBankQuestions/MoneyComingInScreen.qml"_s);
  for (const auto& [dark, scale, size] : everyLook()) {
    applyLook(dark, scale);
    chases.clear();
    QmlHarness h;
    h.stepAnimations();
    // The callback receives the page's state object and gives it the recorder, so that a tapped
    // row ends up in chases, which is cleared for each look.
    ASSERT_TRUE(h.load(view,
                       {{u"companyGuid"_s, kCompany}, {u"companyName"_s, u"SAHYADRI TRADING & CO."_s}, {u"call"_s, QVariant::fromValue(route)}},
                       size, [&](QObject* state) { static_cast<MoneyComingInScreenState*>(state)->setServices(services()); }))
        << h.warnings().join('\n').toStdString();
    const auto find = [&](const QString& name) { return firstShownNamed(h.window()->contentItem(), name); };
    ASSERT_TRUE(h.settleUntil([&] { return find(u"money-coming-in-section-due_now"_s) != nullptr; }));
    h.settleLayout();
    EXPECT_TRUE(find(u"money-coming-in-due_now-g-4"_s) && !find(u"money-coming-in-due_now-g-5"_s));
    EXPECT_TRUE(find(u"nothing-overdue"_s));
    EXPECT_TRUE(find(u"money-coming-in-bar"_s));
    EXPECT_TRUE(find(u"money-coming-in-apart-unbilled"_s) && !find(u"money-coming-in-apart-small"_s));
    const QString tag = lookTag(dark, scale, size);
    h.savePng(u"money_coming_in_"_s + tag);
    // "Load more", then a row opens the follow-up list on that customer.
    QQuickItem* more = find(u"money-coming-in-more-due_now"_s);
    ASSERT_TRUE(more);
    QMetaObject::invokeMethod(more, "tapped");
    ASSERT_TRUE(h.settleUntil([&] { return find(u"money-coming-in-due_now-g-11"_s) != nullptr; }));
    QQuickItem* row = find(u"money-coming-in-due_now-g-0"_s);
    ASSERT_TRUE(row);
    auto* flick = find(u"money-coming-in"_s);
    // A mouse click lands by window position, so the row has to be in view. Its place is taken in
    // the list's content coordinates and the list scrolled to leave 50 above it: a row at 600
    // gives a contentY of 550.
    flick->setProperty("contentY", row->mapToItem(flick->property("contentItem").value<QQuickItem*>(), QPointF(0, 0)).y() - 50);
    h.settleLayout();
    QTest::mouseClick(h.window(), Qt::LeftButton, {}, row->mapToScene(QPointF(30, row->height() / 2)).toPoint());
    ASSERT_EQ(chases.size(), 1u);
    EXPECT_EQ(chases[0].value(u"ledgerGuid"_s).toString(), u"g-0"_s);
    // The set-apart list, then the navigator's back to the main page.
    QMetaObject::invokeMethod(h.root()->property("screenState").value<QObject*>(), "openApartList", Q_ARG(QString, u"stuck"_s));
    ASSERT_TRUE(h.settleUntil([&] { return find(u"money-coming-in-stuck-g-1"_s) != nullptr; }));
    h.settleLayout();
    if (size.width() == 390 || !dark) h.savePng(u"money_coming_in_apart_"_s + tag);
    // A QML function without declared types returns a QVariant, so the call has to receive one and
    // the bool is read from it.
    QVariant back;
    QMetaObject::invokeMethod(h.root(), "takeBack", Q_RETURN_ARG(QVariant, back));
    EXPECT_TRUE(back.toBool());
    ASSERT_TRUE(h.settleUntil([&] { return find(u"money-coming-in-section-due_now"_s) != nullptr; }));
    // The dialog.
    QQuickItem* info = find(u"info"_s);
    ASSERT_TRUE(info);
    QTest::mouseClick(h.window(), Qt::LeftButton, {}, info->mapToScene(QPointF(24, 24)).toPoint());
    h.settleLayout();
    EXPECT_TRUE(h.root()->property("screenState").value<QObject*>()->property("infoOpen").toBool());
    h.savePng(u"money_coming_in_info_"_s + tag);
    // QML reports a broken binding as a warning while the page still draws, so this is checked
    // last, after the list and the dialog have been shown too.
    EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
  }
  // Both settings are singletons that outlive the test; left alone, the last look would carry over
  // into the failed picture below and into later tests.
  AppBrightness::instance().set(AppBrightness::Brightness::Light);
  testing_support::run(FontScaleNotifier::instance().setScale(1.0));
  // A failed read: only the retry button.
  failNext = true;
  QmlHarness h;
  h.stepAnimations();
  ASSERT_TRUE(h.load(view, {{u"companyGuid"_s, kCompany}, {u"companyName"_s, u"Sahyadri"_s}, {u"call"_s, QVariant::fromValue(route)}}, QSize(390, 844)));
  // The page's first read fails because failNext is already set. The retry button shows that the
  // read is over; before that, a missing list would prove nothing.
  ASSERT_TRUE(h.settleUntil([&] { return firstShownNamed(h.window()->contentItem(), u"retry"_s) != nullptr; }));
  EXPECT_FALSE(firstShownNamed(h.window()->contentItem(), u"money-coming-in"_s));
  h.savePng(u"money_coming_in_failed_390x844_10_light"_s);
}

}  // namespace money_coming_in_cases_test
