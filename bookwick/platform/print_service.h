#pragma once
// Printing one PDF made in memory under a job name. Where the system has a print service (the `lp` command
// of CUPS) the job goes to it; elsewhere the service says so plainly instead of pretending to print.
#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

class PrintService {
 public:
  virtual ~PrintService() = default;
  // Completes when the job was handed on. None when it was, else a sentence for the user.
  virtual QCoro::Task<std::optional<QString>> printPdf(QByteArray pdf, QString jobName) = 0;

  static PrintService& instance();
  static void setInstance(PrintService* service);  // caller keeps ownership; nullptr restores the system's one
};

class SystemPrintService final : public PrintService {
 public:
  static inline const QString kNotAvailable = QStringLiteral("Printing is not available on this system.");
  static inline const QString kFailed = QStringLiteral("The document could not be sent to the printer.");
  QCoro::Task<std::optional<QString>> printPdf(QByteArray pdf, QString jobName) override;
};

// Remembers every job for tests; answers with `answer`.
class RecordingPrintService final : public PrintService {
 public:
  struct Job {
    QByteArray pdf;
    QString jobName;
  };
  QList<Job> jobs;
  std::optional<QString> answer;
  QCoro::Task<std::optional<QString>> printPdf(QByteArray pdf, QString jobName) override {
    jobs.append(Job{std::move(pdf), std::move(jobName)});
    co_return std::optional<QString>(answer);
  }
};
