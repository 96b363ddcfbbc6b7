// The item snapshot page's state over a scripted call on the fake clock: the date in force, the pickers and
// what they read, the view's choices kept over re-reads of one item and reset for another, the failure texts
// (the server's sentence for a date the books cannot answer), the about sheet, the light palette, and the
// godowns card's opening, search wait and paging.
#include "core/clock.h"
#include "core/errors.h"
#include "core/service_code_error.h"
#include "final/stock_snapshot/screen/stock_snapshot_screen_state.h"
#include "kits/final_shared/final_date_selector.h"
#include "kits/report_theme/onb_theme.h"
#include "tests/support/qt_print.h"
#include "tests/support/test_support.h"

#include <QColor>
#include <QCoreApplication>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace item_snapshot_screen_test {
using namespace std::chrono_literals;

namespace {

QString qs(const char* s) { return QString::fromUtf8(s); }

struct Script {
  std::vector<Json> sent;
  std::optional<QString> failWith;  // code of the next failure, "" for a plain one
  CallRoutePtr route() {
    return makeCallRoute([this](QString, Json r) -> QCoro::Task<Json> {
      sent.push_back(r);
      if (failWith) {
        const QString code = *std::exchange(failWith, std::nullopt);
        if (code.isEmpty()) throw TransportError(TransportError::Kind::Other, qs("offline"));
        throw ServiceCodeError(422, code, qs("The synced books begin on 01 Apr 2023. Choose a date on or after it."));
      }
      Json ctx{{"company_guid", r["companyGuid"]}, {"item_guid", r["itemGuid"]}, {"as_on_date", r.value("asOnDate", Json("20250331"))},
               {"synced_at_utc", "2025-04-01T10:00:00Z"}, {"display_unit", "kg"}};
      Json batches{{"godown_guid", r.value("godownGuid", Json())}, {"requested_offset", r.value("batchOffset", Json(0))},
                   {"search", r.value("batchSearch", Json(""))}, {"offset", r.value("batchOffset", Json(0))}, {"page_size", 20},
                   {"has_more", true}, {"rows", {{{"batch", "B" + std::to_string(sent.size())}, {"quantity", "1"}, {"quantity_available", true}}}}};
      if (!r.contains("godownGuid")) batches.erase("godown_guid");
      Json locations{{"batches", batches},
                     {"godowns", {{"page_size", r.value("godownPageSize", Json(5))}, {"has_more", true}, {"total_rows", 9},
                                  {"rows", {{{"godown_guid", "G1"}, {"name", "Main"}, {"quantity", "4"}, {"value_available", true}, {"rounded_value", "40"}},
                                            {{"godown_guid", "G2"}, {"name", "Second"}, {"quantity", "1"}, {"value_available", true}, {"rounded_value", "10"}}}}}}};
      Json rates{{"period", {{"from_date", r.value("periodFromDate", Json("20250301"))}, {"to_date", r.value("periodToDate", Json("20250331"))},
                             {"kind", r.value("periodKind", Json("month"))}}}};
      if (r.contains("periodAnchor")) rates["period"]["anchor"] = r["periodAnchor"];
      const std::string section = r.value("section", Json("")).get<std::string>();
      if (section == "locations") co_return Json{{"context", ctx}, {"section", "locations"}, {"locations", locations}};
      if (section == "rates") co_return Json{{"context", ctx}, {"section", "rates"}, {"rates", rates}};
      co_return Json{{"context", ctx}, {"movement", {{"months", Json::array()}}}, {"locations", locations}, {"rates", rates},
                     {"material_selection", {{"month", r.value("month", Json("202503"))}}},
                     {"character", {{"character", {{"kind", "Traded"}}}}}, {"presentation", Json::object()}};
    });
  }
};

void settle() {
  for (int i = 0; i < 8; ++i) QCoreApplication::processEvents();
}

class ItemSnapshotScreenCases : public ::testing::Test {
 protected:
  // The pickers answer what the case set and record what they were asked; vouchers open nowhere.
  class ScriptedPickers : public StockSnapshotServices {
   public:
    explicit ScriptedPickers(ItemSnapshotScreenCases* cases) : cases_(cases) {}
    QCoro::Task<std::optional<QString>> chooseAsOn(DialogHost*, QString now, std::optional<QString> earliest) override {
      cases_->asOnAsked.push_back({now, earliest});
      co_return cases_->pickDay;
    }
    QCoro::Task<std::optional<FinalDateSelection>> choosePeriod(DialogHost*, FinalDatePickerInputs in) override {
      cases_->periodAsked.push_back(in);
      co_return cases_->pickPeriod;
    }
    void openVoucher(QString, QString, QString) override {}

   private:
    ItemSnapshotScreenCases* cases_;
  };

  void SetUp() override {
    clock.setAutoAdvance(false);
    Clock::setInstance(&clock);
    state.setServices(std::make_shared<ScriptedPickers>(this));
    state.setShown(true);
  }
  void TearDown() override {
    state.close();
    Clock::setInstance(nullptr);
  }
  void open(const char* item = "I1", std::optional<QString> asOn = std::nullopt, QString focus = {}) {
    state.setInputs(qs("C1"), qs(item), std::move(asOn), std::move(focus), StockSnapshotApi(route));
    settle();
  }
  FakeClock clock;
  Script script;
  CallRoutePtr route = script.route();
  StockSnapshotScreenState state;
  std::optional<QString> pickDay;
  std::optional<FinalDateSelection> pickPeriod;
  std::vector<std::pair<QString, std::optional<QString>>> asOnAsked;
  std::vector<FinalDatePickerInputs> periodAsked;
};

}  // namespace

TEST_F(ItemSnapshotScreenCases, TheDateInForceAndThePickers) {
  open();
  ASSERT_EQ(script.sent.size(), 1u);
  EXPECT_FALSE(script.sent[0].contains("asOnDate")) << "opened without a date, the server chooses";
  EXPECT_EQ(state.head().date, qs("31-Mar-2025"));
  state.loadMoreGodowns();
  settle();
  ASSERT_EQ(script.sent.size(), 2u);
  EXPECT_EQ(script.sent[1]["asOnDate"], Json("20250331")) << "later reads send the reply's date";
  EXPECT_EQ(script.sent[1]["godownPageSize"], Json(8));

  // The same date again reads nothing; another reads with every selection kept.
  pickDay = qs("20250331");
  state.chooseAsOn();
  settle();
  EXPECT_EQ(script.sent.size(), 2u);
  // The tabs read nothing; the same rate period reads nothing; another sends only its two dates.
  state.chooseRateTab(1);
  EXPECT_TRUE(state.ratesCard().averages);
  state.chooseRateTab(0);
  state.chooseRateTab(1);
  FinalDateSelection same;
  same.fromYmd = qs("20250301");
  same.toYmd = qs("20250331");
  pickPeriod = same;
  state.chooseRatePeriod();
  settle();
  EXPECT_EQ(script.sent.size(), 2u);
  ASSERT_EQ(periodAsked.size(), 1u);
  EXPECT_EQ(periodAsked[0].title, qs("Choose rate period"));
  EXPECT_EQ(periodAsked[0].latestYmd, qs("20250331"));
  EXPECT_EQ(periodAsked[0].initial.key, qs("custom"));
  FinalDateSelection other = same;
  other.fromYmd = qs("20250101");
  other.toYmd = qs("20250228");
  pickPeriod = other;
  state.chooseRatePeriod();
  settle();
  ASSERT_EQ(script.sent.size(), 3u);
  EXPECT_EQ(script.sent[2]["section"], Json("rates"));
  EXPECT_EQ(script.sent[2]["periodFromDate"], Json("20250101"));
  EXPECT_FALSE(script.sent[2].contains("periodKind"));
  EXPECT_FALSE(script.sent[2].contains("periodAnchor"));
  // A custom rate period bounds the as-on picker; a new date keeps the selections.
  pickDay = qs("20250315");
  state.chooseAsOn();
  settle();
  ASSERT_EQ(asOnAsked.size(), 2u);
  EXPECT_EQ(asOnAsked[1].second, qs("20250228"));
  ASSERT_EQ(script.sent.size(), 4u);
  EXPECT_EQ(script.sent[3]["asOnDate"], Json("20250315"));
  EXPECT_EQ(script.sent[3]["periodToDate"], Json("20250228"));
  EXPECT_EQ(script.sent[3]["godownPageSize"], Json(8));
}

TEST_F(ItemSnapshotScreenCases, ReReadsKeepTheViewFailuresShowTheirTextsAnotherItemResets) {
  open("I1", qs("20250331"), qs(""));
  state.chooseRateTab(1);
  state.tapGodown(qs("G1"));
  EXPECT_TRUE(state.godownsCard().panel.loading) << "the bar until the batches match";
  clock.advance(300ms);
  settle();
  ASSERT_EQ(script.sent.size(), 2u);
  EXPECT_EQ(script.sent[1]["godownGuid"], Json("G1"));
  EXPECT_EQ(script.sent[1]["batchOffset"], Json(0));
  EXPECT_FALSE(state.godownsCard().panel.loading);
  state.nextBatches();
  settle();
  EXPECT_EQ(script.sent.back()["batchOffset"], Json(20)) << "offset 0 + 20";

  // A re-read: while it runs only the bar shows; after, the same godown and tab.
  script.failWith = qs("");
  state.retry();
  settle();
  EXPECT_TRUE(state.failed());
  EXPECT_EQ(state.body(), StockSnapshotScreenState::Body::Snapshot);
  EXPECT_EQ(state.bannerText(), qs("Could not read these dates. Your selections are kept."));
  state.retry();
  settle();
  EXPECT_FALSE(state.failed());
  EXPECT_EQ(script.sent.back()["godownGuid"], Json("G1")) << "Retry sends the selection again";
  EXPECT_EQ(state.openGodown(), qs("G1"));
  EXPECT_TRUE(state.averagesTab());

  // A date the books cannot answer: the server's sentence in the banner.
  script.failWith = qs("STOCK_DATE_OUTSIDE_BOOKS");
  state.retry();
  settle();
  EXPECT_EQ(state.bannerText(), qs("The synced books begin on 01 Apr 2023. Choose a date on or after it."));

  // Closing the open godown reads nothing; another item starts afresh.
  const size_t before = script.sent.size();
  state.tapGodown(qs("G1"));
  settle();
  clock.advance(400ms);
  settle();
  EXPECT_EQ(script.sent.size(), before);
  EXPECT_EQ(state.openGodown(), QString());
  state.tapGodown(qs("G2"));
  open("I2", qs("20250331"));
  EXPECT_EQ(state.openGodown(), QString());
  EXPECT_FALSE(state.averagesTab());
  EXPECT_FALSE(script.sent.back().contains("godownGuid"));
  // The search wait G2 started runs out without a read of its own.
  const size_t opened = script.sent.size();
  clock.advance(300ms);
  settle();
  EXPECT_EQ(script.sent.size(), opened);
}

TEST_F(ItemSnapshotScreenCases, FirstFailureTextAboutSheetAndLightPalette) {
  script.failWith = qs("STOCK_DATE_COVERAGE_UNAVAILABLE");
  open();
  EXPECT_EQ(state.body(), StockSnapshotScreenState::Body::FirstFailed);
  EXPECT_EQ(state.firstFailureText(), qs("The synced books begin on 01 Apr 2023. Choose a date on or after it."));
  script.failWith = qs("");
  state.retry();
  settle();
  EXPECT_EQ(state.firstFailureText(), qs("The item snapshot could not be loaded.")) << "other failures keep the fixed text";
  state.retry();
  settle();
  EXPECT_EQ(state.informationParagraphs(), QStringList{qs("Based on synced books. Quantities use the item's own unit; no quantity conversion.")});
  EXPECT_EQ(state.colors().page, QColor::fromRgba(OnbTheme::light().page));
  // The load-more step: page 5 asks for 8, and a page size that is no whole number hides it.
  EXPECT_EQ(state.godownsCard().loadMore.size, 8);
}

}  // namespace item_snapshot_screen_test
