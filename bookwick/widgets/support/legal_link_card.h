#pragma once
// One card that opens a page of the product's website in the browser; when no browser opens it, the link
// goes to the clipboard with a notice.
#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

class LegalLinkCard {
 public:
  LegalLinkCard() = delete;
  // The website's page at `path` ("/account", "/privacy", "/terms").
  static QString pageLink(const QString& path);
  // Opens the link outside the app; a throw is logged under "[legal]" and answers false.
  static QCoro::Task<bool> defaultLauncher(QUrl link);
  static inline const QString kNotOpened = QStringLiteral("Could not open the browser — link copied");
};

class LegalLinkCardState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString link READ link WRITE setLink NOTIFY linkChanged)
  // Sets the link to one of the website's pages.
  Q_PROPERTY(QString page READ page WRITE setPage NOTIFY linkChanged)
 public:
  using QObject::QObject;
  QString link() const { return link_; }
  void setLink(const QString& link);
  QString page() const { return page_; }
  void setPage(const QString& path);

  Q_INVOKABLE void open();
  QCoro::Task<void> openFlow();

 Q_SIGNALS:
  void linkChanged();

 private:
  QString link_;
  QString page_;
};
