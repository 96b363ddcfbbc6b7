#pragma once
// The sentence a user reads for a queued voucher that did not reach Tally, made from the error recorded
// for it (a line of Tally's verdict or of the inbox's own steps). The phone's pending list shows the same.
#include <QString>

namespace voucher_queue {

QString queuedVoucherFailureText(const QString& error);
// Tally's own words, shown under that sentence as they were recorded: empty when blank; one longer than
// kTallyLineLimit characters is cut there with an ellipsis.
inline constexpr qsizetype kTallyLineLimit = 300;
QString queuedVoucherTallyLine(const QString& error);

}  // namespace voucher_queue
