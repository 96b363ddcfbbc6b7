#pragma once
// Loading a few lines of QML that use the report views, finding their parts and tapping them.
#include "tests/support/qml_harness.h"

#include <QCoreApplication>
#include <QFile>
#include <QMouseEvent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <optional>

class ViewHost {
 public:
  // `body` is the content of a page-coloured Rectangle that fills the window.
  QObject* load(const QString& body, QSize size = QSize(700, 600)) {
    QFile f(dir_.filePath(QStringLiteral("Host%1.qml").arg(++count_)));
    if (!f.open(QIODevice::WriteOnly)) return nullptr;
    f.write(("import QtQuick\nimport Velmora\nimport Velmora.Report\n"
             "Rectangle { id: host; color: OnbPalette.page\n" +
             body + "\n}\n")
                .toUtf8());
    f.close();
    return harness.load(QUrl::fromLocalFile(f.fileName()), {}, size);
  }

  QList<QQuickItem*> all(const QString& name) const {
    QList<QQuickItem*> out;
    QList<QQuickItem*> stack{harness.window()->contentItem()};
    while (!stack.isEmpty()) {
      QQuickItem* item = stack.takeFirst();
      if (item->objectName() == name) out << item;
      stack << item->childItems();
    }
    return out;
  }
  QList<QQuickItem*> visible(const QString& name) const {
    QList<QQuickItem*> out;
    for (auto* item : all(name))
      if (item->isVisible()) out << item;
    return out;
  }
  QQuickItem* one(const QString& name) const {
    const auto items = all(name);
    return items.isEmpty() ? nullptr : items.first();
  }

  // A press and release at a point of an item (its centre unless given).
  void tap(QQuickItem* item, std::optional<QPointF> at = std::nullopt) {
    const QPointF p = item->mapToScene(at.value_or(QPointF(item->width() / 2, item->height() / 2)));
    QQuickWindow* w = harness.window();
    for (const QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      QMouseEvent e(t, p, p, w->mapToGlobal(p), Qt::LeftButton,
                    t == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
      QCoreApplication::sendEvent(w, &e);
    }
    harness.settle(20);
  }

  QmlHarness harness;

 private:
  QTemporaryDir dir_;
  int count_ = 0;
};
