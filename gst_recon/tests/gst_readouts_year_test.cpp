// The bench's small year end to end: the join with its explanations, the corrections, then every read-out
// on the result, and the view the server would send, written and read back.
#include "bench/gst_readout_inputs.h"
#include "gst_recon/gst_register_summary.h"
#include "services/gst/gst_bvp_logic.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace gst_readouts_year_test {

using namespace gst_recon;
using namespace gst_bench;

TEST(GstReadoutsYear, SmallBenchYearEndToEnd) {
  const Year y = generate(15000, 10000, 20240401u + 15000u);
  const Pipeline p = runPipeline(y);
  EXPECT_EQ(p.consistency, std::nullopt);
  const auto& rows = p.join.rows;
  const auto docs = yearDocs(p);

  qint64 byBucket[4] = {0, 0, 0, 0}, explained = 0;
  for (const auto& r : rows) {
    ++byBucket[int(r.bucket())];
    explained += r.sameBillUnpaired || !r.foundInBooks.isEmpty() || r.settlementNotBill || r.taxNotClaimed > 0;
  }
  EXPECT_GT(explained, 0);  // the join's callback marked rows before the corrections ran

  const auto statement =
      gstReconciliationStatement(stmtBooks(y.books), true, stmtDocs(docs, true), stmtRows(rows), stmtDocs(docs, false));
  ASSERT_FALSE(statement.withheld()) << statement.withheldWhy.toStdString();
  EXPECT_FALSE(statement.headsStated);  // the generated books state no heads
  EXPECT_EQ(statement.nibHeadlineCount + statement.nibOffHeadlineCount + statement.nibUnnamed,
            byBucket[int(GstBucket::missingInBooks)]);
  EXPECT_GT(statement.nibHeadlineCount, 0);
  EXPECT_EQ(statement.differsUnresolved, 0);
  EXPECT_GT(statement.portal.total, statement.addNib.total);
  EXPECT_EQ(statement.difference.total, gstPyRound2(statement.total.total - statement.portalAll.total));
  EXPECT_FALSE(gstStatementReading(statement, gstStatementMoney).isEmpty());

  const auto m = monthInputs(y.books, docs);
  const auto months = gstMonthSummaries(m.booksDocs, m.booksTax, 2024, m.portalDocs, m.portalTax, m.unsynced);
  ASSERT_EQ(months.size(), 12u);
  qint64 portalDocs = 0;
  for (const auto& month : months) portalDocs += month.portalDocs;
  EXPECT_EQ(portalDocs, p.portal.count);  // every document of the year falls in one of its months

  const Json summary = gstSummariseRegister(y.portal);
  EXPECT_EQ(summary["total"]["count"], qint64(y.portal.size()));
  EXPECT_EQ(summary["byDocType"]["INV"]["count"], qint64(y.portal.size()));

  size_t listed = 0;
  for (GstBucket b : kAllGstBuckets) listed += gstSortedForList(rows, b).size();
  EXPECT_EQ(listed, rows.size());
  const auto exported = gstExportRows(rows, [](const GstBvpRow& r) { return gstExportRow(r, QString()); });
  EXPECT_FALSE(exported.empty());

  const auto findings = gstDataQuality(partyRows(rows), pairedNumbers(rows), portalInvoices(y.portal));
  // Typed-over bill numbers pair by other tiers and show as pairs of two different numbers.
  QStringList codes;
  for (const auto& f : findings) codes << f.code + u' ' + f.severity;
  EXPECT_TRUE(codes.contains(QStringLiteral("D16 high"))) << codes.join(u',').toStdString();
  EXPECT_TRUE(std::is_sorted(findings.begin(), findings.end(), [](const auto& a, const auto& b) {
    return dq::rank(a.severity) < dq::rank(b.severity);
  }));

  const auto booksRows = booksMaps(y.books);
  const auto noteRows = gstNoteReconcile(gstBooksNotes(booksRows), portalMaps(y.portal, false));
  EXPECT_TRUE(noteRows.empty());  // the generated year holds no notes on either side
  const auto identity = gstIdentityMap(booksRows, portalMaps(y.portal, true));
  // Some vouchers carry the supplier's other-state GSTIN under the same ledger.
  const bool ledgerWithTwo = std::any_of(identity.begin(), identity.end(), [](const Json& r) {
    return r["kind"] == "one Tally ledger, several GSTINs";
  });
  EXPECT_TRUE(ledgerWithTwo);

  GstBooksMatchView view;
  view.booksCount = qint64(y.books.size());
  view.portalCount = p.portal.count;
  view.skippedNoKey = p.books.noKey;
  view.unsyncedMonths = m.unsyncedList;
  view.months = months;
  view.statement = statement;
  view.booksTaxHeadsWhy = p.join.explained.value_or(QString());
  view.uncomparedByDocType = uncomparedByDocType(docs);
  view.dataQuality = findings;
  view.noteRecon = noteRows;
  view.noteReconTotals = gstNoteTotals(noteRows);
  view.identity = identity;
  view.identityTotals = gstIdentityTotals(identity);
  const QByteArray wire = QByteArray::fromStdString(view.toJson().dump());
  const auto back = GstBooksMatchView::fromJson(Json::parse(wire.toStdString()));
  EXPECT_EQ(back, view);
  EXPECT_EQ(QByteArray::fromStdString(back.toJson().dump()), wire);
}

}  // namespace gst_readouts_year_test
