/*
 * Asks a yes/no question through a dialog host that lives in the coroutine's frame until the
 * answer arrives.
 */
#include "ws_confirm.h"

#include <QQuickItem>

QUrl wsConfirmView() { return QUrl(QStringLiteral("qrc:/Velmora/WorkspaceKit/WsConfirmDialog.qml")); }

QCoro::Task<bool> showWsConfirm(QQuickItem* context, WsConfirm ask) {
  PageDialogHost host;
  host.setPage(context);
  host.setQuestionView(wsConfirmView());
  auto job = host.ask(std::move(ask));
  co_return co_await std::move(job);
}
