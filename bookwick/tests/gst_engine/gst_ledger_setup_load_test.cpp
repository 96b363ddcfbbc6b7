// The set-up load against a small in-memory server: no snapshot gives nothing, the engine's decisions are
// saved on first sight and the rebuild shows what the server kept.
#include "services/api/api_client.h"
#include "services/gst/gst_ledger_snapshot_store.h"
#include "services/gst/gst_working_papers.h"
#include "tests/support/qt_print.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace gst_ledger_setup_load_test {

using namespace gst_recon;
using testing_support::run;

QString s(const char* t) { return QString::fromUtf8(t); }

// Keeps one company's snapshot and decisions; a person's decision is never replaced by the engine's.
struct PapersServer {
  Json snapshot = nullptr;
  std::map<std::string, Json> decisions;
  int setupReads = 0, saves = 0;
  bool failReads = false;

  CallRoutePtr post() {
    return makeCallRoute([this](QString path, Json body) -> QCoro::Task<Json> {
      if (path == s("/v1/rpc/getGstLedgerSetup")) {
        ++setupReads;
        if (failReads) throw ApiException(500, s("boom"), s("The server failed."));
        Json list = Json::array();
        for (const auto& [guid, d] : decisions) list.push_back(d);
        co_return Json{{"snapshot", snapshot}, {"decisions", list}};
      }
      if (path == s("/v1/gst/saveGstLedgerDecisions")) {
        ++saves;
        Json outcomes = Json::array();
        for (const auto& d : body["decisions"]) {
          const std::string guid = d["ledgerGuid"];
          auto it = decisions.find(guid);
          if (it != decisions.end() && it->second["decidedBy"] == "user" && body["by"] == "engine") {
            outcomes.push_back({{"outcome", "keptUser"}, {"record", it->second}});
            continue;
          }
          Json rec = {{"ledgerGuid", guid},         {"decision", d["decision"]}, {"head", d["head"]},
                      {"decidedBy", body["by"]},   {"basis", d["basis"]},       {"why", d["why"]},
                      {"ledgerNameAtDecision", d["ledgerName"]}, {"revision", 1}};
          decisions[guid] = rec;
          outcomes.push_back({{"outcome", "written"}, {"record", rec}});
        }
        co_return Json{{"outcomes", outcomes}};
      }
      throw ApiException(404, s("not_found"), path);
    });
  }
};

Json ledgerJson(const char* guid, const char* name, const char* parent, const char* tax, const char* duty) {
  return {{"guid", guid}, {"name", name}, {"parentName", parent}, {"taxType", tax}, {"gstDutyHead", duty}};
}

TEST(GstLedgerSetupLoad, GstLedgerSetupCases) {
  PapersServer server;
  GstServerWorkingPapers papers(server.post());

  // Never read from Tally: nothing at all, not an empty set-up.
  EXPECT_FALSE(run(gstLoadLedgerSetup(s("T-1"), papers)));
  EXPECT_EQ(server.saves, 0);

  server.snapshot = {
      {"tallyCompany", "Acme"},
      {"ledgers",
       {ledgerJson("L-c", "Input CGST", "Duties & Taxes", "GST", "CGST"),
        ledgerJson("L-i", "Input IGST", "Duties & Taxes", "GST", "IGST"),
        ledgerJson("L-tds", "TDS payable", "Duties & Taxes", "TDS", ""),
        ledgerJson("L-name", "SGST input", "Duties & Taxes", "", "")}},
      {"groups", {{{"guid", "G"}, {"name", "Duties & Taxes"}, {"parentName", "Primary"}, {"reservedName", "Duties & Taxes"}}}}};
  const auto first = run(gstLoadLedgerSetup(s("T-1"), papers));
  ASSERT_TRUE(first);
  EXPECT_EQ(server.saves, 1);
  EXPECT_EQ(server.decisions.size(), 3u);  // both accepted and the excluded one, by the engine
  EXPECT_EQ(server.decisions["L-c"]["decidedBy"], "engine");
  EXPECT_TRUE(first->toSave.empty());  // the rebuild finds the server holding them
  EXPECT_EQ(first->gate, GstSetupGate::blocked);
  ASSERT_EQ(first->questions.size(), 1u);
  EXPECT_EQ(first->questions[0].ask, GstSetupAsk::nameOnly);
  EXPECT_EQ(first->guidsFor(GstTaxHead::igst), QStringList{s("L-i")});
  EXPECT_EQ(first->settledByApp, 3);

  // A person says the IGST ledger does not count; the engine never saves over it and nothing more is saved.
  const auto answer = run(papers.ledgerDecisions().saveUser(
      s("T-1"), {{s("L-i"), GstLedgerDecisionKind::excluded, GstTaxHead::none, GstHeadBasis::conflict, s("no"), s("Input IGST")}}));
  ASSERT_TRUE(answer[0].written);
  const int reads = server.setupReads;
  const auto second = run(gstLoadLedgerSetup(s("T-1"), papers));
  ASSERT_TRUE(second);
  EXPECT_EQ(server.saves, 2);  // only the person's
  EXPECT_EQ(server.setupReads, reads + 2);  // the snapshot and the decisions, each asked once
  EXPECT_TRUE(second->guidsFor(GstTaxHead::igst).isEmpty());
  EXPECT_EQ(second->settledByUser, 1);

  // A ledger that appeared since is asked about, not settled by itself.
  server.snapshot["ledgers"].push_back(ledgerJson("L-new", "IGST 18%", "Duties & Taxes", "GST", "IGST"));
  const auto third = run(gstLoadLedgerSetup(s("T-1"), papers));
  ASSERT_TRUE(third);
  ASSERT_EQ(third->questions.size(), 2u);
  EXPECT_EQ(third->questions[0].ask, GstSetupAsk::newlyAppeared);
  EXPECT_EQ(server.saves, 2);

  // Any failure on the way gives nothing.
  server.failReads = true;
  EXPECT_FALSE(run(gstLoadLedgerSetup(s("T-1"), papers)));
}

}  // namespace gst_ledger_setup_load_test
