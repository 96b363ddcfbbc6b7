/*
 * Checks how a company's masters go from JSON into typed lists and from there into name lookups,
 * and which numbering methods make a voucher number compulsory. The two loading tests pass in
 * coroutines that record what they were asked for, and run drives them to the end, so no server is
 * involved. Each test builds its own input.
 */
#include "core/errors.h"
#include "core/log.h"
#include "services/api/voucher_masters_api.h"
#include "services/voucher_queue/voucher_numbering.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>
#include <qcoro/qcorotimer.h>

namespace voucher_masters_test {

using namespace voucher_queue;
using testing_support::run;

// A missing key and an explicit null both read as empty, so callers need no null checks; a list of
// the wrong kind throws instead.
TEST(VoucherMastersCases, ReaderTakesMissingAsEmptyAndRefusesWrongKinds) {
  const VoucherMasters m = VoucherMasters::fromJson(Json::parse(R"({"ledgers":[{"ledger_guid":"l1"}],"units":null})"));
  EXPECT_TRUE(m.company.is_object() && m.company.empty());
  EXPECT_TRUE(m.units.is_array() && m.units.empty());
  EXPECT_EQ(m.ledgers.size(), 1u);
  EXPECT_FALSE(m.revision);
  // Comparing the dumped text pins the key order too. Empty lists are still written out, and
  // revision is left out.
  EXPECT_EQ(m.toPromptMasters().dump(),
            R"({"company":{},"voucher_types":[],"ledgers":[{"ledger_guid":"l1"}],"groups":[],"stock_items":[],"godowns":[],"units":[]})");
  // A company that is an array is tolerated where a misshapen list is not, and the revision beside
  // it is still read.
  EXPECT_EQ(VoucherMasters::fromJson(Json::parse(R"({"company":[1],"revision":"42"})")).revision, QStringLiteral("42"));
  // In turn: an object where a list belongs, a list element that is not an object, a string for a
  // list, and a revision that is a number.
  for (const char* bad : {R"({"ledgers":{}})", R"({"ledgers":[1]})", R"({"stock_items":"x"})", R"({"revision":42})"}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(VoucherMasters::fromJson(Json::parse(bad)), FormatError);
  }
}

TEST(VoucherMastersCases, CompanyNamesFromRows) {
  const VoucherMasters m = VoucherMasters::fromJson(Json::parse(R"({
    "company": {"company_name": "  Velmora Traders  "},
    "voucher_types": [{"voucher_type_guid": "vt1", "name": "Sales"}],
    "ledgers": [{"ledger_guid": "l1", "name": "  Ravi  Stores  "}, {"ledger_guid": "l2", "name": ""},
                {"name": "No GUID"}, {"ledger_guid": "l3", "name": "First"}, {"ledger_guid": "l3", "name": "Later"},
                {"ledger_guid": 7, "name": 12}],
    "stock_items": [{"stock_item_guid": "s1", "name": "Widget", "base_units": "Nos"}, {"stock_item_guid": "s2", "name": "Bare"}]
  })"));
  const InboxCompanyNames n = InboxCompanyNames::fromMasters(m);
  EXPECT_EQ(n.companyName, QStringLiteral("Velmora Traders"));
  EXPECT_EQ(n.voucherTypeNames.value(QStringLiteral("vt1")), QStringLiteral("Sales"));
  // Only the ends are trimmed; the double space inside the name stays.
  EXPECT_EQ(n.ledgerNames.value(QStringLiteral("l1")), QStringLiteral("Ravi  Stores"));
  EXPECT_FALSE(n.ledgerNames.contains(QStringLiteral("l2")));
  EXPECT_EQ(n.ledgerNames.value(QStringLiteral("l3")), QStringLiteral("Later"));
  EXPECT_EQ(n.ledgerNames.value(QStringLiteral("7")), QStringLiteral("12"));
  // Six rows leave three names: the blank name and the row without a GUID are dropped, and the two
  // l3 rows share one key, where the later wins.
  EXPECT_EQ(n.ledgerNames.size(), 3);
  EXPECT_EQ(n.stockItemUnits.value(QStringLiteral("s1")), QStringLiteral("Nos"));
  EXPECT_FALSE(n.stockItemUnits.contains(QStringLiteral("s2")));
  EXPECT_FALSE(InboxCompanyNames::fromMasters(VoucherMasters{}).companyName);
}

TEST(VoucherMastersCases, NameBookFetchesEachCompanyOnceAndLeavesOutFailures) {
  QStringList asked;
  int running = 0, mostRunning = 0;
  // The GUID is taken by value so that the coroutine keeps its own copy across the suspension
  // below.
  const InboxNameBook::Fetch fetch = [&](QString guid) -> QCoro::Task<VoucherMasters> {
    asked << guid;
    ++running;
    mostRunning = std::max(mostRunning, running);
    // Suspending here lets the next fetch start before this one ends; without it mostRunning could
    // not reach 2.
    co_await QCoro::sleepFor(std::chrono::milliseconds(5));
    --running;
    if (guid == QLatin1String("B")) throw RefusalError(QStringLiteral("no such company"));
    co_return VoucherMasters::fromJson(Json::parse(R"({"company":{"company_name":"Alpha"}})"));
  };
  vlog::Capture log;
  // The empty GUID is skipped and the repeated A is asked for once, so four entries make two
  // fetches.
  const InboxNameBook book =
      run(InboxNameBook::load({QString(), QStringLiteral("A"), QStringLiteral("A"), QStringLiteral("B")}, fetch));
  EXPECT_EQ(asked, (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
  EXPECT_EQ(mostRunning, 2);  // both under way at once
  ASSERT_NE(book[QStringLiteral("A")], nullptr);
  EXPECT_EQ(book[QStringLiteral("A")]->companyName, QStringLiteral("Alpha"));
  // One company's failure does not fail the load: it is logged, and its lookup gives null.
  EXPECT_EQ(book[QStringLiteral("B")], nullptr);
  EXPECT_EQ(book.size(), 1);
  EXPECT_TRUE(log.contains(QStringLiteral("[inbox] names for B could not be read: no such company")));
  EXPECT_EQ(InboxNameBook{}[QStringLiteral("A")], nullptr);
}

TEST(VoucherMastersCases, FetchCallsGetVoucherMasters) {
  QString called;
  Json params;
  const VoucherMastersApi api(makeCallRoute([&](QString name, Json p) -> QCoro::Task<Json> {
    called = name;
    params = p;
    co_return Json::parse(R"({"revision":null,"godowns":[{"godown_guid":"g","name":"Main"}]})");
  }));
  const VoucherMasters m = run(api.fetch(QStringLiteral("c-1")));
  EXPECT_EQ(called, QStringLiteral("getVoucherMasters"));
  EXPECT_EQ(params.dump(), R"({"companyGuid":"c-1"})");
  EXPECT_EQ(m.godowns.size(), 1u);
}

TEST(VoucherMastersCases, NumberingRule) {
  struct Case {
    std::optional<QString> method;
    bool required;
  };
  // Case and outer spaces are ignored, but the whole text has to match: "Manual Override" contains
  // "manual" and still needs no number.
  const Case cases[] = {
      {QStringLiteral("  mAnUaL "), true},
      {QStringLiteral("AUTOMATIC (MANUAL OVERRIDE)"), true},
      {QStringLiteral("Automatic"), false},
      {std::nullopt, false},
      {QStringLiteral("Multi-user Auto"), false},
      {QStringLiteral("Manual Override"), false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(voucherNumberRequired(c.method), c.required) << c.method.value_or(QStringLiteral("<none>")).toStdString();
    EXPECT_EQ(voucherNumberHint(c.method), c.required ? QStringLiteral("Required \u2014 type the number")
                                                      : QStringLiteral("Automatic \u2014 Tally will number it"));
  }
}

}  // namespace voucher_masters_test
