#pragma once
// A period picker for screen tests: answers the period the test holds (read when the picker opens, so a test
// may change it between picks) and notes what each open was asked with.
#include "kits/final_shared/final_date_control.h"
#include "kits/final_shared/final_date_selector.h"

#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

struct AnsweringPeriodPicker final : FinalDatePickerOpener {
  explicit AnsweringPeriodPicker(const std::optional<FinalDateSelection>& answer,
                                 std::vector<FinalDatePickerInputs>* asked = nullptr)
      : answer(answer), asked(asked) {}
  QCoro::Task<std::optional<FinalDateSelection>> open(DialogHost*, FinalDatePickerInputs in) override {
    if (asked) asked->push_back(in);
    co_return std::optional<FinalDateSelection>(answer);
  }
  const std::optional<FinalDateSelection>& answer;
  std::vector<FinalDatePickerInputs>* asked;
};
