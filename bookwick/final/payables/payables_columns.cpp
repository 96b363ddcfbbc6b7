/*
 * Decides what the creditors' ageing table shows, how large its parts are and where its band
 * columns stand. build filters and pages the rows, and layout measures the texts of that result.
 * The other functions move State between frames. Shown holds pointers into Inputs, so the inputs
 * must stay alive and unchanged while it is in use. The column and band area widths in State are
 * read here but not written: they must hold the current layout's values before a header, a scroll
 * or a restore is worked out.
 */
#include "final/payables/payables_columns.h"

#include "final/payables/payables_view_rows.h"
#include "final/payables/payables_words.h"
#include "kits/qb/ageing_cells.h"
#include "kits/qb/qb_widgets.h"
#include "kits/report/onb_fmt.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace payables_columns {

namespace {

// Null becomes an empty text, so a missing name or GUID is blank rather than a written-out null.
QString textForm(const Json& v) { return v.is_string() ? json::text(v) : v.is_null() ? QString() : json::textForm(v); }

// With a page size of 50, 120 remaining rows give "Show 50 more of 120" and 30 give "Show 30 more
// of 30".
QString moreText(int remaining, int pageSize, bool grouped) {
  const int k = remaining > 49 ? pageSize : remaining;
  return QStringLiteral("Show %1 more of %2").arg(k).arg(grouped ? OnbFmt::count(double(remaining)) : QString::number(remaining));
}

// The inner max keeps the upper bound from falling below 0, which std::clamp does not allow.
double clampOffset(double x, const Scroll& scroll) { return std::clamp(x, 0.0, std::max(0.0, scroll.maxOffset)); }

}  // namespace

QString payablesClosingWords(const Json& amount) {
  const std::optional<double> n = QbFields::number(amount);
  if (!n) return QStringLiteral("Not available");
  if (*n == 0) return QStringLiteral("Nil balance");
  return *n > 0 ? QStringLiteral("We owe") : QStringLiteral("In our favour");
}

QString closingCompact(const Json& amount) {
  const std::optional<double> n = QbFields::number(amount);
  // Without a number or at zero the words stand alone; otherwise the sign is dropped, because the
  // words carry the side.
  if (!n || *n == 0) return payablesClosingWords(amount);
  return payablesClosingWords(amount) + u' ' + QbMoney::compact(std::fabs(*n));
}

QString closingExact(const Json& amount) {
  QString t = QbMoney::exactText(amount);
  const qsizetype minus = t.indexOf(u'-');
  if (minus >= 0) t.remove(minus, 1);
  return t;
}

QString identity(const Json& row) {
  return textForm(payables_words::at(row, "company_guid")) + u'/' + textForm(payables_words::at(row, "ledger_guid"));
}

const Json& bandValue(const Json& map, const QString& band) {
  return payables_words::at(payables_words::at(map, "band_amounts"), band.toStdString().c_str());
}

bool bandBills(const Json& map, const QString& band) { return ageing_cells::hasEntries(map, band); }

QString cellText(const Json& map, const QString& band, bool fullRupees) {
  return ageing_cells::cellText(bandValue(map, band), bandBills(map, band), fullRupees);
}

// The scale has to exceed 1.4: at 1.5 the size is 21 and counts as large.
bool largeText(double textScale) { return 14.0 * textScale > 19.6; }

// Sorts the rows into three groups: aged, other and nil. A ledger named nil by the totals leaves
// whichever list it came in and is shown in the nil group alone. A search opens the folded groups
// and lifts the paging, so that no match stays hidden.
Shown build(const Inputs& in, const State& s) {
  Shown out;
  const QString query = s.search.trimmed().toLower();
  const QSet<QString> nil = ageing_cells::ageingNilLedgerGuids(in.totals);
  const auto matches = [&](const Json& row) { return query.isEmpty() || textForm(payables_words::at(row, "supplier")).toLower().contains(query); };
  const auto isNil = [&](const Json& row) { return nil.contains(textForm(payables_words::at(row, "ledger_guid"))); };
  std::vector<const Json*> aged, nils;
  for (const Json& r : in.agedRows)
    if (!isNil(r) && matches(r)) aged.push_back(&r);
  for (const Json& r : in.otherRows)
    if (!isNil(r) && matches(r)) out.others.push_back(&r);
  for (const std::vector<Json>* list : {&in.agedRows, &in.otherRows})
    for (const Json& r : *list)
      if (isNil(r) && matches(r)) nils.push_back(&r);

  // `aged` is kept whole beside the page, because the button below needs the difference: 120 aged
  // rows with 50 shown give "Show 50 more of 70". The max stops a negative count from turning into
  // a huge size.
  out.page = aged;
  if (query.isEmpty() && int(aged.size()) > s.shown) out.page.resize(size_t(std::max(0, s.shown)));
  // The count covers the three groups, not just the rows of the table.
  if (!query.isEmpty())
    out.matchingLine = QString::number(aged.size() + out.others.size() + nils.size()) + QStringLiteral(" matching ledgers · report totals unchanged");
  if (out.page.empty() || in.bandKeys.isEmpty())
    out.emptyMessage = query.isEmpty() ? QStringLiteral("No open bills to age.") : QStringLiteral("No creditor with open bills matches this name.");
  // The totals belong to the whole report, so they are not put under a filtered list.
  out.totalsRow = query.isEmpty();
  if (out.page.size() < aged.size()) out.moreButton = moreText(int(aged.size() - out.page.size()), in.pageSize, false);

  out.otherMatches = int(out.others.size());
  if (out.otherMatches > 0) out.otherToggle = QStringLiteral("Other ledger balances (%1)").arg(out.otherMatches);
  out.othersListed = out.otherMatches > 0 && (s.othersOpen || !query.isEmpty());
  // Cleared only after the count was taken, so the closed group's toggle can still show its
  // number.
  if (!out.othersListed) out.others.clear();

  out.nilMatches = int(nils.size());
  out.nilOpen = s.nilOpen || !query.isEmpty();
  // While a search holds the group open, a tap could not close it, so the line is not tappable.
  out.nilTappable = query.isEmpty();
  if (out.nilMatches > 0) {
    const payables_view::Row line =
        payables_view::nilLine(out.nilMatches, QStringLiteral("supplier"), QStringLiteral("suppliers"), out.nilOpen, out.nilTappable);
    out.nilLine = line.text + line.caption;
  }
  if (out.nilOpen) {
    out.nils = nils;
    if (query.isEmpty() && int(nils.size()) > s.nilShown) out.nils.resize(size_t(std::max(0, s.nilShown)));
    const int remaining = query.isEmpty() ? out.nilMatches - s.nilShown : 0;
    if (remaining > 0) out.nilMore = moreText(remaining, in.pageSize, true);
  }
  return out;
}

void showMore(State& s) { s.shown += 50; }
void showMoreNil(State& s) { s.nilShown += 50; }
// The page size starts over too, so a reopened list begins with its first 50 rows again.
void toggleNil(State& s) {
  s.nilOpen = !s.nilOpen;
  s.nilShown = 50;
}
void toggleOthers(State& s) { s.othersOpen = !s.othersOpen; }

// The text goes last in the key because it may itself contain the separator, while the fields
// before it cannot. Entries are not dropped, so the wrapped measure must give the same answer for
// the same arguments and must outlive this object.
QSizeF CachedMeasure::measure(const QString& text, Style style, double lineHeight, std::optional<double> maxWidth) const {
  const QString key = QString::number(int(style)) + u'|' + QString::number(lineHeight) + u'|' +
                      (maxWidth ? QString::number(*maxWidth) : QStringLiteral("-")) + u'|' + text;
  const auto it = sizes_.constFind(key);
  if (it != sizes_.constEnd()) return *it;
  const QSizeF size = inner_.measure(text, style, lineHeight, maxWidth);
  sizes_.insert(key, size);
  return size;
}

// Puts a zero-width space after each comma, so "12,34,567" can wrap there without a visible
// change.
QString breakable(const QString& amount) {
  QString out = amount;
  out.replace(u',', QStringLiteral(",\u200B"));
  return out;
}

// Works in two passes, since wrapped heights depend on the column width and that depends on the
// widest unwrapped text. Cell texts are built in the first pass and reused in the second.
Geometry layout(double width, const Inputs& in, const Shown& shown, bool fullRupees, const TextMeasure& m) {
  Geometry g;
  // The name column takes 52% of the width up to 224: a width of 400 gives 208 and leaves 192 for
  // the bands.
  g.frozenWidth = std::min(0.52 * width, 224.0);
  g.bandAreaWidth = width - g.frozenWidth;
  // Every cell text once for the widths.
  std::vector<std::vector<QString>> texts;
  std::vector<QString> totals;
  for (const Json* row : shown.page) {
    std::vector<QString> own;
    for (const QString& band : in.bandKeys) {
      own.push_back(cellText(*row, band, fullRupees));
      g.widest = std::max(g.widest, m.measure(own.back(), Style::exact, 1.5, std::nullopt).width());
    }
    texts.push_back(std::move(own));
  }
  if (shown.totalsRow)
    for (const QString& band : in.bandKeys) {
      totals.push_back(cellText(in.totals, band, fullRupees));
      g.widest = std::max(g.widest, m.measure(totals.back(), Style::exact, 1.5, std::nullopt).width());
    }
  // With an area of 192 and a widest text of 60, 192 / 80 gives 2 whole columns of 96. If not even
  // one fits, the single column takes the area's width.
  g.fit = int(std::floor(g.bandAreaWidth / (g.widest + 20)));
  g.columnWidth = g.bandAreaWidth / std::max(g.fit, 1);
  // Short amounts widen the column until the longest fits. Full rupees keep the width and wrap at
  // their commas instead.
  if (!fullRupees) g.columnWidth = std::max(g.columnWidth, g.widest + 20);

  // The same 20 added to the widest text above is taken off again, leaving the width in which a
  // cell's text wraps.
  const double side = g.frozenWidth - 21, cell = g.columnWidth - 20;
  g.headingHeight = m.measure(QStringLiteral("Creditor &\nclosing balance"), Style::chart, 1.4, side).height();
  for (const QString& band : in.bandKeys)
    g.headingHeight = std::max(g.headingHeight, m.measure(in.bandWords.value(band, band), Style::chart, 1.4, cell).height());
  g.stripHeight = m.measure(QStringLiteral("Open bills"), Style::chart, 1.4, std::nullopt).height();
  // And once more for the heights.
  for (size_t i = 0; i < shown.page.size(); ++i) {
    const Json& row = *shown.page[i];
    const Json& amount = payables_words::at(row, "amount");
    const double n = m.measure(textForm(payables_words::at(row, "supplier")), Style::name, 1.4, side).height();
    const double c = m.measure(closingCompact(amount), Style::figure, 1.4, side).height();
    const double e = m.measure(breakable(closingExact(amount)), Style::exact, 1.4, side).height();
    double b = 0;
    for (const QString& t : texts[i]) b = std::max(b, m.measure(breakable(t), Style::exact, 1.5, cell).height());
    // The cells start below the name, and the taller of the closing block and the tallest cell
    // sets the rest. With n 20, c and e 18 and b 36, cellTop is 32 and the row is 40 + 20 + 12 + 9
    // = 81.
    g.rows.push_back({n + 12, std::max(c + 4 + e, b) + n + 12 + 9});
  }
  if (shown.totalsRow) {
    g.totalsHeight = m.measure(QStringLiteral("Age-band totals"), Style::chart, 1.4, side).height();
    for (const QString& t : totals) g.totalsHeight = std::max(g.totalsHeight, m.measure(breakable(t), Style::exact, 1.5, cell).height());
  }
  return g;
}

// With firstBand 1, an area of 300, columns of 100 and 5 bands, the line reads 2–4 of 5 and both
// arrows are on. At least one band counts as visible, even when a column is wider than the area.
BandHeader matrixHeader(const State& s, int n) {
  BandHeader h;
  const int a = std::min(s.firstBand + 1, n);
  const int visible = std::max(1, int(std::floor(s.bandAreaWidth / s.columnWidth)));
  const int b = std::min(visible + a - 1, n);
  h.line = QStringLiteral("Swipe bands · ") + QString::number(a) + (b != a ? QStringLiteral("–") + QString::number(b) : QString()) +
           QStringLiteral(" of ") + QString::number(n);
  h.younger = s.firstBand >= 1;
  h.older = b < n;
  return h;
}

BandHeader singleHeader(const State& s, int n) {
  BandHeader h;
  const int i = std::clamp(s.firstBand, 0, std::max(0, n - 1));
  h.line = QStringLiteral("Band %1 of %2").arg(i + 1).arg(n);
  h.younger = i >= 1;
  h.older = i < n - 1;
  return h;
}

// The position keeps its fraction while the leftmost band is rounded: 260 pixels over columns of
// 100 give 2.6 and band index 3.
bool scrolled(State& s, int bands, double pixels) {
  s.bandPosition = pixels / s.columnWidth;
  const int first = std::clamp(int(std::lround(s.bandPosition)), 0, std::max(0, bands - 1));
  const bool changed = first != s.firstBand;
  s.firstBand = first;
  return changed;
}

// In the matrix the state is left alone, because firstBand follows through scrolled as the row
// moves. From offset 260 with columns of 100, a step of 1 aims at 400, or the largest offset if
// that is less.
std::optional<double> shift(State& s, int bands, const Scroll& scroll, int step) {
  if (s.singleBand) {
    s.firstBand = std::clamp(s.firstBand + step, 0, std::max(0, bands - 1));
    s.bandPosition = s.firstBand;
    return std::nullopt;
  }
  if (!scroll.offset) return std::nullopt;
  const long current = std::lround(*scroll.offset / s.columnWidth);
  return clampOffset(double(current + step) * s.columnWidth, scroll);
}

// The band is read under the old column width, so this must run before the new layout's width is
// stored. keepBand then uses the new one: offset 200 at width 100 keeps band 2, which at width 140
// lies at 280.
std::optional<int> changeMoney(State& s, const Scroll& scroll, bool full) {
  if (s.fullRupees == full) return std::nullopt;
  const int keep = scroll.offset ? int(std::lround(*scroll.offset / s.columnWidth)) : s.firstBand;
  s.fullRupees = full;
  return keep;
}

std::optional<double> keepBand(const State& s, const Scroll& scroll, int keep) {
  if (!scroll.offset) return std::nullopt;
  return clampOffset(keep * s.columnWidth, scroll);
}

// Going to large text saves the exact position while the row still has an offset. Going back only
// marks a restore, since the matrix has to be laid out before its column width is known.
void textScaleChanged(State& s, const Scroll& scroll, double textScale) {
  const bool large = largeText(textScale);
  if (large == s.singleBand) return;
  if (large && scroll.offset) s.bandPosition = *scroll.offset / s.columnWidth;
  if (!large) s.restorePending = true;
  s.singleBand = large;
}

// The mark is cleared before the offset is looked at, so a row that is not attached uses up the
// restore as well. A saved position of 2.6 with columns of 120 gives 312.
std::optional<double> afterLayout(State& s, const Scroll& scroll) {
  if (!s.restorePending) return std::nullopt;
  s.restorePending = false;
  if (!scroll.offset) return std::nullopt;
  return clampOffset(s.bandPosition * s.columnWidth, scroll);
}

}  // namespace payables_columns
