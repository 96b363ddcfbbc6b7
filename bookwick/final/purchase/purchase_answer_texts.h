#pragma once
// The purchase answers' own texts that carry a figure of the reply: the TDS threshold named as the reply's
// `tds.threshold` in lakh, so the screen never names one threshold while the figures use another.
#include "core/json.h"

#include <QString>

namespace purchase_answer_texts {

// "₹50 lakh" for 50,00,000 (a money text or a number); "₹50.5 lakh" for 50,50,000; "₹50 lakh" when the
// reply gives none it can read.
QString thresholdLakh(const Json& tds);
// "Suppliers above ₹50 lakh".
QString tdsSupplierHeading(const Json& tds);
// "₹50 lakh crossed here", or "₹50 lakh crossed · same-day vouchers; order unverified" when the crossing's
// order among same-day vouchers is provisional.
QString tdsCrossingCaption(const Json& tds, bool provisional);

}  // namespace purchase_answer_texts
