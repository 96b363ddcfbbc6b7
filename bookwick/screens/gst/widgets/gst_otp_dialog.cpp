/*
 * Has a sign-in code sent, keeps the digits the user types and verifies them with the engine.
 * showGstOtpDialog() opens the view and starts its state object with begin(); a successful send()
 * starts the countdown, and a successful verify() closes the dialog and answers true. open_,
 * sending_ and verifying_ decide which of these steps may run. After an await the coroutines go
 * through a QPointer, since the dialog may have closed or been destroyed meanwhile.
 */
#include "gst_otp_dialog.h"

#include "core/async.h"
#include "core/clock.h"
#include "kits/base/dialog_host.h"
#include "services/gst_engine/gst_engine_sentences.h"

using namespace gst_engine;
using namespace std::chrono_literals;

namespace {
constexpr int kWaitSeconds = 45;
constexpr int kMaxDigits = 8;
}  // namespace

QString gstMaskedGstin(const QString& gstin) {
  // Below six characters the two ends would overlap. "12ABCDEFGH3456" becomes "12…3456".
  if (gstin.size() < 6) return gstin;
  return gstin.left(2) + QChar(0x2026) + gstin.right(4);
}

QString gstOtpDigits(const QString& typed) {
  QString digits;
  for (const QChar c : typed) {
    // Only ASCII digits pass; QChar::isDigit() would also let in those of other scripts. "12
    // 34-56" gives "123456".
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) digits += c;
    if (digits.size() == kMaxDigits) break;
  }
  return digits;
}

GstOtpDialogState::GstOtpDialogState(QObject* parent) : QObject(parent) {}

GstOtpDialogState::~GstOtpDialogState() { ++countdownRun_; }

void GstOtpDialogState::begin(QString companyId, QString reason) {
  companyId_ = std::move(companyId);
  reason_ = std::move(reason);
  Q_EMIT changed();
  launchAndLog(send(), QStringLiteral("[GST] "));
}

void GstOtpDialogState::setCode(const QString& typed) {
  const QString kept = gstOtpDigits(typed);
  // With "1234" kept and "1234a" typed, code_ does not change, yet the field still shows the
  // letter until it is told to read code() again.
  if (kept != typed && kept == code_) Q_EMIT changed();  // the field goes back to what was kept
  if (kept == code_) return;
  code_ = kept;
  Q_EMIT changed();
}

QString GstOtpDialogState::reasonText() const { return gstEngineSentence(reason_); }

QString GstOtpDialogState::sentTo() const {
  if (gstin_.isEmpty()) return QStringLiteral("The portal has sent a code to the registered mobile.");
  return QStringLiteral("Sent to the mobile registered with GSTIN ") + gstMaskedGstin(gstin_) + QLatin1Char('.');
}

QString GstOtpDialogState::sendAgainLabel() const {
  if (secondsLeft_ > 0) return QStringLiteral("Send again in %1s").arg(secondsLeft_);
  return QStringLiteral("Send again");
}

void GstOtpDialogState::sendAgain() {
  if (!canSendAgain()) return;
  launchAndLog(send(), QStringLiteral("[GST] "));
}

void GstOtpDialogState::signIn() {
  if (!canSignIn()) return;
  launchAndLog(verify(), QStringLiteral("[GST] "));
}

void GstOtpDialogState::cancel() {
  if (!canCancel()) return;
  close();
  Q_EMIT answered(false);
}

void GstOtpDialogState::close() {
  open_ = false;
  // A tick already waiting carries the old run number and so does nothing when it fires.
  ++countdownRun_;
  code_.clear();
  Q_EMIT changed();
}

QCoro::Task<void> GstOtpDialogState::send() {
  // sending_ is not tested here: it is true from construction, so a test would refuse the first
  // send. sendAgain() tests it through canSendAgain().
  if (!open_ || verifying_) co_return;
  QPointer<GstOtpDialogState> self(this);
  sending_ = true;
  error_.clear();
  Q_EMIT changed();
  try {
    auto job = calls_->requestOtp(companyId_);
    QString gstin = co_await std::move(job);
    if (!self || !self->open_) co_return;
    self->gstin_ = std::move(gstin);
    self->sending_ = false;
    self->startCountdown();
    Q_EMIT self->changed();
    Q_EMIT self->focusCode();
  } catch (...) {
    if (!self || !self->open_) co_return;
    self->sending_ = false;
    // A failed send starts no countdown, so the user need not wait 45 seconds to try again.
    self->error_ = gstUserMessage(std::current_exception(), QStringLiteral("sign in"));
    Q_EMIT self->changed();
  }
}

void GstOtpDialogState::startCountdown() {
  // Each countdown has its own number, so a tick left from an earlier one cannot also count this
  // one down.
  const quint64 run = ++countdownRun_;
  secondsLeft_ = kWaitSeconds;
  Q_EMIT changed();
  countdownAfter(run);
}

void GstOtpDialogState::countdownAfter(quint64 run) {
  // Each second waits as the dialog's own (afterSleep): a dialog that goes leaves nothing of its countdown waiting.
  afterSleep(1s, this, [this, run] {
    if (!open_ || countdownRun_ != run) return;
    secondsLeft_ = std::max(0, secondsLeft_ - 1);
    QPointer<GstOtpDialogState> self(this);
    Q_EMIT changed();
    // A receiver of changed() may destroy the dialog, so the pointer is tested before any member
    // is read.
    if (self && secondsLeft_ > 0) countdownAfter(run);
  });
}

QCoro::Task<void> GstOtpDialogState::verify() {
  if (!open_ || sending_ || verifying_) co_return;
  const QString code = gstOtpDigits(code_);
  if (code.isEmpty()) {
    error_ = QStringLiteral("Enter the code.");
    Q_EMIT changed();
    co_return;
  }
  QPointer<GstOtpDialogState> self(this);
  verifying_ = true;
  error_.clear();
  Q_EMIT changed();
  try {
    auto job = calls_->verifyOtp(companyId_, code);
    co_await std::move(job);
    if (!self || !self->open_) co_return;
    // Closing comes before the answer, so receivers of answered() find the dialog closed and the
    // code cleared.
    self->close();
    Q_EMIT self->answered(true);
  } catch (...) {
    if (!self || !self->open_) co_return;
    self->verifying_ = false;
    self->error_ = gstUserMessage(std::current_exception(), QStringLiteral("sign in"));
    Q_EMIT self->changed();
  }
}

QCoro::Task<std::optional<bool>> showGstOtpDialog(DialogHost& host, QString companyId, QString reason,
                                                  GstDialogCallsPtr calls) {
  ModalRequest request;
  request.view = QUrl(QStringLiteral("qrc:/Velmora/Gst/widgets/GstOtpDialog.qml"));
  request.prepare = [companyId, reason, calls](QObject* dialog) {
    auto* state = qvariant_cast<GstOtpDialogState*>(dialog->property("dialogState"));
    if (!state) return;
    // The calls must be in place first: begin() launches a send that uses them.
    state->setCalls(calls);
    state->begin(companyId, reason);
  };
  auto opening = host.open(std::move(request));
  const std::optional<QVariant> answer = co_await std::move(opening);
  if (!answer || !answer->isValid()) co_return std::nullopt;
  co_return answer->toBool();
}
