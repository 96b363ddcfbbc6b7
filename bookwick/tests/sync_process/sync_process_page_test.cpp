// The sync process page: Tally's four checks and how long ago they ran, the history read back from a
// sync log, the company's cloud copy facts, and deleting that copy, over scripted services.
#include "core/clock.h"
#include "core/value_notifier.h"
#include "models/demo_catalogue.h"
#include "screens/desktop/sync_process_screen_state.h"
#include "screens/desktop/sync_process_texts.h"
#include "tests/support/qml_harness.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/test_support.h"

#include <QCoro/QCoroSignal>
#include <QFile>
#include <QTimeZone>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <stdexcept>

using namespace Qt::StringLiterals;
using testing_support::run;
namespace sp = sync_process;

namespace {

// Checks the sync process page at two levels. The text tests pass hand-built statuses and fixed
// dates to the sp:: functions and compare the wording. The fixture tests drive a
// SyncProcessScreenState whose calls go to ScriptedSyncProcess, which answers from the fixture's
// fields and records what it was asked to do; history is the exception, read by a real SyncLogger
// from a file in a temporary directory. Tests therefore write the log and set rows, selection and
// role before make(), which loads the state from them.
TallySetupStatus waitingForKey() {
  TallySetupStatus s;
  s.tallyRunning = true;
  s.portOpen = true;
  s.probeFailure = TallyProbeFailure::timedOut;
  return s;
}

TEST(SyncProcessTexts, TallyWaitingForAKeyGivesTwoOfFourReady) {
  const auto rows = sp::tallyConnectionRows(waitingForKey(), false);
  ASSERT_EQ(rows.size(), 4);
  EXPECT_EQ(rows[0].value, u"Running on this PC"_s);
  EXPECT_EQ(rows[1].title, u"Port 9000"_s);
  EXPECT_EQ(rows[2].title, u"Data sharing"_s);
  // An empty ok means unknown, which is distinct from false: with no reply from Tally, sharing can
  // be neither confirmed nor denied.
  EXPECT_EQ(rows[2].ok, std::nullopt);
  EXPECT_EQ(rows[2].value, u"Not known until Tally replies"_s);
  EXPECT_EQ(rows[3].ok, false);
  EXPECT_EQ(rows[3].value, u"No reply. Press Esc in Tally"_s);
  // The unknown row 2 and the failed row 3 both stay out of the count, which leaves rows 0 and 1:
  // 2 of 4.
  EXPECT_EQ(sp::connectionPill(rows, true, false, false).label, u"2 of 4 ready"_s);
  EXPECT_EQ(sp::checkTone(rows[2].ok, false).icon, u"more"_s);
  EXPECT_EQ(sp::checkTone(rows[3].ok, false).circle, QColor::fromRgb(0xFFEF4444));
}

TEST(SyncProcessTexts, PausedAndUncheckedRowsWait) {
  for (const bool paused : {true, false}) {
    const auto rows = sp::tallyConnectionRows(std::nullopt, paused);
    for (const auto& r : rows) {
      EXPECT_EQ(r.ok, std::nullopt);
      EXPECT_EQ(r.value, paused ? u"Not checked during the sync"_s : u"Checking…"_s);
    }
    EXPECT_EQ(sp::connectionPill(rows, false, paused, false).label, paused ? u"Checks paused"_s : u"Checking…"_s);
  }
  // A status seen before the sync keeps its rows; only the pill says paused.
  auto seen = waitingForKey();
  // The timeout from waitingForKey() is still set here, so row 3 below also shows that loaded
  // companies take precedence over an old probe failure.
  seen.loadedCompanies = {{u"Alpha"_s, u"g1"_s}, {u"Beta"_s, u"g2"_s}};
  seen.companyLoaded = true;
  const auto rows = sp::tallyConnectionRows(seen, true);
  EXPECT_EQ(rows[3].value, u"Alpha, Beta"_s);
  EXPECT_EQ(sp::connectionPill(rows, true, true, false).label, u"Checks paused"_s);
}

TEST(SyncProcessTexts, LastCheckedByAge) {
  const QDateTime at = QDateTime(QDate(2026, 3, 7), QTime(10, 0), Qt::UTC);
  TallySetupStatus s = waitingForKey();
  s.observedAt = at;
  // The cases sit on the edges of each unit: 59 s is still "just now" and 60 s is the first
  // minute, 59 min stays in minutes and 60 min turns to hours. Part units are cut off, not
  // rounded, so 150 min reads 2h.
  const struct {
    qint64 seconds;
    QString text;
  } cases[] = {{0, u"Checked just now"_s},      {59, u"Checked just now"_s},   {60, u"Checked 1 min ago"_s},
               {59 * 60, u"Checked 59 min ago"_s}, {60 * 60, u"Checked 1h ago"_s}, {150 * 60, u"Checked 2h ago"_s}};
  for (const auto& c : cases) EXPECT_EQ(sp::lastCheckedLabel(s, at.addSecs(c.seconds)), c.text) << c.seconds;
  EXPECT_EQ(sp::lastCheckedLabel(std::nullopt, at), u"Checking…"_s);
}

TEST(SyncProcessTexts, BoxesAndPageBreakpoints) {
  // Both breakpoints include their own value: 720 already gives four boxes and 1180 already gives
  // two columns, while one less does not.
  EXPECT_EQ(sp::boxesPerLine(719), 2);
  EXPECT_EQ(sp::boxesPerLine(720), 4);
  EXPECT_FALSE(sp::atLeast(1179, sp::kTwoColumnsFrom));
  EXPECT_TRUE(sp::atLeast(1180, sp::kTwoColumnsFrom));
  // An unbounded width must count as wide enough for the largest layout.
  EXPECT_TRUE(sp::atLeast(std::numeric_limits<double>::infinity(), sp::kFiveHistoryColumnsFrom));
}

TEST(SyncProcessTexts, WhenDurationAndPeriod) {
  const QDateTime now(QDate(2026, 3, 9), QTime(15, 0));
  EXPECT_EQ(sp::whenText(QDateTime(QDate(2026, 3, 9), QTime(0, 7)), now), u"Today, 12:07 AM"_s);
  // The day word goes by calendar date, not by elapsed hours: 12:30 on the 8th is 26.5 hours
  // before now and still reads Yesterday.
  EXPECT_EQ(sp::whenText(QDateTime(QDate(2026, 3, 8), QTime(12, 30)), now), u"Yesterday, 12:30 PM"_s);
  EXPECT_EQ(sp::whenText(QDateTime(QDate(2026, 3, 7), QTime(16, 30)), now), u"7 Mar, 4:30 PM"_s);
  EXPECT_EQ(sp::whenText(std::nullopt, now), u"—"_s);
  EXPECT_EQ(sp::durationText(59), u"59s"_s);
  EXPECT_EQ(sp::durationText(60), u"1m 0s"_s);
  // Minutes do not roll over into hours: 3725 = 62 × 60 + 5.
  EXPECT_EQ(sp::durationText(3725), u"62m 5s"_s);
  EXPECT_EQ(sp::durationText(std::nullopt), u"—"_s);
  // A bare year and a full yyyyMMdd date are both accepted, and just the year of each is shown.
  // With either end missing, as in the next case, the label falls back to a plain word.
  EXPECT_EQ(sp::periodLabel(u"2024"_s, u"20250331"_s), u"Books 2024–2025"_s);
  EXPECT_EQ(sp::periodLabel(u"20240401"_s, u""_s), u"Selected"_s);
  EXPECT_EQ(sp::companyMeta(u"20240401"_s, u""_s, u""_s), u"Selected company"_s);
  EXPECT_EQ(sp::companyMeta(u"a"_s, u"b"_s, u"27AAA"_s), u"a → b  ·  27AAA"_s);
  QStringList chips;
  for (const int m : sp::kIntervalChips) chips << sp::intervalChipLabel(m);
  EXPECT_EQ(chips, (QStringList{u"5 min"_s, u"10 min"_s, u"30 min"_s, u"1 hour"_s}));
}

// ---- the page's state over scripted services ----

const QString kMe = u"me@firm.in"_s;

// Holds the scripted world that the services read through a reference, so a test can change a flag
// between two steps and the next call sees it. States made from it must be gone before the fixture
// is.
class SyncProcessStateTest : public ::testing::Test {
 protected:
  // The page's calls over the fixture's rows, selection, log, role and cloud; the notices kept.
  class ScriptedSyncProcess : public SyncProcessServices {
   public:
    explicit ScriptedSyncProcess(SyncProcessStateTest& t) : t_(t) {}
    QCoro::Task<QList<Json>> companyRows() override { co_return QList<Json>(t_.rows); }
    // A copy: a member given to co_return is moved from.
    QCoro::Task<std::optional<QString>> selectedGuid() override { co_return std::optional<QString>(t_.selected); }
    // The guid is taken by value because a coroutine keeps its own copy of such a parameter,
    // whereas a reference could dangle once the caller has moved on.
    QCoro::Task<void> selectEverywhere(QString g) override {
      t_.selected = g;
      co_return;
    }
    QCoro::Task<SyncLogOwner> logOwner() override { co_return SyncLogOwner{u"ws"_s, t_.email}; }
    SyncHistory history(std::optional<QString> g, QString e) const override {
      return SyncLogger(t_.logPath()).history(g, e);
    }
    bool canManageCompanies() const override { return t_.mayManage; }
    QString restriction(QString action) const override { return u"No access to "_s + action; }
    QCoro::Task<void> deleteCloud(QString g) override {
      t_.deleteCalls << g;
      // Thrown after the guid is recorded, so a failed attempt still appears in deleteCalls.
      if (t_.cloudFails) throw std::runtime_error("cloud down");
      co_return;
    }
    QCoro::Task<void> purgeLocally(QString g) override {
      t_.purged << g;
      co_return;
    }
    // A leading "!" marks an error notice, which lets one string comparison check both the wording
    // and the severity.
    void snack(const QString& text, bool error) override { t_.snacks << (error ? u"!"_s : u""_s) + text; }
    void openPendingVouchers() override {}
    BoolNotifier& syncRunning() const override { return t_.running; }
    Clock& clock() const override { return t_.clock; }
    // A monitor that never reaches Tally within a test.
    TallyStepMonitorOptions monitor() const override {
      TallyStepMonitorOptions o;
      o.interval = std::chrono::hours(1);
      return o;
    }

   protected:
    SyncProcessStateTest& t_;
  };

  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    // The time is set as 3 PM local and then converted, because the log's rows carry local times.
    // "Today" and "Yesterday" then come out the same in any time zone.
    clock.setNow(QDateTime(QDate(2026, 3, 9), QTime(15, 0)).toUTC());
    rows = {Json{{"company_guid", "g-1"}, {"company_name", "Alpha Traders"}, {"starting_from", "20240401"},
                 {"ending_at", "20250331"}, {"gsttin", ""}}};
  }
  QString logPath() const { return dir.filePath(u"synctime.md"_s); }
  // Replaces the whole log with the header, the separator and the given rows. An empty body leaves
  // a valid log without runs.
  void writeLog(const QString& body) {
    QFile f(logPath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write((SyncLogger::kHeader + u'\n' + SyncLogger::kSeparator + u'\n' + body).toUtf8());
  }
  // Each call gives a fresh state with both loads finished, but over the same services:
  // deleteCalls, purged and snacks keep growing from one state to the next unless the test clears
  // them.
  std::unique_ptr<SyncProcessScreenState> make() {
    auto st = std::make_unique<SyncProcessScreenState>();
    st->setServices(s);
    st->setDialogs(&dialogs);
    st->setShown(true);
    run(st->load());
    run(st->loadHistory());
    return st;
  }

  QTemporaryDir dir;
  FakeClock clock;
  BoolNotifier running;
  ScriptedDialogs dialogs;
  // Created before the fields declared below it exist. That works because the constructor just
  // binds the reference; reading rows or selected there would touch unconstructed members.
  SyncProcessServicesPtr s = std::make_shared<ScriptedSyncProcess>(*this);
  QList<Json> rows;
  std::optional<QString> selected = u"g-1"_s;
  std::optional<QString> email = kMe;
  bool mayManage = true;
  bool cloudFails = false;
  QStringList deleteCalls, purged, snacks;
};

TEST_F(SyncProcessStateTest, HistoryFromALogOfBothLayouts) {
  // The rows run oldest first and the page must turn them round. Row 2 packs several cases into
  // one: an escaped pipe in the name, a dash instead of a guid, a lower-case status and the user's
  // email in capitals.
  writeLog(
      u"| 1 | 2026-03-08 | 12:30:00 | Alpha Traders | g-1 | 120 | Sales | failed | incremental, duration=60s | ws | me@firm.in |\n"
      "| 2 | 2026-03-09 | 00:07:00 | Alpha \\| Sons | — | 4 | Sales | ok | full_sync, duration=59s | ws | ME@firm.in |\n"
      "| 3 | 2026-03-09 | 01:00:00 | Alpha Traders | g-1 | 5 | Sales | OK |\n"
      "| 4 | 2026-03-09 | 02:00:00 | Alpha Traders | g-1 | 9 | Sales | OK | full_sync, duration=3725s | ws | other@firm.in |\n"
      "| 5 | 2026-03-09 | 03:00:00 | Alpha Traders | g-1 | 7 | Sales | OK | full_sync, duration=3725s | ws | me@firm.in |\n"_s);
  auto st = make();
  const auto& r = st->historyRowList();
  ASSERT_EQ(r.size(), 3);  // the 8-column row and the other user's are not the user's
  // The logged time is shown as it stands: the 3725 s duration is not subtracted from 03:00.
  EXPECT_EQ(r[0].started, u"Today, 3:00 AM"_s);
  EXPECT_EQ(r[0].duration, u"62m 5s"_s);
  EXPECT_EQ(r[1].started, u"Today, 12:07 AM"_s);
  EXPECT_EQ(r[1].company, u"Alpha | Sons"_s);
  EXPECT_EQ(r[1].duration, u"59s"_s);
  EXPECT_EQ(r[1].statusLabel, u"OK"_s);
  EXPECT_EQ(r[2].started, u"Yesterday, 12:30 PM"_s);
  EXPECT_EQ(r[2].duration, u"1m 0s"_s);
  EXPECT_EQ(r[2].statusLabel, u"Failed"_s);
  const auto& facts = st->cloudFactsModel()->rows();
  EXPECT_EQ(facts[0].value, u"7"_s);  // never the other user's 9
  EXPECT_EQ(facts[1].value, u"20240401 → 20250331"_s);
}

TEST_F(SyncProcessStateTest, TwoQuickRefreshesEndWithTheSecondRead) {
  writeLog(u"| 1 | 2026-03-09 | 01:00:00 | Alpha Traders | g-1 | 3 | Sales | OK | full_sync, duration=5s | ws | me@firm.in |\n"_s);
  auto st = make();
  // The first read's owner answers only after the second read has landed.
  BoolNotifier gate;
  int calls = 0;
  // A copy of the fixture's calls whose first owner read waits for the gate.
  class GatedOwner : public ScriptedSyncProcess {
   public:
    GatedOwner(SyncProcessStateTest& t, BoolNotifier& gate, int& calls, std::optional<QString> email)
        : ScriptedSyncProcess(t), gate_(gate), calls_(calls), email_(std::move(email)) {}
    QCoro::Task<SyncLogOwner> logOwner() override {
      // Decided before the wait and kept in the coroutine's frame. By the time the first read
      // resumes, calls_ is already 2, so testing it then would give the wrong owner.
      const bool first = ++calls_ == 1;
      if (first) co_await qCoro(&gate_, &BoolNotifier::changed);
      co_return SyncLogOwner{u"ws"_s, first ? std::optional<QString>(u"nobody@x.in"_s) : email_};
    }

   private:
    BoolNotifier& gate_;
    int& calls_;
    std::optional<QString> email_;
  };
  st->setServices(std::make_shared<GatedOwner>(*this, gate, calls, email));
  // A QCoro task starts running at the call, so this read takes number one and stops at the gate
  // before the second begins. Swapping the two lines would leave the second read waiting while it
  // is being run.
  auto a = st->loadHistory();
  auto b = st->loadHistory();
  run(std::move(b));
  // The wait is for the changed signal, so the gate must open after the first read has begun
  // waiting; a signal sent earlier would be missed.
  gate.set(true);
  run(std::move(a));
  EXPECT_EQ(st->historyRowList().size(), 1);
}

TEST_F(SyncProcessStateTest, DeletingTheCloudCopy) {
  writeLog(QString());
  {  // Cancel makes no call.
    auto st = make();
    run(st->deleteCloudDataFlow());
    EXPECT_TRUE(deleteCalls.isEmpty());
    EXPECT_FALSE(st->deleting());
    ASSERT_EQ(dialogs.asked.size(), 1);
    EXPECT_EQ(dialogs.asked[0].title, u"Delete Data from Cloud?"_s);
  }
  // Until this is set the scripted dialog gives no consent, which is what the cancel case above
  // relies on. From here on each question is answered yes.
  dialogs.answerQuestion = [](const DialogQuestion&) { return true; };
  {  // A cloud failure purges nothing.
    cloudFails = true;
    auto st = make();
    run(st->deleteCloudDataFlow());
    EXPECT_EQ(deleteCalls, QStringList{u"g-1"_s});
    EXPECT_TRUE(purged.isEmpty());
    ASSERT_EQ(snacks.size(), 1);
    EXPECT_TRUE(snacks[0].startsWith(u"!Couldn’t delete cloud data. "_s)) << snacks[0].toStdString();
    // The busy flag has to drop after the exception too, or the page would stay in its deleting
    // state.
    EXPECT_FALSE(st->deleting());
  }
  snacks.clear();
  cloudFails = false;
  {
    auto st = make();
    run(st->deleteCloudDataFlow());
    EXPECT_EQ(purged, QStringList{u"g-1"_s});
    EXPECT_EQ(snacks, QStringList{u"Cloud data deleted for Alpha Traders"_s});
  }
  snacks.clear();
  // Still holds g-1 from the two confirmed deletions, which would hide whether the refused one
  // made a call.
  deleteCalls.clear();
  {  // A role that may not manage companies is refused before any call.
    mayManage = false;
    auto st = make();
    run(st->deleteCloudDataFlow());
    EXPECT_EQ(snacks, QStringList{u"!No access to delete company data"_s});
    EXPECT_TRUE(deleteCalls.isEmpty());
  }
}

TEST_F(SyncProcessStateTest, ASampleCompanySelectedCannotBeDeleted) {
  // The guid comes from the demo catalogue itself, since the guid is what marks this row as a
  // sample; its name and dates look like any other company's.
  const QString sample = demoCatalogue().front().companyGuid;
  rows = {Json{{"company_guid", sample.toStdString()}, {"company_name", "Sample"}, {"starting_from", "20240401"},
               {"ending_at", "20250331"}}};
  selected = sample;
  writeLog(QString());
  auto st = make();
  ASSERT_FALSE(st->syncTarget());
  EXPECT_EQ(st->pickerTitle(), u"Choose a company"_s);
  EXPECT_EQ(st->periodPill(), QString());
  EXPECT_EQ(st->cloudFactsModel()->at(1).value, u"—"_s);
  run(st->deleteCloudDataFlow());
  // The role allows deletion here, so this refusal comes from the company being a sample. The user
  // is told why even though there is no sync target.
  EXPECT_EQ(snacks, QStringList{u"!Sample company data cannot be deleted"_s});
  EXPECT_TRUE(deleteCalls.isEmpty());
}

TEST_F(SyncProcessStateTest, ASyncPausesTheCardAndItsEndChecksAgain) {
  writeLog(QString());
  auto st = make();
  // No wait follows the change, so the state has to react within the notifier's signal.
  running.set(true);
  EXPECT_EQ(st->connectionPill().label, u"Checks paused"_s);
  EXPECT_EQ(st->checks().at(0).value, u"Not checked during the sync"_s);
  EXPECT_EQ(st->lastChecked(), QString::fromUtf16(sp::kPausedLine));
  running.set(false);
  // No check has delivered a status yet, so the card returns to its waiting text and not to a
  // result.
  EXPECT_EQ(st->connectionPill().label, u"Checking…"_s);
}

}  // namespace
