/*
 * Asks for a save path by opening a modal on the host and turns its answer into a local path, or
 * into none.
 */
#include "kits/base/host_save_file_dialog.h"

#include "kits/base/dialog_host.h"

HostSaveFileDialog::HostSaveFileDialog(DialogHost* host) : host_(host) {}
HostSaveFileDialog::~HostSaveFileDialog() = default;

QCoro::Task<std::optional<QString>> HostSaveFileDialog::choosePath(SaveFileRequest request) {
  if (!host_) throw SaveDialogMissingError();
  ModalRequest modal;
  modal.view = kView;
  // `extension` is empty both for none and for an empty one; `anyType` tells the two apart.
  modal.properties = {{QStringLiteral("title"), request.title},
                      {QStringLiteral("fileName"), request.proposedName},
                      {QStringLiteral("extension"), request.extension.value_or(QString())},
                      {QStringLiteral("anyType"), !request.extension.has_value()}};
  auto asking = host_->open(std::move(modal));
  const std::optional<QVariant> answer = co_await std::move(asking);
  QString path = answer ? answer->toString() : QString();
  if (path.startsWith(QLatin1String("file:"))) path = QUrl(path).toLocalFile();
  // A dismissed dialog and an empty answer both end here.
  if (path.isEmpty()) co_return std::nullopt;
  co_return path;
}
