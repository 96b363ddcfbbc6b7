#include "screen_state.h"

#include "core/errors.h"
#include "kits/base/dialog_host.h"

#include <nlohmann/json.hpp>

ScreenState::ScreenState(QObject* parent) : QObject(parent) {}

void ScreenState::setShown(bool shown) {
  if (shown_ == shown) return;
  shown_ = shown;
  if (!shown) tokens_.invalidate();
  Q_EMIT shownChanged();
}

QCoro::Task<Json> ScreenState::fetch() { co_return Json(); }

bool ScreenState::acceptReply(const Json&) { return true; }

QString ScreenState::failureText(const std::exception& error) { return ::errorText(error); }

QCoro::Task<void> ScreenState::reload() {
  if (!canFetch()) {
    tokens_.invalidate();
    co_return;
  }
  const quint64 token = tokens_.next();
  QPointer<ScreenState> self(this);
  enterStatus(Status::Loading);
  try {
    Json reply = co_await fetch();
    if (!stillShown(self, token)) co_return;
    enterStatus(acceptOwnedReply(reply) ? Status::Loaded : Status::Empty);
  } catch (const std::exception& e) {
    if (!stillShown(self, token)) co_return;
    const QString text = failureText(e);
    enterStatus(Status::Failed, text);
  }
}

void ScreenState::awaitRead() {
  tokens_.invalidate();
  enterStatus(Status::Loading);
}

void ScreenState::failWithoutRead(const QString& text) {
  tokens_.invalidate();
  enterStatus(Status::Failed, text);
}

void ScreenState::retry() { launchAndLog(reload(), logPrefix_); }

void ScreenState::cancel() {
  tokens_.invalidate();
  setLoading(false);
}

// The machine's own moves set every flag at once, then tell: a view never sees loading and failed together.
void ScreenState::enterStatus(Status status, const QString& errorText) {
  const bool loading = status == Status::Loading;
  const bool empty = status == Status::Empty;
  const QString text = status == Status::Failed ? errorText : QString();
  if (status != Status::Loading && status != Status::Idle) settled_ = true;
  const bool loadingMoved = loading_ != loading, emptyMoved = empty_ != empty, textMoved = errorText_ != text;
  loading_ = loading;
  empty_ = empty;
  errorText_ = text;
  if (loadingMoved) Q_EMIT loadingChanged();
  if (emptyMoved) Q_EMIT emptyChanged();
  if (textMoved) Q_EMIT errorTextChanged();
  if (status_ != status) {
    status_ = status;
    Q_EMIT statusChanged();
  }
  statusSettled();
}

// The status the flags describe, so the flag setters and the machine never disagree.
void ScreenState::deriveStatus() {
  Status s = Status::Idle;
  if (loading_)
    s = Status::Loading;
  else if (!errorText_.isEmpty())
    s = Status::Failed;
  else if (settled_)
    s = empty_ ? Status::Empty : Status::Loaded;
  if (s == status_) return;
  status_ = s;
  Q_EMIT statusChanged();
}

void ScreenState::setLoading(bool loading) {
  if (loading_ != loading) {
    loading_ = loading;
    Q_EMIT loadingChanged();
  }
  deriveStatus();
}

void ScreenState::setErrorText(const QString& text) {
  if (!text.isEmpty()) settled_ = true;
  if (errorText_ != text) {
    errorText_ = text;
    Q_EMIT errorTextChanged();
  }
  deriveStatus();
}

void ScreenState::setEmpty(bool empty) {
  settled_ = true;
  if (empty_ != empty) {
    empty_ = empty;
    Q_EMIT emptyChanged();
  }
  deriveStatus();
}

DialogHost* ScreenState::dialogs() const { return givenDialogs_ ? givenDialogs_.data() : offeredDialogs_.data(); }

void ScreenState::setDialogs(DialogHost* host) { givenDialogs_ = host; }

void ScreenState::offerDialogs(DialogHost* host) { offeredDialogs_ = host; }
