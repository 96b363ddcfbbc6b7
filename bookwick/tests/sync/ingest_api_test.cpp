// The ingest client over a scripted transport: how rows are cut into requests, what each body holds, how
// replies are read, and that a failed request ends an upload.
#include "core/log.h"
#include "services/api/ingest_api.h"
#include "tests/api/api_test_support.h"

#include <gtest/gtest.h>
#include <limits>
#include <map>
#include <optional>
#include <random>
#include <set>

namespace ingest_api_test {

using namespace api_test;

// Rows of `sizes[i]` rows for parent "p<i>" in column `column`.
Json groupedRows(const std::vector<int>& sizes, const char* column) {
  // Starting from an explicit array makes an empty `sizes` give [] and not null.
  Json rows = Json::array();
  // Rows of one parent lie side by side and "n" restarts at 0 for each: {2, 1} gives p0/0, p0/1,
  // p1/0.
  for (std::size_t g = 0; g < sizes.size(); ++g)
    for (int i = 0; i < sizes[g]; ++i) rows.push_back(Json{{column, "p" + std::to_string(g)}, {"n", i}});
  return rows;
}

class IngestApiTest : public ApiFixture {
 protected:
  // The transport comes from the base fixture, so it exists before the client is built on it.
  IngestApiTest() : client(makeClient(transport)), api(client.get()) {}
  // Parses the bytes as sent, into a new value on each call. Check the number of requests before
  // asking for one by index.
  Json body(qsizetype i) const { return Json::parse(transport->sent.at(i).body.toStdString()); }
  QString path(qsizetype i) const { return transport->sent.at(i).url.path(); }
  // Must stay declared before `api`, which takes its raw pointer: members are built in this order
  // and destroyed in reverse.
  std::unique_ptr<ApiClient> client;
  IngestApi api;
};

TEST(IngestChunking, RequestsOfFiveHundredWithNoParentSplit) {
  struct Case {
    const char* table;
    std::vector<int> parents;  // rows per parent, in input order
    // Row count of each request, in sending order.
    std::vector<std::size_t> expected;
  };
  // Vouchers have no parent to keep whole and are cut flat at 500. The other tables close a
  // request when the next parent would pass 500: 300 + 250 is 550, so 300 goes alone and 250 + 100
  // make 350. A parent of 700 still goes whole, and alone.
  const std::vector<Case> cases = {
      {"vouchers", {1200}, {500, 500, 200}},
      {"vouchers", {500}, {500}},
      {"vouchers", {501}, {500, 1}},
      {"voucher_ledger_entries", {300, 250, 100}, {300, 350}},
      {"voucher_bill_allocations", {100, 700, 100}, {100, 700, 100}},
      {"voucher_bill_allocations", {250, 250, 1}, {500, 1}},
      {"ledger_contacts", {1, 1, 1}, {3}},
      {"stock_item_closing_balance", {499, 2}, {499, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.table);
    const QString table = QString::fromLatin1(c.table);
    const QStringList scope = IngestApi::replaceScope(table);
    // The parent goes in the table's first scope column. The bytes behind constData() live only
    // until this statement ends, so the pointer must not be kept in a variable.
    const Json rows = groupedRows(c.parents, scope.isEmpty() ? "voucher_guid" : scope.front().toLatin1().constData());
    // A chunk holds indices into `rows`, not the rows themselves.
    const auto chunks = IngestApi::chunkForIngest(table, rows);
    std::vector<std::size_t> sizes;
    for (const auto& ch : chunks) sizes.push_back(ch.size());
    EXPECT_EQ(sizes, c.expected);
    // Without a scope a cut may fall inside a parent, so the checks below would not apply.
    if (scope.isEmpty()) continue;
    // Every parent's rows sit in exactly one request, in input order.
    std::map<QString, std::size_t> chunkOf;
    for (std::size_t k = 0; k < chunks.size(); ++k) {
      for (std::size_t i = 1; i < chunks[k].size(); ++i)
        if (IngestApi::scopeText(scope, rows[chunks[k][i]]) == IngestApi::scopeText(scope, rows[chunks[k][i - 1]])) {
          // Holds because groupedRows lays each parent's rows side by side: neighbours of one
          // parent must have neighbouring indices.
          EXPECT_EQ(chunks[k][i], chunks[k][i - 1] + 1);
        }
      for (std::size_t i : chunks[k]) {
        // The first row of a parent records its chunk and later ones leave that entry alone, so a
        // parent split over chunks 0 and 1 fails the comparison with 0 on the next line.
        const auto [it, fresh] = chunkOf.try_emplace(IngestApi::scopeText(scope, rows[i]), k);
        EXPECT_EQ(it->second, k);
      }
    }
  }
}

TEST(IngestChunking, NullAndMissingScopeValuesShareOneGroupAndReportsUseFourColumns) {
  Json rows = Json::array();
  rows.push_back(Json{{"voucher_guid", "a"}});
  // This row lacks the column altogether, while the next holds an explicit null. Both must give
  // the same scope text, or rows without a parent would form two groups.
  rows.push_back(Json::object());
  rows.push_back(Json{{"voucher_guid", nullptr}});
  EXPECT_EQ(IngestApi::scopeText({QStringLiteral("voucher_guid")}, rows[1]),
            IngestApi::scopeText({QStringLiteral("voucher_guid")}, rows[2]));
  const auto chunks = IngestApi::chunkForIngest(QStringLiteral("voucher_ledger_entries"), rows);
  ASSERT_EQ(chunks.size(), 1u);
  EXPECT_EQ(chunks[0], (std::vector<std::size_t>{0, 1, 2}));

  const QStringList reports = IngestApi::replaceScope(QStringLiteral("reports"));
  ASSERT_EQ(reports.size(), 4);
  const Json a{{"company_guid", "c"}, {"type", "BalanceSheet"}, {"start_date", "20240401"}, {"end_date", "20250331"}};
  Json b = a;
  // Only the end date differs. If it were not part of the scope, two periods of one report would
  // count as the same group.
  b["end_date"] = "20240930";
  EXPECT_NE(IngestApi::scopeText(reports, a), IngestApi::scopeText(reports, b));
  // The values are joined with a NUL character in scope order. With no separator, "a" + "bc" and
  // "ab" + "c" would read alike.
  EXPECT_EQ(IngestApi::scopeText(reports, a),
            (QStringList{QStringLiteral("c"), QStringLiteral("BalanceSheet"), QStringLiteral("20240401"),
                         QStringLiteral("20250331")})
                .join(QChar(0)));
}

TEST_F(IngestApiTest, ParentKeysTravelInTheFirstRequestOnly) {
  // "gone" has no rows below. Its key must travel all the same, so the list is sent as given and
  // not worked out from the rows.
  const QStringList parents = {QStringLiteral("p0"), QStringLiteral("p1"), QStringLiteral("p2"), QStringLiteral("gone")};
  run(api.ingest(QStringLiteral("voucher_ledger_entries"), groupedRows({300, 250, 100}, "voucher_guid"),
                 QStringLiteral("co-1"), parents));
  ASSERT_EQ(transport->sent.size(), 2);
  EXPECT_EQ(path(0), QStringLiteral("/v1/ingest/voucher_ledger_entries"));
  EXPECT_EQ(body(0)["companyGuid"], "co-1");
  EXPECT_EQ(body(0)["rows"].size(), 300u);
  EXPECT_EQ(body(0)["parentKeys"], (Json{"p0", "p1", "p2", "gone"}));
  EXPECT_EQ(body(1)["rows"].size(), 350u);
  EXPECT_FALSE(body(1).contains("parentKeys"));
  // Key order of the body: companyGuid, rows, parentKeys.
  std::vector<std::string> keys;
  // One copy is kept because body() returns a new value each time: begin() and end() from two
  // calls would belong to different objects.
  const Json first = body(0);
  for (auto it = first.begin(); it != first.end(); ++it) keys.push_back(it.key());
  // Sorted keys would put parentKeys before rows, so this also shows that the body keeps the order
  // of insertion.
  EXPECT_EQ(keys, (std::vector<std::string>{"companyGuid", "rows", "parentKeys"}));

  transport->sent.clear();
  // With no parent keys given, the field is left out, not sent as an empty list.
  run(api.ingest(QStringLiteral("vouchers"), groupedRows({3}, "voucher_guid"), QStringLiteral("co-1")));
  ASSERT_EQ(transport->sent.size(), 1);
  EXPECT_FALSE(body(0).contains("parentKeys"));

  transport->sent.clear();
  // No rows but a parent key: one request still goes out, with rows as [].
  run(api.ingest(QStringLiteral("company_registrations"), Json::array(), QStringLiteral("co-1"), {QStringLiteral("co-1")}));
  ASSERT_EQ(transport->sent.size(), 1);
  EXPECT_EQ(body(0)["rows"], Json::array());
  EXPECT_EQ(body(0)["parentKeys"], (Json{"co-1"}));

  transport->sent.clear();
  // Neither rows nor parent keys: nothing is sent.
  run(api.ingest(QStringLiteral("company_registrations"), Json::array(), QStringLiteral("co-1")));
  EXPECT_TRUE(transport->sent.isEmpty());
}

TEST_F(IngestApiTest, AFailedRequestEndsTheUploadAndReachesTheCaller) {
  vlog::Capture log;
  transport->steps.push_back(ok(Json::object()));
  // A 400 is used because it is not tried again; a 5xx here would lead to further tries.
  transport->steps.push_back(envelope(400, Json{{"ok", false}, {"error", {{"code", "invalid"}, {"message", "no"}}}}));
  // 100, then a 700-row parent alone (the over-size line), then 100: the second request fails.
  EXPECT_THROW(run(api.ingest(QStringLiteral("voucher_bill_allocations"), groupedRows({100, 700, 100}, "voucher_guid"),
                              QStringLiteral("co-1"))),
               ApiException);
  EXPECT_EQ(transport->sent.size(), 2);
  EXPECT_TRUE(log.contains(QString::fromUtf8(
      "[ingest-api] voucher_bill_allocations: one parent needs an over-size request (700 rows) — sent whole, never "
      "split.")));

  // The same failure many times in a row: each upload stops at its first request, once its tries are spent.
  for (int i = 0; i < 5; ++i) {
    transport->sent.clear();
    // One 503 for each try of the first request. With fewer, a later try would find no scripted
    // failure and the upload would go on; with more, the rest would spill into the next round.
    for (int t = 0; t < IngestApi::kTries; ++t)
      transport->steps.push_back(envelope(503, Json{{"ok", false}, {"error", {{"code", "busy"}, {"message", "busy"}}}}));
    EXPECT_THROW(run(api.ingest(QStringLiteral("vouchers"), groupedRows({1200}, "voucher_guid"), QStringLiteral("co-1"))),
                 ApiException);
    // 1200 rows would need three requests. The count equals the tries of the first alone, so the
    // other two never started.
    EXPECT_EQ(transport->sent.size(), IngestApi::kTries);
  }

  transport->sent.clear();
  transport->steps.push_back(ok(Json::object()));
  transport->steps.push_back(envelope(400, Json{{"ok", false}, {"error", {{"code", "invalid"}, {"message", "no"}}}}));
  // 400 + 400 passes 500, so each item gets its own request. The second is refused and the third
  // is never sent.
  EXPECT_THROW(run(api.stockItemClosingBalance(QStringLiteral("co-1"), groupedRows({400, 400, 400}, "stock_item_guid"),
                                               QStringList{QStringLiteral("20250331")})),
               ApiException);
  ASSERT_EQ(transport->sent.size(), 2);
  EXPECT_EQ(body(0)["deleteDates"], (Json{"20250331"}));
  // The delete dates are repeated in the second request, unlike parentKeys, which travel in the
  // first only.
  EXPECT_EQ(body(1)["deleteDates"], (Json{"20250331"}));
}

TEST_F(IngestApiTest, AServerFailureOrALostAnswerIsSentAgainWithGrowingWaitsAndARefusalIsNot) {
  const Json busy{{"ok", false}, {"error", {{"code", "busy"}, {"message", "busy"}}}};
  struct Case {
    const char* name;
    std::vector<Step> first;  // what the tries before the good answer get
    // Requests in all, the good one included: one more than the size of `first`.
    qsizetype sent;
  };
  const Case cases[] = {
      {"two 5xx answers", {envelope(500, busy), envelope(503, busy)}, 3},
      {"a proxy's page", {raw(502, "text/html", "<html>502</html>")}, 2},
      {"a dropped connection", {failing(TransportError::Kind::ConnectionReset)}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    transport->sent.clear();
    // The clock gathers sleeps over all the cases, so this mark separates the waits of this one.
    const std::size_t sleepsBefore = clock.sleeps().size();
    for (const Step& st : c.first) transport->steps.push_back(st);
    transport->steps.push_back(ok(Json::object()));
    run(api.ingest(QStringLiteral("voucher_ledger_entries"), groupedRows({3}, "voucher_guid"), QStringLiteral("co-1")));
    ASSERT_EQ(transport->sent.size(), c.sent);
    // The same request each time.
    for (qsizetype i = 1; i < c.sent; ++i) EXPECT_EQ(body(i), body(0));
    std::vector<std::chrono::milliseconds> waits(clock.sleeps().begin() + sleepsBefore, clock.sleeps().end());
    // Also keeps back() below off an empty list, since `sent` is at least 2.
    ASSERT_GE(waits.size(), std::size_t(c.sent - 1));
    // The wait doubles with each try: with 2 requests the last wait is 1000 << 0 = 1000 ms, with 3
    // it is 1000 << 1 = 2000 ms.
    EXPECT_EQ(waits.back(), std::chrono::milliseconds(1000 << (c.sent - 2)));
  }

  // A refusal is the server's answer: it stands at once.
  transport->sent.clear();
  transport->steps.push_back(envelope(409, Json{{"ok", false}, {"error", {{"code", "x"}, {"message", "no"}}}}));
  EXPECT_THROW(run(api.ingest(QStringLiteral("vouchers"), groupedRows({2}, "voucher_guid"), QStringLiteral("co-1"))),
               ApiException);
  EXPECT_EQ(transport->sent.size(), 1);

  // A delete sent again cannot say every item its first copy moved: the caller is told it was not said.
  transport->sent.clear();
  transport->steps.push_back(failing(TransportError::Kind::ConnectionReset));
  // The second answer does carry a list, but an empty one would read as "no item moved", so the
  // result must be no value and not an empty set.
  transport->steps.push_back(ok(Json{{"stockItemGuids", Json::array()}}));
  EXPECT_FALSE(run(api.deleteVouchers({QStringLiteral("g1")}, QStringLiteral("co-1"))).has_value());
  EXPECT_EQ(transport->sent.size(), 2);
}

TEST_F(IngestApiTest, DeleteVouchersGoesInSlicesAndTellsWhetherTheCloudSaidWhichItemsMoved) {
  QStringList guids;
  for (int i = 0; i < 1001; ++i) guids << QStringLiteral("g%1").arg(i);
  // Nothing is scripted, so no reply names the moved items and the result has no value. The 1001
  // guids go as 500, 500 and 1.
  EXPECT_FALSE(run(api.deleteVouchers(guids, QStringLiteral("co-1"))).has_value());
  ASSERT_EQ(transport->sent.size(), 3);
  EXPECT_EQ(body(0)["guids"].size(), 500u);
  EXPECT_EQ(body(1)["guids"][0], "g500");
  EXPECT_EQ(body(2)["guids"], (Json{"g1000"}));

  transport->sent.clear();
  // The first slice's reply has no list, yet the result below has a value: one reply with a list
  // is enough.
  transport->steps.push_back(ok(Json::object()));
  transport->steps.push_back(ok(Json{{"stockItemGuids", Json::array()}}));
  // Null and empty entries are dropped, and the number 7 is read as the text "7".
  transport->steps.push_back(ok(Json{{"stockItemGuids", {"s1", nullptr, "", 7}}}));
  const auto moved = run(api.deleteVouchers(guids, QStringLiteral("co-1")));
  ASSERT_TRUE(moved.has_value());
  EXPECT_EQ(*moved, (QSet<QString>{QStringLiteral("s1"), QStringLiteral("7")}));

  transport->sent.clear();
  // Nothing to delete is a known answer: an empty set, not a missing value, and no request.
  EXPECT_TRUE(run(api.deleteVouchers({}, QStringLiteral("co-1")))->isEmpty());
  EXPECT_TRUE(transport->sent.isEmpty());
}

TEST_F(IngestApiTest, RepliesAreReadAsTheSyncEngineExpects) {
  // A fraction is cut off, not rounded: 41.9 reads as 41.
  transport->steps.push_back(ok(Json{{"value", 41.9}}));
  EXPECT_EQ(run(api.maxAlterId(QStringLiteral("co-1"), QStringLiteral("ledgers"))), 41);
  EXPECT_EQ(body(0), (Json{{"companyGuid", "co-1"}, {"table", "ledgers"}}));
  transport->steps.push_back(ok(Json{{"value", nullptr}}));
  EXPECT_EQ(run(api.maxAlterId(QStringLiteral("co-1"), QStringLiteral("ledgers"))), 0);
  {
    vlog::Capture log;
    // A number sent as text is not converted. It reads as 0 with a log line, as does the refused
    // request after it, which does not throw here.
    transport->steps.push_back(ok(Json{{"value", "12"}}));
    EXPECT_EQ(run(api.maxAlterId(QStringLiteral("co-1"), QStringLiteral("units"))), 0);
    transport->steps.push_back(envelope(400, Json{{"ok", false}, {"error", {{"code", "x"}, {"message", "down"}}}}));
    EXPECT_EQ(run(api.maxAlterId(QStringLiteral("co-1"), QStringLiteral("units"))), 0);
    EXPECT_EQ(log.lines().filter(QStringLiteral("[ingest-api] maxAlterId(units) -> 0 (")).size(), 2);
  }

  EXPECT_EQ(IngestApi::readSyncStatus(Json{{"state", "  complete "}}).state, QStringLiteral("complete"));
  EXPECT_EQ(IngestApi::readSyncStatus(Json{{"state", ""}}).state, QStringLiteral("not_start"));
  EXPECT_EQ(IngestApi::readSyncStatus(Json::object()).state, QStringLiteral("not_start"));
  // Only a real boolean counts; the text "true" does not.
  EXPECT_FALSE(IngestApi::readSyncStatus(Json{{"deviceChanged", "true"}}).deviceChanged);
  EXPECT_TRUE(IngestApi::readSyncStatus(Json{{"deviceChanged", true}}).deviceChanged);

  // Guids and dates pair up by position. The null guid is skipped but still uses up "x", so "c"
  // gets "3". The dates end after four, so the last "a" has none.
  const auto dates = IngestApi::guidDates(Json{{"guids", {"a", "b", nullptr, "c", "", "a"}}, {"dates", {"1", nullptr, "x", "3"}}});
  EXPECT_EQ(dates.value(QStringLiteral("a")), QString());  // the later duplicate (no date) overwrites
  EXPECT_EQ(dates.value(QStringLiteral("b")), QString());
  EXPECT_EQ(dates.value(QStringLiteral("c")), QStringLiteral("3"));
  EXPECT_EQ(dates.size(), 3);
  EXPECT_TRUE(IngestApi::guidDates(Json{{"guids", "a"}}).isEmpty());

  transport->sent.clear();
  transport->steps.push_back(ok(Json{{"guids", {"v1", "", nullptr, "v2"}}}));
  EXPECT_EQ(run(api.voucherGuidsBelowCaptureVersion(QStringLiteral("co-1"), QStringLiteral("20240401"), 3000,
                                                    QStringLiteral("20250331"))),
            (QStringList{QStringLiteral("v1"), QStringLiteral("v2")}));
  // The caller passes 3000 as the limit; version 3 is filled in by the client.
  EXPECT_EQ(body(0), (Json{{"companyGuid", "co-1"}, {"version", 3}, {"limit", 3000}, {"fromYmd", "20240401"},
                           {"toYmd", "20250331"}}));

  transport->steps.push_back(ok(Json{{"index", {{"v1", 7.8}, {"v2", nullptr}}}}));
  const auto index = run(api.voucherAlterIdsInRange(QStringLiteral("co-1"), QStringLiteral("1"), QStringLiteral("2")));
  EXPECT_EQ(index.value(QStringLiteral("v1")), 7);
  // The -1 default tells a stored 0, read from null, from a key that is not there.
  EXPECT_EQ(index.value(QStringLiteral("v2"), -1), 0);
  // One value of the wrong type empties the whole index, the good "v1" included.
  transport->steps.push_back(ok(Json{{"index", {{"v1", 7}, {"v2", "8"}}}}));
  EXPECT_TRUE(run(api.voucherAlterIdsInRange(QStringLiteral("co-1"), QStringLiteral("1"), QStringLiteral("2"))).isEmpty());
  transport->steps.push_back(envelope(400, Json{{"ok", false}, {"error", {{"code", "x"}, {"message", "down"}}}}));
  EXPECT_TRUE(run(api.voucherGuidsMissingEntries(QStringLiteral("co-1"))).isEmpty());

  vlog::Capture fk;
  // Failures listed in a good reply do not throw; they reach only the log, as the next checks
  // show.
  transport->steps.push_back(ok(Json{{"failed", {{"ledgers.parent_guid", "boom"}}}, {"stillNull", {{"vouchers.party_ledger_guid", 2}}}}));
  run(api.resolveForeignKeys(QStringLiteral("co-1")));
  EXPECT_TRUE(fk.contains(QStringLiteral("[FK][ERROR] resolveForeignKeys: \"ledgers.parent_guid\" failed: boom")));
  EXPECT_TRUE(fk.contains(QStringLiteral("[FK][WARN] vouchers.party_ledger_guid: 2 rows still NULL after resolution")));
}

// An alteration id past the signed 64-bit range is refused, never wrapped into a small or negative one.
TEST_F(IngestApiTest, AlterationIdsPastTheSigned64BitRangeAreRefused) {
  struct Case {
    const char* name;
    Json value;
    std::optional<qint64> read;  // none: refused (maxAlterId then answers 0 and says why)
  };
  // The limit is 2^63 - 1. Reals near it are 1024 apart, so 9223372036854774784 (2^63 - 1024) is
  // the last one below 2^63. The largest signed value turned into a real rounds up to 2^63 itself,
  // so a plain comparison against it would let 2^63 through.
  const Case cases[] = {
      {"the largest signed value", Json(std::numeric_limits<qint64>::max()), std::numeric_limits<qint64>::max()},
      {"one past it", Json(quint64(std::numeric_limits<qint64>::max()) + 1), std::nullopt},
      {"the largest unsigned value", Json(std::numeric_limits<quint64>::max()), std::nullopt},
      {"a real at 2^63", Json(9223372036854775808.0), std::nullopt},
      {"a real just below 2^63", Json(9223372036854774784.0), qint64(9223372036854774784LL)},
      {"the smallest signed value", Json(std::numeric_limits<qint64>::min()), std::numeric_limits<qint64>::min()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vlog::Capture log;
    transport->steps.push_back(ok(Json{{"value", c.value}}));
    EXPECT_EQ(run(api.maxAlterId(QStringLiteral("co-1"), QStringLiteral("vouchers"))), c.read.value_or(0));
    // Counted before the index call below, so only maxAlterId's own line is seen.
    EXPECT_EQ(log.lines().filter(QStringLiteral("past the largest")).size(), c.read ? 0 : 1);

    transport->steps.push_back(ok(Json{{"index", {{"v1", 3}, {"v2", c.value}}}}));
    const auto index =
        run(api.voucherAlterIdsInRange(QStringLiteral("co-1"), QStringLiteral("1"), QStringLiteral("2")));
    if (c.read) {
      EXPECT_EQ(index.value(QStringLiteral("v2")), *c.read);
    } else {
      // The refused value takes the valid "v1" with it: no partial index is returned.
      EXPECT_TRUE(index.isEmpty());
    }
  }
}

TEST(IngestChunking, RandomRowsAgainstASimpleOracle) {
  // A fixed seed gives the same rows on each run, so the round number in a failure is enough to
  // find it again.
  std::mt19937 rng(13);
  for (int round = 0; round < 200; ++round) {
    // Parents interleaved at random, some with many rows, some rows without a parent.
    const int parents = 1 + int(rng() % 12);
    const int n = int(rng() % 1500);
    Json rows = Json::array();
    for (int i = 0; i < n; ++i) {
      const int p = int(rng() % (parents + 1));
      // The extra number p == parents stands for a row without the column; such rows share one
      // group.
      rows.push_back(p == parents ? Json{{"n", i}} : Json{{"ledger_guid", "L" + std::to_string(p)}, {"n", i}});
    }
    const QStringList scope{QStringLiteral("ledger_guid")};
    const auto chunks = IngestApi::chunkForIngest(QStringLiteral("ledger_contacts"), rows);

    // Oracle: groups by first occurrence, filled greedily without splitting.
    std::vector<QString> order;
    std::map<QString, std::vector<std::size_t>> groups;
    for (int i = 0; i < n; ++i) {
      const QString k = IngestApi::scopeText(scope, rows[std::size_t(i)]);
      // The map sorts its keys, so `order` is what remembers which group came first.
      if (!groups.count(k)) order.push_back(k);
      groups[k].push_back(std::size_t(i));
    }
    std::vector<std::vector<std::size_t>> expected;
    std::vector<std::size_t> current;
    for (const QString& k : order) {
      const auto& g = groups[k];
      // 400 + 100 stays in one request, 400 + 101 closes it. The check for empty lets an over-size
      // group go in whole without first pushing an empty request.
      if (!current.empty() && current.size() + g.size() > 500) {
        expected.push_back(current);
        current.clear();
      }
      current.insert(current.end(), g.begin(), g.end());
    }
    // With n = 0 nothing is pushed, so no rows must give no chunks.
    if (!current.empty()) expected.push_back(current);
    // Compares the indices and their order too. Within a chunk they run group by group, so
    // interleaved parents need not give rising numbers.
    ASSERT_EQ(chunks, expected) << "round " << round;
  }
}

}  // namespace ingest_api_test
