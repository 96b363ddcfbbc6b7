// Setting a receipt against the party's bills over a scripted reading: when the flow applies, how edits
// are paused, merged and checked, which late replies are dropped, and the bar it shows.
#include "screens/mobile/voucher_prompt/prompt_bill_settlement.h"
#include "tests/voucher_prompt_screen/prompt_fixture.h"

#include "core/errors.h"
#include "core/json.h"

namespace settlement_cases {

using namespace prompt_fixture;

// Bill 7 takes its whole 3000, and bill 9 takes 1000 of 1500 and keeps 500 due, so 4000 is
// allocated and 1000 of the default amount is on account. These figures stay fixed whatever amount
// is passed, so tests that vary the amount look at the amount and not at the split.
Json planOf(const char* amount = "5000", bool valid = true) {
  return {{"amount", amount},
          {"mode", "auto"},
          {"valid", valid},
          {"errors", valid ? Json::array() : Json::array({"Bill 7 has only ₹1,000.00 open."})},
          {"allocated", "4000"},
          {"onAccount", "1000"},
          {"reason", "Oldest bills first."},
          {"rows", Json::array({{{"name", "7"}, {"date", "2025-04-01"}, {"amount", "3000"}, {"balance", "3000"},
                                 {"selected", true}, {"stillDue", "0"}},
                                {{"name", "9"}, {"date", "2025-04-20"}, {"amount", "1000"}, {"balance", "1500"},
                                 {"selected", true}, {"stillDue", "500"}}})}};
}

// The voucher's amount follows the plan's when there is one, as a reply after an edited amount
// would. Anything that is no object or has no amount falls back to 5000, which lets a test pass in
// a malformed plan.
Json receipt(Json plan, const char* party = "l-mehta") {
  return {{"kind", "Receipt"},
          {"amount", plan.is_object() && plan.contains("amount") ? plan["amount"] : Json("5000")},
          {"party", {{"guid", party}, {"name", "Mehta Stores"}}},
          {"cashBank", {{"guid", "l-bank"}, {"name", "City Bank"}}},
          {"billSettlement", plan}};
}

// "Settle" is the answer the bar's "Continue" gives to this question, and "On Account" is the one
// that leaves the bills alone.
Json billQuestion() {
  return question("bill", "Which bills does it settle?",
                  Json::array({option("Settle", "Settle bills"), option("On Account", "No bill")}));
}

// A receipt asking the "bill" question, its plan made for the amount answered (or 5000).
Json askingBill(const Request& r) {
  // The first reading may carry no answers at all, so an empty object stands in. The draft travels
  // as JSON text inside an answer, hence the parse to get the mode the reply echoes.
  const Json& a = r.params.contains("answers") ? r.params["answers"] : Json::object();
  const std::string amount = a.contains("amount") ? a["amount"].get<std::string>() : "5000";
  Json plan = planOf(amount.c_str());
  if (a.contains("bill.settlement")) plan["mode"] = Json::parse(a["bill.settlement"].get<std::string>())["mode"];
  Json out = reply("ask", receipt(plan));
  out["questions"] = Json::array({billQuestion()});
  return out;
}

// Ties the scripted server (reading) to the screen's state. A test sets reading.answer, edits
// through state, lets the pause run out with pass(), and then looks at both the requests recorded
// and what the state kept.
class SettlementFlowCases : public PromptState {
 protected:
  VoucherUnderstanding readingOf(const Json& r) { return VoucherUnderstanding::fromJson(r, kCompany); }
  // The script has to be in place before prepare(), which reads the line. An ASSERT that fails in
  // here leaves this helper but not the calling test.
  void openPlan() {
    make();
    reading.answer = askingBill;
    ASSERT_TRUE(prepare(QStringLiteral("received 5000 from mehta into city bank")));
    settle();
    ASSERT_TRUE(state->understanding() && VoucherPromptScreenState::billPlan(*state->understanding()));
  }
  // Gives a pointer to a kept copy, so it outlives the bar's row, but the next successful lookup
  // overwrites it: use one result before asking for another. Null means the bar has no such
  // button.
  const PromptBarButton* button(const QString& key) {
    static PromptBarButton kept;
    for (const auto& b : state->barRow())
      if (b.key == key) return &(kept = b);
    return nullptr;
  }
  // Unpacks the draft from the text it was sent as. The prefix is empty for a single voucher and
  // "then." for the second of a pair.
  Json sentDraft(const Request& r, const QString& prefix = {}) {
    return Json::parse(r.params["answers"][(prefix + "bill.settlement").toStdString()].get<std::string>());
  }
};

TEST_F(SettlementFlowCases, TheFlowAppliesOnlyWithRowsAndATextAmount) {
  struct Case {
    const char* what;
    Json plan;
    bool applies;
  };
  // Each variant breaks one condition and leaves the rest of the plan whole, so a wrong result
  // points at that condition. An amount sent as a number does not count, even though its value is
  // the same.
  Json noRows = planOf();
  noRows["rows"] = Json::array();
  Json numberAmount = planOf();
  numberAmount["amount"] = 5000;
  Json noAmount = planOf();
  noAmount.erase("amount");
  const Case cases[] = {{"a plan", planOf(), true},
                        {"empty rows", noRows, false},
                        {"a number amount", numberAmount, false},
                        {"no amount", noAmount, false},
                        {"not a map", Json("plan"), false}};
  for (const Case& c : cases) {
    Json r = reply("ask", receipt(c.plan));
    r["questions"] = Json::array({billQuestion()});
    EXPECT_EQ(VoucherPromptScreenState::billPlan(readingOf(r)).has_value(), c.applies) << c.what;
  }
  // Another open question never shows the settlement.
  Json other = reply("ask", receipt(planOf()));
  other["questions"] = Json::array({question("cashBank", "Into which account?")});
  EXPECT_FALSE(VoucherPromptScreenState::billPlan(readingOf(other)));

  // With no plan the question view shows as before.
  make();
  reading.answer = [&](const Request&) {
    Json r = reply("ask", receipt(noRows));
    r["questions"] = Json::array({billQuestion()});
    return r;
  };
  ASSERT_TRUE(prepare(QStringLiteral("received 5000 from mehta")));
  // Without a usable plan the question must still be answerable, so the ordinary question view
  // takes over and the bar shows no total for bills.
  EXPECT_TRUE(state->questionView()->shown());
  EXPECT_TRUE(state->barToBills().isEmpty());
}

TEST_F(SettlementFlowCases, TheSecondVoucherOfAPairIsSettledUnderThen) {
  make();
  // The sale comes first and the receipt second, and only the receipt carries a plan. Its amount
  // is taken from "then.amount", so the test can see that the edit reached the second voucher.
  const auto pair = [](const Request& r) {
    const Json& a = r.params.contains("answers") ? r.params["answers"] : Json::object();
    Json sale = readySale();
    sale.erase("companyGuid");
    Json pay = receipt(planOf(a.contains("then.amount") ? a["then.amount"].get<std::string>().c_str() : "2360"));
    Json out = reply("ask", {{"kind", "Sales"}, {"linkedAs", "sale_then_receipt"}, {"entries", Json::array({sale, pay})}});
    Json q = billQuestion();
    // The prefix on the question's id is what ties it to the second voucher; the answers about the
    // settlement must go back under the same prefix.
    q["id"] = "then.bill";
    out["questions"] = Json::array({q});
    return out;
  };
  reading.answer = pair;
  ASSERT_TRUE(prepare(QStringLiteral("sold 20 tin oil to mehta @100 received in bank")));
  settle();
  const VoucherUnderstanding u = *state->understanding();
  EXPECT_EQ(VoucherPromptScreenState::billAnswerPrefix(u), QStringLiteral("then."));
  EXPECT_EQ(VoucherPromptScreenState::billSettlementEntry(u).kind(), QStringLiteral("Receipt"));
  ASSERT_TRUE(VoucherPromptScreenState::billPlan(u));

  // Counting the requests before an edit lets the test prove that exactly one check went out for
  // it.
  const size_t before = reading.reads().size();
  state->changeBillDraft(Json{{"mode", "auto"}}, QStringLiteral("2000"));
  pass(150ms);
  ASSERT_TRUE(waitUntil([&] { return !state->billChecking(); }));
  ASSERT_EQ(reading.reads().size(), before + 1);
  const Request sent = reading.reads().back();
  EXPECT_EQ(sent.params["answers"]["then.amount"], "2000");
  EXPECT_EQ(sentDraft(sent, "then.")["mode"], "auto");
  // A bare "amount" would be an answer about the first voucher, the sale, so it must not be sent.
  EXPECT_FALSE(sent.params["answers"].contains("amount"));
  EXPECT_EQ(sent.params["allowAi"], false);
  // The contexts are the settled voucher's (the receipt), not the sale's.
  const VoucherUnderstanding settled = VoucherPromptScreenState::billSettlementEntry(*state->understanding());
  EXPECT_EQ(state->contexts().value("then.amount"), state->contextFor("amount", settled));
  EXPECT_EQ(state->answers().value("then.amount"), QStringLiteral("2000"));

  settle();
  state->tapBar(QStringLiteral("voucher.continue"));
  ASSERT_TRUE(waitUntil([&] { return !state->busy(); }));
  // "Continue" has to answer the prefixed id as well; under a plain "bill" the second voucher's
  // question would stay open.
  EXPECT_EQ(reading.reads().back().params["answers"]["then.bill"], "Settle");
}

TEST_F(SettlementFlowCases, OnlyRupeesAndPaiseAreChecked) {
  openPlan();
  struct Case {
    const char* amount;
    bool sent;
  };
  // Whole rupees or up to two decimals pass. A third decimal, a space, a sign, an empty text and a
  // comma are refused here; the editor takes commas out before it hands an amount over.
  const Case cases[] = {{"1234.5", true}, {"1234.50", true}, {"1234", true}, {"1234.505", false},
                        {"12 345", false}, {"", false},      {"-5", false},  {"1,234", false}};
  for (const Case& c : cases) {
    const size_t before = reading.reads().size();
    state->changeBillDraft(Json{{"mode", "auto"}}, QString::fromUtf8(c.amount));
    // A refusal shows at once, without waiting for the pause, and the typed amount is kept as it
    // was so the user can put it right.
    if (!c.sent) {
      EXPECT_FALSE(state->billChecking()) << c.amount;
      EXPECT_EQ(state->billError(), QStringLiteral("Enter the payment or receipt amount in rupees and paise.")) << c.amount;
      ASSERT_TRUE(state->billDraftFor());
      EXPECT_EQ(*state->billDraftFor(), QString::fromUtf8(c.amount));
      // The kept draft is offered again; resending it fails the same way without a request.
      ASSERT_TRUE(button("settlement.retry")) << c.amount;
      state->tapBar(QStringLiteral("settlement.retry"));
      EXPECT_EQ(state->billError(), QStringLiteral("Enter the payment or receipt amount in rupees and paise."));
    }
    // The pause is run out for refused amounts too, so that a request sent by mistake would have
    // gone out before the count is compared.
    pass(150ms);
    waitUntil([&] { return !state->billChecking(); }, 2000);
    EXPECT_EQ(reading.reads().size(), before + (c.sent ? 1 : 0)) << c.amount;
    if (c.sent) {
      EXPECT_EQ(reading.reads().back().params["answers"]["amount"], c.amount);
      EXPECT_FALSE(state->billError()) << c.amount;
    }
  }
}

TEST_F(SettlementFlowCases, ABurstOfEditsSendsOneCheckWithTheLastDraft) {
  openPlan();
  const size_t before = reading.reads().size();
  // The edits come at 0 and 100 ms. At 200 ms the first one's pause would have run out, yet
  // nothing has been sent; at 250 ms, which is 150 after the second edit, one check goes out with
  // the second draft.
  state->changeBillDraft(Json{{"mode", "manual"}, {"selected", {"7"}}, {"amounts", Json::object()}}, QStringLiteral("5000"));
  // A check counts as pending from the edit itself, through the pause, so "Continue" is off before
  // any request exists and cannot settle figures that are about to change.
  EXPECT_TRUE(state->billChecking());
  ASSERT_TRUE(button("voucher.continue"));
  EXPECT_EQ(button("voucher.continue")->label, QStringLiteral("Updating amounts"));
  EXPECT_FALSE(button("voucher.continue")->enabled);
  pass(100ms);
  state->changeBillDraft(Json{{"mode", "manual"}, {"selected", {"7", "9"}}, {"amounts", {{"9", "500"}}}}, QStringLiteral("4000"));
  pass(100ms);
  EXPECT_EQ(reading.reads().size(), before);  // the first pause was cut short by the second edit
  pass(50ms);
  ASSERT_TRUE(waitUntil([&] { return !state->billChecking(); }));
  ASSERT_EQ(reading.reads().size(), before + 1);
  const Json draft = sentDraft(reading.reads().back());
  EXPECT_EQ(draft["selected"], Json::array({"7", "9"}));
  EXPECT_EQ(draft["amounts"]["9"], "500");
  // The edited amount becomes an answer once its reply is in, and the understanding then shows the
  // same figure.
  EXPECT_EQ(state->answers().value("amount"), QStringLiteral("4000"));
  EXPECT_EQ(*state->understanding()->amount(), QStringLiteral("4000"));
  EXPECT_TRUE(button("voucher.continue")->enabled);
}

TEST_F(SettlementFlowCases, LateRepliesAndFailuresChangeNothing) {
  openPlan();
  // A reply that comes back after a newer edit is dropped; the newer one decides.
  reading.held = true;
  state->changeBillDraft(Json{{"mode", "auto"}}, QStringLiteral("3000"));
  pass(150ms);
  // The 3000 request has to be on its way before the next edit, otherwise the two would be merged
  // and no late reply would exist.
  ASSERT_TRUE(waitUntil([&] { return reading.reads().back().params["answers"].contains("amount"); }));
  state->changeBillDraft(Json{{"mode", "auto"}}, QStringLiteral("3100"));
  reading.release();
  QCoreApplication::processEvents();
  EXPECT_NE(state->answers().value("amount"), QStringLiteral("3000"));
  // The dropped reply must not clear the pending mark, because the check for 3100 is still waiting
  // out its pause.
  EXPECT_TRUE(state->billChecking());
  pass(150ms);
  ASSERT_TRUE(waitUntil([&] { return !state->billChecking(); }));
  EXPECT_EQ(state->answers().value("amount"), QStringLiteral("3100"));

  // A failure after a newer edit shows no error line.
  reading.held = true;
  // Fails for 3200 alone, so the 3300 check that follows can succeed under the same script.
  reading.answer = [](const Request& r) -> Json {
    if (r.params["answers"]["amount"] == "3200") throw TransportError(TransportError::Kind::ConnectionRefused, QStringLiteral("offline"));
    return askingBill(r);
  };
  state->changeBillDraft(Json{{"mode", "auto"}}, QStringLiteral("3200"));
  pass(150ms);
  // Counted after the 3200 request has gone out. The later wait asks for more than this, so it
  // cannot pass before the 3300 request exists.
  const size_t sent = reading.reads().size();
  ASSERT_EQ(reading.reads().back().params["answers"]["amount"], "3200");
  state->changeBillDraft(Json{{"mode", "auto"}}, QStringLiteral("3300"));
  // Holding is switched off before the release, so the 3200 failure comes in now and the next
  // request is answered without a second release.
  reading.held = false;
  reading.release();
  QCoreApplication::processEvents();
  EXPECT_FALSE(state->billError());
  pass(150ms);
  ASSERT_TRUE(waitUntil([&] { return !state->billChecking() && reading.reads().size() > sent; }));
  EXPECT_EQ(state->answers().value("amount"), QStringLiteral("3300"));

  // A reply for a line that changed meanwhile is dropped too.
  reading.held = true;
  state->changeBillDraft(Json{{"mode", "auto"}}, QStringLiteral("3400"));
  pass(150ms);
  state->setWords(QStringLiteral("received 3400 from mehta"));
  reading.release();
  QCoreApplication::processEvents();
  QCoreApplication::processEvents();
  // The line was changed while 3400 was being checked, so the reply belongs to words that are
  // gone. The last accepted amount, 3300, stays.
  EXPECT_EQ(state->answers().value("amount"), QStringLiteral("3300"));
}

TEST_F(SettlementFlowCases, AFailedCheckKeepsTheDraftForRetry) {
  openPlan();
  // A copy of the understanding from before the edit, to show that a failed check leaves the
  // voucher's amount as it was.
  const VoucherUnderstanding before = *state->understanding();
  reading.answer = [](const Request&) -> Json { throw TransportError(TransportError::Kind::ConnectionRefused, QStringLiteral("offline")); };
  const Json draft{{"mode", "manual"}, {"selected", {"9"}}, {"amounts", {{"9", "700"}}}};
  state->changeBillDraft(draft, QStringLiteral("4500"));
  pass(150ms);
  ASSERT_TRUE(waitUntil([&] { return !state->billChecking(); }));
  // The failure goes to billError, while the answers and the understanding still hold the last
  // good reading. The draft is kept apart from both, which is what makes a retry possible.
  EXPECT_EQ(state->billError(), QStringLiteral("Your changes are kept. Tap Retry to check the bill amounts."));
  EXPECT_FALSE(state->answers().contains("amount"));
  EXPECT_EQ(state->understanding()->amount(), before.amount());
  // Retry takes the place of "Continue", so the user cannot go on with figures that were not
  // checked.
  EXPECT_FALSE(button("voucher.continue"));
  ASSERT_TRUE(button("settlement.retry"));

  reading.answer = askingBill;
  const size_t sent = reading.reads().size();
  state->tapBar(QStringLiteral("settlement.retry"));
  pass(150ms);
  ASSERT_TRUE(waitUntil([&] { return !state->billChecking(); }));
  ASSERT_EQ(reading.reads().size(), sent + 1);
  // The retry sends the very draft that failed, picks and typed amounts included, together with
  // the amount typed then.
  EXPECT_EQ(sentDraft(reading.reads().back()), draft);
  EXPECT_EQ(reading.reads().back().params["answers"]["amount"], "4500");
  EXPECT_FALSE(state->billError());
  EXPECT_TRUE(button("voucher.continue"));
}

TEST_F(SettlementFlowCases, ACheckAfterSettleTakesTheAnswerBack) {
  make();
  // The reading asks again after "Settle" (a later question kept it open): the stored answer is dropped by
  // the next check so the question stays open until the user continues.
  reading.answer = askingBill;
  ASSERT_TRUE(prepare(QStringLiteral("received 5000 from mehta")));
  settle();
  state->tapBar(QStringLiteral("voucher.continue"));
  ASSERT_TRUE(waitUntil([&] { return !state->busy(); }));
  // The script asks the question again whatever it is answered, so the stored "Settle" and the
  // open question stand side by side here.
  ASSERT_EQ(state->answers().value("bill"), QStringLiteral("Settle"));
  settle();
  state->changeBillDraft(Json{{"mode", "auto"}}, QStringLiteral("5000"));
  pass(150ms);
  ASSERT_TRUE(waitUntil([&] { return !state->billChecking(); }));
  // The answer must be gone from the request as well as from the state: a check that still carried
  // "Settle" would count the bills as settled while the user is editing them.
  EXPECT_FALSE(reading.reads().back().params["answers"].contains("bill"));
  EXPECT_FALSE(state->answers().contains("bill"));
}

TEST_F(SettlementFlowCases, TheBarShowsTotalsErrorsAndGuardsContinue) {
  openPlan();
  // Both figures come from the plan's allocated and onAccount, not from adding up rows.
  EXPECT_EQ(state->barToBills(), QStringLiteral("₹4,000.00"));
  EXPECT_EQ(state->barOnAccount(), QStringLiteral("₹1,000.00"));
  EXPECT_TRUE(state->barSettleError().isEmpty());
  // Nothing answered and nothing to undo: no "Back".
  EXPECT_FALSE(button("voucher.questionBack"));
  ASSERT_TRUE(button("voucher.continue"));
  EXPECT_TRUE(button("voucher.continue")->enabled);

  // A plan the server does not accept: its first error, "Continue" off.
  reading.answer = [](const Request& r) {
    Json out = askingBill(r);
    out["billSettlement"] = planOf("5000", false);
    out["questions"] = Json::array({billQuestion()});
    // The voucher's fields stand at the top level of the reply, so the refused plan is laid over
    // what askingBill put there, field by field.
    Json rec = receipt(planOf("5000", false));
    for (auto it = rec.begin(); it != rec.end(); ++it) out[it.key()] = it.value();
    return out;
  };
  state->changeBillDraft(Json{{"mode", "auto"}}, QStringLiteral("5000"));
  pass(150ms);
  ASSERT_TRUE(waitUntil([&] { return !state->billChecking(); }));
  EXPECT_EQ(state->barSettleError(), QStringLiteral("Bill 7 has only ₹1,000.00 open."));
  // For a plan that came back refused the button stays and is off. That differs from a check that
  // failed, where the button is gone and Retry is shown.
  EXPECT_FALSE(button("voucher.continue")->enabled);

  // Valid again, but a reading in flight keeps "Continue" off.
  reading.answer = askingBill;
  reading.held = true;
  state->tapBar(QStringLiteral("voucher.continue"));  // disabled: nothing happens
  state->answer(QStringLiteral("bill"), QStringLiteral("Settle"), false);
  QCoreApplication::processEvents();
  ASSERT_TRUE(state->busy());
  state->refresh();
  // While a reading runs the bar may leave the button out altogether; if it is there, it must be
  // off.
  if (const auto* c = button("voucher.continue")) EXPECT_FALSE(c->enabled);
  reading.release();
  ASSERT_TRUE(waitUntil([&] { return !state->busy(); }));
  // Answered once, "Back" is offered, and is off while a check is pending.
  settle();
  // "Back" comes with the first stored answer and stays on the bar during a check, but is off
  // until the check is done.
  ASSERT_TRUE(button("voucher.questionBack"));
  state->changeBillDraft(Json{{"mode", "auto"}}, QStringLiteral("5000"));
  EXPECT_FALSE(button("voucher.questionBack")->enabled);
  // Going back cancels the pending check.
  state->cancelBillEdits();
  // The pause is run past after the cancel, so a check that was only hidden would show itself
  // here.
  pass(150ms);
  EXPECT_FALSE(state->billChecking());
}

// The editor over the same scripted reading: its rows, search, picks and typed amounts, and what a new
// plan leaves alone.
class SettlementEditorCases : public SettlementFlowCases {
 protected:
  // The editor keeps no server of its own: its edits go through the state's bill draft, so the
  // pauses and the dropping of late replies tested above hold for it too.
  PromptBillSettlement* ed() { return state->settlement(); }
  // Lets the pause run out and the check come back.
  void checked() {
    pass(150ms);
    ASSERT_TRUE(waitUntil([&] { return !state->billChecking(); }));
  }
  // The names run from INV-101 and nothing is selected. The remainder keeps the day to one digit,
  // 1 to 9, so the dates stay well formed: the eighth bill falls on the 9th and the ninth on the
  // 1st again.
  static Json manyBills(int n) {
    Json plan = planOf();
    plan["rows"] = Json::array();
    for (int i = 1; i <= n; ++i)
      plan["rows"].push_back({{"name", "INV-" + std::to_string(100 + i)}, {"date", "2025-05-0" + std::to_string(1 + i % 9)},
                              {"amount", "0"}, {"balance", "1000"}, {"selected", false}, {"stillDue", "1000"}});
    return plan;
  }
  // The plan is captured by value because the script is called after this helper has returned. It
  // answers with the same plan whatever was sent, so changes seen on the page come from the
  // editor. Calling it again in one test starts over with make().
  void openWith(Json plan) {
    make();
    reading.answer = [plan](const Request&) {
      Json out = reply("ask", receipt(plan));
      out["questions"] = Json::array({billQuestion()});
      return out;
    };
    ASSERT_TRUE(prepare(QStringLiteral("received 5000 from mehta")));
    settle();
    ASSERT_TRUE(ed()->shown());
  }
};

TEST_F(SettlementEditorCases, ThePageShowsThePlanAsItCame) {
  openPlan();
  // The key is made with the party's guid, so an editor for another party has another key.
  EXPECT_EQ(ed()->editorKey(), QStringLiteral("settlement.l-mehta"));
  EXPECT_EQ(ed()->party(), QStringLiteral("Mehta Stores"));
  EXPECT_EQ(ed()->amountLabel(), QStringLiteral("Receipt amount"));
  EXPECT_EQ(ed()->amount(), QStringLiteral("5,000.00"));
  EXPECT_EQ(ed()->reason(), QStringLiteral("Oldest bills first."));
  EXPECT_EQ(ed()->onAccount(), QStringLiteral("₹1,000.00"));
  ASSERT_EQ(ed()->rows().size(), 2u);
  const PromptSettlementBill& b = ed()->rows()[1];
  EXPECT_EQ(b.name, QStringLiteral("9"));
  EXPECT_EQ(b.date, QStringLiteral("20-Apr-25"));
  EXPECT_EQ(b.open, QStringLiteral("Open ₹1,500.00"));
  EXPECT_EQ(b.stillOpen, QStringLiteral("Still open ₹500.00"));
  EXPECT_EQ(b.adjust, QStringLiteral("1,000.00"));
  EXPECT_TRUE(b.selected);
  // The picks follow the order of the rows. A suggested plan counts as having picks although the
  // editor is not in manual mode.
  EXPECT_EQ(ed()->selected(), (QStringList{"7", "9"}));
  EXPECT_FALSE(ed()->manual());
  EXPECT_FALSE(ed()->searchShown());
}

TEST_F(SettlementEditorCases, NineBillsGetASearch) {
  openWith(manyBills(8));
  EXPECT_FALSE(ed()->searchShown());
  openWith(manyBills(9));
  ASSERT_TRUE(ed()->searchShown());
  // The search text is trimmed and matched without regard to case, so " inv-105 " finds INV-105.
  ed()->setSearch(QStringLiteral(" inv-105 "));
  ASSERT_EQ(ed()->rows().size(), 1u);
  EXPECT_EQ(ed()->rows()[0].name, QStringLiteral("INV-105"));
  // An empty result sets noMatch, which tells a search that found nothing from a party with no
  // bills; clearing the text brings all nine rows back.
  ed()->setSearch(QStringLiteral("ZZ"));
  EXPECT_TRUE(ed()->rows().empty());
  EXPECT_TRUE(ed()->noMatch());
  ed()->setSearch(QString());
  EXPECT_EQ(ed()->rows().size(), 9u);
  EXPECT_FALSE(ed()->noMatch());
}

TEST_F(SettlementEditorCases, UnreadableDatesAndUnusableBills) {
  Json plan = planOf();
  plan["rows"][0]["date"] = "soon";
  plan["rows"][1].erase("date");
  // The server can list a bill that may not be used. The row is still shown with its reason, and a
  // missing stillDue shows a dash, not a zero, since nothing is known of it.
  plan["rows"][1]["selectable"] = false;
  plan["rows"][1]["selected"] = false;
  plan["rows"][1].erase("stillDue");
  openWith(plan);
  EXPECT_EQ(ed()->rows()[0].date, QStringLiteral("Date not available"));
  EXPECT_EQ(ed()->rows()[1].date, QStringLiteral("Date not available"));
  EXPECT_EQ(ed()->rows()[1].unusable, QStringLiteral("Not used for bill adjustment"));
  EXPECT_EQ(ed()->rows()[1].stillOpen, QStringLiteral("Still open —"));
  const size_t before = reading.reads().size();
  ed()->toggle(QStringLiteral("9"));  // not selectable: nothing is sent
  pass(150ms);
  // The pause is run out first, so this shows that no check was queued. The plan stays automatic
  // too: a refused tap must not turn it manual.
  EXPECT_EQ(reading.reads().size(), before);
  EXPECT_FALSE(ed()->manual());
}

TEST_F(SettlementEditorCases, EditsSendTheDraftAndTheRawAmount) {
  openWith(manyBills(3));
  // The amount as typed, commas gone.
  ed()->setAmountFocus(true);
  // The comma goes, but the text is otherwise sent as typed: "5000" and not "5,000.00", since the
  // check accepts digits and at most two decimals.
  ed()->setAmountText(QStringLiteral("5,000"));
  checked();
  EXPECT_EQ(reading.reads().back().params["answers"]["amount"], "5000");
  EXPECT_EQ(sentDraft(reading.reads().back()), (Json{{"mode", "auto"}}));
  // The focused amount field is not overwritten by the plan that came back ("5,000.00").
  EXPECT_EQ(ed()->amount(), QStringLiteral("5,000"));
  ed()->setAmountFocus(false);

  // Ticking in a suggested plan: manual, the plan's picks in row order, then the new one.
  reading.answer = [](const Request& r) {
    // Two of three bills come back picked, with the third set before the first, to show that the
    // draft takes the picks in row order and not in the order they were marked.
    Json plan = manyBills(3);
    plan["rows"][2]["selected"] = true;
    plan["rows"][0]["selected"] = true;
    Json out = reply("ask", receipt(plan));
    out["questions"] = Json::array({billQuestion()});
    (void)r;
    return out;
  };
  ed()->setAmountText(QStringLiteral("5000.5"));
  checked();
  EXPECT_EQ(reading.reads().back().params["answers"]["amount"], "5000.5");
  EXPECT_EQ(ed()->selected(), (QStringList{"INV-101", "INV-103"}));
  ed()->toggle(QStringLiteral("INV-102"));
  Json draft = ed()->draft();
  EXPECT_EQ(draft["mode"], "manual");
  // The new pick goes to the end, out of row order, because the order of the picks decides which
  // bill is filled first. The draft changes at once, ahead of any check.
  EXPECT_EQ(draft["selected"], Json::array({"INV-101", "INV-103", "INV-102"}));
  EXPECT_EQ(draft["amounts"], Json::object());
  // A typed amount goes with its bill; clearing the bill drops it.
  ed()->setBillText(QStringLiteral("INV-102"), QStringLiteral("1,200"));
  EXPECT_EQ(ed()->draft()["amounts"], (Json{{"INV-102", "1200"}}));
  // Taking a bill out must also drop its typed amount; left behind, it would be a figure for a
  // bill that is no longer picked.
  ed()->toggle(QStringLiteral("INV-102"));
  EXPECT_EQ(ed()->draft()["amounts"], Json::object());
  EXPECT_EQ(ed()->draft()["selected"], Json::array({"INV-101", "INV-103"}));
  // Kept before the check, because the plan that comes back may change the draft. The toggles and
  // the typed amount above are merged into the one request compared here.
  const Json last = ed()->draft();
  checked();
  EXPECT_EQ(sentDraft(reading.reads().back()), last);
  // An amount the server cannot read is refused with no request.
  const size_t before = reading.reads().size();
  ed()->setAmountText(QStringLiteral("5000.555"));
  EXPECT_EQ(ed()->error(), QStringLiteral("Enter the payment or receipt amount in rupees and paise."));
  // The second refused amount follows the first with no valid one between them, so after the pause
  // the count must be what it was.
  ed()->setAmountText(QStringLiteral("-5000"));
  pass(150ms);
  EXPECT_EQ(reading.reads().size(), before);
}

TEST_F(SettlementEditorCases, ANewPlanLeavesTheFocusedFieldsAlone) {
  openPlan();
  reading.answer = [](const Request& r) {
    Json out = askingBill(r);
    Json plan = planOf();
    // The reply has to say manual: an automatic plan would drop the typed amounts. Its 2500 for
    // bill 7 differs from what is being typed, so an overwritten field would show.
    plan["mode"] = "manual";
    plan["rows"][0]["amount"] = "2500";
    plan["rows"][1]["amount"] = "1500";
    Json rec = receipt(plan);
    for (auto it = rec.begin(); it != rec.end(); ++it) out[it.key()] = it.value();
    return out;
  };
  ed()->setBillFocus(QStringLiteral("7"), true);
  ed()->setBillText(QStringLiteral("7"), QStringLiteral("25"));
  checked();
  // Bill 7 keeps what is being typed; bill 9 takes the server's figure.
  EXPECT_EQ(ed()->rows()[0].adjust, QStringLiteral("25"));
  EXPECT_EQ(ed()->rows()[1].adjust, QStringLiteral("1,500.00"));
  // Leaving the field does not take over the server's figure in the draft: bill 7 keeps the typed
  // "25", which is what the next check would send.
  ed()->setBillFocus(QStringLiteral("7"), false);
  EXPECT_TRUE(ed()->manual());
  EXPECT_EQ(ed()->draft()["amounts"], (Json{{"7", "25"}}));

  // An "auto" plan drops every typed amount and shows the server's figures.
  reading.answer = askingBill;
  // Going back to the suggested plan sends the mode alone, without picks or amounts, so nothing of
  // the manual draft can reach the server.
  ed()->suggestAgain();
  checked();
  EXPECT_EQ(sentDraft(reading.reads().back()), (Json{{"mode", "auto"}}));
  EXPECT_FALSE(ed()->manual());
  EXPECT_EQ(ed()->rows()[0].adjust, QStringLiteral("3,000.00"));
  EXPECT_EQ(ed()->draft(), (Json{{"mode", "auto"}}));
}

TEST_F(SettlementEditorCases, AdjustFieldsStackUnderLargeText) {
  openPlan();
  for (const auto& b : ed()->rows()) EXPECT_FALSE(b.below) << b.name.toStdString();
  state->setTextScale(1.3);
  for (const auto& b : ed()->rows()) EXPECT_TRUE(b.below) << b.name.toStdString();
  // The text scale comes down from 1.3 before the width is changed, so large text is not what
  // stacks the fields in the next step.
  state->setTextScale(1.2);
  // A narrow screen stacks them too: 122 is more than 52% of 300 less 72.
  state->setScreenWidth(300);
  // 300 less 72 is 228, and 52% of that is 118.56, just under the 122 the field needs.
  for (const auto& b : ed()->rows()) EXPECT_TRUE(b.below) << b.name.toStdString();
}

TEST_F(SettlementEditorCases, KeepAllOnAccountAnswersTheAmountAndTheType) {
  openPlan();
  // The amount is edited and checked first, so there is a changed amount to carry over and a
  // stored settlement to drop.
  ed()->setAmountText(QStringLiteral("4200"));
  checked();
  ed()->otherType(QStringLiteral("On Account"));
  ASSERT_TRUE(waitUntil([&] { return !state->busy(); }));
  const Json sent = reading.reads().back().params["answers"];
  EXPECT_EQ(sent["bill"], "On Account");
  EXPECT_EQ(sent["amount"], "4200");
  // An answer of "On Account" together with a settlement would contradict itself, so the
  // settlement leaves the request and the stored answers, and the draft is cleared. The edited
  // 4200 stays, as it is the voucher's amount either way.
  EXPECT_FALSE(sent.contains("bill.settlement"));
  EXPECT_FALSE(state->answers().contains("bill.settlement"));
  EXPECT_FALSE(state->billDraft());
}

}  // namespace settlement_cases

namespace settlement_cases {

// A long list reaches the page eight bills at a time; the page's own rows are all there at once.
TEST_F(SettlementFlowCases, ALongListComesInSteps) {
  make();
  reading.answer = [](const Request& r) {
    Json out = askingBill(r);
    Json& rows = out["billSettlement"]["rows"];
    // Copied before rows is replaced: rows refers to the array inside the reply, and its old bills
    // are gone after the next line.
    const Json first = rows[0];
    rows = Json::array();
    for (int i = 0; i < 20; ++i) {
      Json b = first;
      b["name"] = "B" + std::to_string(i);
      rows.push_back(b);
    }
    return out;
  };
  ASSERT_TRUE(prepare(QStringLiteral("received 5000 from mehta into city bank")));
  settle();
  PromptBillSettlement* page = state->settlement();
  ASSERT_TRUE(page->shown());
  // rows() holds the full list from the start, while bills() is the part handed to the view. With
  // 20 bills it grows from 8 to 16 and then to 20, the last step being cut to what is left.
  EXPECT_EQ(page->rows().size(), 20u);
  EXPECT_EQ(page->bills()->count(), PromptBillSettlement::kFirstBills);
  EXPECT_FALSE(page->complete());
  page->moreBills();
  EXPECT_EQ(page->bills()->count(), 2 * PromptBillSettlement::kFirstBills);
  page->moreBills();
  EXPECT_EQ(page->bills()->count(), 20);
  EXPECT_TRUE(page->complete());
  // Asking for more once the list is complete changes nothing, so a view may ask again at the end
  // of its scroll.
  page->moreBills();
  EXPECT_EQ(page->bills()->count(), 20);
  // A search looks over every bill, not only those drawn so far.
  page->setSearch(QStringLiteral("B19"));
  EXPECT_EQ(page->bills()->count(), 1);
}

}  // namespace settlement_cases
