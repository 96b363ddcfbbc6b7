#include "utils/export_saver/export_saver.h"

#include "core/errors.h"
#include "core/log.h"
#include "platform/save_file_dialog.h"
#include "services/api/user_messages.h"

#include <QSaveFile>
#include <exception>

namespace {

class SaveWriteError : public VelmoraError {
 public:
  using VelmoraError::VelmoraError;
};

bool shown(const ExportSaver::Context& context) { return context.show && (!context.mounted || context.mounted()); }

}  // namespace

std::optional<QString> ExportSaver::extensionOf(const QString& fileName) {
  const qsizetype dot = fileName.lastIndexOf(u'.');
  if (dot <= 0) return std::nullopt;
  return fileName.mid(dot + 1);
}

QCoro::Task<std::optional<QString>> ExportSaver::saveBytes(QByteArray bytes, QString fileName, QString title) {
  SaveFileDialog& dialog = SaveFileDialog::instance();
  if (title.isEmpty()) title = QStringLiteral("Save ") + fileName;
  auto asking = dialog.choosePath(SaveFileRequest{title, fileName, extensionOf(fileName)});
  const std::optional<QString> path = co_await std::move(asking);
  if (!path || path->isEmpty()) co_return std::nullopt;
  // All or nothing: the old file stays whole until the new one is complete on disk.
  QSaveFile file(*path);
  if (!file.open(QIODevice::WriteOnly)) throw SaveWriteError(file.errorString());
  if (file.write(bytes) != bytes.size()) throw SaveWriteError(file.errorString());
  if (!file.commit()) throw SaveWriteError(file.errorString());
  co_return path;
}

QCoro::Task<bool> ExportSaver::saveWithToast(Context context, QByteArray bytes, QString fileName) {
  std::exception_ptr failure;
  std::optional<QString> path;
  try {
    auto saving = saveBytes(std::move(bytes), fileName);
    path = co_await std::move(saving);
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    vlog::print(QStringLiteral("ExportSaver · save failed for ") + fileName + QStringLiteral(": ") + errorText(failure));
    if (shown(context)) context.show({UserMessages::friendly(failure, QStringLiteral("save the file")), 4000, std::nullopt});
    co_return false;
  }
  if (!path) co_return false;
  if (shown(context)) context.show({QStringLiteral("Saved · ") + *path, 4000, kSavedFill});
  co_return true;
}
