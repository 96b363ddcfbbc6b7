#pragma once
// A few lines of QML loaded in a coloured page that fills the window, with the finding, tapping and key
// pressing the view tests share. Items are found by objectName, breadth first from the window's content.
#include "tests/support/test_support.h"
#include "tests/support/qml_harness.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStringList>
#include <QTemporaryDir>
#include <optional>

class QmlSnippetHost {
 public:
  // How long a load or an input is left to settle: until the layout is still, or a brief 20 ms.
  enum class Settle { Layout, Brief };

  // `imports`: the modules after QtQuick and Velmora; `ground`: the page's colour, a QML expression.
  QmlSnippetHost(QStringList imports, QString ground, QSize defaultSize, Settle afterLoad = Settle::Layout,
                 Settle afterInput = Settle::Layout)
      : imports_(std::move(imports)), ground_(std::move(ground)), size_(defaultSize), afterLoad_(afterLoad),
        afterInput_(afterInput) {}

  // `body` is the content of the page Rectangle (id `host`).
  QObject* load(const QString& body, std::optional<QSize> size = std::nullopt) {
    QFile f(dir_.filePath(QStringLiteral("Host%1.qml").arg(++count_)));
    if (!f.open(QIODevice::WriteOnly)) return nullptr;
    QString head = QStringLiteral("import QtQuick\nimport Velmora\n");
    for (const QString& m : imports_) head += QStringLiteral("import %1\n").arg(m);
    f.write((head + QStringLiteral("Rectangle { id: host; color: %1\n").arg(ground_) + body + "\n}\n").toUtf8());
    f.close();
    QObject* root = harness.load(QUrl::fromLocalFile(f.fileName()), {}, size.value_or(size_));
    settle(afterLoad_);
    return root;
  }

  QList<QQuickItem*> all(const QString& name, QQuickItem* under = nullptr) const {
    QList<QQuickItem*> out, stack{under ? under : harness.window()->contentItem()};
    while (!stack.isEmpty()) {
      QQuickItem* item = stack.takeFirst();
      if (item->objectName() == name) out << item;
      stack << item->childItems();
    }
    return out;
  }
  QList<QQuickItem*> visible(const QString& name, QQuickItem* under = nullptr) const {
    QList<QQuickItem*> out;
    for (auto* item : all(name, under))
      if (item->isVisible()) out << item;
    return out;
  }
  // The first item of that name, shown or not.
  QQuickItem* one(const QString& name) const { return all(name).value(0); }
  QQuickItem* firstVisible(const QString& name) const { return visible(name).value(0); }
  QQuickItem* named(QQuickItem* under, const QString& name) const { return all(name, under).value(0); }
  QStringList textsOf(const QString& name) const {
    QStringList out;
    for (auto* item : visible(name)) out << item->property("text").toString();
    return out;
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
    settle(afterInput_);
  }
  void key(int k) {
    for (const QEvent::Type t : {QEvent::KeyPress, QEvent::KeyRelease}) {
      QKeyEvent e(t, k, Qt::NoModifier);
      QCoreApplication::sendEvent(harness.window(), &e);
    }
    settle(afterInput_);
  }

  QmlHarness harness;

 private:
  void settle(Settle how) {
    if (how == Settle::Layout)
      harness.settleLayout();
    else
      harness.settle(20);
  }

  QStringList imports_;
  QString ground_;
  QSize size_;
  Settle afterLoad_;
  Settle afterInput_;
  QTemporaryDir dir_;
  int count_ = 0;
};

// Spins the event loop until `done` holds or `ms` pass.
template <typename F>
bool spinUntil(F done, int ms) {
  return testing_support::pumpUntil(done, std::chrono::milliseconds(ms));
}
