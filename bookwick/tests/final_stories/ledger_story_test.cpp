// The ledger story's state: how many rows each level shows and the counts each branch keeps, the paths each
// view keeps, headings and breadcrumbs, figures and endpoints, and when new inputs reset it.
#include "final/stories/ledger_story.h"
#include "kits/report/views/onb_kit.h"
#include "tests/support/qt_print.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace ledger_story_test {

Json rowsOf(int n, const char* prefix, bool months = false) {
  Json rows = Json::array();
  for (int i = 0; i < n; ++i) {
    Json r{{"key", std::string(prefix) + std::to_string(i)}, {"amount", 100 + i}};
    if (months) {
      r["kind"] = "month";
      r["month"] = "2024" + std::string(i + 4 < 10 ? "0" : "") + std::to_string((i % 12) + 1 < 10 ? (i % 12) + 1 : (i % 12) + 1);
    } else {
      r["label"] = std::string(prefix) + " " + std::to_string(i);
    }
    rows.push_back(r);
  }
  return rows;
}

Json group(const char* key, const char* label, Json children) {
  return Json{{"key", key}, {"label", label}, {"children", std::move(children)}, {"voucher_count", 2}, {"amount", -1500}};
}

LedgerStoryInputs inputsWith(Json ledgerRows, Json voucherRows = Json::array(), QString id = QStringLiteral("co/led/20240401/20250331")) {
  LedgerStoryInputs in;
  in.storyId = id;
  in.groupings = LedgerStoryGroupings::fromJson(Json{{"ledger", {{"state", "available"}, {"rows", std::move(ledgerRows)}}},
                                                     {"voucher", {{"state", "ready"}, {"rows", std::move(voucherRows)}}},
                                                     {"basis", "By counter-ledger"}});
  in.openingBalance = std::make_shared<const Json>(0);
  in.closingBalance = std::make_shared<const Json>("-250.50");
  in.aboveZeroLabel = QStringLiteral("Dr · Customer owes us");
  in.belowZeroLabel = QStringLiteral("Cr · We owe the customer");
  return in;
}

TEST(LedgerStoryLevels, RowsShownAndLoadMore) {
  LedgerStoryState s;
  s.setInputs(inputsWith(rowsOf(12, "m", true)));
  EXPECT_EQ(s.rows().size(), 12u);  // months: all at once
  EXPECT_EQ(s.loadMoreText(), QString());

  s.setInputs(inputsWith(rowsOf(12, "r")));
  EXPECT_EQ(s.rows().size(), 5u);
  EXPECT_EQ(s.loadMoreText(), QStringLiteral("Load 7 more"));
  s.loadMore();
  EXPECT_EQ(s.rows().size(), 12u);
  EXPECT_EQ(s.loadMoreText(), QString());

  s.setInputs(inputsWith(rowsOf(30, "r"), Json::array(), QStringLiteral("another")));
  const struct {
    size_t shown;
    const char* button;
  } steps[] = {{5, "Load 10 more"}, {15, "Load 10 more"}, {25, "Load 5 more"}, {30, ""}};
  for (const auto& step : steps) {
    EXPECT_EQ(s.rows().size(), step.shown);
    EXPECT_EQ(s.loadMoreText(), QString::fromUtf8(step.button));
    s.loadMore();
  }
}

TEST(LedgerStoryLevels, CountsBelongToTheBranchAndPathsToTheView) {
  Json top = rowsOf(8, "t");
  top[0] = group("g40", "Forty", rowsOf(40, "c"));
  top[1] = group("g1", "Outer", Json::array({group("g2", "Middle", Json::array({group("g3", "Inner", rowsOf(2, "leaf"))}))}));
  LedgerStoryState s;
  s.setInputs(inputsWith(top, rowsOf(3, "v")));
  EXPECT_EQ(s.heading(), QStringLiteral("Balance movement"));
  s.tap(0);
  EXPECT_EQ(s.branch(), QStringLiteral("ledger|g40"));
  EXPECT_EQ(s.heading(), QStringLiteral("Forty"));
  EXPECT_EQ(s.breadcrumb(), QString());  // a path of one: the label alone
  EXPECT_TRUE(s.hasTotal());
  EXPECT_EQ(s.totalFigure(), QStringLiteral("− ₹1,500.00"));
  s.loadMore();
  EXPECT_EQ(s.rows().size(), 15u);
  EXPECT_TRUE(s.back());
  EXPECT_EQ(s.rows().size(), 5u);  // the top level's own count
  s.tap(0);
  EXPECT_EQ(s.rows().size(), 15u);
  EXPECT_TRUE(s.back());

  // Three deep: two labels above the third.
  s.tap(1);
  s.tap(0);
  s.tap(0);
  EXPECT_EQ(s.depth(), 3);
  EXPECT_EQ(s.breadcrumb(), QStringLiteral("Outer › Middle"));
  EXPECT_EQ(s.heading(), QStringLiteral("Inner"));
  EXPECT_EQ(s.rows().front().identity, QStringLiteral("ledger-story-row:ledger|g1|g2|g3:leaf0:"));

  // The other view starts at its own top and this one keeps its depth.
  s.setView(QStringLiteral("voucher"));
  EXPECT_EQ(s.depth(), 0);
  EXPECT_EQ(s.rows().size(), 3u);
  s.setView(QStringLiteral("ledger"));
  EXPECT_EQ(s.depth(), 3);

  // The same story id with the same views keeps the paths; another id resets them, the view stays.
  LedgerStoryInputs same = s.inputs();
  same.signNote = QStringLiteral("+ adds to receivable");
  s.setInputs(same);
  EXPECT_EQ(s.depth(), 3);
  same.storyId = QStringLiteral("other");
  s.setInputs(same);
  EXPECT_EQ(s.depth(), 0);
  EXPECT_EQ(s.view(), QStringLiteral("ledger"));
  // Views equal in value but new objects are another story.
  s.tap(1);
  LedgerStoryInputs copied = inputsWith(top, rowsOf(3, "v"), QStringLiteral("other"));
  s.setInputs(copied);
  EXPECT_EQ(s.depth(), 0);
  EXPECT_FALSE(s.back());  // at the top the page closes
}

// A reply part taken over holds the same values as one copied, and a map is equal to itself entry by entry.
TEST(LedgerStoryGroupingsTaken, MovedMapsKeepEveryValue) {
  const Json views{{"ledger", {{"state", "available"}, {"rows", Json::array({{{"key", "a"}, {"amount", 5}}})}}},
                   {"basis", "By counter-ledger"}, {"total_movement", "1500.50"}};
  const LedgerStoryGroupings copied = LedgerStoryGroupings::fromJson(views);
  Json reply = views;
  const LedgerStoryGroupings taken = LedgerStoryGroupings::fromJson(std::move(reply));
  for (const char* key : {"ledger", "basis", "total_movement"}) EXPECT_EQ(taken.at(key), views[key]) << key;
  EXPECT_TRUE(taken.at("voucher").is_null());
  EXPECT_TRUE(reply["ledger"].is_null());  // taken, not copied
  EXPECT_TRUE(taken.sameAs(taken));
  EXPECT_FALSE(taken.sameAs(copied));  // equal values, other list objects
}

TEST(LedgerStoryFigures, RowsAndEndpoints) {
  const struct {
    Json row;
    const char* single;
    QStringList lines;
  } cases[] = {
      {{{"amount", 1500}}, "+ ₹1,500.00", {}},
      {{{"amount", -1500}}, "− ₹1,500.00", {}},
      {{{"amount", "0"}}, "₹0.00", {}},
      {{{"credit", 10}}, "—", {}},
      {{{"credit", 10}, {"debit", 4}, {"has_credit", true}, {"has_debit", true}}, "", {"+ ₹10.00", "− ₹4.00"}},
      {{{"credit", 10}, {"debit", 4}, {"has_debit", true}}, "", {"− ₹4.00"}},
      {{{"credit", "12.5"}, {"debit", 4}}, "₹12.50", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row.dump());
    const ledger_story::Figures f = ledger_story::figuresOf(c.row);
    EXPECT_EQ(f.single, QString::fromUtf8(c.single));
    EXPECT_EQ(f.lines, c.lines);
  }
  EXPECT_EQ(ledger_story::countLine(Json{{"voucher_count", 1}}), QStringLiteral("1 voucher"));
  EXPECT_EQ(ledger_story::countLine(Json{{"voucher_count", 2}}), QStringLiteral("2 vouchers"));
  EXPECT_EQ(ledger_story::countLine(Json::object()), QString());
  EXPECT_EQ(ledger_story::labelOf(Json{{"kind", "month"}, {"month", "202404"}}), QStringLiteral("Apr 2024"));
  EXPECT_EQ(ledger_story::dateText(QStringLiteral("20240405")), QStringLiteral("5 Apr 2024"));

  LedgerStoryState s;
  s.setInputs(inputsWith(Json::array()));
  EXPECT_EQ(s.opening().side, QString());  // zero: no side
  EXPECT_EQ(s.opening().figure, QStringLiteral("₹0.00"));
  EXPECT_EQ(s.closing().figure, QStringLiteral("₹250.50"));
  EXPECT_EQ(s.closing().side, QStringLiteral("Cr · We owe the customer"));
  EXPECT_EQ(s.message(), QStringLiteral("No movements in this period."));
  LedgerStoryInputs broken = inputsWith(Json::array());
  broken.groupings.set("ledger", std::make_shared<const Json>(Json{{"state", "failed"}, {"reason", ""}}));
  s.setInputs(broken);
  EXPECT_EQ(s.message(), QStringLiteral("This breakdown is unavailable."));
}

TEST(LedgerStoryTaps, VoucherLinesGoToTheCaller) {
  Json rows = Json::array({{{"key", "a"}, {"label", "SB/1"}, {"voucher_guid", "v-1"}, {"voucher_date", "20240405"}, {"amount", 10}},
                           {{"key", "b"}, {"label", "Plain"}, {"amount", 5}}});
  LedgerStoryInputs in = inputsWith(rows);
  std::vector<Json> opened;
  in.onVoucher = [&](const Json& row) { opened.push_back(row); };
  LedgerStoryState s;
  s.setInputs(in);
  ASSERT_EQ(s.rows().size(), 2u);
  EXPECT_TRUE(s.rows()[0].voucherLine);
  EXPECT_EQ(s.rows()[0].date, QStringLiteral("5 Apr 2024"));
  EXPECT_FALSE(s.rows()[1].tappable);
  s.tap(1);
  EXPECT_TRUE(opened.empty());
  s.tap(0);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0]["voucher_guid"], "v-1");
  EXPECT_EQ(s.depth(), 0);
}

TEST(LedgerMovementPairPlace, HalvesAfterTheGapOrStacked) {
  const struct {
    double scale, width, figure;
    bool side;
    double lead, x, figureWidth;
  } cases[] = {
      {1.0, 260, 80, true, 124, 180, 80},    // the figure at the right end of the right half
      {1.3, 260, 200, true, 124, 136, 124},  // a wide figure shrinks to the half
      {1.0, 259, 80, false, 259, 0, 259},    // too narrow: stacked, both from the left
      {1.31, 400, 80, false, 400, 0, 400},   // too large a text
      {1.5, 1280, 80, false, 1280, 0, 1280},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.width);
    const OnbKit::MovementPairPlace p = OnbKit::movementPairPlace(c.scale, c.width, c.figure);
    EXPECT_EQ(p.sideBySide, c.side);
    EXPECT_DOUBLE_EQ(p.leadWidth, c.lead);
    EXPECT_DOUBLE_EQ(p.figureX, c.x);
    EXPECT_DOUBLE_EQ(p.figureWidth, c.figureWidth);
  }
}

}  // namespace ledger_story_test
