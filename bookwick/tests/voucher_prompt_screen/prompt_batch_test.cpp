// The batch split's plans and rows as plain records: how a plan starts, what a new reading does to rows the
// user is working on, which values are the server's and which are typed, and what goes back. Then the flow
// over a scripted reading: when it applies, how edits are paused and checked, which replies are dropped,
// and what "Continue" keeps.
#include "screens/mobile/voucher_prompt/prompt_batch_allocations.h"
#include "tests/voucher_prompt_screen/prompt_fixture.h"

#include <gtest/gtest.h>

namespace batch_cases {

using namespace prompt_batches;
using namespace prompt_fixture;

// Lays extra over a basic plan key by key, so a test names only what differs: a key already there
// is replaced, such as totalQty "11" for "10", and a new one such as rows is added. The basic plan
// has no rows, inputRows, remainingQty or alternate unit, and tests rely on their absence.
Json planOf(Json extra = Json::object()) {
  Json p = {{"answerId", "item.0.batchAllocations"}, {"stockGuid", "s-oil"}, {"name", "Tin Oil"}, {"unit", "Nos"},
            {"totalQty", "10"}, {"totalAmount", "1500.00"}, {"godownGuid", "g-main"}, {"valid", false}};
  for (auto it = extra.begin(); it != extra.end(); ++it) p[it.key()] = it.value();
  return p;
}

// Quantities and amounts are kept as text, because the editor matches rows by their text.
// alternate_qty is present but empty, and a test that needs one sets it afterwards.
Json row(const char* batch, const char* qty, const char* amount, const char* godown = "g-main") {
  return {{"batch_name", batch}, {"godown_guid", godown}, {"qty", qty}, {"amount", amount}, {"alternate_qty", ""}};
}

// Drives the editor directly, with no screen state or reading behind it. The callback captures
// this, so reports and last follow the fixture's own editor; a test that makes another editor must
// set a callback on it to see its reports.
class BatchEditorCases : public PromptState {
 protected:
  // Each report replaces last, which maps an answer id to that plan's list of rows. The counter
  // shows what the map cannot: whether a step reported at all.
  BatchEditorCases() {
    editor.setOnChanged([this](const Json& r) {
      ++reports;
      last = r;
    });
  }
  // Dereferences the lookup directly, so the plan must be present; a test that may have lost one
  // checks plans().size() first.
  const BatchPlan& plan(const char* id = "item.0.batchAllocations") { return *editor.plan(QString::fromLatin1(id)); }
  // Edits address a row by its key and not by its position, because positions shift when a row is
  // removed. A row index out of range throws through at().
  int key(size_t i, const char* id = "item.0.batchAllocations") { return plan(id).rows.at(i).key; }
  void set(size_t i, const char* field, const char* t) {
    editor.setField(QStringLiteral("item.0.batchAllocations"), key(i), QString::fromLatin1(field), QString::fromUtf8(t));
  }
  BatchAllocations editor;
  int reports = 0;
  Json last;
};

TEST_F(BatchEditorCases, APlanWithoutRowsStartsAsTheWholeLine) {
  // With no rows in the plan the editor makes one from the line itself: quantity 10 from totalQty,
  // 1500.00 from totalAmount and g-main from godownGuid.
  editor.receive({planOf()});
  ASSERT_EQ(plan().rows.size(), 1u);
  const BatchRow& r = plan().rows[0];
  EXPECT_EQ(r.batchName, QString());
  EXPECT_EQ(r.qty, QStringLiteral("10"));
  EXPECT_EQ(r.amount, QStringLiteral("1500.00"));
  EXPECT_EQ(r.godownGuid, QStringLiteral("g-main"));
  EXPECT_FALSE(r.manualAmount);
  EXPECT_FALSE(plan().edited);
  // A starting row made by the editor counts as in sync although the plan carried no rows to
  // compare it with.
  EXPECT_TRUE(plan().inSync);
  // The server's value is never sent back as typed; without alternate units no alternate quantity goes.
  EXPECT_EQ(editor.report(), Json({{"item.0.batchAllocations", Json::array({{{"batch_name", ""}, {"godown_guid", "g-main"}, {"qty", "10"}}})}}));
  // A number from the reply reads as its usual text.
  EXPECT_EQ(text(Json(10)), QStringLiteral("10"));
  EXPECT_EQ(text(Json(2.5)), QStringLiteral("2.5"));
  // A null value reads as an empty string, not as the word "null".
  EXPECT_EQ(text(Json()), QString());
}

TEST_F(BatchEditorCases, ATypedQuantityWaitsForAMatchingReadingThenShowsTheServersValue) {
  editor.receive({planOf()});
  set(0, "qty", "4");
  // One edit gives one report at once; the pause before a check belongs to the screen state, not
  // to the editor.
  EXPECT_EQ(reports, 1);
  EXPECT_TRUE(plan().edited);
  EXPECT_FALSE(plan().inSync);
  EXPECT_EQ(last["item.0.batchAllocations"][0]["qty"], "4");
  // The amount is left out because 1500.00 came from the server for a quantity of 10. Sent back
  // with a quantity of 4, it would pass for a value the user typed.
  EXPECT_FALSE(last["item.0.batchAllocations"][0].contains("amount"));
  // The server wrote the quantity differently: the user's row stays, out of sync, its value as it was.
  editor.receive({planOf({{"rows", Json::array({row("", "4.000", "600.00")})}})});
  // Rows are compared as text, so "4.000" does not match the typed "4" though the numbers are
  // equal. Until they match, the 600.00 that came with the reading is not taken over either.
  EXPECT_FALSE(plan().inSync);
  EXPECT_EQ(plan().rows[0].qty, QStringLiteral("4"));
  EXPECT_EQ(plan().rows[0].amount, QStringLiteral("1500.00"));
  // Read as it stands: in sync, and the value is the server's.
  editor.receive({planOf({{"rows", Json::array({row("", "4", "600.00")})}, {"inputRows", Json::array({row("", "4", "")})}})});
  // The match is made on inputRows, the rows as they were sent, while the new amount comes from
  // rows. The empty amount in the input row agrees with a row whose value was not typed.
  EXPECT_TRUE(plan().inSync);
  EXPECT_EQ(plan().rows[0].amount, QStringLiteral("600.00"));
  EXPECT_EQ(reports, 1);  // a reading reports nothing
}

TEST_F(BatchEditorCases, ATypedValueIsManualAndNeverReplaced) {
  editor.receive({planOf()});
  set(0, "amount", "1200");
  EXPECT_TRUE(plan().rows[0].manualAmount);
  // Once typed, the amount does go into the report, unlike the server's value.
  EXPECT_EQ(last["item.0.batchAllocations"][0]["amount"], "1200");
  Json typed = row("", "10", "1200");
  editor.receive({planOf({{"rows", Json::array({row("", "10", "1500.00")})}, {"inputRows", Json::array({typed})}})});
  // The input row says 1200 and the computed row 1500.00. The input row decides the match, so the
  // plan is in sync, and the manual mark keeps 1200 from being replaced.
  EXPECT_TRUE(plan().inSync);
  EXPECT_EQ(plan().rows[0].amount, QStringLiteral("1200"));
  // Emptied, it stays manual and sends an empty value.
  set(0, "amount", "");
  // The manual mark records that the user touched the field, not that it holds text. If it were
  // dropped here, the next matching reading would fill the field the user had just cleared.
  EXPECT_TRUE(plan().rows[0].manualAmount);
  EXPECT_EQ(last["item.0.batchAllocations"][0]["amount"], "");
  // A typed value in the input row comes back typed.
  BatchAllocations other;
  // A new editor has no memory of typing, so it must learn it from the reading: the input row's
  // 1400 marks the row manual and wins over the computed 1500.00.
  other.receive({planOf({{"rows", Json::array({row("A1", "10", "1500.00")})}, {"inputRows", Json::array({row("A1", "10", "1400")})}})});
  EXPECT_TRUE(other.plans()[0].rows[0].manualAmount);
  EXPECT_EQ(other.plans()[0].rows[0].amount, QStringLiteral("1400"));
}

TEST_F(BatchEditorCases, AFocusedValueIsLeftAloneUntilItsBlur) {
  editor.receive({planOf()});
  set(0, "qty", "4");
  // Focus is held for one field of one row, so the quantity can still be matched while the amount
  // is being worked on.
  editor.setFocus(QStringLiteral("item.0.batchAllocations"), key(0), QStringLiteral("amount"), true);
  editor.receive({planOf({{"rows", Json::array({row("", "4", "600.00")})}})});
  // This reading has no inputRows, so the match falls back to rows, where "4" equals the typed
  // quantity.
  EXPECT_TRUE(plan().inSync);
  EXPECT_EQ(plan().rows[0].amount, QStringLiteral("1500.00"));
  // The value held back is applied on blur, with no further reading needed.
  editor.setFocus(QStringLiteral("item.0.batchAllocations"), key(0), QStringLiteral("amount"), false);
  EXPECT_EQ(plan().rows[0].amount, QStringLiteral("600.00"));
}

TEST_F(BatchEditorCases, ReadingsRebuildOnlyUntouchedPlans) {
  Json second = planOf({{"answerId", "item.1.batchAllocations"}, {"stockGuid", "s-ghee"}});
  editor.receive({planOf(), second});
  set(0, "qty", "4");
  // Keys are not reused, so an unchanged key proves the row itself was kept and not rebuilt with
  // the same content.
  const int kept = key(0);
  Json secondRows = second;
  secondRows["rows"] = Json::array({row("G1", "6", "900.00"), row("G2", "4", "600.00")});
  Json firstRows = planOf({{"rows", Json::array({row("", "4.0", "600.00")})}});
  editor.receive({firstRows, secondRows});
  // The edited plan keeps its row; the untouched one takes the server's two.
  EXPECT_EQ(key(0), kept);
  // "4.0" against the typed "4" is again a mismatch in text, so this plan waits while the other
  // one in the same reading is rebuilt.
  EXPECT_FALSE(plan().inSync);
  ASSERT_EQ(plan("item.1.batchAllocations").rows.size(), 2u);
  EXPECT_EQ(plan("item.1.batchAllocations").rows[1].batchName, QStringLiteral("G2"));
  EXPECT_TRUE(plan("item.1.batchAllocations").inSync);
  // A reading without either: the edited one stays and is still reported, the untouched one goes.
  editor.receive({});
  ASSERT_EQ(editor.plans().size(), 1u);
  EXPECT_EQ(editor.plans()[0].id(), QStringLiteral("item.0.batchAllocations"));
  // Another item on the same line starts afresh.
  editor.receive({planOf({{"stockGuid", "s-salt"}, {"totalQty", "3"}})});
  // The answer id is the same, but stockGuid is now s-salt. Edited rows are kept only for the same
  // stock item; otherwise a split of one item's quantity would be carried over to another's.
  ASSERT_EQ(plan().rows.size(), 1u);
  EXPECT_NE(key(0), kept);
  EXPECT_EQ(plan().rows[0].qty, QStringLiteral("3"));
  EXPECT_FALSE(plan().edited);
}

TEST_F(BatchEditorCases, RowsKeepTheirOwnFieldsAndTheLastRemovedReportsAnEmptyList) {
  editor.receive({planOf({{"rows", Json::array({row("A1", "3", "450.00"), row("A2", "7", "1050.00")})}})});
  const int second = key(1);
  editor.removeRow(QStringLiteral("item.0.batchAllocations"), key(0));
  ASSERT_EQ(plan().rows.size(), 1u);
  EXPECT_EQ(key(0), second);
  EXPECT_EQ(plan().rows[0].batchName, QStringLiteral("A2"));
  EXPECT_EQ(plan().rows[0].qty, QStringLiteral("7"));
  editor.removeRow(QStringLiteral("item.0.batchAllocations"), second);
  // The plan's id stays in the report with an empty list, so removing the last row is still sent
  // as an answer and does not look like a plan left alone.
  EXPECT_EQ(last, Json({{"item.0.batchAllocations", Json::array()}}));
  // A new row carries only the plan's godown.
  editor.addRow(QStringLiteral("item.0.batchAllocations"));
  // The quantity goes even when empty, but there is no amount key, since nothing was typed there.
  EXPECT_EQ(last["item.0.batchAllocations"][0], Json({{"batch_name", ""}, {"godown_guid", "g-main"}, {"qty", ""}}));
}

TEST_F(BatchEditorCases, ChoicesAlternateUnitsAndTheLock) {
  editor.receive({planOf({{"rows", Json::array({row("A1", "3", "450.00", "g-back")})}, {"remainingQty", "7"}})});
  // A batch used before sets only the name; the godown stays.
  editor.chooseHistory(QStringLiteral("item.0.batchAllocations"), key(0), QStringLiteral("B9"));
  EXPECT_EQ(plan().rows[0].batchName, QStringLiteral("B9"));
  EXPECT_EQ(plan().rows[0].godownGuid, QStringLiteral("g-back"));
  editor.chooseGodown(QStringLiteral("item.0.batchAllocations"), key(0), QStringLiteral("g-main"));
  EXPECT_EQ(last["item.0.batchAllocations"][0]["godown_guid"], "g-main");
  // With alternate units the drafts carry the alternate quantity, otherwise never.
  struct Case {
    Json extra;
    // Whether the reported row must have the alternate_qty key. Any of the three plan keys turns
    // it on, and a flag counts only as a true boolean: the text "yes" does not.
    bool alternate;
  } cases[] = {{Json::object(), false}, {{{"additionalUnit", "Box"}}, true}, {{{"requiresAlternateQty", true}}, true},
               {{{"needsAlternateQty", true}}, true}, {{{"needsAlternateQty", "yes"}}, false}};
  for (const Case& c : cases) {
    BatchAllocations e;
    Json sent;
    e.setOnChanged([&](const Json& r) { sent = r; });
    e.receive({planOf(c.extra)});
    // The alternate quantity is typed in each case, so only the plan's own keys decide whether it
    // is sent.
    e.setField(QStringLiteral("item.0.batchAllocations"), e.plans()[0].rows[0].key, QStringLiteral("alternate_qty"), QStringLiteral("2"));
    EXPECT_EQ(sent["item.0.batchAllocations"][0].contains("alternate_qty"), c.alternate) << c.extra.dump();
  }
  // Locked: nothing changes and nothing is reported.
  const int before = reports;
  editor.setLocked(true);
  set(0, "qty", "9");
  editor.addRow(QStringLiteral("item.0.batchAllocations"));
  editor.removeRow(QStringLiteral("item.0.batchAllocations"), key(0));
  EXPECT_EQ(reports, before);
  EXPECT_EQ(plan().rows.size(), 1u);
  // The quantity is still the 3 from the reading, so the locked edit was dropped and not merely
  // left unreported.
  EXPECT_EQ(plan().rows[0].qty, QStringLiteral("3"));
}

TEST_F(BatchEditorCases, UseRemainingFillsOnlyAnEmptyQuantityOfAPlanInSync) {
  editor.receive({planOf({{"rows", Json::array({row("A1", "3", "450.00"), row("A2", "", "")})}, {"remainingQty", "7"}})});
  // The row already has a quantity of 3, so nothing is filled and nothing is reported.
  editor.useRemaining(QStringLiteral("item.0.batchAllocations"), key(0));
  EXPECT_EQ(reports, 0);
  editor.useRemaining(QStringLiteral("item.0.batchAllocations"), key(1));
  // The 7 is the plan's remainingQty, which is what 10 leaves after the 3 in the first row.
  EXPECT_EQ(plan().rows[1].qty, QStringLiteral("7"));
  EXPECT_EQ(reports, 1);
  // Out of sync now: not again.
  set(1, "qty", "");
  // remainingQty belongs to the last reading, and the rows have been edited since. The now empty
  // quantity alone would allow filling, so it is the lost sync that stops it.
  editor.useRemaining(QStringLiteral("item.0.batchAllocations"), key(1));
  EXPECT_EQ(plan().rows[1].qty, QString());
}

// A sale asking the batch split of line 0; the plan's confirmation key follows the rows answered.
Json askingBatches(const Request& r, bool keyed = true, bool takesKey = true) {
  // The check comes first because the request is const, and indexing a missing key on a const Json
  // is not allowed. The conditional yields a temporary copy, which the reference keeps alive to
  // the end of the function.
  const Json& a = r.params.contains("answers") ? r.params["answers"] : Json::object();
  Json plan = planOf({{"confirmationAnswerId", "item.0.batchConfirmation"}, {"valid", true}});
  if (a.contains("item.0.batchAllocations")) {
    // An answer travels as Json text inside a string, so it is parsed back into rows. Echoing the
    // same rows as inputRows and rows lets the editor find its edit again and return to sync.
    plan["inputRows"] = Json::parse(a["item.0.batchAllocations"].get<std::string>());
    plan["rows"] = plan["inputRows"];
  }
  // The key is derived from the rows' text, so the same rows give the same key within a run; with
  // no rows it is taken from "[]". It is set before the plan is copied into the reply.
  if (keyed) plan["confirmationKey"] = "k-" + std::to_string(std::hash<std::string>()(plan.value("rows", Json::array()).dump()) % 1000);
  // Any confirmation answer turns the reply into "ready"; its value is not compared here. With
  // takesKey false the flow stays on the batch question, which lets a test go on after confirming.
  if (takesKey && a.contains("item.0.batchConfirmation")) return reply("ready", {{"kind", "Sales"}, {"postable", true}});
  Json out = reply("ask", {{"kind", "Sales"}, {"batchPlans", Json::array({plan})}});
  out["questions"] = Json::array({question("item.0.batchAllocations", "Which batches?")});
  return out;
}

// Works through the screen state and its batchEditor(); the inherited editor member is a separate
// one that the flow does not touch.
class BatchFlowCases : public BatchEditorCases {
 protected:
  // An ASSERT in a helper leaves only the helper, and the test goes on after it. A second call in
  // one test runs make() again and installs the new answer function.
  void open(std::function<Json(const Request&)> answer = [](const Request& r) { return askingBatches(r); }) {
    make();
    reading.answer = std::move(answer);
    ASSERT_TRUE(prepare(QStringLiteral("sold 10 tin oil to mehta @150")));
    settle();
    ASSERT_FALSE(VoucherPromptScreenState::stockBatchPlans(*state->understanding()).empty());
  }
  const PromptBarButton* button(const QString& key) {
    // The returned pointer refers to this one shared copy, so the next successful lookup
    // overwrites it. Use the result before looking up another button, and look up again after the
    // state changes.
    static PromptBarButton kept;
    for (const auto& b : state->barRow())
      if (b.key == key) return &(kept = b);
    return nullptr;
  }
  // The key is looked up on every call because a reading may have rebuilt the rows since the last
  // edit.
  void typeQty(const char* qty) {
    BatchAllocations& e = state->batchEditor();
    e.setField(QStringLiteral("item.0.batchAllocations"), e.plans().at(0).rows.at(0).key, QStringLiteral("qty"), QString::fromLatin1(qty));
  }
  // Waits out the pause after an edit, then the check itself. 160 ms is enough for the pause to
  // end, while the 100 ms used between two edits is not.
  void checked() {
    pass(160ms);
    ASSERT_TRUE(waitUntil([&] { return !state->batchChecking() && !state->busy(); }));
  }
};

TEST_F(BatchFlowCases, TheFlowAppliesToALinesBatchQuestion) {
  struct Case {
    const char* what;
    Json reading;
    size_t plans;
  };
  // Builds an "ask" reading whose question id varies independently of the plans it carries. The
  // first case asks for item.2 with a plan for item.0 and still counts one plan, so it is the form
  // of the question's id that decides.
  const auto asking = [](const char* id, Json extra) {
    Json r = reply("ask", extra);
    r["questions"] = Json::array({question(id, "Which batches?")});
    return r;
  };
  Json sale = {{"kind", "Sales"}, {"batchPlans", Json::array({planOf()})}};
  // In a linked pair the plans sit inside the first entry and not at the top level, and the
  // question's id carries the prefix "then.".
  Json pair = {{"kind", "Sales"}, {"linkedAs", "sale_then_receipt"},
               {"entries", Json::array({{{"kind", "Sales"}, {"batchPlans", Json::array({planOf(), planOf()})}}, {{"kind", "Receipt"}}})}};
  const Case cases[] = {
      {"item.2", asking("item.2.batchAllocations", sale), 1},
      {"then.item.0 on a pair", asking("then.item.0.batchAllocations", pair), 2},
      {"a longer id", asking("item.0.batchAllocationsMore", sale), 0},
      {"another question", asking("item.0.rate", sale), 0},
      {"a plan that is not a map skipped", asking("item.0.batchAllocations", {{"kind", "Sales"}, {"batchPlans", Json::array({planOf(), 5})}}), 1},
      {"plans not a list", asking("item.0.batchAllocations", {{"kind", "Sales"}, {"batchPlans", planOf()}}), 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(VoucherPromptScreenState::stockBatchPlans(VoucherUnderstanding::fromJson(c.reading, kCompany)).size(), c.plans) << c.what;
  // The subject follows the line's quantity and amount.
  const auto subject = [&](Json plan) {
    Json r = asking("item.0.batchAllocations", {{"kind", "Sales"}, {"batchPlans", Json::array({plan})}});
    return VoucherPromptScreenState::stockBatchSubject(kCompany, VoucherUnderstanding::fromJson(r, kCompany));
  };
  // The rows are not part of the subject, so splitting a line differently leaves it the same; a
  // new total quantity or amount makes it another.
  EXPECT_EQ(subject(planOf()), subject(planOf({{"rows", Json::array({row("A", "1", "1")})}})));
  EXPECT_NE(subject(planOf()), subject(planOf({{"totalQty", "11"}})));
  EXPECT_NE(subject(planOf()), subject(planOf({{"totalAmount", "1600.00"}})));
}

TEST_F(BatchFlowCases, EditsArePausedMergedAndCheckedWithoutTheAi) {
  open();
  // The page's editor has the plan; "Back" shows even with nothing answered.
  ASSERT_EQ(state->batchEditor().plans().size(), 1u);
  ASSERT_TRUE(button(QStringLiteral("voucher.questionBack")));
  const size_t before = reading.reads().size();
  typeQty("4");
  pass(100ms);
  typeQty("6");
  // Checking begins with the edit and not with the request, so "Continue" is already off during
  // the pause.
  EXPECT_TRUE(state->batchChecking());
  EXPECT_EQ(button(QStringLiteral("voucher.continue"))->label, QStringLiteral("Checking batches"));
  EXPECT_FALSE(button(QStringLiteral("voucher.continue"))->enabled);
  checked();
  // The second edit came 100 ms after the first and restarted the pause, so the two share one
  // request, which carries the 6.
  ASSERT_EQ(reading.reads().size(), before + 1);
  const Json sent = reading.reads().back().params;
  EXPECT_EQ(sent["allowAi"], false);
  EXPECT_EQ(Json::parse(sent["answers"]["item.0.batchAllocations"].get<std::string>())[0]["qty"], "6");
  // The reply is the new reading; the editor's row now matches it.
  EXPECT_TRUE(state->batchEditor().plans()[0].inSync);
  EXPECT_TRUE(button(QStringLiteral("voucher.continue"))->enabled);
}

TEST_F(BatchFlowCases, LateRepliesAreDropped) {
  open();
  // A reply after a newer edit.
  reading.held = true;
  typeQty("4");
  pass(160ms);
  // Taken after the pause, so the count already includes the held request for 4.
  const size_t sent = reading.reads().size();
  typeQty("5");
  reading.release();
  // Lets the released reply for 4 arrive before the next check. The state must still be checking
  // afterwards, since the newer 5 has not been read.
  QCoreApplication::processEvents();
  EXPECT_TRUE(state->batchChecking());
  checked();
  EXPECT_EQ(reading.reads().size(), sent + 1);
  EXPECT_EQ(state->batchEditor().plans()[0].rows[0].qty, QStringLiteral("5"));
}

TEST_F(BatchFlowCases, ContinueWaitsForEveryKeyAndKeepsTheRows) {
  // Every plan valid but none confirmed: "Continue" stays off, and tapping it sends nothing.
  open([](const Request& r) { return askingBatches(r, false); });
  const auto* go = button(QStringLiteral("voucher.continue"));
  ASSERT_TRUE(go);
  // The plan says valid but has no confirmationKey, and without a key there is nothing to confirm
  // it with.
  EXPECT_FALSE(go->enabled);
  const size_t before = reading.reads().size();
  state->tapBar(QStringLiteral("voucher.continue"));
  settle();
  EXPECT_EQ(reading.reads().size(), before);

  // Confirmed: a plan never edited is answered with its input rows (or its rows), with the key.
  open();
  ASSERT_TRUE(button(QStringLiteral("voucher.continue"))->enabled);
  // Copied before the tap, because the confirmed reply replaces the understanding.
  const Json plan = VoucherPromptScreenState::stockBatchPlans(*state->understanding()).front();
  state->tapBar(QStringLiteral("voucher.continue"));
  ASSERT_TRUE(waitUntil([&] { return !state->busy(); }));
  const Json sent = reading.reads().back().params["answers"];
  // The opening plan has neither rows nor inputRows, so the expected answer is an empty list. The
  // row the editor made from the whole line is not sent, as the user never edited it.
  EXPECT_EQ(Json::parse(sent["item.0.batchAllocations"].get<std::string>()), plan.value("rows", Json::array()));
  EXPECT_EQ(sent["item.0.batchConfirmation"], plan["confirmationKey"]);
  EXPECT_EQ(state->understanding()->status(), QStringLiteral("ready"));
}

TEST_F(BatchFlowCases, AFailedConfirmationOffersRetry) {
  bool fail = false;
  open([&](const Request& r) {
    if (fail) throw std::runtime_error("down");
    // takesKey is false, so the confirmed answer is met with the batch question again and the page
    // stays open for the edit at the end.
    return askingBatches(r, true, false);
  });
  typeQty("8");
  checked();
  ASSERT_TRUE(button(QStringLiteral("voucher.continue"))->enabled);
  // Set only after the edit has been checked, so it is the confirmation that fails and not the
  // check before it.
  fail = true;
  settle();
  state->tapBar(QStringLiteral("voucher.continue"));
  ASSERT_TRUE(waitUntil([&] { return !state->busy(); }));
  ASSERT_TRUE(state->batchError());
  ASSERT_TRUE(button(QStringLiteral("stockBatches.retry")));
  // Retry takes the place of "Continue" while the error stands.
  EXPECT_FALSE(button(QStringLiteral("voucher.continue")));
  // The edited rows and the confirmation stay among the answers; Retry checks them again and clears the error.
  fail = false;
  const size_t before = reading.reads().size();
  settle();
  state->tapBar(QStringLiteral("stockBatches.retry"));
  ASSERT_TRUE(waitUntil([&] { return reading.reads().size() == before + 1 && !state->batchChecking(); }));
  EXPECT_FALSE(state->batchError());
  const Json retried = reading.reads().back().params["answers"];
  EXPECT_EQ(Json::parse(retried["item.0.batchAllocations"].get<std::string>())[0]["qty"], "8");
  EXPECT_TRUE(retried.contains("item.0.batchConfirmation"));
  ASSERT_TRUE(button(QStringLiteral("voucher.continue")));
  // An edit takes the confirmation away again.
  typeQty("9");
  checked();
  // The key was given for a quantity of 8 and the rows now say 9, so keeping it would confirm rows
  // the key was not made for.
  EXPECT_FALSE(reading.reads().back().params["answers"].contains("item.0.batchConfirmation"));
}

TEST_F(BatchFlowCases, TheSummaryShowsOnlyAConfirmedLine) {
  Json plan = planOf({{"itemIndex", 0}, {"confirmationAnswerId", "item.0.batchConfirmation"}, {"additionalUnit", "Box"},
                      {"godownOptions", Json::array({{{"value", "g-main"}, {"label", "Main Godown"}}})},
                      {"rows", Json::array({row("OLD", "10", "1500.00")})}});
  const auto summary = [](const Json& p, int line = 0) {
    return VoucherPromptScreenState::stockBatchSummary(
        VoucherUnderstanding::fromJson(reply("ready", {{"kind", "Sales"}, {"batchPlans", Json::array({p})}}), kCompany), line);
  };
  // The plan has rows but is not marked confirmed, so nothing is shown yet.
  EXPECT_TRUE(summary(plan).empty());
  plan["confirmed"] = true;
  Json second = row("B2", "4", "600.00", "g-elsewhere");
  second["alternate_qty"] = "1";
  plan["allocations"] = Json::array({row("B1", "6", "900.00"), second});
  const auto lines = summary(plan);
  // Both lines come from allocations; the plan's row "OLD" is not shown once allocations are
  // there.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].batch, QStringLiteral("B1"));
  EXPECT_EQ(lines[0].line, QStringLiteral("6 Nos · ₹900.00"));
  EXPECT_EQ(lines[0].godown, QStringLiteral("Main Godown"));
  // The alternate quantity stands between quantity and amount with its own unit, and is left out
  // when empty, as in the first line.
  EXPECT_EQ(lines[1].line, QStringLiteral("4 Nos · 1 Box · ₹600.00"));
  // g-elsewhere is not among the godownOptions, so the name stays empty and the raw id is not
  // shown.
  EXPECT_EQ(lines[1].godown, QString());
  EXPECT_TRUE(summary(plan, 1).empty());
  QString confirm;
  VoucherPromptScreenState::stockBatchSummary(
      VoucherUnderstanding::fromJson(reply("ready", {{"kind", "Sales"}, {"batchPlans", Json::array({plan})}}), kCompany), 0, &confirm);
  EXPECT_EQ(confirm, QStringLiteral("item.0.batchConfirmation"));
}

}  // namespace batch_cases
