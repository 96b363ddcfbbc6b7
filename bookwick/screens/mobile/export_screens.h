#pragma once
// The phone detail screens' two export pages: the CSV preview that saves or shares its file, and the metric
// report PDF preview that downloads or shares the document. Neither reads the server or hands anything back.
// File names are made here so that none can hold a sign a file system refuses or climb out of its folder.
#include "kits/base/keyed_list_model.h"
#include "kits/base/screen_state.h"
#include "models/report_metric.h"

#include <QByteArray>
#include <QDate>
#include <QStringList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

// A file name safe in any folder: signs files may not hold become blanks, blanks become "_", no ".." is
// left and nothing leads with a dot; "Company" stands in when nothing is left of the company name.
QString exportFileName(const QString& companyName, const QString& stemWithExtension);
// "<company>_<stem>.csv".
QString csvFileName(const QString& companyName, const QString& fileStem);
// The metric's title in lower case, its blank kept, then "_report.pdf".
QString pdfFileName(ReportMetric metric);

class ExcelExportScreen {
 public:
  ExcelExportScreen() = delete;
  // The title line, an empty line, the header line and one line per row, each ended by LF, UTF-8 without a
  // byte order mark. A cell with a quote, comma, LF or CR is quoted with its quotes doubled; a text cell a
  // spreadsheet would run as a formula gets a leading apostrophe.
  static QByteArray csvBytes(const QStringList& headers, const std::vector<QStringList>& rows, const QString& titleLine);
  // "<start> - <end>" in the display form, an end after `now` read as today.
  static QString dateRangeText(const QDate& start, const QDate& end, const QDate& today);
};

// Where an export page writes and hands on its files; each member's own body is the program's own, and a test
// derives and overrides what it substitutes.
class ExportScreenServices {
 public:
  // Files written under `tempFolder`; the app's temporary folder when empty.
  explicit ExportScreenServices(QString tempFolder = QString()) : tempFolder_(std::move(tempFolder)) {}
  virtual ~ExportScreenServices() = default;
  ExportScreenServices(const ExportScreenServices&) = delete;
  ExportScreenServices& operator=(const ExportScreenServices&) = delete;

  const QString& tempFolder() const { return tempFolder_; }
  // The file at `path`, named `name`, of `mimeType`, to the share sheet; a sentence back when it cannot share.
  virtual QCoro::Task<std::optional<QString>> shareFile(QString path, QString name, QString mimeType);
  // Saves bytes under a name (save dialog, write, notice); the ExportSaver's.
  virtual QCoro::Task<bool> save(QByteArray bytes, QString name, std::function<bool()> shown);
  // The metric report PDF from the captured cards; PdfExportService's.
  virtual QCoro::Task<QByteArray> makePdf(QList<QByteArray> images, QString companyName, QDate from, QDate to,
                                          ReportMetric metric, QVariantMap value);

 private:
  QString tempFolder_;
};

using ExportScreenServicesPtr = std::shared_ptr<ExportScreenServices>;

struct ExportCellRow {
  QString key;
  QStringList cells;
  bool operator==(const ExportCellRow&) const = default;
};

class ExcelExportScreenState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString companyName READ companyName NOTIFY changed)
  Q_PROPERTY(QString tableTitle READ tableTitle NOTIFY changed)
  Q_PROPERTY(QString periodText READ periodText NOTIFY changed)
  Q_PROPERTY(QStringList headers READ headers NOTIFY changed)
  Q_PROPERTY(KeyedListModelBase* rows READ rowsModel CONSTANT)
  Q_PROPERTY(bool hasRows READ hasRows NOTIFY changed)
  Q_PROPERTY(QString fileName READ fileName NOTIFY changed)
 public:
  explicit ExcelExportScreenState(QObject* parent = nullptr);
  void setServices(ExportScreenServicesPtr services) { services_ = std::move(services); }

  // companyName, fileName, bytes, tableTitle, headers, rows (lists of texts), and fromYmd / toYmd for a period.
  Q_INVOKABLE void open(const QVariantMap& arguments);
  Q_INVOKABLE void saveFile();
  Q_INVOKABLE void shareFile();
  QCoro::Task<void> save();
  QCoro::Task<void> share();

  QString companyName() const { return companyName_; }
  QString tableTitle() const { return tableTitle_; }
  QString periodText() const { return periodText_; }
  QStringList headers() const { return headers_; }
  KeyedListModelBase* rowsModel() const { return rows_; }
  bool hasRows() const { return rows_->rowCount() > 0; }
  QString fileName() const { return fileName_; }
  const QByteArray& bytes() const { return bytes_; }

 Q_SIGNALS:
  void changed();

 private:
  ExportScreenServicesPtr services_ = std::make_shared<ExportScreenServices>();
  QString companyName_, fileName_, tableTitle_, periodText_;
  QByteArray bytes_;
  QStringList headers_;
  KeyedListModel<ExportCellRow>* rows_;
};

class PdfExportScreenState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString title READ title NOTIFY changed)
  Q_PROPERTY(QString fileName READ fileName NOTIFY changed)
  Q_PROPERTY(QString companyName READ companyName NOTIFY changed)
  Q_PROPERTY(QString periodText READ periodText NOTIFY changed)
  Q_PROPERTY(QString valueText READ valueText NOTIFY changed)
  Q_PROPERTY(QStringList imageUrls READ imageUrls NOTIFY changed)
  Q_PROPERTY(bool ready READ ready NOTIFY changed)
  Q_PROPERTY(bool buildFailed READ buildFailed NOTIFY changed)
 public:
  explicit PdfExportScreenState(QObject* parent = nullptr);
  void setServices(ExportScreenServicesPtr services) { services_ = std::move(services); }

  // companyName, metric (its id), value (the value card's map), fromYmd, toYmd, images (PNG byte arrays).
  Q_INVOKABLE void open(const QVariantMap& arguments);
  Q_INVOKABLE void downloadPdf();
  Q_INVOKABLE void sharePdf();
  QCoro::Task<void> build();
  QCoro::Task<void> download();
  QCoro::Task<void> sharePdfNow();

  QString title() const;
  QString fileName() const { return pdfFileName(metric_); }
  QString companyName() const { return companyName_; }
  QString periodText() const;
  QString valueText() const;
  QStringList imageUrls() const;
  bool ready() const { return !pdf_.isEmpty(); }
  bool buildFailed() const { return buildFailed_; }
  const QByteArray& pdf() const { return pdf_; }

 Q_SIGNALS:
  void changed();

 private:
  QCoro::Task<QByteArray> make() const;
  ExportScreenServicesPtr services_ = std::make_shared<ExportScreenServices>();
  QString companyName_;
  ReportMetric metric_ = ReportMetric::sales;
  QVariantMap value_;
  QDate from_, to_;
  QList<QByteArray> images_;
  QByteArray pdf_;
  bool buildFailed_ = false;
  bool sharing_ = false;
};

// Files written for a share: the bytes under `name` inside `folder` (the app's temporary folder when empty),
// replacing a file of that name. Gives the path; throws when the folder or the write fails.
QString writeExportFile(const QString& folder, const QString& name, const QByteArray& bytes);
