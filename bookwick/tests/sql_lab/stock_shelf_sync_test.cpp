// End to end: a full sync of the medium sample books from the Tally stand-in into the cloud stand-in on
// PostgreSQL, then the shelf on a month end: its items under "Least value" add up to the books' own stock
// value on that day, and every godown's items add up to it as well.
#include "platform/secure_store.h"
#include "services/sync/aws_sync_service.h"
#include "services/sync/sync_logger.h"
#include "services/sync/sync_service.h"
#include "services/tally/tally_service.h"
#include "services/tally/tally_xml_parser.h"
#include "screens/stock_shelf/stock_screen.h"
#include "standins/cloud/ingest/stock_shelf.h"
#include "standins/sample_books/sample_books.h"
#include "standins/tally/tally_standin.h"
#include "tests/support/standin_books.h"
#include "tests/sql_lab/stock_shelf_cloud.h"
#include "utils/app_config.h"

#include <gtest/gtest.h>
#include <cmath>

namespace stock_shelf_sync_test {

using testing_support::run;
using namespace Qt::StringLiterals;
namespace sb = sample_books;

class StockShelfSyncTest : public ::testing::Test {
 protected:
  StockShelfSyncTest() : books(sb::generate(11, sb::Size::Medium)), tally(books) {
    EXPECT_TRUE(tally.start());
    shelf.cloud.prefs.setValue(AppConfig::kTallyUrlKey, tally.url());
    run(AppConfig::load());
    const auto detail = TallyXmlParser::parseCompanyDetail(run(tallyService.getCompanyDetail(name())));
    EXPECT_TRUE(detail);
    if (detail) run(aws.syncCompanyModels({detail->company}, u"ws-1"_s, u"Workspace"_s, u"owner@example.com"_s));
  }
  ~StockShelfSyncTest() override {
    shelf.cloud.prefs.remove(AppConfig::kTallyUrlKey);
    run(AppConfig::load());
  }
  QString name() const { return QString::fromStdString(books.company.name); }
  QString guid() const { return QString::fromStdString(books.company.guid); }

  SyncServiceDeps deps() {
    return standin_books::syncDeps(&tallyService, &aws, &logger, books.company, standin_books::ownersHooks());
  }

  // The shelf's rows of one view under "Least value", as a state opened on `day` shows them, in paise.
  std::int64_t shelfPaise(SqlLabStockScreenState& state) {
    state.chooseSort(int(SqlLabStockSort::Poorest));
    std::int64_t sum = 0;
    const auto items = shownItems(state);
    for (const SqlLabStockItem& i : items) sum += i.value ? std::llround(*i.value * 100) : 0;
    return sum;
  }
  static std::vector<SqlLabStockItem> shownItems(const SqlLabStockScreenState& state) {
    std::vector<SqlLabStockItem> out;
    // The model's rows are worded; the values are read back from the reply rows they came from.
    for (int i = 0; i < state.rows()->count(); ++i) out.push_back(state.shownItem(i));
    return out;
  }

  sb::Books books;
  stock_shelf_cloud::StockShelfCloud shelf;
  MemorySecureStore secrets;
  ScopedSecureStore scopedSecrets{secrets};
  tally_standin::TallyStandin tally;
  TallyService tallyService;
  IngestApi api{shelf.cloud.client.get()};
  AwsSyncService aws{&api};
  testing_support::TempHome logHome;
  SyncLogger logger{logHome.path() + u"/synctime.md"_s};
};

TEST_F(StockShelfSyncTest, AfterAFullSyncTheShelfsValuesAtAMonthEndAddUpToTheBooksStock) {
  SyncService sync(deps());
  const SyncCounts counts = run(sync.syncAllData([](double, QString) {}));
  ASSERT_EQ(counts.outcome, SyncCounts::Outcome::Completed);

  const std::string monthEnd = cloud_standin::StockShelf::monthEndOnOrBefore(books.company.endingAt);
  ASSERT_FALSE(monthEnd.empty());
  std::int64_t want = 0;
  std::size_t stocked = 0;
  for (const sb::ItemClosing& c : sb::stockClosings(books, monthEnd)) {
    want += c.value;
    stocked += 1;
  }
  ASSERT_GT(stocked, 5u);

  SqlLabStockScreenState state;
  state.prepare(guid(), QString::fromStdString(monthEnd));
  run(state.load());
  run(state.loadGodowns());
  ASSERT_TRUE(state.errorText().isEmpty()) << state.errorText().toStdString();
  EXPECT_EQ(state.asOn(), QString::fromStdString(monthEnd));
  // The month end's own closing: the footnote carries no note of an earlier one.
  EXPECT_EQ(state.footnote(), u"Net stock value at cost as on "_s + state.asOnText() + u"."_s);
  EXPECT_EQ(shelfPaise(state), want);
  EXPECT_EQ(std::size_t(state.rows()->count()), books.stockItems.size());
  EXPECT_EQ(state.countLine(), QString::number(books.stockItems.size()) + u" items"_s);

  // Each godown's items, summed over the godowns, come to the books' value too (batches of every godown).
  ASSERT_GE(state.godowns().size(), 2u);
  std::int64_t godowns = 0;
  for (const auto& [g, gname] : state.godowns()) {
    SCOPED_TRACE(gname.toStdString());
    state.changeGodown(g);
    run(state.load());
    ASSERT_TRUE(state.errorText().isEmpty());
    godowns += shelfPaise(state);
  }
  std::int64_t wantBatches = 0;
  for (const sb::ItemClosing& c : sb::stockClosings(books, monthEnd))
    for (const sb::GodownBatchClosing& b : c.byGodownBatch) wantBatches += b.amount;
  EXPECT_EQ(godowns, wantBatches);
}

}  // namespace stock_shelf_sync_test
