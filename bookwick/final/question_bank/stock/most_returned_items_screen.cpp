/*
 * Turns the answer to the sales-returns question into report lines for three pages: the ranked
 * list, one returned item, and that item's Credit Notes. Free functions build the lines from JSON
 * alone, while two screen states hold the loaded result, the paging counts and the chosen unit or
 * party. A load runs fetch(), which parks the typed result in pending_ and returns an empty
 * object, and then acceptReply(), which moves it into place. redraw() rebuilds whole line lists
 * for the models from that state. Lines carry action strings that come back through act(), where
 * an index is resolved against the same rows the lines were built from. Moving to the next page
 * hands over the row as JSON text, so pages share no row data.
 */
#include "final/question_bank/stock/most_returned_items_screen.h"

#include "core/async.h"
#include "core/errors.h"
#include "core/reply_check.h"
#include "final/question_bank/stock/stock_question_screen_ids.h"
#include "final/question_bank/stock/stock_question_texts.h"
#include "kits/base/navigator.h"
#include "kits/final_shared/final_date_control.h"
#include "kits/qb/final_question_api.h"
#include "kits/qb/qb_widgets.h"
#include "kits/report/onb_fmt.h"

#include <cmath>
#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;

namespace most_returned {

namespace {
// The link flag follows from the role here, so callers never set it. They set sub, note and bare
// on the returned line where needed.
StockReportLine mostReturnedLine(QString key, StockLineRole::Role role, QString label, QString figure = {}, QString mostReturnedAction = {}) {
  StockReportLine l = stock_report::line(std::move(key), role, std::move(label), {}, std::move(figure), {},
                                         std::move(mostReturnedAction));
  l.link = l.role == StockLineRole::Link;
  return l;
}
// For shown text only; keys and comparisons use the raw field.
QString display(const Json& row, const char* key) { return OnbLedgerName::displayCase(json::textOf(row, key)); }
// An empty unit text becomes no unit at all before it reaches QbQty::withUnit.
std::optional<QString> mostReturnedUnitOf(const QString& u) { return u.isEmpty() ? std::nullopt : std::optional<QString>(u); }
// Text that fails to parse, or parses to something other than an object, becomes an empty object.
// For a row this means no item_key, so the item page shows itself as unavailable instead of
// failing.
Json parsed(const QString& text) {
  try {
    Json j = json::parse(text.toUtf8());
    return j.is_object() ? j : Json::object();
  } catch (const std::exception&) {
    return Json::object();
  }
}
}  // namespace

QString creditNotes(const std::optional<double>& count) {
  if (!count) return u"Credit Note count unavailable"_s;
  // A whole count is formatted as an integer, so 3.0 goes out as 3 while 2.5 stays a double. Only
  // exactly 1 takes the singular.
  return json::textForm(Json(*count == std::floor(*count) ? Json(std::int64_t(*count)) : Json(*count))) +
         (*count == 1 ? u" Credit Note"_s : u" Credit Notes"_s);
}

QStringList units(const Json* rows) {
  QStringList out;
  if (!rows) return out;
  for (const Json& r : *rows) {
    const QString u = json::textOf(r, "unit");
    // Appending on first sight keeps the reply's order, which chooseUnit() needs for its fallback
    // to the first unit: rows in Nos, Kg., Nos give Nos, Kg.
    if (!u.isEmpty() && !out.contains(u)) out.push_back(u);
  }
  return out;
}

std::pair<std::optional<QString>, bool> chooseUnit(const QStringList& units, const std::optional<QString>& kept, bool hadAnswer) {
  // A kept unit survives even when the new rows lack it: kept Box against Kg. and Nos gives Box
  // with the missing flag true. When the new rows name no unit at all the flag stays false, which
  // lets content() report an empty period.
  if (kept && hadAnswer) return {kept, !units.isEmpty() && !units.contains(*kept)};
  if (units.contains(u"Kg."_s)) return {u"Kg."_s, false};
  if (!units.isEmpty()) return {units.front(), false};
  return {std::nullopt, false};
}

std::vector<StockReportLine> listLines(const Json& answer, const std::optional<QString>& unit, int itemsShown, int notesShown,
                                       const QString& fromYmd, const QString& toYmd) {
  std::vector<StockReportLine> out;
  // Pointers into answer, filtered exactly as in unitRows(). The number in an "item:" action is a
  // position in this filtered list, so the two filters must stay alike or a line would open
  // another item. Without a unit the list is empty and only the Credit Note part below is built.
  std::vector<const Json*> rows;
  if (const Json* all = json::array(answer, "rows"))
    for (const Json& r : *all)
      if (unit && json::has(r, "unit") && json::textOf(r, "unit") == *unit) rows.push_back(&r);
  const QString unitText = unit.value_or(QString());
  if (!rows.empty()) {
    // Nothing here sorts: the first matching row is called the most returned because the reply
    // lists it first.
    const Json& top = *rows.front();
    out.push_back(mostReturnedLine(u"returns-top-kicker"_s, StockLineRole::Kicker, u"MOST RETURNED · 1 OF "_s + QString::number(rows.size())));
    out.push_back(mostReturnedLine(u"returns-top-name"_s, StockLineRole::Title, display(top, "item") + u" was returned most"_s));
    out.push_back(mostReturnedLine(u"returns-top-quantity"_s, StockLineRole::Hero, QbQty::withUnit(json::number(top, "quantity"), mostReturnedUnitOf(unitText))));
    out.push_back(mostReturnedLine(u"returns-top-recorded"_s, StockLineRole::Note,
                       u"Recorded on "_s + creditNotes(json::number(top, "return_bills")) + u" · "_s + OnbFmt::window(fromYmd, toYmd)));
    out.push_back(mostReturnedLine(u"returns-top-item"_s, StockLineRole::Link, u"View item and Credit Notes →"_s, {}, u"item:0"_s));
  }
  if (rows.size() >= 2) {
    out.push_back(mostReturnedLine(u"returns-more-heading"_s, StockLineRole::CardTitle, u"More returned items"_s));
    // Index 0 already stands in the top card but counts towards itemsShown. With 5 rows and
    // itemsShown 3, this adds ranks 2 and 3 and then the load-more link; at 6 it adds ranks 2 to 5
    // and the link goes.
    for (int i = 1; i < int(rows.size()) && i < itemsShown; ++i) {
      const Json& r = *rows[size_t(i)];
      if (i > 1) out.push_back(mostReturnedLine(u"returns-divider-"_s + QString::number(i), StockLineRole::Divider, {}));
      QString figure = QbQty::format(json::number(r, "quantity"));
      if (!unitText.isEmpty()) figure += u' ' + unitText;
      StockReportLine l = mostReturnedLine(u"returns-item-"_s + json::textOf(r, "item_key"), StockLineRole::Line, display(r, "item"), figure + u"  ›"_s,
                               u"item:"_s + QString::number(i));
      // The rank within the unit, counted from 1: the line at index 1 shows 2.
      l.sub = QString::number(i + 1);
      out.push_back(std::move(l));
    }
    if (itemsShown < int(rows.size())) out.push_back(mostReturnedLine(u"returns-load-more"_s, StockLineRole::Link, u"Load more items →"_s, {}, u"more"_s));
  }
  // These rows do not depend on the selected unit, so they appear even when no ranked item does.
  // No card stands apart here, so notesShown 3 gives indexes 0 to 2.
  if (const Json* unknown = json::array(answer, "quantity_unknown_rows"); unknown && !unknown->empty()) {
    out.push_back(mostReturnedLine(u"returns-unknown-heading"_s, StockLineRole::CardTitle, u"Credit Notes without quantity"_s));
    out.push_back(mostReturnedLine(u"returns-unknown-caption"_s, StockLineRole::Note, u"Value recorded · quantity unavailable"_s));
    for (int i = 0; i < int(unknown->size()) && i < notesShown; ++i) {
      const Json& r = (*unknown)[size_t(i)];
      if (i) out.push_back(mostReturnedLine(u"returns-unknown-divider-"_s + QString::number(i), StockLineRole::Divider, {}));
      // The action index is the position in the whole quantity_unknown_rows array, which act()
      // looks up again.
      out.push_back(mostReturnedLine(u"returns-unknown-"_s + json::textOf(r, "item_key"), StockLineRole::Line, display(r, "item"),
                         QbMoney::exact(json::number(r, "return_value")) + u"  ›"_s, u"unknown:"_s + QString::number(i)));
    }
    if (notesShown < int(unknown->size()))
      out.push_back(mostReturnedLine(u"returns-unknown-more"_s, StockLineRole::Link, u"Load more Credit Note items →"_s, {}, u"moreNotes"_s));
  }
  // The note under the list stands on the page, off its card.
  StockReportLine note = mostReturnedLine(u"returns-note"_s, StockLineRole::Note,
                                          u"Outside-party Credit Notes only · recorded Actual Quantity · compare items within one unit. Notes without quantity still count in value."_s);
  note.bare = true;
  out.push_back(std::move(note));
  return out;
}

QString partyQuantity(const Json& party, const Json& itemRow) {
  // Without a unit on the item there is nothing to match the party's quantities against.
  if (!json::has(itemRow, "unit")) return u"Quantity not recorded"_s;
  const QString unit = json::textOf(itemRow, "unit");
  const Json* units = json::array(party, "units");
  const Json* entry = nullptr;
  if (units)
    for (const Json& u : *units)
      if (u.is_object() && json::textOf(u, "unit") == unit) {
        entry = &u;
        break;
      }
  // A party with quantities in other units only is told apart from one with no units listed. For
  // an item in Kg., a party holding just Nos reads "No recorded quantity in Kg.", while an absent
  // or empty list goes on to withUnit() without a number.
  if (!entry && units && !units->empty()) return u"No recorded quantity in "_s + unit;
  return QbQty::withUnit(entry ? json::number(*entry, "return_quantity") : std::nullopt, mostReturnedUnitOf(unit));
}

std::vector<StockReportLine> itemCard(const Json& row) {
  std::vector<StockReportLine> out;
  out.push_back(mostReturnedLine(u"returns-card-heading"_s, StockLineRole::CardTitle, u"Returned"_s));
  const std::optional<double> quantity = json::number(row, "quantity");
  const std::optional<double> value = json::number(row, "return_value");
  // Both branches use the same two keys and swap the emphasis: a recorded quantity is the main
  // figure with the value under it, and without one the value takes the main place. The exact
  // value follows in either case.
  if (json::has(row, "quantity")) {
    out.push_back(mostReturnedLine(u"returns-card-quantity"_s, StockLineRole::Hero, QbQty::withUnit(quantity, mostReturnedUnitOf(json::textOf(row, "unit")))));
    out.push_back(mostReturnedLine(u"returns-card-value"_s, StockLineRole::Figure, QbMoney::compact(value)));
  } else {
    out.push_back(mostReturnedLine(u"returns-card-quantity"_s, StockLineRole::Line, u"Quantity not recorded"_s));
    out.push_back(mostReturnedLine(u"returns-card-value"_s, StockLineRole::Hero, QbMoney::compact(value)));
  }
  out.push_back(mostReturnedLine(u"returns-card-exact"_s, StockLineRole::Note, QbMoney::exact(value)));
  out.push_back(mostReturnedLine(u"returns-card-basis"_s, StockLineRole::Note, u"Outside-party Credit Note item value · all units · before GST"_s));
  return out;
}

StockReportLine creditNoteLine(const Json& row) {
  QStringList quantities;
  if (const Json* units = json::array(row, "units"))
    for (const Json& u : *units) {
      // Entries without a numeric quantity are skipped. If none is left, the note says the
      // quantity was not recorded.
      if (!u.is_object() || !json::member(u, "quantity").is_number()) continue;
      // The sign is dropped for display, so quantities of -12 Kg. and 4 Nos are listed as 12 Kg.
      // and 4 Nos, joined by a dot.
      QString q = QbQty::format(std::abs(json::member(u, "quantity").get<double>()));
      if (!json::textOf(u, "unit").isEmpty()) q += u' ' + json::textOf(u, "unit");
      quantities.push_back(q);
    }
  const QString guid = json::textOf(row, "voucher_guid");
  const QString date = json::has(row, "date") ? OnbFmt::date(json::textOf(row, "date")) : QString();
  // A row without a voucher_guid gets no action, so it cannot open a voucher. redraw() also reads
  // the empty action as the sign that the key needs a suffix.
  StockReportLine l = mostReturnedLine(u"returns-voucher-"_s + guid, StockLineRole::Summary, date, QbMoney::exact(json::number(row, "return_value")),
                           guid.isEmpty() ? QString() : u"open:"_s + guid);
  l.sub = u"No. "_s + json::textOf(row, "voucher_number");
  l.note = quantities.isEmpty() ? u"Quantity not recorded"_s : quantities.join(u" · "_s);
  return l;
}

}  // namespace most_returned

// ---- the list -----------------------------------------------------------------------------------------

MostReturnedItemsScreenState::MostReturnedItemsScreenState(QObject* parent)
    : PeriodScreenState(parent), lines_(stock_report::makeModel(this)), unitChips_(stock_chips::makeModel(this)) {
  setLogPrefix(u"[RETURNS] "_s);
}

void MostReturnedItemsScreenState::open(const QVariantMap& p) {
  companyGuid_ = p.value(u"companyGuid"_s).toString();
  companyName_ = p.value(u"companyName"_s).toString();
  from_ = p.value(u"fromYmd"_s).toString();
  to_ = p.value(u"toYmd"_s).toString();
  stock_texts::defaultPeriod(from_, to_);
  api_ = p.value(u"api"_s).value<std::shared_ptr<const FinalQuestionApi>>();
  // The API has to be settled before the next line, because the date control's API is built on the
  // same customer route.
  if (!api_) api_ = FinalQuestionApi::shared();
  dates_ = std::make_shared<FinalDateApi>(api_->customerRoute());
  // takePeriod() ignores selections until the page is marked as shown.
  setShown(true);
  redraw();
  launchAndLog(reload(), u"[RETURNS] "_s);
}

StockPageColours MostReturnedItemsScreenState::colours() const { return stock_texts::pageColours(); }

// The rows of the selected unit in reply order, as pointers into answer_, valid until
// acceptReply() replaces it. A unit missing from the answer matches nothing and gives an empty
// list.
std::vector<const Json*> MostReturnedItemsScreenState::unitRows() const {
  std::vector<const Json*> out;
  if (!answer_ || !answer_->answer() || !unit_) return out;
  if (const Json* rows = json::array(*answer_->answer(), "rows"))
    for (const Json& r : *rows)
      if (json::has(r, "unit") && json::textOf(r, "unit") == *unit_) out.push_back(&r);
  return out;
}

// The load status is looked at first, so an earlier answer still held in answer_ is not shown
// while a new one loads or after a failure.
MostReturnedItemsScreenState::Content MostReturnedItemsScreenState::content() const {
  switch (status()) {
    case Status::Idle:
    case Status::Loading: return Content::Loading;
    case Status::Failed: return Content::Failed;
    default: break;
  }
  if (!answer_ || !answer_->answer()) return Content::Unavailable;
  const Json* unknown = json::array(*answer_->answer(), "quantity_unknown_rows");
  // A missing unit counts as an answer even with no rows to show, since the page must then offer
  // the message and the chips for choosing another unit.
  if (unitRows().empty() && (!unknown || unknown->empty()) && !unitMissing_) return Content::Empty;
  return Content::Answer;
}

QString MostReturnedItemsScreenState::unavailableText() const {
  if (answer_ && answer_->unavailableReason()) return *answer_->unavailableReason();
  return u"Returns are unavailable."_s;
}

QString MostReturnedItemsScreenState::message() const {
  if (content() != Content::Answer) return {};
  // Tested before the row check, because a missing unit also leaves unitRows() empty and would
  // otherwise get the wrong message.
  if (unitMissing_) return unit_.value_or(QString()) + u" is not available for this period. Choose a unit or other dates."_s;
  if (unitRows().empty()) return u"No return quantity was recorded in this period. Credit Note values are shown separately below."_s;
  return {};
}

FinalDateSelection MostReturnedItemsScreenState::applied() const {
  // Until a period is picked on this page, the selection is made up from the dates it was opened
  // with.
  if (chosen_) return *chosen_;
  FinalDateSelection s;
  s.fromYmd = from_;
  s.toYmd = to_;
  return s;
}

void MostReturnedItemsScreenState::takePeriod(const FinalDateSelection& s) {
  if (!isShown()) return;
  // Stored before the dates are compared, since applied() returns the whole selection. Picking the
  // same dates again only redraws and sends no request.
  chosen_ = s;
  if (s.fromYmd == from_ && s.toYmd == to_) return redraw();
  from_ = s.fromYmd;
  to_ = s.toYmd;
  retry();
}

QCoro::Task<Json> MostReturnedItemsScreenState::fetch() {
  redraw();
  FinalQuestionAnswerRequest request{companyGuid_, from_, kReturnsQuestion, to_,
                                     std::make_shared<const Json>(Json{{"measure", "quantity"}}), false};
  // A local copy keeps the API object alive across the wait, even if this state is destroyed
  // meanwhile.
  const std::shared_ptr<const FinalQuestionApi> api = api_;
  // Kept on the state only while it lives: a page left during the read takes its state with it.
  const QPointer<ScreenState> self(this);
  auto job = api->answer(std::move(request));
  auto got = co_await std::move(job);
  // The typed answer cannot travel in the Json return value, so it waits in pending_ for
  // acceptReply(), which ignores its argument.
  if (self) pending_ = std::move(got);
  co_return Json::object();
}

// All checks come before the first assignment, so a reply that throws leaves the previous answer,
// unit and paging as they were. An answer without "rows" is accepted; "rows" that is not an array,
// or that holds a non-object, is not.
bool MostReturnedItemsScreenState::acceptReply(const Json&) {
  if (!pending_) throw FormatError(u"Returns could not be loaded."_s);
  const Json* rows = nullptr;
  if (pending_->answer()) {
    if (json::has(*pending_->answer(), "rows") && !json::array(*pending_->answer(), "rows"))
      throw FormatError(u"Returns could not be loaded."_s);
    rows = json::array(*pending_->answer(), "rows");
    if (rows)
      for (const Json& r : *rows)
        if (!r.is_object()) throw FormatError(u"Returns could not be loaded."_s);
  }
  // Must run before answer_ is replaced: whether an earlier answer exists decides if the current
  // unit is kept or picked afresh.
  const auto [unit, missing] = most_returned::chooseUnit(most_returned::units(rows), unit_, answer_.has_value());
  unit_ = unit;
  unitMissing_ = missing;
  answer_ = std::move(pending_);
  // A moved-from optional still holds a value. Without the reset, a later load that delivered
  // nothing would pass the check at the top.
  pending_.reset();
  itemsShown_ = 3;
  notesShown_ = 3;
  return true;
}

void MostReturnedItemsScreenState::act(const QString& mostReturnedAction) {
  if (mostReturnedAction.startsWith(u"unit:"_s)) {
    // "unit:Kg." leaves "Kg.". Chips are made from the units of the current answer, so the missing
    // flag can be cleared. Item paging starts over for the new ranking, while notesShown_ stays
    // because those rows do not depend on the unit.
    unit_ = mostReturnedAction.mid(5);
    unitMissing_ = false;
    itemsShown_ = 3;
    return redraw();
  }
  if (mostReturnedAction == u"more"_s) {
    itemsShown_ += 3;
    return redraw();
  }
  if (mostReturnedAction == u"moreNotes"_s) {
    notesShown_ += 3;
    return redraw();
  }
  // The actions below read rows from the answer; the ones above work without it.
  if (!answer_ || !answer_->answer()) return;
  if (mostReturnedAction.startsWith(u"item:"_s)) {
    const auto rows = unitRows();
    const int i = mostReturnedAction.mid(5).toInt();
    // The range check covers an action made from a longer list than the one now held, for instance
    // after a change of unit.
    if (i >= 0 && i < int(rows.size())) launchAndLog(openItemFlow(*rows[size_t(i)]), u"[RETURNS] "_s);
  } else if (mostReturnedAction.startsWith(u"unknown:"_s)) {
    const Json* unknown = json::array(*answer_->answer(), "quantity_unknown_rows");
    const int i = mostReturnedAction.mid(8).toInt();
    if (unknown && i >= 0 && i < int(unknown->size())) launchAndLog(openItemFlow((*unknown)[size_t(i)]), u"[RETURNS] "_s);
  }
}

QCoro::Task<void> MostReturnedItemsScreenState::openItemFlow(const Json& row) {
  // row refers into answer_, which a reload may replace while the next page is open. It is
  // therefore turned into text here, before the wait, and not touched afterwards.
  QVariantMap p{{u"companyGuid"_s, companyGuid_}, {u"companyName"_s, companyName_}, {u"fromYmd"_s, from_}, {u"toYmd"_s, to_},
                {u"row"_s, QString::fromUtf8(json::dump(row))}, {u"api"_s, QVariant::fromValue(api_)}};
  auto job = doors_->push(ScreenIds::returnedItem, std::move(p));
  co_await std::move(job);
}

void MostReturnedItemsScreenState::redraw() {
  // Both lists start empty and are set in every state, so any state other than an answer clears
  // the page.
  std::vector<StockChip> chips;
  std::vector<StockReportLine> out;
  if (content() == Content::Answer) {
    const Json& a = *answer_->answer();
    const QStringList units = most_returned::units(json::array(a, "rows"));
    const bool anyRows = !unitRows().empty();
    // One unit alone needs no chips, unless the kept unit is missing: with Box kept and only Kg.
    // in the answer, a single unselected Kg. chip offers the way out.
    if ((unitMissing_ || anyRows) && (units.size() > 1 || unitMissing_))
      for (const QString& u : units) chips.push_back({u"returns-unit-"_s + u, u, u"unit:"_s + u, unit_ && *unit_ == u});
    // A missing unit ranks nothing: neither card of ranked items shows.
    out = most_returned::listLines(a, unitMissing_ ? std::nullopt : unit_, itemsShown_, notesShown_, from_, to_);
  }
  unitChips_->setRows(std::move(chips));
  lines_->setRows(std::move(out));
  // Sent after both models are filled, so whoever reacts to it reads the new rows.
  emit changed();
}

// ---- the returned item and its Credit Notes ----------------------------------------------------------------

ReturnedItemScreenState::ReturnedItemScreenState(QObject* parent)
    : ScreenState(parent),
      cardLines_(stock_report::makeModel(this)),
      lines_(stock_report::makeModel(this)) {
  setLogPrefix(u"[RETURNED ITEM] "_s);
}

void ReturnedItemScreenState::open(const QVariantMap& p) {
  companyGuid_ = p.value(u"companyGuid"_s).toString();
  companyName_ = p.value(u"companyName"_s).toString();
  from_ = p.value(u"fromYmd"_s).toString();
  to_ = p.value(u"toYmd"_s).toString();
  stock_texts::defaultPeriod(from_, to_);
  vouchers_ = p.value(u"vouchers"_s).toBool();
  row_ = most_returned::parsed(p.value(u"row"_s).toString());
  // party_ left unset means all parties, and it is read only for the Credit Notes page. Party text
  // that cannot be parsed still sets it, to an empty object.
  if (const QString party = p.value(u"party"_s).toString(); vouchers_ && !party.isEmpty()) party_ = most_returned::parsed(party);
  api_ = p.value(u"api"_s).value<std::shared_ptr<const FinalQuestionApi>>();
  if (!api_) api_ = FinalQuestionApi::shared();
  setShown(true);
  redraw();
  launchAndLog(reload(), u"[RETURNED ITEM] "_s);
}

QString ReturnedItemScreenState::title() const {
  if (!vouchers_) return u"Returned item"_s;
  return party_ ? u"Party Credit Notes"_s : u"All Credit Notes"_s;
}

// item_key is the identity the drill request is made with, so a row without one cannot be loaded;
// canFetch() relies on this.
bool ReturnedItemScreenState::hasItem() const { return !json::textOf(row_, "item_key").isEmpty(); }

ReturnedItemScreenState::Content ReturnedItemScreenState::content() const {
  // Comes before the status, because without an item no load runs that could settle it.
  if (!hasItem()) return Content::Unavailable;
  switch (status()) {
    case Status::Idle:
    case Status::Loading: return Content::Loading;
    case Status::Failed: return Content::Failed;
    default: break;
  }
  // Loaded does not promise a result, so redraw() tests result_ again before using it.
  return result_ && result_->unavailableReason() ? Content::Unavailable : Content::Loaded;
}

QString ReturnedItemScreenState::itemHeading() const { return most_returned::display(row_, "item"); }
QString ReturnedItemScreenState::partyHeading() const { return party_ ? most_returned::display(*party_, "party") : QString(); }
QString ReturnedItemScreenState::periodLine() const { return OnbFmt::window(from_, to_); }
QString ReturnedItemScreenState::unavailableText() const {
  if (!hasItem()) return u"Open an item from the most-returned items to see its Credit Notes."_s;
  return result_ && result_->unavailableReason() ? *result_->unavailableReason() : QString();
}
StockPageColours ReturnedItemScreenState::colours() const { return stock_texts::pageColours(); }

QString ReturnedItemScreenState::failureText(const std::exception&) {
  return vouchers_ ? u"Credit Notes could not be loaded."_s : u"Return details could not be loaded."_s;
}

QCoro::Task<Json> ReturnedItemScreenState::fetch() {
  // The old result is dropped at once. The list page keeps its own until the new one is accepted,
  // because it chooses the unit by it; nothing here needs that.
  result_.reset();
  redraw();
  Json selections{{"measure", "quantity"}};
  // Three cases: for all parties the selection is left out, for a party with a key that key is
  // sent unchanged, and for a party without one an explicit null is sent. The null keeps a party
  // without a key distinct from all parties.
  if (party_) selections["counterparty_key"] = json::has(*party_, "counterparty_key") ? json::member(*party_, "counterparty_key") : Json(nullptr);
  FinalQuestionDrillRequest request;
  request.companyGuid = companyGuid_;
  request.fromYmd = from_;
  request.toYmd = to_;
  request.identity = json::textOf(row_, "item_key");
  request.questionId = kReturnsQuestion;
  request.selections = std::make_shared<const Json>(std::move(selections));
  const std::shared_ptr<const FinalQuestionApi> api = api_;
  // Kept on the state only while it lives: a page left during the read takes its state with it.
  const QPointer<ScreenState> self(this);
  auto job = api->drill(std::move(request));
  auto got = co_await std::move(job);
  if (self) pending_ = std::move(got);
  co_return Json::object();
}

bool ReturnedItemScreenState::acceptReply(const Json&) {
  if (!pending_) throw FormatError(u"Return details could not be loaded."_s);
  // shown_ is not reset, so a repeated load keeps the number of lines already opened.
  result_ = std::move(pending_);
  pending_.reset();
  return true;
}

// Null when there is no answer or no party_rows array; callers treat that as no parties. The
// pointer leads into result_ and ends with it.
const Json* ReturnedItemScreenState::partyRows() const {
  if (!result_ || !result_->answer()) return nullptr;
  return json::array(*result_->answer(), "party_rows");
}

void ReturnedItemScreenState::act(const QString& mostReturnedAction) {
  if (mostReturnedAction == u"more"_s) {
    // One counter serves both kinds of page, as one state shows either parties or Credit Notes.
    shown_ += 3;
    return redraw();
  }
  if (mostReturnedAction == u"all"_s) return launchAndLog(openVouchersFlow(std::nullopt), u"[RETURNED ITEM] "_s);
  if (mostReturnedAction.startsWith(u"party:"_s)) {
    const Json* parties = partyRows();
    const int i = mostReturnedAction.mid(6).toInt();
    // The index counts all entries of party_rows, including those redraw() skips.
    if (parties && i >= 0 && i < int(parties->size())) launchAndLog(openVouchersFlow((*parties)[size_t(i)]), u"[RETURNED ITEM] "_s);
    return;
  }
  if (mostReturnedAction.startsWith(u"open:"_s))
    launchAndLog(doors_->openItemVoucher(this, UniversalVoucherRequest{companyGuid_, companyName_, mostReturnedAction.mid(5)}, api_->customerRoute()),
                 u"[RETURNED ITEM] "_s);
}

// The party is taken by value, so the coroutine owns its copy. Without one, the party text stays
// empty and open() on the next page leaves party_ unset.
QCoro::Task<void> ReturnedItemScreenState::openVouchersFlow(std::optional<Json> party) {
  QVariantMap p{{u"companyGuid"_s, companyGuid_}, {u"companyName"_s, companyName_}, {u"fromYmd"_s, from_}, {u"toYmd"_s, to_},
                {u"row"_s, QString::fromUtf8(json::dump(row_))},  {u"api"_s, QVariant::fromValue(api_)},
                {u"vouchers"_s, true},                            {u"party"_s, party ? QString::fromUtf8(json::dump(*party)) : QString()}};
  auto job = doors_->push(ScreenIds::returnedCreditNotes, std::move(p));
  co_await std::move(job);
}

void ReturnedItemScreenState::redraw() {
  // The card needs only the row handed over by the list, so it stands while the drill is loading
  // or has failed. The Credit Notes page has no card.
  cardLines_->setRows(vouchers_ ? std::vector<StockReportLine>{} : most_returned::itemCard(row_));
  std::vector<StockReportLine> out;
  const auto add = [&](QString key, StockLineRole::Role role, QString label, QString mostReturnedAction = {}) {
    out.push_back(most_returned::mostReturnedLine(std::move(key), std::move(role), std::move(label), {}, std::move(mostReturnedAction)));
  };
  if (content() == Content::Loaded && result_) {
    if (!vouchers_) {
      add(u"returns-parties-heading"_s, StockLineRole::CardTitle, u"Returned by party"_s);
      const Json* parties = partyRows();
      const int n = parties ? int(parties->size()) : 0;
      for (int i = 0; i < n && i < shown_; ++i) {
        const Json& p = (*parties)[size_t(i)];
        // A skipped entry still uses up its index, which keeps the "party:" number equal to the
        // position in party_rows.
        if (!p.is_object()) continue;
        if (i) add(u"returns-party-divider-"_s + QString::number(i), StockLineRole::Divider, {});
        StockReportLine l = most_returned::mostReturnedLine(u"returns-party-"_s + json::textOf(p, "counterparty_key"), StockLineRole::Summary,
                                                most_returned::display(p, "party"), most_returned::partyQuantity(p, row_),
                                                u"party:"_s + QString::number(i));
        l.sub = most_returned::creditNotes(json::number(p, "return_bills")) + u" · "_s + QbMoney::exact(json::number(p, "return_value"));
        // A party without this count is treated as having none missing.
        if (json::number(p, "missing_quantity_lines").value_or(0) > 0) l.note = u"Some Credit Notes have value but no recorded quantity"_s;
        out.push_back(std::move(l));
      }
      if (shown_ < n) add(u"returns-parties-more"_s, StockLineRole::Link, u"Load more parties →"_s, u"more"_s);
      // Added even when no party is listed, so the Credit Notes stay reachable.
      add(u"returns-all-vouchers"_s, StockLineRole::Link, u"View all Credit Notes →"_s, u"all"_s);
    } else {
      const auto& rows = result_->rows();
      // Counts all rows of the result and not just those shown: 5 rows with shown_ at 3 are headed
      // "5 Credit Notes".
      add(u"returns-vouchers-heading"_s, StockLineRole::CardTitle, most_returned::creditNotes(double(rows.size())));
      for (int i = 0; i < int(rows.size()) && i < shown_; ++i) {
        if (i) add(u"returns-voucher-divider-"_s + QString::number(i), StockLineRole::Divider, {});
        StockReportLine l = most_returned::creditNoteLine(*rows[size_t(i)]);
        // Lines without a guid would all share the key "returns-voucher-", so their position is
        // added, as in "returns-voucher-#2", to keep keys in the model distinct.
        if (l.action.isEmpty()) l.key += u"#"_s + QString::number(i);
        out.push_back(std::move(l));
      }
      if (shown_ < int(rows.size())) add(u"returns-vouchers-more"_s, StockLineRole::Link, u"Load more Credit Notes →"_s, u"more"_s);
    }
  }
  lines_->setRows(std::move(out));
  emit changed();
}
