/*
 * Drives a stock value page that ranks godowns, groups or items and can show the items inside one
 * chosen godown or group. Opening, searching, choosing a row count or changing the date updates
 * the inputs and leads to startRead(), which clears the old answer and launches a reload. The
 * reading is handed from fetch() to acceptReply() through arrived_, and redraw() then turns the
 * stored answer into flat report lines and row-count chips. Lines carry action strings such as
 * "open:3", which act() passes to openFlow() to run. An answer is tied to the inputs it was read
 * for, so code that changes an input must also start a new read.
 */
#include "final/question_bank/stock/stock_money_godowns_screen.h"

#include "core/async.h"
#include "core/reply_check.h"
#include "final/question_bank/question_bank_screen_ids.h"
#include "final/question_bank/stock/stock_question_texts.h"
#include "final_records/qb_row_choices.h"
#include "kits/base/dialog_host.h"
#include "kits/base/modal_await.h"
#include "kits/base/navigator.h"
#include "kits/final_shared/final_as_on_picker.h"
#include "kits/qb/final_question_api.h"
#include "kits/qb/qb_widgets.h"
#include "kits/report/onb_fmt.h"
#include "screens/stock_shelf/sql_lab_screen_ids.h"

#include <QRegularExpression>

#include <QPointer>
#include <QUrl>
#include <cmath>
#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;
using stock_money::Ranking;

namespace {

const QString kPrefix = u"[STOCK MONEY] "_s;

// A value of another type, null included, counts as an empty text, so callers can test isEmpty()
// to leave an optional note out.
QString asText(const Json& v) { return v.is_string() ? json::text(v) : QString(); }

// The rank bar in thousandths of its track: 0 below zero, the track at most.
int barOf(const Json& row) {
  // A missing, non-numeric or non-finite fraction gives -1, which keeps "no bar" apart from an
  // empty bar at 0. For example 0.4567 gives 457 and 1.2 is held to 1000.
  const Json& f = json::member(row, "rank_bar_fraction");
  if (!f.is_number() || !std::isfinite(f.get<double>())) return -1;
  return int(std::lround(std::clamp(f.get<double>(), 0.0, 1.0) * 1000));
}

}  // namespace

// Both models take this object as their parent, which ties their lifetime to it. Chips are
// identified by their key, so two chips in one set must not share one.
StockMoneyScreenState::StockMoneyScreenState(QObject* parent)
    : ScreenState(parent),
      lines_(stock_report::makeModel(this)),
      chips_(new KeyedListModel<StockSummaryChip>({{"chipKey", &StockSummaryChip::key},
                                                   {"chipLabel", &StockSummaryChip::label},
                                                   {"count", &StockSummaryChip::count},
                                                   {"selected", &StockSummaryChip::selected}},
                                                  [](const StockSummaryChip& c) { return c.key; }, this)) {
  setLogPrefix(kPrefix);
  // The timer fires once per start, 300 ms after the latest one, so a run of keystrokes ends in a
  // single read.
  timer_.setSingleShot(true);
  timer_.setInterval(300);
  connect(&timer_, &QTimer::timeout, this, [this] { startRead(); });
  // Starting the timer goes through a replaceable function, so how the search delay begins can be
  // changed without touching setSearch().
  startTimer_ = [](QTimer& t) { t.start(); };
}

// Takes the inputs from the map, then either keeps the present state or resets it and reads. A
// grouping other than "groups" or "items" falls back to the godown ranking.
void StockMoneyScreenState::open(const QVariantMap& p) {
  const QString grouping = p.value(u"grouping"_s).toString();
  const Ranking ranking = grouping == u"groups" ? Ranking::Groups : grouping == u"items" ? Ranking::Items : Ranking::Godowns;
  const QString date = stock_texts::asOnDay(p);
  QString selected, key;
  if (ranking == Ranking::Godowns) {
    selected = p.value(u"godownGuid"_s).toString();
    key = u"godownGuid"_s;
    selectedName_ = p.value(u"godownName"_s).toString();
  } else if (ranking == Ranking::Groups) {
    selected = p.value(u"groupGuid"_s).toString();
    key = u"groupGuid"_s;
    // A group without a guid is selected by its key instead. The name of the parameter used is
    // kept in selectionKey_, so that the request can tell which kind of identity it carries.
    if (selected.isEmpty()) {
      selected = p.value(u"groupKey"_s).toString();
      key = u"groupKey"_s;
    }
    selectedName_ = p.value(u"groupName"_s).toString();
  }
  const CallRoutePtr route = questionRouteOf(p);
  companyName_ = p.value(u"companyName"_s).toString();
  // The comparison uses inputDate_, the date passed in, and not date_, which follows the user's
  // choice. Being opened again with the same inputs therefore does not undo a date picked on the
  // page. The selected name and company name are refreshed above in either case.
  const bool same = opened_ && ranking == ranking_ && companyGuid_ == p.value(u"companyGuid"_s).toString() &&
                    selected == selected_ && selectionKey_ == (selected.isEmpty() ? QString() : key) &&
                    inputDate_ == date && route == route_;
  if (same) {
    Q_EMIT inputsChanged();
    return;
  }
  ranking_ = ranking;
  companyGuid_ = p.value(u"companyGuid"_s).toString();
  selected_ = selected;
  selectionKey_ = selected.isEmpty() ? QString() : key;
  inputDate_ = date_ = date;
  route_ = route;
  opened_ = true;
  // A search still waiting on the timer belongs to the previous inputs and must not fire against
  // the new ones.
  timer_.stop();
  search_.clear();
  limit_ = stock_money::firstPageSize(ranking_);
  // Without this the wording of the previous selection would stay in use; words() now gives its
  // fallbacks until a reading brings new texts.
  presentation_ = Json::object();
  // This must come before startRead(), which returns at once while the page is not shown.
  setShown(true);
  Q_EMIT inputsChanged();
  Q_EMIT searchChanged();
  startRead();
}

// Gathers the current inputs into one request. The date is date_, the one the user may have
// changed, and an empty limit asks for no particular page size.
stock_money::Ask StockMoneyScreenState::ask() const {
  stock_money::Ask a;
  a.ranking = ranking_;
  a.companyGuid = companyGuid_;
  a.asOnYmd = date_;
  a.selectionKey = selectionKey_;
  a.selection = selected_;
  a.search = search_;
  a.pageSize = limit_;
  return a;
}

// The common entry for a fresh read. It stops the timer so that a waiting search cannot cause a
// second read for the same text, and clears the answer so that old figures do not stand under new
// inputs.
void StockMoneyScreenState::startRead() {
  if (!opened_ || !isShown()) return;
  timer_.stop();
  answer_.reset();
  launchAndLog(reload(), kPrefix);
}

// Runs one read and leaves its result in arrived_; the Json returned is empty and only completes
// the call. The request token is taken before the wait, so a reply can be matched with the request
// that asked for it.
QCoro::Task<Json> StockMoneyScreenState::fetch() {
  const quint64 token = currentRequest();
  // The page may be destroyed while the read is suspended, so the guarded pointer is tested before
  // members are touched again, both in the callback and after the wait.
  QPointer<StockMoneyScreenState> self(this);
  const auto current = [self, token] { return self && self->isCurrent(token); };
  auto job = stock_money::read(route_, ask(), current);
  std::optional<stock_money::Reading> r = co_await std::move(job);
  if (!self) co_return Json();
  // No reading: the read gave up as it was no longer wanted; its status stays for the newer one.
  if (!r && self->isCurrent(token)) self->dropRequest();
  self->arrived_ = std::move(r);
  co_return Json();
}

// Moves the waiting reading into the page's state and empties arrived_, so that one reading is
// taken over once. With nothing waiting, the state stays as it is and the reply still counts as
// accepted.
bool StockMoneyScreenState::acceptReply(const Json&) {
  if (!arrived_) return true;
  stock_money::Reading r = std::move(*arrived_);
  arrived_.reset();
  // The page size comes from the reading and may differ from the one asked for; the chips and the
  // "Show all" line must reflect what was actually read.
  limit_ = r.pageSize;
  matching_ = r.matching;
  answer_ = std::move(r.answer);
  presentation_ = std::move(r.presentation);
  return true;
}

QString StockMoneyScreenState::failureText(const std::exception& error) { return stock_money::failureMessage(error); }

QString StockMoneyScreenState::failureSentence() const {
  return errorText().isEmpty() ? stock_money::kGeneralFailure : errorText();
}

void StockMoneyScreenState::retry() { startRead(); }

// Changes the search text and delays the read. With "a" typed at 0 ms and "ab" at 200 ms, one read
// starts at about 500 ms, for "ab". The same text again does nothing, so it neither drops the
// answer nor restarts the delay.
void StockMoneyScreenState::setSearch(const QString& text) {
  if (text == search_) return;
  search_ = text;
  timer_.stop();
  answer_.reset();
  awaitRead();  // a reply on its way is dropped
  Q_EMIT searchChanged();
  // A hidden page keeps the new text but starts no timer.
  if (isShown()) startTimer_(timer_);
}

// Runs a waiting search at once. With no timer active there is nothing to run, so a call after the
// timer has fired does not read twice.
void StockMoneyScreenState::fireSearchTimer() {
  if (!timer_.isActive()) return;
  timer_.stop();
  startRead();
}

// A count of zero or less means every row and is kept as an empty limit. The "all" chip carries
// the count 0, and the "all" action passes 0 as well.
void StockMoneyScreenState::chooseRows(int count) {
  limit_ = count > 0 ? std::optional<qint64>(count) : std::nullopt;
  startRead();
}

// An empty or unchanged date causes no read. inputDate_ is left alone on purpose, since open()
// compares against it.
void StockMoneyScreenState::changeDateTo(const QString& ymd) {
  if (ymd.isEmpty() || ymd == date_) return;
  date_ = ymd;
  startRead();
}

// Once the page is marked as not shown, startRead() refuses to run, so a late call cannot start a
// read for a closed page.
void StockMoneyScreenState::close() {
  timer_.stop();
  setShown(false);
  answer_.reset();
}

QString StockMoneyScreenState::title() const {
  if (ranking_ == Ranking::Items) return u"Stock"_s;
  if (ranking_ == Ranking::Groups) return items() ? u"Group stock"_s : u"Stock"_s;
  return items() ? words("drill_screen_title", u"Godown stock"_s) : words("screen_title", u"Godown-wise stock"_s);
}

QString StockMoneyScreenState::searchHint() const {
  if (ranking_ == Ranking::Godowns && !items()) return u"Search godowns"_s;
  if (ranking_ == Ranking::Groups && !items()) return u"Search every group"_s;
  return u"Search every item"_s;
}

StockPageColours StockMoneyScreenState::colours() const { return stock_texts::pageColours(); }

// Looks up a text sent with the reading. The fallback stands in only when the value is not a
// string; an empty string from the reading is used as it is.
QString StockMoneyScreenState::words(const char* key, const QString& fallback) const {
  const Json& v = json::member(presentation_, key);
  return v.is_string() ? json::text(v) : fallback;
}

// The identity depends on what the rows are: items, godowns or groups. A group's key is used only
// when its guid is null; a guid of any other type that is not a string gives an empty identity,
// which keeps the row from opening.
QString StockMoneyScreenState::rowIdentity(const Json& row) const {
  if (items() || ranking_ == Ranking::Items) return asText(json::member(row, "item_guid"));
  if (ranking_ == Ranking::Godowns) return asText(json::member(row, "godown_guid"));
  const QString guid = asText(json::member(row, "group_guid"));
  return json::member(row, "group_guid").is_null() ? asText(json::member(row, "group_key")) : guid;
}

// A row opens when it has an identity, is not a valuation adjustment and is not marked as lacking
// an identity. Only an explicit true or false in the flags blocks it; a null or non-boolean flag
// does not.
bool StockMoneyScreenState::canOpen(const Json& row) const {
  const Json& adjustment = json::member(row, "is_valuation_adjustment");
  const Json& identity = json::member(row, "identity_available");
  return !rowIdentity(row).isEmpty() && !(adjustment.is_boolean() && adjustment.get<bool>()) &&
         !(identity.is_boolean() && !identity.get<bool>());
}

// The page's lines as they are added: each call adds one and gives it back for its extra fields.
struct StockMoneyScreenState::MoneyLines {
  std::vector<StockReportLine> lines;
  StockReportLine* operator()(QString key, StockLineRole::Role role, QString label, QString sub = {}, QString figure = {},
                              QString note = {}, QString action = {}) {
    StockReportLine l;
    l.key = std::move(key);
    l.role = std::move(role);
    l.label = std::move(label);
    l.sub = std::move(sub);
    l.figure = std::move(figure);
    l.note = std::move(note);
    l.action = std::move(action);
    lines.push_back(std::move(l));
    // The pointer is good only until the next call, because adding a line may move the vector's
    // storage. Set the extra fields before adding another line.
    return &lines.back();
  }
};

// Builds the complete list of lines and hands it to the model in one step. Without an answer only
// the company, question and date lines appear, so the date can still be changed while a read runs
// or after it failed.
void StockMoneyScreenState::redraw() {
  MoneyLines add;
  const bool godowns = ranking_ == Ranking::Godowns, groups = ranking_ == Ranking::Groups, itemScreen = ranking_ == Ranking::Items;
  const QString entity = godowns ? u"godown"_s : u"group"_s;
  add(u"stock-money-company"_s, StockLineRole::Company, items() && godowns ? (selectedName_.isEmpty() ? u"Selected godown"_s : selectedName_) : companyName_);
  QString question;
  if (itemScreen) question = u"Which items hold the most stock value?"_s;
  else if (items()) question = selectedName_.isEmpty() ? u"Selected "_s + entity : selectedName_;
  else question = words("title", groups ? u"Which stock groups hold the most stock value?"_s : u"Which godowns hold the most stock value?"_s);
  // Inside one godown the two top lines trade places: the godown's name takes the company line
  // above, and the company's name becomes the title.
  if (items() && godowns) question = companyName_;
  add(u"stock-money-question"_s, StockLineRole::Title, question);
  if (godowns) {
    // The godown page's date pill: filled with a down arrow over the ranking, outlined inside one godown;
    // one button to assistive technology.
    StockReportLine* date = add(u"stock-money-date"_s, StockLineRole::Pill, OnbFmt::date(date_), {}, {},
                                u"As on "_s + OnbFmt::date(date_) + u". Change date"_s, u"date"_s);
    date->icon = u"calendar"_s;
    date->lead = !items();
  } else {
    StockReportLine* date = add(u"stock-money-date"_s, StockLineRole::Summary, u"As on "_s + OnbFmt::date(date_), {}, {}, {}, u"date"_s);
    date->link = true;
  }

  if (answer_) {
    const Json& a = *answer_;
    moneyHero(add, a, godowns, itemScreen, entity);
    moneyRows(add, a, godowns, groups, itemScreen);
    moneyReconciliation(add, a, groups);
  }
  lines_->setRows(std::move(add.lines));

  // The row-count chips over the matching rows, then every row.
  std::vector<StockSummaryChip> chips;
  // The choices depend on how many rows match, not on how many were read. When there are none, the
  // chip model is still given an empty list, which removes the earlier chips.
  const QbRowChoices choices = QbRowChoices::of(stock_money::offeredRowCounts(ranking_), matching_);
  if (!choices.choices().empty()) {
    // No limit means that every matching row is shown. With 40 matching and a limit of 10 the "10"
    // chip is selected; with 8 matching and the same limit "All" is, since 10 already covers them.
    // The two tests exclude each other, so a number and "All" are never selected together.
    const qint64 shown = limit_ ? *limit_ : matching_;
    // The godown page's drop-down reads "Show <n>" and "Show all"; the group and item pages' chips the number and "All".
    const bool dropDown = ranking_ == Ranking::Godowns;
    const QString keyStem = ranking_ == Ranking::Items ? u"stock-items-rows-"_s : u"stock-money-rows-"_s;
    for (qint64 c : choices.choices())
      chips.push_back({keyStem + QString::number(c), (dropDown ? u"Show "_s : QString()) + QString::number(c), c, shown < matching_ && shown == c});
    chips.push_back({keyStem + u"all"_s, dropDown ? u"Show all"_s : u"All"_s, 0, shown >= matching_});
  }
  chips_->setRows(std::move(chips));
  Q_EMIT linesChanged();
}

// Draws the top figure with its supporting notes. The item ranking is handled apart because its
// reply has its own fields and no availability key; the other pages share the second branch.
void StockMoneyScreenState::moneyHero(MoneyLines& add, const Json& a, bool godowns, bool itemScreen, const QString& entity) {
  // The hero: the exact total, else the part with known cost.
  if (itemScreen) {
    add(u"stock-money-hero-label"_s, StockLineRole::Kicker, u"Stock value at cost"_s);
    const std::optional<QString> total = stock_money::exactAmount(a, "total_value", false);
    const QString count = json::valueText(json::member(a, "total_item_count"));
    // The item reply's amounts are read without an availability key.
    const Json exactOnly{{"exact_decimal", json::member(a, "exact_decimal")}};
    add(u"stock-money-hero"_s, StockLineRole::Hero, stock_money::moneyText(exactOnly, "total_value"),
        (total ? QbMoney::exactText(*total) : u"Total unavailable"_s) + u" · "_s + count + u" items"_s);
    const std::optional<QString> known = stock_money::exactAmount(a, "known_value_subtotal", false);
    // The known part is named only when the total is missing, so the two are not shown as rival
    // figures.
    if (!total && known) add(u"stock-money-known"_s, StockLineRole::Summary, u"Known subtotal: "_s + QbMoney::exactText(*known));
    const Json& conc = json::member(a, "concentration");
    if (conc.is_object() && json::member(conc, "share_percent").is_number()) {
      const double share = conc["share_percent"].get<double>();
      StockReportLine* l = add(u"stock-money-concentration"_s, StockLineRole::Summary,
                               OnbFmt::pct(share) + u" of stock value is in "_s + json::valueText(json::member(conc, "top_count")) + u" items"_s);
      // The bar is in thousandths: a share of 45.678 percent gives 457. Shares below 0 or above
      // 100 are held to the ends, while the text keeps the real percentage.
      l->bar = int(std::lround(std::clamp(share / 100, 0.0, 1.0) * 1000));
    }
    for (const char* key : {"value_note", "share_note", "negative_note", "identity_coverage_note"})
      if (const QString t = asText(json::member(a, key)); !t.isEmpty()) add(u"stock-money-"_s + QString::fromLatin1(key), StockLineRole::Summary, {}, t);
  } else {
    const std::optional<QString> total = stock_money::exactAmount(a, "total_value");
    // From here on, no exact total means a partial value: the label, the figure and the exact line
    // all switch to the part with known cost.
    const bool partial = !total;
    const Json& hasCost = json::member(a, "has_available_cost");
    // Having no cost at all needs an explicit false. With a null flag the page shows the known
    // part rather than claiming that nothing has a cost.
    const bool noCost = partial && hasCost.is_boolean() && !hasCost.get<bool>();
    const QString label = partial ? words("partial_label", u"Value with available cost"_s)
                          : items() ? words("drill_hero_label", u"Stock value in this "_s + entity)
                                    : words("hero_label", u"Stock value at cost"_s);
    add(u"stock-money-hero-label"_s, StockLineRole::Kicker, label);
    const char* key = partial ? "known_value" : "total_value";
    const std::optional<QString> exact = stock_money::exactAmount(a, key);
    const QString figure = noCost ? (godowns ? u"Unavailable"_s : u"—"_s) : stock_money::moneyText(a, key);
    const qint64 rows = json::asInteger(json::member(a, "total_rows")).value_or(0);
    // One row gives "item" or "godown"; 0, 2 or an unreadable count gives the plural.
    const QString unit = items() ? (rows == 1 ? u"item"_s : u"items"_s) : rows == 1 ? entity : entity + u"s"_s;
    const QString exactLine = noCost ? u"No item has confirmed cost"_s : exact ? QbMoney::exactText(*exact) : QString();
    if (godowns && items()) {
      // Inside one godown the count stands in its own badge at the hero's end: the number over its unit.
      StockReportLine* hero = add(u"stock-money-hero"_s, StockLineRole::Hero, figure, exactLine, unit);
      hero->badge = json::valueText(json::member(a, "total_rows"));
    } else {
      add(u"stock-money-hero"_s, StockLineRole::Hero, figure, exactLine + u" · "_s + json::valueText(json::member(a, "total_rows")) + u" "_s + unit);
    }
    const Json& pending = json::member(a, "cost_pending_items");
    const std::optional<qint64> pendingCount = json::asInteger(pending);
    // A null count becomes -1 and still gives the general warning, since the number is unknown. A
    // count of 0 gives no line, and neither does a value that is present but not an integer. A
    // count of 1 reads "1 item needs cost checking", 3 reads "3 items need cost checking".
    if (partial && pendingCount.value_or(pending.is_null() ? -1 : 0) != 0) {
      const QString text = !pendingCount ? u"Some items need cost checking"_s
                                         : QString::number(*pendingCount) + (*pendingCount == 1 ? u" item needs"_s : u" items need"_s) +
                                               u" cost checking"_s;
      // Only the godown pages get the "pending" action, which openFlow() answers with the sheet of
      // reasons; on the group pages the line is plain text.
      StockReportLine* l = add(u"stock-cost-pending"_s, StockLineRole::Summary, text, {}, godowns ? u"See why"_s : QString(), {},
                               godowns ? u"pending"_s : QString());
      l->warn = true;
      l->icon = u"info"_s;
    }
    const Json& conc = json::member(a, "concentration");
    // The share line belongs to the ranking alone; inside one godown or group it is left out, as
    // it is whenever its state is not "ready".
    if (!items() && conc.is_object() && json::textIs(conc, "state", u"ready"_s) && json::member(conc, "share_percent").is_number()) {
      const double share = conc["share_percent"].get<double>();
      // The bar is held to its track: below-zero items can carry a share past 100%.
      StockReportLine* l = add(u"stock-money-concentration"_s, StockLineRole::Summary,
                               stock_money::percentText(share) + u" of stock value is in "_s + asText(json::member(conc, "name")));
      l->bar = int(std::lround(std::clamp(share / 100, 0.0, 1.0) * 1000));
    }
    if (const QString t = asText(json::member(a, "negative_note")); !t.isEmpty()) add(u"stock-money-negative-note"_s, StockLineRole::Summary, {}, t);
    // The value note is dropped only when the total is fully settled: an exact amount, the state
    // "ready" and no explicit false for availability. A null availability does not count against
    // it.
    const bool established = json::member(a, "total_value_available") != Json(false) && total && json::textIs(a, "value_state", u"ready"_s);
    if (const QString t = asText(json::member(a, "value_note")); !t.isEmpty() && !established) add(u"stock-money-value-note"_s, StockLineRole::Summary, {}, t);
    if (const QString t = asText(json::member(a, "identity_coverage_note")); !t.isEmpty()) add(u"stock-money-identity-note"_s, StockLineRole::Summary, {}, t);
  }
}

// Draws the heading, the message for an empty result, one line per row and, on the godown pages,
// the line that loads the rest.
void StockMoneyScreenState::moneyRows(MoneyLines& add, const Json& a, bool godowns, bool groups, bool itemScreen) {
  // The ranked rows.
  const QString ranking = asText(json::member(a, "ranking_label"));
  if (groups)
    add(u"stock-money-heading"_s, StockLineRole::Heading, items() ? u"Items"_s : u"Stock groups"_s, ranking.isEmpty() ? u"Stock positions"_s : ranking);
  else
    add(u"stock-money-heading"_s, StockLineRole::Heading,
        itemScreen ? u"Items"_s : items() ? (ranking.isEmpty() ? u"Highest available value first"_s : ranking) : u"Godowns"_s,
        itemScreen ? u"Highest value first"_s : items() ? u"Tap an item to see it across all godowns"_s
                                              : ranking.isEmpty() ? u"Highest available value first"_s : ranking);
  const Json& rowsJson = json::member(a, "rows");
  // The message needs an array that is really empty. If the rows are not an array, neither the
  // message nor any row is drawn.
  if (rowsJson.is_array() && rowsJson.empty()) {
    const QString empty = itemScreen ? u"No items match this selection."_s
                          : groups ? words(search_.isEmpty() ? "empty" : "search_empty", u"No matching stock positions."_s)
                          : !search_.isEmpty() ? words("search_empty", u"No matching rows. The stock total still covers the complete selection."_s)
                                               : words("empty", u"No stock positions are available for this selection."_s);
    add(u"stock-money-empty"_s, StockLineRole::Summary, empty);
  }
  int position = 0;
  if (rowsJson.is_array()) {
    for (const Json& row : rowsJson) {
      const QString id = rowIdentity(row);
      const QString prefix = itemScreen ? u"stock-item-"_s
                             : godowns ? (items() ? u"stock-godown-item-"_s : u"stock-godown-"_s)
                                       : (items() ? u"stock-group-item-"_s : u"stock-group-"_s);
      const std::optional<QString> exact = stock_money::exactAmount(row, "value", !itemScreen);
      QString name = asText(json::member(row, "name"));
      if (name.isEmpty()) name = groups ? u"Stock group not identified"_s : items() || itemScreen ? u"Item not identified"_s : u"Godown not identified"_s;
      const Json& rank = json::member(row, "rank");
      // A row without a rank is numbered by its place, counting from 1, so the first row shows 1
      // while its position is 0.
      const QString rankText = rank.is_null() ? QString::number(position + 1) : json::valueText(rank);
      const Json& rowCost = json::member(row, "has_available_cost");
      const bool rowNoCost = rowCost.is_boolean() && !rowCost.get<bool>();
      QStringList sub;
      // The group page's lines after its accent line (drawn ahead of the row's notes, in the same style).
      QStringList afterAccent;
      QString accent;
      if (groups) {
        // The group page's lines under a row, each only when its data is there.
        if (json::member(row, "share_percent").is_number())
          sub << stock_money::percentText(row["share_percent"].get<double>()) + (items() ? u" of this group"_s : u" of stock"_s);
        if (const std::optional<qint64> n = json::asInteger(json::member(row, "item_count")); n && !items())
          sub << QString::number(*n) + (*n == 1 ? u" item"_s : u" items"_s);
        if (items() && canOpen(row)) accent = u"Item snapshot · all godowns"_s;
        // Details go before the accent line or after it. A row that has an accent collects them in
        // afterAccent, which later becomes the first of its notes; a row without one adds them to
        // its sub line.
        QStringList& rest = accent.isEmpty() ? sub : afterAccent;
        if (items() && !exact && json::member(row, "quantity").is_number())
          rest << QbQty::withUnit(row["quantity"].get<double>(), json::member(row, "unit").is_string()
                                                                    ? std::optional<QString>(json::text(row["unit"])) : std::nullopt);
        // Items need an explicit true before their known value is mentioned, while group rows need
        // only the absence of an explicit false. With a null flag a group shows its available
        // value and an item does not.
        const bool someCost = items() ? rowCost == Json(true) : !rowNoCost;
        if (!exact && someCost) {
          if (const std::optional<QString> known = stock_money::exactAmount(row, "known_value")) {
            if (items()) {
              rest << u"Available value: "_s + stock_money::moneyText(row, "known_value");
            } else {
              const std::optional<qint64> pending = json::asInteger(json::member(row, "cost_pending_items"));
              rest << (!pending ? u"Available value only · cost checking needed"_s
                               : u"Available value · "_s + QString::number(*pending) + (*pending == 1 ? u" item needs"_s : u" items need"_s) +
                                     u" cost checking"_s);
            }
          }
        }
      }
      if (!items() && !itemScreen && !groups) {
        QString counts = json::valueText(json::member(row, "item_count")) + u" items"_s;
        if (!exact) counts += u" · "_s + json::valueText(json::member(row, "cost_pending_items")) + u" cost pending"_s;
        sub << counts;
      }
      if (!groups && json::member(row, "quantity").is_number())
        sub << QbQty::withUnit(row["quantity"].get<double>(), json::member(row, "unit").is_string()
                                                                  ? std::optional<QString>(json::text(row["unit"])) : std::nullopt);
      // An item tile inside one godown without an exact value still shows the part whose cost is known.
      if (godowns && items() && !exact && rowCost == Json(true) && stock_money::exactAmount(row, "known_value"))
        sub << u"Available value: "_s + stock_money::moneyText(row, "known_value");
      if (!groups && json::member(row, "share_percent").is_number())
        sub << stock_money::percentText(row["share_percent"].get<double>()) + (itemScreen ? u" of stock"_s : QString());
      // An item inside a godown or group counts as pending whenever it has no exact value. A
      // ranked godown or group does so only when it has no cost at all; otherwise its figure falls
      // back to the known value. The item ranking never takes this path.
      const bool costPending = !exact && !itemScreen && (items() || rowNoCost);
      QString figure;
      if (groups && costPending) figure = u"Cost needs checking"_s;
      else if (costPending) figure = u"Cost pending"_s;
      else if (itemScreen) figure = stock_money::moneyText(Json{{"exact_decimal", json::member(row, "exact_decimal")}}, "value");
      else figure = stock_money::moneyText(row, exact ? "value" : "known_value");
      QStringList notes;
      if (!afterAccent.isEmpty()) notes << afterAccent.join(u" · "_s);
      if (!costPending && exact && !itemScreen && !groups) notes << QbMoney::exactText(*exact);
      for (const char* key : {"value_note", "source_comparison_note"})
        if (const QString t = asText(json::member(row, key)); !t.isEmpty()) notes << t;
      // The source label explains the comparison note and would mean little alone, so it appears
      // only together with it.
      if (!asText(json::member(row, "source_comparison_note")).isEmpty() && json::member(row, "source_label").is_string())
        notes << json::text(row["source_label"]);
      // The key uses the row's identity, so it stays the same when the order changes; the position
      // is the substitute when there is none. The action always carries the position, which
      // openFlow() uses as an index into the answer's rows, so each row must advance it, even one
      // that cannot open. A first godown "g1" gets the key "stock-godown-g1" and the action
      // "open:0".
      StockReportLine* l = add(prefix + (id.isEmpty() ? QString::number(position) : id), StockLineRole::Summary, name,
                               sub.join(u" · "_s), figure, notes.join(u"\n"_s), canOpen(row) ? u"open:"_s + QString::number(position) : QString());
      l->bar = barOf(row);
      l->accent = accent;
      if (groups) {
        // The group page's value moves under the name above text scale 1.3, and always when the row has
        // no exact value inside one group or no cost at all.
        l->figureBelowScale = 1.3;
        l->figureBelow = !exact && (items() || rowNoCost);
      }
      // A godown of the ranking carries the warehouse icon; every other row its rank in a badge.
      if (godowns && !items()) l->icon = u"warehouse"_s;
      else l->badge = rankText;
      l->lead = position == 0;
      ++position;
    }
  }
  // Offered only on the godown pages and only while rows are left out: with 10 drawn of 37
  // matching it reads "Show all 37 rows". Its action clears the limit.
  if (limit_ && position < matching_ && !itemScreen && !groups) {
    StockReportLine* l = add(u"stock-money-show-all"_s, StockLineRole::Summary, u"Show all "_s + QString::number(matching_) + (items() ? u" items"_s : u" rows"_s),
                             {}, {}, {}, u"all"_s);
    l->link = true;
  }
}

// The caption, the stock outside any godown or group, and the group page's note.
void StockMoneyScreenState::moneyReconciliation(MoneyLines& add, const Json& a, bool groups) {
  add(u"stock-money-caption"_s, StockLineRole::Summary, {}, {}, {}, asText(json::member(a, "page_caption")));
  const Json& recon = json::member(a, "reconciliation_rows");
  if (recon.is_array() && !recon.empty() && groups) {
    // The group page: its heading and note first, then each row as a ranked row that never opens.
    add(u"stock-money-reconciliation"_s, StockLineRole::Heading, u"Stock without an established group"_s);
    add(u"stock-money-adjustment-note"_s, StockLineRole::Summary, {},
        words("adjustment_note", u"Unlinked stock and valuation adjustments remain separate from locations."_s));
    for (const Json& row : recon) {
      const Json& nameJson = json::member(row, "name");
      // An empty name is treated like a null one here, so a group row is not left without a label.
      const QString name = nameJson.is_null() || (nameJson.is_string() && nameJson.get<std::string>().empty()) ? u"Stock group not identified"_s
                                                                                                             : json::valueText(nameJson);
      const std::optional<QString> exact = stock_money::exactAmount(row, "value");
      // No action is given, which is what keeps the row from opening. A missing exact value is
      // stated in words, so that it is not mistaken for zero.
      add(u"stock-reconciliation-"_s + json::valueText(json::member(row, "row_key")), StockLineRole::Summary, name, {},
          exact ? OnbFmt::moneyText(*exact, true) : u"Cost needs checking"_s, asText(json::member(row, "value_note")));
    }
  } else if (recon.is_array() && !recon.empty()) {
    add(u"stock-money-reconciliation"_s, StockLineRole::Heading, words("reconciliation_label", u"Not in any godown"_s));
    for (const Json& row : recon) {
      const Json& nameJson = json::member(row, "name");
      const QString name = nameJson.is_null() ? u"Valuation adjustments"_s : json::valueText(nameJson);
      const std::optional<QString> exact = stock_money::exactAmount(row, "value");
      // In the godown layout the row's value note is not drawn, and the shared adjustment note
      // follows after the last row instead of standing before the first.
      add(u"stock-reconciliation-"_s + json::valueText(json::member(row, "row_key")), StockLineRole::Summary, name, {},
          exact ? OnbFmt::moneyText(*exact, true) : u"Cost needs checking"_s)->icon = u"balance"_s;
    }
    add(u"stock-money-adjustment-note"_s, StockLineRole::Summary, {},
        words("adjustment_note", u"Valuation adjustments have no established godown. They reconcile item values and are not stock held at a location."_s));
  }
  if (groups) add(u"stock-money-group-note"_s, StockLineRole::Summary, {}, words("group_note", u"Items follow their recorded Tally stock group."_s));
}

// Collects the explanatory texts in a fixed reading order: first those about the page, then those
// about this answer. A key without a string is skipped, so the sheet may hold fewer paragraphs, or
// none.
QStringList StockMoneyScreenState::aboutParagraphs() const {
  QStringList out;
  const bool godowns = ranking_ == Ranking::Godowns;
  for (const char* key : {"basis", godowns ? "location_note" : "group_note", "adjustment_note", "search_note", "quantity_note", "snapshot_note"})
    if (const Json& v = json::member(presentation_, key); v.is_string()) out << json::text(v);
  if (answer_) {
    for (const char* key : {"value_note", "rounding_basis_note"})
      if (const Json& v = json::member(*answer_, key); v.is_string()) out << json::text(v);
    if (const Json& v = json::member(json::member(*answer_, "concentration"), "information"); v.is_string()) out << json::text(v);
  }
  return out;
}

// Gives one opening paragraph, then for each item its name followed by a paragraph per place. With
// no items it says that reasons are unavailable, so the sheet does not look as if nothing were
// pending.
QStringList StockMoneyScreenState::costPendingParagraphs() const {
  QStringList out{u"As on "_s + OnbFmt::date(date_) + u" · Missing values are excluded, not zero."_s};
  const std::vector<stock_money::CostPendingItem> items = stock_money::costPendingItems(answer_ ? *answer_ : Json::object(), companyGuid_);
  if (items.empty()) out << u"Item reasons are not available in this answer. Please refresh."_s;
  for (const stock_money::CostPendingItem& item : items) {
    out << item.name;
    // The filter removes empty parts before joining, so a place without a quantity gives two
    // lines, location and reason, with no blank line between them.
    for (const stock_money::CostPendingPlace& p : item.places)
      out << QStringList{p.location, p.quantity, p.reason}.filter(QRegularExpression(u"."_s)).join(u"\n"_s);
  }
  return out;
}

void StockMoneyScreenState::openSheet(const QString& title, const QStringList& paragraphs) {
  if (!dialogs()) return;
  ModalRequest request;
  request.view = QUrl(u"qrc:/Velmora/QbKit/QbInformationSheet.qml"_s);
  request.properties = {{u"title"_s, title}, {u"paragraphs"_s, paragraphs}};
  // The coroutine gets the host and the request as parameters, not captures. Parameters live in
  // the coroutine's frame, whereas captures would go with the temporary lambda while the coroutine
  // may still be waiting.
  launchAndLog([](QPointer<DialogHost> host, ModalRequest r) -> QCoro::Task<void> {
    if (!host) co_return;
    auto job = host->open(std::move(r));
    co_await std::move(job);
  }(dialogs(), std::move(request)), kPrefix);
}

void StockMoneyScreenState::act(const QString& action) { launchAndLog(openFlow(action), kPrefix); }

// Carries out the action string of a line. The text is taken by value because the coroutine can
// outlive the caller's string. An unknown action does nothing, as does an "open:" action that
// arrives when there is no answer.
QCoro::Task<void> StockMoneyScreenState::openFlow(QString action) {
  if (action == u"all") {
    chooseRows(0);
    co_return;
  }
  if (action == u"about") {
    if (answer_) openSheet(u"About this answer"_s, aboutParagraphs());
    co_return;
  }
  if (action == u"pending") {
    if (answer_) openSheet(u"Items needing cost checking"_s, costPendingParagraphs());
    co_return;
  }
  if (action == u"date") {
    FinalAsOnOptions options;
    options.title = u"Stock as on date"_s;
    QPointer<StockMoneyScreenState> self(this);
    auto job = showFinalAsOnDateSelector(dialogs(), date_, options);
    const std::optional<QString> chosen = co_await std::move(job);
    // While the date selector was open the page may have been destroyed or closed, so the pointer
    // is tested first and then the shown state. Ending the selector without a date leaves the
    // current one in place.
    if (self && self->isShown() && chosen) self->changeDateTo(*chosen);
    co_return;
  }
  if (!action.startsWith(u"open:") || !answer_) co_return;
  const Json& rows = json::member(*answer_, "rows");
  const qsizetype at = action.mid(5).toLongLong();
  // The line may come from an earlier answer with more rows, so the index is checked against the
  // present one: with 5 rows, "open:5" is ignored.
  if (!rows.is_array() || at < 0 || at >= qsizetype(rows.size())) co_return;
  const Json row = rows[std::size_t(at)];
  // Checked again on the row now at that index, since the answer may have changed since the line
  // was drawn.
  if (!canOpen(row)) co_return;
  QVariantMap p{{u"companyGuid"_s, companyGuid_}, {u"companyName"_s, companyName_}, {u"call"_s, QVariant::fromValue(route_)}};
  // Rows that are items lead to the item snapshot. Godown and group rows go on to the same kind of
  // page with a selection set, using the parameter names that open() reads. Both pass on date_, so
  // a date changed here carries over.
  if (items() || ranking_ == Ranking::Items) {
    p.insert(u"itemGuid"_s, rowIdentity(row));
    p.insert(u"asOnYmd"_s, date_);
    p.insert(u"apiClass"_s, u"StockSnapshotApi"_s);
    auto job = doors_->push(ScreenIds::stockSnapshot, std::move(p));
    co_await std::move(job);
    co_return;
  }
  p.insert(u"asOnYmd"_s, date_);
  if (ranking_ == Ranking::Godowns) {
    p.insert(u"grouping"_s, u"godowns"_s);
    p.insert(u"godownGuid"_s, rowIdentity(row));
    p.insert(u"godownName"_s, asText(json::member(row, "name")));
  } else {
    p.insert(u"grouping"_s, u"groups"_s);
    // Mirrors rowIdentity() and the fallback in open(): exactly one of the two parameters is
    // passed, and the key only when the guid is null.
    if (json::member(row, "group_guid").is_null()) p.insert(u"groupKey"_s, asText(json::member(row, "group_key")));
    else p.insert(u"groupGuid"_s, asText(json::member(row, "group_guid")));
    p.insert(u"groupName"_s, asText(json::member(row, "name")));
  }
  auto job = doors_->push(ranking_ == Ranking::Godowns ? ScreenIds::stockMoneyGodowns : ScreenIds::stockMoneyGroups, std::move(p));
  co_await std::move(job);
}
