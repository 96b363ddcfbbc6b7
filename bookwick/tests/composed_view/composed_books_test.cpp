// Sales answers drawn against the books: the medium sample books synced in full from the Tally stand-in
// into the cloud stand-in, plans run through the app's registry, and the drawn figures set against the
// books' own net sales.
#include "ai_ask/compose/compose_engine.h"
#include "ai_ask/compose/compose_period.h"
#include "core/errors.h"
#include "final/ai_ask/compose/adapters/compose_app_registry.h"
#include "final/ai_ask/compose/view/compose_view_kit.h"
#include "final/ai_ask/compose/view/composed_answer_view_state.h"
#include "kits/base/app_brightness.h"
#include "kits/base/font_scale_notifier.h"
#include "kits/report/onb_fmt.h"
#include "services/api/ingest_api.h"
#include "services/sync/aws_sync_service.h"
#include "services/sync/sync_logger.h"
#include "services/sync/sync_service.h"
#include "services/tally/tally_service.h"
#include "services/tally/tally_xml_parser.h"
#include "standins/cloud/cloud_standin.h"
#include "standins/cloud/ingest/cloud_routes.h"
#include "standins/cloud/ingest/ingest_store.h"
#include "standins/cloud/ingest/sales_dashboard_routes.h"
#include "standins/pg/pg_cluster.h"
#include "standins/sample_books/sample_books.h"
#include "standins/tally/tally_standin.h"
#include "tests/support/standin_books.h"
#include "tests/api/api_test_support.h"
#include "tests/compose_adapters/sales_books_figures.h"
#include "tests/sales_bill/synced_books.h"
#include "tests/support/qml_harness.h"
#include "tests/support/qt_print.h"
#include "utils/app_config.h"

#include <QDate>
#include <QQuickItem>
#include <QQuickWindow>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <map>

namespace composed_books_test {

using namespace compose;
namespace sb = sample_books;

const QUrl kHost = QUrl::fromLocalFile(QStringLiteral(VELMORA_COMPOSED_VIEW_TEST_DIR "/ComposedViewHost.qml"));

QString qs(const std::string& s) { return QString::fromStdString(s); }

// One books object is both what gets synced and what the expected figures are worked out from, so
// a difference in a test comes from the path between them and not from two sets of data.
class SalesBooksCloud : public standin_books::MediumBooksCloud {
 protected:
  SalesBooksCloud() : MediumBooksCloud({"workspaces", "ingest", "sales_dashboard", "question_answers"}) {}
  // A full sync from the Tally stand-in, as the connector runs it; put back from the process's first one
  // (cloud and local side, see synced_books.h) when this one starts from where that one did.
  void syncFromTally() {
    const sb::Books& b = books();
    // Set before the place below is built, since that takes the company id, and runPlan later
    // passes the same id with each plan.
    company = qs(b.company.guid);
    tally_standin::TallyStandin tally(b);
    ASSERT_TRUE(tally.start());
    prefs.setValue(AppConfig::kTallyUrlKey, tally.url());
    run(AppConfig::load());
    const synced_books::Place place{PgCluster::shared(), *routes.ingest, *service, session, company};
    const synced_books::Local local{prefs, clock, {home.path()}, {AppConfig::kTallyUrlKey}};
    // The full sync is handed over as a callable, not run here, so that it can be left out when
    // the kept one is put back.
    const auto failure = synced_books::syncKept(place, local, "the composed view's medium books synced in full", true, [&] {
      return syncAll();
    });
    // An empty optional means success. The message may dereference it because gtest evaluates
    // streamed text only when the assertion fails, which here means a reason is present. The
    // refusal checks further down rely on the same rule.
    ASSERT_EQ(failure, std::nullopt) << failure->toStdString();
  }
  // Returns nothing on success and the reason as text on failure. ASSERT macros need a void
  // function, so the outcome is handed back for syncFromTally to assert on. The logger's file goes
  // under the fixture's home folder.
  std::optional<QString> syncAll() {
    const sb::Books& b = books();
    TallyService tallyService;
    SyncLogger logger{home.path() + QStringLiteral("/synctime.md")};
    return standin_books::connectAndSync(tallyService, *service, logger, b.company, standin_books::ownersHooks());
  }

  // Runs the plan to its end and returns the finished answer. screenTo serves twice, as the date
  // of the context and as the end of the screen's period. The plans in these tests carry custom
  // periods of their own, so the screen's dates are not what selects their figures.
  ComposedAnswer runPlan(const ComposePlan& plan, const QString& screenFrom, const QString& screenTo) {
    // The registry's menu holds one catalogue question, read through its generic answer.
    const QList<FinalQuestionListing> menu = {FinalQuestionListing(
        QStringLiteral("sales.customers.net_sales"), QStringLiteral("Net sales by customer?"), QStringLiteral("Sales"),
        QStringLiteral("Net sales"))};
    ComposeRunArgs args{company,
                        SqlLabCtx::forRef(company, qs(books().company.name), screenTo),
                        std::nullopt,
                        composeAppRegistry(nullptr, menu),
                        // The books' customers by name, in any case.
                        [](QString kind, QString raw) -> QCoro::Task<std::optional<ComposeEntity>> {
                          // The first ledger whose lower-cased name equals the trimmed,
                          // lower-cased input wins, and it must sit under Sundry Debtors at some
                          // depth. The lambda is a coroutine and captures nothing, so nothing in
                          // it depends on the closure staying alive, and kind and raw are taken by
                          // value for the same reason.
                          for (const auto& l : books().ledgers)
                            if (qs(l.name).toLower() == raw.trimmed().toLower() &&
                                sales_books_figures::underGroup(books(), l.name, "Sundry Debtors"))
                              co_return ComposeEntity({kind, qs(l.guid), qs(l.name)});
                          // A name that matches no debtor gives an empty result, not an error, and
                          // it is left to the engine to act on that.
                          co_return std::nullopt;
                        },
                        screenFrom,
                        screenTo};
    return run(runComposePlan(plan, std::move(args)));
  }

};

// The view drawn offscreen over one answer.
struct Drawn {
  // Loads the host page at phone size, finds the view's state object and gives it the answer. A
  // constructor cannot return a result, so ok is set last and stays false if the page does not
  // load or the state is not found.
  explicit Drawn(const ComposedAnswer& answer) {
    h = std::make_unique<QmlHarness>();
    if (!h->load(kHost, {}, QSize(390, 844))) return;
    auto* state = qobject_cast<ComposedAnswerViewState*>(h->find(QStringLiteral("composedAnswerState")));
    if (!state) return;
    state->setAnswer(answer);
    // The view has to lay out the new answer before text is read from it.
    h->settleLayout();
    ok = true;
  }
  QString text(const QString& key) const {
    QList<QQuickItem*> todo{h->window()->contentItem()};
    while (!todo.isEmpty()) {
      QQuickItem* i = todo.takeLast();
      if (i->objectName() == key) return i->property("text").toString();
      todo << i->childItems();
    }
    return QStringLiteral("<none: %1>").arg(key);
  }
  // Owns the window, so items can be read and warnings collected for as long as the Drawn lives.
  std::unique_ptr<QmlHarness> h;
  bool ok = false;
};

using sales_books_figures::Month;
using sales_books_figures::busiestMonthWithOneBefore;

// Item-line value of sales less credit notes by stock item name, in paise.
std::map<std::string, std::int64_t> itemSalesBetween(const sb::Books& b, const std::string& from, const std::string& to) {
  std::map<std::string, std::int64_t> out;
  for (const auto& v : b.vouchers) {
    // Dates are yyyyMMdd text, so comparing strings compares dates, and both ends of the window
    // count: 20250331 is inside a window ending 20250331.
    if (v.date < from || v.date > to || v.isCancelled || v.isOptional || v.isDeleted) continue;
    // Voucher types can be renamed or derived in the books, so the type is followed up to its root
    // before it is compared.
    const std::string root = sales_books_figures::rootOf(b, v.voucherType);
    if (root != "Sales" && root != "Credit Note") continue;
    // The sign comes from the voucher's root type and not from the stored amount. A sales line of
    // 50000 or -50000 paise adds 50000, and the same line on a credit note takes 50000 away. This
    // differs from salesBetween, which adds ledger amounts with the sign they are stored with.
    for (const auto& line : v.stockLines) out[line.itemName] += (root == "Credit Note" ? -1 : 1) * std::llabs(line.amount);
  }
  // An item that was only returned stays in the map with a negative value, and one whose sales and
  // returns cancel stays with zero.
  return out;
}

// Builds a one-step plan over the month, compared with the period before it. The same plan serves
// the compared and the explained answer, and only the latter asks for the bridge view.
ComposePlan monthPlan(ComposeShape shape, const QString& id, const Month& m) {
  ComposePlan::Fields f;
  f.shape = shape;
  f.steps = {ComposeStep(id, composeCustomPeriod(qs(m.from), qs(m.to)), {})};
  f.compare = QStringLiteral("previous_equal_period");
  if (shape == ComposeShape::explain) f.view = QStringLiteral("bridge");
  return ComposePlan(std::move(f));
}

// Takes one month of the books through each kind of sales answer: compared, explained, by trend
// and ranked. Some questions are asked through two sources, which must agree with the same book
// figures.
TEST_F(SalesBooksCloud, SalesAnswersDrawnMatchBooks) {
  syncFromTally();
  // The month is picked from the books and not written in, and the empty check below stops the
  // test if no month qualifies, since the later date arithmetic needs real bounds.
  const Month m = busiestMonthWithOneBefore(books());
  ASSERT_FALSE(m.from.empty());
  const sales_books_figures::Figures now = sales_books_figures::salesBetween(books(), m.from, m.to);
  const sales_books_figures::Figures before = sales_books_figures::salesBetween(books(), m.earlierFrom, m.earlierTo);
  // Subtracted in paise and divided once: 1250050 less 1000000 is 250050 paise, or 2500.50.
  const double change = double(now.netPaise - before.netPaise) / 100.0;

  // One month's sales against the month before.
  const ComposedAnswer compared = runPlan(monthPlan(ComposeShape::comparePeriods, QStringLiteral("sales.dashboard.summary"), m),
                                          qs(m.from), qs(m.to));
  ASSERT_FALSE(compared->refusal) << compared->refusal->toStdString();
  ASSERT_EQ(compared->runs.size(), 2);
  // The first run is the month itself and the second the one before. For a whole calendar month
  // the comparison is the whole previous month: March 2025 is set against a window from 20250201,
  // not from 20250129 as 31 days back would give.
  EXPECT_EQ(compared->runs[1]->window->from, qs(m.earlierFrom));
  Drawn d(compared);
  ASSERT_TRUE(d.ok);
  EXPECT_EQ(d.text(QStringLiteral("composed-figure-a-money")), composeViewMoney(now.net()));
  EXPECT_EQ(d.text(QStringLiteral("composed-figure-b-money")), composeViewMoney(before.net()));
  EXPECT_EQ(d.text(QStringLiteral("composed-change")), composeViewSigned(change));

  // That change explained by customer: the bridge runs between the two figures, and its steps with
  // "All other" add up to the change.
  const ComposedAnswer explained = runPlan(monthPlan(ComposeShape::explain, QStringLiteral("sales.dashboard.summary"), m),
                                           qs(m.from), qs(m.to));
  ASSERT_FALSE(explained->refusal) << explained->refusal->toStdString();
  ASSERT_TRUE(explained->bridge.has_value()) << explained->notes.join(u'|').toStdString();
  const ComposedBridge& bridge = *explained->bridge;
  Drawn e(explained);
  ASSERT_TRUE(e.ok);
  EXPECT_EQ(e.text(QStringLiteral("composed-bridge-start")), composeViewMoney(before.net()));
  EXPECT_EQ(e.text(QStringLiteral("composed-bridge-end")), composeViewMoney(now.net()));
  EXPECT_EQ(e.text(QStringLiteral("composed-bridge-change")), composeViewSigned(change));
  // Starts from "All other" when the bridge has one and from zero when it does not, so that adding
  // the steps should reach the whole change.
  double moved = bridge->other.value_or(0);
  for (qsizetype k = 0; k < bridge->steps.size(); ++k) {
    moved += bridge->steps[k]->amount;
    // The step's amount is turned into two-decimal text first because moneyText takes a string.
    EXPECT_EQ(e.text(QStringLiteral("composed-bridge-step-amount-%1").arg(k)),
              OnbFmt::moneyText(QString::number(bridge->steps[k]->amount, 'f', 2), true));
  }
  // The steps are doubles, so their sum is allowed to be one paisa out instead of being compared
  // exactly.
  EXPECT_NEAR(moved, change, 0.01);
  // Each step is a customer's own movement in the books.
  for (const ComposedBridgeStep& s : bridge->steps) {
    // A customer missing from one of the months counts as zero there: nothing before and 40000
    // paise now must give a step of 400.00. The match is by name because the step's label is what
    // carries the customer here.
    std::int64_t a = 0, b = 0;
    for (const auto& [guid, c] : now.byGuid)
      if (qs(c.name) == s->label) a = c.paise;
    for (const auto& [guid, c] : before.byGuid)
      if (qs(c.name) == s->label) b = c.paise;
    EXPECT_NEAR(s->amount, double(a - b) / 100.0, 0.01) << s->label.toStdString();
  }
  // Warnings raised while the page was drawn fail the test too, even when the texts read above are
  // right.
  EXPECT_TRUE(e.h->warnings().isEmpty()) << e.h->warnings().join(u'\n').toStdString();

  // One generic question over the two periods.
  const ComposedAnswer generic = runPlan(monthPlan(ComposeShape::comparePeriods, QStringLiteral("sales.customers.net_sales"), m),
                                         qs(m.from), qs(m.to));
  ASSERT_FALSE(generic->refusal) << generic->refusal->toStdString();
  // A plan that was not refused can still hold a run that failed, so both are checked before the
  // change is read.
  ASSERT_FALSE(generic.anyFailed()) << generic->notes.join(u'|').toStdString();
  ASSERT_TRUE(generic->change.has_value());
  Drawn g(generic);
  ASSERT_TRUE(g.ok);
  EXPECT_EQ(g.text(QStringLiteral("composed-figure-a-money")), composeViewMoney(now.net()));
  EXPECT_EQ(g.text(QStringLiteral("composed-figure-b-money")), composeViewMoney(before.net()));
  // The menu's question ends in a question mark and the drawn link leaves it off.
  EXPECT_EQ(g.text(QStringLiteral("composed-open-sales.customers.net_sales")), QStringLiteral("Open Net sales by customer"));

  // One customer's net sales over a year, month by month: each month line the books' own figure.
  std::string biggest;
  // Starting at zero with a strict comparison passes over customers whose net is zero or negative,
  // and on a tie keeps the first in GUID order. The debtors check matters because the name lookup
  // in runPlan resolves nothing outside that group.
  std::int64_t most = 0;
  for (const auto& [guid, c] : now.byGuid)
    if (c.paise > most && sales_books_figures::underGroup(books(), c.name, "Sundry Debtors")) {
      most = c.paise;
      biggest = c.name;
    }
  ASSERT_FALSE(biggest.empty());
  const QDate yearEnd = QDate::fromString(qs(m.to), QStringLiteral("yyyyMMdd"));
  // Going back to the first of the month before subtracting gives twelve whole months: a month
  // ending 20250331 gives a year starting 20240401.
  const QDate yearStart = QDate(yearEnd.year(), yearEnd.month(), 1).addMonths(-11);
  ComposePlan::Fields trend;
  trend.shape = ComposeShape::trend;
  // The customer goes in by name, as a person would give it, so the lookup in runPlan is exercised
  // as well.
  trend.steps = {ComposeStep(QStringLiteral("S9"), composeCustomPeriod(yearStart.toString(QStringLiteral("yyyyMMdd")), qs(m.to)),
                             {{QStringLiteral("customer"), qs(biggest)}})};
  const ComposedAnswer year = runPlan(ComposePlan(trend), qs(m.from), qs(m.to));
  ASSERT_FALSE(year->refusal) << year->refusal->toStdString();
  ASSERT_TRUE(year->series.has_value()) << year->notes.join(u'|').toStdString();
  Drawn t(year);
  ASSERT_TRUE(t.ok);
  int months = 0;
  // This d is the first day of a month and hides the Drawn of the same name above. Starting from
  // day 1 keeps every step on day 1, and the month's end is the day before the next start:
  // 20240201 runs to 20240229.
  for (QDate d = yearStart; d <= yearEnd; d = d.addMonths(1)) {
    const std::string from = d.toString(QStringLiteral("yyyyMMdd")).toStdString();
    const std::string to = d.addMonths(1).addDays(-1).toString(QStringLiteral("yyyyMMdd")).toStdString();
    std::int64_t paise = 0;
    for (const auto& [guid, c] : sales_books_figures::salesBetween(books(), from, to).byGuid)
      if (c.name == biggest) paise = c.paise;
    const QString key = d.toString(QStringLiteral("yyyyMM"));
    if (paise == 0) continue;  // empty months are left out
    ++months;
    // Only the ending is compared, so the wording of the month's label is left free while the
    // amount must match in full.
    EXPECT_TRUE(t.text(QStringLiteral("composed-month-") + key)
                    .endsWith(QStringLiteral(": ") + composeViewMoney(double(paise) / 100.0)))
        << t.text(QStringLiteral("composed-month-") + key).toStdString();
  }
  // Keeps the loop from passing with next to nothing compared. The count below then shows that the
  // series has no month beyond those with a figure in the books.
  EXPECT_GT(months, 2);
  EXPECT_EQ(year->series.value()->points.size(), months);

  // Item sales month by month over the same year, from the catalogue: each month line the books' item figure.
  ComposePlan::Fields itemTrend;
  itemTrend.shape = ComposeShape::trend;
  itemTrend.steps = {ComposeStep(QStringLiteral("sales.items.over_time"),
                                 composeCustomPeriod(yearStart.toString(QStringLiteral("yyyyMMdd")), qs(m.to)), {})};
  const ComposedAnswer itemYear = runPlan(ComposePlan(itemTrend), qs(m.from), qs(m.to));
  ASSERT_TRUE(itemYear->series.has_value()) << itemYear->notes.join(u'|').toStdString();
  Drawn it(itemYear);
  ASSERT_TRUE(it.ok);
  int itemMonths = 0;
  for (QDate d = yearStart; d <= yearEnd; d = d.addMonths(1)) {
    // Summed over all items with returns taken off, so a month whose sales and returns cancel
    // exactly is skipped like an empty one.
    std::int64_t paise = 0;
    for (const auto& [name, p] : itemSalesBetween(books(), d.toString(QStringLiteral("yyyyMMdd")).toStdString(),
                                                  d.addMonths(1).addDays(-1).toString(QStringLiteral("yyyyMMdd")).toStdString()))
      paise += p;
    if (paise == 0) continue;
    ++itemMonths;
    const QString line = it.text(QStringLiteral("composed-month-") + d.toString(QStringLiteral("yyyyMM")));
    EXPECT_TRUE(line.endsWith(QStringLiteral(": ") + composeViewMoney(double(paise) / 100.0))) << line.toStdString();
  }
  EXPECT_EQ(itemYear->series.value()->points.size(), itemMonths);

  // Items ranked by value, from the catalogue's item question and from the dashboard's item list: the shown
  // rows and "All other" are the books' item figures.
  const auto byItem = itemSalesBetween(books(), m.from, m.to);
  ASSERT_FALSE(byItem.empty());
  // Two sources for the same ranking, held to the same figures. The trace names the id in any
  // failure.
  for (const QString& id : {QStringLiteral("sales.items.top_by_value"), QStringLiteral("sales.dashboard.items")}) {
    SCOPED_TRACE(id.toStdString());
    ComposePlan::Fields rank;
    rank.shape = ComposeShape::rank;
    rank.steps = {ComposeStep(id, composeCustomPeriod(qs(m.from), qs(m.to)), {})};
    // Asks for five rows, so with more items than that the rest has to appear under "All other".
    rank.rows = 5;
    const ComposedAnswer items = runPlan(ComposePlan(rank), qs(m.from), qs(m.to));
    ASSERT_FALSE(items->refusal) << items->refusal->toStdString();
    ASSERT_TRUE(items->table.has_value()) << items->notes.join(u'|').toStdString();
    ASSERT_FALSE(items->table.value()->rows.isEmpty());
    Drawn r(items);
    std::int64_t itemsTotal = 0, shown = 0;
    for (const auto& [name, paise] : byItem) itemsTotal += paise;
    for (const ComposedRow& row : items->table.value()->rows) {
      // Looked up by the row's label, which must be the stock item's exact name. The end check
      // comes first because the iterator is dereferenced right after it.
      const auto it = byItem.find(row->label.toStdString());
      ASSERT_NE(it, byItem.end()) << row->label.toStdString();
      shown += it->second;
      EXPECT_EQ(r.text(QStringLiteral("composed-row-%1-figure").arg(row->key)),
                composeViewMoney(double(it->second) / 100.0));
    }
    // The rest is the total less the rows shown: with 900000 paise in all and 650000 shown, "All
    // other" must read 2500.00.
    if (items->table.value()->other) {
      EXPECT_EQ(r.text(QStringLiteral("composed-other-figure")), composeViewMoney(double(itemsTotal - shown) / 100.0));
    }
    // The total covers every item sold in the month and not just the rows on the page.
    EXPECT_EQ(r.text(QStringLiteral("composed-total-money")), composeViewMoney(double(itemsTotal) / 100.0));
  }

  // The sales change by customer from the directory, against the equal stretch before the month.
  const QDate f = QDate::fromString(qs(m.from), QStringLiteral("yyyyMMdd")), l = QDate::fromString(qs(m.to), QStringLiteral("yyyyMMdd"));
  // Same number of days, ending the day before the month. For 20250301 to 20250331, daysTo is 30,
  // so the stretch is 20250129 to 20250228, 31 days each. This is why the earlier month's figures
  // are not reused here.
  const QDate prevTo = f.addDays(-1), prevFrom = prevTo.addDays(-f.daysTo(l));
  const auto stretch = sales_books_figures::salesBetween(books(), prevFrom.toString(QStringLiteral("yyyyMMdd")).toStdString(),
                                                         prevTo.toString(QStringLiteral("yyyyMMdd")).toStdString());
  ComposePlan::Fields changes;
  changes.shape = ComposeShape::rank;
  changes.steps = {ComposeStep(QStringLiteral("S1"), composeCustomPeriod(qs(m.from), qs(m.to)), {})};
  changes.rows = 5;
  const ComposedAnswer byCustomer = runPlan(ComposePlan(changes), qs(m.from), qs(m.to));
  ASSERT_FALSE(byCustomer->refusal) << byCustomer->refusal->toStdString();
  ASSERT_TRUE(byCustomer->table.has_value()) << byCustomer->notes.join(u'|').toStdString();
  ASSERT_FALSE(byCustomer->table.value()->rows.isEmpty());
  Drawn c(byCustomer);
  for (const ComposedRow& row : byCustomer->table.value()->rows) {
    const std::string guid = row->key.toStdString();
    // Row keys are party ledger GUIDs, so customers are matched without relying on names. One
    // absent from a period counts as zero, and the count test guards at(), which throws on a
    // missing key.
    const std::int64_t a = now.byGuid.count(guid) ? now.byGuid.at(guid).paise : 0;
    const std::int64_t b = stretch.byGuid.count(guid) ? stretch.byGuid.at(guid).paise : 0;
    EXPECT_EQ(c.text(QStringLiteral("composed-row-%1-figure").arg(row->key)), composeViewMoney(double(a - b) / 100.0))
        << row->label.toStdString();
  }
  EXPECT_TRUE(c.h->warnings().isEmpty()) << c.h->warnings().join(u'\n').toStdString();
}

// The stand-in's misreplies each refused, with its reason, by the adapter reading them.
TEST_F(SalesBooksCloud, SalesMisrepliesRefused) {
  syncFromTally();
  const Month m = busiestMonthWithOneBefore(books());
  // A year, so that the directory runs to a second page.
  const QString from = QDate::fromString(qs(m.from), QStringLiteral("yyyyMMdd")).addMonths(-11).toString(QStringLiteral("yyyyMMdd"));
  const ComposeRegistry registry = composeAppRegistry(nullptr);
  // Reads one adapter without the plan engine and turns the outcome into text: a marker for no
  // adapter, no rows or a good read, or else the message of the FormatError. Any other exception
  // escapes and fails the test.
  const auto failure = [&](const char* id) -> QString {
    const ComposeAdapter* adapter = registry.adapter(QString::fromLatin1(id));
    if (!adapter) return QStringLiteral("<no adapter>");
    try {
      const ComposeRead read = run(adapter->read(ComposeRequest({{}, QString::fromLatin1(id), company, from, qs(m.to)})));
      return read->rows.isEmpty() ? QStringLiteral("<no rows>") : QStringLiteral("<read>");
    } catch (const FormatError& e) {
      return e.userMessage();
    }
  };
  // The reads stand before any switch is thrown.
  EXPECT_EQ(failure("sales.items.top_by_value"), QStringLiteral("<read>"));
  EXPECT_EQ(failure("S1"), QStringLiteral("<read>"));

  cloud_standin::SalesDashboardSwitches sw;
  sw.echoUnsentScopeKey = "bucket";
  // The switches are assigned to the routes again after each change, as altering sw alone does not
  // reach them.
  routes.ingest->salesDashboard = sw;
  EXPECT_EQ(failure("sales.items.top_by_value"), QStringLiteral("reply is for a different scope"));
  EXPECT_EQ(failure("sales.items.returns"), QStringLiteral("reply is for a different scope"));
  // Cleared before the next switch so that one misreply is in force at a time and the reason can
  // be tied to it.
  sw = {};
  sw.pageNamesOwnOffset = true;
  routes.ingest->salesDashboard = sw;
  EXPECT_EQ(failure("S1"), QStringLiteral("directory paging does not advance"));
  sw = {};
  sw.pageOfAnotherCount = true;
  routes.ingest->salesDashboard = sw;
  EXPECT_EQ(failure("S8"), QStringLiteral("directory pages do not belong together"));
}

}  // namespace composed_books_test

namespace composed_books_test {

// Stock by godown as on a month end and a year's traded margin by month, from the books synced in full,
// drawn in both sizes, text scales and brightnesses: the godowns and months as the reads give them, and no
// text past the page's right edge. With COMPOSED_STOCK_SHOTS set the pictures are saved for a person to
// look at.
TEST_F(SalesBooksCloud, StockAndMarginAnswersDrawn) {
  // The fixture's constructor does not name the stock and margin routes, so this test adds them
  // itself.
  cloud_standin::wireRoutes(standin, routes, {"stock_margin"});
  syncFromTally();
  const QDate start = QDate::fromString(qs(books().company.startingFrom), QStringLiteral("yyyyMMdd"));
  // The last day of the books' first year: a start of 20240401 gives 20250331.
  const QString yearEnd = start.addYears(1).addDays(-1).toString(QStringLiteral("yyyyMMdd"));
  const auto planOf = [](ComposeShape shape, const char* id, const QString& from, const QString& to) {
    ComposePlan::Fields f;
    f.shape = shape;
    f.steps = {ComposeStep(QString::fromLatin1(id), composeCustomPeriod(from, to), {})};
    return ComposePlan(std::move(f));
  };
  // The period is the year's last month, its first day made from the year and month digits:
  // 20250331 gives 20250301.
  const ComposedAnswer godowns = runPlan(planOf(ComposeShape::rank, "stock.money.godowns.v1", yearEnd.left(6) + QStringLiteral("01"), yearEnd),
                                         qs(books().company.startingFrom), yearEnd);
  ASSERT_FALSE(godowns->refusal) << godowns->refusal->toStdString();
  ASSERT_EQ(godowns->runs.size(), 1);
  ASSERT_TRUE(godowns->runs[0]->read.has_value()) << godowns->runs[0]->error.value_or(QString()).toStdString();
  EXPECT_GE(godowns->runs[0]->read.value()->rows.size(), 2);
  // Stock is a position on a date and not a sum over a period, and the read has to say so.
  EXPECT_TRUE(godowns->runs[0]->read.value()->asOn);
  const ComposedAnswer margins = runPlan(planOf(ComposeShape::trend, "stock.margin_monthly_trend", qs(books().company.startingFrom), yearEnd),
                                         qs(books().company.startingFrom), yearEnd);
  ASSERT_FALSE(margins->refusal) << margins->refusal->toStdString();
  ASSERT_TRUE(margins->runs[0]->read.has_value()) << margins->runs[0]->error.value_or(QString()).toStdString();
  // One row for each month of the year, which is what the drawn trend is fed from.
  EXPECT_EQ(margins->runs[0]->read.value()->rows.size(), 12);

  const QString shots = qEnvironmentVariable("COMPOSED_STOCK_SHOTS");
  // Two brightnesses, two text scales, two window sizes and two answers make sixteen pages, each
  // in a harness of its own.
  for (const bool dark : {false, true})
    for (const double scale : {1.0, 1.3}) {
      AppBrightness::instance().set(dark ? AppBrightness::Brightness::Dark : AppBrightness::Brightness::Light);
      run(FontScaleNotifier::instance().setScale(scale));
      for (const QSize size : {QSize(390, 844), QSize(1280, 800)})
        for (const auto& [name, answer] : {std::pair{QStringLiteral("godowns"), godowns}, std::pair{QStringLiteral("margin"), margins}}) {
          QmlHarness h;
          ASSERT_TRUE(h.load(kHost, {}, size));
          auto* state = qobject_cast<ComposedAnswerViewState*>(h.find(QStringLiteral("composedAnswerState")));
          ASSERT_NE(state, nullptr);
          state->setAnswer(answer);
          h.settleStill();
          QList<QQuickItem*> todo{h.window()->contentItem()};
          while (!todo.isEmpty()) {
            QQuickItem* i = todo.takeLast();
            // Children are queued before the item is judged, because containers without text of
            // their own still hold items that have some.
            todo << i->childItems();
            if (!i->isVisible() || i->metaObject()->indexOfProperty("text") < 0 || i->property("text").toString().isEmpty()) continue;
            const QRectF r = i->mapRectToScene(QRectF(0, 0, i->width(), i->height()));
            // Sixteen pixels are kept free on the right, with half a pixel allowed for rounding:
            // text may reach 374.5 in the 390 window and 1264.5 in the 1280 one.
            EXPECT_LE(r.right(), size.width() - 16 + 0.5) << name.toStdString() << ": " << i->property("text").toString().toStdString();
          }
          // File names tell the looks apart, for example stock_godowns_dark_390x844_1.3.png.
          if (!shots.isEmpty())
            h.window()->grabWindow().save(shots + QStringLiteral("/stock_%1_%2_%3x%4_%5.png")
                                                      .arg(name, dark ? QStringLiteral("dark") : QStringLiteral("light"))
                                                      .arg(size.width())
                                                      .arg(size.height())
                                                      .arg(scale));
          EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join(u'\n').toStdString();
        }
    }
  // Brightness and text scale are shared by the whole process, so they are put back for the tests
  // that run after this one.
  AppBrightness::instance().set(AppBrightness::Brightness::Light);
  run(FontScaleNotifier::instance().setScale(1.0));
}

}  // namespace composed_books_test
