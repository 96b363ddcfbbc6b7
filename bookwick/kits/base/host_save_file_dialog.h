#pragma once
// The program's save-file dialog: the kit's SaveFileDialog view opened through a dialog host (start-up
// gives it the window's). Without a host to open it on, asking fails instead of answering a cancel.
#include "platform/save_file_dialog.h"

#include <QPointer>
#include <QUrl>

class DialogHost;

class HostSaveFileDialog final : public SaveFileDialog {
 public:
  static inline const QUrl kView{QStringLiteral("qrc:/Velmora/SaveFileDialog.qml")};
  explicit HostSaveFileDialog(DialogHost* host);
  ~HostSaveFileDialog() override;
  QCoro::Task<std::optional<QString>> choosePath(SaveFileRequest request) override;

 private:
  QPointer<DialogHost> host_;
};
