/*
 * Decides whether the guided tour runs, and works out the wording and geometry its overlay draws.
 * The entry point waits until the shell is uncovered, keeps the steps whose controls are on
 * screen, stores the seen flag and then waits for the context to show them. A process-wide flag
 * turns away a second call meanwhile. The geometry and label functions depend on their arguments
 * alone.
 */
#include "demo_tour.h"

#include "platform/preferences_store.h"

#include <QPointer>
#include <QScopeGuard>
#include <QtMath>
#include <algorithm>

namespace {
bool callUnderWay = false;
}  // namespace

QList<DemoTourStep> DemoTour::steps(const QString& analyticsKey, const QString& askKey, const QString& homeKey,
                                    const QString& reportsKey) {
  return {
      {homeKey, QString::fromUtf8("Home — your business at a glance"),
       QStringLiteral("Sales, purchases and expenses for the dates you pick. Tap any card to see the detail.")},
      {analyticsKey, QString::fromUtf8("Analytics — ready insights"),
       QStringLiteral("Swipe through quick cards on sales, collections, who owes you, spending, cash and stock.")},
      {reportsKey, QString::fromUtf8("Reports — the full picture"),
       QStringLiteral("Profit & Loss, Balance Sheet, Trial Balance and more, straight from the books.")},
      {askKey, QString::fromUtf8("Ask Velmora — just ask"),
       QString::fromUtf8("Type any question about your business in plain words, like “Who owes me the most?” "
                         "Velmora answers straight from the books.")},
  };
}

bool DemoTour::hasSeen() {
  const auto v = PreferencesStore::instance().value(kSeenKey);
  return v && v->toBool();
}

void DemoTour::markSeen() { PreferencesStore::instance().setValue(kSeenKey, true); }

bool DemoTour::underWay() { return callUnderWay; }

QCoro::Task<void> DemoTour::showIfFirstTime(DemoTourContext* context,
                                            std::function<QList<DemoTourStep>()> buildSteps,
                                            std::function<bool()> stillWanted) {
  if (callUnderWay || hasSeen()) co_return;
  callUnderWay = true;
  // Runs on every co_return and also when the coroutine is destroyed while suspended, so an
  // abandoned call does not block later ones.
  const auto clear = qScopeGuard([] { callUnderWay = false; });
  // The context can be deleted during any co_await, so it is tested again after each one before
  // use.
  QPointer<DemoTourContext> ctx(context);
  while (ctx && ctx->mounted()) {
    if (!ctx->routeIsCurrent()) {
      co_await ctx->wait(kCoveredRetry);
      continue;
    }
    co_await ctx->afterFrame();
    if (!ctx || !ctx->mounted() || !stillWanted()) co_return;
    QList<DemoTourStep> kept;
    for (const DemoTourStep& step : buildSteps())
      if (ctx->rectOf(step.key)) kept << step;
    // With no control on screen the flag stays unset, and a later call may still show the tour.
    // The flag is read again because it may have been set during the waits.
    if (kept.isEmpty() || hasSeen()) co_return;
    if (!ctx || !ctx->mounted()) co_return;
    // Seen before it shows: a tour cut short by the app being killed is not shown again.
    markSeen();
    if (!ctx || !ctx->mounted()) co_return;
    co_await ctx->show(kept);
    co_return;
  }
}

QRectF DemoTour::holeFor(const QRectF& target) { return target.adjusted(-6, -6, 6, 6); }

qreal DemoTour::holeRadius(const QRectF& hole) { return std::min<qreal>(16, std::min(hole.width(), hole.height()) / 2); }

// On a 400 by 800 screen with insets 40 and 20, a hole from (300, 700) to (360, 760) has 644 above
// and 4 below. The card goes above: width 360, left 24, pointer 295, height at most 640, edge 696.
DemoTourCard DemoTour::placeCard(const QSizeF& screen, const QMarginsF& insets, const QRectF& hole) {
  DemoTourCard card;
  card.width = std::min<qreal>(wide(screen.width()) ? 420 : 360, screen.width() - 32);
  const qreal roomAbove = hole.top() - insets.top() - 16;
  const qreal roomBelow = screen.height() - hole.bottom() - insets.bottom() - 16;
  card.above = roomAbove >= roomBelow;
  // The inner max keeps the upper bound from falling below 16, since std::clamp is undefined when
  // its bounds cross.
  card.left = std::clamp<qreal>(hole.center().x() - card.width / 2, 16,
                                std::max<qreal>(16, screen.width() - 16 - card.width));
  card.pointerLeft = std::clamp<qreal>(hole.center().x() - card.left - 11, 18, std::max<qreal>(18, card.width - 40));
  card.maxHeight = std::max<qreal>(120, (card.above ? roomAbove : roomBelow) - 4);
  card.edge = card.above ? hole.top() - 4 : hole.bottom() + 4;
  return card;
}

DemoTourRing DemoTour::ring(qreal t, bool running) {
  if (!running) return {3, 0.35};
  // Cubic ease-out: t = 0.5 gives 0.875, so spread 9 and opacity 0.075.
  const qreal eased = 1 - qPow(1 - std::clamp<qreal>(t, 0, 1), 3);
  return {2 + 8 * eased, 0.6 * (1 - eased)};
}

std::optional<int> DemoTour::nextShownFrom(const QList<bool>& shown, int start) {
  for (int i = std::max(0, start); i < shown.size(); ++i)
    if (shown[i]) return i;
  return std::nullopt;
}

QString DemoTour::stepLabel(int index, int count) {
  return QStringLiteral("Step %1 of %2").arg(index + 1).arg(count);
}

QString DemoTour::buttonLabel(bool last) { return last ? QStringLiteral("Start exploring") : QStringLiteral("Next"); }

QString DemoTour::announcement(int index, int count) {
  return QStringLiteral("Quick tour, step %1 of %2").arg(index + 1).arg(count);
}
