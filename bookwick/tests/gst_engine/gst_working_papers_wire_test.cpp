// The working papers store's wire: what each call sends, how replies and failures come back, and the
// revision cache that gives every save the revision last seen.
#include "services/api/api_client.h"
#include "services/gst/gst_working_papers.h"
#include "tests/support/qt_print.h"
#include "tests/support/queued_route.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>
#include <QRegularExpression>
#include <deque>
#include <nlohmann/json.hpp>

namespace gst_working_papers_wire_test {

using namespace gst_recon;
using testing_support::run;

QString s(const char* t) { return QString::fromUtf8(t); }

using Recorder = queued_route::QueuedRoute;

GstReviewKeyOutcome key(const char* k) { return {GstReviewKey{s(k)}, {}}; }

GstReviewDecision decision(GstReviewKeyOutcome k, GstReviewStatus status = GstReviewStatus::accepted) {
  return {std::move(k), status, s("checked"), s("Amount mismatch"), s("05-03-2024"), s("Acme"), 118, 100};
}

Json recordJson(const char* rowKey, Json revision) {
  Json r = {{"rowKey", rowKey}, {"status", "accepted"}, {"reason", "ok"},     {"decidedBy", "asha@example.in"},
            {"decidedAt", "2024-03-05T18:45:00Z"},     {"bucketAtDecision", "Matched"},
            {"docDateAtDecision", "20240305"},          {"booksValueAtDecision", "118.5"},
            {"portalValueAtDecision", 100},             {"companyGuid", "c-1"}};
  if (!revision.is_null()) r["revision"] = revision;
  return r;
}

TEST(GstWorkingPapersWire, WorkingPapersWireCases) {
  Recorder rec;
  GstServerWorkingPapers store(rec.route());

  // A blank year loads nothing; a save before any load of the year sends no expectedRevision.
  EXPECT_TRUE(run(store.load(s("c-1"), s("  "))).records().empty());
  EXPECT_TRUE(rec.sent.empty());
  EXPECT_FALSE(store.revisionsOf(s("c-1"), s("  ")));
  rec.reply({{"outcomes", {{{"outcome", "written"}, {"record", recordJson("row:v:a", 3)}}}}});
  auto first = run(store.saveMany(s("c-1"), {decision(key("row:v:a"))}, s("2024-25")));
  ASSERT_EQ(rec.sent.size(), 1u);
  EXPECT_EQ(rec.sent[0].path, s("/v1/gst/saveGstReviewDecisions"));
  EXPECT_EQ(rec.sent[0].body.dump(),
            R"({"companyGuid":"c-1","fy":"2024-25","decisions":[{"rowKey":"row:v:a","status":"accepted",)"
            R"("reason":"checked","bucket":"Amount mismatch","docDate":"20240305","supplier":"Acme",)"
            R"("booksValue":118.0,"portalValue":100.0}]})");
  ASSERT_TRUE(first[0].filed());
  EXPECT_TRUE(first[0].written);
  EXPECT_FALSE(store.revisionsOf(s("c-1"), s("2024-25")));  // a save never makes a cache entry

  // After a load: 0 for a row with no record, the loaded revision for one with, then the returned one.
  rec.reply({{"data", {{"records", {recordJson("row:v:b", "7"), recordJson("row:v:c", nullptr), "not a map"}}}}});
  const auto snap = run(store.load(s("c-1"), s("2024-25")));
  EXPECT_EQ(rec.sent.back().path, s("/v1/rpc/getGstReviewDecisions"));
  EXPECT_EQ(rec.sent.back().body.dump(), R"({"companyGuid":"c-1","fy":"2024-25"})");
  ASSERT_EQ(snap.records().size(), 2u);
  EXPECT_EQ(snap.records()[0].revision, 7);
  EXPECT_EQ(snap.records()[1].revision, 1);
  EXPECT_EQ(snap.records()[0].booksValueAtDecision, 118.5);
  EXPECT_EQ(snap.records()[0].decidedAt, s("2024-03-05T18:45:00Z"));

  // Three decisions, the second without a key: two entries go, the outcomes map to the first and third.
  rec.reply({{"outcomes",
              {{{"outcome", "written"}, {"record", recordJson("row:v:new", 1)}},
               {{"outcome", "unchanged"}, {"record", recordJson("row:v:b", 7)}}}}});
  const GstReviewKeyOutcome noKey{std::nullopt, s("The supplier GSTIN is blank on this row.")};
  auto three = run(store.saveMany(s("c-1"), {decision(key("row:v:new")), decision(noKey), decision(key("row:v:b"))},
                                  s("2024-25")));
  const Json& entries = rec.sent.back().body["decisions"];
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0]["expectedRevision"], 0);
  EXPECT_EQ(entries[1]["expectedRevision"], 7);
  ASSERT_EQ(three.size(), 3u);
  EXPECT_TRUE(three[0].written);
  EXPECT_EQ(three[1].reason, s("The supplier GSTIN is blank on this row."));
  EXPECT_FALSE(three[1].filed());
  EXPECT_TRUE(three[2].filed());
  EXPECT_FALSE(three[2].written);  // the server already held it
  EXPECT_EQ(store.revisionsOf(s("c-1"), s("2024-25"))->value(s("row:v:new")), 1);

  // The next save of the row sends the revision the server returned.
  rec.reply({{"outcomes", {{{"outcome", "written"}}, {{"outcome", "bogus"}, {"record", recordJson("x", 2)},
                                                       {"refusal", "Someone else changed this row."}}}}});
  auto odd = run(store.saveMany(s("c-1"), {decision(key("row:v:new")), decision(key("row:v:b"))}, s("2024-25")));
  EXPECT_EQ(rec.sent.back().body["decisions"][0]["expectedRevision"], 1);
  EXPECT_EQ(odd[0].reason, s("The server did not say what happened to this decision. Reload to see it."));
  EXPECT_EQ(odd[1].reason, s("Someone else changed this row."));
  EXPECT_FALSE(odd[1].filed());

  // Refusals: a message as it came for every decision sent; a blank message falls back to the fixed sentence.
  rec.refuse(s("This row was decided on another device (revision 4, you had 1). Reload and decide again."));
  auto stale = run(store.saveMany(s("c-1"), {decision(key("row:v:a")), decision(key("row:v:b"))}, s("2024-25")));
  for (const auto& r : stale)
    EXPECT_EQ(r.reason, s("This row was decided on another device (revision 4, you had 1). Reload and decide again."));
  rec.refuse(s("   "));
  const auto blank = run(store.save(s("Matched"), s("c-1"), s(""), s("2024-25"), key("row:v:a"), 1, 1,
                                    GstReviewStatus::pending, s("Acme")));
  EXPECT_EQ(blank.reason, s("This decision could not be saved — the server did not answer. Nothing was changed. "
                            "Please try again."));
  EXPECT_EQ(rec.sent.back().body["decisions"][0]["status"], "pending");

  // Without a company or a year nothing is sent; a batch with no keyed decision sends nothing either.
  const size_t before = rec.sent.size();
  EXPECT_EQ(run(store.saveMany(s(" "), {decision(key("row:v:a"))}, s("2024-25")))[0].reason,
            s("No company is selected, so there is nothing to file this decision against."));
  EXPECT_EQ(run(store.saveMany(s("c-1"), {decision(key("row:v:a"))}, s("")))[0].reason,
            s("No financial year is selected. A decision belongs to the year whose reconciliation it was made on."));
  EXPECT_EQ(run(store.saveMany(s("c-1"), {decision({std::nullopt, {}})}, s("2024-25")))[0].reason,
            s("This row has no stable identity, so a decision on it could not be found again."));
  EXPECT_TRUE(run(store.history(s("c-1"), s("2024-25"), {std::nullopt, {}})).empty());
  EXPECT_EQ(rec.sent.size(), before);

  // A records field that is no list loads as empty and empties the cache entry.
  rec.reply({{"records", "nope"}});
  EXPECT_TRUE(run(store.load(s("c-1"), s("2024-25"))).records().empty());
  EXPECT_TRUE(store.revisionsOf(s("c-1"), s("2024-25"))->isEmpty());

  // History: the row key goes, the entries come back as maps in order.
  rec.reply({{"history", {{{"from_status", "pending"}, {"to_status", "accepted"}}, 5}}});
  const auto hist = run(store.history(s("c-1"), s("2024-25"), key("row:v:a")));
  EXPECT_EQ(rec.sent.back().path, s("/v1/rpc/getGstReviewHistory"));
  EXPECT_EQ(rec.sent.back().body.dump(), R"({"companyGuid":"c-1","fy":"2024-25","rowKey":"row:v:a"})");
  ASSERT_EQ(hist.size(), 1u);
  EXPECT_EQ(hist[0]["to_status"], "accepted");

  // A read's failure reaches the caller.
  rec.refuse(s("You are not a member of this workspace."));
  EXPECT_THROW(run(store.load(s("c-1"), s("2024-25"))), ApiException);
}

TEST(GstWorkingPapersWire, LedgerSnapshotAndDecisionsWire) {
  Recorder rec;
  GstServerWorkingPapers store(rec.route());

  // Replace: keys in order, fetchedAt in UTC with milliseconds; counts default to what was sent.
  rec.reply(Json::object());
  const auto put = run(store.ledgerSnapshot().replace(
      s("T-1"), {{s("L1"), s("Input CGST"), s("Duties & Taxes"), s("GST"), s("CGST"), {}}},
      {{s("G1"), s("Duties & Taxes"), s("Primary"), {}, {}, s("Duties & Taxes")}, {s("G2"), s("X"), s("Primary"), {}, {}, {}}},
      s("Acme Books")));
  EXPECT_EQ(put.ledgers, 1);
  EXPECT_EQ(put.groups, 2);
  EXPECT_TRUE(put.error.isEmpty());
  const Json& body = rec.sent.back().body;
  EXPECT_EQ(rec.sent.back().path, s("/v1/gst/putGstLedgerSnapshot"));
  std::vector<std::string> keys;
  for (auto it = body.begin(); it != body.end(); ++it) keys.push_back(it.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"companyGuid", "tallyCompany", "fetchedAt", "ledgers", "groups"}));
  EXPECT_TRUE(QRegularExpression(s("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}Z$"))
                  .match(json::toQString(body["fetchedAt"].get<std::string>()))
                  .hasMatch());
  EXPECT_EQ(body["ledgers"].dump(),
            R"([{"guid":"L1","name":"Input CGST","parentName":"Duties & Taxes","taxType":"GST","gstDutyHead":"CGST"}])");
  EXPECT_EQ(body["groups"][0].dump(),
            R"({"guid":"G1","name":"Duties & Taxes","parentName":"Primary","reservedName":"Duties & Taxes"})");
  rec.reply({{"ledgers", 40}, {"groups", "12"}});
  EXPECT_EQ(run(store.ledgerSnapshot().replace(s("T-1"), {}, {}, s("Acme"))).groups, 12);
  rec.refuse(s(""));
  EXPECT_EQ(run(store.ledgerSnapshot().replace(s("T-1"), {}, {}, s("Acme"))).error,
            s("The ledger details could not be saved. The ones already on file were kept. Please try again."));
  EXPECT_EQ(run(store.ledgerSnapshot().replace(s(" "), {}, {}, s("Acme"))).error,
            s("No company is selected, so there is nothing to file these masters against."));

  // Read: ledgers without reserved names, groups without tax fields; no map under snapshot is none.
  rec.reply({{"snapshot",
              {{"tallyCompany", "Acme"},
               {"ledgers", {{{"guid", "L1"}, {"name", "CGST"}, {"reservedName", "ignored"}, {"taxType", nullptr}}}},
               {"groups", {{{"guid", "G1"}, {"name", "Duties & Taxes"}, {"reservedName", "Duties & Taxes"},
                            {"taxType", "GST"}}}}}},
             {"decisions", Json::array()}});
  const auto snap = run(store.ledgerSnapshot().read(s("T-1")));
  ASSERT_TRUE(snap);
  EXPECT_EQ(snap->ledgers[0], (GstTallyMaster{s("L1"), s("CGST"), {}, {}, {}, {}}));
  EXPECT_EQ(snap->groups[0], (GstTallyMaster{s("G1"), s("Duties & Taxes"), {}, {}, {}, s("Duties & Taxes")}));
  EXPECT_EQ(rec.sent.back().path, s("/v1/rpc/getGstLedgerSetup"));
  rec.reply({{"snapshot", nullptr}});
  EXPECT_FALSE(run(store.ledgerSnapshot().read(s("T-1"))));

  // Decisions: read by GUID, the later one winning; saves by author with every outcome kind.
  rec.reply({{"decisions",
              {{{"ledgerGuid", "L1"}, {"decision", "accepted"}, {"head", "cgst"}, {"decidedBy", "engine"}},
               {{"ledgerGuid", "L1"}, {"decision", "excluded"}, {"head", "none"}, {"decidedBy", "user"},
                {"revision", 3.9}}}}});
  const auto got = run(store.ledgerDecisions().forCompany(s("T-1")));
  ASSERT_EQ(got.size(), 1);
  EXPECT_EQ(got.value(s("L1")).text(), s("L1 -> excluded/none by user (rev 3)"));

  const std::vector<GstLedgerDecisionInput> inputs = {
      {s("L1"), GstLedgerDecisionKind::accepted, GstTaxHead::cgst, GstHeadBasis::tallyMetadata, s("w1"), s("CGST")},
      {s("L2"), GstLedgerDecisionKind::excluded, GstTaxHead::none, GstHeadBasis::conflict, s("w2"), s("TDS")},
      {s("L3"), GstLedgerDecisionKind::accepted, GstTaxHead::igst, GstHeadBasis::ledgerName, s("w3"), s("IGST")},
      {s("L4"), GstLedgerDecisionKind::accepted, GstTaxHead::sgst, GstHeadBasis::ledgerName, s("w4"), s("SGST")}};
  const Json r1 = {{"ledgerGuid", "L1"}, {"decision", "accepted"}, {"head", "cgst"}, {"decidedBy", "user"}};
  rec.reply({{"outcomes",
              {{{"outcome", "keptUser"}, {"record", r1}},
               {{"outcome", "written"}, {"record", r1}},
               {{"outcome", "unchanged"}, {"record", r1}}}}});
  const auto saved = run(store.ledgerDecisions().saveEngine(s("T-1"), inputs));
  EXPECT_EQ(rec.sent.back().path, s("/v1/gst/saveGstLedgerDecisions"));
  EXPECT_EQ(rec.sent.back().body["by"], "engine");
  EXPECT_EQ(rec.sent.back().body["decisions"][1].dump(),
            R"({"ledgerGuid":"L2","decision":"excluded","head":"none","basis":"conflict","why":"w2","ledgerName":"TDS"})");
  ASSERT_EQ(saved.size(), 4u);
  EXPECT_TRUE(saved[0].keptUser && !saved[0].written && saved[0].record);
  EXPECT_TRUE(saved[1].written && !saved[1].keptUser);
  EXPECT_TRUE(!saved[2].written && saved[2].record);
  EXPECT_EQ(saved[3].reason, s("The server did not say what happened to this answer."));
  rec.refuse(s(" "));
  EXPECT_EQ(run(store.ledgerDecisions().saveUser(s("T-1"), inputs))[2].reason,
            s("This decision could not be saved — the server did not answer. Nothing was changed. Please try again."));
  EXPECT_EQ(rec.sent.back().body["by"], "user");
  const size_t before = rec.sent.size();
  EXPECT_TRUE(run(store.ledgerDecisions().saveUser(s("T-1"), {})).empty());
  EXPECT_EQ(run(store.ledgerDecisions().saveUser(s(""), inputs))[0].reason,
            s("No company is selected, so there is nothing to file this ledger decision against."));
  EXPECT_TRUE(run(store.ledgerDecisions().forCompany(s(" "))).isEmpty());
  EXPECT_EQ(rec.sent.size(), before);
}

}  // namespace gst_working_papers_wire_test
