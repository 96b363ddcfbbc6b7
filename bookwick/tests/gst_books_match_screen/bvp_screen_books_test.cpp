// End to end: the medium books in the cloud, Tally and engine stand-ins; the screen, opened from the GST
// hub's door, runs the year and its tiles, month bars and statement equal what the books and the planted
// manifest say; the saved workbook holds the summary and the five bucket sheets in order, each with its rows.
#include "gst_recon/gst_money.h"
#include "services/gst/gst_bvp_logic.h"
#include "services/gst/gst_ledger_refresh.h"
#include "services/gst/gst_working_papers.h"
#include "services/tally/tally_service.h"
#include "standins/tally/tally_standin.h"
#include "tests/gst_screens/gst_books_match_books_fixture.h"
#include "tests/support/qt_print.h"
#include "tests/support/scripted_save_dialog.h"
#include "tests/support/test_support.h"
#include "tests/support/xlsx_read.h"
#include "screens/gst/gst_books_match_screen.h"
#include "screens/gst/gst_download_screen.h"
#include "screens/gst/gst_hub_parts.h"
#include "screens/gst/gst_screen_ids.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <gtest/gtest.h>

namespace bvp_screen_books_test {

using namespace gst_recon;
using namespace sales_bill_cloud;
using namespace gst_books_fixture;

QString money(double x) { return s("₹ ") + gstCompact(x); }

TEST_F(BooksVsPortal, BooksVsPortalScreenMatchesBooks) {
  const sb::Books books = uploadedBooks();
  const QString companyGuid = qs(books.company.guid);
  GstServerWorkingPapers papers;
  ASSERT_TRUE(ledgersFromTally(books, papers).refusal.isEmpty());

  PortalEngine portal(config);
  ASSERT_TRUE(portal.listening);
  gst_engine_standin::GstEngineStandin& engine = portal.engine;
  gst_engine::GstScraperService& client = portal.client;
  const QString engineCompany = portal.company;
  // The year under review only: the portal's one unreadable file lies in an earlier year, and while it is held
  // the hub keeps Books vs Portal closed.
  const QString fy = s("2024-25");
  ASSERT_NE(gst_engine_standin::financialYearOf(engine.portal().unreadablePeriod), fy);
  ASSERT_TRUE(portal.download({fy}));

  // The hub over the engine's company: its books-match door names the page and the company it opens.
  GstHubServices hubServices;
  hubServices.client = &client;
  hubServices.dialogCalls = std::make_shared<GstDialogCalls>(client);
  QList<std::pair<QString, QVariantMap>> pages;
  hubServices.openPage = [&](const QString& id, const QVariantMap& props) { pages.append({id, props}); };
  hubServices.notice = [](const QString&) {};
  GstDownloadScreenState hub;
  hub.setServices(hubServices);
  hub.setShown(true);
  run(hub.boot());
  GstHubParts parts;
  parts.setHub(&hub);
  parts.openBooksMatch();
  ASSERT_EQ(pages.size(), 1) << hub.error().toStdString();
  ASSERT_EQ(pages[0].first, ScreenIds::gstBooksMatch);
  const QString openedFor = pages[0].second.value(s("companyId")).toString();
  ASSERT_EQ(openedFor, engineCompany);

  const auto sv = std::make_shared<EngineCompany>(client, Json{{"company_guid", books.company.guid}, {"company_name", books.company.name},
                                                     {"gsttin", json::toStd(engine.portal().companyGstin)}});
  sv->cloud = makeCallRoute([](QString name, Json params) -> QCoro::Task<Json> {
    co_return co_await ApiClient::instance().rpc(name, params);
  });
  sv->papers = &papers;
  GstBooksMatchScreenState state(sv);
  state.setCompanyId(openedFor);
  state.setShown(true);
  state.update([&](GstBooksMatchFields& f) { f.fy = fy; });
  run(state.boot());
  const auto& f = state.fields();
  ASSERT_TRUE(f.error.isEmpty()) << f.error.toStdString();
  ASSERT_EQ(state.screenBody(), GstBvpScreenBody::list);
  QDeadlineTimer itc(30000);
  while (!f.itcYears && f.itcError.isEmpty() && !itc.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);

  // The figures the books and the manifest give.
  const auto tax = inputTax(books);
  std::map<QString, const sb::Voucher*> byNumber;
  for (const auto& v : books.vouchers) byNumber[qs(v.voucherNumber)] = &v;
  double booksInput = 0;
  std::map<QString, double> booksByMonth;
  for (const auto& v : books.vouchers) {
    if (v.isCancelled || v.isOptional || v.isDeleted || v.kind != sb::VoucherKind::Purchase) continue;
    const QDate d = QDate::fromString(qs(v.date), s("yyyyMMdd"));
    if (d < QDate(2024, 4, 1) || d > QDate(2025, 3, 31) || tax.at(v.guid) <= 0) continue;
    booksInput += tax.at(v.guid);
    booksByMonth[d.toString(s("yyyyMM"))] += tax.at(v.guid);
  }
  // Exposed: the input tax claimed on the year's purchases that no supplier filed: the planted never-filed
  // bills, and the bills of parties with no GSTIN, which no supplier can report. Read off the vouchers' duty
  // lines, not the engine's rows.
  double exposed = 0;
  for (const auto& v : books.vouchers) {
    if (v.isCancelled || v.isOptional || v.isDeleted || v.kind != sb::VoucherKind::Purchase || !v.partyGstin.empty()) continue;
    const QDate d = QDate::fromString(qs(v.date), s("yyyyMMdd"));
    if (d >= QDate(2024, 4, 1) && d <= QDate(2025, 3, 31)) exposed += std::max(0.0, tax.at(v.guid));
  }
  for (const auto& c : engine.portal().manifest) {
    if (gst_engine_standin::financialYearOf(c.period) != fy || c.kind != u"neverFiled") continue;
    const auto it = byNumber.find(c.voucherNumber);
    ASSERT_NE(it, byNumber.end()) << c.voucherNumber.toStdString();
    exposed += std::max(0.0, tax.at(it->second->guid));
  }
  // The portal side of every row the engine published: documents the books lack, and filed bills they hold.
  std::set<QString> planted;
  for (const auto& c : engine.portal().manifest)
    if (gst_engine_standin::financialYearOf(c.period) == fy && c.kind == u"notInBooks") planted.insert(c.docNo);
  // The planted documents' tax as the portal states it, once per supplier and number (2A and 2B both list them).
  std::map<QString, double> plantedTax;
  for (const Json& d : engine.portal().docs)
    if (json::textOf(d, "financialYear") == fy && planted.count(json::textOf(d, "docNo")))
      plantedTax.emplace(json::textOf(d, "supplierGstin") + u'|' + json::textOf(d, "docNo"), json::number(d, "totalTax").value_or(0));
  // Each planted document is a bill the books lack, never a second filing of one they hold: the tile counts
  // all of them.
  ASSERT_FALSE(plantedTax.empty()) << "the year has a planted document the books lack";
  for (const auto& r : f.rows) {
    if (r.published() == GstBucket::missingInBooks && plantedTax.count(r.gstin + u'|' + r.portalInvoiceNo)) {
      EXPECT_FALSE(gstRowExplained(r)) << r.portalInvoiceNo.toStdString() << (r.dupFiling ? " reads as a second filing" : "");
    }
  }
  // A bill the books hold, filed again under a new number, is listed for information and kept out of the tile.
  int secondFilings = 0;
  for (const auto& c : engine.portal().manifest) {
    if (gst_engine_standin::financialYearOf(c.period) != fy || c.kind != u"secondFiling") continue;
    ++secondFilings;
    for (const auto& r : f.rows) {
      if (r.portalInvoiceNo != c.docNo || r.gstin != c.supplierGstin) continue;
      EXPECT_EQ(r.published(), GstBucket::missingInBooks) << c.docNo.toStdString();
      EXPECT_TRUE(r.dupFiling && gstRowExplained(r)) << c.docNo.toStdString();
    }
  }
  EXPECT_GT(secondFilings, 0);
  double notInBooks = 0;
  for (const auto& [key, docTax] : plantedTax) notInBooks += docTax;
  // Matched: the filed bills the books hold. Each of the year's portal invoices, one per supplier and number
  // (the 2B copy where both registers list it, the amended value where a supplier amended), that a purchase
  // voucher carries under the same supplier and number, less the bills planted at another value.
  std::map<QString, QString> voucherOfKey;
  for (const auto& v : books.vouchers) {
    if (v.isCancelled || v.isOptional || v.isDeleted || v.kind != sb::VoucherKind::Purchase || v.partyGstin.empty()) continue;
    voucherOfKey.emplace(qs(v.partyGstin) + u'|' + qs(v.reference.empty() ? v.voucherNumber : v.reference), qs(v.voucherNumber));
  }
  // A bill filed under a mistyped number or another state's GSTIN of the same supplier is still one the books
  // hold: the manifest names its voucher.
  std::map<QString, QString> kindOfVoucher;
  for (const auto& c : engine.portal().manifest) {
    if (c.voucherNumber.isEmpty() || c.kind == u"secondFiling" || c.kind == u"note") continue;
    kindOfVoucher[c.voucherNumber] = c.kind;
    if (!c.docNo.isEmpty()) voucherOfKey[c.supplierGstin + u'|' + c.docNo] = c.voucherNumber;
  }
  std::map<QString, double> heldTax;
  for (const Json& d : engine.portal().docs) {
    if (json::textOf(d, "financialYear") != fy || json::textOf(d, "docType") != u"INV") continue;
    if (d.value("isSuperseded", false)) continue;
    const QString key = json::textOf(d, "supplierGstin") + u'|' + json::textOf(d, "docNo");
    const auto held = voucherOfKey.find(key);
    if (held == voucherOfKey.end()) continue;
    const auto kind = kindOfVoucher.find(held->second);
    if (kind != kindOfVoucher.end() && kind->second == u"valueDiffers") continue;
    const double docTax = json::number(d, "totalTax").value_or(0);
    if (json::textOf(d, "source") == u"2B") heldTax[key] = docTax;
    else heldTax.emplace(key, docTax);
  }
  double matched = 0;
  std::map<QString, double> heldByKind;
  for (const auto& [key, docTax] : heldTax) {
    matched += docTax;
    const auto kind = kindOfVoucher.find(voucherOfKey.at(key));
    heldByKind[kind == kindOfVoucher.end() ? s("(unplanted)") : kind->second] += docTax;
  }
  std::map<QString, double> matchedByKind;  // what the engine matched, by planted kind, to read a failure by
  qint64 matchedRows = 0;
  for (const auto& r : f.rows) {
    if (r.published() != GstBucket::matched) continue;
    ++matchedRows;
    EXPECT_FALSE(r.voucherGuid.isEmpty()) << "a matched bill is one the books hold";
    const auto held = voucherOfKey.find(r.gstin + u'|' + r.portalInvoiceNo);
    const auto kind = held == voucherOfKey.end() ? kindOfVoucher.end() : kindOfVoucher.find(held->second);
    matchedByKind[held == voucherOfKey.end() ? s("(no voucher)") : kind == kindOfVoucher.end() ? s("(unplanted)") : kind->second] += r.portalTax;
  }
  std::string readout;
  for (const auto& [kind, sum] : matchedByKind) readout += kind.toStdString() + "=" + std::to_string(sum) + " ";
  readout += "; held: ";
  for (const auto& [kind, sum] : heldByKind) readout += kind.toStdString() + "=" + std::to_string(sum) + " ";
  const auto tiles = state.tiles(false);
  EXPECT_EQ(tiles[0].value, money(exposed));
  EXPECT_EQ(tiles[1].value, money(notInBooks));
  EXPECT_EQ(tiles[3].value, money(matched)) << readout;
  EXPECT_EQ(matchedRows, qint64(heldTax.size())) << readout;
  ASSERT_TRUE(f.itcYears) << f.itcError.toStdString();
  bool hasYear = false;
  for (const auto& y : *f.itcYears) hasYear |= y.financialYear() == fy;
  EXPECT_EQ(tiles[4].value.has_value() || tiles[4].chip.has_value(), hasYear) << tiles[4].foot.toStdString();

  // "Credit as per your books" and each month's books bar.
  state.selectSummary();
  const auto statement = state.statementSection();
  EXPECT_EQ(statement.rows[0].cells[0].text, gstStatementMoney(f.statement->books.shown()));
  EXPECT_NEAR(f.statement->books.shown(), booksInput, 1.0);
  double scale = 0;
  for (const auto& m : f.months) scale = std::max({scale, m.booksTax, m.portalTax});
  const auto monthsView = state.monthSection();
  ASSERT_EQ(monthsView.rows.size(), 12u);
  for (size_t i = 0; i < f.months.size(); ++i) {
    EXPECT_NEAR(f.months[i].booksTax, booksByMonth[f.months[i].yyyymm], 0.05) << f.months[i].yyyymm.toStdString();
    EXPECT_NEAR(monthsView.rows[i].booksFraction, booksByMonth[f.months[i].yyyymm] / scale, 1e-6);
  }

  // The saved workbook: the summary, then the five bucket sheets in order, each with its rows.
  ScriptedSaveDialog dialog;
  QTemporaryDir out;
  const QString path = out.filePath(s("year.xlsx"));
  dialog.answer = [&](const SaveFileRequest&) { return std::optional<QString>(path); };
  run(state.exportExcel());
  QDeadlineTimer saving(60000);
  while (f.exporting && !saving.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  // (This fixture's clock takes notices away at once; the saved notice is checked over a plain state.)
  ASSERT_EQ(dialog.requests.size(), 1);
  QFile saved(path);
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  const auto book = xlsx_read::read(saved.readAll());
  ASSERT_TRUE(book.error.isEmpty()) << book.error.toStdString();
  ASSERT_EQ(book.sheets.size(), 1 + kGstMatchBucketCount);
  EXPECT_EQ(book.sheets[0].name, s("Summary"));
  // Each bucket sheet: a header, then exactly its bucket's rows with their numbers and amounts (in any order).
  const auto rows = state.exportRows();
  auto lineOf = [](const QString& gstin, const QString& voucher, const QString& portalNo, double booksValue,
                   double portalTax, double portalValue) {
    return QStringList{gstin, voucher, portalNo, QString::number(booksValue, 'f', 2), QString::number(portalTax, 'f', 2),
                       QString::number(portalValue, 'f', 2)}.join(u'|');
  };
  auto text = [](const xlsx_read::Sheet& sheet, const QString& ref) {
    const auto* c = sheet.at(ref);
    return c ? c->text : QString();
  };
  auto number = [](const xlsx_read::Sheet& sheet, const QString& ref) {
    const auto* c = sheet.at(ref);
    return c && c->kind == xlsx_read::Cell::Kind::number ? c->number : std::nan("");
  };
  int nonEmptySheets = 0;
  for (int b = 0; b < kGstMatchBucketCount; ++b) {
    const auto bucket = GstMatchBucket(b);
    const auto& sheet = book.sheets[b + 1];
    const QString label = gstMatchBucketLabel(bucket);
    EXPECT_EQ(sheet.name, label);
    QStringList want;
    for (const auto& r : rows)
      if (r.bucket == bucket)
        want << lineOf(r.supplierGstin, r.voucherNumber, r.portalInvoiceNo, r.booksValue, r.portalTax, r.portalValue);
    EXPECT_EQ(sheet.rowCount, want.size() + 1) << label.toStdString();
    EXPECT_EQ(text(sheet, s("A1")), s("Bucket")) << label.toStdString();
    QStringList got;
    for (int r = 2; r <= sheet.rowCount; ++r) {
      const QString n = QString::number(r);
      EXPECT_EQ(text(sheet, u'A' + n), label) << label.toStdString() << " row " << r;
      got << lineOf(text(sheet, u'D' + n), text(sheet, u'H' + n), text(sheet, u'F' + n), number(sheet, u'K' + n),
                    number(sheet, u'M' + n), number(sheet, u'N' + n));
    }
    want.sort();
    got.sort();
    EXPECT_EQ(got, want) << label.toStdString();
    nonEmptySheets += want.isEmpty() ? 0 : 1;
  }
  EXPECT_GE(nonEmptySheets, 3) << "the medium books fill most buckets";
}

}  // namespace bvp_screen_books_test

namespace bvp_itc_standin_test {

using gst_books_fixture::Gate;
using gst_books_fixture::s;

// The engine stand-in asked for each reason a year cannot be compared: the tile says which.
TEST(ItcTileOverTheEngine, EachReasonTheYearCannotBeCompared) {
  const std::pair<const char*, const char*> cases[] = {{"no3b", "GSTR-3B not downloaded"},
                                                       {"partial3b", "0 of 12 months of 3B on file"},
                                                       {"partial2b", "0 of 12 months of 2B on file"},
                                                       {"no2b", "no GSTR-2B for this year"}};
  for (const auto& [reason, foot] : cases) {
    QTemporaryDir dir;
    gst_engine_standin::Config config;
    config.companiesPath = dir.filePath(s("companies.json"));
    config.downloadDir = dir.filePath(s("downloads"));
    config.credPath = dir.filePath(s("sandbox.cred"));
    config.secret = "itc-secret";
    config.itcNotComparable = s(reason);
    gst_engine_standin::GstEngineStandin engine(config);
    ASSERT_TRUE(engine.listen());
    Gate gate;
    gate.url = QUrl(engine.baseUrl());
    gate.key = config.secret;
    gst_engine::GstScraperService client(std::make_shared<QtHttpTransport>(), gate);
    testing_support::run(client.saveCompany({.authMode = s("portal"), .companyId = s("Co"), .gstin = engine.portal().companyGstin,
                                             .password = s("pw"), .username = s("u")}));
    const auto years = testing_support::run(client.itcPosition(s("Co")));
    ASSERT_FALSE(years.empty()) << reason;
    GstBooksMatchScreenState state;
    state.update([&](GstBooksMatchFields& f) {
      f.fy = years.back().financialYear();
      f.itcYears = years;
    });
    const GstBvpTile tile = state.itcTile();
    EXPECT_EQ(tile.foot, s(foot)) << reason;
    ASSERT_TRUE(tile.chip) << reason;
    EXPECT_EQ(tile.chip->label, s("cannot compare"));
    EXPECT_FALSE(tile.value);
  }
}

}  // namespace bvp_itc_standin_test
