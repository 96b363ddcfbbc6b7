#pragma once
// Draws an icon given as SVG text at the item's size. Rendered pictures are kept by text and pixel size, so
// a list of rows with the same icon renders it once.
#include <QQuickPaintedItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

class SvgIconView : public QQuickPaintedItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString svg READ svg WRITE setSvg NOTIFY svgChanged)
  Q_PROPERTY(bool valid READ valid NOTIFY svgChanged)
 public:
  explicit SvgIconView(QQuickItem* parent = nullptr);
  QString svg() const { return svg_; }
  void setSvg(const QString& svg);
  // Whether the text reads as SVG (an unreadable text draws nothing).
  bool valid() const;
  void paint(QPainter* painter) override;

  // Pictures rendered so far (for tests of the cache).
  static int renderCount();

 Q_SIGNALS:
  void svgChanged();

 private:
  QString svg_;
};
