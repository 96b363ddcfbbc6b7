/*
 * Turns a company into an ordered list of deck screens and feeds that list to the swipeable home,
 * its out-of-sight warm layer, a warm-up view and the prebuild host. In the home, start() names
 * the Sales read as the visible one, fills the pages and launches the stock check; from then on
 * the view must report each drawn frame, because the warm layer moves forward only through those
 * reports. Page moves pass through one clamped index, and a rebuild of the list asks the view to
 * show that index again.
 */
#include "kits/report/views/onb_home_screen.h"

#include "core/clock.h"

#include "core/async.h"
#include "core/latch.h"
#include "kits/report/onb_preload.h"
#include "screens/mobile/mobile_screen_ids.h"
#include "screens/onb_decks/onb_deck_screen_ids.h"
#include "kits/base/screen_registry.h"
#include "services/deck_answers/deck_prebuild.h"

#include <QQmlEngine>
#include <nlohmann/json.hpp>

namespace {

// The repository travels to QML inside a variant map, so its ownership is pinned to C++; otherwise
// the engine's garbage collector could come to own it and delete it. A null repository is allowed
// and is stored as a null object pointer. `side` stays empty for decks that don't need one.
QVariantMap pageProperties(const QString& guid, OnbSalesRepository* repository, const QString& side = {}) {
  if (repository) QQmlEngine::setObjectOwnership(repository, QQmlEngine::CppOwnership);
  return {{QStringLiteral("companyGuid"), guid},
          {QStringLiteral("repository"), QVariant::fromValue(static_cast<QObject*>(repository))},
          {QStringLiteral("side"), side}};
}

// The decks a view builds out of sight, by screen id.
KeyedListModel<OnbSwipe>* swipeModel(QObject* parent) {
  // Rows are keyed by screen id, so a list may hold a screen just once; Receivables and Payables
  // share the `side` property but have ids of their own.
  return new KeyedListModel<OnbSwipe>(
      {{"title", &OnbSwipe::title}, {"screenId", &OnbSwipe::screenId}, {"properties", &OnbSwipe::properties}},
      [](const OnbSwipe& s) { return s.screenId; }, parent);
}

// The key of the Sales deck's first read: today's default period.
QString salesKey(const QString& guid) {
  const QDate today = Clock::instance().indiaToday();
  return OnbSalesRepository::preloadKey(guid, OnbPeriod::defaultKind(today), today);
}

}  // namespace

// The order here is the order of the pages and of their "Insight 2 of 7" numbers. Five decks are
// in every list; chase goes third and stock right after Payables, so both flags together give
// seven.
std::vector<OnbSwipe> onbDeckSwipes(const QString& companyGuid, OnbSalesRepository* repository, bool includeChase,
                                    bool includeStock) {
  std::vector<OnbSwipe> out;
  out.push_back({QStringLiteral("Sales"), ScreenIds::onbSalesDeck, pageProperties(companyGuid, repository)});
  out.push_back({QStringLiteral("Receivables"), ScreenIds::onbReceivablesDeck,
                 pageProperties(companyGuid, repository, QStringLiteral("receivable"))});
  if (includeChase)
    out.push_back({QStringLiteral("Chase list"), ScreenIds::onbChaseDeck, pageProperties(companyGuid, repository)});
  out.push_back({QStringLiteral("Payables"), ScreenIds::onbPayablesDeck,
                 pageProperties(companyGuid, repository, QStringLiteral("payable"))});
  if (includeStock)
    out.push_back({QStringLiteral("Stock"), ScreenIds::onbStockDeck, pageProperties(companyGuid, repository)});
  out.push_back({QStringLiteral("Burn Report"), ScreenIds::onbBurnDeck, pageProperties(companyGuid, repository)});
  out.push_back({QStringLiteral("Outflow"), ScreenIds::onbRunwayDeck, pageProperties(companyGuid, repository)});
  return out;
}

// Both flags are on so that the optional decks get a placeholder too. Only id and title are used,
// which is why an empty company and a null repository will do. An id already known is left alone,
// so a real screen registered earlier keeps its place.
void registerOnbDeckPlaceholders() {
  for (const OnbSwipe& s : onbDeckSwipes(QString(), nullptr, true, true))
    if (!ScreenRegistry::isKnown(s.screenId)) ScreenRegistry::registerPlaceholder(s.screenId, s.title);
}

// ---- the deck home ----

OnbHomeScreenState::OnbHomeScreenState(QObject* parent)
    : QObject(parent),
      decks_(new KeyedListModel<OnbDeckRow>({{"screenId", &OnbDeckRow::screenId},
                                             {"title", &OnbDeckRow::title},
                                             {"railLabel", &OnbDeckRow::railLabel},
                                             {"pageProperties", &OnbDeckRow::properties}},
                                            [](const OnbDeckRow& r) { return r.screenId; }, this)),
      warmDecks_(swipeModel(this)) {
  // The warm list is recomputed on each changed(), so code that flips a warm flag must emit the
  // signal afterwards or the layer would neither appear nor go.
  connect(this, &OnbHomeScreenState::changed, this,
          [this] { warmDecks_->setRows(warmLayer() ? swipes_ : std::vector<OnbSwipe>{}); });
  // Last of the signal's receivers: a view told of a group reads lists already made.
  groups_.follow(this, &OnbHomeScreenState::changed);
}

// Repository and company sit inside every page's properties, so changing either rebuilds the rows;
// the other setters only notify.
void OnbHomeScreenState::setRepository(OnbSalesRepository* r) {
  if (repository_ == r) return;
  repository_ = r;
  rebuild();
}
void OnbHomeScreenState::setCompanyGuid(const QString& g) {
  if (companyGuid_ == g) return;
  companyGuid_ = g;
  rebuild();
}
void OnbHomeScreenState::setCompanyName(const QString& n) {
  if (companyName_ == n) return;
  companyName_ = n;
  Q_EMIT changed();
}
void OnbHomeScreenState::setHasBack(bool b) {
  if (hasBack_ == b) return;
  hasBack_ = b;
  Q_EMIT changed();
}
void OnbHomeScreenState::setHasFinish(bool b) {
  if (hasFinish_ == b) return;
  hasFinish_ = b;
  Q_EMIT changed();
}
void OnbHomeScreenState::setFinishLabel(const QString& l) {
  if (finishLabel_ == l) return;
  finishLabel_ = l;
  Q_EMIT changed();
}
void OnbHomeScreenState::setShowNextBar(bool b) {
  if (showNextBar_ == b) return;
  showNextBar_ = b;
  Q_EMIT changed();
}

void OnbHomeScreenState::rebuild() {
  swipes_ = onbDeckSwipes(companyGuid_, repository_, true, includeStock_);
  std::vector<OnbDeckRow> rows;
  const int n = int(swipes_.size());
  for (int i = 0; i < n; ++i) {
    const OnbSwipe& s = swipes_[size_t(i)];
    rows.push_back({s.screenId, s.title, QStringLiteral("Insight %1 of %2: %3").arg(i + 1).arg(n).arg(s.title),
                    s.properties});
  }
  // The pages follow the list; the deck on show keeps its number.
  rebuilding_ = true;
  decks_->setRows(std::move(rows));
  rebuilding_ = false;
  Q_EMIT changed();
  Q_EMIT pageKept(current());
}

// Clamped on reading, since the list can change while `current_` stays put. With no decks the
// upper bound is max(0, -1), so the result is 0.
int OnbHomeScreenState::current() const { return std::clamp(current_, 0, std::max(0, count() - 1)); }

QString OnbHomeScreenState::greeting() const { return QStringLiteral("Your first insights from Velmora"); }

QString OnbHomeScreenState::positionText() const {
  return QStringLiteral("%1 of %2").arg(current() + 1).arg(count());
}
QString OnbHomeScreenState::positionAccessible() const {
  return QStringLiteral("Insight %1 of %2").arg(current() + 1).arg(count());
}
// `c` counts from zero, so it is also the one-based number of the deck before: on the third page c
// is 2, giving "Back to insight 2" with the title at index 1.
QString OnbHomeScreenState::backAccessible() const {
  const int c = current();
  if (c <= 0) return QString();
  return QStringLiteral("Back to insight %1 of %2: %3").arg(c).arg(count()).arg(swipes_[size_t(c - 1)].title);
}
QString OnbHomeScreenState::forwardLabel() const {
  const int c = current();
  if (c < count() - 1) return QStringLiteral("Next · ") + swipes_[size_t(c + 1)].title;
  return hasFinish_ ? finishLabel_ : QString();
}
// The next deck's one-based number is c + 2: from the first of six pages it reads "Go to insight 2
// of 6: Receivables". An empty list takes the finish branch, as 0 < -1 fails, so no title is
// looked up.
QString OnbHomeScreenState::forwardAccessible() const {
  const int c = current();
  if (c < count() - 1)
    return QStringLiteral("Go to insight %1 of %2: %3").arg(c + 2).arg(count()).arg(swipes_[size_t(c + 1)].title);
  return hasFinish_ ? QStringLiteral("Finish and open ") + finishLabel_ : QString();
}


// Runs once. The company and the visible key are set before rebuild() announces `started`, because
// pages built on that signal may begin reading at once.
void OnbHomeScreenState::start() {
  if (started_) return;
  OnbPreload::enterCompany(companyGuid_);
  OnbPreload::setVisibleKey(salesKey(companyGuid_));
  started_ = true;
  rebuild();
  launchAndLog(checkStock(), QStringLiteral("[DECKS] "));
  // From the first frame on, look for the Sales deck's read after each frame.
  polling_ = true;
  Q_EMIT changed();
}

// The view may go away during the wait, so members are touched afterwards only through `self`; the
// database handle and guid are local copies for the same reason.
QCoro::Task<void> OnbHomeScreenState::checkStock() {
  QPointer<OnbHomeScreenState> self(this);
  if (!repository_) co_return;
  const std::shared_ptr<OnbRemoteDb> db = repository_->db();
  const QString guid = companyGuid_;
  bool offers = false;
  try {
    Json args = Json::object();
    args["companyGuid"] = guid.toStdString();
    auto ask = db->finalAnswer(QStringLiteral("getFinalStockItemPresence"), std::move(args));
    const Json reply = co_await std::move(ask);
    offers = onbOffersStock(reply, guid);
  } catch (...) {
    // A company whose stock cannot be read gets the Stock deck.
    offers = true;
  }
  // The check can only add the Stock deck, and a list that already has it isn't rebuilt.
  if (!self || !offers || self->includeStock_) co_return;
  self->includeStock_ = true;
  self->rebuild();
}

// Takes at most one step per frame; the early returns keep the steps on separate frames, so
// drawing gets a turn between them.
void OnbHomeScreenState::frameDrawn() {
  if (polling_) {
    // Until the Sales deck has asked for its read there is no future, and the next frame looks
    // again. Polling stops before the wait is launched, so only one wait runs.
    if (const auto read = OnbPreload::futureFor(salesKey(companyGuid_))) {
      polling_ = false;
      launchAndLog(waitForVisibleRead(read->latch()), QStringLiteral("[DECKS] "));
    }
    return;
  }
  if (warmAfterFrame_) {
    warmAfterFrame_ = false;
    if (!warmStarted_ && !warmDone_) {
      warmStarted_ = true;
      Q_EMIT changed();
    }
    return;
  }
  if (doneAfterFrame_) {
    doneAfterFrame_ = false;
    warmDone_ = true;
    Q_EMIT changed();
  }
}

// The latch is held by shared pointer, which keeps it alive while the coroutine is suspended. The
// warm-up then waits for another frame, requested here because an idle window may not draw one by
// itself.
QCoro::Task<void> OnbHomeScreenState::waitForVisibleRead(std::shared_ptr<Latch> ended) {
  QPointer<OnbHomeScreenState> self(this);
  // With a value or with an error alike.
  co_await waitFor(std::move(ended));
  if (!self) co_return;
  self->warmAfterFrame_ = true;
  Q_EMIT self->frameWanted();
}

// The layer isn't dropped at once: the flag lets one more frame pass first, and frameDrawn() then
// marks it done, which empties the warm list.
void OnbHomeScreenState::warmLayerMade() {
  if (warmDone_) return;
  doneAfterFrame_ = true;
  Q_EMIT frameWanted();
}

void OnbHomeScreenState::publish(int index) {
  const int i = std::clamp(index, 0, std::max(0, count() - 1));
  if (i == current_) return;
  current_ = i;
  Q_EMIT changed();
}

// pageWanted goes out even when the index didn't change, so the view is still brought to the
// current page. swipedTo() leaves it out, as the pages have already moved.
void OnbHomeScreenState::go(int index) {
  publish(index);
  Q_EMIT pageWanted(current());
}

// Replacing the rows can make the page view report an index of its own; taking it during a rebuild
// would lose the user's place.
void OnbHomeScreenState::swipedTo(int index) {
  if (!rebuilding_) publish(index);
}

void OnbHomeScreenState::forward() {
  const int c = current();
  if (c < count() - 1)
    go(c + 1);
  else if (hasFinish_)
    Q_EMIT finishRequested();
}

void OnbHomeScreenState::back() {
  if (current() > 0) go(current() - 1);
}

// ---- the warm-up view ----

OnbDeckWarmupState::OnbDeckWarmupState(QObject* parent) : QObject(parent), decks_(swipeModel(this)) {
  // The default flags leave out chase and stock, so this lists five decks while not done.
  connect(this, &OnbDeckWarmupState::changed, this, [this] {
    decks_->setRows(done_ ? std::vector<OnbSwipe>{} : onbDeckSwipes(companyGuid_, repository_));
  });
}

void OnbDeckWarmupState::setRepository(OnbSalesRepository* r) {
  if (repository_ == r) return;
  repository_ = r;
  Q_EMIT changed();
}

void OnbDeckWarmupState::setCompanyGuid(const QString& g) {
  if (companyGuid_ == g) return;
  companyGuid_ = g;
  // Another company: done again before it is next drawn.
  done_ = true;
  Q_EMIT changed();
}

void OnbDeckWarmupState::start() {
  done_ = true;
  Q_EMIT changed();
}


// ---- the prebuild host ----

DeckPrebuildHostState::DeckPrebuildHostState(QObject* parent) : QObject(parent), decks_(swipeModel(this)) {
  // Called once directly as well as on changed(), since a job may already be running when the host
  // is made.
  const auto follow = [this] {
    const auto& job = DeckPrebuild::job();
    // The phone's deck home lists the chase deck: its reads are prepared too.
    decks_->setRows(job ? onbDeckSwipes(job->companyGuid, job->sales.get(), true) : std::vector<OnbSwipe>{});
  };
  connect(this, &DeckPrebuildHostState::changed, this, follow);
  follow();
  DeckPrebuild::hostMounted();
  connect(&DeckPrebuild::instance(), &DeckPrebuild::jobChanged, this, &DeckPrebuildHostState::changed);
  // The callback is stored outside this object and may outlive it, hence the guarded pointer.
  DeckPrebuild::setFrameRequest([self = QPointer<DeckPrebuildHostState>(this)] {
    if (self) Q_EMIT self->frameWanted();
  });
}

// This host must be uncounted first. The callback is cleared only when no host is left, because
// with others mounted it may belong to one of them.
DeckPrebuildHostState::~DeckPrebuildHostState() {
  DeckPrebuild::hostUnmounted();
  if (DeckPrebuild::hostCount() == 0) DeckPrebuild::setFrameRequest({});
}

bool DeckPrebuildHostState::active() const { return DeckPrebuild::job().has_value(); }


