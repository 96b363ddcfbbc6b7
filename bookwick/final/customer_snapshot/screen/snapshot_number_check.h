#pragma once
// The number dialog's test of an entry, for the view: the same rule the contact action reads.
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
};
