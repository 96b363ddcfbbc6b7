// Timing one step of a page as a frame needs it, for the keystroke and scroll benches.
//
// QQuickTest::qWaitForPolish naps 10 ms between its checks, and the offscreen platform waits 5 ms before it
// hands out an update: a bench that waits with them times naps the program never takes. FrameClock spins
// the event loop instead, with the platform's idle time set to 0 (`zeroUpdateIdleTime`, before the
// application starts), and splits the step at the scene graph's hand-over to the renderer:
//  - `ready`: the change, the layout (polish) and the scene graph's sync, the main thread's share of a frame;
//  - `drawn`: the same up to the end of the frame, with the software rasteriser painting every pixel on the
//    CPU (on a device the GPU draws; printed beside, judged by no goal).
// A step that changes nothing on screen asks for no frame: both figures are then the change and the layout.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QQuickWindow>
#include <QtQuickTest/quicktest.h>
#include <functional>

namespace bench_frame {

inline void zeroUpdateIdleTime() {
  if (!qEnvironmentVariableIsSet("QT_QPA_UPDATE_IDLE_TIME")) qputenv("QT_QPA_UPDATE_IDLE_TIME", "0");
}

// A frame bench's platform, set before the application starts: offscreen unless one is named, with no idle
// time before an update.
inline void offscreenWithoutIdle() {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  zeroUpdateIdleTime();
}

// The window drawn as its next frame would be: grabbing it polishes, syncs and renders at once. Waiting first
// with QQuickTest::qWaitForPolish would only add its 10 ms naps to the figure.
inline void drawNow(QQuickWindow* window) {
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  (void)window->grabWindow();
}

struct StepTime {
  double readyMs = 0;
  double drawnMs = 0;
  // The end of the first frame, when the step went on to ask for more (a page filled over several frames).
  double firstDrawnMs = 0;
};

class FrameClock {
 public:
  explicit FrameClock(QQuickWindow* window) : window_(window) {
    QObject::connect(window, &QQuickWindow::beforeRendering, window, [this] {
      if (timing_ && readyNs_ < 0) readyNs_ = timer_.nsecsElapsed();
    }, Qt::DirectConnection);
    QObject::connect(window, &QQuickWindow::frameSwapped, window, [this] {
      if (timing_ && !swapped_) firstSwapNs_ = timer_.nsecsElapsed();
      if (timing_) swapped_ = true;
    }, Qt::DirectConnection);
  }

  // Runs `change`, then the event loop until the page is laid out and the frame it asked for (if any) is out.
  StepTime time(const std::function<void()>& change, int timeoutMs = 5000) {
    readyNs_ = -1;
    swapped_ = false;
    timing_ = true;
    timer_.start();
    change();
    settle(timeoutMs);
    const qint64 end = timer_.nsecsElapsed();
    timing_ = false;
    const qint64 ready = readyNs_ >= 0 ? readyNs_ : end;
    const qint64 first = swapped_ ? firstSwapNs_ : end;
    return {double(ready) / 1e6, double(end) / 1e6, double(first) / 1e6};
  }

  // Until nothing is left to lay out and no frame is on its way: a frame asked for is drawn within a few
  // passes once the update timer has no idle time; a few empty passes in a row mean none was asked for.
  void settle(int timeoutMs = 5000) {
    QElapsedTimer t;
    t.start();
    int quiet = 0;
    while (t.elapsed() < timeoutMs) {
      const bool polishing = QQuickTest::qIsPolishScheduled(window_);
      QCoreApplication::processEvents(QEventLoop::AllEvents);
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      if (polishing || QQuickTest::qIsPolishScheduled(window_)) {
        quiet = 0;
      } else if (swapped_ || ++quiet >= 3) {
        return;
      }
      if (swapped_ && !QQuickTest::qIsPolishScheduled(window_)) return;
    }
  }

 private:
  QQuickWindow* window_;
  QElapsedTimer timer_;
  qint64 readyNs_ = -1;
  qint64 firstSwapNs_ = -1;
  bool swapped_ = false;
  bool timing_ = false;
};

}  // namespace bench_frame
