/*
 * Turns one snapshot reply into the finished map of the monthly movement card, and one month of it
 * into an entries sheet. Control starts in card: it finds the month rows and the selected one,
 * picks a window of up to three months, chooses the series and a common bar scale, then lets two
 * helpers add the selected month and the table to the same output map. Months are taken in the
 * order the snapshot gives them, with the last row treated as the newest. Nothing is kept between
 * calls: the selected month comes from the snapshot itself.
 */
#include "final/stock_snapshot/stock_movement_card.h"

#include "core/reply_check.h"
#include "kits/stock_chart/stock_drawing.h"
#include "final/stock_snapshot/stock_snapshot_kit.h"
#include "final/stock_snapshot/stock_snapshot_readers.h"
#include "kits/qb/qb_widgets.h"
#include "kits/report/chart_time_axis.h"
#include "kits/report/onb_fmt.h"

#include <QColor>
#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

namespace stock_movement {
namespace {

QString u(const char* s) { return QString::fromUtf8(s); }
QColor argb(quint32 c) { return QColor::fromRgba(c); }
// Only a text passes; a number or null becomes none, and the date formatters below are handed that
// none.
std::optional<QString> textOrNone(const Json& v) {
  return v.is_string() ? std::optional<QString>(json::text(v)) : std::nullopt;
}

// One kind of movement as it is drawn. The key does three jobs: it names the figure in a month
// row, forms part of the view keys, and is what the filters below compare, so a change to it
// touches all three.
struct Series {
  const char* key;
  QString name, shortLabel;
  quint32 color;
  bool wide;  // 8 px bars; the others are 4 px
};

constexpr quint32 kGrey = 0xFF9CA3AFu;
constexpr quint32 kGreyText = 0xFF6B7280u;
constexpr quint32 kTealText = 0xFF0F766Eu;

// The order here is the order of the bars, the legend and the flow lines; callers drop series from
// the list but do not reorder it. Only the name of the inward series depends on finished.
std::vector<Series> allSeries(bool finished) {
  return {{"inward_quantity", finished ? u("Produced / inward") : u("Inward"), u("In"), kStockViolet, true},
          {"consumed_quantity", u("Consumed"), u("Used"), 0xFFF59E0Bu, true},
          {"sold_quantity", u("Sold"), u("Sold"), 0xFF14B8A6u, false},
          {"other_outward_quantity", u("Other outward"), u("Other"), kGrey, false}};
}

// Holds its own copy of the month rows. The index is -1 when the snapshot has no chosen month or
// when no row matches it.
struct Rows {
  Json months;
  int selected = -1;
};
Rows monthRows(const Json& snapshot) {
  Rows r;
  r.months = snapshotRows(json::member(snapshotMap(json::member(snapshot, "movement")), "months"));
  const Json chosen = json::member(snapshotMap(json::member(snapshot, "material_selection")), "month");
  // The chosen month must not be null, otherwise a row without a month could match it. The first
  // matching row wins.
  for (std::size_t i = 0; i < r.months.size() && !chosen.is_null(); ++i)
    if (json::equals(json::member(r.months[i], "month"), chosen)) {
      r.selected = int(i);
      break;
    }
  return r;
}
QString monthKey(const Json& row) { return json::valueText(json::member(row, "month")); }

}  // namespace

// Cuts the months into blocks of three counted back from the newest and returns the block that
// holds the selected row. With 12 months, row 8 gives (12 - 1 - 8) / 3 = 1 block back, so end is 9
// and start is 6; row 9 gives 0 and the window 9 to 12. The oldest block takes what remains: with
// 4 months, row 0 gives end 1, and start is clamped from -2 to 0, so a single month shows.
Window windowOf(int n, int selected) {
  Window w;
  w.selected = selected;
  // Without rows start and end stay 0, so the column loop in card does not run.
  if (n == 0) return w;
  // A row outside the range falls back to the newest month, though w.selected keeps the value as
  // it was passed.
  const int b = selected >= 0 && selected < n ? selected : n - 1;
  w.end = n - 3 * ((n - 1 - b) / 3);
  w.start = std::clamp(w.end - 3, 0, n);
  return w;
}

QString monthYear(const QString& month) {
  QString m = month;
  m.remove(u'-');
  if (m.size() < 6) return m;
  // Whatever follows the sixth character is ignored, so 20240415 gives Apr 2024 as well.
  return OnbFmt::monthAbbrev(m.mid(4, 2).toInt()) + u' ' + m.left(4);
}

namespace {

// The selected month's strip of figures and its flow from opening to closing, else the hint to tap one.
void selectedMonth(QVariantMap& out, const Rows& rows, const std::vector<Series>& graph, bool finished, bool consumed,
                   const QString& unit, bool dark) {
  // The two branches write different keys: stripMonth, strip, flow and selectedMonth with a
  // selection, note without one. The hasSelection flag set in card comes from the same index and
  // tells which set is there.
  if (rows.selected >= 0) {
    const Json& row = rows.months[std::size_t(rows.selected)];
    const std::optional<QString> m = textOrNone(json::member(row, "month"));
    QVariantList strip;
    // The strip uses the graph's series, so its entries match the bars; the flow below filters the
    // series afresh for this one month.
    for (const Series& s : graph)
      strip.append(QVariantMap{{u("color"), argb(s.color)}, {u("text"), s.shortLabel + QLatin1Char(' ') + QbQty::format(snapshotFigure(row, s.key))}});
    out[u("stripMonth")] = monthYear(json::valueText(json::member(row, "month")));
    out[u("strip")] = strip;

    std::vector<Series> flowSeries;
    for (const Series& s : allSeries(finished)) {
      // Going through string_view compares the text; two plain char pointers would compare
      // addresses.
      if (std::string_view(s.key) == "consumed_quantity" && !consumed) continue;
      if (std::string_view(s.key) == "other_outward_quantity") {
        const auto v = snapshotFigure(row, s.key);
        // Only a recorded zero drops the line. A missing figure keeps it, since none is not the
        // same as zero.
        if (v && *v == 0) continue;
      }
      flowSeries.push_back(s);
    }
    double monthLargest = 0;
    // The fill is measured against this month's largest line, not against the graph's scale: with
    // 40 in and 10 sold the fills are 1 and 0.25. Missing figures count as 0 here, and when the
    // largest is 0 the fill is set to 0 without dividing.
    for (const Series& s : flowSeries) monthLargest = std::max(monthLargest, std::fabs(snapshotFigure(row, s.key).value_or(0)));
    QVariantList lines;
    for (const Series& s : flowSeries) {
      const std::optional<double> v = snapshotFigure(row, s.key);
      const std::string_view key(s.key);
      const bool inward = key == "inward_quantity";
      // Figures and badge glyphs are text: the deeper shade of each hue, so they read at 4.5:1 on their ground.
      quint32 ink = kGreyText;
      // Zero and missing figures stay grey, while the badge glyph below keeps its colour whatever
      // the amount.
      if (v && *v != 0) ink = inward ? kStockDeepViolet : key == "sold_quantity" ? kTealText : 0xFFB45309u;
      const quint32 glyph = inward ? kStockDeepViolet : key == "sold_quantity" ? kTealText : key == "consumed_quantity" ? 0xFFB45309u : kGreyText;
      // For the ground, the last argument of stockTint is the series colour with its alpha
      // replaced by 0x1F, that is 31 of 255.
      lines.append(QVariantMap{
          {u("key"), u("flow-") + u(s.key)},
          {u("name"), s.name},
          {u("icon"), inward ? u("download") : key == "consumed_quantity" ? u("factory") : key == "sold_quantity" ? u("cart") : u("outbox")},
          {u("color"), argb(s.color)},
          {u("glyph"), argb(glyph)},
          {u("ground"), argb(stockTint(dark, s.color, (s.color & 0x00FFFFFFu) | 0x1F000000u))},
          {u("fill"), v && monthLargest > 0 ? std::min(1.0, std::fabs(*v) / monthLargest) : 0.0},
          {u("figure"), (inward ? u("+ ") : u("\u2212 ")) + QbQty::format(v)},
          {u("figureColor"), argb(ink)}});
    }
    // Only a JSON true marks a partial month; a missing flag, null or a number reads as a full
    // month.
    const bool partial = json::member(row, "partial") == Json(true);
    out[u("flow")] = QVariantMap{
        {u("title"), OnbFmt::month(m)},
        {u("chip"), partial ? u("Partial month") : u("Full month")},
        {u("partialNote"), partial ? u("Partial month through ") + OnbFmt::date(textOrNone(json::member(row, "to_date"))) : QString()},
        {u("opening"), QbQty::withUnit(snapshotFigure(row, "opening_quantity"), unit)},
        {u("closing"), QbQty::withUnit(snapshotFigure(row, "closing_quantity"), unit)},
        {u("lines"), lines}};
    out[u("selectedMonth")] = monthKey(row);
  } else {
    out[u("note")] = u("Tap a month to see its opening and closing stock.");
  }
}

// The table of every month with the selected one's opening and closing.
void monthTable(QVariantMap& out, const Rows& rows, bool consumed) {
  const int n = int(rows.months.size());
  QVariantList header{QVariantMap{{u("text"), u("MONTH")}, {u("share"), 3}}, QVariantMap{{u("text"), u("IN")}, {u("share"), 3}}};
  // The keys must follow the header's order after MONTH. The figures carry no names and line up
  // with the columns by position only, so a column added to one list has to be added to the other.
  std::vector<const char*> keys{"inward_quantity"};
  if (consumed) {
    header.append(QVariantMap{{u("text"), u("USED")}, {u("share"), 3}});
    keys.push_back("consumed_quantity");
  }
  header.append(QVariantMap{{u("text"), u("SOLD")}, {u("share"), 2}});
  header.append(QVariantMap{{u("text"), u("CLOSING")}, {u("share"), 4}});
  keys.push_back("sold_quantity");
  keys.push_back("closing_quantity");
  QVariantList table;
  std::optional<QString> lastPartialTo;
  bool anyPartial = false;
  for (int i = 0; i < n; ++i) {
    const Json& row = rows.months[std::size_t(i)];
    QString m = monthKey(row);
    const bool partial = json::member(row, "partial") == Json(true);
    if (partial) {
      anyPartial = true;
      // A later partial month overwrites an earlier one, so the footer gives the end date of the
      // last partial row.
      lastPartialTo = textOrNone(json::member(row, "to_date"));
    }
    QString plain = m;
    plain.remove(u'-');
    QStringList figures;
    for (const char* key : keys) figures.append(QbQty::format(snapshotFigure(row, key)));
    QVariantMap line{{u("key"), u("month-row-") + m},
                     {u("month"), m},
                     {u("label"), OnbFmt::monthShort(plain) + (partial ? u("*") : QString())},
                     {u("figures"), figures},
                     {u("selected"), i == rows.selected}};
    if (i == rows.selected)
      line[u("openedClosed")] = u("Opened at ") + QbQty::format(snapshotFigure(row, "opening_quantity")) + u(" · closed at ") +
                                QbQty::format(snapshotFigure(row, "closing_quantity"));
    table.append(line);
  }
  out[u("tableHeader")] = header;
  out[u("tableRows")] = table;
  out[u("tableFooter")] = u("Tap a month for its opening and closing, materials and entries.") +
                          (anyPartial ? u(" * Partial month through ") + OnbFmt::date(lastPartialTo) + u(".") : QString());
}

}  // namespace

// The flags do not change any figure: busy only switches off the paging buttons, materialsOpen and
// usageOpen only set the state of the toggles, and dark only picks tints.
QVariantMap card(const Json& snapshot, bool busy, bool materialsOpen, bool usageOpen, bool dark) {
  const QString unit = stock_kit::unit(snapshot);
  const bool finished = stock_kit::finished(snapshot), raw = stock_kit::raw(snapshot);
  const bool consumed = stock_kit::consumed(snapshot);
  const Rows rows = monthRows(snapshot);
  const int n = int(rows.months.size());
  const Window w = windowOf(n, rows.selected);
  const Json movement = snapshotMap(json::member(snapshot, "movement"));
  const quint32 selectedGround = stockTint(dark, kStockViolet, kStockVioletLight);

  // The graph's series: other outward only when some month moved out otherwise.
  bool anyOther = false;
  // A missing figure counts as 0 here, so a series that is zero or missing in all months takes no
  // room in the graph, the strip or the legend.
  for (const Json& row : rows.months) anyOther = anyOther || snapshotFigure(row, "other_outward_quantity").value_or(0) != 0;
  std::vector<Series> graph;
  for (const Series& s : allSeries(finished)) {
    if (std::string_view(s.key) == "consumed_quantity" && !consumed) continue;
    if (std::string_view(s.key) == "other_outward_quantity" && !anyOther) continue;
    graph.push_back(s);
  }
  // Both the scale and the sign test look at months outside the window too, so the same quantity
  // keeps its bar height when the window moves.
  double largest = 0;
  bool negative = false;
  for (const Json& row : rows.months)
    for (const Series& s : graph)
      if (const auto v = snapshotFigure(row, s.key)) {
        largest = std::max(largest, std::fabs(*v));
        negative = negative || *v < 0;
      }

  QVariantList legend;
  for (const Series& s : graph) legend.append(QVariantMap{{u("key"), u(s.key)}, {u("name"), s.name}, {u("color"), argb(s.color)}});

  QVariantList columns;
  for (int i = w.start; i < w.end; ++i) {
    const Json& row = rows.months[std::size_t(i)];
    const QString month = monthKey(row);
    QVariantList bars;
    for (const Series& s : graph) {
      const std::optional<double> v = snapshotFigure(row, s.key);
      double h = 0;
      // With a largest of 200, a figure of 50 is 50 / 200 * 120 = 30 high with its top at 90, so
      // it stands on the bottom edge. If some month holds a negative figure, the zero line moves
      // up to 60 and each side gets half the height: 50 is then 15 high from 45, and -50 is 15
      // high from 60 downwards.
      if (v && largest != 0) h = std::fabs(*v) / largest * (negative ? 60 : 120);
      // A recorded figure, zero included, gets a height of at least 2 so that it can be seen; a
      // missing one stays at height 0 with its top at 120.
      if (v && h < 2) h = 2;
      const double top = !negative ? 120 - h : (v && *v < 0 ? 60 : 60 - h);
      bars.append(QVariantMap{{u("key"), u("bar-") + month + u("-") + u(s.key)},
                              {u("top"), v ? top : 120.0},
                              {u("height"), h},
                              {u("width"), s.wide ? 8 : 4},
                              {u("radius"), s.wide ? 2 : 1},
                              {u("color"), argb(s.color)}});
    }
    const std::optional<QString> m = textOrNone(json::member(row, "month"));
    columns.append(QVariantMap{
        {u("key"), u("month-") + month},
        {u("month"), month},
        {u("label"), chartMonthLabel(m)},
        {u("selected"), i == rows.selected},
        {u("accessible"), OnbFmt::month(m) + u(", inward ") + QbQty::withUnit(snapshotFigure(row, "inward_quantity"), unit) +
                              u(", outward ") + QbQty::withUnit(snapshotFigure(row, "outward_quantity"), unit)},
        {u("bars"), bars}});
  }

  QVariantMap out{{u("heading"), u("Monthly movement")},
                  {u("unitCaption"), u("in ") + unit},
                  {u("range"), OnbFmt::date(textOrNone(json::member(movement, "from_date"))) + u(" to ") +
                                   OnbFmt::date(textOrNone(json::member(movement, "to_date"))) + u(" · tap a month")},
                  {u("legend"), legend},
                  {u("columns"), columns},
                  {u("negative"), negative},
                  {u("selectedGround"), argb(selectedGround)},
                  {u("selectedInk"), argb(kStockDeepViolet)},
                  {u("hasSelection"), rows.selected >= 0}};
  // Three months or fewer fit in one window, and then the paging keys below are left out of the
  // map altogether.
  out[u("showWindow")] = n > 3;
  if (n > 3) {
    out[u("windowRange")] = OnbFmt::month(textOrNone(json::member(rows.months[std::size_t(w.start)], "month"))) + u(" – ") +
                            OnbFmt::month(textOrNone(json::member(rows.months[std::size_t(w.end - 1)], "month")));
    out[u("earlierEnabled")] = !busy && w.start > 0;
    out[u("laterEnabled")] = !busy && w.end < n;
    // The paging buttons carry a month to select, and windowOf turns that row into the new window.
    // As end is n minus a multiple of three, end + 2 is the newest month of the later block. With
    // 12 months and the window 6 to 9, later is row 11 and opens 9 to 12, while earlier is row 5
    // and opens 3 to 6.
    out[u("earlierMonth")] = w.start > 0 ? monthKey(rows.months[std::size_t(w.start - 1)]) : QString();
    out[u("laterMonth")] = w.end < n ? monthKey(rows.months[std::size_t(std::min(w.end + 2, n - 1))]) : QString();
  }

  // The selected month: the strip, the flow, the toggles.
  QVariantList production;
  // A raw material gets this toggle under the usage wording, but with usage false and its open
  // state from materialsOpen. A finished item that is also consumed gets a second toggle, driven
  // by usageOpen. An item that is neither finished nor raw gets an empty list.
  if (finished || raw)
    production.append(QVariantMap{{u("key"), u("materials-toggle")},
                                  {u("label"), raw ? u("Used in production") : u("Materials used")},
                                  {u("open"), materialsOpen},
                                  {u("usage"), false}});
  if (finished && consumed)
    production.append(QVariantMap{{u("key"), u("production-usage-toggle")},
                                  {u("label"), u("Used in production")},
                                  {u("open"), usageOpen},
                                  {u("usage"), true}});
  out[u("toggles")] = production;
  selectedMonth(out, rows, graph, finished, consumed, unit, dark);

  monthTable(out, rows, consumed);
  return out;
}

// The month must be written as in the row, since the two texts are compared as they are. A month
// that is not found gives a sheet with its title and no entries.
QVariantMap entriesSheet(const Json& snapshot, const QString& month) {
  const Rows rows = monthRows(snapshot);
  QVariantList entries;
  QString title = OnbFmt::month(month) + u(" · movement entries");
  for (const Json& row : rows.months) {
    if (monthKey(row) != month) continue;
    int i = 0;
    for (const Json& e : snapshotRows(json::member(row, "source_rows"))) {
      const Json& number = json::member(e, "voucher_number");
      const Json& kind = json::member(e, "kind");
      // A voucher number may come as text or as a JSON number; another type or an empty text falls
      // back to the general title.
      const QString numberText = number.is_string() ? json::text(number) : number.is_number() ? json::textForm(number) : QString();
      entries.append(QVariantMap{
          {u("key"), u("movement-entry-") + QString::number(i++)},
          {u("title"), numberText.isEmpty() ? u("Recorded voucher") : numberText},
          {u("subtitle"), stock_kit::date(json::member(e, "date")) + u(" · ") +
                              (kind.is_string() && !json::text(kind).isEmpty() ? json::text(kind) : u("Movement"))},
          {u("voucherGuid"), json::valueText(json::member(e, "voucher_guid"))}});
    }
    // Entry keys are numbered within one month, so stopping at the first matching row also keeps
    // them unique in the sheet.
    break;
  }
  return {{u("title"), title}, {u("entries"), entries}};
}

}  // namespace stock_movement
