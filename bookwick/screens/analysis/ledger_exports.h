#pragma once
// The ledger detail's two documents, built afresh from what the screen holds: the XML document and the
// one-sheet workbook, with their file names and the share's subject. Both cover every voucher of the range.
#include "screens/analysis/ledger_figures.h"

#include <QByteArray>
#include <QString>
#include <vector>

struct LedgerExportInput {
  QString companyName;
  QString ledgerName;
  QString fromDate;  // yyyyMMdd
  QString toDate;
  double openingBalance = 0;
  std::vector<LedgerVoucher> vouchers;
};

namespace ledger_exports {

// The signed amount with two decimals and nothing else: "1234.50", "-300.00".
QString xmlMoney(double value);
// C0 controls dropped (XML 1.0 allows none of them, even as references), then trimmed with white space runs
// as one space, then escaped: "&", "<", the ">" of "]]>", and U+007F to U+009F as references.
QString xmlText(const QString& text);
// The document, pretty-printed with two spaces, no line break after the root.
QString buildXml(const LedgerExportInput& in);

// Letters, digits, space, "_" and "-" kept, everything else "_", white space runs "_".
QString safeStem(const QString& ledgerName);
QString xmlFileName(const LedgerExportInput& in);
QString workbookFileName(const LedgerExportInput& in);
// "Cash — Ledger (01-Apr-2024 to 31-Mar-2025)".
QString shareSubject(const LedgerExportInput& in);

// The sheet "Ledger": the heading rows, the voucher rows and the total row, styled and sized. Throws
// ExportStateError("Excel encode returned null") when the writer gives nothing.
QByteArray buildWorkbook(const LedgerExportInput& in);

}  // namespace ledger_exports
