#pragma once
// The date pickers a snapshot page opens over its dialog host: a period (the app's period selector) or an
// as-on day. Held by shared pointer; a test derives and picks.
#include "kits/final_shared/final_date_api.h"

#include <QString>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class DialogHost;

class LedgerPeriodPicker {
 public:
  LedgerPeriodPicker() = default;
  virtual ~LedgerPeriodPicker() = default;
  LedgerPeriodPicker(const LedgerPeriodPicker&) = delete;
  LedgerPeriodPicker& operator=(const LedgerPeriodPicker&) = delete;

  // The period chosen, starting at `current`; none when the picker was dismissed.
  virtual QCoro::Task<std::optional<FinalDateSelection>> pick(DialogHost* host, FinalDateSelection current);
};

class LedgerAsOnPicker {
 public:
  LedgerAsOnPicker() = default;
  virtual ~LedgerAsOnPicker() = default;
  LedgerAsOnPicker(const LedgerAsOnPicker&) = delete;
  LedgerAsOnPicker& operator=(const LedgerAsOnPicker&) = delete;

  // The day chosen (yyyyMMdd), starting at `day`; none when the picker was dismissed.
  virtual QCoro::Task<std::optional<QString>> pick(DialogHost* host, QString day);
};
