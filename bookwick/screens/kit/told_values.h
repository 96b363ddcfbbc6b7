#pragma once
// Notifying a view in parts: a part's signal is emitted only when the values it shows read otherwise than
// when it was last told, so one change re-evaluates only the bindings that read it.
#include <QVariantList>

// `told` keeps the values last told; `now` are the part's values as they read at this moment.
template <typename State>
void tellIfMoved(State* state, QVariantList& told, QVariantList now, void (State::*signal)()) {
  if (told == now) return;
  told = std::move(now);
  Q_EMIT(state->*signal)();
}
