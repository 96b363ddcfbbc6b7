// The booked-against and group-parties pages over a scripted drill call: each check step, the hero, the
// rows' sub lines and bars, and the drills a row opens.
#include "core/call_route.h"
#include "core/errors.h"
#include "final/expenses/screen/expense_drill_screen_state.h"
#include "final/question_bank/question_bank_screen_ids.h"
#include "kits/qb/final_question_api.h"
#include "tests/support/format_refusal.h"
#include "tests/support/qt_print.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <functional>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;

namespace expense_drill_test {

// Fields in extra are written last, so they win over the defaults. A row given {"ledger_count", 2}
// keeps its default voucher_count of 2 beside it, which is how one row can show both counts.
Json row(const char* key, const char* name, double value, bool tied, Json extra = Json::object()) {
  Json r{{"booked_against_key", key}, {"name", name}, {"value", value}, {"tied", tied}, {"voucher_count", 2}};
  for (auto it = extra.begin(); it != extra.end(); ++it) r[it.key()] = it.value();
  return r;
}

// The guids co and rent match what page(false) opens with, since the check compares them. The two
// rows, 1000 tied and 1500 not tied, add up to the hero's 2500. The third reason has no "words"
// field, so it tests that the sub line leaves out such an entry.
Json headAnswer() {
  return Json{{"company_guid", "co"}, {"expense_ledger_guid", "rent"}, {"data_state", "ready"}, {"ledger_count", 1},
              {"hero", {{"value", 2500}, {"voucher_count", 3}, {"not_tied_value", 1500}}},
              {"rows", Json::array({row("l1", "SHARMA ESTATES", 1000, true, {{"rank", 1}, {"group_name", "Sundry Creditors"}}),
                                    row("not_tied", "Not tied to one ledger", 1500, false,
                                        {{"reasons", Json::array({Json{{"words", "Several counter-ledgers"}}, Json{{"words", "Cash and bank"}},
                                                                  Json{{"other", 1}}})}})})}};
}

// The largest row, Cash at 2000, is in the second section on purpose: the 1000 row in the first
// section then gets half a bar if bars are sized over all sections, and a full one if each section
// were sized alone.
Json groupAnswer() {
  return Json{{"company_guid", "co"}, {"group_guid", "g1"}, {"data_state", "ready"},
              {"hero", {{"value", 3000}, {"voucher_count", 4}}},
              {"sections", Json::array({Json{{"section", "parties"}, {"title", "Parties"}, {"value", 1000},
                                             {"rows", Json::array({row("p1", "Sharma Estates", 1000, true)})}},
                                        Json{{"section", "cash_bank"}, {"title", "Cash and bank"}, {"value", 2000},
                                             {"rows", Json::array({row("c1", "Cash", 2000, true),
                                                                   row("nt", "Mixed", 0, false, {{"ledger_count", 2}})})}}})}};
}

// One request to open a screen, as the page handed it to the services callback.
struct Opened {
  QString id;
  QVariantMap properties;
};

// GoogleTest builds a new fixture for each test, so calls and opened start empty and reply starts
// as the booked-against answer. The page is a local of the test body and goes before the fixture
// does, so the callbacks may capture this.
class ExpenseDrillChecks : public ::testing::Test {
 protected:
  // Events are processed once before the phase is first read, so a retry gets at least one turn of
  // the loop. After 5 seconds the wait ends without an error, and the checks that follow then
  // report the phase or text they find.
  static void settle(ExpenseDrillScreenState* s) {
    QElapsedTimer t;
    t.start();
    do QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    while (s->phase() == ExpenseDrillScreenState::Phase::Loading && t.elapsed() < 5000);
  }
  // Opens one of the two pages and waits for its first answer. Edit reply before calling this if
  // the first load should see the change.
  std::unique_ptr<ExpenseDrillScreenState> page(bool group) {
    auto s = std::make_unique<ExpenseDrillScreenState>();
    s->setServices({[this](QString id, QVariantMap p) { opened.push_back({id, p}); }});
    // The group choice changes the kind, the name and value of the guid, and the subject. The
    // questionId is the same for both, yet the group page is expected to send expenses.money_went
    // instead of the one passed here.
    s->open({{u"kind"_s, group ? u"groupParties"_s : u"bookedAgainst"_s},
             {u"api"_s, QVariant::fromValue(api)},
             {u"questionId"_s, u"expenses.heads.top"_s},
             {u"companyGuid"_s, u"co"_s},
             {u"companyName"_s, u"Acme"_s},
             {u"fromYmd"_s, u"20240401"_s},
             {u"toYmd"_s, u"20250331"_s},
             {group ? u"groupGuid"_s : u"ledgerGuid"_s, group ? u"g1"_s : u"rent"_s},
             {u"subjectName"_s, group ? u"INDIRECT EXPENSES"_s : u"SHOP RENT"_s},
             {u"basisLine"_s, u"Net debit"_s}});
    QElapsedTimer t;
    t.start();
    while (s->phase() == ExpenseDrillScreenState::Phase::Loading && t.elapsed() < 5000)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return s;
  }
  // The whole reply to a drill call. Tests edit "answer" in place between loads; the top-level
  // "rows" stays empty, so the rows the pages show come from inside "answer".
  Json reply = Json{{"drill", {{"row_grain", "voucher"}, {"parent_identity_field", "booked_against_key"}, {"identity_bind", "identity"},
                               {"voucher_value_field", "value"}, {"metadata_fields", {"voucher_type"}}, {"hero_value_field", "total"},
                               {"hero_share_field", "share_pct"}, {"voucher_count_field", "voucher_count"},
                               {"voucher_tap", "exact_voucher"}, {"exact_lines", true}}},
                    {"answer", headAnswer()},
                    {"rows", Json::array()}};
  std::vector<Json> calls;
  // The call name is folded into the recorded parameters, so one Json describes the call. The
  // reply is copied at the time of the call, so a later edit to reply shows up on the next retry
  // and leaves an answer already given as it was.
  std::shared_ptr<const FinalQuestionApi> api = std::make_shared<FinalQuestionApi>(makeCallRoute([this](QString name, Json p) -> QCoro::Task<Json> {
    p["name"] = name.toStdString();
    calls.push_back(p);
    co_return Json(reply);
  }));
  std::vector<Opened> opened;
};

TEST_F(ExpenseDrillChecks, EachCheckStepOfBothPages) {
  struct Case {
    const char* name;
    bool group;
    std::function<void(Json&)> mutate;
    // The expected refusal text; an empty one means the changed answer must still pass.
    const char* sentence;
  };
  // The two pages differ on a missing company_guid: the head answer passes without it, while the
  // group answer is refused as another company's. Figures must be JSON numbers, so "2500" counts
  // as no figure, and a row's key must be text, so 1 makes the ledger incomplete.
  const std::vector<Case> cases{
      {"head: hero", false, [](Json& a) { a["hero"]["value"] = "2500"; }, "No head figure"},
      {"head: rows", false, [](Json& a) { a.erase("rows"); }, "No ledgers"},
      {"head: a row's key", false, [](Json& a) { a["rows"][0]["booked_against_key"] = 1; }, "A ledger is incomplete"},
      {"head: a row's name", false, [](Json& a) { a["rows"][1].erase("name"); }, "A ledger is incomplete"},
      {"head: no company passes", false, [](Json& a) { a.erase("company_guid"); }, ""},
      {"head: another company", false, [](Json& a) { a["company_guid"] = "other"; }, "Answer belongs to another company"},
      {"head: another head", false, [](Json& a) { a["expense_ledger_guid"] = "power"; }, "Answer belongs to another head"},
      {"group: hero", true, [](Json& a) { a.erase("hero"); }, "No group figure"},
      {"group: sections", true, [](Json& a) { a["sections"] = Json::object(); }, "No sections"},
      {"group: a section's value as text", true, [](Json& a) { a["sections"][0]["value"] = "1000"; }, "A section is incomplete"},
      {"group: a section's rows", true, [](Json& a) { a["sections"][1].erase("rows"); }, "A section is incomplete"},
      {"group: a row's value", true, [](Json& a) { a["sections"][1]["rows"][0]["value"] = nullptr; }, "A ledger is incomplete"},
      {"group: no company fails", true, [](Json& a) { a.erase("company_guid"); }, "Answer belongs to another company"},
      {"group: another group", true, [](Json& a) { a["group_guid"] = "g2"; }, "Answer belongs to another group"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Json a = c.group ? groupAnswer() : headAnswer();
    const QString subject = c.group ? u"g1"_s : u"rent"_s;
    // The unchanged answer has to pass first, so that the refusal below can come from nothing but
    // the one mutation.
    EXPECT_EQ(formatRefusalOf([&] { expenseCheckDrill(a, c.group, u"co"_s, subject); }), QString());
    c.mutate(a);
    EXPECT_EQ(formatRefusalOf([&] { expenseCheckDrill(a, c.group, u"co"_s, subject); }), QString::fromUtf8(c.sentence));
  }
}

// One page goes through all the steps, so their order matters: the row is tapped while a good
// answer is shown, and the replies that make the page fail come last.
TEST_F(ExpenseDrillChecks, TheBookedAgainstPage) {
  auto s = page(false);
  ASSERT_EQ(s->phase(), ExpenseDrillScreenState::Phase::Ready);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0]["name"], "getFinalQuestionDrill");
  EXPECT_EQ(calls[0]["drillKind"], "row");
  EXPECT_EQ(calls[0]["identity"], "rent");
  EXPECT_EQ(calls[0]["questionId"], "expenses.heads.top");
  EXPECT_EQ(calls[0]["selections"], (Json{{"expense_view", "booked_against"}}));
  EXPECT_EQ(s->title(), u"Shop Rent"_s);
  EXPECT_EQ(s->hero().family, u"Booked against"_s);
  // The counts come from the hero's ledger_count 1 and voucher_count 3, not from the rows, which
  // carry 2 vouchers each.
  EXPECT_EQ(s->hero().lines,
            (QStringList{u"1 ledger · 3 vouchers"_s, u"Not tied to one ledger: ₹1,500.00"_s}));
  ASSERT_EQ(s->rowList().size(), 2u);
  EXPECT_EQ(s->rowList()[0].row.name, u"Sharma Estates"_s) << "a tied name in display case";
  EXPECT_EQ(s->rowList()[0].row.subLine, u"Sundry Creditors · 2 vouchers"_s);
  EXPECT_EQ(s->rowList()[0].row.rank, 1);
  EXPECT_EQ(s->rowList()[1].row.subLine, u"Several counter-ledgers · Cash and bank · 2 vouchers"_s);
  EXPECT_EQ(s->rowList()[1].row.rank, std::nullopt);
  EXPECT_EQ(s->rowList()[1].row.key, u"expense-against-not_tied"_s);

  // With nothing left untied the second hero line goes away instead of showing a zero amount.
  reply["answer"]["hero"]["not_tied_value"] = 0;
  s->retry();
  settle(s.get());
  EXPECT_EQ(s->hero().lines, QStringList{u"1 ledger · 3 vouchers"_s});

  // The page's row key is the prefix expense-against- followed by the answer's booked_against_key,
  // here l1.
  s->tapRow(u"expense-against-l1"_s);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].id, ScreenIds::finalQuestionDrill);
  // This refers into the opened vector, so it must not be used after another row is tapped: a
  // further push_back may move the elements.
  const QVariantMap& p = opened[0].properties;
  EXPECT_EQ(p.value(u"drillKind"_s), u"row"_s);
  EXPECT_EQ(p.value(u"identity"_s), u"rent"_s);
  EXPECT_EQ(p.value(u"rowNoun"_s), u"voucher"_s);
  // The identity stays the expense head, rent, and the tapped ledger travels as the selection. The
  // expense_view selection of the page's own call is not passed on.
  EXPECT_EQ(p.value(u"selections"_s).toMap(), (QVariantMap{{u"booked_against"_s, u"l1"_s}}));
  EXPECT_EQ(p.value(u"parentRow"_s).toMap().value(u"name"_s), u"Shop Rent · Sharma Estates"_s);

  // An answer for another head fails the check, and the page shows its own general sentence, not
  // the check's. A reply with no answer at all, further down, gives a different sentence.
  reply["answer"]["expense_ledger_guid"] = "power";
  s->retry();
  settle(s.get());
  EXPECT_EQ(s->phase(), ExpenseDrillScreenState::Phase::Failed);
  EXPECT_EQ(s->messageText(), u"These ledgers could not be read."_s);
  reply.erase("answer");
  s->retry();
  settle(s.get());
  EXPECT_EQ(s->messageText(), u"These ledgers are unavailable."_s);
}

TEST_F(ExpenseDrillChecks, TheGroupPartiesPage) {
  // The answer must be replaced before the page opens, because opening sends the first call. A
  // partial state still ends in Ready and adds a notice.
  reply["answer"] = groupAnswer();
  reply["answer"]["data_state"] = "partial";
  auto s = page(true);
  ASSERT_EQ(s->phase(), ExpenseDrillScreenState::Phase::Ready);
  EXPECT_EQ(calls[0]["drillKind"], "hero");
  // The group page leaves the identity empty and names its group in the selections alone.
  EXPECT_EQ(calls[0]["identity"], "");
  EXPECT_EQ(calls[0]["questionId"], "expenses.money_went");
  EXPECT_EQ(calls[0]["selections"], (Json{{"expense_group", "g1"}}));
  EXPECT_EQ(s->partialText(), u"Some voucher lines have no ledger, so they are counted apart."_s);
  EXPECT_EQ(s->hero().lines, QStringList{u"4 vouchers"_s});
  ASSERT_EQ(s->rowList().size(), 3u);
  EXPECT_DOUBLE_EQ(s->rowList()[0].row.fraction, 0.5) << "sized on the largest row of all sections";
  EXPECT_EQ(s->rowList()[0].row.valueText, u"₹1,000.00"_s) << "exact amounts";
  // Row 0 opens the parties section, row 1 opens cash and bank, and row 2 continues it.
  EXPECT_TRUE(s->rowList()[0].sectionStart && s->rowList()[1].sectionStart && !s->rowList()[2].sectionStart);
  EXPECT_EQ(s->rowList()[1].sectionValue, u"₹2,000.00"_s);
  EXPECT_EQ(s->rowList()[2].row.subLine, u"2 ledgers · 2 vouchers"_s);
  s->tapRow(u"expense-party-c1"_s);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].properties.value(u"drillKind"_s), u"hero"_s);
  EXPECT_EQ(opened[0].properties.value(u"identity"_s), QString());
  // As the identity is empty here, the drill needs both selections: the ledger tapped and the
  // group it was tapped in.
  EXPECT_EQ(opened[0].properties.value(u"selections"_s).toMap(),
            (QVariantMap{{u"booked_against"_s, u"c1"_s}, {u"expense_group"_s, u"g1"_s}}));

  // An empty list of sections is a valid answer with a note, unlike sections that are not a list,
  // which the check refuses.
  reply["answer"]["sections"] = Json::array();
  s->retry();
  settle(s.get());
  EXPECT_EQ(s->listNote(), u"No entry in this group in this period."_s);
  reply["answer"].erase("company_guid");
  s->retry();
  settle(s.get());
  EXPECT_EQ(s->messageText(), u"This group could not be read."_s);
}

}  // namespace expense_drill_test
