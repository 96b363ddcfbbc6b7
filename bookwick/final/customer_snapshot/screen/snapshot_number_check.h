#pragma once
// The number dialog's test of an entry, for the view: the same rule the contact action reads; and its words
// for a call or a chat.
#include "final/customer_snapshot/snapshot_texts.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

class SnapshotNumberCheck : public QObject {
  Q_OBJECT
  QML_ELEMENT
 public:
  using QObject::QObject;
  Q_INVOKABLE bool accepts(const QString& kind, const QString& entry) const {
    return snapshot_texts::dialogAccepts(kind, entry);
  }
  Q_INVOKABLE QString titleFor(const QString& kind) const {
    return isChat(kind) ? QStringLiteral("Choose a WhatsApp number") : QStringLiteral("Choose a phone number");
  }
  Q_INVOKABLE QString placeholderFor(const QString& kind) const {
    return isChat(kind) ? QStringLiteral("Number with + country code") : QStringLiteral("Phone number");
  }

 private:
  static bool isChat(const QString& kind) { return kind == QLatin1String("whatsapp"); }
};
