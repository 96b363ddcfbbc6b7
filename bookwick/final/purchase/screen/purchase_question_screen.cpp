/*
 * Drives a page that answers one purchase question and lets the reader go deeper into it. open()
 * compares the inputs with the last ones, then reset() copies them into working fields and read()
 * fetches; the reply is held in answer_, from which emitAnswer() rebuilds the views and models.
 * Going deeper either pushes another page or saves a frame and changes drill_ in place, which
 * back() undoes. Voucher opening and export are coroutines that note the request number first and
 * compare it after their waits, so a result for a former selection does not reach the page.
 */
#include "final/purchase/screen/purchase_question_screen.h"

#include "core/clock.h"
#include "core/errors.h"
#include "core/log.h"
#include "final/purchase/purchase_answer_texts.h"
#include "final/purchase/purchase_evidence.h"
#include "final/purchase/purchase_export.h"
#include "final/purchase/purchase_json.h"
#include "final/purchase/screen/purchase_answer_views.h"
#include "final/purchase/screen/purchase_views.h"
#include "final/question_bank/question_bank_screen_ids.h"
#include "kits/base/navigator.h"
#include "kits/final_shared/final_compare_views.h"
#include "kits/final_shared/final_date_control.h"
#include "kits/qb/final_question_api.h"
#include "kits/qb/question_call_route.h"
#include "kits/qb/qb_widgets.h"
#include "kits/qb/qb_sheets.h"
#include "kits/report/onb_chart.h"
#include "kits/report/onb_fmt.h"
#include "kits/report/views/onb_chart_state.h"

#include <nlohmann/json.hpp>

#include <QFuture>
#include <QtConcurrent>
#include <qcoro/qcorofuture.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using purchase_json::at;
using purchase_json::isText;
using purchase_json::str;
using purchase_json::plainText;

namespace {

const QString kLog = u"[PURCHASE] "_s;

// An absent key and an empty text become the same nullopt, so open() does not take one for a
// change from the other.
std::optional<QString> optionalText(const QVariantMap& p, const QString& key) {
  const QString v = p.value(key).toString();
  return v.isEmpty() ? std::nullopt : std::optional<QString>(v);
}

FinalDateSelection customRange(const QString& from, const QString& to) {
  FinalDateSelection s;
  s.fromYmd = from;
  s.toYmd = to;
  return s;
}

std::vector<PurchaseRowItem> rowItems(const QVariantList& views) {
  std::vector<PurchaseRowItem> out;
  out.reserve(size_t(views.size()));
  for (const QVariant& v : views) {
    QVariantMap m = v.toMap();
    // Two rows may share a rowKey, so the index is added: "b1" at index 4 becomes "b1#4". The key
    // must stay before the move of m; a braced list is evaluated from left to right, so it is read
    // while the map is still full.
    out.push_back({m.value(u"rowKey"_s).toString() + u"#"_s + QString::number(m.value(u"index"_s).toInt()), std::move(m)});
  }
  return out;
}

// A list of maps as a keyed model whose one role, "row", is the map (QML reads it as modelData).
KeyedListModel<PurchaseRowItem>* mapModel(QObject* parent) {
  return new KeyedListModel<PurchaseRowItem>({{"row", &PurchaseRowItem::view}}, [](const PurchaseRowItem& r) { return r.key; }, parent);
}
std::vector<PurchaseRowItem> mapRows(const QVariantList& maps) {
  std::vector<PurchaseRowItem> out;
  out.reserve(size_t(maps.size()));
  // Keyed by position alone, so an entry that moves in the list takes on another key.
  for (qsizetype i = 0; i < maps.size(); ++i) out.push_back({QString::number(i), maps[i].toMap()});
  return out;
}

// Blocks keyed by their own key where they have one, else by place.
std::vector<PurchaseRowItem> blockRows(const QVariantList& maps) {
  std::vector<PurchaseRowItem> out;
  out.reserve(size_t(maps.size()));
  for (qsizetype i = 0; i < maps.size(); ++i) {
    QVariantMap m = maps[i].toMap();
    const QString key = m.value(u"key"_s).toString();
    // The third block without a key of its own becomes "block-2".
    out.push_back({key.isEmpty() ? u"block-"_s + QString::number(i) : key, std::move(m)});
  }
  return out;
}

}  // namespace

CallRoutePtr purchaseCallRoute(const QVariant& call) { return routeOfCall(call); }

QCoro::Task<void> PurchaseQuestionServices::voucher(QPointer<QObject> c, UniversalVoucherRequest r,
                                                    VoucherDrilldownOptions o) {
  return openVoucherThroughDoor(std::move(c), std::move(r), std::move(o));
}

QCoro::Task<void> PurchaseQuestionServices::showExport(DialogHost* host, QString csv, QString title) {
  return showQbExport(host, csv, title);
}

QCoro::Task<QVariant> PurchaseQuestionServices::push(QString id, QVariantMap p) {
  return Navigator::instance().push(std::move(id), std::move(p));
}

PurchaseQuestionScreenState::PurchaseQuestionScreenState(QObject* parent)
    : ScreenState(parent),
      rows_(new KeyedListModel<PurchaseRowItem>({{"rowKey", &PurchaseRowItem::key}, {"view", &PurchaseRowItem::view}},
                                                [](const PurchaseRowItem& r) { return r.key; }, this)),
      cards_(mapModel(this)),
      sections_(mapModel(this)),
      controls_(mapModel(this)),
      components_(mapModel(this)),
      choiceRows_(mapModel(this)),
      answerHead_(mapModel(this)),
      answerBody_(mapModel(this)) {
  setLogPrefix(kLog);
  // Paging, voucher opening and their notes change the bodies too.
  connect(this, &PurchaseQuestionScreenState::flowChanged, this, &PurchaseQuestionScreenState::refreshBlocks);
}

PurchaseQuestionScreenState::~PurchaseQuestionScreenState() {
  cancelSearch();
}

// Safe to repeat with the same properties: the page is marked shown and the company name
// refreshed, but the working state, the levels and the answer stay as they are.
void PurchaseQuestionScreenState::open(const QVariantMap& p) {
  setShown(true);
  const QDate today = Clock::instance().indiaToday();
  QString from = p.value(u"fromYmd"_s).toString(), to = p.value(u"toYmd"_s).toString();
  // A page opened without its period (a walk through every screen) answers for the financial year to today.
  if (to.isEmpty()) to = today.toString(u"yyyyMMdd"_s);
  // On 10 March 2025 this gives 20240401, on 10 April 2025 it gives 20250401.
  if (from.isEmpty()) from = QDate(today.month() >= 4 ? today.year() : today.year() - 1, 4, 1).toString(u"yyyyMMdd"_s);
  QString listing = p.value(u"listingId"_s).toString();
  if (listing.isEmpty()) listing = u"purchase.overview"_s;
  std::shared_ptr<const Json> drill;
  // Text that does not parse, or parses to something other than an object, leaves drill null, and
  // the page then answers its question without a drill.
  if (const QString d = p.value(u"drillJson"_s).toString(); !d.isEmpty()) {
    try {
      Json parsed = json::parse(d.toUtf8());
      if (parsed.is_object()) drill = std::make_shared<const Json>(std::move(parsed));
    } catch (const std::exception&) {
    }
  }
  const CallRoutePtr route = routeOfCall(p.value(u"call"_s));
  const bool sameApi = api_ && api_->rpc() == route;
  const auto supplier = optionalText(p, u"supplierGuid"_s), ledger = optionalText(p, u"ledgerGuid"_s),
             item = optionalText(p, u"itemGuid"_s), unit = optionalText(p, u"unit"_s),
             cFrom = optionalText(p, u"compareFromYmd"_s), cTo = optionalText(p, u"compareToYmd"_s),
             label = optionalText(p, u"drillLabel"_s);
  // The default of 3 applies only when the key is absent; a value that is present is taken as it
  // is.
  const qint64 topN = p.contains(u"topN"_s) ? p.value(u"topN"_s).toLongLong() : 3;
  // The comparison is with the in... fields, which hold the inputs, so changes the reader made on
  // the page do not count. Drills are compared by content, since each call parses a new object.
  const bool same = opened_ && sameApi && companyGuid_ == p.value(u"companyGuid"_s).toString() && listingId_ == listing &&
                    fromYmd_ == from && toYmd_ == to && inSupplier_ == supplier && inLedger_ == ledger && inItem_ == item &&
                    inUnit_ == unit && inTopN_ == topN && inCompareFrom_ == cFrom && inCompareTo_ == cTo &&
                    inDrillLabel_ == label && purchaseSame(inDrill_ ? *inDrill_ : Json(), drill ? *drill : Json());
  companyName_ = p.value(u"companyName"_s).toString();
  if (same) return;
  call_ = p.value(u"call"_s);
  // A new route needs a new api and a new date service, and period controls attached earlier are
  // handed that service too. Without a route there is no date service.
  if (!sameApi) {
    api_ = std::make_shared<const PurchaseQuestionApi>(route);
    dates_ = route ? std::make_shared<FinalDateApi>(route) : nullptr;
    for (const QPointer<QObject>& control : controls_periods_)
      if (control) attachPeriodControl(control);
  }
  opened_ = true;
  listingId_ = listing;
  wording_ = p.value(u"wording"_s).toString();
  companyGuid_ = p.value(u"companyGuid"_s).toString();
  fromYmd_ = from;
  toYmd_ = to;
  inSupplier_ = supplier;
  inLedger_ = ledger;
  inItem_ = item;
  inUnit_ = unit;
  inCompareFrom_ = cFrom;
  inCompareTo_ = cTo;
  inDrillLabel_ = label;
  inDrill_ = drill;
  inTopN_ = topN;
  // initialSearch wins whenever it is present, even when empty; search is read only in its
  // absence.
  inputSearch_ = p.contains(u"initialSearch"_s) ? p.value(u"initialSearch"_s).toString() : p.value(u"search"_s).toString();
  cancelSearch();
  // reset() must run after the inputs are stored and before read(), which samples the working
  // fields it fills.
  reset();
  read();
}

// Puts the working fields back to the inputs last given to open(). The inputs themselves are not
// changed here.
void PurchaseQuestionScreenState::reset() {
  period_ = customRange(fromYmd_, toYmd_);
  // A comparison needs both of its ends; with only one given there is none.
  comparison_ = inCompareFrom_ && inCompareTo_ ? std::optional(customRange(*inCompareFrom_, *inCompareTo_)) : std::nullopt;
  topN_ = inTopN_;
  supplierGuid_ = inSupplier_;
  ledgerGuid_ = inLedger_;
  itemGuid_ = inItem_;
  unit_ = inUnit_;
  drill_ = inDrill_;
  drillLabel_ = inDrillLabel_;
  // classes() looks at drill_, which is why drill_ is assigned further up. For other questions
  // topQuestion_ stays empty and scope() falls back to listingId_.
  topQuestion_ = classes().concentration ? std::optional(listingId_) : std::nullopt;
  choices_ = {};
  answered_ = false;
  // Saved levels belong to the former inputs, so back() must not find them.
  frames_.clear();
  search_ = inputSearch_;
  selectedMonth_.reset();
  breakupExpanded_ = false;
  Q_EMIT searchTextChanged();
}

void PurchaseQuestionScreenState::close() {
  cancelSearch();
  setShown(false);
}

// Worked out on each call from the listing, the drill and the answer, so the result can change
// when a reply arrives or is dropped. Keep a copy where several steps must agree.
purchase_rules::Classes PurchaseQuestionScreenState::classes() const {
  return purchase_rules::classify(listingId_, drill_.get(), answer_.get());
}

// Returns a snapshot by value. Voucher opening, export and saved frames hold on to theirs while
// the page's fields move on.
PurchaseQuestionScope PurchaseQuestionScreenState::scope() const {
  PurchaseQuestionScope s;
  s.questionId = topQuestion_.value_or(listingId_);
  s.companyGuid = companyGuid_;
  s.fromDate = period_.fromYmd;
  s.toDate = period_.toYmd;
  s.supplierGuid = supplierGuid_;
  s.ledgerGuid = ledgerGuid_;
  s.itemGuid = itemGuid_;
  s.unit = unit_;
  if (comparison_) {
    s.compareFromDate = comparison_->fromYmd;
    s.compareToDate = comparison_->toYmd;
  }
  s.drill = drill_;
  s.search = search_;
  // Other questions send no topN, so a leftover choice cannot alter their request.
  if (classes().concentration) s.topN = topN_;
  return s;
}

qint64 PurchaseQuestionScreenState::pageSize() const { return purchase_rules::pageSize(listingId_, drill_.get()); }

bool PurchaseQuestionScreenState::available() const { return !reading() && !failed() && purchaseAvailable(answer_.get()); }

void PurchaseQuestionScreenState::notifyAll() {
  Q_EMIT levelChanged();
  Q_EMIT flowChanged();
  emitAnswer();
}

// The kept views are dropped first, so that what is rebuilt below comes from the present answer.
// The models are filled before the signals go out, so listeners find them up to date.
void PurchaseQuestionScreenState::emitAnswer() {
  heroView_.reset();
  summaryView_.reset();
  breakupView_.reset();
  trendMap_.reset();
  listView_.reset();
  footerView_.reset();
  refreshBlocks();
  cards_->setRows(mapRows(evidenceCards()));
  sections_->setRows(mapRows(sections()));
  controls_->setRows(mapRows(controls()));
  components_->setRows(mapRows(infoComponents()));
  Q_EMIT answerChanged();
  Q_EMIT listChanged();
  Q_EMIT choicesChanged();
  Q_EMIT infoChanged();
}

// Runs on every flowChanged through the connection made in the constructor, so emitting
// flowChanged from here would loop.
void PurchaseQuestionScreenState::refreshBlocks() {
  answerHead_->setRows(blockRows(answerHead()));
  answerBody_->setRows(blockRows(answerBody()));
}

void PurchaseQuestionScreenState::emitChoice() {
  choiceRows_->setRows(mapRows(choiceEntries()));
  Q_EMIT choiceChanged();
}

// Besides the answer, the rows depend on openingVoucher_, so voucher() calls this whenever it sets
// or clears that flag.
void PurchaseQuestionScreenState::rebuildRows() {
  if (!answer_ || !showList()) {
    rows_->setRows({});
    return;
  }
  rows_->setRows(rowItems(purchase_views::evidenceRows(*answer_, !openingVoucher_, inDrill(), itemLanding())));
}

// Serves both a fresh reply and an answer restored by back(), so the remembered choices follow
// either one.
void PurchaseQuestionScreenState::accept(std::shared_ptr<const Json> answer) {
  answer_ = std::move(answer);
  if (answer_) purchase_rules::rememberChoices(choices_, *answer_, selector());
}

// Reading.

void PurchaseQuestionScreenState::read() {
  if (!opened_) return;
  launchAndLog(readTask(), kLog);
}

QCoro::Task<void> PurchaseQuestionScreenState::readTask() {
  cancelSearch();
  answer_.reset();
  // A running export or voucher task finds its request number stale and ends without clearing its
  // flag. The flags are cleared here instead; otherwise the new answer would refuse both actions.
  exporting_ = openingVoucher_ = false;
  pagingError_.reset();
  exportError_.reset();
  voucherError_.reset();
  co_await reload();
}

QCoro::Task<Json> PurchaseQuestionScreenState::fetch() {
  // A copy of the pointer, since open() may replace api_ while this read is waiting.
  const std::shared_ptr<const PurchaseQuestionApi> api = api_;
  try {
    auto job = api->load(scope(), false, pageSize(), 0);
    co_return co_await std::move(job);
  } catch (const std::exception& e) {
    vlog::print(kLog + u"read failed: "_s + ::errorText(e));
    // Logged here, then passed on so that the caller still learns of the failure.
    throw;
  }
}

bool PurchaseQuestionScreenState::acceptOwnedReply(Json& reply) {
  answered_ = true;
  accept(std::make_shared<Json>(std::move(reply)));
  // A chosen month belongs to the trend it was picked from, recognised by its address and not by
  // its content.
  if (selectedTrend_ != &at(*answer_, "trend")) selectedMonth_.reset();
  return true;
}

void PurchaseQuestionScreenState::more() {
  // Only a JSON true counts; a number, a text or an absent has_more offers no further page.
  if (more_->loading() || !answer_ || at(*answer_, "has_more") != true) return;
  launchAndLog(readSection(more_), kLog);
}

QCoro::Task<Json> PurchaseQuestionScreenState::fetchSection(ScreenSection*) {
  const Json next = at(*answer_, "next_offset");
  const std::shared_ptr<const PurchaseQuestionApi> api = api_;
  try {
    // Thrown inside the try, so an unusable offset is logged and fails like any page that could
    // not load.
    if (!next.is_number_integer()) throw FormatError(u"Purchase paging is incomplete."_s);
    auto job = api->load(scope(), false, pageSize(), next.get<qint64>());
    co_return co_await std::move(job);
  } catch (const std::exception& e) {
    vlog::print(kLog + u"next page failed: "_s + ::errorText(e));
    throw;
  }
}

// The page is checked against the answer shown, which stays in place while the page reads (a fresh read
// drops the page).
bool PurchaseQuestionScreenState::acceptSectionReply(ScreenSection*, Json& page) {
  // The check comes before the answer is moved or merged, so it sees both sides whole.
  purchase_rules::checkPage(*answer_, page, classes().tds);
  // Must be counted before the merge. With 20 rows shown, from is 20 and only the rows from
  // position 20 on are appended, leaving the earlier ones in the model.
  const qsizetype from = qsizetype(at(*answer_, "rows").size());
  // Answers are made mutable and held as const: while only the state holds the shown one (no level kept
  // for back), its rows move into the merged answer rather than being copied.
  Json base = answer_.use_count() <= 1 ? std::move(const_cast<Json&>(*answer_)) : *answer_;
  answer_ = std::make_shared<Json>(purchase_rules::mergePage(std::move(base), std::move(page)));
  if (showList()) rows_->appendRows(rowItems(purchase_views::evidenceRows(*answer_, !openingVoucher_, inDrill(), itemLanding(), from)));
  return true;
}

// Called at the start of a page load as well as at its end. The error goes away when a retry
// starts, and the answer's views are rebuilt only once loading is over.
void PurchaseQuestionScreenState::sectionSettled(ScreenSection* section) {
  if (section->loading()) pagingError_.reset();
  if (section->failed()) pagingError_ = u"More bills could not load. Retry or refresh this answer."_s;
  Q_EMIT flowChanged();
  if (!section->loading()) emitAnswer();
}

// Opening.

Json PurchaseQuestionScreenState::rowAt(const char* list, int index) const {
  if (!answer_) return Json::object();
  const Json& rows = at(*answer_, list);
  if (!rows.is_array() || index < 0 || size_t(index) >= rows.size()) return Json::object();
  return rows[size_t(index)];
}

void PurchaseQuestionScreenState::openRow(int index) { openMap(rowAt("rows", index)); }
void PurchaseQuestionScreenState::openBreakup(int index) { openMap(rowAt("rows", index)); }
void PurchaseQuestionScreenState::openMetric(int index) {
  const Json m = rowAt("metrics", index);
  // openMap() would also accept a bill, so the test here limits metrics to those with a drill.
  if (at(m, "drill").is_object()) openMap(m);
}
void PurchaseQuestionScreenState::openHero() {
  if (answer_ && at(at(*answer_, "hero"), "drill").is_object()) openMap(at(*answer_, "hero"));
}
void PurchaseQuestionScreenState::openSectionRow(int section, int index) {
  if (!answer_) return;
  // Both indexes count within the results of purchaseMaps(), not within the raw arrays.
  const Json sections = purchaseMaps(at(*answer_, "sections"));
  if (section < 0 || size_t(section) >= sections.size()) return;
  const Json rows = purchaseMaps(at(sections[size_t(section)], "rows"));
  if (index >= 0 && size_t(index) < rows.size()) openMap(rows[size_t(index)]);
}
void PurchaseQuestionScreenState::openComparison(int index, bool comparison) {
  const Json row = rowAt("rows", index);
  const Json& d = at(at(row, "drills"), comparison ? "comparison" : "current");
  if (!d.is_object()) return;
  Json copy = row;
  copy["label"] = json::toStd(plainText(at(row, "label")) + (comparison ? u" · Compare with"_s : u" · Main period"_s));
  copy["drill"] = d;
  // openMap() looks at voucher_guid before the drill, so a bill id left in the copy could open the
  // bill in place of the chosen period's figures.
  copy.erase("voucher_guid");
  openMap(copy);
}
void PurchaseQuestionScreenState::openEvidence(int card, int line) {
  if (!answer_) return;
  const std::vector<PurchaseEvidenceCard> cards = PurchaseAccountingEvidence::cards(*answer_);
  if (card < 0 || size_t(card) >= cards.size()) return;
  const auto& lines = cards[size_t(card)].lines;
  // A line can be present and still not open; only those marked as opening are followed.
  if (line < 0 || size_t(line) >= lines.size() || !lines[size_t(line)].opens) return;
  openMap(lines[size_t(line)].figure);
}
void PurchaseQuestionScreenState::openComponent(const QString& from, int index) {
  const Json c = rowAt(from == u"metrics" ? "metrics" : "voucher_components", index);
  if (at(c, "drill").is_object()) openMap(c);
}

// Carries the selection as it stands now, including a period changed on this page. The search
// starts empty and topN at 3 on the new page. The keys must match those open() reads.
QVariantMap PurchaseQuestionScreenState::pageProperties(const Json& drill, const QString& label) const {
  QVariantMap p{{u"listingId"_s, listingId_}, {u"wording"_s, wording_}, {u"companyGuid"_s, companyGuid_},
                {u"companyName"_s, companyName_}, {u"fromYmd"_s, period_.fromYmd}, {u"toYmd"_s, period_.toYmd},
                {u"drillJson"_s, QString::fromUtf8(json::dump(drill))}, {u"drillLabel"_s, label},
                {u"initialSearch"_s, QString()}, {u"topN"_s, 3}, {u"call"_s, call_}};
  // An unset filter is left out altogether, which open() reads back as no filter.
  const std::pair<const char*, const std::optional<QString>*> filters[] = {
      {"supplierGuid", &supplierGuid_}, {"ledgerGuid", &ledgerGuid_}, {"itemGuid", &itemGuid_}, {"unit", &unit_}};
  for (const auto& [key, value] : filters)
    if (*value) p.insert(QString::fromLatin1(key), **value);
  if (comparison_) {
    p.insert(u"compareFromYmd"_s, comparison_->fromYmd);
    p.insert(u"compareToYmd"_s, comparison_->toYmd);
  }
  return p;
}

// Where most taps end. A bill id comes first, except in a recent listing whose class is not
// recentVoucher; then a drill is needed. The overview and supplier listings push a new page, while
// others go one level deeper on this page.
void PurchaseQuestionScreenState::openMap(const Json& row) {
  const purchase_rules::Classes c = classes();
  if (at(row, "voucher_guid").is_string() && (!c.recent || c.recentVoucher)) {
    launchAndLog(voucher(row), kLog);
    return;
  }
  const Json& drill = at(row, "drill");
  if (!drill.is_object()) return;
  if (listingId_ == u"purchase.overview" || listingId_ == u"purchase.suppliers") {
    launchAndLog(
        [](PurchaseQuestionServicesPtr s, QVariantMap p) -> QCoro::Task<void> {
          co_await s->push(ScreenIds::purchaseQuestion, std::move(p));
        }(services_, pageProperties(drill, plainText(at(row, "label")))),
        kLog);
    return;
  }
  // The frame must be saved before drill_, the label and the search change, because it records the
  // level being left, answer included.
  frames_.push_back({drillLabel_, drill_, answer_, scope(), search_, offset_});
  drill_ = std::make_shared<const Json>(drill);
  drillLabel_ = purchase_rules::levelLabel(plainText(at(row, "label")));
  search_.clear();
  Q_EMIT searchTextChanged();
  Q_EMIT scrollRequested(0);
  read();
}

// Returns false when no level is left to undo, so the caller can tell that the page itself is
// next.
bool PurchaseQuestionScreenState::back() {
  if (frames_.empty()) return false;
  PurchaseFrame f = std::move(frames_.back());
  frames_.pop_back();
  cancelSearch();
  // This is the present selection with only the drill and search put back. If the period was
  // changed from April to May on the deeper level, it differs from the saved scope and the kept
  // answer is not reused.
  PurchaseQuestionScope restored = scope();
  restored.drill = f.drill;
  restored.search = f.search;
  const bool unchanged = purchase_rules::sameSelection(restored.selection(), f.scope.selection());
  drill_ = f.drill;
  drillLabel_ = f.drillLabel;
  search_ = f.search;
  Q_EMIT searchTextChanged();
  answer_.reset();
  exporting_ = openingVoucher_ = false;
  pagingError_.reset();
  exportError_.reset();
  voucherError_.reset();
  // The level's answer, kept: shown again without a read; else read afresh.
  if (unchanged && f.answer) {
    accept(f.answer);
    settleWithoutRead(true);
    Q_EMIT scrollRequested(f.offset);
  } else {
    awaitRead();
    read();
  }
  return true;
}

// Search and periods.

void PurchaseQuestionScreenState::searchChanged(const QString& text) {
  // The same text is ignored only when no read is under way; otherwise it starts the wait again.
  if (text == search_ && !reading()) return;
  cancelSearch();
  search_ = text;
  Q_EMIT searchTextChanged();
  answer_.reset();
  exporting_ = false;
  voucherError_.reset();
  awaitRead();  // the running read's reply is dropped
  launchAndLog(searchWait(searchWait_), kLog);
}

QCoro::Task<void> PurchaseQuestionScreenState::searchWait(quint64 wait) {
  QPointer<PurchaseQuestionScreenState> self(this);
  co_await Clock::instance().sleep(280ms);
  // After the sleep the page may be destroyed, hidden or waiting for a later text; in each case
  // this wait ends without a read.
  if (!self || !self->isShown() || self->searchWait_ != wait) co_return;
  self->read();
}

void PurchaseQuestionScreenState::dateChanged(const QVariantMap& selection, bool comparison) {
  const FinalDateSelection next = finalSelectionFromMap(selection);
  // Null when no comparison has been set yet, so the first one counts as a change whatever its
  // dates.
  const FinalDateSelection* replaced = comparison ? (comparison_ ? &*comparison_ : nullptr) : &period_;
  if (replaced && replaced->fromYmd == next.fromYmd && replaced->toYmd == next.toYmd) return;
  if (comparison) comparison_ = next;
  else period_ = next;
  const purchase_rules::Classes c = classes();
  const purchase_rules::PeriodOutcome out = purchase_rules::afterPeriodChange(c.tds, drill_, comparison);
  if (c.tds) drillLabel_.reset();
  // Outside the tds class the label goes only if the drill was replaced, since it names that
  // drill.
  if (out.drill != drill_ && !c.tds) drillLabel_.reset();
  drill_ = out.drill;
  // Once the levels are cleared, back() has nothing to return to.
  if (out.clearLevels) frames_.clear();
  read();
}

// Voucher and month.

QCoro::Task<void> PurchaseQuestionScreenState::voucher(Json row) {
  if (openingVoucher_ || !at(row, "voucher_guid").is_string()) co_return;
  const quint64 number = currentRequest();
  const PurchaseQuestionScope s = scope();
  UniversalVoucherRequest request{companyGuid_, companyName_, str(at(row, "voucher_guid"))};
  // Set before the first wait, so a second tap is turned away while the proof is running, and
  // before rebuildRows(), which passes it on to the rows.
  openingVoucher_ = true;
  voucherError_.reset();
  rebuildRows();
  Q_EMIT flowChanged();
  QPointer<PurchaseQuestionScreenState> self(this);
  const std::shared_ptr<const PurchaseQuestionApi> api = api_;
  try {
    auto proof = api->proveVoucher(s, request.voucherGuid);
    co_await std::move(proof);
    if (!self || !current(number)) co_return;
    VoucherDrilldownOptions options;
    options.load = voucherDetailsOf(api);
    options.snapshotRpc = api->rpc();
    // The page may move on after the proof, so the opener can ask again before it presents the
    // bill.
    options.canPresent = [self, number] { return self && self->current(number); };
    co_await services_->voucher(this, request, std::move(options));
  } catch (const std::exception& e) {
    if (self && self->current(number)) {
      vlog::print(kLog + u"voucher failed: "_s + ::errorText(e));
      voucherError_ = u"This purchase voucher could not open. Please retry."_s;
    }
  }
  // A stale task must leave the flag alone: readTask() has already reset it, and it may by now
  // belong to a later opening.
  if (!self || !current(number)) co_return;
  openingVoucher_ = false;
  rebuildRows();
  Q_EMIT flowChanged();
}

void PurchaseQuestionScreenState::openMonthRow(int row) {
  if (!answer_) return;
  // The months come from the answer's trend object, or from the answer itself when the question is
  // a trend or no such object exists.
  const Json rows = purchase_views::trendRows(at(*answer_, "trend").is_object() && !classes().trend ? at(*answer_, "trend") : *answer_);
  if (row < 0 || size_t(row) >= rows.size()) return;
  const Json& r = rows[size_t(row)];
  selectedMonth_ = plainText(at(r, "key"));
  selectedTrend_ = classes().trend ? answer_.get() : &at(*answer_, "trend");
  emitAnswer();
  if (classes().overviewSummary) {
    // rows is a local here; openMonth() takes its row by value, so its coroutine keeps a copy
    // after this function returns.
    launchAndLog(openMonth(r), kLog);
  } else if (at(r, "drill").is_object()) {
    openMap(r);
  }
}

void PurchaseQuestionScreenState::selectMonth(int row) {
  if (!answer_) return;
  const Json rows = purchase_views::trendRows(classes().trend ? *answer_ : at(*answer_, "trend"));
  // A position outside the months clears the choice. Unlike openMonthRow(), this only marks a
  // month and opens nothing.
  if (row < 0 || size_t(row) >= rows.size()) selectedMonth_.reset();
  else selectedMonth_ = plainText(at(rows[size_t(row)], "key"));
  selectedTrend_ = classes().trend ? answer_.get() : &at(*answer_, "trend");
  emitAnswer();
}

// The dashboard gets the month's own dates and not the page's period; a row without both dates
// opens nothing.
QCoro::Task<void> PurchaseQuestionScreenState::openMonth(Json row) {
  if (!at(row, "from_date").is_string() || !at(row, "to_date").is_string()) co_return;
  QVariantMap p{{u"companyGuid"_s, companyGuid_}, {u"companyName"_s, companyName_},
                {u"fromYmd"_s, str(at(row, "from_date"))}, {u"toYmd"_s, str(at(row, "to_date"))},
                {u"monthLabel"_s, plainText(at(row, "label"))}, {u"call"_s, call_}};
  if (supplierGuid_) p.insert(u"supplierGuid"_s, *supplierGuid_);
  if (ledgerGuid_) p.insert(u"ledgerGuid"_s, *ledgerGuid_);
  co_await services_->push(u"purchaseDashboard"_s, std::move(p));
}

void PurchaseQuestionScreenState::toggleBreakup() {
  breakupExpanded_ = !breakupExpanded_;
  emitAnswer();
}

// Export.

void PurchaseQuestionScreenState::exportAnswer() {
  if (exporting_ || !available()) return;
  launchAndLog(exportTask(), kLog);
}

QCoro::Task<void> PurchaseQuestionScreenState::exportTask() {
  // Answer, scope, label and title are fixed before the first wait, so the file matches what was
  // on screen when the export began.
  const std::shared_ptr<const Json> shown = answer_;
  const quint64 number = currentRequest();
  const PurchaseQuestionScope s = scope();
  const bool tds = s.questionId == u"purchase.tds_threshold";
  const PurchaseExportInput input{companyName_, s, drillLabel_.value_or(QString())};
  const QString title = drillLabel_.value_or(wording_);
  exporting_ = true;
  exportError_.reset();
  Q_EMIT flowChanged();
  QPointer<PurchaseQuestionScreenState> self(this);
  const std::shared_ptr<const PurchaseQuestionApi> api = api_;
  std::optional<QString> csv;
  try {
    auto job = api->load(s, true);
    Json full = co_await std::move(job);
    if (!self || !current(number)) co_return;
    // The check and the CSV run off the UI thread and land in one update.
    QFuture<QString> built = QtConcurrent::run([shown, input, tds, full = std::move(full)] {
      purchase_rules::checkExport(*shown, full, tds);
      return purchaseCsv(input, full);
    });
    // If the check or the CSV throws, csv stays empty and the code after the try reports the
    // failure.
    csv = co_await built;
  } catch (const std::exception& e) {
    if (self && self->current(number)) vlog::print(kLog + u"export failed: "_s + ::errorText(e));
  }
  // Tested again after the second wait, and reached after a failed load too, so a stale task
  // neither clears the newer flag nor shows its error.
  if (!self || !current(number)) co_return;
  exporting_ = false;
  if (!csv) {
    exportError_ = u"The complete purchase export could not load. Tap Export to retry."_s;
    Q_EMIT flowChanged();
    co_return;
  }
  lastCsv_ = *csv;
  Q_EMIT flowChanged();
  // Has its own try because the CSV is already built and kept in lastCsv_; only showing it can
  // fail here.
  try {
    co_await services_->showExport(dialogs(), *csv, title);
  } catch (const std::exception& e) {
    if (self && self->current(number)) {
      vlog::print(kLog + u"export sheet failed: "_s + ::errorText(e));
      exportError_ = u"The complete purchase export could not load. Tap Export to retry."_s;
      Q_EMIT flowChanged();
    }
  }
}

// Choices.

// Views.

void PurchaseQuestionScreenState::answerTap(const QString& action, int index) {
  if (!answer_ || !isShown()) return;
  if (action == u"row") return openRow(index);
  if (action == u"hero") return openHero();
  if (action == u"more") return more();
  if (action == u"heroBills") {
    Json hero = at(*answer_, "hero");
    if (!at(hero, "drill").is_object()) return;
    // hero is a copy, so the new label names the level that opens and the answer keeps its own.
    hero["label"] = "All supplier bills";
    return openMap(hero);
  }
  if (action == u"difference") {
    const Json& drill = at(at(at(*answer_, "item_bridge"), "drills"), "difference");
    // A row made of just a label and a drill, so openMap() can only take its drill branch.
    if (drill.is_object()) openMap(Json{{"label", "Difference from item amounts"}, {"drill", drill}});
    return;
  }
  if (action == u"noItem") {
    const Json r = rowAt("no_item_ledgers", index);
    if (!purchase_json::isText(at(r, "state"), "unavailable")) openMap(r);
    return;
  }
  if (action == u"voucher") {
    if (openingVoucher_) return;
    const Json& v = at(*answer_, "voucher");
    if (v.is_object()) launchAndLog(voucher(v), kLog);
    return;
  }
  if (action == u"selection") {
    const QVariantMap t = topControls();
    // The controls are worked out afresh at the tap, so a selection disabled since it was drawn
    // does not open.
    if (!t.value(u"selectionEnabled"_s).toBool()) return;
    choose(t.value(u"selectionKind"_s).toString());
    choiceTitle_ = t.value(u"selectionTitle"_s).toString();
    emitChoice();
  }
}

namespace {
// Keeps the page's period service alive as long as the control that asks through it.
class PurchaseDatesHold : public QObject {
 public:
  PurchaseDatesHold(std::shared_ptr<FinalDateApi> api, QObject* parent) : QObject(parent), api_(std::move(api)) {}

 private:
  std::shared_ptr<FinalDateApi> api_;
};
}  // namespace

// Takes either kind of period control and ignores other objects. open() calls it again for known
// controls when the route changes, to give them the new service.
void PurchaseQuestionScreenState::attachPeriodControl(QObject* control) {
  auto* single = qobject_cast<FinalDateControlState*>(control);
  auto* pair = qobject_cast<FinalComparisonDateControlState*>(control);
  if (!single && !pair) return;
  std::erase_if(controls_periods_, [](const QPointer<QObject>& c) { return !c; });
  if (std::find(controls_periods_.begin(), controls_periods_.end(), QPointer<QObject>(control)) == controls_periods_.end())
    controls_periods_.emplace_back(control);
  if (single) single->setApi(dates_.get());
  else pair->setApi(dates_.get());
  // The control is handed a bare pointer. The hold is its child and Qt deletes children with their
  // parent, so the service lasts as long as the control even if the page lets go of it first.
  if (dates_) new PurchaseDatesHold(dates_, control);
}
