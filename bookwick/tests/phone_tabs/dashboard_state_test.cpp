// The phone Home tab's state over scripted reads: the page's own texts, which load applies when loads
// overlap, what the app-wide company, range, sync and bell change, pull to refresh, the dates each read is
// sent, leaving mid-load, the deck warm-ups, and where every box, tile and row leads.
#include "models/demo_catalogue.h"
#include "final/home/home_screen_ids.h"
#include "screens/mobile/mobile_screen_ids.h"
#include "screens/stock_shelf/sql_lab_screen_ids.h"
#include "tests/phone_tabs/dashboard_fixture.h"

#include <ctime>

namespace dashboard_state_test {

using dashboard_fixture::Call;
using dashboard_fixture::DashboardFixture;
using testing_support::run;

// The expected names pin several rules together. A trailing legal form goes whatever its letter
// case, with or without a full stop, and "Pvt. Ltd." goes as a pair. It has to be a whole word, so
// "Limitedly Ltd" keeps "Limitedly". A name that is nothing but the suffix stays as it is, so
// "Ltd" is not emptied, while a blank name gives the prompt text. "& Co." is not treated as a
// suffix.
TEST(DashboardTexts, ShortCompanyName) {
  const struct {
    const char* name;
    const char* shown;
  } cases[] = {{"Green Valley Traders Pvt. Ltd.", "Green Valley Traders"},
               {"ABC Limited", "ABC"},
               {"Ltd", "Ltd"},
               {"   ", "Select company"},
               {"", "Select company"},
               {"  Kaveri Dyes PRIVATE LIMITED  ", "Kaveri Dyes"},
               {"Rao pvt ltd", "Rao"},
               {"Shah Ltd.", "Shah"},
               {"Limitedly Ltd", "Limitedly"},
               {"Sahyadri Trading & Co.", "Sahyadri Trading & Co."}};
  for (const auto& c : cases)
    EXPECT_EQ(dashboard_texts::shortCompanyName(QString::fromUtf8(c.name)), QString::fromUtf8(c.shown)) << c.name;
}

// The cases sit on both sides of each change of unit. The texts fit whole 30-day months up to 364
// days and whole 365-day years after that, both rounded down: 45 / 30 gives 1 month, 359 / 30
// gives 11, 364 / 30 gives 12, and 800 / 365 gives 2 years. This is why "12 months ago" exists for
// days 360 to 364.
TEST(DashboardTexts, RelativeSinceFromSecondsToYears) {
  const QDateTime now(QDate(2025, 12, 15), QTime(12, 0), Qt::UTC);
  const qint64 minute = 60, hour = 3600, day = 86400;
  const struct {
    qint64 secondsAgo;
    const char* text;
  } cases[] = {{30, "just now"},
               {-3600, "just now"},
               {minute, "1 minute ago"},
               {59 * minute, "59 minutes ago"},
               {hour, "1 hour ago"},
               {23 * hour, "23 hours ago"},
               {26 * hour, "yesterday"},
               {2 * day, "2 days ago"},
               {29 * day, "29 days ago"},
               {30 * day, "1 month ago"},
               {45 * day, "1 month ago"},
               {359 * day, "11 months ago"},
               {360 * day, "12 months ago"},
               {364 * day, "12 months ago"},
               {365 * day, "1 year ago"},
               {400 * day, "1 year ago"},
               {800 * day, "2 years ago"}};
  // The age is subtracted from the fixed now, so the row with -3600 makes a time one hour in the
  // future, which must still read "just now" and not as a negative age.
  for (const auto& c : cases)
    EXPECT_EQ(dashboard_texts::relativeSince(now.addSecs(-c.secondsAgo), now), QString::fromUtf8(c.text))
        << c.secondsAgo;
}

// The month names are expected in English and the day is padded to two digits.
TEST(DashboardTexts, DatesTitleFadeAndTileWidth) {
  EXPECT_EQ(dashboard_texts::fmtDate(QDate(2025, 4, 5)), QStringLiteral("05-Apr-2025"));
  EXPECT_EQ(dashboard_texts::fmtDate(QDate(2026, 12, 31)), QStringLiteral("31-Dec-2026"));
  EXPECT_DOUBLE_EQ(dashboard_texts::titleOpacity(0), 1.0);
  // The title stays fully opaque up to here, 31.28 being 0.34 of 92, and then fades in a straight
  // line to nothing at 92.
  EXPECT_DOUBLE_EQ(dashboard_texts::titleOpacity(31.28), 1.0);
  // Worked through, (46 - 31.28) / (92 - 31.28) is 14.72 / 60.72, or 0.2424 of the fade, which
  // leaves an opacity of 0.7576.
  EXPECT_NEAR(dashboard_texts::titleOpacity(46), 0.7576, 0.001);
  EXPECT_DOUBLE_EQ(dashboard_texts::titleOpacity(92), 0.0);
  // Scrolling past the end of the fade must be clamped, or the opacity would go below zero.
  EXPECT_DOUBLE_EQ(dashboard_texts::titleOpacity(300), 0.0);
  // Both widths fit two tiles sharing what is left after 52 of spacing: (360 - 52) / 2 is 154 and
  // (390 - 52) / 2 is 169.
  EXPECT_DOUBLE_EQ(dashboard_texts::boxTileWidth(360), 154);
  EXPECT_DOUBLE_EQ(dashboard_texts::boxTileWidth(390), 169);
}

TEST_F(DashboardFixture, TheBoxesAndTilesOfOneLoad) {
  vlog::Capture log;
  auto d = make();
  ASSERT_TRUE(loaded(*d));
  // The stock tile is filled by a read of its own, tile-stock, and shows "--" until that answers,
  // so the boxes being loaded is not enough to go on.
  ASSERT_TRUE(waitFor([&] { return tileValue(*d, "stock") != u"--"; }));
  EXPECT_EQ(boxValue(*d, "net_sales"), QStringLiteral("15.0 K"));
  EXPECT_EQ(boxValue(*d, "receivables"), QStringLiteral("-2.50 L"));
  EXPECT_EQ(boxValue(*d, "closing_stock"), QStringLiteral("1.50 L"));
  EXPECT_EQ(tileValue(*d, "receipts"), QStringLiteral("1.25 L"));
  EXPECT_EQ(tileValue(*d, "payments"), QStringLiteral("-3.2 K"));
  EXPECT_EQ(tileValue(*d, "stock"), QStringLiteral("1.50 L"));
  EXPECT_EQ(script.count(QStringLiteral("profit")), 0) << "a trading company needs no profit answer";
  EXPECT_EQ(script.count(QStringLiteral("cash")), 1) << "receipts and payments share one cash-period read";
  // The trend rows as the chart reads them; a purchase row that is no map becomes a month with no key
  // and no value.
  ASSERT_EQ(d->salesTrend().size(), 2u);
  // Index 1 is May, the second month of the range, because the trend rows are kept in the order
  // the read gave them.
  EXPECT_EQ(d->salesTrend()[1].month, QStringLiteral("202505"));
  ASSERT_EQ(d->purchaseTrend().size(), 2u);
  EXPECT_EQ(d->purchaseTrend()[1], TrendMonth{});
  EXPECT_TRUE(d->hasTrendData());
  // The log line carries two different spans: the whole financial year, to 31 March 2026, and the
  // chosen range, which here ends on the test's today, 15 December 2025.
  EXPECT_TRUE(log.contains(QStringLiteral(
      "[Dashboard] === DASHBOARD LOAD === company=\"Green Valley Traders Pvt. Ltd.\" guid=g-1 period=Custom FY: "
      "20250401 -> 20260331 range: 2025-04-01 00:00:00.000 -> 2025-12-15 00:00:00.000")))
      << log.lines().join(u'\n').toStdString();
  EXPECT_EQ(d->companyLine(), QStringLiteral("Green Valley Traders"));
  EXPECT_EQ(d->lastSyncLine(), QStringLiteral("Synced 1 hour ago"));
  EXPECT_EQ(d->rangeText(), QStringLiteral("01-Apr-2025  to  15-Dec-2025"));
}

// An unknown company type costs one profit read and still leads with net sales. A services company
// needs the same read and leads with revenue instead, while a manufacturing company does without
// it.
TEST_F(DashboardFixture, TheProfitAnswerIsReadAtMostOncePerLoad) {
  const struct {
    std::optional<CompanyType> type;
    int profitReads;
    const char* firstBox;
  } cases[] = {{std::nullopt, 1, "net_sales"},
               {CompanyType::services, 1, "revenue"},
               {CompanyType::manufacturing, 0, "net_sales"}};
  for (const auto& c : cases) {
    // The script is shared by the three cases, so the calls are emptied first to make each count
    // belong to one load.
    script.calls.clear();
    script.type = c.type;
    auto d = make();
    ASSERT_TRUE(loaded(*d));
    EXPECT_EQ(script.count(QStringLiteral("profit")), c.profitReads) << c.firstBox;
    EXPECT_EQ(d->metrics().front().id, QString::fromUtf8(c.firstBox));
    // The page is hidden and its pending work allowed to run out before the state is destroyed at
    // the end of this pass.
    d->setShown(false);
    settle();
  }
}

TEST_F(DashboardFixture, AFailedReadFailsItsBoxAlone) {
  vlog::Capture log;
  script.failing << QStringLiteral("purchase");
  auto d = make();
  ASSERT_TRUE(loaded(*d));
  // Comparing the flag with the id test checks both directions at once: the purchase box must be
  // failed and every other box must not be.
  for (const DashboardMetricData& m : d->metrics()) EXPECT_EQ(m.failed, m.id == u"net_purchase") << m.id.toStdString();
  EXPECT_TRUE(log.contains(QStringLiteral("[Dashboard] Home read failed: purchase is down")));
  EXPECT_TRUE(d->hasTrendData()) << "the sales read still gives the trend";
}

// Two loads are kept open at the same time and their answers released in the opposite order to
// their start, to show that the newest load wins and not the one that finishes last.
TEST_F(DashboardFixture, ARangeChangeDuringALoadAppliesOnlyTheSecond) {
  script.hold = true;
  auto d = make();
  // A held receivables read is the sign that the first load has sent its requests. Changing the
  // range before that would leave no overlap to test.
  ASSERT_TRUE(waitFor([&] { return script.held(QStringLiteral("receivables")) == 1; }));
  AppDateRange::setRange({QDate(2025, 4, 1), QDate(2025, 11, 30)});
  // The count is 2 because the first load's read is still held beside the second's.
  ASSERT_TRUE(waitFor([&] { return script.held(QStringLiteral("receivables")) == 2; }));
  EXPECT_EQ(d->rangeEnd(), QDate(2025, 11, 30));
  // The second load's reads end first and apply.
  script.releaseWhere([](const Call& c) { return c.to == QDate(2025, 11, 30) || c.asOn == QDate(2025, 11, 30); });
  // Holding ends here so that follow-on reads started by the released answers are not caught as
  // well.
  script.hold = false;
  // This frees the other kinds of read from either load. Whatever is still held of the four kinds
  // named here belongs to the first load, whose end day is 15 December and so did not match the
  // release above.
  script.releaseWhere([](const Call& c) {
    return c.what != u"sales" && c.what != u"purchase" && c.what != u"stock" && c.what != u"receivables";
  });
  // The figure tells the loads apart: the range ending on 30 November gives 30.0 K, where the one
  // ending on 15 December gives 15.0 K.
  ASSERT_TRUE(waitFor([&] { return boxValue(*d, "net_sales") == u"30.0 K"; }));
  // The first load's, ending last, are dropped.
  script.releaseAll();
  // A longer settle gives the late answers time to do harm if they were going to.
  settle(40);
  EXPECT_EQ(boxValue(*d, "net_sales"), QStringLiteral("30.0 K"));
  // Two loads were started in all, so dropping the stale answers did not set off a third.
  EXPECT_EQ(d->loadSeq(), 2);
  // The dropped load must not leave the page marked as loading either.
  EXPECT_FALSE(d->boxesLoading());
}

TEST_F(DashboardFixture, TheBellSwitchesOnlyToAnotherListedCompany) {
  auto d = make();
  ASSERT_TRUE(loaded(*d));
  const int loads = d->loadSeq();
  // The three guids that must do nothing: the company already selected, one that is not in the
  // list, and a null one. None may save, reload or raise the refresh generation.
  for (const QString& guid : {QStringLiteral("g-1"), QStringLiteral("unknown"), QString()}) {
    run(d->selectCompanyByGuid(guid));
    settle();
    EXPECT_TRUE(saved.isEmpty()) << guid.toStdString();
    EXPECT_EQ(AppState::selectedCompany()->companyGuid, QStringLiteral("g-1"));
    EXPECT_EQ(d->loadSeq(), loads);
    EXPECT_EQ(d->refreshGeneration(), 0);
  }
  run(d->selectCompanyByGuid(QStringLiteral("g-2")));
  EXPECT_EQ(saved, QStringList{QStringLiteral("g-2")});
  EXPECT_EQ(bumps, 1);
  // The guid alone could change before the new company's figures arrive, so the wait also asks for
  // boxes that are ready and no longer loading.
  ASSERT_TRUE(waitFor([&] { return d->companyGuid() == u"g-2" && d->boxesReady() && !d->boxesLoading(); }));
  EXPECT_EQ(d->refreshGeneration(), 1);
  EXPECT_EQ(script.of(QStringLiteral("sales")).last().guid, QStringLiteral("g-2"));
}

TEST_F(DashboardFixture, AnActiveSampleCompanyIsEnsuredAndShown) {
  const DemoCompany sample = demoCatalogue()[0];
  // The active sample is set before the page is made, since the page picks it up on its own
  // without any call from the test.
  activeDemo = sample;
  auto d = make();
  ASSERT_TRUE(loaded(*d));
  EXPECT_EQ(ensured, QStringList{sample.companyGuid});
  EXPECT_EQ(d->companyGuid(), sample.companyGuid);
  EXPECT_EQ(script.of(QStringLiteral("sales")).first().guid, sample.companyGuid);
  // Already selected: not ensured again.
  d->setShown(false);
  // A second page finds the sample already selected in the app-wide state that the first one left,
  // so the ensured list must stay at one entry.
  auto again = make();
  ASSERT_TRUE(loaded(*again));
  EXPECT_EQ(ensured.size(), 1);
}

// Only a run that was seen to start and then completed may refresh the page. An acknowledgement
// with no run, or a run ending in an error, leaves the generation at 0 and no finish time.
TEST_F(DashboardFixture, ASyncEndingInErrorThenOneCompletingGivesOneRefresh) {
  auto d = make();
  ASSERT_TRUE(loaded(*d));
  sync.acknowledge();  // neither running nor completed, with no run seen
  settle();
  EXPECT_EQ(d->refreshGeneration(), 0);
  sync.reportExternalStart(QStringLiteral("Green Valley"), QStringLiteral("g-1"));
  sync.reportExternalEnd(QStringLiteral("Tally stopped answering"));
  settle();
  EXPECT_EQ(d->refreshGeneration(), 0);
  EXPECT_FALSE(d->syncFinishedAt());
  // Moving the clock on gives the second run a time of its own, so the finish time checked below
  // must come from the successful run.
  clock.setNow(clock.nowUtc().addSecs(90));
  sync.reportExternalStart(QStringLiteral("Green Valley"), QStringLiteral("g-1"));
  sync.reportExternalEnd();
  ASSERT_TRUE(waitFor([&] { return d->refreshGeneration() == 1 && !d->boxesLoading(); }));
  EXPECT_EQ(d->syncFinishedAt(), clock.nowUtc());
  EXPECT_EQ(d->lastSyncLine(), QStringLiteral("Synced just now"));
  // Settling once more and checking again shows that one completed run does not count twice.
  settle();
  EXPECT_EQ(d->refreshGeneration(), 1);
}

TEST_F(DashboardFixture, PullToRefreshEmptiesTheDeckCacheAndKeepsTheBoxesUntilReplaced) {
  auto d = make();
  ASSERT_TRUE(loaded(*d));
  ASSERT_TRUE(waitFor([&] { return tileValue(*d, "stock") != u"--"; }));
  // An entry is put into the deck cache under this company's key, and checked on the next line, so
  // that its absence after the pull proves the pull removed it.
  run(OnbPreload::once<int>(QStringLiteral("stock:g-1"), []() -> QCoro::Task<std::optional<int>> { co_return 7; }));
  ASSERT_TRUE(OnbPreload::futureFor(QStringLiteral("stock:g-1")));
  // A list saved elsewhere since: the pull reads it again.
  prefs.setValue(
      KpiConfigStorage::kKey,
      QStringLiteral(R"([{"metricId":"receipts","value":"9.99 L","sub":"saved","badge":"","isPositive":true,)"
                     R"("displayOrder":0,"companyGuid":"g-1"}])"));
  // Holding the answers keeps the page in the state between the pull and the new figures, which is
  // what the next checks look at.
  script.hold = true;
  d->pullToRefresh();
  // Nothing is awaited between the pull and these checks, so the refreshing flag, the emptied
  // cache and the new generation must all be in place when the call returns.
  EXPECT_TRUE(d->refreshing());
  EXPECT_FALSE(OnbPreload::futureFor(QStringLiteral("stock:g-1")));
  EXPECT_EQ(d->refreshGeneration(), 1);
  ASSERT_TRUE(waitFor([&] { return script.held(QStringLiteral("sales")) == 1; }));
  EXPECT_TRUE(d->boxesReady()) << "the boxes stay until the new ones replace them";
  EXPECT_EQ(boxValue(*d, "net_sales"), QStringLiteral("15.0 K"));
  // With the answers still held, 9.99 L can only come from the saved list, which the pull reads
  // again before the fresh figure arrives.
  EXPECT_EQ(tileValue(*d, "receipts"), QStringLiteral("9.99 L"));
  script.hold = false;
  script.releaseAll();
  // The receipts tile is part of the condition because it must move on from the saved 9.99 L to
  // the 1.25 L of the new cash answer.
  ASSERT_TRUE(waitFor([&] { return !d->refreshing() && !d->boxesLoading() && tileValue(*d, "receipts") == u"1.25 L"; }))
      << d->refreshing() << d->boxesLoading() << tileValue(*d, "receipts").toStdString() << " held "
      << script.waiting.size();
  EXPECT_EQ(script.count(QStringLiteral("cash")), 2) << "a new generation reads the cash period again";
}

TEST_F(DashboardFixture, AFutureRangeEndIsSentForPeriodReadsAndTodayForStockAndCash) {
  // The range ends after the test's today of 15 December 2025, so a read that is capped to today
  // can be told from one that is sent the end as chosen.
  AppDateRange::setRange({QDate(2025, 4, 1), QDate(2026, 3, 31)});
  auto d = make();
  ASSERT_TRUE(loaded(*d));
  ASSERT_TRUE(
      waitFor([&] { return script.count(QStringLiteral("tile-stock")) >= 1 && tileValue(*d, "stock") != u"--"; }));
  // The wait above guarantees at least one such call, so this loop does check something.
  for (const Call& c : script.of(QStringLiteral("tile-stock"))) EXPECT_EQ(c.asOn, QDate(2025, 12, 15));
  const QDate end(2026, 3, 31), today(2025, 12, 15);
  EXPECT_EQ(script.of(QStringLiteral("sales")).first().to, end);
  EXPECT_EQ(script.of(QStringLiteral("purchase")).first().to, end);
  EXPECT_EQ(script.of(QStringLiteral("receivables")).first().asOn, end);
  EXPECT_EQ(script.of(QStringLiteral("stock")).first().asOn, today);
  EXPECT_EQ(script.of(QStringLiteral("tile-stock")).first().asOn, today);
  EXPECT_EQ(script.of(QStringLiteral("cash")).first().to, today);
  // Only the end of the cash period is capped; its start stays the start of the range.
  EXPECT_EQ(script.of(QStringLiteral("cash")).first().from, QDate(2025, 4, 1));
}

// At 23:40 UTC India is already on the next day: every "today" of the page (the stock and cash reads, the
// stock tile, the money cards' as-on day) is that India day, whatever the machine's own zone says.
TEST_F(DashboardFixture, TodayIsTheIndiaDayOfTheClockOnEveryRead) {
  // The zone is a setting of the whole process, so its value is kept to be put back for the tests
  // that run after this one.
  const QByteArray zone = qgetenv("TZ");
  qputenv("TZ", "UTC");
  // The C library goes on using the old zone until it is told to read TZ again, hence a call after
  // each change.
  tzset();
  // India is 5 h 30 min ahead, so 23:40 on the 14th is 05:10 on the 15th there, while the
  // machine's own date is still the 14th.
  clock.setNow(QDateTime(QDate(2025, 12, 14), QTime(23, 40), Qt::UTC));
  AppDateRange::setRange({QDate(2025, 4, 1), QDate(2026, 3, 31)});
  auto d = make();
  // The result is kept instead of asserted here, because a failing ASSERT returns at once and
  // would skip putting the zone back.
  const bool ok = loaded(*d) && waitFor([&] { return script.count(QStringLiteral("tile-stock")) >= 1; });
  // A null value means TZ was not set at all, which differs from set but empty, so the variable is
  // removed and not given an empty value.
  if (zone.isNull())
    qunsetenv("TZ");
  else
    qputenv("TZ", zone);
  tzset();
  ASSERT_TRUE(ok);
  const QDate india(2025, 12, 15);
  EXPECT_EQ(script.of(QStringLiteral("stock")).first().asOn, india);
  EXPECT_EQ(script.of(QStringLiteral("tile-stock")).first().asOn, india);
  EXPECT_EQ(script.of(QStringLiteral("cash")).first().to, india);
}

TEST_F(DashboardFixture, LeavingTheTabMidLoadRedrawsAndSavesNothing) {
  script.hold = true;
  auto d = make();
  ASSERT_TRUE(waitFor([&] { return script.held(QStringLiteral("receivables")) == 1; }));
  int redraws = 0;
  // The counter is connected after the load has started, so the redraws of opening the page are
  // not counted.
  QObject::connect(d.get(), &DashboardScreenState::changed, [&] { ++redraws; });
  d->setShown(false);
  script.hold = false;
  script.releaseAll();
  settle(40);
  EXPECT_EQ(redraws, 0);
  // The answers did arrive after the page was hidden, yet no box was built from them, no tile list
  // was saved and the stock tile's read was never started.
  EXPECT_TRUE(d->metrics().empty());
  EXPECT_FALSE(prefs.contains(KpiConfigStorage::kKey));
  EXPECT_EQ(script.count(QStringLiteral("tile-stock")), 0);
}

TEST_F(DashboardFixture, TheWarmUpReadsTheSnapshotOnceAndItsContributionAfterTheBoxes) {
  script.hold = true;
  auto d = make();
  ASSERT_TRUE(waitFor([&] { return script.held(QStringLiteral("receivables")) == 1; }));
  settle();
  // The snapshot is fetched while the page's own reads are still held, so the warm-up does not
  // wait for the boxes; its contribution part does.
  EXPECT_EQ(script.deckCalls.count(QStringLiteral("getFinalSalesDashboard")), 1);
  EXPECT_EQ(script.deckCalls.count(QStringLiteral("getFinalSalesContribution")), 0);
  script.hold = false;
  script.releaseAll();
  ASSERT_TRUE(loaded(*d));
  // The cache key is made of the deck, the company guid and the two ends of the range, and the
  // contribution is kept under the same key with a suffix.
  const QString key = QStringLiteral("sales:g-1:range:20250401:20251215");
  // The contribution reads the dashboard's answer for its period (the contribution call only stands in
  // when that answer's comparison is pending or it fails): a second dashboard call, after the boxes.
  ASSERT_TRUE(waitFor([&] {
    const auto c = OnbPreload::futureFor(key + QStringLiteral(":contribution"));
    return c && c->done();
  }));
  settle();
  // The sum is checked because the second call may be of either kind, as described above; together
  // they must not exceed one for the snapshot and one for the contribution.
  EXPECT_EQ(script.deckCalls.count(QStringLiteral("getFinalSalesDashboard")) +
                script.deckCalls.count(QStringLiteral("getFinalSalesContribution")),
            2);
  const auto snapshot = OnbPreload::futureFor(key);
  ASSERT_TRUE(snapshot);
  EXPECT_TRUE(snapshot->done());
}

// Each tap and the registry id and arguments it opens.
TEST_F(DashboardFixture, WhereEveryBoxTileAndRowLeads) {
  // An end in the future shows which destinations get the chosen end, 20260331, and which are
  // capped to today, 20251215. With an end in the past the two could not be told apart.
  AppDateRange::setRange({QDate(2025, 4, 1), QDate(2026, 3, 31)});
  auto d = make();
  ASSERT_TRUE(loaded(*d));
  // Boxes are opened by position, so the id is looked up in the list on show; -1 means there is no
  // such box.
  const auto box = [&](const char* id) {
    for (int i = 0; i < int(d->metrics().size()); ++i)
      if (d->metrics()[std::size_t(i)].id == QLatin1String(id)) return i;
    return -1;
  };
  const QString g = QStringLiteral("g-1"), n = QStringLiteral("Green Valley Traders Pvt. Ltd.");
  // The same subject can lead to different screens: the sales box and the sales metric have
  // separate dashboards, as do the receivables box and the receivable metric. The form of the
  // dates is part of the contract too: the sales box sends plain dates, the sales metric sends the
  // start of each day, and the other rows with dates send yyyymmdd text.
  const struct {
    const char* tap;
    std::function<void()> run;
    QString id;
    QVariantMap arguments;  // the ones checked
  } cases[] = {
      {"sales box",
       [&] { d->openBox(box("net_sales")); },
       ScreenIds::salesDashboard,
       {{"companyGuid", g}, {"companyName", n}, {"fromDate", QDate(2025, 4, 1)}, {"toDate", QDate(2026, 3, 31)}}},
      {"purchase box",
       [&] { d->openBox(box("net_purchase")); },
       ScreenIds::purchaseDashboard,
       {{"companyGuid", g}, {"fromYmd", "20250401"}, {"toYmd", "20260331"}}},
      {"stock box",
       [&] { d->openBox(box("closing_stock")); },
       ScreenIds::stockDashboard,
       {{"companyGuid", g}, {"fromYmd", "20250401"}, {"toYmd", "20251215"}}},
      {"receivables box",
       [&] { d->openBox(box("receivables")); },
       ScreenIds::receivablesDashboard,
       {{"companyGuid", g}, {"fromYmd", "20250401"}, {"asOnYmd", "20260331"}}},
      {"receipts tile",
       [&] { d->openTile(QStringLiteral("receipts")); },
       ScreenIds::metricDetail,
       {{"metric", "receipts"}, {"filter", "custom"}, {"fromYmd", "20250401"}, {"toYmd", "20251215"}}},
      {"payments tile",
       [&] { d->openTile(QStringLiteral("payments")); },
       ScreenIds::metricDetail,
       {{"metric", "payments"}, {"fromYmd", "20250401"}, {"toYmd", "20251215"}}},
      {"stock tile",
       [&] { d->openTile(QStringLiteral("stock")); },
       ScreenIds::stockDashboard,
       {{"companyGuid", g}, {"fromYmd", "20250401"}, {"toYmd", "20251215"}}},
      {"receivable metric",
       [&] { d->openTile(QStringLiteral("receivable")); },
       ScreenIds::receivablesOverview,
       {{"companyGuid", g}, {"companyName", n}, {"fromYmd", "20250401"}, {"toYmd", "20260331"}}},
      {"sales metric",
       [&] { d->openTile(QStringLiteral("sales")); },
       ScreenIds::phoneSalesDashboard,
       {{"companyGuid", g}, {"fromDate", QDate(2025, 4, 1).startOfDay()}, {"toDate", QDate(2026, 3, 31).startOfDay()}}},
      {"payable metric",
       [&] { d->openTile(QStringLiteral("payable")); },
       ScreenIds::outstandingDetail,
       {{"metric", "payable"}}},
      {"purchase metric",
       [&] { d->openTile(QStringLiteral("purchase")); },
       ScreenIds::metricDetail,
       {{"metric", "purchase"}}},
      {"profit metric",
       [&] { d->openTile(QStringLiteral("profit")); },
       ScreenIds::metricDetail,
       {{"metric", "profit"}}},
      {"stock report metric",
       [&] { d->navigateToReportMetric(ReportMetric::stock); },
       ScreenIds::sqlLabStock,
       {{"companyGuid", g}, {"asOnYmd", "20251215"}}},
      {"expenses row",
       [&] { d->openExpenses(); },
       ScreenIds::expensesDashboard,
       {{"companyGuid", g}, {"companyName", n}, {"fromYmd", "20250401"}, {"toYmd", "20251215"}}},
      {"profit dashboard row",
       [&] { d->openProfitDashboard(); },
       ScreenIds::profitDashboard,
       {{"companyGuid", g}, {"companyName", n}, {"fromYmd", "20250401"}, {"toYmd", "20251215"}}},
  };
  for (const auto& c : cases) {
    opened.clear();
    c.run();
    // Exactly one screen per tap, and an ASSERT because the next lines read the first entry.
    ASSERT_EQ(opened.size(), 1) << c.tap;
    EXPECT_EQ(opened[0].first, c.id) << c.tap;
    // Just the listed arguments are compared, so a destination may receive more than these without
    // failing here.
    for (auto it = c.arguments.begin(); it != c.arguments.end(); ++it)
      EXPECT_EQ(opened[0].second.value(it.key()), it.value()) << c.tap << " " << it.key().toStdString();
  }
  opened.clear();
  d->openTile(QStringLiteral("gst"));
  d->openTile(QStringLiteral("nothing"));
  EXPECT_TRUE(opened.isEmpty()) << "ids outside the tile table open nothing";
  // The deck card opens the selected company's decks.
  run(d->openOnboardingDeck());
  EXPECT_EQ(decks, QStringList{g});
}

TEST_F(DashboardFixture, WithoutACompanyTapsOpenOnlyWhatNeedsNone) {
  AppState::setSelectedCompany(std::nullopt);
  // From here the clock moves only when the test advances it, which lets the message's 4 s be
  // checked to the millisecond.
  clock.setAutoAdvance(false);
  auto d = make();
  // There is no load to wait for without a company, so the page is simply given time to do
  // something it should not.
  settle();
  EXPECT_FALSE(d->companyShown());
  EXPECT_EQ(d->companyLine(), QStringLiteral("Select company"));
  EXPECT_TRUE(script.calls.isEmpty()) << "no company, no load";
  d->openTile(QStringLiteral("sales"));
  d->openTile(QStringLiteral("receivable"));
  d->openExpenses();
  EXPECT_TRUE(opened.isEmpty());
  d->openTile(QStringLiteral("stock"));
  ASSERT_EQ(opened.size(), 1);
  // With a company the stock tile opens the stock dashboard; without one it falls back to this
  // screen, with an empty guid.
  EXPECT_EQ(opened[0].first, ScreenIds::sqlLabStock);
  EXPECT_EQ(opened[0].second.value(QStringLiteral("companyGuid")).toString(), QString());
  // "Your business at a glance" says why for 4 s on the injectable clock.
  run(d->openOnboardingDeck());
  EXPECT_TRUE(decks.isEmpty());
  EXPECT_EQ(d->snackText(), QStringLiteral("Select a company first"));
  // 3999 ms is one short of the limit, so the message must still be there; the single millisecond
  // added below makes 4000 and clears it.
  clock.advance(std::chrono::milliseconds(3999));
  settle();
  EXPECT_EQ(d->snackText(), QStringLiteral("Select a company first"));
  clock.advance(std::chrono::milliseconds(1));
  ASSERT_TRUE(waitFor([&] { return d->snackText().isEmpty(); }));
}

TEST_F(DashboardFixture, AnNaTileIsInertUnlessItIsStock) {
  // The answer has amounts as well as an unavailable state. The state must win, so the tiles read
  // "NA" and not the figures.
  script.cash = Json{{"state", "unavailable"}, {"money_in", 1}, {"money_out", 1}};
  script.stockAvailable = false;
  auto d = make();
  ASSERT_TRUE(loaded(*d));
  ASSERT_TRUE(waitFor([&] { return tileValue(*d, "stock") == u"NA"; }));
  for (const DashboardKpiRow& row : d->kpiRowsModel()->rows()) {
    EXPECT_EQ(row.value, QStringLiteral("NA"));
    // Tappable must be true for the stock tile and false for every other one, although all of them
    // show "NA".
    EXPECT_EQ(row.tappable, row.metricId == u"stock") << row.metricId.toStdString();
  }
  for (const DashboardMetricData& m : d->metrics())
    if (m.id == u"closing_stock") {
      EXPECT_EQ(m.value, QStringLiteral("NA"));
    }
}

}  // namespace dashboard_state_test
