/*
 * Turns the page's choices into requests and keeps one snapshot up to date from the replies.
 * Changes gather in selection_, request() joins them with the company, item and date, and read()
 * asks for either one section or the whole. Coroutines hold a weak handle to self_ plus the token
 * or wait generation they began with, and check both after an await before touching the object. So
 * a bump of token_ cancels a read, and one of waitGeneration_ a waiting search.
 */
#include "final/stock_snapshot/stock_snapshot_reads.h"

#include "core/async.h"
#include "core/clock.h"
#include "core/reply_check.h"
#include "core/service_code_error.h"

#include <chrono>
#include <utility>
#include <nlohmann/json.hpp>

namespace {

const QString kLog = QStringLiteral("[STOCK SNAPSHOT] ");

bool allIn(const Json& change, std::initializer_list<const char*> keys) {
  for (const auto& [key, value] : change.items()) {
    bool found = false;
    for (const char* k : keys) found = found || key == k;
    if (!found) return false;
  }
  return true;
}

std::optional<QString> contextText(const std::optional<Json>& data, const char* key) {
  if (!data) return std::nullopt;
  const Json* context = json::find(*data, "context");
  const Json* v = context && context->is_object() ? json::find(*context, key) : nullptr;
  if (!v || !v->is_string()) return std::nullopt;
  return json::text(*v);
}

}  // namespace

StockSnapshotReads::StockSnapshotReads(std::function<void()> changed, std::function<void(QString, QString, QString)> openVoucher)
    : changed_(std::move(changed)), openVoucher_(std::move(openVoucher)), self_(std::make_shared<StockSnapshotReads*>(this)) {}

StockSnapshotReads::~StockSnapshotReads() {
  *self_ = nullptr;
  ++waitGeneration_;
}

// A change counts as one section only if all its keys belong to that section: one with both
// "month" and "periodKind" fits no list and gives none, so everything is read.
std::optional<QString> StockSnapshotReads::sectionFor(const Json& change) {
  if (!change.is_object() || change.empty()) return std::nullopt;
  if (allIn(change, {"godownGuid", "godownPageSize", "batchSearch", "batchOffset", "batchPageSize"})) return QStringLiteral("locations");
  if (allIn(change, {"periodKind", "periodAnchor", "periodFromDate", "periodToDate"})) return QStringLiteral("rates");
  if (allIn(change, {"month"})) return QStringLiteral("month");
  return std::nullopt;
}

// The comparison is with the page's own date, not asOn_, so setting the same page again keeps a
// date taken by chooseAsOn().
void StockSnapshotReads::setPage(Page page) {
  const bool changed = !started_ || page.companyGuid != page_.companyGuid || page.itemGuid != page_.itemGuid ||
                       page.asOnDate != page_.asOnDate || !(page.api == page_.api);
  const bool first = !started_;
  page_.focus = page.focus;
  if (!changed) {
    if (changed_) changed_();
    return;
  }
  started_ = true;
  open_ = true;
  page_ = std::move(page);
  if (!first) {
    selection_ = Json::object();
    data_.reset();
    ++waitGeneration_;
    pendingSection_.reset();
  }
  asOn_ = page_.asOnDate;
  launchAndLog(read(Json::object()), kLog);
}

void StockSnapshotReads::close() {
  open_ = false;
  searchWaiting_ = false;
  ++token_;
  ++waitGeneration_;
}

Json StockSnapshotReads::request(const std::optional<Json>& previous) const {
  Json r{{"companyGuid", json::toStd(page_.companyGuid)}, {"itemGuid", json::toStd(page_.itemGuid)}};
  // The chosen date comes first, then the shown snapshot's day, so that a section is asked for the
  // same day as the data it joins, and last the page's.
  if (asOn_)
    r["asOnDate"] = json::toStd(*asOn_);
  else if (const std::optional<QString> day = contextText(previous, "as_on_date"))
    r["asOnDate"] = json::toStd(*day);
  else if (page_.asOnDate)
    r["asOnDate"] = json::toStd(*page_.asOnDate);
  for (const auto& [key, value] : selection_.items()) r[key] = value;
  return r;
}

void StockSnapshotReads::setFrame(bool busy, bool failed) {
  busy_ = busy;
  failed_ = failed;
  if (changed_) changed_();
}

bool StockSnapshotReads::stillWanted(const std::weak_ptr<StockSnapshotReads*>& alive, quint64 token) {
  const auto p = alive.lock();
  return p && *p && (*p)->current(token);
}

QCoro::Task<void> StockSnapshotReads::read(Json change, bool wholeRead) {
  std::optional<QString> section = sectionFor(change);
  // A section is enough only on top of a good snapshot. With rates in flight, a month change drops
  // that reply by its token, so a month-only read would leave the rates stale; the whole is read
  // instead.
  if (wholeRead || !data_ || failed_ || (busy_ && pendingSection_ != section)) section.reset();
  for (const auto& [key, value] : change.items()) selection_[key] = value;
  // A null value clears its choice: a null "month" still picks the month section above, then the
  // request goes out without a month.
  for (auto it = selection_.begin(); it != selection_.end();) it = it->is_null() ? selection_.erase(it) : std::next(it);
  const quint64 token = ++token_;
  const std::optional<Json> previous = data_;
  const Json base = request(previous);
  Json whole = base;
  if (wantsProduction()) whole["withProduction"] = true;
  pendingSection_ = section;
  setFrame(true, false);
  // Copies in the coroutine's frame: the object may be gone, or page_.api replaced, while the read
  // is suspended.
  const std::weak_ptr<StockSnapshotReads*> alive = self_;
  const StockSnapshotApi api = page_.api;
  try {
    Json result;
    if (section) {
      Json asked = base;
      asked["section"] = json::toStd(*section);
      Json reply = co_await api.read(std::move(asked));
      if (!stillWanted(alive, token)) co_return;
      // Reply keys overwrite those of the earlier snapshot only if both come from the same cut;
      // otherwise the section reply is thrown away and the whole is read, so two cuts never mix.
      if (previous && sameStockSnapshotCut(*previous, reply)) {
        result = *previous;
        for (auto& [key, value] : reply.items()) result[key] = std::move(value);
        result.erase("section");
      } else {
        pendingSection_.reset();
        result = co_await api.read(whole);
        if (!stillWanted(alive, token)) co_return;
      }
    } else {
      result = co_await api.read(whole);
      if (!stillWanted(alive, token)) co_return;
    }
    data_ = std::move(result);
    pendingSection_.reset();
    failureText_.clear();
    setFrame(false, false);
  } catch (const std::exception& e) {
    // A superseded read that fails must not mark the newer one failed. Below, data_ is left alone,
    // so the earlier snapshot stays readable.
    if (!stillWanted(alive, token)) co_return;
    pendingSection_.reset();
    // A date the books cannot answer: "Retry" alone would ask it again, so the server's sentence says why.
    failureText_.clear();
    if (const auto* coded = dynamic_cast<const ServiceCodeError*>(&e);
        coded && (coded->code() == u"STOCK_DATE_OUTSIDE_BOOKS" || coded->code() == u"STOCK_DATE_COVERAGE_UNAVAILABLE"))
      failureText_ = coded->userMessage();
    setFrame(false, true);
  }
}

void StockSnapshotReads::select(Json change) {
  ++waitGeneration_;
  // A change made while a search waits reads the whole snapshot: it carries the typed text, so the batches
  // shown always answer the box.
  const bool searchWasWaiting = std::exchange(searchWaiting_, false);
  if (json::find(change, "batchSearch")) {
    searchWaiting_ = true;
    // Stored at once, not after the wait, so any other change made meanwhile sends the typed text
    // too.
    for (const auto& [key, value] : change.items()) selection_[key] = value;
    ++token_;  // a read in flight is dropped when it returns
    startSearchWait(std::move(change));
    return;
  }
  launchAndLog(read(std::move(change), searchWasWaiting), kLog);
}

void StockSnapshotReads::startSearchWait(Json change) {
  const quint64 generation = waitGeneration_;
  const std::weak_ptr<StockSnapshotReads*> alive = self_;
  // Values are passed as parameters because a lambda's captures die with the lambda, here before
  // the sleep ends. Keys at 0, 100 and 200 ms wake at 300, 400 and 500 ms, and only the last still
  // finds its generation.
  launchAndLog(
      [](std::weak_ptr<StockSnapshotReads*> alive, quint64 generation, Json change) -> QCoro::Task<void> {
        co_await Clock::instance().sleep(std::chrono::milliseconds(300));
        const auto p = alive.lock();
        if (!p || !*p || (*p)->waitGeneration_ != generation || !(*p)->open_) co_return;
        (*p)->searchWaiting_ = false;
        co_await (*p)->read(std::move(change));
      }(alive, generation, std::move(change)),
      kLog);
}

void StockSnapshotReads::voucher(const QString& voucherGuid) const {
  if (voucherGuid.isEmpty() || !openVoucher_) return;
  openVoucher_(page_.companyGuid, contextText(data_, "company_name").value_or(QString()), voucherGuid);
}

void StockSnapshotReads::chooseAsOn(const QString& ymd) {
  if (ymd.isEmpty() || ymd == asOnShown()) return;
  ++waitGeneration_;
  searchWaiting_ = false;
  asOn_ = ymd;
  launchAndLog(read(Json::object()), kLog);
}

QString StockSnapshotReads::asOnShown() const {
  return asOn_.value_or(contextText(data_, "as_on_date").value_or(QString()));
}
