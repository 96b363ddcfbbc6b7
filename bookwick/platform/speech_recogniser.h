#pragma once
// The device's speech recogniser, as the dictation input uses it. A desktop system has none: `shared()`
// gives none there, and the input says so instead of pretending to listen.
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>
#include <qcoro/qcorotask.h>

struct SpeechLocale {
  QString id;
  QString name;
};

struct SpeechResult {
  QStringList alternatives;  // best first
  bool final = false;
};

struct SpeechListenOptions {
  bool partialResults = true;
  bool cancelOnError = true;
  bool onDevice = false;
  bool dictation = true;
  int sampleRate = 0;  // the recogniser's default
  bool autoPunctuation = false;
  bool haptics = false;
  std::optional<QString> localeId;
};

class SpeechRecogniser {
 public:
  virtual ~SpeechRecogniser() = default;
  // Asks for the microphone and readies the engine; false when it cannot listen.
  virtual QCoro::Task<bool> initialise() = 0;
  virtual std::vector<SpeechLocale> locales() const = 0;
  virtual std::optional<QString> systemLocale() const = 0;
  // Fails when the recogniser refuses to start; results arrive through `onResult` until a final one.
  virtual QCoro::Task<void> listen(SpeechListenOptions options, std::function<void(SpeechResult)> onResult) = 0;
  // Asks for the final result; fails when the recogniser cannot stop normally.
  virtual QCoro::Task<void> stop() = 0;
  virtual QCoro::Task<void> cancel() = 0;

  // The device's recogniser, or none where the system offers none (every desktop build).
  static SpeechRecogniser* shared();
  static void setShared(SpeechRecogniser* recogniser);  // caller keeps ownership; nullptr restores the system's
};
