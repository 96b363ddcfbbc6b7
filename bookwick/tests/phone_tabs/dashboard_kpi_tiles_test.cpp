// The home dashboard's key-metric tiles: the saved list and how it is read back, the tile values from the
// cash-period and stock reads, their failures, and that one company's saved figures never show for another.
#include "screens/mobile/dashboard_kpi_tiles.h"

#include "core/call_route.h"
#include "core/clock.h"
#include "core/errors.h"
#include "core/latch.h"
#include "core/log.h"
#include "period/date_utils.h"
#include "platform/preferences_store.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace dashboard_kpi_tiles_test {

using testing_support::run;

// The scope is built from the store, so the store has to be declared first: members are built in
// declaration order and destroyed in reverse, which ends the scope while the store still exists.
struct Stores {
  MemoryPreferencesStore prefs;
  ScopedPreferences scoped{prefs};
};

// Two outcomes are checked separately: what load() returns and what stays in the preferences. Text
// that cannot be read gives the defaults but stays stored as it was, while a list holding one of
// the sample values gives the defaults and is removed from the store. One sample value is enough,
// even beside an ordinary tile, as the 1.12 Cr case shows.
TEST(KpiConfigStorage, ReadsTheSavedListOrTheDefaults) {
  const QString one = QStringLiteral(
      R"([{"metricId":"receipts","value":"4.00 L","sub":"x","badge":"","isPositive":true,"displayOrder":0}])");
  const struct {
    const char* what;
    std::optional<QString> saved;
    // True means the result must equal defaults(); false means the one saved tile must come back
    // with its value.
    bool givesDefaults;
    // False for "nothing saved" too, which also checks that load() does not write the defaults
    // back.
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
    // A fresh store for each case, so a preference kept by one case cannot decide the next.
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
    // Presence alone would not show a rewrite, so the kept text is compared with what was stored,
    // character for character.
    if (c.saved && c.keepsPreference) {
      EXPECT_EQ(s.prefs.text(KpiConfigStorage::kKey), c.saved) << c.what;
    }
  }
}

const QString kA = QStringLiteral("guid-a");
const QString kB = QStringLiteral("guid-b");
// The value of a tile whose read failed. It differs from "--", which stands while nothing has been
// read, and from "NA", which a finished read gives when there is no usable amount.
const QString kDash = QStringLiteral("—");

// The badge is empty, isPositive true and displayOrder 0 for each tile built here. Leaving out the
// guid gives a tile that names no company, like those saved before tiles carried one.
KpiConfig tile(const char* id, const char* value, const char* sub, const QString& guid = {}) {
  return KpiConfig{QString::fromUtf8(id), QString::fromUtf8(value), QString::fromUtf8(sub), {}, true, 0, guid};
}

// A stock headline that passes the API's checks.
Json stockReply(const QString& guid, const QString& asOnYmd, const Json& value, bool available = true) {
  // Basis, state, value_available and the decimal change together: with available false the value
  // passed in is ignored and a JSON null is sent, so a reply never claims to be unavailable while
  // carrying a number.
  return Json{{"calculation_id", "stock.headline.v1"},
              {"company_guid", json::toStd(guid)},
              {"as_on_date", json::toStd(asOnYmd)},
              {"basis", available ? "inventory" : "unavailable"},
              {"state", available ? "ready" : "unavailable"},
              {"value_available", available},
              {"tags", Json::object()},
              {"information", ""},
              {"exact_decimal", Json{{"value", available ? value : Json()}}}};
}

// A dashboard as the tiles see it: today 15 December 2025, the period from 1 April, in-memory preferences,
// a scripted cash-period read and a scripted stock route that record what they were asked.
struct TilesFixture {
  FakeClock clock{QDateTime(QDate(2025, 12, 15), QTime(10, 0), Qt::UTC)};
  ScopedClock scopedClock{clock};
  MemoryPreferencesStore prefs;
  ScopedPreferences scopedPrefs{prefs};

  // The scope is read live through scope(), so a test moves the dashboard to another company or
  // period by assigning to this field, even in the middle of a refresh.
  KpiTileScope scope{kA, QDate(2025, 4, 1), QDate(2025, 12, 15)};
  // With a lakh as 100,000, these amounts show as "2.50 L" (250000 / 100000) and "1.2 K" (1200 /
  // 1000), the values tests expect when they do not script the cash read themselves.
  Json cash = Json{{"state", "available"}, {"money_in", 250000}, {"money_out", 1200}};
  std::optional<QString> cashFailure;
  std::shared_ptr<Latch> cashGate;  // while set and not fired, the cash read waits
  int cashCalls = 0;

  // Shown as "12.35 L": 1234567.89 / 100000 = 12.3456789, rounded to two places.
  std::optional<Json> stockValue = Json("1234567.89");  // none: the value is not available
  std::optional<QString> stockFailure;
  std::shared_ptr<Latch> stockGate;  // while set and not fired, the stock read waits
  QList<Json> stockAsks;

  // The fixture's scope and its scripted cash-period read, counted.
  class ScriptedTileSource final : public DashboardKpiTiles::Source {
   public:
    explicit ScriptedTileSource(TilesFixture& f) : f_(f) {}
    KpiTileScope scope() const override { return f_.scope; }
    QCoro::Task<Json> cashPeriod() const override {
      // The fixture reference is copied into the coroutine before it can suspend. A test may
      // destroy the tiles, and with them this source, while the read waits; after the wait the
      // code goes through f and no longer through the source's own member.
      TilesFixture& f = f_;
      // Counted before the gate, so a read that is still waiting already shows in cashCalls.
      ++f.cashCalls;
      // The failure and the amounts are looked at after the gate, so a test can still change them
      // while the read is held.
      if (f.cashGate) co_await waitFor(f.cashGate);
      if (f.cashFailure) throw FormatError(*f.cashFailure);
      co_return Json(f.cash);
    }

   private:
    TilesFixture& f_;
  };

  // Declared last on purpose: make() hands out references to this fixture, so the clock,
  // preferences and scripted fields must exist before it runs, and the tiles are destroyed before
  // them.
  std::unique_ptr<DashboardKpiTiles> tiles = make();

  std::unique_ptr<DashboardKpiTiles> make() {
    auto route = makeCallRoute([this](QString name, Json params) -> QCoro::Task<Json> {
      EXPECT_EQ(name, QStringLiteral("getFinalStockHeadline"));
      // Recorded before the gate and the failure, so stockAsks also counts reads that are held or
      // that fail.
      stockAsks.append(params);
      if (stockGate) co_await waitFor(stockGate);
      if (stockFailure) throw TransportError(TransportError::Kind::ConnectionRefused, *stockFailure);
      // The reply repeats the company and date that were asked for, so it matches the request
      // whichever scope the test has set.
      const QString guid = json::textOf(params, "companyGuid");
      const QString asOn = json::textOf(params, "asOnDate");
      co_return stockValue ? stockReply(guid, asOn, *stockValue) : stockReply(guid, asOn, Json(), false);
    });
    return std::make_unique<DashboardKpiTiles>(std::make_shared<const ScriptedTileSource>(*this), route);
  }

  // An empty string stands for "nothing saved", so tests that need to tell the two apart store
  // "[]" first.
  QString saved() const { return prefs.text(KpiConfigStorage::kKey).value_or(QString()); }
  // Takes a pointer to member, so values() and subs() share one walk over the tiles in the order
  // they are shown.
  QStringList shown(QString KpiConfig::*field) const {
    QStringList out;
    for (const KpiConfig& c : tiles->kpiConfigs()) out << c.*field;
    return out;
  }
  QStringList values() const { return shown(&KpiConfig::value); }
  QStringList subs() const { return shown(&KpiConfig::sub); }
};

// The period text for the fixture's scope. It also holds for a scope that ends after 15 December
// 2025, because the window is cut at today.
const QString kWindow = QStringLiteral("01-Apr-2025 to 15-Dec-2025");

// The saved list is reduced to receipts, payments and stock in that order, whatever order it was
// saved in; "sales" is dropped and a missing tile becomes a placeholder with the period under it.
// A tile's value is kept when its guid is the company shown. A tile without a guid keeps its own
// subtitle if its value is still "--", but a read value such as "4.00 L" without a guid is
// replaced, since nobody can tell whose it is.
TEST(KpiTiles, TheThreeTilesFromASavedList) {
  const struct {
    const char* what;
    QList<KpiConfig> saved;
    QString company;
    QStringList values;
    QStringList subs;
  } cases[] = {
      {"the defaults", KpiConfigStorage::defaults(), kA, {"--", "--", "--"}, {kWindow, "Total", kWindow}},
      {"saved tiles of the company",
       {tile("stock", "9.00 L", "As on 01-Dec-2025", kA), tile("receipts", "1.0 K", "old", kA),
        tile("sales", "5", "x", kA)},
       kA,
       {"1.0 K", "--", "9.00 L"},
       {"old", kWindow, "As on 01-Dec-2025"}},
      {"two stock tiles: the later",
       {tile("stock", "1.00 L", "first", kA), tile("stock", "2.00 L", "second", kA)},
       kA,
       {"--", "--", "2.00 L"},
       {kWindow, kWindow, "second"}},
      {"another company's tiles",
       {tile("receipts", "4.00 L", "a", kA), tile("payments", kDash.toUtf8().constData(), "Could not load", kA),
        tile("stock", "NA", "As on 15-Dec-2025", kA)},
       kB,
       {"--", "--", "--"},
       {kWindow, kWindow, kWindow}},
      {"read values saved before tiles knew their company",
       {tile("receipts", "4.00 L", "a"), tile("payments", "--", "Total")},
       kA,
       {"--", "--", "--"},
       {kWindow, "Total", kWindow}},
      {"no company", {tile("receipts", "4.00 L", "a", kA)}, QString(), {"--", "--", "--"}, {kWindow, kWindow, kWindow}},
  };
  for (const auto& c : cases) {
    const QList<KpiConfig> got =
        DashboardKpiTiles::remainingMetricConfigs(c.saved, c.company, {QDate(2025, 4, 1), QDate(2025, 12, 15)});
    QStringList ids, values, subs;
    for (int i = 0; i < got.size(); ++i) {
      ids << got[i].metricId;
      values << got[i].value;
      subs << got[i].sub;
      // The tiles are renumbered 0, 1, 2: the saved ones all carry displayOrder 0, so copying it
      // through would fail here.
      EXPECT_EQ(got[i].displayOrder, i) << c.what;
      EXPECT_TRUE(got[i].badge.isEmpty() && got[i].isPositive) << c.what;
    }
    EXPECT_EQ(ids, QStringList({"receipts", "payments", "stock"})) << c.what;
    EXPECT_EQ(values, c.values) << c.what;
    EXPECT_EQ(subs, c.subs) << c.what;
  }
}

TEST(KpiTiles, FirstStartShowsPlaceholdersThenTheReadValuesAndSavesThem) {
  TilesFixture f;
  f.cashGate = std::make_shared<Latch>();
  f.cash = Json{{"state", "available"}, {"money_in", "125000.5"}, {"money_out", -3200}};
  EXPECT_TRUE(f.tiles->kpiLoading());
  EXPECT_TRUE(f.tiles->kpiConfigs().isEmpty());
  // Loading returns while the cash read is still held at the gate, so the page has placeholders to
  // draw without waiting for a reply.
  run(f.tiles->loadKpiConfigs());
  EXPECT_FALSE(f.tiles->kpiLoading());
  EXPECT_EQ(f.values(), QStringList({"--", "--", "--"}));
  EXPECT_EQ(f.subs(), QStringList({kWindow, "Total", kWindow}));
  // Placeholders are not written to the preferences; the first save comes with read values.
  EXPECT_TRUE(f.saved().isEmpty());

  // Opening the gate lets the refresh go on to the stock read and then save, so the loop waits for
  // both signs. The amounts become 125000.5 / 100000 = "1.25 L" and -3200 / 1000 = "-3.2 K".
  f.cashGate->fire();
  while (f.stockAsks.isEmpty() || f.saved().isEmpty()) QCoreApplication::processEvents();
  EXPECT_EQ(f.values(), QStringList({"1.25 L", "-3.2 K", "12.35 L"}));
  EXPECT_EQ(f.subs(), QStringList({kWindow, kWindow, "As on 15-Dec-2025"}));
  EXPECT_EQ(f.cashCalls, 1);  // receipts and payments share one read
  EXPECT_EQ(json::textOf(f.stockAsks.value(0), "companyGuid"), kA);

  // The next start shows them at once, for this company only.
  const QList<KpiConfig> saved = run(KpiConfigStorage::load());
  // What was saved reads back equal to what is shown, guid included, and it is the guid that lets
  // the next start accept the tiles.
  EXPECT_EQ(saved, f.tiles->kpiConfigs());
  for (const KpiConfig& c : saved) EXPECT_EQ(c.companyGuid, kA);
}

// Scaling goes by size and keeps the sign: 10500000 / 10000000 = "1.05 Cr", -250000 / 100000 =
// "-2.50 L", and 999 stays as it is. An unavailable period gives "NA" even though amounts came
// with it, and so does an amount that is missing, not a number or not finite. A reply without a
// state is still read.
TEST(KpiTiles, ValuesFromTheReplies) {
  const struct {
    const char* what;
    Json cash;
    std::optional<Json> stock;
    QStringList values;
  } cases[] = {
      {"texts and numbers",
       Json{{"money_in", "125000.5"}, {"money_out", -3200}},
       Json("450"),
       {"1.25 L", "-3.2 K", "450"}},
      {"crore and below a thousand",
       Json{{"money_in", 10500000}, {"money_out", 999}},
       Json("-250000"),
       {"1.05 Cr", "999", "-2.50 L"}},
      {"the period unavailable",
       Json{{"state", "unavailable"}, {"money_in", 5}, {"money_out", 5}},
       std::nullopt,
       {"NA", "NA", "NA"}},
      {"amounts missing or no number",
       Json{{"money_in", "lots"}, {"money_out", nullptr}},
       Json("0"),
       {"NA", "NA", "0"}},
      {"an amount that is not finite", Json{{"money_in", "inf"}, {"money_out", "nan"}}, Json("12"), {"NA", "NA", "12"}},
  };
  for (const auto& c : cases) {
    TilesFixture f;
    // The tiles already exist here, but nothing is read before loadKpiConfigs(), so scripting the
    // replies now is in time.
    f.cash = c.cash;
    f.stockValue = c.stock;
    run(f.tiles->loadKpiConfigs());
    EXPECT_EQ(f.values(), c.values) << c.what;
    EXPECT_EQ(f.subs(), QStringList({kWindow, kWindow, "As on 15-Dec-2025"})) << c.what;
  }
}

// Receipts and payments stand or fall together because they share one cash read; stock is read
// even after that read failed. A stock value that is no number counts as a failure and shows the
// dash, unlike a cash amount that is no number, which shows "NA".
TEST(KpiTiles, AFailedReadFailsItsTilesOnly) {
  const struct {
    const char* what;
    std::optional<QString> cashFailure;
    std::optional<Json> stockValue;
    std::optional<QString> stockFailure;
    QStringList values;
    QStringList failedIds;
  } cases[] = {
      {"cash scope changed",
       "Cash and bank summary changed scope.",
       Json("10"),
       std::nullopt,
       {kDash, kDash, "10"},
       {"receipts", "payments"}},
      {"stock no number", std::nullopt, Json("ten"), std::nullopt, {"2.50 L", "1.2 K", kDash}, {"stock"}},
      {"stock read failed",
       std::nullopt,
       Json("10"),
       "Could not reach the server.",
       {"2.50 L", "1.2 K", kDash},
       {"stock"}},
  };
  for (const auto& c : cases) {
    TilesFixture f;
    f.cashFailure = c.cashFailure;
    f.stockValue = c.stockValue;
    f.stockFailure = c.stockFailure;
    // The capture has to be in place before the load, since the failure lines are written during
    // it.
    vlog::Capture log;
    run(f.tiles->loadKpiConfigs());
    EXPECT_EQ(f.values(), c.values) << c.what;
    // One call even when it failed: the read is not repeated for the second tile or tried again.
    EXPECT_EQ(f.cashCalls, 1) << c.what;
    const QStringList failed = log.lines().filter(QStringLiteral("KPI FAILED"));
    // One line per failed tile rather than per failed read: the single failed cash read gives two
    // lines, receipts first.
    ASSERT_EQ(failed.size(), c.failedIds.size()) << c.what;
    for (int i = 0; i < failed.size(); ++i) {
      EXPECT_TRUE(failed[i].startsWith(QStringLiteral("[Dashboard] KPI FAILED metric=") + c.failedIds[i] +
                                       QStringLiteral(" guid=guid-a window=2025-04-01 00:00:00.000..2025-12-15 "
                                                      "00:00:00.000 error=")))
          << failed[i].toStdString();
    }
    // Checked in both directions: a failed tile says "Could not load", and no other tile does.
    for (const KpiConfig& t : f.tiles->kpiConfigs()) {
      EXPECT_EQ(t.sub == QStringLiteral("Could not load"), t.value == kDash) << c.what;
    }
    if (c.cashFailure) {
      EXPECT_TRUE(failed.value(0).endsWith(*c.cashFailure)) << c.what;
    }
  }
}

TEST(KpiTiles, ARangeEndingInTheFutureReadsToToday) {
  TilesFixture f;
  // The scope ends on 31 March 2026 but the clock stands at 15 December 2025, so stock is asked
  // for as on 20251215 and the subtitles name that day as the end.
  f.scope.to = QDate(2026, 3, 31);
  run(f.tiles->loadKpiConfigs());
  EXPECT_EQ(json::textOf(f.stockAsks.value(0), "asOnDate"), QStringLiteral("20251215"));
  EXPECT_EQ(f.subs(), QStringList({kWindow, kWindow, "As on 15-Dec-2025"}));
}

TEST(KpiTiles, NoCompanyReadsAndSavesNothing) {
  TilesFixture f;
  f.prefs.setValue(KpiConfigStorage::kKey, QStringLiteral(R"([{"metricId":"payments","value":"--","sub":"Total"}])"));
  f.scope.companyGuid.clear();
  run(f.tiles->loadKpiConfigs());
  // Refreshing is called directly as well, because it must refuse to run without a company by
  // itself and not rely on the load to stop it.
  run(f.tiles->refreshKpiValues());
  EXPECT_EQ(f.values(), QStringList({"--", "--", "--"}));
  EXPECT_EQ(f.subs(), QStringList({kWindow, "Total", kWindow}));
  EXPECT_EQ(f.cashCalls, 0);
  EXPECT_TRUE(f.stockAsks.isEmpty());
  // The stored text is unchanged, so a start without a company costs no company its saved figures.
  EXPECT_EQ(f.saved(), QStringLiteral(R"([{"metricId":"payments","value":"--","sub":"Total"}])"));
}

// One preference serves every company: the figures of company A must not stand under company B's name.
TEST(KpiTiles, OneCompanysSavedTilesNeverShowForAnother) {
  TilesFixture f;
  run(f.tiles->loadKpiConfigs());
  ASSERT_EQ(f.values(), QStringList({"2.50 L", "1.2 K", "12.35 L"}));

  // The dashboard moves to B: A's figures go at once, before B's refresh lands.
  f.scope.companyGuid = kB;
  // Nothing was loaded or refreshed since the move: the tiles compare their company with the
  // current scope whenever they are asked for.
  EXPECT_EQ(f.values(), QStringList({"--", "--", "--"}));

  // A new dashboard for B over the preference A's refresh wrote.
  f.cashGate = std::make_shared<Latch>();
  f.tiles = f.make();
  run(f.tiles->loadKpiConfigs());
  EXPECT_EQ(f.values(), QStringList({"--", "--", "--"}));
  // Set while B's read is already waiting, which works because the scripted source looks at the
  // amounts after its gate.
  f.cash = Json{{"money_in", 700}, {"money_out", 800}};
  f.cashGate->fire();
  while (f.values().first() == QStringLiteral("--")) QCoreApplication::processEvents();
  EXPECT_EQ(f.values(), QStringList({"700", "800", "12.35 L"}));
}

// A refresh applies if the company and the window are still those it started with. The window is
// the scope cut at today, so moving the end from 31 January to 31 March 2026 leaves it ending on
// 15 December 2025 and the result is kept, while an end of 30 November 2025 changes it.
TEST(KpiTiles, ARefreshEndingAfterTheCompanyOrWindowChangedIsDropped) {
  const struct {
    const char* what;
    std::function<void(KpiTileScope&)> change;
    bool dropped;
  } cases[] = {
      {"another company", [](KpiTileScope& s) { s.companyGuid = kB; }, true},
      {"another start", [](KpiTileScope& s) { s.from = QDate(2025, 10, 1); }, true},
      {"another end", [](KpiTileScope& s) { s.to = QDate(2025, 11, 30); }, true},
      {"a later future end: the same window", [](KpiTileScope& s) { s.to = QDate(2026, 3, 31); }, false},
  };
  for (const auto& c : cases) {
    TilesFixture f;
    f.scope.to = QDate(2026, 1, 31);  // past today: the window ends today
    f.prefs.setValue(KpiConfigStorage::kKey, QStringLiteral("[]"));
    run(f.tiles->loadKpiConfigs());  // the first refresh applies
    f.cashGate = std::make_shared<Latch>();
    f.cash = Json{{"money_in", 1}, {"money_out", 2}};
    const QString savedBefore = f.saved();
    const QList<KpiConfig> before = f.tiles->kpiConfigs();
    // A QCoro task starts running at once, so the refresh has begun under the old scope and is
    // waiting at the gate when the scope changes below.
    auto refresh = f.tiles->refreshKpiValues();
    c.change(f.scope);
    f.cashGate->fire();
    run(std::move(refresh));
    if (c.dropped) {
      EXPECT_EQ(f.saved(), savedBefore) << c.what;
      // The scope has to be put back before comparing, because under the changed one the tiles
      // would hide the old values and the check could not tell hidden from lost.
      f.scope = {kA, QDate(2025, 4, 1), QDate(2026, 1, 31)};  // as it was: the old values still stand
      EXPECT_EQ(f.tiles->kpiConfigs(), before) << c.what;
    } else {
      // Stock is left out: its scripted value is the same before and after, so it would prove
      // nothing.
      EXPECT_EQ(f.values().mid(0, 2), QStringList({"1", "2"})) << c.what;
      EXPECT_NE(f.saved(), savedBefore) << c.what;
    }
  }
}

// Four cases: held in the cash read or in the stock read, and ended by stop() or by destroying the
// tiles. The held coroutine is resumed after that and must neither touch what is gone nor write
// anything.
TEST(KpiTiles, AScreenGoneMidRefreshShowsAndSavesNothing) {
  for (const bool duringStock : {false, true}) {
    for (const bool destroyed : {false, true}) {
      const std::string what =
          std::string(duringStock ? "stock read" : "cash read") + (destroyed ? ", destroyed" : ", stopped");
      TilesFixture f;
      f.prefs.setValue(KpiConfigStorage::kKey, QStringLiteral("[]"));
      const auto gate = std::make_shared<Latch>();
      (duringStock ? f.stockGate : f.cashGate) = gate;
      run(f.tiles->loadKpiConfigs());  // its refresh waits on the gated read
      // One call in both variants: the cash read comes first, so when stock is the held read the
      // cash read has already finished.
      ASSERT_EQ(f.cashCalls, 1) << what;
      if (destroyed) {
        f.tiles.reset();
      } else {
        f.tiles->stop();
      }
      gate->fire();
      QCoreApplication::processEvents();
      EXPECT_EQ(f.saved(), QStringLiteral("[]")) << what;
      // When ended during the cash read, the refresh must not go on to ask for stock; during the
      // stock read that one question was already out.
      EXPECT_EQ(f.stockAsks.size(), duringStock ? 1 : 0) << what;
      if (!destroyed) {
        // Cash amounts that had arrived before the stop are not shown on their own either.
        EXPECT_EQ(f.values(), QStringList({"--", "--", "--"})) << what;
      }
    }
  }
}

}  // namespace dashboard_kpi_tiles_test
