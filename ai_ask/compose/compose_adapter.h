#pragma once
// What the compose engine reads through: one adapter per question id, with the flags that say how its
// answer may be combined, and the error an adapter raises with a sentence the user may see.
#include "ai_ask/compose/compose_answer.h"
#include "core/errors.h"

#include <QSet>
#include <QString>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

namespace compose {

// An adapter's read failed for a reason it can say plainly ("this answer is not a rupee figure").
class ComposeReadError : public VelmoraError {
 public:
  using VelmoraError::VelmoraError;
};

using ComposeReadFn = std::function<QCoro::Task<ComposeRead>(ComposeRequest request)>;

struct ComposeAdapter {
  QString id;
  QString label;
  ComposeReadFn read;
  bool generic = false;          // a menu question read through its generic answer
  std::optional<QString> lists;  // the name kind its rows are, such as "customer"
  QSet<QString> nameKinds{};     // the kinds a step may narrow it by
  bool monthlySeries = false;    // one row per month, keyed yyyyMM
  bool acrossPeriods = false;    // may be read for two periods and set side by side
  bool listsRows = false;        // rows that can be ranked, set side by side and split
  bool asOn = false;             // a balance as on the last date
  bool magnitude = false;        // rows ranked by size
  bool keepOrder = false;        // rows stay in the order read
};

}  // namespace compose
