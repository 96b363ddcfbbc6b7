// The outstanding screen: its cards' decisions as tables (bill dates, the figure, orders, early payers, top
// vendors, the ageing tie, see-more, avatars, the export table and file name, the start after a new end),
// its loads over a scripted route (payables and receivables, failures of each read, a later load that
// overtakes an earlier one, the as-on picker, the app-wide range), and the page drawn with pictures.
#include "app_state/app_date_range.h"
#include "core/errors.h"
#include "kits/base/app_brightness.h"
#include "kits/base/font_scale_notifier.h"
#include "kits/base/navigator.h"
#include "kits/base/screen_registry.h"
#include "screens/mobile/mobile_screen_ids.h"
#include "screens/mobile/export_screens.h"
#include "screens/mobile/mobile_screens.h"
#include "screens/mobile/outstanding_detail_screen.h"
#include "tests/support/routed_view.h"
#include "tests/phone_details/metric_fixtures.h"
#include "tests/support/qml_harness.h"
#include "tests/support/test_support.h"
#include "tests/support/text_contrast.h"

#include <QDir>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>

namespace outstanding_detail_test {

using namespace testing_support;
using metric_fixtures::ScriptedRoute;
namespace od = outstanding_detail;

// The directory macro has to expand to a string literal, since it is joined to the file name at
// compile time.
const QUrl kHost = QUrl::fromLocalFile(QStringLiteral(VELMORA_PHONE_DETAILS_TEST_DIR "/PageHost.qml"));

// Wraps a value as shared, read-only JSON, the form in which a row's exact amount and the tie's
// bridge figures are handed over.
AnalyticsSent sent(const Json& v) { return std::make_shared<const Json>(v); }

// Builds a row with the amount in two forms: the double used for sorting and a two-decimal text,
// so 1200.5 also becomes "1200.50". Without an amount, exactAmount keeps its default, and the row
// stands for one whose figure was not sent.
AnalyticsRow row(const QString& name, std::optional<double> amount, std::optional<QString> oldest = std::nullopt) {
  AnalyticsRow r;
  r.name = name;
  r.amount = amount;
  if (amount) r.exactAmount = sent(QString::number(*amount, 'f', 2).toStdString());
  r.oldestBillDate = oldest;
  return r;
}

// ---- the cards' decisions -------------------------------------------------------------------------------

TEST(OutstandingCards, BillDatesAndFigures) {
  const QDate day(2024, 4, 15);
  // Compact, dashed, padded and timestamped texts must give the same day; for the last one the
  // time part is ignored.
  for (const char* t : {"20240415", "2024-04-15", " 2024-04-15 ", "2024-04-15T10:30:00Z"})
    EXPECT_EQ(od::parseTallyDate(QString::fromLatin1(t)), day) << t;
  // An absent, empty or blank text gives no date, and neither does a day-first one. "20241332" has
  // the right length but names month 13 and day 32, so the shape alone is not enough.
  for (const std::optional<QString>& t : {std::optional<QString>(), std::optional<QString>(u""_qs), std::optional<QString>(u"   "_qs),
                                          std::optional<QString>(u"15/04/2024"_qs), std::optional<QString>(u"20241332"_qs)})
    EXPECT_FALSE(od::parseTallyDate(t)) << t.value_or(u"none"_qs).toStdString();

  struct Case {
    std::optional<double> total;
    QString value, unit;
    bool missing;
  };
  // -125000 is -1.25 times 100,000, shown as "-1.25" with the unit "L", so the sign must survive
  // the scaling. Zero is a real figure and prints without decimals, 0.4 keeps two, and only a
  // missing total gives "NA" with the missing flag.
  for (const Case& c : {Case{-125000, u"-1.25"_qs, u"L"_qs, false}, Case{0, u"0"_qs, u""_qs, false},
                        Case{0.4, u"0.40"_qs, u""_qs, false}, Case{std::nullopt, u"NA"_qs, u""_qs, true}}) {
    const od::Figure f = od::figureOf(c.total);
    // The -1 only labels a failure for the case without a total; it is not an expected figure.
    EXPECT_EQ(f.value, c.value) << c.total.value_or(-1);
    EXPECT_EQ(f.unit, c.unit);
    EXPECT_EQ(f.missing, c.missing);
  }
}

TEST(OutstandingCards, PartyOrdersEarlyPayersAndTopVendors) {
  // "No amount" carries the earliest date of the four, so it would head the oldest-first list if
  // it were not dropped. The two dated parties use different date formats on purpose: the order
  // has to hold across both.
  const std::vector<AnalyticsRow> rows{row(u"Later"_qs, 10, u"20240601"_qs), row(u"Undated"_qs, 50), row(u"No amount"_qs, std::nullopt, u"20230101"_qs),
                                       row(u"Earlier"_qs, 30, u"2024-01-05"_qs)};
  const std::vector<od::PaymentDueParty> parties = od::partiesOf(rows);
  // An assertion that stops the test, because the lines below index the list up to 2.
  ASSERT_EQ(parties.size(), 3u) << "a row without an amount makes no party";
  const auto oldest = od::oldestFirst(parties);
  EXPECT_EQ(oldest[0].name, u"Earlier"_qs);
  EXPECT_EQ(oldest[1].name, u"Later"_qs);
  EXPECT_EQ(oldest[2].name, u"Undated"_qs) << "an undated party comes after every dated one";
  // Having no date does not matter here: 50 beats 30 and 10.
  EXPECT_EQ(od::largestFirst(parties)[0].name, u"Undated"_qs);

  std::vector<AnalyticsRow> habits;
  // Appends to the captured vector, so the order of the calls below is the input order of the
  // sort.
  const auto habit = [&](const char* name, double days, std::optional<double> amount, const char* source, const char* id) {
    AnalyticsRow r = row(QString::fromLatin1(name), amount);
    r.habitDays = days;
    r.habitSource = QString::fromLatin1(source);
    r.id = QString::fromLatin1(id);
    habits.push_back(r);
  };
  // The expected order is Fast (5 days), then the three at 12 days, larger amount first. Peer (3
  // days) and No amount (2 days) would lead the list on days alone; they are left out because a
  // peer median is not the party's own habit and a missing amount cannot be ranked. Slow, at 40
  // days, would come fifth.
  habit("Slow", 40, 100, "own_bills", "g1");
  habit("Twelve small", 12, 100, "own_receipts", "g2");
  habit("Twelve big", 12, 900, "own", "g3");
  habit("Peer", 3, 500, "peer_median", "g4");
  habit("No amount", 2, std::nullopt, "own", "g5");
  habit("Twelve big twin", 12, 900, "own", "g0");
  habit("Fast", 5, 10, "own", "g6");
  const auto fastest = od::fastestPaying(habits);
  ASSERT_EQ(fastest.size(), 4u);
  EXPECT_EQ(fastest[0].name, u"Fast"_qs);
  // The twin was added after "Twelve big", so a sort that merely kept input order would fail here;
  // "g0" before "g3" decides it and keeps the list the same from load to load.
  EXPECT_EQ(fastest[1].name, u"Twelve big twin"_qs) << "equal days and amounts by ledger GUID";
  EXPECT_EQ(fastest[2].name, u"Twelve big"_qs);
  EXPECT_EQ(fastest[3].name, u"Twelve small"_qs);
  // A half day rounds up: 12.5 is shown as 13.
  EXPECT_EQ(od::habitLine(12.5), u"Usually pays in 13 days"_qs);

  std::vector<AnalyticsRow> vendors;
  // Amounts fall from 100 by one per vendor, with V1 left without any. Six can therefore be
  // ranked, four are kept, and V2 with 98 moves up to second place.
  for (int i = 0; i < 7; ++i) vendors.push_back(row(QStringLiteral("V%1").arg(i), i == 1 ? std::nullopt : std::optional<double>(100 - i)));
  const auto top = od::topVendors(vendors);
  ASSERT_EQ(top.size(), 4u);
  EXPECT_EQ(top[1].name, u"V2"_qs);
}

TEST(OutstandingCards, TheAgeingTie) {
  // Joins label and value per line, so one list comparison covers wording, figures, order and the
  // number of lines.
  const auto labels = [](const std::vector<od::TieLine>& lines) {
    QStringList out;
    for (const auto& l : lines) out << l.label + u'=' + l.value;
    return out;
  };
  // A count of 0 and a difference of "0.00": tied.
  AnalyticsAgeingTie tied = AnalyticsAgeingTie::of(Json{{"gross_open_bills", "1300.50"}, {"unapplied_payments", "-100"}, {"amount", "1200.50"},
                                                        {"difference", "0.00"}, {"parties_that_do_not_tie", 0}},
                                                   "unapplied_payments", "amount")
                              .withBridge(sent("10"), sent("1210.50"));
  // The difference arrives as the text "0.00", not as a number, and must still count as nothing
  // left over.
  EXPECT_FALSE(od::notTied(tied));
  // The bridge adds the last two lines to the basic three. The figures chain: 1,300.50 less 100.00
  // is 1,200.50, and with the 10.00 paid in advance 1,210.50. The false selects the supplier
  // wording.
  EXPECT_EQ(labels(od::tieLines(tied, false)),
            (QStringList{u"Open bills (all bands)=₹1,300.50"_qs, u"Less: paid on account (not set against a bill)=-₹100.00"_qs,
                         u"Net balance, after advances paid to suppliers=₹1,200.50"_qs,
                         u"Add: advances paid to suppliers (in our favour)=₹10.00"_qs, u"What we owe (as above)=₹1,210.50"_qs}));
  // No count, a difference of 12.50: not tied, the count "NA".
  AnalyticsAgeingTie off = AnalyticsAgeingTie::of(Json{{"difference", "12.50"}}, "unapplied_payments", "amount");
  // A difference other than zero is enough by itself; the count of parties may be absent.
  EXPECT_TRUE(od::notTied(off));
  const auto offLines = od::tieLines(off, false);
  // The not-tied line is appended last and has its own key, which tells it apart without relying
  // on its label. Its value is the difference, 12.50.
  EXPECT_EQ(offLines.back().label, u"Not tied (NA suppliers)"_qs);
  EXPECT_EQ(offLines.back().key, u"ageing-not-tied"_qs);
  EXPECT_EQ(offLines.back().value, u"₹12.50"_qs);
  // Empty receivables totals: three lines of "NA", no not-tied line.
  const auto empty = od::tieLines(AnalyticsAgeingTie::of(Json::object(), "unapplied_credits", "net_receivable"), true);
  // No bridge was given, so the lines end at the net figure. Absent totals read "NA" and not
  // ₹0.00, and unknown figures do not raise the not-tied line.
  EXPECT_EQ(labels(empty), (QStringList{u"Open bills (all bands)=NA"_qs, u"Less: received on account (not set against a bill)=NA"_qs,
                                        u"What customers owe=NA"_qs}));
  // The reverse case: a count of 2 is enough without a difference. The keys "a" and "b" are absent
  // from the JSON and play no part in the decision.
  EXPECT_TRUE(od::notTied(AnalyticsAgeingTie::of(Json{{"parties_that_do_not_tie", 2}}, "a", "b")));
}

TEST(OutstandingCards, SeeMoreAvatarsChipsAndTheStartAfterANewEnd) {
  // A closed list shows five entries, so six leave one hidden. With exactly five nothing is hidden
  // and the text is empty, which leaves no link to offer.
  EXPECT_EQ(od::seeMore(6, false), u"See More (1 more)"_qs);
  EXPECT_EQ(od::seeMore(6, true), u"See Less"_qs);
  EXPECT_EQ(od::seeMore(5, false), QString());
  // Index 8 comes round to the colour of index 0, so a long list reuses colours while these first
  // two neighbours differ.
  EXPECT_EQ(od::avatarColour(0), od::avatarColour(8));
  EXPECT_NE(od::avatarColour(0), od::avatarColour(1));
  EXPECT_EQ(od::chipLabel(ReportChartType::horizontalBar), u"H-Bar"_qs);
  EXPECT_EQ(od::chipLabel(ReportChartType::candlestick), u"Candle"_qs);
  // An end before the start would make an empty range, so the start moves back to the 1 April on
  // or before the new end: 10 Feb 2024 gives 1 Apr 2023. A later end, or one on the start day
  // itself, leaves the start alone.
  EXPECT_EQ(od::startForEnd(QDate(2024, 4, 1), QDate(2024, 2, 10)), QDate(2023, 4, 1));
  EXPECT_EQ(od::startForEnd(QDate(2024, 4, 1), QDate(2024, 5, 10)), QDate(2024, 4, 1));
  EXPECT_EQ(od::startForEnd(QDate(2024, 4, 1), QDate(2024, 4, 1)), QDate(2024, 4, 1));
}

TEST(OutstandingCards, ExportTableAndItsFileName) {
  const std::vector<AnalyticsRow> rows{row(u"Asha, \"Traders\""_qs, 1200.5, u"20240415"_qs), row(u"No amount"_qs, std::nullopt)};
  // The first argument chooses the side: false for payables, true for receivables. It decides the
  // title, the first header and the end of the file name.
  od::ExportTable t = od::exportTable(false, u"Alpha Beta Co"_qs, QDate(2025, 3, 31), rows);
  EXPECT_EQ(t.fileName, u"Alpha_Beta_Co_payables.csv"_qs);
  EXPECT_EQ(t.title, u"Payables as on 31-Mar-2025"_qs);
  // Only the CSV title names the company; the plain title leaves it out.
  EXPECT_EQ(t.csvTitle, u"Payables as on 31-Mar-2025 - Alpha Beta Co"_qs);
  EXPECT_EQ(t.headers, (QStringList{u"Supplier"_qs, u"Oldest unpaid"_qs, u"Amount (₹)"_qs}));
  ASSERT_EQ(t.rows.size(), 2u) << "rows without an amount are exported too";
  // Cells hold plain values: the comma and quotes of the name are not escaped at this stage, the
  // date stays as it was sent, and the amount is the exact text with its trailing zero.
  EXPECT_EQ(t.rows[0], (QStringList{u"Asha, \"Traders\""_qs, u"20240415"_qs, u"1200.50"_qs}));
  // A missing date or amount becomes an empty cell, not the "NA" used on screen.
  EXPECT_EQ(t.rows[1], (QStringList{u"No amount"_qs, QString(), QString()}));
  // Without a company name the file name falls back to "Company".
  EXPECT_EQ(od::exportTable(false, std::nullopt, QDate(2025, 3, 31), {}).fileName, u"Company_payables.csv"_qs);
  // The company name goes into a file name, so characters with a meaning in paths must not get
  // through. A slash inside becomes an underscore, "../../etc" keeps only "etc", and a name with
  // nothing usable left falls back to "Company".
  EXPECT_EQ(od::exportTable(true, u"A/B Traders"_qs, QDate(2025, 3, 31), {}).fileName, u"A_B_Traders_receivables.csv"_qs);
  EXPECT_EQ(od::exportTable(true, u"../../etc"_qs, QDate(2025, 3, 31), {}).fileName, u"etc_receivables.csv"_qs);
  EXPECT_EQ(od::exportTable(true, u" <>:? "_qs, QDate(2025, 3, 31), {}).fileName, u"Company_receivables.csv"_qs);
  const od::ExportTable r = od::exportTable(true, u"X"_qs, QDate(2025, 3, 31), rows);
  EXPECT_EQ(r.headers[0], u"Customer"_qs);
  EXPECT_EQ(r.title, u"Receivables as on 31-Mar-2025"_qs);
}

// ---- loads over a scripted route ------------------------------------------------------------------------

const char* kCo = "CO-1";

// Builds a payables reply that echoes the company, date and band edges of the request, because a
// reply for another date is refused by the screen. For any state other than "available" the ageing
// and the rows are left out, while the totals and the field text stay.
Json payables(const Json& q, const std::string& state = "available", const std::string& total = "1200.50") {
  Json r{{"question_id", "payables.position"},
         {"scope", {{"company_guid", q["company_guid"]}, {"as_on", q["as_on"]}, {"view", "summary"}, {"ageing_edges", q["ageing_edges"]}}},
         {"state", state},
         {"field_info", {{"position.totals.total_owed", "What we owe suppliers."}}}};
  r["position"] = {{"totals", {{"total_owed", total}, {"supplier_overpaid_total", "10"}}}};
  // The ageing figures agree with each other: the bands 700.50 and 500 sum to 1200.50, which is
  // also 1300.50 less 100.
  if (state == "available") {
    r["ageing"] = {{"totals", {{"bands", Json::array({"0-30", "Date not recorded"})},
                               {"band_amounts", {{"0-30", "700.50"}, {"Date not recorded", "500"}}},
                               {"gross_open_bills", "1300.50"}, {"unapplied_payments", "-100"}, {"amount", "1200.50"},
                               {"difference", "0"}, {"parties_that_do_not_tie", 0}}}};
    Json rows = Json::array();
    // S0 to S5 have amounts 100.00 to 600.00 and dates 1 to 6 April, except S2, which has none. By
    // amount the order is therefore S5 down to S0, by date S0, S1, S3, S4, S5 and then S2, so the
    // two lists cannot be mixed up unnoticed.
    for (int i = 0; i < 6; ++i)
      rows.push_back(Json{{"supplier", "S" + std::to_string(i)}, {"company_guid", kCo}, {"amount", std::to_string(100 * (i + 1)) + ".00"},
                          {"ledger_guid", "s" + std::to_string(i)}, {"oldest_bill_date", i == 2 ? Json(nullptr) : Json("2024040" + std::to_string(i + 1))}});
    // A seventh row without an amount: it counts among the rows and in the export, but not among
    // the parties.
    rows.push_back(Json{{"supplier", "No amount"}, {"company_guid", kCo}, {"ledger_guid", "sx"}});
    r["owed_rows"] = rows;
  }
  return r;
}

// This read names its query fields companyGuid and asOnDate, unlike the ageing read below, and its
// reply sits under "answer". The single customer has a habit of 12.5 days and so fills the early
// payers card alone.
Json r1(const Json& q) {
  return Json{{"answer",
               {{"report_id", "R1"}, {"state", "available"}, {"scope", {{"company_guid", q["companyGuid"]}, {"as_on", q["asOnDate"]}}},
                {"company_totals", {{"net_receivable", "-125000"}}},
                {"export_rows", Json::array({Json{{"company_guid", q["companyGuid"]}, {"customer", "Asha"}, {"amount", "300"},
                                                  {"habit_days", 12.5}, {"habit_source", "own"}, {"ledger_guid", "a"}}})}}}};
}

// Three bands but only two amounts, one a number and one a text: "31-60" has nothing to draw, so
// the chart is expected to have two points.
Json r2(const Json& q) {
  return Json{{"page_id", "receivables.ageing"}, {"company_guid", q["company_guid"]}, {"to_date", q["to_date"]},
              {"answer", {{"report_id", "R2"}, {"totals", {{"bands", Json::array({"Not due", "0-30", "31-60"})},
                                                           {"band_amounts", {{"Not due", 10}, {"0-30", "20"}}}}}}}};
}

// The screen's outside calls: the test's route, a fixed range, the company named (none: no company), the
// test's picked day and its kept exports where it gives them, the program's own export page where not.
class ScriptedOutstandingServices final : public OutstandingDetailServices {
 public:
  // Both pointers are borrowed, not owned, and have to outlive the services. picked is read at
  // each call, so a test can change the choice after the screen is open.
  ScriptedOutstandingServices(CallRoutePtr rpc, std::optional<QString> companyName,
                              const std::optional<QString>* picked = nullptr,
                              std::vector<od::ExportTable>* exports = nullptr)
      : OutstandingDetailServices(std::move(rpc)), companyName_(std::move(companyName)), picked_(picked),
        exports_(exports) {}
  std::optional<std::pair<QString, QString>> company() override {
    if (!companyName_) return std::nullopt;
    return std::pair{QString::fromLatin1(kCo), *companyName_};
  }
  // The end is the as-on date of the first load, sent as "20250331"; the start is sent to the
  // ageing read as "20240401".
  std::pair<QDate, QDate> range() override { return std::pair{QDate(2024, 4, 1), QDate(2025, 3, 31)}; }
  QCoro::Task<std::optional<QString>> chooseAsOn(DialogHost*, QString) override {
    // A null pointer and an empty picked value both mean that the dialog was closed without a
    // choice.
    co_return picked_ ? std::optional<QString>(*picked_) : std::optional<QString>();
  }
  // This is a plain function that returns a task, not a coroutine, so a kept table is stored at
  // the moment of the call, before the task is awaited. With no list to keep it in, the table is
  // moved on to the real export page.
  QCoro::Task<void> openExport(od::ExportTable t) override {
    if (!exports_) return OutstandingDetailServices::openExport(std::move(t));
    exports_->push_back(std::move(t));
    return doneOutstandingExport();
  }

 private:
  // Supplies an already finished task for the branch that has nothing to wait for.
  static QCoro::Task<void> doneOutstandingExport() { co_return; }
  std::optional<QString> companyName_;
  const std::optional<QString>* picked_;
  std::vector<od::ExportTable>* exports_;
};

// The services hold pointers to picked and exports, which are declared before state and are
// therefore destroyed after it.
class OutstandingState : public ::testing::Test {
 protected:
  void open(const char* metric, ScriptedRoute& route, bool company = true) { openOn(state, metric, route, company); }
  // The services go in before open(), so that the load it starts already uses the scripted route.
  // Taking the state as a parameter lets a test open a fresh one per case.
  void openOn(OutstandingDetailScreenState& on, const char* metric, ScriptedRoute& route, bool company = true) {
    on.setServices(std::make_shared<ScriptedOutstandingServices>(
        route.route(), company ? std::optional<QString>(u"Alpha Beta Co"_qs) : std::nullopt, &picked, &exports));
    on.open({{u"metric"_qs, QString::fromLatin1(metric)}});
    settle(on);
  }
  void settle() { settle(state); }
  static void settle(OutstandingDetailScreenState& on) {
    // Waits in steps of 2 ms, 500 at most, so roughly a second. Running out of steps is not
    // reported here; the expectations that follow would fail instead. It is no use while a route
    // is held, since the refresh cannot end.
    for (int i = 0; i < 500 && (on.firstLoad() || on.refreshing()); ++i) QTest::qWait(2);
  }
  QString at(KeyedListModelBase* m, int i, const char* role) { return m->get(i).value(QString::fromLatin1(role)).toString(); }
  std::optional<QString> picked;
  std::vector<od::ExportTable> exports;
  OutstandingDetailScreenState state;
};

TEST_F(OutstandingState, PayablesFiguresCardsAndExport) {
  ScriptedRoute route{[](const QString&, const Json& q) { return payables(q); }};
  open("payable", route);
  EXPECT_EQ(state.title(), u"Payables"_qs);
  // 1200.50 is shortened to 1.2 thousand for the large figure, while the exact text keeps both
  // decimals.
  EXPECT_EQ(state.valueText(), u"1.2"_qs);
  EXPECT_EQ(state.unitText(), u"K"_qs);
  EXPECT_EQ(state.exactText(), u"₹1,200.50"_qs);
  ASSERT_TRUE(state.serverMeta());
  // The explanation is the server's own text for the total's field, not one made up by the screen.
  EXPECT_EQ(state.serverMeta()->info, u"What we owe suppliers."_qs);
  EXPECT_EQ(state.serverMeta()->id, u"payables.position"_qs);
  ASSERT_EQ(state.chartPoints()->rowCount(), 2);
  // The server's band "Date not recorded" is renamed for the chart.
  EXPECT_EQ(at(state.chartPoints(), 1, "label"), u"Not aged"_qs);
  EXPECT_TRUE(state.tieShown());
  EXPECT_EQ(state.tie()->rowCount(), 5);
  // Rows sorted by amount, the one without an amount last (kept in the export, no party).
  ASSERT_EQ(state.rows().size(), 7u);
  // The rows came in rising order of amount, so S5 in front shows that they were sorted.
  EXPECT_EQ(state.rows()[0].name, u"S5"_qs);
  EXPECT_EQ(state.parties().size(), 6u);
  EXPECT_EQ(state.ledgerWise()->rowCount(), 5);
  EXPECT_EQ(state.daySeeMore(), u"See More (1 more)"_qs);
  EXPECT_EQ(at(state.dayWise(), 0, "name"), u"S0"_qs) << "oldest bill first";
  EXPECT_EQ(at(state.dayWise(), 0, "dateLine"), u"Oldest unpaid: 01-Apr-2024"_qs);
  // Opens the by-date list alone; the by-value list checked below must still show five of its six
  // parties.
  state.flipShowAll(u"day"_qs);
  EXPECT_EQ(state.dayWise()->rowCount(), 6);
  EXPECT_EQ(at(state.dayWise(), 5, "name"), u"S2"_qs) << "the undated party last";
  EXPECT_EQ(state.daySeeMore(), u"See Less"_qs);
  EXPECT_EQ(state.valueWise()->rowCount(), 5) << "each list has its own flag";
  // The payables side ranks its four largest vendors, with S5 and its 600.00 at the top.
  EXPECT_EQ(state.ranked()->rowCount(), 4);
  EXPECT_EQ(at(state.ranked(), 0, "amount"), u"₹600.00"_qs);
  run(state.openExcelExport());
  ASSERT_EQ(exports.size(), 1u);
  EXPECT_EQ(exports[0].fileName, u"Alpha_Beta_Co_payables.csv"_qs);
  // The export takes the full set of rows, whatever the lists on screen show or hide.
  EXPECT_EQ(exports[0].rows.size(), 7u);
  const Json* sentQ = route.last(u"getFinalPayablesDashboard"_qs);
  ASSERT_TRUE(sentQ);
  EXPECT_EQ((*sentQ)["as_on"], "20250331");
}

TEST_F(OutstandingState, PayablesStatesAndFailures) {
  struct Case {
    const char* name;
    std::function<Json(const Json&)> reply;
    QString value;
    bool bandsMissing, tie;
    QString info;
  };
  // Three different reasons for an empty chart. A zero state is a real answer, so its bands are
  // not reported missing; an error state does report them. In the third case the echo says
  // 20240101 while 20250331 was asked, so the whole reply is dropped, explanation included.
  const std::vector<Case> cases{
      {"zero without bands", [](const Json& q) { return payables(q, "zero", "0"); }, u"0"_qs, false, false, u"What we owe suppliers."_qs},
      {"error", [](const Json& q) { return payables(q, "error"); }, u"NA"_qs, true, false, u"What we owe suppliers."_qs},
      {"refused echo", [](const Json& q) { Json r = payables(q); r["scope"]["as_on"] = "20240101"; return r; }, u"NA"_qs, false, false, u"NA"_qs},
  };
  for (const Case& c : cases) {
    ScriptedRoute route{[&](const QString&, const Json& q) { return c.reply(q); }};
    // A new state for each case, so nothing from the previous reply can make a check pass.
    OutstandingDetailScreenState st;
    openOn(st, "payable", route);
    EXPECT_EQ(st.valueText(), c.value) << c.name;
    EXPECT_EQ(st.bandsMissing(), c.bandsMissing) << c.name;
    EXPECT_EQ(st.tieShown(), c.tie) << c.name;
    EXPECT_FALSE(st.hasPoints()) << c.name;
    ASSERT_TRUE(st.serverMeta()) << c.name;
    EXPECT_EQ(st.serverMeta()->info, c.info) << c.name;
    // The exact text is empty exactly when the value is "NA"; zero still has one.
    EXPECT_EQ(st.exactText().isEmpty(), c.value == u"NA") << c.name;
  }
}

TEST_F(OutstandingState, ReceivablesReadBothAndEachFailsAlone) {
  // The route captures both flags by reference, so changing one between loads changes the answers
  // of the next load only.
  bool r1Fails = false, r2Fails = false;
  ScriptedRoute route{[&](const QString& name, const Json& q) {
    if (name == u"getFinalReceivablesDashboard") {
      if (r1Fails) throw FormatError(u"down"_qs);
      return r1(q);
    }
    if (r2Fails) throw FormatError(u"down"_qs);
    return r2(q);
  }};
  open("receivable", route);
  EXPECT_EQ(state.valueText(), u"-1.25"_qs);
  EXPECT_EQ(state.unitText(), u"L"_qs);
  EXPECT_EQ(state.chartPoints()->rowCount(), 2);
  // The server's "0-30" is shown as "1–30 days", since "Not due" has a band of its own. The label
  // contains an en dash, hence the UTF-8 conversion.
  EXPECT_EQ(at(state.chartPoints(), 1, "label"), QString::fromUtf8("1–30 days"));
  // Three lines and not five: the receivables tie has no bridge for advances.
  EXPECT_EQ(state.tie()->rowCount(), 3);
  ASSERT_EQ(state.ranked()->rowCount(), 1);
  EXPECT_EQ(at(state.ranked(), 0, "line"), u"Usually pays in 13 days"_qs);
  const Json* ageing = route.last(u"getFinalReceivablesAgeing"_qs);
  ASSERT_TRUE(ageing);
  EXPECT_EQ((*ageing)["from_date"], "20240401");

  r1Fails = true;
  // The end moves back by one day to give the screen a new period to load; the second failure
  // below does the same.
  state.onDateRangeChanged(QDate(2024, 4, 1), QDate(2025, 3, 30));
  settle();
  EXPECT_TRUE(state.totalMissing());
  // The parties come from the R1 reply, so they vanish with the total.
  EXPECT_TRUE(state.partiesEmpty());
  EXPECT_TRUE(state.hasPoints()) << "the ageing card does not depend on R1";
  r1Fails = false;
  r2Fails = true;
  state.onDateRangeChanged(QDate(2024, 4, 1), QDate(2025, 3, 29));
  settle();
  // R1 answers again and its total returns, although the ageing read of the same load fails.
  EXPECT_FALSE(state.totalMissing());
  EXPECT_TRUE(state.bandsMissing());
  EXPECT_FALSE(state.tieShown());
}

TEST_F(OutstandingState, ALaterPeriodOvertakesAnEarlierLoad) {
  ScriptedRoute route{[](const QString&, const Json& q) {
    // The total tells which date was answered: 111 for the earlier request, 222 for the later one.
    return payables(q, "available", q["as_on"] == "20250101" ? "111" : "222");
  }};
  open("payable", route);
  // Holding starts after the first load has finished, so only the two period changes below are
  // kept waiting.
  route.hold = true;
  // The index the next call will get. A payables load makes one call, so the first change is call
  // first and the second is first + 1.
  const int first = int(route.calls.size());
  state.onDateRangeChanged(QDate(2024, 4, 1), QDate(2025, 1, 1));  // the earlier date, answered last
  state.onDateRangeChanged(QDate(2024, 4, 1), QDate(2025, 2, 1));
  EXPECT_TRUE(state.refreshing());
  // Lets only the later request through, which turns the order of the answers round.
  route.released = {first + 1};
  QTest::qWait(60);
  EXPECT_EQ(state.total(), 222);
  // The count is noted before the late answer arrives: an unchanged total alone would not show
  // that nothing was stored again.
  const int stored = state.loadsStored();
  route.released.push_back(first);
  // A fixed wait, because an answer that is to be ignored leaves no change of state to wait for.
  QTest::qWait(60);
  EXPECT_EQ(state.total(), 222) << "the late answer of the earlier date stores nothing";
  EXPECT_EQ(state.loadsStored(), stored);
  EXPECT_FALSE(state.refreshing());
}

TEST_F(OutstandingState, TheAsOnPickerAndTheAppRange) {
  ScriptedRoute route{[](const QString&, const Json& q) { return payables(q); }};
  open("payable", route);
  const int calls = int(route.calls.size());
  // This is the end date already in use, so choosing it must not cause a request.
  picked = u"20250331"_qs;
  run(state.openDatePopup());
  EXPECT_EQ(int(route.calls.size()), calls) << "the same date again loads nothing";
  picked = u"20240210"_qs;
  run(state.openDatePopup());
  settle();
  // The picker gives only an end. 10 Feb 2024 lies before the start of 1 Apr 2024, so the start
  // goes back a year.
  EXPECT_EQ(state.start(), QDate(2023, 4, 1));
  EXPECT_EQ(state.end(), QDate(2024, 2, 10));
  EXPECT_EQ(state.dateText(), u"As on 10-02-2024"_qs);
  // Nothing is called on the state here: the open screen has to follow a change of the app-wide
  // range by itself.
  AppDateRange::set(QDate(2024, 6, 1), QDate(2024, 9, 30));
  settle();
  EXPECT_EQ(state.end(), QDate(2024, 9, 30));
  EXPECT_EQ((*route.last(u"getFinalPayablesDashboard"_qs))["as_on"], "20240930");
  // Three choices away from their first values, so a reload that reset them would show.
  state.setToggleIndex(1);
  state.setChartType(3);
  state.flipShowAll(u"ledger"_qs);
  state.onDateRangeChanged(QDate(2024, 4, 1), QDate(2024, 10, 1));
  settle();
  EXPECT_EQ(state.toggleIndex(), 1) << "the user's choices survive a reload";
  EXPECT_EQ(state.chartType(), 3);
  EXPECT_EQ(state.ledgerSeeMore(), u"See Less"_qs);
  run(AppDateRange::restore());
}

TEST_F(OutstandingState, WithoutACompanyNothingIsRead) {
  ScriptedRoute route{[](const QString&, const Json& q) { return payables(q); }};
  open("payable", route, false);
  // With nothing to load, the first-load flag must still clear, or the page would stay in its
  // waiting state.
  EXPECT_FALSE(state.firstLoad());
  EXPECT_TRUE(route.calls.empty());
  // A dash, not "NA": no figure was asked for, which differs from a figure that could not be had.
  EXPECT_EQ(state.valueText(), u"—"_qs);
  EXPECT_FALSE(state.hasPoints());
  run(state.openExcelExport());
  ASSERT_EQ(exports.size(), 1u);
  // The export still opens without a company, under the fallback name.
  EXPECT_EQ(exports[0].fileName, u"Company_payables.csv"_qs);
}

// ---- the page drawn -------------------------------------------------------------------------------------

class OutstandingView : public RoutedViewTest {
 protected:
  // The members are built before this body runs, so route and exports are ready to be passed on.
  // The placeholder dashboard gives the page something to go back to.
  OutstandingView() {
    registerOutstandingDetailScreen(
        std::make_shared<ScriptedOutstandingServices>(route.route(), u"Alpha Beta Co"_qs, nullptr, &exports));
    ScreenRegistry::registerPlaceholder(ScreenIds::dashboard, QStringLiteral("Home"));
  }
  // Null while another page is on top, which is why openPage() tests it before asking about the
  // load.
  static OutstandingDetailScreenState* state() { return onTop<OutstandingDetailScreenState>(); }
  // Leaves two pages on the stack, the dashboard and the detail page above it. A failed ASSERT
  // returns from this helper only, not from the calling test.
  void openPage(QmlHarness& h, QSize size, const char* metric) {
    ASSERT_TRUE(h.load(kHost, {}, size));
    Navigator::instance().replaceAll(ScreenIds::dashboard);
    h.settleLayout();
    Navigator::instance().open(ScreenIds::outstandingDetail, {{u"metric"_qs, QString::fromLatin1(metric)}});
    ASSERT_TRUE(h.settleUntil([] { return state() && !state()->firstLoad(); }));
    h.settleLayout();
  }
  ScriptedRoute route{[](const QString& name, const Json& q) {
    if (name == u"getFinalPayablesDashboard") return payables(q);
    if (name == u"getFinalReceivablesDashboard") return r1(q);
    // Any other name gets the ageing reply.
    return r2(q);
  }};
  std::vector<od::ExportTable> exports;
};

TEST_F(OutstandingView, CardsTapsShareAndBack) {
  QmlHarness h;
  h.stepAnimations();
  // The height of 4000 gives the lower cards room, so they can be tapped without scrolling.
  openPage(h, QSize(390, 4000), "payable");
  EXPECT_EQ(qvariant_cast<QString>(shown(h, u"outstanding-hero-value"_qs)->property("text")), u"₹1.2"_qs);
  EXPECT_TRUE(shown(h, u"ageing-hero"_qs));
  EXPECT_TRUE(shown(h, u"outstanding-chart"_qs));
  click(h, shown(h, u"outstanding-chip-3"_qs));
  EXPECT_EQ(state()->chartType(), 3);
  click(h, shown(h, u"value-see-more"_qs));
  EXPECT_EQ(state()->valueWise()->rowCount(), 6);
  click(h, shown(h, u"outstanding-toggle-1"_qs));
  // The scripted replies have no groups, so the second toggle shows the no-data note in place of
  // the ledger list.
  EXPECT_TRUE(shown(h, u"group-wise-data-na"_qs));
  EXPECT_FALSE(shown(h, u"outstanding-ledger-wise"_qs));
  click(h, shown(h, u"outstanding-share"_qs));
  // The Excel entry is looked for only after the share button is tapped, and may take a moment to
  // appear.
  ASSERT_TRUE(h.settleUntil([&] { return shown(h, u"outstanding-share-excel"_qs) != nullptr; }));
  h.settleLayout();
  click(h, shown(h, u"outstanding-share-excel"_qs));
  QTest::qWait(5);
  ASSERT_EQ(exports.size(), 1u);
  EXPECT_EQ(exports[0].title, u"Payables as on 31-Mar-2025"_qs);
  h.settleLayout();
  click(h, shown(h, u"backButton"_qs));
  // Only the dashboard is left.
  EXPECT_EQ(Navigator::instance().depth(), 1);
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
}

TEST_F(OutstandingView, TheSpreadsheetOpensTheCsvExportPage) {
  // Registered anew over the fixture's services, this time without a list for exports, so
  // openExport() goes to the real page. The slash in the company name is there to test the file
  // name.
  registerOutstandingDetailScreen(std::make_shared<ScriptedOutstandingServices>(route.route(), u"A/B Traders"_qs));
  registerExportScreens(std::make_shared<ExportScreenServices>(QDir::tempPath()));
  QmlHarness h;
  h.stepAnimations();
  openPage(h, QSize(390, 844), "payable");
  state()->shareExcel();
  // Dashboard, detail page and export page.
  ASSERT_TRUE(h.settleUntil([] { return Navigator::instance().depth() == 3; }));
  h.settleLayout();
  // The cast gives null if the page on top belongs to another screen, and the assertion below then
  // stops the test.
  auto* page = qobject_cast<ExcelExportScreenState*>(Navigator::instance().currentPage()->property("screenState").value<QObject*>());
  ASSERT_TRUE(page);
  EXPECT_EQ(page->fileName(), u"A_B_Traders_payables.csv"_qs);
  EXPECT_EQ(page->tableTitle(), u"Payables as on 31-Mar-2025"_qs);
  EXPECT_EQ(page->periodText(), QString()) << "the outstanding export has no period line";
  EXPECT_EQ(page->rowsModel()->rowCount(), 7);
  const QString csv = QString::fromUtf8(page->bytes());
  // The CSV title keeps the slash that the file name replaces. An empty line separates the title
  // from the headers.
  EXPECT_TRUE(csv.startsWith(u"Payables as on 31-Mar-2025 - A/B Traders\n\nSupplier,Oldest unpaid,Amount (₹)\n"_qs)) << csv.toStdString();
  EXPECT_TRUE(csv.contains(u"\nNo amount,,\n"_qs)) << "a row without an amount is exported with empty cells";
  EXPECT_FALSE(h.savePng(u"outstanding_detail_excel_export_390x844"_qs).isEmpty());
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
}

TEST_F(OutstandingView, Screenshots) {
  // Two sizes, two text scales, two themes and two metrics make 16 runs, each with a picture of
  // the top and one of the end of the page.
  for (const QSize size : {QSize(390, 844), QSize(1280, 800)})
    for (const double scale : {1.0, 1.3})
      for (const bool dark : {false, true})
        for (const char* metric : {"payable", "receivable"}) {
          // Theme and text scale are app-wide and are set before the page is loaded, so it is
          // drawn with them from the start.
          AppBrightness::instance().set(dark ? AppBrightness::Brightness::Dark : AppBrightness::Brightness::Light);
          run(FontScaleNotifier::instance().setScale(scale));
          // Gives, for example, "payable_390x844_13_dark", so no two runs write to the same
          // picture.
          const QString tag = QStringLiteral("%1_%2x%3_%4_%5").arg(QString::fromLatin1(metric)).arg(size.width()).arg(size.height())
                                  .arg(scale == 1.0 ? "10" : "13", dark ? "dark" : "light");
          QmlHarness h;
          h.stepAnimations();
          openPage(h, size, metric);
          EXPECT_FALSE(h.savePng(QStringLiteral("outstanding_detail_") + tag).isEmpty());
          auto* page = qobject_cast<QQuickItem*>(shown(h, u"outstanding-page"_qs));
          ASSERT_TRUE(page);
          // Scrolled as a user would, to the list's end (a contentY past the end leaves the list unfilled).
          QMetaObject::invokeMethod(page, "positionViewAtEnd");
          h.settleLayout();
          EXPECT_FALSE(h.savePng(QStringLiteral("outstanding_detail_lists_") + tag).isEmpty());
          // Contrast is measured after the scroll, so it covers what is visible at the end of the
          // page.
          const text_contrast::Report seen = text_contrast::measure(h.window());
          // Without a minimum, a page that drew no text would have no faults and pass.
          EXPECT_GE(seen.measured, 10) << tag.toStdString();
          EXPECT_TRUE(seen.faults.empty()) << tag.toStdString() << "\n" << seen.describe().join(u'\n').toStdString();
          EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
        }
}

}  // namespace outstanding_detail_test
