/*
 * Ranks items by net sold quantity within one unit, then shows one item's sales and the vouchers
 * behind them. Replies are turned into flat lists of report lines, and a tapped line comes back to
 * act() as a short text such as "item:2" or "open:" with a GUID. Both screens load in the same
 * way: fetch() leaves the typed answer in pending_ and returns an empty map, and acceptReply()
 * moves it into place. The ranking hands the chosen row on as JSON text, so the item page draws
 * without a call and only its voucher mode loads.
 */
#include "final/question_bank/stock/fastest_moving_items_screen.h"

#include "core/async.h"
#include "core/errors.h"
#include "core/reply_check.h"
#include "final/question_bank/question_bank_screen_ids.h"
#include "final/question_bank/stock/stock_question_screen_ids.h"
#include "final/question_bank/stock/stock_question_texts.h"
#include "kits/base/navigator.h"
#include "kits/final_shared/final_date_control.h"
#include "kits/qb/final_question_api.h"
#include "kits/qb/qb_widgets.h"
#include "kits/report/onb_fmt.h"

#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;

namespace stock_chips {
KeyedListModel<StockChip>* makeModel(QObject* parent) {
  // The chip's key doubles as the row identity, so the keys in one chip list have to differ.
  return new KeyedListModel<StockChip>({{"chipKey", &StockChip::key},
                                        {"chipLabel", &StockChip::label},
                                        {"chipAction", &StockChip::action},
                                        {"chipSelected", &StockChip::selected}},
                                       [](const StockChip& c) { return c.key; }, parent);
}
}  // namespace stock_chips

namespace fastest_moving {

namespace {
StockReportLine fastestMovingLine(QString key, StockLineRole::Role role, QString label, QString figure = {}, QString action = {}) {
  StockReportLine l =
      stock_report::line(std::move(key), role, std::move(label), {}, std::move(figure), {}, std::move(action));
  // The link flag follows the role here, so callers set the role alone.
  l.link = l.role == StockLineRole::Link;
  return l;
}
QString name(const Json& row, const char* key) { return OnbLedgerName::displayCase(json::textOf(row, key)); }
// An empty unit text counts as no unit, so the quantity formatter gets nothing instead of an empty
// name.
std::optional<QString> unitOf(const QString& u) { return u.isEmpty() ? std::nullopt : std::optional<QString>(u); }
// The integer reading comes first. Failing that, a number is cut towards zero, and a member with
// no readable number counts as 0.
qint64 whole(const Json& row, const char* key) { return json::integer(row, key).value_or(qint64(json::number(row, key).value_or(0))); }
}  // namespace

// Gives the unit to show and whether that unit is absent from the new answer. After a first answer
// the kept unit stays even when the period lacks it: BOX kept against KGS alone gives BOX and
// true. Before that, KGS and NOS give NOS, and KGS and BOX give KGS, the first. With no units at
// all, a kept unit is not reported as missing.
std::pair<std::optional<QString>, bool> chooseUnit(const QStringList& units, const std::optional<QString>& kept, bool hadAnswer) {
  if (kept && hadAnswer) return {kept, !units.isEmpty() && !units.contains(*kept)};
  if (units.contains(u"NOS"_s)) return {u"NOS"_s, false};
  if (!units.isEmpty()) return {units.front(), false};
  return {std::nullopt, false};
}

std::vector<StockReportLine> rankingLines(const FinalQuestionAnswer& answer, const std::optional<QString>& unit, bool unitMissing,
                                          bool lowest, bool slow, int itemsShown, bool aboutOpen) {
  std::vector<StockReportLine> out;
  // The presentation may name another field for the rows of a unit. openItemFlow() works out the
  // same name, so that a line's index finds its row there.
  const std::string rowsKey = answer.presentation().quantity() ? json::toStd(answer.presentation().quantity()->unitRowsField()) : "rows";
  const Json* rows = nullptr;
  for (const auto& g : answer.unitGroups())
    if (unit && json::textOf(*g, "unit") == *unit) {
      rows = json::array(*g, rowsKey);
      break;
    }
  // Taken from the unit's whole list, not just the rows on show, so loading more items does not
  // change the set the bars are measured against.
  std::vector<std::optional<double>> quantities;
  if (rows)
    for (const Json& r : *rows) quantities.push_back(json::number(r, "quantity"));
  const QString unitText = unit.value_or(QString());
  out.push_back(fastestMovingLine(u"fastest-kicker"_s, StockLineRole::Kicker, (lowest ? u"SOLD LEAST"_s : u"SOLD MOST"_s) + u" · "_s + unitText));
  // No group for the unit and a group without rows are treated alike. A missing unit is explained
  // first because the user can act on it, then a zero answer in its own words, then the general
  // text.
  if (!rows || rows->empty()) {
    QString message = u"No readable sold quantity for this period."_s;
    if (unitMissing) message = unitText + u" is not available for this period. Choose a unit or other dates."_s;
    else if (answer.state() == u"zero"_s) message = answer.presentation().stateWords(u"zero"_s);
    out.push_back(fastestMovingLine(u"fastest-empty"_s, StockLineRole::Note, message));
  }
  if (rows) {
    const int n = int(rows->size());
    // Two limits hold at once: with 7 rows, 3 are shown first, then 6, then all 7.
    for (int i = 0; i < n && i < itemsShown; ++i) {
      const Json& r = (*rows)[size_t(i)];
      const std::optional<double> q = json::number(r, "quantity");
      // A row's own unit wins over the group's, which fills in when the row has none.
      const QString rowUnit = json::textOf(r, "unit").isEmpty() ? unitText : json::textOf(r, "unit");
      const QString itemKey = json::member(r, "item_key").is_string() ? json::text(json::member(r, "item_key")) : QString();
      const QString sourceKey = json::member(r, "source_line_key").is_string() ? json::text(json::member(r, "source_line_key")) : QString();
      // A row can be opened unless it says false, and it also needs an item key or a source line
      // key, since the voucher request identifies the item by one of them.
      const bool drill = json::member(r, "drill_available") != Json(false) && (!itemKey.isEmpty() || !sourceKey.isEmpty());
      // Dividers stand between rows, so the first row has none above it.
      if (i) out.push_back(fastestMovingLine(u"fastest-divider-"_s + QString::number(i), StockLineRole::Divider, {}));
      // The line is keyed by item, or by source line for a row without an item, so it keeps its
      // identity when its rank changes. The action carries the index in the unit's list, and a row
      // that cannot be opened gets an empty action.
      StockReportLine l = fastestMovingLine(u"fastest-item-"_s + (itemKey.isEmpty() ? sourceKey : itemKey), slow ? StockLineRole::Summary : StockLineRole::Line,
                               json::textOf(r, "rank") + u"   "_s + name(r, "name"), QbQty::withUnit(q, unitOf(rowUnit)),
                               drill ? u"item:"_s + QString::number(i) : QString());
      // The slow page uses summary rows, which get neither a bar nor the warning for a negative
      // quantity.
      if (!slow) {
        l.bar = QbRankedRow::thousandths(QbRankedRow::fraction(q, quantities));
        // The presence test comes first: an unreadable quantity is not a warning.
        l.warn = q && *q < 0;
      }
      if (json::textIs(r, "quantity_state", u"returns_exceeded_sales"_s)) l.note = u"Returns exceeded sales"_s;
      out.push_back(std::move(l));
    }
    // The link goes away once the limit reaches the row count. At 7 rows it is there with 3 and 6
    // shown and gone at 9.
    if (itemsShown < n) {
      out.push_back(fastestMovingLine(u"fastest-divider-more"_s, StockLineRole::Divider, {}));
      out.push_back(fastestMovingLine(u"fastest-load-more"_s, StockLineRole::Link, u"Load more items →"_s, {}, u"more"_s));
    }
  }
  // Added even when the ranking is empty, with "one unit" standing in when no unit was chosen.
  out.push_back(fastestMovingLine(u"fastest-basis"_s, StockLineRole::Note,
                     u"Net sold quantity · recorded Credit Note quantities deducted · compare within "_s +
                         (unit ? *unit : u"one unit"_s)));
  StockReportLine about = fastestMovingLine(u"fastest-about"_s, StockLineRole::Section, u"What counts as sold?"_s, {}, u"about"_s);
  // The heading carries the open state, and its text is a separate line added below only while it
  // is open.
  about.expanded = aboutOpen;
  out.push_back(std::move(about));
  // The notes under the list stand on the page, off its card.
  const auto bareNote = [&](QString key, QString text) {
    StockReportLine l = fastestMovingLine(std::move(key), StockLineRole::Note, std::move(text));
    l.bare = true;
    out.push_back(std::move(l));
  };
  if (aboutOpen)
    bareNote(u"fastest-about-text"_s,
             u"Sales and Sales-linked Debit Notes add; Credit Notes with recorded quantity subtract. Quantity-less notes stay in the voucher list. Consumption and transfers are separate."_s);
  if (slow) bareNote(u"fastest-slow-note"_s, u"Among items with sales entries in this period. Items with no sales are a separate question."_s);
  // A partial answer still shows its ranking, with the caution added as the last line.
  if (answer.state() == u"partial"_s) bareNote(u"fastest-partial"_s, answer.presentation().stateWords(u"partial"_s));
  return out;
}

std::vector<StockReportLine> itemLines(const Json& row, const QString& companyName, const QString& fromYmd, const QString& toYmd) {
  Q_UNUSED(companyName);
  std::vector<StockReportLine> out;
  // The one unit of the row is used for net sold, gross sales and returns alike, so the three
  // figures can be compared.
  const std::optional<QString> unit = unitOf(json::textOf(row, "unit"));
  const QString window = OnbFmt::window(fromYmd, toYmd);
  out.push_back(fastestMovingLine(u"fastest-sold-heading"_s, StockLineRole::CardTitle, u"Sold"_s));
  out.push_back(fastestMovingLine(u"fastest-sold"_s, StockLineRole::Hero, QbQty::withUnit(json::number(row, "quantity"), unit)));
  out.push_back(fastestMovingLine(u"fastest-sold-basis"_s, StockLineRole::Note, u"Net of recorded Credit Note quantities · "_s + window));
  out.push_back(fastestMovingLine(u"fastest-sales"_s, StockLineRole::Line, u"Sales"_s, QbQty::withUnit(json::number(row, "gross_sales_quantity"), unit)));
  const std::optional<double> returned = json::number(row, "customer_return_quantity");
  const qint64 missingReturns = whole(row, "missing_customer_return_quantity_lines");
  QString returnText;
  // A nonzero return is shown with a minus sign in front, so 4 reads as minus 4 in the row's unit.
  // A zero or absent return reads as 0 only when no Credit Note line lacks its quantity. Otherwise
  // a plain 0 would claim more than the books tell, and the text says so.
  if (returned && *returned != 0) returnText = u"\u2212"_s + QbQty::withUnit(returned, unit);
  else if (missingReturns < 1) returnText = QbQty::withUnit(0.0, unit);
  else returnText = u"No readable quantity"_s;
  out.push_back(fastestMovingLine(u"fastest-returns"_s, StockLineRole::Line, u"Credit Note quantity"_s, returnText));
  // With 5 missing lines, 2 of them on Credit Notes, the note reads "5 item lines have no readable
  // quantity (2 Credit Notes)", followed by the basis of the net figure. The bracket is left out
  // when no Credit Note is concerned.
  if (const qint64 missing = whole(row, "missing_quantity_lines"); missing > 0) {
    QString note = QString::number(missing) + u" item lines have no readable quantity"_s;
    if (missingReturns >= 1) note += u" ("_s + QString::number(missingReturns) + u" Credit Notes)"_s;
    out.push_back(fastestMovingLine(u"fastest-missing"_s, StockLineRole::Note, note + u"; net sold uses recorded quantities only."_s));
  }
  out.push_back(fastestMovingLine(u"fastest-check-heading"_s, StockLineRole::CardTitle, u"Check the sales"_s));
  out.push_back(fastestMovingLine(u"fastest-view-vouchers"_s, StockLineRole::Link, u"View sales and Credit Notes →"_s, {}, u"vouchers"_s));
  out.push_back(fastestMovingLine(u"fastest-other-heading"_s, StockLineRole::CardTitle, u"Other stock movement"_s));
  out.push_back(fastestMovingLine(u"fastest-other-text"_s, StockLineRole::Note,
                     u"Consumption, production and transfers are separate. They do not increase this sales ranking."_s));
  const Json& key = json::member(row, "item_key");
  // The movement page is opened by item key, so a row without one gets a note in place of the
  // link. openMovementFlow() makes the same test.
  if (key.is_string() && !key.get_ref<const std::string&>().empty())
    out.push_back(fastestMovingLine(u"fastest-movement"_s, StockLineRole::Link, u"View full item movement →"_s, {}, u"movement"_s));
  else
    out.push_back(fastestMovingLine(u"fastest-no-movement"_s, StockLineRole::Note, u"Full stock movement needs a linked Tally stock item."_s));
  return out;
}

StockReportLine voucherLine(const Json& row, const QString& unit) {
  // Stays empty when the voucher has no entry in this unit, which is kept apart from a recorded
  // quantity of 0.
  std::optional<double> quantity;
  if (const Json* units = json::array(row, "units"))
    for (const Json& u : *units)
      if (u.is_object() && json::textOf(u, "unit") == unit) {
        quantity = json::number(u, "quantity");
        break;
      }
  const qint64 missing = whole(row, "missing_quantity_lines");
  const QString root = json::textOf(row, "voucher_root");
  // A Credit Note is named by its root, even when the company gave the voucher type another name.
  // Other vouchers show their own type and fall back to the root when that is empty.
  const QString type = root == u"Credit Note"_s ? root : json::textOf(row, "voucher_type").isEmpty() ? root : json::textOf(row, "voucher_type");
  const QString guid = json::textOf(row, "voucher_guid");
  const QString date = OnbFmt::date(json::member(row, "date").is_string() ? std::optional<QString>(json::textOf(row, "date")) : std::nullopt);
  // With no quantity in this unit and lines missing one, the figure says it was not recorded. With
  // a quantity and missing lines, the figure stands and a note is added below. An empty GUID
  // leaves the action empty, so the row cannot be opened.
  StockReportLine l = fastestMovingLine(u"fastest-voucher-"_s + guid, StockLineRole::Summary, type,
                           !quantity && missing > 0 ? u"Quantity not recorded"_s : QbQty::withUnit(quantity, unitOf(unit)),
                           guid.isEmpty() ? QString() : u"open:"_s + guid);
  l.sub = date + u" · No. "_s + json::textOf(row, "voucher_number");
  if (quantity && missing > 0) l.note = u"Some quantity not recorded"_s;
  return l;
}

// Builds the selections that go with an item's voucher request, matching the row's unit and, if
// need be, its source line.
Json drillSelections(const Json& row) {
  Json s = Json::object();
  const Json& unit = json::member(row, "unit");
  // The unit is sent even when it is null, so the request states outright that the row has none.
  s["unit"] = unit.is_null() ? Json(nullptr) : unit;
  const Json& key = json::member(row, "item_key");
  const bool noItem = !key.is_string() || key.get_ref<const std::string&>().empty();
  // The source line stands in for a missing item key and is left out when there is one, because
  // fetch() then sends the item key as the identity.
  if (noItem && json::has(row, "source_line_key")) s["source_line_key"] = json::member(row, "source_line_key");
  return s;
}

}  // namespace fastest_moving

// ---- the ranking ----------------------------------------------------------------------------------------

FastestMovingItemsScreenState::FastestMovingItemsScreenState(QObject* parent)
    : PeriodScreenState(parent),
      lines_(stock_report::makeModel(this)),
      unitChips_(stock_chips::makeModel(this)),
      orderChips_(stock_chips::makeModel(this)) {
  setLogPrefix(u"[MOVING ITEMS] "_s);
}

void FastestMovingItemsScreenState::open(const QVariantMap& p) {
  companyGuid_ = p.value(u"companyGuid"_s).toString();
  companyName_ = p.value(u"companyName"_s).toString();
  from_ = p.value(u"fromYmd"_s).toString();
  to_ = p.value(u"toYmd"_s).toString();
  // Runs before anything reads the dates, since it may fill in both ends of the period.
  stock_texts::defaultPeriod(from_, to_);
  // Anything but "lowest" becomes "highest", so order_ holds one of these two words. act() keeps
  // to the same rule.
  order_ = p.value(u"order"_s).toString() == u"lowest"_s ? u"lowest"_s : u"highest"_s;
  slow_ = p.value(u"slowest"_s).toBool();
  api_ = p.value(u"api"_s).value<std::shared_ptr<const FinalQuestionApi>>();
  if (!api_) api_ = FinalQuestionApi::shared();
  // Built from the chosen api's route, so it has to follow the fallback to the shared api above.
  dates_ = std::make_shared<FinalDateApi>(api_->customerRoute());
  setShown(true);
  // Draws the page once before the read starts.
  redraw();
  launchAndLog(reload(), u"[MOVING ITEMS] "_s);
}

QString FastestMovingItemsScreenState::title() const {
  return order_ == u"lowest"_s ? u"Slowest-moving items"_s : u"Fastest-moving items"_s;
}

FastestMovingItemsScreenState::Content FastestMovingItemsScreenState::content() const {
  switch (status()) {
    case Status::Idle:
    case Status::Loading: return Content::Loading;
    case Status::Failed: return Content::Failed;
    default: break;
  }
  // A finished load is not yet a ranking: a reply without an answer in it shows the unavailable
  // text.
  return answer_ && answer_->answer() ? Content::Ranking : Content::Unavailable;
}

QString FastestMovingItemsScreenState::unavailableText() const {
  if (answer_ && answer_->unavailableReason()) return *answer_->unavailableReason();
  return u"Item quantities are unavailable."_s;
}

FinalDateSelection FastestMovingItemsScreenState::applied() const {
  // The user's own selection is returned whole. Until one is made, a plain selection is built from
  // the dates the page was opened with.
  if (chosen_) return *chosen_;
  FinalDateSelection s;
  s.fromYmd = from_;
  s.toYmd = to_;
  return s;
}

StockPageColours FastestMovingItemsScreenState::colours() const { return stock_texts::pageColours(); }

void FastestMovingItemsScreenState::takePeriod(const FinalDateSelection& s) {
  if (!isShown()) return;
  // Stored before the dates are compared, so applied() gives the new selection even when it covers
  // the same days.
  chosen_ = s;
  // The same period keeps the answer on hand and needs a redraw, not another read.
  if (s.fromYmd == from_ && s.toYmd == to_) return redraw();
  from_ = s.fromYmd;
  to_ = s.toYmd;
  retry();
}

QCoro::Task<Json> FastestMovingItemsScreenState::fetch() {
  redraw();
  Json selections = Json::object();
  // The order is sent for "lowest" alone. The highest order goes out as empty selections.
  if (order_ == u"lowest"_s) selections["order"] = "lowest";
  FinalQuestionAnswerRequest request{companyGuid_, from_, kTopByQuantityQuestion, to_, std::make_shared<const Json>(std::move(selections)), false};
  // A copy of the shared pointer keeps the api alive through the await, even if the screen is
  // destroyed meanwhile.
  const std::shared_ptr<const FinalQuestionApi> api = api_;
  // Kept on the state only while it lives: a page left during the read takes its state with it.
  const QPointer<ScreenState> self(this);
  auto job = api->answer(std::move(request));
  auto got = co_await std::move(job);
  if (self) pending_ = std::move(got);
  // The reply carries nothing. The answer waits in pending_ for acceptReply(), which throws if it
  // is not there.
  co_return Json::object();
}

bool FastestMovingItemsScreenState::acceptReply(const Json&) {
  if (!pending_) throw FormatError(u"Item sales could not be loaded."_s);
  QStringList units;
  if (pending_->presentation().quantity() && pending_->answer())
    for (const auto& g : pending_->unitGroups()) units.push_back(json::textOf(*g, "unit"));
  // Must run before answer_ is replaced, since its presence tells a first load from a later one.
  // On a first load the unit is chosen afresh, and later the user's unit is kept.
  const auto [unit, missing] = fastest_moving::chooseUnit(units, unit_, answer_.has_value());
  unit_ = unit;
  unitMissing_ = missing;
  answer_ = std::move(pending_);
  // A moved-from optional still counts as filled, so without the reset the check at the top would
  // let a spent answer through next time.
  pending_.reset();
  itemsShown_ = 3;
  return true;
}

void FastestMovingItemsScreenState::act(const QString& action) {
  if (action.startsWith(u"unit:"_s)) {
    // No read is needed, because the answer holds the groups of every unit offered. The new unit
    // comes from a chip of that answer, so it is not missing, and its list starts again at 3 rows.
    unit_ = action.mid(5);
    unitMissing_ = false;
    itemsShown_ = 3;
    return redraw();
  }
  if (action.startsWith(u"order:"_s)) {
    const QString order = action.mid(6);
    // Tapping the order already on show, or an unknown word, does nothing and so costs no read.
    if (order == order_ || (order != u"highest"_s && order != u"lowest"_s)) return;
    order_ = order;
    // The title depends on the order, so it is announced before the new read begins.
    emit changed();
    return retry();
  }
  if (action == u"more"_s) {
    itemsShown_ += 3;
    return redraw();
  }
  if (action == u"about"_s) {
    aboutOpen_ = !aboutOpen_;
    return redraw();
  }
  if (action.startsWith(u"item:"_s)) launchAndLog(openItemFlow(action.mid(5).toInt()), u"[MOVING ITEMS] "_s);
}

QCoro::Task<void> FastestMovingItemsScreenState::openItemFlow(int index) {
  if (!answer_) co_return;
  const std::string rowsKey = answer_->presentation().quantity() ? json::toStd(answer_->presentation().quantity()->unitRowsField()) : "rows";
  const Json* rows = nullptr;
  for (const auto& g : answer_->unitGroups())
    if (unit_ && json::textOf(*g, "unit") == *unit_) rows = json::array(*g, rowsKey);
  // The tap arrives as a number, which is checked against the rows held now before it is used.
  if (!rows || index < 0 || index >= int(rows->size())) co_return;
  QVariantMap p{{u"companyGuid"_s, companyGuid_}, {u"companyName"_s, companyName_}, {u"fromYmd"_s, from_}, {u"toYmd"_s, to_},
                {u"row"_s, QString::fromUtf8(json::dump((*rows)[size_t(index)]))},
                {u"api"_s, QVariant::fromValue(api_)}};
  auto job = doors_->push(ScreenIds::fastestItemSales, std::move(p));
  co_await std::move(job);
}

void FastestMovingItemsScreenState::redraw() {
  std::vector<StockChip> units, orders;
  std::vector<StockReportLine> out;
  // In the other states all three lists stay empty, so setting them below clears what an earlier
  // answer left.
  if (content() == Content::Ranking) {
    for (const auto& g : answer_->unitGroups()) {
      const QString u = json::textOf(*g, "unit");
      // No chip is selected while the kept unit is missing from this period. The user then has to
      // pick one.
      units.push_back({u"fastest-unit-"_s + u, u, u"unit:"_s + u, unit_ && *unit_ == u && !unitMissing_});
    }
    // The order chips belong to the slow page, and the plain ranking gets an empty list.
    if (slow_)
      for (const auto& [value, label] : {std::pair{u"highest"_s, u"Sold most"_s}, std::pair{u"lowest"_s, u"Sold least"_s}})
        orders.push_back({u"moving-order-"_s + value, label, u"order:"_s + value, order_ == value});
    out = fastest_moving::rankingLines(*answer_, unit_, unitMissing_, order_ == u"lowest"_s, slow_, itemsShown_, aboutOpen_);
  }
  // The models are filled before the signal, so a view that reacts to it reads matching chips and
  // lines.
  unitChips_->setRows(std::move(units));
  orderChips_->setRows(std::move(orders));
  lines_->setRows(std::move(out));
  emit changed();
}

// ---- the item sales page and its vouchers -----------------------------------------------------------------

FastestItemScreenState::FastestItemScreenState(QObject* parent)
    : ScreenState(parent), lines_(stock_report::makeModel(this)) {
  setLogPrefix(u"[ITEM SALES] "_s);
}

void FastestItemScreenState::open(const QVariantMap& p) {
  companyGuid_ = p.value(u"companyGuid"_s).toString();
  companyName_ = p.value(u"companyName"_s).toString();
  from_ = p.value(u"fromYmd"_s).toString();
  to_ = p.value(u"toYmd"_s).toString();
  stock_texts::defaultPeriod(from_, to_);
  vouchers_ = p.value(u"vouchers"_s).toBool();
  try {
    row_ = json::parse(p.value(u"row"_s).toString().toUtf8());
  } catch (const std::exception&) {
    // An unreadable row becomes an empty map, and the test after it does the same for JSON of
    // another kind. Later code can then look up members without checking the kind.
    row_ = Json::object();
  }
  if (!row_.is_object()) row_ = Json::object();
  api_ = p.value(u"api"_s).value<std::shared_ptr<const FinalQuestionApi>>();
  if (!api_) api_ = FinalQuestionApi::shared();
  setShown(true);
  redraw();
  // The item page is complete from its row. Voucher mode alone has something to read.
  if (vouchers_) launchAndLog(reload(), u"[ITEM SALES] "_s);
}

FastestItemScreenState::Content FastestItemScreenState::content() const {
  // Without a read the load status says nothing, so the item page counts as loaded at once.
  if (!vouchers_) return Content::Loaded;
  switch (status()) {
    case Status::Idle:
    case Status::Loading: return Content::Loading;
    case Status::Failed: return Content::Failed;
    default: break;
  }
  return result_ && result_->unavailableReason() ? Content::Unavailable : Content::Loaded;
}

QString FastestItemScreenState::itemHeading() const { return fastest_moving::name(row_, "name"); }

QString FastestItemScreenState::periodLine() const {
  const QString window = OnbFmt::window(from_, to_);
  // The unit is named in voucher mode because quantities there are picked in that unit alone.
  return vouchers_ ? window + u" · "_s + json::textOf(row_, "unit") : window;
}

QString FastestItemScreenState::unavailableText() const {
  return result_ && result_->unavailableReason() ? *result_->unavailableReason() : QString();
}

StockPageColours FastestItemScreenState::colours() const { return stock_texts::pageColours(); }

QCoro::Task<Json> FastestItemScreenState::fetch() {
  // Dropped before the redraw, so vouchers from an earlier read are not drawn during the new one.
  result_.reset();
  redraw();
  const Json& key = json::member(row_, "item_key");
  FinalQuestionDrillRequest request;
  request.companyGuid = companyGuid_;
  request.fromYmd = from_;
  request.toYmd = to_;
  // Left empty for a row without an item. The selections then carry its source line key where the
  // row has one.
  request.identity = key.is_string() ? json::text(key) : QString();
  request.questionId = kTopByQuantityQuestion;
  request.selections = std::make_shared<const Json>(fastest_moving::drillSelections(row_));
  const std::shared_ptr<const FinalQuestionApi> api = api_;
  // Kept on the state only while it lives: a page left during the read takes its state with it.
  const QPointer<ScreenState> self(this);
  auto job = api->drill(std::move(request));
  auto got = co_await std::move(job);
  if (self) pending_ = std::move(got);
  co_return Json::object();
}

bool FastestItemScreenState::acceptReply(const Json&) {
  if (!pending_) throw FormatError(u"The sales vouchers could not be loaded."_s);
  result_ = std::move(pending_);
  // Emptied after the move, so a later read that brings nothing is caught by the check above.
  pending_.reset();
  return true;
}

QVariantMap FastestItemScreenState::handOn() const {
  // The same names that open() reads, with the row written back to text, so a page opened on this
  // map has the same item, period and api.
  return {{u"companyGuid"_s, companyGuid_}, {u"companyName"_s, companyName_}, {u"fromYmd"_s, from_}, {u"toYmd"_s, to_},
          {u"row"_s, QString::fromUtf8(json::dump(row_))}, {u"api"_s, QVariant::fromValue(api_)}};
}

void FastestItemScreenState::act(const QString& action) {
  if (action == u"vouchers"_s) return launchAndLog(openVouchersFlow(), u"[ITEM SALES] "_s);
  if (action == u"movement"_s) return launchAndLog(openMovementFlow(), u"[ITEM SALES] "_s);
  if (action == u"more"_s) {
    // Three more vouchers come from the result already held, without a read.
    shown_ += 3;
    return redraw();
  }
  if (action.startsWith(u"open:"_s)) {
    const QString guid = action.mid(5);
    launchAndLog(doors_->openItemVoucher(this, UniversalVoucherRequest{companyGuid_, companyName_, guid}, api_->customerRoute()), u"[ITEM SALES] "_s);
  }
}

QCoro::Task<void> FastestItemScreenState::openVouchersFlow() {
  QVariantMap p = handOn();
  // This flag is the one difference from the item page's own inputs, and it makes open() start the
  // voucher read.
  p.insert(u"vouchers"_s, true);
  auto job = doors_->push(ScreenIds::fastestItemVouchers, std::move(p));
  co_await std::move(job);
}

QCoro::Task<void> FastestItemScreenState::openMovementFlow() {
  const Json& key = json::member(row_, "item_key");
  // Checked again here, so the flow ends quietly if it is started for a row without an item.
  if (!key.is_string() || key.get_ref<const std::string&>().empty()) co_return;
  // The movement reads over the screen's own call.
  QVariantMap p{{u"companyGuid"_s, companyGuid_}, {u"companyName"_s, companyName_}, {u"fromYmd"_s, from_},
                {u"toYmd"_s, to_},           {u"itemGuid"_s, json::text(key)}, {u"requireGross"_s, false},
                {u"call"_s, QVariant::fromValue(api_->customerRoute())}};
  auto job = doors_->push(ScreenIds::stockMovement, std::move(p));
  co_await std::move(job);
}

void FastestItemScreenState::redraw() {
  std::vector<StockReportLine> out;
  if (!vouchers_) {
    out = fastest_moving::itemLines(row_, companyName_, from_, to_);
  } else if (content() == Content::Loaded && result_) {
    const auto& rows = result_->rows();
    StockReportLine heading;
    heading.key = u"fastest-vouchers-heading"_s;
    heading.role = StockLineRole::CardTitle;
    heading.label = u"Sales and Credit Notes"_s;
    out.push_back(heading);
    // An empty result keeps its heading and adds a note, so the page is not blank.
    if (rows.empty()) {
      StockReportLine none;
      none.key = u"fastest-vouchers-none"_s;
      none.role = StockLineRole::Note;
      none.label = u"No supporting vouchers in this period."_s;
      out.push_back(none);
    }
    const QString unit = json::textOf(row_, "unit");
    for (int i = 0; i < int(rows.size()) && i < shown_; ++i) {
      if (i) {
        StockReportLine d;
        d.key = u"fastest-voucher-divider-"_s + QString::number(i);
        d.role = StockLineRole::Divider;
        out.push_back(d);
      }
      StockReportLine l = fastest_moving::voucherLine(*rows[size_t(i)], unit);
      // Two rows without a GUID keep keys of their own.
      if (l.action.isEmpty()) l.key += u"#"_s + QString::number(i);
      out.push_back(std::move(l));
    }
    // The link stays while rows remain hidden: with 5 vouchers it is there at 3 shown and gone at
    // 6.
    if (shown_ < int(rows.size())) {
      StockReportLine more;
      more.key = u"fastest-vouchers-more"_s;
      more.role = StockLineRole::Link;
      more.link = true;
      more.label = u"Load more vouchers →"_s;
      more.action = u"more"_s;
      out.push_back(more);
    }
  }
  // Reached in every state, so a page that is loading or has failed gets an empty list.
  lines_->setRows(std::move(out));
  emit changed();
}
