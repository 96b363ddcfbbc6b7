#pragma once
// One diagnostic sink for every area's bracketed lines ("[TALLY] ...", "[TLS] ..."). Lines go to the
// console print hook, which start-up wraps in the data-source console filter, and to any live capture.
#include <QString>
#include <QStringList>
#include <functional>
#include <mutex>
#include <optional>

namespace vlog {

// The program's diagnostic print: a message that may be absent, and an optional wrap width.
using PrintFn = std::function<void(const std::optional<QString>& message, std::optional<int> wrapWidth)>;

// Writes one diagnostic line.
void print(const QString& line);

// The current console print and its replacement (the console filter swaps it).
PrintFn printHook();
void setPrintHook(PrintFn fn);
// Sends a message straight to the current hook (the hook decides what reaches the console).
void callPrintHook(const std::optional<QString>& message, std::optional<int> wrapWidth = std::nullopt);

// Collects every line written while it lives, from any thread. Captures nest.
class Capture {
 public:
  Capture();
  ~Capture();
  Capture(const Capture&) = delete;
  Capture& operator=(const Capture&) = delete;
  QStringList lines() const;
  bool contains(const QString& fragment) const;
  void clear();

 private:
  friend void print(const QString&);
  void append(const QString& line);
  mutable std::mutex mutex_;
  QStringList lines_;
};

}  // namespace vlog
