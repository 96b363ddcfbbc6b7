// The workbook export of a finished run and the data-quality dialog.
#include "core/log.h"
#include "platform/save_file_dialog.h"
#include "screens/gst/gst_books_match_screen.h"
#include "kits/base/dialog_host.h"
#include "services/exporters/gst_books_match_exporter.h"
#include "services/exporters/gst_export_job.h"
#include "services/gst/gst_bvp_logic.h"
#include "services/gst_engine/gst_engine_sentences.h"
#include "kits/base/message_helper.h"

#include <QPointer>
#include <QSaveFile>

using namespace gst_recon;

namespace {

QString bvpExportS(const char* text) { return QString::fromUtf8(text); }

class ExcelWriteError : public VelmoraError {
 public:
  using VelmoraError::VelmoraError;
};

// The bytes go to a temporary file beside the path, flushed, then renamed over it: a failed write leaves the
// old file whole.
void writeWhole(const QString& path, const QByteArray& bytes) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) throw ExcelWriteError(file.errorString());
  if (file.write(bytes) != bytes.size() || !file.flush()) throw ExcelWriteError(file.errorString());
  if (!file.commit()) throw ExcelWriteError(file.errorString());
}

void notify(QObject* context, MessageHelper::Kind kind, const QString& text, bool replace) {
  if (replace) MessageHelper::instance().hideCurrent();
  // The messenger is the program's one: a notice still reaches it when the screen closed meanwhile.
  MessageHelper::show(context, kind, text, MessageHelper::kShownFor);
}

}  // namespace

GstMatchExportSummary GstBooksMatchScreenState::exportSummary() const {
  auto field = [&](const char* key) -> QString {
    if (!f_.company || !f_.company->is_object()) return {};
    const auto it = f_.company->find(key);
    if (it == f_.company->end() || it->is_null()) return {};
    return json::textForm(*it).trimmed();
  };
  GstMatchExportSummary out;
  out.companyName = field("company_name");
  out.companyGstin = field("gsttin");
  out.portalFolder = companyId_;
  out.portalGstins = f_.recipientGstins;
  out.inputTaxBasis = taxRuleLabel();
  out.financialYear = f_.fy;
  out.booksVouchers = f_.booksCount;
  out.portalDocuments = f_.portalCount;
  out.vouchersSkipped = f_.skippedNoKey;
  out.syncCaveat = unsyncedCaveat();
  out.selfCheckPassed = f_.selfCheckPassed;
  return out;
}

std::vector<GstMatchExportRow> GstBooksMatchScreenState::exportRows() const {
  return gstExportRows(f_.rows, [this](const GstBvpRow& row) {
    return gstExportRow(row, provisionalMonthOf(row).value_or(QString()));
  });
}

QCoro::Task<void> GstBooksMatchScreenState::exportExcel() {
  if (f_.loading || f_.exporting || !f_.error.isEmpty()) co_return;
  if (!f_.selfCheckPassed) {
    notify(this, MessageHelper::Kind::Error,
           bvpExportS("Export refused — the last run's self-check did not pass, so these numbers are not proven. Recheck, then "
             "export."),
           true);
    co_return;
  }
  // The cards that stand in for figures refuse the spreadsheet too: it never carries what the screen hides.
  if (wrongCompany() || mixedPortal() || f_.booksCount == 0) {
    notify(this, MessageHelper::Kind::Error,
           bvpExportS("Export refused — nothing was compared for FY ") + f_.fy + bvpExportS(", so there is nothing to export."), true);
    co_return;
  }
  if (f_.rows.empty()) {
    notify(this, MessageHelper::Kind::Info, bvpExportS("Nothing to export for FY ") + f_.fy + u'.', true);
    co_return;
  }
  QPointer<GstBooksMatchScreenState> self(this);
  land([](GstBooksMatchFields& f) { f.exporting = true; });
  const GstMatchExportSummary summary = exportSummary();
  const QString fileName = GstBooksMatchExporter::defaultFilename(summary.companyName, summary.financialYear);
  try {
    // A year of rows is built away from the screen's thread; the bytes are whole before anyone is asked.
    // Tasks are named before they are awaited: a temporary in a co_await expression is not safe here.
    auto job = GstBooksMatchExporter::buildExcelInBackground(exportRows(), summary);
    auto building = job->result();
    const QByteArray bytes = co_await std::move(building);
    SaveFileRequest request{bvpExportS("Save Books vs Portal as Excel"), fileName, bvpExportS("xlsx")};
    auto asking = SaveFileDialog::instance().choosePath(std::move(request));
    const std::optional<QString> path = co_await std::move(asking);
    if (path && !path->isEmpty()) {
      writeWhole(*path, bytes);
      notify(self, MessageHelper::Kind::Success, bvpExportS("Saved to ") + *path, false);
    }
  } catch (...) {
    const auto failure = std::current_exception();
    vlog::print(bvpExportS("[gst-recon] export failed: ") + ::errorText(failure));
    notify(self, MessageHelper::Kind::Error, gst_engine::gstUserMessage(failure, bvpExportS("save the Excel file")), false);
  }
  if (self && self->isShown()) self->land([](GstBooksMatchFields& f) { f.exporting = false; });
}

std::vector<GstBvpFindingView> GstBooksMatchScreenState::dataQualityView() const {
  std::vector<GstBvpFindingView> out;
  for (const GstDataQualityFinding& finding : f_.dataQuality) {
    GstBvpFindingView v;
    v.chip = finding.severity == u"high" ? GstBvpChipView{bvpExportS("can mismatch bills"), GstBvpTone::danger, {}}
                                         : GstBvpChipView{bvpExportS("worth checking"), GstBvpTone::warning, {}};
    v.headline = finding.headline;
    v.explanation = finding.why;
    for (const QString& row : finding.rows) v.affected << bvpExportS("·  ") + row;
    out.push_back(v);
  }
  return out;
}

QCoro::Task<void> GstBooksMatchScreenState::showDataQuality() {
  DialogHost* host = dialogs();
  if (!host) co_return;
  ModalRequest request;
  request.view = QUrl(bvpExportS("qrc:/Velmora/Gst/books_match/BvpDataQualityDialog.qml"));
  request.properties = {{bvpExportS("screen"), QVariant::fromValue(static_cast<QObject*>(this))}};
  co_await host->open(std::move(request));
}
