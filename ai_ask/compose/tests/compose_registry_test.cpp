// The registry: ids, flags, pair notes and the ratios that the readable questions allow.
#include "ai_ask/compose/compose_registry.h"
#include "ai_ask/compose/tests/compose_test_support.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace compose_registry_test {

using namespace compose;

// Sets the id and uses it as the label too; the flags stay at their defaults, and a test switches
// on the ones it is about.
ComposeAdapter adapter(const QString& id) {
  ComposeAdapter a;
  a.id = id;
  a.label = id;
  return a;
}

// Enough ids to make all four ratios available. It returns a fresh set, so a test can remove ids
// from its own copy without touching another case.
QSet<QString> allIds() {
  return {QStringLiteral("customer.receipts"), QStringLiteral("customer.net_sales"), QStringLiteral("R12"),
          QStringLiteral("sales.dashboard.customers"), QStringLiteral("sales.dashboard.summary"),
          QStringLiteral("customer.closing"), QStringLiteral("R1"), QStringLiteral("customer.overdue"),
          QStringLiteral("S6")};
}

// The two R1 adapters have S6 between them, so a check that compared neighbours alone would miss
// the duplicate. The message quotes the repeated id.
TEST(ComposeRegistry, TwoAdaptersForOneIdStopTheBuild) {
  try {
    ComposeRegistry({adapter(QStringLiteral("R1")), adapter(QStringLiteral("S6")), adapter(QStringLiteral("R1"))});
    // Reached if the constructor accepts the list; without it a missing exception would let the
    // test pass.
    FAIL() << "built";
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "two adapters for \"R1\"");
  }
}

// The adapters are given in an order that is not alphabetical, so explainIds returning
// sales.dashboard.customers before P3 proves adapter order. That list needs both acrossPeriods and
// listsRows: the monthly adapter sets the first alone and R1 the second alone, and both are left
// out.
TEST(ComposeRegistry, LookupsAndIdSetsKeepAdapterOrder) {
  ComposeAdapter generic = adapter(QStringLiteral("P3"));
  generic.generic = generic.acrossPeriods = generic.listsRows = true;
  ComposeAdapter monthly = adapter(QStringLiteral("sales.month"));
  monthly.monthlySeries = monthly.acrossPeriods = true;
  ComposeAdapter explain = adapter(QStringLiteral("sales.dashboard.customers"));
  explain.acrossPeriods = explain.listsRows = true;
  ComposeAdapter listsOnly = adapter(QStringLiteral("R1"));
  listsOnly.listsRows = true;
  const ComposeRegistry registry({explain, generic, monthly, listsOnly});

  // An unknown id gives a null pointer, not an exception, so the result has to be checked before
  // it is used.
  ASSERT_NE(registry.adapter(QStringLiteral("sales.month")), nullptr);
  EXPECT_TRUE(registry.adapter(QStringLiteral("sales.month"))->monthlySeries);
  EXPECT_EQ(registry.adapter(QStringLiteral("nope")), nullptr);
  EXPECT_EQ(registry.genericIds(), QList<QString>{QStringLiteral("P3")});
  EXPECT_EQ(registry.explainIds(), (QList<QString>{QStringLiteral("sales.dashboard.customers"), QStringLiteral("P3")}));
  EXPECT_EQ(registry.monthlyIds(), QList<QString>{QStringLiteral("sales.month")});
  // Only R1 and sales.dashboard.customers are readable: the owed ratio keeps its customer-by-customer pair.
  ASSERT_EQ(registry.ratios().size(), 1);
  EXPECT_EQ(registry.ratios()[0].id, QStringLiteral("owed_pct_of_sales"));
  EXPECT_FALSE(registry.ratios()[0].oneCustomer.has_value());
  EXPECT_TRUE(registry.ratioById(QStringLiteral("owed_pct_of_sales")).has_value());
  // collection_pct exists in the ratio table, but its questions are not registered here, so it
  // gives the same empty result as an id the table has never had.
  EXPECT_FALSE(registry.ratioById(QStringLiteral("collection_pct")).has_value());
  EXPECT_FALSE(registry.ratioById(QStringLiteral("no_such_ratio")).has_value());
}

TEST(ComposeRegistry, RegistryBeforeTheMenuHasNoGenericIds) {
  const ComposeRegistry registry({adapter(QStringLiteral("sales.dashboard.summary"))});
  EXPECT_TRUE(registry.genericIds().isEmpty());
}

// The registry has no adapters and still holds three notes, so the notes do not depend on what is
// registered. pairNote takes its two ids in either order, while a direct lookup in pairNotes()
// must use the sorted key.
TEST(ComposeRegistry, PairNoteWhateverTheStepOrder) {
  const ComposeRegistry registry({});
  const QString n = QStringLiteral(
      "Sales here are before GST and after credit notes; receipts are money actually received, GST included. The "
      "gap between them is not what is outstanding \u2014 ask for what customers owe for that.");
  EXPECT_EQ(registry.pairNotes().value(QStringLiteral("customer.net_sales|customer.receipts")), n);
  EXPECT_EQ(registry.pairNotes().value(QStringLiteral("R12|sales.dashboard.customers")), n);
  EXPECT_EQ(registry.pairNotes().value(QStringLiteral("R12|sales.dashboard.summary")), n);
  EXPECT_EQ(registry.pairNotes().size(), 3);
  EXPECT_EQ(registry.pairNote(QStringLiteral("customer.receipts"), QStringLiteral("customer.net_sales")), n);
  EXPECT_EQ(registry.pairNote(QStringLiteral("customer.net_sales"), QStringLiteral("customer.receipts")), n);
  EXPECT_EQ(registry.pairNote(QStringLiteral("sales.dashboard.customers"), QStringLiteral("R12")), n);
  // Half of a known pair is not enough: sales.dashboard.customers has a note with R12 but none
  // with R1.
  EXPECT_FALSE(registry.pairNote(QStringLiteral("sales.dashboard.customers"), QStringLiteral("R1")));
  EXPECT_FALSE(registry.pairNote(QStringLiteral("x"), QStringLiteral("y")));
}

// The smaller id goes first whatever the argument order. Capital R comes before small s by code
// unit, and R1 comes before R12 because it is a prefix of it. A locale-aware sort could order
// these differently and the stored notes would no longer be found.
TEST(ComposeRegistry, PairKeySortsByCodeUnits) {
  EXPECT_EQ(composePairKey(QStringLiteral("sales.dashboard.customers"), QStringLiteral("R12")),
            QStringLiteral("R12|sales.dashboard.customers"));
  EXPECT_EQ(composePairKey(QStringLiteral("R12"), QStringLiteral("R1")), QStringLiteral("R1|R12"));
}

TEST(ComposeRatios, AvailabilityFollowsTheReadableIds) {
  struct Case {
    const char* name;
    QSet<QString> ids;
    QStringList expectIds;
  };
  // Losing R12 removes no ratio: collection_pct still has its one-customer pair and merely loses
  // the two other ways of asking.
  QSet<QString> noR12 = allIds();
  noR12.remove(QStringLiteral("R12"));
  QSet<QString> noOverdue = allIds();
  noOverdue.remove(QStringLiteral("customer.overdue"));
  // Net sales is half of the single pair that overdue_pct_of_sales has, so that ratio goes
  // altogether. Removing customer.overdue takes the other half and has the same effect.
  QSet<QString> noNetSales = allIds();
  noNetSales.remove(QStringLiteral("customer.net_sales"));
  const QList<Case> cases = {
      {"all", allIds(),
       {"collection_pct", "owed_pct_of_sales", "overdue_pct_of_sales", "credit_notes_pct_of_sales"}},
      {"no R12", noR12, {"collection_pct", "owed_pct_of_sales", "overdue_pct_of_sales", "credit_notes_pct_of_sales"}},
      {"no overdue", noOverdue, {"collection_pct", "owed_pct_of_sales", "credit_notes_pct_of_sales"}},
      {"no net sales", noNetSales, {"collection_pct", "owed_pct_of_sales", "credit_notes_pct_of_sales"}},
      {"none", {}, {}},
  };
  for (const Case& c : cases) {
    QStringList got;
    for (const ComposeRatio& r : composeAvailableRatios(c.ids)) got.append(r.id);
    EXPECT_EQ(got, c.expectIds) << c.name;
  }

  // Looks inside the ratio that survived without R12: one pair is kept and the other two are
  // empty, so callers must test each pair before using it.
  const QList<ComposeRatio> withoutR12 = composeAvailableRatios(noR12);
  ASSERT_FALSE(withoutR12.isEmpty());
  EXPECT_EQ(withoutR12[0].oneCustomer, (ComposeRatioPair{QStringLiteral("customer.receipts"),
                                                        QStringLiteral("customer.net_sales")}));
  EXPECT_FALSE(withoutR12[0].perCustomer);
  EXPECT_FALSE(withoutR12[0].wholeCompany);
  // The text offers just the ways of asking that are left, so it ends after "one named customer"
  // and does not go on to the customer list or the whole company.
  EXPECT_TRUE(composeRatiosLine({withoutR12[0]}).endsWith(QStringLiteral("collected\"); one named customer)")));
  // Here the registry holds one id of the overdue pair, customer.net_sales, and that alone does
  // not make the ratio available.
  const ComposeRegistry registry({adapter(QStringLiteral("customer.net_sales")), adapter(QStringLiteral("R1"))});
  EXPECT_FALSE(registry.ratioById(QStringLiteral("overdue_pct_of_sales")));
}

// Ratios follow the table's order, joined by a semicolon, and each entry closes with the ways of
// asking that its pairs allow. The wording is compared exactly, so an edit to a ratio's text has
// to be repeated here.
TEST(ComposeRatios, FullTableLine) {
  const QString line = composeRatiosLine(composeAvailableRatios(allIds()));
  const QString expected = QStringLiteral(
      "collection_pct (money received from customers \u00f7 their sales, for one period (\"collection %\", \"how much "
      "of sales was collected\"); one named customer, customer by customer, whole company); "
      "owed_pct_of_sales (what customers owe on the last date \u00f7 their sales in the period (\"outstanding as % "
      "of sales\"); one named customer, customer by customer); "
      "overdue_pct_of_sales (one customer's overdue on the last date \u00f7 his sales in the period (\"overdue above "
      "30% of sales\"); one named customer); "
      "credit_notes_pct_of_sales (credit-note effect \u00f7 sales, customer by customer, one period (\"returns as % "
      "of sales\"); customer by customer)");
  EXPECT_EQ(line, expected);
  // An empty list gives an empty string, which composeUserLines treats as a reason to leave out
  // its RATIOS line.
  EXPECT_EQ(composeRatiosLine({}), QString());
  // The table's fixed fields travel with the kept pairs.
  const QList<ComposeRatio> all = composeAvailableRatios(allIds());
  // The checks below go by position: 3 is credit_notes_pct_of_sales, 1 and 2 are the owed and
  // overdue ratios, which share one note. The size is asserted first so that the indexes are
  // valid.
  ASSERT_EQ(all.size(), 4);
  EXPECT_TRUE(all[3].negateFirst);
  EXPECT_EQ(all[3].note, QStringLiteral("Both figures are before GST."));
  EXPECT_EQ(all[1].note, all[2].note);
  EXPECT_EQ(all[0].label, QStringLiteral("Received as % of sales"));
}

}  // namespace compose_registry_test
