// The sync process page as the program opens it, against the stand-ins: Tally on a simulated Windows PC
// (its port, that of the configured Tally address, really open since the stand-in listens there), the
// cloud's workspaces and PostgreSQL ingest, the app database and sync log in a temporary home, and the
// program's own engine. The page's buttons and dialogs are pressed as a person would.
#include "platform/port_probe.h"
#include "app_state/app_state.h"
#include "screens/desktop/sync_process_screen_state.h"
#include "kits/base/app_brightness.h"
#include "kits/base/font_scale_notifier.h"
#include "services/sync/sync_logger.h"
#include "tests/account_screens/kit_taps.h"
#include "tests/account_screens/screen_items.h"
#include "tests/support/qml_harness.h"
#include "tests/support/qt_print.h"
#include "tests/support/simulated_windows.h"
#include "tests/support/scoped_look.h"
#include "tests/sync_process/sync_standins.h"
#include "core/paths.h"
#include "utils/secure_storage.h"
#include "widgets/company_fetch/company_fetch_services.h"
#include "kits/base/message_helper.h"
#include "widgets/sync_controls_section/sync_controls_section.h"

#include <QFile>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace sync_process_standin_test {

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using sync_standins::kSahyadri;
using sync_standins::waitFor;
using testing_support::run;

class SyncPageStandinTest : public ::testing::Test, public SimulatedHost, public sync_standins::SyncStandins {
 protected:
  SyncPageStandinTest() {
    registerCompanyFetchServices(CompanyFetchServices::over(*cloud.service));
    // Tally runs (its window titled as TallyPrime names it) with no tally.ini beside it: nothing says it
    // shares its data until it replies.
    windows.exePath = dir.filePath(u"Program Files/TallyPrime/tally.exe"_s);
  }
  ~SyncPageStandinTest() override { registerCompanyFetchServices(CompanyFetchServices::defaults()); }

  // The page's own calls over this cloud's workspace, the notices kept, no inbox, and a Tally check
  // short enough for a test.
  class StandinSyncProcess : public SyncProcessServices {
   public:
    explicit StandinSyncProcess(SyncPageStandinTest& t) : SyncProcessServices(*t.cloud.service), t_(t) {}
    void snack(const QString& text, bool error) override { t_.snacks << (error ? u"! "_s : QString()) + text; }
    void openPendingVouchers() override {}
    TallyStepMonitorOptions monitor() const override {
      TallyStepMonitorOptions o;
      o.checkTimeout = 4s;
      o.probeFactory = [](const QString& url) {
        return std::make_unique<TallyCompanyPreflightService>(url, std::chrono::milliseconds(700));
      };
      return o;
    }

   private:
    SyncPageStandinTest& t_;
  };
  SyncProcessServicesPtr pageServices() { return std::make_shared<StandinSyncProcess>(*this); }

  // The page as the shell opens it, its section over this cloud's workspace.
  std::unique_ptr<QmlHarness> open(QSize size = QSize(1440, 1800),
                                   const QUrl& view = QUrl(u"qrc:/Velmora/Desktop/SyncProcessScreen.qml"_s)) {
    auto h = std::make_unique<QmlHarness>();
    h->stepAnimations();
    const SyncProcessServicesPtr page = pageServices();
    const SyncControlsServicesPtr section = controls;
    QObject* root = h->load(view, {}, size, [&](QObject* st) {
      qobject_cast<SyncProcessScreenState*>(st)->setServices(page);
      QObject* sectionView = st->parent()->findChild<QObject*>(u"syncControlsSection"_s);
      EXPECT_TRUE(sectionView);
      if (!sectionView) return;
      auto* sectionState = sectionView->property("sectionState").value<SyncControlsSectionState*>();
      EXPECT_TRUE(sectionState);
      if (sectionState) sectionState->setServices(section);
    });
    EXPECT_NE(root, nullptr) << h->warnings().join(u'\n').toStdString();
    h->settleLayout();
    return h;
  }
  static SyncProcessScreenState* pageState(QmlHarness& h) {
    return h.root()->property("screenState").value<SyncProcessScreenState*>();
  }
  static QQuickItem* item(QmlHarness& h, const QString& name) {
    return itemsNamed(h.window()->contentItem(), name).value(0);
  }
  static QString text(QmlHarness& h, const QString& name) { return textNamed(h.window()->contentItem(), name); }
  // The drawn title and value of Tally's check box `i`, with the state the page gave it.
  struct Check {
    QString title, value, state;
  };
  static Check check(QmlHarness& h, int i) {
    QQuickItem* box = item(h, u"tallyCheck"_s + QString::number(i));
    if (!box) return {};
    return {textNamed(box, u"tallyCheckTitle"_s), textNamed(box, u"tallyCheckValue"_s),
            pageState(h)->checksModel()->at(i).state};
  }
  static QString pill(QmlHarness& h) { return item(h, u"tallyConnectionPill"_s)->property("label").toString(); }
  // A press on the page's control named `name` (or, inside it, its visible face).
  static void press(QmlHarness& h, const QString& name) {
    QQuickItem* target = item(h, name);
    ASSERT_TRUE(target) << name.toStdString();
    ASSERT_TRUE(target->isVisible()) << name.toStdString();
    tapItem(target);
  }
  // Answers the open "Delete Data from Cloud?" question with its red button.
  static void confirmDelete(QmlHarness& h) {
    ASSERT_TRUE(waitFor([&] { return item(h, u"wsConfirmButton"_s) && item(h, u"wsConfirmButton"_s)->isVisible(); }, 5000));
    h.settle(150);  // the dialog's opening transition
    EXPECT_EQ(text(h, u"wsConfirmTitle"_s), u"Delete Data from Cloud?"_s);
    tapItem(item(h, u"wsConfirmButton"_s));
  }
  static QStringList historyCompanies(QmlHarness& h) {
    QStringList out;
    for (const auto& r : pageState(h)->historyRowList()) out << r.company;
    return out;
  }
  // The company's rows in the app database on this PC, and whether it is still the one selected.
  int localCompanyRows() {
    int n = 0;
    for (const Json& row : run(db.getAllCompanies()))
      if (json::textOf(row, "company_guid") == guid()) ++n;
    if (run(SecureStorage::getSelectedCompanyGuid()).value_or(QString()) == guid()) ++n;
    return n;
  }
  static QString fact(QmlHarness& h, int i) {
    return pageState(h)->cloudFactsModel()->at(i).value;
  }

  // The port check really connects, to the configured Tally address: the stand-in's port, not 9000.
  TcpPortProbe tcpPort;
  ScopedPortProbe scopedStandinPort{tcpPort};
};

TEST_F(SyncPageStandinTest, TallyThatTakesTheRequestAndNeverAnswersAndTheCardPausedDuringASync) {
  tally.setFault(tally_standin::Fault::Silence);
  // A sync started elsewhere (auto-sync) holds the engine's single-run flag as the page opens.
  auto release = SyncService::tryTakeRunFlag();
  ASSERT_TRUE(release);
  auto h = open();
  h->settle(300);
  EXPECT_EQ(pill(*h), u"Checks paused"_s);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(check(*h, i).value, u"Not checked during the sync"_s) << i;
  EXPECT_FALSE(item(*h, u"tallyRecheck"_s)->isVisible());
  EXPECT_EQ(text(*h, u"tallyLastChecked"_s),
            u"Not checking Tally while the sync runs. Velmora checks again when it ends."_s);
  EXPECT_EQ(tally.requestCount(), 0) << "no readiness request reaches Tally during a sync";

  // The sync ends: Tally is checked at once; it takes the probe and never answers.
  (*release)();
  ASSERT_TRUE(waitFor([&] { return pill(*h) == u"2 of 4 ready"_s; }, 8000)) << pill(*h).toStdString();
  h->settleLayout();
  EXPECT_GE(tally.requestCount(), 1);
  const Check running = check(*h, 0), port = check(*h, 1), sharing = check(*h, 2), loaded = check(*h, 3);
  EXPECT_EQ(running.title, u"Tally is running"_s);
  EXPECT_EQ(running.value, u"TallyPrime"_s);
  EXPECT_EQ(running.state, u"ok"_s);
  EXPECT_EQ(port.title, u"Port "_s + QString::number(tally.port()));
  EXPECT_EQ(port.value, u"Answering"_s);
  EXPECT_EQ(port.state, u"ok"_s);
  EXPECT_EQ(sharing.title, u"Data sharing"_s);
  EXPECT_EQ(sharing.value, u"Not known until Tally replies"_s);
  EXPECT_EQ(sharing.state, u"unknown"_s);
  EXPECT_EQ(loaded.title, u"Company loaded"_s);
  EXPECT_EQ(loaded.value, u"No reply. Press Esc in Tally"_s);
  EXPECT_EQ(loaded.state, u"failed"_s);
  // Grey and red as drawn.
  EXPECT_EQ(item(*h, u"tallyCheck2"_s)->property("color").value<QColor>(), QColor::fromRgb(0xFFF3F4F6));
  EXPECT_EQ(item(*h, u"tallyCheck3"_s)->property("color").value<QColor>(), QColor::fromRgb(0xFFFEF2F2));
  EXPECT_TRUE(item(*h, u"tallyRecheck"_s)->isVisible());
  EXPECT_EQ(text(*h, u"tallyLastChecked"_s), u"Checked just now"_s);

  // A run of the page's own pauses the card again; the status seen keeps its rows.
  auto again = SyncService::tryTakeRunFlag();
  ASSERT_TRUE(again);
  h->settleLayout();
  EXPECT_EQ(pill(*h), u"Checks paused"_s);
  EXPECT_EQ(check(*h, 3).value, u"No reply. Press Esc in Tally"_s);
  EXPECT_FALSE(item(*h, u"tallyRecheck"_s)->isVisible());
  (*again)();
  EXPECT_TRUE(h->warnings().isEmpty()) << h->warnings().join(u'\n').toStdString();
}

TEST_F(SyncPageStandinTest, AFullSyncFromThePageOffersIncrementalAfterAndListsItsRunAsTheBooksHoldIt) {
  bringCompanyIn();
  // A run logged by another user on this PC is never listed.
  SyncLogger::instance().logSync(guid(), u"Someone Else's Books"_s, u"full_sync, duration=4s"_s,
                                 SyncLogOwner{u"ws-1"_s, u"other@example.com"_s}, u"OK"_s, 3);
  auto h = open();
  ASSERT_TRUE(waitFor([&] { return item(*h, u"syncButton_Full Sync"_s) != nullptr; }));
  ASSERT_TRUE(waitFor([&] { return pageState(*h)->historyLoaded(); }));
  EXPECT_EQ(text(*h, u"syncHistoryNote"_s),
            u"No syncs recorded on this PC yet. Runs appear here as soon as the first one finishes."_s);
  snacks.clear();
  h->settleLayout();
  press(*h, u"syncButton_Full Sync"_s);
  // Under way: the progress row under the picker, Tally's card paused and left alone.
  ASSERT_TRUE(waitFor([&] { return visibleNamed(h->window()->contentItem(), u"progressRowSlot"_s); }, 30000));
  EXPECT_EQ(pill(*h), u"Checks paused"_s);
  EXPECT_FALSE(item(*h, u"tallyRecheck"_s)->isVisible());
  EXPECT_FALSE(h->savePng(u"sync_process_running_light_1_1440"_s).isEmpty());
  ASSERT_TRUE(waitFor([&] { return !snacks.isEmpty() && !SyncService::isSyncRunning(); }, 90000));
  EXPECT_EQ(snacks, QStringList{u"All data synced successfully"_s});

  // After the reload only the incremental sync is offered, and the run is the history's newest row.
  ASSERT_TRUE(waitFor([&] { return item(*h, u"syncButton_Incremental Sync"_s) != nullptr; }))
      << "the buttons never followed the cloud's new state";
  EXPECT_EQ(item(*h, u"syncButton_Full Sync"_s), nullptr);
  ASSERT_TRUE(waitFor([&] { return historyCompanies(*h) == QStringList{kSahyadri}; }))
      << historyCompanies(*h).join(u", "_s).toStdString();
  h->settleLayout();
  const SyncHistoryRow row = pageState(*h)->historyRowList().value(0);
  EXPECT_EQ(row.statusLabel, u"OK"_s);
  EXPECT_TRUE(row.started.startsWith(u"Today, "_s)) << row.started.toStdString();
  EXPECT_NE(row.duration, u"—"_s);
  ASSERT_EQ(itemsNamed(h->window()->contentItem(), u"syncHistoryRow"_s).size(), 1);

  // What the page shows of the cloud copy is what the books hold, and what the cloud now holds.
  const sample_books::Books& books = *tally.booksOf(kSahyadri);
  const QString vouchers = QString::number(books.vouchers.size());
  EXPECT_EQ(row.vouchers, vouchers);
  EXPECT_EQ(fact(*h, 0), vouchers);
  EXPECT_EQ(cloudCount({}), qint64(books.vouchers.size()));
  const auto day = [](const std::string& yyyymmdd) {
    return QDate::fromString(QString::fromStdString(yyyymmdd), u"yyyyMMdd"_s).toString(u"yyyy-MM-dd"_s);
  };
  EXPECT_EQ(fact(*h, 1), day(books.company.startingFrom) + u" → "_s + day(books.company.endingAt));
  EXPECT_EQ(fact(*h, 2), row.started);
  EXPECT_EQ(fact(*h, 3), row.started);
  EXPECT_EQ(text(*h, u"companyPickerTitle"_s), kSahyadri);
  EXPECT_EQ(pageState(*h)->periodPill(), u"Books "_s + QString::fromStdString(books.company.startingFrom).left(4) +
                                          u"–"_s + QString::fromStdString(books.company.endingAt).left(4));
  // The row came from the log the engine wrote, with the signed-in user on it.
  QFile log(paths::appSupportPath(SyncLogger::kFileName));
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  const QString written = QString::fromUtf8(log.readAll());
  EXPECT_TRUE(written.contains(u"| owner@example.com |"_s)) << written.toStdString();
  EXPECT_TRUE(h->warnings().isEmpty()) << h->warnings().join(u'\n').toStdString();
}

// "Fetch Companies from Cloud" when the cloud holds nothing this PC lacks: the user reads so in the window's
// notice, as the program's window shows it over the page.
TEST_F(SyncPageStandinTest, FetchingFromTheCloudWithNothingNewSaysAlreadyUpToDate) {
  bringCompanyIn();
  QTemporaryDir views;
  QFile wrapper(views.filePath(u"SyncPageInWindow.qml"_s));
  ASSERT_TRUE(wrapper.open(QIODevice::WriteOnly));
  wrapper.write("import QtQuick\nimport Velmora\nimport Velmora.Desktop\n"
                "Item {\n  property alias screenState: page.screenState\n"
                "  SyncProcessScreen { id: page; anchors.fill: parent }\n  SnackBarHost {}\n}\n");
  wrapper.close();
  auto h = open(QSize(1440, 1800), QUrl::fromLocalFile(wrapper.fileName()));
  ASSERT_TRUE(waitFor([&] { return text(*h, u"companyPickerTitle"_s) == kSahyadri; }));
  h->settleLayout();
  // The notice stays its three seconds: time stands still here (a sleep would otherwise pass at once).
  cloud.clock.setAutoAdvance(false);
  press(*h, u"fetchFromCloudRow"_s);
  const QString says = u"Already up to date — no new companies in cloud"_s;
  const auto shown = [&] {
    QQuickItem* t = item(*h, u"snackBarText"_s);
    return t && visibleNamed(h->window()->contentItem(), u"snackBar"_s) ? t->property("text").toString() : QString();
  };
  EXPECT_TRUE(waitFor([&] { return shown() == says; }, 15000)) << shown().toStdString();
  EXPECT_EQ(cloud.standin.countFor("/v1/rpc/listMyCompanies"), 1);
  h->settle(100);
  EXPECT_FALSE(h->savePng(u"sync_process_cloud_up_to_date_notice"_s).isEmpty());
  EXPECT_TRUE(h->warnings().isEmpty()) << h->warnings().join(u'\n').toStdString();
  cloud.clock.setAutoAdvance(true);
  cloud.clock.advance(10s);  // the waits that began while time stood still
  MessageHelper::instance().clear();
}

// The company fetched onto this PC with nothing selected (as after a sign-in and a fetch from the cloud):
// the card shows it, and what it shows as active is the selected company in every home, so the chip, the
// links and the sync's own check see it too.
TEST_F(SyncPageStandinTest, TheCompanyTheCardShowsIsSelectedEverywhere) {
  AppState::setSelectedCompany(std::nullopt);
  AppState::setCompanies({});
  selectWorkspace("ws-1");
  CompanySyncDeps deps;
  AccountService* accounts = cloud.service.get();
  deps.accessGate = [accounts] { return SyncAccess::requireSyncAccess(accounts); };
  run(CompanySync(std::move(deps)).syncCompany());
  ASSERT_EQ(run(SecureStorage::getSelectedCompanyGuid()).value_or(QString()), QString());
  ASSERT_FALSE(AppState::selectedCompany());
  auto h = open();
  ASSERT_TRUE(waitFor([&] { return text(*h, u"companyPickerTitle"_s) == kSahyadri; }))
      << text(*h, u"companyPickerTitle"_s).toStdString();
  ASSERT_TRUE(waitFor([&] { return AppState::selectedCompany().has_value(); }));
  EXPECT_EQ(AppState::selectedCompany()->companyGuid, guid());
  EXPECT_EQ(run(SecureStorage::getSelectedCompanyGuid()).value_or(QString()), guid());
  const std::optional<Json> marked = run(db.getSelectedCompanyByGuid());
  ASSERT_TRUE(marked);
  EXPECT_EQ(json::textOf(*marked, "company_guid"), guid());
  EXPECT_EQ(json::textOf(*marked, "is_selected"), u"1"_s);
  const TallySyncPreflightStatus status = run(TallySyncPreflightService::instance().checkSelectedCompany());
  EXPECT_NE(status.title, u"No company selected"_s) << status.message.toStdString();
  EXPECT_TRUE(h->warnings().isEmpty()) << h->warnings().join(u'\n').toStdString();
}

// Tally serves a company another workspace holds: the cloud refuses it ("Already connected elsewhere") and
// the user goes on without a company. Nothing of the other workspace is shown: no company on the card, no
// "Full Sync", no books period, nothing selected.
TEST_F(SyncPageStandinTest, ACompanyAnotherWorkspaceHoldsIsNeverShownAsActive) {
  AppState::setSelectedCompany(std::nullopt);
  AppState::setCompanies({});
  // Another workspace connected the company first.
  const auto held = PgCluster::shared().query(
      u"INSERT INTO ingest_companies (company_guid, account_id, row) VALUES ('%1', 'ws-elsewhere', "
      u"jsonb_build_object('company_guid', '%1'::text, 'company_name', 'Sahyadri Trading', 'user_id', "
      u"'someone@elsewhere.in')) RETURNING 1"_s.arg(guid()));
  ASSERT_FALSE(held.failed) << held.error.toStdString();
  selectWorkspace("ws-1");
  CompanySyncDeps deps;
  AccountService* accounts = cloud.service.get();
  deps.accessGate = [accounts] { return SyncAccess::requireSyncAccess(accounts); };
  const CompanySyncResult result = run(CompanySync(std::move(deps)).syncCompany());
  ASSERT_EQ(result.claimed.size(), 1);
  EXPECT_EQ(run(db.getCompanyByGuid(guid())).has_value(), true) << "kept on this PC";
  auto h = open();
  ASSERT_TRUE(waitFor([&] { return item(*h, u"noCompaniesNote"_s) && item(*h, u"noCompaniesNote"_s)->isVisible(); }));
  h->settle(300);
  EXPECT_EQ(pageState(*h)->pickerTitle(), u"Choose a company"_s);
  EXPECT_EQ(pageState(*h)->periodPill(), QString());
  EXPECT_FALSE(visibleNamed(h->window()->contentItem(), u"syncButton_Full Sync"_s));
  EXPECT_EQ(fact(*h, 1), u"—"_s);
  EXPECT_FALSE(AppState::selectedCompany());
  for (const AppCompany& c : AppState::companies()) EXPECT_NE(c.companyGuid, guid());
  EXPECT_EQ(run(SecureStorage::getSelectedCompanyGuid()).value_or(QString()), QString());
  for (const Json& row : run(db.getAllCompanies())) EXPECT_NE(json::textOf(row, "company_guid"), guid());
  EXPECT_TRUE(h->warnings().isEmpty()) << h->warnings().join(u'\n').toStdString();
}

TEST_F(SyncPageStandinTest, DeletingTheCloudCopyAsTheCloudDecides) {
  bringCompanyIn();
  {  // Synced first, so the cloud holds the books.
    SyncControlsSectionState section;
    section.setServices(controls);
    section.setShown(true);
    run(section.syncAllData());
    ASSERT_EQ(snacks, QStringList{u"All data synced successfully"_s});
  }
  const qint64 synced = cloudRows(u"true"_s);
  ASSERT_GT(synced, 10);
  ASSERT_EQ(localCompanyRows(), 2);
  auto h = open();
  ASSERT_TRUE(waitFor([&] { return pageState(*h)->targetGuid() == guid() && pageState(*h)->historyLoaded(); }));
  h->settleLayout();

  // The cloud fails, every try the client makes: its friendly sentence, and nothing purged here.
  ingest->failNext["ops/deleteCompanyData"] = 4;
  snacks.clear();
  press(*h, u"deleteCloudDataRow"_s);
  confirmDelete(*h);
  ASSERT_TRUE(waitFor([&] { return !snacks.isEmpty() && !pageState(*h)->deleting(); }, 30000));
  EXPECT_EQ(ingest->failNext["ops/deleteCompanyData"], 0);
  ASSERT_EQ(snacks.size(), 1);
  EXPECT_TRUE(snacks[0].startsWith(u"! Couldn’t delete cloud data. "_s)) << snacks[0].toStdString();
  EXPECT_EQ(cloudRows(u"true"_s), synced);
  EXPECT_EQ(localCompanyRows(), 2);

  // The member's role is taken away in the cloud after the page loaded: the device still shows the owner's
  // rights, the cloud refuses and nothing goes.
  Json* me = nullptr;
  for (Json& m : cloud.book->accounts)
    if (m.value("account_id", std::string()) == "ws-1" && m.value("user_email", std::string()) == "owner@example.com")
      me = &m;
  ASSERT_TRUE(me);
  (*me)["role"] = "viewer";
  ASSERT_TRUE(cloud.service->canManageCompanies());
  snacks.clear();
  h->settleLayout();
  press(*h, u"deleteCloudDataRow"_s);
  confirmDelete(*h);
  ASSERT_TRUE(waitFor([&] { return !snacks.isEmpty() && !pageState(*h)->deleting(); }));
  ASSERT_EQ(snacks.size(), 1);
  EXPECT_EQ(snacks[0], u"! Couldn’t delete cloud data. You don’t have access to manage company data in this "
                      "workspace. Ask an owner or admin of this workspace to do it for you."_s);
  EXPECT_EQ(cloudRows(u"true"_s), synced);
  EXPECT_EQ(localCompanyRows(), 2);
  (*me)["role"] = "owner";

  // Deleted: nothing of the company is left in the cloud's PostgreSQL or on this PC.
  snacks.clear();
  h->settleLayout();
  press(*h, u"deleteCloudDataRow"_s);
  confirmDelete(*h);
  ASSERT_TRUE(waitFor([&] { return !snacks.isEmpty() && !pageState(*h)->deleting(); }));
  EXPECT_EQ(snacks, QStringList{u"Cloud data deleted for "_s + kSahyadri});
  EXPECT_EQ(cloudRows(u"true"_s), 0);
  const auto held = PgCluster::shared().query(
      u"SELECT count(*) FROM ingest_companies WHERE company_guid = '%1'"_s.arg(guid()));
  ASSERT_FALSE(held.failed);
  EXPECT_EQ(held.rows[0][0].value_or(QString()), u"0"_s);
  EXPECT_EQ(localCompanyRows(), 0);
  ASSERT_TRUE(waitFor([&] { return item(*h, u"noCompaniesNote"_s)->isVisible(); }));
  EXPECT_EQ(pageState(*h)->pickerTitle(), u"Choose a company"_s);
  EXPECT_TRUE(h->warnings().isEmpty()) << h->warnings().join(u'\n').toStdString();
}

// Tally closed when "Full Sync" is pressed: the refusal in red, the status tag under the picker, and the
// clean-up card above the delete row, drawn in every look. Screenshots: sync_process_status_tag_*.
TEST_F(SyncPageStandinTest, TheStatusTagAndTheCleanUpCardInEveryLook) {
  bringCompanyIn();
  tally.stop();
  for (const bool dark : {false, true})
    for (const double scale : {1.0, 1.3})
      for (const int width : {1000, 1440}) {
        const QString tag = (dark ? u"dark_"_s : u"light_"_s) + QString::number(scale) + u"_"_s + QString::number(width);
        SCOPED_TRACE(tag.toStdString());
        ScopedLook look(dark, scale);
        TallySyncPreflightService::instance().reset();
        auto h = open(QSize(width, 1700));
        // The buttons show once the cloud's sync state is read, later than they are made on a busy machine.
        ASSERT_TRUE(waitFor([&] {
          QQuickItem* b = item(*h, u"syncButton_Full Sync"_s);
          return b && b->isVisible();
        }));
        h->settleLayout();
        snacks.clear();
        press(*h, u"syncButton_Full Sync"_s);
        ASSERT_TRUE(waitFor([&] { return !snacks.isEmpty() && visibleNamed(h->window()->contentItem(), u"tallyStatusTag"_s); }))
            << snacks.join(u" / "_s).toStdString();
        EXPECT_EQ(snacks[0], u"! "_s + TallySyncPreflightService::instance().blockingMessage());
        EXPECT_EQ(TallySyncPreflightService::instance().blockingStatus()->code, TallySyncPreflightCode::tallyNotOpen);
        EXPECT_EQ(cloudCount({}), 0);
        h->settleLayout();
        const QRectF picker = sceneRect(item(*h, u"companyPicker"_s));
        const QRectF status = sceneRect(item(*h, u"tallyStatusTagSlot"_s));
        const QRectF card = sceneRect(item(*h, u"activeCompanyCard"_s));
        EXPECT_GE(status.top(), picker.bottom());
        EXPECT_LE(status.bottom(), card.bottom());
        const QRectF cleanUp = sceneRect(item(*h, u"cleanUpCardSlot"_s));
        EXPECT_GT(cleanUp.height(), 0);
        EXPECT_LE(cleanUp.bottom(), sceneRect(item(*h, u"deleteCloudDataRow"_s)).top());
        EXPECT_LE(cleanUp.right(), sceneRect(item(*h, u"dataControlsCard"_s)).right());
        EXPECT_FALSE(h->savePng(u"sync_process_status_tag_"_s + tag).isEmpty());
        EXPECT_TRUE(h->warnings().isEmpty()) << h->warnings().join(u'\n').toStdString();
      }
}

}  // namespace sync_process_standin_test
