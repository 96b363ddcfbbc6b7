/*
 * Passes the page's calls on to the screen's own hooks: a map becomes a typed selection, and a
 * control of another type is ignored.
 */
#include "kits/final_shared/period_screen_state.h"

#include "kits/final_shared/final_date_control.h"

void PeriodScreenState::changePeriod(const QVariantMap& selection) { takePeriod(finalSelectionFromMap(selection)); }

void PeriodScreenState::attachPeriodControl(QObject* control) {
  auto* c = qobject_cast<FinalDateControlState*>(control);
  if (!c) return;
  c->setApi(periodDates());
}
