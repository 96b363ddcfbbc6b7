/*
 * Builds the deck face of one finding from its `share_view`, keeping the server's sentences and
 * adding only the order of a bar's ends and the scale line. Texts under `velmora` win, and the
 * finding's general texts fill in where those are empty.
 */
#include "final/customer_analysis/customer_sales_share_velmora.h"

#include "final/customer_analysis/customer_analysis_reading.h"
#include "final/customer_analysis/velmora_sales_share_drill.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace ca = customer_analysis;

namespace share_concern {

HubCardFace face(const Json& f) {
  const Json& view = ca::map(f, "share_view");
  const Json& velmora = ca::map(view, "velmora");
  const Json& chart = ca::map(velmora, "share_chart");
  auto ratioOf = [](const Json& m, const char* key) { return ca::number(ca::at(m, key)).value_or(0); };
  // One zero position serves the whole chart and is copied onto each bar; a ratio that is missing
  // or not a number counts as 0.
  const double zero = ratioOf(chart, "zero_ratio");
  QVariantList bars;
  for (const Json& p : ca::maps(chart, "points")) {
    // The two ends may come in either order, so 0.6 and 0.4 become start 0.4 and end 0.6, and a
    // bar never runs backwards.
    const double a = ratioOf(p, "start_ratio"), b = ratioOf(p, "end_ratio");
    bars.push_back(QVariantMap{{QStringLiteral("key"), QStringLiteral("share-") + ca::text(p, "key")},
                               {QStringLiteral("label"), ca::text(p, "label")},
                               {QStringLiteral("share"), share_drill::shareLabel(ca::at(p, "value"))},
                               {QStringLiteral("start"), std::min(a, b)},
                               {QStringLiteral("end"), std::max(a, b)},
                               {QStringLiteral("current"), ca::text(p, "key") == u"current"},
                               {QStringLiteral("zero"), zero}});
  }
  const QString own = ca::text(velmora, "headline");
  const QString cause = ca::text(velmora, "cause");
  HubCardFace face;
  face.headline = own.isEmpty() ? ca::text(f, "headline") : own;
  face.basis = ca::text(f, "basis_label");
  face.bars = bars;
  // Without points there is no scale to state, so the limits are left out.
  face.scale = bars.isEmpty() ? QString()
                                                   : QStringLiteral("Common scale: ") + share_drill::shareLabel(ca::at(chart, "min_value")) +
                                                         QStringLiteral(" to ") + share_drill::shareLabel(ca::at(chart, "max_value"));
  face.priorNote = ca::text(view, "prior_share_note");
  face.currentNote = ca::text(view, "current_share_note");
  face.closing = cause.isEmpty() ? ca::text(f, "summary") : cause;
  return face;
}

}  // namespace share_concern
