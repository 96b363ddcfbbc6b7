// The drill block and the drill reply: the block's defaults and offers, and a reply checked whole.
#include "core/errors.h"
#include "final_records/final_question_drill.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace drill_records_test {

// Fields are named by dotted paths: "amount.net" leads to the 118.0 inside a row's "amount", and
// "totals.net" to the answer's 118.0. The second row holds a null amount and no "qty", yet
// ReadsTheReply reads this reply without an error, so an absent or null figure passes where a text
// one is refused. A fresh object comes back from each call, so a test may change its copy freely.
Json drillReply() {
  return Json::parse(R"({
    "drill": {"parent_identity_field": "ledger_guid", "voucher_value_field": "amount.net",
              "hero_value_field": "totals.net", "hero_share_field": "totals.share", "voucher_count_field": "count",
              "quantity_field": "qty", "metadata_fields": ["voucher_number", "date"]},
    "rows": [{"voucher_number": "S-1", "amount": {"net": 118.0}, "qty": 2},
             {"voucher_number": "S-2", "amount": {"net": null}}],
    "answer": {"totals": {"net": 118.0, "share": 12.5}, "count": 2,
               "selections": {"from_date": "20250401", "to_date": "20260331"}},
    "hero": {"measure": "money"}
  })");
}

// Gives the sentence the user would see, or the word "read" when the reply was accepted, so a
// reply that should be refused but is not shows up as a readable mismatch. An exception of another
// type is not caught here and fails the running test.
QString failure(const Json& r) {
  try {
    FinalQuestionDrillResult::fromReply(r);
  } catch (const FormatError& e) {
    return e.userMessage();
  }
  return QStringLiteral("read");
}

// With no extra keys the grain is "voucher" and nothing is offered. Only the "inventory_line"
// grain brings an item name field here, and "voucher_tap" opens a voucher for the exact word
// "exact_voucher" but not for "ledger". A null "exact_lines" counts as absent.
TEST(FinalQuestionDrillPresentation, GrainVoucherAndItemLines) {
  struct Case {
    Json extra;
    const char* grain;
    bool exactVoucher;
    bool exactLines;
    bool itemName;
  } cases[] = {
      {Json::object(), "voucher", false, false, false},
      {{{"row_grain", "inventory_line"}}, "inventory_line", false, false, true},
      {{{"row_grain", "bill"}}, "bill", false, false, false},
      {{{"voucher_tap", "exact_voucher"}}, "voucher", true, false, false},
      {{{"voucher_tap", "ledger"}}, "voucher", false, false, false},
      {{{"exact_lines", false}}, "voucher", false, true, false},  // present, even false: offered
      {{{"exact_lines", nullptr}}, "voucher", false, false, false},
  };
  for (const Case& c : cases) {
    Json r = drillReply();
    // The key is added or replaced even when its value is null or false, so the last two cases
    // differ by the value alone and not by the key being there.
    for (auto it = c.extra.begin(); it != c.extra.end(); ++it) r["drill"][it.key()] = it.value();
    const auto d = FinalQuestionDrillResult::fromReply(r);
    const auto& p = d.presentation();
    EXPECT_EQ(p.rowGrain(), QString::fromLatin1(c.grain)) << c.extra.dump();
    EXPECT_EQ(p.opensExactVoucher(), c.exactVoucher) << c.extra.dump();
    EXPECT_EQ(p.hasExactLines(), c.exactLines) << c.extra.dump();
    EXPECT_EQ(p.itemNameField().has_value(), c.itemName) << c.extra.dump();
  }
}

TEST(FinalQuestionDrillResult, ReadsTheReply) {
  const auto d = FinalQuestionDrillResult::fromReply(drillReply());
  ASSERT_EQ(d.rows().size(), 2u);
  EXPECT_EQ((*d.rows()[0])["voucher_number"], "S-1");
  EXPECT_EQ(d.presentation().metadataFields(), (QStringList{"voucher_number", "date"}));
  EXPECT_EQ(d.presentation().quantityField(), u"qty");
  // The block names "quantity_field" but no "unit_field", so the unit getter is empty instead of
  // throwing as a required one would.
  EXPECT_FALSE(d.presentation().unitField());
  EXPECT_EQ(d.selections()["from_date"], "20250401");
  EXPECT_EQ(d.information(), nullptr);
  EXPECT_FALSE(d.unavailableReason());

  Json bare = drillReply();
  bare.erase("rows");
  // Without echoed selections the result still gives an empty map, not null, so a caller can look
  // up or merge keys without a check.
  bare["answer"].erase("selections");
  const auto b = FinalQuestionDrillResult::fromReply(bare);
  EXPECT_TRUE(b.rows().empty()) << "absent rows are no rows";
  EXPECT_TRUE(b.selections().is_object());
  EXPECT_TRUE(b.selections().empty());
  // Only the block's identity is needed to decide what a parent row drills by.
  Json answerBlock = {{"parent_identity_field", "ledger_guid"}};
  EXPECT_NO_THROW(FinalQuestionDrillPresentation::checkInAnswer(answerBlock, QStringLiteral("x")));
  // The same one-key block is refused here because a drill must also name the fields its figures
  // are read from.
  EXPECT_THROW(FinalQuestionDrillPresentation::checkInDrill(answerBlock, QStringLiteral("x")), FormatError);
}

// Each case breaks one thing in an otherwise good reply, so the expected sentence can only come
// from that change. The quantity case alters the second row, which shows that the check goes on
// past the first one. A field is named in the sentence as the block names it, path included:
// "totals.net".
TEST(FinalQuestionDrillResult, RefusesWhatTheDrillScreenCouldNotDraw) {
  struct Case {
    const char* what;
    std::function<void(Json&)> change;
    const char* sentence;
  } cases[] = {
      {"no drill", [](Json& r) { r.erase("drill"); }, "\"drill\" must be a map"},
      {"a row not a map", [](Json& r) { r["rows"].push_back("S-3"); }, "\"rows\" must hold only maps"},
      {"no value field", [](Json& r) { r["drill"].erase("voucher_value_field"); }, "\"voucher_value_field\" must be text"},
      {"value as text", [](Json& r) { r["rows"][0]["amount"]["net"] = "118"; }, "a drill row's value must be a number"},
      {"quantity as text", [](Json& r) { r["rows"][1]["qty"] = "2 kg"; }, "a drill row's quantity must be a number"},
      {"total as text", [](Json& r) { r["answer"]["totals"]["net"] = "118"; }, "\"totals.net\" must be a number"},
      {"count as text", [](Json& r) { r["answer"]["count"] = "2"; }, "\"count\" must be a number"},
      {"grain not text", [](Json& r) { r["drill"]["row_grain"] = 1; }, "\"row_grain\" must be text"},
      {"meta not texts", [](Json& r) { r["drill"]["metadata_fields"] = {1}; }, "\"metadata_fields\" must hold only texts"},
      {"hero as list", [](Json& r) { r["hero"] = Json::array(); }, "\"hero\" must be a map"},
      {"reason as number", [](Json& r) { r["unavailable_reason"] = 3; }, "\"unavailable_reason\" must be text"},
  };
  for (const Case& c : cases) {
    Json r = drillReply();
    c.change(r);
    EXPECT_EQ(failure(r), QStringLiteral("The drill could not be read: %1.").arg(QLatin1String(c.sentence))) << c.what;
  }
  // An unavailable drill shows its reason; the figures' fields are not needed.
  Json unavailable = {{"drill", {{"row_grain", "voucher"}}}, {"unavailable_reason", "Not synced yet."}};
  const auto u = FinalQuestionDrillResult::fromReply(unavailable);
  EXPECT_EQ(u.unavailableReason(), u"Not synced yet.");
  // With a reason present, reading the reply does not ask for the value fields. Code that shows
  // such a reply has to look at unavailableReason() before it calls this getter.
  EXPECT_THROW(u.presentation().voucherValueField(), FormatError) << "a required getter fails where it is used";
}

}  // namespace drill_records_test
