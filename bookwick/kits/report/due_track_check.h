#pragma once
// Whether a bill's due-date journey can be drawn as its date track for a report date: the journey is for
// that date and its clock start, due-now window and late-from day all read as dates.
#include "core/json.h"

#include <QString>

bool dueTrackDrawable(const Json& journey, const QString& asOn);
