/*
 * Drives the stock dashboard and its full item list, which are one state class in two modes. The
 * inputs are company, window, as-on date, sort and unit; changing one clears the reply, redraws
 * the empty state and reads again. When the reply arrives, acceptReply() stores it, and rebuild()
 * derives the headline, the item card and the rows from it in one pass. Taps do not change the
 * reply: they gather the current inputs into a property map and open another screen through the
 * services.
 */
#include "final/stock_dashboard/screens/stock_dashboard_screen.h"

#include "ai_ask/ai_ask_scopes.h"
#include "core/reply_check.h"
#include "final/home/home_screen_ids.h"
#include "final/question_bank/question_bank_screen_ids.h"
#include "kits/base/navigator.h"
#include "kits/final_shared/final_as_on_picker.h"
#include "kits/final_shared/final_date_control.h"
#include "kits/final_shared/final_date_selector.h"
#include "kits/final_shared/final_date_selector_open.h"
#include "kits/qb/qb_widgets.h"
#include "kits/report/onb_fmt.h"
#include "kits/report/views/stock_detail_kit.h"
#include "final/stock_dashboard/screens/stock_screen_inputs.h"
#include "screens/stock_shelf/sql_lab_screen_ids.h"

#include <QPointer>
#include <cmath>
#include <nlohmann/json.hpp>

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }
using json::member;

bool isText(const Json& v) { return v.is_string(); }
bool nonEmptyText(const Json& v) { return v.is_string() && !json::text(v).isEmpty(); }

// Compact money when the value reads as a finite number, else its exact text.
QString compactOf(const Json& v) {
  const std::optional<double> d = QbFields::number(v);
  if (d && std::isfinite(*d)) return QbMoney::compact(*d);
  return QbMoney::exactText(v);
}

// Only a JSON number counts; a share sent as text is treated as missing.
std::optional<double> shareOf(const Json& row) {
  const Json& s = member(row, "share_percent");
  if (!s.is_number()) return std::nullopt;
  return s.get<double>();
}

// The limits are included, so 0 and 100 are shown, while -2, 130 or a missing share is neither
// written nor drawn.
bool shareShown(std::optional<double> s) { return s && *s >= 0 && *s <= 100; }

}  // namespace

namespace stock_dashboard {

// Splits compact money for drawing: "-₹1.2 Cr" gives "-1.2" and "Cr", and "₹950" gives "950" with
// an empty word. The minus is taken off first because it stands before the rupee sign, and is put
// back at the end.
std::pair<QString, QString> parts(const QString& compact) {
  QString rest = compact;
  const bool minus = rest.startsWith(u'-');
  if (minus) rest.remove(0, 1);
  if (rest.startsWith(u("₹"))) rest.remove(0, 1);
  QString word;
  for (const QString& end : {u(" Cr"), u(" L"), u(" K")})
    if (rest.endsWith(end)) {
      rest.chop(end.size());
      word = end.trimmed();
      break;
    }
  return {minus ? u("-") + rest : rest, word};
}

// "low_qty" gives "qty" and "high_selling" gives "selling"; any other ending, an unknown sort
// included, counts as "value".
QString measureOf(const QString& sort) {
  if (sort.endsWith(u("_selling"))) return u("selling");
  if (sort.endsWith(u("_qty"))) return u("qty");
  return u("value");
}

}  // namespace stock_dashboard

void StockDashboardServices::open(QString id, QVariantMap p) { Navigator::instance().open(id, p); }

QCoro::Task<std::optional<QString>> StockDashboardServices::chooseAsOn(DialogHost* host, QString current) {
  return showFinalAsOnDateSelector(host, current);
}

QCoro::Task<std::optional<FinalDateSelection>> StockDashboardServices::choosePeriod(DialogHost* host, FinalDatePickerInputs inputs) {
  return showFinalDateSelector(host, std::move(inputs));
}

StockDashboardScreenState::StockDashboardScreenState(QObject* parent)
    : ScreenState(parent),
      rows_(new KeyedListModel<StockDashboardRow>(
          {{"rowKey", &StockDashboardRow::key}, {"rank", &StockDashboardRow::rank}, {"name", &StockDashboardRow::name},
           {"subtitle", &StockDashboardRow::subtitle}, {"bar", &StockDashboardRow::bar},
           {"valueNote", &StockDashboardRow::valueNote}, {"snapshotLine", &StockDashboardRow::snapshotLine},
           {"salesButton", &StockDashboardRow::salesButton}, {"figure", &StockDashboardRow::figure},
           {"scaleWord", &StockDashboardRow::scaleWord}, {"exactUnder", &StockDashboardRow::exactUnder},
           {"first", &StockDashboardRow::first}},
          [](const StockDashboardRow& r) { return r.key; }, this)),
      doors_(new KeyedListModel<StockDashboardDoor>(
          {{"key", &StockDashboardDoor::key}, {"title", &StockDashboardDoor::title}, {"subtitle", &StockDashboardDoor::subtitle},
           {"mark", &StockDashboardDoor::mark}, {"tone", &StockDashboardDoor::tone}},
          [](const StockDashboardDoor& d) { return d.key; }, this)) {
  setLogPrefix(u("[STOCK DASHBOARD] "));
  // The doors are fixed and do not wait for a reply. Their keys are the ones openDoor() compares,
  // so the two must change together.
  doors_->setRows({{u("godowns"), u("Godown-wise stock"), u("Quantity and value at each location"), u("warehouse"), u("stock")},
                   {u("low-stock"), u("Low stock & stockouts"), u("Stock cover, movement and open orders"), u("warning"), u("red")},
                   {u("fast-usage"), u("Fast usage & stock cover"), u("Highest recorded usage per day, within a unit"), u("trend-up"), u("green")},
                   {u("slow-usage"), u("Slow usage & stock cover"), u("Lowest recorded usage per day, within a unit"), u("trend-down"), u("amber")}});
}

void StockDashboardScreenState::open(const QVariantMap& p) {
  using stock_screens::text;
  const auto [company, name, from, to, route] = stock_screens::openingOf(p);
  companyName_ = name;
  // Opening again with the same inputs only announces itself, so the reply, the sort and any dates
  // picked since then stay. The comparison uses the window that was handed in, not period_, which
  // the user may have changed. The name is stored above because it alone may differ.
  if (opened_ && company == companyGuid_ && from == inFrom_ && to == inTo_ && route == rpc_) {
    Q_EMIT frameChanged();
    Q_EMIT changed();
    return;
  }
  const QString asOn = text(p, {"asOnYmd", "asOnDate"});
  const QString unit = text(p, {"unit"});
  // Sort and list mode are taken from the first opening only; a later one with another company or
  // window keeps the sort in use.
  if (!opened_) {
    sort_ = text(p, {"initialSort", "sort"});
    if (sort_.isEmpty()) sort_ = u("high_value");
    fullList_ = p.value(u("all")).toBool() || p.value(u("fullList")).toBool();
  }
  companyGuid_ = company;
  inFrom_ = from;
  inTo_ = to;
  // The date service is bound to a route, so a new route needs a new service, and a null route
  // leaves none. It is replaced before applyDates() passes it to the control.
  if (route != rpc_ || !dates_) {
    dates_ = route ? std::make_shared<FinalDateApi>(route) : nullptr;
    rpc_ = route;
    applyDates();
  }
  // Without an as-on date of its own the stock is shown at the end of the window.
  asOn_ = asOn.isEmpty() ? to : asOn;
  // A unit that is absent, null or empty leaves the choice open, and a quantity reply then names
  // the unit it used.
  unit_ = p.contains(u("unit")) && !p.value(u("unit")).isNull() && !unit.isEmpty() ? std::optional<QString>(unit) : std::nullopt;
  period_ = stock_screens::customRange(from, to);
  opened_ = true;
  setShown(true);
  read();
}

void StockDashboardScreenState::read() {
  // Dropped and redrawn before the request starts, so figures of the old sort or date do not stand
  // under the new headings.
  reply_.reset();
  rebuild();
  launchAndLog(reload(), u("[STOCK DASHBOARD] "));
}

StockDashboardApi::Ask StockDashboardScreenState::ask() const {
  StockDashboardApi::Ask a;
  a.companyGuid = companyGuid_;
  a.fromDate = period_.fromYmd;
  a.toDate = period_.toYmd;
  a.sort = sort_;
  a.all = fullList_;
  a.asOnDate = asOn_;
  // The unit is sent only with a quantity sort. It stays in unit_ under the other measures, so
  // returning to quantity asks for the same unit again.
  if (StockDashboardApi::isQuantitySort(sort_)) a.unit = unit_;
  return a;
}

QCoro::Task<Json> StockDashboardScreenState::fetch() {
  ++reads_;
  // Repeats what read() does, so a fetch begun by another path drops the old figures too.
  reply_.reset();
  rebuild();
  const StockDashboardApi api(rpc_);
  // Taken before the wait, so one request goes out with one consistent set of inputs even if the
  // user changes the sort meanwhile.
  const StockDashboardApi::Ask asked = ask();
  Json reply = co_await api.read(asked);
  co_return reply;
}

bool StockDashboardScreenState::acceptReply(const Json& reply) {
  reply_ = reply;
  // For a quantity sort the unit the server chose replaces the one asked for, so the marked unit
  // matches the rows. If the reply names none, the choice is cleared.
  if (StockDashboardApi::isQuantitySort(sort_)) {
    const Json& unit = member(member(reply, "stock"), "selected_unit");
    unit_ = unit.is_string() ? std::optional<QString>(json::text(unit)) : std::nullopt;
  }
  return true;
}

QString StockDashboardScreenState::failureText(const std::exception& error) { return stock_screens::failureText(error); }

void StockDashboardScreenState::statusSettled() {
  // Any outcome but Loaded leaves no reply, so rebuild() then clears the headline, the card and
  // the rows.
  if (status() != Status::Loaded) reply_.reset();
  rebuild();
}

QString StockDashboardScreenState::title() const { return fullList_ ? u("Stock items") : u("Stock"); }

QString StockDashboardScreenState::asOnText() const { return OnbFmt::date(asOn_); }

bool StockDashboardScreenState::showAssistant() const {
  // The assistant belongs to the dashboard mode only, and needs a company that is not blank as
  // well as permission for it.
  return !fullList_ && !companyGuid_.trimmed().isEmpty() && ai_ask::aiAskScreenAllowedFor(companyGuid_);
}

bool StockDashboardScreenState::largeText(double textScale) { return stock_screens::largeText(textScale); }

bool StockDashboardScreenState::stackRow(double textScale, double rowWidth) {
  // A row 279 wide stacks and one 280 wide does not, unless the text is large.
  return stock_screens::largeText(textScale) || rowWidth < 280;
}

// Starts from empty values each time, so nothing of an earlier reply survives. Without a reply the
// rows are emptied and both signals are still sent.
void StockDashboardScreenState::rebuild() {
  headline_ = {};
  card_ = {};
  std::vector<StockDashboardRow> rows;
  if (reply_) {
    const Json& h = member(*reply_, "stock_headline");
    const Json& stock = member(*reply_, "stock");
    const QString basis = json::textAt(h, "basis");
    const Json& value = member(member(h, "exact_decimal"), "value");
    headline_.label = basis == u("typed") ? u("Stock-in-Hand value") : u("Stock value");
    headline_.figure = value.is_null() ? u("Unavailable") : compactOf(value);
    headline_.exact = value.is_null() ? QString() : QbMoney::exactText(value);
    QStringList beside;
    if (stock.is_object()) {
      beside << stock_screens::itemCount(member(stock, "total_item_count").get<double>());
      const Json& conc = member(stock, "concentration");
      const Json& share = member(conc, "share_percent");
      // The concentration is told only for an inventory basis, with a share from 0 to 100.
      if (basis == u("inventory") && share.is_number() && shareShown(share.get<double>()))
        beside << u("top %1 hold %2").arg(json::valueText(member(conc, "top_count")), QbMoney::share(share.get<double>()));
    }
    headline_.beside = beside;
    QString basisLine;
    if (basis == u("typed")) {
      const Json& stated = member(h, "stated_at");
      // The date's hyphens become non-breaking ones, so a line does not wrap in the middle of a
      // date.
      basisLine = u("Accounts & inventory kept separately · ") +
                  (nonEmptyText(stated) ? u("stated at ") + OnbFmt::date(json::text(stated)).replace(u'-', QChar(0x2011))
                                        : u("opening value in these books"));
    } else if (basis == u("inventory")) {
      basisLine = u("Inventory valuation · at cost");
    } else {
      basisLine = u("Value basis unavailable");
    }
    headline_.basisLine = basisLine;
    // The explanation is shown only when the figure itself is missing; informationParagraphs()
    // offers it in either case.
    headline_.information = value.is_null() ? json::textAt(h, "information") : QString();
    const Json& subtotal = member(member(stock, "exact_decimal"), "known_value_subtotal");
    // The subtotal of known values appears only when the inventory value is null, so it does not
    // compete with a full figure.
    if (basis == u("inventory") && value.is_null() && stock.is_object() && !subtotal.is_null()) {
      headline_.subtotalLabel = json::textAt(stock, "subtotal_label");
      headline_.subtotal = compactOf(subtotal);
      headline_.subtotalExact = QbMoney::exactText(subtotal);
    }
    QStringList notes;
    if (basis == u("inventory"))
      for (const char* k : {"value_note", "identity_coverage_note", "negative_note"})
        if (nonEmptyText(member(stock, k))) notes << json::textAt(stock, k);
    headline_.notes = notes;

    // The item card.
    const QString measure = stock_dashboard::measureOf(sort_);
    const bool lowest = sort_.startsWith(u("low_"));
    card_.stockShown = stock.is_object();
    card_.unavailable = json::textAt(*reply_, "stock_unavailable");
    card_.measure = measure;
    // The same numbering is read back by chooseMeasure(): 0 value, 1 quantity, 2 selling.
    card_.measureIndex = measure == u("value") ? 0 : measure == u("qty") ? 1 : 2;
    card_.header = measure == u("selling") ? u("Ranked by sales") : measure == u("qty") ? u("Ranked by quantity") : u("Ranked by value");
    card_.orderText = lowest ? u("Lowest") : u("Highest");
    card_.orderSpoken = lowest ? u("Showing lowest first") : u("Showing highest first");
    card_.lowest = lowest;
    QVariantList units;
    if (measure == u("qty"))
      if (const Json* list = json::array(stock, "available_units"))
        for (const Json& un : *list) {
          const QString t = json::text(un);
          // An empty unit is a choice of its own, shown as "Unit not recorded". It is also the one
          // marked when no unit is set, because value_or() then gives empty text.
          units << QVariantMap{{u("value"), t}, {u("text"), t.isEmpty() ? u("Unit not recorded") : t}, {u("current"), t == unit_.value_or(QString())}};
        }
    card_.units = units;
    card_.unitText = unit_.value_or(QString()).isEmpty() ? u("Unit not recorded") : *unit_;
    const QString asOnPart = u(" · as on ") + OnbFmt::date(asOn_);
    // Sales carry no as-on date, since they cover a period. For a value sort the missing total is
    // tested before the direction, so "low_value" with a null total gets the line about missing
    // cost.
    QStringList caption;
    if (measure == u("selling"))
      caption << u("Sales ₹ · net of returns · before GST") << u("Items with recorded sales; not a no-sales list.");
    else if (measure == u("qty"))
      caption << u("Closing quantity · unlike units kept separate") + asOnPart;
    else if (member(member(stock, "exact_decimal"), "total_value").is_null())
      caption << u("Available values ranked; missing cost is not zero.") + asOnPart;
    else if (sort_ == u("low_value"))
      caption << u("Lowest first, including zero and negative values") + asOnPart;
    else
      caption << u("Inventory value at cost") + asOnPart;
    card_.caption = caption;
    card_.periodShown = measure == u("selling");

    // Sales rows are listed only when the stock part is present too, although they come from
    // another part of the reply.
    if (stock.is_object()) {
      const Json& sales = member(*reply_, "sales");
      const Json& list = measure == u("selling") ? member(sales, "rows") : member(stock, "rows");
      std::size_t count = list.is_array() ? list.size() : 0;
      // On the dashboard the sales list is cut to initial_rows: 5 of 20 rows gives 5, 9 of 4 gives
      // 4, and -1 gives 0. The full list, or a reply without a whole number there, shows them all.
      if (measure == u("selling") && !fullList_) {
        const Json& initial = member(sales, "initial_rows");
        if (initial.is_number_integer()) count = std::min<std::size_t>(count, std::size_t(std::max<std::int64_t>(0, initial.get<std::int64_t>())));
      }
      // A first pass finds the largest share among the rows to be shown, because each bar is drawn
      // relative to it. Shares of 40, 20 and 10 give bars of 1, 0.5 and 0.25.
      double largest = 0;
      for (std::size_t i = 0; i < count; ++i)
        if (const auto s = shareOf(list[i]); shareShown(s)) largest = std::max(largest, *s);
      for (std::size_t i = 0; i < count; ++i) {
        const Json& r = list[i];
        StockDashboardRow row;
        // Sales rows are identified by item_key, which is the field openSales() searches by.
        row.key = json::textAt(r, measure == u("selling") ? "item_key" : "item_guid");
        // The rank is the place in the reply's order; nothing is sorted here.
        row.rank = int(i) + 1;
        row.first = i == 0;
        row.name = json::textAt(r, "name");
        const Json& ex = member(r, "exact_decimal");
        // A sales row holds its value directly, while a stock row holds it under exact_decimal.
        const Json& val = measure == u("selling") ? member(r, "value") : member(ex, "value");
        const std::optional<double> share = shareOf(r);
        if (measure == u("selling")) {
          row.subtitle = u("Sales · before GST");
          row.snapshotLine = u("Item snapshot · as on ") + OnbFmt::date(asOn_);
          row.salesButton = true;
        } else if (measure == u("qty")) {
          // In this measure the large figure is the quantity, so the subtitle names the money that
          // exactUnder puts below it.
          row.subtitle = u("Stock value");
        } else if (share && shareShown(share)) {
          row.subtitle = u("%1 of inventory value").arg(QbMoney::share(*share));
        } else {
          // Without a usable share the quantity and unit are told instead; trimming removes the
          // space left when either is empty.
          row.subtitle = (json::valueText(member(ex, "quantity")) + u(" ") + json::textAt(r, "unit")).trimmed();
        }
        // Needs a largest share above 0, so a list of zero shares has no bars and no division by
        // zero.
        if (measure == u("value") && shareShown(share) && largest > 0) row.bar = std::clamp(*share / largest, 0.0, 1.0);
        if (isText(member(r, "value_note"))) row.valueNote = json::textAt(r, "value_note");
        if (measure == u("qty")) {
          row.figure = json::valueText(member(ex, "quantity"));
          row.scaleWord = json::textAt(r, "unit");
        } else if (val.is_null()) {
          row.figure = u("Unavailable");
        } else if (const std::optional<double> d = QbFields::number(val); d && std::isfinite(*d)) {
          std::tie(row.figure, row.scaleWord) = stock_dashboard::parts(QbMoney::compact(*d));
        } else {
          // A value that does not read as a finite number is shown as its own text, without a
          // scale word.
          row.figure = QbMoney::exactText(val);
        }
        row.exactUnder = val.is_null() ? u("Unavailable") : QbMoney::exactText(val);
        rows.push_back(std::move(row));
      }
      // Judged by the list itself and not by the cut count, so an initial_rows of 0 does not claim
      // that there are no items. A list that is missing altogether leaves the text blank as well.
      card_.empty = list.is_array() && list.empty() ? u("No items for this selection.") : QString();
      card_.browse = fullList_ ? QString() : u("Browse all %1 stock items").arg(json::valueText(member(stock, "total_item_count")));
    }
  }
  // The rows go in before the signals, so that listeners see headline, card and list of the same
  // reply.
  rows_->setRows(std::move(rows));
  Q_EMIT frameChanged();
  Q_EMIT changed();
}

QStringList StockDashboardScreenState::informationParagraphs() const {
  // The order here is the reading order of the sheet: the headline's own explanation, the note on
  // typed values, the single outputs, the concentration and then the general notes. Entries that
  // are missing or empty are skipped.
  QStringList out;
  if (!reply_) return out;
  const Json& h = member(*reply_, "stock_headline");
  const Json& stock = member(*reply_, "stock");
  if (nonEmptyText(member(h, "information"))) out << json::textAt(h, "information");
  if (json::textAt(h, "basis") == u("typed")) out << u("Item and godown reports show inventory records separately.");
  const Json& outputs = member(member(stock, "metadata"), "outputs");
  for (const char* k : {"total_value", "known_value_subtotal", "total_item_count", "quantity", "share_percent"})
    if (nonEmptyText(member(member(outputs, k), "information"))) out << json::textAt(member(outputs, k), "information");
  if (nonEmptyText(member(member(stock, "concentration"), "information")))
    out << json::textAt(member(stock, "concentration"), "information");
  for (const char* k : {"source_note", "rounding_note", "identity_coverage_note"})
    if (nonEmptyText(member(stock, k))) out << json::textAt(stock, k);
  return out;
}

void StockDashboardScreenState::openInformation() {
  if (!reply_ || status() == Status::Loading) return;
  showStockInformation(dialogs(), informationParagraphs(), u("About this stock value"));
}

void StockDashboardScreenState::setSort(const QString& sort) {
  if (sort == sort_) return;
  // Set before the read, since ask() takes the sort from the field.
  sort_ = sort;
  read();
}

void StockDashboardScreenState::chooseMeasure(int measure) {
  // A change of measure keeps the direction: from "low_value", index 1 gives "low_qty". An index
  // other than 1 or 2 means value.
  const QString direction = sort_.startsWith(u("low_")) ? u("low_") : u("high_");
  setSort(direction + (measure == 1 ? u("qty") : measure == 2 ? u("selling") : u("value")));
}

void StockDashboardScreenState::toggleOrder() {
  // Everything after the first underscore is the measure, so "high_selling" becomes "low_selling".
  const QString tail = sort_.mid(sort_.indexOf(u'_') + 1);
  setSort((sort_.startsWith(u("low_")) ? u("high_") : u("low_")) + tail);
}

void StockDashboardScreenState::chooseUnit(const QString& unit) {
  // Choosing the empty unit while none is set counts as a change and reads again, as an unset unit
  // is not the same as an empty one.
  if (unit_ && *unit_ == unit) return;
  unit_ = unit;
  read();
}

void StockDashboardScreenState::chooseAsOn() { launchAndLog(chooseAsOnFlow(), u("[STOCK DASHBOARD] ")); }

QCoro::Task<void> StockDashboardScreenState::chooseAsOnFlow() {
  // The screen may be destroyed while the picker is open, so self is tested before any member is
  // touched after the wait. A hidden screen or a cancelled picker changes nothing.
  QPointer<StockDashboardScreenState> self(this);
  const std::optional<QString> picked = co_await services_->chooseAsOn(dialogs(), asOn_);
  if (!self || !isShown() || !picked) co_return;
  asOn_ = *picked;
  read();
}

void StockDashboardScreenState::choosePeriod(const QVariantMap& period) {
  // A pick is ignored before the first opening, and also when either end of it is empty. The as-on
  // date does not move with the period.
  if (!opened_) return;
  const FinalDateSelection picked = finalSelectionFromMap(period);
  if (picked.fromYmd.isEmpty() || picked.toYmd.isEmpty()) return;
  period_ = picked;
  read();
}

namespace {
// Keeps the dashboard's period service alive as long as the control that asks through it.
class DatesHold : public QObject {
 public:
  DatesHold(std::shared_ptr<FinalDateApi> api, QObject* parent) : QObject(parent), api_(std::move(api)) {}

 private:
  std::shared_ptr<FinalDateApi> api_;
};

// The period control's picker: the dashboard's own choosePeriod.
class StockDashboardPeriodOpener final : public FinalDatePickerOpener {
 public:
  explicit StockDashboardPeriodOpener(StockDashboardServicesPtr services) : services_(std::move(services)) {}
  QCoro::Task<std::optional<FinalDateSelection>> open(DialogHost* host, FinalDatePickerInputs inputs) override {
    return services_->choosePeriod(host, std::move(inputs));
  }

 private:
  StockDashboardServicesPtr services_;
};
}  // namespace

// The control may be attached before or after open(); both call applyDates(), so the control gets
// the service in either order. An object of another type is ignored.
void StockDashboardScreenState::attachPeriodControl(QObject* controlState) {
  auto* control = qobject_cast<FinalDateControlState*>(controlState);
  if (!control) return;
  periodControl_ = control;
  control->setOpener(std::make_shared<StockDashboardPeriodOpener>(services_));
  applyDates();
}

void StockDashboardScreenState::applyDates() {
  auto* control = qobject_cast<FinalDateControlState*>(periodControl_.data());
  if (!control) return;
  control->setApi(dates_.get());
  // The control is handed a bare pointer, so a hold made its child keeps that service alive until
  // the control is destroyed, even after dates_ has moved on to another route.
  if (dates_) new DatesHold(dates_, control);
}

QVariantMap StockDashboardScreenState::handOn() const {
  QVariantMap p{{u("companyGuid"), companyGuid_}, {u("companyName"), companyName_}};
  // Without a route the entry is left out, so no null route is passed on.
  if (rpc_) p.insert(u("call"), QVariant::fromValue(rpc_));
  return p;
}

void StockDashboardScreenState::openRow(const QString& key) {
  if (key.isEmpty()) return;
  QVariantMap p = handOn();
  p.insert(u("itemGuid"), key);
  p.insert(u("asOnYmd"), asOn_);
  // The route goes along under "api" as well as the "call" that handOn() has set.
  if (rpc_) p.insert(u("api"), QVariant::fromValue(rpc_));
  services_->open(ScreenIds::stockSnapshot, p);
}

void StockDashboardScreenState::openSales(const QString& key) {
  if (!reply_) return;
  const Json& sales = member(*reply_, "sales");
  const Json& list = member(sales, "rows");
  if (!list.is_array()) return;
  // Searches all the sales rows of the reply, not only those shown, and opens the first that
  // matches. A key that is not found opens nothing.
  for (const Json& r : list) {
    if (json::textAt(r, "item_key") != key) continue;
    QVariantMap p = handOn();
    p.insert(u("questionId"), json::textAt(sales, "question_id"));
    p.insert(u("fromYmd"), period_.fromYmd);
    p.insert(u("toYmd"), period_.toYmd);
    p.insert(u("identity"), key);
    p.insert(u("parentRow"), QString::fromStdString(r.dump()));
    // Rows and selections travel as JSON text; selections that are not an object become "{}", so
    // the text is still a JSON object.
    p.insert(u("selections"), QString::fromStdString(member(sales, "selections").is_object() ? member(sales, "selections").dump() : "{}"));
    p.insert(u("basisLine"), json::textAt(sales, "basis_line"));
    p.insert(u("drillKind"), u("row"));
    p.insert(u("rowNoun"), u("bill"));
    // This screen is given its route under "api" alone, so the entry from handOn() is taken out.
    p.remove(u("call"));
    if (rpc_) p.insert(u("api"), QVariant::fromValue(rpc_));
    services_->open(ScreenIds::finalQuestionDrill, p);
    return;
  }
}

void StockDashboardScreenState::openFullList() {
  // The list does not open itself again. From the dashboard the same kind of screen opens with
  // "all" set, and starts with the sort, unit, window and as-on date in use here.
  if (fullList_) return;
  QVariantMap p = handOn();
  p.insert(u("fromYmd"), period_.fromYmd);
  p.insert(u("toYmd"), period_.toYmd);
  p.insert(u("initialSort"), sort_);
  if (unit_) p.insert(u("unit"), *unit_);
  p.insert(u("asOnYmd"), asOn_);
  p.insert(u("all"), true);
  services_->open(ScreenIds::stockDashboard, p);
}

void StockDashboardScreenState::openDoor(const QString& door) {
  QVariantMap p = handOn();
  // Godowns are shown at one date, so this door passes the as-on date and returns before the
  // window is added. The other doors pass the window instead.
  if (door == u("godowns")) {
    p.insert(u("asOnYmd"), asOn_);
    p.insert(u("grouping"), u("godowns"));
    services_->open(ScreenIds::stockMoneyGodowns, p);
    return;
  }
  p.insert(u("fromYmd"), period_.fromYmd);
  p.insert(u("toYmd"), period_.toYmd);
  if (door == u("low-stock")) {
    // A key that matches no door falls through and opens nothing.
    services_->open(ScreenIds::lowStock, p);
  } else if (door == u("fast-usage") || door == u("slow-usage")) {
    p.insert(u("mode"), door == u("fast-usage") ? u("fast") : u("slow"));
    services_->open(ScreenIds::stockUsage, p);
  }
}
