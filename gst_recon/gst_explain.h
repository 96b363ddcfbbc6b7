#pragma once
// Marks written onto paired rows after the join, and the short month names they use.
#include <QString>

namespace gst_recon {

// "Apr 2024" for a yyyymm key (also for a longer text whose fifth and later characters read as a month);
// a text of five characters or fewer, or whose month is not 1 to 12, comes back unchanged.
QString gstMonthLabel(const QString& yyyymm);

}  // namespace gst_recon
