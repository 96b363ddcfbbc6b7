#include "gst_captcha_dialog.h"

#include "core/async.h"
#include "kits/base/dialog_host.h"
#include "services/gst_engine/gst_engine_errors.h"
#include "services/gst_engine/gst_engine_sentences.h"

#include <QImage>

using namespace gst_engine;

GstCaptchaDialogState::GstCaptchaDialogState(QObject* parent) : QObject(parent) {}

void GstCaptchaDialogState::begin(QString companyId, std::optional<QByteArray> picture, QString reason) {
  companyId_ = std::move(companyId);
  picture_ = std::move(picture);
  reason_ = std::move(reason);
  Q_EMIT changed();
  Q_EMIT focusCode();
}

QUrl GstCaptchaDialogState::picture() const {
  if (!hasPicture()) return {};
  return QUrl(QStringLiteral("data:image/png;base64,") + QString::fromLatin1(picture_->toBase64()));
}

void GstCaptchaDialogState::setCode(const QString& code) {
  const QString kept = code.left(maxCodeLength());
  if (kept == code_) {
    if (kept != code) Q_EMIT changed();  // the field shows what was kept
    return;
  }
  code_ = kept;
  Q_EMIT changed();
}

QString GstCaptchaDialogState::message() const {
  if (!error_.isEmpty()) return error_;
  return gstEngineSentence(reason_);
}

void GstCaptchaDialogState::setBusy(bool on) {
  busy_ = on;
  Q_EMIT changed();
}

void GstCaptchaDialogState::showAnother() {
  if (busy_ || !open_) return;
  launchAndLog(newImage(), QStringLiteral("[GST] "));
}

void GstCaptchaDialogState::submit() {
  if (busy_ || !open_) return;
  launchAndLog(submitFlow(), QStringLiteral("[GST] "));
}

void GstCaptchaDialogState::cancel() {
  if (busy_ || !open_) return;
  open_ = false;
  Q_EMIT answered(false);
}

void GstCaptchaDialogState::close() {
  open_ = false;
  code_.clear();
}

QCoro::Task<void> GstCaptchaDialogState::newImage() {
  if (busy_ || !open_) co_return;
  QPointer<GstCaptchaDialogState> self(this);
  setBusy(true);
  try {
    auto job = calls_->refreshCaptcha(companyId_);
    const GstCaptcha reply = co_await std::move(job);
    if (!self || !self->open_) co_return;
    std::optional<QByteArray> bytes = reply.bytes();
    // A picture that does not decode is a failed refresh: the old one stays.
    if (bytes && !bytes->isEmpty() && QImage::fromData(*bytes).isNull())
      throw GstEngineException(QStringLiteral("The picture code could not be read."));
    self->picture_ = std::move(bytes);
    self->code_.clear();
    Q_EMIT self->focusCode();
  } catch (...) {
    if (!self || !self->open_) co_return;
    self->error_ = gstUserMessage(std::current_exception(), QStringLiteral("load a new code"));
  }
  self->setBusy(false);
}

QCoro::Task<void> GstCaptchaDialogState::submitFlow() {
  if (busy_ || !open_) co_return;
  const QString code = code_.trimmed();
  if (code.isEmpty()) co_return;
  QPointer<GstCaptchaDialogState> self(this);
  error_.clear();
  setBusy(true);
  bool refused = false;
  try {
    auto job = calls_->submitCaptcha(companyId_, code);
    const bool signedIn = co_await std::move(job);
    if (!self || !self->open_) co_return;
    if (signedIn) {
      self->open_ = false;
      Q_EMIT self->answered(true);
      co_return;
    }
    self->error_ = QStringLiteral("That code was not accepted. Here is a new one.");
    refused = true;
  } catch (...) {
    if (!self || !self->open_) co_return;
    self->error_ = gstUserMessage(std::current_exception(), QStringLiteral("check the code"));
  }
  self->setBusy(false);
  if (refused) co_await self->newImage();
}

QCoro::Task<std::optional<bool>> showGstCaptchaDialog(DialogHost& host, QString companyId,
                                                      std::optional<QByteArray> picture, QString reason,
                                                      GstDialogCallsPtr calls) {
  ModalRequest request;
  request.view = QUrl(QStringLiteral("qrc:/Velmora/Gst/widgets/GstCaptchaDialog.qml"));
  request.prepare = [companyId, picture, reason, calls](QObject* dialog) {
    auto* state = qvariant_cast<GstCaptchaDialogState*>(dialog->property("dialogState"));
    if (!state) return;
    state->setCalls(calls);
    state->begin(companyId, picture, reason);
  };
  auto opening = host.open(std::move(request));
  const std::optional<QVariant> answer = co_await std::move(opening);
  if (!answer || !answer->isValid()) co_return std::nullopt;
  co_return answer->toBool();
}
