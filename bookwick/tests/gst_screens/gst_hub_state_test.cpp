// The GST hub's state against the engine stand-in through the real client: the boot and its pages, the
// refresh that drops another company's replies, the header's company actions and settings, the picker and
// the download road. The boot with no engine folder runs the real launcher.
#include "gst_hub_fixture.h"
#include "services/gst_engine/gst_engine_launcher.h"
#include "services/gst_engine/gst_engine_sentences.h"
#include "utils/app_config.h"
#include "widgets/gst_hub_settings.h"

#include <QDir>
#include <QSignalSpy>
#include <QFile>
#include <QTcpServer>

namespace gst_hub_test {

using gst_engine_standin::Fault;

const QString kFy = QStringLiteral("2024-25");
// A year whose GSTR-2B holds documents, and one of its months.
const QString kDocsFy = QStringLiteral("2023-24");
const QString kDocsMonth = QStringLiteral("062023");

// ---- boot --------------------------------------------------------------------------------------------------

TEST_F(HubOnStandin, TheBootShowsTheFirstCompanyWithItsFactsRead) {
  addPortalCompany(QStringLiteral("Acme Traders"));
  addPortalCompany(QStringLiteral("Beta Stores"));
  downloadOne(QStringLiteral("Acme Traders"), kDocsFy, QString(), QStringLiteral("GSTR2B"));
  standin->clearRequests();
  EXPECT_EQ(hub.page(), GstDownloadScreenState::Page::Booting);
  run(hub.boot());
  EXPECT_EQ(hub.page(), GstDownloadScreenState::Page::Company);
  EXPECT_EQ(hub.companyId(), QStringLiteral("Acme Traders"));
  EXPECT_TRUE(hub.showsSwitcher());
  ASSERT_TRUE(hub.summary().has_value());
  EXPECT_GT(hub.summary()->count(), 0);
  EXPECT_TRUE(hub.registerYears().contains(kDocsFy));
  EXPECT_TRUE(hub.years().has_value());
  EXPECT_TRUE(hub.suppliers().has_value());
  EXPECT_FALSE(hub.monthStats().empty());
  EXPECT_FALSE(hub.itcYears().empty());
  // Read on the clock, shown as local time.
  EXPECT_EQ(hub.readAtText(), QStringLiteral("read ") + gstHubClock(clock.nowUtc().toLocalTime()));
  EXPECT_EQ(routes(), QStringList({"/companies", "/returns/years", "/returns/progress", "/register",
                                   "/register/suppliers", "/register/months", "/itc/position"}));
  EXPECT_EQ(hub.error(), QString());
  EXPECT_TRUE(dialogs.opened.isEmpty());
}

TEST_F(HubOnStandin, NoCompanyGivesTheAddPageWithTheHeader) {
  run(hub.boot());
  EXPECT_EQ(hub.page(), GstDownloadScreenState::Page::NoCompany);
  EXPECT_EQ(hub.centeredTitle(), QStringLiteral("Add your GST company"));
  EXPECT_EQ(hub.centeredText(),
            QStringLiteral("Enter your GST portal sign-in once. After that, downloading is a single tap."));
  EXPECT_EQ(hub.centeredButton(), QStringLiteral("Add company"));
  EXPECT_FALSE(hub.hasCompany());
  EXPECT_FALSE(hub.selectedId().has_value());
}

TEST_F(HubOnStandin, AListThatCannotBeReadAtBootSaysSoAndLeavesTheFlags) {
  standin->queueFault(QStringLiteral("/companies"), Fault{Fault::OkFalse, 200, QStringLiteral("Disk full")});
  run(hub.boot());
  EXPECT_FALSE(hub.booting());
  EXPECT_TRUE(hub.engineUp());
  EXPECT_EQ(hub.page(), GstDownloadScreenState::Page::NoCompany);
  EXPECT_EQ(hub.error(), gst_engine::gstUserMessage(
                             std::make_exception_ptr(gst_engine::GstEngineException(QStringLiteral("Disk full"))),
                             QStringLiteral("load your GST companies")));
}

TEST_F(HubOnStandin, AStartFailureShowsTheEngineDownPageWithTheStartErrorNotTheLog) {
  gate.startError = QStringLiteral("Port 3000 is held by another program (svchost.exe).");
  run(hub.boot());
  EXPECT_EQ(hub.page(), GstDownloadScreenState::Page::EngineDown);
  EXPECT_EQ(hub.centeredTitle(), QStringLiteral("Another program is in the way of GST"));
  EXPECT_EQ(hub.centeredText(), gst_engine::gstEngineStartSentence(*gate.startError));
  EXPECT_EQ(hub.centeredDetail(), *gate.startError);
  EXPECT_FALSE(hub.centeredDetail().contains(QStringLiteral("hunter2")));
  EXPECT_EQ(hub.centeredButton(), QStringLiteral("Try again"));
  EXPECT_TRUE(standin->requests().isEmpty());

  // Try again once the engine starts: the boot runs again and finds the company.
  gate.startError.reset();
  addPortalCompany(QStringLiteral("Acme"));
  run(hub.boot());
  EXPECT_EQ(hub.page(), GstDownloadScreenState::Page::Company);
  EXPECT_EQ(hub.engineError(), QString());
}

// The real launcher, as `make run` lays the engine out: no folder first, then the folder.
TEST(GstHubLauncher, NoEngineFolderGivesTheEngineDownPageAndTryAgainBootsAgain) {
  MemorySecureStore store;
  ScopedSecureStore scoped(store);
  QTemporaryDir tmp;
  QTcpServer probe;
  probe.listen(QHostAddress::LocalHost, 0);
  const quint16 port = probe.serverPort();
  probe.close();
  gst_engine::GstEngineLauncher::Options o;
  o.port = port;
  o.executableDir = tmp.filePath(QStringLiteral("app"));
  o.appSupportRoot = [&] { return tmp.filePath(QStringLiteral("support")); };
  gst_engine::GstEngineLauncher launcher(o);
  gst_engine::GstScraperService client(std::make_shared<QtHttpTransport>(), launcher);
  GstHubServices services;
  services.client = &client;
  GstDownloadScreenState hub;
  hub.setServices(services);
  hub.setShown(true);

  run(hub.boot());
  EXPECT_EQ(hub.page(), GstDownloadScreenState::Page::EngineDown);
  EXPECT_EQ(hub.centeredTitle(), QStringLiteral("GST component did not start"));
  EXPECT_EQ(hub.centeredDetail(), launcher.lastError().trimmed());
  EXPECT_TRUE(hub.centeredDetail().contains(QStringLiteral("gst_engine")));

  const QString engine = tmp.filePath(QStringLiteral("app/gst_engine"));
  const auto write = [](const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  };
  write(engine + QStringLiteral("/server.js"), "// the engine\n");
  write(engine + QStringLiteral("/node_modules/puppeteer/package.json"), "{}\n");
  write(engine + QStringLiteral("/chrome/chrome/win64-1/chrome-win64/chrome.exe"), "");
  write(engine + QStringLiteral("/node.exe"), "#!/bin/sh\nexec '" VELMORA_GST_ENGINE_STANDIN "'\n");
  QFile::setPermissions(engine + QStringLiteral("/node.exe"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

  run(hub.boot());
  EXPECT_EQ(hub.page(), GstDownloadScreenState::Page::NoCompany);
  EXPECT_TRUE(hub.engineUp());
  hub.setShown(false);
  run(launcher.stop());
}

// ---- refresh -----------------------------------------------------------------------------------------------

TEST_F(HubOnStandin, ALateReplyForACompanyNoLongerSelectedIsDropped) {
  addPortalCompany(QStringLiteral("Acme"));
  addPortalCompany(QStringLiteral("Beta"));
  downloadOne(QStringLiteral("Acme"), kDocsFy, QString(), QStringLiteral("GSTR2B"));
  run(hub.boot());
  ASSERT_EQ(hub.companyId(), QStringLiteral("Acme"));
  ASSERT_GT(hub.summary()->count(), 0);

  // Acme's register read is slow; Beta is chosen while it is on the way.
  standin->queueFault(QStringLiteral("/register"), Fault{Fault::Slow, 200, {}, 900});
  const int before = requestsTo("/register");
  bool acmeDone = false;
  [](GstDownloadScreenState& h, bool& done) -> QCoro::Task<void> {
    auto refreshing = h.refreshForCompany(true);
    co_await std::move(refreshing);
    done = true;
  }(hub, acmeDone);
  ASSERT_TRUE(waitUntil([&] { return requestsTo("/register") > before; }));
  run(hub.switchCompanyFlow(QStringLiteral("Beta")));
  EXPECT_EQ(hub.companyId(), QStringLiteral("Beta"));
  ASSERT_TRUE(hub.summary().has_value());
  EXPECT_EQ(hub.summary()->count(), 0);
  ASSERT_TRUE(waitUntil([&] { return acmeDone; }));
  // Acme's figures never show under Beta's name.
  EXPECT_EQ(hub.summary()->count(), 0);
  EXPECT_TRUE(hub.registerYears().isEmpty());
}

// A screen that goes while its years read is out: the late answer ends the refresh and reads nothing more
// for the screen.
TEST_F(HubOnStandin, AScreenGoneWithItsYearsReadOutAsksNothingMore) {
  addPortalCompany(QStringLiteral("Acme"));
  auto going = std::make_unique<GstDownloadScreenState>();
  going->setServices(services);
  going->setDialogs(&dialogs);
  going->setShown(true);
  run(going->boot());
  ASSERT_EQ(going->companyId(), QStringLiteral("Acme"));
  standin->queueFault(QStringLiteral("/returns/years"), Fault{Fault::Slow, 200, {}, 300});
  const int years = requestsTo("/returns/years");
  const int polls = requestsTo("/returns/progress");
  bool ended = false;
  [](GstDownloadScreenState& h, bool& done) -> QCoro::Task<void> {
    auto refreshing = h.refreshForCompany(true);
    co_await std::move(refreshing);
    done = true;
  }(*going, ended);
  ASSERT_TRUE(waitUntil([&] { return requestsTo("/returns/years") > years; }));
  going.reset();
  ASSERT_TRUE(waitUntil([&] { return ended; }));
  EXPECT_EQ(requestsTo("/returns/progress"), polls);
}

TEST_F(HubOnStandin, AFailedForcedRegisterReadKeepsTheReadTimeAndSummaryAndTheOtherReadsRun) {
  addPortalCompany(QStringLiteral("Acme"));
  downloadOne(QStringLiteral("Acme"), kDocsFy, kDocsMonth, QStringLiteral("GSTR2B"));
  run(hub.boot());
  const auto readAt = hub.readAt();
  const qint64 count = hub.summary()->count();
  clock.advance(std::chrono::minutes(5));
  standin->queueFault(QStringLiteral("/register"), Fault{Fault::OkFalse, 500, QStringLiteral("Index busy")});
  const int months = requestsTo("/register/months"), itc = requestsTo("/itc/position");
  run(hub.recheckFlow());
  EXPECT_EQ(hub.readAt(), readAt);
  EXPECT_EQ(hub.summary()->count(), count);
  EXPECT_EQ(requestsTo("/register/months"), months + 1);
  EXPECT_EQ(requestsTo("/itc/position"), itc + 1);
  EXPECT_EQ(hub.error(), QString());
  EXPECT_FALSE(hub.rechecking());
}

TEST_F(HubOnStandin, ARefreshThatFailsSaysSoAndKeepsTheFacts) {
  addPortalCompany(QStringLiteral("Acme"));
  run(hub.boot());
  standin->queueFault(QStringLiteral("/returns/years"), Fault{Fault::OkFalse, 200, QStringLiteral("Company folder locked")});
  run(hub.recheckFlow());
  EXPECT_EQ(hub.error(), gst_engine::gstUserMessage(std::make_exception_ptr(gst_engine::GstEngineException(
                                                        QStringLiteral("Company folder locked"))),
                                                    QStringLiteral("load this company’s GST data")));
  EXPECT_TRUE(hub.summary().has_value());
}

// ---- header ------------------------------------------------------------------------------------------------

TEST_F(HubOnStandin, TheOneTimeCodeChipFollowsTheSessionAndAPortalCompanyDropsIt) {
  addOtpCompany(QStringLiteral("Otp Co"));
  addPortalCompany(QStringLiteral("Portal Co"));
  run(hub.boot());
  ASSERT_TRUE(hub.showsOtpChip());
  ASSERT_TRUE(waitUntil([&] { return hub.otpSession().has_value(); }));
  EXPECT_EQ(hub.otpChip().text, QStringLiteral("Not signed in"));

  standin->setOtpLifetimeMs(125LL * 60 * 1000);
  run(client.requestOtp(QStringLiteral("Otp Co")));
  run(client.verifyOtp(QStringLiteral("Otp Co"), standin->otpCode(QStringLiteral("Otp Co"))));
  run(hub.refreshOtpSession());
  EXPECT_EQ(hub.otpChip().text, QStringLiteral("Signed in · 2h 5m left"));
  EXPECT_EQ(hub.otpChip().color, QColor::fromRgba(0xFF16A34Au));
  clock.advance(std::chrono::minutes(95));
  EXPECT_EQ(hub.otpChip().text, QStringLiteral("Signed in · 30m left"));
  EXPECT_EQ(hub.otpChip().color, QColor::fromRgba(0xFFF59E0Bu));

  run(hub.switchCompanyFlow(QStringLiteral("Portal Co")));
  ASSERT_TRUE(waitUntil([&] { return !hub.otpSession().has_value(); }));
  EXPECT_FALSE(hub.showsOtpChip());
}

TEST_F(HubOnStandin, AddingACompanySelectsItByTheListsSpellingAndRefreshesIt) {
  run(hub.boot());
  dialogs.answers[QStringLiteral("GstCompanySheet.qml")] = [this](ModalRequest) -> QCoro::Task<std::optional<QVariant>> {
    gst_engine::GstSaveCompany c;
    c.authMode = QStringLiteral("portal");
    c.companyId = QStringLiteral("Acme Traders");
    c.gstin = QStringLiteral("29ABCDE1234F1Z5");
    c.username = QStringLiteral("u");
    c.password = QStringLiteral("p");
    auto saving = client.saveCompany(c);
    co_await std::move(saving);
    co_return QVariant(QStringLiteral(" acme TRADERS "));
  };
  run(hub.addCompanyFlow());
  EXPECT_EQ(hub.page(), GstDownloadScreenState::Page::Company);
  EXPECT_EQ(hub.selectedId(), QStringLiteral("Acme Traders"));
  EXPECT_TRUE(hub.readAt().has_value());
  EXPECT_FALSE(hub.showsSwitcher());
}

TEST_F(HubOnStandin, AnAddWhoseListReadFailsShowsThatFailure) {
  addPortalCompany(QStringLiteral("Acme"));
  run(hub.boot());
  dialogs.answers[QStringLiteral("GstCompanySheet.qml")] = [this](ModalRequest) -> QCoro::Task<std::optional<QVariant>> {
    standin->queueFault(QStringLiteral("/companies"), Fault{Fault::OkFalse, 500, QStringLiteral("Company file unreadable")});
    co_return QVariant(QStringLiteral("Beta"));
  };
  run(hub.addCompanyFlow());
  EXPECT_EQ(hub.error(), gst_engine::gstUserMessage(std::make_exception_ptr(gst_engine::GstEngineException(
                                                        QStringLiteral("Company file unreadable"))),
                                                    QStringLiteral("load your GST companies")));
  EXPECT_EQ(hub.companyId(), QStringLiteral("Acme"));
}

TEST_F(HubOnStandin, SwitchingClearsTheFactsAtOnceAndKeepsThePicks) {
  addPortalCompany(QStringLiteral("Acme"));
  addPortalCompany(QStringLiteral("Beta"));
  downloadOne(QStringLiteral("Acme"), kDocsFy, kDocsMonth, QStringLiteral("GSTR2B"));
  run(hub.boot());
  hub.toggleForm(QStringLiteral("GSTR1"));
  hub.toggleYear(kFy);
  hub.toggleMonth(QStringLiteral("052024"));
  const QStringList forms = hub.forms();
  auto switching = hub.switchCompanyFlow(QStringLiteral("Beta"));
  EXPECT_FALSE(hub.summary().has_value());
  EXPECT_FALSE(hub.readAt().has_value());
  EXPECT_TRUE(hub.monthStats().empty());
  EXPECT_TRUE(hub.years().has_value());  // kept until the refresh replaces it
  run(std::move(switching));
  EXPECT_EQ(hub.companyId(), QStringLiteral("Beta"));
  EXPECT_EQ(hub.forms(), forms);
  EXPECT_EQ(hub.pickedYears(), QStringList{kFy});
  EXPECT_EQ(hub.pickedMonths(), QStringList{QStringLiteral("052024")});
  EXPECT_TRUE(hub.readAt().has_value());
}

HubDialogs::Answer confirms(bool yes) {
  return [yes](ModalRequest) -> QCoro::Task<std::optional<QVariant>> { co_return QVariant(yes); };
}

TEST_F(HubOnStandin, DeletingTheOnlyCompanyGivesTheNoCompanyPageAndCountsItsFiles) {
  addPortalCompany(QStringLiteral("Acme"));
  downloadOne(QStringLiteral("Acme"), kDocsFy, kDocsMonth, QStringLiteral("GSTR2B"));
  run(hub.boot());
  hub.toggleYear(kFy);
  dialogs.answers[QStringLiteral("GstDeleteCompanyDialog.qml")] = confirms(true);
  run(hub.deleteCompanyFlow());
  EXPECT_EQ(hub.page(), GstDownloadScreenState::Page::NoCompany);
  EXPECT_EQ(notices, QStringList{QStringLiteral("Deleted Acme and its 1 downloaded files.")});
  EXPECT_TRUE(hub.pickedYears().isEmpty());
  EXPECT_FALSE(hub.years().has_value());
  EXPECT_FALSE(hub.deleting());
}

TEST_F(HubOnStandin, DeletingOneOfTwoSelectsTheOtherAndRefreshesIt) {
  addPortalCompany(QStringLiteral("Acme"));
  addPortalCompany(QStringLiteral("Beta"));
  run(hub.boot());
  dialogs.answers[QStringLiteral("GstDeleteCompanyDialog.qml")] = confirms(true);
  const int forced = [&] {
    int n = 0;
    for (const auto& r : standin->requests()) n += r.route() == "/register" && r.query("refresh") == QStringLiteral("1");
    return n;
  }();
  run(hub.deleteCompanyFlow());
  EXPECT_EQ(hub.companyId(), QStringLiteral("Beta"));
  EXPECT_EQ(notices, QStringList{QStringLiteral("Deleted Acme.")});
  int after = 0;
  for (const auto& r : standin->requests()) after += r.route() == "/register" && r.query("refresh") == QStringLiteral("1");
  EXPECT_EQ(after, forced + 1);
  EXPECT_TRUE(hub.readAt().has_value());
}

TEST_F(HubOnStandin, ADeleteWhileDownloadingIsRefusedBeforeAnyQuestion) {
  addPortalCompany(QStringLiteral("Acme"));
  run(hub.boot());
  gst_engine_standin::DownloadPlan plan;
  plan.stallAfter = 0;
  standin->planDownload(QStringLiteral("Acme"), plan);
  gst_engine::GstDownloadScope scope;
  scope.apiKey = QStringLiteral("solver");
  scope.companyId = QStringLiteral("Acme");
  run(client.startDownload(scope));
  run(hub.deleteCompanyFlow());
  EXPECT_EQ(hub.error(), QStringLiteral("A download is running. Let it finish, or stop it, then delete Acme."));
  EXPECT_TRUE(dialogs.opened.isEmpty());
  run(client.stop());
}

TEST_F(HubOnStandin, ARefusedDeleteShowsTheEnginesSentence) {
  addPortalCompany(QStringLiteral("Acme"));
  run(hub.boot());
  dialogs.answers[QStringLiteral("GstDeleteCompanyDialog.qml")] = confirms(true);
  standin->queueFault(QStringLiteral("/companies/"), Fault{Fault::OkFalse, 200, QStringLiteral("Files are in use.")});
  run(hub.deleteCompanyFlow());
  EXPECT_EQ(hub.error(), QStringLiteral("Files are in use."));
  EXPECT_EQ(hub.companyId(), QStringLiteral("Acme"));
  EXPECT_TRUE(notices.isEmpty());
}

TEST_F(HubOnStandin, SettingsKeepTheKeyInTheSecureStoreAndEmptyOrSpacesRemoveIt) {
  const auto saves = [this](QString typed, bool save) {
    dialogs.answers[QStringLiteral("GstHubSettingsDialog.qml")] =
        [typed, save](ModalRequest r) -> QCoro::Task<std::optional<QVariant>> {
      auto* settings = qobject_cast<GstHubSettingsState*>(r.properties.value(QStringLiteral("settingsState")).value<QObject*>());
      if (settings) settings->setKey(typed);
      co_return QVariant(save);
    };
    run(hub.openSettingsFlow());
  };
  saves(QStringLiteral("  k-123  "), true);
  EXPECT_EQ(AppConfig::captchaApiKey(), QStringLiteral("k-123"));
  EXPECT_EQ(run(store.read(AppConfig::kCaptchaApiKeyKey)), QStringLiteral("k-123"));
  saves(QStringLiteral("other"), false);
  EXPECT_EQ(AppConfig::captchaApiKey(), QStringLiteral("k-123"));
  saves(QStringLiteral("   "), true);
  EXPECT_EQ(AppConfig::captchaApiKey(), QString());
  EXPECT_FALSE(run(store.read(AppConfig::kCaptchaApiKeyKey)).has_value());
  saves(QStringLiteral("k-9"), true);
  saves(QString(), true);
  EXPECT_FALSE(run(store.read(AppConfig::kCaptchaApiKeyKey)).has_value());
}

// ---- the picker ----------------------------------------------------------------------------------------------

TEST_F(HubOnStandin, OneYearShowsItsMonthsAndASecondHidesAndEmptiesThem) {
  addPortalCompany(QStringLiteral("Acme"));
  run(hub.boot());
  hub.toggleYear(kFy);
  ASSERT_TRUE(hub.showsMonths());
  hub.toggleMonth(QStringLiteral("042024"));
  hub.toggleMonth(QStringLiteral("052024"));
  EXPECT_EQ(hub.pickedMonths().size(), 2);
  hub.toggleYear(QStringLiteral("2023-24"));
  EXPECT_FALSE(hub.showsMonths());
  EXPECT_TRUE(hub.pickedMonths().isEmpty());
  EXPECT_TRUE(hub.monthChipsModel()->isEmpty());
  EXPECT_EQ(hub.summaryLine(), QStringLiteral("all 4 returns · 2 years"));
  hub.pickAllYears();
  EXPECT_EQ(hub.summaryLine(), QStringLiteral("all 4 returns · all years"));
}

TEST_F(HubOnStandin, MonthsNotOverOrBeforeGstCannotBePicked) {
  addPortalCompany(QStringLiteral("Acme"));
  run(hub.boot());
  // 10 June 2025: May is over, June is not.
  hub.toggleYear(QStringLiteral("2025-26"));
  const auto& chips = hub.monthChipsModel()->rows();
  ASSERT_EQ(chips.size(), 12u);
  EXPECT_TRUE(chips[1].pickable);
  EXPECT_FALSE(chips[2].pickable);
  EXPECT_EQ(chips[2].tooltip, QStringLiteral("June 2025 — not over yet"));
  hub.toggleMonth(QStringLiteral("062025"));
  EXPECT_TRUE(hub.pickedMonths().isEmpty());
  hub.toggleYear(QStringLiteral("2025-26"));
  hub.toggleYear(QStringLiteral("2017-18"));
  EXPECT_EQ(hub.monthChipsModel()->at(0).tooltip, QStringLiteral("April 2017 — before GST began (July 2017)"));
  EXPECT_TRUE(hub.monthChipsModel()->at(3).pickable);
  hub.toggleYear(QStringLiteral("2017-18"));
  hub.toggleYear(QStringLiteral("ALL"));
  EXPECT_TRUE(hub.monthChipsModel()->isEmpty());
}

// A pick or a width notifies its own part of the page only: the header, the page and the facts panels
// are not redrawn for a tap on a chip, and the chips show the pick.
TEST_F(HubOnStandin, APickOrAWidthNotifiesOnlyItsOwnPart) {
  addPortalCompany(QStringLiteral("Acme"));
  run(hub.boot());
  QSignalSpy page(&hub, &GstDownloadScreenState::pageChanged);
  QSignalSpy header(&hub, &GstDownloadScreenState::headerChanged);
  QSignalSpy picks(&hub, &GstDownloadScreenState::picksChanged);
  QSignalSpy layout(&hub, &GstDownloadScreenState::layoutChanged);
  QSignalSpy facts(&hub, &GstDownloadScreenState::factsChanged);
  hub.toggleForm(QStringLiteral("GSTR1"));
  hub.toggleYear(kFy);
  hub.toggleMonth(QStringLiteral("042024"));
  EXPECT_EQ(picks.count(), 3);
  EXPECT_EQ(layout.count(), 0);
  hub.setLayoutWidth(1300);
  EXPECT_EQ(layout.count(), 1);
  EXPECT_EQ(picks.count(), 3);
  EXPECT_EQ(page.count(), 0);
  EXPECT_EQ(header.count(), 0);
  EXPECT_EQ(facts.count(), 0);
  EXPECT_FALSE(hub.formTilesModel()->at(0).picked);  // GSTR1, unpicked
  EXPECT_TRUE(hub.formTilesModel()->at(1).picked);
  EXPECT_TRUE(hub.monthChipsModel()->at(0).picked);  // April 2024
}

TEST_F(HubOnStandin, TheRequestSendsFormsInPickingOrderAndNoneForAllFour) {
  addPortalCompany(QStringLiteral("Acme"));
  run(hub.boot());
  auto r = hub.downloadRequest();
  EXPECT_FALSE(r.forms.has_value());
  EXPECT_FALSE(r.financialYears.has_value());
  EXPECT_FALSE(r.periods.has_value());
  for (const char* f : {"GSTR1", "GSTR2A", "GSTR3B"}) hub.toggleForm(QString::fromUtf8(f));
  hub.toggleForm(QStringLiteral("GSTR2A"));
  hub.toggleYear(kFy);
  hub.toggleMonth(QStringLiteral("062024"));
  hub.toggleMonth(QStringLiteral("042024"));
  r = hub.downloadRequest();
  EXPECT_EQ(r.forms, QStringList({"GSTR2B", "GSTR2A"}));
  EXPECT_EQ(r.financialYears, QStringList{kFy});
  EXPECT_EQ(r.periods, QStringList({"042024", "062024"}));
  EXPECT_EQ(hub.summaryLine(), QStringLiteral("2 returns · Apr 2024, Jun 2024"));
}

// ---- the download road -----------------------------------------------------------------------------------

TEST_F(HubOnStandin, PictureCodeThenProgressThenViewDataRefreshesBeforeTheRegisterOpens) {
  addPortalCompany(QStringLiteral("Acme"));
  run(hub.boot());
  dialogs.answers[QStringLiteral("GstCaptchaDialog.qml")] = typesThePictureCode();
  dialogs.answers[QStringLiteral("GstProgressDialog.qml")] = waitsForTheDownload(true);
  hub.toggleForm(QStringLiteral("GSTR1"));
  hub.toggleForm(QStringLiteral("GSTR3B"));
  hub.toggleForm(QStringLiteral("GSTR2A"));
  hub.toggleYear(kDocsFy);
  run(hub.downloadFlow());
  EXPECT_EQ(dialogs.opened, QStringList({"GstCaptchaDialog.qml", "GstProgressDialog.qml"}));
  EXPECT_EQ(requestsTo("/returns/start"), 2);
  EXPECT_FALSE(hub.starting());
  EXPECT_EQ(hub.error(), QString());
  ASSERT_EQ(opened, QStringList{QStringLiteral("gstRegister Acme")});
  // The forced refresh ran, all of it, between the dialog's close and the register.
  const auto& reqs = standin->requests();
  bool forcedRead = false;
  for (int i = progressClosedAfterRequests; i < openedAfterRequests.front(); ++i)
    forcedRead |= reqs[i].route() == "/register" && reqs[i].query("refresh") == QStringLiteral("1");
  EXPECT_TRUE(forcedRead);
  EXPECT_EQ(reqs[openedAfterRequests.front() - 1].route(), QByteArray("/itc/position"));
  EXPECT_GT(hub.summary()->count(), 0);
}

TEST_F(HubOnStandin, TheOneTimeCodeRoad) {
  addOtpCompany(QStringLiteral("Otp Co"));
  run(hub.boot());
  dialogs.answers[QStringLiteral("GstOtpDialog.qml")] = entersTheOneTimeCode();
  dialogs.answers[QStringLiteral("GstProgressDialog.qml")] = waitsForTheDownload(false);
  hub.toggleYear(kFy);
  hub.toggleMonth(QStringLiteral("042024"));
  run(hub.downloadFlow());
  EXPECT_EQ(dialogs.opened, QStringList({"GstOtpDialog.qml", "GstProgressDialog.qml"}));
  EXPECT_TRUE(opened.isEmpty());  // Close, not "View data"
  ASSERT_TRUE(waitUntil([&] { return hub.otpSession() && hub.otpSession()->active; }));
}

TEST_F(HubOnStandin, NothingNewEmptiesTheErrorBoxAndSaysSo) {
  addPortalCompany(QStringLiteral("Acme"));
  downloadOne(QStringLiteral("Acme"), kDocsFy, kDocsMonth, QStringLiteral("GSTR2B"));
  run(hub.boot());
  hub.setError(QStringLiteral("An older failure"));
  hub.toggleForm(QStringLiteral("GSTR1"));
  hub.toggleForm(QStringLiteral("GSTR2A"));
  hub.toggleForm(QStringLiteral("GSTR3B"));
  hub.toggleYear(kDocsFy);
  hub.toggleMonth(kDocsMonth);
  run(AppConfig::setCaptchaApiKey(QStringLiteral("solver")));
  run(hub.downloadFlow());
  EXPECT_EQ(hub.error(), QString());
  EXPECT_EQ(notices, QStringList{QStringLiteral("Already up to date — nothing new to fetch.")});
  EXPECT_TRUE(dialogs.opened.isEmpty());
  run(AppConfig::setCaptchaApiKey(QString()));
}

TEST_F(HubOnStandin, ADroppedConnectionRestartsTheEngineOnceAndTriesAgain) {
  addPortalCompany(QStringLiteral("Acme"));
  run(hub.boot());
  run(AppConfig::setCaptchaApiKey(QStringLiteral("solver")));
  dialogs.answers[QStringLiteral("GstProgressDialog.qml")] = waitsForTheDownload(false);
  hub.toggleYear(kFy);
  hub.toggleMonth(QStringLiteral("042024"));
  const int starts = gate.starts;
  standin->queueFault(QStringLiteral("/returns/start"), Fault{Fault::Drop});
  run(hub.downloadFlow());
  EXPECT_EQ(requestsTo("/returns/start"), 2);
  EXPECT_EQ(dialogs.opened, QStringList{QStringLiteral("GstProgressDialog.qml")});
  EXPECT_EQ(hub.error(), QString());
  EXPECT_GT(gate.starts, starts);

  // Dropped twice: no third attempt, and the start sentence with the word about saved files.
  dialogs.opened.clear();
  hub.toggleMonth(QStringLiteral("052024"));
  standin->queueFault(QStringLiteral("/returns/start"), Fault{Fault::Drop});
  standin->queueFault(QStringLiteral("/returns/start"), Fault{Fault::Drop});
  run(hub.downloadFlow());
  EXPECT_EQ(requestsTo("/returns/start"), 4);
  EXPECT_TRUE(dialogs.opened.isEmpty());
  EXPECT_EQ(hub.error(), QStringLiteral("The GST component stopped and could not be restarted. Close and reopen the "
                                        "app, then run Download again. Already-saved files are kept — only what is "
                                        "missing is fetched."));
  EXPECT_FALSE(hub.starting());
  run(AppConfig::setCaptchaApiKey(QString()));
}

TEST_F(HubOnStandin, ARefusedStartSaysWhyInTheErrorBox) {
  addPortalCompany(QStringLiteral("Acme"));
  run(hub.boot());
  standin->queueFault(QStringLiteral("/returns/start"), Fault{Fault::OkFalse, 200, QStringLiteral("Portal is down for maintenance")});
  run(hub.downloadFlow());
  EXPECT_EQ(hub.error(), gst_engine::gstUserMessage(std::make_exception_ptr(gst_engine::GstEngineException(
                                                        QStringLiteral("Portal is down for maintenance"))),
                                                    QStringLiteral("start the download")));
  EXPECT_EQ(requestsTo("/returns/start"), 1);
}

TEST_F(HubOnStandin, ADownloadAlreadyRunningOpensItsProgressOnceTheFactsAreIn) {
  addPortalCompany(QStringLiteral("Acme"));
  gst_engine_standin::DownloadPlan plan;
  plan.stallAfter = 1;
  standin->planDownload(QStringLiteral("Acme"), plan);
  gst_engine::GstDownloadScope scope;
  scope.apiKey = QStringLiteral("solver");
  scope.companyId = QStringLiteral("Acme");
  scope.financialYears = {kFy};
  run(client.startDownload(scope));
  int openedAt = -1;
  dialogs.answers[QStringLiteral("GstProgressDialog.qml")] = [&](ModalRequest) -> QCoro::Task<std::optional<QVariant>> {
    openedAt = int(standin->requests().size());
    auto stopping = client.stop();
    co_await std::move(stopping);
    co_return QVariant(false);
  };
  standin->clearRequests();
  run(hub.boot());
  ASSERT_TRUE(waitUntil([&] { return openedAt >= 0; }));
  EXPECT_EQ(standin->requests()[openedAt - 1].route(), QByteArray("/itc/position"));
  // The download button asks first and opens the same dialog, without a new start.
  openedAt = -1;
  standin->planDownload(QStringLiteral("Acme"), plan);
  run(client.startDownload(scope));
  run(hub.downloadFlow());
  EXPECT_GE(openedAt, 0);
}

}  // namespace gst_hub_test
