// Reading one report again for another period or item: the selections sent, every step of the echo check,
// stale replies dropped per report, the hub's reload, and the item check's snack bar.
#include "final/customer_analysis/customer_analysis_page.h"
#include "final/customer_analysis/customer_report_dates.h"
#include "kits/final_shared/final_date_control.h"
#include "tests/customer_analysis/analysis_replies.h"
#include "tests/support/test_support.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <qcoro/qcorotimer.h>

namespace period_echo_test {

using namespace std::chrono_literals;
namespace rd = customer_report_dates;
using analysis_replies::analysis;
using analysis_replies::report;

const Json kPreset{{"grain", "year"}, {"current_key", "fy-2024"}, {"comparison_key", "fy-2023"}};

// A reply that answers the request as the server would: the dates its options name, echoed.
Json answer(const Json& q) {
  Json r = report(json::toStd(json::textOf(q, "report_id")).c_str(), "Re-read");
  Json sel = analysis_replies::selections();
  // Every key sent besides those two lands in the selections. A custom range, which goes out as
  // plain from_date and compare_from_date keys, therefore comes back without a branch of its own.
  for (auto& [k, v] : q.items())
    if (k != "report_id" && k != "period_request") sel[k] = v;
  // A from_key marks a history range: main, comparison and history all get 20240401 to 20250331.
  // period_request is left off the reply here, so the S9 test adds it itself.
  if (q.contains("period_request") && q["period_request"].contains("from_key")) {
    sel["from_date"] = sel["compare_from_date"] = sel["history_from_date"] = "20240401";
    sel["to_date"] = sel["compare_to_date"] = sel["history_to_date"] = "20250331";
  } else if (q.contains("period_request")) {
    analysis_replies::moveToYearAndPriorYear(sel);
    r["period_request"] = q["period_request"];
  }
  r["selections"] = sel;
  // A basis of "sales" is left out of the reply's top level, which lets the S5 test show that a
  // reply without one is accepted.
  if (q.contains("concentration_basis") && q["concentration_basis"] != "sales") r["concentration_basis"] = q["concentration_basis"];
  return r;
}

// Runs the page state on callbacks held in memory. A change goes out through Read, which logs the
// request in `asked` and answers it from `reply`; the outcome is then read from `page`, `reloads`
// and `snacks`. Read and Reload keep a bare pointer to this object, so it must stay in place and
// alive while a read is in flight.
struct Page {
  std::vector<Json> asked;
  std::function<Json(const Json&)> reply = answer;
  std::vector<std::chrono::milliseconds> delays;  // by call, none: at once
  std::vector<Json> reloads;
  QStringList snacks;
  CustomerAnalysisPageState page;
  std::shared_ptr<const Json> held;

  // Hands the page a whole new set of inputs. Without `hub` no reloader is passed and accepted
  // replies are stored on the page. A second call counts as a new reply from the host, which the
  // stale-reply test relies on.
  void set(std::optional<QString> reportId, bool hub = false, Json r = analysis()) {
    held = std::make_shared<const Json>(std::move(r));
    CustomerAnalysisPageInputs in;
    in.reply = held;
    in.reportId = std::move(reportId);
    // Each period read kept and answered by `reply`, the n-th after `delays[n]`.
    struct Read : CustomerAnalysisRead {
      explicit Read(Page* t) : t(t) {}
      QCoro::Task<Json> read(Json q) const override {
        // Taken before the push, so the first call has index 0 and pairs with delays[0]. The index
        // runs on for the life of the Page, counting calls made before `delays` was filled.
        const size_t n = t->asked.size();
        t->asked.push_back(q);
        // The reply is built before the wait, so a `reply` that counts its calls numbers them in
        // the order asked, not the order of arrival.
        Json r = t->reply(q);
        if (n < t->delays.size()) co_await QCoro::sleepFor(t->delays[n]);
        co_return r;
      }
      Page* t;
    };
    // The whole analysis read again: the echo kept.
    struct Reload : CustomerAnalysisPeriodReload {
      explicit Reload(Page* t) : t(t) {}
      QCoro::Task<void> reload(Json echo) const override {
        t->reloads.push_back(echo);
        co_return;
      }
      Page* t;
    };
    in.loadReport = std::make_shared<const Read>(this);
    if (hub) in.reloadAnalysisPeriod = std::make_shared<const Reload>(this);
    page.setInputs(std::move(in));
    QObject::connect(&page, &CustomerAnalysisPageState::snack, [this](const QString& t) { snacks << t; });
  }
  // Looks through the reports the page lists now, so once a reply is stored this gives the stored
  // one. An id that is not found gives a null Json.
  Json shown(const char* id) const {
    for (const Json& r : page.reports())
      if (r["id"] == id) return r;
    return Json();
  }
  // The report is looked up afresh on each call; a test that needs an altered or older copy calls
  // changeSalesPeriod itself.
  void change(const char* id, const Json& request) {
    testing_support::run(page.changeSalesPeriod(shown(id), request));
  }
};

// Turns the event loop for the given time, since the sleeps in Read need Qt timers to fire. The
// time must exceed the longest delay in play.
void settleFor(std::chrono::milliseconds ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

TEST(PeriodEchoCases, SelectionsSentForPresetCustomAndBasis) {
  Page p;
  p.set(u"S1"_qs);
  p.change("S1", kPreset);
  ASSERT_EQ(p.asked.size(), 1u);
  EXPECT_EQ(p.asked[0]["report_id"], "S1");
  EXPECT_EQ(p.asked[0]["period_request"], kPreset);
  EXPECT_EQ(p.asked[0]["ledger_guid"], "led-1");
  ASSERT_TRUE(p.page.storedReply(u"S1"_qs));
  EXPECT_EQ((*p.page.storedReply(u"S1"_qs))["title"], "Re-read");
  EXPECT_EQ(p.page.reportTitle(), u"Re-read"_qs) << "the stored reply is the report shown";
  EXPECT_FALSE(p.page.reportTitleShown()) << "S1 names no title line of its own";

  // A custom range drops the earlier preset and, for S9, is the history too; the item goes along.
  Json s9 = p.shown("S9");
  // An earlier preset is planted here so the checks below prove it is removed; left in, it would
  // name the year beside custom dates for May and June.
  s9["selections"]["period_request"] = kPreset;
  s9["selections"]["period_report_id"] = "S9";
  s9["selected_item_key"] = "item-7";
  s9["selected_unit"] = nullptr;
  const Json custom{{"grain", "custom"}, {"comparison_mode", "custom"}, {"from_date", "20240501"}, {"to_date", "20240630"},
                    {"compare_from_date", "20240301"}, {"compare_to_date", "20240430"}};
  const Json sent = rd::periodSelections(s9, u"S9"_qs, s9["selections"], custom, u"sales"_qs);
  EXPECT_FALSE(sent.contains("period_request"));
  EXPECT_FALSE(sent.contains("period_report_id"));
  EXPECT_FALSE(sent.contains("grain"));
  EXPECT_EQ(sent["history_from_date"], "20240501");
  EXPECT_EQ(sent["history_to_date"], "20240630");
  EXPECT_EQ(sent["item_key"], "item-7");
  EXPECT_FALSE(sent.contains("unit"));
  EXPECT_FALSE(sent.contains("concentration_basis"));

  // S5 with no basis anywhere sends "sales", and a reply without one passes.
  p.change("S5", kPreset);
  EXPECT_EQ(p.asked.back()["concentration_basis"], "sales");
  // The page is set on S1, yet S5 can be changed too: stored replies and errors are looked up by
  // report id.
  EXPECT_TRUE(p.page.storedReply(u"S5"_qs));
  EXPECT_FALSE(p.page.errorOf(u"S5"_qs));
}

TEST(PeriodEchoCases, EveryFailingStepRefusesWithItsText) {
  // Each entry spoils one thing in a reply that would otherwise be accepted, so a refusal can be
  // put down to that one step.
  const std::vector<std::pair<const char*, std::function<void(Json&)>>> spoil = {
      {"another report", [](Json& r) { r["id"] = "S9"; }},
      {"another ledger", [](Json& r) { r["selections"]["ledger_guid"] = "led-2"; }},
      {"another company", [](Json& r) { r["selections"]["company_guid"] = "co-2"; }},
      {"an extra period_request key", [](Json& r) { r["period_request"]["extra"] = 1; }},
      {"no period_request", [](Json& r) { r.erase("period_request"); }},
      {"another main period", [](Json& r) { r["selections"]["to_date"] = "20250330"; }},
      {"another comparison", [](Json& r) { r["selections"]["compare_from_date"] = "20230402"; }},
      {"a date as a number", [](Json& r) { r["selections"]["history_from_date"] = 20240401; }},
      {"a history date missing", [](Json& r) { r["selections"].erase("history_to_date"); }},
      {"a date of seven digits", [](Json& r) { r["selections"]["history_to_date"] = "2025033"; }},
  };
  for (const auto& [what, f] : spoil) {
    SCOPED_TRACE(what);
    // A fresh page for each case, so an error left by the one before cannot satisfy the checks.
    Page p;
    p.set(u"S1"_qs);
    // f is a structured binding, which older C++ standards do not let a lambda capture by name; `f
    // = f` gives the lambda its own copy.
    p.reply = [f = f](const Json& q) {
      Json r = answer(q);
      f(r);
      return r;
    };
    p.change("S1", kPreset);
    EXPECT_EQ(p.page.errorOf(u"S1"_qs), rd::kPeriodsUnread);
    EXPECT_EQ(p.page.reportError(), rd::kPeriodsUnread);
    EXPECT_FALSE(p.page.storedReply(u"S1"_qs));
    EXPECT_FALSE(p.page.isLoading(u"S1"_qs));
    EXPECT_EQ(p.shown("S1")["title"], "Sales performance") << "the report keeps its content";
  }
  // S5's basis must come back as sent.
  Page p;
  p.set(u"S5"_qs);
  Json s5 = p.shown("S5");
  // This local copy alone is altered, so it is passed to changeSalesPeriod directly; `change`
  // would look S5 up again and send "sales".
  s5["concentration_basis"] = "outstanding";
  p.reply = [](const Json& q) {
    Json r = answer(q);
    r["concentration_basis"] = "sales";
    return r;
  };
  testing_support::run(p.page.changeSalesPeriod(s5, kPreset));
  EXPECT_EQ(p.asked.back()["concentration_basis"], "outstanding");
  EXPECT_EQ(p.page.errorOf(u"S5"_qs), rd::kPeriodsUnread);
  // A custom period without comparison dates cannot match its bounds.
  p.change("S1", Json{{"grain", "custom"}, {"comparison_mode", "custom"}, {"from_date", "20240401"}, {"to_date", "20250331"}});
  EXPECT_EQ(p.page.errorOf(u"S1"_qs), rd::kPeriodsUnread);
}

TEST(PeriodEchoCases, S9HistoryRangeEchoesBothSides) {
  Page p;
  p.set(u"S9"_qs);
  const Json history{{"grain", "year"}, {"from_key", "fy-2024"}, {"to_key", "fy-2024"}};
  p.reply = [](const Json& q) {
    Json r = answer(q);
    // q is const, so this lookup needs the key to be there; both changes in this test send
    // period_request.
    r["period_request"] = q["period_request"];
    return r;
  };
  p.change("S9", history);
  EXPECT_TRUE(p.page.storedReply(u"S9"_qs));
  EXPECT_FALSE(p.page.errorOf(u"S9"_qs));
  p.reply = [](const Json& q) {
    Json r = answer(q);
    r["period_request"] = q["period_request"];
    r["selections"]["compare_from_date"] = "20230401";  // the comparison must be the history too
    return r;
  };
  p.change("S9", history);
  EXPECT_EQ(p.page.errorOf(u"S9"_qs), rd::kPeriodsUnread);
}

TEST(PeriodEchoCases, OnlyTheNewestChangeOfAReportLands) {
  for (const bool firstArrivesLast : {true, false}) {
    SCOPED_TRACE(firstArrivesLast);
    Page p;
    p.set(u"S1"_qs);
    // With 80 and 5 the older reply comes in after the newer one is stored and has to be dropped.
    // With 5 and 80 it comes in while the newer is still out, and must not be what is left at the
    // end.
    p.delays = firstArrivesLast ? std::vector{80ms, 5ms} : std::vector{5ms, 80ms};
    int n = 0;
    p.reply = [&n](const Json& q) {
      Json r = answer(q);
      r["title"] = ++n == 1 ? "first asked" : "second asked";
      return r;
    };
    const Json s1 = p.shown("S1");
    launchAndLog(p.page.changeSalesPeriod(s1, kPreset), u"[TEST] "_qs);
    launchAndLog(p.page.changeSalesPeriod(s1, kPreset), u"[TEST] "_qs);
    // True before the event loop has turned: each change runs up to its first wait inside the
    // call.
    EXPECT_TRUE(p.page.isLoading(u"S1"_qs));
    settleFor(150ms);
    ASSERT_TRUE(p.page.storedReply(u"S1"_qs));
    EXPECT_EQ((*p.page.storedReply(u"S1"_qs))["title"], "second asked");
    EXPECT_FALSE(p.page.isLoading(u"S1"_qs));
  }
  // A new reply from the host makes a change in flight stale and forgets what was stored.
  Page p;
  p.set(u"S1"_qs);
  p.change("S1", kPreset);
  ASSERT_TRUE(p.page.storedReply(u"S1"_qs));
  // One read is already logged, so the next has index 1 and waits 40 ms; the 0 ms entry fills the
  // place of the first.
  p.delays = {0ms, 40ms};
  launchAndLog(p.page.changeSalesPeriod(p.shown("S1"), kPreset), u"[TEST] "_qs);
  p.set(u"S1"_qs);
  EXPECT_FALSE(p.page.storedReply(u"S1"_qs));
  EXPECT_FALSE(p.page.isLoading(u"S1"_qs));
  // 80 ms is past the 40 ms delay, so the stale reply has come in by now and the checks show it
  // was dropped, not still awaited.
  settleFor(80ms);
  EXPECT_FALSE(p.page.storedReply(u"S1"_qs));
  EXPECT_FALSE(p.page.periodRequestOf(u"S1"_qs));
}

TEST(PeriodEchoCases, TheHubReloadsInsteadOfStoring) {
  Page p;
  p.set(std::nullopt, true);
  p.change("S1", kPreset);
  EXPECT_FALSE(p.page.storedReply(u"S1"_qs));
  ASSERT_EQ(p.reloads.size(), 1u);
  // The echo handed to the reload is flat, with the dates at its top level. kPreset held no dates,
  // just year keys; its comparison fy-2023 ends on 20240331.
  EXPECT_EQ(p.reloads[0]["from_date"], "20240401");
  EXPECT_EQ(p.reloads[0]["compare_to_date"], "20240331");
  EXPECT_FALSE(p.page.errorOf(u"S1"_qs));
}

TEST(PeriodEchoCases, ReportDatesControlAppliesOnlyAChange) {
  const Json s2 = report("S2", "Items");
  const std::pair<QString, QString> was{u"20230401"_qs, u"20240331"_qs};
  // S2's selections already run from 20240401 to 20250331 against this comparison, so the same
  // four dates give no request.
  EXPECT_FALSE(rd::customDatesRequest(s2, u"20240401"_qs, u"20250331"_qs, was));
  const std::optional<Json> moved = rd::customDatesRequest(s2, u"20240501"_qs, u"20250331"_qs, was);
  ASSERT_TRUE(moved);
  // The extra parentheses keep the commas inside the braces from splitting the macro's arguments.
  // A changed start alone still sends all four dates.
  EXPECT_EQ(*moved, (Json{{"grain", "custom"}, {"comparison_mode", "custom"}, {"from_date", "20240501"},
                          {"to_date", "20250331"}, {"compare_from_date", "20230401"}, {"compare_to_date", "20240331"}}));
  EXPECT_TRUE(rd::customDatesRequest(s2, u"20240401"_qs, u"20250331"_qs, std::nullopt)) << "dropping the comparison is a change";
  Json undated = s2;
  undated["selections"].erase("to_date");
  // With no current to_date to compare against, even a changed range gives no request.
  EXPECT_FALSE(rd::customDatesRequest(undated, u"20240501"_qs, u"20250331"_qs, was));
}

TEST(PeriodEchoCases, TheControlOnTheReportReadsAgainOnlyForAChange) {
  Page p;
  p.set(u"I1"_qs);
  const FinalDateSelection main = p.page.reportDatesMain();
  EXPECT_EQ(main.key, u"custom"_qs);
  EXPECT_EQ(main.label, u"Custom range"_qs);
  EXPECT_EQ(p.page.reportDatesComparison().fromYmd, u"20230401"_qs);
  p.page.applyReportMain(finalSelectionToMap(main));
  // Lets queued work run first, so an empty `asked` means no read was started rather than one not
  // yet begun.
  QCoreApplication::processEvents();
  EXPECT_TRUE(p.asked.empty()) << "the same main range again does nothing";
  p.page.applyReportComparison(QVariantMap{{u"fromYmd"_qs, u"20230501"_qs}, {u"toYmd"_qs, u"20240331"_qs}});
  settleFor(10ms);
  ASSERT_EQ(p.asked.size(), 1u);
  EXPECT_EQ(p.asked[0]["from_date"], "20240401");
  EXPECT_EQ(p.asked[0]["compare_from_date"], "20230501");
  // Without a period_request, `answer` copies the sent dates into the selections, which is what
  // lets the custom echo match.
  EXPECT_FALSE(p.asked[0].contains("period_request"));
  EXPECT_EQ(p.page.errorOf(u"I1"_qs), std::nullopt) << "the custom echo matches";
  EXPECT_TRUE(p.page.storedReply(u"I1"_qs));
}

TEST(PeriodEchoCases, AnItemReplyMustEchoItsItemAndEverySelection) {
  const auto itemReply = [](const Json& q) {
    Json r = answer(q);
    // item-7 is the one choice listed. The two-change test below still stores a reply for item-8,
    // so the check does not look for the chosen item in this list.
    r["item_choices"] = Json::array({{{"key", "item-7"}}});
    r["selected_item_key"] = q["item_key"];
    // A unit that was not sent is echoed as null, so a change without a unit still gets a matching
    // reply.
    r["selected_unit"] = q.value("unit", Json(nullptr));
    return r;
  };
  const std::vector<std::pair<const char*, std::function<void(Json&)>>> cases = {
      {"a selection key missing", [](Json& r) { r["selections"].erase("history_to_date"); }},
      {"another item", [](Json& r) { r["selected_item_key"] = "item-8"; }},
      {"another unit", [](Json& r) { r["selected_unit"] = "box"; }},
      {"no item choices", [](Json& r) { r["item_choices"] = Json::object(); }},
      {"another report", [](Json& r) { r["id"] = "I2"; }},
  };
  for (const auto& [what, f] : cases) {
    SCOPED_TRACE(what);
    Page p;
    p.set(u"I1"_qs);
    p.reply = [&, f = f](const Json& q) {
      Json r = itemReply(q);
      f(r);
      return r;
    };
    testing_support::run(p.page.selectItem(p.shown("I1"), u"item-7"_qs, u"kg"_qs));
    EXPECT_EQ(p.snacks, QStringList{u"That item could not be read. Try again."_qs});
    EXPECT_FALSE(p.page.storedReply(u"I1"_qs));
    EXPECT_FALSE(p.page.isLoading(u"I1"_qs));
  }
  // Two item changes of one report: the later asked lands, whichever arrives last.
  {
    Page p;
    p.set(u"I1"_qs);
    p.reply = itemReply;
    p.delays = {80ms, 5ms};
    launchAndLog(p.page.selectItem(p.shown("I1"), u"item-7"_qs), u"[TEST] "_qs);
    launchAndLog(p.page.selectItem(p.shown("I1"), u"item-8"_qs), u"[TEST] "_qs);
    settleFor(150ms);
    ASSERT_TRUE(p.page.storedReply(u"I1"_qs));
    EXPECT_EQ((*p.page.storedReply(u"I1"_qs))["selected_item_key"], "item-8");
    EXPECT_FALSE(p.page.isLoading(u"I1"_qs));
  }
  Page p;
  p.set(u"I1"_qs);
  p.reply = itemReply;
  // The same call as in the refusing cases with nothing spoiled, which shows that each refusal
  // there came from its spoiled field.
  testing_support::run(p.page.selectItem(p.shown("I1"), u"item-7"_qs, u"kg"_qs));
  EXPECT_TRUE(p.snacks.isEmpty());
  ASSERT_TRUE(p.page.storedReply(u"I1"_qs));
  EXPECT_EQ(p.asked.back()["item_key"], "item-7");
  EXPECT_EQ(p.asked.back()["unit"], "kg");
  EXPECT_EQ(p.shown("I1")["selected_item_key"], "item-7") << "the stored reply replaces the report";
}

}  // namespace period_echo_test
