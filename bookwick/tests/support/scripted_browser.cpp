#include "tests/support/scripted_browser.h"

#include <QNetworkReply>
#include <QTcpServer>
#include <QTimer>
#include <QUrlQuery>

namespace testing_support {

quint16 freeLoopbackPort() {
  for (;;) {
    QTcpServer v4, v6;
    if (!v4.listen(QHostAddress::LocalHost, 0)) continue;
    const quint16 port = v4.serverPort();
    if (!v6.listen(QHostAddress::LocalHostIPv6, port) && v6.serverError() == QAbstractSocket::AddressInUseError) continue;
    return port;
  }
}

QCoro::Task<bool> ScriptedBrowser::open(QUrl url) {
  ++opened;
  lastOpened = url;
  switch (mode) {
    case Mode::Cancel:
      throw UrlLaunchError(QStringLiteral("CANCELED"), QStringLiteral("The user closed the sign-in window."));
    case Mode::Refuse:
      co_return false;
    case Mode::Silent:
      co_return true;
    case Mode::Follow:
      break;
  }
  QTimer::singleShot(0, &nam_, [this, url] { visit(url); });
  co_return true;
}

void ScriptedBrowser::visit(QUrl authorize) {
  QNetworkRequest request(authorize);
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
  QNetworkReply* reply = nam_.get(request);
  QObject::connect(reply, &QNetworkReply::finished, &nam_, [this, reply] {
    reply->deleteLater();
    QUrl back = reply->header(QNetworkRequest::LocationHeader).toUrl();
    back.setHost(host);
    if (tamperState) {
      QUrlQuery q(back);
      q.removeQueryItem(QStringLiteral("state"));
      q.addQueryItem(QStringLiteral("state"), QStringLiteral("forged"));
      back.setQuery(q);
    }
    redirect = back;
    if (askIcon) {
      QUrl icon = back;
      icon.setPath(QStringLiteral("/favicon.ico"));
      icon.setQuery(QString());
      get(icon, &iconVisit, [this, back] { get(back, &visitResult, {}); });
    } else {
      get(back, &visitResult, {});
    }
  });
}

void ScriptedBrowser::get(const QUrl& url, BrowserVisit* into, std::function<void()> then) {
  QNetworkReply* reply = nam_.get(QNetworkRequest(url));
  QObject::connect(reply, &QNetworkReply::finished, &nam_, [reply, into, then] {
    reply->deleteLater();
    into->status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    into->contentType = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
    into->body = reply->readAll();
    if (then) then();
  });
}

}  // namespace testing_support
