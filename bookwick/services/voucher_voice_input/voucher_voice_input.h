/*
 * Defines what a dictation source shows its listeners, and a version of it backed by a
 * SpeechRecogniser. A listener steers a run through the coroutines, waits for changed(), which
 * carries no value, and then reads status, words and error through the getters. The microphone's
 * owner is a static shared by the device inputs, while words, status and serial belong to one
 * input.
 */
#pragma once
// The dictation source the prompt's line box and sheets listen to. One input owns the microphone at a
// time; every listening run has a serial, and results of an older run are dropped.
#include <QObject>
#include <QPointer>
#include <QString>
#include <optional>
#include <vector>
#include <qcoro/qcorotask.h>

class SpeechRecogniser;

struct VoucherVoiceLocale {
  QString id;
  QString name;
};

class VoucherVoiceInput : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
  // "idle", "preparing", "listening", "finishing", "error" or "unavailable".
  virtual QString status() const = 0;
  virtual std::optional<QString> error() const = 0;
  virtual QString partialWords() const = 0;
  virtual std::optional<QString> finalWords() const = 0;
  // A reference, not a copy: in the device input it points at locales_, so it must not outlive
  // that object.
  virtual const std::vector<VoucherVoiceLocale>& locales() const = 0;
  virtual std::optional<QString> localeId() const = 0;

  // Default arguments follow the static type of the caller's pointer, so an override has to repeat
  // the same ones.
  virtual QCoro::Task<void> listen(std::optional<QString> localeId = std::nullopt) = 0;
  virtual QCoro::Task<void> stop() = 0;
  virtual QCoro::Task<void> cancel() = 0;
  virtual QCoro::Task<bool> prepare(bool forListening = false) = 0;
  virtual void dispose() = 0;

 Q_SIGNALS:
  void changed();
};

class DeviceVoucherVoiceInput final : public VoucherVoiceInput {
  Q_OBJECT
 public:
  static inline const QString kUnavailable =
      QStringLiteral("Voice does not work here. Type it, or use the mic on your phone keyboard.");
  static inline const QString kDidNotStart = QStringLiteral("The mic did not start. Tap Speak again, or type it.");
  static inline const QString kDidNotStop =
      QStringLiteral("The mic could not stop normally. Your words are still editable.");

  // By default the platform's shared recogniser (none on a desktop build).
  explicit DeviceVoucherVoiceInput(QObject* parent = nullptr);
  // The parent has no default here, so a call with one argument picks the constructor above.
  DeviceVoucherVoiceInput(SpeechRecogniser* recogniser, QObject* parent);
  ~DeviceVoucherVoiceInput() override;

  QString status() const override { return status_; }
  std::optional<QString> error() const override { return error_; }
  QString partialWords() const override { return partialWords_; }
  std::optional<QString> finalWords() const override { return finalWords_; }
  const std::vector<VoucherVoiceLocale>& locales() const override { return locales_; }
  std::optional<QString> localeId() const override { return localeId_; }
  int listenSerial() const { return listenSerial_; }
  bool disposed() const { return disposed_; }
  bool ownsMicrophone() const { return active_ == this; }

  QCoro::Task<void> listen(std::optional<QString> localeId = std::nullopt) override;
  QCoro::Task<void> stop() override;
  QCoro::Task<void> cancel() override;
  QCoro::Task<bool> prepare(bool forListening = false) override;
  void dispose() override;

 private:
  void notify();
  bool busy() const;

  // Null where the platform has no recogniser.
  SpeechRecogniser* recogniser_;
  QString status_ = QStringLiteral("idle");
  std::optional<QString> error_;
  QString partialWords_;
  std::optional<QString> finalWords_;
  std::vector<VoucherVoiceLocale> locales_;
  std::optional<QString> localeId_;
  bool disposed_ = false;
  int listenSerial_ = 0;

  // One pointer for the whole program. QPointer turns null when its object is destroyed, so a
  // deleted owner does not leave the microphone marked as taken.
  static inline QPointer<DeviceVoucherVoiceInput> active_;
};
