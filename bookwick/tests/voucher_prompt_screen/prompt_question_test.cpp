// The question view over a scripted reading: the options card and its "more" row, labels and marks, the
// typed answers, the search while typing, and the entry rows and sheets in their least form.
#include "screens/mobile/voucher_prompt/prompt_sheets.h"
#include "tests/voucher_prompt_screen/prompt_fixture.h"

#include "models/voucher_masters.h"

namespace {

using namespace prompt_fixture;
using testing_support::run;

class QuestionViewCases : public PromptState {
 protected:
  // Reads a line whose reply asks `q` (and nothing else).
  void ask(Json q, Json extra = Json::object()) {
    Json r = reply("ask", {{"kind", "Sales"}, {"questions", Json::array({q})}});
    for (auto it = extra.begin(); it != extra.end(); ++it) r[it.key()] = it.value();
    reading.answer = [r](const Request&) { return r; };
    ASSERT_TRUE(prepare(QStringLiteral("sold 20 tin oil line %1").arg(++lines)));
  }
  QStringList keys() {
    QStringList out;
    for (const auto& row : state->questionView()->optionRows()) out << row.value;
    return out;
  }
  int lines = 0;
};

Json options(int n, bool withExtras = false) {
  Json out = Json::array();
  for (int i = 0; i < n; ++i) out.push_back(option(QStringLiteral("v%1").arg(i).toUtf8().constData(),
                                                   QStringLiteral("Option %1").arg(i).toUtf8().constData()));
  if (withExtras) out.push_back(option("New Ref", "New Ref"));
  return out;
}

TEST_F(QuestionViewCases, TheOptionsCardShowsFiveOfMoreThanSixAndTheExtrasBehindMore) {
  make();
  ask(question("party", "Who?", options(7)));
  EXPECT_EQ(keys().size(), 5);
  EXPECT_EQ(state->questionView()->moreText(), QStringLiteral("Show 2 more"));
  state->questionView()->showMore();
  EXPECT_EQ(keys().size(), 7);
  EXPECT_TRUE(state->questionView()->moreText().isEmpty());

  ask(question("bill", "Which bill?", options(3, true)));
  EXPECT_EQ(keys(), (QStringList{"v0", "v1", "v2"}));
  EXPECT_EQ(state->questionView()->moreText(), QStringLiteral("More: New Ref"));
  ask(question("party", "Who?", options(8, true)));
  EXPECT_EQ(state->questionView()->moreText(), QStringLiteral("Show 4 more")) << "no extras outside a bill question";
  ask(question("item.0.bill", "Which bill?", options(8, true)));
  EXPECT_EQ(state->questionView()->moreText(), QStringLiteral("Show 4 more")) << "three hidden and one extra";
}

TEST_F(QuestionViewCases, LabelsFiguresAndWhatIsPickedFirst) {
  clock.setNow(QDateTime(QDate(2026, 4, 10), QTime(6, 30), Qt::UTC));
  make();
  Json rate = option("18", "GST 18%", true);
  rate["bill"] = "2152";
  ask(question("item.0.gstRate", "Which GST rate?", Json::array({option("12", "GST 12%"), rate})));
  auto rows = state->questionView()->optionRows();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].value, QStringLiteral("18")) << "the books' option first";
  EXPECT_EQ(rows[0].figure, QStringLiteral("₹2,152.00"));
  EXPECT_TRUE(rows[0].picked) << "a usual rate is picked for the user";
  EXPECT_EQ(state->questionView()->caption(), QStringLiteral("Bill total, before round off"));
  // Typing a figure marks the option it equals instead.
  state->questionView()->setFreeText(QStringLiteral("12"));
  rows = state->questionView()->optionRows();
  EXPECT_FALSE(rows[0].picked);
  EXPECT_TRUE(rows[1].picked);

  ask(question("party", "Who?", Json::array({option("l-cust", "Mehta Stores", true), option("l-x", "Other")})));
  for (const auto& r : state->questionView()->optionRows()) EXPECT_FALSE(r.picked) << "a usual party is never picked";
  EXPECT_EQ(state->questionView()->typedHint(), QStringLiteral("Someone else? Search parties"));

  ask(question("date", "Which day?", Json::array({option("2025-11-14", "14 Nov")})));
  const QChar nb(0x00A0);
  EXPECT_EQ(state->questionView()->optionRows()[0].label, QStringLiteral("14") + nb + "Nov" + nb + "2025 · Fri");
  EXPECT_TRUE(state->questionView()->anotherDate());
}

TEST_F(QuestionViewCases, ACountForAUnitIsSentAsTheQuantityInTheBaseUnit) {
  make();
  ask(question("item.2.unit", "How many?", Json::array({option("box", "Box"), option("tin", "Tin")})));
  EXPECT_TRUE(state->questionView()->takesTyped());
  EXPECT_EQ(state->questionView()->typedHint(), QStringLiteral("Type the count"));
  reading.answer = [](const Request&) { return readySale(); };
  state->questionView()->setFreeText(QStringLiteral("1,200"));
  state->questionView()->submitFree();
  ASSERT_TRUE(waitUntil([&] { return !state->busy(); }));
  const Json answers = reading.reads().back().params["answers"];
  EXPECT_EQ(answers["item.2.unit"], "base");
  EXPECT_EQ(answers["item.2.quantity"], "1200");
  EXPECT_EQ(state->labels().value("item.2.unit"), QStringLiteral("1,200"));
}

TEST_F(QuestionViewCases, TheSearchWaitsForTwoLettersAndKeepsSixWithTheChosenFirst) {
  VoucherMasters masters;
  masters.company = {{"company_name", "Asha Traders"}};
  masters.groups = Json::array({{{"group_guid", "g-d"}, {"name", "Sundry Debtors"}, {"reserved_name", "Sundry Debtors"}}});
  for (int i = 0; i < 9; ++i)
    masters.ledgers.push_back({{"ledger_guid", QStringLiteral("m-%1").arg(i).toStdString()},
                               {"name", QStringLiteral("Mehta Stores %1").arg(i).toStdString()},
                               {"parent", "Sundry Debtors"}, {"parent_guid", "g-d"}});
  auto o = opening();
  o->resolver = std::make_shared<const VoucherPromptMasterResolver>(VoucherPromptMasterResolver::fromMasters(kCompany, masters));
  make(o);
  ask(question("party", "Who?"));
  state->questionView()->setFreeText(QStringLiteral("m"));
  pass(400ms);
  EXPECT_TRUE(state->questionView()->foundRows().empty()) << "one letter searches nothing";
  state->questionView()->setFreeText(QStringLiteral("me"));
  pass(279ms);
  EXPECT_TRUE(state->questionView()->foundRows().empty());
  state->questionView()->setFreeText(QStringLiteral("mehta"));
  pass(281ms);
  ASSERT_TRUE(waitUntil([&] { return !state->questionView()->foundRows().empty(); }));
  EXPECT_LE(state->questionView()->foundRows().size(), 6u);
  // A found master answers the question with its guid and name.
  reading.answer = [](const Request&) { return readySale(); };
  const PromptFoundRow first = state->questionView()->foundRows().front();
  state->questionView()->tapFound(first.guid);
  ASSERT_TRUE(waitUntil([&] { return !state->busy(); }));
  EXPECT_EQ(json::toQString(reading.reads().back().params["answers"]["party"]), first.guid);
  EXPECT_EQ(state->labels().value("party"), first.name);
}

TEST_F(QuestionViewCases, TheEntryRowsAndTheStopView) {
  make();
  Json sale = readySale();
  sale["quote"]["totals"]["roundOff"] = "-0.40";
  reading.answer = [&](const Request&) { return sale; };
  ASSERT_TRUE(prepare(QStringLiteral("sold 20 tin oil to mehta @100")));
  QStringList shown;
  for (const auto& r : state->entryView()->entryRows()) shown << r.text + QLatin1Char('=') + r.figure;
  EXPECT_TRUE(shown.contains(QStringLiteral("Round off=") + QChar(0x2212) + QStringLiteral("₹0.40"))) << shown.join(" | ").toStdString();
  EXPECT_TRUE(shown.contains(QStringLiteral("Total=₹2,360.00")));
  EXPECT_TRUE(shown.contains(QStringLiteral("Mehta Stores=")));
  EXPECT_EQ(state->entryView()->readLine(), QStringLiteral("A sale to Mehta Stores: 20 tin of Tin Oil at ₹100.00."));

  reading.answer = [](const Request&) {
    return reply("unsupported", {{"kind", "Journal"},
                                 {"blockedBecause", Json::array({"Velmora cannot post this yet. Enter it in Tally."})},
                                 {"notes", Json::array({"Rate 5 x 4 = 20"})}});
  };
  ASSERT_TRUE(prepare(QStringLiteral("journal for depreciation")));
  EXPECT_TRUE(state->entryView()->stopShown());
  EXPECT_EQ(state->entryView()->stopReason(), QStringLiteral("Velmora cannot post this yet."));
  EXPECT_EQ(state->entryView()->stopMore(), (QStringList{"Enter it in Tally.", "Rate 5 x 4 = 20"}));
  EXPECT_FALSE(state->entryView()->tallySteps());
}

TEST_F(QuestionViewCases, TheNumberSheetStartsFromTheTrimmedTotal) {
  struct Case {
    const char* in;
    const char* out;
  };
  for (const Case& c : {Case{"1200.50", "1200.5"}, Case{"12.00", "12"}, Case{"12", "12"}, Case{"0.40", "0.4"},
                        Case{"abc", "abc"}})
    EXPECT_EQ(PromptSheets::trimZeros(QString::fromLatin1(c.in)), QString::fromLatin1(c.out)) << c.in;
  make();
  reading.answer = [](const Request&) { return readySale("1200.50"); };
  ASSERT_TRUE(prepare(QStringLiteral("sold 20 tin oil to mehta @100")));
  state->sheets()->openBillTotal();
  ASSERT_TRUE(state->sheets()->numberOpen());
  EXPECT_EQ(state->sheets()->numberText(), QStringLiteral("1200.5"));
  EXPECT_EQ(state->sheets()->keepLabel(), QStringLiteral("Keep ₹1,200.50"));
  state->sheets()->setNumberText(QStringLiteral("0"));
  EXPECT_FALSE(state->sheets()->numberCanUse());
}

}  // namespace
