// The expense answer pages over a scripted question call: their rows, search, counts, notes and drills as
// the state words them, and the pages offscreen as the navigator opens them.
#include "core/call_route.h"
#include "final/expenses/screen/expense_answer_screen_state.h"
#include "final/expenses/screen/expense_screen_ids.h"
#include "final/expenses/screen/expense_screens.h"
#include "final/expenses/screen/home_expenses_card_state.h"
#include "screens/mobile/mobile_screen_ids.h"
#include "final/question_bank/question_bank_screen_ids.h"
#include "kits/base/navigator.h"
#include "kits/base/screen_registry.h"
#include "kits/final_shared/final_date_control.h"
#include "kits/qb/final_question_api.h"
#include "kits/base/app_brightness.h"
#include "kits/base/font_scale_notifier.h"
#include "kits/report/views/onb_motion.h"
#include "tests/support/look_grid.h"
#include "tests/support/shown_item.h"
#include "tests/support/qml_harness.h"
#include "tests/support/text_contrast.h"
#include "tests/support/qt_print.h"
#include "tests/support/test_support.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QQuickItem>
#include <QQuickWindow>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;
using testing_support::run;

namespace expense_pages_test {

// The question block sent with every scripted answer. The pages word themselves from it: "partial"
// becomes the partial text, "zero" the note of an empty list, and basis_line travels on to the
// drill pages. The wording is the same for every id, so titles expected by the tests cannot come
// from here.
Json presentation(const std::string& id) {
  return Json{{"id", id}, {"family", "Expenses"}, {"wording", "Which expense heads took the most?"},
              {"basis_line", "Net debit to the expense ledgers"}, {"answer_state_field", "data_state"},
              {"states", {{"unavailable", "Not now"}, {"partial", "Some entries could not be read."}, {"zero", "No expenses booked."},
                          {"no_entries", "No entries on this head."}}},
              {"caveats", {"Cancelled vouchers are left out."}},
              {"information", {{"value", "Net debit"}, {"rows.value", "per row"}}},
              {"list", {{"row_fields", {"name", "value"}}, {"title", "Heads"}, {"initial_rows", 10},
                        {"row_choices", {10, 20}}, {"visible_value_field", "value"}, {"visible_share_field", "share_pct"}}},
              {"hero", {{"value_field", "total_value"}, {"metadata_templates", Json::array()}, {"exact_value_metadata", true}}},
              {"search", {{"returned_rows_search", true}, {"all_master_items_search", false}}}};
}

// Values fall by one from 999, so the rows arrive already ranked, and voucher_count equals the
// position. Head 2 alone has another group, which lets a search by group name find exactly one
// row. A sign of -1 turns the values into -999, -998 and so on.
Json heads(int n, double sign = 1) {
  Json rows = Json::array();
  for (int i = 1; i <= n; ++i)
    rows.push_back({{"expense_ledger_guid", "h" + std::to_string(i)}, {"name", "Head " + std::to_string(i)},
                    {"group_name", i == 2 ? "Office Running" : "Indirect Expenses"}, {"value", sign * (1000 - i)},
                    {"rank", i}, {"voucher_count", i}, {"drill_available", false}});
  return rows;
}

// The total has its own key because the heads in minus name it differently. It is 1000 per head,
// not the sum of the rows: five heads give 5000 while their rows add up to 4985.
Json headList(int n, const char* totalKey = "total_heads_value", double sign = 1) {
  return Json{{"company_guid", "co"}, {"data_state", "ready"}, {totalKey, sign * 1000 * n}, {"head_count", n},
              {"rows", heads(n, sign)}};
}

// Every month ends on day 28 here, so "202405" runs from 20240501 to 20240528. Tests that check a
// month's window expect that 28, which shows the page takes the answer's dates and does not work
// out the month end.
Json month(const char* m, bool entries, double value, Json monthHeads = Json::array()) {
  const std::string ym = m;
  return Json{{"month", ym}, {"has_entries", entries}, {"from_date", ym + "01"}, {"to_date", ym + "28"},
              {"value", value}, {"head_count", monthHeads.size()}, {"voucher_count", 2}, {"heads", monthHeads}};
}

// April has a value of 55 but no entries, so a page that printed the value instead of a dash would
// be caught. May's two heads, 700 and 300, make up its 1000.
Json monthly() {
  const Json mayHeads = Json::array({Json{{"expense_ledger_guid", "rent"}, {"name", "SHOP RENT"}, {"value", 700}, {"voucher_count", 1}},
                                     Json{{"expense_ledger_guid", "power"}, {"name", "Power"}, {"value", 300}, {"voucher_count", 3}}});
  return Json{{"company_guid", "co"}, {"data_state", "ready"}, {"total_value", 1000}, {"rows", Json::array()},
              {"months", Json::array({month("202404", false, 55), month("202405", true, 1000, mayHeads)})},
              {"highest_month", {{"month", "202405"}, {"value", 1000}}}, {"months_with_entries", 1}, {"months_in_window", 2}};
}

// Answers each question with what the test put under its id; records every call.
struct Script {
  std::map<std::string, Json> answers;  // by question id: the answer map (null: no map)
  Json drill;                           // the reply of every drill call
  Json directory;                       // the question list
  std::vector<Json> calls;
  bool failing = false;
  std::shared_ptr<FinalQuestionApi> api() {
    // The route keeps a pointer to this Script, so the Script has to outlive the API and every
    // page that calls through it.
    return std::make_shared<FinalQuestionApi>(makeCallRoute([this](QString name, Json params) -> QCoro::Task<Json> {
      // Recorded before the failure check, so a failed call is in the list too. Only the
      // parameters are kept, not the call's name.
      calls.push_back(params);
      if (failing) throw FormatError(u"bad"_s);
      if (name == u"getFinalQuestionDrill") co_return Json(drill);
      if (name == u"getFinalQuestions") co_return Json{{"directory", directory}};
      const std::string id = params["questionId"];
      const auto it = answers.find(id);
      // A question without a scripted answer still gets its question block, with a null answer.
      // That is how the tests reach the Unavailable phase, while a throw leads to Failed.
      co_return Json{{"question", presentation(id)}, {"answer", it == answers.end() ? Json(nullptr) : it->second}};
    }));
  }
};

// One request to open a screen, kept so a test can check where a tap leads and what it hands over.
struct Opened {
  QString id;
  QVariantMap properties;
};

// Runs the page states without any QML. Taps land in the opened list instead of a navigator, and
// answers come from the script through the real question API class.
class ExpensePageCases : public ::testing::Test {
 protected:
  using Kind = ExpenseAnswerScreenState::Kind;
  using Phase = ExpenseAnswerScreenState::Phase;
  // Builds a page for company "co" and the year from April 2024, and waits until it has loaded.
  // With a borrowed loader the page shares another page's answer, as the month page does.
  std::unique_ptr<ExpenseAnswerScreenState> page(const QString& kind, QVariantMap extra = {},
                                                 ExpenseAnswerLoader* borrowed = nullptr) {
    auto s = std::make_unique<ExpenseAnswerScreenState>();
    // The service is set before openWith, so it is in place by the time a row is tapped.
    s->setServices({[this](QString id, QVariantMap p) { opened.push_back({id, p}); }});
    QVariantMap p{{u"kind"_s, kind}, {u"companyGuid"_s, u"co"_s}, {u"companyName"_s, u"Acme Traders"_s},
                  {u"fromYmd"_s, u"20240401"_s}, {u"toYmd"_s, u"20250331"_s}, {u"api"_s, QVariant::fromValue(api)}};
    // Insert replaces an existing key, so extra can override a default such as the period as well
    // as add to it.
    for (auto it = extra.cbegin(); it != extra.cend(); ++it) p.insert(it.key(), it.value());
    s->openWith(p, borrowed);
    settle(s.get());
    return s;
  }
  // The answer arrives through the event loop, so it must be pumped here. After five seconds the
  // wait gives up, and a stuck page fails its phase check instead of hanging the test run.
  static void settle(ExpenseAnswerScreenState* s) {
    QElapsedTimer t;
    t.start();
    while (s->phase() == Phase::Loading && t.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  static QStringList keys(const ExpenseAnswerScreenState& s) {
    QStringList out;
    for (const ExpenseRow& r : s.rowList()) out << r.key;
    return out;
  }
  // Must be declared before api: members are built in order and api is made from script. They are
  // destroyed in reverse, so the route's pointer to the script stays good for as long as this api
  // member exists.
  Script script;
  std::shared_ptr<const FinalQuestionApi> api = script.api();
  std::vector<Opened> opened;
};

TEST_F(ExpensePageCases, SearchShowsFromSixHeadsAndMatchesNameOrGroup) {
  // Five heads are one short of the number at which the search field appears; the second half
  // repeats the page with six.
  script.answers["expenses.heads.top"] = headList(5);
  auto five = page(u"headList"_s, {{u"listId"_s, u"expenses.heads.top"_s}});
  ASSERT_EQ(five->phase(), Phase::Ready);
  EXPECT_FALSE(five->searchShown());
  EXPECT_EQ(five->title(), u"Biggest expense heads"_s);
  EXPECT_EQ(five->hero().lines, QStringList{u"5 heads"_s});
  EXPECT_FALSE(five->hero().hasNote);
  // Head 2 carries the odd group and a voucher count of 2, so the line proves both parts come from
  // that row.
  EXPECT_EQ(five->rowList()[1].subLine, u"Office Running · 2 vouchers"_s);
  EXPECT_EQ(five->rowList()[0].rank, 1);
  // The divider belongs to the lower of two rows, so the first row has none.
  EXPECT_TRUE(five->rowList()[1].divided && !five->rowList()[0].divided);
  EXPECT_EQ(script.calls.back()["questionId"], "expenses.heads.top");
  // The heads list sends an empty object, not a missing one, when it has nothing to select.
  EXPECT_EQ(script.calls.back()["selections"], Json::object());

  script.answers["expenses.heads.top"] = headList(6);
  auto six = page(u"headList"_s, {{u"listId"_s, u"expenses.heads.top"_s}});
  EXPECT_TRUE(six->searchShown());
  // Outer spaces and letter case must not matter, and the text matches the group "Office Running"
  // though no head's name contains it.
  six->setSearchText(u"  OFFICE "_s);
  EXPECT_EQ(keys(*six), QStringList{u"expense-list-h2"_s}) << "a head found by its group name";
  EXPECT_TRUE(six->searchShown()) << "the field stays while a query hides all but one";
  // Head 2 has 998 and the largest head 999. Scaling to the filtered rows would give 1.0, and the
  // bars would jump while the user types.
  EXPECT_DOUBLE_EQ(six->rowList()[0].fraction, 998.0 / 999.0) << "the bar keeps the whole answer's scale";
  six->setSearchText(u"Head 6"_s);
  EXPECT_EQ(keys(*six), QStringList{u"expense-list-h6"_s});
  six->setSearchText(u"  Zzz "_s);
  EXPECT_TRUE(six->rowList().empty());
  // The note quotes the query after trimming and lowering, not as it was typed.
  EXPECT_EQ(six->listNote(), u"No expense head matches \"zzz\"."_s);
}

TEST_F(ExpensePageCases, SixtyHeadsShowTwentyFiveMoreAtATime) {
  // Each tap adds 25 up to what is left: 25, 50, then 60, where the footer goes away. The block's
  // initial_rows of 10 does not set this count.
  script.answers["expenses.heads.top"] = headList(60);
  auto s = page(u"headList"_s, {{u"listId"_s, u"expenses.heads.top"_s}});
  EXPECT_EQ(s->rowList().size(), 25u);
  EXPECT_EQ(s->footerLabel(), u"Show more heads"_s);
  s->tapFooter();
  EXPECT_EQ(s->rowList().size(), 50u);
  s->tapFooter();
  EXPECT_EQ(s->rowList().size(), 60u);
  EXPECT_TRUE(s->footerLabel().isEmpty());
  // Every name starts with "Head", so this query matches all sixty. The fall from 60 to 25 is
  // therefore the paging starting over and not the filter.
  s->setSearchText(u"h"_s);
  EXPECT_EQ(s->rowList().size(), 25u) << "typing goes back to 25";
  // The row key is the list's prefix plus the ledger guid. The tap opens the ledger's page even
  // though heads() marks drill_available false, and it passes on the question, period and basis
  // line the figures came from.
  s->tapRow(u"expense-list-h3"_s);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].id, ScreenIds::expenseBookedAgainst);
  EXPECT_EQ(opened[0].properties.value(u"ledgerGuid"_s), u"h3"_s);
  EXPECT_EQ(opened[0].properties.value(u"questionId"_s), u"expenses.heads.top"_s);
  EXPECT_EQ(opened[0].properties.value(u"fromYmd"_s), u"20240401"_s);
  EXPECT_EQ(opened[0].properties.value(u"basisLine"_s), u"Net debit to the expense ledgers"_s);
}

TEST_F(ExpensePageCases, HeadsInMinusAndAPartialAnswer) {
  // The sign of -1 makes every value negative, and the total sits under its own key, as the answer
  // for this list has it.
  script.answers["expenses.heads.in_minus"] = headList(3, "total_minus_value", -1);
  auto s = page(u"headList"_s, {{u"listId"_s, u"expenses.heads.in_minus"_s}});
  EXPECT_EQ(s->hero().lines, QStringList{u"3 heads in minus"_s});
  for (const ExpenseRow& r : s->rowList()) {
    EXPECT_FALSE(r.expense) << "income-colour bars";
    EXPECT_TRUE(r.valueText.startsWith(u'-')) << r.valueText.toStdString();
  }
  EXPECT_TRUE(s->partialText().isEmpty());
  // A partial answer still shows its heads; the state only adds the sentence from the question
  // block's "partial" text.
  Json partial = headList(2);
  partial["data_state"] = "partial";
  script.answers["expenses.heads.top"] = partial;
  auto p = page(u"headList"_s, {{u"listId"_s, u"expenses.heads.top"_s}});
  EXPECT_EQ(p->partialText(), u"Some entries could not be read."_s);
  EXPECT_EQ(p->caveats(), QStringList{u"Cancelled vouchers are left out."_s});
  // The months question is not a list of heads, so the page refuses the id when it is opened
  // instead of asking and showing something odd.
  EXPECT_THROW(page(u"headList"_s, {{u"listId"_s, u"expenses.monthly"_s}}), ArgumentError);
}

TEST_F(ExpensePageCases, FailedAndUnavailableOfferTryAgain) {
  // The failure is switched on before the page opens, with a good answer already in place, so
  // clearing the flag is all the retry needs to succeed.
  script.failing = true;
  script.answers["expenses.money_went"] = Json{{"data_state", "ready"}, {"total_booked_value", 5}, {"rows", Json::array()},
                                               {"groups", Json::array()}, {"heads", Json::array()}};
  auto s = page(u"moneyWent"_s);
  EXPECT_EQ(s->phase(), Phase::Failed);
  EXPECT_EQ(s->messageText(), u"Expenses could not be read."_s);
  script.failing = false;
  s->retry();
  settle(s.get());
  EXPECT_EQ(s->phase(), Phase::Ready);
  EXPECT_EQ(s->listNote(), u"No expenses booked."_s);
  // The answer holds neither group_count nor head_count, so the line also shows that absent counts
  // read as 0.
  EXPECT_EQ(s->hero().lines, QStringList{u"0 groups · 0 heads"_s})
      << "no largest entry: only the count line";
  // Removing the answer makes the call succeed with null. That is worded as unavailable, apart
  // from the failed read above, and it can be retried in the same way.
  script.answers.erase("expenses.money_went");
  s->retry();
  settle(s.get());
  EXPECT_EQ(s->phase(), Phase::Unavailable);
  EXPECT_EQ(s->messageText(), u"Expenses are unavailable."_s);
}

TEST_F(ExpensePageCases, MoneyWentGroupsOpenTheirParties) {
  // The second group is broken on purpose: its name is a number and it has no value. Such a row
  // must show dashes and leave the rest of the page standing.
  script.answers["expenses.money_went"] =
      Json{{"company_guid", "co"}, {"data_state", "ready"}, {"total_booked_value", 1500}, {"basis", "Booked · before TDS"},
           {"rows", Json::array({Json{{"group_guid", "g1"}, {"name", "Indirect Expenses"}, {"value", 1000}, {"ledger_count", 1}, {"drill_available", false}},
                                 Json{{"group_guid", "g2"}, {"name", 7}, {"ledger_count", 2}, {"drill_available", false}}})},
           {"groups", Json::array()}, {"heads", Json::array()}, {"group_count", 2}, {"head_count", 3},
           {"largest_entry", {{"name", "SHOP RENT"}, {"value", 900}, {"head_voucher_count", 1}}}};
  auto s = page(u"moneyWent"_s);
  ASSERT_EQ(s->phase(), Phase::Ready);
  // The name in capitals is shown as "Shop Rent", and a count of one takes the singular "voucher".
  EXPECT_EQ(s->hero().lines,
            (QStringList{u"Shop Rent: largest single entry ₹900.00"_s, u"1 voucher on that head"_s, u"2 groups · 3 heads"_s}));
  // This answer brings its own basis, which wins over the question block's basis_line, and the
  // same text is handed to the page opened below.
  EXPECT_EQ(s->hero().basisLine, u"Booked · before TDS"_s);
  EXPECT_EQ(s->rowList()[0].subLine, u"1 head"_s);
  EXPECT_EQ(s->rowList()[1].name, u"—"_s) << "a name that is no text";
  EXPECT_EQ(s->rowList()[1].valueText, u"—"_s) << "a missing value";
  // These rows carry no rank, so the number comes from the position: the second row is 2.
  EXPECT_EQ(s->rowList()[1].rank, 2);
  s->tapRow(u"expense-group-g1"_s);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].id, ScreenIds::expenseGroupParties);
  EXPECT_EQ(opened[0].properties.value(u"groupGuid"_s), u"g1"_s);
  EXPECT_EQ(opened[0].properties.value(u"subjectName"_s), u"Indirect Expenses"_s);
  EXPECT_EQ(opened[0].properties.value(u"basisLine"_s), u"Booked · before TDS"_s);

  // A group that is no map fails the read.
  script.answers["expenses.money_went"]["rows"][1] = "x";
  s->retry();
  settle(s.get());
  EXPECT_EQ(s->phase(), Phase::Failed);
}

TEST_F(ExpensePageCases, MonthsAndTheMonthPage) {
  script.answers["expenses.monthly"] = monthly();
  auto s = page(u"monthly"_s);
  ASSERT_EQ(s->phase(), Phase::Ready);
  EXPECT_EQ(s->hero().lines,
            (QStringList{u"Highest month: May 2024 · ₹1,000.00"_s, u"1 of 2 months have entries"_s}));
  ASSERT_EQ(s->rowList().size(), 2u);
  // The scripted 55 for April must not appear, because has_entries is false.
  EXPECT_EQ(s->rowList()[0].valueText, u"—"_s);
  EXPECT_EQ(s->rowList()[0].subLine, u"No entries"_s);
  // The tap is tried before the one on May, so the list of opened screens must still be empty
  // here.
  s->tapRow(u"expense-month-202404"_s);
  EXPECT_TRUE(opened.empty()) << "a month without entries does not open";
  s->tapRow(u"expense-month-202405"_s);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].id, ScreenIds::expenseMonth);
  // The loader travels as a plain QObject pointer in the properties, so the month page can read
  // the answer already loaded. The owner stays the monthly page, which must live as long as the
  // month page does.
  auto* shared = qobject_cast<ExpenseAnswerLoader*>(opened[0].properties.value(u"loader"_s).value<QObject*>());
  ASSERT_EQ(shared, s->loader());

  // The month page borrows the loader: its heads, its own window, a head's drill for that month.
  auto m = page(u"month"_s, {{u"month"_s, u"202405"_s}}, shared);
  EXPECT_EQ(m->title(), u"May 2024"_s);
  // The window comes from the month's own from_date and to_date, not from the year the page was
  // opened with.
  EXPECT_EQ(m->periodText(), u"01-May-2024 to 28-May-2024"_s) << "\"What is counted?\" carries the month's window";
  EXPECT_FALSE(m->periodControl());
  EXPECT_EQ(keys(*m), (QStringList{u"expense-month-head-rent"_s, u"expense-month-head-power"_s}));
  EXPECT_EQ(m->rowList()[1].rank, 2);
  EXPECT_TRUE(m->hero().hasNote);
  EXPECT_EQ(m->hero().note, u"The heads below are what this month is made of."_s);
  m->tapRow(u"expense-month-head-rent"_s);
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(opened[1].id, ScreenIds::expenseBookedAgainst);
  EXPECT_EQ(opened[1].properties.value(u"questionId"_s), u"expenses.monthly"_s);
  // The drill gets May's window, so the vouchers it lists belong to the month the user was looking
  // at and not to the whole year.
  EXPECT_EQ(opened[1].properties.value(u"fromYmd"_s), u"20240501"_s);
  EXPECT_EQ(opened[1].properties.value(u"toYmd"_s), u"20240528"_s);
  // The month page is destroyed while the monthly page is still open; disposing the loader here
  // would leave that page without its answer.
  m.reset();
  EXPECT_FALSE(shared->disposed()) << "the month page never disposes the borrowed loader";

  // After a reload that no longer has the month: the dash, the loader's period, the note.
  script.answers["expenses.monthly"]["months"].erase(1);
  // Opened on the old answer, which still holds May; the retry then reloads through the shared
  // loader and the month is gone.
  auto again = page(u"month"_s, {{u"month"_s, u"202405"_s}}, shared);
  again->retry();
  settle(again.get());
  EXPECT_EQ(again->hero().figure, u"—"_s);
  EXPECT_EQ(again->periodText(), u"01-Apr-2024 to 31-Mar-2025"_s);
  EXPECT_EQ(again->listNote(), u"No expense head has an entry this month."_s);
}

TEST_F(ExpensePageCases, PickerPeriodReachesTheOneHeadPage) {
  // One head is far below the six at which the heads list shows its search, so the field seen here
  // is the picker's own rule.
  script.answers["expenses.heads.top"] = headList(1);
  auto picker = page(u"headPicker"_s);
  EXPECT_TRUE(picker->searchShown()) << "always, even with one head";
  EXPECT_TRUE(picker->introShown());
  EXPECT_EQ(picker->rowList()[0].rank, std::nullopt);
  // A picker row names just the group, with no rank and no voucher count, unlike the same head in
  // the heads list.
  EXPECT_EQ(picker->rowList()[0].subLine, u"Indirect Expenses"_s);
  FinalDateSelection fy23;
  fy23.fromYmd = u"20230401"_s;
  fy23.toYmd = u"20240331"_s;
  // The period change is run to its end, so the reload's call is the last one recorded when the
  // next line reads it.
  run(picker->applyPeriod(fy23));
  EXPECT_EQ(script.calls.back()["fromDate"], "20230401");
  picker->tapRow(u"expense-pick-h1"_s);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].id, ScreenIds::expenseHeadSeries);
  // The period chosen in the picker goes along, not the one it was opened with. Otherwise the next
  // page would show a different year from the one the user picked.
  EXPECT_EQ(opened[0].properties.value(u"fromYmd"_s), u"20230401"_s);
  EXPECT_EQ(opened[0].properties.value(u"ledgerGuid"_s), u"h1"_s);
}

TEST_F(ExpensePageCases, OneHeadMonthsNoEntriesAndTheYearEndLine) {
  const QVariantMap head{{u"ledgerGuid"_s, u"rent"_s}, {u"headName"_s, u"SHOP RENT"_s}};
  // The answer exists but has no entries, so the page is Ready and shows a name card in place of
  // the hero, the list and the footer.
  script.answers["expenses.head_by_month"] = Json{{"company_guid", "co"}, {"data_state", "no_entries"}, {"rows", Json::array()}};
  auto none = page(u"headSeries"_s, head);
  ASSERT_EQ(none->phase(), Phase::Ready);
  // The ledger guid is sent as a selection here, where the heads list sends none.
  EXPECT_EQ(script.calls.back()["selections"], (Json{{"ledger_guid", "rent"}}));
  EXPECT_EQ(none->nameCardTitle(), u"Shop Rent"_s);
  EXPECT_EQ(none->nameCardText(), u"No expenses booked."_s);
  EXPECT_FALSE(none->hero().shown);
  EXPECT_FALSE(none->listShown());
  EXPECT_TRUE(none->footerLabel().isEmpty());

  Json series = monthly();
  series["group_path"] = {"Indirect Expenses", "Office Running"};
  series["voucher_count"] = 4;
  // A zero year-end figure adds no line to the hero, so the two lines expected below are the group
  // path and the voucher count. The later change to -5 brings the line in, minus sign included.
  series["year_end_net_debit"] = 0;
  script.answers["expenses.head_by_month"] = series;
  auto s = page(u"headSeries"_s, head);
  EXPECT_EQ(s->hero().lines,
            (QStringList{u"Indirect Expenses › Office Running"_s, u"4 vouchers"_s}));
  script.answers["expenses.head_by_month"]["year_end_net_debit"] = -5;
  s->retry();
  settle(s.get());
  EXPECT_EQ(s->hero().lines.last(), u"Dated 31 March: -₹5.00"_s);
  EXPECT_EQ(s->rowList()[1].subLine, u"2 vouchers"_s);
  // The footer and a month row open the same kind of page and differ in the window: the footer
  // passes the whole year, the row passes 1 to 28 May.
  s->tapFooter();
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].properties.value(u"questionId"_s), u"expenses.head_by_month"_s);
  EXPECT_EQ(opened[0].properties.value(u"fromYmd"_s), u"20240401"_s) << "the footer: the whole period";
  s->tapRow(u"expense-month-202405"_s);
  EXPECT_EQ(opened[1].properties.value(u"fromYmd"_s), u"20240501"_s);
}

// --- The pages offscreen ---------------------------------------------------------------------------

class ExpensePageViews : public ExpensePageCases {
 protected:
  void SetUp() override {
    // Put in place before any page is loaded, since the tests read layout and would otherwise
    // depend on how far a running animation had got.
    h.stepAnimations();
    // The service records each opening and then really opens the screen, so a tap in these tests
    // moves the navigator as well as filling the opened list.
    registerExpenseScreens({[this](QString id, QVariantMap p) {
      opened.push_back({id, p});
      Navigator::instance().open(id, p);
    }});
  }
  // Loads a fresh host for each call and opens the page at the given size. The company, period and
  // API are inserted last, so they override the same keys in props.
  ExpenseAnswerScreenState* show(const QString& id, QVariantMap props, QSize size = QSize(390, 844)) {
    root = h.load(QUrl::fromLocalFile(QStringLiteral(VELMORA_EXPENSES_TEST_DIR "/ExpensesHost.qml")), {}, size);
    EXPECT_NE(root, nullptr) << h.warnings().join('\n').toStdString();
    props.insert(u"companyGuid"_s, u"co"_s);
    props.insert(u"companyName"_s, u"Acme Traders"_s);
    props.insert(u"fromYmd"_s, u"20240401"_s);
    props.insert(u"toYmd"_s, u"20250331"_s);
    props.insert(u"api"_s, QVariant::fromValue(api));
    Navigator::instance().open(id, props);
    return current();
  }
  ExpenseAnswerScreenState* current() {
    // The first settling lets the navigator create the page, the wait lets its answer arrive, and
    // the second settling lets the rows of that answer be laid out. Reading items after fewer
    // steps could find an empty page.
    h.settleLayout();
    auto* p = Navigator::instance().currentPage();
    // Null when nothing is open or the page's state is of another type. The drill pages and the
    // dashboard are therefore opened and waited for directly, without this helper.
    auto* s = p ? qobject_cast<ExpenseAnswerScreenState*>(p->property("screenState").value<QObject*>()) : nullptr;
    if (s) settle(s);
    h.settleLayout();
    return s;
  }
  QQuickItem* item(const QString& name) {
    return firstShownNamed(h.window()->contentItem(), name);
  }
  QmlHarness h;
  QObject* root = nullptr;
};

TEST_F(ExpensePageViews, TheHeadListPageDrawsAndOpensItsMonths) {
  // Eight heads pass the six needed for the search field, so the field and the last row can both
  // be looked for.
  script.answers["expenses.heads.top"] = headList(8);
  ExpenseAnswerScreenState* s = show(ScreenIds::expenseHeadList, {{u"listId"_s, u"expenses.heads.top"_s}});
  ASSERT_TRUE(s);
  EXPECT_EQ(s->phase(), ExpenseAnswerScreenState::Phase::Ready);
  EXPECT_TRUE(item(u"expense-list-h8"_s));
  EXPECT_TRUE(item(u"expense-list-search"_s));
  EXPECT_TRUE(item(u"expense-info"_s));
  // QML reports broken bindings and missing properties as warnings while the page still draws, so
  // an empty list is part of the check.
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();

  script.answers["expenses.monthly"] = monthly();
  // Swaps the page inside the running host. A call to show() would load a new host and miss faults
  // that come from replacing one page with another.
  Navigator::instance().replaceAll(ScreenIds::expenseMonthly, {{u"companyGuid"_s, u"co"_s}, {u"companyName"_s, u"Acme"_s},
                                                               {u"fromYmd"_s, u"20240401"_s}, {u"toYmd"_s, u"20250331"_s},
                                                               {u"api"_s, QVariant::fromValue(api)}});
  ExpenseAnswerScreenState* monthlyPage = current();
  ASSERT_TRUE(monthlyPage);
  EXPECT_TRUE(item(u"expense-month-202404"_s));
  // Goes through the service registered in SetUp, so the month page is opened by the navigator
  // with the shared loader, as a user's tap would do it.
  monthlyPage->tapRow(u"expense-month-202405"_s);
  ExpenseAnswerScreenState* monthPage = current();
  // Without the second comparison a tap that opened nothing would pass, because the monthly page
  // would still be the current one.
  ASSERT_TRUE(monthPage && monthPage != monthlyPage);
  EXPECT_EQ(monthPage->kind(), ExpenseAnswerScreenState::Kind::Month);
  EXPECT_TRUE(item(u"expense-month-head-rent"_s));
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
}

// A head booked against every customer: the page makes the rows in view, not one item per ledger, and the
// last ledger is still reached by scrolling.
TEST_F(ExpensePageViews, TheBookedAgainstPageMakesOnlyTheRowsInView) {
  // The values fall from 10000 by one a row, so c0 is the first row and c1199 the last.
  Json rows = Json::array();
  for (int i = 0; i < 1200; ++i)
    rows.push_back({{"booked_against_key", "c" + std::to_string(i)}, {"name", "CUSTOMER " + std::to_string(i)},
                    {"value", 10000 - i}, {"tied", true}, {"rank", i + 1}, {"group_name", "Sundry Debtors"},
                    {"voucher_count", 3}});
  // A drill reply has two parts: a block that names the fields to read, and the answer with the
  // rows. The page needs both.
  script.drill = Json{{"drill", {{"row_grain", "voucher"}, {"parent_identity_field", "booked_against_key"},
                                 {"identity_bind", "identity"}, {"voucher_value_field", "value"},
                                 {"metadata_fields", {"voucher_type"}}, {"hero_value_field", "total"},
                                 {"hero_share_field", "share_pct"}, {"voucher_count_field", "voucher_count"},
                                 {"voucher_tap", "exact_voucher"}, {"exact_lines", true}}},
                      {"rows", Json::array()},
                      {"answer", {{"company_guid", "co"}, {"expense_ledger_guid", "disc"}, {"data_state", "ready"},
                                  {"ledger_count", 1200}, {"hero", {{"value", 1}, {"voucher_count", 3600}}}, {"rows", rows}}}};
  root = h.load(QUrl::fromLocalFile(QStringLiteral(VELMORA_EXPENSES_TEST_DIR "/ExpensesHost.qml")), {}, QSize(390, 844));
  ASSERT_TRUE(root);
  Navigator::instance().open(ScreenIds::expenseBookedAgainst,
                             {{u"companyGuid"_s, u"co"_s}, {u"companyName"_s, u"Acme Traders"_s}, {u"fromYmd"_s, u"20240401"_s},
                              {u"toYmd"_s, u"20250331"_s}, {u"api"_s, QVariant::fromValue(api)},
                              {u"questionId"_s, u"expenses.heads.top"_s}, {u"ledgerGuid"_s, u"disc"_s},
                              {u"subjectName"_s, u"Discount Allowed"_s}});
  // Waits for the first row itself, for up to ten seconds, because a page of 1200 ledgers may take
  // longer than one settling.
  QElapsedTimer t;
  t.start();
  while (!item(u"expense-against-c0"_s) && t.elapsed() < 10000) h.settle(20);
  h.settleLayout();
  // Walks the whole item tree and counts the rows that exist and are flagged visible. In Qt Quick
  // that flag does not mean inside the viewport, so rows kept ready just outside the view count
  // too.
  const auto made = [&] {
    int n = 0;
    QList<QQuickItem*> todo{h.window()->contentItem()};
    while (!todo.isEmpty()) {
      QQuickItem* i = todo.takeFirst();
      if (i->objectName().startsWith(u"expense-against-c"_s) && i->isVisible()) ++n;
      todo.append(i->childItems());
    }
    return n;
  };
  EXPECT_TRUE(item(u"expense-against-c0"_s));
  EXPECT_GT(made(), 0);
  // The limit leaves room for such extra rows and is still far below 1200, so building one item
  // per ledger would fail it.
  EXPECT_LT(made(), 60);
  auto* list = qobject_cast<QQuickItem*>(root->findChild<QObject*>(u"expense-drill-body"_s));
  ASSERT_TRUE(list);
  // Jumps to the end without scrolling through the middle, so c1199 must be made on demand and
  // c600 must not be there. The count is then taken again to see that the early rows did not pile
  // up.
  QMetaObject::invokeMethod(list, "positionViewAtEnd");
  h.settleLayout();
  h.settle(50);
  EXPECT_TRUE(item(u"expense-against-c1199"_s));
  EXPECT_FALSE(item(u"expense-against-c600"_s));
  EXPECT_LT(made(), 60);
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
}

// Every page in each state at both sizes, both text scales, light and dark, for a person to look at; the
// text must keep its contrast.
TEST_F(ExpensePageViews, ScreenshotsOfThePages) {
  // A picture or a contrast reading taken halfway through a fade would differ from run to run. The
  // setting is shared by the process, so the end of the test turns it back.
  OnbMotion::setAnimationsOff(true);
  Json partial = headList(8);
  partial["data_state"] = "partial";
  Json series = monthly();
  series["group_path"] = {"Indirect Expenses", "Office Running"};
  series["year_end_net_debit"] = -5;
  series["largest_voucher_net_debit"] = 700;
  const Json moneyWent{{"company_guid", "co"}, {"data_state", "ready"}, {"total_booked_value", 1500},
                       {"rows", Json::array({Json{{"group_guid", "g1"}, {"name", "Indirect Expenses"}, {"value", 1000},
                                                  {"ledger_count", 4}, {"drill_available", false}},
                                             Json{{"group_guid", "g2"}, {"name", "Direct Expenses"}, {"value", 500},
                                                  {"ledger_count", 2}, {"drill_available", false}}})},
                       {"groups", Json::array()}, {"heads", Json::array()}, {"group_count", 2}, {"head_count", 6},
                       {"largest_entry", {{"name", "SHOP RENT"}, {"value", 900}, {"head_voucher_count", 1}}}};
  // The unavailable page below asks for expenses.income_heads.in_debit, which is left out here on
  // purpose so that its answer is null.
  script.answers = {{"expenses.heads.top", partial}, {"expenses.heads.in_minus", headList(3, "total_minus_value", -1)},
                    {"expenses.money_went", moneyWent}, {"expenses.monthly", monthly()}, {"expenses.head_by_month", series}};
  const struct {
    const char* name;
    QString id;
    QVariantMap props;
  } pages[] = {{"heads_partial", ScreenIds::expenseHeadList, {{u"listId"_s, u"expenses.heads.top"_s}}},
               {"heads_minus", ScreenIds::expenseHeadList, {{u"listId"_s, u"expenses.heads.in_minus"_s}}},
               {"money_went", ScreenIds::expenseMoneyWent, {}},
               {"monthly", ScreenIds::expenseMonthly, {}},
               {"picker", ScreenIds::expenseHeadMonths, {}},
               {"head_series", ScreenIds::expenseHeadSeries, {{u"ledgerGuid"_s, u"rent"_s}, {u"headName"_s, u"SHOP RENT"_s}}},
               {"unavailable", ScreenIds::expenseHeadList, {{u"listId"_s, u"expenses.income_heads.in_debit"_s}}}};
  const Json block{{"row_grain", "voucher"}, {"parent_identity_field", "booked_against_key"}, {"identity_bind", "identity"},
                   {"voucher_value_field", "value"}, {"metadata_fields", {"voucher_type"}}, {"hero_value_field", "total"},
                   {"hero_share_field", "share_pct"}, {"voucher_count_field", "voucher_count"},
                   {"voucher_tap", "exact_voucher"}, {"exact_lines", true}};
  // A tied row carries a rank and a group. An untied one carries reasons instead, which gives the
  // page its second kind of row to draw.
  const auto againstRow = [](const char* key, const char* name, double value, bool tied) {
    Json r{{"booked_against_key", key}, {"name", name}, {"value", value}, {"tied", tied}, {"voucher_count", 2}};
    if (tied) r["rank"] = 1, r["group_name"] = "Sundry Creditors";
    else r["reasons"] = Json::array({Json{{"words", "Several counter-ledgers on one voucher"}}});
    return r;
  };
  // The hero's 2500 is the tied 1000 plus the untied 1500, so the picture shows figures that
  // agree. The long name tests how a row copes with text wider than the screen.
  const Json headDrill{{"drill", block}, {"rows", Json::array()},
                       {"answer", {{"company_guid", "co"}, {"expense_ledger_guid", "rent"}, {"data_state", "partial"}, {"ledger_count", 1},
                                   {"hero", {{"value", 2500}, {"voucher_count", 3}, {"not_tied_value", 1500}}},
                                   {"rows", Json::array({againstRow("l1", "SHARMA ESTATES PRIVATE LIMITED, ANDHERI EAST", 1000, true),
                                                         againstRow("not_tied", "Not tied to one ledger", 1500, false)})}}}};
  // The group's answer comes in sections rather than one list, and the two section values, 1000
  // and 2000, make the hero's 3000.
  const Json groupDrill{{"drill", block}, {"rows", Json::array()},
                        {"answer", {{"company_guid", "co"}, {"group_guid", "g1"}, {"data_state", "ready"},
                                    {"hero", {{"value", 3000}, {"voucher_count", 4}}},
                                    {"sections", Json::array({Json{{"section", "parties"}, {"title", "Parties"}, {"value", 1000},
                                                                   {"rows", Json::array({againstRow("p1", "Sharma Estates", 1000, true)})}},
                                                              Json{{"section", "cash_bank"}, {"title", "Cash and bank"}, {"value", 2000},
                                                                   {"rows", Json::array({againstRow("c1", "Cash", 2000, true)})}}})}}}};
  for (const auto& [dark, size, scale] : themeLooks()) {
    // Theme and text scale are set before the pages load, so each host is built in the look being
    // photographed.
    applyAppLook(dark, scale);
    for (const auto& p : pages) {
      ASSERT_TRUE(show(p.id, p.props, size)) << p.name;
      h.settleLayout();
      // Waits until the window stops changing, since both the contrast reading and the picture are
      // taken from what is drawn at that moment.
      h.settleStill();
      const auto contrast = text_contrast::measure(h.window());
      EXPECT_TRUE(contrast.faults.empty()) << p.name << "\n" << contrast.describe().join('\n').toStdString();
      // The name is made of page, theme, width and text scale, such as
      // expenses_monthly_dark_390_x1.3, so one look does not overwrite another.
      EXPECT_FALSE(h.savePng(QStringLiteral("expenses_%1_%2_%3%4")
                                 .arg(QLatin1String(p.name), dark ? u"dark"_s : u"light"_s)
                                 .arg(size.width())
                                 .arg(scale > 1 ? u"_x1.3"_s : QString()))
                       .isEmpty());
    }
    // The dashboard draws a door for each listed question. The last one is marked
    // built_not_verified, and the check below expects a door for it all the same.
    script.directory = Json{{"title", "All"}, {"sections", Json::array()},
                            {"questions", Json::array({Json{{"id", "expenses.money_went"}, {"wording", "Where did my money go?"},
                                                            {"family", "Expenses"}, {"basis_line", "b"}},
                                                       Json{{"id", "expenses.movement"}, {"wording", "How did expenses move?"},
                                                            {"family", "Expenses"}, {"basis_line", "b"}},
                                                       Json{{"id", "expenses.monthly"}, {"wording", "How much was spent each month?"},
                                                            {"family", "Expenses"}, {"basis_line", "b"}},
                                                       Json{{"id", "ledger.expense.snapshot"}, {"wording", "One expense ledger"},
                                                            {"family", "Expenses"}, {"basis_line", "b"},
                                                            {"state", "built_not_verified"}}})}};
    for (const char* company : {"co", ""}) {
      root = h.load(QUrl::fromLocalFile(QStringLiteral(VELMORA_EXPENSES_TEST_DIR "/ExpensesHost.qml")), {}, size);
      Navigator::instance().open(ScreenIds::expensesDashboard,
                                 {{u"companyGuid"_s, QString::fromLatin1(company)}, {u"companyName"_s, u"Acme Traders"_s},
                                  {u"fromYmd"_s, u"20240401"_s}, {u"toYmd"_s, u"20250331"_s},
                                  {u"api"_s, QVariant::fromValue(api)}});
      h.settleLayout();
      h.settleStill();
      EXPECT_TRUE(item(u"expense-door-expenses.money_went"_s));
      EXPECT_TRUE(item(u"expense-door-ledger.expense.snapshot"_s));
      const auto contrast = text_contrast::measure(h.window());
      EXPECT_TRUE(contrast.faults.empty()) << contrast.describe().join('\n').toStdString();
      h.savePng(QStringLiteral("expenses_dashboard%1_%2_%3%4")
                    .arg(*company ? QString() : u"_other"_s, dark ? u"dark"_s : u"light"_s)
                    .arg(size.width())
                    .arg(scale > 1 ? u"_x1.3"_s : QString()));
    }
    // The home card: rows with both buttons, then one in minus, then partial.
    for (const char* what : {"rows", "minus", "partial"}) {
      root = h.load(QUrl::fromLocalFile(QStringLiteral(VELMORA_EXPENSES_TEST_DIR "/CardHost.qml")), {}, size);
      ASSERT_TRUE(root);
      QObject* card = h.find(u"home-expenses-co-0"_s);
      ASSERT_TRUE(card);
      auto* cs = qobject_cast<HomeExpensesCardState*>(card->property("cardState").value<QObject*>());
      ASSERT_TRUE(cs);
      Json top = headList(7);
      // The second row becomes -1500, larger in size than any positive head, and the third 0.4,
      // less than a rupee. Both strain the bar scale and the rounding of the card.
      if (std::string(what) == "minus") top["rows"][1]["value"] = -1500, top["rows"][2]["value"] = 0.4;
      if (std::string(what) == "partial") top["data_state"] = "partial";
      // The answer is set before the card gets its inputs, because a card asking earlier would
      // draw the previous round's heads.
      script.answers["expenses.heads.top"] = top;
      cs->setQuestions(api);
      cs->setInputs(u"co"_s, u"Acme Traders"_s, u"20240401"_s, u"20250330"_s);
      // Only this round asks for more heads, which is how the card comes to show both of its
      // buttons.
      if (std::string(what) == "rows") cs->loadMore();
      h.settleLayout();
      h.settleStill();
      const auto contrast = text_contrast::measure(h.window());
      EXPECT_TRUE(contrast.faults.empty()) << contrast.describe().join('\n').toStdString();
      h.savePng(QStringLiteral("expenses_card_%1_%2_%3%4")
                    .arg(QLatin1String(what), dark ? u"dark"_s : u"light"_s)
                    .arg(size.width())
                    .arg(scale > 1 ? u"_x1.3"_s : QString()));
    }
    for (const bool group : {false, true}) {
      // Script holds a single reply for every drill call, so it has to be swapped before the page
      // opens.
      script.drill = group ? groupDrill : headDrill;
      root = h.load(QUrl::fromLocalFile(QStringLiteral(VELMORA_EXPENSES_TEST_DIR "/ExpensesHost.qml")), {}, size);
      Navigator::instance().open(group ? ScreenIds::expenseGroupParties : ScreenIds::expenseBookedAgainst,
                                 {{u"companyGuid"_s, u"co"_s}, {u"companyName"_s, u"Acme Traders"_s},
                                  {u"fromYmd"_s, u"20240401"_s}, {u"toYmd"_s, u"20250331"_s},
                                  {u"api"_s, QVariant::fromValue(api)}, {u"questionId"_s, u"expenses.heads.top"_s},
                                  {u"ledgerGuid"_s, u"rent"_s}, {u"groupGuid"_s, u"g1"_s},
                                  {u"subjectName"_s, group ? u"INDIRECT EXPENSES"_s : u"SHOP RENT"_s},
                                  {u"basisLine"_s, u"Net debit"_s}});
      h.settleLayout();
      h.settleStill();
      // Proves the rows are there before the contrast is measured; an empty page would have little
      // text to fault.
      EXPECT_TRUE(item(group ? u"expense-party-c1"_s : u"expense-against-l1"_s));
      const auto contrast = text_contrast::measure(h.window());
      EXPECT_TRUE(contrast.faults.empty()) << contrast.describe().join('\n').toStdString();
      h.savePng(QStringLiteral("expenses_%1_%2_%3%4")
                    .arg(group ? u"group_parties"_s : u"booked_against"_s, dark ? u"dark"_s : u"light"_s)
                    .arg(size.width())
                    .arg(scale > 1 ? u"_x1.3"_s : QString()));
    }
    // Checked once for each look, after its pages, dashboard, cards and drills.
    EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
  }
  // Brightness, text scale and animations belong to the whole process, so they are put back for
  // the tests that run after this one.
  AppBrightness::instance().set(AppBrightness::Brightness::Light);
  run(FontScaleNotifier::instance().setScale(1.0));
  OnbMotion::setAnimationsOff(false);
}

}  // namespace expense_pages_test
