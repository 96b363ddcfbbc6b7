#pragma once
// The books-versus-portal reconciliation as a workbook a person or an auditor reads on its own: a Summary
// sheet of what was compared and where the rows fell, and one sheet per bucket listing every row. It writes
// nothing when the reconciliation's self-check did not pass. Static and synchronous; the background job
// runs the same build on its own thread.
#include "services/exporters/gst_match_export_row.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class GstExportJob;

class GstBooksMatchExporter {
 public:
  GstBooksMatchExporter() = delete;

  // Rows done, all units, and the phase ("Summary", a bucket's label, "Writing the file").
  using Progress = std::function<void(int done, int total, const QString& phase)>;

  // Throws ExportStateError: the refusal when the self-check did not pass (nothing reported), or
  // "Excel encode returned null".
  // stopCheck, when given, runs every 256 rows and before encoding; it throws to stop the build.
  static QByteArray buildExcel(const std::vector<GstMatchExportRow>& rows, const GstMatchExportSummary& summary,
                               const Progress& onProgress = {}, const std::function<void()>& stopCheck = {});
  // "<company> - Books vs Portal - FY<year>.xlsx".
  static QString defaultFilename(const QString& companyName, const QString& financialYear);
  // The rows are two thirds of the bar and the encoding the rest: 100 rows give 149.
  static int progressTotal(int rowCount);
  // The self-check refusal, as buildExcel and the background job throw it.
  static QString refusalText(const QString& reason);

  // Starts one worker thread for this export and returns its job at once. Throws the refusal, starting
  // nothing, when the self-check did not pass.
  static std::shared_ptr<GstExportJob> buildExcelInBackground(const std::vector<GstMatchExportRow>& rows,
                                                              const GstMatchExportSummary& summary);
};

// A bucket sheet's date: yyyy-MM-dd when it reads as a date, else the trimmed text; empty stays empty.
QString gstExportDate(const QString& text);
