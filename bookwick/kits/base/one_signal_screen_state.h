#pragma once
// A screen state whose view reads all it shows through one `changed` signal.
#include "kits/base/screen_state.h"

#include <QtQml/qqmlregistration.h>

// The `changed` signal is raised by the state's own setters and also after every settle of the status (a
// read that loaded, emptied or failed).
class OneSignalScreenState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("the base of a screen's own state object")

 public:
  using ScreenState::ScreenState;

 Q_SIGNALS:
  void changed();

 protected:
  void statusSettled() override { Q_EMIT changed(); }
};
