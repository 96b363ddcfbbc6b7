/*
 * Drives the phone dashboard's state object with canned answers in place of the cloud. The
 * loaders, the service overrides and the call routes share one Script by pointer; the figures pass
 * through its gate, which logs the read, parks it on a latch while `hold` is set and then throws
 * if its name is listed as failing. A test adjusts the script, calls make, pumps the event loop
 * with waitFor, loaded or settle, and reads what the boxes and tiles show. Side effects such as
 * opened pages and saved guids collect in the fixture's own lists.
 */
#pragma once
// The phone Home tab over scripted reads: every box read, loader, stock headline and deck read answers from
// this script, records what it was asked, and can be held until the test releases it. The app-wide
// company list, selection and range are set as the shell would; the clock is fixed.
#include "app_state/app_date_range.h"
#include "app_state/app_state.h"
#include "core/clock.h"
#include "core/errors.h"
#include "core/latch.h"
#include "core/log.h"
#include "kits/report/onb_preload.h"
#include "platform/preferences_store.h"
#include "screens/mobile/dashboard_kpi_tiles.h"
#include "screens/mobile/dashboard_screen_state.h"
#include "services/sync/background_sync_service.h"
#include "tests/support/test_support.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>
#include <memory>
#include <nlohmann/json.hpp>

namespace dashboard_fixture {

// One read the script was asked for.
struct Call {
  // The name that `failing`, held, count and of match against, such as "cash" or "tile-stock".
  QString what;
  QString guid;
  // Reads over a period fill `from` and `to`, reads for a single day fill `asOn`. The unused dates
  // stay invalid.
  QDate from, to, asOn;
};

struct Script {
  // Applies to reads asked while it is set. Turning it off doesn't let go of those already
  // waiting; releaseAll does.
  bool hold = false;
  std::vector<std::pair<Call, std::shared_ptr<Latch>>> waiting;
  QList<Call> calls;
  // Looked at after the hold, so a name added while a read is waiting still makes that read fail.
  QSet<QString> failing;
  // Kept apart from `calls`, since deck reads don't go through the gate and can be neither held
  // nor made to fail by name.
  QStringList deckCalls;
  std::optional<CompanyType> type = CompanyType::trading;
  // The net sales of a load are its range end's day times 1,000, so a test can tell which load applied.
  Json profit = Json{{"state", "available"}, {"figures", {{"net_profit", 40000}, {"closing_stock", 1500}}}};
  // One amount is text and the other a negative number, so the reader has to take both forms.
  Json cash = Json{{"state", "available"}, {"money_in", "125000.5"}, {"money_out", -3200}};
  bool stockAvailable = true;

  // The call is taken by value because the coroutine can outlive the caller's arguments while it
  // is held.
  QCoro::Task<void> gate(Call call) {
    // Logged before any hold, so count includes reads that are still waiting.
    calls << call;
    if (hold) {
      auto latch = std::make_shared<Latch>();
      // Shared between the list and the waiting coroutine, so the entry can be erased before the
      // latch is fired.
      waiting.emplace_back(call, latch);
      auto waitingFor = waitFor(latch);
      co_await std::move(waitingFor);
    }
    if (failing.contains(call.what)) throw VelmoraError(call.what + QStringLiteral(" is down"));
  }
  void releaseAll() {
    releaseWhere([](const Call&) { return true; });
  }
  // Lets the held reads that `pick` chooses go on, in the order they were asked.
  void releaseWhere(const std::function<bool(const Call&)>& pick) {
    // The chosen latches are collected first and fired after the loop. A resumed read can lead to
    // a new one that appends to `waiting`, which would invalidate the iterator if it happened in
    // mid-loop.
    std::vector<std::shared_ptr<Latch>> go;
    for (auto it = waiting.begin(); it != waiting.end();) {
      if (pick(it->first)) {
        go.push_back(it->second);
        it = waiting.erase(it);
      } else {
        ++it;
      }
    }
    for (auto& l : go) l->fire();
  }
  int held(const QString& what) const {
    return int(std::count_if(waiting.begin(), waiting.end(), [&](const auto& w) { return w.first.what == what; }));
  }
  int count(const QString& what) const {
    return int(std::count_if(calls.begin(), calls.end(), [&](const Call& c) { return c.what == what; }));
  }
  // In the order asked, so the last entry is the latest read of that name.
  QList<Call> of(const QString& what) const {
    QList<Call> out;
    for (const Call& c : calls)
      if (c.what == what) out << c;
    return out;
  }

  // Echoes the company and day it was asked for, 15 December 2025 as "20251215". When stock is
  // unavailable the value is null and not zero, and the basis and state change with it.
  Json stockHeadline(const QString& guid, const QDate& asOn) const {
    return Json{{"calculation_id", "stock.headline.v1"},
                {"company_guid", guid.toStdString()},
                {"as_on_date", asOn.toString(u"yyyyMMdd").toStdString()},
                {"basis", stockAvailable ? "inventory" : "unavailable"},
                {"state", stockAvailable ? "ready" : "unavailable"},
                {"value_available", stockAvailable},
                {"tags", Json::object()},
                {"information", "Valued at cost"},
                {"exact_decimal", {{"value", stockAvailable ? Json("150000.00") : Json(nullptr)}}}};
  }
};

class FakeLoaders final : public DashboardHomeLoaders {
 public:
  explicit FakeLoaders(Script* s) : s_(s) {}
  QCoro::Task<Json> loadCashPeriod(QString guid, QDate from, QDate to) const override {
    auto gating = s_->gate({QStringLiteral("cash"), guid, from, to, {}});
    co_await std::move(gating);
    // Copied after the gate, so a change to the script while the read is held shows in the answer.
    co_return Json(s_->cash);
  }
  QCoro::Task<Json> loadRevenue(QString guid, QDate from, QDate to) const override {
    auto gating = s_->gate({QStringLiteral("revenue"), guid, from, to, {}});
    co_await std::move(gating);
    co_return Json{{"state", "available"}, {"hero", {{"amount", 500000}}}};
  }
  // Throws even when "expenses" isn't listed as failing: the gate still logs and holds the read,
  // but there is no successful answer.
  QCoro::Task<FinalQuestionAnswer> loadExpenses(QString guid, QDate from, QDate to) const override {
    auto gating = s_->gate({QStringLiteral("expenses"), guid, from, to, {}});
    co_await std::move(gating);
    throw VelmoraError(QStringLiteral("no expenses answer in this script"));
  }
  QCoro::Task<Json> loadProfit(QString guid, QDate from, QDate to) const override {
    auto gating = s_->gate({QStringLiteral("profit"), guid, from, to, {}});
    co_await std::move(gating);
    co_return Json(s_->profit);
  }

 private:
  Script* s_;
};

// Without `lastSynced` the company has no sync time, as g-2 below. The books run from 1 April 2025
// to 31 March 2026, which covers the fixture's range.
inline AppCompany company(const QString& guid, const QString& name, std::optional<QString> lastSynced = std::nullopt) {
  AppCompany c;
  c.companyGuid = guid;
  c.companyName = name;
  c.startingFrom = QStringLiteral("20250401");
  c.endingAt = QStringLiteral("20260331");
  c.lastSyncedAt = std::move(lastSynced);
  c.address = QStringLiteral("12 MG Road, Pune");
  return c;
}

class DashboardFixture : public ::testing::Test {
 protected:
  DashboardFixture() {
    // One hour after the last sync of g-1 at 05:30, and on the day the range ends.
    clock.setNow(QDateTime(QDate(2025, 12, 15), QTime(6, 30), Qt::UTC));
    OnbPreload::reset();
    AppState::setCompanies({company(QStringLiteral("g-1"), QStringLiteral("Green Valley Traders Pvt. Ltd."),
                                    QStringLiteral("2025-12-15T05:30:00Z")),
                            company(QStringLiteral("g-2"), QStringLiteral("Kaveri Dyes Limited"))});
    AppState::setSelectedCompany(AppState::companies().front());
    // Ending on the 15th, a load over this range gives net sales of 15,000.
    AppDateRange::setRange({QDate(2025, 4, 1), QDate(2025, 12, 15)});
    services = servicesOver(&script);
  }
  ~DashboardFixture() override {
    // Cleared before the release, or a read started by a resumed one would be parked again. The
    // settling lets the coroutines finish while the script and services still exist; the app-wide
    // state is emptied last because it outlives the fixture.
    script.hold = false;
    script.releaseAll();
    settle();
    AppState::setSelectedCompany(std::nullopt);
    AppState::setCompanies({});
    OnbPreload::reset();
  }

  // The dashboard's outside calls over the script and this fixture (its demo, saves, bumps, decks, pages).
  class ScriptedDashboardServices final : public DashboardScreenServices {
   public:
    // The base is built before `s_` is set, so the two routes are made by static functions that
    // get the script as an argument.
    ScriptedDashboardServices(Script* s, DashboardFixture& f)
        : DashboardScreenServices(Parts{std::make_shared<FakeLoaders>(s), stockRoute(s), deckRoute(s), &f.sync}),
          s_(s),
          f_(f) {}
    QCoro::Task<Json> sales(QString guid, QDate from, QDate to, std::optional<QString>) override {
      // Copied to a local so that nothing after the wait has to go through this object.
      Script* s = s_;
      auto gating = s->gate({QStringLiteral("sales"), guid, from, to, {}});
      co_await std::move(gating);
      // Only the day of the month counts: a range ending on the 15th gives 15,000 and one ending
      // on the 30th gives 30,000. Two ranges ending on the same day of different months can't be
      // told apart.
      co_return Json{{"summary",
                      {{"net_sales", to.day() * 1000},
                       {"chart", Json::array({Json{{"key", "202504"}, {"value", 100000}},
                                              Json{{"key", "202505"}, {"value", 150000}}})}}}};
    }
    QCoro::Task<Json> purchase(QString guid, QDate from, QDate to) override {
      Script* s = s_;
      auto gating = s->gate({QStringLiteral("purchase"), guid, from, to, {}});
      co_await std::move(gating);
      // The second trend row is the bare number 5 and not an object, so whoever reads the trend
      // has to cope with it.
      co_return Json{{"state", "available"},
                     {"hero", {{"value", 120000}, {"basis", "Purchases before GST"}, {"info", "What you bought"}}},
                     {"basis", "Purchases before GST"},
                     {"info", "What you bought"},
                     {"trend", {{"rows", Json::array({Json{{"month", "202504"}, {"value", 80000}}, 5})}}}};
    }
    QCoro::Task<Json> stock(QString guid, QDate asOn) override {
      Script* s = s_;
      // Named apart from the "tile-stock" read below, so a test can hold or fail the box and the
      // tile separately.
      auto gating = s->gate({QStringLiteral("stock"), guid, {}, {}, asOn});
      co_await std::move(gating);
      co_return s->stockHeadline(guid, asOn);
    }
    QCoro::Task<double> receivables(QString guid, QDate asOn, std::optional<QString>) override {
      Script* s = s_;
      auto gating = s->gate({QStringLiteral("receivables"), guid, {}, {}, asOn});
      co_await std::move(gating);
      co_return -250000.0;
    }
    QCoro::Task<std::optional<CompanyType>> resolveType(QString guid) override {
      // Logged directly and not through the gate, so neither `hold` nor `failing` affects it.
      s_->calls << Call{QStringLiteral("type"), guid, {}, {}, {}};
      co_return std::optional<CompanyType>(s_->type);
    }
    QCoro::Task<std::optional<QDateTime>> lastSuccessfulSync() override { co_return std::nullopt; }
    std::optional<DemoCompany> activeDemo() override { return f_.activeDemo; }
    QCoro::Task<void> ensureDemoRow(DemoCompany demo) override {
      f_.ensured << demo.companyGuid;
      // Besides noting the guid, this makes the demo the app's selected company, so code that
      // looks at the selection afterwards finds it.
      AppState::setSelectedCompany(company(demo.companyGuid, demo.companyName));
      co_return;
    }
    QCoro::Task<void> saveCompanyGuid(QString guid) override {
      f_.saved << guid;
      co_return;
    }
    void bumpCompaniesListVersion() override { ++f_.bumps; }
    void open(const QString& id, const QVariantMap& arguments) override {
      // Through the navigator where a test asks for the program's taps.
      if (navigatorOpens) return DashboardScreenServices::open(id, arguments);
      f_.opened << qMakePair(id, arguments);
    }
    QCoro::Task<void> openDeck(QPointer<QObject>, AppCompany c) override {
      f_.decks << c.companyGuid;
      co_return;
    }

    bool navigatorOpens = false;

   private:
    static CallRoutePtr stockRoute(Script* s) {
      return makeCallRoute([s](QString name, Json params) -> QCoro::Task<Json> {
        if (name == u"getFinalStockHeadline") {
          const QString guid = json::textOf(params, "companyGuid");
          const QDate asOn = QDate::fromString(json::textOf(params, "asOnDate"), u"yyyyMMdd");
          auto gating = s->gate({QStringLiteral("tile-stock"), guid, {}, {}, asOn});
          co_await std::move(gating);
          co_return s->stockHeadline(guid, asOn);
        }
        // A name without a script fails with its own name in the message, instead of getting an
        // empty answer that could pass unnoticed.
        throw VelmoraError(name + QStringLiteral(" is not in this script"));
      });
    }
    static CallRoutePtr deckRoute(Script* s) {
      return makeCallRoute([s](QString name, Json args) -> QCoro::Task<Json> {
        s->deckCalls << name;
        // nlohmann's value() throws on null, so a call without arguments is read as an empty
        // object and gets empty strings back.
        const Json a = args.is_null() ? Json::object() : args;
        // The selection repeats the company and dates of the request, with compareFromDate and
        // compareToDate returned as the previous range.
        if (name == u"getFinalSalesDashboard")
          co_return Json{
              {"page_id", "sales.dashboard"},
              {"selection",
               {{"company_guid", a.value("companyGuid", "")},
                {"from_date", a.value("fromDate", "")},
                {"to_date", a.value("toDate", "")},
                {"previous_from_date", a.value("compareFromDate", "")},
                {"previous_to_date", a.value("compareToDate", "")}}},
              {"summary", {{"net_sales", 1}, {"gross_sales", 1}, {"gst", 0}, {"invoice_value", 1}, {"bills", 1}}}};
        if (name == u"getFinalSalesContribution")
          co_return Json{{"selection",
                          {{"company_guid", a.value("companyGuid", "")},
                           {"from_date", a.value("fromDate", "")},
                           {"to_date", a.value("toDate", "")}}}};
        throw VelmoraError(name + QStringLiteral(" is not in this script"));
      });
    }

    Script* s_;
    DashboardFixture& f_;
  };
  std::shared_ptr<ScriptedDashboardServices> servicesOver(Script* s) {
    return std::make_shared<ScriptedDashboardServices>(s, *this);
  }

  // A dashboard made, shown and started as its page does.
  std::unique_ptr<DashboardScreenState> make() {
    // The services go in before start, so that its first reads already meet the script.
    auto d = std::make_unique<DashboardScreenState>();
    d->setServices(services);
    d->setShown(true);
    d->start();
    return d;
  }
  // Pumps events until `done` holds, which is what lets the coroutines go on. The condition is
  // tested before the time, so one already true succeeds even with a limit of 0.
  static bool waitFor(const std::function<bool()>& done, int ms = 5000) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
      if (t.elapsed() > ms) return false;
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
  }
  // Runs a fixed number of rounds without a condition, for checks that something did not happen.
  static void settle(int rounds = 20) {
    for (int i = 0; i < rounds; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
  }
  // Waits until the dashboard's boxes are in and nothing is loading.
  static bool loaded(DashboardScreenState& d) {
    // boxesReady is needed as well, because the two loading flags alone would also be clear before
    // a load has begun.
    const bool ok = waitFor([&] { return d.boxesReady() && !d.boxesLoading() && !d.kpiLoading(); });
    if (!ok)
      ADD_FAILURE() << "boxes " << d.metrics().size() << " ready " << d.boxesReady() << " loading " << d.boxesLoading()
                    << " tiles loading " << d.kpiLoading();
    return ok;
  }
  // The unit follows after a space, so a value "1.5" with unit "L" reads "1.5 L". An unknown id
  // gives a text of its own, which then shows up in the failed comparison.
  static QString boxValue(const DashboardScreenState& d, const char* id) {
    for (const DashboardMetricData& m : d.metrics())
      if (m.id == QLatin1String(id)) return m.value + (m.unit.isEmpty() ? QString() : u' ' + m.unit);
    return QStringLiteral("(no box)");
  }
  static QString tileValue(const DashboardScreenState& d, const char* id) {
    for (const KpiConfig& c : d.tiles().kpiConfigs())
      if (c.metricId == QLatin1String(id)) return c.value;
    return QStringLiteral("(no tile)");
  }

  // Members are destroyed from the bottom up: the services go before the script and sync they
  // point to, and the scoped clock before the clock.
  FakeClock clock;
  ScopedClock scopedClock{clock};
  MemoryPreferencesStore prefs;
  ScopedPreferences scopedPrefs{prefs};
  BackgroundSyncService sync;
  Script script;
  std::shared_ptr<ScriptedDashboardServices> services;
  // Read afresh at each question, so a test can set or clear the demo while a dashboard is
  // running.
  std::optional<DemoCompany> activeDemo;
  QStringList ensured;
  QStringList saved;
  int bumps = 0;
  QStringList decks;
  QList<QPair<QString, QVariantMap>> opened;
};

}  // namespace dashboard_fixture
