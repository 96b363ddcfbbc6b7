/*
 * Turns a stock summary reply into sorted, searchable rows and shows a limited run of them. The
 * free functions word one item each without touching screen state, and the screen class keeps
 * their results in vectors that share one index. A load goes through fetch, which empties the
 * page, then acceptReply, which fills the vectors, and statusSettled, which draws them. Search,
 * row choice, load more and folding change a field and call redraw, which rebuilds the visible
 * rows, the chips and the count line from the stored vectors without another read.
 */
#include "final/question_bank/stock/stock_summary_screen.h"

#include "core/async.h"
#include "core/reply_check.h"
#include "final/question_bank/question_bank_screen_ids.h"
#include "final/question_bank/stock/stock_question_texts.h"
#include "final_records/qb_row_choices.h"
#include "kits/base/modal_await.h"
#include "kits/base/navigator.h"
#include "kits/base/dialog_host.h"
#include "kits/final_shared/final_date_control.h"
#include "kits/qb/final_question_api.h"
#include "kits/qb/qb_widgets.h"
#include "kits/report/onb_fmt.h"

#include <QUrl>
#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;

namespace stock_summary {

// Both names are lowered for each comparison, so "bolt" and "Bolt" tie and the GUID decides. Items
// equal in both keep the reply's order, because the sort is stable.
void sortItems(std::vector<Json>& items) {
  std::stable_sort(items.begin(), items.end(), [](const Json& a, const Json& b) {
    const QString an = json::textAt(a, "name").toLower(), bn = json::textAt(b, "name").toLower();
    if (an != bn) return an < bn;  // QString compares code unit by code unit, a prefix first
    return json::textAt(a, "item_guid") < json::textAt(b, "item_guid");
  });
}

// The double serves only to pick the format; the exact branch words the original decimal text, so
// no paise are lost to rounding. "0.45" takes the exact branch, "1250.50" the compact one, and a
// missing or unreadable decimal reaches compact as an empty optional.
QString valueText(const Json& cv) {
  const Json& e = json::member(cv, "exact_decimal");
  std::optional<double> figure;
  if (e.is_string()) {
    bool ok = false;
    const double d = json::toQString(e.get_ref<const std::string&>()).toDouble(&ok);
    if (ok) figure = d;
  }
  // The empty check must stay first, since the later tests dereference the optional.
  if (!figure || *figure == 0 || std::fabs(*figure) >= 1) return QbMoney::compact(figure);
  return OnbFmt::moneyText(e, true);
}

// Words one item completely, so that redraw need only copy the result. The closing value is shown
// only when it was worked out for the same quantity as the item's closing quantity; otherwise a
// dash and a short note stand in its place.
StockSummaryRow row(const Json& item, bool unfolded) {
  StockSummaryRow r;
  r.guid = json::textAt(item, "item_guid");
  r.name = json::textAt(item, "name");
  r.unit = json::textAt(item, "unit");
  const Json& exact = json::member(item, "exact_decimal");
  const Json& closing = json::member(exact, "closing_quantity");
  r.quantity = stockSummaryQuantity(closing);
  const Json& cv = json::member(item, "closing_value");
  const Json& valued = json::member(cv, "quantity");
  // The two quantities are compared as the texts the page would show, not as raw JSON. A valued
  // quantity that came as a number is first put into string form, since the formatter is given
  // strings here. A closing quantity that is not a string never agrees.
  const bool agree = closing.is_string() && !valued.is_null() &&
                     stockSummaryQuantity(valued.is_string() ? valued : Json(json::textForm(valued).toStdString())) ==
                         stockSummaryQuantity(closing);
  const bool available = json::member(cv, "available") == Json(true);
  std::optional<double> figure;
  if (const Json& e = json::member(cv, "exact_decimal"); e.is_string()) {
    bool ok = false;
    const double d = json::toQString(e.get_ref<const std::string&>()).toDouble(&ok);
    if (ok && std::isfinite(d)) figure = d;
  }
  // A value that is available but belongs to another quantity reads "Stock changed". One that is
  // not available, or agrees but has no finite decimal, reads "Cost needs checking".
  r.stockChanged = available && !agree;
  const bool shown = agree && available && figure;
  r.valueText = shown ? valueText(cv) : u"—"_s;
  r.valueNote = shown ? QString() : r.stockChanged ? u"Stock changed"_s : u"Cost needs checking"_s;
  r.unfolded = unfolded;
  r.foldTip = (unfolded ? u"Hide"_s : u"Show"_s) + u" movements for "_s + r.name;
  r.panelTitle = u"Stock movement · Quantity"_s + (r.unit.isEmpty() ? QString() : u" ("_s + r.unit + u')');
  r.opening = stockSummaryQuantity(json::member(exact, "opening_quantity"));
  r.inward = stockSummaryQuantity(json::member(exact, "inward_quantity"));
  r.outward = stockSummaryQuantity(json::member(exact, "outward_quantity"));
  // Anything but a JSON true counts as not established. The reply's own reason is preferred, and
  // an empty one gives way to the general sentence.
  if (json::member(item, "quantities_available") != Json(true)) {
    const Json& reason = json::member(item, "unavailable_reason");
    r.reasonLine = reason.is_string() && !reason.get_ref<const std::string&>().empty()
                       ? json::toQString(reason.get_ref<const std::string&>())
                       : u"Some quantities cannot be established from the recorded entries."_s;
  }
  return r;
}

// Accepts the shapes the information can take: a plain string is returned as it is, while array
// entries and an object's string values become paragraphs parted by a blank line. In an array's
// objects a string "description" wins over "meaning".
QString informationText(const Json& info) {
  if (info.is_string()) return json::toQString(info.get_ref<const std::string&>());
  QStringList parts;
  if (info.is_array()) {
    for (const Json& e : info) {
      if (e.is_object()) {
        const Json* d = json::find(e, "description");
        const Json* m = json::find(e, "meaning");
        parts << (d && d->is_string() ? json::text(*d) : m && m->is_string() ? json::text(*m) : QString());
      } else {
        parts << json::valueText(e);
      }
    }
  } else if (info.is_object()) {
    for (auto it = info.begin(); it != info.end(); ++it)
      if (it.value().is_string()) parts << json::text(it.value());
  }
  return parts.join(u"\n\n"_s);
}

}  // namespace stock_summary

// Rows are keyed by slot and not by GUID, so redraw must give each row a distinct slot. Chips are
// keyed by their own text key, which stays the same while the selection moves.
StockSummaryScreenState::StockSummaryScreenState(QObject* parent)
    : PeriodScreenState(parent),
      rows_(new KeyedListModel<StockSummaryRow>(
          {{"guid", &StockSummaryRow::guid},
           {"name", &StockSummaryRow::name},
           {"quantity", &StockSummaryRow::quantity},
           {"unit", &StockSummaryRow::unit},
           {"valueText", &StockSummaryRow::valueText},
           {"valueNote", &StockSummaryRow::valueNote},
           {"stockChanged", &StockSummaryRow::stockChanged},
           {"unfolded", &StockSummaryRow::unfolded},
           {"foldTip", &StockSummaryRow::foldTip},
           {"panelTitle", &StockSummaryRow::panelTitle},
           {"opening", &StockSummaryRow::opening},
           {"inward", &StockSummaryRow::inward},
           {"outward", &StockSummaryRow::outward},
           {"reasonLine", &StockSummaryRow::reasonLine}},
          [](const StockSummaryRow& r) { return QString::number(r.slot); }, this)),
      chips_(new KeyedListModel<StockSummaryChip>({{"chipKey", &StockSummaryChip::key},
                                                   {"chipLabel", &StockSummaryChip::label},
                                                   {"count", &StockSummaryChip::count},
                                                   {"selected", &StockSummaryChip::selected}},
                                                  [](const StockSummaryChip& c) { return c.key; }, this)) {
  setLogPrefix(u"[STOCK SUMMARY] "_s);
}

void StockSummaryScreenState::open(const QVariantMap& p) {
  open(p.value(u"companyGuid"_s).toString(), p.value(u"companyName"_s).toString(), p.value(u"fromYmd"_s).toString(),
       p.value(u"toYmd"_s).toString(), questionRouteOf(p));
}

// Starts the screen on a company and period. The state must be in place before reload: canFetch
// answers with opened_, and fetch reads the company, period and route. An earlier date choice is
// dropped, so selection falls back to the opening period.
void StockSummaryScreenState::open(QString companyGuid, QString companyName, QString fromYmd, QString toYmd, CallRoutePtr route) {
  companyGuid_ = std::move(companyGuid);
  companyName_ = std::move(companyName);
  period_ = FinalDateSelection{.fromYmd = std::move(fromYmd), .toYmd = std::move(toYmd)};
  stock_texts::defaultPeriod(period_.fromYmd, period_.toYmd);
  chosen_.reset();
  route_ = std::move(route);
  dates_ = std::make_shared<FinalDateApi>(route_);
  opened_ = true;
  setShown(true);
  emit inputsChanged();
  launchAndLog(reload(), u"[STOCK SUMMARY] "_s);
}

FinalDateSelection StockSummaryScreenState::selection() const { return chosen_.value_or(period_); }
StockPageColours StockSummaryScreenState::colours() const { return stock_texts::pageColours(); }

// Emptying the vectors before redraw is what clears the rows on the page, since redraw reads only
// them and reply_. The api object lives in the coroutine's frame and so outlasts the awaited job.
QCoro::Task<Json> StockSummaryScreenState::fetch() {
  // Loading shows nothing of an earlier reply.
  reply_.reset();
  items_.clear();
  itemRows_.clear();
  lowerNames_.clear();
  redraw();
  const StockSummaryApi api(route_);
  auto job = api.read(companyGuid_, period_.fromYmd, period_.toYmd);
  co_return co_await std::move(job);
}

// A reply without "items" throws at the first line, before a member has changed. The items are
// sorted before the rows are made, so that items_, itemRows_ and lowerNames_ describe the same
// item at the same index, which redraw relies on.
bool StockSummaryScreenState::acceptReply(const Json& reply) {
  std::vector<Json> items(reply.at("items").begin(), reply.at("items").end());
  stock_summary::sortItems(items);
  items_ = std::move(items);
  itemRows_.clear();
  lowerNames_.clear();
  itemRows_.reserve(items_.size());
  lowerNames_.reserve(items_.size());
  for (const Json& item : items_) {
    // Stored folded in every case; redraw applies the user's unfolding to its own copy.
    itemRows_.push_back(stock_summary::row(item, false));
    lowerNames_.push_back(itemRows_.back().name.toLower());
  }
  reply_ = reply;
  return true;
}

// A failed load must leave nothing behind to draw. Other states keep what acceptReply stored, and
// the redraw here is what brings it to the page.
void StockSummaryScreenState::statusSettled() {
  if (status() == Status::Failed) {
    reply_.reset();
    items_.clear();
    itemRows_.clear();
    lowerNames_.clear();
  }
  redraw();
}

void StockSummaryScreenState::takePeriod(const FinalDateSelection& s) {
  if (!isShown()) return;
  // Compared before period_ is overwritten, as afterwards the two would always be equal. Choosing
  // the same dates again records the choice but reads nothing.
  const bool moved = s.fromYmd != period_.fromYmd || s.toYmd != period_.toYmd;
  period_ = s;
  chosen_ = s;
  emit inputsChanged();
  if (moved) retry();
}

void StockSummaryScreenState::setSearch(const QString& text) {
  if (text == search_) return;
  search_ = text;
  // The rows are keyed by their place: the rows in view take the new items' texts in place, and the rows
  // past the new count go in one run from the end.
  redraw();
}

// rowLimit_ matters to redraw only as set or not set; the number used is rowsWanted_. Choosing 25
// sets both, and choosing "All" clears the limit while rowsWanted_ keeps its old number unused.
void StockSummaryScreenState::chooseRows(int count) {
  if (count <= 0) {
    rowLimit_.reset();
  } else {
    rowLimit_ = count;
    rowsWanted_ = count;
  }
  redraw();
}

// The matches are counted with the same trimmed, lowered query as in redraw, so the next step is
// picked from the same choices. It starts from the count on show, not from the count last asked
// for.
void StockSummaryScreenState::loadMore() {
  const QString query = search_.trimmed().toLower();
  qint64 matching = 0;
  for (const QString& name : lowerNames_)
    if (name.contains(query)) ++matching;
  rowsWanted_ = QbRowChoices::of(std::vector<qint64>{10, 15, 25, 50, 100}, matching).next(shownCount_);
  redraw();
}

// Folding is remembered by GUID, so an item stays unfolded when a search hides it and shows it
// again, or when a new period is loaded.
void StockSummaryScreenState::toggle(const QString& guid) {
  if (unfolded_.contains(guid)) unfolded_.remove(guid);
  else unfolded_.insert(guid);
  redraw();
}

// Filters first and limits second, so the row limit applies to the matches and not to the whole
// list. A blank query matches every name.
void StockSummaryScreenState::redraw() {
  const QString query = search_.trimmed().toLower();
  std::vector<size_t> matching;
  for (size_t i = 0; i < lowerNames_.size(); ++i)
    if (lowerNames_[i].contains(query)) matching.push_back(i);
  const qint64 total = qint64(matching.size());
  const QbRowChoices choices = QbRowChoices::of(std::vector<qint64>{10, 15, 25, 50, 100}, total);
  // The count never exceeds the matches, which keeps the index into matching valid in the loop
  // below.
  shownCount_ = std::min(total, rowLimit_ ? choices.settle(rowsWanted_) : total);
  std::vector<StockSummaryRow> rows;
  rows.reserve(size_t(shownCount_));
  for (qint64 i = 0; i < shownCount_; ++i) {
    // A copy, so the stored row stays folded. Its slot is the place among the shown rows: if items
    // 4 and 9 match, they get slots 0 and 1.
    StockSummaryRow r = itemRows_[matching[size_t(i)]];
    r.slot = int(i);
    if (unfolded_.contains(r.guid)) {
      r.unfolded = true;
      r.foldTip = u"Hide movements for "_s + r.name;
    }
    rows.push_back(std::move(r));
  }
  rows_->setRows(std::move(rows));
  std::vector<StockSummaryChip> chips;
  if (!choices.choices().empty()) {
    for (const qint64 c : choices.choices())
      chips.push_back({u"stock-summary-rows-"_s + QString::number(c), QString::number(c), c, choices.isSelected(c, shownCount_)});
    chips.push_back({u"stock-summary-rows-all"_s, u"All"_s, 0, choices.isSelected(std::nullopt, shownCount_)});
  }
  chips_->setRows(std::move(chips));
  loadMore_ = rowLimit_.has_value() && shownCount_ < total;
  // Without a search the total is the reply's own item_count when it has one, so ten shown rows
  // may read "10 of 37". With a search it is the number of matches: four matches under "All" read
  // "4 of 4".
  const qint64 of = query.isEmpty() && reply_ ? json::integer(*reply_, "item_count").value_or(total) : total;
  countLine_ = QString::number(shownCount_) + u" of "_s + QString::number(of);
  emit rowsChanged();
}

QString StockSummaryScreenState::emptyLine() const {
  if (shownCount_ > 0) return {};
  return items_.empty() ? u"No stock items are available for this company."_s : u"No items match your search."_s;
}

bool StockSummaryScreenState::hasInformation() const {
  return reply_ && reply_->contains("information") && !reply_->at("information").is_null();
}

QString StockSummaryScreenState::informationText() const {
  return reply_ ? stock_summary::informationText(json::member(*reply_, "information")) : QString();
}

void StockSummaryScreenState::about() {
  if (!hasInformation() || !dialogs()) return;
  ModalRequest request;
  request.view = QUrl(u"qrc:/Velmora/QbKit/QbInformationSheet.qml"_s);
  request.properties = {{u"title"_s, u"About stock summary"_s}, {u"paragraphs"_s, QStringList{informationText()}}};
  // The lambda captures nothing and takes the host and request as parameters, because parameters
  // are kept in the coroutine's frame while captures would die with the temporary lambda. The
  // QPointer turns null if the host is destroyed before it is used.
  launchAndLog([](QPointer<DialogHost> host, ModalRequest r) -> QCoro::Task<void> {
    if (!host) co_return;
    auto job = host->open(std::move(r));
    co_await std::move(job);
  }(dialogs(), std::move(request)), u"[STOCK SUMMARY] "_s);
}

void StockSummaryScreenState::openItem(const QString& guid) { launchAndLog(openItemFlow(guid), u"[STOCK SUMMARY] "_s); }

// Takes the GUID by value, so it stays valid while the push is awaited. The item page gets the
// period now on show and the same call route as this screen.
QCoro::Task<void> StockSummaryScreenState::openItemFlow(QString guid) {
  QVariantMap p{{u"companyGuid"_s, companyGuid_}, {u"companyName"_s, companyName_}, {u"fromYmd"_s, period_.fromYmd},
                {u"toYmd"_s, period_.toYmd},      {u"itemGuid"_s, guid},              {u"requireGross"_s, true},
                {u"call"_s, QVariant::fromValue(route_)}};
  auto job = doors_->push(ScreenIds::stockMovement, std::move(p));
  co_await std::move(job);
}
