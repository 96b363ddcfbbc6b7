/*
 * Holds what a chart shows (points, comparison, selection, labels, hover and pinned tip) and works
 * out its cells, axis labels and tip from these on request. Every accepted change ends in the
 * changed signal; its first handler refills the two row models and its second passes on the
 * narrower shape and tip signals. Hover and pin live only here, and are dropped when the buckets
 * or the line setting change. The selection belongs to the owner: a tap asks for it by signal, and
 * the owner answers through the setter.
 */
#include "kits/report/views/onb_chart_state.h"

#include "kits/report/onb_fmt.h"
#include "kits/report/views/onb_kit.h"
#include "kits/base/notify_groups.h"

#include <QFontMetricsF>
#include <cmath>

namespace {

// Missing, null, unreadable and infinite values all give none, so an absent projection is not
// mistaken for a projection of 0.
std::optional<double> numberIn(const QVariantMap& m, const QString& key) {
  const QVariant v = m.value(key);
  if (!v.isValid() || v.isNull()) return std::nullopt;
  bool ok = false;
  const double d = v.toDouble(&ok);
  return ok && std::isfinite(d) ? std::optional(d) : std::nullopt;
}

// Checks for six ASCII digits only; "202413" passes here, and the caller judges the month by the
// text it gets back.
bool monthKey(const QString& key) {
  if (key.size() != 6) return false;
  for (QChar c : key)
    if (c < u'0' || c > u'9') return false;
  return true;
}

// The bucket as the tip names it: the month and year for a valid month key, else the point's label.
QString bucketName(const OnbPoint& p) {
  if (monthKey(p.key)) {
    const QString m = OnbFmt::month(p.key);
    // A text of seven characters or fewer is not taken as a full month name with its year, and the
    // point's own label is used.
    if (m.size() > 7) return m;
  }
  return p.label;
}

// The sign is put before the formatted size, so it precedes whatever the formatter adds; a
// negative zero gets none.
QString signedCompact(double v) { return (v < 0 ? QStringLiteral("-") : QString()) + OnbFmt::compact(std::fabs(v)); }
QString signedMoney(double v) { return (v < 0 ? QStringLiteral("-") : QString()) + OnbFmt::money(std::fabs(v)); }

double widest(const std::vector<QString>& texts, const QFont& font) {
  const QFontMetricsF fm(font);
  double w = 0;
  for (const QString& t : texts) w = std::max(w, fm.horizontalAdvance(t));
  return w;
}

}  // namespace

OnbChartState::OnbChartState(QObject* parent)
    : QObject(parent),
      ctx_(AppTypography::current()),
      cells_(new KeyedListModel<OnbChartCell>({{"point", &OnbChartCell::point},
                                               {"x", &OnbChartCell::x},
                                               {"width", &OnbChartCell::width},
                                               {"label", &OnbChartCell::label},
                                               {"value", &OnbChartCell::value}},
                                              [](const OnbChartCell& c) { return QString::number(c.point); }, this)),
      axisLabels_(new KeyedListModel<OnbAxisLabel>({{"text", &OnbAxisLabel::text},
                                                    {"x", &OnbAxisLabel::x},
                                                    {"width", &OnbAxisLabel::width},
                                                    {"align", &OnbAxisLabel::align},
                                                    {"style", &OnbAxisLabel::style},
                                                    {"overflow", &OnbAxisLabel::overflow}},
                                                   [](const OnbAxisLabel& l) { return l.text; }, this)) {
  // The cells and the labels follow every change of the points, the kind, the width and the selection.
  connect(this, &OnbChartState::changed, this, [this] {
    const QList<OnbChartCell> cells = this->cells();
    cells_->setRows({cells.begin(), cells.end()});
    const QList<OnbAxisLabel> labels = axisLabels();
    axisLabels_->setRows({labels.begin(), labels.end()});
  });
  // Connected second on purpose: Qt runs handlers in the order they were connected, so both models
  // hold the new rows before the narrower signals go out.
  connect(this, &OnbChartState::changed, this, &OnbChartState::tell);
}

// Each group is compared with what was last told, so a reading that views bind to through one of
// these signals must also stand in that signal's list.
void OnbChartState::tell() {
  tellIfMoved(this, toldShape_, {kindValue(), drawn(), hasCompare(), legendLabel(), legendCompareLabel()},
              &OnbChartState::shapeChanged);
  tellIfMoved(this, toldTip_, {hover(), pinned(), QVariant::fromValue(tip())}, &OnbChartState::tipChanged);
}

std::vector<OnbPoint> OnbChartState::pointsOf(const QVariantList& list) {
  std::vector<OnbPoint> out;
  out.reserve(size_t(list.size()));
  for (const QVariant& v : list) {
    const QVariantMap m = v.toMap();
    OnbPoint p;
    p.key = m.value(QStringLiteral("key")).toString();
    p.label = m.value(QStringLiteral("label")).toString();
    // A value that cannot be read becomes 0 because each point needs one, while the projection and
    // the day counts stay unset.
    p.value = numberIn(m, QStringLiteral("value")).value_or(0);
    p.partial = m.value(QStringLiteral("partial")).toBool();
    p.projected = numberIn(m, QStringLiteral("projected"));
    if (const auto d = numberIn(m, QStringLiteral("elapsedDays"))) p.elapsedDays = int(*d);
    if (const auto d = numberIn(m, QStringLiteral("totalDays"))) p.totalDays = int(*d);
    out.push_back(std::move(p));
  }
  return out;
}

// Looks at the points' keys, but only at the length of the comparison. New amounts for the same
// months therefore keep an open tip, while moving on by one month closes it.
bool OnbChartState::sameShapeAs(const std::vector<OnbPoint>& points, const std::vector<OnbPoint>& compare,
                                bool line) const {
  if (points.size() != points_.size() || compare.size() != compare_.size() || line != line_) return false;
  for (size_t i = 0; i < points.size(); ++i)
    if (points[i].key != points_[i].key) return false;
  return true;
}

void OnbChartState::rebuilt(bool sameShape) {
  // A chart given other buckets forgets the tip it showed.
  if (!sameShape) {
    hover_.reset();
    pinned_.reset();
  }
  Q_EMIT changed();
}

void OnbChartState::setPoints(std::vector<OnbPoint> points) {
  // Must come before the move: it compares the incoming points with the ones still held.
  const bool same = sameShapeAs(points, compare_, line_);
  points_ = std::move(points);
  rebuilt(same);
}

void OnbChartState::setCompare(std::vector<OnbPoint> points) {
  const bool same = sameShapeAs(points_, points, line_);
  compare_ = std::move(points);
  rebuilt(same);
}

// Unset optionals go out as an invalid QVariant, not 0, so a view can tell them apart and pointsOf
// reads them back as none.
KeyedListModel<OnbPoint>* OnbChartState::pointModel(QObject* parent) {
  const auto orNull = [](const auto& v) { return v ? QVariant(*v) : QVariant(); };
  return new KeyedListModel<OnbPoint>(
      {{"key", &OnbPoint::key},
       {"label", &OnbPoint::label},
       {"value", &OnbPoint::value},
       {"partial", &OnbPoint::partial},
       {"projected", [orNull](const OnbPoint& p) { return orNull(p.projected); }},
       {"elapsedDays", [orNull](const OnbPoint& p) { return orNull(p.elapsedDays); }},
       {"totalDays", [orNull](const OnbPoint& p) { return orNull(p.totalDays); }}},
      [](const OnbPoint& p) { return p.key; }, parent);
}

// Rows from a model go through setPoints like any others, so the rule for forgetting the tip holds
// for both routes.
void OnbChartState::setPointsModel(KeyedListModelBase* model) {
  pointsIn_.follow(this, model, [this] { setPoints(pointsIn_.rows<OnbPoint>()); });
}
void OnbChartState::setCompareModel(KeyedListModelBase* model) {
  compareIn_.follow(this, model, [this] { setCompare(compareIn_.rows<OnbPoint>()); });
}

void OnbChartState::setLine(bool l) {
  if (l == line_) return;
  line_ = l;
  // Counts as another shape even with the same buckets, so the tip does not carry over between
  // bars and line.
  rebuilt(false);
}

// This setter and those below ignore an equal value, because each changed signal refills both
// models and works out the tip again.
void OnbChartState::setFamily(int f) {
  if (f == family_) return;
  family_ = f;
  Q_EMIT changed();
}
void OnbChartState::setSelected(int s) {
  if (s == selected_) return;
  // Stored unchecked, so the selection may arrive before its points; validSelected judges it
  // against the points held at the time of reading.
  selected_ = s;
  Q_EMIT changed();
}
void OnbChartState::setOpenable(bool o) {
  if (o == openable_) return;
  openable_ = o;
  Q_EMIT changed();
}
void OnbChartState::setDeck(bool d) {
  if (d == deck_) return;
  deck_ = d;
  Q_EMIT changed();
}
void OnbChartState::setOpenLabel(const QString& t) {
  if (t == openLabel_) return;
  openLabel_ = t;
  Q_EMIT changed();
}
void OnbChartState::setPeriodLabel(const QString& t) {
  if (t == periodLabel_) return;
  periodLabel_ = t;
  Q_EMIT changed();
}
void OnbChartState::setComparisonLabel(const QString& t) {
  if (t == comparisonLabel_) return;
  comparisonLabel_ = t;
  Q_EMIT changed();
}
void OnbChartState::setAreaWidth(double w) {
  if (w == width_) return;
  width_ = w;
  Q_EMIT changed();
}
void OnbChartState::setContext(const OnbContext& c) {
  if (c == ctx_) return;
  ctx_ = c;
  Q_EMIT changed();
}

// Depends on both counts as well as the line setting, so it is worked out afresh and never stored.
OnbChartKind OnbChartState::kind() const {
  return onb_chart::kindFor(int(points_.size()), int(compare_.size()), line_);
}

bool OnbChartState::drawn() const {
  if (points_.empty()) return false;
  // A chart of zeros is left out, except for openable bars, whose buckets can still be opened.
  return !scale().allZero() || (openable_ && kind() == OnbChartKind::bars);
}

std::optional<int> OnbChartState::validSelected() const {
  if (selected_ >= 0 && selected_ < int(points_.size())) return selected_;
  return std::nullopt;
}

// The caller gives the width here, while cells() uses the stored area width; the two must be equal
// for the cells to lie over the painted bars.
std::vector<OnbBarCell> OnbChartState::barCells(double width) const {
  OnbBarRowInput rowIn;
  rowIn.points = points_;
  rowIn.compare = compare_;
  rowIn.scale = scale();
  rowIn.family = OnbKit::family(family_);
  rowIn.selected = validSelected();
  rowIn.deck = deck_;
  return onb_chart::barRow(rowIn, width);
}

QList<OnbChartCell> OnbChartState::cells() const {
  QList<OnbChartCell> out;
  if (kind() != OnbChartKind::bars || !drawn()) return out;
  const double w = onb_chart::cellWidth(width_, int(points_.size()), deck_);
  const double g = onb_chart::gap(deck_);
  for (int i = 0; i < int(points_.size()); ++i) {
    const OnbPoint& p = points_[size_t(i)];
    // Cells are one width plus one gap apart: with a width of 20 and a gap of 4, cell 3 starts at
    // 72.
    out.push_back({i, i * (w + g), std::max(0.0, w), p.label, OnbFmt::money(p.value)});
  }
  return out;
}

QList<OnbAxisLabel> OnbChartState::axisLabels() const {
  QList<OnbAxisLabel> out;
  const int n = int(points_.size());
  if (n == 0 || !drawn()) return out;
  const bool withYear = onb_chart::axisWithYear(points_, hasCompare(), deck_);
  std::vector<QString> texts;
  texts.reserve(size_t(n));
  for (const OnbPoint& p : points_) texts.push_back(onbAxisLabel(p, withYear));
  const auto label = [&](int i, double x, double w, int align, const OnbStyle& style, bool overflow) {
    out.push_back({texts[size_t(i)], x, std::max(0.0, w), align, AppTypography::textStyle(style, ctx_.scale), overflow});
  };
  if (kind() == OnbChartKind::line) {
    const OnbStyle style = OnbText::chartMeta(ctx_.dark);
    const double l = widest(texts, AppTypography::textStyle(style, ctx_.scale).font);
    // The widest text decides how many labels fit, and those chosen share the width equally: three
    // labels over 300 start at 0, 100 and 200.
    const std::vector<int> shown = onb_chart::lineAxisIndices(n, width_, l);
    const int k = int(shown.size());
    const double share = width_ / k;
    for (int j = 0; j < k; ++j) {
      // The first label is set to the left and the last to the right, so neither runs past the
      // chart's edge; a lone label counts as the first.
      const int align = j == 0 ? -1 : (j == k - 1 ? 1 : 0);
      label(shown[size_t(j)], j * share, share, align, style, false);
    }
    return out;
  }
  const std::optional<int> sel = validSelected();
  const double g = onb_chart::gap(deck_);
  const double w = onb_chart::cellWidth(width_, n, deck_);
  int step = 1;
  if (deck_) {
    const OnbStyle measureStyle = OnbDeckText::regular(ctx_.dark, OnbTheme::of(ctx_.dark).muted, 10);
    // A deck's step follows from the measured text and the width, a report's from the number of
    // bars alone.
    step = onb_chart::deckAxisStep(n, width_, widest(texts, AppTypography::textStyle(measureStyle, ctx_.scale).font));
  } else {
    step = onb_chart::barAxisStep(n);
  }
  // A selected label between the step's takes its own cell, and its neighbours keep theirs.
  const bool selBetween = sel && *sel % step != 0;
  // With twelve report bars, a step of 3 and bar 4 selected, labels go to 0, 3, 4, 6 and 9. Bars 4
  // and 3 keep to their own cells because they are neighbours; the others may overflow.
  for (int i = 0; i < n; ++i) {
    const bool isSel = sel && *sel == i;
    if (i % step != 0 && !isSel) continue;
    const OnbTheme& t = OnbTheme::of(ctx_.dark);
    const OnbStyle style = deck_ ? (isSel ? OnbDeckText::semibold(ctx_.dark, 10, t.ink)
                                          : OnbDeckText::regular(ctx_.dark, t.muted, 10))
                                 : OnbText::chartMeta(ctx_.dark, isSel);
    // A report bar's label shown every `step` bars is drawn whole, centred on its bar over the room the bars
    // without labels leave ("Apr 24" is wider than one bar of twelve), as a deck's labels are.
    const bool ownCell = step == 1 || (i % step != 0) || (selBetween && std::abs(*sel - i) == 1);
    label(i, i * (w + g), w, 0, style, deck_ || !ownCell);
  }
  return out;
}

std::optional<int> OnbChartState::tipBucket() const {
  if (!(width_ > 0) || !std::isfinite(width_)) return std::nullopt;
  const int n = int(points_.size());
  // Hover comes before the pin, so a pinned tip returns once the pointer leaves. Both are checked
  // against the points here, since hoverOn sets no upper limit.
  if (hover_ && *hover_ >= 0 && *hover_ < n) return hover_;
  if (pinned_ && *pinned_ >= 0 && *pinned_ < n) return pinned_;
  return std::nullopt;
}

bool OnbChartState::tipOffersOpen() const {
  const auto b = tipBucket();
  // The tip on show must be the pinned one: while the pointer is over another bar, the offer to
  // open is withdrawn.
  return b && openable_ && kind() == OnbChartKind::bars && pinned_ == b;
}

OnbChartTip OnbChartState::tip() const {
  const auto b = tipBucket();
  if (!b || !drawn()) return {};
  const int i = *b;
  const OnbPoint& p = points_[size_t(i)];
  const QPointF anchor = onb_chart::tipAnchor(kind(), points_, compare_, scale(), i, width_, deck_);
  // The anchor marks the point the tip belongs to; the placement then picks the tip's corner from
  // that anchor and the area's width.
  const onb_chart::OnbTipPlacement place = onb_chart::tipPlacement(anchor, width_);
  OnbChartTip m;
  m.visible = true;
  m.index = i;
  m.anchorX = anchor.x();
  m.anchorY = anchor.y();
  m.cornerX = place.at.x();
  m.cornerY = place.at.y();
  m.corner = place.corner == onb_chart::OnbTipCorner::bottomLeft    ? -1
             : place.corner == onb_chart::OnbTipCorner::bottomRight ? 1
                                                                    : 0;
  m.bucket = bucketName(p) + (p.partial ? QStringLiteral(" · partial") : QString());
  m.amount = signedCompact(p.value);
  m.exact = signedMoney(p.value);
  QString compareLine;
  // Buckets are paired by position, so one past the end of a shorter comparison has no comparison
  // line.
  if (i < int(compare_.size())) {
    const OnbPoint& c = compare_[size_t(i)];
    // The comparison's own label is used only when it differs: "Apr" against "Apr" would not say
    // which is the earlier one.
    const QString name = c.label != p.label ? c.label
                         : comparisonLabel_.isEmpty() ? QStringLiteral("Same period before")
                                                      : comparisonLabel_;
    compareLine = name + QLatin1Char(' ') + signedCompact(c.value);
  }
  m.compareLine = compareLine;
  m.openText = tipOffersOpen() ? openLabel_ + QStringLiteral(" ›") : QString();
  return m;
}

QString OnbChartState::legendLabel() const { return periodLabel_.isEmpty() ? QStringLiteral("This period") : periodLabel_; }
QString OnbChartState::legendCompareLabel() const {
  return comparisonLabel_.isEmpty() ? QStringLiteral("Same period before") : comparisonLabel_;
}

int OnbChartState::nearest(double x) const { return onb_chart::nearestIndex(x, width_, int(points_.size())); }

void OnbChartState::hoverOn(int index) {
  // A negative index means the pointer has left the buckets.
  const std::optional<int> next = index >= 0 ? std::optional(index) : std::nullopt;
  if (next == hover_) return;
  hover_ = next;
  Q_EMIT changed();
}

void OnbChartState::tap(int index) {
  if (index < 0 || index >= int(points_.size())) return;
  // Here a tap toggles the selection: tapping bucket 2 while it is selected unpins it and requests
  // -1. selected_ itself stays as it was until the owner sets it.
  if (!openable_ || kind() == OnbChartKind::line) {
    const std::optional<int> current = validSelected();
    const std::optional<int> next = current == index ? std::nullopt : std::optional(index);
    pinned_ = next;
    Q_EMIT changed();
    Q_EMIT selectRequested(next.value_or(-1));
    return;
  }
  // On openable bars the first tap pins the tip and a second tap on the same bar opens it; a tap
  // on another bar moves the pin.
  if (pinned_ == index) {
    open(index);
    return;
  }
  pinned_ = index;
  Q_EMIT changed();
}

void OnbChartState::tipTapped() {
  if (tipOffersOpen()) {
    open(*tipBucket());
    return;
  }
  pinned_.reset();
  // The hover is cleared as well, or the tip would stay up for the bucket under the pointer.
  hover_.reset();
  Q_EMIT changed();
}

void OnbChartState::tapOutside() {
  // A press outside the chart also means the pointer is not over it (a touch leaves no hover behind).
  if (!pinned_ && !hover_) return;
  pinned_.reset();
  hover_.reset();
  Q_EMIT changed();
}

bool OnbChartState::canOpen(int index) const {
  return openable_ && kind() == OnbChartKind::bars && drawn() && index >= 0 && index < int(points_.size());
}

// An index that cannot be opened is dropped silently, so callers need no check of their own; the
// pin stays as it is.
void OnbChartState::open(int index) {
  if (canOpen(index)) Q_EMIT openRequested(index);
}

// Leaves the hover alone, unlike tapOutside, so a tip under the pointer remains.
void OnbChartState::clearPinned() {
  if (!pinned_) return;
  pinned_.reset();
  Q_EMIT changed();
}
