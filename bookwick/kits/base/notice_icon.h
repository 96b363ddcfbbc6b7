#pragma once
// The snack bar's 22 x 22 icon by kind: a warning triangle, or a ring with a tick (success), an
// exclamation (error) or an "i" (info), white strokes of 2 with round caps. Painted in C++: the window's
// first frame can carry a notice, and a QML Canvas would set up its script context and the texture atlas.
#include <QQuickPaintedItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QPainter;

class NoticeIcon : public QQuickPaintedItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString kind READ kind WRITE setKind NOTIFY kindChanged)
 public:
  explicit NoticeIcon(QQuickItem* parent = nullptr);

  QString kind() const { return kind_; }
  void setKind(const QString& kind);
  void paint(QPainter* painter) override;

  // The icon of `kind` ("warning", "success", "error"; anything else is info) in a 22 x 22 box at the origin.
  static void draw(QPainter& painter, const QString& kind);

 signals:
  void kindChanged();

 private:
  QString kind_;
};
