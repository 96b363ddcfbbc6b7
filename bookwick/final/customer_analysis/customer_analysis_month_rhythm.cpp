/*
 * Turns one month's JSON reply into plot geometry, display texts and row models, and paints the
 * day columns. Free functions map ratios to pixels; MonthRhythmState holds the parsed points, the
 * item rows and the selected day's key; MonthDailyPlotItem asks for fresh geometry at each paint.
 * A reply enters through setReply, which refills the models before it emits, while a pick enters
 * through select, which rebuilds only the bills. The selection is kept as a key, not an index, and
 * each getter looks it up again, so it survives a reply whose days have moved.
 */
#include "final/customer_analysis/customer_analysis_month_rhythm.h"

#include "final/customer_analysis/customer_analysis_reading.h"
#include "final/customer_analysis/customer_paragraph.h"
#include "kits/qb/qb_widgets.h"
#include "kits/report/onb_fmt.h"
#include "kits/report_theme/onb_theme.h"

#include <QColor>
#include <QPainter>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace ca = customer_analysis;

namespace month_rhythm {

namespace {
// A clamp whose bounds never invert: on a plot too narrow for the range the low bound wins.
double keep(double v, double lo, double hi) { return hi < lo ? lo : std::clamp(v, lo, hi); }

// An absent or null value gives the fallback, so a real 0 in the reply is still told apart from no
// value.
double ratioOr(const Json& m, const char* key, double fallback) {
  const Json* v = ca::at(m, key);
  return v && !v->is_null() ? ca::ratio(v) : fallback;
}
}  // namespace

// Leaves a 10 px margin on both sides: at width 320 a ratio of 0.5 gives 10 + 0.5 × 300 = 160.
// Ratios outside 0..1 land on a margin, not outside the plot.
double dayX(double ratio, double width) { return 10 + std::clamp(ratio, 0.0, 1.0) * (width - 20); }
// Pixels grow downwards, so the ratio is turned round: 1 gives 28 and 0 gives 28 + 152 = 180,
// which leaves 8 px below the lowest point of the 188 px plot.
double dayY(double ratio) { return 28 + (1 - std::clamp(ratio, 0.0, 1.0)) * (kPlotHeight - 36); }

// Without days it returns the minimum before the division. At width 320, 30 days give 300 / 30 ×
// 0.64 = 6.4 px, while 5 days would give 38.4 and are held at 12.
double columnWidth(int count, double width) {
  if (count <= 0) return 3;
  return keep((width - 20) / count * 0.64, 3, 12);
}

Plot plot(const Json& activity, const std::vector<Json>& points, const QString& selectedKey, double width) {
  Plot out;
  const double zero = ca::ratio(ca::at(activity, "zero_ratio"));
  out.zeroY = dayY(zero);
  // The baseline is already set at this point, so a caller that gets no columns can still draw the
  // zero line.
  if (width < 20 || points.empty()) return out;
  const double c = columnWidth(int(points.size()), width);
  for (const Json& p : points) {
    const double x = dayX(ca::dayX(p), width);
    // A day without its own start grows from the zero line. With zero at 0.25 and an end of 0.75
    // the column runs from y 142 up to y 66.
    const double top = dayY(ratioOr(p, "start_ratio", zero));
    const double end = dayY(ratioOr(p, "end_ratio", ca::ratio(ca::at(p, "y_ratio"))));
    Column col;
    // Without the empty check, a point that has no key would count as selected whenever nothing is
    // selected.
    col.selected = !selectedKey.isEmpty() && ca::text(p, "key") == selectedKey;
    // A negative day ends below its start, so the height is taken as a distance and the rectangle
    // starts at the smaller y; otherwise its height would be negative.
    const double h = std::abs(end - top);
    if (h >= 1) {
      col.rect = QRectF(x - c / 2, std::min(top, end), c, h);
    } else {
      // A column under 1 px high would all but vanish, so it becomes a flat line of the full
      // column width at the day's end value.
      col.hairline = true;
      col.rect = QRectF(x - c / 2, end, c, 0);
    }
    out.columns.push_back(col);
  }
  return out;
}

int nearestDay(const std::vector<Json>& points, double width, double x) {
  int best = -1;
  double bestDistance = 0;
  for (int i = 0; i < int(points.size()); ++i) {
    const double d = std::abs(dayX(ca::dayX(points[size_t(i)]), width) - x);
    // The first day is taken through best < 0, because no distance can beat the starting value of
    // 0. The strict comparison then keeps the earlier day on a tie.
    if (best < 0 || d < bestDistance) {
      best = i;
      bestDistance = d;
    }
  }
  return best;
}

// Half of 44 puts the target's middle on the day. At width 320 the last day would start at 310 −
// 22 = 288 and is pulled back to 276; on a plot narrower than 44 px the left edge stays at 0.
double targetLeft(double ratio, double width) { return keep(dayX(ratio, width) - 22, 0, width - 44); }

QRectF valueLabel(const Json& point, QSizeF text, double width) {
  // The inner max keeps the width from going negative before the item has a size.
  const double w = std::min(text.width() + 2, std::max(width, 0.0));
  const double left = keep(dayX(ca::dayX(point), width) - w / 2, 0, width - w);
  const double end = ratioOr(point, "end_ratio", ca::ratio(ca::at(point, "y_ratio")));
  // Sits 4 px above the day's end value: an end of 0.75 is at y 66, so a text 14 px high starts at
  // 48.
  const double top = keep(dayY(end) - text.height() - 4, 0, kPlotHeight - text.height());
  return QRectF(left, top, w, text.height());
}

// The slot is 20 px wide, so these bounds keep 20 px free at both ends of the row. At width 320
// the first day moves from 0 to 20 and the last from 300 to 280.
double daySlotLeft(double ratio, double width) { return keep(dayX(ratio, width) - 10, 20, width - 40); }

int arrowStep(int selected, int count, int direction) {
  if (count <= 0) return -1;
  if (selected < 0) return 0;
  // Any direction that is not above 0 steps back. With 31 days, a step forward from index 30 gives
  // 31 and is clamped to 30, so the arrows stop at the ends and do not wrap.
  return std::clamp(selected + (direction > 0 ? 1 : -1), 0, count - 1);
}

// Only the length is checked, not the digits. "20240307" gives "07", with its leading zero kept.
QString dayOfMonth(const QString& ymd, const QString& label) { return ymd.size() == 8 ? ymd.right(2) : label; }

QVariantList entriesAbout(const Json& reply) {
  QVariantList out;
  int n = 0;
  const auto add = [&](const QString& text, CustomerParagraph::Role role) {
    // Empty texts are dropped before a number is taken, so the keys run 0, 1, 2 without gaps.
    if (text.isEmpty()) return;
    out.push_back(QVariantMap{{QStringLiteral("key"), QString::number(n++)}, {QStringLiteral("text"), text},
                              {QStringLiteral("role"), int(role)}});
  };
  const auto words = [&](const Json* root) {
    for (const QString& text : ca::infoTexts(root)) add(text, CustomerParagraph::Body);
  };
  add(QStringLiteral("These entries"), CustomerParagraph::Title);
  words(ca::at(reply, "summary"));
  words(ca::at(reply, "info"));
  const Json* display = ca::at(reply, "display_metrics");
  // A display_metrics value that is not null replaces the whole metrics list here, even when it is
  // empty. This differs from head(), which merges the two lists key by key.
  for (const Json& m : ca::maps(display && !display->is_null() ? display : ca::at(reply, "metrics"))) {
    add(ca::text(m, "label"), CustomerParagraph::Name);
    add(ca::text(m, "unit") == u"INR" ? QbMoney::exact(ca::number(ca::at(m, "value"))) : ca::value(m), CustomerParagraph::Body);
    words(ca::at(m, "info"));
  }
  return out;
}

}  // namespace month_rhythm

namespace mr = month_rhythm;

namespace {

// The value arrives already formatted, so the caller has to say whether it is one: "1" gives "1
// bill", "12" gives "12 bills".
QString plural(const QString& valueText, bool one, const char* word) {
  return valueText + u' ' + QString::fromLatin1(word) + (one ? QString() : QStringLiteral("s"));
}

QString signedMoney(const Json* v) {
  const std::optional<double> n = ca::number(v);
  if (!n) return OnbFmt::kMissing;
  // Only the magnitude is formatted and the minus is put in front, so the sign comes before
  // whatever the money format begins with.
  return (*n < 0 ? QStringLiteral("-") : QString()) + OnbFmt::money(std::abs(*n));
}

}  // namespace

// The four models are made once and keep their identity, as their QML properties are CONSTANT;
// later changes only replace their rows.
MonthRhythmState::MonthRhythmState(QObject* parent)
    : QObject(parent),
      daysModel_(analysisRowModel(this)),
      billsModel_(analysisRowModel(this)),
      itemsModel_(analysisRowModel(this)),
      aboutModel_(analysisRowModel(this)) {}

// Read out of reply_ at each call. Do not keep the reference across setReply, which replaces
// reply_.
const Json& MonthRhythmState::activity() const { return ca::map(reply_, "month_activity"); }

// Stores the reply first, then derives points, items and models from it, and emits last, so a view
// that reads on a signal finds everything from the same reply. Callbacks should be set before this
// call, since the quantity lines are made here and setCallbacks does not rebuild them.
void MonthRhythmState::setReply(const Json& reply) {
  reply_ = reply.is_object() ? reply : Json::object();
  points_ = ca::maps(activity(), "points");
  itemRows_ = ca::maps(ca::map(reply_, "month_items"), "value_rows");
  if (!seeded_) {
    // Marked even when the reply names no initial day, so a later reply does not choose one by
    // itself.
    seeded_ = true;
    selectedKey_ = ca::text(activity(), "initial_selected_key");
  }
  QVariantList days;
  for (const Json& p : points_) {
    const QString key = ca::text(p, "key");
    days.push_back(QVariantMap{{QStringLiteral("key"), QStringLiteral("month-day-") + key},
                               {QStringLiteral("accessible"), OnbFmt::date(key) + QStringLiteral(", ") + ca::value(p) +
                                                                  QStringLiteral(". Show bills")}});
  }
  setModelRows(daysModel_, days);
  QVariantList items;
  for (const Json& it : itemRows_) {
    const QString drill = ca::text(it, "drill_item_key");
    const QStringList quantities = cb_.quantityLines ? cb_.quantityLines(ca::at(it, "quantity_units")) : QStringList();
    items.push_back(QVariantMap{{QStringLiteral("key"), QStringLiteral("month-item-") + drill},
                                {QStringLiteral("name"), ca::text(it, "name")},
                                {QStringLiteral("drillable"), !drill.isEmpty()},
                                {QStringLiteral("quantities"), quantities.join(u'\n')},
                                {QStringLiteral("amount"), signedMoney(ca::at(it, "value"))}});
  }
  setModelRows(itemsModel_, items);
  setModelRows(aboutModel_, mr::entriesAbout(reply_));
  // Needs the new points_ and selectedKey_, as the bills are read from the selected point.
  rebuildBills();
  Q_EMIT replyChanged();
  // The selected index, title and value all derive from points_, so they can change with a reply
  // although the key has not. The plot item also repaints on this signal alone.
  Q_EMIT selectionChanged();
}

void MonthRhythmState::setOpeningVoucher(std::optional<QString> guid) {
  if (guid == opening_) return;
  // Each bill row's action text and enabled flag depend on this value, so all the rows are
  // rebuilt, not just the one being opened.
  opening_ = std::move(guid);
  rebuildBills();
  Q_EMIT openingChanged();
}

MonthRhythmHead MonthRhythmState::head() const {
  const Json& items = ca::map(reply_, "month_items");
  QString title = ca::text(items, "period_label");
  if (title.isEmpty()) title = ca::text(reply_, "title");
  // A metric of display_metrics replaces one of metrics with the same key.
  std::map<QString, Json> byKey;
  // The order of the two names matters, since the later assignment overwrites the earlier one.
  for (const char* list : {"metrics", "display_metrics"})
    for (const Json& m : ca::maps(reply_, list)) byKey[ca::text(m, "key")] = m;
  // The pointer leads into byKey, so it must not be used once this method has returned.
  const auto metric = [&](const char* key) -> const Json* {
    const auto it = byKey.find(QString::fromLatin1(key));
    return it == byKey.end() ? nullptr : &it->second;
  };
  const auto isOne = [](const Json& m) { return ca::number(ca::at(m, "value")) == 1.0; };
  QStringList counts;
  if (const Json* b = metric("bills")) counts << plural(ca::value(*b), isOne(*b), "bill");
  // The dot is added only between two counts, which gives "12 bills · 1 item" or a single count
  // alone.
  if (metric("bills") && metric("month_item_count")) counts << QStringLiteral("·");
  if (const Json* n = metric("month_item_count")) counts << plural(ca::value(*n), isOne(*n), "item");
  const Json& act = activity();
  // A zero line above the plot's floor means there is room for negative days; only then is the
  // minimum shown as the bottom figure.
  const bool bottom = ca::ratio(ca::at(act, "zero_ratio")) > 0;
  MonthRhythmHead view;
  view.title = title;
  view.summary = ca::text(reply_, "summary");
  view.netSales = metric("net_sales") ? ca::value(*metric("net_sales")) : OnbFmt::kMissing;
  view.counts = counts.join(u' ');
  view.top = QbMoney::compact(ca::number(ca::at(act, "max_value")));
  view.bottom = bottom ? QbMoney::compact(ca::number(ca::at(act, "min_value"))) : QString();
  return view;
}

QString MonthRhythmState::noDaysText() const {
  const Json& act = activity();
  // Separates a month known to have no entries from one whose days could not be had. Daily columns
  // with no state at all count as known.
  if (ca::text(reply_, "data_state") == u"zero" ||
      (ca::text(act, "kind") == u"daily_columns" && ca::text(act, "state") != u"unavailable"))
    return QStringLiteral("No Sales entries this month.");
  return QStringLiteral("Daily sales are unavailable for this month.");
}

QString MonthRhythmState::coverageNote() const { return ca::text(ca::map(reply_, "month_items"), "coverage_note"); }

QString MonthRhythmState::itemsEmptyText() const {
  // An empty result means there are items to show. Otherwise the reply's own message goes before
  // the two fixed texts.
  if (!itemRows_.empty()) return {};
  const Json& items = ca::map(reply_, "month_items");
  const QString own = ca::text(items, "empty_message");
  if (!own.isEmpty()) return own;
  return ca::text(items, "state") == u"unavailable" ? QStringLiteral("Item details are unavailable.")
                                                     : QStringLiteral("No recorded items.");
}

// Gives -1 both for no selection and for a key that the present reply lacks. The key itself stays
// stored, so the day is selected again if a later reply brings it back.
int MonthRhythmState::selectedIndex() const {
  if (selectedKey_.isEmpty()) return -1;
  int found = -1;
  for (int i = 0; i < int(points_.size()); ++i)
    if (ca::text(points_[size_t(i)], "key") == selectedKey_) found = i;  // the last of several
  return found;
}

QString MonthRhythmState::selectedValue() const {
  const int i = selectedIndex();
  return i < 0 ? QString() : ca::value(points_[size_t(i)]);
}

QString MonthRhythmState::selectedDayTitle() const {
  const int i = selectedIndex();
  return i < 0 ? QString() : OnbFmt::date(ca::text(points_[size_t(i)], "key"));
}

QString MonthRhythmState::selectedBillsText() const {
  const int i = selectedIndex();
  if (i < 0) return {};
  const std::optional<double> n = ca::number(ca::at(points_[size_t(i)], "bills"));
  // A missing count is not equal to 1, so it takes the plural.
  return QbQty::format(n) + (n == 1.0 ? QStringLiteral(" bill") : QStringLiteral(" bills"));
}

QString MonthRhythmState::selectedDayOfMonth() const {
  const int i = selectedIndex();
  if (i < 0) return {};
  const Json& p = points_[size_t(i)];
  return mr::dayOfMonth(ca::text(p, "key"), ca::text(p, "label"));
}

QString MonthRhythmState::firstDayLabel() const {
  if (points_.empty()) return {};
  // The activity's own date goes first and the label of the first point serves only when that date
  // is not eight characters long.
  return mr::dayOfMonth(ca::text(activity(), "from_date"), ca::text(points_.front(), "label"));
}

QString MonthRhythmState::lastDayLabel() const {
  if (points_.empty()) return {};
  return mr::dayOfMonth(ca::text(activity(), "to_date"), ca::text(points_.back(), "label"));
}

void MonthRhythmState::rebuildBills() {
  QVariantList out;
  const int i = selectedIndex();
  if (i >= 0) {
    const Json& day = points_[size_t(i)];
    const std::vector<Json> bills = ca::maps(day, "voucher_rows");
    // Taken from the day's count, not from the number of rows. On a day with one bill the row's
    // amount is left empty.
    const bool one = ca::number(ca::at(day, "bills")) == 1.0;
    int n = 0;
    for (const Json& b : bills) {
      const QString guid = ca::text(b, "voucher_guid");
      // The index is the position in voucher_rows, which openBill uses to find the bill again.
      // Bills without a GUID are kept as disabled rows so that the positions still match.
      out.push_back(QVariantMap{
          {QStringLiteral("key"), QStringLiteral("day-voucher-") + guid},
          {QStringLiteral("index"), n++},
          {QStringLiteral("title"), ca::text(b, "voucher_type") + u' ' + ca::text(b, "voucher_number")},
          {QStringLiteral("amount"), one ? QString() : signedMoney(ca::at(b, "net_sales"))},
          {QStringLiteral("action"), opening_ && *opening_ == guid ? QStringLiteral("Opening…") : QStringLiteral("View voucher")},
          {QStringLiteral("enabled"), !opening_ && !guid.isEmpty()}});
    }
  }
  setModelRows(billsModel_, out);
}

void MonthRhythmState::select(int index) {
  // Also absorbs the -1 that nearestDay and arrowStep give for a month without days.
  if (index < 0 || index >= int(points_.size())) return;
  selectedKey_ = ca::text(points_[size_t(index)], "key");
  // Set only by a pick, not by the day seeded from a reply, and it stays set when later replies
  // arrive.
  touched_ = true;
  rebuildBills();
  Q_EMIT selectionChanged();
}

void MonthRhythmState::selectAt(double x, double width) { select(mr::nearestDay(points_, width, x)); }

bool MonthRhythmState::arrow(int direction) {
  if (points_.empty()) return false;
  select(mr::arrowStep(selectedIndex(), int(points_.size()), direction));
  return true;
}

double MonthRhythmState::targetLeft(int index, double width) const {
  if (index < 0 || index >= int(points_.size())) return 0;
  return mr::targetLeft(ca::dayX(points_[size_t(index)]), width);
}

QRectF MonthRhythmState::valueLabelRect(double width, double textWidth, double textHeight) const {
  const int i = selectedIndex();
  if (i < 0) return {};
  return mr::valueLabel(points_[size_t(i)], QSizeF(textWidth, textHeight), width);
}

double MonthRhythmState::daySlotLeft(double width) const {
  const int i = selectedIndex();
  return i < 0 ? 0 : mr::daySlotLeft(ca::dayX(points_[size_t(i)]), width);
}

// Repeats the checks behind the row's enabled flag, so a stale tap does nothing. It does not set
// opening_ itself; that comes from outside through setOpeningVoucher.
void MonthRhythmState::openBill(int row) {
  const int i = selectedIndex();
  if (i < 0 || opening_ || !cb_.onVoucher) return;
  const std::vector<Json> bills = ca::maps(points_[size_t(i)], "voucher_rows");
  if (row < 0 || row >= int(bills.size()) || ca::text(bills[size_t(row)], "voucher_guid").isEmpty()) return;
  cb_.onVoucher(bills[size_t(row)]);
}

void MonthRhythmState::openItem(int row) {
  if (row < 0 || row >= int(itemRows_.size()) || !cb_.onItem) return;
  // An item without a drill key is listed but cannot be opened, matching its drillable flag.
  if (ca::text(itemRows_[size_t(row)], "drill_item_key").isEmpty()) return;
  cb_.onItem(itemRows_[size_t(row)]);
}

void MonthRhythmState::allBills() {
  if (cb_.onAllBills) cb_.onAllBills();
}

MonthDailyPlotItem::MonthDailyPlotItem(QQuickItem* parent) : QQuickPaintedItem(parent) {
  setAntialiasing(true);
  connect(this, &MonthDailyPlotItem::lookChanged, this, [this] {
    // Runs on a change of either property. Dropping the old link first keeps a replaced state from
    // repainting this item and keeps links from piling up.
    disconnect(link_);
    if (rhythm_) link_ = connect(rhythm_, &MonthRhythmState::selectionChanged, this, [this] { update(); });
    update();
  });
}

void MonthDailyPlotItem::paint(QPainter* painter) {
  const double w = width();
  if (!rhythm_ || w < 20) return;  // nothing fits inside the margins
  const OnbTheme& theme = OnbTheme::of(dark_);
  const mr::Plot p = mr::plot(rhythm_->activity(), rhythm_->points(), rhythm_->selectedKey(), w);
  // A pen of width 0 is cosmetic in Qt: it stays one pixel wide whatever the painter's scale.
  painter->setPen(QPen(QColor::fromRgba(theme.border), 0));
  painter->drawLine(QLineF(0, p.zeroY, w, p.zeroY));
  QColor muted = QColor::fromRgba(theme.muted);
  muted.setAlphaF(dark_ ? 0.78f : 0.48f);
  const QColor accent = QColor::fromRgba(theme.accent);
  for (const mr::Column& c : p.columns) {
    const QColor colour = c.selected ? accent : muted;
    if (c.hairline) {
      painter->setPen(QPen(colour, 0));
      // The rectangle of a hairline has no height, so it is drawn as a line along its top edge.
      painter->drawLine(QLineF(c.rect.left(), c.rect.top(), c.rect.right(), c.rect.top()));
      continue;
    }
    // Without this, the pen left from the baseline or a hairline would outline the column and make
    // it wider.
    painter->setPen(Qt::NoPen);
    painter->setBrush(colour);
    painter->drawRoundedRect(c.rect, 2, 2);
  }
}
