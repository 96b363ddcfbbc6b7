/*
 * Turns a checked rate reply into the sentences, row maps and list models of the item rate screen,
 * for selling or buying. Opening sets the dates, may swap them for the last twelve full months,
 * and then reads; each accepted reply rebuilds the unit blocks, charts and notes from scratch. The
 * raw reply is kept, because the rate strip is worked out from it later for whatever width is
 * asked. A reply with no bills starts one more step that words the item's last sale or purchase.
 * Work that resumes after a wait checks that the state still exists before touching it.
 */
#include "final/sales_bill/item_rate_range_screen.h"

#include "core/reply_check.h"
#include "final/sales_bill/item_answer_common.h"
#include "final/sales_bill/item_last_sale_api.h"
#include "final/sales_bill/item_sales_summary_screen.h"
#include "kits/final_shared/final_date_control.h"
#include "kits/qb/qb_widgets.h"
#include "kits/report/onb_fmt.h"
#include "kits/report_theme/onb_theme.h"
#include "kits/report/views/onb_kit.h"

#include <QColor>
#include <cmath>
#include <nlohmann/json.hpp>

using item_answer::numberAt;
using item_answer::valueAt;

namespace item_rate_range {

namespace {
QString rateRangeExact(std::optional<double> v) { return QbMoney::exact(v); }
// Gives " /Nos" for the unit Nos and nothing for an empty unit, so a rate without a unit does not
// end in a bare slash.
QString suffix(const QString& unit) { return unit.isEmpty() ? QString() : QStringLiteral(" /") + unit; }
// Reads a count through double, so 3 and 3.0 both give 3. A missing or non-numeric value gives 0,
// which the callers treat as nothing to report.
qint64 rateRangeWhole(const Json& map, const char* key) {
  const Json& v = json::member(map, key);
  return v.is_number() ? qint64(v.get<double>()) : 0;
}
QString rateRangeSignedMoney(const Json& v) { return item_answer::signedMoney(v); }
}  // namespace

// A missing rate is a dash without the unit, so it cannot be taken for a rate of zero.
QString rate(std::optional<double> r, const QString& unit) {
  if (!r) return QStringLiteral("—");
  return rateRangeExact(r) + suffix(unit);
}

QString bills(qint64 n) { return n == 1 ? QStringLiteral("1 bill") : QString::number(n) + QStringLiteral(" bills"); }

// True when the row can carry the "Typed ... less ...% line discount" text of billRow. The
// discount may be a number or numeric text: 5 and "5" both count, while 0, "5%" and an empty text
// do not. The typed rate must be there as well, because that line quotes both.
bool discounted(const Json& row) {
  const Json& d = json::member(row, "discount");
  double value = 0;
  if (d.is_number()) {
    value = d.get<double>();
  } else if (d.is_string()) {
    bool ok = false;
    value = json::text(d).trimmed().toDouble(&ok);
    if (!ok) return false;
  } else {
    return false;
  }
  return value != 0 && !valueAt(row, "recorded_rate_text").trimmed().isEmpty();
}

// Words the newest day's rate. One rate gives "Latest bill: ..." with a comparison to the usual
// rate; without a single rate, the day's list of rates is named instead. Returns an empty text
// when the block has neither.
QString latestLine(const Json& block, const QString& unit) {
  const Json& latest = json::member(block, "latest");
  if (!latest.is_object()) return {};
  const QString day = OnbFmt::fullDate(valueAt(latest, "date"));
  const std::optional<double> r = numberAt(latest, "rate");
  if (!r) {
    QStringList rates;
    const Json& list = json::member(latest, "rates");
    if (list.is_array())
      for (const Json& x : list)
        if (x.is_number()) rates << rateRangeExact(x.get<double>());
    // Fewer than two readable rates cannot fill the "x and y" wording, so the line is dropped.
    if (rates.size() < 2) return {};
    // The last rate is taken off before the join so that it can follow "and": 10, 12 and 15 become
    // "10, 12 and 15", with the unit once at the end.
    const QString last = rates.takeLast();
    return QStringLiteral("Latest bills, on ") + day + QStringLiteral(": ") + rates.join(QStringLiteral(", ")) +
           QStringLiteral(" and ") + last + suffix(unit) + QLatin1Char('.');
  }
  QString comparison;
  // A latest rate equal to the usual one, or a reply without a usual rate, adds no comparison.
  if (const auto usual = numberAt(block, "usual_rate"); usual && *r != *usual)
    comparison = *r > *usual ? QStringLiteral(", above the usual rate") : QStringLiteral(", below the usual rate");
  return QStringLiteral("Latest bill: ") + rate(r, unit) + QStringLiteral(" on ") + day + comparison + QLatin1Char('.');
}

// Picks the kicker, headline and sentence for one unit from four cases tested in order: one rate
// throughout, a usual band that is a single rate, no band, and a band with a width. acceptReply
// calls it only for a unit that has a highest block.
RangeWords rangeWords(const Json& block, bool buying) {
  const QString unit = valueAt(block, "unit");
  const QString u = suffix(unit);
  const double h = numberAt(json::member(block, "highest"), "rate").value_or(0);
  const double l = numberAt(json::member(block, "lowest"), "rate").value_or(0);
  const std::optional<double> a = numberAt(block, buying ? "average_rate" : "weighted_rate");
  // Selling counts the outside bills and customers, so own-branch sales do not swell the sentence.
  // Buying has no supplier count to read and takes the length of the supplier list.
  const qint64 b = rateRangeWhole(block, buying ? "bills" : "outside_bills");
  const Json& suppliers = json::member(block, "suppliers");
  const qint64 p = buying ? (suppliers.is_array() ? qint64(suppliers.size()) : 0) : rateRangeWhole(block, "outside_customers");
  const QString c = bills(b) + (buying ? QStringLiteral(" from ") + QString::number(p) + (p == 1 ? QStringLiteral(" supplier") : QStringLiteral(" suppliers"))
                                       : QStringLiteral(" to ") + QString::number(p) + (p == 1 ? QStringLiteral(" customer") : QStringLiteral(" customers")));
  const QString sold = buying ? QStringLiteral("bought") : QStringLiteral("sold");
  const QString usualKicker = buying ? QStringLiteral("USUAL BUYING RATE") : QStringLiteral("USUAL SELLING RATE");
  // The usual_ figures are worded only when the reply marks the band available.
  const bool band = valueAt(block, "band_state") == u"available";
  const Json& single = json::member(block, "band_single_rate");
  const std::optional<double> usual = numberAt(block, "usual_rate");
  RangeWords w;
  // Tested before the band, so two bills both at 10.00 read "SOLD AT ONE RATE" and not "Only 2
  // bills ... too few to show a usual rate".
  if (h == l) {
    w.kicker = buying ? QStringLiteral("BOUGHT AT ONE RATE") : QStringLiteral("SOLD AT ONE RATE");
    w.headline = rate(h, unit);
    w.sentence = QStringLiteral("Every ") + (buying ? QStringLiteral("purchase") : QStringLiteral("sale")) + QStringLiteral(" went at ") +
                 rateRangeExact(h) + u + QStringLiteral(". ") + c + QLatin1Char('.');
  } else if (band && single.is_boolean() && single.get<bool>()) {
    // The band has shrunk to one rate although highest and lowest differ, so the sentence says
    // "exactly" and counts the bills at other rates instead of giving a range.
    w.kicker = usualKicker;
    w.headline = rate(usual, unit);
    w.sentence = QStringLiteral("Most ") + (unit.isEmpty() ? QStringLiteral("of what") : QStringLiteral("of the ") + unit) +
                 QStringLiteral(" you ") + sold + QStringLiteral(" went at exactly ") + rateRangeExact(usual) + u + QStringLiteral(". ") +
                 bills(rateRangeWhole(block, "other_rate_bills")) + QStringLiteral(" went at other rates. ") +
                 (a ? QStringLiteral("Average ") + rateRangeExact(a) + QStringLiteral(". ") : QString()) + c + QLatin1Char('.');
  } else if (!band) {
    // Without a band the headline is the plain span from lowest to highest. The number of bills
    // needed comes from the reply, with 5 as the fallback wording when it is not a number.
    w.kicker = buying ? QStringLiteral("BUYING RATES") : QStringLiteral("SELLING RATES");
    w.headline = rateRangeExact(l) + QStringLiteral(" to ") + rateRangeExact(h);
    const Json& minimum = json::member(block, "band_minimum_bills");
    const QString needs = minimum.is_number() ? QString::number(qint64(minimum.get<double>())) : QStringLiteral("5");
    w.sentence = QStringLiteral("Only ") + bills(b) + QStringLiteral(" in these dates, too few to show a usual rate (it needs ") + needs +
                 QStringLiteral("). ") + (a ? QStringLiteral("Average ") + rateRangeExact(a) + u + QStringLiteral(". ") : QString()) +
                 QStringLiteral("Pick a longer period to see one.");
  } else {
    // The usual rate is the headline and the sentence gives the band around it: with usual_low 10
    // and usual_high 12 it says half went between those two.
    w.kicker = usualKicker;
    w.headline = rate(usual, unit);
    w.sentence = QStringLiteral("Half ") + (unit.isEmpty() ? QStringLiteral("of what") : QStringLiteral("the ") + unit) +
                 QStringLiteral(" you ") + sold + QStringLiteral(" went between ") + rateRangeExact(numberAt(block, "usual_low")) +
                 QStringLiteral(" and ") + rateRangeExact(numberAt(block, "usual_high")) + u + QStringLiteral(". ") +
                 (a ? QStringLiteral("Average ") + rateRangeExact(a) + QStringLiteral(". ") : QString()) + c + QLatin1Char('.');
  }
  return w;
}

// The first line explains how a rate is worked out and is there for any reply. Each line after it
// appears only when its count is above 0, so a missing count simply leaves its line out.
QStringList leftOutLines(const Json& leftOut) {
  QStringList out{QStringLiteral("Rate = item value after the line discount, before GST, ÷ actual quantity. A discount or charge "
                                 "booked to a separate ledger on the bill is not taken off.")};
  const auto n = [&](const char* key) { return rateRangeWhole(leftOut, key); };
  if (const qint64 v = n("own_branch_lines"); v > 0)
    out << QStringLiteral("Sales to own branches (") + QString::number(v) +
               QStringLiteral(" lines) are listed with a tag but do not set the highest or lowest rate.");
  if (const qint64 v = n("other_note_lines"); v > 0)
    out << QString::number(v) + QStringLiteral(" debit note lines on this item are listed separately and are not counted as selling rates.");
  if (const qint64 v = n("no_quantity_lines"); v > 0)
    out << QString::number(v) + QStringLiteral(" sold lines have no readable quantity, so they carry no rate.");
  if (const qint64 v = n("zero_value_lines"); v > 0)
    out << QString::number(v) + QStringLiteral(" sold lines carry no value and are left out.");
  if (const qint64 v = n("negative_value_lines"); v > 0)
    out << QString::number(v) + QStringLiteral(" lines on Sales bills carry a minus value and are left out.");
  if (const qint64 v = n("credit_note_lines"); v > 0)
    out << QString::number(v) + QStringLiteral(" credit note lines in these dates are not counted as selling rates.");
  return out;
}

// Builds the map that one bill row is drawn from. The same builder serves sales and purchases: the
// party is the customer, or the supplier when no customer is given.
QVariantMap billRow(const Json& row, const QString& unit, bool showRate, int place) {
  QString party = valueAt(row, "customer");
  if (party.isEmpty()) party = valueAt(row, "supplier");
  const QString number = valueAt(row, "voucher_number").trimmed();
  // One line for each debit note listed under the row. Entries that are not objects are skipped,
  // and a missing list leaves this empty.
  QStringList debitNotes;
  const Json& later = json::member(row, "later_debit_notes");
  if (later.is_array())
    for (const Json& d : later)
      if (d.is_object())
        debitNotes << QStringLiteral("Debit note ") + valueAt(d, "voucher_number") + QStringLiteral(" of ") + OnbFmt::date(valueAt(d, "date")) +
                          QStringLiteral(", ") + rateRangeSignedMoney(json::member(d, "amount")) + QStringLiteral(", raised later to this customer");
  const std::optional<double> q = numberAt(row, "quantity");
  const std::optional<double> r = numberAt(row, "rate");
  const std::optional<double> amount = numberAt(row, "amount");
  // One voucher can stand in a list more than once, so the row's place is added to the key: two
  // lines of voucher A become "A#0" and "A#1". The bare GUID travels separately because that is
  // what opening the bill needs. With showRate the rate stands above the amount; without it, for
  // lists whose title already gives the rate, the amount stands alone over "item value".
  return {{QStringLiteral("key"), valueAt(row, "voucher_guid") + QLatin1Char('#') + QString::number(place)},
          {QStringLiteral("voucherGuid"), valueAt(row, "voucher_guid")},
          {QStringLiteral("date"), valueAt(row, "date")},
          {QStringLiteral("party"), party},
          {QStringLiteral("numberLine"), (number.isEmpty() ? QStringLiteral("Unnumbered bill") : number) + QStringLiteral(" · ") +
                                             OnbFmt::date(valueAt(row, "date"))},
          {QStringLiteral("quantity"), q ? QbQty::withUnit(*q, unit) : QString()},
          {QStringLiteral("debitNotes"), debitNotes},
          {QStringLiteral("typedLine"), discounted(row) ? QStringLiteral("Typed ") + valueAt(row, "recorded_rate_text") + QStringLiteral(" less ") +
                                                              valueAt(row, "discount") + QStringLiteral("% line discount")
                                                        : QString()},
          {QStringLiteral("ownBranch"), json::member(row, "own_branch") == Json(true)},
          {QStringLiteral("rightTop"), showRate ? rate(r, unit) : QbMoney::exact(amount)},
          {QStringLiteral("rightBottom"), showRate ? QbMoney::exact(amount) : QStringLiteral("item value")}};
}

// Names the size of the next step, at most 10, to match what showMore adds: 27 rows with 10 shown
// give "Show 10 more", with 20 shown "Show 7 more", and with 27 shown nothing.
QString moreLabel(int total, int shown) {
  if (shown >= total) return {};
  return QStringLiteral("Show ") + QString::number(std::min(total - shown, 10)) + QStringLiteral(" more");
}

// Five rows or fewer need no button, so 5 gives an empty text and 6 gives "Show all 6".
QString allLabel(int total, bool expanded) {
  return total > 5 && !expanded ? QStringLiteral("Show all ") + QString::number(total) : QString();
}

}  // namespace item_rate_range

namespace {
namespace irr = item_rate_range;
QString rateRangeProp(const QVariantMap& p, const char* key) { return p.value(QString::fromLatin1(key)).toString(); }
// fromRgba takes the top byte as opacity. It is set to full here, otherwise a colour written as
// 0x112233 would be drawn fully transparent.
QColor colour(quint32 rgb) { return QColor::fromRgba(rgb | 0xff000000u); }
// The place restarts at 0 for each list, so the row keys are unique within one list but may repeat
// between two.
QVariantList rowsOf(const Json& list, const QString& unit, bool showRate) {
  QVariantList out;
  int place = 0;
  for (const Json& r : item_sales_summary::rows(list)) out << irr::billRow(r, unit, showRate, place++);
  return out;
}
}  // namespace

// Each list model pairs the names its rows are read by with the struct fields behind them, and
// takes a function that gives a row's key. A field added to one of these structs stays unseen by
// the view until it is listed here too.
ItemRateRangeScreenState::ItemRateRangeScreenState(QObject* parent)
    : ItemAnswerState(parent),
      units_(new KeyedListModel<RateUnitBlock>(
          {{"key", &RateUnitBlock::key},
           {"heading", &RateUnitBlock::heading},
           {"hasRange", &RateUnitBlock::hasRange},
           {"kicker", &RateUnitBlock::kicker},
           {"headline", &RateUnitBlock::headline},
           {"sentence", &RateUnitBlock::sentence},
           {"latestLine", &RateUnitBlock::latestLine},
           {"showStrip", &RateUnitBlock::showStrip},
           {"usualLine", &RateUnitBlock::usualLine},
           {"lowText", &RateUnitBlock::lowText},
           {"averageText", &RateUnitBlock::averageText},
           {"highText", &RateUnitBlock::highText},
           {"hasChart", &RateUnitBlock::hasChart},
           {"chart", &RateUnitBlock::chart},
           {"hasUnusual", &RateUnitBlock::hasUnusual},
           {"unusualTitle", &RateUnitBlock::unusualTitle},
           {"unusualCount", &RateUnitBlock::unusualCount},
           {"unusualFirst", &RateUnitBlock::unusualFirst},
           {"unusualRows", &RateUnitBlock::unusualRows},
           {"highTitle", &RateUnitBlock::highTitle},
           {"highRate", &RateUnitBlock::highRate},
           {"highRows", &RateUnitBlock::highRows},
           {"lowTitle", &RateUnitBlock::lowTitle},
           {"lowRate", &RateUnitBlock::lowRate},
           {"lowRows", &RateUnitBlock::lowRows},
           {"suppliers", &RateUnitBlock::suppliers},
           {"suppliersCount", &RateUnitBlock::suppliersCount},
           {"everyRows", &RateUnitBlock::everyRows},
           {"every", &RateUnitBlock::every}},
          [](const RateUnitBlock& b) { return b.key; }, this)),
      notes_(new KeyedListModel<RateNoteRow>({{"key", &RateNoteRow::key},
                                              {"party", &RateNoteRow::party},
                                              {"line", &RateNoteRow::line},
                                              {"amount", &RateNoteRow::amount}},
                                             [](const RateNoteRow& r) { return r.key; }, this)),
      keptOut_(new KeyedListModel<KeptOutRow>({{"key", &KeptOutRow::key},
                                               {"voucherGuid", &KeptOutRow::voucherGuid},
                                               {"date", &KeptOutRow::date},
                                               {"line", &KeptOutRow::line},
                                               {"reason", &KeptOutRow::reason}},
                                              [](const KeptOutRow& r) { return r.key; }, this)) {}

// The route is taken from the properties first, because the call below passes route_ on.
void ItemRateRangeScreenState::open(const QVariantMap& p) {
  setShown(true);
  takeRoute(p);
  open(rateRangeProp(p, "companyName"), rateRangeProp(p, "itemLabel"), {rateRangeProp(p, "companyGuid"), rateRangeProp(p, "itemGuid"), rateRangeProp(p, "fromYmd"), rateRangeProp(p, "toYmd")},
       p.value(QStringLiteral("purchases")).toBool(), p.value(QStringLiteral("lastTwelveMonths")).toBool(), route_);
}

// Does nothing unless this is the first opening, so opening again cannot reset dates the user has
// since chosen.
void ItemRateRangeScreenState::open(QString companyName, QString itemName, ItemRateRangeScope scope, bool buying,
                                    bool startOnTwelveMonths, CallRoutePtr route) {
  if (!firstOpening()) return;
  companyName_ = std::move(companyName);
  itemName_ = std::move(itemName);
  scope_ = std::move(scope);
  buying_ = buying;
  useRoute(std::move(route));
  // The shown period starts as the scope's own dates with nothing else set. Both must name the
  // same days, since period_ is what the screen shows and scope_ is what is asked for.
  period_ = FinalDateSelection();
  period_.fromYmd = scope_.fromDate;
  period_.toYmd = scope_.toDate;
  emit inputsChanged();
  launchAndLog(start(startOnTwelveMonths), QStringLiteral("[RATE RANGE] "));
}

// Settles the dates and then makes the first read. Looking up the twelve months before reading
// avoids a read of dates that would be replaced at once.
QCoro::Task<void> ItemRateRangeScreenState::start(bool twelveMonths) {
  QPointer<ItemRateRangeScreenState> self(this);
  if (twelveMonths) {
    // The answer area shows its progress while the period is looked up.
    awaitRead();
    auto job = quickPeriod(QStringLiteral("c12"));
    const std::optional<FinalDateSelection> found = co_await std::move(job);
    // The screen may have been closed and destroyed during the wait, so self is tested before any
    // member is used.
    if (!self) co_return;
    // If no period was found, or the screen is no longer shown, the dates given to open stay and
    // the read below goes on with them.
    if (found && self->isShown()) {
      // Only the days and the key are taken from the period found; the label is worded here.
      FinalDateSelection twelve;
      twelve.fromYmd = found->fromYmd;
      twelve.toYmd = found->toYmd;
      twelve.label = QStringLiteral("Last 12 full months");
      twelve.key = found->key;
      self->period_ = twelve;
      self->scope_ = self->scope_.withDates(found->fromYmd, found->toYmd);
      emit self->inputsChanged();
    }
  }
  auto job = self->reload();
  co_await std::move(job);
}

int ItemRateRangeScreenState::family() const { return buying_ ? OnbKit::Expense : OnbKit::Income; }

FinalDateSelection ItemRateRangeScreenState::periodSelection() const { return period_; }

// Idle counts as Reading, so the time before the first read shows progress and not an empty
// answer. An unavailable reply is not told apart here: available_ and reasonLine_ carry that.
ItemRateRangeScreenState::Answer ItemRateRangeScreenState::answer() const {
  switch (status()) {
    case Status::Idle:
    case Status::Loading: return Answer::Reading;
    case Status::Failed: return Answer::Failed;
    default: return zero_ ? Answer::Zero : Answer::Available;
  }
}

QString ItemRateRangeScreenState::noneLine() const {
  return QStringLiteral("No ") + (buying_ ? QStringLiteral("purchases") : QStringLiteral("sales")) + QStringLiteral(" of ") + itemName_ +
         QStringLiteral(" from ") + OnbFmt::fullDate(scope_.fromDate) + QStringLiteral(" to ") + OnbFmt::fullDate(scope_.toDate) +
         QLatin1Char('.');
}

void ItemRateRangeScreenState::applyPeriod(const QVariantMap& period) { choosePeriod(finalSelectionFromMap(period)); }

// The one way in for a new period, whether picked or quick. The same days under another label
// change what is shown but start no read, since the answer would be for the same scope.
void ItemRateRangeScreenState::choosePeriod(const FinalDateSelection& period) {
  const bool sameDates = period.fromYmd == scope_.fromDate && period.toYmd == scope_.toDate;
  period_ = period;
  if (!sameDates) scope_ = scope_.withDates(period.fromYmd, period.toYmd);
  // Sent before the read starts, so the screen names the new dates while it waits for them.
  emit inputsChanged();
  if (!sameDates) retry();
}

void ItemRateRangeScreenState::openQuick(const QString& key) { launchAndLog(openQuickFlow(key), QStringLiteral("[RATE RANGE] ")); }

QCoro::Task<void> ItemRateRangeScreenState::openQuickFlow(QString key) {
  QPointer<ItemRateRangeScreenState> self(this);
  auto job = quickPeriod(key);
  const std::optional<FinalDateSelection> found = co_await std::move(job);
  // A screen closed or hidden meanwhile, or a key that gives no period, leaves the dates and the
  // answer as they are.
  if (!self || !self->isShown() || !found) co_return;
  self->choosePeriod(*found);
}

QCoro::Task<Json> ItemRateRangeScreenState::fetch() {
  // The api object lives in this coroutine's frame and so outlasts the load it started. The scope
  // is passed by value, so a change of dates during the read cannot alter the one being checked.
  const ItemRateRangeApi api(route_, buying_);
  auto job = api.load(scope_);
  co_return co_await std::move(job);
}

// Returns null for an unknown key and for a unit that has no chart, which is one with fewer than
// two rows or no range.
RateScatterSource* ItemRateRangeScreenState::chartOf(const QString& unitKey) const {
  for (const RateUnitBlock& b : units_->rows())
    if (b.key == unitKey) return qobject_cast<RateScatterSource*>(b.chart);
  return nullptr;
}

// Places the usual band and marker for one unit at a given width. It depends on the width, so it
// is worked out on request and not stored in the unit block.
QVariantMap ItemRateRangeScreenState::strip(const QString& unitKey, double width) const {
  const std::vector<Json> units = item_sales_summary::rows(json::member(reply_, "units"));
  bool ok = false;
  // The number before the first # is the unit's position, so "1#Nos" reads the second unit. This
  // holds because acceptReply numbers the blocks over the same list in the same order; change the
  // key there and this must follow.
  const int at = unitKey.section(QLatin1Char('#'), 0, 0).toInt(&ok);
  // A key without a leading number, or one past the end of the current reply, gives an empty map.
  if (!ok || at < 0 || size_t(at) >= units.size()) return {};
  const Json* block = &units[size_t(at)];
  const bool band = valueAt(*block, "band_state") == u"available";
  // Without an available band the three usual figures are passed as absent, leaving just lowest
  // and highest to draw from.
  const rate_charts::Strip s = rate_charts::strip(
      numberAt(json::member(*block, "lowest"), "rate").value_or(0), numberAt(json::member(*block, "highest"), "rate").value_or(0),
      band ? numberAt(*block, "usual_low") : std::nullopt, band ? numberAt(*block, "usual_high") : std::nullopt,
      band ? numberAt(*block, "usual_rate") : std::nullopt, width);
  return {{QStringLiteral("band"), s.band},
          {QStringLiteral("bandX"), s.bandX},
          {QStringLiteral("bandWidth"), s.bandWidth},
          {QStringLiteral("marker"), s.marker},
          {QStringLiteral("markerX"), s.markerX}};
}

// Rebuilds all that the screen shows from one reply. It refuses none, because ItemRateRangeApi has
// already thrown on a reply that does not fit.
bool ItemRateRangeScreenState::acceptReply(const Json& reply) {
  reply_ = reply;
  const QString state = valueAt(reply, "data_state");
  zero_ = state == u"zero";
  available_ = state == u"available";
  reasonLine_ = available_ || zero_ ? QString() : valueAt(reply, "reason");
  // The old charts belong to this state and would pile up with each new reply. They are deleted
  // later, not at once, because the rows still in units_ point at them until setRows replaces
  // those rows below.
  for (const QPointer<RateScatterSource>& c : charts_)
    if (c) c->deleteLater();
  charts_.clear();
  // The bill list models of the last reply go the same way, for the same reason.
  for (const QPointer<QObject>& m : everyModels_)
    if (m) m->deleteLater();
  everyModels_.clear();
  std::vector<RateUnitBlock> blocks;
  const std::vector<Json> units = item_sales_summary::rows(reply["units"]);
  const OnbTheme& theme = OnbTheme::light();
  int index = 0;
  for (const Json& u : units) {
    RateUnitBlock b;
    const QString unit = valueAt(u, "unit");
    // The position keeps keys apart even when two units have the same or an empty name, and strip
    // reads it back from the key.
    b.key = QString::number(index++) + QLatin1Char('#') + unit;
    // A single unit needs no heading; from two units on, each block says which unit it is about.
    if (units.size() >= 2) b.heading = (buying_ ? QStringLiteral("Bought in ") : QStringLiteral("Sold in ")) + unit;
    const Json& highest = json::member(u, "highest");
    const Json& lowest = json::member(u, "lowest");
    // Without a highest block the words, strip, chart and rate lists stay empty, but the unit's
    // suppliers and bills are still filled in further down.
    b.hasRange = highest.is_object();
    const std::optional<double> average = numberAt(u, buying_ ? "average_rate" : "weighted_rate");
    if (b.hasRange) {
      const irr::RangeWords w = irr::rangeWords(u, buying_);
      b.kicker = w.kicker;
      b.headline = w.headline;
      b.sentence = w.sentence;
      b.latestLine = irr::latestLine(u, unit);
      const double h = numberAt(highest, "rate").value_or(0), l = numberAt(lowest, "rate").value_or(0);
      // With one rate throughout, the strip would have no width to show.
      b.showStrip = h != l;
      const bool band = valueAt(u, "band_state") == u"available";
      if (band && numberAt(u, "usual_low") && numberAt(u, "usual_high"))
        b.usualLine = QStringLiteral("Usual range ") + QbMoney::exact(numberAt(u, "usual_low")) + QStringLiteral(" to ") +
                      QbMoney::exact(numberAt(u, "usual_high"));
      b.lowText = QStringLiteral("Lowest ") + QbMoney::exact(l);
      b.averageText = average ? QStringLiteral("Average ") + QbMoney::exact(average) : QString();
      b.highText = QStringLiteral("Highest ") + QbMoney::exact(h);
      const std::vector<Json> rows = item_sales_summary::rows(u["rows"]);
      // A single bill would be a lone point, so the chart starts at two rows.
      b.hasChart = rows.size() >= 2;
      if (b.hasChart) {
        std::vector<RateScatterSource::Row> points;
        for (const Json& r : rows) {
          QString party = valueAt(r, "customer");
          if (party.isEmpty()) party = valueAt(r, "supplier");
          points.push_back({valueAt(r, "date"), party, valueAt(r, "voucher_number"), numberAt(r, "rate").value_or(0),
                            json::member(r, "own_branch") == Json(true), valueAt(r, "voucher_guid")});
        }
        // The chart is parented to this state and also noted in charts_, which is how the next
        // reply finds it to delete it.
        auto* chart = new RateScatterSource(scope_.fromDate, scope_.toDate, l, h, average, unit, std::move(points), this);
        const quint32 base = OnbTheme::base(buying_ ? OnbFamily::expense : OnbFamily::income);
        chart->setColours({colour(base), colour(OnbTheme::base(OnbFamily::neutral)), colour(theme.border), colour(theme.ink)});
        charts_.push_back(chart);
        b.chart = chart;
      }
      // The bills off the usual rate.
      const bool single = json::member(u, "band_single_rate") == Json(true);
      // A band that is one rate has its own count and list of bills at other rates; a wider band
      // uses the unusual ones. The count and the list must be chosen by the same flag, or the
      // title and rows would disagree.
      const qint64 off = numberAt(u, single ? "other_rate_bills" : "unusual_bills").value_or(0);
      b.hasUnusual = band && off > 0;
      if (b.hasUnusual) {
        const Json& rowsOff = json::member(u, single ? "other_rate_rows" : "unusual_rows");
        b.unusualRows = rowsOf(rowsOff, unit, true);
        b.unusualTitle = single ? (buying_ ? QStringLiteral("Bought at other rates") : QStringLiteral("Sold at other rates"))
                                : QStringLiteral("Far from the usual rate");
        // The count is of bills while the list holds lines, and one bill can have several. Three
        // bills with four lines read "4 lines on 3 bills"; when the two numbers agree, just "3
        // bills".
        b.unusualCount = off == b.unusualRows.size() ? irr::bills(off)
                                                     : QString::number(b.unusualRows.size()) + QStringLiteral(" lines on ") + irr::bills(off);
        if (single) {
          b.unusualFirst = QStringLiteral("Not at ") + QbMoney::exact(numberAt(u, "usual_rate")) +
                           QStringLiteral(". Worth a look in case a rate was typed wrong.");
        } else {
          // The lower limit may be absent, and then the text starts at "Above" and names the upper
          // one alone.
          const std::optional<double> below = numberAt(u, "unusual_below");
          b.unusualFirst = (below ? QStringLiteral("Below ") + QbMoney::exact(below) + QStringLiteral(" or above ") : QStringLiteral("Above ")) +
                           QbMoney::exact(numberAt(u, "unusual_above")) +
                           QStringLiteral(". A typing slip or a special price: open the bill to check.");
        }
      }
      b.highTitle = buying_ ? QStringLiteral("Bought at the highest rate") : QStringLiteral("Sold at the highest rate");
      b.highRate = irr::rate(numberAt(highest, "rate"), unit);
      // These rows show the amount and not the rate, because highRate already gives the rate they
      // share. The lowest list below does the same.
      b.highRows = rowsOf(json::member(highest, "rows"), unit, false);
      b.lowTitle = buying_ ? QStringLiteral("Bought at the lowest rate") : QStringLiteral("Sold at the lowest rate");
      b.lowRate = irr::rate(numberAt(lowest, "rate"), unit);
      b.lowRows = rowsOf(json::member(lowest, "rows"), unit, false);
    }
    if (buying_) {
      int n = 0;
      for (const Json& s : item_sales_summary::rows(json::member(u, "suppliers"))) {
        // A supplier without an average still gets a row, with a dash in place of the rate.
        const std::optional<double> avg = numberAt(s, "average_rate");
        b.suppliers << QVariantMap{{QStringLiteral("key"), QString::number(n++)},
                                   {QStringLiteral("name"), valueAt(s, "supplier")},
                                   {QStringLiteral("detail"), irr::bills(qint64(numberAt(s, "bills").value_or(0))) + QStringLiteral(" · average ") +
                                                                  (avg ? QbMoney::exact(avg) + (unit.isEmpty() ? QString() : QStringLiteral(" /") + unit)
                                                                       : QStringLiteral("—"))},
                                   {QStringLiteral("amount"), OnbFmt::moneyText(json::member(s, "amount"), true)}};
      }
      b.suppliersCount = QString::number(b.suppliers.size()) + (b.suppliers.size() == 1 ? QStringLiteral(" supplier") : QStringLiteral(" suppliers"));
    }
    // All rows are prepared here, but the model below starts with the first 10, and showMore moves
    // further ones over from this list.
    b.everyRows = rowsOf(u["rows"], unit, true);
    auto* every = new KeyedListModel<RateShownRow>({{"key", &RateShownRow::key}, {"row", &RateShownRow::row}},
                                                   [](const RateShownRow& r) { return r.key; }, this);
    std::vector<RateShownRow> first;
    // A row's key in this model is its place in everyRows, so rows added later continue the
    // numbering and do not clash with those already shown.
    for (qsizetype i = 0; i < b.everyRows.size() && i < 10; ++i) first.push_back({QString::number(i), b.everyRows[i].toMap()});
    every->setRows(std::move(first));
    everyModels_.push_back(every);
    b.every = every;
    blocks.push_back(std::move(b));
  }
  // From here the view has the new blocks, and nothing in units_ points at the charts and models
  // marked for deletion above.
  units_->setRows(std::move(blocks));
  std::vector<RateNoteRow> notes;
  int n = 0;
  for (const Json& note : item_sales_summary::rows(json::member(reply, "other_notes"))) {
    const QString type = valueAt(note, "voucher_type");
    notes.push_back({QString::number(n++), valueAt(note, "customer"),
                     (type.isEmpty() ? QStringLiteral("Debit Note") : type) + QLatin1Char(' ') + valueAt(note, "voucher_number") +
                         QStringLiteral(" · ") + OnbFmt::date(valueAt(note, "date")),
                     item_answer::signedMoney(json::member(note, "amount"))});
  }
  notes_->setRows(std::move(notes));
  // The check demands left_out for selling alone, so a buying answer shows no such lines.
  leftOut_ = buying_ ? QStringList() : irr::leftOutLines(json::member(reply, "left_out"));
  std::vector<KeptOutRow> kept;
  keptOutAll_.clear();
  // Bills kept out of the buying rates: those from an own branch and those without a rate. Each
  // gets a line with its reason, so the user can open it and see why it is not counted.
  if (buying_) {
    const std::vector<Json> own = item_sales_summary::rows(json::member(reply, "own_branch_bills"));
    const std::vector<Json> unrated = item_sales_summary::rows(json::member(reply, "unrated_bills"));
    const auto line = [](const Json& r) {
      return valueAt(r, "supplier") + QStringLiteral(" · bill ") + valueAt(r, "voucher_number") + QStringLiteral(" · ") +
             OnbFmt::fullDate(valueAt(r, "date"));
    };
    // One counter runs through both loops to keep the keys unique in the joined list: 3 own-branch
    // and 2 unrated bills get keys 0 to 4.
    int k = 0;
    for (size_t i = 0; i < own.size() && i < 10; ++i) {
      const std::optional<double> r = numberAt(own[i], "rate");
      kept.push_back({QString::number(k++), valueAt(own[i], "voucher_guid"), valueAt(own[i], "date"), line(own[i]),
                      QStringLiteral("From your own branch") + (r ? QStringLiteral(" at ") + item_answer::signedMoney(*r) : QString()) +
                          QStringLiteral(". A transfer is not a buying price.")});
    }
    for (size_t i = 0; i < unrated.size() && i < 10; ++i)
      kept.push_back({QString::number(k++), valueAt(unrated[i], "voucher_guid"), valueAt(unrated[i], "date"), line(unrated[i]),
                      valueAt(unrated[i], "rate_state") == u"zero_value"
                          ? QStringLiteral("Recorded at no value, so it has no rate.")
                          : QStringLiteral("Amount or quantity not readable, so it has no rate.")});
    // Each kind lists at most 10, so once either has more, this line gives both full counts: 12
    // and 3 read "12 own-branch and 3 unrated bills in all."
    if (own.size() > 10 || unrated.size() > 10)
      keptOutAll_ = QString::number(own.size()) + QStringLiteral(" own-branch and ") + QString::number(unrated.size()) +
                    QStringLiteral(" unrated bills in all.");
  }
  keptOut_->setRows(std::move(kept));
  // With nothing in these dates, the last bill up to the end day is worded instead. The round
  // number goes up with each such reply, so an earlier lookup that ends late can tell it has been
  // overtaken.
  if (zero_) launchAndLog(readLast(++lastRound_, reply), QStringLiteral("[RATE RANGE] "));
  return true;
}

// Words the last sale or purchase for an answer with no bills. The reply is taken by value, so the
// coroutine keeps its own copy whatever happens to the state.
QCoro::Task<void> ItemRateRangeScreenState::readLast(quint64 round, Json reply) {
  QPointer<ItemRateRangeScreenState> self(this);
  const bool buying = buying_;
  // The old line and row are cleared before the wait, so the last bill of an earlier reply can be
  // neither read nor opened meanwhile.
  lastReading_ = true;
  lastLine_.clear();
  lastRow_ = Json();
  emit lastChanged();
  Json last;
  bool failed = false;
  if (buying) {
    const Json& p = json::member(reply, "last_purchase");
    // Buying needs no second call, because the reply carries its last purchase. It is put into the
    // shape of a last-sale reply, with supplier as customer and rate as value, so the wording
    // below reads one form for both.
    last = Json{{"state", p.is_object() ? "available" : "unavailable"}, {"last_sale", {{"rows", Json::array()}}}};
    if (p.is_object()) {
      Json row = p;
      row["customer"] = json::member(p, "supplier");
      row["value"] = json::member(p, "rate");
      // The filter below keeps marked rows only, so the single purchase has to be marked too.
      row["latest_candidate"] = true;
      last["last_sale"]["rows"].push_back(row);
    }
  } else {
    try {
      const ItemLastSaleApi api(route_);
      // The end date is the limit and the two absent values leave the customer open, so a sale to
      // any customer may be the last one.
      auto job = api.load({scope_.companyGuid, scope_.itemGuid, scope_.toDate, std::nullopt, std::nullopt});
      last = co_await std::move(job);
    } catch (const std::exception&) {
      // A failed lookup becomes a line of its own and does not turn the whole answer into a
      // failure, since the finding of no bills still stands.
      failed = true;
    }
  }
  // The state is tested before its round number, because after the wait it may be gone. A lookup
  // that is no longer the newest leaves without changing anything.
  if (!self || self->lastRound_ != round) co_return;
  std::vector<Json> candidates;
  if (!failed && valueAt(last, "state") == u"available")
    for (const Json& r : item_sales_summary::rows(json::member(json::member(last, "last_sale"), "rows")))
      if (json::member(r, "latest_candidate") == Json(true)) candidates.push_back(r);
  QString line;
  if (failed) {
    line = QStringLiteral("The last ") + (buying ? QStringLiteral("purchase") : QStringLiteral("sale")) +
           QStringLiteral(" could not be read just now.");
  } else if (candidates.empty()) {
    line = QStringLiteral("No ") + (buying ? QStringLiteral("purchase") : QStringLiteral("sale")) +
           QStringLiteral(" of this item is recorded in these books up to ") + OnbFmt::fullDate(self->scope_.toDate) + QLatin1Char('.');
  } else {
    // The first candidate is the one worded and opened; the others are just counted, so three
    // candidates add "(and 2 more that day)".
    const Json& r = candidates.front();
    const QString party = valueAt(r, "customer");
    line = (buying ? QStringLiteral("Last bought on ") : QStringLiteral("Last sold on ")) + OnbFmt::fullDate(valueAt(r, "date")) +
           QLatin1Char(' ') +
           (buying ? QStringLiteral("from ") + (party.isEmpty() ? QStringLiteral("a supplier") : party)
                   : QStringLiteral("to ") + (party.isEmpty() ? QStringLiteral("a customer") : party));
    // A bill without a readable rate keeps its sentence and loses the "at ..." part.
    if (const auto v = numberAt(r, "value")) line += QStringLiteral(" at ") + irr::rate(v, valueAt(r, "unit"));
    line += QStringLiteral(", bill ") + valueAt(r, "voucher_number");
    if (candidates.size() >= 2) line += QStringLiteral(" (and ") + QString::number(candidates.size() - 1) + QStringLiteral(" more that day)");
    line += QLatin1Char('.');
    // Set only when a bill was found, which is what keeps openLast idle under the "No sale" and
    // "could not be read" lines.
    self->lastRow_ = r;
  }
  self->lastReading_ = false;
  self->lastLine_ = line;
  emit self->lastChanged();
}

void ItemRateRangeScreenState::openLast() {
  if (!lastRow_.is_object()) return;
  openBill(valueAt(lastRow_, "voucher_guid"), valueAt(lastRow_, "date"));
}

// Selling and buying open through different calls, and the sales one also wants the bill's date.
// Both work from the company in the scope.
void ItemRateRangeScreenState::openBill(const QString& voucherGuid, const QString& date) {
  if (buying_)
    launchAndLog(openVoucher(scope_.companyGuid, voucherGuid), QStringLiteral("[RATE RANGE] "));
  else
    launchAndLog(openSalesBill(scope_.companyGuid, voucherGuid, date), QStringLiteral("[RATE RANGE] "));
}

void ItemRateRangeScreenState::openPicked(QObject* chart) {
  const auto* c = qobject_cast<RateScatterSource*>(chart);
  // An object that is not a rate chart, or a chart with no point picked, which is a negative
  // index, opens nothing.
  if (!c || c->picked() < 0) return;
  openBill(c->pickedGuid(), c->pickedDate());
}

// Adds the next 10 bills to one unit's list from the rows already prepared, without another read.
// An unknown key changes nothing.
void ItemRateRangeScreenState::showMore(const QString& unitKey) {
  for (const RateUnitBlock& b : units_->rows()) {
    if (b.key != unitKey) continue;
    // The cast is not checked at run time. It holds because acceptReply puts a model of exactly
    // this row type there, so the two must change together.
    auto* every = static_cast<KeyedListModel<RateShownRow>*>(b.every);
    if (!every) return;
    std::vector<RateShownRow> rows = every->rows();
    // The start is the number of rows shown and the end is fixed once from it: 20 shown of 27 runs
    // from 20 to 27 and adds 7. When all are shown the loop adds none.
    for (qsizetype i = qsizetype(rows.size()), end = std::min(b.everyRows.size(), i + 10); i < end; ++i)
      rows.push_back({QString::number(i), b.everyRows[i].toMap()});
    every->setRows(std::move(rows));
    return;
  }
}
