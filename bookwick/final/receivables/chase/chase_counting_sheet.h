#pragma once
// The counting sheet: how one customer's bills were counted (where the due dates come from, his usual
// paying time, and bucket by bucket what puts a bill there), opened from a small info button.
#include "core/json.h"

#include <QVariantMap>
#include <qcoro/qcorotask.h>

class DialogHost;

namespace chase {

// name, source ("" for none), basis (rich text, "" for none), buckets (bucket, label, caption), hint.
QVariantMap countingSheet(const Json& row, bool tapHint);
QCoro::Task<void> showCountingSheet(DialogHost* host, Json row, bool tapHint);

}  // namespace chase
