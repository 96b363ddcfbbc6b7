#pragma once
// What the info sheets' small views decide: which sheet a close button closes, and how a follow-up
// question is numbered.
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QQuickItem;

// The number shown before question `index` (from 0): at least two digits, so 01 .. 09, 10, 11.
QString questionNumber(int index);

// The sheet that holds `from`: the nearest popup among its owners and visual parents, or none.
QObject* enclosingSheet(QObject* from);

class InfoSheets : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  explicit InfoSheets(QObject* parent = nullptr) : QObject(parent) {}
  Q_INVOKABLE QString number(int index) const { return questionNumber(index); }
  // Closes the sheet `from` sits in, and only that one; without a sheet, the navigator's top page
  // (never the last one). Gives whether something closed.
  Q_INVOKABLE bool closeFrom(QObject* from) const;
};
