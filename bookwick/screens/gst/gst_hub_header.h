#pragma once
// The GST hub's frame and header rules: the engine-down page's words, the one-time-code chip, the "read"
// time, the company a returned name stands for, the two-column layout and what counts as a dead engine.
#include "services/gst_engine/gst_engine_records.h"
#include "services/gst_engine/gst_scraper_records.h"

#include <QColor>
#include <QDateTime>
#include <QString>
#include <exception>
#include <optional>
#include <vector>

// The engine-down page for the engine's start error.
struct GstEngineDownPage {
  QString title;
  QString text;
  QString detail;  // the start error itself, for "Technical detail"; empty: no block
};
GstEngineDownPage gstEngineDownPage(const QString& engineError);

// The sign-in chip of a one-time-code company.
struct GstOtpChip {
  bool signedIn = false;
  QString text;
  QColor color;
  QString tooltip;
  bool operator==(const GstOtpChip&) const = default;
};
// `session` none: not read yet. Muted is the hub's muted text colour for the brightness.
GstOtpChip gstOtpChip(const std::optional<gst_engine::GstOtpSession>& session, bool dark);
GstOtpChip gstOtpChipFor(bool signedIn, std::optional<qint64> minutesLeft, bool dark);

// "5 Jun 2025, 09:07" for a local time.
QString gstHubClock(const QDateTime& local);
// The listed id the name stands for (letter case and surrounding spaces aside); none when not listed.
std::optional<QString> gstIdIn(const std::vector<gst_engine::GstCompany>& companies, const QString& name);
// Two columns from this width.
inline constexpr double kGstHubWideFrom = 1020;
inline bool gstHubIsWide(double width) { return width >= kGstHubWideFrom; }
// A dead engine: the connection to it was refused, closed or reset.
bool gstLooksLikeEngineDown(const std::exception_ptr& failure);
