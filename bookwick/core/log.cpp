/*
 * Hands each printed line to every registered capture, then to one replaceable print hook. The
 * registry mutex guards both the capture list and the hook; each capture guards its own lines with
 * a second mutex, which print() takes while holding the first.
 */
#include "core/log.h"

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <vector>

namespace vlog {
namespace {

std::mutex& registryMutex() {
  static std::mutex m;
  return m;
}
std::vector<Capture*>& captures() {
  static std::vector<Capture*> c;
  return c;
}

// An absent message prints nothing, while an empty one still prints a newline.
void consolePrint(const std::optional<QString>& message, std::optional<int>) {
  if (!message) return;
  const QByteArray bytes = message->toUtf8();
  std::fprintf(stderr, "%s\n", bytes.constData());
}

PrintFn& hook() {
  static PrintFn h = consolePrint;
  return h;
}

}  // namespace

void print(const QString& line) {
  PrintFn h;
  {
    std::lock_guard lock(registryMutex());
    for (Capture* c : captures()) c->append(line);
    // Copied under the lock but called after its release, so a hook may itself call print() or
    // setPrintHook() without deadlocking.
    h = hook();
  }
  if (h) h(line, std::nullopt);
}

PrintFn printHook() {
  std::lock_guard lock(registryMutex());
  return hook();
}

void setPrintHook(PrintFn fn) {
  std::lock_guard lock(registryMutex());
  hook() = std::move(fn);
}

void callPrintHook(const std::optional<QString>& message, std::optional<int> wrapWidth) {
  PrintFn h = printHook();
  if (h) h(message, wrapWidth);
}

Capture::Capture() {
  std::lock_guard lock(registryMutex());
  captures().push_back(this);
}

Capture::~Capture() {
  {
    // Waits out a print() that is still appending to this capture.
    std::lock_guard lock(registryMutex());
    auto& c = captures();
    c.erase(std::remove(c.begin(), c.end(), this), c.end());
  }
}

void Capture::append(const QString& line) {
  std::lock_guard lock(mutex_);
  lines_.append(line);
}

QStringList Capture::lines() const {
  std::lock_guard lock(mutex_);
  return lines_;
}

bool Capture::contains(const QString& fragment) const {
  std::lock_guard lock(mutex_);
  return std::any_of(lines_.begin(), lines_.end(), [&](const QString& l) { return l.contains(fragment); });
}

void Capture::clear() {
  std::lock_guard lock(mutex_);
  lines_.clear();
}

}  // namespace vlog
