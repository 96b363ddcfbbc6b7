// The deck hosts over a scripted call route: the burn loader's request, checks and reading as a table, the
// outflow request, the chase list's arguments, and wirings that overlap ending on the plain call whatever
// order they end in.
#include "app_state/app_state.h"
#include "core/clock.h"
#include "kits/report/onb_runway_host.h"
#include "screens/mobile/onb_collections_host.h"
#include "tests/support/standin_cloud_harness.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace deck_hosts_test {

using testing_support::run;

// One guid serves both sides of a load: load() sends it and echo() sends it back, so the scope
// check passes unless a case lays other selections over the reply.
const QString kGuid = QStringLiteral("c0ffee00-0000-4000-8000-0000000000d1");

// A call route that records what it is asked and answers from a script by call name and report id.
struct ScriptedRoute {
  QList<std::pair<QString, Json>> asked;
  std::function<Json(const QString& name, const Json& args)> answer;
  // Looked at after the call is recorded, so a failed call still shows up in asked. While unset,
  // no call fails.
  std::optional<QString> failFor;  // a report id whose call fails

  // The route keeps a pointer to this object, so the object has to outlive the calls made through
  // it. The script is read at call time: a test may swap answer or failFor while the route is
  // wired, but answer has to be set before the first call that isn't made to fail.
  CallRoutePtr rpc() {
    return makeCallRoute([this](QString name, Json args) -> QCoro::Task<Json> {
      const Json a = args.is_null() ? Json::object() : args;
      asked.append({name, a});
      // Thrown inside the coroutine, so the task holds it and the loader meets it where it awaits
      // the reply, as it would a dropped connection.
      if (failFor && json::textOf(a, "report_id") == *failFor) throw TransportError(TransportError::Kind::Other, "cut off");
      co_return answer(name, a);
    });
  }
};

// The part of a reply that repeats the question. The default dates are those of period() written
// as yyyyMMdd, so the two have to change together or the good replies start failing the scope
// check.
Json echo(const char* reportId, const char* from = "20250401", const char* to = "20260331") {
  return Json{{"question_id", reportId},
              {"selections", Json{{"company_guid", kGuid.toStdString()}, {"from_date", from}, {"to_date", to}}}};
}

// Starts from a reply the loader accepts and lays extra over it key by key, so a case names just
// what differs. For example {"total": null} takes the total away, and {"total": 0.005} replaces
// it.
Json paymentsReply(Json extra) {
  Json r = echo("cash_bank.payment_purpose.v1");
  r["state"] = "available";
  r["total"] = 1500.5;
  // The rows mix amounts as text and as numbers with items that are no rows at all. Their heads
  // add up to 1000, not to the 1500.5 of total, so a loader that summed the heads would be caught.
  r["purpose_rows"] = Json::array({Json{{"label", "Salaries"},
                                        {"amount", "1000"},
                                        {"rows", Json::array({Json{{"ledger_name", "Staff Salary"}, {"amount", 1000}},
                                                              "not a row"})}},
                                   Json{{"amount", "not money"}}, 7});
  for (auto it = extra.begin(); it != extra.end(); ++it) {
    // A null reason has to reach the loader as null, since that is a case of its own, so this key
    // is exempt from the dropping.
    if (it.value().is_null() && it.key() != "reason")
      r.erase(it.key());
    else
      r[it.key()] = it.value();
  }
  return r;
}

// The series goes in as it is, map or not, so a case can hand over a malformed one while the
// echoed question stays right.
Json cashReply(Json series) {
  Json r = echo("cash_bank.cash_spent.v1");
  r["daily_series"] = std::move(series);
  return r;
}

// The days add up to 300.25 + 1200 = 1500.25, a quarter less than the payment total of 1500.5, so
// the assertions can tell which answer a figure was read from.
const Json kTwoDays{{"state", "available"},
                    {"days", Json::array({Json{{"date", "20250402"}, {"amount", "300.25"}, {"cumulative", "300.25"}},
                                          Json{{"date", "20250403"}, {"amount", 1200}, {"cumulative", 1500.25}}})}};

OnbPeriod period() { return OnbPeriod::custom(QDate(2025, 4, 1), QDate(2026, 3, 31)); }

// The books end on 30 March, a day before the period does, so booksEndYmd can't be confused with
// the period's last day. A failure of the loader comes out of run as the exception it threw.
OnbBurnSnapshot load(ScriptedRoute& route) {
  return run(loadOnbBurn(route.rpc(), QStringLiteral("20260330"), kGuid, period()));
}

TEST(DeckHosts, TheBurnLoaderAsksBothAnswersForThePeriodAndReadsHeadsLinesAndDays) {
  ScriptedRoute route;
  route.answer = [](const QString&, const Json& a) {
    return json::textOf(a, "report_id") == "cash_bank.payment_purpose.v1" ? paymentsReply(Json::object())
                                                                          : cashReply(kTwoDays);
  };
  const OnbBurnSnapshot s = load(route);
  ASSERT_EQ(route.asked.size(), 2);
  for (const char* id : {"cash_bank.payment_purpose.v1", "cash_bank.cash_spent.v1"}) {
    // Searched by report id, because the order in which the two questions are asked is not part of
    // what is checked.
    const auto it = std::find_if(route.asked.begin(), route.asked.end(),
                                 [&](const auto& c) { return json::textOf(c.second, "report_id") == id; });
    ASSERT_NE(it, route.asked.end()) << id;
    EXPECT_EQ(it->first, "getFinalBusinessQuestion");
    // The whole argument object is compared, so a key too many fails as surely as a wrong value.
    EXPECT_TRUE(json::equals(it->second, Json{{"report_id", id},
                                              {"company_guid", kGuid.toStdString()},
                                              {"from_date", "20250401"},
                                              {"to_date", "20260331"},
                                              {"money_scope", "all"}}))
        << json::dump(it->second).toStdString();
  }
  EXPECT_EQ(s.booksEndYmd, "20260330");
  EXPECT_EQ(s.period, period());
  // Both figures follow the payment answer's total, not the sum of the heads (1000) or of the days
  // (1500.25).
  EXPECT_DOUBLE_EQ(s.moneyOut, 1500.5);
  EXPECT_DOUBLE_EQ(s.totalBurn, 1500.5);
  EXPECT_EQ(s.transfers, 0);
  ASSERT_EQ(s.sections.size(), 1u);
  EXPECT_EQ(s.sections[0].id, OnbBurnSectionId::operating);
  EXPECT_EQ(s.sections[0].title, "Where it went");
  EXPECT_DOUBLE_EQ(s.sections[0].total, 1500.5);
  const std::vector<OnbBurnUnit> heads{
      {"Salaries", 1000, {{"Staff Salary", 1000, {}, false, std::nullopt}}, false, std::nullopt},
      {"", 0, {}, false, std::nullopt},  // no label, an amount that is no number; the list's other items give nothing
  };
  EXPECT_EQ(s.sections[0].units, heads);
  EXPECT_EQ(s.cells, (std::vector<OnbBurnCell>{{"20250402", 300.25}, {"20250403", 1200}}));
  EXPECT_EQ(*s.cumulative, (std::vector<double>{300.25, 1500.25}));
  // The period is a year long but the series has two days, so the span follows the series.
  EXPECT_EQ(s.spanDays, 2);
  EXPECT_TRUE(s.cellsAreDays);
  EXPECT_TRUE(s.fromServer);
  EXPECT_EQ(s.outflowVouchers, 0);
  EXPECT_FALSE(s.comparisonTotal);
  EXPECT_FALSE(s.compared);
  EXPECT_FALSE(s.isEmpty());
}

// One case: what the payment answer adds or drops (null drops a key), the cash answer's series, and what the
// load gives: the unpaired head's amount (none when it has none), emptiness, day count, or the failure.
struct BurnCase {
  const char* name;
  // Laid over the good reply by paymentsReply; an empty object leaves that reply as it is.
  Json payments;
  Json series;
  // None means that the last head must not be flagged unnamed, which is checked as strictly as an
  // expected amount.
  std::optional<double> unpaired;
  bool empty = false;
  int days = 2;
  // The user message expected from an OnbStateError. When this or formatError is set, the load has
  // to throw, and unpaired, empty and days are not looked at.
  const char* stateError = nullptr;
  bool formatError = false;
};

TEST(DeckHosts, TheBurnLoadersCases) {
  // The amounts 0.004 and 0.005 stand on either side of the limit: 0.005 counts, for the
  // unallocated remainder as for the total, and 0.004 does not. The remainder of -12.5 still gives
  // a head, so the limit is no plain lower bound. "1,500" is not read as a number because of its
  // comma, which leaves a total of 0 and an empty snapshot that still has its two days. In the
  // echo, 20250401 as a number is refused although its digits match. A bad series costs the days,
  // not the load.
  const BurnCase cases[] = {
      {"unallocated 0.004 adds no head", {{"unallocated", 0.004}}, kTwoDays, std::nullopt},
      {"unallocated 0.005 adds one", {{"unallocated", "0.005"}}, kTwoDays, 0.005},
      {"a negative remainder keeps its sign", {{"unallocated", -12.5}}, kTwoDays, -12.5},
      {"total 0.004 is empty", {{"total", "0.004"}}, kTwoDays, std::nullopt, true},
      {"total 0.005 is not", {{"total", 0.005}}, kTwoDays, std::nullopt, false},
      {"a total that is no number reads 0", {{"total", "1,500"}}, kTwoDays, std::nullopt, true},
      {"no_activity is refused with its reason", {{"state", "no_activity"}, {"reason", "Nothing was paid."}}, kTwoDays,
       std::nullopt, false, 0, "Nothing was paid."},
      {"unavailable without a reason", {{"state", "unavailable"}}, kTwoDays, std::nullopt, false, 0,
       "Payments are unavailable."},
      {"a null reason", {{"state", "unavailable"}, {"reason", nullptr}}, kTwoDays, std::nullopt, false, 0,
       "Payments are unavailable."},
      {"available without a total", {{"total", nullptr}}, kTwoDays, std::nullopt, false, 0, "Payments are unavailable."},
      {"another question echoed", {{"question_id", "cash_bank.cash_spent.v1"}}, kTwoDays, std::nullopt, false, 0,
       nullptr, true},
      {"another period echoed",
       {{"selections", Json{{"company_guid", kGuid.toStdString()}, {"from_date", "20240401"}, {"to_date", "20260331"}}}},
       kTwoDays, std::nullopt, false, 0, nullptr, true},
      {"a date echoed as a number",
       {{"selections", Json{{"company_guid", kGuid.toStdString()}, {"from_date", 20250401}, {"to_date", "20260331"}}}},
       kTwoDays, std::nullopt, false, 0, nullptr, true},
      {"selections that are no map", {{"selections", "all"}}, kTwoDays, std::nullopt, false, 0, nullptr, true},
      {"a series marked unavailable has no days", Json::object(), Json{{"state", "unavailable"}, {"days", kTwoDays["days"]}},
       std::nullopt, false, 0},
      {"a series that is no map has no days", Json::object(), Json::array(), std::nullopt, false, 0},
  };
  for (const BurnCase& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedRoute route;
    route.answer = [&](const QString&, const Json& a) {
      return json::textOf(a, "report_id") == "cash_bank.payment_purpose.v1" ? paymentsReply(c.payments)
                                                                            : cashReply(c.series);
    };
    if (c.stateError || c.formatError) {
      try {
        load(route);
        // Reached when load returned although the case expects a failure; ADD_FAILURE records that
        // and lets the remaining cases run.
        ADD_FAILURE() << "loaded";
      } catch (const OnbStateError& e) {
        // If a format error was due and a state error came instead, the placeholder text can't
        // match the message, so the wrong kind of error fails here too.
        EXPECT_EQ(e.userMessage(), QString::fromUtf8(c.stateError ? c.stateError : "(format error expected)"));
      } catch (const FormatError& e) {
        EXPECT_TRUE(c.formatError);
        EXPECT_EQ(e.userMessage(), "Payment answer changed its scope");
      }
      continue;
    }
    const OnbBurnSnapshot s = load(route);
    ASSERT_EQ(s.sections.size(), 1u);
    const auto& heads = s.sections[0].units;
    // The remainder's head comes last and is known by its flag. An empty name would not do as a
    // sign, since the good reply already ends with a head that has no label.
    const bool hasUnpaired = !heads.empty() && heads.back().unnamed;
    EXPECT_EQ(hasUnpaired, c.unpaired.has_value());
    if (c.unpaired && hasUnpaired) {
      EXPECT_EQ(heads.back().name, "Not paired to a ledger");
      // Guarded by both conditions, so a missing head is reported by the comparison above instead
      // of being read from the list's end.
      EXPECT_DOUBLE_EQ(heads.back().amount, *c.unpaired);
      EXPECT_TRUE(heads.back().children.empty());
    }
    EXPECT_EQ(s.isEmpty(), c.empty);
    EXPECT_EQ(int(s.cells.size()), c.days);
    // Cells and span are held to the same number, so a series without usable days must bring the
    // span down to 0 as well.
    EXPECT_EQ(s.spanDays, c.days);
  }
}

TEST(DeckHosts, ABurnLoadWithoutHeadsHasNoSectionAndAFailedCallFailsIt) {
  ScriptedRoute route;
  route.answer = [](const QString&, const Json& a) {
    if (json::textOf(a, "report_id") != "cash_bank.payment_purpose.v1") return cashReply(kTwoDays);
    Json p = paymentsReply(Json::object());
    p.erase("purpose_rows");
    return p;
  };
  // Without purpose_rows there is no section at all, not an operating section with an empty list.
  EXPECT_TRUE(load(route).sections.empty());
  for (const char* failing : {"cash_bank.payment_purpose.v1", "cash_bank.cash_spent.v1"}) {
    route.failFor = QString::fromLatin1(failing);
    // Either call's failure ends the load and keeps its type. This is stricter than for a cash
    // answer that arrives with an unusable series, which merely leaves the days empty.
    EXPECT_THROW(load(route), TransportError) << failing;
  }
}

// The hosts are reached through static functions and outlive a test, so their slots are emptied
// before and after each one; a wiring left behind would otherwise serve the next test.
class DeckHostsWiring : public ::testing::Test {
 protected:
  void SetUp() override {
    OnbRunwayHost::outflow().clear();
    OnbRunwayHost::burn().clear();
    OnbChaseHost::slot().clear();
  }
  void TearDown() override { SetUp(); }
  FakeClock clock{QDateTime(QDate(2026, 3, 31), QTime(12, 0), Qt::UTC)};
  // Declared after the clock it installs, so it is destroyed first and the fake clock is not in
  // use once it is gone.
  ScopedClock scoped{clock};
};

TEST_F(DeckHostsWiring, TakeBeforeAnyWiringGivesNothingThenAsksForTwentyEightDaysUpToToday) {
  EXPECT_FALSE(OnbRunwayHost::take(kGuid).has_value());
  EXPECT_FALSE(OnbRunwayHost::burnLoader().has_value());
  ScriptedRoute route;
  route.answer = [](const QString&, const Json&) { return Json{{"weeks", Json::array()}}; };
  // The handle has to be kept: the wiring lasts as long as it does, and dropping it here would
  // leave take without this route.
  OnbHostWiring wiring = wireOnbRunway(route.rpc());
  auto read = OnbRunwayHost::take(kGuid);
  ASSERT_TRUE(read.has_value());
  const OnbRunwaySnapshot snapshot = run(std::move(*read));
  EXPECT_TRUE(json::equals(snapshot.reply(), Json{{"weeks", Json::array()}}));
  // One request in all, so wiring by itself asks for nothing and a take asks once.
  ASSERT_EQ(route.asked.size(), 1);
  EXPECT_EQ(route.asked[0].first, "getOnbOutflow");
  EXPECT_EQ(json::dump(route.asked[0].second),
            json::dump(Json{{"companyGuid", kGuid.toStdString()}, {"days", 28}, {"today", "20260331"}}));
  // A reply that is no map fails the read; so does the call's own failure.
  route.answer = [](const QString&, const Json&) { return Json::array(); };
  // The result of take can be dereferenced unchecked because the wiring is still held; the failure
  // appears when the read is run, not when it is taken.
  EXPECT_THROW(run(std::move(*OnbRunwayHost::take(kGuid))), FormatError);
  // The burn loader came with it, over the same route.
  ASSERT_TRUE(OnbRunwayHost::burnLoader().has_value());
}

// The plain call at the bottom is the cloud client's: the stand-in answers getOnbOutflow with this mark.
struct NoState {};

TEST_F(DeckHostsWiring, HostWiringOrder) {
  StandinCloudHarness<NoState> cloud([](cloud_standin::CloudStandin&, NoState&, auto) {});
  // The client unwraps the envelope, so the host sees just the data part, and "from" is what
  // served() reads.
  cloud.standin.setReply(QStringLiteral("getOnbOutflow"), Json{{"ok", true}, {"data", Json{{"from", "plain"}}}});
  // Names whoever answers right now. "nothing" is kept apart from "plain", so an empty host can't
  // pass for the plain call.
  auto served = [&]() -> QString {
    auto read = OnbRunwayHost::take(kGuid);
    if (!read) return QStringLiteral("nothing");
    return json::textOf(run(std::move(*read)).reply(), "from");
  };
  auto route = [](const char* mark) {
    return makeCallRoute([mark](QString, Json) -> QCoro::Task<Json> { co_return Json{{"from", mark}}; });
  };
  // A launched deck (L) and a prebuild (P) wired over each other, ending in each order.
  const struct {
    bool launcherFirst;
    bool launcherEndsFirst;
    // The survivor's mark, which depends on who ended and not on who was wired first. In the
    // second row P is wired over L and ends first, so L serves again; in the first L ends from
    // underneath and P carries on.
    const char* afterFirstEnd;
  } orders[] = {{true, true, "P"}, {true, false, "L"}, {false, true, "P"}, {false, false, "L"}};
  for (const auto& o : orders) {
    SCOPED_TRACE(::testing::Message() << "launcher first " << o.launcherFirst << ", ends first " << o.launcherEndsFirst);
    OnbHostWiring launcher, prebuild;
    if (o.launcherFirst) {
      launcher = wireOnbRunway(route("L"));
      prebuild = wireOnbRunway(route("P"));
    } else {
      prebuild = wireOnbRunway(route("P"));
      launcher = wireOnbRunway(route("L"));
    }
    EXPECT_EQ(served(), o.launcherFirst ? "P" : "L") << "the newest wiring serves";
    // The decks tab wiring the plain call meanwhile does not displace either.
    wireOnbRunway();
    EXPECT_EQ(served(), o.launcherFirst ? "P" : "L");
    (o.launcherEndsFirst ? launcher : prebuild).release();
    EXPECT_EQ(served(), o.afterFirstEnd);
    (o.launcherEndsFirst ? prebuild : launcher).release();
    EXPECT_EQ(served(), "plain") << "the closed deck's call never serves again";
    // The plain call is serving at this point, so the count covers wirings held by a handle and
    // leaves the plain one out.
    EXPECT_EQ(OnbRunwayHost::outflow().wiringCount(), 0);
    EXPECT_EQ(OnbRunwayHost::burn().wiringCount(), 0);
  }
  // A handle that goes out of scope takes its wiring with it.
  {
    OnbHostWiring scopedWiring = wireOnbRunway(route("S"));
    EXPECT_EQ(served(), "S");
  }
  EXPECT_EQ(served(), "plain");
}

TEST_F(DeckHostsWiring, TheChaseListOpensFromTheFinancialYearOfItsDateNamingOnlyTheSelectedCompany) {
  EXPECT_FALSE(OnbChaseHost::opener().has_value()) << "rows are not tappable before wiring";
  wireOnbCollections();
  EXPECT_TRUE(OnbChaseHost::opener().has_value());
  AppCompany selected;
  selected.companyGuid = kGuid;
  selected.companyName = QStringLiteral("Sahyadri Trading & Co.");
  // The name is taken from the selected company when its guid is the one asked for. The last case
  // asks for another guid and gets an empty name, not the wrong company's.
  AppState::setSelectedCompany(selected);
  // The year starts on 1 April: 20260331 still belongs to the year from 20250401, while 20260401
  // opens a new one and is its own first day.
  const struct {
    const char* guid;
    const char* asOn;
    std::optional<QString> ledger;
    const char* name;
    const char* from;
  } cases[] = {
      {"c0ffee00-0000-4000-8000-0000000000d1", "20260215", QStringLiteral("L-7"), "Sahyadri Trading & Co.", "20250401"},
      {"c0ffee00-0000-4000-8000-0000000000d1", "20260401", std::nullopt, "Sahyadri Trading & Co.", "20260401"},
      {"c0ffee00-0000-4000-8000-0000000000d1", "20260331", std::nullopt, "Sahyadri Trading & Co.", "20250401"},
      {"another-company", "20260215", std::nullopt, "", "20250401"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.asOn);
    const auto props = onbChaseListProperties(QString::fromLatin1(c.guid), QString::fromLatin1(c.asOn), c.ledger);
    ASSERT_TRUE(props);
    EXPECT_EQ(props->value("companyGuid").toString(), c.guid);
    EXPECT_EQ(props->value("companyName").toString(), QString::fromUtf8(c.name));
    EXPECT_EQ(props->value("fromDate").toString(), c.from);
    EXPECT_EQ(props->value("asOn").toString(), c.asOn);
    // Without a ledger the key itself has to be absent; an empty value would not pass.
    EXPECT_EQ(props->contains("ledgerGuid"), c.ledger.has_value());
    if (c.ledger) {
      EXPECT_EQ(props->value("ledgerGuid").toString(), *c.ledger);
    }
    // A missing key also reads as false here, so the flags may be left out or set to false.
    for (const char* off : {"stuck", "preview", "pencil", "fromCustomer"}) EXPECT_FALSE(props->value(off).toBool()) << off;
  }
  // Month 13 and day 45 give no properties at all, so the caller has nothing to open a list with.
  EXPECT_FALSE(onbChaseListProperties(kGuid, QStringLiteral("20261345"), std::nullopt)) << "no such date";
  // The selection is shared by the whole process and the fixture does not reset it, so the test
  // puts it back itself.
  AppState::setSelectedCompany(std::nullopt);
}

}  // namespace deck_hosts_test
