// The income page over a scripted server: the first page and its paging, the drill stack with its kept
// replies, the head filter, the comparison, the export's bytes, late replies dropped, and the page drawn
// offscreen in both flavours (light in the dark app).
#include "core/call_route.h"
#include "final/question_bank/income/income_question_screen.h"
#include "final/question_bank/income/income_screens.h"
#include "final/question_bank/question_bank_screen_ids.h"
#include "kits/base/app_brightness.h"
#include "kits/base/font_scale_notifier.h"
#include "kits/base/screen_registry.h"
#include "kits/final_shared/final_date_control.h"
#include "kits/report/onb_fmt.h"
#include "kits/report_theme/onb_theme.h"
#include "tests/support/qml_harness.h"
#include "tests/support/qt_print.h"
#include "tests/support/test_support.h"

#include <QColor>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <qcoro/qcorotimer.h>

using namespace Qt::StringLiterals;
using testing_support::run;

namespace {

// The page asks for ten rows at a time, so 25 heads come as 10, 10 and 5: one load-more leaves
// rows still to fetch, and a later read can be made to disagree. The export checks count 1 +
// kHeads lines, a header and one line per head.
constexpr int kHeads = 25;

// Answers like the cloud: heads at the top, a head's vouchers in its drill; `amount` is the hero, so a test
// can move the books between pages.
struct Server {
  // Goes into the hero of each available answer. Changing it between two reads makes the later
  // page's total differ from the one the shown rows came with, which is how the paging test moves
  // the books.
  std::string amount = "2500.00";
  // `fail` makes a question call throw after its delay. `shortExport` leaves one row out of an
  // export while the reply still says it is complete and still gives the full row_count, so the
  // gap shows only by counting.
  bool fail = false, shortExport = false;
  int delayMs = 0;
  // Holds the question calls in the order they arrive, each added before its delay or failure. So
  // calls.back() is the newest request even while its reply is still on the way.
  std::vector<std::pair<QString, Json>> calls;
  // Counted apart from `calls`, so the exact call counts in the tests are not upset by a period
  // control asking for its lists.
  int periodCalls = 0;

  // The period lists the page's period control asks for, through the same call.
  static Json periods() {
    // Builds one period in the shape shared by the options, the quick periods and the selection.
    // The key is what a shortcut names: "lastfy" leads to 20230401 to 20240331, the dates the
    // period tests then look for in the next question call.
    const auto sel = [](const char* from, const char* to, const char* label, const char* key) {
      return Json{{"from_date", from}, {"to_date", to}, {"label", label}, {"key", key}};
    };
    return Json{{"reference_date", "20250115"}, {"unit", "months"}, {"mode", "complete"}, {"year_basis", "financial"},
                {"options", Json::array({sel("20240401", "20250331", "FY 2024-25", "fy")})},
                {"quick_periods", Json::array({sel("20240401", "20250331", "This FY", "fy"), sel("20230401", "20240331", "Last FY", "lastfy")})},
                {"selection", sel("20240401", "20250331", "FY 2024-25", "fy")}};
  }

  // Builds the whole reply from the request plus `amount` and `shortExport`, and keeps nothing
  // between calls. The request's keys pick the shape: `drill` gives ledgers, vouchers or lines,
  // `export` gives every row at once, and the question id decides whether rows carry two periods.
  Json answer(const QString& name, const Json& p) {
    const std::string id = p["question_id"];
    const bool sales = name == u"getFinalSalesIncomeQuestion"_s;
    // Echoes what was asked, so a test can tell from the reply on show which request it answers;
    // the late-reply test reads from_date back this way. Optional keys are copied only when sent,
    // while `drill` is always there and null at the top level.
    Json sel{{"company_guid", p["company_guid"]}, {"from_date", p["from_date"]}, {"to_date", p["to_date"]}};
    for (const char* k : {"root_group_guid", "compare_from_date", "compare_to_date"})
      if (p.contains(k)) sel[k] = p[k];
    sel["drill"] = p.contains("drill") ? p["drill"] : Json();
    Json r{{"question_id", id},
           {"question", {{"id", id}, {"destination", sales ? "built_sales_income_question" : "built_income_question"},
                         {"tags", {{"entity", "ledger"}, {"variable", "income"}, {"answer", "amount"}, {"date_basis", "voucher_date"}}},
                         {"wording", "Where did income come from?"}, {"basis_line", "Credits less debits"}}},
           {"selections", sel},
           {"field_info", {{"amount", {{"info", "Credits less debits on the income ledgers."}}}, {"label", "The head's name."}}},
           {"rows", Json::array()}};
    const bool compares = id == "income.comparison";
    // A comparison without its dates is answered early, with no hero, totals, row_count or export
    // block. The message carries a bare 20230401, so the tests can check that the page rewrites
    // dates inside sentences.
    if (compares && !p.contains("compare_from_date")) {
      r["state"] = "needs_comparison";
      r["state_message"] = "Choose a comparison period; the books start on 20230401.";
      return r;
    }
    r["state"] = "available";
    r["income_scope_label"] = p.contains("root_group_guid") ? "One head" : "All income heads";
    r["sales_income_scope_label"] = p.contains("root_group_guid") ? "One head" : "All Sales and Income heads";
    r["scope_choices"] = Json::array({Json{{"guid", "g-1"}, {"label", "Indirect Incomes"}}, Json{{"guid", "g-2"}, {"label", "Direct Incomes"}}});
    // With the default amount the figures agree: 2600.00 credit less 100.00 debit is 2500.00. A
    // test that changes `amount` moves the total alone, and the credit and debit stay as they are.
    r["hero"] = {{"label", "Income booked"}, {"amount", amount}, {"income_credit", "2600.00"}, {"income_debit", "100.00"},
                 {"line_count", 30}, {"voucher_count", 25}};
    // 2500.00 against 2000.00 is a rise of 25.0 percent, which the page shows as "Change: 25.0%".
    // The percentage is fixed text and does not follow a changed `amount`.
    if (compares) {
      r["hero"]["main_amount"] = amount;
      r["hero"]["compare_amount"] = "2000.00";
      r["hero"]["delta_percent"] = "25.0";
    }
    // The first total is unavailable and has a null drill. The second, at index 1, opens a ledger
    // list for g-1, and that is the way into the two-step drill in the drawing test.
    r["secondary_totals"] = Json::array({Json{{"label", "Recorded TDS"}, {"basis", "TDS ledgers"}, {"state", "unavailable"}, {"drill", nullptr}},
                                         Json{{"label", "Other income"}, {"basis", "Indirect Incomes"}, {"state", "available"},
                                              {"amount", "400.00"}, {"drill", {{"level", "ledgers"}, {"period", "main"}, {"head", "g-1"}}}}});
    // The contains check has to come first: `p` is const, and nlohmann's const operator[] must not
    // be given a key the object lacks. A top-level request therefore leaves `drill` out.
    const bool ledgers = p.contains("drill") && p["drill"]["level"] == "ledgers";
    const bool drilled = p.contains("drill") && !ledgers;
    // A drill has three rows at whatever level, which fit in the first page of ten, so has_more is
    // false there. Two drill levels can't be told apart by their count, only by their row keys.
    const int count = drilled || ledgers ? 3 : kHeads;
    // Read for every available answer before the export case is looked at, so an export request
    // has to carry an offset and a limit too, though neither then affects its rows.
    const int offset = p["offset"].get<int>(), limit = p["limit"].get<int>();
    const bool all = p.contains("export");
    // With limit 10, offset 10 ends at 20 and offset 20 ends at min(25, 30) = 25. An end of 20
    // sets has_more and next_offset 20; an end of 25 clears has_more and sends no next_offset.
    const int end = all ? count : std::min(count, offset + limit);
    Json rows = Json::array();
    for (int i = all ? 0 : offset; i < end; ++i) {
      if (ledgers) {
        // A ledger row drills on to the vouchers of that ledger, the second step of a two-step
        // drill. Its keys start with "l-", against "v-" for vouchers and "h-" for heads, so tests
        // can recognise the level on show.
        rows.push_back({{"key", "l-" + std::to_string(i)}, {"label", "LEDGER " + std::to_string(i)}, {"amount", "100.00"},
                        {"drill", {{"level", "vouchers"}, {"period", "main"}, {"ledger", "l-" + std::to_string(i)}}}});
      } else if (drilled) {
        // The booking date follows the drill's period: a comparison drill dates its vouchers
        // 20230510, a main one 20240510. Each row carries a voucher_guid, which is what makes a
        // tap open the voucher.
        rows.push_back({{"key", "v-" + std::to_string(i)}, {"label", "Receipt"}, {"amount", "100.00"}, {"voucher_guid", "v-" + std::to_string(i)},
                        {"voucher_number", std::to_string(i + 1)}, {"voucher_type", "Receipt"},
                        {"booking_date", p["drill"]["period"] == "comparison" ? "20230510" : "20240510"}});
        // The first voucher has a drill as well as a voucher_guid, so a test can check which of
        // the two a tap follows.
        if (i == 0) rows.back()["drill"] = {{"level", "lines"}, {"period", "main"}, {"voucher", "v-0"}};
      } else if (compares) {
        // Comparison rows have no plain `drill` but one for each period. That is why the row as a
        // whole is not tappable and the tests go through openComparison, whose flag picks the
        // period.
        rows.push_back({{"key", "h-" + std::to_string(i)}, {"label", "HEAD " + std::to_string(i)}, {"amount", "100.00"},
                        {"main_amount", "100.00"}, {"compare_amount", "80.00"},
                        {"main_drill", {{"level", "vouchers"}, {"period", "main"}, {"head", "g-" + std::to_string(i)}}},
                        {"compare_drill", {{"level", "vouchers"}, {"period", "comparison"}, {"head", "g-" + std::to_string(i)}}}});
      } else {
        // The second head is negative, for the bar colour checks, and its bar is half the first
        // one's. The root group is padded with spaces and otherwise equal to the group name, so
        // the sales flavour must trim the two and show the path once: "Direct Incomes".
        rows.push_back({{"key", "h-" + std::to_string(i)}, {"label", "HEAD " + std::to_string(i)}, {"amount", "100.00"},
                        {"bar_fraction", i == 0 ? 1.0 : 0.5}, {"negative", i == 1}, {"income_ledger_guid", "l-" + std::to_string(i)},
                        {"root_group", " Direct Incomes "}, {"group_name", "Direct Incomes"},
                        {"drill", {{"level", "vouchers"}, {"period", "main"}, {"head", "g-" + std::to_string(i)}}}});
      }
    }
    r["rows"] = rows;
    r["row_count"] = count;
    // The running count up to the end of this page, not the rows in this reply: the second page
    // sends 20 here along with ten rows.
    r["shown_count"] = end;
    r["has_more"] = !all && end < count;
    if (end < count) r["next_offset"] = end;
    Json exportRows = Json::array();
    if (all) {
      // The first label looks like a spreadsheet formula and the later ones hold a comma, so the
      // CSV has to defuse the one and quote the other. This row also has a ledger guid, which the
      // columns list below names, so a test can check that identities are left out.
      exportRows.push_back({{"label", "=SUM(A1)"}, {"amount", "100.00"}, {"income_ledger_guid", "l-0"}});
      // Starts at 1 because the formula row is already in. A full export of the heads has 25 rows,
      // the last labelled "Head, 24"; with `shortExport` the loop stops one sooner and gives 24
      // against a row_count of 25.
      for (int i = 1; i < count - (shortExport ? 1 : 0); ++i) exportRows.push_back({{"label", "Head, " + std::to_string(i)}, {"amount", "100.00"}});
    }
    r["export"] = {{"columns", {"label", "amount", "income_ledger_guid"}}, {"complete", all}};
    if (all) r["export"]["rows"] = exportRows;
    return r;
  }

  // The returned route holds a pointer to this server, and a delayed call uses it again after its
  // wait. So the server and the route must outlive every reply still under way, and tests that
  // drop a late reply wait until it has landed.
  CallRoutePtr route() {
    return makeCallRoute([this](QString name, Json params) -> QCoro::Task<Json> {
      // Period lists are answered at once: `fail` and `delayMs` don't touch them, and they are not
      // added to `calls`.
      if (name == u"getFinalDatePeriods"_s) {
        ++periodCalls;
        co_return periods();
      }
      calls.emplace_back(name, params);
      // `fail` and `delayMs` are copied before the wait, so they belong to the call that started
      // under them. A test can set a delay, start a read and clear the delay on the next line: the
      // first read stays slow and the next one is instant. `amount` and `shortExport` are read
      // after the wait.
      const bool failNow = fail;
      const int delay = delayMs;
      if (delay) co_await QCoro::sleepFor(std::chrono::milliseconds(delay));
      // Thrown after the delay and after the call was recorded, so a failed read still counts in
      // `calls`, and its parameters can be compared with those of the retry.
      if (failNow) throw std::runtime_error("server down");
      co_return answer(name, params);
    });
  }
};

// The page's outside calls as the tests script them: each keeps what it was given and shows nothing; the
// picker gives `pick`.
class RecordedIncomeServices : public IncomeQuestionScreenState::Services {
 public:
  // Finishes without suspending, so the request is already in `vouchers` when openRow returns and
  // the test can look at it without waiting. The request and its options share an index in the two
  // vectors.
  QCoro::Task<void> voucher(QPointer<QObject>, UniversalVoucherRequest request, VoucherDrilldownOptions options) override {
    vouchers.push_back(std::move(request));
    voucherOptions.push_back(std::move(options));
    co_return;
  }
  QCoro::Task<void> showExport(DialogHost*, QString csv, QString subject) override {
    shared.emplace_back(csv, subject);
    co_return;
  }
  // Gives a copy of `pick`, so a value once set answers later calls too. An empty `pick` stands
  // for a picker the user dismissed. It is read when the picker is asked for, so a test may set it
  // after installing the services.
  QCoro::Task<std::optional<FinalDateSelection>> pickPeriod(DialogHost*, FinalDatePickerInputs inputs) override {
    asked.push_back(std::move(inputs));
    co_return pick;
  }
  std::vector<UniversalVoucherRequest> vouchers;
  std::vector<VoucherDrilldownOptions> voucherOptions;
  std::vector<std::pair<QString, QString>> shared;
  std::vector<FinalDatePickerInputs> asked;
  std::optional<FinalDateSelection> pick;
};

// Holds the server, the route and the recording services for one test. Each test keeps its screen
// state as a local, so the state is destroyed before the fixture's members that it uses.
class IncomeScreen : public ::testing::Test {
 protected:
  // Opens the page on fixed company details and the year 20240401 to 20250331. The recording
  // services go in before the page opens, so no later action reaches real dialogs. The wait's
  // result is not checked here: a test finds out from available(), calls or rows what came of it.
  void open(IncomeQuestionScreenState& s, const char* id = "income.where_from", bool sales = false) {
    s.setServices(services);
    std::shared_ptr<const IncomeQuestionApi> api =
        sales ? std::make_shared<const SalesIncomeQuestionApi>(route) : std::make_shared<const IncomeQuestionApi>(route);
    s.open(api, sales, QString::fromLatin1(id), u"Where did income come from?"_s, u"co-1"_s, u"SAHYADRI TRADING"_s, u"20240401"_s,
           u"20250331"_s);
    settle(s);
  }
  // Runs the event loop until no read, load-more or export is under way, for at most five seconds,
  // and returns false on a timeout. It returns true at once when nothing has started, so the
  // action must already be running. A failed read settles too, hence the separate checks of
  // available() and failed().
  static bool settle(IncomeQuestionScreenState& s) {
    return QTest::qWaitFor([&] { return !s.reading() && !s.loadingMore() && !s.exporting(); }, 5000);
  }
  Server server;
  // Declared after `server`, whose address it keeps: members are built in this order and destroyed
  // in the reverse one.
  CallRoutePtr route = server.route();
  std::shared_ptr<RecordedIncomeServices> services = std::make_shared<RecordedIncomeServices>();
  // A shortcut into the fixture's own services. Once a test gives the page another
  // RecordedIncomeServices, exports go to that one and this list stays as it was.
  std::vector<std::pair<QString, QString>>& shared = services->shared;
};

// The rule is a whole word of exactly eight digits. A ninth digit, or a letter touching either
// end, leaves the text alone: 202404011 stays, while the date in "From 20240401 on" is replaced.
TEST(IncomeScreenCases, TheDateReplacementTakesOnlyEightDigitWords) {
  const std::pair<const char*, QString> cases[] = {
      {"20240401", OnbFmt::date(u"20240401"_s)},
      {"From 20240401 on", u"From "_s + OnbFmt::date(u"20240401"_s) + u" on"_s},
      {"202404011", u"202404011"_s},
      {"ab20240401", u"ab20240401"_s},
      {"20240401x", u"20240401x"_s},
      {"no dates", u"no dates"_s},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(income_screen::replaceDates(QString::fromLatin1(in)), out) << in;
  // Guards the cases above: if the formatter gave its input back unchanged, they would pass even
  // with a replaceDates that did nothing.
  EXPECT_NE(OnbFmt::date(u"20240401"_s), u"20240401"_s);
}

TEST(IncomeScreenCases, TheCreditsAndDebitsStackWhenNarrowOrLarge) {
  struct Case {
    double width, scale;
    bool stacked;
  };
  for (const Case& c : {Case{300, 1.0, false}, Case{299.5, 1.0, true}, Case{600, 16.0 / 14, false}, Case{600, 1.15, true},
                        Case{600, 1.3, true}})
    EXPECT_EQ(income_screen::pairStacked(c.width, c.scale), c.stacked) << c.width << " " << c.scale;
}

// Runs the same answer through both flavours and checks what differs: the call's name, the noun
// and texts, the credit line, the group path and the debit colour. No services are set, since
// nothing here opens a voucher, a picker or an export.
TEST(IncomeScreenCases, TheFlavoursComeFromOneTable) {
  struct Case {
    bool sales;
    const char* noun;
    const char* all;
    const char* title;
    bool credits, groups;
  };
  for (const Case& c : {Case{false, "Income", "All income heads", "Which income?", true, false},
                        Case{true, "Sales & Income", "All Sales and Income heads", "Which Sales & Income heads?", false, true}}) {
    // A new server for each flavour, so calls[0] is that flavour's own first request. It is
    // declared before the state, which is therefore destroyed first.
    Server server;
    CallRoutePtr route = server.route();
    IncomeQuestionScreenState s;
    std::shared_ptr<const IncomeQuestionApi> api =
        c.sales ? std::make_shared<const SalesIncomeQuestionApi>(route) : std::make_shared<const IncomeQuestionApi>(route);
    s.open(api, c.sales, u"income.where_from"_s, u"W"_s, u"co-1"_s, u"SAHYADRI TRADING"_s, u"20240401"_s, u"20250331"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !s.reading(); }, 5000));
    ASSERT_TRUE(s.available()) << c.noun;
    EXPECT_EQ(server.calls[0].first, c.sales ? u"getFinalSalesIncomeQuestion"_s : u"getFinalIncomeQuestion"_s);
    EXPECT_EQ(s.noun(), QString::fromUtf8(c.noun));
    EXPECT_EQ(s.title(), QString::fromUtf8(c.noun));
    EXPECT_EQ(s.scopeLabel(), QString::fromUtf8(c.all));
    EXPECT_EQ(s.scopeTitle(), QString::fromUtf8(c.title));
    EXPECT_EQ(s.card().loadingText, u"Reading "_s + QString::fromUtf8(c.noun).toLower() + u" entries…"_s);
    // The income flavour shows the credit and debit split in its headline and the sales flavour
    // leaves it out, though the server sends both figures to either.
    EXPECT_EQ(s.card().credit.isEmpty(), !c.credits);
    EXPECT_EQ(s.list().title, QString::fromUtf8(c.noun) + u" evidence"_s);
    // The company name arrives in capitals and is shown in title case.
    EXPECT_EQ(s.companyName(), u"Sahyadri Trading"_s);
    ASSERT_GE(s.rowList().size(), 2u);
    EXPECT_EQ(s.rowList()[0].groupPath, c.groups ? u"Direct Incomes"_s : QString());
    // The second head is in debit: the expense colour unless the flavour draws every bar as income.
    const QString income = QColor::fromRgba(OnbTheme::base(OnbFamily::income) | 0xff000000u).name();
    const QString expense = QColor::fromRgba(OnbTheme::base(OnbFamily::expense) | 0xff000000u).name();
    EXPECT_EQ(s.rowList()[0].barColor, income);
    EXPECT_EQ(s.rowList()[1].barColor, c.sales ? income : expense);
    EXPECT_EQ(s.rowList()[0].bar, 1.0);
  }
}

TEST_F(IncomeScreen, IncomeScreenCasesLoadMoreAppendsAndAChangedBookKeepsTheRows) {
  IncomeQuestionScreenState s;
  open(s);
  ASSERT_TRUE(s.available());
  ASSERT_EQ(server.calls.size(), 1u);
  EXPECT_EQ(server.calls[0].second["limit"], 10);
  EXPECT_EQ(server.calls[0].second["offset"], 0);
  // The key has to be absent, not false: the server takes its mere presence as a request for every
  // row.
  EXPECT_FALSE(server.calls[0].second.contains("export"));
  ASSERT_EQ(s.rowList().size(), 10u);
  EXPECT_EQ(s.rowList()[0].key, u"income-row-h-0"_s);
  EXPECT_EQ(s.list().count, u"10 of 25"_s);
  EXPECT_TRUE(s.list().hasMore);

  // The spies are attached after the first load, so its own model changes are not counted. From
  // here a load-more must show up as a single insert, with no reset and no changed rows, so that a
  // view on the model keeps the rows it has.
  QSignalSpy resets(s.rows(), &QAbstractItemModel::modelReset);
  QSignalSpy inserted(s.rows(), &QAbstractItemModel::rowsInserted);
  QSignalSpy changed(s.rows(), &QAbstractItemModel::dataChanged);
  s.loadMore();
  ASSERT_TRUE(settle(s));
  EXPECT_EQ(server.calls.back().second["offset"], 10);
  ASSERT_EQ(s.rowList().size(), 20u);
  EXPECT_EQ(s.rowList()[10].key, u"income-row-h-10"_s);
  EXPECT_EQ(resets.count(), 0);
  EXPECT_EQ(changed.count(), 0);
  EXPECT_EQ(inserted.count(), 1);
  EXPECT_EQ(s.list().count, u"20 of 25"_s);

  // The books moved between pages: the rows stay, with the note, and "Load more" is still offered.
  server.amount = "2600.00";
  // This page would bring the last five rows, but its hero says 2600.00 and the twenty shown came
  // under 2500.00. It is turned away whole, so the count stays 20 instead of 25 and a note
  // explains it.
  s.loadMore();
  ASSERT_TRUE(settle(s));
  EXPECT_EQ(s.rowList().size(), 20u);
  EXPECT_EQ(s.moreNote(), u"More entries could not load. Retry, or refresh this answer."_s);
  EXPECT_TRUE(s.list().hasMore);
}

TEST_F(IncomeScreen, IncomeScreenCasesTheDrillStackKeepsRepliesAndRereadsWhenThePeriodMoved) {
  IncomeQuestionScreenState s;
  open(s);
  s.loadMore();
  ASSERT_TRUE(settle(s));
  ASSERT_EQ(s.rowList().size(), 20u);
  // Stands for the list's scroll position when the row is opened. It has to be kept with the
  // reply, because stepping back gives the same 340 again.
  s.setOffset(340);
  s.openRow(3);
  ASSERT_TRUE(settle(s));
  EXPECT_EQ(s.depth(), 1);
  EXPECT_EQ(s.title(), u"Entries"_s);
  EXPECT_EQ(s.drillHeading(), u"HEAD 3"_s);
  // The drill sent is the row's own object from the reply, unchanged. The offset starts again at 0
  // although twenty rows had been loaded one level up.
  EXPECT_EQ(server.calls.back().second["drill"], (Json{{"level", "vouchers"}, {"period", "main"}, {"head", "g-3"}}));
  EXPECT_EQ(server.calls.back().second["offset"], 0);
  EXPECT_EQ(s.list().title, u"Supporting income entries"_s);
  EXPECT_FALSE(s.scopeAllowed());
  EXPECT_EQ(s.totals().size(), 0);
  EXPECT_EQ(s.rowList()[0].voucherLine, u"Receipt · 1"_s);

  // A voucher row opens its voucher even when it also carries a drill: no step, no call.
  const auto opening = std::make_shared<RecordedIncomeServices>();
  std::vector<UniversalVoucherRequest>& vouchers = opening->vouchers;
  s.setServices(opening);
  // Taken before the tap, so the check below proves that opening a voucher reads nothing through
  // the question call and leaves the drill where it is.
  const size_t beforeVoucher = server.calls.size();
  s.openRow(0);
  ASSERT_EQ(vouchers.size(), 1u);
  EXPECT_TRUE(opening->voucherOptions[0].load);
  // The voucher gets the very route the answer came through, so its own reads go to the same
  // place.
  EXPECT_EQ(opening->voucherOptions[0].snapshotRpc, route);
  EXPECT_EQ(vouchers[0].voucherGuid, u"v-0"_s);
  EXPECT_EQ(vouchers[0].companyGuid, u"co-1"_s);
  EXPECT_EQ(s.depth(), 1);
  EXPECT_EQ(server.calls.size(), beforeVoucher);

  // Back unchanged: the kept reply with its twenty rows at the old offset, and no call.
  const size_t calls = server.calls.size();
  EXPECT_TRUE(s.back());
  EXPECT_EQ(server.calls.size(), calls);
  EXPECT_EQ(s.depth(), 0);
  EXPECT_EQ(s.title(), u"Income"_s);
  EXPECT_EQ(s.rowList().size(), 20u);
  EXPECT_EQ(s.takeRestoreOffset(), 340);
  EXPECT_FALSE(s.back());  // an empty stack lets the page close

  // A period change inside a drill re-reads the drill; the following back re-reads the level above.
  s.openRow(2);
  ASSERT_TRUE(settle(s));
  // A copy of the page's period with one end moved. The page changes only when chooseMain is given
  // it, and a second chooseMain with the same dates is a no-op.
  FinalDateSelection period = s.period();
  period.fromYmd = u"20240501"_s;
  s.chooseMain(period);
  ASSERT_TRUE(settle(s));
  EXPECT_EQ(server.calls.back().second["from_date"], "20240501");
  EXPECT_TRUE(server.calls.back().second.contains("drill"));
  EXPECT_EQ(s.depth(), 1);
  const size_t before = server.calls.size();
  s.chooseMain(period);  // the same dates read nothing
  EXPECT_EQ(server.calls.size(), before);
  EXPECT_TRUE(s.back());
  ASSERT_TRUE(settle(s));
  // The kept top-level reply was read for 20240401 and the period now starts at 20240501, so it
  // can't be shown again. Stepping back costs exactly one read, without a drill and with the new
  // date.
  EXPECT_EQ(server.calls.size(), before + 1);
  EXPECT_FALSE(server.calls.back().second.contains("drill"));
  EXPECT_EQ(server.calls.back().second["from_date"], "20240501");
  // The fresh read starts at the first page, so ten rows replace the twenty that were kept for the
  // old period.
  EXPECT_EQ(s.rowList().size(), 10u);
}

TEST_F(IncomeScreen, IncomeScreenCasesAnotherHeadEmptiesTheStackAndTheSameHeadReadsNothing) {
  IncomeQuestionScreenState s;
  open(s, "income.where_from", true);
  // A null guid means all heads. That is already the choice on a page just opened, so the first
  // call stays the only one.
  s.chooseScope(QString(), QString());  // all heads while all are shown
  EXPECT_EQ(server.calls.size(), 1u);
  s.openRow(0);
  ASSERT_TRUE(settle(s));
  // Inside a drill the sales-and-income flavour names the selected heads, never for all heads.
  EXPECT_EQ(s.card().selectedHeads, QString());
  ASSERT_TRUE(s.back());
  // One line for all heads, then the two scope_choices of the answer. That puts g-2 at index 2,
  // the line checked for its mark once it is chosen.
  EXPECT_EQ(s.scopeLines().size(), 3);
  s.openRow(1);
  ASSERT_TRUE(settle(s));
  // Chosen from inside a drill on purpose: the drill belonged to the old set of heads, so the
  // stack is emptied and the new read goes to the top level with root_group_guid and no drill.
  s.chooseScope(u"g-2"_s, u"Direct Incomes"_s);
  ASSERT_TRUE(settle(s));
  EXPECT_EQ(s.depth(), 0);
  EXPECT_FALSE(s.inDrill());
  EXPECT_EQ(server.calls.back().second["root_group_guid"], "g-2");
  EXPECT_FALSE(server.calls.back().second.contains("drill"));
  EXPECT_TRUE(s.scopeLines()[2].toMap().value("marked").toBool());
  const size_t calls = server.calls.size();
  s.chooseScope(u"g-2"_s, u"Direct Incomes"_s);
  EXPECT_EQ(server.calls.size(), calls);
  s.openRow(0);
  ASSERT_TRUE(settle(s));
  // "One head" is the scope label from the server's answer, not the "Direct Incomes" passed to
  // chooseScope. The line is empty while all heads are chosen, as checked further up.
  EXPECT_EQ(s.card().selectedHeads, u"Selected heads · One head"_s);
  s.chooseScope(QString(), QString());  // "all" goes back to no filter through the stack
  ASSERT_TRUE(settle(s));
  // Leaving the filter must drop the key altogether, since the server treats any root_group_guid
  // it finds as one chosen head.
  EXPECT_FALSE(server.calls.back().second.contains("root_group_guid"));
  EXPECT_EQ(s.depth(), 0);
}

TEST_F(IncomeScreen, IncomeScreenCasesAComparisonWithoutDatesAsksForThemAndItsRowsOpenEitherPeriod) {
  IncomeQuestionScreenState s;
  open(s, "income.comparison");
  EXPECT_TRUE(s.compares());
  // Missing dates are a proper answer with a state of their own, not a failure: there is a reply,
  // but it is not available and has no rows to open.
  ASSERT_TRUE(s.hasReply());
  EXPECT_FALSE(s.available());
  EXPECT_FALSE(server.calls[0].second.contains("compare_from_date"));
  EXPECT_TRUE(s.card().needsComparison);
  EXPECT_EQ(s.card().unavailableText,
            u"Choose a comparison period; the books start on "_s + OnbFmt::date(u"20230401"_s) + u"."_s);
  // "Choose dates" opens the comparison picker, kept clear of the main period, over the answer's own call;
  // a dismissed picker reads nothing, a pick reads again.
  const auto picking = std::make_shared<RecordedIncomeServices>();
  // References into the new services, so the test sees each picker request as it comes and can set
  // the pick later without installing the services again.
  std::vector<FinalDatePickerInputs>& asked = picking->asked;
  std::optional<FinalDateSelection>& pick = picking->pick;
  s.setServices(picking);
  s.chooseDates();
  ASSERT_EQ(asked.size(), 1u);
  // `pick` is still empty, so the first picker counts as dismissed: it was asked for once and no
  // question call followed.
  EXPECT_EQ(server.calls.size(), 1u);
  EXPECT_EQ(asked[0].title, u"Choose comparison period"_s);
  EXPECT_EQ(asked[0].api, s.dates());
  EXPECT_NE(s.dates(), nullptr);
  // The main period goes along as the range the picked one must stay clear of. Here that is
  // 20240401 to 20250331, so the pick below, which ends on 20240331, only just fits.
  ASSERT_TRUE(asked[0].mustNotOverlap);
  EXPECT_EQ(asked[0].mustNotOverlap->fromYmd, u"20240401"_s);
  EXPECT_EQ(asked[0].mustNotOverlap->toYmd, u"20250331"_s);
  pick = FinalDateSelection{u"20230401"_s, u"20240331"_s};
  s.chooseDates();
  ASSERT_TRUE(settle(s));
  ASSERT_EQ(asked.size(), 2u);
  // No comparison has been chosen yet, so the picker starts from the main period's dates.
  EXPECT_EQ(asked[1].initial.fromYmd, u"20240401"_s);
  ASSERT_TRUE(s.available());
  EXPECT_EQ(server.calls.back().second["compare_from_date"], "20230401");
  const IncomeComparisonView cmp = s.card().comparison;
  EXPECT_TRUE(cmp.shown);
  EXPECT_EQ(cmp.change, u"Change: 25.0%"_s);
  EXPECT_FALSE(cmp.compareExact.isEmpty());
  ASSERT_TRUE(s.rowList()[0].comparison);
  EXPECT_FALSE(s.rowList()[0].tappable);
  // True takes the row's comparison drill and false its main one. The heading names the period as
  // well as the head, because either drill of a row would otherwise be called "HEAD 0".
  s.openComparison(0, true);
  ASSERT_TRUE(settle(s));
  EXPECT_EQ(s.drillHeading(), u"HEAD 0 · Comparison period"_s);
  EXPECT_EQ(server.calls.back().second["drill"]["period"], "comparison");
  ASSERT_TRUE(s.back());
  s.openComparison(0, false);
  ASSERT_TRUE(settle(s));
  EXPECT_EQ(s.drillHeading(), u"HEAD 0 · Main period"_s);
}

TEST_F(IncomeScreen, IncomeScreenCasesThePeriodControlAsksThroughTheAnswersCallAndTheNewestReadLandsLast) {
  IncomeQuestionScreenState s;
  open(s);
  // A period control attached to the page reads its quick periods through the answer's call (the shared
  // service has no cloud here and would fail), and its pick reads the answer again.
  FinalDateControlState control;
  // The control is built by hand here, without a view, so it must be told that it is shown and
  // which period it has before it is attached.
  control.setShown(true);
  control.setSelection(s.period());
  s.attachPeriodControl(&control);
  // chooseMain also takes a FinalDateSelection, so the overload for the map that the signal
  // carries has to be named.
  QObject::connect(&control, &FinalDateControlState::periodChosen, &s, qOverload<const QVariantMap&>(&IncomeQuestionScreenState::chooseMain));
  control.shortcut(u"lastfy"_s);
  // The control first asks for its period lists and only then does the page read. Until that
  // second call is recorded the page may not be reading, and settle would return at once with the
  // old answer, so the count is waited for first.
  ASSERT_TRUE(QTest::qWaitFor([&] { return server.calls.size() == 2; }, 5000));
  ASSERT_TRUE(settle(s));
  EXPECT_GE(server.periodCalls, 1);
  EXPECT_EQ(server.calls.back().second["from_date"], "20230401");
  EXPECT_EQ(server.calls.back().second["to_date"], "20240331");
  EXPECT_EQ(control.message(), QString());

  // Two period changes in a row: the first reply, slower, is dropped however late it lands.
  server.delayMs = 300;
  FinalDateSelection period = s.period();
  period.fromYmd = u"20230501"_s;
  s.chooseMain(period);
  // The first read has already copied its 300 ms, so clearing the delay here affects only the
  // second one, which then overtakes it.
  server.delayMs = 0;
  period.fromYmd = u"20230601"_s;
  s.chooseMain(period);
  ASSERT_TRUE(settle(s));
  // Longer than the first reply's 300 ms, so the slow reply has landed before the checks. Without
  // this wait they would pass simply because it was still on its way.
  QTest::qWait(400);
  EXPECT_FALSE(s.reading());
  ASSERT_TRUE(s.reply());
  EXPECT_EQ((*s.reply())["selections"]["from_date"], "20230601");
  // The opening read, the "lastfy" shortcut and both period changes: the first change was really
  // sent, and only its reply was ignored.
  EXPECT_EQ(server.calls.size(), 4u);
}

TEST_F(IncomeScreen, IncomeScreenCasesTheExportSharesTheCheckedBytesAndAFailureLeavesANote) {
  IncomeQuestionScreenState s;
  open(s);
  // An available answer allows the export, and while one runs canExport turns false, so a second
  // can't be started on top of it.
  ASSERT_TRUE(s.canExport());
  // A reply that takes a moment, so the export is still under way when looked at: an instant one can be
  // checked on the pool and done before exportAll returns.
  server.delayMs = 100;
  s.exportAll();
  server.delayMs = 0;
  EXPECT_TRUE(s.exporting());
  EXPECT_FALSE(s.canExport());
  ASSERT_TRUE(settle(s));
  ASSERT_EQ(shared.size(), 1u);
  EXPECT_TRUE(server.calls.back().second["export"].get<bool>());
  const QString csv = shared[0].first;
  const QStringList lines = csv.split(u"\r\n"_s);
  // A header and 25 heads give 26 pieces. The CSV has no line break at its end, which would add an
  // empty 27th.
  ASSERT_EQ(lines.size(), 1 + kHeads);
  EXPECT_FALSE(lines[0].contains(u"guid"_s, Qt::CaseInsensitive));  // identities are not columns
  // The apostrophe before the equals sign makes a spreadsheet take the cell as text and not as a
  // formula. In the next line the quotes keep "Head, 1" together as one field despite its comma.
  EXPECT_TRUE(lines[1].startsWith(u"\"'=SUM(A1)\""_s)) << lines[1].toStdString();
  EXPECT_TRUE(lines[2].startsWith(u"\"Head, 1\""_s)) << lines[2].toStdString();
  EXPECT_EQ(shared[0].second, u"Where did income come from?"_s);
  // Inside a drill the subject is the drill's heading.
  s.openRow(0);
  ASSERT_TRUE(settle(s));
  s.exportAll();
  ASSERT_TRUE(settle(s));
  ASSERT_EQ(shared.size(), 2u);
  EXPECT_EQ(shared[1].second, u"HEAD 0"_s);

  // The next export brings 24 rows for a row_count of 25 while calling itself complete. It must
  // not be shared, so the count of shares stays at two and a note is left, while the page keeps
  // its ten rows and can export again.
  server.shortExport = true;
  ASSERT_TRUE(s.back());
  s.exportAll();
  ASSERT_TRUE(settle(s));
  EXPECT_EQ(shared.size(), 2u);
  EXPECT_EQ(s.exportNote(), u"The complete income export could not load. Tap Export to retry."_s);
  EXPECT_TRUE(s.canExport());
  EXPECT_EQ(s.rowList().size(), 10u);
}

TEST_F(IncomeScreen, IncomeScreenCasesRetryKeepsTheSelectionAndLateRepliesAreDropped) {
  IncomeQuestionScreenState s;
  open(s, "income.comparison");
  // Given as a map of two dates, the form in which a view hands over a period.
  s.chooseComparison(QVariantMap{{u"fromYmd"_s, u"20230401"_s}, {u"toYmd"_s, u"20240331"_s}});
  ASSERT_TRUE(settle(s));
  s.chooseScope(u"g-1"_s, u"Indirect Incomes"_s);
  ASSERT_TRUE(settle(s));
  // Together with the comparison dates and g-1 chosen above, this drill gives the page all three
  // kinds of selection at the moment the read fails.
  s.openComparison(0, false);
  ASSERT_TRUE(settle(s));
  server.fail = true;
  s.read();
  ASSERT_TRUE(settle(s));
  EXPECT_TRUE(s.failed());
  EXPECT_EQ(s.card().failedTitle, u"Income could not load."_s);
  server.fail = false;
  s.retry();
  ASSERT_TRUE(settle(s));
  // A reference into the vector of calls, good until the next call is added, since that may move
  // the elements. It is used up before the read below.
  const Json& p = server.calls.back().second;
  EXPECT_EQ(p["compare_from_date"], "20230401");
  EXPECT_EQ(p["root_group_guid"], "g-1");
  EXPECT_EQ(p["drill"]["head"], "g-0");
  EXPECT_EQ(s.depth(), 1);

  // A slow reply overtaken by a step back is never shown.
  server.delayMs = 200;
  s.read();
  ASSERT_TRUE(s.reading());
  server.delayMs = 0;
  // The step back happens while the drill's read is still out. The level above comes from its kept
  // reply at once, so when the slow one lands it no longer belongs to what is on show.
  ASSERT_TRUE(s.back());
  EXPECT_FALSE(s.inDrill());
  QTest::qWait(300);
  EXPECT_FALSE(s.inDrill());
  EXPECT_EQ(s.drillHeading(), QString());
  ASSERT_TRUE(s.hasReply());
  // Voucher rows have keys starting with "v-", so this would catch the drill's rows appearing in
  // the level above.
  EXPECT_FALSE(s.rowList()[0].key.startsWith(u"income-row-v-"_s));

  // Nor one that lands after the page closed.
  server.delayMs = 200;
  s.read();
  // Closing drops the reply as well as the read under way; after the wait there must be no reply,
  // so the late one was not put in its place.
  s.close();
  QTest::qWait(300);
  EXPECT_FALSE(s.hasReply());
}

TEST(IncomeScreenCases, TheQuestionBankDestinationsOpenTheIncomeViews) {
  // Must run before the lookups, which find a view only for an id that has been registered.
  registerIncomeScreens();
  for (const auto& [id, file] : {std::pair{ScreenIds::incomeQuestion, "IncomeQuestionScreen.qml"},
                                 std::pair{ScreenIds::salesIncomeQuestion, "SalesIncomeQuestionScreen.qml"}}) {
    const std::optional<QUrl> view = ScreenRegistry::viewFor(id);
    ASSERT_TRUE(view);
    EXPECT_EQ(view->toString(), u"qrc:/Velmora/Final/Income/"_s + QString::fromLatin1(file));
  }
}

}  // namespace

namespace {

// Draws the page for both flavours, light and dark, two text sizes and two window sizes, sixteen
// passes in all. Each one pages, opens a drill and comes back with Escape; the deeper drill and
// the two sheets are visited only in some of them.
TEST_F(IncomeScreen, IncomeScreenCasesThePageDrawsLightPagesLoadsMoreAndStepsBack) {
  for (const bool sales : {false, true})
    for (const bool dark : {false, true})
      for (const double scale : {1.0, 1.3})
        for (const QSize size : {QSize(390, 844), QSize(1280, 800)}) {
          // Names the pass in failure messages and in the saved pictures, with the text scale
          // written as 10 or 13 so the name has no decimal point.
          const QString tag = u"income_%1_%2x%3_%4_%5"_s.arg(sales ? u"sales"_s : u"income"_s).arg(size.width()).arg(size.height())
                                  .arg(scale == 1.0 ? 10 : 13).arg(dark ? u"dark"_s : u"light"_s);
          SCOPED_TRACE(tag.toStdString());
          // Brightness and text scale are shared by the whole process, not kept per harness. They
          // are set before the view loads and put back to light and 1.0 after the loops, so the
          // tests that follow start from the usual values.
          AppBrightness::instance().set(dark ? AppBrightness::Brightness::Dark : AppBrightness::Brightness::Light);
          run(FontScaleNotifier::instance().setScale(scale));
          QmlHarness h;
          const QUrl view(sales ? u"qrc:/Velmora/Final/Income/SalesIncomeQuestionScreen.qml"_s
                                : u"qrc:/Velmora/Final/Income/IncomeQuestionScreen.qml"_s);
          ASSERT_TRUE(h.load(view,
                             {{u"companyGuid"_s, u"co-1"_s}, {u"companyName"_s, u"SAHYADRI TRADING"_s}, {u"fromYmd"_s, u"20240401"_s},
                              {u"toYmd"_s, u"20250331"_s}, {u"listingId"_s, u"income.where_from"_s},
                              {u"wording"_s, u"Where did income come from?"_s}, {u"call"_s, QVariant::fromValue(route)}},
                             size, [](QObject*) {}))
              << h.warnings().join('\n').toStdString();
          // Repeater rows are found through the item tree.
          const std::function<QQuickItem*(QQuickItem*, const QString&)> item = [&](QQuickItem* at, const QString& name) -> QQuickItem* {
            // Looks at the item itself, then goes depth first through its children, and gives null
            // when no item has the name, so callers can pass on a result that was not found.
            if (!at) return nullptr;
            if (at->objectName() == name) return at;
            for (QQuickItem* c : at->childItems())
              if (QQuickItem* f = item(c, name)) return f;
            return nullptr;
          };
          auto find = [&](const QString& name) { return item(h.window()->contentItem(), name); };
          auto visible = [&](const QString& name) {
            QQuickItem* i = find(name);
            return i && i->isVisible();
          };
          // The list makes only the rows near the view: the model holds the page.
          const auto shown = [&](int count, const char* first) {
            QQuickItem* list = find(u"income-list"_s);
            // Needs the exact model count, the rows area visible and the named row actually
            // created. The count alone would not do: the ledger and voucher drills both have three
            // rows, so the name of a row tells which has arrived.
            return list && list->property("count").toInt() == count && visible(u"income-rows"_s) &&
                   (list->property("count").toInt() == 0 || find(QString::fromLatin1(first)));
          };
          ASSERT_TRUE(h.settleUntil([&] { return shown(10, "income-row-h-0"); }));
          for (const char* key : {"income-period", "income-scope", "income-load-more", "income-export", "income-info"})
            EXPECT_TRUE(visible(QString::fromLatin1(key))) << key;
          // The two flavours name their root item differently, so the second name is tried when
          // the first is not found.
          auto* page = qobject_cast<QQuickItem*>(h.find(u"incomeQuestionScreen"_s));
          if (!page) page = qobject_cast<QQuickItem*>(h.find(u"salesIncomeQuestionScreen"_s));
          ASSERT_TRUE(page);
          // QColor compares alpha too, so the theme's value is made fully opaque before it is held
          // against the item's colour.
          EXPECT_EQ(page->property("color").value<QColor>(), QColor::fromRgba(OnbTheme::light().page | 0xff000000u));
          // The period control draws in the page's light palette, its texts as in the light app.
          auto* control = find(u"income-period"_s)->property("item").value<QQuickItem*>();
          ASSERT_TRUE(control);
          EXPECT_EQ(control->property("color").value<QColor>(), QColor::fromRgba(OnbTheme::light().card | 0xff000000u));
          QQuickItem* range = item(control, u"final-date-applied"_s);
          ASSERT_TRUE(range);
          // Static, so it lives on from pass to pass. For either flavour the light passes run
          // before the dark ones, so by the time a dark pass compares, a light pass has filled it
          // in.
          static QColor lightRange;
          if (!dark) lightRange = range->property("color").value<QColor>();
          else EXPECT_EQ(range->property("color").value<QColor>(), lightRange);
          h.savePng(tag);
          // The credits-and-debits pair (the income flavour's hero) stacks once 14-point text passes 16.
          if (!sales) {
            QQuickItem* pair = find(u"income-pair"_s);
            ASSERT_TRUE(pair);
            EXPECT_EQ(pair->property("columns").toInt(), scale == 1.0 ? 2 : 1);
          }

          QQuickItem* more = find(u"income-load-more"_s);
          // Sends the button's signal by name, so its handler runs wherever the button lies in the
          // scrolled page; no mouse position is involved.
          QMetaObject::invokeMethod(more, "tapped");
          ASSERT_TRUE(h.settleUntil([&] { return shown(20, "income-row-h-0"); }));
          auto* st = qobject_cast<IncomeQuestionScreenState*>(page->property("screenState").value<QObject*>());
          ASSERT_TRUE(st);
          st->openRow(0);
          ASSERT_TRUE(h.settleUntil([&] { return shown(3, "income-row-v-0"); }));
          EXPECT_EQ(h.find(u"income-title"_s)->property("text").toString(), u"Entries"_s);
          if (!dark && scale == 1.3) h.savePng(tag + u"_drill"_s);
          // Two steps deep: a supporting total's ledgers, then one ledger's vouchers; Escape comes back one step.
          if (!dark && scale == 1.3) {
            ASSERT_TRUE(st->back());
            ASSERT_TRUE(h.settleUntil([&] { return visible(u"income-total-1"_s); }));
            // Index 1 is "Other income", the total that has a drill. Its ledgers are the first
            // step and the vouchers of ledger l-0 the second, hence a depth of 2.
            st->openTotal(1);
            ASSERT_TRUE(h.settleUntil([&] { return shown(3, "income-row-l-0"); }));
            st->openRow(0);
            ASSERT_TRUE(h.settleUntil([&] { return shown(3, "income-row-v-1"); }));
            EXPECT_EQ(st->depth(), 2);
            // Waits for the picture to stop changing before it is saved, so it does not catch a
            // transition halfway.
            h.settleStill();
            h.savePng(tag + u"_drill2"_s);
            // A key press goes to the item with focus, so the page takes it first; otherwise the
            // Escape might not reach its handling of the step back.
            page->forceActiveFocus();
            QTest::keyClick(h.window(), Qt::Key_Escape);
            ASSERT_TRUE(h.settleUntil([&] { return shown(3, "income-row-l-0"); }));
            EXPECT_EQ(st->depth(), 1);
            ASSERT_TRUE(st->back());
            ASSERT_TRUE(h.settleUntil([&] { return shown(20, "income-row-h-0"); }));
            // Opens the drill once more, so this branch rejoins the others exactly one step deep,
            // as the Escape below expects.
            st->openRow(0);
            ASSERT_TRUE(h.settleUntil([&] { return shown(3, "income-row-v-0"); }));
          }
          // Escape takes one step, back to the kept twenty rows.
          page->forceActiveFocus();
          QTest::keyClick(h.window(), Qt::Key_Escape);
          ASSERT_TRUE(h.settleUntil([&] { return shown(20, "income-row-h-0"); }));
          EXPECT_EQ(st->depth(), 0);
          if (size.width() == 390 && scale == 1.3) {
            QMetaObject::invokeMethod(find(u"income-scope"_s), "tapped");
            // Accepts the sheet or its first line, whichever is found visible first; the picture
            // is taken only once the drawing is still.
            ASSERT_TRUE(h.settleUntil([&] { return visible(u"income-scope-sheet"_s) || visible(u"income-scope-line-0"_s); }));
            h.settleStill();
            h.savePng(tag + u"_scope"_s);
            QMetaObject::invokeMethod(find(u"income-scope-cancel"_s), "tapped");
            QMetaObject::invokeMethod(find(u"income-info"_s), "tapped");
            ASSERT_TRUE(h.settleUntil([&] { return visible(u"income-info-sheet"_s) || find(u"income-info-close"_s); }));
            h.settleStill();
            h.savePng(tag + u"_info"_s);
          }
        }
  AppBrightness::instance().set(AppBrightness::Brightness::Light);
  run(FontScaleNotifier::instance().setScale(1.0));
}

}  // namespace

#include "kits/base/navigator.h"
#include "kits/qb/final_question_api.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// Opened as the program opens it: the navigator pushes the page with what the question router sends, over a
// window that has the main window's ways back. While steps are stacked, the bar's back button, Escape,
// Alt+Left, the mouse's back button and the phone's back each take one step; the bar's button shows only then,
// and with none stacked the app's own ways leave the page.
TEST_F(IncomeScreen, IncomeScreenCasesEveryWayBackTakesOneStepThenLeavesThePage) {
  registerIncomeScreens();
  // A plain page beneath the income page. It gives the last way back somewhere to land and keeps
  // the navigator from being empty.
  ScreenRegistry::registerPlaceholder(u"incomeTestBase"_s, u"Questions"_s);
  // Declared before the harness, so the folder and the host file in it outlast the window loaded
  // from them.
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QFile f(dir.filePath(u"IncomeNavHost.qml"_s));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // The host's keys and its mouse area work only above depth 1 and would leave the page at once.
  // While a step is stacked the page has to take the press before they do, which the depth of 2
  // after the first press proves.
  f.write("import QtQuick\nimport Velmora\n"
          "Rectangle { color: AppColors.background\n"
          " NavigatorHost { anchors.fill: parent }\n"
          " Shortcut { sequences: ['Esc', 'Alt+Left', 'Back']; context: Qt.WindowShortcut; enabled: Navigator.depth > 1\n"
          "            onActivated: Navigator.back() }\n"
          " MouseArea { anchors.fill: parent; acceptedButtons: Qt.BackButton; enabled: Navigator.depth > 1\n"
          "             onClicked: Navigator.back() }\n}\n");
  // Closing writes out what is still buffered, so the harness reads the whole file.
  f.close();
  QmlHarness h;
  ASSERT_TRUE(h.load(QUrl::fromLocalFile(f.fileName()), {}, QSize(390, 844)));
  Navigator::instance().replaceAll(u"incomeTestBase"_s);
  ASSERT_TRUE(h.settleUntil([] { return Navigator::instance().currentId() == u"incomeTestBase"_s; }));
  // Here the page gets an api object as its `call`, as the question router sends it, where the
  // drawing tests hand it the bare route. Both must work.
  const auto api = std::make_shared<const FinalQuestionApi>(route);
  // The properties the router gives the income question (its flavour settings among them).
  const QVariantMap props{{u"companyGuid"_s, u"co-1"_s},          {u"companyName"_s, u"SAHYADRI TRADING"_s},
                          {u"fromYmd"_s, u"20240401"_s},          {u"toYmd"_s, u"20250331"_s},
                          {u"call"_s, QVariant::fromValue(api)},  {u"apiClass"_s, u"IncomeQuestionApi"_s},
                          {u"listingId"_s, u"income.where_from"_s}, {u"wording"_s, u"Where did income come from?"_s},
                          {u"focus"_s, QString()},                {u"callName"_s, u"getFinalIncomeQuestion"_s},
                          {u"question"_s, u"built_income_question"_s}, {u"headName"_s, u"Income"_s},
                          {u"scopeLabelKey"_s, u"income_scope_label"_s}, {u"allHeadsLabel"_s, u"All income heads"_s},
                          {u"showSelectedHeads"_s, false},        {u"showIncomeCreditDebit"_s, true},
                          {u"showLedgerGroupRows"_s, false}};
  // Looked up again at each use, because every pass opens a new page and the old state goes with
  // the old one. Gives null when no page is on top or the top page has no income state.
  const auto state = [] {
    QObject* page = Navigator::instance().currentPage();
    return page ? qobject_cast<IncomeQuestionScreenState*>(page->property("screenState").value<QObject*>()) : nullptr;
  };
  // The bar's back button of the page on top, found through its item tree.
  const std::function<QQuickItem*(QQuickItem*)> barBack = [&](QQuickItem* at) -> QQuickItem* {
    if (!at) return nullptr;
    if (at->objectName() == u"backButton"_s) return at;
    for (QQuickItem* c : at->childItems())
      if (QQuickItem* f = barBack(c)) return f;
    return nullptr;
  };
  const auto backButton = [&] { return barBack(qobject_cast<QQuickItem*>(Navigator::instance().currentPage())); };
  enum class Way { BarButton, Escape, AltLeft, MouseBack, PhoneBack };
  for (const Way way : {Way::BarButton, Way::Escape, Way::AltLeft, Way::MouseBack, Way::PhoneBack}) {
    SCOPED_TRACE(int(way));
    // Returns nothing, as ASSERT_TRUE requires of the function around it. A failed assert in here
    // leaves only this lambda, and the waits after press() then report that no step was taken.
    const auto press = [&] {
      switch (way) {
        case Way::BarButton: {
          // The button takes the step, then leaves the page once none are left.
          QQuickItem* b = backButton();
          ASSERT_TRUE(b && b->isVisible());
          // A real click on the middle of the button, worked out in scene coordinates, so it also
          // needs the button to be uncovered and in its place.
          QTest::mouseClick(h.window(), Qt::LeftButton, Qt::NoModifier,
                            b->mapToScene(QPointF(b->width() / 2, b->height() / 2)).toPoint());
          break;
        }
        case Way::Escape: QTest::keyClick(h.window(), Qt::Key_Escape); break;
        case Way::AltLeft: QTest::keyClick(h.window(), Qt::Key_Left, Qt::AltModifier); break;
        // Half way across the 390-wide window and well below the bar, so the click lands on the
        // page's content and not on a bar button.
        case Way::MouseBack: QTest::mouseClick(h.window(), Qt::BackButton, Qt::NoModifier, QPoint(195, 600)); break;
        case Way::PhoneBack: QTest::keyClick(h.window(), Qt::Key_Back); break;
      }
    };
    Navigator::instance().open(ScreenIds::incomeQuestion, props);
    ASSERT_TRUE(h.settleUntil([&] { return state() && state()->available(); }));
    // The base page and the income page. Drill steps are the page's own affair and do not add to
    // this number.
    EXPECT_EQ(Navigator::instance().depth(), 2);
    ASSERT_TRUE(backButton());
    EXPECT_TRUE(backButton()->isVisible());
    EXPECT_EQ(server.calls.back().first, u"getFinalIncomeQuestion"_s);
    // Done in one pass only. Both shortcuts are tapped, so the page is back on its opening year
    // before the drill that follows.
    if (way == Way::Escape) {
      // The page's "Last FY" asks the quick periods through the answer's call and reads that year.
      QObject* lastFy = h.find(u"final-date-bar-lastfy"_s);
      ASSERT_TRUE(lastFy);
      QMetaObject::invokeMethod(lastFy, "tapped");
      // The request is recorded before its reply lands, so the date alone would be too early a
      // sign; the state must be available as well.
      ASSERT_TRUE(h.settleUntil([&] { return server.calls.back().second["from_date"] == "20230401" && state()->available(); }));
      EXPECT_GE(server.periodCalls, 1);
      QMetaObject::invokeMethod(h.find(u"final-date-bar-fy"_s), "tapped");
      ASSERT_TRUE(h.settleUntil([&] { return server.calls.back().second["from_date"] == "20240401" && state()->available(); }));
    }
    state()->openRow(0);
    ASSERT_TRUE(h.settleUntil([&] { return state()->inDrill() && state()->available(); }));
    EXPECT_TRUE(backButton()->isVisible());
    // The first press takes back the drill step: the page stays on the navigator and its own depth
    // falls to 0. The second press finds no step left and leaves the page, which takes the
    // navigator from 2 to 1.
    press();
    ASSERT_TRUE(h.settleUntil([&] { return state() && !state()->inDrill(); }));
    EXPECT_EQ(Navigator::instance().depth(), 2);
    EXPECT_EQ(state()->depth(), 0);
    EXPECT_TRUE(backButton()->isVisible());
    press();
    ASSERT_TRUE(h.settleUntil([&] { return Navigator::instance().depth() == 1; }));
    EXPECT_EQ(Navigator::instance().currentId(), u"incomeTestBase"_s);
  }
  // Checked once after all five ways, so a warning from any page opened or closed on the way fails
  // the test.
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
}

}  // namespace

namespace {

// A comparison opened without its second period, in the dark app: the state card with "Choose dates", whose
// pick reads the comparison; the period box draws light like the page.
TEST_F(IncomeScreen, IncomeScreenCasesChooseDatesOpensThePickerAndThePeriodBoxDrawsLight) {
  AppBrightness::instance().set(AppBrightness::Brightness::Dark);
  const auto picking = std::make_shared<RecordedIncomeServices>();
  // Set before the page loads, so the first picker already answers with these dates and a single
  // tap leads straight to the comparison.
  picking->pick = FinalDateSelection{u"20230401"_s, u"20240331"_s};
  std::vector<FinalDatePickerInputs>& asked = picking->asked;
  IncomeQuestionScreenState* st = nullptr;
  QmlHarness h;
  ASSERT_TRUE(h.load(QUrl(u"qrc:/Velmora/Final/Income/IncomeQuestionScreen.qml"_s),
                     {{u"companyGuid"_s, u"co-1"_s}, {u"companyName"_s, u"SAHYADRI TRADING"_s}, {u"fromYmd"_s, u"20240401"_s},
                      {u"toYmd"_s, u"20250331"_s}, {u"listingId"_s, u"income.comparison"_s},
                      {u"wording"_s, u"How did income change?"_s}, {u"call"_s, QVariant::fromValue(route)}},
                     QSize(390, 844), [&](QObject* state) {
                       st = qobject_cast<IncomeQuestionScreenState*>(state);
                       // Replaces the outside calls before anything is tapped. "Choose dates" is
                       // thus answered from `pick`, and the export at the end goes to the recorder
                       // and opens no sheet.
                       st->setServices(picking);
                     }))
      << h.warnings().join('\n').toStdString();
  ASSERT_TRUE(st);
  ASSERT_TRUE(h.settleUntil([&] { return st->hasReply() && !st->reading(); }));
  auto* choose = qobject_cast<QQuickItem*>(h.find(u"income-choose-dates"_s));
  ASSERT_TRUE(choose && choose->isVisible());
  // The server sent the bare 20230401; the card must show it in the page's own date format, inside
  // the sentence.
  EXPECT_EQ(h.find(u"income-state-message"_s)->property("text").toString(),
            u"Choose a comparison period; the books start on "_s + OnbFmt::date(u"20230401"_s) + u"."_s);
  EXPECT_FALSE(server.calls.back().second.contains("compare_from_date"));
  auto* box = qobject_cast<QQuickItem*>(h.find(u"final-comparison-box"_s));
  ASSERT_TRUE(box);
  // The app is dark here, yet the box must have the light theme's card colour, as the page around
  // it does.
  EXPECT_EQ(box->property("color").value<QColor>(), QColor::fromRgba(OnbTheme::light().card | 0xff000000u));
  h.savePng(u"income_comparison_needs_dates_390x844_dark"_s);
  QMetaObject::invokeMethod(choose, "tapped");
  ASSERT_TRUE(h.settleUntil([&] { return st->available(); }));
  // The tap asked for one picker, and the comparison came from its pick without a second question
  // to the user.
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(server.calls.back().second["compare_from_date"], "20230401");
  EXPECT_EQ(server.calls.back().second["compare_to_date"], "20240331");
  ASSERT_TRUE(h.settleUntil([&] { return h.find(u"income-comparison"_s) && qobject_cast<QQuickItem*>(h.find(u"income-comparison"_s))->isVisible(); }));
  h.settleStill();
  h.savePng(u"income_comparison_390x844_dark"_s);
  // While the export runs its button is off and shows the ring.
  auto* exportButton = qobject_cast<QQuickItem*>(h.find(u"income-export"_s));
  auto* ring = qobject_cast<QQuickItem*>(h.find(u"income-export-ring"_s));
  ASSERT_TRUE(exportButton && ring);
  EXPECT_TRUE(exportButton->property("active").toBool());
  EXPECT_FALSE(ring->isVisible());
  // Keeps the export under way long enough for the ring to be seen; an instant reply could be over
  // before the first look.
  server.delayMs = 300;
  QMetaObject::invokeMethod(exportButton, "tapped");
  ASSERT_TRUE(h.settleUntil([&] { return ring->isVisible(); }));
  EXPECT_FALSE(exportButton->property("active").toBool());
  // Waits for the export itself to end; the ring and the button are then checked together, as both
  // must follow the same state.
  ASSERT_TRUE(h.settleUntil([&] { return !st->exporting(); }));
  EXPECT_FALSE(ring->isVisible());
  EXPECT_TRUE(exportButton->property("active").toBool());
  AppBrightness::instance().set(AppBrightness::Brightness::Light);
}

}  // namespace

namespace {

// The bar's export button (a share icon named "Export exact income") opens the export sheet over the page with
// the complete list of this answer under the listing's wording, in the light and the dark app.
TEST_F(IncomeScreen, IncomeScreenCasesTheExportButtonOpensTheSheetWithThisAnswersCsv) {
  // The services are left as the page makes them, unlike in the tests over recorded ones, so the
  // real sheet opens and its text can be read.
  for (const bool dark : {false, true}) {
    SCOPED_TRACE(dark);
    AppBrightness::instance().set(dark ? AppBrightness::Brightness::Dark : AppBrightness::Brightness::Light);
    run(FontScaleNotifier::instance().setScale(1.3));
    QmlHarness h;
    IncomeQuestionScreenState* st = nullptr;
    ASSERT_TRUE(h.load(QUrl(u"qrc:/Velmora/Final/Income/IncomeQuestionScreen.qml"_s),
                       {{u"companyGuid"_s, u"co-1"_s}, {u"companyName"_s, u"SAHYADRI TRADING"_s}, {u"fromYmd"_s, u"20240401"_s},
                        {u"toYmd"_s, u"20250331"_s}, {u"listingId"_s, u"income.where_from"_s},
                        {u"wording"_s, u"Where did income come from?"_s}, {u"call"_s, QVariant::fromValue(route)}},
                       QSize(390, 844), [&](QObject* state) { st = qobject_cast<IncomeQuestionScreenState*>(state); }))
        << h.warnings().join('\n').toStdString();
    ASSERT_TRUE(st);
    ASSERT_TRUE(h.settleUntil([&] { return st->available() && st->canExport(); }));
    auto* button = qobject_cast<QQuickItem*>(h.find(u"income-export"_s));
    auto* icon = qobject_cast<QQuickItem*>(h.find(u"income-export-icon"_s));
    ASSERT_TRUE(button && icon);
    EXPECT_TRUE(icon->isVisible());
    EXPECT_EQ(icon->property("kind").toString(), u"share"_s);
    // The button shows an icon and no text, so its name is found only in the tip.
    EXPECT_EQ(button->property("text").toString(), QString());
    EXPECT_EQ(button->property("tip").toString(), u"Export exact income"_s);
    const auto callsBefore = server.calls.size();
    // A real mouse click and not the signal by name, so the button's place and size in the bar are
    // tested as well.
    QTest::mouseClick(h.window(), Qt::LeftButton, Qt::NoModifier,
                      button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint());
    ASSERT_TRUE(h.settleUntil([&] { return h.find(u"qb-export-data"_s) != nullptr; }));
    // The sheet's text can't come from the ten rows already on the page: a new request with the
    // export flag has to go out.
    ASSERT_GT(server.calls.size(), callsBefore);
    EXPECT_TRUE(server.calls.back().second["export"].get<bool>());
    EXPECT_EQ(h.find(u"qbExportTitle"_s)->property("text").toString(), u"Where did income come from?"_s);
    // The sheet shows every head of the answer (not the page's ten), the formula-like label defused.
    const QStringList lines = h.find(u"qb-export-data"_s)->property("text").toString().split(u'\n');
    // Split at the line feed alone, where the shared bytes are split at carriage return and line
    // feed. The count is the same: a header and 25 heads.
    ASSERT_EQ(lines.size(), 1 + kHeads);
    EXPECT_FALSE(lines[0].contains(u"guid"_s, Qt::CaseInsensitive));
    EXPECT_TRUE(lines[1].startsWith(u"\"'=SUM(A1)\""_s)) << lines[1].toStdString();
    EXPECT_TRUE(lines[kHeads].startsWith(u"\"Head, 24\""_s)) << lines[kHeads].toStdString();
    // The export leaves the page as it was: its list still has the first ten rows and does not
    // take on the 25 it fetched.
    EXPECT_EQ(st->rowList().size(), 10u);
    h.settleStill();
    h.savePng(u"income_export_sheet_390x844_13_%1"_s.arg(dark ? u"dark"_s : u"light"_s));
    EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
  }
  AppBrightness::instance().set(AppBrightness::Brightness::Light);
  run(FontScaleNotifier::instance().setScale(1.0));
}

}  // namespace

namespace income_lifecycle_test {

// The income page rebuilt by its opener: only a new company, question or period starts again.
TEST_F(IncomeScreen, IncomeLifecycleCasesRebuildsResetAndClose) {
  IncomeQuestionScreenState s;
  open(s);
  ASSERT_TRUE(s.available());
  const size_t first = server.calls.size();
  // A new api object over the same route, so the calls below also show that another object alone
  // does not make the page start again.
  const auto api = std::make_shared<const IncomeQuestionApi>(route);
  // A new title alone: no reset and no read.
  s.open(api, false, u"income.where_from"_s, u"Another title"_s, u"co-1"_s, u"SAHYADRI TRADING"_s, u"20240401"_s, u"20250331"_s);
  // Looked at straight after open, with no wait, since a read that had started would show as
  // reading at once.
  EXPECT_FALSE(s.reading());
  EXPECT_EQ(server.calls.size(), first);
  // New dates while a drill is open, with a head and a comparison chosen: everything dropped, the top level read.
  s.chooseComparison(QVariantMap{{u"fromYmd"_s, u"20230401"_s}, {u"toYmd"_s, u"20240331"_s}});
  ASSERT_TRUE(settle(s));
  s.chooseScope(u"g-1"_s, u"Indirect Incomes"_s);
  ASSERT_TRUE(settle(s));
  s.openRow(1);
  ASSERT_TRUE(settle(s));
  ASSERT_TRUE(s.inDrill());
  s.open(api, false, u"income.where_from"_s, u"Another title"_s, u"co-1"_s, u"SAHYADRI TRADING"_s, u"20240701"_s, u"20250331"_s);
  ASSERT_TRUE(settle(s));
  EXPECT_FALSE(s.inDrill());
  EXPECT_EQ(s.depth(), 0);
  // The head and the comparison belonged to the earlier opening and must go along with the drill,
  // or the new read would still be filtered by g-1.
  EXPECT_FALSE(s.chosenGuid().has_value());
  EXPECT_FALSE(s.comparison().chosen());
  // A reference into the recorded calls, good until the next one is added; the checks that use it
  // all come before the next open.
  const Json& asked = server.calls.back().second;
  EXPECT_EQ(asked["from_date"], "20240701");
  // Holds whether the key is left out or sent as null: either way no drill was asked for. The two
  // lines below treat the head and the comparison date alike.
  EXPECT_FALSE(asked.contains("drill") && !asked["drill"].is_null());
  EXPECT_FALSE(asked.contains("root_group_guid") && !asked["root_group_guid"].is_null());
  EXPECT_FALSE(asked.contains("compare_from_date") && !asked["compare_from_date"].is_null());
  // The opener hands over two dates and no label, so the page has to name the period itself.
  EXPECT_EQ(s.period().label, u"Custom range"_s);
  // Another question id starts again too.
  const size_t beforeQuestion = server.calls.size();
  s.open(api, false, u"income.other"_s, u"Another title"_s, u"co-1"_s, u"SAHYADRI TRADING"_s, u"20240701"_s, u"20250331"_s);
  ASSERT_TRUE(settle(s));
  // Company and dates are the same as before and only the question id differs, so exactly one new
  // read is due.
  EXPECT_EQ(server.calls.size(), beforeQuestion + 1);
  // A reply that lands after the page closed changes nothing.
  server.delayMs = 200;
  s.read();
  s.close();
  // Waits past the 200 ms reply, so the check below is made after it has landed.
  QTest::qWait(300);
  EXPECT_FALSE(s.hasReply());
}

TEST_F(IncomeScreen, IncomeLifecycleCasesTheSalesIncomeFlavour) {
  IncomeQuestionScreenState s;
  open(s, "income.where_from", true);
  ASSERT_TRUE(s.available());
  EXPECT_EQ(server.calls[0].first, u"getFinalSalesIncomeQuestion"_s);
  EXPECT_EQ(s.title(), u"Sales & Income"_s);
  EXPECT_EQ(s.scopeLabel(), u"All Sales and Income heads"_s);
  // Outside a drill the credit and debit split is not in the headline; entries take the income colour.
  EXPECT_TRUE(s.card().credit.isEmpty());
  const QString income = QColor::fromRgba(OnbTheme::base(OnbFamily::income) | 0xff000000u).name();
  // Goes through all ten rows, and the second is the head in debit, which the income flavour would
  // draw in the expense colour.
  for (const IncomeRow& r : s.rowList()) EXPECT_EQ(r.barColor, income) << r.key.toStdString();
  // Reads the flavour table directly, so a changed entry fails here even where the page would hide
  // it.
  EXPECT_TRUE(income_screen::flavour(true).answerScopeLabel);
  EXPECT_FALSE(income_screen::flavour(true).heroCreditDebit);
  EXPECT_TRUE(income_screen::flavour(false).heroCreditDebit);
}

}  // namespace income_lifecycle_test
