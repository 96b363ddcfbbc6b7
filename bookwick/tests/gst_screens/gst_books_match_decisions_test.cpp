// Decisions on books-vs-portal rows against the cloud stand-in's working papers: batches with refusals and
// undo, notes, the drawer's history and keys, and the decisions dialog's answers.
#include "gst_books_match_rows_fixture.h"
#include "services/gst/gst_working_papers.h"
#include "standins/cloud/gst_papers_routes.h"
#include "standins/cloud/ingest/cloud_routes.h"
#include "tests/sales_bill/sales_bill_cloud.h"
#include "tests/support/scripted_dialogs.h"
#include "kits/base/message_helper.h"

#include <gtest/gtest.h>

namespace gst_books_match_decisions_test {

using namespace gst_rows_fixture;
using namespace sales_bill_cloud;
using gst_recon::GstBucket;

const QString kCompany = QStringLiteral("C-rows");

class RowDecisions : public SalesBillCloud {
 protected:
  RowDecisions() {
    // Notices stay until a test moves the clock.
    clock.setAutoAdvance(false);
    cloud_standin::wireRoutes(standin, routes, {"gst_papers"});
    routes.workspaces->companyHolder = [](const std::string& guid) {
      return guid == kCompany.toStdString() ? std::string("ws-1") : std::string("ws-other");
    };
    const auto sv = std::make_shared<GstBooksMatchServices>();
    sv->papers = &papers;
    state = std::make_unique<GstBooksMatchScreenState>(sv);
    state->setShown(true);
    state->setDialogs(&dialogs);
    state->update([](GstBooksMatchFields& f) { f.company = Json{{"company_guid", kCompany.toStdString()}}; });
    MessageHelper::instance().clear();
  }
  ~RowDecisions() override { MessageHelper::instance().clear(); }

  void landRows(std::vector<GstBvpRow> rows) {
    auto review = run(papers.load(kCompany, s("2024-25")));
    land(*state, std::move(rows), std::move(review));
  }
  GstReviewStatus statusOf(int row) const { return state->rowStatus(state->fields().rows[size_t(row)]); }
  QString notice() const { return MessageHelper::instance().message(); }

  FakeClock clock;
  ScopedClock scopedClock{clock};
  GstServerWorkingPapers papers;
  ScriptedDialogs dialogs;
  std::unique_ptr<GstBooksMatchScreenState> state;
};

TEST_F(RowDecisions, BulkDecisionCases) {
  auto refusedRow = booksRow(GstBucket::missingInPortal, "r-refused");
  routes.gstPapers->refusedRowKey = "row:v:r-refused";
  routes.gstPapers->refusedSentence = "This row is held by an open audit.";
  landRows({GstBvpRow(booksRow(GstBucket::missingInPortal, "r-a")), GstBvpRow(keylessRow("Kappa")),
            GstBvpRow(refusedRow), GstBvpRow(keylessRow("Lambda")), GstBvpRow(booksRow(GstBucket::missingInPortal, "r-b"))});
  const auto v = state->visibleRows();
  ASSERT_EQ(v.size(), 5u);
  state->selectAllVisible();
  run(state->bulkDecide(GstReviewStatus::accepted));

  EXPECT_EQ(notice(), s("2 rows accepted"));
  EXPECT_EQ(MessageHelper::instance().action(), s("Undo"));
  ASSERT_FALSE(MessageHelper::instance().queue().isEmpty());
  EXPECT_EQ(MessageHelper::instance().queue().last().shownFor, std::chrono::milliseconds(6000));
  const QString& line = state->fields().rowNotice;
  EXPECT_TRUE(line.startsWith(s("3 of 5 could not be filed — "))) << line.toStdString();
  EXPECT_TRUE(line.contains(s("Kappa K-Kappa; Lambda K-Lambda; Supplier r-refused INV-r-refused"))) << line.toStdString();
  EXPECT_TRUE(line.endsWith(s(". This row carries no Tally voucher and no portal document, so there is nothing stable to "
                              "file a decision against.")))
      << line.toStdString();
  // The three refused rows stay ticked; the two filed ones are filed.
  int refusedRowIndex = -1;
  for (int i : v)
    if (state->fields().rows[size_t(i)].voucherGuid == s("r-refused")) refusedRowIndex = i;
  QSet<int> stay;
  for (int i : v)
    if (state->fields().rows[size_t(i)].voucherGuid.isEmpty() || i == refusedRowIndex) stay.insert(i);
  EXPECT_EQ(state->fields().selected, stay);
  int accepted = 0;
  for (int i : v) accepted += statusOf(i) == GstReviewStatus::accepted;
  EXPECT_EQ(accepted, 2);

  // Undo files the earlier statuses; the filed rows read as undecided again.
  MessageHelper::instance().runAction();
  ASSERT_TRUE(waitUntil([&] { return !state->fields().rowNotice.startsWith(s("3 of")); }));
  for (int i : v) EXPECT_EQ(statusOf(i), GstReviewStatus::pending);
  EXPECT_EQ(state->fields().rowNotice,
            s("1 of 5 could not be filed — Supplier r-refused INV-r-refused. This row is held by an open audit."))
      << "the refused row's undo is refused again, and said";

  // Three keyless rows: nothing is sent and nothing can be undone.
  const int posts = int(standin.requests().size());
  landRows({GstBvpRow(keylessRow("A")), GstBvpRow(keylessRow("B")), GstBvpRow(keylessRow("C"))});
  state->selectAllVisible();
  run(state->bulkDecide(GstReviewStatus::rejected));
  EXPECT_EQ(notice(), s("None of the 3 rows could be filed."));
  EXPECT_TRUE(MessageHelper::instance().action().isEmpty());
  EXPECT_EQ(int(standin.requests().size()), posts + 1) << "only the load of the fresh rows";
}

// A bulk accept over a thousand rows is filed whole, in one request.
TEST_F(RowDecisions, ThousandRowBulkAcceptIsOneRequest) {
  std::vector<GstBvpRow> rows;
  std::vector<std::string> guids;
  for (int i = 0; i < 1000; ++i) guids.push_back("r-" + std::to_string(i));
  for (const auto& g : guids) rows.emplace_back(booksRow(GstBucket::missingInPortal, g.c_str()));
  landRows(std::move(rows));
  state->selectAllVisible();
  ASSERT_EQ(state->fields().selected.size(), 1000);
  standin.clearRequests();
  run(state->bulkDecide(GstReviewStatus::accepted));
  EXPECT_EQ(standin.countFor("/v1/gst/saveGstReviewDecisions"), 1);
  EXPECT_EQ(notice(), s("1000 rows accepted"));
  EXPECT_TRUE(state->fields().rowNotice.isEmpty()) << state->fields().rowNotice.toStdString();
  int accepted = 0;
  for (size_t i = 0; i < state->fields().rows.size(); ++i) accepted += statusOf(int(i)) == GstReviewStatus::accepted;
  EXPECT_EQ(accepted, 1000);
  // What the papers hold now, read again from the stand-in.
  const auto review = run(papers.load(kCompany, s("2024-25")));
  EXPECT_EQ(review.records().size(), 1000u);
}

TEST_F(RowDecisions, SingularsNotesUndoAndGuards) {
  landRows({GstBvpRow(booksRow(GstBucket::matched, "s-1")), GstBvpRow(booksRow(GstBucket::matched, "s-2")),
            GstBvpRow(booksRow(GstBucket::matched, "s-3"))});
  state->select(GstBucket::matched);
  const auto v = state->visibleRows();
  ASSERT_EQ(v.size(), 3u);
  state->toggleSelect(v[0]);
  run(state->bulkDecide(GstReviewStatus::rejected));
  EXPECT_EQ(notice(), s("1 row rejected"));
  EXPECT_TRUE(state->fields().selected.isEmpty());

  // A note on one row keeps its status; its undo files the earlier status with "undone".
  state->toggleSelect(v[0]);
  dialogs.answerDialog = [](const ModalRequest& r) -> std::optional<QVariant> {
    EXPECT_EQ(r.properties.value(QStringLiteral("title")).toString(), s("Note on 1 row"));
    return QVariant(s("  Asked for the copy  "));
  };
  run(state->addBulkNote());
  EXPECT_EQ(notice(), s("note added to 1 row"));
  EXPECT_EQ(statusOf(v[0]), GstReviewStatus::rejected);
  const auto key = gstRowDecisionKey(state->fields().rows[size_t(v[0])]);
  EXPECT_EQ(state->fields().review->recordOf(key)->reason, s("Asked for the copy"));
  MessageHelper::instance().runAction();
  ASSERT_TRUE(waitUntil([&] { return state->fields().review->recordOf(key)->reason == s("undone"); }));
  EXPECT_EQ(statusOf(v[0]), GstReviewStatus::rejected);

  // Selected rows the filter hides are not decided, and leave the selection.
  state->toggleSelect(v[1]);
  state->toggleSelect(v[2]);
  state->setListFilter(std::nullopt, s("s-2"));
  state->update([&](GstBooksMatchFields& f) { f.selected = {v[1], v[2]}; });
  run(state->bulkDecide(GstReviewStatus::chasing));
  EXPECT_EQ(notice(), s("1 row marked as asked"));
  EXPECT_EQ(statusOf(v[1]), GstReviewStatus::chasing);
  EXPECT_EQ(statusOf(v[2]), GstReviewStatus::pending);
  EXPECT_TRUE(state->fields().selected.isEmpty());
  state->clearFilters();

  // A batch while a batch is being saved does nothing at all.
  const int before = int(standin.requests().size());
  MessageHelper::instance().clear();
  state->update([&](GstBooksMatchFields& f) {
    f.selected = {v[2]};
    f.bulkBusy = true;
  });
  run(state->bulkDecide(GstReviewStatus::accepted));
  EXPECT_EQ(int(standin.requests().size()), before);
  EXPECT_FALSE(MessageHelper::instance().showing());
  state->update([](GstBooksMatchFields& f) { f.bulkBusy = false; });

  // Replies after the year was switched do not touch the year now shown.
  state->update([&](GstBooksMatchFields& f) { f.selected = {v[2]}; });
  const auto shownReview = state->fields().review->records().size();
  auto batch = state->bulkDecide(GstReviewStatus::accepted);
  state->update([](GstBooksMatchFields& f) { f.fy = s("2025-26"); });
  run(std::move(batch));
  EXPECT_EQ(state->fields().review->records().size(), shownReview);
  EXPECT_FALSE(state->fields().bulkBusy);
  EXPECT_EQ(run(papers.load(kCompany, s("2024-25"))).statusOf(gstRowDecisionKey(state->fields().rows[size_t(v[2])])),
            GstReviewStatus::accepted)
      << "filed for the year it was asked in";
}

TEST_F(RowDecisions, RefusedUndoIsSaid) {
  landRows({GstBvpRow(booksRow(GstBucket::missingInPortal, "u-1")), GstBvpRow(booksRow(GstBucket::missingInPortal, "u-2"))});
  state->selectAllVisible();
  run(state->bulkDecide(GstReviewStatus::accepted));
  EXPECT_EQ(notice(), s("2 rows accepted"));
  // The store now refuses one of the two: the undo says so rather than clearing the line.
  routes.gstPapers->refusedRowKey = "row:v:u-2";
  routes.gstPapers->refusedSentence = "The year is closed for this row.";
  state->refuseRowDecision(s("earlier line"));
  MessageHelper::instance().runAction();
  ASSERT_TRUE(waitUntil([&] { return state->fields().rowNotice != s("earlier line"); }));
  EXPECT_EQ(state->fields().rowNotice, s("1 of 2 could not be filed — Supplier u-2 INV-u-2. The year is closed for this row."));

  // The store cannot be reached for the undo: its save fails as a refusal of both, said the same way.
  routes.gstPapers->refusedRowKey.clear();
  run(state->bulkDecide(GstReviewStatus::rejected));  // nothing selected any more: does nothing
  state->selectAllVisible();
  run(state->bulkDecide(GstReviewStatus::rejected));
  standin.queueFault(s("saveGstReviewDecisions"), {cloud_standin::Fault::NonJson});
  MessageHelper::instance().runAction();
  ASSERT_TRUE(waitUntil([&] { return state->fields().rowNotice.startsWith(s("2 of 2 could not be filed — ")); }))
      << state->fields().rowNotice.toStdString();

  // The decisions cannot be read again after the undo: it did not go through.
  state->selectAllVisible();
  run(state->bulkDecide(GstReviewStatus::rejected));
  standin.queueFault(s("getGstReviewDecisions"), {cloud_standin::Fault::NonJson});
  MessageHelper::instance().runAction();
  ASSERT_TRUE(waitUntil([&] { return state->fields().rowNotice.startsWith(s("The undo did not go through: ")); }))
      << state->fields().rowNotice.toStdString();

  // A batch whose decisions cannot be read again says it could not confirm.
  state->selectAllVisible();
  standin.queueFault(s("getGstReviewDecisions"), {cloud_standin::Fault::NonJson});
  run(state->bulkDecide(GstReviewStatus::chasing));
  EXPECT_TRUE(state->fields().rowNotice.startsWith(s("The screen could not confirm this batch — reopen the year")));
  EXPECT_FALSE(state->fields().bulkBusy);

  // A single row: a failed load says the decision could not be saved.
  standin.queueFault(s("getGstReviewDecisions"), {cloud_standin::Fault::NonJson});
  run(state->decideRow(0, GstReviewStatus::accepted));
  EXPECT_TRUE(state->fields().rowNotice.startsWith(s("The decision could not be saved on this machine: ")));
}

TEST_F(RowDecisions, MenuFilesItsChoice) {
  landRows({GstBvpRow(booksRow(GstBucket::missingInPortal, "m-1"))});
  run(state->decideRow(0, GstReviewStatus::accepted));
  EXPECT_EQ(statusOf(0), GstReviewStatus::accepted);
  // Dismissed: nothing is filed.
  const int before = int(standin.requests().size());
  dialogs.answerDialog = [](const ModalRequest&) { return std::optional<QVariant>(); };
  run(state->showRowMenuAt(0, QPointF(40, 50)));
  EXPECT_EQ(int(standin.requests().size()), before);
  ASSERT_EQ(dialogs.opened.size(), 1);
  EXPECT_EQ(dialogs.opened[0].properties.value(QStringLiteral("pointX")).toDouble(), 40.0);
  EXPECT_EQ(dialogs.opened[0].properties.value(QStringLiteral("entries")).toList().size(), 4);
  // "Clear the decision" files pending.
  dialogs.answerDialog = [](const ModalRequest&) { return std::optional<QVariant>(s("pending")); };
  run(state->showRowMenuAt(0, QPointF(40, 50)));
  EXPECT_EQ(statusOf(0), GstReviewStatus::pending);
  ASSERT_TRUE(state->fields().review->recordOf(gstRowDecisionKey(state->fields().rows[0])));
}

TEST_F(RowDecisions, DrawerCases) {
  auto noNarration = portalRow("DR-9");
  landRows({GstBvpRow(booksRow(GstBucket::amountDiffers, "d-1")), GstBvpRow(booksRow(GstBucket::amountDiffers, "d-2")),
            GstBvpRow(booksRow(GstBucket::amountDiffers, "d-3")), GstBvpRow(noNarration), GstBvpRow(keylessRow("K"))});
  state->select(GstBucket::amountDiffers);
  const auto v = state->visibleRows();
  ASSERT_EQ(v.size(), 3u);
  state->openDrawer(v[0]);
  ASSERT_TRUE(waitUntil([&] { return state->fields().drawerHistory.has_value(); }));
  auto d = state->drawerView();
  EXPECT_EQ(d.headLine, s("Amount mismatch  ·  row 1 of 3"));
  EXPECT_FALSE(d.previousEnabled);
  EXPECT_TRUE(d.nextEnabled);
  EXPECT_EQ(d.historyState, s("Nothing has been decided about this row yet."));
  EXPECT_TRUE(d.anchorLine.startsWith(s("Filed against the Tally voucher itself")));
  EXPECT_TRUE(state->drawerKey(Qt::Key_J));
  EXPECT_TRUE(state->drawerKey(Qt::Key_Down));
  EXPECT_EQ(state->fields().drawerRow, v[2]);
  d = state->drawerView();
  EXPECT_TRUE(d.previousEnabled);
  EXPECT_FALSE(d.nextEnabled);

  // N on an accepted row files accepted again with the note, then reads the history.
  run(state->drawerDecide(v[2], GstReviewStatus::accepted));
  dialogs.answerDialog = [](const ModalRequest&) { return std::optional<QVariant>(s("Checked the bill copy")); };
  run(state->drawerNote());
  ASSERT_TRUE(state->fields().drawerHistory);
  d = state->drawerView();
  ASSERT_EQ(d.history.size(), 2u);
  EXPECT_TRUE(d.history[0].head.startsWith(s("accepted → accepted  ·  by owner@example.com  ·  "))) << d.history[0].head.toStdString();
  EXPECT_TRUE(d.history[0].head.endsWith(s(" IST")));
  EXPECT_EQ(d.history[0].reason, s("Checked the bill copy"));
  EXPECT_TRUE(d.history[1].head.startsWith(s("not decided → accepted")));
  EXPECT_EQ(statusOf(v[2]), GstReviewStatus::accepted);

  // Taken out of the list by a filter: "no longer in this list", J and K do nothing.
  state->setListFilter(std::nullopt, s("d-1"));
  d = state->drawerView();
  EXPECT_EQ(d.headLine, s("Amount mismatch  ·  no longer in this list"));
  EXPECT_FALSE(d.previousEnabled);
  EXPECT_FALSE(d.nextEnabled);
  EXPECT_TRUE(state->drawerKey(Qt::Key_K));
  EXPECT_EQ(state->fields().drawerRow, v[2]);
  state->clearFilters();

  // History entries: a status that is none, and one taken while the row sat elsewhere.
  state->update([](GstBooksMatchFields& f) {
    f.drawerHistory = std::vector<Json>{
        Json{{"from_status", "pending"}, {"to_status", "escalated"}, {"decided_at", ""}, {"bucket_at_decision", "Matched"}}};
  });
  d = state->drawerView();
  ASSERT_EQ(d.history.size(), 1u);
  EXPECT_EQ(d.history[0].head, s("not decided → escalated (not understood)  ·  time not recorded"));
  EXPECT_EQ(d.history[0].moved, s("Taken when this row was on \"Matched\". It is on \"Amount mismatch\" now."));

  // A missing-in-books row has no narration; a keyless row cannot be decided and A, R do nothing.
  state->select(GstBucket::missingInBooks);
  state->openDrawer(state->visibleRows()[0]);
  EXPECT_EQ(state->drawerView().narration, s("There is no voucher in Tally for this document, so there is no narration."));
  EXPECT_TRUE(state->drawerView().anchorLine.startsWith(s("There is no Tally voucher to file against")));
  state->select(GstBucket::missingInPortal);
  state->openDrawer(state->visibleRows()[0]);
  ASSERT_TRUE(waitUntil([&] { return state->fields().drawerHistory.has_value(); }));
  d = state->drawerView();
  EXPECT_FALSE(d.canDecide);
  EXPECT_TRUE(d.historyError.startsWith(s("This row carries no Tally voucher")));
  EXPECT_TRUE(d.anchorLine.startsWith(s("This row carries nothing stable")));
  const int before = int(standin.requests().size());
  EXPECT_FALSE(state->drawerKey(Qt::Key_A));
  EXPECT_FALSE(state->drawerKey(Qt::Key_R));
  EXPECT_FALSE(state->drawerKey(Qt::Key_N));
  EXPECT_EQ(int(standin.requests().size()), before);
  EXPECT_TRUE(state->drawerKey(Qt::Key_Escape));
  EXPECT_FALSE(state->fields().drawerRow);

  // A history that cannot be read says so: here the company has left the workspace.
  state->select(GstBucket::amountDiffers);
  routes.workspaces->companyHolder = [](const std::string&) { return std::string("ws-other"); };
  state->openDrawer(v[0]);
  ASSERT_TRUE(waitUntil([&] { return !state->fields().drawerHistoryError.isEmpty(); }));
  EXPECT_TRUE(state->fields().drawerHistoryError.startsWith(s("The decision log could not be read: ")))
      << state->fields().drawerHistoryError.toStdString();
}

GstDecisionCase decisionCase(const char* doc, const char* gstin, double books) {
  GstDecisionCase c;
  c.candidateId = s("case-") + s(doc);
  c.kind = GstCaseKind::isThisTheOne;
  c.title = s("Is this the bill?");
  c.portal = {s("Shree Traders"), s(gstin), s(doc), s("2024-06-01"), 1000.0, 180.0};
  c.candidates.push_back({s("vg-") + s(doc), s("Purchase"), s("PV-7"), s("Shree Traders"), s("2024-06-02"), books, {}});
  c.refusal = s("Two readings fit; the engine will not choose.");
  c.amendedFrom = 1200;
  return c;
}

TEST_F(RowDecisions, DecisionsDialogCases) {
  landRows({});
  state->update([](GstBooksMatchFields& f) {
    f.cases = {decisionCase("C-1", "27AAAAA0000A1Z5", 1000.00), decisionCase("C-2", "", 500)};
    f.cases[1].kind = GstCaseKind::confirmThis;
    f.cases[1].candidates.clear();
  });
  EXPECT_EQ(state->pendingDecisions(), 2);
  auto v = state->caseView(0);
  EXPECT_EQ(v.portalLine, s("Shree Traders · 27AAAAA0000A1Z5 · C-1"));
  EXPECT_EQ(v.restated, s("Filed at 1,200.00, later restated to 1,000.00."));
  EXPECT_EQ(v.vouchers, QStringList{s("In your books: Purchase PV-7 · 2024-06-02 · 1,000.00 · Shree Traders")});
  EXPECT_EQ(v.controls.yesLabel, s("Yes — that is the one"));

  // Rejected: No selected and Clear; Clear files pending and takes both away.
  run(state->answerCase(0, GstReviewStatus::rejected));
  v = state->caseView(0);
  EXPECT_TRUE(v.controls.noSelected);
  EXPECT_FALSE(v.controls.yesSelected);
  EXPECT_TRUE(v.controls.showClear);
  EXPECT_EQ(v.controls.answeredBy, s("answered by owner@example.com"));
  EXPECT_EQ(state->pendingDecisions(), 1);
  run(state->answerCase(0, GstReviewStatus::pending));
  v = state->caseView(0);
  EXPECT_FALSE(v.controls.noSelected);
  EXPECT_FALSE(v.controls.showClear);
  EXPECT_EQ(state->pendingDecisions(), 2);

  // Answered at 1,000.00, the candidate now at 1,000.50: the note says the books figure changed.
  run(state->answerCase(0, GstReviewStatus::accepted));
  state->update([](GstBooksMatchFields& f) { f.cases[0].candidates[0].value = 1000.50; });
  EXPECT_EQ(state->caseView(0).controls.staleNote, s("Decided before the books figure changed."));

  // No GSTIN: nothing is sent and the dialog says why.
  const int before = int(standin.requests().size());
  run(state->answerCase(1, GstReviewStatus::accepted));
  EXPECT_EQ(int(standin.requests().size()), before);
  EXPECT_TRUE(state->fields().answerError.startsWith(
      s("This question has nothing stable to file an answer against, so it cannot be answered: The supplier GSTIN is blank")));

  // The store's refusal under the cases and as a notice; a failure the same way with its own sentence.
  routes.gstPapers->refusedRowKey = state->fields().cases[0].reviewKey().key->rowKey.toStdString();
  routes.gstPapers->refusedSentence = "Answers on this bill are closed.";
  run(state->answerCase(0, GstReviewStatus::rejected));
  EXPECT_EQ(state->fields().answerError, s("Answers on this bill are closed."));
  EXPECT_EQ(notice(), s("Answers on this bill are closed."));
  routes.gstPapers->refusedRowKey.clear();
  standin.queueFault(s("getGstReviewDecisions"), {cloud_standin::Fault::NonJson});
  run(state->answerCase(0, GstReviewStatus::rejected));
  EXPECT_EQ(state->fields().answerError, s("Your answer could not be saved. Please try again."));
  EXPECT_EQ(notice(), s("Your answer could not be saved. Please try again."));
}

}  // namespace gst_books_match_decisions_test
