/*
 * Opens the member access popup over a screen and turns its answer into a MemberAccessOutcome. A
 * request is built, awaited as a modal, and its optional answer mapped to a plain value.
 */
#include "member_access_host.h"

#include "screens/account/member_access_dialog_state.h"

#include <QQuickItem>

ModalRequest memberAccessRequest(MemberAccessForm form) {
  ModalRequest request;
  request.view = QUrl(QStringLiteral("qrc:/Velmora/Account/MemberAccessPopup.qml"));
  // The form is captured by value because prepare runs after this function has returned.
  request.prepare = [form = std::move(form)](QObject* popup) {
    if (auto* state = qobject_cast<MemberAccessDialogState*>(popup->property("dialogState").value<QObject*>()))
      state->setForm(form);
  };
  return request;
}

MemberAccessOutcome memberAccessOutcome(const std::optional<QVariant>& answer) {
  // A missing answer and one of another type both give the default outcome: no result and no
  // removal.
  if (!answer || !answer->canConvert<MemberAccessOutcome>()) return {};
  return answer->value<MemberAccessOutcome>();
}

QCoro::Task<MemberAccessOutcome> showMemberAccessDialog(QQuickItem* context, MemberAccessForm form) {
  auto job = awaitModal(context, memberAccessRequest(std::move(form)));
  const std::optional<QVariant> answer = co_await std::move(job);
  co_return memberAccessOutcome(answer);
}
