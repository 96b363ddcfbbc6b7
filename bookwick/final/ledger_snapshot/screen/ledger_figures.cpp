#include "final/ledger_snapshot/screen/ledger_figures.h"

#include "core/reply_check.h"
#include "kits/qb/qb_widgets.h"

#include <cmath>
#include <nlohmann/json.hpp>

namespace ledger_figures {

QString compact(const Json& value) {
  bool ok = false;
  const double d = value.is_string() ? json::text(value).toDouble(&ok) : 0;
  if (value.is_number()) return QbMoney::compact(value.get<double>());
  if (ok && std::isfinite(d)) return QbMoney::compact(d);
  return QbMoney::exactText(value);
}

QString exact(const Json& value) { return QbMoney::exactText(value); }

}  // namespace ledger_figures
