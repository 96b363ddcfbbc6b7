// The plan run with in-memory adapters: one plan per shape, periods put in time order, comparison windows,
// every refusal, several plans, failed reads and what a refusal leaves out.
#include "ai_ask/compose/compose_engine.h"
#include "ai_ask/compose/tests/compose_fake_adapters.h"
#include "ai_ask/compose/tests/compose_test_support.h"
#include "core/async.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <stdexcept>

namespace compose_run_test {

using namespace compose;
using namespace compose_test;

using V = std::optional<double>;

// These ids are more than labels: the pair note and the declared ratio are found by id, so
// customer.net_sales and customer.receipts must stay as written for the pairing tests to see them.
const QString kSummary = QStringLiteral("sales.dashboard.summary");
const QString kCustomers = QStringLiteral("sales.dashboard.customers");
const QString kMonthly = QStringLiteral("sales.month");
const QString kNetSales = QStringLiteral("customer.net_sales");
const QString kReceipts = QStringLiteral("customer.receipts");
const QString kOwed = QStringLiteral("R1");
const QString kCollections = QStringLiteral("R12");
const QString kMenuOnly = QStringLiteral("P9");
const QString kItems = QStringLiteral("stock.items");

ComposeEntity entity(const char* guid, const char* name) {
  return ComposeEntity({QStringLiteral("customer"), QString::fromLatin1(guid), QString::fromLatin1(name)});
}

// The books of the fixture: three customers, sales by customer and by month, balances as on a date.
struct World {
  // Keeps a log of requests that grows over all runs in one World. Tests that count reads
  // therefore use a fresh World or look before running a second plan.
  FakeBooks books;
  // One entry for each call of the name lookup, as kind, a bar and the raw text, so a test can see
  // both how often and with which spelling it was called.
  QStringList lookups;
  QList<ComposeAdapter> adapters;

  // Registers the adapters first, then scripts a default answer for those whose tests get as far
  // as reading. A test may call script again for the same id afterwards to replace the default.
  World() {
    // The flags are set before the append because the list stores a copy; a flag set on the local
    // adapter afterwards would never reach the registry.
    auto add = [this](const QString& id, const QString& label, auto&& flags) {
      ComposeAdapter a = books.adapter(id, label);
      flags(a);
      adapters.append(a);
    };
    // Sales has neither listsRows nor monthlySeries: it gives one total. The tests rely on this
    // for a fact in place of a table, and for the refusals of a trend and of a filter.
    add(kSummary, QStringLiteral("Sales"), [](ComposeAdapter& a) { a.acrossPeriods = true; });
    // It lists customers but accepts no customer name, so comparing named customers has to pick
    // their rows out of a single read of the whole list.
    add(kCustomers, QStringLiteral("Sales by customer"), [](ComposeAdapter& a) {
      a.acrossPeriods = a.listsRows = true;
      a.lists = QStringLiteral("customer");
    });
    add(kMonthly, QStringLiteral("Sales by month"), [](ComposeAdapter& a) {
      a.acrossPeriods = a.listsRows = a.monthlySeries = true;
      a.nameKinds = {QStringLiteral("customer")};
    });
    // The opposite of the customer list: it takes a customer name and gives one figure, so two
    // customers need two reads.
    add(kNetSales, QStringLiteral("Net sales"), [](ComposeAdapter& a) {
      a.acrossPeriods = true;
      a.nameKinds = {QStringLiteral("customer")};
    });
    add(kReceipts, QStringLiteral("Receipts"), [](ComposeAdapter& a) {
      a.acrossPeriods = true;
      a.nameKinds = {QStringLiteral("customer")};
    });
    // A balance as on a date. Without acrossPeriods, a comparison of two periods is refused before
    // anything is read.
    add(kOwed, QStringLiteral("Owed"), [](ComposeAdapter& a) {
      a.asOn = a.listsRows = true;
      a.lists = QStringLiteral("customer");
    });
    add(kCollections, QStringLiteral("Money received"), [](ComposeAdapter& a) { a.acrossPeriods = true; });
    // The generic flag is what makes this question comparable with itself alone; pairing it with
    // Sales is refused.
    add(kMenuOnly, QStringLiteral("Bank position"), [](ComposeAdapter& a) { a.generic = a.acrossPeriods = a.listsRows = true; });
    // Lists items where the customer questions list customers, which gives the refusal for unlike
    // lists. No answer is scripted for it because that refusal comes before any read.
    add(kItems, QStringLiteral("Stock items"), [](ComposeAdapter& a) {
      a.listsRows = true;
      a.lists = QStringLiteral("item");
    });

    // Sales by customer in any period: A 500, B 300, C 200 (figure 1000); January: A 100, B 50, C 20.
    books.script(kCustomers, gives([](const ComposeRequest& r) {
                   // The start date alone decides, so any window beginning on 1 January 2025 gets
                   // the January figures. Both sets add up to their headline, 100 + 50 + 20 = 170
                   // and 500 + 300 + 200 = 1000, which keeps the note about rows not adding up out
                   // of the other tests.
                   const bool jan = r->from == QStringLiteral("20250101");
                   return readOf(r, QStringLiteral("Sales by customer"), jan ? 170 : 1000,
                                 {row("G-A", "Acme", jan ? 100 : 500), row("G-B", "Bharat", jan ? 50 : 300),
                                  row("G-C", "Chetan", jan ? 20 : 200)});
                 }));
    books.script(kSummary, gives([](const ComposeRequest& r) {
                   // A window that starts in 2024 gives 800, others 1000. This makes a
                   // year-on-year change of 25 percent, and it also means the default period,
                   // starting in April 2024, reads 800.
                   return readOf(r, QStringLiteral("Sales"), r->from.startsWith(QStringLiteral("2024")) ? 800 : 1000);
                 }));
    books.script(kMonthly, gives([](const ComposeRequest& r) {
                   const int year = r->from.left(4).toInt();
                   // Gives two rows, for the first and last month of the window, and none between.
                   // January to March 2025 becomes 202501 and 202503, which is how the quarter
                   // test gets an incomplete quarter. Both keys use the year of the start date, so
                   // the rows suit a window within one calendar year.
                   return readOf(r, QStringLiteral("Sales by month"), 30,
                                 {row(QStringLiteral("%1%2").arg(year).arg(r->from.mid(4, 2)), "m1", 10),
                                  row(QStringLiteral("%1%2").arg(year).arg(r->to.mid(4, 2)), "m2", 20)});
                 }));
    books.script(kNetSales, gives([](const ComposeRequest& r) {
                   // names may be empty when the question is asked without a customer, so first()
                   // is guarded. Acme then gets 500 and anything else, no name included, gets 300.
                   const QString guid = r->names.isEmpty() ? QString() : r->names.first()->guid;
                   return readOf(r, QStringLiteral("Net sales"), guid == QStringLiteral("G-A") ? 500 : 300);
                 }));
    books.script(kReceipts, gives([](const ComposeRequest& r) { return readOf(r, QStringLiteral("Receipts"), 400); }));
    books.script(kCollections, gives([](const ComposeRequest& r) { return readOf(r, QStringLiteral("Money received"), 900); }));
    books.script(kOwed, gives([](const ComposeRequest& r) {
                   // Takes the fields of a finished read, marks them as a balance and builds a new
                   // read. The adapter flag and this mark are separate: the flag describes the
                   // question, the mark the answer that came back.
                   ComposeReadFields f = readOf(r, QStringLiteral("Owed"), 250, {row("G-A", "Acme", 150), row("G-B", "Bharat", 100)}).fields();
                   f.asOn = true;
                   return ComposeRead(f);
                 }));
  }

  // Built anew for each run from the current adapter list. The two dates at the end are the period
  // used by a step that names none, which is why so many expected lines say 01-04-2024 to
  // 31-03-2025.
  ComposeRunArgs args() {
    return ComposeRunArgs{QStringLiteral("C1"),
                          SqlLabCtx::forRef(QStringLiteral("C1"), QStringLiteral("Co"), QStringLiteral("20250315")),
                          std::nullopt,
                          ComposeRegistry(adapters),
                          [this](QString kind, QString raw) -> QCoro::Task<std::optional<ComposeEntity>> {
                            // Logged before trimming and lowercasing, so the log shows the text as
                            // the plan gave it. The coroutine uses this World after it is created,
                            // so the World has to outlive the task; run() ensures that by waiting.
                            lookups.append(kind + QLatin1Char('|') + raw);
                            const QString n = raw.trimmed().toLower();
                            // A lookup that throws and one that finds nothing lead to different
                            // refusals: "could not be looked up just now" here, "no customer was
                            // chosen" for the null at the end.
                            if (n == QStringLiteral("down")) throw TimeoutError(QStringLiteral("x"));
                            if (n == QStringLiteral("acme")) co_return entity("G-A", "Acme");
                            // A second spelling that leads to the same guid, so a test can show
                            // that two names are recognised as one customer by guid and not by
                            // text.
                            if (n == QStringLiteral("acme traders")) co_return entity("G-A", "Acme");
                            if (n == QStringLiteral("bharat")) co_return entity("G-B", "Bharat");
                            if (n == QStringLiteral("chetan")) co_return entity("G-C", "Chetan");
                            // Can be looked up but appears in no scripted list, which gives a
                            // named customer without a figure.
                            if (n == QStringLiteral("devi")) co_return entity("G-D", "Devi");
                            if (n == QStringLiteral("rice")) co_return ComposeEntity({kind, QStringLiteral("SG-1"), QStringLiteral("Rice")});
                            co_return std::nullopt;
                          },
                          QStringLiteral("20240401"),
                          QStringLiteral("20250331")};
  }

  // Blocks until the task is done, so the answer, the request log and the lookups are complete
  // when a test reads them.
  ComposedAnswer run(const ComposePlan& plan) { return waitForTask(runComposePlan(plan, args())); }
  // Gives the requests in the order they were made, as id, from, to and names joined by bars. A
  // request without names ends in a bare bar.
  QStringList requested() const {
    QStringList out;
    for (const ComposeRequest& r : books.log()->requests) out.append(FakeBooks::keyOf(r));
    return out;
  }
};

std::optional<Json> period(const char* from, const char* to) {
  return composeCustomPeriod(QString::fromLatin1(from), QString::fromLatin1(to));
}

ComposeStep step(const QString& id, std::optional<Json> p = std::nullopt, ComposeNames names = {}) {
  return ComposeStep(id, std::move(p), std::move(names));
}

ComposeNames customer(const char* raw) { return {{QStringLiteral("customer"), QString::fromLatin1(raw)}}; }

// The callback changes the fields before the plan is built from them. An empty std::function
// throws when it is called, hence the test before the call.
ComposePlan plan(ComposeShape shape, QList<ComposeStep> steps, std::function<void(ComposePlan::Fields&)> more = {}) {
  ComposePlan::Fields f;
  f.shape = shape;
  f.steps = std::move(steps);
  if (more) more(f);
  return ComposePlan(std::move(f));
}

// States the rule that a refusal carries nothing that could be read as an answer: no runs, line,
// statistic, ratio, table, change, series or facts. The case name is passed in because the callers
// loop over tables of cases.
void expectNoFigures(const ComposedAnswer& a, const char* name) {
  EXPECT_TRUE(a->runs.isEmpty()) << name;
  EXPECT_TRUE(a->planLine.isEmpty()) << name;
  EXPECT_TRUE(a->stats.isEmpty()) << name;
  EXPECT_FALSE(a->pairRatio.has_value()) << name;
  EXPECT_FALSE(a->table || a->change || a->series || a->facts) << name;
}

TEST(PlanRunCases, RankGivesATableOrAFact) {
  World w;
  const ComposedAnswer ranked = w.run(plan(ComposeShape::rank, {step(kCustomers)}, [](auto& f) { f.rows = 2; }));
  // The text after the stream operator is evaluated when the assertion fails, and then the refusal
  // is present, so the dereference never meets an empty value.
  ASSERT_FALSE(ranked->refusal) << ranked->refusal->toStdString();
  ASSERT_TRUE(ranked->table.has_value());
  ASSERT_EQ(ranked->table.value()->rows.size(), 2);
  EXPECT_EQ(ranked->table.value()->rows[0]->label, QStringLiteral("Acme"));
  // Acme and Bharat fill the two rows asked for, which leaves Chetan as the one customer under the
  // other row.
  EXPECT_EQ(ranked->table.value()->otherCount, 1);
  EXPECT_EQ(ranked->planLine, QStringLiteral("Ran Sales by customer for 01-04-2024 to 31-03-2025."));
  EXPECT_TRUE(ranked->notes.isEmpty()) << ranked->notes.join(QLatin1Char('|')).toStdString();
  // Two of three shown with an "All other" row: the top rows' share of the total.
  ASSERT_EQ(ranked->stats.size(), 1);
  // (500 + 300) of 1000 is 80 percent.
  EXPECT_DOUBLE_EQ(ranked->stats[0]->value, 80);

  const ComposedAnswer owed = w.run(plan(ComposeShape::rank, {step(kOwed)}));
  // A balance has no start date to show, so the line names just the last day of the default
  // period.
  EXPECT_EQ(owed->planLine, QStringLiteral("Ran Owed as on 31-03-2025."));

  const ComposedAnswer single = w.run(plan(ComposeShape::rank, {step(kSummary)}));
  EXPECT_FALSE(single->table.has_value());
  ASSERT_TRUE(single->facts.has_value());
  ASSERT_EQ(single->facts->size(), 1);
  EXPECT_EQ((*single->facts)[0]->figure, V{800});  // the screen's year starts in 2024
  EXPECT_EQ((*single->facts)[0]->label, QStringLiteral("Sales"));
  EXPECT_EQ((*single->facts)[0]->to, QStringLiteral("20250331"));
}

// The plan has one step and a compare setting, and the engine works out the second window from it:
// the same dates a year earlier. The current window is requested first.
TEST(PlanRunCases, ComparePeriodsOfOneStepReadsTwoWindows) {
  World w;
  const ComposedAnswer a = w.run(plan(ComposeShape::comparePeriods, {step(kSummary, period("20250101", "20250331"))},
                                      [](auto& f) { f.compare = QStringLiteral("same_period_last_year"); }));
  ASSERT_FALSE(a->refusal) << a->refusal->toStdString();
  EXPECT_EQ(w.requested(), (QStringList{"sales.dashboard.summary|20250101|20250331|",
                                        "sales.dashboard.summary|20240101|20240331|"}));
  ASSERT_TRUE(a->change.has_value());
  EXPECT_EQ(a->change.value()->current, V{1000});
  EXPECT_EQ(a->change.value()->earlier, V{800});
  // (1000 - 800) / 800 gives 25, so the earlier figure is the base.
  EXPECT_EQ(a->change.value()->percent, V{25});
  EXPECT_FALSE(a->table.has_value());  // the question lists no rows
  EXPECT_EQ(a->planLine, QStringLiteral("Ran Sales for 01-01-2025 to 31-03-2025, compared with 01-01-2024 to "
                                        "31-03-2024 (the same dates last year)."));
  EXPECT_TRUE(a->stats.isEmpty());  // a period comparison has no key statistic
}

// The periods are asked for in calendar order, January then February, but the later one has to be
// the current side. Swapping the steps alone would move a condition on to the wrong month, so its
// series number is exchanged as well.
TEST(PlanRunCases, TwoNamedPeriodsRunLaterFirstWithTheirConditionsExchanged) {
  World w;
  // The fifth value is the series, here 0: the first period as asked, January. After the swap the
  // same month is series 1.
  const ComposeCondition onFirst{QStringLiteral("value"), QStringLiteral("above"), 60.0, std::nullopt, 0, std::nullopt};
  const ComposePlan asked = plan(ComposeShape::comparePeriods,
                                 {step(kCustomers, period("20250101", "20250131")), step(kCustomers, period("20250201", "20250228"))},
                                 [&](auto& f) {
                                   f.where = {onFirst};
                                   f.bucket = QStringLiteral("quarter");
                                   f.reason = QStringLiteral("asked for two months");
                                 });
  const ComposedAnswer a = w.run(asked);
  ASSERT_FALSE(a->refusal) << a->refusal->toStdString();
  // The answer's plan is the swapped one: February first, the condition now on January's column.
  ASSERT_EQ(a->plan.steps().size(), 2);
  EXPECT_EQ(a->plan.steps()[0].period(), period("20250201", "20250228"));
  ASSERT_EQ(a->plan.where().size(), 1);
  EXPECT_EQ(a->plan.where()[0].series, 1);
  // The rebuilt plan keeps the reason but not the bucket: the quarter that was asked for comes
  // back as month.
  EXPECT_EQ(a->plan.bucket(), QStringLiteral("month"));
  EXPECT_EQ(a->plan.reason(), QStringLiteral("asked for two months"));
  ASSERT_EQ(a->runs.size(), 2);
  EXPECT_EQ(a->runs[0]->window->from, QStringLiteral("20250201"));
  EXPECT_EQ(a->runs[1]->window->from, QStringLiteral("20250101"));
  EXPECT_EQ(a->runs[1]->window->source, ComposePeriodSource::sentence);
  // February falls to the default list with its headline of 1000, while January has 170. Reversed
  // values here would mean the swap had not reached the reads.
  EXPECT_EQ(a->change.value()->current, V{1000});
  EXPECT_EQ(a->change.value()->earlier, V{170});
  // January's figures above 60: Acme (100) alone, though Bharat's February figure (300) is larger.
  ASSERT_TRUE(a->filterSummary.has_value());
  // Bharat (50) and Chetan (20) are not above 60 in January. Left on February the condition would
  // match all three, with 500, 300 and 200, so the count of one shows which column was filtered.
  EXPECT_EQ(a->filterSummary.value()->matched, 1);
  ASSERT_TRUE(a->table.has_value());
  EXPECT_EQ(a->table.value()->rows[0]->label, QStringLiteral("Acme"));
  EXPECT_EQ(a->notes.last(), QStringLiteral("asked for two months"));
}

// The later period already comes first, so nothing is exchanged. Both windows name their own
// dates, so the line has no bracketed phrase such as "the same dates last year".
TEST(PlanRunCases, PeriodsInTimeOrderRunAsAsked) {
  World w;
  const ComposedAnswer a = w.run(plan(ComposeShape::comparePeriods,
                                      {step(kSummary, period("20250201", "20250228")), step(kSummary, period("20250101", "20250131"))}));
  ASSERT_FALSE(a->refusal);
  EXPECT_EQ(a->runs[0]->window->from, QStringLiteral("20250201"));
  EXPECT_EQ(a->planLine, QStringLiteral("Ran Sales for 01-02-2025 to 28-02-2025, compared with 01-01-2025 to 31-01-2025."));
}

// January to March is set against November and December, which gives the 3 against 2 in the note.
// The row keys start with "month-" and are no longer the read's own keys such as 202501, since the
// two sides cover different calendar months.
TEST(PlanRunCases, ComparePeriodsOfMonthsSetsThemSideBySideWithTheLengthNote) {
  World w;
  const ComposedAnswer a = w.run(plan(ComposeShape::comparePeriods,
                                      {step(kMonthly, period("20250101", "20250331")), step(kMonthly, period("20241101", "20241231"))}));
  ASSERT_FALSE(a->refusal);
  ASSERT_TRUE(a->table.has_value());
  EXPECT_EQ(a->table.value()->rows[0]->key.left(6), QStringLiteral("month-"));
  EXPECT_EQ(a->notes.first(), QStringLiteral("The two periods are not the same length (3 against 2 months), so the "
                                             "change compares unequal stretches of time."));
  // October to December has three months as well, so the same comparison must now come without the
  // note.
  const ComposedAnswer even = w.run(plan(ComposeShape::comparePeriods,
                                         {step(kMonthly, period("20250101", "20250331")), step(kMonthly, period("20241001", "20241231"))}));
  EXPECT_FALSE(even->notes.contains(a->notes.first()));
}

TEST(PlanRunCases, PairMeasuresTableBasisLinesAndPairNote) {
  World w;
  // Replaces the receipts answer set up by the constructor; the figure stays 400 and a basis line
  // is added.
  w.books.script(kReceipts, gives([](const ComposeRequest& r) {
                   ComposeReadFields f = readOf(r, QStringLiteral("Receipts"), 400).fields();
                   f.basisLine = QStringLiteral("GST included");
                   return ComposeRead(f);
                 }));
  // Receipts before net sales: the note is found under its sorted key all the same.
  const ComposedAnswer a =
      w.run(plan(ComposeShape::pairMeasures, {step(kReceipts, std::nullopt, customer("acme")), step(kNetSales, std::nullopt, customer("ACME "))}));
  ASSERT_FALSE(a->refusal) << a->refusal->toStdString();
  // "acme" and "ACME " differ just in case and a trailing space, and the log has a single entry:
  // the second step reuses the first result and no second lookup is made.
  EXPECT_EQ(w.lookups, QStringList{"customer|acme"});
  ASSERT_TRUE(a->table.has_value());
  EXPECT_EQ(a->table.value()->columns, (QStringList{"Receipts", "Net sales"}));
  ASSERT_EQ(a->table.value()->rows.size(), 1);
  // Neither question lists rows, so the two totals share one row under a fixed key. Its label is
  // the customer's name because both steps are about the same one.
  EXPECT_EQ(a->table.value()->rows[0]->key, QStringLiteral("__all__"));
  EXPECT_EQ(a->table.value()->rows[0]->label, QStringLiteral("Acme"));
  // Both columns get a basis line, even Net sales, where nothing follows the colon. The pair note
  // comes after them.
  EXPECT_EQ(a->notes, (QStringList{
                          "Receipts: GST included", "Net sales: ",
                          "Sales here are before GST and after credit notes; receipts are money actually received, GST "
                          "included. The gap between them is not what is outstanding \u2014 ask for what customers owe for that."}));
  EXPECT_EQ(a->planLine, QStringLiteral("Ran Receipts and Net sales for 01-04-2024 to 31-03-2025."));
  // Received ÷ sales for one named customer: the declared ratio between the two columns.
  ASSERT_TRUE(a->pairRatio.has_value());
  EXPECT_EQ(a->pairRatio.value()->label, QStringLiteral("Received as % of sales"));
  ASSERT_EQ(a->stats.size(), 1);
  // 400 received on sales of 500 is 80 percent. The ratio comes out as first over second because
  // receipts are the first step here.
  EXPECT_DOUBLE_EQ(a->stats[0]->value, 80);
}

// A balance and a total over a period have no meaningful difference, so they are given as two
// separate facts in step order, with a note in place of a table.
TEST(PlanRunCases, PairOfABalanceAndATotalGivesFacts) {
  World w;
  const ComposedAnswer a = w.run(plan(ComposeShape::pairMeasures, {step(kOwed), step(kSummary)}));
  ASSERT_FALSE(a->refusal);
  EXPECT_FALSE(a->table.has_value());
  ASSERT_EQ(a->facts->size(), 2);
  EXPECT_TRUE((*a->facts)[0]->asOn);
  EXPECT_EQ((*a->facts)[1]->figure, V{800});
  EXPECT_EQ(a->notes, QStringList{"These are not subtracted: one is a balance as on a date, the other is a total over a period."});
  EXPECT_EQ(a->planLine, QStringLiteral("Ran Owed as on 31-03-2025 and Sales for 01-04-2024 to 31-03-2025."));
}

// The names are given as Chetan, Acme, Devi. The table orders them by figure, 500 then 200, with
// the missing one last, while the line keeps the order in which they were asked.
TEST(PlanRunCases, CompareEntitiesPicksFromOneReadOfTheList) {
  World w;
  const ComposedAnswer a = w.run(plan(ComposeShape::compareEntities,
                                      {step(kCustomers, std::nullopt, customer("Chetan")), step(kCustomers, std::nullopt, customer("acme")),
                                       step(kCustomers, std::nullopt, customer("Devi"))}));
  ASSERT_FALSE(a->refusal) << a->refusal->toStdString();
  EXPECT_EQ(w.books.callsFor(kCustomers), 1);
  ASSERT_EQ(a->runs.size(), 1);
  ASSERT_TRUE(a->table.has_value());
  QStringList labels;
  for (const ComposedRow& r : a->table.value()->rows) labels.append(r->label);
  EXPECT_EQ(labels, (QStringList{"Acme", "Chetan", "Devi"}));
  // An empty value, not zero: the read had no row for Devi, and the note says so in words.
  EXPECT_EQ(a->table.value()->rows[2]->values[0], V{});
  EXPECT_EQ(a->notes, QStringList{"Devi has no sales by customer in this period."});
  EXPECT_EQ(a->planLine, QStringLiteral("Ran Sales by customer for Chetan, Acme, Devi, 01-04-2024 to 31-03-2025."));

  // A partial list: the missing customer is outside the part that was read.
  World p;
  // This list holds Acme alone and is marked partial. Bharat's absence then proves nothing about
  // his sales, so the note speaks of the part that was read and does not say he has none.
  p.books.script(kCustomers, gives([](const ComposeRequest& r) {
                   return readOf(r, QStringLiteral("Sales by customer"), 500, {row("G-A", "Acme", 500)}, ComposeState::partial);
                 }));
  const ComposedAnswer partial = p.run(plan(ComposeShape::compareEntities,
                                            {step(kCustomers, std::nullopt, customer("acme")), step(kCustomers, std::nullopt, customer("Bharat"))}));
  EXPECT_EQ(partial->notes.first(), QStringLiteral("Bharat is not in the part of the list that was read."));
  EXPECT_TRUE(partial->notes.contains(QStringLiteral("Sales by customer is partial for this period.")));
}

// Both reads cover the same period and differ by customer name, so the two totals become two rows,
// keyed by guid.
TEST(PlanRunCases, CompareEntitiesNarrowedReadsOncePerStep) {
  World w;
  const ComposedAnswer a = w.run(plan(ComposeShape::compareEntities,
                                      {step(kNetSales, std::nullopt, customer("acme")), step(kNetSales, std::nullopt, customer("bharat"))}));
  ASSERT_FALSE(a->refusal);
  EXPECT_EQ(w.books.callsFor(kNetSales), 2);
  ASSERT_EQ(a->table.value()->rows.size(), 2);
  EXPECT_EQ(a->table.value()->rows[0]->key, QStringLiteral("G-A"));
  EXPECT_EQ(a->table.value()->rows[0]->values[0], V{500});
  EXPECT_EQ(a->planLine, QStringLiteral("Ran Net sales for Acme, Bharat, 01-04-2024 to 31-03-2025."));
}

// The name has to go to the earlier read too; otherwise Acme's months would be set against those
// of the whole company.
TEST(PlanRunCases, TrendWithACompareReadsTheQuestionTwiceWithItsNames) {
  World w;
  const ComposedAnswer a = w.run(plan(ComposeShape::trend, {step(kMonthly, period("20250101", "20250228"), customer("acme"))},
                                      [](auto& f) { f.compare = QStringLiteral("same_period_last_year"); }));
  ASSERT_FALSE(a->refusal) << a->refusal->toStdString();
  // The end date keeps its day and month, so 28 February 2025 becomes 28 February 2024 even though
  // that year has a 29th.
  EXPECT_EQ(w.requested(), (QStringList{"sales.month|20250101|20250228|customer=G-A", "sales.month|20240101|20240228|customer=G-A"}));
  ASSERT_TRUE(a->series.has_value());
  EXPECT_TRUE(a->series.value()->compared);
  EXPECT_EQ(a->series.value()->points.size(), 2);
  EXPECT_EQ(a->planLine, QStringLiteral("Ran Sales by month for Acme month by month for 01-01-2025 to 28-02-2025, "
                                        "against 01-01-2024 to 28-02-2024 (the same dates last year)."));
  ASSERT_EQ(a->stats.size(), 1);  // the change in total against the earlier period
  // The script gives 30 for either window, so the change is (30 - 30) / 30 = 0, and it is shown as
  // a statistic instead of being left out.
  EXPECT_DOUBLE_EQ(a->stats[0]->value, 0);

  // Rows come for January and March alone. Both fall in the fourth quarter of the year that began
  // in April 2024, hence the key 2024-Q4, and the label says 2 of 3 months because February is
  // missing.
  const ComposedAnswer q = w.run(plan(ComposeShape::trend, {step(kMonthly, period("20250101", "20250331"))},
                                      [](auto& f) { f.bucket = QStringLiteral("quarter"); }));
  ASSERT_TRUE(q->series.has_value());
  ASSERT_EQ(q->series.value()->points.size(), 1);
  EXPECT_EQ(q->series.value()->points[0]->key, QStringLiteral("2024-Q4"));
  EXPECT_EQ(q->series.value()->points[0]->label, QStringLiteral("Q4 FY 24-25 (2 of 3 months)"));
}

TEST(PlanRunCases, Refusals) {
  const QString n = QStringLiteral("\u2014");
  struct Case {
    const char* name;
    ComposePlan plan;
    // Left empty where the exact wording is not pinned; the loop then checks just that some text
    // is given.
    QString refusal;
    int reads;  // reads made before the refusal
  };
  // The cases with 0 reads are settled from the plan, the adapter flags, the names and the
  // periods. The last three depend on what the answers contain, so they read first: two windows,
  // two questions and one list.
  const QList<Case> cases = {
      {"no adapter", plan(ComposeShape::rank, {step(QStringLiteral("nope"))}),
       "\"nope\" cannot be combined with other answers yet", 0},
      {"a menu answer in a pairing", plan(ComposeShape::pairMeasures, {step(kSummary), step(kMenuOnly, std::nullopt, customer("acme"))}),
       "Bank position can only be compared with itself " + n + " across periods or names " + n + " not set beside another question", 0},
      {"lists of different things", plan(ComposeShape::pairMeasures, {step(kCustomers), step(kItems)}),
       "Sales by customer and Stock items list different things, so they cannot be set side by side; ask for each one on its own", 0},
      {"a kind the question takes no name of",
       plan(ComposeShape::rank, {step(kSummary, std::nullopt, {{QStringLiteral("stock_group"), QStringLiteral("rice")}})}),
       "Sales cannot be asked about one stock group", 0},
      {"lookup failed", plan(ComposeShape::rank, {step(kNetSales, std::nullopt, customer("down"))}),
       "the customer \"down\" could not be looked up just now", 0},
      {"nothing chosen", plan(ComposeShape::rank, {step(kNetSales, std::nullopt, customer("Zed"))}),
       "no customer was chosen for \"Zed\"", 0},
      {"the same customer twice",
       plan(ComposeShape::compareEntities, {step(kNetSales, std::nullopt, customer("acme")), step(kNetSales, std::nullopt, customer("Acme Traders"))}),
       "those names are the same customer", 0},
      {"periods of a balance", plan(ComposeShape::comparePeriods, {step(kOwed, period("20250101", "20250131"))}, [](auto& f) { f.compare = QStringLiteral("previous_period"); }),
       "Owed is worked out for one date or period only, so two periods cannot be set against each other", 0},
      {"a period that cannot be worked out", plan(ComposeShape::rank, {step(kSummary, compose_test::j("{'kind':'custom','from':'20250230','to':'20250301'}"))}),
       "", 0},
      {"the same dates twice",
       plan(ComposeShape::comparePeriods, {step(kSummary, period("20250101", "20250131")), step(kSummary, period("20250101", "20250131"))}),
       "both periods are the same dates, so there is nothing to compare", 0},
      {"a trend of a single total", plan(ComposeShape::trend, {step(kSummary)}),
       "Sales gives one total for the whole period, not a figure for each month, so it cannot be drawn month by month", 0},
      {"a quarterly trend of a single total", plan(ComposeShape::trend, {step(kSummary)}, [](auto& f) { f.bucket = QStringLiteral("quarter"); }),
       "Sales gives one total for the whole period, not a figure for each month, so it cannot be drawn quarter by quarter", 0},
      {"a condition without rows", plan(ComposeShape::comparePeriods, {step(kSummary, period("20250101", "20250131"))}, [](auto& f) {
         f.compare = QStringLiteral("previous_period");
         // A single step is enough for two reads here, because the compare setting adds the
         // earlier window.
         f.where = {ComposeCondition{QStringLiteral("value"), QStringLiteral("above"), 1.0, std::nullopt, 0, std::nullopt}};
       }),
       "Sales has no rows to filter", 2},
      {"a condition over facts", plan(ComposeShape::pairMeasures, {step(kOwed), step(kSummary)}, [](auto& f) {
         f.where = {ComposeCondition{QStringLiteral("value"), QStringLiteral("above"), 1.0, std::nullopt, 0, std::nullopt}};
       }),
       "a balance as on a date and a total over a period cannot be filtered together", 2},
      {"a condition on a column that is not there", plan(ComposeShape::rank, {step(kCustomers)}, [](auto& f) {
         // Asks for series 3 although one read gives one column, so the condition cannot be
         // applied and the whole plan is refused.
         f.where = {ComposeCondition{QStringLiteral("value"), QStringLiteral("above"), 1.0, std::nullopt, 3, std::nullopt}};
       }),
       "", 1},
  };
  for (const Case& c : cases) {
    // A new World for each case starts the request log at zero; a shared one would carry reads
    // over into the next count.
    World w;
    const ComposedAnswer a = w.run(c.plan);
    ASSERT_TRUE(a->refusal.has_value()) << c.name;
    if (!c.refusal.isEmpty()) {
      EXPECT_EQ(*a->refusal, c.refusal) << c.name;
    }
    EXPECT_FALSE(a->refusal->isEmpty()) << c.name;
    EXPECT_EQ(w.books.log()->requests.size(), c.reads) << c.name;
    expectNoFigures(a, c.name);
  }
}

// These plans pass the checks made before reading; it is the content of the answers that rules
// them out. The figures already read must still be dropped.
TEST(PlanRunCases, RefusalsThatComeFromTheReads) {
  struct Case {
    const char* name;
    std::function<void(World&)> script;
    ComposePlan plan;
    QString refusal;
  };
  const QList<Case> cases = {
      {"a balance against a movement",
       [](World& w) {
         w.books.script(kSummary, gives([](const ComposeRequest& r) {
                          ComposeReadFields f = readOf(r, QStringLiteral("Sales"), 5).fields();
                          // The period before January 2025 starts on 1 December 2024. Marking that
                          // window alone as a balance gives one balance and one movement from the
                          // same question.
                          f.asOn = r->from == QStringLiteral("20241201");
                          return ComposeRead(f);
                        }));
       },
       plan(ComposeShape::comparePeriods, {step(kSummary, period("20250101", "20250131"))}, [](auto& f) { f.compare = QStringLiteral("previous_period"); }),
       "one answer is a balance as on a date and the other is a movement over a period, so they cannot be set side by side"},
      {"months that are not months",
       [](World& w) {
         // The key is written with a hyphen, unlike the plain 202501 form of the default script,
         // so it cannot be assigned to a quarter.
         w.books.script(kMonthly, gives([](const ComposeRequest& r) {
                          return readOf(r, QStringLiteral("Sales by month"), 5, {row("2025-01", "Jan", 5)});
                        }));
       },
       plan(ComposeShape::trend, {step(kMonthly)}, [](auto& f) { f.bucket = QStringLiteral("quarter"); }),
       "the months in this answer could not be put into quarters"},
  };
  for (const Case& c : cases) {
    World w;
    // Runs after the World is constructed, so it replaces the default answer.
    c.script(w);
    const ComposedAnswer a = w.run(c.plan);
    EXPECT_EQ(a->refusal, c.refusal) << c.name;
    expectNoFigures(a, c.name);
  }
}

// The middle part names a question without an adapter. Its refusal stays inside that part: the
// parts on either side are still answered and the outer answer is not refused.
TEST(PlanRunCases, SeveralPlanKeepsARefusedPart) {
  World w;
  std::vector<ComposePlan> parts = {plan(ComposeShape::rank, {step(kSummary)}), plan(ComposeShape::rank, {step(QStringLiteral("nope"))}),
                                    plan(ComposeShape::rank, {step(kCustomers)})};
  const ComposedAnswer a = w.run(plan(ComposeShape::several, {}, [&](auto& f) {
    f.parts = parts;
    f.reason = QStringLiteral("how is business");
  }));
  ASSERT_FALSE(a->refusal);
  // The count includes the refused part, so it says 3.
  EXPECT_EQ(a->planLine, QStringLiteral("Answered 3 questions, one below the other. Nothing is added or subtracted between them."));
  EXPECT_EQ(a->notes, QStringList{"how is business"});
  ASSERT_EQ(a->parts.size(), 3u);
  EXPECT_FALSE(a->parts[0]->refusal);
  EXPECT_EQ(a->parts[1]->refusal, QStringLiteral("\"nope\" cannot be combined with other answers yet"));
  EXPECT_TRUE(a->parts[2]->table.has_value());
  // Runs and statistics stay with the parts; the outer answer has just the line, the reason as its
  // note and the parts.
  EXPECT_TRUE(a->runs.isEmpty());
  EXPECT_TRUE(a->stats.isEmpty());
}

// One window fails and the other succeeds with as many remarks as possible, so that the full order
// of the notes can be checked at once.
TEST(PlanRunCases, AFailedReadGivesPartialFactsAndNotesInOrder) {
  World w;
  w.books.script(kSummary, gives([](const ComposeRequest& r) {
                   ComposeReadFields f = readOf(r, QStringLiteral("Sales"), 1000, {}, ComposeState::partial).fields();
                   f.notes = {QStringLiteral("own note")};
                   // Ten days into March, before the end of the window on 31 March, which is what
                   // brings up the note about recorded books.
                   f.booksEndYmd = QStringLiteral("20250310");
                   return ComposeRead(f);
                 }));
  // This key names the exact window, and it wins over the script set for the id alone. The current
  // window therefore succeeds while the earlier one times out.
  w.books.script(kSummary + QStringLiteral("|20241101|20241231|"), fails(TimeoutError(QStringLiteral("slow"))));
  const ComposedAnswer a = w.run(plan(ComposeShape::comparePeriods,
                                      {step(kSummary, period("20250101", "20250331")), step(kSummary, period("20241101", "20241231"))},
                                      [](auto& f) {
                                        f.reason = QStringLiteral("the reason");
                                        f.where = {ComposeCondition{QStringLiteral("value"), QStringLiteral("above"), 1.0, std::nullopt, 0, std::nullopt}};
                                      }));
  ASSERT_FALSE(a->refusal) << a->refusal->toStdString();
  EXPECT_TRUE(a.anyFailed());
  // A change needs both sides. With one missing, the figure that did arrive is given as a single
  // fact instead.
  EXPECT_FALSE(a->change.has_value());
  EXPECT_FALSE(a->table.has_value());
  ASSERT_TRUE(a->facts.has_value());
  ASSERT_EQ(a->facts->size(), 1);
  EXPECT_EQ((*a->facts)[0]->figure, V{1000});
  // The condition is dropped, not applied to half an answer, and a note tells the reader so. In
  // the table of refusals the same kind of condition, with both reads present, is refused.
  EXPECT_FALSE(a->filterSummary.has_value());
  // The order runs from the comparison as a whole to the details: unequal lengths, the skipped
  // filter, the failed read, the read's own note, its partial state, the end of the books and last
  // the reason.
  EXPECT_EQ(a->notes, (QStringList{
                          "The two periods are not the same length (3 against 2 months), so the change compares unequal stretches of time.",
                          "The filter was not applied because part of the answer could not be loaded.",
                          "Sales: took too long to answer",
                          "own note",
                          "Sales is partial for this period.",
                          "Recorded books end on 10-03-2025. Dates after that are not in the books yet, so a figure there is not zero business.",
                          "the reason"}));
  // The failed window is still named, so the line says what was asked and the notes say what is
  // missing.
  EXPECT_EQ(a->planLine, QStringLiteral("Ran Sales for 01-01-2025 to 31-03-2025, compared with 01-11-2024 to 31-12-2024."));
}

// A failed read is not a refusal, even when both fail: the line stays and the figures are absent.
// The two error types give different wording, one for an unreadable answer and one for a server
// that could not be reached.
TEST(PlanRunCases, EveryReadFailedLeavesOnlyTheLineAndTheFailures) {
  World w;
  w.books.script(kSummary, fails(FormatError(QStringLiteral("x"))));
  w.books.script(kCollections, fails(TransportError(TransportError::Kind::ConnectionRefused, QStringLiteral("x"))));
  const ComposedAnswer a = w.run(plan(ComposeShape::pairMeasures, {step(kSummary), step(kCollections)}));
  ASSERT_FALSE(a->refusal);
  EXPECT_FALSE(a->facts || a->table || a->change);
  EXPECT_EQ(a->notes, (QStringList{"Sales: the answer could not be read", "Money received: could not reach the server"}));
  EXPECT_FALSE(a->planLine.isEmpty());
  EXPECT_TRUE(a->stats.isEmpty());
  EXPECT_FALSE(a->pairRatio.has_value());
}

// One row of 500 stands under a headline of 2000 in a read that is not marked partial. The rows
// are left as they are, and the note tells the reader which figure to use.
TEST(PlanRunCases, ATableThatMissesItsHeadlineIsNoted) {
  World w;
  w.books.script(kCustomers, gives([](const ComposeRequest& r) {
                   return readOf(r, QStringLiteral("Sales by customer"), 2000, {row("G-A", "Acme", 500)});
                 }));
  const ComposedAnswer a = w.run(plan(ComposeShape::rank, {step(kCustomers)}));
  EXPECT_EQ(a->notes, QStringList{"The rows shown do not add to the headline figure; use the headline."});
}

}  // namespace compose_run_test
