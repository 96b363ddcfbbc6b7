#include "ai_ask/compose/compose_name_kind.h"

#include <QSet>
#include <exception>

namespace compose {
namespace {

constexpr double kItemScore = 0.6;
constexpr double kCustomerScore = 0.9;

bool isCandidate(const ComposeStep& step) {
  static const QSet<QString> itemSales = {QStringLiteral("sales.dashboard.items"),
                                          QStringLiteral("sales.items.top_customers_for_item"),
                                          QStringLiteral("sales.items.item_sales_drill")};
  return itemSales.contains(step.id()) && step.names().size() == 1 &&
         step.names().first().first == QLatin1String("item");
}

}  // namespace

QString composeRetypedNote(const QStringList& names) {
  QStringList quoted;
  for (const QString& n : names) quoted.append(u'"' + n + u'"');
  const bool one = names.size() == 1;
  return quoted.join(QStringLiteral(", ")) + (one ? QStringLiteral(" is") : QStringLiteral(" are")) +
         QStringLiteral(" read as ") + (one ? QStringLiteral("a customer") : QStringLiteral("customers")) +
         QStringLiteral(": no item in these books has that name.");
}

QCoro::Task<ComposeRetyped> composeRetypeItemNames(ComposePlan plan, ComposeBestNameScore bestNameScore) {
  bool anyCandidate = false;
  for (const ComposeStep& step : plan.steps()) {
    if (isCandidate(step)) anyCandidate = true;
    else if (!step.names().isEmpty()) co_return ComposeRetyped{plan, {}};
  }
  if (!anyCandidate) co_return ComposeRetyped{plan, {}};

  QStringList retyped;
  try {
    for (const ComposeStep& step : plan.steps()) {
      if (!isCandidate(step)) continue;
      const QString name = step.names().first().second;
      auto asItem = bestNameScore(QStringLiteral("item"), name);
      if (co_await std::move(asItem) >= kItemScore) co_return ComposeRetyped{plan, {}};
      auto asCustomer = bestNameScore(QStringLiteral("customer"), name);
      if (co_await std::move(asCustomer) < kCustomerScore)
        co_return ComposeRetyped{plan, {}};
      retyped.append(name);
    }
  } catch (const std::exception&) {
    // A search that cannot answer is a doubt like any other.
    co_return ComposeRetyped{plan, {}};
  }

  ComposePlan::Fields fields = plan.fields();
  fields.steps.clear();
  for (const ComposeStep& step : plan.steps()) {
    if (isCandidate(step))
      fields.steps.append(ComposeStep(QStringLiteral("customer.net_sales"), step.period(),
                                      {{QStringLiteral("customer"), step.names().first().second}}));
    else
      fields.steps.append(step);
  }
  const QString note = composeRetypedNote(retyped);
  const QString earlier = plan.reason().value_or(QString()).trimmed();
  fields.reason = earlier.isEmpty() ? note : earlier + u' ' + note;
  co_return ComposeRetyped{ComposePlan(std::move(fields)), retyped};
}

}  // namespace compose
