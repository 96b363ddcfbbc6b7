// The expense ledger's pages over scripted routes: the chart's layout, the snapshot's texts and its reload
// after the entries page asks for one, and the entries page's paging.
#include "final/home/home_screen_ids.h"
#include "final/ledger_snapshot/screen/ledger_snapshot_screen_ids.h"
#include "final/ledger_snapshot/screen/ledger_snapshot_screens.h"
#include "kits/base/screen_registry.h"
#include "tests/ledger_snapshot/ledger_snapshot_fixtures.h"
#include "tests/support/qml_harness.h"
#include "tests/ledger_snapshot/scripted_ledger_services.h"

#include <QEventLoop>
#include <QTimer>

namespace expense_ledger_screen_test {

using namespace ledger_fixtures;
using testing_support::run;


// Gives n consecutive months from April 2024 as yyyymm keys, oldest first. The year carries over:
// i = 8 is 202412, and i = 9 gives 2024 + 12 / 12 and 12 % 12 + 1, so 202501. The two fractions
// are the same for each month because the callers look at widths and month labels, not at bar
// positions.
std::vector<ExpenseChartMonth> monthsOf(int n) {
  std::vector<ExpenseChartMonth> out;
  for (int i = 0; i < n; ++i) {
    const int y = 2024 + (3 + i) / 12, m = (3 + i) % 12 + 1;
    out.push_back({QStringLiteral("%1%2").arg(y).arg(m, 2, 10, QLatin1Char('0')), 0.5, 0.5});
  }
  return out;
}

// The zero fraction is measured from the top of the plot. At 0 the top edge is itself zero, so the
// zero label takes the place of the maximum; at 1 it takes the place of the minimum. At 0.05 the
// zero line lies 7.5 below the top, too near for both labels, and there the maximum wins.
TEST(ExpenseChartLayout, AxisLabelsByWhereZeroLies) {
  struct Case {
    double z;
    bool max, zero, min;
  };
  for (const Case& c : {Case{0, false, true, true}, Case{1, true, true, false}, Case{0.05, true, false, true},
                        Case{0.5, true, true, true}}) {
    const ExpenseChartGeometry g = layoutExpenseChart(monthsOf(3), c.z, 300, 1.0);
    EXPECT_EQ(g.maxLabel, c.max) << c.z;
    EXPECT_EQ(g.zeroLabel, c.zero) << c.z;
    EXPECT_EQ(g.minLabel, c.min) << c.z;
    EXPECT_DOUBLE_EQ(g.zeroLabelY, c.z * 150);
  }
  // Only the 30 follows the text scale: 30 * 1.3 + 170 = 209, so larger text must not stretch the
  // plot.
  EXPECT_DOUBLE_EQ(layoutExpenseChart(monthsOf(3), 0.5, 300, 1.3).height, 30 * 1.3 + 170);
}

// Scrolling starts by the number of months. Twelve months are squeezed into the given 300, while
// thirteen widen the plot to 416, which is 32 for each month.
TEST(ExpenseChartLayout, PlotWidthBarsAndMonthLabels) {
  const ExpenseChartGeometry twelve = layoutExpenseChart(monthsOf(12), 1, 300, 1.0);
  EXPECT_FALSE(twelve.scrolls);
  EXPECT_DOUBLE_EQ(twelve.plotWidth, 300);
  const ExpenseChartGeometry thirteen = layoutExpenseChart(monthsOf(13), 1, 300, 1.0);
  EXPECT_TRUE(thirteen.scrolls);
  EXPECT_DOUBLE_EQ(thirteen.plotWidth, 416);

  // Returns the 1-based positions of the months that carry a label. The layout keeps one entry per
  // month and leaves the text empty where nothing is drawn.
  const auto labelled = [](int n) {
    std::vector<int> at;
    const ExpenseChartGeometry g = layoutExpenseChart(monthsOf(n), 1, 300, 1.0);
    for (size_t i = 0; i < g.monthLabels.size(); ++i)
      if (!g.monthLabels[i].isEmpty()) at.push_back(int(i) + 1);
    return at;
  };
  // Every fourth month is labelled, counted from the first. With nine months the last one falls on
  // that step.
  EXPECT_EQ(labelled(9), (std::vector<int>{1, 5, 9}));
  // The last month gets a label even off the step, so the tenth stands right beside the ninth.
  EXPECT_EQ(labelled(10), (std::vector<int>{1, 5, 9, 10}));
  EXPECT_EQ(layoutExpenseChart(monthsOf(1), 1, 300, 1.0).monthLabels[0], QStringLiteral("Apr\n24"));

  // A net credit month hangs from the zero line; an expense month stands on it.
  std::vector<ExpenseChartMonth> two{{QStringLiteral("202404"), 0.2, 0.4}, {QStringLiteral("202405"), 0.8, 0.2}};
  // The first fraction is the bar's value end and the second its height, with zero at 0.6. April
  // runs from 0.2 down to 0.2 + 0.4 = 0.6, so its top is 30 + 6. May's value end is at 0.8, below
  // zero, so its top is the zero line, 90 + 6, and its height is 30.
  const ExpenseChartGeometry g = layoutExpenseChart(two, 0.6, 300, 1.0);
  EXPECT_DOUBLE_EQ(g.bars[0].top, 0.2 * 150 + 6);
  EXPECT_DOUBLE_EQ(g.bars[1].top, 0.6 * 150 + 6);
  EXPECT_DOUBLE_EQ(g.bars[1].height, 0.2 * 150);
}

// Builds an available snapshot of two months, one of them a net credit: 1300.00 less 50.00 gives
// the net 1250.00.
Json expenseSnapshot(const Json& request, bool credits) {
  Json r = Json::parse(R"({"page_id": "ledger.expense.snapshot", "state": "available",
      "identity": {"company_guid": "co-1", "ledger_guid": "led-1", "ledger_name": "Shop Rent", "kind": "expense",
                   "group_name": "Indirect Expenses"},
      "summary": {"net_expense": "1250.00", "expense_debit": "1300.00", "expense_credit": "50.00", "has_credits": true,
                  "voucher_count": 1, "line_count": 2},
      "chart": {"min": "-50", "max": "1250", "zero_fraction": 0.96},
      "data_fingerprint": "v1",
      "months": [{"month": "202404", "net_expense": "1300.00", "y_fraction": 0, "zero_fraction": 0.96, "height_fraction": 0.96},
                 {"month": "202405", "net_expense": "-50.00", "y_fraction": 1, "zero_fraction": 0.96, "height_fraction": 0.04}]})");
  // The request is echoed because the API refuses a snapshot whose selections differ from what it
  // sent.
  r["selections"] = request;
  r["summary"]["has_credits"] = credits;
  return r;
}

// Each row names three counter ledgers, one more than the list displays, so the shortening can be
// tested. The voucher guid is built from the row's position in the whole list, not in the page, so
// rows of different pages never collide by accident.
Json entriesPage(const Json& request, std::int64_t total, int idBase = 0) {
  return ledger_fixtures::expenseEntriesPage(request, total, [idBase](std::int64_t i) {
    return Json{{"company_guid", "co-1"}, {"ledger_guid", "led-1"}, {"voucher_guid", "v" + std::to_string(idBase + i)},
                {"entry_id", "1"}, {"voucher_number", "1"}, {"voucher_type", "Payment"}, {"booking_date", "20240405"},
                {"counter_ledger_names", {"Landlord", "TDS", "Bank"}}, {"amount_prefix", "+"}, {"amount", "1250"},
                {"effect_amount", "1250"}};
  });
}

TEST(ExpenseLedgerPage, TextsAndTheReloadAfterTheEntriesPage) {
  // The script answers whatever is asked and records it in sent, whose size is how this test
  // counts reads.
  Script script{[](const QString&, const Json& p) { return expenseSnapshot(p, true); }};
  QList<QString> pushed;
  QVariant answer;
  auto services = std::make_shared<ScriptedExpenseServices>();
  // Plays the pushed page: it notes the id and returns at once with whatever answer holds at that
  // moment. As answer is captured by reference, the test sets the result of the next push by
  // assigning to it first.
  services->onPush = [&](QString id, QVariantMap) -> QCoro::Task<QVariant> {
    pushed << id;
    co_return QVariant(answer);
  };
  ExpenseLedgerScreenState s;
  s.setServices(services);
  // The label passed in is "Rent" while the reply says "Shop Rent"; the check on ledgerName()
  // below shows that the reply's name wins.
  s.openWith(scope().withDates("20240401", "20240531"), QStringLiteral("Sahyadri"), QStringLiteral("Rent"),
             std::make_shared<const ExpenseLedgerApi>(script.route()));
  turns();
  ASSERT_EQ(s.status(), ScreenState::Status::Loaded);
  EXPECT_EQ(s.ledgerName(), QStringLiteral("Shop Rent"));
  EXPECT_EQ(s.groupName(), QStringLiteral("Indirect Expenses"));
  EXPECT_EQ(s.voucherLine(), QStringLiteral("1 vouchers · as booked in this ledger"));
  EXPECT_TRUE(s.hasCredits());
  // This caption belongs to a snapshot with credits, hence the true handed to expenseSnapshot
  // above.
  EXPECT_EQ(s.caption(), QStringLiteral("Net credit months appear below zero"));
  EXPECT_EQ(s.monthRows().size(), 2u);
  EXPECT_EQ(s.monthRows()[0].label, QStringLiteral("April 2024"));

  // An invalid QVariant is what a plain return gives. The count stays at 1, the read made on
  // opening.
  answer = QVariant();  // back: nothing
  run(s.openEntriesFlow(std::nullopt));
  EXPECT_EQ(script.sent->size(), 1u);
  // Only a true result makes the snapshot read again, and it does so exactly once: the count goes
  // from 1 to 2.
  answer = QVariant(true);  // "Reload snapshot": once
  run(s.openEntriesFlow(std::nullopt));
  turns();
  EXPECT_EQ(script.sent->size(), 2u);
  EXPECT_EQ(pushed, (QList<QString>{ScreenIds::expenseLedgerEntries, ScreenIds::expenseLedgerEntries}));

  // These are the dates the page was opened with, so choosing them again must not cost a request.
  s.pickPeriod(QStringLiteral("20240401"), QStringLiteral("20240531"));  // the same period: no read
  turns();
  EXPECT_EQ(script.sent->size(), 2u);

  // Replacing the script's answer affects later reads only. A "changed" reply is valid, so the
  // page becomes Empty rather than failed, and shows the message sent with it.
  script.answer = [](const QString&, const Json& p) {
    Json r = expenseSnapshot(p, false);
    r["state"] = "changed";
    r["message"] = "The books moved on.";
    return r;
  };
  run(s.reload());
  EXPECT_EQ(s.status(), ScreenState::Status::Empty);
  EXPECT_EQ(s.failureText(), QStringLiteral("The books moved on."));
  // The exception's own text, "down", must not reach the reader; a fixed sentence replaces it.
  script.answer = [](const QString&, const Json&) -> Json { throw FormatError(QStringLiteral("down")); };
  run(s.reload());
  EXPECT_EQ(s.failureText(), QStringLiteral("Could not load this expense ledger."));
}

// Opens the entries page on a list of 250 and lets each test decide how the second page is
// answered.
class EntriesPage : public ::testing::Test {
 protected:
  // Opens a page with fingerprint "v1" and side "all", and returns once its first read has been
  // given its turns. Each call makes a new state over the same script, so script.sent goes on
  // counting across pages within one test.
  std::unique_ptr<ExpenseLedgerEntriesScreenState> page(std::optional<QString> month = std::nullopt) {
    auto s = std::make_unique<ExpenseLedgerEntriesScreenState>();
    auto services = std::make_shared<ScriptedExpenseServices>();
    services->onClose = [this](QVariant r) { closed << r; };
    s->setServices(services);
    s->openWith(scope(), QStringLiteral("Sahyadri"), QStringLiteral("Shop Rent"), QStringLiteral("v1"), QStringLiteral("all"),
                std::move(month), std::make_shared<const ExpenseLedgerApi>(script.route()));
    turns();
    return s;
  }
  // Must be set before more rows are loaded: the script calls it for each offset other than 0, and
  // calling an empty std::function throws.
  std::function<Json(const Json&)> second;
  // The lambda looks up second at the time of the call, so a test may assign it before or after
  // the page is opened.
  Script script{[this](const QString&, const Json& p) {
    return p["offset"] == 0 ? entriesPage(p, 250) : second(p);
  }};
  // Holds the result of each close in order, which is how a test sees what the page hands back to
  // its opener.
  QVariantList closed;
};

TEST_F(EntriesPage, LoadMoreAppendsTheNextHundred) {
  second = [](const Json& p) { return entriesPage(p, 250); };
  auto s = page();
  ASSERT_EQ(s->rowList().size(), 100u);
  EXPECT_EQ(s->moreText(), QStringLiteral("Load more entries"));
  // The row has three counter ledgers. It keeps the first two names and sets multiple, so the view
  // can tell that the names are not the full story.
  EXPECT_TRUE(s->rowList()[0].multiple);
  EXPECT_EQ(s->rowList()[0].counterLedgerNames, (QStringList{QStringLiteral("Landlord"), QStringLiteral("TDS")}));
  EXPECT_EQ(s->rowList()[0].amountText, QStringLiteral("+₹1,250.00"));
  run(s->loadMore());
  EXPECT_EQ(s->rowList().size(), 200u);
  // 200 of 250 are held, so 50 remain and the button stays.
  EXPECT_TRUE(s->showsMore());
  EXPECT_EQ(script.sent->back().params["offset"], 100);
}

// Both second pages are well formed in themselves and clash only with what is already held: a
// total of 260 against 250, or a first row equal to v0 from page one. The page must therefore
// compare before appending, and append nothing when the comparison fails.
TEST_F(EntriesPage, APageThatDoesNotFitKeepsTheRowsShown) {
  for (const auto& make : std::vector<std::function<Json(const Json&)>>{
           [](const Json& p) { return entriesPage(p, 260); },                      // another total
           [](const Json& p) { return with(entriesPage(p, 250), "/rows/0/voucher_guid", "v0"); }}) {  // a repeat
    second = make;
    auto s = page();
    run(s->loadMore());
    EXPECT_EQ(s->rowList().size(), 100u);
    EXPECT_EQ(s->moreFailedText(), QStringLiteral("Could not load more entries. Please retry."));
    EXPECT_EQ(s->moreText(), QStringLiteral("Retry"));
  }
}

// The second read says that the books changed, which makes the rows on show outdated: they are
// dropped, and the page offers a reload in their place.
TEST_F(EntriesPage, ChangedBooksOfferTheReloadAndQuickTapsSendOne) {
  second = [](const Json& p) { return Json{{"page_id", "ledger.expense.entries"}, {"state", "changed"}, {"selections", p}}; };
  auto s = page(QStringLiteral("202404"));
  EXPECT_EQ(s->monthText(), QStringLiteral("April 2024"));
  EXPECT_EQ(script.sent->front().params["month"], "202404");
  // The second tap comes while the first read is still pending and must be ignored. Two requests
  // in all are the opening read and one more.
  s->loadMoreTapped();
  s->loadMoreTapped();
  turns();
  EXPECT_EQ(script.sent->size(), 2u);
  EXPECT_TRUE(s->changedBooks());
  EXPECT_TRUE(s->rowList().empty());
  // Closing with true is the signal openEntriesFlow waits for on the snapshot page; with another
  // value the snapshot would stay as it was.
  s->reloadSnapshot();
  EXPECT_EQ(closed, QVariantList{QVariant(true)});

  // An empty list is a successful read: it has its own text and no button for more.
  script.answer = [](const QString&, const Json& p) { return entriesPage(p, 0); };
  auto empty = page();
  EXPECT_TRUE(empty->showsNoEntries());
  EXPECT_FALSE(empty->showsMore());
}

// Loads both pages through the registry, as the app would by id, and fails on a QML warning.
TEST(ExpenseLedgerView, ThePagesLoadWithoutWarnings) {
  registerLedgerSnapshotScreens();
  Script script{[](const QString& name, const Json& p) {
    // One route serves both pages, so the call's name decides the reply. A total of 120 leaves
    // twenty entries beyond the first hundred, which keeps the load button visible.
    return name == QStringLiteral("getFinalExpenseLedgerSnapshot") ? expenseSnapshot(p, true) : entriesPage(p, 120);
  }};
  const QVariantMap props{{QStringLiteral("companyGuid"), QStringLiteral("co-1")},
                          {QStringLiteral("ledgerGuid"), QStringLiteral("led-1")},
                          {QStringLiteral("fromYmd"), QStringLiteral("20240401")},
                          {QStringLiteral("toYmd"), QStringLiteral("20240531")},
                          {QStringLiteral("companyName"), QStringLiteral("Sahyadri")},
                          {QStringLiteral("label"), QStringLiteral("Shop Rent")},
                          {QStringLiteral("rpc"), QVariant::fromValue(script.route())}};
  for (const QString& id : {ScreenIds::expenseLedger, ScreenIds::expenseLedgerEntries}) {
    QmlHarness h;
    h.stepAnimations();
    QVariantMap p = props;
    // The entries page takes what the snapshot sends it.
    p.insert(QStringLiteral("parentFingerprint"), QStringLiteral("v1"));
    p.insert(QStringLiteral("fromDate"), QStringLiteral("20240401"));
    p.insert(QStringLiteral("toDate"), QStringLiteral("20240531"));
    p.insert(QStringLiteral("ledgerName"), QStringLiteral("Shop Rent"));
    // The two pages take different property names. The entries page gets fromDate, toDate and
    // ledgerName with a ready API object, so the snapshot's own names and the raw route are taken
    // out.
    if (id == ScreenIds::expenseLedgerEntries) {
      p.remove(QStringLiteral("fromYmd"));
      p.remove(QStringLiteral("toYmd"));
      p.remove(QStringLiteral("label"));
      p.remove(QStringLiteral("rpc"));
      p.insert(QStringLiteral("ledgerApi"), QVariant::fromValue(std::make_shared<const ExpenseLedgerApi>(script.route())));
    }
    QObject* root = h.load(*ScreenRegistry::viewFor(id), p, QSize(390, 844), ScreenRegistry::setupFor(id));
    // Stops the test here, since the lookups below would work on a page that never loaded.
    ASSERT_TRUE(root);
    h.settle(100);
    if (id == ScreenIds::expenseLedger)
      EXPECT_FALSE(h.find(QStringLiteral("expenseNetHero"))->property("text").toString().isEmpty());
    else {
      EXPECT_TRUE(h.find(QStringLiteral("expenseLoadMore"))->property("visible").toBool());
      // Of the hundred entries held, only those in sight are made.
      std::function<int(QQuickItem*)> made = [&](QQuickItem* item) {
        // Counts this item if it is a visible entry row, then adds the counts of its children. The
        // lambda is held in a std::function because it has to call itself.
        int n = item->isVisible() && item->objectName().startsWith(QStringLiteral("expenseEntry-")) ? 1 : 0;
        for (QQuickItem* child : item->childItems()) n += made(child);
        return n;
      };
      const int shown = made(h.window()->contentItem());
      // Above 0 proves that the rows are drawn at all; below 30 proves that the list doesn't build
      // a row for each of the hundred entries.
      EXPECT_GT(shown, 0);
      EXPECT_LT(shown, 30);
    }
    EXPECT_FALSE(h.savePng(QStringLiteral("expense_") + id).isEmpty());
    EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
  }
}

}  // namespace expense_ledger_screen_test
