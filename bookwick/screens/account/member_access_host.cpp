#include "member_access_host.h"

#include "screens/account/member_access_dialog_state.h"

#include <QCoro/QCoroSignal>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QTimer>
#include <QVariantMap>
#include <memory>

QCoro::Task<MemberAccessOutcome> showMemberAccessDialog(QQuickItem* context, MemberAccessForm form) {
  QQmlEngine* engine = context ? qmlEngine(context) : nullptr;
  if (!engine || !context->window()) co_return MemberAccessOutcome{};
  QQmlComponent component(engine, QUrl(QStringLiteral("qrc:/Velmora/Account/MemberAccessPopup.qml")));
  QPointer<QObject> popup = component.createWithInitialProperties(
      QVariantMap{{QStringLiteral("parent"), QVariant::fromValue<QObject*>(context)}});
  if (!popup) co_return MemberAccessOutcome{};
  QPointer<MemberAccessDialogState> state =
      qobject_cast<MemberAccessDialogState*>(popup->property("dialogState").value<QObject*>());
  if (!state) {
    popup->deleteLater();
    co_return MemberAccessOutcome{};
  }
  state->setForm(std::move(form));
  auto wait = std::make_unique<MemberAccessWait>();
  MemberAccessWait* w = wait.get();
  QObject::connect(state, &MemberAccessDialogState::removeRequested, w, &MemberAccessWait::markRemove);
  // The remove link closes the card before it asks for removal: read the outcome one turn later.
  QObject::connect(popup, SIGNAL(finished()), w, SLOT(finish()), Qt::QueuedConnection);
  // A dialog torn down with its screen ends without a result.
  QObject::connect(popup, &QObject::destroyed, w, &MemberAccessWait::finish, Qt::QueuedConnection);
  QMetaObject::invokeMethod(popup, "open");
  auto done = qCoro(w, &MemberAccessWait::done);
  co_await std::move(done);
  MemberAccessOutcome out;
  out.removeRequested = w->removeRequested;
  if (state && !out.removeRequested) out.result = state->result();
  if (popup) popup->deleteLater();
  co_return out;
}
