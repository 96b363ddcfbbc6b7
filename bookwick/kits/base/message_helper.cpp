/*
 * Shows notices one at a time from a queue whose first entry is the one on screen. A running timer
 * is not stopped: it remembers the token it started with and does nothing if that has moved on, so
 * code that ends or restarts a notice's time must raise `shownToken_`. A hold keeps notices queued
 * without timing them, and `release` starts the first one's time.
 */
#include "kits/base/message_helper.h"

#include "core/clock.h"
#include "kits/base/app_colors.h"

#include <QJSEngine>
#include <QQmlEngine>

MessageHelper& MessageHelper::instance() {
  static MessageHelper* helper = new MessageHelper();
  return *helper;
}

MessageHelper* MessageHelper::create(QQmlEngine*, QJSEngine*) {
  MessageHelper* h = &instance();
  // Without this the engine would take the shared instance as its own and delete it with itself.
  QJSEngine::setObjectOwnership(h, QJSEngine::CppOwnership);
  return h;
}

void MessageHelper::showError(QObject*, const QString& message) { instance().show(Kind::Error, message); }
void MessageHelper::showSuccess(QObject*, const QString& message) { instance().show(Kind::Success, message); }
void MessageHelper::showWarning(QObject*, const QString& message) { instance().show(Kind::Warning, message); }
void MessageHelper::showInfo(QObject*, const QString& message) { instance().show(Kind::Info, message); }
void MessageHelper::showFieldError(QObject* screen, const QString& message) {
  MessageHelper& h = instance();
  h.show(Kind::Error, message);
  if (!screen || h.queue_.isEmpty()) return;
  // The last entry is the notice just queued, or the equal one that made `show` queue nothing.
  Notice& last = h.queue_.last();
  // An equal notice that already has an owner keeps it, and no second connection is made.
  if (last.ownedBy) return;
  last.ownedBy = screen;
  // Compared by address only: by the time `destroyed` comes the screen is no longer a whole object.
  connect(screen, &QObject::destroyed, &h, [&h, screen] { h.dropOwnedBy(screen); });
}
void MessageHelper::show(QObject*, Kind kind, const QString& message, std::chrono::milliseconds shownFor) {
  instance().show(kind, message, shownFor);
}

void MessageHelper::showWithAction(QObject*, Kind kind, const QString& message, std::chrono::milliseconds shownFor,
                                   const QString& action, std::function<void()> onAction) {
  MessageHelper& h = instance();
  // Queued without the check for a repeat, since two actions cannot be compared.
  h.queue_.append({kind, message, shownFor, action, std::move(onAction)});
  if (h.queue_.size() == 1 && !h.held_) h.startTimer();
  Q_EMIT h.currentChanged();
}

void MessageHelper::runAction() {
  if (queue_.isEmpty()) return;
  // Copied first, because hideCurrent destroys the notice that holds it. It runs last, so a
  // message shown by the action meets a queue that has already moved on.
  const std::function<void()> run = queue_.first().onAction;
  hideCurrent();
  if (run) run();
}

QString MessageHelper::kind() const {
  if (queue_.isEmpty()) return {};
  switch (queue_.first().kind) {
    case Kind::Error:
      return QString::fromUtf8("error");
    case Kind::Success:
      return QString::fromUtf8("success");
    case Kind::Warning:
      return QString::fromUtf8("warning");
    case Kind::Info:
      return QString::fromUtf8("info");
  }
  return {};
}

QColor MessageHelper::colorFor(Kind kind) {
  switch (kind) {
    case Kind::Error:
      return AppColors::error();
    case Kind::Success:
      return AppColors::success();
    case Kind::Warning:
      return AppColors::messageWarningFill();
    case Kind::Info:
      return AppColors::info();
  }
  return {};
}

QColor MessageHelper::background() const { return queue_.isEmpty() ? QColor() : colorFor(queue_.first().kind); }

void MessageHelper::show(Kind kind, const QString& message, std::chrono::milliseconds shownFor) {
  // The same notice again (a button tapped over and over) is not queued behind itself: the one on screen
  // gets its time afresh, and one already waiting is enough.
  if (!queue_.isEmpty()) {
    const Notice& last = queue_.last();
    // Only the last entry is compared: A, B, A queues three notices. One with an action never
    // counts as a repeat.
    if (last.kind == kind && last.message == message && last.action.isEmpty() && !last.onAction) {
      if (queue_.size() == 1 && !held_) startTimer();
      return;
    }
  }
  queue_.append({kind, message, shownFor, {}, {}});
  // A size of 1 means the new notice is the one on screen; otherwise its time starts when those
  // ahead have left.
  if (queue_.size() == 1 && !held_) startTimer();
  Q_EMIT currentChanged();
}

void MessageHelper::dropOwnedBy(const QObject* screen) {
  if (queue_.isEmpty()) return;
  // Read before the removal, after which the first entry may be another notice.
  const bool shown = queue_.first().ownedBy == screen;
  if (!queue_.removeIf([screen](const Notice& n) { return n.ownedBy == screen; })) return;
  if (shown) {
    // Outdates the dropped notice's timer, which would otherwise cut short the one that follows.
    ++shownToken_;
    if (!queue_.isEmpty() && !held_) startTimer();
  }
  Q_EMIT currentChanged();
}

void MessageHelper::clear() {
  queue_.clear();
  ++shownToken_;
  Q_EMIT currentChanged();
}

void MessageHelper::hideCurrent() {
  if (queue_.isEmpty()) return;
  queue_.removeFirst();
  ++shownToken_;
  if (!queue_.isEmpty() && !held_) startTimer();
  Q_EMIT currentChanged();
}

void MessageHelper::holdUntilReleased(std::chrono::milliseconds atMost) {
  held_ = true;
  ++shownToken_;  // a notice already on screen keeps its place, and gets its full time once released
  // A newer hold outdates the limit of an older one: held for 5 s, then again for 5 s at 3 s, it
  // ends at 8 s.
  const quint64 token = ++holdToken_;
  afterSleep(atMost, this, [this, token] {
    if (token == holdToken_) release();
  });
  Q_EMIT currentChanged();
}

void MessageHelper::release() {
  // Without a hold this must do nothing, or it would give the notice on screen its time afresh.
  if (!held_) return;
  held_ = false;
  // Keeps the limit of this hold from ending a later one.
  ++holdToken_;
  if (!queue_.isEmpty()) startTimer();
  Q_EMIT currentChanged();
}

void MessageHelper::startTimer() {
  // Raising the token makes this a restart too: a notice of 4 s asked for again after 3 s leaves
  // at 7 s.
  const quint64 token = ++shownToken_;
  afterSleep(queue_.isEmpty() ? kShownFor : queue_.first().shownFor, this, [this, token] {
    if (token != shownToken_ || queue_.isEmpty()) return;
    queue_.removeFirst();
    if (!queue_.isEmpty()) startTimer();
    Q_EMIT currentChanged();
  });
}
