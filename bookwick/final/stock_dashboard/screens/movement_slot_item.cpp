/*
 * Gives a chart slot, which draws nothing itself, a node in the accessibility tree. Building the
 * first slot installs a factory, through which Qt asks for a SlotAccessible when it needs one.
 * That object takes its name, place and state from the slot, and turns an action name into a
 * series key that it emits through the slot's opened signal.
 */
#include "final/stock_dashboard/screens/movement_slot_item.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QPointer>
#include <QQuickWindow>

namespace {

class SlotAccessible : public QAccessibleObject, public QAccessibleActionInterface {
 public:
  explicit SlotAccessible(StockMovementSlot* slot) : QAccessibleObject(slot) {}
  // The cast holds because the constructor accepts nothing but a StockMovementSlot.
  StockMovementSlot* slot() const { return static_cast<StockMovementSlot*>(object()); }
  QWindow* window() const override { return slot()->window(); }
  // As the scene's own nodes: the nearest ancestor that carries accessibility properties, else the window.
  QAccessibleInterface* parent() const override {
    // The attached accessibility object is found among the item's children by class name, as its
    // type is private to Qt Quick.
    const auto accessible = [](const QQuickItem* item) {
      for (const QObject* c : item->children())
        if (qstrcmp(c->metaObject()->className(), "QQuickAccessibleAttached") == 0) return true;
      return false;
    };
    QQuickWindow* w = slot()->window();
    QQuickItem* p = slot()->parentItem();
    while (p && p != (w ? w->contentItem() : nullptr) && !accessible(p)) p = p->parentItem();
    // The content item itself is not given as a parent; reaching it means the window is the
    // parent.
    if (p && (!w || p != w->contentItem())) return QAccessible::queryAccessibleInterface(p);
    return w ? QAccessible::queryAccessibleInterface(w) : nullptr;
  }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  // Only the name is filled; a request for a description, value or help gets empty text.
  QString text(QAccessible::Text t) const override { return t == QAccessible::Name ? slot()->spoken() : QString(); }
  QAccessible::Role role() const override { return QAccessible::Button; }
  QAccessible::State state() const override {
    QAccessible::State s;
    s.invisible = !slot()->isVisible();
    s.focusable = true;
    return s;
  }
  QRect rect() const override {
    // Without a window there is no place on screen to report.
    if (!slot()->window()) return {};
    return QRect(slot()->mapToGlobal(QPointF(0, 0)).toPoint(), slot()->size().toSize());
  }
  // Assistive tools reach the actions through this cast; without it the slot would be a button
  // with nothing to invoke.
  void* interface_cast(QAccessible::InterfaceType t) override {
    return t == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
  }
  QStringList actionNames() const override { return StockMovementSlot::actionNames(); }
  // Qt translates its own press action, while the two movement actions are already readable and
  // are returned as they are.
  QString localizedActionName(const QString& name) const override {
    return name == pressAction() ? QAccessibleActionInterface::localizedActionName(name) : name;
  }
  QStringList keyBindingsForAction(const QString&) const override { return {}; }
  void doAction(const QString& name) override {
    const QString series = StockMovementSlot::seriesFor(name);
    // An action the slot does not know gives an empty key and emits nothing.
    if (!series.isEmpty()) Q_EMIT slot()->opened(series);
  }
};

// Answering null lets Qt go on to its other factories. An interface returned from here belongs to
// Qt's accessibility cache.
QAccessibleInterface* slotAccessibleFactory(const QString& className, QObject* object) {
  if (className == QLatin1String("StockMovementSlot"))
    if (auto* slot = qobject_cast<StockMovementSlot*>(object)) return new SlotAccessible(slot);
  return nullptr;
}

}  // namespace

StockMovementSlot::StockMovementSlot(QQuickItem* parent) : QQuickItem(parent) {
  // The static is set once, so later slots do not install the factory again; the comma gives the
  // void call a value to store.
  static const bool factoryInstalled = (QAccessible::installFactory(slotAccessibleFactory), true);
  (void)factoryInstalled;
}

void StockMovementSlot::setSpoken(const QString& spoken) {
  if (spoken == spoken_) return;
  // Stored before the event goes out, because a reader that reacts to the name change asks for the
  // text again.
  spoken_ = spoken;
  Q_EMIT spokenChanged();
  if (QAccessible::isActive()) {
    QAccessibleEvent e(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&e);
  }
}

QStringList StockMovementSlot::actionNames() { return {QAccessibleActionInterface::pressAction(), kReceived, kIssued}; }

QString StockMovementSlot::seriesFor(const QString& action) {
  if (action == QAccessibleActionInterface::pressAction()) return QStringLiteral("closing");
  if (action == kReceived) return QStringLiteral("inward");
  if (action == kIssued) return QStringLiteral("outward");
  return {};
}
