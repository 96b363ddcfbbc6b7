#pragma once
// Asks before something is removed. The answer is true only when the user pressed the confirm button;
// cancel, a tap outside the dialog and the back action all answer false.
#include "kits/base/dialog_host.h"

#include <QCoro/QCoroTask>
#include <QUrl>

class QQuickItem;

using WsConfirm = DialogQuestion;

// The danger-coloured question view (WsConfirmDialog.qml), for a page's dialog host.
QUrl wsConfirmView();

// Shows the dialog over the window of `context`; false at once when there is no window to show it in,
// and false when `context` is destroyed while the dialog is open (the dialog goes with it).
QCoro::Task<bool> showWsConfirm(QQuickItem* context, WsConfirm ask);
