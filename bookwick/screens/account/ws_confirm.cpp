#include "ws_confirm.h"

#include <QCoro/QCoroSignal>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QVariantMap>
#include <memory>

QCoro::Task<bool> showWsConfirm(QQuickItem* context, WsConfirm ask) {
  QQmlEngine* engine = context ? qmlEngine(context) : nullptr;
  if (!engine || !context->window()) co_return false;
  QQmlComponent component(engine, QUrl(QStringLiteral("qrc:/Velmora/Account/WsConfirmDialog.qml")));
  QVariantMap props{{QStringLiteral("title"), ask.title},
                    {QStringLiteral("message"), ask.message},
                    {QStringLiteral("confirmLabel"), ask.confirmLabel},
                    {QStringLiteral("cancelLabel"), ask.cancelLabel},
                    {QStringLiteral("icon"), ask.icon},
                    {QStringLiteral("consequence"), ask.consequence.value_or(QString())},
                    {QStringLiteral("parent"), QVariant::fromValue<QObject*>(context->window()->contentItem())}};
  if (ask.consequenceIcon) props.insert(QStringLiteral("consequenceIcon"), *ask.consequenceIcon);
  QPointer<QObject> dialog = component.createWithInitialProperties(props);
  if (!dialog) co_return false;
  // Drawn over the whole window, but owned by the screen that asked: it goes when that screen goes.
  dialog->setParent(context);
  // The answer arrives one turn later, never from inside the dialog's own signal or destructor, and the
  // carrier goes by deleteLater: this frame may end while the carrier is still emitting.
  struct LaterDelete {
    void operator()(QObject* o) const { o->deleteLater(); }
  };
  std::unique_ptr<WsConfirmReply, LaterDelete> reply(new WsConfirmReply);
  QObject::connect(dialog, SIGNAL(answered(bool)), reply.get(), SLOT(take(bool)), Qt::QueuedConnection);
  // A dialog torn down with its window or screen never answers: that counts as not confirmed.
  WsConfirmReply* r = reply.get();
  QObject::connect(dialog, &QObject::destroyed, r, [r] { r->take(false); }, Qt::QueuedConnection);
  QMetaObject::invokeMethod(dialog, "open");
  auto wait = qCoro(reply.get(), &WsConfirmReply::done);
  co_await std::move(wait);
  const bool yes = reply->yes;
  if (dialog) dialog->deleteLater();
  co_return yes;
}
