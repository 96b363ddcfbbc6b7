#pragma once
// The left-hand rail of one point of a vertical timeline: the point's dot and the line down to the next
// point, in the report palette of the theme in use. What is drawn is worked out as plain shapes first
// (`railShapes`), so the drawing can be checked without painting it.
#include "kits/report_theme/onb_theme.h"

#include <QPointF>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>
#include <vector>

struct RailLook {
  bool highlighted = false;
  bool last = false;     // no line below the dot
  bool hollow = false;   // a ring instead of a filled disc
  bool dashed = false;   // the line is short strokes
  bool operator==(const RailLook&) const = default;
};

struct RailStroke {
  QPointF from;
  QPointF to;
  quint32 color = 0;
  double width = 1;
  bool operator==(const RailStroke&) const = default;
};

// A circle filled, or stroked as a ring when `ringWidth` is above 0.
struct RailCircle {
  QPointF center;
  double radius = 0;
  quint32 color = 0;  // ARGB, alpha included
  double ringWidth = 0;
  bool operator==(const RailCircle&) const = default;
};

struct RailShapes {
  std::vector<RailStroke> strokes;  // drawn first
  std::vector<RailCircle> circles;  // then these, in order
};

// The shapes of one point on a canvas `height` high.
RailShapes railShapes(const OnbTheme& theme, const RailLook& look, double height);

// Repaint exactly when the palette or a flag differs.
bool railNeedsRepaint(const OnbTheme& before, const RailLook& beforeLook, const OnbTheme& now, const RailLook& nowLook);

class TimelineRail : public QQuickPaintedItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool highlighted READ highlighted WRITE setHighlighted NOTIFY lookChanged)
  Q_PROPERTY(bool last READ last WRITE setLast NOTIFY lookChanged)
  Q_PROPERTY(bool hollow READ hollow WRITE setHollow NOTIFY lookChanged)
  Q_PROPERTY(bool dashed READ dashed WRITE setDashed NOTIFY lookChanged)
  Q_PROPERTY(bool darkTheme READ darkTheme NOTIFY lookChanged)

 public:
  explicit TimelineRail(QQuickItem* parent = nullptr);

  bool highlighted() const { return look_.highlighted; }
  bool last() const { return look_.last; }
  bool hollow() const { return look_.hollow; }
  bool dashed() const { return look_.dashed; }
  bool darkTheme() const { return theme_->isDark; }
  void setHighlighted(bool on);
  void setLast(bool on);
  void setHollow(bool on);
  void setDashed(bool on);

  void paint(QPainter* painter) override;
  // Draws `shapes` with antialiasing (the item's paint, and tests that look at pixels).
  static void draw(QPainter& painter, const RailShapes& shapes);

 Q_SIGNALS:
  void lookChanged();

 private:
  void apply(const OnbTheme& theme, const RailLook& look);

  const OnbTheme* theme_;
  RailLook look_;
};
