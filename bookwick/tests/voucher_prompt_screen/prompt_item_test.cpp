// The bill's line list, the item sheet (what changed, unusable numbers, the preview reading and its
// stale replies, save and take out) and the add-line sheet, carried through to the answers they send.
#include "screens/mobile/voucher_prompt/prompt_item_sheet.h"
#include "screens/mobile/voucher_prompt/prompt_sheets.h"
#include "tests/voucher_prompt_screen/prompt_fixture.h"

#include "core/json.h"
#include "core/latch.h"

namespace item_cases {

using namespace prompt_fixture;

// Gives a copy, so a caller may pass a temporary list and still read the row. An empty result is
// how the tests check that a row is not shown.
std::optional<PromptEntryRow> rowOf(const std::vector<PromptEntryRow>& rows, const QString& key) {
  for (const auto& r : rows)
    if (r.key == key) return r;
  return std::nullopt;
}

// Two lines, each priced in the quote; the rate answer reprices the first line and the bill.
Json twoLines(const Json& answers) {
  Json r = readySale();
  Json soap = {{"item", {{"guid", "s-soap"}, {"name", "Soap"}}}, {"quantity", "5"}, {"unit", "box"}, {"rate", "40"},
               {"sourceText", "5 box soap @40"}, {"gstRate", "18"}};
  // Both lines carry the same GST rate, which makes the bill's total easy to check by hand.
  r["items"][0]["gstRate"] = "18";
  r["items"].push_back(soap);
  // The quote's lines run in the order of the items: oil first, soap second. The gross is (2000 +
  // 200) × 1.18 = 2596; the other totals stay as readySale() set them.
  r["quote"]["lines"] = Json::array({{{"taxable", "2000"}, {"netRate", "100"}}, {{"taxable", "200"}, {"netRate", "40"}}});
  r["quote"]["totals"]["gross"] = "2596";
  // The answer holds the rate and its basis, as in "120|exclusive", and the part before the bar is
  // the rate. At 120 the line is 120 × 20 = 2400 and the bill (2400 + 200) × 1.18 = 3068. That
  // gross is fixed, so it agrees with a rate of 120 alone, and toInt() needs a whole number.
  if (answers.contains("item.0.rate")) {
    const QString rate = json::toQString(answers["item.0.rate"]).section('|', 0, 0);
    r["items"][0]["rate"] = rate.toStdString();
    r["quote"]["lines"][0] = {{"taxable", QString::number(rate.toInt() * 20).toStdString()}, {"netRate", rate.toStdString()}};
    r["quote"]["totals"]["gross"] = "3068";
  }
  return r;
}

// Both helpers go through the state, so a test calls make() before using them; tests that build
// their own sheet have no need to.
class PromptItemCases : public PromptState {
 protected:
  std::vector<PromptEntryRow> rows() { return state->entryView()->entryRows(); }
  PromptItemSheet* sheet() { return state->sheets()->item(); }
};

TEST_F(PromptItemCases, TheLineListCaptionsEachLineAndOffersToAddOne) {
  struct Case {
    const char* name;
    Json items;
    QString head;
    QString add;
  };
  const Json oil = {{"item", {{"guid", "s-oil"}, {"name", "Tin Oil"}}}, {"quantity", "20"}, {"unit", "tin"}, {"rate", "100"}};
  // A charge names a ledger where an item line names an item, and is marked as an account line.
  const Json freight = {{"account", true}, {"ledger", {{"guid", "l-fr"}, {"name", "Freight"}}}, {"rate", "150"}};
  // The heading counts items and leaves charges out: two items and a charge give "ITEMS · 2", and
  // a lone charge still reads "PARTICULARS". The offer to add follows the same split, naming an
  // item once the bill has one.
  const Case cases[] = {
      {"no lines", Json::array(), "PARTICULARS", "Add a service or charge"},
      {"a charge only", Json::array({freight}), "PARTICULARS", "Add a service or charge"},
      {"one item", Json::array({oil}), "ITEM", "Add an item"},
      {"two items and a charge", Json::array({oil, oil, freight}), "ITEMS · 2", "Add an item"},
  };
  for (const Case& c : cases) {
    Json r = readySale();
    r["items"] = c.items;
    // The rows come straight from a parsed reading, so no screen state is needed here.
    const auto shown = PromptEntry::itemRows(VoucherUnderstanding::fromJson(r, kCompany));
    EXPECT_EQ(rowOf(shown, "items.head")->text, c.head) << c.name;
    EXPECT_EQ(rowOf(shown, "addLine")->text, c.add) << c.name;
    EXPECT_EQ(rowOf(shown, "items.none").has_value(), c.items.empty()) << c.name;
  }
  // A line: its name or "Choose the item", the quantity by the rate, what it is worth before GST.
  Json r = readySale();
  // No item, no rate and only the unit as said: the row must ask for the item, show "box" from the
  // spoken unit and mark the rate as still to add.
  r["items"].push_back({{"quantity", "5"}, {"unitSaid", "box"}});
  // A line with a value alone shows no quantity by rate, but the quantity the user spoke is still
  // told back.
  r["items"].push_back({{"item", {{"name", "Service"}}}, {"amountOnly", true}, {"said", {{"quantity", "2"}}}});
  const auto shown = PromptEntry::itemRows(VoucherUnderstanding::fromJson(r, kCompany));
  EXPECT_EQ(rowOf(shown, "item.0")->text + '|' + rowOf(shown, "item.0")->sub + '|' + rowOf(shown, "item.0")->figure,
            QStringLiteral("Tin Oil|20 tin × ₹100.00|₹2,000.00"));
  EXPECT_EQ(rowOf(shown, "item.1")->text + '|' + rowOf(shown, "item.1")->sub, QStringLiteral("Choose the item|5 box × rate to add"));
  // The accent tone marks the line that still needs the user to choose something.
  EXPECT_EQ(rowOf(shown, "item.1")->tone, QStringLiteral("accent"));
  EXPECT_EQ(rowOf(shown, "item.2")->sub, QStringLiteral("Value only · you said 2"));
}

TEST_F(PromptItemCases, WhatCountsAsAChangeAndAnUnusableNumber) {
  struct Case {
    const char* text;
    std::optional<QString> start;
    std::optional<QString> changed;
  };
  // The comparison is by number, not by text: "1,200" loses its comma and counts as 1200, while "
  // 5.0 " against "5" and "5" against "5.000" are no change. Zero, empty and non-numeric text give
  // nothing. With no starting value, a usable number is itself a change.
  const Case cases[] = {
      {"120", QStringLiteral("100"), QStringLiteral("120")},  {"1,200", QStringLiteral("100"), QStringLiteral("1200")},
      {" 5.0 ", QStringLiteral("5"), std::nullopt},           {"5", QStringLiteral("5.000"), std::nullopt},
      {"0", QStringLiteral("5"), std::nullopt},               {"", QStringLiteral("5"), std::nullopt},
      {"abc", QStringLiteral("5"), std::nullopt},             {"7", std::nullopt, QStringLiteral("7")},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PromptItemSheet::changedValue(QString::fromLatin1(c.text), c.start), c.changed) << c.text;

  PromptItemSheet s;
  PromptItemSetup setup;
  setup.name = QStringLiteral("Tin Oil");
  setup.quantity = QStringLiteral("20.000");
  setup.rate = QStringLiteral("100.50");
  setup.line = QStringLiteral("2010");
  // The fields are checked before this task is run to its end, so openItem() must fill them before
  // it first suspends. The task is kept, as it carries the sheet's result.
  auto wait = s.openItem(setup);
  EXPECT_EQ(s.quantity(), QStringLiteral("20")) << "zeros trimmed";
  EXPECT_EQ(s.rate(), QStringLiteral("100.5"));
  EXPECT_EQ(s.useLabel(), QStringLiteral("Nothing changed"));
  EXPECT_EQ(s.lineLabel() + '=' + s.lineFigure(), QStringLiteral("This line=₹2,010.00"));
  s.setQuantity(QStringLiteral("0"));
  // changedValue() gives nothing for both "0" and an empty field, so the sheet needs this separate
  // test to tell a wrong number from one not typed.
  EXPECT_TRUE(s.bad());
  EXPECT_EQ(s.useLabel(), QStringLiteral("Type a number above 0"));
  EXPECT_FALSE(s.canUse());
  s.setQuantity(QStringLiteral(""));
  EXPECT_FALSE(s.bad()) << "an empty field is never bad";
  // A usable change enables saving even though this setup has no asks object; what is missing is
  // just the preview of the new line.
  s.setQuantity(QStringLiteral("25"));
  EXPECT_EQ(s.useLabel(), QStringLiteral("Save the item"));
  EXPECT_EQ(s.lineLabel(), QStringLiteral("Velmora works out the new line when you save.")) << "no preview given";
  // Dismissed, the sheet gives nothing even with a change in its fields.
  s.close();
  // The sheet is already closed, so the wait can finish, and its empty result tells the caller to
  // send no answers.
  EXPECT_EQ(testing_support::run(std::move(wait)), std::nullopt);
}

// The sheet is one for the screen: opening the next item replaces the setup while the last preview may
// still be reading, and that reading resumes into what its callback captured.
TEST_F(PromptItemCases, APreviewInFlightKeepsItsCallbackWhenTheNextItemOpens) {
  // Its lifetime is what the test measures: the probe lives as long as the asks object that holds
  // it.
  struct Probe {
    QString line = QStringLiteral("2400");
  };
  auto probe = std::make_shared<Probe>();
  // Watches the probe without keeping it alive, so expired() turns true once the last owner lets
  // go.
  const std::weak_ptr<Probe> watch = probe;
  auto release = std::make_shared<Latch>();
  int previews = 0;
  PromptItemSheet s;
  PromptItemSetup first;
  first.name = QStringLiteral("Tin Oil");
  first.quantity = QStringLiteral("20");
  first.rate = QStringLiteral("100");
  // A preview held until released, whose line is the probe's; no picker.
  class HeldPreview final : public PromptItemAsks {
   public:
    HeldPreview(std::shared_ptr<Probe> probe, std::shared_ptr<Latch> release, int& previews)
        : probe_(std::move(probe)), release_(std::move(release)), previews_(previews) {}
    QCoro::Task<std::optional<PromptItemPreview>> preview(PromptItemEdit) override {
      // Counted before the wait, so the test can tell that the preview has started and is now
      // standing at the latch.
      ++previews_;
      co_await waitFor(release_);
      // Reads a member after the wait, so the object must still exist when the preview resumes,
      // though the sheet has moved to another setup by then.
      co_return PromptItemPreview{probe_->line, std::nullopt};
    }
    QCoro::Task<std::optional<std::pair<QString, QString>>> pick() override { co_return std::nullopt; }

   private:
    std::shared_ptr<Probe> probe_;
    std::shared_ptr<Latch> release_;
    int& previews_;
  };
  first.asks = std::make_shared<HeldPreview>(probe, release, previews);
  // With the test's own pointer dropped, and the setup moved into the sheet on the next line,
  // nothing in the test keeps the probe alive.
  probe.reset();
  auto firstWait = s.openItem(std::move(first));
  s.setRate(QStringLiteral("120"));
  // Longer than the 350 ms the sheet waits after a keystroke, so the preview is due.
  pass(400ms);
  ASSERT_TRUE(waitUntil([&] { return previews == 1; }));
  PromptItemSetup second;
  second.name = QStringLiteral("Soap");
  // The second setup has no asks, so from here the waiting preview is the one thing that can keep
  // the first asks object alive.
  auto secondWait = s.openItem(std::move(second));
  EXPECT_FALSE(watch.expired()) << "the waiting preview lost its callback's captures";
  release->fire();
  // Polled rather than checked at once, as the preview may need turns of the event loop to resume
  // and finish after the latch fires.
  EXPECT_TRUE(waitUntil([&] { return watch.expired(); })) << "the finished preview still holds the replaced callback";
  s.close();
  // The replaced opening must end too: both tasks finish with no edit, so neither caller is left
  // waiting or sends an answer.
  EXPECT_EQ(testing_support::run(std::move(firstWait)), std::nullopt);
  EXPECT_EQ(testing_support::run(std::move(secondWait)), std::nullopt);
}

TEST_F(PromptItemCases, TheSheetPreviewsTheEditAndSavesItAsAnswers) {
  make();
  // A request without answers gets the bill as first read, and one with a new rate gets it
  // repriced, so preview and save see the same figures.
  reading.answer = [](const Request& req) {
    return twoLines(req.params.contains("answers") ? req.params["answers"] : Json::object());
  };
  ASSERT_TRUE(prepare(QStringLiteral("sold 20 tin oil @100 and 5 box soap @40 to mehta")));
  // Lets the tap guard pass; without it the tap that follows so closely on the reading may be
  // ignored.
  settle();
  state->entryView()->tapRow(QStringLiteral("item.0"));
  ASSERT_TRUE(waitUntil([&] { return sheet()->isOpen(); }));
  EXPECT_EQ(sheet()->name(), QStringLiteral("Tin Oil"));
  EXPECT_EQ(sheet()->quantity() + ' ' + sheet()->unit() + " @ " + sheet()->rate(), QStringLiteral("20 tin @ 100"));
  EXPECT_EQ(sheet()->rateLabel(), QStringLiteral("Rate before GST"));
  EXPECT_EQ(sheet()->gstLine(), QStringLiteral("18% GST, as you said"));
  EXPECT_FALSE(sheet()->canRemove()) << "the first of two lines is tied to the party";
  EXPECT_EQ(sheet()->tiedNote(), QStringLiteral("The first item is tied to the party in your line. To remove it, tap Change my line."));

  // The view hears of each change through its group alone, and only when one of the group's values moved.
  int itemTold = 0, fieldsTold = 0, figuresTold = 0;
  QObject::connect(sheet(), &PromptItemSheet::itemChanged, sheet(), [&] { ++itemTold; });
  QObject::connect(sheet(), &PromptItemSheet::fieldsChanged, sheet(), [&] { ++fieldsTold; });
  QObject::connect(sheet(), &PromptItemSheet::figuresChanged, sheet(), [&] { ++figuresTold; });

  // Each keystroke restarts the 350 ms wait; only the latest edit is read, without the model.
  sheet()->setRate(QStringLiteral("11"));
  EXPECT_EQ(sheet()->figures(), QStringLiteral("working"));
  // The first keystroke is 200 ms old here and 400 ms old after the next pass, yet no read goes
  // out, because the second keystroke started the wait again. The last pass brings that one to 400
  // ms and its preview is read.
  pass(200ms);
  sheet()->setRate(QStringLiteral("120"));
  pass(200ms);
  EXPECT_EQ(reading.reads().size(), 1u);
  pass(200ms);
  ASSERT_TRUE(waitUntil([&] { return sheet()->figures() == QLatin1String("preview"); }));
  ASSERT_EQ(reading.reads().size(), 2u);
  const Request preview = reading.reads().back();
  EXPECT_EQ(json::toQString(preview.params["answers"]["item.0.rate"]), QStringLiteral("120|exclusive"));
  // The fallback is true, so the check also fails if the key is missing from the request.
  EXPECT_EQ(preview.params.value("allowAi", true), false);
  EXPECT_EQ(state->understanding()->totals()["gross"], "2596") << "the preview changes nothing on screen";
  EXPECT_EQ(sheet()->lineFigure() + ' ' + sheet()->lineWas(), QStringLiteral("₹2,400.00 was ₹2,000.00"));
  EXPECT_EQ(sheet()->totalFigure() + ' ' + sheet()->totalWas(), QStringLiteral("₹3,068.00 was ₹2,596.00"));
  EXPECT_EQ(itemTold, 0);
  // One for each of the two keystrokes; the name and the other values of the item's group stay as
  // they were.
  EXPECT_EQ(fieldsTold, 2);
  EXPECT_EQ(figuresTold, 2) << "working, then the preview; the second keystroke moved no figure";

  sheet()->use();
  // The third read is the save. The preview's reply is not reused: the same answer is sent again
  // and that reply becomes the entry.
  ASSERT_TRUE(waitUntil([&] { return reading.reads().size() == 3 && !state->busy(); }));
  EXPECT_EQ(json::toQString(reading.reads().back().params["answers"]["item.0.rate"]), QStringLiteral("120|exclusive"));
  EXPECT_EQ(state->toastText(), QStringLiteral("Rate is now ₹120.00."));
  EXPECT_TRUE(rowOf(rows(), "item.0")->glow);

  // The second line can be taken out: its words leave the line.
  settle();
  state->entryView()->tapRow(QStringLiteral("item.1"));
  ASSERT_TRUE(waitUntil([&] { return sheet()->isOpen(); }));
  EXPECT_TRUE(sheet()->canRemove());
  sheet()->remove();
  // Waits for the words as well as for the state to be idle, since idle alone may hold before the
  // removal has begun.
  ASSERT_TRUE(waitUntil([&] { return !state->busy() && !state->words().contains(QLatin1String("soap")); }));
  // The joining "and" goes with the item's words, so the line still reads as a sentence.
  EXPECT_EQ(state->words(), QStringLiteral("sold 20 tin oil @100 to mehta"));
}

TEST_F(PromptItemCases, ALineIsAddedThroughItsSheet) {
  make();
  // The reply is the same whatever is asked, so this test proves what is sent and not how the bill
  // changes.
  reading.answer = [](const Request&) { return readySale(); };
  ASSERT_TRUE(prepare(QStringLiteral("sold 20 tin oil to mehta @100")));
  settle();
  state->entryView()->tapRow(QStringLiteral("addLine"));
  ASSERT_TRUE(waitUntil([&] { return state->sheets()->textOpen(); }));
  // The title follows the line list's offer: the bill already has an item, so it does not speak of
  // a service or charge.
  EXPECT_EQ(state->sheets()->textTitle(), QStringLiteral("Add an item"));
  EXPECT_EQ(state->sheets()->textHint(), QStringLiteral("how many, which item, @rate"));
  EXPECT_EQ(state->sheets()->textButton(), QStringLiteral("Add to the bill"));
  EXPECT_TRUE(state->sheets()->textMicShown()) << "the sheet listens on the screen's voice input";
  state->sheets()->setTextValue(QStringLiteral(" 5 box soap @40 "));
  state->sheets()->useText();
  ASSERT_TRUE(waitUntil([&] { return reading.reads().size() == 2 && !state->busy(); }));
  // The typed text is trimmed and put after the line with a comma, then the whole line is read
  // again; the new item is not sent as an answer.
  EXPECT_EQ(json::toQString(reading.reads().back().params["text"]), QStringLiteral("sold 20 tin oil to mehta @100, 5 box soap @40"));
}

}  // namespace item_cases
