#pragma once
// The text-keyed maps every correction rule and case family reads instead of documents and rows, with
// amounts rounded to paise and dates in one form. Keys always present, in a fixed order.
#include "core/json.h"

#include <QString>
#include <cstddef>

namespace gst_recon {

class GstDoc;
class GstBvpRow;

// roomForMore: keys the caller will append, reserved with the row's own.
Json gstPortalCorrectionRow(const GstDoc& doc, const QString& fyStart, double amendedFrom, size_t roomForMore = 0);
Json gstBooksCorrectionRow(const GstBvpRow& row);

}  // namespace gst_recon
