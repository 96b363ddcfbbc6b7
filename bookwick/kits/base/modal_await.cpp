#include "modal_await.h"

#include <QCoro/QCoroSignal>
#include <QJSValue>
#include <QMetaMethod>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <memory>

namespace {
int modalsOpen = 0;
}  // namespace

int openModalCount() { return modalsOpen; }
ModalOpen::ModalOpen() { ++modalsOpen; }
ModalOpen::~ModalOpen() { --modalsOpen; }

bool ModalAnswer::listen(QObject* dialog, const QByteArray& name) {
  const QMetaObject* dialogMeta = dialog->metaObject();
  const QMetaObject* own = metaObject();
  for (int i = 0; i < dialogMeta->methodCount(); ++i) {
    const QMetaMethod signal = dialogMeta->method(i);
    if (signal.methodType() != QMetaMethod::Signal || signal.name() != name) continue;
    // The slot taking exactly the signal's one argument; for a signal without one, the plain slot.
    for (int k = own->methodOffset(); k < own->methodCount(); ++k) {
      const QMetaMethod slot = own->method(k);
      if (slot.methodType() != QMetaMethod::Slot || !slot.name().startsWith("take")) continue;
      if (slot.parameterCount() != std::min(signal.parameterCount(), 1)) continue;
      if (!QMetaObject::checkConnectArgs(signal, slot)) continue;
      return bool(connect(dialog, signal, this, slot, Qt::QueuedConnection));
    }
  }
  return false;
}

void ModalAnswer::takeVariant(const QVariant& value) {
  // A QML `var` carries JavaScript values as they are: the caller gets plain Qt values.
  if (value.metaType() == QMetaType::fromType<QJSValue>())
    take(value.value<QJSValue>().toVariant());
  else
    take(value);
}

void ModalAnswer::take(const QVariant& value) {
  if (finished_) return;
  finished_ = true;
  answer = value;
  Q_EMIT done();
}

void ModalAnswer::abandon() {
  if (finished_) return;
  finished_ = true;
  Q_EMIT done();
}

QCoro::Task<std::optional<QVariant>> awaitModal(QQuickItem* owner, ModalRequest request) {
  QQmlEngine* engine = owner ? qmlEngine(owner) : nullptr;
  if (!engine || !owner->window()) co_return std::nullopt;
  if (request.viewFor) request.view = request.viewFor(QSizeF(owner->window()->size()));
  QQmlComponent component(engine, request.view);
  // Qt 6.4 crashes creating from a component that failed to load.
  if (component.isError()) {
    qWarning().noquote() << "[DIALOG] could not open" << request.view.toString() << component.errorString();
    co_return std::nullopt;
  }
  if (!request.properties.contains(QStringLiteral("parent")))
    request.properties.insert(QStringLiteral("parent"), QVariant::fromValue<QObject*>(owner->window()->contentItem()));
  QPointer<QObject> dialog = component.createWithInitialProperties(request.properties);
  if (!dialog) {
    qWarning().noquote() << "[DIALOG] could not open" << request.view.toString() << component.errorString();
    co_return std::nullopt;
  }
  // Drawn over the window, but owned by the page that asked: it goes when that page goes.
  dialog->setParent(owner);
  // The carrier goes by deleteLater: this frame may end while it is still emitting.
  struct LaterDelete {
    void operator()(QObject* o) const { o->deleteLater(); }
  };
  std::unique_ptr<ModalAnswer, LaterDelete> carrier(new ModalAnswer);
  if (!carrier->listen(dialog, request.answerSignal)) {
    qWarning().noquote() << "[DIALOG]" << request.view.toString() << "has no signal" << request.answerSignal;
    delete dialog.data();
    co_return std::nullopt;
  }
  QObject::connect(dialog, &QObject::destroyed, carrier.get(), &ModalAnswer::abandon, Qt::QueuedConnection);
  if (request.prepare) request.prepare(dialog);
  // Marks a dialog this call owns: a window torn down with it still up finds it by this (the screen tests do).
  dialog->setProperty("velmoraAwaitedModal", true);
  const ModalOpen up;
  if (dialog->metaObject()->indexOfMethod("open()") >= 0)
    QMetaObject::invokeMethod(dialog, "open");
  else
    dialog->setProperty("visible", true);
  auto wait = qCoro(carrier.get(), &ModalAnswer::done);
  co_await std::move(wait);
  std::optional<QVariant> answer = carrier->answer;
  if (dialog) dialog->deleteLater();
  co_return answer;
}
