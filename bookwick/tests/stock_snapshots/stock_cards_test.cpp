// The item snapshot's cards as tables: the blocks of each section, the stock and rates cards with their
// missing-rate texts and bill sheets, the godowns and batches card, and the production card's sides, capped
// lists and renames.
#include "final/stock_snapshot/stock_snapshot_cards.h"

#include "tests/support/qt_print.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace stock_cards_test {

// Reads the literal as UTF-8, which "₹", "·" and "—" need: each is several bytes, and a Latin-1
// reading would turn it into as many characters and fail the comparison.
QString qs(const char* s) { return QString::fromUtf8(s); }
// Malformed text throws, which fails the test at once. Raw JSON text also avoids nested braces,
// where nlohmann reads a list of pairs that each begin with a string as an object.
Json parse(const char* text) { return Json::parse(text); }

// A minimal snapshot: item I1, counted in kg, as on 31 March 2025. Cases lean on these values
// later: the unit shows up in the quantity texts, and I1 is how a counterpart is known to be the
// item itself.
Json withKind(const char* kind, Json extra = Json::object()) {
  // The kind sits two levels down, under "character" inside "character"; flattening it would leave
  // the cards without a kind.
  Json s{{"context", {{"item_guid", "I1"}, {"display_unit", "kg"}, {"as_on_date", "20250331"}}},
         {"character", {{"character", {{"kind", kind}}}}}};
  // Assignment replaces a whole top-level key and does not merge, so an `extra` holding "context"
  // would drop the guid, unit and date set above.
  for (auto& [k, v] : extra.items()) s[k] = v;
  return s;
}

// The section decides which blocks are shown, and the kind matters for one of them:
// "production_rate" adds its note for a raw material but not for finished goods.
TEST(SnapshotViewCases, BlocksBySection) {
  struct Case {
    // No section and an empty section are different requests: nullopt gives the four standard
    // blocks, while "" is treated like the unknown "x" and gives none.
    std::optional<const char*> section;
    const char* kind;
    QStringList want;
  };
  const Case cases[] = {
      {std::nullopt, "Traded", {qs("stock"), qs("rates"), qs("godowns"), qs("movement")}},
      {"stock", "Traded", {qs("stock"), qs("rates")}},
      {"last_rates", "Traded", {qs("stock"), qs("rates")}},
      {"average_rates", "Traded", {qs("stock"), qs("rates")}},
      {"production_rate", "Raw material", {qs("stock"), qs("rates"), qs("productionRateNote")}},
      {"production_rate", "Finished goods", {qs("stock"), qs("rates")}},
      {"locations", "Traded", {qs("godowns")}},
      {"movement", "Traded", {qs("movement")}},
      {"materials", "Traded", {qs("production")}},
      {"usage", "Traded", {qs("production")}},
      {"x", "Traded", {}},
      {"", "Traded", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.section.value_or("(none)"));
    // Both branches are spelled as optional<QString> so that nullopt stays nullopt; turning it
    // into an empty QString would test the "" row instead.
    EXPECT_EQ(stock_cards::blocks(c.section ? std::optional<QString>(qs(*c.section)) : std::nullopt, qs(c.kind)), c.want);
  }
}

// Without the flag, finished goods hide the buying rates and the other two kinds show them. An
// explicit flag wins in both directions, but the "finished" block follows the kind alone.
TEST(SnapshotViewCases, RatesCardByKindAndShowBuyRates) {
  struct Case {
    const char* kind;
    Json show;  // null: not given
    bool buying, finishedBlock;
  };
  const Case cases[] = {
      {"Finished goods", nullptr, false, true}, {"Finished goods", true, true, true}, {"Raw material", nullptr, true, false},
      {"Traded", nullptr, true, false},        {"Traded", false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.kind) + " " + c.show.dump());
    Json s = withKind(c.kind);
    // For a null `show` the whole "presentation" object is left out, so the default by kind is
    // what gets tested, not a flag that is present and null.
    if (!c.show.is_null()) s["presentation"] = {{"show_buy_rates", c.show}};
    const QVariantMap card = stock_cards::ratesCard(s, false);
    EXPECT_EQ(card.value(qs("buying")).toBool(), c.buying);
    // The two lines are the purchase, then the sale. They are there even though these snapshots
    // hold no rates, and with buying off the list is empty, the sale line included.
    EXPECT_EQ(card.value(qs("lines")).toList().size(), c.buying ? 2 : 0);
    EXPECT_EQ(card.contains(qs("finished")), c.finishedBlock);
  }
  // The finished goods block without a production rate says it is not established.
  const QVariantMap fin = stock_cards::ratesCard(withKind("Finished goods"), false).value(qs("finished")).toMap();
  EXPECT_EQ(fin.value(qs("note")).toString(), qs("Production cost is not established from the recorded entries."));
  // One line stays beside the note, so a missing production rate does not empty the block.
  EXPECT_EQ(fin.value(qs("lines")).toList().size(), 1);
}

// Each reason is checked twice, straight from `unavailable` and through the rates card, so the two
// cannot drift apart in wording.
TEST(SnapshotViewCases, MissingRatesBlankUnitsAndBills) {
  struct Case {
    const char* reason;
    bool purchase;
    const char* text;
  };
  const Case cases[] = {
      {"no_purchase", true, "No purchase recorded in this selection."},
      {"no_sale", false, "No sale recorded in this selection."},
      {"multiple_latest_bills", true, "More than one latest bill. Open the bills."},
      {"unit_mismatch", false, "The recorded quantity or unit needs checking."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    EXPECT_EQ(stock_cards::unavailable(Json{{"missing_reason", c.reason}}, c.purchase), qs(c.text));
    // Just one side gets a "hero", so the line to look at is chosen by `purchase`: index 0 for the
    // purchase, 1 for the sale.
    const Json s = withKind("Traded", {{"rates", {{c.purchase ? "last_purchase" : "last_sale", {{"hero", {{"missing_reason", c.reason}}}}}}}});
    const QVariantList lines = stock_cards::ratesCard(s, false).value(qs("lines")).toList();
    const QVariantMap line = lines.at(c.purchase ? 0 : 1).toMap();
    EXPECT_EQ(line.value(qs("value")).toString(), qs("—"));
    EXPECT_EQ(line.value(qs("basis")).toString(), qs(c.text));
    // The snapshot holds a reason but no bills, so the line has nothing to open.
    EXPECT_FALSE(line.value(qs("tappable")).toBool());
  }
  // No reason at all means no text. Qt compares a null and an empty QString as equal, so this
  // accepts either.
  EXPECT_EQ(stock_cards::unavailable(Json::object(), true), QString());
  // A unit made of spaces counts as missing and is said so in words, while the rate itself is
  // still shown, padded from 12.5 to two decimals.
  EXPECT_EQ(stock_cards::rate(LedgerMovementDecimal("12.5"), qs("  ")), qs("₹12.50 /unit not recorded"));
  // With no rate the dash stands alone; a known unit is not appended, since "— /kg" would look
  // like a figure.
  EXPECT_EQ(stock_cards::rate(std::nullopt, qs("kg")), qs("—"));

  // Bills: with and without voucher guids; the last-bill rows, else `rows`.
  const Json s = withKind("Traded", parse(R"({"rates": {"period": {"from_date": "20250301", "to_date": "20250331", "label": "This month"},
      "last_purchase": {"hero": {"value": "100.5", "unit": "kg", "date": "20250320"},
        "latest_bills": [{"voucher_number": "P-9", "voucher_date": "20250320", "party_name": "Asha Traders",
          "units": [{"quantity": "1250.5", "unit": "kg", "rate": "100.5"}], "item_amount": "125675.25", "voucher_guid": "V9"},
          {"number": "P-10", "date": "20250320", "customer": "Ravi", "units": [{"quantity": 2, "unit": "kg"}], "value": "10"}]},
      "average_sale": {"bills": [{"units": [], "value": "99.995"}]}}})"));
  const QVariantMap line = stock_cards::ratesCard(s, false).value(qs("lines")).toList().at(0).toMap();
  EXPECT_EQ(line.value(qs("value")).toString(), qs("₹100.50 /kg"));
  EXPECT_EQ(line.value(qs("basis")).toString(), qs("20-Mar-2025"));
  EXPECT_TRUE(line.value(qs("tappable")).toBool());
  // The two bills name their fields differently: the first uses voucher_number, voucher_date and
  // party_name, the second number, date and customer. Both spellings have to fill the same row.
  const QVariantList rows = stock_cards::billSheet(s, qs("last_purchase"), true).value(qs("rows")).toList();
  ASSERT_EQ(rows.size(), 2);
  EXPECT_EQ(rows[0].toMap().value(qs("title")).toString(), qs("P-9"));
  EXPECT_EQ(rows[0].toMap().value(qs("units")).toStringList(), QStringList{qs("1,250.5 kg · ₹100.50 /kg")});
  // Indian grouping: the last three digits, then pairs, so 125675.25 becomes 1,25,675.25. It is
  // also 1250.5 kg at 100.50, which keeps the sample bill consistent.
  EXPECT_EQ(rows[0].toMap().value(qs("amount")).toString(), qs("₹1,25,675.25"));
  EXPECT_EQ(rows[0].toMap().value(qs("voucherGuid")).toString(), qs("V9"));
  EXPECT_EQ(rows[1].toMap().value(qs("subtitle")).toString(), qs("20-Mar-2025\nRavi"));
  EXPECT_EQ(rows[1].toMap().value(qs("amount")).toString(), qs("—")) << "a last bill never falls back on value";
  // The second bill carries no voucher_guid, so the row's is empty and there is no voucher to open
  // from it.
  EXPECT_EQ(rows[1].toMap().value(qs("voucherGuid")).toString(), QString());
  const QVariantMap avg = stock_cards::billSheet(s, qs("average_sale"), false);
  // The first note joins the period's label with its dates; the period belongs to "rates" and not
  // to the average itself.
  EXPECT_EQ(avg.value(qs("notes")).toStringList().at(0), qs("This month · 01-Mar-2025 to 31-Mar-2025"));
  // Here the amount does come from `value`, unlike the last bills above. 99.995 rounds half up at
  // two decimals, carrying into 100.00.
  EXPECT_EQ(avg.value(qs("rows")).toList().at(0).toMap().value(qs("amount")).toString(), qs("₹100.00"));
  EXPECT_EQ(avg.value(qs("rows")).toList().at(0).toMap().value(qs("title")).toString(), qs("Recorded bill"));
  // "last_sale" is absent from this snapshot, yet a sheet still comes back with a sentence in it.
  // `contains` is used because the position of that note is not part of the rule.
  EXPECT_TRUE(stock_cards::billSheet(s, qs("last_sale"), true).value(qs("notes")).toStringList().contains(qs("No recorded bills in this selection.")));
}

TEST(SnapshotViewCases, PeriodCoverageFooterAndHeroSize) {
  Json s = withKind("Traded", parse(R"({"rates": {"period": {"from_date": "20240401", "to_date": "20250331", "state": "partial_book_coverage",
      "books_end_ymd": "20250331"}}})"));
  const QVariantMap period = stock_cards::ratesCard(s, true).value(qs("period")).toMap();
  // This period has no label, so the note opens with "Bills from". The second note comes from the
  // "partial_book_coverage" state.
  EXPECT_EQ(period.value(qs("notes")).toStringList(),
            (QStringList{qs("Bills from 01-Apr-2024 to 31-Mar-2025"), qs("The books do not cover this entire period.")}));
  // The stock card takes its "Books through" date from books_end_ymd, which lies under the rates
  // period, so the two cards share that part of the snapshot.
  EXPECT_EQ(stock_cards::stockCard(s).booksThrough, qs("Books through 31-Mar-2025"));

  // Checked before the sync fields are set: without them the footer ends after the unit sentence
  // instead of showing a half-filled "Synced".
  EXPECT_EQ(stock_cards::footer(s), qs("Based on synced books. Stock quantities use kg; no quantity conversion."));
  s["context"]["synced_date_ist"] = "20250401";
  s["context"]["synced_time_ist"] = "09:15";
  EXPECT_EQ(stock_cards::footer(s), qs("Based on synced books. Stock quantities use kg; no quantity conversion. Synced 01-Apr-2025, 09:15 IST."));

  // A text 10 wide per point: at 20 it needs 200; an inner width of 300 keeps 20, of 101 halves down to about 10.
  const auto wide = [](double size) { return size * 10; };
  // 20 is the ceiling: at 10 per point a width of 300 would have room for size 30, but the text
  // does not grow to fill it.
  EXPECT_EQ(stock_cards::heroSize(wide, 300), 20);
  const double shrunk = stock_cards::heroSize(wide, 101);
  // The bounds pin the result from both sides. The text may take 100 of the 101, so the size is at
  // most 10, and it must stay above 9.9 so that the search does not stop far too small.
  EXPECT_LE(shrunk * 10, 100);
  EXPECT_GT(shrunk, 9.9);
}

// Quantities keep their recorded decimals without trailing zeros, and money is rounded to two. The
// last row has 17 digits before the point, more than a double can hold, so a detour through
// floating point would fail it; its .995 carries through all the nines.
TEST(SnapshotViewCases, ExactQuantitiesAndMoney) {
  struct Case {
    const char* in;
    const char* quantity;
    const char* money;
  };
  const Case cases[] = {
      {"1234567.500", "12,34,567.5", "₹12,34,567.50"},
      {"-1250", "-1,250", "-₹1,250.00"},
      {"0.000", "0", "₹0.00"},
      {"99999999999999999.995", "99,99,99,99,99,99,99,999.995", "₹1,00,00,00,00,00,00,00,000.00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(stock_cards::quantityText(LedgerMovementDecimal(c.in)), qs(c.quantity));
    EXPECT_EQ(stock_cards::moneyText(LedgerMovementDecimal(c.in)), qs(c.money));
  }
}

// Both parts go under "locations". By default `batches` is an empty object that names no godown,
// which the card must not take for the opened godown's batches.
Json godownSnapshot(Json godowns, Json batches = Json::object()) {
  return withKind("Traded", {{"locations", {{"godowns", std::move(godowns)}, {"batches", std::move(batches)}}}});
}

TEST(GodownBatchCases, TheCardsRowsPagingAndPanel) {
  // The count is read from total_rows, not from the rows at hand: these snapshots have none. One
  // godown takes the singular.
  EXPECT_EQ(stock_cards::godownsCard(godownSnapshot({{"total_rows", 1}}), {}, false).value(qs("right")).toString(), qs("1 godown"));
  EXPECT_EQ(stock_cards::godownsCard(godownSnapshot({{"total_rows", 2}}), {}, false).value(qs("right")).toString(), qs("2 godowns"));

  // Three kinds of row: a negative balance with a full value, one whose cost is known just in
  // part, and one with neither a name nor a guid.
  const Json rows = parse(R"([{"godown_guid": "G1", "name": "Main", "quantity": "-5", "value_available": true, "rounded_value": "-500"},
      {"godown_guid": "G2", "legacy_godown": "Old", "quantity": "2", "value_available": false, "has_available_cost": true, "known_value": "40.5"},
      {"quantity": "1", "value_available": false}])");
  const QVariantMap card = stock_cards::godownsCard(godownSnapshot({{"rows", rows}, {"has_more", true}, {"page_size", 5}}), qs("G2"), false);
  const QVariantList shown = card.value(qs("rows")).toList();
  ASSERT_EQ(shown.size(), 3);
  EXPECT_EQ(shown[0].toMap().value(qs("detail")).toString(), qs("-5 kg · -₹500.00"));
  // A partly known cost is not passed off as the row's value: the detail asks for checking, and
  // the 40.50 goes into the separate "known" text.
  EXPECT_EQ(shown[1].toMap().value(qs("detail")).toString(), qs("2 kg · Cost needs checking"));
  EXPECT_EQ(shown[1].toMap().value(qs("known")).toString(), qs("Available: ₹40.50"));
  EXPECT_TRUE(shown[1].toMap().value(qs("open")).toBool());
  EXPECT_EQ(shown[2].toMap().value(qs("name")).toString(), qs("Godown not recorded"));
  // Opening a godown goes by its guid, so the row without one cannot be tapped.
  EXPECT_FALSE(shown[2].toMap().value(qs("tappable")).toBool());
  EXPECT_EQ(card.value(qs("loadMore")).toMap().value(qs("size")).toLongLong(), 8) << "page 5 asks for 8";
  EXPECT_TRUE(card.value(qs("panel")).toMap().value(qs("loading")).toBool()) << "the batches are another godown's";

  // Page sizes that are no whole number of at least 1 hide the button; nothing is asked as NaN.
  for (const Json& size : {Json(2.5), Json(0), Json("5"), Json(nullptr)}) {
    SCOPED_TRACE(size.dump());
    // has_more stays true throughout, so the page size alone hides the button. The text "5" is
    // refused although it reads as a number, and 0 would ask for nothing new.
    EXPECT_FALSE(stock_cards::godownsCard(godownSnapshot({{"rows", rows}, {"has_more", true}, {"page_size", size}}), {}, false)
                     .value(qs("loadMore")).toMap().value(qs("shown")).toBool());
  }
  // The valuation note hangs on reconciliation_rows having an entry; what the entry holds does not
  // matter here, as the bare 1 shows. It follows the note about the missing balance.
  EXPECT_EQ(stock_cards::godownsCard(godownSnapshot({{"rows", Json::array()}, {"reconciliation_rows", {1}}}), {}, false)
                .value(qs("notes")).toStringList(),
            (QStringList{qs("No godown balance is available."), qs("The item value includes a valuation adjustment whose godown is not established.")}));

  // The opened godown's batches: empty, a page with a next, a batch without its quantity; a read hides them.
  const auto panel = [&](Json batches, bool busy = false) {
    // G1 is the opened godown in each of these calls, so batches marked G1 belong to the panel and
    // what differs is their content and `busy`.
    return stock_cards::godownsCard(godownSnapshot({{"rows", rows}}, std::move(batches)), qs("G1"), busy).value(qs("panel")).toMap();
  };
  // An empty list for the right godown means "no batches", which must be told apart from batches
  // that have not arrived yet.
  EXPECT_TRUE(panel({{"godown_guid", "G1"}, {"rows", Json::array()}}).value(qs("empty")).toBool());
  const QVariantMap page = panel(parse(R"({"godown_guid": "G1", "offset": 0, "page_size": 20, "has_more": true,
      "rows": [{"batch": "B1", "quantity": "3", "quantity_available": true}, {"batch": "B2"}]})"));
  // The next page starts at offset plus page size: 0 + 20 = 20.
  EXPECT_EQ(page.value(qs("next")).toMap().value(qs("offset")).toLongLong(), 20);
  EXPECT_TRUE(page.value(qs("next")).toMap().value(qs("shown")).toBool());
  EXPECT_EQ(page.value(qs("rows")).toList().at(1).toMap().value(qs("note")).toString(), qs("Quantity is not available."));
  // The same empty batches as above, but with a read under way: the panel says loading instead of
  // claiming the godown is empty.
  EXPECT_TRUE(panel({{"godown_guid", "G1"}, {"rows", Json::array()}}, true).value(qs("loading")).toBool());
  EXPECT_FALSE(panel(parse(R"({"godown_guid": "G1", "offset": 0, "page_size": 2.5, "has_more": true, "rows": []})"))
                   .value(qs("next")).toMap().value(qs("shown")).toBool());
}

Json productionOf(Json production, const char* kind = "Traded") { return withKind(kind, {{"production", std::move(production)}}); }
// Gives the labels in the card's order. With a `type` it keeps rows of that type, such as "line",
// "more" or "label"; null takes them all.
QStringList labels(const QVariantMap& card, const char* type = nullptr) {
  QStringList out;
  for (const QVariant& r : card.value(qs("rows")).toList())
    if (!type || r.toMap().value(qs("type")).toString() == qs(type)) out << r.toMap().value(qs("label")).toString();
  return out;
}

TEST(ProductionCardCases, SidesListsAndRenames) {
  // An empty production map.
  const QVariantMap empty = stock_cards::productionCard(productionOf(Json::object()), true, {});
  // Comparing the whole list also proves that the sentence is the card's single row.
  EXPECT_EQ(labels(empty), QStringList{qs("Production entries could not be read for this date.")});
  EXPECT_FALSE(empty.contains(qs("rename")));

  // No entries on a side: the sentence and, for two kinds, the switch.
  const Json none = parse(R"({"from_date": "20240401", "to_date": "20250331", "used": {}, "made": {}})");
  // The second argument picks the side: true is where the item was used, false is how it was made.
  // The switch offers the other side, so a raw material opened on "made" points to "used".
  const QVariantMap raw = stock_cards::productionCard(productionOf(none, "Raw material"), false, {});
  EXPECT_EQ(raw.value(qs("switchLabel")).toString(), qs("See where it was used in production"));
  EXPECT_TRUE(labels(raw).at(0).startsWith(qs("This is a raw material. No production entry between 1 April 2024 and 31 March 2025")))
      << labels(raw).at(0).toStdString();
  EXPECT_EQ(stock_cards::productionCard(productionOf(none, "Finished goods"), true, {}).value(qs("switchLabel")).toString(),
            qs("See which materials made it"));
  // A traded item gets no switch even though both of its sides are empty in the same way.
  EXPECT_EQ(stock_cards::productionCard(productionOf(none, "Traded"), true, {}).value(qs("switchLabel")).toString(), QString());

  // 73 counterparts: 10, 60, 73 shown.
  Json counterparts = Json::array();
  // Names run from P0 to P72; the leading "P" is what the count below uses to tell counterparts
  // from other lines.
  for (int i = 0; i < 73; ++i) counterparts.push_back({{"name", "P" + std::to_string(i)}, {"quantity", "1"}, {"unit", "pcs"}, {"entry_count", 1}});
  Json big{{"used", {{"entry_count", 2}, {"production", {{"entry_count", 2}, {"quantity", "5"}}}, {"counterparts", counterparts}}}};
  // The button offers at most 50 more: at 10 shown, 63 remain and it says 50; at 60 it says the
  // remaining 13; at 73 it is gone.
  for (const auto& [n, rowsShown, more] : {std::tuple{10, 10, "Show 50 more · 10 of 73 shown"}, {60, 60, "Show 13 more · 60 of 73 shown"}, {73, 73, ""}}) {
    SCOPED_TRACE(n);
    // The map holds the number of rows to show by list name. For 10 it is left empty, which makes
    // 10 the tested default.
    const QVariantMap card = stock_cards::productionCard(productionOf(big), true, n == 10 ? std::map<QString, int>{} : std::map<QString, int>{{qs("counterparts"), n}});
    int lines = 0;
    for (const QString& l : labels(card, "line")) lines += l.startsWith(u'P');
    EXPECT_EQ(lines, rowsShown);
    const QStringList buttons = labels(card, "more");
    EXPECT_EQ(buttons.isEmpty() ? QString() : buttons.at(0), qs(more));
  }

  // Titles, verbs, "journal" and "journals", rework and the part-of text, a row without a guid.
  const Json made = parse(R"({"from_date": "20240401", "to_date": "20250331",
      "made": {"entry_count": 3, "production": {"entry_count": 2, "quantity": "10"},
        "nothing_on_other_side": {"entry_count": 1, "quantity": "4"},
        "counterparts": [{"name": "Self", "item_guid": "I1", "quantity": "1", "unit": "kg", "entry_count": 1}],
        "entries": [{"voucher_type": "Stock Journal", "voucher_number": "7", "date": "20250301", "quantity": "4", "is_production": false},
                    {"voucher_type": "Stock Journal", "voucher_number": "8", "date": "20250302", "quantity": "6", "voucher_guid": "V8"}]},
      "renamed_in": {"entry_count": 1, "quantity": "2", "counterparts": [{"name": "Old name", "quantity": "2", "unit": "kg"}],
        "entries": [{"voucher_type": "Stock Journal", "voucher_number": "9", "date": "20250303", "quantity": "2"}]}})");
  const QVariantMap card = stock_cards::productionCard(productionOf(made), false, {});
  const QVariantList rows = card.value(qs("rows")).toList();
  // An unknown label gives an empty map, whose values read as empty strings, so an expected text
  // then fails in its own line instead of crashing.
  const auto row = [&](const QString& label) {
    for (const QVariant& r : rows)
      if (r.toMap().value(qs("label")).toString() == label) return r.toMap();
    return QVariantMap();
  };
  // The 2 is production's own entry_count, not the side's 3; the third entry brought stock in
  // without material and has its own row below.
  EXPECT_EQ(row(qs("Made")).value(qs("basis")).toString(), qs("2 production entries"));
  EXPECT_EQ(row(qs("Brought in with no material recorded")).value(qs("basis")).toString(), qs("1 stock journal"));
  // The counterpart's guid I1 equals the snapshot's item, hence "reworked". The part-of text
  // counts against the 2 production entries, not all 3.
  EXPECT_EQ(row(qs("Self")).value(qs("basis")).toString(), qs("This item itself, reworked · In 1 of 2 entries"));
  EXPECT_TRUE(labels(card, "label").contains(qs("Stock journals")));
  // The entry has no unit of its own, so kg comes from the context, and "in" from the made side.
  EXPECT_EQ(row(qs("Stock Journal 7")).value(qs("value")).toString(), qs("in 4 kg"));
  EXPECT_EQ(row(qs("Stock Journal 7")).value(qs("basis")).toString(), qs("01-Mar-2025 · no material recorded"));
  EXPECT_EQ(row(qs("Stock Journal 7")).value(qs("voucherGuid")).toString(), QString());
  EXPECT_EQ(row(qs("Stock Journal 8")).value(qs("voucherGuid")).toString(), qs("V8"));
  EXPECT_EQ(row(qs("Renamed into this item")).value(qs("basis")).toString(), qs("1 entry · one item out, same quantity in · not production"));
  EXPECT_EQ(row(qs("Old name")).value(qs("basis")).toString(), QString()) << "a rename row without its count has no part-of text";
  EXPECT_EQ(row(qs("Made")).value(qs("value")).toString(), qs("10 kg")) << "renames stay out of the production block";
}

}  // namespace stock_cards_test
