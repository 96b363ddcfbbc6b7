#include "kits/base/notify_groups.h"

#include <QMetaProperty>

void NotifyGroups::tellFrom(QObject* object, int firstProperty, int skipSignal) {
  const QMetaObject* meta = object->metaObject();
  QList<int> moved;  // notify signal indices, in the order of the properties
  for (int i = firstProperty; i < meta->propertyCount(); ++i) {
    const QMetaProperty p = meta->property(i);
    if (p.isConstant() || !p.hasNotifySignal() || p.notifySignal().parameterCount() != 0) continue;
    const int signal = p.notifySignalIndex();
    if (signal == skipSignal || (!only_.isEmpty() && !only_.contains(signal))) continue;
    QVariant value = p.read(object);
    const auto at = last_.constFind(i);
    if (at != last_.cend() && *at == value) continue;
    last_.insert(i, std::move(value));
    if (!moved.contains(signal)) moved << signal;
  }
  for (const int signal : moved) meta->method(signal).invoke(object, Qt::DirectConnection);
}
