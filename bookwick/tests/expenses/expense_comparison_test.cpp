// The two expense comparisons over a scripted question call: which expenses moved (its three levels, the
// rows, months, sales, the About text and the export) and expenses beside sales (its echo checks, growths,
// months, amounts and export); then both pages offscreen, reached from the expenses dashboard's doors
// through the question router, with their back keys, "Try again" and the pages their links open.
#include "core/call_route.h"
#include "core/errors.h"
#include "final/expenses/expense_comparison.h"
#include "final/expenses/screen/expense_movement_screen_state.h"
#include "final/expenses/screen/expense_sales_growth_screen_state.h"
#include "final/expenses/screen/expense_screens.h"
#include "final/expenses/screen/expenses_dashboard_screen_state.h"
#include "final/question_bank/final_question_route.h"
#include "final/home/sales/sales_screen_ids.h"
#include "final/question_bank/question_bank_screen_ids.h"
#include "kits/base/app_brightness.h"
#include "kits/base/font_scale_notifier.h"
#include "kits/base/navigator.h"
#include "kits/final_shared/final_date_control.h"
#include "kits/qb/final_question_api.h"
#include "kits/qb/qb_widgets.h"
#include "kits/report/onb_fmt.h"
#include "screens/mobile/mobile_screen_ids.h"
#include "tests/support/look_grid.h"
#include "tests/support/shown_item.h"
#include "tests/account_screens/kit_taps.h"
#include "tests/support/qml_harness.h"
#include "tests/support/test_support.h"
#include "tests/support/text_contrast.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <qcoro/qcorosignal.h>

using namespace Qt::StringLiterals;
using testing_support::run;

namespace expense_comparison_test {

// JSON builders make the answers, and Script serves them through a coroutine call route that also
// records what was asked. The fixtures hand that route to real screen states as their api, open a
// page, pump events until its phase leaves Loading, then check the words, rows and recorded calls.
// Navigation, picker, export sheet and notices end in lists on the fixture. The view tests put the
// same script behind the QML harness and drive the shared Navigator. An answer is taken from the
// script when a call is served, so a test sets the script before the step that reads it.
Json drillBlock();
// The hero figure depends on the question: the sales growth id shows current_value, other ids show
// change. The rest is the same for both questions.
Json presentation(const std::string& id) {
  return Json{{"id", id}, {"drill", drillBlock()}, {"family", "Expenses"}, {"wording", "Which expenses changed?"},
              {"basis_line", "Net expense booked"}, {"answer_state_field", "data_state"},
              {"states", {{"unavailable", "Not now"}, {"zero", "No expenses"}, {"partial", "Partly covered"}}},
              {"caveats", Json::array()},
              {"list", {{"row_fields", {"name", "change"}}, {"title", "Ledgers"}, {"initial_rows", 10},
                        {"row_choices", {10, 20}}, {"visible_value_field", "change"}, {"visible_share_field", "share_pct"}}},
              {"hero", {{"value_field", id == "expenses.sales_growth" ? "current_value" : "change"}, {"metadata_templates", Json::array()}, {"exact_value_metadata", true}}},
              {"search", {{"returned_rows_search", false}, {"all_master_items_search", false}}}};
}
// Used twice: nested in the presentation that goes with a plain answer, and on its own as the
// "drill" part of a drill reply, so both describe vouchers in the same way.
Json drillBlock() {
  return Json{{"row_grain", "voucher"}, {"parent_identity_field", "booked_against_key"}, {"identity_bind", "identity"},
              {"voucher_value_field", "value"}, {"metadata_fields", {"voucher_type"}}, {"hero_value_field", "total"},
              {"hero_share_field", "share_pct"}, {"voucher_count_field", "voucher_count"},
              {"voucher_tap", "exact_voucher"}, {"exact_lines", true}};
}

Json ledgerRow(const char* guid, const char* name, double prev, double cur, Json extra = Json::object()) {
  Json r{{"expense_ledger_guid", guid}, {"name", name}, {"direction", cur > prev ? "increased" : cur < prev ? "decreased" : "same"},
         {"change", cur - prev}, {"previous_value", prev}, {"current_value", cur}, {"previous_has_entries", true},
         {"current_has_entries", true}, {"previous_bar_start_fraction", 0.0}, {"previous_bar_fraction", 0.4},
         {"current_bar_start_fraction", 0.0}, {"current_bar_fraction", 0.8}, {"zero_fraction", 0.0}};
  // Extras are written last and so win over the defaults. A row passed previous_has_entries false
  // loses the true set above.
  for (auto& [k, v] : extra.items()) r[k] = v;
  return r;
}
// A month worth 0 is marked as having no entries. Coverage stays null unless a test passes a state
// such as "partial".
Json month(const char* m, double v, Json coverage = nullptr) {
  return Json{{"month", m}, {"value", v}, {"has_entries", v != 0}, {"coverage", std::move(coverage)},
              {"bar_start_fraction", 0.0}, {"bar_fraction", 0.5}, {"zero_fraction", 0.0}};
}
// The totals add up with the lists: rows 1000 + 2000 and the earlier months 1000 + 2000 both give
// 3000; 2500.25 + 2000 gives 4500.25 for the main period. Tests change a copy of this answer, so a
// new figure here has to be carried through the texts and expected strings as well.
Json topAnswer() {
  return Json{{"company_guid", "co"}, {"data_state", "ready"}, {"previous_value", 3000}, {"previous_value_text", "3000.00"},
              {"current_value", 4500.25}, {"current_value_text", "4500.25"}, {"change", 1500.25}, {"change_text", "1500.25"},
              {"direction", "increased"}, {"increases", 2000.25}, {"decreases", 500}, {"movement_filter", "all"},
              {"rows", Json::array({ledgerRow("rent", "Rent", 1000, 2500.25), ledgerRow("power", "Power", 2000, 2000)})},
              {"previous_months", Json::array({month("202304", 1000), month("202305", 2000)})},
              {"current_months", Json::array({month("202404", 2500.25), month("202405", 2000)})},
              {"sales", {{"previous_value", 100000}, {"current_value", 120000}, {"change", 20000}}}};
}
// Three rows for three notes: a bank, cash, and a party that is not identified. The first and last
// share the key "not_tied", so tests reach those two by position and only the cash row by its key.
// The bank row is also not tied, which shows which note wins.
Json partiesAnswer() {
  return Json{{"company_guid", "co"}, {"data_state", "ready"}, {"previous_value", 1000}, {"current_value", 2500.25},
              {"change", 1500.25}, {"direction", "increased"}, {"history_note", "Books begin in April 2023."},
              {"party_note", "Parties are counter-ledgers."},
              {"rows", Json::array({Json{{"booked_against_key", "not_tied"}, {"name", "HDFC Bank"}, {"direction", "increased"},
                                         {"change", 2000}, {"is_bank", true}, {"counter_ledger_root_group", "Bank Accounts"}},
                                    Json{{"booked_against_key", "cash"}, {"name", "Cash"}, {"direction", "decreased"},
                                         {"change", -1234.5}, {"is_bank", false}, {"counter_ledger_root_group", "Cash-in-Hand"}},
                                    Json{{"booked_against_key", "not_tied"}, {"name", "Several"}, {"direction", "same"},
                                         {"change", 0}, {"is_bank", false}, {"counter_ledger_root_group", ""}}})}};
}
// One voucher in the main period and none in the earlier one. The page turns this into three
// lines: a heading, the voucher, and the earlier heading with its "No entries" note.
Json vouchersAnswer() {
  return Json{{"company_guid", "co"}, {"data_state", "ready"}, {"previous_value", 0}, {"current_value", -500},
              {"change", -500}, {"direction", "decreased"}, {"is_bank", true},
              {"current_vouchers", Json::array({Json{{"voucher_guid", "v1"}, {"voucher_type", "Payment"}, {"voucher_number", "7"},
                                                     {"date", "20240510"}, {"value", -500}}})},
              {"previous_vouchers", Json::array()}};
}

// Answers the question or drill call with what the test set; holds a call while `hold` is set.
struct Script {
  // Served to movement calls that are not drills. A null value stands for a reply without an
  // answer.
  Json answer = topAnswer();
  // One answer for both lower levels, since the script does not look at the selections. A test
  // going from parties to vouchers has to replace it in between.
  Json drill = partiesAnswer();
  // Null until a fixture's SetUp fills it; a growth page read before that gets a reply with a null
  // answer.
  Json growth;
  // Added to the reply as unavailable_reason when set. It stays set for later calls until a test
  // resets it.
  std::optional<std::string> reason;
  // Makes question and drill calls throw. The calls are still recorded, and the directory call is
  // answered as usual.
  bool failing = false;
  // Looked at when a call arrives. Clearing it lets later calls through but does not free those
  // already waiting; release() does that.
  bool hold = false;
  // One timer for each waiting call, in order of arrival. Tests read the size to know that a call
  // has reached its wait.
  std::vector<std::shared_ptr<QTimer>> gates;
  // Name and parameters in order of arrival, recorded before a call is held or fails, so the count
  // also includes calls without a reply. Directory calls are listed too.
  std::vector<std::pair<QString, Json>> calls;
  Json directory = Json{{"title", "Shelf"}, {"sections", Json::array()},
                        {"questions", Json::array({Json{{"id", "expenses.movement"}, {"wording", "Which expenses changed?"}, {"family", "Expenses"}, {"basis_line", "b"}},
                                                   Json{{"id", "expenses.sales_growth"}, {"wording", "Expenses beside sales"}, {"family", "Expenses"}, {"basis_line", "b"}}})}};
  // The lambda keeps a pointer to this Script, so a Script must not be copied or moved once built.
  // The coroutine reaches that pointer through the stored closure, also after its wait, so the api
  // has to outlive a held call.
  std::shared_ptr<FinalQuestionApi> api = std::make_shared<FinalQuestionApi>(makeCallRoute([this](QString name, Json p) -> QCoro::Task<Json> {
    calls.push_back({name, p});
    // Answered ahead of the hold and failure switches, so the dashboard can still get its doors
    // while the question calls are made to fail or wait.
    if (name == u"getFinalQuestions") co_return Json{{"directory", directory}};
    if (hold) {
      // The coroutine keeps its own shared pointer to the timer, so the timer lives until it has
      // fired even though release() empties the list.
      auto gate = std::make_shared<QTimer>();
      gate->setSingleShot(true);
      gates.push_back(gate);
      // The switches and answers below are read after this wait. A held call therefore replies
      // with what the script contains when it is released, not when it was made.
      co_await qCoro(gate.get(), &QTimer::timeout);
    }
    if (failing) throw FormatError(u"bad"_s);
    const std::string id = p["questionId"];
    // The prefix also matches getFinalQuestionDrillExport, so exports of the lower levels get the
    // drill answer and the drill shape of reply.
    const bool drilled = name.startsWith(u"getFinalQuestionDrill"_s);
    // The growth id is tested first and the value is copied, so the export added below does not
    // leak into the script's own answer.
    Json body = id == "expenses.sales_growth" ? growth : drilled ? drill : answer;
    // Only a map can take an export; a null answer stays null. Growth exports are left to the
    // tests, which put one into the growth answer themselves. The row carries a guid, a name
    // starting with "=" and a foreign "company", to show what the CSV drops, escapes and ignores.
    if (name.endsWith(u"Export"_s) && body.is_object() && id != "expenses.sales_growth")
      body["export"] = Json{{"columns", {"expense_ledger_guid", "name", "change"}},
                            {"rows", Json::array({Json{{"expense_ledger_guid", "rent"}, {"name", "=Rent"}, {"change", 1500.25},
                                                       {"company", "Wrong"}}})}};
    // A drill reply carries the drill block and a list of rows, a plain one the question's
    // presentation. Both put the figures under "answer".
    Json reply = drilled ? Json{{"drill", drillBlock()}, {"rows", Json::array()}, {"answer", body}}
                         : Json{{"question", presentation(id)}, {"answer", body}};
    if (reason) reply["unavailable_reason"] = *reason;
    co_return reply;
  }));
  void release() {
    // A zero timeout fires from the event loop, not inside this call. The waiting calls resume
    // only when the caller pumps events afterwards, for example with settle().
    for (auto& g : gates) g->start(0);
    gates.clear();
  }
};

// Pumps events at least once, even when the condition already holds, and gives up after five
// seconds without reporting it. Callers have to check the result themselves, or a timeout goes
// unnoticed.
void settle(const std::function<bool()>& done) {
  QElapsedTimer t;
  t.start();
  do QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  while (!done() && t.elapsed() < 5000);
}

// The year that ends the day before the pages' default main period starts, 31 March 2024 against 1
// April 2024, so the two periods do not overlap.
const QVariantMap kEarlier = finalSelectionToMap(FinalDateSelection{u"20230401"_s, u"20240331"_s, u"Custom range"_s, u"custom"_s, QString(), false});

// The pages made here hold callbacks that point back to the fixture. They are locals of the test
// bodies and so are destroyed before the lists those callbacks write to.
class ExpenseMovementCases : public ::testing::Test {
 protected:
  // Records what the pages hand outside and answers the picker with `picked`.
  class ScriptedCompare : public ExpenseCompareServices {
   public:
    // Holds a plain pointer without owning it; the fixture must outlive the service, and with it
    // the page that shares the service.
    explicit ScriptedCompare(ExpenseMovementCases* cases) : cases_(cases) {}
    QCoro::Task<std::optional<FinalDateSelection>> pickPeriod(DialogHost*, FinalDatePickerInputs in) override {
      // Recorded before the reply, so a dismissed picker still counts as asked.
      cases_->asked.push_back(in);
      co_return cases_->picked;
    }
    QCoro::Task<void> showExport(DialogHost*, QString csv, QString subject) override {
      // Keeps the whole CSV text with its subject, which lets the tests compare the file exactly
      // and count the sheets that would have opened.
      cases_->shared.push_back({csv, subject});
      co_return;
    }
    void snack(QObject*, QString text) override { cases_->snacks << text; }
    // Stored as company and voucher joined by a slash, such as "co/v1". The two other texts are
    // ignored.
    void voucher(QObject*, QString company, QString, QString guid) override { cases_->vouchers << company + u"/"_s + guid; }

   private:
    ExpenseMovementCases* cases_;
  };

  using Phase = ExpenseMovementScreenState::Phase;
  // Opens a page on the main year 2024-25 and waits until it has left Loading. Without a
  // "previous" entry there is nothing to load, so the wait ends after its first pass in
  // NoComparison.
  std::unique_ptr<ExpenseMovementScreenState> page(QVariantMap extra = {}) {
    auto s = std::make_unique<ExpenseMovementScreenState>();
    // Both sets of services go in before open(), because open() starts reading at once when it is
    // given a comparison period.
    s->setServices({[this](QString id, QVariantMap p) { opened.push_back({id, p}); }, {}});
    s->setCompareServices(std::make_shared<ScriptedCompare>(this));
    QVariantMap p{{u"companyGuid"_s, u"co"_s}, {u"companyName"_s, u"Acme Traders"_s}, {u"fromYmd"_s, u"20240401"_s},
                  {u"toYmd"_s, u"20250331"_s}, {u"api"_s, QVariant::fromValue(script.api)}};
    // Inserting into the map replaces an existing key, so a test can override a default such as
    // fromYmd as well as add inputs.
    for (auto it = extra.cbegin(); it != extra.cend(); ++it) p.insert(it.key(), it.value());
    s->open(p);
    settle([&] { return s->phase() != Phase::Loading; });
    return s;
  }
  // The earlier year is set last and replaces a "previous" passed in by the test. The read starts
  // inside open(), so the script must be ready before this is called.
  std::unique_ptr<ExpenseMovementScreenState> compared(QVariantMap extra = {}) {
    extra.insert(u"previous"_s, kEarlier);
    return page(extra);
  }
  // The pointer leads into the page's own list: use it before the page is changed or read again.
  // It is null when no line has the key, and the first match wins when keys repeat.
  const ExpenseMovementLine* line(const ExpenseMovementScreenState& s, const QString& key) {
    for (const auto& l : s.lineList())
      if (l.key == key) return &l;
    return nullptr;
  }
  Script script;
  // Page id and properties of each navigation the state asks for. No page is opened in the tests
  // without a window.
  std::vector<std::pair<QString, QVariantMap>> opened;
  std::vector<std::pair<QString, QString>> shared;
  QStringList snacks, vouchers;
  std::vector<FinalDatePickerInputs> asked;
  // What the picker returns; empty stands for a picker that was dismissed.
  std::optional<FinalDateSelection> picked;
};

// The second argument of applyPeriod names the side: true for the comparison period, false for the
// main one.
TEST_F(ExpenseMovementCases, NothingIsReadBeforeAComparisonThenTheFirstReadsSelections) {
  // A null topN must count as not given. The exact match on the selections below would fail if a
  // top_n key were sent.
  auto s = page({{u"movementFilter"_s, u"all"_s}, {u"topN"_s, QVariant()}});
  EXPECT_TRUE(script.calls.empty());
  EXPECT_EQ(s->phase(), Phase::NoComparison);
  EXPECT_FALSE(s->canExport());
  s->applyPeriod(kEarlier, true);
  settle([&] { return s->phase() == Phase::Ready; });
  ASSERT_EQ(script.calls.size(), 1u);
  EXPECT_EQ(script.calls[0].first, u"getFinalQuestionAnswer"_s);
  // Compared as a whole map, so an extra or missing selection fails the test just as a wrong date
  // does.
  EXPECT_EQ(script.calls[0].second["selections"],
            (Json{{"previous_from_date", "20230401"}, {"previous_to_date", "20240331"}, {"movement_filter", "all"}}));
  EXPECT_TRUE(s->canExport());
  // The same main dates from the totals card read nothing; other dates read again.
  s->applyPeriod(finalSelectionToMap(FinalDateSelection{u"20240401"_s, u"20250331"_s, u"FY"_s, u"fy"_s, QString(), false}), false);
  settle([&] { return s->phase() == Phase::Ready; });
  EXPECT_EQ(script.calls.size(), 1u);
  // Only the end moves, from 31 March 2025 to 30 September 2024. One changed date is enough for a
  // second call.
  s->applyPeriod(finalSelectionToMap(FinalDateSelection{u"20240401"_s, u"20240930"_s, u"Custom range"_s, u"custom"_s, QString(), false}), false);
  settle([&] { return s->phase() == Phase::Ready; });
  ASSERT_EQ(script.calls.size(), 2u);
  EXPECT_EQ(script.calls[1].second["toDate"], "20240930");
}

// A date button of the totals card opens the picker on its side, kept clear of the other period; what is
// picked reads again, a dismissed picker changes nothing.
TEST_F(ExpenseMovementCases, TheTotalsCardsDateButtonsPickAPeriod) {
  auto s = compared();
  ASSERT_EQ(script.calls.size(), 1u);
  picked = finalSelectionFromMap(kEarlier);
  // The start moves back a year to 1 April 2022. With the dates unchanged the page would read
  // nothing, and the wait below would run to its limit.
  picked->fromYmd = u"20220401"_s;
  s->pickPeriod(true);
  // The phase is already Ready before the picker answers, so the call count has to be part of the
  // condition; the phase alone would end the wait too early.
  settle([&] { return script.calls.size() == 2 && s->phase() == Phase::Ready; });
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].title, u"Choose comparison period"_s);
  EXPECT_EQ(asked[0].initial.fromYmd, u"20230401"_s);
  ASSERT_TRUE(asked[0].mustNotOverlap);
  // The limit is the other side's period: while the comparison is being picked, it is the main
  // period that starts on 1 April 2024.
  EXPECT_EQ(asked[0].mustNotOverlap->fromYmd, u"20240401"_s);
  ASSERT_EQ(script.calls.size(), 2u);
  EXPECT_EQ(script.calls[1].second["selections"]["previous_from_date"], "20220401");
  picked.reset();
  s->pickPeriod(false);
  // A dismissed picker leaves no change of phase to wait for, so the wait is for the second
  // question to the picker.
  settle([&] { return asked.size() == 2; });
  EXPECT_EQ(asked[1].title, u"Choose main period"_s);
  EXPECT_EQ(script.calls.size(), 2u);
}

// A table of replies, each read by a fresh page. The script is set before the page opens because
// the read starts there.
TEST_F(ExpenseMovementCases, ReplyChecksAndMessages) {
  const QString failed = u"Expenses could not be read. Keep these dates and try again."_s;
  // Gives an altered copy of the good answer, so each case differs from an accepted reply only in
  // what its name says.
  const auto with = [](std::function<void(Json&)> f) {
    Json a = topAnswer();
    f(a);
    return a;
  };
  // Rules shown by the cases: a missing company guid is accepted but a different one is refused;
  // numbers sent as text are refused, also inside a row; an unavailable answer shows its note
  // although figures are present, but a note that is not text counts as a failed read; without an
  // answer the reason is shown, or else a fixed sentence.
  const struct {
    const char* name;
    Json answer;
    std::optional<std::string> reason;
    QString message;  // empty: accepted
  } cases[] = {
      {"as agreed", topAnswer(), std::nullopt, {}},
      {"no company named", with([](Json& a) { a.erase("company_guid"); }), std::nullopt, {}},
      {"another company", with([](Json& a) { a["company_guid"] = "other"; }), std::nullopt, failed},
      {"change as text", with([](Json& a) { a["change"] = "1500.25"; }), std::nullopt, failed},
      {"no previous value", with([](Json& a) { a.erase("previous_value"); }), std::nullopt, failed},
      {"rows not a list", with([](Json& a) { a["rows"] = "x"; }), std::nullopt, failed},
      {"a row's value as text", with([](Json& a) { a["rows"][0]["current_value"] = "2500"; }), std::nullopt, failed},
      {"sales as a list", with([](Json& a) { a["sales"] = Json::array(); }), std::nullopt, failed},
      {"unavailable with a note, figures present",
       with([](Json& a) { a["data_state"] = "unavailable", a["history_note"] = "Books begin later."; }), std::nullopt,
       u"Books begin later."_s},
      {"unavailable with a note not a text", with([](Json& a) { a["data_state"] = "unavailable", a["history_note"] = 5; }),
       std::nullopt, failed},
      {"no answer, a reason", nullptr, "Not synced yet.", u"Not synced yet."_s},
      {"no answer, no reason", nullptr, std::nullopt, u"Expenses are unavailable for these dates."_s},
  };
  for (const auto& c : cases) {
    script.answer = c.answer;
    script.reason = c.reason;
    auto s = compared();
    // An accepted reply must also leave the message empty, which the next check covers with the
    // same expected value.
    EXPECT_EQ(s->phase(), c.message.isEmpty() ? Phase::Ready : Phase::Message) << c.name;
    EXPECT_EQ(s->messageText(), c.message) << c.name;
  }
  // "Try again" reads again and shows the answer.
  script.answer = nullptr;
  script.reason.reset();
  // Here the call itself throws, where the cases above returned a reply that was refused. Both end
  // in the same sentence.
  script.failing = true;
  auto s = compared();
  EXPECT_EQ(s->messageText(), failed);
  script.failing = false;
  script.answer = topAnswer();
  s->retry();
  settle([&] { return s->phase() == Phase::Ready; });
  EXPECT_EQ(s->phase(), Phase::Ready);
}

TEST_F(ExpenseMovementCases, TopLevelRowsMonthsAndSales) {
  // Amounts of the rows: exact below 1000 when not whole, else compact; "+" before a rise.
  EXPECT_EQ(expense_comparison::changeText(999.5), u"+₹999.50"_s);
  // 999 is whole, so it goes compact although it is below 1000; 999.50 above is not whole and
  // stays exact. 1500.25 below is not whole either, but it is past the limit and goes compact.
  EXPECT_EQ(expense_comparison::changeText(999), u"+"_s + QbMoney::compact(999));
  EXPECT_EQ(expense_comparison::changeText(1500.25), u"+"_s + QbMoney::compact(1500.25));
  // Guards the check above it: if both forms gave the same text, that check could not tell which
  // one was used.
  EXPECT_NE(QbMoney::compact(1500.25), QbMoney::exact(1500.25));
  EXPECT_EQ(expense_comparison::changeText(-250.75), u"-₹250.75"_s);

  Json a = topAnswer();
  // From 0 to -300 is a change of -300, so the direction is "decreased". The negative main amount
  // is what makes it a net credit.
  a["rows"].push_back(ledgerRow("new", "New Head", 0, -300, Json{{"previous_has_entries", false}}));
  a["rows"].push_back(ledgerRow("bare", "Bare", 10, 20));
  // back() is the "bare" row just added, so this must run before the keyless row is pushed. One
  // missing bar field is enough to drop both bars.
  a["rows"].back().erase("zero_fraction");
  // Without a ledger guid the line's key is just the prefix "movement-". The row is still shown,
  // but it cannot open a lower level.
  a["rows"].push_back(Json{{"name", "No key"}, {"change", 5}, {"previous_value", 0}, {"current_value", 5}});
  // The two added months land at positions 2 and 3, after April and May 2024, and the checks below
  // find them there.
  a["current_months"].push_back(month("202406", 0, Json{{"state", "unavailable"}}));
  a["current_months"].push_back(month("202407", 10, Json{{"state", "partial"}}));
  script.answer = a;
  auto s = compared();
  ASSERT_EQ(s->phase(), Phase::Ready);
  const auto w = s->words();
  EXPECT_EQ(w.headline, u"Expenses increased"_s);
  // The main figure is the change between the periods, 4500.25 - 3000 = 1500.25, not either total.
  EXPECT_EQ(w.exact, u"₹1,500.25"_s);
  EXPECT_EQ(w.basis, u"Booked expense · before TDS"_s);
  EXPECT_EQ(w.sectionTitle, u"Which expenses moved?"_s);
  EXPECT_EQ(w.totals.previousExact, u"₹3,000.00"_s);
  const ExpenseMovementLine* rent = line(*s, u"movement-rent"_s);
  ASSERT_TRUE(rent);
  EXPECT_EQ(rent->changeLabel, u"Increase"_s);
  EXPECT_TRUE(rent->barsDrawn && rent->tappable);
  const ExpenseMovementLine* fresh = line(*s, u"movement-new"_s);
  ASSERT_TRUE(fresh);
  EXPECT_FALSE(fresh->previousEntries) << "\"No entries\" in place of the comparison bar";
  EXPECT_TRUE(fresh->currentCredit) << "a net credit is noted under the main bar";
  EXPECT_EQ(fresh->changeLabel, u"Decrease"_s);
  const ExpenseMovementLine* bare = line(*s, u"movement-bare"_s);
  ASSERT_TRUE(bare);
  EXPECT_FALSE(bare->barsDrawn);
  EXPECT_EQ(bare->currentAmount, QbMoney::compact(20)) << "labels and amounts stay";
  const ExpenseMovementLine* keyless = line(*s, u"movement-"_s);
  ASSERT_TRUE(keyless);
  EXPECT_FALSE(keyless->tappable);
  // The tap is still sent to the line without a key, to show that the state itself refuses it and
  // not just the drawn row.
  s->tapLine(u"movement-"_s);
  EXPECT_TRUE(opened.empty());
  // Months: "History unavailable" without a bar; partly covered.
  const auto& months = s->monthList(true);
  ASSERT_EQ(months.size(), 4u);
  EXPECT_EQ(months[2].value, u"History unavailable"_s);
  EXPECT_FALSE(months[2].drawn);
  EXPECT_TRUE(months[3].partial);
  EXPECT_EQ(months[0].label, OnbFmt::month(u"202404"_s)) << "no label: the month's own name";
  // With sales: its totals; without sales no rows and the sentence.
  s->setView(2);
  // Sales went from 100000 to 120000, hence ₹20,000.00. Changing the view uses the answer already
  // read.
  EXPECT_EQ(s->words().salesChange, u"₹20,000.00"_s);
  EXPECT_FALSE(s->lineList().empty());
  script.answer = topAnswer();
  script.answer.erase("sales");
  auto noSales = compared();
  // The answer is ready and has expense rows, but this view needs sales to set them against, so it
  // shows none of them.
  noSales->setView(2);
  EXPECT_TRUE(noSales->words().salesMissing);
  EXPECT_TRUE(noSales->lineList().empty());
  // Rows empty under "increased"; a zero answer's note under the figure and at the foot.
  script.answer = topAnswer();
  script.answer["rows"] = Json::array();
  // Set in the answer as well as in the page's input, so both agree on the filter that the
  // sentence for no rows speaks of.
  script.answer["movement_filter"] = "increased";
  script.answer["data_state"] = "zero";
  script.answer["history_note"] = "Nothing booked before April.";
  auto empty = compared({{u"movementFilter"_s, u"increased"_s}});
  EXPECT_EQ(empty->words().emptyRows, u"No expenses increased between these periods."_s);
  EXPECT_EQ(empty->words().zeroNote, u"Nothing booked before April."_s);
  EXPECT_EQ(empty->words().footNote, u"Nothing booked before April."_s);
}

// The level follows from the inputs: no ledger gives the top, a ledger alone its parties, and a
// ledger with either a party or allVouchers the vouchers.
TEST_F(ExpenseMovementCases, LevelsAsATable) {
  auto top = compared({{u"topN"_s, 5}});
  top->tapLine(u"movement-rent"_s);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].first, ScreenIds::expenseMovement);
  // Copied, since the list is cleared further down and a reference into it would then be left
  // dangling.
  const QVariantMap ledgerLevel = opened[0].second;
  EXPECT_EQ(ledgerLevel.value(u"ledgerGuid"_s), u"rent"_s);
  EXPECT_EQ(ledgerLevel.value(u"ledgerName"_s), u"Rent"_s);

  // One row per way into the page. An empty identity marks the top level, the only one that is not
  // a drill.
  const struct {
    const char* name;
    QVariantMap inputs;
    QString call, identity, title;
    Json extra;  // the selections beyond the top level's
    ExpenseMovementScreenState::Level level;
  } levels[] = {
      {"top", {}, u"getFinalQuestionAnswer"_s, QString(), u"Expense movement"_s, Json::object(), ExpenseMovementScreenState::Level::Top},
      {"parties", {{u"ledgerGuid"_s, u"rent"_s}, {u"ledgerName"_s, u"Rent"_s}}, u"getFinalQuestionDrill"_s, u"rent"_s,
       u"Parties behind the change"_s, Json::object(), ExpenseMovementScreenState::Level::Parties},
      {"a party's vouchers", {{u"ledgerGuid"_s, u"rent"_s}, {u"against"_s, u"cash"_s}, {u"againstName"_s, u"Cash"_s}},
       u"getFinalQuestionDrill"_s, u"rent"_s, u"Bills & vouchers"_s, Json{{"booked_against", "cash"}},
       ExpenseMovementScreenState::Level::Vouchers},
      {"all vouchers", {{u"ledgerGuid"_s, u"rent"_s}, {u"allVouchers"_s, true}}, u"getFinalQuestionDrill"_s, u"rent"_s,
       u"Bills & vouchers"_s, Json{{"expense_view", "vouchers"}}, ExpenseMovementScreenState::Level::Vouchers},
  };
  for (const auto& l : levels) {
    // The count starts again for each level, so one call per page can be checked by itself.
    script.calls.clear();
    QVariantMap in = l.inputs;
    in.insert(u"topN"_s, 5);
    auto s = compared(in);
    ASSERT_EQ(script.calls.size(), 1u) << l.name;
    EXPECT_EQ(script.calls[0].first, l.call) << l.name;
    EXPECT_EQ(s->title(), l.title) << l.name;
    EXPECT_EQ(s->level(), l.level) << l.name;
    // The comparison dates, filter and row limit go out at every level. The limit is a number, 5,
    // not text.
    Json want{{"previous_from_date", "20230401"}, {"previous_to_date", "20240331"}, {"movement_filter", "all"}, {"top_n", 5}};
    // A single party adds booked_against and the full list adds expense_view. Because the whole
    // map is compared, neither may turn up at a level that does not name it.
    for (auto& [k, v] : l.extra.items()) want[k] = v;
    EXPECT_EQ(script.calls[0].second["selections"], want) << l.name;
    if (!l.identity.isEmpty()) {
      EXPECT_EQ(script.calls[0].second["identity"], l.identity.toStdString()) << l.name;
      EXPECT_EQ(script.calls[0].second["drillKind"], "row") << l.name;
    }
  }
  // From the parties: a party adds its key and keeps the ledger; "View all" adds the vouchers view.
  opened.clear();
  auto parties = compared({{u"ledgerGuid"_s, u"rent"_s}, {u"ledgerName"_s, u"Rent"_s}});
  EXPECT_EQ(parties->ledgerName(), u"Rent"_s);
  parties->tapLine(u"movement-cash"_s);
  parties->openAllVouchers();
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(opened[0].second.value(u"ledgerGuid"_s), u"rent"_s);
  EXPECT_EQ(opened[0].second.value(u"against"_s), u"cash"_s);
  EXPECT_EQ(opened[0].second.value(u"againstName"_s), u"Cash"_s);
  // The two ways to the vouchers exclude each other: a party's link leaves allVouchers off, and
  // the link to all vouchers leaves the party empty.
  EXPECT_FALSE(opened[0].second.value(u"allVouchers"_s).toBool());
  EXPECT_TRUE(opened[1].second.value(u"allVouchers"_s).toBool());
  EXPECT_TRUE(opened[1].second.value(u"against"_s).toString().isEmpty());
}

TEST_F(ExpenseMovementCases, PartyNotesVouchersAndTheAboutText) {
  auto parties = compared({{u"ledgerGuid"_s, u"rent"_s}, {u"ledgerName"_s, u"Rent"_s}});
  ASSERT_EQ(parties->phase(), Phase::Ready);
  const auto& rows = parties->lineList();
  ASSERT_EQ(rows.size(), 3u);
  // This row is both a bank and "not_tied". The bank note comes first and the unidentified note is
  // not added to it.
  EXPECT_EQ(rows[0].note, u"Bank entry · recipient not identified"_s) << "the bank note alone, though not tied";
  EXPECT_EQ(rows[1].note, u"Cash entry · recipient not identified"_s);
  EXPECT_EQ(rows[1].line, u"Decrease · -₹1,234.50"_s);
  EXPECT_EQ(rows[2].note, u"Party not identified · open original entries"_s);
  // The word carries the direction here, so a rise has no "+" as it has in changeText, while a
  // fall keeps its minus sign.
  EXPECT_EQ(rows[0].line, u"Increase · ₹2,000.00"_s);
  EXPECT_EQ(parties->words().entryNote, u"Books begin in April 2023."_s);
  EXPECT_TRUE(parties->aboutText().endsWith(u"selected dates. Parties are counter-ledgers."_s)) << parties->aboutText().toStdString();
  // Opened without a comparison, so nothing has been read and no party note can follow the fixed
  // text. The text still ends in the space that would come before the note.
  auto before = page({{u"ledgerGuid"_s, u"rent"_s}});
  EXPECT_TRUE(before->aboutText().endsWith(u"selected dates. "_s)) << "no answer: the fixed text alone";

  // The parties page already has its answer, so the change affects only the page opened next.
  script.drill = vouchersAnswer();
  auto v = compared({{u"ledgerGuid"_s, u"rent"_s}, {u"allVouchers"_s, true}});
  ASSERT_EQ(v->phase(), Phase::Ready);
  const auto& lines = v->lineList();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].kind, ExpenseMovementScreenState::HeadLine);
  EXPECT_EQ(lines[0].name, OnbFmt::window(u"20240401"_s, u"20250331"_s)) << "the main period first";
  // The heading shows the period's total and the line below it the voucher's own value. Both are
  // -500 because there is one voucher.
  EXPECT_EQ(lines[0].amount, u"-₹500.00"_s);
  EXPECT_EQ(lines[1].amount, u"-₹500.00"_s);
  EXPECT_EQ(lines[1].name, u"Payment 7"_s);
  EXPECT_EQ(lines[2].note, u"No entries"_s);
  EXPECT_EQ(v->words().bankNote, u"This is the bank ledger. It does not establish the ultimate payee."_s);
  // A voucher line goes to the voucher service with the company and its guid, not through the page
  // navigation that the ledger and party lines use.
  v->tapLine(lines[1].key);
  EXPECT_EQ(vouchers, QStringList{u"co/v1"_s});
}

// The company, ledger and party columns are put in by the page, while the columns after them come
// from the export map. The reply is checked again at export, apart from the check made when the
// page was read.
TEST_F(ExpenseMovementCases, TheExport) {
  auto s = compared();
  run(s->exportTask());
  ASSERT_EQ(shared.size(), 1u);
  EXPECT_EQ(shared[0].second, u"Expense movement"_s);
  // The guid column is dropped, the levels not chosen show a dash, and "=Rent" gets a leading
  // apostrophe so that a spreadsheet takes it as text and not as a formula.
  EXPECT_EQ(shared[0].first, u"\"company\",\"selected expense ledger\",\"selected booked against\",\"name\",\"change\"\r\n"
                             "\"Acme Traders\",\"—\",\"—\",\"'=Rent\",\"1500.25\""_s);
  EXPECT_EQ(script.calls.back().first, u"getFinalQuestionAnswerExport"_s);
  // A lower level fills its ledger and party.
  auto lower = compared({{u"ledgerGuid"_s, u"rent"_s}, {u"ledgerName"_s, u"Rent"_s}, {u"against"_s, u"cash"_s}, {u"againstName"_s, u"Cash"_s}});
  run(lower->exportTask());
  ASSERT_EQ(shared.size(), 2u);
  EXPECT_TRUE(shared[1].first.contains(u"\"Acme Traders\",\"Rent\",\"Cash\""_s)) << shared[1].first.toStdString();
  EXPECT_EQ(script.calls.back().first, u"getFinalQuestionDrillExport"_s);
  // No export map, or one of another company: the notice, the answer stays.
  script.answer["company_guid"] = "other";
  auto foreign = compared();
  EXPECT_EQ(foreign->phase(), Phase::Message);
  script.answer = topAnswer();
  auto plain = compared();
  script.answer["company_guid"] = "other";
  run(plain->exportTask());
  // One notice, from the refused export; the page whose read failed showed its message in the page
  // and raised none.
  EXPECT_EQ(snacks, QStringList{u"This expense comparison could not be exported."_s});
  EXPECT_EQ(plain->phase(), Phase::Ready);
  EXPECT_EQ(shared.size(), 2u);
  // A read started while the export waits drops the export without a sheet.
  script.answer = topAnswer();
  auto raced = compared();
  script.hold = true;
  // Started without waiting for it, unlike run(), so that the test can act while the call is held.
  raced->exportCsv();
  settle([&] { return !script.gates.empty(); });
  EXPECT_FALSE(raced->canExport()) << "one export at a time";
  // The new read makes the waiting export out of date. It is held as well, which is why a second
  // gate appears.
  raced->retry();
  settle([&] { return script.gates.size() == 2; });
  // Cleared before the release so that a call made from here on is answered at once and does not
  // wait behind a new gate.
  script.hold = false;
  script.release();
  settle([&] { return raced->phase() == Phase::Ready && raced->canExport(); });
  EXPECT_EQ(shared.size(), 2u);
  // The dropped export is silent in both ways: no sheet, and still just the one notice from the
  // refused export before.
  EXPECT_EQ(snacks.size(), 1);
  EXPECT_TRUE(raced->canExport());
}

// --- Expenses beside sales ---------------------------------------------------------------------------

Json growthAnswer() {
  // The figures agree with each other: (4500.25 - 3000) / 3000 is 50.01%, sales grew 20000 /
  // 100000 = 20%, and the bars keep that proportion, 20 / 50.01 being about 0.4. The earlier ratio
  // is 3000 / 100000 x 100 = 3.00. The company and the four dates repeat the request and must
  // match it.
  return Json{{"company_guid", "co"}, {"current_from_date", "20240401"}, {"current_to_date", "20250331"},
              {"previous_from_date", "20230401"}, {"previous_to_date", "20240331"}, {"data_state", "ready"},
              {"growth_comparison", {{"state", "ready"}, {"verdict", "Expenses grew faster than sales."}}},
              {"expense_growth", {{"state", "ready"}, {"percentage_text", "50.01%"}, {"bar_start_fraction", 0.0},
                                  {"bar_fraction", 1.0}, {"zero_fraction", 0.0}}},
              {"sales_growth", {{"state", "ready"}, {"percentage_text", "20.00%"}, {"bar_start_fraction", 0.0},
                                {"bar_fraction", 0.4}, {"zero_fraction", 0.0}}},
              {"cost_ratio", {{"previous", {{"state", "ready"}, {"value_text", "3.00"}}},
                              {"current", {{"state", "unavailable"}, {"reason", "No net sales in this period."}}}}},
              {"previous_value", 3000}, {"previous_value_text", "3000.00"}, {"current_value", 4500.25},
              {"current_value_text", "4500.25"},
              {"sales", {{"previous_value", 100000}, {"current_value", 120000}}}, {"rows", Json::array()},
              {"month_comparison", Json::array({Json{{"label", "Apr 2023"}, {"from_date", "20230401"}, {"to_date", "20230430"},
                                                     {"side", "previous"}, {"month", "202304"}, {"coverage", {{"state", "unavailable"}}},
                                                     {"expense_value", 0}, {"sales_value", 0}},
                                                Json{{"label", "May 2024"}, {"from_date", "20240501"}, {"to_date", "20240531"},
                                                     {"side", "current"}, {"month", "202405"}, {"coverage", {{"state", "partial"}}},
                                                     {"expense_value", 200}, {"sales_value", 9000}}})}};
}

// Shares the script, the recording services and the lists of the movement fixture. Only the way to
// open a page and the starting answer are its own.
class ExpenseGrowthCases : public ExpenseMovementCases {
 protected:
  using GPhase = ExpenseSalesGrowthScreenState::Phase;
  // Opens without a comparison and then applies one as a picked period would. With compare false
  // it returns at once, as there is no read to wait for.
  std::unique_ptr<ExpenseSalesGrowthScreenState> growthPage(bool compare = true) {
    auto s = std::make_unique<ExpenseSalesGrowthScreenState>();
    s->setServices({[this](QString id, QVariantMap p) { opened.push_back({id, p}); }, {}});
    s->setCompareServices(std::make_shared<ScriptedCompare>(this));
    s->open({{u"companyGuid"_s, u"co"_s}, {u"companyName"_s, u"Acme Traders"_s}, {u"fromYmd"_s, u"20240401"_s},
             {u"toYmd"_s, u"20250331"_s}, {u"api"_s, QVariant::fromValue(script.api)}});
    if (compare) {
      s->applyPeriod(kEarlier, true);
      settle([&] { return s->phase() != GPhase::Loading; });
    }
    return s;
  }
  // The script starts without a growth answer, so without this step the pages would find nothing
  // to show.
  void SetUp() override { script.growth = growthAnswer(); }
};

TEST_F(ExpenseGrowthCases, NoCallUntilAComparisonAndEachEchoRefused) {
  auto s = growthPage(false);
  EXPECT_TRUE(script.calls.empty());
  EXPECT_EQ(s->phase(), GPhase::NoComparison);
  EXPECT_FALSE(s->canExport());
  s->applyPeriod(kEarlier, true);
  settle([&] { return s->phase() == GPhase::Ready; });
  ASSERT_EQ(script.calls.size(), 1u);
  // Only the two comparison dates are sent. Unlike the movement question, this one has no movement
  // filter among its selections.
  EXPECT_EQ(script.calls[0].second["selections"], (Json{{"previous_from_date", "20230401"}, {"previous_to_date", "20240331"}}));
  s->applyPeriod(kEarlier, true);
  settle([&] { return s->phase() == GPhase::Ready; });
  EXPECT_EQ(script.calls.size(), 1u) << "the same dates again read nothing";

  const QString failed = u"Expenses and sales could not be read. Keep these dates and try again."_s;
  for (const char* key : {"company_guid", "current_from_date", "current_to_date", "previous_from_date", "previous_to_date"}) {
    script.growth = growthAnswer();
    // One value serves all five keys, as it matches neither the company nor a date in use. Each
    // pass starts from a new answer, so exactly one echo is wrong at a time.
    script.growth[key] = "20000101";
    auto g = growthPage();
    EXPECT_EQ(g->note(), failed) << key;
  }
  for (const char* key : {"growth_comparison", "sales"}) {
    script.growth = growthAnswer();
    // These two parts have to be maps, so plain text in their place makes the whole read fail.
    script.growth[key] = "x";
    EXPECT_EQ(growthPage()->note(), failed) << key;
  }
  // Unavailable: its note whatever the echo; without a map the reason, else the page's own text.
  script.growth = growthAnswer();
  script.growth["data_state"] = "unavailable";
  script.growth["history_note"] = "Books begin later.";
  // The company is wrong on purpose: an unavailable answer shows its note without its echo being
  // checked.
  script.growth["company_guid"] = "other";
  EXPECT_EQ(growthPage()->note(), u"Books begin later."_s);
  script.growth = nullptr;
  script.reason = "Not synced.";
  EXPECT_EQ(growthPage()->note(), u"Not synced."_s);
  script.reason.reset();
  auto none = growthPage();
  EXPECT_EQ(none->note(), u"The comparison is unavailable for these dates."_s);
  script.growth = growthAnswer();
  // The same page recovers with the comparison it already has; the dates are not applied again.
  none->retry();
  settle([&] { return none->phase() == GPhase::Ready; });
  EXPECT_EQ(none->phase(), GPhase::Ready) << "Try again";
}

TEST_F(ExpenseGrowthCases, GrowthsRatiosMonthsAndAmounts) {
  // Changed before the page opens. The growth that cannot be compared has no percentage or bar
  // fields, only a reason, which the page shows instead.
  script.growth["sales_growth"] = Json{{"state", "not_comparable"}, {"reason", "No sales to grow from."}};
  // Partial and without a history_note, so the partial note has to come from the reason of the
  // growth comparison.
  script.growth["data_state"] = "partial";
  script.growth["growth_comparison"] = Json{{"state", "not_ready"}, {"verdict", "Cannot compare."}, {"reason", "Books are incomplete."}};
  auto s = growthPage();
  ASSERT_EQ(s->phase(), GPhase::Ready);
  const auto w = s->words();
  EXPECT_EQ(w.expenseGrowth.text, u"50.01%"_s);
  EXPECT_TRUE(w.expenseGrowth.drawn);
  const ExpenseGrowthLine sales = w.salesGrowth;
  EXPECT_EQ(sales.text, u"Not comparable"_s);
  EXPECT_FALSE(sales.ready);
  EXPECT_EQ(sales.reason, u"No sales to grow from."_s) << "a reason in place of a bar";
  EXPECT_EQ(w.partialNote, u"Books are incomplete."_s) << "partial without a note: the verdict's reason";
  EXPECT_EQ(w.scopeLine, u"Books are incomplete."_s);
  EXPECT_EQ(w.ratioPrevious, u"₹3.00"_s);
  EXPECT_EQ(w.ratioCurrent, u"No net sales in this period."_s);
  ASSERT_EQ(s->monthList().size(), 2u);
  EXPECT_TRUE(s->monthList()[0].unavailable);
  EXPECT_TRUE(s->monthList()[1].partial);
  // Amounts open their entries on their own dates; a month the books do not cover opens nothing.
  s->openAmount(false, u"previous"_s);
  s->openAmount(true, u"growth-month-current-202405"_s);
  // April 2023 is marked unavailable, so this opens nothing. The three entries counted below are
  // the two amounts before it and the movement page after it.
  s->openAmount(true, u"growth-month-previous-202304"_s);
  s->openMovement();
  ASSERT_EQ(opened.size(), 3u);
  EXPECT_EQ(opened[0].first, ScreenIds::expenseMoneyWent);
  EXPECT_EQ(opened[0].second.value(u"fromYmd"_s), u"20230401"_s);
  EXPECT_EQ(opened[0].second.value(u"toYmd"_s), u"20240331"_s);
  EXPECT_EQ(opened[1].first, ScreenIds::salesDrill);
  // The sales page gets its selection as JSON text inside the properties, so it is parsed before
  // its dates are compared.
  const Json sel = Json::parse(opened[1].second.value(u"selection"_s).toString().toStdString());
  EXPECT_EQ(sel["fromDate"], "20240501");
  EXPECT_EQ(sel["toDate"], "20240531");
  EXPECT_EQ(opened[1].second.value(u"drillKey"_s), u"net_sales"_s);
  EXPECT_EQ(opened[2].first, ScreenIds::expenseMovement);
  // The earlier period goes along, so the movement page can read at once without asking for a
  // comparison again.
  EXPECT_EQ(opened[2].second.value(u"previous"_s).toMap().value(u"fromYmd"_s), u"20230401"_s);
  EXPECT_EQ(opened[2].second.value(u"movementFilter"_s), u"all"_s);
}

TEST_F(ExpenseGrowthCases, TheExport) {
  auto s = growthPage();
  // Added after the page was read, so only the export call sees it. It has its own "company"
  // column, which comes out a second time in the CSV; both columns carry the page's company name
  // and not the row's "Wrong".
  script.growth["export"] = Json{{"columns", {"ledger_guid", "label", "company"}},
                                 {"rows", Json::array({Json{{"ledger_guid", "g1"}, {"label", "Rent"}, {"company", "Wrong"}}})}};
  run(s->exportTask());
  ASSERT_EQ(shared.size(), 1u);
  EXPECT_EQ(shared[0].second, u"Expenses versus sales"_s);
  EXPECT_EQ(shared[0].first, u"\"company\",\"label\",\"company\"\r\n\"Acme Traders\",\"Rent\",\"Acme Traders\""_s);
  // Other dates, or no export map: the notice and the answer stays.
  script.growth["previous_to_date"] = "20240330";
  run(s->exportTask());
  // The dates match again but this answer has no export map, so the second notice has a different
  // cause from the first.
  script.growth = growthAnswer();
  run(s->exportTask());
  EXPECT_EQ(snacks, (QStringList{u"This comparison could not be exported."_s, u"This comparison could not be exported."_s}));
  EXPECT_EQ(shared.size(), 1u);
  EXPECT_EQ(s->phase(), GPhase::Ready);
}

// --- The pages offscreen -----------------------------------------------------------------------------

class ComparisonViews : public ExpenseMovementCases {
 protected:
  // The screens are registered with services that open pages in the real Navigator, so taps and
  // back keys move through an actual stack. This has to be done before a test loads its window.
  void SetUp() override {
    h.stepAnimations();
    declareMobileScreenIds();
    ExpenseScreenServices services;
    services.open = [](QString id, QVariantMap p) { Navigator::instance().open(id, p); };
    // The router's own table names the page a door opens; the scripted call stands for the cloud.
    services.openQuestion = [this](FinalQuestionOpen o) {
      // A door that brings its own api keeps it; the scripted one only fills the gap, so the page
      // that opens never reaches a real service.
      if (!o.api) o.api = script.api;
      const FinalQuestionPage page = finalQuestionPage(o);
      Navigator::instance().open(page.id, page.properties);
    };
    registerExpenseScreens(services);
    script.growth = growthAnswer();
  }
  // Brightness and font scale belong to the whole application. A look left over from the
  // screenshots would carry on into the tests that run next.
  void TearDown() override {
    AppBrightness::instance().set(AppBrightness::Brightness::Light);
    run(FontScaleNotifier::instance().setScale(1.0));
  }
  // The expenses dashboard as the home opens it, then its door.
  QObject* throughTheDashboard(const QString& door, QSize size = QSize(390, 844)) {
    // Loads the host window again on each call, which is how the tests that loop over looks or
    // ways start each pass afresh and in the size they ask for.
    root = h.load(QUrl::fromLocalFile(QStringLiteral(VELMORA_EXPENSES_TEST_DIR "/CompareHost.qml")), {}, size);
    EXPECT_NE(root, nullptr) << h.warnings().join('\n').toStdString();
    // Replaces the whole stack, so the dashboard is the bottom page at depth 1. The api is wrapped
    // as a pointer to const here, unlike in page(); a QVariant keeps the exact type it was given.
    Navigator::instance().replaceAll(ScreenIds::expensesDashboard,
                                     {{u"companyGuid"_s, u"co"_s}, {u"companyName"_s, u"Acme Traders"_s},
                                      {u"fromYmd"_s, u"20240401"_s}, {u"toYmd"_s, u"20250331"_s},
                                      {u"api"_s, QVariant::fromValue(std::shared_ptr<const FinalQuestionApi>(script.api))}});
    h.settleUntil([&] { return item(u"expense-door-"_s + door) != nullptr; });
    h.settleLayout();
    h.settle(100);
    QQuickItem* d = item(u"expense-door-"_s + door);
    EXPECT_TRUE(d) << door.toStdString();
    auto* dashboard = stateOf<FinalExpensesDashboardScreenState>(Navigator::instance().currentPage());
    // Null tells the caller that the door or the dashboard's state was not found. stateOf() passes
    // that null on, so the caller's own assertion stops the test.
    if (!d || !dashboard) return nullptr;
    // What the door's tap runs.
    dashboard->openDoor(door);
    h.settleLayout();
    return Navigator::instance().currentPage();
  }
  template <class State>
  State* stateOf(QObject* page) {
    // Null for a missing page and also for a page whose state is of another type, so a successful
    // result shows that the right kind of page is open.
    return page ? qobject_cast<State*>(page->property("screenState").value<QObject*>()) : nullptr;
  }
  QQuickItem* item(const QString& name) {
    // Looks among shown items only, so null can mean hidden as well as absent. The tests use this
    // to check that something has gone from the screen.
    return firstShownNamed(h.window()->contentItem(), name);
  }
  // Waits for the control to show and taps it; false when it never shows.
  bool press(const QString& name) {
    h.settleUntil([&] { return item(name) != nullptr; });
    h.settleLayout();
    // Looked up again after the layout has settled, since the item seen during the wait may have
    // been replaced or moved.
    QQuickItem* i = item(name);
    EXPECT_TRUE(i) << name.toStdString();
    if (!i) return false;
    tapItem(i);
    h.settleLayout();
    return true;
  }
  QmlHarness h;
  QObject* root = nullptr;
};

// The stack grows from the dashboard to depth 4 with top, parties and vouchers, then shrinks by
// one for each way back: Escape, Alt+Left and the back button.
TEST_F(ComparisonViews, MovementFromTheDashboardDownThreeLevelsAndBackByEveryKey) {
  QObject* page = throughTheDashboard(u"expenses.movement"_s);
  auto* s = stateOf<ExpenseMovementScreenState>(page);
  ASSERT_TRUE(s);
  EXPECT_EQ(Navigator::instance().currentId(), ScreenIds::expenseMovement);
  EXPECT_TRUE(item(u"movement-choose"_s));
  ASSERT_TRUE(item(u"compare-export"_s));
  // The button is drawn but disabled until there is an answer to export.
  EXPECT_FALSE(item(u"compare-export"_s)->isEnabled());
  s->applyPeriod(kEarlier, true);
  h.settleUntil([&] { return item(u"movement-rent"_s) != nullptr; });
  ASSERT_TRUE(item(u"movement-rent"_s)) << int(s->phase()) << s->messageText().toStdString() << s->lineList().size();
  EXPECT_TRUE(item(u"compare-export"_s)->isEnabled());
  ASSERT_TRUE(press(u"movement-view-1"_s));
  h.settleUntil([&] { return item(u"movement-month-current-202404"_s) != nullptr; });
  EXPECT_TRUE(item(u"movement-month-current-202404"_s));
  ASSERT_TRUE(press(u"movement-view-2"_s));
  h.settleLayout();
  EXPECT_FALSE(item(u"movement-month-current-202404"_s));
  EXPECT_TRUE(item(u"movement-rent"_s));
  // Down: the ledger's parties, then a party's vouchers.
  ASSERT_TRUE(press(u"movement-rent"_s));
  h.settleUntil([&] { return item(u"movement-cash"_s) != nullptr; });
  auto* parties = stateOf<ExpenseMovementScreenState>(Navigator::instance().currentPage());
  // A lower level is a page with a state of its own, so the top level's state stays alive beneath
  // it with its view and rows.
  ASSERT_TRUE(parties && parties != s);
  EXPECT_EQ(parties->title(), u"Parties behind the change"_s);
  ASSERT_TRUE(item(u"movement-ledger"_s));
  EXPECT_EQ(item(u"movement-ledger"_s)->property("text").toString(), u"Rent"_s);
  EXPECT_TRUE(item(u"movement-all-vouchers"_s));
  // Has to change between the two taps: the script gives the same drill answer to both levels, and
  // the next page would otherwise be given the parties again.
  script.drill = vouchersAnswer();
  ASSERT_TRUE(press(u"movement-cash"_s));
  h.settleUntil([&] { return item(u"movement-voucher-current-0"_s) != nullptr; });
  EXPECT_TRUE(item(u"movement-bank-note"_s));
  ASSERT_EQ(Navigator::instance().depth(), 4);
  ASSERT_TRUE(press(u"compare-about"_s));
  h.settleUntil([&] { return item(u"movement-about-text"_s) != nullptr; });
  ASSERT_TRUE(item(u"movement-about-text"_s));
  // The sheet is closed first, so that the Escape below is tried on the page and not on an open
  // sheet.
  ASSERT_TRUE(press(u"info-sheet-close"_s));
  h.settleUntil([&] { return item(u"movement-about-text"_s) == nullptr; });
  // Back by each key, one level each; the level above is as it was left.
  pressKey(h.window(), Qt::Key_Escape);
  ASSERT_TRUE(QTest::qWaitFor([] { return Navigator::instance().depth() == 3; }, 3000));
  EXPECT_TRUE(item(u"movement-cash"_s));
  QTest::keyClick(h.window(), Qt::Key_Left, Qt::AltModifier);
  ASSERT_TRUE(QTest::qWaitFor([] { return Navigator::instance().depth() == 2; }, 3000));
  EXPECT_TRUE(item(u"movement-rent"_s));
  // The top level was left in its sales view and is still in it, as the page was covered and not
  // built again.
  EXPECT_EQ(s->view(), 2);
  ASSERT_TRUE(press(u"backButton"_s));
  ASSERT_TRUE(QTest::qWaitFor([] { return Navigator::instance().currentId() == ScreenIds::expensesDashboard; }, 3000));
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
}

TEST_F(ComparisonViews, TryAgainOnBothPages) {
  // Only the question calls fail; the directory is still answered, so the dashboard's doors can
  // appear.
  script.failing = true;
  QObject* page = throughTheDashboard(u"expenses.movement"_s);
  auto* s = stateOf<ExpenseMovementScreenState>(page);
  ASSERT_TRUE(s);
  s->applyPeriod(kEarlier, true);
  h.settleUntil([&] { return item(u"movement-retry"_s) != nullptr; });
  ASSERT_TRUE(item(u"movement-retry"_s));
  EXPECT_EQ(item(u"movement-message-text"_s)->property("text").toString(),
            u"Expenses could not be read. Keep these dates and try again."_s);
  script.failing = false;
  ASSERT_TRUE(press(u"movement-retry"_s));
  h.settleUntil([&] { return item(u"movement-rent"_s) != nullptr; });
  EXPECT_TRUE(item(u"movement-rent"_s));
  ASSERT_TRUE(press(u"backButton"_s));
  ASSERT_TRUE(QTest::qWaitFor([] { return Navigator::instance().currentId() == ScreenIds::expensesDashboard; }, 3000));

  script.failing = true;
  // The back button has returned to the same dashboard, so the second door is opened from there
  // without loading the window again.
  stateOf<FinalExpensesDashboardScreenState>(Navigator::instance().currentPage())->openDoor(u"expenses.sales_growth"_s);
  h.settleLayout();
  auto* g = stateOf<ExpenseSalesGrowthScreenState>(Navigator::instance().currentPage());
  ASSERT_TRUE(g);
  EXPECT_TRUE(item(u"growth-choose"_s));
  g->applyPeriod(kEarlier, true);
  h.settleUntil([&] { return item(u"growth-retry"_s) != nullptr; });
  ASSERT_TRUE(item(u"growth-retry"_s));
  script.failing = false;
  ASSERT_TRUE(press(u"growth-retry"_s));
  h.settleUntil([&] { return item(u"growth-verdict"_s) != nullptr; });
  EXPECT_TRUE(item(u"growth-verdict"_s));
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
}

TEST_F(ComparisonViews, GrowthOpensTheMovementAndLeavesByEveryKey) {
  // One pass for each way out: 0 is Escape, 1 is Alt+Left, 2 is the back button. Pass 0 also
  // follows the page's links and returns from them before it leaves.
  for (const int way : {0, 1, 2}) {
    QObject* page = throughTheDashboard(u"expenses.sales_growth"_s);
    auto* g = stateOf<ExpenseSalesGrowthScreenState>(page);
    ASSERT_TRUE(g);
    EXPECT_EQ(Navigator::instance().currentId(), ScreenIds::expenseSalesGrowth);
    g->applyPeriod(kEarlier, true);
    h.settleUntil([&] { return item(u"growth-verdict"_s) != nullptr; });
    ASSERT_TRUE(item(u"growth-open-movement"_s));
    if (way == 0) {
      ASSERT_TRUE(press(u"growth-open-movement"_s));
      h.settleUntil([&] { return item(u"movement-rent"_s) != nullptr; });
      EXPECT_EQ(Navigator::instance().currentId(), ScreenIds::expenseMovement);
      EXPECT_TRUE(item(u"movement-rent"_s)) << "opened with the comparison, it reads at once";
      pressKey(h.window(), Qt::Key_Escape);
      ASSERT_TRUE(QTest::qWaitFor([] { return Navigator::instance().currentId() == ScreenIds::expenseSalesGrowth; }, 3000));
      ASSERT_TRUE(press(u"growth-expense-previous"_s));
      h.settleLayout();
      EXPECT_EQ(Navigator::instance().currentId(), ScreenIds::expenseMoneyWent);
      pressKey(h.window(), Qt::Key_Escape);
      ASSERT_TRUE(QTest::qWaitFor([] { return Navigator::instance().currentId() == ScreenIds::expenseSalesGrowth; }, 3000));
    }
    if (way == 0) pressKey(h.window(), Qt::Key_Escape);
    else if (way == 1) QTest::keyClick(h.window(), Qt::Key_Left, Qt::AltModifier);
    else {
      ASSERT_TRUE(press(u"backButton"_s));
    }
    ASSERT_TRUE(QTest::qWaitFor([] { return Navigator::instance().currentId() == ScreenIds::expensesDashboard; }, 3000)) << way;
  }
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
}

TEST_F(ComparisonViews, ScreenshotsOfEachLevelAndTheGrowthPage) {
  for (const auto& [dark, size, scale] : themeLooks()) {
    applyAppLook(dark, scale);
    // Gives each look its own file name, such as "dark_390" or "light_390_x1.3", so that no
    // picture replaces another.
    const QString tail = QStringLiteral("%1_%2%3").arg(dark ? u"dark"_s : u"light"_s).arg(size.width()).arg(scale > 1 ? u"_x1.3"_s : QString());
    // Every shot is a check as well: the contrast of the visible text is measured before saving,
    // and a fault lists the offending texts under the picture's name.
    const auto shoot = [&](const QString& name) {
      h.settleLayout();
      h.settle(50);
      const auto contrast = text_contrast::measure(h.window());
      EXPECT_TRUE(contrast.faults.empty()) << name.toStdString() << "\n" << contrast.describe().join('\n').toStdString();
      EXPECT_FALSE(h.savePng(name + u"_"_s + tail).isEmpty());
    };
    // The previous pass ended with the vouchers answer in the script, so the parties have to be
    // put back before the next one.
    script.drill = partiesAnswer();
    auto* s = stateOf<ExpenseMovementScreenState>(throughTheDashboard(u"expenses.movement"_s, size));
    ASSERT_TRUE(s);
    s->applyPeriod(kEarlier, true);
    h.settleUntil([&] { return item(u"movement-rent"_s) != nullptr; });
    shoot(u"expenses_movement_top"_s);
    s->setView(1);
    shoot(u"expenses_movement_months"_s);
    // Taps go through the state here, not the screen, since from the months view the ledger row
    // need not be on show.
    s->tapLine(u"movement-rent"_s);
    h.settleUntil([&] { return item(u"movement-cash"_s) != nullptr; });
    shoot(u"expenses_movement_parties"_s);
    script.drill = vouchersAnswer();
    stateOf<ExpenseMovementScreenState>(Navigator::instance().currentPage())->tapLine(u"movement-cash"_s);
    h.settleUntil([&] { return item(u"movement-voucher-current-0"_s) != nullptr; });
    shoot(u"expenses_movement_vouchers"_s);
    // Three steps: vouchers to parties, parties to the top level, the top level to the dashboard,
    // whose state the next line needs.
    Navigator::instance().back();
    Navigator::instance().back();
    Navigator::instance().back();
    h.settleLayout();
    stateOf<FinalExpensesDashboardScreenState>(Navigator::instance().currentPage())->openDoor(u"expenses.sales_growth"_s);
    h.settleLayout();
    auto* g = stateOf<ExpenseSalesGrowthScreenState>(Navigator::instance().currentPage());
    ASSERT_TRUE(g);
    g->applyPeriod(kEarlier, true);
    h.settleUntil([&] { return item(u"growth-verdict"_s) != nullptr; });
    // Under large text both actions go into "Report options".
    EXPECT_EQ(item(u"compare-options"_s) != nullptr, scale > 1.3 || 14 * scale > 20);
    shoot(u"expenses_growth"_s);
  }
  // A scale of 1.5 meets both parts of the condition used in the loop: it is above 1.3, and 14 x
  // 1.5 = 21 is above 20. The page therefore shows the one menu, and the separate export button is
  // gone.
  run(FontScaleNotifier::instance().setScale(1.5));
  auto* g = stateOf<ExpenseSalesGrowthScreenState>(throughTheDashboard(u"expenses.sales_growth"_s));
  ASSERT_TRUE(g);
  h.settleLayout();
  EXPECT_TRUE(item(u"compare-options"_s)) << "large text: one menu";
  EXPECT_FALSE(item(u"compare-export"_s));
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
}

}  // namespace expense_comparison_test
