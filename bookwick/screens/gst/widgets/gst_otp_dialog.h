#pragma once
// The one-time-code dialog: asks the engine at once to have the portal send a code, lets the user ask
// again after 45 seconds, and signs in with the typed code; true once signed in, false for "Cancel".
#include "gst_dialog_calls.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <optional>

class DialogHost;

// The GSTIN as the dialog names it: its first two characters, "…" and its last four; short ones whole.
QString gstMaskedGstin(const QString& gstin);
// What the code field keeps of what was typed or pasted: its digits, at most eight.
QString gstOtpDigits(const QString& typed);

class GstOtpDialogState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool sending READ sending NOTIFY changed)
  Q_PROPERTY(bool verifying READ verifying NOTIFY changed)
  Q_PROPERTY(QString code READ code WRITE setCode NOTIFY changed)
  Q_PROPERTY(QString reasonText READ reasonText NOTIFY changed)
  Q_PROPERTY(QString sentTo READ sentTo NOTIFY changed)
  Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
  Q_PROPERTY(int secondsLeft READ secondsLeft NOTIFY changed)
  Q_PROPERTY(QString sendAgainLabel READ sendAgainLabel NOTIFY changed)
  Q_PROPERTY(bool canSendAgain READ canSendAgain NOTIFY changed)
  Q_PROPERTY(bool canSignIn READ canSignIn NOTIFY changed)
  Q_PROPERTY(bool canCancel READ canCancel NOTIFY changed)
 public:
  explicit GstOtpDialogState(QObject* parent = nullptr);
  ~GstOtpDialogState() override;

  void setCalls(GstDialogCallsPtr calls) { calls_ = std::move(calls); }
  // Takes the company and the engine's reason, and asks for a code.
  void begin(QString companyId, QString reason);

  bool sending() const { return sending_; }
  bool verifying() const { return verifying_; }
  QString code() const { return code_; }
  void setCode(const QString& typed);
  QString reasonText() const;
  QString gstin() const { return gstin_; }
  QString sentTo() const;
  QString errorText() const { return error_; }
  int secondsLeft() const { return secondsLeft_; }
  QString sendAgainLabel() const;
  bool canSendAgain() const { return open_ && !sending_ && !verifying_ && secondsLeft_ <= 0; }
  bool canSignIn() const { return open_ && !sending_ && !verifying_; }
  bool canCancel() const { return open_ && !verifying_; }
  bool isOpen() const { return open_; }

  Q_INVOKABLE void sendAgain();
  Q_INVOKABLE void signIn();
  Q_INVOKABLE void cancel();
  // The dialog went without an answer: the countdown stops and the code is let go.
  Q_INVOKABLE void close();

  QCoro::Task<void> send();
  QCoro::Task<void> verify();

 Q_SIGNALS:
  void changed();
  void focusCode();
  void answered(bool accepted);

 private:
  void startCountdown();
  void countdownAfter(quint64 run);

  GstDialogCallsPtr calls_ = std::make_shared<GstDialogCalls>();
  QString companyId_;
  QString reason_;
  QString gstin_;
  QString code_;
  QString error_;
  bool sending_ = true;
  bool verifying_ = false;
  bool open_ = true;
  int secondsLeft_ = 0;
  quint64 countdownRun_ = 0;
};

QCoro::Task<std::optional<bool>> showGstOtpDialog(DialogHost& host, QString companyId, QString reason,
                                                  GstDialogCallsPtr calls = std::make_shared<GstDialogCalls>());
