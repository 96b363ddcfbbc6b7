/*
 * Compares an object's notifying properties with the values last seen and fires the signals of
 * those that differ, once per signal even when several properties share it.
 */
#include "kits/final_shared/notify_groups.h"

#include <QMetaMethod>
#include <QMetaProperty>
#include <QObject>

void NotifyGroups::emitChanged(QObject* object) {
  const QMetaObject* meta = object->metaObject();
  QList<int> dirty;  // notify signal indices, in the order of the properties
  for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
    const QMetaProperty p = meta->property(i);
    if (p.isConstant() || !p.hasNotifySignal() || p.notifySignal().parameterCount() != 0) continue;
    const QVariant value = p.read(object);
    const auto at = last_.constFind(i);
    if (at != last_.cend() && *at == value) continue;
    last_.insert(i, value);
    if (!dirty.contains(p.notifySignalIndex())) dirty << p.notifySignalIndex();
  }
  // Signals go out only after every new value is stored, so a handler that calls emitChanged()
  // again does not find the same changes twice.
  for (const int signal : dirty) meta->method(signal).invoke(object, Qt::DirectConnection);
}
