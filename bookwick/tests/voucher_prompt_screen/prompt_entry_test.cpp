// The entry cards over scripted readings: which card each kind takes, the pick fields with their sub line
// and alternatives, and the sheets behind the rows (text, date, picker) carried through to the edit they send.
#include "screens/mobile/voucher_prompt/prompt_sheets.h"
#include "tests/voucher_prompt_screen/prompt_fixture.h"

#include "core/async.h"
#include "core/json.h"

namespace {

using namespace prompt_fixture;

// Keeps the rows in page order. The tests join this list into failure messages, so a missing row
// is reported together with the keys that were there.
QStringList keysOf(const std::vector<PromptEntryRow>& rows) {
  QStringList out;
  for (const auto& r : rows) out << r.key;
  return out;
}

// Returns a pointer into `rows`, not a copy, and null when no row has the key. The vector has to
// outlive the pointer: a temporary may be passed only when the result is used within the same
// expression, otherwise the caller keeps the rows in a named variable. The first match wins.
const PromptEntryRow* rowOf(const std::vector<PromptEntryRow>& rows, const QString& key) {
  for (const auto& r : rows)
    if (r.key == key) return &r;
  return nullptr;
}

// Parses a scripted reading for the fixture's company, so that PromptEntry's static functions can
// be tested directly, with no screen and no round.
VoucherUnderstanding readingOf(const Json& r) { return VoucherUnderstanding::fromJson(r, kCompany); }

// Fixture for the tests that tap and edit. A test scripts `reading.answer`, calls prepare() to get
// an entry on the page, taps a row through entryView(), works the sheet through sheets(), then
// waits with roundDone() and looks at the newest request, the toast and the rows.
class EntryCardCases : public PromptState {
 protected:
  // Reads `r` as the entry on the page and lets the tap guard settle.
  void show(const Json& r) {
    // The lambda holds its own copy of `r`, because it is called again for each later request,
    // after the argument is gone.
    reading.answer = [r](const Request&) { return r; };
    // The counter gives each call a different entry text. A failed ASSERT in this helper leaves
    // only the helper, not the test that called it.
    ASSERT_TRUE(prepare(QStringLiteral("entry line %1").arg(++lines)));
    settle();
  }
  // The rows as last read: a row rowOf finds in them stays good until the next read.
  const std::vector<PromptEntryRow>& rows() { return lastRows_ = state->entryView()->entryRows(); }
  // Backs the reference returned by rows(). Each call to rows() assigns over it, so a pointer
  // found earlier with rowOf must not be used after the next call.
  std::vector<PromptEntryRow> lastRows_;
  PromptSheets* sheets() { return state->sheets(); }
  // Lets a closed sheet's wait and the edit's round run.
  bool roundDone(size_t reads) {
    // `reads` is the total since the test began, with the first prepare() included, so the first
    // edit waits for 2. The count is not reset by newEntry(). busy() is checked as well, so that
    // what follows sees the page after the round has ended and not while it is still running.
    return waitUntil([&] { return reading.reads().size() == reads && !state->busy(); });
  }
  int lines = 0;
};

// The card follows from the kind first. Contra and Journal take "accounting" and Payment and
// Receipt take "money", with or without item lines. Sales and Purchase take "bill" when there are
// items. For a sale without items the amount decides: with one it is "money", with neither it is
// "bill" again.
TEST_F(EntryCardCases, EachKindTakesItsCard) {
  struct Case {
    const char* name;
    // Laid over readySale() one top-level key at a time. A key given here replaces the whole value
    // under that key, it does not merge into it.
    Json fields;
    bool removeItems;
    const char* card;
  };
  // Two shapes of journal line: the debit names a ledger that has a guid, the credit carries only
  // a bare name. Both sides are 500, so the journal balances.
  const Json jvLines = Json::array({{{"side", "debit"}, {"ledger", {{"guid", "l-dep"}, {"name", "Depreciation"}}}, {"amount", "500"}},
                                    {{"side", "credit"}, {"name", "Machinery"}, {"amount", "500"}}});
  const Case cases[] = {
      {"a contra", {{"kind", "Contra"}, {"amount", "500"}}, true, "accounting"},
      {"a journal with item lines", {{"kind", "Journal"}, {"journalLines", jvLines}}, false, "accounting"},
      {"a payment with item lines", {{"kind", "Payment"}, {"amount", "500"}}, false, "money"},
      {"a receipt", {{"kind", "Receipt"}, {"amount", "500"}}, true, "money"},
      {"a sale with an amount, no items", {{"kind", "Sales"}, {"amount", "500"}}, true, "money"},
      {"a sale with neither", {{"kind", "Sales"}}, true, "bill"},
      {"a sale with items", {{"kind", "Sales"}, {"amount", "500"}}, false, "bill"},
      {"a purchase with items", {{"kind", "Purchase"}}, false, "bill"},
  };
  for (const Case& c : cases) {
    Json r = readySale();
    if (c.removeItems) r.erase("items");
    for (auto it = c.fields.begin(); it != c.fields.end(); ++it) r[it.key()] = it.value();
    const auto shown = PromptEntry::cardRows(readingOf(r), {}, QDate(2026, 4, 10));
    // Needed before the loop, since a loop over no rows would check nothing and pass.
    ASSERT_FALSE(shown.empty()) << c.name;
    // The card is a property of each row, so all rows have to agree for the entry to stand on a
    // single card.
    for (const auto& row : shown) EXPECT_EQ(row.card, QString::fromLatin1(c.card)) << c.name << " " << row.key.toStdString();
  }

  // The journal's lines: their side as the caption, the ledger or "Choose the ledger", the amount.
  Json jv = readySale();
  jv["kind"] = "Journal";
  jv["journalLines"] = jvLines;
  // With the name gone the credit line has neither a ledger nor a name, which is the case that has
  // to ask for one.
  jv["journalLines"][1].erase("name");
  jv.erase("review");  // reviewed lines would stand in their place
  const auto shown = PromptEntry::cardRows(readingOf(jv), {}, QDate(2026, 4, 10));
  const PromptEntryRow* dr = rowOf(shown, QStringLiteral("pick.jv.0"));
  const PromptEntryRow* cr = rowOf(shown, QStringLiteral("pick.jv.1"));
  ASSERT_TRUE(dr && cr) << keysOf(shown).join(' ').toStdString();
  // Three fields are joined into one string so that a single comparison covers caption, name and
  // amount. The expected amount goes through the screen's own money(), which keeps the currency
  // format out of this test.
  EXPECT_EQ(dr->sub + ' ' + dr->text + ' ' + dr->figure, QStringLiteral("Debit Depreciation ") + VoucherPromptScreenState::money(QStringLiteral("500")));
  EXPECT_EQ(cr->sub + ' ' + cr->text, QStringLiteral("Credit Choose the ledger"));
  // The accent tone marks a row that still waits for the user. The same tone is used further down
  // for a supplier bill that reads "Add".
  EXPECT_EQ(cr->tone, QStringLiteral("accent"));
}

// Checks the card as the user reads it from top to bottom, headings included. The two allocations,
// 1000 against INV-41 and 500 on account, add up to the 1500 received.
TEST_F(EntryCardCases, TheMoneyCardShowsTheAmountThePartyTheAccountAndTheBills) {
  Json r = reply("ready", {{"kind", "Receipt"},
                           {"amount", "1500"},
                           {"party", {{"guid", "l-cust"}, {"name", "Mehta Stores"}}},
                           {"cashBank", {{"guid", "l-bank"}, {"name", "City Cooperative Bank"}}},
                           {"billAllocations", Json::array({{{"bill_type", "Agst Ref"}, {"name", "INV-41"}, {"amount", "1000"}},
                                                            {{"bill_type", "On Account"}, {"amount", "500"}}})}});
  const auto shown = PromptEntry::cardRows(readingOf(r), {}, QDate(2026, 4, 10));
  // Each row becomes "text=figure", or just the text when it has no figure. Dividers are left out
  // because they carry nothing to read.
  QStringList texts;
  for (const auto& row : shown)
    if (row.kind != PromptRowKind::Divider) texts << row.text + (row.figure.isEmpty() ? QString() : '=' + row.figure);
  // The reply has no date, so the head line asks for one. An allocation with a name reads "Bill
  // INV-41", while one without a name falls back to its type, "On Account". The headings belong to
  // a receipt; a payment has its own, as checked next.
  EXPECT_EQ(texts, (QStringList{"Receipt=Choose a date", "AMOUNT", "₹1,500.00", "RECEIVED FROM", "Mehta Stores",
                                "RECEIVED INTO", "City Cooperative Bank", "AGAINST YOUR BILLS", "Bill INV-41=₹1,000.00",
                                "On Account=₹500.00", "Choose other bills"}));
  // A payment without its account asks for one.
  r["kind"] = "Payment";
  // The row must stay when its value is missing, because tapping it is how the user supplies the
  // account. Only its text changes to a request.
  r.erase("cashBank");
  const auto payment = PromptEntry::cardRows(readingOf(r), {}, QDate(2026, 4, 10));
  const PromptEntryRow* via = rowOf(payment, QStringLiteral("pick.cashBank"));
  ASSERT_NE(via, nullptr);
  EXPECT_EQ(via->text, QStringLiteral("Choose the bank or cash"));
  EXPECT_EQ(rowOf(payment, QStringLiteral("via"))->text, QStringLiteral("PAID FROM"));
}

// Covers three layers: the sub line under the party, the list of alternatives built from a
// reading, and the rows both of them produce on the bill card.
TEST_F(EntryCardCases, ThePartySubLineAndTheAlternatives) {
  // The state is given only when it differs from the company's own, Gujarat against Maharashtra
  // but not Maharashtra against Maharashtra. What the user wrote is given only for a "close"
  // match, not for an "exact" one. When both apply they are joined by a middle dot, state first.
  // Without a party there is no sub line, even if the match was close.
  struct Case {
    Json party;
    Json extra;
    const char* sub;
  };
  const Case cases[] = {
      {{{"guid", "g"}, {"name", "Mehta"}, {"state", "Gujarat"}}, {{"companyState", "Maharashtra"}}, "Gujarat"},
      {{{"guid", "g"}, {"name", "Mehta"}, {"state", "Maharashtra"}}, {{"companyState", "Maharashtra"}}, ""},
      {{{"guid", "g"}, {"name", "Mehta"}}, {{"partyMatch", "close"}, {"partyText", "meta"}}, "you wrote “meta”"},
      {{{"guid", "g"}, {"name", "Mehta"}}, {{"partyMatch", "exact"}, {"partyText", "mehta"}}, ""},
      {{{"guid", "g"}, {"name", "Mehta"}, {"state", "Gujarat"}},
       {{"companyState", "Maharashtra"}, {"partyMatch", "close"}, {"partyText", "meta"}}, "Gujarat · you wrote “meta”"},
      {nullptr, {{"partyMatch", "close"}, {"partyText", "meta"}}, ""},
  };
  for (const Case& c : cases) {
    Json r = readySale();
    // A null party in the table means the key is absent from the reading, not present with a null
    // value.
    if (c.party.is_null()) r.erase("party"); else r["party"] = c.party;
    for (auto it = c.extra.begin(); it != c.extra.end(); ++it) r[it.key()] = it.value();
    EXPECT_EQ(PromptEntry::partySub(readingOf(r)), QString::fromUtf8(c.sub)) << c.extra.dump();
  }

  // Six candidates for three places. The first is the party itself and is passed over, then "a",
  // "b" and "c" fill the places in their given order, so "Fourth" does not get one. The three that
  // remain differ in what their note can be made from: a group, nothing of use, and a detail.
  const Json party = {{"guid", "l-cust"},
                      {"name", "Mehta Stores"},
                      {"alternatives", Json::array({{{"guid", "l-cust"}, {"name", "Mehta Stores"}},
                                                    {{"guid", "a"}, {"name", "Mehta Traders"}, {"group", "Sundry Debtors"}, {"recent", 1}},
                                                    {{"guid", "b"}, {"name", "Mehta & Sons"}, {"recent", 0}},
                                                    {{"guid", "c"}, {"name", "Mehra Mart"}, {"detail", "Pune"}, {"recent", 4.7}},
                                                    {{"guid", "d"}, {"name", "Fourth"}},
                                                    {{"name", "No guid"}}})}};
  const auto alternatives = VoucherAlternative::of(party, std::nullopt);
  ASSERT_EQ(alternatives.size(), 3u) << "the party itself left out, three at most";
  // The note joins the group or detail with the count of recent entries. One entry takes the
  // singular; the count of 4.7 further down is cut to 4, not rounded to 5, and takes the plural.
  EXPECT_EQ(alternatives[0].note, QStringLiteral("Sundry Debtors · 1 recent entry"));
  // A count of 0 is not worth a note, and with no group or detail either there is no note at all,
  // which is different from an empty one.
  EXPECT_EQ(alternatives[1].note, std::nullopt);
  EXPECT_EQ(alternatives[2].note, QStringLiteral("Pune · 4 recent entries"));
  // A line's choices follow the master's own alternatives, without repeats.
  const Json line = {{"choices", Json::array({{{"guid", "a"}, {"name", "Mehta Traders"}}, {{"guid", "e"}, {"name", "Line Choice"}}})}};
  // This master has a guid but no alternatives of its own, so both results come from the line's
  // choices, in the order the line gives them.
  const auto fromLine = VoucherAlternative::of(Json{{"guid", "x"}}, line);
  ASSERT_EQ(fromLine.size(), 2u);
  EXPECT_EQ(fromLine[1].name, QStringLiteral("Line Choice"));

  // On the bill card: the field with its sub line, then "Or did you mean" until the party is answered.
  Json r = readySale();
  r["party"] = party;
  r["partyMatch"] = "close";
  r["partyText"] = "mehta st";
  auto shown = PromptEntry::cardRows(readingOf(r), {}, QDate(2026, 4, 10));
  const PromptEntryRow* field = rowOf(shown, QStringLiteral("pick.party"));
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(field->sub, QStringLiteral("you wrote “mehta st”"));
  const PromptEntryRow* alt = rowOf(shown, QStringLiteral("alt.party.a"));
  ASSERT_NE(alt, nullptr) << keysOf(shown).join(' ').toStdString();
  EXPECT_EQ(alt->text, QStringLiteral("Or did you mean Mehta Traders?"));
  // The answers map goes from question id to the chosen guid. The guid here is the party already
  // on the entry: that the question was answered is enough to end the suggestions, whether or not
  // the party changed.
  QMap<QString, QString> answered{{QStringLiteral("party"), QStringLiteral("l-cust")}};
  shown = PromptEntry::cardRows(readingOf(r), answered, QDate(2026, 4, 10));
  EXPECT_EQ(rowOf(shown, QStringLiteral("alt.party.a")), nullptr);
  // With no party in the reading the row keeps its key, "pick.party", so the tap that opens the
  // picker works the same for an empty field.
  r.erase("party");
  shown = PromptEntry::cardRows(readingOf(r), {}, QDate(2026, 4, 10));
  EXPECT_EQ(rowOf(shown, QStringLiteral("pick.party"))->text, QStringLiteral("Choose the party"));
}

// A pick, from the picker or the "Or did you mean" row, is sent as the answer with the guid; the field glows
// and the toast names the change. A pick of what is already there sends nothing.
TEST_F(EntryCardCases, APickIsSentAsTheAnswerAndTheFieldGlows) {
  make();
  Json sale = readySale();
  // One alternative is enough to feed both ways of picking: the list in the picker and the
  // "alt.party.l-x" row on the card.
  sale["party"]["alternatives"] = Json::array({{{"guid", "l-x"}, {"name", "Mehta Traders"}}});
  reading.answer = [&](const Request& req) {
    Json r = sale;
    // The first request has no answers yet, so both levels are tested before they are read. `req`
    // is const, and [] on a const Json with a missing key is undefined behaviour, not a null.
    if (req.params.contains("answers") && req.params["answers"].contains("party")) {
      const std::string guid = req.params["answers"]["party"];
      // Plays the reader's part: the guid comes back as the party of the new reading, which is
      // where the field and the toast get the new name. Any guid but "l-x" would come back as
      // "Other" and fail the checks on the name.
      r["party"] = {{"guid", guid}, {"name", guid == "l-x" ? "Mehta Traders" : "Other"}};
    }
    return r;
  };
  ASSERT_TRUE(prepare(QStringLiteral("sold 20 tin oil to mehta @100")));
  settle();
  state->entryView()->tapRow(QStringLiteral("pick.party"));
  ASSERT_TRUE(waitUntil([&] { return sheets()->pickerOpen(); }));
  EXPECT_EQ(sheets()->pickerTitle(), QStringLiteral("Choose the party"));
  ASSERT_EQ(sheets()->pickerAlts()->count(), 1) << "the alternatives before anything is typed";
  EXPECT_EQ(sheets()->pickerCurrent(), QStringLiteral("Mehta Stores"));
  sheets()->setPickerQuery(QStringLiteral("zz"));
  // Typing does not give a result at once. Time is let pass and then the search is waited for,
  // because the list and its message for nothing found are judged on a finished search.
  pass(260ms);
  ASSERT_TRUE(waitUntil([&] { return !sheets()->pickerSearching(); }));
  EXPECT_TRUE(sheets()->pickerFound().empty());
  EXPECT_EQ(sheets()->pickerEmpty(), QStringLiteral("Nothing called “zz”. Try fewer letters, or the name as in Tally."));
  // The query is emptied before the pick, since "l-x" is one of the alternatives, and those are
  // what the picker offers while nothing is typed.
  sheets()->setPickerQuery(QString());
  sheets()->pickMaster(QStringLiteral("l-x"));
  // The sheet closes with the pick itself. The round that carries the answer comes after, hence
  // the wait that follows.
  EXPECT_FALSE(sheets()->pickerOpen());
  ASSERT_TRUE(roundDone(2));
  EXPECT_EQ(json::toQString(reading.reads().back().params["answers"]["party"]), QStringLiteral("l-x"));
  EXPECT_EQ(state->toastText(), QStringLiteral("Party changed to Mehta Traders."));
  const PromptEntryRow* field = rowOf(rows(), QStringLiteral("pick.party"));
  ASSERT_NE(field, nullptr);
  // The glow shows which field the last round changed. It is read from freshly fetched rows, as
  // the rows from before the round describe the old entry.
  EXPECT_TRUE(field->glow);
  EXPECT_EQ(field->text, QStringLiteral("Mehta Traders"));
  EXPECT_EQ(rowOf(rows(), QStringLiteral("alt.party.l-x")), nullptr) << "no alternative once answered";

  // Closing the picker, or picking the party already there, sends nothing.
  settle();
  state->entryView()->tapRow(QStringLiteral("pick.party"));
  ASSERT_TRUE(waitUntil([&] { return sheets()->pickerOpen(); }));
  sheets()->closePicker();
  // Lets whatever the closed sheet has queued run first. Without this a request sent by mistake
  // would not have been counted yet, and the check that nothing was sent would prove nothing.
  QCoreApplication::processEvents();
  EXPECT_EQ(reading.reads().size(), 2u);
  // While a round runs, taps do nothing.
  reading.held = true;
  // The screen is passed as an argument and not captured. A coroutine's arguments are kept in its
  // frame, while captures live in the lambda object, which is a temporary here and is gone once
  // the coroutine first suspends.
  launchAndLog([](VoucherPromptScreenState* s) -> QCoro::Task<void> { co_await s->understand(); }(state.get()),
               QStringLiteral("[TEST] "));
  ASSERT_TRUE(waitUntil([&] { return state->busy(); }));
  state->entryView()->tapRow(QStringLiteral("pick.party"));
  QCoreApplication::processEvents();
  EXPECT_FALSE(sheets()->pickerOpen());
  reading.release();
  // The held round has to finish inside the test, so that it does not reach the end of the test
  // still waiting for its reply.
  ASSERT_TRUE(waitUntil([&] { return !state->busy(); }));
}

// The row's key ends in the guid of the alternative, so the tap alone says which party is meant
// and no sheet is needed. It sends the same "party" answer as a pick from the picker and gives the
// same toast.
TEST_F(EntryCardCases, TheAlternativeRowSwapsInOneTap) {
  make();
  Json sale = readySale();
  sale["party"]["alternatives"] = Json::array({{{"guid", "l-x"}, {"name", "Mehta Traders"}}});
  reading.answer = [&](const Request& req) {
    Json r = sale;
    if (req.params.contains("answers") && req.params["answers"].contains("party")) r["party"] = {{"guid", "l-x"}, {"name", "Mehta Traders"}};
    return r;
  };
  ASSERT_TRUE(prepare(QStringLiteral("sold 20 tin oil to mehta @100")));
  settle();
  state->entryView()->tapRow(QStringLiteral("alt.party.l-x"));
  ASSERT_TRUE(roundDone(2));
  EXPECT_EQ(json::toQString(reading.reads().back().params["answers"]["party"]), QStringLiteral("l-x"));
  EXPECT_EQ(state->toastText(), QStringLiteral("Party changed to Mehta Traders."));
}

// The number row opens the text sheet on the number; a changed number goes as the answer, an unchanged or
// dismissed one changes nothing; the button waits for text that is not blank.
TEST_F(EntryCardCases, TheNumberAndReferenceOpenTheTextSheet) {
  // Two days after the day the books were last synced below. The clock is set before make(), so
  // the screen is made with that date already in force. The note about the last bill and the strip
  // that offers to change the number both depend on the books being older than today.
  clock.setNow(QDateTime(QDate(2026, 3, 30), QTime(10, 0), Qt::LocalTime));
  make();
  Json sale = readySale();
  // The source text is what the sheet's note is made from: DM-0417, the number before the proposed
  // one, is named there as the last bill in the books.
  sale["voucherNumber"] = {{"number", "DM-0418"}, {"source", "next after DM-0417 (28-03-2026)"}};
  // Built from local time and then written as UTC, so that it reads back as 28 March in whatever
  // time zone the test runs. The note prints that day as "28 Mar".
  sale["booksAsOf"] = QDateTime(QDate(2026, 3, 28), QTime(9, 0), Qt::LocalTime).toUTC().toString(Qt::ISODate).toStdString();
  // Captures `sale` by reference on purpose: the test later turns it into a purchase, and the same
  // script then answers with the changed entry.
  reading.answer = [&](const Request& req) {
    Json r = sale;
    if (req.params.contains("answers") && req.params["answers"].contains("voucherNumber"))
      r["voucherNumber"] = {{"number", req.params["answers"]["voucherNumber"]}};
    if (req.params.contains("answers") && req.params["answers"].contains("reference"))
      r["reference"] = req.params["answers"]["reference"];
    return r;
  };
  ASSERT_TRUE(prepare(QStringLiteral("sold 20 tin oil to mehta @100")));
  settle();
  state->entryView()->tapRow(QStringLiteral("voucherNumber"));
  ASSERT_TRUE(waitUntil([&] { return sheets()->textOpen(); }));
  EXPECT_EQ(sheets()->textTitle(), QStringLiteral("Bill no."));
  EXPECT_EQ(sheets()->textHint(), QStringLiteral("The number on this bill"));
  EXPECT_EQ(sheets()->textValue(), QStringLiteral("DM-0418"));
  EXPECT_EQ(sheets()->textNote(), QStringLiteral("Last bill in your books (synced 28 Mar): DM-0417. If the office has "
                                                 "made bills since, change this number."));
  EXPECT_EQ(sheets()->textButton(), QStringLiteral("Use this"));
  EXPECT_FALSE(sheets()->textMicShown());
  sheets()->setTextValue(QStringLiteral("   "));
  // Three spaces count as blank. useText() makes the same check itself, so calling it past a
  // disabled button neither closes the sheet nor sends anything.
  EXPECT_FALSE(sheets()->textCanUse());
  sheets()->useText();
  EXPECT_TRUE(sheets()->textOpen()) << "a blank text does not close the sheet";
  // The same number, trimmed, sends nothing.
  sheets()->setTextValue(QStringLiteral(" DM-0418 "));
  // " DM-0418 " is trimmed before it is compared with the current number. The two are equal, so
  // the sheet closes as if dismissed and the count of requests stays at 1.
  sheets()->useText();
  EXPECT_FALSE(sheets()->textOpen());
  QCoreApplication::processEvents();
  EXPECT_EQ(reading.reads().size(), 1u);

  settle();
  state->entryView()->tapRow(QStringLiteral("voucherNumber.change"));
  ASSERT_TRUE(waitUntil([&] { return sheets()->textOpen(); })) << "the old-books strip opens the same sheet";
  sheets()->setTextValue(QStringLiteral(" DM-0425 "));
  sheets()->useText();
  ASSERT_TRUE(roundDone(2));
  // The typed " DM-0425 " is also trimmed before it is sent, so stray spaces cannot become part of
  // the number in the books.
  EXPECT_EQ(json::toQString(reading.reads().back().params["answers"]["voucherNumber"]), QStringLiteral("DM-0425"));
  EXPECT_EQ(state->toastText(), QStringLiteral("Bill no. is now DM-0425."));
  EXPECT_TRUE(rowOf(rows(), QStringLiteral("voucherNumber"))->glow);

  // A purchase asks for the supplier's bill number; "Add" until there is one; closing sends nothing.
  sale["kind"] = "Purchase";
  // With no number in the reply, what is left to fill is the supplier's number, which is held
  // under "reference".
  sale.erase("voucherNumber");
  state->newEntry();
  ASSERT_TRUE(prepare(QStringLiteral("bought 20 tin oil from mehta @100")));
  settle();
  const PromptEntryRow* ref = rowOf(rows(), QStringLiteral("reference"));
  ASSERT_NE(ref, nullptr);
  EXPECT_EQ(ref->text + '=' + ref->figure, QStringLiteral("Supplier bill no.=Add"));
  EXPECT_EQ(ref->tone, QStringLiteral("accent"));
  // The count runs on across entries, so it is taken here, after the second prepare(), and the
  // checks below are relative to it.
  const size_t before = reading.reads().size();
  state->entryView()->tapRow(QStringLiteral("reference"));
  ASSERT_TRUE(waitUntil([&] { return sheets()->textOpen(); }));
  EXPECT_EQ(sheets()->textTitle(), QStringLiteral("Supplier's bill number"));
  EXPECT_EQ(sheets()->textHint(), QStringLiteral("As printed on the bill"));
  // Closing without using the text ends the sheet with no value, which must not be taken for an
  // empty number to send.
  sheets()->closeText();
  QCoreApplication::processEvents();
  EXPECT_EQ(reading.reads().size(), before);
  settle();
  state->entryView()->tapRow(QStringLiteral("reference"));
  ASSERT_TRUE(waitUntil([&] { return sheets()->textOpen(); }));
  sheets()->setTextValue(QStringLiteral("SB/77"));
  sheets()->useText();
  ASSERT_TRUE(roundDone(before + 1));
  EXPECT_EQ(state->toastText(), QStringLiteral("Bill number is now SB/77."));
  EXPECT_EQ(rowOf(rows(), QStringLiteral("reference"))->figure, QStringLiteral("SB/77"));
}

// The head line: the bill type opens the type picker while unanswered, then asks the type question again;
// the date the date sheet.
TEST_F(EntryCardCases, TheHeadLinesTypeOpensTheTypePicker) {
  make();
  Json sale = readySale();
  sale["voucherType"] = {{"guid", "vt-s"}, {"name", "Sales"}, {"alternatives", Json::array({{{"guid", "vt-gst"}, {"name", "GST Sales"}}})}};
  // Switched on later in the test. Until then the reply only offers alternatives, and after that
  // it can ask the voucher type as a question.
  bool askType = false;
  reading.answer = [&](const Request& req) {
    Json r = sale;
    // An absent "answers" becomes an empty object, so the lookups below need no check of their
    // own.
    const Json a = req.params.contains("answers") ? req.params["answers"] : Json::object();
    if (a.contains("voucherType")) r["voucherType"] = {{"guid", a["voucherType"]}, {"name", a["voucherType"] == "vt-s" ? "Sales" : "GST Sales"}};
    // The question is returned only to a request that leaves out the voucherType answer. So the
    // option sheet further down can open only if the screen dropped its earlier answer and read
    // again.
    if (askType && !a.contains("voucherType"))
      r["questions"] = Json::array({question("voucherType", "Which voucher type?",
                                             Json::array({option("vt-s", "Sales", true), option("vt-gst", "GST Sales")}))});
    return r;
  };
  ASSERT_TRUE(prepare(QStringLiteral("sold 20 tin oil to mehta @100")));
  settle();
  // A copy, so that `meta` stays valid while later checks call rows() again. Assigning to `now`
  // after the round makes `meta` stale, which is why it is looked up a second time.
  std::vector<PromptEntryRow> now = rows();
  const PromptEntryRow* meta = rowOf(now, QStringLiteral("date"));
  ASSERT_NE(meta, nullptr);
  EXPECT_EQ(meta->caption, QStringLiteral("Sales"));
  // One row carries two things. Its key is "date", while answerId names the answer behind its
  // caption. typeAction then says what a tap on the type does: "pick" opens the picker with the
  // alternatives, "ask" repeats the question, empty does nothing.
  EXPECT_EQ(meta->answerId, QStringLiteral("voucherType"));
  EXPECT_EQ(meta->typeAction, QStringLiteral("pick"));
  // The party row does have a picker, but tapType() must not open it: only tapRow() does.
  state->entryView()->tapType(QStringLiteral("pick.party"));
  QCoreApplication::processEvents();
  EXPECT_FALSE(sheets()->pickerOpen()) << "only the head line has a type";
  state->entryView()->tapType(QStringLiteral("date"));
  ASSERT_TRUE(waitUntil([&] { return sheets()->pickerOpen(); }));
  // The type and the date share a row key, so a tap on the type has to be shown not to open the
  // date sheet as well.
  EXPECT_FALSE(sheets()->dateOpen());
  EXPECT_EQ(sheets()->pickerTitle(), QStringLiteral("Choose the bill type"));
  ASSERT_EQ(sheets()->pickerAlts()->count(), 1);
  EXPECT_FALSE(sheets()->pickerSearchShown()) << "the voucher type has no search";
  sheets()->pickMaster(QStringLiteral("vt-gst"));
  ASSERT_TRUE(roundDone(2));
  EXPECT_EQ(json::toQString(reading.reads().back().params["answers"]["voucherType"]), QStringLiteral("vt-gst"));
  EXPECT_EQ(state->toastText(), QStringLiteral("Bill type changed to GST Sales."));
  now = rows();
  meta = rowOf(now, QStringLiteral("date"));
  ASSERT_NE(meta, nullptr);
  EXPECT_EQ(meta->caption, QStringLiteral("GST Sales"));
  EXPECT_TRUE(meta->glow);
  // Once answered, the type asks its question again in the option sheet.
  EXPECT_EQ(meta->typeAction, QStringLiteral("ask"));
  settle();
  askType = true;
  state->entryView()->tapType(QStringLiteral("date"));
  ASSERT_TRUE(waitUntil([&] { return sheets()->choiceOpen(); }));
  EXPECT_FALSE(sheets()->pickerOpen());
  EXPECT_EQ(sheets()->choiceTitle(), QStringLiteral("Bill type"));
  // The sheet opens with the present answer marked, although the question itself names "vt-s" as
  // the usual option.
  EXPECT_EQ(sheets()->choiceCurrent(), QStringLiteral("vt-gst"));
  sheets()->choose(QStringLiteral("vt-s"));
  // Waits for the caption and not for a number of requests, because asking the question again
  // takes a request of its own before the answer is sent. busy() is tested first, so the rows are
  // looked at only when no round is running.
  ASSERT_TRUE(waitUntil([&] { return !state->busy() && rowOf(rows(), QStringLiteral("date"))->caption == QLatin1String("Sales"); }));
  EXPECT_EQ(json::toQString(reading.reads().back().params["answers"]["voucherType"]), QStringLiteral("vt-s"));
  askType = false;
  // The rest of the line still opens the date sheet.
  settle();
  state->entryView()->tapRow(QStringLiteral("date"));
  ASSERT_TRUE(waitUntil([&] { return sheets()->dateOpen(); }));
  EXPECT_FALSE(sheets()->pickerOpen());
  sheets()->closeDate();
}

// The head line's type action by case, the "Usual" chip, and the rule that puts the type under the date.
TEST(HeadLineCases, TypeActionChipAndNarrowRule) {
  Json sale = readySale();
  sale["voucherType"] = {{"guid", "vt-s"}, {"name", "Sales"}};
  const QDate today(2026, 4, 10);
  // Returns the head row by value, since the rows it is found in last only for the loop. `picked`
  // holds the ids of the questions the screen answered by itself.
  auto metaOf = [&](const Json& r, const QMap<QString, QString>& answers, const QSet<QString>& picked) {
    PromptEntryLook look;
    look.autoPicked = picked;
    for (const auto& row : PromptEntry::cardRows(readingOf(r), answers, today, look))
      if (row.kind == PromptRowKind::Meta) return row;
    return PromptEntryRow{};
  };
  EXPECT_EQ(metaOf(sale, {}, {}).typeAction, QString()) << "no alternatives, no answer: nothing";
  EXPECT_FALSE(metaOf(sale, {}, {}).usual);
  // An answer alone is enough for "ask", even when the reading offers no alternatives. It also
  // takes precedence: once answered, the type no longer gives "pick".
  EXPECT_EQ(metaOf(sale, {{"voucherType", "vt-s"}}, {QStringLiteral("voucherType")}).typeAction, QStringLiteral("ask"));
  EXPECT_TRUE(metaOf(sale, {{"voucherType", "vt-s"}}, {QStringLiteral("voucherType")}).usual) << "the screen chose it";
  // The chip needs this very question in the set. Another automatic pick, here a tax ledger, does
  // not make the voucher type a usual one.
  EXPECT_FALSE(metaOf(sale, {{"voucherType", "vt-s"}}, {QStringLiteral("ledger.tax:CGST:9")}).usual);
  Json bare = readySale();
  // An answer without a type in the reading gives nothing to show, so caption, action and chip are
  // all absent although both the answer and the automatic pick are there.
  bare.erase("voucherType");
  const PromptEntryRow alone = metaOf(bare, {{"voucherType", "vt-s"}}, {QStringLiteral("voucherType")});
  EXPECT_EQ(alone.caption, QString()) << "without a type the date stands alone";
  EXPECT_EQ(alone.typeAction, QString());
  EXPECT_FALSE(alone.usual);
  Json money = readySale();
  // Taking out the items and giving an amount moves the entry to the money card, where the type is
  // spoken of as "entry type" and not as a bill type.
  money.erase("items");
  money["kind"] = "Payment";
  money["amount"] = "500";
  money["voucherType"] = {{"guid", "vt-p"}, {"name", "Payment"}, {"alternatives", Json::array({{{"guid", "vt-b"}, {"name", "Bank Payment"}}})}};
  EXPECT_EQ(metaOf(money, {}, {}).noun, QStringLiteral("entry type"));
  EXPECT_EQ(metaOf(money, {}, {}).typeAction, QStringLiteral("pick"));

  struct Case {
    // Widths of the line, the date text and the type text, with the text scale. `stacked` is true
    // when the type has to go on a line under the date.
    double width, scale, date, type;
    bool chip, stacked;
  };
  // need = date + 24 + 26 + type + 24 (+ 60 with the chip)
  const Case cases[] = {
      {279, 1.0, 60, 40, false, true},    // below 280 at scale 1: always two lines
      {280, 1.0, 60, 40, false, false},   // 174 needed
      {340, 1.3, 80, 50, false, true},    // below 280 x 1.3 = 364
      {370, 1.3, 80, 50, false, false},
      {300, 1.0, 110, 100, false, false}, // need 284
      {300, 1.0, 110, 100, true, true},   // the chip's 60 makes 344
      {300, 1.0, 120, 120, false, true},  // need 314
  };
  // Two separate conditions put the type below: a line narrower than 280 times the scale, or
  // contents wider than the line. The row at 370 and scale 1.3 passes both: 370 is not under 364,
  // and 80 + 24 + 26 + 50 + 24 = 204 fits. Exactly 280 at scale 1 is not under the limit, so it
  // stays on one line.
  for (const Case& c : cases)
    EXPECT_EQ(PromptEntry::metaStacked(c.width, c.scale, c.date, c.type, c.chip), c.stacked)
        << c.width << " " << c.scale << " " << c.date << " " << c.type << " " << c.chip;
}

// The supplier's bill kept as a detail: "Add" until numbered, then its summary; the row opens the number,
// saves it as the detail's answer and glows; what did not go through is offered again.
TEST_F(EntryCardCases, TheSupplierBillRowOpensItsDetail) {
  clock.setNow(QDateTime(QDate(2026, 3, 30), QTime(10, 0), Qt::LocalTime));
  make();
  Json bill = readySale();
  bill["kind"] = "Purchase";
  // Present so that the test can show which one wins. When the reading has a supplierBill category
  // the row is about that detail, and this text must not appear.
  bill["reference"] = "not shown";
  // "field" names the category's main field, the one whose absence makes the row read "Add" and
  // which gets the keyboard when the sheet opens. The date field differs by its "date" keyboard.
  bill["detailCategories"] = Json::array({{{"key", "supplierBill"}, {"title", "Supplier's bill"}, {"field", "billNo"},
                                           {"fields", Json::array({{{"key", "billNo"}, {"label", "Bill no."}},
                                                                   {{"key", "billDate"}, {"label", "Bill date"}, {"keyboard", "date"}}})}}});
  // Read by reference in the script below, so that flipping it in the middle of the test makes the
  // next request fail.
  bool offline = false;
  reading.answer = [&](const Request& req) {
    if (offline) throw TransportError(TransportError::Kind::ConnectionRefused, QStringLiteral("offline"));
    Json r = bill;
    // The reply also fills in a bill date the user never typed, with a note of where it came from.
    // This is what puts "(bill date)" into the summary.
    if (req.params.contains("answers") && req.params["answers"].contains("detail.supplierBill.billNo"))
      r["details"] = {{"values", {{"supplierBill", {{"billNo", req.params["answers"]["detail.supplierBill.billNo"]}, {"billDate", "2026-03-05"}}}}},
                      {"source", {{"supplierBill.billDate", "bill date"}}}};
    return r;
  };
  ASSERT_TRUE(prepare(QStringLiteral("bought 20 tin oil from mehta @100")));
  settle();
  std::vector<PromptEntryRow> now = rows();
  const PromptEntryRow* row = rowOf(now, QStringLiteral("reference"));
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->text + '=' + row->figure, QStringLiteral("Supplier's bill=Add")) << "the detail, not the reference";
  EXPECT_EQ(row->tone, QStringLiteral("accent"));

  // The sheet object is fetched once and used for all three openings, so what it keeps between
  // them, such as an unsaved text, is part of what is tested.
  PromptDetailSheet* d = sheets()->detail();
  state->entryView()->tapRow(QStringLiteral("reference"));
  ASSERT_TRUE(waitUntil([&] { return d->isOpen(); }));
  EXPECT_EQ(d->title(), QStringLiteral("Supplier's bill"));
  EXPECT_EQ(d->model()->shown(), (QStringList{"billNo", "billDate"}));
  EXPECT_TRUE(d->fields()[0].focus) << "the category's main field takes the keyboard";
  d->setText(QStringLiteral("billNo"), QStringLiteral(" SB/77 "));
  d->save();
  ASSERT_TRUE(roundDone(2));
  EXPECT_EQ(json::toQString(reading.reads().back().params["answers"]["detail.supplierBill.billNo"]), QStringLiteral("SB/77"));
  // The sheet showed both fields, but the date was left alone, so it is not sent as an answer.
  // Otherwise an untouched field would count as something the user said.
  EXPECT_FALSE(reading.reads().back().params["answers"].contains("detail.supplierBill.billDate")) << "only what changed";
  EXPECT_FALSE(reading.reads().back().params["answers"].contains("reference"));
  EXPECT_EQ(state->toastText(), QStringLiteral("Supplier's bill saved."));
  now = rows();
  row = rowOf(now, QStringLiteral("reference"));
  ASSERT_NE(row, nullptr);
  const QChar nb(0x00A0);
  // No-break spaces hold "5 Mar", "(bill date)" and the dot with the number before it together, so
  // a narrow row wraps only at the ordinary spaces. The year is left out because the bill is from
  // the same year as the clock.
  EXPECT_EQ(row->figure, QStringLiteral("SB/77") + nb + QChar(0x00B7) + QStringLiteral(" dated 5") + nb + QStringLiteral("Mar (bill") +
                             nb + QStringLiteral("date)"));
  EXPECT_EQ(row->tone, QString());
  // The glow is kept under the category's name and not under the row's own key, "reference", so
  // the row has to look there.
  EXPECT_TRUE(row->glow) << "under detail.supplierBill";

  // Offline: the typed number stays for the next opening; closing it says it is kept.
  offline = true;
  settle();
  state->entryView()->tapRow(QStringLiteral("reference"));
  ASSERT_TRUE(waitUntil([&] { return d->isOpen(); }));
  EXPECT_EQ(d->model()->text(QStringLiteral("billNo")), QStringLiteral("SB/77"));
  // Opening after a successful save shows the saved number as it stands. A draft exists only when
  // something typed did not go through.
  EXPECT_FALSE(d->draftShown());
  d->setText(QStringLiteral("billNo"), QStringLiteral("SB/78"));
  d->save();
  // The failed request still counts as a read, so the total goes to 3 although no reply came back.
  ASSERT_TRUE(roundDone(3));
  offline = false;
  settle();
  state->entryView()->tapRow(QStringLiteral("reference"));
  ASSERT_TRUE(waitUntil([&] { return d->isOpen(); }));
  EXPECT_TRUE(d->draftShown());
  // The kept text wins over the saved SB/77 when the sheet opens again, and it differs from what
  // is saved, so it can be sent straight away.
  EXPECT_EQ(d->model()->text(QStringLiteral("billNo")), QStringLiteral("SB/78"));
  EXPECT_TRUE(d->canSave());
  d->close();
  // Waits for this very message, since a toast from the failed round may still be showing when the
  // sheet is closed.
  ASSERT_TRUE(waitUntil([&] { return !state->toastText().isEmpty() && state->toastText().startsWith(QStringLiteral("Not saved")); }));
  EXPECT_EQ(state->toastText(), QStringLiteral("Not saved yet. What you typed in Supplier's bill is kept; open it to save."));
  // Closing with a draft only says that it is kept. It must not try to send it, even though the
  // connection is back.
  EXPECT_EQ(reading.reads().size(), 3u);
}

// A category's summary: the words of each field, dates short, short phrases held together.
TEST_F(EntryCardCases, DetailSummaries) {
  const QChar nb(0x00A0);
  // The separator between parts: a no-break space ties the dot to the part before it, and the
  // ordinary space after it is where the line may wrap.
  const QString dot = QString(nb) + QChar(0x00B7) + QLatin1Char(' ');
  const auto field = [](const char* key, const char* keyboard = "text") { return Json{{"key", key}, {"label", key}, {"keyboard", keyboard}}; };
  struct Case {
    const char* category;
    Json fields;
    Json values;
    Json source;
    QString summary;
  };
  // Values are turned into the words people use: a transfer reads "NEFT / RTGS" and its number
  // "UTR", a cheque's number "no.", twelve digits go in fours, and a place of supply equal to the
  // company's state reads "local sale". A short phrase such as "LR date 2 Mar" is held together
  // whole. The longer "LR date 5 Mar 2024" may wrap between its words but not within the date, and
  // it shows the year because it is not 2026.
  const std::vector<Case> cases = {
      {"dispatch", Json::array({field("lrNo"), field("lrDate", "date")}), {{"lrNo", "88213"}, {"lrDate", "2026-03-02"}}, Json::object(),
       QStringLiteral("LR") + nb + "88213" + dot + "LR" + nb + "date" + nb + "2" + nb + "Mar"},
      {"dispatch", Json::array({field("lrDate", "date")}), {{"lrDate", "2024-03-05"}}, Json::object(),
       QStringLiteral("LR date 5") + nb + "Mar" + nb + "2024"},
      {"bank", Json::array({field("transactionType"), field("instrumentNo")}), {{"transactionType", "Cheque"}, {"instrumentNo", "445566778"}},
       Json::object(), QStringLiteral("Cheque no. 445566778")},
      {"bank", Json::array({field("transactionType"), field("instrumentNo")}),
       {{"transactionType", "Inter Bank Transfer"}, {"instrumentNo", "N123"}}, Json::object(),
       QStringLiteral("NEFT") + nb + "/" + nb + "RTGS" + dot + "UTR" + nb + "N123"},
      {"eway", Json::array({field("billNo"), field("distanceKm")}), {{"billNo", "123456789012"}, {"distanceKm", "40"}}, Json::object(),
       QStringLiteral("No. 1234") + nb + "5678" + nb + "9012" + dot + "40" + nb + "km"},
      {"billTo", Json::array({field("placeOfSupply"), field("registration")}), {{"placeOfSupply", "Maharashtra"}, {"registration", "Regular"}},
       Json::object(), QStringLiteral("local") + nb + "sale" + dot + "GST" + nb + "regular"},
      // A date filled from the entry's date and kept only here is not given.
      {"order", Json::array({field("orderNo"), field("orderDate", "date")}), {{"orderNo", "PO-9"}, {"orderDate", "2026-03-30"}},
       {{"order.orderDate", "entry date"}}, QStringLiteral("Order") + nb + "PO-9"},
  };
  for (const Case& c : cases) {
    Json r = readySale();
    // The place of supply is compared with this, so the billTo case needs it to come out as a
    // local sale.
    r["companyState"] = "Maharashtra";
    // The table is const, so the fields are copied before the flag is written into them.
    Json fields = c.fields;
    // Only the order category has fields that are not sent. That flag together with the source
    // "entry date" is what hides the order date; a date the user gave, or one that is sent, has
    // its place in the summary. The category is a char pointer, so it is made a string for the
    // comparison to look at the text.
    for (Json& f : fields) f["sent"] = std::string(c.category) != "order";
    r["detailCategories"] = Json::array({{{"key", c.category}, {"title", c.category}, {"fields", fields}}});
    r["details"] = {{"values", {{c.category, c.values}}}, {"source", c.source}};
    const VoucherUnderstanding u = readingOf(r);
    // 2026 is the year in which a date goes without its year. There is a single category in each
    // reading, so front() is the one under test.
    EXPECT_EQ(PromptEntry::detailSummary(u, u.detailCategories().front(), 2026), c.summary) << c.category << " " << c.values.dump();
  }
}

TEST_F(EntryCardCases, TheDateSheetsDaysAndItsCalendarsRange) {
  const QDate today(2026, 12, 28);  // a Monday
  // Nine rows: Today, Yesterday, then seven earlier days shown by weekday and day number. From 28
  // December that gives 26 December at index 2 and 20 December at index 8.
  const auto days = PromptSheets::dayRows(QStringLiteral("2026-12-24"), today);
  ASSERT_EQ(days.size(), 9u);
  EXPECT_EQ(days[0].key + '|' + days[0].sub, QStringLiteral("sheet.date.Today|28 Dec · Monday"));
  EXPECT_EQ(days[1].key + '|' + days[1].dayText, QStringLiteral("sheet.date.Yesterday|2026-12-27"));
  EXPECT_EQ(days[2].key + '|' + days[2].label + '|' + days[2].day, QStringLiteral("sheet.day.2026-12-26|Sat|26"));
  EXPECT_EQ(days[8].dayText, QStringLiteral("2026-12-20")) << "eight days back, newest first";
  // The suggested day is marked on its own row and on no other. A suggestion further back than
  // these rows would mark none of them.
  for (const auto& d : days) EXPECT_EQ(d.suggested, d.dayText == QLatin1String("2026-12-24")) << d.key.toStdString();
  EXPECT_TRUE(PromptSheets::dayRows(QStringLiteral("2026-12-28"), today)[0].suggested);

  // The calendar normally runs from 1 January three years back, 2023 here, to a month past today,
  // 28 January 2027. A suggestion outside widens it: one in 2021 moves the start to 1 January
  // 2021, and 6 February 2027 moves the end to 1 January 2028. One that falls exactly on the last
  // day changes nothing. Text that is not a date counts as no suggestion, and the calendar then
  // starts on today.
  struct Case {
    std::optional<QString> suggest;
    QDate start, first, last;
  };
  const Case cases[] = {
      {std::nullopt, today, QDate(2023, 1, 1), QDate(2027, 1, 28)},
      {QStringLiteral("2021-06-15"), QDate(2021, 6, 15), QDate(2021, 1, 1), QDate(2027, 1, 28)},
      {QStringLiteral("2027-02-06"), QDate(2027, 2, 6), QDate(2023, 1, 1), QDate(2028, 1, 1)},
      {QStringLiteral("2027-01-28"), QDate(2027, 1, 28), QDate(2023, 1, 1), QDate(2027, 1, 28)},
      {QStringLiteral("not a day"), today, QDate(2023, 1, 1), QDate(2027, 1, 28)},
  };
  for (const Case& c : cases) {
    const auto r = PromptSheets::calendarRange(c.suggest, today);
    EXPECT_EQ(r.start, c.start) << c.suggest.value_or("none").toStdString();
    EXPECT_EQ(r.first, c.first) << c.suggest.value_or("none").toStdString();
    EXPECT_EQ(r.last, c.last) << c.suggest.value_or("none").toStdString();
  }

  // The head line's date opens the sheet on the entry's day; a chip's day is sent as the date.
  clock.setNow(QDateTime(today, QTime(10, 0), Qt::LocalTime));
  make();
  Json sale = readySale();
  sale["date"] = {{"iso", "2026-12-24"}};
  reading.answer = [&](const Request& req) {
    Json r = sale;
    if (req.params.contains("answers") && req.params["answers"].contains("date")) r["date"] = {{"iso", req.params["answers"]["date"]}};
    return r;
  };
  ASSERT_TRUE(prepare(QStringLiteral("sold 20 tin oil to mehta @100 on 24th")));
  settle();
  // Makes sure the entry really stands on 24 December before the sheet is opened, since the sheet
  // takes its suggestion from there.
  ASSERT_EQ(rowOf(rows(), QStringLiteral("date"))->figure, VoucherPromptScreenState::dateText(QStringLiteral("2026-12-24"), false));
  state->entryView()->tapRow(QStringLiteral("date"));
  ASSERT_TRUE(waitUntil([&] { return sheets()->dateOpen(); }));
  EXPECT_EQ(sheets()->dateTitle(), QStringLiteral("Entry date"));
  EXPECT_EQ(sheets()->days()->rowCount(), 9);
  // "Another date": a day outside the range is not taken; one inside closes the sheet with it.
  sheets()->anotherDate();
  EXPECT_TRUE(sheets()->calendarOpen());
  EXPECT_EQ(sheets()->calendarFirst(), QDate(2023, 1, 1));
  // One day before the first day of the range, so it is the nearest day that has to be refused.
  // The sheet stays open for another try.
  sheets()->pickCalendarDay(QDate(2022, 12, 31));
  EXPECT_TRUE(sheets()->dateOpen());
  // Inside the range but older than the nine listed days, so the calendar is the way to reach it.
  sheets()->pickCalendarDay(QDate(2026, 11, 3));
  EXPECT_FALSE(sheets()->dateOpen());
  ASSERT_TRUE(roundDone(2));
  EXPECT_EQ(json::toQString(reading.reads().back().params["answers"]["date"]), QStringLiteral("2026-11-03"));
  EXPECT_EQ(state->toastText(), QStringLiteral("Date is now ") + VoucherPromptScreenState::dateText(QStringLiteral("2026-11-03"), false) + '.');
  EXPECT_TRUE(rowOf(rows(), QStringLiteral("date"))->glow);
  // The day already on the entry sends nothing.
  settle();
  state->entryView()->tapRow(QStringLiteral("date"));
  ASSERT_TRUE(waitUntil([&] { return sheets()->dateOpen(); }));
  // A listed day or any other goes through the same comparison with the entry's date. Being equal,
  // it closes the sheet without a round.
  sheets()->pickDay(QStringLiteral("2026-11-03"));
  QCoreApplication::processEvents();
  EXPECT_EQ(reading.reads().size(), 2u);
}

// Opening a sheet closes the one before with nothing.
TEST_F(EntryCardCases, TheBusyPillFloatsOverTheEntryAndItsStopComesOnceSlow) {
  make();
  show(readySale());
  EXPECT_FALSE(state->entryView()->busyShown());
  reading.held = true;
  // The round is started without waiting for it, because the checks that follow are about the time
  // while it runs. The screen goes in as an argument for the coroutine to keep.
  launchAndLog([](VoucherPromptScreenState* s) -> QCoro::Task<void> { co_await s->understand(); }(state.get()),
               QStringLiteral("[TEST] "));
  ASSERT_TRUE(waitUntil([&] { return state->busy(); }));
  PromptEntry* e = state->entryView();
  EXPECT_TRUE(e->busyShown());
  EXPECT_EQ(e->busyText(), QStringLiteral("Updating the entry…"));
  EXPECT_FALSE(e->busyStopShown()) << "no Stop before the reading is slow";
  e->stopBusy();
  EXPECT_TRUE(state->busy()) << "a hidden Stop stops nothing";
  // Long enough for the round to count as slow, which is when Stop appears and begins to work.
  pass(6s);
  EXPECT_TRUE(e->busyStopShown());
  e->stopBusy();
  // The screen is free at once, although the reply is still being held back and has not arrived.
  EXPECT_FALSE(state->busy());
  EXPECT_FALSE(e->busyShown());
  EXPECT_TRUE(e->shown()) << "the entry stays, unchanged";
  // The reply after Stop is dropped.
  reading.answer = [](const Request&) { return readySale("9999"); };
  reading.release();
  QCoreApplication::processEvents();
  pass(10ms);
  // 2360 belongs to the entry that was on the page before the round. The late reply was made with
  // 9999, so this shows that it did not replace the entry.
  EXPECT_EQ(json::toQString(state->understanding()->data()["review"]["debitTotal"]), QStringLiteral("2360"));

  // A round with its own label shows it.
  reading.held = true;
  // The label is given without an ending, and the pill adds the ellipsis itself. With no label it
  // falls back to the general text checked above.
  launchAndLog([](VoucherPromptScreenState* s) -> QCoro::Task<void> {
    co_await s->understand(true, QStringLiteral("Changing the party"));
  }(state.get()),
               QStringLiteral("[TEST] "));
  ASSERT_TRUE(waitUntil([&] { return state->busy(); }));
  EXPECT_EQ(e->busyText(), QStringLiteral("Changing the party…"));
  reading.release();
  ASSERT_TRUE(waitUntil([&] { return !state->busy(); }));
}

TEST_F(EntryCardCases, OneSheetAtATime) {
  make();
  // The outer optional is empty while the sheet is still open. The inner one is the sheet's
  // result: nothing when it was closed, text when a value was chosen. A single optional could not
  // tell a sheet still waiting from one that was dismissed.
  std::optional<std::optional<QString>> first;
  // `out` points at a local of this test, so the test must not end before the coroutine has
  // written to it. The wait on `first` further down takes care of that, and the one on `second`
  // does so for the other sheet.
  launchAndLog([](PromptSheets* s, std::optional<std::optional<QString>>* out) -> QCoro::Task<void> {
    *out = co_await s->openText(QStringLiteral("hint"), QStringLiteral("kept"), QStringLiteral("First"));
  }(sheets(), &first), QStringLiteral("[TEST] "));
  // No wait is needed, since the coroutine runs straight on to its first suspension and the sheet
  // is open by then.
  ASSERT_TRUE(sheets()->textOpen());
  std::optional<std::optional<QString>> second;
  launchAndLog([](PromptSheets* s, std::optional<std::optional<QString>>* out) -> QCoro::Task<void> {
    *out = co_await s->openDate(std::nullopt);
  }(sheets(), &second), QStringLiteral("[TEST] "));
  ASSERT_TRUE(waitUntil([&] { return first.has_value(); }));
  // The sheet pushed aside ends with nothing, not with the text "kept" it was opened on, so its
  // caller does not mistake the interruption for an answer.
  EXPECT_EQ(*first, std::nullopt);
  EXPECT_FALSE(sheets()->textOpen());
  EXPECT_TRUE(sheets()->dateOpen());
  sheets()->pickDay(QStringLiteral("2026-01-02"));
  ASSERT_TRUE(waitUntil([&] { return second.has_value(); }));
  EXPECT_EQ(*second, QStringLiteral("2026-01-02"));
}

TEST_F(EntryCardCases, SignedRoundOffTrimmedZerosAndCapitals) {
  // The sign goes before the currency symbol and is shown both ways. The negative one uses the
  // real minus character, not the hyphen found in the reading.
  for (const auto& [adjustment, shown] : {std::pair{"-0.40", QStringLiteral("−₹0.40")}, std::pair{"0.40", QStringLiteral("+₹0.40")}}) {
    Json r = readySale();
    r["quote"]["totals"]["adjustment"] = adjustment;
    const auto rows = PromptEntry::cardRows(readingOf(r), {}, QDate(2026, 4, 10));
    const PromptEntryRow* round = rowOf(rows, QStringLiteral("gst.roundOff"));
    ASSERT_NE(round, nullptr) << adjustment;
    EXPECT_EQ(round->figure, shown);
  }
  Json r = readySale();
  r["quote"]["totals"]["adjustment"] = "0.00";
  // A round-off of zero has no row at all, even though the reading gives it as "0.00".
  EXPECT_EQ(rowOf(PromptEntry::cardRows(readingOf(r), {}, QDate(2026, 4, 10)), QStringLiteral("gst.roundOff")), nullptr);

  // Zeros go only from behind a decimal point, so 100 stays 100 while 12.50 becomes 12.5. A point
  // left with nothing after it goes too: "3.00" gives "3" and "5." gives "5". ".00" has nothing
  // before the point and comes out empty, the same as no value.
  struct Case {
    std::optional<QString> in;
    QString out;
  };
  for (const Case& c : {Case{QStringLiteral("12.50"), "12.5"}, Case{QStringLiteral("3.00"), "3"}, Case{QStringLiteral("100"), "100"},
                        Case{QStringLiteral("0.0"), "0"}, Case{QStringLiteral(".00"), ""}, Case{QStringLiteral("5."), "5"},
                        Case{std::nullopt, ""}})
    EXPECT_EQ(PromptSheets::trimZeros(c.in), c.out) << c.in.value_or("none").toStdString();
  EXPECT_EQ(PromptSheets::capital(QStringLiteral("party")), QStringLiteral("Party"));
  // An empty text has no first letter to raise, so this guards the access to it.
  EXPECT_EQ(PromptSheets::capital(QString()), QString());
}

}  // namespace

namespace {

using namespace prompt_fixture;

// Builds a question that need not be answered, the only kind that can share a page. The "free"
// part is added only when given, so a question without it has no typed box.
Json optional(const char* id, Json options = Json::array(), Json free = nullptr) {
  Json q = question(id, "Worth answering?", options, false);
  if (!free.is_null()) q["free"] = free;
  return q;
}

class PromptPageCases : public PromptState {
 protected:
  // Gives the ids that batch() puts on one page, in order. An empty list means there is no page.
  QStringList pageOf(Json questions) {
    const Json r = reply("ask", {{"kind", "Sales"}, {"questions", questions}});
    QStringList ids;
    for (const auto& q : PromptQuestion::batch(VoucherUnderstanding::fromJson(r, kCompany))) ids << q.id;
    return ids;
  }
};

// Whether there is a page depends on the whole set and on the first question. One needed question
// is enough to prevent it, and so is a first question about the date or a rate. Otherwise each
// question is taken or passed over by itself, and a single one can make a page.
TEST_F(PromptPageCases, WhichQuestionsStandOnAPage) {
  // The second option is flagged as the usual one.
  const Json two = Json::array({option("a", "A"), option("b", "B", true)});
  const Json typed = {{"keyboard", "number"}, {"hint", "Type it"}};
  struct Case {
    const char* name;
    Json questions;
    QStringList page;
  };
  // In the first case a page takes one typed question only: the vehicle has that place, so the
  // order number is passed over, yet the tax ledger after it still gets on. In the second, party
  // and cashBank are searched for and stay out, and the tax ledger stays out because it has no
  // options to show.
  const Case cases[] = {
      {"every pageable question, one typed",
       Json::array({optional("detail.transport.mode", two), optional("detail.transport.vehicle", {}, typed),
                    optional("detail.order.no", {}, typed), optional("ledger.tax:CGST:9", two)}),
       {"detail.transport.mode", "detail.transport.vehicle", "ledger.tax:CGST:9"}},
      {"a searched question only as a tax ledger with options",
       Json::array({optional("voucherType", two), optional("party", two), optional("ledger.tax:IGST:18"),
                    optional("cashBank", two)}),
       {"voucherType"}},
      {"one needed question among optional ones",
       Json::array({optional("voucherType", two), question("party", "Who?", two, true)}), {}},
      {"a single optional question", Json::array({optional("voucherType", two)}), {"voucherType"}},
      {"a first question of the date", Json::array({optional("date", two), optional("voucherType", two)}), {}},
      {"a first question of a rate", Json::array({optional("item.0.rate", two), optional("voucherType", two)}), {}},
      {"a GST rate typed only", Json::array({optional("item.0.gstRate", {}, typed)}), {}},
      {"no questions", Json::array(), {}},
  };
  for (const Case& c : cases) EXPECT_EQ(pageOf(c.questions), c.page) << c.name;
}

// Continue sends every page answer at once, a typed one winning over a picked option; Skip sends the usual
// options only; the typed box does not send by itself.
TEST_F(PromptPageCases, ContinueAndSkipSendThePage) {
  make();
  // Usual voucher types and tax ledgers are picked by the round itself, so the page here holds details.
  const Json page = Json::array(
      {optional("detail.dispatch.via", Json::array({option("van", "Own van", true), option("courier", "Courier")})),
       optional("detail.dispatch.at", Json::array({option("shop", "At the shop"), option("site", "At the site", true)})),
       optional("detail.order.no", Json::array({option("none", "No order")}), {{"keyboard", "text"}, {"prefix", "PO-"}}),
       optional("detail.transport.mode", Json::array({option("road", "By road"), option("rail", "By rail")}))});
  // Any request with answers gets a finished sale and one without gets the page. The same script
  // therefore serves both entries in this test, the one continued and the one skipped.
  reading.answer = [&](const Request& req) {
    if (req.params.contains("answers") && !req.params["answers"].empty()) return readySale();
    return reply("ask", {{"kind", "Sales"}, {"questions", page}});
  };
  ASSERT_TRUE(prepare(QStringLiteral("sold 20 tin oil to mehta @100")));
  settle();
  PromptQuestion* q = state->questionView();
  EXPECT_TRUE(q->onPage());
  // The key is made of the ids of the questions on the page, in order, so two pages with different
  // questions have different keys.
  EXPECT_EQ(q->pageKey(), QStringLiteral("voucher.questionPage.detail.dispatch.via|detail.dispatch.at|detail.order.no|detail.transport.mode"));
  EXPECT_EQ(q->pageQuestions()->rowCount(), 4);
  QStringList keys;
  for (const auto& row : q->optionRows()) keys << row.key;
  // 2 + 2 + 1 + 2 options over the four questions.
  EXPECT_EQ(keys.size(), 7) << "every option of every page question";
  bool sawSkip = false;
  for (const auto& b : state->barRow()) sawSkip |= b.key == QLatin1String("voucher.skipPage");
  EXPECT_TRUE(sawSkip);

  // Picks stay on the page; the typed box alone sends nothing.
  q->tapOptionOf(QStringLiteral("detail.order.no"), QStringLiteral("none"));
  q->tapOptionOf(QStringLiteral("detail.transport.mode"), QStringLiteral("rail"));
  // The page has a single typed question, detail.order.no, so the text needs no id. It is typed
  // after "none" was picked for the same question, to set the two against each other.
  q->setFreeText(QStringLiteral(" 4471 "));
  q->submitFree();
  QCoreApplication::processEvents();
  EXPECT_EQ(reading.reads().size(), 1u);
  q->continueTapped();
  ASSERT_TRUE(waitUntil([&] { return reading.reads().size() == 2 && !state->busy(); }));
  const Json sent = reading.reads().back().params["answers"];
  // This question and detail.dispatch.at were never tapped. The option flagged as usual goes for
  // each of them, wherever it stands in the list: first for one, second for the other.
  EXPECT_EQ(sent.value("detail.dispatch.via", ""), "van") << "the one usual option counts as picked";
  EXPECT_EQ(sent.value("detail.dispatch.at", ""), "site");
  // The typed text is trimmed and then gets the question's prefix: " 4471 " becomes "PO-4471".
  EXPECT_EQ(sent.value("detail.order.no", ""), "PO-4471") << "typed wins over the picked option";
  EXPECT_EQ(sent.value("detail.transport.mode", ""), "rail");
  // The label keeps what the user typed, without the prefix that was added for the answer.
  EXPECT_EQ(state->labels().value(QStringLiteral("detail.order.no")), QStringLiteral("4471"));

  // Skip: the usual options of the two questions that have one; the others stay unanswered.
  state->newEntry();
  ASSERT_TRUE(prepare(QStringLiteral("sold 20 tin oil to mehta @100 again")));
  settle();
  ASSERT_TRUE(state->questionView()->onPage());
  state->tapBar(QStringLiteral("voucher.skipPage"));
  // Four requests in all: the page, Continue, the second entry's page, and Skip.
  ASSERT_TRUE(waitUntil([&] { return reading.reads().size() == 4 && !state->busy(); }));
  QStringList skipped;
  const Json skippedAnswers = reading.reads().back().params["answers"];
  for (auto it = skippedAnswers.begin(); it != skippedAnswers.end(); ++it) skipped << QString::fromStdString(it.key());
  // Sorted so that the comparison does not depend on the order in which the answers are kept. The
  // order number and the transport mode have no usual option, so neither may appear.
  skipped.sort();
  EXPECT_EQ(skipped, (QStringList{"detail.dispatch.at", "detail.dispatch.via"}));
}

}  // namespace

namespace {

using namespace prompt_fixture;

class PromptDraftViewCases : public PromptState {};

// A draft is an entry that was understood but cannot be prepared. It lists what was read and then
// the gaps, which are what stands in the way.
TEST_F(PromptDraftViewCases, AJournalDraftListsItsLinesAndWhatIsStillNeeded) {
  const Json lines = Json::array({{{"side", "debit"}, {"ledger", {{"guid", "l-dep"}, {"name", "Depreciation"}}}, {"amount", "500"}}});
  Json r = reply("unsupported", {{"kind", "Journal"},
                                 {"amount", "500"},
                                 {"journalLines", lines},
                                 {"blockedBecause", Json::array({"Journals are not posted here yet. Enter it in Tally."})},
                                 {"notes", Json::array({"No date said; today is used.", "Say the \"credit\" side.", "Rate 5 x 4 = 20"})}});
  const VoucherUnderstanding u = VoucherUnderstanding::fromJson(r, kCompany);
  ASSERT_TRUE(VoucherPromptScreenState::hasDraft(u));
  // The blocking reason is split into its sentences, giving two gaps. Of the three notes only the
  // one that asks the user for something is added; the remark on the date and the sum are
  // information and are dropped. The quotes are still straight here and become curly only when the
  // rows are made.
  EXPECT_EQ(PromptEntry::draftGaps(u),
            (QStringList{"Journals are not posted here yet.", "Enter it in Tally.", "Say the \"credit\" side."}));
  const auto rows = PromptEntry::draftRows(u, {}, QDate(2026, 4, 10));
  QStringList shown;
  for (const auto& row : rows)
    if (row.kind != PromptRowKind::Divider) shown << row.key + '=' + row.text + (row.figure.isEmpty() ? QString() : '=' + row.figure);
  EXPECT_EQ(shown, (QStringList{"draft.kind=Journal=Choose a date", "draft.itemsHead=ITEM", "draft.line.0=Dr Depreciation · ₹500.00",
                                "draft.amount=Amount=₹500.00", "draft.gapHead=STILL NEEDED",
                                "draft.gap.0=Journals are not posted here yet.", "draft.gap.1=Enter it in Tally.",
                                "draft.gap.2=Say the “credit” side."}));
  for (const auto& row : rows) {
    if (row.key == QLatin1String("draft.amount")) EXPECT_TRUE(row.action.isEmpty()) << "a journal's amount is not edited here";
    // Only the first gap is set in strong type, so the main reason stands out from what follows
    // it.
    if (row.key.startsWith(QLatin1String("draft.gap."))) EXPECT_EQ(row.strong, row.key == QLatin1String("draft.gap.0"));
  }

  // Without gaps the fixed sentence; a sale's draft shows its items and then the gap box.
  Json sale = readySale();
  sale["status"] = "unsupported";
  // A sale that cannot be prepared carries no "postable" part, so it is taken out along with the
  // changed status.
  sale.erase("postable");
  const auto saleRows = PromptEntry::draftRows(VoucherUnderstanding::fromJson(sale, kCompany), {}, QDate(2026, 4, 10));
  QStringList keys;
  for (const auto& row : saleRows)
    if (row.kind != PromptRowKind::Divider) keys << row.key;
  EXPECT_EQ(keys, (QStringList{"draft.kind", "role", "draft.party", "draft.itemsHead", "item.0", "item.0.gst", "draft.gapHead", "draft.gap.0"}));
  EXPECT_EQ(saleRows.back().text, QStringLiteral("Velmora can read this, but cannot prepare it here yet."));
}

TEST_F(PromptDraftViewCases, APaymentDraftsAmountIsChangedThroughTheNumberSheet) {
  make();
  Json draft = reply("unsupported", {{"kind", "Payment"},
                                     {"amount", "1200.50"},
                                     {"party", {{"guid", "l-sup"}, {"name", "Deccan   Mart"}}},
                                     {"blockedBecause", Json::array({"Payments by cheque are not prepared here yet."})}});
  reading.answer = [&](const Request& req) {
    Json r = draft;
    if (req.params.contains("answers") && req.params["answers"].contains("amount")) r["amount"] = req.params["answers"]["amount"];
    return r;
  };
  ASSERT_TRUE(prepare(QStringLiteral("paid deccan mart 1200.50 by cheque")));
  // Lets the tap guard run out, as a tap that comes right after the page has changed would not be
  // taken.
  pass(200ms);
  EXPECT_TRUE(state->entryView()->draftShown());
  EXPECT_FALSE(state->entryView()->stopShown());
  auto rows = state->entryView()->entryRows();
  const auto party = std::find_if(rows.begin(), rows.end(), [](const PromptEntryRow& r) { return r.key == "draft.party"; });
  ASSERT_NE(party, rows.end());
  EXPECT_EQ(party->text, QStringLiteral("Deccan Mart")) << "runs of spaces collapsed";
  state->entryView()->tapRow(QStringLiteral("draft.amount"));
  ASSERT_TRUE(waitUntil([&] { return state->sheets()->numberOpen(); }));
  EXPECT_EQ(state->sheets()->numberTitle(), QStringLiteral("Amount"));
  // The sheet opens on the amount without its trailing zero. The comparison with what is typed
  // must therefore be on the value, so that "1200.50" and "1200.5" count as the same amount.
  EXPECT_EQ(state->sheets()->numberText(), QStringLiteral("1200.5"));
  EXPECT_TRUE(state->sheets()->keepLabel().isEmpty());
  // The same amount, zeros aside, sends nothing.
  state->sheets()->setNumberText(QStringLiteral("1200.50"));
  state->sheets()->useNumber();
  QCoreApplication::processEvents();
  EXPECT_FALSE(state->sheets()->numberOpen());
  EXPECT_EQ(reading.reads().size(), 1u);
  pass(200ms);
  state->entryView()->tapRow(QStringLiteral("draft.amount"));
  ASSERT_TRUE(waitUntil([&] { return state->sheets()->numberOpen(); }));
  state->sheets()->setNumberText(QStringLiteral("1,250"));
  state->sheets()->useNumber();
  ASSERT_TRUE(waitUntil([&] { return reading.reads().size() == 2 && !state->busy(); }));
  // The grouping comma is accepted while typing but taken out of the answer, and the toast puts it
  // back in its own format.
  EXPECT_EQ(json::toQString(reading.reads().back().params["answers"]["amount"]), QStringLiteral("1250"));
  EXPECT_EQ(state->toastText(), QStringLiteral("Amount is now ₹1,250.00."));

  // A note that sends the user to Tally makes it a stop, not a draft.
  draft["notes"] = Json::array({"Change it in Tally on the office PC."});
  // The script reads `draft` by reference, so the next reading carries the new note. The reading
  // is otherwise the same, so the note alone turns the draft into a stop.
  state->newEntry();
  ASSERT_TRUE(prepare(QStringLiteral("change the cheque payment")));
  EXPECT_TRUE(state->entryView()->stopShown());
  EXPECT_FALSE(state->entryView()->draftShown());
}

}  // namespace

namespace {

using namespace prompt_fixture;

class PromptReadingReviewCases : public PromptState {};

// A fieldReview question shows the fields laid out as the entry; the kind sheet changes the kind.
TEST_F(PromptReadingReviewCases, TheFieldsAreLaidOutAndTheKindSheetChangesTheEntry) {
  make();
  Json r = readySale();
  // Turns the finished sale into a reading that is still being asked about: the status changes and
  // the part for posting goes. The entry's fields stay, and these are what the review lays out.
  r["status"] = "ask";
  r.erase("postable");
  r["voucherNumber"] = {{"number", "7"}};
  Json review = question("fieldReview", "Check what was read", Json::array({option("ok", "These are right")}));
  // Written with straight quotes, which the screen shows as curly ones.
  review["detail"] = "Read \"mehta\" as Mehta Stores.";
  r["questions"] = Json::array({review});
  // The kind comes back changed, but the fieldReview question is always part of the reply. That is
  // why the review is still there after the kind was changed.
  reading.answer = [&](const Request& req) {
    Json out = r;
    if (req.params.contains("answers") && req.params["answers"].contains("kind")) out["kind"] = req.params["answers"]["kind"];
    return out;
  };
  ASSERT_TRUE(prepare(QStringLiteral("sold 20 tin oil to mehta @100")));
  pass(200ms);
  PromptEntry* e = state->entryView();
  ASSERT_TRUE(e->reviewShown());
  EXPECT_EQ(e->reviewDetail(), QStringLiteral("Read “mehta” as Mehta Stores."));
  QStringList keys;
  for (const auto& row : e->entryRows())
    if (row.kind != PromptRowKind::Divider) keys << row.key;
  // The kind takes the first place as a row of its own and opens the kind sheet. The reading does
  // have a number, 7, but it is left out here, as the review is about what was read from the
  // user's words.
  EXPECT_EQ(keys, (QStringList{"fieldReview.kind", "date", "role", "pick.party", "item.0", "item.0.gst", "gst"}))
      << "no number row on the review";
  EXPECT_EQ(e->entryRows().front().figure, QStringLiteral("Sales bill"));
  bool confirm = false;
  for (const auto& b : state->barRow()) confirm |= b.key == QLatin1String("voucher.confirmFields");
  EXPECT_TRUE(confirm);

  e->tapRow(QStringLiteral("fieldReview.kind"));
  ASSERT_TRUE(waitUntil([&] { return state->sheets()->choiceOpen(); }));
  EXPECT_EQ(state->sheets()->choiceTitle(), QStringLiteral("Which entry?"));
  EXPECT_EQ(state->sheets()->choiceCurrent(), QStringLiteral("Sales"));
  EXPECT_EQ(state->sheets()->choiceRows()->rowCount(), 4);
  state->sheets()->choose(QStringLiteral("Sales"));
  QCoreApplication::processEvents();
  // Choosing the kind the entry already has closes the sheet and leaves the count at 1, in the
  // same way as an unchanged number, date or party.
  EXPECT_EQ(reading.reads().size(), 1u) << "the current kind sends nothing";
  pass(200ms);
  e->tapRow(QStringLiteral("fieldReview.kind"));
  ASSERT_TRUE(waitUntil([&] { return state->sheets()->choiceOpen(); }));
  state->sheets()->choose(QStringLiteral("Credit Note"));
  ASSERT_TRUE(waitUntil([&] { return reading.reads().size() == 2 && !state->busy(); }));
  EXPECT_EQ(json::toQString(reading.reads().back().params["answers"]["kind"]), QStringLiteral("Credit Note"));
  // The row shows a wording for the user, while the answer carries the plain kind, "Credit Note".
  EXPECT_EQ(e->entryRows().front().figure, QStringLiteral("Sales return (Credit Note)"));
  EXPECT_TRUE(e->reviewShown());
}

}  // namespace
