// The question view over a scripted reading: the options card and its "more" row, labels and marks, the
// typed answers, the search while typing, and the entry rows and sheets in their least form.
#include "screens/mobile/voucher_prompt/prompt_sheets.h"
#include "tests/voucher_prompt_screen/prompt_fixture.h"

#include "models/voucher_masters.h"

namespace {

using namespace prompt_fixture;
using testing_support::run;

// Base for the cases here. A typical case calls make() to build the state, scripts reading.answer,
// sends a line and then checks what the views show. Cases on PromptEntry's static functions need
// no make(), as they work straight from a parsed reply.
class QuestionViewCases : public PromptState {
 protected:
  // Reads a line whose reply asks `q` (and nothing else).
  void ask(Json q, Json extra = Json::object()) {
    Json r = reply("ask", {{"kind", "Sales"}, {"questions", Json::array({q})}});
    // Keys in extra are copied over the reply, so one named "kind" or "questions" replaces the
    // value set above.
    for (auto it = extra.begin(); it != extra.end(); ++it) r[it.key()] = it.value();
    // The reply is captured by value because the script outlives this call. It stays in place for
    // later reads too, so a test that answers the question must set another script first, or the
    // same question comes back.
    reading.answer = [r](const Request&) { return r; };
    ASSERT_TRUE(prepare(QStringLiteral("sold 20 tin oil line %1").arg(++lines)));
  }
  // Values of the options on show, in their shown order. Options still behind the "more" row are
  // left out, which is what lets the tests count them.
  QStringList keys() {
    QStringList out;
    for (const auto& row : state->questionView()->optionRows()) out << row.value;
    return out;
  }
  int lines = 0;
};

// Makes values v0 to v(n-1), with "New Ref" added last on request, so options(8, true) holds nine
// entries.
Json options(int n, bool withExtras = false) {
  Json out = Json::array();
  // The UTF-8 buffers are temporaries that live to the end of this statement. Keeping their
  // constData() pointers in variables for a later call would leave them dangling.
  for (int i = 0; i < n; ++i) out.push_back(option(QStringLiteral("v%1").arg(i).toUtf8().constData(),
                                                   QStringLiteral("Option %1").arg(i).toUtf8().constData()));
  if (withExtras) out.push_back(option("New Ref", "New Ref"));
  return out;
}

TEST_F(QuestionViewCases, TheOptionsCardShowsFiveOfMoreThanSixAndTheExtrasBehindMore) {
  make();
  // Seven is the first count above six: five rows show and 7 - 5 = 2 wait behind the "more" row.
  ask(question("party", "Who?", options(7)));
  EXPECT_EQ(keys().size(), 5);
  EXPECT_EQ(state->questionView()->moreText(), QStringLiteral("Show 2 more"));
  state->questionView()->showMore();
  EXPECT_EQ(keys().size(), 7);
  EXPECT_TRUE(state->questionView()->moreText().isEmpty());

  // The three plain options all fit, so just the extra is held back and the row names it instead
  // of counting. The row being there also shows that showMore() on the previous question does not
  // carry over to this one.
  ask(question("bill", "Which bill?", options(3, true)));
  EXPECT_EQ(keys(), (QStringList{"v0", "v1", "v2"}));
  EXPECT_EQ(state->questionView()->moreText(), QStringLiteral("More: New Ref"));
  // Outside a bill question "New Ref" is an ordinary option, so nine options less five shown
  // leaves 4.
  ask(question("party", "Who?", options(8, true)));
  EXPECT_EQ(state->questionView()->moreText(), QStringLiteral("Show 4 more")) << "no extras outside a bill question";
  // The same 4 comes from another sum: 8 - 5 = 3 plain options hidden, plus the one extra. The id
  // shows that a bill question can also sit under an item.
  ask(question("item.0.bill", "Which bill?", options(8, true)));
  EXPECT_EQ(state->questionView()->moreText(), QStringLiteral("Show 4 more")) << "three hidden and one extra";
}

TEST_F(QuestionViewCases, LabelsFiguresAndWhatIsPickedFirst) {
  clock.setNow(QDateTime(QDate(2026, 4, 10), QTime(6, 30), Qt::UTC));
  make();
  Json rate = option("18", "GST 18%", true);
  rate["bill"] = "2152";
  // The usual rate is put second on purpose, so finding it at index 0 proves that the view moved
  // it up.
  ask(question("item.0.gstRate", "Which GST rate?", Json::array({option("12", "GST 12%"), rate})));
  auto rows = state->questionView()->optionRows();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].value, QStringLiteral("18")) << "the books' option first";
  EXPECT_EQ(rows[0].figure, QStringLiteral("₹2,152.00"));
  EXPECT_TRUE(rows[0].picked) << "a usual rate is picked for the user";
  EXPECT_EQ(state->questionView()->caption(), QStringLiteral("Bill total, before round off"));
  // Typing a figure marks the option it equals instead.
  state->questionView()->setFreeText(QStringLiteral("12"));
  // rows is a copy taken before the typing, so it has to be fetched again to see the marks move.
  rows = state->questionView()->optionRows();
  EXPECT_FALSE(rows[0].picked);
  EXPECT_TRUE(rows[1].picked);

  // The same usual flag that picked a rate above must leave a party unpicked, so the user has to
  // choose who it is.
  ask(question("party", "Who?", Json::array({option("l-cust", "Mehta Stores", true), option("l-x", "Other")})));
  for (const auto& r : state->questionView()->optionRows()) EXPECT_FALSE(r.picked) << "a usual party is never picked";
  EXPECT_EQ(state->questionView()->typedHint(), QStringLiteral("Someone else? Search parties"));

  // The option's own label has neither year nor weekday; the row's text draws them from the value
  // 2025-11-14, a Friday.
  ask(question("date", "Which day?", Json::array({option("2025-11-14", "14 Nov")})));
  // Non-breaking spaces hold day, month and year together on one line, so a plain space in the
  // expected text would fail the comparison.
  const QChar nb(0x00A0);
  EXPECT_EQ(state->questionView()->optionRows()[0].label, QStringLiteral("14") + nb + "Nov" + nb + "2025 · Fri");
  EXPECT_TRUE(state->questionView()->anotherDate());
}

TEST_F(QuestionViewCases, ACountForAUnitIsSentAsTheQuantityInTheBaseUnit) {
  make();
  ask(question("item.2.unit", "How many?", Json::array({option("box", "Box"), option("tin", "Tin")})));
  EXPECT_TRUE(state->questionView()->takesTyped());
  EXPECT_EQ(state->questionView()->typedHint(), QStringLiteral("Type the count"));
  // The script is swapped before submitting, because the answer sets off a new read that takes its
  // reply from here.
  reading.answer = [](const Request&) { return readySale(); };
  state->questionView()->setFreeText(QStringLiteral("1,200"));
  state->questionView()->submitFree();
  ASSERT_TRUE(waitUntil([&] { return !state->busy(); }));
  const Json answers = reading.reads().back().params["answers"];
  // One typed count becomes two answers: the unit goes as "base" and the figure goes under the
  // sibling id item.2.quantity, with its comma removed. The label keeps the text as typed,
  // "1,200".
  EXPECT_EQ(answers["item.2.unit"], "base");
  EXPECT_EQ(answers["item.2.quantity"], "1200");
  EXPECT_EQ(state->labels().value("item.2.unit"), QStringLiteral("1,200"));
}

TEST_F(QuestionViewCases, TheSearchWaitsForTwoLettersAndKeepsSixWithTheChosenFirst) {
  VoucherMasters masters;
  masters.company = {{"company_name", "Asha Traders"}};
  masters.groups = Json::array({{{"group_guid", "g-d"}, {"name", "Sundry Debtors"}, {"reserved_name", "Sundry Debtors"}}});
  // Nine ledgers match "mehta", more than the six allowed, so the size check below really tests
  // the limit. Their parent_guid ties them to the debtors group above.
  for (int i = 0; i < 9; ++i)
    masters.ledgers.push_back({{"ledger_guid", QStringLiteral("m-%1").arg(i).toStdString()},
                               {"name", QStringLiteral("Mehta Stores %1").arg(i).toStdString()},
                               {"parent", "Sundry Debtors"}, {"parent_guid", "g-d"}});
  auto o = opening();
  // The search looks in this resolver, so it is set on the opening before make(o) builds the state
  // from it.
  o->resolver = std::make_shared<const VoucherPromptMasterResolver>(VoucherPromptMasterResolver::fromMasters(kCompany, masters));
  make(o);
  ask(question("party", "Who?"));
  state->questionView()->setFreeText(QStringLiteral("m"));
  // 400 ms is well past the wait measured below, so the empty result is due to the single letter
  // and not to the time.
  pass(400ms);
  EXPECT_TRUE(state->questionView()->foundRows().empty()) << "one letter searches nothing";
  state->questionView()->setFreeText(QStringLiteral("me"));
  // The search is due about 280 ms after typing: at 279 ms nothing has been found, while 281 ms
  // after the next typing is enough.
  pass(279ms);
  EXPECT_TRUE(state->questionView()->foundRows().empty());
  state->questionView()->setFreeText(QStringLiteral("mehta"));
  pass(281ms);
  ASSERT_TRUE(waitUntil([&] { return !state->questionView()->foundRows().empty(); }));
  EXPECT_LE(state->questionView()->foundRows().size(), 6u);
  // A found master answers the question with its guid and name.
  reading.answer = [](const Request&) { return readySale(); };
  // Copied, not referenced, because tapping answers the question and the found rows may change
  // before the name is compared.
  const PromptFoundRow first = state->questionView()->foundRows().front();
  state->questionView()->tapFound(first.guid);
  ASSERT_TRUE(waitUntil([&] { return !state->busy(); }));
  EXPECT_EQ(json::toQString(reading.reads().back().params["answers"]["party"]), first.guid);
  EXPECT_EQ(state->labels().value("party"), first.name);
}

TEST_F(QuestionViewCases, TheEntryRowsAndTheStopView) {
  make();
  Json sale = readySale();
  sale["quote"]["totals"]["adjustment"] = "-0.40";
  sale["quote"]["totals"]["tax"] = "360";
  // Captured by reference, so sale must stay alive while this script is in use; the stop case
  // below replaces it.
  reading.answer = [&](const Request&) { return sale; };
  ASSERT_TRUE(prepare(QStringLiteral("sold 20 tin oil to mehta @100")));
  QStringList shown;
  // Text and figure are joined with "=", so a row without a figure ends in a bare "=", as the
  // party row does.
  for (const auto& r : state->entryView()->entryRows()) shown << r.text + QLatin1Char('=') + r.figure;
  EXPECT_TRUE(shown.contains(QStringLiteral("Round off=") + QChar(0x2212) + QStringLiteral("₹0.40"))) << shown.join(" | ").toStdString();
  EXPECT_TRUE(shown.contains(QStringLiteral("GST=₹360.00")));
  EXPECT_TRUE(shown.contains(QStringLiteral("Mehta Stores=")));
  EXPECT_EQ(state->entryView()->readLine(), QStringLiteral("A sale to Mehta Stores: 20 tin of Tin Oil at ₹100.00."));

  reading.answer = [](const Request&) {
    return reply("unsupported", {{"kind", "Journal"},
                                 {"blockedBecause", Json::array({"Velmora cannot post this yet. Enter it in Tally."})},
                                 {"notes", Json::array({"Rate 5 x 4 = 20"})}});
  };
  ASSERT_TRUE(prepare(QStringLiteral("journal for depreciation")));
  EXPECT_TRUE(state->entryView()->stopShown());
  // The blocking text is split after its first sentence: that becomes the reason, and the
  // remainder leads the further lines, followed by the notes.
  EXPECT_EQ(state->entryView()->stopReason(), QStringLiteral("Velmora cannot post this yet."));
  EXPECT_EQ(state->entryView()->stopMore(), (QStringList{"Enter it in Tally.", "Rate 5 x 4 = 20"}));
  EXPECT_FALSE(state->entryView()->tallySteps());
}

TEST_F(QuestionViewCases, TheBillWiseRowNamesHowThePartyTakesTheBill) {
  struct Case {
    Json fields;
    std::optional<QString> text;
  };
  // An empty text means no row at all, which is the case when billType is missing even if a bill
  // name is given. "Agst Ref" without a name falls back to the type's own words, and "New Ref"
  // leaves its name out.
  const Case cases[] = {
      {{{"billType", "Agst Ref"}, {"billName", "INV-42"}}, QStringLiteral("against INV-42")},
      {{{"billType", "Agst Ref"}}, QStringLiteral("Agst Ref")},
      {{{"billType", "New Ref"}, {"billName", "INV-43"}}, QStringLiteral("New bill")},
      {{{"billType", "On Account"}}, QStringLiteral("No bill (running balance)")},
      {{{"billType", "Advance"}}, QStringLiteral("Advance")},
      {{{"billName", "INV-42"}}, std::nullopt},
  };
  for (const Case& c : cases) {
    Json r = readySale();
    for (auto it = c.fields.begin(); it != c.fields.end(); ++it) r[it.key()] = it.value();
    const VoucherUnderstanding u = VoucherUnderstanding::fromJson(r, kCompany);
    EXPECT_EQ(PromptEntry::billWiseText(u), c.text) << c.fields.dump();
    const auto rows = PromptEntry::rowsOf(u);
    const auto row = std::find_if(rows.begin(), rows.end(), [](const PromptEntryRow& e) { return e.key == "billWise"; });
    // The assertion also guards the lines below, which would otherwise dereference the end
    // iterator when the row is absent.
    ASSERT_EQ(row != rows.end(), c.text.has_value()) << c.fields.dump();
    if (c.text) {
      EXPECT_EQ(row->caption, QStringLiteral("Bill-wise"));
      EXPECT_EQ(row->text, *c.text);
    }
  }
}

// The number row and the one line under it, by books' age, clash and whether the number was answered.
TEST_F(QuestionViewCases, TheNumberRowShowsTheClashTheNextAfterLineOrTheOldBooksStrip) {
  const QDate today(2026, 12, 28);
  // Builds the time in the machine's own zone and sends it as UTC, so the day seen after
  // converting back is the same wherever the test runs.
  const auto localIso = [](QDate d, QTime t) { return QDateTime(d, t, Qt::LocalTime).toUTC().toString(Qt::ISODate).toStdString(); };
  const std::string lateYesterday = localIso(QDate(2026, 12, 27), QTime(23, 50));
  // Just 15 minutes after the time above but across midnight. Books count as old by local calendar
  // day, not by hours passed.
  const std::string earlyToday = localIso(today, QTime(0, 5));
  const QString nb(QChar(0x00A0));
  const QString tail = QStringLiteral(". If the office has made bills since, change this number.");
  struct Case {
    const char* name;
    Json number;
    std::string booksAsOf;
    bool answered;
    bool items;
    QStringList shown;  // key=text=figure of each number row
  };
  // The spaces around 124 are deliberate: the row must show the number trimmed.
  const Json next = {{"number", " 124 "}, {"source", "next after 123 (05-03-2026)"}};
  // At most one line stands under the number. A clash wins over old books, old books win over the
  // "Next after" line, and an answered number drops the line in the cases here.
  const Case cases[] = {
      {"fresh books", next, earlyToday, false, true,
       {"voucherNumber=Bill no.=124", "voucherNumber.after=Next after 123 of 5" + nb + "Mar" + nb + "2026="}},
      {"no items, no number", {{"source", "next after 9 (01-12-2026)"}}, earlyToday, false, false,
       {"voucherNumber=Voucher no.=Add", "voucherNumber.after=Next after 9 of 1" + nb + "Dec" + nb + "2026="}},
      {"old books", next, lateYesterday, false, true,
       {"voucherNumber=Bill no.=124", "voucherNumber.change=Last bill in your books (synced 27 Dec): 123" + tail + "="}},
      {"old books, answered", next, lateYesterday, true, true, {"voucherNumber=Bill no.=124"}},
      {"fresh books, answered", next, earlyToday, true, true, {"voucherNumber=Bill no.=124"}},
      {"a clash", {{"number", "124"}, {"source", "next after 123 (05-03-2026)"}, {"clash", "124 is already in your books."}},
       lateYesterday, false, true, {"voucherNumber=Bill no.=124", "voucherNumber.clash=124 is already in your books.="}},
      {"old books, no last bill", {{"number", "7"}, {"source", "typed"}}, lateYesterday, false, true,
       {"voucherNumber=Bill no.=7", "voucherNumber.change=Your books here are as synced on 27 Dec" + tail + "="}},
      {"no sync time", {{"number", "7"}, {"source", "typed"}}, "", false, true, {"voucherNumber=Bill no.=7"}},
  };
  for (const Case& c : cases) {
    Json r = readySale();
    r["voucherNumber"] = c.number;
    if (!c.booksAsOf.empty()) r["booksAsOf"] = c.booksAsOf;
    // Without items the caption turns from "Bill no." to "Voucher no.".
    if (!c.items) r.erase("items");
    const VoucherUnderstanding u = VoucherUnderstanding::fromJson(r, kCompany);
    QStringList shown;
    for (const auto& row : PromptEntry::numberRows(u, c.answered, today))
      shown << row.key + QLatin1Char('=') + row.text + QLatin1Char('=') + row.figure;
    EXPECT_EQ(shown, c.shown) << c.name;
  }
  Json r = readySale();
  r["booksAsOf"] = lateYesterday;
  const VoucherUnderstanding u = VoucherUnderstanding::fromJson(r, kCompany);
  EXPECT_TRUE(PromptEntry::booksOld(u, today));
  EXPECT_EQ(PromptEntry::booksAsOf(u), QStringLiteral("27 Dec, 11:50 pm"));
  EXPECT_EQ(PromptEntry::oldBooksLine(VoucherUnderstanding::fromJson(readySale(), kCompany)),
            QStringLiteral("Your books here are as synced on an earlier day") + tail);
  r["booksAsOf"] = earlyToday;
  EXPECT_FALSE(PromptEntry::booksOld(VoucherUnderstanding::fromJson(r, kCompany), today));
  EXPECT_EQ(PromptEntry::booksAsOf(VoucherUnderstanding::fromJson(r, kCompany)), QStringLiteral("28 Dec, 12:05 am"));
  // A time that cannot be parsed counts as not old, so no strip is shown on a guess.
  r["booksAsOf"] = "not a time";
  EXPECT_FALSE(PromptEntry::booksOld(VoucherUnderstanding::fromJson(r, kCompany), today));

  // On the page: the entry shows the strip until the number is answered, against the clock's today.
  make();
  // The page takes today from this clock, so it is set to the day after the sync before the line
  // is read.
  clock.setNow(QDateTime(today, QTime(10, 0), Qt::LocalTime));
  Json sale = readySale();
  sale["voucherNumber"] = next;
  sale["booksAsOf"] = lateYesterday;
  reading.answer = [&](const Request&) { return sale; };
  ASSERT_TRUE(prepare(QStringLiteral("sold 20 tin oil to mehta @100")));
  QStringList keys;
  for (const auto& row : state->entryView()->entryRows()) keys << row.key;
  EXPECT_TRUE(keys.contains(QStringLiteral("voucherNumber.change"))) << keys.join(' ').toStdString();
  // The list model must hold as many rows as entryRows() gives, or the page would differ from what
  // was checked above.
  EXPECT_EQ(state->entryView()->rows()->rowCount(), static_cast<int>(keys.size()));
}

TEST_F(QuestionViewCases, TheNumberSheetStartsFromTheTrimmedTotal) {
  struct Case {
    const char* in;
    const char* out;
  };
  // Zeros go only from the end of the decimals, along with a point left bare: "12.00" gives "12".
  // Text that is no number passes through unchanged.
  for (const Case& c : {Case{"1200.50", "1200.5"}, Case{"12.00", "12"}, Case{"12", "12"}, Case{"0.40", "0.4"},
                        Case{"abc", "abc"}})
    EXPECT_EQ(PromptSheets::trimZeros(QString::fromLatin1(c.in)), QString::fromLatin1(c.out)) << c.in;
  make();
  reading.answer = [](const Request&) { return readySale("1200.50"); };
  ASSERT_TRUE(prepare(QStringLiteral("sold 20 tin oil to mehta @100")));
  state->sheets()->openBillTotal();
  ASSERT_TRUE(state->sheets()->numberOpen());
  EXPECT_EQ(state->sheets()->numberText(), QStringLiteral("1200.5"));
  // The field starts from the trimmed 1200.5 for editing, while the keep button shows the same
  // total as full money text.
  EXPECT_EQ(state->sheets()->keepLabel(), QStringLiteral("Keep ₹1,200.50"));
  state->sheets()->setNumberText(QStringLiteral("0"));
  EXPECT_FALSE(state->sheets()->numberCanUse());
}

}  // namespace
