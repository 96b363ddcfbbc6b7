#pragma once
// The books-vs-portal workbook of the reconciliation on the phone's screen: the export's refusal when the
// reply cannot make a sound workbook, the rows and header facts, and the share itself (built on the export
// worker, written to the temporary folder under its default name, handed to the share sheet, removed after).
#include "services/exporters/gst_match_export_row.h"
#include "services/gst/gst_phone_bvp.h"

#include <QString>
#include <functional>
#include <memory>
#include <qcoro/qcorotask.h>
#include <vector>

class ShareSheet;

// Empty when the export may go ahead; else the sentence that stops it before anything is built.
QString gstPhoneExportRefusal(const GstPhoneBvp& bvp);
GstMatchExportSummary gstPhoneExportSummary(const GstPhoneBvp& bvp, const QString& companyGstin,
                                            const QString& companyName, const QString& fy,
                                            const QString& recipientGstin);
std::vector<GstMatchExportRow> gstPhoneExportRows(const GstPhoneBvp& bvp);

struct GstPhoneExcelShareDeps {
  // The workbook's bytes from rows and facts (the export worker's by default); throws its refusal.
  std::function<QCoro::Task<QByteArray>(std::vector<GstMatchExportRow>, GstMatchExportSummary)> build;
  ShareSheet* sheet = nullptr;  // the system's when none
  QString folder;               // the temporary folder when empty
};

// Empty once the sheet was shown and closed; else the sentence for the user. Never throws.
QCoro::Task<QString> gstSharePhoneBooksMatchExcel(GstPhoneBvp bvp, QString companyGstin, QString companyName, QString fy,
                                                  QString recipientGstin, GstPhoneExcelShareDeps deps = {});
