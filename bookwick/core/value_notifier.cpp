/*
 * Each setter stores the new value before it emits, so listeners read that one; an equal value
 * emits nothing.
 */
#include "core/value_notifier.h"

void TextNotifier::set(std::optional<QString> value) {
  if (value == value_) return;
  value_ = std::move(value);
  Q_EMIT changed();
}

void CounterNotifier::set(qint64 value) {
  if (value == value_) return;
  value_ = value;
  Q_EMIT changed();
}

void BoolNotifier::set(bool value) {
  if (value == value_) return;
  value_ = value;
  Q_EMIT changed();
}
