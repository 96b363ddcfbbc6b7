// The three pages' states over scripted calls (the loads, the period sheet, the company listener, late
// replies, the error card and "Try again", the month summary, the range picker, the voucher door, the
// exports and their notices) and their views drawn offscreen, looked at in both themes and text scales.
#include "core/value_notifier.h"
#include "kits/base/app_brightness.h"
#include "kits/base/navigator.h"
#include "kits/base/screen_registry.h"
#include "screens/analysis/analysis_screen_ids.h"
#include "kits/base/app_colors.h"
#include "screens/analysis/analysis_screens.h"
#include "services/api/api_client.h"
#include "screens/analysis/group_detail_screen_state.h"
#include "screens/analysis/ledger_detail_screen_state.h"
#include "screens/analysis/profit_loss_screen_state.h"
#include "screens/analysis/voucher_list_screen_state.h"
#include "app_state/app_date_range.h"
#include "screens/analysis/report_view_screen_state.h"
#include "screens/analysis/stock_summary_screen_state.h"
#include "screens/mobile/mobile_screen_ids.h"
#include "core/errors.h"
#include "services/exporters/export_errors.h"
#include "tests/account_screens/kit_taps.h"
#include "tests/support/text_contrast.h"
#include "tests/support/text_fit.h"
#include "tests/support/qml_harness.h"
#include "tests/support/qt_print.h"
#include "tests/support/recording_share_sheet.h"
#include "tests/support/scripted_save_dialog.h"
#include "tests/support/test_support.h"
#include "utils/export_saver/export_saver.h"
#include "utils/amount_formatter.h"
#include "tests/support/xlsx_read.h"
#include "screens/analysis/voucher_list_kind.h"

#include <QDir>
#include <QFile>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>
#include <random>
#include <nlohmann/json.hpp>
#include <qcoro/qcorosignal.h>

#include <gtest/gtest.h>

namespace analysis_screens_test {

using testing_support::run;
using namespace Qt::StringLiterals;

// A reply the test lets go when it chooses: calls wait on it until `release()`.
class Gate : public QObject {
  Q_OBJECT
 public:
  // Starts open, so a case that never touches the gate gets its replies without waiting. A case
  // holds requests back by setting this to false. Setting it back to true by hand lets later calls
  // through but leaves the held ones waiting, since only the signal wakes them.
  bool open = true;
  // The flag is raised before the signal, so a coroutine that wakes and makes a further call finds
  // the gate open and does not wait for a signal that has already passed.
  void release() {
    open = true;
    Q_EMIT released();
  }
 Q_SIGNALS:
  // A held call awaits this signal, so one emission wakes all calls waiting at that moment. As the
  // class with Q_OBJECT is defined in a .cpp file, the moc output has to be included at the end of
  // that same file for the signal to link.
  void released();
};

// The cloud as a script: each call is recorded, then answered by `answer`, after `gate` opens.
struct Cloud {
  // Grows in step with `params`: entry i of one belongs to entry i of the other. Cases that index
  // `params` by position rely on this, and a case that starts counting afresh has to clear both
  // lists.
  QStringList calls;
  std::vector<Json> params;
  // Builds the reply from the call's name and parameters. It may throw, and the exception then
  // comes out of the awaited call, which is how the failure cases imitate a server error.
  std::function<Json(const QString&, const Json&)> answer;
  Gate gate;
  // The route keeps a plain pointer to this struct, so the cloud must outlive every state that was
  // handed the route. Name and parameters are taken by value because the coroutine may be
  // suspended at the gate long after the caller's own arguments are gone.
  CallRoutePtr route() {
    return makeCallRoute([this](QString name, Json p) -> QCoro::Task<Json> {
      // Recorded before the wait, so a request held at the gate already counts as sent.
      calls << name;
      params.push_back(p);
      if (!gate.open) co_await qCoro(&gate, &Gate::released);
      // The answer is worked out after the gate and not when the call was made. A held call
      // therefore replies with the fixture's values at the time of release, and a case that wants
      // an old reply has to put the old values back before it releases.
      co_return answer(name, p);
    });
  }
  // Counts calls by their whole name, so a case can take the number before an action and compare
  // it afterwards without caring which other calls were made in between.
  int count(const char* name) const { return int(calls.count(QString::fromLatin1(name))); }
};

// Builds the reply to `getReportPeriods` with the pairs in the order given, which matters because
// the pages choose by position. An empty list still yields an array, `{"periods": []}`, and not
// null, so it reads as "no periods" and not as a malformed reply.
Json periodsOf(std::initializer_list<std::pair<const char*, const char*>> ps) {
  Json list = Json::array();
  for (const auto& [s, e] : ps) list.push_back(Json{{"start_date", s}, {"end_date", e}});
  return Json{{"periods", list}};
}

// One report line for a fixed company and year, whatever period the page asks for. The sign of
// `amount` carries the side: -1000 for Cash-in-Hand is shown as 1,000.00 in the debit column, so a
// balanced statement is one whose amounts add up to zero.
Json lineOf(const char* name, double amount, const char* type = "TrialBalance") {
  return Json{{"company_guid", "co-1"}, {"start_date", "20240401"}, {"end_date", "20250331"}, {"type", type}, {"name", name},
              {"amount", amount}, {"debit", 0}, {"credit", 0}, {"is_sub", 0}};
}

class AnalysisPages : public ::testing::Test {
 protected:
  AnalysisPages() {
    company = Json{{"company_guid", "co-1"}, {"company_name", "Sahyadri Trading & Co."}};
    // The script captures the fixture and reads its fields at the time of each answer, so a case
    // changes the next reply by assigning a field between two loads. Apart from the failure
    // switches, the reply depends on the call's name alone. The parameters are not looked at here;
    // cases check them through `cloud.params`.
    cloud.answer = [this](const QString& name, const Json& p) -> Json {
      if (name == u"getReportPeriods"_s) return periods;
      if (name == u"getReportLines"_s) {
        Json lines = Json::array();
        for (const Json& l : reportLines) lines.push_back(l);
        (void)p;
        // The same lines are returned for any period and report type. To tell two periods' replies
        // apart, a case has to change `reportLines` between the requests.
        return Json{{"lines", lines}};
      }
      if (name == u"getLedgersForGroup"_s) return groupReply;
      if (name == u"getLedgerOpeningBalance"_s) {
        // Fails the opening balance alone; the vouchers call of the same page would still be
        // answered. It shows that one failed read out of several is enough to fail the page.
        if (failOpening) throw ApiException(500, QStringLiteral("server_error"), QStringLiteral("down"));
        return Json{{"opening", opening}};
      }
      if (name == u"getLedgerVouchers"_s) return Json{{"vouchers", vouchers}};
      if (name == u"getStockMonths"_s) return Json{{"months", stockMonths}};
      if (name == u"getClosingStock"_s) {
        if (failStock) throw ApiException(500, QStringLiteral("server_error"), QStringLiteral("down"));
        return Json{{"items", stockItems}};
      }
      if (name == u"getStockGroups"_s) return Json{{"groups", stockGroups}};
      if (name == u"getVouchersOfType"_s) {
        if (failVouchers) throw ApiException(500, QStringLiteral("server_error"), QStringLiteral("down"));
        return Json{{"vouchers", voucherRows}};
      }
      if (name == u"getProfitLossDetailed"_s) {
        if (failPnl) throw ApiException(500, QStringLiteral("server_error"), QStringLiteral("down"));
        return pnlReply;
      }
      // A call without a branch above gets an empty object and not an error, so a mistyped name
      // shows up as missing figures and not as a failed load.
      return Json::object();
    };
  }

  // The pages' outside calls over the fixture: the company row (or `companyRow`), the views, copies, voucher
  // taps and pages opened recorded, the range picker answering `picked`, the workbook failing while
  // `failBuild`. A case sets `save` (none: the program's save dialog), `period` (none: the program's
  // picker) or `sampleRow` (none: no sample company).
  class Scripted final : public AnalysisServices {
   public:
    // Keeps a bare pointer to the fixture, so the services must not be used after the case ends.
    // Everything they record lands in the fixture, which lets several states in one case share the
    // same lists.
    explicit Scripted(AnalysisPages* pages) : p_(pages) {}
    std::function<std::optional<Json>()> companyRow;
    std::function<std::optional<QString>(QByteArray bytes, QString name, QString title)> save;
    std::function<std::optional<FinalDateSelection>(FinalDateSelection initial)> period;
    std::function<std::optional<QString>()> sampleRow;

    QCoro::Task<std::optional<Json>> selectedCompany() override {
      // Two kinds of "none" differ here. With `companyRow` unset the fixture's company is
      // returned; with it set, its result stands even when empty, which is how a case plays a
      // program with no company selected. The row is read at each call, so changing `company`
      // takes effect on the next load.
      co_return companyRow ? companyRow() : std::optional<Json>(p_->company);
    }
    void screenView(QString name) override { p_->views << name; }
    void copyText(QString text) override { p_->copied = text; }
    QCoro::Task<std::optional<QString>> saveBytes(QByteArray bytes, QString name, QString title) override {
      // Without a scripted `save` the base class runs, so the real save path is exercised up to
      // the dialog. The ledger export case depends on this: it scripts the dialog and then reads
      // the written file back.
      if (!save) co_return co_await AnalysisServices::saveBytes(std::move(bytes), std::move(name), std::move(title));
      co_return save(std::move(bytes), std::move(name), std::move(title));
    }
    QCoro::Task<std::optional<std::pair<QDateTime, QDateTime>>> pickRange(DialogHost*, QDateTime, QDateTime) override {
      // The dates the page proposes are ignored and the fixture's answer is returned. An empty
      // `picked`, the starting value, stands for a picker closed without a choice.
      co_return p_->picked;
    }
    // Opens nothing. The guid goes into `opened`, and the page's own check of whether the voucher
    // may still be shown is kept so a case can ask it later, for instance after the range has
    // changed. The kept check has to be asked while its state is still alive.
    QCoro::Task<void> openVoucher(QPointer<QObject>, UniversalVoucherRequest r, std::function<bool()> canPresent) override {
      p_->opened << r.voucherGuid;
      p_->presentChecks.push_back(std::move(canPresent));
      co_return;
    }
    // The real workbook is built unless `failBuild` is set. The thrown text is an inner message;
    // the cases expect a friendly sentence in the notice instead of it.
    QByteArray buildWorkbook(const LedgerExportInput& in) override {
      if (p_->failBuild) throw ExportStateError(u"Excel encode returned null"_s);
      return ledger_exports::buildWorkbook(in);
    }
    QCoro::Task<std::optional<FinalDateSelection>> pickPeriod(DialogHost* host, FinalDateSelection initial) override {
      // Falls through to the program's own picker when no `period` is set, so a case that calls
      // `pickPeriod()` needs to set one if it wants an answer without a dialog.
      if (!period) co_return co_await AnalysisServices::pickPeriod(host, std::move(initial));
      co_return period(std::move(initial));
    }
    // With no script the answer is empty, meaning that this is not a sample company and no row was
    // written.
    QCoro::Task<std::optional<QString>> writeSampleRow() override { co_return sampleRow ? sampleRow() : std::nullopt; }
    void openScreen(QString id, QVariantMap p) override { p_->screens.push_back({id, p}); }

   private:
    AnalysisPages* p_;
  };

  // Makes a new object on each call over the same cloud, notifier, share sheet and folder. A case
  // can thus give one state its own overrides without touching another's, while calls from both
  // are counted together.
  std::shared_ptr<Scripted> services() {
    auto s = std::make_shared<Scripted>(this);
    s->route = cloud.route();
    s->companyChanges = &changes;
    s->shareSheet = &shares;
    // A path below the temporary folder, which is removed together with the fixture, so shared
    // files do not pile up between cases.
    s->tempFolder = temp.filePath(u"shares"_s);
    return s;
  }

  Cloud cloud;
  Json company;
  // The order is deliberate for the cases: a single month first, then two full years with the
  // earlier one leading. A page that took the first entry would land on index 0, and one that took
  // the newest year on index 2; the expected first full year is index 1.
  Json periods = periodsOf({{"20240401", "20240430"}, {"20230401", "20240331"}, {"20240401", "20250331"}});
  // The two amounts cancel out, so the default statement balances and shows no difference.
  std::vector<Json> reportLines{lineOf("Capital Account", 1000), lineOf("Cash-in-Hand", -1000)};
  Json groupReply = Json{{"ledgers", Json::array()}};
  double opening = 1000;
  bool failOpening = false;
  bool failBuild = false;
  Json vouchers = Json::array();
  Json stockMonths = Json::array();
  Json stockItems = Json::array();
  Json stockGroups = Json::array();
  bool failStock = false;
  Json pnlReply = Json::object();
  bool failPnl = false;
  Json voucherRows = Json::array();
  bool failVouchers = false;
  TextNotifier changes;
  QStringList views;
  QString copied;
  RecordingShareSheet shares;
  QTemporaryDir temp;
  std::optional<std::pair<QDateTime, QDateTime>> picked;
  QStringList opened;
  std::vector<std::function<bool()>> presentChecks;
  std::vector<std::pair<QString, QVariantMap>> screens;
};

// Runs the event loop until the state is idle, for at most ten seconds, and returns false on a
// timeout. It returns at once if no load has begun, so after a change that a state notices later
// through a listener, a case must first wait for the new call to be counted and only then settle.
bool settled(ScreenState& s) {
  return QTest::qWaitFor([&] { return !s.loading() && s.status() != ScreenState::Status::Loading; }, 10000);
}

TEST_F(AnalysisPages, ReportPeriodCasesLoadSheetAndCompanyChanges) {
  ReportViewScreenState state;
  state.setServices(services());
  state.openWith(ReportType::balanceSheet);
  ASSERT_TRUE(settled(state));
  EXPECT_EQ(views, QStringList{u"Balance Sheet"_s});
  EXPECT_EQ(state.selectedIndex(), 1);
  EXPECT_EQ(state.periodText(), u"As at 31 Mar 2024"_s);
  // The last call recorded is the read of the lines, made after the periods were known, so it
  // shows which period the page chose by itself.
  EXPECT_EQ(cloud.params.back()["startDate"], "20230401");
  EXPECT_EQ(cloud.params.back()["type"], "BalanceSheet");
  QStringList sheet;
  // A selected entry gets a leading asterisk, so one list comparison covers order, text and
  // selection. The two plain headings, "FULL YEAR" and "FY 2024-25", are entries of the same list;
  // April 2024 falls under FY 2024-25 because the year starts on 1 April.
  for (const AnalysisSheetEntry& e : state.sheetModel().rows()) sheet << (e.selected ? u"*"_s : QString()) + e.text;
  EXPECT_EQ(sheet, (QStringList{u"FULL YEAR"_s, u"*Current FY (FY 2023-24)"_s, u"Last FY (FY 2024-25)"_s, u"FY 2024-25"_s, u"Apr 2024"_s}));

  state.setShowTurnover(true);
  const int reads = cloud.count("getReportLines");
  state.choosePeriod(1);  // the pill already shown reads again
  ASSERT_TRUE(settled(state));
  EXPECT_EQ(cloud.count("getReportLines"), reads + 1);
  state.choosePeriod(2);
  ASSERT_TRUE(settled(state));
  EXPECT_EQ(state.periodText(), u"As at 31 Mar 2025"_s);

  // The same company does nothing; another reloads to its first full year.
  const int loads = cloud.count("getReportPeriods");
  changes.set(u"co-1"_s);
  // When no call is expected there is nothing to wait for, so the event loop runs for a moment to
  // give an unwanted reload the chance to be recorded before the count is compared.
  QTest::qWait(20);
  EXPECT_EQ(cloud.count("getReportPeriods"), loads);
  // The row has to change before the notifier fires. The state takes the new company's name from
  // this row while it reloads, so the other order could load the old company again.
  company = Json{{"company_guid", "co-2"}, {"company_name", "Konkan Mills"}};
  changes.set(u"co-2"_s);
  // Waits for the call first: until the listener has reacted the state still looks settled from
  // the previous load, and `settled` alone would pass too early.
  ASSERT_TRUE(QTest::qWaitFor([&] { return cloud.count("getReportPeriods") == loads + 1; }, 5000));
  ASSERT_TRUE(settled(state));
  // The case had moved on to index 2 before the change, so index 1 shows that the choice was made
  // anew for the new company. The turnover switch, checked below, is kept across the change.
  EXPECT_EQ(state.selectedIndex(), 1);
  EXPECT_EQ(state.companyName(), u"Konkan Mills"_s);
  EXPECT_TRUE(state.showTurnover());

  ReportViewScreenState trial;
  trial.setServices(services());
  trial.openWith(ReportType::trialBalance);
  ASSERT_TRUE(settled(trial));
  EXPECT_EQ(trial.periodText(), u"As on 31 Mar 2024"_s);
  EXPECT_EQ(views.last(), u"Trial Balance"_s);
}

TEST_F(AnalysisPages, ReportPeriodCasesEmptyPeriodsReadNoLines) {
  // With no period to ask for, the load stops after the first call. The page ends as Empty, a
  // state of its own with its own title, and not as Failed.
  periods = periodsOf({});
  ReportViewScreenState state;
  state.setServices(services());
  state.openWith(ReportType::trialBalance);
  ASSERT_TRUE(settled(state));
  EXPECT_EQ(state.status(), ScreenState::Status::Empty);
  EXPECT_EQ(state.emptyTitle(), u"No saved Trial Balance yet."_s);
  EXPECT_EQ(cloud.count("getReportLines"), 0);
}

TEST_F(AnalysisPages, StatementViewCasesToggleMakesNoCallAndAFailedReadRetries) {
  ReportViewScreenState state;
  state.setServices(services());
  state.openWith(ReportType::trialBalance);
  ASSERT_TRUE(settled(state));
  const int calls = int(cloud.calls.size());
  state.setShowTurnover(true);
  // The switch changes how the loaded lines are shown, so the total number of calls must stay the
  // same.
  EXPECT_EQ(int(cloud.calls.size()), calls);
  EXPECT_EQ(state.footnote().toString(), u"Turnover is the gross movement in the period; the closing balance is the net of the two."_s);
  // The table belongs to the wide form. A state whose width has not been set counts as narrow, so
  // its table stays empty until the width reaches 600.
  EXPECT_TRUE(state.tableModel().rows().empty());  // only the form in use is worked out
  // The border itself is checked from both sides: 600 is already wide and fills the table, 599 is
  // narrow and empties it again. Neither step may cause a call.
  state.setWidth(600);
  EXPECT_EQ(int(cloud.calls.size()), calls);
  ASSERT_EQ(state.tableModel().rows().size(), 2u);
  EXPECT_EQ(state.tableModel().rows()[1].debit, u"1,000.00"_s);
  state.setWidth(599);
  EXPECT_TRUE(state.tableModel().rows().empty());

  // A failed read shows its sentence, no spinner for ever; "Try again" loads.
  periods = Json{{"periods", Json::array({Json{{"start_date", 20240401}, {"end_date", "20250331"}}})}};
  state.refresh();
  ASSERT_TRUE(settled(state));
  EXPECT_EQ(state.status(), ScreenState::Status::Failed);
  EXPECT_TRUE(state.errorText().startsWith(u"Couldn’t load the Trial Balance."_s)) << state.errorText().toStdString();
  // The reply is mended before the retry, so the same state object has to recover from Failed to
  // Loaded.
  periods = periodsOf({{"20240401", "20250331"}});
  state.retry();
  ASSERT_TRUE(settled(state));
  EXPECT_EQ(state.status(), ScreenState::Status::Loaded);
}

TEST_F(AnalysisPages, StatementViewCasesALateReplyOfAnOlderPeriodIsDropped) {
  ReportViewScreenState state;
  state.setServices(services());
  state.openWith(ReportType::trialBalance);
  ASSERT_TRUE(settled(state));
  // Holds the request for period 0 at the gate, so that a later request can overtake it.
  cloud.gate.open = false;
  reportLines = {lineOf("Old period", 5)};
  state.choosePeriod(0);
  QTest::qWait(20);
  reportLines = {lineOf("New period", 7)};
  // Set by hand and not through `release()`: new calls now pass at once while the first request
  // goes on waiting for the signal. This gives the order the case needs, with the second reply in
  // before the first.
  cloud.gate.open = true;
  state.choosePeriod(2);  // answered at once
  ASSERT_TRUE(QTest::qWaitFor([&] { return !state.lines().isEmpty() && state.lines()[0].name == u"New period"_s; }, 5000));
  // The held call builds its reply when it is released, so the old lines must be put back first.
  // Otherwise the late reply would carry the new lines too, and the check below could not tell a
  // dropped reply from an accepted one.
  reportLines = {lineOf("Old period", 5)};
  cloud.gate.release();  // the first request's reply arrives last
  QTest::qWait(50);
  ASSERT_EQ(state.lines().size(), 1);
  EXPECT_EQ(state.lines()[0].name, u"New period"_s);
  EXPECT_EQ(state.selectedIndex(), 2);
}

TEST_F(AnalysisPages, GroupDetailCasesRowsTotalsTapAndFailure) {
  // The second ledger leaves out its totals and closing balance on purpose; a missing figure must
  // read as zero. The openings add up to 1000 - 1500 = -500, which is shown as "500.00 Dr", so a
  // negative balance is a debit.
  groupReply = Json{{"ledgers", Json::array({Json{{"ledger_name", "Asha Stores"}, {"opening_balance", 1000}, {"debit_total", 200},
                                                  {"credit_total", 50}, {"closing_balance", 850}},
                                             Json{{"ledger_name", "Bharat Traders"}, {"opening_balance", -1500}}})}};
  GroupDetailScreenState state;
  state.setServices(services());
  // The page's arguments arrive as the plain map the navigator passes. Dates travel as yyyyMMdd
  // and are turned into words such as 01-Apr-2024 for display alone; the ledger opened from a row
  // gets the unchanged form again.
  state.open({{u"companyGuid"_s, u"co-1"_s}, {u"companyName"_s, u"Sahyadri"_s}, {u"groupName"_s, u"Sundry Debtors"_s},
              {u"fromDate"_s, u"20240401"_s}, {u"toDate"_s, u"20250331"_s}});
  ASSERT_TRUE(settled(state));
  EXPECT_EQ(state.subtitle(), u"01-Apr-2024 to 31-Mar-2025"_s);
  EXPECT_EQ(state.totalLabel(), u"Total (2 ledgers)"_s);
  EXPECT_EQ(state.totalOpening(), u"500.00 Dr"_s);
  EXPECT_EQ(state.rowModel().rows()[1].debit, u"0.00"_s);
  // Takes the row's position in the shown list. The recorded screen must carry that row's ledger
  // together with the group's own period, so that both pages speak of the same dates.
  state.openLedger(1);
  ASSERT_EQ(screens.size(), 1u);
  EXPECT_EQ(screens[0].first, ScreenIds::ledgerDetail);
  EXPECT_EQ(screens[0].second.value(u"ledgerName"_s).toString(), u"Bharat Traders"_s);
  EXPECT_EQ(screens[0].second.value(u"fromDate"_s).toString(), u"20240401"_s);

  // A name that is a number cannot be read as a ledger, so the whole reply is refused and the
  // error card shown.
  groupReply = Json{{"ledgers", Json::array({Json{{"ledger_name", 7}}})}};
  state.retry();
  ASSERT_TRUE(settled(state));
  EXPECT_EQ(state.status(), ScreenState::Status::Failed);
  EXPECT_TRUE(state.errorText().startsWith(u"Couldn’t load these ledgers."_s)) << state.errorText().toStdString();
}

// One ledger voucher with its date as yyyyMMdd. Debit and credit are given as two positive amounts
// and not as one signed figure; the ledger's balance falls by the debit and rises by the credit.
Json v(const char* date, double debit, double credit, const char* guid) {
  return Json{{"date", date}, {"debit", debit}, {"credit", credit}, {"voucher_guid", guid}, {"particulars", "Cash"}};
}

class LedgerPage : public AnalysisPages {
 protected:
  // Opens the Cash ledger for FY 2024-25 and waits for it. A failed assertion here ends this
  // helper and not the calling case, so the case goes on and its own checks fail as well. The
  // vouchers have to be assigned before the call, since the load starts inside it.
  void openLedger(LedgerDetailScreenState& state) {
    state.setServices(services());
    state.open({{u"companyGuid"_s, u"co-1"_s}, {u"companyName"_s, u"ABC & Co."_s}, {u"ledgerName"_s, u"Cash"_s},
                {u"fromDate"_s, u"20240401"_s}, {u"toDate"_s, u"20250331"_s}});
    ASSERT_TRUE(settled(state));
  }
};

TEST_F(LedgerPage, LedgerDetailCasesMonthsRangeVoucherAndBack) {
  // The April vouchers are not next to each other in the reply, and one voucher is dated before
  // the requested range. They must still form two months, with both April entries under one, and
  // the closing balance takes in all three: 1000 - 300 + 40 + 50 = 790.
  vouchers = Json::array({v("20240405", 300, 0, "g-1"), v("20240310", 0, 40, "g-2"), v("20240420", 0, 50, "g-3")});
  LedgerDetailScreenState state;
  openLedger(state);
  EXPECT_EQ(state.openingText(), u"₹1,000.00 Cr"_s);
  EXPECT_EQ(state.closingText(), u"₹790.00 Cr"_s);
  EXPECT_EQ(state.closingColor(), AppColors::analysisLedgerRed());
  ASSERT_EQ(state.monthModel().rows().size(), 2u);
  EXPECT_EQ(state.monthModel().rows()[0].month, u"Apr 2024"_s);
  EXPECT_EQ(state.monthModel().rows()[0].count, u"2"_s);

  // A month is named by its yyyyMM key. The footer then counts the two vouchers of the open month,
  // while the export count stays at three because an export covers the whole ledger.
  state.openMonth(u"202404"_s);
  EXPECT_EQ(state.voucherModel().rows().size(), 2u);
  EXPECT_EQ(state.footerCount(), u"2 txns"_s);
  EXPECT_EQ(state.exportCount(), u"3 txns"_s);
  // The return value tells the caller whether the back was used up here. With no month open it is
  // false, and the caller may leave the page.
  EXPECT_TRUE(state.back());  // back closes the open month first
  EXPECT_FALSE(state.monthOpen());
  EXPECT_FALSE(state.back());

  state.openMonth(u"202404"_s);
  state.refresh();  // a refresh returns to the summary
  ASSERT_TRUE(settled(state));
  EXPECT_FALSE(state.monthOpen());

  // The same range again: no reload. A voucher opened before another range is not shown after it.
  const int loads = cloud.count("getLedgerVouchers");
  // These are the dates already loaded, so the picker's answer must not cost a call. The count was
  // taken just before for this comparison.
  picked = std::pair{QDate(2024, 4, 1).startOfDay(), QDate(2025, 3, 31).startOfDay()};
  run(state.pickDateRange());
  EXPECT_EQ(cloud.count("getLedgerVouchers"), loads);
  state.openVoucher(0);
  ASSERT_EQ(presentChecks.size(), 1u);
  // The check says yes while the range is the one the voucher was opened from. The same stored
  // check is asked again after the range has moved to May and must then say no, so a slow voucher
  // does not pop up over another period.
  EXPECT_TRUE(presentChecks[0]());
  picked = std::pair{QDate(2024, 5, 1).startOfDay(), QDate(2024, 5, 31).startOfDay()};
  run(state.pickDateRange());
  EXPECT_EQ(cloud.count("getLedgerVouchers"), loads + 1);
  EXPECT_EQ(state.periodText(), u"01-May-2024  →  31-May-2024"_s);
  EXPECT_FALSE(presentChecks[0]());
  EXPECT_EQ(opened, QStringList{u"g-1"_s});
}

TEST_F(LedgerPage, LedgerDetailCasesAFailedReadShowsItsCard) {
  failOpening = true;
  LedgerDetailScreenState state;
  openLedger(state);
  EXPECT_EQ(state.status(), ScreenState::Status::Failed);
  // Export is blocked while nothing is loaded, and it becomes available again after a successful
  // retry even though the ledger has no vouchers.
  EXPECT_FALSE(state.canExport());
  EXPECT_TRUE(state.errorText().startsWith(u"Couldn’t load this ledger."_s)) << state.errorText().toStdString();
  failOpening = false;
  state.retry();
  ASSERT_TRUE(settled(state));
  EXPECT_TRUE(state.canExport());
  // With no vouchers the closing balance is the opening balance itself.
  EXPECT_EQ(state.footerBalance(), u"₹1,000.00 Cr"_s);
}

TEST_F(LedgerPage, LedgerExportCasesSaveShareCopyAndTheirNotices) {
  vouchers = Json::array({v("20240405", 300, 0, "g-1"), v("20240406", 0, 50, "g-2")});
  LedgerDetailScreenState state;
  openLedger(state);
  ScriptedSaveDialog dialog;

  // The argument chooses the format: false writes XML, true an Excel workbook. The scripted dialog
  // has no answer yet, which counts as a cancel, but the request is recorded all the same, so its
  // proposed name and title can be checked.
  run(state.saveFlow(false));  // cancelled: nothing said
  EXPECT_EQ(state.lastNotice(), QString());
  ASSERT_EQ(dialog.requests.size(), 1);
  EXPECT_EQ(dialog.requests[0].proposedName, u"Cash_20240401_20250331.xml"_s);
  EXPECT_EQ(dialog.requests[0].title, u"Save Cash as XML"_s);

  // A file of the same size is written again all the same.
  const QString path = temp.filePath(u"cash.xml"_s);
  // The expected text is built from the state's own export input, so the comparison covers the way
  // the file is written and not the XML's content.
  const QByteArray xml = ledger_exports::buildXml(state.exportInput()).toUtf8();
  {
    // The old file has the same number of bytes but other content, so a save that compared sizes
    // alone would leave the x's in place. The inner block closes the file before the export opens
    // the same path.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(xml.size(), 'x'));
  }
  dialog.answer = [&](const SaveFileRequest&) { return std::optional<QString>(path); };
  run(state.saveFlow(false));
  EXPECT_EQ(state.lastNotice(), u"Saved to "_s + path);
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), xml);

  // The dialog is cancelled again, yet the request for the workbook is recorded as the third one,
  // after the cancelled and the completed XML save.
  dialog.answer = [](const SaveFileRequest&) { return std::optional<QString>(); };
  run(state.saveFlow(true));
  ASSERT_EQ(dialog.requests.size(), 3);
  EXPECT_EQ(dialog.requests[2].title, u"Save Cash as Excel"_s);
  EXPECT_EQ(dialog.requests[2].extension, std::optional<QString>(u"xlsx"_s));

  // The failure now comes from building the workbook and not from the dialog. The notice is the
  // general sentence; the text of the thrown error must not reach the user.
  failBuild = true;
  run(state.saveFlow(true));
  EXPECT_EQ(state.lastNotice(), u"Couldn’t save this. Please try again."_s);
  failBuild = false;

  run(state.copyXmlFlow());
  EXPECT_EQ(state.lastNotice(), u"XML copied to clipboard"_s);
  // The clipboard must get the same XML that was written to the file, so the two exports cannot
  // drift apart.
  EXPECT_EQ(copied, QString::fromUtf8(xml));

  // Shared twice in a row with nothing changed in between, so both runs hand over the same ledger
  // and range. The second must not write into the folder of the first, whose file the receiving
  // program may still be reading.
  run(state.shareFlow(true));
  run(state.shareFlow(true));
  ASSERT_EQ(shares.files.size(), 2u);
  EXPECT_EQ(shares.files[0].subject, u"Cash — Ledger (01-Apr-2024 to 31-Mar-2025)"_s);
  EXPECT_EQ(shares.files[0].mimeType, u"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"_s);
  // Each share in a folder of its own.
  EXPECT_EQ(QDir(temp.filePath(u"shares"_s)).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 2);
}

// ---- the pages drawn ----

class AnalysisViews : public AnalysisPages {
 protected:
  AnalysisViews() {
    // The registry is shared by the whole process, so each case registers the screens again with
    // services that point into its own fixture. Pages loaded later in the case then use this
    // case's cloud.
    registerAnalysisScreensWith(services());
    AppBrightness::instance().set(AppBrightness::Brightness::Light);
  }
  // The brightness outlives the case, so it is set back to light even when a case ends early on a
  // failed assertion.
  ~AnalysisViews() override { AppBrightness::instance().set(AppBrightness::Brightness::Light); }
  // Loads a registered screen by its id; the id must be registered, as the view is dereferenced
  // without a check. The expectation prints the QML warnings but does not stop the case, because a
  // function with a return value cannot use ASSERT. Callers therefore assert on the returned root.
  QObject* load(QmlHarness& h, const QString& id, const QVariantMap& props, QSize size) {
    QObject* root = h.load(*ScreenRegistry::viewFor(id), props, size, ScreenRegistry::setupFor(id));
    EXPECT_TRUE(root) << h.warnings().join(u'\n').toStdString();
    return root;
  }
  // The visible items named `name`, through the visual tree (delegates and sheets are no QObject children),
  // top to bottom and left to right.
  static QList<QQuickItem*> shown(QmlHarness& h, const QString& name) {
    QList<QQuickItem*> out;
    QList<QQuickItem*> stack{h.window()->contentItem()};
    while (!stack.isEmpty()) {
      QQuickItem* item = stack.takeLast();
      // A hidden item ends the walk for its whole branch, so a closed sheet or the form for the
      // other width is not found by its children's names. An item scrolled out of the window still
      // counts as shown.
      if (!item || !item->isVisible()) continue;
      if (item->objectName() == name) out << item;
      stack << item->childItems();
    }
    // The walk takes items from the end of a stack, so they come out in no useful order. Sorting
    // by scene position, first down and then across, lets cases compare lists as the eye reads
    // them and take the first entry as the topmost or leftmost one.
    std::sort(out.begin(), out.end(), [](QQuickItem* a, QQuickItem* b) {
      const QPointF pa = a->mapToScene({0, 0}), pb = b->mapToScene({0, 0});
      return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
    });
    return out;
  }
  // Reads one property from each shown item with that name, `text` unless another is given; parts
  // that name it differently pass `label` or `sentence`. An item without the property contributes
  // an empty string, so a wrong property name shows as blank entries.
  static QStringList texts(QmlHarness& h, const QString& name, const char* property = "text") {
    QStringList out;
    for (QQuickItem* i : shown(h, name)) out << i->property(property).toString();
    return out;
  }
  // Saves the page in the four looks at one size.
  void shots(QmlHarness& h, const QString& name) {
    for (bool dark : {false, true})
      for (double scale : {1.0, 1.3}) {
        // The look changes on the living page, so the layout must settle before the contrast is
        // measured and the picture taken. Contrast faults fail the case but do not stop it, and
        // the remaining looks are still saved for comparison.
        LookScope look(dark, scale);
        h.settleLayout();
        const auto contrast = text_contrast::measure(h.window());
        EXPECT_TRUE(contrast.faults.empty()) << name.toStdString() << (dark ? " dark " : " light ") << scale << "\n"
                                             << contrast.describe().join(u'\n').toStdString();
        // The file name holds the page, the theme and the text scale, for example
        // analysis_trialBalance_wide_dark_13 for scale 1.3. Two runs of a case under one name
        // would overwrite each other, so callers add the size to the name.
        h.savePng(u"analysis_%1_%2_%3"_s.arg(name, dark ? u"dark"_s : u"light"_s).arg(scale == 1.0 ? u"10"_s : u"13"_s));
      }
  }
};

TEST_F(AnalysisViews, StatementViewCasesEachStatementWideAndNarrow) {
  // Chosen to be off by two paise: 1000 + 200 - 1200.02 = -0.02. That is enough to bring up the
  // difference banner on the trial balance and the balance sheet, and to turn the profit and loss
  // result into a loss.
  reportLines = {lineOf("Capital Account", 1000), lineOf("Profit & Loss A/c", 200), lineOf("Current Assets", -1200.02)};
  for (const char* type : {"ReportType.trialBalance", "ReportType.balanceSheet", "ReportType.profitLoss"})
    for (QSize size : {QSize(390, 844), QSize(1280, 800)}) {
      SCOPED_TRACE(std::string(type) + (size.width() > 600 ? " wide" : " narrow"));
      QmlHarness h;
      QObject* root = load(h, ScreenIds::reportView, {{u"reportType"_s, QString::fromLatin1(type)}}, size);
      ASSERT_TRUE(root);
      ASSERT_TRUE(h.settleUntil([&] { return !shown(h, u"reportHeaderBand"_s).isEmpty(); }));
      h.settleLayout();
      const bool wide = size.width() >= 600;
      // The page takes the type in its dotted form; the part after the dot serves here both for
      // choosing the checks and for naming the pictures.
      const QString kind = QString::fromLatin1(type).section(u'.', 1);
      if (kind == u"trialBalance"_s && wide) {
        EXPECT_EQ(texts(h, u"tbRowName"_s), (QStringList{u"Capital Account"_s, u"Profit & Loss A/c"_s, u"Current Assets"_s}));
        EXPECT_EQ(texts(h, u"tbBannerText"_s), QStringList{u"⚠ Trial Balance not matching! Difference: 0.02"_s});
      } else if (kind == u"balanceSheet"_s && wide) {
        EXPECT_EQ(texts(h, u"bsBannerText"_s), QStringList{u"⚠ Difference: ₹0.02"_s});
        EXPECT_EQ(texts(h, u"bsAssetRowName"_s), QStringList{u"Current Assets"_s});
      } else if (kind == u"profitLoss"_s && !wide) {
        EXPECT_EQ(texts(h, u"plResultLabel"_s), QStringList{u"Net Loss"_s});  // 1,200 against 1,200.02
      } else if (!wide && kind != u"profitLoss"_s) {
        // On a phone the trial balance and the balance sheet have no table to compare, so the case
        // checks that exactly one line tells whether the two sides tie.
        EXPECT_EQ(texts(h, u"statement-tie-text"_s).size(), 1);
      }
      if (kind != u"profitLoss"_s && !wide) {
        // The period sheet over the narrow page.
        QMetaObject::invokeMethod(root->findChild<QObject*>(u"periodSheet"_s), "open");
        h.settleLayout();
      }
      shots(h, kind + (wide ? u"_wide"_s : u"_narrow"_s));
    }
}

TEST_F(AnalysisViews, ReportPeriodCasesTheSheetPillChoosesAndTheErrorCardRetries) {
  QmlHarness h;
  QObject* root = load(h, ScreenIds::reportView, {{u"reportType"_s, u"ReportType.balanceSheet"_s}}, QSize(390, 844));
  ASSERT_TRUE(root);
  auto* state = qobject_cast<ReportViewScreenState*>(root->property("screenState").value<QObject*>());
  // The cast gives null if the page has another state, and the check stops there before anything
  // is waited for.
  ASSERT_TRUE(state && settled(*state));
  QMetaObject::invokeMethod(root->findChild<QObject*>(u"periodSheet"_s), "open");
  h.settleLayout();
  // Only the choices are pills. The two headings that the sheet's model also holds, "FULL YEAR"
  // and "FY 2024-25", must not turn up in this list.
  EXPECT_EQ(texts(h, u"periodPill"_s, "label"), (QStringList{u"Current FY (FY 2023-24)"_s, u"Last FY (FY 2024-25)"_s, u"Apr 2024"_s}));

  // A number where the list of periods belongs makes the read fail, which brings up the error card
  // in the drawn page.
  periods = Json{{"periods", 5}};
  state->refresh();
  ASSERT_TRUE(settled(*state));
  h.settleLayout();
  QObject* failed = h.find(u"reportPageFailed"_s);
  ASSERT_TRUE(failed && failed->property("visible").toBool());
  shots(h, u"error_card"_s);
  periods = periodsOf({{"20240401", "20250331"}});
  state->retry();
  ASSERT_TRUE(settled(*state));
  EXPECT_EQ(state->status(), ScreenState::Status::Loaded);
}

TEST_F(AnalysisViews, GroupDetailCasesAndLedgerDetailCasesDrawn) {
  // The second ledger lacks its debit and credit totals, so the drawn table is also seen with
  // zeros filled in. Its opening of -1500 against 1000 gives the total of 500.00 Dr.
  groupReply = Json{{"ledgers", Json::array({Json{{"ledger_name", "Asha Stores"}, {"opening_balance", 1000}, {"debit_total", 200},
                                                  {"credit_total", 50}, {"closing_balance", 850}},
                                             Json{{"ledger_name", "Bharat Traders"}, {"opening_balance", -1500}, {"closing_balance", -20}}})}};
  // The closing balance follows from the fixture's opening: 1000 - 300 + 50 - 20 = 730. The three
  // vouchers fall into two months, April with two and May with one.
  vouchers = Json::array({v("20240405", 300, 0, "g-1"), v("20240410", 0, 50, "g-2"), v("20240512", 20, 0, "g-3")});
  for (QSize size : {QSize(390, 844), QSize(1280, 800)}) {
    const QString at = size.width() > 600 ? u"desktop"_s : u"phone"_s;
    {
      // Each page gets a harness in a block of its own, so the group page and its window are gone
      // before the ledger page is loaded.
      QmlHarness h;
      QObject* root = load(h, ScreenIds::groupDetail, {{u"companyGuid"_s, u"co-1"_s}, {u"companyName"_s, u"Sahyadri Trading & Co."_s},
                                                       {u"groupName"_s, u"Sundry Debtors"_s}, {u"fromDate"_s, u"20240401"_s},
                                                       {u"toDate"_s, u"20250331"_s}}, size);
      ASSERT_TRUE(root);
      ASSERT_TRUE(h.settleUntil([&] { return texts(h, u"groupLedgerName"_s).size() == 2; }));
      EXPECT_EQ(texts(h, u"groupTotalName"_s), QStringList{u"Total (2 ledgers)"_s});
      EXPECT_EQ(texts(h, u"groupTotalOpening"_s), QStringList{u"500.00 Dr"_s});
      shots(h, u"group_"_s + at);
    }
    {
      QmlHarness h;
      QObject* root = load(h, ScreenIds::ledgerDetail, {{u"companyGuid"_s, u"co-1"_s}, {u"companyName"_s, u"Sahyadri Trading & Co."_s},
                                                        {u"ledgerName"_s, u"Cash"_s}, {u"fromDate"_s, u"20240401"_s},
                                                        {u"toDate"_s, u"20250331"_s}}, size);
      ASSERT_TRUE(root);
      // Waits for the rows themselves and not for the state, since the delegates appear some time
      // after the data is there.
      ASSERT_TRUE(h.settleUntil([&] { return texts(h, u"ledgerMonthName"_s).size() == 2; }));
      EXPECT_EQ(texts(h, u"ledgerClosing"_s), QStringList{u"₹730.00 Cr"_s});
      shots(h, u"ledger_months_"_s + at);
      auto* state = qobject_cast<LedgerDetailScreenState*>(root->property("screenState").value<QObject*>());
      state->openMonth(u"202404"_s);
      ASSERT_TRUE(h.settleUntil([&] { return texts(h, u"ledgerVoucherParticulars"_s).size() == 2; }));
      EXPECT_EQ(texts(h, u"ledgerFooterCount"_s), QStringList{u"2 txns"_s});
      // The system back closes the month, then the page.
      QVariant taken;
      // Calls the page's own QML function, whose result comes back as a QVariant. True means the
      // page used the back for itself, here to close the month; the month is then opened again for
      // the picture.
      QMetaObject::invokeMethod(root, "takeBack", Q_RETURN_ARG(QVariant, taken));
      EXPECT_TRUE(taken.toBool());
      state->openMonth(u"202404"_s);
      h.settleLayout();
      shots(h, u"ledger_month_"_s + at);
      QMetaObject::invokeMethod(root->findChild<QObject*>(u"ledgerExportSheet"_s), "open");
      h.settleLayout();
      // The sheet is opened from April, which has two vouchers, and must still announce all three.
      EXPECT_EQ(texts(h, u"ledgerExportCount"_s), QStringList{u"3 txns"_s});
      shots(h, u"ledger_export_"_s + at);
    }
  }
}

// The user's back goes through the navigator: with a month open it closes the month and the page stays;
// the next back leaves the page for the one below.
TEST_F(AnalysisViews, LedgerDetailCasesBackClosesTheMonthThroughTheNavigator) {
  vouchers = Json::array({v("20240405", 300, 0, "g-1"), v("20240512", 20, 0, "g-2")});
  QmlHarness h;
  ASSERT_TRUE(h.load(QUrl::fromLocalFile(QStringLiteral(VELMORA_ANALYSIS_TEST_DIR "/PageHost.qml")), {}, QSize(390, 844)));
  Navigator& nav = Navigator::instance();
  const QVariantMap range{{u"companyGuid"_s, u"co-1"_s}, {u"companyName"_s, u"Sahyadri Trading & Co."_s},
                          {u"fromDate"_s, u"20240401"_s}, {u"toDate"_s, u"20250331"_s}};
  // Both pages share the company and the range; only the group or ledger name is added, as when a
  // ledger is opened from its group.
  QVariantMap group = range, ledger = range;
  group.insert(u"groupName"_s, u"Cash-in-Hand"_s);
  ledger.insert(u"ledgerName"_s, u"Cash"_s);
  // Clears whatever an earlier case left in the shared navigator and puts the group page at the
  // bottom. The ledger page is then opened on top, so there is a page to go back to.
  nav.replaceAll(ScreenIds::groupDetail, group);
  ASSERT_TRUE(h.settleUntil([&] { return nav.currentId() == ScreenIds::groupDetail; }));
  nav.open(ScreenIds::ledgerDetail, ledger);
  ASSERT_TRUE(h.settleUntil([&] { return nav.currentId() == ScreenIds::ledgerDetail; }));
  auto* state = qobject_cast<LedgerDetailScreenState*>(nav.currentPage()->property("screenState").value<QObject*>());
  ASSERT_TRUE(state && settled(*state));
  state->openMonth(u"202404"_s);
  ASSERT_TRUE(h.settleUntil([&] { return texts(h, u"ledgerVoucherParticulars"_s).size() == 1; }));
  // A tap on the row opens its voucher.
  QQuickItem* row = shown(h, u"ledgerVoucherParticulars"_s).front();
  // The tap lands a few pixels in from the left edge and at half height, so it hits the text
  // whatever its width. The position is turned into scene coordinates because the click is sent to
  // the window and not to the item.
  QTest::mouseClick(h.window(), Qt::LeftButton, {}, row->mapToScene(QPointF(4, row->height() / 2)).toPoint());
  EXPECT_TRUE(h.settleUntil([&] { return opened == QStringList{u"g-1"_s}; }));

  // The back is true both times because the navigator found something to do: first the open month,
  // then the page itself. The current page id is what tells the two apart.
  EXPECT_TRUE(nav.back());
  h.settleLayout();
  EXPECT_EQ(nav.currentId(), ScreenIds::ledgerDetail);
  EXPECT_FALSE(state->monthOpen());
  EXPECT_EQ(texts(h, u"ledgerMonthName"_s).size(), 2);

  EXPECT_TRUE(nav.back());
  EXPECT_TRUE(h.settleUntil([&] { return nav.currentId() == ScreenIds::groupDetail; }));
  EXPECT_EQ(nav.depth(), 1);
}

// One stock item. `parent` names its group and an empty one leaves the item at the top level.
// Quantity and value are given separately and need not agree, so an item can have a negative
// quantity with no value.
Json stockItem(const char* name, const char* parent, double qty, double value, const char* unit = "Nos", double rate = 0) {
  return Json{{"item_name", name}, {"parent_name", parent}, {"unit", unit}, {"closing_rate", rate},
              {"closing_balance", qty}, {"closing_value", value}};
}
// One stock group. Both "Primary" and an empty parent put the group at the top level; any other
// parent names the group above it.
Json stockGroup(const char* name, const char* parent) { return Json{{"name", name}, {"parent", parent}, {"guid", std::string("g-") + name}}; }

TEST_F(AnalysisPages, StockSummaryCasesMonthsRefreshAndAMonthChange) {
  {
    // No months: the items are read with an empty closing date and the chip asks for a month.
    AnalysisStockSummaryState state;
    state.setServices(services());
    // Sets the day the state takes as today, so that the list of offered months does not depend on
    // when the test runs.
    state.setToday(QDate(2026, 2, 15));
    state.open();
    ASSERT_TRUE(settled(state));
    EXPECT_EQ(cloud.calls, (QStringList{u"getStockMonths"_s, u"getClosingStock"_s, u"getStockGroups"_s}));
    // The second call is the read of the items. An empty date is sent and not left out, so the
    // request keeps its shape when no month is known.
    EXPECT_EQ(cloud.params[1]["closingDate"], "");
    EXPECT_EQ(state.monthChip(), u"Select Month"_s.prepend(u"Closing: "_s));
    EXPECT_TRUE(state.monthModel().rows().empty());
    EXPECT_EQ(state.emptyText(), u"No stock groups found"_s);
    EXPECT_EQ(state.footerTitle(), u"Total Closing Stock"_s);
    EXPECT_EQ(state.footerTotal(), u"0.00"_s);
  }
  // Both lists are cleared together, so position 1 is again the read of the items for the next
  // state.
  cloud.calls.clear();
  cloud.params.clear();
  // Six entries with two that must vanish: 31 March 2024 lies one day before the previous
  // financial year, and "2024" is no full date. March 2026 is later than the set day and is still
  // offered, and as the first entry it is the month chosen.
  stockMonths = Json::array({"20260331", "20260228", "20250430", "20240430", "20240331", "2024"});
  stockItems = Json::array({stockItem("Bolt", "Hardware", 10, 500)});
  stockGroups = Json::array({stockGroup("Hardware", "Primary")});
  AnalysisStockSummaryState state;
  state.setServices(services());
  state.setToday(QDate(2026, 2, 15));
  state.open();
  ASSERT_TRUE(settled(state));
  EXPECT_EQ(state.monthChip(), u"Closing: Mar 2026"_s);
  EXPECT_EQ(cloud.params[1]["closingDate"], "20260331");
  // On 15 February 2026 the previous financial year starts on 1 April 2024.
  QStringList sections;
  // Headings get a leading # and the selected month an asterisk, so one comparison covers the
  // grouping by year, the order and the selection. March 2026 stands under FY 2025-26 because that
  // year ends on 31 March 2026.
  for (const StockMonthEntry& e : state.monthModel().rows())
    sections << (e.heading ? u"# "_s : QString()) + (e.selected ? u"*"_s : QString()) + e.text;
  EXPECT_EQ(sections, (QStringList{u"# FY 2025-26"_s, u"*Mar 2026"_s, u"Feb 2026"_s, u"Apr 2025"_s, u"# FY 2024-25"_s, u"Apr 2024"_s}));

  // The month shown reads nothing; another reads only the items.
  const int before = int(cloud.calls.size());
  state.chooseMonth(u"20260331"_s);
  QTest::qWait(20);
  EXPECT_EQ(int(cloud.calls.size()), before);
  state.drillInto(u"Hardware"_s);
  // Changed before the month is chosen, so the new figures can come only from the new read. The
  // months and groups are not asked for again, as they do not depend on the month.
  stockItems = Json::array({stockItem("Bolt", "Hardware", 4, 200)});
  state.chooseMonth(u"20250430"_s);
  ASSERT_TRUE(settled(state));
  EXPECT_EQ(cloud.calls.mid(before), QStringList{u"getClosingStock"_s});
  EXPECT_EQ(cloud.params.back()["closingDate"], "20250430");
  EXPECT_EQ(state.tree().path(), QStringList{u"Hardware"_s}) << "a month change keeps the path";
  EXPECT_EQ(state.footerTotal(), u"200.00"_s);
  EXPECT_EQ(state.footerTitle(), u"Hardware — subtotal"_s);
  EXPECT_EQ(state.footerAsOf(), u"As of Apr 2025"_s);
  EXPECT_EQ(state.footerNetQty(), u"Net qty: 4.00 Nos"_s);

  // Refresh keeps the chosen month and sends it again; a vanished group trims the path.
  stockGroups = Json::array({stockGroup("Tools", "Primary")});
  state.refresh();
  ASSERT_TRUE(settled(state));
  EXPECT_EQ(cloud.params.back().value("companyGuid", ""), "co-1");
  // A refresh ends with the items and then the groups, so the read of the items is the last call
  // but one. It must carry the chosen April 2025 and not fall back to the newest month.
  EXPECT_EQ(cloud.params[cloud.params.size() - 2]["closingDate"], "20250430");
  EXPECT_TRUE(state.tree().path().isEmpty());
  EXPECT_EQ(state.monthChip(), u"Closing: Apr 2025"_s);
}

TEST_F(AnalysisPages, StockSummaryCasesAFailedReadShowsItsCardAndNoCompanyReadsNothing) {
  // Only the read of the items fails; the months have already been read by then. The page must not
  // show a half-filled summary.
  failStock = true;
  AnalysisStockSummaryState state;
  state.setServices(services());
  state.open();
  ASSERT_TRUE(settled(state));
  EXPECT_EQ(state.status(), ScreenState::Status::Failed);
  EXPECT_TRUE(state.errorText().contains(u"load the stock summary"_s)) << state.errorText().toStdString();
  failStock = false;
  stockItems = Json::array({stockItem("Bolt", "", 1, 5)});
  state.retry();
  ASSERT_TRUE(settled(state));
  EXPECT_EQ(state.status(), ScreenState::Status::Loaded);
  EXPECT_EQ(state.footerTotal(), u"5.00"_s);

  // No selected company: nothing is read and the last figures stay.
  auto none = services();
  // An empty answer from a set `companyRow` means no company, unlike an unset one, which would
  // give the fixture's. The figure of 5.00 from the load before must survive the refresh.
  none->companyRow = [] { return std::optional<Json>(); };
  state.setServices(none);
  const int calls = int(cloud.calls.size());
  state.refresh();
  ASSERT_TRUE(settled(state));
  EXPECT_EQ(int(cloud.calls.size()), calls);
  EXPECT_EQ(state.footerTotal(), u"5.00"_s);

  // A late reply of an older load is dropped: the newest request's alone is shown.
  state.setServices(services());
  // Same steps as for the report pages: the first refresh is held, the gate is opened by hand so
  // the second passes it, and the old items are put back just before the release so a wrongly
  // accepted late reply would show as 1.00.
  cloud.gate.open = false;
  stockItems = Json::array({stockItem("Old", "", 1, 1)});
  state.refresh();
  QTest::qWait(20);
  cloud.gate.open = true;
  stockItems = Json::array({stockItem("New", "", 1, 2)});
  state.refresh();
  ASSERT_TRUE(QTest::qWaitFor([&] { return state.footerTotal() == u"2.00"_s; }, 5000));
  stockItems = Json::array({stockItem("Old", "", 1, 1)});
  cloud.gate.release();
  QTest::qWait(50);
  EXPECT_EQ(state.footerTotal(), u"2.00"_s);
}

TEST_F(AnalysisViews, StockSummaryCasesDrawnDrilledAndBackThroughTheNavigator) {
  stockMonths = Json::array({"20250331", "20240331"});
  // The top level adds up everything below it: 1234567.891 + 0 + 900 + 40 = 1235507.891, shown as
  // 12,35,507.89 in Indian grouping. Inside Fasteners the quantities give 120 - 3 = 117, so a
  // negative quantity is subtracted and not dropped.
  stockItems = Json::array({stockItem("Hex bolt M8 zinc plated long name for wrapping", "Fasteners", 120, 1234567.891, "Nos", 10288.07),
                            stockItem("Washer", "Fasteners", -3, 0, "Nos", 2), stockItem("Paint", "Finishes", 5, 900, "Ltr", 180),
                            stockItem("Loose item", "", 2, 40, "", 20)});
  stockGroups = Json::array({stockGroup("Hardware", "Primary"), stockGroup("Fasteners", "Hardware"), stockGroup("Finishes", "")});
  for (QSize size : {QSize(390, 844), QSize(1280, 800)}) {
    const QString at = size.width() > 600 ? u"desktop"_s : u"phone"_s;
    QmlHarness h;
    ASSERT_TRUE(h.load(QUrl::fromLocalFile(QStringLiteral(VELMORA_ANALYSIS_TEST_DIR "/PageHost.qml")), {}, size));
    Navigator& nav = Navigator::instance();
    nav.replaceAll(ScreenIds::groupDetail, {{u"companyGuid"_s, u"co-1"_s}, {u"groupName"_s, u"Stock-in-Hand"_s},
                                            {u"fromDate"_s, u"20240401"_s}, {u"toDate"_s, u"20250331"_s}});
    ASSERT_TRUE(h.settleUntil([&] { return nav.currentId() == ScreenIds::groupDetail; }));
    nav.open(ScreenIds::analysisStockSummary, {});
    ASSERT_TRUE(h.settleUntil([&] { return nav.currentId() == ScreenIds::analysisStockSummary; }));
    auto* state = qobject_cast<AnalysisStockSummaryState*>(nav.currentPage()->property("screenState").value<QObject*>());
    ASSERT_TRUE(state && settled(*state));
    // With 15 February 2025 as today the previous financial year begins on 1 April 2023, so both
    // months of the fixture are offered. With the real date they would drop out of the picker as
    // time passes.
    state->setToday(QDate(2025, 2, 15));
    h.settleLayout();
    // The wide table and the phone list are drawn by different items under different names; the
    // same three entries are expected in both, groups before the loose item.
    const QString name = size.width() > 600 ? u"stockRowName"_s : u"stockPhoneName"_s;
    EXPECT_EQ(texts(h, name), (QStringList{u"Hardware"_s, u"Finishes"_s, u"Loose item"_s}));
    EXPECT_EQ(texts(h, u"stockMonthChipText"_s), QStringList{u"Closing: Mar 2025"_s});
    EXPECT_EQ(texts(h, u"stockFooterTotal"_s), QStringList{u"12,35,507.89"_s});
    if (size.width() > 600) {
      EXPECT_EQ(texts(h, u"stockHeadName"_s), QStringList{u"Group / Item"_s});
    }
    shots(h, u"stock_top_"_s + at);

    // Two deep by taps.
    QQuickItem* hardware = shown(h, name).front();
    // A real click and not a call on the state, so the row's own tap area and its link to the
    // drill are tested as well.
    QTest::mouseClick(h.window(), Qt::LeftButton, {}, hardware->mapToScene(QPointF(4, hardware->height() / 2)).toPoint());
    ASSERT_TRUE(h.settleUntil([&] { return texts(h, name) == QStringList{u"Fasteners"_s}; }));
    QQuickItem* fasteners = shown(h, name).front();
    QTest::mouseClick(h.window(), Qt::LeftButton, {}, fasteners->mapToScene(QPointF(4, fasteners->height() / 2)).toPoint());
    // The wait is for the two items inside Fasteners, since after the tap the old row is still
    // shown until the list is rebuilt.
    ASSERT_TRUE(h.settleUntil([&] { return texts(h, name).size() == 2; }));
    EXPECT_EQ(texts(h, u"stockCrumb"_s), (QStringList{u"All Groups"_s, u"Hardware"_s, u"Fasteners"_s}));
    EXPECT_EQ(texts(h, u"stockFooterTitle"_s), QStringList{u"Fasteners — subtotal"_s});
    EXPECT_EQ(texts(h, u"stockFooterNetQty"_s), QStringList{u"Net qty: 117.00 Nos"_s});
    if (size.width() > 600) {
      EXPECT_EQ(texts(h, u"stockRowQty"_s), (QStringList{u"120.00"_s, u"-3.00"_s}));
    } else {
      EXPECT_EQ(texts(h, u"stockPhoneLine"_s), (QStringList{u"120.00 Nos"_s, u"-3.00 Nos"_s}));
    }
    shots(h, u"stock_deep_"_s + at);

    // The month picker.
    QMetaObject::invokeMethod(nav.currentPage()->findChild<QObject*>(u"stockMonthSheet"_s), "open");
    ASSERT_TRUE(h.settleUntil([&] { return texts(h, u"stockMonthOption"_s, "label").size() == 2; }));
    h.settle(400);
    EXPECT_EQ(texts(h, u"stockFySection"_s), (QStringList{u"FY 2024-25"_s, u"FY 2023-24"_s})) << "newest first, as the list names them";
    shots(h, u"stock_months_"_s + at);
    QMetaObject::invokeMethod(nav.currentPage()->findChild<QObject*>(u"stockMonthSheet"_s), "close");
    h.settleLayout();

    // A crumb jumps; back climbs, then leaves the page.
    QQuickItem* top = shown(h, u"stockCrumb"_s).front();
    QTest::mouseClick(h.window(), Qt::LeftButton, {}, top->mapToScene(QPointF(4, top->height() / 2)).toPoint());
    ASSERT_TRUE(h.settleUntil([&] { return state->tree().path().isEmpty(); }));
    // One level down again, so that the next back has a level to climb and the one after it leaves
    // the page.
    state->drillInto(u"Hardware"_s);
    EXPECT_TRUE(nav.back());
    h.settleLayout();
    EXPECT_EQ(nav.currentId(), ScreenIds::analysisStockSummary);
    EXPECT_TRUE(state->tree().path().isEmpty());
    EXPECT_TRUE(nav.back());
    EXPECT_TRUE(h.settleUntil([&] { return nav.currentId() == ScreenIds::groupDetail; }));
  }
}

// The profit and loss page's state over a scripted cloud, from the app-wide range of FY 2024-25.
class ProfitLossPage : public AnalysisPages {
 protected:
  // The range is shared by the whole program, so it is set before each case and again afterwards.
  // A case may move it freely without changing what the following cases start from.
  ProfitLossPage() { AppDateRange::set(QDate(2024, 4, 1), QDate(2025, 3, 31)); }
  ~ProfitLossPage() override { AppDateRange::set(QDate(2024, 4, 1), QDate(2025, 3, 31)); }
  // Returns a state that has its services but is not yet opened, so a case can still adjust the
  // range, the reply or the company before the first load.
  std::unique_ptr<ProfitLossScreenState> make() {
    auto state = std::make_unique<ProfitLossScreenState>();
    state->setServices(services());
    return state;
  }
  int pnlCalls() const { return count("getProfitLossDetailed"); }
  int count(const char* name) const { return cloud.count(name); }
};

TEST_F(ProfitLossPage, ProfitLossScreenCasesFiguresBannersAndBooksYear) {
  {
    // An empty reply: all figures 0, the banner, "Net Profit" ₹0.00 in green, no chips.
    auto state = make();
    state->open();
    ASSERT_TRUE(settled(*state));
    EXPECT_EQ(cloud.calls, QStringList{u"getProfitLossDetailed"_s});
    // The first load takes the app-wide range, sent as yyyyMMdd, and makes a single call.
    EXPECT_EQ(cloud.params[0]["fromDate"], "20240401");
    EXPECT_EQ(cloud.params[0]["toDate"], "20250331");
    EXPECT_EQ(cloud.params[0]["companyGuid"], "co-1");
    EXPECT_TRUE(state->hasReply());
    // An answered request and a period with figures are two things: the empty reply sets the first
    // and not the second. A net result of exactly 0 counts as a profit.
    EXPECT_FALSE(state->hasData());
    EXPECT_EQ(state->netLabel(), u"Net Profit"_s);
    EXPECT_EQ(state->netAmount(), u"₹0.00"_s);
    EXPECT_TRUE(state->isProfit());
    EXPECT_FALSE(state->chipsShown());
    EXPECT_EQ(state->periodChip(), u"FY 2024-25"_s);
    EXPECT_EQ(state->periodText(), u"01-Apr-2024 — 31-Mar-2025"_s);
    EXPECT_EQ(state->fadeRun(), 1);
  }
  {
    // The sign of the net result goes into the label and the colour, and the amount is shown
    // without it: -2500 becomes "Net Loss" and ₹2,500.00.
    pnlReply = Json{{"net_profit", -2500}, {"sales", 1250000}};
    auto state = make();
    state->open();
    ASSERT_TRUE(settled(*state));
    EXPECT_EQ(state->netLabel(), u"Net Loss"_s);
    EXPECT_EQ(state->netAmount(), u"₹2,500.00"_s);
    EXPECT_TRUE(state->chipsShown());
    EXPECT_EQ(state->salesChip(), AmountFormatter::currencyShort(1250000));
    EXPECT_EQ(state->tone(u"loss"_s), state->tone(u"debit"_s));
  }
  {
    // Only closing stock: no data, the banner shows.
    pnlReply = Json{{"closing_stock", 900}};
    auto state = make();
    state->open();
    ASSERT_TRUE(settled(*state));
    EXPECT_FALSE(state->hasData());
  }
  // Books ending on 31 March 2023, in either form: the first load asks FY 2022-23; the app range stays.
  for (const char* ending : {"2023-03-31", "20230331"}) {
    company["ending_at"] = ending;
    // Set anew in each round, so that both forms of the date start from the same app range
    // whatever the round before has left. The range differs from the books' year, so the request
    // shows which of the two was used.
    AppDateRange::set(QDate(2024, 4, 1), QDate(2025, 3, 31));
    cloud.params.clear();
    auto state = make();
    state->open();
    ASSERT_TRUE(settled(*state));
    // The year is counted back from its last day: books ending on 31 March 2023 ask for 1 April
    // 2022 to 31 March 2023.
    EXPECT_EQ(cloud.params.back()["fromDate"], "20220401") << ending;
    EXPECT_EQ(cloud.params.back()["toDate"], "20230331") << ending;
    EXPECT_EQ(state->periodChip(), u"FY 2022-23"_s);
    // The page looks at an older year for itself; the other screens that follow the app range must
    // not be moved by it.
    EXPECT_EQ(AppDateRange::value(), (DateRange{QDate(2024, 4, 1), QDate(2025, 3, 31)}));
    // Looked at once: after another period a refresh keeps it.
    run(state->applyPeriod(QDate(2024, 4, 1), QDate(2024, 6, 30), u"Q1"_s));
    state->refresh();
    ASSERT_TRUE(settled(*state));
    EXPECT_EQ(cloud.params.back()["toDate"], "20240630");
    EXPECT_EQ(state->periodChip(), u"Q1"_s);
  }
  // Books that end after today, or an unreadable end: the app range with its year's label, even when partial.
  company["ending_at"] = "21000331";
  AppDateRange::set(QDate(2024, 4, 1), QDate(2024, 9, 30));
  auto state = make();
  state->open();
  ASSERT_TRUE(settled(*state));
  EXPECT_EQ(cloud.params.back()["toDate"], "20240930");
  EXPECT_EQ(state->periodChip(), u"FY 2024-25"_s);
}

TEST_F(ProfitLossPage, ProfitLossScreenCasesPeriodsFollowTheAppRange) {
  auto state = make();
  state->open();
  ASSERT_TRUE(settled(*state));
  ASSERT_EQ(pnlCalls(), 1);
  // The same period only relabels.
  run(state->applyPeriod(QDate(2024, 4, 1), QDate(2025, 3, 31), u"This financial year"_s));
  EXPECT_EQ(pnlCalls(), 1);
  EXPECT_EQ(state->periodChip(), u"This financial year"_s);
  // The picker's period: shared with the app and loaded once (the screen's own listener sees equal dates).
  picked.reset();
  auto s = services();
  // The picker must be offered the period on show. Its answer carries the dates as yyyyMMdd and a
  // label of its own, which becomes the chip's text in place of a name worked out from the dates.
  s->period = [](FinalDateSelection initial) -> std::optional<FinalDateSelection> {
    EXPECT_EQ(initial.fromYmd, u"20240401"_s);
    FinalDateSelection out;
    out.fromYmd = u"20240501"_s;
    out.toYmd = u"20240531"_s;
    out.label = u"May 2024"_s;
    return out;
  };
  state->setServices(s);
  state->pickPeriod();
  // Waits for the second call and for its end. The short wait that follows gives a possible third
  // call time to appear: the new period also moves the app range, which this state listens to, and
  // must not make it load twice.
  ASSERT_TRUE(QTest::qWaitFor([&] { return pnlCalls() == 2 && !state->loading(); }, 5000));
  QTest::qWait(20);
  EXPECT_EQ(pnlCalls(), 2);
  EXPECT_EQ(AppDateRange::value(), (DateRange{QDate(2024, 5, 1), QDate(2024, 5, 31)}));
  EXPECT_EQ(state->periodChip(), u"May 2024"_s);
  EXPECT_EQ(cloud.params.back()["fromDate"], "20240501");
  // A range set elsewhere: "Custom range" and one reload; setting the same again, nothing.
  AppDateRange::set(QDate(2023, 4, 1), QDate(2024, 3, 31));
  ASSERT_TRUE(QTest::qWaitFor([&] { return pnlCalls() == 3 && !state->loading(); }, 5000));
  EXPECT_EQ(state->periodChip(), u"Custom range"_s);
  EXPECT_EQ(cloud.params.back()["toDate"], "20240331");
  AppDateRange::set(QDate(2023, 4, 1), QDate(2024, 3, 31));
  QTest::qWait(20);
  EXPECT_EQ(pnlCalls(), 3);
  // A dismissed picker or one whose dates do not read changes nothing.
  s->period = [](FinalDateSelection) { return std::optional<FinalDateSelection>(); };
  state->setServices(s);
  state->pickPeriod();
  QTest::qWait(20);
  EXPECT_EQ(pnlCalls(), 3);
}

TEST_F(ProfitLossPage, ProfitLossScreenCasesFailureSampleRowDrillsAndLateReplies) {
  pnlReply = Json{{"sales", 1000}, {"net_profit", 400}};
  auto state = make();
  state->open();
  ASSERT_TRUE(settled(*state));
  // A failure: the notice in the friendly sentence, the last reply kept.
  failPnl = true;
  state->refresh();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !state->lastNotice().isEmpty(); }, 5000));
  EXPECT_TRUE(state->lastNotice().startsWith(u"Couldn’t load Profit & Loss. "_s)) << state->lastNotice().toStdString();
  EXPECT_FALSE(state->loading());
  EXPECT_EQ(state->netAmount(), u"₹400.00"_s);
  // The fade run counts the loads that brought new figures in; the failed one must not play the
  // statement's entry again.
  EXPECT_EQ(state->fadeRun(), 1) << "no fade after a failure";
  failPnl = false;

  // Drills: a group opens the group detail with the period as yyyyMMdd; the stock rows the stock summary.
  state->act(u"group:Direct Expenses"_s);
  ASSERT_EQ(screens.size(), 1u);
  EXPECT_EQ(screens[0].first, ScreenIds::groupDetail);
  EXPECT_EQ(screens[0].second.value(u"groupName"_s).toString(), u"Direct Expenses"_s);
  EXPECT_EQ(screens[0].second.value(u"fromDate"_s).toString(), u"20240401"_s);
  EXPECT_EQ(screens[0].second.value(u"toDate"_s).toString(), u"20250331"_s);
  EXPECT_EQ(screens[0].second.value(u"companyName"_s).toString(), u"Sahyadri Trading & Co."_s);
  state->act(u"stock"_s);
  ASSERT_EQ(screens.size(), 2u);
  EXPECT_EQ(screens[1].first, ScreenIds::analysisStockSummary);
  // The number picks the section's switch; switch 2 belongs to the first row of the debit side, as
  // the check on the built statement shows.
  state->act(u"toggle:2"_s);
  EXPECT_TRUE(state->expanded()[2]);
  EXPECT_TRUE(state->profitLoss().debit[0].expanded);

  // No company row: taps do nothing, and a sample company writes its row and reads again.
  screens.clear();
  bool written = false;
  auto none = services();
  // The row appears only after the sample script below has run, so the two scripts play one store
  // between them. `written` is declared before the state that uses it and so outlives it.
  none->companyRow = [&] { return written ? std::optional<Json>(company) : std::nullopt; };
  auto fresh = std::make_unique<ProfitLossScreenState>();
  none->sampleRow = [] { return std::optional<QString>(); };
  fresh->setServices(none);
  const int before = pnlCalls();
  fresh->open();
  ASSERT_TRUE(settled(*fresh));
  EXPECT_EQ(pnlCalls(), before);
  EXPECT_FALSE(fresh->hasReply());
  for (const char* action : {"stock", "group:Sales Accounts"}) fresh->act(QString::fromLatin1(action));
  EXPECT_TRUE(screens.empty());
  // Writing the row makes the next look at the company succeed. The refresh must look again by
  // itself after the write and then read the figures with one single call.
  none->sampleRow = [&] {
    written = true;
    return std::optional<QString>(u"Sample Traders"_s);
  };
  fresh->setServices(none);
  fresh->refresh();
  ASSERT_TRUE(QTest::qWaitFor([&] { return fresh->hasReply(); }, 5000));
  EXPECT_EQ(pnlCalls(), before + 1);

  // Overlapping loads: the newest request's reply alone is shown.
  cloud.gate.open = false;
  pnlReply = Json{{"net_profit", 111}};
  state->refresh();
  QTest::qWait(20);
  cloud.gate.open = true;
  pnlReply = Json{{"net_profit", 222}};
  state->refresh();
  ASSERT_TRUE(QTest::qWaitFor([&] { return state->netAmount() == u"₹222.00"_s; }, 5000));
  pnlReply = Json{{"net_profit", 111}};
  cloud.gate.release();
  QTest::qWait(50);
  EXPECT_EQ(state->netAmount(), u"₹222.00"_s);
}

// At large text on a phone the title wraps between words, never inside "A/c".
TEST_F(AnalysisViews, ProfitLossScreenCasesTitleKeepsAcWholeAtLargeText) {
  // This fixture draws pages and does not set the app range itself, so the case sets the year it
  // expects on the chip and in the request.
  AppDateRange::set(QDate(2024, 4, 1), QDate(2025, 3, 31));
  for (const QSize size : {QSize(360, 640), QSize(390, 844)}) {
    LookScope look(true, 1.3);
    QmlHarness h;
    QObject* root = load(h, ScreenIds::profitLoss, {}, size);
    ASSERT_TRUE(root);
    h.settleLayout();
    const QList<QQuickItem*> title = shown(h, u"pnlTitle"_s);
    ASSERT_EQ(title.size(), 1);
    // Guards the check that follows: a title that fits on one line cannot be broken badly, so the
    // case would pass without having tested anything.
    EXPECT_GT(title[0]->property("lineCount").toInt(), 1) << "the title fits on one line: nothing is tried at " << size.width();
    EXPECT_FALSE(text_fit::breaksInside(title[0], u"A/c"_s)) << size.width();
    EXPECT_FALSE(title[0]->property("truncated").toBool());
  }
}

TEST_F(AnalysisViews, ProfitLossScreenCasesWideAndNarrowDrawnWithDrills) {
  AppDateRange::set(QDate(2024, 4, 1), QDate(2025, 3, 31));
  // The figures are consistent with each other. Gross: 1250000.5 + 175000 + 5000 - 150000 - 800000
  // - 45000 = 435000.5. Net: 435000.5 + 8000 - 120000 = 323000.5. This lets both accounts balance;
  // the ledgers under each expense also add up to its total and carry a negative sign as debits.
  pnlReply = Json{{"sales", 1250000.5}, {"purchase", 800000}, {"opening_stock", 150000}, {"closing_stock", 175000},
                  {"direct_expenses_total", 45000}, {"direct_incomes_total", 5000}, {"gross_profit", 435000.5},
                  {"indirect_expenses_total", 120000}, {"indirect_incomes_total", 8000}, {"net_profit", 323000.5},
                  {"direct_expenses", Json::array({Json{{"ledger_name", "Freight Inward and other long carriage charges"}, {"closing_balance", -30000}},
                                                   Json{{"ledger_name", "Wages"}, {"closing_balance", -15000}}})},
                  {"indirect_expenses", Json::array({Json{{"ledger_name", "Rent"}, {"closing_balance", -120000}}})}};
  // 599 and 600 test just the border between the two forms and then go on to the next width. The
  // pictures and taps are done for the phone and the desktop size.
  for (int width : {599, 600, 390, 1280}) {
    const QSize size(width, width < 600 ? 844 : 800);
    QmlHarness h;
    QObject* root = load(h, ScreenIds::profitLoss, {}, size);
    ASSERT_TRUE(root);
    auto* state = qobject_cast<ProfitLossScreenState*>(root->property("screenState").value<QObject*>());
    ASSERT_TRUE(state && settled(*state));
    h.settle(700);  // the statement's fade-in
    h.settleLayout();
    const bool wide = width >= 600;
    EXPECT_EQ(shown(h, u"pnlTradingCard"_s).size(), wide ? 1 : 0) << width;
    EXPECT_EQ(shown(h, u"pnlSheet"_s).size(), wide ? 0 : 1) << width;
    EXPECT_EQ(texts(h, u"pnlPeriodChipText"_s), QStringList{u"FY 2024-25"_s});
    if (width == 599 || width == 600) continue;
    const QString at = wide ? u"desktop"_s : u"phone"_s;
    if (wide) {
      EXPECT_EQ(texts(h, u"pnlNetLabel"_s), QStringList{u"Net Profit"_s});
      EXPECT_EQ(texts(h, u"pnlFooterLabel"_s), (QStringList{u"Gross Profit"_s, u"Net Profit"_s}));
      // Open Direct Expenses by a tap on its row, then Closing Stock opens the stock summary.
      const auto rowNamed = [&](const QString& label) -> QQuickItem* {
        // The rows share one object name, so a row is found by its label. The search runs afresh
        // each time because expanding a section adds rows and moves the others; null means that no
        // such row is shown at present.
        for (QQuickItem* r : shown(h, u"pnlRow"_s))
          if (r->property("label").toString() == label) return r;
        return nullptr;
      };
      QQuickItem* de = rowNamed(u"Direct Expenses"_s);
      ASSERT_TRUE(de);
      QTest::mouseClick(h.window(), Qt::LeftButton, {}, de->mapToScene(QPointF(de->width() / 2, de->height() / 2)).toPoint());
      // A ledger's row under Direct Expenses appears only once the section is open, so finding
      // "Wages" proves that the tap worked.
      ASSERT_TRUE(h.settleUntil([&] { return rowNamed(u"Wages"_s) != nullptr; }));
      shots(h, u"pnl_cards_"_s + at);
      QQuickItem* closing = rowNamed(u"Closing Stock"_s);
      ASSERT_TRUE(closing);
      // Emptied first, so that the entry waited for can only come from this tap.
      screens.clear();
      QTest::mouseClick(h.window(), Qt::LeftButton, {}, closing->mapToScene(QPointF(closing->width() / 2, closing->height() / 2)).toPoint());
      ASSERT_TRUE(h.settleUntil([&] { return !screens.empty(); }));
      EXPECT_EQ(screens.back().first, ScreenIds::analysisStockSummary);
    } else {
      EXPECT_EQ(texts(h, u"pnlTieLine"_s, "sentence"), QStringList{u"Both accounts balance."_s});
      shots(h, u"pnl_sheet_"_s + at);
    }
  }
  // Both banners: the empty period and a loss.
  pnlReply = Json{{"net_profit", -2500}};
  for (QSize size : {QSize(390, 844), QSize(1280, 800)}) {
    QmlHarness h;
    QObject* root = load(h, ScreenIds::profitLoss, {}, size);
    ASSERT_TRUE(root);
    auto* state = qobject_cast<ProfitLossScreenState*>(root->property("screenState").value<QObject*>());
    ASSERT_TRUE(state && settled(*state));
    h.settle(700);
    h.settleLayout();
    EXPECT_EQ(shown(h, u"pnlEmptyBanner"_s).size(), 0u);
    shots(h, u"pnl_loss_"_s + (size.width() > 600 ? u"desktop"_s : u"phone"_s));
  }
  pnlReply = Json::object();
  QmlHarness h;
  QObject* root = load(h, ScreenIds::profitLoss, {}, QSize(1280, 800));
  ASSERT_TRUE(root);
  auto* state = qobject_cast<ProfitLossScreenState*>(root->property("screenState").value<QObject*>());
  ASSERT_TRUE(state && settled(*state));
  h.settle(700);
  h.settleLayout();
  EXPECT_EQ(shown(h, u"pnlEmptyBanner"_s).size(), 1u);
  shots(h, u"pnl_empty_desktop"_s);
}

// One row of the voucher list. Number, party and narration may be empty, which the drawn list
// shows as dashes for the first two. The texts are copied into the row, so callers may pass
// pointers to short-lived strings.
Json voucherRow(const char* guid, const char* number, const char* party, double amount, const char* date = "20240405",
                const char* narration = "") {
  return Json{{"voucher_guid", guid}, {"voucher_number", number}, {"party_names", party}, {"amount", amount}, {"date", date},
              {"narration", narration}};
}

TEST(VoucherListCases, FilterSearchBoundsAndTexts) {
  namespace vl = voucher_list;
  const std::vector<vl::Voucher> rows = vl::vouchersOf(
      {voucherRow("a", "S-15", "Kaveri Traders", 1000), voucherRow("b", "S-2", "Mehta Stores", 2500),
       voucherRow("c", "K-7", "Kaveri Traders", 1000.5), voucherRow("d", "S-25", "Kapoor & Sons", 999.99),
       voucherRow("e", "KA-1", "Nimbus Agencies", 400)});
  // Turns the row positions that the filter returns into voucher numbers, so that the expected
  // lists can be read.
  const auto numbers = [&](const std::vector<int>& ids) {
    QStringList out;
    for (int i : ids) out << rows[size_t(i)].number;
    return out;
  };
  // One character matches numbers only; two letters rank parties too, their rows in server order.
  EXPECT_EQ(numbers(vl::filtered(rows, u"5"_s, {}, {})), (QStringList{u"S-15"_s, u"S-25"_s}));
  EXPECT_EQ(numbers(vl::filtered(rows, u"k"_s, {}, {})), (QStringList{u"K-7"_s, u"KA-1"_s}));
  const QStringList ka = numbers(vl::filtered(rows, u"ka"_s, {}, {}));
  // At least four and not exactly four, as the ranking of party names may let in looser matches;
  // the checks below fix only the order that matters.
  ASSERT_GE(ka.size(), 4);
  EXPECT_EQ(ka.mid(0, 1), QStringList{u"KA-1"_s}) << "the number hit first";
  EXPECT_EQ(ka.count(u"KA-1"_s), 1) << "a row matching both appears once";
  EXPECT_TRUE(ka.contains(u"S-15"_s) && ka.contains(u"K-7"_s) && ka.contains(u"S-25"_s));
  EXPECT_LT(ka.indexOf(u"S-15"_s), ka.indexOf(u"K-7"_s)) << "one name's rows in server order";
  EXPECT_EQ(ka.indexOf(u"K-7"_s), ka.indexOf(u"S-15"_s) + 1) << "one name's rows together";
  EXPECT_EQ(numbers(vl::filtered(rows, u"mehta"_s, {}, {})), QStringList{u"S-2"_s});
  // Bounds are inclusive and not checked against each other.
  EXPECT_EQ(numbers(vl::filtered(rows, {}, 1000.0, 1000.0)), QStringList{u"S-15"_s});
  EXPECT_TRUE(vl::filtered(rows, {}, 2000.0, 1000.0).empty());
  // Search and bound work together: S-25 matches the text but has 999.99, one paisa too little.
  EXPECT_EQ(numbers(vl::filtered(rows, u"S-"_s, 1000.0, {})), (QStringList{u"S-15"_s, u"S-2"_s}));
  EXPECT_EQ(vl::parseBound(u" 1,500 "_s), 1500.0);
  EXPECT_EQ(vl::parseBound(u"abc"_s), std::nullopt);
  EXPECT_EQ(vl::parseBound(u""_s), std::nullopt);
  // The bound is shown in whole rupees, so 1500.75 reads 1501 and the text is not a faithful copy
  // of the value behind it.
  EXPECT_EQ(vl::boundText(1500.75), u"1501"_s);
  EXPECT_EQ(vl::boundText(std::nullopt), QString());
  EXPECT_EQ(vl::formatAmount(-250), u"₹-250.00"_s);
  EXPECT_EQ(vl::formatAmount(0), u"₹0.00"_s);
  EXPECT_EQ(vl::formatAmount(1234567.5), u"₹12,34,567.50"_s);
  EXPECT_EQ(vl::formatDate(u"20240405"_s), u"05-Apr-2024"_s);
  EXPECT_EQ(vl::formatDate(u" soon "_s), u"soon"_s);
  // The number column: "No." at least 48, a long number at most 150; the longest by characters.
  const auto perChar = [](const QString& t) { return 8.0 * t.size(); };
  EXPECT_EQ(vl::noColumnWidth(vl::vouchersOf({voucherRow("a", "1", "", 1)}), perChar), 48.0);
  EXPECT_EQ(vl::noColumnWidth(vl::vouchersOf({voucherRow("a", "SALES/2024-25/000123456", "", 1)}), perChar), 150.0);
  // Both numbers have six characters, which measure 6 x 8 = 48; the expected 62 leaves 14 beside
  // the text. The short "1" is lifted to the lower limit of 48, and the 23 characters above would
  // need far more than the upper limit of 150.
  EXPECT_EQ(vl::noColumnWidth(vl::vouchersOf({voucherRow("a", "S-1234", "", 1), voucherRow("b", "WWWWWW", "", 1)}), perChar), 62.0);
}

TEST(VoucherListCases, PooledReadAndPartyIndexGiveThePlainAnswers) {
  namespace vl = voucher_list;
  // Random lists against the plain read and the plain filter: the pieces read on pooled threads, the
  // party index and the prepared names may change the speed only.
  std::mt19937 random(20241230);
  // The names hold the awkward cases on purpose: an empty party, the same party with spaces around
  // it, names with a common beginning and one with dots between its letters.
  const QStringList parties{u"Kaveri Traders"_s, u"Kapoor & Sons"_s, u"Mehta Stores"_s, u"Nimbus Agencies"_s, u""_s,
                            u"  Kaveri Traders "_s, u"Mahalaxmi Agro"_s, u"Manoj Kumar"_s, u"K.A. Enterprises"_s};
  const QStringList searches{u"ka"_s, u"Ma"_s, u"m"_s, u"Kaveri"_s, u"S-1"_s, u"zz"_s, u"  "_s, u"kap sons"_s, u"INV/3"_s};
  for (const int n : {0, 7, 1999, 2000, 4321}) {
    SCOPED_TRACE(n);
    QList<Json> rows;
    for (int i = 0; i < n; ++i) {
      const std::string number = (random() % 3 ? "S-" : "INV/") + std::to_string(random() % 5000);
      const QString party = parties[int(random() % parties.size())];
      // The temporary strings live until the end of the whole statement, and the row has copied
      // them by then. Amounts are whole quarters, which a double holds exactly, so comparing them
      // for equality is sound.
      rows.append(voucherRow(("g" + std::to_string(i)).c_str(), number.c_str(), party.toUtf8().constData(),
                             double(random() % 100000) / 4, random() % 2 ? "20240405" : "20250110"));
    }
    // The plain read is the measure for everything that follows: first each row is compared with
    // it, then each search.
    const std::vector<vl::Voucher> plain = vl::vouchersOf(rows);
    vl::LoadedVouchers pooled = testing_support::run(vl::vouchersOnWorkers(rows));
    ASSERT_EQ(pooled.vouchers.size(), plain.size());
    for (size_t i = 0; i < plain.size(); ++i) {
      ASSERT_EQ(pooled.vouchers[i].row, plain[i].row) << i;
      ASSERT_EQ(pooled.vouchers[i].guid, plain[i].guid) << i;
      ASSERT_EQ(pooled.vouchers[i].amount, plain[i].amount) << i;
    }
    pooled.parties.preparation = testing_support::run(vl::preparedNames(pooled.parties.names));
    // A copy of the index without the prepared names. The same searches run over both, so the
    // preparation is shown to change nothing in the result, and removing it from the copy leaves
    // the first index whole.
    vl::PartyIndex unprepared = pooled.parties;
    unprepared.preparation = nullptr;
    for (const QString& search : searches)
      for (const auto& [low, high] : std::vector<std::pair<std::optional<double>, std::optional<double>>>{{{}, {}}, {5000.0, 20000.0}}) {
        SCOPED_TRACE(search.toStdString());
        // The positions are compared as they come, so the order of the hits must agree as well and
        // not just their set.
        const std::vector<int> want = vl::filtered(plain, search, low, high);
        EXPECT_EQ(vl::filtered(pooled.vouchers, search, low, high, &pooled.parties), want);
        EXPECT_EQ(vl::filtered(pooled.vouchers, search, low, high, &unprepared), want);
      }
  }
}

class VoucherListPage : public AnalysisPages {
 protected:
  VoucherListPage() { AppDateRange::set(QDate(2024, 4, 1), QDate(2025, 3, 31)); }
  ~VoucherListPage() override { AppDateRange::set(QDate(2024, 4, 1), QDate(2025, 3, 31)); }
  // Opens the list at once, so the load is already under way when the state is returned. Replies,
  // failure switches and the app range therefore have to be set before the call.
  std::unique_ptr<VoucherListScreenState> make(const char* kind = "Sales") {
    auto state = std::make_unique<VoucherListScreenState>();
    state->setServices(services());
    state->open({{u"voucherKind"_s, voucherListKindMap(QString::fromLatin1(kind))}});
    return state;
  }
};

TEST_F(VoucherListPage, VoucherListCasesLoadSummaryRangeAndVoucherView) {
  voucherRows = Json::array({voucherRow("g1", "S-1", "Kaveri Traders", 1500.75, "20240405", "Diwali order")});
  auto state = make();
  ASSERT_TRUE(settled(*state));
  EXPECT_EQ(cloud.calls, QStringList{u"getVouchersOfType"_s});
  EXPECT_EQ(cloud.params[0]["voucherType"], "Sales");
  // The side is sent along with the type: for sales the party stands on the debit side.
  EXPECT_EQ(cloud.params[0]["partySide"], "D");
  EXPECT_EQ(cloud.params[0]["fromDate"], "20240401");
  EXPECT_EQ(cloud.params[0]["toDate"], "20250331");
  EXPECT_EQ(state->title(), u"Sales Vouchers"_s);
  EXPECT_EQ(state->pill(), u"1 Vouchers"_s);
  EXPECT_EQ(state->totalCaption(), u"Total Sales"_s);
  EXPECT_EQ(state->totalText(), u"₹1,500.75"_s);
  EXPECT_EQ(state->dateChip(), u"01-Apr-2024  →  31-Mar-2025"_s);
  EXPECT_TRUE(state->exportShown());
  state->setSearch(u"S-1"_s);
  // Any search switches the pill and the caption to their filtered form, even when it leaves out
  // no row.
  EXPECT_EQ(state->pill(), u"1 of 1"_s);
  EXPECT_EQ(state->totalCaption(), u"Total Sales (filtered)"_s);
  state->setSearch(u"zz"_s);
  EXPECT_TRUE(state->listEmpty());
  EXPECT_EQ(state->emptyText(), u"No vouchers match your search/filters"_s);
  state->clearSearch();
  // The upper bound cannot be read and counts as not set; the lower one is still taken, and its
  // comma is ignored.
  state->applyFilter(u"1,500.75"_s, u"x"_s);
  EXPECT_EQ(state->low(), 1500.75);
  EXPECT_EQ(state->high(), std::nullopt);
  EXPECT_EQ(state->lowText(), u"1501"_s);
  // Applying the rounded text as it stands makes the bound 1501, which is above the voucher's
  // 1500.75, so the list becomes empty.
  state->applyFilter(state->lowText(), {});
  EXPECT_TRUE(state->listEmpty()) << "applying 1501 unchanged sets 1501";
  state->clearFilter();
  EXPECT_FALSE(state->filterSet());

  // A voucher view, then a range change: it is not presented.
  state->showDetails(0);
  ASSERT_EQ(opened, QStringList{u"g1"_s});
  EXPECT_TRUE(presentChecks.back()());
  // A range picked here moves the app range; every screen following it reloads, the same range nothing.
  auto other = make("Payment");
  ASSERT_TRUE(settled(*other));
  const int before = cloud.count("getVouchersOfType");
  picked = std::pair{QDateTime(QDate(2024, 5, 1), QTime(0, 0)), QDateTime(QDate(2024, 5, 31), QTime(0, 0))};
  state->pickDateRange();
  ASSERT_TRUE(QTest::qWaitFor([&] { return cloud.count("getVouchersOfType") == before + 2; }, 5000));
  ASSERT_TRUE(settled(*state) && settled(*other));
  EXPECT_EQ(AppDateRange::value(), (DateRange{QDate(2024, 5, 1), QDate(2024, 5, 31)}));
  EXPECT_EQ(cloud.params.back()["fromDate"], "20240501");
  EXPECT_EQ(state->fromDate(), u"20240501"_s);
  EXPECT_EQ(other->toDate(), u"20240531"_s);
  EXPECT_FALSE(presentChecks.back()()) << "a voucher view is not shown after a range change";
  picked = std::pair{QDateTime(QDate(2024, 5, 1), QTime(0, 0)), QDateTime(QDate(2024, 5, 31), QTime(0, 0))};
  // The same range again: neither list may reload, so the count stays where it was.
  state->pickDateRange();
  QTest::qWait(30);
  EXPECT_EQ(cloud.count("getVouchersOfType"), before + 2);
  // No company: nothing read, "No Company Selected".
  auto none = services();
  none->companyRow = [] { return std::optional<Json>(); };
  VoucherListScreenState empty;
  empty.setServices(none);
  // The kind can come as a plain name too, not only as the map used by `make`, and the empty text
  // is built from it.
  empty.open({{u"voucherKind"_s, u"Receipt"_s}});
  ASSERT_TRUE(settled(empty));
  EXPECT_EQ(empty.companyName(), u"No Company Selected"_s);
  EXPECT_EQ(empty.emptyText(), u"No Receipt Vouchers Found"_s);
  // There is no row 0 to show. The call must do nothing, so the one voucher opened before remains
  // the only one.
  empty.showDetails(0);
  EXPECT_EQ(opened.size(), 1);
}

TEST_F(VoucherListPage, VoucherListCasesFailureRetryLateReplyAndExport) {
  failVouchers = true;
  auto state = make();
  ASSERT_TRUE(settled(*state));
  EXPECT_EQ(state->status(), ScreenState::Status::Failed);
  EXPECT_TRUE(state->errorText().contains(u"load these vouchers"_s)) << state->errorText().toStdString();
  failVouchers = false;
  voucherRows = Json::array({voucherRow("g1", "S-1", "Kaveri Traders", 100), voucherRow("g2", "S-2", "Mehta", 250)});
  state->retry();
  ASSERT_TRUE(settled(*state));
  EXPECT_EQ(state->status(), ScreenState::Status::Loaded);
  EXPECT_EQ(state->pill(), u"2 Vouchers"_s);

  // A cancelled export is silent; a saved one says where; a failure says why.
  auto s = services();
  std::optional<QString> answer;
  QByteArray saved;
  QString savedName, savedTitle;
  // The script keeps what it was given before it returns `answer`. An export that is then
  // cancelled can still be checked for its bytes, name and title.
  s->save = [&](QByteArray bytes, QString name, QString title) {
    saved = bytes;
    savedName = name;
    savedTitle = title;
    return answer;
  };
  state->setServices(s);
  state->setSearch(u"S-2"_s);
  run(state->exportFlow(u"xlsx"_s));
  EXPECT_EQ(state->lastNotice(), QString());
  EXPECT_TRUE(savedName.startsWith(u"Sales_Vouchers_"_s) && savedName.endsWith(u".xlsx"_s)) << savedName.toStdString();
  EXPECT_EQ(savedTitle, u"Export Sales Vouchers as Excel"_s);
  // Reading the bytes back as a workbook shows that a whole file was built and not merely
  // something with the right name.
  const xlsx_read::Book book = xlsx_read::read(saved);
  ASSERT_EQ(book.error, QString());
  // The path is just the script's answer and nothing is written there; the notice has to repeat it
  // as returned.
  answer = u"/tmp/out.pdf"_s;
  run(state->exportFlow(u"pdf"_s));
  EXPECT_EQ(state->lastNotice(), u"Saved to /tmp/out.pdf"_s);
  EXPECT_TRUE(saved.startsWith("%PDF"));
  EXPECT_EQ(savedTitle, u"Export Sales Vouchers as PDF"_s);
  // The error is thrown while saving, after the file was built. The notice must name the action
  // that failed.
  s->save = [](QByteArray, QString, QString) -> std::optional<QString> { throw ExportStateError(u"disk full"_s); };
  state->setServices(s);
  run(state->exportFlow(u"xlsx"_s));
  EXPECT_TRUE(state->lastNotice().contains(u"export this list"_s)) << state->lastNotice().toStdString();

  // A late reply of an older load is dropped.
  state->setServices(services());
  cloud.gate.open = false;
  voucherRows = Json::array({voucherRow("o", "OLD", "", 1)});
  state->refresh();
  QTest::qWait(20);
  cloud.gate.open = true;
  voucherRows = Json::array({voucherRow("n", "NEW", "", 2)});
  state->refresh();
  ASSERT_TRUE(QTest::qWaitFor([&] { return state->loaded().size() == 1 && state->loaded()[0].number == u"NEW"_s; }, 5000));
  cloud.gate.release();
  QTest::qWait(50);
  EXPECT_EQ(state->loaded()[0].number, u"NEW"_s);
}

TEST_F(VoucherListPage, VoucherListCasesALongListShowsItsFirstRowsWithTheWholeListsFigures) {
  namespace vl = voucher_list;
  // Long enough to be read in pieces; the longest number in the middle, after others as long in bytes but not
  // in characters; amounts in paise whose sum depends on its order.
  std::mt19937 random(20270103);
  // The same rows are kept twice: as one array for the scripted reply and as a list for the plain
  // read that the page is compared with.
  QList<Json> plainRows;
  Json rows = Json::array();
  for (int i = 0; i < 4321; ++i) {
    std::string number = "S-" + std::to_string(random() % 50000);
    if (i == 1500) number = "ÅÅÅÅÅ-1";  // 12 bytes, 7 characters: no longer than "S-12345"
    // Eight characters, one more than the longest of the ordinary numbers, so this row in the
    // middle of the list sets the width of the column.
    if (i == 3001) number = "INV/WWWW";
    if (i == 3002) number = "INV/iiii";  // as long, narrower: the first one counts
    const Json row = voucherRow(("g" + std::to_string(i)).c_str(), number.c_str(), i % 7 ? "Kaveri Traders" : "Mehta Stores",
                                double(random() % 10000000) / 100 + 0.01, i < 2000 ? "20240405" : "20250110");
    rows.push_back(row);
    plainRows.append(row);
  }
  const std::vector<vl::Voucher> plain = vl::vouchersOf(plainRows);
  // Added up in the order of the list. Sums of doubles depend on that order in their last digits,
  // so the page has to add the same way to show the same total.
  double total = 0;
  for (const vl::Voucher& v : plain) total += v.amount;
  voucherRows = rows;
  for (const QString& search : {QString(), u"Meh"_s}) {
    SCOPED_TRACE(search.toStdString());
    auto state = std::make_unique<VoucherListScreenState>();
    state->setServices(services());
    // What the first frame shows, as the list is first shown.
    struct Seen {
      QString pill, total;
      double width = 0;
      int rows = 0;
    };
    std::optional<Seen> first;
    // Connected before `open`, so the first showing cannot be missed. Later signals are ignored
    // once `first` is filled, which keeps the figures of the first showing even though more rows
    // follow.
    QObject::connect(state.get(), &VoucherListScreenState::listChanged, state.get(), [&] {
      if (!first && state->status() == ScreenState::Status::Loaded)
        first = Seen{state->pill(), state->totalText(), state->noColWidth(), state->rowModel().count()};
    });
    // A search kept from before the read: the list is shown through it, every row read first.
    if (!search.isEmpty()) state->setSearch(search);
    state->open({{u"voucherKind"_s, voucherListKindMap(u"Sales"_s)}});
    ASSERT_TRUE(settled(*state));
    ASSERT_TRUE(first);
    if (search.isEmpty()) {
      EXPECT_EQ(first->pill, u"4321 Vouchers"_s);
      EXPECT_EQ(first->total, vl::formatAmount(total));
      EXPECT_EQ(first->width, vl::noColumnWidth(plain, &vl::numberTextWidth));
      // How many rows come first is left open; it is enough that there is something to see while
      // the figures already cover all 4321.
      EXPECT_GE(first->rows, 1);
    }
    // Then the whole list, row for row, and a search over all of it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !state->filling(); }, 10000));
    const std::vector<int> want = vl::filtered(plain, search, {}, {});
    EXPECT_EQ(state->shownIndices(), want);
    ASSERT_EQ(state->rowModel().count(), int(want.size()));
    // The search returns positions in the list read from the server, so each shown row is compared
    // with the plain row at that position.
    for (size_t i = 0; i < want.size(); ++i) ASSERT_EQ(state->rowModel().rows()[i], plain[size_t(want[i])].row) << i;
    EXPECT_EQ(state->loaded().size(), plain.size());
    EXPECT_EQ(state->totalText(), first->total) << "the figures the first rows showed";
    EXPECT_EQ(state->noColWidth(), vl::noColumnWidth(plain, &vl::numberTextWidth));
    // A search typed while the rest is read waits for it.
    state->refresh();
    ASSERT_TRUE(settled(*state));
    state->setSearch(u"INV/"_s);
    // Only rows 3001 and 3002 have such a number, and both lie far down the list. Finding them
    // right after the search is set, without a wait in between, shows that the search does not run
    // over the first rows alone.
    EXPECT_EQ(state->shownIndices(), (std::vector<int>{3001, 3002}));
    EXPECT_FALSE(state->filling());
    state->clearSearch();
    EXPECT_EQ(state->rowModel().count(), 4321);
  }
}

TEST_F(AnalysisViews, VoucherListCasesDrawnWideAndAsCardsWithTheFilter) {
  AppDateRange::set(QDate(2024, 4, 1), QDate(2025, 3, 31));
  // The second row has no party and the third no number and a negative amount, so the pictures
  // show the dashes and the minus sign along with a long name.
  voucherRows = Json::array({voucherRow("g1", "SAL/24-25/0001", "Kaveri Traders Private Limited of Mysuru", 125000.5, "20240405", "Diwali order"),
                             voucherRow("g2", "SAL/24-25/0002", "", 2500, "20240406"),
                             voucherRow("g3", "", "Mehta Stores", -250, "20240407")});
  for (QSize size : {QSize(390, 844), QSize(1280, 800)}) {
    const bool wide = size.width() >= 600;
    const QString at = wide ? u"desktop"_s : u"phone"_s;
    QmlHarness h;
    QObject* root = load(h, ScreenIds::voucherList, {{u"voucherKind"_s, voucherListKindMap(u"Sales"_s)}}, size);
    ASSERT_TRUE(root);
    auto* state = qobject_cast<VoucherListScreenState*>(root->property("screenState").value<QObject*>());
    ASSERT_TRUE(state && settled(*state));
    h.settleLayout();
    EXPECT_EQ(texts(h, u"voucherPillText"_s), QStringList{u"3 Vouchers"_s});
    EXPECT_EQ(texts(h, wide ? u"voucherRowNumber"_s : u"voucherCardNumber"_s),
              (QStringList{u"SAL/24-25/0001"_s, u"SAL/24-25/0002"_s, u"–"_s}));
    // The first party is left out of the comparison; the empty one is shown as a long dash, while
    // an empty number gets a shorter one.
    EXPECT_EQ(texts(h, wide ? u"voucherRowParty"_s : u"voucherCardParty"_s).mid(1), (QStringList{u"—"_s, u"Mehta Stores"_s}));
    EXPECT_EQ(texts(h, wide ? u"voucherRowAmount"_s : u"voucherCardAmount"_s).last(), u"₹-250.00"_s);
    EXPECT_GE(state->noColWidth(), 48.0);
    EXPECT_LE(state->noColWidth(), 150.0);
    shots(h, u"vouchers_"_s + at);
    // A tap on a row opens its voucher.
    opened.clear();
    // On the desktop the tap goes to the amount cell, away from the number, so the whole row must
    // react. On the phone it goes to the middle of the card.
    QQuickItem* first = shown(h, wide ? u"voucherRowAmount"_s : u"voucherCard"_s).front();
    QTest::mouseClick(h.window(), Qt::LeftButton, {}, first->mapToScene(QPointF(first->width() / 2, first->height() / 2)).toPoint());
    ASSERT_TRUE(h.settleUntil([&] { return !opened.isEmpty(); }));
    EXPECT_EQ(opened, QStringList{u"g1"_s});
    // The amount filter sheet, then applied; then the empty view.
    QObject* sheet = root->findChild<QObject*>(u"voucherFilterSheet"_s);
    ASSERT_TRUE(sheet);
    // Applied before the sheet opens, so the sheet has to fill its field from the state. The text
    // typed as 1,000 comes back as 1000, without the comma.
    state->applyFilter(u"1,000"_s, {});
    QMetaObject::invokeMethod(sheet, "open");
    h.settle(400);
    ASSERT_TRUE(h.settleUntil([&] { return texts(h, u"voucherFilterTitle"_s) == QStringList{u"Filter by amount"_s}; }));
    EXPECT_EQ(texts(h, u"voucherFilterMin"_s), QStringList{u"1000"_s});
    shots(h, u"vouchers_filter_"_s + at);
    QMetaObject::invokeMethod(sheet, "close");
    h.settle(400);
    // The amount filter is still set at this point; the empty text is the one for a search or
    // filter and not the one for a period without vouchers.
    state->setSearch(u"nobody here"_s);
    h.settleLayout();
    EXPECT_EQ(texts(h, u"voucherEmptyText"_s), QStringList{u"No vouchers match your search/filters"_s});
    shots(h, u"vouchers_empty_"_s + at);
  }
  // Set before the page is loaded, so the very first read fails and the error card is drawn on a
  // page that has had no rows yet.
  failVouchers = true;
  QmlHarness h;
  QObject* root = load(h, ScreenIds::voucherList, {{u"voucherKind"_s, u"Payment"_s}}, QSize(390, 844));
  ASSERT_TRUE(root);
  auto* state = qobject_cast<VoucherListScreenState*>(root->property("screenState").value<QObject*>());
  ASSERT_TRUE(state && settled(*state));
  h.settleLayout();
  EXPECT_EQ(state->status(), ScreenState::Status::Failed);
  shots(h, u"vouchers_error_phone"_s);
}

}  // namespace analysis_screens_test

#include "analysis_screens_test.moc"
