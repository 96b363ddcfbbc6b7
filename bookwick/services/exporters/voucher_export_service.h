#pragma once
// The voucher list as a file: a multi-page A4 PDF or a one-sheet workbook, and the name to propose for it.
// It holds nothing: each call is given everything it needs, and the caller saves the bytes.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <qcoro/qcorotask.h>

class VoucherExportService {
 public:
  VoucherExportService() = delete;

  // Each row as the voucher-of-type read gives it: "voucher_number", "party_names", "date", "amount".
  using Rows = QList<QVariantMap>;

  // The cleaned name (at most 80 characters), "_", the local stamp yyyyMMdd_HHmmss, ".", the extension.
  static QString safeFilename(const QString& name, const QString& extension);
  static QCoro::Task<QByteArray> buildPdf(QString companyName, QString fromDate, Rows rows, QString title, QString toDate,
                                          QString totalLabel);
  // Throws ExportStateError("Excel encode returned null") when the workbook cannot be written.
  static QByteArray buildExcel(const QString& companyName, const QString& fromDate, const Rows& rows, const QString& title,
                               const QString& toDate, const QString& totalLabel);

  // A row's amount: a number as it is; a text read as a decimal with its grouping commas removed; 0 otherwise.
  static double amountOf(const QVariantMap& row);
  // Two decimals, Indian grouping, "-" in front of a negative: 12,34,567.50.
  static QString moneyText(double value);
};
