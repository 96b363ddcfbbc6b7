#pragma once
// The assistant's row drill door: loads a parent question's answer, finds the row the assistant resolved and
// opens the generic drill screen on it, then says what happened once the user has closed that screen.
#include "final_records/final_row_drill_door.h"

#include <QPointer>
#include <QString>
#include <qcoro/qcorotask.h>

class ScreenState;

enum class FinalRowDrillOutcome { opened, noRow, failed };

// "FinalRowDrillOutcome." and the value's name.
QString finalRowDrillOutcomeText(FinalRowDrillOutcome outcome);

// The company and period of the conversation, the identity to find, and the door's field and parent.
struct FinalRowDrillRequest {
  QString companyGuid;
  QString companyName;
  QString fromYmd;
  QString identity;
  QString identityField;
  QString parent;
  QString toYmd;
};

// `caller` is the calling screen's state: the drill opens over it only while it is still shown. Reads the
// parent answer on the shared default question API, whatever client the caller has.
QCoro::Task<FinalRowDrillOutcome> openFinalRowDrill(QPointer<ScreenState> caller, FinalRowDrillRequest request);
