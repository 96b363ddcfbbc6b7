#pragma once
// The Qb kit's two bottom sheets: the information sheet of an answer and the export sheet of its CSV. Each
// opens over the page of the caller's dialog host and completes when it closes (at once without a host).
#include "core/json.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

class DialogHost;

// `secondLine` is usually the period; `fieldInfo` maps a field key to its "info", "scope" and "availability".
QCoro::Task<void> showQbInformation(DialogHost* host, const QString& basisLine, const Json& answer,
                                    const Json& fieldInfo, const QString& secondLine, const QString& title);
QCoro::Task<void> showQbExport(DialogHost* host, const QString& csv, const QString& title);

// What the export sheet shows and does: "Share CSV" hands the text as one UTF-8 "text/csv" file to the
// system's share sheet, with the title as the subject; a system that cannot share says so in `notice`.
class QbExportSheetState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("given by showQbExport")
  Q_PROPERTY(QString csv READ csv CONSTANT)
  Q_PROPERTY(QString title READ title CONSTANT)
  Q_PROPERTY(QString notice READ notice NOTIFY noticeChanged)
 public:
  QbExportSheetState(QString csv, QString title, QObject* parent = nullptr);
  QString csv() const { return csv_; }
  QString title() const { return title_; }
  QString notice() const { return notice_; }

  static inline const QString kMimeType = QStringLiteral("text/csv");

  Q_INVOKABLE void shareCsv();
  // A failure of the share sheet itself is not caught here.
  QCoro::Task<void> share();

 Q_SIGNALS:
  void noticeChanged();

 private:
  QString csv_;
  QString title_;
  QString notice_;
};
