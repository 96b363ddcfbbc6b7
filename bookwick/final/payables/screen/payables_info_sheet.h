#pragma once
// Opens "About these figures" over the caller's page for a payables reply; done when it closes, at once
// without a host.
#include "core/json.h"

#include <qcoro/qcorotask.h>

class DialogHost;

#include <QString>

// `title` in place of "About these figures" when given.
QCoro::Task<void> showPayablesInfo(DialogHost* host, Json reply, QString title = {});
// The same sheet over a text the page made.
QCoro::Task<void> showPayablesInfoText(DialogHost* host, QString title, QString body);
