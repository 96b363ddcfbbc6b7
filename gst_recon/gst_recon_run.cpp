/*
 * Snapshots the rows, runs the step and restores them on an internal fault; other exceptions pass
 * through with the rows as the step left them.
 */
#include "gst_recon/gst_recon_run.h"

#include "gst_recon/gst_recon_error.h"

namespace gst_recon {

std::optional<QString> gstRunGuarded(std::vector<GstBvpRow>& rows, const std::function<void()>& step) {
  const std::vector<GstBvpRow> before = rows;
  try {
    step();
    return std::nullopt;
  } catch (const GstReconInternalError& e) {
    rows = before;
    return QStringLiteral("The comparison stopped on an internal fault, so none of its rows are reconciled: ") + e.userMessage();
  }
}

}  // namespace gst_recon
