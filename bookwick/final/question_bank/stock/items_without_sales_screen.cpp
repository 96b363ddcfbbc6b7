/*
 * Fetches the answer for one company and period, checks it, and turns it into the report lines of
 * a list page or a single item's page. NoSalesSelection holds the dates, the accepted answer and
 * the number of rows on show; a page holds a pointer to it and redraws on its signals. A load runs
 * from fetch() through pending_ to acceptReply(), which checks the reply and moves it to answer_,
 * and statusSettled() then tells the pages. The page that created the selection starts the first
 * load and closes it on leaving; a page that was handed one only reads it and passes actions on.
 */
#include "final/question_bank/stock/items_without_sales_screen.h"

#include "core/async.h"
#include "core/errors.h"
#include "core/reply_check.h"
#include "final/question_bank/question_bank_screen_ids.h"
#include "final/question_bank/stock/stock_question_texts.h"
#include "kits/base/navigator.h"
#include "kits/final_shared/final_date_control.h"
#include "kits/qb/final_question_api.h"
#include "kits/qb/qb_sheets.h"
#include "kits/report/onb_fmt.h"

#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;

namespace items_without_sales {

// The two early passes are not errors: content() shows an answer without an answer object as
// Unavailable, so the figures below are not needed for it.
void check(const FinalQuestionAnswer& answer, const QString& companyGuid, const QString& fromYmd, const QString& toYmd) {
  const Json* a = answer.answer();
  if (!a || json::textIs(*a, "data_state", u"unavailable"_s)) return;
  const Json& hero = json::member(*a, "hero");
  // redraw() reads the hero value and the active item count as numbers without testing them again,
  // so a missing or non-integer figure has to be stopped here.
  if (!json::member(hero, "value").is_number_integer() || !json::member(*a, "active_item_count").is_number_integer() ||
      !json::member(*a, "unresolved_item_lines").is_number_integer() || !json::member(*a, "rows").is_array() ||
      !json::oneOf(json::member(*a, "data_state"), {"ready", "zero", "partial"}))
    throw FormatError(u"Incomplete item answer"_s);
  // The reply repeats the company and dates it was made for. A reply for April is refused when the
  // selection now stands at May, rather than being shown under the wrong dates.
  const Json& s = json::member(*a, "selections");
  if (!json::textIs(s, "company_guid", companyGuid) || !json::textIs(s, "from_date", fromYmd) || !json::textIs(s, "to_date", toYmd))
    throw FormatError(u"Item answer scope changed"_s);
}

}  // namespace items_without_sales

// api may be null, in which case fetch() uses the shared one. The route serves the period
// control's date calls and is also handed on to the stock movement page.
NoSalesSelection::NoSalesSelection(QString companyGuid, QString companyName, QString fromYmd, QString toYmd,
                                   std::shared_ptr<const FinalQuestionApi> api, CallRoutePtr route, QObject* parent)
    : ScreenState(parent),
      companyGuid_(std::move(companyGuid)),
      companyName_(std::move(companyName)),
      from_(std::move(fromYmd)),
      to_(std::move(toYmd)),
      api_(std::move(api)),
      route_(std::move(route)) {
  setLogPrefix(u"[NO SALES] "_s);
  stock_texts::defaultPeriod(from_, to_);
  dates_ = std::make_shared<FinalDateApi>(route_);
}

// Until a period has been applied, the selection is built from the two dates alone.
FinalDateSelection NoSalesSelection::applied() const {
  if (applied_) return *applied_;
  FinalDateSelection s;
  s.fromYmd = from_;
  s.toYmd = to_;
  return s;
}

void NoSalesSelection::applyPeriod(const QVariantMap& map) { applyPeriod(finalSelectionFromMap(map)); }

void NoSalesSelection::applyPeriod(const FinalDateSelection& s) {
  if (closed_) return;
  // Stored before the dates are compared, so applied() returns the new choice even when it covers
  // the same dates and no reload follows.
  applied_ = s;
  if (s.fromYmd == from_ && s.toYmd == to_) {
    emit changed();
    return;
  }
  // Both dates must be in place before retry(), because fetch() sends them and acceptReply()
  // checks the reply against them.
  from_ = s.fromYmd;
  to_ = s.toYmd;
  retry();
}

// No upper limit is needed, as redraw() also stops at the end of the rows: with 7 rows the count
// goes 3, 6, 9, and at 9 all 7 show.
void NoSalesSelection::more() {
  rowsShown_ += 3;
  emit changed();
}

void NoSalesSelection::close() {
  // Set before cancelling, so canFetch() already refuses a new load. Nothing sets it back, so a
  // closed selection stays closed and ignores later periods.
  closed_ = true;
  cancel();
  setShown(false);
}

// The typed answer travels through pending_, not through the return value; the empty object
// returned is ignored by acceptReply().
QCoro::Task<Json> NoSalesSelection::fetch() {
  emit changed();
  FinalQuestionAnswerRequest request{companyGuid_, from_, kItemsWithoutSalesQuestion, to_, nullptr, false};
  const std::shared_ptr<const FinalQuestionApi> api = api_ ? api_ : FinalQuestionApi::shared();
  // Kept on the state only while it lives: a page left during the read takes its state with it.
  const QPointer<ScreenState> self(this);
  auto job = api->answer(std::move(request));
  auto got = co_await std::move(job);
  if (self) pending_ = std::move(got);
  co_return Json::object();
}

bool NoSalesSelection::acceptReply(const Json&) {
  if (!pending_) throw FormatError(u"Incomplete item answer"_s);
  // Checked while still in pending_, so a refused reply never replaces answer_.
  items_without_sales::check(*pending_, companyGuid_, from_, to_);
  answer_ = std::move(pending_);
  // Moving out of an optional leaves it holding a value, so without the reset the test for a
  // missing reply above could pass on an emptied answer.
  pending_.reset();
  rowsShown_ = 3;
  return true;
}

void NoSalesSelection::statusSettled() {
  // A failed load drops the earlier answer, so no page can go on reading figures that may belong
  // to the previous period.
  if (status() == Status::Failed) answer_.reset();
  emit changed();
}

ItemsWithoutSalesScreenState::ItemsWithoutSalesScreenState(QObject* parent)
    : QObject(parent), lines_(stock_report::makeModel(this)) {
}

// The selection is a child of this page, and children are deleted after this body has run, so it
// can still be closed here. An item page leaves the shared one running.
ItemsWithoutSalesScreenState::~ItemsWithoutSalesScreenState() {
  if (owner_ && selection_) selection_->close();
}

// A "selection" property makes this an item page over an existing selection; without one the page
// creates and owns its own. Everything else here needs open() first, as selection_ is null until
// then.
void ItemsWithoutSalesScreenState::open(const QVariantMap& p) {
  if (auto* given = qobject_cast<NoSalesSelection*>(p.value(u"selection"_s).value<QObject*>())) {
    selection_ = given;
    itemKey_ = p.value(u"itemKey"_s).toString();
    itemName_ = p.value(u"itemName"_s).toString();
  } else {
    std::shared_ptr<const FinalQuestionApi> api = p.value(u"api"_s).value<std::shared_ptr<const FinalQuestionApi>>();
    selection_ = new NoSalesSelection(p.value(u"companyGuid"_s).toString(), p.value(u"companyName"_s).toString(),
                                      p.value(u"fromYmd"_s).toString(), p.value(u"toYmd"_s).toString(), api,
                                      questionRouteOf(p), this);
    owner_ = true;
  }
  // Connected before the first load starts, so its signals reach redraw().
  connect(selection_, &NoSalesSelection::changed, this, &ItemsWithoutSalesScreenState::redraw);
  connect(selection_, &ScreenState::statusChanged, this, &ItemsWithoutSalesScreenState::redraw);
  if (owner_) {
    selection_->setShown(true);
    launchAndLog(selection_->reload(), u"[NO SALES] "_s);
  }
  // Needed for an item page above all: it starts no load, so it draws at once from the answer the
  // selection already holds.
  redraw();
}

// Showing does nothing. Hiding closes an owned selection for good, while hiding an item page
// leaves the list's selection alone.
void ItemsWithoutSalesScreenState::setShown(bool shown) {
  if (!shown && owner_ && selection_) selection_->close();
}

void ItemsWithoutSalesScreenState::retry() {
  if (selection_) selection_->retry();
}

void ItemsWithoutSalesScreenState::changePeriod(const QVariantMap& map) { changePeriod(finalSelectionFromMap(map)); }

void ItemsWithoutSalesScreenState::changePeriod(const FinalDateSelection& period) {
  if (selection_) selection_->applyPeriod(period);
}

void ItemsWithoutSalesScreenState::attachPeriodControl(QObject* control) {
  if (auto* c = qobject_cast<FinalDateControlState*>(control); c && selection_) c->setApi(selection_->dates());
}

// Loading and failure are decided before the answer is looked at, so an answer kept from before
// does not show during a reload. redraw() reads figures only under Answer.
ItemsWithoutSalesScreenState::Content ItemsWithoutSalesScreenState::content() const {
  if (!selection_) return Content::Loading;
  const auto s = selection_->status();
  if (s == ScreenState::Status::Idle || s == ScreenState::Status::Loading) return Content::Loading;
  if (s == ScreenState::Status::Failed) return Content::Failed;
  const auto& a = selection_->answer();
  if (a && a->answer() && a->state() != u"unavailable"_s) return Content::Answer;
  return Content::Unavailable;
}

QString ItemsWithoutSalesScreenState::itemHeading() const { return itemKey_.isEmpty() ? QString() : OnbLedgerName::displayCase(itemName_); }

// The first reason found wins: a non-empty one on the answer itself, then the text inside the
// answer object, then the fixed sentence.
QString ItemsWithoutSalesScreenState::unavailableText() const {
  if (!selection_ || !selection_->answer()) return u"Current item masters are unavailable."_s;
  const FinalQuestionAnswer& a = *selection_->answer();
  if (a.unavailableReason() && !a.unavailableReason()->isEmpty()) return *a.unavailableReason();
  if (a.answer())
    if (const Json& r = json::member(*a.answer(), "unavailable_reason"); r.is_string()) return json::text(r);
  return u"Current item masters are unavailable."_s;
}

StockPageColours ItemsWithoutSalesScreenState::colours() const { return stock_texts::pageColours(); }

void ItemsWithoutSalesScreenState::act(const QString& action) {
  if (!selection_) return;
  if (action == u"more"_s) return selection_->more();
  // Cuts off the five characters of "item:", so "item:a:b" gives the key "a:b".
  if (action.startsWith(u"item:"_s)) return launchAndLog(openItemFlow(action.mid(5)), u"[NO SALES] "_s);
  if (action == u"movement"_s) return launchAndLog(openMovementFlow(), u"[NO SALES] "_s);
  if (action == u"about"_s && selection_->answer() && selection_->answer()->answer()) {
    const FinalQuestionAnswer& a = *selection_->answer();
    auto job = showQbInformation(selection_->dialogs(), a.presentation().basisLine(), *a.answer(), a.presentation().information(),
                                 OnbFmt::window(selection_->fromYmd(), selection_->toYmd()), u"What is counted?"_s);
    launchAndLog(std::move(job), u"[NO SALES] "_s);
  }
}

// The key is taken by value so that the coroutine keeps its own copy. A key not among the rows
// still opens the page, with an empty name.
QCoro::Task<void> ItemsWithoutSalesScreenState::openItemFlow(QString key) {
  if (!selection_ || !selection_->answer()) co_return;
  QString name;
  for (const auto& row : selection_->answer()->rows())
    if (json::textAt(*row, "item_key") == key) name = json::valueText(json::member(*row, "name"));
  QVariantMap p{{u"selection"_s, QVariant::fromValue(static_cast<QObject*>(selection_.data()))}, {u"itemKey"_s, key}, {u"itemName"_s, name}};
  auto job = doors_->push(ScreenIds::itemsWithoutSales, std::move(p));
  co_await std::move(job);
}

// Does nothing on the list page, which has no item key. The dates are read from the selection now,
// so a period changed since the page opened is carried along.
QCoro::Task<void> ItemsWithoutSalesScreenState::openMovementFlow() {
  if (!selection_ || itemKey_.isEmpty()) co_return;
  // The movement reads over the screen's own call.
  QVariantMap p{{u"companyGuid"_s, selection_->companyGuid()}, {u"companyName"_s, selection_->companyName()},
                {u"fromYmd"_s, selection_->fromYmd()},        {u"toYmd"_s, selection_->toYmd()},
                {u"itemGuid"_s, itemKey_},                     {u"requireGross"_s, false},
                {u"call"_s, QVariant::fromValue(selection_->route())}};
  auto job = doors_->push(ScreenIds::stockMovement, std::move(p));
  co_await std::move(job);
}

// Rebuilds the whole list each time; in any state but Answer the list ends up empty.
void ItemsWithoutSalesScreenState::redraw() {
  std::vector<StockReportLine> out;
  const auto add = [&](QString key, StockLineRole::Role role, QString label, QString figure = {}, QString action = {}) {
    StockReportLine l =
        stock_report::line(std::move(key), role, std::move(label), {}, std::move(figure), {}, std::move(action));
    l.link = !l.action.isEmpty();
    out.push_back(std::move(l));
  };
  if (content() == Content::Answer) {
    const FinalQuestionAnswer& a = *selection_->answer();
    const Json& answer = *a.answer();
    // With a partial answer some sales have no item, so the headline claims only that no linked
    // sales were found and a note gives the reason.
    const bool partial = a.state() == u"partial"_s;
    const Json& reason = json::member(answer, "partial_reason");
    const QString partialNote = reason.is_string() ? json::text(reason)
                                                   : u"Some Sales entries are not linked to an item. We cannot confirm that no sales occurred."_s;
    const QString headline = partial ? u"No linked sales found"_s : u"No sales recorded"_s;
    if (itemKey_.isEmpty()) {
      add(u"headline"_s, StockLineRole::CardTitle, headline);
      add(u"count"_s, StockLineRole::Hero, OnbFmt::count(json::member(json::member(answer, "hero"), "value").get<double>()) + u" items"_s);
      add(u"of"_s, StockLineRole::Note, u"Of "_s + OnbFmt::count(json::member(answer, "active_item_count").get<double>()) + u" current stock-item masters"_s);
      if (partial) add(u"partial"_s, StockLineRole::Note, partialNote);
      add(u"list"_s, StockLineRole::Heading, u"Items without sales"_s);
      if (a.state() == u"zero"_s) add(u"zero"_s, StockLineRole::Note, a.presentation().stateWords(u"zero"_s));
      const auto& rows = a.rows();
      // With 7 rows and 3 on show this gives items 1 to 3 with two dividers between them, and the
      // link for more follows because 7 exceeds 3.
      for (int i = 0; i < int(rows.size()) && i < selection_->rowsShown(); ++i) {
        if (i) add(u"divider-"_s + QString::number(i), StockLineRole::Divider, {});
        const Json& row = *rows[size_t(i)];
        const Json& name = json::member(row, "name");
        add(u"no-sales-item-"_s + json::textAt(row, "item_key"), StockLineRole::Line,
            QString::number(i + 1) + u".  "_s + OnbLedgerName::displayCase(name.is_string() ? json::text(name) : json::textForm(name)), u"→"_s,
            u"item:"_s + json::textAt(row, "item_key"));
        // add() marks a line with an action as a link; an item row keeps its action but not that
        // mark.
        out.back().link = false;
      }
      if (int(rows.size()) > selection_->rowsShown()) {
        add(u"divider-more"_s, StockLineRole::Divider, {});
        add(u"no-sales-more"_s, StockLineRole::Link, u"Load more items →"_s, {}, u"more"_s);
      }
    } else {
      // Searches all rows, not just those on show. The item can be missing after a period change,
      // since the shared answer is replaced beneath an open item page.
      bool found = false;
      for (const auto& row : a.rows())
        if (json::textAt(*row, "company_guid") == selection_->companyGuid() && json::textAt(*row, "item_key") == itemKey_) found = true;
      add(u"detail-heading"_s, StockLineRole::CardTitle, found ? headline : u"Not in this period’s list"_s);
      add(u"detail-text"_s, StockLineRole::Note,
          found ? u"No linked Sales item entry for this item in the selected period. There are no linked Sales vouchers to show."_s
                : u"This item is not among the current item masters without linked sales for these dates. Return to the list to see the new answer."_s);
      if (partial) add(u"partial"_s, StockLineRole::Note, partialNote);
      add(u"movement-heading"_s, StockLineRole::CardTitle, u"Stock movement"_s);
      add(u"movement-text"_s, StockLineRole::Note, u"Purchases, consumption and transfers belong to the full item movement."_s);
      add(u"no-sales-movement"_s, StockLineRole::Link, u"View full item movement →"_s, {}, u"movement"_s);
    }
    add(u"counted-note"_s, StockLineRole::Note,
        u"This list shows current item masters without linked Sales in the selected period. It does not establish stock on hand."_s);
    add(u"no-sales-about"_s, StockLineRole::Link, u"ⓘ What is counted?"_s, {}, u"about"_s);
  }
  lines_->setRows(std::move(out));
  emit changed();
}
