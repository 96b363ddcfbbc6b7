#pragma once
// A state whose properties notify in groups (one signal per part of its view) calls emitChanged() after
// each change: every group with a property that now reads otherwise than at the last call is told, the
// others not, so the view re-evaluates only the bindings of what changed.
#include <QHash>
#include <QVariant>

class QObject;

class NotifyGroups {
 public:
  // The properties declared by the object's own class (not its bases), with a notify signal that takes
  // no argument. The first call tells every group.
  void emitChanged(QObject* object);

 private:
  QHash<int, QVariant> last_;  // property index -> value at the last call
};
