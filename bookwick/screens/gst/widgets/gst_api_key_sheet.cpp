#include "gst_api_key_sheet.h"

#include "gst_secret.h"
#include "gst_sheet_answer.h"
#include "kits/base/dialog_host.h"
#include "services/gst_engine/gst_engine_sentences.h"
#include "services/gst_engine/gst_scraper_service.h"

#include <QUrl>

using gst_engine::GstApiKeyStatus;
using gst_engine::GstScraperService;

GstApiKeyStatusLine gstApiKeyStatusLine(bool loading, const std::optional<GstApiKeyStatus>& status) {
  using Kind = GstApiKeySheetState::StatusKind;
  if (loading) return {Kind::Loading, {}};
  if (!status || !status->configured) return {Kind::NoKey, QStringLiteral("No key is stored on this computer yet.")};
  if (status->source == QLatin1String("env")) {
    return {Kind::KeySet, QStringLiteral("A key is set for this session by an environment variable.")};
  }
  return {Kind::KeySet,
          QStringLiteral("A key ending ") + status->hint + QStringLiteral(" is stored on this computer, encrypted.")};
}

GstApiKeySheetState::GstApiKeySheetState(QObject* parent) : ScreenState(parent) {}

GstApiKeySheetState::~GstApiKeySheetState() { clearSecrets(); }

GstScraperService& GstApiKeySheetState::client() const {
  return client_ ? *client_ : GstScraperService::instance();
}

void GstApiKeySheetState::setApiKey(const QString& key) {
  if (key_ == key) return;
  key_ = key;
  emit changed();
}

void GstApiKeySheetState::setApiSecret(const QString& secret) {
  if (secret_ == secret) return;
  secret_ = secret;
  emit changed();
}

// The ring until the first status came, as the sheet opens reading.
GstApiKeyStatusLine GstApiKeySheetState::line() const {
  return gstApiKeyStatusLine(status() == Status::Idle || status() == Status::Loading, status_);
}
GstApiKeySheetState::StatusKind GstApiKeySheetState::statusKind() const { return line().kind; }
QString GstApiKeySheetState::statusText() const { return line().text; }

void GstApiKeySheetState::start() {
  setShown(true);
  launchAndLog(loadStatus(), QStringLiteral("[GST KEY] "));
}

void GstApiKeySheetState::dismissed() {
  setShown(false);
  clearSecrets();
}

void GstApiKeySheetState::clearSecrets() {
  wipeSecret(key_);
  wipeSecret(secret_);
  showing_ = false;
  emit changed();
}

void GstApiKeySheetState::toggleShowing() {
  showing_ = !showing_;
  emit changed();
}

void GstApiKeySheetState::save() {
  if (saving_) return;
  launchAndLog(saveFlow(), QStringLiteral("[GST KEY] "));
}

void GstApiKeySheetState::cancelSheet() {
  if (saving_) return;
  emit finished(false);
}

QCoro::Task<void> GstApiKeySheetState::loadStatus() { co_await reload(); }

QCoro::Task<Json> GstApiKeySheetState::fetch() {
  QPointer<GstApiKeySheetState> self(this);
  std::optional<GstApiKeyStatus> status;
  try {
    auto job = client().apiKeyStatus();
    status = co_await std::move(job);
  } catch (...) {
  }
  if (self) self->read_ = std::move(status);
  co_return Json();
}

bool GstApiKeySheetState::acceptReply(const Json&) {
  status_ = std::exchange(read_, std::nullopt);
  return true;
}

QCoro::Task<void> GstApiKeySheetState::saveFlow() {
  if (saving_) co_return;
  const QString key = key_.trimmed();
  const QString secret = secret_.trimmed();
  if (key.isEmpty() || secret.isEmpty()) {
    error_ = QStringLiteral("Enter both the key and the secret.");
    emit changed();
    co_return;
  }
  QPointer<ScreenState> self(this);
  auto* me = this;
  saving_ = true;
  error_.clear();
  emit changed();
  std::exception_ptr failure;
  try {
    auto job = client().saveApiKey(key, secret);
    co_await std::move(job);
  } catch (...) {
    failure = std::current_exception();
  }
  if (!ScreenState::stillShown(self)) co_return;
  if (failure) {
    me->saving_ = false;
    me->error_ = gst_engine::gstUserMessage(failure, QStringLiteral("save the key"));
    emit me->changed();
    co_return;
  }
  me->clearSecrets();
  emit me->finished(true);
}

QCoro::Task<std::optional<bool>> showGstApiKeySheet(DialogHost* host, GstScraperService* client) {
  if (!host) co_return std::nullopt;
  ModalRequest request;
  request.view = QUrl(QStringLiteral("qrc:/Velmora/Gst/widgets/GstApiKeySheet.qml"));
  request.prepare = [client](QObject* sheet) {
    if (auto* state = qobject_cast<GstApiKeySheetState*>(sheet->property("sheetState").value<QObject*>())) {
      state->setClient(client);
    }
  };
  auto job = host->open(std::move(request));
  const std::optional<QVariant> answer = co_await std::move(job);
  co_return gstSheetAnswer(answer);
}
