#pragma once
// The member access dialog as a modal over a screen: the request a dialog host opens, and what the user
// did with the dialog.
#include "screens/account/member_access_form.h"
#include "kits/base/modal_await.h"

#include <QCoro/QCoroTask>
#include <QMetaType>
#include <QVariant>
#include <optional>

class QQuickItem;

struct MemberAccessOutcome {
  std::optional<MemberAccessResult> result;  // the primary action; none for cancel, dismissal or removal
  bool removeRequested = false;              // left through the remove link: the caller asks and removes
};
Q_DECLARE_METATYPE(MemberAccessOutcome)

// Opens MemberAccessPopup.qml on `form`; the popup answers with a MemberAccessOutcome.
ModalRequest memberAccessRequest(MemberAccessForm form);
// The outcome a dialog answered; a dialog that went without an answer counts as cancelled.
MemberAccessOutcome memberAccessOutcome(const std::optional<QVariant>& answer);
// Shows the dialog over `context` (it closes with it); cancelled at once when there is no window.
QCoro::Task<MemberAccessOutcome> showMemberAccessDialog(QQuickItem* context, MemberAccessForm form);
