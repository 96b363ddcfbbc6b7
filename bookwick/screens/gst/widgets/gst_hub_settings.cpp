#include "gst_hub_settings.h"

#include "core/async.h"
#include "gst_api_key_sheet.h"
#include "gst_sheet_answer.h"
#include "kits/base/dialog_host.h"

GstHubSettingsState::GstHubSettingsState(DialogHost* host, gst_engine::GstScraperService* client, QString key,
                                         QObject* parent)
    : QObject(parent), host_(host), client_(client), key_(std::move(key)) {}

GstHubSettingsState::~GstHubSettingsState() = default;

void GstHubSettingsState::setKey(const QString& key) {
  if (key == key_) return;
  key_ = key;
  emit changed();
}

void GstHubSettingsState::openKeySheet() {
  if (!host_) return;
  launchAndLog(
      [](QPointer<DialogHost> host, gst_engine::GstScraperService* client) -> QCoro::Task<void> {
        auto sheet = showGstApiKeySheet(host.data(), client);
        co_await std::move(sheet);
      }(host_, client_),
      QStringLiteral("[GST HUB] "));
}

QCoro::Task<std::optional<bool>> showGstHubSettings(DialogHost* host, gst_engine::GstScraperService* client,
                                                    QString* key) {
  if (!host) co_return std::nullopt;
  // The dialog's state outlives the dialog by this await only.
  auto state = std::make_unique<GstHubSettingsState>(host, client, *key);
  ModalRequest request;
  request.view = QUrl(QStringLiteral("qrc:/Velmora/Gst/widgets/GstHubSettingsDialog.qml"));
  request.properties.insert(QStringLiteral("settingsState"), QVariant::fromValue<QObject*>(state.get()));
  auto opening = host->open(std::move(request));
  const std::optional<QVariant> answer = co_await std::move(opening);
  *key = state->key();
  state->setKey(QString());
  co_return gstSheetAnswer(answer);
}
