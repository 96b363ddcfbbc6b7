#pragma once
// What the support views' screen tests share: a launcher that answers as told and records what it was
// given, QML snippets over the support module, finding items by name, and keeping screenshots.
#include "core/errors.h"
#include "platform/desktop/url_launcher.h"
#include "tests/support/qml_harness.h"
#include "tests/support/qt_print.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <gtest/gtest.h>
#include <QList>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QUrl>

namespace support_views_fixture {

class RecordingLauncher final : public UrlLauncher {
 public:
  enum class Answer { Open, Refuse, Throw };
  Answer answer = Answer::Open;
  QList<QUrl> opened;

  QCoro::Task<bool> open(QUrl url) override {
    opened << url;
    if (answer == Answer::Throw) throw VelmoraError(QStringLiteral("no application for this link"));
    co_return answer == Answer::Open;
  }
};

// Installs the launcher for the test's length.
struct ScopedLauncher {
  explicit ScopedLauncher(UrlLauncher& l) { UrlLauncher::setInstance(&l); }
  ~ScopedLauncher() { UrlLauncher::setInstance(nullptr); }
};

inline QList<QQuickItem*> named(QQuickItem* root, const QString& name, bool visibleOnly = true) {
  QList<QQuickItem*> out;
  QList<QQuickItem*> stack{root};
  while (!stack.isEmpty()) {
    QQuickItem* item = stack.takeFirst();
    if (item->objectName() == name && (!visibleOnly || item->isVisible())) out << item;
    stack << item->childItems();
  }
  return out;
}
inline QQuickItem* one(QQuickItem* root, const QString& name) { return named(root, name).value(0); }
inline QQuickItem* content(QmlHarness& h) { return h.window()->contentItem(); }
inline QQuickItem* item(QmlHarness& h, const QString& name) { return one(content(h), name); }

// Waits `ms` of wall time: a reply from the stand-in comes on the real clock, however fast the harness's
// animation time runs.
template <typename T>
bool waitUntil(QmlHarness& h, const T& done, int ms = 3000) {
  const QDeadlineTimer deadline(ms);
  while (!done() && !deadline.hasExpired()) h.settle(10);
  return done();
}

// Scrolls the nearest flickable above `target` so that the whole of it is in sight, then settles.
inline QQuickItem* inSight(QmlHarness& h, QQuickItem* target) {
  if (!target) return nullptr;
  for (QQuickItem* p = target->parentItem(); p; p = p->parentItem()) {
    if (!p->inherits("QQuickFlickable")) continue;
    auto* inner = p->property("contentItem").value<QQuickItem*>();
    if (!inner) break;
    const QRectF r = target->mapRectToItem(inner, QRectF(0, 0, target->width(), target->height()));
    const double top = p->property("contentY").toDouble();
    if (r.top() < top || r.bottom() > top + p->height())
      p->setProperty("contentY", std::max(0.0, r.bottom() - p->height() + 8));
    break;
  }
  // Positions come from the layout pass: a tap placed before it lands where the item used to be.
  h.settleLayout();
  h.settle(30);
  return target;
}

inline QString clipboardText() { return QGuiApplication::clipboard()->text(); }
inline void setClipboard(const QString& text) { QGuiApplication::clipboard()->setText(text); }

// A few lines of QML over the support module, on the app's background.
class Snippet {
 public:
  // The sheets' slides and fades run on the harness's animation clock.
  Snippet() { harness.stepAnimations(); }
  QObject* load(const QString& body, QSize size = QSize(390, 844)) {
    QFile f(dir_.filePath(QStringLiteral("Snippet%1.qml").arg(++count_)));
    if (!f.open(QIODevice::WriteOnly)) return nullptr;
    f.write(("import QtQuick\nimport Velmora\nimport Velmora.Support\n"
             "Rectangle { id: host; color: AppColors.background\n" +
             body + "\n}\n")
                .toUtf8());
    f.close();
    return harness.load(QUrl::fromLocalFile(f.fileName()), {}, size);
  }
  QmlHarness harness;

 private:
  QTemporaryDir dir_;
  int count_ = 0;
};

inline QString lookName(const QString& what, bool dark, QSize size, double scale) {
  return QStringLiteral("%1_%2_%3x%4%5")
      .arg(what, dark ? QStringLiteral("dark") : QStringLiteral("light"))
      .arg(size.width())
      .arg(size.height())
      .arg(scale > 1 ? QStringLiteral("_x1.3") : QString());
}

// A screenshot saved in the build's test output.
inline void expectShot(const QString& path) { EXPECT_FALSE(path.isEmpty()); }

}  // namespace support_views_fixture
