/*
 * Carries the dashboard's scope, company and period into the chat screen: a press builds the
 * opening from the fields as they stand then and hands its properties to the opener, which
 * setOpen() can replace.
 */
#include "widgets/ai_ask_fab/ai_ask_screen_fab_state.h"

#include "kits/base/navigator.h"
#include "screens/shell/shell_screen_ids.h"

AiAskScreenFabState::AiAskScreenFabState(QObject* parent)
    : QObject(parent),
      open_([](const QString& id, const QVariantMap& properties) { Navigator::instance().open(id, properties); }) {}

void AiAskScreenFabState::setScopeId(const QString& id) {
  // Setting the same id again emits nothing, so bindings on key and heroTag are not run again.
  if (id == scopeId_) return;
  scopeId_ = id;
  Q_EMIT changed();
}

AiAskScreenOpening AiAskScreenFabState::opening() const {
  return aiAskScreenFromDetail(companyGuid_, companyName_, fromYmd_, scopeId_, toYmd_);
}

void AiAskScreenFabState::press() {
  // With an empty opener the press does nothing.
  if (open_) open_(ScreenIds::assistant, opening().properties());
}
