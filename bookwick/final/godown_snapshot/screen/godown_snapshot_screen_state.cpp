/*
 * Drives the godown snapshot screen: it holds the selection sent with a request, the last reply,
 * and the texts and list models worked out from it. A choice becomes a change map; select() passes
 * it to read(), a search text after a short wait, and read() merges it into selection_ and
 * reloads. fetch() asks the API and joins the reply with what is shown, and acceptOwnedReply()
 * hands the result to show(), which refreshes content and models together. Coroutines hold the
 * screen by QPointer, since it can be destroyed while they wait.
 */
#include "final/godown_snapshot/screen/godown_snapshot_screen_state.h"

#include "core/clock.h"
#include "core/reply_check.h"
#include "final/godown_snapshot/godown_readers.h"
#include "kits/final_shared/audit_dates.h"
#include "kits/final_shared/final_date_selector_open.h"
#include "kits/base/navigator.h"
#include "kits/qb/final_question_api.h"
#include "kits/report_theme/onb_theme.h"
#include "screens/stock_shelf/sql_lab_screen_ids.h"

#include <QPointer>
#include <chrono>
#include <nlohmann/json.hpp>

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

const Json* contextValue(const std::optional<Json>& data, const char* key) {
  if (!data) return nullptr;
  const Json* context = json::find(*data, "context");
  return context && context->is_object() ? json::find(*context, key) : nullptr;
}
std::optional<QString> contextText(const std::optional<Json>& data, const char* key) {
  const Json* v = contextValue(data, key);
  if (!v || !v->is_string()) return std::nullopt;
  return json::toQString(v->get_ref<const std::string&>());
}

// The reader an opener hands over: a question API (its own road), a call route, or none (the cloud).
std::optional<GodownSnapshotApi> apiFrom(const QVariant& v) {
  if (v.canConvert<std::shared_ptr<const FinalQuestionApi>>()) {
    if (auto q = v.value<std::shared_ptr<const FinalQuestionApi>>()) return GodownSnapshotApi(q->customerRoute());
  }
  if (v.canConvert<CallRoutePtr>()) {
    if (auto r = v.value<CallRoutePtr>()) return GodownSnapshotApi(r);
  }
  return std::nullopt;
}

}  // namespace

QCoro::Task<std::optional<QString>> GodownSnapshotServices::chooseAsOn(DialogHost* host, QString current,
                                                                      std::optional<QString> earliest) {
  return chooseAuditAsOnDate(host, current, nullptr, std::move(earliest));
}

QCoro::Task<std::optional<FinalDateSelection>> GodownSnapshotServices::choosePeriod(DialogHost* host, FinalDatePickerInputs inputs) {
  return showFinalDateSelector(host, std::move(inputs));
}

void GodownSnapshotServices::open(QString id, QVariantMap properties) { Navigator::instance().open(id, properties); }

GodownSnapshotScreenState::GodownSnapshotScreenState(QObject* parent)
    : ScreenState(parent),
      selection_(initialSelection()),
      items_(new KeyedListModel<GodownItemLine>({{"rowKey", &GodownItemLine::key},
                                                 {"name", &GodownItemLine::name},
                                                 {"compact", &GodownItemLine::compact},
                                                 {"exact", &GodownItemLine::exact},
                                                 {"itemGuid", &GodownItemLine::guid}},
                                                [](const GodownItemLine& r) { return r.key; }, this)),
      directory_(new KeyedListModel<GodownDirectoryEntry>({{"guid", &GodownDirectoryEntry::guid},
                                                           {"name", &GodownDirectoryEntry::name}},
                                                          [](const GodownDirectoryEntry& r) { return r.guid; }, this)),
      movementLines_(new KeyedListModel<GodownMovementLine>({{"lineKey", &GodownMovementLine::key},
                                                             {"kind", &GodownMovementLine::kind},
                                                             {"label", &GodownMovementLine::label},
                                                             {"value", &GodownMovementLine::value},
                                                             {"emphasis", &GodownMovementLine::emphasis}},
                                                            [](const GodownMovementLine& r) { return r.key; }, this)) {}

GodownSnapshotScreenState::~GodownSnapshotScreenState() { close(); }

// These keys are echoed by the reply and checked in validate(). A page is five items, so a full
// first page is followed by a request from offset 5.
Json GodownSnapshotScreenState::initialSelection() {
  return Json{{"itemOffset", 0}, {"itemLimit", 5}, {"itemSearch", ""}, {"movementMode", "total"}, {"periodKind", "month"}};
}

void GodownSnapshotScreenState::open(const QVariantMap& p) {
  std::optional<QString> asOn;
  // The loop does not stop at the first hit: when both keys are filled, asOnYmd wins.
  for (const char* key : {"asOnDate", "asOnYmd"})
    if (const QString v = p.value(u(key)).toString(); !v.isEmpty()) asOn = v;
  setShown(true);
  // The router names the question's focus "focusKey"; other openers "focus".
  QString focus = p.value(u("focus")).toString();
  if (focus.isEmpty()) focus = p.value(u("focusKey")).toString();
  setInputs(p.value(u("companyGuid")).toString(), p.value(u("godownGuid")).toString(), asOn, focus, apiFrom(p.value(u("api"))));
}

void GodownSnapshotScreenState::setInputs(QString companyGuid, QString godownGuid, std::optional<QString> asOnDate,
                                          QString focus, std::optional<GodownSnapshotApi> api) {
  const GodownSnapshotApi reader = api.value_or(GodownSnapshotApi());
  // Two readers are equal when they hold the same route object, so reopening with the same inputs
  // does not read again.
  const bool changed = !started_ || companyGuid != companyGuid_ || godownGuid != godownGuid_ || asOnDate != pageAsOn_ ||
                       !(reader == api_);
  if (focus != focus_) {
    focus_ = std::move(focus);
    Q_EMIT frameChanged();
  }
  if (!changed) return;
  const bool first = !started_;
  started_ = true;
  companyGuid_ = std::move(companyGuid);
  godownGuid_ = std::move(godownGuid);
  pageAsOn_ = asOnDate;
  api_ = reader;
  if (!first) {
    // The old reply has to go before the read, or request() could take its as-on day for the new
    // godown and body() would go on showing the old snapshot.
    data_.reset();
    selection_ = initialSelection();
    cancelSearchWait();
  }
  asOn_ = asOnDate;
  launchAndLog(read(Json::object()), u("[GODOWN SNAPSHOT] "));
}

void GodownSnapshotScreenState::close() {
  dropRequest();
  cancelSearchWait();
}

// The as-on day comes from the user's or opener's choice, else from the reply shown, else from the
// page. So when the first read named no day, later ones ask for the day its reply gave, and pages
// and movement stay on one date.
Json GodownSnapshotScreenState::request() const {
  Json r{{"companyGuid", json::toStd(companyGuid_)}, {"godownGuid", json::toStd(godownGuid_)}};
  if (asOn_)
    r["asOnDate"] = json::toStd(*asOn_);
  else if (const Json* day = contextValue(data_, "as_on_date"); day && !day->is_null())
    r["asOnDate"] = *day;
  else if (pageAsOn_)
    r["asOnDate"] = json::toStd(*pageAsOn_);
  for (const auto& [key, value] : selection_.items()) r[key] = value;
  return r;
}

void GodownSnapshotScreenState::select(Json change, bool appendItems) {
  cancelSearchWait();
  if (json::find(change, "itemSearch")) {
    // The text enters selection_ at once, so a request built during the wait already carries it.
    // read() merges the same change again, which alters nothing but lets it see that the items are
    // touched.
    for (const auto& [key, value] : change.items()) selection_[key] = value;
    dropRequest();  // a read in flight is dropped when it returns
    startSearchWait(std::move(change));
    return;
  }
  launchAndLog(read(std::move(change), appendItems), u("[GODOWN SNAPSHOT] "));
}

void GodownSnapshotScreenState::startSearchWait(Json change) {
  // A new search raises the generation, so an older wait wakes to a number that no longer matches
  // and ends without reading; three letters typed within 300 ms give one read.
  const quint64 generation = ++waitGeneration_;
  QPointer<GodownSnapshotScreenState> self(this);
  // The lambda captures nothing and takes its state as parameters: those are copied into the
  // coroutine frame, while captures would die with the lambda object at the end of this statement.
  launchAndLog(
      [](QPointer<GodownSnapshotScreenState> self, quint64 generation, Json change) -> QCoro::Task<void> {
        co_await Clock::instance().sleep(std::chrono::milliseconds(300));
        if (!self || self->waitGeneration_ != generation) co_return;
        co_await self->read(std::move(change), false);
      }(self, generation, std::move(change)),
      u("[GODOWN SNAPSHOT] "));
}

QCoro::Task<void> GodownSnapshotScreenState::read(Json change, bool appendItems) {
  // With a reply shown and no item key in the change, the items are untouched and fetch() can keep
  // the rows shown. An itemOffset of 0 counts as a change even when the offset already was 0.
  const bool untouched = data_ && !json::find(change, "itemOffset") && !json::find(change, "itemLimit") &&
                         !json::find(change, "itemSearch");
  for (const auto& [key, value] : change.items()) selection_[key] = value;
  // Null values take their keys out. A picked range merged into a selection with periodKind
  // "month" leaves periodFromDate and periodToDate as the only period keys, so validate() compares
  // dates and not the kind. erase() returns the next iterator, so the loop must not step again.
  for (auto it = selection_.begin(); it != selection_.end();) it = it->is_null() ? selection_.erase(it) : std::next(it);
  appendItems_ = appendItems;
  untouched_ = untouched;
  co_await reload();
}

QCoro::Task<Json> GodownSnapshotScreenState::fetch() {
  const quint64 token = currentRequest();
  // Copied before the first await, because a later read() overwrites both members while this one
  // is waiting.
  const bool appendItems = appendItems_, untouched = untouched_;
  Json asked = request();
  QPointer<GodownSnapshotScreenState> self(this);
  const GodownSnapshotApi api = api_;
  auto first = api.read(asked);
  Json reply = co_await std::move(first);
  if (!self || !self->isCurrent(token)) co_return Json();
  const std::optional<Json>& shown = self->data_;
  if ((!appendItems && !untouched) || !shown) co_return reply;
  if (sameGodownSnapshotCut(*shown, reply)) {
    if (appendItems) co_return withAppendedItems(*shown, reply);
    // The request repeated the last page's offset, say 10 after two "Load more", so the reply has
    // only that page; the full list shown takes its place.
    reply["items"] = json::member(*shown, "items");
    co_return reply;
  }
  // Another cut of the books: the first item page of it.
  self->selection_["itemOffset"] = 0;
  // asked was built before the wait, so it needs the reset as well as selection_; this second
  // reply replaces the whole list.
  asked["itemOffset"] = 0;
  auto again = api.read(asked);
  co_return co_await std::move(again);
}

bool GodownSnapshotScreenState::acceptOwnedReply(Json& reply) {
  // data_ is still the earlier reply here; show() replaces it only after the directories have been
  // compared.
  show(withPreservedMovementDirectory(data_, std::move(reply)));
  return true;
}

Json GodownSnapshotScreenState::withAppendedItems(const Json& shown, const Json& reply) {
  Json out = reply;
  // The new page's items map is the base, so has_more and the offsets describe the end of the
  // joined list: five shown rows plus a page at offset 5 with five rows give ten rows and a next
  // offset of 10.
  Json items = godownMap(json::member(reply, "items"));
  Json rows = godownRows(json::member(godownMap(json::member(shown, "items")), "rows"));
  for (Json& row : godownRows(json::member(items, "rows"))) rows.push_back(std::move(row));
  items["rows"] = std::move(rows);
  out["items"] = std::move(items);
  return out;
}

// A reply may list fewer directory entries than the one before it; within the same cut and period
// the earlier list is then kept, so the choice of items does not shrink. With 40 entries before
// and 1 now the 40 stay, and with 41 now the new list is taken.
Json GodownSnapshotScreenState::withPreservedMovementDirectory(const std::optional<Json>& shown, Json result) {
  if (!shown || !sameGodownSnapshotCut(*shown, result)) return result;
  const Json before = godownMap(json::member(*shown, "movement"));
  const Json after = godownMap(json::member(result, "movement"));
  const Json a = godownMap(json::member(before, "period")), b = godownMap(json::member(after, "period"));
  for (const char* key : {"kind", "anchor", "from_date", "to_date"})
    if (!json::equals(json::member(a, key), json::member(b, key))) return result;
  const Json* kept = json::find(before, "available_items");
  const Json* fresh = json::find(after, "available_items");
  const std::size_t keptSize = kept && kept->is_array() ? kept->size() : 0;
  const std::size_t freshSize = fresh && fresh->is_array() ? fresh->size() : 0;
  if (freshSize > keptSize) return result;
  // In place: the result holds every item page shown, too large to copy on each "Load more".
  Json movement = after;
  movement["available_items"] = kept ? *kept : Json();
  result["movement"] = std::move(movement);
  return result;
}

void GodownSnapshotScreenState::show(Json snapshot) {
  data_ = std::move(snapshot);
  content_ = godownViewContent(*data_);
  // The models are filled before the signal, so a listener finds lists and texts of the same
  // reply.
  items_->setRows(content_.items);
  directory_->setRows(content_.directory);
  movementLines_->setRows(content_.movement);
  Q_EMIT contentChanged();
}

void GodownSnapshotScreenState::retry() { launchAndLog(read(Json::object()), u("[GODOWN SNAPSHOT] ")); }

void GodownSnapshotScreenState::searchItems(const QString& text) { select(godownSearchChange(text)); }

void GodownSnapshotScreenState::loadMore() {
  // While a read runs, content_ still has the old nextOffset, and a second tap would ask for the
  // same page.
  if (busy() || !data_) return;
  if (auto change = godownLoadMoreChange(content_)) select(std::move(*change), true);
}

void GodownSnapshotScreenState::chooseMode(const QString& mode) {
  if (busy() || !data_ || mode == content_.mode) return;
  if (mode == u"item" && content_.directory.empty()) return;
  select(godownModeChange(content_, mode));
}

void GodownSnapshotScreenState::chooseItem(const QString& itemGuid) {
  if (busy() || !data_ || itemGuid.isEmpty() || (content_.selectedItem && *content_.selectedItem == itemGuid)) return;
  select(godownItemChange(itemGuid));
}

void GodownSnapshotScreenState::applyPeriod(const QString& fromYmd, const QString& toYmd) {
  if (!data_) return;
  if (auto change = godownPeriodChange(*data_, fromYmd, toYmd)) select(std::move(*change));
}

void GodownSnapshotScreenState::choosePeriod() {
  if (busy() || !data_ || !content_.periodKnown) return;
  const Json period = godownMap(json::member(godownMap(json::member(*data_, "movement")), "period"));
  FinalDatePickerInputs inputs;
  inputs.initial.fromYmd = json::textAt(period, "from_date");
  inputs.initial.toYmd = json::textAt(period, "to_date");
  inputs.initial.description = QString();
  inputs.latestYmd = contextText(data_, "as_on_date");
  inputs.title = u("Choose movement period");
  QPointer<GodownSnapshotScreenState> self(this);
  launchAndLog(
      [](QPointer<GodownSnapshotScreenState> self, GodownSnapshotServicesPtr services, DialogHost* host,
         FinalDatePickerInputs inputs) -> QCoro::Task<void> {
        const std::optional<FinalDateSelection> picked = co_await services->choosePeriod(host, std::move(inputs));
        // The dialog can outlast the screen, so a pick made after it was left is dropped.
        if (!picked || !ScreenState::stillShown(QPointer<ScreenState>(self.data()))) co_return;
        self->applyPeriod(picked->fromYmd, picked->toYmd);
      }(self, services_, dialogs(), std::move(inputs)),
      u("[GODOWN SNAPSHOT] "));
}

void GodownSnapshotScreenState::chooseAsOn() {
  if (busy() || !data_) return;
  const QString now = asOn_.value_or(contextText(data_, "as_on_date").value_or(QString()));
  std::optional<QString> earliest;
  // A picked movement range sets the lower bound for the as-on day, at its end; a month selection
  // has no periodToDate and sets none.
  if (const Json* to = json::find(selection_, "periodToDate"); to && to->is_string()) earliest = json::text(*to);
  QPointer<GodownSnapshotScreenState> self(this);
  launchAndLog(
      [](QPointer<GodownSnapshotScreenState> self, GodownSnapshotServicesPtr services, DialogHost* host, QString now,
         std::optional<QString> earliest) -> QCoro::Task<void> {
        const std::optional<QString> picked = co_await services->chooseAsOn(host, now, std::move(earliest));
        if (!picked || !self) co_return;
        co_await self->applyAsOn(*picked);
      }(self, services_, dialogs(), now, std::move(earliest)),
      u("[GODOWN SNAPSHOT] "));
}

QCoro::Task<void> GodownSnapshotScreenState::applyAsOn(QString ymd) {
  const QString now = asOn_.value_or(contextText(data_, "as_on_date").value_or(QString()));
  if (!isShown() || ymd == now) co_return;
  cancelSearchWait();
  selection_["itemOffset"] = 0;
  asOn_ = ymd;
  Json change = Json::object();
  // The offset key marks the items as touched, so the rows of the old day are replaced and not
  // kept.
  change["itemOffset"] = 0;
  co_await read(std::move(change));
}

GodownSnapshotScreenState::Body GodownSnapshotScreenState::body() const {
  // Once a reply is shown it stays up when a later read fails; FirstFailed is for a failure with
  // nothing to show.
  if (data_) return Body::Snapshot;
  return failed() ? Body::FirstFailed : Body::Loading;
}

QString GodownSnapshotScreenState::asOnShown() const {
  return asOn_.value_or(contextText(data_, "as_on_date").value_or(QString()));
}

GodownHeading GodownSnapshotScreenState::heading() const {
  return {content_.companyName, content_.godownName, content_.syncNote};
}

GodownStockCard GodownSnapshotScreenState::stockCard() const {
  return {godownFocusShows(focus_, u("stock")),
          content_.asOnCaption,
          content_.stockCompact,
          content_.stockExact,
          content_.certifiedNote ? u("Not a certified complete location holding.") : QString(),
          content_.stockNote};
}

GodownItemsCard GodownSnapshotScreenState::itemsCard() const {
  return {godownFocusShows(focus_, u("items")), content_.itemsEmptyNote, content_.hasMore};
}

GodownMovementCard GodownSnapshotScreenState::movementCard() const {
  int selected = -1;
  for (std::size_t i = 0; i < content_.directory.size(); ++i)
    if (content_.selectedItem && content_.directory[i].guid == *content_.selectedItem) selected = int(i);
  return {godownFocusShows(focus_, u("movement")),
          content_.mode == u"item",
          !content_.directory.empty(),
          selected,
          content_.currentItemGuid,
          content_.periodKnown,
          content_.periodButton,
          content_.subjectNote,
          content_.dateCaption,
          content_.movementNote};
}

QColor GodownSnapshotScreenState::accent() { return QColor::fromRgba(OnbTheme::light().accent); }

void GodownSnapshotScreenState::openItem(const QString& itemGuid) {
  if (itemGuid.isEmpty()) return;
  QVariantMap p{{u("companyGuid"), companyGuid_}, {u("itemGuid"), itemGuid}};
  // The item opens on the day shown here and, when a route was given, over the same route.
  if (const QString day = asOnShown(); !day.isEmpty()) p.insert(u("asOnDate"), day);
  if (const CallRoutePtr& route = api_.route()) p.insert(u("api"), QVariant::fromValue(route));
  services_->open(ScreenIds::stockSnapshot, p);
}
