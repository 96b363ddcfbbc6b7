#include "services/exporters/gst_match_export_row.h"

QString textForm(GstMatchBucket bucket) {
  switch (bucket) {
    case GstMatchBucket::matched: return QStringLiteral("GstMatchBucket.matched");
    case GstMatchBucket::amountDiffers: return QStringLiteral("GstMatchBucket.amountDiffers");
    case GstMatchBucket::notReportedGst: return QStringLiteral("GstMatchBucket.notReportedGst");
    case GstMatchBucket::notReportedNoGst: return QStringLiteral("GstMatchBucket.notReportedNoGst");
    case GstMatchBucket::notInBooks: return QStringLiteral("GstMatchBucket.notInBooks");
  }
  return {};
}
