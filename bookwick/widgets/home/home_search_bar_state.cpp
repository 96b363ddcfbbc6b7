/*
 * Rotates the suggestion in the search bar and opens the search layer on a tap. New books or
 * examples restart the cycle, and both a finished load and a closed layer lead back to
 * startRotation. Loads, ticks and open layers outlast the call that began them, so each takes a
 * number from a counter on the bar. Work that wakes to find its number replaced ends without
 * touching the state.
 */
#include "widgets/home/home_search_bar_state.h"

#include "core/async.h"
#include "core/clock.h"
#include "kits/home/final_home_search_examples_api.h"
#include "kits/base/navigator.h"
#include "widgets/home/home_search_screen_ids.h"

#include <chrono>

namespace {
const QString kBarLog = QStringLiteral("[HOME SEARCH BAR] ");
}

QCoro::Task<QStringList> HomeSearchBarServices::examples(HomeSearchScope scope) {
  auto job = FinalHomeSearchExamplesApi().load(std::move(scope));
  co_return co_await std::move(job);
}

QCoro::Task<void> HomeSearchBarServices::openOwnLayer(HomeSearchScope, bool, QPointer<QObject>&) { co_return; }

HomeSearchBarState::HomeSearchBarState(QObject* parent) : QObject(parent) {}

HomeSearchBarState::~HomeSearchBarState() {
  rotation_ = 0;
  ++examplesRequest_;
  closeStaleLayer();
}

QString HomeSearchBarState::suggestionLabel(const QString& text) {
  QString out = text.toLower();
  for (qsizetype i = 0; i < out.size(); ++i) {
    const QString upper = out.mid(i, 1).toUpper();
    // Digits, spaces and signs equal their own upper case and are passed over: "3 LARGEST bills"
    // becomes "3 Largest bills".
    if (upper != out.mid(i, 1)) {
      out.replace(i, 1, upper);
      break;
    }
  }
  return out;
}

QStringList HomeSearchBarState::labels() const {
  QStringList raw = loadedExamples_;
  // Given examples win over loaded ones even as an empty list; label() is then empty and nothing
  // rotates.
  if (examples_.isValid() && !examples_.isNull()) raw = examples_.toStringList();
  QStringList out;
  for (const QString& l : raw) {
    if (out.size() == kLabelSlots) break;
    out << suggestionLabel(l);
  }
  return out;
}

QString HomeSearchBarState::label() const {
  const QStringList l = labels();
  // The index can briefly lie past the end, because setExamples emits before restartLabels resets
  // it: index 3 with two new labels shows the second.
  return l.isEmpty() ? QString() : l.at(std::clamp<qsizetype>(index_, 0, l.size() - 1));
}

void HomeSearchBarState::start() {
  // Until this is set, the setters only store their values, so filling in the inputs one by one
  // starts no load.
  started_ = true;
  launchAndLog(loadExamples(), kBarLog);
  startRotation();
}

// Moving both dates starts two loads; the second takes a newer request number, so the first one's
// labels are dropped.
#define VELMORA_BAR_SCOPE_SETTER(name, member, Type)         \
  void HomeSearchBarState::name(const Type& v) {             \
    if (member == v) return;                                 \
    member = v;                                              \
    Q_EMIT inputsChanged();                                  \
    restartLabels();                                         \
  }
VELMORA_BAR_SCOPE_SETTER(setCompanyGuid, companyGuid_, QString)
VELMORA_BAR_SCOPE_SETTER(setCompanyName, companyName_, QString)
VELMORA_BAR_SCOPE_SETTER(setFromDate, fromDate_, QDate)
VELMORA_BAR_SCOPE_SETTER(setToDate, toDate_, QDate)
#undef VELMORA_BAR_SCOPE_SETTER

void HomeSearchBarState::setExamples(const QVariant& v) {
  if (examples_ == v) return;
  examples_ = v;
  Q_EMIT inputsChanged();
  Q_EMIT changed();  // the labels shown are these now
  restartLabels();
}

void HomeSearchBarState::restartLabels() {
  if (!started_) return;
  index_ = 0;
  cycleDone_ = false;
  // Replaced at once, so the former company's labels are not shown while the new ones load.
  loadedExamples_ = {QStringLiteral("your books")};
  Q_EMIT changed();
  launchAndLog(loadExamples(), kBarLog);
  // An open layer was given the old scope. It goes before startRotation, which refuses to run
  // while layerOpen() holds.
  closeStaleLayer();
  startRotation();
}

// startRotation serves both ways: it stops the running rotation, then begins another only if the
// flags allow. A finished cycle stays finished.
#define VELMORA_BAR_FLAG_SETTER(name, member) \
  void HomeSearchBarState::name(bool v) {     \
    if (member == v) return;                  \
    member = v;                               \
    Q_EMIT inputsChanged();                   \
    if (started_) startRotation();            \
  }
VELMORA_BAR_FLAG_SETTER(setReduceMotion, reduceMotion_)
VELMORA_BAR_FLAG_SETTER(setAnimationsOn, animationsOn_)
VELMORA_BAR_FLAG_SETTER(setResumed, resumed_)
#undef VELMORA_BAR_FLAG_SETTER

void HomeSearchBarState::setHostOpens(bool v) {
  if (hostOpens_ == v) return;
  hostOpens_ = v;
  Q_EMIT inputsChanged();
}

// No restart is needed here: the next tick reads the value itself.
void HomeSearchBarState::setOnTop(bool v) {
  if (onTop_ == v) return;
  onTop_ = v;
  Q_EMIT inputsChanged();
}

QCoro::Task<void> HomeSearchBarState::loadExamples() {
  QPointer<HomeSearchBarState> self(this);
  // Numbered before the check for given examples, so that those also cancel a load still under
  // way.
  const quint64 request = ++examplesRequest_;
  if (examples_.isValid() && !examples_.isNull()) co_return;
  const HomeSearchScope asked = scope();
  try {
    const HomeSearchBarServicesPtr services = services_;
    auto job = services->examples(asked);
    const QStringList labels = co_await std::move(job);
    if (!self || self->examplesRequest_ != request || !asked.sameBooksAs(self->scope())) co_return;
    self->loadedExamples_ = labels.isEmpty() ? QStringList{QStringLiteral("your books")} : labels;
    self->index_ = 0;
    self->cycleDone_ = false;
    Q_EMIT self->changed();
    self->startRotation();
  } catch (const std::exception&) {
    // The labels held stay; there is always at least "your books".
  }
}

void HomeSearchBarState::startRotation() {
  rotation_ = 0;
  if (reduceMotion_ || !animationsOn_ || !resumed_ || layerOpen() || cycleDone_ || labels().size() < 2) return;
  // The counter never goes back, so a tick still asleep from an earlier rotation cannot match a
  // later one.
  const quint64 id = ++rotationCounter_;
  rotation_ = id;
  // Each tick waits as the bar's own (afterSleep), so nothing of the rotation outlives the bar: a coroutine
  // between ticks would wait on after the bar has gone.
  struct Tick {
    static void after(HomeSearchBarState* bar, quint64 id) {
      afterSleep(std::chrono::milliseconds(kRotationMs), bar, [bar, id] { run(bar, id); });
    }
    static void run(HomeSearchBarState* bar, quint64 id) {
      if (bar->rotation_ != id) return;
      // Covered by another page: this tick changes nothing.
      Navigator& nav = Navigator::instance();
      QObject* holder = bar->item_ ? nav.pageHolding(bar->item_) : nullptr;
      // Waits another interval with the index unchanged, so the rotation goes on where it was once
      // the page is uncovered.
      if (!bar->onTop_ || (holder && holder != nav.currentPage())) return after(bar, id);
      const qsizetype n = bar->labels().size();
      bar->index_ = n ? int((bar->index_ + 1) % n) : 0;
      // With three labels the index runs 0, 1, 2, 0: the third tick returns to the first label,
      // which then stays.
      if (bar->index_ == 0) bar->cycleDone_ = true;
      QPointer<HomeSearchBarState> self(bar);
      Q_EMIT bar->changed();
      if (!self) return;  // a slot let the bar go
      if (bar->cycleDone_) {
        bar->rotation_ = 0;
        return;
      }
      after(bar, id);
    }
  };
  Tick::after(this, id);
}

void HomeSearchBarState::open() {
  if (layerOpen() || companyGuid_.isEmpty()) return;
  if (hostOpens_) {
    Q_EMIT openRequested();
    return;
  }
  rotation_ = 0;
  // Makes layerOpen() true before there is a layer, so a second tap opens nothing.
  opening_ = true;
  const quint64 run = ++openCounter_;
  Q_EMIT changed();
  QPointer<HomeSearchBarState> self(this);
  // The values come as parameters, which the coroutine keeps in its own frame; captures would be
  // lost with the temporary lambda at the first suspension.
  launchAndLog([](QPointer<HomeSearchBarState> self, quint64 run, HomeSearchScope scope, bool reduce) -> QCoro::Task<void> {
    QPointer<QObject> layer;
    if (self->services_->opensOwnLayer()) {
      const HomeSearchBarServicesPtr services = self->services_;
      auto job = services->openOwnLayer(scope, reduce, self->layer_);
      co_await std::move(job);
    } else {
      const QVariantMap props{{QStringLiteral("companyGuid"), scope.companyGuid},
                              {QStringLiteral("companyName"), scope.companyName},
                              {QStringLiteral("fromDate"), scope.fromDate},
                              {QStringLiteral("toDate"), scope.toDate},
                              {QStringLiteral("routeName"), QStringLiteral("/home-search")}};
      self->layer_ = Navigator::instance().openOverlay(ScreenIds::homeSearchLayer, props, reduce ? 0 : kLayerFadeInMs,
                                                       reduce ? 0 : kLayerFadeOutMs);
      layer = self->layer_;
      // From here layer_ alone keeps layerOpen() true.
      self->opening_ = false;
      Q_EMIT self->changed();
      auto job = Navigator::instance().awaitClose(layer);
      co_await std::move(job);
    }
    // closeStaleLayer raises the counter, so a run whose layer it removed cannot clear a layer
    // opened since.
    if (!self || self->openCounter_ != run) co_return;
    self->opening_ = false;
    self->layer_ = nullptr;
    Q_EMIT self->changed();
    self->startRotation();
  }(self, run, scope(), reduceMotion_),
               kBarLog);
}

void HomeSearchBarState::closeStaleLayer() {
  QPointer<QObject> layer = std::exchange(layer_, nullptr);
  // Read before opening_ is cleared, so that changed is emitted only if something was open or
  // opening.
  const bool was = opening_ || layer;
  opening_ = false;
  ++openCounter_;
  if (layer) Navigator::instance().removePageLater(layer);
  if (was) Q_EMIT changed();
}
