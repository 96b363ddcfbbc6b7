#pragma once
// A chosen period as the pickers hand it back: its days (yyyyMMdd), label and key.
#include "kits/final_shared/final_date_api.h"

#include <QString>

namespace date_periods {

inline FinalDateSelection period(const char* from, const char* to, const char* label = "Custom range",
                                 const char* key = "custom") {
  FinalDateSelection p;
  p.fromYmd = QString::fromUtf8(from);
  p.toYmd = QString::fromUtf8(to);
  p.label = QString::fromUtf8(label);
  p.key = QString::fromUtf8(key);
  return p;
}

}  // namespace date_periods
