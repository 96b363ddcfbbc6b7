// The working papers against the cloud stand-in's own papers: revisions and their stale refusal as the
// server words it, history, the snapshot untouched by a refused refresh, the engine never over a person,
// a viewer's save and another workspace's company refused.
#include "services/api/api_client.h"
#include "services/gst/gst_ledger_refresh.h"
#include "services/gst/gst_working_papers.h"
#include "standins/cloud/gst_papers_routes.h"
#include "tests/support/qt_print.h"
#include "tests/support/test_support.h"
#include "tests/support/workspace_cloud.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace gst_papers_standin_test {

using namespace gst_recon;
using testing_support::run;

QString s(const char* t) { return QString::fromUtf8(t); }

struct PapersCloud {
  PapersCloud() {
    cloud.book->companyHolder = [](const std::string& guid) -> std::string {
      return guid == "T-1" ? "ws-1" : guid == "T-2" ? "ws-2" : "ws-9";
    };
    book = cloud_standin::registerGstPapersRoutes(cloud.standin, cloud.book);
    select("ws-1");
  }
  void select(const char* ws) { run(cloud.service->selectAccount(cloud.membershipOf(ws))); }
  WorkspaceCloud cloud;
  std::shared_ptr<cloud_standin::GstPapersBook> book;
};

GstReviewDecision decide(const char* key, GstReviewStatus status, const char* note = "") {
  return {GstReviewKeyOutcome{GstReviewKey{s(key)}, {}}, status, s(note), s("Amount mismatch"), s("05-03-2024"),
          s("Acme"), 118, 100};
}

TEST(GstPapersStandin, ReviewRevisionsAndRefusals) {
  PapersCloud pc;
  GstServerWorkingPapers desk, phone;  // two devices, each with its own revisions
  ASSERT_TRUE(run(desk.load(s("T-1"), s("2024-25"))).records().empty());
  auto first = run(desk.saveMany(s("T-1"), {decide("row:v:a", GstReviewStatus::accepted, "checked")}, s("2024-25")));
  ASSERT_TRUE(first[0].filed()) << first[0].reason.toStdString();
  EXPECT_TRUE(first[0].written);
  EXPECT_EQ(first[0].record->revision, 1);
  EXPECT_EQ(first[0].record->decidedBy, s("owner@example.com"));
  EXPECT_EQ(first[0].record->docDateAtDecision, s("20240305"));

  // The same decision again is unchanged; the phone then changes it.
  EXPECT_FALSE(run(desk.saveMany(s("T-1"), {decide("row:v:a", GstReviewStatus::accepted, "checked")}, s("2024-25")))[0].written);
  const auto snap = run(phone.load(s("T-1"), s("2024-25")));
  ASSERT_EQ(snap.records().size(), 1u);
  EXPECT_EQ(snap.statusOf({GstReviewKey{s("row:v:a")}, {}}), GstReviewStatus::accepted);
  EXPECT_EQ(run(phone.saveMany(s("T-1"), {decide("row:v:a", GstReviewStatus::rejected)}, s("2024-25")))[0].record->revision, 2);

  // The desk still holds revision 1: the server's refusal is shown as it came.
  const auto stale = run(desk.saveMany(s("T-1"), {decide("row:v:a", GstReviewStatus::chasing)}, s("2024-25")));
  EXPECT_FALSE(stale[0].filed());
  EXPECT_EQ(stale[0].reason, s("Someone else decided this row since you loaded it (revision 2 on file, you had 1). "
                               "Reload to see it, then decide again."));
  const auto history = run(desk.history(s("T-1"), s("2024-25"), {GstReviewKey{s("row:v:a")}, {}}));
  ASSERT_EQ(history.size(), 2u);
  EXPECT_EQ(history[1]["from_status"], "accepted");
  EXPECT_EQ(history[1]["to_status"], "rejected");

  // Another workspace's company is refused; a viewer's save is refused with the server's sentence.
  try {
    run(desk.load(s("T-9"), s("2024-25")));
    ADD_FAILURE() << "another workspace's company must be refused";
  } catch (const ApiException& e) {
    EXPECT_EQ(e.statusCode(), 403);
  }
  pc.select("ws-2");
  const auto viewer = run(desk.saveMany(s("T-2"), {decide("row:v:b", GstReviewStatus::accepted)}, s("2024-25")));
  EXPECT_FALSE(viewer[0].filed());
  EXPECT_FALSE(viewer[0].reason.isEmpty());
  EXPECT_TRUE(pc.book->byWorkspace["ws-2"]["T-2"].reviews.empty());
}

TEST(GstPapersStandin, LedgerSnapshotAndDecisions) {
  PapersCloud pc;
  GstServerWorkingPapers papers;
  // A refused read from Tally leaves the snapshot as it was.
  auto badTally = [](QString) -> QCoro::Task<QString> { co_return s("<ENVELOPE></ENVELOPE>"); };
  const auto refused = run(gstRefreshLedgerMetadata(s("T-1"), s("Acme"), papers, badTally));
  EXPECT_TRUE(refused.refusal.startsWith(s("Tally returned no LEDGER records")));
  EXPECT_EQ(pc.book->snapshotsReplaced, 0);
  EXPECT_FALSE(run(papers.ledgerSnapshot().read(s("T-1"))));

  const auto put = run(papers.ledgerSnapshot().replace(
      s("T-1"), {{s("L1"), s("Input IGST"), s("Duties & Taxes"), s("GST"), s("IGST"), {}}},
      {{s("G1"), s("Duties & Taxes"), s("Primary"), {}, {}, s("Duties & Taxes")}}, s("Acme")));
  EXPECT_EQ(put.ledgers, 1);
  EXPECT_TRUE(put.error.isEmpty());
  const auto snap = run(papers.ledgerSnapshot().read(s("T-1")));
  ASSERT_TRUE(snap);
  EXPECT_EQ(snap->ledgers[0].gstDutyHead, s("IGST"));
  EXPECT_EQ(snap->groups[0].reservedName, s("Duties & Taxes"));

  // A person's answer stands against the engine's proposal.
  const GstLedgerDecisionInput mine{s("L1"), GstLedgerDecisionKind::excluded, GstTaxHead::none, GstHeadBasis::conflict,
                                    s("Confirmed by you as not GST paid on purchases."), s("Input IGST")};
  EXPECT_TRUE(run(papers.ledgerDecisions().saveUser(s("T-1"), {mine}))[0].written);
  const GstLedgerDecisionInput engine{s("L1"), GstLedgerDecisionKind::accepted, GstTaxHead::igst,
                                      GstHeadBasis::tallyMetadata, s("Tally says IGST."), s("Input IGST")};
  const auto kept = run(papers.ledgerDecisions().saveEngine(s("T-1"), {engine}));
  EXPECT_TRUE(kept[0].keptUser);
  EXPECT_EQ(run(papers.ledgerDecisions().forCompany(s("T-1"))).value(s("L1")).decisionName, s("excluded"));

  // Ledger calls for another workspace's company are refused.
  const auto other = run(papers.ledgerSnapshot().replace(s("T-9"), {}, {}, s("Other")));
  EXPECT_FALSE(other.error.isEmpty());
  EXPECT_EQ(pc.book->byWorkspace.count("ws-9"), 0u);
}

}  // namespace gst_papers_standin_test
