// The grid, ratio and explain runners with in-memory adapters: reads scripted by question, dates and names.
#include "ai_ask/compose/compose_runs.h"
#include "ai_ask/compose/tests/compose_fake_adapters.h"
#include "ai_ask/compose/tests/compose_test_support.h"
#include "core/async.h"

#include <gtest/gtest.h>

#include <QHash>
#include <memory>

namespace compose_runs_test {

using namespace compose;
using compose_test::readOf;
using compose_test::j;
using Figures = QList<std::optional<double>>;

// Marks a cell without a figure in the expected lists. It compares as an empty optional, so a
// blank cell can never pass for a cell holding 0.0.
const std::optional<double> none = std::nullopt;

// The optional value lets a row exist without a figure, which is a different thing from the row
// being absent from the list.
ComposeRow row(const QString& key, const QString& label, std::optional<double> value) {
  return ComposeRow({key, label, value});
}

// A fake cloud: a read is made by a function of the request; every request is kept.
struct Books {
  // Shared so that the log survives copying: every adapter made from one Books appends to the same
  // list, even though adapter() is const and the registry holds the adapters by then.
  std::shared_ptr<QList<ComposeRequest>> asked = std::make_shared<QList<ComposeRequest>>();

  // Sets the id, the label and the read function; the caller turns on what the question supports
  // (nameKinds, lists, acrossPeriods, listsRows), because those flags decide which plans the
  // runners accept.
  ComposeAdapter adapter(QString id, QString label, std::function<ComposeRead(const ComposeRequest&)> answer) const {
    ComposeAdapter a;
    a.id = id;
    a.label = label;
    // A local copy of the pointer, so the lambda captures the log itself and not `this`. The
    // adapter therefore stays usable if the Books it came from goes away first.
    auto log = asked;
    // The request is taken by value, so the coroutine frame owns its copy. The captures are
    // different: they live in the lambda object, so the adapter's read function has to stay alive
    // while a read is running.
    a.read = [log, answer](ComposeRequest r) -> QCoro::Task<ComposeRead> {
      // Logged before the answer is worked out, so a read that throws is still counted as asked.
      log->append(r);
      co_return answer(r);
    };
    return a;
  }
};


// Customers by GUID: a resolver that finds names by their lower-cased trimmed text.
const QHash<QString, QPair<QString, QString>> kParties = {
    {QStringLiteral("asha"), {QStringLiteral("g-asha"), QStringLiteral("Asha Traders")}},
    {QStringLiteral("asha traders"), {QStringLiteral("g-asha"), QStringLiteral("Asha Traders")}},
    {QStringLiteral("bharat"), {QStringLiteral("g-bharat"), QStringLiteral("Bharat Stores")}},
    {QStringLiteral("chetan"), {QStringLiteral("g-chetan"), QStringLiteral("Chetan & Sons")}},
    {QStringLiteral("devi"), {QStringLiteral("g-devi"), QStringLiteral("Devi Agencies")}},
    {QStringLiteral("rice"), {QStringLiteral("i-rice"), QStringLiteral("Rice 25kg")}},
    {QStringLiteral("dal"), {QStringLiteral("i-dal"), QStringLiteral("Toor Dal")}},
    {QStringLiteral("salt"), {QStringLiteral("i-salt"), QStringLiteral("Salt")}},
};

// Finds a name after trimming and lower-casing it: " ASHA traders" becomes "asha traders" and
// gives g-asha, the same GUID as "Asha". The kind is passed through to the entity and plays no
// part in the lookup; an unknown name gives an empty optional rather than an error.
ComposeResolver resolver() {
  return [](QString kind, QString raw) -> QCoro::Task<std::optional<ComposeEntity>> {
    const auto it = kParties.constFind(raw.trimmed().toLower());
    if (it == kParties.constEnd()) co_return std::nullopt;
    co_return ComposeEntity({kind, it->first, it->second});
  };
}

// The date here and kScreenTo are both 15 March 2025. The expected windows depend on it:
// this_month is 1 to 15 March, cut short at that day, while last_month is the whole of February, 1
// to 28.
const SqlLabCtx kCtx = SqlLabCtx::forRef(QStringLiteral("C1"), QStringLiteral("Demo"), QStringLiteral("20250315"));
// The screen's own window, used for a period left empty in a plan: std::nullopt in a grid's
// periods becomes the column "01-04-2024 to 15-03-2025".
const QString kScreenFrom = QStringLiteral("20240401");
const QString kScreenTo = QStringLiteral("20250315");

// Takes any pair of yyyymmdd dates, not just whole months; several tests pass 1 to 15 March.
Json month(const char* from, const char* to) { return composeCustomPeriod(QLatin1String(from), QLatin1String(to)); }

// Builds one step per set of names, all asking the same question. The steps carry no period of
// their own, because a grid crosses its steps with the plan's period list: three names and three
// periods make nine cells.
ComposePlan grid(const char* id, QList<ComposeNames> names, QList<std::optional<Json>> periods,
                 QList<ComposeCondition> where = {}) {
  ComposePlan::Fields f;
  f.shape = ComposeShape::grid;
  for (const ComposeNames& n : names) f.steps.append(ComposeStep(QLatin1String(id), std::nullopt, n));
  f.periods = std::move(periods);
  f.where = std::move(where);
  return ComposePlan(f);
}

ComposeNames customer(const char* name) { return {{QStringLiteral("customer"), QLatin1String(name)}}; }
ComposeNames item(const char* name) { return {{QStringLiteral("item"), QLatin1String(name)}}; }

// Calls the grid runner directly and blocks until its task is done. The tests that go through the
// whole plan run use runPlan instead.
ComposedAnswer runGrid(const ComposePlan& plan, const ComposeRegistry& registry) {
  return waitForTask(composeRunGrid(plan, QStringLiteral("C1"), kCtx, std::nullopt, registry, resolver(), kScreenFrom,
                                    kScreenTo));
}

// Net sales of one customer: 1000 for Asha, 500 for Bharat, 250 for Chetan, 100 for Devi, plus the month.
ComposeAdapter netSales(const Books& books) {
  // The figure is the customer's base plus the month number of the start date: Asha from
  // "20250301" is 1000 + 3 = 1003, and from "20240401" it is 1004. Each customer and start month
  // gives its own number, so a cell put in the wrong row or column shows up in the expected
  // values.
  ComposeAdapter a = books.adapter(QStringLiteral("customer.net_sales"), QStringLiteral("Net sales"), [](const ComposeRequest& r) {
    const QHash<QString, double> base = {{QStringLiteral("g-asha"), 1000}, {QStringLiteral("g-bharat"), 500},
                                         {QStringLiteral("g-chetan"), 250}, {QStringLiteral("g-devi"), 100}};
    const auto named = r->names.constFind(QStringLiteral("customer"));
    // A request without a customer leaves the GUID empty, and base.value() then gives 0, so the
    // figure would be the bare month number.
    const QString guid = named == r->names.constEnd() ? QString() : (*named)->guid;
    // One scripted failure: Chetan's read starting on 1 January 2025. His other months answer
    // normally, which lets a test have a good and a failed cell in the same row.
    if (guid == QLatin1String("g-chetan") && r->from == QLatin1String("20250101"))
      throw ComposeReadError(QStringLiteral("this answer is not a rupee figure"));
    return readOf(r, QStringLiteral("Net sales"), base.value(guid) + r->from.mid(4, 2).toDouble());
  });
  // The kinds of name this question can be asked about one at a time. A grid over customers
  // therefore sends a separate read for each customer and period.
  a.nameKinds = {QStringLiteral("customer")};
  // Without this flag the grid refuses the question; the Refusals test switches it off on a copy
  // to show that.
  a.acrossPeriods = true;
  return a;
}

// Sales by item: the whole list, read once per period; Salt is not sold in January.
ComposeAdapter itemSales(const Books& books) {
  // Answers with the full list whatever names are asked for, so choosing the wanted items is left
  // to the grid runner.
  ComposeAdapter a = books.adapter(QStringLiteral("sales.dashboard.items"), QStringLiteral("Sales by item"), [](const ComposeRequest& r) {
    QList<ComposeRow> rows = {row(QStringLiteral("i-rice"), QStringLiteral("Rice 25kg"), 700),
                              row(QStringLiteral("i-dal"), QStringLiteral("Toor Dal"), 300),
                              row(QStringLiteral("i-oil"), QStringLiteral("Oil"), 50)};
    // Salt is left out of the January list altogether, not listed at zero. The grid must turn the
    // missing row into a blank cell.
    if (r->from != QLatin1String("20250101")) rows.append(row(QStringLiteral("i-salt"), QStringLiteral("Salt"), 20));
    return readOf(r, QStringLiteral("Sales by item"), 1070, rows);
  });
  // With `lists` set and nameKinds left alone, named items are picked out of the list by key
  // instead of being sent with the request. Two items over two periods then cost two reads, not
  // four.
  a.lists = QStringLiteral("item");
  a.acrossPeriods = true;
  a.listsRows = true;
  return a;
}

// The plain case of one read per cell, with the periods given out of order and one of them left to
// the screen's window.
TEST(GridCases, ThreeCustomersByThreePeriodsReadNineCells) {
  Books books;
  const ComposeRegistry registry({netSales(books)});
  // "bharat" is lower case on purpose: the plan line below must show the resolved label, Bharat
  // Stores, and not the text as typed.
  const ComposePlan plan = grid("customer.net_sales", {customer("Asha"), customer("bharat"), customer("Devi")},
                                {month("20250101", "20250131"), month("20250301", "20250315"), std::nullopt});
  const ComposedAnswer a = runGrid(plan, registry);
  ASSERT_FALSE(a->refusal.has_value()) << a->refusal->toStdString();
  // Three names by three periods, with nothing merged or skipped. The runs in the answer match the
  // reads one for one.
  EXPECT_EQ(books.asked->size(), 9);
  EXPECT_EQ(a->runs.size(), 9);
  const ComposedTable& t = *a->table;
  // Newest first by end date: 1 to 15 March 2025 and the screen's window both end on 15 March; the later
  // start comes first.
  EXPECT_EQ(t->columns, (QStringList{QStringLiteral("01-03-2025 to 15-03-2025"), QStringLiteral("01-04-2024 to 15-03-2025"),
                                     QStringLiteral("01-01-2025 to 31-01-2025")}));
  ASSERT_EQ(t->rows.size(), 3);
  EXPECT_EQ(t->rows[0]->key, QStringLiteral("g-asha"));
  EXPECT_EQ(t->rows[0]->label, QStringLiteral("Asha Traders"));
  // Values follow the sorted columns, not the order of the plan's periods: March gives 1000 + 3,
  // the screen's window 1000 + 4 because it starts in April, and January 1000 + 1.
  EXPECT_EQ(t->rows[0]->values, (Figures{1003.0, 1004.0, 1001.0}));
  // Rows keep the order of the names in the plan, so Devi, named last, is the third row: 100 plus
  // 3, 4 and 1.
  EXPECT_EQ(t->rows[2]->values, (Figures{103.0, 104.0, 101.0}));
  EXPECT_EQ(a->planLine,
            QStringLiteral("Ran Net sales for Asha Traders, Bharat Stores, Devi Agencies across 3 periods: 01-03-2025 to "
                           "15-03-2025; 01-04-2024 to 15-03-2025; 01-01-2025 to 31-01-2025."));
  // With three columns the change runs from the first to the last, newest against oldest, and
  // passes over the one between.
  EXPECT_EQ(a->notes, QStringList{QStringLiteral(
                          "Change on each row is 01-03-2025 to 15-03-2025 against 01-01-2025 to 31-01-2025.")});
  EXPECT_FALSE(a.anyFailed());
}

// The periods are given oldest first to show that the columns, the change note and the order of
// reads all come from the sorted dates.
TEST(GridCases, ThisMonthComesBeforeLastMonth) {
  Books books;
  const ComposeRegistry registry({netSales(books)});
  const ComposedAnswer a = runGrid(grid("customer.net_sales", {customer("Asha")},
                                        {j("{'kind':'last_month'}"), j("{'kind':'this_month'}")}),
                                   registry);
  ASSERT_FALSE(a->refusal.has_value());
  EXPECT_EQ((*a->table)->columns, (QStringList{QStringLiteral("01-03-2025 to 15-03-2025"),
                                               QStringLiteral("01-02-2025 to 28-02-2025")}));
  EXPECT_EQ(a->notes.last(),
            QStringLiteral("Change on each row is 01-03-2025 to 15-03-2025 against 01-02-2025 to 28-02-2025."));
  // The runs come in the order read: newest window first.
  EXPECT_EQ(a->runs[0]->window->from, QStringLiteral("20250301"));
}

// A read that throws costs one cell and not the whole grid: there is no refusal, the other cells
// keep their figures, and anyFailed() reports the gap.
TEST(GridCases, AFailedCellHasNoFigureAndANote) {
  Books books;
  const ComposeRegistry registry({netSales(books)});
  const ComposePlan plan = grid("customer.net_sales", {customer("Asha"), customer("Chetan")},
                                {month("20250101", "20250131"), month("20250201", "20250228")});
  const ComposedAnswer a = runGrid(plan, registry);
  ASSERT_FALSE(a->refusal.has_value());
  EXPECT_TRUE(a.anyFailed());
  const ComposedTable& t = *a->table;
  EXPECT_EQ(t->rows[1]->key, QStringLiteral("g-chetan"));
  // February is the first column, 250 + 2 = 252. January is the scripted failure and stays blank
  // rather than becoming 0.
  EXPECT_EQ(t->rows[1]->values, (Figures{252.0, none}));
  // The failure note is the question's label, a colon and the text of the thrown ComposeReadError.
  // It comes before the note on the change.
  EXPECT_EQ(a->notes, (QStringList{QStringLiteral("Net sales: this answer is not a rupee figure"),
                                   QStringLiteral("Change on each row is 01-02-2025 to 28-02-2025 against 01-01-2025 "
                                                  "to 31-01-2025.")}));
}

// Covers a question that answers with a list: the wanted items are taken from each period's rows,
// so adding names does not add reads.
TEST(GridCases, PickModeReadsTheListOncePerPeriod) {
  Books books;
  const ComposeRegistry registry({itemSales(books)});
  const ComposePlan plan = grid("sales.dashboard.items", {item("Rice"), item("salt")},
                                {month("20250101", "20250131"), month("20250201", "20250228")});
  const ComposedAnswer a = runGrid(plan, registry);
  ASSERT_FALSE(a->refusal.has_value()) << a->refusal->toStdString();
  // An ASSERT rather than an EXPECT, because the first request is indexed straight after and must
  // exist.
  ASSERT_EQ(books.asked->size(), 2);
  // The names stay out of the request; the adapter is asked for its whole list.
  EXPECT_TRUE((*books.asked)[0]->names.isEmpty());
  const ComposedTable& t = *a->table;
  EXPECT_EQ(t->columns.first(), QStringLiteral("01-02-2025 to 28-02-2025"));
  ASSERT_EQ(t->rows.size(), 2);
  EXPECT_EQ(t->rows[0]->key, QStringLiteral("i-rice"));
  EXPECT_EQ(t->rows[1]->label, QStringLiteral("Salt"));
  EXPECT_EQ(t->rows[1]->values, (Figures{20.0, none}));  // not sold in January
  EXPECT_EQ(a->planLine, QStringLiteral("Ran Sales by item for Rice 25kg, Salt across 2 periods: 01-02-2025 to "
                                        "28-02-2025; 01-01-2025 to 31-01-2025."));
}

TEST(GridCases, ConditionsFilterWithoutAskingForHeadlines) {
  Books books;
  const ComposeRegistry registry({netSales(books)});
  // The 0 is the column to test, counted from zero. The limit of 400 splits the customers the same
  // way in both months: Asha at 1002 or 1003 and Bharat at 502 or 503 pass, Devi at 102 or 103
  // does not.
  ComposeCondition big{QStringLiteral("value"), QStringLiteral("above"), 400.0, std::nullopt, 0, std::nullopt};
  const ComposePlan plan = grid("customer.net_sales", {customer("Asha"), customer("bharat"), customer("Devi")},
                                {month("20250201", "20250228"), month("20250301", "20250315")}, {big});
  const ComposedAnswer a = runGrid(plan, registry);
  ASSERT_FALSE(a->refusal.has_value()) << a->refusal->toStdString();
  ASSERT_TRUE(a->filterSummary.has_value());
  // The filter removes rows from the table as well as counting them, so the matched count and the
  // row count agree.
  EXPECT_EQ((*a->filterSummary)->matched, 2);
  EXPECT_EQ((*a->table)->rows.size(), 2);

  // Two periods make columns 0 and 1, so index 2 is one past the end. The message counts from one
  // for the reader, which is why it says column 3.
  ComposeCondition third{QStringLiteral("value"), QStringLiteral("above"), 1.0, std::nullopt, 2, std::nullopt};
  const ComposedAnswer refused = runGrid(
      grid("customer.net_sales", {customer("Asha")}, {month("20250201", "20250228"), std::nullopt}, {third}), registry);
  EXPECT_EQ(refused->refusal, QStringLiteral("there is no column 3 to test"));
}

// One case for each check the grid makes before reading. The runner has to stop before any fetch,
// so both the exact text and the empty request log matter.
TEST(GridCases, Refusals) {
  Books books;
  // The same question with one flag off. It keeps its id, so it goes in a registry of its own
  // rather than beside the usual one.
  ComposeAdapter once = netSales(books);
  once.acrossPeriods = false;
  ComposeAdapter stock = books.adapter(QStringLiteral("stock.closing"), QStringLiteral("Closing stock"),
                                       [](const ComposeRequest& r) { return readOf(r, QString(), 1); });
  stock.acrossPeriods = true;
  // Takes a godown and nothing else, and has no `lists`, so a stock group can neither be sent with
  // the request nor picked from rows.
  stock.nameKinds = {QStringLiteral("godown")};
  const ComposeRegistry registry({netSales(books), stock});
  const ComposeRegistry onceOnly({once});
  const QList<std::optional<Json>> two = {month("20250101", "20250131"), month("20250201", "20250228")};
  // Four periods against four customers make 16 reads, over the limit of 12 that the refusal
  // states.
  const QList<std::optional<Json>> four = {month("20241201", "20241231"), month("20250101", "20250131"),
                                           month("20250201", "20250228"), month("20250301", "20250315")};
  struct Case {
    const char* name;
    ComposePlan plan;
    // Points at a registry declared above the table of cases. Those locals must outlive the loop,
    // so keep them declared first.
    const ComposeRegistry* registry;
    QString refusal;
  };
  // Each plan is built to trip one check, and the exact text tells which check answered.
  // Duplicates are judged after resolving, not by spelling: "Asha" and " ASHA traders" are
  // different texts but both give g-asha, so they count as the same master.
  const Case cases[] = {
      {"no adapter", grid("R99", {customer("Asha")}, two), &registry,
       QStringLiteral("\"R99\" cannot be combined with other answers yet")},
      {"not across periods", grid("customer.net_sales", {customer("Asha")}, two), &onceOnly,
       QStringLiteral("Net sales cannot be compared across periods yet")},
      {"a kind it cannot be asked about", grid("stock.closing", {{{QStringLiteral("stock_group"), QStringLiteral("Grains")}}}, two),
       &registry, QStringLiteral("Closing stock cannot be asked about one stock group")},
      {"a name nobody chose", grid("customer.net_sales", {customer("Asha"), customer("Zed")}, two), &registry,
       QStringLiteral("no customer was chosen for \"Zed\"")},
      {"the same master twice", grid("customer.net_sales", {customer("Asha"), customer(" ASHA traders")}, two),
       &registry, QStringLiteral("two of those names are the same master")},
      {"the same dates twice",
       grid("customer.net_sales", {customer("Asha")}, {month("20250101", "20250131"), month("20250101", "20250131")}),
       &registry, QStringLiteral("two of those periods are the same dates")},
      {"a period that cannot be worked out",
       grid("customer.net_sales", {customer("Asha")}, {j("{'kind':'fy_quarter','quarter':9}"), std::nullopt}),
       &registry, QStringLiteral("fy_quarter needs \"quarter\" 1 to 4")},
      {"four by four", grid("customer.net_sales", {customer("Asha"), customer("Bharat"), customer("Chetan"), customer("Devi")}, four),
       &registry, QStringLiteral("that is 16 answers to fetch; at most 12 at once — narrow the names or the periods")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The registries all write to this one log, so it is cleared for each case; otherwise a read
    // made in an earlier case would fail the later ones.
    books.asked->clear();
    const ComposedAnswer a = runGrid(c.plan, *c.registry);
    EXPECT_EQ(a->refusal, c.refusal);
    EXPECT_TRUE(a->runs.isEmpty() && !a->table);
    // Proves the refusal came before any read, not after a fetch whose result was thrown away.
    EXPECT_TRUE(books.asked->isEmpty());
  }
}

// ---- ratios ---------------------------------------------------------------------------------------------

ComposeStepRun ran(const char* id, const QString& label, std::optional<double> figure, QList<ComposeRow> rows,
                   ComposeNames names = {}, bool complete = true) {
  // Every scripted run covers the same financial year, whatever period the plan names. This is
  // where "01-04-2024 to 31-03-2025" in the expected plan lines comes from.
  const ComposeWindow fy(QStringLiteral("20240401"), QStringLiteral("20250331"), ComposePeriodSource::window);
  ComposeReadFields f;
  f.id = QLatin1String(id);
  f.label = label;
  f.from = fy->from;
  f.to = fy->to;
  f.figure = figure;
  f.rows = std::move(rows);
  // The state says whether the read itself was complete. Whether the rows cover the whole figure
  // is a separate matter, set by the `figure` and `rows` passed in.
  f.state = complete ? ComposeState::ready : ComposeState::partial;
  return ComposeStepRun::succeeded(ComposeStep(QLatin1String(id), std::nullopt, std::move(names)), fy, label,
                                   ComposeRead(std::move(f)), {});
}

// No read function is set. That is enough for the ratio and explain tests, where the figures
// arrive through the `again` callback and the registry supplies ids, labels and flags.
ComposeAdapter named(const char* id, const char* label) {
  ComposeAdapter a;
  a.id = QLatin1String(id);
  a.label = QLatin1String(label);
  return a;
}

// Every question the declared ratios read, so every ratio and all its pairs are available.
ComposeRegistry ratioRegistry() {
  // The ids present decide which pairs a ratio can use. For collection_pct, R12 over
  // sales.dashboard.customers is the customer by customer pair, and customer.receipts over
  // customer.net_sales is the pair for one named customer.
  return ComposeRegistry({named("sales.dashboard.summary", "Sales"), named("sales.dashboard.customers", "Sales by customer"),
                          named("R12", "Receipts"), named("R1", "Receivables"), named("S6", "Credit notes"),
                          named("customer.receipts", "Receipts"), named("customer.net_sales", "Net sales"),
                          named("customer.closing", "Closing balance"), named("customer.overdue", "Overdue")});
}

// The step carries the ratio's id, not the id of a question. The runner replaces it with the top
// and bottom questions of the chosen pair and passes on the step's period and names.
ComposePlan ratioPlan(const char* id, ComposeNames names = {}, std::optional<ComposeFilter> filter = std::nullopt) {
  ComposePlan::Fields f;
  f.shape = ComposeShape::ratio;
  f.steps = {ComposeStep(QLatin1String(id), j("{'kind':'this_fy'}"), std::move(names))};
  f.ratioId = QLatin1String(id);
  f.filter = filter;
  return ComposePlan(f);
}

// An `again` that answers with `runs` (or refuses with `refusal`), appending each plan it is asked to
// `asked`; `Fill` writes the rest of the answer.
template <void (*Fill)(ComposedAnswerFields&)>
struct FakeAgain {
  // Returned as given, whatever plan is asked. The order counts: for a ratio the top figure comes
  // first and the bottom second; for an explained change it is the current period, then the
  // earlier one.
  QList<ComposeStepRun> runs;
  std::optional<QString> refusal = std::nullopt;
  // Shared with the callback, so a test can look at the plans asked after the callback has been
  // handed over and has run.
  std::shared_ptr<QList<ComposePlan>> asked = std::make_shared<QList<ComposePlan>>();
  ComposeAgain fn() const {
    // The runs and the refusal are copied into the callback, while `asked` copies just the
    // pointer. Changing `runs` on the struct after fn() has no effect on a callback already made.
    return [runs = runs, refusal = refusal, asked = asked](ComposePlan p) -> QCoro::Task<ComposedAnswer> {
      // Recorded before the refusal is checked, so a refused plan still counts as asked.
      asked->append(p);
      if (refusal) co_return ComposedAnswer::refused(p, *refusal);
      ComposedAnswerFields f{p};
      f.runs = runs;
      // Fill runs after the runs are set and can add to or replace anything in the answer.
      Fill(f);
      co_return ComposedAnswer(f);
    };
  }
};

// Text the ratio runner must not let through: the tests expect a plan line starting "Worked out"
// and an exact list of notes without this one.
void pairedAnswer(ComposedAnswerFields& f) {
  f.planLine = QStringLiteral("Ran the pair.");
  f.notes = {QStringLiteral("a note of the pairing")};
}

// An `again` that answers the paired reads with the given runs, keeping the plan it was asked.
using Again = FakeAgain<pairedAnswer>;

// Expected as the last note on a collection_pct answer over all customers, whether the table was
// worked out or one of the reads failed.
const QString kCollectionNote = QStringLiteral(
    "Sales are before GST and after credit notes; money received includes GST, so a fully paid customer can show above "
    "100%. Money received also includes old dues paid in this period, so the figure can be far above 100% when earlier "
    "bills were collected.");

// Takes one list pair through every kind of row: paid in full, paid in part, nothing received, and
// no usable sales to divide by.
TEST(RatioRunCases, CustomerByCustomer) {
  // The rows add up to the 1550 given as the figure below, and the receipts to 910. Keep them
  // matching when editing, since the test relies on the receipts list being complete.
  const QList<ComposeRow> sales = {row("a", "Asha", 1000), row("b", "Bharat", 400), row("c", "Chetan", 200),
                                   row("z", "Zero", 0), row("n", "Minus", -50)};
  const QList<ComposeRow> receipts = {row("a", "Asha", 500), row("b", "Bharat", 400), row("m", "Missing", 10)};
  Again again{{ran("R12", QStringLiteral("Receipts"), 910, receipts), ran("sales.dashboard.customers", QStringLiteral("Sales by customer"), 1550, sales)}};
  // The plan and the registry are temporaries. They live until the end of this whole statement,
  // and waitForTask finishes the task within it, so the coroutine can refer to them throughout.
  const ComposedAnswer a = waitForTask(composeRunRatio(ratioPlan("collection_pct"), ratioRegistry(), again.fn()));
  ASSERT_FALSE(a->refusal.has_value());
  // The paired reads: receipts over sales by customer, the step's period, nothing else.
  ASSERT_EQ(again.asked->size(), 1);
  const ComposePlan& asked = again.asked->first();
  EXPECT_EQ(asked.shape(), ComposeShape::pairMeasures);
  EXPECT_EQ(asked.steps()[0].id(), QStringLiteral("R12"));
  EXPECT_EQ(asked.steps()[1].id(), QStringLiteral("sales.dashboard.customers"));
  EXPECT_EQ(asked.steps()[1].period(), j("{'kind':'this_fy'}"));
  // The paired plan is a bare read. The ratio's id and filter belong to the outer plan and are
  // applied to the rows after the two answers are back.
  EXPECT_FALSE(asked.ratioId() || asked.filter() || asked.order() || asked.rows());

  const ComposedRatio& r = *a->ratio;
  QStringList keys;
  for (const ComposedRatioRow& row : r->rows) keys.append(row->key);
  // Highest percentage first: Bharat 400 / 400 = 100%, Asha 500 / 1000 = 50%, Chetan 0 / 200 = 0%.
  EXPECT_EQ(keys, (QStringList{"b", "a", "c"}));  // Chetan is missing from a complete receipts list: 0%
  EXPECT_EQ(r->rows[2]->percent, 0.0);
  // A ratio needs sales above zero underneath. Zero has 0, Minus has -50 and Missing has receipts
  // but no sales row, so all three are counted here instead of listed.
  EXPECT_EQ(r->noBottom, 3);  // Zero, Minus and Missing
  EXPECT_EQ(a->notes, (QStringList{QStringLiteral("3 customer(s) had no sales by customer in this period, so they have no "
                                                  "ratio and are not listed."),
                                   kCollectionNote}));
  EXPECT_EQ(a->planLine, QStringLiteral("Worked out received as % of sales customer by customer — Receipts ÷ Sales by "
                                        "customer, 01-04-2024 to 31-03-2025."));
  EXPECT_EQ(a->runs.size(), 2);
}

TEST(RatioRunCases, APartialTopListLeavesMissingCustomersOut) {
  // The receipts figure is 1000 but its one row holds 500, so the list does not cover everyone.
  // Chetan's absence then does not prove that nothing was received, and no 0% may be claimed for
  // that customer.
  Again again{{ran("R12", QStringLiteral("Receipts"), 1000, {row("a", "Asha", 500)}),
               ran("sales.dashboard.customers", QStringLiteral("Sales by customer"), 1200,
                   {row("a", "Asha", 1000), row("c", "Chetan", 200)})}};
  // Asha passes at 500 / 1000 = 50%. A row at 0% would fail this filter too, so the note on the
  // incomplete list is what shows that Chetan was left out for the right reason.
  ComposeFilter above{QStringLiteral("above"), 12.5};
  const ComposedAnswer a = waitForTask(composeRunRatio(ratioPlan("collection_pct", {}, above), ratioRegistry(), again.fn()));
  const ComposedRatio& r = *a->ratio;
  ASSERT_EQ(r->rows.size(), 1);
  EXPECT_EQ(r->filterLine, QStringLiteral("Only customers above 12.5%."));
  EXPECT_EQ(a->notes, (QStringList{QStringLiteral("Receipts does not list every customer, so a customer missing from it "
                                                  "shows no ratio rather than 0%."),
                                   kCollectionNote}));
}

// Two shapes of answer: a top figure that carries the opposite sign to sales, and a ratio for one
// named customer with a total and no rows.
TEST(RatioRunCases, OppositeSignAndOneCustomer) {
  Again notes{{ran("S6", QStringLiteral("Credit notes"), -5000, {row("a", "Asha", -500), row("b", "Bharat", -4500)}),
               ran("sales.dashboard.customers", QStringLiteral("Sales by customer"), 100000,
                   {row("a", "Asha", 10000), row("b", "Bharat", 90000)})}};
  const ComposedAnswer credit =
      waitForTask(composeRunRatio(ratioPlan("credit_notes_pct_of_sales"), ratioRegistry(), notes.fn()));
  // The minus sign is dropped for credit notes: -5000 against 100000 shows as 5%, not -5%. Asha's
  // row works the same way, -500 against 10000.
  EXPECT_NEAR(*(*credit->ratio)->total->percent, 5, 1e-9);
  EXPECT_NEAR(*(*credit->ratio)->rows[0]->percent, 5, 1e-9);
  // The closing note belongs to the ratio, so this one differs from the note on collections.
  EXPECT_EQ(credit->notes, QStringList{QStringLiteral("Both figures are before GST.")});

  const ComposeNames asha = customer("Asha");
  Again one{{ran("customer.receipts", QStringLiteral("Receipts"), 300, {}, asha),
             ran("customer.net_sales", QStringLiteral("Net sales"), 1200, {}, asha)}};
  const ComposedAnswer a = waitForTask(composeRunRatio(ratioPlan("collection_pct", asha), ratioRegistry(), one.fn()));
  // Naming a customer switches the pair: the top comes from customer.receipts instead of R12, and
  // the name goes along with the step.
  EXPECT_EQ(one.asked->first().steps()[0].id(), QStringLiteral("customer.receipts"));
  EXPECT_EQ(one.asked->first().steps()[0].names(), asha);
  EXPECT_TRUE((*a->ratio)->rows.isEmpty());
  // 300 / 1200 = 25%. With a single customer there is nothing to list, so the percentage sits in
  // the total.
  EXPECT_NEAR(*(*a->ratio)->total->percent, 25, 1e-9);
  EXPECT_EQ(a->planLine, QStringLiteral("Worked out received as % of sales for Asha — Receipts ÷ Net sales, 01-04-2024 to "
                                        "31-03-2025."));
}

// One read of the pair failing is not a refusal. The answer keeps its plan line and notes and says
// which read failed, but no ratio is worked out from half a pair.
TEST(RatioRunCases, AFailedReadKeepsTheNotesWithoutATable) {
  const ComposeWindow fy(QStringLiteral("20240401"), QStringLiteral("20250331"), ComposePeriodSource::window);
  Again again{{ran("R12", QStringLiteral("Receipts"), 910, {}),
               ComposeStepRun::failed(ComposeStep(QStringLiteral("sales.dashboard.customers"), std::nullopt, {}), fy,
                                      QStringLiteral("Sales by customer"), QStringLiteral("took too long to answer"), {})}};
  const ComposedAnswer a = waitForTask(composeRunRatio(ratioPlan("collection_pct"), ratioRegistry(), again.fn()));
  EXPECT_FALSE(a->ratio.has_value());
  EXPECT_TRUE(a.anyFailed());
  EXPECT_EQ(a->notes, (QStringList{QStringLiteral("Sales by customer: took too long to answer"), kCollectionNote}));
  EXPECT_FALSE(a->planLine.isEmpty());
}

TEST(RatioRunCases, Refusals) {
  const ComposeRegistry full = ratioRegistry();
  // Without R12 and S6: collection_pct keeps its one-customer pair only.
  const ComposeRegistry narrow({named("customer.receipts", "Receipts"), named("customer.net_sales", "Net sales"),
                                named("sales.dashboard.summary", "Sales"), named("R1", "Receivables"),
                                named("sales.dashboard.customers", "Sales by customer")});
  // Enough for the whole company figure but with no sales by customer, so a filter has no rows to
  // work on.
  const ComposeRegistry wholeOnly({named("R12", "Receipts"), named("sales.dashboard.summary", "Sales")});
  struct Case {
    const char* name;
    ComposePlan plan;
    const ComposeRegistry* registry;
    // Set in the last case alone. That plan passes the ratio runner's own checks and is turned
    // down by the paired reads.
    std::optional<QString> againRefusal;
    QString refusal;
  };
  const ComposeFilter above{QStringLiteral("above"), 30};
  // A ratio can be declared and still lack the pair a plan needs: credit notes have none for one
  // customer, and overdue has none for the whole company even with all ids registered. The last
  // case shows a refusal from the paired reads being passed on word for word.
  const Case cases[] = {
      {"not declared", ratioPlan("margin_pct"), &full, std::nullopt, QStringLiteral("that ratio is not available")},
      {"not available", ratioPlan("credit_notes_pct_of_sales"), &narrow, std::nullopt,
       QStringLiteral("that ratio is not available")},
      {"an item", ratioPlan("collection_pct", item("Rice")), &full, std::nullopt,
       QStringLiteral("Received as % of sales is worked out for a customer, not another kind of name")},
      {"no one-customer pair", ratioPlan("credit_notes_pct_of_sales", customer("Asha")), &full, std::nullopt,
       QStringLiteral("Credit notes as % of sales is not available for one named customer")},
      {"no pair for the whole company", ratioPlan("overdue_pct_of_sales"), &full, std::nullopt,
       QStringLiteral("Overdue as % of sales is not available here")},
      {"a filter without a customer list", ratioPlan("collection_pct", {}, above), &wholeOnly, std::nullopt,
       QStringLiteral("a filter needs a list of customers, and Received as % of sales is not available customer by "
                      "customer")},
      {"the paired reads refused", ratioPlan("collection_pct"), &full, QStringLiteral("both periods are the same dates"),
       QStringLiteral("both periods are the same dates")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The third member keeps its default, so each case starts with a new, empty list of plans and
    // nothing has to be cleared.
    Again again{{}, c.againRefusal};
    const ComposedAnswer a = waitForTask(composeRunRatio(c.plan, *c.registry, again.fn()));
    EXPECT_EQ(a->refusal, c.refusal);
    EXPECT_TRUE(a->runs.isEmpty() && !a->ratio && a->notes.isEmpty());
    // The ratio runner's own refusals happen before `again` is called. The count is 1 just where
    // the refusal came from `again` itself.
    EXPECT_EQ(again.asked->size(), c.againRefusal ? 1 : 0);
  }
}

// ---- explaining a change --------------------------------------------------------------------------------

ComposeAdapter rowsAdapter(const char* id, const char* label, bool listsRows) {
  // listsRows is the flag that matters here: a question without it cannot be split by row and has
  // to be swapped for a sibling that has rows.
  ComposeAdapter a = named(id, label);
  a.listsRows = listsRows;
  a.acrossPeriods = true;
  return a;
}

// `rows` limits how many steps the bridge shows. The reason and view are filled in so a test can
// check that they stay on the answer's plan, while the comparison is asked with the view "auto".
ComposePlan explainPlan(const char* id, std::optional<qint64> rows = std::nullopt) {
  ComposePlan::Fields f;
  f.shape = ComposeShape::explain;
  f.steps = {ComposeStep(QLatin1String(id), j("{'kind':'this_month'}"), {})};
  f.compare = QStringLiteral("previous_equal_period");
  f.rows = rows;
  f.reason = QStringLiteral("asked why");
  f.view = QStringLiteral("bridge");
  return ComposePlan(f);
}

void comparedAnswer(ComposedAnswerFields& f) {
  // The explain runner reuses this sentence: "Ran" at the start turns into "Split the change in",
  // and the rest stays as it is.
  f.planLine = QStringLiteral("Ran Sales by customer for 01-03-2025 to 15-03-2025, compared with 01-02-2025 to "
                              "15-02-2025.");
  f.notes = {QStringLiteral("The two periods are not the same length.")};
  // Fixed at 170 against 150 whatever runs are scripted, so a test that checks the change needs
  // runs with those totals.
  f.change = composeChange(170, 150);
  // An empty table is enough to see whether the runner removes it, when a bridge takes its place,
  // or keeps it, when the change cannot be split.
  f.table = ComposedTable(ComposedTableFields{});
}

using Compared = FakeAgain<comparedAnswer>;

// Sales has no rows, so the runner moves to Sales by customer and splits the change there. The
// test follows the rewritten plan, the plan sent to the comparison and the resulting bridge.
TEST(ExplainCases, SplitsTheChangeThroughTheRowSibling) {
  // The rows cover all three cases: A is in both periods (+30), C is new (+40) and B is gone
  // (-50). Together they make the change in the totals, 170 - 150 = 20.
  Compared cmp{{ran("sales.dashboard.customers", QStringLiteral("Sales by customer"), 170,
                    {row("a", "A", 130), row("c", "C", 40)}),
                ran("sales.dashboard.customers", QStringLiteral("Sales by customer"), 150,
                    {row("a", "A", 100), row("b", "B", 50)})}};
  const ComposeRegistry registry({rowsAdapter("sales.dashboard.summary", "Sales", false),
                                  rowsAdapter("sales.dashboard.customers", "Sales by customer", true)});
  // Allows two steps for three changed rows, which forces a remainder.
  const ComposedAnswer a = waitForTask(composeRunExplain(explainPlan("sales.dashboard.summary", 2), registry, cmp.fn()));
  ASSERT_FALSE(a->refusal.has_value());
  // The answer holds the rewritten plan; the comparison read the sibling with the same period.
  EXPECT_EQ(a->plan.steps()[0].id(), QStringLiteral("sales.dashboard.customers"));
  EXPECT_EQ(a->plan.reason(), QStringLiteral("asked why"));
  EXPECT_EQ(a->plan.view(), QStringLiteral("bridge"));
  ASSERT_EQ(cmp.asked->size(), 1);
  const ComposePlan& asked = cmp.asked->first();
  EXPECT_EQ(asked.shape(), ComposeShape::comparePeriods);
  EXPECT_EQ(asked.steps()[0].id(), QStringLiteral("sales.dashboard.customers"));
  EXPECT_EQ(asked.compare(), QStringLiteral("previous_equal_period"));
  // The view, like the title, is for showing the final answer, so the inner comparison is asked
  // without it.
  EXPECT_EQ(asked.view(), QStringLiteral("auto"));
  EXPECT_FALSE(asked.title().has_value());

  ASSERT_TRUE(a->bridge.has_value());
  EXPECT_EQ((*a->bridge)->steps.size(), 2);
  // The two largest changes by size are shown, B at -50 and C at +40. A's 30 goes into the
  // remainder, and -50 + 40 + 30 gives back the full change of 20.
  EXPECT_EQ((*a->bridge)->other, 30.0);
  // The bridge takes the place of the comparison's table; the change and the comparison's note are
  // kept.
  EXPECT_FALSE(a->table.has_value());
  EXPECT_EQ(a->change->fields().difference, 20.0);
  EXPECT_EQ(a->planLine, QStringLiteral("Split the change in Sales by customer for 01-03-2025 to 15-03-2025, compared "
                                        "with 01-02-2025 to 15-02-2025."));
  EXPECT_EQ(a->notes, (QStringList{QStringLiteral("The two periods are not the same length."),
                                   QStringLiteral("Each step is one row's change between the two periods. This shows "
                                                  "WHERE the total moved, not the reason behind it.")}));
}

TEST(ExplainCases, RowsThatDoNotAddUpAndFailedReads) {
  const ComposeRegistry registry({rowsAdapter("sales.dashboard.customers", "Sales by customer", true)});
  // The current rows are 0.02 over their total of 1000, while the earlier rows match theirs
  // exactly. One period out by that much is enough to stop the split, since the steps would no
  // longer add up to the change.
  Compared short_{{ran("sales.dashboard.customers", QStringLiteral("Sales by customer"), 1000, {row("a", "A", 1000.02)}),
                   ran("sales.dashboard.customers", QStringLiteral("Sales by customer"), 900, {row("a", "A", 900)})}};
  const ComposedAnswer a = waitForTask(composeRunExplain(explainPlan("sales.dashboard.customers"), registry, short_.fn()));
  EXPECT_FALSE(a->bridge.has_value());
  // Without a bridge the comparison's table stays, so the reader still gets both totals.
  EXPECT_TRUE(a->table.has_value());
  EXPECT_EQ(a->notes.last(), QStringLiteral("The rows of this answer do not add up to its total in both periods, so the "
                                            "change is not split by row. The totals above are still the answer."));

  // The earlier window, marked as the comparison, for the read that fails.
  const ComposeWindow w(QStringLiteral("20250201"), QStringLiteral("20250215"), ComposePeriodSource::comparison);
  Compared failed{{ran("sales.dashboard.customers", QStringLiteral("Sales by customer"), 1000, {row("a", "A", 1000)}),
                   ComposeStepRun::failed(ComposeStep(QStringLiteral("sales.dashboard.customers"), std::nullopt, {}), w,
                                          QStringLiteral("Sales by customer"), QStringLiteral("could not be loaded"), {})}};
  const ComposedAnswer b = waitForTask(composeRunExplain(explainPlan("sales.dashboard.customers"), registry, failed.fn()));
  EXPECT_FALSE(b->bridge.has_value());
  // Just the comparison's own note. The message about rows not adding up is not used here, because
  // a failed read has no rows to judge.
  EXPECT_EQ(b->notes, QStringList{QStringLiteral("The two periods are not the same length.")});
  EXPECT_TRUE(b->table.has_value());
  EXPECT_TRUE(b.anyFailed());
}

// The first two plans are stopped by the explain runner itself and the third by the comparison,
// all sharing one fake.
TEST(ExplainCases, Refusals) {
  Compared refused{{}, QStringLiteral("both periods are the same dates, so there is nothing to compare")};
  const ComposeRegistry noSibling({rowsAdapter("sales.dashboard.summary", "Sales", false)});
  const ComposeRegistry rows({rowsAdapter("sales.dashboard.customers", "Sales by customer", true)});
  EXPECT_EQ(waitForTask(composeRunExplain(explainPlan("sales.dashboard.summary"), noSibling, refused.fn()))->refusal,
            QStringLiteral("Sales has no rows (customers, items or heads) to split the change by"));
  EXPECT_EQ(waitForTask(composeRunExplain(explainPlan("R99"), rows, refused.fn()))->refusal,
            QStringLiteral("\"R99\" cannot be combined with other answers yet"));
  // Has to stand before the next call, which does reach the fake and adds a plan to the list.
  EXPECT_TRUE(refused.asked->isEmpty());
  EXPECT_EQ(waitForTask(composeRunExplain(explainPlan("sales.dashboard.customers"), rows, refused.fn()))->refusal,
            QStringLiteral("both periods are the same dates, so there is nothing to compare"));
}


// ---- through the whole plan run -------------------------------------------------------------------------

// Sales and receipts by customer that depend on the month read: Asha 1000 and Bharat 400 of sales in
// March, Asha 900 and Chetan 300 in February; receipts are half of March's sales.
QList<ComposeRow> salesRows(const ComposeRequest& r) {
  // Any window that does not start in February 2025 gets the March rows. The totals are 1200 for
  // February and 1400 for March, and each month has a customer the other lacks.
  if (r->from.startsWith(QLatin1String("202502")))
    return {row(QStringLiteral("g-asha"), QStringLiteral("Asha Traders"), 900),
            row(QStringLiteral("g-chetan"), QStringLiteral("Chetan & Sons"), 300)};
  return {row(QStringLiteral("g-asha"), QStringLiteral("Asha Traders"), 1000),
          row(QStringLiteral("g-bharat"), QStringLiteral("Bharat Stores"), 400)};
}

// A row without a value counts as 0. The adapters below use this for their totals, so figure and
// rows agree and neither the ratio nor the split finds an incomplete list.
double sumOf(const QList<ComposeRow>& rows) {
  double s = 0;
  for (const ComposeRow& r : rows) s += r->value.value_or(0);
  return s;
}

// Three questions over the same sales: a total without rows, the list behind it, and the receipts.
// Because the total and the list share salesRows, replacing one by the other cannot change the
// figures.
ComposeRegistry salesRegistry(const Books& books) {
  ComposeAdapter summary = books.adapter(QStringLiteral("sales.dashboard.summary"), QStringLiteral("Sales"),
                                         [](const ComposeRequest& r) { return readOf(r, QStringLiteral("Sales"), sumOf(salesRows(r))); });
  summary.acrossPeriods = true;
  ComposeAdapter customers = books.adapter(
      QStringLiteral("sales.dashboard.customers"), QStringLiteral("Sales by customer"), [](const ComposeRequest& r) {
        const QList<ComposeRow> rows = salesRows(r);
        return readOf(r, QStringLiteral("Sales by customer"), sumOf(rows), rows);
      });
  customers.lists = QStringLiteral("customer");
  customers.acrossPeriods = true;
  customers.listsRows = true;
  ComposeAdapter receipts = books.adapter(QStringLiteral("R12"), QStringLiteral("Money received"), [](const ComposeRequest& r) {
    QList<ComposeRow> rows;
    // Half of each sale: in March Asha 500 and Bharat 200. The value is read without a check,
    // which holds because salesRows puts a figure on every row.
    for (const ComposeRow& s : salesRows(r)) rows.append(row(s->key, s->label, *s->value / 2));
    return readOf(r, QStringLiteral("Money received"), sumOf(rows), rows);
  });
  receipts.lists = QStringLiteral("customer");
  receipts.acrossPeriods = true;
  receipts.listsRows = true;
  return ComposeRegistry({summary, customers, receipts});
}

// Goes in through runComposePlan, which picks the runner from the plan's shape. The headline stats
// are checked by the tests that use this helper, not by those calling a runner directly.
ComposedAnswer runPlan(const ComposePlan& plan, const ComposeRegistry& registry) {
  return waitForTask(runComposePlan(plan, QStringLiteral("C1"), kCtx, std::nullopt, registry, resolver(), kScreenFrom,
                                    kScreenTo));
}

// Fills in what each shape needs besides its step: a ratio its id, an explained change something
// to compare with. A grid also needs periods, which the caller adds.
ComposePlan planOf(ComposeShape shape, const char* id, std::optional<Json> period) {
  ComposePlan::Fields f;
  f.shape = shape;
  f.steps = {ComposeStep(QLatin1String(id), std::move(period), {})};
  if (shape == ComposeShape::ratio) f.ratioId = QLatin1String(id);
  if (shape == ComposeShape::explain) f.compare = QStringLiteral("previous_equal_period");
  return ComposePlan(f);
}

// The same ratio as in the scripted tests, but here the two reads really go through the adapters.
TEST(PlanRunShapes, RatioReadsBothQuestionsThroughThePlanRun) {
  Books books;
  const ComposeRegistry registry = salesRegistry(books);
  const ComposedAnswer a = runPlan(planOf(ComposeShape::ratio, "collection_pct", j("{'kind':'this_month'}")), registry);
  ASSERT_FALSE(a->refusal.has_value()) << a->refusal->toStdString();
  EXPECT_EQ(books.asked->size(), 2);
  ASSERT_TRUE(a->ratio.has_value());
  EXPECT_EQ((*a->ratio)->rows.size(), 2);
  // Receipts of 700 against sales of 1400. Both customers stand at 50% as well, since each receipt
  // is half the sale.
  EXPECT_NEAR(*(*a->ratio)->total->percent, 50, 1e-9);
  // The ratio's total becomes the single headline figure, under the ratio's own label.
  ASSERT_EQ(a->stats.size(), 1);
  EXPECT_EQ(a->stats[0]->label, QStringLiteral("Received as % of sales"));
  EXPECT_NEAR(a->stats[0]->value, 50, 1e-9);
  EXPECT_EQ(a->planLine, QStringLiteral("Worked out received as % of sales customer by customer — Money received ÷ "
                                        "Sales by customer, 01-03-2025 to 15-03-2025."));
}

// Names both periods as two steps instead of using `compare`, and starts from the question without
// rows, so the switch to the sibling has to carry both steps over.
TEST(PlanRunShapes, ExplainSplitsTheChangeOfTotalSalesByCustomer) {
  Books books;
  const ComposeRegistry registry = salesRegistry(books);
  // Takes the fields out of a finished plan, changes them and builds a new plan, so the rest of
  // the setup stays in planOf.
  ComposePlan::Fields f = planOf(ComposeShape::explain, "sales.dashboard.summary", j("{'kind':'this_month'}")).fields();
  // Cleared because the second step already says what to compare with.
  f.compare = std::nullopt;
  f.steps.append(ComposeStep(QStringLiteral("sales.dashboard.summary"), j("{'kind':'last_month'}"), {}));
  const ComposedAnswer a = runPlan(ComposePlan(f), registry);
  ASSERT_FALSE(a->refusal.has_value()) << a->refusal->toStdString();
  EXPECT_EQ(a->plan.steps()[0].id(), QStringLiteral("sales.dashboard.customers"));
  ASSERT_TRUE(a->bridge.has_value());
  const ComposedBridge& b = *a->bridge;
  // The bridge runs from the earlier total to the later one: 900 + 300 = 1200 in February to 1000
  // + 400 = 1400 in March.
  EXPECT_EQ(b->start, 1200.0);
  EXPECT_EQ(b->end, 1400.0);
  QStringList steps;
  for (const ComposedBridgeStep& s : b->steps) steps.append(s->label + QLatin1Char(' ') + QString::number(s->amount));
  // Ordered by size, ignoring the sign. Bharat is missing in February and Chetan in March, so
  // their whole amounts are the change: 400 - 300 + 100 = 200, the difference between the totals.
  EXPECT_EQ(steps, (QStringList{"Bharat Stores 400", "Chetan & Sons -300", "Asha Traders 100"}));
  // No row limit was given and all three changes fit, so nothing is left over.
  EXPECT_FALSE(b->other.has_value());
  EXPECT_TRUE(a->planLine.startsWith(QStringLiteral("Split the change in Sales by customer for 01-03-2025 to 15-03-2025")))
      << a->planLine.toStdString();
  EXPECT_TRUE(a->stats.isEmpty());
}

// A step without names still makes a row, for the whole company. With one row and two periods
// there is a single change, which can serve as the headline.
TEST(PlanRunShapes, AGridOfOneRowGetsItsChange) {
  Books books;
  const ComposeRegistry registry = salesRegistry(books);
  // The step gets no period, because a grid takes its periods from the plan.
  ComposePlan::Fields f = planOf(ComposeShape::grid, "sales.dashboard.summary", std::nullopt).fields();
  f.periods = {j("{'kind':'last_month'}"), j("{'kind':'this_month'}")};
  const ComposedAnswer a = runPlan(ComposePlan(f), registry);
  ASSERT_FALSE(a->refusal.has_value()) << a->refusal->toStdString();
  ASSERT_EQ((*a->table)->rows.size(), 1);
  // A fixed key stands in for the GUID when no name was asked for, and the label falls back to
  // that of the question.
  EXPECT_EQ((*a->table)->rows[0]->key, QStringLiteral("__all__"));
  EXPECT_EQ((*a->table)->rows[0]->label, QStringLiteral("Sales"));
  EXPECT_EQ(a->planLine, QStringLiteral("Ran Sales across 2 periods: 01-03-2025 to 15-03-2025; 01-02-2025 to 28-02-2025."));
  ASSERT_EQ(a->stats.size(), 1);
  EXPECT_EQ(a->stats[0]->label,
            QStringLiteral("Change, 01-03-2025 to 15-03-2025 against 01-02-2025 to 28-02-2025"));
  // The change is a percentage of the older column: (1400 - 1200) / 1200, about 16.67%. The
  // periods were given oldest first, so taking them unsorted would give a fall instead.
  EXPECT_NEAR(a->stats[0]->value, 200.0 / 1200 * 100, 1e-9);
}

}  // namespace compose_runs_test
