#pragma once
// What the set-up's and the phone's create-account forms have in common.
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

// A create-account form's field errors as the view shows them under each field ("" for none).
struct OnbFieldErrors {
  Q_GADGET
  QML_VALUE_TYPE(onbFieldErrors)
  Q_PROPERTY(QString fullName MEMBER fullName)
  Q_PROPERTY(QString companyName MEMBER companyName)
  Q_PROPERTY(QString email MEMBER email)
  Q_PROPERTY(QString mobile MEMBER mobile)
  Q_PROPERTY(QString password MEMBER password)
  Q_PROPERTY(QString confirm MEMBER confirm)

 public:
  QString fullName, companyName, email, mobile, password, confirm;
  bool operator==(const OnbFieldErrors&) const = default;
  // From the errors by field name.
  static OnbFieldErrors of(const QVariantMap& byField) {
    return {byField.value(QStringLiteral("fullName")).toString(), byField.value(QStringLiteral("companyName")).toString(),
            byField.value(QStringLiteral("email")).toString(),    byField.value(QStringLiteral("mobile")).toString(),
            byField.value(QStringLiteral("password")).toString(), byField.value(QStringLiteral("confirm")).toString()};
  }
};
