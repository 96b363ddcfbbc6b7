/*
 * Runs the waiting panel on four timers. start() arms the first pick and the slow line; pick()
 * borrows a lease from the deck and arms the read ticker and the validity check; stop() ends all
 * four and gives the lease back. A coroutine already waiting isn't cancelled, so each run has a
 * generation number, and work that resumes under an old number leaves the panel alone. An edited
 * label, topic, scope or prepared set and a return to the foreground restart the run, while a
 * changed identity only stops it.
 */
#include "kits/loading/loading_message_panel.h"

#include "core/async.h"
#include "core/clock.h"
#include "core/value_notifier.h"
#include "kits/loading/app_foreground.h"
#include "navigator.h"
#include "kits/report/onb_fmt.h"
#include "kits/report/views/onb_motion.h"
#include "utils/secure_storage.h"

#include <algorithm>
#include <QPointer>
#include <QTimer>

using namespace std::chrono_literals;

namespace {

const QString kPrefix = QStringLiteral("[LOADING] ");
// Counted in ticks of the 250 ms read ticker: 12 x 250 ms = 3 s.
constexpr int kTicksToRead = 12;

// Null and undefined from QML become none, but an empty string stays a value of its own.
std::optional<QString> textOrNone(const QVariant& v) {
  if (!v.isValid() || v.isNull()) return std::nullopt;
  return v.toString();
}

QVariant variantOf(const std::optional<QString>& v) { return v ? QVariant(*v) : QVariant(); }

}  // namespace

// Runs `fire` once after `delay`, or every `delay`, on the installed clock, until the timer goes. The times
// count from the timer's start. Every wait starts from the event loop, so a clock whose sleeps end at once
// never runs the callback inside the caller (or in a loop that never yields). The waits belong to the
// timer's own object, so a timer that goes leaves none of them behind, whatever the clock.
struct LoadingMessagePanelState::Timer {
  Timer(std::chrono::milliseconds d, bool r, std::function<void()> f) : delay(d), repeat(r), fire(std::move(f)) {}

  // The waits capture the timer's address, so it lives on the heap and must not be moved once this
  // has run.
  static std::unique_ptr<Timer> after(std::chrono::milliseconds delay, bool repeat, std::function<void()> fire) {
    auto t = std::make_unique<Timer>(delay, repeat, std::move(fire));
    t->due = now() + delay;
    t->waitFromTheLoop();
    return t;
  }

 private:
  static std::chrono::nanoseconds now() { return Clock::instance().monotonic(); }

  void waitFromTheLoop() {
    auto* yield = new QTimer(&owner);
    yield->setSingleShot(true);
    QObject::connect(yield, &QTimer::timeout, &owner, [this, yield] {
      yield->deleteLater();
      // Rounded up, since a wait cut to whole milliseconds would end early: 0.4 ms left waits 1
      // ms, not 0.
      if (const auto left = due - now(); left > 0ns)
        Clock::instance().callAfter(std::chrono::ceil<std::chrono::milliseconds>(left), &owner, [this] { tick(); });
      else
        tick();
    });
    yield->start(0);
  }

  void tick() {
    // fire() may destroy this timer, as readTick() does when it resets readTicker_. This pointer
    // is on the stack and tells so afterwards; once it is null no member may be read.
    const QPointer<QObject> alive(&owner);
    fire();  // may end this timer
    if (!alive || !repeat) return;
    // A tick that came late is not made up for.
    due += delay;
    // With a 250 ms delay and a tick due at 1000, running at 1100 keeps the rhythm and aims at
    // 1250, while running at 1600 has missed that and aims at 1850.
    if (due <= now()) due = now() + delay;
    waitFromTheLoop();
  }

  QObject owner;
  std::chrono::milliseconds delay;
  bool repeat;
  std::function<void()> fire;
  std::chrono::nanoseconds due{0};
};

// --- where the panel is ----------------------------------------------------------------------------------

void LoadingPanelPlace::setItem(QQuickItem* item) {
  if (item_ == item) return;
  item_ = item;
  Q_EMIT itemChanged();
}

// Climbs from the item through its visual parents, and the first page met settles the answer. The
// top page is tested before the stack, because it may itself be a direct child of the stack and
// would then count as covered.
bool LoadingPanelPlace::onTop() const {
  const Navigator& nav = Navigator::instance();
  const QObject* top = nav.currentPage();
  const QObject* stack = nav.host();
  for (const QQuickItem* a = item_.data(); a; a = a->parentItem()) {
    if (a == top) return true;
    // A page of the navigator's stack that is not the top one: covered.
    if (stack && a->parentItem() == stack) return false;
  }
  return true;
}

// --- the panel --------------------------------------------------------------------------------------------

LoadingMessagePanelState::LoadingMessagePanelState(QObject* parent)
    : QObject(parent), motion_(new OnbMotion(this)) {
  connect(motion_, &OnbMotion::changed, this, &LoadingMessagePanelState::changed);
}

LoadingMessagePanelState::~LoadingMessagePanelState() { stop(); }

void LoadingMessagePanelState::begin() {
  // A second call would connect the signals twice. Before the first, edits only store their
  // values.
  if (begun_) return;
  begun_ = true;
  connect(&AppForeground::instance(), &AppForeground::changed, this, &LoadingMessagePanelState::foregroundChanged);
  connect(&SecureStorage::selectedAccountIdNotifier(), &TextNotifier::changed, this,
          &LoadingMessagePanelState::identityChanged);
  connect(&SecureStorage::selectedCompanyGuidNotifier(), &TextNotifier::changed, this,
          &LoadingMessagePanelState::identityChanged);
  connect(&SecureStorage::sessionRevisionNotifier(), &CounterNotifier::changed, this,
          &LoadingMessagePanelState::identityChanged);
  start();
  Q_EMIT changed();
}

// Gives no lease back itself, so stop() must come first when a run is in progress. Together they
// raise the generation twice: a pick begun under 5 resumes to find 7 and gives up.
void LoadingMessagePanelState::start() {
  slow_ = false;
  const quint64 g = ++generation_;
  QPointer<LoadingMessagePanelState> self(this);
  firstPick_ = Timer::after(1s, false, [self, g] {
    if (self && self->generation_ == g) launchAndLog(self->pick(g), kPrefix);
  });
  slowTimer_ = Timer::after(12s, false, [self, g] {
    if (!self || self->generation_ != g) return;
    self->slow_ = true;
    Q_EMIT self->changed();
  });
}

// Leaves slow_ alone, so a slow line already showing stays until start() clears it.
void LoadingMessagePanelState::stop() {
  ++generation_;
  firstPick_.reset();
  slowTimer_.reset();
  readTicker_.reset();
  validity_.reset();
  if (lease_) std::exchange(lease_, nullptr)->release();
}

QCoro::Task<void> LoadingMessagePanelState::pick(quint64 g) {
  QPointer<LoadingMessagePanelState> self(this);
  LoadingMessageDeck* deck = deck_ ? deck_ : &LoadingMessageDeck::instance();
  auto asking = deck->reserve(companyGuid_, fromDate_, toDate_, preparedIgnored_ ? nullptr : prepared_, topic_);
  const LoadingLeaseHandle lease = co_await std::move(asking);
  // The deck has already reserved the message, so a lease that can't be shown must be released or
  // it would stay lent. The foreground test matters when an input is edited in the background, as
  // that starts a run whose generation is current.
  if (!self || self->generation_ != g || !self->foreground_) {
    if (lease) lease->release();
    co_return;
  }
  auto* me = self.data();
  if (me->lease_) me->lease_->release();
  me->lease_ = lease;
  if (lease) {
    me->readTicks_ = 0;
    me->readTicker_ = Timer::after(250ms, true, [self, g] {
      if (self) self->readTick(g);
    });
    me->validity_ = Timer::after(1s, true, [self, g] {
      if (self && self->generation_ == g && self->lease_)
        launchAndLog(self->checkValidity(g, self->lease_), kPrefix);
    });
  }
  Q_EMIT me->changed();
}

void LoadingMessagePanelState::readTick(quint64 g) {
  if (generation_ != g || !lease_) return;
  if (!(foreground_ && onTop())) {
    // Only an unbroken stretch counts: covered after 11 ticks, the panel needs 12 more.
    readTicks_ = 0;
    return;
  }
  if (++readTicks_ < kTicksToRead) return;
  readTicker_.reset();
  // The lease goes in as a parameter, which the coroutine keeps; a capture would die with the
  // temporary lambda while markRead() is still waiting.
  launchAndLog([](LoadingLeaseHandle lease) -> QCoro::Task<void> { co_await lease->markRead(); }(lease_), kPrefix);
}

QCoro::Task<void> LoadingMessagePanelState::checkValidity(quint64 g, LoadingLeaseHandle lease) {
  QPointer<LoadingMessagePanelState> self(this);
  auto asking = lease->stillCurrent();
  const bool sameUser = co_await std::move(asking);
  // A check starts every second and may overlap a slow one, so an earlier check may already have
  // dropped this lease.
  if (!self || self->generation_ != g || self->lease_ != lease) co_return;
  auto* me = self.data();
  // Judged by the current inputs and time, since a message can stop applying while it is shown.
  // Once dropped it isn't replaced in this run, as the first pick fires once.
  const bool fits = lease->message().matches(me->companyGuid_, me->fromDate_, Clock::instance().nowUtc(), me->toDate_);
  if (sameUser && fits) co_return;
  // The waiting line, the slow line and the slow timer carry on.
  me->readTicker_.reset();
  me->validity_.reset();
  std::exchange(me->lease_, nullptr)->release();
  Q_EMIT me->changed();
}

// The prepared set may belong to the previous identity, so it is ignored until a different one is
// set. Nothing restarts here: the next message waits for an edited input or a return to the
// foreground.
void LoadingMessagePanelState::identityChanged() {
  preparedIgnored_ = true;
  stop();
  Q_EMIT changed();
}

void LoadingMessagePanelState::foregroundChanged(bool foreground) {
  // Going to the background ends the run, slow timer included; coming back counts the 1 s and the
  // 12 s from zero.
  foreground_ = foreground;
  // Back in the foreground: afresh (stopping first, so a message still out is given back).
  stop();
  if (foreground) start();
  Q_EMIT changed();
}

bool LoadingMessagePanelState::onTop() const { return !place_ || place_->onTop(); }

// --- inputs -----------------------------------------------------------------------------------------------

LoadingMessagePanelState::Inputs LoadingMessagePanelState::inputs() const {
  // compact_ and place_ are left out because changing them restarts nothing; prepared_ is compared
  // on its own.
  return {label_, topic_, companyGuid_, fromDate_, toDate_};
}

void LoadingMessagePanelState::inputsEdited(Inputs before, const PreparedLoadingHandle& setBefore) {
  Q_EMIT inputsChanged();
  if (!begun_) return;
  if (prepared_ != setBefore) preparedIgnored_ = false;
  if (inputs() == before && prepared_ == setBefore) return;
  stop();
  start();
  Q_EMIT changed();
}

void LoadingMessagePanelState::edit(const std::function<void()>& assign) {
  const Inputs before = inputs();
  const PreparedLoadingHandle setBefore = prepared_;
  assign();
  inputsEdited(before, setBefore);
}

void LoadingMessagePanelState::setLabel(const QString& v) {
  if (label_ == v) return;
  edit([&] { label_ = v; });
}

void LoadingMessagePanelState::setTopic(const QString& v) {
  if (topic_ == v) return;
  edit([&] { topic_ = v; });
}

void LoadingMessagePanelState::setCompanyGuid(const QVariant& v) { setScope(textOrNone(v), fromDate_, toDate_); }
void LoadingMessagePanelState::setFromDate(const QVariant& v) { setScope(companyGuid_, textOrNone(v), toDate_); }
void LoadingMessagePanelState::setToDate(const QVariant& v) { setScope(companyGuid_, fromDate_, textOrNone(v)); }

// Changes the three together, so a new company and period cost one restart instead of three. They
// are taken by value because the single setters pass current members back in, which the lambda
// then assigns to.
void LoadingMessagePanelState::setScope(std::optional<QString> companyGuid, std::optional<QString> fromDate,
                                        std::optional<QString> toDate) {
  if (companyGuid == companyGuid_ && fromDate == fromDate_ && toDate == toDate_) return;
  edit([&] {
    companyGuid_ = std::move(companyGuid);
    fromDate_ = std::move(fromDate);
    toDate_ = std::move(toDate);
  });
}

void LoadingMessagePanelState::setPrepared(const QVariant& v) {
  setPreparedSet(v.metaType() == QMetaType::fromType<PreparedLoadingHandle>() ? v.value<PreparedLoadingHandle>()
                                                                              : nullptr);
}

// Handing in the handle already held does nothing, so it doesn't lift preparedIgnored_ either.
void LoadingMessagePanelState::setPreparedSet(PreparedLoadingHandle set) {
  if (set == prepared_) return;
  edit([&] { prepared_ = std::move(set); });
}

void LoadingMessagePanelState::setCompact(bool v) {
  if (compact_ == v) return;
  compact_ = v;
  Q_EMIT inputsChanged();
}

void LoadingMessagePanelState::setPlace(LoadingPanelPlace* v) {
  if (place_ == v) return;
  // No restart is needed, as readTick() asks the place anew on each tick.
  place_ = v;
  Q_EMIT inputsChanged();
}

QVariant LoadingMessagePanelState::companyGuid() const { return variantOf(companyGuid_); }
QVariant LoadingMessagePanelState::fromDate() const { return variantOf(fromDate_); }
QVariant LoadingMessagePanelState::toDate() const { return variantOf(toDate_); }
QVariant LoadingMessagePanelState::prepared() const {
  return prepared_ ? QVariant::fromValue(prepared_) : QVariant();
}

// --- what the view draws ----------------------------------------------------------------------------------

QString LoadingMessagePanelState::slowLine() { return QStringLiteral("This is taking longer than usual."); }

QString LoadingMessagePanelState::liveLabel() const { return slow_ ? label_ + u' ' + slowLine() : label_; }

bool LoadingMessagePanelState::spinnerShown() const { return !OnbMotion::animationsOff(); }

QString LoadingMessagePanelState::messageTitle() const { return lease_ ? lease_->message().title() : QString(); }

QString LoadingMessagePanelState::messageBody() const { return lease_ ? lease_->message().body() : QString(); }

QString LoadingMessagePanelState::moneyText() const {
  if (!lease_ || !lease_->message().money()) return {};
  return OnbFmt::money(lease_->message().money());
}

// A message that isn't personal shows no period, even if it has dates.
QString LoadingMessagePanelState::periodText() const {
  if (!lease_ || !lease_->message().isPersonal()) return {};
  return OnbFmt::window(lease_->message().fromDate(), lease_->message().toDate());
}

QString LoadingMessagePanelState::basisText() const { return lease_ ? lease_->message().basis() : QString(); }

QString LoadingMessagePanelState::instructionText() const {
  return lease_ ? lease_->message().instruction() : QString();
}
