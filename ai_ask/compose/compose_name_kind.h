#pragma once
// A plan that reads item sales under a name that is plainly a customer of the books is read as that
// customer's net sales instead; every doubt leaves the plan as the model wrote it.
#include "ai_ask/compose/compose_plan.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <qcoro/qcorotask.h>

namespace compose {

struct ComposeRetyped {
  ComposePlan plan;
  QStringList retyped;
};

// A name kind ("item" or "customer") and a name in; the best score of that name among the books' names of
// that kind (0 to 1). May fail when the search fails.
using ComposeBestNameScore = std::function<QCoro::Task<double>(QString kind, QString name)>;

QCoro::Task<ComposeRetyped> composeRetypeItemNames(ComposePlan plan, ComposeBestNameScore bestNameScore);
QString composeRetypedNote(const QStringList& names);

}  // namespace compose
