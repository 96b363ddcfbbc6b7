#pragma once
// The column inside a DCard: its visible children one under another, left-aligned, with `gap` between
// every two neighbours (desktop_ui::spaced) and none before the first or after the last. A child that
// declares `fillWidth: true` is stretched to the column's width; the others keep their own.
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

class DSpacedColumn : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(double gap READ gap WRITE setGap NOTIFY gapChanged)
  // How many gaps stand between the children shown now.
  Q_PROPERTY(int gapCount READ gapCount NOTIFY laidOut)
 public:
  explicit DSpacedColumn(QQuickItem* parent = nullptr);

  double gap() const { return gap_; }
  void setGap(double gap);
  int gapCount() const { return gapCount_; }

 Q_SIGNALS:
  void gapChanged();
  void laidOut();

 protected:
  void itemChange(ItemChange change, const ItemChangeData& data) override;
  void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
  void updatePolish() override;
  void componentComplete() override;

 private:
  void watch(QQuickItem* child);

  double gap_ = 0;
  int gapCount_ = 0;
};
