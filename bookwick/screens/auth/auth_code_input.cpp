/*
 * Keeps a code of up to six digits and the state of the boxes drawn from it. User input through
 * edit() and program text through setText() both pass kept() and then store(), which signals only
 * a real change. boxesChanged, also sent on a focus change, rebuilds the box rows, while only
 * edit() can report a finished code.
 */
#include "screens/auth/auth_code_input.h"

AuthCodeInput::AuthCodeInput(QObject* parent)
    : QObject(parent),
      boxes_(new KeyedListModel<Box>({{"digit", &Box::digit}, {"filled", &Box::filled}, {"active", &Box::active}},
                                     [](const Box& b) { return QString::number(b.slot); }, this)) {
  auto redraw = [this] {
    const auto states = boxStates(text_, focused_);
    boxes_->setRows({states.begin(), states.end()});
  };
  // No signal has fired yet, so this first call creates the six empty rows. Slots 0 to 5 are the
  // keys, so later redraws change the rows' contents and not their identity.
  redraw();
  connect(this, &AuthCodeInput::boxesChanged, this, redraw);
}

QString AuthCodeInput::kept(const QString& typed) {
  QString out;
  for (const QChar c : typed) {
    if (out.size() == kLength) break;
    // Compares with ASCII bounds because QChar::isDigit would also take digits of other scripts.
    // "12a 34-567" gives "123456": the loop stops before the 7.
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) out.append(c);
  }
  return out;
}

std::array<AuthCodeInput::Box, AuthCodeInput::kLength> AuthCodeInput::boxStates(const QString& text, bool focused) {
  const int n = static_cast<int>(std::min<qsizetype>(text.size(), kLength));
  std::array<Box, kLength> out;
  for (int i = 0; i < kLength; ++i) {
    out[i].slot = i;
    out[i].filled = i < n;
    out[i].digit = i < n ? QString(text.at(i)) : QString();
    // With "123" and focus, box 3 is active. With six digits no box has i == n, so the last one,
    // box 5, stays active.
    out[i].active = focused && (i == n || (n == kLength && i == kLength - 1));
  }
  return out;
}

void AuthCodeInput::setEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  emit enabledChanged();
}

void AuthCodeInput::setFocused(bool focused) {
  if (focused_ == focused) return;
  focused_ = focused;
  emit boxesChanged();
}

void AuthCodeInput::store(const QString& text) {
  if (text == text_) return;
  text_ = text;
  emit textChanged();
  emit boxesChanged();
}

QString AuthCodeInput::edit(const QString& typed) {
  if (!enabled_) return text_;
  const QString next = kept(typed);
  if (next == text_) return text_;  // a seventh digit, or a mark that is not a digit: nothing changed
  store(next);
  if (next.size() == kLength) emit completed(next);
  // Gives text_ and not next, because a handler of completed may already have called setText(),
  // for example to clear the code.
  return text_;
}

void AuthCodeInput::setText(const QString& text) { store(kept(text)); }

bool AuthCodeInput::validate() {
  const std::optional<QString> error = validator_ ? validator_(text_) : std::nullopt;
  const QString next = error.value_or(QString());
  if (next != errorText_) {
    errorText_ = next;
    emit errorTextChanged();
  }
  return !error;
}

void AuthCodeInput::clearError() {
  if (errorText_.isEmpty()) return;
  errorText_.clear();
  emit errorTextChanged();
}
