#pragma once
// The picture-code dialog: shows the portal's picture, fetches another on request or after a refused code,
// and sends the typed code; it answers true once the engine is signed in, false for "Cancel".
#include "gst_dialog_calls.h"

#include <QByteArray>
#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>
#include <optional>

class DialogHost;

class GstCaptchaDialogState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool busy READ busy NOTIFY changed)
  Q_PROPERTY(bool hasPicture READ hasPicture NOTIFY changed)
  Q_PROPERTY(QUrl picture READ picture NOTIFY changed)
  Q_PROPERTY(QString code READ code WRITE setCode NOTIFY changed)
  Q_PROPERTY(QString message READ message NOTIFY changed)
  Q_PROPERTY(bool messageIsError READ messageIsError NOTIFY changed)
  Q_PROPERTY(int maxCodeLength READ maxCodeLength CONSTANT)
 public:
  explicit GstCaptchaDialogState(QObject* parent = nullptr);

  void setCalls(GstDialogCallsPtr calls) { calls_ = std::move(calls); }
  // What the caller hands over: the company, the first picture (may be absent) and the engine's reason.
  void begin(QString companyId, std::optional<QByteArray> picture, QString reason);

  bool busy() const { return busy_; }
  bool hasPicture() const { return picture_.has_value() && !picture_->isEmpty(); }
  QUrl picture() const;
  QString code() const { return code_; }
  void setCode(const QString& code);
  QString errorText() const { return error_; }
  // The error when there is one, else the reason's sentence.
  QString message() const;
  bool messageIsError() const { return !error_.isEmpty(); }
  static constexpr int maxCodeLength() { return 10; }
  bool isOpen() const { return open_; }

  Q_INVOKABLE void showAnother();
  Q_INVOKABLE void submit();
  Q_INVOKABLE void cancel();
  // The dialog went without an answer.
  Q_INVOKABLE void close();

  QCoro::Task<void> newImage();
  QCoro::Task<void> submitFlow();

 Q_SIGNALS:
  void changed();
  void focusCode();
  void answered(bool accepted);

 private:
  void setBusy(bool on);

  GstDialogCallsPtr calls_ = std::make_shared<GstDialogCalls>();
  QString companyId_;
  QString reason_;
  std::optional<QByteArray> picture_;
  QString code_;
  QString error_;
  bool busy_ = false;
  bool open_ = true;
};

// Opens the dialog over the host's page; true once signed in, false for "Cancel", none otherwise.
QCoro::Task<std::optional<bool>> showGstCaptchaDialog(DialogHost& host, QString companyId,
                                                      std::optional<QByteArray> picture, QString reason,
                                                      GstDialogCallsPtr calls = std::make_shared<GstDialogCalls>());
