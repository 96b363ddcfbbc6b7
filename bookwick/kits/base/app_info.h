#pragma once
// What the views need to know about this run: the app title and whether the phone setting is shown.
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class AppInfo : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(QString title READ title CONSTANT)
  Q_PROPERTY(bool phone READ phone CONSTANT)
 public:
  explicit AppInfo(QObject* parent = nullptr) : QObject(parent) {}
  QString title() const { return QStringLiteral("Velmora"); }
  bool phone() const { return phone_; }
  static bool isPhone() { return phone_; }
  // Set once by start-up from the command line, before any view is created.
  static void setPhone(bool phone) { phone_ = phone; }

 private:
  static inline bool phone_ = false;
};
