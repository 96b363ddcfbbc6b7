#pragma once
// Handing one text with a subject line to the system's share sheet (messaging, mail, any app that takes
// text). A desktop system has no such sheet: there the sheet says so instead of pretending to share.
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

class ShareSheet {
 public:
  virtual ~ShareSheet() = default;
  // Completes when the sheet is closed. Answers none when the sheet was offered, or a sentence for the
  // user when this system cannot share.
  virtual QCoro::Task<std::optional<QString>> share(QString text, QString subject) = 0;

  static ShareSheet& instance();
  static void setInstance(ShareSheet* sheet);  // caller keeps ownership; nullptr restores the system's one
};

class DesktopShareSheet final : public ShareSheet {
 public:
  static inline const QString kNotAvailable = QStringLiteral("Sharing is not available on this system.");
  QCoro::Task<std::optional<QString>> share(QString text, QString subject) override;
};
