/*
 * Keeps a screen's loading, error and empty flags in step with its latest request. beginRequest
 * hands out a token, and finishRequest or failRequest with an outdated one returns without
 * touching the flags. The setters emit only on a real change.
 */
#include "screen_state.h"

#include "screens/kit/dialog_host.h"

ScreenState::ScreenState(QObject* parent) : QObject(parent) {}

void ScreenState::setShown(bool shown) {
  if (shown_ == shown) return;
  shown_ = shown;
  // A reply that arrives after the screen has left finds its token outdated and changes nothing.
  if (!shown) tokens_.invalidate();
  Q_EMIT shownChanged();
}

quint64 ScreenState::beginRequest() {
  const quint64 token = tokens_.next();
  setErrorText(QString());
  setLoading(true);
  return token;
}

void ScreenState::finishRequest(quint64 token, bool empty) {
  if (!tokens_.isCurrent(token)) return;
  setEmpty(empty);
  setLoading(false);
}

void ScreenState::failRequest(quint64 token, const QString& errorText) {
  if (!tokens_.isCurrent(token)) return;
  setErrorText(errorText);
  setLoading(false);
}

void ScreenState::cancel() {
  tokens_.invalidate();
  setLoading(false);
}

void ScreenState::setLoading(bool loading) {
  if (loading_ == loading) return;
  loading_ = loading;
  Q_EMIT loadingChanged();
}

void ScreenState::setErrorText(const QString& text) {
  if (errorText_ == text) return;
  errorText_ = text;
  Q_EMIT errorTextChanged();
}

void ScreenState::setEmpty(bool empty) {
  if (empty_ == empty) return;
  empty_ = empty;
  Q_EMIT emptyChanged();
}

// A QPointer reads null once its object is destroyed, so a deleted given host falls back to the
// offered one.
DialogHost* ScreenState::dialogs() const { return givenDialogs_ ? givenDialogs_.data() : offeredDialogs_.data(); }

void ScreenState::setDialogs(DialogHost* host) { givenDialogs_ = host; }

void ScreenState::offerDialogs(DialogHost* host) { offeredDialogs_ = host; }
