// The generic answer screen's state against the cloud stand-in: row choices and "All" through a search,
// replies arriving out of order, the entity asked for first, another company's choices, a unit the next
// reply lacks, exports, the unavailable and waiting bodies, order fulfilment, a reply that cannot be drawn,
// and what a row hands the drill screen.
#include "final/question_bank/final_question_answer_screen.h"
#include "final/question_bank/final_question_drill_screen.h"
#include "final_records/qb_row_choices.h"
#include "kits/report/onb_fmt.h"
#include "final/question_bank/question_bank_screen_ids.h"
#include "tests/question_bank/answer_screen_fixture.h"

#include <gtest/gtest.h>

namespace qb_answer_screen_test {

using namespace final_question_answer;

// The books are synced in the constructor, so they are in place before a test body opens its first
// screen. GoogleTest builds a new fixture object for each test.
class AnswerScreenState : public AnswerScreenCloud {
 public:
  AnswerScreenState() { syncMediumBooks(); }
};

// Folds each chip into its label plus "*" when selected, so one list comparison checks the labels,
// their order and the selection together. Chips 10, 20 and All with 20 chosen give "10", "20*",
// "All".
QStringList chipTexts(const FinalQuestionAnswerScreenState& s) {
  QStringList out;
  for (const QbRowChipRow& c : s.rowChipRows()) out << c.label + (c.selected ? "*" : "");
  return out;
}

// Follows one screen through growing, searching and clearing. The steps build on each other: the
// row count left by one block is the starting point of the next.
TEST_F(AnswerScreenState, RowChoicesGrowToAllAndASearchKeepsAll) {
  auto s = openState(inputs("sales.customers.top30"));
  ASSERT_EQ(s->body(), FinalQuestionAnswerScreenState::Body::Answer);
  ASSERT_EQ(s->filteredCount(), 30);
  EXPECT_EQ(chipTexts(*s), (QStringList{"10*", "20", "All"}));
  EXPECT_EQ(s->rows()->count(), 10);
  EXPECT_EQ(s->footerLabel(), "Load 10 more customers");
  // No chip is tapped here, yet the selected chip moves from 10 to 20: the chips follow the number
  // of rows wanted, however it was reached.
  s->loadMore();
  EXPECT_EQ(s->rows()->count(), 20);
  EXPECT_EQ(chipTexts(*s), (QStringList{"10", "20*", "All"}));
  EXPECT_EQ(s->footerLabel(), "Load 10 more customers");
  s->loadMore();
  EXPECT_EQ(s->rows()->count(), 30);
  EXPECT_EQ(chipTexts(*s), (QStringList{"10", "20", "All*"}));
  EXPECT_EQ(s->footerLabel(), "");
  // Loading to the end keeps the plain count 30 and not the "All" marker. The All chip is still
  // selected, because 30 wanted rows cover all 30 in the answer.
  EXPECT_EQ(s->wantedRows(), 30);

  // "All" stores every row; a search leaving between 11 and 20 rows offers 5 and 10 and keeps "All".
  s->tapRowChoice(-1);
  EXPECT_EQ(s->wantedRows(), QbRowChoices::kAllRows);
  // The test finds its search text in the data, so it does not depend on particular customer
  // names. It tries each pair of neighbouring letters: "ravi" gives "ra", "av" and "vi".
  QString query;
  for (const auto& row : s->answer()->rows()) {
    const QString name = qs((*row)["customer_name"].get<std::string>()).toLower();
    for (qsizetype i = 0; i + 2 <= name.size() && query.isEmpty(); ++i) {
      s->setSearch(name.mid(i, 2));
      // The inner loop stops as soon as query is set, so the search left on the screen is the one
      // just measured. The checks below rely on that and do not set it again.
      if (s->filteredCount() > 10 && s->filteredCount() <= 20) query = name.mid(i, 2);
    }
    // Without this break the next name would be walked for nothing. The inner condition has ended
    // only its own loop.
    if (!query.isEmpty()) break;
  }
  ASSERT_FALSE(query.isEmpty()) << "no two letters leave 11 to 20 customers";
  EXPECT_EQ(chipTexts(*s), (QStringList{"5", "10", "All*"}));
  // With "All" in force the list holds every match, not just the 10 rows that the largest numbered
  // chip would give.
  EXPECT_EQ(s->rows()->count(), s->filteredCount());
  EXPECT_EQ(s->footerLabel(), "");
  // While searching the hero has no metadata lines; clearing the search brings them back.
  EXPECT_TRUE(s->hero().lines.isEmpty());
  // A search of spaces counts as no search: the query becomes empty and all 30 rows return, since
  // "All" was never given up.
  s->setSearch("   ");
  EXPECT_EQ(s->query(), "");
  EXPECT_EQ(s->rows()->count(), 30);
  // This has to stop the test on failure, because the second line is read by index just below.
  ASSERT_EQ(s->hero().lines.size(), 2);
  // The share line names the largest customer, not a place in the list.
  const QString top = qs((*s->answer()->rows().front())["name"].get<std::string>());
  const QString share = s->hero().lines.at(1);
  // The start and the end of the sentence are checked apart, which leaves the percentage itself
  // free to follow the books.
  EXPECT_TRUE(share.startsWith(top + ", the largest customer, holds ")) << share.toStdString();
  EXPECT_TRUE(share.endsWith("% of net sales")) << share.toStdString();
  // A search that finds nothing words the customers list.
  s->setSearch("zzqqxx");
  EXPECT_EQ(s->rows()->count(), 0);
  EXPECT_EQ(s->emptyText(), "No customers in this answer match \"zzqqxx\". Searching every one in your masters is not "
                            "part of this answer yet.");
}

// Two period changes overlap in flight, and the reply to the older one arrives last. The screen
// must match replies to its latest request, not to the order of arrival.
TEST_F(AnswerScreenState, OnlyTheLastPeriodsReplyIsShownWhateverOrderTheyArriveIn) {
  auto s = openState(inputs("sales.customers.net_sales"));
  ASSERT_EQ(s->body(), FinalQuestionAnswerScreenState::Body::Answer);
  // Both periods are cut from the start of the books. A start on 1 April gives 1 April to 30 June,
  // then 1 July to 30 September, so the two share no day and their echoes can be told apart.
  const QDate start = QDate::fromString(from, "yyyyMMdd");
  FinalDateSelection first;
  first.fromYmd = from;
  first.toYmd = start.addMonths(3).addDays(-1).toString("yyyyMMdd");
  FinalDateSelection second;
  second.fromYmd = start.addMonths(3).toString("yyyyMMdd");
  second.toYmd = start.addMonths(6).addDays(-1).toString("yyyyMMdd");
  // The first change's reply is held back until after the second's.
  standin.queueFault(QStringLiteral("getFinalQuestionAnswer"), {cloud_standin::Fault::Slow, 600});
  // The delay has to be queued before this call, so that the first period's request takes it and
  // the second goes through at normal speed.
  s->applyPeriod(first);
  // The body turns to loading within the call itself, before any reply, so the old period's
  // figures are not left showing under the new dates.
  EXPECT_EQ(s->body(), FinalQuestionAnswerScreenState::Body::BodyLoading);
  s->applyPeriod(second);
  pumpUntil([&] { return s->body() != FinalQuestionAnswerScreenState::Body::BodyLoading; });
  ASSERT_EQ(s->body(), FinalQuestionAnswerScreenState::Body::Answer);
  EXPECT_EQ(s->answer()->selections()["to_date"], json::toStd(second.toYmd));
  // The late reply comes and changes nothing.
  pumpUntil([] { return false; }, 900);
  // The wait above uses a condition that never holds, so it runs its full 900 ms. That outlasts
  // the 600 ms delay, and the late reply has had time to arrive before these checks.
  EXPECT_EQ(s->answer()->selections()["from_date"], json::toStd(second.fromYmd));
  EXPECT_EQ(s->hero().period, OnbFmt::window(second.fromYmd, second.toYmd));
  EXPECT_EQ(s->fromYmd(), second.fromYmd);
}

TEST_F(AnswerScreenState, AnEntityQuestionAsksForItsEntityAfterTheFirstFrameAndSendsNothingBefore) {
  FinalQuestionAnswerInputs in = inputs("sales.customer.items");
  // selection_required without a chosen customer is what keeps the screen from asking for an
  // answer. identity_bind names the selection to send, and identity_field names the field of a
  // choice that supplies its value.
  in.subject = std::make_shared<const Json>(Json{{"kind", "customer"}, {"identity_bind", "counterparty_key"},
                                                 {"identity_field", "ledger_guid"}, {"label_field", "name"},
                                                 {"selection_required", true}});
  auto s = openState(in);
  EXPECT_EQ(s->body(), FinalQuestionAnswerScreenState::Body::ChooseSubject);
  EXPECT_EQ(s->chooseSubjectLabel(), "Choose customer");
  // Opening the state does not open the sheet. That waits for firstFrameDrawn, which the test
  // calls by hand because no page is drawn here.
  EXPECT_TRUE(dialogs.opened.isEmpty());
  // Dismissed: the button stays and nothing is asked.
  s->firstFrameDrawn();
  pumpUntil([&] { return !s->picking(); });
  ASSERT_EQ(dialogs.opened.size(), 1);
  EXPECT_EQ(dialogs.opened.front().view.toString(), "qrc:/Velmora/Final/QuestionBank/QbSubjectSheet.qml");
  EXPECT_EQ(s->body(), FinalQuestionAnswerScreenState::Body::ChooseSubject);
  // The choices were fetched for the sheet, but a dismissed sheet must not lead to an answer
  // request. Nor is it an error, so no message is shown.
  EXPECT_TRUE(calls("getFinalQuestionAnswer").empty());
  EXPECT_TRUE(snacks.empty());

  // The button again; the third choice is taken and the answer is about that customer.
  const std::vector<Json> subjects = calls("getFinalQuestionSubjects");
  ASSERT_EQ(subjects.size(), 1u);
  // The dialog returns the position of the choice, counted from 0, so 2 is the third. The
  // comparison with rows[2] below holds because the sheet keeps the server's order.
  dialogs.answerDialog = [](const ModalRequest&) { return std::optional<QVariant>(2); };
  s->chooseSubject();
  // Both conditions are needed: picking ends when the sheet closes, while the answer it led to may
  // still be loading.
  pumpUntil([&] { return !s->picking() && !s->loading(); });
  const std::vector<Json> asked = calls("getFinalQuestionAnswer");
  ASSERT_EQ(asked.size(), 1u);
  const std::vector<Json> rows = run(api->subjects(company, "sales.customer.items"));
  EXPECT_EQ(asked.front()["selections"]["counterparty_key"], rows[2]["ledger_guid"]);
  EXPECT_EQ(s->body(), FinalQuestionAnswerScreenState::Body::Answer);
  EXPECT_EQ(s->subjectButtonText(), qs(rows[2]["name"].get<std::string>()));
  EXPECT_TRUE(s->hasSubject());
}

// A customer bound to "counterparty_key" opened with a "customer_key": labelled through the rows' ledger, and
// picking another customer sends its counterparty key without the old customer key.
TEST_F(AnswerScreenState, PickingACounterpartyCustomerDropsTheCustomerKey) {
  const std::vector<Json> rows = run(api->subjects(company, "sales.customer.items"));
  // The test uses the first choice as the old customer and the third as the new one, so fewer than
  // three would leave rows[2] out of range.
  ASSERT_GE(rows.size(), 3u);
  // The catalogue's own question is changed as well as the inputs, before the screen opens, so the
  // description that comes from the server binds the customer the same way.
  catalogue->questions["sales.customer.items"]["question"]["subject"]["identity_bind"] = "counterparty_key";
  FinalQuestionAnswerInputs in = inputs("sales.customer.items", {{"customer_key", rows[0]["ledger_guid"]}});
  in.subject = std::make_shared<const Json>(Json{{"kind", "customer"}, {"identity_bind", "counterparty_key"},
                                                 {"identity_field", "ledger_guid"}, {"label_field", "name"}});
  auto s = openState(in);
  EXPECT_EQ(s->subjectButtonText(), qs(rows[0]["name"].get<std::string>()));
  {
    const std::vector<Json> first = calls("getFinalQuestionAnswer");
    ASSERT_EQ(first.size(), 1u) << int(s->body());
    // value() with a default yields null for a missing key, so a missing selection fails the
    // comparison and prints the request instead of throwing.
    EXPECT_EQ(first[0].value("selections", Json::object()).value("customer_key", Json()), rows[0]["ledger_guid"])
        << first[0].dump();
  }

  dialogs.answerDialog = [](const ModalRequest&) { return std::optional<QVariant>(2); };
  s->chooseSubject();
  pumpUntil([&] { return !s->picking() && !s->loading(); });
  const std::vector<Json> asked = calls("getFinalQuestionAnswer");
  // The number of requests is not the point here, so a lower bound is enough and the last request
  // is the one examined.
  ASSERT_GE(asked.size(), 2u);
  const Json sent = asked.back().value("selections", Json::object());
  EXPECT_EQ(sent.value("counterparty_key", Json()), rows[2]["ledger_guid"]) << sent.dump();
  // Left in place, the old key would still name the first customer while counterparty_key names
  // the third, and the request would ask about two customers at once.
  EXPECT_FALSE(sent.contains("customer_key")) << sent.dump();
  EXPECT_EQ(s->subjectButtonText(), qs(rows[2]["name"].get<std::string>()));
}

TEST_F(AnswerScreenState, ChoicesOfAnotherCompanyOpenNoSheet) {
  FinalQuestionAnswerInputs in = inputs("sales.customer.items.foreign");
  in.subject = std::make_shared<const Json>(Json{{"kind", "customer"}, {"identity_bind", "counterparty_key"},
                                                 {"identity_field", "ledger_guid"}, {"label_field", "name"},
                                                 {"selection_required", true}});
  auto s = openState(in);
  s->firstFrameDrawn();
  pumpUntil([&] { return !s->picking(); });
  EXPECT_TRUE(dialogs.opened.isEmpty());
  // The whole list is compared, so the test also fails if the message appears twice or another one
  // joins it.
  EXPECT_EQ(snacks, std::vector<QString>{"These choices could not be loaded."});
  EXPECT_EQ(s->body(), FinalQuestionAnswerScreenState::Body::ChooseSubject);

  // Labelling a chosen customer through those rows falls back and asks again next time.
  const std::vector<Json> rows = run(api->subjects(company, "sales.customer.items.foreign"));
  // This screen opens with a customer already chosen, so the answer does not wait for the choices.
  // Only the label needs them: the body is a normal answer while the button shows the fallback
  // text.
  auto labelled = openState(inputs("sales.customer.items.foreign", {{"counterparty_key", rows.front()["ledger_guid"]}}));
  EXPECT_EQ(labelled->body(), FinalQuestionAnswerScreenState::Body::Answer);
  EXPECT_EQ(labelled->subjectButtonText(), "Selected customer name unavailable");
  EXPECT_FALSE(labelled->subjectKey());
}

TEST_F(AnswerScreenState, AUnitTheNextReplyLacksIsReportedAndOffersNoExport) {
  auto s = openState(inputs("sales.items.by_quantity"));
  ASSERT_EQ(s->body(), FinalQuestionAnswerScreenState::Body::Answer);
  std::vector<QbUnitChipRow> chips = s->unitChipRows();
  ASSERT_GE(chips.size(), 2u);
  ASSERT_TRUE(s->showUnitPicker());
  EXPECT_TRUE(chips[0].highlighted);
  const QString second = chips[1].unit;
  EXPECT_EQ(chips[1].key, "qb-unit-" + second);
  // The count is taken before the tap and compared after it, because opening the screen has
  // already sent a request.
  const size_t asked = calls("getFinalQuestionAnswer").size();
  s->tapUnit(1);
  EXPECT_EQ(calls("getFinalQuestionAnswer").size(), asked);  // every unit came in the reply
  EXPECT_TRUE(s->unitChipRows()[1].highlighted);
  EXPECT_TRUE(s->hero().figure.endsWith(" " + second));

  // The next period's reply holds only the first unit.
  catalogue->questions["sales.items.by_quantity"]["unit_limit"] = 1;
  // The new period is the first six months of the books. It has to differ from the one on screen
  // so that a fresh reply, now limited to one unit, replaces the one holding both.
  FinalDateSelection half;
  half.fromYmd = from;
  half.toYmd = QDate::fromString(from, "yyyyMMdd").addMonths(6).addDays(-1).toString("yyyyMMdd");
  s->applyPeriod(half);
  settle(*s);
  // The chosen unit is kept although the reply lacks it. Falling back to the first unit would put
  // a figure in another unit where the user expects the chosen one.
  EXPECT_EQ(s->wantedUnit(), second);
  EXPECT_TRUE(s->unitUnavailable());
  EXPECT_EQ(s->body(), FinalQuestionAnswerScreenState::Body::UnitUnavailable);
  EXPECT_EQ(s->hero().note, second + " is not available for this period. Choose another period or unit.");
  EXPECT_EQ(s->hero().figure, "—");
  // The reply now holds a single unit, yet the picker stays, since choosing another unit is one of
  // the two ways out that the note offers.
  EXPECT_TRUE(s->showUnitPicker());
  for (const QbUnitChipRow& c : s->unitChipRows()) EXPECT_FALSE(c.highlighted);
  EXPECT_FALSE(s->showExportAction());
  // Called directly although the action is hidden: the state itself has to refuse, not just the
  // page that hides the button.
  s->exportAnswer();
  EXPECT_TRUE(calls("getFinalQuestionAnswerExport").empty());
  // Choosing a unit clears it.
  s->tapUnit(0);
  // The first unit is in the reply already held, so the answer is back at once and there is
  // nothing to settle.
  EXPECT_FALSE(s->unitUnavailable());
  EXPECT_EQ(s->body(), FinalQuestionAnswerScreenState::Body::Answer);
  EXPECT_TRUE(s->showExportAction());
}

TEST_F(AnswerScreenState, ExportsSendTheUnitInForceExceptForTheAverageRate) {
  // A quantity answer: every unit group's rows, the unit shown sent.
  auto q = openState(inputs("sales.items.by_quantity"));
  q->tapUnit(1);
  const QString unit = q->unitChipRows()[1].unit;
  // run drives the export flow to its end, so the exported text and the recorded request can be
  // read straight afterwards.
  run(q->exportFlow());
  ASSERT_EQ(exports.size(), 1u);
  const Json sent = calls("getFinalQuestionAnswerExport").back();
  EXPECT_EQ(sent["selections"]["unit"], json::toStd(unit));
  // The export covers all unit groups although one unit is shown, so the expected count is the sum
  // over the groups. Groups of 3 and 4 rows make 7, and the text must then split into 8 lines.
  size_t rows = 0;
  for (const auto& g : q->answer()->unitGroups()) rows += (*g)["rows"].size();
  EXPECT_EQ(exports.back().first.split("\r\n").size(), qsizetype(rows + 1));
  EXPECT_EQ(exports.back().second, "Answer");

  // The average rate shown by rate in one unit: the request carries the unit, the export never does.
  auto r = openState(inputs("sales.items.average_selling_rate"));
  r->tapMode("rate");
  settle(*r);
  ASSERT_GE(r->unitChipRows().size(), 2u);
  r->tapUnit(1);
  // Unlike the quantity answer, changing the unit here sends a new request, so the screen must
  // settle before the last request is read.
  settle(*r);
  const QString rateUnit = r->unitChipRows()[1].unit;
  EXPECT_EQ(calls("getFinalQuestionAnswer").back()["selections"]["unit"], json::toStd(rateUnit));
  EXPECT_TRUE(r->unitChipRows()[1].highlighted);
  EXPECT_TRUE(r->showAllRecordedUnits());
  run(r->exportFlow());
  ASSERT_EQ(exports.size(), 2u);
  const Json rateExport = calls("getFinalQuestionAnswerExport").back();
  // The unit is dropped from the export while the measure stays. Checking both shows that one
  // selection is left out and not the whole set.
  EXPECT_FALSE(rateExport["selections"].contains("unit"));
  EXPECT_EQ(rateExport["selections"]["measure"], "rate");
}

TEST_F(AnswerScreenState, UnavailableAndWaitingForTheComparisonPeriod) {
  auto u = openState(inputs("sales.customers.unavailable"));
  EXPECT_EQ(u->body(), FinalQuestionAnswerScreenState::Body::AnswerUnavailable);
  EXPECT_EQ(u->hero().note,
            "This answer is not available. Sales by customer need the sales ledgers to be mapped first.");
  EXPECT_EQ(u->hero().figure, "—");
  EXPECT_TRUE(u->showInfoAction());
  // Information about the question stays available without an answer, but there are no figures to
  // export.
  EXPECT_FALSE(u->showExportAction());

  auto w = openState(inputs("sales.customers.vs_previous"));
  EXPECT_EQ(w->body(), FinalQuestionAnswerScreenState::Body::WaitingComparison);
  EXPECT_EQ(w->hero().note, "Choose the earlier period to see the comparison.");
  EXPECT_TRUE(w->usesComparison());
  EXPECT_FALSE(w->comparisonSelection().chosen());
  // A comparison overlapping the main period is ignored; one before it loads the answer.
  const QDate start = QDate::fromString(from, "yyyyMMdd");
  // The range runs from a month before the main period to five days into it. With a start on 1
  // April that is 1 March to 6 April, which shares 1 to 6 April with the main period.
  FinalDateSelection overlapping;
  overlapping.fromYmd = start.addMonths(-1).toString("yyyyMMdd");
  overlapping.toYmd = start.addDays(5).toString("yyyyMMdd");
  const size_t asked = calls("getFinalQuestionAnswer").size();
  w->applyComparison(overlapping);
  EXPECT_EQ(calls("getFinalQuestionAnswer").size(), asked);
  // This range ends the day before the main period starts. The two touch without sharing a day,
  // which is the closest an accepted comparison can come.
  FinalDateSelection earlier;
  earlier.fromYmd = start.addYears(-1).toString("yyyyMMdd");
  earlier.toYmd = start.addDays(-1).toString("yyyyMMdd");
  w->applyComparison(earlier);
  settle(*w);
  EXPECT_EQ(w->body(), FinalQuestionAnswerScreenState::Body::Answer);
  EXPECT_EQ(w->comparisonSelection().fromYmd, earlier.fromYmd);
  EXPECT_EQ(calls("getFinalQuestionAnswer").back()["selections"]["previous_to_date"], json::toStd(earlier.toYmd));
  // A main period overlapping the comparison is ignored too.
  FinalDateSelection intoEarlier;
  // Starting where the comparison starts and ending at the main period's end, this range covers
  // the whole comparison.
  intoEarlier.fromYmd = earlier.fromYmd;
  intoEarlier.toYmd = to;
  w->applyPeriod(intoEarlier);
  // The one request beyond the earlier count is the accepted comparison's. The refused period has
  // sent nothing, and the next check shows that it has not moved the dates either.
  EXPECT_EQ(calls("getFinalQuestionAnswer").size(), asked + 1);
  EXPECT_EQ(w->fromYmd(), from);
}

TEST_F(AnswerScreenState, AReplyThatCannotBeDrawnFailsOnArrivalAndTryAgainLoadsAgain) {
  auto s = openState(inputs("sales.customers.no_list"));
  // The failure is known as soon as the reply is in, with no page drawn. A question without its
  // list is turned down as a whole, not shown with an empty list.
  EXPECT_EQ(s->body(), FinalQuestionAnswerScreenState::Body::BodyFailed);
  EXPECT_FALSE(s->showInfoAction());
  EXPECT_EQ(s->rows()->count(), 0);
  // Mended on the server: the same screen shows it after "Try again".
  catalogue->questions["sales.customers.no_list"]["question"]["list"] =
      catalogue->questions["sales.customers.net_sales"]["question"]["list"];
  // Retry runs on the same state object, so this also shows that a failed reply leaves nothing
  // behind that would block a good one.
  s->retry();
  settle(*s);
  EXPECT_EQ(s->body(), FinalQuestionAnswerScreenState::Body::Answer);
  EXPECT_GT(s->rows()->count(), 0);
}

TEST_F(AnswerScreenState, ARowHandsTheDrillItsIdentityAndTheEchoedSelections) {
  // The order is passed in as a selection so that the drill can be checked for a value that came
  // from the screen's own inputs.
  auto s = openState(inputs("sales.customers.net_sales", {{"order", "value"}}));
  ASSERT_GT(s->rows()->count(), 0);
  EXPECT_TRUE(s->rowRole(0, "drillable").toBool());
  s->openRow(0);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].id, ScreenIds::finalQuestionDrill);
  const QVariantMap& p = opened[0].properties;
  const Json& top = *s->answer()->rows().front();
  EXPECT_EQ(p.value("identity").toString(), qs(top["ledger_guid"].get<std::string>()));
  EXPECT_EQ(p.value("drillKind").toString(), "row");
  EXPECT_EQ(p.value("rowNoun").toString(), "bill");
  EXPECT_EQ(p.value("fromYmd").toString(), from);
  // The selections and the parent row travel as JSON text inside the property map, so they are
  // parsed before single fields are compared.
  const Json sel = json::parse(p.value("selections").toString().toUtf8());
  EXPECT_EQ(sel["order"], "value");
  EXPECT_EQ(sel["to_date"], json::toStd(to));  // the server's echo written over the screen's own
  // This answer is in money, so no unit may reach the drill. The quantity answer at the end of the
  // test checks the opposite case.
  EXPECT_FALSE(sel.contains("unit"));
  const Json parent = json::parse(p.value("parentRow").toString().toUtf8());
  EXPECT_EQ(parent["name"], top["customer_name"]);
  EXPECT_FALSE(p.contains("quantity"));
  // The drill gets the very same API object, not a second one, so both screens talk to the same
  // service.
  EXPECT_EQ(p.value("api").value<FinalQuestionApiPtr>(), api);

  // The headline's drill.
  ASSERT_TRUE(s->showHeroDrill());
  s->openHeroDrill();
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(opened[1].properties.value("drillKind").toString(), "hero");
  // The headline stands for the whole answer and not for one row, so it has no identity. A
  // property left out also reads as an empty string here.
  EXPECT_EQ(opened[1].properties.value("identity").toString(), "");

  // An own branch has no arrow and opens nothing.
  auto own = openState(inputs("sales.customers.own_branch"));
  EXPECT_FALSE(own->rowRole(0, "drillable").toBool());
  EXPECT_EQ(own->rowRole(0, "note").toString(), "Own branch · included in Sales total");
  // The tap is made on the state directly. The count of opened screens stays at 2, so the state
  // refuses it even without the page hiding the arrow.
  own->openRow(0);
  EXPECT_EQ(opened.size(), 2u);

  // A quantity row carries the unit shown and the quantity block.
  auto q = openState(inputs("sales.items.by_quantity"));
  q->tapUnit(1);
  q->openRow(0);
  ASSERT_EQ(opened.size(), 3u);
  const Json qsel = json::parse(opened[2].properties.value("selections").toString().toUtf8());
  EXPECT_EQ(qsel["unit"], json::toStd(q->unitChipRows()[1].unit));
  EXPECT_TRUE(opened[2].properties.contains("quantity"));
}

// Orders supplied by bills: the order-fulfilment body's figures, rows and excluded orders.
TEST_F(AnswerScreenState, OrderFulfilment) {
  // The orders have to be in the books before the screen opens, because the answer is asked for
  // while it opens.
  addOrders();
  auto s = openState(inputs("sales.order_service_time"));
  ASSERT_EQ(s->body(), FinalQuestionAnswerScreenState::Body::ServiceTime);
  EXPECT_EQ(s->barTitle(), "Order fulfilment");
  EXPECT_EQ(s->listTitle(), "Fulfilled orders");
  EXPECT_EQ(s->serviceOrderCount(), "1");
  // With a single fulfilled order the median and the average are the same 6 days. They differ in
  // form: the average keeps one decimal place.
  EXPECT_EQ(s->serviceMedian(), "6 days");
  EXPECT_EQ(s->serviceAverage(), "6.0 days");
  EXPECT_EQ(s->serviceExcludedTitle(), "1 orders excluded · review");
  ASSERT_EQ(s->excludedOrderRows().size(), 1u);
  EXPECT_EQ(s->excludedOrderRows()[0].number, "SO-2");
  ASSERT_EQ(s->rows()->count(), 1);
  EXPECT_TRUE(s->rowRole(0, "detail").toString().startsWith("SO-1\n"));
  EXPECT_EQ(s->rowRole(0, "valueText").toString(), "6 days");
  // This body offers no row choices, so the chip list is empty, not merely unselected.
  EXPECT_TRUE(s->rowChipRows().empty());
  s->setSearch("nothing like this");
  EXPECT_EQ(s->emptyText(), "No orders in this answer match \"nothing like this\". Searching every one in your masters is "
                            "not part of this answer yet.");
  // The search has to be cleared first: it matched no order, so there would be no row 0 to open.
  s->setSearch("");
  s->openRow(0);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].properties.value("identity").toString(), guid("c0000001"));
}

}  // namespace qb_answer_screen_test

namespace qb_answer_screen_test {

TEST(AnswerScreenTexts, SubjectChoicesKeepTheServersOrderAndFilterByContainedText) {
  const Json subject{{"kind", "stock_item"}, {"identity_field", "guid"}, {"label_field", "name"}};
  // Each row covers one case: a null tax number, an empty identity, a complete row, an identity
  // that is a number, and a row with no name.
  const std::vector<Json> rows{{{"guid", "g1"}, {"name", "Zinc Sheet"}, {"stock_group", "Metals"}, {"gstin", nullptr}},
                               {{"guid", ""}, {"name", "Brass Sheet"}},
                               {{"guid", "g3"}, {"name", "Anchor Bolt"}, {"stock_group", "Hardware"}, {"party_gstin", "27AAA"}},
                               {{"guid", 7}, {"name", "sheet metal screw"}},
                               {{"guid", "g5"}}};
  auto names = [&](const QString& filter) {
    QStringList out;
    for (const auto& c : subjectChoices(rows, subject, filter)) out << c.name + (c.enabled ? "" : "(off)");
    return out;
  };
  // Rows without a usable identity keep their place but cannot be chosen: both the empty string
  // and the number 7 are turned off. The last row has an identity, so it stays on although its
  // name is empty.
  EXPECT_EQ(names(""), (QStringList{"Zinc Sheet", "Brass Sheet(off)", "Anchor Bolt", "sheet metal screw(off)", ""}));
  EXPECT_EQ(names("sheet"), (QStringList{"Zinc Sheet", "Brass Sheet(off)", "sheet metal screw(off)"}));
  // The filter ignores case and treats the space as an ordinary character, so "r b" is found
  // across the two words of "Anchor Bolt".
  EXPECT_EQ(names("r b"), (QStringList{"Anchor Bolt"}));
  // The null tax number adds nothing, not even a separator. The third row has both parts and joins
  // them with a dot.
  EXPECT_EQ(subjectChoices(rows, subject, "")[0].subtitle, "Metals");
  EXPECT_EQ(subjectChoices(rows, subject, "")[2].subtitle, "Hardware · 27AAA");
  EXPECT_EQ(subjectEmptyText("stock_item"),
            "No stock items are recorded in this company’s books. Choose another company to answer this item question.");
  EXPECT_EQ(subjectEmptyText("customer"), "No choices are recorded in this company’s books.");
  EXPECT_EQ(subjectFallbackLabel("stock_item"), "Selected stock item name unavailable");
}

TEST(AnswerScreenTexts, EmptyListSentences) {
  // The inputs are filled by position, so a change in the order of their fields would shift the
  // meaning of the table below.
  struct Case {
    EmptyWordsInputs in;
    QString want;
  };
  // With an empty query the answer's own sentence is used. Otherwise the fourth value picks the
  // short sentence when true and the longer one about the masters when false. "Items" is worded in
  // the singular, other titles in the plural.
  const std::vector<Case> cases{
      {{"q", "", "Items", false, "No sales in this period.", {}, true}, "No sales in this period."},
      {{"q", "dal", "Items", true, "", {}, true}, "No item matches \"dal\"."},
      {{"q", "dal", "Items", false, "", {}, true},
       "No item in this answer matches \"dal\". Searching every item in your masters is not part of this answer yet."},
      {{"q", "x", "Customers", true, "", {}, true}, "No customers match \"x\"."},
      {{"q", "x", "Customers", false, "", {}, true},
       "No customers in this answer match \"x\". Searching every one in your masters is not part of this answer yet."},
      {{"sales.items.top_customers_for_item", "pune", "Customers", false, "", {"Our PUNE depot"}, true},
       "No outside customer matches \"pune\". Matching own branches are listed below."},
      // Without a view (order fulfilment) never the own-branch sentence.
      {{"sales.items.top_customers_for_item", "pune", "Orders", false, "", {"Our PUNE depot"}, false},
       "No orders in this answer match \"pune\". Searching every one in your masters is not part of this answer yet."},
  };
  for (const Case& c : cases) EXPECT_EQ(emptyWords(c.in), c.want) << c.in.query.toStdString();
  EXPECT_EQ(loadMoreLabel(5, "Items"), "Load 5 more items");
  // Nothing left to load gives an empty label, which is how the footer text disappears at the end
  // of a list.
  EXPECT_EQ(loadMoreLabel(0, "Items"), "");
}

}  // namespace qb_answer_screen_test
