#pragma once
// The text-keyed maps every correction rule and case family reads instead of documents and rows, with
// amounts rounded to paise and dates in one form. Keys always present, in a fixed order.
#include "core/json.h"

#include <QString>

namespace gst_recon {

class GstDoc;
class GstBvpRow;

Json gstPortalCorrectionRow(const GstDoc& doc, const QString& fyStart, double amendedFrom);
Json gstBooksCorrectionRow(const GstBvpRow& row);

}  // namespace gst_recon
