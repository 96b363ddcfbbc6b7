/*
 * Shows an explanatory text in a modal dialog: one function makes the body from a reply and passes
 * it to the other, which hands title, body and close label to the host and waits for the open job
 * to end.
 */
#include "final/payables/screen/payables_info_sheet.h"

#include "final/payables/payables_readers.h"
#include "kits/base/dialog_host.h"

#include <QPointer>
#include <QUrl>

QCoro::Task<void> showPayablesInfo(DialogHost* host, Json reply, QString title) {
  co_await showPayablesInfoText(host, title.isEmpty() ? payables_readers::kInfoTitle : title, payables_readers::infoBody(reply));
}

QCoro::Task<void> showPayablesInfoText(DialogHost* host, QString title, QString body) {
  QPointer<DialogHost> alive(host);
  // A null host ends the task here, before a request is built.
  if (!alive) co_return;
  ModalRequest request;
  request.view = QUrl(QStringLiteral("qrc:/Velmora/Final/Payables/PayablesInfoDialog.qml"));
  request.properties = {{QStringLiteral("title"), title},
                        {QStringLiteral("body"), body},
                        {QStringLiteral("closeLabel"), payables_readers::kInfoClose}};
  auto job = alive->open(std::move(request));
  co_await std::move(job);
}
