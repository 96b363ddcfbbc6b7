#pragma once
// The support contact card of the profile: the support e-mail and WhatsApp number, each opened in its app
// with a copy-to-clipboard fall-back, and the row that opens the report-a-problem sheet. Its link builders
// are shared with the WhatsApp sheet.
#include "kits/base/screen_state.h"

#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

class SupportContactCard {
 public:
  SupportContactCard() = delete;
  // The e-mail address or the number is set (non-empty after trimming).
  static bool isConfigured();
  // "mailto:" + the trimmed address + "?subject=Velmora%20support".
  static QUrl emailUri(const QString& address);
  // WhatsApp's click-to-chat link over HTTPS (the host is AppConfig's setting) for the number's digits, with no query.
  static QUrl whatsAppUri(const QString& number);
  // Opens the link outside the app; a throw is logged under "[contact]" and answers false.
  static QCoro::Task<bool> defaultLauncher(QUrl link);
};

// What the card shows and does. The settings are read (trimmed) when the state starts, the demo-viewer
// sign-in too; the views ask it to open, copy or report.
class SupportContactCardState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool configured READ configured NOTIFY changed)
  Q_PROPERTY(QString email READ email NOTIFY changed)
  Q_PROPERTY(QString number READ number NOTIFY changed)
  Q_PROPERTY(bool showEmail READ showEmail NOTIFY changed)
  Q_PROPERTY(bool showWhatsApp READ showWhatsApp NOTIFY changed)
  // The divider between the e-mail and the WhatsApp rows (only when both show).
  Q_PROPERTY(bool dividerBeforeWhatsApp READ dividerBeforeWhatsApp NOTIFY changed)
  // The report row, with its divider: hidden while the shared demo-viewer login is signed in.
  Q_PROPERTY(bool showReport READ showReport NOTIFY changed)
  // The shared demo-viewer login is signed in (read when the card starts).
  Q_PROPERTY(bool demoViewer READ demoViewer NOTIFY changed)
 public:
  explicit SupportContactCardState(QObject* parent = nullptr);

  bool configured() const { return !email_.isEmpty() || !number_.isEmpty(); }
  QString email() const { return email_; }
  QString number() const { return number_; }
  bool showEmail() const { return !email_.isEmpty(); }
  bool showWhatsApp() const { return !number_.isEmpty(); }
  bool dividerBeforeWhatsApp() const { return showEmail() && showWhatsApp(); }
  bool showReport() const { return configured() && !demoViewer_; }
  bool demoViewer() const { return demoViewer_; }

  static inline const QString kEmailFailed = QStringLiteral("No email app on this device — address copied");
  static inline const QString kWhatsAppFailed = QStringLiteral("Could not open WhatsApp — number copied");

  // Reads the settings and the demo-viewer sign-in; marks the card shown.
  Q_INVOKABLE void start();
  // A tap on a row ("email" or "whatsapp"): opens its link, copying the value with the row's notice when
  // that fails.
  Q_INVOKABLE void openRow(const QString& row);
  // The copy button of a row: its value to the clipboard and "Copied " + the value.
  Q_INVOKABLE void copyRow(const QString& row);
  Q_INVOKABLE void openReport();
  QCoro::Task<void> openRowFlow(QString row);
  QCoro::Task<void> reportFlow();

 Q_SIGNALS:
  void changed();

 private:
  QString valueOf(const QString& row) const;

  QString email_;
  QString number_;
  bool demoViewer_ = false;
};
