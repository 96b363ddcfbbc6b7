/*
 * Turns a stock snapshot into the texts and row lists of the head, stock, rates, godown and
 * production cards and of the bill sheet. The public functions read the snapshot afresh and return
 * a finished value. No state is kept, so the open godown, the list lengths and the busy flag come
 * in as arguments. Quantities and money are held as decimals and mostly formatted from their own
 * text, and a missing one shows as a dash. The rate lines and the bill sheet are a pair: a line
 * names a block, and the sheet reads the bills of that same block.
 */
#include "final/stock_snapshot/stock_snapshot_cards.h"

#include "core/reply_check.h"
#include "final/stock_snapshot/stock_snapshot_kit.h"
#include "final/stock_snapshot/stock_snapshot_readers.h"
#include "kits/qb/qb_widgets.h"
#include "kits/report/onb_fmt.h"

#include <nlohmann/json.hpp>

namespace stock_cards {
namespace {

QString u(const char* s) { return QString::fromUtf8(s); }
const QString kDash = QStringLiteral("—");

// Each step goes through snapshotMap, so calls can be nested to walk down, as for the period
// inside rates.
Json part(const Json& m, const char* key) { return snapshotMap(json::member(m, key)); }
bool isText(const Json& m, const char* key) { return json::member(m, key).is_string(); }
QString dateOf(const Json& m, const char* key) {
  const Json& v = json::member(m, key);
  return OnbFmt::date(v.is_string() ? std::optional<QString>(json::text(v)) : std::nullopt);
}
std::optional<QString> ymdOf(const Json& m, const char* key) {
  const Json& v = json::member(m, key);
  return v.is_string() ? std::optional<QString>(json::text(v)) : std::nullopt;
}
// Drops a fraction and reads a missing number as 0, so it suits counts only. The production card
// takes that 0 to mean no entries.
int whole(const Json& m, const char* key) {
  const std::optional<LedgerMovementDecimal> n = snapshotNumber(m, key);
  return n ? int(n->toDouble()) : 0;
}
// The first text among keys, else empty.
QString firstText(const Json& m, std::initializer_list<const char*> keys) {
  // The first key that holds text ends the search even if the text is empty, so callers that need
  // something to show test the result for empty.
  for (const char* k : keys)
    if (isText(m, k)) return json::textAt(m, k);
  return QString();
}

}  // namespace

// Picks the blocks to show for a page opened on one section. No section means the full page, and
// an unknown name gives no blocks. The kind matters only for production_rate: finished goods find
// production in the rates card itself, while other kinds get a note block in addition.
QStringList blocks(const std::optional<QString>& section, const QString& kind) {
  if (!section) return {u("stock"), u("rates"), u("godowns"), u("movement")};
  const QString& s = *section;
  if (s == u"stock" || s == u"last_rates" || s == u"average_rates") return {u("stock"), u("rates")};
  if (s == u"production_rate") {
    if (kind == u"Finished goods") return {u("stock"), u("rates")};
    return {u("stock"), u("rates"), u("productionRateNote")};
  }
  if (s == u"locations") return {u("godowns")};
  if (s == u"movement") return {u("movement")};
  if (s == u"materials" || s == u"usage") return {u("production")};
  return {};
}

QString footer(const Json& snapshot) {
  const Json c = part(snapshot, "context");
  QString out = u("Based on synced books. Stock quantities use ") + stock_kit::unit(snapshot) + u("; no quantity conversion.");
  // Without a sync date the time is left out as well, so the footer never shows half a sentence.
  if (isText(c, "synced_date_ist"))
    out += u(" Synced ") + dateOf(c, "synced_date_ist") + u(", ") + json::textAt(c, "synced_time_ist") + u(" IST.");
  return out;
}

QVariantMap headCard(const Json& snapshot, const QString& asOnShown) {
  const Json c = part(snapshot, "context");
  // An empty date is passed on as none, not as an empty text to be parsed.
  const QString day = OnbFmt::date(asOnShown.isEmpty() ? std::nullopt : std::optional<QString>(asOnShown));
  return {{u("companyName"), json::textAt(c, "company_name")},
          {u("itemName"), json::textAt(c, "item_name")},
          {u("kind"), stock_kit::kind(snapshot)},
          {u("roleNote"), json::textAt(part(snapshot, "presentation"), "role_note")},
          {u("date"), day},
          {u("dateLabel"), u("As on ") + day + u(". Change date")}};
}

// Works on the decimal's own text, so no digit is lost through a double. The last three digits
// form one group and those before them go in twos. For 1234567.500 the groups are 567, then 34,
// then 12, and with the trailing zeros cut the result is 12,34,567.5.
QString quantityText(const std::optional<LedgerMovementDecimal>& q) {
  if (!q) return kDash;
  QString t = q->toString();
  // The sign comes off before grouping, as it would count as a digit: -123 is four characters long
  // and would come out as -,123.
  const bool negative = t.startsWith(u'-');
  if (negative) t.remove(0, 1);
  QString intPart = t, frac;
  if (const qsizetype dot = t.indexOf(u'.'); dot >= 0) {
    intPart = t.left(dot);
    frac = t.mid(dot + 1);
    while (frac.endsWith(u'0')) frac.chop(1);
  }
  QString grouped;
  if (intPart.size() <= 3) {
    grouped = intPart;
  } else {
    grouped = intPart.right(3);
    QString rest = intPart.left(intPart.size() - 3);
    // More than three digits are present here and the loop stops with one or two left, so the last
    // prepend has a digit in front of its comma.
    while (rest.size() > 2) {
      grouped.prepend(rest.right(2) + u(","));
      rest.chop(2);
    }
    grouped.prepend(rest + u(","));
  }
  QString out = grouped + (frac.isEmpty() ? QString() : u(".") + frac);
  // A value that comes down to 0 loses its sign, so a text such as -0.00 reads 0.
  if (negative && out != u"0") out.prepend(u'-');
  return out;
}

QString quantityWithUnit(const std::optional<LedgerMovementDecimal>& q, const QString& unit) {
  const QString n = quantityText(q);
  // A dash is not followed by a unit, and a blank unit leaves the number without a trailing space.
  if (!q || unit.trimmed().isEmpty()) return n;
  return n + u(" ") + unit.trimmed();
}

QString moneyText(const std::optional<LedgerMovementDecimal>& m) {
  if (!m) return kDash;
  return QbMoney::exactText(m->toString());
}

QString rate(const std::optional<LedgerMovementDecimal>& value, const QString& unit) {
  if (!value) return kDash;
  // Unlike a quantity, a rate says so when its unit is blank, because an amount with nothing after
  // the slash could not be read as a rate.
  const QString shown = unit.trimmed().isEmpty() ? u("unit not recorded") : unit.trimmed();
  return moneyText(value) + u(" /") + shown;
}

// Turns the reason code into a sentence by its prefix. Without a reason text the result is empty,
// which rateLineOf takes as nothing to report. The purchase flag only picks the wording for codes
// that start with no_, and a text with neither prefix gives the checking sentence.
QString unavailable(const Json& rateMap, bool purchase) {
  const Json& reason = json::member(rateMap, "missing_reason");
  if (!reason.is_string()) return QString();
  const QString r = json::text(reason);
  if (r.startsWith(u"no_")) return purchase ? u("No purchase recorded in this selection.") : u("No sale recorded in this selection.");
  if (r.startsWith(u"multiple_")) return u("More than one latest bill. Open the bills.");
  return u("The recorded quantity or unit needs checking.");
}

bool buying(const Json& snapshot) {
  const Json show = json::member(part(snapshot, "presentation"), "show_buy_rates");
  // An explicit flag in the snapshot wins, false included. Only without one does the kind decide,
  // and then finished goods alone go without the buying rates.
  if (show.is_boolean()) return show.get<bool>();
  return stock_kit::kind(snapshot) != u"Finished goods";
}

StockCardTexts stockCard(const Json& snapshot) {
  const Json closing = part(part(snapshot, "locations"), "closing");
  const Json period = part(part(snapshot, "rates"), "period");
  const QString unit = stock_kit::unit(snapshot);
  StockCardTexts out;
  if (isText(period, "books_end_ymd")) out.booksThrough = u("Books through ") + dateOf(period, "books_end_ymd");
  out.quantity = quantityText(snapshotNumber(closing, "quantity"));
  out.unit = unit;
  const std::optional<LedgerMovementDecimal> value = snapshotNumber(closing, "value");
  // The compact figure is formed from a double, while valueExact below comes from the decimal's
  // text; use the latter where each digit counts.
  out.value = value ? QbMoney::compact(value->toDouble()) : kDash;
  out.valueExact = moneyText(value);
  out.averageCost = rate(snapshotNumber(closing, "rate"), unit);
  if (isText(closing, "value_note")) out.notes << json::textAt(closing, "value_note");
  const Json warnings = json::member(part(snapshot, "presentation"), "warnings");
  // A warning that is not text is skipped, and a warnings value that is not a list adds nothing.
  // The value note, if there is one, stays ahead of them.
  if (warnings.is_array())
    for (const Json& w : warnings)
      if (w.is_string()) out.notes << json::text(w);
  return out;
}

// Finds the largest size up to 20 at which a text fits into inner, given a function that measures
// its width at a size and grows with it. If 20 does not fit, 16 halvings narrow the range from 1
// to 20 down to about 0.0003. With a width of ten times the size and inner 151, the first middle,
// 10.5, gives 105, which is within 150, so low rises to it and the search closes in on 15 from
// below.
double heroSize(const std::function<double(double)>& widerAt, double inner) {
  if (widerAt(20) <= inner) return 20;
  double low = 1, high = 20;
  for (int step = 0; step < 16; ++step) {
    const double mid = (low + high) / 2;
    // The search keeps a margin of 1, and low moves only to a size that passed, which is why low
    // and not high is returned. If no size passes, 1 comes back without having been measured.
    if (widerAt(mid) <= inner - 1)
      low = mid;
    else
      high = mid;
  }
  return low;
}

namespace {

// One rate line of a block of `rates`.
QVariantMap rateLineOf(const Json& snapshot, const QString& label, const char* key, const QString& basisGiven, bool last, bool purchase) {
  const Json rates = part(snapshot, "rates");
  const Json block = part(rates, key);
  // A last rate sits in the block's hero map, an average in the block itself.
  const Json r = last ? part(block, "hero") : block;
  const QString missing = unavailable(r, purchase);
  // The basis follows an order: the reason a rate is missing, then the caller's text, then the
  // bill date for a last rate or the period label for an average. The reason has to come first, or
  // the line would name a date or period without saying why the rate is missing.
  QString basis = missing;
  if (basis.isEmpty()) basis = basisGiven;
  if (basis.isEmpty()) basis = last ? dateOf(r, "date") : json::textAt(part(rates, "period"), "label");
  const Json unit = json::member(r, "unit");
  // billSheet chooses its rows by the same rule, latest_bills before rows for a last rate and
  // bills for an average. Change both together, so that a tappable line and the sheet it opens
  // stay in step.
  const Json bills = last ? (json::member(block, "latest_bills").is_array() ? json::member(block, "latest_bills") : json::member(block, "rows"))
                          : json::member(block, "bills");
  const bool tappable = bills.is_array() && !bills.empty();
  return {{u("key"), u(key)},
          {u("label"), label},
          {u("value"), rate(snapshotNumber(r, "value"), unit.is_string() ? json::text(unit) : QString())},
          {u("basis"), basis},
          {u("last"), last},
          {u("tappable"), tappable}};
}

}  // namespace

QVariantMap ratesCard(const Json& snapshot, bool averages) {
  const Json rates = part(snapshot, "rates");
  const Json period = part(rates, "period");
  QVariantMap out{{u("title"), u("Rates")}, {u("buying"), buying(snapshot)}, {u("averages"), averages}};
  QVariantList lines;
  // Without buying rates the list stays empty, and the period key is set only when averages are
  // shown. The finished block further down depends on neither and follows the kind alone.
  if (buying(snapshot)) {
    if (!averages) {
      lines << rateLineOf(snapshot, u("Last purchase rate"), "last_purchase", {}, true, true)
            << rateLineOf(snapshot, u("Last sale rate"), "last_sale", {}, true, false);
    } else {
      // A range needs both ends. With one missing the button shows a dash and the dates note is
      // left out, though the coverage note can still appear.
      const bool dated = isText(period, "from_date") && isText(period, "to_date");
      QStringList notes;
      if (dated) notes << u("Bills from ") + dateOf(period, "from_date") + u(" to ") + dateOf(period, "to_date");
      if (json::textIs(json::member(period, "state"), u("partial_book_coverage"))) notes << u("The books do not cover this entire period.");
      out[u("period")] = QVariantMap{
          {u("button"), dated ? OnbFmt::window(ymdOf(period, "from_date"), ymdOf(period, "to_date")) + u(" · Change") : kDash},
          {u("dated"), dated},
          {u("notes"), notes}};
      lines << rateLineOf(snapshot, u("Avg purchase rate"), "average_purchase", {}, false, true)
            << rateLineOf(snapshot, u("Avg sale rate"), "average_sale", {}, false, false);
    }
  }
  out[u("lines")] = lines;
  if (stock_kit::kind(snapshot) == u"Finished goods") {
    const Json recent = part(rates, "recent_sale_average");
    const Json production = part(snapshot, "recent_production");
    // The caption is passed in as the basis, so it shows unless the rate has a missing reason of
    // its own.
    QVariantList fl{rateLineOf(snapshot, u("Avg. sale rate"), "recent_sale_average", u("Last 30 days"), false, false)};
    // The production rate joins only when its state is available. It is given per the snapshot's
    // unit, whereas the sale line above uses the unit stored with its rate.
    if (json::textIs(json::member(production, "state"), u("available")))
      fl << QVariantMap{{u("key"), u("recent_production")},
                        {u("label"), u("Recorded production rate")},
                        {u("value"), rate(snapshotNumber(production, "value"), stock_kit::unit(snapshot))},
                        {u("basis"), QString()},
                        {u("last"), false},
                        {u("tappable"), false}};
    out[u("finished")] = QVariantMap{
        {u("title"), u("Last 30 days")},
        {u("range"), dateOf(recent, "from_date") + u(" to ") + dateOf(recent, "to_date")},
        {u("lines"), fl},
        {u("note"), isText(production, "information") ? json::textAt(production, "information")
                                                       : u("Production cost is not established from the recorded entries.")}};
  }
  out[u("info")] = json::textAt(rates, "info");
  return out;
}

// Lists the bills behind one rate line. The last flag must be the one that line carried, because
// it decides which list is read, whether a period note appears and which amount field is accepted.
QVariantMap billSheet(const Json& snapshot, const QString& blockKey, bool last) {
  const Json rates = part(snapshot, "rates");
  // The UTF-8 bytes live until the end of this statement, which is long enough because part
  // returns its result by value. The pointer must not be kept.
  const Json block = part(rates, blockKey.toUtf8().constData());
  // Built once, on the first call. A key outside this map still gives a sheet, titled with the key
  // itself.
  static const std::map<QString, QString> labels{{u("last_purchase"), u("Last purchase rate")},
                                                 {u("last_sale"), u("Last sale rate")},
                                                 {u("average_purchase"), u("Avg purchase rate")},
                                                 {u("average_sale"), u("Avg sale rate")},
                                                 {u("recent_sale_average"), u("Avg. sale rate")}};
  const auto label = labels.find(blockKey);
  QVariantMap out{{u("title"), label == labels.end() ? blockKey : label->second}};
  QStringList notes;
  if (!last) {
    // A block with both dates of its own, as the recent sale average can have, is described by
    // them; otherwise the period shared by the rates is used.
    const Json p = isText(block, "from_date") && isText(block, "to_date") ? block : part(rates, "period");
    notes << json::textAt(p, "label") + u(" · ") + dateOf(p, "from_date") + u(" to ") + dateOf(p, "to_date");
  }
  if (isText(block, "info")) notes << json::textAt(block, "info");
  const Json rows = snapshotRows(last ? (json::member(block, "latest_bills").is_array() ? json::member(block, "latest_bills")
                                                                                        : json::member(block, "rows"))
                                      : json::member(block, "bills"));
  if (rows.empty()) notes << u("No recorded bills in this selection.");
  out[u("notes")] = notes;
  QVariantList list;
  int i = 0;
  for (const Json& b : rows) {
    QStringList units;
    // One bill can hold several units, each with its own quantity and rate, so they stay separate
    // lines and are not added up.
    for (const Json& e : snapshotRows(json::member(b, "units"))) {
      const QString unit = json::textAt(e, "unit");
      const std::optional<LedgerMovementDecimal> r = snapshotNumber(e, "rate");
      units << quantityWithUnit(snapshotNumber(e, "quantity"), unit) + u(" · ") + (r ? moneyText(r) + u(" /") + unit : kDash);
    }
    std::optional<LedgerMovementDecimal> amount = snapshotNumber(b, "item_amount");
    // The value field is read only for the bills of an average. A last-rate bill without
    // item_amount keeps none and shows a dash.
    if (!amount && !last) amount = snapshotNumber(b, "value");
    const QString number = firstText(b, {"voucher_number", "number"});
    const Json dateValue = isText(b, "voucher_date") ? json::member(b, "voucher_date") : json::member(b, "date");
    list << QVariantMap{{u("key"), u("stock-bill-%1").arg(i++)},
                        {u("title"), number.isEmpty() ? u("Recorded bill") : number},
                        {u("subtitle"), stock_kit::date(dateValue) + u("\n") + firstText(b, {"party_name", "party", "supplier_name", "customer"})},
                        {u("units"), units},
                        {u("amount"), moneyText(amount)},
                        {u("voucherGuid"), json::textAt(b, "voucher_guid")}};
  }
  out[u("rows")] = list;
  return out;
}

QVariantMap periodChoice(const Json& snapshot) {
  const Json period = part(part(snapshot, "rates"), "period");
  // With one of the two dates missing there is no range to start from, so an empty map comes back.
  if (!isText(period, "from_date") || !isText(period, "to_date")) return {};
  return {{u("from"), json::textAt(period, "from_date")},
          {u("to"), json::textAt(period, "to_date")},
          {u("latest"), json::textAt(part(snapshot, "context"), "as_on_date")}};
}

// The open godown is given by its guid, empty for none. While busy is set, the load button is
// disabled and the batch rows give way to the loading state.
QVariantMap godownsCard(const Json& snapshot, const QString& openGodown, bool busy) {
  const Json locations = part(snapshot, "locations");
  const Json godowns = part(locations, "godowns");
  const QString unit = stock_kit::unit(snapshot);
  // A missing total leaves the right-hand text empty, so it is not mistaken for a count of zero.
  const std::optional<LedgerMovementDecimal> total = snapshotNumber(godowns, "total_rows");
  QVariantMap out{{u("title"), u("Godowns & batches")},
                  {u("right"), total ? quantityText(total) + (total->toDouble() == 1 ? u(" godown") : u(" godowns")) : QString()}};
  QVariantList rows;
  int i = 0;
  for (const Json& g : snapshotRows(json::member(godowns, "rows"))) {
    QString name = firstText(g, {"current_godown_label", "legacy_godown", "name"});
    if (name.isEmpty()) name = u("Godown not recorded");
    // Only an explicit false marks the cost as unavailable. A missing flag lets the rounded value
    // through, or a dash if there is none.
    const bool available = !(json::member(g, "value_available") == Json(false));
    QString detail = quantityWithUnit(snapshotNumber(g, "quantity"), unit) + u(" · ") +
                     (available ? moneyText(snapshotNumber(g, "rounded_value")) : u("Cost needs checking"));
    QString known;
    // The part of the cost that is known gets a text of its own, so it is not taken for the
    // godown's full value.
    if (!available && json::member(g, "has_available_cost") == Json(true)) known = u("Available: ") + moneyText(snapshotNumber(g, "known_value"));
    const QString guid = json::textAt(g, "godown_guid");
    // Batches are matched to their godown by guid further down, so a row without one can be
    // neither open nor tapped.
    rows << QVariantMap{{u("key"), u("stock-snapshot-godown-%1").arg(i++)},
                        {u("guid"), guid},
                        {u("name"), name},
                        {u("detail"), detail},
                        {u("known"), known},
                        {u("open"), isText(g, "godown_guid") && guid == openGodown && !openGodown.isEmpty()},
                        {u("tappable"), isText(g, "godown_guid")}};
  }
  out[u("rows")] = rows;
  QStringList notes;
  if (rows.isEmpty()) notes << u("No godown balance is available.");
  if (const Json& rec = json::member(godowns, "reconciliation_rows"); rec.is_array() && !rec.empty())
    notes << u("The item value includes a valuation adjustment whose godown is not established.");
  out[u("notes")] = notes;
  // Paging asks only for whole sizes and offsets: a size below 1 or a fraction hides the button.
  const Json& size = json::member(godowns, "page_size");
  const bool sizeWhole = size.is_number_integer() && size.get<std::int64_t>() >= 1;
  // More godowns come by asking for a larger page, not by an offset: a page of 3 asks for 6 next.
  // When the size is not usable, 0 is given and the button is hidden.
  out[u("loadMore")] = QVariantMap{{u("shown"), json::member(godowns, "has_more") == Json(true) && sizeWhole},
                                   {u("enabled"), !busy},
                                   {u("size"), sizeWhole ? qint64(size.get<std::int64_t>() + 3) : qint64(0)}};

  QVariantMap panel{{u("shown"), !openGodown.isEmpty()}};
  const Json batches = part(locations, "batches");
  // The batches in the snapshot may belong to another godown than the open one, so they count only
  // if the guids agree and no request is running. Otherwise an open panel reports loading and
  // shows no rows.
  const bool mine = !openGodown.isEmpty() && json::textAt(batches, "godown_guid") == openGodown && !busy;
  panel[u("loading")] = !openGodown.isEmpty() && !mine;
  QVariantList batchRows;
  if (mine) {
    int b = 0;
    for (const Json& r : snapshotRows(json::member(batches, "rows"))) {
      QString note;
      // A missing or null flag counts as not available too; only an explicit true leaves the note
      // empty.
      if (!(json::member(r, "quantity_available") == Json(true)))
        note = isText(r, "quantity_note") ? json::textAt(r, "quantity_note") : u("Quantity is not available.");
      batchRows << QVariantMap{{u("key"), u("stock-snapshot-batch-%1").arg(b++)},
                               {u("name"), json::textAt(r, "batch")},
                               {u("quantity"), quantityWithUnit(snapshotNumber(r, "quantity"), unit)},
                               {u("note"), note}};
    }
  }
  panel[u("rows")] = batchRows;
  // Empty is reported only when the right batches are in, so a panel that is still loading does
  // not claim to have none.
  panel[u("empty")] = mine && batchRows.isEmpty();
  const Json& offset = json::member(batches, "offset");
  const Json& page = json::member(batches, "page_size");
  // Batches, unlike godowns, page by offset: offset 50 with a page size of 50 asks for 100 next.
  // Both must be whole numbers, or the button stays hidden and the offset is 0.
  const bool paged = offset.is_number_integer() && page.is_number_integer() && page.get<std::int64_t>() >= 1;
  panel[u("next")] = QVariantMap{{u("shown"), mine && json::member(batches, "has_more") == Json(true) && paged},
                                 {u("offset"), paged ? qint64(offset.get<std::int64_t>() + page.get<std::int64_t>()) : qint64(0)}};
  panel[u("note")] = u("Batch quantities. Batch values are not established.");
  out[u("panel")] = panel;
  return out;
}

QString moreText(int shown, int total) {
  if (shown >= total) return QString();
  // The step is at most 50: with 10 of 75 shown the button offers 50 more, and with 60 shown it
  // offers the remaining 15.
  const int more = std::min(50, total - shown);
  return u("Show ") + QbQty::format(double(more)) + u(" more · ") + QbQty::format(double(shown)) + u(" of ") +
         QbQty::format(double(total)) + u(" shown");
}

namespace {

// Gathers the production card's rows in the order they are added. The shown map is held by
// reference and belongs to the caller, so this object must not outlive the call that made it.
struct CardRows {
  QVariantList rows;
  const std::map<QString, int>& shown;
  void add(QVariantMap row) { rows << row; }
  void line(const QString& key, const QString& label, const QString& value, const QString& basis, const QString& guid = {}) {
    add({{u("type"), u("line")}, {u("key"), key}, {u("label"), label}, {u("value"), value}, {u("basis"), basis}, {u("voucherGuid"), guid}});
  }
  void text(const char* type, const QString& t) { add({{u("type"), u(type)}, {u("label"), t}}); }
  void rule() { add({{u("type"), u("rule")}}); }
  // The first rows of a list, then the button for more.
  template <typename Each>
  void capped(const QString& listKey, const Json& list, Each each) {
    // The map holds how many rows are wanted for each list key, and a list that is not in it
    // starts at 10. The key also names the rows and the button for more, so two lists in one card
    // need different keys.
    const auto it = shown.find(listKey);
    const int n = it == shown.end() ? 10 : it->second;
    const int total = int(list.size());
    for (int i = 0; i < std::min(n, total); ++i) each(list[size_t(i)], listKey + u("-") + QString::number(i));
    if (total > n)
      add({{u("type"), u("more")}, {u("key"), u("stock-production-more-") + listKey}, {u("listKey"), listKey}, {u("label"), moreText(n, total)}});
  }
};

// "This item itself, reworked" and "In n of m entries", joined.
QString partOf(const Json& row, const QString& itemGuid, int sideCount) {
  QStringList parts;
  // Without the empty test, a missing item guid could match a row that has no guid either.
  if (!itemGuid.isEmpty() && json::textAt(row, "item_guid") == itemGuid) parts << u("This item itself, reworked");
  // The count is mentioned only when the row took part in fewer entries than the whole side: 3
  // against 12 gives In 3 of 12 entries, while 12 against 12 or a missing count adds nothing.
  if (const std::optional<LedgerMovementDecimal> n = snapshotNumber(row, "entry_count"); n && n->toDouble() < sideCount)
    parts << u("In ") + QbQty::format(n->toDouble()) + u(" of ") + QbQty::format(double(sideCount)) + u(" entries");
  return parts.join(u(" · "));
}

// Trimming removes the space that is left over when the type or the number is missing.
QString entryLabel(const Json& e) { return (json::textAt(e, "voucher_type") + u(" ") + firstText(e, {"voucher_number"})).trimmed(); }

}  // namespace

// Builds one of two views of the same data. With usageSide the maps used and renamed_out tell what
// the item went into; without it, made and renamed_in tell what it came from. The card ends early
// if production is empty, lists the production entries if there are some, and otherwise explains
// their absence in a sentence. Renames follow in the last two cases.
QVariantMap productionCard(const Json& snapshot, bool usageSide, const std::map<QString, int>& shown) {
  const Json production = part(snapshot, "production");
  const QString unit = stock_kit::unit(snapshot);
  const QString item = json::textAt(part(snapshot, "context"), "item_guid");
  const QString start = OnbFmt::fullDate(ymdOf(production, "from_date")), end = OnbFmt::fullDate(ymdOf(production, "to_date"));
  QVariantMap out{{u("title"), usageSide ? u("Used in production") : u("Materials used")}, {u("note"), start + u(" to ") + end}};
  CardRows c{{}, shown};
  // For quantities of this item only, as it adds the item's unit. Counterpart rows bring a unit of
  // their own and do not go through it.
  const auto q = [&](const Json& m, const char* key) { return quantityWithUnit(snapshotNumber(m, key), unit); };
  // Returning here keeps unread data apart from the case further down, where the data was read and
  // holds no production entry.
  if (production.empty()) {
    c.text("note", u("Production entries could not be read for this date."));
    out[u("rows")] = c.rows;
    return out;
  }
  const Json side = part(production, usageSide ? "used" : "made");
  const Json prod = part(side, "production");
  const Json nothing = part(side, "nothing_on_other_side");
  // These counts steer the rest: prodEntries chooses the branch, nothingEntries decides whether
  // the one-sided journals get a line, and sideEntries decides how the entry list is headed.
  const int sideEntries = whole(side, "entry_count"), prodEntries = whole(prod, "entry_count"), nothingEntries = whole(nothing, "entry_count");
  // Both branches below use this line, each only when nothingEntries is above 0.
  const auto otherLine = [&] {
    c.line(u("stock-production-other"), usageSide ? u("Taken out with nothing made") : u("Brought in with no material recorded"),
           q(nothing, "quantity"), QbQty::format(double(nothingEntries)) + u(" stock ") + (nothingEntries == 1 ? u("journal") : u("journals")));
  };
  const auto entryList = [&] {
    c.rule();
    // When the side holds more than production entries the heading changes, because the list then
    // mixes both: with 5 production entries out of 7 it reads Stock journals.
    c.text("label", prodEntries == sideEntries ? u("Production entries") : u("Stock journals"));
    c.capped(u("entries"), snapshotRows(json::member(side, "entries")), [&](const Json& e, const QString& key) {
      // Only an explicit false makes an entry a plain stock movement; a missing flag leaves it as
      // production.
      const bool isProduction = !(json::member(e, "is_production") == Json(false));
      const QString verb = isProduction ? (usageSide ? u("used") : u("made")) : (usageSide ? u("out") : u("in"));
      QString basis = stock_kit::date(json::member(e, "date"));
      if (!isProduction) basis += u(" · ") + (usageSide ? u("nothing made") : u("no material recorded"));
      c.line(key, entryLabel(e), verb + u(" ") + q(e, "quantity"), basis, json::textAt(e, "voucher_guid"));
    });
  };
  if (prodEntries != 0) {
    c.line(u("stock-production-total"), usageSide ? u("Used") : u("Made"), q(prod, "quantity"),
           QbQty::format(double(prodEntries)) + u(" production ") + (prodEntries == 1 ? u("entry") : u("entries")));
    if (nothingEntries > 0) otherLine();
    c.rule();
    c.text("label", usageSide ? u("WENT INTO") : u("MADE FROM"));
    c.capped(u("counterparts"), snapshotRows(json::member(side, "counterparts")), [&](const Json& r, const QString& key) {
      // On the usage side the row names an item that was made. Its made quantity goes into the
      // basis with the row's unit, while the main figure is the row's own quantity in this item's
      // unit. On the other side the row is a material, and its quantity is the main figure.
      if (usageSide) {
        QStringList basis{u("made ") + quantityWithUnit(snapshotNumber(r, "quantity"), json::textAt(r, "unit"))};
        if (const QString p = partOf(r, item, prodEntries); !p.isEmpty()) basis << p;
        if (const std::optional<LedgerMovementDecimal> s = snapshotNumber(r, "shared_entries"); s && s->sign() > 0)
          basis << u("entry also made other items");
        // Stays none, and so shows a dash, unless the row carries its own quantity as text. The
        // made quantity is not put in its place.
        std::optional<LedgerMovementDecimal> own;
        if (isText(r, "own_quantity_text")) own = snapshotNumber(Json{{"v", json::member(r, "own_quantity_text")}}, "v");
        c.line(key, json::textAt(r, "name"), quantityWithUnit(own, unit), basis.join(u(" · ")));
      } else {
        c.line(key, json::textAt(r, "name"), quantityWithUnit(snapshotNumber(r, "quantity"), json::textAt(r, "unit")), partOf(r, item, prodEntries));
      }
    });
    const Json alongside = snapshotRows(json::member(side, "alongside"));
    // Only the made side can have this part. The heading and the note belong to the list, so
    // without rows all three are left out.
    if (!usageSide && !alongside.empty()) {
      c.rule();
      c.text("label", u("ALSO MADE IN THESE ENTRIES"));
      c.capped(u("alongside"), alongside, [&](const Json& r, const QString& key) {
        c.line(key, json::textAt(r, "name"), quantityWithUnit(snapshotNumber(r, "quantity"), json::textAt(r, "unit")), partOf(r, item, prodEntries));
      });
      c.text("note", u("The materials are for the whole entry. They are not shared out between the items it made."));
    }
    c.text("note", usageSide ? u("Quantities made are for the whole entry, which may also use other materials.")
                             : u("From the production entries in Tally, not a Bill of Materials."));
    entryList();
  } else {
    const QString kind = stock_kit::kind(snapshot);
    // The button text is filled only for finished goods on the usage side and raw materials on the
    // made side, where it points to the opposite view. In the other cases it stays empty.
    QString sentence, button;
    if (usageSide) {
      if (kind == u"Traded")
        sentence = u("This item is bought and sold. No production entry in Tally between ") + start + u(" and ") + end + u(" used it.");
      else if (kind == u"Finished goods") {
        sentence = u("This is a finished item. No production entry between ") + start + u(" and ") + end + u(" used it.");
        button = u("See which materials made it");
      } else
        sentence = u("This item was not used in any production entry between ") + start + u(" and ") + end + u(".");
    } else {
      if (kind == u"Traded")
        sentence = u("This item is bought and sold, not made. No production entry in Tally between ") + start + u(" and ") + end +
                   u(" makes it, so there are no materials to show.");
      else if (kind == u"Raw material") {
        sentence = u("This is a raw material. No production entry between ") + start + u(" and ") + end +
                   u(" makes it. It is used to make other items.");
        button = u("See where it was used in production");
      } else
        sentence = u("No production entry made this item between ") + start + u(" and ") + end + u(".");
    }
    c.text("note", sentence);
    // Written only in this branch, so the key is absent when there are production entries.
    out[u("switchLabel")] = button;
    // Journals with nothing on the other side are still listed, below the sentence that says there
    // was no production.
    if (nothingEntries > 0) {
      otherLine();
      entryList();
    }
  }

  // Renames, apart from production.
  const Json renamed = part(production, usageSide ? "renamed_out" : "renamed_in");
  // Renames have a map and a count of their own, so they do not enter the production figures
  // above. At 0 neither the rename key nor its rows are added.
  const int renames = whole(renamed, "entry_count");
  if (renames > 0) {
    const QString title = usageSide ? u("Renamed into another item") : u("Renamed into this item");
    out[u("rename")] = QVariantMap{{u("title"), title}};
    c.rule();
    c.line(u("stock-production-renamed"), title, q(renamed, "quantity"),
           QbQty::format(double(renames)) + u(" ") + (renames == 1 ? u("entry") : u("entries")) +
               u(" · one item out, same quantity in · not production"));
    c.text("label", usageSide ? u("NEW NAME") : u("OLD NAME"));
    c.capped(u("renamed"), snapshotRows(json::member(renamed, "counterparts")), [&](const Json& r, const QString& key) {
      // Set against the number of renames, not of production entries, and written without partOf,
      // which could also add the remark about reworking.
      QString basis;
      // Without its own count a row has no part-of text.
      if (const std::optional<LedgerMovementDecimal> n = snapshotNumber(r, "entry_count"); n && n->toDouble() < renames)
        basis = u("In ") + QbQty::format(n->toDouble()) + u(" of ") + QbQty::format(double(renames)) + u(" entries");
      c.line(key, json::textAt(r, "name"), quantityWithUnit(snapshotNumber(r, "quantity"), json::textAt(r, "unit")), basis);
    });
    // The separate list key lets the entries grow independently of the renamed items above.
    c.capped(u("renamed-entries"), snapshotRows(json::member(renamed, "entries")), [&](const Json& e, const QString& key) {
      c.line(key, entryLabel(e), (usageSide ? u("out ") : u("in ")) + q(e, "quantity"), stock_kit::date(json::member(e, "date")),
             json::textAt(e, "voucher_guid"));
    });
  }
  // The rows are copied into the map at this point, so a row added to c afterwards would not reach
  // the caller.
  out[u("rows")] = c.rows;
  return out;
}

}  // namespace stock_cards
