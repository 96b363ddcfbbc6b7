#pragma once
// The GST API key sheet: the one key and secret of the firm's portal-provider access, entered once per
// computer and sent to the local GST engine, which keeps them encrypted. It shows whether a key is held
// and never shows a stored key back. The key and the secret live only in its two fields and are emptied
// when it closes.
#include "kits/base/screen_state.h"
#include "services/gst_engine/gst_scraper_records.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <optional>

class DialogHost;
namespace gst_engine {
class GstScraperService;
}

struct GstApiKeyStatusLine;

class GstApiKeySheetState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString apiKey READ apiKey WRITE setApiKey NOTIFY changed)
  Q_PROPERTY(QString apiSecret READ apiSecret WRITE setApiSecret NOTIFY changed)
  Q_PROPERTY(bool saving READ saving NOTIFY changed)
  Q_PROPERTY(bool showing READ showing NOTIFY changed)
  Q_PROPERTY(QString error READ error NOTIFY changed)
  Q_PROPERTY(StatusKind statusKind READ statusKind NOTIFY changed)
  Q_PROPERTY(QString statusText READ statusText NOTIFY changed)
 public:
  // The status line's look: a ring while the engine answers, the plain sentence, or the green box.
  enum class StatusKind { Loading, NoKey, KeySet };
  Q_ENUM(StatusKind)

  explicit GstApiKeySheetState(QObject* parent = nullptr);
  ~GstApiKeySheetState() override;

  // The engine client; the program's own unless a caller gives one.
  void setClient(gst_engine::GstScraperService* client) { client_ = client; }

  QString apiKey() const { return key_; }
  void setApiKey(const QString& key);
  QString apiSecret() const { return secret_; }
  void setApiSecret(const QString& secret);
  bool saving() const { return saving_; }
  bool showing() const { return showing_; }
  QString error() const { return error_; }
  StatusKind statusKind() const;
  QString statusText() const;

  // The view calls start() as it opens, and dismissed() once it has closed, however it closed.
  Q_INVOKABLE void start();
  Q_INVOKABLE void dismissed();
  // The eye button: both fields show, or hide, their characters.
  Q_INVOKABLE void toggleShowing();
  Q_INVOKABLE void save();
  Q_INVOKABLE void cancelSheet();

  // Public so a test awaits them.
  QCoro::Task<void> loadStatus();
  QCoro::Task<void> saveFlow();

 Q_SIGNALS:
  void changed();
  // The sheet closes with this answer (true after a save, false for Cancel).
  void finished(bool answer);

 protected:
  // The stored key's status; a failed read is not shown (the sheet reads as if no key were stored).
  QCoro::Task<Json> fetch() override;
  bool acceptReply(const Json& reply) override;
  void statusSettled() override { emit changed(); }

 private:
  GstApiKeyStatusLine line() const;
  gst_engine::GstScraperService& client() const;
  void clearSecrets();

  gst_engine::GstScraperService* client_ = nullptr;
  QString key_;
  QString secret_;
  bool saving_ = false;
  bool showing_ = false;
  QString error_;
  std::optional<gst_engine::GstApiKeyStatus> status_, read_;
};

// The status line, with its sentence.
struct GstApiKeyStatusLine {
  GstApiKeySheetState::StatusKind kind;
  QString text;
  bool operator==(const GstApiKeyStatusLine&) const = default;
};
GstApiKeyStatusLine gstApiKeyStatusLine(bool loading, const std::optional<gst_engine::GstApiKeyStatus>& status);

// Opens the sheet over the caller's page; true after a save, false after Cancel, nothing when dismissed.
QCoro::Task<std::optional<bool>> showGstApiKeySheet(DialogHost* host, gst_engine::GstScraperService* client = nullptr);
