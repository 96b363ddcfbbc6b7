/*
 * Turns purchase replies held as Json into the maps, lists and small structs that the purchase
 * pages draw. Amounts mostly pass through figure(), which words a value by its kind and falls back
 * to a dash; rows, totals, period pairs and the hero are built on it. The list header and the list
 * rows are made by separate calls that judge the same data in the same way, so both must be given
 * the same reply and mode. No reply data is kept between calls, and colours are looked up from the
 * current app brightness at the time of each call.
 */
#include "final/purchase/screen/purchase_views.h"

#include "final/purchase/purchase_evidence.h"
#include "final/purchase/purchase_json.h"
#include "final/purchase/purchase_question_api.h"
#include "kits/base/app_brightness.h"
#include "kits/qb/qb_widgets.h"
#include "kits/report/onb_fmt.h"
#include "kits/report_theme/onb_theme.h"

#include <QColor>
#include <QRegularExpression>
#include <cmath>

using namespace Qt::StringLiterals;

namespace purchase_views {

using purchase_json::at;
using purchase_json::isText;
using purchase_json::str;
using purchase_json::plainText;

namespace {
// Gives the colour as text for the maps; 0x123456 becomes "#123456".
QString colour(quint32 rgb) { return QColor::fromRgba(rgb | 0xff000000u).name(); }
// The theme's numbers are used as plain rgb, so full alpha is put in here; with an alpha of zero
// the colour would be drawn fully transparent.
QColor paletteColour(quint32 rgb) { return QColor::fromRgba(rgb | 0xff000000u); }
// The purchase pages draw in the app theme.
const OnbTheme& purchaseTheme() { return OnbTheme::of(AppBrightness::instance().dark()); }
// Tells a month such as "202404" from a name. The anchors demand the whole text, so "202404 " or a
// name with six digits inside it fails. Only the form is tested, not the month's range.
bool sixDigits(const QString& s) {
  static const QRegularExpression six(u"\\A\\d{6}\\z"_s);
  return six.match(s).hasMatch();
}
// An empty optional means there is no usable number; zero is a number and stays one, so callers
// test the optional and not its value.
std::optional<double> num(const Json& v) { return QbFields::number(v); }
// The object test comes first because the later tests look up a key; an absent value and a null
// one both count as none.
bool hasValue(const Json& m) { return m.is_object() && m.contains("value") && !m.at("value").is_null(); }
// A figure whose kind is absent or not a text is treated as money.
QString kindOf(const Json& f) { return at(f, "kind").is_string() ? str(at(f, "kind")) : u"money"_s; }
// The figure drawn when the value is not a number: a dash with a note, and, if the reply holds a
// known_value, that part worded beside it. With value null and known_value 1200 the main text is
// the dash and "known" is the exact money text of 1200.
QVariantMap missingFigure(const Json& f, bool hero) {
  QVariantMap m{{u"missing"_s, true}, {u"main"_s, u"—"_s}, {u"mainStyle"_s, hero ? u"hero"_s : u"metric"_s},
                {u"exact"_s, QString()}, {u"unavailable"_s, u"Complete figure unavailable"_s}};
  if (f.is_object() && f.contains("known_value")) {
    const QString kind = kindOf(f);
    m[u"knownLabel"_s] = kind == u"quantity" ? u"Known recorded quantity"_s
                         : kind == u"money"  ? u"Known recorded amount"_s
                                             : u"Known recorded figure"_s;
    // The known part is moved into "value" and formatted by figure() again. Erasing known_value is
    // what ends the recursion: if the known part is no number either, the second pass finds no
    // known_value and returns the plain dash.
    Json known = f;
    known["value"] = f.at("known_value");
    known.erase("known_value");
    m[u"known"_s] = figure(known, false, true).value(u"main"_s);
  }
  return m;
}
}  // namespace

// Builds the map a page draws for one amount. exactOnly puts the exact money text in the main
// place, hideExact drops the exact line under a summary, and unit fixes the scale of a money
// summary so that neighbouring figures can match. The last two have no effect on other kinds.
QVariantMap figure(const Json& f, bool hero, bool exactOnly, bool hideExact, std::optional<OnbUnit> unit) {
  const QString kind = kindOf(f);
  const Json& value = at(f, "value");
  const std::optional<double> n = num(value);
  // This tests whether a number is there, so a value of 0 is drawn as zero and not as a dash.
  if (!n) return missingFigure(f, hero);
  QVariantMap m{{u"missing"_s, false}, {u"exact"_s, QString()}, {u"exactKey"_s, QString()}};
  // "exact" stays empty on this path, because the main text already is the exact amount and a
  // second line would repeat it.
  if (kind == u"money" && exactOnly) {
    m[u"main"_s] = QbMoney::exactText(value);
    m[u"mainStyle"_s] = u"exact"_s;
    return m;
  }
  m[u"mainStyle"_s] = hero ? u"hero"_s : u"metric"_s;
  if (kind == u"money") {
    m[u"main"_s] = QbMoney::summary(n, unit);
    if (!hideExact) {
      m[u"exact"_s] = QbMoney::exactText(value);
      if (hero) m[u"exactKey"_s] = u"purchase-hero-exact"_s;
    }
  } else if (kind == u"quantity") {
    // An empty unit is passed on as no unit at all, not as an empty text to append.
    const QString u = str(at(f, "unit"));
    m[u"main"_s] = QbQty::withUnit(n, u.isEmpty() ? std::nullopt : std::optional<QString>(u));
  } else if (kind == u"percentage") {
    m[u"main"_s] = OnbFmt::pct(n);
  } else {
    // Counts and kinds not named above are written as a bare number.
    m[u"main"_s] = QbQty::format(n);
  }
  return m;
}

// The hero shrinks on narrow pages: a width of 360 gives 34, and 359 gives 27.
double heroSize(double width) { return width >= 360 ? 34 : 27; }

// Words the page that has no figures to draw. Loading is tested before failure, so a page that
// reads again after a failure shows the reading message. Past those two tests the mode is Message
// whatever the answer holds, so the caller decides beforehand whether the answer can be drawn. A
// null answer is read as a null Json and ends in the default texts.
PurchaseReadState readState(const Json* answer, bool loading, bool failed) {
  if (loading) return {.mode = PurchaseRead::Loading, .message = u"Reading purchase entries…"_s};
  if (failed)
    return {.mode = PurchaseRead::Failed, .title = u"Purchases could not load."_s,
            .message = u"Your company, dates and selected purchase are retained."_s};
  const Json& a = answer ? *answer : purchase_json::nullJson();
  QString title = plainText(at(a, "title"));
  // Only a title that is not a text gets the default; an empty text sent by the reply is kept
  // empty.
  if (title.isEmpty() && !at(a, "title").is_string()) title = u"Purchases"_s;
  // state_message wins over reason, and either one, even when empty, wins over the wording made
  // from the state code below.
  QString message = at(a, "state_message").is_string() ? str(at(a, "state_message"))
                    : at(a, "reason").is_string()      ? str(at(a, "reason"))
                                                       : QString();
  if (!at(a, "state_message").is_string() && !at(a, "reason").is_string()) {
    const QString state = str(at(a, "state"));
    message = state == u"no_activity"        ? u"No purchase entries in this selected period."_s
              : state == u"empty"            ? u"No matching purchase entries."_s
              : state == u"needs_supplier"   ? u"Choose one supplier."_s
              : state == u"needs_item"       ? u"Choose one stock item."_s
              : state == u"needs_unit"       ? u"Choose one recorded unit."_s
              : state == u"needs_comparison" ? u"Choose a separate comparison period."_s
                                             : u"Purchase information is unavailable."_s;
  }
  return {.mode = PurchaseRead::Message, .title = title, .message = message, .basis = plainText(at(a, "basis"))};
}

namespace {
// Joins type and number, each with a fallback: without a type and with the label "P-12" in place
// of a number, the result is "Voucher · P-12".
QString billName(const Json& row) {
  const QString type = plainText(at(row, "voucher_type")), number = plainText(at(row, "voucher_number"));
  return (type.isEmpty() ? u"Voucher"_s : type) + u" · "_s + (number.isEmpty() ? plainText(at(row, "label")) : number);
}
// A row with a month and both dates shows its date window in place of the secondary text. Other
// rows lose a leading booking date, since the card has a date field of its own: with booking date
// "20240412", "20240412 · Acme" becomes "Acme". The 3 skipped is the length of " · ".
QString secondLine(const Json& row) {
  QString second = plainText(at(row, "secondary"));
  if (at(row, "month").is_string() && at(row, "from_date").is_string() && at(row, "to_date").is_string())
    return OnbFmt::window(str(at(row, "from_date")), str(at(row, "to_date")));
  const QString date = str(at(row, "booking_date"));
  if (!date.isEmpty() && second.startsWith(date + u" · "_s)) second = second.mid(date.size() + 3);
  return second;
}
}  // namespace

// Builds one row in one of two layouts. A landing row that is neither a bill nor a comparison
// returns early as "compact"; the rest are "card", where a bill adds voucher details and a
// comparison adds a pair of periods with a change bar. index and count are the row's place in the
// full list and set its shade.
QVariantMap evidenceRow(const Json& row, const QString& defaultKind, bool canOpen, bool evidenceMode, bool landing,
                        int index, int count, const Json& selection, const Json& chart) {
  const Json& drills = at(row, "drills");
  // One of the two drills is enough to make a row a comparison. Such a row has a target for each
  // period, so the row as a whole is not tappable and the pair below carries canCurrent and
  // canComparison instead.
  const bool comparison = at(drills, "current").is_object() || at(drills, "comparison").is_object();
  const bool bill = at(row, "voucher_guid").is_string();
  const bool tappable = canOpen && !comparison && (at(row, "drill").is_object() || bill);
  const QString key = plainText(at(row, "key"));
  // A copy, so that the list's kind can be filled in without touching the reply; a row that is no
  // object becomes an empty one and draws as a missing figure.
  Json kinded = row.is_object() ? row : Json::object();
  if (!at(row, "kind").is_string()) kinded["kind"] = json::toStd(defaultKind);
  // The bar shows size without sign, so -0.4 is drawn as 0.4. That leaves -1 free to mean that
  // there is no bar.
  const std::optional<double> barValue = num(at(row, "bar_fraction"));
  const double bar = barValue ? std::abs(*barValue) : -1;
  const OnbTheme& t = purchaseTheme();
  // count is held to at least 1, so the shade is never asked for out of a list of none.
  const QString shade = colour(OnbTheme::shade(OnbFamily::expense, index, std::max(count, 1)));
  QVariantMap m{{u"rowKey"_s, u"purchase-row-"_s + key}, {u"key"_s, key}, {u"tappable"_s, tappable},
                {u"comparison"_s, comparison}, {u"bill"_s, bill}, {u"second"_s, secondLine(row)},
                {u"note"_s, plainText(at(row, "note"))}};
  const QString gstin = str(at(row, "supplier_gstin"));
  m[u"gstin"_s] = gstin.isEmpty() ? QString() : u"Recorded supplier GSTIN: "_s + gstin;
  m[u"carries"_s] = at(row, "supplier_carries_company_gstin") == true ? u"Carries your GSTIN, check the master"_s : QString();
  if (landing && !bill && !comparison) {
    m[u"layout"_s] = u"compact"_s;
    m[u"name"_s] = OnbLedgerName::displayCase(plainText(at(row, "label")));
    // The compact row has no place for the exact line, hence hideExact.
    m[u"figure"_s] = figure(kinded, false, false, true);
    // The clamp is skipped for -1; clamping it would turn "no bar" into an empty bar of width 0.
    m[u"bar"_s] = bar < 0 ? -1.0 : std::clamp(bar, 0.0, 1.0);
    m[u"barColor"_s] = shade;
    m[u"trackColor"_s] = colour(t.track);
    return m;
  }
  m[u"layout"_s] = u"card"_s;
  m[u"rank"_s] = plainText(at(row, "rank"));
  const QString label = plainText(at(row, "label"));
  // A bill is named by its voucher, a six-digit label by its month, and anything else by its label
  // in display case.
  m[u"name"_s] = bill ? billName(row) : sixDigits(label) ? OnbFmt::month(label) : OnbLedgerName::displayCase(label);
  m[u"nameKey"_s] = bill ? u"purchase-voucher-number-"_s + key : QString();
  m[u"nameColor"_s] = colour(tappable ? t.accent : t.ink);
  m[u"date"_s] = at(row, "booking_date").is_string() ? OnbFmt::date(str(at(row, "booking_date"))) : QString();
  // The pair shows the dates of both periods, so a second line with one window is cleared.
  if (comparison) m[u"second"_s] = QString();
  // When the bill's drill names a ledger, the row says that its amount is the selected ledger's.
  // The whole voucher's amount, if the reply has it, goes in a separate figure below.
  m[u"selectedLedger"_s] = bill && !at(at(row, "drill"), "ledger_guid").is_null() ? u"Selected Purchase ledger amount"_s : QString();
  if (!comparison) m[u"figure"_s] = figure(kinded, false, bill || evidenceMode);
  if (bill && row.contains("voucher_purchase_value"))
    m[u"wholeVoucher"_s] = QVariantMap{{u"label"_s, u"Whole voucher Purchase Accounts before GST"_s},
                                      {u"figure"_s, figure(Json{{"value", row.at("voucher_purchase_value")}, {"kind", "money"}}, false, true)}};
  if (comparison) {
    // On a comparison row the row's own value is the change; the two sides come from current_value
    // and comparison_value. They take the kind from the filled-in copy, so the list's default
    // reaches them too.
    Json current{{"value", at(row, "current_value")}, {"kind", kinded["kind"]}, {"unit", at(row, "unit")}};
    Json previous{{"value", at(row, "comparison_value")}, {"kind", kinded["kind"]}, {"unit", at(row, "unit")}};
    QVariantMap pair = periodPair(current, previous, selection);
    pair[u"currentKey"_s] = u"purchase-current-"_s + key;
    pair[u"comparisonKey"_s] = u"purchase-comparison-"_s + key;
    pair[u"canCurrent"_s] = canOpen && at(drills, "current").is_object();
    pair[u"canComparison"_s] = canOpen && at(drills, "comparison").is_object();
    m[u"pair"_s] = pair;
    m[u"change"_s] = figure(kinded, false, true);
    const std::optional<double> start = num(at(row, "bar_start_fraction")), height = num(at(row, "bar_height_fraction"));
    const std::optional<double> zero = num(at(chart, "zero_fraction"));
    // All three must be JSON numbers before the optionals are read; otherwise the row has no
    // changeBar. The fractions are mirrored, as each is subtracted from 1. With zero 0.6, start
    // 0.2 and height 0.4, zeroX is 0.4 and the bar covers 0.4 to 0.8, to the right of zero. With
    // start 0.6 and height 0.3 it covers 0.1 to 0.4, to the left.
    if (at(row, "bar_start_fraction").is_number() && at(row, "bar_height_fraction").is_number() &&
        at(chart, "zero_fraction").is_number())
      m[u"changeBar"_s] = QVariantMap{{u"key"_s, u"purchase-change-bar-"_s + key},
                                      {u"zeroX"_s, 1 - *zero},
                                      {u"left"_s, 1 - *start - *height},
                                      {u"width"_s, *height},
                                      {u"color"_s, colour(OnbTheme::base(OnbFamily::expense))},
                                      {u"lineColor"_s, colour(t.border)}};
  }
  // Bars compare the rows of a breakdown, so bills, comparisons and evidence pages get -1. A shown
  // bar needs only the upper cap, being 0 or more already.
  const bool showBar = !bill && !comparison && !evidenceMode && bar >= 0;
  m[u"bar"_s] = showBar ? std::min(bar, 1.0) : -1.0;
  m[u"barKey"_s] = u"purchase-bar-"_s + key;
  m[u"barColor"_s] = shade;
  m[u"trackColor"_s] = colour(t.dangerTint);
  return m;
}

namespace {
// The list counts as bills only in evidence mode and only if no row lacks a voucher; a single
// other row turns the whole list into cards. An empty evidence list counts as bills, which picks
// the bill wording for its empty line.
bool billListOf(const Json& rows, bool evidenceMode) {
  if (!evidenceMode) return false;
  for (const Json& r : rows)
    if (!at(r, "voucher_guid").is_string()) return false;
  return true;
}
}  // namespace

// The texts around the rows: title, count line, empty line and, for bills, the total of those
// shown. evidenceRows() makes the rows themselves and must be given the same evidenceMode, or the
// header and the rows could disagree on whether these are bills.
QVariantMap evidenceList(const Json& data, bool evidenceMode, bool landing, const QString& title) {
  Q_UNUSED(landing);
  const Json rows = purchaseMaps(at(data, "rows"));
  const bool billList = billListOf(rows, evidenceMode);
  // A hero measured in quantity makes the list speak of entries instead of bills.
  const bool entries = isText(at(at(data, "hero"), "kind"), "quantity");
  QVariantMap m{{u"billList"_s, billList}, {u"rowCount"_s, int(rows.size())}};
  const QString shown = plainText(at(data, "shown_count")), total = plainText(at(data, "row_count"));
  if (billList) {
    m[u"countLine"_s] = shown + u" of "_s + total + (entries ? u" entries"_s : u" bills"_s);
    m[u"empty"_s] = at(data, "empty_message").is_string() ? str(at(data, "empty_message")) : u"No matching purchase entries."_s;
    if (at(data, "shown_total").is_object())
      m[u"shownTotal"_s] = listTotal(u"Shown total"_s, shown + u" bills"_s, at(data, "shown_total"), false);
  } else {
    m[u"title"_s] = !title.isEmpty() ? title : at(data, "list_title").is_string() ? str(at(data, "list_title")) : u"Purchase evidence"_s;
    // A null row_count hides the line, so no "of" is shown without a total.
    m[u"countLine"_s] = at(data, "row_count").is_null() ? QString() : shown + u" of "_s + total;
    QString empty;
    // The first text that is not empty wins, in this order. The bill list above differs: it keeps
    // an empty_message that is an empty text.
    for (const char* k : {"empty_message", "state_message", "reason"})
      if (empty.isEmpty() && at(data, k).is_string()) empty = str(at(data, k));
    m[u"empty"_s] = empty.isEmpty() ? u"No matching purchase entries."_s : empty;
  }
  return m;
}

// Makes the rows from position from onwards, so that a page can append to what it has. Kind, list
// type and row count are still judged on the full list: with 80 rows and from 50, the result holds
// indexes 50 to 79, each worded and shaded as if all had been made at once. A from at or past the
// end gives an empty list.
QVariantList evidenceRows(const Json& data, bool canOpen, bool evidenceMode, bool landing, qsizetype from) {
  const Json rows = purchaseMaps(at(data, "rows"));
  const bool billList = billListOf(rows, evidenceMode);
  const bool entries = isText(at(at(data, "hero"), "kind"), "quantity");
  const QString defaultKind = at(at(data, "hero"), "kind").is_string() ? str(at(at(data, "hero"), "kind")) : u"money"_s;
  const Json& selection = at(data, "selection").is_object() ? at(data, "selection") : purchase_json::nullJson();
  const Json& chart = at(data, "chart").is_object() ? at(data, "chart") : purchase_json::nullJson();
  QVariantList out;
  for (size_t i = size_t(from); i < rows.size(); ++i) {
    const Json& row = rows[i];
    if (!billList) {
      QVariantMap m = evidenceRow(row, defaultKind, canOpen, evidenceMode, landing, int(i), int(rows.size()), selection, chart);
      m[u"index"_s] = int(i);
      out << m;
      continue;
    }
    const QString key = plainText(at(row, "key"));
    // Supplier, then secondary text, then label: the first that is not empty names the bill.
    QString name = plainText(at(row, "supplier_label"));
    if (name.isEmpty()) name = plainText(at(row, "secondary"));
    if (name.isEmpty()) name = plainText(at(row, "label"));
    QVariantMap m{{u"layout"_s, u"bill"_s}, {u"index"_s, int(i)}, {u"key"_s, key}, {u"rowKey"_s, u"purchase-row-"_s + key},
                  {u"tappable"_s, canOpen}, {u"name"_s, OnbLedgerName::displayCase(name)}, {u"billLine"_s, billName(row)},
                  {u"date"_s, OnbFmt::date(str(at(row, "booking_date")))}, {u"note"_s, plainText(at(row, "note"))}};
    // Quantities, and bills without a value key, go through figure(), which can show the dash and
    // a known part. The kind follows the list's hero and overrides the row's own. Money with a
    // value key takes its exact text directly, in the style that listTotal() also uses.
    if (entries || !row.contains("value")) {
      Json copy = row;
      copy["kind"] = entries ? "quantity" : "money";
      m[u"figure"_s] = figure(copy, false, true);
    } else {
      m[u"figure"_s] = QVariantMap{{u"missing"_s, false}, {u"main"_s, QbMoney::exactText(row.at("value"))}, {u"mainStyle"_s, u"exact17"_s}};
    }
    // In a bill list the supplier's GSTIN is shown only along with this warning, while the card
    // layout shows a recorded one on its own.
    m[u"gstin"_s] = at(row, "supplier_carries_company_gstin") == true
                        ? u"Recorded supplier GSTIN: "_s + plainText(at(row, "supplier_gstin")) + u" · Carries your GSTIN, check the master"_s
                        : QString();
    out << m;
  }
  return out;
}

// A total with a value is written exactly, in the same style as the bill rows; one without goes
// through figure() for the dash and any known part.
QVariantMap listTotal(const QString& label, const QString& detail, const Json& f, bool shaded) {
  QVariantMap m{{u"label"_s, label}, {u"detail"_s, detail}, {u"shaded"_s, shaded}};
  m[u"figure"_s] = hasValue(f) ? QVariantMap{{u"missing"_s, false}, {u"main"_s, QbMoney::exactText(f.at("value"))}, {u"mainStyle"_s, u"exact17"_s}}
                               : figure(f, false, true);
  return m;
}

// Stacks above a text scale of 1.5; at exactly 1.5 the product is 24 and the total stays on one
// line.
bool totalStacked(double textScale) { return 16 * textScale > 24; }

// Words both periods in one unit, chosen from the two values together, so that the sides can be
// compared by eye. Chosen apart, a large and a small amount could be shown in different units.
QVariantMap periodPair(const Json& current, const Json& comparison, const Json& selection) {
  std::vector<double> values;
  // A side without a number is left out of the choice of unit and is later drawn as a dash.
  for (const Json* f : {&current, &comparison})
    if (const auto n = num(at(*f, "value"))) values.push_back(*n);
  const OnbUnit unit = OnbFmt::unitFor(values);
  const auto dates = [&](const char* fromKey, const char* toKey) {
    if (!at(selection, fromKey).is_string() || !at(selection, toKey).is_string()) return QString();
    QString w = OnbFmt::window(str(at(selection, fromKey)), str(at(selection, toKey)));
    // Breaks the window before its second date: "A to B" becomes "A" above "to B". The 4 replaced
    // is the length of " to ", and a window without it stays on one line.
    const qsizetype to = w.indexOf(u" to "_s);
    if (to >= 0) w.replace(to, 4, u"\nto "_s);
    return w;
  };
  QVariantList sides;
  sides << QVariantMap{{u"title"_s, u"Main period"_s}, {u"dates"_s, dates("from_date", "to_date")},
                       {u"figure"_s, figure(current, false, false, false, unit)}};
  sides << QVariantMap{{u"title"_s, u"Compare with"_s}, {u"dates"_s, dates("compare_from_date", "compare_to_date")},
                       {u"figure"_s, figure(comparison, false, false, false, unit)}};
  return {{u"sides"_s, sides}, {u"unit"_s, int(unit)}};
}

// Side by side needs both a width of at least 260 and a text scale of at most 1.4.
bool pairStacked(double width, double textScale) { return !(width >= 260 && textScale <= 1.4); }
// The scale limit is lower than for the pair: at width 300 and scale 1.35 the amount line stacks
// while the pair stays side by side.
bool amountLineStacked(double width, double textScale) { return width < 260 || textScale > 1.3; }

// Flattens nested info into its texts in reading order, without recursion. Keys are dropped; an
// array holding "x", then an array of "y" and "z", gives x, y, z. The stack holds pointers into
// fieldInfo and copies nothing.
QStringList informationLines(const Json& fieldInfo) {
  QStringList out;
  std::vector<const Json*> stack{&fieldInfo};
  while (!stack.empty()) {
    const Json* v = stack.back();
    stack.pop_back();
    if (v->is_object() || v->is_array()) {
      std::vector<const Json*> children;
      for (const Json& c : *v) children.push_back(&c);
      // Pushed in reverse because the stack gives back the last one first; pushed forwards, each
      // level would come out back to front.
      for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(*it);
      continue;
    }
    const QString t = plainText(*v);
    if (!v->is_null() && !t.isEmpty()) out << t;
  }
  return out;
}

// Lists the voucher components and then the metrics. Each entry carries from and index, which
// together locate its source, since both lists count from 0.
QVariantList informationComponents(const Json& answer, bool includeCounts, bool canOpen) {
  QVariantList out;
  const auto add = [&](const Json& c, const QString& from, int index) {
    const QString key = at(c, "key").is_null() ? plainText(at(c, "label")) : plainText(at(c, "key"));
    const bool opens = canOpen && at(c, "drill").is_object();
    out << QVariantMap{{u"viewKey"_s, u"purchase-info-component-"_s + key}, {u"label"_s, plainText(at(c, "label"))},
                       {u"figure"_s, figure(c, false, true)}, {u"opens"_s, opens}, {u"from"_s, from}, {u"index"_s, index},
                       {u"labelColor"_s, colour(opens ? purchaseTheme().accent : OnbText::reportSupport(AppBrightness::instance().dark()))}};
  };
  const Json components = purchaseMaps(at(answer, "voucher_components"));
  for (size_t i = 0; i < components.size(); ++i) add(components[i], u"voucher_components"_s, int(i));
  const Json metrics = purchaseMaps(at(answer, "metrics"));
  // Without includeCounts only money metrics are listed, but index still counts the skipped ones:
  // with a count first and money second, the money entry has index 1.
  for (size_t i = 0; i < metrics.size(); ++i)
    if (includeCounts || isText(at(metrics[i], "kind"), "money")) add(metrics[i], u"metrics"_s, int(i));
  return out;
}

// Takes the month, or the label when the month is null; a text that is not six digits is shown as
// it stands.
QString monthLabel(const Json& row) {
  const QString t = plainText(at(row, "month").is_null() ? at(row, "label") : at(row, "month"));
  return sixDigits(t) ? OnbFmt::month(t) : t;
}

// The chart's rows take precedence as soon as the key is there, even if they turn out empty; the
// trend's own rows serve only when the chart has none to name.
Json trendRows(const Json& trend) {
  const Json& chart = at(trend, "chart");
  if (chart.is_object() && chart.contains("rows")) return purchaseMaps(chart.at("rows"));
  return purchaseMaps(at(trend, "rows"));
}

// Splits the months into unbroken stretches that have a number, so that no line is drawn across a
// gap. Values 5, null, 7, 8 give the runs [0] and [2, 3], with 1 in unvalued. A month of 0 has a
// value and does not break a run.
TrendRuns trendRuns(const Json& rows) {
  TrendRuns out;
  std::vector<int> run;
  for (size_t i = 0; i < rows.size(); ++i) {
    if (num(at(rows[i], "value"))) {
      run.push_back(int(i));
      continue;
    }
    out.unvalued.push_back(int(i));
    if (!run.empty()) out.runs.push_back(std::move(run));
    // Also needed after the move above, which leaves the vector's contents unspecified.
    run.clear();
  }
  if (!run.empty()) out.runs.push_back(std::move(run));
  return out;
}

// Makes one chart for each run, a note for each month without an amount, and the details of the
// selected month. Two positions are kept: "selected" counts within its run and is -1 in the other
// charts, while "row" counts over all rows. With the runs [0] and [2, 3], selecting row 3 gives
// selected 1 in the second chart.
QVariantMap trend(const Json& t, const std::optional<QString>& selectedKey) {
  const Json rows = trendRows(t);
  const TrendRuns runs = trendRuns(rows);
  QVariantMap m{{u"noRows"_s, rows.empty()}, {u"emptyNote"_s, u"No recorded months in this selection."_s}};
  QVariantList charts;
  int selectedRow = -1;
  for (const std::vector<int>& run : runs.runs) {
    QVariantList points;
    int selected = -1;
    for (size_t p = 0; p < run.size(); ++p) {
      const Json& r = rows[size_t(run[p])];
      if (selectedKey && plainText(at(r, "key")) == *selectedKey) {
        selected = int(p);
        selectedRow = run[p];
      }
      // Reading the number without a test is sound here, because trendRuns() puts only rows with a
      // number into a run.
      points << QVariantMap{{u"key"_s, plainText(at(r, "key"))}, {u"label"_s, monthLabel(r)},
                            {u"value"_s, *num(at(r, "value"))}, {u"partial"_s, at(r, "is_partial") == true},
                            {u"row"_s, run[p]}};
    }
    charts << QVariantMap{{u"points"_s, points}, {u"selected"_s, selected}};
  }
  m[u"charts"_s] = charts;
  QStringList notes;
  for (int i : runs.unvalued) notes << monthLabel(rows[size_t(i)]) + u" · amount unavailable"_s;
  m[u"notes"_s] = notes;
  // A key that matches nothing, or a month without an amount, leaves "selected" out of the map.
  if (selectedRow >= 0) {
    const Json& r = rows[size_t(selectedRow)];
    // A copy with the kind forced to money, so the figure is worded as an amount whatever the row
    // says.
    Json money = r;
    money["kind"] = "money";
    m[u"selected"_s] = QVariantMap{
        {u"row"_s, selectedRow},
        {u"label"_s, monthLabel(r) + (at(r, "is_partial") == true ? u" · partial"_s : QString())},
        {u"figure"_s, figure(money, false, true)},
        {u"window"_s, at(r, "from_date").is_string() && at(r, "to_date").is_string()
                          ? OnbFmt::window(str(at(r, "from_date")), str(at(r, "to_date")))
                          : QString()},
        {u"canOpen"_s, at(r, "drill").is_object()},
        {u"pill"_s, monthLabel(r) + u"  "_s + QbMoney::compact(num(at(r, "value")))}};
  }
  return m;
}

// The sign is written by hand in front of the absolute value, so -1200 reads as "-" and then the
// compact form of 1200. Without a number the amount is a dash and the exact text is empty.
BreakupLine breakupLine(const Json& r) {
  const std::optional<double> n = num(at(r, "value"));
  return {u"purchase-row-"_s + plainText(at(r, "key")), OnbLedgerName::displayCase(plainText(at(r, "label"))),
          n ? (*n < 0 ? u"-"_s : QString()) + OnbFmt::compact(std::abs(*n)) : u"—"_s,
          n ? OnbFmt::moneyText(at(r, "value"), true) : QString(), at(r, "drill").is_object()};
}

QVariantMap breakup(const Json& answer, bool expanded, bool showAll, bool hasFooter) {
  // Read in place: the overview holds up to 500 ledgers and shows three.
  const Json& list = at(answer, "rows");
  // Static so that rows can be bound as a reference in either case; a temporary array in its place
  // would make the conditional copy the whole list.
  static const Json kNoRows = Json::array();
  const Json& rows = list.is_array() ? list : kNoRows;
  const size_t visible = expanded || showAll ? rows.size() : std::min<size_t>(rows.size(), 3);
  QVariantList lines;
  for (size_t i = 0; i < visible; ++i) {
    const BreakupLine l = breakupLine(rows[i]);
    lines << QVariantMap{{u"index"_s, int(i)}, {u"key"_s, l.key},     {u"label"_s, l.label},
                         {u"amount"_s, l.amount}, {u"exact"_s, l.exact}, {u"tappable"_s, l.tappable}};
  }
  QVariantMap m{{u"lines"_s, lines}};
  m[u"empty"_s] = rows.empty() ? (at(answer, "empty_message").is_string() ? str(at(answer, "empty_message"))
                                                                          : u"No matching Purchase ledgers."_s)
                               : QString();
  // Three rows or fewer need no toggle, and showAll removes it because nothing is hidden then.
  const bool toggles = rows.size() > 3 && !showAll;
  // The number in "View all" is the reply's row_count, not the count of rows held here.
  m[u"toggle"_s] = !toggles  ? QString()
                   : expanded ? u"Show fewer ledgers"_s
                              : u"View all "_s + plainText(at(answer, "row_count")) + u" Purchase ledgers"_s;
  // The footer waits until the list is open: with 5 rows it is absent while the toggle says "View
  // all" and appears once expanded, while with 3 rows it is there at once.
  m[u"footer"_s] = hasFooter && !(toggles && !expanded);
  return m;
}

// The coverage caveat comes before the unresolved reason; a null one is skipped.
QStringList caveats(const Json& answer) {
  QStringList out;
  if (!at(answer, "coverage_caveat").is_null()) out << plainText(at(answer, "coverage_caveat"));
  if (!at(at(answer, "unresolved"), "reason").is_null()) out << plainText(at(at(answer, "unresolved"), "reason"));
  return out;
}

// Has two shapes. Evidence mode returns early with a heading in capitals, an exact figure, counts
// and caveats. Otherwise the map holds the large figure with its period, warnings and notes, then
// the metrics, split into a current and comparison pair and the others.
QVariantMap hero(const Json& answer, const QString& title, bool evidenceMode, bool showMetrics, bool landing) {
  const Json& h = at(answer, "hero");
  const Json metrics = purchaseMaps(at(answer, "metrics"));
  QVariantMap m{{u"evidenceMode"_s, evidenceMode}, {u"heroOpens"_s, at(h, "drill").is_object()}};
  if (evidenceMode) {
    m[u"heading"_s] = (title.isEmpty() ? u"Purchase bills"_s : title).toUpper();
    m[u"figure"_s] = figure(h, false, true);
    m[u"basis"_s] = plainText(at(answer, "basis"));
    QStringList counts;
    for (const Json& metric : metrics)
      if (isText(at(metric, "kind"), "count"))
        counts << plainText(at(metric, "label")) + u": "_s + QbQty::format(num(at(metric, "value")));
    m[u"counts"_s] = counts;
    m[u"caveats"_s] = caveats(answer);
    // Overrides the value set at the top: in evidence mode the hero does not open, even when it
    // has a drill.
    m[u"heroOpens"_s] = false;
    return m;
  }
  // The caller's title comes first, then the answer's title, then the wording of the question.
  QString heading = title;
  if (heading.isEmpty()) heading = plainText(at(answer, "title"));
  if (heading.isEmpty()) heading = plainText(at(at(answer, "question"), "wording"));
  m[u"heading"_s] = heading;
  // Without an effective period the key is left out of the map.
  if (const Json period = PurchaseAccountingEvidence::effectiveDrillPeriod(answer); !period.empty())
    m[u"period"_s] = OnbFmt::window(str(period["from_date"]), str(period["to_date"]));
  m[u"heroLabel"_s] = plainText(at(h, "label"));
  m[u"heroLabelColor"_s] = colour(at(h, "drill").is_object() ? purchaseTheme().accent : purchaseTheme().muted);
  m[u"figure"_s] = figure(h, true, false, landing);
  QStringList warnings;
  if (const Json& w = at(answer, "supplier_master_warnings"); w.is_array())
    for (const Json& e : w) {
      warnings << plainText(at(e, "label")) + u": "_s + plainText(at(e, "master_check"));
      warnings << u"Recorded supplier GSTIN: "_s + plainText(at(e, "supplier_gstin"));
    }
  m[u"warnings"_s] = warnings;
  const QString basis = at(answer, "basis").is_string() ? str(at(answer, "basis")) : plainText(at(answer, "basis_line"));
  m[u"basis"_s] = basis;
  const QString note = plainText(at(h, "note"));
  // The note is dropped when it only repeats the basis, which has a line of its own.
  m[u"note"_s] = !at(h, "note").is_null() && !note.isEmpty() && note != plainText(at(answer, "basis")) ? note : QString();
  m[u"unresolvedNote"_s] = plainText(at(at(answer, "unresolved"), "reason"));
  // Only money metrics can form the pair; a quantity with the role "current" is listed among the
  // others.
  const auto pairRole = [](const Json& metric) {
    return isText(at(metric, "kind"), "money") &&
           (isText(at(metric, "role"), "current") || isText(at(metric, "role"), "comparison"));
  };
  bool anyPair = false, anyOther = false;
  // Each metric sets one of the two flags, chosen by the conditional on the left of the
  // assignment.
  for (const Json& metric : metrics) (pairRole(metric) ? anyPair : anyOther) = true;
  if (showMetrics && anyPair) {
    // The first metric of a role is used. A missing role gives an empty object, so that side is
    // drawn as a dash and the other is still shown.
    const auto first = [&](const char* role) {
      for (const Json& metric : metrics)
        if (isText(at(metric, "role"), role)) return metric;
      return Json(Json::object());
    };
    m[u"pair"_s] = periodPair(first("current"), first("comparison"), at(answer, "selection"));
  }
  QVariantList others;
  if (showMetrics && anyOther)
    for (size_t i = 0; i < metrics.size(); ++i) {
      const Json& metric = metrics[i];
      // Paired metrics are skipped without renumbering, so "index" remains the position in the
      // whole metrics list.
      if (pairRole(metric)) continue;
      const bool opens = at(metric, "drill").is_object();
      others << QVariantMap{{u"index"_s, int(i)}, {u"label"_s, plainText(at(metric, "label"))}, {u"opens"_s, opens},
                            {u"labelColor"_s, colour(opens ? purchaseTheme().accent : purchaseTheme().muted)},
                            {u"figure"_s, figure(metric, false, isText(at(metric, "role"), "component"))},
                            {u"note"_s, plainText(at(metric, "note"))}};
    }
  m[u"metrics"_s] = others;
  return m;
}

// The overview's head: the hero figure, whether the trend is shown or replaced by a note, and the
// caveats.
QVariantMap summary(const Json& answer, bool showTrend, bool dashboard, const QString& title) {
  const Json& h = at(answer, "hero");
  QVariantMap m{{u"heading"_s, title}, {u"heroOpens"_s, at(h, "drill").is_object()}, {u"basis"_s, plainText(at(answer, "basis"))}};
  // The dashboard takes the exact amount in the smaller style. Off the dashboard this branch is
  // reached only without a number, and then gives the dash in hero style; a number there is shown
  // compact with the exact amount under it.
  if (dashboard || !num(at(h, "value"))) {
    m[u"figure"_s] = figure(h, !dashboard, dashboard);
  } else {
    m[u"figure"_s] = QVariantMap{{u"missing"_s, false}, {u"main"_s, QbMoney::compact(num(at(h, "value")))},
                                 {u"mainStyle"_s, u"hero"_s}, {u"exact"_s, QbMoney::exactText(at(h, "value"))},
                                 {u"exactKey"_s, u"purchase-hero-exact"_s}};
  }
  const Json& t = at(answer, "trend");
  // A trend object with keys but no months is not empty here; trend() covers that case with
  // noRows.
  const bool emptyTrend = !t.is_object() || t.empty();
  // With showTrend false neither the note nor the chart is asked for.
  m[u"trendNote"_s] = showTrend && emptyTrend ? u"Monthly purchases are unavailable."_s : QString();
  m[u"showTrend"_s] = showTrend && !emptyTrend;
  m[u"caveats"_s] = caveats(answer);
  return m;
}

// Gives real colours where the row maps carry colour names as text. They are taken for the
// brightness at the time of the call, so a palette kept by the caller does not follow a later
// change.
PurchasePalette colours() {
  const OnbTheme& t = purchaseTheme();
  return {.page = paletteColour(t.page), .card = paletteColour(t.card), .border = paletteColour(t.border), .ink = paletteColour(t.ink),
          .muted = paletteColour(t.muted), .accent = paletteColour(t.accent), .track = paletteColour(t.track), .danger = paletteColour(t.dangerInk),
          .expense = paletteColour(OnbTheme::base(OnbFamily::expense)),
          .support = paletteColour(OnbText::reportSupport(AppBrightness::instance().dark()))};
}

}  // namespace purchase_views
