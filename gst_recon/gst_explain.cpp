#include "gst_recon/gst_explain.h"

#include "gst_recon/gst_summary_model.h"

namespace gst_recon {

QString gstMonthLabel(const QString& yyyymm) {
  if (yyyymm.size() <= 5) return yyyymm;
  return gstMonthKeyLabel(yyyymm);
}

}  // namespace gst_recon
