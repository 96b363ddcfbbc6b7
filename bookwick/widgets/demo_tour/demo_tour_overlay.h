#pragma once
// The tour's overlay: its state (the current step, the hole, where the card goes), the painted backdrop,
// ring and pointer, and the host that runs the tour over the phone shell's page.
#include "widgets/demo_tour/demo_tour.h"

#include <QColor>
#include <QPointer>
#include <QQuickItem>
#include <QQuickPaintedItem>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class DemoTourOverlayState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QObject* context READ context WRITE setContext NOTIFY changed)
  Q_PROPERTY(qreal screenWidth MEMBER screenWidth_ NOTIFY changed)
  Q_PROPERTY(qreal screenHeight MEMBER screenHeight_ NOTIFY changed)
  Q_PROPERTY(qreal insetTop MEMBER insetTop_ NOTIFY changed)
  Q_PROPERTY(qreal insetBottom MEMBER insetBottom_ NOTIFY changed)
  Q_PROPERTY(int index READ index NOTIFY stepChanged)
  Q_PROPERTY(int count READ count NOTIFY stepChanged)
  Q_PROPERTY(bool last READ last NOTIFY stepChanged)
  Q_PROPERTY(QString title READ title NOTIFY stepChanged)
  Q_PROPERTY(QString body READ body NOTIFY stepChanged)
  Q_PROPERTY(QString stepLabel READ stepLabel NOTIFY stepChanged)
  Q_PROPERTY(QString buttonLabel READ buttonLabel NOTIFY stepChanged)
  Q_PROPERTY(QString announcement READ announcement NOTIFY stepChanged)
  Q_PROPERTY(bool wide READ wide NOTIFY placeChanged)
  Q_PROPERTY(bool hasHole READ hasHole NOTIFY placeChanged)
  Q_PROPERTY(QRectF hole READ hole NOTIFY placeChanged)
  Q_PROPERTY(qreal holeRadius READ holeRadius NOTIFY placeChanged)
  Q_PROPERTY(qreal cardWidth READ cardWidth NOTIFY placeChanged)
  Q_PROPERTY(qreal cardLeft READ cardLeft NOTIFY placeChanged)
  Q_PROPERTY(bool cardAbove READ cardAbove NOTIFY placeChanged)
  Q_PROPERTY(qreal pointerLeft READ pointerLeft NOTIFY placeChanged)
  Q_PROPERTY(qreal cardMaxHeight READ cardMaxHeight NOTIFY placeChanged)
  Q_PROPERTY(qreal cardEdge READ cardEdge NOTIFY placeChanged)

 public:
  explicit DemoTourOverlayState(QObject* parent = nullptr);

  QObject* context() const { return context_; }
  void setContext(QObject* context);
  // Given by the host that makes the overlay; starts the tour at its first step.
  void setSteps(QList<DemoTourStep> steps);

  int index() const { return index_; }
  int count() const { return int(steps_.size()); }
  bool last() const { return index_ >= count() - 1; }
  QString title() const { return current().title; }
  QString body() const { return current().body; }
  QString stepLabel() const { return DemoTour::stepLabel(index_, count()); }
  QString buttonLabel() const { return DemoTour::buttonLabel(last()); }
  QString announcement() const { return DemoTour::announcement(index_, count()); }
  bool wide() const { return DemoTour::wide(screenWidth_); }
  bool hasHole() const { return target_.has_value(); }
  QRectF hole() const { return target_ ? DemoTour::holeFor(*target_) : QRectF(); }
  qreal holeRadius() const { return DemoTour::holeRadius(hole()); }
  DemoTourCard card() const;
  qreal cardWidth() const { return card().width; }
  qreal cardLeft() const { return card().left; }
  bool cardAbove() const { return card().above; }
  qreal pointerLeft() const { return card().pointerLeft; }
  qreal cardMaxHeight() const { return card().maxHeight; }
  qreal cardEdge() const { return card().edge; }

  // Finds the current step's target again; skips forward past hidden ones, and finishes when none is left.
  Q_INVOKABLE void measure();
  // The same, with the overlay's top-left corner on the screen.
  Q_INVOKABLE void measureFrom(QPointF origin);
  // The button, the right arrow and Enter.
  Q_INVOKABLE void next();
  // Escape, "Start exploring" on the last step, or no target left.
  Q_INVOKABLE void finish();

 Q_SIGNALS:
  // Anything moved, the sizes the view gives included: the parts whose values read otherwise are told.
  void changed();
  // The step shown and its texts.
  void stepChanged();
  // Where the hole, the card and its pointer go.
  void placeChanged();
  // A new hole appeared where there was none, or the step moved on: the ring pulses.
  void pulseRequested();
  void closeRequested();

 private:
  DemoTourStep current() const { return steps_.value(index_); }
  QList<bool> shown() const;
  void tell();
  std::optional<QRectF> rectOf(int index) const;

  QPointer<DemoTourContext> context_;
  QList<DemoTourStep> steps_;
  int index_ = 0;
  std::optional<QRectF> target_;
  bool finished_ = false;
  QPointF origin_;
  qreal screenWidth_ = 0;
  qreal screenHeight_ = 0;
  qreal insetTop_ = 0;
  qreal insetBottom_ = 0;
  QVariantList toldStep_, toldPlace_;
};

// The dark wash over the whole screen with the hole cut out (even-odd), so the target shows through.
class DemoTourBackdrop : public QQuickPaintedItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QRectF hole MEMBER hole_ NOTIFY changed)
  Q_PROPERTY(bool hasHole MEMBER hasHole_ NOTIFY changed)
  Q_PROPERTY(qreal radius MEMBER radius_ NOTIFY changed)
  Q_PROPERTY(QColor color MEMBER color_ NOTIFY changed)
 public:
  explicit DemoTourBackdrop(QQuickItem* parent = nullptr);
  void paint(QPainter* painter) override;
 Q_SIGNALS:
  void changed();

 private:
  QRectF hole_;
  bool hasHole_ = false;
  qreal radius_ = 0;
  QColor color_ = QColor::fromRgba(0x700F172A);
};

// The ring around the hole, painted in the hole's box (the item is the box grown by `margin`).
class DemoTourRingItem : public QQuickPaintedItem {
  Q_OBJECT
  QML_NAMED_ELEMENT(DemoTourRing)
  Q_PROPERTY(qreal t MEMBER t_ NOTIFY changed)
  Q_PROPERTY(bool running MEMBER running_ NOTIFY changed)
  Q_PROPERTY(qreal radius MEMBER radius_ NOTIFY changed)
  Q_PROPERTY(qreal margin READ margin CONSTANT)
  Q_PROPERTY(qreal spread READ spread NOTIFY changed)
  Q_PROPERTY(qreal outlineOpacity READ outlineOpacity NOTIFY changed)
 public:
  explicit DemoTourRingItem(QQuickItem* parent = nullptr);
  static constexpr qreal kMargin = 14;
  qreal margin() const { return kMargin; }
  qreal spread() const { return DemoTour::ring(t_, running_).spread; }
  qreal outlineOpacity() const { return DemoTour::ring(t_, running_).opacity; }
  void paint(QPainter* painter) override;
 Q_SIGNALS:
  void changed();

 private:
  qreal t_ = 0;
  bool running_ = false;
  qreal radius_ = 0;
};

// The card's 22 x 12 pointer: a triangle in the card's colour pointing at the hole.
class DemoTourPointer : public QQuickPaintedItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QColor color MEMBER color_ NOTIFY changed)
  Q_PROPERTY(bool down MEMBER down_ NOTIFY changed)
 public:
  explicit DemoTourPointer(QQuickItem* parent = nullptr);
  void paint(QPainter* painter) override;
 Q_SIGNALS:
  void changed();

 private:
  QColor color_ = Qt::white;
  bool down_ = true;
};

// Runs the tour over the phone shell's page: the page is the shell, the overlay goes over its window.
//   DemoTourHost { page: shell }
class DemoTourHost : public DemoTourContext {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QQuickItem* page READ page WRITE setPage NOTIFY pageChanged)
  // What the overlay blurs behind its wash (the page's content, which the overlay is not part of).
  Q_PROPERTY(QQuickItem* blurSource READ blurSource WRITE setBlurSource NOTIFY pageChanged)
 public:
  // An overlay still shown is a child of the page: it goes with the shell.
  explicit DemoTourHost(QObject* parent = nullptr) : DemoTourContext(parent) {}
  QQuickItem* page() const { return page_; }
  void setPage(QQuickItem* page);
  QQuickItem* blurSource() const { return blurSource_; }
  void setBlurSource(QQuickItem* item) {
    blurSource_ = item;
    Q_EMIT pageChanged();
  }

  bool mounted() const override;
  bool routeIsCurrent() const override;
  QCoro::Task<void> wait(std::chrono::milliseconds ms) override;
  QCoro::Task<void> afterFrame() override;
  std::optional<QRectF> rectOf(const QString& key) const override;
  QCoro::Task<void> show(QList<DemoTourStep> steps) override;
  // The overlay shown now, if any (tests look at it).
  QQuickItem* overlay() const { return overlay_; }

 Q_SIGNALS:
  void pageChanged();
  void overlayShown();

 private:
  void dropOverlay();
  QPointer<QQuickItem> page_;
  QPointer<QQuickItem> blurSource_;
  QPointer<QQuickItem> overlay_;
};

// Tells when an overlay closed (or went with its shell).
class DemoTourClosed : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
  // Closed by the user or by running out of steps, not torn down with the shell.
  bool closedNormally = false;
 public Q_SLOTS:
  void markClosed() {
    if (!fired_) closedNormally = true;
    fire();
  }
  // Whatever comes first ends the wait; later news is ignored.
  void fire() {
    if (fired_) return;
    fired_ = true;
    Q_EMIT done();
  }
 Q_SIGNALS:
  void done();

 private:
  bool fired_ = false;
};
