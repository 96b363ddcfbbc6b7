// The detail sheet of one category (which fields show first, labels, the kept-in-app line and tag, chips,
// the date picker's range, the bill-date note, what changed and the draft) and the strip's quick box.
#include "screens/mobile/voucher_prompt/prompt_details.h"
#include "services/voucher_voice_input/voucher_voice_input.h"
#include "tests/support/qml_snippet_host.h"
#include "tests/voucher_prompt_screen/prompt_fixture.h"
#include "tests/voucher_voice_input/scripted_recogniser.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace details_cases {

// Latin-1 text only, since all three strings go through fromLatin1. The field's own default place,
// goes, is left as the struct sets it; the one test that needs another value writes it into the
// category afterwards.
VoucherDetailField field(const char* key, const char* label, const char* keyboard = "text", QStringList choices = {}) {
  VoucherDetailField f;
  f.key = QString::fromLatin1(key);
  f.label = QString::fromLatin1(label);
  f.keyboard = QString::fromLatin1(keyboard);
  f.choices = std::move(choices);
  return f;
}

// The title is the same for each category because the tests don't depend on it. The key does
// matter: labels, picker help and notes change with keys such as "bank", "dispatch" and
// "supplierBill".
VoucherDetailCategory category(const char* key, std::vector<VoucherDetailField> fields) {
  return {QString::fromLatin1(key), QStringLiteral("Some details"), QString(), std::move(fields)};
}

// Five is two more than the sheet shows at first, so "d" and "e" appear only when a focus, a value
// or a draft brings them in.
VoucherDetailCategory five() {
  return category("order", {field("a", "A"), field("b", "B"), field("c", "C"), field("d", "D"), field("e", "E")});
}

// Today is pinned to 30 March 2026, so the picker ranges expected below don't move with the clock.
PromptDetailSheetSetup setupOf(VoucherDetailCategory c) {
  PromptDetailSheetSetup s;
  s.category = std::move(c);
  s.today = QDate(2026, 3, 30);
  return s;
}

TEST(DetailSheetCases, FieldsShownFirst) {
  struct Case {
    const char* name;
    PromptDetailSheetSetup setup;
    QStringList shown;
    bool more;
  };
  // The focus field and the two filled ones already make three, so no empty field is added. They
  // come out in category order, b, d, e, not with the focus first.
  PromptDetailSheetSetup focusAndValues = setupOf(five());
  focusAndValues.focusField = QStringLiteral("e");
  focusAndValues.values = {{"b", "x"}, {"d", "y"}};
  PromptDetailSheetSetup drafted = setupOf(five());
  // The draft holds the key "e" with no text, which means the user emptied it. Having the key is
  // enough: "e" is shown and the first two empty fields, "a" and "b", fill up to three.
  drafted.draft = {{"e", ""}};
  PromptDetailSheetSetup late = setupOf(five());
  // When adding late the value in "a" doesn't bring its field in, and the list isn't filled up to
  // three either.
  late.addingLate = true;
  late.focusField = QStringLiteral("d");
  late.values = {{"a", "x"}};
  // A focus key the category doesn't have is ignored, so the usual first three are shown.
  PromptDetailSheetSetup otherFocus = setupOf(five());
  otherFocus.focusField = QStringLiteral("nope");
  const Case cases[] = {
      {"five empty fields", setupOf(five()), {"a", "b", "c"}, true},
      {"two fields", setupOf(category("x", {field("a", "A"), field("b", "B")})), {"a", "b"}, false},
      {"focus and two values, wherever they stand", focusAndValues, {"b", "d", "e"}, true},
      {"a drafted field counts even when empty", drafted, {"a", "b", "e"}, true},
      {"adding late: the focus field alone", late, {"d"}, true},
      {"a focus field of another category", otherFocus, {"a", "b", "c"}, true},
  };
  // A new model for each case, because showAll changes the model for good. It lifts the limit for
  // a late sheet too, from one field to all five.
  for (const Case& c : cases) {
    PromptDetailSheetModel m(c.setup);
    EXPECT_EQ(m.shown(), c.shown) << c.name;
    EXPECT_EQ(m.moreFields(), c.more) << c.name;
    m.showAll();
    EXPECT_EQ(m.shown().size(), int(c.setup.category.fields.size())) << c.name;
    EXPECT_FALSE(m.moreFields()) << c.name;
  }
}

TEST(DetailSheetCases, KeptInAppLineAndTag) {
  const QString one = QStringLiteral("Saved in Velmora only: it does not go to Tally or print on the bill.");
  const QString these = QStringLiteral("Saved in Velmora only: these do not go to Tally or print on the bill.");
  struct Case {
    const char* name;
    bool late;
    QMap<QString, QString> places;
    QString goesOfC;  // the third field's own default place
    QString note;
    QStringList tagged;
  };
  const Case cases[] = {
      {"nothing kept", false, {}, "", "", {}},
      {"one of three kept: its tag only", false, {{"b", "velmora"}}, "", "", {"b"}},
      {"the default place counts", false, {{"a", "tally"}}, "velmora", "", {"c"}},
      {"every shown field kept, not every field", false, {{"a", "velmora"}, {"b", "velmora"}, {"c", "velmora"}}, "", these, {}},
      {"every field kept", false, {{"a", "velmora"}, {"b", "velmora"}, {"c", "velmora"}, {"d", "velmora"}}, "", one, {}},
      {"adding late, whatever the places", true, {{"b", "velmora"}}, "", one, {}},
  };
  // Of four fields, a, b and c are shown first. With those three kept in the app and "d" not, the
  // note says "these"; with "d" kept as well it says "it". In both cases the note replaces the
  // tags, while a single kept field gets a tag and no note.
  for (const Case& c : cases) {
    VoucherDetailCategory cat = category("x", {field("a", "A"), field("b", "B"), field("c", "C"), field("d", "D")});
    // Only "c" gets a default place, and places has no entry for it, so the default decides. "a"
    // has an entry of its own, "tally", and stays untagged.
    if (!QString(c.goesOfC).isEmpty()) cat.fields[2].goes = c.goesOfC;
    PromptDetailSheetSetup s = setupOf(cat);
    s.addingLate = c.late;
    s.places = c.places;
    // The focus field is the only one a late sheet shows. It is also the one marked as kept, yet
    // the expected tag list is empty because the note already says it.
    if (c.late) s.focusField = QStringLiteral("b");
    PromptDetailSheetModel m(s);
    EXPECT_EQ(m.keptNote(), c.note) << c.name;
    QStringList tagged;
    for (const QString& k : m.shown())
      if (m.tagged(k)) tagged << k;
    EXPECT_EQ(tagged, c.tagged) << c.name;
  }
  // One shown field kept in the app reads as "it".
  PromptDetailSheetSetup single = setupOf(category("x", {field("a", "A"), field("b", "B")}));
  // Both fields of the category are kept here, so the wording is the one for the whole category,
  // as in the case with all four kept.
  single.places = {{"a", "velmora"}, {"b", "velmora"}};
  EXPECT_EQ(PromptDetailSheetModel(single).keptNote(), one);
}

TEST(DetailSheetCases, BankLabelsAndChips) {
  const QStringList types{"Cheque", "Inter Bank Transfer", "Same Bank Transfer", "e-Fund Transfer", "Others"};
  PromptDetailSheetSetup s = setupOf(category("bank", {field("transactionType", "Type", "text", types),
                                                      field("instrumentNo", "Instrument no."), field("instrumentDate", "Date", "date")}));
  // The fourth of five choices is taken on purpose: it lies outside the first three chips, so it
  // tests both the extra chip and the label that depends on the type.
  s.values = {{"transactionType", "e-Fund Transfer"}};
  PromptDetailSheetModel m(s);
  EXPECT_EQ(m.fieldLabel(QStringLiteral("instrumentNo")), QStringLiteral("UTR / reference no."));
  EXPECT_EQ(m.chips(QStringLiteral("transactionType")), (QStringList{"Cheque", "Inter Bank Transfer", "Same Bank Transfer", "e-Fund Transfer"}))
      << "the first three, then the current value hidden among the rest";
  // "Others" is still hidden at this point, so there is more to expand.
  EXPECT_TRUE(m.moreChips(QStringLiteral("transactionType")));
  EXPECT_EQ(prompt_details::choiceLabel(QStringLiteral("e-Fund Transfer")), QStringLiteral("Online transfer"));
  EXPECT_EQ(prompt_details::choiceLabel(QStringLiteral("Inter Bank Transfer")), QStringLiteral("NEFT / RTGS"));
  EXPECT_EQ(prompt_details::choiceLabel(QStringLiteral("Cheque")), QStringLiteral("Cheque"));
  // The label of the instrument number follows the current type, not the one read: UTR for the
  // online transfer, then cheque number after this tap, then the plain label once the type is
  // cleared.
  m.tapChip(QStringLiteral("transactionType"), QStringLiteral("Cheque"));
  EXPECT_EQ(m.fieldLabel(QStringLiteral("instrumentNo")), QStringLiteral("Cheque no."));
  EXPECT_EQ(m.chips(QStringLiteral("transactionType")).size(), 3) << "the current value is among the first three";
  m.tapChip(QStringLiteral("transactionType"), QStringLiteral("Cheque"));
  EXPECT_EQ(m.text(QStringLiteral("transactionType")), QString()) << "the selected chip again clears the field";
  EXPECT_EQ(m.fieldLabel(QStringLiteral("instrumentNo")), QStringLiteral("Instrument no."));
  // The comparison is with the value read, "e-Fund Transfer". The clearing is sent as an empty
  // string under the key, as leaving the key out would mean no change.
  EXPECT_EQ(m.changes(), (QMap<QString, QString>{{"transactionType", ""}})) << "a cleared value is a change";
  m.expand(QStringLiteral("transactionType"));
  EXPECT_EQ(m.chips(QStringLiteral("transactionType")), types);
  EXPECT_FALSE(m.moreChips(QStringLiteral("transactionType")));
  // A value the reading gave that is not a choice joins the list.
  PromptDetailSheetSetup odd = setupOf(category("bank", {field("transactionType", "Type", "text", {"Cheque", "Others"})}));
  odd.values = {{"transactionType", "Card"}};
  EXPECT_EQ(PromptDetailSheetModel(odd).chips(QStringLiteral("transactionType")), (QStringList{"Cheque", "Others", "Card"}));
}

TEST(DetailSheetCases, DatesRangeAndBillDateNote) {
  struct Case {
    const char* name;
    const char* category;
    const char* value;
    QDate first, last, start;
    const char* help;
  };
  const Case cases[] = {
      {"no date", "order", "", QDate(2016, 1, 1), QDate(2031, 1, 1), QDate(2026, 3, 30), "Order date"},
      {"long ago", "order", "2009-06-02", QDate(2009, 1, 1), QDate(2031, 1, 1), QDate(2009, 6, 2), "Order date"},
      {"far ahead", "order", "2033-02-10", QDate(2016, 1, 1), QDate(2034, 1, 1), QDate(2033, 2, 10), "Order date"},
      {"a supplier's bill", "supplierBill", "2026-03-05", QDate(2016, 1, 1), QDate(2031, 1, 1), QDate(2026, 3, 5), "Supplier's bill date"},
  };
  // With today in 2026 the range runs from 1 January 2016 to 1 January 2031. A value outside
  // widens only its own side: 2009-06-02 moves the start to 1 January 2009, and 2033-02-10 moves
  // the end to 1 January 2034, the year after it, so that the whole of 2033 can be picked.
  for (const Case& c : cases) {
    PromptDetailSheetSetup s = setupOf(category(c.category, {field("date", "Order date", "date")}));
    // An empty case value leaves the key out of values altogether, and the picker then starts on
    // today.
    if (*c.value) s.values = {{"date", c.value}};
    PromptDetailSheetModel m(s);
    EXPECT_EQ(m.pickerRange(QStringLiteral("date")), std::make_pair(c.first, c.last)) << c.name;
    EXPECT_EQ(m.pickerStart(QStringLiteral("date")), c.start) << c.name;
    // The help text is the field's label, except for the supplier's bill, which has wording of its
    // own.
    EXPECT_EQ(m.pickerHelp(QStringLiteral("date")), QString::fromUtf8(c.help)) << c.name;
  }
  // The word in the note comes from the category key, so each key is paired with the word expected
  // for it.
  const char* const notes[][2] = {{"dispatch", "LR"}, {"eway", "e-way bill"}, {"supplierBill", "bill"}};
  for (const auto& [cat, word] : notes) {
    PromptDetailSheetSetup s = setupOf(category(cat, {field("d", "Date", "date")}));
    s.values = {{"d", "2026-03-05"}};
    // The note needs this source on the field: it tells the user that the date was taken from the
    // entry and not read from the paper itself.
    s.sources = {{"d", "bill date"}};
    PromptDetailSheetModel m(s);
    EXPECT_EQ(m.billDateNote(QStringLiteral("d")),
              QStringLiteral("Same as the entry date. Change it if the ") + word + QStringLiteral(" shows another date."));
    // One day later than the value read is enough to drop the note, since it would no longer be
    // true.
    m.setDate(QStringLiteral("d"), QDate(2026, 3, 6));
    EXPECT_EQ(m.billDateNote(QStringLiteral("d")), QString()) << "another date than the one read";
    EXPECT_EQ(m.changes(), (QMap<QString, QString>{{"d", "2026-03-06"}}));
    // No date means cleared, and it is reported as an empty string, the same way as a cleared
    // chip.
    m.setDate(QStringLiteral("d"), std::nullopt);
    EXPECT_EQ(m.changes(), (QMap<QString, QString>{{"d", ""}}));
  }
}

TEST(DetailSheetCases, ChangesDraftAndSave) {
  PromptDetailSheetSetup s = setupOf(category("dispatch", {field("lrNo", "LR no."), field("via", "Through")}));
  s.values = {{"lrNo", "LR-9"}};
  PromptDetailSheet sheet;
  QList<QMap<QString, QString>> drafts;
  // Two levels: the outer optional says whether openSheet has returned, the inner one whether it
  // gave changes or was closed without saving.
  std::optional<std::optional<QMap<QString, QString>>> result;
  // The coroutine reaches sheet, drafts and result through this lambda object, so the lambda has
  // to outlive both runs. The setup is taken by value, which lets the test change s between them.
  auto run = [&](PromptDetailSheetSetup setup) -> QCoro::Task<void> {
    result = co_await sheet.openSheet(std::move(setup), [&](QMap<QString, QString> d) { drafts << d; });
  };
  // A QCoro task starts running when it is called, so the sheet is already open on the next line.
  // The task is kept in a variable while the sheet waits for the user.
  auto first = run(s);
  ASSERT_TRUE(sheet.isOpen());
  EXPECT_FALSE(sheet.draftShown());
  sheet.setText(QStringLiteral("lrNo"), QStringLiteral("LR-10"));
  // Spaces at the ends are trimmed before comparing, so " LR-9 " equals the "LR-9" read and
  // nothing is left to save.
  sheet.setText(QStringLiteral("lrNo"), QStringLiteral(" LR-9 "));
  EXPECT_FALSE(sheet.canSave()) << "typed back to the value read";
  sheet.setText(QStringLiteral("via"), QStringLiteral("Own van"));
  EXPECT_TRUE(sheet.canSave());
  // The draft holds only what differs from the values read: lrNo is back to its own value and is
  // left out.
  EXPECT_EQ(drafts.back(), (QMap<QString, QString>{{"via", "Own van"}}));
  sheet.close();
  ASSERT_TRUE(prompt_fixture::waitUntil([&] { return result.has_value(); }));
  EXPECT_FALSE(result->has_value()) << "closing gives no result";

  // Reopened with that draft: the note, the typed value in place, Save on; saving clears the draft.
  s.draft = drafts.back();
  // Without this reset the result of the first run would satisfy the wait further down before the
  // second had finished.
  result.reset();
  auto second = run(s);
  EXPECT_TRUE(sheet.draftShown());
  EXPECT_EQ(sheet.model()->text(QStringLiteral("via")), QStringLiteral("Own van"));
  EXPECT_TRUE(sheet.canSave());
  // Emptying a field that had a value is a change, so the saved map holds lrNo as an empty string
  // next to the drafted "via".
  sheet.setText(QStringLiteral("lrNo"), QString());
  sheet.save();
  ASSERT_TRUE(prompt_fixture::waitUntil([&] { return result.has_value(); }));
  ASSERT_TRUE(result->has_value());
  EXPECT_EQ(**result, (QMap<QString, QString>{{"lrNo", ""}, {"via", "Own van"}}));
  EXPECT_TRUE(drafts.back().isEmpty()) << "saved: no draft left";
  EXPECT_FALSE(sheet.isOpen());
}

TEST(DetailSheetCases, TheCalendarKeepsToItsRange) {
  PromptDetailSheet sheet;
  PromptDetailSheetSetup s = setupOf(category("order", {field("no", "Order no."), field("date", "Order date", "date")}));
  // The null function stands for the draft callback, so the sheet must work with no one listening
  // for drafts.
  auto run = [&]() -> QCoro::Task<void> { co_await sheet.openSheet(s, nullptr); };
  auto task = run();
  sheet.pickDate(QStringLiteral("no"));
  EXPECT_EQ(sheet.calendarField(), QString()) << "a text field has no calendar";
  sheet.pickDate(QStringLiteral("date"));
  EXPECT_EQ(sheet.calendarField(), QStringLiteral("date"));
  // One day before the range, which starts on 1 January 2016 for a field without a date. The
  // refused day leaves the calendar open, so the next pick needs no new pickDate.
  sheet.pickCalendarDay(QDate(2015, 12, 31));
  EXPECT_EQ(sheet.model()->date(QStringLiteral("date")), std::nullopt) << "before the range";
  sheet.pickCalendarDay(QDate(2026, 3, 7));
  EXPECT_EQ(sheet.model()->date(QStringLiteral("date")), QStringLiteral("2026-03-07"));
  EXPECT_EQ(sheet.calendarField(), QString());
  sheet.close();
}

// Dictating the narration: words join what was there with one space, typing takes the field back, and
// Save waits while the voice input runs.
TEST(DetailSheetCases, NarrationDictation) {
  // The base is tried with and without a space at its end, since both must give "paid by cheque"
  // with a single space.
  for (const char* base : {"paid by", "paid by "}) {
    // Declared before the sheet so that it is destroyed after it: the voice input is given a
    // pointer to the recogniser.
    ScriptedRecogniser recogniser;
    PromptDetailSheet sheet;
    auto* voice = new DeviceVoucherVoiceInput(&recogniser, &sheet);
    std::vector<bool> told;
    PromptDetailSheetSetup s = setupOf(category("narration", {field("text", "Narration")}));
    s.values = {{"text", base}};
    auto run = [&]() -> QCoro::Task<void> {
      co_await sheet.openSheet(s, nullptr, voice, [&](bool on) { told.push_back(on); });
    };
    auto task = run();
    EXPECT_EQ(sheet.title(), QStringLiteral("Narration"));
    EXPECT_TRUE(sheet.model()->multiLine(QStringLiteral("text")));
    EXPECT_TRUE(sheet.fields()[0].mic);
    sheet.mic(QStringLiteral("text"));
    // Listening starts later than the tap, so words said before this wait could be lost.
    ASSERT_TRUE(prompt_fixture::waitUntil([&] { return voice->status() == QLatin1String("listening"); }));
    EXPECT_EQ(told, std::vector<bool>{true});
    recogniser.say(QStringLiteral("cheque"), false);
    EXPECT_EQ(sheet.model()->text(QStringLiteral("text")), QStringLiteral("paid by cheque")) << "base: '" << base << "'";
    EXPECT_FALSE(sheet.canSave()) << "not while dictating";
    EXPECT_EQ(sheet.voiceStatus(), QStringLiteral("Listening\u2026 tap the stop button when finished."));
    // Typing while listening ends the dictation and reports false to the callback, without a
    // second tap on the microphone.
    sheet.setText(QStringLiteral("text"), QStringLiteral("paid by cheque 12"));
    EXPECT_FALSE(sheet.dictating()) << "typing stops the dictation";
    EXPECT_EQ(told, (std::vector<bool>{true, false}));
    // Had the dictation still been running, this would have put "paid by cheque from the bank"
    // over the typed text.
    recogniser.say(QStringLiteral("cheque from the bank"), false);
    EXPECT_EQ(sheet.model()->text(QStringLiteral("text")), QStringLiteral("paid by cheque 12")) << "what was typed stays";
    EXPECT_TRUE(sheet.canSave());
    sheet.close();
  }
}

// The strip's quick box on its own.
class StripTextCases : public testing::Test {
 protected:
  QmlSnippetHost host{{QStringLiteral("Velmora.VoucherPrompt")}, QStringLiteral("AppColors.background"), QSize(390, 120)};
  QObject* root = nullptr;
  QObject* strip = nullptr;
  // The field has both a label and a "say" text, so a test can tell which one the box shows. Each
  // save is appended to a list on the root, which keeps repeated saves apart. A failed ASSERT
  // leaves only this function, so the tests check again the items they use.
  void load(const char* keyboard) {
    root = host.load(QStringLiteral(
        "property var saved: []\n"
        "PromptStripText { objectName: \"strip\"; x: 12; width: 360; y: 20\n"
        "  field: ({key: \"lrNo\", label: \"LR number\", say: \"LR no.\", keyboard: \"%1\"})\n"
        "  onSave: (t) => host.saved = host.saved.concat([t]) }").arg(QString::fromLatin1(keyboard)));
    ASSERT_NE(root, nullptr);
    strip = host.one(QStringLiteral("strip"));
    ASSERT_NE(strip, nullptr);
  }
  QStringList saved() { return root->property("saved").toStringList(); }
  // Object names are built from the strip's own name and the field's key: "strip", then "field" or
  // "save", then "lrNo".
  QQuickItem* box() { return host.one(QStringLiteral("strip.field.lrNo")); }
  QQuickItem* button() { return host.one(QStringLiteral("strip.save.lrNo")); }
};

TEST_F(StripTextCases, SavesTrimmedTextOnlyWhenThereIsSomeAndNotBusy) {
  load("text");
  ASSERT_NE(box(), nullptr);
  ASSERT_NE(button(), nullptr);
  EXPECT_EQ(box()->property("placeholderText").toString(), QStringLiteral("LR no.")) << "the friendlier label";
  // The hints are a set of bits, so only the number bit is tested and the others may be anything.
  EXPECT_FALSE(box()->property("inputMethodHints").toInt() & Qt::ImhFormattedNumbersOnly);
  EXPECT_FALSE(button()->property("active").toBool());
  box()->setProperty("text", QStringLiteral("   "));
  EXPECT_FALSE(button()->property("active").toBool()) << "only spaces";
  // Emitting the signal directly goes round the button, which shows that the submit path checks
  // for text by itself.
  QMetaObject::invokeMethod(box(), "accepted");
  EXPECT_TRUE(saved().isEmpty()) << "submitting while disabled does nothing";
  box()->setProperty("text", QStringLiteral("  LR-42 "));
  EXPECT_TRUE(button()->property("active").toBool());
  // There is text to save at this point, so only the busy flag can be what turns the button off.
  strip->setProperty("busy", true);
  EXPECT_FALSE(button()->property("active").toBool()) << "a reading in flight";
  QMetaObject::invokeMethod(box(), "accepted");
  EXPECT_TRUE(saved().isEmpty());
  strip->setProperty("busy", false);
  host.tap(button());
  EXPECT_EQ(saved(), QStringList{"LR-42"});
  // The box keeps its text after a save, so a second submit gives the same trimmed value again.
  QMetaObject::invokeMethod(box(), "accepted");
  EXPECT_EQ(saved(), (QStringList{"LR-42", "LR-42"})) << "the keyboard's submit saves too";
}

TEST_F(StripTextCases, ANumberFieldGetsTheNumberKeyboard) {
  load("number");
  ASSERT_NE(box(), nullptr);
  EXPECT_TRUE(box()->property("inputMethodHints").toInt() & Qt::ImhFormattedNumbersOnly);
}

}  // namespace details_cases
