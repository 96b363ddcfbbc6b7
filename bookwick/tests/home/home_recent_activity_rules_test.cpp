// The recent-activity page rules as a table: the window's edges, the paging promise, categories, amounts,
// a voucher twice on one page, kinds of values; and the request the read sends.
#include "kits/home/home_recent_activity_api.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>

namespace home_recent_activity_rules_test {

using namespace Qt::StringLiterals;

// The window runs from 20250401 to 20250630, and the edge cases step just inside and just outside
// it. page() and row() repeat the company and dates as literals, so a change here must be made
// there too.
const HomeActivityScope kScope{u"co-1"_s, u"Sahyadri Traders"_s, u"20250401"_s, u"20250630"_s, u"k|1"_s};

// One voucher that passes the rules under "all" and under "sales". The amount is text, not a
// number, and amount_label is null to cover the optional case.
Json row(const char* guid, const char* date = "20250510", Json categories = Json::array({"sales"})) {
  return Json{{"company_guid", "co-1"}, {"voucher_guid", guid},      {"date", date},
              {"voucher_number", "S/12"}, {"voucher_type", "Sales"}, {"voucher_family", "Sales"},
              {"kind", "sales"},         {"label", "Sales"},         {"party_name", "Patil Stores"},
              {"amount", "14040.00"},    {"amount_label", nullptr},  {"categories", std::move(categories)}};
}

// A page that echoes kScope and passes as it stands. It is a last page: has_more is false and
// next_offset is null, so a case that sets has_more must also supply a later offset to pass.
Json page(Json rows, const char* category = "all") {
  return Json{{"state", "available"}, {"reason", nullptr},   {"info", "Vouchers of the window"},
              {"snapshot", "snap-1"}, {"last_synced_at", "2025-06-30T10:00:00Z"},
              {"has_more", false},    {"next_offset", nullptr}, {"rows", std::move(rows)},
              {"company_guid", "co-1"}, {"from", "20250401"}, {"to", "20250630"}, {"category", category}};
}

using Edit = std::function<void(Json&)>;

TEST(HomeRecentActivityRules, SendsItsArgumentsInOrderAndTheSnapshotOnlyWhenGiven) {
  // Comparing the dumped text pins the order of the keys as well as their values. The order is not
  // alphabetical, since fromDate comes before category, so it depends on Json keeping insertion
  // order.
  EXPECT_EQ(HomeRecentActivityApi::params(kScope, u"all"_s, 0, 5, std::nullopt).dump(),
            R"({"companyGuid":"co-1","fromDate":"20250401","toDate":"20250630","category":"all","offset":0,"pageSize":5})");
  // A later page: offset 30 with the snapshot given, which is then added as the last key.
  EXPECT_EQ(HomeRecentActivityApi::params(kScope, u"sales"_s, 30, 30, u"snap-1"_s).dump(),
            R"({"companyGuid":"co-1","fromDate":"20250401","toDate":"20250630","category":"sales","offset":30,"pageSize":30,"snapshot":"snap-1"})");
}

TEST(HomeRecentActivityRules, PagesThatPass) {
  // The category and offset are what the caller asked for, while the edit changes what the page
  // says. A case under "sales" must therefore set both, or the echo would differ. For paging, a
  // page asked at offset 30 may name 35 as its next offset. Without more rows, the snapshot and
  // next offset may be missing.
  const struct {
    const char* what;
    Edit edit;
    const char* category;
    qint64 offset;
  } cases[] = {
      {"on the window's first day", [](Json& p) { p["rows"][0]["date"] = "20250401"; }, "all", 0},
      {"on the window's last day", [](Json& p) { p["rows"][0]["date"] = "20250630"; }, "all", 0},
      {"no more: neither next offset nor snapshot", [](Json& p) { p.erase("snapshot"); p.erase("next_offset"); }, "all", 0},
      {"more with a later offset", [](Json& p) { p["has_more"] = true; p["next_offset"] = 35; }, "all", 30},
      {"a money-in row under all", [](Json& p) { p["rows"][0]["categories"] = Json::array({"money_in"}); }, "all", 0},
      {"a row of two categories under one", [](Json& p) { p["rows"][0]["categories"] = Json::array({"money_in", "sales"}); p["category"] = "sales"; }, "sales", 0},
      {"a negative amount with a fraction", [](Json& p) { p["rows"][0]["amount"] = "-12.50"; }, "all", 0},
      {"a bare zero", [](Json& p) { p["rows"][0]["amount"] = "0"; }, "all", 0},
      {"no amount", [](Json& p) { p["rows"][0].erase("amount"); p["rows"][0]["amount_reason"] = "Not valued"; }, "all", 0},
      {"empty state and no rows", [](Json& p) { p["state"] = "empty"; p["rows"] = Json::array(); }, "all", 0},
      {"stale", [](Json& p) { p["state"] = "stale"; p["rows"] = Json::array(); }, "all", 30},
      {"an empty party", [](Json& p) { p["rows"][0]["party_name"] = ""; }, "all", 0},
  };
  for (const auto& c : cases) {
    // Each case gets a fresh page, so no edit carries over to the next. The two rows have
    // different guids and days, which lets a case change one row and leave the other valid.
    Json p = page(Json::array({row("v1"), row("v2", "20250509")}));
    c.edit(p);
    EXPECT_NO_THROW(HomeRecentActivityApi::read(p, kScope, QString::fromLatin1(c.category), c.offset)) << c.what;
  }
  const HomeActivityPage read = HomeRecentActivityApi::read(page(Json::array({row("v1"), row("v2", "20250509")})), kScope, u"all"_s, 0);
  // This check must stop the test, because the lines below index both rows.
  ASSERT_EQ(read.rows.size(), 2);
  EXPECT_EQ(read.rows[0].voucherGuid, u"v1"_s);
  // The amount stays text all the way through, so its two decimals are kept.
  EXPECT_EQ(read.rows[0].amount, u"14040.00"_s);
  // A null amount_label in the page becomes an empty optional, not an empty string.
  EXPECT_EQ(read.rows[0].amountLabel, std::nullopt);
  EXPECT_EQ(read.rows[1].date, u"20250509"_s);
  EXPECT_EQ(read.lastSyncedAt, u"2025-06-30T10:00:00Z"_s);
}

TEST(HomeRecentActivityRules, PagesRefusedWithTheirSentence) {
  // The two sentences separate two kinds of refusal. The voucher sentence is for a row that is
  // malformed in itself, such as an unknown kind or a grouped amount. The scope sentence is for
  // values that disagree with the request or the rest of the page, such as a day outside the
  // window or a repeated voucher; an unknown state gets it too.
  const QString scope = u"Recent activity scope differs"_s, voucher = u"Invalid recent voucher"_s;
  // When has_more is true, the next offset must be greater than the one asked: at offset 30, both
  // 30 and 5 are refused, so paging cannot repeat or go back. A snapshot is needed as well. The
  // date ending in a line feed is eight characters long, so checking the length alone would let it
  // pass. Amounts are stricter here than in the receivables reply: "1e3" is refused.
  const struct {
    const char* what;
    Edit edit;
    const char* category;
    qint64 offset;
    QString sentence;
  } cases[] = {
      {"a day before the window", [](Json& p) { p["rows"][0]["date"] = "20250331"; }, "all", 0, scope},
      {"a day after the window", [](Json& p) { p["rows"][1]["date"] = "20250701"; }, "all", 0, scope},
      {"more without a next offset", [](Json& p) { p["has_more"] = true; }, "all", 0, scope},
      {"more with the asked offset again", [](Json& p) { p["has_more"] = true; p["next_offset"] = 30; }, "all", 30, scope},
      {"more with an earlier offset", [](Json& p) { p["has_more"] = true; p["next_offset"] = 5; }, "all", 30, scope},
      {"more without a snapshot", [](Json& p) { p["has_more"] = true; p["next_offset"] = 5; p["snapshot"] = nullptr; }, "all", 0, scope},
      {"a money-in row under sales", [](Json& p) { p["rows"][0]["categories"] = Json::array({"money_in"}); p["category"] = "sales"; }, "sales", 0, scope},
      {"a voucher twice on the page", [](Json& p) { p["rows"][1]["voucher_guid"] = "v1"; }, "all", 0, scope},
      {"another company's row", [](Json& p) { p["rows"][0]["company_guid"] = "co-2"; }, "all", 0, scope},
      {"another company echoed", [](Json& p) { p["company_guid"] = "co-2"; }, "all", 0, scope},
      {"another window echoed", [](Json& p) { p["to"] = "20250629"; }, "all", 0, scope},
      {"a date echoed as a number", [](Json& p) { p["from"] = 20250401; }, "all", 0, scope},
      {"another category echoed", [](Json& p) { p["category"] = "sales"; }, "all", 0, scope},
      {"an unknown state", [](Json& p) { p["state"] = "ready"; }, "all", 0, scope},
      {"categories [\"all\"]", [](Json& p) { p["rows"][0]["categories"] = Json::array({"all"}); }, "all", 0, voucher},
      {"no categories", [](Json& p) { p["rows"][0]["categories"] = Json::array(); }, "all", 0, voucher},
      {"an unknown category", [](Json& p) { p["rows"][0]["categories"] = Json::array({"sales", "journal"}); }, "all", 0, voucher},
      {"a grouped amount", [](Json& p) { p["rows"][0]["amount"] = "1,200"; }, "all", 0, voucher},
      {"an exponent", [](Json& p) { p["rows"][0]["amount"] = "1e3"; }, "all", 0, voucher},
      {"no digit before the point", [](Json& p) { p["rows"][0]["amount"] = ".5"; }, "all", 0, voucher},
      {"a final line feed on the amount", [](Json& p) { p["rows"][0]["amount"] = "12\n"; }, "all", 0, voucher},
      {"a final line feed on the date", [](Json& p) { p["rows"][0]["date"] = "2025051\n"; }, "all", 0, voucher},
      {"a date of seven digits", [](Json& p) { p["rows"][0]["date"] = "2025051"; }, "all", 0, voucher},
      {"an unknown kind", [](Json& p) { p["rows"][0]["kind"] = "journal"; }, "all", 0, voucher},
      {"an empty label", [](Json& p) { p["rows"][0]["label"] = ""; }, "all", 0, voucher},
      {"an empty voucher guid", [](Json& p) { p["rows"][0]["voucher_guid"] = ""; }, "all", 0, voucher},
      // A bad row is refused before the page's scope is compared.
      {"a bad row on another company's page", [](Json& p) { p["company_guid"] = "co-2"; p["rows"][1]["kind"] = "x"; }, "all", 0, voucher},
  };
  for (const auto& c : cases) {
    Json p = page(Json::array({row("v1"), row("v2", "20250509")}));
    c.edit(p);
    try {
      // The asked category and offset come from the case, not from the page, so an edited echo is
      // compared with something independent of it.
      HomeRecentActivityApi::read(p, kScope, QString::fromLatin1(c.category), c.offset);
      ADD_FAILURE() << c.what << " passed";
    } catch (const HomeActivityTypeError& e) {
      // The type error is caught ahead of FormatError so that it cannot be mistaken for a rule
      // refusal. These cases must fail on their values, not on their kinds.
      ADD_FAILURE() << c.what << ": a type error " << e.userMessage().toStdString();
    } catch (const FormatError& e) {
      EXPECT_EQ(e.userMessage(), c.sentence) << c.what;
    }
  }
}

TEST(HomeRecentActivityRules, ValuesOfTheWrongKindAreTypeErrors) {
  // A wrong kind is told apart from a wrong value: the amount 12.5 as a number is a type error,
  // while the text "1,200" is an invalid voucher. A missing info or voucher_type counts as a wrong
  // kind too. The fraction in next_offset is refused although has_more is false, so the kind is
  // checked even when the offset is not needed.
  const struct {
    const char* what;
    Edit edit;
  } cases[] = {
      {"state a number", [](Json& p) { p["state"] = 1; }},
      {"no info", [](Json& p) { p.erase("info"); }},
      {"has_more a text", [](Json& p) { p["has_more"] = "false"; }},
      {"next_offset a fraction", [](Json& p) { p["next_offset"] = 5.5; }},
      {"rows a map", [](Json& p) { p["rows"] = Json::object(); }},
      {"a row a text", [](Json& p) { p["rows"][0] = "v1"; }},
      {"a category a number", [](Json& p) { p["rows"][0]["categories"] = Json::array({1}); }},
      {"an amount a number", [](Json& p) { p["rows"][0]["amount"] = 12.5; }},
      {"no voucher type", [](Json& p) { p["rows"][0].erase("voucher_type"); }},
      {"a family a number", [](Json& p) { p["rows"][0]["voucher_family"] = 3; }},
  };
  for (const auto& c : cases) {
    Json p = page(Json::array({row("v1"), row("v2", "20250509")}));
    c.edit(p);
    // Only the type of the exception is checked here, not its sentence.
    EXPECT_THROW(HomeRecentActivityApi::read(p, kScope, u"all"_s, 0), HomeActivityTypeError) << c.what;
  }
  // A list in place of the whole page is tested apart, because the edits above need a page map to
  // work on.
  EXPECT_THROW(HomeRecentActivityApi::read(Json::array(), kScope, u"all"_s, 0), HomeActivityTypeError);
}

}  // namespace home_recent_activity_rules_test
