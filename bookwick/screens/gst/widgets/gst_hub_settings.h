#pragma once
// The GST hub's settings dialog: the captcha-solver key (kept in the secure store by AppConfig) and the
// way to the one-time-code provider's set-up. The key lives in the dialog's field only while it is open.
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>
#include <optional>

class DialogHost;
namespace gst_engine {
class GstScraperService;
}

class GstHubSettingsState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the GST hub")
  Q_PROPERTY(QString key READ key WRITE setKey NOTIFY changed)
 public:
  GstHubSettingsState(DialogHost* host, gst_engine::GstScraperService* client, QString key, QObject* parent = nullptr);
  ~GstHubSettingsState() override;

  QString key() const { return key_; }
  void setKey(const QString& key);
  // "Set up": the one-time-code provider's key sheet over the dialog, which stays open behind it.
  Q_INVOKABLE void openKeySheet();

 Q_SIGNALS:
  void changed();

 private:
  QPointer<DialogHost> host_;
  gst_engine::GstScraperService* client_;
  QString key_;
};

// Opens the dialog; true for Save, false for Cancel, none when dismissed. `key` holds the field's text.
QCoro::Task<std::optional<bool>> showGstHubSettings(DialogHost* host, gst_engine::GstScraperService* client,
                                                    QString* key);
