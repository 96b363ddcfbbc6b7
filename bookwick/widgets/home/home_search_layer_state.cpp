#include "widgets/home/home_search_layer_state.h"

bool HomeSearchLayerState::submit(const QString& text) {
  const QString words = text.trimmed();
  // No way back to the first stage once a search is shown.
  if (words.isEmpty() || !submitted_.isEmpty()) return !submitted_.isEmpty();
  submitted_ = words;
  Q_EMIT changed();
  return true;
}
