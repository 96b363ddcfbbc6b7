/*
 * Opens the information and export sheets and runs the sharing of the CSV. Both show functions
 * fill a request and return the task of openSheet, which ends when the host's own task does. The
 * export sheet's state belongs to its dialog, so sharing has to cope with that object vanishing
 * midway.
 */
#include "kits/qb/qb_sheets.h"

#include "core/async.h"
#include "kits/qb/qb_widgets.h"
#include "platform/share_sheet.h"
#include "kits/base/dialog_host.h"

#include <QPointer>

using namespace Qt::StringLiterals;

namespace {

QCoro::Task<void> openSheet(QPointer<DialogHost> host, ModalRequest request) {
  if (!host) co_return;
  auto open = host->open(std::move(request));
  co_await std::move(open);
}

}  // namespace

QCoro::Task<void> showQbInformation(DialogHost* host, const QString& basisLine, const Json& answer,
                                    const Json& fieldInfo, const QString& secondLine, const QString& title) {
  // Everything the sheet shows is taken now: the caller's values need not outlive the sheet.
  ModalRequest request;
  request.view = QUrl(u"qrc:/Velmora/QbKit/QbInformationSheet.qml"_s);
  request.properties = {
      {u"title"_s, title},
      {u"paragraphs"_s, QbFields::informationParagraphs(basisLine, secondLine, answer, fieldInfo)}};
  return openSheet(host, std::move(request));
}

QCoro::Task<void> showQbExport(DialogHost* host, const QString& csv, const QString& title) {
  ModalRequest request;
  request.view = QUrl(u"qrc:/Velmora/QbKit/QbExportSheet.qml"_s);
  // The texts are captured by value, so preparing the sheet does not depend on the caller's
  // strings still existing.
  request.prepare = [csv, title](QObject* dialog) {
    // The state lives with the sheet: it goes when the sheet closes.
    auto* state = new QbExportSheetState(csv, title, dialog);
    dialog->setProperty("sheetState", QVariant::fromValue(state));
  };
  return openSheet(host, std::move(request));
}

QbExportSheetState::QbExportSheetState(QString csv, QString title, QObject* parent)
    : QObject(parent), csv_(std::move(csv)), title_(std::move(title)) {}

void QbExportSheetState::shareCsv() { launchAndLog(share(), u"[QB] "_s); }

QCoro::Task<void> QbExportSheetState::share() {
  // Closing the sheet during the await deletes this object; self then turns null and no member may
  // be touched.
  QPointer<QbExportSheetState> self(this);
  auto job = ShareSheet::instance().shareFile(csv_.toUtf8(), kMimeType, title_);
  const std::optional<QString> refusal = co_await std::move(job);
  if (!self) co_return;
  // Without a refusal the notice becomes empty, which clears one left by an earlier try. An
  // unchanged notice emits no signal.
  const QString notice = refusal.value_or(QString());
  if (notice == self->notice_) co_return;
  self->notice_ = notice;
  Q_EMIT self->noticeChanged();
}
