// End to end: the medium books synced and compared as a person reviews them: decisions on rows in a batch,
// in the drawer and from the menu, and an engine case answered in the dialog, all kept across a recheck and
// a screen made again, under the rows' own keys.
#include "gst_books_match_books_fixture.h"
#include "gst_books_match_rows_fixture.h"
#include "services/gst/gst_bvp_logic.h"
#include "services/gst/gst_ledger_refresh.h"
#include "services/gst/gst_row_decision.h"
#include "services/gst/gst_working_papers.h"
#include "services/tally/tally_service.h"
#include "standins/cloud/gst_papers_routes.h"
#include "standins/tally/tally_standin.h"
#include "tests/support/scripted_dialogs.h"
#include "kits/base/message_helper.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <gtest/gtest.h>

namespace gst_books_match_follow_test {

using namespace gst_books_fixture;
using gst_recon::GstBucket;
using gst_recon::GstBvpRow;

int rowOf(const GstBooksMatchScreenState& st, const QString& voucherGuid) {
  const auto& rows = st.fields().rows;
  for (size_t i = 0; i < rows.size(); ++i)
    if (rows[i].voucherGuid == voucherGuid) return int(i);
  return -1;
}

TEST_F(BooksVsPortal, DecisionsFollowRowsAcrossRuns) {
  const sb::Books books = uploadedBooks();
  const QString companyGuid = qs(books.company.guid);
  GstServerWorkingPapers papers;
  ASSERT_TRUE(ledgersFromTally(books, papers).refusal.isEmpty());

  PortalEngine portal(config);
  ASSERT_TRUE(portal.listening);
  gst_engine_standin::GstEngineStandin& engine = portal.engine;
  gst_engine::GstScraperService& client = portal.client;
  const QString engineCompany = portal.company;
  ASSERT_TRUE(portal.download());

  auto services = [&] {
    auto sv = std::make_shared<EngineCompany>(client, Json{{"company_guid", books.company.guid}, {"company_name", books.company.name},
                                                                 {"gsttin", json::toStd(engine.portal().companyGstin)}});
    sv->papers = &papers;
    return sv;
  };
  const QString fy = s("2024-25");
  ScriptedDialogs dialogs;
  auto open = [&] {
    auto st = std::make_unique<GstBooksMatchScreenState>(services());
    st->setCompanyId(engineCompany);
    st->setShown(true);
    st->setDialogs(&dialogs);
    st->update([&](GstBooksMatchFields& f) { f.fy = fy; });
    run(st->boot());
    EXPECT_TRUE(st->fields().error.isEmpty()) << st->fields().error.toStdString();
    return st;
  };
  auto state = open();
  const auto& f = state->fields();
  // From here notices stay until the clock is moved, so the batch reports can be read.
  FakeClock clock;
  clock.setAutoAdvance(false);
  ScopedClock scopedClock(clock);

  // The tabs' open counts, worked out from the books and the planted manifest: on "In books not in 2A" the
  // year's taxed purchases no supplier could file (the party has no GSTIN, or it was planted as never filed);
  // on "Amount mismatch" the planted value differences; on "In 2A not in books" the planted portal-only bills
  // but those the engine explains; on "Matched" every other bill the suppliers filed, once a supplier and number.
  const auto tax = gst_books_fixture::inputTax(books);
  QStringList neverFiled, valueDiffers;
  std::map<GstBucket, int> want;
  for (const auto& c : engine.portal().manifest) {
    if (gst_engine_standin::financialYearOf(c.period) != fy) continue;
    if (c.kind == u"neverFiled") neverFiled << c.voucherNumber;
    if (c.kind == u"valueDiffers") valueDiffers << c.voucherNumber;
  }
  want[GstBucket::amountDiffers] = int(valueDiffers.size());
  std::set<std::string> billKeys;
  for (const auto& v : books.vouchers) {
    if (v.isCancelled || v.isOptional || v.isDeleted || v.kind != sb::VoucherKind::Purchase) continue;
    const bool firstOfItsBill = !v.partyGstin.empty() && billKeys.insert(v.partyGstin + "|" + v.reference).second;
    const QDate d = QDate::fromString(qs(v.date), s("yyyyMMdd"));
    if (d < QDate(2024, 4, 1) || d > QDate(2025, 3, 31)) continue;
    const QString number = qs(v.voucherNumber);
    if ((v.partyGstin.empty() || neverFiled.contains(number)) && tax.at(v.guid) > 0) ++want[GstBucket::missingInPortal];
    if (firstOfItsBill && !neverFiled.contains(number) && !valueDiffers.contains(number)) ++want[GstBucket::matched];
  }
  for (const auto& c : engine.portal().manifest) {
    if (gst_engine_standin::financialYearOf(c.period) != fy || c.kind != u"notInBooks") continue;
    for (const auto& r : f.rows)
      if (r.portalInvoiceNo == c.docNo && !gstRowExplained(r)) ++want[GstBucket::missingInBooks];
  }
  for (GstBucket b : gst_recon::kAllGstBuckets) {
    EXPECT_EQ(state->actionable(b), want[b]) << gstBvpBucketLabel(b).toStdString();
  }

  // The never-filed bills: the whole open tab accepted in one batch. Every row carries its voucher to file
  // against, the bills of parties without a GSTIN too, so every one is filed.
  state->select(GstBucket::missingInPortal);
  const std::vector<int> openRows = state->visibleRows();
  int keyed = 0, neverFiledRow = -1;
  for (int i : openRows) {
    keyed += gstRowDecisionKey(f.rows[size_t(i)]).key.has_value();
    if (neverFiled.contains(f.rows[size_t(i)].voucherNumber)) neverFiledRow = i;
  }
  ASSERT_GT(openRows.size(), 1u);
  EXPECT_EQ(keyed, int(openRows.size()));
  ASSERT_GE(neverFiledRow, 0);
  std::vector<QString> guids{f.rows[size_t(neverFiledRow)].voucherGuid};
  state->selectAllVisible();
  run(state->bulkDecide(GstReviewStatus::accepted));
  EXPECT_EQ(MessageHelper::instance().message(), QString::number(openRows.size()) + s(" rows accepted"));
  EXPECT_TRUE(f.rowNotice.isEmpty()) << f.rowNotice.toStdString();
  // Two matched bills accepted in a batch, and the value difference asked of the supplier.
  state->select(GstBucket::matched);
  for (size_t k = 0; k < 2; ++k) {
    guids.push_back(f.rows[size_t(state->visibleRows()[k])].voucherGuid);
    state->toggleSelect(state->visibleRows()[k]);
  }
  run(state->bulkDecide(GstReviewStatus::accepted));
  EXPECT_EQ(MessageHelper::instance().message(), s("2 rows accepted"));
  state->select(GstBucket::amountDiffers);
  guids.push_back(f.rows[size_t(state->visibleRows()[0])].voucherGuid);
  run(state->decideRow(state->visibleRows()[0], GstReviewStatus::chasing));
  // The never-filed bill noted in the drawer.
  state->select(GstBucket::missingInPortal);
  state->openDrawer(rowOf(*state, guids[0]));
  dialogs.answerDialog = [](const ModalRequest&) { return std::optional<QVariant>(s("Supplier confirmed by phone")); };
  run(state->drawerNote());
  EXPECT_TRUE(f.rowNotice.isEmpty()) << f.rowNotice.toStdString();

  // An engine case answered in the dialog.
  ASSERT_FALSE(f.cases.empty()) << "the medium books hold questions for a person";
  const int pendingBefore = state->pendingDecisions();
  {
    int answerable = -1;
    for (size_t i = 0; i < f.cases.size() && answerable < 0; ++i)
      if (f.cases[i].reviewKey().key) answerable = int(i);
    ASSERT_GE(answerable, 0);
    run(state->answerCase(answerable, GstReviewStatus::accepted));
    EXPECT_TRUE(f.answerError.isEmpty()) << f.answerError.toStdString();
    EXPECT_EQ(state->pendingDecisions(), pendingBefore - 1);
  }
  const int pendingAfter = state->pendingDecisions();

  auto expectKept = [&](const GstBooksMatchScreenState& st, const char* when) {
    const GstReviewStatus want[] = {GstReviewStatus::accepted, GstReviewStatus::accepted, GstReviewStatus::accepted,
                                    GstReviewStatus::chasing};
    for (size_t k = 0; k < 4; ++k) {
      const int i = rowOf(st, guids[k]);
      ASSERT_GE(i, 0) << when;
      EXPECT_EQ(st.rowStatus(st.fields().rows[size_t(i)]), want[k]) << when << ' ' << guids[k].toStdString();
    }
    EXPECT_EQ(st.pendingDecisions(), pendingAfter) << when;
  };
  run(state->match());  // Recheck
  expectKept(*state, "after the recheck");
  state.reset();
  state = open();
  expectKept(*state, "after the state was made again");

  // The noted row's history, newest first, with who and when in IST.
  const int noted = rowOf(*state, guids[0]);
  state->select(GstBucket::missingInPortal);
  state->openDrawer(noted);
  ASSERT_TRUE(gst_rows_fixture::waitUntil([&] { return state->fields().drawerHistory.has_value(); }));
  const auto d = state->drawerView();
  ASSERT_EQ(d.history.size(), 2u);
  EXPECT_TRUE(d.history[0].head.startsWith(s("accepted → accepted  ·  by owner@example.com  ·  "))) << d.history[0].head.toStdString();
  EXPECT_EQ(d.history[0].reason, s("Supplier confirmed by phone"));
  EXPECT_TRUE(d.history[1].head.startsWith(s("not decided → accepted  ·  by owner@example.com  ·  ")));
  for (const auto& h : d.history) EXPECT_TRUE(h.head.endsWith(s(" IST"))) << h.head.toStdString();

  // Another workspace holds none of it, and cannot read this company's.
  const auto& byWorkspace = routes.gstPapers->byWorkspace;
  for (const auto& [workspace, companies] : byWorkspace)
    if (workspace != "ws-1") EXPECT_EQ(companies.count(books.company.guid), 0u) << workspace;
  ASSERT_EQ(byWorkspace.count("ws-1"), 1u);
  EXPECT_GE(byWorkspace.at("ws-1").at(books.company.guid).reviews.size(), 4u);
  routes.workspaces->companyHolder = [](const std::string&) { return std::string("ws-9"); };
  try {
    run(papers.load(companyGuid, fy));
    ADD_FAILURE() << "a company held by another workspace must be refused";
  } catch (const ApiException& e) {
    EXPECT_EQ(e.statusCode(), 403);
  }
  MessageHelper::instance().clear();
}

}  // namespace gst_books_match_follow_test
