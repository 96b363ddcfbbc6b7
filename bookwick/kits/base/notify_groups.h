#pragma once
// Notifying a view in groups: a state's properties notify on one signal per part of its view, and after a
// change the state calls tell(this) (or has follow() do it on each of its "something changed" signals).
// A group is told only when one of its properties reads otherwise than at the last tell, so a change
// re-evaluates only the bindings that read what moved. The first tell tells every group.
#include <QHash>
#include <QList>
#include <QMetaMethod>
#include <QObject>
#include <QVariant>
#include <QVariantList>

#include <initializer_list>

class NotifyGroups {
 public:
  // Every group (every notify signal without arguments) of the properties that the calling class and its
  // subclasses declare.
  NotifyGroups() = default;
  // Only these groups: the object emits the other signals itself.
  template <typename State>
  NotifyGroups(std::initializer_list<void (State::*)()> groups) {
    for (auto signal : groups) only_ << QMetaMethod::fromSignal(signal).methodIndex();
  }

  template <typename State>
  void tell(State* state) {
    tellFrom(state, State::staticMetaObject.propertyOffset(), -1);
  }

  // Tells the groups after every emission of `signal`, the state's "something changed"; properties still
  // on that signal are left to it.
  template <typename State>
  void follow(State* state, void (State::*signal)()) {
    const int skip = QMetaMethod::fromSignal(signal).methodIndex();
    QObject::connect(state, signal, state, [this, state, skip] {
      tellFrom(state, State::staticMetaObject.propertyOffset(), skip);
    });
  }

  // The next tell tells every group.
  void forget() { last_.clear(); }

 private:
  void tellFrom(QObject* object, int firstProperty, int skipSignal);

  QList<int> only_;            // signal indices; empty: every group
  QHash<int, QVariant> last_;  // property index -> value at the last tell
};

// The same by hand, for a group whose values are not all its properties' (a getter that would make
// something on being read, a value the group's properties follow): `told` keeps the values last told,
// `now` are the group's values as they read at this moment.
template <typename State>
void tellIfMoved(State* state, QVariantList& told, QVariantList now, void (State::*signal)()) {
  if (told == now) return;
  told = std::move(now);
  Q_EMIT(state->*signal)();
}
