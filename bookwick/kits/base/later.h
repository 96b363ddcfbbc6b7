#pragma once
// `Later.call(fn)`: Qt.callLater with a type qmllint knows (Qt 6.4 types Qt.callLater as a plain value, so every
// use of it warns). The call runs at the next turn of the event loop; a function asked again before then runs once,
// with the last arguments; a function whose object has gone meanwhile does not run. Qt's own queue does the work, so
// the two never differ.
#include <QJSValue>
#include <QObject>
#include <QtQml/qqmlregistration.h>

class Later : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  explicit Later(QObject* parent = nullptr) : QObject(parent) {}

  Q_INVOKABLE void call(const QJSValue& fn);
  Q_INVOKABLE void call(const QJSValue& fn, const QJSValue& argument);

 private:
  void ask(const QJSValueList& arguments);
};
