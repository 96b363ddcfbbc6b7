#pragma once
// The rail behind one milestone of a journey's timeline: the connector (dotted towards what is still to
// come), the halo of the report date and its dot.
#include <QColor>
#include <QQuickPaintedItem>
#include <qqmlintegration.h>

class BillJourneyRail : public QQuickPaintedItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool current MEMBER current_ NOTIFY flagsChanged)
  Q_PROPERTY(bool upcoming MEMBER upcoming_ NOTIFY flagsChanged)
  Q_PROPERTY(bool nextUpcoming MEMBER nextUpcoming_ NOTIFY flagsChanged)
  Q_PROPERTY(bool last MEMBER last_ NOTIFY flagsChanged)
  Q_PROPERTY(QColor border MEMBER border_ NOTIFY flagsChanged)
  Q_PROPERTY(QColor accent MEMBER accent_ NOTIFY flagsChanged)
  Q_PROPERTY(QColor muted MEMBER muted_ NOTIFY flagsChanged)
  Q_PROPERTY(QColor card MEMBER card_ NOTIFY flagsChanged)
 public:
  explicit BillJourneyRail(QQuickItem* parent = nullptr);
  void paint(QPainter* painter) override;
 Q_SIGNALS:
  void flagsChanged();

 private:
  bool current_ = false, upcoming_ = false, nextUpcoming_ = false, last_ = false;
  QColor border_, accent_, muted_, card_;
};
