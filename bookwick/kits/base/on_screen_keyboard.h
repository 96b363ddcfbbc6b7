#pragma once
// `Keyboard`: the on-screen keyboard (the application's input method) with a type the tooling knows; Qt 6.4 types
// Qt.inputMethod as a plain object, so every read of it warns. `height` is the room it takes, 0 while hidden.
// `backKey` is the platform's Back key sequence for a Shortcut (the tooling has no type for StandardKey).
#include <QKeySequence>
#include <QObject>
#include <QtQml/qqmlregistration.h>

class OnScreenKeyboard : public QObject {
  Q_OBJECT
  QML_NAMED_ELEMENT(Keyboard)
  QML_SINGLETON
  Q_PROPERTY(bool visible READ visible NOTIFY visibleChanged)
  Q_PROPERTY(qreal height READ height NOTIFY heightChanged)
  Q_PROPERTY(int backKey READ backKey CONSTANT)

 public:
  explicit OnScreenKeyboard(QObject* parent = nullptr);

  bool visible() const;
  qreal height() const;
  int backKey() const { return int(QKeySequence::Back); }
  Q_INVOKABLE void hide();

 signals:
  void visibleChanged();
  void heightChanged();
};
