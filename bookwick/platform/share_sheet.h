#pragma once
// Handing one text, or one file made in memory, with a subject line to the system's share sheet (messaging,
// mail, any app that takes it). A desktop system has no such sheet: there the sheet says so instead of
// pretending to share.
#include <QByteArray>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

class ShareSheet {
 public:
  virtual ~ShareSheet() = default;
  // Completes when the sheet is closed. Answers none when the sheet was offered, or a sentence for the
  // user when this system cannot share.
  virtual QCoro::Task<std::optional<QString>> share(QString text, QString subject) = 0;
  // One file of `mimeType` ("text/csv") holding `bytes`, without a name of its own: the system names it.
  virtual QCoro::Task<std::optional<QString>> shareFile(QByteArray bytes, QString mimeType, QString subject) = 0;

  static ShareSheet& instance();
  static void setInstance(ShareSheet* sheet);  // caller keeps ownership; nullptr restores the system's one
};

class DesktopShareSheet final : public ShareSheet {
 public:
  static inline const QString kNotAvailable = QStringLiteral("Sharing is not available on this system.");
  QCoro::Task<std::optional<QString>> share(QString text, QString subject) override;
  QCoro::Task<std::optional<QString>> shareFile(QByteArray bytes, QString mimeType, QString subject) override;
};
