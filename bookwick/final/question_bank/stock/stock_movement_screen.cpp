/*
 * Turns a stock movement reply into flat lists of report lines and drives the screen that shows
 * them. `reportLines` and `summaryLines` work from the reply, the dates and the set of toggled
 * sections alone, so `redraw` can rebuild a list from held state at any moment. `load` stores the
 * wanted item in `asked_` and starts the read; `fetch` sends it, and `acceptReply` makes it
 * `current_` once a reply has come. Lines carry an action text such as "toggle:totals", which
 * `act` decodes into a new load, a section toggle or a page opened through `doors_`. Dates and
 * `asked_` must therefore be set before `load` starts its read.
 */
#include "final/question_bank/stock/stock_movement_screen.h"

#include "core/async.h"
#include "core/reply_check.h"
#include "final/question_bank/question_bank_screen_ids.h"
#include "final/question_bank/stock/stock_question_screen_ids.h"
#include "final/question_bank/stock/stock_question_texts.h"
#include "kits/base/message_helper.h"
#include "kits/base/navigator.h"
#include "kits/final_shared/final_date_control.h"
#include "kits/qb/final_question_api.h"
#include "kits/qb/qb_widgets.h"
#include "kits/qb/stock_summary_api.h"
#include "kits/report/onb_fmt.h"
#include "kits/voucher_door/voucher_door.h"
#include "core/service_code_error.h"

#include <QPointer>
#include <cmath>
#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;
using stock_texts::Direction;

namespace stock_movement {
namespace {

// `key` does three jobs: with "_quantity" added it names the figure in the period, it is the
// category looked for in the vouchers, and it follows "kind:" in the line's action. Changing one
// spelling breaks all three links.
struct Kind {
  const char* key;
  const char* label;
  Direction direction;
};
// The order here is the order on screen. Other adjustments are not in the table because they can
// go both ways and so have no single direction; `reportLines` adds them by hand.
constexpr Kind kKinds[] = {{"net_purchases", "Purchases", Direction::Inward}, {"produced", "Production", Direction::Inward},
                           {"transfer_in", "Transfer in", Direction::Inward},  {"net_sales", "Sales", Direction::Outward},
                           {"consumed", "Consumption", Direction::Outward},    {"transfer_out", "Transfer out", Direction::Outward}};

// True as soon as one voucher carries the category. Vouchers without a category array are passed
// over, and the string test must come before `get_ref`, which throws on another type.
bool listed(const Json& vouchers, const char* kind) {
  for (const Json& v : vouchers) {
    const Json& cats = json::member(v, "categories");
    if (!cats.is_array()) continue;
    for (const Json& c : cats)
      if (c.is_string() && c.get_ref<const std::string&>() == kind) return true;
  }
  return false;
}
// A missing or unreadable figure counts as zero here, so callers treat it as "nothing to show".
bool nonZero(const Json& block, const std::string& name) {
  const std::optional<double> n = stock_texts::number(block, name.c_str());
  return n && *n != 0;
}
StockReportLine line(QString key, StockLineRole::Role role, QString label = {}, QString figure = {}) {
  StockReportLine l;
  l.key = std::move(key);
  l.role = std::move(role);
  l.label = std::move(label);
  l.figure = std::move(figure);
  return l;
}
// Formats the exact text, not a double, so no digits are lost to rounding. A missing figure gives
// the not-available text, which keeps it apart from a real 0.
QString indianOrMissing(const Json& block, const char* name) {
  const std::optional<QString> e = stock_texts::exact(block, name);
  return e ? stock_texts::indian(*e) : stock_texts::kNotAvailable;
}

}  // namespace

// Lines are pushed in screen order. The quantities come ready-made from the reply; nothing is
// added up here, so a line that is left out does not alter a total.
std::vector<StockReportLine> reportLines(const Json& movement, const QString& companyName, const QString& fromYmd,
                                         const QString& toYmd, const QSet<QString>& expanded) {
  const Json period = stock_texts::map(json::member(movement, "period"));
  const QString unit = json::textAt(movement, "unit");
  const Json vouchers = stock_texts::rows(json::member(period, "vouchers"));
  std::vector<StockReportLine> out;
  out.push_back(line(u"company"_s, StockLineRole::Company, companyName));
  StockReportLine item = line(u"item"_s, StockLineRole::ItemLink, json::textAt(movement, "item_name"));
  item.action = u"picker"_s;
  item.link = true;
  out.push_back(item);
  out.push_back(line(u"what-moved"_s, StockLineRole::Heading, u"What moved?"_s, u"Quantity · "_s + unit));
  StockReportLine opening = line(u"opening"_s, StockLineRole::Line, u"Opening stock"_s, stock_texts::qty(period, "opening_quantity", unit));
  opening.sub = u"Start of "_s + OnbFmt::date(fromYmd);
  out.push_back(opening);
  out.push_back(line(u"divider-kinds"_s, StockLineRole::Divider));
  QStringList missing;
  for (const Kind& k : kKinds) {
    const std::string name = std::string(k.key) + "_quantity";
    // A kind is left out only if its net quantity is zero and no voucher belongs to it. With 10
    // bought and 10 returned the net is 0, but the vouchers are listed, so the line stays and
    // still leads to them.
    if (!nonZero(period, name) && !listed(vouchers, k.key)) {
      missing << QString::fromLatin1(k.label);
      continue;
    }
    StockReportLine l = line(u"kind-"_s + QLatin1String(k.key), StockLineRole::Line, QString::fromLatin1(k.label),
                             stock_texts::movementQty(period, name.c_str(), unit, k.direction));
    l.action = u"kind:"_s + QLatin1String(k.key);
    l.link = true;
    out.push_back(l);
  }
  // Shown on the strength of the vouchers alone, since inward and outward adjustments may cancel
  // out. The net figure loses its minus sign, so "-5" appears as 5, and the line below it gives
  // the inward and outward quantities.
  if (listed(vouchers, "other_adjustment")) {
    const std::optional<QString> e = stock_texts::exact(period, "other_adjustment_quantity");
    StockReportLine l = line(u"kind-other_adjustment"_s, StockLineRole::Line, u"Other adjustments"_s,
                             e ? stock_texts::indian(e->startsWith(u'-') ? e->mid(1) : *e) : stock_texts::kNotAvailable);
    l.sub = stock_texts::qty(period, "other_inward_quantity", unit) + u" inward · "_s +
            stock_texts::qty(period, "other_outward_quantity", unit) + u" outward"_s;
    l.action = u"kind:other_adjustment"_s;
    l.link = true;
    out.push_back(l);
  }
  out.push_back(line(u"divider-closing"_s, StockLineRole::Thick));
  StockReportLine closing = line(u"closing"_s, StockLineRole::Line, u"Closing stock"_s, stock_texts::qty(period, "closing_quantity", unit));
  closing.sub = u"End of "_s + OnbFmt::date(toYmd);
  out.push_back(closing);
  out.push_back(line(u"net-note"_s, StockLineRole::Note, u"Sales and purchases are net of returns."_s));
  // The kinds skipped above are gathered in one section, folded until its id is in `expanded`. The
  // id after "toggle:" must be the one tested here, or a tap would change nothing.
  if (!missing.isEmpty()) {
    const QString id = u"no-entries"_s;
    StockReportLine s = line(u"section-"_s + id, StockLineRole::Section, u"No entries: "_s + missing.join(u", "_s));
    s.expanded = expanded.contains(id);
    s.action = u"toggle:"_s + id;
    out.push_back(s);
    if (s.expanded)
      for (const QString& m : missing) out.push_back(line(u"no-entry-"_s + m, StockLineRole::Plain, m, (u"0 "_s + unit).trimmed()));
  }
  StockReportLine all = line(u"view-vouchers"_s, StockLineRole::Link, u"View vouchers"_s);
  all.action = u"kind:"_s;
  all.link = true;
  out.push_back(all);

  // Totals: open at first, so the section is folded only once the user closes it.
  const QString totalsId = u"totals"_s;
  StockReportLine totals = line(u"section-"_s + totalsId, StockLineRole::Section, u"How inward / outward totals are derived"_s);
  // Membership means the reverse of what it does for "no-entries": the first tap adds "totals" to
  // the set, and that closes the section.
  totals.expanded = !expanded.contains(totalsId);
  totals.action = u"toggle:"_s + totalsId;
  out.push_back(totals);
  if (totals.expanded) {
    struct Part {
      const char* label;
      const char* name;
    };
    // Builds one card: title, parts, rule, total. The title is part of each key, which keeps the
    // "Net inward" rows distinct from the "Net outward" ones. Parts at zero are dropped, but the
    // total row is pushed in any case.
    const auto card = [&](const QString& title, std::initializer_list<Part> parts, const char* total) {
      out.push_back(line(u"total-"_s + title, StockLineRole::CardTitle, title));
      for (const Part& p : parts) {
        if (!nonZero(period, p.name)) continue;
        const std::optional<QString> e = stock_texts::exact(period, p.name);
        // Stays as the not-available text when the part has a non-zero number but no exact text to
        // format.
        QString figure = stock_texts::kNotAvailable;
        // The sign is cut because the card's title already gives the direction. `trimmed` removes
        // the space left at the end when the unit is empty.
        if (e) figure = (stock_texts::indian(e->startsWith(u'-') ? e->mid(1) : *e) + u' ' + unit).trimmed();
        out.push_back(line(u"total-"_s + title + u'-' + QLatin1String(p.name), StockLineRole::Plain, QString::fromLatin1(p.label), figure));
      }
      out.push_back(line(u"total-"_s + title + u"-rule"_s, StockLineRole::Thick));
      out.push_back(line(u"total-"_s + title + u"-total"_s, StockLineRole::Plain, u"Total"_s, stock_texts::qty(period, total, unit)));
    };
    card(u"Net inward"_s,
         {{"Purchases, net of returns", "net_purchases_quantity"}, {"Production", "produced_quantity"},
          {"Transfer in", "transfer_in_quantity"}, {"Other inward", "other_inward_quantity"}},
         "inward_quantity");
    card(u"Net outward"_s,
         {{"Sales, net of returns", "net_sales_quantity"}, {"Consumption", "consumed_quantity"},
          {"Transfer out", "transfer_out_quantity"}, {"Other outward", "other_outward_quantity"}},
         "outward_quantity");
    out.push_back(line(u"why"_s, StockLineRole::CardTitle, u"Why they look different"_s));
    out.push_back(line(u"why-note"_s, StockLineRole::Note,
                       u"Other adjustments above are shown net. Here, their inward and outward directions remain separate."_s));
    // The first three quantities are asked for with an empty unit so that the unit is named once,
    // after the closing figure.
    out.push_back(line(u"equation"_s, StockLineRole::Note,
                       u"Opening "_s + stock_texts::qty(period, "opening_quantity", {}) + u" + inward "_s +
                           stock_texts::qty(period, "inward_quantity", {}) + u" \u2212 outward "_s +
                           stock_texts::qty(period, "outward_quantity", {}) + u" = closing "_s +
                           stock_texts::qty(period, "closing_quantity", unit) + u'.'));
  }
  out.push_back(line(u"months"_s, StockLineRole::Heading, u"Month by month"_s, u"Closing · "_s + unit));
  int i = 0;
  for (const Json& m : stock_texts::rows(json::member(movement, "months"))) {
    // Months are keyed by position, so a blank or repeated month text still gets a key of its own.
    StockReportLine l = line(u"month-"_s + QString::number(i++), StockLineRole::Month, OnbFmt::month(json::textAt(m, "month")),
                             indianOrMissing(m, "closing_quantity"));
    l.sub = u"Opening "_s + indianOrMissing(m, "opening_quantity");
    out.push_back(l);
  }
  return out;
}

// Reads `gross_period`, not the `period` used by `reportLines`, and lists the vouchers themselves
// in place of totals by kind.
std::vector<StockReportLine> summaryLines(const Json& movement, const std::optional<Json>& closingValue, const QString& itemGuid,
                                          const QString& fromYmd, const QString& toYmd, const QSet<QString>& expanded,
                                          const std::optional<QString>& opening) {
  const Json gross = stock_texts::map(json::member(movement, "gross_period"));
  const QString unit = json::textAt(movement, "unit");
  // Anything other than a JSON true, a missing flag included, counts as not available and replaces
  // the voucher sections with a note.
  const bool available = json::member(gross, "quantities_available") == Json(true);
  std::vector<StockReportLine> out;
  StockReportLine item = line(u"item"_s, StockLineRole::ItemChange, json::textAt(movement, "item_name"));
  item.button = u"Change item"_s;
  item.action = u"picker"_s;
  out.push_back(item);
  out.push_back(line(u"closing-title"_s, StockLineRole::CardTitle, u"Closing stock · "_s + OnbFmt::date(toYmd)));

  // The closing value, shown only when it was worked out for the quantity on screen.
  StockReportLine closing = line(u"closing"_s, StockLineRole::Closing, stock_texts::qty(gross, "closing_quantity", {}));
  closing.sub = unit;
  const Json& grossClosing = json::member(json::member(gross, "exact_decimal"), "closing_quantity");
  // Both quantities go through `stockSummaryQuantity` before they are compared. If the value was
  // worked out for 12 and the closing quantity is 10, `agree` is false and the value is withheld.
  // The test on `closingValue` comes first because the second half dereferences it.
  const bool agree = closingValue && grossClosing.is_string() &&
                     stockSummaryQuantity(json::member(*closingValue, "quantity")) == stockSummaryQuantity(grossClosing);
  // The conditional yields a temporary `Json`, and binding it to a const reference keeps it alive
  // to the end of the function.
  const Json& valueText = closingValue ? json::member(*closingValue, "exact_decimal") : Json();
  // `agree` already implies that `closingValue` is present, so it has to stay first in this chain.
  const bool shown = agree && json::member(*closingValue, "available") == Json(true) && valueText.is_string();
  if (shown) {
    const std::optional<double> n = QbFields::number(valueText);
    // The large figure is compact when the text reads as a finite number and falls back to the
    // exact text otherwise. The note carries the exact amount either way.
    closing.figure = n && std::isfinite(*n) ? QbMoney::compact(n) : QbMoney::exactText(valueText);
    closing.note = QbMoney::exactText(valueText);
  } else {
    closing.figure = u"—"_s;
    const Json& reason = closingValue ? json::member(*closingValue, "reason") : Json();
    // Two cases share this branch: no closing value at all, or one for the right quantity that
    // cannot be shown. The reply's own reason is used if it gives one. A value for a different
    // quantity goes to the other branch, where the reason would not explain the mismatch.
    if (!closingValue || agree)
      closing.note = reason.is_string() ? json::text(reason) : u"Cost needs checking"_s;
    else
      closing.note = u"Stock changed · Retry"_s;
    closing.button = u"Retry value"_s;
    closing.action = u"retry"_s;
  }
  out.push_back(closing);
  out.push_back(line(u"movement-title"_s, StockLineRole::CardTitle, u"Stock movement · Quantity ("_s + unit + u')'));
  out.push_back(line(u"divider-movement"_s, StockLineRole::Divider));
  out.push_back(line(u"opening"_s, StockLineRole::Summary, u"Opening stock"_s, stock_texts::qty(gross, "opening_quantity", unit)));
  // Section ids include the item and both dates because the set of open sections outlives a load.
  // Opening "Inward" for one item thus leaves it folded for another item or period.
  const QString scope = itemGuid + u'-' + fromYmd + u'-' + toYmd;
  // Pushes a divider and one voucher line. `direction` picks the quantity field, "inward" giving
  // "inward_quantity", and also enters the keys, so a voucher that moves stock both ways can
  // appear in both sections.
  const auto entry = [&](const Json& row, const QString& direction) {
    const QString guid = json::textAt(row, "voucher_guid");
    const std::string qtyName = direction.toStdString() + "_quantity";
    out.push_back(line(u"entry-divider-"_s + direction + u'-' + guid, StockLineRole::Divider));
    const Json& label = json::member(row, "movement_label");
    StockReportLine v = line(u"entry-"_s + direction + u'-' + guid, StockLineRole::Voucher,
                             label.is_string() ? json::text(label) : json::textAt(row, "voucher_type"),
                             stock_texts::qty(row, qtyName.c_str(), unit));
    v.sub = json::textAt(row, "voucher_type") + u" · "_s + json::textAt(row, "voucher_number");
    const QString party = json::textAt(row, "party");
    v.note = OnbFmt::date(json::textAt(row, "date")) + (party.isEmpty() ? QString() : u" · "_s + party);
    // Just the voucher being opened changes its wording, but the next line disables the button on
    // every voucher line until that opening ends.
    v.button = opening && *opening == guid ? u"Opening voucher…"_s : u"Open full voucher ↗"_s;
    v.enabled = !opening;
    v.action = u"open:"_s + guid;
    // Replaces the key given to `line` above; the divider keeps its own.
    v.key = u"stock-summary-full-voucher-"_s + direction + u'-' + guid;
    out.push_back(v);
  };
  if (available) {
    for (const auto& [direction, label] : {std::pair{u"inward"_s, u"+ Inward"_s}, std::pair{u"outward"_s, u"\u2212 Outward"_s}}) {
      const QString id = u"stock-summary-"_s + direction + u'-' + scope;
      const std::string qtyName = direction.toStdString() + "_quantity";
      StockReportLine s = line(id, StockLineRole::Section, label, stock_texts::qty(gross, qtyName.c_str(), unit));
      s.expanded = expanded.contains(id);
      s.action = u"toggle:"_s + id;
      out.push_back(s);
      // A folded section still shows its heading and total; its vouchers are not even read from
      // the reply.
      if (!s.expanded) continue;
      const Json rows = stock_texts::rows(json::member(gross, (direction.toStdString() + "_vouchers").c_str()));
      if (rows.empty()) out.push_back(line(id + u"-none"_s, StockLineRole::Note, u"No quantity movement."_s));
      for (const Json& row : rows) entry(row, direction);
    }
  } else {
    out.push_back(line(u"needs-checking"_s, StockLineRole::Note,
                       u"The recorded physical-stock sequence needs checking before quantities can be shown."_s));
  }
  const Json zero = stock_texts::rows(json::member(gross, "zero_vouchers"));
  // These vouchers moved no quantity, so the section is left out when there are none, and also
  // when quantities are unavailable, as "zero" would then mean nothing.
  if (available && !zero.empty()) {
    const QString id = u"stock-summary-zero-"_s + scope;
    StockReportLine s = line(id, StockLineRole::Section, u"Vouchers with no quantity movement"_s);
    s.expanded = expanded.contains(id);
    s.action = u"toggle:"_s + id;
    out.push_back(s);
    if (s.expanded)
      for (const Json& row : zero) entry(row, u"inward"_s);
  }
  return out;
}

}  // namespace stock_movement

// Both models are created once, with this object as parent, and later have just their rows
// replaced. The header declares them as CONSTANT properties, so QML would not notice a new model
// pointer.
StockMovementScreenState::StockMovementScreenState(QObject* parent)
    : PeriodScreenState(parent),
      pickerRows_(new KeyedListModel<StockPickerRow>(
          {{"guid", &StockPickerRow::guid}, {"name", &StockPickerRow::name}, {"unit", &StockPickerRow::unit}},
          [](const StockPickerRow& r) { return r.guid; }, this)),
      lines_(stock_report::makeModel(this)) {
  setLogPrefix(u"[STOCK MOVEMENT] "_s);
}

// Unpacks the QML properties for the typed overload. An empty or absent `itemGuid` becomes no
// item, which leads to the picker instead of a read for an item named "".
void StockMovementScreenState::open(const QVariantMap& p) {
  const QString item = p.value(u"itemGuid"_s).toString();
  open(p.value(u"companyGuid"_s).toString(), p.value(u"companyName"_s).toString(), p.value(u"fromYmd"_s).toString(),
       p.value(u"toYmd"_s).toString(), item.isEmpty() ? std::nullopt : std::optional<QString>(item),
       p.value(u"requireGross"_s).toBool(), questionRouteOf(p));
}

// The order matters: the dates and the route must be in place before `load`, `dates_` is built
// from the stored route, and `opened_` must be true first because `canFetch` returns it. `caller_`
// keeps the item first asked for, so that `retry` can ask again when no load has succeeded.
void StockMovementScreenState::open(QString companyGuid, QString companyName, QString fromYmd, QString toYmd,
                                    std::optional<QString> itemGuid, bool summary, CallRoutePtr route) {
  companyGuid_ = std::move(companyGuid);
  companyName_ = std::move(companyName);
  from_ = std::move(fromYmd);
  to_ = std::move(toYmd);
  stock_texts::defaultPeriod(from_, to_);
  summary_ = summary;
  route_ = std::move(route);
  dates_ = std::make_shared<FinalDateApi>(route_);
  caller_ = std::move(itemGuid);
  opened_ = true;
  setShown(true);
  load(caller_);
}

// `asked_` is set before the reload starts because `fetch` takes the item from there. No item asks
// for the picker.
void StockMovementScreenState::load(std::optional<QString> item) {
  asked_ = std::move(item);
  launchAndLog(reload(), u"[STOCK MOVEMENT] "_s);
}

// After one accepted load this returns to the item last accepted, not the one last asked for: with
// A on screen and a failed pick of B, it loads A. An empty `current_` is valid too and brings back
// the picker.
void StockMovementScreenState::retry() { load(accepted_ ? current_ : caller_); }
void StockMovementScreenState::pick(const QString& itemGuid) { load(itemGuid); }
void StockMovementScreenState::backToPicker() { load(std::nullopt); }

// The redraw comes before the read so that old figures are cleared while the status is Loading.
// `api` lives in the coroutine's frame and so outlasts the awaited job.
QCoro::Task<Json> StockMovementScreenState::fetch() {
  const StockMovementApi api(route_);
  redraw();
  auto job = api.read(companyGuid_, from_, to_, asked_, summary_);
  co_return co_await std::move(job);
}

// The one place where `asked_` becomes `current_`. A failed read does not get here, so the
// previous items, movement and current item survive it. A reply whose movement is not an object
// leaves `movement_` empty, which `view` shows as the picker.
bool StockMovementScreenState::acceptReply(const Json& reply) {
  items_ = stock_texts::rows(json::member(reply, "items"));
  const Json& movement = json::member(reply, "movement");
  movement_ = movement.is_object() ? std::optional<Json>(movement) : std::nullopt;
  const Json& closing = json::member(movement, "closing_value");
  closing_ = closing.is_object() ? std::optional<Json>(closing) : std::nullopt;
  current_ = asked_;
  accepted_ = true;
  return true;
}

QString StockMovementScreenState::failureText(const std::exception& error) {
  // The server's own sentence for a day outside the books.
  if (const auto* api = dynamic_cast<const ServiceCodeError*>(&error))
    if (api->code() == u"STOCK_DATE_OUTSIDE_BOOKS"_s || api->code() == u"STOCK_DATE_COVERAGE_UNAVAILABLE"_s) return api->userMessage();
  // `movement_` outlives a failed read, so its presence means that a report was loaded before and
  // the new dates or item are what failed.
  return movement_ ? u"The stock movement could not be loaded for these dates."_s : u"The stock movement could not be loaded."_s;
}

// The spinner and the failure view are for a screen that holds nothing yet. Once items or a
// movement are held, a later load or failure stays in the picker or report view, where
// `reportFailed` and the base's loading flag tell the state.
StockMovementScreenState::View StockMovementScreenState::view() const {
  const bool busy = status() == Status::Idle || status() == Status::Loading;
  if (busy && items_.empty() && !movement_) return View::Spinner;
  if (status() == Status::Failed && items_.empty() && !movement_) return View::Failed;
  if (!movement_) return View::Picker;
  return View::Report;
}

QString StockMovementScreenState::title() const {
  if (!movement_) return u"Choose item"_s;
  return summary_ ? u"Item stock summary"_s : u"Stock movement"_s;
}

QString StockMovementScreenState::itemName() const { return movement_ ? json::textAt(*movement_, "item_name") : QString(); }

// A selection made by the user is returned whole; until there is one, it is built from the two
// dates of the period.
FinalDateSelection StockMovementScreenState::selection() const {
  if (chosen_) return *chosen_;
  FinalDateSelection s;
  s.fromYmd = from_;
  s.toYmd = to_;
  return s;
}

StockPageColours StockMovementScreenState::colours() const { return stock_texts::pageColours(); }

// Filters the items already held, with no new read. The equality test stops a QML binding from
// setting the same text again and causing needless redraws.
void StockMovementScreenState::setSearch(const QString& text) {
  if (text == search_) return;
  search_ = text;
  redraw();
}

// The selection is stored before the dates are compared, because a different choice can cover the
// same days. In that case the views are told but nothing is read. Otherwise the current item is
// loaded for the new dates, or the picker if there is none.
void StockMovementScreenState::takePeriod(const FinalDateSelection& s) {
  if (!isShown()) return;
  chosen_ = s;
  if (s.fromYmd == from_ && s.toYmd == to_) {
    emit changed();
    return;
  }
  from_ = s.fromYmd;
  to_ = s.toYmd;
  load(current_);
}

// The number given to `mid` is the length of the prefix: 7 for "toggle:", 5 for "kind:" and
// "open:". So "kind:net_sales" passes on "net_sales", and a bare "kind:" passes an empty text. An
// unknown action does nothing.
void StockMovementScreenState::act(const QString& action) {
  if (action == u"picker"_s) return backToPicker();
  if (action == u"retry"_s) {
    // Without a current item there is no value to work out again, so the action is dropped.
    if (current_) load(current_);
    return;
  }
  if (action.startsWith(u"toggle:"_s)) {
    const QString id = action.mid(7);
    if (expanded_.contains(id)) expanded_.remove(id);
    else expanded_.insert(id);
    return redraw();
  }
  if (action.startsWith(u"kind:"_s)) return launchAndLog(openVouchersFlow(action.mid(5)), u"[STOCK MOVEMENT] "_s);
  if (action.startsWith(u"open:"_s)) return launchAndLog(openFullVoucherFlow(action.mid(5)), u"[STOCK MOVEMENT] "_s);
}

// Needs a loaded report. The parameter is taken by value because the coroutine can outlive the
// caller's string. The period goes along as JSON text, so the next page receives the figures this
// report was drawn from.
QCoro::Task<void> StockMovementScreenState::openVouchersFlow(QString kind) {
  if (!movement_ || !current_) co_return;
  QVariantMap p{{u"companyGuid"_s, companyGuid_},
                {u"companyName"_s, companyName_},
                {u"itemGuid"_s, *current_},
                {u"itemName"_s, itemName()},
                {u"fromYmd"_s, from_},
                {u"toYmd"_s, to_},
                {u"unit"_s, json::textAt(*movement_, "unit")},
                {u"period"_s, QString::fromUtf8(json::dump(stock_texts::map(json::member(*movement_, "period"))))},
                {u"kind"_s, kind},
                {u"call"_s, QVariant::fromValue(route_)}};
  auto job = doors_->push(ScreenIds::stockMovementVouchers, std::move(p));
  co_await std::move(job);
}

// Checks that the voucher can be read, then opens its page. `opening_` admits one opening at a
// time, so a second tap is ignored while the first is under way.
QCoro::Task<void> StockMovementScreenState::openFullVoucherFlow(QString voucherGuid) {
  if (opening_ || !current_) co_return;
  // Copies of the item and dates, to be compared with the members after the wait, during which the
  // user may pick another item or period.
  const QString item = *current_, from = from_, to = to_;
  // The screen may be destroyed while the coroutine is suspended. The pointer then turns null, and
  // it must be tested after each wait before a member is touched.
  QPointer<StockMovementScreenState> self(this);
  opening_ = voucherGuid;
  redraw();
  const StockMovementApi api(route_);
  bool failed = false;
  try {
    auto check = api.voucher(companyGuid_, from, item, to, voucherGuid);
    co_await std::move(check);
    // The page opens only if the screen is still shown with the same item and dates. If the user
    // has moved on, the result of the check is dropped without a message.
    if (self && self->isShown() && self->current_ == item && self->from_ == from && self->to_ == to)
    {
      auto job = self->doors_->openMovementVoucher(self, UniversalVoucherRequest{companyGuid_, companyName_, voucherGuid}, route_, api);
      co_await std::move(job);
    }
  } catch (...) {
    // Covers a failed check and a failed opening alike. The message waits until after the block,
    // where `self` is tested first.
    failed = true;
  }
  if (!self) co_return;
  if (failed && self->isShown()) MessageHelper::showError(self, u"This voucher could not be opened. Please retry."_s);
  if (self->isShown()) {
    self->opening_.reset();
    self->redraw();
  }
}

// Rebuilds both lists from held state and then emits `changed` once, the signal behind the
// screen's changing properties.
void StockMovementScreenState::redraw() {
  const QString query = search_.toLower();
  std::vector<StockPickerRow> picker;
  for (const Json& i : items_) {
    const QString name = json::textAt(i, "name");
    // Both sides are in lower case, so the search ignores case; an empty search matches every
    // item.
    if (name.toLower().contains(query)) picker.push_back({json::textAt(i, "stock_item_guid"), name, json::textAt(i, "base_unit")});
  }
  pickerRows_->setRows(std::move(picker));
  const bool busy = status() == Status::Loading || status() == Status::Failed;
  // The lines are emptied during a load and after a failure because `takePeriod` changes the dates
  // first: the old movement would otherwise stand under the new dates. The movement itself is
  // kept, which lets `view` stay on the report.
  if (!movement_ || busy) {
    lines_->setRows({});
  } else if (summary_) {
    lines_->setRows(stock_movement::summaryLines(*movement_, closing_, current_.value_or(QString()), from_, to_, expanded_, opening_));
  } else {
    lines_->setRows(stock_movement::reportLines(*movement_, companyName_, from_, to_, expanded_));
  }
  emit changed();
}
