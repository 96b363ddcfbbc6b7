// Item names read as customers: a scorer from a table, and a scorer over the medium books' customers and
// items ranked by the assistant's own name ranking.
#include "ai_ask/ai_ask_names.h"
#include "ai_ask/compose/compose_name_kind.h"
#include "core/async.h"
#include "standins/sample_books/sample_books.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <QHash>
#include <stdexcept>

namespace name_kind_test {

using namespace compose;

// Shape and row count are the same for every plan, so two plans built here differ only in their
// steps and reason.
ComposePlan itemPlan(QList<ComposeStep> steps, std::optional<QString> reason = std::nullopt) {
  ComposePlan::Fields f;
  f.shape = ComposeShape::rank;
  f.steps = std::move(steps);
  f.reason = std::move(reason);
  f.rows = 3;
  return ComposePlan(std::move(f));
}
// The default id is one whose item name may be reread as a customer. The name is read as Latin-1,
// so UTF-8 text outside ASCII would arrive garbled.
ComposeStep itemStep(const char* name, const char* id = "sales.dashboard.items") {
  return ComposeStep(QString::fromLatin1(id), Json::parse(R"({"kind":"last_month"})"),
                     {{QStringLiteral("item"), QString::fromLatin1(name)}});
}

// Scores are looked up as "kind:name", and a missing key counts as 0. The table is copied into the
// scorer, but `asked` is only a pointer, so that list must outlive the run.
ComposeBestNameScore table(QHash<QString, double> scores, QStringList* asked = nullptr) {
  return [scores, asked](QString kind, QString name) -> QCoro::Task<double> {
    if (asked) asked->append(kind + ":" + name);
    // Thrown inside the coroutine, so the error appears when the score is awaited, as a failed
    // search would.
    if (name == "Broken") throw std::runtime_error("search failed");
    co_return scores.value(kind + ":" + name, 0.0);
  };
}

// A name is reread only if it scores below 0.6 as an item and at least 0.9 as a customer: 0.6 and
// 0.89 both block it. The change covers the whole plan or nothing. In the case with N and P, P
// scores 0.7 as an item, so N stays an item too. Another step that already names a customer also
// blocks it.
TEST(ComposeNameKind, TableOfScores) {
  struct Case {
    const char* what;
    ComposePlan plan;
    QHash<QString, double> scores;
    QStringList retyped;
  };
  // M has no item score and so counts as 0, while its customer score sits exactly on the lowest
  // accepted value.
  const QHash<QString, double> clear{{"item:N", 0.2}, {"customer:N", 0.95}, {"customer:M", 0.9}};
  const QList<Case> cases = {
      {"customer read", itemPlan({itemStep("N")}), clear, {"N"}},
      {"item at 0.6", itemPlan({itemStep("N")}), {{"item:N", 0.6}, {"customer:N", 0.95}}, {}},
      {"customer at 0.9", itemPlan({itemStep("M", "sales.items.item_sales_drill")}), clear, {"M"}},
      {"weak customer", itemPlan({itemStep("N")}), {{"customer:N", 0.89}}, {}},
      {"two names on the step",
       itemPlan({ComposeStep("sales.items.top_customers_for_item", std::nullopt, {{"item", "N"}, {"customer", "N"}})}),
       clear, {}},
      {"another named step beside a candidate",
       itemPlan({itemStep("N"), ComposeStep("customer.net_sales", std::nullopt, {{"customer", "M"}})}), clear, {}},
      {"second candidate is an item", itemPlan({itemStep("N"), itemStep("P")}),
       {{"item:N", 0.2}, {"customer:N", 0.95}, {"item:P", 0.7}, {"customer:P", 0.99}}, {}},
      {"failed search", itemPlan({itemStep("Broken")}), clear, {}},
      {"not an item-sales id", itemPlan({itemStep("N", "stock.snapshot.stock")}), clear, {}},
  };
  for (const Case& c : cases) {
    const ComposeRetyped r = waitForTask(composeRetypeItemNames(c.plan, table(c.scores)));
    EXPECT_EQ(r.retyped, c.retyped) << c.what;
    // When nothing is reread the plan must come back equal to the one given, even after a failed
    // search.
    if (c.retyped.isEmpty()) EXPECT_EQ(r.plan, c.plan) << c.what;
  }
}

TEST(ComposeNameKind, RewrittenStepsAndReason) {
  // Records the order of the questions: each name is tried as an item before it is tried as a
  // customer, one step after another.
  QStringList asked;
  // The middle step names nothing, so it is neither scored nor changed, and the steps keep their
  // order.
  const ComposePlan p = itemPlan({itemStep("N"), ComposeStep("sales.dashboard.summary", std::nullopt, {}), itemStep("M")},
                                 QStringLiteral("  model said so "));
  const ComposeRetyped r = waitForTask(composeRetypeItemNames(
      p, table({{"customer:N", 0.95}, {"customer:M", 0.92}}, &asked)));
  EXPECT_EQ(asked, (QStringList{"item:N", "customer:N", "item:M", "customer:M"}));
  EXPECT_EQ(r.retyped, (QStringList{"N", "M"}));
  ASSERT_EQ(r.plan.steps().size(), 3);
  // The step gets a new id and its name moves from "item" to "customer", but the period stays.
  EXPECT_EQ(r.plan.steps()[0], ComposeStep("customer.net_sales", p.steps()[0].period(), {{"customer", "N"}}));
  EXPECT_EQ(r.plan.steps()[1], p.steps()[1]);
  // The model's own reason is trimmed and kept in front of the note, and two names switch the note
  // to the plural.
  EXPECT_EQ(r.plan.reason(),
            "model said so \"N\", \"M\" are read as customers: no item in these books has that name.");
  EXPECT_EQ(r.plan.rows(), p.rows());
  EXPECT_EQ(composeRetypedNote({"N"}), "\"N\" is read as a customer: no item in these books has that name.");
  // Without a reason from the model, the note stands alone with no leading space.
  const ComposeRetyped alone = waitForTask(composeRetypeItemNames(itemPlan({itemStep("N")}), table({{"customer:N", 1}})));
  EXPECT_EQ(alone.plan.reason(), composeRetypedNote({"N"}));
}

// The best score among the medium books' names of one kind, graded by the assistant's name ranking.
ComposeBestNameScore booksScorer() {
  // Static, so the books are generated once for all scorers, and the lambda can use them without a
  // capture. Seed and size must match those in the test below, which takes its names from them.
  static const auto books = sample_books::generate(7, sample_books::Size::Medium);
  return [](QString kind, QString name) -> QCoro::Task<double> {
    QList<FinalHomeSearchRow> rows;
    // The set grows during a single pass, so a nested group is included only if its parent group
    // was added earlier in that pass.
    QSet<QString> debtorGroups{QStringLiteral("Sundry Debtors")};
    for (const auto& g : books.groups)
      if (debtorGroups.contains(QString::fromStdString(g.parent))) debtorGroups.insert(QString::fromStdString(g.name));
    if (kind == "customer") {
      for (const auto& l : books.ledgers)
        if (debtorGroups.contains(QString::fromStdString(l.parent)))
          rows.append({"C1", "ledger", QString::fromStdString(l.guid), QString::fromStdString(l.name), {}, std::nullopt, true});
    } else {
      for (const auto& i : books.stockItems)
        rows.append({"C1", "item", QString::fromStdString(i.guid), QString::fromStdString(i.name), {}, std::nullopt, false});
    }
    // The first row is taken as the best one, and a name with no match scores 0.
    const auto ranked = ai_ask::aiAskRankNames(name, rows);
    co_return ranked.isEmpty() ? 0.0 : ranked.first().score;
  };
}

TEST(ComposeNameKind, OverTheMediumBooks) {
  const auto books = sample_books::generate(7, sample_books::Size::Medium);
  QString customer;
  // Latin-1 and UTF-8 bytes agree only for plain ASCII, so this picks the first direct debtor
  // whose name passes through `itemStep` unchanged.
  for (const auto& l : books.ledgers)
    if (l.parent == "Sundry Debtors" && QString::fromStdString(l.name).toLatin1() == QByteArray(l.name.c_str())) {
      customer = QString::fromStdString(l.name);
      break;
    }
  ASSERT_FALSE(customer.isEmpty());
  const QString item = QString::fromStdString(books.stockItems.front().name);
  // These arrays own the bytes that `itemStep` receives as plain pointers.
  const QByteArray c = customer.toUtf8(), i = item.toUtf8();
  const double asItemScore = waitForTask(booksScorer()("item", customer));
  const double asCustomerScore = waitForTask(booksScorer()("customer", customer));
  // The generated name must meet both limits by itself. Otherwise the results below would say
  // nothing about the retyping, so the test stops and prints the scores.
  ASSERT_TRUE(asItemScore < 0.6 && asCustomerScore >= 0.9) << c.constData() << " " << asItemScore << " " << asCustomerScore;

  const ComposeRetyped asCustomer = waitForTask(composeRetypeItemNames(itemPlan({itemStep(c.constData())}), booksScorer()));
  EXPECT_EQ(asCustomer.retyped, QStringList{customer});
  EXPECT_EQ(asCustomer.plan.steps()[0].id(), "customer.net_sales");
  EXPECT_TRUE(asCustomer.plan.reason()->contains("\"" + customer + "\" is read as a customer"));

  // Kept as a variable so that the returned plan can be compared with exactly what was passed in.
  const ComposePlan itemAsked = itemPlan({itemStep(i.constData())});
  const ComposeRetyped asItem = waitForTask(composeRetypeItemNames(itemAsked, booksScorer()));
  EXPECT_TRUE(asItem.retyped.isEmpty());
  EXPECT_EQ(asItem.plan, itemAsked);
}

}  // namespace name_kind_test
