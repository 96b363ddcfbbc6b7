/*
 * Puts the title and body into a modal request for a QML page, hands it to the dialog host and
 * waits on the job that open returns.
 */
#include "final/receivables/screens/about_dialog.h"

#include "kits/base/dialog_host.h"
#include "kits/base/modal_await.h"

#include <QUrl>

namespace receivables_screens {

QCoro::Task<void> showAbout(DialogHost* host, QString title, QString body) {
  if (!host) co_return;
  ModalRequest request;
  request.view = QUrl(QStringLiteral("qrc:/Velmora/Final/Receivables/ReceivablesAboutDialog.qml"));
  request.properties = {{QStringLiteral("title"), title}, {QStringLiteral("body"), body}};
  auto job = host->open(std::move(request));
  co_await std::move(job);
}

}  // namespace receivables_screens
