#pragma once
// For a view that shows outside text in a tooltip: a loopback server that counts what asks it for an image,
// markup whose image points at it, a hover that opens the tooltip, and the texts the window's popups draw
// with their formats. A tooltip that rendered the markup would draw it as rich text and fetch the image.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QThread>
#include <vector>

class ImageFetchProbe {
 public:
  ImageFetchProbe() {
    server_.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&server_, &QTcpServer::newConnection, [this] {
      while (QTcpSocket* s = server_.nextPendingConnection()) {
        ++requests_;
        s->disconnectFromHost();
        s->deleteLater();
      }
    });
  }
  bool listening() const { return server_.isListening(); }
  // Bold markup and an image on this server, after `lead`.
  QString markup(const QString& lead) const {
    return lead + QStringLiteral(" <b>x</b> <img src=\"http://127.0.0.1:%1/i.png\">").arg(server_.serverPort());
  }
  int requests() const { return requests_; }
  // Lets the event loop run for `ms` (or until something asked for the image): true when something did.
  bool askedWithin(int ms) {
    QElapsedTimer timer;
    timer.start();
    // processEvents returns at once with nothing queued: the pause keeps the wait from spinning the CPU.
    while (requests_ == 0 && timer.elapsed() < ms) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
      if (requests_ == 0) QThread::msleep(2);
    }
    return requests_ > 0;
  }

 private:
  QTcpServer server_;
  int requests_ = 0;
};

struct PopupText {
  QString text;
  int format = -1;  // Qt::TextFormat
};

// The shown texts inside the window's popups (tooltips, menus) that contain `marker`.
inline std::vector<PopupText> popupTexts(QQuickWindow* window, const QString& marker) {
  std::vector<PopupText> out;
  std::vector<std::pair<QQuickItem*, bool>> pending{{window->contentItem(), false}};
  while (!pending.empty()) {
    auto [item, inPopup] = pending.back();
    pending.pop_back();
    if (!item->isVisible()) continue;
    const bool popup = inPopup || item->inherits("QQuickOverlay");
    if (popup && item->inherits("QQuickText")) {
      const QString text = item->property("text").toString();
      if (text.contains(marker)) out.push_back({text, item->property("textFormat").toInt()});
    }
    for (QQuickItem* child : item->childItems()) pending.push_back({child, popup});
  }
  return out;
}

// Moves the mouse onto the middle of `item` and waits until a popup shows `marker` (false at the time-out).
inline bool hoverUntilShown(QQuickItem* item, const QString& marker, int timeoutMs = 5000) {
  QQuickWindow* window = item->window();
  QTest::mouseMove(window, item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
  QElapsedTimer timer;
  timer.start();
  while (popupTexts(window, marker).empty()) {
    if (timer.elapsed() > timeoutMs) return false;
    // The tooltip shows after its delay: between looks the loop sleeps rather than walking the window
    // thousands of times.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(2);
  }
  return true;
}
