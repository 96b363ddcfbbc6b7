#pragma once
// The Burn Report deck's period and comparison: the default window (the last complete month of the books,
// against the month before), and the choices the period pill, the quick periods and the compare picker make,
// each telling whether the deck reads again. Plain values, so every rule is tested as a table.
#include "kits/final_shared/final_compare_control.h"
#include "kits/final_shared/final_date_api.h"
#include "kits/report/onb_period.h"

#include <QDateTime>
#include <optional>

// The month before the anchor's (its own when the anchor is a month's last day), against the month before
// that. The anchor is now, or the books' latest date when that is earlier. A latest date of eight places that
// are not all digits is a FormatError.
OnbPeriod onbBurnWindowFor(const QDateTime& now, const std::optional<QString>& latestYmd = std::nullopt);

class OnbBurnPeriodChoice {
 public:
  // The period the user chose; none while the default window is in use.
  const std::optional<OnbPeriod>& period() const { return period_; }
  bool compare() const { return compare_; }
  const std::optional<QString>& notice() const { return notice_; }

  // A quick period or a "More periods" result, against the shown period and the books-date ceiling; true
  // when the deck reads again.
  bool quickPick(const FinalDateSelection& selection, const OnbPeriod& shown, const QString& ceilingYmd);
  // A period from the pill's picker (or an accepted quick period).
  bool pick(const FinalDateSelection& selection, const OnbPeriod& shown);
  // The compare picker's choice: the main and the comparison selections.
  bool applyCompareChoice(const FinalDateSelection& main, const FinalDateSelection& comparison, const OnbPeriod& shown);
  // The comparison on or off; always reads again.
  bool toggleCompare();
  // How the shown comparison relates to the main range: before, last year, or custom.
  static FinalCompareRelation relationOf(const OnbPeriod& shown);

 private:
  bool applySelectedDates(const FinalDateSelection& selection, const OnbPeriod& shown);
  std::optional<OnbPeriod> period_;
  bool compare_ = false;
  std::optional<QString> notice_;
};
