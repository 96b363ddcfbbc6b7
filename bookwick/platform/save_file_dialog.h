#pragma once
// The platform's save-file dialog: asks the user where to keep a file. Start-up installs the program's one
// (over the window's dialog host); tests install one that answers a path or a cancel. With none installed
// there is no way to ask, and asking fails rather than pretending the user chose.
#include "core/errors.h"

#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

struct SaveFileRequest {
  QString title;
  QString proposedName;
  // The one file type offered ("pdf"; an empty text for a name that ends in "."); none offers any type.
  std::optional<QString> extension;
};

class SaveDialogMissingError : public VelmoraError {
 public:
  SaveDialogMissingError() : VelmoraError(QStringLiteral("No save dialog is available.")) {}
};

class SaveFileDialog {
 public:
  virtual ~SaveFileDialog() = default;
  // The chosen path, or none when the user cancelled. Throws when the dialog cannot be shown.
  virtual QCoro::Task<std::optional<QString>> choosePath(SaveFileRequest request) = 0;

  // The installed dialog; throws SaveDialogMissingError when none is.
  static SaveFileDialog& instance();
  static void setInstance(SaveFileDialog* dialog);  // caller keeps ownership; nullptr removes it
};
