#pragma once
// The register summary the phone shows over the documents it lists: totals, the same split by document
// type and by source return, signed net figures, suppliers and the counts that need attention. Same keys
// as the engine's own summary block, so one reader serves both.
#include "core/json.h"
#include "gst_recon/gst_portal_doc.h"

#include <nlohmann/json.hpp>
#include <vector>

namespace gst_recon {

// floor(x * 100 + 0.5) / 100 in doubles: halves go up, negative ones too.
double gstRound2(double x);
// The summary map, keys in the order the engine sends them. The list is not changed.
Json gstSummariseRegister(const std::vector<GstDocPtr>& docs);

}  // namespace gst_recon
