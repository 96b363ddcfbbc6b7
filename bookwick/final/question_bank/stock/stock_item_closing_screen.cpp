/*
 * Draws one item's closing stock and, on a second page, its split by godown. The item screen reads
 * the reply and hands a copy with its route to the godown page, which draws that at once and calls
 * the API itself only for further pages. Both rebuild their complete list in redraw() from the
 * held reply and a few flags, so state is changed first and redraw() called after. Lines send
 * their action words back through act().
 */
#include "final/question_bank/stock/stock_item_closing_screen.h"

#include "core/reply_check.h"
#include "final/question_bank/question_bank_screen_ids.h"
#include "final/question_bank/stock/stock_question_screen_ids.h"
#include "final/question_bank/stock/stock_question_texts.h"
#include "kits/qb/final_question_api.h"
#include "kits/qb/qb_widgets.h"
#include "kits/qb/stock_summary_api.h"
#include "kits/report/onb_fmt.h"

#include <QPointer>
#include <cmath>
#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;

namespace {

const QString kItemClosingPrefix = u"[ITEM CLOSING] "_s;

QString itemClosingAsText(const Json& v) { return v.is_string() ? json::text(v) : QString(); }
// isTrue and isFalse are not opposites: a missing, null or non-boolean value is neither, and
// callers use that as a third case.
bool isTrue(const Json& v) { return v.is_boolean() && v.get<bool>(); }
bool isFalse(const Json& v) { return v.is_boolean() && !v.get<bool>(); }

// Shared by both screens. The fallback covers an absent or non-string text, but not an empty one.
QString wordsOf(const Json& reply, const char* key, const QString& fallback) {
  const Json& v = json::member(json::member(reply, "presentation"), key);
  return v.is_string() ? json::text(v) : fallback;
}

StockReportLine itemClosingLine(QString key, StockLineRole::Role role, QString label, QString action = {}) {
  StockReportLine l;
  l.key = std::move(key);
  l.role = std::move(role);
  l.label = std::move(label);
  l.action = std::move(action);
  return l;
}

// A paragraph of `information`: a text as it stands, another value in its plain text form.
QString paragraph(const Json& v) { return v.is_string() ? json::text(v) : json::valueText(v); }

}  // namespace

// ---- The item closing screen ----

StockItemClosingScreenState::StockItemClosingScreenState(QObject* parent)
    : StockClosingState(kItemClosingPrefix, stock_item_closing::kGeneralFailure, parent) {
  redraw();
}

void StockItemClosingScreenState::open(const QVariantMap& p) {
  const QString date = stock_texts::asOnDay(p);
  const QString company = p.value(u"companyGuid"_s).toString();
  const QString item = p.value(u"itemGuid"_s).toString();
  const CallRoutePtr route = questionRouteOf(p);
  companyName_ = p.value(u"companyName"_s).toString();
  itemName_ = p.value(u"itemLabel"_s).toString();
  // The label wins over the plain name, and both serve only until a reply brings its own item
  // name.
  if (itemName_.isEmpty()) itemName_ = p.value(u"itemName"_s).toString();
  periodApi_ = p.value(u"periodApi"_s).toBool();
  setShown(true);
  // New names alone change no figure.
  if (opened_ && company == companyGuid_ && item == itemGuid_ && date == inputDate_ && route == route_) {
    redraw();
    return;
  }
  // These are set before load(), since canFetch() tests opened_ and itemGuid_ and fetch() reads
  // the rest.
  opened_ = true;
  companyGuid_ = company;
  itemGuid_ = item;
  inputDate_ = date_ = date;
  route_ = route;
  load();
}

QCoro::Task<Json> StockItemClosingScreenState::fetch() {
  const StockItemClosingApi api(route_);
  auto job = api.read(date_, companyGuid_, itemGuid_);
  co_return co_await std::move(job);
}

QString StockItemClosingScreenState::words(const char* key, const QString& fallback) const {
  return reply_ ? wordsOf(*reply_, key, fallback) : fallback;
}

QString StockItemClosingScreenState::title() const { return words("screen_title", u"Item closing stock"_s); }

void StockItemClosingScreenState::redraw() {
  std::vector<StockReportLine> lines;
  const auto add = [&](QString key, StockLineRole::Role role, QString label, QString action = {}) {
    lines.push_back(itemClosingLine(std::move(key), std::move(role), std::move(label), std::move(action)));
    return &lines.back();
  };
  add(u"item-closing-company"_s, StockLineRole::Company, companyName_);
  QString item = reply_ ? itemClosingAsText(json::member(json::member(*reply_, "context"), "item_name")) : QString();
  add(u"item-closing-item"_s, StockLineRole::Title, item.isEmpty() ? itemName_ : item);
  // opened_ keeps this hint away from the first redraw in the constructor, when no item could have
  // been given yet. The early return also leaves out the date line, as there is nothing to read
  // for another day.
  if (opened_ && itemGuid_.isEmpty()) {
    add(u"item-closing-no-item"_s, StockLineRole::Summary, u"Choose a stock item in the Question Bank to see its closing stock."_s);
    lines_->setRows(std::move(lines));
    Q_EMIT linesChanged();
    return;
  }
  add(u"item-closing-change-date"_s, StockLineRole::Summary, u"As on "_s + OnbFmt::date(date_) + u" · Change"_s, u"date"_s)->link = true;
  if (reply_) {
    const Json& r = *reply_;
    const Json& closing = json::member(json::member(r, "locations"), "closing");
    const Json& exact = json::member(closing, "exact_decimal");
    const Json& quantity = json::member(exact, "quantity");
    const QString unit = itemClosingAsText(json::member(json::member(r, "context"), "display_unit"));
    add(u"item-closing-quantity-label"_s, StockLineRole::Heading, words("quantity_label"));
    const QString qty = stockSummaryQuantity(quantity);
    add(u"item-closing-quantity"_s, StockLineRole::Figure, unit.isEmpty() ? qty : qty + u"  "_s + unit);
    // The figure line above is added whatever the quantity is; this sentence follows when the
    // reply gives no quantity as text.
    if (!quantity.is_string()) add(u"item-closing-no-quantity"_s, StockLineRole::Summary, u"Closing quantity could not be established."_s);
    add(u"item-closing-value-label"_s, StockLineRole::Heading, words("value_label"));
    // Both tests matter: `closing` may be absent altogether, which also brings its own note
    // further down, or be present without a value.
    const bool available = closing.is_object() && isTrue(json::member(closing, "value_available"));
    if (available) {
      const QString value = itemClosingAsText(json::member(exact, "value"));
      bool ok = false;
      const double n = value.toDouble(&ok);
      // The large figure is shortened when the text parses to a finite number, otherwise shown
      // through exactText; the next line gives the exact text in either case.
      add(u"item-closing-value"_s, StockLineRole::Hero, ok && std::isfinite(n) ? QbMoney::compact(n) : QbMoney::exactText(value));
      add(u"item-closing-exact"_s, StockLineRole::Summary, QbMoney::exactText(value));
      if (const QString t = itemClosingAsText(json::member(closing, "source_label")); !t.isEmpty()) add(u"item-closing-source"_s, StockLineRole::Summary, t);
    } else {
      add(u"item-closing-value-unavailable"_s, StockLineRole::Summary, u"Value unavailable"_s);
    }
    if (const QString t = itemClosingAsText(json::member(closing, "value_note")); !t.isEmpty()) add(u"item-closing-value-note"_s, StockLineRole::Summary, t);
    if (!closing.is_object()) add(u"item-closing-unavailable-note"_s, StockLineRole::Summary, words("closing_unavailable_note"));
    const Json& integrated = json::member(r, "integrated_inventory");
    // Three cases: true adds no card, false adds the not-integrated disclaimer, and a missing or
    // non-boolean value says that the setting is unavailable.
    if (!isTrue(integrated))
      add(u"item-closing-integration-note"_s, StockLineRole::Summary,
          isFalse(integrated) ? words("not_integrated_disclaimer") : words("setting_unavailable"))->card = true;
    // Offered with every reply, even one without a value, because the godown page handles a
    // missing split itself.
    add(u"item-closing-godowns"_s, StockLineRole::Summary, words("godown_action", u"Godown-wise stock"_s), u"godowns"_s)->link = true;
    const Json& information = json::member(r, "information");
    if (information.is_object()) {
      // The pointer is used before the next add, which may move the lines in memory.
      StockReportLine* about = add(u"item-closing-about"_s, StockLineRole::Section, u"How this stock is recorded"_s, u"about"_s);
      about->expanded = aboutOpen_;
      if (aboutOpen_) {
        int n = 0;
        // The line keys count positions, as in item-closing-about-0 and item-closing-about-1, and
        // do not carry the names used in the reply.
        for (const auto& [key, value] : information.items()) add(u"item-closing-about-"_s + QString::number(n++), StockLineRole::Summary, paragraph(value));
        if (const QString t = itemClosingAsText(json::member(closing, "source_comparison_note")); !t.isEmpty())
          add(u"item-closing-about-comparison"_s, StockLineRole::Summary, t);
      }
    }
  }
  lines_->setRows(std::move(lines));
  Q_EMIT linesChanged();
}

QCoro::Task<void> StockItemClosingScreenState::actFlow(QString action) {
  // The screen may be gone when the picker answers, so the code after that wait goes through this
  // pointer.
  QPointer<StockItemClosingScreenState> self(this);
  if (action == u"about") {
    aboutOpen_ = !aboutOpen_;
    redraw();
    co_return;
  }
  if (action == u"date") {
    auto job = doors_->pickAsOn(dialogs(), date_, u"Item stock as on date"_s, periodApi_, route_);
    const std::optional<QString> chosen = co_await std::move(job);
    if (self && self->isShown() && chosen) self->changeDateTo(*chosen);
    co_return;
  }
  if (action == u"godowns" && reply_) {
    // The reply is copied, so a later date change here, which resets reply_, does not alter what
    // the godown page shows.
    auto start = std::make_shared<const stock_item_closing::GodownPageStart>(stock_item_closing::GodownPageStart{*reply_, route_});
    auto job = doors_->push(ScreenIds::itemClosingGodowns, {{u"start"_s, QVariant::fromValue(start)}});
    co_await std::move(job);
  }
}

// ---- The godown page ----

ItemClosingGodownsScreenState::ItemClosingGodownsScreenState(QObject* parent)
    : ScreenState(parent), lines_(stock_report::makeModel(this)) {
  setLogPrefix(kItemClosingPrefix);
  // reply_ starts as an empty object, so this first list ends with the hint to open an item.
  redraw();
}

void ItemClosingGodownsScreenState::open(const QVariantMap& p) {
  // The type must match the one stored by the item screen, const included; otherwise value()
  // yields a null pointer and the page is treated as opened by id alone.
  const auto start = p.value(u"start"_s).value<std::shared_ptr<const stock_item_closing::GodownPageStart>>();
  setShown(true);
  // Opened by id alone it has nothing to split and says so.
  if (!start) {
    redraw();
    return;
  }
  open(start->reply, start->route);
}

void ItemClosingGodownsScreenState::open(Json reply, CallRoutePtr route) {
  setShown(true);
  reply_ = std::move(reply);
  route_ = std::move(route);
  // A fresh reply starts with no read under way and no failure, so the next link is worded as new
  // rather than as a retry.
  pageLoading_ = pageFailed_ = false;
  redraw();
}

void ItemClosingGodownsScreenState::close() { setShown(false); }

QString ItemClosingGodownsScreenState::words(const char* key, const QString& fallback) const { return wordsOf(reply_, key, fallback); }

QString ItemClosingGodownsScreenState::title() const { return words("godown_title", u"Godown-wise stock"_s); }

StockPageColours ItemClosingGodownsScreenState::colours() const { return stock_texts::pageColours(); }

// Makes the card of one godown, adjustment or small balance. An adjustment has a fixed name and no
// quantity, since it corrects value only; other rows take the current label, then the legacy one,
// then a stock phrase.
StockReportLine ItemClosingGodownsScreenState::rowCard(const Json& row, const QString& key) const {
  const bool adjustment = isTrue(json::member(row, "is_valuation_adjustment"));
  QString name = u"Valuation adjustment"_s;
  if (!adjustment) {
    name = itemClosingAsText(json::member(row, "current_godown_label"));
    if (name.isEmpty()) name = itemClosingAsText(json::member(row, "legacy_godown"));
    if (name.isEmpty()) name = u"Godown not identified"_s;
  }
  StockReportLine l = itemClosingLine(key, StockLineRole::Summary, name);
  l.card = true;
  const Json& exact = json::member(row, "exact_decimal");
  if (!adjustment) {
    const Json& raw = json::member(exact, "raw_quantity");
    // Only an explicit false gives the dash; a missing flag still shows a quantity. raw_quantity
    // is preferred, and `quantity` is used when it is null.
    const QString qty = isFalse(json::member(row, "quantity_available")) ? u"—"_s
                        : stockSummaryQuantity(raw.is_null() ? json::member(exact, "quantity") : raw);
    const QString unit = itemClosingAsText(json::member(json::member(reply_, "context"), "display_unit"));
    // trimmed() removes the joining space when there is no unit: "12" with an empty unit gives
    // "12", with "kg" it gives "12 kg".
    l.sub = (qty + u" "_s + unit).trimmed();
  }
  const Json& value = json::member(exact, "value");
  l.figure = QbMoney::exactText(value);
  // The figure is kept and the words added behind it, so a row without a value is not taken for
  // one worth nothing.
  if (!value.is_string()) l.figure += u" Value unavailable"_s;
  l.note = itemClosingAsText(json::member(row, "value_note"));
  return l;
}

void ItemClosingGodownsScreenState::redraw() {
  std::vector<StockReportLine> lines;
  const auto add = [&](QString key, StockLineRole::Role role, QString label, QString action = {}) {
    lines.push_back(itemClosingLine(std::move(key), std::move(role), std::move(label), std::move(action)));
    return &lines.back();
  };
  const Json& context = json::member(reply_, "context");
  add(u"item-godowns-company"_s, StockLineRole::Company, itemClosingAsText(json::member(context, "company_name")));
  add(u"item-godowns-item"_s, StockLineRole::Title, itemClosingAsText(json::member(context, "item_name")));
  const QString day = itemClosingAsText(json::member(reply_, "as_on_date"));
  if (!day.isEmpty()) add(u"item-godowns-date"_s, StockLineRole::Summary, u"As on "_s + OnbFmt::date(day));
  // This test must stay ahead of reply_.at("locations"), which throws when the key is missing.
  if (!json::member(reply_, "locations").is_object()) {
    add(u"item-godowns-empty"_s, StockLineRole::Summary, u"Open an item's closing stock to see its godowns."_s);
    lines_->setRows(std::move(lines));
    Q_EMIT linesChanged();
    return;
  }
  const Json& locations = reply_.at("locations");
  const Json& godowns = json::member(locations, "godowns");
  add(u"item-godowns-total-label"_s, StockLineRole::Heading, u"Item total"_s);
  add(u"item-godowns-total"_s, StockLineRole::Figure,
      QbMoney::exactText(json::member(json::member(json::member(locations, "closing"), "exact_decimal"), "value")));
  const Json& rows = json::member(godowns, "rows");
  const qint64 offset = json::asInteger(json::member(godowns, "offset")).value_or(0);
  // n counts the rows drawn and also numbers the keys from the page's offset: with offset 50, the
  // third row is item-godown-52. It stays 0 for a missing or empty `rows`, which brings the
  // sentence below.
  int n = 0;
  if (rows.is_array())
    for (const Json& row : rows) lines.push_back(rowCard(row, u"item-godown-"_s + QString::number(offset + n++)));
  if (n == 0) add(u"item-godowns-empty"_s, StockLineRole::Summary, u"No godown split is available for this item."_s);
  const Json& recon = json::member(godowns, "reconciliation_rows");
  if (recon.is_array() && !recon.empty()) {
    add(u"item-godowns-adjustments"_s, StockLineRole::Heading, words("adjustment_label", u"Adjustments"_s));
    // Adjustments and small balances count from 0 under prefixes of their own, so their keys do
    // not meet those of the godown rows.
    int k = 0;
    for (const Json& row : recon) lines.push_back(rowCard(row, u"item-godown-adjustment-"_s + QString::number(k++)));
  }
  const Json& excluded = json::member(godowns, "excluded_rows");
  if (excluded.is_array() && !excluded.empty()) {
    StockReportLine* s = add(u"item-godowns-small"_s, StockLineRole::Section, u"Small recorded balances"_s, u"small"_s);
    // Set before the rows are pushed, since a push may move the line that s points to. The section
    // line shows even when closed, so that it can be opened.
    s->expanded = smallOpen_;
    int k = 0;
    if (smallOpen_)
      for (const Json& row : excluded) lines.push_back(rowCard(row, u"item-godown-small-"_s + QString::number(k++)));
  }
  const Json& residual = json::member(json::member(godowns, "exact_decimal"), "rounding_residual");
  bool ok = false;
  const double r = itemClosingAsText(residual).toDouble(&ok);
  // Text that is no number and a residual such as "0.00" add no line; "-0.01" does.
  if (ok && r != 0) {
    StockReportLine* l = add(u"item-godowns-residual"_s, StockLineRole::Summary, u"Rounding difference"_s);
    l->figure = QbMoney::exactText(residual);
  }
  // The link is left out during a read. After a failure it is worded as a retry but sends the same
  // `next` action.
  if (!pageLoading_ && isTrue(json::member(godowns, "has_more")))
    add(u"item-godowns-next"_s, StockLineRole::Summary, pageFailed_ ? u"Retry loading godowns"_s : u"Next godowns"_s, u"next"_s)->link = true;
  if (const QString t = words("godown_note"); !t.isEmpty()) add(u"item-godowns-note"_s, StockLineRole::Summary, t);
  if (isFalse(json::member(reply_, "integrated_inventory")))
    add(u"item-godowns-integration-note"_s, StockLineRole::Summary, words("not_integrated_disclaimer"));
  lines_->setRows(std::move(lines));
  Q_EMIT linesChanged();
}

void ItemClosingGodownsScreenState::act(const QString& action) {
  // Folding the small balances needs no read, as their rows are already in reply_. Other unknown
  // actions do nothing.
  if (action == u"small") {
    smallOpen_ = !smallOpen_;
    redraw();
  } else if (action == u"next") {
    launchAndLog(next(), kItemClosingPrefix);
  }
}

QCoro::Task<void> ItemClosingGodownsScreenState::next() {
  // The progress bar stands in for the button while a page reads, so one read runs at a time.
  if (pageLoading_ || !json::member(reply_, "locations").is_object()) co_return;
  const Json& godowns = json::member(reply_["locations"], "godowns");
  // The next page starts where this one ends: offset 50 with page_size 50 asks for 100. A failed
  // read leaves reply_ as it was, so a retry works out the same offset.
  const qint64 offset = json::asInteger(json::member(godowns, "offset")).value_or(0) +
                        json::asInteger(json::member(godowns, "page_size")).value_or(0);
  pageLoading_ = true;
  pageFailed_ = false;
  // Drawn before the wait, so the link goes and pageLoading is announced while the read runs.
  redraw();
  QPointer<ItemClosingGodownsScreenState> self(this);
  const StockItemClosingApi api(route_);
  try {
    // The day, company and item come from the reply on show, so each further page belongs to the
    // same question as the one before it.
    auto job = api.read(json::textAt(reply_, "as_on_date"), json::textAt(reply_, "company_guid"), json::textAt(reply_, "item_guid"), offset);
    Json page = co_await std::move(job);
    // A page destroyed or closed during the read takes no result; the same test guards the failure
    // path.
    if (!self || !self->isShown()) co_return;
    reply_ = std::move(page);
    // The new page has its own small balances, so the section starts closed again.
    smallOpen_ = false;
  } catch (const std::exception&) {
    if (!self || !self->isShown()) co_return;
    pageFailed_ = true;
  }
  // Success and failure both arrive here; the flag is cleared before the redraw, or the next link
  // would stay hidden.
  pageLoading_ = false;
  redraw();
}
