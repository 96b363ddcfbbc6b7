#pragma once
// The customer's whole statement for its period as an A4 PDF: the company, the customer and the period over
// one table from the opening balance through every voucher to the closing balance with the period's totals.
#include "final_records/customer_snapshot_scope.h"
#include "final_records/customer_snapshot_section.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

class CustomerLedgerPdf {
 public:
  CustomerLedgerPdf() = delete;

  // One line of the table, as printed.
  using Line = QStringList;  // Date, Voucher type, Voucher number, Debit, Credit, Balance
  static inline const QStringList kHeaders = {QStringLiteral("Date"),  QStringLiteral("Voucher type"),
                                              QStringLiteral("Voucher number"), QStringLiteral("Debit"),
                                              QStringLiteral("Credit"), QStringLiteral("Balance")};

  // The table's lines after the header; FormatError "A recorded figure could not be read." for a figure that
  // is there but reads as no finite number.
  static std::vector<Line> lines(const CustomerSnapshotSection& ledger, const std::vector<CustomerSnapshotSection>& rows,
                                 const CustomerSnapshotScope& scope);
  // Lays out and paints on a worker thread; the document's bytes, landing once.
  static QCoro::Task<QByteArray> build(QString companyName, QString customerName, CustomerSnapshotSection ledger,
                                       std::vector<CustomerSnapshotSection> rows, CustomerSnapshotScope scope);
  // The same on the calling thread.
  static QByteArray render(const QString& companyName, const QString& customerName, const CustomerSnapshotSection& ledger,
                           const std::vector<CustomerSnapshotSection>& rows, const CustomerSnapshotScope& scope);

  static QByteArray renderLines(const QString& companyName, const QString& customerName, const QString& reason,
                                const std::vector<Line>& body, const CustomerSnapshotScope& scope);

  // "—" for none, else "-" below zero, "₹" and the Indian pattern with paise always.
  static QString money(std::optional<double> value);
  // "Unavailable" for none, else the money of the size with " Dr" below zero, " Cr" above.
  static QString balance(std::optional<double> value);
  // The customer name without anything but ASCII letters, digits, "_", white space and "-" (tabs and line
  // breaks count as one space each), trimmed, then " ledger.pdf".
  static QString fileName(const QString& customerName);
};
