// End to end: the medium books synced into the cloud stand-in, the same books in the Tally stand-in (their
// ledger masters read into the working papers) and in the engine stand-in's portal returns; one year's run
// reads the books by the settled duty ledgers' GUIDs and every figure is the books' own.
#include "gst_books_match_books_fixture.h"
#include "gst_recon/gst_matcher.h"
#include "screens/gst/gst_books_match_screen.h"
#include "services/gst/gst_bvp_logic.h"
#include "services/gst/gst_ledger_refresh.h"
#include "services/gst/gst_row_decision.h"
#include "services/gst/gst_working_papers.h"
#include "services/tally/tally_service.h"
#include "standins/cloud/ingest/cloud_routes.h"
#include "standins/gst_engine/gst_engine_standin.h"
#include "standins/tally/tally_standin.h"
#include "tests/sales_bill/sales_bill_cloud.h"
#include "tests/support/qt_print.h"
#include "utils/app_config.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <set>

namespace gst_books_match_books_test {

using namespace gst_recon;
using namespace sales_bill_cloud;
using namespace gst_books_fixture;

// The books the fixture is made of, and the ones the program's own run and journey use.
class BooksVsPortalOfSeed : public BooksVsPortal, public ::testing::WithParamInterface<unsigned> {
 protected:
  BooksVsPortalOfSeed() { config.seed = GetParam(); }
};

TEST_P(BooksVsPortalOfSeed, BooksVsPortalRunMatchesBooks) {
  const sb::Books books = uploadedBooks();
  const QString companyGuid = qs(books.company.guid);

  // The ledgers come from Tally into the working papers.
  GstServerWorkingPapers papers;
  const auto refreshed = ledgersFromTally(books, papers);
  ASSERT_TRUE(refreshed.refusal.isEmpty()) << refreshed.refusal.toStdString();
  ASSERT_TRUE(refreshed.setup);
  ASSERT_EQ(refreshed.setup->gate, GstSetupGate::ready);

  // The portal side: the engine stand-in's returns of the same books.
  PortalEngine portal(config);
  ASSERT_TRUE(portal.listening);
  gst_engine_standin::GstEngineStandin& engine = portal.engine;
  gst_engine::GstScraperService& client = portal.client;
  const QString engineCompany = portal.company;
  ASSERT_TRUE(portal.download());

  std::vector<std::pair<QString, Json>> calls;
  const auto sv = std::make_shared<EngineCompany>(client, Json{{"company_guid", books.company.guid}, {"company_name", books.company.name},
                                                                   {"gsttin", json::toStd(engine.portal().companyGstin)}});
  sv->cloud = makeCallRoute([&](QString name, Json params) -> QCoro::Task<Json> {
    calls.emplace_back(name, params);
    co_return co_await ApiClient::instance().rpc(name, params);
  });
  sv->papers = &papers;
  GstBooksMatchScreenState state(sv);
  state.setCompanyId(engineCompany);
  state.setShown(true);
  const QString fy = s("2024-25");
  ASSERT_TRUE(engine.portal().financialYears.contains(fy));
  state.update([&](GstBooksMatchFields& f) { f.fy = fy; });
  run(state.boot());
  const auto& f = state.fields();
  ASSERT_TRUE(f.error.isEmpty()) << f.error.toStdString();

  // The books were read by the settled duty ledgers, head by head.
  QStringList duty;
  for (const auto& l : books.ledgers)
    if (!l.gstDutyHead.empty()) duty << qs(l.guid);
  duty.sort();
  ASSERT_FALSE(calls.empty());
  const Json& first = calls.front().second;
  EXPECT_EQ(calls.front().first, s("getGstBooksUniverse"));
  EXPECT_EQ(first["taxBasis"], "guids");
  QStringList sent;
  for (const char* head : {"cgstGuids", "sgstGuids", "igstGuids"})
    for (const auto& g : first[head]) sent << json::toQString(g.get<std::string>());
  sent.sort();
  EXPECT_EQ(sent, duty);

  // The year's purchases, journals and payments, each row's books tax its voucher's.
  const auto tax = inputTax(books);
  std::map<std::string, const sb::Voucher*> byGuid;
  qint64 want = 0;
  double booksInput = 0;
  for (const auto& v : books.vouchers) {
    byGuid[v.guid] = &v;
    if (v.isCancelled || v.isOptional || v.isDeleted) continue;
    const QDate d = QDate::fromString(qs(v.date), s("yyyyMMdd"));
    if (d < QDate(2024, 4, 1) || d > QDate(2025, 3, 31)) continue;
    if (v.kind == sb::VoucherKind::Purchase || v.kind == sb::VoucherKind::Journal || v.kind == sb::VoucherKind::Payment) {
      ++want;
      if (v.kind == sb::VoucherKind::Purchase && tax.at(v.guid) > 0) booksInput += tax.at(v.guid);
    }
  }
  EXPECT_EQ(f.booksCount, want);
  int checked = 0;
  for (const auto& r : f.rows) {
    if (r.voucherGuid.isEmpty() || r.booksGst < 0) continue;
    const auto it = tax.find(r.voucherGuid.toStdString());
    ASSERT_NE(it, tax.end()) << r.voucherGuid.toStdString();
    EXPECT_NEAR(r.booksGst, it->second, 0.005) << r.voucherNumber.toStdString();
    ++checked;
  }
  EXPECT_GT(checked, 100);

  // Every planted case of the year where the engine puts it.
  for (const auto& c : engine.portal().manifest) {
    if (gst_engine_standin::financialYearOf(c.period) != fy) continue;
    const char* bucket = c.kind == u"neverFiled"     ? "missingInPortal"
                         : c.kind == u"notInBooks" || c.kind == u"secondFiling" ? "missingInBooks"
                         : c.kind == u"valueDiffers" ? "amountDiffers"
                         : c.kind == u"note" || c.kind == u"billOfEntry" || c.kind == u"unreadableFile" ? nullptr
                                                                                                       : "matched";
    if (!bucket) continue;
    bool found = false;
    for (const auto& r : f.rows) {
      const bool same = c.docNo.isEmpty() ? r.voucherNumber == c.voucherNumber && r.portalInvoiceNo.isEmpty()
                                          : r.portalInvoiceNo == c.docNo;
      if (!same) continue;
      found = true;
      EXPECT_EQ(textForm(r.bucket()), s("GstBucket.") + s(bucket)) << c.kind.toStdString() << ' ' << c.docNo.toStdString();
    }
    EXPECT_TRUE(found) << c.kind.toStdString() << ' ' << c.docNo.toStdString() << ' ' << c.voucherNumber.toStdString();
  }

  // The statement's books line and the months' books tax are the input tax the books hold.
  ASSERT_TRUE(f.statement);
  EXPECT_FALSE(f.statement->withheld()) << f.statement->withheldWhy.toStdString();
  EXPECT_NEAR(f.statement->books.shown(), booksInput, 1.0);
  double months = 0;
  for (const auto& m : f.months) months += m.booksTax;
  EXPECT_NEAR(months, booksInput, 0.05);
  EXPECT_TRUE(f.selfCheckPassed);
  // The statement closes to the paisa, and each line is the books' or the portal's own figure: the credit
  // the books claim on bills no supplier reported (every bill whose party has no GSTIN, and the bills never
  // filed) comes off the books line, and the portal line is the year's invoices as filed.
  {
    const auto& st = *f.statement;
    std::set<QString> neverFiled;
    for (const auto& c : engine.portal().manifest)
      if (c.kind == u"neverFiled" && gst_engine_standin::financialYearOf(c.period) == fy) neverFiled.insert(c.voucherNumber);
    double unreported = 0;
    qint64 withoutGstin = 0;
    for (const auto& v : books.vouchers) {
      if (v.isCancelled || v.isOptional || v.isDeleted || v.kind != sb::VoucherKind::Purchase) continue;
      const QDate d = QDate::fromString(qs(v.date), s("yyyyMMdd"));
      if (d < QDate(2024, 4, 1) || d > QDate(2025, 3, 31)) continue;
      if (v.partyGstin.empty() && tax.at(v.guid) != 0) ++withoutGstin;
      if (v.partyGstin.empty() || neverFiled.count(qs(v.voucherNumber))) unreported += tax.at(v.guid);
    }
    ASSERT_GT(withoutGstin, 0) << "the books must hold bills whose party has no GSTIN";
    std::map<QString, Json> invoices;  // by supplier and number, the 2B copy where there is one
    for (const auto& d : engine.portal().docs) {
      if (d.value("financialYear", "") != fy.toStdString() || d.value("docType", "") != "INV") continue;
      if (d.value("isSuperseded", false) || d.value("reverseCharge", false)) continue;
      const QString key = normalizeDocKey(qs(d.value("supplierGstin", "")), qs(d.value("docNo", "")));
      if (!invoices.count(key) || d.value("source", "") == "2B") invoices[key] = d;
    }
    GstHeads portal;
    for (const auto& [key, d] : invoices) {
      portal.igst += d["igst"].get<double>();
      portal.cgst += d["cgst"].get<double>();
      portal.sgst += d["sgst"].get<double>();
    }
    EXPECT_NEAR(st.books.shown(), booksInput, 0.005);
    EXPECT_NEAR(st.lessNrg.shown(), unreported, 0.005);
    ASSERT_TRUE(st.portal.heads);
    EXPECT_NEAR(st.portal.heads->igst, portal.igst, 0.005);
    EXPECT_NEAR(st.portal.heads->cgst, portal.cgst, 0.005);
    EXPECT_NEAR(st.portal.heads->sgst, portal.sgst, 0.005);
    EXPECT_EQ(st.nibUnnamed, 0);
    EXPECT_EQ(st.differsUnresolved, 0);
    ASSERT_TRUE(st.difference.heads);
    EXPECT_EQ(*st.difference.heads, GstHeads{}) << st.difference.heads->igst << ' ' << st.difference.heads->cgst << ' '
                                                << st.difference.heads->sgst;
    EXPECT_EQ(st.difference.total, 0.0);
    EXPECT_EQ(gstStatementStatus(&st), s("statement closes to ₹ 0.00"));
  }

  // A ledger only its name calls IGST blocks the next run; answered, the run lands again.
  auto snapshot = run(papers.ledgerSnapshot().read(companyGuid));
  ASSERT_TRUE(snapshot);
  snapshot->ledgers.push_back({s("L-new-igst"), s("IGST on imports"), s("Duties & Taxes"), {}, {}, {}});
  ASSERT_TRUE(run(papers.ledgerSnapshot().replace(companyGuid, snapshot->ledgers, snapshot->groups, qs(books.company.name))).error.isEmpty());
  run(state.match());
  EXPECT_TRUE(f.error.startsWith(s("This company has 1 GST ledger nobody has settled yet."))) << f.error.toStdString();
  const auto answered = run(papers.ledgerDecisions().saveUser(
      companyGuid, {{s("L-new-igst"), GstLedgerDecisionKind::accepted, GstTaxHead::igst, GstHeadBasis::conflict,
                     s("Confirmed by you as GST paid on purchases."), s("IGST on imports")}}));
  ASSERT_TRUE(answered[0].written);
  run(state.match());
  EXPECT_TRUE(f.error.isEmpty()) << f.error.toStdString();
  EXPECT_TRUE(f.selfCheckPassed);

  // A decision filed on a row is loaded again under its row key.
  ASSERT_FALSE(f.rows.empty());
  const GstBvpRow row = f.rows.front();
  const auto filed = run(papers.save(s("Matched"), companyGuid, row.portalDate, fy, gstRowDecisionKey(row), row.booksValue,
                                     row.portalValue, GstReviewStatus::accepted, row.supplier));
  ASSERT_TRUE(filed.filed()) << filed.reason.toStdString();
  run(state.match());
  ASSERT_TRUE(f.review);
  EXPECT_EQ(state.rowStatus(row), GstReviewStatus::accepted);

  // A company of another workspace is refused.
  try {
    run(papers.load(s("some-other-company"), fy));
  } catch (const ApiException& e) {
    EXPECT_EQ(e.statusCode(), 403);
  }
  store->handle("company", Json{{"company", {{"company_guid", "5a00d9bb-4dee-48fa-8581-ff4052f9a59e"}, {"company_name", "Elsewhere"}, {"user_id", "ravi@patil.in"}}}},
                "ws-9");
  try {
    run(papers.load(s("5a00d9bb-4dee-48fa-8581-ff4052f9a59e"), fy));
    ADD_FAILURE() << "another workspace's company must be refused";
  } catch (const ApiException& e) {
    EXPECT_EQ(e.statusCode(), 403);
  }
}

INSTANTIATE_TEST_SUITE_P(SampleBooks, BooksVsPortalOfSeed, ::testing::Values(1u, 61u),
                         [](const auto& info) { return "seed" + std::to_string(info.param); });

}  // namespace gst_books_match_books_test
