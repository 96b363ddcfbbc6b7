// A screen that goes while a flow waits on one of its sheets: the flow ends at once with no answer, whether the
// sheet was still open or had answered in the turn the screen went, and the screen's own flows behind the
// entry's rows leave without going on to a reading.
#include "screens/mobile/voucher_prompt/prompt_details.h"
#include "screens/mobile/voucher_prompt/prompt_item_sheet.h"
#include "screens/mobile/voucher_prompt/prompt_sheets.h"
#include "tests/voucher_prompt_screen/prompt_fixture.h"

#include "core/async.h"

#include <memory>

namespace {

using namespace prompt_fixture;

// What a flow waiting on a sheet saw. The flow's frame holds it too: once only the test holds it, the frame
// is freed.
struct Probe {
  bool ended = false;
  bool answered = false;
};

using Open = QCoro::Task<bool> (*)(VoucherPromptScreenState*);

void waitOn(Open open, VoucherPromptScreenState* state, std::shared_ptr<Probe> probe) {
  launchAndLog(
      [](Open open, VoucherPromptScreenState* s, std::shared_ptr<Probe> p) -> QCoro::Task<void> {
        auto sheet = open(s);
        p->answered = co_await std::move(sheet);
        p->ended = true;
      }(open, state, std::move(probe)),
      QStringLiteral("[TEST] "));
}

// Built outside the coroutines, which cannot keep a braced list alive across an await.
std::vector<PromptFoundRow> oneParty() {
  return {{QStringLiteral("alt"), QStringLiteral("l-1"), QStringLiteral("Mehta Stores"), {}}};
}
std::vector<PromptFoundRow> twoChoices() {
  return {{QStringLiteral("a"), QStringLiteral("a"), QStringLiteral("A"), {}},
          {QStringLiteral("b"), QStringLiteral("b"), QStringLiteral("B"), {}}};
}
std::vector<std::pair<QString, QString>> onePair() { return {{QStringLiteral("Due"), QStringLiteral("₹100")}}; }
PromptItemSetup removableLine() {
  PromptItemSetup s;
  s.name = QStringLiteral("Tin Oil");
  s.quantity = QStringLiteral("20");
  s.rate = QStringLiteral("100");
  s.canRemove = true;
  return s;
}
PromptDetailSheetSetup narration() {
  VoucherDetailField f;
  f.key = QStringLiteral("text");
  f.label = QStringLiteral("Narration");
  f.keyboard = QStringLiteral("text");
  PromptDetailSheetSetup s;
  s.category = {QStringLiteral("narration"), QStringLiteral("Narration"), QString(), {f}};
  s.today = QDate(2026, 3, 30);
  return s;
}

struct SheetCase {
  const char* name;
  Open open;
  bool (*isOpen)(VoucherPromptScreenState&);
  // Gives the sheet's answer (none for a sheet that closes with nothing), taken by the flow at the next turn.
  void (*answer)(VoucherPromptScreenState&);
  bool answers;
};

const SheetCase kSheets[] = {
    {"text",
     [](VoucherPromptScreenState* s) -> QCoro::Task<bool> {
       auto r = co_await s->sheets()->openText(QStringLiteral("hint"), QString(), QStringLiteral("Title"));
       co_return r.has_value();
     },
     [](VoucherPromptScreenState& s) { return s.sheets()->textOpen(); },
     [](VoucherPromptScreenState& s) {
       s.sheets()->setTextValue(QStringLiteral("kept"));
       s.sheets()->useText();
     },
     true},
    {"date",
     [](VoucherPromptScreenState* s) -> QCoro::Task<bool> {
       auto r = co_await s->sheets()->openDate(std::nullopt);
       co_return r.has_value();
     },
     [](VoucherPromptScreenState& s) { return s.sheets()->dateOpen(); },
     [](VoucherPromptScreenState& s) { s.sheets()->pickDay(QStringLiteral("2026-01-02")); }, true},
    {"number",
     [](VoucherPromptScreenState* s) -> QCoro::Task<bool> {
       auto r = co_await s->sheets()->openNumber(QStringLiteral("Amount"), QStringLiteral("100"));
       co_return r.has_value();
     },
     [](VoucherPromptScreenState& s) { return s.sheets()->numberOpen(); },
     [](VoucherPromptScreenState& s) {
       s.sheets()->setNumberText(QStringLiteral("250"));
       s.sheets()->useNumber();
     },
     true},
    {"picker",
     [](VoucherPromptScreenState* s) -> QCoro::Task<bool> {
       auto r = co_await s->sheets()->openPicker(QStringLiteral("party"), QStringLiteral("ledger"), oneParty());
       co_return r.has_value();
     },
     [](VoucherPromptScreenState& s) { return s.sheets()->pickerOpen(); },
     [](VoucherPromptScreenState& s) { s.sheets()->pickMaster(QStringLiteral("l-1")); }, true},
    {"choice",
     [](VoucherPromptScreenState* s) -> QCoro::Task<bool> {
       auto r = co_await s->sheets()->openChoice(QStringLiteral("Which?"), twoChoices(), QStringLiteral("a"));
       co_return r.has_value();
     },
     [](VoucherPromptScreenState& s) { return s.sheets()->choiceOpen(); },
     [](VoucherPromptScreenState& s) { s.sheets()->choose(QStringLiteral("b")); }, true},
    {"post check",
     [](VoucherPromptScreenState* s) -> QCoro::Task<bool> {
       auto r = co_await s->sheets()->openPostCheck(PromptPostCheck{});
       co_return r.has_value();
     },
     [](VoucherPromptScreenState& s) { return s.sheets()->postOpen(); },
     [](VoucherPromptScreenState& s) { s.sheets()->postAction(QStringLiteral("back")); }, false},
    {"balance info",
     [](VoucherPromptScreenState* s) -> QCoro::Task<bool> {
       co_await s->sheets()->openBalanceInfo(onePair());
       co_return false;
     },
     [](VoucherPromptScreenState& s) { return s.sheets()->balanceInfoOpen(); },
     [](VoucherPromptScreenState& s) { s.sheets()->closeBalanceInfo(); }, false},
    {"item",
     [](VoucherPromptScreenState* s) -> QCoro::Task<bool> {
       auto r = co_await s->sheets()->item()->openItem(removableLine());
       co_return r.has_value();
     },
     [](VoucherPromptScreenState& s) { return s.sheets()->item()->isOpen(); },
     [](VoucherPromptScreenState& s) { s.sheets()->item()->remove(); }, true},
    {"detail",
     [](VoucherPromptScreenState* s) -> QCoro::Task<bool> {
       auto r = co_await s->sheets()->detail()->openSheet(narration(), nullptr);
       co_return r.has_value();
     },
     [](VoucherPromptScreenState& s) { return s.sheets()->detail()->isOpen(); },
     [](VoucherPromptScreenState& s) {
       s.sheets()->detail()->setText(QStringLiteral("text"), QStringLiteral("paid by cheque"));
       s.sheets()->detail()->save();
     },
     true},
};

class SheetGoesCases : public PromptState {};

TEST_F(SheetGoesCases, EachWaitingFlowEndsWithNoAnswerOnceItsScreenHasGone) {
  enum class When { Open, Answered, AnsweredAndTaken };
  for (const SheetCase& c : kSheets)
    for (const When when : {When::Open, When::Answered, When::AnsweredAndTaken}) {
      const std::string at = std::string(c.name) + (when == When::Open       ? ", still open"
                                                    : when == When::Answered ? ", answered in the turn the screen went"
                                                                             : ", answered a turn before");
      make();
      auto probe = std::make_shared<Probe>();
      waitOn(c.open, state.get(), probe);
      ASSERT_TRUE(c.isOpen(*state)) << at;
      if (when != When::Open) c.answer(*state);
      if (when == When::AnsweredAndTaken) {
        ASSERT_TRUE(waitUntil([&] { return probe->ended; })) << at;
        EXPECT_EQ(probe->answered, c.answers) << at;
      }
      state.reset();
      EXPECT_TRUE(probe->ended) << at;
      if (when != When::AnsweredAndTaken)
        EXPECT_FALSE(probe->answered) << at << ": an answer the flow had not taken is dropped";
      EXPECT_EQ(probe.use_count(), 1) << at << ": the flow's frame is still there";
      // The answer's turn comes after the screen went and finds nothing waiting.
      QCoreApplication::processEvents();
      EXPECT_EQ(probe.use_count(), 1) << at;
    }
}

// The rows' own flows: the sheet is answered and the screen goes in that turn. Each leaves on the missing answer;
// one that went on would read again, on a screen that is no longer there. With the screen kept, the answers that
// change the entry read again.
TEST_F(SheetGoesCases, TheRowsFlowsLeaveWithoutReadingAgain) {
  struct Case {
    const char* action;
    bool (*isOpen)(VoucherPromptScreenState&);
    void (*answer)(VoucherPromptScreenState&);
    bool reads = true;
  };
  const Case cases[] = {
      {"date", [](VoucherPromptScreenState& s) { return s.sheets()->dateOpen(); },
       [](VoucherPromptScreenState& s) { s.sheets()->pickDay(QStringLiteral("2026-01-02")); }},
      {"addLine", [](VoucherPromptScreenState& s) { return s.sheets()->textOpen(); },
       [](VoucherPromptScreenState& s) {
         s.sheets()->setTextValue(QStringLiteral("5 tin ghee @300"));
         s.sheets()->useText();
       }},
      {"item", [](VoucherPromptScreenState& s) { return s.sheets()->item()->isOpen(); },
       [](VoucherPromptScreenState& s) { s.sheets()->item()->remove(); }},
      {"pick", [](VoucherPromptScreenState& s) { return s.sheets()->pickerOpen(); },
       [](VoucherPromptScreenState& s) { s.sheets()->closePicker(); }, false},
  };
  for (const Case& c : cases)
    for (const bool screenGoes : {false, true}) {
      make();
      reading.answer = [](const Request&) {
        Json sale = readySale();
        sale["items"].push_back({{"item", {{"guid", "s-ghee"}, {"name", "Ghee"}}},
                                 {"quantity", "5"},
                                 {"unit", "tin"},
                                 {"rate", "300"},
                                 {"sourceText", "5 tin ghee @300"}});
        return sale;
      };
      ASSERT_TRUE(prepare(QStringLiteral("sold 20 tin oil @100 and 5 tin ghee @300 to mehta")));
      settle();
      const auto rows = state->entryView()->entryRows();
      // The last such row: the first item is tied to the party and cannot be taken out.
      const auto row = std::find_if(rows.rbegin(), rows.rend(),
                                    [&](const PromptEntryRow& r) { return r.action == QLatin1String(c.action); });
      QStringList actions;
      for (const auto& r : rows) actions << r.key + QLatin1Char('=') + r.action;
      ASSERT_NE(row, rows.rend()) << c.action << " among " << actions.join(QLatin1Char(' ')).toStdString();
      state->entryView()->tapRow(row->key);
      ASSERT_TRUE(waitUntil([&] { return c.isOpen(*state); })) << c.action;
      const size_t asked = reading.requests.size();
      c.answer(*state);
      if (screenGoes) state.reset();
      for (int turn = 0; turn < 5; ++turn) QCoreApplication::processEvents();
      EXPECT_EQ(reading.requests.size() > asked, c.reads && !screenGoes)
          << c.action << (screenGoes ? ", the screen gone" : "");
    }
}

}  // namespace
