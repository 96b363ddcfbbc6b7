// End to end over the cloud stand-in with the medium books synced: a registration, a download with a wrong
// code and then the right one, the register it builds and the cross-check over it, against the portal the
// stand-in's documents come from.
#include "screens/gst/phone/gst_phone_download_sheet.h"
#include "screens/gst/phone/gst_phone_register.h"
#include "gst_recon/gst_money.h"
#include "screens/gst/phone/gst_phone_registration_screen.h"
#include "screens/gst/phone/gst_phone_screens.h"
#include "gst_recon/gst_books_match_view.h"
#include "services/gst/gst_cross_check.h"
#include "services/gst/gst_phone_bvp.h"
#include "services/gst/gst_phone_download_plan.h"
#include "services/gst/gst_phone_register_data.h"
#include "services/gst/gst_phone_service.h"
#include "services/gst/gst_register_view.h"
#include "gst_recon/gst_register.h"
#include "standins/gst_engine/gst_portal_books.h"
#include "tests/sales_bill/sales_bill_cloud.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <cmath>
#include <map>

namespace gst_phone_journey_test {

using namespace sales_bill_cloud;
using gst_engine_standin::PortalBooks;

constexpr unsigned kPortalSeed = 61;
// The code the stand-in's portal "sends"; the stand-in takes it as a setting.
constexpr char kSmsCode[] = "123456";

const sb::Books& mediumBooks() {
  static const sb::Books b = sb::generate(61, sb::Size::Medium);
  return b;
}

class PhoneGstCloud : public SalesBillCloud {
 protected:
  PhoneGstCloud() {
    cloud_standin::wireRoutes(standin, routes, {"gst_phone"});
    routes.gstPhone->otp = kSmsCode;
    portal = std::make_shared<const PortalBooks>(gst_engine_standin::makePortalBooks(mediumBooks(), kPortalSeed));
    routes.gstPhone->portalOf = [this](const std::string& company) -> std::shared_ptr<const PortalBooks> {
      return company == mediumBooks().company.guid ? portal : nullptr;
    };
  }
  std::shared_ptr<const PortalBooks> portal;
};

// Runs the event loop until `done` holds; false at the time-out.
bool waitUntil(const std::function<bool()>& done, int ms) {
  QDeadlineTimer until(ms);
  while (!done()) {
    if (until.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

struct Tally {
  qint64 count = 0;
  double tax = 0;
};

TEST_F(PhoneGstCloud, PhoneGstDownloadJourney) {
  const sb::Books& books = mediumBooks();
  uploadMasters(books);
  uploadVouchers(books);
  const QString co = qs(books.company.guid);
  GstPhoneService service;  // the default routing, through the installed cloud client
  const GstPhoneRegistration reg{portal->companyGstin, QStringLiteral("sahyadri.gst"), QStringLiteral("Maharashtra registration")};

  // Add the company's registration; it lists back trimmed and in capitals.
  ASSERT_EQ(run(service.saveRegistration(co, {"  " + reg.recipientGstin.toLower() + " ", " sahyadri.gst ", reg.label})), "");
  const auto listed = run(service.registrations(co));
  ASSERT_EQ(listed.size(), 1);
  EXPECT_EQ(listed[0], reg);

  // Pick every month of the last year the portal holds (the first year's unreadable file is told apart below).
  const QString fy = portal->financialYears.last();
  GstPlanPick pick{{fy, gst_engine_standin::periodsOf(fy)}};
  const auto [periods, years] = gstPlanRequest(pick);
  const auto started = run(service.start(co, reg, years, periods));
  ASSERT_TRUE(started.ok()) << started.error.toStdString();
  ASSERT_TRUE(started.job);
  const QString jobId = started.job->jobId();

  // The code step comes; a wrong code is refused and the job still waits.
  GstPhoneDownloadStatus status;
  for (int i = 0; i < 5 && (!status.job || status.job->state() != QLatin1String("awaiting_otp")); ++i)
    status = run(service.status(co, reg.recipientGstin));
  ASSERT_TRUE(status.job);
  ASSERT_EQ(status.job->state(), "awaiting_otp");
  EXPECT_EQ(status.job->plain(), QString::fromUtf8("Waiting for the code sent to the client’s phone"));
  const auto wrong = run(service.submitOtp(co, jobId, "111111", reg.recipientGstin));
  ASSERT_TRUE(wrong.ok());
  EXPECT_FALSE(wrong.job->error().isEmpty());
  EXPECT_EQ(wrong.job->state(), "awaiting_otp");
  // With no code set, the stand-in accepts none, the empty one included.
  routes.gstPhone->otp.clear();
  const auto unset = run(service.submitOtp(co, jobId, "", reg.recipientGstin));
  ASSERT_TRUE(unset.ok());
  EXPECT_FALSE(unset.job->error().isEmpty());
  EXPECT_EQ(unset.job->state(), "awaiting_otp");
  routes.gstPhone->otp = kSmsCode;
  const auto right = run(service.submitOtp(co, jobId, " " + QString::fromLatin1(kSmsCode) + " ", reg.recipientGstin));
  ASSERT_TRUE(right.ok());
  EXPECT_TRUE(right.job->otpPending());
  EXPECT_EQ(right.job->plain(), QString::fromUtf8("Checking the code…"));

  // The sheet would close at downloading; the row reads done in the end.
  bool sawDownloading = false;
  for (int i = 0; i < 20 && status.job->active(); ++i) {
    status = run(service.status(co, reg.recipientGstin));
    sawDownloading |= status.job->state() == QLatin1String("downloading");
  }
  EXPECT_TRUE(sawDownloading);
  ASSERT_EQ(status.job->state(), "done");
  EXPECT_EQ(status.job->monthsDone(), 12);
  const bool unreadableHere = periods.contains(portal->unreadablePeriod);
  EXPECT_EQ(gstPhoneLastRunNeedsRetry(status), unreadableHere);
  EXPECT_EQ(gstPhoneHeld(status).size(), 12);

  // A start tapped twice (one key) makes one job.
  const int jobsBefore = routes.gstPhone->jobsStarted;
  GstPhoneService oneKey({}, [] { return QStringLiteral("the-same-tap"); });
  const auto first = run(oneKey.start(co, reg, years, {periods.first()}));
  const auto again = run(oneKey.start(co, reg, years, {periods.first()}));
  ASSERT_TRUE(first.ok() && again.ok()) << first.error.toStdString() << again.error.toStdString();
  EXPECT_EQ(first.job->jobId(), again.job->jobId());
  EXPECT_EQ(routes.gstPhone->jobsStarted, jobsBefore + 1);
  EXPECT_TRUE(run(service.cancel(co, first.job->jobId())).ok());

  // The register holds exactly the portal's documents of those months.
  const GstPhoneRegister reg1 = run(gstFetchPhoneRegister(co, fy, reg.recipientGstin));
  ASSERT_TRUE(reg1.usable()) << reg1.message.toStdString();
  Tally want, got;
  for (const Json& d : portal->docs) {
    const QString period = json::textOf(d, "returnPeriod");
    if (!periods.contains(period)) continue;
    if (period == portal->unreadablePeriod && json::textOf(d, "source") == QLatin1String("2A")) continue;
    ++want.count;
    want.tax += d["totalTax"].get<double>();
  }
  for (const auto& d : reg1.documents) {
    ++got.count;
    got.tax += d->totalTax();
  }
  EXPECT_GT(want.count, 0);
  EXPECT_EQ(got.count, want.count);
  EXPECT_NEAR(got.tax, want.tax, 0.005);
  const auto view = gstRegisterView(reg1.documents, GstRegisterQuery{});
  EXPECT_LT(view.totalCount, got.count) << "copies in both statements collapse under both";

  // A year not downloaded reads as not loaded.
  const GstPhoneRegister other = run(gstFetchPhoneRegister(co, "2017-18", reg.recipientGstin));
  EXPECT_TRUE(other.notLoaded);

  // Each planted 2A/2B case lands in its cross-check status.
  const GstCrossCheck x = gstCrossCheck(reg1.documents);
  std::map<QString, QString> statusByKey;
  for (const auto& row : x.rows) statusByKey[row.key] = row.status;
  const std::map<QString, QString> expected{{"only2A", kCrossOnly2A}, {"copies2A2B", kCrossMatched}, {"differs2A2B", kCrossMismatch}};
  int checked = 0;
  for (const auto& planted : portal->manifest) {
    const auto e = expected.find(planted.kind);
    if (e == expected.end() || !periods.contains(planted.period)) continue;
    // The 2A copy of copies2A2B comes a month later: it needs that month downloaded too.
    if (planted.kind == QLatin1String("copies2A2B") &&
        !periods.contains(gst_engine_standin::periodsOf(fy).value(gst_engine_standin::periodsOf(fy).indexOf(planted.period) + 1)))
      continue;
    const QString key = gstCrossCheckKey(planted.supplierGstin, planted.docNo, QStringLiteral("INV"));
    ASSERT_TRUE(statusByKey.count(key)) << planted.kind.toStdString() << " " << key.toStdString();
    EXPECT_EQ(statusByKey[key], e->second) << planted.kind.toStdString();
    ++checked;
  }
  EXPECT_GT(checked, 0);
  EXPECT_GT(x.of(kCrossMatched).count, 0);

  // The server's reconciliation: refused until the ledger set-up is saved, then a record whose books side is
  // the books' input tax of the year.
  const int startYear = fy.left(4).toInt();
  const GstPhoneBvpRequest ask{co, reg.recipientGstin, fy, QString::number(startYear) + "-04-01",
                               QString::number(startYear + 1) + "-03-31"};
  const GstPhoneBvp unsettled = run(gstFetchPhoneBvp(ask));
  EXPECT_TRUE(unsettled.needsLedgerAnswers()) << unsettled.refusalCode.toStdString();
  routes.gstPhone->ledgersSettled = [](const std::string&, const std::string&) { return true; };
  const GstPhoneBvp bvp = run(gstFetchPhoneBvp(ask));
  ASSERT_TRUE(bvp.usable()) << bvp.refusalCode.toStdString() << ": " << bvp.refusal.toStdString();
  ASSERT_TRUE(bvp.view);
  EXPECT_FALSE(bvp.rows.empty());
  ASSERT_TRUE(bvp.selfCheck);
  EXPECT_TRUE(bvp.selfCheck->passed) << bvp.selfCheck->reason.toStdString();
  double inputTax = 0;
  const std::string yearFrom = std::to_string(startYear) + "0401", yearTo = std::to_string(startYear + 1) + "0331";
  for (const auto& v : books.vouchers) {
    if (v.isCancelled || v.isOptional || v.isDeleted || v.date < yearFrom || v.date > yearTo) continue;
    if (v.kind != sb::VoucherKind::Purchase) continue;
    for (const auto& l : v.ledgerLines)
      if (l.ledgerName.rfind("Input ", 0) == 0) inputTax += double(-l.amount) / 100.0;
  }
  EXPECT_GT(inputTax, 0);
  double rowsGst = 0;
  for (const auto& r : bvp.rows) if (r.booksGst > 0) rowsGst += r.booksGst;
  EXPECT_NEAR(bvp.view->statement.books.total, inputTax, 0.01)
      << "withheld: " << bvp.view->statement.withheldWhy.toStdString() << " books " << bvp.view->booksCount
      << " rows gst " << rowsGst << " why " << bvp.view->booksTaxHeadsWhy.toStdString() << " / "
      << bvp.view->booksNoPurchaseWhy.toStdString();
  qint64 publishedRows = 0;
  for (const auto& [bucket, n] : bvp.published) publishedRows += n;
  EXPECT_GT(publishedRows, 0);
  const GstPhoneBvp notHeld = run(gstFetchPhoneBvp({co, reg.recipientGstin, "2017-18", "2017-04-01", "2018-03-31"}));
  EXPECT_TRUE(notHeld.notDownloaded()) << notHeld.refusalCode.toStdString();

  // Another workspace's company is refused, for reads and writes alike.
  const std::string elsewhere = "9e0c3a5e-0000-4000-8000-00000000e15e";
  store->handle("company",
                Json{{"company", {{"company_guid", elsewhere}, {"company_name", "Patil Exports"}, {"user_id", "ravi@patil.in"}}}},
                "ws-9");
  EXPECT_THROW(run(service.registrations(qs(elsewhere))), ApiException);
  EXPECT_EQ(run(service.saveRegistration(qs(elsewhere), reg)), "This company is not in the selected workspace.");
  const GstPhoneRegister refused = run(gstFetchPhoneRegister(qs(elsewhere), fy, reg.recipientGstin));
  EXPECT_EQ(refused.message, "This company is not in the selected workspace.");
}

}  // namespace gst_phone_journey_test

namespace gst_phone_journey_test {

// The same road through the pages' states: the form saves the registration, the home lists it, the sheet
// starts, takes a wrong code and then the right one and closes once the returns are being fetched, and
// the registration's row reads the finished run.
TEST_F(PhoneGstCloud, PhoneGstPagesJourney) {
  const sb::Books& books = mediumBooks();
  uploadMasters(books);
  const QString co = qs(books.company.guid);
  const GstPhoneDepsPtr deps = GstPhoneDeps::make();

  GstPhoneRegistrationFormState form;
  form.setCompanyGuid(co);
  form.setDeps(deps);
  form.open(QVariantMap(), QVariant());
  form.setGstin(portal->companyGstin.toLower() + " ");
  form.setUser("sahyadri.gst");
  bool saved = false;
  QObject::connect(&form, &GstPhoneRegistrationFormState::closeRequested, [&](bool done) { saved = done; });
  run(form.saveNow());
  ASSERT_TRUE(saved) << form.band().toStdString();

  GstPhoneHomeScreenState home;
  home.setCompanyGuid(co);
  home.setDeps(deps);
  home.setShown(true);
  run(home.load());
  ASSERT_EQ(home.registrations().size(), 1);
  const GstPhoneRegistration reg = home.registrations()[0];
  EXPECT_EQ(reg.recipientGstin, portal->companyGstin);
  EXPECT_EQ(gstPhoneRegistrationName(reg), "Maharashtra registration");

  GstPhoneRegistrationScreenState page;
  page.open(co, "Sahyadri Trading & Co.", portal->companyGstin, gstPhoneRegistrationMap(reg), QVariant::fromValue(deps));
  page.setToday([] { return QDate(2026, 4, 1); });
  page.setShown(true);
  run(page.refresh());
  ASSERT_TRUE(page.status());
  EXPECT_EQ(page.rowSubtitle(), "From the GST portal");

  // Two months of the last year, away from the unreadable file.
  const QString fy = portal->financialYears.last();
  QStringList months;
  for (const QString& p : gst_engine_standin::periodsOf(fy))
    if (p != portal->unreadablePeriod && months.size() < 2) months.push_back(p);
  GstPhoneDownloadSheetState sheet;
  bool closed = false;
  QObject::connect(&sheet, &GstPhoneDownloadSheetState::closeRequested, [&] { closed = true; });
  GstPhoneDownloadSheetState::Inputs in;
  in.companyGuid = co;
  in.companyName = "Sahyadri Trading & Co.";
  in.registration = reg;
  in.service = deps->service;
  in.status = *page.status();
  in.pick = GstPlanPick{{fy, months}};
  in.now = QDate(2026, 4, 1);
  sheet.setInputs(in);
  ASSERT_TRUE(sheet.startEnabled());
  routes.gstPhone->stepsPerRead = 1;
  sheet.start();
  ASSERT_TRUE(waitUntil([&] { return sheet.step() == GstPhoneDownloadSheetState::Step::Code; }, 20000));
  sheet.setCode("111111");
  sheet.submitCode();
  ASSERT_TRUE(waitUntil([&] { return !sheet.codeError().isEmpty(); }, 10000));
  EXPECT_EQ(sheet.step(), GstPhoneDownloadSheetState::Step::Code);
  sheet.setCode(QString::fromLatin1(kSmsCode));
  sheet.submitCode();
  ASSERT_TRUE(waitUntil([&] { return closed; }, 20000)) << "the sheet closes once the returns are being fetched";
  EXPECT_EQ(routes.gstPhone->codesTried, 2);

  // The registration's row follows the job to its end.
  ASSERT_TRUE(waitUntil([&] {
    run(page.refresh());
    return page.status() && page.status()->job && !page.status()->job->active();
  }, 20000));
  EXPECT_EQ(page.status()->job->state(), "done");
  EXPECT_EQ(page.rowSubtitle(), "From the GST portal");
  EXPECT_EQ(gstPhoneHeld(*page.status()), months);

  // Every read still under way ends before the cloud does.
  page.stop();
  sheet.close();
  waitUntil([] { return false; }, 1500);
}

}  // namespace gst_phone_journey_test

namespace gst_phone_journey_test {

// The register of a year holding a supplier's credit note, read as the phone reads it: under GSTR-2B the
// summary nets the note off the invoices, equal to the year's documents signed by type; the note itself
// ties to the debit note in the books.
TEST_F(PhoneGstCloud, PurchaseRegisterNetsCreditNotesAgainstTheBooks) {
  const sb::Books& books = mediumBooks();
  uploadMasters(books);
  const QString co = qs(books.company.guid);
  const Json* note = nullptr;
  for (const Json& d : portal->docs)
    if (json::textOf(d, "docType") == QLatin1String("CN") && json::textOf(d, "source") == QLatin1String("2B")) {
      note = &d;
      break;
    }
  ASSERT_NE(note, nullptr) << "the portal files a credit note for a debit note in the books";
  const sb::Voucher* debitNote = nullptr;
  for (const auto& v : books.vouchers)
    if (v.kind == sb::VoucherKind::DebitNote && qs(v.partyGstin) == json::textOf(*note, "supplierGstin") &&
        qs(v.reference.empty() ? v.voucherNumber : v.reference) == json::textOf(*note, "docNo") && !v.isCancelled &&
        !v.isOptional && !v.isDeleted) {
      debitNote = &v;
      break;
    }
  ASSERT_NE(debitNote, nullptr);
  double partyLine = 0;
  for (const auto& l : debitNote->ledgerLines)
    if (l.isPartyLedger) partyLine = std::abs(double(l.amount) / 100.0);
  EXPECT_NEAR((*note)["invoiceValue"].get<double>(), partyLine, 0.005);

  GstPhoneService service;
  const GstPhoneRegistration reg{portal->companyGstin, QStringLiteral("sahyadri.gst"), QStringLiteral("Head office")};
  ASSERT_EQ(run(service.saveRegistration(co, reg)), "");
  const QString fy = json::textOf(*note, "financialYear");
  const auto [periods, years] = gstPlanRequest(GstPlanPick{{fy, gst_engine_standin::periodsOf(fy)}});
  const auto started = run(service.start(co, reg, years, periods));
  ASSERT_TRUE(started.ok() && started.job) << started.error.toStdString();
  GstPhoneDownloadStatus status;
  for (int i = 0; i < 5 && (!status.job || status.job->state() != QLatin1String("awaiting_otp")); ++i)
    status = run(service.status(co, reg.recipientGstin));
  ASSERT_TRUE(run(service.submitOtp(co, started.job->jobId(), kSmsCode, reg.recipientGstin)).ok());
  for (int i = 0; i < 20 && status.job && status.job->active(); ++i) status = run(service.status(co, reg.recipientGstin));
  ASSERT_EQ(status.job->state(), "done");

  double taxable = 0, tax = 0;
  for (const Json& d : portal->docs) {
    if (json::textOf(d, "financialYear") != fy || json::textOf(d, "source") != QLatin1String("2B") ||
        d.value("isSuperseded", false))
      continue;
    const double sign = json::textOf(d, "docType") == QLatin1String("CN") ? -1 : 1;
    taxable += sign * d["taxableValue"].get<double>();
    tax += sign * d["totalTax"].get<double>();
  }
  GstPhoneRegisterScreenState screen;
  screen.open(co, reg.recipientGstin, fy, {}, nullptr);
  screen.start();
  ASSERT_TRUE(waitUntil([&] { return screen.body() == GstPhoneReportPageState::Body::Shown; }, 20000))
      << screen.refusal().toStdString();
  screen.setSource("2B");
  const gst_recon::GstRegisterSummary summary(*screen.view()->summary);
  EXPECT_NEAR(summary.netTaxableValue(), taxable, 0.005);
  EXPECT_NEAR(summary.netTotalTax(), tax, 0.005);
  EXPECT_LT(summary.netTotalTax(), summary.totalTax()) << "the note's tax is taken off, not added";
  EXPECT_EQ(screen.taxableTotal(), QStringLiteral("₹ ") + gst_recon::gstCompact(taxable));
  screen.stop();
}

}  // namespace gst_phone_journey_test

namespace gst_phone_journey_test {

// The month whose GSTR-2A came down unreadable, downloaded again from the phone: the second job fetches it,
// nothing is left to retry, and the register holds that month's documents.
TEST_F(PhoneGstCloud, PhoneRedownloadMendsAFailedMonth) {
  const sb::Books& books = mediumBooks();
  uploadMasters(books);
  const QString co = qs(books.company.guid);
  GstPhoneService service;
  const GstPhoneRegistration reg{portal->companyGstin, QStringLiteral("sahyadri.gst"), QStringLiteral("Head office")};
  ASSERT_EQ(run(service.saveRegistration(co, reg)), "");
  const QString fy = gst_engine_standin::financialYearOf(portal->unreadablePeriod);
  const auto runJob = [&](const QStringList& months) {
    const auto [periods, years] = gstPlanRequest(GstPlanPick{{fy, months}});
    const auto started = run(service.start(co, reg, years, periods));
    EXPECT_TRUE(started.ok() && started.job) << started.error.toStdString();
    GstPhoneDownloadStatus status;
    for (int i = 0; i < 5 && (!status.job || status.job->state() != QLatin1String("awaiting_otp")); ++i)
      status = run(service.status(co, reg.recipientGstin));
    EXPECT_TRUE(run(service.submitOtp(co, started.job->jobId(), kSmsCode, reg.recipientGstin)).ok());
    for (int i = 0; i < 20 && status.job && status.job->active(); ++i) status = run(service.status(co, reg.recipientGstin));
    return status;
  };
  const auto twoA = [&](const GstPhoneRegister& r) {
    qint64 n = 0;
    for (const auto& d : r.documents) n += d->returnPeriod() == portal->unreadablePeriod && d->source() == QLatin1String("2A");
    return n;
  };
  qint64 want = 0;
  for (const Json& d : portal->docs)
    want += json::textOf(d, "returnPeriod") == portal->unreadablePeriod && json::textOf(d, "source") == QLatin1String("2A");
  ASSERT_GT(want, 0) << "the portal holds GSTR-2A documents of that month";

  const GstPhoneDownloadStatus first = runJob(gst_engine_standin::periodsOf(fy));
  ASSERT_TRUE(first.job);
  ASSERT_EQ(first.job->state(), "done");
  EXPECT_TRUE(gstPhoneLastRunNeedsRetry(first)) << "the planted file came down unreadable";
  EXPECT_EQ(twoA(run(gstFetchPhoneRegister(co, fy, reg.recipientGstin))), 0);

  const GstPhoneDownloadStatus again = runJob({portal->unreadablePeriod});
  ASSERT_TRUE(again.job);
  ASSERT_EQ(again.job->state(), "done");
  EXPECT_FALSE(gstPhoneLastRunNeedsRetry(again));
  EXPECT_EQ(twoA(run(gstFetchPhoneRegister(co, fy, reg.recipientGstin))), want);
}

}  // namespace gst_phone_journey_test
