/*
 * Shows how fast items are used, compared within one unit, for a company, period and mode. Opening
 * the page or changing mode, unit or period starts a read; fetch asks the server, adding a second
 * request when a unit has to be settled first. rebuild then turns the held reply into the rows,
 * the unit choices and the mode tiles. Showing more rows or unfolding details works on that same
 * reply and asks nothing.
 */
#include "final/stock_dashboard/screens/stock_usage_screen.h"

#include "core/reply_check.h"
#include "final/stock_dashboard/screens/stock_screen_inputs.h"
#include "kits/qb/qb_widgets.h"
#include "kits/qb/stock_usage_api.h"
#include "sql_lab/fmt.h"

#include <QPointer>
#include <QRegularExpression>
#include <cmath>
#include <nlohmann/json.hpp>

namespace {
QString usageU(const char* s) { return QString::fromUtf8(s); }
using json::member;

QString countText(const Json& v) { return json::valueText(v); }
// A count that is not a number becomes 0, so a tile can always be worded, as "0 items".
double usageCountOf(const Json& reply, const char* key) {
  const Json& c = member(member(reply, "counts"), key);
  return c.is_number() ? c.get<double>() : 0;
}
}  // namespace

namespace stock_usage {

// Groups the Indian way on the text itself, so a long exact decimal loses no digits to a double.
// Text that is not a plain decimal, such as "1e5", comes back unchanged.
QString group(const QString& exact) {
  static const QRegularExpression form(usageU(R"(^(-?)(\d+)(\.\d+)?$)"));
  const QRegularExpressionMatch m = form.match(exact);
  if (!m.hasMatch()) return exact;
  const QString digits = m.captured(2);
  QString out;
  if (digits.size() <= 3) {
    out = digits;
  } else {
    QString head = digits.left(digits.size() - 3);
    QStringList groups;
    // Pairs are cut from the right of what precedes the last three digits: "-1234567.50" has head
    // "1234", which gives "34" then "12", and the result is "-12,34,567.50".
    while (head.size() > 2) {
      groups.prepend(head.right(2));
      head.chop(2);
    }
    if (!head.isEmpty()) groups.prepend(head);
    groups << digits.right(3);
    out = groups.join(u',');
  }
  return m.captured(1) + out + m.captured(3);
}

// Null means unknown and is worded so, never shown as 0; a value that does not read as a finite
// number is shown as its own text.
QString quantity(const Json& v) {
  if (v.is_null()) return usageU("Unavailable");
  if (const std::optional<double> d = QbFields::number(v); d && std::isfinite(*d)) return SqlFmt::stockQuantity(*d);
  return json::valueText(v);
}

QString perDay(const Json& row) {
  const Json& rate = member(row, "positive_usage_per_day");
  const QString unit = json::textAt(row, "base_unit");
  if (!rate.is_object()) return usageU("Unavailable");
  const Json& value = member(rate, "value");
  if (value.is_number()) return SqlFmt::stockQuantity(value.get<double>()) + usageU(" ") + unit;
  // A rate without a plain number is shown as its fraction: numerator 10, denominator 3 and unit
  // kg give "10 / 3 kg".
  const Json& f = member(rate, "exact_fraction");
  return json::textAt(f, "numerator") + usageU(" / ") + json::textAt(f, "denominator") + usageU(" ") + unit;
}

QString compareNote(const Json& missing) {
  QString out = usageU("Items are compared within one unit.");
  // A missing or zero count adds no sentence about items without a unit.
  const double n = missing.is_number() ? missing.get<double>() : 0;
  if (n == 1) out += usageU(" 1 item has no unit, so it is not listed.");
  else if (n > 1) out += usageU(" ") + json::valueText(missing) + usageU(" items have no unit, so they are not listed.");
  return out;
}

QString title(const QString& mode) {
  if (mode == usageU("fast")) return usageU("Fast usage & days left");
  if (mode == usageU("slow")) return usageU("Slow usage & days left");
  if (mode == usageU("none")) return usageU("Not used");
  if (mode == usageU("unavailable")) return usageU("Usage unavailable");
  return usageU("Recorded usage");
}

}  // namespace stock_usage

StockUsageScreenState::StockUsageScreenState(QObject* parent)
    : StockWindowState(usageU("[STOCK USAGE] "), parent),
      rows_(new KeyedListModel<StockUsageRow>(
          {{"rowKey", &StockUsageRow::key},
           {"rank", &StockUsageRow::rank},
           {"name", &StockUsageRow::name},
           {"perDay", &StockUsageRow::perDay},
           {"pillLabel", &StockUsageRow::pillLabel},
           {"pillDays", &StockUsageRow::pillDays},
           {"facts", &StockUsageRow::facts},
           {"reason", &StockUsageRow::reason},
           {"coverReason", &StockUsageRow::coverReason},
           {"observed", &StockUsageRow::observed},
           {"expanded", &StockUsageRow::expanded},
           {"details", &StockUsageRow::details}},
          [](const StockUsageRow& r) { return r.key; }, this)),
      units_(new KeyedListModel<StockUsageChoice>(
          {{"unit", &StockUsageChoice::key},
           {"unitCount", &StockUsageChoice::count},
           {"current", &StockUsageChoice::current}},
          [](const StockUsageChoice& c) { return c.key; }, this)),
      tiles_(new KeyedListModel<StockUsageChoice>(
          {{"key", &StockUsageChoice::key},
           {"label", &StockUsageChoice::label},
           {"tileCount", &StockUsageChoice::count},
           {"current", &StockUsageChoice::current}},
          [](const StockUsageChoice& c) { return c.key; }, this)) {}

void StockUsageScreenState::open(const QVariantMap& p) {
  QString mode = stock_screens::text(p, {"mode", "initialMode"});
  if (mode.isEmpty()) mode = usageU("fast");
  // The mode is compared with the one the opener last gave, not with the one picked since through
  // chooseMode.
  if (!takeOpening(p, mode == inMode_)) return;
  inMode_ = mode_ = mode;
  // A unit left from the previous opening would go out with the next ask and keep fetch from
  // settling on the first unit listed.
  unit_.reset();
  opened_ = true;
  // Must precede the read: fetch asks for no second reply while the page is not shown.
  setShown(true);
  read();
}

QCoro::Task<Json> StockUsageScreenState::fetch() {
  // Each fetch takes its own number, so one that resumes after a newer fetch has started can tell
  // it is outdated and makes no further request.
  const int generation = ++generation_;
  // The page may be destroyed while a reply is awaited; `self` is then null and must be tested
  // before any member is touched.
  QPointer<StockUsageScreenState> self(this);
  ++reads_;
  const StockUsageApi api(rpc_);
  // Named, not braced in the await: GCC 12 mishandles aggregate temporaries inside co_await.
  StockUsageApi::Ask ask{companyGuid_, period_.fromYmd, period_.toYmd, mode_, unit_};
  Json reply = co_await api.read(ask);
  // Without a unit the server asks for one: the first it lists is read at once, and this reply never shows.
  if (!self || generation != generation_ || !isShown() || unit_) co_return reply;
  const Json* units = json::array(reply, "units");
  if (member(reply, "selection_required") == Json(true) && units && !units->empty()) {
    // Kept in the state as well as in the ask, so that rebuild marks this unit as current and
    // later reads send it again.
    unit_ = json::textAt(units->front(), "unit");
    // Counts requests, not fetches: one fetch adds two when the server first wants a unit.
    ++reads_;
    ask.unit = unit_;
    Json second = co_await api.read(ask);
    co_return second;
  }
  co_return reply;
}

QString StockUsageScreenState::badge() const { return usageU("Stock as on ") + stock_screens::shortDay(period_.toYmd); }

// Still true after fetch when the server wants a unit but lists none; rebuild then shows no rows.
bool StockUsageScreenState::pickUnit() const { return reply_ && member(*reply_, "selection_required") == Json(true); }

QString StockUsageScreenState::compareNoteText() const {
  return reply_ ? stock_usage::compareNote(member(*reply_, "missing_unit_count")) : QString();
}

QString StockUsageScreenState::rankingLabel() const { return reply_ ? json::textAt(*reply_, "ranking_label") : QString(); }

QString StockUsageScreenState::countsLine() const {
  if (!reply_) return {};
  const Json& c = member(*reply_, "counts");
  return countText(member(c, "moving")) + usageU(" used · ") + countText(member(c, "none")) + usageU(" not used · ") +
         countText(member(c, "unavailable")) + usageU(" unavailable");
}

// False before the first reply and when the reply has no rows array, so only a list that really
// came back empty counts.
bool StockUsageScreenState::emptyList() const {
  const Json* rows = reply_ ? json::array(*reply_, "rows") : nullptr;
  return rows && rows->empty();
}

bool StockUsageScreenState::moreShown() const {
  const Json* rows = reply_ ? json::array(*reply_, "rows") : nullptr;
  // With limit_ at 40, a reply of 41 rows has more to show and one of 40 has not.
  return rows && int(rows->size()) > limit_;
}

// Remakes all three models from reply_ and the local choices, so it may be called after any change
// that needs no request. Without a reply the models are emptied.
void StockUsageScreenState::rebuild() {
  std::vector<StockUsageRow> rows;
  if (const Json* list = reply_ && !pickUnit() ? json::array(*reply_, "rows") : nullptr) {
    const int n = std::min<int>(limit_, int(list->size()));
    for (int i = 0; i < n; ++i) {
      const Json& r = (*list)[std::size_t(i)];
      StockUsageRow row;
      row.key = json::textAt(r, "guid");
      row.rank = json::valueText(member(r, "rank"));
      row.name = json::textAt(r, "name");
      row.perDay = stock_usage::perDay(r);
      row.pillLabel = json::textAt(r, "cover_label");
      const Json& days = member(r, "cover_days");
      if (days.is_number()) row.pillDays = days.get<double>();
      const QString unit = json::textAt(r, "base_unit");
      row.observed = json::textAt(r, "state") == usageU("observed");
      QStringList facts;
      const Json& onHand = member(r, "on_hand");
      // A null stock is unknown, while a stock of 0 still reads as "In stock 0".
      facts << (onHand.is_null() ? usageU("Stock unavailable") : usageU("In stock ") + stock_usage::quantity(onHand) + usageU(" ") + unit);
      if (row.observed) {
        facts << usageU("used on ") + countText(member(r, "active_days")) + usageU(" of ") + countText(member(r, "window_days")) + usageU(" days");
        const Json& months = member(r, "active_months");
        facts << countText(months) + (months == Json(1) ? usageU(" month") : usageU(" months"));
      }
      row.facts = facts.join(usageU(" · "));
      if (!row.observed) row.reason = member(r, "reason").is_string() ? json::textAt(r, "reason") : usageU("Usage evidence is unavailable.");
      // Separate from `reason`: an observed item can have a usage rate and still no days of cover.
      if (days.is_null() && member(r, "cover_reason").is_string()) row.coverReason = json::textAt(r, "cover_reason");
      // expanded_ holds guids, so an unfolded row stays open across rebuilds; a row that is not
      // observed stays closed even if its guid is in the set.
      row.expanded = row.observed && expanded_.contains(row.key);
      if (row.expanded) {
        const Json& ex = member(r, "exact_decimal");
        const auto line = [&](const char* label, const QString& value) { row.details << QVariantMap{{usageU("label"), usageU(label)}, {usageU("value"), value}}; };
        // These three come from the decimal texts under `exact_decimal`, so the details keep
        // digits that the rounded row figures may drop.
        line("Total used", stock_usage::group(json::valueText(member(ex, "positive_usage_quantity"))) + usageU(" ") + unit);
        line("Reversed", stock_usage::group(json::valueText(member(ex, "reversal_quantity"))) + usageU(" ") + unit);
        line("Net used", stock_usage::group(json::valueText(member(ex, "signed_usage_quantity"))) + usageU(" ") + unit);
        const Json& rate = member(member(r, "positive_usage_per_day"), "exact_fraction");
        line("Exact rate", json::textAt(rate, "numerator") + usageU(" ÷ ") + json::textAt(rate, "denominator") + usageU(" ") + unit);
        const Json& big = member(r, "largest_day_fraction");
        const Json& bf = member(big, "exact_fraction");
        // The share stays a fraction: 3 over 10 reads "3 / 10 of all usage".
        line("Biggest single day", big.is_object() ? json::textAt(bf, "numerator") + usageU(" / ") + json::textAt(bf, "denominator") + usageU(" of all usage")
                                                   : usageU("Not applicable"));
      }
      rows.push_back(std::move(row));
    }
  }
  rows_->setRows(std::move(rows));
  std::vector<StockUsageChoice> units;
  // Built even while a unit is still to be picked, since these are the choices the user picks
  // from.
  if (const Json* list = reply_ ? json::array(*reply_, "units") : nullptr)
    for (const Json& e : *list) {
      const QString unit = json::textAt(e, "unit");
      units.push_back({unit, unit, countText(member(e, "item_count")), unit_ && *unit_ == unit});
    }
  units_->setRows(std::move(units));
  std::vector<StockUsageChoice> tiles;
  if (reply_) {
    const auto tile = [&](const char* key, const char* label, const char* count) {
      tiles.push_back({usageU(key), usageU(label), stock_screens::itemCount(usageCountOf(*reply_, count)), mode_ == usageU(key)});
    };
    // Fast and slow usage both take the `moving` count, so their tiles show the same number.
    tile("fast", "Fast usage", "moving");
    tile("slow", "Slow usage", "moving");
    tile("none", "Not used", "none");
    tile("unavailable", "Unavailable", "unavailable");
  }
  tiles_->setRows(std::move(tiles));
  notify();
}

// unit_ is left as it is, so the new mode is asked for in the unit already chosen.
void StockUsageScreenState::chooseMode(const QString& mode) {
  if (mode == mode_) return;
  mode_ = mode;
  read();
}

void StockUsageScreenState::chooseUnit(const QString& unit) {
  if (unit_ && *unit_ == unit) return;
  unit_ = unit;
  read();
}

void StockUsageScreenState::showMore() {
  if (!moreShown()) return;
  // Raises the limit on rows drawn from the reply already held, hence a rebuild and no read.
  limit_ += 20;
  rebuild();
}

void StockUsageScreenState::toggleDetails(const QString& guid) {
  if (expanded_.contains(guid)) expanded_.remove(guid);
  else expanded_.insert(guid);
  rebuild();
}

// Reads even when the same period is picked again, unlike the mode and unit choices, which ignore
// a repeat.
void StockUsageScreenState::changePeriod(const FinalDateSelection& selection) {
  period_ = selection;
  read();
}

QStringList StockUsageScreenState::informationParagraphs() const {
  if (reply_ && member(*reply_, "information").is_string()) return {json::textAt(*reply_, "information")};
  return {usageU("Select a unit to compare recorded usage. Stock cover is independent.")};
}
