/*
 * Reads ageing figures out of a JSON answer and words them for table cells. Lookups go through one
 * helper that yields a null value for whatever is absent, so they can be chained and only the end
 * result needs a type check.
 */
#include "kits/qb/ageing_cells.h"

#include "kits/qb/qb_widgets.h"
#include "kits/report/onb_fmt.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace ageing_cells {

namespace {
// The result refers into `m` or to the static null, so `m` must outlive it.
const Json& at(const Json& m, const char* key) {
  static const Json kNull;
  if (!m.is_object()) return kNull;
  const auto it = m.find(key);
  return it == m.end() ? kNull : *it;
}
}  // namespace

QSet<QString> ageingNilLedgerGuids(const Json& totals) {
  QSet<QString> out;
  const Json& list = at(at(totals, "column_view"), "nil_ledger_guids");
  if (!list.is_array()) return out;
  for (const Json& g : list) out.insert(json::textForm(g));
  return out;
}

bool hasEntries(const Json& m, const QString& band) {
  const Json& counts = at(m, "band_counts");
  if (!counts.is_object()) return false;
  // The temporary std::string behind c_str() lives to the end of this full expression, which
  // covers the lookup.
  const auto n = QbFields::number(at(counts, band.toStdString().c_str()));
  return n && *n > 0;
}

QString cellText(const Json& value, bool entries, bool fullRupees) {
  const auto v = QbFields::number(value);
  if (!v) return QStringLiteral("Not available");
  // A zero with entries behind it, such as bills that cancel out, goes on to print as a figure.
  if (*v == 0 && !entries) return QStringLiteral("—");
  if (fullRupees) return QbMoney::exactText(value);
  // The sign is taken off before formatting and put back at the end, so it stands directly before
  // the digits once the rupee sign and unit are removed.
  QString lakh = OnbFmt::inUnit(std::abs(*v), OnbUnit::lakh);
  lakh.remove(u'₹').remove(QStringLiteral(" L"));
  lakh = lakh.trimmed();
  return *v < 0 ? QStringLiteral("-") + lakh : lakh;
}

}  // namespace ageing_cells
