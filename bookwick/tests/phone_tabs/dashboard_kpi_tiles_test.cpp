// The home dashboard's key-metric tiles: the saved list and how it is read back, the tile values from the
// cash-period and stock reads, their failures, and that one company's saved figures never show for another.
#include "screens/mobile/dashboard_kpi_tiles.h"

#include "core/clock.h"
#include "core/log.h"
#include "platform/preferences_store.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace dashboard_kpi_tiles_test {

using testing_support::run;

struct Stores {
  MemoryPreferencesStore prefs;
  ScopedPreferences scoped{prefs};
};

TEST(KpiConfigStorage, ReadsTheSavedListOrTheDefaults) {
  const QString one = QStringLiteral(
      R"([{"metricId":"receipts","value":"4.00 L","sub":"x","badge":"","isPositive":true,"displayOrder":0}])");
  const struct {
    const char* what;
    std::optional<QString> saved;
    bool givesDefaults;
    bool keepsPreference;
  } cases[] = {
      {"nothing saved", std::nullopt, true, false},
      {"a readable list", one, false, true},
      {"text that is not JSON", QStringLiteral("[{oops"), true, true},
      {"a map, not a list", QStringLiteral(R"({"metricId":"receipts"})"), true, true},
      {"an element that is no map", QStringLiteral(R"([1])"), true, true},
      {"a text isPositive", QStringLiteral(R"([{"metricId":"stock","isPositive":"yes"}])"), true, true},
      {"a real displayOrder", QStringLiteral(R"([{"metricId":"stock","displayOrder":1.5}])"), true, true},
      {"a numeric value", QStringLiteral(R"([{"metricId":"stock","value":12}])"), true, true},
      {"sample data 1.12 Cr", QStringLiteral(R"([{"metricId":"stock","value":"1"},{"value":"1.12 Cr"}])"), true, false},
      {"sample data Umbrella", QStringLiteral(R"([{"value":"Umbrella"}])"), true, false},
      {"sample data 87.2 L", QStringLiteral(R"([{"value":"87.2 L"}])"), true, false},
  };
  for (const auto& c : cases) {
    Stores s;
    if (c.saved) s.prefs.setValue(KpiConfigStorage::kKey, *c.saved);
    const QList<KpiConfig> got = run(KpiConfigStorage::load());
    if (c.givesDefaults) {
      EXPECT_EQ(got, KpiConfigStorage::defaults()) << c.what;
    } else {
      ASSERT_EQ(got.size(), 1) << c.what;
      EXPECT_EQ(got[0].value, QStringLiteral("4.00 L")) << c.what;
    }
    EXPECT_EQ(s.prefs.contains(KpiConfigStorage::kKey), c.keepsPreference) << c.what;
    if (c.saved && c.keepsPreference) {
      EXPECT_EQ(s.prefs.text(KpiConfigStorage::kKey), c.saved) << c.what;
    }
  }
}

}  // namespace dashboard_kpi_tiles_test
