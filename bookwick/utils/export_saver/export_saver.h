#pragma once
// Where a screen hands over a finished export's bytes and a proposed name: the user picks a place in the
// save-file dialog, the file is written there whole or not at all, and the screen shows the outcome.
#include <QByteArray>
#include <QColor>
#include <QString>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class ExportSaver {
 public:
  ExportSaver() = delete;

  struct Notice {
    QString text;
    int ms = 4000;
    std::optional<QColor> fill;  // the saved notice's green; none for the screen's own look
  };
  // What the asking screen offers: whether it is still shown, and how it shows a notice.
  struct Context {
    std::function<bool()> mounted;
    std::function<void(const Notice&)> show;
  };
  static inline const QColor kSavedFill = QColor(0x16, 0xA3, 0x4A);

  // The text after the name's last "."; none without a "." or when the last "." is the first character.
  static std::optional<QString> extensionOf(const QString& fileName);
  // The chosen path once written, or none when the user cancelled. Passes on the dialog's and the write's errors.
  // The dialog is titled `title`, or "Save " and the file name when it is empty.
  static QCoro::Task<std::optional<QString>> saveBytes(QByteArray bytes, QString fileName, QString title = {});
  // True when written; false when cancelled or failed (logged and worded for the user). Never throws.
  static QCoro::Task<bool> saveWithToast(Context context, QByteArray bytes, QString fileName);
};
