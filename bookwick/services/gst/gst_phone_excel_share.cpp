/*
 * Turns a reconciliation reply into an Excel workbook and hands it to the share sheet.
 * gstSharePhoneBooksMatchExcel first asks gstPhoneExportRefusal, then gathers header facts and
 * rows, has the bytes built, writes them to a file and shares them. Each step that cannot go on
 * ends in a sentence for the user, and an empty text means the share went through. The file on
 * disk is removed after sharing and on failure.
 */
#include "services/gst/gst_phone_excel_share.h"

#include "core/errors.h"
#include "core/log.h"
#include "gst_recon/gst_books_match_view.h"
#include "platform/share_sheet.h"
#include "services/exporters/gst_books_match_exporter.h"
#include "services/exporters/gst_export_job.h"
#include "services/gst/gst_bvp_logic.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>

using gst_recon::GstBucket;

namespace {
const QString kShareLog = QStringLiteral("[GST] ");
const QString kXlsx = QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet");
}  // namespace

// The first reason found wins, and the order matters: the view is tested for presence before its
// fields are read, and the self-check likewise.
QString gstPhoneExportRefusal(const GstPhoneBvp& bvp) {
  if (!bvp.usable()) return bvp.refusal;
  if (!bvp.view)
    return QStringLiteral("The Excel needs the summary this server does not send yet - it arrives with the server's next "
                          "update. The rows on screen are complete.");
  // A side with no purchases or no portal documents is refused with the server's own explanation,
  // ahead of the general "nothing to export".
  if (!bvp.view->booksNoPurchaseWhy.isEmpty()) return bvp.view->booksNoPurchaseWhy;
  if (!bvp.view->portalNoDocumentsWhy.isEmpty()) return bvp.view->portalNoDocumentsWhy;
  if (bvp.rows.empty()) return QStringLiteral("Nothing to export for this year.");
  // The workbook states that the engine's check passed: only the server's own check may say so.
  if (!bvp.selfCheck)
    return GstBooksMatchExporter::refusalText(QStringLiteral("the server did not report its self-check"));
  if (!bvp.selfCheck->passed) return GstBooksMatchExporter::refusalText(bvp.selfCheck->reason);
  return {};
}

GstMatchExportSummary gstPhoneExportSummary(const GstPhoneBvp& bvp, const QString& companyGstin,
                                            const QString& companyName, const QString& fy,
                                            const QString& recipientGstin) {
  GstMatchExportSummary s;
  s.companyName = companyName;
  s.companyGstin = companyGstin;
  s.portalFolder = QStringLiteral("the server's GST register");
  const QString gstin = recipientGstin.trimmed();
  // The list stays empty when no GSTIN is given, instead of holding one blank entry.
  if (!gstin.isEmpty()) s.portalGstins = {gstin};
  s.inputTaxBasis = bvp.taxBasis == QLatin1String("guids") ? QStringLiteral("Tally's own ledger metadata")
                                                          : QStringLiteral("ledger names");
  s.financialYear = fy;
  // Without a view the counts and the caveat keep their defaults; gstPhoneExportRefusal stops such
  // a reply before the share gets here.
  if (bvp.view) {
    s.booksVouchers = bvp.view->booksCount;
    s.portalDocuments = bvp.view->portalCount;
    s.vouchersSkipped = bvp.view->skippedNoKey;
    qint64 missingInBooks = 0;
    // The comparison adds 1 for each row published as missing in the books and 0 for the others.
    for (const auto& r : bvp.rows) missingInBooks += r.published() == GstBucket::missingInBooks;
    s.syncCaveat = gstUnsyncedCaveat(missingInBooks, bvp.view->staleNotInBooks, bvp.view->unsyncedMonths);
  }
  // A missing self-check counts as not passed, and its reason stays empty.
  s.selfCheckPassed = bvp.selfCheck && bvp.selfCheck->passed;
  s.selfCheckReason = bvp.selfCheck ? bvp.selfCheck->reason : QString();
  return s;
}

std::vector<GstMatchExportRow> gstPhoneExportRows(const GstPhoneBvp& bvp) {
  const QStringList unsynced = bvp.view ? bvp.view->unsyncedMonths : QStringList();
  return gstExportRows(bvp.rows, [&unsynced](const gst_recon::GstBvpRow& row) {
    // A row with no provisional month gets an empty text; without a view there are no unsynced
    // months to match.
    return gstExportRow(row, gstPhoneProvisionalMonthOf(row, unsynced).value_or(QString()));
  });
}

// The arguments are taken by value because the coroutine is suspended while the workbook is built
// and shared, and references to the caller's objects could dangle by then.
QCoro::Task<QString> gstSharePhoneBooksMatchExcel(GstPhoneBvp bvp, QString companyGstin, QString companyName, QString fy,
                                                  QString recipientGstin, GstPhoneExcelShareDeps deps) {
  if (const QString refusal = gstPhoneExportRefusal(bvp); !refusal.isEmpty()) co_return refusal;
  // Stays empty until a file may exist, which tells the catch block whether there is anything to
  // remove.
  QString path;
  try {
    GstMatchExportSummary summary = gstPhoneExportSummary(bvp, companyGstin, companyName, fy, recipientGstin);
    std::vector<GstMatchExportRow> rows = gstPhoneExportRows(bvp);
    QByteArray bytes;
    if (deps.build) {
      bytes = co_await deps.build(std::move(rows), std::move(summary));
    } else {
      const std::shared_ptr<GstExportJob> job = GstBooksMatchExporter::buildExcelInBackground(rows, summary);
      bytes = co_await job->result();
    }
    // No file has been written at this point, so returning leaves nothing behind.
    if (bytes.isEmpty()) co_return QStringLiteral("The Excel was not made.");
    const QString name = GstBooksMatchExporter::defaultFilename(companyName, fy);
    const QString folder = deps.folder.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::TempLocation) : deps.folder;
    if (folder.isEmpty() || !QDir().mkpath(folder)) throw VelmoraError(QStringLiteral("the temporary folder could not be found"));
    // Set before the write starts, so a failure from here on still removes the file.
    path = QDir(folder).filePath(name);
    // QSaveFile writes to a temporary file and puts it under the final name only at commit, so a
    // short write leaves no partial workbook there.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
      throw VelmoraError(QStringLiteral("the workbook could not be written"));
    ShareSheet& sheet = deps.sheet ? *deps.sheet : ShareSheet::instance();
    // The sheet receives the bytes and the name, not the path. Its refusal is kept in a variable
    // so the file is removed before either answer is returned.
    const std::optional<QString> refused = co_await sheet.shareFile(bytes, kXlsx, name);
    // The workbook holds the client's books: it does not stay in the temporary folder once shared.
    QFile::remove(path);
    if (refused) co_return *refused;
    co_return QString();
  } catch (const std::exception& e) {
    vlog::print(kShareLog + QStringLiteral("Excel share failed: ") + errorText(e));
    if (!path.isEmpty()) QFile::remove(path);
    co_return QStringLiteral("The Excel could not be made (") + errorText(e) + QStringLiteral("). Nothing was shared.");
  }
}
