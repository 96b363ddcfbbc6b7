#pragma once
// Runs a reconciliation step so that an internal fault never ends the program: the fault becomes a
// sentence, and every row goes back to how the join left it, so nothing half-explained is shown as settled.
#include "gst_recon/gst_bvp_row.h"

#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace gst_recon {

// Returns the sentence to show when `step` raised GstReconInternalError (rows restored), else nothing.
std::optional<QString> gstRunGuarded(std::vector<GstBvpRow>& rows, const std::function<void()>& step);

}  // namespace gst_recon
