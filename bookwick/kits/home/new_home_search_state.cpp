/*
 * Runs the home search from typed text to displayed categories. An edit drops the old results and
 * starts a short wait, after which load fetches an overview, validateSections checks it and the
 * rows are revealed; loadSection later appends pages to one category. Replies arrive
 * asynchronously, so each is matched against request_, the scope and whether the state is still
 * shown, and a stale one is dropped. Whatever makes pending replies obsolete must therefore raise
 * request_. Category records are replaced rather than edited, though successive records may share
 * one row store.
 */
#include "kits/home/new_home_search_state.h"

#include "core/async.h"
#include "core/clock.h"
#include "core/errors.h"
#include "kits/home/final_home_search_examples_api.h"
#include "kits/home/home_search_cloud_route.h"
#include "kits/home/home_search_text.h"

#include <algorithm>
#include <chrono>

namespace {

const QString kYourBooksLabel = QStringLiteral("your books");
const QString kStateLog = QStringLiteral("[HOME SEARCH] ");

[[noreturn]] void refuseReply(const char* sentence) { throw FormatError(QString::fromUtf8(sentence)); }

}  // namespace

HomeSearchCategory::HomeSearchCategory(FinalHomeSearchSection first)
    : key_(std::move(first.key)),
      total_(first.total),
      nextCount_(first.nextCount),
      hasMore_(first.hasMore),
      nextOffset_(first.nextOffset),
      unavailableReason_(std::move(first.unavailableReason)),
      store_(std::make_shared<Store>()) {
  store_->rows.reserve(size_t(first.rows.size()));
  for (FinalHomeSearchRow& r : first.rows) {
    // The GUID is read before the row is moved from on the next line.
    store_->guids.insert(r.entityGuid);
    store_->rows.push_back(std::move(r));
  }
  count_ = qsizetype(store_->rows.size());
}

// Builds the record that follows shown once a page is added. Totals and paging come from the page,
// and the rows go into the shared store, so earlier rows are normally not copied. The page must
// already have passed validateSections, because nothing here looks for duplicates.
HomeSearchCategory::HomeSearchCategory(const HomeSearchCategory& shown, const FinalHomeSearchSection& page)
    : key_(shown.key_),
      total_(page.total),
      nextCount_(page.nextCount),
      hasMore_(page.hasMore),
      nextOffset_(page.nextOffset),
      store_(shown.store_) {
  // The shown record keeps seeing its own rows: it reads only the first count_ of the store.
  if (qsizetype(store_->rows.size()) != shown.count_) {
    auto copy = std::make_shared<Store>();
    copy->rows.assign(shown.store_->rows.begin(), shown.store_->rows.begin() + shown.count_);
    for (const FinalHomeSearchRow& r : copy->rows) copy->guids.insert(r.entityGuid);
    store_ = std::move(copy);
  }
  for (const FinalHomeSearchRow& r : page.rows) {
    store_->guids.insert(r.entityGuid);
    store_->rows.push_back(r);
  }
  count_ = qsizetype(store_->rows.size());
}

bool HomeSearchCategory::holdsGuid(const QString& entityGuid) const {
  // Guids past count_ belong to a later record; they are only there once this one is no longer shown.
  return store_->guids.contains(entityGuid);
}

NewHomeSearchState::NewHomeSearchState(QObject* parent) : QObject(parent) {}

NewHomeSearchState::~NewHomeSearchState() { dispose(); }

bool NewHomeSearchState::canSearch(const QString& trimmed) { return home_search::canSearch(trimmed); }

QCoro::Task<FinalHomeSearchSections> NewHomeSearchServices::sections(HomeSearchScope scope, QString query,
                                                                     std::optional<QString> section, qint64 offset,
                                                                     std::optional<QString> snapshot, bool pick) {
  // The api object lives in the coroutine's frame, so it lasts until the awaited job has finished.
  const FinalHomeSearchSectionsApi api(route_ ? route_ : homeSearchCloudRoute());
  auto job = api.search(std::move(scope), std::move(query), std::move(section), offset, std::move(snapshot), pick);
  co_return co_await std::move(job);
}

QCoro::Task<QStringList> NewHomeSearchServices::examples(HomeSearchScope scope) {
  const FinalHomeSearchExamplesApi api(route_);
  auto job = api.load(std::move(scope));
  co_return co_await std::move(job);
}

// Switches to other books. Scopes that count as the same books return early, leaving the text,
// results and even the stored scope untouched. scope_ must be set before loadExamples, which takes
// its own copy to compare with when the reply arrives.
void NewHomeSearchState::setScope(const HomeSearchScope& scope) {
  if (scope_.sameBooksAs(scope)) return;
  scope_ = scope;
  clear();
  exampleLabels_ = {kYourBooksLabel};
  launchAndLog(loadExamples(), kStateLog);
  Q_EMIT changed();
}

// A non-empty initial query marks the search active, but unlike activate() this neither calls
// onActiveChanged_ nor asks for focus.
void NewHomeSearchState::start(const QString& initialQuery) {
  arrival_ = 1.0;
  launchAndLog(loadExamples(), kStateLog);
  initialQuery_ = initialQuery.trimmed();
  if (!initialQuery_.isEmpty()) {
    active_ = true;
    Q_EMIT changed();
  }
}

// Makes every pending reply stale by raising both counters and clearing shown_. The destructor
// calls it too, so it has to tolerate a second run; the counters then simply rise again.
void NewHomeSearchState::dispose() {
  cancelDebounce();
  ++request_;
  ++examplesRequest_;
  shown_ = false;
}

void NewHomeSearchState::editingChanged(const QString& text, int composeStart, int composeEnd) {
  // clear() sets this flag while it tells the field to empty itself, so the field's own report is
  // not taken for a user's edit.
  if (settingText_) return;
  // A range of -1, -1 or an empty one such as 3, 3 is not a composition.
  const bool composing = composeStart >= 0 && composeEnd >= 0 && composeStart != composeEnd;
  text_ = text;
  // Caret moves end here. The end of a composition passes even with unchanged text, since
  // composing_ differs, and that is what starts the wait held back during composing.
  if (text == lastText_ && composing == composing_) return;
  lastText_ = text;
  composing_ = composing;
  change(text);
}

void NewHomeSearchState::emptyKeys() {
  loadingMore_.clear();
  moreFailed_.clear();
}

void NewHomeSearchState::change(const QString& text) {
  billToken_ = 0;
  billGuid_.reset();
  cancelDebounce();
  // Raised before startDebounce captures it; otherwise the new search would carry an outdated
  // number and its reply would be dropped.
  ++request_;
  text_ = text;
  const QString trimmed = text.trimmed();
  sections_.reset();
  emptyKeys();
  refreshing_ = refreshFailed_ = detailsExpanded_ = failed_ = false;
  // Set before the wait begins, so the search counts as running from the keystroke. Text that
  // cannot be searched leaves it false and sends nothing.
  searching_ = canSearch(trimmed);
  Q_EMIT changed();
  if (searching_ && !composing_) startDebounce();
}

// Schedules a load with the scope, text and request number as they are now. debounce_ holds the id
// of the pending wait, with 0 for none; a wait that wakes to find another id there does nothing.
void NewHomeSearchState::startDebounce() {
  const quint64 id = ++debounceCounter_;
  debounce_ = id;
  const HomeSearchScope scope = scope_;
  const QString query = text_.trimmed();
  const quint64 request = request_;
  // The wait is this state's: a state that goes leaves none behind.
  afterSleep(std::chrono::milliseconds(kDebounceMs), this, [this, id, scope, query, request] {
    if (debounce_ != id) return;
    debounce_ = 0;
    launchAndLog(load(scope, query, request), kStateLog);
  });
}

// Sends the pending search at once instead of waiting. With no wait pending it does nothing, so
// submitting again after the load has started does not repeat it.
void NewHomeSearchState::submit() {
  if (composing_ || !debounce_) return;
  cancelDebounce();
  launchAndLog(load(scope_, text_.trimmed(), request_), kStateLog);
}

bool NewHomeSearchState::isCurrent(const HomeSearchScope& scope, quint64 request) const {
  return shown_ && request == request_ && scope.sameBooksAs(scope_);
}

HomeSearchCategoryPtr NewHomeSearchState::category(const QString& key) const {
  if (!sections_) return nullptr;
  for (const HomeSearchCategoryPtr& c : sections_->categories)
    if (c->key() == key) return c;
  return nullptr;
}

// Checks a whole reply before any of it is used. Without previous it must be an overview holding
// seven distinct categories from offset 0; with previous it must be exactly one section continuing
// that category, with the same snapshot, key and total. The first mismatch throws.
void NewHomeSearchState::validateSections(const FinalHomeSearchSections& reply, const HomeSearchScope& scope,
                                          const HomeSearchCategory* previous, const std::optional<QString>& snapshot) {
  if (reply.snapshot.trimmed().isEmpty() || (snapshot && reply.snapshot != *snapshot))
    refuseReply("Search categories changed their snapshot");
  // A previous category without a next offset yields -1, which the offset comparison then uses as
  // the expected start.
  const qint64 expected = previous ? previous->nextOffset().value_or(-1) : 0;
  const qint64 pageSize = previous ? home_search::kSectionPageSize : home_search::kOverviewPageSize;
  QSet<QString> keys;
  for (const FinalHomeSearchSection& s : reply.sections) {
    if (!home_search::isCategory(s.key) || keys.contains(s.key) || (previous && s.key != previous->key()) ||
        s.offset != expected || (previous && s.total != previous->total()))
      refuseReply("Search category changed its page");
    keys.insert(s.key);
    const qint64 rows = s.rows.size();
    if (!s.unavailableReason) {
      // The paging fields must agree with each other. With a page size of 10, a total of 23 and
      // offset 10, the section needs 10 rows, hasMore true, nextCount 3 and nextOffset 20. On the
      // last page hasMore is false and nextOffset must be absent.
      const bool complete = s.total && *s.total >= expected && rows == std::min(*s.total - expected, pageSize) &&
                            s.hasMore == (expected + rows < *s.total) &&
                            s.nextCount == std::clamp<qint64>(*s.total - expected - rows, 0, home_search::kSectionPageSize) &&
                            (s.hasMore ? s.nextOffset == expected + rows : !s.nextOffset);
      if (!complete) refuseReply("Search category has an incomplete page");
    } else if (previous || s.unavailableReason->trimmed().isEmpty() || s.total || rows != 0 || s.hasMore || s.nextOffset ||
               s.nextCount != 0) {
      refuseReply("Search category is incomplete");
    }
    QSet<QString> seen;
    for (const FinalHomeSearchRow& r : s.rows) {
      // A GUID may not recur within the page or among rows already held, which keeps a row from
      // appearing twice after the merge.
      if (r.companyGuid != scope.companyGuid || r.kind != s.key || r.entityGuid.trimmed().isEmpty() ||
          seen.contains(r.entityGuid) || (previous && previous->holdsGuid(r.entityGuid)))
        refuseReply("Search category repeats an identity");
      seen.insert(r.entityGuid);
    }
  }
  if (previous ? (keys.size() != 1) : (keys.size() != 7)) refuseReply("Search reply omitted a category");
}

// Moves arrival_ from 0 to 1 in timed steps, emitting changed() at each, or sets it to 1 directly
// under reduced motion. Raising arrivalRun_ stops an earlier reveal at its next step.
void NewHomeSearchState::revealResults() {
  const quint64 run = ++arrivalRun_;
  if (reduceMotion_) {
    arrival_ = 1.0;
    Q_EMIT changed();
    return;
  }
  arrival_ = 0.0;
  Q_EMIT changed();
  // Each step waits as the page's own (afterSleep), so nothing of the reveal outlives the page.
  static constexpr int kStepMs = 16;
  struct Step {
    static void after(NewHomeSearchState* page, quint64 run, int elapsed) {
      afterSleep(std::chrono::milliseconds(kStepMs), page, [page, run, elapsed] { step(page, run, elapsed); });
    }
    static void step(NewHomeSearchState* page, quint64 run, int elapsed) {
      if (page->arrivalRun_ != run) return;
      // Progress counts nominal steps, not measured time. For a length of 40 ms the steps at 16,
      // 32 and 48 give 0.4, 0.8 and, capped, 1.0.
      page->arrival_ = std::min(1.0, double(elapsed) / kArrivalMs);
      // A receiver of changed() may delete the page, so the pointer is checked before another step
      // is scheduled.
      QPointer<NewHomeSearchState> self(page);
      Q_EMIT page->changed();
      if (self && elapsed < kArrivalMs) after(page, run, elapsed + kStepMs);
    }
  };
  Step::after(this, run, kStepMs);
}

// Fetches and shows the overview. The arguments are taken by value because the coroutine outlives
// its caller, and the state may be gone or have moved on when the reply comes, hence the check
// straight after the await.
QCoro::Task<void> NewHomeSearchState::load(HomeSearchScope scope, QString query, quint64 request) {
  QPointer<NewHomeSearchState> self(this);
  try {
    const NewHomeSearchServicesPtr services = services_;
    auto job = services->sections(scope, query, std::nullopt, 0, std::nullopt, false);
    FinalHomeSearchSections reply = co_await std::move(job);
    if (!self || !self->isCurrent(scope, request)) co_return;
    validateSections(reply, scope);
    HomeSearchShown shown;
    shown.snapshot = reply.snapshot;
    shown.periodHint = reply.periodHint;
    shown.textHint = reply.textHint;
    for (FinalHomeSearchSection& s : reply.sections) shown.categories << std::make_shared<const HomeSearchCategory>(std::move(s));
    self->sections_ = std::move(shown);
    self->searching_ = self->failed_ = self->refreshing_ = self->refreshFailed_ = false;
    Q_EMIT self->changed();
    self->revealResults();
  } catch (const std::exception&) {
    // The message is never shown; only that the page failed.
    if (self && self->isCurrent(scope, request)) {
      // A failed refresh still has sections_, so the old rows stay and refreshFailed_ is set.
      // After an edit change() has removed them, so failed_ is set instead.
      self->searching_ = self->refreshing_ = false;
      (self->sections_ ? self->refreshFailed_ : self->failed_) = true;
      Q_EMIT self->changed();
    }
  }
}

void NewHomeSearchState::loadSection(const QString& key) {
  const HomeSearchCategoryPtr shown = category(key);
  // While a refresh runs or has failed no further page is fetched, and a key already in
  // loadingMore_ stops a second request for the same category.
  if (!shown || !shown->hasMore() || !shown->nextOffset() || refreshing_ || refreshFailed_ || loadingMore_.contains(key)) return;
  launchAndLog(loadSectionTask(shown), kStateLog);
}

// Fetches the next page of one category and swaps in a merged record. The text, snapshot and
// request number are captured before the await, so they describe the results being extended.
QCoro::Task<void> NewHomeSearchState::loadSectionTask(HomeSearchCategoryPtr shown) {
  QPointer<NewHomeSearchState> self(this);
  const HomeSearchScope scope = scope_;
  const quint64 request = request_;
  const QString query = text_.trimmed();
  const QString snapshot = sections_->snapshot;
  const QString key = shown->key();
  loadingMore_.insert(key);
  moreFailed_.remove(key);
  Q_EMIT changed();
  // Besides the request, the very record being extended must still be displayed; contains compares
  // pointers, so a replaced record makes the page stale.
  const auto stillCurrent = [&] {
    return self && self->isCurrent(scope, request) && self->sections_ && self->sections_->snapshot == snapshot &&
           self->sections_->categories.contains(shown);
  };
  try {
    const NewHomeSearchServicesPtr services = services_;
    auto job = services->sections(scope, query, key, *shown->nextOffset(), snapshot, false);
    const FinalHomeSearchSections page = co_await std::move(job);
    if (!stillCurrent()) co_return;
    // Must come before the merge, which can append to the store that the displayed record shares.
    validateSections(page, scope, shown.get(), snapshot);
    auto merged = std::make_shared<const HomeSearchCategory>(*shown, page.sections.at(0));
    HomeSearchShown& now = *self->sections_;
    now.categories[now.categories.indexOf(shown)] = std::move(merged);
    self->loadingMore_.remove(key);
    Q_EMIT self->changed();
  } catch (const std::exception&) {
    if (stillCurrent()) {
      self->loadingMore_.remove(key);
      self->moreFailed_.insert(key);
      Q_EMIT self->changed();
    }
  }
}

// Runs the same search again while sections_ stays in place, so the earlier rows remain visible
// until load replaces them. Raising request_ drops pages still on their way, and emptyKeys()
// removes their loading marks, which those dropped pages would not clear themselves.
void NewHomeSearchState::refreshSections() {
  if (refreshing_) return;
  cancelDebounce();
  ++request_;
  billToken_ = 0;
  billGuid_.reset();
  refreshing_ = true;
  refreshFailed_ = false;
  emptyKeys();
  Q_EMIT changed();
  launchAndLog(load(scope_, text_.trimmed(), request_), kStateLog);
}

QCoro::Task<void> NewHomeSearchState::loadExamples() {
  QPointer<NewHomeSearchState> self(this);
  // Counted apart from request_, so typing does not discard the labels being loaded.
  const quint64 request = ++examplesRequest_;
  const HomeSearchScope scope = scope_;
  try {
    const NewHomeSearchServicesPtr services = services_;
    auto job = services->examples(scope);
    const QStringList labels = co_await std::move(job);
    if (!self || !self->shown_ || self->examplesRequest_ != request || !scope.sameBooksAs(self->scope_)) co_return;
    self->exampleLabels_ = labels.isEmpty() ? QStringList{kYourBooksLabel} : labels;
    // Only the closed search shows them.
    if (!self->active_) Q_EMIT self->changed();
  } catch (const std::exception&) {
    // The labels already held stay.
  }
}

// Resets the text, results and pending work but leaves active_ alone. It does not emit changed();
// setScope and close do that once their own fields are set too.
void NewHomeSearchState::clear() {
  billToken_ = 0;
  billGuid_.reset();
  cancelDebounce();
  ++request_;
  settingText_ = true;
  text_.clear();
  Q_EMIT fieldCleared();
  settingText_ = false;
  // Without this, typing the former text again would look unchanged to editingChanged and start no
  // search.
  lastText_.clear();
  composing_ = refreshing_ = refreshFailed_ = detailsExpanded_ = searching_ = failed_ = false;
  sections_.reset();
  emptyKeys();
}

void NewHomeSearchState::activate() {
  if (active_) return;
  active_ = true;
  Q_EMIT changed();
  if (onActiveChanged_) onActiveChanged_(true);
  Q_EMIT focusFieldRequested();
}

// Unlike activate(), this has no early return, so onActiveChanged_(false) is called even if the
// search was already closed.
void NewHomeSearchState::close() {
  Q_EMIT unfocusFieldRequested();
  clear();
  active_ = false;
  Q_EMIT changed();
  if (onActiveChanged_) onActiveChanged_(false);
}

void NewHomeSearchState::toggleDetails() {
  detailsExpanded_ = !detailsExpanded_;
  Q_EMIT changed();
}

// Marks a bill as being opened and returns the token that endBill needs. The counter is raised
// first, so tokens start at 1 and 0 can mean none.
quint64 NewHomeSearchState::beginBill(const QString& entityGuid) {
  billToken_ = ++billCounter_;
  billGuid_ = entityGuid;
  Q_EMIT changed();
  return billToken_;
}

void NewHomeSearchState::endBill(quint64 token) {
  // A stale token changes nothing: if bill 1 is followed by bill 2, endBill(1) leaves the mark of
  // bill 2 in place. The same holds after an edit or refresh has set the token to 0.
  if (!shown_ || billToken_ != token) return;
  billToken_ = 0;
  billGuid_.reset();
  Q_EMIT changed();
}
