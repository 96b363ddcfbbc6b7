/*
 * Builds the deck card for the I6 finding from its map alone, with no state kept between calls.
 * face reads the change of Sales from the metrics, then turns up to two causes into rows, with
 * pointText wording each chart point. The headline is filled only when there is no cause to show.
 */
#include "final/customer_analysis/customer_sales_movement_swipe.h"

#include "final/customer_analysis/customer_analysis_reading.h"
#include "final/customer_analysis/customer_promoted_swipes.h"
#include "kits/qb/qb_widgets.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace ca = customer_analysis;

namespace movement_swipe {

QString pointText(const Json& p) {
  const QString own = ca::text(p, "value_label");
  if (!own.isEmpty()) return own;
  if (ca::text(p, "unit") == u"INR") return hub_cards::signedCompact(ca::number(ca::at(p, "value")));
  return ca::value(p);
}

HubCardFace face(const Json& f) {
  std::optional<double> change;
  // The loop does not stop at a match, so the last sales_change metric wins; with none, change
  // stays empty and is formatted as a missing amount.
  for (const Json& m : ca::maps(f, "metrics"))
    if (ca::text(m, "key") == u"sales_change") change = ca::number(ca::at(m, "value"));
  QVariantList causes;
  const std::vector<Json> all = ca::maps(f, "presentation_causes");
  // Taken in the server's order with no sorting here; a single cause gives one row.
  for (size_t i = 0; i < std::min<size_t>(2, all.size()); ++i) {
    const Json& c = all[i];
    QVariantList points, notes;
    for (const Json& p : ca::maps(ca::map(c, "chart"), "points")) {
      const double a = ca::ratio(ca::at(p, "start_ratio")), b = ca::ratio(ca::at(p, "end_ratio"));
      // The ends are put in order, so 0.7 to 0.4 becomes start 0.4 and end 0.7. This face carries
      // the end, where causeView in the full report carries a width.
      points.push_back(QVariantMap{{QStringLiteral("label"), ca::text(p, "label")},
                                   {QStringLiteral("value"), pointText(p)},
                                   {QStringLiteral("start"), std::min(a, b)},
                                   {QStringLiteral("end"), std::max(a, b)}});
    }
    for (const Json& n : ca::maps(c, "notes"))
      notes.push_back(QVariantMap{{QStringLiteral("label"), ca::text(n, "label")}, {QStringLiteral("value"), ca::value(n, true)}});
    // The drill key travels beside the row key, so opening a cause needs no lookup by the prefixed
    // key.
    causes.push_back(QVariantMap{{QStringLiteral("key"), QStringLiteral("swipe-i6-cause-") + ca::text(c, "key")},
                                 {QStringLiteral("drill"), ca::text(c, "drill_key")},
                                 {QStringLiteral("title"), ca::text(c, "title")},
                                 {QStringLiteral("name"), ca::text(c, "name")},
                                 {QStringLiteral("points"), points},
                                 {QStringLiteral("notes"), notes},
                                 {QStringLiteral("quantityNote"), ca::text(c, "quantity_note")},
                                 {QStringLiteral("effect"), hub_cards::signedCompact(ca::number(ca::at(c, "value")))}});
  }
  HubCardFace face;
  face.movement = ca::text(f, "movement_label");
  face.figure = QbMoney::compact(change);
  face.comparison = ca::text(f, "comparison_period_label");
  face.basis = ca::text(f, "basis_label");
  face.headline = causes.isEmpty() ? ca::text(f, "headline") : QString();
  face.causes = causes;
  return face;
}

}  // namespace movement_swipe
