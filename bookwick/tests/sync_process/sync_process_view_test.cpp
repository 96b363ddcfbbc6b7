// The sync process page as drawn: its columns, the connection card's boxes by its width, the paused card,
// the page with and without a company, in light and dark at both text scales. Screenshots go to
// test-output/screens/sync_process/.
#include "core/clock.h"
#include "core/value_notifier.h"
#include "screens/desktop/sync_process_screen_state.h"
#include "kits/base/app_brightness.h"
#include "kits/base/font_scale_notifier.h"
#include "tests/account_screens/screen_items.h"
#include "tests/support/qml_harness.h"
#include "tests/support/test_support.h"
#include "tests/support/text_contrast.h"
#include "tests/support/scoped_look.h"
#include "widgets/company_fetch/company_fetch_services.h"

#include <QFile>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;
using testing_support::run;
using text_contrast::sceneRectOf;

namespace {

// Holds what the page reads in every test: a temporary folder with the log, a fixed clock, the
// sync flag and the company rows. The services keep a reference to this fixture, so a harness has
// to be gone before the fixture is; the tests keep theirs in local variables for that.
class SyncProcessViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    // Allowed to sync, no restriction, no demo login, no notices.
    struct AllowedFetchServices final : CompanyFetchServices {
      QCoro::Task<SyncGate> checkAccess() override { co_return SyncGate::Allowed; }
      QString tallyRestriction() override { return QString(); }
      bool demoViewerSignedIn() override { return false; }
      void snack(const QString&, bool) override {}
    };
    // The registration outlives the test object, which is why TearDown puts the defaults back.
    registerCompanyFetchServices(std::make_shared<AllowedFetchServices>());
    // The time is given as local and then turned into UTC, so it is 3 PM on 9 March in whatever
    // zone the test runs. The log's 2026-03-08 row therefore falls on yesterday everywhere.
    clock.setNow(QDateTime(QDate(2026, 3, 9), QTime(15, 0)).toUTC());
    // The second company has no period and no tax number, so the page is also given a row with
    // those keys absent.
    rows = {Json{{"company_guid", "g-1"}, {"company_name", "Alpha Traders Private Limited"},
                 {"starting_from", "20240401"}, {"ending_at", "20250331"}, {"gsttin", "27AAACA1234A1Z5"}},
            Json{{"company_guid", "g-2"}, {"company_name", "Beta Exports"}}};
    // Opening for writing empties the file first, so running SetUp again within a test leaves the
    // same three rows and not six. The local QFile closes at the end of SetUp, before a page reads
    // the log.
    QFile log(dir.filePath(u"synctime.md"_s));
    ASSERT_TRUE(log.open(QIODevice::WriteOnly));
    // The three rows belong to g-1 and to the owner that logOwner returns. They differ in result,
    // one of them in capitals, and in duration: 59 and 60 seconds lie on either side of a minute,
    // and 3725 seconds is 1 hour, 2 minutes and 5 seconds.
    log.write((SyncLogger::kHeader + u'\n' + SyncLogger::kSeparator + u'\n' +
               u"| 1 | 2026-03-08 | 12:30:00 | Alpha Traders Private Limited | g-1 | 1204 | Sales | failed | incremental, duration=60s | ws | me@firm.in |\n"
               "| 2 | 2026-03-09 | 00:07:00 | Alpha Traders Private Limited | g-1 | 48 | Sales | ok | full_sync, duration=3725s | ws | me@firm.in |\n"
               "| 3 | 2026-03-09 | 09:05:00 | Alpha Traders Private Limited | g-1 | 12 | Sales | PARTIAL | incremental, duration=59s | ws | me@firm.in |\n"_s)
                  .toUtf8());
  }
  void TearDown() override { registerCompanyFetchServices(CompanyFetchServices::defaults()); }

  // The page's calls over the fixture's two companies and log, g-1 selected, every right granted.
  class ViewSyncProcess : public SyncProcessServices {
   public:
    explicit ViewSyncProcess(SyncProcessViewTest& t) : t_(t) {}
    // Returns a copy, so clearing the fixture's rows later shows only in a page that asks again,
    // such as one newly opened.
    QCoro::Task<QList<Json>> companyRows() override { co_return QList<Json>(t_.rows); }
    QCoro::Task<std::optional<QString>> selectedGuid() override { co_return u"g-1"_s; }
    QCoro::Task<void> selectEverywhere(QString) override { co_return; }
    QCoro::Task<SyncLogOwner> logOwner() override { co_return SyncLogOwner{u"ws"_s, u"me@firm.in"_s}; }
    // Builds a logger on each call, so the answer comes from the file as it is at that moment.
    SyncHistory history(std::optional<QString> g, QString e) const override {
      return SyncLogger(t_.dir.filePath(u"synctime.md"_s)).history(g, e);
    }
    bool canManageCompanies() const override { return true; }
    QString restriction(QString a) const override { return a; }
    QCoro::Task<void> deleteCloud(QString) override { co_return; }
    QCoro::Task<void> purgeLocally(QString) override { co_return; }
    void snack(const QString&, bool) override {}
    void openPendingVouchers() override {}
    // Returns the fixture's own notifier, so a test that sets running drives the open page
    // directly.
    BoolNotifier& syncRunning() const override { return t_.running; }
    Clock& clock() const override { return t_.clock; }
    TallyStepMonitorOptions monitor() const override {
      TallyStepMonitorOptions o;
      // An hour is far longer than a test runs, so no timed look can replace a status the test has
      // handed in.
      o.interval = std::chrono::hours(1);
      return o;
    }

   private:
    SyncProcessViewTest& t_;
  };
  SyncProcessServicesPtr services() { return std::make_shared<ViewSyncProcess>(*this); }
  // The page opens during a sync, so its monitor skips its first look, and the monitor is then closed: the
  // test hands the page its statuses itself.
  std::unique_ptr<QmlHarness> open(QSize size) {
    running.set(true);
    auto h = std::make_unique<QmlHarness>();
    h->stepAnimations();
    const SyncProcessServicesPtr s = services();
    // EXPECT is used because ASSERT needs a function returning void, and this one returns the
    // harness. The lambda holds the services by shared pointer, so they live at least until the
    // state has received them.
    EXPECT_NE(h->load(QUrl(u"qrc:/Velmora/Desktop/SyncProcessScreen.qml"_s), {}, size,
                      [s](QObject* st) { qobject_cast<SyncProcessScreenState*>(st)->setServices(s); }),
              nullptr)
        << h->warnings().join(u'\n').toStdString();
    h->settle(100);
    // The monitor is closed while the sync flag is still true. With the next two steps swapped,
    // the end of the sync could let it look for itself and publish over the test's status.
    stateOf(*h)->monitor()->dispose();
    running.set(false);
    EXPECT_TRUE(h->settleLayout());
    return h;
  }
  // Gives the first item of that name, or null when there is none, since value(0) on an empty list
  // returns a default pointer.
  static QQuickItem* item(QmlHarness& h, const QString& name) {
    return itemsNamed(h.window()->contentItem(), name).value(0);
  }
  static SyncProcessScreenState* stateOf(QmlHarness& h) {
    return h.root()->property("screenState").value<SyncProcessScreenState*>();
  }
  // No two of the named items overlap.
  static void expectApart(QmlHarness& h, const QStringList& names) {
    QList<QRectF> rects;
    for (const auto& n : names) {
      QQuickItem* i = item(h, n);
      // A failed ASSERT leaves only this helper, not the test that called it.
      ASSERT_TRUE(i) << n.toStdString();
      rects << sceneRectOf(i);
    }
    // Starting b after a compares each pair once: six cards make 15 pairs. A pair fails only when
    // the shared area is over half a pixel both ways, so edges that touch or are rounded pass.
    for (qsizetype a = 0; a < rects.size(); ++a)
      for (qsizetype b = a + 1; b < rects.size(); ++b)
        EXPECT_FALSE(rects[a].intersected(rects[b]).height() > 0.5 && rects[a].intersected(rects[b]).width() > 0.5)
            << names[a].toStdString() << " / " << names[b].toStdString();
  }

  QTemporaryDir dir;
  FakeClock clock;
  BoolNotifier running;
  QList<Json> rows;
};

// Two checks pass, running and port open, and the probe has timed out, which the card counts as "2
// of 4 ready". The time passed in sets the age shown beside it.
TallySetupStatus waitingForKey(const QDateTime& at) {
  TallySetupStatus s;
  s.tallyRunning = true;
  s.portOpen = true;
  s.probeFailure = TallyProbeFailure::timedOut;
  s.observedAt = at;
  return s;
}

TEST_F(SyncProcessViewTest, TwoColumnsFrom1180AndTheirCardsApart) {
  for (const int width : {1000, 1440}) {
    SCOPED_TRACE(width);
    auto h = open(QSize(width, 1300));
    auto* st = stateOf(*h);
    ASSERT_TRUE(st);
    // The limit applies to the content, which is the window less 64 at these widths: 1000 leaves
    // 936 and gives one column, 1440 leaves 1376 and gives two.
    EXPECT_EQ(st->twoColumns(), width - 64 >= 1180);
    const QRectF tally = sceneRectOf(item(*h, u"tallyConnectionCard"_s));
    const QRectF cloud = sceneRectOf(item(*h, u"cloudCopyCard"_s));
    if (st->twoColumns()) {
      EXPECT_EQ(cloud.width(), 404);
      EXPECT_EQ(cloud.left(), tally.right() + 20);
    } else {
      EXPECT_EQ(cloud.width(), tally.width());
      EXPECT_GT(cloud.top(), tally.bottom());
    }
    expectApart(*h, {u"tallyConnectionCard"_s, u"activeCompanyCard"_s, u"syncHistoryCard"_s, u"pendingVouchersRow"_s,
                     u"cloudCopyCard"_s, u"dataControlsCard"_s});
    // All three log rows carry g-1, the selected company.
    EXPECT_EQ(itemsNamed(h->window()->contentItem(), u"syncHistoryRow"_s).size(), 3);
    // The section's parts stand in their places: the buttons beside the picker, the clean-up card above
    // the delete row, the guide pill in the header.
    for (const auto& slot : {u"syncButtonsSlot"_s, u"cleanUpCardSlot"_s, u"setupGuidePillSlot"_s})
      EXPECT_NE(item(*h, slot)->property("item").value<QQuickItem*>(), nullptr) << slot.toStdString();
    const QRectF picker = sceneRectOf(item(*h, u"companyPicker"_s));
    const QRectF buttons = sceneRectOf(item(*h, u"syncButtonsSlot"_s));
    EXPECT_GE(buttons.left(), picker.right());
    EXPECT_LT(sceneRectOf(item(*h, u"cleanUpCardSlot"_s)).bottom(), sceneRectOf(item(*h, u"deleteCloudDataRow"_s)).top());
    // The chip for 60 minutes is labelled in hours.
    EXPECT_EQ(item(*h, u"autoSyncChip60"_s)->property("label").toString(), u"1 hour"_s);
  }
}

TEST_F(SyncProcessViewTest, FourBoxesToALineFrom720) {
  // Under 1000 wide the page's padding is 20 and the card's 20: the content is the window less 80.
  for (const int content : {719, 720}) {
    SCOPED_TRACE(content);
    auto h = open(QSize(content + 80, 1300));
    QList<QRectF> boxes;
    for (int i = 0; i < 4; ++i) boxes << sceneRectOf(item(*h, u"tallyCheck"_s + QString::number(i)));
    // Checks the premise first: unless the line is exactly 719 or 720 wide, the positions below
    // say nothing about the limit.
    ASSERT_EQ(sceneRectOf(item(*h, u"tallyChecks"_s)).width(), content);
    // One pixel short of the limit, the boxes stand two by two with 10 between the lines; at 720
    // they share one line and fill it from edge to edge.
    if (content == 719) {
      EXPECT_EQ(boxes[0].top(), boxes[1].top());
      EXPECT_EQ(boxes[2].top(), boxes[3].top());
      EXPECT_EQ(boxes[2].top(), boxes[0].bottom() + 10);
    } else {
      for (int i = 1; i < 4; ++i) EXPECT_EQ(boxes[i].top(), boxes[0].top());
      EXPECT_EQ(boxes[3].right(), boxes[0].left() + 720);
    }
  }
}

// Four boxes to the narrowest line, at large text: every check's title and value shows whole.
TEST_F(SyncProcessViewTest, FourBoxesAtLargeTextCutNoCheck) {
  // A window of 800 leaves a line of exactly 720, the narrowest that still holds four boxes.
  for (const int width : {800, 1000}) {
    // Set before the page opens, so the page is built at the large text size.
    ScopedLook look(false, 1.3);
    SCOPED_TRACE(width);
    auto h = open(QSize(width, 1500));
    stateOf(*h)->takeStatus(waitingForKey(clock.nowUtc().addSecs(-60)));
    h->settleLayout();
    int seen = 0;
    for (const QString& name : {u"tallyCheckTitle"_s, u"tallyCheckValue"_s})
      for (QQuickItem* text : itemsNamed(h->window()->contentItem(), name)) {
        ++seen;
        EXPECT_FALSE(text->property("truncated").toBool()) << text->property("text").toString().toStdString();
      }
    // Four titles and four values. Without this count the loop would pass on finding no texts at
    // all.
    EXPECT_EQ(seen, 8);
    // Boxes on one line keep one height, even when the text in one needs more room than in
    // another.
    for (int i = 1; i < 4; ++i)
      EXPECT_EQ(sceneRectOf(item(*h, u"tallyCheck"_s + QString::number(i))).height(), sceneRectOf(item(*h, u"tallyCheck0"_s)).height());
  }
}

TEST_F(SyncProcessViewTest, TheLooksWithACompanyWithoutOneAndDuringASync) {
  for (const bool dark : {false, true})
    for (const double scale : {1.0, 1.3})
      for (const int width : {1000, 1440}) {
        ScopedLook look(dark, scale);
        // Names each screenshot by its look, such as light_1_1000 or dark_1.3_1440, so the eight
        // combinations don't overwrite one another.
        const QString tag = (dark ? u"dark"_s : u"light"_s) + u"_"_s + QString::number(scale) + u"_"_s +
                            QString::number(width);
        SCOPED_TRACE(tag.toStdString());
        {
          // The inner block destroys this page before the rows are cleared, so the page without a
          // company starts afresh.
          auto h = open(QSize(width, 1500));
          // A status as if the monitor had published it a minute ago.
          stateOf(*h)->takeStatus(waitingForKey(clock.nowUtc().addSecs(-60)));
          h->settleLayout();
          EXPECT_EQ(item(*h, u"tallyConnectionPill"_s)->property("label").toString(), u"2 of 4 ready"_s);
          EXPECT_EQ(item(*h, u"tallyLastChecked"_s)->property("text").toString(), u"Checked 1 min ago"_s);
          EXPECT_FALSE(h->savePng(u"sync_process_company_"_s + tag).isEmpty());
          // Every start time shows whole ("Yesterday, 12:30 PM" the longest), and "Every" sits on the chips' line.
          const auto started = itemsNamed(h->window()->contentItem(), u"syncHistoryStarted"_s);
          ASSERT_EQ(started.size(), 3);
          QStringList times;
          for (QQuickItem* cell : started) times << cell->property("text").toString();
          EXPECT_TRUE(times.contains(u"Yesterday, 12:30 PM"_s)) << times.join(u" / "_s).toStdString();
          for (QQuickItem* cell : started)
            EXPECT_FALSE(cell->property("truncated").toBool()) << cell->property("text").toString().toStdString();
          const QRectF every = sceneRectOf(item(*h, u"autoSyncEvery"_s));
          const QRectF chip = sceneRectOf(item(*h, u"autoSyncChip5"_s));
          EXPECT_NEAR(every.center().y(), chip.center().y(), 0.5);
          // The flag changes under an open page whose monitor is already closed, so the paused
          // card has to follow the notifier itself.
          running.set(true);
          h->settleLayout();
          EXPECT_EQ(item(*h, u"tallyConnectionPill"_s)->property("label").toString(), u"Checks paused"_s);
          EXPECT_FALSE(item(*h, u"tallyRecheck"_s)->isVisible());
          EXPECT_FALSE(h->savePng(u"sync_process_syncing_"_s + tag).isEmpty());
          running.set(false);
          EXPECT_TRUE(h->warnings().isEmpty()) << h->warnings().join(u'\n').toStdString();
        }
        // Only the rows go: the services still name g-1 as selected and the log still has its
        // history, yet the page must show the note for no companies.
        rows.clear();
        {
          auto h = open(QSize(width, 1500));
          EXPECT_TRUE(item(*h, u"noCompaniesNote"_s)->isVisible());
          EXPECT_FALSE(h->savePng(u"sync_process_none_"_s + tag).isEmpty());
        }
        // Refills the rows and rewrites the log for the next combination, since the test framework
        // calls SetUp only once per test.
        SetUp();
      }
}

}  // namespace
