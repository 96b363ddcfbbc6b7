/*
 * Connects the analysis screens to the rest of the program: company lookup, analytics, clipboard,
 * export, pickers, vouchers and navigation. Most methods only pass the call on, so the screens
 * depend on this one object and other services can take its place. The default object also gets
 * its shared places and share folder filled in, and the last function clears that folder of old
 * content.
 */
#include "screens/analysis/analysis_services.h"

#include "core/async.h"
#include "core/clock.h"
#include "database/database_helper.h"
#include "kits/base/navigator.h"
#include "app_state/demo_mode.h"
#include "kits/final_shared/audit_dates.h"
#include "kits/final_shared/final_date_selector_open.h"
#include "kits/voucher_door/voucher_door.h"
#include "platform/clipboard.h"
#include "platform/share_sheet.h"
#include "services/analytics/connector_analytics.h"
#include "utils/export_saver/export_saver.h"
#include "utils/secure_storage.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

// The notifier and share sheet are borrowed by address and belong to the program. An
// `AnalysisServices` made without this call does not get these three values, which is why
// `defaults()` makes it before handing the object out.
void AnalysisServices::useProgramPlaces() {
  companyChanges = &SecureStorage::selectedCompanyGuidNotifier();
  shareSheet = &ShareSheet::instance();
  tempFolder = analysisShareFolder();
}

AnalysisServicesPtr AnalysisServices::defaults() {
  auto s = std::make_shared<AnalysisServices>();
  s->useProgramPlaces();
  return s;
}

QCoro::Task<std::optional<Json>> AnalysisServices::selectedCompany() {
  co_return co_await DatabaseHelper::instance().getSelectedCompanyByGuid();
}

void AnalysisServices::screenView(QString name) {
  // Launched without waiting, so a slow analytics call does not hold up the screen.
  launchAndLog(ConnectorAnalytics::screenView(std::move(name)), QStringLiteral("[ANALYSIS] "));
}

void AnalysisServices::copyText(QString text) { Clipboard::instance().setText(text); }

QCoro::Task<std::optional<QString>> AnalysisServices::saveBytes(QByteArray bytes, QString name, QString title) {
  return ExportSaver::saveBytes(std::move(bytes), std::move(name), std::move(title));
}

QCoro::Task<std::optional<std::pair<QDateTime, QDateTime>>> AnalysisServices::pickRange(DialogHost* host, QDateTime start, QDateTime end) {
  return showAuditDateRangeDialog(host, std::move(start), std::move(end));
}

QCoro::Task<void> AnalysisServices::openVoucher(QPointer<QObject> context, UniversalVoucherRequest request,
                                                std::function<bool()> canPresent) {
  VoucherDrilldownOptions options;
  options.canPresent = std::move(canPresent);
  // The task is returned as it is and not awaited here, so the arguments are moved into the call
  // and nothing refers back to this function's locals once it returns.
  return openVoucherThroughDoor(std::move(context), std::move(request), std::move(options));
}

QByteArray AnalysisServices::buildWorkbook(const LedgerExportInput& input) { return ledger_exports::buildWorkbook(input); }

QCoro::Task<std::optional<FinalDateSelection>> AnalysisServices::pickPeriod(DialogHost* host, FinalDateSelection initial) {
  FinalDatePickerInputs inputs;
  inputs.initial = std::move(initial);
  return showFinalDateSelector(host, std::move(inputs));
}

QCoro::Task<std::optional<QString>> AnalysisServices::writeSampleRow() {
  // Held by value in the coroutine's frame, so the name returned after the wait is that of the
  // company whose row was ensured, even if demo mode changes meanwhile. With no active demo
  // nothing is written and the answer is empty.
  const std::optional<DemoCompany> demo = DemoMode::active();
  if (!demo) co_return std::nullopt;
  co_await DemoMode::ensureLocalRow(*demo);
  co_return demo->companyName;
}

void AnalysisServices::openScreen(QString id, QVariantMap properties) { Navigator::instance().open(id, properties); }

QString analysisShareFolder() {
  // Only builds the path; the folder is not created here.
  return QDir(QStandardPaths::writableLocation(QStandardPaths::TempLocation)).filePath(QStringLiteral("velmora-ledger-shares"));
}

void removeOldShareFolders(const QString& root, const QDateTime& now) {
  const QDir dir(root);
  // Without `NoDotAndDotDot` the listing would include the folder itself and its parent, and the
  // recursive delete could reach them. Loose files directly under `root` are left alone, and a
  // `root` that does not exist lists nothing. With `now` at Tuesday 09:00, a folder last modified
  // on Monday at 08:59 goes and one from 09:00 stays; a failed delete is ignored, so that folder
  // is tried again on the next call.
  for (const QFileInfo& f : dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot))
    if (f.lastModified() < now.addDays(-1)) QDir(f.absoluteFilePath()).removeRecursively();
}
