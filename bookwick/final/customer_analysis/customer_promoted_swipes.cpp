/*
 * Turns one finding, a JSON map, into the texts, figures and bar fills of its deck card. kindOf
 * picks the card, a face function fills a HubCardFace from the finding, and
 * HubCardState::setFinding joins the two, then hands chart, rhythm and margin data to the state
 * objects it owns and emits cardChanged. The face functions keep no state, so the same finding and
 * look give the same face. HubCardState stores the last finding and look to skip needless
 * rebuilds, and turns taps into its drill and band signals.
 */
#include "final/customer_analysis/customer_promoted_swipes.h"

#include "final/customer_analysis/customer_analysis_reading.h"
#include "kits/qb/qb_widgets.h"
#include "kits/report/onb_fmt.h"

#include <QColor>
#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

namespace ca = customer_analysis;

namespace {

using Num = std::optional<double>;
const QString kDash = QStringLiteral("—");

// Literals here hold characters outside ASCII, such as "·" and "–", so they are decoded as UTF-8.
QString promotedSwipesS(const char* t) { return QString::fromUtf8(t); }

// An error counts as unavailable here. A "partial" state does not, so such a finding still shows
// its figures.
bool unavailable(const Json& f) {
  const QString state = ca::text(f, "state");
  return state == u"unavailable" || state == u"error";
}

// The finding's own message wins whenever it is present and not null, even if it is an empty
// string; the summary stands in only for a missing or null one.
QString unavailableText(const Json& f) {
  const Json* own = ca::at(f, "empty_message");
  return own && !own->is_null() ? ca::text(own) : ca::text(f, "summary");
}

// Same rule as unavailableText: an empty own caption is kept and hides the period label, while a
// missing or null one falls back to it.
QString captionOf(const Json& f) {
  const Json* own = ca::at(f, "display_metric_caption");
  return own && !own->is_null() ? ca::text(own) : ca::text(f, "period_label");
}

// The metrics by key, a later duplicate replacing an earlier one.
std::map<QString, Json> metricsByKey(const Json& f) {
  // Each metric is copied into the map under its key; one without a key lands under the empty
  // string.
  std::map<QString, Json> out;
  for (const Json& m : ca::maps(f, "metrics")) out[ca::text(m, "key")] = m;
  return out;
}

// A metric tile's figure: compact money for rupees, else the value's own text.
QString metricFigure(const Json& m) {
  // The unit must be exactly "INR" for money formatting. Any other metric shows its own value
  // text, with a dash when that is empty.
  if (ca::text(m, "unit") == u"INR") return QbMoney::compact(ca::number(ca::at(m, "value")));
  const QString v = ca::value(m);
  return v.isEmpty() ? kDash : v;
}

// labelShown is left at its default of false, so a caller that wants the label visible has to set
// it afterwards, as genericFace does for I2.
HubCardTile tile(const Json& m) { return {true, ca::text(m, "label"), metricFigure(m)}; }

QVariantMap promotedSwipesTileRow(const Json& m) {
  return {{promotedSwipesS("label"), ca::text(m, "label")}, {promotedSwipesS("figure"), metricFigure(m)}};
}

// The dash also covers an empty date, so a label built from it, such as "Latest · —", never ends
// in a blank.
QString promotedSwipesFullDateOf(const Json* v) {
  const QString t = ca::text(v);
  return t.isEmpty() ? kDash : OnbFmt::fullDate(t);
}

}  // namespace

namespace hub_cards {

// The id alone decides for some cards; others also need their data. An S3 whose chart is not a
// buying timeline, an I1, I2 or I5 in a state other than "available", and an S1 with an empty
// performance map all fall through to Generic, as does an unknown id.
Kind kindOf(const Json& f) {
  const QString id = ca::text(f, "id");
  if (id == u"stock.customer_traded_margin") return Kind::TradedMargin;
  if (id == u"customer.payment_speed") return Kind::PaymentSpeed;
  if (id == u"customer.rankings") return Kind::Rankings;
  if (id == u"customer.concentration_position") return Kind::Concentration;
  if (id == u"customer.overdue_movement") return Kind::Overdue;
  if (id == u"customer.recent_sales_orders") return Kind::Orders;
  if (id == u"customer.ageing") return Kind::Ageing;
  if (id == u"I6") return Kind::Movement;
  if (id == u"S6") return Kind::CreditNotes;
  if (id == u"S3" && ca::text(ca::map(f, "chart"), "kind") == u"buying_timeline") return Kind::Rhythm;
  if (id == u"S9") return Kind::Trend;
  if (id == u"S5") return Kind::Share;
  if ((id == u"I1" || id == u"I2" || id == u"I5") && ca::text(f, "state") == u"available") return Kind::ItemGraph;
  if (id == u"S1" && !ca::map(f, "performance").empty()) return Kind::Sales;
  return Kind::Generic;
}

// The sign is written by hand and the magnitude formatted apart from it, so -1500 gives "-"
// followed by the compact form of 1500. Infinite and NaN values get the dash as well.
QString signedCompact(Num v) {
  if (!v || !std::isfinite(*v)) return kDash;
  return (*v < 0 ? promotedSwipesS("-") : QString()) + OnbFmt::compact(std::fabs(*v));
}

// The small allowance keeps a product that should equal the limit from failing through
// floating-point rounding. With base 14 and limit 20, a text scale of 1.4 gives 19.6 and fits,
// while 1.5 gives 21 and does not.
bool fitsAt(double textScale, double base, double points) { return base * textScale <= points + 1e-9; }

// Mixes each channel separately, alpha included, and rounds to the nearest whole number: from 100
// towards 200 by 0.55 gives 155. An amount between 0 and 1 keeps the channels within their 0 to
// 255 range.
quint32 blend(quint32 colour, quint32 towards, double amount) {
  const QColor a = QColor::fromRgba(colour), b = QColor::fromRgba(towards);
  auto mix = [amount](int x, int y) { return int(std::lround(x + (y - x) * amount)); };
  return QColor(mix(a.red(), b.red()), mix(a.green(), b.green()), mix(a.blue(), b.blue()), mix(a.alpha(), b.alpha())).rgba();
}

HubCardFace genericFace(const Json& f) {
  const QString id = ca::text(f, "id");
  const bool gone = unavailable(f);
  QString title = ca::text(f, "title");
  if (id == u"I1") title = promotedSwipesS("Which item sales changed?");
  else if (id == u"I2") title = promotedSwipesS("Item quantities");
  else if (id == u"I5") title = promotedSwipesS("Item Credit Notes");
  // Item rows replace both the headline and the metric tile. kindOf sends an available I1 or I5 to
  // the item graph, so through setFinding this list appears for the remaining states other than
  // "unavailable" and "error".
  const bool itemRows = (id == u"I1" || id == u"I5") && !gone;
  HubCardFace out;
  out.title = title;
  out.about = ca::text(f, "title");
  out.headlineShown = !itemRows;
  out.headline = ca::text(f, "headline");
  out.caption = captionOf(f);
  out.basis = ca::text(f, "basis_label");
  out.notice = ca::text(f, "comparison_notice");
  out.unavailable = gone ? unavailableText(f) : QString();
  out.isUnavailable = gone;
  if (!itemRows) {
    const auto byKey = metricsByKey(f);
    // A display key that matches no metric leaves the default tile, whose shown flag is false, so
    // the card simply has no metric.
    if (const auto it = byKey.find(ca::text(f, "display_metric_key")); it != byKey.end()) {
      HubCardTile m = tile(it->second);
      m.labelShown = id == u"I2";
      out.metric = m;
    }
  }
  QVariantList rows;
  if (itemRows) {
    const std::vector<Json> all = ca::maps(f, "rows");
    // At most the first two rows are used, in the finding's order; the min keeps a shorter list
    // from being read past its end.
    for (size_t i = 0; i < std::min<size_t>(2, all.size()); ++i) {
      const Json& r = all[i];
      QString caption;
      // I5 captions a row with its evidence and shows the caption even when empty. I1 needs a
      // change_label first: a known change_state then replaces the label with fixed wording, an
      // unknown one keeps the label, and a row without a label gets no caption.
      if (id == u"I5") {
        caption = ca::text(r, "evidence_label");
      } else if (const QString label = ca::text(r, "change_label"); !label.isEmpty()) {
        const QString state = ca::text(r, "change_state");
        caption = state == u"declines" ? promotedSwipesS("Net item value fell") : state == u"increases" ? promotedSwipesS("Net item value rose") : label;
      }
      rows.push_back(QVariantMap{
          {promotedSwipesS("key"), promotedSwipesS("row-") + QString::number(i)},
          {promotedSwipesS("name"), ca::text(r, "name")},
          {promotedSwipesS("figure"), QbMoney::compact(ca::number(ca::at(r, id == u"I5" ? "credit_note_value_current" : "change_value")))},
          {promotedSwipesS("caption"), caption},
          {promotedSwipesS("captionShown"), id == u"I5" || !caption.isEmpty()}});
    }
  }
  out.itemRows = rows;
  // Findings whose id starts with "I" never show a chart on this card, and a chart without points
  // counts as none. setFinding passes the chart on only when this flag is set.
  out.chartShown = !gone && !id.startsWith(u'I') && !ca::maps(ca::map(f, "chart"), "points").empty();
  return out;
}

// Works on copies, so the stored finding keeps its own labels. The point keyed "current_sales"
// takes current_label and every other point takes prior_label; when that label is missing or null
// the point keeps the one it came with.
Json salesComparisonChart(const Json& f) {
  const Json& perf = ca::map(f, "performance");
  Json chart = ca::map(f, "comparison_chart");
  Json points = Json::array();
  for (Json p : ca::maps(chart, "points")) {
    const char* labelKey = ca::text(p, "key") == u"current_sales" ? "current_label" : "prior_label";
    const Json* own = ca::at(perf, labelKey);
    if (own && !own->is_null()) p["label"] = *own;
    points.push_back(std::move(p));
  }
  chart["points"] = std::move(points);
  return chart;
}

HubCardFace salesFace(const Json& f, double textScale) {
  const auto byKey = metricsByKey(f);
  const Json& perf = ca::map(f, "performance");
  std::vector<Json> pair;
  // The key list fixes the order, earlier period first, whatever order the metrics arrive in. A
  // missing metric is skipped, so the pair can hold fewer than two.
  for (const char* k : {"prior_sales", "current_sales"})
    if (const auto it = byKey.find(promotedSwipesS(k)); it != byKey.end()) pair.push_back(it->second);
  std::vector<double> values;
  for (const Json& m : pair)
    if (const Num n = ca::number(ca::at(m, "value"))) values.push_back(*n);
  // One unit is chosen from both values together, so the bar figures are written on the same scale
  // and can be compared at a glance.
  const OnbUnit unit = OnbFmt::unitFor(values);
  const QString percent = ca::text(perf, "percent_label");
  HubCardFace out;
  // Without a percent label the headline completes the title and the "change" metric, if there is
  // one, appears as a tile; with a percent label that tile stays hidden.
  out.title = promotedSwipesS("Sales were ") + (percent.isEmpty() ? ca::text(f, "headline") : percent);
  out.about = ca::text(f, "title");
  out.basis = ca::text(f, "basis_label");
  out.notice = ca::text(f, "comparison_notice");
  out.unavailable = unavailable(f) ? unavailableText(f) : QString();
  if (percent.isEmpty())
    if (const auto it = byKey.find(promotedSwipesS("change")); it != byKey.end()) out.tile = tile(it->second);
  const Json& chart = ca::map(f, "comparison_chart");
  const std::vector<Json> points = ca::maps(chart, "points");
  out.caption = points.empty() ? captionOf(f) : QString();
  const Num minValue = ca::number(ca::at(chart, "min_value"));
  HubCardFigure::Kind figure = HubCardFigure::Tiles;
  // Bars need an axis that starts at exactly zero, since their lengths would mislead otherwise,
  // and text small enough to sit beside them. A min_value of 0 at text scale 1.0 gives bars; a
  // min_value of -5, a missing one, or a text scale of 1.5 gives the chart. With no points the
  // card keeps its tiles.
  if (!points.empty()) figure = minValue && *minValue == 0 && fitsAt(textScale, 14, 20) ? HubCardFigure::Bars : HubCardFigure::Chart;
  out.figureKind = figure;
  QVariantList bars;
  // The bars are filled whichever figure was chosen; figureKind tells the view what to draw. Their
  // labels come from the relabelled copy, so bars and chart name the periods alike.
  const Json chartCopy = salesComparisonChart(f);
  for (const Json& p : ca::maps(chartCopy, "points"))
    bars.push_back(QVariantMap{{promotedSwipesS("key"), promotedSwipesS("chart-S1-comparison-") + ca::text(p, "key")},
                               {promotedSwipesS("figure"), QbMoney::summary(ca::number(ca::at(p, "value")), unit)},
                               {promotedSwipesS("label"), ca::text(p, "label")},
                               {promotedSwipesS("ratio"), ca::ratio(ca::at(p, "end_ratio"))},
                               {promotedSwipesS("drill"), ca::text(p, "drill_key")}});
  out.bars = bars;
  QVariantList tiles;
  for (const Json& m : pair) tiles.push_back(promotedSwipesTileRow(m));
  out.tiles = tiles;
  return out;
}

HubCardFace trendFace(const Json& f) {
  HubCardFace face;
  face.title = promotedSwipesS("Monthly net Sales");
  face.about = promotedSwipesS("Customer Sales trend");
  face.period = ca::text(f, "period_label");
  face.basis = ca::text(f, "basis_label");
  return face;
}

HubCardFace itemGraphFace(const Json& f, double textScale) {
  const QString id = ca::text(f, "id");
  const std::vector<Json> rows = ca::maps(f, "rows");
  HubCardFace out;
  out.about = ca::text(f, "title");
  out.basis = ca::text(f, "basis_label");
  out.large = !fitsAt(textScale, 14, 20);
  out.id = id;
  out.title = id == u"I1" ? promotedSwipesS("Which item sales changed?") : id == u"I2" ? promotedSwipesS("Item quantities") : promotedSwipesS("Item Credit Notes");
  QString caption = captionOf(f);
  if (id == u"I5") {
    QString prior, current;
    for (const Json& p : ca::maps(ca::map(f, "chart"), "points")) {
      if (ca::text(p, "key") == u"prior") prior = ca::text(p, "label");
      if (ca::text(p, "key") == u"current") current = ca::text(p, "label");
    }
    // Both period labels are needed for the two-line caption; with one missing, the ordinary
    // caption stays.
    if (!prior.isEmpty() && !current.isEmpty()) caption = promotedSwipesS("Earlier: ") + prior + u'\n' + promotedSwipesS("Latest: ") + current;
  }
  out.caption = caption;
  if (id == u"I1") {
    std::vector<std::pair<Json, double>> shown;
    // Takes the first two rows whose change_value reads as a number, in the finding's order. Rows
    // without one are passed over and do not use up a place.
    for (const Json& r : rows)
      if (const Num n = ca::number(ca::at(r, "change_value")); n && shown.size() < 2) shown.emplace_back(r, *n);
    // The larger magnitude sets the common scale, so the two rows can be compared. Changes of -300
    // and 150 give a scale of 300: the first fills the left side to 1.0, the second the right side
    // to 0.5.
    double scale = 0;
    for (const auto& [r, v] : shown) scale = std::max(scale, std::fabs(v));
    bool built = !shown.empty();
    QStringList parts;
    QVariantList list;
    for (size_t i = 0; i < shown.size(); ++i) {
      const auto& [r, v] = shown[i];
      const QString state = ca::text(r, "change_state");
      if (state == u"declines") parts << ca::text(r, "name") + promotedSwipesS(" fell");
      else if (state == u"increases") parts << ca::text(r, "name") + promotedSwipesS(" rose");
      else built = false;
      // A scale of zero means every shown change is zero; the test avoids dividing by it and
      // leaves both sides empty.
      const double fill = scale > 0 ? std::clamp(std::fabs(v) / scale, 0.0, 1.0) : 0.0;
      list.push_back(QVariantMap{{promotedSwipesS("key"), promotedSwipesS("item-") + QString::number(i)},
                                 {promotedSwipesS("name"), ca::text(r, "name")},
                                 {promotedSwipesS("figure"), signedCompact(v)},
                                 {promotedSwipesS("left"), v < 0 ? fill : 0.0},
                                 {promotedSwipesS("right"), v > 0 ? fill : 0.0}});
    }
    // The sentence is built only if each shown row says whether it rose or fell, as in "A fell; B
    // rose."; a single unknown state discards the parts and uses the headline.
    out.sentence = built ? parts.join(promotedSwipesS("; ")) + u'.' : ca::text(f, "headline");
    out.rows = list;
    out.rowScale = scale;
    return out;
  }
  out.sentence = ca::text(f, "headline");
  Num earlier, latest;
  QString unit;
  if (id == u"I2") {
    // The first row marked complete with both quantities present supplies the pair, and the search
    // stops there. quantity_complete must be a real boolean true; if no row qualifies, the card
    // has no bars.
    for (const Json& r : rows) {
      const Json* complete = ca::at(r, "quantity_complete");
      const Num p = ca::number(ca::at(r, "previous_quantity")), c = ca::number(ca::at(r, "current_quantity"));
      if (complete && complete->is_boolean() && complete->get<bool>() && p && c) {
        earlier = p;
        latest = c;
        unit = ca::text(r, "unit");
        break;
      }
    }
  } else if (!rows.empty()) {
    out.name = ca::text(rows.front(), "name");
    out.evidence = ca::text(rows.front(), "evidence_label");
    earlier = ca::number(ca::at(rows.front(), "credit_note_value_prior"));
    latest = ca::number(ca::at(rows.front(), "credit_note_value_current"));
  }
  QVariantList bars;
  // Both values are needed, as one bar alone compares nothing. Each is measured against the larger
  // magnitude, so 40 earlier and 50 latest fill to 0.8 and 1.0.
  if (earlier && latest) {
    const double scale = std::max(std::fabs(*earlier), std::fabs(*latest));
    auto bar = [&](const char* label, double v) {
      const QString figure = id == u"I2" ? QbQty::format(v) + (unit.isEmpty() ? QString() : u' ' + unit) : signedCompact(v);
      bars.push_back(QVariantMap{{promotedSwipesS("label"), promotedSwipesS(label)},
                                 {promotedSwipesS("figure"), figure},
                                 {promotedSwipesS("fill"), scale > 0 ? std::clamp(std::fabs(v) / scale, 0.0, 1.0) : 0.0}});
    };
    bar("Earlier", *earlier);
    bar("Latest", *latest);
  }
  out.bars = bars;
  out.income = id == u"I2";
  return out;
}

HubCardFace overdueFace(const Json& f, quint32 income, quint32 danger, quint32 muted, quint32 card) {
  const QString state = ca::text(f, "state");
  const QString cls = ca::text(f, "classification");
  HubCardFace out;
  out.verdict = state == u"unavailable" ? promotedSwipesS("Overdue comparison unavailable.") : ca::text(f, "headline");
  out.verdictUnavailable = state == u"unavailable";
  out.reason = ca::text(f, "reason");
  const Num earlier = ca::number(ca::at(f, "earlier_overdue")), latest = ca::number(ca::at(f, "current_overdue"));
  const bool comparable = cls != u"not_comparable" && earlier && latest;
  // With a comparison, the larger amount is the full width: 200 earlier and 150 latest fill to 1.0
  // and 0.75. Without one, the latest amount is its own scale, so any positive amount fills its
  // bar completely.
  const Num scale = comparable ? Num(std::max(*earlier, *latest)) : latest;
  const quint32 colour = cls == u"improved" ? income : cls == u"worsened" ? danger : muted;
  auto bar = [&](const char* key, QString label, Num amount, quint32 c) {
    // A missing or negative amount gets no bar but still passes through the money formatter for
    // its figure. The check on scale comes before it is read, because it is empty when the latest
    // amount is missing.
    const bool shown = amount && *amount >= 0;
    const double fill = shown && scale && *scale > 0 ? std::clamp(*amount / *scale, 0.0, 1.0) : 0.0;
    return QVariantMap{{promotedSwipesS("key"), promotedSwipesS(key)}, {promotedSwipesS("label"), label}, {promotedSwipesS("figure"), QbMoney::compact(amount)},
                       {promotedSwipesS("barShown"), shown}, {promotedSwipesS("fill"), fill}, {promotedSwipesS("colour"), QColor::fromRgba(c)}};
  };
  QVariantList bars;
  // The earlier bar is added first and only for a real comparison. Its colour is moved 0.55 of the
  // way to the card colour, so it looks paler than the latest bar in the same verdict colour.
  if (comparable)
    bars.push_back(bar("velmora-overdue-earlier", promotedSwipesS("Earlier · ") + promotedSwipesFullDateOf(ca::at(f, "earlier_as_on")), earlier,
                       blend(colour, card, 0.55)));
  bars.push_back(bar("velmora-overdue-latest", promotedSwipesS("Latest · ") + promotedSwipesFullDateOf(ca::at(f, "current_as_on")), latest, colour));
  out.bars = bars;
  out.earlierMissing = !comparable;
  out.partialReason = state == u"partial" ? ca::text(f, "reason") : QString();
  const Num e = ca::number(ca::at(f, "earlier_open_exposure")), c = ca::number(ca::at(f, "current_open_exposure"));
  // Exposure appears only when both amounts are present; the heading and the two texts are filled
  // regardless, so the view must go by this flag.
  out.exposureShown = bool(e && c);
  const QString heading = ca::text(f, "open_exposure_headline");
  out.exposureHeading = heading.isEmpty() ? promotedSwipesS("Open exposure") : heading;
  out.exposureEarlier = QbMoney::compact(e);
  out.exposureLatest = QbMoney::compact(c);
  return out;
}

HubCardFace concentrationFace(const Json& f, quint32 income, quint32 neutral) {
  const Json& fy = ca::map(f, "financial_year");
  const Json *from = ca::at(fy, "from_date"), *to = ca::at(fy, "to_date");
  // Both ends of the financial year must be strings before a range is written; otherwise the
  // general wording is used rather than half a range.
  const QString period = from && to && from->is_string() && to->is_string()
                             ? promotedSwipesFullDateOf(from) + promotedSwipesS("–") + promotedSwipesFullDateOf(to)
                             : promotedSwipesS("FY-to-date");
  const Json* asAt = ca::at(ca::map(f, "selections"), "to_date");
  const QString dateLine = asAt && asAt->is_string() ? promotedSwipesS("As at ") + promotedSwipesFullDateOf(asAt) : promotedSwipesS("As at selected date");
  auto share = [](const char* key, const QString& title, const Json& m, const QString& line, const QString& basis,
                  quint32 c) {
    const Num pct = ca::number(ca::at(m, "share_pct")), fill = ca::number(ca::at(m, "fill_ratio"));
    // The bar needs a percentage and a fill between 0 and 1, both ends included. A fill of 1.2 is
    // not clamped: the bar is hidden, its fill becomes 0 and the reason is given instead.
    const bool shown = pct && fill && *fill >= 0 && *fill <= 1;
    const QString shareText = QbMoney::share(pct);
    return QVariantMap{{promotedSwipesS("key"), promotedSwipesS(key)}, {promotedSwipesS("title"), title}, {promotedSwipesS("share"), shareText}, {promotedSwipesS("barShown"), shown},
                       {promotedSwipesS("fill"), shown ? *fill : 0.0}, {promotedSwipesS("reason"), shown ? QString() : ca::text(m, "reason")},
                       {promotedSwipesS("period"), line}, {promotedSwipesS("basis"), basis}, {promotedSwipesS("colour"), QColor::fromRgba(c)},
                       {promotedSwipesS("accessible"), title + u' ' + shareText}};
  };
  HubCardFace face;
  face.shares = QVariantList{share("velmora-concentration-sales", promotedSwipesS("Share of company Sales"), ca::map(f, "sales"), period,
                              promotedSwipesS("Net Sales excluding GST"), income),
                        share("velmora-concentration-outstanding", promotedSwipesS("Share of outstanding"), ca::map(f, "outstanding"),
                              dateLine, promotedSwipesS("Positive customer balances; advances separate"), neutral)};
  return face;
}

}  // namespace hub_cards

// ---- One deck page ----

#include "final/customer_analysis/customer_ageing_swipe.h"
#include "final/customer_analysis/customer_analysis_orders.h"
#include "final/customer_analysis/customer_rankings.h"
#include "final/customer_analysis/customer_sales_movement_swipe.h"
#include "final/customer_analysis/customer_sales_share_velmora.h"
#include "final/customer_analysis/customer_analysis_page.h"
#include "kits/report_theme/onb_theme.h"

#include <QJsonDocument>
#include <QJsonObject>

// Signals of the owned states are passed straight on: an opened chart point leaves as drill, and a
// change in the margin state makes the views read this card's properties again.
HubCardState::HubCardState(QObject* parent) : QObject(parent), chart_(this), rhythm_(this), margin_(this) {
  connect(&chart_, &AnalysisChartState::opened, this, &HubCardState::drill);
  connect(&margin_, &CustomerTradedMarginConcernState::cardChanged, this, &HubCardState::cardChanged);
}

QString HubCardState::reportId() const { return ca::text(finding_, "id"); }

// The text is written out anew on each read, so a large finding costs its full length every time.
QString HubCardState::finding() const { return QString::fromUtf8(json::dump(finding_)); }

QString HubCardState::findingTitle() const { return ca::text(finding_, "title"); }

void HubCardState::setFinding(const Json& finding, bool hubDrawn, bool current, CustomerTradedMarginConcernState::Ask ask,
                              double textScale, bool dark) {
  // The hub hands every card over again on each rebuild: a finding read as before, in the same look, keeps its
  // face (a rankings finding holds every customer of the books).
  const Look look{hubDrawn, current, textScale, dark};
  // Any change of look forces a rebuild, since text scale and theme feed into the faces. A finding
  // that is not an object never matches and is rebuilt as an empty one.
  if (look_ && *look_ == look && finding.is_object() && finding == finding_) {
    // The margin still receives the newly passed question call, which is not part of the
    // comparison above. No cardChanged is emitted from this path.
    if (kind_ == Kind::TradedMargin) margin_.setValues(ca::map(finding_, "selections"), current, std::move(ask));
    return;
  }
  look_ = look;
  finding_ = finding.is_object() ? finding : Json::object();
  // The cast goes by position, so HubCardState::Kind and hub_cards::Kind must list the same kinds
  // in the same order; adding one in the middle of a single list would show the wrong cards.
  kind_ = Kind(int(hub_cards::kindOf(finding_)));
  // The hub draws the ageing and a sales finding with its performance map itself; any other S1 is generic.
  if (!hubDrawn && kind_ == Kind::Sales) kind_ = Kind::Generic;
  const OnbTheme& theme = OnbTheme::of(dark);
  AnalysisChartState::Options o;
  o.reportId = reportId();
  o.openHint = promotedSwipesS("Open supporting entries");
  Json chart = Json::object();
  // Each case sets the face; a case that needs no chart leaves the empty object, which later
  // clears the chart of the card shown before.
  switch (kind_) {
    case Kind::Generic:
      face_ = hub_cards::genericFace(finding_);
      o.showExact = true;
      if (face_.chartShown) chart = ca::map(finding_, "chart");
      break;
    case Kind::Sales: {
      face_ = hub_cards::salesFace(finding_, textScale);
      // Bars and tiles are drawn from the face, so the comparison chart is handed over only when
      // salesFace chose it.
      if (face_.figureKind == HubCardFigure::Chart) {
        chart = hub_cards::salesComparisonChart(finding_);
        o.reportId = promotedSwipesS("S1-comparison");
        o.keepIncomeColour = true;
        std::vector<double> values;
        for (const char* k : {"prior_sales", "current_sales"})
          for (const Json& m : ca::maps(finding_, "metrics"))
            if (ca::text(m, "key") == promotedSwipesS(k))
              if (const auto n = ca::number(ca::at(m, "value"))) values.push_back(*n);
        o.unit = OnbFmt::unitFor(values);
      }
      break;
    }
    case Kind::Trend:
      face_ = hub_cards::trendFace(finding_);
      chart = ca::map(finding_, "chart");
      o.reportId = promotedSwipesS("S9");
      o.openHint = promotedSwipesS("Open supporting bills");
      o.showExact = true;
      o.compactAxis = true;
      break;
    case Kind::ItemGraph: face_ = hub_cards::itemGraphFace(finding_, textScale); break;
    case Kind::Share: face_ = share_concern::face(finding_); break;
    case Kind::Rankings: face_ = customer_rankings::cardFace(finding_, textScale); break;
    case Kind::Movement: face_ = movement_swipe::face(finding_); break;
    case Kind::Orders: face_ = recent_orders::face(finding_); break;
    case Kind::Overdue:
      face_ = hub_cards::overdueFace(finding_, OnbTheme::base(OnbFamily::income), theme.dangerInk, theme.muted, theme.card);
      break;
    case Kind::Concentration:
      face_ = hub_cards::concentrationFace(finding_, OnbTheme::base(OnbFamily::income), OnbTheme::base(OnbFamily::neutral));
      break;
    case Kind::Ageing: face_ = ageing_swipe::face(finding_); break;
    // Rhythm, payment speed, traded margin and credit-note cards take nothing from the face, so it
    // is reset to keep the previous card's texts from lingering.
    default: face_ = {};
  }
  chart_.setChart(chart, std::move(o));
  // Any other kind passes an empty report, so the rhythm of an earlier finding is not kept.
  rhythm_.setReport(kind_ == Kind::Rhythm ? finding_ : Json::object());
  if (kind_ == Kind::TradedMargin) margin_.setValues(ca::map(finding_, "selections"), current, std::move(ask));
  // Emitted last, once kind, face, chart, rhythm and margin are all set; the views re-read on this
  // signal and would otherwise mix two findings.
  Q_EMIT cardChanged();
}

// A row or bar without a drill key carries an empty text, so tapping it does nothing.
void HubCardState::open(const QString& drillKey) {
  if (!drillKey.isEmpty()) Q_EMIT drill(drillKey);
}

// Unlike open, this passes the key on unchecked, even when it is empty.
void HubCardState::tapBand(const QString& key) { Q_EMIT band(key); }

QVariantList HubCardState::about(const QString& title) const { return ca::informationParagraphs(title, finding_); }
