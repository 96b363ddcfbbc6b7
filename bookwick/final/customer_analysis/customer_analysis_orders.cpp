/*
 * Builds the recent orders card from one finding: the pending value, the counts, the date window,
 * a due-date flag and two sample rows. Everything is read in a single pass without stored state,
 * and missing numbers have their own fallbacks.
 */
#include "final/customer_analysis/customer_analysis_orders.h"

#include "final/customer_analysis/customer_analysis_reading.h"
#include "final/customer_analysis/customer_promoted_swipes.h"
#include "kits/qb/qb_widgets.h"
#include "kits/report/onb_fmt.h"

#include <cmath>
#include <nlohmann/json.hpp>

namespace ca = customer_analysis;

namespace recent_orders {

HubCardFace face(const Json& f) {
  const std::vector<Json> rows = ca::maps(f, "rows");
  const std::optional<double> orders = ca::number(ca::at(f, "order_count"));
  const std::optional<double> lines = ca::number(ca::at(f, "item_line_count"));
  const qint64 orderCount = orders ? qint64(std::llround(*orders)) : 0;
  // Without item_line_count the rows received are counted. A missing order count shows a dash, and
  // its 0 serves only to pick the plural: one order with three rows and no line count reads "1
  // order · 3 item lines".
  const qint64 lineCount = lines ? qint64(std::llround(*lines)) : qint64(rows.size());
  const QString counts = (orders ? QString::number(orderCount) : QStringLiteral("—")) +
                         (orderCount == 1 ? QStringLiteral(" order") : QStringLiteral(" orders")) + QStringLiteral(" · ") +
                         QString::number(lineCount) + (lineCount == 1 ? QStringLiteral(" item line") : QStringLiteral(" item lines"));
  bool checking = false;
  // Looks at all the rows, so a line that is not among the two shown can still raise the warning.
  for (const Json& r : rows) checking = checking || ca::text(r, "story_due_state") == u"needs_checking";
  QVariantList items;
  for (size_t i = 0; i < std::min<size_t>(2, rows.size()); ++i) {
    const Json& r = rows[i];
    items.push_back(QVariantMap{
        {QStringLiteral("key"), QStringLiteral("order-item-") + QString::number(i)},
        {QStringLiteral("name"), ca::text(r, "stock_item_name")},
        {QStringLiteral("value"), hub_cards::signedCompact(ca::number(ca::at(r, "pending_value")))},
        {QStringLiteral("caption"), ca::text(r, "pending_quantity") + u' ' + ca::text(r, "unit") + QStringLiteral(" to supply")},
        {QStringLiteral("fill"), ca::ratio(ca::at(r, "bar_fraction"))}});
  }
  const QString asOn = ca::text(f, "as_on_date");
  HubCardFace face;
  face.figure = QbMoney::compact(ca::number(ca::at(f, "known_pending_value")));
  face.counts = counts;
  face.window = QStringLiteral("Last 30 days to ") + (asOn.isEmpty() ? OnbFmt::kMissing : OnbFmt::fullDate(asOn));
  face.checking = checking;
  face.items = items;
  // Counts from the rows received, not from item_line_count: five rows give "3 more". The test
  // also keeps the unsigned subtraction from wrapping.
  face.more = rows.size() > 2 ? QString::number(rows.size() - 2) + QStringLiteral(" more item lines in the report")
                                                  : QString();
  return face;
}

}  // namespace recent_orders
