#pragma once
// The review key of one comparison row and the wording of decision times and document dates.
#include "services/gst/gst_review_key.h"

#include <QDateTime>
#include <QString>
#include <optional>

namespace gst_recon {
class GstBvpRow;
}

// "row:" and the row's own key; a row without one keeps its reason.
GstReviewKeyOutcome gstRowDecisionKey(const gst_recon::GstBvpRow& row);
// An ISO 8601 date or date-time (no zone means this machine's local time) as Indian Standard Time.
std::optional<QDateTime> gstReviewIst(const QString& timestamp);
// "6 Mar 2024 00:15 IST"; the text itself when it is no timestamp, "time not recorded" when empty.
QString gstDecisionWhen(const QString& timestamp);
// "5 Mar 2024" for yyyyMMdd, dd-MM-yyyy or an ISO date; anything else trimmed and unchanged.
QString gstPrettyDate(const QString& text);
