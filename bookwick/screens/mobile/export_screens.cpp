/*
 * Makes file names and CSV bytes for exports, and drives two pages that preview a report and then
 * save or share it. Each page is filled by open() from a map. The CSV page is given its finished
 * bytes, while the PDF page has its document made through services_, once for the preview and
 * again for each download or share that goes ahead. Sharing writes a file first and then hands on
 * its path. A page can close while a coroutine waits, so the page is checked before it is touched
 * again.
 */
#include "screens/mobile/export_screens.h"

#include "core/errors.h"
#include "core/clock.h"
#include "core/log.h"
#include "kits/base/message_helper.h"
#include "kits/qb/qb_widgets.h"
#include "models/data_model.h"
#include "models/date_range_filter.h"
#include "models/report_value.h"
#include "platform/share_sheet.h"
#include "services/api/user_messages.h"
#include "services/documents/pdf_export_service.h"
#include "utils/export_saver/export_saver.h"
#include "utils/period_label.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>

namespace {

const QString kCsvType = QStringLiteral("text/csv");
const QString kPdfType = QStringLiteral("application/pdf");

bool isPlainNumber(const QString& cell) {
  // The anchors make the pattern cover the whole cell: "-5.20", ".5" and "+3." match, while
  // "1,200", "1e5" and an empty cell do not.
  static const QRegularExpression number(QStringLiteral("\\A[-+]?(\\d+(\\.\\d*)?|\\.\\d+)\\z"));
  return number.match(cell).hasMatch();
}

QString cellText(const QString& raw) {
  QString cell = raw;
  // Plain numbers are let through first, so "-120.50" stays a number. The apostrophe goes in
  // before the quoting below, which keeps it inside the quotes.
  if (!isPlainNumber(cell) && QbFields::formulaLead(cell)) cell.prepend(QLatin1Char('\''));
  if (cell.contains(u'"') || cell.contains(u',') || cell.contains(u'\n') || cell.contains(u'\r')) {
    // Inner quotes are doubled before the outer pair is added, or the outer pair would be doubled
    // too: 5" pipe becomes "5"" pipe".
    cell.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return QLatin1Char('"') + cell + QLatin1Char('"');
  }
  return cell;
}

// A missing or misformed text gives an invalid QDate and no error; the period texts test for that.
QDate ymdDate(const QVariant& v) { return QDate::fromString(v.toString(), QStringLiteral("yyyyMMdd")); }

ReportValue reportValueOf(const QVariantMap& m) {
  ReportValue v;
  v.value = m.value(QStringLiteral("value")).toString();
  v.unitLabel = m.value(QStringLiteral("unitLabel")).toString();
  v.subtitle = m.value(QStringLiteral("subtitle")).toString();
  v.change = m.value(QStringLiteral("change")).toString();
  // A map without this key counts as positive; the other missing keys give empty texts.
  v.isPositive = m.value(QStringLiteral("isPositive"), true).toBool();
  return v;
}

}  // namespace

QString exportFileName(const QString& companyName, const QString& stemWithExtension) {
  static const QRegularExpression refused(QStringLiteral("[<>:\"/\\\\|?*\\x00-\\x1f\\x7f·]"));
  static const QRegularExpression blanks(QStringLiteral("\\s+"));
  static const QRegularExpression dots(QStringLiteral("\\.{2,}"));
  QString name = companyName;
  // The order matters: refused signs become blanks before the trim and the collapse, so a run of
  // them ends as one "_". "A/B: Co.." turns into "A_B_Co." and, with "sales.csv", gives
  // "A_B_Co._sales.csv".
  name.replace(refused, QStringLiteral(" "));
  name = name.trimmed();
  name.replace(blanks, QStringLiteral("_"));
  name.replace(dots, QStringLiteral("."));
  while (name.startsWith(u'.') || name.startsWith(u'_')) name.remove(0, 1);
  // The limit covers the company part alone, so the stem and its extension stay whole.
  if (name.size() > 70) name.truncate(70);
  // Both "///" and "..." arrive here empty, the first through the trim, the second through the
  // loop that strips leading dots.
  if (name.isEmpty()) name = QStringLiteral("Company");
  return name + QLatin1Char('_') + stemWithExtension;
}

QString csvFileName(const QString& companyName, const QString& fileStem) {
  return exportFileName(companyName, fileStem + QStringLiteral(".csv"));
}

// This does not pass through exportFileName, so the title alone decides which signs the name
// holds.
QString pdfFileName(ReportMetric metric) { return PdfExportService::metricTitle(metric).toLower() + QStringLiteral("_report.pdf"); }

QByteArray ExcelExportScreen::csvBytes(const QStringList& headers, const std::vector<QStringList>& rows,
                                       const QString& titleLine) {
  // The title is treated like any cell, so a comma in it does not split it into columns.
  QString text = cellText(titleLine) + QStringLiteral("\n\n");
  QStringList cells;
  for (const QString& h : headers) cells << cellText(h);
  text += cells.join(u',') + QLatin1Char('\n');
  for (const QStringList& row : rows) {
    cells.clear();
    // Rows keep their own length; a short one is not padded to the headers.
    for (const QString& c : row) cells << cellText(c);
    text += cells.join(u',') + QLatin1Char('\n');
  }
  return text.toUtf8();
}

QString ExcelExportScreen::dateRangeText(const QDate& start, const QDate& end, const QDate& today) {
  return PeriodLabel::formatDisplayDate(start) + QStringLiteral(" - ") + PeriodLabel::formatDisplayDate(end > today ? today : end);
}

QString writeExportFile(const QString& folder, const QString& name, const QByteArray& bytes) {
  const QString base = folder.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::TempLocation) : folder;
  // mkpath also succeeds when the folder is already there, so repeated exports pass.
  if (base.isEmpty() || !QDir().mkpath(base)) throw VelmoraError(QStringLiteral("The temporary folder could not be found."));
  // The name is made by exportFileName; a name that still reaches outside the folder is refused.
  if (name.isEmpty() || name.contains(u'/') || name.contains(u'\\') || name == QLatin1String("..") || name.startsWith(u'.'))
    throw VelmoraError(QStringLiteral("The file name is not allowed."));
  const QString path = QDir(base).filePath(name);
  // QSaveFile writes to a temporary file and puts it in place on commit, so a failed write leaves
  // an earlier file of this name as it was.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
    throw VelmoraError(QStringLiteral("The file could not be written."));
  return path;
}

// The parameters are taken by value because a coroutine can outlive its caller's variables. The
// whole file is read before the first wait, and the share sheet gets the bytes, not the path.
QCoro::Task<std::optional<QString>> ExportScreenServices::shareFile(QString path, QString name, QString mime) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) throw VelmoraError(QStringLiteral("The file could not be read."));
  const QByteArray bytes = file.readAll();
  auto job = ShareSheet::instance().shareFile(bytes, std::move(mime), std::move(name));
  co_return co_await std::move(job);
}

QCoro::Task<bool> ExportScreenServices::save(QByteArray bytes, QString name, std::function<bool()> shown) {
  ExportSaver::Context context;
  context.mounted = std::move(shown);
  context.show = [](const ExportSaver::Notice& n) {
    // The null stands where a page could be passed, so this lambda captures nothing and cannot
    // hold a page that is gone.
    MessageHelper::show(nullptr, n.fill ? MessageHelper::Kind::Success : MessageHelper::Kind::Error, n.text,
                        std::chrono::milliseconds(n.ms));
  };
  auto job = ExportSaver::saveWithToast(std::move(context), std::move(bytes), std::move(name));
  co_return co_await std::move(job);
}

QCoro::Task<QByteArray> ExportScreenServices::makePdf(QList<QByteArray> images, QString companyName, QDate from, QDate to,
                                                      ReportMetric metric, QVariantMap value) {
  Company company;
  // Only the name is filled in; the rest of the company keeps its defaults.
  company.companyName = companyName;
  const DateRangeFilter period = DateRangeFilter::custom(from.startOfDay(), to.startOfDay());
  const ReportValue v = reportValueOf(value);
  auto job = PdfExportService::generateReportPdf(std::move(images), company, period, metric, v);
  co_return co_await std::move(job);
}

// ---- the CSV page ----------------------------------------------------------------------------------------

ExcelExportScreenState::ExcelExportScreenState(QObject* parent)
    : ScreenState(parent),
      rows_(new KeyedListModel<ExportCellRow>({{"cells", &ExportCellRow::cells}}, [](const ExportCellRow& r) { return r.key; },
                                              this)) {}

// Each field is assigned anew and a missing key gives an empty value, so a second open keeps
// nothing of the first.
void ExcelExportScreenState::open(const QVariantMap& a) {
  companyName_ = a.value(QStringLiteral("companyName")).toString();
  fileName_ = a.value(QStringLiteral("fileName")).toString();
  bytes_ = a.value(QStringLiteral("bytes")).toByteArray();
  tableTitle_ = a.value(QStringLiteral("tableTitle")).toString();
  headers_ = a.value(QStringLiteral("headers")).toStringList();
  const QDate from = ymdDate(a.value(QStringLiteral("fromYmd"))), to = ymdDate(a.value(QStringLiteral("toYmd")));
  periodText_ = from.isValid() && to.isValid() ? ExcelExportScreen::dateRangeText(from, to, Clock::instance().indiaToday()) : QString();
  std::vector<ExportCellRow> rows;
  const QVariantList given = a.value(QStringLiteral("rows")).toList();
  // The rows carry no id, so the index is the key; two rows with equal cells still get different
  // keys, "0" and "1".
  for (int i = 0; i < given.size(); ++i) rows.push_back({QString::number(i), given[i].toStringList()});
  rows_->setRows(std::move(rows));
  Q_EMIT changed();
}

void ExcelExportScreenState::saveFile() { launchAndLog(save(), QStringLiteral("ExcelExport · ")); }
void ExcelExportScreenState::shareFile() { launchAndLog(share(), QStringLiteral("ExcelExport · ")); }

QCoro::Task<void> ExcelExportScreenState::save() {
  QPointer<ScreenState> self(this);
  const ExportScreenServicesPtr services = services_;  // kept for the await: new services may replace it
  // The bytes and the name are copied into the call, so a later open() does not change a save
  // under way. The lambda holds a QPointer, which turns null when the page is deleted.
  auto job = services->save(bytes_, fileName_, [self] { return ScreenState::stillShown(self); });
  co_await std::move(job);
}

QCoro::Task<void> ExcelExportScreenState::share() {
  QPointer<ScreenState> self(this);
  const ExportScreenServicesPtr services = services_;
  std::exception_ptr failure;
  std::optional<QString> refused;
  try {
    // Writing inside the try lets a refused name or a failed write reach the user as a message,
    // just as a failed share does.
    const QString path = writeExportFile(services->tempFolder(), fileName_, bytes_);
    auto job = services->shareFile(path, fileName_, kCsvType);
    refused = co_await std::move(job);
  } catch (...) {
    // The exception is kept for later so that one check of the page covers both kinds of message
    // below.
    failure = std::current_exception();
  }
  if (!ScreenState::stillShown(self)) co_return;
  // A thrown error is put into friendly words first, while a returned sentence is shown as it is;
  // with neither, nothing is shown.
  if (failure) MessageHelper::showError(this, UserMessages::friendly(failure, QStringLiteral("share this")));
  else if (refused) MessageHelper::showError(this, *refused);
}

// ---- the PDF page ----------------------------------------------------------------------------------------

PdfExportScreenState::PdfExportScreenState(QObject* parent) : ScreenState(parent) {}

void PdfExportScreenState::open(const QVariantMap& a) {
  companyName_ = a.value(QStringLiteral("companyName")).toString();
  const QString id = a.value(QStringLiteral("metric")).toString();
  // The loop relies on the metrics being numbered from 0 without gaps and on stock being the last.
  // An unknown id leaves metric_ unchanged, which is sales on a new page.
  for (int i = 0; i <= int(ReportMetric::stock); ++i)
    if (reportMetricId(ReportMetric(i)) == id) metric_ = ReportMetric(i);
  value_ = a.value(QStringLiteral("value")).toMap();
  from_ = ymdDate(a.value(QStringLiteral("fromYmd")));
  to_ = ymdDate(a.value(QStringLiteral("toYmd")));
  // The loop below appends, so without this a second open would add to the earlier images.
  images_.clear();
  for (const QVariant& v : a.value(QStringLiteral("images")).toList()) images_ << v.toByteArray();
  // Signalled before the build starts, so the title, period and images can show while the document
  // is being made.
  Q_EMIT changed();
  launchAndLog(build(), QStringLiteral("PdfExport · "));
}

QCoro::Task<QByteArray> PdfExportScreenState::make() const {
  const ExportScreenServicesPtr services = services_;
  // The members are read before the first wait and passed by value, so the document can be
  // finished even if the page goes away.
  auto job = services->makePdf(images_, companyName_, from_, to_, metric_, value_);
  co_return co_await std::move(job);
}

QCoro::Task<void> PdfExportScreenState::build() {
  QPointer<ScreenState> self(this);
  QByteArray bytes;
  bool failed = false;
  try {
    auto job = make();
    bytes = co_await std::move(job);
  } catch (const std::exception& e) {
    vlog::print(QStringLiteral("PdfExport · build failed · ") + ::errorText(e));
    // The bytes stay empty here, so ready() is false and buildFailed() true. An empty document
    // without an exception leaves both false.
    failed = true;
  }
  if (!ScreenState::stillShown(self)) co_return;
  pdf_ = bytes;
  buildFailed_ = failed;
  Q_EMIT changed();
}

void PdfExportScreenState::downloadPdf() { launchAndLog(download(), QStringLiteral("PdfExport · ")); }
void PdfExportScreenState::sharePdf() { launchAndLog(sharePdfNow(), QStringLiteral("PdfExport · ")); }

QCoro::Task<void> PdfExportScreenState::download() {
  QPointer<ScreenState> self(this);
  auto job = make();
  const QByteArray bytes = co_await std::move(job);
  // This has to come before services_ is read, since the page may have been deleted during the
  // wait.
  if (!ScreenState::stillShown(self)) co_return;
  const ExportScreenServicesPtr services = services_;
  auto saving = services->save(bytes, fileName(), [self] { return ScreenState::stillShown(self); });
  co_await std::move(saving);
}

QCoro::Task<void> PdfExportScreenState::sharePdfNow() {
  // One document per tap: a second tap while one is being made adds nothing.
  if (sharing_) co_return;
  // Set before the first wait, so a second tap handled meanwhile already finds it true.
  sharing_ = true;
  QPointer<PdfExportScreenState> self(this);
  const ExportScreenServicesPtr services = services_;
  // The folder and name are taken now because the steps after the wait use only locals; the share
  // goes on even when the page has closed.
  const QString folder = services->tempFolder(), name = fileName();
  try {
    auto job = make();
    const QByteArray bytes = co_await std::move(job);
    const QString path = writeExportFile(folder, name, bytes);
    auto sharing = services->shareFile(path, name, kPdfType);
    co_await std::move(sharing);
  } catch (const std::exception& e) {
    vlog::print(QStringLiteral("PdfExport · share failed · ") + ::errorText(e));
  }
  // Reached after success and after a logged failure alike, so a failed share does not block the
  // next tap. A null self means the page and its flag are gone.
  if (self) self->sharing_ = false;
}

QString PdfExportScreenState::title() const { return PdfExportService::metricTitle(metric_) + QStringLiteral(" Report"); }

QString PdfExportScreenState::periodText() const {
  if (!from_.isValid() || !to_.isValid()) return QString();
  return DateRangeFilter::custom(from_.startOfDay(), to_.startOfDay()).displayText();
}

QString PdfExportScreenState::valueText() const {
  const QString unit = value_.value(QStringLiteral("unitLabel")).toString();
  // "1200" with the unit "kg" gives "1200 kg"; without a unit no blank trails.
  return value_.value(QStringLiteral("value")).toString() + (unit.isEmpty() ? QString() : QStringLiteral(" ") + unit);
}

QStringList PdfExportScreenState::imageUrls() const {
  QStringList out;
  // Data URLs let QML show the images without files. Every read encodes all of them again, and
  // base64 makes each about a third larger.
  for (const QByteArray& png : images_) out << QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64());
  return out;
}
