#pragma once
// What the spending deck shows: the heads the money went to (each with its ledger lines), the days it went
// out on and the running total, for one period. The deck reads it from its own SQL or, while the burn
// loader is wired, from two cloud answers.
#include "core/errors.h"
#include "kits/report/onb_period.h"

#include <QString>
#include <optional>
#include <vector>

struct OnbBurnUnit {
  QString name;
  double amount = 0;
  std::vector<OnbBurnUnit> lines;
  bool unpaired = false;  // the remainder no ledger line accounts for
  bool operator==(const OnbBurnUnit&) const = default;
};

struct OnbBurnCell {
  QString date;
  double amount = 0;
  bool operator==(const OnbBurnCell&) const = default;
};

enum class OnbBurnSectionId { operating, financing, transfers };

struct OnbBurnSection {
  OnbBurnSectionId id = OnbBurnSectionId::operating;
  QString title;
  double total = 0;
  std::vector<OnbBurnUnit> units;
  bool operator==(const OnbBurnSection&) const = default;
};

struct OnbBurnSnapshot {
  OnbPeriod period;
  QString booksEnd;  // yyyyMMdd, or empty
  double moneyOut = 0;
  double transfers = 0;
  double totalBurn = 0;
  std::vector<OnbBurnSection> sections;
  std::vector<OnbBurnCell> cells;
  bool cellsAreDays = true;
  int outflowVouchers = 0;
  int activeDays = 0;
  int spanDays = 0;
  std::optional<double> compareTotal;
  std::optional<std::vector<OnbBurnCell>> compareCells;
  bool answeredFromCloud = false;
  bool emptyFlag = false;
  std::vector<double> running;
  bool comparison = false;

  // An answer from the cloud says so itself; one computed here is empty without outflow vouchers.
  bool isEmpty() const { return answeredFromCloud ? emptyFlag : outflowVouchers == 0; }
  bool operator==(const OnbBurnSnapshot&) const = default;
};

// The deck's own "cannot show this" failure: the answer is not available, with the reason to show.
class OnbStateError : public VelmoraError {
 public:
  using VelmoraError::VelmoraError;
};
