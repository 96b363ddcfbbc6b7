#pragma once
// Whether focus moves are the keyboard's: a key press makes them so, a mouse, touch or pen press ends it.
// Views draw a focus ring only then, so a click never leaves a ring behind. One record for the whole app.
#include <QObject>
#include <QtQml/qqmlregistration.h>

class AppFocus : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(bool fromKeyboard READ fromKeyboard NOTIFY changed)
 public:
  explicit AppFocus(QObject* parent = nullptr);
  bool fromKeyboard() const;

 Q_SIGNALS:
  void changed();
};
