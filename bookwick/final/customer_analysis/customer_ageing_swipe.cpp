/*
 * Turns one ageing finding into the plain values a hub card shows, one map per band in the order
 * the finding sends them. face reads the JSON through the shared reading helpers and takes its
 * wording from bandLabel, while oneLine is a separate layout test. Nothing but the fixed label
 * table is kept between calls.
 */
#include "final/customer_analysis/customer_ageing_swipe.h"

#include "final/customer_analysis/customer_analysis_reading.h"
#include "kits/qb/qb_widgets.h"

#include <nlohmann/json.hpp>

namespace ca = customer_analysis;

namespace ageing_swipe {

QString bandLabel(const QString& key) {
  static const std::pair<const char16_t*, const char16_t*> labels[] = {
      {u"Not due", u"Not due"},          {u"0-30", u"1–30 days"},  {u"31-60", u"31–60 days"},
      {u"61-90", u"61–90 days"},         {u"91+", u"More than 90 days"},
      {u"Date not recorded", u"Date not recorded"}};
  for (const auto& [k, label] : labels)
    if (key == QStringView(k)) return QString::fromUtf16(label);
  return key;
}

// The 1e-9 lets a scale of 1.3 that arrives with a rounding error still count as 1.3.
bool oneLine(double width, double textScale) { return width >= 280 && textScale <= 1.3 + 1e-9; }

HubCardFace face(const Json& f) {
  const QString largest = ca::text(f, "largest_band");
  QVariantList bands;
  for (const Json& b : ca::maps(f, "bands")) {
    const QString key = ca::text(b, "band");
    const std::optional<double> amount = ca::number(ca::at(b, "amount"));
    // A band whose amount can't be read keeps its row, with a text for the figure and no tap. A
    // readable zero stays tappable, because the test is on presence and not on value.
    bands.push_back(QVariantMap{{QStringLiteral("key"), QStringLiteral("velmora-ageing-band-") + key},
                                {QStringLiteral("band"), key},
                                {QStringLiteral("label"), bandLabel(key)},
                                {QStringLiteral("amount"), amount ? QbMoney::compact(amount) : QStringLiteral("Amount unavailable")},
                                {QStringLiteral("fill"), ca::ratio(ca::at(b, "bar_ratio"))},
                                {QStringLiteral("largest"), !largest.isEmpty() && key == largest},
                                {QStringLiteral("tappable"), amount.has_value()}});
  }
  HubCardFace face;
  face.title = ca::text(f, "title");
  face.headline = ca::text(f, "headline");
  face.basis = ca::text(f, "basis");
  face.method = ca::text(f, "method_basis");
  face.bands = bands;
  return face;
}

}  // namespace ageing_swipe
