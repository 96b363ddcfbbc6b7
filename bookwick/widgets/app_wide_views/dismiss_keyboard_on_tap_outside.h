#pragma once
// Takes the focus from a focused text field when the user taps anywhere outside it, which hides the
// on-screen keyboard; the tap itself still reaches what was tapped.
#include <QObject>
#include <QPointer>
#include <QQuickWindow>
#include <QtQml/qqmlregistration.h>

class KeyboardDismisser : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QQuickWindow* window READ window WRITE setWindow NOTIFY windowChanged)
 public:
  using QObject::QObject;
  QQuickWindow* window() const { return window_; }
  void setWindow(QQuickWindow* window);
  // Whether an item is a text field (a single- or multi-line editor).
  static bool isTextField(const QObject* item);

 Q_SIGNALS:
  void windowChanged();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QPointer<QQuickWindow> window_;
};
