/*
 * Runs three linked stock pages: an item's movement over a period, one month of it, and the
 * evidence lines behind its orders or customer bills. The movement page fetches a reply, keeps it,
 * and has rebuild turn it into texts and month rows. Its openings then cut pieces from that reply
 * and pass them on as JSON text in a map, which the month and evidence pages parse without a read
 * of their own. Vouchers open through StockMovementPageServices; the month page has the voucher
 * checked first.
 */
#include "final/stock_dashboard/screens/low_stock_movement_screen.h"

#include "core/reply_check.h"
#include "final/stock_dashboard/screens/movement_charts.h"
#include "final/stock_dashboard/screens/stock_dashboard_screen_ids.h"
#include "final/stock_dashboard/screens/stock_screen_inputs.h"
#include "kits/base/message_helper.h"
#include "kits/base/navigator.h"
#include "kits/final_shared/final_date_selector.h"
#include "kits/final_shared/final_date_selector_open.h"
#include "kits/qb/low_stock_api.h"
#include "kits/qb/qb_widgets.h"
#include "kits/qb/stock_movement_api.h"
#include "kits/qb/stock_summary_api.h"
#include "kits/report/chart_time_axis.h"
#include "kits/report/onb_fmt.h"
#include "kits/report/views/stock_detail_kit.h"
#include "screens/stock_shelf/sql_lab_screen_ids.h"


#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

namespace {
QString lowMovementU(const char* s) { return QString::fromUtf8(s); }
using json::member;

// An unknown quantity becomes an invalid QVariant, not 0, so the view can tell a missing figure
// from a month without movement.
QVariant numberOrNull(std::optional<double> v) { return v ? QVariant(*v) : QVariant(); }

// Reads back what jsonText wrote into an opening map. A value that is no string, an empty one or
// text that does not parse gives a null Json instead of an exception, so callers test for the
// array or object they need.
Json parsed(const QVariant& v) {
  if (v.typeId() != QMetaType::QString || v.toString().isEmpty()) return Json();
  try {
    return json::parse(v.toString().toUtf8());
  } catch (const std::exception&) {
    return Json();
  }
}

QString jsonText(const Json& v) { return QString::fromStdString(v.dump()); }
}  // namespace

namespace stock_movement_pages {

QString periodLine(const QString& fromYmd, const QString& toYmd) {
  return OnbFmt::date(fromYmd) + lowMovementU(" – ") + OnbFmt::date(toYmd) + lowMovementU(" · All godowns");
}

QString quantity(const Json& value, const QString& unit) { return stockSummaryQuantity(value) + lowMovementU(" ") + unit; }

}  // namespace stock_movement_pages

void StockMovementPageServices::open(QString id, QVariantMap p) { Navigator::instance().open(id, p); }

QCoro::Task<std::optional<FinalDateSelection>> StockMovementPageServices::choosePeriod(DialogHost* host, FinalDatePickerInputs inputs) {
  return showFinalDateSelector(host, std::move(inputs));
}

// The reply is dropped; what counts is whether the read throws, since openVoucherFlow then does
// not open the voucher.
QCoro::Task<void> StockMovementPageServices::checkVoucher(CallRoutePtr rpc, QString company, QString from, QString item, QString to,
                                                          QString voucher) {
  const StockMovementApi api(std::move(rpc));
  Json checked = co_await api.voucher(company, from, item, to, voucher);
  Q_UNUSED(checked);
}

namespace {
// A movement's voucher in full through the movement read.
class LowStockVoucherDetails final : public VoucherDetailSource {
 public:
  explicit LowStockVoucherDetails(StockMovementApi api) : api_(std::move(api)) {}
  QCoro::Task<std::optional<VoucherDetail>> load(UniversalVoucherRequest r) const override {
    VoucherDetail detail = co_await api_.fullVoucher(std::move(r));
    co_return std::optional<VoucherDetail>(std::move(detail));
  }

 private:
  StockMovementApi api_;
};
}  // namespace

QCoro::Task<void> StockMovementPageServices::openVoucher(QPointer<QObject> context, UniversalVoucherRequest request, CallRoutePtr rpc) {
  // The api must be made while rpc still holds the route: further down the same pointer is moved
  // into the options.
  const StockMovementApi api = LowStockApi(rpc).vouchers();
  VoucherDrilldownOptions options;
  options.load = std::make_shared<const LowStockVoucherDetails>(api);
  options.snapshotRpc = std::move(rpc);
  auto job = openVoucherThroughDoor(context, std::move(request), std::move(options));
  co_await std::move(job);
}

void StockMovementPageServices::notify(QObject* context, QString message) {
  MessageHelper::show(context, MessageHelper::Kind::Error, message, std::chrono::milliseconds(4000));
}

// ---- The movement page ----

LowStockMovementScreenState::LowStockMovementScreenState(QObject* parent)
    : ScreenState(parent),
      months_(new KeyedListModel<StockMovementMonth>(
          {{"month", &StockMovementMonth::month}, {"monthIndex", &StockMovementMonth::index}, {"label", &StockMovementMonth::label},
           {"received", &StockMovementMonth::received}, {"issued", &StockMovementMonth::issued}, {"gap", &StockMovementMonth::gap},
           {"spoken", &StockMovementMonth::spoken}, {"lineSpoken", &StockMovementMonth::lineSpoken}},
          [](const StockMovementMonth& m) { return m.month; }, this)) {
  setLogPrefix(lowMovementU("[STOCK MOVEMENT] "));
}

// Opening again with the same company, item, dates and route keeps the reply and only tells the
// view to redraw. The dates compared are those of the last opening, not period_: if the page was
// opened for April and the user then chose May, opening it for April again leaves May in place.
// Any other opening sets the period back to the given dates and reads anew.
void LowStockMovementScreenState::open(const QVariantMap& p) {
  const auto [company, name, from, to, route] = stock_screens::openingOf(p);
  const QString item = stock_screens::text(p, {"itemGuid"});
  companyName_ = name;
  if (opened_ && company == companyGuid_ && item == itemGuid_ && from == inFrom_ && to == inTo_ && route == rpc_) {
    Q_EMIT changed();
    return;
  }
  companyGuid_ = company;
  itemGuid_ = item;
  inFrom_ = from;
  inTo_ = to;
  rpc_ = route;
  period_ = stock_screens::customRange(from, to);
  opened_ = true;
  setShown(true);
  read();
}

// The old reply goes first and the page is rebuilt at once, so the figures of a former item or
// period do not stand under the new one while the read runs.
void LowStockMovementScreenState::read() {
  reply_.reset();
  rebuild();
  launchAndLog(reload(), lowMovementU("[STOCK MOVEMENT] "));
}

QCoro::Task<Json> LowStockMovementScreenState::fetch() {
  ++reads_;
  const LowStockApi api(rpc_);
  // Copies held by the coroutine: open or changePeriod may alter the members while the call is
  // suspended, and this call keeps the values it began with.
  const QString company = companyGuid_, from = period_.fromYmd, item = itemGuid_, to = period_.toYmd;
  Json reply = co_await api.movement(company, from, item, to);
  co_return reply;
}

bool LowStockMovementScreenState::acceptReply(const Json& reply) {
  reply_ = reply;
  return true;
}

void LowStockMovementScreenState::statusSettled() {
  // Any status but Loaded empties the page, so no earlier figures stay beside a failure.
  if (status() != Status::Loaded) reply_.reset();
  rebuild();
}

bool LowStockMovementScreenState::largeText(double textScale) { return stock_screens::largeText(textScale); }

namespace {
QVariantMap slotsMap(const movement_charts::Slots& s) {
  return {{lowMovementU("axis"), s.axis}, {lowMovementU("content"), s.content}, {lowMovementU("slot"), s.slot}, {lowMovementU("swipe"), s.swipe}};
}
}  // namespace

QVariantMap LowStockMovementScreenState::barSlots(double width, int months, double textScale) {
  return slotsMap(movement_charts::barSlots(width, months, textScale));
}
QVariantMap LowStockMovementScreenState::lineSlots(double width, int months, double textScale) {
  return slotsMap(movement_charts::lineSlots(width, months, textScale));
}
QString LowStockMovementScreenState::tapSeries(double x, double w) { return movement_charts::tapSeries(x, w); }

// Starts from empty content each time, so no text of an earlier reply remains. Without a reply the
// month list is emptied as well and changed is still emitted; read() relies on this to clear the
// page.
void LowStockMovementScreenState::rebuild() {
  content_ = {};
  std::vector<StockMovementMonth> monthRows;
  if (reply_) {
    content_.shown = true;
    const Json& cover = member(*reply_, "cover");
    const Json& movement = member(*reply_, "movement");
    const Json* months = json::array(movement, "months");
    const QString unit = json::textAt(movement, "unit");
    content_.name = json::textAt(cover, "name");
    const Json& base = member(cover, "base_unit");
    // The unit is passed only when it is a non-empty string; otherwise withUnit gets no unit
    // rather than an empty one. The customer's primary unit below is handled alike.
    content_.inStock = QbQty::withUnit(QbFields::number(member(cover, "on_hand")),
                                             base.is_string() && !json::text(base).isEmpty() ? std::optional<QString>(json::text(base)) : std::nullopt);
    content_.cover = json::textAt(cover, "cover_label");
    // A missing months array and an empty one count alike. This flag guards back() and front()
    // below, which must not be called on an empty array.
    const bool none = !months || months->empty();
    content_.monthsEmpty = none;
    content_.unitLine = unit + lowMovementU(" · Includes production, returns & transfers.");
    const Json& last = none ? Json() : months->back();
    // Only a boolean true counts; the number 1 or the text "true" compares as unequal. An earlier
    // month marked partial gets no note, as just the last one is looked at.
    const bool partial = !none && member(last, "partial") == Json(true);
    content_.partialNote =
        partial ? OnbFmt::month(json::textAt(last, "month")) + lowMovementU(" through ") + OnbFmt::date(json::textAt(last, "to_date")) + lowMovementU(".") : QString();
    content_.latestPoint = partial ? lowMovementU("Latest point: ") + OnbFmt::date(json::textAt(last, "to_date")) + lowMovementU(" (partial month)") : QString();
    // The state "available" gives no note. Any other state shows the reply's own information when
    // that is a string, else the fixed sentence.
    content_.stateNote = json::textAt(movement, "state") == lowMovementU("available")
                                   ? QString()
                                   : (member(movement, "information").is_string() ? json::textAt(movement, "information")
                                                                                  : lowMovementU("Some movement quantities are unavailable."));
    QList<qreal> rangeValues, closing;
    std::vector<double> bars, line;
    if (months)
      for (std::size_t i = 0; i < months->size(); ++i) {
        const Json& m = (*months)[i];
        const auto in = movement_charts::value(m, "inward_quantity"), out = movement_charts::value(m, "outward_quantity"),
                   close = movement_charts::value(m, "closing_quantity");
        // Unknown quantities are left out instead of entered as 0, which would count as a real
        // value in the range. A month with 12 received and no issued figure adds just 12.
        for (const auto& v : {in, out})
          if (v) {
            rangeValues << *v;
            bars.push_back(*v);
          }
        // One entry for each month, known or not, so an index means the same month here as in the
        // month rows. Closings of 40, unknown and 25 give 40, NaN, 25; without the NaN, 25 would
        // move to the second month.
        closing << (close ? *close : std::numeric_limits<qreal>::quiet_NaN());
        if (close) line.push_back(*close);
        // The array position is stored in the row, and openMonth uses it to find the month in the
        // reply again. One missing side is enough for a gap: 12 received with no issued figure
        // gives received 12, an empty issued value and gap true.
        monthRows.push_back({json::textAt(m, "month"), int(i), chartMonthLabel(json::textAt(m, "month")), numberOrNull(in),
                             numberOrNull(out), !in || !out, movement_charts::barSpoken(m), movement_charts::lineSpoken(m, unit)});
      }
    // The range is worked out from received and issued figures; closing stock has no part in it.
    const movement_charts::Range range = movement_charts::plotRange(bars);
    content_.axisHigh = QbQty::format(range.high);
    content_.axisLow = QbQty::format(range.low);
    content_.rangeValues = rangeValues;
    content_.closing = closing;
    content_.firstValue =
        none ? QString() : QbQty::format(movement_charts::value(months->front(), "closing_quantity")) + lowMovementU(" ") + unit;
    const Json& top = member(member(*reply_, "customer"), "top");
    LowStockCustomer customer{top.is_object()};
    if (top.is_object()) {
      const Json& primary = member(top, "primary_unit");
      QString line = QbQty::withUnit(QbFields::number(member(top, "quantity")),
                                     primary.is_string() && !json::text(primary).isEmpty() ? std::optional<QString>(json::text(primary)) : std::nullopt);
      // A missing bill count is left out, but a count of 0 still shows as "0 bills".
      if (!member(top, "bills").is_null()) line += lowMovementU(" · ") + json::valueText(member(top, "bills")) + lowMovementU(" bills");
      customer.name = json::textAt(top, "customer");
      customer.line = line;
      const std::optional<double> value = QbFields::number(member(top, "value"));
      customer.compact = QbMoney::compact(value);
      customer.exact = QbMoney::exactText(member(top, "value"));
    }
    content_.customer = customer;
    const Json& orders = member(*reply_, "orders");
    content_.salesNote = json::textAt(member(orders, "sales"), "coverage_note");
    content_.purchaseNote = json::textAt(member(orders, "purchase"), "reason");
  }
  months_->setRows(std::move(monthRows));
  Q_EMIT changed();
}

// The reply's own information comes first when it is a string. The two fixed paragraphs follow in
// either case, so there is text to show even without a reply.
QStringList LowStockMovementScreenState::informationParagraphs() const {
  QStringList out;
  if (reply_ && member(member(*reply_, "movement"), "information").is_string())
    out << json::textAt(member(*reply_, "movement"), "information");
  out << lowMovementU("Received and issued show physical stock movements, including production, returns and transfers. They are not purchase and sales totals.")
      << lowMovementU("Customer sales use the selected item, net of returns, before GST. Open orders remain separate from stock on hand.");
  return out;
}

void LowStockMovementScreenState::openInformation() { showStockInformation(dialogs(), informationParagraphs()); }

// Only the dates decide on a new read. A selection made another way that covers the same days is
// stored and redrawn without a request.
void LowStockMovementScreenState::changePeriod(const FinalDateSelection& selection) {
  const bool moved = selection.fromYmd != period_.fromYmd || selection.toYmd != period_.toYmd;
  period_ = selection;
  if (moved) read();
  else Q_EMIT changed();
}

void LowStockMovementScreenState::choosePeriod() { launchAndLog(choosePeriodFlow(), lowMovementU("[STOCK MOVEMENT] ")); }

QCoro::Task<void> LowStockMovementScreenState::choosePeriodFlow() {
  QPointer<LowStockMovementScreenState> self(this);
  FinalDatePickerInputs inputs;
  inputs.initial = period_;
  const std::optional<FinalDateSelection> picked = co_await services_->choosePeriod(dialogs(), std::move(inputs));
  // The page may be gone or hidden by the time the dialog answers. The QPointer is tested first,
  // because isShown reads the page itself; an empty answer leaves the period as it is.
  if (!self || !isShown() || !picked) co_return;
  changePeriod(*picked);
}

// The part shared by the pages opened from here: the company and the route, so that they read
// through the same one. A null route is left out of the map.
QVariantMap LowStockMovementScreenState::handOn() const {
  QVariantMap p{{lowMovementU("companyGuid"), companyGuid_}, {lowMovementU("companyName"), companyName_}};
  if (rpc_) p.insert(lowMovementU("call"), QVariant::fromValue(rpc_));
  return p;
}

// The index is the row's monthIndex and is checked against the reply held now: with 3 months, 0 to
// 2 pass, while -1 and 3 do nothing.
void LowStockMovementScreenState::openMonth(int index, const QString& series) {
  if (!reply_) return;
  const Json& movement = member(*reply_, "movement");
  const Json* months = json::array(movement, "months");
  if (!months || index < 0 || index >= int(months->size())) return;
  QVariantMap p = handOn();
  p.insert(lowMovementU("itemGuid"), itemGuid_);
  // Without the movement's own item name the month is headed by the cover's.
  const Json& name = member(movement, "item_name");
  p.insert(lowMovementU("itemName"), name.is_string() ? json::text(name) : json::textAt(member(*reply_, "cover"), "name"));
  p.insert(lowMovementU("unit"), json::textAt(movement, "unit"));
  // The whole month object goes along with its rows and exact quantities, which is why the month
  // page needs no read.
  p.insert(lowMovementU("month"), jsonText((*months)[std::size_t(index)]));
  p.insert(lowMovementU("series"), series);
  services_->open(ScreenIds::stockMovementMonth, p);
}

void LowStockMovementScreenState::openOrders() {
  if (!reply_) return;
  const Json& orders = member(*reply_, "orders");
  const Json& sales = member(orders, "sales");
  QVariantMap p = handOn();
  p.insert(lowMovementU("title"), lowMovementU("Open orders"));
  p.insert(lowMovementU("kind"), lowMovementU("orders"));
  p.insert(lowMovementU("heading"), json::textAt(member(*reply_, "cover"), "name"));
  p.insert(lowMovementU("subheading"), lowMovementU("As on ") + OnbFmt::date(period_.toYmd));
  // A value that is no array is sent as an empty one, so the evidence page gets a list it can
  // parse and shows its empty text.
  p.insert(lowMovementU("lines"), jsonText(member(sales, "rows").is_array() ? member(sales, "rows") : Json::array()));
  p.insert(lowMovementU("checks"), jsonText(member(sales, "unavailable_rows").is_array() ? member(sales, "unavailable_rows") : Json::array()));
  QStringList notes;
  for (const QString& n : {json::textAt(sales, "coverage_note"), json::textAt(member(orders, "purchase"), "reason")})
    if (!n.isEmpty()) notes << n;
  p.insert(lowMovementU("notes"), notes);
  services_->open(ScreenIds::lowStockEvidence, p);
}

void LowStockMovementScreenState::openBills() {
  if (!reply_) return;
  const Json& customer = member(*reply_, "customer");
  const Json& top = member(customer, "top");
  // The heading and amount come from the top customer, so without one there is no page to open.
  if (!top.is_object()) return;
  QVariantMap p = handOn();
  p.insert(lowMovementU("title"), lowMovementU("Item sales bills"));
  p.insert(lowMovementU("kind"), lowMovementU("bills"));
  p.insert(lowMovementU("heading"), json::textAt(top, "customer"));
  p.insert(lowMovementU("subheading"), json::textAt(member(*reply_, "cover"), "name") + lowMovementU(" · ") + OnbFmt::date(period_.fromYmd) + lowMovementU(" – ") +
                                OnbFmt::date(period_.toYmd) + lowMovementU("\nNet item sales before GST"));
  p.insert(lowMovementU("lines"), jsonText(member(customer, "bills").is_array() ? member(customer, "bills") : Json::array()));
  p.insert(lowMovementU("amount"), QbMoney::exactText(member(top, "value")));
  services_->open(ScreenIds::lowStockEvidence, p);
}

// Unlike the other openings this one needs no reply: it hands on the item, the route and the last
// day of the period, so it also works while a read runs or after one failed.
void LowStockMovementScreenState::openSnapshot() {
  QVariantMap p = handOn();
  p.insert(lowMovementU("itemGuid"), itemGuid_);
  p.insert(lowMovementU("asOnYmd"), period_.toYmd);
  if (rpc_) p.insert(lowMovementU("api"), QVariant::fromValue(rpc_));
  services_->open(ScreenIds::stockSnapshot, p);
}

// ---- The month page ----

LowStockMonthScreenState::LowStockMonthScreenState(QObject* parent)
    : ScreenState(parent),
      lines_(new KeyedListModel<StockMovementLine>(
          {{"lineKey", &StockMovementLine::key}, {"voucherGuid", &StockMovementLine::voucherGuid}, {"number", &StockMovementLine::number},
           {"dateLine", &StockMovementLine::dateLine}, {"party", &StockMovementLine::party}, {"godown", &StockMovementLine::godown},
           {"received", &StockMovementLine::received}, {"issued", &StockMovementLine::issued},
           {"occurrences", &StockMovementLine::occurrences}, {"opening", &StockMovementLine::opening}},
          [](const StockMovementLine& l) { return l.key; }, this)),
      facts_(new KeyedListModel<StockMonthFact>({{"label", &StockMonthFact::label}, {"value", &StockMonthFact::value}},
                                                [](const StockMonthFact& f) { return f.label; }, this)) {}

void LowStockMonthScreenState::open(const QVariantMap& p) {
  using stock_screens::text;
  companyGuid_ = text(p, {"companyGuid"});
  companyName_ = text(p, {"companyName"});
  itemGuid_ = text(p, {"itemGuid"});
  itemName_ = text(p, {"itemName"});
  unit_ = text(p, {"unit"});
  month_ = parsed(p.value(lowMovementU("month")));
  // A month that cannot be parsed becomes an empty object. The page then has no lines, and
  // emptyText says that the quantities are unavailable.
  if (!month_.is_object()) month_ = Json::object();
  const QString series = text(p, {"series"});
  // An absent or unknown series leaves the present choice in place, because series_ forms a key
  // into the month in rebuild.
  if (series == lowMovementU("inward") || series == lowMovementU("outward") || series == lowMovementU("closing")) series_ = series;
  rpc_ = stock_screens::routeOf(p);
  setShown(true);
  rebuild();
}

QString LowStockMonthScreenState::title() const { return OnbFmt::month(json::textAt(month_, "month")) + lowMovementU(" movements"); }

QString LowStockMonthScreenState::dates() const {
  return OnbFmt::date(json::textAt(month_, "from_date")) + lowMovementU(" – ") + OnbFmt::date(json::textAt(month_, "to_date")) + lowMovementU(" · All godowns");
}

// Tells a month without movement from an unknown one: no lines means that nothing was recorded
// only if the month says its quantities are available.
QString LowStockMonthScreenState::emptyText() const {
  if (!lines_->isEmpty()) return {};
  return member(month_, "quantities_available") == Json(true) ? lowMovementU("No recorded movements in this selection.")
                                                              : lowMovementU("Movement quantities are unavailable.");
}

void LowStockMonthScreenState::chooseSeries(const QString& series) {
  if (series == series_ || (series != lowMovementU("inward") && series != lowMovementU("outward") && series != lowMovementU("closing"))) return;
  series_ = series;
  rebuild();
}

void LowStockMonthScreenState::rebuild() {
  std::vector<StockMovementLine> out;
  // The chosen series picks the rows: "inward" reads "inward_rows". A month without that array
  // gives an empty list.
  const std::string key = json::toStd(series_) + "_rows";
  if (const Json* rows = json::array(month_, key)) {
    int i = 0;
    for (const Json& r : *rows) {
      StockMovementLine l;
      // The running number keeps the keys apart when one line_id occurs twice: id 7 in the first
      // two places gives line-7-0 and line-7-1.
      l.key = lowMovementU("line-") + json::valueText(member(r, "line_id")) + lowMovementU("-") + QString::number(i++);
      l.voucherGuid = json::textAt(r, "voucher_guid");
      l.number = json::textAt(r, "voucher_number").isEmpty() ? lowMovementU("Recorded voucher") : json::textAt(r, "voucher_number");
      // A line without its kind shows its date alone.
      l.dateLine = OnbFmt::date(json::textAt(r, "date"));
      if (member(r, "kind").is_string() && !json::textAt(r, "kind").isEmpty()) l.dateLine += lowMovementU(" · ") + json::textAt(r, "kind");
      l.party = json::textAt(r, "party");
      l.godown = json::textAt(r, "godown");
      l.received = stock_movement_pages::quantity(member(r, "inward"), unit_);
      l.issued = stock_movement_pages::quantity(member(r, "outward"), unit_);
      const Json& times = member(r, "source_multiplicity");
      // Null and 1 leave the text empty; 3 gives "3 recorded occurrences".
      if (!times.is_null() && times != Json(1)) l.occurrences = json::valueText(times) + lowMovementU(" recorded occurrences");
      // Marks each line of the voucher being opened, as several lines may share one. Without the
      // empty test, lines that have no voucher guid would match while nothing is opening.
      l.opening = !openingGuid_.isEmpty() && openingGuid_ == l.voucherGuid;
      out.push_back(std::move(l));
    }
  }
  lines_->setRows(std::move(out));
  // The four totals come from the month itself, not from the rows listed, so they stay the same
  // whichever series is chosen.
  const Json& ex = member(month_, "exact_decimal");
  std::vector<StockMonthFact> facts;
  for (const auto& [label, key] : {std::pair{"Opening stock", "opening_quantity"}, {"Received", "inward_quantity"},
                                   {"Issued", "outward_quantity"}, {"Closing stock", "closing_quantity"}})
    facts.push_back({lowMovementU(label), stock_movement_pages::quantity(member(ex, key), unit_)});
  facts_->setRows(std::move(facts));
  Q_EMIT changed();
}

void LowStockMonthScreenState::openVoucher(const QString& voucherGuid) {
  if (!openingGuid_.isEmpty() || voucherGuid.isEmpty()) return;
  launchAndLog(openVoucherFlow(voucherGuid), lowMovementU("[STOCK MONTH] "));
}

QCoro::Task<void> LowStockMonthScreenState::openVoucherFlow(QString voucherGuid) {
  if (!openingGuid_.isEmpty()) co_return;
  QPointer<LowStockMonthScreenState> self(this);
  // Set before the first await, so it works as a lock: until it is cleared, a further tap returns
  // early, even on another line. The rebuild puts the mark on the lines at once.
  openingGuid_ = voucherGuid;
  rebuild();
  bool failed = false;
  try {
    const CallRoutePtr rpc = rpc_;
    const StockMovementPageServicesPtr services = services_;  // kept while the check runs: the page may go
    const QString company = companyGuid_, from = json::textAt(month_, "from_date"), item = itemGuid_, to = json::textAt(month_, "to_date");
    UniversalVoucherRequest request;
    request.companyGuid = company;
    request.companyName = companyName_;  // read before the check: the page may be gone once it answers
    co_await services->checkVoucher(rpc, company, from, item, to, voucherGuid);
    request.voucherGuid = voucherGuid;
    // The voucher opens only after the check has passed without an exception, and only if the page
    // still exists and is shown.
    if (self && isShown()) co_await services->openVoucher(QPointer<QObject>(this), request, rpc);
  } catch (const std::exception&) {
    // Failures of the check and of the opening both end here. They are only noted, since the
    // message may be shown only once the page is known to be there.
    failed = true;
  }
  if (!self || !isShown()) co_return;
  if (failed) services_->notify(this, stock_movement_pages::kVoucherFailed);
  openingGuid_.clear();
  rebuild();
}

// ---- The evidence page ----

LowStockEvidenceScreenState::LowStockEvidenceScreenState(QObject* parent)
    : ScreenState(parent),
      lines_(new KeyedListModel<StockEvidenceLine>(
          {{"lineKey", &StockEvidenceLine::key}, {"voucherGuid", &StockEvidenceLine::voucherGuid}, {"number", &StockEvidenceLine::number},
           {"date", &StockEvidenceLine::date}, {"detail", &StockEvidenceLine::detail}, {"figure", &StockEvidenceLine::figure},
           {"amount", &StockEvidenceLine::amount}},
          [](const StockEvidenceLine& l) { return l.key; }, this)),
      checks_(new KeyedListModel<StockEvidenceCheck>(
          {{"checkKey", &StockEvidenceCheck::key}, {"title", &StockEvidenceCheck::title}, {"subtitle", &StockEvidenceCheck::subtitle},
           {"voucherGuid", &StockEvidenceCheck::voucherGuid}},
          [](const StockEvidenceCheck& c) { return c.key; }, this)) {}

// Fills the page from the map alone. The kind decides which fields a row gives: "bills" takes
// units and exact value, any other kind the customer, the pending quantity and the pending value.
void LowStockEvidenceScreenState::open(const QVariantMap& p) {
  using stock_screens::text;
  title_ = text(p, {"title"});
  kind_ = text(p, {"kind"});
  companyGuid_ = text(p, {"companyGuid"});
  companyName_ = text(p, {"companyName"});
  heading_ = text(p, {"heading"});
  subheading_ = text(p, {"subheading"});
  amount_ = text(p, {"amount"});
  notes_ = p.value(lowMovementU("notes")).toStringList();
  rpc_ = stock_screens::routeOf(p);
  std::vector<StockEvidenceLine> out;
  const Json lines = parsed(p.value(lowMovementU("lines")));
  if (lines.is_array()) {
    int i = 0;
    for (const Json& r : lines) {
      StockEvidenceLine l;
      // Keys follow the place in the list and start at line-0 again with each opening.
      l.key = lowMovementU("line-") + QString::number(i++);
      l.voucherGuid = json::textAt(r, "voucher_guid");
      l.number = json::textAt(r, "voucher_number").isEmpty() ? lowMovementU("Recorded voucher") : json::textAt(r, "voucher_number");
      l.date = OnbFmt::date(json::textAt(r, member(r, "date").is_string() ? "date" : "voucher_date"));
      if (kind_ == lowMovementU("bills")) {
        l.detail = QbFields::reportValue(lowMovementU("units"), member(r, "units"));
        l.amount = OnbFmt::moneyText(member(r, "value_exact"), true);
      } else {
        l.detail = json::textAt(r, "customer_name");
        l.figure = lowMovementU("Pending ") + stockSummaryQuantity(member(r, "pending_quantity")) + lowMovementU(" ") + json::textAt(r, "unit");
        l.amount = OnbFmt::moneyText(member(r, "pending_value"), true);
      }
      out.push_back(std::move(l));
    }
  }
  lines_->setRows(std::move(out));
  std::vector<StockEvidenceCheck> checkRows;
  const Json checks = parsed(p.value(lowMovementU("checks")));
  // An entry without a number or reason still gets a row, with fixed texts in their place. Its key
  // uses the list's size before it is added, so the first is check-0.
  if (checks.is_array())
    for (const Json& r : checks)
      checkRows.push_back({lowMovementU("check-") + QString::number(checkRows.size()),
                           json::textAt(r, "voucher_number").isEmpty() ? lowMovementU("Recorded order") : json::textAt(r, "voucher_number"),
                           json::textAt(r, "reason").isEmpty() ? lowMovementU("Pending quantity cannot be established.") : json::textAt(r, "reason"),
                           json::textAt(r, "voucher_guid")});
  checks_->setRows(std::move(checkRows));
  // Shown and announced only after the texts and both lists are set, so the view finds the page
  // complete.
  setShown(true);
  Q_EMIT changed();
}

// Only the lines count here: orders that have checks but no lines still get the message.
QString LowStockEvidenceScreenState::emptyText() const {
  if (!lines_->isEmpty()) return {};
  return kind_ == lowMovementU("orders") ? lowMovementU("No confirmed pending lines are listed for this item.") : lowMovementU("No item sales bills in this selection.");
}

// Opens the voucher directly, without the check the month page makes first. A row without a
// voucher guid does nothing.
void LowStockEvidenceScreenState::openVoucher(const QString& voucherGuid) {
  if (voucherGuid.isEmpty()) return;
  UniversalVoucherRequest request;
  request.companyGuid = companyGuid_;
  request.companyName = companyName_;
  request.voucherGuid = voucherGuid;
  launchAndLog(services_->openVoucher(QPointer<QObject>(this), request, rpc_), lowMovementU("[STOCK EVIDENCE] "));
}
