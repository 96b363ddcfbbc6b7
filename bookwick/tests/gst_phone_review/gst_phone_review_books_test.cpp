// The phone review end to end over the cloud stand-in: the medium books synced, a year of the portal
// downloaded, the review screen's state over the program's own deps, checked against the server's published
// counts and the desktop review's own run of the year, the planted cases, the books' input tax, the shared
// working papers and the workbook.
#include "gst_recon/gst_books_match_view.h"
#include "screens/gst/gst_books_match_screen.h"
#include "screens/gst/phone/bvp_phone_kit.h"
#include "services/gst/gst_ledger_refresh.h"
#include "services/gst_engine/gst_scraper_service.h"
#include "services/tally/tally_service.h"
#include "standins/gst_engine/gst_engine_standin.h"
#include "standins/tally/tally_standin.h"
#include "utils/app_config.h"
#include "screens/gst/phone/gst_phone_books_match.h"
#include "services/gst/gst_phone_bvp.h"
#include "services/gst/gst_phone_download_plan.h"
#include "services/gst/gst_phone_excel_share.h"
#include "services/gst/gst_phone_service.h"
#include "services/gst/gst_row_decision.h"
#include "services/gst/gst_working_papers.h"
#include "standins/gst_engine/gst_portal_books.h"
#include "tests/gst_screens/gst_books_match_books_fixture.h"
#include "tests/sales_bill/sales_bill_cloud.h"
#include "tests/support/gst_standin_gate.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>

namespace gst_phone_review_books_test {

using namespace sales_bill_cloud;
using gst_engine_standin::PortalBooks;
using gst_recon::GstBucket;

constexpr unsigned kPortalSeed = 61;
// The route expects this value and the test submits it, so the two cannot drift apart.
constexpr char kSmsCode[] = "123456";

const sb::Books& mediumBooks() {
  // Generated once and returned by reference, so the uploads, the portal and the later checks all
  // work on the same vouchers and company GUID.
  static const sb::Books b = sb::generate(61, sb::Size::Medium);
  return b;
}

using EngineGate = gst_books_fixture::Gate;
using PhoneReviewEngineCompany = gst_books_fixture::EngineCompany;

class PhoneReviewCloud : public SalesBillCloud {
 protected:
  PhoneReviewCloud() {
    cloud_standin::wireRoutes(standin, routes, {"gst_phone", "gst_books", "gst_papers"});
    routes.gstPhone->otp = kSmsCode;
    // The holder is looked up when a request comes in, so a company uploaded after this
    // constructor has run is still found.
    routes.workspaces->companyHolder = [this](const std::string& g) { return store->holderOf(g); };
    portal = std::make_shared<const PortalBooks>(gst_engine_standin::makePortalBooks(mediumBooks(), kPortalSeed));
    // Any company other than the sample one gets no portal. The route hands out the same object
    // the test later reads its manifest from, so the planted cases are those of the data
    // downloaded.
    routes.gstPhone->portalOf = [this](const std::string& company) -> std::shared_ptr<const PortalBooks> {
      return company == mediumBooks().company.guid ? portal : nullptr;
    };
  }
  ~PhoneReviewCloud() override {
    // Runs while prefs still exists, since members are destroyed after this body. Removing the key
    // and loading again keeps a Tally address set during the test out of AppConfig for the next
    // one.
    prefs.remove(AppConfig::kTallyUrlKey);
    run(AppConfig::load());
  }

  // The desktop review's own run of the year: the books read from Tally and the cloud, the portal from the
  // local engine's download of the same portal returns, reconciled on the desktop.
  std::vector<gst_recon::GstBvpRow> desktopRun(const sb::Books& books, const QString& fy) {
    // Kept in a local so that it lasts until the method returns, through both the ledger refresh
    // and the review's own run.
    const auto tally = gst_books_fixture::tallyOf(books, prefs);
    GstServerWorkingPapers papers;
    const GstTallySend send = gst_books_fixture::sendToTally;
    EXPECT_TRUE(run(gstRefreshLedgerMetadata(qs(books.company.guid), qs(books.company.name), papers, send)).refusal.isEmpty());
    gst_engine_standin::Config config = gst_standin_gate::standinConfig(dir, "books-secret");
    // Size and seed must match mediumBooks() and kPortalSeed. With another pair the engine would
    // hold a different portal, and its figures could not be compared with the phone's.
    config.booksSize = QStringLiteral("medium");
    config.seed = kPortalSeed;
    gst_engine_standin::GstEngineStandin engine(config);
    EXPECT_TRUE(engine.listen());
    EngineGate gate;
    gate.url = QUrl(engine.baseUrl());
    gate.key = config.secret;
    gst_engine::GstScraperService client(std::make_shared<QtHttpTransport>(), gate);
    const QString engineCompany = QStringLiteral("Sample Books");
    run(client.saveCompany({.authMode = QStringLiteral("portal"), .companyId = engineCompany,
                            .gstin = engine.portal().companyGstin, .password = QStringLiteral("pw"),
                            .username = QStringLiteral("sample")}));
    // Forms and periods are left empty, so the year is the only limit this request sets.
    EXPECT_TRUE(run(client.startDownload({.apiKey = QStringLiteral("solver"), .companyId = engineCompany,
                                          .financialYears = {fy}, .forms = {}, .periods = {}})).started);
    QDeadlineTimer deadline(120000);
    while (run(client.progress(engineCompany)).running && !deadline.hasExpired())
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    const auto sv = std::make_shared<PhoneReviewEngineCompany>(client, Json{{"company_guid", books.company.guid}, {"company_name", books.company.name},
                                                       {"gsttin", json::toStd(engine.portal().companyGstin)}});
    // The review's cloud calls go through the app-wide ApiClient, not a client of their own.
    sv->cloud = makeCallRoute([](QString name, Json params) -> QCoro::Task<Json> {
      co_return co_await ApiClient::instance().rpc(name, params);
    });
    sv->papers = &papers;
    GstBooksMatchScreenState state(sv);
    state.setCompanyId(engineCompany);
    state.setShown(true);
    // The year must be set before boot(), so that the run covers the same year as the phone's.
    state.update([&](GstBooksMatchFields& f) { f.fy = fy; });
    run(state.boot());
    EXPECT_TRUE(state.fields().error.isEmpty()) << state.fields().error.toStdString();
    EXPECT_EQ(state.screenBody(), GstBvpScreenBody::list);
    // Copied out, because the state, engine and papers behind these rows end with this method.
    return state.fields().rows;
  }

  std::shared_ptr<const PortalBooks> portal;
  QTemporaryDir dir;
  MemoryPreferencesStore prefs;
  // Declared after prefs, which it refers to, so it is undone first while prefs still exists.
  ScopedPreferences scopedPrefs{prefs};
};

TEST_F(PhoneReviewCloud, PhoneReviewMatchesBooks) {
  const sb::Books& books = mediumBooks();
  uploadMasters(books);
  uploadVouchers(books);
  const QString co = qs(books.company.guid);
  GstPhoneService service;
  const GstPhoneRegistration reg{portal->companyGstin, QStringLiteral("sahyadri.gst"), QStringLiteral("Maharashtra")};
  ASSERT_EQ(run(service.saveRegistration(co, reg)), "");

  // Download the last year the portal holds.
  const QString fy = portal->financialYears.last();
  const QStringList periods = gst_engine_standin::periodsOf(fy);
  // gstPlanRequest gives the periods first, while start() below takes the years first; the two
  // names keep that swap visible.
  const auto [askPeriods, askYears] = gstPlanRequest(GstPlanPick{{fy, periods}});
  const auto started = run(service.start(co, reg, askYears, askPeriods));
  ASSERT_TRUE(started.ok() && started.job) << started.error.toStdString();
  GstPhoneDownloadStatus status;
  // Neither loop pauses between polls, so the limits count replies, not time: up to 5 for the job
  // to ask for its code, then up to 30 for it to finish.
  for (int i = 0; i < 5 && (!status.job || status.job->state() != QLatin1String("awaiting_otp")); ++i)
    status = run(service.status(co, reg.recipientGstin));
  ASSERT_TRUE(run(service.submitOtp(co, started.job->jobId(), kSmsCode, reg.recipientGstin)).ok());
  for (int i = 0; i < 30 && status.job->active(); ++i) status = run(service.status(co, reg.recipientGstin));
  ASSERT_EQ(status.job->state(), "done");
  // Reports settled ledgers for whichever company is asked about. It has to be in place before
  // load() below for the review to see it.
  routes.gstPhone->ledgersSettled = [](const std::string&, const std::string&) { return true; };

  // The review screen over the program's own deps.
  const GstPhoneDepsPtr deps = GstPhoneDeps::make();
  GstPhoneBooksMatchScreenState state;
  state.open(co, qs(books.company.name), reg.recipientGstin, fy, {fy}, QVariant::fromValue(deps), nullptr, nullptr);
  state.setShown(true);
  run(state.load());
  // What follows reads the reply through the state, so a refusal ends the test here and prints its
  // sentence.
  ASSERT_EQ(state.body(), GstPhoneBooksMatchScreenState::Body::Loaded) << state.refusal().toStdString();
  // A reference into the state and not a copy, so the state must keep this reply through the
  // remarks filed later.
  const GstPhoneBvp& bvp = *state.bvp();
  ASSERT_TRUE(bvp.view);

  // The four group counts: every published row in exactly one line, the server's own published tally.
  qint64 published = 0;
  for (const auto& [name, n] : bvp.published) published += n;
  qint64 onCard = 0;
  std::map<GstBucket, qint64> byBucket;
  // published() is optional: a row without one belongs to no group and is left out of these counts
  // and of the tax sums below.
  for (const auto& r : bvp.rows)
    if (r.published()) ++byBucket[*r.published()];
  for (const auto& l : state.healthLines()) {
    // A line may split its group into count and more, so only the sum can be held against the
    // rows: 30 and 5 must meet 35 rows.
    EXPECT_EQ(l.count + l.more, byBucket[l.bucket]) << gst_recon::wireName(l.bucket).toStdString();
    const auto it = bvp.published.find(gst_recon::wireName(l.bucket));
    if (it != bvp.published.end()) {
      EXPECT_EQ(l.count + l.more, it->second) << gst_recon::wireName(l.bucket).toStdString();
    }
    onCard += l.count + l.more;
  }
  EXPECT_GT(onCard, 0);
  // An empty published map adds up to 0 and leaves no server total to compare with. The check
  // above still requires rows on the card.
  if (published > 0) {
    EXPECT_EQ(onCard, published);
  }
  // The same four groups, counts and amounts as the desktop review's own run of the year.
  {
    const std::vector<gst_recon::GstBvpRow> desktop = desktopRun(books, fy);
    ASSERT_FALSE(desktop.empty());
    std::map<GstBucket, qint64> desktopCount;
    // Each group's books tax and portal tax to the paisa, beside the tiles' rounded figures.
    std::map<GstBucket, std::pair<double, double>> phoneTax, desktopTax;
    for (const auto& r : desktop)
      if (r.published()) {
        ++desktopCount[*r.published()];
        desktopTax[*r.published()].first += r.booksGst;
        desktopTax[*r.published()].second += r.portalTax;
      }
    for (const auto& r : bvp.rows)
      if (r.published()) {
        phoneTax[*r.published()].first += r.booksGst;
        phoneTax[*r.published()].second += r.portalTax;
      }
    const auto phoneTiles = bvpPhoneTiles(bvp.rows, nullptr), desktopTiles = bvpPhoneTiles(desktop, nullptr);
    for (GstBucket b : gst_recon::kAllGstBuckets) {
      // Reading a map by a group it lacks gives 0, so a group that is empty on both sides compares
      // as equal.
      EXPECT_EQ(byBucket[b], desktopCount[b]) << gst_recon::wireName(b).toStdString();
      // The margin is half a paisa. Sums of doubles taken in another order may differ in their
      // last digits, but a real difference of one paisa, 0.01, still fails.
      EXPECT_NEAR(phoneTax[b].first, desktopTax[b].first, 0.005) << gst_recon::wireName(b).toStdString();
      EXPECT_NEAR(phoneTax[b].second, desktopTax[b].second, 0.005) << gst_recon::wireName(b).toStdString();
      // One index serves both lists, so this relies on bvpPhoneTiles giving the groups in the same
      // order for either set of rows.
      for (size_t t = 0; t < phoneTiles.size(); ++t) {
        if (phoneTiles[t].bucket != b) continue;
        EXPECT_EQ(phoneTiles[t].figure, desktopTiles[t].figure) << gst_recon::wireName(b).toStdString();
        EXPECT_EQ(phoneTiles[t].line, desktopTiles[t].line) << gst_recon::wireName(b).toStdString();
      }
    }
  }

  // Each group's list holds its rows, made a page at a time as the list scrolls.
  for (GstBucket b : gst_recon::kAllGstBuckets) {
    state.openGroup(b);
    // Runs 1 and 2 are toggled for the listing and toggled back after it, so each group starts
    // from the same state.
    state.toggleRun(1);
    state.toggleRun(2);
    while (state.showMore()) {
    }
    EXPECT_EQ(int(state.listItems().size()), state.listLength());
    qint64 listed = 0;
    // A divider takes up a place in the list but stands for no row, so it counts towards
    // listLength() and not towards the group.
    for (const auto& it : state.listItems())
      if (!it.divider && bvp.rows[size_t(it.row)].published() == b) ++listed;
    EXPECT_EQ(listed, byBucket[b]);
    state.toggleRun(1);
    state.toggleRun(2);
  }
  state.back();

  // Every planted case of the year in its group.
  int checked = 0;
  for (const auto& c : portal->manifest) {
    if (gst_engine_standin::financialYearOf(c.period) != fy) continue;
    // Gives the group each planted kind must land in. A secondFiling counts as missing in the
    // books, just like notInBooks, and a kind not named here must match. Null passes over notes,
    // bills of entry and unreadable files.
    const char* bucket = c.kind == u"neverFiled"                                   ? "missingInPortal"
                         : c.kind == u"notInBooks" || c.kind == u"secondFiling"     ? "missingInBooks"
                         : c.kind == u"valueDiffers"                                ? "amountDiffers"
                         : c.kind == u"note" || c.kind == u"billOfEntry" || c.kind == u"unreadableFile" ? nullptr
                                                                                                       : "matched";
    if (!bucket) continue;
    // The portal's file for this month cannot be read, so a case planted in it has no group to be
    // held to.
    if (c.period == portal->unreadablePeriod) continue;
    bool found = false;
    for (const auto& r : bvp.rows) {
      // A case without a document number is found by its voucher, and only on a row with no portal
      // invoice. The loop goes on after a hit, so every row with the same number must be in the
      // expected group.
      const bool same = c.docNo.isEmpty() ? r.voucherNumber == c.voucherNumber && r.portalInvoiceNo.isEmpty()
                                          : r.portalInvoiceNo == c.docNo;
      if (!same) continue;
      found = true;
      EXPECT_EQ(gst_recon::wireName(r.bucket()), QString::fromLatin1(bucket)) << c.kind.toStdString();
    }
    EXPECT_TRUE(found) << c.kind.toStdString() << ' ' << c.docNo.toStdString();
    checked += found;
  }
  // Cases can be skipped above, so this makes sure the loop tested something: at least four were
  // found.
  EXPECT_GT(checked, 3);

  // The statement's books side is the books' input tax of the year.
  const int startYear = fy.left(4).toInt();
  // For 2024-25 this gives 20240401 to 20250331. Year, month and day stand in that order at fixed
  // width, so comparing the texts compares the dates.
  const std::string yearFrom = std::to_string(startYear) + "0401", yearTo = std::to_string(startYear + 1) + "0331";
  double inputTax = 0;
  for (const auto& v : books.vouchers) {
    if (v.isCancelled || v.isOptional || v.isDeleted || v.date < yearFrom || v.date > yearTo) continue;
    if (v.kind != sb::VoucherKind::Purchase) continue;
    // Finding "Input " at position 0 picks out the input tax ledgers. Their amounts are in paise
    // and negative on a purchase, so a line of -18000 adds 180.00.
    for (const auto& l : v.ledgerLines)
      if (l.ledgerName.rfind("Input ", 0) == 0) inputTax += double(-l.amount) / 100.0;
  }
  EXPECT_NEAR(bvp.view->statement.books.total, inputTax, 0.01);
  ASSERT_EQ(state.summarySections().size(), 7u);

  // A remark filed on the phone is read by another client of the papers (the desktop's) under the row's key,
  // and its undo files "undone".
  int target = -1;
  // A remark is filed under the row's key, so a row without one cannot be used; the first
  // missingInPortal row that has a key is taken.
  for (size_t i = 0; i < bvp.rows.size() && target < 0; ++i)
    if (bvp.rows[i].published() == GstBucket::missingInPortal && gstRowDecisionKey(bvp.rows[i]).key) target = int(i);
  ASSERT_GE(target, 0);
  // The kind decides the status, here chasing, and the title is what gets stored as the reason.
  const GstRemark remark{QStringLiteral("Supplier has not filed it yet"), GstRemarkKind::withSupplier, {}};
  EXPECT_EQ(run(state.decide({target}, remark)), "");
  // A separate client that shares no memory with the phone's state, so it can see the remark only
  // if it reached the server.
  GstServerWorkingPapers desktop;
  const auto key = gstRowDecisionKey(bvp.rows[size_t(target)]);
  const auto snapshot = run(desktop.load(co, fy));
  ASSERT_TRUE(snapshot.recordOf(key)) << key.key->rowKey.toStdString();
  EXPECT_EQ(snapshot.statusOf(key), GstReviewStatus::chasing);
  EXPECT_EQ(snapshot.recordOf(key)->reason, remark.title);
  ASSERT_TRUE(state.undoOffered());
  // The undo carries the status to return to, pending. It files a second entry and does not erase
  // the first, which is why the history holds two.
  run(state.undo({{{QString(), bvp.rows[size_t(target)], GstReviewStatus::pending}}, fy}));
  const auto history = run(desktop.history(co, fy, key));
  ASSERT_EQ(history.size(), 2u);
  EXPECT_EQ(history.back()["reason"], "undone");
  EXPECT_EQ(run(desktop.load(co, fy)).statusOf(key), GstReviewStatus::pending);

  // Up to 200 rows filed in one batch, read back included, through the stand-in (timed for the record).
  std::vector<int> many;
  // Rows without a key are passed over, and so is the target, whose history was just checked.
  // Fewer than 200 are filed if the year has fewer.
  for (size_t i = 0; i < bvp.rows.size() && many.size() < 200; ++i)
    if (gstRowDecisionKey(bvp.rows[i]).key && int(i) != target) many.push_back(int(i));
  QElapsedTimer filing;
  filing.start();
  // The same call as for the single remark, now with many rows; the explained kind leads to
  // accepted where withSupplier led to chasing.
  EXPECT_EQ(run(state.decide(many, GstRemark{QStringLiteral("Small difference, rounding"), GstRemarkKind::explained, {}})), "");
  std::printf("filing %zu rows with the read-back: %lld ms\n", many.size(), filing.elapsed());
  const auto after = run(desktop.load(co, fy));
  EXPECT_EQ(after.statusOf(gstRowDecisionKey(bvp.rows[size_t(many.front())])), GstReviewStatus::accepted);

  // The workbook's rows are the rows on screen, with the refusal gate passed by the server's own check.
  EXPECT_EQ(gstPhoneExportRefusal(bvp), "");
  const auto exported = gstPhoneExportRows(bvp);
  EXPECT_FALSE(exported.empty());
  // The workbook may leave rows out but must not hold more than the screen does.
  EXPECT_LE(exported.size(), bvp.rows.size());
}

}  // namespace gst_phone_review_books_test
