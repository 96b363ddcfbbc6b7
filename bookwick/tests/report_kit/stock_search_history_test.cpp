// The stock screen's search history: scores that fade by half every 30 days, 40 terms kept, 5 offered.
#include "core/clock.h"
#include "core/json.h"
#include "platform/preferences_store.h"
#include "sql_lab/stock_search_history.h"
#include "tests/support/test_support.h"

#include "tests/support/qt_print.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace stock_search_history_test {

using namespace std::chrono_literals;
using testing_support::run;

// Drives the search history through an in-memory preferences store and a fake clock, so tests can
// move time and read back exactly what was saved. A recorded term goes to JSON under the company's
// key as a score "s" and a time "t" in milliseconds; ranking and trimming work from those two. The
// clock and store are declared before the scopes that install them, so they outlive them. Each
// test gets a fresh fixture and starts with no history.
class StockSearchHistoryTest : public ::testing::Test {
 protected:
  QString stored() const { return prefs.text(StockSearchHistory::key(kCompany)).value_or(QString()); }
  Json storedJson() const { return json::parse(stored().toUtf8()); }
  void record(const QString& term) { run(StockSearchHistory::record(kCompany, term)); }
  QStringList top() { return run(StockSearchHistory::top(kCompany)); }

  const QString kCompany = QStringLiteral("C1");
  FakeClock clock{QDateTime(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC)};
  ScopedClock scopedClock{clock};
  MemoryPreferencesStore prefs;
  ScopedPreferences scopedPrefs{prefs};
};

TEST_F(StockSearchHistoryTest, ScoresFadeByHalfEveryThirtyDays) {
  record(QStringLiteral("  Bolt M8  "));
  // Read before the clock moves, since the saved time must match the moment of recording.
  const qint64 first = clock.nowUtc().toMSecsSinceEpoch();
  EXPECT_EQ(storedJson(), (Json{{"Bolt M8", {{"s", 1.0}, {"t", first}}}}));
  EXPECT_TRUE(stored().contains(QStringLiteral("\"s\":1.0"))) << "scores are written as floating numbers";
  clock.advance(std::chrono::milliseconds(StockSearchHistory::kHalfLifeMs));
  record(QStringLiteral("Bolt M8"));
  // After one half-life the old 1.0 is worth 0.5, and the new search adds 1.
  EXPECT_DOUBLE_EQ(storedJson()["Bolt M8"]["s"].get<double>(), 1.5);
  record(QStringLiteral("bolt m8"));
  EXPECT_EQ(storedJson().size(), 2u) << "letter case makes another term";
  EXPECT_EQ(top(), (QStringList{"Bolt M8", "bolt m8"}));
}

TEST_F(StockSearchHistoryTest, OffersTheBestFiveWithTiesInTextOrder) {
  for (const char* t : {"delta", "alpha", "echo", "charlie", "bravo", "foxtrot"}) record(QString::fromLatin1(t));
  // A second search lifts foxtrot to 2. The other five tie at 1, and echo, last in text order,
  // falls outside the five offered.
  record(QStringLiteral("foxtrot"));
  EXPECT_EQ(top(), (QStringList{"foxtrot", "alpha", "bravo", "charlie", "delta"}));
  EXPECT_TRUE(run(StockSearchHistory::top(QString())).isEmpty());
  // An empty company or a blank term records nothing, so the count below stays at six.
  run(StockSearchHistory::record(QString(), QStringLiteral("x")));
  run(StockSearchHistory::record(kCompany, QStringLiteral("   ")));
  EXPECT_EQ(storedJson().size(), 6u);
}

TEST_F(StockSearchHistoryTest, KeepsFortyTermsDroppingTheWeakest) {
  record(QStringLiteral("old"));
  // Ninety days is three half-lives, leaving "old" at 0.125. The fortieth new term makes 41, and
  // the lowest score goes.
  clock.advance(std::chrono::hours(24 * 90));
  for (int i = 0; i < 40; ++i) record(QStringLiteral("term %1").arg(i));
  const Json doc = storedJson();
  EXPECT_EQ(doc.size(), 40u);
  EXPECT_FALSE(doc.contains("old"));
}

TEST_F(StockSearchHistoryTest, FutureTimesDoNotDecayAndCorruptTextStartsAfresh) {
  // A time ahead of the clock must not raise the score: 3.0 counts as it is, plus 1 for the new
  // search.
  const qint64 future = clock.nowUtc().addDays(10).toMSecsSinceEpoch();
  prefs.setValue(StockSearchHistory::key(kCompany),
                 QString::fromUtf8(json::dump(Json{{"later", {{"s", 3.0}, {"t", future}}}, {"skip", 5}})));
  record(QStringLiteral("later"));
  EXPECT_DOUBLE_EQ(storedJson()["later"]["s"].get<double>(), 4.0);
  EXPECT_FALSE(storedJson().contains("skip")) << "members that are not objects are skipped";

  // The third text is valid JSON, but its score is a string, so the entry is not offered.
  for (const char* bad : {"not json", "[1,2]", "{\"a\":{\"s\":\"1\",\"t\":0}}"}) {
    prefs.setValue(StockSearchHistory::key(kCompany), QString::fromLatin1(bad));
    EXPECT_TRUE(top().isEmpty()) << bad;
  }
  // The last bad text is still stored here; recording replaces it, and only the new term remains.
  record(QStringLiteral("fresh"));
  EXPECT_EQ(storedJson().size(), 1u);
}

}  // namespace stock_search_history_test
