#include "gst_delete_company_dialog.h"

#include "gst_sheet_answer.h"
#include "kits/base/dialog_host.h"

#include <QUrl>

bool GstDeleteCompanyDialogState::confirms(const QString& typed, const QString& companyId) {
  return !companyId.trimmed().isEmpty() && typed.trimmed().toUpper() == companyId.trimmed().toUpper();
}

QStringList GstDeleteCompanyDialogState::pointsFor(const gst_engine::GstCompany& company) {
  QStringList points;
  if (company.configured) points << QStringLiteral("•  its saved GST portal sign-in");
  points << QStringLiteral("•  every return downloaded for it, and the registers built from them");
  return points;
}

void GstDeleteCompanyDialogState::setCompany(gst_engine::GstCompany company) {
  company_ = std::move(company);
  typed_.clear();
  emit changed();
}

void GstDeleteCompanyDialogState::setTyped(const QString& t) {
  if (typed_ == t) return;
  typed_ = t;
  emit changed();
}

void GstDeleteCompanyDialogState::confirm() {
  if (ok()) emit finished(true);
}

QCoro::Task<std::optional<bool>> showGstDeleteCompanyDialog(DialogHost* host, gst_engine::GstCompany company) {
  if (!host) co_return std::nullopt;
  ModalRequest request;
  request.view = QUrl(QStringLiteral("qrc:/Velmora/Gst/widgets/GstDeleteCompanyDialog.qml"));
  request.prepare = [company = std::move(company)](QObject* dialog) {
    if (auto* state =
            qobject_cast<GstDeleteCompanyDialogState*>(dialog->property("dialogState").value<QObject*>())) {
      state->setCompany(company);
    }
  };
  auto job = host->open(std::move(request));
  const std::optional<QVariant> answer = co_await std::move(job);
  co_return gstSheetAnswer(answer);
}
