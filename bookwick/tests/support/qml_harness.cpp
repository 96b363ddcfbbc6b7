#include "tests/support/qml_harness.h"

#include "tests/support/test_support.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QMutex>
#include <QQmlComponent>
#include <QQuickItem>
#include <QPointer>
#include <QQuickWindow>
#include <QThread>
#include <algorithm>
#include <QAnimationDriver>
#include <QBasicTimer>
#include <QTimerEvent>
#include <QtQuickTest/quicktest.h>
#include <QAbstractEventDispatcher>
#include <QThreadPool>
#include <optional>
#include <vector>
#ifdef Q_OS_UNIX
#include <dlfcn.h>
#endif
#include <gtest/gtest.h>
#include <png.h>

namespace {
QMutex g_mutex;
QStringList* g_sink = nullptr;
QtMessageHandler g_previous = nullptr;

void captureMessages(QtMsgType type, const QMessageLogContext& ctx, const QString& msg) {
  // The offscreen test fonts cannot shape scripts other than Latin; the books' names in those scripts are
  // drawn all the same, so the font engine's note about it is no fault of a page.
  const bool fontNote = msg.contains(QLatin1String("OpenType support missing for"));
  if (type != QtDebugMsg && type != QtInfoMsg && !fontNote) {
    QMutexLocker lock(&g_mutex);
    if (g_sink) g_sink->append(msg);
  }
  if (g_previous) g_previous(type, ctx, msg);
}
}  // namespace

// Animation time that moves a frame at each tick rather than with the wall clock. The timer ticks
// faster than frames come on a screen, so a wait that polls (a sheet closed) sees its animation end
// sooner too; the settles tick it themselves.
class SteppedAnimationDriver final : public QAnimationDriver {
 public:
  static constexpr int kFrameMs = 16;

  qint64 elapsed() const override { return now_; }
  void step() {
    if (!isRunning()) return;
    now_ += kFrameMs;
    advance();
  }

 protected:
  void start() override {
    now_ = 0;  // the unified timer adds this to where it stood when the driver started
    QAnimationDriver::start();
    ticker_.start(kTickMs, Qt::PreciseTimer, this);
  }
  void stop() override {
    ticker_.stop();
    QAnimationDriver::stop();
  }
  void timerEvent(QTimerEvent* e) override {
    if (e->timerId() == ticker_.timerId()) step();
  }

 private:
  static constexpr int kTickMs = 4;
  qint64 now_ = 0;
  QBasicTimer ticker_;
};

namespace {
// One driver serves the process at a time: a harness made while another steps shares its driver.
SteppedAnimationDriver* g_stepper = nullptr;

// Whether the main loop has nothing ready to run (posted events, due timers, readable sockets), asked of
// GLib's default context, which Qt runs the main thread on here; nullopt where it cannot be asked.
std::optional<bool> mainLoopQuiet() {
#ifdef Q_OS_UNIX
  using Pending = int (*)(void*);
  static const bool onGlib = [] {
    const QAbstractEventDispatcher* d = QAbstractEventDispatcher::instance();
    return d && QByteArray(d->metaObject()->className()).contains("Glib");
  }();
  static const auto pending = reinterpret_cast<Pending>(dlsym(RTLD_DEFAULT, "g_main_context_pending"));
  if (onGlib && pending) return pending(nullptr) == 0;
#endif
  return std::nullopt;
}

// Nothing a further frame could change: no animation runs, nothing waits for a layout pass, no pooled
// work is out and the loop has nothing ready. A timer due later on the real clock is not waited for; a
// stepped settle never spends the wall time it would take.
bool loopIdle(QQuickWindow* window) {
  if (g_stepper->isRunning()) return false;
  if (window && QQuickTest::qIsPolishScheduled(window)) return false;
  if (QThreadPool::globalInstance()->activeThreadCount() > 0) return false;
  return mainLoopQuiet().value_or(false);
}
}  // namespace

struct QmlHarness::Impl {
  QQmlEngine engine;
  QStringList warnings;
  std::unique_ptr<QObject> root;
  std::unique_ptr<QQuickWindow> ownWindow;
  QQuickWindow* window = nullptr;
  std::unique_ptr<SteppedAnimationDriver> stepper;
  bool settleAfterLoad = true;
};

QmlHarness::QmlHarness() : d(std::make_unique<Impl>()) {
  d->engine.addImportPath(QStringLiteral("qrc:/"));
  QMutexLocker lock(&g_mutex);
  g_sink = &d->warnings;
  // A harness made while the last one still lives (a fixture that loads again) must not chain to itself.
  const QtMessageHandler previous = qInstallMessageHandler(captureMessages);
  if (previous != captureMessages) g_previous = previous;
  QObject::connect(&d->engine, &QQmlEngine::warnings, [this](const QList<QQmlError>& errors) {
    QMutexLocker l(&g_mutex);
    for (const QQmlError& e : errors) d->warnings.append(e.toString());
  });
}

QmlHarness::~QmlHarness() {
  // A test runs no event loop, so items deleted later during it (a layer's source, when a page in a slot
  // was replaced) are still waiting: they go first, while the window they point at exists.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  // A dialog still up when a window root goes (one opened through awaitModal, which marks it) is taken down
  // first, while its window stands: Qt deletes part of a popup destroyed open later, and that part would
  // reach for the window after it went.
  if (auto* window = qobject_cast<QQuickWindow*>(d->root.get())) {
    std::vector<QPointer<QObject>> open;
    for (std::vector<QQuickItem*> pending{window->contentItem()}; !pending.empty();) {
      QQuickItem* i = pending.back();
      pending.pop_back();
      if (i->inherits("QQuickPopupItem") && i->parent() && i->parent()->property("velmoraAwaitedModal").toBool())
        open.emplace_back(i->parent());
      for (QQuickItem* c : i->childItems()) pending.push_back(c);
    }
    for (const QPointer<QObject>& popup : open) delete popup.data();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  d->root.reset();
  // Items the view let go of later (a layer's source, say) go while their window still exists.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  d->ownWindow.reset();
  QCoreApplication::processEvents();
  if (d->stepper) {
    d->stepper->uninstall();
    g_stepper = nullptr;
  }
  QStringList left;
  {
    QMutexLocker lock(&g_mutex);
    // Only the newest harness hands the messages back.
    if (g_sink == &d->warnings) {
      qInstallMessageHandler(g_previous);
      g_sink = nullptr;
    }
    left = d->warnings;
  }
  if (!left.isEmpty()) ADD_FAILURE() << "QML warnings:\n" << left.join(QLatin1Char('\n')).toStdString();
}

QQmlEngine& QmlHarness::engine() { return d->engine; }

void QmlHarness::stepAnimations() {
  if (g_stepper) return;
  d->stepper = std::make_unique<SteppedAnimationDriver>();
  d->stepper->install();
  g_stepper = d->stepper.get();
}

void QmlHarness::loadWithoutSettling() { d->settleAfterLoad = false; }

QObject* QmlHarness::load(const QUrl& url, const QVariantMap& initialProperties, QSize size) {
  return load(url, initialProperties, size, {});
}

QObject* QmlHarness::load(const QUrl& url, const QVariantMap& initialProperties, QSize size,
                          const std::function<void(QObject* screenState)>& setup) {
  QQmlComponent component(&d->engine, url);
  if (component.isError()) {
    for (const QQmlError& e : component.errors()) d->warnings.append(e.toString());
    return nullptr;
  }
  QObject* obj = nullptr;
  if (!setup) {
    obj = component.createWithInitialProperties(initialProperties);
  } else if ((obj = component.beginCreate(d->engine.rootContext()))) {
    component.setInitialProperties(obj, initialProperties);
    setup(obj->property("screenState").value<QObject*>());
    component.completeCreate();
  }
  if (!obj) {
    for (const QQmlError& e : component.errors()) d->warnings.append(e.toString());
    return nullptr;
  }
  d->root.reset(obj);
  if (auto* w = qobject_cast<QQuickWindow*>(obj)) {
    d->window = w;
  } else if (auto* item = qobject_cast<QQuickItem*>(obj)) {
    d->ownWindow = std::make_unique<QQuickWindow>();
    d->ownWindow->resize(size);
    item->setParentItem(d->ownWindow->contentItem());
    item->setSize(QSizeF(size));
    d->window = d->ownWindow.get();
  }
  if (d->window) {
    d->window->show();
  }
  if (d->settleAfterLoad) settle();
  return obj;
}

QQuickWindow* QmlHarness::window() const { return d->window; }
QObject* QmlHarness::root() const { return d->root.get(); }

QObject* QmlHarness::find(const QString& objectName) const {
  if (!d->root) return nullptr;
  if (d->root->objectName() == objectName) return d->root.get();
  if (QObject* o = d->root->findChild<QObject*>(objectName)) return o;
  if (d->window) return d->window->contentItem()->findChild<QObject*>(objectName);
  return nullptr;
}

void QmlHarness::settle(int ms) {
  if (g_stepper) {
    // A frame of animation time per turn, and the frame drawn as a screen would draw it (a popup places
    // itself, a list lays out its rows in the polish); the pause lets what works off the GUI thread (an
    // image read) come in, as it would during a wait of `ms`. Once nothing moves and nothing is due, more
    // turns would change nothing.
    int idle = 0;
    for (int frames = std::max(1, (ms + SteppedAnimationDriver::kFrameMs - 1) / SteppedAnimationDriver::kFrameMs);
         frames > 0; --frames) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
      g_stepper->step();
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
      if (d->window && QQuickTest::qIsPolishScheduled(d->window)) QQuickTest::qWaitForPolish(d->window, 1000);
      if (loopIdle(d->window)) {
        if (++idle >= 2) return;
        continue;
      }
      idle = 0;
      QThread::msleep(1);
    }
    return;
  }
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(2);
  }
}

bool QmlHarness::settleUntil(const std::function<bool()>& done, int timeoutMs) {
  const QDeadlineTimer deadline(timeoutMs);
  while (!done()) {
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(2);
  }
  return true;
}

bool QmlHarness::settleStill(int timeoutMs) {
  if (!d->window) return false;
  const QDeadlineTimer deadline(timeoutMs);
  QImage before = d->window->grabWindow();
  while (!deadline.hasExpired()) {
    settle(60);
    QImage now = d->window->grabWindow();
    if (now == before) return true;
    before = std::move(now);
  }
  return false;
}

bool QmlHarness::settleLayout(int timeoutMs) {
  if (!d->window) return false;
  const QDeadlineTimer deadline(timeoutMs);
  // A pass with no polish waiting can still run queued work that asks for another; a few quiet passes
  // in a row mean nothing is left.
  int quiet = 0;
  while (!deadline.hasExpired()) {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    if (QQuickTest::qIsPolishScheduled(d->window)) {
      quiet = 0;
      QQuickTest::qWaitForPolish(d->window, int(std::max<qint64>(1, deadline.remainingTime())));
    } else if (++quiet >= 3) {
      return true;
    }
  }
  return false;
}

namespace {
// Thousands of screenshots a run: libpng's default tries every row filter on every row and zlib's default
// level is slow, which made the encoding cost more than laying out the page. No filter and a fast level
// keep the file lossless (the same pixels) and about as small.
bool writeScreenshot(const QImage& image, const QString& path) {
  const bool alpha = image.hasAlphaChannel();
  const QImage rows = image.convertToFormat(alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
  QFile file(path);
  if (rows.isNull() || !file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  // libpng reports a failure by jumping back here; nothing made after this line needs destroying.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(
      png, &file,
      [](png_structp p, png_bytep data, png_size_t size) {
        auto* out = static_cast<QFile*>(png_get_io_ptr(p));
        if (out->write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size)) png_error(p, "write failed");
      },
      nullptr);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_set_compression_level(png, 3);
  png_set_IHDR(png, info, png_uint_32(rows.width()), png_uint_32(rows.height()), 8,
               alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE,
               PNG_FILTER_TYPE_BASE);
  png_write_info(png, info);
  for (int y = 0; y < rows.height(); ++y) png_write_row(png, rows.constScanLine(y));
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return file.flush();
}
}  // namespace

QString QmlHarness::savePng(const QString& name) {
  if (!d->window) return {};
  settle(30);
  const QImage image = d->window->grabWindow();
  if (image.isNull()) return {};
  const QString path =
      testing_support::outputDir(QStringLiteral("screens")) + QLatin1Char('/') + name + QStringLiteral(".png");
  return writeScreenshot(image, path) ? path : QString();
}

QStringList QmlHarness::warnings() const {
  QMutexLocker lock(&g_mutex);
  return d->warnings;
}

void QmlHarness::clearWarnings() {
  QMutexLocker lock(&g_mutex);
  d->warnings.clear();
}
