// The column view: the age bands as columns beside each debtor, their cells, and the strip's scrolling and width.
#include "final/receivables/screens/ageing_screen.h"
#include "final/receivables/screens/ageing_screen_rows.h"
#include "core/errors.h"
#include "core/log.h"
#include "final/question_bank/question_bank_screen_ids.h"
#include "final/receivables/ageing_texts.h"
#include "kits/base/dialog_host.h"
#include "kits/base/navigator.h"
#include "kits/final_shared/final_as_on_picker.h"
#include "kits/final_shared/final_date_api.h"
#include "kits/qb/final_question_api.h"
#include "kits/qb/qb_widgets.h"
#include "kits/report/onb_fmt.h"
#include "kits/voucher_door/voucher_door.h"
#include "services/api/cloud_route.h"
#include "services/drilldown_data/voucher_detail_service.h"
#include <nlohmann/json.hpp>
#include <QFontMetricsF>
#include <QTimer>
#include <algorithm>
#include <cmath>

namespace ar = ageing_screen_rows;
// Qualified, not brought in by using: in a unity batch a using here reaches the files after this one.
namespace ag = ageing_reply;

// Keeps the reply's own band order and leaves out the own-branches and money-you-paid keys.
// firstBand_ is an index into this list, so code that steps or names a band must count with it and
// not with the raw totals. It dereferences reply_ unchecked, so a reply must be held first.
std::vector<QString> AgeingState::columnBands() const {
  std::vector<QString> out;
  const Json& totals = ag::map(ag::at(ag::map(ag::at(*reply_, "answer")), "totals"));
  if (const Json& bands = ag::at(totals, "bands"); bands.is_array())
    for (const Json& b : bands) {
      const QString key = json::textForm(b);
      if (key != ageing_reply::kOwnBranches && key != ageing_reply::kMoneyYouPaid) out.push_back(key);
    }
  return out;
}

// The null text tells the longer overload to make the cell's text itself; an empty but non-null
// text would be shown as it is.
QVariantMap AgeingState::cell(const Json& m, const QString& band, bool total) const { return cell(m, band, QString(), total); }

// `text`, when given, is the cell's text as the table measured it; `key`, the band as the reply spells it.
// A cell's exact amount (its tip) is made when a drawn cell asks for it: thousands of cells are made, a
// screenful drawn.
QVariantMap AgeingState::cell(const Json& m, const QString& band, const QString& text, bool total, const std::string* key) const {
  // k points either into the caller's key or into `own`, so `own` has to live until the function
  // returns. The table passes keys it converted once per band, which spares a UTF-8 conversion for
  // each of its cells.
  const std::string own = key ? std::string() : band.toStdString();
  const char* k = key ? key->c_str() : own.c_str();
  const Json& amounts = ag::at(m, "band_amounts");
  const Json& counts = ag::at(m, "band_counts");
  // The count, not the amount, decides whether a cell has entries, so bills that cancel out to 0
  // still leave a cell that tapCell will open. A missing or unreadable count means no entries.
  const auto n = counts.is_object() ? QbFields::number(ag::at(counts, k)) : std::nullopt;
  const bool entries = n && *n > 0;
  const QString shown = !text.isNull() ? text : ageing_texts::cellText(amounts.is_object() ? ag::at(amounts, k) : Json(), entries, fullRupees_);
  return {{QStringLiteral("text"), shown},
          {QStringLiteral("band"), band},
          {QStringLiteral("entries"), entries},
          {QStringLiteral("total"), total}};
}

// Goes back to the reply for the exact amount, since the cells carry only their shown text. A row
// out of range, the header, a line that is no matrix and a band the line does not show all give an
// empty tip.
QString AgeingState::cellTip(int row, const QString& band) const {
  const auto& list = itemList();
  if (!reply_ || row < 0 || row >= int(list.size())) return {};
  const AgeingItem& item = list[size_t(row)];
  if (item.kind != Matrix || item.key == u"ageing-columns-header") return {};
  const auto shown = std::find_if(item.cells.cbegin(), item.cells.cend(),
                                  [&band](const QVariant& c) { return c.toMap().value(QStringLiteral("band")).toString() == band; });
  if (shown == item.cells.cend()) return {};
  const Json& answer = ag::map(ag::at(*reply_, "answer"));
  const Json* source = nullptr;
  // Totals lines are made with an empty target and debtor lines with their ledger guid; that alone
  // picks the source here.
  if (item.target.isEmpty()) {
    source = &ag::at(answer, "totals");
  } else {
    // The index by guid is filled on the first debtor tip, so later tips skip the walk over
    // export_rows. It holds pointers into *reply_ and is valid only while that reply stays in
    // place. A guid that occurs twice keeps its last row.
    if (tipRows_.isEmpty())
      if (const Json& rows = ag::at(answer, "export_rows"); rows.is_array())
        for (const Json& r : rows)
          if (r.is_object()) tipRows_.insert(ar::text(r, "ledger_guid"), &r);
    source = tipRows_.value(item.target);
  }
  if (!source || !source->is_object()) return {};
  const Json& amounts = ag::at(*source, "band_amounts");
  const std::string k = band.toStdString();
  return ageing_reply::bandLabel(band, clock_) + QStringLiteral(" · ") +
         QbMoney::exactText(amounts.is_object() ? ag::at(amounts, k.c_str()) : Json());
}

void AgeingState::changeMoney(bool full) {
  if (full == fullRupees_) return;
  // The band first in view stays first although the band width changes with the unit.
  const int band = stripShown_ && bandWidth_ > 0 ? int(std::lround(bandOffset_ / bandWidth_)) : firstBand_;
  // rebuild() lays the columns out for the new unit, so the scroll target has to be worked out
  // after it: band 3 sat at 270 with a width of 90 and belongs at 360 with a width of 120, before
  // clamping.
  fullRupees_ = full;
  firstBand_ = std::max(0, band);
  rebuild();
  if (stripShown_) Q_EMIT scrollRequested(clampScroll(band * bandWidth_), false);
}

void AgeingState::shift(int step) {
  if (!reply_) return;
  const int c = int(columnBands().size());
  // Without a strip there is nothing to scroll, so firstBand_ itself moves and the lines are
  // rebuilt; at either end the step changes nothing. bandPosition_ follows so that layOutColumns
  // can bring a strip shown later to the same band.
  if (oneBand_ || !stripShown_) {
    const int next = std::clamp(firstBand_ + step, 0, std::max(0, c - 1));
    bandPosition_ = next;
    if (next == firstBand_) return;
    firstBand_ = next;
    rebuild();
    return;
  }
  // Rounding first makes a step taken in mid-swipe land on a column's edge: offset 230 at width
  // 100 counts as band 2, and one step forward asks for 300. firstBand_ is not touched here;
  // setBandScroll moves it when it receives the new offset.
  const double current = bandWidth_ > 0 ? std::round(bandOffset_ / bandWidth_) : 0;
  Q_EMIT scrollRequested(clampScroll((current + step) * bandWidth_), true);
}

// Rebuilds only when another band becomes the first in view, which keeps a swipe cheap. At width
// 120, offset 290 is position 2.42 and rounds to band 2, while 310 is 2.58 and rounds to band 3.
// The unrounded position is kept for restoring the strip.
void AgeingState::setBandScroll(double offset) {
  bandOffset_ = offset;
  if (bandWidth_ <= 0 || !stripShown_) return;
  bandPosition_ = offset / bandWidth_;
  const int first = std::clamp(int(std::lround(bandPosition_)), 0, std::max(0, bandCount_ - 1));
  if (first == firstBand_) return;
  firstBand_ = first;
  rebuild();
}

void AgeingState::setTableWidth(double width) {
  if (width == tableWidth_) return;
  tableWidth_ = width;
  rebuild();
  // Lines made at another width are not the ones the table will show.
  schedulePrepare();
}

void AgeingState::toggleOthers() {
  othersOpen_ = !othersOpen_;
  rebuild();
}

// A cell without entries is passed over, so tapping a nil amount does nothing. Header and totals
// cells are marked as totals and go to openBand; a debtor's cell goes to openDebtor with the
// line's target.
void AgeingState::tapCell(int row, const QString& band) {
  const auto& list = itemList();
  if (row < 0 || row >= int(list.size())) return;
  const AgeingItem& i = list[size_t(row)];
  for (const QVariant& c : i.cells) {
    const QVariantMap m = c.toMap();
    if (m.value(QStringLiteral("band")).toString() != band || !m.value(QStringLiteral("entries")).toBool()) continue;
    if (m.value(QStringLiteral("total")).toBool()) openBand(band);
    else openDebtor(i.target, band);
    return;
  }
}

// Within one text size the cache is keyed by the text alone, so `metrics` must be built from the
// current textScale_, as columnView does. Metrics of another font would leave wrong widths behind
// for later calls.
double AgeingState::advance(const QFontMetricsF& metrics, const QString& text) {
  // Measured once per text while the reply, the unit and the text size stay.
  // A text is as wide in either unit: only the text size makes it measure again.
  const QString key = QString::number(textScale_);
  if (key != measuredKey_) {
    measured_.clear();
    measuredKey_ = key;
  }
  if (const auto it = measured_.constFind(text); it != measured_.cend()) return *it;
  const double w = metrics.horizontalAdvance(text);
  measured_.insert(text, w);
  return w;
}

// A text's width summed from its characters' advances, without shaping it.
struct AgeingState::TextWidths {
  // Held by reference, so the metrics must outlive this object; columnView keeps both on its
  // stack.
  const QFontMetricsF& metrics;
  QHash<QChar, double> glyph;
  // Amounts use few distinct characters, so after the first texts a sum is only hash look-ups. It
  // ignores kerning and can differ slightly from the drawn width, which is why the callers leave a
  // margin: 8 in columnView, 4 in layOutColumns.
  double rough(const QString& t) {
    double w = 0;
    for (const QChar ch : t) {
      auto it = glyph.constFind(ch);
      if (it == glyph.cend()) it = glyph.insert(ch, metrics.horizontalAdvance(ch));
      w += *it;
    }
    return w;
  }
};

// Builds the lines from top to bottom: the controls, then one of three bodies (a single band for
// large text, the table, or an empty notice), then the other ledgers. layOutColumns has to run
// before the bodies, because the row heights, the cache key and the band indexes all rest on the
// widths and firstBand_ it sets. A reply must be held.
void AgeingState::columnView(std::vector<AgeingItem>& out) {
  const Json& answer = ag::map(ag::at(*reply_, "answer"));
  const Json& totals = ag::map(ag::at(answer, "totals"));
  const QString query = search_.trimmed().toLower();
  std::vector<const Json*> rows, otherRows;
  columnRowsOf(answer, totals, query, rows, otherRows);
  const std::vector<QString> bands = columnBands();
  const int c = int(bands.size());
  // A search narrows the debtors, but the totals are those of the whole report, so the totals
  // lines are left out while a query is on.
  const bool showTotals = query.isEmpty();
  const QString unit = fullRupees_ ? QStringLiteral("Full ₹") : QStringLiteral("₹ lakh");

  out.push_back({QStringLiteral("ageing-columns-search"), Search, QStringLiteral("Find debtor"), {}, search_});
  out.push_back({QStringLiteral("ageing-columns-units"), Units, QStringLiteral("₹ lakh"), QStringLiteral("Full ₹"), {}, {}, 0,
                 fullRupees_});
  if (!query.isEmpty())
    out.push_back({QStringLiteral("ageing-columns-match"), Caption,
                   QString::number(rows.size() + otherRows.size()) + QStringLiteral(" matching ledgers · report totals unchanged")});

  bandCount_ = c;
  const bool laidOut = tableWidth_ > 0;
  QFont font;
  // Kept at 1 or more because Qt accepts only a pixel size above 0. A scale of 1.2 gives 16.8,
  // rounded to 17.
  font.setPixelSize(std::max(1, int(std::lround(14 * textScale_))));
  const QFontMetricsF metrics(font);
  TextWidths widths{metrics, {}};
  // Called only with rows and bands, since layOutColumns clamps firstBand_ to 0..c - 1 and that
  // range does not exist when c is 0.
  if (!rows.empty() && c > 0) layOutColumns(rows, totals, bands, query, metrics, widths, showTotals, laidOut);
  stripShown_ = !rows.empty() && c > 0 && !largeText();
  // Every cell text fits its column on one line when the column holds the widest of them.
  const bool cellsFit = bandWidth_ - 20 >= columnRows_[fullRupees_ ? 1 : 0].widest;
  // One row's geometry: its name over the compact and exact closing and the notes; its tallest cell text.
  // A text's height at a width: one line when it fits, which most do (widths come from the cache).
  const auto height = [&](const QString& text, double width) {
    // Well inside the width by its rough sum, it fits without being shaped.
    if (widths.rough(text) <= width - 8 || advance(metrics, text) <= width) return metrics.height();
    // The box is tall enough to leave the height free, so wrapping at this width alone decides it.
    return metrics.boundingRect(QRectF(0, 0, std::max(1.0, width), 1e6), Qt::TextWordWrap, text).height();
  };
  // With a line height of 20, a one-line name, both closing texts, no notes and cells that fit,
  // the closing block is 26 + 4 + 20 = 50 and the cells 30. The amounts then start at 20 + 12 = 32
  // and the row is 32 + 50 + 9 = 91 high. The taller of the two blocks decides, so long notes or
  // wrapped amounts both stretch the row.
  const auto geometry = [&](AgeingItem& item) {
    const double line = metrics.height();
    const double nameH = height(item.title, firstWidth_ - 21);
    double closing = (item.value.isEmpty() ? 0 : line * 1.3) + 4 + (item.detail.isEmpty() ? 0 : line);
    for (const QString& note : item.subtitle.split(u'\n', Qt::SkipEmptyParts)) closing += 4 + height(note, firstWidth_ - 21);
    double cellsH = 0;
    if (cellsFit && !item.cells.isEmpty()) cellsH = line * 1.5;
    else
      for (const QVariant& c : item.cells) cellsH = std::max(cellsH, height(c.toMap().value(u"text"_qs).toString(), bandWidth_ - 20) * 1.5);
    item.amountsTop = nameH + 12;
    item.rowHeight = nameH + 12 + std::max(closing, cellsH) + 9;
  };

  // The debtor lines hang on the search, the unit, the text size and the widths they were laid out at.
  const QString linesKey = query + u'|' + (fullRupees_ ? u'f' : u'l') + u'|' + QString::number(textScale_) + u'|' +
                           QString::number(firstWidth_, 'g', 17) + u'|' + QString::number(bandWidth_, 'g', 17) + u'|' + clock_;
  // Each unit has its own slot, so switching to the other unit and back can find the first unit's
  // lines still held.
  ColumnRows& held = columnRows_[fullRupees_ ? 1 : 0];
  const auto cachedLines = [&held](std::vector<AgeingItem>& to, const QString& key) {
    if (held.key != key) return false;
    to.insert(to.end(), held.lines.begin(), held.lines.end());
    return true;
  };
  // Only the debtor lines from `first` on are kept; the controls and navigation above them are
  // made afresh on every build.
  const auto keepLines = [&held](const std::vector<AgeingItem>& from, size_t first, const QString& key) {
    held.key = key;
    held.lines.assign(from.begin() + std::ptrdiff_t(first), from.end());
  };
  if (!rows.empty() && c > 0 && largeText()) {
    // layOutColumns ran under the same conditions and clamped firstBand_, so this index is within
    // the bands.
    const QString band = bands[size_t(firstBand_)];
    const QString label = ageing_reply::bandLabel(band, clock_).replace(u'\n', u' ');
    // The first and last flags say whether a band lies before and after this one: index 0 of 6
    // reads "Band 1 of 6" with the first flag false and the last true.
    out.push_back({QStringLiteral("ageing-columns-single-band"), BandNav,
                   QStringLiteral("Band ") + QString::number(firstBand_ + 1) + QStringLiteral(" of ") + QString::number(c), {}, {}, {},
                   0, firstBand_ > 0, false, firstBand_ + 1 < c});
    out.push_back({QStringLiteral("ageing-column-band-") + band, Section, label, QStringLiteral("Open amounts · ") + unit, {}, {}, 0,
                   false, ageing_texts::hasEntries(totals, band), false, QStringLiteral("band"), band});
    // The band's index is part of this key because the lines show that one band. The table's key
    // leaves it out, so a rebuild caused by scrolling the strip reuses the table's debtor lines.
    if (!cachedLines(out, linesKey + QStringLiteral("|one|") + QString::number(firstBand_))) {
      const size_t first = out.size();
      for (const Json* p : rows) {
        const Json& r = *p;
        const QString id = ar::text(r, "company_guid") + u'/' + ar::text(r, "ledger_guid");
        const QVariantMap cl = cell(r, band, false);
        const double closing = QbFields::number(ag::at(r, "amount")).value_or(0);
        out.push_back({QStringLiteral("ageing-column-debtor-") + id, Debtor, ar::text(r, "customer"),
                       ageing_texts::ageingRowNotes(r).join(u'\n'),
                       QStringLiteral("Closing balance ") + (closing < 0 ? QStringLiteral("-") : QString()) + OnbFmt::compact(std::abs(closing)),
                       OnbFmt::moneyText(ag::at(r, "amount"), true), 0, false, true, false, ar::text(r, "ledger_guid")});
        // The amount gets a line of its own with one cell and the debtor's guid as its target, so
        // tapCell and cellTip handle it just as they do a table row.
        out.push_back({QStringLiteral("ageing-column-cell-") + id + u'-' + band, Matrix, label, {}, {}, {}, 0, false, false, false,
                       ar::text(r, "ledger_guid"), band, {}, {}, {}, {}, {cl}});
      }
      keepLines(out, first, linesKey + QStringLiteral("|one|") + QString::number(firstBand_));
    }
    if (showTotals)
      out.push_back({QStringLiteral("ageing-column-total-") + band, Matrix, label + QStringLiteral(" total"), {}, {}, {}, 0, false,
                     false, true, {}, band, {}, {}, {}, {}, {cell(totals, band, true)}});
    out.push_back({QStringLiteral("ageing-columns-credits-note"), Caption,
                   QStringLiteral("Unapplied credits can make closing balances differ from open amounts.")});
  } else if (!rows.empty() && c > 0) {
    // Bands in view, counted from 1: firstBand_ 2 with 3 in view of 6 reads "3–5 of 6". At
    // firstBand_ 5 both ends are 6, so a single number is shown and the last flag turns false.
    const int a = std::min(firstBand_ + 1, c);
    const int b = std::min(bandsInView_ + a - 1, c);
    out.push_back({QStringLiteral("ageing-columns-nav"), BandNav, QStringLiteral("Open amounts · ") + unit,
                   QStringLiteral("Swipe bands · ") + QString::number(a) + (a == b ? QString() : QStringLiteral("–") + QString::number(b)) +
                       QStringLiteral(" of ") + QString::number(c),
                   {}, {}, 0, firstBand_ >= 1, false, b < c});
    // Head cells are marked as totals, so tapping one that has entries opens its band as a totals
    // cell does.
    QVariantList heads;
    for (int i = 0; i < c; ++i) {
      const QString band = bands[size_t(i)];
      heads << QVariantMap{{QStringLiteral("text"), ageing_reply::bandLabel(band, clock_)}, {QStringLiteral("band"), band},
                           {QStringLiteral("entries"), ageing_texts::hasEntries(totals, band)}, {QStringLiteral("total"), true},
                           {QStringLiteral("head"), true}};
    }
    // cellTip recognises the header by this exact key, so the two texts must change together.
    out.push_back({QStringLiteral("ageing-columns-header"), Matrix, QStringLiteral("Debtor &\nclosing balance"), {}, {}, {}, 0, false,
                   false, true, {}, {}, {}, {}, {}, {}, heads});
    if (!cachedLines(out, linesKey + QStringLiteral("|table"))) {
      const size_t first = out.size();
      std::vector<std::string> keys;
      for (const QString& band : bands) keys.push_back(band.toStdString());
      // The texts lie row by row, band by band, and t walks them in step with the two loops: with
      // 6 bands, row 3 and band 2 (both from 0) is text 20. If the count does not match, a null
      // text goes to cell(), which then makes the text itself.
      const bool measured = held.texts.size() == rows.size() * size_t(c);
      size_t t = 0;
      for (const Json* p : rows) {
        const Json& r = *p;
        const QString id = ar::text(r, "company_guid") + u'/' + ar::text(r, "ledger_guid");
        QVariantList cells;
        cells.reserve(c);
        for (int i = 0; i < c; ++i, ++t)
          cells << cell(r, bands[size_t(i)], measured ? held.texts[t] : QString(), false, &keys[size_t(i)]);
        // An amount that does not read shows a dash, not a zero. OnbFmt::compact gets the absolute
        // value, so the minus sign is put in front here.
        const auto closing = QbFields::number(ag::at(r, "amount"));
        const QString compact = !closing ? QStringLiteral("—")
                                         : (*closing < 0 ? QStringLiteral("-") : QString()) + OnbFmt::compact(std::abs(*closing));
        out.push_back({QStringLiteral("ageing-column-debtor-") + id, Matrix, ar::text(r, "customer"),
                       ageing_texts::ageingRowNotes(r).join(u'\n'), compact, OnbFmt::moneyText(ag::at(r, "amount"), true), 0, false, true,
                       false, ar::text(r, "ledger_guid"), {}, {}, {}, {}, {}, cells});
        // Set before the lines are kept, so a cached line brings its height along; the text size
        // and both widths the height depends on are in the key.
        geometry(out.back());
      }
      keepLines(out, first, linesKey + QStringLiteral("|table"));
    }
    // Added after keepLines, so the totals never enter the cached block. Their empty target is
    // what sends cellTip to the report's totals.
    if (showTotals) {
      QVariantList cells;
      for (int i = 0; i < c; ++i) cells << cell(totals, bands[size_t(i)], true);
      out.push_back({QStringLiteral("ageing-columns-totals"), Matrix, QStringLiteral("Age-band totals"), {}, {}, {}, 0, false, false,
                     true, {}, {}, {}, {}, {}, {}, cells});
    }
    out.push_back({QStringLiteral("ageing-columns-nil-note"), Caption, QStringLiteral("— nil · Tap an amount for its bills")});
    out.push_back({QStringLiteral("ageing-columns-credits-note"), Caption,
                   QStringLiteral("Unapplied credits can make closing balances differ from open amounts.")});
  } else {
    // Reached when no debtor is left or the reply has no bands; the other ledgers can still follow
    // below.
    out.push_back({QStringLiteral("ageing-columns-empty"), Empty,
                   query.isEmpty() ? QStringLiteral("No open amounts to age.") : QStringLiteral("No aged debtor matches this name.")});
  }

  otherLedgerLines(out, otherRows, query);
}

// The debtors the column view shows and the other ledgers, kept-apart ledgers left out: the reply's own rows,
// pointed at, not copied.
void AgeingState::columnRowsOf(const Json& answer, const Json& totals, const QString& query, std::vector<const Json*>& rows,
                               std::vector<const Json*>& otherRows) const {
  // Two guid lists in the totals sort the rows, which keep the order of export_rows. The pointers
  // handed back lead into the reply and must not be used once it is replaced.
  const Json& view = ag::map(ag::at(totals, "column_view"));
  QSet<QString> aged, others;
  for (const Json& g : ag::at(view, "aged_ledger_guids")) aged.insert(json::textForm(g));
  for (const Json& g : ag::at(view, "other_ledger_guids")) others.insert(json::textForm(g));
  const QSet<QString> apart = ar::apartLedgers(totals);
  const Json& exportRows = ag::at(answer, "export_rows");
  if (exportRows.is_array())
    for (const Json& row : exportRows) {
      if (!row.is_object()) continue;
      const QString guid = ar::text(row, "ledger_guid");
      // Tested before both lists, so a kept-apart ledger stays out even if one of them names it.
      // Further down, a guid in both lists counts as a debtor, and one in neither is not shown.
      if (apart.contains(guid)) continue;
      // The query arrives trimmed and in lower case from columnView, so lowering the name is
      // enough for a match that ignores case.
      if (!query.isEmpty() && !ar::text(row, "customer").toLower().contains(query)) continue;
      if (aged.contains(guid)) rows.push_back(&row);
      else if (others.contains(guid)) otherRows.push_back(&row);
    }
}

// The table's layout, only at a width the view has measured: the first column, then as many band columns as the
// widest shown cell text (measured as drawn, plus its padding) lets fit in the band area.
void AgeingState::layOutColumns(const std::vector<const Json*>& rows, const Json& totals, const std::vector<QString>& bands,
                                const QString& query, const QFontMetricsF& metrics, TextWidths& widths, bool showTotals,
                                bool laidOut) {
  const int c = int(bands.size());
  const double width = laidOut ? tableWidth_ : 360;
  // At a width of 400 and normal text the first column takes 208 and leaves 192 for the bands; at
  // 600 its share would be 312 and is held to 224.
  firstWidth_ = std::min(224.0, width * (largeText() ? 0.55 : 0.52));
  bandArea_ = std::max(1.0, width - firstWidth_);
  double widest = 0;
  const auto cellText = [this](const Json& m, const QString& band) {
    const Json& amounts = ag::at(m, "band_amounts");
    const Json& v = amounts.is_object() ? ag::at(amounts, band.toStdString().c_str()) : Json();
    return ageing_texts::cellText(v, ageing_texts::hasEntries(m, band), fullRupees_);
  };
  ColumnRows& held = columnRows_[fullRupees_ ? 1 : 0];
  const QString widestKey = query + u'|' + QString::number(textScale_);
  // The widest text depends on the search, the unit and the text size but not on the table's
  // width, so a resize skips the measuring.
  if (held.widestKey == widestKey) {
    widest = held.widest;
  } else {
    held.texts.clear();
    held.texts.reserve(rows.size() * size_t(c) + (showTotals ? size_t(c) : 0));
    // Debtors first and totals last: columnView reads the texts back in this order, and the totals
    // can be cut off the end.
    for (const Json* r : rows)
      for (const QString& b : bands) held.texts.push_back(cellText(*r, b));
    if (showTotals)
      for (const QString& b : bands) held.texts.push_back(cellText(totals, b));
    // Thousands of amounts: each is first summed from its characters' advances, and only those near the
    // widest so counted are measured as drawn (kerning moves a short figure by well under the margin).
    std::vector<double> roughs;
    roughs.reserve(held.texts.size());
    double roughest = 0;
    for (const QString& t : held.texts) roughest = std::max(roughest, roughs.emplace_back(widths.rough(t)));
    // With rough widths of 61, 58 and 40 the limit is 57, so only the first two are measured as
    // drawn.
    for (size_t i = 0; i < held.texts.size(); ++i)
      if (roughs[i] >= roughest - 4) widest = std::max(widest, advance(metrics, held.texts[i]));
    // The totals had to count towards the widest text, but columnView expects exactly rows times
    // bands; left in, they would make it ignore the held texts.
    if (showTotals) held.texts.resize(held.texts.size() - size_t(c));
    held.widestKey = widestKey;
    held.widest = widest;
    // Lines built from the earlier texts go with them, because the lines' key does not tell one
    // reply from another.
    held.key.clear();
  }
  // With 192 for the bands and a widest text of 70, a column needs 90, two fit and each gets 96.
  // With a widest text of 200 it needs 220 and none fits, so one column is laid out: 220 wide in
  // lakh, 192 in full rupees.
  const double m = widest + 20;
  const int n = std::max(1, int(std::floor(bandArea_ / m)));
  bandWidth_ = bandArea_ / n;
  // In lakh a column never gets narrower than its text (the strip scrolls to reach it); in full rupees it
  // takes the band area and wraps its amounts after the commas.
  if (!fullRupees_) bandWidth_ = std::max(bandWidth_, m);
  bandsInView_ = std::max(1, int(std::floor(bandArea_ / bandWidth_)));
  firstBand_ = std::clamp(firstBand_, 0, c - 1);
  // Runs once, and only when a strip will be shown at a measured width, as the offset is the saved
  // position times the new band width: 2.5 at 96 gives 240 before clamping. firstBand_ is then
  // taken from the clamped offset so that the two agree.
  if (restorePending_ && !largeText() && laidOut) {
    restorePending_ = false;
    const double to = clampScroll(bandPosition_ * bandWidth_);
    firstBand_ = std::clamp(int(std::lround(to / bandWidth_)), 0, c - 1);
    // Queued so that the request goes out after the current build has returned and not from the
    // middle of it; `this` as the context drops it if the object is destroyed first.
    QMetaObject::invokeMethod(this, [this, to] { Q_EMIT scrollRequested(to, false); }, Qt::QueuedConnection);
  }
}

// The ledgers that are not debtors, folded under their toggle unless a search is on.
void AgeingState::otherLedgerLines(std::vector<AgeingItem>& out, const std::vector<const Json*>& otherRows, const QString& query) {
  if (otherRows.empty()) return;
  // A search opens the fold without changing othersOpen_, so clearing the search brings back the
  // state the toggle was left in.
  const bool open = othersOpen_ || !query.isEmpty();
  out.push_back({QStringLiteral("ageing-columns-other-toggle"), Toggle,
                 QStringLiteral("Other ledger balances (") + QString::number(otherRows.size()) + u')', {},
                 open ? QStringLiteral("▴") : QStringLiteral("▾"), {}, 0, false, true, false, QStringLiteral("others")});
  if (open) {
    out.push_back({QStringLiteral("ageing-columns-other-none"), Caption, QStringLiteral("No open amounts to age.")});
    for (const Json* p : otherRows) {
      const Json& r = *p;
      const QString id = ar::text(r, "company_guid") + u'/' + ar::text(r, "ledger_guid");
      // These lines carry a closing balance but no cells, so tapCell finds nothing to open in
      // them.
      out.push_back({QStringLiteral("ageing-column-other-") + id, Debtor, ar::text(r, "customer"), {},
                     QbMoney::compact(QbFields::number(ag::at(r, "amount"))), QbMoney::exactText(ag::at(r, "amount")), 0, false, true,
                     false, ar::text(r, "ledger_guid")});
    }
  }
}
