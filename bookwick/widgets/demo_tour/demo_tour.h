#pragma once
// The guided tour a user gets the first time they look at a sample company on the phone: when it shows,
// its steps, and the geometry of the hole, the ring and the card (pure functions, tested alone).
#include <QList>
#include <QMarginsF>
#include <QObject>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <chrono>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

struct DemoTourStep {
  QString key;  // the objectName of the control it points at
  QString title;
  QString body;
  bool operator==(const DemoTourStep&) const = default;
};

// What the tour asks of the screen it runs over. The shell's view gives the real one; a test its own.
class DemoTourContext : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
  // The shell is still there.
  virtual bool mounted() const = 0;
  // Nothing covers the shell: no page over it and no sheet open.
  virtual bool routeIsCurrent() const = 0;
  virtual QCoro::Task<void> wait(std::chrono::milliseconds ms) = 0;
  // Until the frame being drawn is done.
  virtual QCoro::Task<void> afterFrame() = 0;
  // The on-screen rectangle of the control named `key`: none when there is none, it is hidden, has no size
  // or lies off the screen.
  virtual std::optional<QRectF> rectOf(const QString& key) const = 0;
  // Shows the tour and completes when it has closed.
  virtual QCoro::Task<void> show(QList<DemoTourStep> steps) = 0;
};

struct DemoTourCard {
  qreal width = 0;
  qreal left = 0;
  bool above = true;
  qreal pointerLeft = 0;  // inside the card's column
  qreal maxHeight = 0;
  // The column's bottom edge (above) or top edge (below), 4 clear of the hole.
  qreal edge = 0;
  bool operator==(const DemoTourCard&) const = default;
};

struct DemoTourRing {
  qreal spread = 0;
  qreal opacity = 0;
  bool operator==(const DemoTourRing&) const = default;
};

class DemoTour {
 public:
  DemoTour() = delete;
  static inline const QString kSeenKey = QStringLiteral("demo_tour_seen_v1");
  static constexpr std::chrono::milliseconds kCoveredRetry{300};
  static constexpr qreal kWideFrom = 700;

  // The four steps: home, analytics, reports, then the floating Ask button.
  static QList<DemoTourStep> steps(const QString& analyticsKey, const QString& askKey, const QString& homeKey,
                                   const QString& reportsKey);
  static bool hasSeen();
  static void markSeen();
  // Shows the tour once per installation, when the shell is on top and `stillWanted` passes after the
  // frame; waits while something covers the shell. One call at a time: a second returns at once.
  static QCoro::Task<void> showIfFirstTime(DemoTourContext* context, std::function<QList<DemoTourStep>()> buildSteps,
                                           std::function<bool()> stillWanted);
  static bool underWay();

  // The hole around a target: grown by 6 on every side; its corner radius half its shorter side, at most 16.
  static QRectF holeFor(const QRectF& target);
  static qreal holeRadius(const QRectF& hole);
  static bool wide(qreal screenWidth) { return screenWidth >= kWideFrom; }
  // Where the card goes next to the hole on a screen of `screen` with safe-area `insets`.
  static DemoTourCard placeCard(const QSizeF& screen, const QMarginsF& insets, const QRectF& hole);
  // The pulsing outline at eased pulse value t while it runs; the steady one when it does not.
  static DemoTourRing ring(qreal t, bool running);
  // The first index from `start` on whose target is shown, or none.
  static std::optional<int> nextShownFrom(const QList<bool>& shown, int start);
  static QString stepLabel(int index, int count);  // "Step 2 of 4"
  static QString buttonLabel(bool last);           // "Start exploring" / "Next"
  static QString announcement(int index, int count);
};
