#pragma once
// Plays the user's browser for browser sign-in: it follows the authorize page's redirect to the program's
// loopback listener, cancels as the user would, or opens and never comes back. Install it with
// UrlLauncher::setInstance for the length of a test.
#include "platform/desktop/url_launcher.h"

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QString>
#include <QUrl>
#include <functional>

namespace testing_support {

// A port free on both loopback addresses (the listener takes 127.0.0.1 and ::1).
quint16 freeLoopbackPort();

struct BrowserVisit {
  int status = 0;
  QByteArray contentType;
  QByteArray body;
};

class ScriptedBrowser final : public UrlLauncher {
 public:
  enum class Mode {
    Follow,  // loads the authorize page and follows its redirect to the listener
    Cancel,  // the user cancelled: the launch fails with "CANCELED"
    Silent,  // the browser took the address and nothing ever comes back
    Refuse,  // no browser took the address
  };

  QCoro::Task<bool> open(QUrl url) override;

  Mode mode = Mode::Follow;
  QString host = QStringLiteral("127.0.0.1");  // where the redirect is sent: 127.0.0.1 or ::1
  bool tamperState = false;                    // the redirect comes back with a forged state
  bool askIcon = false;                        // the browser asks the listener for a site icon first
  int opened = 0;                              // addresses handed to the browser
  QUrl lastOpened;
  QUrl redirect;
  BrowserVisit iconVisit;
  BrowserVisit visitResult;

 private:
  void visit(QUrl authorize);
  void get(const QUrl& url, BrowserVisit* into, std::function<void()> then);
  QNetworkAccessManager nam_;
};

}  // namespace testing_support
