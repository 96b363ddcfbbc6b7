// The draft editor's rows and sheets: the line list's notes and suggestion row, its ledger lines, the item
// sheet's answers and was notes, the tax rows, the picker's search results, the number sheet's value and
// words, asking the bill again, and the money and accounting cards.
#include "screens/mobile/voucher_prompt/prompt_item_sheet.h"
#include "screens/mobile/voucher_prompt/prompt_sheets.h"
#include "services/voucher_prompt_master_resolver/voucher_prompt_master_resolver.h"
#include "services/voucher_voice_input/voucher_voice_input.h"
#include "tests/voucher_prompt_screen/prompt_fixture.h"
#include "tests/voucher_voice_input/scripted_recogniser.h"

#include "core/json.h"

namespace editor_cases {

using namespace prompt_fixture;

// Gives a copy of the first row with the key, or nothing. Tests for a missing row check the
// optional itself; those that read a member with an arrow rely on the row being there.
std::optional<PromptEntryRow> rowOf(const std::vector<PromptEntryRow>& rows, const QString& key) {
  for (const auto& r : rows)
    if (r.key == key) return r;
  return std::nullopt;
}
// Dividers are left out, so the last key is that of the last row with content.
QStringList keysOf(const std::vector<PromptEntryRow>& rows) {
  QStringList out;
  for (const auto& r : rows)
    if (r.kind != PromptRowKind::Divider) out << r.key;
  return out;
}
// Each reading is parsed for the same fixture company.
VoucherUnderstanding readingOf(const Json& j) { return VoucherUnderstanding::fromJson(j, kCompany); }

// A stock line of red chilli powder said in `words`, with close names from the books.
Json chilli(const char* words) {
  // Starts from the fixture's ready sale and replaces all its lines, so party and the rest stay as
  // they were. The second name, Kashmiri, is the one the suggestion row can offer.
  Json r = readySale();
  r["items"] = Json::array({{{"item", {{"guid", "s-rcp"}, {"name", "Red Chilli Powder"},
                                       {"alternatives", Json::array({{{"guid", "s-kcp"}, {"name", "Kashmiri Chilli Powder"}}})}}},
                             {"quantity", "2"}, {"unit", "kg"}, {"rate", "300"}, {"gstRate", 5}, {"sourceText", words}}});
  return r;
}

TEST(ItemSheetCases, TheLineListItsNotesAndItsSuggestion) {
  // Three lines, two of them ledger lines: numbered among themselves.
  Json r = readySale();
  // This line is at index 1 of items but gets the key acct.0, because ledger lines are counted
  // apart from stock lines. The same split holds for answers: acct.0 and item.0 are different
  // lines.
  r["items"].push_back({{"account", true}, {"ledger", {{"guid", "l-frt"}, {"name", "Freight"}}}, {"rate", "150"}, {"gstRate", 18},
                        {"gstSource", "item master"}, {"bill", {{"bill_type", "New Ref"}, {"name", "F-9"}}}});
  r["items"].push_back({{"account", true}, {"ledger", {{"guid", "l-pkg"}, {"name", "Packing"}}}, {"rate", "50"}});
  const auto rows = PromptEntry::itemRows(readingOf(r));
  EXPECT_EQ(rows.front().text, QStringLiteral("ITEM"));
  EXPECT_EQ(rows.back().text, QStringLiteral("Add an item"));
  EXPECT_EQ(rowOf(rows, "pick.acct.0")->text, QStringLiteral("Freight"));
  EXPECT_EQ(rowOf(rows, "pick.acct.0")->sub, QStringLiteral("18% GST, from the item in Tally"));
  EXPECT_EQ(rowOf(rows, "pick.acct.1")->text, QStringLiteral("Packing"));
  EXPECT_EQ(rowOf(rows, "account.0.amount")->caption, QStringLiteral("Change amount for Freight"));
  // "New Ref" with a name reads as a new bill and its number.
  EXPECT_EQ(rowOf(rows, "account.0.bill")->figure, QStringLiteral("New bill F-9"));
  EXPECT_EQ(PromptEntry::pickedGuid(readingOf(r), QStringLiteral("acct.1")), QStringLiteral("l-pkg"));
  EXPECT_EQ(PromptEntry::pickedGuid(readingOf(r), QStringLiteral("item.0")), QStringLiteral("s-oil"));
  Json only = r;
  // With the stock line gone only ledger lines are left, which changes the heading and the wording
  // of the add row. An empty list further down gets the same add wording.
  only["items"].erase(0);
  EXPECT_EQ(PromptEntry::itemRows(readingOf(only)).front().text, QStringLiteral("PARTICULARS"));
  EXPECT_EQ(PromptEntry::itemRows(readingOf(only)).back().text, QStringLiteral("Add a service or charge"));
  only["items"] = Json::array();
  EXPECT_EQ(PromptEntry::itemRows(readingOf(only)).back().text, QStringLiteral("Add a service or charge"));

  // The suggestion row: hidden when the master's name is in the words as it stands, shown otherwise, gone once answered.
  const QString alt = QStringLiteral("alt.item.0.s-kcp");
  // Letter case and repeated spaces don't count: both "red chilli  powder" and "RED CHILLI POWDER"
  // hold the master's full name, so there is nothing to doubt.
  EXPECT_FALSE(rowOf(PromptEntry::itemRows(readingOf(chilli("2 kg red chilli  powder @300"))), alt));
  EXPECT_FALSE(rowOf(PromptEntry::itemRows(readingOf(chilli("2 kg RED CHILLI POWDER"))), alt));
  // "red" is missing from the words, so the match was a guess and the other name is offered.
  EXPECT_TRUE(rowOf(PromptEntry::itemRows(readingOf(chilli("2 kg chilli powder @300"))), alt));
  EXPECT_TRUE(rowOf(PromptEntry::itemRows(readingOf(chilli("2 kg red chilli powdered"))), alt)) << "whole words only";
  // The answers map says that item.0 was settled by the user, which removes the suggestion even
  // though the words are as vague as before.
  EXPECT_FALSE(rowOf(PromptEntry::itemRows(readingOf(chilli("2 kg chilli powder")), {{"item.0", "s-kcp"}}), alt));
  EXPECT_EQ(rowOf(PromptEntry::itemRows(readingOf(chilli("2 kg chilli powder"))), alt)->text,
            QStringLiteral("Or did you mean Kashmiri Chilli Powder?"));
}

TEST(ItemSheetCases, LastPriceGstSourceAndTheOtherNotes) {
  // A no-break space stands between day, month and year in the expected texts, which keeps a date
  // on one line. An ordinary space there would make the comparison fail.
  const QString nb(QChar(0x00A0));
  struct Case {
    Json last;
    const char* source;
    QStringList notes;  // key suffix=text
  };
  // In the first case the GST source names bill 42 of 5 March 2026, the same bill as the last
  // price, so the 5% moves into that line. In the last case there is no last price, so the bill is
  // named in the GST note, with its year although that is the current one.
  const Case cases[] = {
      // The same bill: the rate joins the last-price line and no GST note stands apart.
      {{{"rate", "120"}, {"unit", "kg"}, {"number", "42"}, {"date", "20260305"}}, "as on 5 Mar 2026 bill 42",
       {"last=Last price to this party: ₹120.00 per kg on bill 42, 5" + nb + "Mar, 5% GST"}},
      // An earlier year keeps its year; another source gives its own note.
      {{{"rate", "120"}, {"unit", "kg"}, {"number", "7"}, {"date", "20250305"}}, "item master",
       {"last=Last price to this party: ₹120.00 per kg on bill 7, 5" + nb + "Mar" + nb + "2025", "gst=5% GST, from the item in Tally"}},
      // Without a bill number no date is shown.
      {{{"rate", "120"}, {"date", "20260305"}}, "answered", {"last=Last price to this party: ₹120.00 per unit", "gst=5% GST, as you answered"}},
      {nullptr, "as on 2 Jan 2026 bill 40", {"gst=5% GST, same as 2" + nb + "Jan" + nb + "2026 bill 40"}},
  };
  for (const Case& c : cases) {
    Json r = chilli("2 kg red chilli powder");
    Json& line = r["items"][0];
    // A null in the table means the party has no earlier price, and the key is then left out of
    // the line.
    if (!c.last.is_null()) line["lastToParty"] = c.last;
    line["gstSource"] = c.source;
    PromptEntryLook look;
    // The year is set by hand so that the test gives the same result in any year. It makes 5 March
    // 2026 appear without a year and 5 March 2025 with one.
    look.currentYear = 2026;
    QStringList got;
    // Taking the key from its third part on turns "item.0.last" into "last", so the table needn't
    // repeat the line's prefix.
    for (const auto& n : PromptEntry::itemNotes(readingOf(r), 0, line, look)) got << n.key.section('.', 2) + '=' + n.text;
    EXPECT_EQ(got, c.notes) << c.source;
  }
  // A purchase says "from"; no rate yet, the note asks for it in the accent colour; unit, godown and was notes follow.
  Json r = chilli("2 kg red chilli powder");
  r["kind"] = "Purchase";
  // A reference into r: the edits below land in the reading that is parsed afterwards.
  Json& line = r["items"][0];
  line.erase("gstRate");
  line["lastToParty"] = {{"rate", "110"}, {"unit", "kg"}};
  line["unitNote"] = "kilo taken as kg";
  line["godown"] = {{"name", "Main"}};
  PromptEntryLook look;
  // Was notes come from the look, not from the reading, and are keyed by line.
  look.wasNotes = {{"item.0", "was 5 kg"}};
  const auto notes = PromptEntry::itemNotes(readingOf(r), 0, line, look);
  QStringList got;
  for (const auto& n : notes) got << n.key.section('.', 2) + '=' + n.text + '/' + n.tone;
  // The order is part of the check: price, GST, unit, godown, then the was note. The tone follows
  // the slash, and only the unanswered GST rate has the accent.
  EXPECT_EQ(got, (QStringList{"last=Last price from this party: ₹110.00 per kg/muted", "gst=GST rate to be answered/accent",
                              "unit=kilo = kg/muted", "godown=Godown: Main/muted", "was=was 5 kg/was"}));
}

TEST(TaxRowCases, OneRowPerKeyWithItsTotalElsePerHead) {
  using Rows = std::vector<std::pair<QString, QString>>;
  // With an amount for each rate key, the head total "cgst" is ignored; otherwise the 1 would show
  // up beside the two 90s.
  EXPECT_EQ(PromptEntry::taxRows({"CGST@9", "SGST@9"}, Json{{"CGST@9", "90"}, {"SGST@9", "90"}, {"cgst", "1"}}),
            (Rows{{"CGST 9%", "90"}, {"SGST 9%", "90"}}));
  // There is no amount for either rate here, only one for the whole head, so both rates share one
  // row: 9% + 2.5% with 115.
  EXPECT_EQ(PromptEntry::taxRows({"CGST@9", "CGST@2.5"}, Json{{"cgst", "115"}}), (Rows{{"CGST 9% + 2.5%", "115"}}));
  // A key without a rate is shown by its name alone, and its amount is found under either
  // spelling, "cess" or "Cess".
  EXPECT_EQ(PromptEntry::taxRows({"Cess"}, Json{{"cess", "12"}}), (Rows{{"Cess", "12"}}));
  EXPECT_EQ(PromptEntry::taxRows({"Cess"}, Json{{"Cess", "12"}}), (Rows{{"Cess", "12"}}));
}

class ItemEditCases : public PromptState {
 protected:
  PromptItemSheet* sheet() { return state->sheets()->item(); }
  // Built anew on each call, so a test sees the rows of the latest reading and not those from
  // before an edit.
  std::vector<PromptEntryRow> rows() { return state->entryView()->entryRows(); }
};

TEST_F(ItemEditCases, EachChangeIsSentAsItsAnswerWithAWasNote) {
  make();
  Json base = chilli("5 kg red chilli powder @300");
  // Three decimals, to tell the two forms apart: the sheet opens with "5", while the was note
  // shows the quantity as the reading had it, "5.000 kg".
  base["items"][0]["quantity"] = "5.000";
  base["items"][0]["basis"] = "inclusive";
  // The reply is worked out from base at the time of each request. As base is captured by
  // reference, the changes made to it halfway through the test reach the later readings.
  reading.answer = [&](const Request& req) {
    Json r = base;
    // The first reading has no answers, so an empty object takes their place and the lookups below
    // need no case of their own.
    const Json& a = req.params.contains("answers") ? req.params["answers"] : Json::object();
    if (a.contains("item.0.quantity")) r["items"][0]["quantity"] = a["item.0.quantity"];
    // A new rate or value reprices the line, as the read-back of the edit looks for.
    for (const char* id : {"item.0.rate", "item.0.value"})
      if (a.contains(id)) {
        // An answer for a rate or value carries the basis after a bar: "1250.50|inclusive" gives
        // 1250.50 here. Both the line's rate and the quote's net rate must change for the edit to
        // count as applied.
        const std::string rate = json::toQString(a[id]).section('|', 0, 0).toStdString();
        r["items"][0]["rate"] = rate;
        r["quote"]["lines"][0]["netRate"] = rate;
      }
    return r;
  };
  ASSERT_TRUE(prepare(QStringLiteral("sold 5 kg red chilli powder @300 to mehta")));
  settle();
  state->entryView()->tapRow(QStringLiteral("item.0"));
  ASSERT_TRUE(waitUntil([&] { return sheet()->isOpen(); }));
  EXPECT_EQ(sheet()->quantity(), QStringLiteral("5")) << "5.000 opens as 5";
  // Compared as numbers, so "5.0" is no change from "5" and the button says so.
  sheet()->setQuantity(QStringLiteral("5.0"));
  EXPECT_EQ(sheet()->useLabel(), QStringLiteral("Nothing changed"));
  for (const char* bad : {"0", "1.2.3"}) {
    sheet()->setQuantity(QString::fromLatin1(bad));
    EXPECT_EQ(sheet()->useLabel(), QStringLiteral("Type a number above 0")) << bad;
    EXPECT_FALSE(sheet()->canUse());
  }
  sheet()->setQuantity(QStringLiteral("6"));
  sheet()->use();
  // Two conditions, because the request is recorded before its reply has been taken in. The toast
  // and rows are ready only when the state is no longer busy.
  ASSERT_TRUE(waitUntil([&] { return reading.reads().size() == 2 && !state->busy(); }));
  EXPECT_EQ(json::toQString(reading.reads().back().params["answers"]["item.0.quantity"]), QStringLiteral("6"));
  EXPECT_EQ(state->toastText(), QStringLiteral("Quantity is now 6 kg."));
  EXPECT_EQ(rowOf(rows(), "item.0.was")->text, QStringLiteral("was 5.000 kg"));
  EXPECT_EQ(rowOf(rows(), "item.0.basis")->text, QStringLiteral("Rate includes GST"));

  // A rate typed with grouping on an inclusive line, then the same on a value-only line.
  settle();
  state->entryView()->tapRow(QStringLiteral("item.0"));
  ASSERT_TRUE(waitUntil([&] { return sheet()->isOpen(); }));
  // The grouping comma is removed before sending, and the line's own basis is added: "1,250.50"
  // goes out as "1250.50|inclusive".
  sheet()->setRate(QStringLiteral("1,250.50"));
  sheet()->use();
  ASSERT_TRUE(waitUntil([&] { return reading.reads().size() >= 3 && !state->busy(); }));
  EXPECT_EQ(json::toQString(reading.reads().back().params["answers"]["item.0.rate"]), QStringLiteral("1250.50|inclusive"));
  EXPECT_EQ(rowOf(rows(), "item.0.was")->text, QStringLiteral("was ₹300.00")) << "the next edit replaces the note";
  // From here the line has a value and no quantity that counts. The same rate box then sends
  // item.0.value in place of item.0.rate, and the basis follows the line to "exclusive".
  base["items"][0]["amountOnly"] = true;
  base["items"][0]["basis"] = "exclusive";
  state->newEntry();
  ASSERT_TRUE(prepare(QStringLiteral("sold red chilli powder worth 300 to mehta")));
  settle();
  EXPECT_EQ(rowOf(rows(), "item.0.stock")->text, QStringLiteral("Stock quantity will not change."));
  EXPECT_FALSE(rowOf(rows(), "item.0.was")) << "a fresh entry has no was note";
  state->entryView()->tapRow(QStringLiteral("item.0"));
  ASSERT_TRUE(waitUntil([&] { return sheet()->isOpen(); }));
  sheet()->setRate(QStringLiteral("350"));
  sheet()->use();
  // Waits for the answer's id, not for a number of readings, so it holds however many readings
  // came before.
  ASSERT_TRUE(waitUntil([&] { return !state->busy() && reading.reads().back().params["answers"].contains("item.0.value"); }));
  EXPECT_EQ(json::toQString(reading.reads().back().params["answers"]["item.0.value"]), QStringLiteral("350|exclusive"));
  EXPECT_EQ(state->toastText(), QStringLiteral("Item value is now ₹350.00."));
}

TEST_F(ItemEditCases, ALedgerLinesAmountAndItsBillWise) {
  make();
  Json base = readySale();
  // The second line of the entry but the first ledger line, hence index 1 in the reply below and
  // acct.0 in the answer.
  base["items"].push_back({{"account", true}, {"ledger", {{"guid", "l-frt"}, {"name", "Freight"}}}, {"rate", "150"},
                           {"bill", {{"bill_type", "On Account"}}}});
  reading.answer = [&](const Request& req) {
    Json r = base;
    const Json& a = req.params.contains("answers") ? req.params["answers"] : Json::object();
    if (a.contains("acct.0.amount")) r["items"][1]["rate"] = a["acct.0.amount"];
    return r;
  };
  ASSERT_TRUE(prepare(QStringLiteral("sold 20 tin oil @100 and freight 150 to mehta")));
  settle();
  EXPECT_EQ(rowOf(rows(), "account.0.bill")->figure, QStringLiteral("On account"));
  state->entryView()->tapRow(QStringLiteral("account.0.amount"));
  ASSERT_TRUE(waitUntil([&] { return state->sheets()->numberOpen(); }));
  EXPECT_EQ(state->sheets()->numberTitle(), QStringLiteral("Amount for Freight"));
  EXPECT_EQ(state->sheets()->numberSuffix(), QStringLiteral("before GST"));
  // The sheet opens with the present amount, so using it untouched returns the same number.
  state->sheets()->useNumber();
  // Lets queued work run first; otherwise a request about to be sent would not be counted yet.
  QCoreApplication::processEvents();
  EXPECT_EQ(reading.reads().size(), 1u) << "an amount returned unchanged sends nothing";
  settle();
  state->entryView()->tapRow(QStringLiteral("account.0.amount"));
  ASSERT_TRUE(waitUntil([&] { return state->sheets()->numberOpen(); }));
  // Commas are dropped wherever they stand, so a half-grouped "1,75" is read as 175.
  state->sheets()->setNumberText(QStringLiteral("1,75"));
  state->sheets()->useNumber();
  ASSERT_TRUE(waitUntil([&] { return reading.reads().size() == 2 && !state->busy(); }));
  EXPECT_EQ(json::toQString(reading.reads().back().params["answers"]["acct.0.amount"]), QStringLiteral("175"));
  EXPECT_EQ(state->toastText(), QStringLiteral("Amount updated."));
  // The bill of a ledger line chosen without an answer: its Bill-wise row does nothing.
  settle();
  state->entryView()->tapRow(QStringLiteral("account.0.bill"));
  QCoreApplication::processEvents();
  EXPECT_EQ(reading.reads().size(), 2u);
}

// ---- the picker ----

VoucherPromptChoice choice(const char* guid, const char* name, const char* parent, const char* state = "") {
  // The group and state go into the master's own record, from which the picker makes its detail
  // line: "Sundry Debtors" with Kerala becomes "Customer · Kerala".
  return {QString::fromLatin1(guid), QString::fromLatin1(name),
          std::make_shared<const Json>(Json{{"parent", parent}, {"mailing_state", state}})};
}

TEST(PickerSheetCases, SearchResults) {
  VoucherPromptMatches m;
  m.choices = {choice("c1", "Cash", "Cash-in-Hand"), choice("b1", "HDFC Bank", "Bank Accounts"),
               choice("s1", "Sales A/c", "Sales Accounts"), choice("d1", "Mehta Stores", "Sundry Debtors", "Kerala"),
               choice("d2", "Mehta Traders", "Sundry Creditors")};
  // The fourth choice is the settled one, so it has to move to the front while the other rows keep
  // their order.
  m.selected = m.choices[3];
  PromptPickerSetup setup;
  // The name already in the entry is left out, which brings five choices down to four.
  setup.currentName = QStringLiteral("Mehta Traders");
  auto rows = PromptSheets::pickerResults(m, setup);
  QStringList got;
  for (const auto& r : rows) got << r.name + '|' + r.detail;
  EXPECT_EQ(got, (QStringList{"Mehta Stores|Customer · Kerala", "Cash|Cash-in-Hand", "HDFC Bank|Bank Accounts", "Sales A/c|Sales Accounts"}))
      << "the settled choice first, the current name never";
  // The filter works on the parent group, so the parties and the sales ledger drop out.
  setup.only = QStringList{"Bank Accounts", "Cash-in-Hand"};
  // Cash comes first in the choices; the preferred group moves the bank above it without dropping
  // the cash.
  setup.preferGroup = QStringLiteral("Bank Accounts");
  rows = PromptSheets::pickerResults(m, setup);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].guid, QStringLiteral("b1")) << "the bank before the cash the resolver put first";
  // No choice belongs to this group. The result is then empty, and the filter isn't loosened to
  // fill it.
  setup.only = QStringList{"Duties & Taxes"};
  EXPECT_TRUE(PromptSheets::pickerResults(m, setup).empty());
  VoucherPromptMatches many;
  for (int i = 0; i < 12; ++i) many.choices.push_back(choice("x", "Item", ""));
  // Each choice gets its own guid, so the count of eight out of twelve comes from the limit alone.
  for (int i = 0; i < 12; ++i) many.choices[i].guid = QString::number(i);
  EXPECT_EQ(PromptSheets::pickerResults(many, {}).size(), 8u);
  EXPECT_EQ(PromptSheets::searchHint(QStringLiteral("bank or cash")), QStringLiteral("Search banks and cash"));
  EXPECT_EQ(PromptSheets::searchHint(QStringLiteral("party")), QStringLiteral("Search parties"));
  EXPECT_EQ(PromptSheets::searchHint(QStringLiteral("item")), QStringLiteral("Search items"));
}

class PickerFlowCases : public PromptState {};

TEST_F(PickerFlowCases, TheSheetsRowsSearchAndCurrentRow) {
  // Two of the three ledgers match "mehta". One of them is the party already in the entry, so a
  // single result is expected.
  VoucherMasters masters;
  masters.ledgers = {Json{{"ledger_guid", "l-cust"}, {"name", "Mehta Stores"}, {"parent", "Sundry Debtors"}},
                     Json{{"ledger_guid", "l-mt"}, {"name", "Mehta Traders"}, {"parent", "Sundry Debtors"}, {"mailing_state", "Kerala"}},
                     Json{{"ledger_guid", "l-cash"}, {"name", "Cash"}, {"parent", "Cash-in-Hand"}}};
  auto o = opening();
  // The resolver belongs to the opening and must be set before make is given it.
  o->resolver = std::make_shared<const VoucherPromptMasterResolver>(VoucherPromptMasterResolver::fromMasters(kCompany, masters));
  make(o);
  reading.answer = [](const Request&) { return readySale(); };
  ASSERT_TRUE(prepare(QStringLiteral("sold 20 tin oil to mehta @100")));
  settle();
  PromptSheets* s = state->sheets();
  state->entryView()->tapRow(QStringLiteral("pick.party"));
  ASSERT_TRUE(waitUntil([&] { return s->pickerOpen(); }));
  EXPECT_EQ(s->pickerCurrent(), QStringLiteral("Mehta Stores"));
  EXPECT_EQ(s->pickerCurrentSub(), QStringLiteral("In the entry now"));
  EXPECT_TRUE(s->pickerSearchFocus()) << "no alternatives: the search takes the focus";
  EXPECT_EQ(s->pickerHint(), QStringLiteral("Search parties"));
  s->setPickerQuery(QStringLiteral("m"));
  // Longer than the 260 ms delay, so the empty list is due to the single letter and not to a
  // search still waiting.
  pass(300ms);
  EXPECT_TRUE(s->pickerFound().empty());
  EXPECT_TRUE(s->pickerEmpty().isEmpty()) << "one letter searches nothing";
  s->setPickerQuery(QStringLiteral("mehta"));
  // Checked on both sides of the delay: at 100 ms nothing has run, and 200 ms later the 260 ms are
  // over.
  pass(100ms);
  EXPECT_TRUE(s->pickerFound().empty()) << "the search waits 260 ms";
  pass(200ms);
  ASSERT_TRUE(waitUntil([&] { return !s->pickerSearching() && !s->pickerFound().empty(); }));
  ASSERT_EQ(s->pickerFound().size(), 1u) << "the party in the entry is never listed";
  EXPECT_EQ(s->pickerFound()[0].detail, QStringLiteral("Customer · Kerala"));
  // The current row returns no pick.
  s->pickCurrent();
  ASSERT_TRUE(waitUntil([&] { return !s->pickerOpen(); }));
  QCoreApplication::processEvents();
  // Still the one reading from prepare: choosing the current row closes the sheet without an
  // answer.
  EXPECT_EQ(reading.reads().size(), 1u);
}

TEST_F(PickerFlowCases, ATaxLedgersPickerOffersOnlyDutiesAndTaxes) {
  VoucherMasters masters;
  // All three names contain "Output", so the search word can't tell them apart. One drops out
  // because it is in the entry, one because of its group, and the 2.5% ledger remains.
  masters.ledgers = {Json{{"ledger_guid", "l-c9"}, {"name", "Output CGST 9%"}, {"parent", "Duties & Taxes"}},
                     Json{{"ledger_guid", "l-c25"}, {"name", "Output CGST 2.5%"}, {"parent", "Duties & Taxes"}},
                     Json{{"ledger_guid", "l-so"}, {"name", "Output Sales"}, {"parent", "Sales Accounts"}}};
  auto o = opening();
  o->resolver = std::make_shared<const VoucherPromptMasterResolver>(VoucherPromptMasterResolver::fromMasters(kCompany, masters));
  make(o);
  reading.answer = [](const Request&) {
    Json sale = readySale();
    // The key "CGST@9" becomes "tax:CGST:9" in the row's key, with colons in place of the at sign.
    sale["taxLedgers"] = {{"CGST@9", {{"guid", "l-c9"}, {"name", "Output CGST 9%"}}}};
    return sale;
  };
  ASSERT_TRUE(prepare(QStringLiteral("sold 20 tin oil to mehta @100")));
  settle();
  state->entryView()->tapRow(QStringLiteral("ledgers"));
  settle();
  PromptSheets* s = state->sheets();
  state->entryView()->tapRow(QStringLiteral("pick.ledger.tax:CGST:9"));
  ASSERT_TRUE(waitUntil([&] { return s->pickerOpen(); }));
  s->setPickerQuery(QStringLiteral("output"));
  pass(300ms);
  ASSERT_TRUE(waitUntil([&] { return !s->pickerSearching(); }));
  QStringList names;
  for (const auto& f : s->pickerFound()) names << f.name;
  EXPECT_EQ(names, QStringList{QStringLiteral("Output CGST 2.5%")}) << "no sales ledger, and not the one in the entry";
  s->closePicker();
}

// ---- the number sheet and asking again ----

TEST(NumberSheetCases, ValueAndWords) {
  // Commas and outer spaces are removed, but the rest stays as typed: ".5" and "5." are not
  // rewritten. Zero in either form, an empty text, a lone point and a second point give no value.
  const std::pair<const char*, std::optional<QString>> values[] = {
      {"1,00,000", "100000"}, {"0", std::nullopt}, {"0.00", std::nullopt}, {".", std::nullopt}, {"1.2.3", std::nullopt},
      {".5", ".5"},           {"5.", "5."},        {" 12 ", "12"},          {"", std::nullopt}};
  for (const auto& [in, out] : values) EXPECT_EQ(PromptSheets::numberValue(QString::fromLatin1(in)), out) << in;
  EXPECT_EQ(PromptSheets::wordsOf(QStringLiteral("1,00,000")), QStringLiteral("₹1,00,000.00 · Indian Rupee One Lakh Only"));
  // Twenty lakh crore, or 2 followed by 13 zeros, is past the limit for words. The separator after
  // the money stays, with nothing behind it.
  EXPECT_EQ(PromptSheets::wordsOf(QStringLiteral("20000000000000")), QStringLiteral("₹2,00,00,00,00,00,000.00 · "))
      << "above 1e13 only the money";
  EXPECT_EQ(PromptSheets::trimZeros(QStringLiteral("12.00")), QStringLiteral("12"));
}

class AskAgainCases : public PromptState {};

TEST_F(AskAgainCases, TheBillIsAskedWithItsEditFlagAndAnEqualPickChangesNothing) {
  make();
  // The bill question is in the reply only when the request has the edit flag, so the choice sheet
  // can open only if that flag was sent.
  reading.answer = [](const Request& req) {
    Json r = readySale();
    r["billType"] = "New Ref";
    const Json& a = req.params.contains("answers") ? req.params["answers"] : Json::object();
    if (a.contains("bill.edit"))
      r["questions"] = Json::array({question("bill", "In the party's account?",
                                             Json::array({option("New Ref", "New bill", true), option("On Account", "No bill")}))});
    if (a.contains("bill")) r["billType"] = a["bill"];
    return r;
  };
  ASSERT_TRUE(prepare(QStringLiteral("sold 20 tin oil to mehta @100")));
  // Gives the state an answer for the bill first; without one, the check that the old answer is
  // left out would prove nothing.
  state->answer(QStringLiteral("bill"), QStringLiteral("New Ref"));
  ASSERT_TRUE(waitUntil([&] { return !state->busy(); }));
  settle();
  // A copy, so it stays as it was if the state's own data changes later.
  const auto before = state->understanding()->data();
  const size_t reads = reading.reads().size();
  // Started without waiting for its end, because it goes on until an option is chosen further
  // down.
  launchAndLog(state->entryView()->askOver(QStringLiteral("bill"), QStringLiteral("In the party's account"), QStringLiteral("reference")),
               QStringLiteral("[TEST] "));
  ASSERT_TRUE(waitUntil([&] { return state->sheets()->choiceOpen(); }));
  const Json sent = reading.reads().back().params["answers"];
  EXPECT_EQ(json::toQString(sent["bill.edit"]), QStringLiteral("1"));
  EXPECT_FALSE(sent.contains("bill")) << "the old answer is not sent";
  EXPECT_EQ(state->understanding()->data(), before) << "nothing on screen changes until an option is picked";
  EXPECT_EQ(state->sheets()->choiceCurrent(), QStringLiteral("New Ref"));
  state->sheets()->choose(QStringLiteral("New Ref"));
  QCoreApplication::processEvents();
  // The one extra reading is the one that fetched the question. A different option would have
  // needed another to apply it.
  EXPECT_EQ(reading.reads().size(), reads + 1) << "the same option makes no answer and no reading";
}

// ---- the money and accounting cards ----

TEST(MoneyCardCases, CaptionsPossessivesAndThePairsLaterVoucher) {
  EXPECT_TRUE(PromptEntry::isAccounting(readingOf(reply("ready", {{"kind", "Contra"}, {"amount", "5"}}))));
  Json sale = reply("ready", {{"kind", "Sales"}, {"amount", "500"}, {"party", {{"name", "Mehta"}}}, {"billType", "On Account"}});
  // The entry date is passed in as a fixed day, so no row depends on when the test runs.
  const auto rows = PromptEntry::cardRows(readingOf(sale), {}, QDate(2026, 4, 10));
  EXPECT_EQ(rows.front().card, QStringLiteral("money"));
  EXPECT_EQ(rowOf(rows, "via")->text, QStringLiteral("RECEIVED INTO"));
  EXPECT_EQ(rowOf(rows, "bills")->text, QStringLiteral("AGAINST YOUR BILLS"));
  EXPECT_EQ(rowOf(rows, "billWise")->text, QStringLiteral("No bill (running balance)"));
  EXPECT_FALSE(rowOf(rows, "bills.change")) << "only a payment or receipt chooses other bills";
  // A name ending in s, small or capital, takes only the apostrophe. Outer spaces are trimmed
  // first, and a blank name becomes "the party's".
  EXPECT_EQ(PromptEntry::possessive(QStringLiteral("Das Traders")), QStringLiteral("Das Traders'"));
  EXPECT_EQ(PromptEntry::possessive(QStringLiteral("MEHTAS")), QStringLiteral("MEHTAS'"));
  EXPECT_EQ(PromptEntry::possessive(QStringLiteral(" Mehta ")), QStringLiteral("Mehta's"));
  EXPECT_EQ(PromptEntry::possessive(QStringLiteral("  ")), QStringLiteral("the party's"));
  // Three conditions at once: no party name, a party not kept bill-wise, and an allocation to B-7
  // all the same. The allocation wins, so its row appears and the bill-wise note doesn't.
  Json pay = reply("ready", {{"kind", "Payment"}, {"amount", "500"}, {"party", {{"name", ""}, {"billWise", false}}},
                              {"billAllocations", Json::array({{{"bill_type", "Agst Ref"}, {"name", "B-7"}, {"amount", "500"}, {"stillDue", "250"}}})}});
  const auto paid = PromptEntry::cardRows(readingOf(pay), {}, QDate(2026, 4, 10));
  EXPECT_EQ(rowOf(paid, "bills")->text, QStringLiteral("AGAINST THE PARTY'S BILLS"));
  EXPECT_EQ(rowOf(paid, "bill.0")->sub, QStringLiteral("₹250.00 still due on B-7"));
  EXPECT_FALSE(rowOf(paid, "billWiseOff")) << "with allocations no bill-wise note";
  pay.erase("billAllocations");
  // The double space inside the name is shown as one in the note.
  pay["party"]["name"] = "Mehta  Stores";
  EXPECT_EQ(rowOf(PromptEntry::cardRows(readingOf(pay), {}, QDate(2026, 4, 10)), "billWiseOff")->text,
            QStringLiteral("Mehta Stores is not kept bill-wise in Tally, so no bill is needed."));
  // Under "then.": a plain head without the weekday, the amount not tapped, "Choose other bills" only with its answer.
  pay["billType"] = "New Ref";
  pay["date"] = {{"iso", "2026-04-09"}};
  PromptEntryLook later;
  // The prefix goes into the keys of pickers and into answer ids, as in pick.then.cashBank and
  // then.bill. Rows such as head, amount and bills.change keep their plain keys.
  later.prefix = QStringLiteral("then.");
  auto then = PromptEntry::moneyEntry(readingOf(pay), {}, QDate(2026, 4, 10), later);
  // The expected date comes from the screen's own formatter, where false leaves out the weekday,
  // so the test doesn't fix the date's form itself.
  EXPECT_EQ(rowOf(then, "head")->text, QStringLiteral("Payment · ") + VoucherPromptScreenState::dateText(QStringLiteral("2026-04-09"), false));
  EXPECT_TRUE(rowOf(then, "amount")->action.isEmpty());
  EXPECT_FALSE(rowOf(then, "voucherNumber"));
  EXPECT_TRUE(rowOf(then, "pick.then.cashBank"));
  EXPECT_FALSE(rowOf(then, "bills.change"));
  then = PromptEntry::moneyEntry(readingOf(pay), {{"then.bill", "New Ref"}}, QDate(2026, 4, 10), later);
  EXPECT_TRUE(rowOf(then, "bills.change"));
}

TEST(MoneyCardCases, TheAccountingCard) {
  // The two lines differ in form: one gives its side, the other only "less" and a ledger without a
  // guid. The credit total has a comma on purpose: "1,000" isn't taken as a number, and then
  // neither total is shown.
  Json jv = reply("ready", {{"kind", "Journal"},
                            {"journalLines", Json::array({{{"side", "debit"}, {"ledger", {{"guid", "l-a"}, {"name", "Rent"}}}, {"amount", "900"}},
                                                          {{"less", true}, {"ledger", {{"name", "TDS"}}}, {"amount", "100"}}})},
                            {"review", {{"debitTotal", "1000"}, {"creditTotal", "1,000"}}}});
  auto rows = PromptEntry::accountingEntry(readingOf(jv), {}, QDate(2026, 4, 10));
  EXPECT_EQ(rowOf(rows, "lines")->text, QStringLiteral("LEDGER ENTRIES"));
  EXPECT_EQ(rowOf(rows, "pick.jv.1")->sub, QStringLiteral("Less"));
  EXPECT_FALSE(rowOf(rows, "debitTotal")) << "a grouped total leaves both out";
  // Reviewed lines win; one without an answer id is a plain row.
  jv["review"] = {{"debitTotal", "1000"}, {"creditTotal", "1000"},
                  {"ledgerLines", Json::array({{{"answerId", "jv.0"}, {"name", "Rent"}, {"ledgerGuid", "l-a"}, {"side", "debit"}, {"amount", "1000"}},
                                               {{"name", "Bank"}, {"side", "other"}, {"amount", "1000"}}})}};
  jv["kind"] = "Contra";
  rows = PromptEntry::accountingEntry(readingOf(jv), {}, QDate(2026, 4, 10));
  EXPECT_EQ(rowOf(rows, "lines")->text, QStringLiteral("TRANSFER BETWEEN ACCOUNTS"));
  // The second reviewed line has no answer id, so it can't be picked and its row is keyed by
  // position, review.1.
  EXPECT_FALSE(rowOf(rows, "pick.jv.1"));
  EXPECT_EQ(rowOf(rows, "pick.jv.0")->sub, QStringLiteral("Debit"));
  // A side other than debit is shown as credit.
  EXPECT_EQ(rowOf(rows, "review.1")->figure, QStringLiteral("₹1,000.00 Cr"));
  EXPECT_EQ(rowOf(rows, "debitTotal")->text, QStringLiteral("Debit  ₹1,000.00"));
  EXPECT_EQ(PromptEntry::pickedGuid(readingOf(jv), QStringLiteral("jv.0")), QStringLiteral("l-a"));
  // With neither kind of line left, the card ends in a row that says so instead of stopping after
  // its heading.
  jv.erase("journalLines");
  jv.erase("review");
  EXPECT_EQ(keysOf(PromptEntry::accountingEntry(readingOf(jv), {}, QDate(2026, 4, 10))).last(), QStringLiteral("lines.none"));
}

class MoneyBillsCases : public PromptState {};

TEST_F(MoneyBillsCases, StopWhileChoosingBillsPutsEverythingBack) {
  make();
  reading.answer = [](const Request&) {
    return reply("ready", {{"kind", "Receipt"}, {"amount", "1500"}, {"party", {{"guid", "l-cust"}, {"name", "Mehta Stores"}}},
                           {"cashBank", {{"guid", "l-bank"}, {"name", "City Bank"}}}, {"billType", "On Account"}, {"postable", true}});
  };
  ASSERT_TRUE(prepare(QStringLiteral("received 1500 from mehta")));
  // A bill answer must exist beforehand: the request for other bills leaves it out, and stopping
  // has to bring it back.
  state->answer(QStringLiteral("bill"), QStringLiteral("On Account"));
  ASSERT_TRUE(waitUntil([&] { return !state->busy(); }));
  settle();
  // Both are copies from before the tap, to compare with after the stop and again after the late
  // reply.
  const auto answers = state->answers();
  const auto before = state->understanding()->data();
  // Holds the reply back, so the state stays busy long enough to be looked at and stopped.
  reading.held = true;
  state->entryView()->tapRow(QStringLiteral("bills.change"));
  ASSERT_TRUE(waitUntil([&] { return state->busy(); }));
  EXPECT_EQ(state->entryView()->busyText(), QStringLiteral("Choosing bills…"));
  const Json sent = reading.reads().back().params["answers"];
  EXPECT_EQ(json::toQString(sent["bill.edit"]), QStringLiteral("1"));
  EXPECT_FALSE(sent.contains("bill"));
  // The default is true, so the check fails when the flag is missing as well as when it is on.
  EXPECT_EQ(reading.reads().back().params.value("allowAi", true), false);
  state->back();  // Back while busy runs the stop hook, as Stop on the busy pill does
  EXPECT_FALSE(state->busy());
  EXPECT_EQ(state->answers(), answers);
  EXPECT_EQ(state->understanding()->data(), before);
  EXPECT_EQ(state->stage(), VoucherPromptScreenState::Stage::Review);
  // The held read's late reply lands and is dropped.
  reading.release();
  QCoreApplication::processEvents();
  // A little more time for work the late reply might have started; without it the last two checks
  // could pass too early.
  pass(10ms);
  EXPECT_EQ(state->understanding()->data(), before);
  EXPECT_EQ(state->answers(), answers);
}

// ---- the text sheet ----

class TextSheetCases : public PromptState {
 protected:
  ScriptedRecogniser recogniser;
  std::vector<bool> told;
  // The outer optional is set when openText has returned. The inner one is empty when the sheet
  // was closed without using its text.
  std::optional<std::optional<QString>> result;
  VoucherVoiceInput* voice = nullptr;
  // May be called more than once in a test: each call makes a new state, and told and result start
  // empty, so the lists expected afterwards count from that opening only.
  void openWithVoice(const QString& initial = {}) {
    make();
    voice = new DeviceVoucherVoiceInput(&recogniser, state.get());
    told.clear();
    result.reset();
    // The lambda captures nothing and gets the fixture as a parameter. It is gone at the end of
    // this statement while its coroutine still waits; parameters are copied into the coroutine,
    // but captures would go with the lambda.
    launchAndLog([](TextSheetCases* t, QString initial) -> QCoro::Task<void> {
      t->result = co_await t->state->sheets()->openText(QStringLiteral("hint"), initial, QStringLiteral("Title"), {}, t->voice,
                                                       [t](bool on) { t->told.push_back(on); });
    }(this, initial), QStringLiteral("[TEST] "));
    // The wait also makes sure that the sheet exists before a test types or taps the microphone.
    ASSERT_TRUE(waitUntil([&] { return state->sheets()->textOpen(); }));
  }
};

TEST_F(TextSheetCases, HeardWordsReplaceTheTypingAndTheMicReportsEachChange) {
  openWithVoice();
  PromptSheets* s = state->sheets();
  EXPECT_TRUE(s->textMicShown());
  s->setTextValue(QStringLiteral("   "));
  EXPECT_FALSE(s->textCanUse()) << "a blank text cannot be sent";
  // Using a blank text is ignored: the sheet stays open and no result is given.
  s->useText();
  EXPECT_TRUE(s->textOpen());
  s->setTextValue(QStringLiteral("2 kg"));
  s->textMic();
  ASSERT_TRUE(waitUntil([&] { return s->textListening(); }));
  EXPECT_EQ(told, (std::vector<bool>{true})) << "true before listening starts";
  // Here heard words take the place of "2 kg", unlike the narration field of the detail sheet,
  // where they are added to what was there.
  recogniser.say(QStringLiteral("3 boxes"), false);
  EXPECT_EQ(s->textValue(), QStringLiteral("3 boxes")) << "the first words heard replace what was typed";
  recogniser.say(QStringLiteral("3 boxes of tea"), false);
  EXPECT_EQ(s->textValue(), QStringLiteral("3 boxes of tea"));
  s->textMic();
  ASSERT_TRUE(waitUntil([&] { return told.size() == 2; }));
  EXPECT_FALSE(told.back()) << "a tap while listening stops and reports false";
  EXPECT_FALSE(s->textListening());
  // Typing after the dictation has ended sends no further report, and the spaces are there to show
  // the trimming.
  s->setTextValue(QStringLiteral("  3 boxes  "));
  s->useText();
  ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
  EXPECT_EQ(*result, std::optional<QString>(QStringLiteral("3 boxes"))) << "the result is trimmed";
  EXPECT_EQ(told.back(), false);
}

TEST_F(TextSheetCases, ClosingReportsFalseWhetherOrNotDictationRan) {
  // Never dictated: false on closing all the same.
  openWithVoice(QStringLiteral("SB/1"));
  // No edit is needed first: unlike the detail sheet, which wants a change, this one asks only for
  // text that isn't blank.
  EXPECT_TRUE(state->sheets()->textCanUse()) << "an initial text can be used at once";
  state->sheets()->closeText();
  ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
  // Closing gives an empty result and not "SB/1", so the caller can tell leaving from accepting
  // the text as it was.
  EXPECT_EQ(*result, std::nullopt);
  EXPECT_EQ(told, (std::vector<bool>{false}));
  // Closed while listening: the voice input stops and false is told.
  openWithVoice();
  state->sheets()->textMic();
  ASSERT_TRUE(waitUntil([&] { return state->sheets()->textListening(); }));
  state->sheets()->closeText();
  // Two things end on closing, the wait in openText and the listening, and they needn't end at the
  // same moment, so the test waits for both.
  ASSERT_TRUE(waitUntil([&] { return result.has_value() && voice->status() != QLatin1String("listening"); }));
  // Only one false, although the sheet was closed and the dictation stopped together.
  EXPECT_EQ(told, (std::vector<bool>{true, false}));
  // Words that arrive after closing must not find their way into the sheet's text, which would
  // show them at the next opening.
  recogniser.say(QStringLiteral("late words"), true);
  EXPECT_EQ(state->sheets()->textValue(), QString()) << "a closed sheet hears nothing";
}

}  // namespace editor_cases
