#include "final/payables/screen/payables_info_sheet.h"

#include "final/payables/payables_readers.h"
#include "kits/base/dialog_host.h"

#include <QPointer>
#include <QUrl>

QCoro::Task<void> showPayablesInfo(DialogHost* host, Json reply, QString title) {
  QPointer<DialogHost> alive(host);
  if (!alive) co_return;
  ModalRequest request;
  request.view = QUrl(QStringLiteral("qrc:/Velmora/Final/Payables/PayablesInfoDialog.qml"));
  request.properties = {{QStringLiteral("title"), title.isEmpty() ? payables_readers::kInfoTitle : title},
                        {QStringLiteral("body"), payables_readers::infoBody(reply)},
                        {QStringLiteral("closeLabel"), payables_readers::kInfoClose}};
  auto job = alive->open(std::move(request));
  co_await std::move(job);
}
